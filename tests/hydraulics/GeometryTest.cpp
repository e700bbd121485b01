// Hole sections from the casing table, and the BHA's items and jets read from a job database
// built from SQL text.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>

#include "core/db/Database.h"
#include "core/hydraulics/Engine.h"
#include "core/hydraulics/Geometry.h"
#include "core/hydraulics/Workspace.h"
#include "core/schema/Template.h"
#include "core/session/Session.h"
#include "core/units/UnitSet.h"
#include "platform/Dialogs.h"
#include "tests/hydraulics/JobFixture.h"

namespace kelvane::hydraulics {
namespace {

using units::Quantity;

// Checks how the hole and the string are put together before any pressure is calculated. The hole
// section tests build a casing table in memory and look at the sections made from it, bottom
// first. The BHA tests insert rows into the job database, call the loaders and read the result
// from the shared workspace, which the last test shows to be emptied with the session. Factors of
// 1 make job units equal oilfield units, so numbers pass through unchanged unless a test sets
// other factors.
units::UnitSet Oilfield() {
  units::UnitSet u;
  for (Quantity q : units::kAllQuantities) u.SetFactor(q, 1);
  return u;
}

// Outer diameter and weight stay 0: the expectations here are on depths and bores alone.
CasingPoint Casing(const char* size, float id, float top, float set) {
  return CasingPoint{QString::fromUtf8(size), 0, id, 0, top, set, 0};
}

TEST(HoleSections, FromTheCasingTable) {
  const units::UnitSet u = Oilfield();
  HydraulicsInput in;
  in.Depth = 10000;
  in.HoleDiameter = 8.5;
  HoleSections s;

  // No casing: open hole from the surface.
  HydraulicsCase none;
  ASSERT_TRUE(BuildHoleSections(in, none, u, s));
  // Rows count from 0 (the liner below gives 1), so this 0 doesn't by itself tell an empty table
  // from casing in the first row. The 0 in SectionDepth[1] shows that nothing lies above the open
  // hole.
  EXPECT_EQ(s.DeepestCasingRow, 0);
  EXPECT_EQ(s.SectionDepth[0], 10000);
  EXPECT_EQ(s.SectionDepth[1], 0);
  EXPECT_EQ(s.SectionDiameter[0], 8.5);

  // Surface casing at 2000 ft.
  HydraulicsCase surface;
  surface.CasingTable[0] = Casing("9 5/8", 8.835f, 0, 2000);
  ASSERT_TRUE(BuildHoleSections(in, surface, u, s));
  EXPECT_EQ(s.SectionDepth[1], 2000);
  // The bore is stored as a float, and 8.835 has no exact binary form, so it is compared as a
  // float; 8.5 is exact and needs no such care.
  EXPECT_FLOAT_EQ(s.SectionDiameter[1], 8.835f);

  // A liner (top 7000, set 9000) below an intermediate casing set at 7500, 12000 ft hole.
  HydraulicsCase liner;
  liner.CasingTable[0] = Casing("9 5/8", 8.835f, 0, 7500);
  liner.CasingTable[1] = Casing("7", 6.276f, 7000, 9000);
  in.Depth = 12000;
  in.HoleDiameter = 6;
  ASSERT_TRUE(BuildHoleSections(in, liner, u, s));
  EXPECT_EQ(s.DeepestCasingRow, 1);
  EXPECT_EQ(s.SectionDepth[0], 12000);
  EXPECT_EQ(s.SectionDepth[1], 9000);
  EXPECT_FLOAT_EQ(s.SectionDiameter[1], 6.276f);
  // The intermediate casing is set at 7500, but the liner covers it up to 7000, so its section
  // starts at the liner's top. From the bottom: 6 in up to 9000, 6.276 in up to 7000, 8.835 in
  // above.
  EXPECT_EQ(s.SectionDepth[2], 7000);
  EXPECT_FLOAT_EQ(s.SectionDiameter[2], 8.835f);

  in.Depth = 0;
  EXPECT_FALSE(BuildHoleSections(in, liner, u, s));
}

TEST(HoleSections, TenCasingStringsFit) {
  const units::UnitSet u = Oilfield();
  HydraulicsInput in;
  in.Depth = 10000;
  in.HoleDiameter = 4;
  HydraulicsCase c;
  // Each string starts 500 ft above the shoe of the one before: row 0 spans 0 to 1000, row 1 500
  // to 1500, and row 9 4500 to 5500 with an 11 in bore.
  for (int r = 0; r < kCasingPoints; ++r) c.CasingTable[r] = Casing("c", 20.0f - r, r * 500.0f, 1000.0f + r * 500.0f);
  HoleSections s;
  ASSERT_TRUE(BuildHoleSections(in, c, u, s));
  EXPECT_EQ(s.DeepestCasingRow, 9);

  // Item arrays count from 1, with the bit at the bottom; 1 + 9999 ft reaches exactly the 10000 ft
  // hole. Running the engine shows that it too copes with a full casing table.
  HydraulicsState st;
  st.Items.reserveItems(2);
  st.Items.HydItemCount = 2;
  st.Items.HydItemType[1] = kHydBit;
  st.Items.HydItemOD[1] = QStringLiteral("4");
  st.Items.HydItemLength[1] = 1;
  st.Items.HydItemDescription[2] = QStringLiteral("Pipe");
  st.Items.HydItemOD[2] = QStringLiteral("3");
  st.Items.HydItemID[2] = QStringLiteral("2");
  st.Items.HydItemLength[2] = 9999;
  c.Mud = {10, 20, 10};
  in.FlowRate = 200;
  HydraulicsEngine e(in, c, st, u, [] { return 0.5; });
  platform::Dialogs::script({});
  EXPECT_TRUE(e.CalcHydraulics());
}

class BHALoadingTest : public test::HydraulicsJobTest {
 protected:
  void SetUp() override {
    HydraulicsJobTest::SetUp();
    // Set after the base SetUp, which resets the session and would wipe it.
    session().context.CurrentBHANumber = 2;
  }
  // The statement has thirteen placeholders: number, count, ten jets and area. jets is a copy, so
  // padding it with zeros to ten leaves the caller's list alone.
  void bha(int number, int numJets, QVariantList jets, double tfa) {
    while (jets.size() < 10) jets << 0;
    sql(QStringLiteral("INSERT INTO [tblBHAINFO] ([Job no ID],[BHA #],[NumJets],[Jet1],[Jet2],[Jet3],[Jet4],[Jet5],"
                       "[Jet6],[Jet7],[Jet8],[Jet9],[Jet10],[TFA]) VALUES ('J1',?,?,?,?,?,?,?,?,?,?,?,?,?)"),
        QVariantList{number, numJets} + jets + QVariantList{tfa});
  }
};

TEST_F(BHALoadingTest, BHATFAFromTheJets) {
  bha(2, 3, {12, 12, 12}, 0);
  EXPECT_NEAR(GetBHATFA(), 0.331340, 1e-5);
  // Asking for the area also loads the BHA into the workspace. BHA 2 lands in slot 1, so Cases is
  // looked up by slot, not by BHA number.
  EXPECT_EQ(hydraulics::workspace().Slot, 1);
  EXPECT_EQ(hydraulics::workspace().Cases[1].Bit.NumJets, 3);

  sql(QStringLiteral("DELETE FROM [tblBHAINFO]"));
  bha(2, 2, {12, 12, 12}, 0);
  EXPECT_NEAR(GetBHATFA(), 2 * 144 / 1024.0 * 0.7853975, 1e-5);
  EXPECT_EQ(hydraulics::workspace().Cases[1].Bit.Jets[2], 0);  // beyond the count

  sql(QStringLiteral("DELETE FROM [tblBHAINFO]"));
  // With a jet count of 0 the stored area is used, though jet sizes are present.
  bha(2, 0, {12, 12, 12}, 0.5);
  EXPECT_FLOAT_EQ(GetBHATFA(), 0.5f);

  session().context.CurrentBHANumber = 9;
  EXPECT_EQ(GetBHATFA(), 0);
}

TEST_F(BHALoadingTest, ItemsInOilfieldUnitsWithTheirToolTypes) {
  bha(2, 3, {14, 14, 14}, 0);
  const char* insert =
      "INSERT INTO [tblBHAitems] ([Job no ID],[BHA #],[Item No],[Cost Group],[Description],[ODFrac],[IDFrac],"
      "[Length],[Dry Weight]) VALUES ('J1',2,?,?,?,?,?,?,?)";
  sql(QString::fromUtf8(insert), {2, QStringLiteral("Motors"), QStringLiteral("Mud motor"), QStringLiteral("171.45"),
                                  QStringLiteral(""), 9.144, 1000});
  // Inserted after item 2 on purpose: the loaded table must follow Item No, not the order of
  // insertion.
  sql(QString::fromUtf8(insert),
      {1, QStringLiteral("Bits"), QStringLiteral("PDC bit"), QStringLiteral("215.9"), QStringLiteral(""), 0.3048, 50});
  sql(QString::fromUtf8(insert), {3, QStringLiteral("Drill Pipe"), QStringLiteral("DP"), QStringLiteral("127"),
                                  QStringLiteral("108.6104"), 3048, 20000});
  sql(QString::fromUtf8(insert),
      {4, QStringLiteral("Subs"), QStringLiteral("No size"), QStringLiteral(""), QStringLiteral(""), 0, 0});
  // A job in millimetres, metres and kilograms.
  units::UnitSet& u = units::UnitSets()[1];
  // A factor is job units per oilfield unit, so loading divides: 215.9 / 25.4 = 8.5 in and 3048 /
  // 0.3048 = 10000 ft.
  u.SetFactor(Quantity::OD, 25.4f);
  u.SetFactor(Quantity::ID, 25.4f);
  u.SetFactor(Quantity::LENGTH, 0.3048f);
  u.SetFactor(Quantity::WEIGHT, 0.4535924f);

  LoadBHAItems(2, 1, true);
  const HydraulicsItemTable& t = hydraulics::workspace().State.Items;
  ASSERT_EQ(t.HydItemCount, 4);
  // The item without sizes is counted but lies beyond the last usable index, hence 4 and 3.
  EXPECT_EQ(t.HydLastItemIndex, 3);
  EXPECT_EQ(t.HydItemDescription[1], QStringLiteral("PDC bit"));
  EXPECT_EQ(t.HydItemType[1], kHydBit);
  EXPECT_EQ(t.HydItemType[2], kHydMotor);
  EXPECT_EQ(t.HydItemType[3], kHydPipe);
  EXPECT_EQ(t.HydItemType[4], kHydOther);
  EXPECT_EQ(t.HydItemOD[1], QStringLiteral("8.5"));
  EXPECT_EQ(t.HydItemID[3], QStringLiteral("4.276"));
  EXPECT_NEAR(t.HydItemLength[3], 10000, 0.01);
  EXPECT_NEAR(t.HydItemWeight[3], 20000 / 0.4535924, 0.1);
  EXPECT_EQ(hydraulics::workspace().Cases[1].Bit.NumJets, 3);
  EXPECT_EQ(hydraulics::workspace().Cases[1].Bit.Jets[0], 14);
  // The bit and the motor have no bore either, yet the message speaks of one record: only the item
  // without any size is reported.
  ASSERT_EQ(platform::Dialogs::history().size(), 1);
  EXPECT_EQ(platform::Dialogs::history()[0].text,
            QStringLiteral("You have 1 records that lack dimensional data necessary to calculate the hydraulics. "
                           "Return to the BHA's and insert the data."));

  // Another BHA without items.
  LoadBHAItems(5, 1, true);
  // t refers to the workspace's own table, so it shows the second load without being fetched
  // again.
  EXPECT_EQ(t.HydItemCount, 0);
  EXPECT_EQ(t.HydLastItemIndex, 0);
}

// The workspace lives beside the session, not in it; a program that starts over, and every
// test's fixture, must still find it empty after ResetSession().
TEST(HydraulicsWorkspaceTest, IsForgottenWithTheSession) {
  HydraulicsWorkspace& w = workspace();
  w.JobID = QStringLiteral("A-1");
  w.BHANumber = 2;
  w.Slot = 1;
  w.Cases[1].Bit.NumJets = 3;
  w.Inputs[1].FlowRate = 450;
  w.State.SystemPressure = 2500;
  w.BuoyancyFactor = 0.85;
  ResetSession();
  // The workspace is cleared in place: its address stays the same, so a reference taken before the
  // reset still works and sees the empty values.
  EXPECT_EQ(&workspace(), &w);
  EXPECT_TRUE(w.JobID.isEmpty());
  EXPECT_EQ(w.BHANumber, 0);
  EXPECT_EQ(w.Slot, 0);
  EXPECT_TRUE(w.Cases.isEmpty());
  EXPECT_TRUE(w.Inputs.isEmpty());
  EXPECT_EQ(w.State.SystemPressure, 0);
  EXPECT_EQ(w.BuoyancyFactor, 0);
}

}  // namespace
}  // namespace kelvane::hydraulics
