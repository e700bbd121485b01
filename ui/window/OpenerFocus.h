#pragma once
// A window opened over another (the mud data sheet over the job window, the custom preview
// over whichever window printed) hands the keyboard back to that window when it closes, to the
// control that had the focus there: the user types on where he was. A window manager does
// this on its own; without one the closed window's focus goes nowhere until a click.

#include <QPointer>
#include <QWidget>

namespace kelvane {

class OpenerFocus {
 public:
  // Notes the active window and its focused control now, before the new window opens (and
  // before the opener is disabled, which takes the focus from its controls).
  void note();
  // Gives them back once the closing has run its course (the opener enabled again): when the
  // opener is shown and enabled and no other window of the program took the keyboard.
  void giveBack();

 private:
  QPointer<QWidget> window_;
  QPointer<QWidget> focus_;
};

}  // namespace kelvane
