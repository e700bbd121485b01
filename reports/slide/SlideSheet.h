#pragma once
// What the two slide sheets share: every rotary and sliding interval of the activity log with
// its depths, times and drilling parameters under the job's header and the BHA's motor, closed
// by the footage, rate-of-penetration and slide/rotary share totals. SlideReport prints the
// log's rows (report numbers 2, one BHA, and 3, the whole job); SlideReportWithSurveys (24 and
// 25) prints the sheet with the survey stations worked in (SlideSurveys.h) and writes the
// drilled path to BHASurv.say. Both print landscape.

#include <QString>

#include "reports/common/CommonReport.h"

namespace kelvane::slide {

class SlideSheet : public reports::CommonReport {
 public:
  void ReportEnd() override;

 protected:
  SlideSheet(const QString& name, bool enhanced);

  // Report start steps both sheets share: title, job header, legal location, motor box.
  void startSheet();
  // Landscape, and the report colours on the title, the note and the totals box.
  void startLook();
  // The footer text's job id: the current row's.
  virtual QString pageJobId() const = 0;
  // The row colour of the current row after the shading toggle was flipped.
  virtual QColor rowColor(bool toggle) const;

 private:
  void formatReportHeader();
  void formatPageHeader();
  void formatDetail();
  void formatReportFooter();

  bool enhanced_;
  bool toggle_ = false;
};

}  // namespace kelvane::slide
