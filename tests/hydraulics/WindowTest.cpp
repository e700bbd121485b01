// The hydraulics window driven offscreen on a fixture job: its input checks, grids, solve
// modes, jets, model, casing table, metric units, printing and saving.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <cmath>

#include "core/db/Database.h"
#include "core/format/Format.h"
#include "core/format/Number.h"
#include "core/hydraulics/Engine.h"
#include "core/hydraulics/Jets.h"
#include "core/hydraulics/MudProps.h"
#include "core/hydraulics/Workspace.h"
#include "core/units/UnitSet.h"
#include "hydraulics/window/HydraulicsWindow.h"
#include "platform/Dialogs.h"
#include "tests/hydraulics/JobFixture.h"
#include "tests/support/WindowClosing.h"
#include "ui/grid/DataGrid.h"
#include "ui/grid/GridLayoutFile.h"
#include "ui/report/CustomPreviewWindow.h"
#include "ui/report/ReportViewer.h"

namespace kelvane::hydraulics {
namespace {

using units::Quantity;

// The well of the engine's hand-checked case: an 8 1/2 in bit, 90 ft of 6 1/2 in collars and
// 5 in drill pipe to the surface through a 9 5/8 in casing set at 5000 ft; 400 gpm of 10 ppg
// Bingham mud, PV 20, YP 10, three 12/32 jets: 2079.15 psi.
class HydraulicsWindowTest : public test::HydraulicsJobTest {
 protected:
  // Fills the session, the unit set and the job's tables before a test builds its window, because
  // the window loads and calculates while it is constructed. Tests that need other data change the
  // rows first and build the window afterwards.
  void SetUp() override {
    HydraulicsJobTest::SetUp();
    Session& s = session();
    s.context.CurrentBHANumber = 1;
    // This is the unit set the job is shown in: the metric test changes the same entry and the
    // window's captions and figures follow.
    units::UnitSet& u = units::UnitSets()[1];
    const char* labels[][2] = {{"LENGTH", "Ft"},       {"OD", "In."},       {"ID", "In."},       {"FLOWRATE", "GPM"},
                               {"DENSITY", "Lbs/gal"}, {"PRESSURE", "PSI"}, {"WEIGHT", "lbf"},   {"TFA", "Sq In."},
                               {"HHP", "HP"},          {"IMPACT", "Lbs"},   {"VISCOSITY", "cP"}, {"JETS", "32 nds"},
                               {"MASS", "Lbs"}};
    for (const auto& l : labels) {
      // The result is dereferenced without a check, so each name in the table has to be one that
      // QuantityFromName knows.
      const Quantity q = *units::QuantityFromName(QString::fromLatin1(l[0]));
      u.SetUnitName(q, QString::fromLatin1(l[1]));
      u.SetUnitLabel(q, QString::fromLatin1(l[1]));
    }
    sql(QStringLiteral("INSERT INTO [tblJOB] ([Job ID],[Company]) VALUES ('J1','Acme Oil')"));
    // Jet4 holds a size although NumJets is 3. It must not count in the TFA: three 12s give 3 *
    // 144 / 1024 * 0.7853975 = 0.331.
    sql(
        QStringLiteral("INSERT INTO [tblBHAINFO] ([Job no ID],[BHA #],[NumJets],[Jet1],[Jet2],[Jet3],[Jet4]) "
                       "VALUES ('J1',1,3,12,12,12,17)"));
    addItem(1, "Bits", "PDC bit", "8 1/2", "", 1, 120);
    addItem(2, "DC", "Drill collar", "6 1/2", "2 13/16", 90, 8900);
    // The lengths 1 + 90 + 9909 add up to the hole depth of 10000, so the string reaches the
    // surface exactly.
    addItem(3, "Drill Pipe", "Drill pipe", "5", "4.276", 9909, 190000);
    sql(
        QStringLiteral("INSERT INTO [tblJobCasing] ([JOB ID],[Size],[OD],[ID],[Weight],[Top Depth],[Set Depth]) "
                       "VALUES ('J1','9 5/8',9.625,8.835,40,0,5000)"));
    // The PRESSURE of 3000 is an input for the modes that solve for flow or TFA; when the pressure
    // is solved, the window shows the calculated 2079.1 in its place.
    sql(
        QStringLiteral("INSERT INTO [tblbhahydinputs] ([JOB ID],[BHA #],[Flowrate],[PRESSURE],[Depth],[HOLEDIAM],"
                       "[Mud Weight],[PV],[YP],[MOTORDROP],[MWDDROP],[OTHERDROP],[SURFACETYPE],[Model]) "
                       "VALUES ('J1',1,400,3000,10000,8.5,10,20,10,0,0,0,'3','Bingham Plastic')"));
    // The workspace outlives a window, so the mode left by an earlier test is replaced here. A
    // test for another mode sets it before building its window.
    hydraulics::workspace().State.SolveMode = kSolvePressure;
  }
  // The sizes are passed as text because the columns hold fractions such as "6 1/2"; an empty text
  // means no size given. The BHA number comes last so that it can default to 1, but is bound
  // first, in the order of the columns.
  void addItem(int no, const char* group, const char* description, const char* od, const char* id, double length,
               double weight, int bha = 1) {
    sql(QStringLiteral("INSERT INTO [tblBHAitems] ([Job no ID],[BHA #],[Item No],[Cost Group],[Description],[ODFrac],"
                       "[IDFrac],[Length],[Dry Weight]) VALUES ('J1',?,?,?,?,?,?,?,?)"),
        {bha, no, QString::fromLatin1(group), QString::fromLatin1(description), QString::fromLatin1(od),
         QString::fromLatin1(id), length, weight});
  }
  QVariant scalar(const QString& statement, const QVariantList& values = {}) {
    return db::Scalar(db_, statement, values);
  }
  // Maps each caption of the summary grid to its shown value. The captions are keys exactly as
  // shown, so "Bit Drop " needs its trailing blank; a caption that is absent reads as an empty
  // text from a const map. The map sorts its keys, so the order of the rows is lost.
  static QMap<QString, QString> summary(const HydraulicsWindow& w) {
    QMap<QString, QString> rows;
    grid::DataGrid* g = w.summaryGrid();
    for (int r = 0; r < g->recordCount(); ++r) rows.insert(g->cellTextAt(r, 0), g->cellTextAt(r, 1));
    return rows;
  }
  // Keeps the captions in the order of the grid, which the map from summary() cannot show.
  static QStringList summaryItems(const HydraulicsWindow& w) {
    QStringList items;
    for (int r = 0; r < w.summaryGrid()->recordCount(); ++r) items << w.summaryGrid()->cellTextAt(r, 0);
    return items;
  }
};

TEST_F(HydraulicsWindowTest, SolvePressureShowsTheHandCheckedCase) {
  HydraulicsWindow w;
  ASSERT_TRUE(w.loaded());
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Kelvane II Hydraulics Module - Job ID = J1 BHA #:1"));
  EXPECT_EQ(w.statusText(), QStringLiteral("OK"));
  EXPECT_EQ(w.modelList()->currentText(), QStringLiteral("Bingham Plastic"));
  const auto rows = summary(w);
  EXPECT_EQ(summaryItems(w), (QStringList{"Surface Drop", "Pipe Drop", "Mwd Drop", "Motor Drop ", "Bit Drop ", "BHHP ",
                                          "HSI ", "Nozl Velocity", "ECD ", "Impact Force", "Annular Drop"}));
  // The rounded drops 31.9 + 516.4 + 1342.2 + 188.7 add up to 2079.2, while the pressure box
  // formats the unrounded sum, 2079.15, and shows 2079.1.
  EXPECT_EQ(rows["Surface Drop"], QStringLiteral("31.9"));
  EXPECT_EQ(rows["Pipe Drop"], QStringLiteral("516.4"));
  EXPECT_EQ(rows["Bit Drop "], QStringLiteral("1342.2"));
  EXPECT_EQ(rows["Annular Drop"], QStringLiteral("188.7"));
  EXPECT_EQ(rows["ECD "], QStringLiteral("10.36"));
  // Row 6 is the HSI and column 2 holds the unit, which comes from the unit set and not from a
  // fixed text.
  EXPECT_EQ(w.summaryGrid()->cellTextAt(6, 2), QStringLiteral("BHHP/in²"));
  EXPECT_EQ(w.fieldText(field::Pressure), QStringLiteral("2079.1"));
  EXPECT_EQ(w.fieldText(field::TFA), QStringLiteral("0.331 Sq In."));
  // The annular grid: three pieces, turbulence by name.
  grid::DataGrid* a = w.annularGrid();
  // The casing shoe at 5000 ft splits the drill pipe: collars in open hole, pipe in open hole,
  // pipe in casing.
  ASSERT_EQ(a->recordCount(), 3);
  EXPECT_EQ(a->cellTextAt(0, 0), QStringLiteral("Open Hole 8.500-> Drill collar"));
  // Columns 1 to 3 are bottom, top and length. The 1 ft bit takes the lowest foot, so the collars'
  // piece ends at 10000 - 1 = 9999 and is 90 ft long.
  EXPECT_EQ(a->cellTextAt(0, 1), QStringLiteral("9999.00"));
  EXPECT_EQ(a->cellTextAt(0, 3), QStringLiteral("90.00"));
  EXPECT_EQ(a->cellTextAt(0, 6), QStringLiteral("Laminar"));
  // The last piece ends at the surface.
  EXPECT_EQ(a->cellTextAt(2, 2), QStringLiteral("0.00"));
}

TEST_F(HydraulicsWindowTest, BHAGridColumnsColoursAndFormats) {
  HydraulicsWindow w;
  grid::DataGrid* g = w.bhaGrid();
  ASSERT_EQ(g->columnCount(), 9);
  const QStringList captions{"Description\nType", "O.D.\nIn.",       "I.D.\nIn.",
                             "Length\nFt",        "Inner Drop\nPSI", "Annular Drop\nPSI",
                             "Total Drop\nPSI",   "Dry Weight\nlbf", "Wet Weight\nlbf"};
  // One predicate, BHAGridColumnEditable, decides both the colour and the lock: blue columns can
  // be typed in, red ones are locked. Column 0 is black whatever the predicate says.
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(g->column(i)->caption(), captions[i]);
    const QColor expected = i == 0                     ? QColor(Qt::black)
                            : BHAGridColumnEditable(i) ? QColor(0, 0, 255)
                                                       : QColor(255, 0, 0);
    EXPECT_EQ(g->column(i)->foreColor(), expected) << i;
    EXPECT_EQ(g->column(i)->locked(), !BHAGridColumnEditable(i)) << i;
  }
  EXPECT_EQ(g->column(7)->toolTip(),
            QStringLiteral("For Collars, Drill Pipe and HWDP enter lbf/Ft else enter Dead Weight"));
  ASSERT_EQ(g->recordCount(), 3);
  // The bit: its drop as the inner drop; collars: inch formats, the drill pipe its length to the surface.
  EXPECT_EQ(g->cellTextAt(0, 1), QStringLiteral("8.50"));
  // The same figure as the summary's bit drop, here with two decimals.
  EXPECT_EQ(g->cellTextAt(0, 4), QStringLiteral("1342.22"));
  EXPECT_EQ(g->cellTextAt(1, 2), QStringLiteral("2.813"));
  EXPECT_EQ(g->cellTextAt(1, 4), QStringLiteral("32.64"));
  EXPECT_EQ(g->cellTextAt(2, 3), QStringLiteral("9909.00"));
  EXPECT_EQ(g->cellTextAt(1, 7), QStringLiteral("8900.00"));
  // The wet weight is the dry weight times (490 - 74.8) / 490 = 0.84735 in this 10 ppg mud, so
  // 8900 becomes 7541.39.
  EXPECT_EQ(g->cellTextAt(1, 8), Format(8900 * (490 - 74.8) / 490, QStringLiteral("#.00")));
}

TEST_F(HydraulicsWindowTest, AMotorOf1500LbIn10PpgMudWeighs127102Wet) {
  // The motor is added as item 4 and then changes places with the drill pipe, so that the pipe
  // stays on top of the string.
  addItem(4, "Motors", "Mud motor", "6 3/4", "", 25, 0, 1);
  // The pipe is parked on the free number 5 first. Giving the motor number 3 while the pipe still
  // had it would leave two rows that the next update could not tell apart.
  sql(QStringLiteral("UPDATE [tblBHAitems] SET [Item No] = 5 WHERE [Item No] = 3"));
  sql(QStringLiteral("UPDATE [tblBHAitems] SET [Item No] = 3 WHERE [Item No] = 4"));
  sql(QStringLiteral("UPDATE [tblBHAitems] SET [Item No] = 4 WHERE [Item No] = 5"));
  HydraulicsWindow w;
  ASSERT_EQ(w.bhaGrid()->cellTextAt(2, 0), QStringLiteral("Mud motor"));
  // Rows and columns count from 0: row 2 is item 3, the motor, and column 7 is the dry weight.
  w.editBHACell(2, 7, QStringLiteral("1500"));
  // 1500 * (490 - 74.8) / 490 = 1271.02, the same factor as for the collars.
  EXPECT_EQ(w.bhaGrid()->cellTextAt(2, 8), QStringLiteral("1271.02"));
  // The edit is in the table at once, while the window is still open.
  EXPECT_EQ(scalar(QStringLiteral("SELECT [Dry Weight] FROM [tblBHAitems] WHERE [Item No] = 3")).toDouble(), 1500);
  // The collars' (item 2) row was left alone: only the motor's row by its key.
  EXPECT_EQ(scalar(QStringLiteral("SELECT [Dry Weight] FROM [tblBHAitems] WHERE [Item No] = 2")).toDouble(), 8900);
}

TEST_F(HydraulicsWindowTest, DimensionEditsStoreTheTextAndRefuseWhatIsNoNumber) {
  HydraulicsWindow w;
  // Messages raised while the window opened are dropped, so that the history holds just what the
  // edits below cause.
  platform::Dialogs::clearHistory();
  w.editBHACell(1, 1, QStringLiteral("6 3/4"));
  EXPECT_TRUE(platform::Dialogs::history().isEmpty());
  EXPECT_EQ(w.bhaGrid()->cellTextAt(1, 1), QStringLiteral("6.75"));
  // The stored text and the shown text are both remembered, since a refused edit must leave the
  // two of them unchanged.
  const QString id = scalar(QStringLiteral("SELECT [IDFrac] FROM [tblBHAitems] WHERE [Item No] = 2")).toString();
  const QString shownId = w.bhaGrid()->cellTextAt(1, 2);
  w.editBHACell(1, 2, QStringLiteral("abc"));
  ASSERT_FALSE(platform::Dialogs::history().isEmpty());
  // The message quotes the text as typed and names the column it was typed in.
  EXPECT_EQ(platform::Dialogs::history().first().text, QStringLiteral("abc ID is not properly formatted for a number"));
  // Refused: the item keeps its size, stored and shown.
  EXPECT_EQ(scalar(QStringLiteral("SELECT [IDFrac] FROM [tblBHAitems] WHERE [Item No] = 2")).toString(), id);
  EXPECT_EQ(w.bhaGrid()->cellTextAt(1, 2), shownId);
  // A decimal comma is read as every size box reads it.
  w.editBHACell(1, 2, QStringLiteral("2,25"));
  // Compared as a number, so the count of decimals in the column does not matter.
  EXPECT_DOUBLE_EQ(w.bhaGrid()->cellTextAt(1, 2).toDouble(), 2.25);
  // The bit's OD gives the hole diameter.
  w.editBHACell(0, 1, QStringLiteral("8 3/4"));
  EXPECT_EQ(w.fieldText(field::HoleDiameter), QStringLiteral("8.75"));
}

TEST_F(HydraulicsWindowTest, InputChecksInTheirOrder) {
  struct Case {
    // The mode in which the field is an input: the flow is checked when the pressure is solved,
    // the surface pressure when the flow is solved.
    int mode;
    const char* field;
    const char* text;
    const char* message;
  } cases[] = {
      {kSolvePressure, "txtDepth", "0", "Your HOLE DEPTH needs to be input"},
      {kSolvePressure, "txtPV", "0", "Your PLASTIC VISCOSITY needs to be input"},
      {kSolvePressure, "txtYP", "-1", "Your YIELD POINT needs to be input"},
      {kSolvePressure, "txtMudWeight", "0", "Your Mud Weight needs to be input"},
      {kSolvePressure, "txtFlow", "0", "Your Flowrate needs to be input"},
      {kSolveFlow, "txtPressure", "0", "Your SURFACE PRESSURE needs to be input"},
      {kSolveForTFA, "txtTFA", "0", "Your TFA needs to be input"},
  };
  for (const Case& c : cases) {
    // Each window saves what was typed when it closes: every case starts from the good inputs.
    sql(
        QStringLiteral("UPDATE [tblbhahydinputs] SET [Flowrate] = 400, [PRESSURE] = 3000, [Depth] = 10000, "
                       "[Mud Weight] = 10, [PV] = 20, [YP] = 10"));
    // The case before left its own mode in the workspace. The window must open in a mode for which
    // the good inputs suffice, or the "OK" below would not hold.
    hydraulics::workspace().State.SolveMode = kSolvePressure;
    HydraulicsWindow w;
    ASSERT_EQ(w.statusText(), QStringLiteral("OK")) << c.message;
    // Counted while the results are good: a calculation refused by a check must leave the earlier
    // annular results standing and not empty the grid.
    const int annularRows = w.annularGrid()->recordCount();
    w.chooseSolveMode(c.mode);
    w.enterField(QString::fromLatin1(c.field), QString::fromLatin1(c.text));
    // Leaving the field has already run the check; the explicit call shows that the refusal is
    // also reported to the caller.
    EXPECT_FALSE(w.Calculate());
    EXPECT_EQ(w.statusText(), QString::fromLatin1(c.message));
    // Page 1 is General Input, where the missing value can be typed.
    EXPECT_EQ(w.tabs()->currentIndex(), 1);
    EXPECT_EQ(w.annularGrid()->recordCount(), annularRows);
    w.reject();
  }
  // A check earlier in the order wins: no depth and no PV asks for the depth.
  sql(QStringLiteral("UPDATE [tblbhahydinputs] SET [Flowrate] = 400, [Depth] = 10000, [PV] = 20"));
  hydraulics::workspace().State.SolveMode = kSolvePressure;
  HydraulicsWindow w;
  // After this line the PV is the input asked for; clearing the depth next must replace that
  // message with the earlier check's.
  w.enterField(field::PV, QStringLiteral("0"));
  w.enterField(field::Depth, QStringLiteral("0"));
  EXPECT_EQ(w.statusText(), QStringLiteral("Your HOLE DEPTH needs to be input"));
}

// The depth still empty and its box holding the keyboard, a click on another tab leaves the box
// and fails its check: the window comes back to General Input with the box in view and the
// keyboard in it, never on another page with the keys going into a box nobody sees.
TEST_F(HydraulicsWindowTest, ALeftCheckBringsItsFieldBackIntoView) {
  // Set in the table before the window opens, so the depth is missing from the start without
  // anything having been typed.
  sql(QStringLiteral("UPDATE [tblbhahydinputs] SET [Depth] = 0"));
  HydraulicsWindow w;
  w.show();
  QApplication::setActiveWindow(&w);
  // A widget has the keyboard focus only while its window is active, so the focus checks below
  // would mean nothing before this.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  auto* depth = w.findChild<QLineEdit*>(QStringLiteral("txtDepth"));
  ASSERT_NE(depth, nullptr);
  // The box's page has to be showing first, because a hidden box cannot take the keyboard.
  w.tabs()->setCurrentIndex(1);
  depth->setFocus(Qt::MouseFocusReason);
  QApplication::processEvents();
  ASSERT_TRUE(depth->hasFocus());
  QTabBar* bar = w.tabs()->tabBar();
  // The tab is found by its caption, so the test does not depend on the order of the pages.
  int casing = -1;
  for (int i = 0; i < bar->count(); ++i)
    if (bar->tabText(i) == QStringLiteral("Casing Info")) casing = i;
  ASSERT_GE(casing, 0);
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(casing).center());
  // The way back to the page may run through queued events that queue others, so several rounds
  // are processed before the state is looked at.
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  EXPECT_EQ(w.statusText(), QStringLiteral("Your HOLE DEPTH needs to be input"));
  EXPECT_EQ(w.tabs()->currentIndex(), 1);
  EXPECT_TRUE(w.tabs()->currentWidget()->isAncestorOf(depth)) << "the bar and the page disagree";
  EXPECT_TRUE(depth->isVisible()) << "the keyboard is in a box that is not shown";
  EXPECT_EQ(QApplication::focusWidget(), depth);
  w.reject();
}

