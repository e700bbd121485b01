#include "ui/window/Placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace kelvane {

namespace {

// The window's frame centred on the primary screen's available area; a frame larger than the
// area keeps its top-left corner (title bar, first commands) on it.
void PlaceCentred(QWidget* window) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen || (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) return;
  const QRect area = screen->availableGeometry();
  const QSize frame = window->frameGeometry().size();
  QPoint at = area.center() - QPoint(frame.width() / 2, frame.height() / 2);
  at.setX(qMax(area.left(), qMin(at.x(), area.left() + area.width() - frame.width())));
  at.setY(qMax(area.top(), qMin(at.y(), area.top() + area.height() - frame.height())));
  window->move(at);  // a window's position is that of its frame
}

// A window is centred when it is first shown: only then has it the size its layout gives it
// (one never shown is 100×30 whatever it holds). The Show event comes before the window
// appears, so it appears where it belongs.
class CentreWhenShown : public QObject {
 public:
  explicit CentreWhenShown(QWidget* window) : QObject(window), window_(window) { setObjectName(kName); }
  static constexpr const char* kName = "centreWhenShown";

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::Show) {
      window_->removeEventFilter(this);
      PlaceCentred(window_);
      deleteLater();
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QWidget* window_;
};

}  // namespace

void CentreOnScreen(QWidget* window) {
  if (!window) return;
  if (window->isVisible()) {
    PlaceCentred(window);
    return;
  }
  // A second call before the show needs no second watcher.
  if (window->findChild<QObject*>(QLatin1String(CentreWhenShown::kName), Qt::FindDirectChildrenOnly)) return;
  window->installEventFilter(new CentreWhenShown(window));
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
