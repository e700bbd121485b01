// Every box and grid cell of the windows that take a number, given a text through the clipboard
// as a user pastes it (Ctrl+A, Ctrl+V) and then the window's OK: what the box's check accepts is
// stored as the number it read ("6,5" is 6.5, "1,250" is 1250; in a box of sizes, which never run
// into the thousands, "8,375" is 8.375), and a text that is not wholly a number ("9,8 t", "abc")
// is refused in words naming the box by its caption, the stored value kept. Never the leading
// digits of an accepted text. A box that takes sizes reads "12 1/2" as 12.5 and keeps the text as
// typed; its stored text reads back as the number it was checked as.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>

#include "apps/daily/Wiring.h"
#include "core/data/DataSource.h"
#include "core/db/Database.h"
#include "core/format/Drilling.h"
#include "core/units/UnitSet.h"
#include "jobs/records/PipeTallyWindow.h"
#include "tests/hydraulics/JobFixture.h"
#include "tests/support/PastedNumbers.h"
#include "ui/grid/DataGrid.h"
#include "ui/openers/Openers.h"

namespace kelvane::test {
namespace {

// One row of the test table: how to fill the database, open the window, find the box, end the edit
// and read the result. The defaults let an entry name only what it needs, but designated
// initializers must keep the order in which the fields are declared here.
struct NumberBox {
  const char* name = "";
  QString window{};  // the window's object name
  // Runs once the fixture has made the job database, and before the window opens or the old value
  // is read.
  std::function<void(const QSqlDatabase&)> rows{};
  // May block until the window closes or return at once; the test copes with both.
  std::function<void()> open{};
  // A box by its object name, or a grid (its object name) and the cell's row and column field.
  QString control{};
  // Used only together with a column; a plain box leaves it at -1.
  int row = -1;
  // Decides the path of the test: empty means a plain box, anything else a grid cell. It is the
  // field name, which the grid turns into a position.
  QString column{};
  // Must pick out the very row the window edits, as only a single value is compared. Where a table
  // holds several rows the query needs a WHERE, as the mud and BHA item entries have.
  QString stored{};  // SQL reading the stored value back
  QString label{};   // the caption the box's message names
  // Handed to the final check together with the pasted text, so it has to agree with how the
  // window reads the box: "8,375" is 8.375 in a box of sizes but 8375 in one of plain numbers.
  Reading reading = Reading::Number;
  QVariant blank{};  // what an emptied box stores: nothing, or 0 where the value is a number always
  // The user's OK after the paste: the button clicked (the cell is left with Tab first).
  QString ok{};
  // Where the window has no OK: how the user ends the edit (leaving the box, closing).
  std::function<void(QWidget* window)> finish{};
};

// ---- the fixtures' rows ------------------------------------------------------------------

void PumpRows(const QSqlDatabase& t) {
  // Liner 5, stroke 12 and efficiency 90 are the values that have to survive a refused paste.
  db::Exec(t, QStringLiteral("INSERT INTO [tblJOB] ([Job ID],[Company],[NAME1],[LINER1],[STROKE1],[EFFIC1]) "
                             "VALUES ('J1','Acme Oil','Triplex A',5,12,90)"));
}

// Serves the motor and the rotary steerable windows. The current BHA number in the session has to
// equal the [BHA #] of the rows, or the windows would look for another assembly.
void MotorRows(const QSqlDatabase& t) {
  session().context.CurrentBHANumber = 1;
  db::Exec(t, QStringLiteral("INSERT INTO [tblJOB] ([Job ID],[Company]) VALUES ('J1','Acme Oil')"));
  // Only the bent sub and the stall time start with a value in this table. Boxes such as the
  // clearance or the stabilizer OD start out null, so a refused text must leave them null.
  db::Exec(t, QStringLiteral("INSERT INTO [tblBHAINFO] ([Job no ID],[BHA #],[BentSub],[Stall_Duration]) "
                             "VALUES ('J1',1,1.5,'0.5')"));
  // Some boxes of the motor window are stored in this second table, so it needs its own row for
  // the same job and BHA.
  db::Exec(t, QStringLiteral("INSERT INTO [tblbhahydinputs] ([JOB ID],[BHA #],[CP_MaxFlowRate]) VALUES ('J1',1,600)"));
}

// Serves the hydraulics and the casing windows.
void HydraulicsRows(const QSqlDatabase& t) {
  session().context.CurrentBHANumber = 1;
  db::Exec(t, QStringLiteral("INSERT INTO [tblJOB] ([Job ID],[Company]) VALUES ('J1','Acme Oil')"));
  db::Exec(t, QStringLiteral("INSERT INTO [tblBHAINFO] ([Job no ID],[BHA #],[NumJets],[Jet1],[Jet2],[Jet3]) "
                             "VALUES ('J1',1,3,12,12,12)"));
  // The bit and the drill pipe are 2 + 9998 = 10000 long, which equals the depth given to the
  // hydraulics inputs below. Item 1 is the one whose length and OD the grid entries edit.
  db::Exec(
      t, QStringLiteral("INSERT INTO [tblBHAitems] ([Job no ID],[BHA #],[Item No],[Cost Group],[Description],[ODFrac],"
                        "[IDFrac],[Length],[Dry Weight]) VALUES ('J1',1,1,'Bits','PDC bit','8 1/2','',2,120),"
                        "('J1',1,2,'Drill Pipe','Drill pipe','5','4.276',9998,190000)"));
  // A single casing row, so the casing queries can do without a WHERE.
  db::Exec(t, QStringLiteral("INSERT INTO [tblJobCasing] ([JOB ID],[Size],[OD],[ID],[Weight],[Top Depth],[Set Depth]) "
                             "VALUES ('J1','9 5/8',9.625,8.835,40,0,5000)"));
  db::Exec(t, QStringLiteral(
                  "INSERT INTO [tblbhahydinputs] ([JOB ID],[BHA #],[Flowrate],[PRESSURE],[Depth],[HOLEDIAM],"
                  "[Mud Weight],[PV],[YP],[Model]) VALUES ('J1',1,400,3000,10000,8.5,10,20,10,'Bingham Plastic')"));
}

// Serves the MWD run sheet and the mud sheet. BHA 2, run 1 and the date are set in the session and
// repeated in the rows, and the openers are called with the same numbers.
void MwdRows(const QSqlDatabase& t) {
  Session& s = session();
  s.context.CurrentBHANumber = 2;
  s.context.CurrentMWDRun = 1;
  s.context.CurrentReportDate = QDate(2026, 3, 2);
  db::Exec(t, QStringLiteral("INSERT INTO TBLJOB ([Job ID], Company) VALUES ('J1', 'Harrow Oil')"));
  db::Exec(t, QStringLiteral("INSERT INTO tblBHAINFO ([Job no ID], [BHA #], [TYPE BIT]) VALUES ('J1', 2, 'PDC')"));
  db::Exec(t, QStringLiteral("INSERT INTO tblBHAMWDRuns ([Job no ID], [BHA#], [MWDRun#], [Lost Time (Hours)], "
                             "[Battery1 Load Volts]) VALUES ('J1', 2, 1, 2, 28)"));
  // Two activities that join at depth 100: the first runs from 50 to 100, the second from 100 to
  // 190. Their mud weights differ, 9 and 9.5, so a value written to the wrong row would leave the
  // 08:00 row unchanged and be noticed.
  db::Exec(
      t, QStringLiteral("INSERT INTO tbljobdateitems ([JOB ID], [DATE], [START TIME], [END TIME], Code, [Start Depth], "
                        "[End Depth], [BHA#], [MWD#], [Mud Wt]) VALUES ('J1', '2026-03-02', '06:00', '08:00', "
                        "'Drilling', 50, 100, 2, 1, 9), ('J1', '2026-03-02', '08:00', '08:30', 'Sliding', 100, 190, "
                        "2, 1, 9.5)"));
}

// The activity rows the job window shows, standing on the row the mud sheet edits.
std::unique_ptr<data::DataSource>& Activity() {
  // Held here because the mud sheet is given only a pointer to the rows: they have to outlive the
  // call that opens it. The fixture's TearDown releases them.
  static std::unique_ptr<data::DataSource> rows;
  return rows;
}
// Makes a new source at each opening, since the database path changes with the session and the
// rows with the test.
data::DataSource& ActivityRows() {
  Activity() = std::make_unique<data::DataSource>();
  data::DataSource& rows = *Activity();
  rows.setDatabasePath(session().context.JobDatabasePath);
  // The order by start time is what makes the last row the 08:00 one, which the mud queries read
  // back.
  rows.setRecordSource(QStringLiteral("SELECT * FROM tbljobdateitems WHERE [JOB ID] = 'J1' ORDER BY [START TIME]"));
  rows.refresh();
  // Comes after the refresh, as there is no row to stand on until the query has run.
  rows.moveLast();
  return rows;
}

void AssetRows(const QSqlDatabase& t) {
  db::Exec(t, QStringLiteral("INSERT INTO tblJOB ([Job ID], Company) VALUES ('J1', 'Acme Oil')"));
  // The asset list is filed under '~MastInvent~' in the job column, not under J1.
  db::Exec(t, QStringLiteral("INSERT INTO TBLJOBINVENTORY (JOBID, [Tool Group], [Serial Number], [ON SITE], "
                             "Description, Length, ODFrac) VALUES ('~MastInvent~', 'Motors', 'M-100', -1, "
                             "'Mud motor', 30, '6 3/4')"));
  // MD holds 30 and Length holds 0: the tally's column captioned "Length" is stored in MD, and the
  // entry for it reads that field.
  db::Exec(t, QStringLiteral(
                  "INSERT INTO tbljobpipetally (JOBID, pipecnt, Length, MD, pipeflag) VALUES ('J1', 1, 0, 30, 0)"));
  db::Exec(t, QStringLiteral("INSERT INTO tbljobdata (JOBID, StartDepth) VALUES ('J1', 500)"));
}

// ---- the windows' boxes ------------------------------------------------------------------

void Close(QWidget* window) {
  // A dialog is ended with accept so that its event loop returns as after an OK; any other window
  // gets an ordinary close.
  if (auto* dialog = qobject_cast<QDialog*>(window)) dialog->accept();
  else window->close();
}

// Builds the table on the first call and returns the same one from then on. The cases keep
// pointers to its elements, so it must stay static and must not be changed once built.
const std::vector<NumberBox>& Boxes() {
  const auto pump = [] { openers::pumpInfo(nullptr); };
  const auto motor = [] { openers::motorData(nullptr); };
  const auto steerable = [] { openers::rotarySteerableData(nullptr); };
  // Job J1 and BHA 1 are the keys that HydraulicsRows inserts.
  const auto hydraulics = [] { openers::hydraulicsWindow(nullptr, QStringLiteral("J1"), 1, false); };
  const auto mwd = [] { openers::mwdRunSheet(nullptr, QStringLiteral("J1"), 2, 1); };
  // ActivityRows is called when the window opens, not when the table is built, because by then the
  // test has inserted its rows. The times pick the 08:00 to 08:30 row, and 100.0 is the depth at
  // which that row starts.
  const auto mud = [] {
    openers::mudDataSheet(nullptr, &ActivityRows(), QStringLiteral("08:00"), QStringLiteral("08:30"),
                          {{QStringLiteral("End Depth"), 100.0}});
  };
  const auto casing = [] { openers::casingWindow(nullptr); };
  // The window lives on the stack and exec returns only once it is closed, so the user's part has
  // to run from a timer inside its event loop.
  const auto tally = [] {
    jobs::PipeTallyWindow w;
    w.exec();
  };
  const auto assets = [] { openers::masterAssetList(nullptr); };
  // The pipe tally stores a heading box as it is left; its grid as the window closes.
  const auto leaveHeading = [](QWidget* window) {
    // Clicking another heading box takes the focus from Text1(3), which is what makes the window
    // store it; closing alone is not relied on for that.
    QTest::mouseClick(window->findChild<QWidget*>(QStringLiteral("Text1(2)")), Qt::LeftButton);
    Close(window);
  };
  // Each entry ends its edit in one way, either through the button named in ok or through finish.
  // The labels keep the spelling of the windows' captions, since the messages are expected to name
  // the box that way.
  static const std::vector<NumberBox> boxes = {
      {.name = "pump liner",
       .window = "frmPumpInfo",
       .rows = PumpRows,
       .open = pump,
       .control = "LINER1",
       .stored = "SELECT LINER1 FROM tblJOB",
       .label = "Diameter",
       .reading = Reading::NumberSize,
       .ok = "cmdOK"},
      {.name = "pump efficiency",
       .window = "frmPumpInfo",
       .rows = PumpRows,
       .open = pump,
       .control = "EFFIC1",
       .stored = "SELECT EFFIC1 FROM tblJOB",
       .label = "Efficency %",
       .ok = "cmdOK"},
      {.name = "pump stroke",
       .window = "frmPumpInfo",
       .rows = PumpRows,
       .open = pump,
       .control = "STROKE1",
       .stored = "SELECT STROKE1 FROM tblJOB",
       .label = "Stroke",
       .reading = Reading::NumberSize,
       .ok = "cmdOK"},
      {.name = "motor bent sub",
       .window = "frmMotorReport",
       .rows = MotorRows,
       .open = motor,
       .control = "BentSub",
       .stored = "SELECT BentSub FROM tblBHAINFO",
       .label = "Bent Sub Deg",
       .ok = "cmdOK"},
      {.name = "motor stall time",
       .window = "frmMotorReport",
       .rows = MotorRows,
       .open = motor,
       .control = "Stall_Duration",
       .stored = "SELECT Stall_Duration FROM tblBHAINFO",
       .label = "Stall Time",
       .ok = "cmdOK"},
      {.name = "motor clearance",
       .window = "frmMotorReport",
       .rows = MotorRows,
       .open = motor,
       .control = "Stat_Rotor_Clear",
       .stored = "SELECT Stat_Rotor_Clear FROM tblBHAINFO",
       .label = "Clearance",
       .reading = Reading::Size,
       .ok = "cmdOK"},
      {.name = "motor lower stab OD",
       .window = "frmMotorReport",
       .rows = MotorRows,
       .open = motor,
       .control = "L_Stab_OD",
       .stored = "SELECT L_Stab_OD FROM tblBHAINFO",
       .label = "Lower StabOD",
       .reading = Reading::Size,
       .ok = "cmdOK"},
      {.name = "motor wear pad height",
       .window = "frmMotorReport",
       .rows = MotorRows,
       .open = motor,
       .control = "CP_KickPadHeight",
       .stored = "SELECT CP_KickPadHeight FROM tblbhahydinputs",
       .label = "WearPad Height",
       .reading = Reading::NumberSize,
       .ok = "cmdOK"},
      {.name = "motor wear pad gauge",
       .window = "frmMotorReport",
       .rows = MotorRows,
       .open = motor,
       .control = "CP_KickPadGuage",
       .stored = "SELECT CP_KickPadGuage FROM tblbhahydinputs",
       .label = "WearPad Guage",
       .reading = Reading::Size,
       .ok = "cmdOK"},
      {.name = "rotary steerable pad OD",
       .window = "frmRotarySteerable",
       .rows = MotorRows,
       .open = steerable,
       .control = "RS_Pad_OD",
       .stored = "SELECT RS_Pad_OD FROM tblBHAINFO",
       .label = "RS Pad OD",
       .reading = Reading::Size,
       .ok = "cmdOK"},
      {.name = "motor max flow",
       .window = "frmMotorReport",
       .rows = MotorRows,
       .open = motor,
       .control = "CP_MaxFlowRate",
       .stored = "SELECT CP_MaxFlowRate FROM tblbhahydinputs",
       .label = "Max Flow Rate",
       .ok = "cmdOK"},
      {.name = "hydraulics depth",
       .window = "HYDRAULICS",
       .rows = HydraulicsRows,
       .open = hydraulics,
       .control = "txtDepth",
       .stored = "SELECT Depth FROM tblbhahydinputs",
       .label = "Depth",
       .blank = 0.0,
       .ok = "cmdGotoBHA"},
      {.name = "hydraulics flow",
       .window = "HYDRAULICS",
       .rows = HydraulicsRows,
       .open = hydraulics,
       .control = "txtFlow",
       .stored = "SELECT Flowrate FROM tblbhahydinputs",
       .label = "Flow",
       .blank = 0.0,
       .ok = "cmdGotoBHA"},
      {.name = "hydraulics hole diameter",
       .window = "HYDRAULICS",
       .rows = HydraulicsRows,
       .open = hydraulics,
       .control = "txtHoleDiam",
       .stored = "SELECT HOLEDIAM FROM tblbhahydinputs",
       .label = "Hole Diam.",
       .reading = Reading::NumberSize,
       .blank = 0.0,
       .ok = "cmdGotoBHA"},
      {.name = "hydraulics item length",
       .window = "HYDRAULICS",
       .rows = HydraulicsRows,
       .open = hydraulics,
       .control = "grdBHA",
       .row = 0,
       .column = "C3",
       .stored = "SELECT Length FROM tblBHAitems WHERE [Item No] = 1",
       .label = "Length",
       .blank = 0.0,
       .ok = "cmdGotoBHA"},
      {.name = "hydraulics item OD",
       .window = "HYDRAULICS",
       .rows = HydraulicsRows,
       .open = hydraulics,
       .control = "grdBHA",
       .row = 0,
       .column = "C1",
       .stored = "SELECT ODFrac FROM tblBHAitems WHERE [Item No] = 1",
       .label = "OD",
       .reading = Reading::Size,
       .ok = "cmdGotoBHA"},
      {.name = "MWD lost time",
       .window = "frmMWDRun",
       .rows = MwdRows,
       .open = mwd,
       .control = "Lost Time (Hours)",
       .stored = "SELECT [Lost Time (Hours)] FROM tblBHAMWDRuns",
       .label = "Lost Time",
       .ok = "Command1_0"},
      {.name = "MWD battery volts",
       .window = "frmMWDRun",
       .rows = MwdRows,
       .open = mwd,
       .control = "Battery1 Load Volts",
       .stored = "SELECT [Battery1 Load Volts] FROM tblBHAMWDRuns",
       .label = "Voltage Loaded",
       .ok = "Command1_0"},
      {.name = "MWD battery amp hours",
       .window = "frmMWDRun",
       .rows = MwdRows,
       .open = mwd,
       .control = "Battery1 AmpHrs",
       .stored = "SELECT [Battery1 AmpHrs] FROM tblBHAMWDRuns",
       .label = "Amp Hrs",
       .ok = "Command1_0"},
      {.name = "MWD orifice",
       .window = "frmMWDRun",
       .rows = MwdRows,
       .open = mwd,
       .control = "MainOrifce",
       .stored = "SELECT MainOrifce FROM tblBHAMWDRuns",
       .label = "Orifice ID",
       .reading = Reading::NumberSize,
       .ok = "Command1_0"},
      {.name = "MWD poppet",
       .window = "frmMWDRun",
       .rows = MwdRows,
       .open = mwd,
       .control = "PoppetTip",
       .stored = "SELECT PoppetTip FROM tblBHAMWDRuns",
       .label = "Poppet OD",
       .reading = Reading::NumberSize,
       .ok = "Command1_0"},
      {.name = "mud weight",
       .window = "frmtblMuddateitems",
       .rows = MwdRows,
       .open = mud,
       .control = "txtFields_Mud Wt",
       .stored = "SELECT [Mud Wt] FROM tbljobdateitems WHERE [START TIME] = '08:00'",
       .label = "Mud Weight",
       .ok = "cmdUpdate"},
      {.name = "mud end depth",
       .window = "frmtblMuddateitems",
       .rows = MwdRows,
       .open = mud,
       .control = "txtFields_End Depth",
       .stored = "SELECT [End Depth] FROM tbljobdateitems WHERE [START TIME] = '08:00'",
       .label = "End Depth",
       .ok = "cmdUpdate"},
      {.name = "casing set depth",
       .window = "frmLoadCasing",
       .rows = HydraulicsRows,
       .open = casing,
       .control = "SSGrid2",
       .row = 0,
       .column = "Set Depth",
       .stored = "SELECT [Set Depth] FROM tblJobCasing",
       .label = "End Depth",
       .finish = Close},
      {.name = "casing OD",
       .window = "frmLoadCasing",
       .rows = HydraulicsRows,
       .open = casing,
       .control = "SSGrid2",
       .row = 0,
       .column = "OD",
       .stored = "SELECT [OD] FROM tblJobCasing",
       .label = "OD",
       .reading = Reading::NumberSize,
       .finish = Close},
      {.name = "pipe tally start depth",
       .window = "Form22",
       .rows = AssetRows,
       .open = tally,
       .control = "Text1(3)",
       .stored = "SELECT StartDepth FROM tbljobdata",
       .label = "Start Depth",
       .finish = leaveHeading},
      {.name = "pipe tally length",
       .window = "Form22",
       .rows = AssetRows,
       .open = tally,
       .control = "TDBGrid1",
       .row = 0,
       .column = "MD",
       .stored = "SELECT MD FROM tbljobpipetally",
       .label = "Length",
       .finish = Close},
      {.name = "asset length",
       .window = "Form12",
       .rows = AssetRows,
       .open = assets,
       .control = "SSDBGrid4_4",
       .row = 0,
       .column = "Length",
       .stored = "SELECT Length FROM TBLJOBINVENTORY",
       .label = "Length",
       .finish = Close},
      {.name = "asset OD",
       .window = "Form12",
       .rows = AssetRows,
       .open = assets,
       .control = "SSDBGrid4_4",
       .row = 0,
       .column = "ODFrac",
       .stored = "SELECT ODFrac FROM TBLJOBINVENTORY",
       .label = "OD [Fract. OK]",
       .reading = Reading::Size,
       .finish = Close},
  };
  return boxes;
}

// ---- what the pasted texts give ----------------------------------------------------------

struct Case {
  // Neither pointer owns anything: they refer to the static table and to kPasted, which both last
  // for the whole run.
  const NumberBox* box;
  const Pasted* pasted;
};

// Pairs each box with each pasted text, so a new entry in either list adds its cases without
// further code.
std::vector<Case> Cases() {
  std::vector<Case> cases;
  // Both loops bind by reference because the addresses are kept; the address of a loop copy would
  // dangle.
  for (const NumberBox& b : Boxes())
    for (const Pasted& p : kPasted) cases.push_back({&b, &p});
  return cases;
}

// Google Test takes only letters, digits and underscores in a case name and wants each name once,
// so two boxes must not share a name in the table.
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  return PastedCaseName(info.param.box->name, info.param.pasted->text);
}

// The window on screen of that object name.
QWidget* ShownWindow(const QString& name) {
  // The name alone is not enough: a window that an earlier case merely hid may still exist under
  // the same name. Until the window shows, the result is null and the caller tries again.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->objectName() == name) return w;
  return nullptr;
}

// Adds the wiring of the windows and the release of the activity rows to the job database fixture,
// and takes one box with one text as its parameter.
class PastedNumbers : public HydraulicsJobTest, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    HydraulicsJobTest::SetUp();
    // The openers are wired once per process, not per case, hence the static flag.
    static bool wired = false;
    if (!wired) WireDailyWindows();
    wired = true;
  }
  void TearDown() override {
    // The rows read from the job database, so they go before the base fixture takes its own state
    // down.
    Activity().reset();
    HydraulicsJobTest::TearDown();
  }
};

