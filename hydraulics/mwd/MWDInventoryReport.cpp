/*
 * Configures the shared tool-list report with the inventory report's name and title.
 */
#include "hydraulics/mwd/MWDInventoryReport.h"

namespace kelvane::mwd {

MWDInventoryReport::MWDInventoryReport()
    : MWDToolListReport(QStringLiteral("VestanInventory"), QStringLiteral("MWD Inventory Report"), true) {}

}  // namespace kelvane::mwd
