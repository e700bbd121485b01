// A one-day daily report, both layouts, of a job of 30 days and of the same job run on to
// 3,650 days (55 activity rows a day, a BHA every six days, cost lines, casing): the day the
// user picks is the same in both, so the longer job should cost hardly more. Each run is what
// the user waits for after picking the day: the day's activity statistics, then the report
// through the dispatcher into its pages.
//
//   *_Cold   each report the first of a session: every connection closed and every kept
//            cache dropped (fonts, measured texts, pictures, kept statements, kept tables)
//   *_Warm   the same report again, everything kept
//
//   *_LastDay_*  today's report: the last day of each job (the 30th and the 3,650th), where
//            the cost to date adds up every cost line of the job
//   *_LastDay_AfterCostEdit  today's report shown again after one of today's cost lines was
//            changed on the program's connection (as the cost grid writes it); the report
//            must print the new cost to date
//   *_LastDay_FirstCostEdit  the user's usual path, each time the session's first: today's
//            report read cold, one of today's cost lines changed, the report shown again (timed
//            alone, and with the rest of the path as path_*); both reports must print the cost
//            to date of the lines as they stand
//
// Counters: ms_30 and ms_3650 (mean per report), ratio (3,650 days over 30 days; the goal is
// at most 1.5), pages.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QDate>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

#include "bench/support/BenchSupport.h"
#include "core/activity/ActivityQueries.h"
#include "core/db/Database.h"
#include "core/format/Format.h"
#include "core/schema/Template.h"
#include "core/session/Session.h"
#include "core/settings/Settings.h"
#include "core/units/Units.h"
#include "reports/dispatch/RunReport.h"
#include "ui/report/engine/DisplayList.h"
#include "ui/report/engine/PageDocument.h"
#include "ui/report/engine/Report.h"

using namespace kelvane;

namespace {

const QString kJob = QStringLiteral("D-1");
const QDate kFirst(2015, 1, 1);
constexpr int kRowsPerDay = 55;
constexpr int kDaysPerBha = 6;
constexpr int kReportDay = 25;  // the day reported, counted from the job's first

// The job of `days` days.
void Fill(const QSqlDatabase& db, int days) {
  db::Transaction t(db);
  db::Exec(db,
           "INSERT INTO tblJOB ([Job ID], Company, Location, [Rig Name], UNUSEDSTR2, Field, [REPORT TIME], LINER1, "
           "STROKE1, EFFIC1) VALUES (?, 'Northfield Energy', 'Reeves County', 'Patterson 512', 'Hartley 14-2H', "
           "'Delaware Basin', '0600', 6.5, 12, 95)",
           {kJob});
  QSqlQuery bha(db), item(db), day(db), row(db), cost(db);
  bha.prepare(
      "INSERT INTO tblBHAINFO ([Job no ID], [BHA #], [BHA TYPE], NumJets, Jet1, Jet2, Jet3) "
      "VALUES (?, ?, 'Steerable', 3, 12, 12, 12)");
  item.prepare(
      "INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No], [Cost Group], Description, ODFrac, IDFrac, "
      "Length, [Serial Number]) VALUES (?, ?, ?, ?, ?, '6 1/2', '2 13/16', 30.5, ?)");
  day.prepare(
      "INSERT INTO tbljobdate ([Job ID], [Date], DD1, DD2, Mwd1, [General Comment]) "
      "VALUES (?, ?, 'Ann Reyes', 'Tom Hale', 'Li Chen', 'Drilling ahead in the lateral')");
  row.prepare(
      "INSERT INTO tbljobdateitems ([JOB ID], DATE, [START TIME], [END TIME], Code, [Start Depth], [End Depth], "
      "[Delta Depth], [Delta Time], [BHA#], WOB, RPM, FLOWRATE, [Analine Pt], Inc, Azimuth, [Mud Wt], "
      "[Mud Type], Viscosity, Comment) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '18', 60, 500, 2900, ?, ?, 10.2, "
      "'WBM', 45, 'on bottom')");
  cost.prepare(
      "INSERT INTO TblJobCost ([JOB ID], [GROUP], [ITEM IDENTIFIER], [CHARGE METHOD], UNITS, "
      "[CHARGE TO APPLY], PRICE, [Date]) VALUES (?, ?, 'Day rate', 'DAY', 1, 1250, 1250, ?)");
  const int bhas = (days + kDaysPerBha - 1) / kDaysPerBha;
  const char* groups[] = {"Bits", "Motors", "MWD", "DC", "Jars"};
  for (int b = 1; b <= bhas; ++b) {
    bha.addBindValue(kJob), bha.addBindValue(b), bha.exec();
    for (int n = 1; n <= 15; ++n) {
      for (const QVariant& v : QVariantList{kJob, b, n, QString::fromLatin1(groups[std::min(n - 1, 4)]),
                                            QStringLiteral("Item %1").arg(n), QStringLiteral("SN-%1-%2").arg(b).arg(n)})
        item.addBindValue(v);
      item.exec();
    }
  }
  const int minutes = 1440 / kRowsPerDay;
  const auto time = [](int m) {
    return QStringLiteral("%1:%2").arg(m / 60, 2, 10, QChar('0')).arg(m % 60, 2, 10, QChar('0'));
  };
  const char* codes[] = {"Drilling", "Sliding", "Drilling", "Circulating", "MWD Survey"};
  double depth = 1000;
  for (int d = 0; d < days; ++d) {
    const QString date = kFirst.addDays(d).toString(Qt::ISODate);
    day.addBindValue(kJob), day.addBindValue(date), day.exec();
    for (const char* group : {"MWD", "Motors", "Rentals"})
      cost.addBindValue(kJob), cost.addBindValue(QString::fromLatin1(group)), cost.addBindValue(date), cost.exec();
    for (int k = 0; k < kRowsPerDay; ++k) {
      const bool drilling = k % 5 < 3;
      const double length = drilling ? 12 : 0;
      for (const QVariant& v : QVariantList{kJob, date, time(k * minutes), time((k + 1) * minutes),
                                            QString::fromLatin1(codes[k % 5]), depth, depth + length, length,
                                            minutes / 60.0, 1 + d / kDaysPerBha, (d + k) % 90, (d * 3 + k) % 360})
        row.addBindValue(v);
      row.exec();
      depth += length;
    }
  }
  for (int c = 0; c < 3; ++c)
    db::Exec(db, "INSERT INTO tblJobCasing ([Job ID], Size, Weight, [Set Depth], [Top Depth]) VALUES (?, ?, ?, ?, 0)",
             {kJob, QStringLiteral("%1 5/8").arg(13 - 3 * c), 40 - 5 * c, 2000 + 3000 * c});
  t.commit();
}

// The job of `days` days in a blank job database at `path`.
void MakeJob(const QString& path, int days) {
  schema::CreateBlankJobDatabase(path);
  Fill(db::Open(path), days);
  db::Close(path);
}

class Jobs {
 public:
  Jobs() {
    bench::MakeProgramFolders(dir_.path());
    short_ = dir_.path() + QStringLiteral("/program/days30.mdb");
    long_ = dir_.path() + QStringLiteral("/program/days3650.mdb");
    MakeJob(short_, 30);
    MakeJob(long_, 3650);
  }
  const QString& shortJob() const { return short_; }
  const QString& longJob() const { return long_; }

