#pragma once
// The load-out sheet of a job ("TOOL ASSETS LOADOUT SHEET"): the tools of an inventory
// assigned to the job and still at the owner, by tool group, with a column to tick each off
// and count and weight totals. Its creator sets the record source (the job record with each
// assigned tool, ordered by tool group and type).

#include "reports/common/CommonReport.h"

namespace kelvane::assets {

class LoadOutListReport : public reports::CommonReport {
 public:
  LoadOutListReport();
  void ReportStart() override;
};

}  // namespace kelvane::assets
