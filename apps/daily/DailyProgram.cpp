#include "apps/daily/DailyProgram.h"

#include <QApplication>

#include "apps/daily/Wiring.h"
#include "core/db/Database.h"
#include "core/schema/Prepare.h"
#include "core/schema/Schema.h"
#include "core/units/Units.h"
#include "jobs/startwindow/StartWindow.h"
#include "platform/Dialogs.h"
#include "ui/startup/Main.h"

namespace kelvane {

int RunDaily() {
  platform::InstallWidgetDialogs();
  QApplication::setApplicationName(QStringLiteral("daily"));
  QApplication::setOrganizationName(QStringLiteral("Kelvane"));

  schema::InstallFieldTypeResolver();
  WireDailyWindows();
  StartupSteps steps;
  // Brings an older job database up to date before anything is shown. A database that
  // cannot be prepared is left as it is; the start window reports it when it opens it.
  steps.prepareDatabase = [](const QString& path) {
    if (!schema::PrepareDatabase(path).problem.isEmpty()) return;
    try {
      units::SeedStandardRows(db::Open(path));
    } catch (const std::exception&) {
    }
  };
  bool noDatabase = false;
  steps.createStartWindow = [&noDatabase]() -> QWidget* {
    auto* start = new jobs::StartWindow(nullptr, false);
    if (!start->Form_Load()) {
      // No job database anywhere: the user has been told, the program ends.
      delete start;
      noDatabase = true;
      return nullptr;
    }
    return start;
  };
  const int status = Main(steps);
  return noDatabase ? 1 : status;
}

}  // namespace kelvane
