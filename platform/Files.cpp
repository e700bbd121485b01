#include "platform/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/Process.h"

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

QString identityOf(const struct stat& st) {
  return QStringLiteral("%1:%2").arg(quint64(st.st_dev)).arg(quint64(st.st_ino));
}

QByteArray stampOf(const struct stat& st) {
  QByteArray stamp;
  for (const long long figure :
       {static_cast<long long>(st.st_dev), static_cast<long long>(st.st_ino), static_cast<long long>(st.st_size),
        static_cast<long long>(st.st_mtim.tv_sec), static_cast<long long>(st.st_mtim.tv_nsec),
        static_cast<long long>(st.st_ctim.tv_sec), static_cast<long long>(st.st_ctim.tv_nsec)})
    stamp += QByteArray::number(figure) + ',';
  return stamp;
}

QString kindOf(mode_t mode) {
  if (S_ISREG(mode)) return QString();
  if (S_ISDIR(mode)) return QStringLiteral("a folder");
  if (S_ISFIFO(mode)) return QStringLiteral("a named pipe");
  if (S_ISSOCK(mode)) return QStringLiteral("a socket");
  return QStringLiteral("a device");
}

}  // namespace

QString SpecialFileKind(const QString& path) {
  struct stat st {};
  if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0) return QString();
  return kindOf(st.st_mode);
}

QString FileIdentity(const QString& path) {
  struct stat st {};
  if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0) return QString();
  return identityOf(st);
}

QString OtherNameKind(const QString& path) {
  struct statx st {};
  if (path.isEmpty() || ::statx(AT_FDCWD, QFile::encodeName(path).constData(), 0, STATX_TYPE | STATX_NLINK, &st) != 0)
    return QString();
  if (S_ISREG(st.stx_mode) && st.stx_nlink > 1) return QStringLiteral("a hard link");
  // A file mounted over a name is that name's mount root; a file reached through a folder
  // mounted elsewhere is not, and shares its log with every name of the folder.
  if ((st.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) && (st.stx_attributes & STATX_ATTR_MOUNT_ROOT) &&
      !S_ISDIR(st.stx_mode))
    return QStringLiteral("a bind mount");
  return QString();
}

bool SameFile(const QString& a, const QString& b) {
  const QString x = FileIdentity(a), y = FileIdentity(b);
  if (!x.isEmpty() && !y.isEmpty()) return x == y;
  return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) == QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

QByteArray FileStamp(const QString& path) {
  struct stat st {};
  if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0) return QByteArray();
  return stampOf(st);
}

QByteArray SettledFileStamp(const QString& path, QString* identity) {
  struct stat st {};
  if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0) return QByteArray();
  // Read after the look: a later write takes its times from this clock or a later reading.
  timespec now{};
  if (::clock_gettime(CLOCK_REALTIME_COARSE, &now) != 0) return QByteArray();
  const auto ns = [](const timespec& t) { return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec; };
  const bool wholeSeconds = st.st_mtim.tv_nsec == 0 && st.st_ctim.tv_nsec == 0;
  const long long step = wholeSeconds ? 2000000000LL : 50000000LL;
  if (ns(st.st_mtim) + step > ns(now) || ns(st.st_ctim) + step > ns(now)) return QByteArray();
  if (identity) *identity = identityOf(st);
  return stampOf(st);
}

bool OpenRegularFile(QFile& file, const QString& path, QString* why) {
  const auto cause = [why](int number) { return fail(why, QString::fromLocal8Bit(std::strerror(number))); };
  // Looked at before it is opened: opening a device can act on it (a tape rewinds).
  if (const QString kind = SpecialFileKind(path); !kind.isEmpty())
    return fail(why, QStringLiteral("%1 is %2, not a file.").arg(path, kind));
  // Opened without waiting, and looked at again: the path may name something else by now.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return cause(errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int number = errno;
    ::close(fd);
    return cause(number);
  }
  if (const QString kind = kindOf(st.st_mode); !kind.isEmpty()) {
    ::close(fd);
    return fail(why, QStringLiteral("%1 is %2, not a file.").arg(path, kind));
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  // The file owns the descriptor from here on, also when it fails to take it.
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) return fail(why, file.errorString());
  return true;
}

