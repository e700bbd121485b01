#pragma once
// The pipe tally (report 18), portrait.
//
// The job's pipe tally in joint order with the running depths of the BHA, of the bit with the
// kelly down and of the MWD sensor as each used joint is added; joints laid out in light red.

#include "reports/common/CommonReport.h"

namespace kelvane::lists {

class PipeTallyReport : public reports::CommonReport {
 public:
  PipeTallyReport();
  void ReportStart() override;

 private:
  void formatDetail();

  double bhaLength_ = 0, kellyHeight_ = 0, bitToSensor_ = 0, startDepth_ = 0;
  double pipeLength_ = 0;
  bool toggle_ = false;
};

}  // namespace kelvane::lists
