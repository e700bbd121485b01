// The cost to date that today's report prints: the job's cost lines up to the day, each under
// its limits, to the cent. Asked again with the lines as they were, it is not added up again;
// after a change to some lines on the program's connection only their days are read again;
// after any change (a line added, deleted, edited or moved, a day deleted or added, a job
// restored, on the program's own connection, on another connection or by another program) it
// must be the sum a first reading gives.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDate>
#include <QFileInfo>
#include <functional>

#include "core/db/Database.h"
#include "core/kept/KeptCaches.h"
#include "core/session/Session.h"
#include "editor/costs/CostRules.h"
#include "editor/days/ReportDays.h"
#include "jobs/exchange/TransferFile.h"
#include "platform/Messages.h"
#include "reports/common/HeaderValues.h"
#include "tests/jobs/JobDatabaseFixture.h"
#include "tests/support/SecondProgram.h"

namespace kelvane {
namespace {

const QString kJob = QStringLiteral("C-3");
const QDate kFirst(2021, 3, 1);
constexpr int kDays = 3 * 365;

// Another program on the same file raises the price of one cost line half way through the job
// and ends.
KELVANE_SECOND_PROGRAM_ROLE(RaisesACostLine) {
  const QSqlDatabase db = db::Open(arguments[0]);
  db::Exec(db,
           "UPDATE TblJobCost SET [CHARGE TO APPLY] = [CHARGE TO APPLY] + 0.37 WHERE rowid = (SELECT min(rowid) FROM "
           "TblJobCost WHERE [JOB ID] = ? AND Date = ?)",
           {kJob, kFirst.addDays(kDays / 2).toString(Qt::ISODate)});
  db::Close(arguments[0]);
  return 0;
}

// Counts the cost lines this program's connection reads with their charges: the rows that
// statements over the cost table's prices hand back, a row that sums a group of lines counting
// for its column `lines`; the cost lines whose row ids it reads; and every row that statements
// over the cost table hand back.
class CostLinesRead {
 public:
  explicit CostLinesRead(const QSqlDatabase& db) : handle_(db::NativeHandle(db)) {
    sqlite3_trace_v2(handle_, SQLITE_TRACE_ROW, &CostLinesRead::Row, this);
  }
  ~CostLinesRead() { sqlite3_trace_v2(handle_, 0, nullptr, nullptr); }
  CostLinesRead(const CostLinesRead&) = delete;
  CostLinesRead& operator=(const CostLinesRead&) = delete;

  int count = 0;
  int rowIds = 0;
  int rows = 0;

 private:
  static int Row(unsigned, void* self, void* statement, void*) {
    auto* stmt = static_cast<sqlite3_stmt*>(statement);
    const QByteArray sql = sqlite3_sql(stmt);
    if (!sql.contains("[TblJobCost]")) return 0;
    ++static_cast<CostLinesRead*>(self)->rows;
    if (sqlite3_column_count(stmt) > 0 &&
        QByteArrayView(sqlite3_column_name(stmt, 0)).compare("rowid", Qt::CaseInsensitive) == 0)
      ++static_cast<CostLinesRead*>(self)->rowIds;
    if (!sql.contains("[CHARGE TO APPLY]")) return 0;
    int lines = 1;
    for (int c = 0; c < sqlite3_column_count(stmt); ++c)
      if (QByteArrayView(sqlite3_column_name(stmt, c)) == "lines") lines = sqlite3_column_int(stmt, c);
    static_cast<CostLinesRead*>(self)->count += lines;
    return 0;
  }
  sqlite3* handle_;
};

class CostToDate : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSession();
    session().context.JobDatabasePath = job_.path();
    platform::Dialogs::script({});
    platform::Dialogs::clearHistory();
    // Three years of two to five lines a day (a day in eleven without any), in groups written in
    // either case, with fractional units and prices whose sums round, some under limits; another
    // job's lines between them.
    db::Transaction t(job_.db());
    const char* groups[] = {"Rentals", "mwd", "Motors", "MWD", "bits"};
    for (int d = 0; d < kDays; ++d) {
      if (d % 11 == 5) continue;
      const QString day = kFirst.addDays(d).toString(Qt::ISODate);
      for (int k = 0; k < 2 + d % 4; ++k)
        addLine(kJob, day, QString::fromLatin1(groups[(d + k) % 5]), 0.25 + (d * 7 + k) % 9 * 0.5,
                1250.1 + (d * 13 + k * 29) % 97 * 3.3, k == 1 ? 2000.0 + d % 7 : 0.0, k == 2 ? 95.5 : 0.0);
      addLine(QStringLiteral("OTHER"), day, QStringLiteral("MWD"), 1, 999.99, 0, 0);
    }
    t.commit();
  }
  void TearDown() override { ResetSession(); }

