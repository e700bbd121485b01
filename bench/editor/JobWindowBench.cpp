// The job window: opening a job of one year (365 days, 20,000 activity rows, 60 BHAs, 2,000
// cost lines) from the start window until the job window is shown with its first tab
// filled, against a bare query of the rows that opening reads; and switching to a day.
//
//   bench_editor --benchmark_filter=OpenJob
//   bench_editor --benchmark_filter=BareQuery
//   bench_editor --benchmark_filter=SwitchDay
//   bench_editor --benchmark_filter=ReportsTab  the open job window of a 30-day and of a
//                                               3,650-day job turned to REPORTS
//   bench_editor --benchmark_filter=JobWindowPage  DAILY ITEMS, JOB COSTING, the job summary and
//                                               GET HOURS on a 30-day and a 3,650-day job
//   bench_editor --benchmark_filter=WholeProgram  the program started on each of those jobs,
//                                               until today's report is shown (a process each;
//                                               after a run that only read, after a day's work
//                                               ended by File > Exit, after another program)
//   bench_editor --benchmark_filter=DetailedBhaPickedOnReports  a BHA's detailed report picked
//                                               on REPORTS of a year-long and a ten-year job
//   bench_editor --benchmark_filter=ReportsTabTenYears  each entry of REPORTS picked on a
//                                               ten-year job, against the plain read of
//                                               what it prints and its pages drawn

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <array>
#include <cstdio>

#include "apps/daily/DailyProgram.h"
#include "apps/daily/Wiring.h"
#include "bench/support/BenchSupport.h"
#include "bench/support/PagesFloor.h"
#include "core/activity/ActivityQueries.h"
#include "core/activity/ActivityStats.h"
#include "core/db/Database.h"
#include "core/format/Format.h"
#include "core/kept/KeptCaches.h"
#include "core/session/Session.h"
#include "core/settings/Settings.h"
#include "editor/JobWindow.h"
#include "editor/OpenJob.h"
#include "editor/costs/CostPages.h"
#include "editor/days/DayPage.h"
#include "editor/reporttab/PersonnelReportDialog.h"
#include "editor/reporttab/ReportList.h"
#include "editor/reporttab/ReportTabPage.h"
#include "jobs/startwindow/StartWindow.h"
#include "platform/Files.h"
#include "reports/dispatch/RunReport.h"
#include "ui/grid/DataGrid.h"
#include "ui/report/ReportViewer.h"
#include "ui/report/engine/DisplayList.h"
#include "ui/report/engine/Report.h"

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
    item.prepare(
        "INSERT INTO tbljobdateitems ([JOB ID], [DATE], [START TIME], [END TIME], [BHA#], Code) "
        "VALUES (?, ?, ?, ?, ?, 'Drill')");
    cost.prepare(
        "INSERT INTO TblJobCost ([JOB ID], [GROUP], [ITEM IDENTIFIER], [CHARGE METHOD], UNITS, [CHARGE TO APPLY], "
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
  WireDailyWindows();
  ResetSession();
  jobs::StartupRepairDone() = true;
  jobs::StartWindow start(nullptr, false);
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
    if (!bench::Check(state, w && w->isVisible(), "the job window did not open")) break;
    delete w;
    start.show();
    QApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenJobFromStartWindow)->Unit(benchmark::kMillisecond);

// The rows that opening the job reads, each set once, every column: the job's record, units,
// days, cost lines, tool inventory, BHAs, the items of the first and of the last BHA (the
// window shows the first, then the last), the last day's activity rows, the days and last
// drilling rows of those BHAs, the lookups behind the window's lists and the catalogues whose
// metric columns it refreshes. Returns the rows read.
int ReadTheRowsOfTheOpen(const QSqlDatabase& db) {
  const QString lastDay = kFirst.addDays(364).toString(Qt::ISODate);
  const QString drilling = QStringLiteral(
      "SELECT * FROM tbljobdateitems WHERE [Job ID] = ? AND [BHA#] = ? AND [Code] IN ('DRILLING','DRILL BOP',"
      "'BOP DRILL','DRILLING CEMENT','SLIDING','JETTING','REAMING','BACKREAMING') ORDER BY [Date] DESC, [End Depth] "
      "DESC LIMIT 1");
  const std::initializer_list<std::pair<QString, QVariantList>> reads = {
      {"SELECT * FROM tblJOB WHERE [Job ID] = ?", {kJob}},
      {"SELECT * FROM tbljobunits WHERE [Job Id] = ? ORDER BY [Measurement]", {kJob}},
      {"SELECT * FROM tbljobdate WHERE [JOB ID] = ? ORDER BY [DATE]", {kJob}},
      {"SELECT * FROM TblJobCost WHERE [JOB ID] = ? ORDER BY [DATE], [GROUP]", {kJob}},
      {"SELECT * FROM TBLJOBINVENTORY WHERE [JOBID] = ?", {kJob}},
      {"SELECT * FROM tblBHAINFO WHERE [Job No ID] = ? ORDER BY [BHA #]", {kJob}},
      {"SELECT * FROM tblBHAitems WHERE [Job no ID] = ? AND [BHA #] IN (1, 60) ORDER BY [BHA #], [Item No]", {kJob}},
      {"SELECT * FROM tbljobdateitems WHERE [JOB ID] = ? AND [DATE] = ? ORDER BY [START TIME]", {kJob, lastDay}},
      {"SELECT DISTINCT [Date] FROM tbljobdateitems WHERE [BHA#] IN (0, 60) AND [JOB ID] = ? ORDER BY [DATE]", {kJob}},
      {drilling, {kJob, 1}},
      {drilling, {kJob, 60}},
      {"SELECT * FROM tbkactivitycode ORDER BY [ID]", {}},
      {"SELECT * FROM tbkcostgroup", {}},
      {"SELECT * FROM TBKCHARGEBY", {}},
      {"SELECT * FROM tbkJOBActive", {}},
      {"SELECT * FROM tbkjobtype", {}},
      {"SELECT * FROM TBKMEASUREMENTUNITS", {}},
      {"SELECT * FROM tbktbltoolgroups", {}},
      {"SELECT * FROM TBKGROUPMFGLOOKUP WHERE [TOOL GROUP] = 'Bits' ORDER BY [MFG]", {}},
      {"SELECT * FROM TBKBITBEARINGSEALS", {}},
      {"SELECT * FROM tbkBHATYPE", {}},
      {"SELECT * FROM TBKBITBEARING", {}},
      {"SELECT * FROM TBKBITTYPE", {}},
      {"SELECT * FROM TBKBITLOCATION", {}},
      {"SELECT * FROM tbktblreasonpooh", {}},
      {"SELECT * FROM tbkCasing", {}},
      {"SELECT * FROM tbkCollars", {}},
      {"SELECT * FROM tbkDrillPipe", {}},
      {"SELECT * FROM tbkHWDP", {}},
  };
  int rows = 0;
  for (const auto& [sql, values] : reads) {
    QSqlQuery q = db::Exec(db, sql, values);
    q.setForwardOnly(true);
    const int columns = q.record().count();
    while (q.next()) {
      for (int i = 0; i < columns; ++i) benchmark::DoNotOptimize(q.value(i));
      ++rows;
    }
  }
  return rows;
}

void BM_BareQueryOfTheSameRows(benchmark::State& state) {
  YearInstall install;
  QSqlDatabase db = db::Open(install.path());
  for (auto _ : state)
    if (!bench::Check(state, ReadTheRowsOfTheOpen(db) > 2000, "the open's rows were not read")) break;
}
BENCHMARK(BM_BareQueryOfTheSameRows)->Unit(benchmark::kMillisecond);

void BM_SwitchDay(benchmark::State& state) {
  YearInstall install;
  WireDailyWindows();
  ResetSession();
  session().context.CurrentJobID = kJob;
  if (!bench::Check(state, editor::OpenJobWindow(nullptr), "the job window did not open")) return;
  QApplication::processEvents();
  editor::JobWindow* w = editor::CurrentJobWindow();
  int n = 0;
  for (auto _ : state) {
    const QDate day = kFirst.addDays(n++ % 365);
    w->dayPage()->dayClick(day);
    QApplication::processEvents();
    if (!bench::Check(state, session().context.CurrentReportDate == day, "the day was not chosen")) break;
  }
  w->showStartWindow = nullptr;
  delete w;
}
BENCHMARK(BM_SwitchDay)->Unit(benchmark::kMillisecond);

// ---- Turning to REPORTS on the job's last day --------------------------------------------

// Two jobs in one job database: the same days run on for 30 and for 3,650 days (55 activity
// rows a day, a BHA every six days with 15 items, three cost lines a day).
class LongJobsInstall {
 public:
  static constexpr int kShort = 30, kLong = 3650;
  LongJobsInstall() {
    path_ = bench::MakeProgramFolders(dir_.path());
    QSqlDatabase db = db::Open(path_);
    db::Transaction t(db);
    for (int days : {kShort, kLong}) fill(db, days);
    t.commit();
    WriteINI(kSettingsFile, "DATABASE", "LOCATION", path_);
  }
  ~LongJobsInstall() { db::Close(path_); }
  const QString& path() const { return path_; }
  static QString job(int days) { return QStringLiteral("LONG-%1").arg(days); }
  static QDate lastDay(int days) { return kFirst.addDays(days - 1); }

