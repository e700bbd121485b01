#include "ui/window/ClickAction.h"

#include <QEvent>
#include <QMouseEvent>

namespace kelvane {
namespace {

class ClickFilter : public QObject {
 public:
  ClickFilter(QWidget* widget, std::function<void()> action) : QObject(widget), action_(std::move(action)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonRelease) {
      auto* release = static_cast<QMouseEvent*>(event);
      auto* widget = static_cast<QWidget*>(watched);
      if (release->button() == Qt::LeftButton && widget->rect().contains(release->position().toPoint())) action_();
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> action_;
};

}  // namespace

void OnClick(QWidget* widget, std::function<void()> action) {
  if (widget) widget->installEventFilter(new ClickFilter(widget, std::move(action)));
}

}  // namespace kelvane
