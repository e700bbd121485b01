#pragma once
// The second detailed BHA layout: the same run report of one BHA under a centred title with
// the directional company's name, with drilling parameters from the activity rows, motor
// speed, WOB and torque, the last casing, build rates, MWD spacing, the jar and string
// weights, and a tool list with units in its headings and a manufacturer column.

#include "reports/bha/BhaRunReport.h"

namespace kelvane::bha {

class DetailedBhaReportLayout2 : public BhaRunReport {
 public:
  DetailedBhaReportLayout2();

  void ReportStart() override;
  void ReportEnd() override;

  static constexpr int kLayoutWidth = 8655;

 private:
  void ReportHeader_Format();
  void PageHeader_Format();
  void Detail_Format();
  void Detail_BeforePrint();

  float MudWeight = 0;
};

}  // namespace kelvane::bha
