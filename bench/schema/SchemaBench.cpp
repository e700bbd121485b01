// Preparation of the job database at start-up.
//
//   bench_schema --benchmark_filter=Current   a current job database of one year of activity
//                                              (20,000 rows, 50 BHAs): preparation against a
//                                              bare open of the same file (counter "ratio");
//                                              the goal is well under 100 ms.
//   bench_schema --benchmark_filter=Upgrade   an old-version database of 200,000 activity rows
//                                              brought up to date.

#include <benchmark/benchmark.h>

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "bench/support/BenchSupport.h"
#include "core/db/Database.h"
#include "core/schema/Prepare.h"
#include "core/schema/Template.h"

namespace {

using namespace kelvane;

// One job ID for all the rows, although the tables spell its column [Job ID], [Job no ID] and [JOB
// ID].
const QString kJob = QStringLiteral("Bench 1");

// Fills the job with half-hour activities, 48 to a day, all in one transaction so that SQLite does
// not commit each row by itself. The BHA and activity tables must already exist with the columns
// named here.
void addActivity(const QSqlDatabase& db, int rows, int bhas) {
  db::Transaction tx(db);
  for (int b = 1; b <= bhas; ++b)
    db::Exec(db, "INSERT INTO tblBHAINFO ([Job no ID], [BHA #]) VALUES (?, ?)", {kJob, b});
  QSqlQuery q(db);
  q.prepare(
      "INSERT INTO tbljobdateitems ([JOB ID], DATE, [START TIME], [END TIME], Code, [Start Depth], [End Depth], "
      "[BHA#], Comment) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
  const QDate first(2023, 1, 1);
  for (int i = 0; i < rows; ++i) {
    const int slot = i % 48;
    // Values bind by position, so these calls must keep the order of the column list. After exec()
    // the next addBindValue starts again at the first placeholder.
    q.addBindValue(kJob);
    // Row 49 has slot 1 of the second day: 2023-01-02, from "0030" to "0100".
    q.addBindValue(first.addDays(i / 48).toString(Qt::ISODate));
    q.addBindValue(QStringLiteral("%1%2").arg(slot / 2, 2, 10, QChar('0')).arg(slot % 2 ? "30" : "00"));
    // The last slot of a day, 47, ends at "2400" and not at "0000", so an end time is always
    // greater than its start.
    q.addBindValue(QStringLiteral("%1%2").arg((slot + 1) / 2, 2, 10, QChar('0')).arg((slot + 1) % 2 ? "30" : "00"));
    q.addBindValue(i % 3 ? QStringLiteral("Drilling") : QStringLiteral("Sliding"));
    q.addBindValue(i * 1.5);
    q.addBindValue(i * 1.5 + 1.5);
    // Integer division spreads the rows evenly over the BHAs: with 20,000 rows and 50 BHAs, rows 0
    // to 399 get BHA 1 and row 19,999 gets 1 + 49 = 50.
    q.addBindValue(1 + i * bhas / rows);
    q.addBindValue(QStringLiteral("Drilled ahead with steady parameters"));
    q.exec();
  }
  tx.commit();
}

// The program folder and the databases of one run.
struct Workspace {
  QTemporaryDir dir;
  // The variable has to be set before any schema call that looks for the program folder, so a
  // Workspace is the first thing each benchmark makes. The folder is deleted with it.
  Workspace() { qputenv("KELVANE_PROGRAM_DIR", dir.path().toLocal8Bit()); }
  QString path(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }
};

// Each pass times a bare open, count and close, then a preparation and close of the same file.
// Both run side by side under the same load, but only the preparation becomes the benchmark's
// time.
void BM_PrepareCurrent(benchmark::State& state) {
  Workspace ws;
  const QString path = ws.path("qzxmast.mdb");
  schema::CreateBlankJobDatabase(path);
  addActivity(db::Open(path), 20000, 50);
  // This first call also takes any one-off changes out of the loop, where the report must list
  // none.
  schema::PrepareDatabase(path);  // the pictures are there, as after installation
  db::Close(path);

  double prepareMs = 0, bareMs = 0;
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    int jobs = 0;
    {
      const QSqlDatabase db = db::Open(path);
      // SQLite reads little of a file until the first query, so a count makes the bare open do
      // real work. Adding 1 lets an empty tblJOB pass the check below.
      jobs = db::Scalar(db, "SELECT count(*) FROM tblJOB").toInt() + 1;
    }
    // The block has already ended the QSqlDatabase handle, so no copy of it outlives the
    // connection.
    db::Close(path);
    bareMs += t.nsecsElapsed() / 1e6;
    t.restart();
    const schema::PrepareReport report = schema::PrepareDatabase(path);
    db::Close(path);
    const double ms = t.nsecsElapsed() / 1e6;
    prepareMs += ms;
    // Google Benchmark expects seconds here: 50 ms is passed as 0.05.
    state.SetIterationTime(ms / 1000);
    if (!bench::Check(state, jobs > 0 && report.problem.isEmpty() && report.changes.isEmpty(),
                      "a current database was changed or could not be prepared"))
      break;
  }
  const double n = double(state.iterations());
  state.counters["prepare_ms"] = prepareMs / n;
  state.counters["bare_open_ms"] = bareMs / n;
  state.counters["ratio"] = prepareMs / bareMs;
}
// UseManualTime makes the reported time come from SetIterationTime; without it the bare open would
// be counted too.
BENCHMARK(BM_PrepareCurrent)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_UpgradeOld200k(benchmark::State& state) {
  Workspace ws;
  const QString original = ws.path("old.mdb");
  {
    const QSqlDatabase db = db::Create(original);
    // Zero is what SQLite reports for a file with no application id, so this one counts as
    // unmarked and leads to the question that main arranges an answer for.
    db::Exec(db, "PRAGMA application_id = 0");
    for (const char* sql :
         {"CREATE TABLE tblJOB ([Job ID] TEXT, Company TEXT, [REPORT TIME] TEXT)",
          "CREATE TABLE tblBHAINFO ([Job no ID] TEXT, [BHA #] INTEGER)",
          "CREATE TABLE tbljobdateitems ([JOB ID] TEXT, DATE DATE, [START TIME] TEXT, [END TIME] TEXT, Code TEXT, "
          "[Start Depth] REAL, [End Depth] REAL, [BHA#] INTEGER, Comment TEXT)",
          "CREATE TABLE TBKTBLTOOLGROUPS ([Tool Group] TEXT, Type TEXT, Filename1 TEXT, [Filename1-90] TEXT)"})
      db::Exec(db, sql);
    // No column list: the values must match the three columns of tblJOB above in number and order.
    db::Exec(db, "INSERT INTO tblJOB VALUES (?, 'Acme', '0600')", {kJob});
    addActivity(db, 200000, 200);
  }
  // QFile::copy below takes this one file alone, so the connection is closed before the first
  // copy.
  db::Close(original);
  schema::CreateBlankJobDatabase(ws.path("pictures.mdb"));
  schema::PrepareDatabase(ws.path("pictures.mdb"));  // the pictures are there
  db::Close(ws.path("pictures.mdb"));

  const QString path = ws.path("qzxmast.mdb");
  for (auto _ : state) {
    state.PauseTiming();
    // QFile::copy does not overwrite. Without the removal the second pass would meet the file
    // already upgraded, report no changes and fail the check.
    QFile::remove(path);
    QFile::copy(original, path);
    state.ResumeTiming();
    const schema::PrepareReport report = schema::PrepareDatabase(path);
    db::Close(path);
    if (!bench::Check(state, report.problem.isEmpty() && !report.changes.isEmpty(),
                      "the old database was not upgraded"))
      break;
  }
}
BENCHMARK(BM_UpgradeOld200k)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  // The upgrade of a file not marked as ours asks first; the benchmark answers as a user who
  // agrees (the question's default), without a window.
  if (!qEnvironmentVariableIsSet("KELVANE_MESSAGE_LOG")) qputenv("KELVANE_MESSAGE_LOG", "/dev/null");
  return kelvane::bench::RunBenchmarks<QGuiApplication>(argc, argv);
}
