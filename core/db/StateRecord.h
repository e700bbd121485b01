#pragma once
// What the program keeps beyond a run about a job database (a copy of it, figures worked out
// from it) is vouched for by a record beside what was kept: the state of the database file it
// was made from (DatabaseFileStamp), written only while the file alone held every commit and
// nothing was committed since the work was done, and taken by a later run only while the file
// is exactly as the record names it. The record is no database and nothing else reads it;
// whatever stands at its place that is not exactly such a record of this program's is never
// used, and only a record of the same kind (or an empty file) is ever written over.

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace kelvane::db {

// The record of `file` of one kind: ".<file name>.<kind>" in the file's folder
// (".Tempdb.mdb.stamp").
QString StateRecordPath(const QString& file, const QString& kind);

// What stands at a record's place: empty when nothing does; its first `most` bytes when it is
// a plain file of this program's that begins with `heading` (or is cut short within it, down to
// an empty file); nothing when it is anything else (a database a connection holds by that name, a
// link, a folder, any other file), which is never written over nor deleted.
std::optional<QByteArray> ReadStateRecord(const QString& path, const QByteArray& heading, qint64 most);

// Puts `text` (beginning with `heading`) at the record's place in one rename of a complete file
// beside it (PartialFileName): the place holds the old record or the new one, whole, whatever
// happens. Nothing is written over what ReadStateRecord would not take. Returns whether the
// record holds `text`.
bool WriteStateRecord(const QString& path, const QByteArray& heading, const QByteArray& text);

// Deletes the record of that heading standing at its place; anything else is left.
void RemoveStateRecord(const QString& path, const QByteArray& heading);

// The database file's state as a record names it (DatabaseFileStamp), taken after a write a
// moment ago has settled: the stamp cannot be taken while the file's times are too fresh for
// a later write to be sure to change them, a little while that is waited for, a few tenths of
// a second at most. Empty when it cannot be taken by then (a file system that keeps whole
// seconds, another program writing on, commits the file lacks).
QByteArray SettledDatabaseFileStamp(const QSqlDatabase& db);

}  // namespace kelvane::db
