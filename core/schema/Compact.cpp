#include "core/schema/Compact.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCursor>
#include <QGuiApplication>
#include <cstdio>

#include "core/db/Database.h"

namespace kelvane::schema {
namespace {

FileReplacer& replacer() {
  static FileReplacer r;
  return r;
}

// rename(2) replaces the target atomically: the original stays whole until the new file is
// in place.
bool atomicReplace(const QString& from, const QString& to) {
  return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

QString tempSuffix() { return QStringLiteral(".compacting"); }

void removeDatabaseFiles(const QString& path) {
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) QFile::remove(path + QLatin1String(suffix));
}

bool integrityOk(const QString& path) {
  bool ok = false;
  try {
    const QSqlDatabase db = db::Open(path);
    ok = db::Scalar(db, QStringLiteral("PRAGMA integrity_check")).toString() == QLatin1String("ok");
  } catch (const db::DbError&) {
    ok = false;
  }
  db::Close(path);
  return ok;
}

struct WaitCursor {
  WaitCursor() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  }
  ~WaitCursor() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) QGuiApplication::restoreOverrideCursor();
  }
};

}  // namespace

void SetFileReplacerForTesting(FileReplacer r) { replacer() = std::move(r); }

bool CompactDB(const QString& path) {
  WaitCursor wait;
  const QFileInfo info(path);
  if (!info.isFile()) return false;
  db::Close(path);
  // Another program still holds the file: its log would be lost with the old file.
  if (QFileInfo::exists(path + QStringLiteral("-wal")) || QFileInfo::exists(path + QStringLiteral("-journal"))) {
    if (!integrityOk(path)) return false;  // opening and closing folds our own leftovers in
    if (QFileInfo::exists(path + QStringLiteral("-wal")) || QFileInfo::exists(path + QStringLiteral("-journal")))
      return false;
  }
  // The file is to be replaced: it must not stay read-only.
  const QFile::Permissions perms = QFile::permissions(path);
  if (!(perms & QFileDevice::WriteOwner) && !QFile::setPermissions(path, perms | QFileDevice::WriteOwner | QFileDevice::WriteUser))
    return false;
  if (!integrityOk(path)) return false;

  const QString temp = path + tempSuffix();
  removeDatabaseFiles(temp);  // left over from an interrupted compaction
  if (QFileInfo::exists(temp)) return false;
  try {
    const QSqlDatabase db = db::Open(path);
    db::CopyTo(db, temp);
  } catch (const db::DbError&) {
    db::Close(path);
    removeDatabaseFiles(temp);
    return false;
  }
  db::Close(path);
  if (!integrityOk(temp)) {
    removeDatabaseFiles(temp);
    return false;
  }
  QFile::setPermissions(temp, QFile::permissions(path) | QFileDevice::WriteOwner);
  const bool replaced = replacer() ? replacer()(temp, path) : atomicReplace(temp, path);
  if (!replaced) {
    removeDatabaseFiles(temp);
    return false;
  }
  return true;
}

}  // namespace kelvane::schema
