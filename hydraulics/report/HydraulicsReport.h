#pragma once
// The hydraulics report (report name "Hydrorpt"): the hydraulics of one BHA as the hydraulics window last
// computed them. The header holds the well, the bit, the hydraulic summary, the bit
// optimisation chart with its maxima, the mud and string values, the annular geometry
// (`AnnularSubReport`) and the casing profile (`CasingSubreport`); the detail lists the
// pressure drop of every item. Nearly everything comes from the hydraulics workspace;
// the record source is the job joined with the current BHA's row.

#include <QImage>

#include "core/hydraulics/HydraulicsData.h"
#include "reports/common/CommonReport.h"

namespace kelvane::hydraulics {

class HydraulicsReport : public reports::CommonReport {
 public:
  HydraulicsReport();

  // The record source for the current job and BHA (bound values: the job id, the BHA number).
  static QString RecordSourceSql();
  // Binds the record source to the session's job database, job and BHA.
  void BindToCurrentBHA();

  // The optimisation chart the window drew for the report.
  QImage OptimisationPicture;

  void Initialize() override;
  void ReportStart() override;
  void ReportEnd() override;

 private:
  void FormatDetail();
  int row_ = 1;
};

// The annular rows of the last calculation (rows of 15 ft or less are left out).
class AnnularSubReport : public reports::CommonReport {
 public:
  AnnularSubReport();
  void ReportStart() override;

 private:
  int row_ = 0;
};

// The casing strings in the hole for the current BHA, in job units.
class CasingSubreport : public reports::CommonReport {
 public:
  CasingSubreport();
  void ReportStart() override;

 private:
  std::array<CasingPoint, kCasingPoints> casing_;
  int row_ = 0;
};

// The name of a rheology model as the report prints it.
QString ReportModelName(int model);

}  // namespace kelvane::hydraulics
