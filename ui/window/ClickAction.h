#pragma once
// A click on a widget that has no click of its own (a label, a status line) runs an action:
// the mouse button pressed and let go over the widget. Such a widget takes no focus, so an
// edit open elsewhere in its window is ended first (ui/window/OpenEdit.h); when its check
// refuses, the click does nothing.

#include <QWidget>
#include <functional>

namespace kelvane {

void OnClick(QWidget* widget, std::function<void()> action);
// A double-click on such a widget (a picture that opens its editor).
void OnDoubleClick(QWidget* widget, std::function<void()> action);

// The widget runs an action of its own when clicked.
bool IsClickCommand(const QWidget* widget);

}  // namespace kelvane
