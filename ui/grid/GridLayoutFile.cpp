/*
 * Writes a grid's columns, groups, row height and header lines to a JSON file and applies them
 * again. Saving walks the columns in shown order, so a column's place in the array is its
 * position. Loading reads the file, parses it into plain structs and matches the saved columns to
 * the grid's before it touches the grid, so each failure returns with the grid unchanged. Both
 * directions name a column by the same identity text, so a change to that text stops existing
 * files from matching.
 */
#include "ui/grid/GridLayoutFile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <optional>

#include "ui/grid/DataGrid.h"

namespace kelvane::grid {
namespace {

const QString kFormat = QStringLiteral("kelvane-grid-layout");
constexpr int kVersion = 1;
// Upper limit for saved widths and the row height. A column wider than this makes parse refuse the
// file, while a row height is clamped.
constexpr int kMaxTwips = 200000;

// A column without a field is known by its key behind a "key:" prefix, so key total is saved as
// key:total.
QString identity(const Column& c) { return c.field().isEmpty() ? QStringLiteral("key:") + c.key() : c.field(); }

struct SavedColumn {
  QString id;
  int width = 0;
  bool visible = true;
  QString caption;
  QString format;
  int alignment = 0;
  int captionAlignment = 0;
};

struct SavedGroup {
  QString caption;
  QStringList ids;
};

struct Saved {
  QVector<SavedColumn> columns;  // in shown order
  QVector<SavedGroup> groups;
  int rowHeight = 0;
  int headerLines = 1;
};

bool fail(QString* error, const QString& why) {
  if (error) *error = why;
  return false;
}

// Stops at the first bad entry with the reason in error. Id, width and visibility are required for
// each column; a missing caption or alignment becomes empty or 0, which LoadLayout takes as "keep
// the grid's own".
std::optional<Saved> parse(const QByteArray& bytes, QString* error) {
  QJsonParseError pe;
  const QJsonDocument doc = QJsonDocument::fromJson(bytes, &pe);
  if (pe.error != QJsonParseError::NoError || !doc.isObject()) {
    fail(error, QStringLiteral("The layout file is damaged (%1).").arg(pe.errorString()));
    return std::nullopt;
  }
  const QJsonObject root = doc.object();
  // A missing or non-numeric version reads as 0 and is refused; versions above kVersion are
  // accepted.
  if (root.value(QStringLiteral("format")).toString() != kFormat || root.value(QStringLiteral("version")).toInt() < 1) {
    fail(error, QStringLiteral("The file is not a grid layout."));
    return std::nullopt;
  }
  Saved s;
  const QJsonValue cols = root.value(QStringLiteral("columns"));
  if (!cols.isArray()) {
    fail(error, QStringLiteral("The layout file holds no columns."));
    return std::nullopt;
  }
  for (const QJsonValue& v : cols.toArray()) {
    const QJsonObject o = v.toObject();
    SavedColumn c;
    c.id = o.value(QStringLiteral("field")).toString();
    const QJsonValue width = o.value(QStringLiteral("width"));
    if (c.id.isEmpty() || !width.isDouble() || width.toDouble() < 0 || width.toDouble() > kMaxTwips ||
        !o.value(QStringLiteral("visible")).isBool()) {
      fail(error, QStringLiteral("The layout file is damaged (a column entry is incomplete)."));
      return std::nullopt;
    }
    c.width = width.toInt();
    c.visible = o.value(QStringLiteral("visible")).toBool();
    c.caption = o.value(QStringLiteral("caption")).toString();
    c.format = o.value(QStringLiteral("format")).toString();
    c.alignment = o.value(QStringLiteral("alignment")).toInt();
    c.captionAlignment = o.value(QStringLiteral("captionAlignment")).toInt();
    s.columns << c;
  }
  for (const QJsonValue& v : root.value(QStringLiteral("groups")).toArray()) {
    const QJsonObject o = v.toObject();
    SavedGroup g;
    g.caption = o.value(QStringLiteral("caption")).toString();
    for (const QJsonValue& id : o.value(QStringLiteral("columns")).toArray()) g.ids << id.toString();
    s.groups << g;
  }
  // A missing row height reads as 0, which leaves the grid's height alone. Header lines default to
  // 1 and are clamped, so 25 becomes 10.
  s.rowHeight = qBound(0, root.value(QStringLiteral("rowHeight")).toInt(), kMaxTwips);
  s.headerLines = qBound(1, root.value(QStringLiteral("headerLines")).toInt(1), 10);
  return s;
}

// Compares without regard to case and returns the logical index of the first match, or -1.
int findColumn(const DataGrid& grid, const QString& id) {
  for (const Column* c : grid.columns())
    if (identity(*c).compare(id, Qt::CaseInsensitive) == 0) return c->index();
  return -1;
}

}  // namespace

bool SaveLayout(const DataGrid& grid, const QString& path, QString* error) {
  QJsonArray cols;
  for (int logical : grid.columnOrder()) {
    const Column* c = grid.column(logical);
    QJsonObject o;
    o.insert(QStringLiteral("field"), identity(*c));
    o.insert(QStringLiteral("width"), c->widthTwips());
    o.insert(QStringLiteral("visible"), c->visible());
    o.insert(QStringLiteral("caption"), c->caption());
    o.insert(QStringLiteral("format"), c->numberFormat());
    o.insert(QStringLiteral("alignment"), static_cast<int>(c->alignment()));
    o.insert(QStringLiteral("captionAlignment"), static_cast<int>(c->captionAlignment()));
    cols.append(o);
  }
  QJsonArray groups;
  for (int g = 0; g < grid.groupCount(); ++g) {
    QJsonArray ids;
    for (int c : grid.groupColumns(g))
      if (const Column* col = grid.column(c)) ids.append(identity(*col));
    groups.append(QJsonObject{{QStringLiteral("caption"), grid.groupCaption(g)}, {QStringLiteral("columns"), ids}});
  }
  QJsonObject root;
  root.insert(QStringLiteral("format"), kFormat);
  root.insert(QStringLiteral("version"), kVersion);
  root.insert(QStringLiteral("columns"), cols);
  root.insert(QStringLiteral("groups"), groups);
  root.insert(QStringLiteral("rowHeight"), grid.rowHeightTwips());
  root.insert(QStringLiteral("headerLines"), grid.headerLines());

  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    return fail(error, QStringLiteral("The layout %1 cannot be written: %2").arg(path, file.errorString()));
  // The result of write needs no check here: QSaveFile remembers a failed write, and commit then
  // returns false and keeps the old file.
  file.write(QJsonDocument(root).toJson(QJsonDocument::Indented));
  if (!file.commit())
    return fail(error, QStringLiteral("The layout %1 cannot be written: %2").arg(path, file.errorString()));
  return true;
}

bool LoadLayout(DataGrid& grid, const QString& path, QString* error) {
  QFile file(path);
  if (!file.exists()) return fail(error, QStringLiteral("There is no layout file %1.").arg(path));
  if (!file.open(QIODevice::ReadOnly))
    return fail(error, QStringLiteral("The layout %1 cannot be read: %2").arg(path, file.errorString()));
  // At most 4 MiB is read. A longer file is cut there, and JSON cut inside its object does not
  // parse.
  const QByteArray bytes = file.read(4 * 1024 * 1024);
  if (bytes.trimmed().isEmpty()) return fail(error, QStringLiteral("The layout file %1 is empty.").arg(path));
  const std::optional<Saved> saved = parse(bytes, error);
  if (!saved) return false;

  // Runs parallel to saved->columns: the grid's column for each entry, or -1 for an unknown or
  // repeated one. With A at 0 and B at 1, the saved ids B, X, A, b give 1, -1, 0, -1.
  QVector<int> matched;
  for (const SavedColumn& s : saved->columns) {
    const int c = findColumn(grid, s.id);
    if (c >= 0 && !matched.contains(c)) matched << c;
    else matched << -1;
  }
  if (std::count_if(matched.begin(), matched.end(), [](int c) { return c >= 0; }) == 0)
    return fail(error, QStringLiteral("The layout file %1 was written for another grid.").arg(path));

  // Nothing between here and setRedraw(true) returns early, so the two calls stay paired. Keep it
  // so when adding steps.
  grid.setRedraw(false);
  QVector<int> order;
  for (int i = 0; i < saved->columns.size(); ++i) {
    if (matched[i] < 0) continue;
    const SavedColumn& s = saved->columns[i];
    Column* c = grid.column(matched[i]);
    c->setWidthTwips(s.width);
    c->setVisible(s.visible);
    if (!s.caption.isEmpty()) c->setCaption(s.caption);
    // Unlike the caption, an empty format is applied too and clears the column's own.
    c->setNumberFormat(s.format);
    if (s.alignment) c->setAlignment(Qt::Alignment(s.alignment));
    if (s.captionAlignment) c->setCaptionAlignment(Qt::Alignment(s.captionAlignment));
    order << matched[i];
  }
  // Columns the file does not know go to the end in their present order, so the new order still
  // names each column. Saved order 1, 0 in a grid of three becomes 1, 0, 2.
  for (int logical : grid.columnOrder())
    if (!order.contains(logical)) order << logical;
  grid.setColumnOrder(order);
  // The old groups go first, or the saved ones would be added to them. A saved group with no
  // column left in this grid is dropped.
  grid.clearGroups();
  for (const SavedGroup& g : saved->groups) {
    QVector<int> cols;
    for (const QString& id : g.ids) {
      const int c = findColumn(grid, id);
      if (c >= 0) cols << c;
    }
    if (!cols.isEmpty()) grid.addGroup(g.caption, cols);
  }
  if (saved->rowHeight > 0) grid.setRowHeightTwips(saved->rowHeight);
  grid.setHeaderLines(saved->headerLines);
  grid.setRedraw(true);
  return true;
}

}  // namespace kelvane::grid
