// Copies of a database file, made through the engine's connection (FileAccess.h).

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "core/db/Database.h"
#include "core/db/FileAccess.h"
#include "core/db/Internals.h"
#include "platform/Files.h"

namespace kelvane::db {

using namespace detail;

namespace {

bool failed(QString* why, const QString& reason) {
  if (why) *why = reason;
  return false;
}

// The program that holds a write lock on the file, as "daily, process 1234" (the engine's lock
// bytes lie from 0x40000000, the pending byte, to the end of its shared range); empty when none
// can be told.
QString writerOf(const QString& path) {
  constexpr qint64 kFirst = 0x40000000, kLast = kFirst + 2 + 510;
  const QHash<qint64, bool> holders = lockHolders(path, kFirst, kLast);
  for (auto it = holders.cbegin(); it != holders.cend(); ++it)
    if (it.value() && it.key() > 0) return describeProcess(it.key());
  return QString();
}

// Why a copy stopped, in the system's words where it gave any ("No space left on device").
QString copyFailure(sqlite3* from, sqlite3* to, int rc, const QString& source) {
  if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
    const char* name = from ? sqlite3_db_filename(from, "main") : nullptr;
    const QString file = name && *name ? QFile::decodeName(name) : source;
    const QString writer = writerOf(file);
    return writer.isEmpty() ? QStringLiteral(
                                  "%1 is being written by another program; it was not read. Try again when that "
                                  "program has finished writing.")
                                  .arg(file)
                            : QStringLiteral(
                                  "%1 is being written by another program (%2); it was not read. Try again when "
                                  "that program has finished writing.")
                                  .arg(file, writer);
  }
  for (sqlite3* handle : {to, from})
    if (const int number = handle ? sqlite3_system_errno(handle) : 0; number != 0)
      return QString::fromLocal8Bit(std::strerror(number));
  return QString::fromUtf8(sqlite3_errstr(rc));
}

// PRAGMA data_version of the main database (it moves when another connection commits); -1
// when it cannot be read.
sqlite3_int64 dataVersion(sqlite3* db) {
  sqlite3_stmt* stmt = nullptr;
  sqlite3_int64 version = -1;
  if (sqlite3_prepare_v2(db, "PRAGMA main.data_version", -1, &stmt, nullptr) == SQLITE_OK &&
      sqlite3_step(stmt) == SQLITE_ROW)
    version = sqlite3_column_int64(stmt, 0);
  sqlite3_finalize(stmt);
  return version;
}

}  // namespace

