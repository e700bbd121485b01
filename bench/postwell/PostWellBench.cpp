// The post-well pack of a one-year job (365 days, 60 BHAs, 670 reports): produced into one
// combined report and exported to one PDF, against the plain reads and drawing of its parts;
// the pack's peak memory for a 30-day job and for the whole-job reports and last 30 days of a
// 3,650-day job of 55 activity rows a day (BM_PostWellPack_PeakMemory); and its CPU per page,
// peak memory and temporary spill file for a one-year and a ten-year job of that density
// (BM_PostWellPack_PerPage).

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/postwell/TemporaryFiles.h"
#include "bench/support/BenchSupport.h"
#include "bench/support/PagesFloor.h"
#include "core/db/Database.h"
#include "core/session/Session.h"
#include "core/settings/Settings.h"
#include "core/units/Units.h"
#include "jobs/postwell/PostWell.h"
#include "platform/Memory.h"
#include "reports/dispatch/RunReport.h"
#include "ui/report/engine/PageRenderer.h"
#include "ui/report/engine/Report.h"

using namespace kelvane;
using namespace kelvane::postwell;

namespace {

constexpr int kDays = 365;
constexpr int kBhas = 60;
constexpr int kRowsPerDay = 55;  // the pack's memory: as dense a log as the other long jobs

// A job of `days` days, a BHA every six days or so (60 a year), `rowsPerDay` activity rows a
// day, in folders of its own (temporary ones, or those under `root`, which stay).
class YearJob {
 public:
  explicit YearJob(int days = kDays, int rowsPerDay = 3, const QString& root = QString())
      : root_(root.isEmpty() ? dir_.path() : root) {
    const int bhas = std::max(1, days * kBhas / kDays);
    path_ = bench::MakeProgramFolders(root_, true);
    QDir().mkpath(root_ + QStringLiteral("/program/logos"));
    const QString logo = root_ + QStringLiteral("/program/logos/company.png");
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
    for (int bha = 1; bha <= bhas; ++bha) {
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
    // A day of drilling and sliding every day, each BHA in the hole for about six days; 40 ft
    // drilled a day whatever the rows a day.
    QSqlQuery row(db);
    row.prepare(
        QStringLiteral("INSERT INTO tbljobdateitems ([JOB ID], DATE, [START TIME], [END TIME], Code, "
                       "[Start Depth], [End Depth], [BHA#], FLOWRATE, RPM, [Mud Wt]) VALUES ('Y-1', ?, ?, "
                       "?, ?, ?, ?, ?, 400, 60, 12)"));
    const auto insert = [&](const QString& day, const QString& start, const QString& end, const QString& code,
                            double from, double to, int bha) {
      for (const QVariant& v : QVariantList{day, start, end, code, from, to, bha}) row.addBindValue(v);
      if (!row.exec()) qFatal("activity row not written");
    };
    const auto clock = [](int minutes) {
      return QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QChar('0')).arg(minutes % 60, 2, 10, QChar('0'));
    };
    for (int d = 0; d < days; ++d) {
      const QString day = QDate(2026, 1, 1).addDays(d).toString(Qt::ISODate);
      const int bha = 1 + d * bhas / days;
      const double top = 1000 + d * 40.0;
      db::Exec(db,
               QStringLiteral("INSERT INTO tbljobdate ([Job ID], Date, [General Comment]) VALUES ('Y-1', ?, "
                              "'Drilling ahead')"),
               {day});
      if (rowsPerDay == 3) {
        insert(day, QStringLiteral("00:00"), QStringLiteral("08:00"), QStringLiteral("Drilling"), top, top + 30, bha);
        insert(day, QStringLiteral("08:00"), QStringLiteral("10:00"), QStringLiteral("Sliding"), top + 30, top + 40,
               bha);
        insert(day, QStringLiteral("10:00"), QStringLiteral("11:00"), QStringLiteral("Circulating"), top + 40, top + 40,
               bha);
        continue;
      }
      // The day cut into equal slots as the other long-job benchmarks cut it: drilling,
      // sliding, drilling, circulating, a survey, over and over.
      const char* codes[] = {"Drilling", "Sliding", "Drilling", "Circulating", "MWD Survey"};
      const int minutes = 1440 / rowsPerDay;
      const int drilling = (rowsPerDay / 5) * 3 + std::min(rowsPerDay % 5, 3);
      const double step = 40.0 / std::max(1, drilling);
      double depth = top;
      for (int k = 0; k < rowsPerDay; ++k) {
        const double length = k % 5 < 3 ? step : 0;
        insert(day, clock(k * minutes), clock((k + 1) * minutes), QString::fromLatin1(codes[k % 5]), depth,
               depth + length, bha);
        depth += length;
      }
    }
    t.commit();
    select();
  }
  ~YearJob() { db::Close(path_); }
  QString folder() const { return root_; }
  const QVector<PlannedReport>& plan() const { return plan_; }

