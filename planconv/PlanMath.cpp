/*
 * Small helpers for angles, offsets, file names and flag bits; they keep no state and hand results
 * back partly through reference arguments.
 */
#include "planconv/PlanMath.h"

#include <cmath>

namespace kelvane::planconv {

// Measures from the positive b axis towards positive a: (1, 1) gives pi/4, (1, -1) 3pi/4 and (-1,
// -1) 5pi/4. A zero argument is changed in the caller too, which avoids dividing by zero.
double QuadrantAngle(double& a, double& b) {
  if (b == 0) b = kZeroCoordinate;
  if (a == 0) a = kZeroCoordinate;
  const double t = std::atan(std::fabs(a) / std::fabs(b));
  if (a >= 0 && b >= 0) return a == kZeroCoordinate ? kZeroCoordinate : t;
  if (a >= 0) return kPi - t;
  if (b < 0) return t + kPi;
  return kTwoPi - t;
}

void OffsetFromReference(bool rotate, double referenceFirst, double referenceSecond, double valueFirst,
                         double valueSecond, double angle, double& outFirst, double& outSecond) {
  const double d1 = valueFirst - referenceFirst;
  const double d2 = valueSecond - referenceSecond;
  if (!rotate) {
    outFirst = d1;
    outSecond = d2;
    return;
  }
  const double theta = static_cast<double>(static_cast<float>(angle)) * DegToRad;
  outFirst = d1 * std::cos(theta) + d2 * std::sin(theta);
  outSecond = -d1 * std::sin(theta) + d2 * std::cos(theta);
}

QString DOSlegalize(const QString& text) {
  QString f = text;
  for (QChar& c : f) {
    const ushort u = c.unicode();
    const bool keep = (u >= 48 && u <= 57) || (u >= 64 && u <= 90) || u == 95 || (u >= 97 && u <= 122);
    if (!keep) c = QLatin1Char('_');
  }
  // The cut comes after the replacement: Well A-12 becomes Well_A_12, then Well_A_1.svy.
  if (f.size() > 8) f.truncate(8);
  return f + QStringLiteral(".svy");
}

int TestOrSetFlag(qint32 mask, qint32& flags, int test, int set) {
  if (test != 0) return (flags & mask) == mask ? -1 : 0;
  // Setting adds the mask's bits, but clearing keeps only them, so a caller passes the complement
  // of the bits to clear.
  flags = set != 0 ? (flags | mask) : (flags & mask);
  return 0;
}

}  // namespace kelvane::planconv
