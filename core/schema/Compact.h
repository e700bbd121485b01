#pragma once
// Compaction of the job database ("Repair Database upon start").

#include <QString>
#include <functional>

namespace kelvane::schema {

// Checks and compacts the database file at `path` in place. The file's integrity is checked
// first; the compacted copy is written to a temporary file beside it, checked again, and then
// replaces the original in one rename. On any failure it returns false and the original file
// is exactly as it was (the caller shows "Repair unsuccessful"). This program's connection to
// the file is closed first; while another program holds the file open, nothing is done. A
// read-only file ends up writable. Left-over temporary files of an interrupted compaction
// are removed and never block a later one.
bool CompactDB(const QString& path);

// The final replace of the original by the compacted copy; tests put a failing one in its
// place. An empty function restores the atomic rename.
using FileReplacer = std::function<bool(const QString& from, const QString& to)>;
void SetFileReplacerForTesting(FileReplacer replacer);

}  // namespace kelvane::schema
