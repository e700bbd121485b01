#pragma once
// The MWD battery report ("VestanBattery"): the batteries on site by amp-hours.

#include "hydraulics/mwd/MWDToolListReport.h"

namespace kelvane::mwd {

class MWDBatteryReport : public MWDToolListReport {
 public:
  MWDBatteryReport();
};

}  // namespace kelvane::mwd
