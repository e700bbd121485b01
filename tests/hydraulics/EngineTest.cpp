// The calculation of a whole BHA against values worked out by hand from the same oilfield
// formulas (surface, pipe, annular and bit losses added up item by item).

#include <gtest/gtest.h>

#include "core/hydraulics/Engine.h"
#include "core/hydraulics/Formulas.h"
#include "core/hydraulics/Summary.h"
#include "platform/Dialogs.h"

namespace kelvane::hydraulics {
namespace {

using units::Quantity;

// Checks the hydraulics engine by giving it a well and a string, running it and comparing the
// losses it leaves in the state with hand calculations. An Item is one row of the string, listed
// from the bit upwards; its diameters are text because the engine's item table holds them as text,
// and an empty ID means no bore is given. Most tests run the whole calculation through
// CalcHydraulics(), while others call a single loss formula directly. Refusals are read from the
// return value, the dialog history or the status text.
struct Item {
  const char* description;
  const char* od;
  const char* id;
  float length;
  qint16 type;
};

// Holds the input, case and state that the engine works on in place. A test can therefore change
// them after building the engine, and it finds results there, such as a solved flow rate in
// input.FlowRate. SetUp builds the reference well that the hand-worked numbers belong to.
class HydraulicsEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Dialogs::script({});
    platform::Dialogs::clearHistory();
    // A factor of 1 makes the job's units the oilfield units, so no conversion hides in the
    // expected values.
    for (Quantity q : units::kAllQuantities) oilfield.SetFactor(q, 1);
    input.FlowRate = 400;
    input.Depth = 10000;
    input.HoleDiameter = 8.5;
    input.SurfaceCase = 3;
    input.MaxPressure = 3000;
    // Mud weight 10, PV 20 and YP 10, the same numbers the direct formula calls pass.
    hcase.Mud = {10, 20, 10};
    // The casing has a bore of 8.835 and runs from the surface to 5000 ft; below that the hole
    // diameter of 8.5 applies.
    hcase.CasingTable[0] = {QStringLiteral("9 5/8"), 9.625f, 8.835f, 40, 0, 5000, 0};
    // A bit, 90 ft of collars and drill pipe to the surface: 1 + 90 + 9909 = 10000 ft.
    setItems({{"Bit", "8.5", "", 1, kHydBit},
              {"Drill collar", "6.5", "2.8125", 90, kHydPipe},
              {"Drill pipe", "5", "4.276", 9909, kHydPipe}});
  }

  void setItems(std::initializer_list<Item> list) {
    HydraulicsItemTable& t = state.Items;
    t.reserveItems(static_cast<int>(list.size()));
    int k = 0;
    for (const Item& i : list) {
      // The table counts its items from 1, so k goes up before the first write and the bit is item
      // 1.
      ++k;
      t.HydItemDescription[k] = QString::fromUtf8(i.description);
      t.HydItemOD[k] = QString::fromUtf8(i.od);
      t.HydItemID[k] = QString::fromUtf8(i.id);
      t.HydItemLength[k] = i.length;
      t.HydItemType[k] = i.type;
    }
    t.HydItemCount = k;
  }

  HydraulicsEngine engine() {
    // The callback supplies the bit's flow area: three jets of 12/32 in give 3 x 144 / 1024 x
    // 0.7853975 = 0.33134 sq in.
    return HydraulicsEngine(input, hcase, state, oilfield, [] { return 3 * 144 / 1024.0 * 0.7853975; });
  }

  units::UnitSet oilfield;
  HydraulicsInput input;
  HydraulicsCase hcase;
  HydraulicsState state;
};

