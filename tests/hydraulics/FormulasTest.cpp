// Each expected value below was worked out by hand (with a calculator) from the standard
// oilfield formulas, not taken from the code.

#include <gtest/gtest.h>

#include <cmath>

#include "core/hydraulics/Formulas.h"
#include "platform/Dialogs.h"

namespace kelvane::hydraulics {
namespace {

// Holds the hydraulics formulas to figures worked out beforehand and to the edges of their input.
// The first test computes a table of results and compares each with its expected value within that
// row's own tolerance. The friction tests put the factor found by an iterative search back into
// its equation, written out again here, and look at what is left over. The last tests give a zero
// drop, area or depth, where a plain division would have nothing to divide by.
struct Case {
  const char* name;
  double got;
  double expected;
  double tolerance;
};

TEST(HydraulicsFormulas, HandCheckedValues) {
  double k = 0;
  // k is an output argument, so this call has to come before the table copies k into its row. The
  // readings of 50 and 30 follow from the arguments: 2 * 20 + 10 and 20 + 10.
  const double n = CalcPowerLawNK(20, 10, k);
  const float jets[3] = {12, 12, 12};
  // The two annular velocity functions take the diameters in opposite order. 400 / (2.448 * 30) =
  // 5.446623 ft/s, times 60 is 326.797 against 326.8 ft/min, so the row comparing them needs a
  // tolerance of 0.01.
  const Case cases[] = {
      // 400 gpm through a 2.8125 in bore: 400 / (2.448 * 7.9102)
      {"pipe velocity", PipeVelocity(400, 2.8125), 20.6568, 1e-3},
      {"annular velocity ft/min", AnnularVelocityFtMin(400, 8.5, 6.5), 326.8, 1e-9},
      {"annular velocity ft/s", AnnularVelocityFtSec(400, 6.5, 8.5), 5.446623, 1e-6},
      {"same velocity both ways", AnnularVelocityFtSec(400, 6.5, 8.5) * 60, AnnularVelocityFtMin(400, 8.5, 6.5), 0.01},
      // theta600 = 50, theta300 = 30
      {"power-law n", n, 0.736565, 1e-5},
      {"power-law K", k, 154.797, 1e-2},
      {"pipe Reynolds", PipeReynolds(10, 20.6568, 2.8125, 20), 26957.1, 0.5},
      {"pipe Hedstrom", PipeHedstrom(10, 10, 2.8125, 20), 73366.7, 0.1},
      {"annular Hedstrom", AnnularHedstrom(10, 10, 8.5, 6.5, 20), 24700, 1e-6},
      {"critical Re n=0.5", CriticalReynoldsByN(0.5), 2500, 0},
      {"critical Re n=0.51", CriticalReynoldsByN(0.51), 2100, 0},
      {"critical Re n=0.3", CriticalReynoldsByN(0.3), 2500, 0},
      {"critical Re n=1.4", CriticalReynoldsByN(1.4), 2100, 0},
      {"critical Re n<0", CriticalReynoldsByN(-0.6), 0, 0},
      {"critical Re He=1e7", CriticalReynoldsByHedstrom(10000000), 36000, 1e-6},
      {"critical Re He=2.6e6", CriticalReynoldsByHedstrom(2600000), 20000, 1e-6},
      {"critical Re He=2200", CriticalReynoldsByHedstrom(2200), 2200, 1e-6},
      {"critical Re He=1000 (extended)", CriticalReynoldsByHedstrom(1000), 1753.78, 0.01},
      {"critical Re He=73367", CriticalReynoldsByHedstrom(73366.7), 6227.63, 0.01},
      {"critical Re He above table", CriticalReynoldsByHedstrom(5e7), 36000, 0},
      // 10 ppg, 400 gpm, TFA 0.5: 10 * 160000 / (10858 * 0.25)
      {"TFA for the drop", CalcTFAForDrop(400, 10, 589.42715), 0.5, 1e-6},
      {"HHP", CalcHHP(400, 589.42715), 137.556, 1e-3},
      {"nozzle velocity", NozzleVelocity(400, 0.5), 256, 1e-9},
      {"impact force", ImpactForce(10, 400, 0.5), 528.384, 1e-6},
      {"HSI", HydraulicHorsepowerPerSquareInch(137.556, 8.5), 137.556 / (0.785 * 72.25), 1e-9},
      {"ECD", EquivalentCirculatingDensity(200, 10000, 10), 10.384615, 1e-6},
      // 3 x 12/32 in: 3 * 144 / 1024 * 0.7853975
      {"TFA of three 12s", JetsTFA(jets, 3), 0.331340, 1e-6},
      {"orifice, 1 in bore", OrificeLoss(400, 10, 1), 10 * 160000 / (10858 * 0.785 * 0.785), 1e-6},
  };
  // A tolerance of 0 asks for the exact value. EXPECT lets the loop go on after a miss, and the
  // name tells which row it was.
  for (const Case& c : cases) EXPECT_NEAR(c.got, c.expected, c.tolerance) << c.name;
}

TEST(HydraulicsFormulas, ColebrookMeetsItsEquationWithinTheStepLimit) {
  int evaluations = 0;
  const double f = ColebrookFriction(kPipeRoughness, 2.8125, 26957.1, &evaluations);
  EXPECT_NEAR(f, 0.0061665, 2e-6);
  EXPECT_LE(evaluations, 301);
  // The factor also stands inside the logarithm, so it can't be solved for directly; with every
  // term on one side, a true root leaves 0.
  const double residual =
      1 / std::sqrt(f) + 1.7371 * std::log(0.269 * kPipeRoughness / 2.8125 + 1.255 / (26957.1 * std::sqrt(f)));
  EXPECT_NEAR(residual, 0, 1e-3);
  EXPECT_EQ(ColebrookFriction(kPipeRoughness, 2.8125, 0), 0);
}

TEST(HydraulicsFormulas, DodgeMetznerMeetsItsEquation) {
  int evaluations = 0;
  const double n = 0.7;
  const double re = 8000;
  const double f = DodgeMetznerFriction(re, n, &evaluations);
  const double residual =
      1 / std::sqrt(f) - (4 / std::pow(n, 0.75)) * std::log10(re * std::pow(f, 1 - n / 2)) + 0.395 / std::pow(n, 1.2);
  EXPECT_NEAR(residual, 0, 1e-3);
  EXPECT_LE(evaluations, 301);
}

TEST(HydraulicsFormulas, SearchThatCannotConvergeStopsAfter301Evaluations) {
  // A negative Reynolds number has no logarithm: the residual never settles.
  int evaluations = 0;
  DodgeMetznerFriction(-5, 0.7, &evaluations);
  EXPECT_LE(evaluations, 301);
  // This Reynolds number is positive, so the logarithm exists, yet the search must run to its
  // limit: exactly 301, not merely at most.
  ColebrookFriction(kPipeRoughness, 2, 1e-30, &evaluations);
  EXPECT_EQ(evaluations, 301);
}

TEST(HydraulicsFormulas, NothingLeftForTheBitGivesNoTFAAndSaysWhy) {
  platform::Dialogs::script({});
  platform::Dialogs::clearHistory();
  EXPECT_EQ(CalcTFAForDrop(400, 10, 0), 0);
  // Asserted, not expected, because the next line reads entry 0.
  ASSERT_EQ(platform::Dialogs::history().size(), 1);
  EXPECT_TRUE(platform::Dialogs::history()[0].text.startsWith(QStringLiteral("The overall system pressure")));
}

TEST(HydraulicsFormulas, NoTFAGivesNoNozzleValues) {
  EXPECT_EQ(NozzleVelocity(400, 0), 0);
  EXPECT_EQ(ImpactForce(10, 400, 0), 0);
  EXPECT_EQ(HydraulicHorsepowerPerSquareInch(100, 0), 0);
  // With no depth to spread the pressure over, the mud weight comes back unchanged.
  EXPECT_EQ(EquivalentCirculatingDensity(100, 0, 9.5), 9.5);
}

}  // namespace
}  // namespace kelvane::hydraulics
