// The held-file gate: which files the connections of this program hold, by identity and by
// the name they were reached by, so that nothing else of the program opens, reads, writes,
// renames over or deletes such a file by path.

#include <QDir>
#include <QFile>
#include <QMutexLocker>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/db/FileAccess.h"
#include "core/db/Internals.h"
#include "platform/Files.h"

namespace kelvane::db {
namespace detail {
namespace {

// The files connections of this program hold, one entry per hold.
QList<HeldFile>& heldFiles() {
  static QList<HeldFile> files;
  return files;
}

bool failed(QString* why, const QString& reason) {
  if (why) *why = reason;
  return false;
}

QString heldFileRefusal(const QString& path) {
  if (!held(path)) return QString();
  if (const QString other = heldUnderAnotherName(path); !other.isEmpty())
    return QStringLiteral(
               "%1 is another name of %2, which this program has open: a database it has open is never written "
               "over or deleted, so nothing was changed.")
        .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(other));
  return QStringLiteral(
             "%1 is open in this program: a database it has open is never written over or deleted, so nothing was "
             "changed.")
      .arg(QDir::toNativeSeparators(path));
}

const char* const kBeside[] = {"-journal", "-wal", "-shm"};

}  // namespace

HeldFile heldFile(const QString& path) { return HeldFile{platform::FileIdentity(path), canonical(path)}; }

QRecursiveMutex& fileGate() {
  static QRecursiveMutex gate;
  return gate;
}

QHash<QString, HeldFile>& fileOfConnection() {
  static QHash<QString, HeldFile> files;
  return files;
}

void hold(const HeldFile& file) { heldFiles() << file; }

void release(const HeldFile& file) {
  const qsizetype at = heldFiles().indexOf(file);
  if (at >= 0) heldFiles().remove(at);
}

bool held(const QString& path) {
  if (heldFiles().isEmpty()) return false;
  const HeldFile file = heldFile(path);
  return std::any_of(heldFiles().cbegin(), heldFiles().cend(), [&file](const HeldFile& h) {
    return (!file.identity.isEmpty() && h.identity == file.identity) || h.path == file.path;
  });
}

QString heldUnderAnotherName(const QString& path) {
  if (heldFiles().isEmpty()) return QString();
  const HeldFile file = heldFile(path);
  if (file.identity.isEmpty()) return QString();
  for (const HeldFile& h : heldFiles())
    if (h.identity == file.identity && h.path == file.path) return QString();
  for (const HeldFile& h : heldFiles())
    if (h.identity == file.identity) return h.path;
  return QString();
}

void releaseConnection(const QString& name) {
  const QMutexLocker lock(&fileGate());
  const auto it = fileOfConnection().find(name);
  if (it == fileOfConnection().end()) return;
  release(*it);
  fileOfConnection().erase(it);
}

}  // namespace detail

using namespace detail;

QByteArray ReadFileStart(const QString& path, qint64 size) {
  const QMutexLocker lock(&fileGate());
  // Only a plain file: opening a pipe would wait for a writer that never comes.
  if (held(path)) return QByteArray();
  QFile f;
  return platform::OpenRegularFile(f, path) ? f.read(size) : QByteArray();
}

bool HoldsFile(const QString& path) {
  const QMutexLocker lock(&fileGate());
  return held(path);
}

QString HeldUnderAnotherName(const QString& path) {
  const QMutexLocker lock(&fileGate());
  return heldUnderAnotherName(path);
}

QString AnotherNameMessage(const QString& path, const QString& heldName) {
  return QStringLiteral("%1 is another name of %2, which this program has open; it was not opened under this name.")
      .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(heldName));
}

QString HeldFileRefusal(const QString& path) {
  const QMutexLocker lock(&fileGate());
  return heldFileRefusal(path);
}

bool ReplaceDatabaseFile(const QString& complete, const QString& target, QString* why, CopyKind kind) {
  // Held from the look to the rename: no connection of this program opens the target meanwhile.
  const QMutexLocker lock(&fileGate());
  if (const QString refusal = heldFileRefusal(target); !refusal.isEmpty()) return failed(why, refusal);
  for (const char* suffix : kBeside) QFile::remove(target + QLatin1String(suffix));
  if (kind == CopyKind::Kept) return platform::ReplaceFile(complete, target, why);
  if (std::rename(QFile::encodeName(complete).constData(), QFile::encodeName(target).constData()) == 0) return true;
  return failed(
      why, QStringLiteral("%1 could not be replaced: %2").arg(target, QString::fromLocal8Bit(std::strerror(errno))));
}

bool RemoveDatabaseFile(const QString& path, QString* why) {
  const QMutexLocker lock(&fileGate());
  if (const QString refusal = heldFileRefusal(path); !refusal.isEmpty()) return failed(why, refusal);
  // The file first: a log whose file stays would hold its latest commits.
  QFile file(path);
  if (file.exists() && !file.remove())
    return failed(why, QStringLiteral("%1 could not be deleted: %2").arg(path, file.errorString()));
  for (const char* suffix : kBeside) QFile::remove(path + QLatin1String(suffix));
  return true;
}

QString MoreThanOneNameRefusal(const QString& path) {
  const QString kind = platform::OtherNameKind(path);
  if (kind.isEmpty()) return QString();
  return QStringLiteral(
             "%1 has more than one name (%2): the log of a database's latest changes is kept beside the name it "
             "was opened by, so two programs that reach the file by two names would damage it. Nothing is written "
             "to it while it has more than one name. Keep one name: copy the file to a name of its own and choose "
             "that copy.")
      .arg(QDir::toNativeSeparators(path), kind);
}

FileHold::FileHold(const QString& path) {
  const QMutexLocker lock(&fileGate());
  const HeldFile file = heldFile(path);
  identity_ = file.identity;
  path_ = file.path;
  hold(file);
}

FileHold::~FileHold() {
  const QMutexLocker lock(&fileGate());
  release(HeldFile{identity_, path_});
}

}  // namespace kelvane::db