TEST_F(HydraulicsEngineTest, BinghamBHAInCasedHoleMatchesHandCalculation) {
  HydraulicsEngine e = engine();
  ASSERT_TRUE(e.CalcHydraulics());
  EXPECT_NEAR(state.SurfaceLoss, 31.857, 0.01);
  // The bit adds neither pipe nor annular loss; its drop is kept apart in BitPressureDrop.
  EXPECT_NEAR(state.Items.HydItemInnerLoss[1], 0, 0);
  EXPECT_NEAR(state.Items.HydItemAnnularLoss[1], 0, 0);
  EXPECT_NEAR(state.Items.HydItemInnerLoss[2], 32.636, 0.01);  // turbulent (Colebrook)
  EXPECT_NEAR(state.Items.HydItemInnerLoss[3], 483.760, 0.05);
  EXPECT_NEAR(state.Items.HydItemAnnularLoss[2], 4.701, 0.001);  // laminar Bingham
  // The pipe crosses the casing shoe: its lower 4909 ft in open hole lose 97.845 psi and its upper
  // 5000 ft in casing 86.129.
  EXPECT_NEAR(state.Items.HydItemAnnularLoss[3], 97.845 + 86.129, 0.01);
  EXPECT_NEAR(state.InnerLossTotal, 516.396, 0.05);
  EXPECT_NEAR(state.AnnularLossTotal, 188.675, 0.01);
  EXPECT_NEAR(state.BitPressureDrop, 1342.22, 0.01);
  // The sum of the four parts: 31.857 + 516.396 + 188.675 + 1342.22 = 2079.15 psi.
  EXPECT_NEAR(state.SystemPressure, 2079.15, 0.1);

  // Collars in the open hole, the pipe across the shoe: open hole below, casing above, and
  // the pipe's last piece reaches the surface.
  ASSERT_EQ(state.AnnularSectionCount, 3);
  const auto& rows = state.AnnularSections;
  EXPECT_EQ(rows[0].Description, QStringLiteral("Open Hole 8.500-> Drill collar"));
  // The sections run from the bottom up. The first starts at 9999 because the 1 ft bit has no
  // annulus of its own: 10000 - 1 = 9999, then 9999 - 90 = 9909.
  EXPECT_DOUBLE_EQ(rows[0].BottomDepth, 9999);
  EXPECT_DOUBLE_EQ(rows[0].TopDepth, 9909);
  EXPECT_NEAR(rows[0].AnnularVelocity, 326.8, 0.001);  // 24.51 * 400 / (8.5² - 6.5²)
  EXPECT_EQ(rows[0].Turbulent, 0);
  EXPECT_DOUBLE_EQ(rows[1].BottomDepth, 9909);
  EXPECT_DOUBLE_EQ(rows[1].TopDepth, 5000);
  EXPECT_EQ(rows[2].Description, QStringLiteral("9 5/8 8.835-> Drill pipe"));
  EXPECT_DOUBLE_EQ(rows[2].BottomDepth, 5000);
  EXPECT_DOUBLE_EQ(rows[2].TopDepth, 0);
  EXPECT_NEAR(rows[2].PressureLoss, 86.129, 0.01);
  EXPECT_TRUE(platform::Dialogs::history().isEmpty());
}

TEST_F(HydraulicsEngineTest, SummaryValuesOfTheBit) {
  HydraulicsEngine e = engine();
  ASSERT_TRUE(e.CalcHydraulics());
  hcase.Bit.NumJets = 3;
  hcase.Bit.Jets = {12, 12, 12};
  // Needs the pressures in the state, so CalcHydraulics() has to come first.
  FillSummaryValues(e, 3 * 144 / 1024.0 * 0.7853975);
  EXPECT_NEAR(state.SummaryBHHP, 1342.22 * 400 / 1714, 0.01);       // 313.24 hp
  EXPECT_NEAR(state.SummaryHSI, 313.237 / (0.785 * 72.25), 0.001);  // 5.523
  // The annular loss spread over the depth and added to the mud weight: 188675 / 520000 = 0.363,
  // so about 10.363.
  EXPECT_NEAR(state.SummaryECD, 188.675 * 1000 / (52 * 10000.0) + 10, 1e-4);
  EXPECT_NEAR(state.SummaryNozzleVelocity, 400 * 0.32 / 0.331340, 0.01);  // 386.31 ft/s
  // The impact force takes the jets' area with 0.785: 3 x 0.785 x 144 / 1024 = 0.331172.
  EXPECT_NEAR(state.SummaryImpactForce, 0.000516 * 10 * (128 / 0.331172) * 400, 0.01);
}

