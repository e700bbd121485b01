/*
 * Holds the field form shared by the pump, motor and rotary steerable dialogs, the three dialogs
 * themselves and the functions that open them. Each derived constructor hands its field list and
 * BHA number to the base, calls build() to make and fill the widgets, and then adjusts headings,
 * fonts or buttons that exist only from that point on. OK saves through ok(), while the frame and
 * Escape reach reject(), which asks the dialog's own closingFromFrame(). That answer is where the
 * three differ: the pump data is saved, the motor data dropped, and the rotary steerable data
 * asked about.
 */
#include "hydraulics/window/DataSheetDialogs.h"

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

#include "core/db/Database.h"
#include "core/session/Session.h"
#include "platform/Dialogs.h"
#include "ui/translate/TranslateForm.h"
#include "ui/window/KeyFilters.h"
#include "ui/window/Placement.h"

namespace kelvane::hydraulics {

using platform::Answer;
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
    // The sheet is bound to one job and one BHA for the life of the dialog. A database error
    // leaves sheet_ null, which build(), values() and ok() each test for.
    sheet_ = std::make_unique<DataSheet>(db::Open(s.context.JobDatabasePath), s.context.CurrentJobID, bha, fields);
  } catch (const db::DbError& e) {
    platform::MsgBox(e.message(), Buttons::OK, Icon::Critical, caption, 1, parent);
  }
}

void DataSheetDialog::build(const QString& frameCaption) {
  auto* outer = new QVBoxLayout(this);
  auto* frame = new QGroupBox(frameCaption, this);
  frame->setObjectName(QStringLiteral("Frame1"));
  outer->addWidget(frame, 1);
  auto* columns = new QGridLayout(frame);
  QMap<QString, QGridLayout*> groups;
  QStringList order;
  QHBoxLayout* lastLine = nullptr;
  // This reference keeps the temporary made by the conditional alive for the whole of build(),
  // including the loop at the end that fills in the values.
  const QVector<SheetField>& fields = sheet_ ? sheet_->fields() : QVector<SheetField>();
  for (const SheetField& f : fields) {
    if (!groups.contains(f.group)) {
      auto* box = new QGroupBox(f.group, frame);
      box->setObjectName(QStringLiteral("fra") + QString(f.group).remove(u' '));
      auto* grid = new QGridLayout(box);
      // The index is taken before the group is inserted, so it counts from 0. Boxes fill rows of
      // three: the fourth group has index 3 and goes to row 1, column 0, the fifth to row 1,
      // column 1.
      const int index = static_cast<int>(groups.size());
      columns->addWidget(box, index / 3, index % 3);
      groups.insert(f.group, grid);
      order << f.group;
    }
    QGridLayout* grid = groups.value(f.group);
    // Both the label and the input below use this row. A field that joins the line above adds
    // nothing to the grid, so the row number stays free for the next field.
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
        // Memos and labelled lines are entered in labels_. A check box carries its own text and is
        // not, so headingOf() gives null for it.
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
        if (f.input == SheetInput::Numeric) {
          box->setAlignment(Qt::AlignRight);
          InstallKeyFilter(box, KeyFilterKind::Numeric);
        }
        w = box;
        break;
      }
    }
    // Check boxes and memos were put in the grid by their own cases; this block places the
    // one-line inputs, with the label in column 0 and the input in column 1.
    if (f.input == SheetInput::List || f.input == SheetInput::Text || f.input == SheetInput::Numeric) {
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
  for (QGridLayout* grid : groups) grid->setRowStretch(grid->rowCount(), 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* okButton = new QPushButton(QStringLiteral("OK"), this);
  okButton->setObjectName(QStringLiteral("cmdOK"));
  connect(okButton, &QPushButton::clicked, this, [this] { ok(); });
  buttons->addWidget(okButton);
  // The button row must stay the last item of the outer layout, because frmMotorReport finds it
  // there to add its Cancel button.
  outer->addLayout(buttons);

  if (!sheet_) return;
  try {
    // When this is false or throws, loaded_ stays false and ok() later closes the dialog without
    // writing to the sheet.
    loaded_ = sheet_->Read();
  } catch (const db::DbError& e) {
    platform::MsgBox(e.message(), Buttons::OK, Icon::Critical, windowTitle(), 1, this);
    return;
  }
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
  // An unknown field name gives a null widget, which every cast above passes over, so the result
  // is an empty text and not a crash.
  return QString();
}

void DataSheetDialog::setValue(const QString& field, const QString& value) {
  QWidget* w = fieldWidget(field);
  if (auto* box = qobject_cast<QLineEdit*>(w)) box->setText(value);
  else if (auto* list = qobject_cast<QComboBox*>(w)) list->setCurrentText(value);
  else if (auto* check = qobject_cast<QCheckBox*>(w)) check->setChecked(value == QLatin1String("1"));
  else if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) memo->setPlainText(value);
}

