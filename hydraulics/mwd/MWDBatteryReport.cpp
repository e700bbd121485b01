/*
 * Configures the shared tool-list report with the battery report's name and title.
 */
#include "hydraulics/mwd/MWDBatteryReport.h"

namespace kelvane::mwd {

MWDBatteryReport::MWDBatteryReport()
    : MWDToolListReport(QStringLiteral("VestanBattery"), QStringLiteral("MWD Battery and Usage Report"), false) {}

}  // namespace kelvane::mwd
