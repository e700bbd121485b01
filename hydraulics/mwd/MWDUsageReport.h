#pragma once
// The MWD tool utilization report ("VestanUsage"): the job's runs from MWDUsage by tool group
// and serial number, with their sums.

#include <QVariantMap>

#include "hydraulics/mwd/MWDReport.h"

namespace kelvane::mwd {

class MWDUsageReport : public MWDReport {
 public:
  MWDUsageReport();
  void ReportStart() override;
  QString pageCaption() const override;
};

}  // namespace kelvane::mwd
