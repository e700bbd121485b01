#pragma once
// The daily report (report number 0): one report day of the current job, the page a driller
// hands to the client every day. A title block with the well, the day's drilling summary,
// drilling parameters, mud data, personnel, casing, the BHA in the hole, costs and the day's
// general comment; one row per activity row of the report day.

#include <memory>

#include "reports/common/CommonReport.h"

namespace kelvane::daily {

class CasingReportDaily;

class DailyReport : public reports::CommonReport {
 public:
  DailyReport();
  void ReportStart() override;
  void ReportEnd() override;

 private:
  void formatTitle();
  void formatPageHeader();
  void formatDetail();
  // The day's depth figures made wide enough for the deepest depth in the job's length unit
  // (feet times `lengthFactor`).
  void SizeDepthFigures(double lengthFactor);

  int rowToggle_ = 0;
};

}  // namespace kelvane::daily