  // The job of `days` days into `db`: a BHA every six days, or `bhas` BHAs spread evenly over
  // the days.
  static void fill(const QSqlDatabase& db, int days, int bhas = 0) {
    const QString id = job(days);
    db::Exec(db, "INSERT INTO tblJOB ([Job ID], Company, UNUSEDSTR2, [REPORT TIME]) VALUES (?, 'Acme', 'Long', '0600')",
             {id});
    QSqlQuery bha(db), part(db), day(db), row(db), cost(db);
    bha.prepare("INSERT INTO tblBHAINFO ([Job no ID], [BHA #]) VALUES (?, ?)");
    part.prepare(
        "INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No], Description, Length) VALUES (?, ?, ?, ?, 30.5)");
    day.prepare("INSERT INTO tbljobdate ([Job ID], [Date], DD1) VALUES (?, ?, 'Driller')");
    row.prepare(
        "INSERT INTO tbljobdateitems ([JOB ID], DATE, [START TIME], [END TIME], Code, [Start Depth], [End Depth], "
        "[BHA#], WOB, RPM, FLOWRATE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, '18', 60, 500)");
    cost.prepare(
        "INSERT INTO TblJobCost ([JOB ID], [GROUP], [ITEM IDENTIFIER], [CHARGE METHOD], UNITS, [CHARGE TO APPLY], "
        "PRICE, [Date]) VALUES (?, ?, 'Day rate', 'DAY', 1, 1250, 1250, ?)");
    const auto bhaOfDay = [days, bhas](int d) { return bhas > 0 ? 1 + d * bhas / days : 1 + d / 6; };
    for (int b = 1; b <= bhaOfDay(days - 1); ++b) {
      bha.addBindValue(id), bha.addBindValue(b), bha.exec();
      for (int n = 1; n <= 15; ++n) {
        part.addBindValue(id), part.addBindValue(b), part.addBindValue(n);
        part.addBindValue(QStringLiteral("Item %1").arg(n)), part.exec();
      }
    }
    const char* codes[] = {"Drilling", "Sliding", "Drilling", "Circulating", "MWD Survey"};
    const auto time = [](int m) {
      return QStringLiteral("%1:%2").arg(m / 60, 2, 10, QChar('0')).arg(m % 60, 2, 10, QChar('0'));
    };
    double depth = 1000;
    for (int d = 0; d < days; ++d) {
      const QString date = kFirst.addDays(d).toString(Qt::ISODate);
      day.addBindValue(id), day.addBindValue(date), day.exec();
      for (const char* group : {"MWD", "Motors", "Rentals"})
        cost.addBindValue(id), cost.addBindValue(QString::fromLatin1(group)), cost.addBindValue(date), cost.exec();
      for (int k = 0; k < 55; ++k) {
        const double length = k % 5 < 3 ? 12 : 0;
        for (const QVariant& v : QVariantList{id, date, time(k * 26), time((k + 1) * 26),
                                              QString::fromLatin1(codes[k % 5]), depth, depth + length, bhaOfDay(d)})
          row.addBindValue(v);
        row.exec();
        depth += length;
      }
    }
  }

 private:
  QTemporaryDir dir_;
  QString path_;
};

// The open job window turned to REPORTS until the remembered report (the daily report of the
// job's last day) is shown; seconds, or -1 when no report was shown within a minute.
double TurnToReports(editor::JobWindow* w) {
  auto* page = w->findChild<reporttab::ReportTabPage*>(QStringLiteral("ReportTabPage"));
  auto* reports = w->findChild<QAction*>(QStringLiteral("mnuReportTolvin"));
  if (!page || !reports) return -1;
  const int before = page->reportsRun();
  const double seconds = bench::Seconds([&] {
    reports->trigger();
    QElapsedTimer limit;
    limit.start();
    while ((page->reportsRun() == before || page->viewer()->pages().count() == 0) && limit.elapsed() < 60000)
      QApplication::processEvents();
  });
  return page->reportsRun() != before && page->viewer()->pages().count() > 0 ? seconds : -1;
}

// Back to the first page of the window, as the user leaves REPORTS.
void TurnAway(editor::JobWindow* w) {
  if (auto* tabs = w->findChild<QTabWidget*>(QStringLiteral("SSTab1(0)"))) tabs->setCurrentIndex(0);
  QApplication::processEvents();
}

// Counters: ms_30 and ms_3650, the first turn to REPORTS after the job window opened in a
// session started cold (bench::ColdStart), which works out the job's statistics; warm_ms_30
// and warm_ms_3650, the next turn with no activity row changed; ratio and warm_ratio, 3,650
// days over 30.
void BM_ReportsTab_LastDay(benchmark::State& state) {
  static LongJobsInstall install;
  WireDailyWindows();
  double first[2] = {0, 0}, warm[2] = {0, 0};
  for (auto _ : state) {
    int k = 0;
    for (int days : {LongJobsInstall::kShort, LongJobsInstall::kLong}) {
      state.PauseTiming();
      bench::ColdStart();
      ResetSession();
      session().context.CurrentJobID = LongJobsInstall::job(days);
      session().context.CurrentReportDate = QDate();
      if (!bench::Check(state, editor::OpenJobWindow(nullptr), "the job window did not open")) return;
      QApplication::processEvents();
      editor::JobWindow* w = editor::CurrentJobWindow();
      if (!bench::Check(state, session().context.CurrentReportDate == LongJobsInstall::lastDay(days),
                        "the job window did not open on the job's last day"))
        return;
      state.ResumeTiming();
      const double t = TurnToReports(w);
      state.PauseTiming();
      TurnAway(w);
      const double again = TurnToReports(w);
      if (!bench::Check(state, t >= 0 && again >= 0, "REPORTS showed no report")) return;
      first[k] += t;
      warm[k] += again;
      w->showStartWindow = nullptr;
      delete w;
      QApplication::processEvents();
      state.ResumeTiming();
      ++k;
    }
  }
  bench::JobLengthCounters(state, "", first[0], first[1]);
  bench::JobLengthCounters(state, "warm_", warm[0], warm[1]);
}
BENCHMARK(BM_ReportsTab_LastDay)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3)
    ->ComputeStatistics("min", bench::MinOf);

// ---- The pages of the job window on a job of years ----------------------------------------

// The pages (and the command) whose arrival is timed on a 30-day and on a 3,650-day job.
enum class JobPage { DailyItems, JobCosting, JobSummary, GetHours };

// The job window of `days` days (LongJobsInstall) opened in a session started cold, on the
// job's last day; the window, or none when it did not open there.
editor::JobWindow* OpenLongJobCold(int days) {
  bench::ColdStart();
  ResetSession();
  session().context.CurrentJobID = LongJobsInstall::job(days);
  session().context.CurrentReportDate = QDate();
  if (!editor::OpenJobWindow(nullptr)) return nullptr;
  QApplication::processEvents();
  editor::JobWindow* w = editor::CurrentJobWindow();
  if (!w || session().context.CurrentReportDate != LongJobsInstall::lastDay(days)) return nullptr;
  return w;
}

// The seconds from `click` until `arrived` holds (the events of the click run meanwhile), or -1
// when it did not within a minute.
double ArrivalSeconds(const std::function<void()>& click, const std::function<bool()>& arrived) {
  bool done = false;
  const double seconds = bench::Seconds([&] {
    click();
    QElapsedTimer limit;
    limit.start();
    QApplication::processEvents();
    while (!(done = arrived()) && limit.elapsed() < 60000) QApplication::processEvents();
  });
  return done ? seconds : -1;
}

// The whole job's summary (up to `day`, when valid) worked out afresh from the rows, nothing
// kept taken or left; what the pages must show.
BHASummary FreshJobFigures(const QString& job, const QDate& day = QDate()) {
  return activity::JobActivityStatsOfOnePass(db::Open(session().context.JobDatabasePath), job, day, nullptr,
                                             activity::StatsVariant::JobWindow);
}

// One of the last day's activity rows written again as the activity grid writes it, on the
// program's connection: its End Time a minute later or back (`step`).
void ChangeLastDaysRow(int days, int step) {
  const QSqlDatabase db = db::Open(session().context.JobDatabasePath);
  db::Exec(db,
           "UPDATE tbljobdateitems SET [END TIME] = CASE ? WHEN 1 THEN '23:51' ELSE '23:50' END WHERE rowid = "
           "(SELECT max(rowid) FROM tbljobdateitems WHERE [JOB ID] = ?)",
           {step, LongJobsInstall::job(days)});
}

// One of the last day's cost lines written again as the cost grid writes it: its units and
// price (`units` units of 1,250).
void ChangeLastDaysCost(int days, int units) {
  const QSqlDatabase db = db::Open(session().context.JobDatabasePath);
  db::Exec(db,
           "UPDATE TblJobCost SET UNITS = ?, PRICE = ? * [CHARGE TO APPLY] WHERE rowid = (SELECT max(rowid) FROM "
           "TblJobCost WHERE [JOB ID] = ?)",
           {units, units, LongJobsInstall::job(days)});
}

