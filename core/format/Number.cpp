#include "core/format/Number.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "core/format/Decimal.h"
#include "core/format/OwnPrecision.h"

namespace kelvane {
namespace {

bool isBlank(QChar c) {
  const char16_t u = c.unicode();
  return u == u' ' || u == u'\t' || u == u'\n' || u == u'\r';
}
bool isDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

// Parses the cleaned ASCII text ("-12.5e3"); empty when it does not fit a double.
std::optional<double> parseClean(const std::string& s) {
  double v = 0;
  const char* first = s.data();
  const char* last = s.data() + s.size();
  const auto r = std::from_chars(first, last, v);
  if (r.ec != std::errc() || r.ptr != last || !std::isfinite(v)) return std::nullopt;
  return v;
}

// Basic writes a number with its exponent when it has more whole digits than its
// precision holds, or when it is below 1E-4 ("1E-05"); without `exponent` the digits are
// written out in full.
QString basicText(double value, int significant, bool leadingBlank, bool exponent) {
  if (!std::isfinite(value)) return QString();
  const format_detail::Decimal d = format_detail::Decimal::of(value, significant);
  QString out;
  if (d.negative) out += QLatin1Char('-');
  else if (leadingBlank) out += QLatin1Char(' ');
  if (d.isZero()) return out + QLatin1Char('0');
  const QString digits = QString::fromLatin1(d.digits.data(), qsizetype(d.digits.size()));
  if (exponent && (d.exp >= significant || d.exp < -4)) {
    out += digits.left(1);
    if (digits.size() > 1) out += QLatin1Char('.') + digits.mid(1);
    out += QLatin1String(d.exp < 0 ? "E-" : "E+");
    out += QString::number(std::abs(d.exp)).rightJustified(2, QLatin1Char('0'));
    return out;
  }
  if (d.exp < 0) return out + QLatin1Char('.') + QString(-d.exp - 1, QLatin1Char('0')) + digits;
  if (digits.size() <= d.exp + 1) return out + digits + QString(d.exp + 1 - digits.size(), QLatin1Char('0'));
  return out + digits.left(d.exp + 1) + QLatin1Char('.') + digits.mid(d.exp + 1);
}

QString withLeadingZero(QString s) {
  if (s.startsWith(QLatin1Char('.'))) s.prepend(QLatin1Char('0'));
  else if (s.startsWith(QLatin1String("-."))) s.insert(1, QLatin1Char('0'));
  return s;
}

}  // namespace

double Val(QStringView t) {
  const qsizetype n = t.size();
  qsizetype i = 0;
  auto skipBlanks = [&] {
    while (i < n && isBlank(t[i])) ++i;
  };
  std::string s;
  skipBlanks();
  if (i < n && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) {
    if (t[i] == QLatin1Char('-')) s.push_back('-');
    ++i;
  }
  bool digits = false;
  bool point = false;
  for (;;) {
    skipBlanks();
    if (i >= n) break;
    if (isDigit(t[i])) {
      s.push_back(char(t[i].unicode()));
      digits = true;
    } else if (t[i] == QLatin1Char('.') && !point) {
      s.push_back('.');
      point = true;
    } else {
      break;
    }
    ++i;
  }
  if (!digits) return 0.0;
  if (i < n) {
    const char16_t e = t[i].toUpper().unicode();
    if (e == u'E' || e == u'D') {
      ++i;
      std::string exponent = "e";
      skipBlanks();
      if (i < n && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) {
        exponent.push_back(char(t[i].unicode()));
        ++i;
      }
      bool expDigits = false;
      for (;;) {
        skipBlanks();
        if (i >= n || !isDigit(t[i])) break;
        exponent.push_back(char(t[i].unicode()));
        expDigits = true;
        ++i;
      }
      if (expDigits) s += exponent;
    }
  }
  if (s.front() == '.' || (s.size() > 1 && s[0] == '-' && s[1] == '.')) s.insert(s.find('.'), "0");
  if (s.back() == '.') s.pop_back();
  return parseClean(s).value_or(0.0);
}

bool IsNumber(const QVariant& value) {
  switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar: return true;
    default: return false;
  }
}

