// The post-well pack of a one-year job (365 days, 60 BHAs): produced into one combined report
// and exported to one PDF, against the same reports produced and exported one by one. Counters:
// reports, pages, the combined time over the one-by-one sum (goal: at most 1), and the
// pictures the combined PDF stores for the logo every report shows (goal: 1).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "bench/support/BenchSupport.h"
#include "core/db/Database.h"
#include "core/session/Session.h"
#include "core/settings/Settings.h"
#include "core/units/Units.h"
#include "jobs/postwell/PostWell.h"
#include "reports/dispatch/RunReport.h"
#include "reports/engine/PageRenderer.h"
#include "reports/engine/Report.h"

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
    const char* tools[][3] = {{"Bits", "PDC", "8 3/4 PDC bit"},         {"Motors", "Steerable", "6 3/4 PDM"},
                              {"Stabilizers", "Integral Blade", "Stab"}, {"MWD", "MWD Collar", "MWD collar"},
                              {"DC", "Non-Magnetic", "Non-mag collar"},  {"Jars", "Hydraulic", "Jar"}};
    for (int bha = 1; bha <= kBhas; ++bha) {
      db::Exec(db, QStringLiteral("INSERT INTO tblBHAINFO ([Job no ID], [BHA #], [BHA TYPE], [General Description]) "
                                  "VALUES ('Y-1', ?, 'Steerable', 'Steerable assembly')"),
               {bha});
      for (int no = 1; no <= 6; ++no)
        db::Exec(db, QStringLiteral("INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No], [Cost Group], [Tool Type], "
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
      db::Exec(db, QStringLiteral("INSERT INTO tbljobdate ([Job ID], Date, [General Comment]) VALUES ('Y-1', ?, "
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
        db::Exec(db, QStringLiteral("INSERT INTO tbljobdateitems ([JOB ID], DATE, [START TIME], [END TIME], Code, "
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

void BM_PostWellPackYear(benchmark::State& state) {
  const QString folder = Job().folder();
  const auto& plan = Job().plan();
  double combined = 0, oneByOne = 0;
  int pages = 0;
  for (auto _ : state) {
    combined += Seconds([&] {
      PostWellBatch batch;
      pages = batch.Run(plan, QStringLiteral("2400")).pageCount;
      ExportPdf(ChartsReport()->pages().pages(), folder + QStringLiteral("/pack.pdf"));
      ChartsReport().reset();
    });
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
  state.counters["reports"] = plan.size();
  state.counters["pages"] = pages;
  state.counters["combined_s"] = combined / state.iterations();
  state.counters["one_by_one_s"] = oneByOne / state.iterations();
  state.counters["ratio"] = oneByOne > 0 ? combined / oneByOne : 0;
  state.counters["logo_images"] = pdf.readAll().count("/Width 600");
  if (qEnvironmentVariableIsSet("KELVANE_KEEP_TEST_OUTPUT")) {
    QFile::remove(QDir::tempPath() + QStringLiteral("/postwell-year.pdf"));
    QFile::copy(pdf.fileName(), QDir::tempPath() + QStringLiteral("/postwell-year.pdf"));
  }
}
BENCHMARK(BM_PostWellPackYear)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  return kelvane::bench::RunBenchmarks<QApplication>(argc, argv);
}
