#pragma once
// Replacing a file by a new one without a moment in which neither is whole, and writing a
// file's bytes to the disk with the system's own words for a failure.

#include <QByteArray>
#include <QString>
#include <functional>

class QFileDevice;

namespace kelvane::platform {

// Puts the complete file `from` in the place of `to` in one rename over it: until the rename
// `to` is the old file, whole; afterwards it is the new one, whole. The new file is flushed to
// disk first. Both must be in the same folder (or at least on one file system). On failure
// `from` is left where it was for the caller to remove, `to` is unchanged, and *why says why.
bool ReplaceFile(const QString& from, const QString& to, QString* why = nullptr);

// Writes all of `bytes` to `file` (open for writing) through its descriptor and flushes them
// to the disk. On failure *why is the system's cause ("No space left on device"): Qt's own
// writing reports a write that stopped part-way as "Unknown error".
bool WriteToDisk(QFileDevice& file, const QByteArray& bytes, QString* why);

// Tests: called between the two steps of every replacement (the new file complete beside the
// old one; the rename). Returning false stops the replacement there, as a kill would.
using ReplaceStop = std::function<bool(const QString& from, const QString& to)>;
void SetReplaceStopForTesting(ReplaceStop stop);

}  // namespace kelvane::platform
