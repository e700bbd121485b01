#include "jobs/startwindow/DatabaseCopy.h"

#include <sqlite3.h>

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
  sqlite3* to = nullptr;
  const QByteArray partialName = QFile::encodeName(partial);
  int rc = sqlite3_open_v2(partialName.constData(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  QString why;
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