// What the page shows has arrived, and is what is stored (checked after the timing by `shows`).
struct PageWork {
  std::function<void(editor::JobWindow*)> prepare;  // untimed, before the first turn
  std::function<void(editor::JobWindow*)> click;    // the user's click
  std::function<void(editor::JobWindow*)> away;     // untimed, the user turns away
  std::function<bool(editor::JobWindow*)> arrived;  // the page shows its rows
  // Untimed, after the arrival: empty when the page shows what is stored, else what differs.
  std::function<QString(editor::JobWindow*, int days)> shows;
  // A change of what the page shows, as this program writes it (`n` counts the changes).
  std::function<void(int days, int n)> change;
};

QString SummaryDiffers(const QStringList& shown, const BHASummary& stored) {
  const QStringList lines = activity::ActivitySummaryLines(stored);
  return shown == lines ? QString()
                        : QStringLiteral("shows \"%1\" where the rows give \"%2\"")
                              .arg(shown.join(QStringLiteral(" | ")), lines.join(QStringLiteral(" | ")));
}

PageWork WorkOf(JobPage page) {
  using editor::JobWindow;
  const auto activityGrid = [](JobWindow* w) { return w->findChild<grid::DataGrid*>(QStringLiteral("SSDBGrid4(8)")); };
  const auto jobSummary = [](JobWindow* w) { return w->findChild<QListWidget*>(QStringLiteral("DAYSUMMARY(2)")); };
  switch (page) {
    case JobPage::DailyItems:
      return {
          [](JobWindow*) {},
          [](JobWindow* w) { w->turnTo(JobWindow::MainTabs, JobWindow::DailyItems); },
          [](JobWindow* w) { w->turnTo(JobWindow::MainTabs, JobWindow::JobInfo); },
          [activityGrid](JobWindow* w) {
            grid::DataGrid* g = activityGrid(w);
            return g && g->isVisible() && g->recordCount() == 55;
          },
          [activityGrid](JobWindow* w, int days) {
            auto* combo = w->findChild<QComboBox*>(QStringLiteral("SSDBCombo4"));
            if (!combo || combo->count() != days) return QStringLiteral("the date list is not the job's days");
            const QDate last = LongJobsInstall::lastDay(days);
            if (combo->currentIndex() != combo->count() - 1 || combo->itemData(combo->currentIndex()).toDate() != last)
              return QStringLiteral("the date list is not on the report day");
            const QString end = activityGrid(w)
                                    ->dataSource()
                                    ->valueAt(54, activityGrid(w)->dataSource()->fieldIndex(QStringLiteral("END TIME")))
                                    .toString();
            const QString stored =
                db::Scalar(db::Open(session().context.JobDatabasePath),
                           "SELECT [END TIME] FROM tbljobdateitems WHERE rowid = (SELECT max(rowid) FROM "
                           "tbljobdateitems WHERE [JOB ID] = ?)",
                           {LongJobsInstall::job(days)})
                    .toString();
            return end == stored ? QString()
                                 : QStringLiteral("the last row shows End Time %1, stored %2").arg(end, stored);
          },
          [](int days, int n) { ChangeLastDaysRow(days, n % 2); }};
    case JobPage::JobCosting:
      return {[](JobWindow*) {},
              [](JobWindow* w) { w->turnTo(JobWindow::JobTabs, 1); },
              [](JobWindow* w) { w->turnTo(JobWindow::JobTabs, 0); },
              [](JobWindow* w) {
                return w->costPages()->jobGrid()->isVisible() && !w->costPages()->jobTotalLabel()->text().isEmpty();
              },
              [](JobWindow* w, int days) {
                const QSqlDatabase db = db::Open(session().context.JobDatabasePath);
                const QVariantList job{LongJobsInstall::job(days)};
                const int lines = db::Scalar(db, "SELECT count(*) FROM TblJobCost WHERE [JOB ID] = ?", job).toInt();
                const double total =
                    db::Scalar(db, "SELECT sum(PRICE) FROM TblJobCost WHERE [JOB ID] = ?", job).toDouble();
                const QString totalText = QLocale(QLocale::English, QLocale::UnitedStates).toCurrencyString(total);
                if (w->costPages()->jobGrid()->recordCount() != lines)
                  return QStringLiteral("%1 lines shown, %2 stored")
                      .arg(w->costPages()->jobGrid()->recordCount())
                      .arg(lines);
                if (w->costPages()->jobTotalLabel()->text() != totalText)
                  return QStringLiteral("total %1 shown, %2 stored")
                      .arg(w->costPages()->jobTotalLabel()->text(), totalText);
                return QString();
              },
              [](int days, int n) { ChangeLastDaysCost(days, 1 + n % 2); }};
    case JobPage::JobSummary:
      return {[](JobWindow*) {},
              [](JobWindow* w) { w->turnTo(JobWindow::JobTabs, 3); },
              [](JobWindow* w) { w->turnTo(JobWindow::JobTabs, 0); },
              [jobSummary](JobWindow* w) {
                return jobSummary(w) && jobSummary(w)->isVisible() && jobSummary(w)->count() > 0;
              },
              [jobSummary](JobWindow* w, int days) {
                QStringList shown;
                for (int i = 0; i < jobSummary(w)->count(); ++i) shown << jobSummary(w)->item(i)->text();
                return SummaryDiffers(shown, FreshJobFigures(LongJobsInstall::job(days)));
              },
              [](int days, int n) { ChangeLastDaysRow(days, n % 2); }};
    case JobPage::GetHours: break;
  }
  return {
      [](JobWindow* w) {
        w->turnTo(JobWindow::MainTabs, JobWindow::Daily);
        w->turnTo(JobWindow::DailyTabs, 3);
        for (int i = 0; i < 9; ++i) w->costPages()->hoursLabel(i)->clear();
      },
      [](JobWindow* w) { w->costPages()->hoursButton()->click(); },
      [](JobWindow* w) {
        for (int i = 0; i < 9; ++i) w->costPages()->hoursLabel(i)->clear();
      },
      [](JobWindow* w) { return !w->costPages()->hoursLabel(0)->text().isEmpty(); },
      [](JobWindow* w, int days) {
        const BHASummary s = FreshJobFigures(LongJobsInstall::job(days), LongJobsInstall::lastDay(days));
        const QString circulating = Format(s.CirculatingHours, QStringLiteral("#.00"));
        const QString drilling = Format(s.RotaryHours + s.SlideHours, QStringLiteral("#.00"));
        if (w->costPages()->hoursLabel(0)->text() != circulating || w->costPages()->hoursLabel(2)->text() != drilling)
          return QStringLiteral("the job's hours show %1 and %2, the rows give %3 and %4")
              .arg(w->costPages()->hoursLabel(0)->text(), w->costPages()->hoursLabel(2)->text(), circulating, drilling);
        return QString();
      },
      [](int days, int n) { ChangeLastDaysRow(days, n % 2); }};
}

// A page of the job window (or GET HOURS on the day's costs) as the user comes to it on the
// job's last day, a 30-day and a 3,650-day job (LongJobsInstall) each opened in a session
// started cold (bench::ColdStart): the first turn to the page (`ms_*`, the cold path), a turn
// to it again after turning away with nothing changed (`warm_ms_*`), and a turn to it again
// after one row it shows was written by this program (`changed_ms_*`: an activity row of the
// last day, for JOB COSTING a cost line of it). Each time is from the click until the page
// shows its rows; each arrival is checked against what is stored (the summaries and hours
// against the rows summed afresh). `ratio`, `warm_ratio`, `changed_ratio`: 3,650 days over 30
// (the goal: at most 1.5).
void BM_JobWindowPage(benchmark::State& state, JobPage page) {
  static LongJobsInstall install;
  WireDailyWindows();
  // Each job as earlier sessions on it leave it: its rows' derived values stored by the window's
  // passes over the days, and what the window keeps when it is closed (the first session on a
  // job also sets what its first open sets).
  static const bool earlier = [] {
    for (int days :
         {LongJobsInstall::kShort, LongJobsInstall::kLong, LongJobsInstall::kShort, LongJobsInstall::kLong}) {
      editor::JobWindow* w = OpenLongJobCold(days);
      if (!w) continue;
      w->turnTo(editor::JobWindow::JobTabs, 3);
      QApplication::processEvents();
      w->showStartWindow = nullptr;
      w->close();
      delete w;
      QApplication::processEvents();
    }
    return true;
  }();
  Q_UNUSED(earlier);
  const PageWork work = WorkOf(page);
  double cold[2] = {0, 0}, warm[2] = {0, 0}, changed[2] = {0, 0};
  int changes = 0;
  for (auto _ : state) {
    int k = 0;
    double coldLong = 0;
    for (int days : {LongJobsInstall::kShort, LongJobsInstall::kLong}) {
      editor::JobWindow* w = OpenLongJobCold(days);
      if (!bench::Check(state, w != nullptr, "the job window did not open on the job's last day")) return;
      work.prepare(w);
      QApplication::processEvents();
      double t[3];
      for (int pass = 0; pass < 3; ++pass) {
        if (pass == 2) work.change(days, ++changes);
        t[pass] = ArrivalSeconds([&] { work.click(w); }, [&] { return work.arrived(w); });
        if (!bench::Check(state, t[pass] >= 0, "the page did not arrive")) return;
        const QString differs = work.shows(w, days);
        if (!bench::Check(state, differs.isEmpty(), differs.toStdString())) return;
        work.away(w);
        QApplication::processEvents();
      }
      cold[k] += t[0];
      coldLong = t[0];
      warm[k] += t[1];
      changed[k] += t[2];
      // The session ends as the user ends it: the window closed.
      w->showStartWindow = nullptr;
      w->close();
      delete w;
      QApplication::processEvents();
      ++k;
    }
    state.SetIterationTime(coldLong);
  }
  bench::JobLengthCounters(state, "", cold[0], cold[1]);
  bench::JobLengthCounters(state, "warm_", warm[0], warm[1]);
  bench::JobLengthCounters(state, "changed_", changed[0], changed[1]);
}
BENCHMARK_CAPTURE(BM_JobWindowPage, DailyItems, JobPage::DailyItems)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3)
    ->ComputeStatistics("min", bench::MinOf);
