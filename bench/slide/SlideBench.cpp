// The slide sheet of a one-year job (365 days, 20,075 activity rows, 500 survey stations) run
// through the dispatcher and exported to PDF, plain and with the surveys worked in. The goal:
// working the surveys in (split, interpolation, markers, QSLIDEREPORT, BHASurv.say) adds less
// than the plain sheet's own time. Counters: pages, and the added time over the plain sheet's.
// BM_SlideSheetYear_Cold: the plain sheet as the first work of a session against its floor,
// also cold: the plain reads of its rows and its pages drawn straight into a PDF.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "bench/support/BenchSupport.h"
#include "bench/support/PagesFloor.h"
#include "core/db/Database.h"
#include "core/schema/Template.h"
#include "core/session/Session.h"
#include "core/survey/SurveyData.h"
#include "core/units/UnitSet.h"
#include "reports/dispatch/RunReport.h"
#include "ui/report/engine/PageRenderer.h"
#include "ui/report/engine/Report.h"

using namespace kelvane;

namespace {

constexpr int kDays = 365;
constexpr int kRowsPerDay = 55;
constexpr int kRows = kDays * kRowsPerDay;
constexpr int kStations = 500;
constexpr double kRowLength = 5;  // ft
constexpr double kTop = 1000;

struct Job {
  QTemporaryDir dir;
  QString path;

