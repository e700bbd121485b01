// The post-well pack of a one-year job (365 days, 60 BHAs, 670 reports): produced into one
// combined report and exported to one PDF, against the plain reads and drawing of its parts.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "bench/support/BenchSupport.h"
#include "bench/support/PagesFloor.h"
#include "core/db/Database.h"
#include "core/session/Session.h"
#include "core/settings/Settings.h"
#include "core/units/Units.h"
#include "jobs/postwell/PostWell.h"
#include "reports/dispatch/RunReport.h"
#include "ui/report/engine/PageRenderer.h"
#include "ui/report/engine/Report.h"

using namespace kelvane;
using namespace kelvane::postwell;

namespace {

constexpr int kDays = 365;
constexpr int kBhas = 60;

class YearJob {
 public:
  YearJob() {
    path_ = bench::MakeProgramFolders(dir_.path(), true);
    QDir().mkpath(dir_.path() + QStringLiteral("/program/logos"));
    const QString logo = dir_.path() + QStringLiteral("/program/logos/company.png");
    QImage picture(600, 240, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    picture.save(logo);
    WriteINI(kSettingsFile, QStringLiteral("Torvish"), QStringLiteral("Logoname"), logo);

    QSqlDatabase db = db::Open(path_);
    db::Transaction t(db);
    db::Exec(db, QStringLiteral("INSERT INTO tblJOB ([Job ID], COMPANY, Location, [Rig Name], UNUSEDSTR2, Field, "
                                "[REPORT TIME]) VALUES ('Y-1', 'Northfield Energy', 'Reeves County', 'Patterson 512', "
                                "'Hartley 14-2H', 'Delaware Basin', '2400')"));
    const char* tools[][3] = {{"Bits", "PDC", "8 3/4 PDC bit"},          {"Motors", "Steerable", "6 3/4 PDM"},
                              {"Stabilizers", "Integral Blade", "Stab"}, {"MWD", "MWD Collar", "MWD collar"},
                              {"DC", "Non-Magnetic", "Non-mag collar"},  {"Jars", "Hydraulic", "Jar"}};
    for (int bha = 1; bha <= kBhas; ++bha) {
      db::Exec(db,
               QStringLiteral("INSERT INTO tblBHAINFO ([Job no ID], [BHA #], [BHA TYPE], [General Description]) "
                              "VALUES ('Y-1', ?, 'Steerable', 'Steerable assembly')"),
               {bha});
      for (int no = 1; no <= 6; ++no)
        db::Exec(db,
                 QStringLiteral("INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No], [Cost Group], [Tool Type], "
                                "Description, ODFrac, IDFrac, Length, [Top Connection], [Serial Number]) VALUES "
                                "('Y-1', ?, ?, ?, ?, ?, '6 1/2', '2 13/16', 30.5, 'NC50', ?)"),
                 {bha, no, QString::fromLatin1(tools[no - 1][0]), QString::fromLatin1(tools[no - 1][1]),
                  QString::fromLatin1(tools[no - 1][2]), QStringLiteral("SN-%1-%2").arg(bha).arg(no)});
    }
    // A day of drilling and sliding every day, each BHA in the hole for about six days.
    for (int d = 0; d < kDays; ++d) {
      const QString day = QDate(2026, 1, 1).addDays(d).toString(Qt::ISODate);
      const int bha = 1 + d * kBhas / kDays;
      const double top = 1000 + d * 40.0;
      db::Exec(db,
               QStringLiteral("INSERT INTO tbljobdate ([Job ID], Date, [General Comment]) VALUES ('Y-1', ?, "
                              "'Drilling ahead')"),
               {day});
      const struct {
        const char* start;
        const char* end;
        const char* code;
        double from, to;
      } rows[] = {{"00:00", "08:00", "Drilling", top, top + 30},
                  {"08:00", "10:00", "Sliding", top + 30, top + 40},
                  {"10:00", "11:00", "Circulating", top + 40, top + 40}};
      for (const auto& r : rows)
        db::Exec(db,
                 QStringLiteral("INSERT INTO tbljobdateitems ([JOB ID], DATE, [START TIME], [END TIME], Code, "
                                "[Start Depth], [End Depth], [BHA#], FLOWRATE, RPM, [Mud Wt]) VALUES ('Y-1', ?, ?, "
                                "?, ?, ?, ?, ?, 400, 60, 12)"),
                 {day, QString::fromLatin1(r.start), QString::fromLatin1(r.end), QString::fromLatin1(r.code), r.from,
                  r.to, bha});
    }
    t.commit();
    ResetSession();
    SessionContext& c = session().context;
    c.JobDatabasePath = path_;
    c.CurrentJobID = QStringLiteral("Y-1");
    c.CurrentBHANumber = 1;
    c.CurrentReportDate = QDate(2026, 1, 1);
    units::LoadJobUnits(0);
    QuickChoice all;
    all.boxes.fill(true);
    plan_ = PlanQuick(all, ReadJobLists(db, c.CurrentJobID));
  }
  ~YearJob() { db::Close(path_); }
  QString folder() const { return dir_.path(); }
  const QVector<PlannedReport>& plan() const { return plan_; }

 private:
  QTemporaryDir dir_;
  QString path_;
  QVector<PlannedReport> plan_;
};

YearJob& Job() {
  static YearJob job;
  return job;
}

template <class F>
double Seconds(F f) {
  QElapsedTimer timer;
  timer.start();
  f();
  return timer.nsecsElapsed() / 1e9;
}

// The plain reads of one report of the pack: the rows it is made of, every column, once. A
// day's report: the job, the day record, the activity rows of the report day's two dates and
// the cost lines up to the day (it prints the cost to date); a BHA's report: the job, the BHA,
// its items and its activity rows; a report of the whole job: the job, its BHAs, their items,
// its activity rows and its cost lines.
int ReadPart(const QSqlDatabase& db, const PlannedReport& part) {
  const QString job = QStringLiteral("Y-1");
  int rows = bench::ReadAll(db, QStringLiteral("SELECT * FROM tblJOB WHERE [Job ID] = ?"), {job});
  switch (part.rows) {
    case PlannedReport::Rows::ReportDay: {
      const QString day = part.day.toString(Qt::ISODate), before = part.day.addDays(-1).toString(Qt::ISODate);
      rows +=
          bench::ReadAll(db, QStringLiteral("SELECT * FROM tbljobdate WHERE [Job ID] = ? AND [Date] = ?"), {job, day});
      rows +=
          bench::ReadAll(db, QStringLiteral("SELECT * FROM tbljobdateitems WHERE [JOB ID] = ? AND [DATE] IN (?, ?)"),
                         {job, before, day});
      rows +=
          bench::ReadAll(db, QStringLiteral("SELECT * FROM TblJobCost WHERE [JOB ID] = ? AND [Date] <= ?"), {job, day});
      break;
    }
    case PlannedReport::Rows::Bha:
      rows += bench::ReadAll(db, QStringLiteral("SELECT * FROM tblBHAINFO WHERE [Job no ID] = ? AND [BHA #] = ?"),
                             {job, part.bha});
      rows += bench::ReadAll(db, QStringLiteral("SELECT * FROM tblBHAitems WHERE [Job no ID] = ? AND [BHA #] = ?"),
                             {job, part.bha});
      rows += bench::ReadAll(db, QStringLiteral("SELECT * FROM tbljobdateitems WHERE [JOB ID] = ? AND [BHA#] = ?"),
                             {job, part.bha});
      break;
    default:
      for (const char* sql :
           {"SELECT * FROM tblBHAINFO WHERE [Job no ID] = ?", "SELECT * FROM tblBHAitems WHERE [Job no ID] = ?",
            "SELECT * FROM tbljobdateitems WHERE [JOB ID] = ?", "SELECT * FROM TblJobCost WHERE [JOB ID] = ?"})
        rows += bench::ReadAll(db, QString::fromLatin1(sql), {job});
      break;
  }
  return rows;
}

// The pack produced into one combined report and exported to one PDF, the first work of a
// session (bench::ColdStart first), against its floor, also cold: the plain reads of every
// part, and the pack's pages drawn straight into one PDF (the goal: at most twice the floor).
// Beside them the same reports produced and exported one by one (the combined pack should
// cost no more). Counters in seconds: pack_s, reads_s, drawing_s, floor_s, one_by_one_s;
// ratio (pack over floor), combined_over_one_by_one, and the pictures the combined PDF stores
// for the logo every report shows (goal: 1).
void BM_PostWellPackYear_Cold(benchmark::State& state) {
  const QString folder = Job().folder();
  const auto& plan = Job().plan();
  double combined = 0, oneByOne = 0, reads = 0, drawing = 0;
  int pages = 0;
  for (auto _ : state) {
    bench::ColdStart();
    QVector<reports::PagePtr> all;
    combined += Seconds([&] {
      PostWellBatch batch;
      pages = batch.Run(plan, QStringLiteral("2400")).pageCount;
      all = ChartsReport()->pages().pages();
      ExportPdf(all, folder + QStringLiteral("/pack.pdf"));
      ChartsReport().reset();
    });
    bench::ColdStart();
    reads += Seconds([&] {
      const QSqlDatabase db = db::Open(session().context.JobDatabasePath);
      for (const PlannedReport& part : plan) benchmark::DoNotOptimize(ReadPart(db, part));
    });
    drawing += Seconds([&] { bench::DirectPdf(all, folder + QStringLiteral("/floor.pdf")); });
    oneByOne += Seconds([&] {
      for (int i = 0; i < plan.size(); ++i) {
        PostWellBatch batch;
        batch.Run({plan[i]}, QStringLiteral("2400"));
        ExportPdf(ChartsReport()->pages().pages(), folder + QStringLiteral("/one-%1.pdf").arg(i));
        ChartsReport().reset();
      }
    });
  }
  QFile pdf(folder + QStringLiteral("/pack.pdf"));
  pdf.open(QIODevice::ReadOnly);
  const double n = double(state.iterations()), floor = reads + drawing;
  state.counters["reports"] = plan.size();
  state.counters["pages"] = pages;
  state.counters["pack_s"] = combined / n;
  state.counters["reads_s"] = reads / n;
  state.counters["drawing_s"] = drawing / n;
  state.counters["floor_s"] = floor / n;
  state.counters["one_by_one_s"] = oneByOne / n;
  state.counters["ratio"] = floor > 0 ? combined / floor : 0;
  state.counters["combined_over_one_by_one"] = oneByOne > 0 ? combined / oneByOne : 0;
  state.counters["logo_images"] = pdf.readAll().count("/Width 600");
  if (qEnvironmentVariableIsSet("KELVANE_KEEP_TEST_OUTPUT")) {
    QFile::remove(QDir::tempPath() + QStringLiteral("/postwell-year.pdf"));
    QFile::copy(pdf.fileName(), QDir::tempPath() + QStringLiteral("/postwell-year.pdf"));
  }
}
BENCHMARK(BM_PostWellPackYear_Cold)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return kelvane::bench::RunBenchmarks<QApplication>(argc, argv); }
