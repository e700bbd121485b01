/*
 * Starts the Pellory window once dialogs and folders are set up, then runs the event loop.
 */
#include <QApplication>

#include "mail/PelloryStartWindow.h"
#include "platform/Automation.h"
#include "platform/Dialogs.h"
#include "platform/Folders.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  kelvane::platform::InstallWidgetDialogs();
  QApplication::setApplicationName(QStringLiteral("Pellory"));
  QApplication::setOrganizationName(QStringLiteral("Kelvane"));
  kelvane::platform::EnsureFolders();

  // Made on the heap, so its lifetime is not tied to this scope.
  auto* window = new kelvane::mail::PelloryStartWindow;
  window->show();
  kelvane::platform::WatchMainWindow(window);
  return app.exec();
}
