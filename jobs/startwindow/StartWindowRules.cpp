#include "jobs/startwindow/StartWindowRules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <optional>

#include "core/activity/ActivityStats.h"
#include "core/db/ChangeStamp.h"
#include "core/db/Database.h"
#include "core/db/FileAccess.h"
#include "core/db/StateRecord.h"
#include "core/schema/Prepare.h"
#include "core/session/Session.h"
#include "core/settings/Settings.h"
#include "core/startup/Startup.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Folders.h"

namespace kelvane::jobs {
namespace {

const QString kDatabase = QStringLiteral("DATABASE");

QString read(const QString& key) { return ReadINI(kSettingsFile, kDatabase, key); }
double readNumber(const QString& key) { return ReadININumber(kSettingsFile, kDatabase, key); }
void write(const QString& key, const QString& value) { WriteINI(kSettingsFile, kDatabase, key, value); }

bool samePath(const QString& a, const QString& b) { return QDir::cleanPath(a) == QDir::cleanPath(b); }

}  // namespace

StartDatabase LocateStartDatabase(Session& s) {
  StartDatabase result;
  result.repairFlag = readNumber(QStringLiteral("RepairDBFlag"));
  QString path = platform::NormalizeSeparators(read(QStringLiteral("Location")));
  const QString defaultPath = AppPathFile(kDefaultJobDatabase);
  if (path.isEmpty()) {
    path = defaultPath;
    write(QStringLiteral("LOCATION"), path);
  }
  s.context.JobDatabasePath = path;
  if (QFileInfo(path).isFile() || samePath(path, defaultPath)) return result;

  if (!QFileInfo(defaultPath).isFile()) {
    platform::MsgBox(QStringLiteral("The (QZXMAST.MDB) was not located at ") + path +
                         QStringLiteral(". Please locate the database using the Windows EXPLORER. "
                                        "This program will terminate."),
                     platform::Buttons::OK, platform::Icon::Critical);
    result.terminate = true;
    return result;
  }
  s.context.JobDatabasePath = AppPathFile(QStringLiteral("Qzxmast.mdb"));
  platform::MsgBox(QStringLiteral("The default database location, ") + path +
                       QStringLiteral(" was not found. However, a database was located in ") +
                       s.context.JobDatabasePath + QStringLiteral(". This is the database that will be used."),
                   platform::Buttons::OK, platform::Icon::Information);
  write(QStringLiteral("LOCATION"), s.context.JobDatabasePath);
  return result;
}

bool& StartupRepairDone() {
  // Once per run of the program: the start window is built again each time the job window
  // closes, and only its first load may compact.
  static bool done = false;
  return done;
}

bool RepairAtFirstLoad(double repairFlag, const CompactFunction& compact, Session& s) {
  if (StartupRepairDone()) return false;
  StartupRepairDone() = true;
  if (repairFlag != -1 || !compact) return false;
  // A newer version's file is never rewritten by this one; the load says why it stays as it is.
  if (db::FileOfNewerVersion(s.context.JobDatabasePath)) return false;
  const CompactOutcome outcome = compact(s.context.JobDatabasePath);
  if (!outcome.ok)
    platform::MsgBox(QStringLiteral("Repair unsuccessful") +
                         (outcome.why.isEmpty() ? QString() : QStringLiteral("\n\n") + outcome.why),
                     platform::Buttons::OK, platform::Icon::Exclamation);
  return true;
}

JobDatabaseState CheckJobDatabase(const QSqlDatabase& db, const QString& path) {
  JobDatabaseState state;
  bool marked = false;
  try {
    marked = db::Scalar(db, QStringLiteral("PRAGMA application_id")).toInt() == db::kApplicationId;
  } catch (const db::DbError&) {
  }
  if (!marked) {
    state.usable = false;
    state.notice = QStringLiteral(
                       "%1 is not a job database of this system (or was not brought up to date): it was left "
                       "unchanged and is not used. Choose the job database with \"Assign Default Database\".")
                       .arg(path);
  } else {
    switch (db::WhyReadOnly(db)) {
      case db::ReadOnlyReason::None: break;
      case db::ReadOnlyReason::NewerVersion: state.notice = schema::NewerVersionNotice(path); break;
      case db::ReadOnlyReason::Folder:
        state.notice =
            QStringLiteral("The job database %1 is in a read-only folder: changes cannot be saved.").arg(path);
        break;
      case db::ReadOnlyReason::File:
        state.notice = QStringLiteral("The job database %1 is read-only: changes cannot be saved.").arg(path);
        break;
    }
    // Told once a run: the start window loads again whenever the job window closes.
    static QString toldOf;
    if (const QString name = schema::ProgramCopyName(path); !name.isEmpty() && toldOf != path) {
      toldOf = path;
      if (!state.notice.isEmpty()) state.notice += QStringLiteral("\n\n");
      state.notice +=
          QStringLiteral(
              "The job database %1 is kept under the name %2, which the program uses for its own copies of the "
              "job database: the backup and the start window's copy do not write that file while it is the job "
              "database. Keep the job database under a name of its own: copy it to another name and choose that "
              "copy with \"Assign Default Database\".")
              .arg(path, name);
    }
  }
  return state;
}

QString StartWindowCaption(const QString& databasePath) {
  return QStringLiteral("Kelvane II - Daily Report & BHA (Version ") + VersionText() + QStringLiteral(")") +
         QStringLiteral(" | ") + databasePath;
}

namespace {

// The last copy this program made: of which connection's database in which state, into which
// file, and that file as the copy left it.
struct TempCopy {
  QString connection;
  QByteArray database;
  QString target;
  QByteArray copy;  // platform::FileStamp
};
TempCopy& LastTempCopy() {
  static TempCopy last;
  return last;
}

// The next program started on the same job database learns from a record beside the copy
// (db::StateRecordPath) which state of the database file the copy holds (db::DatabaseFileStamp)
// and what the copy was like when it was left (platform::FileStamp): equal to both stamps as
// they stand, it is the database as it stands. Whatever the record holds that is not exactly
// that (a record of another copy or state, a half-written one) only has the copy made again.
QString recordOf(const QString& target) { return db::StateRecordPath(target, QStringLiteral("stamp")); }

const QByteArray kRecordHeading = QByteArrayLiteral("Tempdb copy of\n");

QByteArray recordText(const QByteArray& database, const QByteArray& copy) {
  return kRecordHeading + database + '\n' + copy + '\n';
}

std::optional<QByteArray> readRecord(const QString& path) { return db::ReadStateRecord(path, kRecordHeading, 4096); }

// Writes the record of the copy this program made last while that copy still holds `db` as it
// stands: no commit since the copy (the connection's stamp taken after the file's), the copy as
// it was left, and the file alone the whole database, written long enough ago that a later
// write is sure to change its stamp. Otherwise nothing is written, and the program tries again
// at its end.
void keepRecord(const QSqlDatabase& db) {
  const TempCopy& last = LastTempCopy();
  if (last.target.isEmpty() || !db.isOpen() || db.connectionName() != last.connection) return;
  const QByteArray file = db::DatabaseFileStamp(db);
  if (file.isEmpty() || db::DatabaseStamp(db) != last.database || platform::FileStamp(last.target) != last.copy) return;
  db::WriteStateRecord(recordOf(last.target), kRecordHeading, recordText(file, last.copy));
}

// The copy the next run finds is the database as this run leaves it, however the run ends
// (the start window closed, the job window's Exit, after a batch import or any other write):
// a copy that no longer holds the database as it stands is made again at the program's end,
// and recorded, so that the next start copies only what another program wrote since. Only
// where the record can follow: the database file's stamp could be taken (nothing of this
// run's left in the log, no reader of another program keeping commits there); otherwise the
// next start copies, as it always could. The job figures this run worked out are kept for the
// next run first (wherever they were shown: the job window, a report of the start window's
// menu), as the file then stands: bringing them up to date may write the days it changed.
struct EndCopy {
  QString connection;
  QString jobDatabase;
};
EndCopy& CopyAtEnd() {
  static EndCopy end;
  return end;
}

void copyAtProgramEnd() {
  static bool connected = false;
  if (connected || !QCoreApplication::instance()) return;
  connected = true;
  QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] {
    const EndCopy end = CopyAtEnd();
    if (end.connection.isEmpty() || !QSqlDatabase::contains(end.connection)) return;
    const QSqlDatabase db = QSqlDatabase::database(end.connection, false);
    if (!db.isOpen()) return;
    activity::KeepJobStats(db);
    if (db::SettledDatabaseFileStamp(db).isEmpty()) return;
    CopyToTempDatabase(db, end.jobDatabase);
  });
}

}  // namespace

