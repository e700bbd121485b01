// The statistics of a selection are kept while the job's activity rows stay as they were, and
// made again after any change to them: a row added, deleted or edited, at the end of the job or
// in its middle, on the program's own connection, on another connection or by another program.
// After each change the kept figures must be those a first run on a fresh connection gives.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>

#include "core/activity/ActivityQueries.h"
#include "core/activity/ActivityStats.h"
#include "core/db/Database.h"
#include "core/kept/KeptCaches.h"
#include "tests/jobs/JobDatabaseFixture.h"
#include "tests/support/RowsRead.h"
#include "tests/support/SecondProgram.h"

namespace kelvane::activity {
namespace {

const QString kJob = QStringLiteral("K-7");

// Another program on the same file changes one activity row and ends.
KELVANE_SECOND_PROGRAM_ROLE(EditsAnActivityRow) {
  const QSqlDatabase db = db::Open(arguments[0]);
  db::Exec(db, "UPDATE tbljobdateitems SET [End Depth] = [End Depth] + 40 WHERE [JOB ID] = ? AND DATE = '2024-05-03'",
           {kJob});
  db::Close(arguments[0]);
  return 0;
}

class KeptStats : public ::testing::Test {
 protected:
  void SetUp() override {
    // Four days of six rows: drilling, sliding, circulating.
    for (int d = 1; d <= 4; ++d)
      for (int k = 0; k < 6; ++k) {
        const char* codes[] = {"Drilling", "Sliding", "Circulating"};
        const double start = 1000 + (d * 6 + k) * 10;
        db::Exec(job_.db(),
                 "INSERT INTO tbljobdateitems ([JOB ID], DATE, [START TIME], [END TIME], Code, [Start Depth], "
                 "[End Depth], [BHA#], WOB, RPM, [Surface Torque]) VALUES (?, ?, ?, ?, ?, ?, ?, 1, '15', 80, 7)",
                 {kJob, QStringLiteral("2024-05-0%1").arg(d), QStringLiteral("%1:00").arg(k * 4, 2, 10, QChar('0')),
                  QStringLiteral("%1:00").arg(k * 4 + 4, 2, 10, QChar('0')), QString::fromLatin1(codes[k % 3]), start,
                  start + (k % 3 == 2 ? 0 : 10)});
      }
  }

  // The job's statistics as the program gives them now, and as a first run gives them.
  struct Both {
    BHASummary kept, fresh;
    int keptRows = 0, freshRows = 0;
  };
  Both both() const {
    Both b;
    b.kept = JobActivityStats(job_.db(), kJob, &b.keptRows);
    kept::ForgetAll();  // nothing kept: the rows are read and summed again
    b.fresh = JobActivityStats(job_.db(), kJob, &b.freshRows);
    return b;
  }

