// Moving jobs in and out of the job database, each against a floor that does the same copies
// the plainest way, on a connection of its own with SQLite's defaults (run untimed beside
// each iteration; counters floor_ms and ratio, the goal being a ratio of at most 2, for the
// backup and restore at most 2.25 as said below it):
//
//   BM_TransferSaveLoadYear   a one-year job written to its transfer file and loaded from it
//                             into another job database; floor: INSERT ... SELECT of the
//                             job's rows into a new attached file, and of the file's rows into
//                             a blank database, one transaction each
//   BM_TransferReloadYear     the one-year job's transfer file loaded over the job it came
//                             from (every row compared and paired with the stored one before
//                             it is replaced); floor: the job's rows and the file's compared
//                             both ways with EXCEPT, then DELETE of the job's rows and INSERT
//                             ... SELECT of the file's, one transaction
//   BM_BatchImport50Files     50 transfer files of a week each loaded by the batch import;
//                             floor: each file attached in turn and its rows appended with
//                             INSERT ... SELECT, one transaction per file
//   BM_BatchImport50FilesOfStoredJobs
//                             the usual batch: 50 files of jobs the database holds, each with
//                             the next day and edits of the last (compared, asked, replaced);
//                             floor: each file attached in turn, its job's rows and the file's
//                             compared both ways with EXCEPT, then DELETE of the job's rows
//                             and INSERT ... SELECT of the file's, one transaction per file
//   BM_WholeProgram_BatchImport50Files, BM_WholeProgram_BatchImport50FilesOfStoredJobs
//                             the same two batches as the user waits for them in the program
//                             (a process each run): "Append Batch of Jobs" clicked in the
//                             start window until the dialog, processed and closed, has left
//                             the tree showing the jobs; floor: the batch's own, beside it
//   BM_BackupRestore100Jobs   the backup of a 100-job database and its restore into an empty
//                             one; floor: VACUUM INTO a new file, and INSERT ... SELECT of
//                             that file's fifteen tables into a blank database. The floor's
//                             file is a copy of every page, the job database's indexes with
//                             its tables, so its restore copies each table's rows and index
//                             entries as they are stored (SQLite's transfer of a table into
//                             one of the same definition). The backup is a transfer file,
//                             the fifteen tables alone, and its restore adds only the rows
//                             whose owner was not stored before it: each row is read,
//                             checked and indexed on its own, some twice the floor's work.
//                             The goal is at most 2.25

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

#include "apps/daily/DailyProgram.h"
#include "bench/support/BenchSupport.h"
#include "core/db/Database.h"
#include "core/schema/Schema.h"
#include "core/schema/Template.h"
#include "core/session/Session.h"
#include "core/settings/Settings.h"
#include "jobs/exchange/BatchImport.h"
#include "jobs/exchange/BatchImportWindow.h"
#include "jobs/exchange/DatabaseCommands.h"
#include "jobs/exchange/TransferFile.h"
#include "jobs/startwindow/StartWindow.h"
#include "platform/Dialogs.h"
#include "platform/Memory.h"
#include "ui/grid/DataGrid.h"
#include "ui/window/JobTree.h"

