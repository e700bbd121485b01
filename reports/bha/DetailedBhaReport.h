#pragma once
// The detailed BHA report: the run report of one BHA that the directional driller hands to the
// client. A header with the well, the BHA's drilling summary, bit, motor, mud, pump and MWD
// sensor data and the comments; the tool list with running length and top connections; and
// the drawing of the assembly in the right-hand column of the last page.

#include "reports/bha/BhaRunReport.h"

namespace kelvane::bha {

class DetailedBhaReport : public BhaRunReport {
 public:
  DetailedBhaReport();

  void ReportStart() override;
  void ReportEnd() override;

  // The width of the layout (header and tool list); the drawing takes the page to its right.
  static constexpr int kLayoutWidth = 8655;

 private:
  void ReportHeader_Format();
  void PageHeader_Format();
  void Detail_Format();
  void Detail_BeforePrint();
};

}  // namespace kelvane::bha
