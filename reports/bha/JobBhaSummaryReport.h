#pragma once
// The job BHA summary: one landscape page per BHA of the current job that has counted
// activity, with when it went in and came out, its depths, footage, hours and rates of
// penetration, the ranges of speed, flow and string weights, the survey in and out, its
// objective and performance, and the assembly drawn across the page.

#include <QStringList>

#include "reports/bha/HorizontalDrawing.h"
#include "reports/common/CommonReport.h"

namespace kelvane::bha {

class JobBhaSummaryReport : public reports::CommonReport {
 public:
  JobBhaSummaryReport();

  void ReportStart() override;
  void ReportEnd() override;

  static constexpr int kLayoutWidth = 13950;

 private:
  void ReportHeader_Format();
  void Detail_Format();
  void Detail_AfterPrint();

  // The drawings' pictures and items, and the pictures that could not be drawn, told once at
  // the end.
  HorizontalDrawings drawings_;
  // The BHAs printed so far in this run.
  int bhasPrinted_ = 0;
};

}  // namespace kelvane::bha
