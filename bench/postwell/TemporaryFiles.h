#pragma once
// The bytes of SQLite's temporary files (temporary databases, their journals, statement
// journals, sorters and other transient files), counted at every write, truncation and close:
// a file that grows and goes between two looks at the folder is counted at its largest.

#include <QtGlobal>

namespace kelvane::bench {

// Puts a counting layer over SQLite's default file system, for every connection opened after
// it; false when it could not. Once per process, before the first connection.
bool CountSqliteTemporaryFiles();

// The bytes SQLite's temporary files hold now, and the most they held at once since the
// counting began (or since ForgetSqliteTemporaryPeaks).
qint64 SqliteTemporaryBytes();
qint64 SqliteTemporaryPeak();
// The bytes of other temporary files beside them, as last looked at (SetOtherTemporaryBytes),
// and the most both held at once: SQLite's counted at every write, the others as looked at.
void SetOtherTemporaryBytes(qint64 bytes);
qint64 TemporaryPeakWithOthers();
void ForgetSqliteTemporaryPeaks();

}  // namespace kelvane::bench
