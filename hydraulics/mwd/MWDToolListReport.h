#pragma once
// What the MWD inventory and battery reports share: a shaded list of the tools on site under
// the job block.

#include <QVariantMap>

#include "hydraulics/mwd/MWDReport.h"

namespace kelvane::mwd {

class MWDToolListReport : public MWDReport {
 protected:
  // `inventory`: the tool columns grouped by tool type; else the battery columns.
  MWDToolListReport(const QString& name, const QString& title, bool inventory);

 public:
  void ReportStart() override;
  QString pageCaption() const override;

 private:
  bool inventory_;
  int toggle_ = 0;
};

}  // namespace kelvane::mwd
