/*
 * Puts a counting layer over SQLite's default VFS to measure how many bytes its temporary files
 * hold at once. CountSqliteTemporaryFiles registers the layer as the new default, so it has to run
 * before the databases to be measured are opened. From then on Open marks the temporary files, and
 * Write, Truncate and Close report each change of their size to Grow, while the other calls go
 * straight to the underlying VFS. Bytes of files outside SQLite come in through
 * SetOtherTemporaryBytes, so that a joint peak can be kept as well. The totals are atomics shared
 * by the whole process.
 */
#include "bench/postwell/TemporaryFiles.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace kelvane::bench {
namespace {

std::atomic<qint64> held{0}, peak{0}, others{0}, peakWithOthers{0};
sqlite3_vfs* underlying = nullptr;
// SQLite keeps the pointer it is given on registering, so this must outlive every connection.
sqlite3_vfs counting{};

void Raise(std::atomic<qint64>& most, qint64 value) {
  qint64 was = most.load();
  // A failed exchange reloads `was`, so the loop ends once the value is stored or another thread
  // has stored one at least as large.
  while (value > was && !most.compare_exchange_weak(was, value)) {
  }
}

void Grow(qint64 bytes) {
  // fetch_add returns the total before the addition, hence `+ bytes`. A negative count lowers
  // `held` and leaves the peaks standing.
  const qint64 now = held.fetch_add(bytes) + bytes;
  Raise(peak, now);
  Raise(peakWithOthers, now + others.load());
}

// A file of the counting layer: the underlying file lies right after it.
struct File {
  // Must stay the first member: SQLite holds a File as a sqlite3_file*, and Of casts that pointer
  // back.
  sqlite3_file base;
  sqlite3_int64 size;  // of a temporary file: the end of what was written
  bool temporary;
  sqlite3_file* inner() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};
File* Of(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
const sqlite3_io_methods& Inner(sqlite3_file* f) { return *Of(f)->inner()->pMethods; }

int Close(sqlite3_file* f) {
  File* file = Of(f);
  // The whole size leaves the total here, since closing ends the file's share of it; a file whose
  // opening failed has size 0 and changes nothing.
  if (file->temporary) Grow(-file->size);
  return Inner(f).xClose(file->inner());
}
int Read(sqlite3_file* f, void* p, int n, sqlite3_int64 at) { return Inner(f).xRead(Of(f)->inner(), p, n, at); }
int Write(sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
  File* file = Of(f);
  const int rc = Inner(f).xWrite(file->inner(), p, n, at);
  // Only growth past the old end counts. With size 4096, writing 4096 bytes at 4096 adds 4096, and
  // writing them again at 0 adds nothing. A gap left before the write is counted as if it were
  // filled.
  if (rc == SQLITE_OK && file->temporary && at + n > file->size) {
    Grow(at + n - file->size);
    file->size = at + n;
  }
  return rc;
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
  File* file = Of(f);
  const int rc = Inner(f).xTruncate(file->inner(), size);
  if (rc == SQLITE_OK && file->temporary && size < file->size) {
    // The difference is negative: cutting 8192 to 4096 takes 4096 off the total.
    Grow(size - file->size);
    file->size = size;
  }
  return rc;
}
int Sync(sqlite3_file* f, int flags) { return Inner(f).xSync(Of(f)->inner(), flags); }
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Inner(f).xFileSize(Of(f)->inner(), size); }
int Lock(sqlite3_file* f, int lock) { return Inner(f).xLock(Of(f)->inner(), lock); }
int Unlock(sqlite3_file* f, int lock) { return Inner(f).xUnlock(Of(f)->inner(), lock); }
int CheckReservedLock(sqlite3_file* f, int* out) { return Inner(f).xCheckReservedLock(Of(f)->inner(), out); }
int FileControl(sqlite3_file* f, int op, void* arg) { return Inner(f).xFileControl(Of(f)->inner(), op, arg); }
int SectorSize(sqlite3_file* f) { return Inner(f).xSectorSize(Of(f)->inner()); }
int DeviceCharacteristics(sqlite3_file* f) { return Inner(f).xDeviceCharacteristics(Of(f)->inner()); }
int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** p) {
  return Inner(f).xShmMap(Of(f)->inner(), page, size, extend, p);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return Inner(f).xShmLock(Of(f)->inner(), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) { Inner(f).xShmBarrier(Of(f)->inner()); }
int ShmUnmap(sqlite3_file* f, int deleteFlag) { return Inner(f).xShmUnmap(Of(f)->inner(), deleteFlag); }
int Fetch(sqlite3_file* f, sqlite3_int64 at, int n, void** p) { return Inner(f).xFetch(Of(f)->inner(), at, n, p); }
int Unfetch(sqlite3_file* f, sqlite3_int64 at, void* p) { return Inner(f).xUnfetch(Of(f)->inner(), at, p); }

// Filled by position, so the order must be that of sqlite3_io_methods.
const sqlite3_io_methods kMethods = {3,
                                     Close,
                                     Read,
                                     Write,
                                     Truncate,
                                     Sync,
                                     FileSize,
                                     Lock,
                                     Unlock,
                                     CheckReservedLock,
                                     FileControl,
                                     SectorSize,
                                     DeviceCharacteristics,
                                     ShmMap,
                                     ShmLock,
                                     ShmBarrier,
                                     ShmUnmap,
                                     Fetch,
                                     Unfetch};

// One of these bits is enough to make a file temporary; a main database and its ordinary journal
// carry none of them.
constexpr int kTemporary = SQLITE_OPEN_TEMP_DB | SQLITE_OPEN_TEMP_JOURNAL | SQLITE_OPEN_SUBJOURNAL |
                           SQLITE_OPEN_TRANSIENT_DB | SQLITE_OPEN_DELETEONCLOSE;

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  File* file = Of(f);
  // SQLite calls xClose only when pMethods is set, so it stays null until the underlying file is
  // known to need closing.
  file->base.pMethods = nullptr;
  file->size = 0;
  // A file opened without a name is one SQLite makes up and deletes on closing.
  file->temporary = name == nullptr || (flags & kTemporary) != 0;
  const int rc = underlying->xOpen(underlying, name, file->inner(), flags, outFlags);
  // The underlying file's methods are set when it must be closed, even after a failure.
  if (file->inner()->pMethods) file->base.pMethods = &kMethods;
  return rc;
}