TEST_F(HydraulicsEngineTest, JobUnitsAreConvertedInAndOut) {
  // The same well in metric units: m, mm, L/min, kg/m³, kPa (factors of the oilfield values).
  units::UnitSet metric = oilfield;
  // A factor is the number of job units in one oilfield unit, so inputs are multiplied by it here
  // to state the same well in metric.
  metric.SetFactor(Quantity::LENGTH, 0.3048f);
  metric.SetFactor(Quantity::OD, 25.4f);
  metric.SetFactor(Quantity::FLOWRATE, 3.785412f);
  metric.SetFactor(Quantity::DENSITY, 119.8264f);
  metric.SetFactor(Quantity::PRESSURE, 6.894757f);
  input.FlowRate = 400 * 3.785412;
  input.Depth = 10000 * 0.3048;
  input.HoleDiameter = 8.5 * 25.4;
  // Only the inputs and the mud weight are restated. Item sizes, item lengths and casing depths
  // stay in inches and feet, and the results still agree with the oilfield run.
  hcase.Mud.MudWeight = 10 * 119.8264;
  HydraulicsEngine e(input, hcase, state, metric, [] { return 3 * 144 / 1024.0 * 0.7853975; });
  ASSERT_TRUE(e.CalcHydraulics());
  EXPECT_NEAR(state.SystemPressure, 2079.15, 0.2);                              // psi, whatever the job's units
  EXPECT_NEAR(state.Items.HydItemInnerLoss[2], 32.636 * 6.894757, 0.1);         // shown in kPa
  EXPECT_NEAR(state.AnnularSections[0].AnnularVelocity, 326.8 * 0.3048, 0.01);  // m/min
}

TEST_F(HydraulicsEngineTest, MotorLossTakesItsShareOffTheBitFlow) {
  const double tfa = 3 * 144 / 1024.0 * 0.7853975;
  const struct {
    double percent;
    double bitFlow;
  } cases[] = {{0, 400}, {20, 320}, {120, 80}};
  for (const auto& c : cases) {
    input.MotorLossPercent = c.percent;
    HydraulicsEngine e = engine();
    ASSERT_TRUE(e.CalcHydraulics());
    EXPECT_NEAR(state.BitPressureDrop, 10 * c.bitFlow * c.bitFlow / (10858 * tfa * tfa), 1e-6) << c.percent;
  }
}

TEST_F(HydraulicsEngineTest, ShortNarrowBoreIsAnOrificeLongOneAPipe) {
  setItems({{"Bit", "8.5", "", 1, kHydBit},
            {"Float sub", "6.5", "1", 5, kHydOther},
            {"Drill pipe", "5", "4.276", 9994, kHydPipe}});
  HydraulicsEngine e = engine();
  ASSERT_TRUE(e.CalcHydraulics());
  // With a 1 in bore, 5 ft of length counts as an orifice and 30 ft below as a pipe. The two cases
  // do not fix where between them the limit lies.
  EXPECT_NEAR(state.Items.HydItemInnerLoss[2], OrificeLoss(400, 10, 1), 1e-9);

  setItems({{"Bit", "8.5", "", 1, kHydBit},
            {"Long narrow", "6.5", "1", 30, kHydOther},
            {"Drill pipe", "5", "4.276", 9969, kHydPipe}});
  ASSERT_TRUE(e.CalcHydraulics());
  // The arguments are flow, mud weight, PV, length, bore and YP, in that order.
  EXPECT_NEAR(state.Items.HydItemInnerLoss[2], e.CalcPipeLoss(400, 10, 20, 30, 1, 10), 1e-9);
  EXPECT_NE(state.Items.HydItemInnerLoss[2], OrificeLoss(400, 10, 1));
}

TEST_F(HydraulicsEngineTest, SolveForTFAUsesUpTheRemainingPressure) {
  state.SolveMode = kSolveForTFA;
  // A marker the calculation could not produce, so the last check can tell whether the field was
  // written.
  state.BitPressureDrop = -1;
  HydraulicsEngine e = engine();
  ASSERT_TRUE(e.CalcHydraulics());
  // What the surface, pipe and annulus leave for the bit is 3000 - 736.928 = 2263.07 psi, which
  // gives a flow area of about 0.2552 sq in.
  const double allowed = 3000 - (31.857 + 516.396 + 188.675);
  EXPECT_NEAR(state.SolvedTFA, std::sqrt(10 * 400.0 * 400 / (10858 * allowed)), 1e-4);
  EXPECT_EQ(state.BitPressureDrop, -1);  // not computed in this mode
}

