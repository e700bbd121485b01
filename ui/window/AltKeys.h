#pragma once
// Alt keys shared by a window's menu bar and a button on its page: "&Help" and "GET &HOURS" both
// answer Alt+H. Qt takes such a key as ambiguous, and its presses go round the two: the first
// only puts the focus on the button, the next opens the menu. The button the user sees wins:
// while it is shown and enabled, every press of its Alt key clicks it. A key that only the menu
// bar (or no shown button) has keeps working as before.

class QWidget;

namespace kelvane {

// Installs the rule for `window` (its menu bar and the buttons inside it) for as long as it lives.
void LetShownButtonsTakeTheirAltKeys(QWidget* window);

}  // namespace kelvane
