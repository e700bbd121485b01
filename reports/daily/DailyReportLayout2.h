#pragma once
// The second daily report layout (report number 21): the same report day as the daily
// report in a denser arrangement, with the totals of every BHA used that day, the bit record
// and tool list of the BHA in the hole, the mud pumps, and casing or the day's cost lines.

#include "reports/common/CommonReport.h"

namespace kelvane::daily {

// Output per stroke of a triplex pump: efficiency (a fraction) × three cylinders of `liner`
// bore and `stroke` length (both in the job's ID unit), in US gallons, or in litres when the
// job's DENSITY unit is not the oilfield one.
float GetGalperStroke(float efficiency, float liner, float stroke);
// The same in US gallons whatever the units (for barrels per stroke).
double GallonsPerStroke(double efficiency, double liner, double stroke);
// A stored pump efficiency as a fraction: 0 is taken as 0.95, above 1 as a percentage.
double PumpEfficiency(double stored);

// The BHAs whose summary rows the layout reads (its report day as the session holds it): the
// BHAs used that day, and every BHA that ran a bit of the serial number of one of their first
// items (the bit record adds up the bit's runs). The dispatcher builds the summary tables of
// these BHAs alone.
QList<int> SummaryBhas(const QSqlDatabase& db);

class DailyReportLayout2 : public reports::CommonReport {
 public:
  DailyReportLayout2();
  void ReportStart() override;
  void ReportEnd() override;

 private:
  void formatTitle();
  int rowToggle_ = 0;
  // CostDailyFlag: the day's cost lines in place of the casing list.
  int showDailyCost_ = 0;
};

}  // namespace kelvane::daily
