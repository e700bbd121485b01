/*
 * Shifts the window up and left of the screen's centre by half its current size, so size it first.
 */
#include "core/window/Placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace kelvane {

void CentreOnScreen(QWidget* window) {
  if (!window) return;
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    window->move(screen->availableGeometry().center() - QPoint(window->width() / 2, window->height() / 2));
}

}  // namespace kelvane
