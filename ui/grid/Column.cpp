#include "ui/grid/Column.h"

#include <QVector>

#include "core/format/Format.h"
#include "ui/grid/DropDown.h"

namespace kelvane::grid {

DropDown* Column::dropDown() const { return static_cast<DropDown*>(dropDown_.data()); }

void Column::setDropDown(DropDown* dropDown) {
  dropDown_ = dropDown;
  notify(Change::Editing);
}

QString DisplayText(const QVariant& value, const Column& column) {
  if (column.style() == ColumnStyle::CheckBox) return QString();
  if (!value.isValid() || value.isNull()) return QString();
  if (column.numberFormat().isEmpty()) {
    if (value.typeId() == QMetaType::Double) return kelvane::Format(value);
    return value.toString();
  }
  return kelvane::Format(value, column.numberFormat());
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
