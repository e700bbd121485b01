// The three activity selections on a job database: rows selected, statistics into their
// entries, derived values written back in one transaction, the report time repaired.

#include <gtest/gtest.h>

#include "core/activity/ActivityQueries.h"
#include "core/activity/ActivityStats.h"
#include "core/activity/ReportDay.h"
#include "core/session/Session.h"
#include "platform/Dialogs.h"
#include "tests/jobs/JobDatabaseFixture.h"

namespace kelvane::activity {
namespace {

using platform::Dialogs;

// The apostrophe makes the job id a quoting check too: it is doubled in the literal SQL of SetUp
// and bound as a value elsewhere.
const QString kJob = QStringLiteral("O'Brien #1");

// Each test gets a fresh database and session. The summary table and the dialog history outlive a
// test, so SetUp has to empty them.
class ActivityQueries : public ::testing::Test {
 protected:
  void SetUp() override {
    // The statistics' table is the program's, not the session's: what an earlier test of
    // this program left in it is no part of this one.
    activity::SummaryTable().clear();
    Dialogs::script({});
    Dialogs::clearHistory();
    s_.context.CurrentJobID = kJob;
    // The rows mix both time forms ('06:00' and '2200'), hold WOB as text and leave many figures
    // NULL. The row of 'Other' shares its date, start time and BHA number with the first drilling
    // row, so only the job id tells them apart.
    job_.exec(QStringLiteral(
        "INSERT INTO tblJOB ([Job ID], [REPORT TIME]) VALUES ('O''Brien #1', '0600');\n"
        "INSERT INTO tblJOB ([Job ID], [REPORT TIME]) VALUES ('Other', NULL);\n"
        // Report day 2024-03-01 with report time 06:00 covers rows 2, 3 and 4.
        "INSERT INTO tbljobdateitems ([JOB ID], DATE, [START TIME], [END TIME], Code, [Start Depth], [End Depth], "
        "[BHA#], WOB, RPM, [Surface Torque], [Analine Pt], CP_SPPOFF) VALUES "
        "('O''Brien #1', '2024-02-29', '04:00', '06:00', 'Circulating', 990, 990, 1, NULL, NULL, NULL, NULL, NULL),"
        "('O''Brien #1', '2024-02-29', '06:00', '10:00', 'Drilling', 1000, 1200, 1, '12', 80, 6, 2500, 2100),"
        "('O''Brien #1', '2024-02-29', '2200', '2400', 'Sliding', 1200, 1230, 2, '18', NULL, 9, NULL, NULL),"
        "('O''Brien #1', '2024-03-01', '00:00', '06:00', 'POOH', 1230, 0, 2, NULL, NULL, NULL, NULL, NULL),"
        "('O''Brien #1', '2024-03-01', '06:00', '07:00', 'Standby', 0, 0, -1, NULL, NULL, NULL, NULL, NULL),"
        "('Other', '2024-02-29', '06:00', '10:00', 'Drilling', 0, 500, 1, NULL, NULL, NULL, NULL, NULL)"));
  }

  // The derived columns of one row of kJob. The start time is compared as text and must be spelled
  // as stored ('2200', not '22:00'): a key without a row gives an empty list, whose values read as
  // null as well.
  QVariantList derived(const QString& date, const QString& start) const {
    return job_
        .rows(QStringLiteral("SELECT [Delta Depth], [Delta Time], ROP, CP_DeltaPress FROM tbljobdateitems "
                             "WHERE [JOB ID] = ? AND DATE = ? AND [START TIME] = ?"),
              {kJob, date, start})
        .value(0);
  }

