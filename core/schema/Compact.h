#pragma once
// Compaction of the job database ("Repair Database upon start").

#include <QString>

namespace kelvane::schema {

// Checks and compacts the database file at `path` in place, through the program's shared
// connection and SQLite's own locks: the file is rewritten in one transaction, never swapped
// for another file, so a second program that has the file open keeps working on it and none
// of its saved rows is lost. The file's integrity is checked before and after. On any
// failure it returns false with the reason in *why (damaged, in use by another program that
// holds its write lock, read-only folder ...) and the file holds what it held before. A
// read-only file ends up writable; a file a newer version of the program made is left as it
// is. Left-over temporary files of an interrupted compaction of
// earlier versions are removed.
bool CompactDB(const QString& path, QString* why = nullptr);

// Tests: interrupts the next compactions after about `steps` steps of the database engine,
// as a failure half-way would (0 ends the interruptions).
void InterruptCompactionForTesting(int steps);

}  // namespace kelvane::schema
