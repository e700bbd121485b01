/*
 * Remembers the window and control that have the keyboard and restores them after a later window
 * closes; note() must run first, or giveBack() finds no window and returns.
 */
#include "ui/window/OpenerFocus.h"

#include <QApplication>
#include <QTimer>

namespace kelvane {

void OpenerFocus::note() {
  window_ = QApplication::activeWindow();
  focus_ = window_ ? window_->focusWidget() : nullptr;
}

void OpenerFocus::giveBack() {
  // Copies, so the delayed call does not need this object to exist still.
  const QPointer<QWidget> window = window_, focus = focus_;
  if (!window) return;
  // After the opener's own code that follows the closing (it enables itself again).
  QTimer::singleShot(0, window, [window, focus] {
    if (!window || !window->isVisible() || !window->isEnabled()) return;
    QWidget* active = QApplication::activeWindow();
    if (active && active != window && active->isVisible()) return;
    if (focus && focus->window() == window && focus->isVisible() && focus->isEnabled())
      focus->setFocus(Qt::ActiveWindowFocusReason);
    window->activateWindow();
  });
}

}  // namespace kelvane
