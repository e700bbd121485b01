#pragma once
// The base of the data-sheet dialogs of the job window's bit and motor pages (PumpInfoDialog,
// MotorDataDialog, RotarySteerableDataDialog): a form over the fields of one DataSheet. A save
// that fails is shown and the dialog stays open with what was typed.

#include <QDialog>
#include <QMap>
#include <memory>

#include "hydraulics/rules/DataSheets.h"

class QLabel;

namespace kelvane::hydraulics {

class DataSheetDialog : public QDialog {
  Q_OBJECT
 public:
  // True after the dialog was left without saving.
  bool Cancelled() const { return cancelled_; }
  // False when the sheet's row could not be read (the dialog said why).
  bool loaded() const { return loaded_; }

  // The widget of a field, its text, and typing into it (tests).
  QWidget* fieldWidget(const QString& field) const { return widgets_.value(field.toUpper()); }
  QString value(const QString& field) const;
  void setValue(const QString& field, const QString& value);

  // OK: the numeric fields are checked, what changed is saved and the dialog closes; false
  // (and still open) when a check or the save failed.
  bool ok();
  // Leaves without saving anything.
  void cancel();

 protected:
  DataSheetDialog(QWidget* parent, const QString& name, const QString& caption, const QVector<SheetField>& fields,
                  int bha);
  // How each group of fields is laid out: in boxes side by side.
  void build(const QString& frameCaption);
  void reject() override;
  // What closing through the window frame, Escape or the program's exit does; true lets it
  // close.
  virtual bool closingFromFrame() = 0;
  // When something changed, asks `question`: Yes saves as OK does, No leaves without saving,
  // Cancel stays. True when the dialog may close.
  bool askBeforeClosing(const QString& question);
  QStringList values() const;
  bool changed() const { return sheet_ && sheet_->Changed(values()); }
  QLabel* headingOf(const QString& field) const { return labels_.value(field.toUpper()); }

  std::unique_ptr<DataSheet> sheet_;
  bool loaded_ = false;
  bool cancelled_ = false;
  bool closing_ = false;

 private:
  QMap<QString, QWidget*> widgets_;
  QMap<QString, QLabel*> labels_;
};

}  // namespace kelvane::hydraulics
