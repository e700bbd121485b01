// The bitmap editor Brindle: the BHA part pictures, the report heading colours and the
// report logo. The main program starts it and waits for it to end.
#include <QApplication>

#include "platform/Automation.h"
#include "platform/Dialogs.h"
#include "platform/Folders.h"
#include "ui/window/Colors.h"
#include "utilities/bitedit/BrindleWindow.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  kelvane::platform::InstallWidgetDialogs();
  QApplication::setApplicationName(QStringLiteral("Brindle"));
  QApplication::setOrganizationName(QStringLiteral("Kelvane"));

  // Started by hand on a fresh machine, Brindle installs the picture folders itself.
  QString error;
  if (!kelvane::platform::EnsureFolders(&error))
    kelvane::platform::MsgBox(error, kelvane::platform::Buttons::OK, kelvane::platform::Icon::Critical);
  kelvane::InstallDefaultReportColors();

  kelvane::bitedit::BrindleWindow form;
  form.Form_Load();
  kelvane::platform::WatchMainWindow(&form);
  return app.exec();
}
