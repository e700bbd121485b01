/*
 * Works out the pressure needed to pump mud down a drill string and back up the hole, and searches
 * for the flow or TFA that meets a pressure limit. One run adds the surface loss, the loss in the
 * bore of each string item, the loss in the annulus around it and the drop at the bit. Items are
 * walked from the bottom upwards, and each is split where the hole section around it changes. The
 * searches repeat that run with trial values, so they share its input, case and state and
 * overwrite them as they go. Formulas work in oilfield units; values are divided by a unit factor
 * on the way in and multiplied by it on the way out.
 */
#include "core/hydraulics/Engine.h"

#include <cmath>

#include "core/format/Drilling.h"
#include "core/format/Format.h"
#include "core/hydraulics/Formulas.h"
#include "core/hydraulics/Geometry.h"
#include "core/hydraulics/Jets.h"
#include "core/hydraulics/Summary.h"
#include "core/hydraulics/Workspace.h"
#include "core/session/Session.h"
#include "core/units/UnitSet.h"
#include "platform/Messages.h"

namespace kelvane::hydraulics {

using units::Quantity;

// An empty `bhaTFA` is allowed: BitTFA then falls back to the TFA of the case.
HydraulicsEngine::HydraulicsEngine(HydraulicsInput& input, HydraulicsCase& hcase, HydraulicsState& state,
                                   const units::UnitSet& units, std::function<double()> bhaTFA)
    : input_(input), case_(hcase), state_(state), units_(units), bhaTFA_(std::move(bhaTFA)) {}

// Selects slot 1 of the shared workspace as a side effect, and takes the input, the case and the
// unit set all from index 1, so that the factors match the stored values.
HydraulicsEngine HydraulicsEngine::ForSession() {
  HydraulicsWorkspace& w = workspace();
  w.Slot = 1;
  return HydraulicsEngine(w.Inputs[1], w.Cases[1], w.State, units::UnitSets()[1],
                          [] { return static_cast<double>(GetBHATFA()); });
}

// The match is exact, letter case included; a group not listed here, or an empty one, becomes
// kHydOther.
qint16 ToolTypeOfCostGroup(const QString& costGroup) {
  if (costGroup == QLatin1String("Jars")) return kHydJar;
  if (costGroup == QLatin1String("Bits")) return kHydBit;
  if (costGroup == QLatin1String("Motors")) return kHydMotor;
  if (costGroup == QLatin1String("MWD")) return kHydMWD;
  if (costGroup == QLatin1String("HWDP") || costGroup == QLatin1String("Drill Pipe") ||
      costGroup == QLatin1String("DC") || costGroup == QLatin1String("HWDP - Pin up") ||
      costGroup == QLatin1String("Drill Pipe - Pin up"))
    return kHydPipe;
  return kHydOther;
}

// Dividing by the factor turns a value in the job's unit into the oilfield unit of the formulas;
// multiplying by it goes back.
double HydraulicsEngine::flowFromJob() const { return input_.FlowRate / factor(Quantity::FLOWRATE); }
double HydraulicsEngine::mudWeightOilfield() const { return case_.Mud.MudWeight / factor(Quantity::DENSITY); }
double HydraulicsEngine::pvOilfield() const { return case_.Mud.PV / factor(Quantity::VISCOSITY); }
double HydraulicsEngine::ypOilfield() const { return case_.Mud.YP / factor(Quantity::YIELDPT); }

// The row being filled is the one just past the counted rows, so a row given up halfway is simply
// written over by the next. The table grows 16 rows at a time, and a growth can invalidate a
// reference taken earlier. CalcItemAnnularLoss and CalcAnnularLoss reach the same row because the
// count changes only after the loss is known.
AnnularSection& HydraulicsEngine::currentAnnularRow() {
  if (state_.AnnularSections.size() <= state_.AnnularSectionCount)
    state_.AnnularSections.resize(state_.AnnularSectionCount + 16);
  return state_.AnnularSections[state_.AnnularSectionCount];
}

// ---- losses ------------------------------------------------------------------------------

double HydraulicsEngine::CalcPipeLoss(double flow, double mudWeight, double pv, double length, double diameter,
                                      double yp) {
  double q = flow;
  if (q <= 0) {
    input_.FlowRate = 100;
    q = 100;
  }
  // Mud without weight has no loss here, and the formulas below divide by the weight.
  if (mudWeight == 0) return 0;
  const double v = PipeVelocity(q, diameter);
  double f = 0;
  switch (state_.RheologyModel) {
    // This model has no laminar branch in the pipe: one formula covers every flow.
    case kPowerLaw1:
      if (diameter < 0.0001) return 0;
      return 0.99721 * std::pow(pv / mudWeight, 0.14006) * 0.000061 * mudWeight * length * std::pow(q, 1.86) /
             std::pow(diameter, 4.86);
    case kBinghamPlastic: {
      // The limit between laminar and turbulent flow is not fixed here: it follows from the
      // Hedstrom number, and so moves with the yield stress.
      const double rec = CriticalReynoldsByHedstrom(PipeHedstrom(mudWeight, yp, diameter, pv));
      const double re = PipeReynolds(mudWeight, v, diameter, pv);
      if (re == 0) return 0;
      // Laminar flow keeps the yield stress; 16 / Re alone would be the Newtonian loss.
      if (!(re > rec)) return length * BinghamLaminarPipeGradient(pv, yp, v, diameter);
      f = ColebrookFriction(kPipeRoughness, diameter, re);
      break;
    }
    case kNewtonian: {
      const double re = PipeReynolds(mudWeight, v, diameter, pv);
      if (re == 0) return 0;
      // Up to and including 2100 the flow is laminar with f = 16 / Re, so Re 1600 gives 0.01; the
      // earlier test for zero keeps this division defined.
      f = re > 2100 ? ColebrookFriction(kPipeRoughness, diameter, re) : 16 / re;
      break;
    }
    case kPowerLaw2: {
      const double n = state_.PowerLawN;
      const double k = state_.PowerLawK;
      const double re = PipeReynoldsPowerLaw(mudWeight, v, diameter, n, k);
      if (re <= CriticalReynoldsByN(n)) {
        // The laminar formula divides by n and by a power of the diameter.
        if (n == 0 || diameter <= 0) return 0;
        // Laminar flow returns its loss directly; only the turbulent branch goes through a
        // friction factor and the common formula at the end.
        return length * k * std::pow(v, n) * std::pow((3 + 1 / n) / 0.0416, n) / (144000 * std::pow(diameter, 1 + n));
      }
      f = DodgeMetznerFriction(re, n);
      break;
    }
    default: return 0;
  }
  if (diameter <= 0) return 0;
  // Friction loss for the branches that set f. For a length of 1000, f 0.01, mud weight 10,
  // velocity 10 and diameter 4 it is 10000 / 103.2, about 96.9.
  return length * f * mudWeight * v * v / (25.8 * diameter);
}

// Besides returning the loss, writes the velocity and the flow regime into the current annular
// row. CalcItemAnnularLoss takes a loss of exactly 0 as a refusal, which ends the whole run.
double HydraulicsEngine::CalcAnnularLoss(double flow, double mudWeight, double pv, double length, double holeDiameter,
                                         double pipeOD, double yp) {
  AnnularSection& row = currentAnnularRow();
  const double va = AnnularVelocityFtMin(flow, holeDiameter, pipeOD);
  row.AnnularVelocity = va * factor(Quantity::LENGTH);
  const double gap = holeDiameter - pipeOD;
  if (gap <= 0) return 0;  // the walk refuses such an item before it gets here
  switch (state_.RheologyModel) {
    case kPowerLaw1: {
      // Zero means the critical velocity could not be worked out from these values; passing it on
      // as a zero loss stops the run.
      const double vc = CalcCriticalVelocity(flow, mudWeight, pv, holeDiameter, pipeOD, yp);
      if (vc == 0) return 0;
      // Both velocities are in feet per minute. A velocity equal to the critical one counts as
      // laminar.
      if (vc < va) {
        // Flags follow Basic: -1 is true, 0 is false.
        row.Turbulent = -1;
        return 0.00000014327 * mudWeight * length * va * va / gap;
      }
      row.Turbulent = 0;
      return length * yp / (225 * gap) + length * pv * va / (90000 * gap * gap);
    }
    case kBinghamPlastic:
    case kNewtonian: {
      // This velocity is in feet per second, while `va` is in feet per minute; the constants of
      // each formula belong to its own velocity unit and cannot be exchanged between cases.
      const double v = AnnularVelocityFtSec(flow, pipeOD, holeDiameter);
      const double re = AnnularReynolds(mudWeight, v, holeDiameter, pipeOD, pv);
      const bool turbulent =
          state_.RheologyModel == kBinghamPlastic
              ? re > CriticalReynoldsByHedstrom(AnnularHedstrom(mudWeight, yp, holeDiameter, pipeOD, pv))
              : re > 2100;
      if (turbulent) {
        row.Turbulent = -1;
        return length * std::pow(mudWeight, 0.75) * std::pow(v, 1.75) * std::pow(pv, 0.25) /
               (1396 * std::pow(gap, 1.25));
      }
      row.Turbulent = 0;
      const double viscous = length * pv * v / (1000 * gap * gap);
      // Only the Bingham model adds the yield part: a length of 1000, a yield point of 10 and a
      // gap of 4 add 10000 / 800 = 12.5.
      return state_.RheologyModel == kBinghamPlastic ? viscous + length * yp / (200 * gap) : viscous;
    }
    case kPowerLaw2: {
      const double n = state_.PowerLawN;
      const double k = state_.PowerLawK;
      // Feet per minute to feet per second.
      const double v = va / 60;
      const double re = AnnularReynoldsPowerLaw(mudWeight, v, holeDiameter, pipeOD, n, k);
      if (re > CriticalReynoldsByN(n)) {
        row.Turbulent = -1;
        return length * DodgeMetznerFriction(re, n) * mudWeight * v * v / (21.1 * gap);
      }
      row.Turbulent = 0;
      if (n == 0) return 0;
      return length * k * std::pow(v, n) * std::pow((2 + 1 / n) / 0.0208, n) / (144000 * std::pow(gap, 1 + n));
    }
    default: return 0;
  }
}

double HydraulicsEngine::CalcCriticalVelocity(double flow, double mudWeight, double pv, double holeDiameter,
                                              double pipeOD, double yp) {
  // The case gets the weight of water in the job's unit, but this call still returns 0. The new
  // weight counts only from the next run that reads the case.
  if (mudWeight <= 0) {
    platform::Beep();
    platform::MsgBox(
        QStringLiteral("Your mud weight as been set from 0 to the weight of water.  You should adjust "
                       "the weight to the proper mud weight."));
    case_.Mud.MudWeight = 8.34 * factor(Quantity::DENSITY);
    return 0;
  }
  const double gap = holeDiameter - pipeOD;
  if (gap <= 0) {
    platform::MsgBox(QStringLiteral("Your hole diamter should be greater than your Pipe Diamter"));
    return 0;
  }
  if (holeDiameter <= 0) {
    platform::MsgBox(QStringLiteral("Your Hole diamter must be greater than 0"));
    return 0;
  }
  if (flow <= 0) return 0;
  // With pv 10, yp 10, mud weight 10 and a gap of 4 this is 64.8 x (10 + 121.6) / 40, about 213
  // feet per minute.
  return 64.8 * (pv + 3.04 * gap * std::sqrt(yp * mudWeight)) / (gap * mudWeight);
}

double HydraulicsEngine::CalcSurfaceLoss(int surfaceCase, double flow, double pv, double mudWeight) {
  double q = flow;
  if (q <= 0) {
    q = 100;
    input_.FlowRate = 100;
  }
  if (mudWeight == 0) return 0;
  double c = 0;
  switch (surfaceCase) {
    case 1: c = 1; break;
    case 2: c = 0.36; break;
    case 3: c = 0.22; break;
    case 4: c = 0.15; break;
    // A case outside 1 to 4 has no surface loss; CalcHydraulics replaces such a case by 3 before
    // it calls.
    default: c = 0; break;
  }
  // The coefficient is the one for a flow of 100, where the last factor is 1; a flow of 200
  // multiplies the loss by about 3.63.
  return 0.99721 * std::pow(pv / mudWeight, 0.14006) * c * mudWeight * std::pow(q / 100, 1.86);
}

// While UseCaseTFA is -1 the area stored in the case wins. SolveForTFA and OptimizeBit depend on
// this: otherwise their trial areas would be ignored in favour of the string's own.
double HydraulicsEngine::BitTFA() {
  if (state_.UseCaseTFA == -1 || !bhaTFA_) return case_.Bit.TFA;
  return bhaTFA_();
}

// Expects the flow that reaches the bit, with the motor's share already taken off by BitFlow.
double HydraulicsEngine::CalcBitDrop(double bitFlow, double mudWeight) {
  return BitPressureDrop(bitFlow, mudWeight, BitTFA());
}

// ---- the calculation ---------------------------------------------------------------------

bool HydraulicsEngine::CalcHydraulics() {
  return CalcHydraulics(flowFromJob(), mudWeightOilfield(), pvOilfield(), ypOilfield());
}

// Takes its arguments in oilfield units. On success the losses of the items and annular rows are
// in the job's unit, while the totals, the bit drop and SystemPressure stay in oilfield units, as
// the searches compare them. A false return leaves the state partly filled.
bool HydraulicsEngine::CalcHydraulics(double flow, double mudWeight, double pv, double yp) {
  HydraulicsItemTable& items = state_.Items;
  // The state outlives a run, so the running length, the row count and the status must start
  // afresh each time.
  state_.LengthBelowItem = 0;
  state_.AnnularSectionCount = 0;
  state_.StatusText.clear();
  state_.FocusHoleDiameter = false;
  items.reserveItems(items.HydItemCount);

  // No loss is computed inside a bit or a motor at the bottom of the string.
  if (items.HydItemCount >= 1 && (items.HydItemType[1] == kHydBit || items.HydItemType[1] == kHydMotor))
    items.HydItemID[1] = QStringLiteral("0");

  // Must come before any loss, since the pipe and annular formulas of this model read n and k from
  // the state.
  if (state_.RheologyModel == kPowerLaw2) state_.PowerLawN = CalcPowerLawNK(pv, yp, state_.PowerLawK);

  if (input_.SurfaceCase > 4 || input_.SurfaceCase < 1) input_.SurfaceCase = 3;
  state_.SurfaceLoss = CalcSurfaceLoss(input_.SurfaceCase, flow, pv, mudWeight);

  // The item walk below reads these sections, so they must be built first.
  if (!BuildHoleSections(input_, case_, units_, state_.Sections)) return false;

  if (items.HydItemCount < 1) {
    platform::MsgBox(QStringLiteral("No bhaitems are entered"));
    return false;
  }

  state_.TopItemLength = 0;
  // Item 1 is the bottom of the string and the last item its top.
  for (int j = 1; j <= items.HydItemCount; ++j) {
    const double d = FractionToNumber(items.HydItemID[j]);
    double length = items.HydItemLength[j];
    // A lone item without a bore keeps its entered length.
    if (j == items.HydItemCount && !(j == 1 && d < 0.01)) {
      // The top item is carried to the surface in the annulus; its bore reaches as far.
      const double toSurface = input_.Depth / factor(Quantity::LENGTH) - state_.LengthBelowItem;
      if (toSurface > 0) length = toSurface;
      // CalcItemAnnularLoss uses this in place of the entered length. With a depth of 10000 and
      // 600 of string below, the top item counts as 9400 long.
      state_.TopItemLength = length;
    }
    // A bore under 0.01 counts as none, so nothing is lost inside. At the bottom of the string
    // such an item, a bit for instance, has no annular loss either; higher up it still has one,
    // and 0 there means failure.
    if (d < 0.01) {
      items.HydItemInnerLoss[j] = 0;
      if (j == 1) {
        items.HydItemAnnularLoss[j] = 0;
      } else {
        items.HydItemAnnularLoss[j] = CalcItemAnnularLoss(j, flow, mudWeight, pv, yp);
        if (items.HydItemAnnularLoss[j] == 0) return false;
      }
    } else {
      // A narrow and short piece, under 1.2 in bore and under 10 long, acts as an orifice rather
      // than as a pipe.
      if (d < 1.2 && length < 10) items.HydItemInnerLoss[j] = OrificeLoss(flow, mudWeight, d);
      else items.HydItemInnerLoss[j] = CalcPipeLoss(flow, mudWeight, pv, length, d, yp);
      items.HydItemAnnularLoss[j] = CalcItemAnnularLoss(j, flow, mudWeight, pv, yp);
      if (items.HydItemAnnularLoss[j] == 0) return false;
    }
    // Added only after the annular loss, which finds the bottom of the item from the length below
    // it.
    state_.LengthBelowItem += length;
  }

  const double pressureFactor = factor(Quantity::PRESSURE);
  double system = state_.SurfaceLoss + (input_.MotorDrop + input_.MWDDrop) / pressureFactor;
  double inner = 0;
  double annular = 0;
  for (int j = 1; j <= items.HydItemCount; ++j) {
    inner += items.HydItemInnerLoss[j];
    annular += items.HydItemAnnularLoss[j];
  }
  // The totals are taken before the loop below converts the items, so they remain in oilfield
  // units.
  state_.InnerLossTotal = inner;
  state_.AnnularLossTotal = annular;
  for (int j = 1; j <= items.HydItemCount; ++j) {
    items.HydItemInnerLoss[j] *= pressureFactor;
    items.HydItemAnnularLoss[j] *= pressureFactor;
  }

  system += inner + annular;
  if (state_.SolveMode == kSolveForTFA) {
    // The bit sees the flow less the motor's share, as its drop does in the other modes.
    const double allowed = input_.MaxPressure / pressureFactor - system;
    // The bit may use what the rest leaves of the maximum: a limit of 3000 with 1800 lost
    // elsewhere leaves 1200. SystemPressure then excludes the bit.
    state_.SolvedTFA = CalcTFAForDrop(BitFlow(flow, input_.MotorLossPercent), mudWeight, allowed);
  } else {
    state_.BitPressureDrop = CalcBitDrop(BitFlow(flow, input_.MotorLossPercent), mudWeight);
    system += state_.BitPressureDrop;
  }
  state_.SystemPressure = system;
  return true;
}

// Follows one item upwards through the hole sections, section 0 being the deepest, and adds one
// annular row for each piece between boundaries. Returns the sum in oilfield units, or 0 when a
// piece is refused; an item of no length also gives 0.
double HydraulicsEngine::CalcItemAnnularLoss(int j, double flow, double mudWeight, double pv, double yp) {
  HydraulicsItemTable& items = state_.Items;
  HoleSections& sections = state_.Sections;
  const int deepest = sections.DeepestCasingRow;
  double remaining =
      j == items.HydItemCount && state_.TopItemLength > 0 ? state_.TopItemLength : items.HydItemLength[j];
  double bottom = input_.Depth / factor(Quantity::LENGTH) - state_.LengthBelowItem;
  const double itemOD = FractionToNumber(items.HydItemOD[j]);
  double sum = 0;

  for (int i = 0; remaining > 0;) {
    AnnularSection& row = currentAnnularRow();
    row.BottomDepth = bottom;
    if (i == deepest + 1) sections.SectionDepth[i + 1] = 0;  // the top section reaches the surface
    const double top = sections.SectionDepth[i + 1];
    // Skips the sections that lie wholly below the point reached so far.
    if (top <= bottom && bottom <= sections.SectionDepth[i]) {
      double pieceLength = 0;
      double pieceTop = 0;
      // An item 600 long with its bottom at 10000 and a section top at 9700 does not fit: 300 is
      // taken here up to 9700, and the other 300 goes on into the next section.
      if (bottom - remaining >= top) {
        pieceLength = remaining;
        pieceTop = bottom - remaining;
        // The string's last item is carried up to the surface.
        if (j == items.HydItemCount && top == 0) {
          pieceLength = bottom;
          pieceTop = 0;
        }
        remaining = 0;
      } else {
        pieceLength = bottom - top;
        remaining -= pieceLength;
        pieceTop = top;
      }
      row.TopDepth = pieceTop;

      // A piece of no length (an item ending exactly at a section boundary, or a top section of
      // no depth when the hole has no casing) has no annulus to compute.
      if (pieceLength > 0) {
        if (i == 0 && sections.SectionDiameter[0] == 0) {
          const double firstOD = FractionToNumber(items.HydItemOD[1]);
          if (!(firstOD > 0)) {
            platform::Beep();
            state_.StatusText = QStringLiteral("Your First Item on the BHA list has an erroneous O.D.");
            state_.FocusHoleDiameter = true;
            return 0;
          }
          // A bottom section without a diameter takes the OD of item 1. The small excess keeps the
          // gap above zero, so that item passes the check below.
          sections.SectionDiameter[0] = firstOD + 0.00001;
        }
        const double diameter = sections.SectionDiameter[i];
        // Equal diameters are refused too, since they leave no gap for the mud.
        if (itemOD >= diameter) {
          platform::MsgBox(QStringLiteral("Your specified OD for item #") + items.HydItemDescription[j] +
                           QStringLiteral(" is greater than the hole diameter for the geometry at ") +
                           Format(diameter, QStringLiteral("#.00")) +
                           QStringLiteral(" You must adjust this value before the Hydraulics. can be calculated"));
          return 0;
        }
        const double loss = CalcAnnularLoss(flow, mudWeight, pv, pieceLength, diameter, itemOD, yp);
        if (loss == 0) return 0;
        // The section by the name its casing row was entered with and its bore in the job's
        // unit: the hole is the bit's OD, a cased section the casing's ID.
        const bool openHole = i == 0 || diameter == sections.SectionDiameter[0];
        // Sections count upwards and casing rows downwards: with 3 as the deepest row, section 1
        // is row 3 and section 3 is row 1.
        const QString name =
            openHole ? QStringLiteral("Open Hole") : case_.CasingTable[static_cast<std::size_t>(deepest - i + 1)].Size;
        const double bore = factor(openHole ? Quantity::OD : Quantity::ID);
        row.PressureLoss = loss * factor(Quantity::PRESSURE);
        // A bore converted to another unit is shown with one decimal, an unconverted one with
        // three.
        row.Description = name + QLatin1Char(' ') +
                          Format(diameter * bore, bore != 1.0 ? QStringLiteral("#.0") : QStringLiteral("#.000")) +
                          QStringLiteral("-> ") + items.HydItemDescription[j];
        // Only now does the row count; the next piece gets a fresh one.
        ++state_.AnnularSectionCount;
        sum += loss;
      }
      // Done for a piece of no length as well, so that the walk passes the boundary.
      bottom = pieceTop;
    }
    ++i;
    if (i > deepest + 1) break;  // what lies above the surface is ignored
  }
  return sum;
}

// ---- flow search -------------------------------------------------------------------------

bool HydraulicsEngine::SolveFlow(double tolerance, bool withMessage) {
  const double target = input_.MaxPressure / factor(Quantity::PRESSURE);
  // The first step of 100 brings the first trial to about 0.001, just above zero, because the loss
  // formulas replace a flow of zero or less by 100.
  input_.FlowRate = -99.999;
  double step = 100;
  double previous = 0;
  int count = 0;
  while (std::abs(previous - target) >= tolerance) {
    input_.FlowRate += step;
    if (!CalcHydraulics(input_.FlowRate, mudWeightOilfield(), pvOilfield(), ypOilfield())) return false;
    if (std::abs(state_.SystemPressure - target) < tolerance) break;
    if (state_.SystemPressure > target) {
      input_.FlowRate -= step;
      step /= 2;
    }
    ++count;
    previous = state_.SystemPressure;
    // Bounds a search that does not settle. The last flow is kept and the result is still true;
    // only the message depends on the caller.
    if (count > 100) {
      if (withMessage) {
        platform::Beep();
        platform::MsgBox(QStringLiteral("Can't calculate a flow rate to the given Pressure.  Check your data"));
      }
      break;
    }
  }
  input_.FlowRate *= factor(Quantity::FLOWRATE);
  return true;
}

// Finds the area at the present flow first, then the flow that reaches the limit with the area
// really fitted, as whole jets seldom give the exact area.
bool HydraulicsEngine::SolveForTFA() {
  state_.SolveMode = kSolveForTFA;
  if (!CalcHydraulics()) return false;
  // No positive area means the limit leaves no usable pressure for the bit; the bit stays as it
  // was.
  if (!(state_.SolvedTFA > 0)) return false;
  BitRecord& bit = case_.Bit;
  if (bit.NumJets > 0) {
    PickJetsForTFA(state_.SolvedTFA, bit.NumJets, bit);
    for (int i = bit.NumJets; i < 10; ++i) bit.Jets[static_cast<std::size_t>(i)] = 0;
    // The area is taken again from the chosen jets; the unused places were cleared so that they
    // add nothing.
    bit.TFA = static_cast<float>(JetsTFA(bit.Jets.data(), 10));
  } else {
    bit.TFA = static_cast<float>(state_.SolvedTFA);
  }
  // The flow search needs the bit drop inside SystemPressure, which the other mode leaves out.
  state_.SolveMode = kSolveFlow;
  state_.UseCaseTFA = -1;
  const bool ok = SolveFlow();
  state_.UseCaseTFA = 0;
  state_.SolveMode = kSolveForTFA;
  return ok;
}

// ---- bit optimisation --------------------------------------------------------------------

double OptimisationTFAStep(double openHoleDiameter) {
  // The bounds fall to the middle band: 5 and 8 both give 1, while 8.5 gives 2.
  if (openHoleDiameter < 5) return 0.5;
  if (openHoleDiameter <= 8) return 1;
  return 2;
}

std::array<double, kOptimisationPoints> OptimisationTFAValues(double openHoleDiameter) {
  const double f = OptimisationTFAStep(openHoleDiameter);
  std::array<double, kOptimisationPoints> tfa{};
  tfa[0] = 0.001;
  tfa[1] = 0.005;
  tfa[2] = 0.01;
  tfa[3] = 0.02;
  // Even steps from 0.03 at point 4 to `f` at point 26; with `f` = 2 point 5 is about 0.12. Point
  // 27 lies one step further, and the last three are the same for every hole.
  for (int e = 4; e <= 26; ++e) tfa[e] = 0.03 + (f - 0.03) * (e - 4) / 22;
  tfa[27] = 0.03 + (f - 0.03) * 23 / 22;
  tfa[28] = 1.28;
  tfa[29] = 2;
  tfa[30] = 10;
  return tfa;
}

// For each trial area, finds the flow that reaches the pressure limit, then records the HHP and
// the impact force there and keeps the best of each.
bool HydraulicsEngine::OptimizeBit() {
  BitOptimisation& opt = state_.Optimisation;
  state_.UseCaseTFA = -1;
  opt.MaxHHP = 0;
  opt.MaxImpact = 0;

  const double savedFlow = input_.FlowRate;
  const qint16 savedJets = case_.Bit.NumJets;
  const qint16 savedMode = state_.SolveMode;
  const float savedTFA = case_.Bit.TFA;
  state_.SolveMode = kSolveFlow;
  case_.Bit.NumJets = 0;
  // The trials overwrite the user's input and bit, so both ways out below must call this.
  auto restore = [&] {
    input_.FlowRate = savedFlow;
    case_.Bit.NumJets = savedJets;
    state_.SolveMode = savedMode;
    case_.Bit.TFA = savedTFA;
    state_.UseCaseTFA = 0;
  };

  // Reads the hole diameter left in the state by an earlier run, as no calculation has been made
  // here yet.
  opt.TFA = OptimisationTFAValues(state_.Sections.SectionDiameter[0]);
  const double mudWeight = mudWeightOilfield();
  const double target = input_.MaxPressure / factor(Quantity::PRESSURE);
  for (int k = 0; k < kOptimisationPoints; ++k) {
    const double tfa = opt.TFA[static_cast<std::size_t>(k)];
    case_.Bit.TFA = static_cast<float>(tfa);
    input_.FlowRate = -99.999;
    double step = 100;
    double previous = 0;
    int count = 0;
    // The same search as SolveFlow, with a fixed tolerance of 1 and no message when it gives up.
    while (std::abs(previous - target) >= 1) {
      input_.FlowRate += step;
      if (!CalcHydraulics(input_.FlowRate, mudWeight, pvOilfield(), ypOilfield())) {
        restore();
        return false;
      }
      if (std::abs(state_.SystemPressure - target) < 1) break;
      if (state_.SystemPressure > target) {
        input_.FlowRate -= step;
        step /= 2;
      }
      ++count;
      previous = state_.SystemPressure;
      if (count > 100) break;
    }
    const double bitFlow = BitFlow(input_.FlowRate, input_.MotorLossPercent);
    const double hhp = CalcHHP(bitFlow, state_.BitPressureDrop);
    opt.HHPFlow[static_cast<std::size_t>(k)] = bitFlow;
    opt.HHP[static_cast<std::size_t>(k)] = hhp;
    // On a tie the later point wins.
    if (hhp >= opt.MaxHHP) {
      opt.MaxHHP = hhp;
      opt.MaxHHPTFA = tfa;
      // The best point keeps the flow of the string, while the curve keeps the flow at the bit.
      opt.MaxHHPFlow = input_.FlowRate;
    }
    const double impact = ImpactForce(mudWeight, bitFlow, tfa);
    opt.ImpactFlow[static_cast<std::size_t>(k)] = bitFlow;
    opt.Impact[static_cast<std::size_t>(k)] = impact;
    if (impact >= opt.MaxImpact) {
      opt.MaxImpact = impact;
      opt.MaxImpactTFA = tfa;
      opt.MaxImpactFlow = input_.FlowRate;
    }
  }
  opt.FlowMarkerShown = -1;
  opt.FlowMarker = static_cast<int>(std::nearbyint(savedFlow));
  restore();
  return true;
}

}  // namespace kelvane::hydraulics
