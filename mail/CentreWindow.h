#pragma once
// Pellory's windows open centred on the screen they are on.

#include <QScreen>
#include <QWidget>

namespace kelvane::mail {

inline void CentreOnItsScreen(QWidget* w) {
  if (const QScreen* s = w->screen()) {
    const QRect r = s->availableGeometry();
    w->move(r.center() - QPoint(w->width() / 2, w->height() / 2));
  }
}

}  // namespace kelvane::mail
