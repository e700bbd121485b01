#pragma once
// The job chart report: a landscape report of one job, a header of job data and ten charts
// of drilling performance over the job's BHAs and days (six pages). An unrun instance is also
// the container of the combined post-well report, into which the batches collect the pages
// of every report they produce.

#include "reports/charts/JobCharts.h"
#include "reports/common/CommonReport.h"

namespace kelvane::charts {

class JobChartsReport : public reports::CommonReport {
 public:
  JobChartsReport();

  void ReportStart() override;

  // The tables of the last run (tests read them).
  const JobChartTables& tables() const { return tables_; }

  static constexpr int kMargin = 720;

 private:
  void Buildheader();

  JobChartTables tables_;
};

}  // namespace kelvane::charts