BENCHMARK_CAPTURE(BM_JobWindowPage, JobCosting, JobPage::JobCosting)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3)
    ->ComputeStatistics("min", bench::MinOf);
BENCHMARK_CAPTURE(BM_JobWindowPage, JobSummary, JobPage::JobSummary)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3)
    ->ComputeStatistics("min", bench::MinOf);
BENCHMARK_CAPTURE(BM_JobWindowPage, GetHours, JobPage::GetHours)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3)
    ->ComputeStatistics("min", bench::MinOf);

// ---- A BHA's detailed report picked on REPORTS ----------------------------------------------

// A program folder and a settings folder of their own, with a blank job database and the tool
// pictures the BHA drawings read, which the windows open once it is in use.
class WindowsInstall {
 public:
  WindowsInstall() : path_(bench::MakeProgramFolders(dir_.path(), true)) {}
  ~WindowsInstall() { db::Close(path_); }
  // Its folders are the program's and its job database the one the windows open.
  void use() const {
    qputenv("KELVANE_CONFIG_DIR", (dir_.path() + QStringLiteral("/config")).toLocal8Bit());
    qputenv("KELVANE_PROGRAM_DIR", (dir_.path() + QStringLiteral("/program")).toLocal8Bit());
    WriteINI(kSettingsFile, "DATABASE", "LOCATION", path_);
  }
  const QString& path() const { return path_; }
  QString folder() const { return dir_.path(); }

 private:
  QTemporaryDir dir_;
  QString path_;
};

// A year-long job of 60 BHAs ("LONG-365") and a ten-year job ("LONG-3650", a BHA every six
// days, 609 BHAs) in one job database of their own, shaped as LongJobsInstall's jobs (55
// activity rows a day, 15 items a BHA), with the tool pictures the BHA drawings read.
class BhaReportsInstall : public WindowsInstall {
 public:
  static constexpr int kYear = 365, kYearBhas = 60;
  BhaReportsInstall() {
    QSqlDatabase db = db::Open(path());
    db::Transaction t(db);
    LongJobsInstall::fill(db, kYear, kYearBhas);
    LongJobsInstall::fill(db, LongJobsInstall::kLong);
    t.commit();
  }
};

// The job window of `days` days opened in a session started cold, BHA `bha` chosen in the
// BHA list of BHA INFO and the window turned to REPORTS, its remembered report shown; the
// window, or none when a step failed.
editor::JobWindow* OpenOnReports(int days, int bha) {
  ResetSession();
  session().context.CurrentJobID = LongJobsInstall::job(days);
  session().context.CurrentReportDate = QDate();
  if (!editor::OpenJobWindow(nullptr)) return nullptr;
  QApplication::processEvents();
  editor::JobWindow* w = editor::CurrentJobWindow();
  w->turnTo(editor::JobWindow::MainTabs, editor::JobWindow::BhaInfo);
  QApplication::processEvents();
  auto* list = w->findChild<grid::DataGrid*>(QStringLiteral("SSDBGrid4(5)"));
  if (!list || !list->setRow(bha - 1)) return nullptr;
  QApplication::processEvents();
  if (session().context.CurrentBHANumber != bha || TurnToReports(w) < 0) return nullptr;
  return w;
}

// The entry `text` of the REPORTS list picked, until its pages are shown; seconds, or -1 when
// it showed none within a minute.
double PickReport(editor::JobWindow* w, const QString& text) {
  auto* page = w->findChild<reporttab::ReportTabPage*>(QStringLiteral("ReportTabPage"));
  const QList<QListWidgetItem*> found =
      page ? page->list()->findItems(text, Qt::MatchExactly) : QList<QListWidgetItem*>();
  if (found.size() != 1) return -1;
  const int before = page->reportsRun();
  const double seconds = bench::Seconds([&] {
    page->chooseReport(page->list()->row(found.first()));
    QElapsedTimer limit;
    limit.start();
    while ((page->reportsRun() == before || page->viewer()->pages().count() == 0) && limit.elapsed() < 60000)
      QApplication::processEvents();
  });
  return page->reportsRun() != before && page->viewer()->pages().count() > 0 ? seconds : -1;
}

// The counters of a report picked on REPORTS against its floor: rows (as the caller counts them), pages,
// report_ms, floor_ms, read_ms (each the mean of the iterations' seconds summed in `report`,
// `floor` and `read`) and ratio.
void PickCounters(benchmark::State& state, double report, double floor, double read, int rows, int pages) {
  const double n = double(state.iterations());
  state.counters["rows"] = rows;
  state.counters["pages"] = pages;
  state.counters["report_ms"] = report * 1e3 / n;
  state.counters["floor_ms"] = floor * 1e3 / n;
  state.counters["read_ms"] = read * 1e3 / n;
  state.counters["ratio"] = floor > 0 ? report / floor : 0;
}

// "03. Graphic-Detail of BHAs" picked on REPORTS as the user does it: the job window opened in
// a session started cold (bench::ColdStart), the BHA chosen in BHA INFO's list, REPORTS turned
// to (its remembered report, the last day's daily report, shown), then the report picked;
// what is timed is the pick, until the report's pages are shown. Arguments: the job's days
// (365: 60 BHAs; 3,650: 609 BHAs) and the BHA (1, 30 and 60 of the year's 60; the ten-year
// job's last). The floor, started cold as well: the plain read of that BHA's activity rows,
// every column, and the pages shown drawn straight into a PDF (the goal: at most 2).
// Counters: rows (the BHA's), pages, report_ms, floor_ms (read_ms of it) and ratio.
void BM_DetailedBhaPickedOnReports_Cold(benchmark::State& state) {
  static const BhaReportsInstall install;
  install.use();
  WireDailyWindows();
  const int days = int(state.range(0)), bha = int(state.range(1));
  const QString job = LongJobsInstall::job(days);
  double report = 0, floor = 0, read = 0;
  int rows = 0, pages = 0;
  for (auto _ : state) {
    state.PauseTiming();
    bench::ColdStart();
    editor::JobWindow* w = OpenOnReports(days, bha);
    if (!bench::Check(state, w != nullptr, "the job window did not open on REPORTS with the BHA")) return;
    state.ResumeTiming();
    const double t = PickReport(w, QStringLiteral("03. Graphic-Detail of BHAs"));
    state.PauseTiming();
    const QVector<reports::PagePtr> shown =
        w->findChild<reporttab::ReportTabPage*>(QStringLiteral("ReportTabPage"))->viewer()->pages().pages();
    const bool ofTheBha = session().context.CurrentBHANumber == bha;
    w->showStartWindow = nullptr;
    delete w;
    QApplication::processEvents();
    if (!bench::Check(state, t >= 0 && ofTheBha, "REPORTS showed no detailed report of the BHA")) return;
    bench::ColdStart();
    const double r = bench::Seconds([&] {
      rows =
          bench::ReadAll(db::Open(install.path()),
                         QStringLiteral("SELECT * FROM tbljobdateitems WHERE [JOB ID] = ? AND [BHA#] = ?"), {job, bha});
    });
    read += r;
    floor += r + bench::Seconds([&] { bench::DirectPdf(shown, install.folder() + QStringLiteral("/floor.pdf")); });
    report += t;
    pages = int(shown.size());
    if (!bench::Check(state, rows > 100, "the BHA has too few rows")) return;
    state.ResumeTiming();
  }
  PickCounters(state, report, floor, read, rows, pages);
}
BENCHMARK(BM_DetailedBhaPickedOnReports_Cold)
    ->Unit(benchmark::kMillisecond)
    ->ArgNames({"days", "bha"})
    ->Args({BhaReportsInstall::kYear, 1})
    ->Args({BhaReportsInstall::kYear, 30})
    ->Args({BhaReportsInstall::kYear, 60})
    ->Args({LongJobsInstall::kLong, 609})
    ->Iterations(3)
    ->ComputeStatistics("min", bench::MinOf);

