#pragma once
// The ways a user or the program closes a window, as the window gets them offscreen: the close
// box (and Alt+F4, which the window manager turns into the same request), Escape, and the
// program's exit, which closes each window on screen through its close path.

#include <QApplication>
#include <QCloseEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <functional>

namespace kelvane::test {

// The window system's close request: the close event reaches the window's platform window,
// which closes the widget as a spontaneous close, as the close box and Alt+F4 do.
inline void PressCloseBox(QWidget* window) {
  QWindow* handle = window->window()->windowHandle();
  if (!handle) return;
  QCloseEvent close;
  QCoreApplication::sendEvent(handle, &close);
}

// Escape, sent to the widget with the focus as the keyboard sends it.
inline void PressEscape(QWidget* window) {
  QWidget* focus = QApplication::focusWidget();
  QTest::keyClick(focus && focus->window() == window->window() ? focus : window, Qt::Key_Escape);
}

// The program's exit: the window on screen closed through its close path.
inline void ExitProgram(QWidget* window) { window->window()->close(); }

struct ClosingWay {
  const char* name;
  std::function<void(QWidget*)> close;
};

inline const ClosingWay kClosingWays[] = {
    {"close box", PressCloseBox},
    {"Escape", PressEscape},
    {"program exit", ExitProgram},
};

}  // namespace kelvane::test
