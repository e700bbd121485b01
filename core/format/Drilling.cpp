/*
 * Turns typed texts into drilling figures: sizes, clock hours, penetration rates, depths, pressure
 * differences, component weights and split fields. Sizes have two readings: a lenient one that
 * answers with a number for every text, used by the weight calculation, and a strict one that
 * refuses what is not a size. Rates and end depths both build on the same clock difference. The
 * functions keep no state between calls; the job's unit factors come in as arguments.
 */
#include "core/format/Drilling.h"

#include <QRegularExpression>
#include <cmath>

#include "core/format/Format.h"
#include "core/format/Number.h"
#include "platform/Messages.h"

namespace kelvane {
namespace {

bool isFractionBar(QChar c) { return c == QLatin1Char('/') || c == QLatin1Char('\\'); }

// Only the two characters at each end are read, so a separator between them does not matter:
// "0630" and "06:30" both give 6 + 30 / 60 = 6.5.
double clockHours(const QString& t) { return Val(t.left(2)) + Val(t.right(2)) / 60.0; }

// A size without a fraction: wholly a number as a size box's check reads it ("6,5" is 6.5,
// "8,375" 8.375: no size runs into the thousands), else its leading number.
double plainSize(const QString& s) { return StrictNumber(s, Thousands::Never).value_or(Val(s)); }

}  // namespace

float FractionToNumber(const QString& size) {
  QString s = size;
  if (s.startsWith(QLatin1Char(' '))) s.remove(0, 1);
  s.replace(QLatin1Char('-'), QLatin1Char(' '));
  qsizetype bar = -1;
  for (qsizetype i = 0; i < s.size() && bar < 0; ++i)
    if (isFractionBar(s[i])) bar = i;
  if (bar < 0) s.remove(QLatin1Char(' '));
  if (s.contains(QLatin1Char('.'))) {
    if (bar >= 0 || s.contains(QLatin1Char(' '))) return -1.0f;
    return float(plainSize(s));
  }
  if (bar >= 0) {
    const qsizetype blank = s.indexOf(QLatin1Char(' '));
    // A fraction needs a blank between the whole part and the numerator. "1/2" has none, and in
    // "1/2 x" it comes after the bar; both are refused.
    if (blank < 0 || blank > bar || blank == s.size() - 1) {
      platform::Beep();
      return -1.0f;
    }
    // "8 1/2" has its blank at 1 and its bar at 3, which gives 8, 1 and 2, so 8.5.
    const double whole = Val(s.left(blank));
    const double numerator = Val(s.mid(blank + 1, bar - blank - 1));
    const double denominator = Val(s.mid(bar + 1));
    if (denominator == 0) return 0.0f;
    return float(whole + numerator / denominator);
  }
  return float(plainSize(s));
}

std::optional<double> SizeNumber(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  if (const std::optional<double> v = StrictNumber(t, Thousands::Never)) {
    if (*v < 0) return std::nullopt;  // the size reading drops a minus sign
    return *v;
  }
  // The groups are whole part, numerator and denominator, digits only, and the anchors leave no
  // room for other text. So "8.5 1/2" and "1/2" do not match.
  static const QRegularExpression fraction(QStringLiteral(R"(^(\d+)(?:\s+|\s*-\s*)(\d+)\s*[/\\]\s*(\d+)$)"));
  const QRegularExpressionMatch m = fraction.match(t);
  if (!m.hasMatch()) return std::nullopt;
  const double denominator = m.captured(3).toDouble();
  if (denominator == 0) return std::nullopt;
  return m.captured(1).toDouble() + m.captured(2).toDouble() / denominator;
}

QString SizeText(const QString& text) {
  const QString t = text.trimmed();
  // The comma is changed only when the whole text is a number: "6,5" becomes "6.5", while "9,8 t"
  // stays as typed.
  if (!t.contains(u',') || !StrictNumber(t, Thousands::Never)) return t;
  return QString(t).replace(u',', u'.');
}

QVariant StoredSize(const QVariant& stored) {
  // Numbers pass through with their type unchanged; only texts can carry a decimal comma.
  if (stored.isNull() || stored.typeId() != QMetaType::QString) return stored;
  return SizeText(stored.toString());
}

QString NotASizeMessage(const QString& text, const QString& name) {
  // Both texts go in with one arg call, so a "%2" typed by the user is not taken for the place of
  // the name.
  return QStringLiteral("\"%1\" is not a size; %2 holds sizes such as 8.5 or 8 1/2.").arg(text.left(40), name);
}

float GetDeltaTime(const QString& startTime, const QString& endTime) {
  return float(clockHours(endTime) - clockHours(startTime));
}

QVariant CalcROP(const QString& startDepth, const QString& endDepth, const QString& startTime, const QString& endTime) {
  if (startDepth.isEmpty() || endDepth.isEmpty() || startTime.isEmpty() || endTime.isEmpty()) return QVariant(0);
  const float hours = GetDeltaTime(startTime, endTime);
  // Equal times would divide by zero. Otherwise 1000 to 1090 between "0600" and "0730" is 90 / 1.5
  // = 60.
  if (hours == 0) return QVariant(0);
  return QVariant(float((Val(endDepth) - Val(startDepth)) / hours));
}

float CalcEndDepth(const QString& startDepth, const QString& rateOfPenetration, const QString& startTime,
                   const QString& endTime) {
  const double start = Val(startDepth);
  if (startDepth.isEmpty() || rateOfPenetration.isEmpty() || startTime.isEmpty() || endTime.isEmpty())
    return float(start);
  const float hours = GetDeltaTime(startTime, endTime);
  // Only the advance is cut to a whole number, not the start: 1000.5 at a rate of 35 for 1.5 hours
  // is 1000.5 + 52 = 1052.5.
  return float(start + std::floor(StrictNumberOr(rateOfPenetration, 0.0) * double(hours)));
}

float CalcPressDiff(double offBottom, double onBottom) {
  // Halves away from zero, as the number is written without decimals.
  return float(std::round(onBottom - offBottom));
}

float CalcPressDiff(const QString& offBottom, const QString& onBottom) {
  // The off-bottom pressure comes first in the arguments but is the one subtracted: 1200 and
  // 1350.5 give 150.5, rounded to 151.
  return CalcPressDiff(StrictNumberOr(offBottom, 0.0), StrictNumberOr(onBottom, 0.0));
}

QString CalcItemWeight(const QString& toolGroup, const QString& idText, const QString& odText,
                       const QString& weightPerLength, const QString& lengthText, const ItemWeightFactors& factors,
                       bool* badDiameter) {
  // The three factors divide below, so 0 is replaced by 1. The weight factor only multiplies and
  // is taken as it is.
  const double lengthFactor = factors.length == 0 ? 1.0 : double(factors.length);
  const double odFactor = factors.od == 0 ? 1.0 : double(factors.od);
  const double idFactor = factors.id == 0 ? 1.0 : double(factors.id);
  const double weightFactor = double(factors.weight);

  double id = FractionToNumber(idText);
  const double od = FractionToNumber(odText);
  // The flag is only ever set, never cleared, so the caller must start it at false. It is set even
  // for pipe whose weight then needs no diameter.
  if ((id == -1 || od == -1) && badDiameter) *badDiameter = true;
  const double length = StrictNumberOr(lengthText, 0.0);

  const QString group = toolGroup.toUpper();
  // Pipe without a weight per length leaves this chain and is weighed as a tube. It does not get
  // the assumed bore of the next branch, so with an ID of 0 it counts as solid.
  if (group == QLatin1String("DRILL PIPE") || group == QLatin1String("HWDP")) {
    const double perLength = Val(weightPerLength);
    // The weight per length is kept in the job's units (the catalogue's job-unit columns, the
    // item's PerFT), so length x weight per length is already in the job's weight unit.
    if (perLength != 0) return Format(length * perLength, QStringLiteral("#"));
  } else if ((group == QLatin1String("BITS") || group == QLatin1String("MOTORS") || group == QLatin1String("MWD")) &&
             id == 0) {
    // Without an ID the bore is taken as half the OD, which needs a positive OD. The test also
    // catches the -1 of an unreadable one.
    if (od <= 0) return QStringLiteral("-1");
    id = od / 2;
  }
  // A steel tube: sizes to inches, length to feet, 490 lb/ft3 of steel.
  const double outer = od / odFactor / 12.0;
  // With all factors 1, an OD of 8, an ID of 4 and a length of 30, the squares differ by 1/3, the
  // steel volume is about 7.854 and the weight is written as "3848".
  const double inner = id / idFactor / 12.0;
  const double weight =
      (outer * outer - inner * inner) * length / lengthFactor / 4.0 * 3.14159265358979 * 490.0 * weightFactor;
  return Format(weight, QStringLiteral("#"));
}

QVariant GetDelimitedField(const QString& text, int n, QChar delimiter) {
  if (text.isEmpty() || n < 1) return QVariant();
  int field = 1;
  qsizetype start = 0;
  // The loop runs one step past the last character so that the end of the text closes the last
  // field; end is tested before text[i] is read.
  for (qsizetype i = 0; i <= text.size(); ++i) {
    const bool end = i == text.size();
    if (!end && text[i] != delimiter) continue;
    if (end && start == text.size()) break;  // a closing delimiter makes no empty field
    // An empty field between two delimiters is still a field: field 2 of "a,,b" is an empty text,
    // not the invalid variant of a missing one.
    if (field == n) return QVariant(text.mid(start, i - start));
    ++field;
    start = i + 1;
  }
  return QVariant();
}

}  // namespace kelvane