  void addLine(const QString& job, const QString& day, const QString& group, double units, double price, double maximum,
               double minimum) const {
    db::Exec(job_.db(),
             "INSERT INTO TblJobCost ([JOB ID], [GROUP], [ITEM IDENTIFIER], [CHARGE METHOD], UNITS, [CHARGE TO "
             "APPLY], PRICE, [MAXIMUM CHARGE], [Minimum Charge], Date) VALUES (?, ?, 'Item', 'DAY', ?, ?, ?, ?, ?, ?)",
             {job, group, units, price, price, maximum, minimum, day});
  }

  // The cost through `day` as a first reading gives it: nothing kept.
  static QVariant Fresh(const QDate& day) {
    kept::ForgetAll();
    return JobCostSum(kJob, day, true);
  }

  static QDate Day(int d) { return kFirst.addDays(d); }

  test::JobDatabase job_;
};

TEST_F(CostToDate, EveryDayAskedInAnyOrderIsTheSumOfAFirstReading) {
  // Forward a week at a time, back, to days without lines, before the job and past its end.
  QList<QDate> days;
  for (int d = 0; d < kDays; d += 7) days << Day(d);
  days << Day(kDays - 1) << Day(kDays + 30) << Day(400) << Day(5) << Day(16) << Day(-1) << Day(0) << Day(kDays - 2);
  QList<QVariant> asked;
  for (const QDate& day : days) asked << JobCostSum(kJob, day, true);
  for (int i = 0; i < days.size(); ++i) {
    const QVariant fresh = Fresh(days[i]);
    EXPECT_EQ(asked[i].isValid(), fresh.isValid()) << days[i].toString(Qt::ISODate).toStdString();
    EXPECT_EQ(asked[i].toDouble(), fresh.toDouble()) << days[i].toString(Qt::ISODate).toStdString();
  }
  EXPECT_FALSE(asked[days.indexOf(Day(-1))].isValid()) << "before the job: no line";
  EXPECT_EQ(JobCostSum(kJob, Day(kDays + 30), true).toDouble(), JobCostSum(kJob, Day(kDays - 1), true).toDouble());
  EXPECT_TRUE(platform::Dialogs::history().isEmpty());
}

TEST_F(CostToDate, ShownAgainItReadsNoLineAndALaterDayOnlyTheLinesAfter) {
  const auto linesThrough = [&](int d) {
    return db::Scalar(job_.db(), "SELECT count(*) FROM TblJobCost WHERE [JOB ID] = ? AND Date <= ?",
                      {kJob, Day(d).toString(Qt::ISODate)})
        .toInt();
  };
  const int half = linesThrough(kDays / 2), all = linesThrough(kDays - 1), beforeToday = linesThrough(kDays - 2);
  ASSERT_GT(all, 3000);
  CostLinesRead read(job_.db());
  const QVariant throughHalf = JobCostSum(kJob, Day(kDays / 2), true);
  EXPECT_EQ(read.count, half);
  read.count = 0;
  const QVariant today = JobCostSum(kJob, Day(kDays - 1), true);
  EXPECT_EQ(read.count, all - half) << "only the lines after the day read";
  read.count = 0;
  EXPECT_EQ(JobCostSum(kJob, Day(kDays - 1), true).toDouble(), today.toDouble());
  EXPECT_EQ(JobCostSum(kJob, Day(kDays / 2), true).toDouble(), throughHalf.toDouble());
  EXPECT_EQ(read.count, 0) << "the lines as they were: nothing read again";
  // The day's own cost reads that day's lines.
  JobCostSum(kJob, Day(kDays - 1), false);
  EXPECT_EQ(read.count, all - beforeToday);
}