  test::JobDatabase job_;
  Session s_;
};

TEST_F(ActivityQueries, BhaSelectionFillsTheBhaEntryAndWritesTheRowsBack) {
  s_.context.CurrentBHANumber = 1;
  const ActivityQueryResult r = QUERYBHA(job_.db(), s_);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.rows, 2);
  const BHASummary& b = activity::SummaryTable().bha(1);
  // By hand: drilling 06:00-10:00 is 4 h and circulating 04:00-06:00 is 2 h. Drilling counts as
  // circulation too, hence 4 + 2 = 6 h circulating, of which 2 h are not drilling.
  EXPECT_FLOAT_EQ(b.RotaryHours, 4);
  EXPECT_FLOAT_EQ(b.CirculatingHours, 6);
  EXPECT_FLOAT_EQ(b.NonDrillingCirculationHours, 2);
  EXPECT_FLOAT_EQ(b.MaxWOB, 12);  // WOB is stored as text
  // The circulating row has no torque, which reads as 0, yet the minimum stays 6 because only
  // rotary rows count for torque.
  EXPECT_FLOAT_EQ(b.MinTorque, 6);
  // 1200 - 1000 = 200 of depth, 10 - 6 = 4 h, 200 / 4 = 50 for the rate and 2500 - 2100 = 400 for
  // the pressure.
  EXPECT_EQ(derived("2024-02-29", "06:00"), (QVariantList{200.0, 4.0, 50.0, 400.0}));
  // Rows of other BHAs and of other jobs are not touched.
  EXPECT_TRUE(derived("2024-02-29", "2200").value(0).isNull());
  EXPECT_TRUE(job_.rows("SELECT ROP FROM tbljobdateitems WHERE [JOB ID] = 'Other'").value(0).value(0).isNull());
  EXPECT_TRUE(Dialogs::history().isEmpty());
}

TEST_F(ActivityQueries, ASecondRunFollowsChangedRows) {
  s_.context.CurrentBHANumber = 1;
  QUERYBHA(job_.db(), s_);
  // The start time also matches the Standby row of the next day. That row has BHA -1 and so stays
  // outside the selection of BHA 1.
  db::Exec(job_.db(), "UPDATE tbljobdateitems SET [End Depth] = 1100 WHERE [JOB ID] = ? AND [START TIME] = '06:00'",
           {kJob});
  QUERYBHA(job_.db(), s_);
  // 1100 - 1000 = 100 over 4 h gives 25. The entry below must then read 100, not 200 + 100: a run
  // replaces the figures of the one before instead of adding to them.
  EXPECT_EQ(derived("2024-02-29", "06:00"), (QVariantList{100.0, 4.0, 25.0, 400.0}));
  EXPECT_FLOAT_EQ(activity::SummaryTable().bha(1).RotaryDepthDrilled, 100);
}

TEST_F(ActivityQueries, BhaWithoutRowsShowsTheMessageAndResetsItsEntry) {
  s_.context.CurrentBHANumber = 7;
  activity::SummaryTable().bha(7).SlideHours = 99;  // what an earlier run left
  const ActivityQueryResult r = QUERYBHA(job_.db(), s_);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.rows, 0);
  // The reset entry is the preset summary, whose minimums stand at the unset value of 100000. It
  // is not the all-zero entry that a BHA never selected reads as.
  EXPECT_EQ(activity::SummaryTable().bha(7), BHASummary());
  // An assertion that stops the test, because the next lines index the first message.
  ASSERT_EQ(Dialogs::history().size(), 1);
  EXPECT_EQ(Dialogs::history()[0].title, kNoActivityTitle);
  EXPECT_EQ(Dialogs::history()[0].text, kNoActivityText);

  Dialogs::clearHistory();
  QUERYBHA(job_.db(), s_, EmptyNotice::Silent);
  EXPECT_TRUE(Dialogs::history().isEmpty());
}

TEST_F(ActivityQueries, JobSelectionTakesEveryRowOfTheJobIntoTheJobEntry) {
  const ActivityQueryResult r = QUERYjobs(job_.db(), s_);
  // The count is of rows selected, so it includes the Standby row of BHA -1 that the statistics
  // pass over.
  EXPECT_EQ(r.rows, 5);
  const BHASummary& j = activity::SummaryTable().wholeJob();
  EXPECT_FLOAT_EQ(j.ElapsedHours, 2 + 4 + 2 + 6);  // the Standby row of BHA -1 is not taken
  EXPECT_FLOAT_EQ(j.DrillingHours, 6);
  EXPECT_FLOAT_EQ(j.TotalDepthDrilled, 230);
  // Equal to the elapsed hours because the one out-of-hole row, Standby, is not taken.
  EXPECT_FLOAT_EQ(j.BelowRotaryHours, 2 + 4 + 2 + 6);
  // 1230 - 1200 = 30 over 24 - 22 = 2 h gives 15. Both pressures are NULL and read as 0, so their
  // difference is stored as 0 rather than left null.
  EXPECT_EQ(derived("2024-02-29", "2200"), (QVariantList{30.0, 2.0, 15.0, 0.0}));
  EXPECT_TRUE(derived("2024-03-01", "06:00").value(0).isNull());  // negative BHA: passed over
  // BHA entries are left alone.
  EXPECT_EQ(activity::SummaryTable().at(SummaryEntry::ForBha(1)), BHASummaryTable::Zero());
}