// ---- Every report of REPORTS picked on a ten-year job ----------------------------------------

// The ten-year job of LongJobsInstall ("LONG-3650", 609 BHAs, 55 activity rows a day, three
// cost lines a day) in a job database of its own, its BHAs' items given the cost groups and
// serial numbers the reports sort and add up by (a bit, a motor run in three BHAs, an MWD tool
// in five, a rotary-steerable tool in four, collars, heavy-weight and drill pipe), sixty tools
// on location, and the tool pictures the BHA drawings read; the activity rows' derived values
// stored.
class ReportsTabInstall : public WindowsInstall {
 public:
  static constexpr int kDays = LongJobsInstall::kLong;
  static constexpr int kBha = 300;  // a BHA halfway through the job
  ReportsTabInstall() {
    QSqlDatabase db = db::Open(path());
    db::Transaction t(db);
    LongJobsInstall::fill(db, kDays);
    db::Exec(db,
             "UPDATE tblBHAitems SET [Cost Group] = CASE WHEN [Item No] = 1 THEN 'Bits' WHEN [Item No] = 2 THEN "
             "'Motors' WHEN [Item No] = 3 THEN 'MWD' WHEN [Item No] = 4 THEN 'Rotary Steerable' WHEN [Item No] <= 11 "
             "THEN 'Drill Collars' WHEN [Item No] <= 13 THEN 'HWDP' ELSE 'Drill Pipe' END, [Serial Number] = CASE "
             "WHEN [Item No] = 1 THEN 'BIT-' || [BHA #] WHEN [Item No] = 2 THEN 'MTR-' || (([BHA #] - 1) / 3) WHEN "
             "[Item No] = 3 THEN 'MWD-' || (([BHA #] - 1) / 5) WHEN [Item No] = 4 THEN 'RSS-' || (([BHA #] - 1) / 4) "
             "ELSE 'S-' || [Item No] END WHERE [Job no ID] = ?",
             {job()});
    QSqlQuery tool(db);
    tool.prepare(
        "INSERT INTO TBLJOBINVENTORY ([JOBID], [Tool Group], [Serial Number], [Description], [ON SITE]) "
        "VALUES (?, ?, ?, ?, -1)");
    for (int n = 1; n <= 60; ++n) {
      tool.addBindValue(job());
      tool.addBindValue(QStringLiteral("Group %1").arg(n % 6));
      tool.addBindValue(QStringLiteral("T-%1").arg(n, 3, 10, QChar('0')));
      tool.addBindValue(QStringLiteral("Tool %1").arg(n));
      tool.exec();
    }
    t.commit();
    // The rows' derived values stored, as the job window's first passes over the job leave them.
    activity::JobActivityStats(db, job(), nullptr, activity::StatsVariant::JobWindow);
  }
  static QString job() { return LongJobsInstall::job(kDays); }
};

// One entry of the REPORTS list, the report it names (its number in the dispatcher) and what it
// is a report of, and the floor of its benchmark: the rows the report prints, read plainly, every column (the rows it
// adds up included: a BHA's totals come from all of the BHA's rows), and at least how many of
// them and how many pages it must come to.
struct PickedReport {
  const char* entry;
  qint16 report;
  enum class Of { Day, Bha, Job } of;  // what it is a report of: the day, the BHA or the job picked
  int (*readRows)(const QSqlDatabase& db);
  int leastRows;
  int leastPages;
};

int ReadSql(const QSqlDatabase& db, std::initializer_list<std::pair<const char*, QVariantList>> reads) {
  int rows = 0;
  for (const auto& [sql, values] : reads) rows += bench::ReadAll(db, QString::fromLatin1(sql), values);
  return rows;
}

QString TenYearsLastDay() { return LongJobsInstall::lastDay(ReportsTabInstall::kDays).toString(Qt::ISODate); }

// The job record, the BHA's record and its items.
int ReadBhaItems(const QSqlDatabase& db) {
  const QString job = ReportsTabInstall::job();
  return ReadSql(db,
                 {{"SELECT * FROM tblJOB WHERE [Job ID] = ?", {job}},
                  {"SELECT * FROM tblBHAINFO WHERE [Job no ID] = ? AND [BHA #] = ?", {job, ReportsTabInstall::kBha}},
                  {"SELECT * FROM tblBHAitems WHERE [Job no ID] = ? AND [BHA #] = ? ORDER BY [Item No]",
                   {job, ReportsTabInstall::kBha}}});
}

// The BHA's own activity rows with its record and items.
int ReadBhaRows(const QSqlDatabase& db) {
  return ReadBhaItems(db) + ReadSql(db, {{"SELECT * FROM tbljobdateitems WHERE [JOB ID] = ? AND [BHA#] = ?",
                                          {ReportsTabInstall::job(), ReportsTabInstall::kBha}}});
}

// A tool's report: the BHA's, and the activity rows of every BHA its tool of `group` ran in.
int ReadToolRows(const QSqlDatabase& db, const char* group) {
  const QString job = ReportsTabInstall::job();
  return ReadBhaItems(db) +
         ReadSql(db,
                 {{"SELECT * FROM tbljobdateitems WHERE [JOB ID] = ? AND [BHA#] IN (SELECT [BHA #] FROM "
                   "tblBHAitems WHERE [Job no ID] = ? AND [Cost Group] = ? AND [Serial Number] = (SELECT "
                   "[Serial Number] FROM tblBHAitems WHERE [Job no ID] = ? AND [BHA #] = ? AND [Cost Group] = ?))",
                   {job, job, QString::fromLatin1(group), job, ReportsTabInstall::kBha, QString::fromLatin1(group)}}});
}

// The report day: the job, the day's record, activity rows and cost lines, its BHAs and items.
int ReadDay(const QSqlDatabase& db) {
  const QString job = ReportsTabInstall::job(), day = TenYearsLastDay();
  return ReadSql(db,
                 {{"SELECT * FROM tblJOB WHERE [Job ID] = ?", {job}},
                  {"SELECT * FROM tbljobdate WHERE [Job ID] = ? AND [Date] = ?", {job, day}},
                  {"SELECT * FROM tbljobdateitems WHERE [JOB ID] = ? AND [DATE] = ? ORDER BY [START TIME]", {job, day}},
                  {"SELECT * FROM TblJobCost WHERE [JOB ID] = ? AND [DATE] = ?", {job, day}},
                  {"SELECT * FROM tblBHAINFO WHERE [Job no ID] = ? AND [BHA #] IN (SELECT [BHA#] FROM tbljobdateitems "
                   "WHERE [JOB ID] = ? AND [DATE] = ?)",
                   {job, job, day}},
                  {"SELECT * FROM tblBHAitems WHERE [Job no ID] = ? AND [BHA #] IN (SELECT [BHA#] FROM tbljobdateitems "
                   "WHERE [JOB ID] = ? AND [DATE] = ?)",
                   {job, job, day}}});
}

// The whole job's activity rows, with its record, days and BHAs (`items`: and their items).
int ReadJobRows(const QSqlDatabase& db, bool items) {
  const QString job = ReportsTabInstall::job();
  int rows = ReadSql(db, {{"SELECT * FROM tblJOB WHERE [Job ID] = ?", {job}},
                          {"SELECT * FROM tbljobdate WHERE [Job ID] = ?", {job}},
                          {"SELECT * FROM tbljobdateitems WHERE [JOB ID] = ?", {job}},
                          {"SELECT * FROM tblBHAINFO WHERE [Job no ID] = ?", {job}}});
  if (items) rows += ReadSql(db, {{"SELECT * FROM tblBHAitems WHERE [Job no ID] = ?", {job}}});
  return rows;
}

// The job's cost lines with its record and days.
int ReadCosts(const QSqlDatabase& db) {
  const QString job = ReportsTabInstall::job();
  return ReadSql(db, {{"SELECT * FROM tblJOB WHERE [Job ID] = ?", {job}},
                      {"SELECT * FROM tbljobdate WHERE [Job ID] = ?", {job}},
                      {"SELECT * FROM TblJobCost WHERE [JOB ID] = ?", {job}}});
}

// The tools on location with the job's record.
int ReadTools(const QSqlDatabase& db) {
  const QString job = ReportsTabInstall::job();
  return ReadSql(db, {{"SELECT * FROM tblJOB WHERE [Job ID] = ?", {job}},
                      {"SELECT * FROM TBLJOBINVENTORY WHERE [JOBID] = ? AND [ON SITE] <> 0", {job}}});
}

// The job's day records, which the personnel report lists.
int ReadPeople(const QSqlDatabase& db) {
  return ReadSql(db, {{"SELECT [DD1], [DD2], [MWD1], [MWD2], [DD_Trainee], [MWD_Trainee], [Job ID], [Date] FROM "
                       "tbljobdate WHERE [Job ID] = ?",
                       {ReportsTabInstall::job()}}});
}

