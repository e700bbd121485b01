#pragma once
// The key filters of numeric and size input, and whole-text selection on focus.
//
// The filters look at the typed text only: navigation and editing keys (arrows, Home, End,
// Delete, Enter, Escape, the Ctrl shortcuts) and pasting keep working.

#include <QObject>
#include <QSet>
#include <QStyledItemDelegate>
#include <QVariant>

namespace kelvane {

// Basic-style key filters on a character code: the code becomes 0 when the key is refused.
// NumericKeyPress keeps Backspace (8), Tab (9), "-", "." and the digits.
void NumericKeyPress(int& keyCode);
// FractionKeyPress keeps Backspace, Tab, the codes 45 to 57 ("-", ".", "/", the digits), "\"
// and the blank.
void FractionKeyPress(int& keyCode);

// What a box or a grid column takes, for the keys it keeps and for how it reads its text:
// Numeric a number whose values may run into the thousands ("1,250" is 1250); NumericSize a
// number that is the size of a tool, a bit, a liner or a casing, with the numeric keys, whose
// comma is always the decimal comma ("8,375" is 8.375); Fraction a size kept as text, with the
// fraction keys ("8 1/2" as typed, and "8,375" as 8.375 too, kept as "8.375").
enum class KeyFilterKind { Numeric, NumericSize, Fraction };

// True when the filter keeps every character of a typed text.
bool KeyFilterAccepts(KeyFilterKind kind, const QString& typed);

// Why the numeric and size filters refuse a key, where the reason is not plain to the user: a
// comma is the decimal mark of a metric crew, and "6,5" typed would quietly be 65. Empty for
// any other key.
QString RefusedKeyMessage(int keyCode);

// What a box with a filter holds, read once for its check and for what it stores: for the
// numeric filters its number (EnteredNumber: nothing for a blank box, 6.5 for "6,5"; "8,375" is
// 8375 or, for a size, 8.375), for the fraction filter the size text once SizeNumber reads it,
// in the one form of a size (SizeText: "8,375" is kept as "8.375", "8 1/2" as typed; nothing
// for a blank box). False, with the words of the refusal naming the box, when the text is not
// wholly a number (or a size).
bool ReadFilteredText(KeyFilterKind kind, const QString& text, const QString& name, QVariant* value, QString* refusal);

// The caption the user reads beside a box, which the words refusing what was typed into it
// name: its "caption" property where the window gives one, else the text of the label whose
// buddy it is (a combo box's typed text is the combo box's). Empty when it has neither.
QString BoxCaption(const QWidget* box);

// An event filter that refuses typed characters the filter does not keep.
class KeyFilter : public QObject {
  Q_OBJECT
 public:
  KeyFilter(KeyFilterKind kind, QObject* parent);
  KeyFilterKind kind() const { return kind_; }

 signals:
  // A key was refused (a window may beep or explain).
  void refused(const QString& typed);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  KeyFilterKind kind_;
};

// Installs a filter on an editor (text box, grid editor); returns it (owned by the editor).
// A comma the filter refuses is explained (RefusedKeyMessage); other keys go quietly.
KeyFilter* InstallKeyFilter(QWidget* editor, KeyFilterKind kind);
// The filter installed on an editor; null when it has none.
KeyFilter* KeyFilterOf(const QWidget* editor);

// A grid delegate whose editors filter the keys of chosen columns.
class KeyFilterDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  explicit KeyFilterDelegate(QObject* parent = nullptr) : QStyledItemDelegate(parent) {}
  void setColumnFilter(int column, KeyFilterKind kind);
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 signals:
  void refused(int column, const QString& typed);

 private:
  QHash<int, KeyFilterKind> columns_;
};

// Selects the whole text of a text box, an editable combo box or a spin box.
void SelectAllText(QWidget* control);
// Selects the whole text each time the control gets the focus (by keyboard or mouse; not when
// the focus only comes back from another window, ui/window/FieldFocus.h).
void SelectAllOnFocus(QWidget* control);

}  // namespace kelvane
