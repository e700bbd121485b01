#include <QApplication>

#include "apps/daily/PlaceholderStartWindow.h"
#include "core/startup/Startup.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("daily"));
  QApplication::setOrganizationName(QStringLiteral("Kelvane"));

  kelvane::StartupSteps steps;
  steps.createStartWindow = [] { return new kelvane::PlaceholderStartWindow; };
  return kelvane::Main(steps);
}
