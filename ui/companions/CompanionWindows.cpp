/*
 * Ties the enabled state of the caller's window to a Brindle run, through a callback that does
 * nothing once the window is destroyed.
 */
#include "ui/companions/CompanionWindows.h"

#include <QPointer>
#include <QWidget>

namespace kelvane {

bool RunBrindle(QWidget* caller, BrindlePage page, const QString& imageName) {
  QPointer<QWidget> window(caller);
  return RunBrindle(page, imageName, [window](bool busy) {
    if (!window) return;
    window->setEnabled(!busy);
    if (!busy) {
      window->show();
      window->raise();
    }
  });
}

}  // namespace kelvane
