#include "platform/Automation.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace kelvane::platform {

void WatchMainWindow(QWidget* window) {
  if (!window) return;
  QPointer<QWidget> w(window);
  const QString shot = QString::fromLocal8Bit(qgetenv("KELVANE_SCREENSHOT"));
  bool ok = false;
  const int quitAfter = qEnvironmentVariableIntValue("KELVANE_QUIT_AFTER_MS", &ok);
  if (!shot.isEmpty()) {
    QTimer::singleShot(ok ? std::max(0, quitAfter / 2) : 200, window, [w, shot] {
      if (w) w->grab().save(shot, "PNG");
    });
  }
  if (ok) {
    QTimer::singleShot(std::max(0, quitAfter), window, [w] {
      if (w) w->close();
    });
  }
}

}  // namespace kelvane::platform