struct Change {
  const char* name;
  std::function<void(const test::JobDatabase&)> apply;
  int showsThrough = -1;  // a day whose cost to date the change alters (-1: the order of additions alone)
};

void OnOwnConnection(const test::JobDatabase& job, const QString& sql) { db::Exec(job.db(), sql); }

// Through a raw connection of its own, as another window's or tool's would be.
void OnAnotherConnection(const test::JobDatabase& job, const QString& sql) {
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(job.path().toUtf8().constData(), &other), SQLITE_OK);
  sqlite3_busy_timeout(other, 5000);
  EXPECT_EQ(sqlite3_exec(other, sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK)
      << sqlite3_errmsg(other);
  sqlite3_close(other);
}

// A line of the job's day `d` (its first).
QString LineOf(int d) {
  return QStringLiteral("rowid = (SELECT min(rowid) FROM TblJobCost WHERE [JOB ID] = 'C-3' AND Date = '%1')")
      .arg(kFirst.addDays(d).toString(Qt::ISODate));
}

const QString kAddEarly = QStringLiteral(
    "INSERT INTO TblJobCost ([JOB ID], [GROUP], UNITS, [CHARGE TO APPLY], Date) VALUES ('C-3', 'Bits', 1.5, 77.7, "
    "'2021-03-09')");
const QString kEditMiddle = QStringLiteral("UPDATE TblJobCost SET UNITS = UNITS + 0.5 WHERE ") + LineOf(501);
const QString kDeleteMiddle = QStringLiteral("DELETE FROM TblJobCost WHERE ") + LineOf(600);
const QString kMoveEarlier = QStringLiteral("UPDATE TblJobCost SET Date = '2021-03-02' WHERE ") + LineOf(700);
const QString kMoveLater = QStringLiteral("UPDATE TblJobCost SET Date = '2024-02-20' WHERE ") + LineOf(3);
const QString kRegroup = QStringLiteral("UPDATE TblJobCost SET [GROUP] = 'Zzz' WHERE ") + LineOf(800);
const QString kToAnotherJob = QStringLiteral("UPDATE TblJobCost SET [JOB ID] = 'OTHER' WHERE ") + LineOf(900);
// A line given another row id, or put over another line's, and moved to another day at once:
// the line it was is gone without a write that names it.
const QString kNewRowIdAndDay =
    QStringLiteral(
        "UPDATE TblJobCost SET rowid = (SELECT max(rowid) + 1000 FROM TblJobCost), Date = '2021-06-01' WHERE ") +
    LineOf(650);
const QString kOverAnotherLine =
    QStringLiteral(
        "UPDATE OR REPLACE TblJobCost SET rowid = (SELECT min(rowid) FROM TblJobCost WHERE [JOB ID] = 'C-3' "
        "AND Date = '2022-01-10'), Date = '2021-06-01' WHERE ") +
    LineOf(650);
const QString kReplacedByRowId =
    QStringLiteral(
        "INSERT OR REPLACE INTO TblJobCost (rowid, [JOB ID], [GROUP], UNITS, [CHARGE TO APPLY], Date) SELECT rowid, "
        "'C-3', 'Motors', 2, 55.5, '2021-06-01' FROM TblJobCost WHERE ") +
    LineOf(650);
const QString kFromAnotherJob = QStringLiteral(
    "UPDATE TblJobCost SET [JOB ID] = 'C-3' WHERE rowid = (SELECT min(rowid) FROM TblJobCost WHERE [JOB ID] = "
    "'OTHER' AND Date = '2021-05-01')");

