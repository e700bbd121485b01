// What the pages of the job window show when they are turned to again after their rows changed,
// here or in another program: DAILY ITEMS' list of days, JOB COSTING's lines and total, the
// job's summary and the job's hours of GET HOURS. The pages keep what they read while nothing
// changed; after a change they show what is stored.

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>

#include "core/activity/ActivityQueries.h"
#include "core/activity/ActivityStats.h"
#include "core/format/Format.h"
#include "core/kept/KeptCaches.h"
#include "editor/costs/CostPages.h"
#include "editor/costs/CostRules.h"
#include "editor/days/DayCalendar.h"
#include "editor/days/DayPage.h"
#include "tests/editor/frame/EditorFixture.h"
#include "tests/support/RowsRead.h"
#include "tests/support/SecondProgram.h"
#include "ui/grid/DataGrid.h"

using namespace kelvane;
using namespace kelvane::test;
using editor::JobWindow;

namespace {

const QDate d6(2026, 3, 6), d7(2026, 3, 7);

// Another program on the same file runs the statements it is given, one after another, and ends.
KELVANE_SECOND_PROGRAM_ROLE(RunsStatements) {
  const QSqlDatabase db = db::Open(arguments[0]);
  for (qsizetype i = 1; i < arguments.size(); ++i) db::Exec(db, arguments[i]);
  db::Close(arguments[0]);
  return 0;
}

class PagesAfterChanges : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    // Drilling and circulating on both days of activity, so that the job's hours have figures.
    db::Exec(db(),
             "INSERT INTO tbljobdateitems ([JOB ID], [DATE], [START TIME], [END TIME], [BHA#], Code, [Start Depth], "
             "[End Depth]) VALUES ('A-100', '2026-03-06', '18:00', '20:00', 2, 'Drilling', 900, 1000), "
             "('A-100', '2026-03-06', '20:00', '21:00', 2, 'Circulating', 1000, 1000), "
             "('A-100', '2026-03-07', '12:00', '15:00', 2, 'Sliding', 1000, 1060)");
  }

  JobWindow* openOnLastDay() {
    session().context.CurrentReportDate = d7;
    JobWindow* w = open(QStringLiteral("A-100"));
    EXPECT_NE(w, nullptr);
    return w;
  }
  static void clickTab(JobWindow* w, int tabControl, int page) {
    QTabBar* bar = w->tabs(tabControl)->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
    QApplication::processEvents();
  }
  void byAnotherProgram(const QStringList& statements) const {
    SecondProgram other(QStringLiteral("RunsStatements"), QStringList{dbPath} + statements);
    EXPECT_EQ(other.finish(), 0) << other.errors().toStdString();
  }
  void byThisProgram(const QString& statement) const { db::Exec(db(), statement); }

  // The job's figures (through `day` when valid) summed afresh from the stored rows.
  BHASummary freshFigures(const QDate& day = QDate()) const {
    return activity::JobActivityStatsOfOnePass(db(), "A-100", day, nullptr, activity::StatsVariant::JobWindow);
  }
  static QStringList linesOf(const QListWidget* list) {
    QStringList lines;
    for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
    return lines;
  }
  static QString dayListText(const QComboBox* combo, int row, int column) {
    return combo->model()->index(row, column).data().toString();
  }
  // `lines` more cost lines of A-100 over the days before the job's, three a day, with cents,
  // limits and the charge methods that change a charge.
  void addCostLines(int lines) const {
    db::Exec(
        db(),
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
        "INSERT INTO TblJobCost ([JOB ID], [GROUP], [ITEM IDENTIFIER], [CHARGE METHOD], UNITS, [CHARGE TO APPLY], "
        "[MAXIMUM CHARGE], [Minimum Charge], PRICE, [Date]) SELECT 'A-100', CASE i % 3 WHEN 0 THEN 'MWD' WHEN 1 THEN "
        "'Motors' ELSE 'Rentals' END, 'Line ' || i, CASE WHEN i % 50 = 0 THEN 'MINIMUM+' ELSE 'DAY' END, 0.5 + i % 7, "
        "10.05 + (i % 13) * 0.335, CASE WHEN i % 11 = 0 THEN 20 END, CASE WHEN i % 50 = 0 THEN 5.125 END, 0, "
        "date('2023-01-01', '+' || (i / 3) || ' days') FROM n",
        {lines});
  }
  // The job's lines as stored, read whole, in the page's order: each line's date, group and item.
  QStringList storedLines() const {
    QStringList out;
    QSqlQuery q = db::Exec(db(),
                           "SELECT [Date], [GROUP], [ITEM IDENTIFIER] FROM TblJobCost WHERE [JOB ID] = 'A-100' "
                           "ORDER BY [DATE], [GROUP], rowid");
    while (q.next()) out << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()}.join(' ');
    return out;
  }
  static QStringList shownLines(grid::DataGrid* g) {
    data::DataSource* s = g->dataSource();
    QStringList out;
    for (int r = 0; r < g->recordCount(); ++r)
      out << QStringList{s->valueAt(r, s->fieldIndex("Date")).toString(),
                         s->valueAt(r, s->fieldIndex("GROUP")).toString(),
                         s->valueAt(r, s->fieldIndex("ITEM IDENTIFIER")).toString()}
                 .join(' ');
    return out;
  }
  // The job's lines added up afresh, each to the cent, from every stored line read whole.
  QString freshTotal() const {
    data::DataSource all;
    all.setDatabase(db());
    all.setRecordSource("SELECT * FROM TblJobCost WHERE [JOB ID] = 'A-100'");
    EXPECT_TRUE(all.refresh());
    return QLocale(QLocale::English, QLocale::UnitedStates).toCurrencyString(editor::ChargesTotal(all));
  }
  QString storedTotal() const {
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toCurrencyString(db::Scalar(db(), "SELECT sum(PRICE) FROM TblJobCost WHERE [JOB ID] = 'A-100'").toDouble());
  }
};

