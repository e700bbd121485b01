#pragma once
// The list reports the dispatcher creates: the tools on location (report 7), the tool
// utilization (8 all tools, 16 one tool group, 17 one serial number), the pipe tally (18) and
// the personnel report (26). All print portrait.

#include <QString>

#include "reports/common/CommonReport.h"

namespace kelvane::lists {

// The job's tools on site, grouped by tool group, with a count per group.
class ActiveReport4 : public reports::CommonReport {
 public:
  ActiveReport4();
  void ReportStart() override;
};

// Per tool serial number that ran in the job's BHAs, one line per BHA with its hours and
// footage; counts and sums per serial number and per cost group; a contents entry per cost
// group and serial number.
class ActiveReport9 : public reports::CommonReport {
 public:
  ActiveReport9();
  void ReportStart() override;
};

// The job's pipe tally in joint order with the running depths of the BHA, of the bit with the
// kelly down and of the MWD sensor as each used joint is added; joints laid out in light red.
class ActiveReport14 : public reports::CommonReport {
 public:
  ActiveReport14();
  void ReportStart() override;

 private:
  void formatDetail();

  double bhaLength_ = 0, kellyHeight_ = 0, bitToSensor_ = 0, startDepth_ = 0;
  double pipeLength_ = 0;
  bool toggle_ = false;
};

// Per person and per job, the days the person is recorded on the job's day records, with
// the first and last day and the day counts; read from tblPersonnel.
class PersonnelReport : public reports::CommonReport {
 public:
  PersonnelReport();
  void ReportStart() override;

 private:
  QVariant firstDate_;
};

}  // namespace kelvane::lists
