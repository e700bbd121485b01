#pragma once
// Focus that moves without the user leaving a field: a switch to another window or program
// (Qt::ActiveWindowFocusReason), a popup opening over the field (a menu, a list:
// Qt::PopupFocusReason), or the field's own popup taking the focus (a combo box's list, which
// takes it with no reason of its own the first time it opens). The focus comes back to the
// field as it was, so such a move neither leaves the field nor, when the focus comes back,
// enters it: a cell's editor stays open, the text keeps its cursor and selection, and nothing
// that leaving or entering a field does (storing, checking, calculating, selecting the whole
// text, reloading) happens. The focus a window gives its first field when it opens is entering
// it. Every focus handler of a field asks here, with every event it sees of the field.

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QObject>
#include <QVariant>
#include <QWidget>

namespace kelvane {

inline bool IsWindowSwitch(Qt::FocusReason reason) {
  return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

namespace field_focus {
// Set on a field while the focus is away from it through a switch.
inline constexpr char kAwayBySwitch[] = "kelvaneFocusAwayBySwitch";
// True while an ended edit gives its field the focus back (ui/window/OpenEdit.h): the user is
// still where he was, so that is no entry into the field.
inline bool& GivingFocusBack() {
  static bool back = false;
  return back;
}
inline Qt::FocusReason ReasonOf(const QEvent* event) { return static_cast<const QFocusEvent*>(event)->reason(); }
// Whether the focus now lies in a popup window that belongs to `field`.
inline bool InOwnPopup(QObject* field) {
  QWidget* to = QApplication::focusWidget();
  if (!to || to->window()->windowType() != Qt::Popup) return false;
  for (QObject* o = to; o; o = o->parent())
    if (o == field) return true;
  return false;
}
}  // namespace field_focus

// The FocusOut of the user leaving `field` (an event of the field).
inline bool LeavesField(QObject* field, const QEvent* event) {
  if (event->type() != QEvent::FocusOut) return false;
  const bool away = IsWindowSwitch(field_focus::ReasonOf(event)) || field_focus::InOwnPopup(field);
  field->setProperty(field_focus::kAwayBySwitch, away);
  return !away;
}

// The FocusIn of the user entering `field` (an event of the field): not the focus coming back
// after a switch took it away, nor after an open edit was ended under the user (OpenEdit.h).
inline bool EntersField(QObject* field, const QEvent* event) {
  if (event->type() == QEvent::FocusOut) LeavesField(field, event);
  if (event->type() != QEvent::FocusIn || field_focus::GivingFocusBack()) return false;
  return !(IsWindowSwitch(field_focus::ReasonOf(event)) && field->property(field_focus::kAwayBySwitch).toBool());
}

}  // namespace kelvane
