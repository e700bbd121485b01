#pragma once
// The graphic BHA report: a well header and, below it, the picture of the current BHA with
// its captions, centred on one portrait page. It needs no tool list and no activity rows, so
// it also serves a BHA that has not been run yet.

#include "reports/common/CommonReport.h"

namespace kelvane::bha {

class GraphicBhaReport : public reports::CommonReport {
 public:
  GraphicBhaReport();

  void ReportStart() override;
  void ReportEnd() override;

 private:
  void ReportHeader_Format();
  void PageHeader_Format();
};

}  // namespace kelvane::bha