namespace {

// The process id, start time and process namespace a name of OwnedTempFolderTemplate or
// PartialFileName carries: "<id>-<start>-<namespace>". A program that cannot tell its namespace
// says so, and no start judges its names.
QString ownerMark() {
  const qint64 pid = ::getpid();
  // Read once per process and thread: the start time is read from /proc, and a batch listing
  // names a partial copy for every file it reads. A child made by fork() reads its own.
  thread_local qint64 markedPid = -1;
  thread_local QString mark;
  if (pid == markedPid) return mark;
  const QString space = ProcessNamespaceTag();
  mark = QStringLiteral("%1-%2-").arg(pid).arg(ProcessStartTime(pid)) +
         (space.isEmpty() ? QStringLiteral("unknown") : space);
  markedPid = pid;
  return mark;
}

// The part of a name that ownerMark() made, its three figures captured.
const char* const kOwnerMark = "([0-9]+)-([0-9]+)-([0-9a-f]{12})";

// Whether the program that named an entry by ownerMark() has ended. Its id says so only in this
// program's own process namespace: another machine's program (on a shared folder) or a
// container's may run with an id that is gone here or another process's. A start time of 0
// could not be read when the name was made: its program cannot be told from a later one with
// the same id, and only a gone id says it ended.
bool ownerEnded(const QString& pid, const QString& started, const QString& space) {
  if (space != ProcessNamespaceTag()) return false;
  const quint64 start = started.toULongLong();
  return start == 0 ? !IsProcessAlive(pid.toLongLong()) : !IsProcessRunning(pid.toLongLong(), start);
}

}  // namespace

QString OwnedTempFolderTemplate(const QString& purpose, const QString& parent) {
  const QString folder = parent.isEmpty() ? QDir::tempPath() : QDir(parent).absolutePath();
  return folder + QStringLiteral("/kelvane-%1-%2-XXXXXX").arg(purpose, ownerMark());
}

QStringList RemoveAbandonedTempFolders(const QString& parent) {
  static const QRegularExpression owned(
      QStringLiteral("^kelvane-[a-z]+-%1-[A-Za-z0-9]{6}$").arg(QLatin1String(kOwnerMark)));
  QStringList removed;
  const QDir temp(parent.isEmpty() ? QDir::tempPath() : parent);
  for (const QFileInfo& entry : temp.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
    const QRegularExpressionMatch m = owned.match(entry.fileName());
    // A link is never followed: removing "through" it would empty a folder of someone else.
    if (!m.hasMatch() || entry.isSymLink() || entry.ownerId() != ::getuid()) continue;
    if (!ownerEnded(m.captured(1), m.captured(2), m.captured(3))) continue;
    if (QDir(entry.absoluteFilePath()).removeRecursively()) removed << entry.absoluteFilePath();
  }
  return removed;
}

QString PartialFileName(const QString& target) {
  return target + QLatin1Char('.') + ownerMark() + QStringLiteral(".partial");
}

QStringList RemoveAbandonedPartialFiles(const QString& folder) {
  static const QRegularExpression partial(
      QStringLiteral("^.+\\.%1\\.partial(-journal)?$").arg(QLatin1String(kOwnerMark)));
  QStringList removed;
  if (folder.isEmpty()) return removed;
  const QDir dir(folder);
  for (const QFileInfo& entry : dir.entryInfoList({QStringLiteral("*.partial"), QStringLiteral("*.partial-journal")},
                                                  QDir::Files | QDir::Hidden | QDir::System)) {
    const QRegularExpressionMatch m = partial.match(entry.fileName());
    if (!m.hasMatch() || entry.isSymLink() || !entry.isFile() || entry.ownerId() != ::getuid()) continue;
    if (!ownerEnded(m.captured(1), m.captured(2), m.captured(3))) continue;
    if (QFile::remove(entry.absoluteFilePath())) removed << entry.absoluteFilePath();
  }
  return removed;
}

void SetReplaceStopForTesting(ReplaceStop stop) { stopHook() = std::move(stop); }

bool WriteToDisk(QFileDevice& file, const QByteArray& bytes, QString* why) {
  const auto cause = [why](int number) { return fail(why, QString::fromLocal8Bit(std::strerror(number))); };
  if (!file.flush()) return fail(why, file.errorString());
  const int fd = file.handle();
  if (fd < 0) return cause(EBADF);
  const char* at = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, at, std::size_t(left));
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return cause(errno);
    if (written == 0) return cause(EIO);
    at += written;
    left -= written;
  }
  // Space a file system promised is found missing as late as here.
  if (::fsync(fd) != 0) return cause(errno);
  return true;
}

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