// The rows SQLite hands this program on a connection while the object stands.
class RowsHandedOver {
 public:
  explicit RowsHandedOver(const QSqlDatabase& db) : handle_(db::NativeHandle(db)) {
    sqlite3_trace_v2(handle_, SQLITE_TRACE_ROW, &RowsHandedOver::Row, this);
  }
  ~RowsHandedOver() { sqlite3_trace_v2(handle_, 0, nullptr, nullptr); }
  RowsHandedOver(const RowsHandedOver&) = delete;
  RowsHandedOver& operator=(const RowsHandedOver&) = delete;
  qint64 rows() const { return rows_; }

 private:
  static int Row(unsigned, void* self, void*, void*) {
    ++static_cast<RowsHandedOver*>(self)->rows_;
    return 0;
  }
  sqlite3* handle_;
  qint64 rows_ = 0;
};

// The report `number` of the ten-year job's BHA halfway through and its last day, made straight
// through the dispatcher into a combined report in a session started cold, as what that report
// prints for the BHA and day REPORTS was picked on (the personnel report of the current job,
// as its dialog answered "Current Job" lists it); its pages, none when it failed.
QVector<reports::PagePtr> PrintedReport(const QString& path, qint16 number, QString reportTime) {
  bench::ColdStart();
  SessionContext& c = session().context;
  c.JobDatabasePath = path;
  c.CurrentJobID = ReportsTabInstall::job();
  c.CurrentBHANumber = ReportsTabInstall::kBha;
  c.CurrentReportDate = LongJobsInstall::lastDay(ReportsTabInstall::kDays);
  if (number == rptPersonnel && reporttab::BuildPersonnelTable(db::Open(path), reporttab::PersonnelScope::CurrentJob,
                                                               c.CurrentJobID, QDate(), QDate()) < 0)
    return {};
  ChartsReport() = std::make_shared<reports::Report>(QStringLiteral("Charts"));
  QVector<reports::PagePtr> pages;
  if (RunReport(rptToCombined, number, reportTime)) pages = ChartsReport()->pages().pages();
  ChartsReport().reset();
  return pages;
}

// Where the pages `shown` differ from `printed` in their count or in a text, or the place of a
// text, of a page; empty when they are alike.
QString PagesDiffer(const QVector<reports::PagePtr>& shown, const QVector<reports::PagePtr>& printed) {
  if (shown.size() != printed.size())
    return QStringLiteral("%1 pages shown, the report prints %2").arg(shown.size()).arg(printed.size());
  const auto texts = [](const reports::PagePtr& page) {
    QStringList out;
    for (const reports::DisplayItem& item : page->items())
      if (item.kind == reports::ItemKind::Text)
        out << QStringLiteral("%1,%2 %3").arg(item.rect.x()).arg(item.rect.y()).arg(item.text);
    return out;
  };
  for (qsizetype p = 0; p < shown.size(); ++p) {
    const QStringList a = texts(shown[p]), b = texts(printed[p]);
    if (a == b) continue;
    qsizetype i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    return QStringLiteral("page %1 shows \"%2\" where the report prints \"%3\"").arg(p + 1).arg(a.value(i), b.value(i));
  }
  return {};
}

// An entry of REPORTS picked as the user does it on a ten-year job (ReportsTabInstall): the
// job window opened in a session started cold (bench::ColdStart), the BHA halfway through the
// job chosen in BHA INFO's list, REPORTS turned to (its remembered report, the last day's
// daily report, shown), then the entry picked; what is timed is the pick, until the report's
// pages are shown. The personnel report's dialog is answered "Current Job", OK. The pages
// shown must be those the entry's report prints for the BHA and day picked (PrintedReport: the
// same count, the same texts in the same places), the session still on that BHA and day. The
// floor, started cold as well: the plain read of the rows the report prints (PickedReport),
// and the pages shown drawn straight into a PDF (the goal: at most 2). Counters: rows (those
// SQLite handed the program on the job database's connection during the pick), floor_rows,
// pages, report_ms, floor_ms (read_ms of it) and ratio.
void BM_ReportsTabTenYears_Cold(benchmark::State& state, PickedReport picked) {
  static const ReportsTabInstall install;
  install.use();
  WireDailyWindows();
  const QString entry = QString::fromLatin1(picked.entry);
  const QDate lastDay = LongJobsInstall::lastDay(ReportsTabInstall::kDays);
  double report = 0, floor = 0, read = 0;
  int floorRows = 0, pages = 0;
  qint64 rows = 0;
  for (auto _ : state) {
    state.PauseTiming();
    bench::ColdStart();
    editor::JobWindow* w = OpenOnReports(ReportsTabInstall::kDays, ReportsTabInstall::kBha);
    if (!bench::Check(state, w != nullptr, "the job window did not open on REPORTS with the BHA")) return;
    auto* page = w->findChild<reporttab::ReportTabPage*>(QStringLiteral("ReportTabPage"));
    page->answerPersonnel = [](reporttab::PersonnelReportDialog& dialog) {
      dialog.setScope(1);
      return true;
    };
    double t = -1;
    {
      const RowsHandedOver handed(db::Open(install.path()));
      state.ResumeTiming();
      t = PickReport(w, entry);
      state.PauseTiming();
      rows = handed.rows();
    }
    const QVector<reports::PagePtr> shown = page->viewer()->pages().pages();
    const QString reportTime = page->reportTimeText ? page->reportTimeText() : QString();
    // Still on what the report is of: a report of a BHA sets the day to the BHA's last, one of a
    // day the BHA to the day's.
    const SessionContext& c = session().context;
    const bool ofThePick = c.CurrentJobID == ReportsTabInstall::job() &&
                           (picked.of != PickedReport::Of::Bha || c.CurrentBHANumber == ReportsTabInstall::kBha) &&
                           (picked.of != PickedReport::Of::Day || c.CurrentReportDate == lastDay);
    w->showStartWindow = nullptr;
    delete w;
    QApplication::processEvents();
    if (!bench::Check(state, t >= 0, "REPORTS showed no report")) return;
    if (!bench::Check(state, ofThePick,
                      QStringLiteral("REPORTS left the job, the BHA or the day picked: %1, BHA %2, %3")
                          .arg(c.CurrentJobID)
                          .arg(c.CurrentBHANumber)
                          .arg(c.CurrentReportDate.toString(Qt::ISODate))
                          .toStdString()))
      return;
    pages = int(shown.size());
    if (!bench::Check(state, pages >= picked.leastPages,
                      QStringLiteral("%1 pages, fewer than %2").arg(pages).arg(picked.leastPages).toStdString()))
      return;
    const QString differ = PagesDiffer(shown, PrintedReport(install.path(), picked.report, reportTime));
    if (!bench::Check(state, differ.isEmpty(), (entry + QStringLiteral(": ") + differ).toStdString())) return;
    bench::ColdStart();
    const double r = bench::Seconds([&] { floorRows = picked.readRows(db::Open(install.path())); });
    read += r;
    floor += r + bench::Seconds([&] { bench::DirectPdf(shown, install.folder() + QStringLiteral("/floor.pdf")); });
    report += t;
    if (!bench::Check(state, floorRows >= picked.leastRows,
                      QStringLiteral("%1 rows read, fewer than %2").arg(floorRows).arg(picked.leastRows).toStdString()))
      return;
    state.ResumeTiming();
  }
  PickCounters(state, report, floor, read, int(rows), pages);
  state.counters["floor_rows"] = floorRows;
}

// The twenty entries of the list. A day has 55 activity rows; a BHA's six days 330; the job's
// 200,750; three of the job's BHAs ran the motor, four the rotary-steerable tool. One pick a
// run (the slide sheets of the whole job are minutes with their floor): take the median of
// repetitions.
#define REPORTS_TAB_TEN_YEARS(name, ...)                                         \
  BENCHMARK_CAPTURE(BM_ReportsTabTenYears_Cold, name, PickedReport{__VA_ARGS__}) \
      ->Unit(benchmark::kMillisecond)                                            \
      ->Iterations(1)                                                            \
      ->ComputeStatistics("min", bench::MinOf)
constexpr int kJobRows = 200750;
REPORTS_TAB_TEN_YEARS(Daily, "01. Daily Report(s)", rptDaily, PickedReport::Of::Day, ReadDay, 55, 1);
REPORTS_TAB_TEN_YEARS(Daily2, "02. Daily Report Option 2", rptDaily2, PickedReport::Of::Day, ReadDay, 55, 1);
REPORTS_TAB_TEN_YEARS(DetailedBha, "03. Graphic-Detail of BHAs", rptDetailedBHA, PickedReport::Of::Bha, ReadBhaRows,
                      330, 1);
REPORTS_TAB_TEN_YEARS(DetailedBha2, "04. Graphic-Detail of BHAs -Option 2", rptDetailedBHA2, PickedReport::Of::Bha,
                      ReadBhaRows, 330, 1);
REPORTS_TAB_TEN_YEARS(BhaPicture, "05. Picture of BHA without Detail", rptGraphicBHA, PickedReport::Of::Bha,
                      ReadBhaItems, 15, 1);
