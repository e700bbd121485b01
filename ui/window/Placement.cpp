#include "ui/window/Placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace kelvane {

void CentreOnScreen(QWidget* window) {
  if (!window) return;
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    window->move(screen->availableGeometry().center() - QPoint(window->width() / 2, window->height() / 2));
}

void SetWindowTopmost(QWidget* window, int flag) {
  if (!window) return;
  if (flag == -1 || flag == 0) {
    window->setWindowFlag(Qt::WindowStaysOnTopHint, flag == -1);
    window->show();  // changing the window flags hides it
  } else {
    window->show();
    window->raise();
  }
}

}  // namespace kelvane