TEST_F(PagesAfterChanges, DailyItemsListsTheDayRecordsAsStored) {
  JobWindow* w = openOnLastDay();
  ASSERT_NE(w, nullptr);
  auto* days = w->findChild<QComboBox*>(QStringLiteral("SSDBCombo4"));
  ASSERT_NE(days, nullptr);
  clickTab(w, JobWindow::MainTabs, JobWindow::DailyItems);
  ASSERT_EQ(days->count(), 3);
  EXPECT_EQ(dayListText(days, 0, 1), "Al");
  EXPECT_EQ(days->currentIndex(), 2);

  // Another program adds a day and renames a driller; DAILY ITEMS turned to again lists them.
  clickTab(w, JobWindow::MainTabs, JobWindow::JobInfo);
  byAnotherProgram({"INSERT INTO tbljobdate ([Job ID], [Date], DD1) VALUES ('A-100', '2026-03-08', 'Di')",
                    "UPDATE tbljobdate SET DD1 = 'Alma' WHERE [Job ID] = 'A-100' AND [Date] = '2026-03-05'"});
  clickTab(w, JobWindow::MainTabs, JobWindow::DailyItems);
  ASSERT_EQ(days->count(), 4);
  EXPECT_EQ(dayListText(days, 0, 1), "Alma");
  EXPECT_EQ(dayListText(days, 3, 1), "Di");
  EXPECT_EQ(days->currentIndex(), 2) << "still on the report day";

  // This program deletes a day record elsewhere: gone from the list.
  clickTab(w, JobWindow::MainTabs, JobWindow::JobInfo);
  byThisProgram("DELETE FROM tbljobdate WHERE [Job ID] = 'A-100' AND [Date] = '2026-03-08'");
  clickTab(w, JobWindow::MainTabs, JobWindow::DailyItems);
  EXPECT_EQ(days->count(), 3);
  EXPECT_EQ(dayListText(days, 0, 1), "Alma");

  // Nothing changed: the same list, on the day shown.
  clickTab(w, JobWindow::MainTabs, JobWindow::JobInfo);
  clickTab(w, JobWindow::MainTabs, JobWindow::DailyItems);
  EXPECT_EQ(days->count(), 3);
  EXPECT_EQ(days->currentIndex(), 2);
}

