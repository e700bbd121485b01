#include "ui/window/OpenEdit.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QShortcut>
#include <QTabBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <algorithm>
#include <optional>
#include <utility>

#include "ui/window/ClickAction.h"
#include "ui/window/FieldFocus.h"

namespace kelvane {
namespace {

struct Edit {
  QWidget* focus = nullptr;        // the widget with the focus
  QWidget* field = nullptr;        // the grid or the text box holding the edit
  OpenEditOwner* owner = nullptr;  // the grid, when the edit is a cell's
  explicit operator bool() const { return field != nullptr; }
};

// The line a box is typed in: the box itself, or the line edit of an editable combo box or of a
// spin box (which is read-only with its spin box).
QLineEdit* LineOf(QWidget* box) {
  if (auto* line = qobject_cast<QLineEdit*>(box)) return line;
  if (auto* combo = qobject_cast<QComboBox*>(box)) return combo->lineEdit();
  if (qobject_cast<QAbstractSpinBox*>(box)) return box->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
  return nullptr;
}

// A text box holds an open edit while the user has typed into it since it was last stored.
bool Typed(QWidget* box) {
  if (QLineEdit* line = LineOf(box)) return !line->isReadOnly() && line->isModified();
  if (auto* text = qobject_cast<QTextEdit*>(box)) return !text->isReadOnly() && text->document()->isModified();
  if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) return !plain->isReadOnly() && plain->document()->isModified();
  return false;
}

Edit OpenEditAtFocus() {
  QWidget* focus = QApplication::focusWidget();
  if (!focus) return {};
  for (QWidget* w = focus; w; w = w->parentWidget()) {
    if (auto* owner = dynamic_cast<OpenEditOwner*>(w)) return owner->editOpen() ? Edit{focus, w, owner} : Edit{};
    if (w->isWindow()) break;
  }
  // The line edit of a combo or spin box is the box's.
  QWidget* box = focus;
  if (auto* line = qobject_cast<QLineEdit*>(focus);
      line && line->parentWidget() &&
      (qobject_cast<QComboBox*>(line->parentWidget()) || qobject_cast<QAbstractSpinBox*>(line->parentWidget())))
    box = line->parentWidget();
  return Typed(box) ? Edit{focus, box, nullptr} : Edit{};
}

// Where the cursor stands in a text box and what is selected: the anchor is the end the
// selection was started from, the position the end the cursor is at.
struct Caret {
  int anchor = 0;
  int position = 0;
};

std::optional<Caret> CaretOf(QWidget* box) {
  if (QLineEdit* line = LineOf(box)) {
    const int position = line->cursorPosition();
    if (!line->hasSelectedText()) return Caret{position, position};
    const int start = line->selectionStart(), end = line->selectionEnd();
    return Caret{position == start ? end : start, position};
  }
  QTextCursor cursor;
  if (auto* text = qobject_cast<QTextEdit*>(box)) cursor = text->textCursor();
  else if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) cursor = plain->textCursor();
  else return std::nullopt;
  return Caret{cursor.anchor(), cursor.position()};
}

// Puts the cursor and the selection back as they were, as far as the text (which storing may
// have put in its field's form) still reaches.
void SetCaret(QWidget* box, const Caret& caret) {
  if (QLineEdit* line = LineOf(box)) {
    const int size = int(line->text().size());
    const int anchor = std::clamp(caret.anchor, 0, size), position = std::clamp(caret.position, 0, size);
    if (anchor == position) line->setCursorPosition(position);
    else line->setSelection(anchor, position - anchor);
    return;
  }
  QTextCursor cursor;
  if (auto* text = qobject_cast<QTextEdit*>(box)) cursor = text->textCursor();
  else if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) cursor = plain->textCursor();
  else return;
  const int last = cursor.document()->characterCount() - 1;
  cursor.setPosition(std::clamp(caret.anchor, 0, std::max(0, last)));
  cursor.setPosition(std::clamp(caret.position, 0, std::max(0, last)), QTextCursor::KeepAnchor);
  if (auto* text = qobject_cast<QTextEdit*>(box)) text->setTextCursor(cursor);
  else if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) plain->setTextCursor(cursor);
}

