/*
 * Derives the bit, weight and circulating density figures from an engine that has already
 * calculated. FillSummaryValues divides the case's inputs by their unit factors to reach oilfield
 * units, applies the formulas there and writes the results into the engine's state. The weight
 * functions are separate and work only on the item table they are given.
 */
#include "core/hydraulics/Summary.h"

#include <cmath>

#include "core/hydraulics/Engine.h"
#include "core/hydraulics/Formulas.h"

namespace kelvane::hydraulics {

// A flow of 500 with a motor loss of 20 percent leaves 400 for the bit.
double BitFlow(double flow, double motorLossPercent) { return flow * std::abs(1 - motorLossPercent / 100); }

double HSIInJobUnits(double bitHHPJob, double holeDiameterInches, const units::UnitSet& u) {
  // A factor of exactly 1.0 marks a job in horsepower. Otherwise the power is taken as kilowatts,
  // and the factor 1000 below makes watts of it. HSIUnitText must keep the same test so that value
  // and unit agree.
  if (u.UnitFactor(units::Quantity::HHP) == 1.0) return HydraulicHorsepowerPerSquareInch(bitHHPJob, holeDiameterInches);
  return WattsPerSquareMillimetre(bitHHPJob * 1000, holeDiameterInches);
}

QString HSIUnitText(const units::UnitSet& u) {
  return u.UnitFactor(units::Quantity::HHP) == 1.0 ? QStringLiteral("BHHP/in²") : QStringLiteral("Watts/mm²");
}

namespace {
double WeightOfItems(const HydraulicsItemTable& items, int last, double buoyancyFactor, double weightFactor) {
  double sum = 0;
  // Items count from 1, so slot 0 is left out.
  for (int k = 1; k <= last && k < items.HydItemWeight.size(); ++k) sum += items.HydItemWeight[k];
  return sum * buoyancyFactor * weightFactor;
}
}  // namespace

double BuoyedStringWeight(const HydraulicsItemTable& items, double buoyancyFactor, double weightFactor) {
  return WeightOfItems(items, items.HydItemCount, buoyancyFactor, weightFactor);
}

double BuoyedWeightBelowJars(const HydraulicsItemTable& items, double buoyancyFactor, double weightFactor) {
  // Searching from the last item down finds the jar with the highest index. With jars at 6 and 9,
  // items 1 to 8 are summed, the lower jar included.
  for (int k = std::min<int>(items.HydItemCount, static_cast<int>(items.HydItemType.size()) - 1); k >= 1; --k)
    if (items.HydItemType[k] == kHydJar) return WeightOfItems(items, k - 1, buoyancyFactor, weightFactor);
  return 0;
}

void FillSummaryValues(HydraulicsEngine& engine, double bhaTFA) {
  using units::Quantity;
  HydraulicsState& st = engine.state();
  const HydraulicsInput& in = engine.input();
  const BitRecord& bit = engine.hydraulicsCase().Bit;
  const double flow = in.FlowRate / engine.factor(Quantity::FLOWRATE);
  const double bitFlow = BitFlow(flow, in.MotorLossPercent);
  const double mudWeight = engine.hydraulicsCase().Mud.MudWeight / engine.factor(Quantity::DENSITY);

  // Must precede the HSI below, which reads this value back already in job units.
  st.SummaryBHHP = static_cast<float>(CalcHHP(bitFlow, st.BitPressureDrop) * engine.factor(Quantity::HHP));
  if (in.HoleDiameter > 0)
    st.SummaryHSI = static_cast<float>(
        HSIInJobUnits(st.SummaryBHHP, in.HoleDiameter / engine.factor(Quantity::OD), engine.units()));
  // With 400 gpm through 0.5 sq in, 400 x 0.32 / 0.5 gives 256 ft/s, before the length factor.
  if (bhaTFA != 0)
    st.SummaryNozzleVelocity = static_cast<float>(bitFlow * 0.32 / bhaTFA * engine.factor(Quantity::LENGTH));
  if (in.Depth > 0)
    st.SummaryECD = static_cast<float>(
        EquivalentCirculatingDensity(st.AnnularLossTotal, in.Depth / engine.factor(Quantity::LENGTH), mudWeight) *
        engine.factor(Quantity::DENSITY));
  double jetsTFA = 0;
  if (bit.NumJets == 0) {
    jetsTFA = bit.TFA;
  } else {
    for (int i = 0; i < bit.NumJets && i < 10; ++i) jetsTFA += 0.785 * bit.Jets[i] * bit.Jets[i] / 1024;
  }
  // Unlike the values above, the force is stored without a job unit factor.
  if (jetsTFA > 0) st.SummaryImpactForce = static_cast<float>(ImpactForce(mudWeight, bitFlow, jetsTFA));
}

}  // namespace kelvane::hydraulics