TEST_F(HydraulicsEngineTest, SolveFlowReachesTheTargetPressure) {
  state.SolveMode = kSolveFlow;
  // The system pressure of the reference well at 400 gpm, so the search must arrive back at that
  // flow and store it in the input.
  input.MaxPressure = 2079.15;
  HydraulicsEngine e = engine();
  ASSERT_TRUE(e.SolveFlow());
  EXPECT_NEAR(input.FlowRate, 400, 0.1);
  EXPECT_NEAR(state.SystemPressure, 2079.15, 0.1);
}

TEST_F(HydraulicsEngineTest, UnreachablePressureEndsTheSearchWithItsMessage) {
  input.MaxPressure = 1;  // below the loss of the first step
  HydraulicsEngine e = engine();
  // The call returns true even though no flow fits; the message is what tells a caller that the
  // search failed.
  ASSERT_TRUE(e.SolveFlow());
  const auto& h = platform::Dialogs::history();
  ASSERT_FALSE(h.isEmpty());
  EXPECT_EQ(h.back().text, QStringLiteral("Can't calculate a flow rate to the given Pressure.  Check your data"));
}

TEST_F(HydraulicsEngineTest, RefusedGeometry) {
  HydraulicsEngine e = engine();
  input.Depth = 0;
  // A depth of zero is refused without a message, unlike the cases below, which report through the
  // dialog history or, for the first item's OD, through StatusText.
  EXPECT_FALSE(e.CalcHydraulics());
  EXPECT_TRUE(platform::Dialogs::history().isEmpty());

  input.Depth = 10000;
  state.Items.HydItemCount = 0;
  EXPECT_FALSE(e.CalcHydraulics());
  EXPECT_EQ(platform::Dialogs::history().back().text, QStringLiteral("No bhaitems are entered"));

  // The stabiliser's OD equals the hole diameter, and that is already refused, as no annulus is
  // left. The bit has the same OD and passes in the other tests.
  setItems({{"Bit", "8.5", "", 1, kHydBit},
            {"Stabiliser", "8.5", "2.8125", 6, kHydOther},
            {"Drill pipe", "5", "4.276", 9993, kHydPipe}});
  EXPECT_FALSE(e.CalcHydraulics());
  EXPECT_TRUE(platform::Dialogs::history().back().text.startsWith(QStringLiteral(
      "Your specified OD for item #Stabiliser is greater than the hole diameter for the geometry at 8.50")));

  // No hole diameter and no usable OD of item 1.
  input.HoleDiameter = 0;
  setItems({{"Sub", "", "2", 1, kHydOther}, {"Drill pipe", "5", "4.276", 9999, kHydPipe}});
  EXPECT_FALSE(e.CalcHydraulics());
  EXPECT_EQ(state.StatusText, QStringLiteral("Your First Item on the BHA list has an erroneous O.D."));
}

TEST_F(HydraulicsEngineTest, OpenHoleWithoutCasingAndAStringLongerThanTheHole) {
  hcase.CasingTable[0] = CasingPoint{};
  // The string is 12001 ft in a 10000 ft hole. Counting up from 9999, the pipe would end at -2001,
  // so its section must be cut off at the surface.
  setItems({{"Bit", "8.5", "", 1, kHydBit}, {"Drill pipe", "5", "4.276", 12000, kHydPipe}});
  HydraulicsEngine e = engine();
  ASSERT_TRUE(e.CalcHydraulics());
  ASSERT_EQ(state.AnnularSectionCount, 1);
  EXPECT_DOUBLE_EQ(state.AnnularSections[0].TopDepth, 0);
  EXPECT_TRUE(platform::Dialogs::history().isEmpty());
}

