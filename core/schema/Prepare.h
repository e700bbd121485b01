#pragma once
// Preparation of the job database at start-up and the seeds of the job window.
//
// PrepareDatabase brings a job database of any older version up to date before any window
// opens: missing tables and views are created, every field of the upgrade list that a table
// lacks is appended (so column positions stay valid), the metric columns of the catalogues
// are added and filled, and the tool groups of the BHA drawing get their rows and their
// picture files. Each step runs in its own transaction: a step that fails is skipped and
// leaves the database as it was, and start-up goes on. A database that is already current
// is not written at all.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

#include "core/schema/Schema.h"
#include "core/schema/ToolGroups.h"

namespace kelvane::schema {

struct PrepareReport {
  // Why the database could not be prepared (not found, not a job database of ours, damaged,
  // read-only, in use by another program); empty when it was.
  QString problem;
  // What was changed, one line each ("added field tblJOB.WorkOrder", "wrote Bhastuff/RSBB.bmp" ...).
  QStringList changes;
  // A file not marked as ours that the user chose not to have changed.
  bool declined = false;
};

// Asks `question` in a Yes/No message box titled "Job database", Yes the default button; true
// when the user answered Yes.
bool AskToUpgrade(const QString& question);

// Prepares the job database at `path` (JobDatabasePath). Never throws and never creates or
// damages a file: a file that is not a job database is left untouched, and so is one a newer
// version of the program made (NewerVersionNotice is the problem then). A file with a job table
// that this system did not mark (another program's, or one from before the mark) is changed
// only when the user agrees to the question, and only after a copy of it as it was has been
// kept (BeforeUpgradeCopyName); answered No, it is left byte for byte.
// `agreeToUpgrade` is that question: it gets the text to ask and says whether the user agreed.
// The default asks it in a message box (AskToUpgrade).
PrepareReport PrepareDatabase(const QString& path,
                              const std::function<bool(const QString& question)>& agreeToUpgrade = AskToUpgrade);

// What the user is told of a job database a newer version of the program made: this version
// opens it read-only and never changes it (no upgrade step, no compaction).
QString NewerVersionNotice(const QString& path);

// "name.before-upgrade.mdb" beside the file ("name.before-upgrade-2.mdb" ... when taken).
QString BeforeUpgradeCopyName(const QString& path);

// "name.TAG.mdb" beside the file, "name.TAG-2.mdb" ... when taken: a new file never replaces one.
QString FreeNameBeside(const QString& path, const QString& tag);

// The schema steps on an open database: missing tables and views, the upgrade list, the
// metric columns, the activity times still written "hhmm". Changes are appended to `changes` when given.
// A database a newer version of the program made is left as it is.
void UpgradeSchema(const QSqlDatabase& db, QStringList* changes = nullptr);

// A field that older files made as a number and the registry keeps as text (the tool face of
// an activity row, which takes side letters). The upgrade rebuilds such a table; a load from an
// older file writes the field through CopiedFieldSql.
bool IsFieldNowText(const QString& table, const QString& field);
// The value such a field stores for `column` (a quoted column reference: "[TFO]", "s.[TFO]"):
// a whole number as it reads ("45", not "45.0"), any other value as it is ("12.5", text, null).
QString StoredAsTextSql(const QString& column);
// The select-list item that copies `field` of `table` from another file: StoredAsTextSql for a
// field now text, the quoted column itself for any other. `prefix` qualifies it ("s.").
QString CopiedFieldSql(const QString& table, const QString& field, const QString& prefix = QString());

// The picture folders below the program folder ("BHASTANDARD", "Bhastuff"), found without
// regard to letter case and created when missing.
QString StandardPictureFolder();
QString PictureFolder();

// When `file` is missing in either picture folder, writes the program's picture `resource`
// under that name into both. Returns the files written.
QStringList EnsureToolPictures(const QString& resource, const QString& file);

// Makes sure of one tool group: its pictures (when either is missing in the picture folder)
// and its row in TBKTBLTOOLGROUPS (unless a row already names the upright file). An old
// "Other.bmp" row of type "Double Box" is retyped "BB Long" for the new double-box row.
// Picture errors are ignored; row errors throw db::DbError.
void EnsureToolGroup(const QSqlDatabase& db, const ToolGroupRow& row, QStringList* changes = nullptr);

// ---- Seeds of the job window's load ----
// Each compares without regard to case and adds its row once. They throw db::DbError when
// the table or field cannot be read; a failing insert afterwards is ignored.

// Adds `value` in the field at `fieldIndex` of `table` unless a row holds it there.
void AddLookupValue(const QSqlDatabase& db, const QString& value, const QString& table, int fieldIndex);
// Adds a row (A in field A, B in field B) unless a row holds B in field B, whatever its A.
void AddLookupPair(const QSqlDatabase& db, const QString& valueA, const QString& valueB, const QString& table,
                   int fieldIndexA, int fieldIndexB);
// Adds the metric flow-rate unit (Flowrate, Cubic Meters/Min, .003785411, m³/Min, SII) unless
// a row holds `value` in the field at `fieldIndex`.
void AddFlowUnit(const QSqlDatabase& db, const QString& value, const QString& table, int fieldIndex);

// The job window's seeds in their order: the flow unit (before the job's units are loaded),
// then the lookup rows (after; each row written only when it is missing, a failing one
// passed over). A busy file ends the seeding with db::DbError; the next start seeds again.
void SeedFlowUnit(const QSqlDatabase& db);
void SeedLookupTables(const QSqlDatabase& db);

}  // namespace kelvane::schema