  // The job in the session, and the pack of every report of the quick page planned.
  void select() {
    ResetSession();
    SessionContext& c = session().context;
    c.JobDatabasePath = path_;
    c.CurrentJobID = QStringLiteral("Y-1");
    c.CurrentBHANumber = 1;
    c.CurrentReportDate = QDate(2026, 1, 1);
    units::LoadJobUnits(0);
    QuickChoice all;
    all.boxes.fill(true);
    plan_ = PlanQuick(all, ReadJobLists(db::Open(path_), c.CurrentJobID));
  }

 private:
  QTemporaryDir dir_;
  QString root_;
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
    bool packed = false;
    combined += Seconds([&] {
      PostWellBatch batch;
      const BatchResult result = batch.Run(plan, QStringLiteral("2400"));
      pages = result.pageCount;
      packed = result.failures.isEmpty() && ExportPdf(ChartsReport()->pages(), folder + QStringLiteral("/pack.pdf"));
    });
    all = ChartsReport()->pages().pages();
    ChartsReport().reset();
    if (!bench::Check(state, packed && pages > 0, "the pack failed")) return;
    bench::ColdStart();
    int rows = 0;
    reads += Seconds([&] {
      const QSqlDatabase db = db::Open(session().context.JobDatabasePath);
      for (const PlannedReport& part : plan) rows += ReadPart(db, part);
    });
    drawing += Seconds([&] { bench::DirectPdf(all, folder + QStringLiteral("/floor.pdf")); });
    int made = 0;
    oneByOne += Seconds([&] {
      for (int i = 0; i < plan.size(); ++i) {
        PostWellBatch batch;
        const BatchResult result = batch.Run({plan[i]}, QStringLiteral("2400"));
        made += result.failures.isEmpty() &&
                ExportPdf(ChartsReport()->pages(), folder + QStringLiteral("/one-%1.pdf").arg(i));
        ChartsReport().reset();
      }
    });
    if (!bench::Check(state, rows > plan.size() && made == plan.size(), "a part of the floor or a report failed"))
      return;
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

// ---- The pack in a process of its own per job: its memory, its CPU per page, its spill ----

const char* const kPackChild = "--pack";
// For a look at one pack by hand: `--job DAYS ROOT` makes the job of DAYS days (55 activity
// rows a day) under ROOT, which stays; `--pack ROOT [LAST_DAYS]` then runs its pack as the
// benchmarks do (with LAST_DAYS, the sample of it that PackOf describes).
const char* const kJobOnly = "--job";

// A line of /proc/self/status in KiB ("VmRSS", "VmHWM"); -1 when it cannot be read.
qint64 StatusKiB(const char* key) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  const QByteArray prefix = QByteArray(key) + ':';
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(prefix)) return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong();
  return -1;
}