  test::JobDatabase job_;
};

struct Change {
  const char* name;
  std::function<void(const test::JobDatabase&)> apply;
};

void OnOwnConnection(const test::JobDatabase& job, const char* sql) { db::Exec(job.db(), QString::fromLatin1(sql)); }

// Each change through a raw connection of its own, as another window's or tool's would be.
void OnAnotherConnection(const test::JobDatabase& job, const char* sql) {
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(job.path().toUtf8().constData(), &other), SQLITE_OK);
  sqlite3_busy_timeout(other, 5000);
  EXPECT_EQ(sqlite3_exec(other, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(other);
  sqlite3_close(other);
}

const char* const kAddAtEnd =
    "INSERT INTO tbljobdateitems ([JOB ID], DATE, [START TIME], [END TIME], Code, [Start Depth], [End Depth], [BHA#]) "
    "VALUES ('K-7', '2024-05-05', '00:00', '06:00', 'Drilling', 1300, 1390, 1)";
const char* const kAddInMiddle =
    "INSERT INTO tbljobdateitems ([JOB ID], DATE, [START TIME], [END TIME], Code, [Start Depth], [End Depth], [BHA#]) "
    "VALUES ('K-7', '2024-05-02', '02:00', '03:00', 'Sliding', 500, 530, 1)";
// A date in another form than the stored one: the days cannot be told apart by their texts.
const char* const kAddWithAnotherDateForm =
    "INSERT INTO tbljobdateitems ([JOB ID], DATE, [START TIME], [END TIME], Code, [Start Depth], [End Depth], [BHA#]) "
    "VALUES ('K-7', '2024-05-03 00:00:00', '01:00', '02:00', 'Drilling', 700, 760, 1)";
const char* const kDeleteLast = "DELETE FROM tbljobdateitems WHERE rowid = (SELECT max(rowid) FROM tbljobdateitems)";
const char* const kDeleteInMiddle = "DELETE FROM tbljobdateitems WHERE DATE = '2024-05-02' AND [START TIME] = '04:00'";
const char* const kEditLast =
    "UPDATE tbljobdateitems SET RPM = 140 WHERE DATE = '2024-05-04' AND [START TIME] = '16:00'";
const char* const kEditInMiddle =
    "UPDATE tbljobdateitems SET [End Depth] = [End Depth] + 25, Code = 'Drilling' "
    "WHERE DATE = '2024-05-02' AND [START TIME] = '08:00'";

class KeptStatsAfter : public KeptStats, public ::testing::WithParamInterface<Change> {};

TEST_P(KeptStatsAfter, AChangeGivesTheFiguresOfAFirstRun) {
  int rows = 0;
  const BHASummary before = JobActivityStats(job_.db(), kJob, &rows);
  EXPECT_EQ(rows, 24);
  GetParam().apply(job_);
  const Both b = both();
  EXPECT_EQ(b.keptRows, b.freshRows);
  EXPECT_EQ(b.kept, b.fresh);
  EXPECT_NE(b.kept, before) << "the change should show in the figures";
}

// The job through each of its days (the hours "thru" a day) after the change, kept from the
// figures of the whole job asked before it, against a first run of each.
TEST_P(KeptStatsAfter, AChangeGivesTheFiguresThroughEachDayOfAFirstRun) {
  JobActivityStats(job_.db(), kJob, nullptr, StatsVariant::JobWindow);
  for (int d = 1; d <= 5; ++d)
    JobActivityStatsToDate(job_.db(), kJob, QDate(2024, 5, d), nullptr, StatsVariant::JobWindow);
  GetParam().apply(job_);
  for (int d = 0; d <= 6; ++d) {
    const QDate day(2024, 4, 30 + d);
    int keptRows = 0, freshRows = 0;
    const BHASummary kept = JobActivityStatsToDate(job_.db(), kJob, day, &keptRows, StatsVariant::JobWindow);
    kept::ForgetAll();
    const BHASummary fresh = JobActivityStatsToDate(job_.db(), kJob, day, &freshRows, StatsVariant::JobWindow);
    EXPECT_EQ(keptRows, freshRows) << day.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(kept, fresh) << day.toString(Qt::ISODate).toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, KeptStatsAfter,
    ::testing::Values(Change{"AddAtEnd", [](const test::JobDatabase& j) { OnOwnConnection(j, kAddAtEnd); }},
                      Change{"AddInMiddle", [](const test::JobDatabase& j) { OnOwnConnection(j, kAddInMiddle); }},
                      Change{"AddWithAnotherDateForm",
                             [](const test::JobDatabase& j) { OnOwnConnection(j, kAddWithAnotherDateForm); }},
                      Change{"DeleteLast", [](const test::JobDatabase& j) { OnOwnConnection(j, kDeleteLast); }},
                      Change{"DeleteInMiddle", [](const test::JobDatabase& j) { OnOwnConnection(j, kDeleteInMiddle); }},
                      Change{"EditLast", [](const test::JobDatabase& j) { OnOwnConnection(j, kEditLast); }},
                      Change{"EditInMiddle", [](const test::JobDatabase& j) { OnOwnConnection(j, kEditInMiddle); }},
                      Change{"AddInMiddleOnAnotherConnection",
                             [](const test::JobDatabase& j) { OnAnotherConnection(j, kAddInMiddle); }},
                      Change{"DeleteLastOnAnotherConnection",
                             [](const test::JobDatabase& j) { OnAnotherConnection(j, kDeleteLast); }},
                      Change{"EditInMiddleOnAnotherConnection",
                             [](const test::JobDatabase& j) { OnAnotherConnection(j, kEditInMiddle); }},
                      Change{"EditByAnotherProgram",
                             [](const test::JobDatabase& j) {
                               test::SecondProgram other("EditsAnActivityRow", {j.path()});
                               EXPECT_EQ(other.finish(), 0) << other.errors().toStdString();
                             }}),
    [](const ::testing::TestParamInfo<Change>& info) { return std::string(info.param.name); });

TEST_F(KeptStats, EachSelectionAndVariantKeepsItsOwnFigures) {
  const BHASummary job = JobActivityStats(job_.db(), kJob, nullptr, StatsVariant::Reference);
  const BHASummary window = JobActivityStats(job_.db(), kJob, nullptr, StatsVariant::JobWindow);
  int dayRows = 0;
  const BHASummary day = JobActivityStatsToDate(job_.db(), kJob, QDate(2024, 5, 2), &dayRows);
  EXPECT_EQ(dayRows, 12);
  EXPECT_NE(job, day);
  // Asked again, each gives its own figures back.
  EXPECT_EQ(JobActivityStats(job_.db(), kJob, nullptr, StatsVariant::JobWindow), window);
  EXPECT_EQ(JobActivityStatsToDate(job_.db(), kJob, QDate(2024, 5, 2)), day);
  EXPECT_EQ(JobActivityStats(job_.db(), kJob), job);
}

// A change this program makes to one day of a job of many reads again the rows from that day
// on, not the whole job; the figures are those of a first run.
TEST_F(KeptStats, AChangeOnTheLastDayReadsThatDayAgainOnly) {
  JobActivityStats(job_.db(), kJob);
  JobActivityStatsToDate(job_.db(), kJob, QDate(2024, 5, 4));
  db::Exec(job_.db(), kEditLast);
  int rows = 0;
  int read = 0;
  BHASummary kept, through;
  {
    const test::RowsRead counted(job_.db());
    kept = JobActivityStats(job_.db(), kJob, &rows);
    through = JobActivityStatsToDate(job_.db(), kJob, QDate(2024, 5, 4));
    read = counted.rows();
  }
  EXPECT_EQ(rows, 24);
  // The last day's six rows, the row written and the stamps' answers: fewer than the job's 24.
  EXPECT_LT(read, 24);
  kept::ForgetAll();
  EXPECT_EQ(kept, JobActivityStats(job_.db(), kJob));
  EXPECT_EQ(through, kept);
}

TEST_F(KeptStats, DerivedValuesClearedByHandAreWrittenAgain) {
  JobActivityStats(job_.db(), kJob);
  db::Exec(job_.db(), "UPDATE tbljobdateitems SET ROP = NULL");
  JobActivityStats(job_.db(), kJob);
  EXPECT_EQ(db::Scalar(job_.db(), "SELECT count(*) FROM tbljobdateitems WHERE ROP IS NULL").toInt(), 0);
}

TEST_F(KeptStats, ARollbackOfTheCallersTransactionIsNotKept) {
  {
    db::Transaction t(job_.db());
    db::Exec(job_.db(), kAddAtEnd);
    int rows = 0;
    JobActivityStats(job_.db(), kJob, &rows);
    EXPECT_EQ(rows, 25);
  }  // rolled back
  int rows = 0;
  JobActivityStats(job_.db(), kJob, &rows);
  EXPECT_EQ(rows, 24);
}

}  // namespace
}  // namespace kelvane::activity
