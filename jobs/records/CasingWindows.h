#pragma once
// The two small windows of the job window for what the reports need beyond the daily log:
// "Job Casing" (frmLoadCasing), the casing strings of the job, which fills the hydraulics'
// casing table with the strings in the hole for the current BHA; and "Surface Location"
// (frmSurfacelocation), the Canadian surface location of the job with its UWI.

#include <QDialog>
#include <memory>

#include "core/data/DataSource.h"
#include "core/units/UnitSet.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kelvane::grid {
class DataGrid;
class DropDown;
class FieldBinder;
}  // namespace kelvane::grid

namespace kelvane::jobs {

// The columns of a grid over the job's casing rows and its Size drop-down of the casing
// catalogue, in the job's units: captions, formats, alignment, numeric keys.
void SetUpCasingColumns(grid::DataGrid& grid, grid::DropDown& dropDown, const units::UnitSet& units);

class frmLoadCasing : public QDialog {
  Q_OBJECT
 public:
  // Loads as the job window opens it: the current job and BHA of the session.
  explicit frmLoadCasing(QWidget* parent = nullptr);
  ~frmLoadCasing() override;

  // Leaving the grid: the casing table of the hydraulics from the saved rows.
  void SSGrid2_LostFocus();
  // A catalogue row was chosen in the Size drop-down.
  void SSDropDown1_CloseUp();

  grid::DataGrid* SSGrid2 = nullptr;
  grid::DropDown* SSDropDown1 = nullptr;
  data::DataSource* Data1() { return &rows_; }

 public slots:
  void done(int result) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void setUpColumns();
  data::DataSource rows_;
  QString jobId_;
};

class frmSurfacelocation : public QDialog {
  Q_OBJECT
 public:
  explicit frmSurfacelocation(QWidget* parent = nullptr);
  ~frmSurfacelocation() override;

  // 0 or 1 DLS, 2 NTS: the UWI text of the boxes as they stand.
  QString buildUWI(int system) const;
  void Option1_Click(int index);
  void OKButton_Click();

  QRadioButton* Option1[2] = {};
  QComboBox* Combo1[14] = {};
  QLineEdit* Text1_2 = nullptr;
  QGroupBox* Frame1 = nullptr;
  QGroupBox* Frame2 = nullptr;
  QLabel* Label4 = nullptr;
  QPushButton* OKButton = nullptr;
  data::DataSource* Data1() { return &record_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  int system() const;
  void rebuildUWI();
  bool saveRecord();
  data::DataSource record_;
  grid::FieldBinder* binder_ = nullptr;
};

}  // namespace kelvane::jobs
