/*
 * Builds the table list of the lookup database from the job database's registry, and from that
 * list its DDL, its first rows and a blank file. LookupDatabaseTables puts TABLEEDITOR in front of
 * copies of the registry's TBK tables; the search by name, the DDL and the seeding read that one
 * list. The list and the number of width columns are worked out on first use and then held. In a
 * new file the schema has to come before the rows.
 */
#include "core/schema/LookupDatabase.h"

#include <QHash>
#include <algorithm>

#include "core/db/Database.h"
#include "core/schema/Template.h"

namespace kelvane::schema {
namespace {

// What each master table holds, as TABLEEDITOR tells the user, and whether the office may
// edit it. The unit systems and the tool groups are read by the programs themselves (unit
// conversions, the BHA drawing's pictures), and the address book is each installation's
// own: those three are shown but not edited, and "Transfer ALL" leaves them alone.
struct EditorRow {
  const char* table;
  bool canEdit;
  const char* comments;
};

const EditorRow kEditorRows[] = {
    {"tbkactivitycode", true,
     "Activity codes offered in the daily activity log. The ticked columns say how each "
     "activity counts in the drilling statistics."},
    {"tbkcostgroup", true, "Cost groups of the day and job cost sheets."},
    {"TBKCHARGEBY", true, "Charge methods of the cost sheets."},
    {"tbkjobtype", true, "Job types offered in the job record."},
    {"tbkJOBActive", true, "Job status values."},
    {"TBKBITTYPE", true, "Bit types offered in the bit details."},
    {"tbktblreasonpooh", true, "Reasons for pulling out of the hole."},
    {"TBKBITBEARING", true, "Bit bearing types."},
    {"TBKBITLOCATION", true, "Dull-grading location codes of bits."},
    {"TBKBITBEARINGSEALS", true, "Dull-grading bearing and seal codes of bits."},
    {"tbkBHATYPE", true, "BHA types offered in the BHA list."},
    {"tbkconn", true, "Tool connections and their equivalent connections."},
    {"TBKGROUPMFGLOOKUP", true, "Manufacturers of each tool group."},
    {"TBKTBLTOOLGROUPS", false,
     "Tool groups and types with the pictures of the BHA drawing. Read by the "
     "programs: not edited here."},
    {"tbkcategorysizes", true, "Nominal size categories of the tool inventory (ticked: metric)."},
    {"TBKMEASUREMENTUNITS", false,
     "Unit systems and conversion factors. Read by the unit conversions: not edited "
     "here."},
    {"tbkShipping", false,
     "Shipping address book. Each installation keeps its own addresses: not transferred "
     "with the other tables."},
    {"tbkCasing", true, "Casing sizes and weights."},
    {"tbkCollars", true, "Drill collar sizes and weights."},
    {"tbkDrillPipe", true, "Drill-pipe catalogue (the metric columns are recomputed from the oilfield values)."},
    {"tbkHWDP", true,
     "Heavy-weight drill-pipe catalogue (the metric columns are recomputed from the oilfield "
     "values)."},
};

Table tableEditor() {
  Table t;
  t.name = kTableEditorTable;
  t.kind = TableKind::Lookup;
  t.uniqueKey = {QStringLiteral("TABLENAME")};
  t.columns = {Column{QStringLiteral("TABLENAME"), FieldType::Text, 64},
               Column{QStringLiteral("CANEDIT"), FieldType::YesNo, 0},
               Column{QStringLiteral("COMMENTS"), FieldType::Memo, 0},
               Column{QStringLiteral("DESCRIPTION"), FieldType::Text, kDefaultTextSize},
               Column{QStringLiteral("SORTORDER"), FieldType::Integer, 0}};
  // The width columns follow the five fixed ones, so the width of grid column 3 is field 8. A
  // fixed column added above moves them all, and kFirstColumnWidthField must move with them.
  for (int i = 0; i < ColumnWidthFieldCount(); ++i) t.columns << Column{ColumnWidthField(i), FieldType::Single, 0};
  return t;
}

}  // namespace

// A name shorter than three letters fails the comparison, and so does TABLEEDITOR, which begins
// with "TAB".
bool IsLookupTableName(const QString& table) { return table.left(3).toUpper() == QLatin1String("TBK"); }

int ColumnWidthFieldCount() {
  // Walks Tables() and not LookupDatabaseTables(): that list builds TABLEEDITOR, which asks for
  // this count, so its static would be entered again while still being initialised. A widest table
  // of 22 columns gives 26; with 20 or fewer the count stays 24.
  static const int count = [] {
    int widest = 0;
    for (const Table& t : Tables())
      if (IsLookupTableName(t.name)) widest = std::max(widest, int(t.columns.size()));
    // Room for columns a later version adds to a catalogue.
    return std::max(24, widest + 4);
  }();
  return count;
}

QString ColumnWidthField(int column) { return QStringLiteral("Columnwidth") + QString::number(column); }

const QList<Table>& LookupDatabaseTables() {
  static const QList<Table> tables = [] {
    QList<Table> l{tableEditor()};
    for (const Table& t : Tables())
      if (IsLookupTableName(t.name)) l << t;
    return l;
  }();
  return tables;
}

const Table* FindLookupDatabaseTable(const QString& name) {
  // The pointer leads into the static list, so it stays valid while the program runs and the
  // caller must not delete it.
  for (const Table& t : LookupDatabaseTables())
    if (t.name.compare(name, Qt::CaseInsensitive) == 0) return &t;
  return nullptr;
}

QStringList LookupDatabaseDdl() {
  QStringList sql;
  for (const Table& t : LookupDatabaseTables()) {
    // Each table's statement goes before those of its indexes, which can only be created on an
    // existing table.
    sql << CreateTableSql(t);
    sql << CreateIndexSql(t);
  }
  return sql;
}

void CreateLookupsSchema(const QSqlDatabase& db) { CreateSchemaFromDdl(db, LookupDatabaseDdl()); }

// Meant for a TABLEEDITOR without rows: the described tables are inserted without looking for an
// earlier row, and TABLENAME is the unique key.
void InsertLookupsStandardRows(const QSqlDatabase& db) {
  db::Transaction tx(db);
  InsertStandardRows(db);
  const QString insert =
      QStringLiteral("INSERT INTO [TABLEEDITOR] ([TABLENAME], [CANEDIT], [COMMENTS]) VALUES (?, ?, ?)");
  // A described table that the registry lacks gets no row. This loop must run before the next one,
  // which adds a row only where it finds none. An editable table is stored as -1, any other as 0.
  for (const EditorRow& r : kEditorRows)
    if (FindTable(QString::fromUtf8(r.table)))
      db::Exec(db, insert, {QString::fromUtf8(r.table), r.canEdit ? -1 : 0, QString::fromUtf8(r.comments)});
  // A lookup table the list above does not describe is shown, not edited.
  for (const Table& t : LookupDatabaseTables())
    if (t.name != kTableEditorTable &&
        !db::Scalar(db, QStringLiteral("SELECT 1 FROM [TABLEEDITOR] WHERE [TABLENAME] = ?"), {t.name}).isValid())
      db::Exec(db, insert, {t.name, 0, QString()});
  tx.commit();
}

void CreateBlankLookupsDatabase(const QString& path) {
  BuildDatabaseFile(path, [](const QSqlDatabase& db) {
    CreateLookupsSchema(db);
    InsertLookupsStandardRows(db);
  });
}

}  // namespace kelvane::schema