QStringList DataSheetDialog::values() const {
  QStringList v;
  if (!sheet_) return v;
  for (const SheetField& f : sheet_->fields()) v << value(f.field);
  return v;
}

bool DataSheetDialog::ok() {
  if (sheet_ && loaded_) {
    const QStringList v = values();
    // The number check covers the whole form before anything is written, and the message names all
    // the refused fields at once.
    const QStringList bad = sheet_->NotNumbers(v);
    if (!bad.isEmpty()) {
      platform::MsgBox(QStringLiteral("Please enter a number for: ") + bad.join(QStringLiteral(", ")), Buttons::OK,
                       Icon::Exclamation, windowTitle(), 1, this);
      return false;
    }
    try {
      sheet_->Save(v);
    } catch (const db::DbError& e) {
      platform::MsgBox(QStringLiteral("The changes could not be saved:\n") + e.message(), Buttons::OK, Icon::Critical,
                       windowTitle(), 1, this);
      return false;
    }
  }
  cancelled_ = false;
  // The flag is up only while the dialog closes and is lowered again afterwards, so a dialog
  // object shown once more asks as usual.
  closing_ = true;
  accept();
  closing_ = false;
  return true;
}

void DataSheetDialog::cancel() {
  cancelled_ = true;
  closing_ = true;
  // With closing_ set, reject() skips closingFromFrame(): Cancel neither saves nor asks, whatever
  // the dialog does for its frame.
  reject();
  closing_ = false;
}

void DataSheetDialog::reject() {
  // The frame and Escape end here; what each dialog does with unsaved data is its own.
  if (closing_ || closingFromFrame()) QDialog::reject();
}

// ---- PUMP INFORMATION -------------------------------------------------------------------------

frmPumpInfo::frmPumpInfo(QWidget* parent)
    : DataSheetDialog(parent, QStringLiteral("frmPumpInfo"), QStringLiteral("PUMP INFORMATION"), PumpInfoFields(),
                      session().context.CurrentBHANumber) {
  // build() has to come first, because headingOf() and findChildren() below find only widgets that
  // already exist. The headings set afterwards replace the labels from the field list with ones in
  // the job's units.
  build(QString());
  const units::UnitSet& u = session().UnitSets[1];
  for (const char* f : {"STROKE1", "STROKE2"})
    if (QLabel* l = headingOf(QString::fromLatin1(f))) l->setText(PumpStrokeHeading(u));
  for (const char* f : {"LINER1", "LINER2"})
    if (QLabel* l = headingOf(QString::fromLatin1(f))) l->setText(PumpDiameterHeading(u));
  for (QGroupBox* box : findChildren<QGroupBox*>()) {
    if (box->title().startsWith(QLatin1String("PUMP"))) {
      // Large bold headings; the boxes inside keep the dialog's font.
      QFont f = box->font();
      f.setBold(true);
      f.setPointSize(f.pointSize() + 4);
      box->setFont(f);
      QFont plain = font();
      // Weight and size are set explicitly, even to the values they already have: a child inherits
      // from its box whatever its own font leaves unset, so the bold, larger heading font would
      // otherwise spread to the fields.
      plain.setBold(false);
      plain.setPointSize(font().pointSize());
      for (QWidget* child : box->findChildren<QWidget*>()) child->setFont(plain);
    }
  }
  // The fields are disabled as there is no row to write them to. OK still closes the dialog, since
  // ok() skips the save when loaded_ is false.
  if (sheet_ && !loaded_) {
    platform::MsgBox(QStringLiteral("Empty Table"), Buttons::OK, Icon::None, windowTitle(), 1, this);
    for (const SheetField& f : PumpInfoFields())
      if (QWidget* w = fieldWidget(f.field)) w->setEnabled(false);
  }
}

