#include "ui/startup/Main.h"

#include <QApplication>

#include "apps/daily/Wiring.h"
#include "core/db/Database.h"
#include "core/schema/Prepare.h"
#include "core/schema/Schema.h"
#include "core/startup/Startup.h"
#include "core/units/Units.h"
#include "jobs/startwindow/StartWindow.h"
#include "platform/Dialogs.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  kelvane::platform::InstallWidgetDialogs();
  QApplication::setApplicationName(QStringLiteral("daily"));
  QApplication::setOrganizationName(QStringLiteral("Kelvane"));

  kelvane::schema::InstallFieldTypeResolver();
  kelvane::WireDailyWindows();
  kelvane::StartupSteps steps;
  // Brings an older job database up to date before anything is shown. A database that
  // cannot be prepared is left as it is; the start window reports it when it opens it.
  steps.prepareDatabase = [](const QString& path) {
    if (!kelvane::schema::PrepareDatabase(path).problem.isEmpty()) return;
    try {
      kelvane::units::SeedStandardRows(kelvane::db::Open(path));
    } catch (const std::exception&) {
    }
  };
  bool noDatabase = false;
  steps.createStartWindow = [&noDatabase]() -> QWidget* {
    auto* start = new kelvane::jobs::StartWindow(nullptr, false);
    if (!start->Form_Load()) {
      // No job database anywhere: the user has been told, the program ends.
      delete start;
      noDatabase = true;
      return nullptr;
    }
    return start;
  };
  const int status = kelvane::Main(steps);
  return noDatabase ? 1 : status;
}
