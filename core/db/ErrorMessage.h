#pragma once
// How the program tells the user that a database step failed: one message box with OK alone
// that shows the error's words. The places that catch a DbError differ only in the box's
// icon and title and in words of their own around the error's; each keeps the box it has
// always shown (the headless answer log records the title and the text).

#include <QString>

#include "core/db/Database.h"
#include "platform/Messages.h"

namespace kelvane::db {

// The error's words, put into `wording` where it says "%1" ("The hours could not be
// calculated:\n%1"); the error's words alone when there is no wording, and for a change refused
// because the database moved (DbError::nameMoved), whose words are about the database alone.
QString ErrorText(const DbError& error, const QString& wording = QString());

// The box sits over the active window; a window that owns its box uses ShowDatabaseError
// (ui/window/DatabaseError.h). An empty title is the program's name.
void ShowError(const DbError& error, platform::Icon icon = platform::Icon::Exclamation,
               const QString& title = QString(), const QString& wording = QString());

}  // namespace kelvane::db
