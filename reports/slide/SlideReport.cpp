/*
 * Prints the log's rows as they stand: ReportStart sets the frame, header values and look, and
 * touches no record source.
 */
#include "reports/slide/SlideReport.h"

namespace kelvane::slide {

SlideReport::SlideReport() : SlideSheet(QStringLiteral("SlideReport"), false) {}

void SlideReport::ReportStart() {
  SetPageFrame();
  startSheet();
  startLook();
}

QString SlideReport::pageJobId() const { return fieldText(QStringLiteral("tblJOB.Job ID")); }

}  // namespace kelvane::slide