// A day another program adds while the window is open, years past the calendar's range: picked
// in the date list, it is shown, the calendar reaching it; nothing is asked or stored.
TEST_F(PagesAfterChanges, ADayAddedPastTheCalendarIsShownWhenPicked) {
  JobWindow* w = openOnLastDay();
  ASSERT_NE(w, nullptr);
  auto* days = w->findChild<QComboBox*>(QStringLiteral("SSDBCombo4"));
  ASSERT_NE(days, nullptr);
  const QDate far(w->dayPage()->calendar()->latest().year() + 3, 2, 10);
  clickTab(w, JobWindow::MainTabs, JobWindow::JobInfo);
  byAnotherProgram({QStringLiteral("INSERT INTO tbljobdate ([Job ID], [Date], DD1) VALUES ('A-100', '%1', 'Far')")
                        .arg(far.toString(Qt::ISODate))});
  clickTab(w, JobWindow::MainTabs, JobWindow::DailyItems);
  ASSERT_EQ(days->count(), 4);
  platform::Dialogs::script({"OK", "Yes"});
  platform::Dialogs::clearHistory();
  days->setFocus();
  QTest::keyClick(days, Qt::Key_End);
  EXPECT_EQ(messages(), QStringList());
  EXPECT_EQ(session().context.CurrentReportDate, far);
  EXPECT_EQ(w->dayPage()->calendar()->currentDate(), far);
  EXPECT_EQ(w->dayPage()->calendar()->latest(), far.addDays(10));
  EXPECT_EQ(w->dayPage()->field(0)->text(), "Far");
  EXPECT_EQ(w->tabs(JobWindow::MainTabs)->currentIndex(), JobWindow::DailyItems);
  EXPECT_EQ(count("SELECT count(*) FROM tbljobdate WHERE [Job ID] = 'A-100'"), 4);
  EXPECT_EQ(count("SELECT count(*) FROM tbljobdate WHERE [Date] IS NULL"), 0);
}

TEST_F(PagesAfterChanges, JobCostingShowsTheLinesAndTotalAsStored) {
  JobWindow* w = openOnLastDay();
  ASSERT_NE(w, nullptr);
  grid::DataGrid* lines = w->costPages()->jobGrid();
  QLabel* total = w->costPages()->jobTotalLabel();
  clickTab(w, JobWindow::JobTabs, 1);
  EXPECT_EQ(lines->recordCount(), 4);
  EXPECT_EQ(total->text(), "$4,700.00");

  // Another program prices a line anew and adds one.
  clickTab(w, JobWindow::JobTabs, 0);
  byAnotherProgram({"UPDATE TblJobCost SET UNITS = 2, PRICE = 1800 WHERE [JOB ID] = 'A-100' AND [GROUP] = 'MWD'",
                    "INSERT INTO TblJobCost ([JOB ID], [GROUP], [ITEM IDENTIFIER], [CHARGE METHOD], UNITS, "
                    "[CHARGE TO APPLY], PRICE, [Date]) VALUES ('A-100', 'Rentals', 'Jar', 'DAY', 1, 250, 250, "
                    "'2026-03-07')"});
  clickTab(w, JobWindow::JobTabs, 1);
  EXPECT_EQ(lines->recordCount(), 5);
  EXPECT_EQ(total->text(), storedTotal());
  EXPECT_EQ(total->text(), "$5,850.00");

  // This program takes a line away elsewhere.
  clickTab(w, JobWindow::JobTabs, 0);
  byThisProgram("DELETE FROM TblJobCost WHERE [JOB ID] = 'A-100' AND [GROUP] = 'Rentals'");
  clickTab(w, JobWindow::JobTabs, 1);
  EXPECT_EQ(lines->recordCount(), 4);
  EXPECT_EQ(total->text(), "$5,600.00");

  // Nothing changed.
  clickTab(w, JobWindow::JobTabs, 0);
  clickTab(w, JobWindow::JobTabs, 1);
  EXPECT_EQ(lines->recordCount(), 4);
  EXPECT_EQ(total->text(), "$5,600.00");
}

TEST_F(PagesAfterChanges, TheJobSummaryShowsTheStoredRows) {
  JobWindow* w = openOnLastDay();
  ASSERT_NE(w, nullptr);
  auto* summary = w->findChild<QListWidget*>(QStringLiteral("DAYSUMMARY(2)"));
  ASSERT_NE(summary, nullptr);
  clickTab(w, JobWindow::JobTabs, 3);
  const QStringList first = linesOf(summary);
  EXPECT_EQ(first, activity::ActivitySummaryLines(freshFigures()));

  // Another program lengthens the first day's drilling; this program ends the last day's slide later.
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"another program",
       [&] {
         byAnotherProgram(
             {"UPDATE tbljobdateitems SET [END TIME] = '20:30', [End Depth] = 1040 WHERE [JOB ID] = "
              "'A-100' AND [DATE] = '2026-03-06' AND Code = 'Drilling'"});
       }},
      {"this program",
       [&] {
         byThisProgram("UPDATE tbljobdateitems SET [END TIME] = '16:00' WHERE [JOB ID] = 'A-100' AND Code = 'Sliding'");
       }},
      {"this program, a day before the last",
       [&] { byThisProgram("DELETE FROM tbljobdateitems WHERE [JOB ID] = 'A-100' AND Code = 'Circulating'"); }},
  };
  QStringList before = first;
  for (const auto& [who, change] : changes) {
    clickTab(w, JobWindow::JobTabs, 0);
    change();
    clickTab(w, JobWindow::JobTabs, 3);
    const QStringList shown = linesOf(summary);
    EXPECT_EQ(shown, activity::ActivitySummaryLines(freshFigures())) << who;
    EXPECT_NE(shown, before) << who;
    before = shown;
  }
}

