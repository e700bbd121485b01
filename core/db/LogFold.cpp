// The fold of a write-ahead log into its database file, whole or not at all.
//
// The engine's checkpoint copies each page at its newest version in the log, and only when that
// version lies before every reader's mark: a checkpoint stopped short by a reader of another
// program leaves the pages changed again later as they were before the log, so that the file
// alone is no database until the rest is folded in (page 1 and the b-tree pages of the later
// commits). The file is copied and mailed, and a file renamed under the program parts from its
// log: so a fold here either carries the whole log into the file or copies nothing, and the
// file alone always holds a whole earlier state of the database.

#include <sqlite3.h>

#include <QtGlobal>
#include <cstdint>

#include "core/db/Internals.h"

namespace kelvane::db::detail {
namespace {

// The engine's locks of the log's shared memory (its WAL format): the write lock, and the read
// locks of the five readers' marks from the fourth on.
constexpr int kWriteLock = 0;
constexpr int kFirstReadLock = 3;
constexpr int kReadMarks = 5;

// The log's shared memory, through the engine's own mapping (nothing is opened by path), with
// the file it belongs to; no memory when the database keeps no log (rollback mode), or when it
// cannot be mapped.
struct MappedLog {
  bool wal = false;
  sqlite3_file* file = nullptr;
  const volatile unsigned char* shared = nullptr;

  std::uint32_t word(int at) const { return *reinterpret_cast<const volatile std::uint32_t*>(shared + at); }
  bool lock(int slot) const {
    return file->pMethods->xShmLock(file, slot, 1, SQLITE_SHM_LOCK | SQLITE_SHM_EXCLUSIVE) == SQLITE_OK;
  }
  void unlock(int slot) const { file->pMethods->xShmLock(file, slot, 1, SQLITE_SHM_UNLOCK | SQLITE_SHM_EXCLUSIVE); }
};

bool inWalMode(sqlite3* handle, const char* schema) {
  char* sql = sqlite3_mprintf("PRAGMA \"%w\".journal_mode", schema);
  sqlite3_stmt* stmt = nullptr;
  bool wal = false;
  if (sql && sqlite3_prepare_v2(handle, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
    wal = qstricmp(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal") == 0;
  sqlite3_finalize(stmt);
  sqlite3_free(sql);
  return wal;
}

// Without `walKnown` the journal mode is asked first: mapping the memory of a database in
// rollback mode would make it.
MappedLog mapLog(sqlite3* handle, const char* schema, bool walKnown) {
  MappedLog log;
  log.wal = walKnown || inWalMode(handle, schema);
  if (!log.wal) return log;
  sqlite3_file* file = nullptr;
  if (sqlite3_file_control(handle, schema, SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods ||
      file->pMethods->iVersion < 2 || !file->pMethods->xShmMap || !file->pMethods->xShmLock)
    return log;
  volatile void* region = nullptr;
  if (file->pMethods->xShmMap(file, 0, 32768, 0, &region) != SQLITE_OK || !region) return log;
  log.file = file;
  log.shared = static_cast<const volatile unsigned char*>(region);
  return log;
}

// The index's header, twice, at bytes 0 and 48 (the last commit frame, mxFrame, at byte 16 of
// it; the salts, which change each time the log starts over, at byte 32), and how far the log
// has been folded into the file (nBackfill, at byte 96). False while the header is being
// written.
bool readIndex(const MappedLog& log, LogIndex& index) {
  index.lastFrame = log.word(16);
  index.salt = (std::uint64_t(log.word(32)) << 32) | log.word(36);
  index.folded = log.word(96);
  return log.shared[12] != 0 && log.word(48 + 16) == index.lastFrame && log.word(48 + 32) == log.word(32) &&
         log.word(48 + 36) == log.word(36);
}

// Whether a reader of another connection holds a state the fold would change under it: one
// that reads the file alone (the first mark), or one whose mark lies short of the log's last
// commit. A mark is held while its reader keeps its read lock, which is then not to be had.
bool readerHoldsTheLogBack(const MappedLog& log, std::uint32_t lastFrame) {
  for (int i = 0; i < kReadMarks; ++i) {
    // The marks follow the fold's count (aReadMark, from byte 100); an unused one reads past
    // every frame.
    if (i > 0 && log.word(100 + 4 * i) >= lastFrame) continue;
    if (!log.lock(kFirstReadLock + i)) return true;
    log.unlock(kFirstReadLock + i);
  }
  return false;
}

}  // namespace

bool readLogIndex(sqlite3* handle, LogIndex& index, bool walKnown) {
  const MappedLog log = mapLog(handle, "main", walKnown);
  return log.shared && readIndex(log, index);
}

bool fileHoldsItsLog(sqlite3* handle) {
  LogIndex index;
  return readLogIndex(handle, index, false) && index.folded == index.lastFrame;
}

bool foldWholeLog(sqlite3* handle, const char* schema, bool walKnown) {
  const MappedLog log = mapLog(handle, schema, walKnown);
  if (!log.wal) return true;  // rollback mode: the file is the whole database
  if (!log.shared) return false;
  // The log's end stays where it is read while the write lock is held: another program's commit
  // after the look at the readers would let a reader begin short of it. A writer at work folds
  // its own commits (and these) after it.
  if (!log.lock(kWriteLock)) return false;
  bool whole = false;
  LogIndex index;
  if (readIndex(log, index) && index.folded >= index.lastFrame) {
    whole = true;
  } else if (readIndex(log, index) && !readerHoldsTheLogBack(log, index.lastFrame)) {
    // A reader that began on the index as it was before the last commit holds a short mark for
    // a moment before it begins again (no reader can begin short of the log's end while the write
    // lock is held): the fold it kept from the end is carried on, as for a lock.
    const auto timeout = reinterpret_cast<void*>(std::intptr_t(busyTimeout()));
    for (int attempt = 0;; ++attempt) {
      int frames = 0, folded = 0;
      const int rc = sqlite3_wal_checkpoint_v2(handle, schema, SQLITE_CHECKPOINT_PASSIVE, &frames, &folded);
      if (rc == SQLITE_OK && frames == folded) {
        whole = true;
        break;
      }
      if ((rc != SQLITE_OK && rc != SQLITE_BUSY) || !WaitForTheFile(timeout, attempt)) break;
    }
  }
  log.unlock(kWriteLock);
  return whole;
}

void emptyFoldedLog(sqlite3* handle) {
  sqlite3_busy_handler(handle, nullptr, nullptr);
  sqlite3_wal_checkpoint_v2(handle, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  sqlite3_busy_handler(handle, &WaitForTheFile, reinterpret_cast<void*>(std::intptr_t(busyTimeout())));
}

}  // namespace kelvane::db::detail
