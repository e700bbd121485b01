// The statistics of a selection are kept while the job's activity rows stay as they were, and
// made again after any change to them: a row added, deleted or edited, at the end of the job or
// in its middle, on the program's own connection, on another connection or by another program.
// After each change the kept figures must be those a first run on a fresh connection gives, and
// so must the figures the next session takes from what this one kept beyond the run.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <functional>
#include <map>

#include "core/activity/ActivityQueries.h"
#include "core/activity/ActivityStats.h"
#include "core/activity/FiguresRecord.h"
#include "core/db/ChangeStamp.h"
#include "core/db/Database.h"
#include "core/kept/KeptCaches.h"
#include "tests/jobs/JobDatabaseFixture.h"
#include "tests/support/RowsRead.h"
#include "tests/support/SecondProgram.h"
#include "tests/support/TestSupport.h"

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

// The job database file alone holds every commit and was written long enough ago that a later
// write changes its stamp: what the record of the kept figures needs to be written.
void WaitForTheFileToSettle(const QSqlDatabase& db) {
  for (int i = 0; i < 1000 && db::DatabaseFileStamp(db).isEmpty(); ++i) QThread::msleep(10);
}

// This program with the job open: its figures asked and kept as the window's close keeps them,
// then one of its rows changed, and the program killed before it ends the work on the job.
KELVANE_SECOND_PROGRAM_ROLE(KeepsTheFiguresThenChangesARow) {
  const QSqlDatabase db = db::Open(arguments[0]);
  activity::JobActivityStats(db, kJob);
  WaitForTheFileToSettle(db);
  activity::KeepJobStats(db);
  db::Exec(db, "UPDATE tbljobdateitems SET [End Depth] = [End Depth] + 40 WHERE [JOB ID] = ? AND DATE = '2024-05-03'",
           {kJob});
  test::SecondProgramSays("changed");
  test::SecondProgramWaitsFor("end");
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

  // The job's statistics as the program gives them now, as one pass over the rows gives them,
  // and as the next session gives them after the work on the job ended here.
  struct Both {
    BHASummary kept, fresh, next;
    int keptRows = 0, freshRows = 0, nextRows = 0;
  };
  Both both() const {
    Both b;
    b.kept = JobActivityStats(job_.db(), kJob, &b.keptRows);
    b.fresh = JobActivityStatsOfOnePass(job_.db(), kJob, QDate(), &b.freshRows);
    WaitForTheFileToSettle(job_.db());
    KeepJobStats(job_.db());
    kept::ForgetAll();
    b.next = JobActivityStats(job_.db(), kJob, &b.nextRows);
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
  EXPECT_EQ(b.nextRows, b.freshRows);
  EXPECT_EQ(b.next, b.fresh);
  EXPECT_NE(b.kept, before) << "the change should show in the figures";
}

// The job through each of its days (the hours "thru" a day) after the change, kept from the
// figures of the whole job asked before it, against a first run of each.
TEST_P(KeptStatsAfter, AChangeGivesTheFiguresThroughEachDayOfAFirstRun) {
  JobActivityStats(job_.db(), kJob, nullptr, StatsVariant::JobWindow);
  for (int d = 1; d <= 5; ++d)
    JobActivityStatsToDate(job_.db(), kJob, QDate(2024, 5, d), nullptr, StatsVariant::JobWindow);
  GetParam().apply(job_);
  std::vector<std::pair<BHASummary, int>> kept;
  for (int d = 0; d <= 6; ++d) {
    const QDate day = QDate(2024, 4, 30).addDays(d);
    int keptRows = 0, freshRows = 0;
    kept.emplace_back(JobActivityStatsToDate(job_.db(), kJob, day, &keptRows, StatsVariant::JobWindow), keptRows);
    const BHASummary fresh = JobActivityStatsOfOnePass(job_.db(), kJob, day, &freshRows, StatsVariant::JobWindow);
    EXPECT_EQ(keptRows, freshRows) << day.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(kept.back().first, fresh) << day.toString(Qt::ISODate).toStdString();
  }
  // The next session, from what this one kept at its end.
  WaitForTheFileToSettle(job_.db());
  KeepJobStats(job_.db());
  kept::ForgetAll();
  for (int d = 0; d <= 6; ++d) {
    const QDate day = QDate(2024, 4, 30).addDays(d);
    int rows = 0;
    EXPECT_EQ(JobActivityStatsToDate(job_.db(), kJob, day, &rows, StatsVariant::JobWindow), kept[size_t(d)].first)
        << day.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(rows, kept[size_t(d)].second);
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

// ---- The figures kept beyond the run --------------------------------------------------------

// The record of the kept figures, beside the job database.
QString RecordOf(const test::JobDatabase& job) {
  return QFileInfo(job.path()).dir().filePath(QStringLiteral(".qzxmast.mdb.figures"));
}

// What happens between the session that kept the figures and the next one.
struct Between {
  const char* name;
  std::function<void(const test::JobDatabase&)> apply;  // with the database closed
  bool rowsChanged;                                     // the figures are not those kept
};

// Another file of the same size in the database's place: the same rows, one depth changed.
void ReplaceWithAFileOfTheSameSize(const test::JobDatabase& job) {
  const QString other = job.path() + QStringLiteral(".other");
  ASSERT_TRUE(QFile::copy(job.path(), other));
  {
    const QSqlDatabase db = db::Open(other);
    db::Exec(db, "UPDATE tbljobdateitems SET [End Depth] = [End Depth] + 1 WHERE DATE = '2024-05-04'");
  }
  db::Close(other);
  ASSERT_EQ(QFileInfo(other).size(), QFileInfo(job.path()).size());
  ASSERT_TRUE(QFile::remove(job.path()));
  ASSERT_TRUE(QFile::rename(other, job.path()));
}

void ChangeTheRecord(const test::JobDatabase& job, const std::function<void(QByteArray&)>& change) {
  QFile f(RecordOf(job));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QByteArray bytes = f.readAll();
  f.close();
  change(bytes);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

// The record, read as the program reads it, changed and written again whole, as the program
// writes it (its own check mended): a record of this program's that says what `change` says.
void RewriteTheRecord(const test::JobDatabase& job, const std::function<void(FiguresRecord&)>& change) {
  ChangeTheRecord(job, [&](QByteArray& bytes) {
    std::optional<FiguresRecord> record = ReadFiguresRecord(bytes);
    ASSERT_TRUE(record);
    change(*record);
    std::vector<const KeptJobRun*> runs;
    for (const KeptJobRun& run : record->runs) runs.push_back(&run);
    bytes = FiguresRecordText(record->file, runs);
  });
}

// A job of more rows than any job holds: its last day counts them, its rows beyond the job's
// placed far on.
void CountMoreRowsThanAnyJob(FiguresRecord& record) {
  for (KeptJobRun& run : record.runs) {
    const int more = int(kMostFiguresRows) + 1 - run.days.back().rows;
    run.days.back().rows += more;
    run.rows.push_back({run.rows.back().first + 1000000, more, qint32(run.days.size() - 1)});
  }
}

// The record another job database of other rows kept, put beside this one.
void PutAnotherDatabasesRecord(const test::JobDatabase& job) {
  test::JobDatabase other;
  db::Exec(other.db(),
           "INSERT INTO tbljobdateitems ([JOB ID], DATE, [START TIME], [END TIME], Code, [Start Depth], [End Depth], "
           "[BHA#]) VALUES ('K-7', '2024-05-01', '00:00', '12:00', 'Drilling', 100, 900, 1)");
  JobActivityStats(other.db(), kJob, nullptr, StatsVariant::JobWindow);
  WaitForTheFileToSettle(other.db());
  KeepJobStats(other.db());
  kept::ForgetAll();
  ASSERT_TRUE(QFileInfo::exists(RecordOf(other)));
  ASSERT_TRUE(QFile::remove(RecordOf(job)));
  ASSERT_TRUE(QFile::copy(RecordOf(other), RecordOf(job)));
}

class KeptStatsBeyondTheRun : public KeptStats {
 protected:
  // The work on the job ends as the job window's close ends it, and the session with it.
  void endTheSession() {
    const QSqlDatabase db = db::Open(job_.path());
    WaitForTheFileToSettle(db);
    KeepJobStats(db);
    kept::ForgetAll();
    db::Close(job_.path());
  }
  // The next session's first figures of the whole job and of the job through each day, each
  // against one pass over the rows; the rows the first figures read.
  int nextSessionsFigures() {
    const QSqlDatabase db = db::Open(job_.path());
    int rows = 0, read = 0;
    BHASummary first;
    {
      const test::RowsRead counted(db);
      first = JobActivityStats(db, kJob, &rows, StatsVariant::JobWindow);
      read = counted.rows();
    }
    int freshRows = 0;
    EXPECT_EQ(first, JobActivityStatsOfOnePass(db, kJob, QDate(), &freshRows, StatsVariant::JobWindow));
    EXPECT_EQ(rows, freshRows);
    for (int d = 1; d <= 4; ++d) {
      const QDate day(2024, 5, d);
      EXPECT_EQ(JobActivityStatsToDate(db, kJob, day, &rows, StatsVariant::JobWindow),
                JobActivityStatsOfOnePass(db, kJob, day, &freshRows, StatsVariant::JobWindow));
      EXPECT_EQ(rows, freshRows);
    }
    return read;
  }
  void firstSession() {
    kept_ = JobActivityStats(job_.db(), kJob, nullptr, StatsVariant::JobWindow);
    endTheSession();
    ASSERT_TRUE(QFileInfo::exists(RecordOf(job_)));
  }
  BHASummary kept_;
};

class KeptStatsRecordNotTaken : public KeptStatsBeyondTheRun, public ::testing::WithParamInterface<Between> {};

TEST_F(KeptStatsBeyondTheRun, TheNextSessionsFirstFiguresAreTakenFromTheRecord) {
  firstSession();
  const int read = nextSessionsFigures();
  // The stamps' answers only, not the job's 24 rows.
  EXPECT_LT(read, 12);
  // The figures taken go on as kept ones: a change on the last day reads that day again.
  const QSqlDatabase db = db::Open(job_.path());
  db::Exec(db, kEditLast);
  int rows = 0;
  {
    const test::RowsRead counted(db);
    JobActivityStats(db, kJob, &rows, StatsVariant::JobWindow);
    EXPECT_LT(counted.rows(), 24);
  }
  EXPECT_EQ(rows, 24);
  EXPECT_EQ(JobActivityStats(db, kJob, nullptr, StatsVariant::JobWindow),
            JobActivityStatsOfOnePass(db, kJob, QDate(), nullptr, StatsVariant::JobWindow));
}

// The days this program changed after the last figures are read again when the work on the job
// ends, and the record stands for the rows as they are then.
TEST_F(KeptStatsBeyondTheRun, ChangesAfterTheLastFiguresAreInTheRecord) {
  JobActivityStats(job_.db(), kJob, nullptr, StatsVariant::JobWindow);
  db::Exec(job_.db(), kEditInMiddle);
  endTheSession();
  EXPECT_LT(nextSessionsFigures(), 12);
}

TEST_P(KeptStatsRecordNotTaken, After) {
  firstSession();
  GetParam().apply(job_);
  const int read = nextSessionsFigures();
  EXPECT_GE(read, 24) << "the figures were taken from the record";
  const QSqlDatabase db = db::Open(job_.path());
  if (GetParam().rowsChanged) {
    EXPECT_NE(JobActivityStats(db, kJob, nullptr, StatsVariant::JobWindow), kept_);
  }
  // The next record written replaces it, and is taken.
  endTheSession();
  EXPECT_LT(nextSessionsFigures(), 12);
}

INSTANTIATE_TEST_SUITE_P(
    Between, KeptStatsRecordNotTaken,
    ::testing::Values(
        Between{"AnotherProgramChangedARow",
                [](const test::JobDatabase& j) {
                  test::SecondProgram other("EditsAnActivityRow", {j.path()});
                  EXPECT_EQ(other.finish(), 0) << other.errors().toStdString();
                },
                true},
        Between{"AnotherFileOfTheSameSize", ReplaceWithAFileOfTheSameSize, true},
        Between{"TheRecordDamaged",
                [](const test::JobDatabase& j) {
                  ChangeTheRecord(j, [](QByteArray& b) { b[b.size() / 2] = char(b[b.size() / 2] ^ 0x10); });
                },
                false},
        Between{"TheRecordCutShort",
                [](const test::JobDatabase& j) { ChangeTheRecord(j, [](QByteArray& b) { b.chop(9); }); }, false},
        Between{"TheRecordCutInItsHeading",
                [](const test::JobDatabase& j) { ChangeTheRecord(j, [](QByteArray& b) { b.truncate(10); }); }, false},
        Between{"TheRecordOfAnotherJobDatabase", PutAnotherDatabasesRecord, false},
        Between{"TheRecordCountsMoreRowsThanAnyJob",
                [](const test::JobDatabase& j) { RewriteTheRecord(j, CountMoreRowsThanAnyJob); }, false},
        Between{"AChangeByThisProgramKilledBeforeItsRecord",
                [](const test::JobDatabase& j) {
                  test::SecondProgram program("KeepsTheFiguresThenChangesARow", {j.path()});
                  ASSERT_TRUE(program.waitFor("changed")) << program.errors().toStdString();
                  program.kill();
                },
                true}),
    [](const ::testing::TestParamInfo<Between>& info) { return std::string(info.param.name); });

// Another program's commit after the figures were made: the record is not written for the file
// in its new state.
TEST_F(KeptStatsBeyondTheRun, NoRecordIsWrittenOverAnotherProgramsCommit) {
  JobActivityStats(job_.db(), kJob, nullptr, StatsVariant::JobWindow);
  QFile::remove(RecordOf(job_));
  test::SecondProgram other("EditsAnActivityRow", {job_.path()});
  ASSERT_EQ(other.finish(), 0) << other.errors().toStdString();
  endTheSession();
  EXPECT_FALSE(QFileInfo::exists(RecordOf(job_)));
  EXPECT_GE(nextSessionsFigures(), 24);
}

// ---- The form of the record --------------------------------------------------------------

// The record of a fixed job's figures, as each form of the record keeps them (SHA-1 of its runs,
// without the file's state and the check): a record of another form is not taken, so that the
// figures an earlier version kept under other rules are never shown. A change of the figures'
// rules or of the record's bytes raises kFiguresForm and adds its record here.
const std::map<QByteArray, QByteArray> kFixedJobUnderEachForm = {
    {"form 1\n", "4f992c9a2bb6ec4cb3cb1d9af284a472c942773f"},
};

// Every kind of row the rules tell apart: each class of code in upper and lower case, JETTING,
// an unknown code, BHA 0 and -1, a WOB typed with a decimal comma, a time past midnight, an
// empty time span, metric depths, stand-pipe pressures, a day without drilling.
const char* const kFixedJob = R"sql(
INSERT INTO tbljobdateitems ([JOB ID], DATE, [START TIME], [END TIME], Code, [Start Depth], [End Depth], [BHA#], WOB,
  RPM, [Surface Torque], [Analine Pt], CP_SPPOFF) VALUES
('F-1', '2024-05-01', '00:00', '06:00', 'Drilling', 1000, 1090.5, 1, '15', 80, 7, 2200, 1900),
('F-1', '2024-05-01', '06:00', '07:30', 'SLIDING', 1090.5, 1120.25, 1, '9,8', 0, 0, 2100, 1950),
('F-1', '2024-05-01', '07:30', '08:00', 'survey', 1120.25, 1120.25, 1, NULL, NULL, NULL, NULL, NULL),
('F-1', '2024-05-01', '08:00', '10:00', 'JETTING', 1120.25, 1140, 1, '4', 20, 3, 1800, 1700),
('F-1', '2024-05-01', '10:00', '12:00', 'Reaming', 1140, 1140, 1, NULL, 60, 5, NULL, NULL),
('F-1', '2024-05-01', '12:00', '13:00', 'Circulating', 1140, 1140, 1, NULL, NULL, NULL, NULL, NULL),
('F-1', '2024-05-01', '13:00', '14:00', 'Rig-Service Inhole', 1140, 1140, 1, NULL, NULL, NULL, NULL, NULL),
('F-1', '2024-05-02', '22:00', '02:00', 'drilling', 1140, 1210, 2, '18.5', 120, 9.5, 2400, 2000),
('F-1', '2024-05-02', '02:00', '03:00', 'DRILL BOP', 1210, 1215, 0, '2', 40, 2, NULL, NULL),
('F-1', '2024-05-02', '03:00', '04:00', 'Standby', 1215, 1215, -1, NULL, NULL, NULL, NULL, NULL),
('F-1', '2024-05-02', '04:00', '05:30', 'Backreaming', 1215, 1215, 2, NULL, 50, 4, NULL, NULL),
('F-1', '2024-05-02', '05:30', '06:00', 'Cut & Slip Line', 1215, 1215, 2, NULL, NULL, NULL, NULL, NULL),
('F-1', '2024-05-02', '06:00', '07:00', 'Fishing', 1215, 1215, 2, NULL, NULL, NULL, NULL, NULL),
('F-1', '2024-05-03', '00:00', '12:00', 'Test BOPS', 1215, 1215, 3, NULL, NULL, NULL, NULL, NULL),
('F-1', '2024-05-03', '12:00', '18:00', 'N/U BOPS', 1215, 1215, 3, NULL, NULL, NULL, NULL, NULL),
('F-1', '2024-05-04', '00:00', '03:15', 'Drilling Cement', 2499.665, 2501.189, 3, '12', 70, 6, 2300, 2050),
('F-1', '2024-05-04', '03:15', '03:15', 'Drilling', 2501.189, 2501.189, 3, '11', 75, 6, NULL, NULL),
('F-1', '2024-05-04', '03:15', '09:45', 'Sliding', 2501.189, 2530.4, 3, '10', 0, 0, 2250, 2100),
('F-1', '2024-05-05', '00:00', '01:00', 'MWD Survey', 2530.4, 2530.4, 3, NULL, NULL, NULL, NULL, NULL),
('F-1', '2024-05-05', '01:00', '02:00', 'Change Mud', 2530.4, 2530.4, 3, NULL, NULL, NULL, NULL, NULL),
('F-1', '2024-05-05', '02:00', '04:00', 'Other - Out of Hole', 2530.4, 2530.4, 3, NULL, NULL, NULL, NULL, NULL),
('F-1', '2024-05-05', '04:00', '05:00', 'P/U DP', 2530.4, 2530.4, 3, NULL, NULL, NULL, NULL, NULL)
)sql";

TEST(FiguresRecordForm, TheFiguresOfAFixedJobChangeOnlyWithTheForm) {
  test::JobDatabase job;
  job.exec(QString::fromLatin1(kFixedJob));
  // The job's figures as each window works them out, so that the record keeps each variant.
  std::map<StatsVariant, BHASummary> figures;
  for (StatsVariant variant : {StatsVariant::Reference, StatsVariant::JobWindow, StatsVariant::BatchImport})
    figures[variant] = JobActivityStats(job.db(), "F-1", nullptr, variant);
  // The fixture tells the variants apart (JETTING, BHA 0 and -1, the minima no row reached).
  EXPECT_NE(figures[StatsVariant::Reference], figures[StatsVariant::JobWindow]);
  EXPECT_NE(figures[StatsVariant::Reference], figures[StatsVariant::BatchImport]);
  WaitForTheFileToSettle(job.db());
  KeepJobStats(job.db());
  kept::ForgetAll();

  std::optional<FiguresRecord> record = ReadFiguresRecord(test::ReadAll(RecordOf(job)));
  ASSERT_TRUE(record);
  ASSERT_EQ(record->runs.size(), 3u);
  // The runs in one order (the program writes them in the order it keeps them), the file's state
  // left out.
  std::vector<const KeptJobRun*> runs;
  for (const KeptJobRun& run : record->runs) runs.push_back(&run);
  std::sort(runs.begin(), runs.end(), [](const KeptJobRun* a, const KeptJobRun* b) { return a->variant < b->variant; });
  const QByteArray kept = QCryptographicHash::hash(FiguresRecordText("file:", runs), QCryptographicHash::Sha1).toHex();

  const auto form = kFixedJobUnderEachForm.find(kFiguresForm);
  ASSERT_NE(form, kFixedJobUnderEachForm.end())
      << "the record of a new form: add {\"" << kFiguresForm.trimmed().toStdString() << "\\n\", \""
      << kept.toStdString() << "\"} to kFixedJobUnderEachForm";
  EXPECT_EQ(form->second.toStdString(), kept.toStdString())
      << "the fixed job's figures changed under the record's form: raise kFiguresForm "
         "(core/activity/FiguresRecord.cpp) and add its record here";
}

}  // namespace
}  // namespace kelvane::activity