bool CopyToTempDatabase(const QSqlDatabase& db, const QString& jobDatabase) {
  const QString target = AppPathFile(kTempDatabase);
  TempCopy& last = LastTempCopy();
  // A job database kept under the temporary copy's own name is never replaced by its copy, nor
  // deleted when it could not be opened.
  if (platform::SameFile(target, jobDatabase) || (db.isOpen() && platform::SameFile(target, db::FilePath(db)))) {
    last = TempCopy();
    CopyAtEnd() = EndCopy();
    return false;
  }
  const QString record = recordOf(target);
  const QByteArray standing = platform::FileStamp(target);
  if (!db.isOpen()) {
    last = TempCopy();
    CopyAtEnd() = EndCopy();
    db::RemoveStateRecord(record, kRecordHeading);
    db::RemoveDatabaseFile(target);
    return false;
  }
  CopyAtEnd() = EndCopy{db.connectionName(), jobDatabase};
  copyAtProgramEnd();
  // The copy standing is the database as it stands (nothing written to it since by this
  // program or any other, and the copy as it was left): it is the fresh copy. This program
  // knows so of the copy it made; of one another program made, or this one in an earlier run,
  // the record beside it says so.
  const QByteArray database = db::DatabaseStamp(db);
  if (!database.isEmpty() && database == last.database && db.connectionName() == last.connection &&
      target == last.target && !standing.isEmpty() && standing == last.copy) {
    keepRecord(db);
    return true;
  }
  if (const QByteArray file = db::DatabaseFileStamp(db);
      !file.isEmpty() && !standing.isEmpty() && readRecord(record) == recordText(file, standing)) {
    // Kept for this program's next load while nothing is committed (the stamp taken before the
    // file's is still the database's).
    const bool unchanged = !database.isEmpty() && db::DatabaseStamp(db) == database;
    last = unchanged ? TempCopy{db.connectionName(), database, target, standing} : TempCopy();
    return true;
  }
  last = TempCopy();
  db::RemoveStateRecord(record, kRecordHeading);
  if (!db::CopyDatabase(db, target, nullptr, db::CopyKind::Private)) {
    db::RemoveDatabaseFile(target);  // no copy rather than an older one
    return false;
  }
  // The copy holds the database as it stood before the copy (and after it when nothing was
  // written meanwhile): kept only then.
  if (!database.isEmpty() && db::DatabaseStamp(db) == database) {
    last = TempCopy{db.connectionName(), database, target, platform::FileStamp(target)};
    keepRecord(db);
  }
  return true;
}

