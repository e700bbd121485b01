/*
 * Decides which typed characters an editor takes, reads its finished text and selects that text
 * when the field is entered. A key press goes through KeyFilter to KeyFilterAccepts, which checks
 * each character by the filter's kind; a refused press is signalled and stopped there. The grid
 * delegate puts the same filter on the editors of chosen columns and passes the signal on with the
 * column. Pasted text does not pass the key check, so ReadFilteredText judges the whole text
 * again.
 */
#include "ui/window/KeyFilters.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>

#include "core/format/Drilling.h"
#include "core/format/Number.h"
#include "platform/Dialogs.h"
#include "ui/window/FieldFocus.h"

namespace kelvane {

void NumericKeyPress(int& keyCode) {
  const bool keep = keyCode == 8 || keyCode == 9 || keyCode == 45 || keyCode == 46 || (keyCode >= 48 && keyCode <= 57);
  if (!keep) keyCode = 0;
}

void FractionKeyPress(int& keyCode) {
  const bool keep = keyCode == 8 || keyCode == 9 || (keyCode >= 45 && keyCode <= 57) || keyCode == 92 || keyCode == 32;
  if (!keep) keyCode = 0;
}

bool KeyFilterAccepts(KeyFilterKind kind, const QString& typed) {
  for (const QChar c : typed) {
    int code = c.unicode();
    if (code < 32 || code == 127) continue;  // control characters: editing keys and shortcuts
    if (kind == KeyFilterKind::Fraction) FractionKeyPress(code);
    else NumericKeyPress(code);
    // One refused character refuses the whole text: in "6,5" the 6 (code 54) stays, the comma (44)
    // becomes 0. An empty text is accepted.
    if (code == 0) return false;
  }
  return true;
}

QString RefusedKeyMessage(int keyCode) {
  if (keyCode != ',') return QString();
  return QStringLiteral("Type the decimal point as \".\": 6.5, not 6,5.");
}

// `value` must not be null and is left untouched on a refusal; `refusal` may be null and is
// written only then.
bool ReadFilteredText(KeyFilterKind kind, const QString& text, const QString& name, QVariant* value, QString* refusal) {
  if (kind != KeyFilterKind::Fraction) {
    const std::optional<QVariant> number =
        EnteredNumber(text, kind == KeyFilterKind::NumericSize ? Thousands::Never : Thousands::Grouped);
    if (!number) {
      if (refusal) *refusal = NotANumberMessage(text, name);
      return false;
    }
    *value = *number;
    return true;
  }
  if (text.trimmed().isEmpty()) {
    *value = QString();
    return true;
  }
  if (!SizeNumber(text)) {
    if (refusal) *refusal = NotASizeMessage(text, name);
    return false;
  }
  *value = SizeText(text);
  return true;
}

QString BoxCaption(const QWidget* box) {
  if (!box) return QString();
  if (const QString own = box->property("caption").toString().trimmed(); !own.isEmpty()) return own;
  const QWidget* target = box;
  // A label's buddy is the combo box, not the line edit inside it, so the search has to go by the
  // combo box.
  if (auto* combo = qobject_cast<const QComboBox*>(box->parentWidget()); combo && combo->lineEdit() == box)
    target = combo;
  const QList<QLabel*> labels = target->window()->findChildren<QLabel*>();
  for (const QLabel* label : labels) {
    if (label->buddy() != target) continue;
    QString text = label->text().section(QLatin1Char('\n'), 0, 0);
    // The mnemonic's mark is no part of what the user reads; a doubled one is a plain "&".
    text.replace(QLatin1String("&&"), QStringLiteral("\u0001")).remove(QLatin1Char('&'));
    // Doubled marks were parked as character 1 while the single ones were removed, and come back
    // here: "R&&D &Size" reads "R&D Size".
    text.replace(QChar(1), QLatin1Char('&'));
    return text.trimmed();
  }
  return QString();
}

KeyFilter::KeyFilter(KeyFilterKind kind, QObject* parent) : QObject(parent), kind_(kind) {}

bool KeyFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Shortcuts (Ctrl+V, Ctrl+A ...) are editing, not typing.
    const bool shortcut = key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    if (!shortcut && !KeyFilterAccepts(kind_, key->text())) {
      emit refused(key->text());
      for (const QChar c : key->text())
        if (const QString why = RefusedKeyMessage(c.unicode()); !why.isEmpty()) {
          // The signal has gone out before this box opens, and the loop stops after it, so a text
          // with several commas is explained once.
          platform::MsgBox(why, platform::Buttons::OK, platform::Icon::Exclamation, QString(), 1,
                           qobject_cast<QWidget*>(watched));
          break;
        }
      // Ends the event here, so the editor never sees the key.
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

KeyFilter* InstallKeyFilter(QWidget* editor, KeyFilterKind kind) {
  auto* filter = new KeyFilter(kind, editor);
  editor->installEventFilter(filter);
  return filter;
}

KeyFilter* KeyFilterOf(const QWidget* editor) {
  // Relies on InstallKeyFilter making the filter a child of its editor. Only direct children
  // count: a filter on a combo box's inner line edit is not found through the combo box.
  return editor ? editor->findChild<KeyFilter*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

// A second call for a column replaces its kind; an editor already open keeps the filter it was
// created with.
void KeyFilterDelegate::setColumnFilter(int column, KeyFilterKind kind) { columns_.insert(column, kind); }

QWidget* KeyFilterDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const {
  QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
  const auto it = columns_.constFind(index.column());
  if (editor && it != columns_.constEnd()) {
    const int column = index.column();
    KeyFilter* filter = InstallKeyFilter(editor, it.value());
    connect(filter, &KeyFilter::refused, this, [this, column](const QString& typed) {
      // createEditor is const but the signal is not, hence the cast.
      emit const_cast<KeyFilterDelegate*>(this)->refused(column, typed);
    });
  }
  return editor;
}

void SelectAllText(QWidget* control) {
  if (auto* edit = qobject_cast<QLineEdit*>(control)) {
    edit->setSelection(0, int(edit->text().size()));
  } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
    // A combo box that is not editable has no line edit, and nothing is selected.
    if (combo->lineEdit()) SelectAllText(combo->lineEdit());
  } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(control)) {
    spin->selectAll();
  } else if (auto* text = qobject_cast<QTextEdit*>(control)) {
    text->selectAll();
  } else if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
    plain->selectAll();
  }
}

namespace {
class SelectAllOnFocusFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (EntersField(watched, event)) {
      // After the mouse press that gave the focus has placed the cursor.
      QWidget* control = qobject_cast<QWidget*>(watched);
      // With the control as its context, the call is dropped if the control is destroyed before it
      // is due.
      QTimer::singleShot(0, control, [control] { SelectAllText(control); });
    }
    return QObject::eventFilter(watched, event);
  }
};
}  // namespace

void SelectAllOnFocus(QWidget* control) {
  if (!control) return;
  QWidget* target = control;
  // The line edit is looked up now, so a combo box has to be editable before this call for its
  // line edit to be watched.
  if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->lineEdit()) target = combo->lineEdit();
  target->installEventFilter(new SelectAllOnFocusFilter(target));
}

}  // namespace kelvane