TEST_F(HydraulicsWindowTest, SolveFlowFindsTheFlowForThePressure) {
  // The inverse of the hand-checked case: its pressure goes in, the flow starts at 0, and the
  // search has to arrive at 400 by itself.
  sql(QStringLiteral("UPDATE [tblbhahydinputs] SET [PRESSURE] = 2079.15, [Flowrate] = 0"));
  hydraulics::workspace().State.SolveMode = kSolveFlow;
  HydraulicsWindow w;
  EXPECT_EQ(w.fieldText(field::Flow), QStringLiteral("400.0"));
  const auto rows = summary(w);
  EXPECT_EQ(rows["Surface Drop"], QStringLiteral("31.9"));
  EXPECT_EQ(rows["Annular Drop"], QStringLiteral("188.7"));
  // The search stops near the pressure, not exactly on it. The bit drop goes with the square of
  // the flow, so 0.04 gpm off 400 already moves it by about 0.27 psi.
  EXPECT_NEAR(Val(rows["Bit Drop "]), 1342.1, 0.3);
}

TEST_F(HydraulicsWindowTest, AFlowSearchThatFailsKeepsTheEnteredFlowRate) {
  // Collars wider than the hole: every calculation of the search is refused.
  sql(QStringLiteral("UPDATE [tblBHAitems] SET [ODFrac] = '9' WHERE [Item No] = 2"));
  // A flow unlike the fixture's 400, so a value replaced by a trial of the search or by a default
  // would show.
  sql(QStringLiteral("UPDATE [tblbhahydinputs] SET [Flowrate] = 1514.2"));
  hydraulics::workspace().State.SolveMode = kSolveFlow;
  {
    HydraulicsWindow w;
    EXPECT_FALSE(w.Calculate());
    // The search tries its flows in the shared inputs, so after a failure the entered value has to
    // be back there.
    EXPECT_DOUBLE_EQ(hydraulics::workspace().Inputs[1].FlowRate, 1514.2);
    ASSERT_FALSE(platform::Dialogs::history().isEmpty());
    EXPECT_TRUE(platform::Dialogs::history().last().text.startsWith(
        QStringLiteral("Your specified OD for item #Drill collar")));
    w.close();
  }
  // Closing the window saved the inputs, so the entered flow must have survived in the table as
  // well as in memory.
  EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT [Flowrate] FROM [tblbhahydinputs]")).toDouble(), 1514.2);
}