int ReadMode() { return static_cast<int>(readNumber(QStringLiteral("Mode"))); }

void WriteMode(int index) { write(QStringLiteral("Mode"), QString::number(index)); }

bool ReadAmericanDateStyle() { return readNumber(QStringLiteral("DateStyleFlag")) != 0; }

void WriteDateStyle(bool american) {
  write(QStringLiteral("DateStyleFlag"), american ? QStringLiteral("-1") : QStringLiteral("0"));
}

void WriteRepairAtStart(bool on) {
  write(QStringLiteral("RepairDBFlag"), on ? QStringLiteral("-1") : QStringLiteral("0"));
}

bool LookupsDatabaseInstalled() { return QFileInfo(AppPathFile(kLookupsDatabase)).isFile(); }

void ShowNoLookupsDatabase() {
  platform::MsgBox(QStringLiteral("This computer does not have the QZXLOOKUPS.mdb database installed.  Contact your "
                                  "office, or QZX for additional information"),
                   platform::Buttons::OK, platform::Icon::Information, QStringLiteral("No lookups database installed"));
}

bool PipeTallyJobChosen(const Session& s) {
  if (!s.context.CurrentJobID.isEmpty()) return true;
  platform::MsgBox(QStringLiteral("Select the job number for the Pipe Tally, First"));
  return false;
}

void ShowNotAvailable(const QString& what) {
  platform::MsgBox(what + QStringLiteral(" is not available yet in this version of the program."),
                   platform::Buttons::OK, platform::Icon::Information, QStringLiteral("Not available yet"));
}

}  // namespace kelvane::jobs
