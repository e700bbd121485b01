#include <QApplication>

#include "platform/Automation.h"
#include "platform/Dialogs.h"
#include "platform/Folders.h"
#include "utilities/translator/TranslationsWindow.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  kelvane::platform::InstallWidgetDialogs();
  QApplication::setApplicationName(QStringLiteral("Wortlan"));
  QApplication::setOrganizationName(QStringLiteral("Kelvane"));
  kelvane::platform::EnsureFolders();

  kelvane::translator::TranslationsWindow window;
  // A translation database that cannot be opened has been reported; the program ends.
  if (!window.Form_Load()) return 1;
  window.show();
  kelvane::platform::WatchMainWindow(&window);
  return app.exec();
}