TEST_F(PagesAfterChanges, GetHoursGivesTheJobsHoursOfTheStoredRows) {
  JobWindow* w = openOnLastDay();
  ASSERT_NE(w, nullptr);
  clickTab(w, JobWindow::MainTabs, JobWindow::Daily);
  clickTab(w, JobWindow::DailyTabs, 3);
  editor::CostPages* costs = w->costPages();
  const auto jobHours = [&] {
    return QStringList{costs->hoursLabel(0)->text(), costs->hoursLabel(1)->text(), costs->hoursLabel(2)->text()};
  };
  const auto freshHours = [&] {
    const BHASummary s = freshFigures(d7);
    return QStringList{Format(s.CirculatingHours, "#.00"), Format(s.BelowRotaryHours, "#.00"),
                       Format(s.RotaryHours + s.SlideHours, "#.00")};
  };
  QTest::mouseClick(costs->hoursButton(), Qt::LeftButton);
  EXPECT_EQ(jobHours(), freshHours());
  EXPECT_EQ(costs->hoursLabel(2)->text(), "5.00");

  byAnotherProgram({"UPDATE tbljobdateitems SET [END TIME] = '21:00' WHERE [JOB ID] = 'A-100' AND Code = 'Drilling'"});
  QTest::mouseClick(costs->hoursButton(), Qt::LeftButton);
  EXPECT_EQ(jobHours(), freshHours());
  EXPECT_EQ(costs->hoursLabel(2)->text(), "6.00");

  byThisProgram("UPDATE tbljobdateitems SET [END TIME] = '12:30' WHERE [JOB ID] = 'A-100' AND Code = 'Sliding'");
  QTest::mouseClick(costs->hoursButton(), Qt::LeftButton);
  EXPECT_EQ(jobHours(), freshHours());
  EXPECT_EQ(costs->hoursLabel(2)->text(), "3.50");

  byThisProgram("DELETE FROM tbljobdateitems WHERE [JOB ID] = 'A-100' AND Code = 'Drilling'");
  QTest::mouseClick(costs->hoursButton(), Qt::LeftButton);
  EXPECT_EQ(jobHours(), freshHours());
  EXPECT_EQ(costs->hoursLabel(2)->text(), ".50");
}

// A job of many days and cost lines: turned to again with nothing changed, DAILY ITEMS and JOB
// COSTING show what they read before and read none of the job's days or lines again.
TEST_F(PagesAfterChanges, APageTurnedToAgainUnchangedReadsNoneOfTheJobsDaysOrLines) {
  db::Exec(db(),
           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
           "INSERT INTO tbljobdate ([Job ID], [Date], DD1) SELECT 'A-100', date('2025-01-01', '+' || i || ' days'), "
           "'Ed' FROM n");
  db::Exec(db(),
           "INSERT INTO TblJobCost ([JOB ID], [GROUP], [ITEM IDENTIFIER], [CHARGE METHOD], UNITS, [CHARGE TO APPLY], "
           "PRICE, [Date]) SELECT 'A-100', 'Rentals', 'Jar', 'DAY', 1, 10, 10, [Date] FROM tbljobdate "
           "WHERE [Job ID] = 'A-100' AND [Date] < '2026-01-01'");
  JobWindow* w = openOnLastDay();
  ASSERT_NE(w, nullptr);
  auto* days = w->findChild<QComboBox*>(QStringLiteral("SSDBCombo4"));
  clickTab(w, JobWindow::MainTabs, JobWindow::DailyItems);
  ASSERT_EQ(days->count(), 303);
  clickTab(w, JobWindow::MainTabs, JobWindow::JobInfo);
  clickTab(w, JobWindow::JobTabs, 1);
  ASSERT_EQ(w->costPages()->jobGrid()->recordCount(), 304);
  const QString total = w->costPages()->jobTotalLabel()->text();
  clickTab(w, JobWindow::JobTabs, 0);

  const RowsRead read(db());
  clickTab(w, JobWindow::MainTabs, JobWindow::DailyItems);
  EXPECT_EQ(days->count(), 303);
  EXPECT_EQ(days->currentIndex(), 302);
  clickTab(w, JobWindow::MainTabs, JobWindow::JobInfo);
  clickTab(w, JobWindow::JobTabs, 1);
  EXPECT_EQ(w->costPages()->jobGrid()->recordCount(), 304);
  EXPECT_EQ(w->costPages()->jobTotalLabel()->text(), total);
  // The day's rows and the few lookups the page shows, not the 303 days nor the 304 lines.
  EXPECT_LT(read.rows(), 150);
}

