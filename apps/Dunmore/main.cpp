/*
 * Runs the date repair window on the shared job database: dialogs and folders are set up first,
 * then the window is loaded, shown and watched until the event loop ends.
 */
#include <QApplication>

#include "core/settings/Settings.h"
#include "platform/Automation.h"
#include "platform/Dialogs.h"
#include "platform/Folders.h"
#include "utilities/datefix/DateRepairWindow.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  kelvane::platform::InstallWidgetDialogs();
  QApplication::setApplicationName(QStringLiteral("Dunmore"));
  QApplication::setOrganizationName(QStringLiteral("Kelvane"));
  kelvane::platform::EnsureFolders();

  // The job database the other programs use.
  kelvane::datefix::DateRepairWindow window(kelvane::JobDatabaseLocation());
  window.Form_Load();
  window.show();
  kelvane::platform::WatchMainWindow(&window);
  return app.exec();
}
