// Commands of the job window that reach across its pages, driven offscreen as a user drives
// them: the unit captions of every grid after a change of units, the neutral point of the
// day, the BHA's summary, "&Report Tolvin" and the first visit of REPORTS, the status bar,
// and "Straightline Rotary" on the slide sheet with surveys.

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include "core/survey/SurveyData.h"
#include "core/units/UnitSet.h"
#include "editor/bha/BhaItemsPage.h"
#include "editor/daylog/ActivityLogPage.h"
#include "editor/daylog/ActivityRules.h"
#include "editor/daylog/DayLog.h"
#include "editor/days/DayPage.h"
#include "editor/inventory/ToolInventoryPage.h"
#include "tests/editor/frame/EditorFixture.h"
#include "ui/grid/DataGrid.h"
#include "ui/report/ReportViewer.h"

using namespace kelvane;
using namespace kelvane::test;
using editor::JobWindow;

namespace {

// Drives the job window with mouse clicks, key presses and menu actions against a test database,
// then checks what it shows. A test adds the rows it needs, opens job A-100 on a chosen day, turns
// to a page and reads back captions, list lines, messages or stored rows. Order matters: rows go
// in before the window opens unless the test is about something picked later, and a page is turned
// to before its controls are used. The session, the unit sets and the surveys live outside the
// window, so tests also set or read them directly.
const QDate d5(2026, 3, 5), d6(2026, 3, 6);

// Adds no state to the base fixture. The drilling rows are a helper to call and not part of the
// set-up, because the slide sheet test needs its own footage and the status bar test needs none.
class JobWindowCommands : public EditorTest {
 protected:
  // The date goes into the session before the window is made, so the window comes up on that day.
  // The result of the open may be null, so callers assert on it before going on.
  JobWindow* openOn(const QString& job, const QDate& day) {
    session().context.CurrentReportDate = day;
    return open(job);
  }
  // Clicks the middle of the tab instead of setting the index, so the page turns by the same path
  // as for a user. The pending events are run before returning, so the caller can read the page at
  // once.
  static void clickTab(JobWindow* w, int tabControl, int page) {
    QTabBar* bar = w->tabs(tabControl)->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
    QApplication::processEvents();
  }
  template <typename T>
  static T* named(QWidget* w, const QString& name) {
    // The search goes through all descendants, including those on pages not turned to. A function
    // that returns a value cannot use ASSERT, so a missing control is recorded as a failure and
    // null is returned.
    T* found = w->findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
  }
  // BHA 2 of A-100 drilled on 6 March with 20 (thousand pounds) on the bit in 10 ppg mud.
  void drillingDay() {
    // Call this before openOn, so that the rows are there when the window loads. The run from 900
    // to 1000 gives the 100 ft that the summaries count, and the 20 on the bit reads as 20000 lbf
    // in the status line.
    for (
        const char* sql :
        {"INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No], [Cost Group], [Description], ODFrac, IDFrac, Length) "
         "VALUES ('A-100', 2, 1, 'Bits', 'PDC bit', '8 1/2', '0', 1)",
         "INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No], [Cost Group], [Description], ODFrac, IDFrac, Length) "
         "VALUES ('A-100', 2, 2, 'Drill Collars', 'Collars', '6 3/4', '2 13/16', 300)",
         "INSERT INTO tbljobdateitems ([JOB ID], [DATE], [START TIME], [END TIME], [BHA#], Code, [Start Depth], "
         "[End Depth], WOB, [Mud Wt], Inc) VALUES ('A-100', '2026-03-06', '1800', '2000', 2, 'Drilling', 900, 1000, 20, "
         "10, 5)"})
      db::Exec(db(), QString::fromLatin1(sql));
  }
};

TEST_F(JobWindowCommands, AChangeOfUnitsRebuildsTheCaptionsOfEveryGridAndOfTheMotorPage) {
  // The oilfield units of sizes the job takes when it opens.
  db::Exec(db(),
           "INSERT INTO TBKMEASUREMENTUNITS (Measurement, Unit, Conversion, [Unit Description], System) VALUES "
           "('Length', 'Feet', '1', 'Ft', 'ENGLISH'), ('OD', 'Inches', '1', 'In.', 'ENGLISH'), "
           "('ID', 'Inches', '1', 'In.', 'ENGLISH'), ('Flowrate', 'Gallons/Min', '1', 'GPM', 'ENGLISH')");
  JobWindow* w = openOn("A-100", d6);
  ASSERT_NE(w, nullptr);
  auto* items = w->findChild<bha::BhaItemsPage*>();
  auto* tools = w->findChild<inventory::ToolInventoryPage*>();
  auto* log = w->findChild<daylog::ActivityLogPage*>();
  ASSERT_TRUE(items && tools && log);
  // Finds the grid column from its field name. It holds log by reference, so once log is pointed
  // at a reopened window's page the same lambda reads the new grid.
  const auto logCaption = [&](const char* c) { return log->grid()->column(daylog::ActivityColumnOf(c))->caption(); };
  // Oilfield units as the job opens.
  EXPECT_EQ(items->grid()->column("Length")->caption(), "Length\r\n(Ft)");
  // Captions are compared to the character: some break with \r\n and some with \r alone, and this
  // one has a space before the break.
  EXPECT_EQ(items->grid()->column("ODFrac")->caption(), "O.D. \r\n(In.)");
  EXPECT_EQ(items->grid()->column("PerFT")->caption(), "Weight /  Ft\r(lbf/ Ft)");
  // Diameters in inches are held as fractions such as '2 13/16', so the column has no number
  // format; in millimetres it gets one.
  EXPECT_EQ(items->grid()->column("IDFrac")->numberFormat(), "");
  EXPECT_EQ(tools->grid()->column("Length")->caption(), "Length\r(Ft)");
  EXPECT_EQ(tools->grid()->column("Fishing Neck")->caption(), "FN Length\r(Ft)");
  EXPECT_EQ(named<QLabel>(w, "Label3(11)")->text(), "Pad O.D. (In.)");
  EXPECT_EQ(named<QLabel>(w, "Label3(30)")->text(), "Bit to bend(Ft)");
  EXPECT_EQ(named<QLabel>(w, "Label3(42)")->text(), "Revs/Gallon");

  // A saved system of the job's units in metres, millimetres and cubic metres a minute,
  // picked on the MEASUREMENT UNITS page.
  db::Exec(db(),
           "INSERT INTO TBKMEASUREMENTUNITS (System, Measurement, Unit, Conversion, [Unit Description]) "
           "SELECT '~Metric', Measurement, "
           "CASE upper(Measurement) WHEN 'LENGTH' THEN 'Meters' WHEN 'OD' THEN 'Millimeters' WHEN 'ID' THEN "
           "'Millimeters' WHEN 'FLOWRATE' THEN 'Cubic Meters/Min' ELSE Unit END, "
           "CASE upper(Measurement) WHEN 'LENGTH' THEN '.3048' WHEN 'OD' THEN '25.4' WHEN 'ID' THEN '25.4' "
           "WHEN 'FLOWRATE' THEN '.003785411' ELSE Conversion END, "
           "CASE upper(Measurement) WHEN 'LENGTH' THEN 'm' WHEN 'OD' THEN 'mm' WHEN 'ID' THEN 'mm' "
           "WHEN 'FLOWRATE' THEN 'm3/Min' ELSE [Unit Label] END "
           "FROM tbljobunits WHERE [JOB ID] = 'A-100'");
  clickTab(w, JobWindow::MainTabs, JobWindow::JobInfo);
  clickTab(w, JobWindow::JobTabs, 2);
  QComboBox* systems = named<QComboBox>(w, "Combo2");
  // This has to be an ASSERT: without the entry, the key loop below would never end. The counts
  // printed tell whether the job had no unit rows to copy, the copy failed, or the list was not
  // read again after the insert.
  ASSERT_GE(systems->findText("~Metric"), 0)
      << count("SELECT count(*) FROM tbljobunits WHERE [JOB ID] = 'A-100'") << " "
      << count("SELECT count(*) FROM TBKMEASUREMENTUNITS WHERE System = '~Metric'") << " " << systems->count();
  // Each Down key selects the next entry as a user would, passing through any systems in between.
  // The key does not wrap round, so the wanted entry must lie below the current one.
  systems->setFocus();
  while (systems->currentText() != "~Metric") QTest::keyClick(systems, Qt::Key_Down);
  // Looks at the shared unit set before any caption, which separates a choice that did not take
  // from a grid that was not rebuilt.
  EXPECT_EQ(units::UnitSets()[1].UnitLabel(units::Quantity::LENGTH), "m");

  EXPECT_EQ(logCaption("Start Depth"), "Start Depth\r(m)");
  EXPECT_EQ(logCaption("FlowRate"), "Flow Rate\r(m3/Min)");
  EXPECT_EQ(log->grid()->column(daylog::kColEndDepth)->numberFormat(), "0.0");
  EXPECT_EQ(items->grid()->column("Length")->caption(), "Length\r\n(m)");
  EXPECT_EQ(items->grid()->column("IDFrac")->caption(), "I.D.\r\n(mm)");
  EXPECT_EQ(items->grid()->column("IDFrac")->numberFormat(), "#.0");
  EXPECT_EQ(items->grid()->column("Stab ODFrace")->caption(), "Stab O.D.\r(mm)");
  EXPECT_EQ(tools->grid()->column("ODFrac")->caption(), "OD\r(mm)");
  EXPECT_EQ(tools->grid()->column("ODFrac")->numberFormat(), "0.0");
  EXPECT_EQ(named<QLabel>(w, "Label3(11)")->text(), "Pad O.D. (mm)");
  EXPECT_EQ(named<QLabel>(w, "Label3(30)")->text(), "Bit to bend(m)");
  // The label says litres although the flow rate is in cubic metres a minute, so it is not simply
  // the unit's own label.
  EXPECT_EQ(named<QLabel>(w, "Label3(42)")->text(), "Revs/Liter");
  // The same after the window has been opened again on the job.
  delete w;
  w = openOn("A-100", d6);
  // The pointers into the deleted window are dead, so the page must be looked up again before
  // logCaption is used.
  log = w->findChild<daylog::ActivityLogPage*>();
  EXPECT_EQ(logCaption("End Depth"), "End Depth\r(m)");
  clickTab(w, JobWindow::MainTabs, JobWindow::BhaItems);
  EXPECT_EQ(w->findChild<bha::BhaItemsPage*>()->grid()->column("Length")->caption(), "Length\r\n(m)");
  w->grab().save(screenshotFolder() + "/jobwindow-metric-items.png");
}

TEST_F(JobWindowCommands, TheStatusLineOfDailyItemsShowsTheNeutralPointOfTheDay) {
  drillingDay();
  JobWindow* w = openOn("A-100", d6);
  ASSERT_NE(w, nullptr);
  clickTab(w, JobWindow::MainTabs, JobWindow::DailyItems);
  QLabel* line = named<QLabel>(w, "StatusBar2");
  // A control on a page not shown is still found by name, so being visible is what proves the
  // right page is up.
  ASSERT_TRUE(line->isVisible());
  QTest::mouseClick(line, Qt::LeftButton);
  // The start and end of the text are checked but not the depth between them, so this test does
  // not pin the calculated figure.
  EXPECT_TRUE(line->text().startsWith("Neutral Point in BHA # 2 @ ")) << line->text().toStdString();
  EXPECT_TRUE(line->text().endsWith(" above bottom with 20000 lbf WOB ")) << line->text().toStdString();
  EXPECT_EQ(messages(), QStringList());
  const QString shown = line->text();
  w->grab().save(screenshotFolder() + "/jobwindow-neutral-point.png");

  // A day without drilling rows: the message, and the line keeps what it showed.
  w->dayPage()->dayClick(d5);
  QTest::mouseClick(line, Qt::LeftButton);
  // The message list was empty after the first click, so this one message belongs to the click on
  // 5 March, a day for which no drilling row was added.
  EXPECT_EQ(messages(), QStringList({"No Drilling or Sliding entries to process for this day."}));
  EXPECT_EQ(line->text(), shown);
}

TEST_F(JobWindowCommands, TheBhasSummaryTabCalculatesTheSummaryOfTheBha) {
  drillingDay();
  JobWindow* w = openOn("A-100", d6);
  ASSERT_NE(w, nullptr);
  clickTab(w, JobWindow::MainTabs, JobWindow::BhaInfo);
  clickTab(w, JobWindow::BhaTabs, 0);
  QListWidget* summary = named<QListWidget>(w, "DAYSUMMARY(1)");
  QPushButton* calculate = named<QPushButton>(w, "SSCommand3(2)");
  ASSERT_TRUE(summary && calculate);
  ASSERT_TRUE(calculate->isVisible());
  EXPECT_EQ(calculate->text(), "CALCULATE");
  // Turning to the tab must not fill the list by itself; otherwise the lines found later would
  // prove nothing about the button.
  EXPECT_EQ(summary->count(), 0);
  QTest::mouseClick(calculate, Qt::LeftButton);
  ASSERT_GT(summary->count(), 0);
  QStringList lines;
  // The lines are joined so that the footage may stand on any of them and a failure prints the
  // whole summary.
  for (int i = 0; i < summary->count(); ++i) lines << summary->item(i)->text();
  EXPECT_TRUE(lines.join('\n').contains("100")) << lines.join('\n').toStdString();  // the BHA's 100 ft drilled
  w->grab().save(screenshotFolder() + "/jobwindow-bha-summary.png");
}

TEST_F(JobWindowCommands, ReportTolvinTurnsToTheReportsWhichShowTheRememberedReport) {
  JobWindow* w = openOn("A-100", d6);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->findChild<QLabel*>("JobStatus")->text(), "JOB NUMBER:A-100");
  EXPECT_EQ(w->findChild<QLabel*>("DayStatus")->text(), "Date: 06-Mar-2026 of  3");
  // Only the start is compared, which leaves room for more text after the BHA count. The spacing
  // before the number is part of the expected text.
  EXPECT_TRUE(w->findChild<QLabel*>("BhaStatus")->text().startsWith("BHA #  2 of 2"))
      << w->findChild<QLabel*>("BhaStatus")->text().toStdString();
  w->findChild<QAction*>("mnuReportTolvin")->trigger();
  EXPECT_EQ(w->tabs(JobWindow::MainTabs)->currentIndex(), JobWindow::Reports);
  auto* viewer = named<reports::ReportViewer>(w, "arviewer1");
  // Nothing in the list has been clicked, so the pages can only come from turning to REPORTS.
  EXPECT_GT(viewer->pages().count(), 0) << "the first visit shows the remembered report";
  EXPECT_EQ(named<QListWidget>(w, "lstReports")->currentRow(), 0);
  EXPECT_EQ(messages(), QStringList());
  w->grab().save(screenshotFolder() + "/jobwindow-report-tolvin.png");
}