double Val(const QVariant& value) {
  if (value.isNull()) return 0.0;
  switch (value.metaType().id()) {
    case QMetaType::Bool: return value.toBool() ? -1.0 : 0.0;
    case QMetaType::QString: return Val(value.toString());
    case QMetaType::QByteArray: return Val(QString::fromUtf8(value.toByteArray()));
    default: return IsNumber(value) ? value.toDouble() : 0.0;
  }
}

std::optional<double> StrictNumber(QStringView t) { return StrictNumber(t, Thousands::Grouped); }

std::optional<double> StrictNumber(QStringView t, Thousands thousands) {
  qsizetype i = 0;
  qsizetype n = t.size();
  while (i < n && isBlank(t[i])) ++i;
  while (n > i && isBlank(t[n - 1])) --n;
  std::string s;
  if (i < n && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) {
    if (t[i] == QLatin1Char('-')) s.push_back('-');
    ++i;
  }
  bool whole = false, wholeAboveZero = false, grouped = false, fraction = false;
  for (; i < n; ++i) {
    if (isDigit(t[i])) {
      s.push_back(char(t[i].unicode()));
      whole = true;
      wholeAboveZero = wholeAboveZero || t[i] != QLatin1Char('0');
    } else if (t[i] == QLatin1Char(',') && whole && i + 1 < n && isDigit(t[i + 1])) {
      qsizetype end = i + 1;
      while (end < n && isDigit(t[end])) ++end;
      // No thousands follow a zero: "0,125" is a decimal comma.
      if (thousands == Thousands::Grouped && end - i - 1 == 3 && wholeAboveZero) {
        grouped = true;  // group separator
        continue;
      }
      // A decimal comma: its digits are the fraction; nothing but an exponent may follow.
      if (grouped || (end < n && t[end] == QLatin1Char('.'))) return std::nullopt;
      s.push_back('.');
      for (++i; i < end; ++i) s.push_back(char(t[i].unicode()));
      fraction = true;
      break;
    } else {
      break;
    }
  }
  if (!fraction && i < n && t[i] == QLatin1Char('.')) {
    s.push_back('.');
    for (++i; i < n && isDigit(t[i]); ++i) {
      s.push_back(char(t[i].unicode()));
      fraction = true;
    }
  }
  if (!whole && !fraction) return std::nullopt;
  if (i < n && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
    s.push_back('e');
    ++i;
    if (i < n && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) s.push_back(char(t[i++].unicode()));
    bool expDigits = false;
    for (; i < n && isDigit(t[i]); ++i) {
      s.push_back(char(t[i].unicode()));
      expDigits = true;
    }
    if (!expDigits) return std::nullopt;
  }
  if (i != n) return std::nullopt;
  if (!whole) s.insert(s.find('.'), "0");
  if (s.back() == '.') s.pop_back();
  return parseClean(s);
}

double StrictNumberOr(QStringView text, double fallback) { return StrictNumber(text).value_or(fallback); }

bool IsNumeric(QStringView text) { return StrictNumber(text).has_value(); }

std::optional<QVariant> EnteredNumber(QStringView text, Thousands thousands) {
  if (text.trimmed().isEmpty()) return QVariant();
  if (const std::optional<double> v = StrictNumber(text, thousands)) return QVariant(*v);
  return std::nullopt;
}

QString NotANumberMessage(const QString& text, const QString& name) {
  return QStringLiteral("\"%1\" is not a number; %2 holds numbers only.").arg(text.left(40), name);
}

namespace {

// The number a text begins with, read by the strict rule, when a unit follows it ("9,8 t",
// "12,5klbs"): what follows the number, blanks aside, cannot continue one. Empty otherwise.
std::optional<double> NumberBeforeUnit(QStringView t) {
  const qsizetype n = t.size();
  qsizetype i = 0;
  while (i < n && isBlank(t[i])) ++i;
  if (i < n && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) ++i;
  while (i < n && (isDigit(t[i]) || t[i] == QLatin1Char(',') || t[i] == QLatin1Char('.'))) ++i;
  if (i < n && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
    qsizetype e = i + 1;
    if (e < n && (t[e] == QLatin1Char('-') || t[e] == QLatin1Char('+'))) ++e;
    if (e < n && isDigit(t[e])) {
      while (e < n && isDigit(t[e])) ++e;
      i = e;
    }
  }
  const qsizetype end = i;
  while (i < n && isBlank(t[i])) ++i;
  if (i == n) return std::nullopt;
  const QChar next = t[i];
  if (isDigit(next) || next == QLatin1Char('.') || next == QLatin1Char(',') || next == QLatin1Char('-') ||
      next == QLatin1Char('+'))
    return std::nullopt;
  return StrictNumber(t.left(end));
}

}  // namespace

