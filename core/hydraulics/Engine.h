#pragma once
// The hydraulics calculation of one BHA in one hole: the losses in the surface equipment,
// inside and around every item across the hole sections, the motor and MWD drops, the bit
// drop (or the TFA that uses up what is left), the system pressure; the flow search of SOLVE
// FLOW and the bit optimisation.
//
// The engine works on state it is handed (the inputs, the case, the tables and results) and
// the job's unit set, so that it runs the same on the program's workspace (Workspace.h) and on
// a test's own. Values in job units (the inputs, the mud record, MaxPressure) are divided by
// the unit factors where they enter; the formulas themselves work in oilfield units.

#include <functional>

#include "core/hydraulics/HydraulicsData.h"
#include "core/units/UnitSet.h"

namespace kelvane::hydraulics {

class HydraulicsEngine {
 public:
  // bhaTFA gives the TFA of the current BHA (sq in) when the bit drop is not to use the case's
  // own TFA; without one the case's TFA serves.
  HydraulicsEngine(HydraulicsInput& input, HydraulicsCase& hcase, HydraulicsState& state, const units::UnitSet& units,
                   std::function<double()> bhaTFA = {});

  // The engine on the workspace's slot 1 (the slot every hydraulics routine uses) and the job's
  // units, with the BHA's TFA read from the job database (GetBHATFA).
  static HydraulicsEngine ForSession();

  HydraulicsInput& input() { return input_; }
  HydraulicsCase& hydraulicsCase() { return case_; }
  HydraulicsState& state() { return state_; }
  double factor(units::Quantity q) const { return units_.UnitFactor(q); }
  const units::UnitSet& units() const { return units_; }

  // ---- losses that depend on the current calculation (oilfield units) ----
  // Inside one pipe item. A flow of 0 or less computes with 100 gpm and sets the input flow
  // rate to 100.
  double CalcPipeLoss(double flow, double mudWeight, double pv, double length, double diameter, double yp);
  // Around one piece; writes AnnularVelocity and Turbulent of the current annular row.
  double CalcAnnularLoss(double flow, double mudWeight, double pv, double length, double holeDiameter, double pipeOD,
                         double yp);
  // Critical annular velocity of the Power Law-1 model, ft/min; 0 with a message when it
  // cannot be computed (a mud weight of 0 is reset to water in the case).
  double CalcCriticalVelocity(double flow, double mudWeight, double pv, double holeDiameter, double pipeOD, double yp);
  double CalcSurfaceLoss(int surfaceCase, double flow, double pv, double mudWeight);
  // Across the bit for the flow through it; 0 without a TFA.
  double CalcBitDrop(double bitFlow, double mudWeight);
  // The TFA the bit drop uses: the case's during the optimisation sweep, else the BHA's.
  double BitTFA();

  // ---- the calculation ----
  // One run with the flow and mud values in oilfield units; results into the state. The
  // rheology model is the state's. False when the geometry or the inputs refuse it (with a
  // message where one applies).
  bool CalcHydraulics(double flow, double mudWeight, double pv, double yp);
  // The same with the inputs and the mud record as they stand (job units).
  bool CalcHydraulics();
  // Annular loss of item j over the hole sections it passes (psi); 0 on failure.
  double CalcItemAnnularLoss(int j, double flow, double mudWeight, double pv, double yp);

  // The flow rate at which the system pressure reaches MaxPressure. tolerance in psi;
  // withMessage shows the message when 100 steps do not reach it. False when a calculation
  // inside the search failed (FlowRate then holds the last gpm tried); otherwise FlowRate is
  // left in job units.
  bool SolveFlow(double tolerance = 0.1, bool withMessage = true);

  // SOLVE FOR TFA: the TFA that uses up MaxPressure at the entered flow rate, jets of the case's
  // jet count picked for it (the case's TFA when it has no jets), then the flow rate those jets
  // reach MaxPressure with. The picked TFA is the engine's own input for that search, not the
  // stored jets. False when the calculation fails or leaves nothing for the bit; the solve mode
  // is SOLVE FOR TFA again afterwards.
  bool SolveForTFA();

  // The TFA and flow rate giving the most bit horsepower and the most impact force at
  // MaxPressure, over 31 TFA values. Restores the inputs afterwards. False when a calculation
  // of the sweep failed (the maxima are then incomplete).
  bool OptimizeBit();

 private:
  double flowFromJob() const;
  double mudWeightOilfield() const;
  double pvOilfield() const;
  double ypOilfield() const;
  AnnularSection& currentAnnularRow();

  HydraulicsInput& input_;
  HydraulicsCase& case_;
  HydraulicsState& state_;
  const units::UnitSet& units_;
  std::function<double()> bhaTFA_;
};

// Tool type of a BHA item by its cost group (compared exactly).
qint16 ToolTypeOfCostGroup(const QString& costGroup);

// The largest regular TFA step of the optimisation sweep for an open-hole diameter, and the
// 31 TFA values of the sweep.
double OptimisationTFAStep(double openHoleDiameter);
std::array<double, kOptimisationPoints> OptimisationTFAValues(double openHoleDiameter);

}  // namespace kelvane::hydraulics