TEST_F(JobWindowCommands, StraightlineRotaryHoldsTheAnglesOfTheRotaryFootageOnTheSlideSheet) {
  // BHA 2 rotated 50 ft, slid 40 ft and rotated 10 ft to a survey that built 4 degrees.
  for (
      const char* sql :
      {"INSERT INTO tbljobdateitems ([JOB ID], [DATE], [START TIME], [END TIME], [BHA#], Code, [Start Depth], [End Depth], "
       "Inc, Azimuth, DLS, CP_SurvMD) VALUES ('A-100', '2026-03-06', '2000', '2100', 2, 'Drilling', 1000, 1050, 0, 0, 0, 1050)",
       "INSERT INTO tbljobdateitems ([JOB ID], [DATE], [START TIME], [END TIME], [BHA#], Code, [Start Depth], [End Depth], "
       "Inc, Azimuth, DLS, CP_SurvMD) VALUES ('A-100', '2026-03-06', '2100', '2200', 2, 'Sliding', 1050, 1090, 0, 0, 0, 1090)",
       "INSERT INTO tbljobdateitems ([JOB ID], [DATE], [START TIME], [END TIME], [BHA#], Code, [Start Depth], [End Depth], "
       "Inc, Azimuth, DLS, CP_SurvMD) VALUES ('A-100', '2026-03-06', '2200', '2300', 2, 'Drilling', 1090, 1100, 0, 0, 0, 1100)"})
    db::Exec(db(), QString::fromLatin1(sql));
  JobWindow* w = openOn("A-100", d6);
  ASSERT_NE(w, nullptr);
  // A reference into the shared surveys, filled before the slide sheet is chosen. The rows above
  // store zero angles, so the 10 and 14 degrees expected below must come from these stations.
  survey::SurveyCurve& curve = survey::Surveys().Curves[0];
  curve.StationMD[0] = 1000;
  curve.StationInc[0] = 10;
  curve.StationAzm[0] = 90;
  curve.StationMD[1] = 1100;
  curve.StationInc[1] = 14;
  curve.StationAzm[1] = 90;
  // This is the index of the last station, not a count: two stations, 0 and 1, give 1.
  curve.CurveLastStation = 1;
  clickTab(w, JobWindow::MainTabs, JobWindow::Reports);
  QListWidget* list = named<QListWidget>(w, "lstReports");
  // Item views take mouse events on their viewport, and the item's rectangle is in viewport
  // coordinates. The 11 is a row of this list; the assertion after it catches a click that landed
  // elsewhere.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(11)).center());
  ASSERT_EQ(list->currentRow(), 11);
  // Queries the table on each call, since the sheet's rows change with the option. There are two
  // 'Drilling' rows, so the end depth picks out the first.
  const auto rotaryInc = [this] {
    return db::Scalar(db(), "SELECT Inc FROM QSLIDEREPORT WHERE Code = 'Drilling' AND [End Depth] = 1050").toDouble();
  };
  // The build is 14 - 10 = 4 degrees and the rotary footage 50 + 10 = 60 ft. A tenth of the build
  // is 0.4, of which the first 50 ft take 0.3333, giving 10.3333.
  EXPECT_NEAR(rotaryInc(), 10 + 50 * 0.1 * 4 / 60, 1e-6);  // a tenth of the build over 60 ft of rotary
  QCheckBox* straight = named<QCheckBox>(w, "Check1");
  ASSERT_TRUE(straight->isVisible());
  // The click alone must set the option and rework the sheet, as the report is not chosen again.
  // Rotary then stays at 10 and the 40 ft slide takes all 4 degrees, ending at 14.
  QTest::mouseClick(straight, Qt::LeftButton);
  EXPECT_TRUE(session().reportOptions.StraightLineRotary);
  EXPECT_NEAR(rotaryInc(), 10, 1e-6);  // straight hole while rotating
  EXPECT_NEAR(db::Scalar(db(), "SELECT Inc FROM QSLIDEREPORT WHERE Code = 'Sliding'").toDouble(), 14, 1e-6);
  w->grab().save(screenshotFolder() + "/jobwindow-straightline-rotary.png");
  QTest::mouseClick(straight, Qt::LeftButton);
  EXPECT_FALSE(session().reportOptions.StraightLineRotary);
  // Back to 10.3333, which shows that the angles are worked out afresh from the stations and not
  // from the values the straight-hole pass left.
  EXPECT_NEAR(rotaryInc(), 10 + 50 * 0.1 * 4 / 60, 1e-6);
}

