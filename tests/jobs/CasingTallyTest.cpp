// Casing strings and the hydraulics' casing table, the surface location and its UWI, and the
// pipe tally with its running depths, renumbering and rewrite.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include "core/db/Database.h"
#include "core/format/Format.h"
#include "core/hydraulics/Workspace.h"
#include "core/session/Session.h"
#include "core/units/UnitSet.h"
#include "jobs/records/Casing.h"
#include "jobs/records/CasingWindow.h"
#include "jobs/records/PipeTally.h"
#include "jobs/records/PipeTallyWindow.h"
#include "jobs/records/SurfaceLocationWindow.h"
#include "platform/Dialogs.h"
#include "tests/jobs/JobDatabaseFixture.h"
#include "tests/support/OwnFolder.h"
#include "tests/support/TestSupport.h"
#include "ui/grid/DataGrid.h"
#include "ui/grid/DropDown.h"

using namespace kelvane;
using namespace kelvane::jobs;
using platform::Dialogs;

namespace {

// Each test runs on its own folders and job database, with the session reset and then pointed at
// that file and at job A-1. The surface window test leans on the values stored for A-1: CA_TYPE 2
// selects the NTS system, and CA_LE 200 and CA_QTR A are the first two parts of its UWI.
struct CasingTallyTest : ::testing::Test {
  test::IsolatedFolders folders;
  test::JobDatabase jdb;
  void SetUp() override {
    folders.create();
    ResetSession();
    Dialogs::script({});
    Dialogs::clearHistory();
    jdb.exec(QStringLiteral(
        "INSERT INTO tblJOB ([Job ID], Country, CA_TYPE, CA_LE, CA_QTR) VALUES ('A-1', 'CANADA', 2, '200', 'A');\n"
        "INSERT INTO tblJOB ([Job ID], Country) VALUES ('U-1', 'USA')"));
    session().context.JobDatabasePath = jdb.path();
    session().context.CurrentJobID = QStringLiteral("A-1");
    units::UnitSets()[1].SetUnitLabel(units::Quantity::LENGTH, QStringLiteral("ft"));
  }
  void TearDown() override { ResetSession(); }
  // Only the size, the set depth and the BHA number vary; OD, ID, weight and top depth are the
  // same for every string, so tests tell rows apart by Size and Set Depth. The bound list must
  // keep the order of the three question marks.
  void addCasing(double setDepth, const QVariant& runAfter, const QString& size = QStringLiteral("9 5/8")) {
    db::Exec(jdb.db(),
             QStringLiteral("INSERT INTO tblJobCasing ([JOB ID], Size, OD, ID, Weight, [Top Depth], [Set Depth], "
                            "Run_AFTER_BHA_no) VALUES ('A-1', ?, 9.625, 8.835, 40, 0, ?, ?)"),
             {size, setDepth, runAfter});
  }
  static QString shot(const QString& name) { return test::ShotPath(name + QStringLiteral(".png")); }
};

// An invalid QVariant binds as SQL NULL, which is how a string without a BHA number is stored.
QVariant Null() { return QVariant(); }

}  // namespace

// The strings are inserted out of order and come back by set depth: 500, 1500, 3000. The one at
// 4000 has BHA 3, equal to the current BHA 3, and ends the filling there, so the 4 1/2 at 5000 is
// left out although its BHA 1 is earlier.
TEST_F(CasingTallyTest, CasingTableTakesTheStringsInTheHole) {
  std::array<CasingPoint, kCasingPoints> table;
  // A leftover entry shows that the table is cleared even when the job has no casing at all.
  table[4].Size = QStringLiteral("stale");
  EXPECT_TRUE(FillCasingTable(jdb.db(), QStringLiteral("A-1"), 3, table));
  for (const CasingPoint& p : table) EXPECT_TRUE(p.Size.isEmpty());

  addCasing(3000, 2, QStringLiteral("7"));
  addCasing(500, Null(), QStringLiteral("20"));  // no BHA: in the hole for every BHA
  addCasing(1500, 1, QStringLiteral("13 3/8"));
  addCasing(4000, 3, QStringLiteral("5"));  // run after the current BHA: stops the filling
  addCasing(5000, 1, QStringLiteral("4 1/2"));
  EXPECT_TRUE(FillCasingTable(jdb.db(), QStringLiteral("A-1"), 3, table));
  EXPECT_EQ(table[0].Size, QStringLiteral("20"));
  EXPECT_EQ(table[1].Size, QStringLiteral("13 3/8"));
  EXPECT_EQ(table[2].Size, QStringLiteral("7"));
  EXPECT_FLOAT_EQ(table[2].SetDepth, 3000);
  EXPECT_FLOAT_EQ(table[2].ID, 8.835f);
  EXPECT_TRUE(table[3].Size.isEmpty());
  // The string that stops the filling still leaves its BHA number in the next entry, so an entry
  // is in use only when its Size is set, not when RunAfterBHA is.
  EXPECT_EQ(table[3].RunAfterBHA, 3);
}

