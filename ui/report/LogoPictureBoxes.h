#pragma once
// What the logo window and the logo selector share: both open centred on the whole screen,
// and show pictures in boxes that scale them to fit.

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QString>
#include <QWidget>

namespace kelvane::logo {

inline void CentreOnScreen(QWidget* window) {
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    window->move(area.left() + (area.width() - window->width()) / 2,
                 area.top() + (area.height() - window->height()) / 2);
  }
}

inline QLabel* ImageBox(QWidget* parent, const QString& name) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setScaledContents(true);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

}  // namespace kelvane::logo