TEST_F(HydraulicsWindowTest, SolveForTFAPicksJetsAndStoresThem) {
  hydraulics::workspace().State.SolveMode = kSolveForTFA;
  // Outside the bit the string takes about 737 psi at 400 gpm (2079.15 - 1342.2), which leaves
  // some 1763 for the bit. Three 12s take 1342 there, so smaller jets have to be picked.
  sql(QStringLiteral("UPDATE [tblbhahydinputs] SET [PRESSURE] = 2500"));
  HydraulicsWindow w;
  EXPECT_EQ(w.statusText(), QStringLiteral("OK"));
  BitRecord expected;
  // The expected jets come from the unrounded TFA that the window's calculation left in the state,
  // through the same picker.
  ASSERT_TRUE(PickJetsForTFA(hydraulics::workspace().State.SolvedTFA, 3, expected));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(hydraulics::workspace().Cases.value(1).Bit.Jets[i], expected.Jets[i]);
    EXPECT_EQ(scalar(QStringLiteral("SELECT [Jet%1] FROM [tblBHAINFO]").arg(i + 1)).toDouble(), expected.Jets[i]);
    EXPECT_EQ(w.jetLabel(i), Format(expected.Jets[i], QStringLiteral("#")));
  }
  // Jets of table sizes do not give the solved TFA exactly, so the wanted pressure is met by
  // searching the flow again with the picked jets.
  EXPECT_NEAR(hydraulics::workspace().State.SystemPressure, 2500, 0.1);
  const auto rows = summary(w);
  EXPECT_EQ(rows["Bit Drop "], Format(hydraulics::workspace().State.BitPressureDrop, QStringLiteral("#.0")));
  // The flow search is a step inside this mode and must not leave the window in the flow mode.
  EXPECT_EQ(hydraulics::workspace().State.SolveMode, kSolveForTFA);
  // In this mode a jet cannot be moved by hand.
  platform::Dialogs::clearHistory();
  // The arguments are the jet, counted from 0, and a position in the nozzle table. The move is
  // answered with a message and the jet stays as picked.
  w.moveJet(0, 3);
  ASSERT_EQ(platform::Dialogs::history().size(), 1);
  EXPECT_EQ(platform::Dialogs::history().first().title, QStringLiteral(" INFORMATION "));
  EXPECT_EQ(hydraulics::workspace().Cases.value(1).Bit.Jets[0], expected.Jets[0]);
}

