// Activity statistics and summary-table builds against a plain read of the same rows (the
// floor, measured beside each benchmark: counters floor_ms and ratio).
//
//   bench_activity --benchmark_filter=Stats     100,000 activity rows
//   bench_activity --benchmark_filter=Summary   a year of one job: 20,000 rows, 50 BHAs

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "bench/support/BenchSupport.h"
#include "core/db/Database.h"
#include "core/schema/Schema.h"
#include "jobs/activity/ActivityQueries.h"
#include "jobs/activity/ReportDay.h"
#include "reports/summary/SummaryTables.h"

namespace {

using namespace kelvane;

const QString kJob = QStringLiteral("Bench 1");

const char* const kCodes[] = {"Drilling", "Sliding", "Sliding", "Drilling", "Circulating",
                              "MWD Survey", "Reaming", "POOH", "GIH", "Standby"};

// A job database with `rows` half-hour activity rows spread over `bhas` BHAs.
class BenchJob {
 public:
  BenchJob(int rows, int bhas) : path_(dir_.path() + "/qzxmast.mdb") {
    db_ = db::Create(path_);
    db::Transaction t(db_);
    for (const QString& sql : schema::JobDatabaseDdl()) db::Exec(db_, sql);
    db::Exec(db_, "INSERT INTO tblJOB ([Job ID], [REPORT TIME]) VALUES (?, '0600')", {kJob});
    int code = 1;
    for (const char* c : {"Drilling", "Sliding", "Circulating", "MWD Survey", "Reaming", "POOH", "GIH", "Standby"})
      db::Exec(db_, "INSERT INTO tbkactivitycode (ID, [Activity Code]) VALUES (?, ?)", {code++, QString(c)});
    for (int b = 1; b <= bhas; ++b)
      db::Exec(db_, "INSERT INTO tblBHAINFO ([Job no ID], [BHA #]) VALUES (?, ?)", {kJob, b});
    QSqlQuery q(db_);
    q.prepare("INSERT INTO tbljobdateitems ([JOB ID], DATE, [START TIME], [END TIME], Code, [Start Depth], "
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
  ~BenchJob() {
    db_ = QSqlDatabase();
    db::Close(path_);
  }
  const QSqlDatabase& db() const { return db_; }

 private:
  QTemporaryDir dir_;
  QString path_;
  QSqlDatabase db_;
};

// The floor: reading the job's rows, every column, and nothing else.
void ReadOnce(const BenchJob& job) {
  QSqlQuery q(job.db());
  q.setForwardOnly(true);
  q.prepare("SELECT * FROM tbljobdateitems WHERE [JOB ID] = ?");
  q.addBindValue(kJob);
  q.exec();
  qint64 n = 0;
  while (q.next()) n += q.value(0).toString().size();
  benchmark::DoNotOptimize(n);
}

// A second floor for the summary builds: a plain read of the day summary they build, every
// column (the activity rows with their BHA and job fields: the rows the summaries summarise,
// and about four times as wide as the activity rows alone).
void ReadDaySummaryOnce(const BenchJob& job) {
  QSqlQuery q(job.db());
  q.setForwardOnly(true);
  q.exec("SELECT * FROM QDAYSUMMARY");
  qint64 n = 0;
  while (q.next()) n += q.value(0).toString().size();
  benchmark::DoNotOptimize(n);
}

void PlainRead(benchmark::State& state, const BenchJob& job) {
  for (auto _ : state) ReadOnce(job);
}

// Times `work` per iteration, after `prepare`, with the floor (a plain read of the same job's
// rows) run untimed beside each so that both meet the same load on the machine. Counters: the
// floor's mean in ms and the ratio of the work's time to it.
// With `daySummary`, the read of the day summary is timed beside it too (counters
// day_floor_ms and day_ratio).
template <class Prepare, class Work>
void Timed(benchmark::State& state, const BenchJob& job, Prepare prepare, Work work, bool daySummary = false) {
  double seconds = 0, floor = 0, dayFloor = 0;
  for (auto _ : state) {
    state.PauseTiming();
    QElapsedTimer f;
    f.start();
    ReadOnce(job);
    floor += f.nsecsElapsed() / 1e9;
    if (daySummary) {
      f.restart();
      ReadDaySummaryOnce(job);
      dayFloor += f.nsecsElapsed() / 1e9;
    }
    prepare();
    state.ResumeTiming();
    QElapsedTimer t;
    t.start();
    work();
    seconds += t.nsecsElapsed() / 1e9;
  }
  state.counters["floor_ms"] = state.iterations() ? floor * 1e3 / state.iterations() : 0;
  state.counters["ratio"] = floor > 0 ? seconds / floor : 0;
  if (daySummary) {
    state.counters["day_floor_ms"] = state.iterations() ? dayFloor * 1e3 / state.iterations() : 0;
    state.counters["day_ratio"] = dayFloor > 0 ? seconds / dayFloor : 0;
  }
}

// A write to one of the job's rows, so that the next summary build cannot keep the last one.
void TouchOneRow(const BenchJob& job) {
  db::Exec(job.db(), "UPDATE tbljobdateitems SET Comment = NULL WHERE rowid = 1");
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
  Timed(
      state, job, [&] { db::Exec(job.db(), "UPDATE tbljobdateitems SET ROP = NULL"); },
      [&] { benchmark::DoNotOptimize(activity::JobActivityStats(job.db(), kJob)); });
}
// The rows hold their derived values already (a second report of the same job).
void BM_Stats_ComputeActivityStats100k_Unchanged(benchmark::State& state) {
  const BenchJob& job = StatsJob();
  activity::JobActivityStats(job.db(), kJob);
  Timed(state, job, [] {}, [&] { benchmark::DoNotOptimize(activity::JobActivityStats(job.db(), kJob)); });
}

void BM_Summary_PlainReadYear(benchmark::State& state) { PlainRead(state, YearJob()); }
// A report after a change of the job: the tables are built.
void BM_Summary_DispatcherBuildYear(benchmark::State& state) {
  const BenchJob& job = YearJob();
  summary::BuildReportSummaryTables(job.db(), kJob, 1, 1);
  Timed(
      state, job, [&] { TouchOneRow(job); }, [&] { summary::BuildReportSummaryTables(job.db(), kJob, 1, 1); }, true);
}
// The next report of a batch with nothing changed: the tables built for the last one serve.
void BM_Summary_DispatcherBuildYear_Unchanged(benchmark::State& state) {
  const BenchJob& job = YearJob();
  summary::BuildReportSummaryTables(job.db(), kJob, 1, 1);
  Timed(state, job, [] {}, [&] { summary::BuildReportSummaryTables(job.db(), kJob, 1, 1); });
}
void BM_Summary_InventoryBuildYear(benchmark::State& state) {
  const BenchJob& job = YearJob();
  summary::BuildSummaryTables(job.db(), kJob);
  Timed(state, job, [&] { TouchOneRow(job); }, [&] { summary::BuildSummaryTables(job.db(), kJob); }, true);
}
void BM_Summary_ReportDayBuildYear(benchmark::State& state) {
  const BenchJob& job = YearJob();
  Timed(state, job, [] {}, [&] { summary::BuildReportDayTables(job.db(), kJob, QDate(2023, 6, 1), "0600"); });
}

BENCHMARK(BM_Stats_PlainRead100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Stats_ComputeActivityStats100k_Writing)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Stats_ComputeActivityStats100k_Unchanged)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Summary_PlainReadYear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Summary_DispatcherBuildYear)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Summary_DispatcherBuildYear_Unchanged)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Summary_InventoryBuildYear)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Summary_ReportDayBuildYear)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  return kelvane::bench::RunBenchmarks<QCoreApplication>(argc, argv);
}
