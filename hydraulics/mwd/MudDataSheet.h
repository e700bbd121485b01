#pragma once
// The mud data sheet (object name frmtblMuddateitems): the mud properties, drilling parameters, motor and
// survey values of one activity row (tbljobdateitems) in labelled boxes instead of the wide
// columns of the job window's activity grid. It keeps ROP and the motor pressure differential
// computed, can copy the values of the row before, and on Update writes every value into the
// activity rows the job window shows (its grid's data source, on the edited row), which store
// the row by their own rules.

#include <QDialog>
#include <QHash>
#include <QVariantMap>
#include <memory>

#include "core/data/DataSource.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace kelvane::grid {
class FieldBinder;
}

namespace kelvane::mwd {

// SPP on bottom − SPP off bottom as a whole number ("" for 0); an empty text counts as 0.
QString CalcPressDiff(const QString& offBottom, const QString& onBottom);

// The fields COPY PREVIOUS takes from the row before.
const QStringList& MudCopyFields();

class MudDataSheet : public QDialog {
  Q_OBJECT
 public:
  // `activity`: the job window's activity rows, standing on the row being edited (null: the
  // sheet saves the row itself). `fromTime`, `endTime`: the row's times as the grid shows
  // them; `previous`: the values of the row before it, by field name.
  MudDataSheet(data::DataSource* activity, const QString& fromTime, const QString& endTime, const QVariantMap& previous,
               QWidget* parent = nullptr);
  ~MudDataSheet() override;

  void Update();
  // Asks, when something changed, whether to write it into the activity rows (Update); else
  // closes leaving them as they were. The close box, Escape and the program's exit do the same.
  void OK();
  void CopyPrevious();
  // Recomputes the depth and time intervals and the ROP from the boxes.
  void Recalculate();

  QLineEdit* box(const QString& field) const { return boxes_.value(field.toLower()); }
  QString depthInterval() const;
  QString timeInterval() const;
  bool changed() const { return changed_; }
  data::DataSource* datPrimaryRS() const { return rows_.get(); }

 protected:
  bool event(QEvent* event) override;
  void reject() override;

 private:
  void build();
  void load();
  void storeFocused();
  QVariant previousValue(const QString& field) const;

  data::DataSource* activity_;
  QString fromTime_, endTime_;
  QVariantMap previous_;
  std::unique_ptr<data::DataSource> rows_;
  grid::FieldBinder* binder_ = nullptr;
  QHash<QString, QLineEdit*> boxes_;
  QLabel* depthInterval_ = nullptr;
  QLabel* timeInterval_ = nullptr;
  bool loading_ = true;
  bool changed_ = false;
};

// Opens the sheet modally on the activity row of the current job and report day that starts at
// `fromTime`; `parent` (the job window) is disabled until it closes.
void ShowMudDataSheet(QWidget* parent, data::DataSource* activity, const QString& fromTime, const QString& endTime,
                      const QVariantMap& previous);

}  // namespace kelvane::mwd
