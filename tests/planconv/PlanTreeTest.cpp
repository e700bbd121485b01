// The connection to the planning database and the planning tree.

#include "tests/planconv/PlanFixture.h"

using namespace kelvane;
using namespace kelvane::planconv;
using kelvane::test::kPlanDsn;

namespace {

// Tests how the planning tree is filled from a database, level by level. Expanding a node replaces
// its placeholder child with the rows below it, and clicking a node turns its key into record ids,
// from which stations and elevation are read. Nodes are opened from the company downwards, because
// a child's key enters the tree when its parent is expanded. Tables are changed between steps to
// show when a query runs and when it does not.
QStringList ChildKeys(const TreeNode* node) {
  QStringList keys;
  for (int i = 0; i < node->childCount(); ++i) keys << cTreeView::key(node->child(i));
  return keys;
}

}  // namespace

class PlanTreeTest : public kelvane::test::PlanDatabaseFixture {};

TEST_F(PlanTreeTest, TheDataSourceListHoldsTheConfiguredSources) {
  EXPECT_TRUE(OdbcDataSourceNames().contains(kPlanDsn));
}

TEST_F(PlanTreeTest, AnEmptySettingBecomesTheDefaultAndAnUnknownSourceIsRefused) {
  WriteINI(kSettingsFile, QStringLiteral("DATABASE"), QStringLiteral("COMPASSCONNECTION"), QString());
  cDB db;
  QString why;
  // The default name is written back to the settings before the check, and it is refused because
  // the list passed in holds just the test source.
  EXPECT_FALSE(db.InitDB({kPlanDsn}, &why));
  EXPECT_EQ(ReadINI(kSettingsFile, QStringLiteral("DATABASE"), QStringLiteral("COMPASSCONNECTION")),
            QStringLiteral("CFW 2000.0 Single User"));
  EXPECT_TRUE(why.contains(QStringLiteral("CFW 2000.0 Single User")));

  // Through the tree: the user is told, and the tree stays empty.
  tree_.HookCtrl(&widget_);
  PlanTreeBrowser browser(converter_, tree_);
  browser.ReloadTree({kPlanDsn});
  ASSERT_EQ(platform::Dialogs::history().size(), 1);
  EXPECT_EQ(platform::Dialogs::history()[0].text, QStringLiteral("Repair Connection, or Select another connection"));
  EXPECT_EQ(tree_.count(), 0);
}

TEST_F(PlanTreeTest, PasswordsAreMaskedInConnectionTexts) {
  EXPECT_EQ(MaskConnectionText(QStringLiteral("DSN=x;UID=a;PWD=secret;X=1")),
            QStringLiteral("DSN=x;UID=a;PWD=****;X=1"));
  // A braced value may contain a semicolon, so masking has to run to the closing brace; stopping
  // at the first semicolon would leave "b}" readable.
  EXPECT_EQ(MaskConnectionText(QStringLiteral("password = {a;b}")), QStringLiteral("password = ****"));
}

TEST_F(PlanTreeTest, LevelsAreReadOnceWhenFirstExpanded) {
  Connect();
  ASSERT_EQ(tree_.count(), 4);  // two companies with their placeholders
  TreeNode* acme = tree_.find(QStringLiteral("N7"));
  ASSERT_TRUE(acme);
  EXPECT_EQ(acme->text(0), QStringLiteral("Acme"));
  EXPECT_TRUE(acme->font(0).bold());
  // The placeholder gives an unread node a child, so that it can be expanded at all. Its key is
  // "D" followed by the key of the company.
  EXPECT_EQ(ChildKeys(acme), QStringList{QStringLiteral("DN7")});

  browser_->ExpandNode(acme);
  EXPECT_EQ(ChildKeys(acme), QStringList{QStringLiteral("P3")});
  // This tag is what separates a level already read from one still to be read; the second
  // expansion below relies on it.
  EXPECT_EQ(cTreeView::tag(acme), QStringLiteral("Loaded"));
  TreeNode* field = acme->child(0);
  EXPECT_EQ(field->foreground(0).color(), QColor(0x80, 0, 0x80));
  EXPECT_TRUE(ChildKeys(field).value(0).startsWith(QStringLiteral("D")));
  EXPECT_TRUE(ChildKeys(field).value(0).endsWith(QStringLiteral("N7")));

  // Again: nothing is read, even after the table has gone.
  BuildDatabase(QStringLiteral("DELETE FROM FIELD"));
  browser_->ExpandNode(acme);
  EXPECT_EQ(ChildKeys(acme), QStringList{QStringLiteral("P3")});

  // A company without fields ends without children.
  TreeNode* bare = tree_.find(QStringLiteral("N8"));
  browser_->ExpandNode(bare);
  EXPECT_EQ(bare->childCount(), 0);

  // Expansion while the company level is filled is ignored.
  browser_->TreeFilling = true;
  TreeNode* before = field->child(0);
  browser_->ExpandNode(field);
  EXPECT_EQ(field->child(0), before);
}

TEST_F(PlanTreeTest, SidetracksCarryTheirSlotAndEndInOneDefinitiveNode) {
  Connect();
  TreeNode* slot = Open({"N7", "P3", "S5", "W12"});
  ASSERT_TRUE(slot);
  // A sidetrack key holds its own id and its slot's, so T3W12 gives both 3 and 12 without a look
  // at the parent node.
  EXPECT_EQ(ChildKeys(slot), (QStringList{QStringLiteral("T3W12"), QStringLiteral("T4W12")}));
  EXPECT_EQ(slot->foreground(0).color(), QColor(0, 0, 0xFF));
  TreeNode* track = Open({"T3W12"});
  ASSERT_EQ(track->childCount(), 1);
  EXPECT_EQ(cTreeView::key(track->child(0)), QStringLiteral("F3,12"));
  EXPECT_EQ(track->child(0)->text(0), QStringLiteral("Definitive 3 Surveys"));
  EXPECT_EQ(track->child(0)->childCount(), 0);

  // A sidetrack without stations still gets its node, with the count 0.
  BuildDatabase(QStringLiteral("DELETE FROM DEFSVY WHERE STRACKID = 4"));
  EXPECT_EQ(Open({"T4W12"})->child(0)->text(0), QStringLiteral("Definitive 0 Surveys"));
}

