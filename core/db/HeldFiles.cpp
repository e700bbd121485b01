// The held-file gate: which files the connections of this program hold, by identity and by
// the name they were reached by, so that nothing else of the program opens, reads, writes,
// renames over or deletes such a file by path; which files another program holds, so that no
// command renames over or deletes those either; and the connections whose name no longer
// reaches the file they hold.

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

#include "core/db/FileAccess.h"
#include "core/db/Internals.h"
#include "platform/Files.h"
#include "platform/Messages.h"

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

// The other program that has the file open, as describeProcess names it ("another program" when
// the system does not say which), or empty when none does. Asked of the system's locks on the
// engine's lock bytes (from 0x40000000, the pending byte, to the end of the shared range): a
// connection in WAL mode keeps a shared lock there for as long as it is open, whatever name it
// opened the file by. Only for a file no connection of this program holds: the descriptor
// opened to ask is closed again, and closing it would drop this program's own locks on the file.
// An open file description's lock query answers for the locks of every process, this one's too.
QString otherProgramHolding(const QString& path) {
  QFile file;
  if (!platform::OpenRegularFile(file, path)) return QString();
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0x40000000;
  lock.l_len = 2 + 510;
  if (::fcntl(file.handle(), F_OFD_GETLK, &lock) != 0 || lock.l_type == F_UNLCK) return QString();
  if (lock.l_pid == QCoreApplication::applicationPid()) return QString();
  return lock.l_pid > 0 ? describeProcess(lock.l_pid) : QStringLiteral("another program");
}

QString heldFileRefusal(const QString& path) {
  if (!held(path)) {
    const QString holder = otherProgramHolding(path);
    if (holder.isEmpty()) return QString();
    return QStringLiteral(
               "%1 is open in another program (%2): a database another program has open is never written over or "
               "deleted, so nothing was changed. Try again once that program has closed it.")
        .arg(QDir::toNativeSeparators(path), holder);
  }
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

// The connections whose name no longer reaches their file (nameMoved), by handle. The commit
// hook asks on the connection's thread, a closing of every connection on the main thread.
QMutex& movedLock() {
  static QMutex lock;
  return lock;
}
QSet<const sqlite3*>& movedConnections() {
  static QSet<const sqlite3*> handles;
  return handles;
}

// What became of the log of a connection whose name moved while it held commits the file lacks.
struct MovedLog {
  bool inFile = false;  // the file holds every commit of the log: nothing of it is kept
  QString changes;      // their jobs and days (unsavedCommits)
  QStringList jobs;     // their jobs alone (unsavedJobs)
  QString keptIn;       // where the log was set aside
  QString wentWith;     // the log as it now lies beside the file's new name
  QString leftAt;       // the log beside the old name, while it is still there
  QString openIn;       // the other program that has it open there
  bool told = false;
};
QHash<const sqlite3*, MovedLog>& movedLogs() {
  static QHash<const sqlite3*, MovedLog> logs;
  return logs;
}

// The files this process has open now, by descriptor number: the name each has now (a renamed
// file's new one; " (deleted)" after a deleted one).
QHash<int, QString> openFiles() {
  QHash<int, QString> files;
  const QDir fds(QStringLiteral("/proc/self/fd"));
  for (const QString& entry : fds.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)) {
    char target[4096];
    const ssize_t n = ::readlink(QFile::encodeName(fds.filePath(entry)).constData(), target, sizeof target - 1);
    if (n > 0) files.insert(entry.toInt(), QFile::decodeName(QByteArray(target, int(n))));
  }
  return files;
}

// The name through which the system reaches what descriptor `fd` of this program has open.
QString descriptorPath(int fd) { return QStringLiteral("/proc/self/fd/%1").arg(fd); }

