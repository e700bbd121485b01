#pragma once
// Access to the system's SQLite databases (job database, transfer files, lookup,
// translation and address-book databases, which keep their .mdb names).
//
// One connection per database file per program (and thread), shared by its windows; WAL and
// a busy timeout so that the programs can share a file. Users copy and mail the files alone:
// every committed write is checkpointed into the database file at once, and every
// connection is closed on exit, so that the file by itself holds every committed change. A
// checkpoint carries the whole log into the file or nothing of it: while a reader of another
// program holds an earlier state, the file stays the whole database it was and the commits wait
// in the log beside it for the next checkpoint. Values always reach SQL as bound
// parameters; identifiers are quoted with QuoteIdentifier.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <stdexcept>

struct sqlite3;

namespace kelvane::db {

// A failure of the database, said in words a user can act on (message()); the statement
// that failed is kept apart (statement()) and goes to the log, never into a message box.
class DbError : public std::runtime_error {
 public:
  explicit DbError(const QString& what, const QString& statement = QString(), bool nameMoved = false)
      : std::runtime_error(what.toStdString()), statement_(statement), nameMoved_(nameMoved) {}
  QString message() const { return QString::fromStdString(what()); }
  QString statement() const { return statement_; }
  // The constraint that refused a change, when it was a unique one: "tblJOB.Job ID".
  QString uniqueConstraint() const;
  // The change was refused because the name the connection opened the file by no longer
  // reaches it (see Open): its words say so and what became of the file's changes, and stand
  // by themselves, whatever command's words would otherwise lead them in.
  bool nameMoved() const { return nameMoved_; }

