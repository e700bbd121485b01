/*
 * Checks how bit jets become a total flow area (TFA), and the rules for dull grading. Jets are
 * stored through StoreJet and StoreJetCount, and the area is then read back by the tab's
 * ReadBitJets, from the stored column and by the hydraulics, which must agree in either unit
 * system. The dull grading checks need no database.
 */
#include "core/hydraulics/Geometry.h"
#include "core/units/Conversion.h"
#include "core/units/UnitSet.h"
#include "editor/bha/BitRules.h"
#include "tests/editor/bha/BhaFixture.h"

using namespace kelvane;
using namespace kelvane::bha;
using kelvane::test::BhaJobTest;

namespace {
class BitRulesTest : public BhaJobTest {};
}  // namespace

TEST_F(BitRulesTest, TFAHasOneFormInTheTabTheHydraulicsAndAcrossAUnitChange) {
  const units::UnitSet metric = test::MetricUnits();
  units::UnitSets()[1] = metric;
  // ConvertJobUnits converts from set 2 to set 1, as the steps below show. Both start out metric,
  // so nothing is pending yet.
  units::UnitSets()[2] = metric;
  // GetBHATFA takes no arguments, so the BHA it reads has to be set in the session first.
  session().context.CurrentBHANumber = 1;
  sql("INSERT INTO tblBHAINFO ([Job no ID], [BHA #]) VALUES ('J1', 1)");
  // Jet sizes are passed in 32nds of an inch even in a metric job. Size 12 is 12/32 x 25.4 = 9.525
  // mm, shown as 9.5.
  for (int j = 1; j <= 3; ++j) StoreJet(db_, "J1", 1, j, 12, metric);
  ASSERT_TRUE(StoreJetCount(db_, "J1", 1, 3, metric));

  const double tfa = 3 * 0.7853975 * 144 / 1024;  // 0.33134 sq in, 213.77 sq mm
  BitJetsView view;
  ASSERT_TRUE(ReadBitJets(db_, "J1", 1, metric, view));
  EXPECT_EQ(view.count, 3);
  EXPECT_NEAR(view.tfaSquareInches, tfa, 1e-6);
  EXPECT_EQ(JetLabelText(12, metric), "9.5");
  EXPECT_EQ(JetLabelText(12, test::OilfieldUnits()), "12");
  EXPECT_EQ(TFALabelText(tfa, metric), "213.77");
  EXPECT_EQ(TFALabelText(tfa, test::OilfieldUnits()), "0.33");
  // Stored in the job's ID unit squared; the hydraulics read square inches.
  EXPECT_NEAR(scalar("SELECT [TFA] FROM tblBHAINFO").toDouble(), tfa * 645.16, 1e-3);
  EXPECT_NEAR(hydraulics::GetBHATFA(), tfa, 1e-6);

  // A TFA typed without jets reads the same.
  sql("UPDATE tblBHAINFO SET [NumJets] = 0");
  // With no jets to add up, the area comes from the stored 213.77 sq mm, divided by 645.16.
  EXPECT_NEAR(hydraulics::GetBHATFA(), tfa, 1e-5);

  // To oilfield units and back.
  units::UnitSets()[2] = metric;
  units::UnitSets()[1] = test::OilfieldUnits();
  ASSERT_TRUE(units::ConvertJobUnits().ok);
  EXPECT_NEAR(scalar("SELECT [TFA] FROM tblBHAINFO").toDouble(), tfa, 1e-5);
  EXPECT_NEAR(hydraulics::GetBHATFA(), tfa, 1e-5);
  units::UnitSets()[2] = test::OilfieldUnits();
  units::UnitSets()[1] = metric;
  ASSERT_TRUE(units::ConvertJobUnits().ok);
  // The value has been through two conversions and is in square millimetres, hence the wider
  // tolerance.
  EXPECT_NEAR(scalar("SELECT [TFA] FROM tblBHAINFO").toDouble(), tfa * 645.16, 1e-2);
  EXPECT_NEAR(hydraulics::GetBHATFA(), tfa, 1e-5);
}

