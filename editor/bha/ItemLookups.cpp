/*
 * Turns a tool of the job's inventory or a pipe row of the catalogue into the field values that
 * fill a BHA item or an inventory row. The inventory functions query tblJOBINVENTORY by job and
 * tool group. For pipe, PipeCatalogueRow fetches a row as a map, and PipeItemFields or
 * PipeInventoryFields maps it to the target's field names with the helpers PipeKind, Of and Text.
 * Nothing is written to the database here: the caller gets the values, or a query to run.
 */
#include "editor/bha/ItemLookups.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include "assets/RigInventory.h"
#include "core/db/Database.h"
#include "core/format/Drilling.h"
#include "core/format/Number.h"
#include "core/units/Units.h"

namespace kelvane::bha {
namespace {

bool IsPipeGroup(const QString& group) { return assets::PipeKindOf(group) != assets::PipeKind::None; }

// The kind a pipe group gives the serial number and tool type.
QString PipeKind(const QString& group) {
  // Groups other than the two drill-pipe ones keep their own trimmed name as the kind, so "HWDP"
  // stays "HWDP".
  const QString g = group.trimmed();
  if (g.compare(QLatin1String("Drill Pipe"), Qt::CaseInsensitive) == 0) return QStringLiteral("DP");
  if (g.compare(QLatin1String("Drill Pipe - Pin up"), Qt::CaseInsensitive) == 0) return QStringLiteral("DP - Pin up");
  return g;
}

// Field names are matched without regard to case because the map keeps the table's own spelling,
// and this code itself writes both "Actual WEIGHT2" and "Actual Weight2". A missing field gives an
// invalid QVariant, which Present relies on.
QVariant Of(const QVariantMap& row, const char* name) {
  for (auto it = row.begin(); it != row.end(); ++it)
    if (it.key().compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return it.value();
  return {};
}

QString Text(const QVariant& v) {
  if (v.isNull()) return {};
  // Floating-point values go through NumberText so that diameters and weights get the same number
  // format here as elsewhere; null becomes empty text.
  if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) return NumberText(v.toDouble());
  return v.toString();
}

}  // namespace

assets::Query InventoryOfGroup(const QString& jobId, const QString& toolGroup, const QString& prefix) {
  assets::Query s;
  s.sql = QStringLiteral("SELECT * FROM tblJOBINVENTORY WHERE [JOBID] = ? AND [Tool Group] = ?");
  s.params = {jobId, toolGroup};
  if (!prefix.isEmpty()) {
    // The condition and its parameter are added together and before ORDER BY, so the placeholders
    // stay in step with the parameters and the SQL stays valid.
    s.sql += QStringLiteral(" AND [Serial Number] LIKE ? ESCAPE '\\'");
    s.params << assets::LikePrefix(prefix);
  }
  s.sql += QStringLiteral(" ORDER BY [Serial Number]");
  return s;
}

FieldValues InventoryItemFields(const QSqlDatabase& db, const QString& jobId, const QString& toolGroup,
                                const QString& serial) {
  // The values are read by position below, so a change to this column list must be made there too.
  // Two fields change name on the way: [Weight] becomes "Dry Weight" and [Manufacturer] becomes
  // "MFG".
  QSqlQuery q = db::Exec(db,
                         QStringLiteral("SELECT [Description], [ODFrac], [IDFrac], [Length], [Top Connection], "
                                        "[Bottom Connection], [Weight], [Stab ODFrace], [Fishing Neck], [Manufacturer] "
                                        "FROM tblJOBINVENTORY WHERE [JOBID] = ? AND [Tool Group] = ? AND "
                                        "[Serial Number] = ? ORDER BY rowid LIMIT 1"),
                         {jobId, toolGroup, serial});
  if (!q.next()) return {};
  return {{QStringLiteral("Description"), q.value(0)},    {QStringLiteral("ODFrac"), q.value(1)},
          {QStringLiteral("IDFrac"), q.value(2)},         {QStringLiteral("Length"), q.value(3)},
          {QStringLiteral("Top Connection"), q.value(4)}, {QStringLiteral("Bottom Connection"), q.value(5)},
          {QStringLiteral("Dry Weight"), q.value(6)},     {QStringLiteral("Stab ODFrace"), q.value(7)},
          {QStringLiteral("Fishing Neck"), q.value(8)},   {QStringLiteral("MFG"), q.value(9)}};
}

// A catalogue without a column (an older one without `Thread`) leaves that cell alone.
FieldValues Present(FieldValues values) {
  // Only values passed straight from Of can be invalid. Those built through Text are valid even
  // when empty, so they stay in the list and are written as empty text.
  values.removeIf([](const QPair<QString, QVariant>& v) { return !v.second.isValid(); });
  return values;
}

// The weight is calculated as "Drill Pipe" with zero diameters for every pipe group, so it depends
// only on the catalogue's weight per length and the item's length. The serial number is composed
// of kind, inner diameter and grade: "Drill Pipe" with "4.276" and "S" gives "DP-4.276-S".
FieldValues PipeItemFields(const QString& toolGroup, const QVariantMap& row, const QString& length) {
  if (!IsPipeGroup(toolGroup)) return {};
  const QString kind = PipeKind(toolGroup);
  const QString id = Text(Of(row, "Pipe ID2"));
  const QString perLength = Text(Of(row, "Actual WEIGHT2"));
  return Present(
      {{QStringLiteral("IDFrac"), id},
       {QStringLiteral("ODFrac"), Text(Of(row, "MIN OD2"))},
       {QStringLiteral("PerFT"), Of(row, "Actual WEIGHT2")},
       {QStringLiteral("Dry Weight"), Val(units::CalcItemWeight(QStringLiteral("Drill Pipe"), QStringLiteral("0"),
                                                                QStringLiteral("0"), perLength, length))},
       {QStringLiteral("Top Connection"), Of(row, "Thread")},
       {QStringLiteral("Bottom Connection"), Of(row, "Thread")},
       {QStringLiteral("Description"), Of(row, "SIZE")},
       {QStringLiteral("Serial Number"), kind + QLatin1Char('-') + id + QLatin1Char('-') + Text(Of(row, "Grade"))},
       {QStringLiteral("Tool Type"), kind},
       {QStringLiteral("MFG"), QStringLiteral("Rig")}});
}

// Unlike PipeItemFields this calculates no weight: the catalogue's weight goes in unchanged with a
// length of 0. The empty connections are valid values, so they pass Present and overwrite what the
// row held.
FieldValues PipeInventoryFields(const QString& toolGroup, const QVariantMap& row) {
  if (!IsPipeGroup(toolGroup)) return {};
  const QString kind = PipeKind(toolGroup);
  const QString id = Text(Of(row, "Pipe ID2"));
  return Present(
      {{QStringLiteral("IDFrac"), id},
       {QStringLiteral("ODFrac"), Text(Of(row, "MIN OD2"))},
       {QStringLiteral("Fishing Neck"), 0},
       {QStringLiteral("Description"), Of(row, "SIZE")},
       {QStringLiteral("Material"), QStringLiteral("Grade ") + Text(Of(row, "Grade"))},
       {QStringLiteral("Weight"), Of(row, "Actual Weight2")},
       {QStringLiteral("Manufacturer"), QStringLiteral("N/A")},
       {QStringLiteral("Serial Number"), kind + QLatin1Char('-') + id + QLatin1Char('-') + Text(Of(row, "Grade"))},
       {QStringLiteral("Length"), 0},
       {QStringLiteral("Top Connection"), QString()},
       {QStringLiteral("Bottom Connection"), QString()},
       {QStringLiteral("Tool Type"), kind}});
}

QVariantMap PipeCatalogueRow(const QSqlDatabase& db, const QString& toolGroup, const QString& size,
                             const QString& grade) {
  // Anything that is not HWDP, including pin-up drill pipe, is looked up in the drill-pipe table.
  const QString table = assets::PipeKindOf(toolGroup) == assets::PipeKind::HWDP ? QStringLiteral("TbkHWDP")
                                                                                : QStringLiteral("TbkDrillpipe");
  QString sql = QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE [SIZE] = ?");
  QVariantList values{size};
  if (!grade.isEmpty()) {
    sql += QStringLiteral(" AND [Grade] = ?");
    values << grade;
  }
  // Several rows can share a size, so the order settles the choice: the lowest actual weight wins,
  // across all grades when no grade is given.
  QSqlQuery q = db::Exec(db, sql + QStringLiteral(" ORDER BY [ACTUAL WEIGHT2] LIMIT 1"), values);
  QVariantMap row;
  if (!q.next()) return row;
  const QSqlRecord r = q.record();
  for (int i = 0; i < r.count(); ++i) row.insert(r.fieldName(i), q.value(i));
  return row;
}

}  // namespace kelvane::bha
