/*
 * Keeps widgets and the current row of a data source in step, in both directions. The source's
 * signals lead to show(), which puts a field's value into a widget. Going the other way, a tick, a
 * combo choice or leaving a changed text box leads to store(), which checks the text and passes it
 * to the source's edit buffer. Two pieces of state keep the directions apart: loading_ makes
 * store() do nothing while show() is filling a widget, and storing_ marks the widget whose own
 * value is on its way into the row. Saving the row is left to others.
 */
#include "ui/grid/FieldBinder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTextEdit>

#include "core/format/Drilling.h"
#include "core/format/Format.h"
#include "platform/Dialogs.h"
#include "ui/window/FieldFocus.h"
#include "ui/window/KeyFilters.h"
#include "ui/window/OpenEdit.h"

namespace kelvane::grid {

// The source is not owned and is used without a null check, so it must outlive the binder's use of
// it.
FieldBinder::FieldBinder(data::DataSource* source, QObject* parent) : QObject(parent), source_(source) {
  GuardOpenEdits();
  connect(source_, &data::DataSource::repositioned, this, &FieldBinder::load);
  connect(source_, &data::DataSource::rowsReset, this, &FieldBinder::load);
  connect(source_, &data::DataSource::rowChanged, this, [this](int row) {
    if (row == source_->position()) load();
  });
  connect(source_, &data::DataSource::editModeChanged, this, &FieldBinder::load);
  // Several widgets may be bound to one field, so the loop goes on after a match and refreshes
  // each of them.
  connect(source_, &data::DataSource::bufferChanged, this, [this](int, int field) {
    for (auto it = bindings_.begin(); it != bindings_.end(); ++it)
      if (source_->fieldIndex(it.value().field) == field) show(it.key(), it.value());
  });
}

void FieldBinder::bind(QWidget* widget, const QString& field, const QString& picture) {
  bindings_.insert(widget, {field, picture});
  widget->installEventFilter(this);
  // By the time destroyed arrives the widget part of the object is gone, so the pointer serves
  // only as a key here. Without the removal, load() would reach a dangling pointer.
  connect(widget, &QObject::destroyed, this, [this, widget] { bindings_.remove(widget); });
  // clicked comes from a click and not from setChecked(), so show() does not set off a store here.
  if (auto* box = qobject_cast<QCheckBox*>(widget))
    connect(box, &QCheckBox::clicked, this, [this, box] { store(box); });
  if (auto* combo = qobject_cast<QComboBox*>(widget))
    connect(combo, &QComboBox::activated, this, [this, combo] { store(combo); });
  show(widget, bindings_.value(widget));
}

// Text typed but not yet stored is replaced by the row's value, so call store() first where it
// must be kept.
void FieldBinder::load() {
  for (auto it = bindings_.begin(); it != bindings_.end(); ++it) show(it.key(), it.value());
}

void FieldBinder::show(QWidget* widget, const Binding& b) {
  // A counter and not a flag, because filling one widget can lead to another show() before the
  // first has ended.
  loading_++;
  const QVariant v = source_->value(b.field);
  const QString text =
      v.isNull() ? QString() : (b.picture.isEmpty() ? kelvane::Format(v) : kelvane::Format(v, b.picture));
  // The widget whose text is being stored shows it in the field's form, and stays an edit
  // of the user's: whoever saves the row on its being left still sees it as one.
  const bool storing = widget == storing_;
  if (auto* e = qobject_cast<QLineEdit*>(widget)) {
    const bool modified = storing && e->isModified();
    if (e->text() != text) e->setText(text);  // the same text keeps its cursor and selection
    // setText() clears the modified mark, so it is set again afterwards. For a widget that is not
    // being stored it ends up false, and leaving the box untouched then stores nothing.
    e->setModified(modified);
  } else if (auto* t = qobject_cast<QPlainTextEdit*>(widget)) {
    const bool modified = storing && t->document()->isModified();
    if (t->toPlainText() != text) t->setPlainText(text);
    t->document()->setModified(modified);
  } else if (auto* t = qobject_cast<QTextEdit*>(widget)) {
    const bool modified = storing && t->document()->isModified();
    if (t->toPlainText() != text) t->setPlainText(text);
    t->document()->setModified(modified);
  } else if (auto* box = qobject_cast<QCheckBox*>(widget)) {
    // The -1 that valueOf() gives for a tick passes the number test; the text "True" converts to 0
    // and is caught by the second test.
    box->setChecked(v.toDouble() != 0 || v.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0);
  } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    QLineEdit* typed = combo->lineEdit();
    const bool modified = storing && typed && typed->isModified();
    // MatchFixedString ignores case, so "steel" selects an entry "Steel".
    const int i = combo->findText(text, Qt::MatchFixedString);
    // A list that shows the text already (it is being typed into) keeps its cursor.
    if (combo->isEditable() && combo->currentText() == text) {
    } else if (i >= 0) {
      combo->setCurrentIndex(i);
    } else if (combo->isEditable()) {
      combo->setEditText(text);
    } else {
      combo->setCurrentIndex(-1);
    }
    if (typed) typed->setModified(modified);
  } else if (auto* date = qobject_cast<QDateEdit*>(widget)) {
    // The first ten characters are the date of an ISO text: "2024-03-05T14:30:00" gives
    // 2024-03-05. A null or unreadable value shows the earliest date the widget allows.
    const QDate d = QDate::fromString(v.toString().left(10), Qt::ISODate);
    date->setDate(d.isValid() ? d : date->minimumDate());
  } else if (auto* spin = qobject_cast<QDoubleSpinBox*>(widget)) {
    spin->setValue(v.toDouble());
  } else if (auto* spin = qobject_cast<QSpinBox*>(widget)) {
    spin->setValue(v.toInt());
  } else if (auto* label = qobject_cast<QLabel*>(widget)) {
    label->setText(text);
  }
  loading_--;
}