TEST_F(HydraulicsWindowTest, OpeningLeavesStoredJetsAsTheyAre) {
  // Neither value is one the window can set: 17 is not in the nozzle table, where it would fall to
  // 16, and 12 jets are more than the ten it shows.
  sql(QStringLiteral("UPDATE [tblBHAINFO] SET [Jet1] = 17, [NumJets] = 12"));
  {
    HydraulicsWindow w;
    EXPECT_EQ(w.fieldText(field::NumJets), QStringLiteral("10"));  // a stored count of 12 opens as 10
    EXPECT_EQ(w.jetLabel(0), QStringLiteral("17"));
    // Jets count from 0, so this is the tenth and last one.
    EXPECT_TRUE(w.jetVisible(9));
    w.close();
  }
  // Had opening or closing passed the jet through the nozzle table, 16 would be stored here.
  EXPECT_EQ(scalar(QStringLiteral("SELECT [Jet1] FROM [tblBHAINFO]")).toDouble(), 17);
  EXPECT_EQ(scalar(QStringLiteral("SELECT [Jet4] FROM [tblBHAINFO]")).toDouble(), 17);
  // The count is limited to 10 for display only; the table keeps its 12.
  EXPECT_EQ(scalar(QStringLiteral("SELECT [NumJets] FROM [tblBHAINFO]")).toInt(), 12);
  // A jet the user moves is stored with the TFA of the jets.
  sql(QStringLiteral("UPDATE [tblBHAINFO] SET [Jet1] = 12, [NumJets] = 3"));
  HydraulicsWindow w;
  // moveJet takes a position in the nozzle table, not a size, hence the lookup for 14.
  w.moveJet(0, NozzleIndexForSize(14));
  EXPECT_EQ(scalar(QStringLiteral("SELECT [Jet1] FROM [tblBHAINFO]")).toDouble(), 14);
  // The squares of the jets 14, 12 and 12 in 32nds of an inch: 484 / 1024 * 0.7853975 = 0.3712.
  EXPECT_NEAR(scalar(QStringLiteral("SELECT [TFA] FROM [tblBHAINFO]")).toDouble(),
              (196 + 144 + 144) / 1024.0 * 0.7853975, 1e-5);
  EXPECT_EQ(w.fieldText(field::TFA), QStringLiteral("0.371 Sq In."));
}

