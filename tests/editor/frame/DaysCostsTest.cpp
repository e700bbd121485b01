// Report days and the day record, day and job costs, saved layouts, backup and restore and
// the spell check, driven through the job window offscreen.

#include <QCalendarWidget>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QValidator>

#include "core/data/DataSource.h"
#include "editor/GridLayouts.h"
#include "editor/JobWindowRules.h"
#include "editor/SpellCheck.h"
#include "editor/costs/CostPages.h"
#include "editor/costs/CostRules.h"
#include "editor/days/DayCalendar.h"
#include "editor/days/DayPage.h"
#include "editor/days/ReportDays.h"
#include "jobs/exchange/DatabaseCommands.h"
#include "tests/editor/frame/EditorFixture.h"
#include "ui/grid/DataGrid.h"

using namespace kelvane;
using namespace kelvane::test;
using editor::JobWindow;

namespace {

// Runs the day and cost commands of a job window against a seeded database, then compares what
// they leave in four places: the session's current report date, the stored rows, the texts on the
// pages and the dialog history. Answers to dialogs are scripted before the step that raises them,
// and the history is cleared where a test needs the exact messages of one step. Job A-100 supplies
// the three days declared here, while EMPTY-1 has no day records of its own. Rows changed by
// direct SQL reach an open page only through a later reload, so the order of SQL and window steps
// matters.
const QDate d5(2026, 3, 5), d6(2026, 3, 6), d7(2026, 3, 7);

class DaysTest : public EditorTest {
 protected:
  // Sets the session's day before the window opens, because loading the job settles on that day or
  // replaces it. The default null date also wipes a day left by an earlier window of the same
  // test, so the load starts with nothing chosen.
  JobWindow* openOn(const QString& job, const QDate& day = QDate()) {
    session().context.CurrentReportDate = day;
    return open(job);
  }
};

// Opens the job with no chosen day, with a stored day, with a day that has no record and as a job
// without days, one window after another. Field 0 shows DD1, which is Al, Bo and Cy for the 5th,
// 6th and 7th, so its text proves which record was loaded and not just which date was set.
TEST_F(DaysTest, LoadSettlesTheCurrentDayAndTagsTheCalendar) {
  JobWindow* w = openOn("A-100");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(session().context.CurrentReportDate, d7);  // no chosen day: the latest
  EXPECT_EQ(w->dayPage()->dayCount(), 3);
  EXPECT_EQ(w->dayPage()->calendar()->tagged(), QSet<QDate>({d5, d6, d7}));
  EXPECT_EQ(w->findChild<QLabel*>("Label3(2)")->text(), "07-Mar-2026");
  EXPECT_EQ(w->dayPage()->field(0)->text(), "Cy");
  delete w;

  // A chosen day with a record stays; one without falls back to the latest.
  w = openOn("A-100", d6);
  EXPECT_EQ(session().context.CurrentReportDate, d6);
  EXPECT_EQ(w->dayPage()->field(0)->text(), "Bo");
  delete w;
  // The 20th has no record in A-100, so the load moves the session to the 7th, the latest stored
  // day, and does not offer to create the 20th.
  w = openOn("A-100", QDate(2026, 3, 20));
  EXPECT_EQ(session().context.CurrentReportDate, d7);
  delete w;

  // A job without days: today, nothing tagged.
  w = openOn("EMPTY-1", d6);
  // The 6th was passed in, yet EMPTY-1 has no record for it and no latest day to fall back to, so
  // today becomes the current date without a row being stored.
  EXPECT_EQ(session().context.CurrentReportDate, QDate::currentDate());
  EXPECT_TRUE(w->dayPage()->calendar()->tagged().isEmpty());
  delete w;

  // A damaged date text is passed over.
  db::Exec(db(), "INSERT INTO tbljobdate ([Job ID], [Date]) VALUES ('A-100', 'garbage')");
  // ReportDays is built directly on the table here, without a window. The row dated 'garbage' is
  // left out of days() but counted by damagedDays(), so the three readable days stay usable and
  // the bad row is still noticed.
  editor::ReportDays days(db(), "A-100");
  EXPECT_EQ(days.days(), QVector<QDate>({d5, d6, d7}));
  EXPECT_EQ(days.damagedDays(), 1);
}

// Walks one open window through a refused day, an accepted one, a click on a stored day and the
// creation of a following day. The steps build on each other: the 9th added here is still stored
// when the 8th is created further down.
TEST_F(DaysTest, ClickingAnUntaggedDayAsksAndAdds) {
  JobWindow* w = openOn("A-100", d6);
  ASSERT_NE(w, nullptr);
  const QDate d9(2026, 3, 9);
  platform::Dialogs::script({"No"});
  w->dayPage()->dayClick(d9);
  // A refusal must leave both sides alone: the session stays on the 6th and the table keeps its
  // three rows. The same click is then repeated with Yes, so the answer is the one difference
  // between the two outcomes.
  EXPECT_EQ(session().context.CurrentReportDate, d6);
  EXPECT_EQ(count("SELECT count(*) FROM tbljobdate WHERE [Job ID] = 'A-100'"), 3);
  EXPECT_EQ(messages().value(0), "Do you want to add Monday, March 09, 2026 to your daily reports?");
  platform::Dialogs::script({"Yes"});
  w->dayPage()->dayClick(d9);
  EXPECT_EQ(session().context.CurrentReportDate, d9);
  EXPECT_TRUE(w->dayPage()->calendar()->isTagged(d9));
  EXPECT_EQ(w->dayPage()->dayCount(), 4);
  // Clicking a tagged day shows it.
  w->dayPage()->dayClick(d5);
  EXPECT_EQ(session().context.CurrentReportDate, d5);
  EXPECT_EQ(w->dayPage()->field(0)->text(), "Al");

  // Add New Day: the day after, filled from the previous day.
  session().context.CurrentReportDate = d7;
  platform::Dialogs::script({"Yes"});
  ASSERT_TRUE(w->dayPage()->CreateNewDateInfofromItems(editor::ReportDays::NextDay(d7)));
  QSqlQuery q = db::Exec(
      db(), "SELECT DD1, [Inc Inc], [Azimuth In] FROM tbljobdate WHERE [Job ID]='A-100' AND [Date]='2026-03-08'");
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), "Cy");
}

