#pragma once
// What the inventory grids (the rig inventory, the master asset list and the job window's tool
// lists) set up alike on their grids: column styles and the drop-down lists. The rules they
// follow are in RigInventory.h.

#include <QString>
#include <functional>
#include <memory>

#include "assets/RigInventory.h"
#include "ui/grid/DataGrid.h"

namespace kelvane::grid {
class DropDown;
}

namespace kelvane::assets {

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

}  // namespace kelvane::assets