TEST_F(ActivityQueries, ReportDaySelectionUsesTheJobsReportTime) {
  s_.context.CurrentReportDate = QDate(2024, 3, 1);
  const ActivityQueryResult r = queryDay(job_.db(), s_);
  EXPECT_EQ(r.rows, 3);  // 06:00-10:00 and 22:00-24:00 of the day before, 00:00-06:00 of the day
  // The overload without a report time reads it from the job record and leaves it in the session
  // in its stored form, without a colon.
  EXPECT_EQ(s_.context.ReportTime, "0600");
  const BHASummary& d = activity::SummaryTable().reportDay();
  EXPECT_FLOAT_EQ(d.ElapsedHours, 12);
  EXPECT_FLOAT_EQ(d.RotaryHours, 4);
  EXPECT_FLOAT_EQ(d.SlideHours, 2);
  EXPECT_FLOAT_EQ(d.MinStartDepth, 1000);
  EXPECT_FLOAT_EQ(d.MaxEndDepth, 1230);
  EXPECT_TRUE(derived("2024-02-29", "04:00").value(0).isNull());  // ends at the report time of D-1
}

TEST_F(ActivityQueries, ReportDayWithTheCallersReportTimeLeavesTheJobAlone) {
  s_.context.CurrentReportDate = QDate(2024, 2, 29);
  // A marker that is no time at all: it shows that a report time passed as an argument is not
  // copied into the session.
  s_.context.ReportTime = "keep";
  const ActivityQueryResult r = queryDay(job_.db(), QStringLiteral("2400"), s_);
  EXPECT_EQ(r.rows, 3);  // the calendar day 29 February
  EXPECT_EQ(s_.context.ReportTime, "keep");
  EXPECT_TRUE(Dialogs::history().isEmpty());
}

TEST_F(ActivityQueries, UnsetReportTimesAreStoredBackAs2400) {
  for (const QVariant& unset : {QVariant(), QVariant(QString()), QVariant(QStringLiteral("____"))}) {
    db::Exec(job_.db(), "UPDATE tblJOB SET [REPORT TIME] = ? WHERE [Job ID] = ?", {unset, kJob});
    // The row count tells which report time was used: with 2400 the day holds the three rows of 29
    // February, with the fixture's 0600 it would hold only the one from 04:00 to 06:00.
    s_.context.CurrentReportDate = QDate(2024, 2, 29);
    const ActivityQueryResult r = queryDay(job_.db(), s_, EmptyNotice::Silent);
    EXPECT_EQ(r.rows, 3);
    EXPECT_EQ(s_.context.ReportTime, "2400");
    EXPECT_EQ(db::Scalar(job_.db(), "SELECT [REPORT TIME] FROM tblJOB WHERE [Job ID] = ?", {kJob}).toString(), "2400");
  }
  // Another job's record is not touched.
  EXPECT_TRUE(db::Scalar(job_.db(), "SELECT [REPORT TIME] FROM tblJOB WHERE [Job ID] = 'Other'").isNull());
}

TEST_F(ActivityQueries, AFailedWriteLeavesEveryRowAsItWas) {
  // ABORT undoes only the statement that fails. Updates made earlier in the same transaction would
  // stay, so the count of zero below holds only if the whole transaction is rolled back.
  job_.exec(
      QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE OF ROP ON tbljobdateitems WHEN NEW.[Code] = 'POOH' "
                     "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  // A leftover value, so that the comparison below proves the entry is reset on failure and does
  // not keep old figures.
  activity::SummaryTable().wholeJob().SlideHours = 5;
  const ActivityQueryResult r = QUERYjobs(job_.db(), s_);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.error.contains("refused"));
  EXPECT_EQ(activity::SummaryTable().wholeJob(), BHASummary());
  EXPECT_EQ(job_.rows("SELECT COUNT(*) FROM tbljobdateitems WHERE ROP IS NOT NULL").value(0).value(0).toInt(), 0);
  ASSERT_EQ(Dialogs::history().size(), 1);
  EXPECT_TRUE(Dialogs::history()[0].text.contains("refused"));
}

