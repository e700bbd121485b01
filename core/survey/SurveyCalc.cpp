/*
 * Works out a curve station by station: CalcSurveyCurve places each station from the one before
 * it, then CalcStationValues derives closure, section and rates from the positions. A pass that
 * starts partway therefore needs the stations above it to be done already. ProjectAhead runs the
 * same pass on a scratch curve to draw an arc, and GetSurveyAtMD uses it to interpolate from the
 * stored dogleg severity and tool face. Angles are held in degrees in the arrays and turned to
 * radians inside the formulas.
 */
#include "core/survey/SurveyCalc.h"

#include <algorithm>
#include <cmath>

namespace kelvane::survey {
namespace {

constexpr double kHalfPi = 1.570796326794895;
constexpr double kPi = 3.14159265358979;
constexpr double kTwoPi = 6.28318530717958;
// Bound on the tool face cosine. It keeps rounding from reaching 1, where ArcCos would shift its
// argument; the smallest angle it allows is about 0.00026 degrees.
constexpr double kCosClamp = 0.99999999999;

// Such curves skip the position step, and with it the azimuth nudge and the depth check; closure
// and rates are still computed.
bool KeepsStoredPositions(const SurveyCurve& curve) {
  return curve.CurveSurveyType == QLatin1String("INTERPOLATED") || curve.CurveSurveyType == QLatin1String("CLUSTER");
}

// Exact quarter directions are moved off the axes: the survey program divides by their sines.
double NudgeDirection(double a) {
  if (a == 180) return 180.0000001;
  // Goes to just past north, as 0 does, so that a full turn and 0 end up as the same azimuth.
  if (a == 360) return 0.0000001;
  if (a == 0) return 0.0000001;
  if (a == 270) return 270.0000001;
  if (a == 90) return 90.0000001;
  return a;
}

struct Angles {
  double sinI = 0, cosI = 0, sinA = 0, cosA = 0;
};

Angles AnglesOf(const SurveyCurve& c, int s) {
  const double i = c.StationInc[s] * DegToRad;
  const double a = c.StationAzm[s] * DegToRad;
  return {std::sin(i), std::cos(i), std::sin(a), std::cos(a)};
}

struct Vec3 {
  double e = 0, n = 0, v = 0;  // east, north, TVD
};

Vec3 operator-(const Vec3& a, const Vec3& b) { return {a.e - b.e, a.n - b.n, a.v - b.v}; }
Vec3 operator+(const Vec3& a, const Vec3& b) { return {a.e + b.e, a.n + b.n, a.v + b.v}; }
Vec3 operator*(const Vec3& a, double k) { return {a.e * k, a.n * k, a.v * k}; }
double Dot(const Vec3& a, const Vec3& b) { return a.e * b.e + a.n * b.n + a.v * b.v; }
// Component order is east, north, TVD: east crossed with north gives +TVD, which points down. This
// handedness is why TurnAbout subtracts the cross product.
Vec3 Cross(const Vec3& t, const Vec3& w) {
  return {t.n * w.v - t.v * w.n, t.v * w.e - t.e * w.v, t.e * w.n - t.n * w.e};
}

Vec3 PositionOf(const SurveyCurve& c, int s) { return {c.StationEast[s], c.StationNorth[s], c.StationTVD[s]}; }

// The unit tangent of a direction, as (east, north, TVD).
Vec3 TangentComponent(double inc, double azm) {
  // Inclination 0 gives (0, 0, 1), straight down; inclination 90 with azimuth 90 gives (1, 0, 0),
  // due east.
  const double i = inc * DegToRad, a = azm * DegToRad;
  return {std::sin(i) * std::sin(a), std::sin(i) * std::cos(a), std::cos(i)};
}

// w turned about the unit vector t by the angle −toolFace.
Vec3 TurnAbout(const Vec3& t, const Vec3& w, double toolFace) {
  // The sign makes a positive tool face turn clockwise seen from above: with t straight down, a
  // northward w and a tool face of 90, the result points east.
  const double c = std::cos(toolFace * DegToRad), s = std::sin(toolFace * DegToRad);
  return w * c - Cross(t, w) * s + t * (Dot(t, w) * (1 - c));
}

}  // namespace

// One fold is enough for a difference of two azimuths in 0 to 360: 10 - 350 = -340 becomes 20. An
// exact half turn changes sign, 180 to -180 and back.
double FoldAzimuthChange(double d) {
  if (d >= 180) return d - 360;
  if (d <= -180) return d + 360;
  return d;
}

double GetCourseLength(bool dlsPer100) { return dlsPer100 ? 100.0 : 30.0; }

double ArcCos(double& x) {
  // Without the shift an argument of exactly 1 or -1 would make the square root below zero and the
  // quotient infinite.
  if (x >= 1) {
    x -= 1e-9;
  } else if (x <= -1) {
    x += 1e-9;
  }
  const double d = 1 - x * x;
  // Still outside the range after the shift, as with 1.5: the root would be NaN, so the result is
  // 0.
  if (d < 0) return 0;
  return std::atan(-x / std::sqrt(d)) + kHalfPi;
}

double CalcAzimuth(double& east, double& north) {
  if (north == 0) north = 1e-8;
  bool eastReplaced = false;
  if (east == 0) {
    east = 1e-8;
    eastReplaced = true;
  }
  // Absolute values give an angle within the first quarter, which the branches below mirror into
  // the right one: east -1, north 1 gives 45 degrees here and 315 in the end.
  const double a = std::atan(std::fabs(east) / std::fabs(north));
  // With both parts zero the quotient would be 1 and the direction 45 degrees; the fixed 1e-8
  // keeps it at north.
  if (east >= 0 && north >= 0) return eastReplaced ? 1e-8 : a;
  if (east >= 0) return kPi - a;
  if (north < 0) return kPi + a;
  return kTwoPi - a;
}

double CalcDogleg(double inc1, double inc2, double azm1, double azm2, double courseLength, bool dlsPer100) {
  if (courseLength == 0) return 0;
  // The half-angle form of cos DL = sin I1 sin I2 cos ΔA + cos I1 cos I2: the same angle, but
  // exactly 0 for a straight course, where the cosine form rounds to a small dogleg.
  const double hi = std::sin((inc2 - inc1) * DegToRad / 2);
  // The azimuth change needs no folding, as the sine is squared: 350 to 10 halves to -170, which
  // has the same squared sine as 10.
  const double ha = std::sin((azm2 - azm1) * DegToRad / 2);
  const double h = hi * hi + std::sin(inc1 * DegToRad) * std::sin(inc2 * DegToRad) * ha * ha;
  const double dogleg = 2 * std::asin(std::sqrt(std::clamp(h, 0.0, 1.0)));
  // Scales the angle to the quoted length and to degrees: a 3 degree dogleg over 15 m is 6 per 30
  // m.
  return dogleg * GetCourseLength(dlsPer100) / (courseLength * DegToRad);
}

CalcOutcome CalcSurveyCurve(SurveyCurve& curve, int firstStation, int lastStation, const SurveyReference& reference) {
  curve.CurveVSDirection = NudgeDirection(curve.CurveVSDirection);
  firstStation = std::max(firstStation, 0);
  lastStation = std::min(lastStation, curve.capacity() - 1);
  const bool positions = !KeepsStoredPositions(curve);

  Angles prev;
  // Seeds the loop with the station above the range. The second test keeps an empty range from
  // reading beyond the arrays.
  if (firstStation > 0 && firstStation <= lastStation) prev = AnglesOf(curve, firstStation - 1);

  for (int s = firstStation; s <= lastStation; ++s) {
    // Taken before the azimuth is brought into range below; adding 360 changes neither sine nor
    // cosine.
    const Angles cur = AnglesOf(curve, s);
    if (positions && s > 0) {
      double& azm = curve.StationAzm[s];
      if (azm < 0) azm += 360;
      azm = NudgeDirection(azm);

      const double dMD = curve.StationMD[s] - curve.StationMD[s - 1];
      if (dMD <= 0) {
        CalcOutcome out;
        out.station = s;
        // Tested before station 1, so a curve whose last station is 1 loses it and reports
        // LastStationDropped.
        if (s == curve.CurveLastStation) {
          curve.CurveLastStation = static_cast<qint16>(curve.CurveLastStation - 1);
          out.status = CalcOutcome::LastStationDropped;
        } else if (s == 1) {
          out.status = CalcOutcome::StoppedAtStation1;
        } else {
          out.status = CalcOutcome::MDNotIncreasing;
          out.md = curve.StationMD[s];
          out.previousMD = curve.StationMD[s - 1];
        }
        return out;
      }

      const double dA = FoldAzimuthChange(curve.StationAzm[s] - curve.StationAzm[s - 1]);
      const double dI = curve.StationInc[s] - curve.StationInc[s - 1];
      // cos DL = cos ΔI - sin I1 sin I2 (1 - cos ΔA), where DL is the angle between the two
      // tangents.
      double cosDL = std::cos(dI * DegToRad) - prev.sinI * cur.sinI * (1 - std::cos(dA * DegToRad));
      // A cosine rounded to 1 is a straight course. ArcCos would shift it and return about 4.5e-5
      // radians instead of 0.
      const double dl = std::fabs(cosDL) >= 1 ? 0 : ArcCos(cosDL);
      // The ratio factor stretches the average of the two tangents to fit the arc. It tends to 1
      // as DL shrinks, and the limit avoids dividing by zero; at 90 degrees it is about 1.273.
      const double rf = std::fabs(dl) < 1e-5 ? 1 : (2 / dl) * std::tan(dl / 2);
      // Half the course, since the two tangents are summed and not averaged: 30 m straight down
      // gives k = 15 and TVD grows by 15 * (1 + 1) = 30.
      const double k = rf * dMD / 2;
      curve.StationTVD[s] = curve.StationTVD[s - 1] + k * (prev.cosI + cur.cosI);
      curve.StationNorth[s] = curve.StationNorth[s - 1] + k * (prev.sinI * prev.cosA + cur.sinI * cur.cosA);
      curve.StationEast[s] = curve.StationEast[s - 1] + k * (prev.sinI * prev.sinA + cur.sinI * cur.sinA);
    } else if (positions) {
      // The tie-on; an exact 0 is moved off the origin so that a direction from it exists.
      double* tieOn = curve.CurveTieOn;
      if (tieOn[kTieOnEast] == 0) tieOn[kTieOnEast] = 1e-5;
      if (tieOn[kTieOnNorth] == 0) tieOn[kTieOnNorth] = 1e-5;
      curve.StationEast[0] = tieOn[kTieOnEast] + curve.CurveEasting;
      curve.StationNorth[0] = tieOn[kTieOnNorth] + curve.CurveNorthing;
      curve.StationTVD[0] = tieOn[kTieOnTVD];
    }
    // Must follow the position step, as closure and section read the station's new east and north,
    // and walk its normalised azimuth.
    CalcStationValues(curve, s, reference);
    prev = cur;
  }
  return {};
}

void CalcStationValues(SurveyCurve& curve, int c, const SurveyReference& reference) {
  if (c < 0 || c >= curve.capacity()) return;
  double dMD = 0;
  if (c >= 1) {
    dMD = curve.StationMD[c] - curve.StationMD[c - 1];
    // Leaves before anything is written, so the station keeps all its old values; the rates below
    // divide by dMD.
    if (dMD == 0) return;
  }

  const double dE = curve.StationEast[c] - reference.OriginEast;
  const double dN = curve.StationNorth[c] - reference.OriginNorth;
  const double distance = std::sqrt(dE * dE + dN * dN);
  curve.StationClosureDist[c] = distance;
  // Copies, because CalcAzimuth writes its replacements for zero back and the projection below
  // needs the exact offsets.
  double e = dE, n = dN;
  const double theta = CalcAzimuth(e, n);
  // So close to the origin the direction means nothing, and 0 is stored.
  curve.StationClosureDir[c] = distance < 0.001 ? 0 : theta / DegToRad;
  // Projection onto the section direction; unlike |ΔE / sin θ| · cos(θ − VS) it holds for a
  // station due north or south of the origin too.
  const double vs = curve.CurveVSDirection * DegToRad;
  curve.StationVS[c] = dN * std::cos(vs) + dE * std::sin(vs);
  if (c == 0) return;

  const double courseLength = GetCourseLength(reference.DLSPer100);
  const double i1 = curve.StationInc[c - 1], i2 = curve.StationInc[c];
  const double a1 = curve.StationAzm[c - 1], a2 = curve.StationAzm[c];
  curve.StationBuildRate[c] = (i2 - i1) * courseLength / dMD;
  double v = a2 - a1;
  // Takes the short way round with the sign of the turn: 350 to 10 gives v = -340, then +1 * (360
  // - 340) = 20.
  if (std::fabs(v) > 180) v = (a1 - a2 > 0 ? 1 : (a1 - a2 < 0 ? -1 : 0)) * (360 - std::fabs(v));
  const double walk = v * courseLength / dMD;
  curve.StationWalkRate[c] = walk;

  const double dls = CalcDogleg(i1, i2, a1, a2, dMD, reference.DLSPer100);
  curve.StationDLS[c] = dls;

  // Undoes the scaling of the severity to get back the dogleg of this course in radians.
  const double dl = dls * dMD / courseLength * DegToRad;
  const double sinI1 = std::sin(i1 * DegToRad);
  double toolFace;
  if (dl == 0) {
    toolFace = 0;  // a straight course has no tool face
  } else if (sinI1 == 0) {
    // From a vertical station the arc leaves in the station's azimuth turned by the tool face.
    toolFace = FoldAzimuthChange(a2 - a1);
  } else {
    double x = 0;
    if (std::sin(dl) * sinI1 != 0) {
      // Solves cos I2 = cos I1 cos DL - sin I1 sin DL cos TF for the tool face. A pure build from
      // 10 to 13 degrees gives 1, a pure drop -1.
      x = (std::cos(i1 * DegToRad) * std::cos(dl) - std::cos(i2 * DegToRad)) / (std::sin(dl) * sinI1);
      x = std::clamp(x, -kCosClamp, kCosClamp);
    }
    const double angle = ArcCos(x) / DegToRad;
    // The arccosine covers only 0 to 180 degrees, so the side comes from the walk: negative when
    // the azimuth turns left.
    toolFace = walk < 0 ? -angle : angle;
  }
  // Stored at the upper station, where the course leaves in this direction, while the rates of the
  // same course stand at the lower one. GetSurveyAtMD pairs them that way.
  curve.StationToolFace[c - 1] = toolFace;
}

int ProjectAhead(SurveyCurve& work, bool dlsPer100, bool mode, double inclination, double azimuth, double dls,
                 double toolFace, double courseLength, double& outInc, double& outAzm) {
  const double perCourse = GetCourseLength(dlsPer100);
  if (!mode) {
    outInc = dls * courseLength / perCourse;
    return 0;
  }
  // The origin can be zero, as only positions and angles of the work area are used.
  const SurveyReference reference{dlsPer100, 0, 0};
  work.StationInc[1] = inclination;
  work.StationAzm[1] = azimuth;
  if (courseLength <= 0) {
    outInc = work.StationInc[2];
    outAzm = work.StationAzm[2];
    return -1;
  }
  const Vec3 t = TangentComponent(inclination, azimuth);

  // The arc as a pure build, then turned about the tangent by the tool face.
  const double md1 = work.StationMD[1];
  work.StationMD[2] = md1 + courseLength;
  work.StationInc[2] = inclination + dls * courseLength / perCourse;
  work.StationAzm[2] = azimuth;
  CalcSurveyCurve(work, 1, 2, reference);
  // A second point 1e-5 further along the same arc; the chord between the two stands for the
  // tangent at the arc's end.
  work.StationMD[3] = md1 + courseLength + 1e-5;
  work.StationInc[3] = inclination + dls * (courseLength + 1e-5) / perCourse;
  work.StationAzm[3] = azimuth;
  CalcSurveyCurve(work, 2, 3, reference);

  const Vec3 p1 = PositionOf(work, 1);
  // The turn is about station 1, so positions are first made relative to it.
  const Vec3 p = TurnAbout(t, PositionOf(work, 2) - p1, toolFace);
  const Vec3 q = TurnAbout(t, PositionOf(work, 3) - p1, toolFace);
  const Vec3 chord = q - p;

  // atan2 keeps a level chord at 90 degrees (its vertical part may be exactly zero) and needs
  // no nudge off due north, which would turn a short chord's azimuth noticeably.
  const double inc2 = std::atan2(std::hypot(chord.e, chord.n), chord.v) / DegToRad;
  double azm2 = std::atan2(chord.e, chord.n) / DegToRad;
  if (azm2 < 0) azm2 += 360;

  // Replaces the pure build with the direction really reached and recomputes, so that station 2
  // holds the projected station with its position and rates.
  work.StationInc[2] = inc2;
  work.StationAzm[2] = azm2;
  CalcSurveyCurve(work, 1, 2, reference);
  // Set again because the passes may have nudged station 1's azimuth in place.
  work.StationInc[1] = inclination;
  work.StationAzm[1] = azimuth;
  CalcSurveyCurve(work, 1, 2, reference);
  outInc = work.StationInc[2];
  outAzm = work.StationAzm[2];
  return 2;
}

SurveyAtMD GetSurveyAtMD(const SurveyCurve& curve, SurveyCurve& workArea, bool dlsPer100, double md, double& inc,
                         double& azm, double& dls) {
  const int last = std::min<int>(curve.CurveLastStation, curve.capacity() - 1);
  if (last < 0) return SurveyAtMD::Beyond;
  if (md < curve.StationMD[0]) return SurveyAtMD::Above;
  if (md > curve.StationMD[last]) return SurveyAtMD::Beyond;
  for (int k = 0; k + 1 <= last && k < kStationCount - 1; ++k) {
    // A depth on a station belongs to the interval above it: with stations at 0, 30 and 60, depth
    // 30 matches k = 0 and is projected over the full 30. With increasing depths only station 0
    // itself gives diff = 0.
    if (curve.StationMD[k] <= md && md <= curve.StationMD[k + 1]) {
      const double diff = md - curve.StationMD[k];
      if (diff > 0) {
        // The severity and tool face must already have been computed for this interval by
        // CalcStationValues.
        ProjectAhead(workArea, dlsPer100, true, curve.StationInc[k], curve.StationAzm[k], curve.StationDLS[k + 1],
                     curve.StationToolFace[k], diff, inc, azm);
      } else {
        inc = curve.StationInc[k];
        azm = curve.StationAzm[k];
      }
      dls = curve.StationDLS[k + 1];
      return SurveyAtMD::Found;
    }
  }
  return SurveyAtMD::Beyond;
}

}  // namespace kelvane::survey
