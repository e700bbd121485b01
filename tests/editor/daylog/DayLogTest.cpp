// The activity log on a job database: the split of a row, the summaries of the report day,
// the BHA and the job, and the hours table that leaves the job's report time alone.

#include <gtest/gtest.h>

#include "core/activity/ActivityQueries.h"
#include "core/activity/ActivityStats.h"
#include "core/db/Database.h"
#include "editor/daylog/DayLog.h"
#include "platform/Messages.h"
#include "tests/editor/daylog/DayLogFixture.h"

namespace kelvane::daylog {
namespace {

using test::kDayLogJob;

class DayLogDb : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Dialogs::script({});
    test::FillDayLogJob(job_);
    test::PointSessionAt(s_, job_, QDate(2024, 3, 1));
  }
  QList<QVariantList> day(const QString& date) const {
    return job_.rows(
        "SELECT [START TIME], [END TIME], Code, [Start Depth], [End Depth] FROM tbljobdateitems "
        "WHERE [JOB ID] = ? AND DATE = ? ORDER BY [START TIME]",
        {kDayLogJob, date});
  }
  test::JobDatabase job_;
  Session s_;
};

TEST_F(DayLogDb, SplittingTheFirstRowOfADayKeepsItsTimesAndDepths) {
  const qint64 first =
      job_.rows("SELECT rowid FROM tbljobdateitems WHERE DATE = '2024-02-29' AND [START TIME] = '06:00'")
          .value(0)
          .value(0)
          .toLongLong();
  const SplitResult r = SplitActivityRow(job_.db(), kDayLogJob, QDate(2024, 2, 29), first, "0600");
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_TRUE(r.notice);
  const QList<QVariantList> rows = day("2024-02-29");
  ASSERT_EQ(rows.size(), 5);
  EXPECT_EQ(rows[0], (QVariantList{"06:00", "08:00", "Drilling", 1000.0, 1050.0}));
  EXPECT_EQ(rows[1], (QVariantList{"08:00", "10:00", "Drilling", 1050.0, 1100.0}));
}

TEST_F(DayLogDb, SplittingALaterRowCopiesThePreviousRowIntoTheFirstHalf) {
  const qint64 sliding = job_.rows("SELECT rowid FROM tbljobdateitems WHERE DATE = '2024-02-29' AND Code = 'Sliding'")
                             .value(0)
                             .value(0)
                             .toLongLong();
  const SplitResult r = SplitActivityRow(job_.db(), kDayLogJob, QDate(2024, 2, 29), sliding, "0600");
  ASSERT_TRUE(r.ok);
  const QList<QVariantList> rows = day("2024-02-29");
  ASSERT_EQ(rows.size(), 5);
  EXPECT_EQ(rows[2], (QVariantList{"12:00", "15:00", "Circulating", 1100.0, 1130.0}));
  EXPECT_EQ(rows[3], (QVariantList{"15:00", "18:00", "Sliding", 1130.0, 1160.0}));
}

