#pragma once
// "PUMP INFORMATION" (object name frmPumpInfo), the data sheet of the job window's bit page
// for the rig's pumps.

#include "hydraulics/window/DataSheetDialog.h"

namespace kelvane::hydraulics {

class PumpInfoDialog : public DataSheetDialog {
  Q_OBJECT
 public:
  explicit PumpInfoDialog(QWidget* parent = nullptr);

 protected:
  bool closingFromFrame() override;
};

// The job window's PUMP INFO button: the dialog modally on the session's current job and BHA.
void ShowPumpInfo(QWidget* parent);

}  // namespace kelvane::hydraulics
