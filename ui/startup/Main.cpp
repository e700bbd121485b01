#include "ui/startup/Main.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QWidget>

#include "core/db/Database.h"
#include "core/jet/JetDatabase.h"
#include "core/session/Session.h"
#include "core/settings/Settings.h"
#include "core/startup/Startup.h"
#include "platform/Automation.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Memory.h"
#include "ui/startup/SplashWindow.h"
#include "ui/window/Colors.h"
#include "ui/window/JetConversion.h"

namespace kelvane {

int Main(const StartupSteps& steps) {
  QString problem;
  if (!platform::EnsureFolders(&problem)) {
    platform::MsgBox(problem, platform::Buttons::OK, platform::Icon::Critical);
    return 2;
  }
  // Private copies that a program killed part-way left behind (a job file's copy can be as big
  // as the file) would otherwise stay in the temporary folder for good; an upload's work folder
  // lies in the program folder.
  platform::RemoveAbandonedTempFolders();
  platform::RemoveAbandonedTempFolders(AppPathFile(QString()));
  // A pack of reports of a long job runs to thousands of pages: blocks of a mebibyte and more
  // are kept out of the heap from the start, so that what they held goes back when they go.
  platform::KeepLargeBlocksApart();
  db::StopCountingEngineMemory();
  InstallDefaultReportColors();
  if (!LocateDatabase()) return 1;
  // A copy or a save that its program was killed in the middle of leaves its half-written file
  // beside its target (a backup of all jobs is as big as the job database): in the program
  // folder (the backups, the start window's copy, the layouts), beside the job database (its
  // copy before an upgrade) and in the folder of the last job file saved.
  QStringList partialFolders;
  for (const QString& folder :
       {AppPathFile(QString()), QFileInfo(session().context.JobDatabasePath).absolutePath(), SavePathFolder()}) {
    const QString cleaned = folder.isEmpty() ? QString() : QDir::cleanPath(folder);
    if (!cleaned.isEmpty() && !partialFolders.contains(cleaned)) partialFolders << cleaned;
  }
  for (const QString& folder : partialFolders) platform::RemoveAbandonedPartialFiles(folder);

  // A job database of an earlier installation is converted into a new one beside it, which
  // LOCATION names from now on; without it there is no database to work on.
  if (jet::IsJetFile(session().context.JobDatabasePath)) {
    const QString converted = ConvertJetJobDatabase(session().context.JobDatabasePath);
    if (converted.isEmpty()) return 1;
    WriteINI(kSettingsFile, QStringLiteral("DATABASE"), QStringLiteral("LOCATION"), converted);
    session().context.JobDatabasePath = converted;
  }

  if (steps.prepareDatabase) {
    try {
      steps.prepareDatabase(session().context.JobDatabasePath);
    } catch (...) {
      // Preparation handles its own failures; start-up goes on whatever happens there.
    }
  }

  QPointer<SplashWindow> splash = new SplashWindow;
  if (steps.openJobWindow) QObject::connect(splash, &SplashWindow::jobWindowRequested, steps.openJobWindow);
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
