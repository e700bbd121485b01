// The detailed BHA report of a 40-item BHA (and of one BHA drilling for a year,
// BM_DetailedBhaYear_Cold, and of a six-day BHA in a year-long job of 60 BHAs,
// BM_DetailedBhaShortInLongJob_Cold) and the job BHA summary of 60 BHAs, each run
// through the dispatcher on a job database and exported to PDF, against the same pages drawn
// directly with QPdfWriter: the floor. *_Warm runs the report again with everything kept;
// *_Cold makes the report and the floor each the first work of a session. Counters: pages,
// report_ms, floor_ms, and the report's time over the floor's (the goal is at most 2).

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "bench/support/BenchSupport.h"
#include "bench/support/PagesFloor.h"
#include "core/activity/ActivityQueries.h"
#include "core/db/Database.h"
#include "core/session/Session.h"
#include "core/units/Units.h"
#include "reports/bha/BhaDrawing.h"
#include "reports/dispatch/RunReport.h"
#include "reports/summary/SummaryTables.h"
#include "ui/report/engine/PageRenderer.h"
#include "ui/report/engine/Report.h"

using namespace kelvane;
using namespace kelvane::reports;

namespace {

// The job record of job `id`, with its well.
void AddJob(const QSqlDatabase& db, const QString& id) {
  db::Exec(db,
           QStringLiteral("INSERT INTO tblJOB ([Job ID], COMPANY, Location, [Rig Name], UNUSEDSTR2, Field) "
                          "VALUES (?, 'Northfield Energy', 'Reeves County', 'Patterson 512', 'Hartley 14-2H', "
                          "'Delaware Basin')"),
           {id});
}

// BHA `bha` of job `id` with its 40 items: a bit, a motor, a stabiliser, an MWD collar,
// collars and a jar.
void AddBha(const QSqlDatabase& db, const QString& id, int bha) {
  const char* tools[][3] = {{"Bits", "PDC", "8 3/4 PDC bit"},          {"Motors", "Steerable", "6 3/4 PDM"},
                            {"Stabilizers", "Integral Blade", "Stab"}, {"MWD", "MWD Collar", "MWD collar"},
                            {"DC", "Non-Magnetic", "Non-mag collar"},  {"Jars", "Hydraulic", "Jar"}};
  db::Exec(db,
           QStringLiteral("INSERT INTO tblBHAINFO ([Job no ID], [BHA #], [BHA TYPE], NumJets, Jet1, Jet2, Jet3, "
                          "CP_BHAOBJECTIVE, BHA_Performance) VALUES (?, ?, 'Steerable', 3, 12, 12, 12, "
                          "'Drill ahead', 'On plan')"),
           {id, bha});
  for (int no = 1; no <= 40; ++no) {
    const auto& tool = tools[no <= 6 ? no - 1 : 4];
    db::Exec(db,
             QStringLiteral("INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No], [Cost Group], [Tool Type], "
                            "Description, ODFrac, IDFrac, Length, [Top Connection], [Serial Number]) VALUES "
                            "(?, ?, ?, ?, ?, ?, '6 1/2', '2 13/16', 30.5, 'NC50', ?)"),
             {id, bha, no, QString::fromLatin1(tool[0]), QString::fromLatin1(tool[1]), QString::fromLatin1(tool[2]),
              QStringLiteral("SN-%1-%2").arg(bha).arg(no)});
  }
}

// A year of activity rows of job `id` from 1 January 2026, kRowsPerDay a day of drilling,
// sliding, circulating and surveys; `bhaOfDay` gives the BHA of each day (from 0).
constexpr int kDays = 365, kRowsPerDay = 55;
template <class BhaOfDay>
void AddYearOfRows(const QSqlDatabase& db, const QString& id, BhaOfDay bhaOfDay) {
  QSqlQuery row(db);
  row.prepare(
      "INSERT INTO tbljobdateitems ([JOB ID], DATE, [START TIME], [END TIME], Code, [Start Depth], [End Depth], "
      "[BHA#], WOB, RPM, [Surface Torque], FLOWRATE, Inc, Azimuth, [Mud Wt]) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, '18', 60, 7, 500, ?, ?, 12)");
  const char* codes[] = {"Drilling", "Sliding", "Drilling", "Circulating", "MWD Survey"};
  const auto time = [](int m) {
    return QStringLiteral("%1:%2").arg(m / 60, 2, 10, QChar('0')).arg(m % 60, 2, 10, QChar('0'));
  };
  double depth = 1000;
  for (int d = 0; d < kDays; ++d)
    for (int k = 0; k < kRowsPerDay; ++k) {
      const double length = k % 5 < 3 ? 12 : 0;
      for (const QVariant& v : QVariantList{id, QDate(2026, 1, 1).addDays(d).toString(Qt::ISODate), time(k * 26),
                                            time((k + 1) * 26), QString::fromLatin1(codes[k % 5]), depth,
                                            depth + length, bhaOfDay(d), (d + k) % 90, (d * 3 + k) % 360})
        row.addBindValue(v);
      row.exec();
      depth += length;
    }
}

// A job of 60 BHAs of 40 items each, with a day of drilling per BHA, in its own folders.
class BenchJob {
 public:
  BenchJob() {
    path_ = bench::MakeProgramFolders(dir_.path(), true);
    QSqlDatabase db = db::Open(path_);
    db::Transaction t(db);
    AddJob(db, QStringLiteral("B-1"));
    for (int bha = 1; bha <= 60; ++bha) {
      AddBha(db, QStringLiteral("B-1"), bha);
      const QString day = QDate(2026, 1, 1).addDays(bha).toString(Qt::ISODate);
      for (const auto& [start, end, code] :
           {std::tuple{"00:00", "08:00", "Drilling"}, std::tuple{"08:00", "10:00", "Sliding"}})
        db::Exec(db,
                 QStringLiteral("INSERT INTO tbljobdateitems ([JOB ID], DATE, [START TIME], [END TIME], Code, "
                                "[Start Depth], [End Depth], [Delta Depth], [Delta Time], [BHA#], FLOWRATE, RPM, "
                                "[Mud Wt]) VALUES ('B-1', ?, ?, ?, ?, ?, ?, 100, 2, ?, 400, 60, 12)"),
                 {day, QString::fromLatin1(start), QString::fromLatin1(end), QString::fromLatin1(code), bha * 1000,
                  bha * 1000 + 100, bha});
    }
    t.commit();
    select();
  }
  ~BenchJob() { db::Close(path_); }
  // The job and its first BHA in the session, with the BHA's statistics.
  void select() const {
    ResetSession();
    SessionContext& c = session().context;
    c.JobDatabasePath = path_;
    c.CurrentJobID = QStringLiteral("B-1");
    c.CurrentBHANumber = 1;
    units::LoadJobUnits(0);
    activity::QUERYBHA(db::Open(path_), session(), activity::EmptyNotice::Silent);
  }
  QString folder() const { return dir_.path(); }