// A day record is keyed by its date: a day without one is neither asked for nor stored, whatever
// the answer would be.
TEST_F(DaysTest, ADayWithoutADateIsNeitherAskedForNorStored) {
  // Both answers are tried because Yes would expose a missing check by storing a row, while No
  // would hide it. The empty message list shows that the refusal comes before the question, so the
  // scripted answer is never consumed.
  for (const char* answer : {"Yes", "No"}) {
    platform::Dialogs::script({answer});
    platform::Dialogs::clearHistory();
    EXPECT_FALSE(editor::ReportDays(db(), "A-100").addDay(QDate())) << answer;
    EXPECT_EQ(messages(), QStringList()) << answer;
    EXPECT_EQ(count("SELECT count(*) FROM tbljobdate WHERE [Job ID] = 'A-100'"), 3);
    EXPECT_EQ(count("SELECT count(*) FROM tbljobdate WHERE [Date] IS NULL OR [Date] = ''"), 0);
  }
}

// Deletes a day through the menu action, then repeats the deletion with a failure forced inside
// the database and again with the answer No. A day spans three tables (tbljobdate, tbljobdateitems
// and TblJobCost), and the counts check that they change together or not at all.
TEST_F(DaysTest, DeleteRemovesTheDayItsActivityAndCostsTogether) {
  JobWindow* w = openOn("A-100", d6);
  ASSERT_NE(w, nullptr);
  w->dayPage()->calendar()->setCurrentDate(d6);
  platform::Dialogs::script({"Yes"});
  w->findChild<QAction*>("Delday")->trigger();
  EXPECT_EQ(count("SELECT count(*) FROM tbljobdate WHERE [Job ID]='A-100' AND [Date]='2026-03-06'"), 0);
  EXPECT_EQ(count("SELECT count(*) FROM tbljobdateitems WHERE [JOB ID]='A-100' AND [DATE]='2026-03-06'"), 0);
  EXPECT_EQ(count("SELECT count(*) FROM TblJobCost WHERE [JOB ID]='A-100' AND [Date]='2026-03-06'"), 0);
  // Other days and other jobs keep theirs.
  EXPECT_EQ(count("SELECT count(*) FROM tbljobdateitems WHERE [JOB ID]='O''Brien-7'"), 1);
  EXPECT_EQ(count("SELECT count(*) FROM TblJobCost WHERE [JOB ID]='O''Brien-7'"), 1);
  // A-100 starts with four cost lines, one on the 5th, two on the 6th and one on the 7th, so two
  // remain once the 6th is gone.
  EXPECT_EQ(count("SELECT count(*) FROM TblJobCost WHERE [JOB ID]='A-100'"), 2);
  // The deleted day was the current one, so the session has to move to a day that still exists.
  // The 7th is both the next day and the latest, so this check does not tell those two choices
  // apart.
  EXPECT_EQ(session().context.CurrentReportDate, d7);
  EXPECT_FALSE(w->dayPage()->calendar()->isTagged(d6));

  // A failure part-way leaves the day, its activity and its costs.
  db::Exec(db(), "CREATE TRIGGER keepday BEFORE DELETE ON tbljobdate BEGIN SELECT RAISE(ABORT, 'day is locked'); END");
  // The trigger makes SQLite refuse the delete on tbljobdate. RAISE(ABORT) undoes just the failing
  // statement, so activity or cost rows deleted earlier in the same command would stay deleted
  // unless the command rolls them back too. The three counts of 1 below check that.
  w->dayPage()->calendar()->setCurrentDate(d7);
  platform::Dialogs::clearHistory();
  platform::Dialogs::script({"Yes"});
  w->dayPage()->deleteDay();
  EXPECT_EQ(count("SELECT count(*) FROM tbljobdate WHERE [Job ID]='A-100' AND [Date]='2026-03-07'"), 1);
  EXPECT_EQ(count("SELECT count(*) FROM tbljobdateitems WHERE [JOB ID]='A-100' AND [DATE]='2026-03-07'"), 1);
  EXPECT_EQ(count("SELECT count(*) FROM TblJobCost WHERE [JOB ID]='A-100' AND [Date]='2026-03-07'"), 1);
  EXPECT_TRUE(messages().join("|").contains("day is locked")) << messages().join("|").toStdString();

  // No: nothing goes.
  db::Exec(db(), "DROP TRIGGER keepday");
  // With the trigger dropped nothing in the database blocks the delete any more, so it is the
  // answer alone that keeps the 7th. The two rows left are the 5th and the 7th.
  platform::Dialogs::script({"No"});
  w->dayPage()->deleteDay();
  EXPECT_EQ(count("SELECT count(*) FROM tbljobdate WHERE [Job ID]='A-100'"), 2);
}

// Copies from the 5th into the 6th: the previous day's out values become this day's in values,
// since a day starts where the last one ended. The stored DD1 is read back as well, so the copy
// has to reach the table and not just the fields.
TEST_F(DaysTest, CopyPreviousTakesThePreviousDaysPeopleAndOutValues) {
  JobWindow* w = openOn("A-100", d6);
  ASSERT_NE(w, nullptr);
  w->dayPage()->copyButton()->click();
  EXPECT_EQ(w->dayPage()->field(0)->text(), "Al");
  EXPECT_EQ(w->dayPage()->field(7)->text(), "10");   // Inc In <- previous Inc Out
  EXPECT_EQ(w->dayPage()->field(9)->text(), "100");  // Azimuth In <- previous Azimuth Out
  EXPECT_EQ(db::Scalar(db(), "SELECT DD1 FROM tbljobdate WHERE [Job ID]='A-100' AND [Date]='2026-03-06'").toString(),
            "Al");
  w->dayPage()->dayClick(d5);
  platform::Dialogs::clearHistory();
  // The 5th is the job's first day, so there is no earlier record to copy from and the command
  // answers with a message.
  w->dayPage()->copyPrevious();
  EXPECT_EQ(messages(), QStringList({"NOTHING TO COPY"}));
}