namespace {

using namespace kelvane;
using namespace kelvane::exchange;

QTemporaryDir& Root() {
  static QTemporaryDir dir;
  return dir;
}
QString ProgramFolder() { return Root().path() + QStringLiteral("/program"); }

// A new blank job database at `path` (a copy of one made once).
void Blank(const QString& path) {
  static const QString blank = [] {
    const QString p = Root().path() + QStringLiteral("/blank.mdb");
    schema::CreateBlankJobDatabase(p);
    db::Close(p);
    return p;
  }();
  db::Close(path);
  QFile::remove(path);
  QFile::copy(blank, path);
  QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
}

// A job of `days` days from 1 January 2023 with `perDay` activity rows a day, `bhas` BHAs of
// 15 items, a day record, a cost and a mud check a day, its units, surveys and inventory.
void AddJob(const QSqlDatabase& db, const QString& id, int days, int perDay, int bhas) {
  db::Exec(db,
           "INSERT INTO tblJOB ([Job ID], Company, Location, [Rig Name], [REPORT TIME]) VALUES (?, ?, ?, ?, '0600')",
           {id, "Northfield Energy", "Reeves County", "Patterson 512"});
  QSqlQuery bha(db), item(db), day(db), row(db), cost(db), survey(db);
  bha.prepare(
      "INSERT INTO tblBHAINFO ([Job no ID], [BHA #], [BHA TYPE], NumJets, Jet1) VALUES (?, ?, 'Steerable', 3, 12)");
  item.prepare(
      "INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No], Description, ODFrac, IDFrac, Length) "
      "VALUES (?, ?, ?, 'Collar', '6 1/2', '2 13/16', 30.5)");
  day.prepare(
      "INSERT INTO tbljobdate ([Job ID], [Date], DD1, [General Comment]) VALUES (?, ?, 'Ann', 'drilling ahead')");
  row.prepare(
      "INSERT INTO tbljobdateitems ([JOB ID], DATE, [START TIME], [END TIME], Code, [Start Depth], [End Depth], "
      "[BHA#], WOB, RPM, FLOWRATE, Inc, Azimuth, Comment) VALUES (?, ?, ?, ?, 'Drilling', ?, ?, ?, '15', 60, 500, "
      "?, ?, 'on bottom')");
  cost.prepare("INSERT INTO TblJobCost ([JOB ID], [GROUP], PRICE, Date) VALUES (?, 'MWD', 1250, ?)");
  survey.prepare("INSERT INTO tbljobsurveys (Jobid, curveno, MD, Inc, Azimuth) VALUES (?, 0, ?, ?, ?)");
  for (int b = 1; b <= bhas; ++b) {
    bha.addBindValue(id), bha.addBindValue(b), bha.exec();
    for (int n = 1; n <= 15; ++n) item.addBindValue(id), item.addBindValue(b), item.addBindValue(n), item.exec();
  }
  int i = 0;
  for (int d = 0; d < days; ++d) {
    const QString date = QDate(2023, 1, 1).addDays(d).toString(Qt::ISODate);
    day.addBindValue(id), day.addBindValue(date), day.exec();
    cost.addBindValue(id), cost.addBindValue(date), cost.exec();
    for (int k = 0; k < perDay; ++k, ++i) {
      const auto time = [&](int m) { return QTime(0, 0).addSecs(m * 60).toString("hh:mm"); };
      const int minutes = 1440 / perDay;
      for (const QVariant& v : QVariantList{id, date, time(k * minutes), time((k + 1) * minutes), i * 1.5,
                                            i * 1.5 + 1.5, 1 + i * bhas / (days * perDay), i % 90, i % 360})
        row.addBindValue(v);
      row.exec();
    }
    survey.addBindValue(id), survey.addBindValue(d * 90.0), survey.addBindValue(d % 90), survey.addBindValue(d % 360);
    survey.exec();
  }
  db::Exec(db, "INSERT INTO tbljobunits ([JOB ID], Measurement, Unit) VALUES (?, 'LENGTH', 'Feet')", {id});
  db::Exec(db, "INSERT INTO TBLJOBINVENTORY (JOBID, [Tool Group], [Serial Number]) VALUES (?, 'MWD', 'S1')", {id});
}

// A job database holding the jobs `ids`.
QString MakeDatabase(const QString& name, const QStringList& ids, int days, int perDay, int bhas) {
  const QString path = Root().path() + QLatin1Char('/') + name;
  Blank(path);
  const QSqlDatabase db = db::Open(path);
  db::Transaction t(db);
  for (const QString& id : ids) AddJob(db, id, days, perDay, bhas);
  t.commit();
  return path;
}

// The floors do the same copies the plainest way: on a connection of their own with SQLite's
// defaults, INSERT ... SELECT across an attached file, one transaction per file, and VACUUM
// INTO for a whole copy.
class PlainConnection {
 public:
  explicit PlainConnection(const QString& path) : name_(QStringLiteral("floor:") + path) {
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
    db_.setDatabaseName(path);
    if (!db_.open()) qFatal("the floor cannot open its database");
  }
  ~PlainConnection() {
    db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(name_);
  }
  void exec(const QString& sql, const QVariantList& values = {}) {
    QSqlQuery q(db_);
    q.prepare(sql);
    for (const QVariant& v : values) q.addBindValue(v);
    if (!q.exec()) qFatal("the floor failed: %s", qPrintable(sql + QStringLiteral(": ") + q.lastError().text()));
  }

