#pragma once
// The failure report of an MWD run.

#include <QVariantMap>

#include "hydraulics/mwd/MWDRunReport.h"

namespace kelvane::mwd {

// The MWD failure report of one run ("VestanFailure"): the run report's page with the
// failure box, reading everything it prints itself.
class MWDFailureReport : public MWDRunReport {
 public:
  explicit MWDFailureReport(const QVariantMap& run);
};

}  // namespace kelvane::mwd