TEST_F(DayLogDb, SummariesFillTheReportDayTheBhaAndTheJobInThatOrder) {
  const Summaries sum = RunSummaries(job_.db(), s_, "0600");
  // The report day of 03-01 with report time 06:00: 02-29 from 06:00 and 03-01 up to 06:00.
  const BHASummary& d = activity::SummaryTable()[SummaryEntry::ReportDay()];
  EXPECT_FLOAT_EQ(d.ElapsedHours, 24);
  EXPECT_FLOAT_EQ(d.RotaryHours, 16);
  EXPECT_FLOAT_EQ(d.SlideHours, 6);
  EXPECT_FLOAT_EQ(d.TotalDepthDrilled, 400);
  EXPECT_FLOAT_EQ(d.MinStartDepth, 1000);
  EXPECT_FLOAT_EQ(d.MaxEndDepth, 1400);
  EXPECT_EQ(s_.context.ReportTime, "06:00");
  EXPECT_FLOAT_EQ(activity::SummaryTable()[SummaryEntry::ForBha(1)].ElapsedHours, 27);
  EXPECT_FLOAT_EQ(activity::SummaryTable()[SummaryEntry::WholeJob()].ElapsedHours, 27);

  ASSERT_TRUE(sum.day.hadRows);
  EXPECT_EQ(sum.day.lines.value(0), "TOTAL BELOW ROTARY HOURS: 24.00 HRS.");
  EXPECT_EQ(sum.day.lines.value(1), "TOTAL ELAPSED TIME: 24.00 HRS.");
  EXPECT_TRUE(sum.day.lines.contains("DRILLED FROM: 1000.00 to 1400.00"));
  EXPECT_TRUE(sum.day.lines.contains("AVG OVERALL ROP: 18.18"));
  EXPECT_EQ(sum.day.lines.last(), "TORQUE RANGE: .00 to .00") << "no torque: the unset minimum lists as 0";
  EXPECT_EQ(sum.job.lines.value(0), "TOTAL BELOW ROTARY HOURS: 27.00 HRS.");
  // The rows carry their derived values, the pressure difference rounded as the grid shows it.
  EXPECT_EQ(
      job_.rows("SELECT ROP, CP_DeltaPress FROM tbljobdateitems WHERE DATE = '2024-02-29' AND [START TIME] = '06:00'")
          .value(0),
      (QVariantList{25.0, 200.0}));
}

// The pass of the job window's REPORTS page leaves the whole job to whatever reads it: the rows
// of other days and BHAs are not read until then, and the figures and list read then are those
// of a pass that worked the job out at once.
TEST_F(DayLogDb, AJobLeftToItsReadersGivesTheFiguresOfAJobWorkedOutAtOnce) {
  const char* otherBha =
      "INSERT INTO tbljobdateitems ([JOB ID], DATE, [START TIME], [END TIME], Code, [Start Depth], [End Depth], "
      "[BHA#], WOB, RPM) VALUES ('O''Brien #1', '2024-02-20', '06:00', '10:00', 'Drilling', 500, 600, 2, '15', 50),"
      "('O''Brien #1', '2024-02-20', '10:00', '11:30', 'Sliding', 600, 630, 2, '18', NULL)";
  // The old way: the job worked out with the pass, on a database of the same rows.
  test::JobDatabase once;
  test::FillDayLogJob(once);
  once.exec(QString::fromLatin1(otherBha));
  Session onceSession;
  test::PointSessionAt(onceSession, once, QDate(2024, 3, 1));
  const Summaries atOnce = RunSummaries(once.db(), onceSession, "0600");
  const BHASummary jobAtOnce = activity::SummaryTable().at(SummaryEntry::WholeJob());
  ASSERT_TRUE(atOnce.job.hadRows);
  EXPECT_FALSE(atOnce.jobDeferred);

  job_.exec(QString::fromLatin1(otherBha));
  const auto otherRows = [this] {
    return job_.rows("SELECT [Delta Depth], [Delta Time], ROP FROM tbljobdateitems WHERE [BHA#] = 2 ORDER BY rowid");
  };
  const Summaries later = RunSummaries(job_.db(), s_, "0600", JobFigures::WhenRead);
  EXPECT_TRUE(later.jobDeferred);
  EXPECT_FALSE(later.job.hadRows);
  EXPECT_EQ(later.day.lines, atOnce.day.lines);
  EXPECT_EQ(later.bha.lines, atOnce.bha.lines);
  EXPECT_TRUE(activity::SummaryTable().wholeJobDeferred());
  EXPECT_TRUE(otherRows().value(0).value(0).isNull()) << "another BHA's row on another day is not read yet";

  EXPECT_EQ(activity::SummaryTable().at(SummaryEntry::WholeJob()), jobAtOnce);
  EXPECT_FALSE(activity::SummaryTable().wholeJobDeferred());
  EXPECT_EQ(otherRows(), (QList<QVariantList>{{100.0, 4.0, 25.0}, {30.0, 1.5, 20.0}}));
  EXPECT_EQ(JobSummaryList(job_.db(), s_).lines, atOnce.job.lines);

  // A pass that fills the job's entry itself (GET HOURS: the job up to the day) drops what was
  // left to be worked out.
  RunSummaries(job_.db(), s_, "0600", JobFigures::WhenRead);
  const HoursTable hours = GetHours(job_.db(), s_, "0600");
  EXPECT_FALSE(activity::SummaryTable().wholeJobDeferred());
  EXPECT_EQ(hours.values[1], "32.50");  // below rotary to 03-01: 27 hours of BHA 1, 5.5 of BHA 2
}