TEST_F(PlanTreeTest, ClickingADefinitiveSurveyReadsItsPlaceStationsAndElevation) {
  Connect();
  Open({"N7", "P3", "S5", "W12", "T3W12"});
  const NodeClickResult r = browser_->NodeClick(tree_.find(QStringLiteral("F3,12")));
  // A reference to the converter's selection, not a copy: the checks after later clicks see the
  // new values through it.
  const PlanSelection& p = converter_.Pntr;
  EXPECT_EQ(p.CustPntr, 7);
  EXPECT_EQ(p.FieldPntr, 3);
  EXPECT_EQ(p.SitePntr, 5);
  EXPECT_EQ(p.SlotPntr, 12);
  EXPECT_EQ(p.Sidetrackpntr, 3);
  EXPECT_EQ(r.Detail, QStringLiteral("Definitive 3 Surveys"));
  EXPECT_EQ(r.FullPath, QStringLiteral("  \\Acme\\North Field\\North Pad A-1\\A\\A Plan\\Definitive 3 Surveys"));
  EXPECT_EQ(browser_->PopupBand(), QStringLiteral("Band2"));

  ASSERT_TRUE(r.StationsRead);
  ASSERT_EQ(r.Stations.size(), 3u);
  bool found = false;
  // The station is looked up by its first column, so the test does not depend on the order of the
  // rows.
  for (const StationRow& row : r.Stations)
    if (row[0] == 100) {
      // 28.6478897565412 is 0.5 radian expressed in degrees.
      EXPECT_NEAR(row[1], 28.6478897565412, 1e-12);
      EXPECT_EQ(row[4], 10);
      EXPECT_EQ(row[5], 20);
      found = true;
    }
  EXPECT_TRUE(found);

  ASSERT_TRUE(r.ElevationRead);
  // Two decimals without a leading zero: 0.5 is shown as .50 and -12.5 as -12.50.
  EXPECT_EQ(r.Elevation.Elevation, QStringLiteral(".50"));
  EXPECT_EQ(r.Elevation.Description, QStringLiteral("Rotary table"));
  EXPECT_EQ(r.Elevation.DatumName, QStringLiteral("RKB"));
  EXPECT_EQ(r.Elevation.Northing, QStringLiteral("2000.00"));
  EXPECT_EQ(r.Elevation.Easting, QStringLiteral("1000.00"));
  EXPECT_EQ(r.Elevation.WaterDepth, QStringLiteral("120.50"));

  // Another slot's sidetrack: datum -12.5 with no description.
  Open({"W14", "T6W14"});
  const NodeClickResult c = browser_->NodeClick(tree_.find(QStringLiteral("F6,14")));
  EXPECT_EQ(c.Elevation.Elevation, QStringLiteral("-12.50"));
  EXPECT_EQ(c.Elevation.Description, QString());

  // A structure clicked afterwards leaves the slot and sidetrack as they were.
  browser_->NodeClick(tree_.find(QStringLiteral("S5")));
  // The key S5 names no slot or sidetrack, so 14 and 6 remain from the click on F6,14.
  EXPECT_EQ(p.SlotPntr, 14);
  EXPECT_EQ(p.Sidetrackpntr, 6);
  EXPECT_EQ(browser_->PopupBand(), QStringLiteral("Band1"));
  browser_->NodeClick(tree_.find(QStringLiteral("W12")));
  EXPECT_EQ(browser_->PopupBand(), QString());
  browser_->NodeClick(tree_.find(QStringLiteral("T3W12")));
  EXPECT_EQ(browser_->PopupBand(), QStringLiteral("Band5"));

  // The sidetrack's row gone: nothing is read and the caller keeps what it showed.
  BuildDatabase(QStringLiteral("DELETE FROM STRACK WHERE STRACKID = 3"));
  EXPECT_FALSE(browser_->NodeClick(tree_.find(QStringLiteral("F3,12"))).ElevationRead);
}

TEST_F(PlanTreeTest, AFailedLevelIsToldAndCanBeExpandedAgain) {
  Connect();
  TreeNode* field = Open({"N7"})->child(0);
  // Renaming the table makes the query for the sites fail while its rows are kept for the second
  // attempt.
  BuildDatabase(QStringLiteral("ALTER TABLE SITE RENAME TO SITE_GONE"));
  browser_->ExpandNode(field);
  EXPECT_EQ(platform::Dialogs::history().size(), 1);
  // A failed read must leave the tag empty and the placeholder in place. With the tag set, the
  // next expansion would read nothing; without a child, the node could not be expanded again.
  EXPECT_EQ(cTreeView::tag(field), QString());
  ASSERT_EQ(field->childCount(), 1);
  EXPECT_TRUE(cTreeView::key(field->child(0)).startsWith(QStringLiteral("D")));

  BuildDatabase(QStringLiteral("ALTER TABLE SITE_GONE RENAME TO SITE"));
  browser_->ExpandNode(field);
  EXPECT_EQ(ChildKeys(field), (QStringList{QStringLiteral("S5"), QStringLiteral("S6")}));
}