 private:
  QString statement_;
  bool nameMoved_ = false;
};

// The words for a failure the SQLite driver reports ("UNIQUE constraint failed: tblJOB.Job ID"
// becomes "Another row of tblJOB has this Job ID already."); the driver's own text otherwise.
QString DescribeSqlError(const QString& driverText);

// Throws the DbError of a statement that failed on `q`: its words for the user, the statement
// and the driver's text to the log.
[[noreturn]] void ThrowStatementError(const QSqlQuery& q, const QString& sql);

// Marks the databases this system made (PRAGMA application_id). Files from before the mark
// existed carry 0 and are accepted; a file marked by another program is refused.
constexpr int kApplicationId = 0x4B4C5645;  // "KLVE"

// The newest version of our files this program knows (PRAGMA user_version: the job
// database's schema version). A marked file of a higher version was made by a newer version
// of the program: its tables may mean what this version cannot know, so Open() gives a
// read-only connection to it and nothing this version does can change it.
constexpr int kFileVersion = 1;

// How long a statement waits for another program's lock before it fails. A waiting
// statement looks for its turn every millisecond, and a long series of write transactions
// leaves the file free for a moment now and then (see Transaction), so that a save waiting
// behind another program's batch gets through.
constexpr int kBusyTimeoutMs = 5000;
// Changes that wait for connections opened from now on (tests shorten it).
void SetBusyTimeout(int milliseconds);
// Changes that wait for this connection.
void SetBusyTimeout(const QSqlDatabase& db, int milliseconds);

// Called at a program's start, before its first connection (later it changes nothing): the
// engine's count of the memory it holds, which no part of the system reads, is kept under one
// lock for the connections of all threads, and connections reading files side by side (a
// batch listing's, each parsing a schema of some 200 columns a table) waited there for one
// another at every allocation.
void StopCountingEngineMemory();

// Why a file cannot be opened as one of our databases; empty when it can. Reads the file's
// header only: the file is never changed.
QString CheckDatabaseFile(const QString& path);

// The shared connection to an existing database file. Never creates a file: a missing
// file, a file that is not an SQLite database, one marked by another program, or one that
// cannot be read (damaged, locked) throws DbError with a message naming the file. A file the
// program may not write (the file or its folder), and a file of a newer version, is opened
// read-only (see IsReadOnly, WhyReadOnly); one in a folder the program may not write is read
// even when it was left in WAL mode, whose shared-memory file could not be made there.
//
// A connection that may write refuses each change (DbError at the commit, the change rolled
// back) while the file has more than one name (MoreThanOneNameRefusal), and for good once the
// name it opened the file by no longer reaches the file (renamed, moved, deleted or replaced by
// another file): the engine keeps the log of the latest changes beside that name, and another
// program opening the file by its new name would keep a log of its own.
QSqlDatabase Open(const QString& path);

// Whether the file at `path` is marked as ours with a version higher than kFileVersion, by
// its header (the file is only read; false when it cannot be read).
bool FileOfNewerVersion(const QString& path);
// The same of an open connection's file.
bool MadeByNewerVersion(const QSqlDatabase& db);

// Creates a new, empty database file of ours (throws when the file exists).
QSqlDatabase Create(const QString& path);

// Marks a file of an older version, once it is known to be one of ours (a job database, a
// transfer file), and puts it in WAL mode. Throws DbError.
void MarkAsOurs(const QSqlDatabase& db);

// Closes this program's connection to the file (before it is replaced, copied or deleted).
// Any write-ahead log is folded back into the file first, so that the file alone is complete;
// not when the name the connection opened the file by no longer reaches it (renamed, moved,
// deleted or replaced meanwhile), whose log is never folded in (another program may have the
// file open by its new name) and is emptied when the file holds all of it.
void Close(const QString& path);

// Closes every connection of this program (on exit), so that no -wal or -shm file is left
// beside a database. Runs by itself when the application object ends.
void CloseAll();

// The connection name used for a file (one per canonical path and thread).
QString ConnectionName(const QString& path);
// Whether a connection is one that Open() made (and Close() or CloseAll() ends).
bool IsSharedConnection(const QString& connectionName);

// Whether an error text says that another program holds the file (locked, busy).
bool IsBusyError(const QString& error);

// The one sentence for a change refused because another program holds the file: "The
// database is in use by another program; try again in a moment."
QString BusyMessage();

// The SQLite handle behind an open connection (null when there is none).
sqlite3* NativeHandle(const QSqlDatabase& db);

// True when the connection was opened read-only (see WhyReadOnly).
bool IsReadOnly(const QSqlDatabase& db);

// Why a connection cannot change its file, for the words the user is told.
enum class ReadOnlyReason {
  None,          // it can
  NewerVersion,  // a newer version of the program made the file (kFileVersion)
  Folder,        // the program may not write the file's folder
  File,          // the program may not write the file
};
ReadOnlyReason WhyReadOnly(const QSqlDatabase& db);
// The reason in words that follow "cannot be written: " ("its folder is read-only"); empty for
// None.
QString ReadOnlyReasonText(ReadOnlyReason reason);

// The file behind a connection.
QString FilePath(const QSqlDatabase& db);

// [name] for SQL text; throws DbError for a name that cannot be quoted.
QString QuoteIdentifier(const QString& name);

// Prepares, binds the values in order and executes; throws DbError with the statement's
// error. The returned query is positioned before the first row.
QSqlQuery Exec(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {});
// The same for rows read once, first to last: the query keeps no row it has passed (a
// long list costs no copy of every row).
QSqlQuery ExecForward(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {});

// Gives back the memory of the connection's page caches: the cache of its temporary database
// is set back to SQLite's own size (a summary build raises it for itself), so that the pages of
// its TEMP tables beyond that go to their file, and the pages the caches hold unused are freed.
void ReleaseCacheMemory(const QSqlDatabase& db);

// Inside a write transaction: writes the pages it changed out of the connection's caches (a
// TEMP table's to its temporary file), so that ReleaseCacheMemory can free them after the
// commit. SQLite keeps a TEMP table's changed pages in memory while its cache has room, and
// those it cannot give back. Nothing is lost when it cannot write: the pages stay.
void WriteOutChangedPages(const QSqlDatabase& db);

// The first column of the first row, or an invalid QVariant when there is no row.
QVariant Scalar(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {});

// Whether a table or view of that name exists, in the file or among this connection's TEMP
// tables (names compare without regard to case).
bool TableExists(const QSqlDatabase& db, const QString& table);

// A report's work table (summary tables and the like): `temp.[name]`, a TEMP table of this
// connection. Another program never sees nor replaces it, building it writes nothing into the
// file, and a plain [name] in SQL finds it before a table of the file of that name.
QString TempTable(const QString& name);

// The column names of a table or view in their stored order (empty when there is none).
QStringList ColumnNames(const QSqlDatabase& db, const QString& table);

// Holds back the checkpoint that follows each commit on this program's connection to a file
// while it lives, and folds the write-ahead log into the file once when it ends (or, while a
// reader of another program holds an earlier state, at the next commit or use): a series of
// many small commits (a batch import loads each file in a transaction of its own) then writes
// each page into the file once instead of at every commit. Every commit is still durable in
// the log meanwhile. Nests; never throws (a file that cannot be opened is left alone).
class HeldCheckpoints {
 public:
  explicit HeldCheckpoints(const QString& path);
  ~HeldCheckpoints();
  HeldCheckpoints(const HeldCheckpoints&) = delete;
  HeldCheckpoints& operator=(const HeldCheckpoints&) = delete;

