// The activity log of the job window: a day of 200 rows loaded into the activity grid, and
// the CALCULATE pass (the day, BHA and job summaries) over a one-year job of 20,000 rows, each
// against a bare query of the same rows as the floor.
//
//   bench_daylog --benchmark_filter=DayLoad     the day into the grid / the bare query
//   bench_daylog --benchmark_filter=Summaries   the summaries pass / the bare query of the job

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "bench/support/BenchSupport.h"
#include "core/db/Database.h"
#include "core/schema/Schema.h"
#include "core/session/Session.h"
#include "editor/daylog/ActivityLogPage.h"
#include "editor/daylog/DayLog.h"
#include "ui/grid/DataGrid.h"

namespace {

using namespace kelvane;

// Each benchmark first builds a throwaway job database of generated rows, outside the timed loop,
// and then times repeated work on it. Building a job also points the shared session at that
// database, so the grid page and the summaries find their job there; the report day is set
// separately before they run. The bare variants read the same tables with one plain query to give
// the floor. Every iteration checks its result, and a failed check ends the loop.
const QString kJob = QStringLiteral("Bench 1");
const QDate kFirst(2023, 1, 1);
// The filler rows start the day after kFirst, so this day holds exactly 200 rows. Moved to a later
// date within the filler's range it would gain 55 more, and the checks for 200 would fail.
const QDate kBusyDay(2023, 1, 1);  // the day of 200 rows

class BenchJob {
 public:
  // One transaction covers the schema and all inserts, since SQLite would otherwise commit each of
  // up to 20,000 rows by itself.
  explicit BenchJob(int rows) : path_(dir_.path() + "/qzxmast.mdb") {
    db_ = db::Create(path_);
    db::Transaction t(db_);
    for (const QString& sql : schema::JobDatabaseDdl()) db::Exec(db_, sql);
    db::Exec(db_, "INSERT INTO tblJOB ([Job ID], [REPORT TIME]) VALUES (?, '0600')", {kJob});
    QSqlQuery q(db_);
    q.prepare(
        "INSERT INTO tbljobdateitems ([JOB ID], DATE, [START TIME], [END TIME], Code, Comment, [Start Depth], "
        "[End Depth], [BHA#], [MWD#], WOB, RPM, [Surface Torque], FLOWRATE, SPM, [Analine Pt], CP_SPPOFF, "
        "[Mud Wt], [Mud Type]) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const char* const codes[] = {"Drilling", "Sliding", "Circulating", "MWD Survey", "Reaming"};
    // The first 200 rows share one day (7-minute slots); the rest fill the year, 55 a day.
    for (int i = 0; i < rows; ++i) {
      const bool busy = i < 200;
      const int slot = busy ? i : (i - 200) % 55;
      // Both spacings keep a day's rows before midnight: busy slot 199 runs 23:13 to 23:20, filler
      // slot 54 runs 23:24 to 23:50.
      const int minutes = busy ? slot * 7 : slot * 26;
      const int step = busy ? 7 : 26;
      const auto time = [](int m) {
        return QStringLiteral("%1:%2").arg(m / 60, 2, 10, QChar('0')).arg(m % 60, 2, 10, QChar('0'));
      };
      // With 20,000 rows the last one, i = 19999, lands 360 days after kFirst, on 27 December
      // 2023.
      const QDate day = busy ? kBusyDay : kFirst.addDays(1 + (i - 200) / 55);
      // Values are bound by position, so their order must match the column list of the INSERT.
      // Depths join up from row to row (row 0 ends at 1.5, where row 1 starts). The BHA number
      // rises every 400 rows, reaching 50 at 20,000 rows, and the MWD number every 800.
      const QVariantList values{kJob,
                                day.toString(Qt::ISODate),
                                time(minutes),
                                time(minutes + step),
                                QString::fromLatin1(codes[i % 5]),
                                QStringLiteral("row %1").arg(i),
                                i * 1.5,
                                i * 1.5 + 1.5,
                                1 + i / 400,
                                1 + i / 800,
                                QString::number(10 + i % 20),
                                60 + i % 40,
                                8000 + i % 500,
                                450 + i % 50,
                                120,
                                2400,
                                2200,
                                9.6,
                                QStringLiteral("WBM")};
      for (const QVariant& v : values) q.addBindValue(v);
      q.exec();
    }
    t.commit();
    Session& s = session();
    s.context.JobDatabasePath = path_;
    s.context.CurrentJobID = kJob;
    s.context.CurrentBHANumber = 1;
  }
  QSqlDatabase db() const { return db_; }

 private:
  // Must stay declared before path_, which is built from this folder's path in the initializer
  // list.
  QTemporaryDir dir_;
  QString path_;
  QSqlDatabase db_;
};

// `where` is pasted into the SQL, so it carries one placeholder per entry of `values`, in the same
// order. A query that fails to run yields no rows and returns 0, which the callers' exact counts
// reject.
int BareCount(const QSqlDatabase& db, const QString& where, const QVariantList& values) {
  QSqlQuery q(db);
  q.setForwardOnly(true);
  q.prepare("SELECT * FROM tbljobdateitems WHERE " + where + " ORDER BY [DATE], [START TIME]");
  for (const QVariant& v : values) q.addBindValue(v);
  q.exec();
  int n = 0;
  while (q.next()) n += q.value(0).isValid();
  return n;
}

void BM_DayLoad_Bare(benchmark::State& state) {
  BenchJob job(200);
  for (auto _ : state)
    if (!bench::Check(state,
                      BareCount(job.db(), "[JOB ID] = ? AND DATE = ?", {kJob, kBusyDay.toString(Qt::ISODate)}) == 200,
                      "the day's 200 rows were not read"))
      break;
}
BENCHMARK(BM_DayLoad_Bare)->Unit(benchmark::kMillisecond);

void BM_DayLoad_Grid(benchmark::State& state) {
  BenchJob job(200);
  session().context.CurrentReportDate = kBusyDay;
  daylog::ActivityLogPage page;
  page.resize(1200, 600);
  page.show();
  for (auto _ : state) {
    page.LoadDayItems();
    // Runs the events the load has queued, such as repaints of the shown page, inside the timed
    // loop so that they count towards the result.
    QApplication::processEvents();
    if (!bench::Check(state, page.grid()->recordCount() == 200, "the day did not load its 200 rows")) break;
  }
}
BENCHMARK(BM_DayLoad_Grid)->Unit(benchmark::kMillisecond);

void BM_Summaries_Bare(benchmark::State& state) {
  BenchJob job(20000);
  for (auto _ : state)
    if (!bench::Check(state, BareCount(job.db(), "[JOB ID] = ?", {kJob}) == 20000, "the job's rows were not read"))
      break;
}
BENCHMARK(BM_Summaries_Bare)->Unit(benchmark::kMillisecond);

void BM_Summaries_Calculate(benchmark::State& state) {
  BenchJob job(20000);
  // 30 June 2023, a filler day about halfway through the job with 55 rows, so the day summary has
  // rows to work on.
  session().context.CurrentReportDate = kFirst.addDays(180);
  for (auto _ : state) {
    const daylog::Summaries s = daylog::RunSummaries(job.db(), session(), QStringLiteral("0600"));
    if (!bench::Check(state, s.job.hadRows && s.day.hadRows && !s.job.lines.isEmpty(), "a summary came out empty"))
      break;
  }
}
BENCHMARK(BM_Summaries_Calculate)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return kelvane::bench::RunBenchmarks<QApplication>(argc, argv); }
