/*
 * Hands the run to the shared run report under the failure name.
 */
#include "hydraulics/mwd/MWDFailureReport.h"

namespace kelvane::mwd {

MWDFailureReport::MWDFailureReport(const QVariantMap& run) : MWDRunReport(QStringLiteral("VestanFailure"), true, run) {}

}  // namespace kelvane::mwd