// Gives what descriptor `fd` has open the name `name` too; refused where `name` exists.
bool linkOpenFile(int fd, const QString& name) {
  return ::linkat(AT_FDCWD, QFile::encodeName(descriptorPath(fd)).constData(), AT_FDCWD,
                  QFile::encodeName(name).constData(), AT_SYMLINK_FOLLOW) == 0;
}

// A name for a log set aside beside `path` that says what it holds, and that no database reads
// as its log (the engine reads only a name that ends in "-wal").
QString asideName(const QString& path) {
  const QString base = path + QStringLiteral(".changes-not-in-the-file-") +
                       QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
  QString name = base + QStringLiteral(".wal");
  for (int n = 2; QFileInfo::exists(name); ++n) name = base + QStringLiteral("-%1.wal").arg(n);
  return name;
}

// The other program that reads the old name's log as the log of another file, one that took that
// name since (as describeProcess names it, "another program" when the system does not say which),
// or empty when none does: a program that holds locks both on the log's shared memory (every
// connection that maps it keeps a read lock on its lock bytes, from byte 120) and on the file
// that has the name now (the engine's lock bytes, from 0x40000000). A program that read this
// connection's file by the old name before it moved holds none on another file: the log's names
// go from under it without harm, since it keeps reading through what it has open and, its file
// moved, never folds the log in nor deletes it when it closes.
QString otherFileOnTheLog(const QString& path, const QString& sharedMemory) {
  if (!QFileInfo::exists(path)) return QString();
  const QHash<qint64, bool> onLog = lockHolders(sharedMemory, 120, 128);
  if (onLog.isEmpty()) return QString();
  const QHash<qint64, bool> onFile = lockHolders(path, 0x40000000, 0x40000000 + 2 + 510);
  for (auto it = onLog.cbegin(); it != onLog.cend(); ++it)
    if (onFile.contains(it.key())) return it.key() > 0 ? describeProcess(it.key()) : QStringLiteral("another program");
  return QString();
}

// The descriptor this program has open of the connection's file `path` (by the identity it was
// held by when opened) under the name the file has now; -1 when it has no name left (deleted) or
// it cannot be told.
int descriptorUnderNewName(const QString& path, const QHash<int, QString>& files) {
  QString identity;
  {
    const QMutexLocker lock(&fileGate());
    const QString held = canonical(path);
    for (const HeldFile& h : heldFiles())
      if (h.path == held) identity = h.identity;
  }
  if (identity.isEmpty()) return -1;
  for (auto it = files.cbegin(); it != files.cend(); ++it) {
    const QString& name = it.value();
    if (name == path || !name.startsWith(QLatin1Char('/')) || name.endsWith(QLatin1String(" (deleted)"))) continue;
    if (platform::FileIdentity(descriptorPath(it.key())) == identity) return it.key();
  }
  return -1;
}

// Whether the file of descriptor `fd` was last written before the log of descriptor `logFd`:
// nobody has folded another log into the file since this program's last commit.
bool writtenBeforeTheLog(int fd, int logFd) {
  struct stat file {};
  struct stat log {};
  if (::fstat(fd, &file) != 0 || ::fstat(logFd, &log) != 0) return false;
  return file.st_mtim.tv_sec < log.st_mtim.tv_sec ||
         (file.st_mtim.tv_sec == log.st_mtim.tv_sec && file.st_mtim.tv_nsec < log.st_mtim.tv_nsec);
}

// The log of the connection's file, which holds the commits the file alone lacks, given the name
// the engine reads as the log of the file under its new name, so that the file as the user finds
// it there holds every change the program took as saved. Only while the file is as the log left
// it and nobody has opened it by that name (its shared memory would describe another log; a
// program that closed it there without folding leaves that beside it too): a log of the new name
// is never replaced, the link being refused where one exists. The log's name, or empty when it
// stays.
QString logBesideNewName(const QString& path, int walFd, const QHash<int, QString>& files) {
  const int fd = descriptorUnderNewName(path, files);
  if (fd < 0 || !writtenBeforeTheLog(fd, walFd)) return QString();
  const QString now = files.value(fd), wal = now + QStringLiteral("-wal");
  if (QFileInfo::exists(now + QStringLiteral("-shm")) || QFileInfo(wal).isSymLink() || !linkOpenFile(walFd, wal))
    return QString();
  return wal;
}