 private:
  QString name_;
  QSqlDatabase db_;
};

QString Name(const TravellingTable& t) { return db::QuoteIdentifier(t.name); }

// The job's rows of the fifteen tables into a new file. Seconds.
double SaveFloor(const QString& source, const QString& file, const QString& job) {
  QFile::remove(file);
  return bench::Seconds([&] {
    PlainConnection c(source);
    c.exec(QStringLiteral("ATTACH ? AS f"), {file});
    c.exec(QStringLiteral("BEGIN"));
    for (const TravellingTable& t : TransferTables()) {
      c.exec(QStringLiteral("CREATE TABLE f.%1 AS SELECT * FROM main.%1 WHERE 0").arg(Name(t)));
      c.exec(QStringLiteral("INSERT INTO f.%1 SELECT * FROM main.%1 WHERE %2 = ?")
                 .arg(Name(t), db::QuoteIdentifier(schema::JobKey(t.name))),
             {job});
    }
    c.exec(QStringLiteral("COMMIT"));
    c.exec(QStringLiteral("DETACH f"));
  });
}

// The rows of each file's fifteen tables appended to the database at `target`. Seconds.
double LoadFloor(const QStringList& files, const QString& target) {
  return bench::Seconds([&] {
    PlainConnection c(target);
    for (const QString& file : files) {
      c.exec(QStringLiteral("ATTACH ? AS f"), {file});
      c.exec(QStringLiteral("BEGIN"));
      for (const TravellingTable& t : TransferTables())
        c.exec(QStringLiteral("INSERT INTO main.%1 SELECT * FROM f.%1").arg(Name(t)));
      c.exec(QStringLiteral("COMMIT"));
      c.exec(QStringLiteral("DETACH f"));
    }
  });
}

// A whole copy of the database at `source` into a new file. Seconds.
double CopyFloor(const QString& source, const QString& file) {
  QFile::remove(file);
  return bench::Seconds([&] {
    PlainConnection c(source);
    c.exec(QStringLiteral("VACUUM INTO ?"), {file});
  });
}

void Report(benchmark::State& state, double seconds, double floor) {
  state.counters["floor_ms"] = state.iterations() ? floor * 1e3 / state.iterations() : 0;
  state.counters["ratio"] = floor > 0 ? seconds / floor : 0;
}

void BM_TransferSaveLoadYear(benchmark::State& state) {
  static const QString source = MakeDatabase(QStringLiteral("year.mdb"), {QStringLiteral("Y-1")}, 365, 55, 50);
  const QString file = Root().path() + QStringLiteral("/Y-1.mdb");
  const QString target = Root().path() + QStringLiteral("/target.mdb");
  const QString floorFile = Root().path() + QStringLiteral("/Y-1.floor.mdb");
  const QString floorTarget = Root().path() + QStringLiteral("/target.floor.mdb");
  double seconds = 0, floor = 0;
  for (auto _ : state) {
    state.PauseTiming();
    db::Close(file);
    QFile::remove(file);
    Blank(target);
    state.ResumeTiming();
    QElapsedTimer t;
    t.start();
    session().context.CurrentJobID = QStringLiteral("Y-1");
    const bool done = CopyJobData(source, file, true).done && CopyJobData(file, target, false).done;
    seconds += t.nsecsElapsed() / 1e9;
    state.PauseTiming();
    if (!bench::Check(state,
                      done && db::Scalar(db::Open(target), "SELECT count(*) FROM tbljobdateitems").toInt() == 365 * 55,
                      "the transfer failed"))
      break;
    db::Close(source);
    db::Close(file);
    db::Close(target);
    Blank(floorTarget);
    db::Close(floorTarget);
    floor += SaveFloor(source, floorFile, QStringLiteral("Y-1")) + LoadFloor({floorFile}, floorTarget);
    state.ResumeTiming();
  }
  state.counters["rows"] = db::Scalar(db::Open(source), "SELECT count(*) FROM tbljobdateitems").toDouble();
  Report(state, seconds, floor);
}
BENCHMARK(BM_TransferSaveLoadYear)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TransferReloadYear(benchmark::State& state) {
  static const QString source = MakeDatabase(QStringLiteral("reload.mdb"), {QStringLiteral("Y-1")}, 365, 55, 50);
  const QString file = Root().path() + QStringLiteral("/Y-1.reload.mdb");
  const QString floorTarget = Root().path() + QStringLiteral("/reload.floor.mdb");
  session().context.CurrentJobID = QStringLiteral("Y-1");
  if (!CopyJobData(source, file, true).done) qFatal("no job file");
  db::Close(file);
  QFile::remove(floorTarget);
  QFile::copy(source, floorTarget);
  double seconds = 0, floor = 0;
  for (auto _ : state) {
    platform::Dialogs::clearHistory();
    QElapsedTimer t;
    t.start();
    const TransferResult r = CopyJobData(file, source, false);
    seconds += t.nsecsElapsed() / 1e9;
    if (!bench::Check(state, r.done && platform::Dialogs::history().isEmpty(), "the reload failed or asked")) break;
    state.PauseTiming();
    db::Close(source);
    db::Close(file);
    floor += bench::Seconds([&] {
      PlainConnection c(floorTarget);
      c.exec(QStringLiteral("ATTACH ? AS f"), {file});
      c.exec(QStringLiteral("BEGIN"));
      for (const TravellingTable& t : TransferTables()) {
        const QString stored = QStringLiteral("SELECT * FROM main.%1 WHERE %2 = 'Y-1'")
                                   .arg(Name(t), db::QuoteIdentifier(schema::JobKey(t.name)));
        const QString inFile = QStringLiteral("SELECT * FROM f.%1").arg(Name(t));
        c.exec(QStringLiteral("SELECT count(*) FROM (%1 EXCEPT %2)").arg(stored, inFile));
        c.exec(QStringLiteral("SELECT count(*) FROM (%2 EXCEPT %1)").arg(stored, inFile));
        c.exec(QStringLiteral("DELETE FROM main.%1 WHERE %2 = 'Y-1'")
                   .arg(Name(t), db::QuoteIdentifier(schema::JobKey(t.name))));
        c.exec(QStringLiteral("INSERT INTO main.%1 %2").arg(Name(t), inFile));
      }
      c.exec(QStringLiteral("COMMIT"));
      c.exec(QStringLiteral("DETACH f"));
    });
    state.ResumeTiming();
  }
  Report(state, seconds, floor);
}
BENCHMARK(BM_TransferReloadYear)->Unit(benchmark::kMillisecond)->Iterations(3);

// The batch folder `batch` made anew with a copy of each file of `files`; the copies.
QStringList FreshBatch(const QString& files, const QString& batch) {
  QDir(batch).removeRecursively();
  QDir().mkpath(batch);
  QStringList copies;
  for (const QString& name : QDir(files).entryList({QStringLiteral("*.mdb")})) {
    QFile::copy(files + QLatin1Char('/') + name, batch + QLatin1Char('/') + name);
    copies << batch + QLatin1Char('/') + name;
  }
  return copies;
}

// The batch import of the folder `batch` as the user runs it, the listing and the load, timed
// (added to `seconds`, the listing alone to `listing`); the batch's rows.
QList<BatchRow> ImportBatch(benchmark::State& state, const QString& batch, double& seconds, double& listing) {
  state.ResumeTiming();
  QElapsedTimer t;
  t.start();
  QList<BatchRow> rows = ListBatchFolder(batch);
  listing += t.nsecsElapsed() / 1e9;
  BatchImport import;
  import.LoadFiles(batch, rows);
  seconds += t.nsecsElapsed() / 1e9;
  state.PauseTiming();
  return rows;
}

// 50 transfer files of new jobs "W-1" ... "W-50", a week each (48 activity rows a day, 2 BHAs):
// the folder holding them, made once.
constexpr int kBatchFiles = 50, kBatchDays = 7, kBatchPerDay = 48;
const QString& NewJobFiles() {
  static const QString files = [] {
    const QString folder = Root().path() + QStringLiteral("/files");
    QDir().mkpath(folder);
    for (int j = 1; j <= kBatchFiles; ++j) {
      const QString id = QStringLiteral("W-%1").arg(j);
      const QString one = MakeDatabase(id + QStringLiteral(".src"), {id}, kBatchDays, kBatchPerDay, 2);
      session().context.CurrentJobID = id;
      if (!CopyJobData(one, folder + QLatin1Char('/') + id + QStringLiteral(".mdb"), true).done) qFatal("no job file");
      db::Close(folder + QLatin1Char('/') + id + QStringLiteral(".mdb"));
      db::Close(one);
    }
    return folder;
  }();
  return files;
}

// Whether the job database at `target` holds every row of the 50 new jobs; the activity rows.
int NewJobRows(const QString& target, bool* whole) {
  const int rows = db::Scalar(db::Open(target), "SELECT count(*) FROM tbljobdateitems").toInt();
  *whole = rows == kBatchFiles * kBatchDays * kBatchPerDay &&
           db::Scalar(db::Open(target), "SELECT count(*) FROM TblJobCost").toInt() == kBatchFiles * kBatchDays &&
           db::Scalar(db::Open(target), "SELECT count(*) FROM tblJOB").toInt() == kBatchFiles;
  db::Close(target);
  return rows;
}

void BM_BatchImport50Files(benchmark::State& state) {
  const QString& files = NewJobFiles();
  const QString batch = Root().path() + QStringLiteral("/batch");
  const QString target = Root().path() + QStringLiteral("/batchtarget.mdb");
  const QString floorTarget = Root().path() + QStringLiteral("/batchtarget.floor.mdb");
  double seconds = 0, floor = 0, listing = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const QStringList copies = FreshBatch(files, batch);
    Blank(target);
    session().context.JobDatabasePath = target;
    const QList<BatchRow> rows = ImportBatch(state, batch, seconds, listing);
    // Every file loaded, with every row of its job.
    bool whole = false;
    NewJobRows(target, &whole);
    if (!bench::Check(state,
                      rows.size() == kBatchFiles &&
                          std::all_of(rows.begin(), rows.end(), [](const BatchRow& r) { return r.loaded; }) && whole,
                      "a file was not loaded, or not whole"))
      break;
    for (const QString& copy : copies) db::Close(copy);
    db::Close(target);
    Blank(floorTarget);
    db::Close(floorTarget);
    floor += LoadFloor(copies, floorTarget);
    state.ResumeTiming();
  }
  state.counters["listing_ms"] = listing * 1e3 / state.iterations();
  Report(state, seconds, floor);
}
BENCHMARK(BM_BatchImport50Files)->Unit(benchmark::kMillisecond)->Iterations(3);