 private:
  QTemporaryDir dir_;
  QString path_;
};

BenchJob& Job() {
  static BenchJob job;
  return job;
}

// The report through the dispatcher into a combined report, and its PDF; no pages when the
// report or its PDF failed.
QVector<PagePtr> RunToPdf(int mode, const QString& pdf) {
  ChartsReport() = std::make_shared<Report>(QStringLiteral("Charts"));
  QString time;
  const bool ran = RunReport(rptToCombined, qint16(mode), time);
  QVector<PagePtr> pages = ChartsReport()->pages().pages();
  ChartsReport().reset();
  if (!ran || !ExportPdf(pages, pdf)) return {};
  return pages;
}

template <class F>
double Seconds(F f) {
  QElapsedTimer timer;
  timer.start();
  f();
  return timer.nsecsElapsed() / 1e9;
}

// The report and its floor, alternately. Warm: the report run again with everything kept.
// Cold: each the first work of a session (bench::ColdStart before the report and before the
// floor: connections, kept statements and tables, fonts, measured texts and pictures gone).
void Ratio(benchmark::State& state, int mode, bool cold) {
  const QString folder = Job().folder();
  const QVector<PagePtr> pages = RunToPdf(mode, folder + QStringLiteral("/warm.pdf"));
  double report = 0, floor = 0;
  for (auto _ : state) {
    if (cold) bench::ColdStart();
    int made = 0;
    report += Seconds([&] { made = int(RunToPdf(mode, folder + QStringLiteral("/report.pdf")).size()); });
    if (cold) bench::ColdStart();
    floor += Seconds([&] { bench::DirectPdf(pages, folder + QStringLiteral("/floor.pdf")); });
    if (!bench::Check(state, made > 0 && made == pages.size(), "the report made no pages")) break;
  }
  state.counters["pages"] = pages.size();
  state.counters["report_ms"] = report * 1e3 / state.iterations();
  state.counters["floor_ms"] = floor * 1e3 / state.iterations();
  state.counters["ratio"] = floor > 0 ? report / floor : 0;
}

void BM_DetailedBha40Items_Warm(benchmark::State& state) { Ratio(state, rptDetailedBHA, false); }
BENCHMARK(BM_DetailedBha40Items_Warm)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->ComputeStatistics("min", bench::MinOf);
void BM_DetailedBha40Items_Cold(benchmark::State& state) { Ratio(state, rptDetailedBHA, true); }
BENCHMARK(BM_DetailedBha40Items_Cold)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->ComputeStatistics("min", bench::MinOf);

// One BHA drilling for a year: 40 items, 365 days of 55 activity rows (20,075), in a job
// database of its own.
class YearBhaJob {
 public:
  YearBhaJob() {
    path_ = bench::MakeProgramFolders(dir_.path(), true);
    QSqlDatabase db = db::Open(path_);
    db::Transaction t(db);
    AddJob(db, QStringLiteral("Y-1"));
    AddBha(db, QStringLiteral("Y-1"), 1);
    AddYearOfRows(db, QStringLiteral("Y-1"), [](int) { return 1; });
    t.commit();
  }
  ~YearBhaJob() { db::Close(path_); }
  QString folder() const { return dir_.path(); }
  const QString& path() const { return path_; }