QVariant FieldBinder::valueOf(QWidget* widget) const {
  if (auto* e = qobject_cast<QLineEdit*>(widget)) return e->text();
  if (auto* t = qobject_cast<QPlainTextEdit*>(widget)) return t->toPlainText();
  if (auto* t = qobject_cast<QTextEdit*>(widget)) return t->toPlainText();
  if (auto* box = qobject_cast<QCheckBox*>(widget)) return box->isChecked() ? -1 : 0;
  if (auto* combo = qobject_cast<QComboBox*>(widget)) return combo->currentText();
  if (auto* date = qobject_cast<QDateEdit*>(widget)) return date->date();
  if (auto* spin = qobject_cast<QDoubleSpinBox*>(widget)) return spin->value();
  if (auto* spin = qobject_cast<QSpinBox*>(widget)) return spin->value();
  // A label ends up here; store() takes the invalid value to mean there is nothing to write.
  return QVariant();
}

// True also covers the cases where nothing needed writing; false means the user was shown a
// refusal and the widget was refilled.
bool FieldBinder::store(QWidget* widget) {
  if (loading_ || !bindings_.contains(widget)) return true;
  const Binding b = bindings_.value(widget);
  QVariant v = valueOf(widget);
  if (!v.isValid()) return true;
  const QVariant now = source_->value(b.field);
  // Compares with the row's plain text, not the pictured one. A null field counts as empty, so
  // leaving an empty box does not start an edit.
  if (v.typeId() == QMetaType::QString && v.toString() == (now.isNull() ? QString() : now.toString())) return true;
  if (!source_->hasCurrent() && source_->editMode() != data::EditMode::Add) return true;
  // A refusal names the box as the user reads it beside the box.
  const QString caption = BoxCaption(widget);
  const QString name = caption.isEmpty() ? b.field : caption;
  // A box with the numeric or size filter reads its text once, for its check and for what it
  // stores: "6,5" goes into the row as 6.5; a text that is not wholly a number is refused. A
  // size kept in a text field is kept in the one form of a size ("8,375" as "8.375"), once it
  // reads as a size, as a fraction is.
  if (const kelvane::KeyFilter* filter = KeyFilterOf(widget); filter && v.typeId() == QMetaType::QString) {
    QVariant read;
    QString refusal;
    if (!ReadFilteredText(filter->kind(), v.toString(), name, &read, &refusal)) {
      platform::MsgBox(refusal, platform::Buttons::OK, platform::Icon::Exclamation, QString(), 1, widget);
      // storing_ does not name this widget yet, so show() also clears its modified mark and the
      // refused text is not tried again on the next leave.
      show(widget, b);
      return false;
    }
    const int f = source_->fieldIndex(b.field);
    const bool keepsText = f >= 0 && source_->fields()[f].isText() && filter->kind() == KeyFilterKind::NumericSize;
    v = keepsText ? QVariant(SizeText(v.toString())) : read;
  }
  // setValue() can emit bufferChanged, which calls show() for this very widget, so storing_ must
  // be set before it. The earlier value is put back afterwards in case one store runs inside
  // another.
  const QPointer<QWidget> before = storing_;
  storing_ = widget;
  const bool stored = source_->setValue(b.field, v, name);
  storing_ = before;
  if (!stored) {
    platform::MsgBox(source_->lastError(), platform::Buttons::OK, platform::Icon::Exclamation, QString(), 1, widget);
    show(widget, b);
    return false;
  }
  return true;
}

bool FieldBinder::eventFilter(QObject* watched, QEvent* event) {
  if (LeavesField(watched, event)) {
    auto* w = qobject_cast<QWidget*>(watched);
    if (w && bindings_.contains(w)) {
      // Widgets without a modified mark tested below, such as combo boxes and spin boxes, go to
      // store() whenever they are left. Check boxes were already stored on the click.
      bool modified = true;
      if (auto* e = qobject_cast<QLineEdit*>(w)) modified = e->isModified();
      else if (auto* t = qobject_cast<QPlainTextEdit*>(w)) modified = t->document()->isModified();
      else if (auto* t = qobject_cast<QTextEdit*>(w)) modified = t->document()->isModified();
      else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QLabel*>(w)) modified = false;
      if (modified) store(w);
    }
  }
  // The event is only watched, not consumed, and the result of store() is not used, so the focus
  // moves on even after a refusal.
  return QObject::eventFilter(watched, event);
}

}  // namespace kelvane::grid
