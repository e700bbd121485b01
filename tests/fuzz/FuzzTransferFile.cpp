// Loading a job transfer file into the job database. A file that is refused, or whose load is
// declined or fails, leaves the job database as it was, row for row; loading only reads the
// file; a load that says done has the file's job stored.

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>

#include "core/db/Database.h"
#include "core/schema/Schema.h"
#include "core/schema/Template.h"
#include "core/session/Session.h"
#include "jobs/exchange/TransferFile.h"
#include "tests/fuzz/FuzzTarget.h"

namespace kelvane::fuzz {
namespace {

QString jobDatabase() { return Scratch() + QStringLiteral("/program/qzxmast.mdb"); }
QString pristine() { return Scratch() + QStringLiteral("/pristine.mdb"); }

// A job of `days` days from 1 March 2014: a day record, two activity rows, `costLines` cost
// lines (one of them marked for updates) and a survey station a day, its BHAs with an item each,
// its units. Several cost lines a day and a curve's stations share their identity (the job and
// the day, the job and the curve), as a job of months holds them.
void addJob(const QSqlDatabase& db, const QString& id, int bhas, int days, int costLines) {
  db::Exec(
      db,
      QStringLiteral(
          "INSERT INTO tblJOB ([Job ID], Company, Location, [Rig Name], [REPORT TIME]) VALUES (?, ?, ?, ?, ?)"),
      {id, QStringLiteral("Acme"), QStringLiteral("North Field"), QStringLiteral("Rig 7"), QStringLiteral("0600")});
  for (int b = 1; b <= bhas; ++b) {
    db::Exec(db, QStringLiteral("INSERT INTO tblBHAINFO ([Job no ID], [BHA #]) VALUES (?, ?)"), {id, b});
    db::Exec(db,
             QStringLiteral(
                 "INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No], Description) VALUES (?, ?, 1, 'Bit')"),
             {id, b});
  }
  for (int d = 0; d < days; ++d) {
    const QString day = QDate(2014, 3, 1).addDays(d).toString(Qt::ISODate);
    db::Exec(db, QStringLiteral("INSERT INTO tbljobdate ([Job ID], [Date]) VALUES (?, ?)"), {id, day});
    for (const char* start : {"06:00", "18:00"})
      db::Exec(db,
               QStringLiteral("INSERT INTO tbljobdateitems ([JOB ID], [DATE], [START TIME], [BHA#], [End Depth]) "
                              "VALUES (?, ?, ?, ?, ?)"),
               {id, day, QString::fromLatin1(start), 1 + d * bhas / days, 1000 + 100 * d});
    for (int k = 0; k < costLines; ++k)
      db::Exec(db,
               QStringLiteral("INSERT INTO TblJobCost ([JOB ID], [Date], [ITEM IDENTIFIER], PRICE, Memo, "
                              "[Auto Update]) VALUES (?, ?, ?, ?, 'memo', ?)"),
               {id, day, QStringLiteral("item %1").arg(k), 100 + k, k == 1 ? -1 : 0});
    db::Exec(db, QStringLiteral("INSERT INTO tbljobsurveys (Jobid, curveno, MD, INC) VALUES (?, 0, ?, ?)"),
             {id, 1000 + 100 * d, d % 90});
  }
  db::Exec(db, QStringLiteral("INSERT INTO tbljobunits ([JOB ID], Measurement, Unit) VALUES (?, 'LENGTH', 'Feet')"),
           {id});
}

// The job database's travelling rows, as one checksum.
QByteArray contents() {
  const QSqlDatabase db = db::Open(jobDatabase());
  QCryptographicHash hash(QCryptographicHash::Sha1);
  for (const exchange::TravellingTable& t : exchange::TransferTables()) {
    QSqlQuery q = db::Exec(db, QStringLiteral("SELECT * FROM %1 ORDER BY 1, 2, 3").arg(db::QuoteIdentifier(t.name)));
    while (q.next())
      for (int i = 0; i < q.record().count(); ++i) hash.addData(q.value(i).toString().toUtf8() + '\x1f');
  }
  return hash.result();
}

QByteArray stored;  // contents() of the pristine job database

void restore() {
  db::Close(jobDatabase());
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) QFile::remove(jobDatabase() + QLatin1String(suffix));
  FUZZ_CHECK(QFile::copy(pristine(), jobDatabase()), "the job database could not be restored");
}

}  // namespace

void Prepare() {
  schema::CreateBlankJobDatabase(pristine());
  {
    const QSqlDatabase db = db::Open(pristine());
    addJob(db, QStringLiteral("KEEP"), 3, 60, 3);
    addJob(db, QStringLiteral("J-1"), 1, 2, 1);
  }
  db::Close(pristine());
  restore();
  stored = contents();
}

void MakeSeeds(const QString& dir) {
  QDir().mkpath(dir);
  ResetSession();
  const auto write = [&dir](const QString& database, const QString& id, const QString& name) {
    session().context.CurrentJobID = id;
    const exchange::TransferResult r = exchange::CopyJobData(database, dir + QLatin1Char('/') + name, true);
    FUZZ_CHECK(r.done, r.error);
    db::Close(dir + QLatin1Char('/') + name);
  };
  for (const QString& id : {QStringLiteral("J-1"), QStringLiteral("KEEP")})
    write(jobDatabase(), id, id + QStringLiteral(".mdb"));
  // The long job as a rig sends it back: every cost line edited; and so from an earlier version
  // that lacks a column the stored job has filled.
  const QString edited = Scratch() + QStringLiteral("/edited.mdb");
  FUZZ_CHECK(QFile::copy(pristine(), edited), "the job database could not be copied");
  QFile::setPermissions(edited, QFile::permissions(edited) | QFileDevice::WriteOwner);
  {
    const QSqlDatabase db = db::Open(edited);
    db::Exec(db, QStringLiteral("UPDATE TblJobCost SET Memo = 'edited ' || [Date] WHERE [JOB ID] = 'KEEP'"));
  }
  write(edited, QStringLiteral("KEEP"), QStringLiteral("KEEP-costs-edited.mdb"));
  db::Exec(db::Open(edited), QStringLiteral("ALTER TABLE TblJobCost DROP COLUMN [Auto Update]"));
  write(edited, QStringLiteral("KEEP"), QStringLiteral("KEEP-costs-edited-older.mdb"));
  db::Close(edited);
}

void FuzzOne(const QByteArray& data) {
  const QString path = Scratch() + QStringLiteral("/input.mdb");
  db::Close(path);
  for (const char* suffix : {"-wal", "-shm", "-journal"}) QFile::remove(path + QLatin1String(suffix));
  WriteFileBytes(path, data);
  ResetSession();
  session().context.JobDatabasePath = jobDatabase();
  const exchange::TransferResult r = exchange::CopyJobData(path, jobDatabase(), false);
  FUZZ_CHECK(ReadFileBytes(path) == data, "loading changed the transfer file");
  if (!r.done) {
    FUZZ_CHECK(contents() == stored, QStringLiteral("a load that was not done changed the job database: ") + r.error);
    return;
  }
  const QSqlDatabase db = db::Open(jobDatabase());
  FUZZ_CHECK(db::Scalar(db, QStringLiteral("SELECT count(*) FROM tblJOB WHERE [Job ID] = ?"), {r.jobId}).toInt() == 1,
             QStringLiteral("the loaded job %1 is not stored once").arg(r.jobId));
  FUZZ_CHECK(db::Scalar(db, QStringLiteral("PRAGMA integrity_check")).toString() == QLatin1String("ok"),
             "the job database is damaged");
  restore();
}

}  // namespace kelvane::fuzz
