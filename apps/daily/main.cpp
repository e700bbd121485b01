#include <QApplication>

#include "apps/daily/PlaceholderStartWindow.h"
#include "core/schema/Prepare.h"
#include "core/schema/Schema.h"
#include "core/startup/Startup.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("daily"));
  QApplication::setOrganizationName(QStringLiteral("Kelvane"));

  kelvane::schema::InstallFieldTypeResolver();
  kelvane::StartupSteps steps;
  // Brings an older job database up to date before anything is shown. A database that
  // cannot be prepared is left as it is; the start window reports it when it opens it.
  steps.prepareDatabase = [](const QString& path) { kelvane::schema::PrepareDatabase(path); };
  steps.createStartWindow = [] { return new kelvane::PlaceholderStartWindow; };
  return kelvane::Main(steps);
}