  // The report's job and BHA in the session, as the report list leaves them.
  void select() const {
    ResetSession();
    SessionContext& c = session().context;
    c.JobDatabasePath = path_;
    c.CurrentJobID = QStringLiteral("Y-1");
    c.CurrentBHANumber = 1;
    units::LoadJobUnits(0);
  }

  // The plain read of the BHA's activity rows, every column; the rows read.
  int readRows() const {
    QSqlQuery q(db::Open(path_));
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT * FROM tbljobdateitems WHERE [JOB ID] = ? AND [BHA#] = ?"));
    q.addBindValue(QStringLiteral("Y-1"));
    q.addBindValue(1);
    q.exec();
    qint64 n = 0;
    int rows = 0;
    while (q.next()) n += q.value(0).toString().size(), ++rows;
    benchmark::DoNotOptimize(n);
    return rows;
  }

 private:
  QTemporaryDir dir_;
  QString path_;
};

// The detailed BHA report of the year's BHA as the report list asks for it (the BHA's
// statistics, then the report through the dispatcher, to PDF), each run the first of a
// session, against a floor that reads the BHA's rows plainly and draws the same pages straight
// into a PDF, also started cold. Counters: rows, pages, report_ms (stats_ms and summary_ms of
// it), floor_ms (read_ms of it) and ratio.
void BM_DetailedBhaYear_Cold(benchmark::State& state) {
  static YearBhaJob job;
  job.select();
  const QVector<PagePtr> pages = RunToPdf(rptDetailedBHA, job.folder() + QStringLiteral("/warm.pdf"));
  double report = 0, floor = 0, read = 0, stats = 0, summary = 0;
  for (auto _ : state) {
    bench::ColdStart();
    job.select();
    // In three parts, one after the other: the BHA's statistics, the dispatcher's summary
    // tables (which the report's own build then finds made) and the rest of the report.
    const double s =
        Seconds([&] { activity::QUERYBHA(db::Open(job.path()), session(), activity::EmptyNotice::Silent); });
    const double t = Seconds(
        [&] { summary::BuildReportSummaryTables(db::Open(job.path()), QStringLiteral("Y-1"), rptDetailedBHA, 1); });
    stats += s;
    summary += t;
    int made = 0;
    report += s + t + Seconds([&] {
                made = int(RunToPdf(rptDetailedBHA, job.folder() + QStringLiteral("/report.pdf")).size());
              });
    bench::ColdStart();
    int rows = 0;
    const double r = Seconds([&] { rows = job.readRows(); });
    read += r;
    floor += r + Seconds([&] { bench::DirectPdf(pages, job.folder() + QStringLiteral("/floor.pdf")); });
    if (!bench::Check(state, made > 0 && made == pages.size(), "the report made no pages") ||
        !bench::Check(state, rows == kDays * kRowsPerDay, "the floor read too few rows"))
      break;
  }
  state.counters["rows"] = kDays * kRowsPerDay;
  state.counters["pages"] = pages.size();
  state.counters["report_ms"] = report * 1e3 / state.iterations();
  state.counters["floor_ms"] = floor * 1e3 / state.iterations();
  state.counters["read_ms"] = read * 1e3 / state.iterations();
  state.counters["stats_ms"] = stats * 1e3 / state.iterations();
  state.counters["summary_ms"] = summary * 1e3 / state.iterations();
  state.counters["ratio"] = floor > 0 ? report / floor : 0;
  Job().select();  // the other benchmarks' job back in the session
}
BENCHMARK(BM_DetailedBhaYear_Cold)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->ComputeStatistics("min", bench::MinOf);

// A year-long job of 60 BHAs of 40 items each, a BHA every six days or so (335 activity rows
// each), in a job database of its own.
class ShortBhasJob {
 public:
  static constexpr int kBhas = 60;
  ShortBhasJob() {
    path_ = bench::MakeProgramFolders(dir_.path(), true);
    QSqlDatabase db = db::Open(path_);
    db::Transaction t(db);
    AddJob(db, QStringLiteral("S-1"));
    for (int bha = 1; bha <= kBhas; ++bha) AddBha(db, QStringLiteral("S-1"), bha);
    AddYearOfRows(db, QStringLiteral("S-1"), [](int day) { return 1 + day * kBhas / kDays; });
    t.commit();
  }
  ~ShortBhasJob() { db::Close(path_); }
  QString folder() const { return dir_.path(); }