// Lines of the job on day `d`.
int LinesOf(const test::JobDatabase& job, int d) {
  return db::Scalar(job.db(), "SELECT count(*) FROM TblJobCost WHERE [JOB ID] = ? AND Date = ?",
                    {kJob, kFirst.addDays(d).toString(Qt::ISODate)})
      .toInt();
}

TEST_F(CostToDate, AChangeToSomeLinesReadsTheirDaysAlone) {
  const int today = kDays - 2, middle = 501;  // the job's last day with lines, a day in the middle
  // The last line of a day (the first of a day in the middle is moved below).
  const auto lastLineOf = [](int d) {
    return QStringLiteral("rowid = (SELECT max(rowid) FROM TblJobCost WHERE [JOB ID] = 'C-3' AND Date = '%1')")
        .arg(Day(d).toString(Qt::ISODate));
  };
  const QString todays = lastLineOf(today);
  const struct {
    const char* name;
    QString sql;
    QList<int> days;  // whose lines are read again
    bool changesTheSum = true;
  } cases[] = {
      {"a line of today edited", "UPDATE TblJobCost SET UNITS = UNITS + 2.5 WHERE " + todays, {today}},
      {"a line added to today",
       "INSERT INTO TblJobCost ([JOB ID], [GROUP], UNITS, [CHARGE TO APPLY], Date) VALUES ('C-3', 'Bits', 3, 411.13, '" +
           Day(today).toString(Qt::ISODate) + "')",
       {today}},
      {"a line of today deleted", "DELETE FROM TblJobCost WHERE " + todays, {today}},
      {"a line moved from the middle to today",
       "UPDATE TblJobCost SET Date = '" + Day(today).toString(Qt::ISODate) + "' WHERE " + LineOf(middle),
       {middle, today},
       false},
      {"a line of the middle and one of today swapping days",
       "UPDATE TblJobCost SET Date = CASE Date WHEN '" + Day(today).toString(Qt::ISODate) + "' THEN '" +
           Day(middle).toString(Qt::ISODate) + "' ELSE '" + Day(today).toString(Qt::ISODate) + "' END WHERE " +
           lastLineOf(middle) + " OR " + todays,
       {middle, today},
       false},
      {"a line of the middle edited twice",
       "UPDATE TblJobCost SET UNITS = UNITS + 1, [MAXIMUM CHARGE] = 0 WHERE " + lastLineOf(middle) +
           ";UPDATE TblJobCost SET UNITS = UNITS * 2 WHERE " + lastLineOf(middle),
       {middle}},
  };
  // Each change first right after a reading (which rows each day holds not read yet), then
  // again after a change of the same days before it: the lines and the row ids of the
  // change's days are read, and no other day's. Once a day's rows are known, a line leaving it
  // needs no count of the job's days.
  for (const bool afterReading : {true, false})
    for (const auto& c : cases) {
      kept::ForgetAll();
      JobCostSum(kJob, Day(today), true);
      if (!afterReading) {
        // The change's days written as they are and shown first: which rows they hold is known.
        for (const int d : c.days)
          db::Exec(job_.db(), "UPDATE TblJobCost SET UNITS = UNITS WHERE [JOB ID] = ? AND Date = ?",
                   {kJob, Day(d).toString(Qt::ISODate)});
        JobCostSum(kJob, Day(today), true);
      }
      const double before = JobCostSum(kJob, Day(today), true).toDouble();
      for (const QString& sql : c.sql.split(';')) db::Exec(job_.db(), sql);
      int lines = 0;
      for (const int d : c.days) lines += LinesOf(job_, d);
      CostLinesRead read(job_.db());
      const QVariant after = JobCostSum(kJob, Day(today), true);
      const std::string name = std::string(c.name) + (afterReading ? " right after a reading" : "");
      EXPECT_EQ(read.count, lines) << name;
      EXPECT_EQ(read.rowIds, lines) << name;
      if (!afterReading) {
        EXPECT_LE(read.rows, 2 * lines + 8) << name;
      }
      if (c.changesTheSum) {
        EXPECT_NE(after.toDouble(), before) << name;
      }
      EXPECT_EQ(after.toDouble(), Fresh(Day(today)).toDouble()) << name;
    }
}