// The July day is inserted after the window has loaded, so its tag can only come from a read of
// the days made later, when the number of months changes. The tag on the 5th shows that the new
// read does not lose the earlier ones.
TEST_F(DaysTest, ViewingMoreMonthsKeepsEveryDayTagged) {
  JobWindow* w = openOn("A-100", d6);
  ASSERT_NE(w, nullptr);
  db::Exec(db(), "INSERT INTO tbljobdate ([Job ID], [Date]) VALUES ('A-100', '2026-07-01')");
  // The month actions exclude one another: choosing OM(2) gives three months, checks that action
  // and clears OM(0).
  w->findChild<QAction*>("OM(2)")->trigger();
  EXPECT_EQ(w->dayPage()->calendar()->months(), 3);
  EXPECT_TRUE(w->findChild<QAction*>("OM(2)")->isChecked());
  EXPECT_FALSE(w->findChild<QAction*>("OM(0)")->isChecked());
  EXPECT_TRUE(w->dayPage()->calendar()->isTagged(QDate(2026, 7, 1)));
  EXPECT_TRUE(w->dayPage()->calendar()->isTagged(d5));
  w->turnTo(JobWindow::MainTabs, JobWindow::Daily);
  w->grab().save(screenshotFolder() + "/jobwindow-days.png");
}

// A job without days still has a current report date, namely today, so a valid date is not enough
// to enter the page: a day record has to exist. The tab change is turned around while it is being
// handled, ending on the first page of the daily tabs.
TEST_F(DaysTest, DailyItemsWithoutADayTurnsToTheCalendar) {
  JobWindow* w = openOn("EMPTY-1");
  ASSERT_NE(w, nullptr);
  platform::Dialogs::clearHistory();
  w->tabs(JobWindow::MainTabs)->setCurrentIndex(JobWindow::DailyItems);
  EXPECT_EQ(messages(), QStringList({" YOU MUST FIRST SELECT A DATE ON THE CALENDER"}));
  EXPECT_EQ(w->tabs(JobWindow::MainTabs)->currentIndex(), int(JobWindow::Daily));
  EXPECT_EQ(w->tabs(JobWindow::DailyTabs)->currentIndex(), 0);
}

// ---- costs ---------------------------------------------------------------------------------

class CostsTest : public DaysTest {};

// Moves columns before editing, because a price computed from column positions would then read the
// wrong cells. columnIndex finds a column by field name and stays usable after a move, while
// moveColumn changes where the column is shown.
TEST_F(CostsTest, PricingFollowsFieldNamesWhateverTheColumnOrder) {
  JobWindow* w = openOn("A-100", d6);
  ASSERT_NE(w, nullptr);
  editor::CostPages* costs = w->costPages();
  grid::DataGrid* g = costs->dayGrid();
  EXPECT_EQ(costs->dayTotal(), 2300);
  // The user moves the price per unit to the front and the quantity to the end.
  g->moveColumn(g->columnIndex("CHARGE TO APPLY"), 0);
  g->moveColumn(g->columnIndex("UNITS"), g->columnCount() - 1);
  ASSERT_TRUE(g->setRow(0));
  const int row = g->row();
  ASSERT_TRUE(g->writeFromEditor(row, g->columnIndex("UNITS"), 3));
  ASSERT_TRUE(g->writeFromEditor(row, g->columnIndex("CHARGE METHOD"), "MINIMUM+"));
  ASSERT_TRUE(g->writeFromEditor(row, g->columnIndex("Minimum Charge"), 100));
  data::DataSource* lines = data::DataSource::Find("Form1.Data2(49)");
  const double unit = lines->value("CHARGE TO APPLY").toDouble();
  EXPECT_DOUBLE_EQ(lines->value("PRICE").toDouble(), 100 + 3 * unit);
  // Either line of the 6th may be in row 0, so the expected total is worked out from the unit
  // price found there. With 800 the line becomes 100 + 3 x 800 = 2500 and the total 2500 + 1500 =
  // 4000; with 1500 it becomes 4600 and the total 4600 + 800 = 5400.
  EXPECT_EQ(costs->dayTotal(), 100 + 3 * unit + (2300 - (unit == 800 ? 800 : 1500)));
  // Text in a number field reads as its leading number.
  db::Exec(db(),
           "UPDATE TblJobCost SET UNITS = '2 hrs', [CHARGE METHOD] = 'DAY', [Minimum Charge] = 'abc' "
           "WHERE [JOB ID] = 'A-100' AND [GROUP] = 'MWD'");
  // The line was changed by SQL behind the page's back, so the job's lines are updated before they
  // are searched. '2 hrs' then counts as 2, and at 900 a unit the DAY price is 1800; the minimum
  // charge 'abc' adds nothing to it.
  costs->UPDATEJOBCOSTS();
  data::DataSource* job = data::DataSource::Find("Form1.Data2(43)");
  ASSERT_TRUE(job->findFirst(data::Cursor::FieldEquals("GROUP", "MWD")));
  EXPECT_DOUBLE_EQ(editor::PriceOf(*job), 1800);
}

