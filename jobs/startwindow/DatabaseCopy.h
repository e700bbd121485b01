#pragma once
// A copy of an open database made through SQLite's online backup, page by page on the
// program's own connection: consistent even while the write-ahead log holds pages that the
// file does not, and never a half-written target (the copy is made beside the target and
// renamed into place).

#include <QSqlDatabase>
#include <QString>

namespace kelvane::jobs {

// Copies the database behind `source` to `target`, replacing a file of that name. Returns
// false (with the reason in *error) when the copy could not be made; `target` is then left
// as it was, or absent when it had to be removed first.
bool BackupDatabase(const QSqlDatabase& source, const QString& target, QString* error = nullptr);

}  // namespace kelvane::jobs