// The log of the connection whose name moved, beside the old name `path`: when it holds commits
// the file lacks, given the file's new name (logBesideNewName), or else a name of its own, both
// through the engine's open descriptor of it (so that exactly that file is kept, whatever lies
// beside the name by now); then taken from beside the old name with its shared memory, which
// describes it, so that no file given the name later reads it as its own. Not while another
// program reads it there as the log of such a file (otherFileOnTheLog): asked again each time
// the connection leaves the name.
void setAside(MovedLog& log, const QString& path) {
  const QString wal = path + QStringLiteral("-wal"), shm = path + QStringLiteral("-shm");
  const QHash<int, QString> files = openFiles();
  const int walFd = files.key(wal, -1), shmFd = files.key(shm, -1);
  if (walFd >= 0) {
    const QString descriptor = descriptorPath(walFd);
    const QString memory = shmFd >= 0 ? descriptorPath(shmFd) : QString();
    if (log.keptIn.isEmpty() && log.wentWith.isEmpty() && !log.inFile) {
      log.wentWith = logBesideNewName(path, walFd, files);
      if (!log.wentWith.isEmpty()) {
        // Whoever opens the file by its new name reads these commits as its own.
        log.changes.clear();
        log.jobs.clear();
      } else {
        const QString aside = asideName(path);
        if (!linkOpenFile(walFd, aside)) {
          log.leftAt = wal;
          return;
        }
        log.keptIn = aside;
      }
    }
    log.leftAt = wal;
    log.openIn = memory.isEmpty() ? QString() : otherFileOnTheLog(path, memory);
    if (!log.openIn.isEmpty()) return;
    if (platform::FileIdentity(wal) == platform::FileIdentity(descriptor)) QFile::remove(wal);
    if (!memory.isEmpty() && platform::FileIdentity(shm) == platform::FileIdentity(memory)) QFile::remove(shm);
    log.leftAt.clear();
    return;
  }
  // The log went along with the file (its folder renamed): it lies beside the file, where
  // whoever opens the file reads it, and the file's commits are whole there.
  for (auto it = files.cbegin(); it != files.cend(); ++it) {
    const QString& name = it.value();
    if (!name.endsWith(QLatin1String("-wal")) || QFileInfo(name).fileName() != QFileInfo(wal).fileName()) continue;
    const QString file = name.chopped(4);
    if (std::find(files.cbegin(), files.cend(), file) != files.cend()) {
      log.changes.clear();
      log.jobs.clear();
      log.leftAt.clear();
      return;
    }
  }
  // Otherwise the log is gone from beside the old name: its changes are in no file.
  log.leftAt.clear();
}