TEST_F(CostToDate, ADayWhoseLinesAreAllDeletedRightAfterAReadingIsDroppedAlone) {
  // A day in the middle, and the last day with lines: the kept days after it hold none now.
  for (const int d : {700, kDays - 2}) {
    kept::ForgetAll();
    const double before = JobCostSum(kJob, Day(kDays - 1), true).toDouble();
    ASSERT_GT(LinesOf(job_, d), 1);
    db::Exec(job_.db(), "DELETE FROM TblJobCost WHERE [JOB ID] = ? AND Date = ?", {kJob, Day(d).toString(Qt::ISODate)});
    CostLinesRead read(job_.db());
    const QVariant after = JobCostSum(kJob, Day(kDays - 1), true);
    EXPECT_EQ(read.count, 0) << d;
    EXPECT_EQ(read.rowIds, 0) << d;
    EXPECT_NE(after.toDouble(), before) << d;
    EXPECT_EQ(after.toDouble(), Fresh(Day(kDays - 1)).toDouble()) << d;
    EXPECT_EQ(JobCostSum(kJob, Day(d), true).toDouble(), Fresh(Day(d)).toDouble()) << d;
  }
}

TEST_F(CostToDate, LinesWalkedInAnyOrderGiveTheSameSums) {
  // Lines written after the rest for days early in the job, one of a day stored as a number,
  // one with contradicting limits: without the index on the job and day SQLite walks the lines
  // in the order they were written.
  addLine(kJob, Day(3).toString(Qt::ISODate), QStringLiteral("Bits"), 2.5, 310.45, 0, 0);
  addLine(kJob, Day(400).toString(Qt::ISODate), QStringLiteral("Bits"), 1, 80, 10, 20);
  addLine(kJob, QStringLiteral("5"), QStringLiteral("Bits"), 1.5, 12.34, 0, 0);
  addLine(kJob, Day(3).toString(Qt::ISODate), QStringLiteral("MWD"), 0.75, 99.99, 50, 0);
  const QList<int> days{-1, 2, 3, 4, 399, 400, kDays - 1};
  QList<QVariant> walkedByDay;
  for (const int d : days) walkedByDay << Fresh(Day(d));
  EXPECT_EQ(platform::Dialogs::history().size(), 2);  // the contradicting line, through days 400 on
  db::Exec(job_.db(), "DROP INDEX TblJobCost_index1");
  kept::ForgetAll();
  JobCostSum(kJob, Day(kDays - 1), true);  // every line, the days then kept
  platform::Dialogs::clearHistory();
  for (int i = 0; i < days.size(); ++i) {
    const QVariant walkedAsWritten = JobCostSum(kJob, Day(days[i]), true);
    EXPECT_EQ(walkedAsWritten.isValid(), walkedByDay[i].isValid()) << days[i];
    EXPECT_EQ(walkedAsWritten.toDouble(), walkedByDay[i].toDouble()) << days[i];
  }
  EXPECT_EQ(platform::Dialogs::history().size(), 2);
  // Kept, then mended after a line is edited of the day whose lines came at both ends (without
  // the day stored as a number, which is never mended).
  db::Exec(job_.db(), "DELETE FROM TblJobCost WHERE Date = 5");
  kept::ForgetAll();
  JobCostSum(kJob, Day(kDays - 1), true);
  db::Exec(job_.db(), QStringLiteral("UPDATE TblJobCost SET UNITS = UNITS + 0.5 WHERE ") + LineOf(3));
  for (const int d : {kDays - 1, 3, 2}) {
    const QVariant mended = JobCostSum(kJob, Day(d), true);
    EXPECT_EQ(mended.toDouble(), Fresh(Day(d)).toDouble()) << d;
  }
}

class CostToDateAfter : public CostToDate, public ::testing::WithParamInterface<Change> {};