// The usual batch: the rigs' daily files of jobs the job database already holds. Each file
// holds its job as stored (a week) with its next day added, and that day's edits of the last
// stored day: the comment of every activity row and the memo and price of its cost line. Each
// load compares the file with the stored job, asks (answered Yes) and replaces the job.
const QStringList& StoredJobIds() {
  static const QStringList ids = [] {
    QStringList list;
    for (int j = 1; j <= kBatchFiles; ++j) list << QStringLiteral("S-%1").arg(j);
    return list;
  }();
  return ids;
}

// The job database as it stood before the batch: the jobs of the files without their last day.
const QString& StoredDatabase() {
  static const QString stored = [] {
    const QString path = MakeDatabase(QStringLiteral("stored.mdb"), StoredJobIds(), kBatchDays + 1, kBatchPerDay, 2);
    const QString next = QDate(2023, 1, 1).addDays(kBatchDays).toString(Qt::ISODate);
    db::Exec(db::Open(path), "DELETE FROM tbljobdate WHERE [Date] = ?", {next});
    db::Exec(db::Open(path), "DELETE FROM tbljobdateitems WHERE [DATE] = ?", {next});
    db::Exec(db::Open(path), "DELETE FROM TblJobCost WHERE [Date] = ?", {next});
    db::Exec(db::Open(path), "DELETE FROM tbljobsurveys WHERE MD = ?", {kBatchDays * 90.0});
    db::Close(path);
    return path;
  }();
  return stored;
}