TEST_F(HydraulicsWindowTest, ModelPowerLaw1OnlyWhenNoneIsStoredAndKeptAcrossThePrintPreview) {
  // No model stored is the one case in which the window chooses by itself; the choice made below
  // has to win over it from then on.
  sql(QStringLiteral("UPDATE [tblbhahydinputs] SET [Model] = NULL"));
  {
    HydraulicsWindow w;
    EXPECT_EQ(w.modelList()->currentText(), QStringLiteral("Power Law-1"));
    EXPECT_EQ(hydraulics::workspace().State.RheologyModel, kPowerLaw1);
    w.chooseModel(QStringLiteral("Bingham Plastic"));
    EXPECT_EQ(hydraulics::workspace().State.RheologyModel, kBinghamPlastic);
    int pages = 0;
    const QString pdf = folders_->root() + QStringLiteral("/hydraulics.pdf");
    // The second list answers the file dialog of the PDF export, so nothing waits for a user.
    platform::Dialogs::script({}, {pdf});
    QString caller;
    // Queued before print() is called, because print() returns only when the preview is closed;
    // the timer fires inside the preview's own event loop. Without miFClose() the test would hang
    // there.
    QTimer::singleShot(0, [&] {
      CustomPreviewWindow* preview = CustomPreviewWindow::Instance();
      caller = preview->caller();
      // The page count is taken while the preview is open and checked after print() has returned.
      pages = preview->arvPreview()->pages().count();
      preview->miFEPDF();
      preview->miFClose();
    });
    ASSERT_TRUE(w.print());
    EXPECT_GE(pages, 1);
    EXPECT_GT(QFile(pdf).size(), 1000);
    if (qEnvironmentVariableIsSet("KELVANE_SAVE_REPORT")) {
      // QFile::copy does not overwrite, so a picture of an earlier run is removed first.
      QFile::remove(qEnvironmentVariable("KELVANE_SAVE_REPORT"));
      QFile::copy(pdf, qEnvironmentVariable("KELVANE_SAVE_REPORT"));
    }
    EXPECT_EQ(caller, QStringLiteral("HYDRAULICS"));
    EXPECT_EQ(w.modelList()->currentText(), QStringLiteral("Bingham Plastic"));
    EXPECT_EQ(hydraulics::workspace().State.RheologyModel, kBinghamPlastic);
    EXPECT_FALSE(w.chart().isNull());
    w.close();
  }
  // Read after the window has closed, since the chosen model is saved with the other inputs.
  EXPECT_EQ(scalar(QStringLiteral("SELECT [Model] FROM [tblbhahydinputs]")).toString(),
            QStringLiteral("Bingham Plastic"));
  HydraulicsWindow again;
  EXPECT_EQ(again.modelList()->currentText(), QStringLiteral("Bingham Plastic"));
}

TEST_F(HydraulicsWindowTest, MetricJobShowsItsOilfieldTwinInItsUnits) {
  HydraulicsWindow field;
  const auto oil = summary(field);
  // The state keeps the drop in psi whatever the job's units, so it can be compared directly with
  // the metric job's below.
  const double bitDrop = hydraulics::workspace().State.BitPressureDrop;
  const double impact = hydraulics::workspace().State.SummaryImpactForce;
  // Closed before the rows change, because closing writes the window's inputs to the table and
  // would overwrite the metric values.
  field.close();

  // The same job stored in metric units.
  units::UnitSet& u = units::UnitSets()[1];
  const struct {
    Quantity q;
    float f;
    const char* label;
  } metric[] = {{Quantity::LENGTH, 0.3048f, "m"},
                {Quantity::OD, 25.4f, "mm"},
                {Quantity::ID, 25.4f, "mm"},
                {Quantity::FLOWRATE, 3.785412f, "L/min"},
                {Quantity::DENSITY, 119.8264273f, "kg/m3"},
                {Quantity::PRESSURE, 6.894757293f, "kPa"},
                {Quantity::HHP, 0.745699872f, "kW"},
                {Quantity::IMPACT, 0.444822162f, "daN"},
                {Quantity::WEIGHT, 0.45359237f, "Kg"},
                {Quantity::MASS, 0.45359237f, "Kg"},
                {Quantity::TFA, 645.16f, "Sq mm"}};
  // Name and label get the same text, so it does not matter here which of the two a caption uses.
  for (const auto& m : metric) {
    u.SetFactor(m.q, m.f);
    u.SetUnitName(m.q, QString::fromLatin1(m.label));
    u.SetUnitLabel(m.q, QString::fromLatin1(m.label));
  }
  // Each value is converted with the factor of its own quantity, so the window must arrive at the
  // same oilfield figures when it divides them out again.
  sql(QStringLiteral("UPDATE [tblbhahydinputs] SET [Flowrate] = ?, [PRESSURE] = ?, [Depth] = ?, [HOLEDIAM] = ?, "
                     "[Mud Weight] = ?"),
      {400 * 3.785412, 3000 * 6.894757293, 10000 * 0.3048, 8.5 * 25.4, 10 * 119.8264273});
  sql(QStringLiteral("UPDATE [tblBHAitems] SET [ODFrac] = ?, [IDFrac] = ?, [Length] = ? WHERE [Item No] = 2"),
      {6.5 * 25.4, 2.8125 * 25.4, 90 * 0.3048});
  sql(QStringLiteral("UPDATE [tblBHAitems] SET [ODFrac] = ?, [IDFrac] = ?, [Length] = ? WHERE [Item No] = 3"),
      {5 * 25.4, 4.276 * 25.4, 9909 * 0.3048});
  sql(QStringLiteral("UPDATE [tblBHAitems] SET [ODFrac] = ?, [Length] = ? WHERE [Item No] = 1"), {8.5 * 25.4, 0.3048});
  sql(QStringLiteral("UPDATE [tblJobCasing] SET [Size] = '244.5', [OD] = ?, [ID] = ?, [Set Depth] = ?"),
      {9.625 * 25.4, 8.835 * 25.4, 5000 * 0.3048});
  HydraulicsWindow w;
  ASSERT_EQ(w.statusText(), QStringLiteral("OK"));
  const auto rows = summary(w);
  EXPECT_NEAR(hydraulics::workspace().State.BitPressureDrop, bitDrop, 0.5);
  // Both sides are texts rounded for display; the 0.05 psi lost on the oilfield side alone is 0.34
  // kPa.
  EXPECT_NEAR(Val(rows["Bit Drop "]), Val(oil["Bit Drop "]) * 6.894757, 3);
  EXPECT_NEAR(Val(rows["ECD "]), Val(oil["ECD "]) * 119.8264, 1);
  EXPECT_NEAR(Val(rows["HSI "]), Val(oil["HSI "]) * 745.699872 / 645.16, 0.02);
  EXPECT_EQ(w.summaryGrid()->cellTextAt(6, 2), QStringLiteral("Watts/mm²"));
  // The impact comes from the state in pounds and not from the rounded grid, so the tolerance can
  // be small.
  EXPECT_NEAR(Val(rows["Impact Force"]), impact * 0.444822162, 0.2);
  EXPECT_EQ(w.summaryGrid()->cellTextAt(9, 2), QStringLiteral("daN"));
  // The velocity has no factor of its own here: feet per second become metres per second by the
  // length factor.
  EXPECT_NEAR(Val(rows["Nozl Velocity"]), Val(oil["Nozl Velocity"]) * 0.3048, 0.05);
  EXPECT_EQ(w.bhaGrid()->column(1)->caption(), QStringLiteral("O.D.\nmm"));
  // 6.5 in * 25.4 = 165.1 mm.
  EXPECT_EQ(w.bhaGrid()->cellTextAt(1, 1), QStringLiteral("165.1"));
}

