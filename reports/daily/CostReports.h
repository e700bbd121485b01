#pragma once
// The cost reports: the day cost sheet (the lines of one report day with the day total) and
// the cost detail (report number 11: all lines of the job by cost group, group totals and the
// invoice total). Both print the price stored with each line.

#include <QDate>
#include <QString>
#include <QVariantList>

#include "reports/common/CommonReport.h"

namespace kelvane::daily {

class CostReportBase : public reports::CommonReport {
 protected:
  CostReportBase(const QString& name, bool detail);
  void startCommon();
  void formatHeaderBlock();
  bool detail_;
};

// The day cost sheet of the job window's "Print Day's Costs".
class ActiveReport1 : public CostReportBase {
 public:
  ActiveReport1();
  void ReportStart() override;
};

// The cost detail (report number 11).
class ActiveReport3 : public CostReportBase {
 public:
  ActiveReport3();
  void ReportStart() override;
};

// The day cost sheet's record source: the job record with each of the job's cost lines of
// `day` (lines of other jobs on the same day are not listed).
struct DayCostSource {
  QString sql;
  QVariantList parameters;
};
DayCostSource DayCostSheetSource(const QString& jobId, const QDate& day);

}  // namespace kelvane::daily
