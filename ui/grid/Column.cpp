/*
 * Turns stored values into the text a cell shows and the text its editor starts with, and looks up
 * and copies columns. DisplayText takes a value through the precision of its field, the one form
 * of a size and then the column's picture; EditText starts from that result and falls back to a
 * plain number when the result could not be read back.
 */
#include "ui/grid/Column.h"

#include <QVector>

#include "core/data/Field.h"
#include "core/format/Drilling.h"
#include "core/format/FieldValue.h"
#include "core/format/Format.h"
#include "core/format/Number.h"
#include "ui/grid/DropDown.h"
#include "ui/window/KeyFilters.h"

namespace kelvane::grid {

// The header only declares DropDown, so the pointer is held as a QObject and cast here. The column
// does not own the list, and the result is null once the list is destroyed.
DropDown* Column::dropDown() const { return static_cast<DropDown*>(dropDown_.data()); }

void Column::setDropDown(DropDown* dropDown) {
  dropDown_ = dropDown;
  notify(Change::Editing);
}

namespace {

// The value at the precision of the field it was read from.
QVariant AsStored(const QVariant& value, const data::Field* field) {
  // Only a double read from a single-precision field is narrowed; other values, and a call without
  // a field, pass through unchanged.
  if (!field || value.typeId() != QMetaType::Double || value.isNull()) return value;
  if (FieldTypeFromDeclared(field->declaredType) != FieldType::Single) return value;
  return QVariant(static_cast<float>(value.toDouble()));
}

}  // namespace

QString DisplayText(const QVariant& value, const Column& column, const data::Field* field) {
  if (column.style() == ColumnStyle::CheckBox) return QString();
  if (!value.isValid() || value.isNull()) return QString();
  QVariant stored = AsStored(value, field);
  // A column of sizes shows a size stored with a decimal comma by an older file ("8,750") in the
  // one form of a size, which its picture reads as the size it is, never as thousands.
  if (const std::optional<KeyFilterKind> reading = column.keyFilter().reading;
      reading && *reading != KeyFilterKind::Numeric)
    stored = StoredSize(stored);
  if (column.numberFormat().isEmpty()) {
    if (stored.typeId() == QMetaType::Double || stored.typeId() == QMetaType::Float) return kelvane::Format(stored);
    return stored.toString();
  }
  return kelvane::Format(stored, column.numberFormat());
}

QString EditText(const QVariant& value, const Column& column, const data::Field* field) {
  if (!value.isValid() || value.isNull()) return QString();
  if (!IsNumber(value) || column.style() == ColumnStyle::CheckBox) return value.toString();
  const QString shown = DisplayText(value, column, field);
  bool plain = shown.isEmpty();
  if (!plain) shown.toDouble(&plain);  // the C locale, as a typed number is read
  if (plain) return shown;
  const QVariant stored = AsStored(value, field);
  return stored.typeId() == QMetaType::Float ? NumberText(stored.toFloat()) : NumberText(stored.toDouble());
}

void CopySettings(const Column& from, Column& to) {
  to.setKey(from.key());
  to.setField(from.field());
  to.setCaption(from.caption());
  to.setCaptionAlignment(from.captionAlignment());
  to.setVisible(from.visible());
  to.setWidthTwips(from.widthTwips());
  to.setLocked(from.locked());
  to.setAlignment(from.alignment());
  to.setNumberFormat(from.numberFormat());
  to.setForeColor(from.foreColor());
  to.setBackColor(from.backColor());
  // setFont also marks the column as having its own font, so copying an unset one would stop the
  // target from following the grid.
  if (from.hasFont()) to.setFont(from.font());
  to.setEditMask(from.editMask(), from.maskStoresLiterals());
  to.setStyle(from.style());
  to.setDropDown(from.dropDown());
  to.setListOnly(from.listOnly());
  to.setKeyFilter(from.keyFilter());
  to.setUpperCase(from.upperCase());
  to.setMaxLength(from.maxLength());
  to.setGroup(from.group());
  to.setToolTip(from.toolTip());
}

// Each rule runs over the whole list before the next one starts, so a key match in the last column
// wins over a field match in the first. Among equal matches the earliest in the list is taken.
int FindColumn(const QVector<Column*>& columns, const QString& name) {
  if (name.isEmpty()) return -1;
  for (const Column* c : columns)
    if (!c->key().isEmpty() && c->key().compare(name, Qt::CaseInsensitive) == 0) return c->index();
  for (const Column* c : columns)
    if (!c->field().isEmpty() && c->field().compare(name, Qt::CaseInsensitive) == 0) return c->index();
  const QString wanted = CaptionForDisplay(name);
  for (const Column* c : columns) {
    const QString caption = CaptionForDisplay(c->caption());
    if (caption.compare(wanted, Qt::CaseInsensitive) == 0 ||
        caption.section(QLatin1Char('\n'), 0, 0).trimmed().compare(wanted.trimmed(), Qt::CaseInsensitive) == 0)
      return c->index();
  }
  return -1;
}

}  // namespace kelvane::grid
