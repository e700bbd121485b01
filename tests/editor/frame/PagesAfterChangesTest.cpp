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
#include <QTest>

#include "core/activity/ActivityQueries.h"
#include "core/activity/ActivityStats.h"
#include "core/format/Format.h"
#include "core/kept/KeptCaches.h"
#include "editor/costs/CostPages.h"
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

// A job of many rows (of an earlier BHA: the page sums the current BHA's rows as well): the job
// window closed after a change of its last day keeps the job's figures, and the job summary of
// the next session arrives from them, without reading the job's rows, showing what they sum to.
TEST_F(PagesAfterChanges, TheNextSessionsJobSummaryArrivesFromWhatTheWindowsCloseKept) {
  db::Exec(db(),
           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600) "
           "INSERT INTO tbljobdateitems ([JOB ID], [DATE], [START TIME], [END TIME], [BHA#], Code, [Start Depth], "
           "[End Depth]) SELECT 'A-100', date('2025-01-01', '+' || (i / 2) || ' days'), CASE i % 2 WHEN 0 THEN "
           "'01:00' ELSE '03:00' END, CASE i % 2 WHEN 0 THEN '03:00' ELSE '04:00' END, 9, 'Drilling', i * 10, "
           "i * 10 + 10 FROM n");
  JobWindow* w = openOnLastDay();
  ASSERT_NE(w, nullptr);
  clickTab(w, JobWindow::JobTabs, 3);
  clickTab(w, JobWindow::JobTabs, 0);
  byThisProgram("UPDATE tbljobdateitems SET [END TIME] = '16:00' WHERE [JOB ID] = 'A-100' AND Code = 'Sliding'");
  w->close();
  QApplication::processEvents();
  delete editor::CurrentJobWindow();
  kept::ForgetAll();  // what the session kept in memory goes with it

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
}

}  // namespace