// These pass `underlying` in place of the VFS they receive, which is the counting one, because a
// VFS may look up its own data through that pointer.
int Delete(sqlite3_vfs*, const char* name, int syncDir) { return underlying->xDelete(underlying, name, syncDir); }
int Access(sqlite3_vfs*, const char* name, int flags, int* out) {
  return underlying->xAccess(underlying, name, flags, out);
}
int FullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
  return underlying->xFullPathname(underlying, name, n, out);
}
void* DlOpen(sqlite3_vfs*, const char* name) { return underlying->xDlOpen(underlying, name); }
void DlError(sqlite3_vfs*, int n, char* out) { underlying->xDlError(underlying, n, out); }
void (*DlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
  return underlying->xDlSym(underlying, handle, symbol);
}
void DlClose(sqlite3_vfs*, void* handle) { underlying->xDlClose(underlying, handle); }
int Randomness(sqlite3_vfs*, int n, char* out) { return underlying->xRandomness(underlying, n, out); }
int Sleep(sqlite3_vfs*, int microseconds) { return underlying->xSleep(underlying, microseconds); }
int CurrentTime(sqlite3_vfs*, double* now) { return underlying->xCurrentTime(underlying, now); }
int GetLastError(sqlite3_vfs*, int n, char* out) { return underlying->xGetLastError(underlying, n, out); }
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* now) { return underlying->xCurrentTimeInt64(underlying, now); }

}  // namespace

bool CountSqliteTemporaryFiles() {
  if (underlying) return true;
  sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
  // Version 2 brought xCurrentTimeInt64, which the layer forwards.
  if (!vfs || vfs->iVersion < 2) return false;
  underlying = vfs;
  counting.iVersion = 2;
  // The underlying file after the layer's own, each on an 8-byte boundary.
  counting.szOsFile = int((sizeof(File) + 7) / 8 * 8) + vfs->szOsFile;
  counting.mxPathname = vfs->mxPathname;
  counting.zName = "kelvane-counting";
  counting.xOpen = Open;
  counting.xDelete = Delete;
  counting.xAccess = Access;
  counting.xFullPathname = FullPathname;
  counting.xDlOpen = DlOpen;
  counting.xDlError = DlError;
  counting.xDlSym = DlSym;
  counting.xDlClose = DlClose;
  counting.xRandomness = Randomness;
  counting.xSleep = Sleep;
  counting.xCurrentTime = CurrentTime;
  counting.xGetLastError = GetLastError;
  counting.xCurrentTimeInt64 = CurrentTimeInt64;
  if (sqlite3_vfs_register(&counting, 1) != SQLITE_OK) {
    // Cleared so that a later call tries again instead of returning true at the top.
    underlying = nullptr;
    return false;
  }
  return true;
}

qint64 SqliteTemporaryBytes() { return held.load(); }
qint64 SqliteTemporaryPeak() { return peak.load(); }
void SetOtherTemporaryBytes(qint64 bytes) {
  // Replaces the last figure rather than adding to it. With 10 MiB held by SQLite and 4 MiB given
  // here, the joint peak rises to at least 14 MiB.
  others.store(bytes);
  Raise(peakWithOthers, held.load() + bytes);
}
qint64 TemporaryPeakWithOthers() { return peakWithOthers.load(); }
void ForgetSqliteTemporaryPeaks() {
  // The peaks restart from what is held now, not from zero, as files still open go on taking
  // space.
  peak.store(held.load());
  peakWithOthers.store(held.load() + others.load());
}

}  // namespace kelvane::bench
