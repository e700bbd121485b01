#pragma once
// The one place where report fields turn values into text with their Format picture.

#include <QString>
#include <QVariant>

namespace kelvane::reports {

// A null value gives the empty text; an empty picture the value's plain text.
QString FormatFieldValue(const QVariant& value, const QString& picture);

}  // namespace kelvane::reports
