#pragma once
// The slide sheet with the survey stations worked in (report name "SlideReport_Enhanced",
// report numbers 24, one BHA, and 25, the whole job; SlideSurveys.h does the working in). It
// also writes the drilled path to BHASurv.say.

#include <QString>

#include "reports/slide/SlideSheet.h"

namespace kelvane::slide {

class SlideReportWithSurveys : public SlideSheet {
 public:
  SlideReportWithSurveys();
  void ReportStart() override;

 protected:
  QString pageJobId() const override;
  QColor rowColor(bool toggle) const override;
};

// The record source of the sheet with surveys.
inline const QString kSlideSurveySource =
    QStringLiteral("Select qSlideReport.* From qSlideReport Order by qSlideReport.`CP_survmD`, qSlideReport.rowid");

// The file the sheet with surveys writes, in the program folder.
inline const QString kBhaSurveyFile = QStringLiteral("BHASurv.say");

}  // namespace kelvane::slide
