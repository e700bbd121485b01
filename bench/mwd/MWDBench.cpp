// The MWD usage table of a job of 200 runs and 20,000 activity rows against a plain read of
// the same rows.
//
//   bench_mwd --benchmark_filter=Usage

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "bench/support/BenchSupport.h"
#include "core/db/Database.h"
#include "core/schema/Schema.h"
#include "hydraulics/mwd/MWDRun.h"

namespace {

using namespace kelvane;

const QString kJob = QStringLiteral("Bench 1");
constexpr int kRuns = 200;
constexpr int kRows = 20000;

// The rows pick a code with i % 10, so the array must keep ten entries.
const char* const kCodes[] = {"Drilling", "Sliding", "Jetting", "Circulating", "MWD Survey",
                              "Reaming",  "POOH",    "GIH",     "Standby",     "Sliding"};

class BenchJob {
 public:
  BenchJob() : path_(dir_.path() + "/qzxmast.mdb") {
    db_ = db::Create(path_);
    db::Transaction t(db_);
    for (const QString& sql : schema::JobDatabaseDdl()) db::Exec(db_, sql);
    QSqlQuery runs(db_);
    runs.prepare(
        "INSERT INTO tblBHAMWDRuns ([Job no ID], [BHA#], [MWDRun#], [Pulser Serial No], [Battery Serial No1], "
        "[Battery Serial No2], [Gamma Serial No], [UBHO Serial No], Sensor_Serial_No, ElectronicsSerNo, "
        "[Delta Depth], [Delta Time Hrs], CircHrs) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // BHAs change every four runs: runs 1 to 3 belong to BHA 1, runs 4 to 7 to BHA 2, and run 200
    // to BHA 51. The activity rows use the same formula, so the two tables agree.
    for (int r = 1; r <= kRuns; ++r) {
      // Pulser, gamma and sensor serials repeat through the remainders, so one tool serves many
      // runs. Battery serials are unique, as the second set starts at B-1001, beyond the first
      // set's B-200.
      for (const QVariant& v : QVariantList{kJob, 1 + r / 4, r, QString("PL-%1").arg(r % 7), QString("B-%1").arg(r),
                                            QString("B-%1").arg(r + 1000), QString("GM-%1").arg(r % 5), "0",
                                            QString("DS-%1").arg(r % 9), QVariant(), 100.0 + r, 20.0, 15.0})
        runs.addBindValue(v);
      runs.exec();
    }
    QSqlQuery q(db_);
    q.prepare(
        "INSERT INTO tbljobdateitems ([JOB ID], DATE, [START TIME], [END TIME], Code, [Start Depth], "
        "[End Depth], [BHA#], [MWD#], FLOWRATE, [Mud Wt]) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const QDate first(2023, 1, 1);
    const auto time = [](int s) {
      return QStringLiteral("%1:%2").arg(s / 2, 2, 10, QChar('0')).arg(s % 2 ? "30" : "00");
    };
    for (int i = 0; i < kRows; ++i) {
      const int slot = i % 48;
      // Spreads the rows evenly, 100 to a run: row 250 gives 1 + 50000 / 20000 = 3, and row 19999
      // gives run 200. The multiplication must come first, because kRuns / kRows is 0 in integers.
      const int run = 1 + i * kRuns / kRows;
      for (const QVariant& v :
           QVariantList{kJob, first.addDays(i / 48).toString(Qt::ISODate), time(slot), time(slot + 1),
                        QString::fromLatin1(kCodes[i % 10]), i * 1.5, i * 1.5 + 1.5, 1 + run / 4, run, 500, 9.5})
        q.addBindValue(v);
      q.exec();
    }
    t.commit();
  }
  ~BenchJob() {
    // Drops this object's handle before the connection is closed by path. The folder is deleted
    // afterwards, when dir_ is destroyed.
    db_ = QSqlDatabase();
    db::Close(path_);
  }
  const QSqlDatabase& db() const { return db_; }

 private:
  QTemporaryDir dir_;
  QString path_;
  QSqlDatabase db_;
};

const BenchJob& Job() {
  static BenchJob job;
  return job;
}

qint64 ReadAll(const QSqlDatabase& db, const QString& sql) {
  QSqlQuery q(db);
  // Forward-only reading spares the query from caching rows for going back, which keeps the floor
  // low.
  q.setForwardOnly(true);
  q.prepare(sql);
  q.addBindValue(kJob);
  q.exec();
  // The sum of the text lengths in the first column shows the caller that rows came back; a failed
  // or empty query leaves it at 0.
  qint64 n = 0;
  while (q.next()) n += q.value(0).toString().size();
  return n;
}

// The floor: the job's activity rows and run rows read, every column, and nothing else.
void BM_Usage_PlainRead(benchmark::State& state) {
  for (auto _ : state) {
    // The product is above 0 only when both reads returned text, so one check covers the two
    // tables.
    const qint64 read = ReadAll(Job().db(), "SELECT * FROM tbljobdateitems WHERE [JOB ID] = ?") *
                        ReadAll(Job().db(), "SELECT * FROM tblBHAMWDRuns WHERE [Job no ID] = ?");
    if (!bench::Check(state, read > 0, "the rows were not read")) break;
  }
}

// The table as the utilization report button rebuilds it.
void BM_Usage_Build(benchmark::State& state) {
  for (auto _ : state) {
    mwd::BuildMWDUsage(Job().db(), kJob);
    // Counting the result is a check and not part of the build, so the clock stops for it.
    state.PauseTiming();
    const bool built = db::Scalar(Job().db(), "SELECT count(*) FROM MWDUsage").toInt() > 0;
    state.ResumeTiming();
    if (!bench::Check(state, built, "the usage table is empty")) break;
  }
}

// One run's Get Hours: its activity rows found among the job's, gathered and stored.
void BM_Usage_GetHoursOneRun(benchmark::State& state) {
  for (auto _ : state) {
    // Gathering and storing share one transaction, and its commit is timed with them.
    db::Transaction t(Job().db());
    // Run 100 lies in the middle of the job and owns rows 9900 to 9999.
    const auto h = mwd::GatherRunHours(Job().db(), kJob, kRuns / 2);
    // The test of h comes first, so an empty result is never dereferenced and counts as not
    // stored.
    const bool stored = h && mwd::StoreRunHours(Job().db(), kJob, kRuns / 2, *h);
    t.commit();
    if (!bench::Check(state, stored, "the run's hours were not gathered and stored")) break;
  }
}

BENCHMARK(BM_Usage_PlainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Usage_Build)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Usage_GetHoursOneRun)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return kelvane::bench::RunBenchmarks<QCoreApplication>(argc, argv); }
