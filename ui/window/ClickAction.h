#pragma once
// A click on a widget that has no click of its own (a label, a status line) runs an action:
// the mouse button let go over the widget it was pressed on.

#include <QWidget>
#include <functional>

namespace kelvane {

void OnClick(QWidget* widget, std::function<void()> action);

}  // namespace kelvane
