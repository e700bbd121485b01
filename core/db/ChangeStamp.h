#pragma once
// Whether some tables of a database may have changed since work derived from them was done
// (the summary tables the reports read are rebuilt only when their sources changed).
//
// A stamp names the state of a set of tables on one connection. Two stamps of the same tables
// are equal only when, in between, no row of them was written by this program, none of them
// was dropped, created or altered, and no other program committed anything to the file.
// Whatever the count of rows cannot vouch for (a change the per-row count misses, a new
// connection) makes the stamps differ: an unchanged stamp is never a guess.

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QStringList>
#include <optional>

namespace kelvane::db {

// The stamp of `tables` (names compare without regard to case). Empty, and so never equal to
// anything, inside a transaction (its changes may yet be undone) or on a connection that is
// not open.
QByteArray ChangeStamp(const QSqlDatabase& db, const QStringList& tables);

// Inside a write transaction that has written nothing yet (it holds the write lock, so no other
// program can commit meanwhile): whether `stamp`, taken before the transaction began, still
// names the state of `tables`. False for an empty stamp.
bool StillStamped(const QSqlDatabase& db, const QStringList& tables, const QByteArray& stamp);

// The stamp of the whole main database of the connection: the rows of every one of its tables
// as ChangeStamp counts them, and its schema and header versions, so that a table, index or
// view made, changed or dropped since, or a version set, makes the stamps differ. Empty as a
// table stamp is.
QByteArray DatabaseStamp(const QSqlDatabase& db);

// A stamp of the whole database that outlives the connection and the program, for what is
// kept of it beyond a run (a copy of the file): the identity, size and times of the database
// file, taken in a read in which the file alone holds every commit and is kept as it is (a
// checkpoint carried the log into it, and no other connection committed since). The stamp of
// the file taken again later, by this program or any other, is the same only when nothing
// changed the file in between. Empty, and so never equal to anything, when that cannot be
// said: the log holds commits the file lacks (a reader of another program keeps them there),
// a transaction of the connection is open, the name the connection opened no longer reaches
// the file it holds, or the file was written too lately for a later write to be sure to change
// its times (platform::SettledFileStamp).
QByteArray DatabaseFileStamp(const QSqlDatabase& db);

// One row written to a table: inserted, updated or deleted, by its row id (after the write).
struct RowWrite {
  enum class Op { Insert, Update, Delete };
  Op op;
  qint64 rowid;
  bool operator==(const RowWrite&) const = default;
};

// Work derived from a few rows of a large table can be mended row by row instead of redone:
// this connection records which rows of `table` it writes, from the first call on, and the
// answer marks where that record stands now (empty, like a stamp, inside a transaction or on
// a connection that is not open).
//
// The record is SQLite's own per-row report, which names an updated row by its row id after
// the update: an UPDATE that changes a row id does not name the old one, and rows that an
// INSERT OR REPLACE (or UPDATE OR REPLACE) deletes to make room are not named at all. Such
// rows have gone from the table; a caller mending rows must check that the rows it holds
// still exist.
QByteArray WatchRowWrites(const QSqlDatabase& db, const QString& table);

// The rows of `table` written since `mark` (from WatchRowWrites), in the order written;
// nothing when the record cannot vouch for them all: another program committed meanwhile,
// the table was created, dropped or altered, more rows were written than the record keeps,
// rows changed that the record cannot see (a whole table emptied at once), or the connection
// is another one. Inside a transaction the list holds the transaction's writes so far.
std::optional<QList<RowWrite>> RowWritesSince(const QSqlDatabase& db, const QString& table, const QByteArray& mark);

}  // namespace kelvane::db