 private:
  QTemporaryDir dir_;
  QString short_, long_;
};

const Jobs& TheJobs() {
  static Jobs jobs;
  return jobs;
}

// The report of the day as the start window gives it: the day's statistics, then the report.
// `day` counts from the job's first. Seconds; `pages` the report's page count (0 when the
// report failed), `totalCost` (when given) the cost to date it printed.
double DayReport(const QString& path, qint16 mode, int day, int* pages, QString* totalCost = nullptr) {
  double seconds = bench::Seconds([&] {
    ResetSession();
    Session& s = session();
    s.context.JobDatabasePath = path;
    s.context.CurrentJobID = kJob;
    s.context.CurrentReportDate = kFirst.addDays(day);
    s.context.CurrentBHANumber = 1;
    units::LoadJobUnits(0);
    const QSqlDatabase db = db::Open(path);
    if (qEnvironmentVariableIsSet("TRACE_SQL"))
      sqlite3_trace_v2(
          db::NativeHandle(db), SQLITE_TRACE_PROFILE,
          [](unsigned, void*, void* p, void* x) {
            const double ms = *static_cast<sqlite3_int64*>(x) / 1e6;
            if (ms > 0.5) {
              char* e = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(p));
              fprintf(stderr, "%8.2f ms %.300s\n", ms, e);
              sqlite3_free(e);
            }
            return 0;
          },
          nullptr);
    activity::queryDay(db, s, activity::EmptyNotice::Silent);
    ChartsReport() = std::make_shared<reports::Report>(QStringLiteral("Charts"));
    QString time = s.context.ReportTime;
    *pages = RunReport(rptToCombined, mode, time) ? ChartsReport()->pageCount() : 0;
  });
  if (totalCost) {
    totalCost->clear();
    for (int p = 0; p < *pages; ++p)
      for (const reports::DisplayItem& item : ChartsReport()->pages().page(p)->items())
        if (item.name == QLatin1String("TOTALCOST")) *totalCost = item.text;
  }
  ChartsReport().reset();
  return seconds;
}

