// The closing test's user offscreen: events sent to the widgets as the platform would send them.

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QTest>

#include "tests/window/UserInput.h"

namespace kelvane::test::input {
namespace {

QWidget* KeyTarget() {
  // An open pop-up takes the keys, as it grabs the keyboard on a display: the control inside it
  // that has its focus (the entries of a list that drops down), or the pop-up itself (a menu).
  if (QWidget* popup = QApplication::activePopupWidget()) return popup->focusWidget() ? popup->focusWidget() : popup;
  if (QWidget* focus = QApplication::focusWidget()) return focus;
  return QApplication::activeWindow();
}

}  // namespace

QString Unavailable() { return QString(); }
const char* CaseNamePrefix() { return ""; }

bool Ready(QWidget* window) { return QTest::qWaitForWindowActive(window); }

void Click(QWidget* widget, QPoint at, Qt::MouseButton button) {
  if (button == Qt::RightButton) {
    // The platform follows the press of the right button with the pop-up menu's event.
    QTest::mousePress(widget, button, {}, at);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &menu);
    QTest::mouseRelease(widget, button, {}, at);
  } else {
    QTest::mouseClick(widget, button, {}, at);
  }
  QApplication::processEvents();
}

// As the platform delivers one: a click, then the second press as the double-click, then its release.
void DoubleClick(QWidget* widget, QPoint at) {
  QTest::mouseClick(widget, Qt::LeftButton, {}, at);
  QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
  QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
  QApplication::processEvents();
}

void Key(Qt::Key key, Qt::KeyboardModifiers modifiers) {
  QWidget* target = KeyTarget();
  if (!target) return;
  QTest::keyClick(target, key, modifiers);
  if (key == Qt::Key_Menu && !QApplication::activePopupWidget()) {
    // The platform follows the menu key with the pop-up menu's event, at the pointer.
    const QPoint at = target->mapFromGlobal(QCursor::pos());
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, QCursor::pos(), modifiers);
    QApplication::sendEvent(target, &menu);
  }
}

void Type(const QString& text) {
  // Each character to the control that has the focus by then: the first one typed into a grid
  // cell opens the cell's editor, which takes the rest.
  for (const QChar c : text)
    if (QWidget* target = KeyTarget()) QTest::keyClicks(target, QString(c));
}

const std::vector<ClosingWay>& ClosingWays() {
  static const std::vector<ClosingWay> ways(std::begin(kClosingWays), std::end(kClosingWays));
  return ways;
}

}  // namespace kelvane::test::input
