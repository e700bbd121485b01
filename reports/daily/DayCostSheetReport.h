#pragma once
// The day cost sheet of the job window's "Print Day's Costs": the cost lines of one report
// day with the day total.

#include <QDate>
#include <QString>
#include <QVariantList>

#include "reports/daily/CostReportBase.h"

namespace kelvane::daily {

class DayCostSheetReport : public CostReportBase {
 public:
  DayCostSheetReport();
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
