#pragma once
// A failed database step told in a message box that the window `owner` owns; the same box as
// db::ShowError (core/db/ErrorMessage.h), which has no owner.

#include "core/db/ErrorMessage.h"

class QWidget;

namespace kelvane {

void ShowDatabaseError(QWidget* owner, const db::DbError& error, platform::Icon icon = platform::Icon::Exclamation,
                       const QString& title = QString(), const QString& wording = QString());

}  // namespace kelvane
