#pragma once
// The bit and string values the hydraulics window's summary and the hydraulics report show
// besides the calculation's own results (oilfield units unless said).

#include "core/session/Hydraulics.h"

namespace kelvane::hydraulics {

class HydraulicsEngine;

// The flow through the bit: the flow less the share the motor takes.
double BitFlow(double flow, double motorLossPercent);

// The buoyed weight of the string (items 1 to HydItemCount) and of the items below the
// highest jar (0 without a jar), in pounds times weightFactor.
double BuoyedStringWeight(const HydraulicsItemTable& items, double buoyancyFactor, double weightFactor);
double BuoyedWeightBelowJars(const HydraulicsItemTable& items, double buoyancyFactor, double weightFactor);

// Fills the summary values of the engine's state from its last calculation: bit horsepower
// and HSI, nozzle velocity with the BHA's TFA (bhaTFA), ECD, and the impact force with the
// TFA of the case's jets (its stored TFA when it has no jet count). A value whose condition
// fails (no hole diameter, no TFA, no depth) is left as it was.
void FillSummaryValues(HydraulicsEngine& engine, double bhaTFA);

}  // namespace kelvane::hydraulics