// Changes the units of the first cost line of the job's day `day` (from the job's first) on the
// program's connection, as the cost grid writes a line: 1, 2, 3, then 1 again.
void ChangeCostLine(const QString& path, int day) {
  db::Exec(db::Open(path),
           "UPDATE TblJobCost SET UNITS = UNITS % 3 + 1, PRICE = (UNITS % 3 + 1) * [CHARGE TO APPLY] WHERE rowid = "
           "(SELECT min(rowid) FROM TblJobCost WHERE [JOB ID] = ? AND [Date] = ?)",
           {kJob, kFirst.addDays(day).toString(Qt::ISODate)});
}

// The job's cost to date as the daily report prints it (every line here is units times the
// price, without limits).
QString CostToDateOfTheLines(const QString& path) {
  return Format(
      db::Scalar(db::Open(path), "SELECT sum(UNITS * [CHARGE TO APPLY]) FROM TblJobCost WHERE [JOB ID] = ?", {kJob}),
      QStringLiteral("Currency"));
}

// The job's costs printed, as a user who keeps them does (the other benchmarks leave them
// out), while the object stands.
class CostsPrinted {
 public:
  CostsPrinted() : kept_(ReadINI(kSettingsFile, QStringLiteral("DATABASE"), QStringLiteral("CostFlag"))) {
    WriteINI(kSettingsFile, QStringLiteral("DATABASE"), QStringLiteral("CostFlag"), QStringLiteral("-1"));
  }
  ~CostsPrinted() { WriteINI(kSettingsFile, QStringLiteral("DATABASE"), QStringLiteral("CostFlag"), kept_); }
  CostsPrinted(const CostsPrinted&) = delete;
  CostsPrinted& operator=(const CostsPrinted&) = delete;

 private:
  QString kept_;
};

// Today's report of each job, shown once, then again after each change of one of today's cost
// lines: only the report after the change is timed.
void CompareAfterCostEdit(benchmark::State& state, qint16 mode) {
  const Jobs& jobs = TheJobs();
  const CostsPrinted costs;
  int pages = 0;
  QString printed;
  DayReport(jobs.shortJob(), mode, 29, &pages);
  DayReport(jobs.longJob(), mode, 3649, &pages);
  double days30 = 0, days3650 = 0;
  for (auto _ : state) {
    ChangeCostLine(jobs.shortJob(), 29);
    QString expected = CostToDateOfTheLines(jobs.shortJob());
    days30 += DayReport(jobs.shortJob(), mode, 29, &pages, &printed);
    if (!bench::Check(state, pages > 0 && printed == expected,
                      "the 30-day job's report printed " + printed.toStdString() + ", not " + expected.toStdString()))
      break;
    ChangeCostLine(jobs.longJob(), 3649);
    expected = CostToDateOfTheLines(jobs.longJob());
    days3650 += DayReport(jobs.longJob(), mode, 3649, &pages, &printed);
    if (!bench::Check(
            state, pages > 0 && printed == expected,
            "the 3,650-day job's report printed " + printed.toStdString() + ", not " + expected.toStdString()))
      break;
  }
  bench::JobLengthCounters(state, "", days30, days3650);
  state.counters["pages"] = pages;
}

// The user's usual path on each job in a session started cold: today's report, one of today's
// cost lines changed, the report shown again; both reports must print the cost to date of the
// lines as they stand. Counters: ms_30, ms_3650 and ratio, the report shown again after the
// session's first change (what the first change costs the next report); path_ms_30,
// path_ms_3650 and path_ratio, the whole path (both reports and the change).
void CompareFirstCostEdit(benchmark::State& state, qint16 mode) {
  const Jobs& jobs = TheJobs();
  const CostsPrinted costs;
  double path[2] = {0, 0}, again[2] = {0, 0};
  int pages = 0;
  for (auto _ : state) {
    for (const int job : {0, 1}) {
      const QString& file = job == 0 ? jobs.shortJob() : jobs.longJob();
      const int today = job == 0 ? 29 : 3649;
      const std::string name = job == 0 ? "the 30-day job's" : "the 3,650-day job's";
      const QString before = CostToDateOfTheLines(file);
      bench::ColdStart();
      QString printed;
      const double first = DayReport(file, mode, today, &pages, &printed);
      if (!bench::Check(state, pages > 0 && printed == before,
                        name + " report printed " + printed.toStdString() + ", not " + before.toStdString()))
        return;
      const double change = bench::Seconds([&] { ChangeCostLine(file, today); });
      const double shownAgain = DayReport(file, mode, today, &pages, &printed);
      const QString after = CostToDateOfTheLines(file);
      if (!bench::Check(
              state, pages > 0 && printed == after && after != before,
              name + " report after the change printed " + printed.toStdString() + ", not " + after.toStdString()))
        return;
      path[job] += first + change + shownAgain;
      again[job] += shownAgain;
    }
  }
  bench::JobLengthCounters(state, "", again[0], again[1]);
  bench::JobLengthCounters(state, "path_", path[0], path[1]);
  state.counters["pages"] = pages;
}