// The CPU seconds of this process so far, every thread's, user and system.
double CpuSeconds() {
  rusage used{};
  getrusage(RUSAGE_SELF, &used);
  const auto seconds = [](const timeval& t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(used.ru_utime) + seconds(used.ru_stime);
}

// The bytes of the files this process has open in `folder`, named or not (a temporary file
// may have no name in the folder): those of SQLite's temporary databases (named "etilqs_…"),
// and the others.
struct OpenFiles {
  qint64 sqlite = 0, others = 0;
};
OpenFiles OpenFileBytes(const QString& folder) {
  OpenFiles bytes;
  const QDir descriptors(QStringLiteral("/proc/self/fd"));
  for (const QString& fd : descriptors.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
    const QString link = descriptors.filePath(fd), target = QFile::symLinkTarget(link);
    if (!target.startsWith(folder + QLatin1Char('/'))) continue;
    struct stat st {};
    if (::stat(QFile::encodeName(link).constData(), &st) != 0) continue;
    (QFileInfo(target).fileName().startsWith(QLatin1String("etilqs_")) ? bytes.sqlite : bytes.others) += st.st_size;
  }
  return bytes;
}

// What a child reports of its pack.
struct PackFigures {
  double mib = 0;            // peak resident memory during the pack above the memory before it
  int pages = 0;             // pages made
  int reports = 0;           // reports planned (each one produced: a failure fails the child)
  int dailyReports = 0;      // of them, the reports of a day
  double cpuSeconds = 0;     // CPU of the pack and its export
  qint64 spillBytes = 0;     // the most the pack's own temporary files (its pages' spool, its
                             // reports' rows) held at once, looked at every few milliseconds
  qint64 pdfBytes = 0;       // the PDF exported
  qint64 sqliteBytes = 0;    // the most SQLite's temporary files held at once (every write counted)
  qint64 togetherBytes = 0;  // the most both held at once (SQLite's at every write, the spill as looked at)
};

// Looks at the pack's own temporary files every few milliseconds while it stands, notes the most
// they held and tells the count of SQLite's (which then notes the most both held at once). Its
// CPU is its own, not the pack's.
class SpillWatch {
 public:
  explicit SpillWatch(const QString& folder)
      : thread_([this, folder] {
          while (!stop_.load()) {
            look(folder);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
          }
          timespec used{};
          clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
          cpu_ = double(used.tv_sec) + used.tv_nsec / 1e9;
        }) {}
  ~SpillWatch() { stop(); }
  SpillWatch(const SpillWatch&) = delete;
  SpillWatch& operator=(const SpillWatch&) = delete;

  // Stops looking, after a last look.
  void stop() {
    if (!thread_.joinable()) return;
    stop_.store(true);
    thread_.join();
  }
  void look(const QString& folder) {
    const qint64 spill = OpenFileBytes(folder).others;
    qint64 was = most_.load();
    while (spill > was && !most_.compare_exchange_weak(was, spill)) {
    }
    bench::SetOtherTemporaryBytes(spill);
  }
  qint64 most() const { return most_.load(); }
  double cpuSeconds() const { return cpu_; }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<qint64> most_{0};
  double cpu_ = 0;
  std::thread thread_;
};

// The job's lists cut to its last `lastDays` days and the BHAs that ran in them.
JobLists LastDaysOf(const QSqlDatabase& db, const QString& jobId, JobLists lists, int lastDays) {
  if (lists.days.size() <= lastDays) return lists;
  lists.days.remove(0, lists.days.size() - lastDays);
  lists.bhas.clear();
  QSqlQuery bhas = db::Exec(db,
                            QStringLiteral("SELECT DISTINCT [BHA#] FROM tbljobdateitems WHERE [JOB ID] = ? AND "
                                           "[DATE] >= ? ORDER BY [BHA#]"),
                            {jobId, lists.days.first().toString(Qt::ISODate)});
  while (bhas.next()) lists.bhas << bhas.value(0).toInt();
  return lists;
}

// In a fresh process: the pack of a job (made in the folder `root` by the parent) produced
// into one combined report and exported to one PDF, as the first work of the process; prints
// the PackFigures. With `lastDays`, the day and BHA reports are those of the job's last
// `lastDays` days only (the whole-job reports stay). The temporary files go to a folder of
// their own: the pack's own looked at while it runs and once more before the PDF is written
// (the pages are then all in the spool), SQLite's counted at every write. Exit status 1 when
// the pack failed or a figure could not be read.
int PackChild(const QString& root, int lastDays) {
  platform::KeepLargeBlocksApart();  // as the program does at its start
  if (!bench::CountSqliteTemporaryFiles()) return 1;
  qputenv("KELVANE_CONFIG_DIR", (root + QStringLiteral("/config")).toLocal8Bit());
  qputenv("KELVANE_PROGRAM_DIR", (root + QStringLiteral("/program")).toLocal8Bit());
  const QString spill = root + QStringLiteral("/spill-%1").arg(QCoreApplication::applicationPid());
  QDir().mkpath(spill);
  qputenv("TMPDIR", QFile::encodeName(spill));
  ResetSession();
  SessionContext& c = session().context;
  c.JobDatabasePath = root + QStringLiteral("/program/qzxmast.mdb");
  c.CurrentJobID = QStringLiteral("Y-1");
  c.CurrentBHANumber = 1;
  c.CurrentReportDate = QDate(2026, 1, 1);
  QVector<PlannedReport> plan;
  {
    const QSqlDatabase db = db::Open(c.JobDatabasePath);
    units::LoadJobUnits(0);
    QuickChoice all;
    all.boxes.fill(true);
    const JobLists lists = ReadJobLists(db, c.CurrentJobID);
    plan = PlanQuick(all, lastDays > 0 ? LastDaysOf(db, c.CurrentJobID, lists, lastDays) : lists);
  }
  const auto dailyReports = std::count_if(
      plan.begin(), plan.end(), [](const PlannedReport& part) { return part.rows == PlannedReport::Rows::ReportDay; });
  // TRACE_SQL=1: the statements that took the pack's time, summed by their text.
  static std::map<std::string, std::pair<double, int>> statementTimes;
  if (qEnvironmentVariableIsSet("TRACE_SQL"))
    sqlite3_trace_v2(
        db::NativeHandle(db::Open(c.JobDatabasePath)), SQLITE_TRACE_PROFILE,
        [](unsigned, void*, void* p, void* x) {
          auto& t = statementTimes[sqlite3_sql(static_cast<sqlite3_stmt*>(p))];
          t.first += *static_cast<sqlite3_int64*>(x) / 1e6;
          ++t.second;
          return 0;
        },
        nullptr);
  // The peak so far is forgotten: from here on it is the pack's.
  QFile clear(QStringLiteral("/proc/self/clear_refs"));
  if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1) return 1;
  clear.close();
  const qint64 before = StatusKiB("VmRSS");
  bench::ForgetSqliteTemporaryPeaks();
  SpillWatch watch(spill);
  const double cpuBefore = CpuSeconds();
  PostWellBatch batch;
  const BatchResult result = batch.Run(plan, QStringLiteral("2400"));
  watch.look(spill);
  const QString pdf = root + QStringLiteral("/pack.pdf");
  const bool exported = ExportPdf(ChartsReport()->pages(), pdf);
  ChartsReport().reset();
  watch.stop();
  const double cpu = CpuSeconds() - cpuBefore - watch.cpuSeconds();
  const qint64 peak = StatusKiB("VmHWM");
  QDir(spill).removeRecursively();
  std::vector<std::pair<double, std::string>> slowest;
  for (const auto& [sql, t] : statementTimes)
    slowest.emplace_back(t.first, QByteArray::number(t.second).toStdString() + "x " + sql.substr(0, 300));
  std::sort(slowest.rbegin(), slowest.rend());
  for (std::size_t i = 0; i < std::min<std::size_t>(slowest.size(), 40); ++i)
    fprintf(stderr, "%10.1f ms %s\n", slowest[i].first, slowest[i].second.c_str());
  if (!exported || !result.failures.isEmpty() || result.pageCount == 0 || before < 0 || peak < 0) return 1;
  printf("%.3f %d %d %d %.3f %lld %lld %lld %lld\n", (peak - before) / 1024.0, result.pageCount, int(plan.size()),
         int(dailyReports), cpu, watch.most(), qint64(QFileInfo(pdf).size()), bench::SqliteTemporaryPeak(),
         bench::TemporaryPeakWithOthers());
  return 0;
}