// A job of many cost lines: the first turn to JOB COSTING and the turn after a line was changed
// read the lines' count, the lines in sight and their total, not every line; the grid still
// holds every line in its order (PageDown, Ctrl+End) and the total is the lines' to the cent.
TEST_F(PagesAfterChanges, JobCostingReadsTheLinesInSightAndAddsUpEveryLine) {
  addCostLines(1200);
  JobWindow* w = openOnLastDay();
  ASSERT_NE(w, nullptr);
  grid::DataGrid* lines = w->costPages()->jobGrid();
  QLabel* total = w->costPages()->jobTotalLabel();
  clickTab(w, JobWindow::MainTabs, JobWindow::JobInfo);
  QString shown;
  {
    const RowsRead read(db());
    clickTab(w, JobWindow::JobTabs, 1);
    EXPECT_EQ(lines->recordCount(), 1204);
    shown = total->text();
    EXPECT_LT(read.rows(), 300);
  }
  EXPECT_EQ(shown, freshTotal());
  // This program changes a line of the job's last day, and one of its first days.
  clickTab(w, JobWindow::JobTabs, 0);
  byThisProgram("UPDATE TblJobCost SET UNITS = 3 WHERE [JOB ID] = 'A-100' AND [ITEM IDENTIFIER] = 'Kit'");
  byThisProgram("UPDATE TblJobCost SET UNITS = 9, [CHARGE TO APPLY] = 0.015 WHERE [ITEM IDENTIFIER] = 'Line 4'");
  {
    const RowsRead read(db());
    clickTab(w, JobWindow::JobTabs, 1);
    EXPECT_EQ(lines->recordCount(), 1204);
    shown = total->text();
    EXPECT_LT(read.rows(), 300);
  }
  EXPECT_EQ(shown, freshTotal());
  // By keys to the lines not read yet.
  QTableView* view = lines->view();
  view->setFocus();
  QTest::keyClick(view, Qt::Key_PageDown);
  EXPECT_GT(lines->row(), 0);
  QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_EQ(lines->row(), 1203);
  EXPECT_EQ(lines->cellText(lines->columnIndex("UNITS")), "3");
  EXPECT_EQ(shownLines(lines), storedLines());
}

// A line of a page not read yet typed over: it is stored, the grid shows it in its place and the
// total follows.
TEST_F(PagesAfterChanges, ALineOfAPageNotReadYetIsWrittenAndAddedUp) {
  addCostLines(600);
  JobWindow* w = openOnLastDay();
  ASSERT_NE(w, nullptr);
  grid::DataGrid* lines = w->costPages()->jobGrid();
  clickTab(w, JobWindow::MainTabs, JobWindow::JobInfo);
  clickTab(w, JobWindow::JobTabs, 1);
  ASSERT_EQ(lines->recordCount(), 604);
  ASSERT_FALSE(lines->dataSource()->recordSet()->complete());
  ASSERT_TRUE(lines->setRow(450));
  lines->setCol(lines->columnIndex("UNITS"));
  const QString item = lines->cellText(lines->columnIndex("ITEM IDENTIFIER"));
  QTableView* view = lines->view();
  view->setFocus();
  QTest::keyClick(view, Qt::Key_F2);
  QApplication::processEvents();
  QWidget* editor = lines->cellEditor();
  ASSERT_NE(editor, nullptr);
  QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(editor, "12");
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(db::Scalar(db(), "SELECT UNITS FROM TblJobCost WHERE [ITEM IDENTIFIER] = ?", {item}).toDouble(), 12);
  EXPECT_EQ(lines->cellTextAt(450, lines->columnIndex("UNITS")), "12");
  EXPECT_EQ(w->costPages()->jobTotalLabel()->text(), freshTotal());
  EXPECT_EQ(shownLines(lines), storedLines());
}

