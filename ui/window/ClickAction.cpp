/*
 * Gives widgets without a click of their own an action, through an event filter that pairs a left
 * press with a release inside the same widget. The filter is a child of the widget and lives as
 * long as it does; a property marks the widget so that IsClickCommand can recognise it.
 */
#include "ui/window/ClickAction.h"

#include <QEvent>
#include <QMouseEvent>
#include <utility>

#include "ui/window/OpenEdit.h"

namespace kelvane {
namespace {

constexpr char kClickCommand[] = "kelvaneClickCommand";

class ClickFilter : public QObject {
 public:
  ClickFilter(QWidget* widget, std::function<void()> action, bool doubleClick)
      : QObject(widget), action_(std::move(action)), doubleClick_(doubleClick) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* widget = static_cast<QWidget*>(watched);
    const auto inside = [widget](QEvent* e) {
      auto* mouse = static_cast<QMouseEvent*>(e);
      // Qt sends the release to the widget that took the press, even when the pointer has left it,
      // so the position must be checked.
      return mouse->button() == Qt::LeftButton && widget->rect().contains(mouse->position().toPoint());
    };
    switch (event->type()) {
      // The press went to the widget (it is dropped when an open edit elsewhere refused to end).
      case QEvent::MouseButtonPress: pressed_ = inside(event); break;
      case QEvent::MouseButtonDblClick:
        // Qt sends a double-click event in place of the second press, so two quick clicks run a
        // single-click action twice.
        pressed_ = inside(event);
        if (doubleClick_ && pressed_) {
          pressed_ = false;
          action_();
          return true;
        }
        break;
      case QEvent::MouseButtonRelease:
        // The exchange clears the press before the action runs, and a release outside the widget
        // clears it too.
        if (!doubleClick_ && std::exchange(pressed_, false) && inside(event)) action_();
        break;
      default: break;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> action_;
  bool doubleClick_;
  bool pressed_ = false;
};

void Install(QWidget* widget, std::function<void()> action, bool doubleClick) {
  if (!widget) return;
  widget->setProperty(kClickCommand, true);
  widget->installEventFilter(new ClickFilter(widget, std::move(action), doubleClick));
  GuardOpenEdits();
}

}  // namespace

void OnClick(QWidget* widget, std::function<void()> action) { Install(widget, std::move(action), false); }

void OnDoubleClick(QWidget* widget, std::function<void()> action) { Install(widget, std::move(action), true); }

bool IsClickCommand(const QWidget* widget) { return widget && widget->property(kClickCommand).toBool(); }

}  // namespace kelvane
