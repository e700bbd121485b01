#include "jobs/startwindow/DatabaseCopy.h"

#include <sqlite3.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QVariant>

#include "platform/Files.h"

namespace kelvane::jobs {
namespace {

bool fail(QString* error, const QString& why) {
  if (error) *error = why;
  return false;
}

// PRAGMA data_version of the main database: it changes when any other connection commits.
bool DataVersion(sqlite3* db, sqlite3_int64* version) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA main.data_version", -1, &stmt, nullptr) != SQLITE_OK) return false;
  const bool ok = sqlite3_step(stmt) == SQLITE_ROW;
  if (ok) *version = sqlite3_column_int64(stmt, 0);
  sqlite3_finalize(stmt);
  return ok;
}

// The database file copied byte for byte, when the file alone is the whole database and stays
// so during the copy: a far cheaper copy than page by page through the engine. After a passive
// checkpoint has carried every committed page of the log into the file, the file changes only
// when another connection commits (a checkpoint then follows); no commit between the reading of
// the data version before the checkpoint and after the copy means the file was not written
// meanwhile. False (and no copy) when that cannot be vouched for; the caller copies through the
// engine instead.
bool CopyWholeFile(sqlite3* from, const QString& partial) {
  if (sqlite3_get_autocommit(from) == 0) return false;  // the connection's own work is not committed
  if (sqlite3_db_readonly(from, "main") != 0) return false;
  const char* name = sqlite3_db_filename(from, "main");
  if (!name || !*name) return false;
  const QString file = QFile::decodeName(name);
  sqlite3_int64 before = 0, after = 0;
  if (!DataVersion(from, &before)) return false;
  int logFrames = 0, copiedFrames = 0;
  if (sqlite3_wal_checkpoint_v2(from, "main", SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copiedFrames) != SQLITE_OK ||
      logFrames != copiedFrames)
    return false;
  bool copied = QFile::copy(file, partial);
  if (copied) {
    // Written to the disk before it takes the target's name, as the engine's copy is.
    QFile out(partial);
    copied = out.open(QIODevice::ReadWrite) && ::fsync(out.handle()) == 0;
  }
  if (copied && DataVersion(from, &after) && after == before) return true;
  QFile::remove(partial);
  return false;
}

}  // namespace

bool BackupDatabase(const QSqlDatabase& source, const QString& target, QString* error) {
  if (!source.isOpen() || !source.driver()) return fail(error, QStringLiteral("The database is not open."));
  const QVariant handle = source.driver()->handle();
  if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
    return fail(error, QStringLiteral("The database is not an SQLite database."));
  sqlite3* from = *static_cast<sqlite3* const*>(handle.constData());
  if (!from) return fail(error, QStringLiteral("The database is not open."));

  const QString partial = target + QStringLiteral(".partial");
  QFile::remove(partial);
  QString why;
  if (!CopyWholeFile(from, partial)) {
    sqlite3* to = nullptr;
    const QByteArray partialName = QFile::encodeName(partial);
    int rc = sqlite3_open_v2(partialName.constData(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
      sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
      if (backup) {
        // One step copies every page; a lock held by another program is waited for by the
        // source connection's busy timeout.
        rc = sqlite3_backup_step(backup, -1);
        sqlite3_backup_finish(backup);
        if (rc != SQLITE_DONE) why = QString::fromUtf8(sqlite3_errstr(rc));
      } else {
        why = QString::fromUtf8(sqlite3_errmsg(to));
      }
    } else {
      why = QString::fromUtf8(to ? sqlite3_errmsg(to) : sqlite3_errstr(rc));
    }
    sqlite3_close(to);
  }
  if (!why.isEmpty()) {
    QFile::remove(partial);
    return fail(error, QStringLiteral("%1 cannot be written: %2").arg(target, why));
  }
  QString replaceError;
  if (!platform::ReplaceFile(partial, target, &replaceError)) {
    QFile::remove(partial);
    return fail(error, replaceError);
  }
  return true;
}

}  // namespace kelvane::jobs