TEST_F(HydraulicsWindowTest, CasingRunAfterABHAIsInTheHoleOfTheBHAsAfterIt) {
  // Run_AFTER_BHA_no is 3: BHA 3 still drills without this casing, and BHA 4 is the first to have
  // it.
  sql(
      QStringLiteral("INSERT INTO [tblJobCasing] ([JOB ID],[Size],[OD],[ID],[Weight],[Top Depth],[Set Depth],"
                     "[Run_AFTER_BHA_no]) VALUES ('J1','7',7,6.276,26,4800,9000,3)"));
  sql(QStringLiteral("INSERT INTO [tblBHAINFO] ([Job no ID],[BHA #],[NumJets]) VALUES ('J1',3,0),('J1',4,0)"));
  // Both BHAs get the same string, so any difference between the two windows comes from the
  // casing.
  for (int bha : {3, 4}) {
    addItem(1, "Bits", "Bit", "6", "", 1, 50, bha);
    addItem(2, "Drill Pipe", "Drill pipe", "4", "3.34", 1000, 1000, bha);
  }
  // A reference, so the BHA number set through it is the one the next window opens with.
  Session& s = session();
  s.context.CurrentBHANumber = 3;
  {
    HydraulicsWindow w;
    // The casing keeps the size it was entered with: it names the annular section.
    EXPECT_EQ(hydraulics::workspace().Cases[1].CasingTable[0].Size, QStringLiteral("9 5/8"));
    // An empty size marks an unused place in the casing table. The 1 in Cases[1] is not the BHA
    // number: BHA 3 and BHA 4 are both read there.
    EXPECT_TRUE(hydraulics::workspace().Cases[1].CasingTable[1].Size.isEmpty());
    w.close();
  }
  s.context.CurrentBHANumber = 4;
  HydraulicsWindow w;
  EXPECT_EQ(hydraulics::workspace().Cases[1].CasingTable[1].Size, QStringLiteral("7"));
  EXPECT_FLOAT_EQ(hydraulics::workspace().Cases[1].CasingTable[1].ID, 6.276f);
}

TEST_F(HydraulicsWindowTest, ElevenCasingStringsSayTheProgramTakesTen) {
  // With the fixture's 9 5/8 casing these ten make eleven, one more than the table takes.
  for (int i = 1; i <= 10; ++i)
    sql(QStringLiteral("INSERT INTO [tblJobCasing] ([JOB ID],[Size],[OD],[ID],[Set Depth]) VALUES ('J1','7',7,6.3,?)"),
        {5000 + i * 100});
  HydraulicsWindow w;
  QStringList texts;
  // All messages are collected, since the one looked for need not be the first or the last.
  for (const auto& r : platform::Dialogs::history()) texts << r.text;
  EXPECT_TRUE(texts.contains(QStringLiteral(" Program allows only 10 casing points")));
}

TEST_F(HydraulicsWindowTest, ANewBHAGetsItsRowsAndAskForTheDepth) {
  // The items stay, so the BHA can be opened, but its inputs and the job's casing have to be
  // created by the window.
  sql(QStringLiteral("DELETE FROM [tblbhahydinputs]"));
  sql(QStringLiteral("DELETE FROM [tblJobCasing]"));
  HydraulicsWindow w;
  EXPECT_EQ(w.statusText(), QStringLiteral("Your HOLE DEPTH needs to be input"));
  // Exactly one row: opening inserts the inputs for this BHA once.
  EXPECT_EQ(
      scalar(QStringLiteral("SELECT COUNT(*) FROM [tblbhahydinputs] WHERE [JOB ID] = 'J1' AND [BHA #] = 1")).toInt(),
      1);
  // A job without casing gets a first row of size 20.
  EXPECT_EQ(scalar(QStringLiteral("SELECT [Size] FROM [tblJobCasing]")).toString(), QStringLiteral("20"));
  // The inputs typed are saved when the window closes.
  w.enterField(field::Depth, QStringLiteral("10000"));
  w.close();
  EXPECT_EQ(scalar(QStringLiteral("SELECT [Depth] FROM [tblbhahydinputs]")).toDouble(), 10000);
}

// The collars on top of a new BHA reach the surface, so a depth sets their length. Until a
// depth is entered the hole is not known: they keep their own 270 ft, never the other items'
// 60.65 ft below zero. A hole shallower than the items below them leaves none of them.
TEST_F(HydraulicsWindowTest, TheTopPipeKeepsItsLengthUntilAHoleDepthIsEntered) {
  sql(QStringLiteral("DELETE FROM [tblbhahydinputs]"));
  sql(QStringLiteral("DELETE FROM [tblBHAitems]"));
  // Bit, motor and MWD add up to 1.15 + 29.5 + 30 = 60.65 ft, the length taken off the depth
  // below.
  addItem(1, "Bits", "PDC bit", "8 1/2", "", 1.15, 120);
  addItem(2, "Motors", "Mud motor", "6 3/4", "", 29.5, 2500);
  addItem(3, "MWD", "MWD collar", "6 3/4", "", 30, 2800);
  addItem(4, "DC", "Drill collars", "6 1/2", "2 13/16", 270, 8900);
  HydraulicsWindow w;
  grid::DataGrid* g = w.bhaGrid();
  ASSERT_EQ(g->recordCount(), 4);
  EXPECT_EQ(g->cellTextAt(3, 3), QStringLiteral("270.00"));
  // 5000 - 60.65 = 4939.35, while 40 - 60.65 would be negative and stops at 0. The last case shows
  // that the length comes back from 0, since it is worked out from the depth anew.
  const struct {
    const char* depth;
    const char* length;
  } cases[] = {{"5000", "4939.35"}, {"40", "0.00"}, {"1000", "939.35"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.depth);
    w.enterField(field::Depth, QString::fromLatin1(c.depth));
    EXPECT_EQ(g->cellTextAt(3, 3), QString::fromLatin1(c.length));
  }
}