  Job() {
    qputenv("KELVANE_PROGRAM_DIR", dir.path().toLocal8Bit());
    qputenv("KELVANE_CONFIG_DIR", dir.path().toLocal8Bit());
    qputenv("KELVANE_MESSAGE_LOG", (dir.path() + QStringLiteral("/messages.log")).toLocal8Bit());
    path = dir.filePath(QStringLiteral("qzxmast.mdb"));
    schema::CreateBlankJobDatabase(path);
    QSqlDatabase db = db::Open(path);
    db::Transaction t(db);
    db::Exec(db, QStringLiteral("INSERT INTO tblJOB ([Job ID], Company) VALUES ('BENCH', 'Northfield Energy')"));
    db::Exec(db, QStringLiteral("INSERT INTO tblBHAINFO ([Job no ID], [BHA #]) VALUES ('BENCH', 1)"));
    const QDate first(2026, 1, 1);
    for (int d = 0; d < kDays; ++d)
      db::Exec(db, QStringLiteral("INSERT INTO tbljobdate ([Job ID], [Date]) VALUES ('BENCH', ?)"),
               {first.addDays(d).toString(Qt::ISODate)});
    for (int i = 0; i < kRows; ++i) {
      const double start = kTop + i * kRowLength;
      const int minute = (i % kRowsPerDay) * 14;
      const QString from =
          QStringLiteral("%1:%2").arg(minute / 60, 2, 10, QChar('0')).arg(minute % 60, 2, 10, QChar('0'));
      const int to = minute + 14;
      const QString end = QStringLiteral("%1:%2").arg(to / 60, 2, 10, QChar('0')).arg(to % 60, 2, 10, QChar('0'));
      db::Exec(db,
               QStringLiteral("INSERT INTO tbljobdateitems ([JOB ID], DATE, [START TIME], [END TIME], Code, "
                              "[Start Depth], [End Depth], [Delta Depth], [Delta Time], ROP, [BHA#], WOB, RPM, TFO, "
                              "FLOWRATE, [Analine Pt], Inc, Azimuth, DLS, CP_SURVMD) VALUES ('BENCH', ?, ?, ?, ?, ?, "
                              "?, ?, 0.25, 20, 1, '20', 60, ?, 540, 2900, 10, 120, 1.5, ?)"),
               {first.addDays(i / kRowsPerDay).toString(Qt::ISODate), from, end,
                i % 3 == 0 ? QStringLiteral("Sliding") : QStringLiteral("Drilling"), start, start + kRowLength,
                kRowLength, i % 3 == 0 ? 30 : 0, start + kRowLength});
    }
    t.commit();

    Session& s = session();
    s.context.JobDatabasePath = path;
    s.context.CurrentJobID = QStringLiteral("BENCH");
    s.context.CurrentBHANumber = 1;
    for (units::Quantity q : units::kAllQuantities) units::UnitSets()[1].SetFactor(q, 1);
    survey::SurveyCurve& c = survey::Surveys().Curves[0];
    const double step = kRows * kRowLength / kStations;
    for (int j = 0; j < kStations; ++j) {
      c.StationMD[j] = kTop - 7 + j * step;
      c.StationInc[j] = 0.1 * j;
      c.StationAzm[j] = std::fmod(100 + 0.9 * j, 360);
    }
    c.CurveLastStation = kStations - 1;
  }
};

Job& TheJob() {
  static Job job;
  return job;
}

// One sheet through the dispatcher and out to PDF; seconds taken, or -1 when the sheet or its
// PDF failed.
double SheetSeconds(qint16 mode, int* pages) {
  Job& job = TheJob();
  QElapsedTimer timer;
  timer.start();
  ChartsReport() = std::make_shared<reports::Report>(QStringLiteral("combined"));
  QString time;
  *pages = 0;
  if (!RunReport(rptToCombined, mode, time)) return -1;
  if (!reports::ExportPdf(ChartsReport()->pages().pages(), job.dir.filePath(QStringLiteral("sheet.pdf")))) return -1;
  *pages = ChartsReport()->pageCount();
  return timer.nsecsElapsed() / 1e9;
}

void Sheet(benchmark::State& state, qint16 mode) {
  int pages = 0;
  for (auto _ : state)
    if (!bench::Check(state, SheetSeconds(mode, &pages) >= 0 && pages > 0, "the slide sheet failed")) break;
  state.counters["pages"] = pages;
}

void BM_PlainSheet(benchmark::State& state) { Sheet(state, rptSlideJob); }
BENCHMARK(BM_PlainSheet)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_SheetWithSurveys(benchmark::State& state) { Sheet(state, rptSlideJobSurveys); }
BENCHMARK(BM_SheetWithSurveys)->Unit(benchmark::kMillisecond)->Iterations(2);

// Both, alternately: the time the surveys add, as a share of the plain sheet's (goal below 1).
void BM_SurveysOverPlain(benchmark::State& state) {
  double plain = 0, surveys = 0;
  int pages = 0;
  for (auto _ : state) {
    const double p = SheetSeconds(rptSlideJob, &pages);
    const double s = SheetSeconds(rptSlideJobSurveys, &pages);
    if (!bench::Check(state, p >= 0 && s >= 0, "a slide sheet failed")) break;
    plain += p;
    surveys += s;
  }
  state.counters["added_over_plain"] = plain > 0 ? (surveys - plain) / plain : 0;
}
BENCHMARK(BM_SurveysOverPlain)->Unit(benchmark::kMillisecond)->Iterations(2);

// The plain sheet, the first work of a session, against its floor run cold as well: the rows
// the sheet is made of read plainly (the job, its days, its activity rows: every column, once),
// and the sheet's pages drawn straight into a PDF. Counters in seconds: sheet_s, reads_s,
// drawing_s, floor_s; ratio, the sheet over the floor (goal: at most 2).
void BM_SlideSheetYear_Cold(benchmark::State& state) {
  Job& job = TheJob();
  double sheet = 0, reads = 0, drawing = 0;
  int pages = 0;
  for (auto _ : state) {
    bench::ColdStart();
    const double seconds = SheetSeconds(rptSlideJob, &pages);
    if (!bench::Check(state, seconds >= 0 && pages > 0, "the slide sheet failed")) return;
    sheet += seconds;
    const QVector<reports::PagePtr> all = ChartsReport()->pages().pages();
    ChartsReport().reset();
    bench::ColdStart();
    int rows = 0;
    reads += bench::Seconds([&] {
      const QSqlDatabase db = db::Open(job.path);
      const QVariantList id{QStringLiteral("BENCH")};
      for (const char* sql : {"SELECT * FROM tblJOB WHERE [Job ID] = ?", "SELECT * FROM tbljobdate WHERE [Job ID] = ?",
                              "SELECT * FROM tbljobdateitems WHERE [JOB ID] = ?"})
        rows += bench::ReadAll(db, QString::fromLatin1(sql), id);
    });
    if (!bench::Check(state, rows == 1 + kDays + kRows, "the floor read too few rows")) return;
    drawing += bench::Seconds([&] { bench::DirectPdf(all, job.dir.filePath(QStringLiteral("floor.pdf"))); });
  }
  const double n = double(state.iterations()), floor = reads + drawing;
  state.counters["pages"] = pages;
  state.counters["sheet_s"] = sheet / n;
  state.counters["reads_s"] = reads / n;
  state.counters["drawing_s"] = drawing / n;
  state.counters["floor_s"] = floor / n;
  state.counters["ratio"] = floor > 0 ? sheet / floor : 0;
}
BENCHMARK(BM_SlideSheetYear_Cold)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  TheJob();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return kelvane::bench::AnyFailed() ? 1 : 0;
}