REPORTS_TAB_TEN_YEARS(PreBha, "06. PRE-Bha Items Report", rptPreBHA, PickedReport::Of::Bha, ReadBhaItems, 15, 1);
REPORTS_TAB_TEN_YEARS(BhaProposal, "07. BHA Proposal Report", rptBHAProposal, PickedReport::Of::Bha, ReadBhaItems, 15,
                      1);
REPORTS_TAB_TEN_YEARS(
    Motor, "08. Motor Report", rptMotor, PickedReport::Of::Bha,
    [](const QSqlDatabase& db) { return ReadToolRows(db, "Motors"); }, 3 * 330, 1);
REPORTS_TAB_TEN_YEARS(
    RotarySteerable, "09. Rotary Steerable Report", rptRotarySteerable, PickedReport::Of::Bha,
    [](const QSqlDatabase& db) { return ReadToolRows(db, "Rotary Steerable"); }, 4 * 330, 1);
REPORTS_TAB_TEN_YEARS(SlideBha, "10. Slide BHA", rptSlideBHA, PickedReport::Of::Bha, ReadBhaRows, 330, 1);
REPORTS_TAB_TEN_YEARS(
    SlideJob, "11. Slide JOB", rptSlideJob, PickedReport::Of::Job,
    [](const QSqlDatabase& db) { return ReadJobRows(db, false); }, kJobRows, 100);
REPORTS_TAB_TEN_YEARS(SlideBhaEnhanced, "12. Slide BHA - Enhanced", rptSlideBHASurveys, PickedReport::Of::Bha,
                      ReadBhaRows, 330, 1);
REPORTS_TAB_TEN_YEARS(
    SlideJobEnhanced, "13. Slide JOB - Enhanced", rptSlideJobSurveys, PickedReport::Of::Job,
    [](const QSqlDatabase& db) { return ReadJobRows(db, false); }, kJobRows, 100);
REPORTS_TAB_TEN_YEARS(ToolsOnLocation, "14. Tools on Location", rptToolsOnLocation, PickedReport::Of::Job, ReadTools,
                      60, 1);
REPORTS_TAB_TEN_YEARS(
    ToolUtilization, "15. Tool Utilization Report", rptToolUtilization, PickedReport::Of::Job,
    [](const QSqlDatabase& db) { return ReadJobRows(db, true); }, kJobRows, 10);
REPORTS_TAB_TEN_YEARS(InvoiceSummary, "16. Field Invoice Summary", rptInvoiceSummary, PickedReport::Of::Job, ReadCosts,
                      3 * 3650, 1);
REPORTS_TAB_TEN_YEARS(CostDetail, "17. Cost Estimation Detail", rptCostDetail, PickedReport::Of::Job, ReadCosts,
                      3 * 3650, 10);
REPORTS_TAB_TEN_YEARS(
    BhaSummary, "18. Summary Report for ALL BHA's", rptBHASummary, PickedReport::Of::Job,
    [](const QSqlDatabase& db) { return ReadJobRows(db, false); }, kJobRows, 10);
REPORTS_TAB_TEN_YEARS(
    JobCharts, "19. Post Well Chart Reports", rptJobCharts, PickedReport::Of::Job,
    [](const QSqlDatabase& db) { return ReadJobRows(db, false); }, kJobRows, 2);
REPORTS_TAB_TEN_YEARS(Personnel, "20. Personnel Reports", rptPersonnel, PickedReport::Of::Job, ReadPeople, 3650, 1);

// ---- The first open of a session, in a process of its own -------------------------------

const char* const kOpenTwice = "--open-twice";
const char* const kReadOnce = "--read-once";

// Opens the job from the start window as the user does, once and then again (each time until
// the window is shown with its first tab filled); prints "first repeat" in seconds.
int OpenTwice() {
  WireDailyWindows();
  ResetSession();
  jobs::StartupRepairDone() = true;
  jobs::StartWindow start(nullptr, false);
  start.Form_Load();
  start.show();
  QApplication::processEvents();
  if (qEnvironmentVariableIsSet("TRACE_SQL"))
    sqlite3_trace_v2(
        db::NativeHandle(db::Open(ReadINI(kSettingsFile, "DATABASE", "LOCATION"))), SQLITE_TRACE_STMT,
        [](unsigned, void*, void* p, void*) {
          char* e = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(p));
          fprintf(stderr, "SQL %s\n", e);
          sqlite3_free(e);
          return 0;
        },
        nullptr);
  double times[2];
  for (double& t : times) {
    t = bench::Seconds([&] {
      session().context.CurrentJobID = kJob;
      session().context.CurrentReportDate = QDate();
      start.GoToSelectedJob();
      QApplication::processEvents();
    });
    if (qEnvironmentVariableIsSet("TRACE_SQL")) fprintf(stderr, "SQL ----\n");
    editor::JobWindow* w = editor::CurrentJobWindow();
    if (!w || !w->isVisible()) return 1;  // the job window did not open
    delete w;
    start.show();
    QApplication::processEvents();
  }
  printf("%.9f %.9f\n", times[0], times[1]);
  return 0;
}

// The floor of the first open: the connection open (as the start window holds it), the rows
// read once; prints the seconds of the reads.
int ReadOnce() {
  const QSqlDatabase db = db::Open(ReadINI(kSettingsFile, "DATABASE", "LOCATION"));
  db::Scalar(db, "SELECT count(*) FROM sqlite_master");
  int rows = 0;
  printf("%.9f\n", bench::Seconds([&] { rows = ReadTheRowsOfTheOpen(db); }));
  return rows > 2000 ? 0 : 1;
}

// What a child printed, as numbers.
QList<double> RunChild(const char* mode) {
  QProcess child;
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(mode)});
  if (!child.waitForFinished(300000) || child.exitCode() != 0) return {};
  QList<double> numbers;
  for (const QByteArray& n : child.readAllStandardOutput().simplified().split(' ')) numbers << n.toDouble();
  return numbers;
}

// The first open of the job in a fresh process against a repeated open in the same process
// (the goal: at most twice as long), and against the floor, a fresh process reading the rows
// the open reads, once. The time shown is the first open's.
void BM_OpenJob_FirstInFreshProcess(benchmark::State& state) {
  static YearInstall install;
  double first = 0, repeat = 0, floor = 0;
  for (auto _ : state) {
    const QList<double> open = RunChild(kOpenTwice);
    const QList<double> read = RunChild(kReadOnce);
    if (!bench::Check(state, open.size() == 2 && read.size() == 1, "a child process failed")) return;
    first += open[0];
    repeat += open[1];
    floor += read[0];
    state.SetIterationTime(open[0]);
  }
  const double n = double(state.iterations());
  state.counters["first_ms"] = first * 1e3 / n;
  state.counters["repeat_ms"] = repeat * 1e3 / n;
  state.counters["floor_ms"] = floor * 1e3 / n;
  state.counters["first_over_repeat"] = repeat > 0 ? first / repeat : 0;
  state.counters["first_over_floor"] = floor > 0 ? first / floor : 0;
}
BENCHMARK(BM_OpenJob_FirstInFreshProcess)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3)
    ->ComputeStatistics("min", bench::MinOf);

// ---- The whole program: started, the job opened, today's report shown ---------------------

const char* const kWholeProgram = "--whole-program";

// How a run of the whole program ends once today's report is shown: the program closed
// (nothing written), or a day's work: the job's record changed on the job window's connection
// and the job window's File > Exit chosen.
const char* const kJustClose = "close";
const char* const kEditThenExit = "edit-exit";

// The main program as `daily` runs it, driven by the automation's clicks ("Go to Selected
// Job", then REPORTS); when the job window shows the daily report of `lastDay`, prints the CPU
// time of the process so far in seconds and ends the program (`end`). Exit status 3 when the
// report shown was not today's.
int WholeProgram(const QDate& lastDay, const QString& end) {
  QTimer watch;
  watch.setInterval(10);
  QObject::connect(&watch, &QTimer::timeout, [&watch, lastDay, end] {
    editor::JobWindow* w = editor::CurrentJobWindow();
    auto* page = w ? w->findChild<reporttab::ReportTabPage*>(QStringLiteral("ReportTabPage")) : nullptr;
    if (!page || page->reportsRun() == 0 || page->viewer()->pages().count() == 0) return;
    watch.stop();
    rusage used{};
    getrusage(RUSAGE_SELF, &used);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    // With the start window's copy as it stands then: a copy made at the run's end is no copy
    // of its start.
    printf("%.6f %s %ld\n", seconds(used.ru_utime) + seconds(used.ru_stime),
           platform::FileStamp(AppPathFile(QStringLiteral("Tempdb.mdb"))).toHex().constData(), used.ru_maxrss);
    fflush(stdout);
    const SessionContext& c = session().context;
    const bool today = c.CurrentReportDate == lastDay &&
                       session().reportOptions.CurrentReportTitle == ReportDayTitle(lastDay, QStringLiteral("0600"));
    if (!today || end != QLatin1String(kEditThenExit)) {
      QApplication::exit(today ? 0 : 3);
      return;
    }
    db::Exec(db::Open(c.JobDatabasePath),
             QStringLiteral("UPDATE tblJOB SET Comment = 'Edited %1' WHERE [Job ID] = '%2'")
                 .arg(QDateTime::currentDateTime().toString(Qt::ISODateWithMs), c.CurrentJobID));
    QAction* exit = w->findChild<QAction*>(QStringLiteral("Exitall"));
    if (!exit) QApplication::exit(4);
    else exit->trigger();
  });
  watch.start();
  return RunDaily();
}

