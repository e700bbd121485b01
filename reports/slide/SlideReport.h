#pragma once
// The slide sheet over the activity log's rows (report numbers 2, one BHA, and 3, the whole
// job).

#include "reports/slide/SlideSheet.h"

namespace kelvane::slide {

class SlideReport : public SlideSheet {
 public:
  SlideReport();
  void ReportStart() override;

 protected:
  QString pageJobId() const override;
};

}  // namespace kelvane::slide
