#pragma once
// Where a test program keeps what it writes.

#include <QString>

namespace kelvane::test {

// This test program's own temporary folder, removed when it ends. The test main points TMPDIR,
// HOME and the XDG folders into it, so that whatever a test, Qt or a program the test starts
// writes without being told where lies there too.
QString OwnFolder();

// Where a test keeps a picture or a printed page for people to look at: the folder that
// KELVANE_SCREENSHOTS names when a developer set it, else "screenshots" in the test program's
// own folder. The folder is made.
QString ShotFolder();
QString ShotPath(const QString& name);

}  // namespace kelvane::test
