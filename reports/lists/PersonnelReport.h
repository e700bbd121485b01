#pragma once
// The personnel report (report 26), portrait.
//
// Per person and per job, the days the person is recorded on the job's day records, with
// the first and last day and the day counts; read from tblPersonnel.

#include <QVariant>

#include "reports/common/CommonReport.h"

namespace kelvane::lists {

class PersonnelReport : public reports::CommonReport {
 public:
  PersonnelReport();
  void ReportStart() override;

 private:
  QVariant firstDate_;
};

}  // namespace kelvane::lists
