#pragma once
// The tool utilization (report 8 all tools, 16 one tool group, 17 one serial number), portrait.
//
// Per tool serial number that ran in the job's BHAs, one line per BHA with its hours and
// footage; counts and sums per serial number and per cost group; a contents entry per cost
// group and serial number.

#include "reports/common/CommonReport.h"

namespace kelvane::lists {

class ToolUtilizationReport : public reports::CommonReport {
 public:
  ToolUtilizationReport();
  void ReportStart() override;
};

}  // namespace kelvane::lists
