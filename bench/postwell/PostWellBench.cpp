// The post-well pack of a one-year job (365 days, 60 BHAs, 670 reports): produced into one
// combined report and exported to one PDF, against the plain reads and drawing of its parts;
// and the pack's peak memory for a 30-day and a 3,650-day job of 55 activity rows a day
// (BM_PostWellPack_PeakMemory).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <optional>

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
// day, in folders of its own.
class YearJob {
 public:
  explicit YearJob(int days = kDays, int rowsPerDay = 3) {
    const int bhas = std::max(1, days * kBhas / kDays);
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
  QString folder() const { return dir_.path(); }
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

// ---- The pack's peak memory, in a process of its own per job ---------------------------

const char* const kPackMemory = "--pack-memory";

// A line of /proc/self/status in KiB ("VmRSS", "VmHWM"); -1 when it cannot be read.
qint64 StatusKiB(const char* key) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  const QByteArray prefix = QByteArray(key) + ':';
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(prefix)) return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong();
  return -1;
}

// In a fresh process: the pack of a job of `days` days (made in the folder `root` by the
// parent) produced into one combined report and exported to one PDF, as the first work of the
// process; prints the peak resident memory during the pack above the memory before it, in MiB.
// Exit status 1 when the pack failed or the memory could not be read.
int PackMemory(const QString& root) {
  platform::KeepLargeBlocksApart();  // as the program does at its start
  qputenv("KELVANE_CONFIG_DIR", (root + QStringLiteral("/config")).toLocal8Bit());
  qputenv("KELVANE_PROGRAM_DIR", (root + QStringLiteral("/program")).toLocal8Bit());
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
    plan = PlanQuick(all, ReadJobLists(db, c.CurrentJobID));
  }
  // The peak so far is forgotten: from here on it is the pack's.
  QFile clear(QStringLiteral("/proc/self/clear_refs"));
  if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1) return 1;
  clear.close();
  const qint64 before = StatusKiB("VmRSS");
  PostWellBatch batch;
  const BatchResult result = batch.Run(plan, QStringLiteral("2400"));
  const bool exported = ExportPdf(ChartsReport()->pages(), root + QStringLiteral("/pack.pdf"));
  ChartsReport().reset();
  const qint64 peak = StatusKiB("VmHWM");
  if (!exported || !result.failures.isEmpty() || result.pageCount == 0 || before < 0 || peak < 0) return 1;
  printf("%.3f %d\n", (peak - before) / 1024.0, result.pageCount);
  return 0;
}

// The pack's memory of one job: the child's figures (MiB, pages); none when it failed.
std::optional<std::pair<double, int>> PackMemoryOf(const YearJob& job) {
  QProcess child;
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kPackMemory), job.folder()});
  if (!child.waitForFinished(3600000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
    return std::nullopt;
  const QList<QByteArray> figures = child.readAllStandardOutput().simplified().split(' ');
  if (figures.size() != 2) return std::nullopt;
  return std::pair{figures[0].toDouble(), figures[1].toInt()};
}

// The post-well pack of every report of the quick page of a 30-day and of a 3,650-day job,
// each produced into one combined report and exported to one PDF in a fresh process, the
// first work of that process. Counters: mib_30 and mib_3650, the peak resident memory of the
// pack above the process's memory before it (MiB, mean), ratio (3,650 days over 30; the
// goal is at most 1.5), pages_30 and pages_3650.
void BM_PostWellPack_PeakMemory(benchmark::State& state) {
  // As dense as the other long-job benchmarks: 55 activity rows a day.
  static const YearJob shortJob(30, kRowsPerDay), longJob(3650, kRowsPerDay);
  double mib[2] = {0, 0};
  int pages[2] = {0, 0};
  for (auto _ : state) {
    const auto small = PackMemoryOf(shortJob), large = PackMemoryOf(longJob);
    if (!bench::Check(state, small && large, "a pack failed")) return;
    mib[0] += small->first, mib[1] += large->first;
    pages[0] = small->second, pages[1] = large->second;
    state.SetIterationTime(large->first);
  }
  const double n = double(state.iterations());
  state.counters["mib_30"] = mib[0] / n;
  state.counters["mib_3650"] = mib[1] / n;
  state.counters["ratio"] = mib[0] > 0 ? mib[1] / mib[0] : 0;
  state.counters["pages_30"] = pages[0];
  state.counters["pages_3650"] = pages[1];
}
BENCHMARK(BM_PostWellPack_PeakMemory)->UseManualTime()->Iterations(1)->ComputeStatistics("min", bench::MinOf);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && qstrcmp(argv[1], kPackMemory) == 0) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return PackMemory(QString::fromLocal8Bit(argv[2]));
  }
  return kelvane::bench::RunBenchmarks<QApplication>(argc, argv);
}
