#include "platform/Files.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace kelvane::platform {
namespace {

ReplaceStop& stopHook() {
  static ReplaceStop hook;
  return hook;
}

bool fail(QString* why, const QString& reason) {
  if (why) *why = reason;
  return false;
}

// Written through to the disk, so that a power cut after the rename finds the new content.
void flush(const QString& path, int flags) {
  const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

void SetReplaceStopForTesting(ReplaceStop stop) { stopHook() = std::move(stop); }

bool ReplaceFile(const QString& from, const QString& to, QString* why) {
  if (!QFileInfo(from).isFile()) return fail(why, QStringLiteral("%1 could not be written.").arg(to));
  flush(from, O_RDONLY);
  if (stopHook() && !stopHook()(from, to)) return fail(why, QStringLiteral("%1 could not be replaced.").arg(to));
  // rename(2) replaces the target in one step (QFile::rename refuses an existing target).
  if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
    return fail(why,
                QStringLiteral("%1 could not be replaced: %2").arg(to, QString::fromLocal8Bit(std::strerror(errno))));
  flush(QFileInfo(to).absolutePath(), O_RDONLY | O_DIRECTORY);
  return true;
}

}  // namespace kelvane::platform
