/*
 * Computes the flow through the bit and buoyed string weights from the item table, whose entries
 * count from 1.
 */
#include "hydraulics/Summary.h"

#include <cmath>

namespace kelvane::hydraulics {

// A flow of 500 with a 10 percent loss gives 450.
double BitFlow(double flow, double motorLossPercent) { return flow * std::abs(1 - motorLossPercent / 100); }

namespace {
double WeightOfItems(const HydraulicsItemTable& items, int last, double buoyancyFactor, double weightFactor) {
  double sum = 0;
  for (int k = 1; k <= last && k < items.HydItemWeight.size(); ++k) sum += items.HydItemWeight[k];
  return sum * buoyancyFactor * weightFactor;
}
}  // namespace

double BuoyedStringWeight(const HydraulicsItemTable& items, double buoyancyFactor, double weightFactor) {
  return WeightOfItems(items, items.HydItemCount, buoyancyFactor, weightFactor);
}

double BuoyedWeightBelowJars(const HydraulicsItemTable& items, double buoyancyFactor, double weightFactor) {
  // Searching from the highest item down finds the top jar first: with jars at items 4 and 7,
  // items 1 to 6 are summed. A jar at item 1 gives 0.
  for (int k = std::min<int>(items.HydItemCount, static_cast<int>(items.HydItemType.size()) - 1); k >= 1; --k)
    if (items.HydItemType[k] == kHydJar) return WeightOfItems(items, k - 1, buoyancyFactor, weightFactor);
  return 0;
}

}  // namespace kelvane::hydraulics
