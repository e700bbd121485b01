#pragma once
// How the closing test's user reaches a window: offscreen, events sent to the widgets
// (OffscreenInput.cpp); on a real X server, mouse and keys through the server, to whatever
// window it gives them (RealDisplayInput.cpp, tests/support/RealDisplay.h). The same table of
// windows runs both ways.

#include <QPoint>
#include <QString>
#include <QWidget>
#include <vector>

#include "tests/support/WindowClosing.h"

namespace kelvane::test::input {

// Why the tests cannot run here; empty when they can.
QString Unavailable();
// Put before the names of the test cases ("" offscreen), so that the two ways are told apart.
const char* CaseNamePrefix();

// The window is the program's active one, the keys going to it.
bool Ready(QWidget* window);
// A click at `at` of `widget` (the right button opens the widget's pop-up menu), and a
// double-click there.
void Click(QWidget* widget, QPoint at, Qt::MouseButton button = Qt::LeftButton);
void DoubleClick(QWidget* widget, QPoint at);
// A key with modifiers, and text character by character, to the control with the focus (to
// the pop-up menu while one is open; the menu key opens the focused control's pop-up menu).
void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void Type(const QString& text);

// The close box (and Alt+F4), Escape and the program's exit, as this user gives them.
const std::vector<ClosingWay>& ClosingWays();

}  // namespace kelvane::test::input
