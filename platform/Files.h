#pragma once
// Replacing a file by a new one without a moment in which neither is whole.

#include <QString>
#include <functional>

namespace kelvane::platform {

// Puts the complete file `from` in the place of `to` in one rename over it: until the rename
// `to` is the old file, whole; afterwards it is the new one, whole. The new file is flushed to
// disk first. Both must be in the same folder (or at least on one file system). On failure
// `from` is left where it was for the caller to remove, `to` is unchanged, and *why says why.
bool ReplaceFile(const QString& from, const QString& to, QString* why = nullptr);

// Tests: called between the two steps of every replacement (the new file complete beside the
// old one; the rename). Returning false stops the replacement there, as a kill would.
using ReplaceStop = std::function<bool(const QString& from, const QString& to)>;
void SetReplaceStopForTesting(ReplaceStop stop);

}  // namespace kelvane::platform
