#pragma once
// The schema registry of the job database: every table the programs use, with its columns
// in table order, their types and text sizes, the table's keys and the spelling under which
// it carries the job id. Everything else (the DDL of the blank templates, the schema
// upgrade, the checks of identifiers that come from outside) is produced from here.
//
// Names are the system's own and compare without regard to letter case: FindTable("TBLJOB")
// and FindTable("tblJOB") give the same table, Table::indexOf("job id") finds `Job ID`.
//
// Column order is binding. Several tables are read by position (tbljobunits, tbljobdata,
// TBKMEASUREMENTUNITS, tbkShipping, TBKTBLTOOLGROUPS, tbkactivitycode, TblJobCost, the first
// fields of tblBHAINFO, tblBHAitems and TBLJOBINVENTORY), and columns that the upgrade adds to
// an older database are appended at the end, so a database made from the template and an
// upgraded old one have the same column positions.
//
// Typical use:
//   const schema::Table& t = schema::GetTable("tbljobunits");
//   QString key = t.jobKey;                       // "JOB ID"
//   QString fifth = t.at(4).name;                 // "Unit Label"
//   for (const QString& name : schema::TravellingJobTables()) { ... }

#include <QList>
#include <QString>
#include <QStringList>

namespace kelvane::schema {

// Field types, numbered as the Windows-era database engine numbered them (the upgrade list
// and the catalogue columns use these numbers).
enum class FieldType : int {
  YesNo = 1,  // stored -1 / 0, tested as non-zero
  Byte = 2,
  Integer = 3,  // 16-bit
  Long = 4,     // 32-bit
  Currency = 5,
  Single = 6,  // 32-bit float
  Double = 7,  // 64-bit float
  Date = 8,    // ISO text yyyy-MM-dd
  Text = 10,   // with a size in characters
  Memo = 12,   // long text
};

// Text size given to a Text field whose size is 0 ("the engine's default").
constexpr int kDefaultTextSize = 50;

struct Column {
  QString name;
  FieldType type = FieldType::Text;
  int size = 0;  // characters, Text only
  // A Long numbered by the database when a row is added without it (the table's row id).
  bool autoNumber = false;
};

enum class TableKind {
  Job,        // the job tables, each carrying the job id
  Lookup,     // the lists the drop-downs offer (names begin with tbk)
  Catalogue,  // pipe catalogues with their metric companion columns
};

struct Table {
  QString name;
  TableKind kind = TableKind::Job;
  QString jobKey;              // column holding the job id, as this table spells it; empty when none
  QStringList uniqueKey;       // columns of the table's unique index; empty when none
  QList<QStringList> indexes;  // further indexes for the usual look-ups
  QList<Column> columns;       // in table order

  // Position of a column (from 0), compared without regard to case; -1 when absent.
  int indexOf(const QString& column) const;
  bool has(const QString& column) const { return indexOf(column) >= 0; }
  // The column of that name, or nullptr.
  const Column* find(const QString& column) const;
  // The column at a position; throws std::out_of_range outside 0..columns.size()-1.
  const Column& at(int position) const;
  QStringList columnNames() const;
};

// Every table of the job database with fixed columns (job, lookup and catalogue tables),
// in a stable order: job tables first, then lookups, then catalogues.
const QList<Table>& Tables();

// The table of that name (any letter case), or nullptr.
const Table* FindTable(const QString& name);

// The table of that name; throws std::invalid_argument for a name the registry does not know
// (use it to check a table name that comes from outside before it reaches SQL text).
const Table& GetTable(const QString& name);

// The column holding the job id in `table` ("Job ID", "Job no ID", "JOBID", "JOB  ID" ...);
// empty for a table without one or a table the registry does not know.
QString JobKey(const QString& table);

// Name of the column at `position` (from 0) of `table`; empty when there is none.
QString ColumnAt(const QString& table, int position);

// Position of `column` in `table`, -1 when either is unknown.
int ColumnIndex(const QString& table, const QString& column);

// The fifteen job tables that travel together when a job is copied, saved to a transfer
// file, loaded, backed up or restored, in the order in which they travel.
const QStringList& TravellingJobTables();

// Tables that reports and views drop and rebuild on each use (their columns are those of the
// query that builds them, so the registry holds only their names).
const QStringList& TemporaryTables();
bool IsTemporaryTable(const QString& name);

// The stored queries every job database holds, kept as views.
struct View {
  QString name;
  QString sql;  // the SELECT
};
const QList<View>& Views();
const View* FindView(const QString& name);

// Tables the stored views read that otherwise exist only while a report runs. SQLite checks
// every view when a table is renamed or a column dropped, so a view over a missing table would
// make the whole schema unalterable: each of these stands empty until a report fills it.
struct ViewBaseTable {
  QString name;
  QString sql;  // the CREATE TABLE of the empty stand-in
};
const QList<ViewBaseTable>& ViewBaseTables();

// Whether the program makes a table of that name in a job database: one of the registry, the
// stand-in a stored view reads, or a table the reports build (an earlier installation built
// them in the job database itself). Such a table is never something a newer version added.
bool IsProgramTable(const QString& name);

// ---- DDL ---------------------------------------------------------------------------------

// The SQLite type declared for a column ("VARCHAR(25)", "SMALLINT", "FLOAT" ...), as
// PRAGMA table_info reports it.
QString DeclaredType(const Column& column);
// "[name] TYPE [COLLATE NOCASE]": text columns compare without regard to case.
QString ColumnDefinition(const Column& column);
QString CreateTableSql(const Table& table);
// The unique index and the look-up indexes of a table.
QStringList CreateIndexSql(const Table& table);
QString CreateViewSql(const View& view);
// "ALTER TABLE [table] ADD COLUMN ..." for one column.
QString AddColumnSql(const QString& table, const Column& column);
// The whole job database: tables, indexes and views, in an order that can be run as is.
QStringList JobDatabaseDdl();

// ---- Upgrade -----------------------------------------------------------------------------

// One field that older job databases may lack, in the order the upgrade adds them. Table
// names are spelled as the list spells them (any case of the registry's names).
struct UpgradeField {
  QString table;
  QString field;
  FieldType type;
  int size;  // Text only; 0 gives kDefaultTextSize
  // The field whose value the new one starts with, where the value was kept there before it
  // had a column of its own (empty: it starts empty).
  QString startsAs = {};
};
const QList<UpgradeField>& UpgradeList();

// The metric companion columns of the pipe catalogues (all Single), in the order they are
// added; each follows its catalogue's own columns.
struct MetricColumn {
  QString table;
  QString column;
};
const QList<MetricColumn>& MetricColumns();

// The column an upgrade entry or metric entry adds, with its size resolved.
Column ColumnOf(const UpgradeField& field);

// Makes the null-safe field reads (GetFieldValue) take a column's type from the registry,
// which knows it better than the driver does (a yes/no field, a Single). Programs call it
// once at start-up.
void InstallFieldTypeResolver();

// PRAGMA user_version of a database made or brought up to date by this registry. The database
// layer opens a file of ours with a higher one read-only (db::kFileVersion, kept equal to it):
// a newer version of the program made it.
constexpr int kSchemaVersion = 1;

}  // namespace kelvane::schema
