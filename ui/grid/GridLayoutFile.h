#pragma once
// The grids' saved layouts (the .grd files, under their old names in the program folder),
// in our own format: the columns keyed by their field (order, width, caption, format,
// alignment, visibility, group), the column groups, the row height and header lines.
// The frozen split is not part of a layout.
//
// A layout is all or nothing: a missing, empty, damaged or truncated file, or one written
// for a grid with none of these fields, changes nothing and the grid keeps its designed
// layout.

#include <QString>

namespace kelvane::grid {

class DataGrid;

// Writes the layout (through a temporary file, so a failed write leaves the old file).
bool SaveLayout(const DataGrid& grid, const QString& path, QString* error = nullptr);

// Applies a saved layout; false with the reason when the grid keeps its layout.
bool LoadLayout(DataGrid& grid, const QString& path, QString* error = nullptr);

}  // namespace kelvane::grid