// Ten strings at 100 to 1000 just fill the table and give true. The eleventh, at 1100, turns the
// result to false, but the ten shallower ones stay in place.
TEST_F(CasingTallyTest, AtMostTenCasingPoints) {
  std::array<CasingPoint, kCasingPoints> table;
  for (int i = 1; i <= 10; ++i) addCasing(i * 100, 0);
  EXPECT_TRUE(FillCasingTable(jdb.db(), QStringLiteral("A-1"), 1, table));
  EXPECT_FLOAT_EQ(table[9].SetDepth, 1000);
  addCasing(1100, 0);
  EXPECT_FALSE(FillCasingTable(jdb.db(), QStringLiteral("A-1"), 1, table));
  EXPECT_FLOAT_EQ(table[9].SetDepth, 1000);
}

TEST_F(CasingTallyTest, CasingColumnsInTheJobsUnits) {
  units::UnitSet metric;
  metric.SetFactor(units::Quantity::ID, 25.4f);
  metric.SetFactor(units::Quantity::OD, 25.4f);
  metric.SetUnitLabel(units::Quantity::ID, QStringLiteral("mm"));
  metric.SetUnitLabel(units::Quantity::WEIGHT, QStringLiteral("kg"));
  metric.SetUnitLabel(units::Quantity::LENGTH, QStringLiteral("m"));
  // The diameter's decimals follow the unit set: one with the 25.4 factor, three with the default
  // factors.
  EXPECT_EQ(CasingFormat(QStringLiteral("ID2"), metric), QStringLiteral("#.0"));
  EXPECT_EQ(CasingFormat(QStringLiteral("OD"), units::UnitSet{}), QStringLiteral("#.000"));
  EXPECT_EQ(Format(17.256, CasingFormat(QStringLiteral("Weight2"), metric)), QStringLiteral("17.26"));
  // A zero weight formats to an empty string rather than to 0.00.
  EXPECT_EQ(Format(0.0, CasingFormat(QStringLiteral("Weight"), metric)), QString());
  EXPECT_EQ(CasingCaption(QStringLiteral("ID"), metric), QStringLiteral("ID\nmm"));
  // The weight's unit is built from two labels, weight over length: kg and m give kg/m.
  EXPECT_EQ(CasingCaption(QStringLiteral("Weight"), metric), QStringLiteral("Weight\nkg/m"));
  EXPECT_EQ(CasingCaption(QStringLiteral("Set Depth"), metric), QStringLiteral("End Depth\nm"));
  // The unit set also decides which of the catalogue's parallel columns are queried: those ending
  // in 2 for metric, those ending in 1 for the default set.
  EXPECT_TRUE(CasingCatalogueSql(metric).contains(QStringLiteral("[Weight2]")));
  EXPECT_TRUE(CasingCatalogueSql(units::UnitSet{}).contains(QStringLiteral("[ID1]")));
}

