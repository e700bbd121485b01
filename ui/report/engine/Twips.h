#pragma once
// Page geometry units. Every layout and drawing coordinate of the reports is a whole
// twip (1440 to the inch, 20 to the point) measured from the top left corner of the paper.

#include <cmath>

namespace kelvane::reports {

constexpr int kTwipsPerInch = 1440;
constexpr int kTwipsPerPoint = 20;

// US Letter, the paper every report starts on.
constexpr int kLetterWidth = 12240;
constexpr int kLetterHeight = 15840;

// A computed position taken to the nearest whole twip, halves to the even number.
inline int RoundTwips(double value) {
  return static_cast<int>(std::nearbyint(value));  // default rounding mode: to nearest even
}

enum class Orientation { Portrait = 1, Landscape = 2 };

}  // namespace kelvane::reports