// The folder of the 50 files of stored jobs, made once.
const QString& StoredJobFiles() {
  static const QString files = [] {
    const QString folder = Root().path() + QStringLiteral("/storedfiles");
    QDir().mkpath(folder);
    const QString last = QDate(2023, 1, 1).addDays(kBatchDays - 1).toString(Qt::ISODate);
    for (const QString& id : StoredJobIds()) {
      const QString one = MakeDatabase(id + QStringLiteral(".next"), {id}, kBatchDays + 1, kBatchPerDay, 2);
      db::Exec(db::Open(one), "UPDATE tbljobdateitems SET Comment = 'reamed and back on bottom' WHERE [DATE] = ?",
               {last});
      db::Exec(db::Open(one), "UPDATE TblJobCost SET Memo = 'standby charged', PRICE = 1300 WHERE [Date] = ?", {last});
      db::Close(one);
      session().context.CurrentJobID = id;
      const QString file = folder + QLatin1Char('/') + id + QStringLiteral(".mdb");
      if (!CopyJobData(one, file, true).done) qFatal("no job file");
      db::Close(file);
    }
    return folder;
  }();
  return files;
}

// A copy of the stored job database at `path`.
void FreshStored(const QString& path) {
  db::Close(path);
  QFile::remove(path);
  QFile::copy(StoredDatabase(), path);
  QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
}

// The activity rows of the job database at `path` that carry the files' edit.
int EditedRows(const QString& path) {
  const int rows =
      db::Scalar(db::Open(path), "SELECT count(*) FROM tbljobdateitems WHERE Comment = 'reamed and back on bottom'")
          .toInt();
  db::Close(path);
  return rows;
}

// Whether the job database at `target` holds every job of the files whole: each day added, each
// edit on its activity rows and cost line.
bool StoredJobsWhole(const QString& target) {
  bool whole = false;
  {
    const QSqlDatabase db = db::Open(target);
    whole = db::Scalar(db, "SELECT count(*) FROM tbljobdateitems").toInt() ==
                kBatchFiles * (kBatchDays + 1) * kBatchPerDay &&
            db::Scalar(db, "SELECT count(*) FROM TblJobCost WHERE Memo = 'standby charged' AND PRICE = 1300").toInt() ==
                kBatchFiles &&
            db::Scalar(db, "SELECT count(*) FROM tbljobsurveys").toInt() == kBatchFiles * (kBatchDays + 1);
  }
  db::Close(target);
  return whole && EditedRows(target) == kBatchFiles * kBatchPerDay;
}

// The floor of a batch of stored jobs: each file attached in turn, its job's rows and the
// file's compared both ways with EXCEPT, the job's rows deleted and the file's appended, one
// transaction per file. Seconds.
double StoredLoadFloor(const QStringList& files, const QString& target) {
  return bench::Seconds([&] {
    PlainConnection c(target);
    for (const QString& file : files) {
      const QString id = QFileInfo(file).completeBaseName();
      c.exec(QStringLiteral("ATTACH ? AS f"), {file});
      c.exec(QStringLiteral("BEGIN"));
      for (const TravellingTable& t : TransferTables()) {
        const QString key = db::QuoteIdentifier(schema::JobKey(t.name));
        const QString job = QStringLiteral("SELECT * FROM main.%1 WHERE %2 = '%3'").arg(Name(t), key, id);
        const QString inFile = QStringLiteral("SELECT * FROM f.%1").arg(Name(t));
        c.exec(QStringLiteral("SELECT count(*) FROM (%1 EXCEPT %2)").arg(job, inFile));
        c.exec(QStringLiteral("SELECT count(*) FROM (%2 EXCEPT %1)").arg(job, inFile));
        c.exec(QStringLiteral("DELETE FROM main.%1 WHERE %2 = '%3'").arg(Name(t), key, id));
        c.exec(QStringLiteral("INSERT INTO main.%1 %2").arg(Name(t), inFile));
      }
      c.exec(QStringLiteral("COMMIT"));
      c.exec(QStringLiteral("DETACH f"));
    }
  });
}

