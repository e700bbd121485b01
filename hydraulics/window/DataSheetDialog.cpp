/*
 * Builds a modal form from a list of SheetField records and carries the values between its widgets
 * and one DataSheet. The constructor opens the sheet; build() then makes the widgets, reads the
 * sheet and fills them, and ok() gathers the texts through values(), checks them and saves.
 * widgets_ and labels_ are keyed by the upper-case field name, so lookups ignore case. With a null
 * sheet_ or a false loaded_ there is nothing to save and ok() just closes. closing_ tells reject()
 * that the close is already decided.
 */
#include "hydraulics/window/DataSheetDialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/db/Database.h"
#include "core/session/Session.h"
#include "platform/Dialogs.h"
#include "ui/translate/TranslateForm.h"
#include "ui/window/CloseQuestion.h"
#include "ui/window/DatabaseError.h"
#include "ui/window/KeyFilters.h"
#include "ui/window/Placement.h"
namespace kelvane::hydraulics {

using platform::Buttons;
using platform::Icon;

DataSheetDialog::DataSheetDialog(QWidget* parent, const QString& name, const QString& caption,
                                 const QVector<SheetField>& fields, int bha)
    : QDialog(parent) {
  setObjectName(name);
  setWindowTitle(caption);
  setModal(true);
  const Session& s = session();
  try {
    // If opening throws, sheet_ stays null but the dialog object is still made, so code that uses
    // sheet_ has to test it first.
    sheet_ = std::make_unique<DataSheet>(db::Open(s.context.JobDatabasePath), s.context.CurrentJobID, bha, fields);
  } catch (const db::DbError& e) {
    ShowDatabaseError(parent, e, platform::Icon::Critical, caption);
  }
}

void DataSheetDialog::build(const QString& frameCaption) {
  auto* outer = new QVBoxLayout(this);
  auto* frame = new QGroupBox(frameCaption, this);
  frame->setObjectName(QStringLiteral("Frame1"));
  outer->addWidget(frame, 1);
  QMap<QString, QGridLayout*> groups;
  QVector<QGroupBox*> boxes;
  QStringList order;
  QHBoxLayout* lastLine = nullptr;
  // The conditional yields a temporary that this reference keeps alive until build() ends. Without
  // a sheet the list is empty, and the form gets its frame and OK button but no fields.
  const QVector<SheetField>& fields = sheet_ ? sheet_->fields() : QVector<SheetField>();
  for (const SheetField& f : fields) {
    if (!groups.contains(f.group)) {
      auto* box = new QGroupBox(f.group, frame);
      box->setObjectName(QStringLiteral("fra") + QString(f.group).remove(u' '));
      auto* grid = new QGridLayout(box);
      boxes << box;
      groups.insert(f.group, grid);
      order << f.group;
    }
    QGridLayout* grid = groups.value(f.group);
    // The row is taken before anything is added, so a field starts below the last row in use:
    // after a memo, which fills row and row + 1, the next field starts at row + 2.
    const int row = grid->rowCount();
    QWidget* w = nullptr;
    switch (f.input) {
      case SheetInput::Check: {
        auto* box = new QCheckBox(f.label, frame);
        w = box;
        grid->addWidget(box, row, 0, 1, 2);
        break;
      }
      case SheetInput::Memo: {
        auto* label = new QLabel(f.label, frame);
        label->setWordWrap(true);
        auto* memo = new QPlainTextEdit(frame);
        memo->setTabChangesFocus(true);
        memo->setMaximumHeight(70);
        w = memo;
        grid->addWidget(label, row, 0, 1, 2);
        grid->addWidget(memo, row + 1, 0, 1, 2);
        labels_.insert(f.field.toUpper(), label);
        break;
      }
      case SheetInput::List: {
        auto* list = new QComboBox(frame);
        list->setEditable(true);  // lists may also be typed into
        list->addItems(f.choices);
        list->setCurrentIndex(-1);
        w = list;
        break;
      }
      default: {
        auto* box = new QLineEdit(frame);
        if (IsNumberInput(f.input)) {
          box->setAlignment(Qt::AlignRight);
          InstallKeyFilter(box, f.input == SheetInput::Size ? KeyFilterKind::NumericSize : KeyFilterKind::Numeric);
        } else if (f.input == SheetInput::FractionSize) {
          InstallKeyFilter(box, KeyFilterKind::Fraction);
        }
        w = box;
        break;
      }
    }
    if (f.input == SheetInput::List || f.input == SheetInput::Text || f.input == SheetInput::FractionSize ||
        IsNumberInput(f.input)) {
      // lastLine is carried over from group to group, so a field with an empty label must come
      // right after its companion in the field list. The first field of this kind gets a line of
      // its own even without a label, as there is none to join.
      if (!f.label.isEmpty() || !lastLine) {
        auto* label = new QLabel(f.label, frame);
        labels_.insert(f.field.toUpper(), label);
        lastLine = new QHBoxLayout;
        lastLine->addWidget(w);
        grid->addWidget(label, row, 0);
        grid->addLayout(lastLine, row, 1);
      } else {
        // A field without its own label joins the line above (the blade type and profile).
        lastLine->addWidget(w);
      }
    }
    w->setObjectName(f.field);
    widgets_.insert(f.field.toUpper(), w);
  }
  // The empty row past the last one takes the spare height, which keeps the fields together at the
  // top of their box.
  for (QGridLayout* grid : groups) grid->setRowStretch(grid->rowCount(), 1);
  // The groups go down three columns, each to the one shortest so far: the dialog is no taller
  // than its fields need (rows of boxes are each as tall as their tallest box), and stays on
  // the screen.
  auto* columns = new QHBoxLayout(frame);
  QVector<QVBoxLayout*> column;
  QVector<int> height;
  for (QGroupBox* box : boxes) {
    if (column.size() < 3) {
      column << new QVBoxLayout;
      height << 0;
      columns->addLayout(column.back(), 1);
    }
    // The first of equal heights wins. With columns at 200, 120 and 160, a box 90 high goes to the
    // second (now 210) and the next one to the third.
    const auto shortest = static_cast<int>(std::min_element(height.begin(), height.end()) - height.begin());
    column[shortest]->addWidget(box);
    height[shortest] += box->sizeHint().height();
  }
  for (QVBoxLayout* c : column) c->addStretch(1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* okButton = new QPushButton(QStringLiteral("OK"), this);
  okButton->setObjectName(QStringLiteral("cmdOK"));
  connect(okButton, &QPushButton::clicked, this, [this] { ok(); });
  buttons->addWidget(okButton);
  outer->addLayout(buttons);

  if (!sheet_) return;
  try {
    loaded_ = sheet_->Read();
  } catch (const db::DbError& e) {
    ShowDatabaseError(this, e, platform::Icon::Critical, windowTitle());
    return;
  }
  // The index i ties a field to its loaded value, so the sheet's field order must not change
  // between Read() and here.
  for (int i = 0; i < fields.size(); ++i) setValue(fields[i].field, sheet_->loaded(i));
  TranslateForm(this);
  CentreOnScreen(this);
}

QString DataSheetDialog::value(const QString& field) const {
  QWidget* w = fieldWidget(field);
  if (auto* box = qobject_cast<QLineEdit*>(w)) return box->text();
  if (auto* list = qobject_cast<QComboBox*>(w)) return list->currentText();
  if (auto* check = qobject_cast<QCheckBox*>(w)) return check->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
  if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) return memo->toPlainText();
  return QString();
}

void DataSheetDialog::setValue(const QString& field, const QString& value) {
  QWidget* w = fieldWidget(field);
  // A list is editable, so a stored text that is not among its choices is still shown. A check box
  // is ticked by "1" alone, and an unknown field name changes nothing.
  if (auto* box = qobject_cast<QLineEdit*>(w)) box->setText(value);
  else if (auto* list = qobject_cast<QComboBox*>(w)) list->setCurrentText(value);
  else if (auto* check = qobject_cast<QCheckBox*>(w)) check->setChecked(value == QLatin1String("1"));
  else if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) memo->setPlainText(value);
}