// Another program adds a line before every other while the page is shown: the lines read after it
// are not of the state counted, so the grid reads its lines again and shows each stored line once.
TEST_F(PagesAfterChanges, ALineAddedByAnotherProgramWhileThePageIsShownIsShownOnce) {
  addCostLines(600);
  JobWindow* w = openOnLastDay();
  ASSERT_NE(w, nullptr);
  grid::DataGrid* lines = w->costPages()->jobGrid();
  clickTab(w, JobWindow::MainTabs, JobWindow::JobInfo);
  clickTab(w, JobWindow::JobTabs, 1);
  ASSERT_EQ(lines->recordCount(), 604);
  byAnotherProgram(
      {"INSERT INTO TblJobCost ([JOB ID], [GROUP], [ITEM IDENTIFIER], [CHARGE METHOD], UNITS, "
       "[CHARGE TO APPLY], PRICE, [Date]) VALUES ('A-100', 'MWD', 'First', 'DAY', 1, 5, 5, '2020-01-01')"});
  lines->view()->setFocus();
  QTest::keyClick(lines->view(), Qt::Key_End, Qt::ControlModifier);
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_EQ(lines->recordCount(), 605);
  EXPECT_EQ(shownLines(lines), storedLines());
  EXPECT_EQ(w->costPages()->jobTotalLabel()->text(), freshTotal()) << "the total of the lines shown";
  // The next turn shows the total of every line.
  clickTab(w, JobWindow::JobTabs, 0);
  clickTab(w, JobWindow::JobTabs, 1);
  EXPECT_EQ(w->costPages()->jobTotalLabel()->text(), freshTotal());
}

// A job of many rows (of an earlier BHA: the page sums the current BHA's rows as well): the job
// window closed after a change of its last day keeps the job's figures, and the job summary of
// the next session arrives from them, without reading the job's rows, showing what they sum to;
// also when the session of the change never showed the figures (they were kept by an earlier
// one, and the change added to them at the close).
TEST_F(PagesAfterChanges, TheNextSessionsJobSummaryArrivesFromWhatTheWindowsCloseKept) {
  db::Exec(db(),
           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600) "
           "INSERT INTO tbljobdateitems ([JOB ID], [DATE], [START TIME], [END TIME], [BHA#], Code, [Start Depth], "
           "[End Depth]) SELECT 'A-100', date('2025-01-01', '+' || (i / 2) || ' days'), CASE i % 2 WHEN 0 THEN "
           "'01:00' ELSE '03:00' END, CASE i % 2 WHEN 0 THEN '03:00' ELSE '04:00' END, 9, 'Drilling', i * 10, "
           "i * 10 + 10 FROM n");
  const auto endSession = [](JobWindow* w) {
    w->close();
    QApplication::processEvents();
    delete editor::CurrentJobWindow();
    kept::ForgetAll();  // what the session kept in memory goes with it
  };
  for (const bool shownWithTheChange : {true, false}) {
    SCOPED_TRACE(shownWithTheChange ? "the figures shown in the session of the change"
                                    : "the figures shown in an earlier session only");
    JobWindow* w = openOnLastDay();
    ASSERT_NE(w, nullptr);
    if (!shownWithTheChange) {
      clickTab(w, JobWindow::JobTabs, 3);
      endSession(w);
      w = openOnLastDay();
      ASSERT_NE(w, nullptr);
    } else {
      clickTab(w, JobWindow::JobTabs, 3);
    }
    clickTab(w, JobWindow::JobTabs, 0);
    byThisProgram(QStringLiteral("UPDATE tbljobdateitems SET [END TIME] = '%1' WHERE [JOB ID] = 'A-100' AND "
                                 "Code = 'Sliding'")
                      .arg(shownWithTheChange ? "16:00" : "17:00"));
    endSession(w);

    w = openOnLastDay();
    ASSERT_NE(w, nullptr);
    auto* summary = w->findChild<QListWidget*>(QStringLiteral("DAYSUMMARY(2)"));
    ASSERT_NE(summary, nullptr);
    int read = 0;
    {
      const RowsRead counted(db());
      clickTab(w, JobWindow::JobTabs, 3);
      read = counted.rows();
    }
    EXPECT_EQ(linesOf(summary), activity::ActivitySummaryLines(freshFigures()));
    EXPECT_LT(read, 300) << "the job's 603 activity rows were read";
    endSession(w);
  }
}

}  // namespace