// The job's cost lines are what the JOB COSTING page shows whenever it is shown: turned to
// from another page of the job tab, or from another tab while it was the job tab's page,
// after the job was reloaded elsewhere.
TEST_F(CostsTest, TheJobCostingPageShowsTheJobsLinesWhenTurnedTo) {
  JobWindow* w = openOn("A-100", d6);
  ASSERT_NE(w, nullptr);
  editor::CostPages* costs = w->costPages();
  w->tabs(JobWindow::JobTabs)->setCurrentIndex(1);
  EXPECT_EQ(costs->jobGrid()->recordCount(), 4);
  EXPECT_EQ(costs->jobTotalLabel()->text(), "$4,700.00");

  // Leaves the job tab while its inner tab stays on the costing page. Coming back therefore
  // changes the main tab alone, and a refresh tied just to the inner tab's change would leave the
  // old four lines showing.
  w->tabs(JobWindow::MainTabs)->setCurrentIndex(JobWindow::BhaInfo);
  db::Exec(db(),
           "INSERT INTO TblJobCost ([JOB ID], [GROUP], [ITEM IDENTIFIER], [CHARGE METHOD], UNITS, "
           "[CHARGE TO APPLY], PRICE, [Date]) VALUES ('A-100', 'MWD', 'Kit', 'DAY', 1, 300, 300, '2026-03-07')");
  w->modalChildClosed();  // the screen update a closing child window runs
  w->tabs(JobWindow::MainTabs)->setCurrentIndex(JobWindow::JobInfo);
  EXPECT_EQ(costs->jobGrid()->recordCount(), 5);
  EXPECT_EQ(costs->jobTotalLabel()->text(), "$5,000.00");

  // Updated while showing: at once.
  db::Exec(db(), "DELETE FROM TblJobCost WHERE [JOB ID] = 'A-100' AND PRICE = 300");
  // The costing page is in view this time, so the update itself has to redraw it; no tab change
  // follows that could do so.
  w->modalChildClosed();
  EXPECT_EQ(costs->jobGrid()->recordCount(), 4);
  EXPECT_EQ(costs->jobTotalLabel()->text(), "$4,700.00");

  // Another page of the job tab, then back to the costing page.
  w->tabs(JobWindow::JobTabs)->setCurrentIndex(0);
  db::Exec(db(),
           "INSERT INTO TblJobCost ([JOB ID], [GROUP], [ITEM IDENTIFIER], [CHARGE METHOD], UNITS, "
           "[CHARGE TO APPLY], PRICE, [Date]) VALUES ('A-100', 'MWD', 'Kit', 'DAY', 1, 50, 50, '2026-03-07')");
  w->modalChildClosed();
  w->tabs(JobWindow::JobTabs)->setCurrentIndex(1);
  EXPECT_EQ(costs->jobGrid()->recordCount(), 5);
  EXPECT_EQ(costs->jobTotalLabel()->text(), "$4,750.00");
  delete w;
}

// Prices an earlier program stored with a single's noise: 58 lines of 2901.1 kept as
// 2901.10009765625, whose noise adds up to more than half a cent, and a day rate of
// 116 x $1,450.55 kept as the 32-bit product 168,263.8125. The page's totals and the cross
// table add each line's charge to the cent, as the reports do: $336,527.60 for the day.
TEST_F(CostsTest, NoisyPricesTotalToTheCentAsTheReportsDo) {
  db::Exec(db(), "DELETE FROM TblJobCost WHERE [JOB ID] = 'A-100'");
  const QString insert =
      "INSERT INTO TblJobCost ([JOB ID], [GROUP], [ITEM IDENTIFIER], [CHARGE METHOD], UNITS, [CHARGE TO APPLY], "
      "PRICE, [Date]) VALUES ('A-100', ?, ?, 'DAY', ?, ?, ?, '2026-03-06')";
  // The value goes through a float on purpose: a plain double 2901.1 would not carry the error of
  // about 0.0000977 per line that adds up to 0.0057 over 58 lines.
  const double jar = double(2901.1f);
  for (int i = 0; i < 58; ++i) db::Exec(db(), insert, {"Rentals", "JAR-R", 1, jar, jar});
  // Rounding the stored price to the cent would not be enough here: 168,263.8125 gives .81 and a
  // total ending in .61. The expected .80 agrees with the units times the unit price held in the
  // same row.
  db::Exec(db(), insert, {"Personnel", "DD-DAY", 116, 1450.55, double(116.f * 1450.55f)});
  JobWindow* w = openOn("A-100", d6);
  ASSERT_NE(w, nullptr);
  editor::CostPages* costs = w->costPages();
  EXPECT_EQ(costs->dayTotalLabel()->text(), "$336,527.60");
  w->tabs(JobWindow::JobTabs)->setCurrentIndex(1);
  EXPECT_EQ(costs->jobTotalLabel()->text(), "$336,527.60");
  const editor::CostPivot p = editor::BuildCostPivot(db(), "A-100");
  ASSERT_EQ(p.rows.size(), 2);
  // Both groups come to 168,263.80, so this row reads the same whichever group's column comes
  // first. With a single day stored, the totals row repeats its figures under an empty date.
  EXPECT_EQ(p.rows[0], QVariantList({"2026-03-06", 336527.6, 168263.8, 168263.8}));
  EXPECT_EQ(p.rows[1], QVariantList({QVariant(), 336527.6, 168263.8, 168263.8}));
  delete w;
}

// Typing the group DAY RATE into the add row is enough to fill the rest of the line: the day as
// item identifier, DATE as description, DAY as method, one unit, and the job and date that tie it
// to the page.
TEST_F(CostsTest, DayRateLineTakesTheDaysDate) {
  JobWindow* w = openOn("A-100", d6);
  ASSERT_NE(w, nullptr);
  grid::DataGrid* g = w->costPages()->dayGrid();
  ASSERT_TRUE(g->setRow(g->recordCount()));  // the add row
  ASSERT_TRUE(g->writeFromEditor(g->row(), g->columnIndex("GROUP"), "DAY RATE"));
  // The line has to be committed before the query, which reads the table and not the grid's
  // pending row.
  g->commitRow();
  QSqlQuery q = db::Exec(db(),
                         "SELECT [ITEM IDENTIFIER], [IDENTIFIER DESCRIPTION], [CHARGE METHOD], UNITS, [JOB ID], [Date] "
                         "FROM TblJobCost WHERE [ITEM IDENTIFIER] = '06-Mar-26'");
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(1).toString(), "DATE");
  EXPECT_EQ(q.value(2).toString(), "DAY");
  EXPECT_EQ(q.value(3).toDouble(), 1);
  EXPECT_EQ(q.value(4).toString(), "A-100");
  EXPECT_EQ(q.value(5).toString(), "2026-03-06");
}

