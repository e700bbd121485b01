// The derived values written back into tbljobdateitems: the same stored values and types as
// a row-by-row UPDATE with the values bound as doubles, on every row of the selection however
// its rows lie among other jobs' rows, and no write to a row whose values stay the same.

#include <gtest/gtest.h>

#include <QHash>
#include <QSqlQuery>

#include "core/activity/ActivityStats.h"
#include "core/format/Format.h"
#include "core/format/Number.h"
#include "tests/jobs/JobDatabaseFixture.h"

namespace kelvane::activity {
namespace {

// Runs of rows in table order: the job's rows lie between other jobs' rows with gaps below,
// at and beyond the length an UPDATE walks past.
const struct {
  const char* job;
  int count;
} kLayout[] = {{"A", 5}, {"B", 40}, {"A", 1}, {"B", 31}, {"A", 1}, {"B", 32},
               {"A", 1}, {"B", 33}, {"A", 2}, {"B", 1},  {"A", 3}, {"B", 2}};

// Times and depths whose derived values are fractions of an hour, negative, zero, whole or
// whole beyond single precision's integers.
const struct {
  const char* start;
  const char* end;
  double startDepth;
  double endDepth;
  const char* sppOn;
  const char* sppOff;
} kRowValues[] = {
    {"06:00", "06:06", 1000.3, 1007.7, "2500.5", "2100.25"},    // 0.1 h
    {"0600", "0730", 1007.7, 1050, "NULL", "NULL"},             // whole numbers
    {"10:00", "09:00", 1050, 1049.9, "2600", "NULL"},           // end before start
    {"00:00", "00:00", 1049.9, 1049.9, "NULL", "1900.75"},      // no time: ROP 0
    {"12:00", "12:20", 1049.9, 1061.37, "2750.125", "2700"},    // a third of an hour
    {"06:00", "07:00", -8388607.5, 8388607.5, "NULL", "NULL"},  // about 2^24
    {"06:00", "07:00", 0, 1e20, "NULL", "NULL"},                // whole, but shorter as text
};

void FillJob(const test::JobDatabase& job) {
  db::Transaction t(job.db());
  int n = 0;
  QHash<QString, int> ofJob;
  for (const auto& run : kLayout)
    for (int i = 0; i < run.count; ++i, ++n) {
      const auto& v = kRowValues[size_t(ofJob[QString::fromLatin1(run.job)]++) % std::size(kRowValues)];
      // Some rows have a negative BHA# and are left as they are.
      db::Exec(job.db(),
               QStringLiteral("INSERT INTO tbljobdateitems ([JOB ID], DATE, [START TIME], [END TIME], Code, "
                              "[Start Depth], [End Depth], [BHA#], [Analine Pt], CP_SPPOFF) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, %1, %2)")
                   .arg(QLatin1String(v.sppOn), QLatin1String(v.sppOff)),
               {QString::fromLatin1(run.job), QStringLiteral("2024-05-%1").arg(1 + n / 10, 2, 10, QChar('0')),
                QString::fromLatin1(v.start), QString::fromLatin1(v.end),
                n % 3 ? QStringLiteral("Drilling") : QStringLiteral("Sliding"), v.startDepth, v.endDepth,
                n % 11 == 1 ? -1 : 1 + n / 20});
    }
  t.commit();
}

// The job's rows as a row-by-row UPDATE through the Qt driver leaves them.
void WriteRowByRow(const test::JobDatabase& job, const QString& jobId) {
  std::vector<ActivityRow> rows = ReadActivityRows(job.db(), QStringLiteral("[JOB ID] = ?"), {jobId});
  ComputeActivityStats(rows);
  db::Transaction t(job.db());
  QSqlQuery q(job.db());
  ASSERT_TRUE(
      q.prepare("UPDATE tbljobdateitems SET [Delta Depth] = ?, [Delta Time] = ?, ROP = ?, "
                "CP_DeltaPress = ? WHERE rowid = ?"));
  for (const ActivityRow& r : rows) {
    if (!r.taken) continue;
    q.addBindValue(r.deltaDepth);
    for (float v : {r.deltaTime, r.rop, r.deltaPress}) q.addBindValue(SingleToDouble(v));
    q.addBindValue(r.rowId);
    ASSERT_TRUE(q.exec());
  }
  t.commit();
}

// Every row, every column, with the storage types of the derived values.
QList<QVariantList> Snapshot(const test::JobDatabase& job) {
  return job.rows(
      QStringLiteral("SELECT rowid, *, typeof([Delta Depth]), typeof([Delta Time]), typeof(ROP), "
                     "typeof(CP_DeltaPress) FROM tbljobdateitems ORDER BY rowid"));
}

// The rowids an UPDATE of the table touched since the log was emptied.
class WriteLog {
 public:
  explicit WriteLog(const test::JobDatabase& job) : job_(job) {
    job_.exec(
        QStringLiteral("CREATE TEMP TABLE written (id INTEGER);\n"
                       "CREATE TEMP TRIGGER log_write AFTER UPDATE ON tbljobdateitems "
                       "BEGIN INSERT INTO written VALUES (NEW.rowid); END"));
  }
  QList<qint64> take() const {
    QList<qint64> ids;
    for (const QVariantList& r : job_.rows(QStringLiteral("SELECT id FROM written ORDER BY id")))
      ids << r[0].toLongLong();
    db::Exec(job_.db(), QStringLiteral("DELETE FROM written"));
    return ids;
  }

