#pragma once
// The MWD inventory report ("VestanInventory"): the MWD tools on site by tool type.

#include "hydraulics/mwd/MWDToolListReport.h"

namespace kelvane::mwd {

class MWDInventoryReport : public MWDToolListReport {
 public:
  MWDInventoryReport();
};

}  // namespace kelvane::mwd
