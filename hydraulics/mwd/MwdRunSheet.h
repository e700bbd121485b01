#pragma once
// "MWD Run Information Sheet" (object name frmMWDRun): one MWD run of the current job (a row of
// tblBHAMWDRuns) with its times and depths gathered from the activity log, the serials of
// its downhole tools picked from the job's on-site inventory, battery and pulser data, its
// failure record and notes, and the buttons of the five MWD reports. The rules live in
// hydraulics/mwd/MWDRun; this window binds them to its boxes through the data source Data1.

#include <QDialog>
#include <QHash>
#include <QVariantMap>
#include <array>
#include <memory>

#include "core/data/DataSource.h"
#include "hydraulics/mwd/MWDRun.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace kelvane::grid {
class FieldBinder;
}

namespace kelvane::mwd {

class MwdRunSheet : public QDialog {
  Q_OBJECT
 public:
  explicit MwdRunSheet(QWidget* parent = nullptr);
  ~MwdRunSheet() override;

  // Positions the sheet on run `run` of the current job, adding the row when missing.
  bool AddMWDRecord(int run, int bha);

  // "Get Hours": gathers the run's dates, times, depths and hours from its activity rows and
  // saves them with the row. `announce`: say so when the run has no activity rows.
  void UpdateHours(int run, bool announce = true);
  // Save of the shown row; false (after the message) when the database refuses it.
  bool UpdateMWDDataset();
  void CalculatePoppet();
  void FillComboboxes();
  // Amp-hours of battery 1 or 2 into the inventory row of its serial.
  void write_records(int battery);
  void Copy();
  void Paste();
  // The report buttons: 5 failure, 6 run, 8 utilization, 9 inventory, 10 battery.
  void ShowReport(int button);
  void OK();

  // Record navigator.
  void moveFirst();
  void movePrevious();
  void moveNext();
  void moveLast();
  void deleteRun();

  data::DataSource* Data1() const { return data1_.get(); }
  int shownRun() const;
  // A bound box or list by its field name (tests and the reports look at them).
  QWidget* control(const QString& field) const { return controls_.value(field.toLower()); }
  QString pulserCaption() const;
  QPushButton* button(int index) const;
  // The shown row's values by field name (what the reports print).
  QVariantMap snapshot() const;

 protected:
  bool event(QEvent* event) override;
  // The frame's close and Escape save what was typed, as OK does; a row the database refuses
  // keeps the sheet open with the reason.
  void reject() override;

 private:
  void build();
  QLineEdit* box(const QString& field, const QString& picture = {}, bool readOnly = false, bool numeric = false);
  QComboBox* list(const QString& field, const QStringList& items);
  void afterMove();
  void showPoppet(float orificeId, float poppetOd);
  void reload();

  std::unique_ptr<data::DataSource> data1_;
  grid::FieldBinder* binder_ = nullptr;
  QHash<QString, QWidget*> controls_;
  std::array<QPushButton*, 11> buttons_{};
  QGroupBox* poppetFrame_ = nullptr;
  QTabWidget* notes_ = nullptr;
  QVariantMap RunCopyBuffer;
  RunStatistics RunStats;
  bool activating_ = false;
};

// Opens the sheet modally over `parent` on run `run` (0: a new run after the last) of BHA
// `bha` of the job, as the job window does from its activity log and BHA pages.
void ShowMWDRunSheet(QWidget* parent, const QString& jobId, int bha, int run);

// Sets the openers of the sheets this part owns (ui/openers/Openers.h): the MWD run sheet and
// the mud check sheet.
void RegisterOpeners();

}  // namespace kelvane::mwd
