#pragma once
// The bit's nozzles: the table of nozzle sizes a driller can fit, the snapping of a size to
// it and the choice of jets for a wanted total flow area.

#include <array>

#include "core/hydraulics/HydraulicsData.h"

namespace kelvane::hydraulics {

inline constexpr int kNozzleSizes = 17;
// Nozzle sizes in 32nds of an inch: 8 to 16 by one, 18 to 32 by two.
const std::array<int, kNozzleSizes>& NozzleSizeTable();
// The area of each size, 0.785 x size² / 1024 square inches.
double NozzleArea(double size);

// The table index of a size: i with table(i) <= size < table(i + 1); a size below the table
// gives the smallest nozzle (0), one of 32 or more the largest (16).
int NozzleIndexForSize(double size);

// Jet sizes for a wanted TFA (sq in) with `count` jets: equal jets of the first table size at
// least as large as the equal-jet diameter, then, while their area is above the TFA, each jet
// in turn takes the largest smaller size whose saving stays below the excess. Nothing changes
// for a count of 0 or a TFA of 0 or less (false then).
bool PickJetsForTFA(double tfa, int count, BitRecord& bit);

// The TFA of the first `count` jets of a bit record with the nozzle areas above (0.785).
double JetsArea(const BitRecord& bit, int count);

}  // namespace kelvane::hydraulics
