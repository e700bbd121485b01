/*
 * Splits a double into decimal digits and a power of ten, rounds the digit string in place and
 * reads off the parts around the point. A value is built first, then rounded if a picture asks for
 * it, then read. Building and rounding both end in one form: no trailing zeros, and zero as empty
 * digits with exponent 0.
 */
#include "core/format/Decimal.h"

#include <QString>
#include <cmath>

namespace kelvane::format_detail {

Decimal Decimal::of(double value, int significant) {
  Decimal d;
  if (value == 0.0 || !std::isfinite(value)) return d;
  d.negative = value < 0;
  // "d.ddddde+XX": correctly rounded to the significant digits.
  const QString e = QString::number(std::fabs(value), 'e', significant - 1);
  const qsizetype ePos = e.indexOf(QLatin1Char('e'));
  for (qsizetype i = 0; i < ePos; ++i)
    if (e[i].isDigit()) d.digits.push_back(char(e[i].unicode()));
  d.exp = e.mid(ePos + 1).toInt();
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  if (d.digits.empty()) d.exp = 0;
  return d;
}

void Decimal::roundToDecimals(int decimals) {
  if (digits.empty()) return;
  // Digits kept: those at powers of ten >= -decimals.
  const long long keep = static_cast<long long>(exp) + decimals + 1;
  if (keep >= static_cast<long long>(digits.size())) return;
  // 0.04 at no decimals has exp -2 and keep -1: the place that decides the rounding is a 0, so the
  // result is zero.
  if (keep < 0) {
    digits.clear();
    exp = 0;
    return;
  }
  // 2.675 is 2675 with exp 0: at two decimals keep is 3, and the dropped 5 turns 267 into 268.
  // With keep 0, as for 0.6 at no decimals, no digit stays and the carry below makes the 1.
  const bool up = digits[size_t(keep)] >= '5';
  digits.resize(size_t(keep));
  if (up) {
    long long i = keep - 1;
    for (; i >= 0; --i) {
      if (digits[size_t(i)] == '9') {
        digits[size_t(i)] = '0';
      } else {
        ++digits[size_t(i)];
        break;
      }
    }
    if (i < 0) {  // carried past the first digit: 9.96 -> 10.0
      digits.insert(digits.begin(), '1');
      ++exp;
    }
  }
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  if (digits.empty()) exp = 0;
}

std::string Decimal::integerDigits() const {
  if (digits.empty() || exp < 0) return std::string();
  std::string out;
  out.reserve(size_t(exp) + 1);
  for (int i = 0; i <= exp; ++i) out.push_back(size_t(i) < digits.size() ? digits[size_t(i)] : '0');
  return out;
}

std::string Decimal::fractionDigits(int count) const {
  std::string out;
  out.reserve(size_t(count > 0 ? count : 0));
  for (int k = 1; k <= count; ++k) {
    // Digit at power -k sits at index exp + k.
    const long long idx = static_cast<long long>(exp) + k;
    // 0.05 has exp -2: k = 1 gives index -1 and so a 0, k = 2 gives the 5.
    out.push_back(idx >= 0 && idx < static_cast<long long>(digits.size()) ? digits[size_t(idx)] : '0');
  }
  return out;
}

}  // namespace kelvane::format_detail
