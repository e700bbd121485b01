#pragma once
// The start-up sequence of the main program `daily`: the job database is located and
// prepared, the splash shown, then the start window.

#include <QString>
#include <functional>

class QWidget;

namespace kelvane {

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
