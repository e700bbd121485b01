// The engine against textbook cases worked out by hand: the friction correlations, the
// Bingham losses in pipe and annulus, the bit TFA for the flow the bit sees, the HSI and the
// impact force in metric units, and the choice of jets for a wanted TFA.

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "core/format/Format.h"
#include "core/hydraulics/Engine.h"
#include "core/hydraulics/Formulas.h"
#include "core/hydraulics/Jets.h"
#include "core/hydraulics/Optimisation.h"
#include "core/hydraulics/Summary.h"
#include "platform/Dialogs.h"

namespace kelvane::hydraulics {
namespace {

using units::Quantity;

units::UnitSet Oilfield() {
  units::UnitSet u;
  for (Quantity q : units::kAllQuantities) u.SetFactor(q, 1);
  return u;
}

// The metric set of the unit tables (job value = oilfield value x factor).
units::UnitSet Metric() {
  units::UnitSet u = Oilfield();
  u.SetFactor(Quantity::LENGTH, 0.3048f);
  u.SetFactor(Quantity::OD, 25.4f);
  u.SetFactor(Quantity::ID, 25.4f);
  u.SetFactor(Quantity::FLOWRATE, 3.785412f);
  u.SetFactor(Quantity::DENSITY, 119.8264273f);
  u.SetFactor(Quantity::PRESSURE, 6.894757293f);
  u.SetFactor(Quantity::HHP, 0.745699872f);
  u.SetFactor(Quantity::IMPACT, 0.444822162f);
  u.SetUnitName(Quantity::IMPACT, QStringLiteral("daN"));
  u.SetUnitLabel(Quantity::IMPACT, QStringLiteral("daN"));
  return u;
}

TEST(HydraulicsTextbook, DodgeMetznerFriction) {
  // At n = 1 the correlation is the smooth-pipe law 1/sqrt(f) = 4 log10(Re sqrt(f)) - 0.4
  // (0.395 here): Re 10000 gives the Fanning factor 0.00772 of the Moody chart.
  EXPECT_NEAR(DodgeMetznerFriction(10000, 1), 0.0077212, 2e-6);
  // n = 0.7, Re 8000: 0.006533 (the residual with the wrong sign gave 0.005595, 14 % low).
  EXPECT_NEAR(DodgeMetznerFriction(8000, 0.7), 0.0065333, 2e-6);
}

class BinghamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Dialogs::script({});
    platform::Dialogs::clearHistory();
    state.RheologyModel = kBinghamPlastic;
  }
  HydraulicsEngine engine(const units::UnitSet& u) { return HydraulicsEngine(input, hcase, state, u); }
  units::UnitSet oilfield = Oilfield();
  HydraulicsInput input;
  HydraulicsCase hcase;
  HydraulicsState state;
};

TEST_F(BinghamTest, LaminarPipeLossKeepsTheYieldTerm) {
  // Heriot-Watt: 5 in drill pipe, ID 4.276 in, 150 gpm, PV 20 cP, YP 15 lb/100 ft², 10 ppg:
  // laminar (Re 6649 below the critical Reynolds number of He 254379), 0.018 psi/ft.
  HydraulicsEngine e = engine(oilfield);
  EXPECT_NEAR(e.CalcPipeLoss(150, 10, 20, 1, 4.276, 15), 0.01803, 0.00001);
  EXPECT_NEAR(e.CalcPipeLoss(150, 10, 20, 1000, 4.276, 15), 18.03, 0.01);
}

TEST_F(BinghamTest, AnnulusTurnsTurbulentAtTheCriticalReynoldsNumberOfItsHedstromNumber) {
  // 8.5 in hole, 6.5 in collars, 10 ppg, PV 20, YP 10: He = 24700, critical Re 4345.
  // 587.5 gpm gives V = 8.0 ft/s and Re = 6056: turbulent, though below He itself.
  HydraulicsEngine e = engine(oilfield);
  const double loss = e.CalcAnnularLoss(587.5, 10, 20, 100, 8.5, 6.5, 10);
  EXPECT_EQ(state.AnnularSections[0].Turbulent, -1);
  EXPECT_NEAR(loss, 100 * 0.1362907, 1e-4);
  // 300 gpm: V = 4.08 ft/s, Re = 3092, laminar with its yield term.
  const double v = 300 / (2.448 * 30);
  EXPECT_NEAR(e.CalcAnnularLoss(300, 10, 20, 100, 8.5, 6.5, 10), 100 * (20 * v / (1000 * 4) + 10 / (200 * 2.0)), 1e-9);
  EXPECT_EQ(state.AnnularSections[0].Turbulent, 0);
}

