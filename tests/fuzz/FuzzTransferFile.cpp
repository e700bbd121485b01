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

void addJob(const QSqlDatabase& db, const QString& id, int bhas, int days) {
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
    db::Exec(
        db,
        QStringLiteral(
            "INSERT INTO tbljobdateitems ([JOB ID], [DATE], [START TIME], [BHA#], [End Depth]) VALUES (?, ?, '06:00', 1, ?)"),
        {id, day, 1000 + 100 * d});
  }
  db::Exec(db, QStringLiteral("INSERT INTO tbljobunits ([JOB ID], Measurement, Unit) VALUES (?, 'LENGTH', 'Feet')"),
           {id});
  db::Exec(
      db,
      QStringLiteral(
          "INSERT INTO TblJobCost ([JOB ID], [Date], [ITEM IDENTIFIER], PRICE) VALUES (?, '2014-03-01', 'MOTOR', 100)"),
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
    addJob(db, QStringLiteral("KEEP"), 2, 3);
    addJob(db, QStringLiteral("J-1"), 1, 2);
  }
  db::Close(pristine());
  restore();
  stored = contents();
}

void MakeSeeds(const QString& dir) {
  QDir().mkpath(dir);
  ResetSession();
  for (const QString& id : {QStringLiteral("J-1"), QStringLiteral("KEEP")}) {
    session().context.CurrentJobID = id;
    const exchange::TransferResult r =
        exchange::CopyJobData(jobDatabase(), dir + QLatin1Char('/') + id + QStringLiteral(".mdb"), true);
    FUZZ_CHECK(r.done, r.error);
    db::Close(dir + QLatin1Char('/') + id + QStringLiteral(".mdb"));
  }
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