// Turning to REPORTS shows the day's report without working out the whole job: a row of
// another BHA on another day keeps its derived values unwritten until the job's list is shown,
// which then lists what a pass over the whole job lists.
TEST_F(JobWindowCommands, TheJobsSummaryIsWorkedOutWhenItsListIsShown) {
  drillingDay();
  db::Exec(db(),
           "INSERT INTO tbljobdateitems ([JOB ID], [DATE], [START TIME], [END TIME], [BHA#], Code, [Start Depth], "
           "[End Depth]) VALUES ('A-100', '2026-03-02', '0600', '1000', 1, 'Drilling', 500, 600)");
  // Returns the variant itself, so that a value never written (null) can be told from a written
  // zero. The insert above leaves this column out.
  const auto otherRow = [this] {
    return db::Scalar(db(), "SELECT [Delta Depth] FROM tbljobdateitems WHERE [DATE] = '2026-03-02' AND [BHA#] = 1");
  };
  JobWindow* w = openOn("A-100", d6);
  ASSERT_NE(w, nullptr);
  w->findChild<QAction*>("mnuReportTolvin")->trigger();
  EXPECT_GT(named<reports::ReportViewer>(w, "arviewer1")->pages().count(), 0);
  EXPECT_TRUE(otherRow().isNull());

  clickTab(w, JobWindow::MainTabs, JobWindow::JobInfo);
  QTabBar* jobTabs = w->tabs(JobWindow::JobTabs)->tabBar();
  int summaryTab = -1;
  // The page is found by its caption, so the test does not depend on the order of the tabs; -1
  // means it was not found.
  for (int i = 0; i < jobTabs->count(); ++i)
    if (jobTabs->tabText(i) == "JOB SUMMARY") summaryTab = i;
  ASSERT_GE(summaryTab, 0);
  clickTab(w, JobWindow::JobTabs, summaryTab);
  QListWidget* list = named<QListWidget>(w, "DAYSUMMARY(2)");
  ASSERT_TRUE(list && list->isVisible());
  QStringList shown;
  for (int i = 0; i < list->count(); ++i) shown << list->item(i)->text();
  // 600 - 500 = 100. Both this value and the list's lines are read before the comparison pass
  // below, so that pass cannot be what filled them.
  EXPECT_EQ(otherRow().toDouble(), 100);
  // The same list from a pass that works the whole job out at once.
  const daylog::Summaries atOnce = daylog::RunSummaries(db(), session(), "0600");
  EXPECT_EQ(shown, atOnce.job.lines);
  // 100 ft by BHA 1 from 500 to 600 and 100 ft by BHA 2 from 900 to 1000, so the total covers the
  // whole job and not just the day on show.
  EXPECT_TRUE(shown.contains("TOTAL DEPTH DRILLED: 200.00")) << shown.join('\n').toStdString();
  EXPECT_EQ(messages(), QStringList());
}

}  // namespace
