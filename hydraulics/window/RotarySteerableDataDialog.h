#pragma once
// "Rotary Steerable Information" (object name frmRotarySteerable), the data sheet of the job
// window's rotary steerable tools.

#include "hydraulics/window/DataSheetDialog.h"

namespace kelvane::hydraulics {

class RotarySteerableDataDialog : public DataSheetDialog {
  Q_OBJECT
 public:
  explicit RotarySteerableDataDialog(QWidget* parent = nullptr);
  QString bhaCaption() const;

 protected:
  bool closingFromFrame() override;

 private:
  QLabel* lblBHA_ = nullptr;
};

// The job window's Rotary Steerable button: the dialog modally on the session's current job
// and BHA.
void ShowRotarySteerableData(QWidget* parent);

}  // namespace kelvane::hydraulics
