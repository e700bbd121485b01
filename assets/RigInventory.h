#pragma once
// Rig inventory entry, `Form15` "Adding an Item to the Rig Inventory": the tools of one tool
// group in the current job's own inventory (TBLJOBINVENTORY rows of the job and the group),
// added and edited in a grid. The job window opens it for the tool group of a BHA item; a
// double-click on a manufacturer or connection cell opens the lookup editor of that list.
//
// The window keeps drop-down lists of its own with the rows the job window's lists hold.

#include <QDialog>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include "core/data/DataSource.h"
#include "ui/grid/DataGrid.h"

namespace kelvane::grid {
class DropDown;
class RecordNavigator;
}

namespace kelvane::assets {

// The columns of the grid in design order: field and caption.
struct InventoryColumn {
  QString field;
  QString caption;
};
const QList<InventoryColumn>& RigInventoryColumns();

// Whether a tool group is a drill-pipe or heavy-weight group (its tool types are the pipe
// catalogue's sizes).
enum class PipeKind { None, DrillPipe, HWDP };
PipeKind PipeKindOf(const QString& toolGroup);
// The tool-type list's rows for a tool group: statement and parameters, and the field that
// goes into the cell.
struct ToolTypeRows {
  QString sql;
  QVariantList params;
  QString dataField;
};
ToolTypeRows ToolTypeRowsFor(const QString& toolGroup);

// What the inventory grids (rig inventory and master asset list) do alike: check boxes for
// the pin and on-site columns, the stabiliser centre as "0.00", fraction keys in the
// diameters and numeric keys in length, centre, weight and EI.
void SetUpInventoryColumns(grid::DataGrid& grid);

// The tool-type list of a drill-pipe or heavy-weight pipe row (the job window's, which the
// rig inventory window borrows): the catalogue's size columns and its columns in the job's
// units, under headings with the job's unit labels, the diameters of heavy-weight pipe with
// one decimal in the job's other units. Other groups keep the list as it is.
void SetupDropdown(const QString& toolGroup, grid::DropDown& list);

// Their drop-down lists: tool groups, tool types by the row's group, the manufacturers of
// the row's group and the connections, re-read each time a cell of the column becomes
// current. `formatToolTypes` formats the tool-type list after each re-read.
struct InventoryLists {
  std::unique_ptr<grid::DropDown> toolGroups, toolTypes, manufacturers, connections;
  void attach(grid::DataGrid& grid, const QString& databasePath,
              std::function<void(const QString& toolGroup, grid::DropDown& list)> formatToolTypes = {});
  ~InventoryLists();
};

class Form15 : public QDialog {
  Q_OBJECT

 public:
  explicit Form15(QWidget* parent = nullptr);
  ~Form15() override;

  // Load: translated captions, the session's job and LookupGroup, centred on the screen.
  void load();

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
  // A double-click on a cell of column `column`.
  void TDBGrid1_DblClick(int column);

 public slots:
  void done(int result) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void buildGrid();
  void rememberCell(int column);

  std::unique_ptr<data::DataSource> source_;
  grid::DataGrid* grid_ = nullptr;
  grid::RecordNavigator* navigator_ = nullptr;
  InventoryLists lists_;
  QString group_, job_;
  QPointer<QWidget> jobWindow_;
  bool textured_ = false;
  bool closing_ = false;
};

// The job window's ADDTOINVENTORY: LookupReturnPending := -1, the job window disabled, the
// window shown modally for the tool group; the job window is enabled again when it closes.
void ADDTOINVENTORY(QWidget* jobWindow, const QString& toolGroup);

}  // namespace kelvane::assets
