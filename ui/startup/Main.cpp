#include "ui/startup/Main.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include "core/session/Session.h"
#include "core/startup/Startup.h"
#include "platform/Automation.h"
#include "platform/Dialogs.h"
#include "platform/Folders.h"
#include "ui/startup/Splash.h"
#include "ui/window/Colors.h"

namespace kelvane {

int Main(const StartupSteps& steps) {
  QString problem;
  if (!platform::EnsureFolders(&problem)) {
    platform::MsgBox(problem, platform::Buttons::OK, platform::Icon::Critical);
    return 2;
  }
  InstallDefaultReportColors();
  if (!LocateDatabase()) return 1;

  if (steps.prepareDatabase) {
    try {
      steps.prepareDatabase(session().context.JobDatabasePath);
    } catch (...) {
      // Preparation handles its own failures; start-up goes on whatever happens there.
    }
  }

  QPointer<frmSplash> splash = new frmSplash;
  if (steps.openJobWindow) QObject::connect(splash, &frmSplash::jobWindowRequested, steps.openJobWindow);
  splash->show();
  QApplication::processEvents();

  QWidget* start = steps.createStartWindow ? steps.createStartWindow() : nullptr;
  if (start) {
    start->show();
    platform::WatchMainWindow(start);
  }
  delete splash;

  if (!start) return 0;
  return QApplication::exec();
}

}  // namespace kelvane
