#pragma once
// What the parts of the database layer share among themselves (connections, the held-file gate,
// copies, transactions) and nothing outside core/db uses.

#include <QFile>
#include <QHash>
#include <QRecursiveMutex>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "core/db/Database.h"

struct sqlite3;
struct sqlite3_file;

namespace kelvane::db::detail {

// Waits for another program's lock, looking every millisecond until `timeoutMs` has passed
// (a busy handler of the engine).
int WaitForTheFile(void* timeoutMs, int attempt);
// How long connections opened from now on wait for another program's lock.
int& busyTimeout();

// The canonical path of a file, or its absolute path when it does not exist yet.
QString canonical(const QString& path);

// A file as a connection holds it: by its identity (device and inode), which every name of
// the file shares (a hard link, a folder reached through a bind mount), and by the canonical
// path it was reached by (all a file about to be made has; the engine keeps the file's log and
// shared memory beside that name).
struct HeldFile {
  QString identity;
  QString path;
  bool operator==(const HeldFile&) const = default;
};
HeldFile heldFile(const QString& path);

// Whoever reads a file by path, or opens a connection to one, holds the gate meanwhile: no
// connection can open between the look at the list of held files and the end of the read,
// whose closing of its descriptor would drop the new connection's locks.
QRecursiveMutex& fileGate();
// The file of each shared connection, by connection name.
QHash<QString, HeldFile>& fileOfConnection();
void hold(const HeldFile& file);
void release(const HeldFile& file);
// Whether a connection holds the file `path` names, under whichever name.
bool held(const QString& path);
// The name a connection holds the file `path` names by, when that is not `path`.
QString heldUnderAnotherName(const QString& path);
// A shared connection closed: its file is no longer held by it.
void releaseConnection(const QString& name);
// The first `size` bytes of an open file (fewer when it is shorter), read as they are, without
// the file's read buffer: a listing and a load look at the start of several files each, and a
// buffered read fetched and kept 16 KiB for a header of 100 bytes.
QByteArray readStart(QFile& file, qint64 size);

// The error of a statement that failed, in the words of DescribeSqlError, marked when it is a
// change refused because the connection's name moved.
DbError errorOf(const QString& driverText, const QString& statement);

// The processes but this one that hold a lock of the system on bytes `from` to `to` of the file
// `path` names (a descriptor's /proc/self/fd entry as well), from the system's list of locks, so
// that the file is not opened for it: whether each holds a write lock there, by process id (-1
// for an open file description's lock, which names no process).
QHash<qint64, bool> lockHolders(const QString& path, qint64 from, qint64 to);

// The program of a process as a message names it: "daily, process 1234" ("process 1234" when its
// name cannot be read).
QString describeProcess(qint64 pid);

// Whether the name a connection opened its file by no longer reaches that file: the file was
// renamed, moved or deleted, or another file took its name. The engine keeps the log and shared
// memory beside that name, where a program that opens the file by its new name never looks, so
// from then on the connection writes nothing to the file: its commits are refused (in words of
// movedRefusal) and its log is never folded into the file. Once found, it stays so for the
// connection, also if the name comes back: another program may have written the file meanwhile.
bool nameMoved(sqlite3* handle);
// The words of a change refused because the name moved: what became of the changes saved before
// that the file lacks (leaveMovedName), the first time they are said, and what the user may do.
QString movedRefusal(sqlite3* handle, const QString& path);
// For a connection whose name moved: nothing of its log is folded into the file when it closes,
// and the log beside the old name is emptied when the file holds all of it, so that a file given
// that name later never takes its pages for its own. A log with commits the file lacks (the file
// alone is then the whole earlier state the last fold left, foldWholeLog) goes with the file: it
// is given the log's name beside the file's new name, where whoever opens the file reads it, as
// long as nobody has opened or written the file there; otherwise it is set aside under a name
// that says what it holds (a file that takes the old name would read it as its own), unless it
// moved along with the file (its folder renamed), beside which it belongs. The jobs and days of
// commits set aside are kept for the words of movedRefusal and tellMovedName. The old name's log
// and shared memory are never taken from another program that has them open: asked again each
// time the connection leaves the name (a refusal, the program's next use, its close).
void leaveMovedName(sqlite3* handle);
// What leaveMovedName did with changes the file lacks, told to the user once (a message box),
// unless a refusal has said it already.
void tellMovedName(sqlite3* handle);
// The words tellMovedName shows (what was done with the changes the file lacks, the first time
// they are said), and the jobs of those changes.
QString movedNotice(sqlite3* handle);
QStringList movedJobs(sqlite3* handle);
// A connection opened or closed: what nameMoved found of an earlier one with the same handle
// no longer holds.
void forgetMovedName(sqlite3* handle);

// The commits of a connection that may: the jobs and days each one wrote are kept from its
// commit until a checkpoint has folded the log into the file, and each commit is followed by a
// checkpoint (unless a HeldCheckpoints holds it back; then once the log has grown long).
void watchCommits(sqlite3* handle);
void forgetCommits(sqlite3* handle);
// Before a write transaction begins: the log is folded in when earlier commits are still
// outside the file (a reader that kept them there may have ended).
void beforeWrite(sqlite3* handle);
// A fold of the main database's log into the file (foldWholeLog): whether the file now holds
// every commit (true without a log). Never when the name moved.
bool foldLog(sqlite3* handle, bool walKnown = false);
// Folds the log of the database `schema` ("main", or an attached file's name) into its file
// whole, or nothing of it: a fold that a reader of another connection would stop short of the
// log's end (its read began inside the log, or it reads the file alone) is not begun, and waits
// for a later one (the next commit or write, the program's next use). Whether the file now holds
// the whole log (true without a log). `walKnown` skips asking the journal mode.
bool foldWholeLog(sqlite3* handle, const char* schema, bool walKnown);
// Starts the main database's log over when the file already holds all of it: the checkpoint then
// copies nothing, and one that another program still reads or writes is left at once instead of
// waited for.
void emptyFoldedLog(sqlite3* handle);
// The jobs and days of the commits the file may still lack, in words ("job A-100 (days
// 2026-04-04, 2026-04-05); job B-7"); empty when there are none. The jobs alone, as stored.
QString unsavedCommits(sqlite3* handle);
QStringList unsavedJobs(sqlite3* handle);
// Commits that a reader of another program kept out of the file go in when nothing holds them
// back any more (no HeldCheckpoints).
void foldWhatWasKeptOut(sqlite3* handle);
// Whether the file holds every commit of the connection's log, by the log's own index (false
// without a log).
bool fileHoldsItsLog(sqlite3* handle);
// The log's index: its last commit frame, how far it is folded into the file, and its salt,
// which changes when the log starts over (only ever once the file holds all of it). False
// without a log, or while another connection writes the index; `walKnown` skips asking the
// journal mode.
struct LogIndex {
  std::uint32_t lastFrame = 0;
  std::uint32_t folded = 0;
  std::uint64_t salt = 0;
};
bool readLogIndex(sqlite3* handle, LogIndex& index, bool walKnown);
// Whether the file holds every commit of this connection: the whole log was folded in, now or
// at a start of the log over since the connection last committed.
bool ownCommitsInTheFile(sqlite3* handle);

// Removes the empty log and shared memory a read-only connection left beside a file in WAL
// mode that had none before it.
void removeLogLeftBeside(const QString& path);

// A write that failed: a busy file ends the writes of an open give-way scope.
void noteFailedWrite(const QSqlDatabase& db, const QString& error);
// A connection closed: its transactions are gone with it.
void forgetTransactions(const QString& connection);
// Whether a HeldCheckpoints of this thread keeps the connection's commits in its log.
bool checkpointsHeld(sqlite3* handle);

// A read on the connection in which the main database file alone is the whole committed
// database and is kept as it is until the read ends (FileCopy.cpp says how that is vouched
// for). Nothing is vouched for, and no read is left open, when that cannot be said; busyCode()
// is the engine's code when another program's write lock kept even the first look out for the
// busy time.
class WholeFileRead {
 public:
  explicit WholeFileRead(sqlite3* handle);
  ~WholeFileRead();
  WholeFileRead(const WholeFileRead&) = delete;
  WholeFileRead& operator=(const WholeFileRead&) = delete;

  bool vouched() const { return file_ != nullptr; }
  int busyCode() const { return busy_; }
  // The engine's own handle of the file (never a descriptor of this program's), and its size.
  sqlite3_file* file() const { return file_; }
  long long size() const { return size_; }

 private:
  sqlite3* handle_;
  bool reading_ = false;
  sqlite3_file* file_ = nullptr;
  long long size_ = 0;
  int busy_ = 0;
};

}  // namespace kelvane::db::detail