// What became of the changes the file lacks, said once, and what the user may do.
QString movedLogWords(sqlite3* handle) {
  const QMutexLocker lock(&movedLock());
  const auto it = movedLogs().find(handle);
  QString words;
  const bool left = it != movedLogs().end() && !it->leftAt.isEmpty();
  if (it != movedLogs().end() && !it->told && !it->inFile &&
      (!it->changes.isEmpty() || !it->keptIn.isEmpty() || !it->wentWith.isEmpty() || left)) {
    const QString which = it->changes.isEmpty() ? QString() : QStringLiteral(": ") + it->changes;
    if (!it->wentWith.isEmpty())
      words = QStringLiteral(
                  " The changes saved to it before, which the file alone does not hold, went with it: they are in "
                  "its log, now beside it as %1. Keep the two together until the database has been opened where "
                  "it is now.")
                  .arg(QDir::toNativeSeparators(it->wentWith));
    else if (!it->keptIn.isEmpty())
      words = QStringLiteral(
                  " The changes saved to it before, which the file does not hold, are kept in %1 and in no "
                  "database%2.")
                  .arg(QDir::toNativeSeparators(it->keptIn), which);
    else if (left)
      words = QStringLiteral(" The changes saved to it before, which the file does not hold, are only in %1%2.")
                  .arg(QDir::toNativeSeparators(it->leftAt), which);
    else
      words =
          QStringLiteral(" The changes saved to it before, which the file does not hold, are in no file%1.").arg(which);
  }
  if (it != movedLogs().end()) it->told = true;
  if (left && !it->openIn.isEmpty())
    return words + QStringLiteral(
                       " Its log stays beside the old name: another program (%1) has opened the file that has that "
                       "name now and reads %2 as that file's log, which it is not. Close that program and this one, "
                       "then choose the database where it is now, and do not open the file of the old name while %2 "
                       "lies there.")
                       .arg(it->openIn, QDir::toNativeSeparators(it->leftAt));
  if (left)
    return words + QStringLiteral(
                       " Close the program, then choose the database where it is now. Do not give it back its name "
                       "while %1 lies there: the database would take that log for its own and be damaged.")
                       .arg(QDir::toNativeSeparators(it->leftAt));
  if (it != movedLogs().end() && !it->wentWith.isEmpty())
    return words + QStringLiteral(" Close the program, then choose the database where it is now.");
  return words +
         QStringLiteral(" Close the program, then give the database back its name or choose it where it is now.");
}

}  // namespace

QHash<qint64, bool> lockHolders(const QString& path, qint64 from, qint64 to) {
  QHash<qint64, bool> holders;
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return holders;
  QFile locks(QStringLiteral("/proc/locks"));
  if (!locks.open(QIODevice::ReadOnly | QIODevice::Text)) return holders;
  // "1: POSIX  ADVISORY  WRITE 1234 08:01:5678 1073741824 1073741824"
  const QByteArray device = QStringLiteral("%1:%2:%3")
                                .arg(major(st.st_dev), 2, 16, QLatin1Char('0'))
                                .arg(minor(st.st_dev), 2, 16, QLatin1Char('0'))
                                .arg(quint64(st.st_ino))
                                .toLatin1();
  const qint64 self = QCoreApplication::applicationPid();
  for (const QByteArray& line : locks.readAll().split('\n')) {
    const QList<QByteArray> f = line.simplified().split(' ');
    if (f.size() < 8 || f[5] != device) continue;
    const qint64 pid = f[4].toLongLong(), start = f[6].toLongLong();
    const qint64 end = f[7] == "EOF" ? std::numeric_limits<qint64>::max() : f[7].toLongLong();
    if (pid == self || end < from || start > to) continue;
    holders[pid] = holders.value(pid) || f[3] == "WRITE";
  }
  return holders;
}

QString describeProcess(qint64 pid) {
  QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
  const QString program = comm.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(comm.readAll()).trimmed() : QString();
  return program.isEmpty() ? QStringLiteral("process %1").arg(pid)
                           : QStringLiteral("%1, process %2").arg(program, QString::number(pid));
}