// Each copy adds lines to its target day and leaves those already there, so the steps depend on
// one another. The 6th has two lines and gains the 5th's one, which makes three; the later copy
// into the 7th therefore brings three lines and not two.
TEST_F(CostsTest, CopyTakesTheLatestEarlierDayWithEveryField) {
  JobWindow* w = openOn("A-100", d6);
  ASSERT_NE(w, nullptr);
  // From the 6th: the 5th's line (not the 7th, not the 6th itself).
  EXPECT_EQ(w->costPages()->copyPreviousDay(), 1);
  EXPECT_EQ(count("SELECT count(*) FROM TblJobCost WHERE [JOB ID]='A-100' AND [Date]='2026-03-06'"), 3);
  // From a new day after the 7th: the 7th's line.
  session().context.CurrentReportDate = QDate(2026, 3, 8);
  // The 8th has no day record in this test, yet the copy succeeds: it looks for earlier cost lines
  // of the job, not for a stored day.
  EXPECT_EQ(editor::CopyPreviousCosts(db(), "A-100", QDate(2026, 3, 8)), 1);
  EXPECT_EQ(db::Scalar(db(), "SELECT [GROUP] FROM TblJobCost WHERE [Date]='2026-03-08'").toString(), "MWD");
  // Every field, the memo with its quotes too.
  EXPECT_EQ(editor::CopyPreviousCosts(db(), "A-100", QDate(2026, 3, 7)), 3);
  QSqlQuery q = db::Exec(
      db(), "SELECT Memo, [ITEM IDENTIFIER], PRICE FROM TblJobCost WHERE [Date]='2026-03-07' AND [GROUP]='Motors'");
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), "O'Neil's note");
  EXPECT_EQ(q.value(1).toString(), "Motor 6 3/4\"");
  EXPECT_EQ(q.value(2).toDouble(), 800);
  // The first day has nothing before it.
  platform::Dialogs::clearHistory();
  // Nothing to copy is reported as 0 together with a message. A failed write is a different
  // result, -1, as the read-only test below shows.
  EXPECT_EQ(editor::CopyPreviousCosts(db(), "A-100", d5), 0);
  EXPECT_EQ(messages(), QStringList({"There is no previous data to copy"}));
}

TEST_F(CostsTest, CrossTableSumsDaysByGroupWithATotalsRow) {
  editor::CostPivot p = editor::BuildCostPivot(db(), "A-100");
  // The group columns follow date and COST in an order that ignores case: Motors comes before MWD,
  // whereas a plain character comparison would put the capital W ahead of the small o.
  EXPECT_EQ(p.columns, QStringList({"date", "COST", "DAY RATE", "Motors", "MWD"}));
  ASSERT_EQ(p.rows.size(), 4);
  // A group without lines on a day gives a null cell, not 0. The last row has a null date and sums
  // the columns: 1500 + 2300 + 900 = 4700.
  EXPECT_EQ(p.rows[1], QVariantList({"2026-03-06", 2300.0, 1500.0, 800.0, QVariant()}));
  EXPECT_EQ(p.rows[3], QVariantList({QVariant(), 4700.0, 3000.0, 800.0, 900.0}));
  // A job without cost lines: an empty table, no totals row.
  p = editor::BuildCostPivot(db(), "EMPTY-1");
  EXPECT_EQ(p.columns, QStringList({"date", "COST"}));
  EXPECT_TRUE(p.rows.isEmpty());

  JobWindow* w = openOn("A-100", d6);
  ASSERT_NE(w, nullptr);
  w->costPages()->toggleCrossTab();
  EXPECT_EQ(w->costPages()->crossButton()->text(), "View Details");
  EXPECT_EQ(w->costPages()->crossGrid()->recordCount(), 4);
  EXPECT_EQ(w->costPages()->crossGrid()->caption(), "Cost Summary Sheet for Job A-100");
  w->turnTo(JobWindow::JobTabs, 1);
  w->grab().save(screenshotFolder() + "/jobwindow-crosstab.png");
  w->costPages()->toggleCrossTab();
  EXPECT_EQ(w->costPages()->crossButton()->text(), "Cross Query Summary");
  // Going back to the details must give the plain job total again; counting the cross table's
  // totals row along with its days would double it to 9400.
  EXPECT_EQ(w->costPages()->jobTotal(), 4700);
}

// The cost grids' headings read whole at the job window's own size: a caption wider than its
// column is broken between its words over the heading's two lines, never cut at its edges.
TEST_F(CostsTest, CostGridHeadingsReadWholeAtTheWindowsSize) {
  JobWindow* w = openOn("A-100", d6);
  ASSERT_NE(w, nullptr);
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  // Compares the words shown with the full caption, then measures each displayed line against its
  // column less the margins on both sides. simplified() turns line breaks into single spaces, so
  // wrapping passes but a lost word does not. The bold font is the wider case, so text that fits
  // in bold is not judged by a narrower one.
  const auto readWhole = [](grid::DataGrid* g) {
    QHeaderView* header = g->view()->horizontalHeader();
    QFont bold = header->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    int checked = 0;
    for (int c = 0; c < g->columnCount(); ++c) {
      if (header->isSectionHidden(c)) continue;
      const QString caption = grid::CaptionForDisplay(g->column(c)->caption());
      const QString shown = g->shownCaption(c);
      SCOPED_TRACE(caption.toStdString());
      EXPECT_EQ(shown.simplified(), caption.simplified()) << "every word of the caption is shown";
      const QStringList lines = shown.split('\n');
      EXPECT_LE(lines.size(), g->headerLines());
      for (const QString& line : lines)
        EXPECT_LE(metrics.horizontalAdvance(line), header->sectionSize(c) - margins)
            << "\"" << line.toStdString() << "\" is cut at the edges of its column";
      ++checked;
    }
    // Hidden columns are skipped, so without this count a grid with nothing visible would pass
    // unmeasured.
    EXPECT_GT(checked, 5);
  };
  w->turnTo(JobWindow::MainTabs, JobWindow::Daily);
  w->turnTo(JobWindow::DailyTabs, 3);
  // Lets the pending layout work run after the page turn, so the section widths measured next
  // belong to the page as shown.
  QApplication::processEvents();
  {
    SCOPED_TRACE("day costs");
    readWhole(w->costPages()->dayGrid());
  }
  w->grab().save(screenshotFolder() + "/jobwindow-daycosts.png");
  w->turnTo(JobWindow::MainTabs, JobWindow::JobInfo);
  w->turnTo(JobWindow::JobTabs, 1);
  QApplication::processEvents();
  {
    SCOPED_TRACE("job costs");
    readWhole(w->costPages()->jobGrid());
  }
  w->grab().save(screenshotFolder() + "/jobwindow-jobcosts.png");
}

