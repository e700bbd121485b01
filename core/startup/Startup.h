#pragma once
// Start-up and shut-down of the main program `daily`.

#include <QString>

namespace kelvane {

// "2.0.0": major, minor and revision joined by points.
QString VersionText();

// Finds the job database through the settings file and sets JobDatabasePath. When the
// LOCATION key is empty the program folder's qzxmast.mdb is used and written back. When no
// file stands at the path, the user is told and false is returned: the program must end.
bool LocateDatabase();

// Non-zero: "MM/dd/yy"; zero: "dd/MM/yy".
void SetShortDateFormat(int flag);

// The date format set when the start window closes the program (DateStyleFlag).
void ApplyShutdownDateFormat();

}  // namespace kelvane
