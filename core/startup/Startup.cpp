#include "core/startup/Startup.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <QWidget>

#include "core/session/Session.h"
#include "core/settings/Settings.h"
#include "core/settings/ShortDate.h"
#include "core/startup/Splash.h"
#include "platform/Automation.h"
#include "platform/Dialogs.h"
#include "platform/Folders.h"

namespace kelvane {

QString VersionText() {
  return QStringLiteral("%1.%2.%3")
      .arg(KELVANE_VERSION_MAJOR)
      .arg(KELVANE_VERSION_MINOR)
      .arg(KELVANE_VERSION_PATCH);
}

bool LocateDatabase() {
  const QString stored = ReadINI(kSettingsFile, QStringLiteral("DATABASE"), QStringLiteral("LOCATION"));
  const QString path = JobDatabaseLocation();
  if (stored.isEmpty()) WriteINI(kSettingsFile, QStringLiteral("DATABASE"), QStringLiteral("LOCATION"), path);
  session().context.JobDatabasePath = path;
  // The exact path, never a pattern: a name with wildcards must not match another file,
  // and a folder is no database.
  if (!QFileInfo(session().context.JobDatabasePath).isFile()) {
    platform::MsgBox(QStringLiteral("The (QZXMAST.MDB) was not located at ") + path +
                         QStringLiteral(". Please locate the database using the Windows EXPLORER. "
                                        "This program will terminate."),
                     platform::Buttons::OK);
    return false;
  }
  return true;
}

void SetShortDateFormat(int flag) {
  SetSystemShortDateFormat(flag != 0 ? QStringLiteral("MM/dd/yy") : QStringLiteral("dd/MM/yy"));
}

void ApplyShutdownDateFormat() {
  const double style = ReadININumber(kSettingsFile, QStringLiteral("Database"), QStringLiteral("DateStyleFlag"));
  SetShortDateFormat(style != 0 ? 1 : 0);
}

int Main(const StartupSteps& steps) {
  QString problem;
  if (!platform::EnsureFolders(&problem)) {
    platform::MsgBox(problem, platform::Buttons::OK, platform::Icon::Critical);
    return 2;
  }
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