void BM_BatchImport50FilesOfStoredJobs(benchmark::State& state) {
  const QString& files = StoredJobFiles();
  const QString batch = Root().path() + QStringLiteral("/storedbatch");
  const QString target = Root().path() + QStringLiteral("/storedtarget.mdb");
  const QString floorTarget = Root().path() + QStringLiteral("/storedtarget.floor.mdb");
  double seconds = 0, floor = 0, listing = 0;
  for (auto _ : state) {
    state.PauseTiming();
    db::Close(StoredDatabase());
    const QStringList copies = FreshBatch(files, batch);
    FreshStored(target);
    session().context.JobDatabasePath = target;
    platform::Dialogs::script(QStringList(kBatchFiles, QStringLiteral("Yes")));
    platform::Dialogs::clearHistory();
    const QList<BatchRow> rows = ImportBatch(state, batch, seconds, listing);
    // Every file loaded after one question, each day added and each edit on its rows.
    const bool loaded =
        rows.size() == kBatchFiles && std::all_of(rows.begin(), rows.end(), [](const BatchRow& r) { return r.loaded; });
    const bool asked = platform::Dialogs::history().size() == kBatchFiles;
    if (!bench::Check(state, loaded && asked && StoredJobsWhole(target),
                      "a file was not loaded, asked otherwise or loaded wrong"))
      break;
    for (const QString& copy : copies) db::Close(copy);
    db::Close(target);
    FreshStored(floorTarget);
    floor += StoredLoadFloor(copies, floorTarget);
    if (!bench::Check(state, EditedRows(floorTarget) == kBatchFiles * kBatchPerDay, "the floor did not load the files"))
      break;
    state.ResumeTiming();
  }
  state.counters["listing_ms"] = listing * 1e3 / state.iterations();
  Report(state, seconds, floor);
}
BENCHMARK(BM_BatchImport50FilesOfStoredJobs)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- The whole program: "Append Batch of Jobs" until the tree shows the jobs --------------

const char* const kWholeProgramBatch = "--whole-program-batch";

double CpuSeconds() {
  rusage used{};
  getrusage(RUSAGE_SELF, &used);
  const auto seconds = [](const timeval& t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(used.ru_utime) + seconds(used.ru_stime);
}

// Whether the start window's tree shows a job node for each of `ids`.
bool TreeShows(jobs::StartWindow& start, const QStringList& ids) {
  QSet<QString> missing(ids.begin(), ids.end());
  for (QTreeWidgetItemIterator it(start.tree().view()); *it; ++it)
    if (const QString tag = NodeTag(*it); tag.startsWith(QLatin1String("Job,"))) missing.remove(tag.mid(4));
  return missing.isEmpty();
}

// In the child: the main program as `daily` runs it. Once the start window is up, its menu
// command "Append Batch of Jobs" is clicked; in the dialog the user's moves follow at once: the
// report boxes cleared, "Process List" clicked, the dialog closed by its close box. When the
// command is done, the tree must show a job node for each of the jobs `prefix`1 ... `prefix`50
// and the dialog must have listed the 50 files again after the processing (they stay in the
// folder). Prints the seconds from the click until the tree shows the jobs, from the click
// until the dialog shows its list, of "Process List" (with the listing after it), and the CPU
// seconds of the whole span; ends the program with status 0, or 3 when a check failed.
int WholeProgramBatch(const QString& prefix) {
  QStringList ids;
  for (int j = 1; j <= kBatchFiles; ++j) ids << prefix + QString::number(j);
  QTimer watch;
  watch.setInterval(10);
  QObject::connect(&watch, &QTimer::timeout, [&watch, ids] {
    jobs::StartWindow* start = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* s = qobject_cast<jobs::StartWindow*>(w); s && s->isVisible()) start = s;
    auto* command = start ? start->findChild<QAction*>(QStringLiteral("Bjobs")) : nullptr;
    if (!command || !command->isEnabled()) return;
    watch.stop();
    QElapsedTimer clock;
    double opened = -1, processed = -1;
    int relisted = -1;
    // The user's moves in the dialog, as soon as it is shown.
    std::function<void()> inDialog = [&] {
      auto* dialog = qobject_cast<exchange::BatchImportWindow*>(QApplication::activeModalWidget());
      if (!dialog || !dialog->isVisible()) {
        QTimer::singleShot(0, inDialog);
        return;
      }
      opened = clock.nsecsElapsed() / 1e9;
      const qint64 before = clock.nsecsElapsed();
      for (QCheckBox* box : dialog->reportChecks)
        if (box->isChecked()) box->click();
      dialog->processButton->click();
      processed = (clock.nsecsElapsed() - before) / 1e9;
      relisted = dialog->fileGrid->recordCount();
      dialog->close();
    };
    QTimer::singleShot(0, inDialog);
    const double cpu = CpuSeconds();
    clock.start();
    command->trigger();
    const double total = clock.nsecsElapsed() / 1e9;
    const double used = CpuSeconds() - cpu;
    const bool shown = TreeShows(*start, ids);
    printf("%.6f %.6f %.6f %.6f %d %d\n", total, opened, processed, used, relisted, shown ? 1 : 0);
    fflush(stdout);
    QApplication::exit(shown && relisted == kBatchFiles && opened >= 0 ? 0 : 3);
  });
  watch.start();
  return RunDaily();
}

