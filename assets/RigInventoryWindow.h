#pragma once
// Rig inventory entry, Form15 "Adding an Item to the Rig Inventory": the tools of one tool
// group in the current job's own inventory (TBLJOBINVENTORY rows of the job and the group),
// added and edited in a grid. The job window opens it for the tool group of a BHA item; a
// double-click on a manufacturer or connection cell opens the lookup editor of that list.
//
// The window keeps drop-down lists of its own with the rows the job window's lists hold.

#include <QDialog>
#include <QPointer>
#include <QString>
#include <memory>

#include "assets/InventoryGrid.h"
#include "core/data/DataSource.h"
#include "ui/grid/DataGrid.h"

namespace kelvane::grid {
class DropDown;
class RecordNavigator;
}

namespace kelvane::assets {

class RigInventoryWindow : public QDialog {
  Q_OBJECT

 public:
  explicit RigInventoryWindow(QWidget* parent = nullptr);
  ~RigInventoryWindow() override;

  // Load: translated captions, the session's job and the rows of `toolGroup`, centred on the
  // screen.
  void load(const QString& toolGroup);

  grid::DataGrid* grid() const { return grid_; }
  data::DataSource* dataSource() const { return source_.get(); }
  grid::DropDown* toolTypeList() const { return lists_.toolTypes.get(); }
  // The record navigator under the grid, captioned "Rig Inventory".
  grid::RecordNavigator* navigator() const { return navigator_; }

  // The job window, enabled again when this window closes.
  void setJobWindow(QWidget* jobWindow) { jobWindow_ = jobWindow; }

  // Formats the tool-type list for drill pipe and heavy-weight pipe: the catalogue's size
  // columns and its columns in the job's units, under headings with the job's unit labels.
  void SetupDropdown(const QString& toolGroup, grid::DropDown& list);
  void ADDTOMANUFACTURERS(const QString& toolGroup);
  void ADDTOCONNECTIONS();
  // A double-click on a cell of column `column`: the lookup editor of a manufacturer or
  // connection column.
  void editColumnLookup(int column);

 public slots:
  void done(int result) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void buildGrid();

  std::unique_ptr<data::DataSource> source_;
  grid::DataGrid* grid_ = nullptr;
  grid::RecordNavigator* navigator_ = nullptr;
  InventoryLists lists_;
  QString group_, job_;
  QPointer<QWidget> jobWindow_;
  bool textured_ = false;
  bool closing_ = false;
};

// The job window's ADDTOINVENTORY: the job window disabled, the
// window shown modally for the tool group; the job window is enabled again when it closes.
void ADDTOINVENTORY(QWidget* jobWindow, const QString& toolGroup);

}  // namespace kelvane::assets
