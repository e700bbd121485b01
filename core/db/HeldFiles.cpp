// The held-file gate: which files the connections of this program hold, by identity and by
// the name they were reached by, so that nothing else of the program opens, reads, writes,
// renames over or deletes such a file by path; which files another program holds, so that no
// command renames over or deletes those either; and the connections whose name no longer
// reaches the file they hold.

#include <fcntl.h>
#include <sqlite3.h>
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
  QString changes;  // their jobs and days (unsavedCommits)
  QString keptIn;   // where the log was set aside
  QString leftAt;   // the log beside the old name, when it could not be set aside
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

// A name for a log set aside beside `path` that says what it holds, and that no database reads
// as its log (the engine reads only a name that ends in "-wal").
QString asideName(const QString& path) {
  const QString base = path + QStringLiteral(".changes-not-in-the-file-") +
                       QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
  QString name = base + QStringLiteral(".wal");
  for (int n = 2; QFileInfo::exists(name); ++n) name = base + QStringLiteral("-%1.wal").arg(n);
  return name;
}

// The log of the connection whose name moved, beside the old name `path`, when it holds commits
// the file lacks: given a name of its own through the engine's open descriptor of it (so that
// exactly that file is kept, whatever lies beside the name by now), then taken from beside the
// old name with its shared memory, which describes it.
void setAside(MovedLog& log, const QString& path) {
  const QString wal = path + QStringLiteral("-wal");
  const QHash<int, QString> files = openFiles();
  for (auto it = files.cbegin(); it != files.cend(); ++it) {
    if (it.value() != wal) continue;
    const QString descriptor = QStringLiteral("/proc/self/fd/%1").arg(it.key());
    const QString aside = asideName(path);
    if (::linkat(AT_FDCWD, QFile::encodeName(descriptor).constData(), AT_FDCWD, QFile::encodeName(aside).constData(),
                 AT_SYMLINK_FOLLOW) != 0) {
      log.leftAt = wal;
      return;
    }
    if (platform::FileIdentity(wal) == platform::FileIdentity(descriptor)) QFile::remove(wal);
    QFile::remove(path + QStringLiteral("-shm"));
    log.keptIn = aside;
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
      return;
    }
  }
  // Otherwise the log is gone from beside the old name: its changes are in no file.
}

// What became of the changes the file lacks, said once, and what the user may do.
QString movedLogWords(sqlite3* handle) {
  const QMutexLocker lock(&movedLock());
  const auto it = movedLogs().find(handle);
  QString words;
  const bool left = it != movedLogs().end() && !it->leftAt.isEmpty();
  if (it != movedLogs().end() && !it->told && (!it->changes.isEmpty() || !it->keptIn.isEmpty() || left)) {
    const QString which = it->changes.isEmpty() ? QString() : QStringLiteral(": ") + it->changes;
    if (!it->keptIn.isEmpty())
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
    it->told = true;
  }
  if (left)
    return words + QStringLiteral(
                       " Close the program, then choose the database where it is now. Do not give it back its name "
                       "while %1 lies there: the database would take that log for its own and be damaged.")
                       .arg(QDir::toNativeSeparators(it->leftAt));
  return words +
         QStringLiteral(" Close the program, then give the database back its name or choose it where it is now.");
}

}  // namespace

// The log's own index as the shared memory holds it (the engine's WAL format): the header,
// twice, at bytes 0 and 48 (the last commit frame, mxFrame, at byte 16 of it; the salts, which
// change each time the log starts over, at byte 32), and how far the log has been folded into
// the file (nBackfill, at byte 96). Read through the engine's own mapping of the shared memory,
// which a connection in WAL mode has from its first read on: nothing is opened by path. False
// when the connection keeps no log (without `wal` known, asked first, as a mapping would
// otherwise make one), or the header is being written.
bool readLogIndex(sqlite3* handle, LogIndex& index, bool walKnown) {
  if (!walKnown) {
    sqlite3_stmt* stmt = nullptr;
    bool wal = false;
    if (sqlite3_prepare_v2(handle, "PRAGMA main.journal_mode", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
      wal = qstricmp(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal") == 0;
    sqlite3_finalize(stmt);
    if (!wal) return false;
  }
  sqlite3_file* file = nullptr;
  if (sqlite3_file_control(handle, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods ||
      file->pMethods->iVersion < 2 || !file->pMethods->xShmMap)
    return false;
  volatile void* region = nullptr;
  if (file->pMethods->xShmMap(file, 0, 32768, 0, &region) != SQLITE_OK || !region) return false;
  const auto* shared = static_cast<const volatile unsigned char*>(region);
  const auto word = [shared](int at) { return *reinterpret_cast<const volatile std::uint32_t*>(shared + at); };
  index.lastFrame = word(16);
  index.salt = (std::uint64_t(word(32)) << 32) | word(36);
  index.folded = word(96);
  return shared[12] != 0 && word(48 + 16) == index.lastFrame && word(48 + 32) == word(32) && word(48 + 36) == word(36);
}

// Whether the database file holds every commit of the connection's log: the log's last commit
// frame has been folded into the file.
bool fileHoldsItsLog(sqlite3* handle) {
  LogIndex index;
  return readLogIndex(handle, index, false) && index.folded == index.lastFrame;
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
  if (fileHoldsItsLog(handle)) {
    // With nothing to fold in, a checkpoint only empties the log; one that another program still
    // reads or writes (under the old name) is left at once instead of waited for.
    sqlite3_busy_handler(handle, nullptr, nullptr);
    sqlite3_wal_checkpoint_v2(handle, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    sqlite3_busy_handler(handle, &WaitForTheFile, reinterpret_cast<void*>(std::intptr_t(busyTimeout())));
    return;
  }
  {
    const QMutexLocker lock(&movedLock());
    if (movedLogs().contains(handle)) return;
  }
  const char* name = sqlite3_db_filename(handle, "main");
  if (!name || !*name) return;
  MovedLog log;
  log.changes = unsavedCommits(handle);
  setAside(log, QFile::decodeName(name));
  const QMutexLocker lock(&movedLock());
  movedLogs().insert(handle, log);
}

void tellMovedName(sqlite3* handle) {
  const char* name = sqlite3_db_filename(handle, "main");
  if (!name || !*name) return;
  {
    const QMutexLocker lock(&movedLock());
    const auto it = movedLogs().constFind(handle);
    if (it == movedLogs().cend() || it->told || (it->changes.isEmpty() && it->keptIn.isEmpty() && it->leftAt.isEmpty()))
      return;
  }
  const QString words = QStringLiteral("%1 was renamed, moved, deleted or replaced while this program had it open.")
                            .arg(QDir::toNativeSeparators(QFile::decodeName(name))) +
                        movedLogWords(handle);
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