TEST_F(CostsTest, CostGridPrintsToPdfWithItsTitleAndPageNumber) {
  JobWindow* w = openOn("A-100", d6);
  ASSERT_NE(w, nullptr);
  const QString pdf = folders.root() + "/jobcosts.pdf";
  QString why;
  ASSERT_TRUE(w->costPages()->printJobCosts(pdf, &why)) << why.toStdString();
  QProcess text;
  // Reads the PDF back with the external pdftotext program. If that program cannot be started,
  // waitForFinished returns false and the test stops here. The later pdftoppm call just makes a
  // picture, and its result is not checked.
  text.start("pdftotext", {"-layout", pdf, "-"});
  ASSERT_TRUE(text.waitForFinished(20000));
  const QString out = QString::fromUtf8(text.readAllStandardOutput());
  EXPECT_TRUE(out.contains("SUMMARY REPORT OF ALL JOB RELATED CHARGES for JOB NUMBER: A-100")) << out.toStdString();
  EXPECT_TRUE(out.contains("Page 1")) << out.toStdString();
  QProcess::execute("pdftoppm", {"-png", "-r", "70", "-singlefile", pdf, screenshotFolder() + "/jobcosts-print"});
}

// ---- layouts, backup, spell check ------------------------------------------------------------

TEST_F(CostsTest, CostLayoutIsSavedByFieldAndADamagedFileKeepsTheDesign) {
  JobWindow* w = openOn("A-100", d6);
  ASSERT_NE(w, nullptr);
  grid::DataGrid* g = w->costPages()->dayGrid();
  const QVector<int> design = g->columnOrder();
  g->moveColumn(g->columnIndex("PRICE"), 1);
  // The column was moved by a call, so the test raises the event that stands for a user's move.
  // The window is then deleted and reopened, which means the order found afterwards has to come
  // from the saved file.
  g->events.layoutChanged(grid::LayoutChange::ColumnMoved);
  const QVector<int> moved = g->columnOrder();
  ASSERT_NE(moved, design);
  delete w;
  w = openOn("A-100", d6);
  EXPECT_EQ(w->costPages()->dayGrid()->columnOrder(), moved);
  // The job grid reads the same file by field names.
  grid::DataGrid* job = w->costPages()->jobGrid();
  // The two cost grids are separate objects, so the job grid can pick up the day grid's order only
  // by matching field names. PRICE was moved near the front, hence ahead of UNITS here too.
  EXPECT_LT(job->columnPosition(job->columnIndex("PRICE")), job->columnPosition(job->columnIndex("UNITS")));
  delete w;

  const QString file = AppPathFile(editor::kCostLayoutFile);
  const QByteArray good = ReadAll(file);
  // Three kinds of damage: an empty file, one cut off half way, and well-formed JSON naming a
  // field the grid does not have. In each case the grid must keep its whole design order and not a
  // partly applied one; the size in the failure message tells which case broke.
  for (const QByteArray& bad :
       {QByteArray(), good.left(good.size() / 2), QByteArray("{\"columns\":[{\"field\":\"Nope\"}]}")}) {
    WriteAll(file, bad);
    w = openOn("A-100", d6);
    EXPECT_EQ(w->costPages()->dayGrid()->columnOrder(), design) << bad.size();
    delete w;
  }
}

// The first backup creates BACKUP.mdb alone; the second keeps the earlier copy as Backup1.mdb.
// Both are made before the rows are deleted, so the current backup still holds them for the
// restore.
TEST_F(DaysTest, BackupKeepsThePreviousAndRestoreAsksAndReloads) {
  JobWindow* w = openOn("A-100", d6);
  ASSERT_NE(w, nullptr);
  w->findChild<QAction*>("ALTHD")->trigger();
  const QString backup = AppPathFile("BACKUP.mdb");
  ASSERT_TRUE(QFileInfo(backup).isFile());
  EXPECT_FALSE(QFileInfo(AppPathFile("Backup1.mdb")).exists());
  w->findChild<QAction*>("ALTHD")->trigger();
  EXPECT_TRUE(QFileInfo(AppPathFile("Backup1.mdb")).isFile());
  EXPECT_FALSE(QFileInfo(backup + ".partial").exists());

  // A lost job comes back from the backup; the window reloads.
  db::Exec(db(), "DELETE FROM tblBHAINFO WHERE [Job no ID] = 'A-100'");
  platform::Dialogs::script({"No"});
  w->findChild<QAction*>("RESHD")->trigger();
  EXPECT_EQ(count("SELECT count(*) FROM tblBHAINFO WHERE [Job no ID] = 'A-100'"), 0);
  // Two answers are needed: Yes to the question and OK to the notice after it. The count below
  // goes through db() again, so the database has to be usable straight after the restore, and the
  // current BHA number shows that the session was reloaded as well.
  platform::Dialogs::script({"Yes", "OK"});
  w->findChild<QAction*>("RESHD")->trigger();
  EXPECT_EQ(count("SELECT count(*) FROM tblBHAINFO WHERE [Job no ID] = 'A-100'"), 2);
  EXPECT_EQ(session().context.CurrentBHANumber, 2);
}

