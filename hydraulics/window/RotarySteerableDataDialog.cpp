/*
 * Shows the rotary steerable data sheet modally on the shared data sheet dialog, with a BHA
 * caption on top. The sheet and the caption take their BHA number from one helper, so both fall
 * back to 1 together.
 */
#include "hydraulics/window/RotarySteerableDataDialog.h"

#include <QLabel>
#include <QVBoxLayout>

#include "core/session/Session.h"
#include "core/units/UnitSet.h"

namespace kelvane::hydraulics {

namespace {
// The BHA the dialog works on: the current one, the first when none is chosen (the
// program-wide number is left as it is).
int RotarySteerableBHA() {
  const int bha = session().context.CurrentBHANumber;
  return bha == 0 ? 1 : bha;
}
}  // namespace

RotarySteerableDataDialog::RotarySteerableDataDialog(QWidget* parent)
    : DataSheetDialog(parent, QStringLiteral("frmRotarySteerable"), QStringLiteral("Rotary Steerable Information"),
                      RotarySteerableFields(), RotarySteerableBHA()) {
  build(QStringLiteral("Rotary Steerable Information Card"));
  // The heading takes its unit from set 1 once, while the dialog is built; a sheet without this
  // field is left as it is.
  if (QLabel* dls = headingOf(QStringLiteral("RS_MaxDLS"))) {
    dls->setText(RotarySteerableDLSLabel(units::UnitSets()[1]));
    dls->setToolTip(QStringLiteral("To change units, go to JOB INFO / Measurements tab"));
  }
  lblBHA_ = new QLabel(bhaCaption(), this);
  lblBHA_->setObjectName(QStringLiteral("lblBHA"));
  // The cast is unchecked, so build() must have set a QVBoxLayout; index 0 puts the caption above
  // everything it laid out.
  static_cast<QVBoxLayout*>(layout())->insertWidget(0, lblBHA_);
  resize(900, 620);
}

// With no BHA chosen (0) this ends in 1, after two spaces.
QString RotarySteerableDataDialog::bhaCaption() const {
  return QStringLiteral("Current BHA# ") + QStringLiteral(" ") + QString::number(RotarySteerableBHA());
}

bool RotarySteerableDataDialog::closingFromFrame() {
  return askBeforeClosing(QStringLiteral("Save the changes to the rotary steerable information?"));
}

void ShowRotarySteerableData(QWidget* parent) {
  RotarySteerableDataDialog dialog(parent);
  dialog.exec();
}

}  // namespace kelvane::hydraulics
