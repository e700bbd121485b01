/*
 * Builds the four lists and gives each a callback that fills or refreshes it from the grid it is
 * asked for. The tool types and manufacturers read the tool group out of that grid when the
 * callback runs, so one set of lists serves rows of different groups.
 */
#include "editor/bha/ToolDropDowns.h"

#include "assets/InventoryGrid.h"
#include "assets/MasterInventory.h"
#include "ui/grid/DataGrid.h"

namespace kelvane::bha {

ToolDropDowns MakeToolDropDowns(const QString& path, int groupColumn) {
  ToolDropDowns lists;
  lists.groups = std::make_unique<grid::DropDown>();
  lists.groups->setRows(path, QStringLiteral("SELECT DISTINCT [TOOL GROUP] FROM tbktbltoolgroups"));
  lists.groups->setDataField(QStringLiteral("TOOL GROUP"));
  lists.groups->setRequery([](grid::DropDown& list, grid::DataGrid&) { list.refresh(); });

  lists.types = std::make_unique<grid::DropDown>();
  // The path and column number are captured by value because the callback runs after this function
  // has returned. Statement, parameters and data field are replaced together, since the field to
  // store depends on the group.
  lists.types->setRequery([path, groupColumn](grid::DropDown& list, grid::DataGrid& grid) {
    const QString group = grid.cell(groupColumn).toString();
    const assets::ToolTypeRows rows = assets::ToolTypeRowsFor(group);
    list.setRows(path, rows.sql, rows.params);
    list.setDataField(rows.dataField);
    assets::SetupDropdown(group, list);
  });

  lists.makers = std::make_unique<grid::DropDown>();
  lists.makers->setDataField(QStringLiteral("MFG"));
  lists.makers->setRequery([path, groupColumn](grid::DropDown& list, grid::DataGrid& grid) {
    list.setRows(path, QStringLiteral("SELECT MFG FROM TBKGROUPMFGLOOKUP WHERE [TOOL GROUP] = ? ORDER BY MFG"),
                 {grid.cell(groupColumn).toString().trimmed()});
  });

  lists.connections = std::make_unique<grid::DropDown>();
  lists.connections->setDataField(QStringLiteral("Connection"));
  lists.connections->setRequery([path](grid::DropDown& list, grid::DataGrid&) {
    const assets::Query q = assets::ConnectionTypeAhead(QString());
    list.setRows(path, q.sql, q.params);
  });
  // The caller owns the lists and must keep them while a grid uses them.
  return lists;
}

}  // namespace kelvane::bha
