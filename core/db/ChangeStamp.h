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
#include <QSqlDatabase>
#include <QStringList>

namespace kelvane::db {

// The stamp of `tables` (names compare without regard to case). Empty, and so never equal to
// anything, inside a transaction (its changes may yet be undone) or on a connection that is
// not open.
QByteArray ChangeStamp(const QSqlDatabase& db, const QStringList& tables);

}  // namespace kelvane::db