// The SQL condition selects exactly the rows that the rule in memory takes.
TEST(ReportDayCondition, AgreesWithTheRuleInMemory) {
  test::JobDatabase job;
  // Both time forms, minutes on either side of the report times, the two spellings of midnight,
  // and texts that are no proper time: the SQL and the rule in memory must treat these alike.
  const QStringList times = {"00:00", "0000",  "05:00", "0600", "06:00", "06:01", "07:00",
                             "2300",  "23:59", "24:00", "",     "ab",    "930"};
  const QDate day(2025, 1, 1);
  // Gives each row a job id of its own, by which the two result sets are compared: 4 dates x 13
  // starts x 7 ends make J0 to J363.
  int n = 0;
  // One date beyond the window on either side of the two it can touch. The report day is 1
  // January, so the day before lies in another year.
  for (const QDate date : {day.addDays(-2), day.addDays(-1), day, day.addDays(1)})
    for (const QString& start : times)
      for (const QString& end : {QStringLiteral("06:00"), QStringLiteral("0600"), QStringLiteral("07:00"),
                                 QStringLiteral("05:59"), QStringLiteral("2400"), QStringLiteral(""), QString()}) {
        db::Exec(job.db(),
                 "INSERT INTO tbljobdateitems ([JOB ID], DATE, [START TIME], [END TIME], Code) VALUES (?, ?, ?, ?, ?)",
                 {QStringLiteral("J%1").arg(n++), DateValue(date), start, end, QStringLiteral("x")});
      }
  for (const char* reportTime : {"0600", "06:00", "2400", "0000", "____", "", "ab"}) {
    const ReportDayWindow w = MakeReportDayWindow(day, reportTime);
    const SqlCondition c = ReportDayCondition(w, "[tbljobdateitems]");
    QSet<QString> selected;
    for (const QVariantList& r : job.rows("SELECT [JOB ID] FROM tbljobdateitems WHERE " + c.sql, c.values))
      selected << r[0].toString();
    QSet<QString> expected;
    for (const QVariantList& r : job.rows("SELECT [JOB ID], DATE, [START TIME], [END TIME] FROM tbljobdateitems"))
      if (InReportDay(w, QDate::fromString(r[1].toString(), Qt::ISODate), r[2].toString(), r[3].toString()))
        expected << r[0].toString();
    EXPECT_EQ(selected, expected) << reportTime;
    // Two empty sets would agree as well, so each report time has to select something.
    EXPECT_FALSE(expected.isEmpty());
  }
}

// Numbers of the activity rows in every form SQLite may hold them, read as Val reads them.
TEST(ReadActivityRows, NumbersInEveryStoredForm) {
  // The blob X'3132' holds the characters "12". Text is read up to the first character that cannot
  // belong to a number, and blanks are skipped, so '1 2' gives 12.
  const struct {
    const char* stored;  // SQL literal
    float value;
  } cases[] = {
      {"NULL", 0},     {"7", 7},  {"2.25", 2.25f}, {"'12'", 12},     {"' 12.5 ft'", 12.5f},
      {"X'3132'", 12}, {"''", 0}, {"'abc'", 0},    {"'-3e2'", -300}, {"'1 2'", 12},
  };
  test::JobDatabase job;
  for (const auto& c : cases)
    job.exec(QStringLiteral("INSERT INTO tbljobdateitems ([JOB ID], [BHA#], WOB, [Surface Torque], [Analine Pt]) "
                            "VALUES ('J', %1, %1, %1, %1)")
                 .arg(QLatin1String(c.stored)));
  const std::vector<ActivityRow> rows = ReadActivityRows(job.db(), QStringLiteral("[JOB ID] = 'J'"), {});
  // Cases and rows are paired by position below, so the counts must match and the rows must come
  // back in the order they were inserted.
  ASSERT_EQ(rows.size(), std::size(cases));
  for (size_t i = 0; i < rows.size(); ++i) {
    // The BHA number drops the fraction: 2.25 gives 2 and ' 12.5 ft' gives 12.
    EXPECT_EQ(rows[i].bha, int(cases[i].value)) << cases[i].stored;
    EXPECT_FLOAT_EQ(rows[i].wob, cases[i].value) << cases[i].stored;
    EXPECT_FLOAT_EQ(rows[i].surfaceTorque, cases[i].value) << cases[i].stored;
    EXPECT_FLOAT_EQ(rows[i].analinePt, cases[i].value) << cases[i].stored;
  }
}

