#pragma once
// "Job Casing" (frmLoadCasing), a small window of the job window for what the reports need
// beyond the daily log: the casing strings of the job, which fills the hydraulics' casing table
// with the strings in the hole for the current BHA.

#include <QDialog>

#include "core/data/DataSource.h"
#include "core/units/UnitSet.h"

namespace kelvane::grid {
class DataGrid;
class DropDown;
}  // namespace kelvane::grid

namespace kelvane::jobs {

class CasingWindow : public QDialog {
  Q_OBJECT
 public:
  // Loads as the job window opens it: the current job and BHA of the session.
  explicit CasingWindow(QWidget* parent = nullptr);
  ~CasingWindow() override;

  // Leaving the grid: the casing table of the hydraulics from the saved rows.
  void SSGrid2_LostFocus();
  // A catalogue row was chosen in the Size drop-down.
  void SSDropDown1_CloseUp();

  grid::DataGrid* casingGrid = nullptr;
  grid::DropDown* casingSizes = nullptr;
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

}  // namespace kelvane::jobs