// Uses no fixture, so it clears the scripted answers and the dialog history itself; leftovers from
// an earlier test would upset the count of one message.
TEST(SpellCheck, CorrectsWordsAndSaysWhenNoDictionaryIsThere) {
  platform::Dialogs::script({});
  platform::Dialogs::clearHistory();
  const editor::SpellChecker none("/nonexistent", "en_US");
  EXPECT_FALSE(none.available());
  EXPECT_EQ(editor::SPELLCHECK("Teh bit", nullptr, &none), "Teh bit");
  ASSERT_EQ(platform::Dialogs::history().size(), 1);
  EXPECT_TRUE(platform::Dialogs::history()[0].text.contains("/nonexistent/en_US.dic"));

  const editor::SpellChecker en;
  if (!en.available()) GTEST_SKIP() << "no en_US dictionary";
  EXPECT_TRUE(editor::FindMisspellings(en, "Pulled the bit at 1200 ft, O'Neil's rig").size() <= 1);
  // The first answer replaces "Teh"; the second is there for a further prompt, should one come,
  // and must not undo the correction already made. The expected text has also lost its trailing
  // line break.
  platform::Dialogs::script({"The", "Cancel"});
  bool changed = false;
  EXPECT_EQ(editor::SPELLCHECK("Teh bit was pulled\n", &changed, &en), "The bit was pulled");
  EXPECT_TRUE(changed);
}

}  // namespace

namespace {

// Works on bare grids over a table in memory, without a window. Two files take part: the working
// layout, which changes with the user, and the master copy, which a reset returns to.
TEST_F(CostsTest, ActivityLayoutResetComesBackToItsMasterCopy) {
  grid::DataGrid g;
  data::DataSource rows;
  rows.setMemoryTable(QStringList({"Start Depth", "End Depth", "ROP", "Comment"}));
  g.setDataSource(&rows);
  g.setColumns({"Start Depth", "End Depth", "ROP", "Comment"});
  const QVector<int> design = g.columnOrder();
  // Neither file, and none shipped with the program: the message, the columns stay.
  {
    // Points the program's resource folder at a path without files, so a shipped layout cannot
    // fill the gap. The override ends with this block, and the steps after it run with the usual
    // setting.
    const ScopedEnv noShipped("KELVANE_SHARE_DIR", folders.root() + "/no-resources");
    platform::Dialogs::clearHistory();
    EXPECT_FALSE(editor::ResetActivityLayout(g));
    EXPECT_EQ(messages(), QStringList({"Contact QZX to obtain a file called GROUPMWDCP.grd"}));
    EXPECT_EQ(g.columnOrder(), design);
  }
  // The first working layout becomes the master; later changes are undone by a reset.
  g.moveColumn(2, 0);
  const QVector<int> shipped = g.columnOrder();
  ASSERT_TRUE(editor::SaveGridLayoutFile(g, editor::kActivityLayoutFile));
  // No master exists yet, so this reset makes one from the working file just saved, with ROP in
  // front. The second save puts Comment in front but changes the working file alone, which is why
  // the last reset still finds the ROP order.
  EXPECT_TRUE(editor::ResetActivityLayout(g));
  EXPECT_TRUE(QFileInfo(AppPathFile(editor::kActivityMasterLayoutFile)).isFile());
  g.moveColumn(3, 0);
  ASSERT_TRUE(editor::SaveGridLayoutFile(g, editor::kActivityLayoutFile));
  grid::DataGrid fresh;
  fresh.setDataSource(&rows);
  fresh.setColumns({"Start Depth", "End Depth", "ROP", "Comment"});
  // Loading reads the working file, so the new grid first shows the later order, with Comment in
  // front. That difference is needed for the reset below to prove anything.
  editor::LoadActivityLayout(fresh);
  EXPECT_NE(fresh.columnOrder(), shipped);
  EXPECT_TRUE(editor::ResetActivityLayout(fresh));
  EXPECT_EQ(fresh.columnOrder(), shipped);
}

TEST_F(DaysTest, ReadOnlyDatabaseRefusesChangesWithAMessageAndKeepsEverything) {
  JobWindow* w = openOn("A-100", d6);
  ASSERT_NE(w, nullptr);
  // The program's one connection to the file no longer writes, as with a read-only file.
  db::Exec(db(), "PRAGMA query_only = ON");
  platform::Dialogs::clearHistory();
  // The answers follow the dialogs in order: Yes and OK for the new day's question and its
  // failure, OK for the failed cost copy, Yes and OK for the deletion. That makes the five
  // messages counted below; one more or fewer would shift the answers after it.
  platform::Dialogs::script({"Yes", "OK", "OK", "Yes", "OK"});
  EXPECT_FALSE(w->dayPage()->CreateNewDateInfo(QDate(2026, 3, 9)));
  EXPECT_EQ(w->costPages()->copyPreviousDay(), -1);
  w->dayPage()->calendar()->setCurrentDate(d6);
  w->dayPage()->deleteDay();
  EXPECT_EQ(messages().size(), 5) << messages().join("|").toStdString();
  EXPECT_TRUE(messages().join("|").contains("read-only")) << messages().join("|").toStdString();
  db::Exec(db(), "PRAGMA query_only = OFF");
  EXPECT_EQ(count("SELECT count(*) FROM tbljobdate WHERE [Job ID]='A-100'"), 3);
  EXPECT_EQ(count("SELECT count(*) FROM TblJobCost WHERE [JOB ID]='A-100'"), 4);
  EXPECT_EQ(count("SELECT count(*) FROM tbljobdateitems WHERE [JOB ID]='A-100'"), 3);
}

}  // namespace