// `lastDay`: each job's own last day (today's report), else the same day of both.
void Compare(benchmark::State& state, qint16 mode, bool cold, bool lastDay = false) {
  const Jobs& jobs = TheJobs();
  const int day30 = lastDay ? 29 : kReportDay, day3650 = lastDay ? 3649 : kReportDay;
  int pages = 0;
  if (!cold) {
    DayReport(jobs.shortJob(), mode, day30, &pages);
    DayReport(jobs.longJob(), mode, day3650, &pages);
  }
  double days30 = 0, days3650 = 0;
  for (auto _ : state) {
    if (cold) bench::ColdStart();
    days30 += DayReport(jobs.shortJob(), mode, day30, &pages);
    if (!bench::Check(state, pages > 0, "the 30-day job's report has no pages")) break;
    if (cold) bench::ColdStart();
    days3650 += DayReport(jobs.longJob(), mode, day3650, &pages);
    if (!bench::Check(state, pages > 0, "the 3,650-day job's report has no pages")) break;
  }
  bench::JobLengthCounters(state, "", days30, days3650);
  state.counters["pages"] = pages;
}

void BM_DailyReport_Cold(benchmark::State& state) { Compare(state, rptDaily, true); }
void BM_DailyReport_Warm(benchmark::State& state) { Compare(state, rptDaily, false); }
void BM_DailyReport2_Cold(benchmark::State& state) { Compare(state, rptDaily2, true); }
void BM_DailyReport2_Warm(benchmark::State& state) { Compare(state, rptDaily2, false); }
// Today's report: the last day of each job, where the cost to date and the day count cover
// the whole job.
void BM_DailyReport_LastDay_Cold(benchmark::State& state) { Compare(state, rptDaily, true, true); }
void BM_DailyReport2_LastDay_Cold(benchmark::State& state) { Compare(state, rptDaily2, true, true); }
void BM_DailyReport_LastDay_Warm(benchmark::State& state) { Compare(state, rptDaily, false, true); }
void BM_DailyReport2_LastDay_Warm(benchmark::State& state) { Compare(state, rptDaily2, false, true); }
void BM_DailyReport_LastDay_AfterCostEdit(benchmark::State& state) { CompareAfterCostEdit(state, rptDaily); }
void BM_DailyReport_LastDay_FirstCostEdit(benchmark::State& state) { CompareFirstCostEdit(state, rptDaily); }

BENCHMARK(BM_DailyReport_Cold)->Unit(benchmark::kMillisecond)->Iterations(5)->ComputeStatistics("min", bench::MinOf);
BENCHMARK(BM_DailyReport_Warm)->Unit(benchmark::kMillisecond)->Iterations(5)->ComputeStatistics("min", bench::MinOf);
BENCHMARK(BM_DailyReport2_Cold)->Unit(benchmark::kMillisecond)->Iterations(5)->ComputeStatistics("min", bench::MinOf);
BENCHMARK(BM_DailyReport2_Warm)->Unit(benchmark::kMillisecond)->Iterations(5)->ComputeStatistics("min", bench::MinOf);
BENCHMARK(BM_DailyReport_LastDay_Cold)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->ComputeStatistics("min", bench::MinOf);
BENCHMARK(BM_DailyReport2_LastDay_Cold)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->ComputeStatistics("min", bench::MinOf);
BENCHMARK(BM_DailyReport_LastDay_Warm)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->ComputeStatistics("min", bench::MinOf);
BENCHMARK(BM_DailyReport2_LastDay_Warm)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->ComputeStatistics("min", bench::MinOf);
BENCHMARK(BM_DailyReport_LastDay_AfterCostEdit)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->ComputeStatistics("min", bench::MinOf);
BENCHMARK(BM_DailyReport_LastDay_FirstCostEdit)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->ComputeStatistics("min", bench::MinOf);

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("KELVANE_MESSAGE_LOG")) qputenv("KELVANE_MESSAGE_LOG", "/dev/null");
  return kelvane::bench::RunBenchmarks<QApplication>(argc, argv);
}
