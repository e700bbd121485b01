// The string weights and the optimisation texts and chart that the window and report show.

#include <gtest/gtest.h>

#include <QImage>

#include "core/hydraulics/Optimisation.h"
#include "core/hydraulics/Summary.h"

namespace kelvane::hydraulics {
namespace {

using units::Quantity;

TEST(HydraulicsSummary, WeightBelowTheHighestJar) {
  HydraulicsItemTable t;
  t.reserveItems(12);
  t.HydItemCount = 12;
  for (int k = 1; k <= 12; ++k) {
    t.HydItemWeight[k] = 100.0f * k;
    t.HydItemType[k] = kHydPipe;
  }
  // Every item is still plain pipe, so there is no jar for anything to lie below and the weight is
  // 0, not that of the whole string.
  EXPECT_DOUBLE_EQ(BuoyedWeightBelowJars(t, 0.85, 1), 0);
  // Two jars are set to show that the upper one counts: measured from item 2 alone, the weight
  // would be 100 * 0.85.
  t.HydItemType[2] = kHydJar;
  t.HydItemType[4] = kHydJar;
  // Items 1 to 3 lie below the jar at item 4: 100 + 200 + 300.
  EXPECT_DOUBLE_EQ(BuoyedWeightBelowJars(t, 0.85, 1), 600 * 0.85);
  // The whole string counts here, jars included: 100 * (1 + 2 + ... + 12) = 7800, times the factor
  // 0.85, times the last argument.
  EXPECT_DOUBLE_EQ(BuoyedStringWeight(t, 0.85, 2), 7800 * 0.85 * 2);
  // The second argument is a percentage taken off the flow before the bit: 400 less 20 % is 320.
  EXPECT_DOUBLE_EQ(BitFlow(400, 20), 320);
  EXPECT_DOUBLE_EQ(BitFlow(400, 120), 80);
}

BitOptimisation Sample() {
  BitOptimisation o;
  o.MaxHHP = 412.4;
  o.MaxHHPTFA = 0.4172;
  o.MaxHHPFlow = 512.3;
  o.MaxImpact = 1280.6;
  o.MaxImpactTFA = 0.6014;
  o.MaxImpactFlow = 601.2;
  for (int k = 0; k < kOptimisationPoints; ++k) {
    o.HHPFlow[k] = o.ImpactFlow[k] = 100 + 25.0 * k;
    // A tent shape whose top, at k = 14, equals MaxHHP; the first point is 412.4 - 14 * 20 =
    // 132.4.
    o.HHP[k] = 412.4 - std::abs(k - 14) * 20.0;
    o.Impact[k] = 1280.6 - std::abs(k - 18) * 40.0;
  }
  return o;
}

TEST(HydraulicsSummary, MaximaTexts) {
  units::UnitSet u;
  // With factors of 1 the texts show the sample's own figures, so just the rounding and the unit
  // words are under test.
  for (Quantity q : units::kAllQuantities) u.SetFactor(q, 1);
  u.SetUnitLabel(Quantity::HHP, QStringLiteral("HP"));
  // TFA gets a name and a label that differ, so the expected texts tell which one is used: the
  // report's HHP line takes the label, the other three lines the name.
  u.SetUnitName(Quantity::TFA, QStringLiteral("In^2"));
  u.SetUnitLabel(Quantity::TFA, QStringLiteral("Sq.In."));
  u.SetUnitLabel(Quantity::FLOWRATE, QStringLiteral("GPM"));
  u.SetUnitLabel(Quantity::IMPACT, QStringLiteral("Lbf"));
  const BitOptimisation o = Sample();
  EXPECT_EQ(MaxHHPText(o, u, MaximaPlace::Window), QStringLiteral("MAX. HHP :412.(HP) @0.42(In^2) TFA @ 512(GPM)"));
  EXPECT_EQ(MaxHHPText(o, u, MaximaPlace::Report), QStringLiteral("MAX. HHP :412.(HP) @0.417(Sq.In.) TFA @ 512(GPM)"));
  EXPECT_EQ(MaxImpactText(o, u, MaximaPlace::Window),
            QStringLiteral("MAX. IMPACT :1281.(Lbf) @0.60(In^2) TFA @601(GPM)"));
  EXPECT_EQ(MaxImpactText(o, u, MaximaPlace::Report),
            QStringLiteral("MAX. IMPACT :1281.(Lbf) @0.601(In^2) TFA @601(GPM)"));
}

TEST(HydraulicsSummary, ChartDrawsBothCurvesAndTheMarker) {
  QImage image(400, 300, QImage::Format_RGB32);
  const BitOptimisation o = Sample();
  DrawOptimisationChart(image, o, 400);
  bool red = false, blue = false, black = false;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      // Ranges are used instead of exact colours, so a pixel slightly blended with its neighbours
      // still counts.
      red |= c.red() > 200 && c.green() < 60 && c.blue() < 60;
      blue |= c.blue() > 200 && c.red() < 60 && c.green() < 60;
      black |= c.red() < 40 && c.green() < 40 && c.blue() < 40;
    }
  EXPECT_TRUE(red);
  EXPECT_TRUE(blue);
  EXPECT_TRUE(black);
  // Set the variable to a file path to keep the picture for a look; the result of the test does
  // not depend on it.
  if (qEnvironmentVariableIsSet("KELVANE_SAVE_CHART")) image.save(qEnvironmentVariable("KELVANE_SAVE_CHART"));

  // A sweep that found no flow draws nothing but the background.
  QImage empty(100, 100, QImage::Format_RGB32);
  DrawOptimisationChart(empty, BitOptimisation{}, 400);
  EXPECT_EQ(empty.pixelColor(50, 50), QColor(Qt::white));
}

}  // namespace
}  // namespace kelvane::hydraulics