TEST_F(CasingTallyTest, CasingWindowCopiesACatalogueRow) {
  jdb.exec(QStringLiteral(
      "INSERT INTO tbkCasing (Size, Weight, ID, OD, ID1, Weight2, ID2, OD2) VALUES ('9 5/8', 40, 8.835, 9.625, 8.835, 40, 8.835, 9.625)"));
  session().context.CurrentBHANumber = 2;
  CasingWindow f;
  f.show();
  QApplication::processEvents();
  EXPECT_EQ(hydraulics::workspace().Slot, 1);
  EXPECT_EQ(hydraulics::workspace().JobID, QStringLiteral("A-1"));
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Casing Profile for: - Job ID = A-1"));
  // Rows count from 0, so the record count is the index one past the last record.
  f.casingGrid->setRow(f.casingGrid->recordCount());  // the add row
  f.casingGrid->setCol(1);
  ASSERT_TRUE(f.casingGrid->setCell(QStringLiteral("Size"), QStringLiteral("9 5/8")));
  f.casingGrid->events.onAddNew();
  // The close-up handler copies from the drop-down's current record, so a record must be made
  // current first. The stored ID of 8.835 checked below was never typed; it comes from this copy.
  f.casingSizes->dataSource()->moveFirst();
  f.SSDropDown1_CloseUp();
  EXPECT_EQ(f.casingGrid->col(), 5);
  f.casingGrid->setCell(QStringLiteral("Set Depth"), 2500);
  f.grab().save(shot(QStringLiteral("casing")));
  f.accept();
  const auto rows = jdb.rows(QStringLiteral("SELECT [JOB ID], Size, Weight, ID, OD FROM tblJobCasing"));
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0][0].toString(), QStringLiteral("A-1"));
  EXPECT_DOUBLE_EQ(rows[0][3].toDouble(), 8.835);
  // Accepting the window also refills the hydraulics casing table, in the case of the slot checked
  // above (1).
  EXPECT_EQ(hydraulics::workspace().Cases[1].CasingTable[0].Size, QStringLiteral("9 5/8"));
}

TEST_F(CasingTallyTest, UWIOfBothSystems) {
  QHash<QString, QString> dls{{"CA_Surface", "100"}, {"CA_LSD", "6"},  {"Section", " 12"}, {"Township", "34"},
                              {"Range", "5"},        {"CA_MER", "W5"}, {"CA_ESC", "0"}};
  QHash<QString, QString> nts{{"CA_LE", "200"}, {"CA_QTR", "A"}, {"CA_Unit", "5"}, {"CA_BLK", "C"},
                              {"CA_PQ", "94"},  {"CA_LQ", "B"},  {"CA_MAP", "7"},  {"CA_ESC", "0"}};
  // The lookup holds its own copy of the map, so a later change to dls or nts needs a new from()
  // call. A missing key reads as an empty string, which BuildUWI takes as a field not filled in.
  auto from = [](const QHash<QString, QString>& h) { return [h](const QString& f) { return h.value(f); }; };
  // Parts are trimmed and padded with zeros to their widths: 100, 06, 12, 034, 05, W5, 00. System
  // 0 gives the same result as system 1.
  EXPECT_EQ(BuildUWI(1, from(dls)), QStringLiteral("UWI: 100061203405W500"));
  EXPECT_EQ(BuildUWI(0, from(dls)), QStringLiteral("UWI: 100061203405W500"));
  // The NTS parts are 200, A, 005, C, 094, B, 07 and 00.
  EXPECT_EQ(BuildUWI(2, from(nts)), QStringLiteral("UWI: 200A005C094B0700"));
  dls[QStringLiteral("Township")] = QStringLiteral("1234");  // longer than its width: unchanged
  EXPECT_EQ(BuildUWI(1, from(dls)), QStringLiteral("UWI: 1000612123405W500"));
  dls.remove(QStringLiteral("CA_ESC"));
  EXPECT_EQ(BuildUWI(1, from(dls)), QStringLiteral("All DLS fields should be filled in to generate a UWI"));
  nts.remove(QStringLiteral("CA_MAP"));
  EXPECT_EQ(BuildUWI(2, from(nts)), QStringLiteral("All NTS fields should be filled in to generate a UWI"));
  EXPECT_EQ(BuildUWI(3, from(nts)), QString());

  // The country is compared without regard to case; for the USA this list is empty.
  EXPECT_EQ(SurfaceValueList(3, QStringLiteral("canada")).size(), 126);
  EXPECT_TRUE(SurfaceValueList(3, QStringLiteral("USA")).isEmpty());
  EXPECT_FALSE(SurfaceValueList(10, QString()).contains(QStringLiteral("1")));
  EXPECT_EQ(SurfaceValueList(2, QString()).first(), QStringLiteral(" 1"));
}