TEST_P(CostToDateAfter, AChangeGivesTheSumOfAFirstReading) {
  // Kept through today, and through a day in the middle of the job.
  const int shows = GetParam().showsThrough;
  const QVariant before = shows >= 0 ? JobCostSum(kJob, Day(shows), true) : QVariant();
  JobCostSum(kJob, Day(kDays - 1), true);
  JobCostSum(kJob, Day(kDays / 3), true);
  GetParam().apply(job_);
  for (const int d : {kDays - 1, kDays / 3, 2 * kDays / 3, kDays}) {
    const QVariant kept = JobCostSum(kJob, Day(d), true);
    EXPECT_EQ(kept.toDouble(), Fresh(Day(d)).toDouble()) << d;
  }
  if (shows >= 0) {
    EXPECT_NE(JobCostSum(kJob, Day(shows), true).toDouble(), before.toDouble()) << "it should show";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, CostToDateAfter,
    ::testing::Values(
        Change{"AddEarly", [](const test::JobDatabase& j) { OnOwnConnection(j, kAddEarly); }, kDays - 1},
        Change{"EditInMiddle", [](const test::JobDatabase& j) { OnOwnConnection(j, kEditMiddle); }, kDays - 1},
        Change{"DeleteInMiddle", [](const test::JobDatabase& j) { OnOwnConnection(j, kDeleteMiddle); }, kDays - 1},
        Change{"MoveEarlier", [](const test::JobDatabase& j) { OnOwnConnection(j, kMoveEarlier); }, 400},
        Change{"MoveLater", [](const test::JobDatabase& j) { OnOwnConnection(j, kMoveLater); }, 400},
        Change{"Regroup", [](const test::JobDatabase& j) { OnOwnConnection(j, kRegroup); }},
        Change{"ToAnotherJob", [](const test::JobDatabase& j) { OnOwnConnection(j, kToAnotherJob); }, kDays - 1},
        Change{"FromAnotherJob", [](const test::JobDatabase& j) { OnOwnConnection(j, kFromAnotherJob); }, kDays - 1},
        Change{"NewRowIdAndDay", [](const test::JobDatabase& j) { OnOwnConnection(j, kNewRowIdAndDay); }, 120},
        Change{"PutOverAnotherLine", [](const test::JobDatabase& j) { OnOwnConnection(j, kOverAnotherLine); }, 120},
        Change{"ReplacedByRowId", [](const test::JobDatabase& j) { OnOwnConnection(j, kReplacedByRowId); }, 120},
        Change{"CompactedThenMoved",
               [](const test::JobDatabase& j) {
                 OnOwnConnection(j, "DELETE FROM TblJobCost WHERE [JOB ID] = 'OTHER'");
                 JobCostSum(kJob, kFirst.addDays(kDays - 1), true);
                 OnOwnConnection(j, "VACUUM");
                 OnOwnConnection(j, kMoveLater);
               },
               400},
        Change{"DayDeleted",
               [](const test::JobDatabase& j) {
                 QString error;
                 EXPECT_TRUE(editor::ReportDays(j.db(), kJob).removeDay(kFirst.addDays(700), &error))
                     << error.toStdString();
               },
               kDays - 1},
        Change{"DayAdded",
               [](const test::JobDatabase& j) {
                 platform::Dialogs::script({QStringLiteral("Yes")});
                 EXPECT_TRUE(editor::ReportDays(j.db(), kJob).addDay(kFirst.addDays(kDays)));
                 EXPECT_GT(editor::CopyPreviousCosts(j.db(), kJob, kFirst.addDays(kDays)), 0);
               },
               kDays},
        Change{"EditOnAnotherConnection", [](const test::JobDatabase& j) { OnAnotherConnection(j, kEditMiddle); },
               kDays - 1},
        Change{"DeleteOnAnotherConnection", [](const test::JobDatabase& j) { OnAnotherConnection(j, kDeleteMiddle); },
               kDays - 1},
        Change{"EditByAnotherProgram",
               [](const test::JobDatabase& j) {
                 test::SecondProgram other("RaisesACostLine", {j.path()});
                 EXPECT_EQ(other.finish(), 0) << other.errors().toStdString();
               },
               kDays - 1}),
    [](const ::testing::TestParamInfo<Change>& info) { return std::string(info.param.name); });

TEST_F(CostToDate, ARestoredJobGivesTheSumOfAFirstReading) {
  db::Exec(job_.db(), "INSERT INTO tblJOB ([Job ID], Company) VALUES ('C-3', 'Northfield Energy')");
  session().context.CurrentJobID = kJob;
  const QString folder = QFileInfo(job_.path()).absolutePath();
  const int today = kDays - 1;
  const double whole = JobCostSum(kJob, Day(today), true).toDouble();
  ASSERT_TRUE(exchange::TransferDatabase(job_.path(), folder + "/BACKUP.mdb", true).done);
  ASSERT_TRUE(exchange::CopyJobData(job_.path(), folder + "/C-3.mdb", true).done);

  // Two days deleted and shown, then the backup restored: their lines come back.
  QString error;
  for (const int d : {today, 300})
    ASSERT_TRUE(editor::ReportDays(job_.db(), kJob).removeDay(Day(d), &error)) << error.toStdString();
  EXPECT_LT(JobCostSum(kJob, Day(today), true).toDouble(), whole);
  ASSERT_TRUE(exchange::TransferDatabase(folder + "/BACKUP.mdb", job_.path(), false).done);
  EXPECT_EQ(JobCostSum(kJob, Day(today), true).toDouble(), whole);

  // A line edited and shown, then the job loaded over from its job file.
  db::Exec(job_.db(), kEditMiddle);
  EXPECT_NE(JobCostSum(kJob, Day(today), true).toDouble(), whole);
  platform::Dialogs::script({QStringLiteral("Yes")});
  ASSERT_TRUE(exchange::CopyJobData(folder + "/C-3.mdb", job_.path(), false).done);
  EXPECT_EQ(JobCostSum(kJob, Day(today), true).toDouble(), whole);
  EXPECT_EQ(JobCostSum(kJob, Day(300), true).toDouble(), Fresh(Day(300)).toDouble());
}

TEST_F(CostToDate, ALineAddedInTheCallersTransactionCountsUntilItIsRolledBack) {
  const double before = JobCostSum(kJob, Day(kDays - 1), true).toDouble();
  {
    db::Transaction t(job_.db());
    OnOwnConnection(job_, kAddEarly);
    const QVariant inside = JobCostSum(kJob, Day(kDays - 1), true);
    EXPECT_NE(inside.toDouble(), before);
    EXPECT_EQ(inside.toDouble(), Fresh(Day(kDays - 1)).toDouble());
  }  // rolled back
  EXPECT_EQ(JobCostSum(kJob, Day(kDays - 1), true).toDouble(), before);
  EXPECT_EQ(Fresh(Day(kDays - 1)).toDouble(), before);
}

TEST_F(CostToDate, ContradictingLimitsAreReportedAtEveryShowing) {
  // A minimum above the maximum on day 10: reported once for each sum it is part of, as each
  // charge reports it.
  db::Exec(job_.db(),
           QStringLiteral("UPDATE TblJobCost SET [MAXIMUM CHARGE] = 10, [Minimum Charge] = 20 WHERE ") + LineOf(10));
  const auto reported = [] {
    const int n = int(platform::Dialogs::history().size());
    platform::Dialogs::clearHistory();
    return n;
  };
  JobCostSum(kJob, Day(9), true);
  EXPECT_EQ(reported(), 0);
  for (const int d : {kDays - 1, kDays - 1, 10, 400}) {
    JobCostSum(kJob, Day(d), true);
    EXPECT_EQ(reported(), 1) << d;
  }
  JobCostSum(kJob, Day(10), false);
  EXPECT_EQ(reported(), 1);
}

}  // namespace
}  // namespace kelvane
