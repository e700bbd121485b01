// The closing test's user on a real X server: mouse and keys through the server, which gives
// them to the window with its input focus; the close box as the window manager hands it on.

#include <QApplication>

#include "tests/support/RealDisplay.h"
#include "tests/window/UserInput.h"

namespace kelvane::test::input {

QString Unavailable() { return x::Available() ? QString() : x::Problem(); }
const char* CaseNamePrefix() { return "on_the_X_server_"; }

bool Ready(QWidget* window) { return window->isActiveWindow() || x::Activate(window); }

void Click(QWidget* widget, QPoint at, Qt::MouseButton button) { x::Click(widget, at, button); }

void DoubleClick(QWidget* widget, QPoint at) { x::DoubleClick(widget, at); }

void Key(Qt::Key key, Qt::KeyboardModifiers modifiers) { x::KeyClick(key, modifiers); }

void Type(const QString& text) { x::TypeText(text); }

const std::vector<ClosingWay>& ClosingWays() {
  static const std::vector<ClosingWay> ways = {
      {"close box", [](QWidget* window) { x::CloseBox(window->window()); }},
      {"Escape", [](QWidget*) { x::KeyClick(Qt::Key_Escape); }},
      {"program exit", ExitProgram},
  };
  return ways;
}

}  // namespace kelvane::test::input