QStringList DataSheetDialog::values() const {
  QStringList v;
  if (!sheet_) return v;
  // The texts follow the sheet's field order, which Changed(), NotNumbers() and Save() rely on to
  // match them to fields.
  for (const SheetField& f : sheet_->fields()) v << value(f.field);
  return v;
}

bool DataSheetDialog::ok() {
  if (sheet_ && loaded_) {
    const QStringList v = values();
    const QStringList bad = sheet_->NotNumbers(v);
    if (!bad.isEmpty()) {
      platform::MsgBox(QStringLiteral("Please enter a number for: ") + bad.join(QStringLiteral(", ")), Buttons::OK,
                       Icon::Exclamation, windowTitle(), 1, this);
      return false;
    }
    try {
      sheet_->Save(v);
    } catch (const db::DbError& e) {
      ShowDatabaseError(this, e, platform::Icon::Critical, windowTitle(),
                        QStringLiteral("The changes could not be saved:\n%1"));
      return false;
    }
  }
  cancelled_ = false;
  // While the flag is up, a reject() reached from inside accept() passes without asking
  // closingFromFrame() a second time.
  closing_ = true;
  accept();
  closing_ = false;
  return true;
}

void DataSheetDialog::cancel() {
  cancelled_ = true;
  closing_ = true;
  reject();
  closing_ = false;
}

bool DataSheetDialog::askBeforeClosing(const QString& question) {
  if (!changed()) return true;
  // The discard callback only sets cancelled_; the actual closing is left to the caller, which
  // acts on the returned bool.
  return AskToSaveOnClose(
      this, question, [this] { return ok(); }, [this] { cancelled_ = true; });
}

void DataSheetDialog::reject() {
  // The frame and Escape end here; what each dialog does with unsaved data is its own.
  if (closing_ || closingFromFrame()) QDialog::reject();
}

}  // namespace kelvane::hydraulics
