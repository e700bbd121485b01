#pragma once
// The pairing of two lists (the stored rows and the file's rows of one identity) that gives
// the greatest total weight, and which of its pairs every such pairing shares: where two
// pairings tie, the rows they pair differently are told apart from the rows every best
// pairing pairs alike.

#include <QtGlobal>
#include <functional>
#include <vector>

namespace kelvane::exchange {

struct Pairing {
  // For each row of the first list: its partner in the second (-1: none).
  std::vector<int> partnerOfFirst;
  // For each row of the second list: its partner in the first (-1: none).
  std::vector<int> partnerOfSecond;
  // Whether every pairing of the greatest total gives the row this partner (or none).
  std::vector<bool> firstCertain, secondCertain;
};

// `weight(i, j)` > 0 for every pair that may be made; a row may stay without a partner, which
// adds nothing. Exact (the Hungarian method): its time grows with the cube of the longer list,
// so callers keep the lists short (kExactPairingRows).
Pairing BestPairing(int first, int second, const std::function<qint64(int, int)>& weight);

// The longest list BestPairing is given: some 16 million steps.
inline constexpr int kExactPairingRows = 256;

}  // namespace kelvane::exchange
