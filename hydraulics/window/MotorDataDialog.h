#pragma once
// "Additional Motor/MWD information" (object name frmMotorReport), the data sheet of the job
// window's motor page. "Cancel" leaves nothing of it; closing it otherwise asks whether to
// save what changed.

#include "hydraulics/window/DataSheetDialog.h"

namespace kelvane::hydraulics {

class MotorDataDialog : public DataSheetDialog {
  Q_OBJECT
 public:
  explicit MotorDataDialog(QWidget* parent = nullptr);

 protected:
  bool closingFromFrame() override;
};

// The job window's MORE MOTOR INFO... button: the dialog modally on the session's current job
// and BHA.
void ShowMotorData(QWidget* parent);

}  // namespace kelvane::hydraulics
