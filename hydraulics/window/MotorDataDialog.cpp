/*
 * Builds the motor data sheet for the session's current BHA on the shared data sheet dialog, adds
 * a Cancel button and runs it modally; the base class supplies the fields, cancel() and the save
 * question.
 */
#include "hydraulics/window/MotorDataDialog.h"

#include <QBoxLayout>
#include <QPushButton>

#include "core/session/Session.h"

namespace kelvane::hydraulics {

MotorDataDialog::MotorDataDialog(QWidget* parent)
    : DataSheetDialog(parent, QStringLiteral("frmMotorReport"), QStringLiteral("Additional Motor/MWD information"),
                      MotorDataFields(), session().context.CurrentBHANumber) {
  build(QString());
  auto* cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  cancelButton->setObjectName(QStringLiteral("cmdCancel"));
  connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
  // build() has to come first: it is taken to have set the layout, whose last item is the button
  // row.
  if (auto* buttons = qobject_cast<QBoxLayout*>(layout()->itemAt(layout()->count() - 1)->layout()))
    buttons->addWidget(cancelButton);
  resize(1150, 760);
}

bool MotorDataDialog::closingFromFrame() {
  return askBeforeClosing(QStringLiteral("Save the changes to the motor information?"));
}

void ShowMotorData(QWidget* parent) {
  MotorDataDialog dialog(parent);
  dialog.exec();
}

}  // namespace kelvane::hydraulics
