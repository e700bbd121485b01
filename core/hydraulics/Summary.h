#pragma once
// The bit and string values the hydraulics window's summary and the hydraulics report show
// besides the calculation's own results (oilfield units unless said).

#include "core/hydraulics/HydraulicsData.h"
#include "core/units/UnitSet.h"

namespace kelvane::hydraulics {

// The one conversion between the engine's oilfield values and the job's units: a job value is
// the oilfield value times the quantity's factor. Every display (window, report, optimisation
// captions) goes through these two.
inline double ToJobUnits(double oilfield, const units::UnitSet& u, units::Quantity q) {
  return oilfield * u.UnitFactor(q);
}
inline double ToOilfield(double job, const units::UnitSet& u, units::Quantity q) { return job / u.UnitFactor(q); }

// Hydraulic horsepower per unit of hole area from the bit horsepower in job units and the hole
// diameter in inches: hp/in² in horsepower, otherwise W/mm² (the bit power in kilowatts).
double HSIInJobUnits(double bitHHPJob, double holeDiameterInches, const units::UnitSet& u);
// The unit the HSI is shown in: "BHHP/in²" or "Watts/mm²".
QString HSIUnitText(const units::UnitSet& u);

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
