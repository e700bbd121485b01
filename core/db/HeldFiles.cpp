// The held-file gate: which files the connections of this program hold, by identity and by
// the name they were reached by, so that nothing else of the program opens, reads, writes,
// renames over or deletes such a file by path; which files another program holds, so that no
// command renames over or deletes those either; and the connections whose name no longer
// reaches the file they hold.

#include <fcntl.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <cstdint>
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

// Whether the database file holds every commit of the connection's log: the log's last commit
// frame (mxFrame, at byte 16 of the wal-index header, which the shared memory holds twice, at
// bytes 0 and 48) has been folded into the file (nBackfill, at byte 96), as the engine's WAL
// format describes them. Read through the engine's own mapping of the shared memory, which a
// connection in WAL mode has from its first read on (the file was read when it opened): nothing
// is opened by path. False when the connection keeps no log, or the header is being written.
bool fileHoldsItsLog(sqlite3* handle) {
  sqlite3_stmt* stmt = nullptr;
  bool wal = false;
  if (sqlite3_prepare_v2(handle, "PRAGMA main.journal_mode", -1, &stmt, nullptr) == SQLITE_OK &&
      sqlite3_step(stmt) == SQLITE_ROW)
    wal = qstricmp(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal") == 0;
  sqlite3_finalize(stmt);
  sqlite3_file* file = nullptr;
  if (!wal || sqlite3_file_control(handle, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
      !file->pMethods || file->pMethods->iVersion < 2 || !file->pMethods->xShmMap)
    return false;
  volatile void* region = nullptr;
  if (file->pMethods->xShmMap(file, 0, 32768, 0, &region) != SQLITE_OK || !region) return false;
  const auto* index = static_cast<const volatile unsigned char*>(region);
  const auto word = [index](int at) { return *reinterpret_cast<const volatile std::uint32_t*>(index + at); };
  const std::uint32_t lastFrame = word(16);
  return index[12] != 0 && word(48 + 16) == lastFrame && word(96) == lastFrame;
}

}  // namespace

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

QString movedRefusal(const QString& path) {
  return QStringLiteral(
             "%1 was renamed, moved, deleted or replaced while this program had it open: the change was not saved, "
             "and the program writes nothing more to it. Close the program, then give the database back its name "
             "or choose it where it is now.")
      .arg(QDir::toNativeSeparators(path));
}

void leaveMovedName(sqlite3* handle) {
  // Another program may have the file open by its new name, with a log of its own beside that
  // name: nothing of this log goes into the file, neither now nor when the connection closes.
  sqlite3_db_config(handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  if (!fileHoldsItsLog(handle)) return;
  // With nothing to fold in, a checkpoint only empties the log; one that another program still
  // reads or writes (under the old name) is left at once instead of waited for.
  sqlite3_busy_handler(handle, nullptr, nullptr);
  sqlite3_wal_checkpoint_v2(handle, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  sqlite3_busy_handler(handle, &WaitForTheFile, reinterpret_cast<void*>(std::intptr_t(busyTimeout())));
}

void forgetMovedName(sqlite3* handle) {
  const QMutexLocker lock(&movedLock());
  movedConnections().remove(handle);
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
