// The start window: start-up to the window shown with its tree filled, on a job database of
// 2,000 jobs and 20,000 days against an empty one, and the expansion of one company whose
// job has 200 days.
//
//   bench_jobs --benchmark_filter=StartWindowShown
//   bench_jobs --benchmark_filter=ExpandJob
//   bench_jobs --benchmark_filter=DeleteJob   (goal: a job of 20,000 activity rows in under a second)

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "bench/support/BenchSupport.h"
#include "core/db/Database.h"
#include "core/session/Session.h"
#include "core/settings/Settings.h"
#include "jobs/deletion/JobDeletion.h"
#include "jobs/startwindow/JobTree.h"
#include "jobs/startwindow/StartWindow.h"

namespace {

using namespace kelvane;

// A program folder and settings folder of their own, with a blank job database holding
// `jobs` jobs in `companies` companies, `daysPerJob` days and two BHAs each.
class BenchInstall {
 public:
  BenchInstall(int jobs, int companies, int daysPerJob) {
    path_ = bench::MakeProgramFolders(dir_.path());
    QSqlDatabase db = db::Open(path_);
    db::Transaction t(db);
    QSqlQuery job(db), bha(db), day(db);
    job.prepare("INSERT INTO tblJOB ([Job ID], Company, UNUSEDSTR2) VALUES (?, ?, ?)");
    bha.prepare("INSERT INTO tblBHAINFO ([Job no ID], [BHA #], [General Description]) VALUES (?, ?, ?)");
    day.prepare("INSERT INTO tbljobdate ([Job ID], [Date]) VALUES (?, ?)");
    const QDate first(2024, 1, 1);
    for (int j = 0; j < jobs; ++j) {
      const QString id = QStringLiteral("J-%1").arg(j, 5, 10, QChar('0'));
      job.addBindValue(id);
      job.addBindValue(QStringLiteral("Company %1").arg(j % companies));
      job.addBindValue(QStringLiteral("Lease %1").arg(j));
      job.exec();
      for (int b = 1; b <= 2; ++b) {
        bha.addBindValue(id);
        bha.addBindValue(b);
        bha.addBindValue(QStringLiteral("Run %1").arg(b));
        bha.exec();
      }
      for (int d = 0; d < daysPerJob; ++d) {
        day.addBindValue(id);
        day.addBindValue(first.addDays(d).toString(Qt::ISODate));
        day.exec();
      }
    }
    t.commit();
    WriteINI(kSettingsFile, "DATABASE", "LOCATION", path_);
    WriteINI(kSettingsFile, "DATABASE", "JOBID", "J-00000");
  }
  ~BenchInstall() { db::Close(path_); }
  const QString& path() const { return path_; }

 private:
  QTemporaryDir dir_;
  QString path_;
};

void StartWindowShown(benchmark::State& state, int jobs, int companies, int daysPerJob) {
  BenchInstall install(jobs, companies, daysPerJob);
  for (auto _ : state) {
    ResetSession();
    jobs::StartupRepairDone() = true;
    jobs::StartWindow window(nullptr, false);
    const bool loaded = window.Form_Load();
    window.show();
    QApplication::processEvents();
    // An empty job database leaves the tree empty; else the root holds a node per company.
    const QTreeWidgetItem* root = window.tree().root();
    const int shown = root ? root->childCount() : 0;
    if (!bench::Check(state, loaded && window.isVisible() && shown == (jobs > 0 ? companies : 0),
                      "the start window was not shown with its companies"))
      break;
  }
}

void BM_StartWindowShown_Empty(benchmark::State& state) { StartWindowShown(state, 0, 1, 0); }
void BM_StartWindowShown_2000Jobs20000Days(benchmark::State& state) { StartWindowShown(state, 2000, 300, 10); }
BENCHMARK(BM_StartWindowShown_Empty)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartWindowShown_2000Jobs20000Days)->Unit(benchmark::kMillisecond);

// One company holding one job of 200 days: its expansion adds the job with its BHAs and days.
void BM_ExpandJobOf200Days(benchmark::State& state) {
  BenchInstall install(1, 1, 200);
  ResetSession();
  QTreeWidget view;
  jobs::JobTree tree(&view, session());
  tree.setDatabase(db::Open(install.path()));
  for (auto _ : state) {
    state.PauseTiming();
    tree.FILLTREE();
    QTreeWidgetItem* company = tree.root()->child(0);
    state.ResumeTiming();
    company->setExpanded(true);
    if (!bench::Check(state, company->childCount() == 1 && company->child(0)->childCount() == 3,
                      "the company's job was not added"))
      break;
  }
  tree.clear();
  tree.setDatabase(QSqlDatabase());
}
BENCHMARK(BM_ExpandJobOf200Days)->Unit(benchmark::kMicrosecond);

// A job of 20,000 activity rows beside 50 other jobs, deleted whole (one transaction).
void BM_DeleteJobOf20000ActivityRows(benchmark::State& state) {
  BenchInstall install(50, 5, 10);
  QSqlDatabase db = db::Open(install.path());
  for (auto _ : state) {
    state.PauseTiming();
    {
      db::Transaction t(db);
      db::Exec(db, "INSERT INTO tblJOB ([Job ID], Company) VALUES ('BIG', 'Company 0')");
      QSqlQuery add(db);
      add.prepare("INSERT INTO tbljobdateitems ([JOB ID], [DATE], [START TIME], [BHA#]) VALUES ('BIG', ?, ?, 1)");
      for (int i = 0; i < 20000; ++i) {
        add.addBindValue(QDate(2024, 1, 1).addDays(i / 96).toString(Qt::ISODate));
        add.addBindValue(QStringLiteral("%1:%2").arg(i % 96 / 4, 2, 10, QChar('0')).arg(i % 4 * 15, 2, 10, QChar('0')));
        add.exec();
      }
      t.commit();
    }
    state.ResumeTiming();
    jobs::DeleteJob(db, QStringLiteral("BIG"));
    state.PauseTiming();
    const bool gone = db::Scalar(db, "SELECT count(*) FROM tbljobdateitems WHERE [JOB ID] = 'BIG'").toInt() == 0 &&
                      db::Scalar(db, "SELECT count(*) FROM tblJOB WHERE [Job ID] = 'BIG'").toInt() == 0;
    state.ResumeTiming();
    if (!bench::Check(state, gone, "the job was not deleted")) break;
  }
}
BENCHMARK(BM_DeleteJobOf20000ActivityRows)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Headless: no dialog waits for anyone.
  if (!qEnvironmentVariableIsSet("KELVANE_MESSAGE_LOG")) qputenv("KELVANE_MESSAGE_LOG", "/dev/null");
  return kelvane::bench::RunBenchmarks<QApplication>(argc, argv);
}
