#pragma once
// The BHA proposal: a planned BHA before it is run, with the well, the bit and motor data, the
// expected depths, hours, rate of penetration and inclination typed into the BHA record, the
// jets and flow area, the comments, the tool list and the drawing. It reads no activity.

#include "reports/bha/BhaRunReport.h"

namespace kelvane::bha {

class BhaProposalReport : public BhaRunReport {
 public:
  BhaProposalReport();

  void ReportStart() override;
  void ReportEnd() override;

  static constexpr int kLayoutWidth = 8655;

 private:
  void ReportHeader_Format();
};

}  // namespace kelvane::bha
