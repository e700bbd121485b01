#pragma once
// The casing grid's columns, shared by the job's casing window and the hydraulics window's
// casing table: a header without a window, so that the hydraulics window needs none of jobs'.

#include "core/units/UnitSet.h"

namespace kelvane::grid {
class DataGrid;
class DropDown;
}  // namespace kelvane::grid

namespace kelvane::jobs {

// The columns of a grid over the job's casing rows and its Size drop-down of the casing
// catalogue, in the job's units: captions, formats, alignment, numeric keys.
void SetUpCasingColumns(grid::DataGrid& grid, grid::DropDown& dropDown, const units::UnitSet& units);

}  // namespace kelvane::jobs