// Fills the database, notes the stored value, opens the window and plays the user from a timer,
// then compares what is stored afterwards. The timer is needed because opening may block in the
// window's own event loop, where code after the call would not run until the window had closed.
TEST_P(PastedNumbers, StoredAsCheckedOrRefused) {
  const NumberBox& b = *GetParam().box;
  const Pasted& p = *GetParam().pasted;
  const QString text = QString::fromLatin1(p.text);
  b.rows(db_);
  // Read after the rows are in and before the window opens, as this is the value a refusal has to
  // keep.
  const QVariant before = db::Scalar(db_, b.stored);
  // Cleared so that messages from filling the tables or from an earlier case are not taken for
  // this box's refusal.
  platform::Dialogs::clearHistory();
  platform::Dialogs::script({});

  bool acted = false;
  const auto act = [&](QWidget* window) {
    // Set before the checks below: a failed ASSERT leaves only this lambda, and the wait further
    // down must still learn that the window did show.
    acted = true;
    // Focus and keys go to the active window, so nothing is typed before it is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    if (b.column.isEmpty()) {
      // A line box, or a list that may be typed into.
      auto* box = window->findChild<QWidget*>(b.control);
      // A control that was not found fails here too, since a cast of null gives null.
      ASSERT_TRUE(qobject_cast<QLineEdit*>(box) || qobject_cast<QComboBox*>(box))
          << "no box " << b.control.toStdString();
      BringIntoView(box);
      // Clicks near the left edge, which on a list lands in its text and not on the arrow that
      // would drop it down.
      QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
      PasteOverAll(box, text);
    } else {
      auto* grid = window->findChild<grid::DataGrid*>(b.control);
      ASSERT_TRUE(grid) << "no grid " << b.control.toStdString();
      BringIntoView(grid);
      grid->setRow(b.row);
      grid->setCol(grid->columnIndex(b.column));
      // The view needs the focus before F2, the key that opens the editor of the current cell.
      grid->view()->setFocus();
      QTest::keyClick(grid->view(), Qt::Key_F2);
      QWidget* editor = grid->cellEditor();
      ASSERT_TRUE(editor) << "the cell opened no editor";
      PasteOverAll(editor, text);
      // Tab leaves the cell and so hands the editor's text to the grid; the OK button is pressed
      // only after that.
      QTest::keyClick(editor, Qt::Key_Tab);
      QApplication::processEvents();  // what the window does once the cell is left
    }
    if (!b.ok.isEmpty()) {
      auto* ok = window->findChild<QPushButton*>(b.ok);
      ASSERT_TRUE(ok) << "no button " << b.ok.toStdString();
      BringIntoView(ok);
      QTest::mouseClick(ok, Qt::LeftButton);
    }
    // Only for a window still showing. For entries without a button this is the step that gets the
    // value stored.
    if (b.finish && window->isVisible()) b.finish(window);
    // A window that kept its refused text is closed unasked: the outcome is known.
    if (window->isVisible()) {
      // The qualified call goes past any override of done, so the window's own checks do not
      // refuse the closing again, yet a running exec still returns. Hiding does the same for other
      // windows, as it sends no close event.
      if (auto* dialog = qobject_cast<QDialog*>(window)) dialog->QDialog::done(QDialog::Rejected);
      else window->hide();
    }
  };
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* window = ShownWindow(b.window);
    // Each tick before the window appears ends here, and acted keeps the user's part from running
    // twice.
    if (!window || acted) return;
    // Stopped before acting, because act runs event loops of its own in which the timer would
    // otherwise fire again.
    poll.stop();
    act(window);
  });
  poll.start();
  // For a window run with exec, everything in act has happened by the time this returns; for one
  // that is merely shown, the wait below lets the timer do it.
  b.open();
  if (!acted) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return acted; }, 20000)) << "the window never showed";
  }
  poll.stop();

  // Read from the database and not from the box, so a value that was shown but never stored does
  // not pass.
  const QVariant after = db::Scalar(db_, b.stored);
  // Gets both the old and the new value: an accepted text is judged by what is stored now, a
  // refused one by the old value being kept and by a message with the label.
  ExpectStoredAsCheckedOrRefused(b.reading, p, b.label, before, after, b.blank);
}

// The cases are made while the tests are registered, before any SetUp has run. Building the table
// may therefore only collect data and functions; whatever needs a database or a window belongs
// inside rows, open or finish.
INSTANTIATE_TEST_SUITE_P(EveryNumberBox, PastedNumbers, ::testing::ValuesIn(Cases()), CaseName);

}  // namespace
}  // namespace kelvane::test