TEST_F(HydraulicsEngineTest, RheologyModelsGiveTheirOwnLosses) {
  HydraulicsEngine e = engine();
  state.RheologyModel = kPowerLaw1;
  EXPECT_NEAR(e.CalcPipeLoss(400, 10, 20, 90, 2.8125, 10), 27.4008, 1e-3);
  // A bore this close to zero gives no loss at all, where the formula would divide by almost
  // nothing.
  EXPECT_EQ(e.CalcPipeLoss(400, 10, 20, 90, 0.00005, 10), 0);
  // Vc = 261.8 ft/min below Va = 326.8 ft/min: turbulent
  EXPECT_NEAR(e.CalcAnnularLoss(400, 10, 20, 90, 8.5, 6.5, 10), 6.88544, 1e-4);
  // Turbulent holds -1 for true and 0 for false. A direct call of CalcAnnularLoss() records this
  // in row 0, and the next call overwrites it.
  EXPECT_EQ(state.AnnularSections[0].Turbulent, -1);
  // Half the flow halves the velocity to 163.4 ft/min, now below the critical value, so the
  // laminar terms apply: 2.0 for the yield and 0.817 for the viscosity, 2.817 psi in all.
  EXPECT_NEAR(e.CalcAnnularLoss(200, 10, 20, 90, 8.5, 6.5, 10), 90 * 10 / (225 * 2.0) + 90 * 20 * 163.4 / (90000 * 4.0),
              1e-4);
  EXPECT_EQ(state.AnnularSections[0].Turbulent, 0);

  state.RheologyModel = kBinghamPlastic;
  {  // laminar: the viscous and the yield term, PV V / (1500 d²) + YP / (225 d) psi/ft
    // The velocity in the bore in ft/s: 50 / (2.448 x 7.910) = 2.582.
    const double v = 50 / (2.448 * 2.8125 * 2.8125);
    EXPECT_NEAR(e.CalcPipeLoss(50, 10, 20, 90, 2.8125, 10),
                90 * (20 * v / (1500 * 2.8125 * 2.8125) + 10 / (225 * 2.8125)), 1e-9);
  }

  state.RheologyModel = kNewtonian;
  // Re = 928 * MW * V * d / PV exactly 2100 is laminar.
  const double d = 2;
  // Worked backwards from the limit: a Reynolds number of 2100 gives v = 42000 / 18560 = 2.263
  // ft/s, hence a flow of about 22.16 gpm. The laminar friction factor 16 / 2100 then gives about
  // 0.756 psi.
  const double v = 2100 * 20 / (928 * 10 * d);
  const double q = v * 2.448 * d * d;
  EXPECT_NEAR(e.CalcPipeLoss(q, 10, 20, 100, d, 10), 100 * (16 / 2100.0) * 10 * v * v / (25.8 * d), 1e-6);

  state.RheologyModel = kPowerLaw2;
  // This model reads n and K from the state, so both are set before the calls: n is the return
  // value and K comes back through the last argument.
  state.PowerLawN = CalcPowerLawNK(20, 10, state.PowerLawK);
  EXPECT_GT(e.CalcPipeLoss(400, 10, 20, 90, 2.8125, 10), 0);
  EXPECT_GT(e.CalcAnnularLoss(400, 10, 20, 90, 8.5, 6.5, 10), 0);

  // An unknown model number yields a loss of 0 and no message.
  state.RheologyModel = 7;
  EXPECT_EQ(e.CalcPipeLoss(400, 10, 20, 90, 2.8125, 10), 0);
}

TEST_F(HydraulicsEngineTest, ZeroFlowComputesWith100Gpm) {
  HydraulicsEngine e = engine();
  input.FlowRate = 0;
  // Besides computing with 100 gpm, the call with zero flow writes that 100 into the input, which
  // the next line checks.
  EXPECT_DOUBLE_EQ(e.CalcPipeLoss(0, 10, 20, 90, 2.8125, 10), e.CalcPipeLoss(100, 10, 20, 90, 2.8125, 10));
  EXPECT_EQ(input.FlowRate, 100);
  input.FlowRate = 0;
  // About 2.418 psi at the substituted 100 gpm, against 31.857 psi for the same surface case at
  // 400.
  EXPECT_NEAR(e.CalcSurfaceLoss(3, 0, 20, 10), 0.99721 * std::pow(2.0, 0.14006) * 0.22 * 10, 1e-9);
  EXPECT_EQ(input.FlowRate, 100);
  // A surface case outside the known ones adds no loss.
  EXPECT_EQ(e.CalcSurfaceLoss(9, 400, 20, 10), 0);
}