 private:
  QString connection_;
};

// Where this program's connection to the database `path` stands, for a command that deletes
// the only other copy of what it saved (Delete after Import) or goes on from one change to the
// next. While `path` still reaches the file the connection holds, every change it committed is
// in the database: in the file, or in the log beside that name, with which any program opens
// it. Once it does not (the file renamed, moved, deleted or replaced), the log leaves the old
// name, and what the file lacks of it is named.
struct DatabaseName {
  bool reachesFile = true;
  // When it does not: the jobs whose rows the file alone lacks (committed to the log since it
  // was last folded whole), and the words for the user (the file's move, and what became of
  // those changes the first time they are said).
  QStringList jobsTheFileLacks;
  QString words;
};
DatabaseName CheckDatabaseName(const QString& path);

// Every connection of this thread that may write catches up with what happened while the
// program was idle. One whose name no longer reaches its file leaves that name at once, so that
// no file given the name later (another program's) takes its log for its own, and the user is
// told what the file lacks, once; the others fold in the commits a reader of another program
// kept out of the file. Open() has the application call it at the program's next use after any
// pause (a key pressed, a click, a window activated), once that event has done its work; a
// window that closes calls it too, whose close box may be the user's last use.
void CatchUpConnections();

// After a change that rewrote the whole file (a compaction): the log is folded into the file as
// after any commit, and emptied once the file holds all of it, so that the file shrinks; a
// reader of another program that holds an earlier state keeps both as they are.
void FoldAndEmptyLog(const QSqlDatabase& db);

// Runs a change of several rows as one: rolled back unless commit() is called.
//
// An inner Transaction on the same connection joins the outer one. When an inner one ends
// without commit (an error unwound through it), the whole change is doomed: the outer
// commit() then throws and rolls everything back, so a half-done change is never saved.
// Write transactions take the write lock at once (BEGIN IMMEDIATE), so that a busy file
// fails at the start instead of half-way, in the words every save uses ("The database is in
// use by another program; try again in a moment."). A write transaction that follows others
// of this connection one right after the other, once they have held the lock for 100 ms,
// first leaves the file free for 10 ms: another program's save waiting behind the series
// gets its turn.
//
// A transaction of Scope::Temp writes only this connection's TEMP tables (a report's work
// tables): it takes no lock that keeps another program from saving, and its reads see the
// file as it was when it first read it. A Scope::File transaction cannot join one of those
// (the write lock could then only be asked for half-way): it throws DbError.
class Transaction {
 public:
  enum class Scope { File, Temp };
  explicit Transaction(QSqlDatabase db, Scope scope = Scope::File);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void commit();
  // Ends the transaction without saving (as the destructor would).
  void rollback();

 private:
  void finish(bool save);
  QSqlDatabase db_;
  bool active_ = false;
  bool nested_ = false;
};

// While it lives, the first write on the connection that another program's lock refuses ends
// the later ones: each later write transaction throws the busy error at once, without asking
// for the lock and waiting its busy time. For work whose writes only keep stored values in
// order (a window's load): it shows what is stored, and its owner says BusyMessage() once when
// refused() at its end. Scopes on one connection nest and share what they met.
class GiveWayWhenBusy {
 public:
  explicit GiveWayWhenBusy(const QSqlDatabase& db);
  ~GiveWayWhenBusy();
  GiveWayWhenBusy(const GiveWayWhenBusy&) = delete;
  GiveWayWhenBusy& operator=(const GiveWayWhenBusy&) = delete;
  // A write was refused because another program holds the file.
  bool refused() const;
  // Whether a scope is open on the connection: a step inside one leaves the busy sentence to
  // the scope's owner.
  static bool IsOpen(const QSqlDatabase& db);

 private:
  QString connection_;
};

// A part of a change that may fail on its own: when it ends without release(), only its own
// statements are undone and the surrounding Transaction carries on (and may still commit).
// Outside a transaction it acts as one.
class Savepoint {
 public:
  explicit Savepoint(QSqlDatabase db);
  ~Savepoint();
  Savepoint(const Savepoint&) = delete;
  Savepoint& operator=(const Savepoint&) = delete;
  void release();

 private:
  QSqlDatabase db_;
  QString name_;
  bool active_ = false;
};

}  // namespace kelvane::db