// A program folder and a settings folder of their own, holding a job database with the one
// job of `days` days (as LongJobsInstall's), chosen as the current job.
class WholeProgramInstall {
 public:
  explicit WholeProgramInstall(int days) : days_(days) {
    const QString path = bench::MakeProgramFolders(dir_.path());
    {
      const QSqlDatabase db = db::Open(path);
      db::Transaction t(db);
      LongJobsInstall::fill(db, days);
      t.commit();
    }
    db::Close(path);
    WriteINI(kSettingsFile, "DATABASE", "LOCATION", path);
    WriteINI(kSettingsFile, "DATABASE", "JOBID", LongJobsInstall::job(days));
  }

  // The program started on this install: the CPU seconds until today's report was shown
  // (negative when the program failed or showed another report), the whole run's wall time,
  // whether the start window made its copy of the job database (Tempdb.mdb) anew by then, and
  // the most resident memory the process had held by then (MiB).
  struct Run {
    double cpu = -1, wall = 0;
    bool copied = false;
    double peakMib = 0;
  };
  Run run(const char* end = kJustClose) const {
    const QString copy = dir_.path() + QStringLiteral("/program/Tempdb.mdb");
    const QByteArray copyBefore = platform::FileStamp(copy);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KELVANE_CONFIG_DIR"), dir_.path() + QStringLiteral("/config"));
    env.insert(QStringLiteral("KELVANE_PROGRAM_DIR"), dir_.path() + QStringLiteral("/program"));
    env.insert(QStringLiteral("KELVANE_MESSAGE_LOG"), QStringLiteral("/dev/null"));
    env.insert(QStringLiteral("KELVANE_CLICK"), QStringLiteral("SSCommand1(0);mnuReportTolvin"));
    env.insert(QStringLiteral("KELVANE_CLICK_AFTER_MS"), QStringLiteral("1"));
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
      env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer wall;
    wall.start();
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(kWholeProgram), LongJobsInstall::lastDay(days_).toString(Qt::ISODate),
                 QString::fromLatin1(end)});
    if (!child.waitForFinished(300000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
      return {};
    bool ok = false;
    const QList<QByteArray> said = child.readAllStandardOutput().simplified().split(' ');
    const double cpu = said.size() == 3 ? said[0].toDouble(&ok) : 0;
    return {ok ? cpu : -1, wall.nsecsElapsed() / 1e9, ok && QByteArray::fromHex(said[1]) != copyBefore,
            ok ? said[2].toDouble() / 1024 : 0};
  }

  // Another program writes the job database (a colleague's copy of the program loading a job,
  // a script): one row changed, the connection closed.
  void writtenByAnotherProgram() const {
    const QString path = dir_.path() + QStringLiteral("/program/qzxmast.mdb");
    db::Exec(db::Open(path),
             QStringLiteral("UPDATE tblJOB SET Comment = 'Written elsewhere %1' WHERE [Job ID] = '%2'")
                 .arg(QDateTime::currentDateTime().toString(Qt::ISODateWithMs), LongJobsInstall::job(days_)));
    db::Close(path);
  }

 private:
  QTemporaryDir dir_;
  int days_;
};

// How the runs before a timed run left the job database: as the run before left it after
// only reading, after a day's work ended by the job window's File > Exit, or written by another
// program since.
enum class Before { Reading, DaysWork, AnotherProgram };

// The whole program, each run in a fresh process: started on the job database of a 30-day
// job and on that of a 3,650-day job (each the current job of its own install), the job
// opened from the start window and turned to REPORTS, until today's report (the last day's
// daily report) is shown. The runs of the two jobs alternate, each pair in the other order
// than the last. Counters: cpu_30 and cpu_3650 (mean CPU seconds of the process until the
// report is shown), ratio (3,650 days over 30; the goal is at most 1.5), wall_30 and
// wall_3650 (the whole run's seconds, for information), copied_30 and copied_3650 (the share
// of the runs in which the start window made its copy of the job database anew: none, when
// nothing was written to it since the run before or the run before ended after its writes;
// every one, when another program wrote it since), peak_mib_30 and peak_mib_3650 (the most
// resident memory of the process until the report is shown, mean MiB) and peak_ratio.
void WholeProgramOpenTodaysReport(benchmark::State& state, Before before) {
  static const WholeProgramInstall shortJob(LongJobsInstall::kShort), longJob(LongJobsInstall::kLong);
  const char* end = before == Before::DaysWork ? kEditThenExit : kJustClose;
  // Two runs of each, untimed, as before any run of the user's: the first brings the job
  // database up to date and stores what a job's first open stores; the second finds the
  // database as it then stands and leaves the start window's copy of it for the next run.
  for (int warm = 0; warm < 2; ++warm)
    for (const WholeProgramInstall* install : {&shortJob, &longJob})
      if (!bench::Check(state, install->run(end).cpu >= 0, "the program did not show today's report")) return;
  double cpu[2] = {0, 0}, wall[2] = {0, 0}, copied[2] = {0, 0}, peak[2] = {0, 0};
  bool shortFirst = true;
  for (auto _ : state) {
    WholeProgramInstall::Run runs[2];
    for (int k : shortFirst ? std::array{0, 1} : std::array{1, 0}) {
      const WholeProgramInstall& install = k == 0 ? shortJob : longJob;
      if (before == Before::AnotherProgram) install.writtenByAnotherProgram();
      runs[k] = install.run(end);
    }
    shortFirst = !shortFirst;
    if (!bench::Check(state, runs[0].cpu >= 0 && runs[1].cpu >= 0, "the program did not show today's report")) return;
    for (int k : {0, 1})
      cpu[k] += runs[k].cpu, wall[k] += runs[k].wall, copied[k] += runs[k].copied ? 1 : 0, peak[k] += runs[k].peakMib;
    state.SetIterationTime(runs[1].cpu);
  }
  const double n = double(state.iterations());
  state.counters["cpu_30"] = cpu[0] / n;
  state.counters["cpu_3650"] = cpu[1] / n;
  state.counters["ratio"] = cpu[0] > 0 ? cpu[1] / cpu[0] : 0;
  state.counters["wall_30"] = wall[0] / n;
  state.counters["wall_3650"] = wall[1] / n;
  state.counters["wall_ratio"] = wall[0] > 0 ? wall[1] / wall[0] : 0;
  state.counters["copied_30"] = copied[0] / n;
  state.counters["copied_3650"] = copied[1] / n;
  state.counters["peak_mib_30"] = peak[0] / n;
  state.counters["peak_mib_3650"] = peak[1] / n;
  state.counters["peak_ratio"] = peak[0] > 0 ? peak[1] / peak[0] : 0;
}

void BM_WholeProgram_OpenTodaysReport(benchmark::State& state) { WholeProgramOpenTodaysReport(state, Before::Reading); }
BENCHMARK(BM_WholeProgram_OpenTodaysReport)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3)
    ->ComputeStatistics("min", bench::MinOf);

// Each run a day's work: today's report shown (the time taken until then), the job's record
// changed and File > Exit of the job window chosen; the next run starts on what it left.
void BM_WholeProgram_OpenTodaysReportAfterADaysWork(benchmark::State& state) {
  WholeProgramOpenTodaysReport(state, Before::DaysWork);
}
BENCHMARK(BM_WholeProgram_OpenTodaysReportAfterADaysWork)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3)
    ->ComputeStatistics("min", bench::MinOf);

// Each run the first start after another program wrote the job database: the start window
// copies it anew (copied_* 1).
void BM_WholeProgram_OpenTodaysReportAfterAnotherProgram(benchmark::State& state) {
  WholeProgramOpenTodaysReport(state, Before::AnotherProgram);
}
BENCHMARK(BM_WholeProgram_OpenTodaysReportAfterAnotherProgram)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3)
    ->ComputeStatistics("min", bench::MinOf);

}  // namespace

using namespace kelvane;

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("KELVANE_MESSAGE_LOG")) qputenv("KELVANE_MESSAGE_LOG", "/dev/null");
  if (argc == 2 && (qstrcmp(argv[1], kOpenTwice) == 0 || qstrcmp(argv[1], kReadOnce) == 0)) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return qstrcmp(argv[1], kOpenTwice) == 0 ? OpenTwice() : ReadOnce();
  }
  if (argc == 4 && qstrcmp(argv[1], kWholeProgram) == 0) {
    QApplication app(argc, argv);
    return WholeProgram(QDate::fromString(QString::fromLatin1(argv[2]), Qt::ISODate), QString::fromLatin1(argv[3]));
  }
  return kelvane::bench::RunBenchmarks<QApplication>(argc, argv);
}