TEST_F(HydraulicsWindowTest, ASaveThatFailsIsShownAndTheWindowStaysOpen) {
  HydraulicsWindow w;
  w.show();
  // Gives the window something to save; the value has to outlast the failed attempts below.
  w.enterField(field::Depth, QStringLiteral("9000"));
  // The trigger makes the database refuse each update of the inputs with the text "locked", while
  // reading goes on working. The row exists already, so the save is an update and meets the
  // trigger.
  sql(QStringLiteral(
      "CREATE TRIGGER refuse BEFORE UPDATE ON [tblbhahydinputs] BEGIN SELECT RAISE(ABORT, 'locked'); END"));
  platform::Dialogs::clearHistory();
  EXPECT_FALSE(w.gotoBHAs());
  EXPECT_TRUE(w.isVisible());
  ASSERT_FALSE(platform::Dialogs::history().isEmpty());
  EXPECT_TRUE(platform::Dialogs::history().last().text.contains(QStringLiteral("locked")));
  // Close and Escape are tried as well, because each way out has to pass the save before the
  // window may go.
  w.close();
  EXPECT_TRUE(w.isVisible());
  w.reject();  // Escape
  EXPECT_TRUE(w.isVisible());
  sql(QStringLiteral("DROP TRIGGER refuse"));
  // With the trigger gone the same window saves at the next try, including the depth typed before
  // the first failure.
  EXPECT_TRUE(w.gotoBHAs());
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(scalar(QStringLiteral("SELECT [Depth] FROM [tblbhahydinputs]")).toDouble(), 9000);
}

// The row is saved as the window goes with what the box being typed in holds: its value reaches
// the inputs before they are saved, whichever way the window is closed.
TEST_F(HydraulicsWindowTest, TheBoxBeingTypedIsSavedHoweverTheWindowCloses) {
  const struct {
    // A reference to one of the field name constants, which outlive the table.
    const QString& box;
    const char* column;
    const char* typed;
    double stored;
  } boxes[] = {{field::Depth, "Depth", "9100", 9100},
               {field::YieldPoint, "YP", "14", 14},
               {field::MudWeight, "Mud Weight", "11.5", 11.5}};
  for (const test::ClosingWay& way : test::kClosingWays) {
    for (const auto& b : boxes) {
      SCOPED_TRACE(std::string(way.name) + ", " + b.column);
      HydraulicsWindow w;
      w.show();
      ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
      auto* box = w.findChild<QLineEdit*>(b.box);
      ASSERT_TRUE(box);
      w.tabs()->setCurrentIndex(1);  // General Input
      QTest::mouseClick(box, Qt::LeftButton);
      QApplication::processEvents();
      // Selects the whole old text, so the keys typed next replace it instead of being added to
      // it.
      QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(box, QString::fromLatin1(b.typed));
      // Nothing has moved the focus out of the box yet, so the typed value exists only as its text
      // when the closing starts.
      way.close(&w);
      EXPECT_FALSE(w.isVisible());
      EXPECT_DOUBLE_EQ(
          scalar(
              QStringLiteral("SELECT [%1] FROM [tblbhahydinputs] WHERE [BHA #] = 1").arg(QString::fromLatin1(b.column)))
              .toDouble(),
          b.stored);
    }
  }
}

// A click on the current tab ends the edit of the box being typed in (its value reaches the
// calculation) and gives the box the focus back as it was: not entered anew, so neither put
// in its entry format nor wholly selected, and the next keys go on at the cursor.
TEST_F(HydraulicsWindowTest, AClickOnATabKeepsTheBoxBeingTypedAsItWas) {
  HydraulicsWindow w;
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  w.tabs()->setCurrentIndex(1);  // General Input
  auto* depth = w.findChild<QLineEdit*>(field::Depth);
  ASSERT_TRUE(depth);
  QTest::mouseClick(depth, Qt::LeftButton);
  QApplication::processEvents();
  QTest::keyClick(depth, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(depth, QStringLiteral("91"));
  QTabBar* bar = w.tabs()->tabBar();
  // Tab 1 is the page already showing, so the click changes no page and just takes the focus from
  // the box for a moment.
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
  QApplication::processEvents();
  // The unfinished 91 is in the inputs, which shows that the click did end the edit.
  EXPECT_FLOAT_EQ(hydraulics::workspace().Inputs[1].Depth, 91.0f);
  EXPECT_TRUE(depth->hasFocus());
  // The keys go to whatever has the focus. Had the box been selected as a whole, they would have
  // replaced the 91 and left 00.
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("00"));
  EXPECT_EQ(depth->text(), QStringLiteral("9100"));
  w.close();
  EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT [Depth] FROM [tblbhahydinputs]")).toDouble(), 9100);
}

TEST_F(HydraulicsWindowTest, OpenedAsTheMenusOpenItPrintsToPdfAndGoesBack) {
  const QString pdf = folders_->root() + QStringLiteral("/fromMenu.pdf");
  platform::Dialogs::script({}, {pdf});
  bool printed = false;
  // ShowHydraulicsWindow returns only when its window is closed, so the work is queued first and
  // runs inside the window's event loop. It may change the local flag by reference for the same
  // reason.
  QTimer::singleShot(0, [&] {
    // The window is made inside ShowHydraulicsWindow and not handed out, so it is found as the
    // active modal one.
    auto* w = qobject_cast<HydraulicsWindow*>(QApplication::activeModalWidget());
    if (!w) return;
    // A second timer is needed because print() blocks in turn until the preview is closed; this
    // one fires inside the preview's loop.
    QTimer::singleShot(0, [] {
      if (CustomPreviewWindow::HasInstance()) {
        CustomPreviewWindow::Instance()->miFEPDF();
        CustomPreviewWindow::Instance()->miFClose();
      }
    });
    printed = w->print();
    // Closes the window, which lets ShowHydraulicsWindow return.
    w->gotoBHAs();
  });
  ASSERT_TRUE(ShowHydraulicsWindow(nullptr, QStringLiteral("J1"), 1, true));
  EXPECT_TRUE(printed);
  EXPECT_GT(QFile(pdf).size(), 1000);
}

TEST_F(HydraulicsWindowTest, SummaryGridLayoutIsKeptInGridhydGrd) {
  {
    HydraulicsWindow w;
    // A width unlike the designed 1800, so the next window shows whether it read the file.
    w.summaryGrid()->column(0)->setWidthTwips(2600);
    // The file has the name and place from which the window reads its layout when it opens.
    ASSERT_TRUE(grid::SaveLayout(*w.summaryGrid(), folders_->program() + QStringLiteral("/gridhyd.grd")));
  }
  HydraulicsWindow w;
  EXPECT_EQ(w.summaryGrid()->column(0)->widthTwips(), 2600);
  // A damaged layout leaves the designed one.
  test::WriteAll(folders_->program() + QStringLiteral("/gridhyd.grd"), "{ not a layout");
  HydraulicsWindow again;
  EXPECT_EQ(again.summaryGrid()->column(0)->widthTwips(), 1800);
  // A layout that cannot be read must cost neither the columns nor the data: the eleven summary
  // rows are there.
  EXPECT_EQ(again.summaryGrid()->recordCount(), 11);
}

