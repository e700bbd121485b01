/*
 * Turns a field value into display text, with an invalid or null value giving an empty string.
 */
#include "reports/engine/FieldFormat.h"

namespace kelvane::reports {

QString FormatFieldValue(const QVariant& value, const QString& picture) {
  if (!value.isValid() || value.isNull()) return QString();
  Q_UNUSED(picture);
  return value.toString();
}

}  // namespace kelvane::reports
