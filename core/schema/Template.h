#pragma once
// The blank job database: made at build time from the registry and installed with the
// resources, copied to qzxmast.mdb on a first start and used by the job manager to make new
// job databases.

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

namespace kelvane::schema {

// File names of the two blank templates (same content).
inline const QString kBlankJobDatabase = QStringLiteral("qzxmast.mdb");
inline const QString kMasterBlankDatabase = QStringLiteral("MASTERBLANKkelvane3d.mdb");

// The databases the program itself writes, renames over and deletes in its folder: the backup
// and the previous backup it keeps, the start window's copy of the job database and the
// compaction's copy. A job database is never kept under one of these names.
inline const QString kBackupDatabase = QStringLiteral("BACKUP.mdb");
inline const QString kPreviousBackupDatabase = QStringLiteral("Backup1.mdb");
inline const QString kStartCopyDatabase = QStringLiteral("Tempdb.mdb");
inline const QString kCompactionCopyDatabase = QStringLiteral("Temp.mdb");
// Which of them `path` is (its name in the program folder, in any letter case, or another name
// of that file); empty when none.
QString ProgramCopyName(const QString& path);

// Creates every table, index and view of the registry in an empty database, and marks it
// with the registry's schema version.
void CreateSchema(const QSqlDatabase& db);
// Runs DDL statements in one transaction and marks the database with the schema version.
void CreateSchemaFromDdl(const QSqlDatabase& db, const QStringList& ddl);

// Adds the rows a new job database starts with: the lists of the drop-downs, the unit
// systems, standard pipe catalogues and the tool groups of the BHA drawing.
void InsertStandardRows(const QSqlDatabase& db);

// Writes a complete blank job database to `path` (schema and standard rows). It is built in
// a temporary file beside `path` and renamed into place, so `path` never holds half a
// database. Throws db::DbError (also when `path` exists).
void CreateBlankJobDatabase(const QString& path);

// Builds a new database file at `path` with `fill`, in a temporary file beside it that is
// renamed into place once complete. Throws db::DbError (also when `path` exists); nothing is
// left behind when `fill` throws.
void BuildDatabaseFile(const QString& path, const std::function<void(const QSqlDatabase&)>& fill);

// A row of TBKMEASUREMENTUNITS; all values are texts, as the system writes them.
struct UnitSystemRow {
  QString measurement;
  QString unit;
  QString conversion;
  QString description;
  QString system;
};

// The rows the unit seeds add for a measurement that has none (Currency, Weight, String
// Weight, Temperature, DLS), in order.
const QList<UnitSystemRow>& UnitSeedRows();

// Every unit row of the blank template: the seed rows, then the other quantities of the
// oilfield ("ENGLISH") and metric ("SII") systems.
const QList<UnitSystemRow>& StandardUnitRows();

// Adds one row, the columns named (checked against the registry) and the values bound.
void InsertRow(const QSqlDatabase& db, const QString& table, const QStringList& columns, const QVariantList& values);

}  // namespace kelvane::schema
