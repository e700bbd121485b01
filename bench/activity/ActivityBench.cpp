// Activity statistics and summary-table builds against a plain read of the same job's activity
// rows, every column (the floor, measured beside each benchmark in the same state: counters
// floor_ms and ratio; the goal is a ratio of at most 2).
//
//   bench_activity --benchmark_filter=Stats     100,000 activity rows
//   bench_activity --benchmark_filter=Summary   a year of one job: 20,000 rows, 50 BHAs
//
// Summary builds:
//   *_FirstBuild*_Cold   the first report of a session: connection closed and every kept cache
//                        dropped before the build, and before the floor
//   *_AfterInsert*, *_AfterDelete*, *_AfterUpdate*
//                        a report after one activity row was added, deleted or edited on the
//                        report's connection: the kept tables are mended
//   *_MiddleInsert*      a report after a row was added in the middle of the job (a correction
//                        half a year back)
//   *_Unchanged          the next report of a batch with nothing changed: the tables serve

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "bench/support/BenchSupport.h"
#include "core/activity/ActivityQueries.h"
#include "core/activity/ReportDay.h"
#include "core/db/Database.h"
#include "core/kept/KeptCaches.h"
#include "core/schema/Schema.h"
#include "reports/summary/SummaryTables.h"

namespace {

using namespace kelvane;

const QString kJob = QStringLiteral("Bench 1");

const char* const kCodes[] = {"Drilling",   "Sliding", "Sliding", "Drilling", "Circulating",
                              "MWD Survey", "Reaming", "POOH",    "GIH",      "Standby"};

// A job database with `rows` half-hour activity rows spread over `bhas` BHAs.
class BenchJob {
 public:
  BenchJob(int rows, int bhas) : path_(dir_.path() + "/qzxmast.mdb") {
    const QSqlDatabase db = db::Create(path_);
    db::Transaction t(db);
    for (const QString& sql : schema::JobDatabaseDdl()) db::Exec(db, sql);
    db::Exec(db, "INSERT INTO tblJOB ([Job ID], [REPORT TIME]) VALUES (?, '0600')", {kJob});
    int code = 1;
    for (const char* c : {"Drilling", "Sliding", "Circulating", "MWD Survey", "Reaming", "POOH", "GIH", "Standby"})
      db::Exec(db, "INSERT INTO tbkactivitycode (ID, [Activity Code]) VALUES (?, ?)", {code++, QString(c)});
    for (int b = 1; b <= bhas; ++b)
      db::Exec(db, "INSERT INTO tblBHAINFO ([Job no ID], [BHA #]) VALUES (?, ?)", {kJob, b});
    QSqlQuery q(db);
    q.prepare(
        "INSERT INTO tbljobdateitems ([JOB ID], DATE, [START TIME], [END TIME], Code, [Start Depth], "
        "[End Depth], [BHA#], WOB, RPM, [Surface Torque], FLOWRATE, Inc, Azimuth) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const QDate first(2023, 1, 1);
    const int perBha = (rows + bhas - 1) / bhas;
    for (int i = 0; i < rows; ++i) {
      const int slot = i % 48;
      const auto time = [](int s) {
        return QStringLiteral("%1:%2").arg(s / 2, 2, 10, QChar('0')).arg(s % 2 ? "30" : "00");
      };
      q.addBindValue(kJob);
      q.addBindValue(activity::DateValue(first.addDays(i / 48)));
      q.addBindValue(time(slot));
      q.addBindValue(time(slot + 1));
      q.addBindValue(QString::fromLatin1(kCodes[i % 10]));
      q.addBindValue(i * 1.5);
      q.addBindValue(i * 1.5 + 1.5);
      q.addBindValue(1 + i / perBha);
      q.addBindValue(QString::number(10 + i % 20));
      q.addBindValue(60 + i % 40);
      q.addBindValue(5 + i % 7);
      q.addBindValue(500);
      q.addBindValue(i % 90);
      q.addBindValue(i % 360);
      q.exec();
    }
    t.commit();
  }
  ~BenchJob() { db::Close(path_); }
  // The program's connection, opened anew after a cold start.
  QSqlDatabase db() const { return db::Open(path_); }

 private:
  QTemporaryDir dir_;
  QString path_;
};

// The floor: reading the job's rows, every column, and nothing else. Returns the rows read.
int ReadOnce(const BenchJob& job) {
  QSqlQuery q(job.db());
  q.setForwardOnly(true);
  q.prepare("SELECT * FROM tbljobdateitems WHERE [JOB ID] = ?");
  q.addBindValue(kJob);
  q.exec();
  qint64 n = 0;
  int rows = 0;
  while (q.next()) n += q.value(0).toString().size(), ++rows;
  benchmark::DoNotOptimize(n);
  return rows;
}

void PlainRead(benchmark::State& state, const BenchJob& job) {
  for (auto _ : state)
    if (!bench::Check(state, ReadOnce(job) > 0, "the job has no activity rows")) break;
}

// Times `work` per iteration, after `prepare`, with the floor (a plain read of the same job's
// rows) run untimed beside each so that both meet the same load on the machine. Counters: the
// floor's mean in ms and the ratio of the work's time to it. With `cold`, the floor and the
// work each start as the first work of a session does (bench::ColdStart). `prepare` gives
// whether it made its change, `done` (run untimed after the work) whether the work did what it
// is timed for; either failing fails the run.
template <class Prepare, class Work, class Done>
void Timed(benchmark::State& state, const BenchJob& job, Prepare prepare, Work work, Done done, bool cold = false) {
  double seconds = 0, floor = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (cold) bench::ColdStart();
    floor += bench::Seconds([&] { ReadOnce(job); });
    const bool changed = prepare();
    if (cold) bench::ColdStart();
    state.ResumeTiming();
    seconds += bench::Seconds(work);
    state.PauseTiming();
    const bool worked = done();
    state.ResumeTiming();
    if (!bench::Check(state, changed, "the change before the work was not made") ||
        !bench::Check(state, worked, "the work did not do what it is timed for"))
      break;
  }
  state.counters["floor_ms"] = state.iterations() ? floor * 1e3 / state.iterations() : 0;
  state.counters["ratio"] = floor > 0 ? seconds / floor : 0;
}

// Each change gives whether it wrote the one row it is for: a change that finds nothing to
// copy or take out leaves the build nothing to do, and the run would time that.

// A write to one of the job's rows, so that the next summary build cannot keep the last one.
bool TouchOneRow(const BenchJob& job) {
  return db::Exec(job.db(), "UPDATE tbljobdateitems SET Comment = NULL WHERE rowid = 1").numRowsAffected() == 1;
}

// The day's routine: a row added after the job's last one (the next half hour of its last BHA).
bool AddOneRow(const BenchJob& job) {
  return db::Exec(
             job.db(),
             "INSERT INTO tbljobdateitems ([JOB ID], DATE, [START TIME], [END TIME], Code, [Start Depth], [End Depth], "
             "[BHA#], WOB, RPM, FLOWRATE, Inc, Azimuth) SELECT [JOB ID], date(DATE, '+1 day'), [START TIME], [END TIME], "
             "'Drilling', [End Depth], [End Depth] + 1.5, [BHA#], '12', 70, 500, Inc, Azimuth FROM tbljobdateitems "
             "WHERE [JOB ID] = ? ORDER BY DATE DESC, [START TIME] DESC LIMIT 1",
             {kJob})
             .numRowsAffected() == 1;
}

// A row entered by mistake taken out again: the job's last one.
bool DeleteOneRow(const BenchJob& job) {
  return db::Exec(job.db(),
                  "DELETE FROM tbljobdateitems WHERE rowid = (SELECT rowid FROM tbljobdateitems WHERE [JOB ID] = ? "
                  "ORDER BY DATE DESC, [START TIME] DESC LIMIT 1)",
                  {kJob})
             .numRowsAffected() == 1;
}

// A correction half a year back: a row entered between two rows in the middle of the job
// (the job's 210th day), so that half of the job's rows lie after it.
bool AddRowInTheMiddle(const BenchJob& job) {
  return db::Exec(
             job.db(),
             "INSERT INTO tbljobdateitems ([JOB ID], DATE, [START TIME], [END TIME], Code, [Start Depth], [End Depth], "
             "[BHA#], WOB, RPM, FLOWRATE, Inc, Azimuth) SELECT [JOB ID], DATE, '12:10', '12:20', 'Sliding', "
             "[End Depth], [End Depth], [BHA#], '12', 70, 500, Inc, Azimuth FROM tbljobdateitems "
             "WHERE [JOB ID] = ? AND DATE = '2023-07-29' AND [START TIME] = '12:00'",
             {kJob})
             .numRowsAffected() == 1;
}

// The job's activity rows now.
int JobRows(const BenchJob& job) {
  return db::Scalar(job.db(), "SELECT count(*) FROM tbljobdateitems WHERE [JOB ID] = ?", {kJob}).toInt();
}

// The statistics of the job's rows, taken from all of them.
template <class Stats>
void TimedStats(benchmark::State& state, const BenchJob& job, Stats prepare) {
  int rows = 0;
  Timed(
      state, job, prepare, [&] { benchmark::DoNotOptimize(activity::JobActivityStats(job.db(), kJob, &rows)); },
      [&] { return rows > 0 && rows == JobRows(job); });
}

// Whether the last summary build holds every row of the job in its day summary, and BHA
// summaries (a build kept from before a change would hold the rows before it).
bool SummariesBuilt(const BenchJob& job) {
  return db::Scalar(job.db(), "SELECT count(*) FROM QDAYSUMMARY").toInt() == JobRows(job) &&
         db::Scalar(job.db(), "SELECT count(*) FROM QBHASUMMARY").toInt() > 0;
}

const BenchJob& StatsJob() {
  static BenchJob job(100000, 200);
  return job;
}
const BenchJob& YearJob() {
  static BenchJob job(20000, 50);
  return job;
}

void BM_Stats_PlainRead100k(benchmark::State& state) { PlainRead(state, StatsJob()); }
// Every row gets its derived values written.
void BM_Stats_ComputeActivityStats100k_Writing(benchmark::State& state) {
  const BenchJob& job = StatsJob();
  TimedStats(state, job,
             [&] { return db::Exec(job.db(), "UPDATE tbljobdateitems SET ROP = NULL").numRowsAffected() > 0; });
}
// The rows hold their derived values already (a second report of the same job), the figures
// of the last run not kept: every row is read and summed again.
void BM_Stats_ComputeActivityStats100k_Unchanged(benchmark::State& state) {
  const BenchJob& job = StatsJob();
  activity::JobActivityStats(job.db(), kJob);
  TimedStats(state, job, [] {
    kept::ForgetAll();
    return true;
  });
}
// The same with nothing changed since the last run on this connection: the figures are kept.
void BM_Stats_JobActivityStats100k_Kept_Warm(benchmark::State& state) {
  const BenchJob& job = StatsJob();
  activity::JobActivityStats(job.db(), kJob);
  TimedStats(state, job, [] { return true; });
}

void Dispatcher(const BenchJob& job) { summary::BuildReportSummaryTables(job.db(), kJob, 1, 1); }
void Inventory(const BenchJob& job) { summary::BuildSummaryTables(job.db(), kJob); }

// The first report of a session.
template <class Build>
void FirstBuild(benchmark::State& state, Build build) {
  const BenchJob& job = YearJob();
  Timed(
      state, job, [] { return true; }, [&] { build(job); }, [&] { return SummariesBuilt(job); }, true);
}
// A report after one row was written since the last report.
template <class Build, class Change>
void AfterChange(benchmark::State& state, Build build, Change change) {
  const BenchJob& job = YearJob();
  build(job);
  Timed(
      state, job, [&] { return change(job); }, [&] { build(job); }, [&] { return SummariesBuilt(job); });
}

void BM_Summary_PlainReadYear(benchmark::State& state) { PlainRead(state, YearJob()); }
void BM_Summary_DispatcherFirstBuildYear_Cold(benchmark::State& state) { FirstBuild(state, Dispatcher); }
void BM_Summary_InventoryFirstBuildYear_Cold(benchmark::State& state) { FirstBuild(state, Inventory); }
void BM_Summary_DispatcherAfterInsertYear_Warm(benchmark::State& state) { AfterChange(state, Dispatcher, AddOneRow); }
void BM_Summary_DispatcherAfterDeleteYear_Warm(benchmark::State& state) {
  AfterChange(state, Dispatcher, DeleteOneRow);
}
void BM_Summary_DispatcherAfterUpdateYear_Warm(benchmark::State& state) { AfterChange(state, Dispatcher, TouchOneRow); }
void BM_Summary_DispatcherMiddleInsertYear(benchmark::State& state) {
  AfterChange(state, Dispatcher, AddRowInTheMiddle);
}
void BM_Summary_InventoryMiddleInsertYear(benchmark::State& state) { AfterChange(state, Inventory, AddRowInTheMiddle); }
void BM_Summary_InventoryAfterInsertYear_Warm(benchmark::State& state) { AfterChange(state, Inventory, AddOneRow); }
void BM_Summary_InventoryAfterDeleteYear_Warm(benchmark::State& state) { AfterChange(state, Inventory, DeleteOneRow); }
void BM_Summary_InventoryAfterUpdateYear_Warm(benchmark::State& state) { AfterChange(state, Inventory, TouchOneRow); }
// The next report of a batch with nothing changed: the tables built for the last one serve.
void BM_Summary_DispatcherUnchangedYear_Warm(benchmark::State& state) {
  AfterChange(state, Dispatcher, [](const BenchJob&) { return true; });
}
// The report day's tables of a day of 48 rows (the job has no day records: QJOINJOBDAYITEMs, which
// joins them, stays empty).
void ReportDayBuild(benchmark::State& state, bool cold) {
  const BenchJob& job = YearJob();
  Timed(
      state, job, [] { return true; },
      [&] { summary::BuildReportDayTables(job.db(), kJob, QDate(2023, 6, 1), "0600"); },
      [&] { return db::Scalar(job.db(), "SELECT count(*) FROM QDAYITEMS").toInt() == 48; }, cold);
}
void BM_Summary_ReportDayBuildYear_Warm(benchmark::State& state) { ReportDayBuild(state, false); }
void BM_Summary_ReportDayBuildYear_Cold(benchmark::State& state) { ReportDayBuild(state, true); }

BENCHMARK(BM_Stats_PlainRead100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Stats_ComputeActivityStats100k_Writing)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Stats_ComputeActivityStats100k_Unchanged)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Stats_JobActivityStats100k_Kept_Warm)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Summary_PlainReadYear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Summary_DispatcherFirstBuildYear_Cold)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Summary_InventoryFirstBuildYear_Cold)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Summary_DispatcherAfterInsertYear_Warm)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Summary_DispatcherAfterDeleteYear_Warm)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Summary_DispatcherAfterUpdateYear_Warm)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Summary_InventoryAfterInsertYear_Warm)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Summary_InventoryAfterDeleteYear_Warm)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Summary_InventoryAfterUpdateYear_Warm)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Summary_DispatcherMiddleInsertYear)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Summary_InventoryMiddleInsertYear)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Summary_DispatcherUnchangedYear_Warm)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Summary_ReportDayBuildYear_Warm)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Summary_ReportDayBuildYear_Cold)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) { return kelvane::bench::RunBenchmarks<QCoreApplication>(argc, argv); }