// A click on it runs a command and leaves the focus where it was: nothing on its way up to its
// window takes the focus by a click, and it is a button, a tab, the menu bar or a control with
// a click of its own.
bool RunsCommandWithoutFocus(QWidget* widget) {
  for (QWidget* w = widget; w; w = w->parentWidget()) {
    if (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus)) return false;
    if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QTabBar*>(w) || qobject_cast<QMenuBar*>(w) ||
        IsClickCommand(w))
      return true;
    if (w->isWindow()) break;
  }
  return false;
}

// Ends the open edit before a command that comes through `target` (a widget, a shortcut, an
// action): not for the control holding the edit itself, nor for another window's.
bool EndBefore(QObject* target) {
  const Edit edit = OpenEditAtFocus();
  if (!edit) return true;
  QWidget* at = qobject_cast<QWidget*>(target);
  if (auto* shortcut = qobject_cast<QShortcut*>(target)) at = qobject_cast<QWidget*>(shortcut->parent());
  if (at) {
    if (at == edit.field || edit.field->isAncestorOf(at)) return true;
    if (at->window() != edit.field->window()) return true;
  }
  return EndOpenEdit(edit.field->window());
}

// Escape as a dialog takes it: the key no control of the dialog used, which closes it.
bool ClosesDialog(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || !qobject_cast<QDialog*>(watched)) return false;
  return static_cast<QKeyEvent*>(event)->matches(QKeySequence::Cancel);
}

class OpenEditGuard : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (busy_) return false;
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick: {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || !RunsCommandWithoutFocus(widget)) return false;
        return !endBefore(watched);
      }
      case QEvent::Shortcut: return !endBefore(watched);
      case QEvent::Close: {
        // The close box, Alt+F4, the program's exit: the window's own close then finds what
        // was typed where leaving the field puts it, and stores it or asks.
        auto* window = qobject_cast<QWidget*>(watched);
        if (!window || !window->isWindow() || endIn(window)) return false;
        event->ignore();
        return true;
      }
      case QEvent::KeyPress:
        if (!ClosesDialog(watched, event)) return false;
        return !endIn(static_cast<QWidget*>(watched));
      default: return false;
    }
  }

 private:
  // A message of the field's check runs an event loop of its own: its clicks are its own.
  bool endBefore(QObject* target) {
    ++busy_;
    const bool ended = EndBefore(target);
    --busy_;
    return ended;
  }
  bool endIn(QWidget* window) {
    ++busy_;
    const bool ended = EndOpenEdit(window);
    --busy_;
    return ended;
  }
  int busy_ = 0;
};

}  // namespace

bool EndOpenEdit(QWidget* window) {
  const Edit edit = OpenEditAtFocus();
  if (!edit || (window && edit.field->window() != window)) return true;
  if (edit.owner) return edit.owner->endOpenEdit();
  // A text box is left as a click elsewhere leaves it (its own handlers store the text), then
  // gets the focus back with its cursor and selection: the user goes on where he was, and
  // what he types next goes where it would have gone. Getting the focus back is no entry into
  // the field (nothing selects the whole text, nothing formats it for typing).
  QPointer<QWidget> focus = edit.focus;
  QPointer<QWidget> field = edit.field;
  const std::optional<Caret> caret = CaretOf(edit.field);
  focus->clearFocus();
  if (!focus || !field) return true;
  // Its check refused the text and kept the user in it.
  if (QApplication::focusWidget() == focus || field->isAncestorOf(QApplication::focusWidget())) return false;
  if (!QApplication::focusWidget() && field->isVisible() && field->isEnabled()) {
    bool& back = field_focus::GivingFocusBack();
    const bool before = std::exchange(back, true);
    focus->setFocus(Qt::OtherFocusReason);
    back = before;
    if (field && caret) SetCaret(field, *caret);
  }
  return true;
}

void GuardOpenEdits() {
  static QPointer<OpenEditGuard> guard;
  if (guard || !qApp) return;
  guard = new OpenEditGuard(qApp);
  qApp->installEventFilter(guard);
}

}  // namespace kelvane
