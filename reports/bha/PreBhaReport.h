#pragma once
// The pre-BHA report: the tools of the current BHA before it is run, one landscape row per
// tool with its sizes, length, running length, end connections with their pin/box codes,
// stabiliser OD and fishing neck, under a well header on every page. Running it also makes
// the stored end connections of neighbouring tools agree.

#include "reports/bha/BhaDrawing.h"
#include "reports/common/CommonReport.h"

namespace kelvane::bha {

class PreBhaReport : public reports::CommonReport {
 public:
  PreBhaReport();

  void ReportStart() override;
  void ReportEnd() override;

  const EndCodes& endCodes() const { return codes_; }

 private:
  void PageHeader_Format();
  void Detail_Format();
  void Detail_BeforePrint();
  void PageFooter_Format();

  float RunningLength = 0;
  qint16 RowIndex = 0;
  EndCodes codes_;
};

}  // namespace kelvane::bha
