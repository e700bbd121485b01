#pragma once
// The "MEASUREMENT UNITS" page of the job window's "JOB INFO" tab: the job's unit grid, the
// saved unit systems, creating a system and applying a changed set.

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "core/data/DataSource.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace kelvane::grid {
class DataGrid;
class DropDown;
}  // namespace kelvane::grid

namespace kelvane::jobinfo {

class UnitsPage : public QWidget {
  Q_OBJECT

 public:
  explicit UnitsPage(QWidget* parent = nullptr);
  ~UnitsPage() override;

  // The job's unit rows (JobSource::JobUnits); without one the page keeps its own.
  void setUnitSource(data::DataSource* source);
  data::DataSource* unitRows() const { return units_; }
  // Shows the current job's rows (running UPDATEUNITS without overwriting first) and the
  // saved systems.
  void load();

  // The commands, for callers and tests.
  void createSystem();                       // "Create System"
  void chooseSystem(const QString& system);  // a pick in the system list
  bool updateTables();                       // "Update Tables"
  // Picking a unit in the grid's drop-down for the current row.
  bool pickUnit(const QString& unitDescription, const QVariant& conversion);

  grid::DataGrid* grid() const { return grid_; }
  QComboBox* systems() const { return systems_; }
  QLineEdit* newName() const { return newName_; }
  QCheckBox* dontAutoConvert() const { return autoConvert_; }

  std::function<void()> unitsChanged;  // AdjustScreenLabels and the ROP pass of the window
  std::function<void()> backup;        // "#1 - BACKUP!"

 private:
  void refreshSystems();
  QSqlDatabase database() const;

  std::unique_ptr<data::DataSource> own_;
  data::DataSource* units_ = nullptr;
  std::unique_ptr<data::DataSource> unitChoices_;
  grid::DataGrid* grid_ = nullptr;
  grid::DropDown* unitList_ = nullptr;
  QComboBox* systems_ = nullptr;
  QLineEdit* newName_ = nullptr;
  QCheckBox* autoConvert_ = nullptr;
  QPushButton* create_ = nullptr;
  QPushButton* update_ = nullptr;
  QPushButton* backup_ = nullptr;
  bool filling_ = false;
};

}  // namespace kelvane::jobinfo
