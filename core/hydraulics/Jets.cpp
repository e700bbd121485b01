/*
 * Turns a wanted flow area into jet sizes from a fixed nozzle table. PickJetsForTFA starts from
 * equal jets, found through NozzleIndexForSize, then trims them one at a time, measuring the
 * remaining excess with JetsArea after each change. Only the Jets entries of the record are
 * written, so its other fields keep their values.
 */
#include "core/hydraulics/Jets.h"

#include <cmath>

namespace kelvane::hydraulics {

const std::array<int, kNozzleSizes>& NozzleSizeTable() {
  static const std::array<int, kNozzleSizes> sizes = {8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 20, 22, 24, 26, 28, 30, 32};
  return sizes;
}

double NozzleArea(double size) { return 0.785 * size * size / 1024; }

int NozzleIndexForSize(double size) {
  const auto& t = NozzleSizeTable();
  // A size below the smallest nozzle is that nozzle, never the largest.
  if (size < t[0]) return 0;
  for (int i = 0; i < kNozzleSizes - 1; ++i)
    if (t[static_cast<std::size_t>(i)] <= size && size < t[static_cast<std::size_t>(i + 1)]) return i;
  return kNozzleSizes - 1;
}

double JetsArea(const BitRecord& bit, int count) {
  double sum = 0;
  for (int i = 0; i < count && i < 10; ++i) sum += NozzleArea(bit.Jets[static_cast<std::size_t>(i)]);
  return sum;
}

bool PickJetsForTFA(double tfa, int count, BitRecord& bit) {
  // Written as !(tfa > 0) so that a NaN is refused too, before the square root.
  if (count <= 0 || !(tfa > 0)) return false;
  count = std::min(count, 10);
  const auto& t = NozzleSizeTable();
  const double d = std::sqrt(tfa / count * 1024 / 0.7854);  // the equal-jet diameter, 32nds
  const int k = NozzleIndexForSize(std::floor(d) + 1);
  for (int i = 0; i < count; ++i)
    bit.Jets[static_cast<std::size_t>(i)] = static_cast<float>(t[static_cast<std::size_t>(k)]);
  double excess = JetsArea(bit, count) - tfa;
  // For 0.31 with three jets, d is about 11.6, so all start at 12 (total 0.3312, excess 0.0212).
  // Dropping the first to 11 saves 0.0176 and leaves 0.0035, too little for another drop: 11, 12,
  // 12.
  for (int j = 0; j < count && excess > 0; ++j) {
    const double own = NozzleArea(bit.Jets[static_cast<std::size_t>(j)]);
    for (int i = kNozzleSizes - 1; i >= 0; --i) {
      const double area = NozzleArea(t[static_cast<std::size_t>(i)]);
      if (area < own && own - area < excess) {
        bit.Jets[static_cast<std::size_t>(j)] = static_cast<float>(t[static_cast<std::size_t>(i)]);
        excess = JetsArea(bit, count) - tfa;
        break;
      }
    }
  }
  return true;
}

}  // namespace kelvane::hydraulics
