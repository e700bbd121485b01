#pragma once
// A double as decimal digits, for the Basic-style number texts: Basic turns a number into
// its decimal digits (15 significant for a double, 7 for a single) before it rounds for a
// picture, so 2.675 rounds to 2.68 at two decimals as the user expects, not to 2.67 as its
// binary value would. Internal to the format library.

#include <string>

namespace kelvane::format_detail {

struct Decimal {
  bool negative = false;
  std::string digits;  // significant digits, no leading or trailing zeros; empty for zero
  int exp = 0;         // power of ten of digits[0]

  // significant: 15 for doubles, 7 for 32-bit floats. The value must be finite.
  static Decimal of(double value, int significant);

  bool isZero() const { return digits.empty(); }
  // Rounds to `decimals` places after the point, halves away from zero.
  void roundToDecimals(int decimals);
  // Multiplies by a power of ten.
  void shift(int powerOfTen) {
    if (!digits.empty()) exp += powerOfTen;
  }
  // The digits before the point, without leading zeros ("" below 1).
  std::string integerDigits() const;
  // The first `count` digits after the point, zero-padded.
  std::string fractionDigits(int count) const;
};

}  // namespace kelvane::format_detail