  // The job and BHA `bha` in the session, as the report list leaves them.
  void select(int bha) const {
    ResetSession();
    SessionContext& c = session().context;
    c.JobDatabasePath = path_;
    c.CurrentJobID = QStringLiteral("S-1");
    c.CurrentBHANumber = qint16(bha);
    units::LoadJobUnits(0);
  }

  // The report as the report list asks for it: the BHA's statistics, then the report through
  // the dispatcher, to PDF; its pages.
  int report(int bha) const {
    select(bha);
    activity::QUERYBHA(db::Open(path_), session(), activity::EmptyNotice::Silent);
    return int(RunToPdf(rptDetailedBHA, dir_.path() + QStringLiteral("/report.pdf")).size());
  }

  // The plain read of the BHA's activity rows, every column; the rows read.
  int readRows(int bha) const {
    return bench::ReadAll(db::Open(path_),
                          QStringLiteral("SELECT * FROM tbljobdateitems WHERE [JOB ID] = ? AND [BHA#] = ?"),
                          {QStringLiteral("S-1"), bha});
  }

 private:
  QTemporaryDir dir_;
  QString path_;
};

// The detailed BHA report of one six-day BHA of the year-long job (BHA 1, 30 or 60 of 60),
// each run the first of a session, against a floor that reads that BHA's rows plainly and
// draws the same pages straight into a PDF, also started cold (the goal: at most 2). The
// report must not cost what the whole job's summaries cost. Counters: rows (the BHA's),
// pages, report_ms, floor_ms (read_ms of it) and ratio.
void BM_DetailedBhaShortInLongJob_Cold(benchmark::State& state) {
  static ShortBhasJob job;
  const int bha = int(state.range(0));
  job.select(bha);
  const QVector<PagePtr> pages = RunToPdf(rptDetailedBHA, job.folder() + QStringLiteral("/warm.pdf"));
  double report = 0, floor = 0, read = 0;
  int rows = 0;
  for (auto _ : state) {
    bench::ColdStart();
    int made = 0;
    report += Seconds([&] { made = job.report(bha); });
    bench::ColdStart();
    const double r = Seconds([&] { rows = job.readRows(bha); });
    read += r;
    floor += r + Seconds([&] { bench::DirectPdf(pages, job.folder() + QStringLiteral("/floor.pdf")); });
    if (!bench::Check(state, made > 0 && made == pages.size(), "the report made no pages") ||
        !bench::Check(state, rows > 300, "the BHA has too few rows"))
      break;
  }
  const double n = double(state.iterations());
  state.counters["rows"] = rows;
  state.counters["pages"] = pages.size();
  state.counters["report_ms"] = report * 1e3 / n;
  state.counters["floor_ms"] = floor * 1e3 / n;
  state.counters["read_ms"] = read * 1e3 / n;
  state.counters["ratio"] = floor > 0 ? report / floor : 0;
  Job().select();  // the other benchmarks' job back in the session
}
BENCHMARK(BM_DetailedBhaShortInLongJob_Cold)
    ->Unit(benchmark::kMillisecond)
    ->ArgName("bha")
    ->Arg(1)
    ->Arg(30)
    ->Arg(60)
    ->Iterations(5)
    ->ComputeStatistics("min", bench::MinOf);

void BM_JobBhaSummary60Bhas_Warm(benchmark::State& state) { Ratio(state, rptBHASummary, false); }
BENCHMARK(BM_JobBhaSummary60Bhas_Warm)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->ComputeStatistics("min", bench::MinOf);
void BM_JobBhaSummary60Bhas_Cold(benchmark::State& state) { Ratio(state, rptBHASummary, true); }
BENCHMARK(BM_JobBhaSummary60Bhas_Cold)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->ComputeStatistics("min", bench::MinOf);

// Where the detailed report's time goes: the dispatcher's summary tables, the end codes, the
// report run (header reads, rows, drawing) and the PDF export (seconds per run); cold:1 starts
// each run as the first of a session.
void BM_DetailedBhaParts(benchmark::State& state) {
  const QString folder = Job().folder();
  double summary = 0, run = 0, pdf = 0, pins = 0;
  const bool cold = state.range(0) != 0;
  for (auto _ : state) {
    if (cold) bench::ColdStart();
    QSqlDatabase db = db::Open(session().context.JobDatabasePath);
    summary += Seconds([&] { summary::BuildReportSummaryTables(db, QStringLiteral("B-1"), rptDetailedBHA, 1); });
    pins += Seconds([&] { bha::GETPINS(bha::PinsVariant::OneEnd); });
    auto r = CreateReportObject(rptDetailedBHA);
    const ReportRecordSource src = RecordSourceFor(rptDetailedBHA);
    r->dataControl.databaseName = session().context.JobDatabasePath;
    r->dataControl.recordSource = src.source;
    r->dataControl.parameters = src.parameters;
    run += Seconds([&] { r->Run(); });
    bool exported = false;
    pdf += Seconds([&] { exported = ExportPdf(r->pages().pages(), folder + QStringLiteral("/parts.pdf")); });
    if (!bench::Check(state, r->pageCount() > 0 && exported, "the report made no pages")) break;
  }
  state.counters["summary"] = summary / state.iterations();
  state.counters["pins"] = pins / state.iterations();
  state.counters["run"] = run / state.iterations();
  state.counters["pdf"] = pdf / state.iterations();
}
BENCHMARK(BM_DetailedBhaParts)->Unit(benchmark::kMillisecond)->Iterations(5)->ArgName("cold")->Arg(0)->Arg(1);

// Where the job BHA summary's time goes: the run through the dispatcher (summary tables,
// report, drawings) and the PDF export (seconds per run).
void BM_JobBhaSummaryParts(benchmark::State& state) {
  const QString folder = Job().folder();
  double run = 0, pdf = 0;
  for (auto _ : state) {
    ChartsReport() = std::make_shared<Report>(QStringLiteral("Charts"));
    QString time;
    bool ran = false, exported = false;
    run += Seconds([&] { ran = RunReport(rptToCombined, qint16(rptBHASummary), time); });
    const QVector<PagePtr> pages = ChartsReport()->pages().pages();
    ChartsReport().reset();
    pdf += Seconds([&] { exported = ExportPdf(pages, folder + QStringLiteral("/summary-parts.pdf")); });
    if (!bench::Check(state, ran && exported && !pages.isEmpty(), "the report made no pages")) break;
  }
  state.counters["run"] = run / state.iterations();
  state.counters["pdf"] = pdf / state.iterations();
}
BENCHMARK(BM_JobBhaSummaryParts)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return kelvane::bench::RunBenchmarks<QGuiApplication>(argc, argv); }