// A program folder and a settings folder of their own, with a batch folder the settings name.
// Each run starts the program on a fresh job database (blank, or the stored jobs) and a fresh
// batch folder holding a copy of each of the files.
class BatchInstall {
 public:
  BatchInstall(QString files, bool stored) : files_(std::move(files)), stored_(stored) {
    // The program folder is made by the program's first start, from the installed resources.
    QDir().mkpath(config());
    QDir().mkpath(dir_.path() + QStringLiteral("/data"));
    const QString ini = config() + QLatin1Char('/') + kSettingsFile;
    WriteINI(ini, "DATABASE", "LOCATION", database());
    WriteINI(ini, "DATABASE", "JOBID", stored ? StoredJobIds().first() : QString());
    WriteINI(ini, "Database", "BatchDirectory", batch());
  }
  QString database() const { return dir_.path() + QStringLiteral("/data/qzxmast.mdb"); }
  QString batch() const { return dir_.path() + QStringLiteral("/batch"); }
  QString messages() const { return dir_.path() + QStringLiteral("/messages.log"); }

  // A fresh job database and batch folder; the batch's files.
  QStringList prepare() const {
    if (stored_) FreshStored(database());
    else Blank(database());
    db::Close(database());
    QFile::remove(messages());
    return FreshBatch(files_, batch());
  }

  struct Run {
    bool ok = false;
    double total = 0, opened = 0, processed = 0, cpu = 0;
  };
  // The program started on this install, the batch imported through the start window.
  Run run(const QString& prefix) const {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KELVANE_CONFIG_DIR"), config());
    env.insert(QStringLiteral("KELVANE_PROGRAM_DIR"), program());
    env.insert(QStringLiteral("KELVANE_MESSAGE_LOG"), messages());
    env.insert(QStringLiteral("KELVANE_MESSAGE_ANSWERS"),
               stored_ ? QStringList(kBatchFiles, QStringLiteral("Yes")).join(QLatin1Char(',')) : QString());
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
      env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kWholeProgramBatch), prefix});
    Run run;
    if (!child.waitForFinished(300000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
      return run;
    const QList<QByteArray> figures = child.readAllStandardOutput().simplified().split(' ');
    if (figures.size() != 6) return run;
    run.total = figures[0].toDouble(), run.opened = figures[1].toDouble(), run.processed = figures[2].toDouble();
    run.cpu = figures[3].toDouble();
    run.ok = true;
    return run;
  }

  // The message boxes the program showed (a line each in the log, beside its beeps).
  int messageCount() const {
    QFile log(messages());
    if (!log.open(QIODevice::ReadOnly)) return 0;
    int boxes = 0;
    for (const QByteArray& line : log.readAll().split('\n')) boxes += line.startsWith("MsgBox\t") ? 1 : 0;
    return boxes;
  }

 private:
  QString config() const { return dir_.path() + QStringLiteral("/config"); }
  QString program() const { return dir_.path() + QStringLiteral("/program"); }
  QTemporaryDir dir_;
  QString files_;
  bool stored_;
};