class WholeBHATest : public BinghamTest {
 protected:
  void SetUp() override {
    BinghamTest::SetUp();
    input = {400, 3000, 0, 0, 0, 3, 10000, 8.5};
    hcase.Mud = {10, 20, 10};
    hcase.CasingTable[0] = {QStringLiteral("9 5/8"), 9.625f, 8.835f, 40, 0, 5000, 0};
    HydraulicsItemTable& t = state.Items;
    t.reserveItems(3);
    const char* names[3] = {"Bit", "Drill collar", "Drill pipe"};
    const char* od[3] = {"8.5", "6.5", "5"};
    const char* id[3] = {"", "2.8125", "4.276"};
    const float length[3] = {1, 90, 9909};
    const qint16 type[3] = {kHydBit, kHydPipe, kHydPipe};
    for (int k = 1; k <= 3; ++k) {
      t.HydItemDescription[k] = QString::fromLatin1(names[k - 1]);
      t.HydItemOD[k] = QString::fromLatin1(od[k - 1]);
      t.HydItemID[k] = QString::fromLatin1(id[k - 1]);
      t.HydItemLength[k] = length[k - 1];
      t.HydItemType[k] = type[k - 1];
    }
    t.HydItemCount = 3;
    hcase.Bit.NumJets = 3;
    hcase.Bit.Jets = {12, 12, 12};
    hcase.Bit.TFA = static_cast<float>(3 * NozzleArea(12));
  }
};

TEST_F(WholeBHATest, SolveForTFAUsesTheFlowThroughTheBit) {
  state.SolveMode = kSolveForTFA;
  input.MotorLossPercent = 20;
  HydraulicsEngine e = engine(oilfield);
  ASSERT_TRUE(e.CalcHydraulics());
  const double allowed = 3000 - state.SystemPressure;
  // The bit sees 80 % of 400 gpm.
  EXPECT_NEAR(state.SolvedTFA, std::sqrt(10 * 320.0 * 320.0 / (10858 * allowed)), 1e-6);
}

TEST_F(WholeBHATest, MetricJobShowsWhatItsOilfieldTwinShows) {
  HydraulicsEngine oil = engine(oilfield);
  ASSERT_TRUE(oil.CalcHydraulics());
  FillSummaryValues(oil, 3 * 144 / 1024.0 * 0.7853975);
  const HydraulicsState field = state;

  const units::UnitSet metric = Metric();
  HydraulicsState metricState;
  metricState.RheologyModel = kBinghamPlastic;
  metricState.Items = field.Items;
  for (int k = 1; k <= 3; ++k) metricState.Items.HydItemInnerLoss[k] = metricState.Items.HydItemAnnularLoss[k] = 0;
  HydraulicsInput metricInput = {400 * 3.785412, 3000 * 6.894757293, 0, 0, 0, 3, 10000 * 0.3048, 8.5 * 25.4};
  HydraulicsCase metricCase = hcase;
  metricCase.Mud = {10 * 119.8264273, 20, 10};
  HydraulicsEngine m(metricInput, metricCase, metricState, metric);
  ASSERT_TRUE(m.CalcHydraulics());
  FillSummaryValues(m, 3 * 144 / 1024.0 * 0.7853975);

  EXPECT_NEAR(metricState.SystemPressure, field.SystemPressure, 0.05);
  EXPECT_NEAR(metricState.BitPressureDrop, field.BitPressureDrop, 0.01);
  EXPECT_NEAR(metricState.SummaryBHHP, field.SummaryBHHP * 0.745699872, 0.01);  // kW
  // HSI in W/mm² of hole: 1 hp/in² is 745.7 W over 645.16 mm², 1.1558 W/mm².
  EXPECT_NEAR(field.SummaryHSI, field.SummaryBHHP / (0.785 * 8.5 * 8.5), 1e-4);
  EXPECT_NEAR(metricState.SummaryHSI, field.SummaryBHHP * 745.699872 / (0.785 * 215.9 * 215.9), 1e-4);
  EXPECT_NEAR(metricState.SummaryHSI, field.SummaryHSI * 745.699872 / 645.16, 1e-4);
  EXPECT_EQ(HSIUnitText(metric), QStringLiteral("Watts/mm²"));
  EXPECT_EQ(HSIUnitText(oilfield), QStringLiteral("BHHP/in²"));
  EXPECT_NEAR(metricState.SummaryECD, field.SummaryECD * 119.8264273, 0.05);
  // The impact force is kept in pounds and shown in the job's unit by one conversion: the
  // summary's value and the optimisation caption agree.
  EXPECT_NEAR(metricState.SummaryImpactForce, field.SummaryImpactForce, 0.05);
  const double daN = ToJobUnits(metricState.SummaryImpactForce, metric, Quantity::IMPACT);
  EXPECT_NEAR(daN, field.SummaryImpactForce * 0.444822162, 0.05);
  BitOptimisation opt;
  opt.MaxImpact = field.SummaryImpactForce;
  EXPECT_TRUE(
      MaxImpactText(opt, metric, MaximaPlace::Window)
          .startsWith(QStringLiteral("MAX. IMPACT :") + Format(daN, QStringLiteral("#.")) + QStringLiteral("(daN)")))
      << MaxImpactText(opt, metric, MaximaPlace::Window).toStdString();
}

