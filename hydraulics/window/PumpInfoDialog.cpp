#include "hydraulics/window/PumpInfoDialog.h"

#include <QGroupBox>
#include <QLabel>

#include "core/session/Session.h"
#include "core/units/UnitSet.h"
#include "platform/Dialogs.h"

namespace kelvane::hydraulics {

using platform::Buttons;
using platform::Icon;

PumpInfoDialog::PumpInfoDialog(QWidget* parent)
    : DataSheetDialog(parent, QStringLiteral("frmPumpInfo"), QStringLiteral("PUMP INFORMATION"), PumpInfoFields(),
                      session().context.CurrentBHANumber) {
  build(QString());
  const units::UnitSet& u = units::UnitSets()[1];
  for (const char* f : {"STROKE1", "STROKE2"})
    if (QLabel* l = headingOf(QString::fromLatin1(f))) l->setText(PumpStrokeHeading(u));
  for (const char* f : {"LINER1", "LINER2"})
    if (QLabel* l = headingOf(QString::fromLatin1(f))) l->setText(PumpDiameterHeading(u));
  for (QGroupBox* box : findChildren<QGroupBox*>()) {
    if (box->title().startsWith(QLatin1String("PUMP"))) {
      // Large bold headings; the boxes inside keep the dialog's font.
      QFont f = box->font();
      f.setBold(true);
      f.setPointSize(f.pointSize() + 4);
      box->setFont(f);
      QFont plain = font();
      plain.setBold(false);
      plain.setPointSize(font().pointSize());
      for (QWidget* child : box->findChildren<QWidget*>()) child->setFont(plain);
    }
  }
  if (sheet_ && !loaded_) {
    platform::MsgBox(QStringLiteral("Empty Table"), Buttons::OK, Icon::None, windowTitle(), 1, this);
    for (const SheetField& f : PumpInfoFields())
      if (QWidget* w = fieldWidget(f.field)) w->setEnabled(false);
  }
}

bool PumpInfoDialog::closingFromFrame() {
  // The pump data is kept when the window closes, as with OK. A value the check refuses would
  // hold the window open: the user is asked as other windows ask, and may leave it with the
  // stored values kept.
  if (!sheet_ || !loaded_ || sheet_->NotNumbers(values()).isEmpty()) return ok();
  return askBeforeClosing(QStringLiteral("Save the changes to the pump information?"));
}

void ShowPumpInfo(QWidget* parent) {
  PumpInfoDialog dialog(parent);
  dialog.exec();
}

}  // namespace kelvane::hydraulics