std::optional<double> TypedNumber(QStringView text) {
  if (text.trimmed().isEmpty()) return std::nullopt;
  if (const std::optional<double> strict = StrictNumber(text)) return strict;
  if (const std::optional<double> beforeUnit = NumberBeforeUnit(text)) return beforeUnit;
  return Val(text);
}

QString Str(double value) { return basicText(value, 15, true, true); }
QString Str(float value) { return basicText(double(value), 7, true, true); }
QString Str(int value) { return value < 0 ? QString::number(value) : QLatin1Char(' ') + QString::number(value); }
QString Str(qint64 value) { return value < 0 ? QString::number(value) : QLatin1Char(' ') + QString::number(value); }

QString NumberText(double value) { return withLeadingZero(basicText(value, 15, false, false)); }
QString NumberText(float value) { return withLeadingZero(basicText(double(value), 7, false, false)); }

qint64 Cents(double amount) {
  if (std::isnan(amount)) return 0;
  constexpr double kMost = 9.2e18;  // within a qint64
  const double x = amount * 100.0;
  if (!(std::fabs(x) < kMost)) return x < 0 ? -qint64(kMost) : qint64(kMost);
  // Up to ten trillion the cents are among a double's 15 decimal digits: a value that lies
  // within the binary error of a half cent is rounded on its decimal digits (1.005 is stored
  // as 1.00499999999999989...); any other rounds as its binary value does.
  const double below = std::floor(x);
  if (std::fabs(amount) < 1e13 && std::fabs(x - below - 0.5) <= std::fabs(x) * 4e-15) {
    format_detail::Decimal d = format_detail::Decimal::of(amount, 15);
    d.roundToDecimals(2);
    d.shift(2);
    const std::string whole = d.integerDigits();
    qint64 cents = 0;
    for (const char c : whole) cents = cents * 10 + (c - '0');
    return d.negative ? -cents : cents;
  }
  return qint64(std::llround(x));
}

double AmountOfCents(qint64 cents) {
  // Exactly representable counts divide once, correctly rounded; beyond 2^53 the whole part
  // first, so that no cent is lost twice.
  constexpr qint64 kExact = qint64(1) << 53;
  if (cents > -kExact && cents < kExact) return double(cents) / 100.0;
  return double(cents / 100) + double(cents % 100) / 100.0;
}

double SingleToDouble(float value) {
  char buf[32];
  const auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
  double d = value;
  std::from_chars(buf, end, d);
  return d;
}

namespace {

// The places after the point that a number shows at a single's precision (2499.665 has 3,
// 2500 none).
int PrintedDecimals(double value) {
  const format_detail::Decimal d = format_detail::Decimal::of(value, 7);
  return std::max(0, int(d.digits.size()) - 1 - d.exp);
}

}  // namespace

double DifferenceAtOwnPrecision(double a, double b) {
  const double difference = a - b;
  if (!std::isfinite(difference)) return difference;
  // Whole numbers (depths in whole feet, mostly) differ exactly by a whole number of at most
  // 15 digits, which the rounding below would give back unchanged: a log of years takes this
  // way for most of its rows.
  constexpr double kExactWhole = 4.0e14;
  if (std::fabs(a) < kExactWhole && std::fabs(b) < kExactWhole && a == std::trunc(a) && b == std::trunc(b))
    return difference == 0 ? 0.0 : difference;
  // Rounded as decimal digits (a double holds 15 of them), and read back from them: the
  // nearest double to the decimal, which is its own shortest text.
  format_detail::Decimal d = format_detail::Decimal::of(difference, 15);
  d.roundToDecimals(std::max(PrintedDecimals(a), PrintedDecimals(b)));
  if (d.isZero()) return 0.0;
  const std::string text = (d.negative ? std::string("-") : std::string()) + d.digits + 'e' +
                           std::to_string(d.exp - int(d.digits.size()) + 1);
  double value = difference;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

}  // namespace kelvane