namespace {

// Drags an hours label onto a cost line twice, before and after the hours are fetched, and checks
// that the second drop reprices the line in the grid, in the day total and in the table.
TEST_F(CostsTest, DroppedDrillingHoursPriceTheLineAndTheDayTotal) {
  db::Exec(db(), "UPDATE tbljobdateitems SET Code = 'Drilling' WHERE Code = 'Drill'");
  db::Exec(db(), "UPDATE tbljobdateitems SET Code = 'Sliding' WHERE Code = 'Slide'");
  JobWindow* w = openOn("A-100", d6);
  ASSERT_NE(w, nullptr);
  // The user turns to DAILY / Costs.
  for (const auto& [control, page] :
       {std::pair{int(JobWindow::MainTabs), int(JobWindow::Daily)}, std::pair{int(JobWindow::DailyTabs), 3}}) {
    QTabBar* bar = w->tabs(control)->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
  }
  editor::CostPages* costs = w->costPages();
  grid::DataGrid* g = costs->dayGrid();
  ASSERT_TRUE(g->isVisible());
  data::DataSource* line = data::DataSource::Find("Form1.Data2(49)");
  ASSERT_TRUE(g->setRow(0));
  const double unit = line->value("CHARGE TO APPLY").toDouble();
  const QVariant priceBefore = line->value("PRICE");
  // The hours label dragged and let go over the first line.
  const auto drag = [&](int label) {
    QLabel* from = costs->hoursLabel(label);
    QWidget* target = g->view()->viewport();
    const QPoint over =
        from->mapFromGlobal(target->mapToGlobal(g->view()->visualRect(g->view()->model()->index(0, 2)).center()));
    QTest::mousePress(from, Qt::LeftButton, {}, from->rect().center());
    QTest::mouseMove(from, over);
    QTest::mouseRelease(from, Qt::LeftButton, {}, over);
  };
  // Before GET HOURS the labels hold no hours: a drop changes nothing.
  EXPECT_EQ(costs->hoursLabel(5)->text(), "");
  drag(5);
  ASSERT_TRUE(g->setRow(0));
  EXPECT_EQ(line->value("PRICE"), priceBefore);
  EXPECT_NE(line->value("CHARGE METHOD").toString(), "DRILLING HOURS");

  // GET HOURS: the job to the day, BHA 2 and the calendar day.
  QTest::mouseClick(costs->hoursButton(), Qt::LeftButton);
  EXPECT_EQ(costs->hoursCaption(1)->text(), "For BHA # 2");
  EXPECT_EQ(costs->hoursLabel(5)->text(), "18.00");
  EXPECT_EQ(costs->hoursLabel(8)->text(), "12.00");
  EXPECT_EQ(costs->hoursLabel(2)->text(), "12.00");
  drag(5);
  ASSERT_TRUE(g->setRow(0));
  EXPECT_EQ(line->value("CHARGE METHOD").toString(), "DRILLING HOURS");
  EXPECT_EQ(line->value("IDENTIFIER DESCRIPTION").toString(), " FOR BHA");
  EXPECT_DOUBLE_EQ(line->value("UNITS").toDouble(), 18);
  EXPECT_DOUBLE_EQ(line->value("CHARGE TO APPLY").toDouble(), unit);  // the line keeps its price per unit
  EXPECT_DOUBLE_EQ(line->value("PRICE").toDouble(), 18 * unit);
  // The drop changes one of the day's two lines, and the unit price tells which. At 800 the line
  // costs 18 x 800 = 14,400 and the total is 15,900; at 1500 it costs 27,000 and the total is
  // 27,800.
  EXPECT_DOUBLE_EQ(costs->dayTotal(), 18 * unit + (unit == 800 ? 1500 : 800));
  // Finds the new price in the table although the test commits nothing itself, so the drop has to
  // store the line as well as show it.
  EXPECT_EQ(count("SELECT count(*) FROM TblJobCost WHERE [JOB ID] = 'A-100' AND UNITS = 18 AND PRICE = ?", {18 * unit}),
            1);
  EXPECT_EQ(editor::HoursDragOf(7, "3", d6).description, "2026/03/06");
  EXPECT_EQ(editor::HoursDragOf(0, "3", d6).method, "CIRCULATING HOURS");
  EXPECT_EQ(g->recordCount(), 2);
  EXPECT_EQ(messages(), QStringList());
  w->grab().save(screenshotFolder() + "/jobwindow-daycosts.png");
}

}  // namespace

namespace {

TEST_F(CostsTest, NoteOfADayLineIsTypedAndSaved) {
  JobWindow* w = openOn("A-100", d6);
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->costPages()->dayGrid()->setRow(0));
  // The note holds both kinds of quotation mark, which would break SQL text assembled by hand. It
  // is looked up through a bound parameter, so it must have been stored character for character.
  platform::Dialogs::script({"Stator \"worn\", O'Neil's call"});
  ASSERT_TRUE(w->costPages()->editNote());
  EXPECT_EQ(count("SELECT count(*) FROM TblJobCost WHERE Memo = ?", {"Stator \"worn\", O'Neil's call"}), 1);
  delete w;
  w = openOn("EMPTY-1");
  platform::Dialogs::clearHistory();
  // EMPTY-1 has no cost line to carry a note, so the command returns false and shows a message,
  // and no text is asked for.
  EXPECT_FALSE(w->costPages()->editNote());
  EXPECT_EQ(messages(), QStringList({"You should click on a record to initialize it in the database"}));
}

}  // namespace

namespace {

// Stores far more days than the calendar's few months can show at once, so a tag list limited to
// the visible months would fall short of 400. The days run from 1 January 2025 to 4 February 2026,
// which is 399 days later.
TEST_F(DaysTest, FourHundredDaysAreAllTaggedAndTheLatestIsCurrent) {
  {
    QSqlDatabase d = db();
    db::Transaction t(d);
    for (int i = 0; i < 400; ++i)
      db::Exec(d, "INSERT INTO tbljobdate ([Job ID], [Date]) VALUES ('EMPTY-1', ?)",
               {QDate(2025, 1, 1).addDays(i).toString(Qt::ISODate)});
    t.commit();
  }
  JobWindow* w = openOn("EMPTY-1");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->dayPage()->dayCount(), 400);
  EXPECT_EQ(w->dayPage()->calendar()->tagged().size(), 400);
  EXPECT_EQ(session().context.CurrentReportDate, QDate(2025, 1, 1).addDays(399));
  // The day fields refuse quotes as typed.
  QString typed = "O'Neil";
  // validate() takes the text and the cursor position by reference, hence the two variables. The
  // result has to be Invalid and not Intermediate, because a line edit still accepts intermediate
  // text while the user types.
  int at = 0;
  EXPECT_EQ(w->dayPage()->field(0)->validator()->validate(typed, at), QValidator::Invalid);
}

}  // namespace
