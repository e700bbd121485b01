#pragma once
// The MWD run report of one run ("VestanMWD"): the run row, its BHA, the activity of the run
// with its totals and the pumps. The run row is a snapshot taken when the button was pressed.

#include <QVariantMap>

#include "hydraulics/mwd/MWDReport.h"
#include "hydraulics/mwd/MWDRun.h"

namespace kelvane::mwd {

class MWDRunReport : public MWDReport {
 public:
  // The run report "VestanMWD" of the run row `run` (field names in any case).
  explicit MWDRunReport(const QVariantMap& run);

  void ReportStart() override;

 protected:
  // The failure report prints the same run with its failure box: `failure` says which.
  MWDRunReport(const QString& name, bool failure, const QVariantMap& run);

 private:
  QString pageCaption() const override;

  void fillTotals(const RunStatistics& st);

  void fillPumps();

  void fillRun();

  void formatDetail();

  bool failure_;
  QVariantMap run_;
  int toggle_ = 0;
};

}  // namespace kelvane::mwd