TEST_F(HydraulicsWindowTest, ABHAWithoutItemsIsRefused) {
  sql(QStringLiteral("DELETE FROM [tblBHAitems]"));
  // The refusal has to come before any window is shown, as nothing here would close a modal one.
  EXPECT_FALSE(ShowHydraulicsWindow(nullptr, QStringLiteral("J1"), 1));
  ASSERT_FALSE(platform::Dialogs::history().isEmpty());
  EXPECT_EQ(platform::Dialogs::history().first().text,
            QStringLiteral("You don't have a BHA from which to calculate Hydraulics"));
  EXPECT_EQ(platform::Dialogs::history().first().title, QStringLiteral("Reminder..."));
}

TEST_F(HydraulicsWindowTest, MudTablesAreReadOnlyReference) {
  // The mud database and the text of the surface cases have to be in the program folder before the
  // window is built, since it loads them on opening.
  CreateMudPropsDatabase(folders_->program() + QStringLiteral("/MudProps"));
  ASSERT_TRUE(QFile::copy(test::SourceDir() + QStringLiteral("/resources/share/kelvane/SURCASES.HTM"),
                          folders_->program() + QStringLiteral("/SURCASES.HTM")));
  HydraulicsWindow w;
  EXPECT_TRUE(w.surfaceCasesText().contains(QStringLiteral("Surface equipment cases")));
  grid::DataGrid* g = w.mudGrid();
  EXPECT_EQ(g->caption(), QStringLiteral("Gel-Water base Properties"));
  ASSERT_GT(g->recordCount(), 5);
  // The first two columns are in the data but hidden, so the mud weight in column 2 is the first
  // one seen.
  EXPECT_FALSE(g->column(0)->visible());
  EXPECT_FALSE(g->column(1)->visible());
  EXPECT_EQ(g->column(2)->caption(), QStringLiteral("Mud Wt"));
  // The same grid object is filled again with the other table, so g stays valid.
  w.chooseMudTable(2);
  EXPECT_EQ(g->caption(), QStringLiteral("Oil-Based Mud Properties"));
  EXPECT_FALSE(g->dataSource()->canWrite());
  if (qEnvironmentVariableIsSet("KELVANE_SAVE_WINDOW")) {
    w.resize(1180, 860);
    w.show();
    if (auto* optimise = w.findChild<QCheckBox*>(QStringLiteral("chkOptimize"))) optimise->setChecked(true);
    // The value is the beginning of a path: each page is saved with its number and .png added.
    const QString base = qEnvironmentVariable("KELVANE_SAVE_WINDOW");
    for (int i = 0; i < w.tabs()->count(); ++i) {
      w.tabs()->setCurrentIndex(i);
      // Lets the page just chosen be laid out and painted before it is grabbed.
      QApplication::processEvents();
      w.grab().save(base + QString::number(i) + QStringLiteral(".png"));
    }
  }
}

// "Optimize Bit" sweeps the flow that reaches the surface pressure through the BHA and the mud:
// without one of them it says which input is missing, as Calculate does, and shows no maxima.
TEST_F(HydraulicsWindowTest, OptimizeBitWithoutAnInputSaysWhichIsMissing) {
  const struct {
    const char* what;
    const char* update;
    const char* message;
  } cases[] = {
      {"no inputs", "[Flowrate] = 0, [PRESSURE] = 0, [Depth] = 0, [Mud Weight] = 0, [PV] = 0, [YP] = 0",
       "Your HOLE DEPTH needs to be input"},
      {"no surface pressure", "[PRESSURE] = 0", "Your SURFACE PRESSURE needs to be input"},
      {"no mud weight", "[Mud Weight] = 0", "Your Mud Weight needs to be input"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    sql(
        QStringLiteral("UPDATE [tblbhahydinputs] SET [Flowrate] = 400, [PRESSURE] = 3000, [Depth] = 10000, "
                       "[Mud Weight] = 10, [PV] = 20, [YP] = 10"));
    sql(QStringLiteral("UPDATE [tblbhahydinputs] SET ") + QString::fromLatin1(c.update));
    // In this mode the surface pressure is not needed to calculate, yet the sweep needs it, so its
    // absence shows up only when the box is ticked.
    hydraulics::workspace().State.SolveMode = kSolvePressure;
    HydraulicsWindow w;
    // Cleared after opening, because the window's first calculation may already have beeped over
    // the same missing input.
    platform::Dialogs::clearHistory();
    auto* optimise = w.findChild<QCheckBox*>(QStringLiteral("chkOptimize"));
    ASSERT_NE(optimise, nullptr);
    // Ticking the box starts the sweep at once; there is no separate call.
    optimise->setChecked(true);
    EXPECT_EQ(w.statusText(), QString::fromLatin1(c.message));
    EXPECT_EQ(w.tabs()->currentIndex(), 1);
    for (const char* panel : {"Panel3D3_0", "Panel3D3_1"})
      EXPECT_EQ(w.findChild<QPushButton*>(QLatin1String(panel))->text(), QString()) << panel;
    // A beep, as Calculate gives, and no message box from inside a sweep.
    QStringList shown;
    for (const platform::DialogRecord& r : platform::Dialogs::history())
      shown << r.kind + QStringLiteral(": ") + r.text;
    // Kind and text are compared together: exactly one beep, which carries no text, and nothing
    // else.
    EXPECT_EQ(shown, QStringList({QStringLiteral("Beep: ")}));
    w.reject();
  }
  // With its inputs it sweeps and shows its maxima at a flow above zero.
  sql(
      QStringLiteral("UPDATE [tblbhahydinputs] SET [Flowrate] = 400, [PRESSURE] = 3000, [Depth] = 10000, "
                     "[Mud Weight] = 10, [PV] = 20, [YP] = 10"));
  HydraulicsWindow w;
  w.findChild<QCheckBox*>(QStringLiteral("chkOptimize"))->setChecked(true);
  EXPECT_TRUE(w.maxHHPCaption().startsWith(QStringLiteral("MAX. HHP :")));
  // The panel on the window and the caption kept for other uses must be the same text.
  EXPECT_EQ(w.findChild<QPushButton*>(QStringLiteral("Panel3D3_0"))->text(), w.maxHHPCaption());
  EXPECT_GT(hydraulics::workspace().State.Optimisation.MaxHHPFlow, 0);
  w.reject();
}

}  // namespace
}  // namespace kelvane::hydraulics
