#pragma once
// An open edit (a grid cell's editor, a text box being typed in) belongs to its row and field.
// A command that can run while one is open re-reads rows or fields under it: a click on a
// control that takes no focus (a status panel or a label with a click of its own, a tab, a tool
// button, the menu bar) or a shortcut (a menu's, a button's). The focus stays where it was, so
// nothing would leave the field: the rows would be read again under the editor, which would
// then write its text into whatever row it stands on by then, or the box would show the stored
// value over what was typed.
//
// So, wherever an edit can be open, such a click or shortcut first ends the open edit as
// leaving the field would, through the field's own checks: the text goes into its own row or
// field. When the check refuses it, the click or shortcut is dropped (the command does not run)
// and the user stays in the field to correct it. A click on a control that takes the focus
// leaves the field the ordinary way.
//
// A window that stores what it shows never drops what was typed when it closes. Its close box,
// Alt+F4, the program's exit (each a close event of the window) and Escape in a dialog (the key
// no control of the dialog used) first end the edit open in the window the same way; the
// window's own close then stores what was typed or asks as its OK would. A value the field's
// check refuses keeps the window open, the user in the field. Escape in a grid cell stays the
// grid's: it takes back what was typed into the cell, and the window stays open.

#include <QWidget>

namespace kelvane {

// A control that keeps an editor of its own open inside it (the data grid's cell editor).
class OpenEditOwner {
 public:
  virtual ~OpenEditOwner() = default;
  // An editor is open in it.
  virtual bool editOpen() const = 0;
  // Writes the open editor's text into its own row and closes it, as leaving the cell does;
  // false when the value was refused (the editor stays open for the user to correct).
  virtual bool endOpenEdit() = 0;
};

// Ends the edit open where the focus is, when that lies in `window` (any window when null): a
// grid's cell editor through the grid's write, a text box by leaving it (its text is stored the
// way leaving stores it) and giving it the focus back with the cursor and selection it had,
// which is no entry into the box (ui/window/FieldFocus.h). True when nothing was open or the
// edit ended; false when its check refused the value.
bool EndOpenEdit(QWidget* window = nullptr);

// Makes clicks on controls that take no focus, shortcuts and the closing of a window end the
// open edit first (above). Installed once for the application; each control that can hold an
// edit, and each window that stores what it shows, asks for it.
void GuardOpenEdits();

}  // namespace kelvane