bool frmPumpInfo::closingFromFrame() {
  // The pump data is kept when the window closes, as with OK.
  return ok();
}

// ---- Additional Motor/MWD information ---------------------------------------------------------

frmMotorReport::frmMotorReport(QWidget* parent)
    : DataSheetDialog(parent, QStringLiteral("frmMotorReport"), QStringLiteral("Additional Motor/MWD information"),
                      MotorDataFields(), session().context.CurrentBHANumber) {
  build(QString());
  auto* cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  cancelButton->setObjectName(QStringLiteral("cmdCancel"));
  connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
  // The last item of the outer layout is the button row made by build(), so Cancel lands to the
  // right of OK.
  if (auto* buttons = qobject_cast<QBoxLayout*>(layout()->itemAt(layout()->count() - 1)->layout()))
    buttons->addWidget(cancelButton);
  resize(1150, 760);
}

bool frmMotorReport::closingFromFrame() {
  // Closing the frame is a cancel: nothing of the dialog stays.
  cancelled_ = true;
  return true;
}

// ---- Rotary Steerable Information -------------------------------------------------------------

namespace {
// The BHA the dialog works on: the current one, the first when none is chosen (the
// program-wide number is left as it is).
int RotarySteerableBHA() {
  const int bha = session().context.CurrentBHANumber;
  // Number 0 becomes 1 and other numbers pass unchanged. The sheet and the caption both use this
  // function, so the dialog names the BHA whose data it edits.
  return bha == 0 ? 1 : bha;
}
}  // namespace

frmRotarySteerable::frmRotarySteerable(QWidget* parent)
    : DataSheetDialog(parent, QStringLiteral("frmRotarySteerable"), QStringLiteral("Rotary Steerable Information"),
                      RotarySteerableFields(), RotarySteerableBHA()) {
  build(QStringLiteral("Rotary Steerable Information Card"));
  if (QLabel* dls = headingOf(QStringLiteral("RS_MaxDLS"))) {
    dls->setText(RotarySteerableDLSLabel(session().UnitSets[1]));
    dls->setToolTip(QStringLiteral("To change units, go to JOB INFO / Measurements tab"));
  }
  lblBHA_ = new QLabel(bhaCaption(), this);
  lblBHA_->setObjectName(QStringLiteral("lblBHA"));
  // The cast relies on build() having installed a QVBoxLayout. Inserting at 0 puts the BHA line
  // above the frame and leaves the button row last.
  static_cast<QVBoxLayout*>(layout())->insertWidget(0, lblBHA_);
  resize(900, 620);
}

QString frmRotarySteerable::bhaCaption() const {
  return QStringLiteral("Current BHA# ") + QStringLiteral(" ") + QString::number(RotarySteerableBHA());
}

bool frmRotarySteerable::closingFromFrame() {
  if (!changed()) return true;
  const Answer a = platform::MsgBox(QStringLiteral("Save the changes to the rotary steerable information?"),
                                    Buttons::YesNoCancel, Icon::Question, windowTitle(), 1, this);
  // Yes closes only if ok() could check and save the data. No marks the dialog as cancelled and
  // lets it go, and Cancel keeps it open with what was typed.
  if (a == Answer::Yes) return ok();
  if (a == Answer::No) {
    cancelled_ = true;
    return true;
  }
  return false;
}

// ---- opening ----------------------------------------------------------------------------------

void ShowPumpInfo(QWidget* parent) {
  frmPumpInfo dialog(parent);
  dialog.exec();
}

void ShowMotorData(QWidget* parent) {
  frmMotorReport dialog(parent);
  dialog.exec();
}

void ShowRotarySteerableData(QWidget* parent) {
  frmRotarySteerable dialog(parent);
  dialog.exec();
}

}  // namespace kelvane::hydraulics
