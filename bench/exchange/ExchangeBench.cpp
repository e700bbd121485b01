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

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <algorithm>

#include "bench/support/BenchSupport.h"
#include "core/db/Database.h"
#include "core/schema/Schema.h"
#include "core/schema/Template.h"
#include "core/session/Session.h"
#include "jobs/exchange/BatchImport.h"
#include "jobs/exchange/DatabaseCommands.h"
#include "jobs/exchange/TransferFile.h"
#include "platform/Dialogs.h"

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

void BM_BatchImport50Files(benchmark::State& state) {
  static const QString files = [] {
    const QString folder = Root().path() + QStringLiteral("/files");
    QDir().mkpath(folder);
    for (int j = 1; j <= 50; ++j) {
      const QString id = QStringLiteral("W-%1").arg(j);
      const QString one = MakeDatabase(id + QStringLiteral(".src"), {id}, 7, 48, 2);
      session().context.CurrentJobID = id;
      if (!CopyJobData(one, folder + QLatin1Char('/') + id + QStringLiteral(".mdb"), true).done) qFatal("no job file");
      db::Close(folder + QLatin1Char('/') + id + QStringLiteral(".mdb"));
      db::Close(one);
    }
    return folder;
  }();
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
    if (!bench::Check(state,
                      rows.size() == 50 &&
                          std::all_of(rows.begin(), rows.end(), [](const BatchRow& r) { return r.loaded; }) &&
                          db::Scalar(db::Open(target), "SELECT count(*) FROM tbljobdateitems").toInt() == 50 * 7 * 48 &&
                          db::Scalar(db::Open(target), "SELECT count(*) FROM TblJobCost").toInt() == 50 * 7,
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
void BM_BatchImport50FilesOfStoredJobs(benchmark::State& state) {
  constexpr int kJobs = 50, kDays = 7, kPerDay = 48;
  static const QStringList ids = [] {
    QStringList list;
    for (int j = 1; j <= kJobs; ++j) list << QStringLiteral("S-%1").arg(j);
    return list;
  }();
  // The job database as it stood before the batch: the jobs of the files without their last day.
  static const QString stored = [] {
    const QString path = MakeDatabase(QStringLiteral("stored.mdb"), ids, kDays + 1, kPerDay, 2);
    const QString next = QDate(2023, 1, 1).addDays(kDays).toString(Qt::ISODate);
    db::Exec(db::Open(path), "DELETE FROM tbljobdate WHERE [Date] = ?", {next});
    db::Exec(db::Open(path), "DELETE FROM tbljobdateitems WHERE [DATE] = ?", {next});
    db::Exec(db::Open(path), "DELETE FROM TblJobCost WHERE [Date] = ?", {next});
    db::Exec(db::Open(path), "DELETE FROM tbljobsurveys WHERE MD = ?", {kDays * 90.0});
    db::Close(path);
    return path;
  }();
  static const QString files = [] {
    const QString folder = Root().path() + QStringLiteral("/storedfiles");
    QDir().mkpath(folder);
    const QString last = QDate(2023, 1, 1).addDays(kDays - 1).toString(Qt::ISODate);
    for (const QString& id : ids) {
      const QString one = MakeDatabase(id + QStringLiteral(".next"), {id}, kDays + 1, kPerDay, 2);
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
  const QString batch = Root().path() + QStringLiteral("/storedbatch");
  const QString target = Root().path() + QStringLiteral("/storedtarget.mdb");
  const QString floorTarget = Root().path() + QStringLiteral("/storedtarget.floor.mdb");
  const auto fresh = [](const QString& path) {
    db::Close(path);
    QFile::remove(path);
    QFile::copy(stored, path);
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
  };
  const auto added = [](const QString& path) {
    return db::Scalar(db::Open(path),
                      "SELECT count(*) FROM tbljobdateitems WHERE Comment = 'reamed and back on bottom'")
        .toInt();
  };
  double seconds = 0, floor = 0, listing = 0;
  for (auto _ : state) {
    state.PauseTiming();
    db::Close(stored);
    const QStringList copies = FreshBatch(files, batch);
    fresh(target);
    session().context.JobDatabasePath = target;
    platform::Dialogs::script(QStringList(kJobs, QStringLiteral("Yes")));
    platform::Dialogs::clearHistory();
    const QList<BatchRow> rows = ImportBatch(state, batch, seconds, listing);
    // Every file loaded after one question, each day added and each edit on its rows.
    const bool loaded =
        rows.size() == kJobs && std::all_of(rows.begin(), rows.end(), [](const BatchRow& r) { return r.loaded; });
    const bool asked = platform::Dialogs::history().size() == kJobs;
    const bool whole =
        db::Scalar(db::Open(target), "SELECT count(*) FROM tbljobdateitems").toInt() == kJobs * (kDays + 1) * kPerDay &&
        added(target) == kJobs * kPerDay &&
        db::Scalar(db::Open(target), "SELECT count(*) FROM TblJobCost WHERE Memo = 'standby charged' AND PRICE = 1300")
                .toInt() == kJobs &&
        db::Scalar(db::Open(target), "SELECT count(*) FROM tbljobsurveys").toInt() == kJobs * (kDays + 1);
    if (!bench::Check(state, loaded && asked && whole, "a file was not loaded, asked otherwise or loaded wrong")) break;
    for (const QString& copy : copies) db::Close(copy);
    db::Close(target);
    fresh(floorTarget);
    db::Close(floorTarget);
    floor += bench::Seconds([&] {
      PlainConnection c(floorTarget);
      for (int j = 0; j < copies.size(); ++j) {
        const QString id = QFileInfo(copies[j]).completeBaseName();
        c.exec(QStringLiteral("ATTACH ? AS f"), {copies[j]});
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
    if (!bench::Check(state, added(floorTarget) == kJobs * kPerDay, "the floor did not load the files")) break;
    db::Close(floorTarget);
    state.ResumeTiming();
  }
  state.counters["listing_ms"] = listing * 1e3 / state.iterations();
  Report(state, seconds, floor);
}
BENCHMARK(BM_BatchImport50FilesOfStoredJobs)->Unit(benchmark::kMillisecond)->Iterations(3);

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
