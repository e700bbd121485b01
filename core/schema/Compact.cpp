#include "core/schema/Compact.h"

#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>

#include "core/db/Database.h"
#include "core/db/FileAccess.h"
#include "platform/WaitCursor.h"

namespace kelvane::schema {
namespace {

int& interruptAfter() {
  static int steps = 0;
  return steps;
}

// What an interrupted compaction of earlier versions left beside the file (a copy that was
// to be renamed over it).
void removeLeftovers(const QString& path) { db::RemoveDatabaseFile(path + QStringLiteral(".compacting")); }

QString integrity(const QSqlDatabase& db) {
  const QString result = db::Scalar(db, QStringLiteral("PRAGMA integrity_check")).toString();
  return result == QLatin1String("ok") ? QString() : result.section(QLatin1Char('\n'), 0, 0);
}

bool fail(QString* why, const QString& reason) {
  if (why) *why = reason;
  return false;
}

// Stops the statements of a connection after a number of engine steps (tests).
struct Interruption {
  explicit Interruption(sqlite3* handle) : handle_(handle) {
    if (handle_ && interruptAfter() > 0)
      sqlite3_progress_handler(
          handle_, interruptAfter(), [](void*) { return 1; }, nullptr);
  }
  ~Interruption() {
    if (handle_) sqlite3_progress_handler(handle_, 0, nullptr, nullptr);
  }
  sqlite3* handle_;
};

}  // namespace

void InterruptCompactionForTesting(int steps) { interruptAfter() = steps; }

bool CompactDB(const QString& path, QString* why) {
  platform::WaitCursor wait;
  const QFileInfo info(path);
  if (!info.isFile()) return fail(why, QStringLiteral("The database %1 does not exist.").arg(path));
  // A newer version's file is never rewritten by this one, nor made writable.
  const QString newer =
      QStringLiteral("The database %1 was made by a newer version of the program: it was not compacted.").arg(path);
  if (db::FileOfNewerVersion(path)) return fail(why, newer);
  removeLeftovers(path);
  // A read-only file is made writable, as compaction always did.
  const QFile::Permissions perms = QFile::permissions(path);
  if (!(perms & QFileDevice::WriteOwner) &&
      !QFile::setPermissions(path, perms | QFileDevice::WriteOwner | QFileDevice::WriteUser))
    return fail(why, QStringLiteral("The database %1 is read-only and cannot be made writable.").arg(path));
  // A connection opened while the file was read-only stays read-only: open it again.
  if (!(perms & QFileDevice::WriteOwner)) db::Close(path);

  QSqlDatabase db;
  try {
    db = db::Open(path);
  } catch (const db::DbError& e) {
    return fail(why, e.message());
  }
  if (db::MadeByNewerVersion(db)) return fail(why, newer);
  if (db::IsReadOnly(db))
    return fail(why, QStringLiteral("The database %1 cannot be changed (its folder is read-only).").arg(path));
  try {
    const QString before = integrity(db);
    if (!before.isEmpty()) return fail(why, QStringLiteral("The database %1 is damaged: %2").arg(path, before));
  } catch (const db::DbError& e) {
    return fail(why, QStringLiteral("The database %1 cannot be checked: %2")
                         .arg(path, e.message().section(QLatin1Char('\n'), 0, 0)));
  }
  // VACUUM takes the write lock like any save (waiting for another program's save to end),
  // rewrites the file in one transaction and leaves it as it was when it fails.
  try {
    Interruption interruption(db::NativeHandle(db));
    db::Exec(db, QStringLiteral("VACUUM"));
  } catch (const db::DbError& e) {
    const QString error = e.message().section(QLatin1Char('\n'), 0, 0);
    if (db::IsBusyError(error))
      return fail(why, QStringLiteral("The database %1 is in use by another program, which is saving to it: it was not "
                                      "compacted. Compact it when the other program has ended.")
                           .arg(path));
    return fail(why, QStringLiteral("The database %1 was not compacted: %2").arg(path, error));
  }
  try {
    const QString after = integrity(db);
    if (!after.isEmpty())
      return fail(why, QStringLiteral("The database %1 fails its check after compaction: %2").arg(path, after));
    // The file shrinks when the log is folded back in (at once unless another program reads).
    db::FoldAndEmptyLog(db);
  } catch (const db::DbError& e) {
    return fail(why, QStringLiteral("The database %1 cannot be checked: %2")
                         .arg(path, e.message().section(QLatin1Char('\n'), 0, 0)));
  }
  return true;
}

}  // namespace kelvane::schema
