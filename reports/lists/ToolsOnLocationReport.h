#pragma once
// The tools on location (report 7), portrait.
//
// The job's tools on site, grouped by tool group, with a count per group.

#include "reports/common/CommonReport.h"

namespace kelvane::lists {

class ToolsOnLocationReport : public reports::CommonReport {
 public:
  ToolsOnLocationReport();
  void ReportStart() override;

 private:
  // The connection columns from `left` to the right edge: top and bottom share it equally, top
  // first.
  void ShareConnections(reports::TextControl& top, reports::TextControl& bottom, int left) const;
};

}  // namespace kelvane::lists
