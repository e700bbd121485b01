#include "core/db/ErrorMessage.h"

namespace kelvane::db {

QString ErrorText(const DbError& error, const QString& wording) {
  // A database that moved is no failure of the command that met it: its words stand alone.
  if (wording.isEmpty() || error.nameMoved()) return error.message();
  // replace, not arg: the error's words may hold a "%" of their own.
  return QString(wording).replace(QLatin1String("%1"), error.message());
}

void ShowError(const DbError& error, platform::Icon icon, const QString& title, const QString& wording) {
  platform::MsgBox(ErrorText(error, wording), platform::Buttons::OK, icon, title);
}

}  // namespace kelvane::db
