#pragma once
// The rules of the rig inventory entry (RigInventoryWindow): the grid's columns and the tool-type
// lists of a tool group. The grids' set-up and drop-down lists are in InventoryGrid.h.

#include <QList>
#include <QString>
#include <QVariantList>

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

}  // namespace kelvane::assets
