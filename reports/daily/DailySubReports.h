#pragma once
// The small reports printed inside the sub-report frames of the two daily layouts: the casing
// in the hole, the day's cost lines, the tool list of the BHA in the hole and the totals of
// each BHA used on the report day.

#include <QSqlDatabase>
#include <QString>
#include <array>

#include "reports/common/CommonReport.h"

namespace kelvane::daily {

// The casing strings run before the current BHA, shallowest first, at most ten. Reads the
// job's casing rows into the casing table of hydraulics case 1 and lists it.
class CasingReportDaily : public reports::CommonReport {
 public:
  CasingReportDaily();
  void ReportStart() override;
  bool FetchData() override;

  // Fills the casing table with the strings run before the current BHA; their count. `warn`
  // shows the message about strings beyond ten.
  static int LoadCasingTable(bool warn);

  // Column positions, so that a carrier can align the three fields under its own captions.
  void setColumns(int sizeLeft, int sizeWidth, int weightLeft, int weightWidth, int depthLeft, int depthWidth);

  static constexpr int kRowHeight = 200;

 private:
  int next_ = 0;
};

// The day's cost lines: identifier and the line's charge.
class DailyCostReport : public reports::CommonReport {
 public:
  DailyCostReport();
  void Initialize() override;
  void ReportStart() override;
};

// The items of the BHA in the hole on the report day.
class BHADAILYITEMS : public reports::CommonReport {
 public:
  BHADAILYITEMS();
  void Initialize() override;
  void ReportStart() override;
};

// The totals of each BHA used on the report day (from QBHASUMMARY, which the dispatcher builds
// first); when more than one BHA ran that day, the row of the BHA in the hole carries the
// day's figures of that BHA instead of its whole run.
// The columns of the assembly totals: the sub-report's fields and the headings a carrier
// prints over them.
struct AssemblyColumn {
  const char* name;
  int x;
  int w;
  const char* format;
};
const std::array<AssemblyColumn, 10>& AssemblyColumns();

class SUBASSEMBLYREPORT : public reports::CommonReport {
 public:
  SUBASSEMBLYREPORT();
  void Initialize() override;
  void ReportStart() override;

  // Rebuilds BCNT, BHAMOTORLIST, BTABLE and DAYBHASUMMARY for the session's report day.
  static void BuildDayTables(const QSqlDatabase& db);
};

}  // namespace kelvane::daily