TEST(ActivityQueriesLarge, AJobOfTwentyThousandRows) {
  test::JobDatabase job;
  {
    // One transaction for the 20000 inserts, which spares a commit per row. Its block ends before
    // QUERYjobs writes in a transaction of its own.
    db::Transaction t(job.db());
    QSqlQuery q(job.db());
    q.prepare(
        "INSERT INTO tbljobdateitems ([JOB ID], DATE, [START TIME], [END TIME], Code, [Start Depth], "
        "[End Depth], [BHA#]) VALUES ('Big', ?, ?, ?, ?, ?, ?, ?)");
    const QDate first(2023, 1, 1);
    for (int i = 0; i < 20000; ++i) {
      const int slot = i % 48;  // half-hour rows, 48 a day
      q.addBindValue(DateValue(first.addDays(i / 48)));
      q.addBindValue(QStringLiteral("%1:%2").arg(slot / 2, 2, 10, QChar('0')).arg(slot % 2 ? "30" : "00"));
      // The last slot of a day, 47, runs from 23:30 to 24:00. An end of 00:00 would give negative
      // hours, as times do not wrap at midnight.
      q.addBindValue(QStringLiteral("%1:%2").arg((slot + 1) / 2, 2, 10, QChar('0')).arg((slot + 1) % 2 ? "30" : "00"));
      q.addBindValue(i % 2 ? QStringLiteral("Sliding") : QStringLiteral("Drilling"));
      // Each row starts where the one before ended and adds 2 of depth in half an hour, a rate of
      // 4. The last ends at 19999 x 2 + 2 = 40000.
      q.addBindValue(i * 2.0);
      q.addBindValue(i * 2.0 + 2);
      // 400 rows to a BHA, which numbers them 1 to 50.
      q.addBindValue(1 + i / 400);
      ASSERT_TRUE(q.exec());
    }
    t.commit();
  }
  Session s;
  s.context.CurrentJobID = "Big";
  const ActivityQueryResult r = QUERYjobs(job.db(), s);
  EXPECT_EQ(r.rows, 20000);
  // 20000 rows of 0.5 h, half rotary and half sliding, and both count as drilling.
  EXPECT_FLOAT_EQ(activity::SummaryTable().wholeJob().DrillingHours, 10000);
  EXPECT_FLOAT_EQ(activity::SummaryTable().wholeJob().TotalDepthDrilled, 40000);
  EXPECT_FLOAT_EQ(activity::SummaryTable().wholeJob().MaxEndDepth, 40000);
  EXPECT_EQ(job.rows("SELECT COUNT(*) FROM tbljobdateitems WHERE ROP = 4").value(0).value(0).toInt(), 20000);
}

// The whole-job entry left to be worked out: worked out once, by the first read, whichever
// way it reads; a fill of the entry or a clear drops it undone.
TEST(SummaryTableWholeJob, IsWorkedOutByItsFirstReadAndDroppedByAFill) {
  BHASummaryTable table;
  int runs = 0;
  const auto work = [&runs] {
    ++runs;
    BHASummary s;
    s.ElapsedHours = 12;
    return s;
  };
  // The three ways to read the entry; each must set off the pending work by itself.
  const std::function<float()> reads[] = {
      [&] { return table.at(SummaryEntry::WholeJob()).ElapsedHours; },
      [&] { return table.wholeJob().ElapsedHours; },
      [&] { return table[SummaryEntry::WholeJob()].ElapsedHours; },
  };
  for (const auto& read : reads) {
    // From the second round on the entry already holds 12, so only the run count shows that the
    // work was done anew.
    runs = 0;
    table.deferWholeJob(work);
    EXPECT_EQ(runs, 0);
    table.bha(3).SlideHours = 1;
    table.reportDay().SlideHours = 2;
    EXPECT_EQ(runs, 0) << "other entries do not work the job out";
    EXPECT_TRUE(table.wholeJobDeferred());
    EXPECT_FLOAT_EQ(read(), 12);
    // The second read must come from the kept result, which the run count of 1 confirms.
    EXPECT_FLOAT_EQ(read(), 12);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(table.wholeJobDeferred());
  }
  runs = 0;
  table.deferWholeJob(work);
  BHASummary filled;
  filled.ElapsedHours = 5;
  // Filling the entry discards the pending work; otherwise the next read would replace the 5 with
  // 12.
  table.set(SummaryEntry::WholeJob(), filled);
  EXPECT_FLOAT_EQ(table.at(SummaryEntry::WholeJob()).ElapsedHours, 5);
  table.deferWholeJob(work);
  table.clear();
  EXPECT_EQ(table.at(SummaryEntry::WholeJob()), BHASummaryTable::Zero());
  // Covers both deferrals above, the one dropped by the fill and the one dropped by the clear.
  EXPECT_EQ(runs, 0);
}

}  // namespace
}  // namespace kelvane::activity
