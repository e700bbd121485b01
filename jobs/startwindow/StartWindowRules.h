#pragma once
// The rules of the start window that need no window: where its job database is, the
// compaction at the first load of a run, the caption, the settings its menus toggle, and the
// guards of its commands. The window (StartWindow) applies them to its controls.

#include <QSqlDatabase>
#include <QString>
#include <functional>

#include "core/schema/LookupDatabase.h"
#include "core/schema/Template.h"

namespace kelvane {
struct Session;
}

namespace kelvane::jobs {

inline const QString& kTempDatabase = schema::kStartCopyDatabase;
inline const QString kDefaultJobDatabase = QStringLiteral("qzxmast.mdb");
using schema::kLookupsDatabase;
inline const QString kMasterInventoryOwner = QStringLiteral("~MastInvent~");

// ---- load ------------------------------------------------------------------------------

struct StartDatabase {
  double repairFlag = 0;   // RepairDBFlag as read (0 when unreadable)
  bool terminate = false;  // no database here nor in the program folder: the program ends
};

// Reads RepairDBFlag and LOCATION into JobDatabasePath; an empty LOCATION becomes the
// program folder's qzxmast.mdb (written back). When nothing stands at the path (a folder is
// no database) the program folder's database is taken instead, with a message naming both
// and the path written back; when that is missing too the user is told that the program
// ends, and `terminate` is set.
StartDatabase LocateStartDatabase(Session& s);

// Compacts the job database when the flag is -1, at the first load of a run only; a failure
// is told as "Repair unsuccessful", followed by its reason when the compaction gives one. A
// database a newer version of the program made is not compacted (the load says why).
// Returns whether a compaction was attempted.
struct CompactOutcome {
  CompactOutcome(bool done, QString reason = QString()) : ok(done), why(std::move(reason)) {}
  bool ok;
  QString why;
};
using CompactFunction = std::function<CompactOutcome(const QString& path)>;
bool RepairAtFirstLoad(double repairFlag, const CompactFunction& compact, Session& s);
// Whether this run has passed its first load (a test or benchmark starting a run over sets it).
bool& StartupRepairDone();

// What the start window tells the user about the job database it has opened, once per load:
// a file that is not a job database of this system (never marked, or left unchanged when the
// user declined to have it brought up to date) is not used; a read-only one is used, and the
// user learns that changes cannot be saved and why (the file, its folder, or a newer version
// of the program that made it).
struct JobDatabaseState {
  bool usable = true;
  QString notice;  // empty when there is nothing to say
};
JobDatabaseState CheckJobDatabase(const QSqlDatabase& db, const QString& path);

// "Kelvane II - Daily Report & BHA (Version 2.0.0) | /path/qzxmast.mdb"
QString StartWindowCaption(const QString& databasePath);

// A fresh copy of the open job database as Tempdb.mdb in the program folder, made when the
// database was written (by this program or another) since the copy standing there was made
// from it, or that copy is gone or was changed; no copy when the database is not open. A copy
// that an earlier run or another program made is known by the record left beside it
// (".Tempdb.mdb.stamp": the database file's stamp, taken while the file alone held every
// commit, and the copy's own stamp as it was left); without a record that matches both as they
// stand, the copy is made again.
// At the program's end, however the run ends, a copy that no longer holds the database as it
// stands is made again and recorded, so that the next start makes none unless another program
// wrote the database since.
// `jobDatabase` (its path, whether it opened or not) kept under that name is neither replaced
// nor deleted. Failures are passed over (the copy is a convenience) and leave no copy; returns
// whether a copy of the database as it stands is there.
bool CopyToTempDatabase(const QSqlDatabase& db, const QString& jobDatabase);

// ---- settings the menus write ----------------------------------------------------------

// Mode: 1 Office, any other value Field.
int ReadMode();
void WriteMode(int index);

// DateStyleFlag non-zero: "MM/dd/yy" at exit; zero or empty: "dd/MM/yy".
bool ReadAmericanDateStyle();
void WriteDateStyle(bool american);

// RepairDBFlag: "-1" when on, "0" when off.
void WriteRepairAtStart(bool on);

// ---- guards ----------------------------------------------------------------------------

// Whether the program folder holds the lookups database.
bool LookupsDatabaseInstalled();
void ShowNoLookupsDatabase();
// "Select the job number for the Pipe Tally, First" when no job is current; true when one is.
bool PipeTallyJobChosen(const Session& s);

// The answer of a command whose window is not part of this build yet.
void ShowNotAvailable(const QString& what);

}  // namespace kelvane::jobs
