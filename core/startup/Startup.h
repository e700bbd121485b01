#pragma once
// Start-up and shut-down of the main program `daily`.

#include <QString>
#include <functional>

class QWidget;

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

// The steps the main program runs that other parts of the system provide.
struct StartupSteps {
  std::function<void(const QString& databasePath)> prepareDatabase;  // errors are its own
  std::function<QWidget*()> createStartWindow;                       // shown by Main
  std::function<void()> openJobWindow;                               // from the splash
};

// The start-up sequence; returns the program's exit status (the event loop's, or non-zero
// when the job database cannot be found).
int Main(const StartupSteps& steps);

}  // namespace kelvane
