#pragma once
// The cost detail (report number 11): all cost lines of the job by cost group, with group
// totals and the invoice total.

#include "reports/daily/CostReportBase.h"

namespace kelvane::daily {

class CostDetailReport : public CostReportBase {
 public:
  CostDetailReport();
  void ReportStart() override;
};

}  // namespace kelvane::daily