// The batch import as the user meets it: the program started on a job database (a process each
// run, untimed), "Append Batch of Jobs" clicked in the start window, the 50 files listed by the
// dialog, the report boxes cleared, "Process List" clicked (the files loaded and listed again:
// "Do Nothing" keeps them), the dialog closed, until the start window's tree shows the jobs.
// The time is the wall time of that span in the program. Floor: the batch benchmarks' own, on
// the same files beside each run. Counters: ratio, floor_ms, opened_ms (the click until the
// dialog shows its list), process_ms ("Process List"), rows (activity rows loaded), edited (the
// files' edited rows loaded: stored jobs), questions (the overwrite questions asked: one a stored
// job); for information, cpu_ms (the program's CPU time of the span), floor_cpu_ms and cpu_ratio
// (the same against the floor's CPU time: the floor syncs the disk more often than the program,
// so its wall time, and the ratio with it, moves with how busy the disk is).
void WholeProgramBatchImport(benchmark::State& state, bool stored) {
  // Each made once, when its benchmark first runs.
  static std::unique_ptr<BatchInstall> installs[2];
  std::unique_ptr<BatchInstall>& made = installs[stored ? 1 : 0];
  if (!made) made = std::make_unique<BatchInstall>(stored ? StoredJobFiles() : NewJobFiles(), stored);
  const BatchInstall& install = *made;
  const QString prefix = stored ? QStringLiteral("S-") : QStringLiteral("W-");
  const QString floorTarget = Root().path() + QStringLiteral("/whole.floor.mdb");
  // A first run, untimed: the program folder gets what a first start makes.
  install.prepare();
  if (!bench::Check(state, install.run(prefix).ok, "the program did not import the batch")) return;
  double seconds = 0, floor = 0, opened = 0, processed = 0, cpu = 0, floorCpu = 0;
  int rows = 0, edited = 0, questions = 0;
  for (auto _ : state) {
    const QStringList copies = install.prepare();
    const BatchInstall::Run run = install.run(prefix);
    if (!bench::Check(state, run.ok, "the program failed, or its tree or list did not show the jobs")) return;
    bool whole = false;
    rows = NewJobRows(install.database(), &whole);
    questions = install.messageCount();
    if (stored) {
      whole = StoredJobsWhole(install.database());
      edited = EditedRows(install.database());
    }
    if (!bench::Check(state, whole && questions == (stored ? kBatchFiles : 0),
                      "a file was not loaded whole, or the questions were not one a stored job"))
      return;
    seconds += run.total, opened += run.opened, processed += run.processed, cpu += run.cpu;
    if (stored) FreshStored(floorTarget);
    else Blank(floorTarget);
    db::Close(floorTarget);
    const double before = CpuSeconds();
    floor += stored ? StoredLoadFloor(copies, floorTarget) : LoadFloor(copies, floorTarget);
    floorCpu += CpuSeconds() - before;
    state.SetIterationTime(run.total);
  }
  const double n = double(state.iterations());
  state.counters["opened_ms"] = opened * 1e3 / n;
  state.counters["process_ms"] = processed * 1e3 / n;
  state.counters["cpu_ms"] = cpu * 1e3 / n;
  state.counters["floor_cpu_ms"] = floorCpu * 1e3 / n;
  state.counters["cpu_ratio"] = floorCpu > 0 ? cpu / floorCpu : 0;
  state.counters["rows"] = rows;
  state.counters["edited"] = edited;
  state.counters["questions"] = questions;
  Report(state, seconds, floor);
}

void BM_WholeProgram_BatchImport50Files(benchmark::State& state) { WholeProgramBatchImport(state, false); }
BENCHMARK(BM_WholeProgram_BatchImport50Files)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_WholeProgram_BatchImport50FilesOfStoredJobs(benchmark::State& state) { WholeProgramBatchImport(state, true); }
BENCHMARK(BM_WholeProgram_BatchImport50FilesOfStoredJobs)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

void BM_BackupRestore100Jobs(benchmark::State& state) {
  static const QString full = [] {
    QStringList ids;
    for (int j = 1; j <= 100; ++j) ids << QStringLiteral("J-%1").arg(j);
    return MakeDatabase(QStringLiteral("hundred.mdb"), ids, 30, 10, 3);
  }();
  const QString restored = Root().path() + QStringLiteral("/restored.mdb");
  const QString backup = ProgramFolder() + QStringLiteral("/BACKUP.mdb");
  const QString floorBackup = Root().path() + QStringLiteral("/backup.floor.mdb");
  const QString floorRestored = Root().path() + QStringLiteral("/restored.floor.mdb");
  double seconds = 0, floor = 0;
  for (auto _ : state) {
    state.PauseTiming();
    session().context.JobDatabasePath = full;
    state.ResumeTiming();
    QElapsedTimer t;
    t.start();
    bool ok = BackupJobDatabase(false, nullptr, session(), false);
    seconds += t.nsecsElapsed() / 1e9;
    state.PauseTiming();
    Blank(restored);
    session().context.JobDatabasePath = restored;
    state.ResumeTiming();
    t.restart();
    ok = ok && RestoreJobDatabase(nullptr, session());
    seconds += t.nsecsElapsed() / 1e9;
    state.PauseTiming();
    if (!bench::Check(state, ok && db::Scalar(db::Open(restored), "SELECT count(*) FROM tblJOB").toInt() == 100,
                      "the backup or the restore failed"))
      break;
    db::Close(restored);
    db::Close(full);
    db::Close(backup);
    Blank(floorRestored);
    db::Close(floorRestored);
    floor += CopyFloor(full, floorBackup) + LoadFloor({floorBackup}, floorRestored);
    state.ResumeTiming();
  }
  Report(state, seconds, floor);
}
BENCHMARK(BM_BackupRestore100Jobs)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && qstrcmp(argv[1], kWholeProgramBatch) == 0) {
    QApplication app(argc, argv);
    return WholeProgramBatch(QString::fromLocal8Bit(argv[2]));
  }
  // As the program does at its start.
  platform::KeepLargeBlocksApart();
  db::StopCountingEngineMemory();
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("KELVANE_CONFIG_DIR", (Root().path() + QStringLiteral("/config")).toLocal8Bit());
  qputenv("KELVANE_PROGRAM_DIR", ProgramFolder().toLocal8Bit());
  qputenv("KELVANE_MESSAGE_LOG", "/dev/null");
  QDir().mkpath(Root().path() + QStringLiteral("/config"));
  QDir().mkpath(ProgramFolder());
  QApplication app(argc, argv);
  platform::Dialogs::script({});
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return kelvane::bench::AnyFailed() ? 1 : 0;
}