TEST(HydraulicsJets, PickJetsForTFA) {
  struct Case {
    double tfa;
    int count;
    std::array<float, 3> sizes;
  } cases[] = {{0.75, 3, {18, 18, 18}},  // d = 18.05: three 18s, 0.745 sq in
               {1.0, 3, {20, 20, 20}},   // d = 20.85: three 20s, 0.920 sq in
               {0.5, 3, {15, 15, 15}},   // d = 14.74: three 15s; a 14 would save more than the excess
               // d = 9.32: three 10s are 0.230 sq in; two step down to 9s, the third would
               // save more than is left over.
               {0.2, 3, {9, 9, 10}},
               // Tiny TFAs take the smallest nozzle, never the largest.
               {0.01, 3, {8, 8, 8}},
               {0.0001, 1, {8, 0, 0}}};
  for (const Case& c : cases) {
    BitRecord bit;
    ASSERT_TRUE(PickJetsForTFA(c.tfa, c.count, bit)) << c.tfa;
    for (int i = 0; i < c.count; ++i) EXPECT_EQ(bit.Jets[i], c.sizes[i]) << c.tfa << " jet " << i;
    for (int i = c.count; i < 10; ++i) EXPECT_EQ(bit.Jets[i], 0) << c.tfa;
  }
  for (double size : {0.0, 3.0, 6.9, 7.0, 7.99}) EXPECT_EQ(NozzleIndexForSize(size), 0) << size;
  EXPECT_EQ(NozzleIndexForSize(17), 8);  // 16
  EXPECT_EQ(NozzleIndexForSize(32), 16);
  EXPECT_EQ(NozzleIndexForSize(40), 16);
  // Nothing for no jets or no TFA.
  BitRecord none;
  none.Jets[0] = 12;
  EXPECT_FALSE(PickJetsForTFA(0, 3, none));
  EXPECT_FALSE(PickJetsForTFA(-1, 3, none));
  EXPECT_FALSE(PickJetsForTFA(0.5, 0, none));
  EXPECT_EQ(none.Jets[0], 12);
}

}  // namespace
}  // namespace kelvane::hydraulics

namespace kelvane::hydraulics {
namespace {

TEST_F(WholeBHATest, SolveForTFAPicksJetsAndFindsTheirFlow) {
  input.MaxPressure = 2500;
  HydraulicsEngine e = engine(oilfield);
  ASSERT_TRUE(e.SolveForTFA());
  EXPECT_EQ(state.SolveMode, kSolveForTFA);
  EXPECT_EQ(state.UseCaseTFA, 0);
  // The picked jets are the next table size under the equal-jet diameter of the solved TFA;
  // the flow search then reached the pressure with them.
  BitRecord expected;
  PickJetsForTFA(state.SolvedTFA, 3, expected);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(hcase.Bit.Jets[i], expected.Jets[i]);
  EXPECT_NEAR(hcase.Bit.TFA, JetsTFA(expected.Jets.data(), 3), 1e-6);
  EXPECT_NEAR(state.SystemPressure, 2500, 0.1);
  EXPECT_NEAR(state.BitPressureDrop, 10 * input.FlowRate * input.FlowRate / (10858 * hcase.Bit.TFA * hcase.Bit.TFA),
              0.01);
}

TEST_F(WholeBHATest, SolveForTFAStopsWhenNothingIsLeftForTheBit) {
  platform::Dialogs::script({});
  input.MaxPressure = 100;  // less than the string alone takes
  HydraulicsEngine e = engine(oilfield);
  EXPECT_FALSE(e.SolveForTFA());
  EXPECT_EQ(hcase.Bit.Jets[0], 12);  // jets untouched
  EXPECT_EQ(platform::Dialogs::history().size(), 1);
}

}  // namespace
}  // namespace kelvane::hydraulics