 private:
  const test::JobDatabase& job_;
};

TEST(DerivedValuesWrite, SameStoredValuesAndTypesAsARowByRowUpdate) {
  // With a trigger on the table SQLite walks the rows twice (the rows first, then the writes).
  for (const bool withTrigger : {false, true}) {
    test::JobDatabase written;
    test::JobDatabase expected;
    FillJob(written);
    FillJob(expected);
    std::optional<WriteLog> log;
    if (withTrigger) log.emplace(written);

    int rows = 0;
    ComputeActivityStats(written.db(), QStringLiteral("[JOB ID] = ?"), {QStringLiteral("A")}, {}, &rows);
    WriteRowByRow(expected, QStringLiteral("A"));
    EXPECT_EQ(rows, 13);
    const QList<QVariantList> result = Snapshot(written);
    EXPECT_EQ(result, Snapshot(expected)) << "trigger " << withTrigger;
    // Every taken row of the job holds four reals, however far from the last one it lies.
    int filled = 0;
    for (const QVariantList& r : result) {
      const bool taken = r[1].toString() == "A" && r[11].toInt() >= 0;
      EXPECT_EQ(r.mid(r.size() - 4),
                taken ? QVariantList({"real", "real", "real", "real"}) : QVariantList({"null", "null", "null", "null"}))
          << "rowid " << r[0].toLongLong() << " trigger " << withTrigger;
      filled += taken;
    }
    EXPECT_EQ(filled, 10);
  }
}

// The depth drilled of a row is stored and printed as the difference of its two depths as they
// print, in a metric job as in an oilfield one.
TEST(DerivedValuesWrite, DeltaDepthAtTheDepthsOwnPrecision) {
  const struct {
    double startDepth, endDepth;
    const char* printed;
  } cases[] = {
      {8201 * 0.3048, 8206 * 0.3048, "1.524"},  // 5 ft in metres: 2499.665 to 2501.189
      {8201 * 0.3048, 8237 * 0.3048, "10.973"},
      {2499.665, 2501.189, "1.524"},
      {1000.3, 1007.7, "7.4"},
      {1050, 1049.9, "-0.1"},
      {1000, 1050, "50"},
  };
  test::JobDatabase job;
  int n = 0;
  for (const auto& c : cases)
    db::Exec(
        job.db(),
        QStringLiteral("INSERT INTO tbljobdateitems ([JOB ID], DATE, [START TIME], [END TIME], Code, "
                       "[Start Depth], [End Depth], [BHA#]) VALUES ('M', ?, '06:00', '07:00', 'Drilling', ?, ?, 1)"),
        {QStringLiteral("2024-05-%1").arg(++n, 2, 10, QChar('0')), c.startDepth, c.endDepth});
  const BHASummary s =
      ComputeActivityStats(job.db(), QStringLiteral("[JOB ID] = ?"), {QStringLiteral("M")}, QStringLiteral("DATE"));
  const QList<QVariantList> stored =
      job.rows(QStringLiteral("SELECT [Delta Depth] FROM tbljobdateitems WHERE [JOB ID] = 'M' ORDER BY DATE"));
  ASSERT_EQ(stored.size(), qsizetype(std::size(cases)));
  double sum = 0;
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(PrintedValue(stored[qsizetype(i)][0]), QString::fromLatin1(cases[i].printed)) << i;
    EXPECT_EQ(stored[qsizetype(i)][0].toDouble(), QString::fromLatin1(cases[i].printed).toDouble()) << i;
    sum += QString::fromLatin1(cases[i].printed).toDouble();
  }
  EXPECT_EQ(Format(s.TotalDepthDrilled), Format(float(sum)));
}

TEST(DerivedValuesWrite, OnlyRowsWhoseValuesChangeAreWrittenAgain) {
  const struct {
    const char* what;
    const char* edit;  // on one row of the job, chosen below
    bool written;
  } cases[] = {
      {"nothing changed", "", false},
      {"a comment", "Comment = 'checked'", false},
      {"the end depth", "[End Depth] = [End Depth] / 2", true},
      {"an emptied rate", "ROP = NULL", true},
      {"a rate as text", "ROP = 'fast'", true},
      {"a stored time rounded", "[Delta Time] = [Delta Time] + 0.0000001", true},
  };
  for (const auto& c : cases) {
    test::JobDatabase job;
    FillJob(job);
    ComputeActivityStats(job.db(), QStringLiteral("[JOB ID] = ?"), {QStringLiteral("A")});
    const WriteLog log(job);
    // A row of the job alone between two long runs of another job's rows.
    const qint64 edited = 78;
    ASSERT_EQ(db::Scalar(job.db(), "SELECT [JOB ID] FROM tbljobdateitems WHERE rowid = ?", {edited}).toString(), "A");
    if (*c.edit) {
      db::Exec(job.db(), QStringLiteral("UPDATE tbljobdateitems SET %1 WHERE rowid = ?").arg(QLatin1String(c.edit)),
               {edited});
      log.take();
    }
    const QList<QVariantList> before = Snapshot(job);
    ComputeActivityStats(job.db(), QStringLiteral("[JOB ID] = ?"), {QStringLiteral("A")});
    EXPECT_EQ(log.take(), c.written ? QList<qint64>{edited} : QList<qint64>{}) << c.what;
    if (!c.written) {
      EXPECT_EQ(Snapshot(job), before) << c.what;
    }
  }
}

}  // namespace
}  // namespace kelvane::activity