// A passive checkpoint that carries every page of the log into the file makes the file the
// whole database. A read transaction begun after it, with no commit of another connection in
// between (the data version unchanged), reads the file alone and keeps it as it is until it
// ends: the engine writes a database file only in a checkpoint, which waits for such a reader
// (and in rollback mode only under a lock that a reader's excludes). Nothing is vouched for,
// and no read is left open, when any of that cannot be said (the connection's own transaction
// open, a reader of another program holding the log, a commit meanwhile).
//
// A read-only connection (a file copied by path) cannot carry a log into the file: its file is
// vouched for only when its header, read in that read transaction, says it keeps no log
// (rollback mode, in which the reader's shared lock keeps every writer out of the file, and a
// journal left by a writer that died is rolled back before anything is read, or the read
// fails).
detail::WholeFileRead::WholeFileRead(sqlite3* handle) : handle_(handle) {
  if (!handle || checkpointsHeld(handle)) return;  // its holder folds the log in once, at its end
  const char* name = sqlite3_db_filename(handle, "main");
  const int readOnly = sqlite3_db_readonly(handle, "main");
  if (!name || !*name || !sqlite3_get_autocommit(handle) || readOnly < 0) return;
  sqlite3_file* file = nullptr;
  if (sqlite3_file_control(handle, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods)
    return;
  const sqlite3_int64 before = dataVersion(handle);
  if (before < 0) {
    if (const int code = sqlite3_errcode(handle); code == SQLITE_BUSY || code == SQLITE_LOCKED) busy_ = code;
    return;
  }
  // A connection whose name moved folds nothing into the file (nameMoved).
  if (!readOnly && !foldLog(handle)) return;
  // The file is held still from the second data_version read below, not from this BEGIN: a
  // deferred BEGIN takes no lock and reads nothing, so another program may still commit and
  // carry its log into the file after it. That read is the first of the transaction and
  // begins the read (in WAL mode its snapshot, past which no checkpoint writes the file; in
  // rollback mode its shared lock), which lasts until the destructor commits; the same read
  // says whether another connection committed since `before`.
  if (sqlite3_exec(handle, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) return;
  reading_ = true;
  sqlite3_int64 size = 0;
  if (dataVersion(handle) != before || file->pMethods->xFileSize(file, &size) != SQLITE_OK || size < 100) return;
  if (readOnly) {
    QByteArray header(100, '\0');
    if (file->pMethods->xRead(file, header.data(), int(header.size()), 0) != SQLITE_OK || header[18] != 1 ||
        header[19] != 1)
      return;
  }
  file_ = file;
  size_ = size;
}

detail::WholeFileRead::~WholeFileRead() {
  if (reading_) sqlite3_exec(handle_, "COMMIT", nullptr, nullptr, nullptr);
}

namespace {

enum class WholeCopy { Made, Failed, NotVouched };

// The database file behind `from` copied byte for byte into `partial`, when the file alone is
// the whole committed database and stays so while it is read (WholeFileRead): far cheaper than
// page by page through the engine. The bytes are read through the engine's own descriptor of
// the file (no descriptor of it is opened or closed here: closing one would drop the
// connection's locks). NotVouched, with nothing made, when the read cannot vouch for the file:
// the caller copies through the engine.
WholeCopy copyWholeFile(sqlite3* from, const QString& partial, QString* failure) {
  const WholeFileRead read(from);
  if (read.busyCode() != 0) {
    // Another program writing the file has been waited for already: the copy page by page
    // would only wait as long again for the same answer.
    *failure = copyFailure(from, nullptr, read.busyCode(), QFile::decodeName(sqlite3_db_filename(from, "main")));
    return WholeCopy::Failed;
  }
  if (!read.vouched()) return WholeCopy::NotVouched;
  sqlite3_file* file = read.file();
  const sqlite3_int64 size = read.size();

  const int out = ::open(QFile::encodeName(partial).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) {
    *failure = QString::fromLocal8Bit(std::strerror(errno));
    return WholeCopy::Failed;
  }
  // A piece at a time through a buffer that stays in the processor's cache, taken from the heap
  // as it is and not cleared: a buffer of a mebibyte, cleared for each file, was mapped apart
  // (platform::KeepLargeBlocksApart), faulted in page by page and cleared anew for every copy,
  // which cost a batch listing's fifty small files more than their bytes did.
  constexpr sqlite3_int64 kPiece = 256 * 1024;
  const std::size_t room = std::size_t(std::min(size, kPiece));
  const std::unique_ptr<char[]> buffer(new char[room]);
  WholeCopy result = WholeCopy::Made;
  for (sqlite3_int64 at = 0; at < size && result == WholeCopy::Made;) {
    const int length = int(std::min<sqlite3_int64>(sqlite3_int64(room), size - at));
    if (file->pMethods->xRead(file, buffer.get(), length, at) != SQLITE_OK) {
      result = WholeCopy::NotVouched;  // the engine says why, if it fails too
      break;
    }
    for (int written = 0; written < length;) {
      const ssize_t n = ::write(out, buffer.get() + written, std::size_t(length - written));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        *failure = QString::fromLocal8Bit(std::strerror(n < 0 ? errno : ENOSPC));
        result = WholeCopy::Failed;
        break;
      }
      written += int(n);
    }
    at += length;
  }
  if (::close(out) != 0 && result == WholeCopy::Made) {
    *failure = QString::fromLocal8Bit(std::strerror(errno));
    result = WholeCopy::Failed;
  }
  if (result != WholeCopy::Made) QFile::remove(partial);
  return result;
}

// The copy of the database through the engine, page by page, into `partial`.
QString backupPages(sqlite3* from, const QString& source, const QString& partial, CopyKind kind) {
  sqlite3* to = nullptr;
  int rc =
      sqlite3_open_v2(QFile::encodeName(partial).constData(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  QString failure;
  if (rc != SQLITE_OK) {
    failure = copyFailure(nullptr, to, rc, source);
  } else if (kind != CopyKind::Kept && sqlite3_exec(to, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF", nullptr,
                                                    nullptr, nullptr) != SQLITE_OK) {
    failure = copyFailure(from, to, sqlite3_errcode(to), source);
  } else if (sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main"); !backup) {
    failure = copyFailure(from, to, sqlite3_errcode(to), source);
  } else {
    // One step copies every page in one read transaction; another program's write lock is
    // waited for by the source connection's busy handler.
    rc = sqlite3_backup_step(backup, -1);
    const int finished = sqlite3_backup_finish(backup);
    if (rc == SQLITE_DONE && finished != SQLITE_OK) rc = finished;
    if (rc != SQLITE_DONE) failure = copyFailure(from, to, rc, source);
  }
  if (sqlite3_close(to) != SQLITE_OK && failure.isEmpty()) failure = copyFailure(from, to, SQLITE_IOERR, source);
  return failure;
}

// The copy of the database behind `from` into `target`, through a file beside it.
bool backupInto(sqlite3* from, const QString& source, const QString& target, QString* why, CopyKind kind) {
  // A file this program has open is never the copy's target, by any of its names.
  if (const QString refusal = HeldFileRefusal(target); !refusal.isEmpty()) return failed(why, refusal);
  const QString partial = platform::PartialFileName(target);
  for (const char* suffix : {"", "-journal"}) QFile::remove(partial + QLatin1String(suffix));
  QString failure;
  if (copyWholeFile(from, partial, &failure) == WholeCopy::NotVouched)
    failure = backupPages(from, source, partial, kind);
  if (failure.isEmpty() && ReplaceDatabaseFile(partial, target, &failure, kind)) return true;
  for (const char* suffix : {"", "-journal"}) QFile::remove(partial + QLatin1String(suffix));
  return failed(why, failure.startsWith(source)
                         ? failure
                         : QStringLiteral("%1 could not be copied to %2: %3")
                               .arg(QDir::toNativeSeparators(source), QDir::toNativeSeparators(target), failure));
}

// Whether the file behind `from` cannot be read because a change of a writer that stopped
// half-way (its journal left beside the file) waits to be rolled back, which a read-only
// connection may not do.
bool waitsForRollback(sqlite3* from) {
  sqlite3_exec(from, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
  return sqlite3_extended_errcode(from) == SQLITE_READONLY_ROLLBACK;
}

// The copy of a file whose writer stopped half-way through a change: the file and its journal
// are copied as they are into the copy's place, where the engine rolls the change back, so that
// the copy holds the file as it was before the change while the file itself is only read.
bool copyRollingBack(const QString& source, const QString& target, QString* why, CopyKind kind) {
  const QString journal = source + QStringLiteral("-journal");
  const QString partial = platform::PartialFileName(target);
  const auto fail = [&](const QString& cause) {
    RemoveDatabaseFile(partial);
    return failed(why, QStringLiteral("%1 was left half-changed by a program that stopped while writing it (%2 lies "
                                      "beside it), and it could not be read as it was before that change: %3")
                           .arg(QDir::toNativeSeparators(source), QFileInfo(journal).fileName(), cause));
  };
  RemoveDatabaseFile(partial);
  const QByteArray fileBefore = platform::FileStamp(source), journalBefore = platform::FileStamp(journal);
  for (const auto& [from, to] :
       {std::pair(source, partial), std::pair(journal, partial + QStringLiteral("-journal"))}) {
    QFile in(from);
    if (!in.copy(to)) return fail(in.errorString());
    QFile::setPermissions(to, QFile::permissions(to) | QFileDevice::WriteOwner);
  }
  // Another program rolled the change back (or wrote the file) meanwhile: the two copies may
  // not belong together.
  if (platform::FileStamp(source) != fileBefore || platform::FileStamp(journal) != journalBefore)
    return fail(QStringLiteral("another program changed it while it was read; try again."));
  sqlite3* copy = nullptr;
  QString cause;
  if (sqlite3_open_v2(QFile::encodeName(partial).constData(), &copy, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    cause = QString::fromUtf8(sqlite3_errmsg(copy));
  } else {
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(copy, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK ||
        sqlite3_step(check) != SQLITE_ROW)
      cause = QString::fromUtf8(sqlite3_errmsg(copy));
    else if (const char* result = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
             !result || qstrcmp(result, "ok") != 0)
      cause = QStringLiteral("the file is damaged (%1).").arg(QString::fromUtf8(result));
    sqlite3_finalize(check);
  }
  sqlite3_close_v2(copy);
  if (!cause.isEmpty()) return fail(cause);
  if (QFileInfo::exists(partial + QStringLiteral("-journal")))
    return fail(QStringLiteral("the unfinished change could not be rolled back."));
  if (!ReplaceDatabaseFile(partial, target, &cause, kind)) return fail(cause);
  return true;
}

}  // namespace

bool CopyDatabase(const QSqlDatabase& source, const QString& target, QString* why, CopyKind kind) {
  sqlite3* from = NativeHandle(source);
  if (!from) return failed(why, QStringLiteral("The database is not open: %1 was not written.").arg(target));
  return backupInto(from, FilePath(source), target, why, kind);
}

bool CopyDatabaseFile(const QString& source, const QString& target, QString* why, CopyKind kind) {
  if (!QFileInfo(source).isFile()) return failed(why, QStringLiteral("%1 does not exist.").arg(source));
  if (const QString other = HeldUnderAnotherName(source); !other.isEmpty())
    return failed(why, AnotherNameMessage(source, other));
  const FileHold holding(source);
  // What a read-only connection leaves beside a file in WAL mode is removed after it (see Open).
  const bool nothingBeside =
      !QFileInfo::exists(source + QStringLiteral("-wal")) && !QFileInfo::exists(source + QStringLiteral("-shm"));
  sqlite3* from = nullptr;
  const int rc = sqlite3_open_v2(QFile::encodeName(source).constData(), &from, SQLITE_OPEN_READONLY, nullptr);
  bool copied = false;
  if (rc != SQLITE_OK) {
    failed(why,
           QStringLiteral("%1 cannot be opened: %2")
               .arg(source, from ? QString::fromUtf8(sqlite3_errmsg(from)) : QString::fromUtf8(sqlite3_errstr(rc))));
  } else {
    sqlite3_busy_handler(from, &WaitForTheFile, reinterpret_cast<void*>(std::intptr_t(busyTimeout())));
    copied = backupInto(from, source, target, why, kind);
  }
  const bool rollBack = !copied && from && waitsForRollback(from);
  sqlite3_close_v2(from);
  if (nothingBeside) removeLogLeftBeside(source);
  if (rollBack) {
    copied = copyRollingBack(source, target, why, kind);
    if (copied && why) why->clear();  // the first attempt's words no longer hold
  }
  return copied;
}

}  // namespace kelvane::db
