/*
 * Builds the text for a failed database step and shows it in an OK box over its owner.
 */
#include "ui/window/DatabaseError.h"

#include "platform/Dialogs.h"

namespace kelvane {

void ShowDatabaseError(QWidget* owner, const db::DbError& error, platform::Icon icon, const QString& title,
                       const QString& wording) {
  platform::MsgBox(db::ErrorText(error, wording), platform::Buttons::OK, icon, title, 1, owner);
}

}  // namespace kelvane
