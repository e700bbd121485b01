#pragma once
// The saved layouts of the job window's grids: one file per grid in the program folder
// (the cost grids share one, see CostPages), keyed by field name, so that a layout survives
// columns added later and a file of another grid changes nothing. A missing, empty, damaged
// or foreign file leaves the grid in its designed layout.

#include <QString>

namespace kelvane::grid {
class DataGrid;
}

namespace kelvane::editor {

inline const QString kBhaItemsLayoutFile = QStringLiteral("testgrid.grd");           // BHA items
inline const QString kActivityDesignLayoutFile = QStringLiteral("grid5.grd");        // activity log, read at load
inline const QString kActivityLayoutFile = QStringLiteral("GROUPMWDCP.grd");         // activity log, working copy
inline const QString kActivityMasterLayoutFile = QStringLiteral("GROUPMWDCP1.grd");  // its pristine copy
inline const QString kToolListLayoutFile = QStringLiteral("grid3.grd");              // tool inventory

// Loads the program folder's layout file `name` into the grid; false (design layout kept)
// when there is none or it cannot be used.
bool LoadGridLayoutFile(grid::DataGrid& grid, const QString& name);
// Saves the grid's layout as `name` (written beside it and renamed into place).
bool SaveGridLayoutFile(const grid::DataGrid& grid, const QString& name);

// The activity log's layouts at window load: "grid5.grd", then "GROUPMWDCP.grd" (which wins).
void LoadActivityLayout(grid::DataGrid& grid);
// "RESET GRID": the master copy is made once from the working layout (or, when the program
// folder has neither, from the layout shipped with the program); then the master is copied
// over the working layout and loaded. Without any of them: "Contact QZX to obtain a file
// called GROUPMWDCP.grd" and false (the grid keeps its columns).
bool ResetActivityLayout(grid::DataGrid& grid);

}  // namespace kelvane::editor
