#include "core/db/ErrorMessage.h"

namespace kelvane::db {

QString ErrorText(const DbError& error, const QString& wording) {
  // replace, not arg: the error's words may hold a "%" of their own.
  return wording.isEmpty() ? error.message() : QString(wording).replace(QLatin1String("%1"), error.message());
}

void ShowError(const DbError& error, platform::Icon icon, const QString& title, const QString& wording) {
  platform::MsgBox(ErrorText(error, wording), platform::Buttons::OK, icon, title);
}

}  // namespace kelvane::db
