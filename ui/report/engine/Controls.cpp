/*
 * Carries out the control operations that do more than store one property, and lets a section
 * create and find its controls. Each add function passes the name to `add`, sets what is
 * particular to that kind and returns the control for further setup.
 */
#include "ui/report/engine/Controls.h"

#include <QFileInfo>
#include <QImageReader>

#include "ui/report/engine/FieldFormat.h"
#include "ui/report/engine/Section.h"

namespace kelvane::reports {

// The text is formatted here once, so a later change of `outputFormat` shows only after the next
// call.
void Field::setValue(const QVariant& v) {
  value = v;
  text = FormatFieldValue(v, outputFormat);
}

void Line::setEnds(int ax1, int ay1, int ax2, int ay2) {
  x1 = ax1;
  y1 = ay1;
  x2 = ax2;
  y2 = ay2;
  // The box is derived from the ends, whichever way the line runs: (300, 200) to (100, 500) gives
  // left 100, top 200, width 200, height 300.
  left = std::min(x1, x2);
  top = std::min(y1, y2);
  width = std::abs(x2 - x1);
  height = std::abs(y2 - y1);
}

bool Image::loadPicture(const QString& path, QString* error) {
  auto fail = [&](const QString& why) {
    if (error) *error = why;
    return false;
  };
  const QFileInfo info(path);
  if (path.isEmpty() || !info.isFile()) return fail(QStringLiteral("The picture %1 does not exist.").arg(path));
  if (info.size() == 0) return fail(QStringLiteral("The picture %1 is empty.").arg(path));
  QImageReader reader(path);
  // A picture whose extension does not match its format still loads.
  reader.setDecideFormatFromContent(true);
  QImage image = reader.read();
  if (image.isNull()) return fail(QStringLiteral("The file %1 is not a picture: %2").arg(path, reader.errorString()));
  picture = std::move(image);
  return true;
}

Label* Section::addLabel(const QString& name, const QString& caption, int left, int top, int width, int height) {
  Label* label = add<Label>(name, left, top, width, height);
  label->text = caption;
  return label;
}

Field* Section::addField(const QString& name, const QString& dataField, int left, int top, int width, int height) {
  Field* field = add<Field>(name, left, top, width, height);
  field->dataField = dataField;
  return field;
}

Line* Section::addLine(const QString& name, int x1, int y1, int x2, int y2) {
  Line* line = add<Line>(name);
  line->setEnds(x1, y1, x2, y2);
  return line;
}

// With names that differ only in case, the first in `controls_` wins.
Control* Section::control(const QString& name) const {
  for (const auto& c : controls_)
    if (c->name().compare(name, Qt::CaseInsensitive) == 0) return c.get();
  return nullptr;
}

}  // namespace kelvane::reports
