#pragma once
// The five reports of the MWD run sheet: the failure and run reports of one run (VestanFailure,
// VestanMWD), the tool utilization over the job's runs from MWDUsage (VestanUsage), the MWD
// tools on site (VestanInventory) and the batteries on site by amp-hours (VestanBattery).
//
// The run reports print a snapshot of the run row taken when the button was pressed, and the
// BHA of that row.

#include <QVariantMap>
#include <memory>

#include "reports/common/CommonReport.h"

class QWidget;

namespace kelvane::mwd {

// The report of a sheet button (5 failure, 6 run, 8 utilization, 9 inventory, 10 battery),
// bound to its record source on the current job and ready to run; null for another number.
// The utilization report reads MWDUsage as it stands (BuildMWDUsage first).
std::unique_ptr<reports::CommonReport> CreateMWDReport(int button, const QVariantMap& run);

// Creates, translates and runs the report and shows it in the custom preview window, modal
// over `parent`.
void ShowMWDReport(QWidget* parent, int button, const QVariantMap& run);

}  // namespace kelvane::mwd
