// The held-file gate: which files the connections of this program hold, by identity and by
// the name they were reached by, so that nothing else of the program opens or reads such a
// file by path.

#include <QDir>
#include <QFile>
#include <QMutexLocker>
#include <algorithm>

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
