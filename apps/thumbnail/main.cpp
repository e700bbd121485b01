// The thumbnail program: browses picture files as thumbnails.
#include <QApplication>

#include "platform/Automation.h"
#include "platform/Dialogs.h"
#include "platform/Folders.h"
#include "utilities/thumbnail/Thumbnail.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  kelvane::platform::InstallWidgetDialogs();
  QApplication::setApplicationName(QStringLiteral("thumbnail"));
  QApplication::setOrganizationName(QStringLiteral("Kelvane"));

  QString error;
  // A folder failure is reported but does not end the program; the window still opens.
  if (!kelvane::platform::EnsureFolders(&error))
    kelvane::platform::MsgBox(error, kelvane::platform::Buttons::OK, kelvane::platform::Icon::Critical);

  const auto window = kelvane::thumbnail::CreateThumbnailWindow();
  // However the dialog is closed, finished ends the event loop. The window is declared after app
  // and so is destroyed before it, as Qt requires of widgets.
  QObject::connect(window.get(), &QDialog::finished, &app, &QApplication::quit);
  window->show();
  kelvane::platform::WatchMainWindow(window.get());
  return app.exec();
}
