#pragma once
// The drop-down lists that the BHA items grid and the tool list share, for a grid whose tool
// group stands in column `groupColumn`: tool groups, the group's tool types (or the pipe
// catalogue's sizes for the pipe groups), the group's manufacturers and the connections.

#include <QString>
#include <memory>

#include "ui/grid/DropDown.h"

namespace kelvane::bha {

struct ToolDropDowns {
  std::unique_ptr<grid::DropDown> groups, types, makers, connections;
};

ToolDropDowns MakeToolDropDowns(const QString& databasePath, int groupColumn);

}  // namespace kelvane::bha