TEST_F(CasingTallyTest, SurfaceLocationWindow) {
  SurfaceLocationWindow f;
  f.show();
  QApplication::processEvents();
  // The option's index is one less than the stored CA_TYPE: 2 checks option 1, and clicking option
  // 0 below stores 1.
  EXPECT_TRUE(f.systemOptions[1]->isChecked());
  EXPECT_FALSE(f.dlsGroup->isVisible());
  EXPECT_EQ(f.fieldLists[3]->count(), 126);
  const QString before = f.uwiLabel->text();
  EXPECT_EQ(before, QStringLiteral("All NTS fields should be filled in to generate a UWI"));
  // Picking values rebuilds the UWI.
  const std::pair<int, const char*> picks[] = {{5, "5"}, {6, "C"}, {7, "94"}, {8, "B"}, {9, "7"}, {12, "0"}};
  for (auto [index, text] : picks) {
    QComboBox* c = f.fieldLists[index];
    c->setCurrentIndex(c->findText(QString::fromLatin1(text)));
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so the test emits it
    // to run the window's handler.
    emit c->activated(c->currentIndex());
  }
  EXPECT_EQ(f.uwiLabel->text(), QStringLiteral("UWI: 200A005C094B0700"));
  f.grab().save(shot(QStringLiteral("surface")));

  // Typing the range does not rebuild it; the DLS option stores its system.
  f.systemOptions[0]->click();
  EXPECT_EQ(db::Scalar(jdb.db(), QStringLiteral("SELECT CA_TYPE FROM tblJOB WHERE [Job ID] = 'A-1'")).toInt(), 1);
  EXPECT_TRUE(f.dlsGroup->isVisible());
  f.rangeBox->setText(QStringLiteral("5"));
  EXPECT_EQ(f.uwiLabel->text(), QStringLiteral("All DLS fields should be filled in to generate a UWI"));
  f.saveAndClose();
  // Both systems' fields are saved whichever is selected: the NTS map 7 survives next to the DLS
  // range 5.
  EXPECT_EQ(db::Scalar(jdb.db(), QStringLiteral("SELECT CA_MAP || '/' || Range FROM tblJOB WHERE [Job ID] = 'A-1'"))
                .toString(),
            QStringLiteral("7/5"));
}

// Opening a job without a tally creates its header row and one empty joint. Writing that joint
// stores the job ID and leaves number, flag and length NULL instead of zero.
TEST_F(CasingTallyTest, FirstTallyIsOneEmptyRow) {
  PipeTally t;
  t.open(jdb.db(), QStringLiteral("A-1"));
  EXPECT_EQ(t.table().recordCount(), 1);
  EXPECT_EQ(jdb.rows(QStringLiteral("SELECT JOBID FROM tbljobdata")).size(), 1);
  t.WRitetoDB();
  const auto rows = jdb.rows(QStringLiteral("SELECT JOBID, pipecnt, pipeflag, MD FROM tbljobpipetally"));
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0][0].toString(), QStringLiteral("A-1"));
  for (int i = 1; i < 4; ++i) EXPECT_TRUE(rows[0][i].isNull()) << i;
}