TEST_F(HydraulicsEngineTest, CriticalVelocityRefusals) {
  HydraulicsEngine e = engine();
  EXPECT_EQ(e.CalcCriticalVelocity(400, 0, 20, 8.5, 5, 10), 0);
  // The refused call has a side effect: it replaces the zero mud weight in the case with 8.34, so
  // later calculations start from that.
  EXPECT_EQ(hcase.Mud.MudWeight, 8.34);
  // Equal diameters are refused as well, since the annulus would have no area.
  EXPECT_EQ(e.CalcCriticalVelocity(400, 10, 20, 5, 5, 10), 0);
  EXPECT_EQ(platform::Dialogs::history().back().text,
            QStringLiteral("Your hole diamter should be greater than your Pipe Diamter"));
  EXPECT_EQ(e.CalcCriticalVelocity(0, 10, 20, 8.5, 5, 10), 0);
  EXPECT_NEAR(e.CalcCriticalVelocity(400, 10, 20, 8.5, 6.5, 10), 261.792, 1e-3);
}

TEST_F(HydraulicsEngineTest, BitDropWithoutTFAIsZero) {
  HydraulicsEngine e(input, hcase, state, oilfield, [] { return 0.0; });
  EXPECT_EQ(e.CalcBitDrop(400, 10), 0);
  // With this flag set the engine takes the area from the case and not from the callback, which
  // still returns 0: 1600000 / (10858 x 0.25) = 589.427.
  state.UseCaseTFA = -1;
  hcase.Bit.TFA = 0.5f;
  EXPECT_NEAR(e.CalcBitDrop(400, 10), 589.42715, 1e-4);
}

TEST_F(HydraulicsEngineTest, OptimisationFindsMaximaAndRestoresTheInputs) {
  HydraulicsEngine e = engine();
  ASSERT_TRUE(e.CalcHydraulics());
  // These values and the solve mode are set so that the checks after the sweep can tell whether
  // OptimizeBit() put them back.
  hcase.Bit.NumJets = 3;
  hcase.Bit.TFA = 0.33f;
  state.SolveMode = kSolvePressure;
  ASSERT_TRUE(e.OptimizeBit());
  const BitOptimisation& o = state.Optimisation;
  EXPECT_EQ(input.FlowRate, 400);
  EXPECT_EQ(hcase.Bit.NumJets, 3);
  // Exact equality works because the old float is restored and not recalculated; a double 0.33
  // would not compare equal to it.
  EXPECT_EQ(hcase.Bit.TFA, 0.33f);
  EXPECT_EQ(state.SolveMode, kSolvePressure);
  EXPECT_EQ(state.UseCaseTFA, 0);
  EXPECT_EQ(o.FlowMarker, 400);
  // The maxima are among the sweep's points and no point exceeds them.
  for (int k = 0; k < kOptimisationPoints; ++k) {
    EXPECT_LE(o.HHP[k], o.MaxHHP);
    EXPECT_LE(o.Impact[k], o.MaxImpact);
  }
  EXPECT_GT(o.MaxHHP, 0);
  EXPECT_GT(o.MaxImpact, 0);
  // Impact is at its best with a larger TFA and flow than bit horsepower.
  EXPECT_GE(o.MaxImpactTFA, o.MaxHHPTFA);
  EXPECT_GE(o.MaxImpactFlow, o.MaxHHPFlow);
}

TEST(HydraulicsOptimisation, TFAStepFollowsTheOpenHole) {
  EXPECT_EQ(OptimisationTFAStep(8.5), 2);
  EXPECT_EQ(OptimisationTFAStep(6), 1);
  EXPECT_EQ(OptimisationTFAStep(4.75), 0.5);
  const auto tfa = OptimisationTFAValues(8.5);
  EXPECT_DOUBLE_EQ(tfa[0], 0.001);
  EXPECT_DOUBLE_EQ(tfa[26], 2);
  // One more step on the line that reaches 2 at index 26, so about 2.0895. The next value is 1.28,
  // so the array is not in ascending order and code that reads it must not assume so.
  EXPECT_NEAR(tfa[27], 0.03 + 1.97 * 23 / 22, 1e-12);
  EXPECT_DOUBLE_EQ(tfa[28], 1.28);
  EXPECT_DOUBLE_EQ(tfa[30], 10);
}

}  // namespace
}  // namespace kelvane::hydraulics
