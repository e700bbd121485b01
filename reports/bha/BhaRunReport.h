#pragma once
// What the reports of one BHA run have in common: the motor's share of the flow read at
// report start, the portrait page with its frame, the end codes of the tools (which also
// make the stored connections agree), and the tool rows with their running length.

#include "reports/bha/BhaDrawing.h"
#include "reports/common/CommonReport.h"

namespace kelvane::bha {

class BhaRunReport : public reports::CommonReport {
 public:
  using CommonReport::CommonReport;

 protected:
  // Report start: MotorLossFraction, SavedOrientation and portrait, the page frame, the
  // running length and row count set back, TopEndCodes.
  void StartRun();
  // Detail format: the row's boxes laid out at the size the row count asks for (8 below 15
  // rows, 7 up to 20, 6 above), the description at 7, then the running length and top
  // connection of the row.
  void FormatToolRow(std::initializer_list<const char*> sizedBoxes, const char* description);

  double MotorLossFraction = 0;
  float RunningLength = 0;
  qint16 RowIndex = 0;
  EndCodes TopEndCodes;
};

}  // namespace kelvane::bha
