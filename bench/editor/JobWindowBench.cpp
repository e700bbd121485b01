// The job window: opening a job of one year (365 days, 20,000 activity rows, 60 BHAs, 2,000
// cost lines) from the start window until the job window is shown with its first tab
// filled, against a bare query of the rows that opening reads; and switching to a day.
//
//   bench_editor --benchmark_filter=OpenJob
//   bench_editor --benchmark_filter=BareQuery
//   bench_editor --benchmark_filter=SwitchDay

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include "bench/support/BenchSupport.h"
#include "core/db/Database.h"
#include "core/session/Session.h"
#include "core/settings/Settings.h"
#include "editor/JobWindow.h"
#include "editor/OpenJob.h"
#include "editor/days/DayPage.h"
#include "jobs/startwindow/Form6.h"

namespace {

using namespace kelvane;

const QString kJob = QStringLiteral("YEAR-1");
const QDate kFirst(2025, 1, 1);

class YearInstall {
 public:
  YearInstall() {
    path_ = bench::MakeProgramFolders(dir_.path());
    QSqlDatabase db = db::Open(path_);
    db::Transaction t(db);
    db::Exec(db, "INSERT INTO tblJOB ([Job ID], Company, UNUSEDSTR2) VALUES (?, 'Acme', 'Year well')", {kJob});
    QSqlQuery bha(db), day(db), item(db), cost(db);
    bha.prepare("INSERT INTO tblBHAINFO ([Job no ID], [BHA #], [General Description]) VALUES (?, ?, ?)");
    day.prepare("INSERT INTO tbljobdate ([Job ID], [Date], DD1) VALUES (?, ?, 'Driller')");
    item.prepare("INSERT INTO tbljobdateitems ([JOB ID], [DATE], [START TIME], [END TIME], [BHA#], Code) "
                 "VALUES (?, ?, ?, ?, ?, 'Drill')");
    cost.prepare("INSERT INTO TblJobCost ([JOB ID], [GROUP], [ITEM IDENTIFIER], [CHARGE METHOD], UNITS, [CHARGE TO APPLY], "
                 "PRICE, [Date]) VALUES (?, ?, 'Item', 'DAY', 1, 100, 100, ?)");
    for (int b = 1; b <= 60; ++b) {
      bha.addBindValue(kJob);
      bha.addBindValue(b);
      bha.addBindValue(QStringLiteral("Run %1").arg(b));
      bha.exec();
    }
    int items = 0, costs = 0;
    for (int d = 0; d < 365; ++d) {
      const QString date = kFirst.addDays(d).toString(Qt::ISODate);
      day.addBindValue(kJob);
      day.addBindValue(date);
      day.exec();
      for (int i = 0; items < 20000 && i < 55; ++i, ++items) {
        item.addBindValue(kJob);
        item.addBindValue(date);
        item.addBindValue(QStringLiteral("%1").arg(i * 25 / 60 * 100 % 2400, 4, 10, QChar('0')));
        item.addBindValue(QStringLiteral("%1").arg((i + 1) * 25 / 60 * 100 % 2400, 4, 10, QChar('0')));
        item.addBindValue(1 + d / 7 % 60);
        item.exec();
      }
      for (int c = 0; costs < 2000 && c < 6; ++c, ++costs) {
        cost.addBindValue(kJob);
        cost.addBindValue(QStringLiteral("Group %1").arg(c));
        cost.addBindValue(date);
        cost.exec();
      }
    }
    t.commit();
    WriteINI(kSettingsFile, "DATABASE", "LOCATION", path_);
    WriteINI(kSettingsFile, "DATABASE", "JOBID", kJob);
  }
  ~YearInstall() { db::Close(path_); }
  const QString& path() const { return path_; }

 private:
  QTemporaryDir dir_;
  QString path_;
};

void BM_OpenJobFromStartWindow(benchmark::State& state) {
  YearInstall install;
  editor::InstallJobWindow();
  ResetSession();
  session().StartupRepairDone = true;
  jobs::Form6 start(nullptr, false);
  start.Form_Load();
  start.show();
  QApplication::processEvents();
  for (auto _ : state) {
    session().context.CurrentJobID = kJob;
    session().context.CurrentReportDate = QDate();
    start.GoToSelectedJob();
    QApplication::processEvents();
    state.PauseTiming();
    editor::JobWindow* w = editor::CurrentJobWindow();
    if (!w) state.SkipWithError("the job window did not open");
    benchmark::DoNotOptimize(w);
    delete w;
    start.show();
    QApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenJobFromStartWindow)->Unit(benchmark::kMillisecond);

// The rows that opening reads, queried bare.
void BM_BareQueryOfTheSameRows(benchmark::State& state) {
  YearInstall install;
  QSqlDatabase db = db::Open(install.path());
  const QString day = kFirst.addDays(364).toString(Qt::ISODate);
  for (auto _ : state) {
    int rows = 0;
    for (const auto& [sql, values] : std::initializer_list<std::pair<const char*, QVariantList>>{
             {"SELECT * FROM tblJOB WHERE [Job ID] = ?", {kJob}},
             {"SELECT * FROM tblBHAINFO WHERE [Job No ID] = ? ORDER BY [BHA #]", {kJob}},
             {"SELECT * FROM tbljobdate WHERE [JOB ID] = ? ORDER BY [DATE]", {kJob}},
             {"SELECT * FROM tbljobdate WHERE [JOB ID] = ? ORDER BY [DATE]", {kJob}},
             {"SELECT * FROM TblJobCost WHERE [JOB ID] = ? ORDER BY [DATE], [GROUP]", {kJob}},
             {"SELECT * FROM TblJobCost WHERE [JOB ID] = ? AND [DATE] = ? ORDER BY [GROUP]", {kJob, day}},
             {"SELECT DISTINCT [Date] FROM tbljobdateitems WHERE [BHA#] = ? AND [JOB ID] = ? ORDER BY [DATE]", {60, kJob}}}) {
      QSqlQuery q = db::Exec(db, QString::fromLatin1(sql), values);
      while (q.next()) {
        for (int i = 0; i < q.record().count(); ++i) benchmark::DoNotOptimize(q.value(i));
        ++rows;
      }
    }
    benchmark::DoNotOptimize(rows);
  }
}
BENCHMARK(BM_BareQueryOfTheSameRows)->Unit(benchmark::kMillisecond);

void BM_SwitchDay(benchmark::State& state) {
  YearInstall install;
  editor::InstallJobWindow();
  ResetSession();
  session().context.CurrentJobID = kJob;
  if (!editor::OpenJobWindow(nullptr)) {
    state.SkipWithError("the job window did not open");
    return;
  }
  QApplication::processEvents();
  editor::JobWindow* w = editor::CurrentJobWindow();
  int n = 0;
  for (auto _ : state) {
    w->dayPage()->dayClick(kFirst.addDays(n++ % 365));
    QApplication::processEvents();
  }
  w->showStartWindow = nullptr;
  delete w;
}
BENCHMARK(BM_SwitchDay)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("KELVANE_MESSAGE_LOG")) qputenv("KELVANE_MESSAGE_LOG", "/dev/null");
  return kelvane::bench::RunBenchmarks<QApplication>(argc, argv);
}