// The child's figures for one job's pack, or with `lastDays` for its sample: every report of
// the whole job, and the day and BHA reports of the job's last `lastDays` days; none when it
// failed.
std::optional<PackFigures> PackOf(const YearJob& job, int lastDays = 0) {
  QProcess child;
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  QStringList arguments{QString::fromLatin1(kPackChild), job.folder()};
  if (lastDays > 0) arguments << QString::number(lastDays);
  child.start(QCoreApplication::applicationFilePath(), arguments);
  if (!child.waitForFinished(3600000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
    return std::nullopt;
  const QList<QByteArray> figures = child.readAllStandardOutput().simplified().split(' ');
  if (figures.size() != 9) return std::nullopt;
  return PackFigures{figures[0].toDouble(),   figures[1].toInt(),      figures[2].toInt(),
                     figures[3].toInt(),      figures[4].toDouble(),   figures[5].toLongLong(),
                     figures[6].toLongLong(), figures[7].toLongLong(), figures[8].toLongLong()};
}

// The long jobs of these benchmarks, as dense as the other long-job benchmarks (55 activity
// rows a day), each made once.
const YearJob& DenseJob(int days) {
  static std::map<int, std::unique_ptr<YearJob>> jobs;
  // Closed and removed while the application stands (after it, closing a database crashed).
  static const bool removedWithTheApplication = (qAddPostRoutine([] { jobs.clear(); }), true);
  Q_UNUSED(removedWithTheApplication);
  std::unique_ptr<YearJob>& job = jobs[days];
  if (!job) job = std::make_unique<YearJob>(days, kRowsPerDay);
  return *job;
}

// The post-well pack's peak memory: every report of the quick page of a 30-day job against a
// sample of a 3,650-day job of the same density, each produced into one combined report and
// exported to one PDF in a fresh process, the first work of that process. The sample is every
// report of the whole ten-year job (the job slide report, the summaries, the charts: those
// that grow with the job) and the day and BHA reports of its last 30 days, as many as the
// 30-day pack holds: what a report over ten years holds at once, not the thousands of
// reports of a day or a BHA that come and go one after another (BM_PostWellPack_PerPage's
// mib_3650 is the whole ten-year pack's). Counters: mib_30 and mib_3650, the peak resident
// memory of each above the process's memory before it (MiB, mean), ratio (the sample over the
// 30-day pack; the goal is at most 1.5), pages_30 and pages_3650, reports_30 and
// reports_3650, rows_a_day (the density of both jobs).
void BM_PostWellPack_PeakMemory(benchmark::State& state) {
  constexpr int kLastDays = 30;
  const YearJob &shortJob = DenseJob(kLastDays), &longJob = DenseJob(3650);
  double mib[2] = {0, 0};
  int pages[2] = {0, 0}, reports[2] = {0, 0};
  for (auto _ : state) {
    const auto small = PackOf(shortJob), large = PackOf(longJob, kLastDays);
    if (!bench::Check(state, small && large, "a pack failed")) return;
    // Both packs made their pages, each with the day reports of 30 days; the sample's
    // whole-job reports are ten years long, so it holds more pages.
    if (!bench::Check(state,
                      small->pages > 0 && large->pages > small->pages && small->dailyReports == kLastDays &&
                          large->dailyReports == kLastDays && large->reports < large->pages,
                      "a pack made the wrong reports or pages"))
      return;
    mib[0] += small->mib, mib[1] += large->mib;
    pages[0] = small->pages, pages[1] = large->pages;
    reports[0] = small->reports, reports[1] = large->reports;
    state.SetIterationTime(large->mib);
  }
  const double n = double(state.iterations());
  state.counters["mib_30"] = mib[0] / n;
  state.counters["mib_3650"] = mib[1] / n;
  state.counters["ratio"] = mib[0] > 0 ? mib[1] / mib[0] : 0;
  state.counters["pages_30"] = pages[0];
  state.counters["pages_3650"] = pages[1];
  state.counters["reports_30"] = reports[0];
  state.counters["reports_3650"] = reports[1];
  state.counters["rows_a_day"] = kRowsPerDay;
}
BENCHMARK(BM_PostWellPack_PeakMemory)->UseManualTime()->Iterations(1)->ComputeStatistics("min", bench::MinOf);

// The CPU per printed page of the pack of a one-year and of a ten-year job (365 and 3,650
// days of 55 activity rows), each in a fresh process as above: a pack should cost the same
// per page whatever the length of the job. Counters: ms_per_page_365 and ms_per_page_3650
// (CPU of the pack and its export over its pages), ratio (ten years over one; the goal is at
// most 1.3), pages_365 and pages_3650, cpu_s_365 and cpu_s_3650; the ten-year pack's
// temporary files against its PDF: spill_mib_3650 (the most its own spill files held at once),
// sqlite_temp_mib_3650 (the most SQLite's temporary files held at once), pdf_mib_3650,
// spill_over_pdf, temp_over_pdf (the two peaks added, over the PDF: the goal is at most 1)
// and together_mib_3650 (the most both held at once, the spill as often as it is looked at);
// mib_365 and mib_3650, the peak resident memory of each pack above the process's before it;
// rows_a_day.
void BM_PostWellPack_PerPage(benchmark::State& state) {
  const YearJob &oneYear = DenseJob(365), &tenYears = DenseJob(3650);
  double cpu[2] = {0, 0}, mib[2] = {0, 0};
  int pages[2] = {0, 0};
  qint64 spill = 0, pdf = 0, sqlite = 0, together = 0;
  for (auto _ : state) {
    const auto small = PackOf(oneYear), large = PackOf(tenYears);
    if (!bench::Check(state, small && large && small->pages > 0 && large->pages > small->pages, "a pack failed"))
      return;
    cpu[0] += small->cpuSeconds, cpu[1] += large->cpuSeconds;
    mib[0] += small->mib, mib[1] += large->mib;
    pages[0] = small->pages, pages[1] = large->pages;
    spill = large->spillBytes, pdf = large->pdfBytes, sqlite = large->sqliteBytes, together = large->togetherBytes;
    state.SetIterationTime(large->cpuSeconds);
  }
  const double n = double(state.iterations());
  const double perPage[2] = {cpu[0] / n / pages[0] * 1e3, cpu[1] / n / pages[1] * 1e3};
  state.counters["ms_per_page_365"] = perPage[0];
  state.counters["ms_per_page_3650"] = perPage[1];
  state.counters["ratio"] = perPage[0] > 0 ? perPage[1] / perPage[0] : 0;
  state.counters["pages_365"] = pages[0];
  state.counters["pages_3650"] = pages[1];
  state.counters["cpu_s_365"] = cpu[0] / n;
  state.counters["cpu_s_3650"] = cpu[1] / n;
  state.counters["spill_mib_3650"] = double(spill) / (1 << 20);
  state.counters["pdf_mib_3650"] = double(pdf) / (1 << 20);
  state.counters["spill_over_pdf"] = pdf > 0 ? double(spill) / double(pdf) : 0;
  state.counters["sqlite_temp_mib_3650"] = double(sqlite) / (1 << 20);
  state.counters["temp_over_pdf"] = pdf > 0 ? double(spill + sqlite) / double(pdf) : 0;
  state.counters["together_mib_3650"] = double(together) / (1 << 20);
  state.counters["mib_365"] = mib[0] / n;
  state.counters["mib_3650"] = mib[1] / n;
  state.counters["rows_a_day"] = kRowsPerDay;
}
BENCHMARK(BM_PostWellPack_PerPage)
    ->Unit(benchmark::kSecond)
    ->UseManualTime()
    ->Iterations(1)
    ->ComputeStatistics("min", bench::MinOf);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && qstrcmp(argv[1], kJobOnly) == 0) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    YearJob job(QByteArray(argv[2]).toInt(), kRowsPerDay, QString::fromLocal8Bit(argv[3]));
    return 0;
  }
  if ((argc == 3 || argc == 4) && qstrcmp(argv[1], kPackChild) == 0) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return PackChild(QString::fromLocal8Bit(argv[2]), argc == 4 ? QByteArray(argv[3]).toInt() : 0);
  }
  return kelvane::bench::RunBenchmarks<QApplication>(argc, argv);
}
