// Tessik: reads the well plans and surveys of the planning package's database over ODBC
// and writes them as a survey data file for the survey program.

#include <QApplication>

#include "planconv/PlanConversionWindow.h"
#include "platform/Automation.h"
#include "platform/Dialogs.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  kelvane::platform::InstallWidgetDialogs();
  QApplication::setApplicationName(QStringLiteral("Tessik"));
  QApplication::setOrganizationName(QStringLiteral("Kelvane"));

  kelvane::planconv::PlanConversionWindow window;
  window.show();
  kelvane::platform::WatchMainWindow(&window);
  return QApplication::exec();
}
