#pragma once
// The lookup database QZXLOOKUPS.mdb: the office's master copies of the lookup tables, kept
// beside the program and copied into job databases by the lookup manager. It holds every
// lookup and catalogue table of the job database under the same name and with the same
// columns (the tables whose names begin with "TBK"), and the table TABLEEDITOR that says, per
// lookup table, whether it may be edited, what it is for and how wide its grid columns are.
//
// Its tables are a registry of their own: they are not job-database tables, and the job
// database's DDL and upgrade never see TABLEEDITOR.

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include "core/schema/Schema.h"

namespace kelvane::schema {

inline const QString kLookupsDatabase = QStringLiteral("QZXLOOKUPS.mdb");
inline const QString kTableEditorTable = QStringLiteral("TABLEEDITOR");

// Whether a table name is one of the lookup tables' ("TBK..." in any letter case).
bool IsLookupTableName(const QString& table);

// The tables of the lookup database: TABLEEDITOR first, then the job database's lookup and
// catalogue tables in registry order.
const QList<Table>& LookupDatabaseTables();
// The table of that name in the lookup database (any letter case), or nullptr.
const Table* FindLookupDatabaseTable(const QString& name);

// TABLEEDITOR's layout: TABLENAME, CANEDIT, COMMENTS, two fields the windows do not use, then
// one Columnwidth<i> per grid column (as many as the widest lookup table has columns).
inline constexpr int kFirstColumnWidthField = 5;
int ColumnWidthFieldCount();
QString ColumnWidthField(int column);  // "Columnwidth" + column

QStringList LookupDatabaseDdl();
// Creates the lookup database's tables in an empty database.
void CreateLookupsSchema(const QSqlDatabase& db);
// The standard rows of the lookup tables (as a new job database has them) and one
// TABLEEDITOR row per lookup table.
void InsertLookupsStandardRows(const QSqlDatabase& db);
// Writes a complete lookup database to `path` (never half a file). Throws db::DbError, also
// when `path` exists.
void CreateBlankLookupsDatabase(const QString& path);

}  // namespace kelvane::schema