TEST_F(BitRulesTest, JetCountsAreClampedAndElevenJetsAreRefused) {
  const units::UnitSet oilfield = test::OilfieldUnits();
  sql("INSERT INTO tblBHAINFO ([Job no ID], [BHA #], [NumJets], [TFA]) VALUES ('J1', 1, 2, 0.5)");
  for (double bad : {11.0, -1.0}) EXPECT_FALSE(StoreJetCount(db_, "J1", 1, bad, oilfield)) << bad;
  // A refused count leaves the stored 2 in place.
  EXPECT_EQ(scalar("SELECT [NumJets] FROM tblBHAINFO").toInt(), 2);
  EXPECT_TRUE(TooManyJetsMessage().startsWith(" YOU CAN HAVE A MAXIMUM OF 10 JETS"));
  // No jets: the stored TFA stands.
  ASSERT_TRUE(StoreJetCount(db_, "J1", 1, 0, oilfield));
  EXPECT_DOUBLE_EQ(scalar("SELECT [TFA] FROM tblBHAINFO").toDouble(), 0.5);

  // A damaged count reads as 10 jets, by their field names.
  sql("UPDATE tblBHAINFO SET [NumJets] = 25, [Jet1] = 16, [Jet10] = 16");
  BitJetsView view;
  ASSERT_TRUE(ReadBitJets(db_, "J1", 1, oilfield, view));
  EXPECT_EQ(view.count, 10);
  // Size 16 is half an inch, so each of the two jets gives 0.7853975 x 0.25. Jet10 counts because
  // the limit of 10 includes it, and the eight empty jets add nothing.
  EXPECT_NEAR(view.tfaSquareInches, 2 * 0.7853975 * 0.25, 1e-6);
}

TEST(BitRules, DullGradesAndTheDullDialogsRules) {
  bool valid = true;
  // A grade outside 0 to 8, or text that is no number, gives 0 and clears the flag. The later "8"
  // shows that the flag is also set back to true.
  EXPECT_EQ(DullGrade("9", &valid), 0);
  EXPECT_FALSE(valid);
  EXPECT_EQ(DullGrade("-1", &valid), 0);
  EXPECT_FALSE(valid);
  EXPECT_EQ(DullGrade("abc", &valid), 0);
  EXPECT_FALSE(valid);
  EXPECT_EQ(DullGrade("8", &valid), 8);
  EXPECT_TRUE(valid);

  const int cc = DullCharacteristicIndex("CC");
  const int bt = DullCharacteristicIndex("BT");
  const int lc = DullCharacteristicIndex("LC");
  EXPECT_EQ(cc, 4);
  EXPECT_EQ(lc, 13);
  EXPECT_FALSE(DullCharacteristicEnabled(cc, "PDC"));
  EXPECT_FALSE(DullCharacteristicEnabled(cc, "BI-CENTER"));
  EXPECT_TRUE(DullCharacteristicEnabled(bt, "PDC"));
  EXPECT_TRUE(DullCharacteristicEnabled(cc, "Mill Tooth"));
  int red = 0;
  for (const auto& d : DullCharacteristics()) red += d.red;
  EXPECT_EQ(red, 16);

  const QString lost = QString::fromLatin1(DullCharacteristics()[size_t(lc)].text);
  EXPECT_EQ(lost, "LC-Lost Cone*");
  EXPECT_TRUE(AsksForCones(lost));
  EXPECT_FALSE(AsksForCones("BT-Broken Teeth/Cutters"));
  EXPECT_EQ(DullCode(lost), "LC");
  // A typed cone list gets a C in front, while an empty one stays empty and does not become a lone
  // C.
  EXPECT_EQ(ConeLocation("13"), "C13");
  EXPECT_EQ(ConeLocation(""), "");
}
