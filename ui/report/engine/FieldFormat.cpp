/*
 * Turns field values into text, passing only non-null ones to PrintedValue.
 */
#include "ui/report/engine/FieldFormat.h"

#include "core/format/Format.h"

namespace kelvane::reports {

QString FormatFieldValue(const QVariant& value, const QString& picture) {
  // RowSet::value also gives an invalid QVariant for missing rows.
  if (!value.isValid() || value.isNull()) return QString();
  return PrintedValue(value, picture);
}

}  // namespace kelvane::reports