bool nameMoved(sqlite3* handle) {
  if (!handle) return false;
  {
    const QMutexLocker lock(&movedLock());
    if (movedConnections().contains(handle)) return true;
  }
  int moved = 0;
  if (sqlite3_file_control(handle, "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK || !moved) return false;
  const QMutexLocker lock(&movedLock());
  movedConnections().insert(handle);
  return true;
}

QString movedRefusal(sqlite3* handle, const QString& path) {
  return QStringLiteral(
             "%1 was renamed, moved, deleted or replaced while this program had it open: the change was not saved, "
             "and the program writes nothing more to it.")
             .arg(QDir::toNativeSeparators(path)) +
         movedLogWords(handle);
}

void leaveMovedName(sqlite3* handle) {
  // Another program may have the file open by its new name, with a log of its own beside that
  // name: nothing of this log goes into the file, neither now nor when the connection closes.
  sqlite3_db_config(handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  MovedLog log;
  bool known = false;
  {
    const QMutexLocker lock(&movedLock());
    const auto it = movedLogs().constFind(handle);
    // Set aside before: only a log still beside the old name has anything left to do.
    if (it != movedLogs().cend() &&
        (it->leftAt.isEmpty() || (it->keptIn.isEmpty() && it->wentWith.isEmpty() && !it->inFile)))
      return;
    if (it != movedLogs().cend()) {
      log = *it;
      known = true;
    }
  }
  if (!known && fileHoldsItsLog(handle)) {
    // With nothing to fold in, the log is emptied; one that another program still reads or
    // writes (under the old name) then leaves the name as one with commits would, without a copy.
    emptyFoldedLog(handle);
    if (LogIndex index; !readLogIndex(handle, index, true) || index.lastFrame == 0) return;
    log.inFile = true;
  }
  const char* name = sqlite3_db_filename(handle, "main");
  if (!name || !*name) return;
  if (!known && !log.inFile) {
    // Another program's whole fold since may have carried them into the file.
    ownCommitsInTheFile(handle);
    log.changes = unsavedCommits(handle);
    log.jobs = unsavedJobs(handle);
  }
  setAside(log, QFile::decodeName(name));
  const QMutexLocker lock(&movedLock());
  // What was said before stays said.
  if (const auto it = movedLogs().constFind(handle); it != movedLogs().cend()) log.told = it->told;
  movedLogs().insert(handle, log);
}

QStringList movedJobs(sqlite3* handle) {
  const QMutexLocker lock(&movedLock());
  return movedLogs().value(handle).jobs;
}

QString movedNotice(sqlite3* handle) {
  const char* name = sqlite3_db_filename(handle, "main");
  return QStringLiteral("%1 was renamed, moved, deleted or replaced while this program had it open.")
             .arg(QDir::toNativeSeparators(QFile::decodeName(name ? name : ""))) +
         movedLogWords(handle);
}

void tellMovedName(sqlite3* handle) {
  const char* name = sqlite3_db_filename(handle, "main");
  if (!name || !*name) return;
  {
    const QMutexLocker lock(&movedLock());
    const auto it = movedLogs().constFind(handle);
    if (it == movedLogs().cend() || it->told ||
        (it->changes.isEmpty() && it->keptIn.isEmpty() && it->wentWith.isEmpty() && it->leftAt.isEmpty()))
      return;
  }
  const QString words = movedNotice(handle);
  // The program's end has no window left to show it in.
  if (!QCoreApplication::instance() || QCoreApplication::closingDown()) std::fprintf(stderr, "%s\n", qPrintable(words));
  else platform::MsgBox(words, platform::Buttons::OK, platform::Icon::Exclamation);
}

void forgetMovedName(sqlite3* handle) {
  const QMutexLocker lock(&movedLock());
  movedConnections().remove(handle);
  movedLogs().remove(handle);
}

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

QByteArray readStart(QFile& file, qint64 size) {
  QByteArray bytes(qsizetype(std::max<qint64>(size, 0)), '\0');
  qsizetype got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::pread(file.handle(), bytes.data() + got, std::size_t(bytes.size() - got), off_t(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += qsizetype(n);
  }
  bytes.truncate(got);
  return bytes;
}

}  // namespace detail

using namespace detail;

QByteArray ReadFileStart(const QString& path, qint64 size) {
  const QMutexLocker lock(&fileGate());
  // Only a plain file: opening a pipe would wait for a writer that never comes.
  if (held(path)) return QByteArray();
  QFile f;
  return platform::OpenRegularFile(f, path) ? readStart(f, size) : QByteArray();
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
