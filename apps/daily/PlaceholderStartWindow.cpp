/*
 * Stands in for the start window with a single centred label; title and label take the job
 * database path from the session once, at construction, so a later change does not show.
 */
#include "apps/daily/PlaceholderStartWindow.h"

#include <QCloseEvent>
#include <QLabel>

#include "core/session/Session.h"
#include "core/startup/Startup.h"

namespace kelvane {

PlaceholderStartWindow::PlaceholderStartWindow(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("Form6"));
  setWindowTitle(QStringLiteral("Kelvane II - Daily Report & BHA (Version ") + VersionText() +
                 QStringLiteral(")") + QStringLiteral(" | ") + session().context.JobDatabasePath);
  auto* label = new QLabel(QStringLiteral("JOB INITIALIZATION FORM\n\n") + session().context.JobDatabasePath, this);
  label->setAlignment(Qt::AlignCenter);
  setCentralWidget(label);
  resize(800, 600);
}

void PlaceholderStartWindow::closeEvent(QCloseEvent* event) {
  // Done before the close is accepted, while the program is still running.
  ApplyShutdownDateFormat();
  event->accept();
}

}  // namespace kelvane