TEST_F(DayLogDb, AnEmptyBhaKeepsItsListAndGivesThePresetEntry) {
  s_.context.CurrentBHANumber = 5;
  const Summaries sum = RunSummaries(job_.db(), s_, "0600");
  EXPECT_FALSE(sum.bha.hadRows);
  EXPECT_TRUE(sum.bha.lines.isEmpty());
  EXPECT_EQ(activity::SummaryTable()[SummaryEntry::ForBha(5)], BHASummary());
}

TEST_F(DayLogDb, GetHoursShowsTheCalendarDayAndLeavesTheReportTimeAlone) {
  const HoursTable t = GetHours(job_.db(), s_, "0600");
  EXPECT_EQ(t.jobCaption, "Job thru 2024/03/01");
  EXPECT_EQ(t.bhaCaption, "For BHA # 1");
  // Job thru the day: circulating, below rotary, drilling.
  EXPECT_EQ(t.values[0], "24.00");
  EXPECT_EQ(t.values[1], "27.00");
  EXPECT_EQ(t.values[2], "22.00");
  // The calendar day 03-01: 00:00-06:00 drilling, 06:00-09:00 out of the drilling classes.
  EXPECT_EQ(t.values[6], "6.00");
  EXPECT_EQ(t.values[7], "9.00");
  EXPECT_EQ(t.values[8], "6.00");
  // Afterwards the report day is in entry 199 again, and the job record was not touched.
  EXPECT_FLOAT_EQ(activity::SummaryTable()[SummaryEntry::ReportDay()].ElapsedHours, 24);
  EXPECT_EQ(job_.rows("SELECT [REPORT TIME] FROM tblJOB").value(0).value(0).toString(), "0600");
  EXPECT_EQ(t.summaries.day.lines.value(1), "TOTAL ELAPSED TIME: 24.00 HRS.");
}

TEST(JobWindowStatistics, JettingIsRotaryDrillingAndUnsetMinimaReadZero) {
  std::vector<activity::ActivityRow> rows(1);
  rows[0].code = "JETTING";
  rows[0].startTime = "06:00";
  rows[0].endTime = "08:00";
  rows[0].endDepth = 50;
  std::vector<activity::ActivityRow> again = rows;
  const BHASummary reference = activity::ComputeActivityStats(rows);
  const BHASummary window = activity::ComputeActivityStats(again, activity::StatsVariant::JobWindow);
  EXPECT_FLOAT_EQ(reference.SlideHours, 2);
  EXPECT_FLOAT_EQ(window.RotaryHours, 2);
  EXPECT_FLOAT_EQ(window.SlideHours, 0);
  EXPECT_FLOAT_EQ(window.MinTorque, 0);
  EXPECT_FLOAT_EQ(reference.MinTorque, BHASummary::kUnsetMinimum) << "a slide row leaves the torque range alone";
  std::vector<activity::ActivityRow> none;
  EXPECT_EQ(activity::ComputeActivityStats(none, activity::StatsVariant::JobWindow), BHASummary());
}

}  // namespace
}  // namespace kelvane::daylog