// Joints are ordered by number, so row 1 totals 31.5 + 30.5 = 62. Its BHA depth is 1000 + 200 + 62
// = 1262, kelly down adds 30 for 1292, and the sensor lies 50 above that, at 1242. Joint 3 is not
// flagged as used and shows zeros.
TEST_F(CasingTallyTest, RunningDepths) {
  jdb.exec(QStringLiteral(
      "INSERT INTO tbljobdata (JOBID, KELLYHEIGHT, BITTOSENSOR, BHALENGTH, StartDepth) VALUES ('A-1', 30, 50, 200, 1000);\n"
      "INSERT INTO tbljobpipetally (JOBID, pipecnt, pipeflag, MD) VALUES ('A-1', 2, -1, 30.5);\n"
      "INSERT INTO tbljobpipetally (JOBID, pipecnt, pipeflag, MD) VALUES ('A-1', 1, -1, 31.5);\n"
      "INSERT INTO tbljobpipetally (JOBID, pipecnt, pipeflag, MD) VALUES ('A-1', 3, 0, 29.0);\n"
      "INSERT INTO tbljobpipetally (JOBID, pipecnt, pipeflag, MD) VALUES ('B-9', 1, -1, 99)"));
  PipeTally t;
  t.open(jdb.db(), QStringLiteral("A-1"));
  ASSERT_EQ(t.table().recordCount(), 3);
  auto at = [&t](int r, int c) { return t.table().valueAt(r, c).toDouble(); };
  EXPECT_DOUBLE_EQ(at(1, PipeTally::TotalLength), 62.0);
  EXPECT_DOUBLE_EQ(at(1, PipeTally::BHADepth), 1262.0);
  EXPECT_DOUBLE_EQ(at(1, PipeTally::KellyDownDepth), 1292.0);
  EXPECT_DOUBLE_EQ(at(1, PipeTally::SensorDepth), 1242.0);
  // The loop counts on the columns from TotalLength to SensorDepth being consecutive.
  for (int c = PipeTally::TotalLength; c <= PipeTally::SensorDepth; ++c) EXPECT_DOUBLE_EQ(at(2, c), 0.0);

  // Row 0 keeps joint 1, while rows 1 and 2 become 101 + 1 and 101 + 2; the unused joint is
  // renumbered too.
  t.Renumber(101);
  EXPECT_EQ(t.table().valueAt(1, PipeTally::Joint).toInt(), 102);
  EXPECT_EQ(t.table().valueAt(2, PipeTally::Joint).toInt(), 103);
  EXPECT_EQ(t.NextJoint().toInt(), 104);
  t.WRitetoDB();
  // The rewrite replaces the job's rows, so the old numbers 2 and 3 are gone, and the row of B-9
  // must survive it.
  EXPECT_EQ(
      db::Scalar(
          jdb.db(),
          QStringLiteral(
              "SELECT group_concat(pipecnt) FROM (SELECT pipecnt FROM tbljobpipetally WHERE JOBID = 'A-1' ORDER BY pipecnt)"))
          .toString(),
      QStringLiteral("1,102,103"));
  EXPECT_EQ(db::Scalar(jdb.db(), QStringLiteral("SELECT COUNT(*) FROM tbljobpipetally WHERE JOBID = 'B-9'")).toInt(),
            1);
}

TEST_F(CasingTallyTest, TallyWindow) {
  jdb.exec(QStringLiteral("INSERT INTO tbljobpipetally (JOBID, pipecnt, pipeflag, MD) VALUES ('A-1', 57, -1, 31.5)"));
  PipeTallyWindow f;
  f.show();
  QApplication::processEvents();
  // Letters never reach the header boxes; leaving a box recomputes from the stored header.
  f.headerBoxes[3]->setFocus();
  QTest::keyClicks(f.headerBoxes[3], QStringLiteral("1x000"));
  EXPECT_EQ(f.headerBoxes[3]->text(), QStringLiteral("1000"));
  // Moving the focus away is what stores the typed start depth; the BHA depth then becomes 1000 +
  // 31.5, the other header values adding nothing.
  f.jointGrid->setFocus();
  QApplication::processEvents();
  EXPECT_DOUBLE_EQ(f.tally().readHeader().startDepth, 1000.0);
  EXPECT_DOUBLE_EQ(f.tally().table().valueAt(0, PipeTally::BHADepth).toDouble(), 1031.5);

  // A new row after joint 57 starts as 58, used, in the Length column.
  f.jointGrid->setRow(f.jointGrid->recordCount());
  f.jointGrid->events.onAddNew();
  EXPECT_EQ(f.jointGrid->cell(PipeTally::Joint).toInt(), 58);
  EXPECT_TRUE(IsUsed(f.jointGrid->cell(PipeTally::Used)));
  EXPECT_EQ(f.jointGrid->col(), PipeTally::Length);
  f.jointGrid->setCell(PipeTally::Length, 30.0);
  f.grab().save(shot(QStringLiteral("tally")));
  f.accept();
  EXPECT_EQ(jdb.rows(QStringLiteral("SELECT pipecnt FROM tbljobpipetally WHERE JOBID = 'A-1'")).size(), 2);
}
