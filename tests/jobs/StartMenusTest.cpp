/*
 * Checks the copying and pasting of BHAs and tool lists, the BHA number dialog, the key and row
 * rules of the inventory, the tree menu, and the spreadsheets of the start window. One set of SQL
 * rows feeds the copy, menu and window tests. The copy rules run straight on a job database; the
 * menu runs on the same rows with hooks that record its calls instead of opening windows; the
 * spreadsheets run in a loaded StartWindow. The dialog script, the dialog history and the session
 * are shared by the whole process, so fixtures reset them before a test relies on them.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "core/activity/ActivityQueries.h"
#include "core/data/DataSource.h"
#include "jobs/startwindow/BHACopy.h"
#include "jobs/startwindow/BhaNumberDialog.h"
#include "jobs/startwindow/Spreadsheets.h"
#include "jobs/startwindow/TreeMenu.h"
#include "platform/Dialogs.h"
#include "tests/jobs/JobDatabaseFixture.h"
#include "tests/jobs/StartWindowFixture.h"
#include "tests/support/OwnFolder.h"
#include "ui/grid/DataGrid.h"
#include "ui/report/ReportViewer.h"

using namespace kelvane;
using namespace kelvane::jobs;
using namespace kelvane::test;

namespace {

// Expected counts below rest on these rows: job A has BHA 2 with two items, BHA 3 with none and
// three tools; job O'B has BHA 5 with one item and one tool. The apostrophe in O'B tries the
// quoting of ids. makeDatabaseAt splits this text at a semicolon followed by a line break, so no
// value may contain that pair.
const char* kCopyFixture = R"sql(
INSERT INTO tblJOB ([Job ID], Company) VALUES ('A', 'Acme');
INSERT INTO tblJOB ([Job ID], Company) VALUES ('O''B', 'Acme');
INSERT INTO tblBHAINFO ([Job no ID], [BHA #], [General Description], [TFA], [Motor MFG]) VALUES ('A', 2, 'Motor run', 0.75, 'Hunt');
INSERT INTO tblBHAINFO ([Job no ID], [BHA #], [General Description]) VALUES ('A', 3, 'Empty');
INSERT INTO tblBHAINFO ([Job no ID], [BHA #], [General Description]) VALUES ('O''B', 5, 'Taken');
INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No], [Tool Type], [Serial Number]) VALUES ('A', 2, 2, 'MOTOR', 'M-1');
INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No], [Tool Type], [Serial Number]) VALUES ('A', 2, 1, 'BIT', 'B-1');
INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No], [Tool Type], [Serial Number]) VALUES ('O''B', 5, 1, 'OLD', 'X');
INSERT INTO TBLJOBINVENTORY (JOBID, [JOB NO], [Tool Group], [Tool Type], [Serial Number]) VALUES ('A', 'A', 'MWD', 'PULSER', 'P-1');
INSERT INTO TBLJOBINVENTORY (JOBID, [JOB NO], [Tool Group], [Tool Type], [Serial Number]) VALUES ('A', 'A', 'MWD', 'GAMMA', 'SN XXXX');
INSERT INTO TBLJOBINVENTORY (JOBID, [JOB NO], [Tool Group], [Tool Type], [Serial Number]) VALUES ('A', 'A', 'MOTOR', 'PDM', 'SN XXXX-1');
INSERT INTO TBLJOBINVENTORY (JOBID, [JOB NO], [Tool Group], [Tool Type], [Serial Number]) VALUES ('O''B', 'O''B', 'MWD', 'PULSER', 'SN XXXX-1')
)sql";

class CopyTest : public ::testing::Test {
 protected:
  // Clears answers and history left by an earlier test first, since messages() reads the whole
  // history and the tests compare exact counts.
  void SetUp() override {
    platform::Dialogs::script({});
    platform::Dialogs::clearHistory();
    job.exec(kCopyFixture);
  }
  // Gives the message box texts since the last clearHistory, oldest first. Other kinds of dialog
  // are passed over, and reading does not empty the history, so counts add up within a test.
  static QStringList messages() {
    QStringList texts;
    for (const platform::DialogRecord& r : platform::Dialogs::history())
      if (r.kind == QLatin1String("MsgBox")) texts << r.text;
    return texts;
  }
  // Made anew with each test object, so rows written by one test do not reach the next.
  JobDatabase job;
};

TEST_F(CopyTest, BHAIsCopiedWithItsItemsUnderTheNewNumber) {
  const BHACopyResult r = CopyBHA(job.db(), "A", 2, "O'B", 7);
  EXPECT_TRUE(r.copied);
  EXPECT_EQ(r.items, 2);
  EXPECT_EQ(
      job.rows("SELECT [General Description], TFA, [Motor MFG] FROM tblBHAINFO WHERE [Job no ID]='O''B' AND [BHA #]=7"),
      (QList<QVariantList>{{"Motor run", 0.75, "Hunt"}}));
  // The source items were inserted with item 2 before item 1, so the query needs its own order for
  // the comparison to hold.
  EXPECT_EQ(job.rows("SELECT [Item No], [Tool Type], [Serial Number] FROM tblBHAitems WHERE [Job no ID]='O''B' AND "
                     "[BHA #]=7 ORDER BY [Item No]"),
            (QList<QVariantList>{{1, "BIT", "B-1"}, {2, "MOTOR", "M-1"}}));
  // The source stays as it was.
  EXPECT_EQ(job.rows("SELECT count(*) FROM tblBHAitems WHERE [Job no ID]='A' AND [BHA #]=2"),
            (QList<QVariantList>{{2}}));
  EXPECT_TRUE(messages().isEmpty());
}

TEST_F(CopyTest, NothingIsCopiedForNoNumberATakenNumberOrAMissingSource) {
  // Adds both tables up, so a stray BHA row or a stray item shows alike. The fixture gives 3 + 3 =
  // 6.
  const auto count = [this] {
    return job.rows("SELECT (SELECT count(*) FROM tblBHAINFO) + (SELECT count(*) FROM tblBHAitems)")
        .first()
        .first()
        .toInt();
  };
  const int before = count();
  // Zero or less means that no number was given, which is also what BHANumberFromText returns for
  // an empty text. Such a copy ends without a message, unlike the two refusals further down.
  for (int number : {0, -3}) {
    EXPECT_FALSE(CopyBHA(job.db(), "A", 2, "O'B", number).copied);
  }
  EXPECT_TRUE(messages().isEmpty());
  // A number the target job uses already: refused before anything is written, so no item of
  // the copy lands in the existing BHA.
  BHACopyResult taken = CopyBHA(job.db(), "A", 2, "O'B", 5);
  EXPECT_FALSE(taken.copied);
  EXPECT_EQ(messages().size(), 1);
  EXPECT_EQ(job.rows("SELECT [Serial Number] FROM tblBHAitems WHERE [Job no ID]='O''B' AND [BHA #]=5"),
            (QList<QVariantList>{{"X"}}));
  // Number 8 is free in O'B, so this refusal can only come from the source: job A has no BHA 9.
  // The history was not cleared, hence two messages in all.
  EXPECT_FALSE(CopyBHA(job.db(), "A", 9, "O'B", 8).copied);
  EXPECT_EQ(messages().size(), 2);
  EXPECT_EQ(count(), before);
  // A BHA without items copies its row only; within the same job too.
  const BHACopyResult bare = CopyBHA(job.db(), "A", 3, "A", 4);
  EXPECT_TRUE(bare.copied);
  EXPECT_EQ(bare.items, 0);
  // Only BHA 4 of job A was added, without items: 6 becomes 7.
  EXPECT_EQ(count(), before + 1);
}

TEST_F(CopyTest, ToolListIsAppendedAndToolsTheTargetHoldsArePassedOver) {
  // All three tools of A go over, although O'B already holds serial SN XXXX-1: there it is an MWD
  // tool, in A a MOTOR tool, so an equal serial number alone does not make a tool a duplicate.
  EXPECT_EQ(CopyTools(job.db(), "A", "O'B"), 3);
  EXPECT_EQ(job.rows("SELECT [JOB NO], [Tool Group], [Serial Number] FROM TBLJOBINVENTORY WHERE JOBID='O''B' "
                     "ORDER BY [Tool Group], [Serial Number]"),
            (QList<QVariantList>{{"O'B", "MOTOR", "SN XXXX-1"},
                                 {"O'B", "MWD", "P-1"},
                                 {"O'B", "MWD", "SN XXXX"},
                                 {"O'B", "MWD", "SN XXXX-1"}}));
  // Into the job it came from: every tool is there already.
  EXPECT_EQ(CopyTools(job.db(), "A", "A"), 0);
  EXPECT_EQ(job.rows("SELECT count(*) FROM TBLJOBINVENTORY WHERE JOBID='A'"), (QList<QVariantList>{{3}}));
}

TEST_F(CopyTest, FreeSerialNumberCountsOnlyTheJobsToolsOfTheGroup) {
  // MWD of job A holds P-1 and SN XXXX, so the plain placeholder is taken and the suffix -1 comes
  // next.
  EXPECT_EQ(FreeSerialNumber(job.db(), "A", "MWD"), "SN XXXX-1");
  // The MOTOR group holds only SN XXXX-1. The plain form is tried first and is free; the suffix
  // does not count on from the highest one in use.
  EXPECT_EQ(FreeSerialNumber(job.db(), "A", "MOTOR"), "SN XXXX");
  EXPECT_EQ(FreeSerialNumber(job.db(), "O'B", "MWD"), "SN XXXX");
  // A group without tools gets the plain form, and the apostrophe in its name must not break the
  // query.
  EXPECT_EQ(FreeSerialNumber(job.db(), "A", "Bit's"), "SN XXXX");
}

TEST_F(CopyTest, JobSortAcceptsOnlyFieldsOfTheJobsTable) {
  // The field is matched without regard to case and written with the table's own spelling.
  EXPECT_EQ(JobSortSource(job.db(), "rig name").sql, "SELECT * FROM TBLJOB ORDER BY [Rig Name]");
  // A field of another table gives an empty source, and so does the next text, which is no field
  // name as a whole; nothing of either reaches the SQL.
  EXPECT_TRUE(JobSortSource(job.db(), "BHA #").sql.isEmpty());
  EXPECT_TRUE(JobSortSource(job.db(), "Company]; DROP TABLE tblJOB; --").sql.isEmpty());
}

TEST(BHADialog, NumberIsTheRoundedNumberOfTheWholeTextAndCancelCopiesNothing) {
  // The result must fit a qint16: 40000 is above 32767 and gives 0, as a text that is only partly
  // a number does. A half is rounded up here, 2.5 to 3, not to the even 2; a thousands comma and
  // outer blanks are accepted.
  const struct {
    QString text;
    qint16 bha;
  } cases[] = {{"", 0}, {"7", 7}, {"2.5", 3}, {"-4", -4}, {"12abc", 0}, {"40000", 0}, {"1,250", 1250}, {" 7 ", 7}};
  for (const auto& c : cases) EXPECT_EQ(BHANumberFromText(c.text), c.bha) << c.text.toStdString();

  // A pasted text that is not wholly a number is refused with a word; the dialog stays.
  {
    // This test has no CopyTest fixture under it, so it resets the dialogs itself.
    platform::Dialogs::script({});
    platform::Dialogs::clearHistory();
    BhaNumberDialog pasted;
    auto* box = pasted.findChild<QLineEdit*>("Text1");
    pasted.show();
    box->setFocus();
    QGuiApplication::clipboard()->setText("12abc");
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    // The paste puts the whole text into the box, so the check has to come when OK is clicked.
    EXPECT_EQ(box->text(), "12abc");
    pasted.findChild<QPushButton*>("OKButton")->click();
    EXPECT_TRUE(pasted.isVisible());
    ASSERT_FALSE(platform::Dialogs::history().isEmpty());
    EXPECT_TRUE(platform::Dialogs::history().last().text.contains("12abc"));
  }

  BhaNumberDialog dialog;
  EXPECT_EQ(dialog.windowTitle(), "Input BHA number");
  dialog.findChild<QLineEdit*>("Text1")->setText("6");
  // QLineEdit::setText resets the modified flag; setting it by hand makes the text count as typed
  // by the user.
  dialog.findChild<QLineEdit*>("Text1")->setModified(true);
  dialog.findChild<QPushButton*>("OKButton")->click();
  EXPECT_FALSE(dialog.Cancelled());
  EXPECT_EQ(dialog.BHA(), 6);
  dialog.findChild<QPushButton*>("CancelButton")->click();
  // The same dialog was accepted with 6 just before, so Cancel has to override an earlier OK.
  EXPECT_TRUE(dialog.Cancelled());
}

TEST(InventoryKeys, FractionsNumbersQuotesAndApostrophes) {
  // An out of 0 means the typed key is not passed on. With fraction off, the inch mark gives key 0
  // and appends " inch " instead; with fraction on it is dropped with nothing appended. A slash
  // under fraction passes only where text is set too.
  const struct {
    int key;
    bool fraction, text;
    int out;
    QString append;
  } cases[] = {
      {'\'', false, true, 0, ""},  {'"', false, true, 0, " inch "}, {'"', true, true, 0, ""},
      {'/', true, true, '/', ""},  {'/', true, false, 0, ""},       {'a', true, true, 0, ""},
      {'a', false, true, 'a', ""}, {'7', true, false, '7', ""},
  };
  for (const auto& c : cases) {
    const KeyOutcome o = InventoryKey(c.key, c.fraction, c.text);
    EXPECT_EQ(o.key, c.out) << char(c.key) << c.fraction << c.text;
    EXPECT_EQ(o.append, c.append) << char(c.key);
  }
  EXPECT_EQ(InventoryCaptionFor(6, "X").lookup, true);
  EXPECT_EQ(InventoryCaptionFor(5, "List").text, "List");
  // A row still holding either placeholder, for the group or for the type, counts as incomplete;
  // commitRow in the spreadsheet test below meets the same rule.
  EXPECT_FALSE(InventoryRowComplete(kNewGroup, "PULSER"));
  EXPECT_FALSE(InventoryRowComplete("MWD", kNewType));
  EXPECT_TRUE(InventoryRowComplete("MWD", "PULSER"));
}

// ---- the tree menu -----------------------------------------------------------------------

class TreeMenuTest : public CopyTest {
 protected:
  // The base goes first, as it fills the database handed to the menu. The session is reset before
  // the menu is built on it. The hooks only note their calls, so a test can compare which reports,
  // views and refills were asked for, and in what order.
  void SetUp() override {
    CopyTest::SetUp();
    ResetSession();
    menu = std::make_unique<TreeMenu>(&band, session());
    menu->setDatabase(job.db());
    menu->runReport = [this](int n) { reports << n; };
    menu->showViewer = [this](bool top) { viewerTop << top; };
    menu->refillTree = [this] { ++refills; };
    menu->showInventory = [this] { ++inventories; };
  }
  // Declared before the menu that is built on it: members are destroyed in reverse order, so the
  // band outlives the menu.
  QMenu band;
  std::unique_ptr<TreeMenu> menu;
  QList<int> reports;
  QList<bool> viewerTop;
  int refills = 0, inventories = 0;
};

TEST_F(TreeMenuTest, ItemsOfTheNodesCategoryOnlyAndTheirReports) {
  menu->ShowTreeMenuItems("BHA");
  QStringList shown;
  for (QAction* a : band.actions())
    if (a->isVisible()) shown << a->objectName();
  // The list is compared in the order of the band's actions, so moving an item fails here as well
  // as a wrong category.
  EXPECT_EQ(shown, (QStringList{"mnuDetBHA", "mnuGraphBHA2", "mnuGraphBHA", "mnuPreBHA", "mnuSlideBHA", "mnuHydrBHA",
                                "mnuCopyBHA", "mnuPasteBHA", "mnuPropBHA", "mnuMotorReport", "mnuRotarySteerable"}));
  // Nothing has been copied yet, so there is nothing to paste.
  for (const char* key : {"mnuPasteBHA", "mnuPasteBHAJOB", "mnuPasteTools"}) EXPECT_FALSE(menu->item(key)->isEnabled());

  session().context.CurrentJobID = "A";
  session().context.CurrentBHANumber = 3;  // no activity rows
  // Triggered in this order, the items give reports 5, 13, 19, 7, 8, 11, 15 and 4. The detailed
  // BHA report stands last, so that the second trigger, with layout 1, adds 20 right after it.
  for (const char* key : {"mnuGraphBHA", "mnuPreBHA", "mnuPropBHA", "mnuTOOLLIST", "mnuToolutil", "mnuInvoice",
                          "mnuInvoice2", "mnuDetBHA"})
    menu->item(key)->trigger();
  session().reportOptions.DetailedBHALayout = 1;
  menu->item("mnuDetBHA")->trigger();
  EXPECT_EQ(reports, (QList<int>{5, 13, 19, 7, 8, 11, 15, 4, 20}));
  EXPECT_TRUE(viewerTop.count(true) == viewerTop.size());
  // Only the detailed BHA reports ran the BHA query, each telling that there is no activity.
  EXPECT_EQ(messages(), (QStringList{activity::kNoActivityText, activity::kNoActivityText}));
}

TEST_F(TreeMenuTest, AReportNotAvailableSaysSoBeforeAnyActivityMessage) {
  session().context.CurrentJobID = "A";
  session().context.CurrentBHANumber = 3;  // no activity rows
  // Report 4 is the detailed BHA report in the layout the reset session has.
  menu->reportAvailable = [](int report) { return report != 4; };
  menu->item("mnuDetBHA")->trigger();
  // The report number is still handed to runReport, while the activity query and the viewer are
  // left out.
  EXPECT_EQ(reports, QList<int>{4});
  EXPECT_TRUE(messages().isEmpty());  // only the dispatcher's own word follows
  EXPECT_TRUE(viewerTop.isEmpty());
}

TEST_F(TreeMenuTest, CopyAndPasteOfBHAsAndToolLists) {
  session().context.CurrentJobID = "A";
  session().context.CurrentBHANumber = 2;
  // The copy notes job A and BHA 2 now; the paste below goes to whichever job is current by then.
  menu->ItemClick("mnuCopyBHA");
  EXPECT_TRUE(menu->item("mnuPasteBHA")->isEnabled());
  EXPECT_TRUE(menu->item("mnuPasteBHAJOB")->isEnabled());
  session().context.CurrentJobID = "O'B";
  menu->askBHANumber = [] { return 9; };
  menu->ItemClick("mnuPasteBHAJOB");
  // A paste that succeeds uses the copy up: both paste items are tied to one pending copy.
  EXPECT_FALSE(menu->item("mnuPasteBHA")->isEnabled());
  EXPECT_FALSE(menu->BHACopyPending());
  EXPECT_EQ(refills, 1);
  EXPECT_EQ(job.rows("SELECT count(*) FROM tblBHAitems WHERE [Job no ID]='O''B' AND [BHA #]=9"),
            (QList<QVariantList>{{2}}));

  // A tool-list copy in between makes the BHA paste take the BHA of the tool list's job.
  session().context.CurrentJobID = "A";
  menu->ItemClick("mnuCopyBHA");
  session().context.CurrentJobID = "O'B";
  // Both kinds of copy share one source job. This one turns it from A to O'B while the BHA number
  // stays 2, so the next BHA paste looks for BHA 2 of O'B.
  menu->ItemClick("mnuCopyTools");
  EXPECT_EQ(inventories, 1);
  EXPECT_TRUE(menu->item("mnuPasteTools")->isEnabled());
  session().context.CurrentJobID = "A";
  menu->askBHANumber = [] { return 11; };
  menu->ItemClick("mnuPasteBHA");
  EXPECT_EQ(job.rows("SELECT count(*) FROM tblBHAINFO WHERE [Job no ID]='A' AND [BHA #]=11"),
            (QList<QVariantList>{{0}}));
  EXPECT_EQ(messages().size(), 1);  // BHA 2 of O'B does not exist
  menu->ItemClick("mnuPasteTools");
  EXPECT_FALSE(menu->item("mnuPasteTools")->isEnabled());
  // The failed BHA paste left the tool copy pending. Job A's three tools gain the one of O'B: its
  // SN XXXX-1 is an MWD tool, and A has that serial only under MOTOR.
  EXPECT_EQ(job.rows("SELECT count(*) FROM TBLJOBINVENTORY WHERE JOBID='A'"), (QList<QVariantList>{{4}}));
  EXPECT_EQ(inventories, 2);
}

TEST_F(TreeMenuTest, UtilizationButtons) {
  int selections = 0, returns = 0;
  menu->selectUtilizationRow = [&] { ++selections; };
  menu->returnToInventory = [&] { ++returns; };
  // Buttons 0 to 2 run reports 17, 16 and 8, the last being the one mnuToolutil runs too; button 3
  // only returns to the inventory. The viewer is asked for with false here, where the menu's
  // reports pass true.
  for (int i = 0; i < 4; ++i) menu->UtilizationClick(i);
  EXPECT_EQ(reports, (QList<int>{17, 16, 8}));
  EXPECT_EQ(viewerTop, (QList<bool>{false, false, false}));
  EXPECT_EQ(selections, 2);
  EXPECT_EQ(returns, 1);
}

// ---- the spreadsheets in the start window ------------------------------------------------

class SpreadsheetWindowTest : public StartWindowTest {};

TEST_F(SpreadsheetWindowTest, JobDayBHAAndInventoryViews) {
  makeDatabase(kCopyFixture);
  // Written before load(), so that the window starts with O'B as its current job.
  setting("JOBID", "O'B");
  jobs::StartWindow& w = load();
  // A state such as maximized would govern the size instead of resize, so it is cleared first.
  w.setWindowState(Qt::WindowNoState);
  w.resize(1200, 800);
  w.show();
  QApplication::processEvents();
  Spreadsheets& sheets = w.spreadsheets();

  w.findChild<QAction*>("mnuJobView")->trigger();
  EXPECT_TRUE(w.findChild<grid::DataGrid*>("TDBGrid1(0)")->isVisibleTo(&w));
  EXPECT_EQ(w.findChild<grid::DataGrid*>("TDBGrid1(0)")->recordCount(), 2);
  w.findChild<QRadioButton*>("Option1(1)")->click();
  EXPECT_EQ(w.findChild<grid::DataGrid*>("TDBGrid1(0)")->recordCount(), 1);
  EXPECT_EQ(w.findChild<grid::DataGrid*>("TDBGrid1(0)")->cellAt(0, 0).toString(), "O'B");

  w.findChild<QAction*>("mnuBHAInfo")->trigger();
  // Jobs and BHAs share one grid and one set of option buttons. Each switch must set the captions
  // and the visibility of the third option again, which is why the test goes to the BHAs and back.
  EXPECT_EQ(w.findChild<QRadioButton*>("Option1(0)")->text(), "View all BHAS");
  EXPECT_FALSE(w.findChild<QRadioButton*>("Option1(2)")->isVisibleTo(&w));
  EXPECT_EQ(w.findChild<grid::DataGrid*>("TDBGrid1(0)")->recordCount(), 1);
  EXPECT_EQ(w.findChild<grid::DataGrid*>("TDBGrid1(0)")->caption(), "List of all BHAS for Job: O'B");
  w.findChild<QAction*>("mnuJobView")->trigger();
  EXPECT_EQ(w.findChild<QRadioButton*>("Option1(0)")->text(), "View all JOBS");
  EXPECT_TRUE(w.findChild<QRadioButton*>("Option1(2)")->isVisibleTo(&w));

  w.findChild<QRadioButton*>("Option1(0)")->click();
  w.findChild<QAction*>("mnuDateView")->trigger();
  EXPECT_TRUE(w.findChild<grid::DataGrid*>("TDBGrid1(1)")->isVisibleTo(&w));
  EXPECT_FALSE(w.findChild<QRadioButton*>("Option1(2)")->isEnabled());

  // The inventory of job A, a row copied with Ctrl+A, a new row that is refused.
  sheets.ShowJobInventory("A");
  grid::DataGrid* g = w.findChild<grid::DataGrid*>("TDBGrid1(2)");
  EXPECT_TRUE(g->isVisibleTo(&w));
  EXPECT_TRUE(w.findChild<QGroupBox*>("SSFrame4")->isVisibleTo(&w));
  EXPECT_EQ(session().context.CurrentJobID, "A");
  ASSERT_EQ(g->recordCount(), 3);
  // Row 0 is the MOTOR tool. The serial is asserted next, because the copy below depends on
  // standing on an MWD row.
  g->setRow(1);  // MWD, P-1
  ASSERT_EQ(g->cell(4).toString(), "P-1");
  sheets.CopyInventoryRow();
  // The copy does not keep P-1 but takes the free serial of its group: SN XXXX is in use in MWD,
  // so it gets SN XXXX-1. The cursor lands on that column, 4, ready for the real number.
  EXPECT_EQ(g->cell(4).toString(), "SN XXXX-1");
  EXPECT_EQ(g->col(), 4);
  EXPECT_EQ(g->recordCount(), 4);
  w.grab().save(test::ShotPath("start-inventory.png"));

  // Rows count from 0, so with four records index 4 is the one past the last.
  g->setRow(g->recordCount());  // the add row
  // Writing one cell is enough to start the row and fill in its defaults, the placeholder group
  // and the job shown.
  g->setCell(7, "new tool");
  EXPECT_EQ(g->cell("Tool Group").toString(), kNewGroup);
  EXPECT_EQ(g->cell("JOBID").toString(), "A");
  platform::Dialogs::clearHistory();
  g->commitRow();
  EXPECT_EQ(messages(), QStringList{kIncompleteRow});
  EXPECT_EQ(g->recordCount(), 4);
  // The refused row is thrown away, not kept for correction.
  EXPECT_FALSE(g->hasPendingRow());
  EXPECT_EQ(w.tree().view()->topLevelItemCount(), 1);

  // The utilization buttons keep the inventory's buttons above the viewer.
  w.findChild<QPushButton*>("Command2(2)")->click();
  EXPECT_TRUE(w.findChild<QWidget*>("arviewer1")->isVisibleTo(&w));
  EXPECT_TRUE(w.findChild<QPushButton*>("Command2(3)")->isVisibleTo(&w));
  w.findChild<QPushButton*>("Command2(3)")->click();
  EXPECT_TRUE(g->isVisibleTo(&w));
  EXPECT_FALSE(w.findChild<QPushButton*>("Command2(3)")->isVisibleTo(&w));
}

// Deleting a job in the jobs spreadsheet takes every row of the job, after the question.
TEST_F(SpreadsheetWindowTest, DeletingAJobRowDeletesTheWholeJob) {
  makeDatabase(kCopyFixture);
  setting("JOBID", "A");
  jobs::StartWindow& w = load();
  w.findChild<QAction*>("mnuJobView")->trigger();
  grid::DataGrid* g = w.findChild<grid::DataGrid*>("TDBGrid1(0)");
  ASSERT_EQ(g->recordCount(), 2);
  // Counts the rows of one job in four tables, in the order listed. The job column has a different
  // name from table to table, so it is taken from schema::JobKey.
  const auto rowsOf = [](const QString& id) {
    QList<qint64> n;
    QSqlDatabase db = db::Open(session().context.JobDatabasePath);
    for (const char* t : {"tblJOB", "tblBHAINFO", "tblBHAitems", "TBLJOBINVENTORY"})
      n << db::Scalar(db,
                      QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?")
                          .arg(QString::fromLatin1(t), db::QuoteIdentifier(schema::JobKey(QString::fromLatin1(t)))),
                      {id})
               .toLongLong();
    return n;
  };
  // Taken before anything is deleted, to show at the end that the other job lost no row.
  const QList<qint64> other = rowsOf("O'B");
  // Finds the row of job A by its id, so the test does not depend on the grid's sort order.
  const int row = g->cellAt(0, 0).toString() == "A" ? 0 : 1;

  // No keeps the job.
  platform::Dialogs::script({"No"});
  g->selectRows({row});
  g->deleteSelectedRows();
  EXPECT_EQ(rowsOf("A"), (QList<qint64>{1, 2, 2, 3}));

  platform::Dialogs::script({"Yes"});
  // Drops the question that was answered No, so that exactly one message remains to compare.
  platform::Dialogs::clearHistory();
  g->selectRows({row});
  g->deleteSelectedRows();
  EXPECT_EQ(messages(), QStringList{"You are about to delete 1 JOB"});
  EXPECT_EQ(rowsOf("A"), (QList<qint64>{0, 0, 0, 0}));
  EXPECT_EQ(rowsOf("O'B"), other);
  EXPECT_EQ(g->recordCount(), 1);
  // The deleted job was the current one: it is current no longer.
  EXPECT_NE(session().context.CurrentJobID, "A");
}

}  // namespace
