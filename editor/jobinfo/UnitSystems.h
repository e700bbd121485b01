#pragma once
// The job's units and the named unit systems: the rows a job gets from a system, saving the
// job's units as a system of its own, applying a changed set with the conversion of the
// stored values, and the job-number check. No window: the job information page calls these.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

namespace kelvane::jobinfo {

// The system every job falls back on.
inline const QString kEnglishSystem = QStringLiteral("ENGLISH");
// The resting text of the new system's name.
inline const QString kNewNameHere = QStringLiteral("New name here");
inline const QString kNoConversionMessage = QStringLiteral("No data was converted, per the ");
inline const QString kCreateSystemHint = QStringLiteral(
    "To create a named system you must type in the name of the system in the text box above.  Then click "
    "the'CREATE SYSTEM' button again.");
QString CreateSystemQuestion(const QString& name);

// One unit of a system (a DISTINCT row of TBKMEASUREMENTUNITS).
struct SystemUnit {
  QString Measurement;
  QString Unit;
  QString UnitDescription;
  QVariant Conversion;
};

// The units of a system, in the table's order. Throws db::DbError.
QVector<SystemUnit> SystemUnits(const QSqlDatabase& db, const QString& system);

// The systems users saved (their names begin with "~"), for the system list.
QStringList SavedSystemNames(const QSqlDatabase& db);

struct UpdateUnitsResult {
  bool ok = true;
  QString error;
  bool reviewNotice = false;  // the job's units were completed by its country: ask for a review
  bool rowsReplaced = false;
};

// Set when a job's missing unit rows were added by its country: those units are assumed, and
// the next load of the job window that finds no job asks the user to review them (once; the
// load clears it). Kept for the program's run, across job windows.
bool& UnitsReviewNotice();

// Makes sure the job has unit rows; with `overwrite` its rows become the named system's
// (the system "ENGLISH" when that name has no rows). A job with fewer rows than "ENGLISH" has
// units only gets the rows it lacks by its country, and UnitsReviewNotice is set. The job's
// rows change in one transaction.
UpdateUnitsResult UPDATEUNITS(const QSqlDatabase& db, const QString& jobId, const QString& system, bool overwrite);

// Saves the job's units as the system "~" + name (replacing a system of that name), remembers
// it in the settings when the job had rows, and gives the job that system's rows. The name is
// stored as typed (quotes included). False with *error when the database refused.
bool SAVENEWUNITSYSTEM(const QSqlDatabase& db, const QString& jobId, const QString& name, QString* error = nullptr);

// Applies the job's unit rows as its units (session entry 1; entry 2 keeps the units the
// stored values are in), refreshes the catalogues' metric columns and, unless
// `dontAutoConvert`, converts the job's stored values. False when the conversion failed
// (everything is then as it was; the conversion said why).
//
// A change of units and the conversion of the stored values are one transaction: refused or
// failed, nothing of it is saved, the job's units are as they were and the message says so.
// `saveRow` (the unit grid's row as typed) is saved first, inside that transaction; when it
// refuses, nothing else is done.
bool UpdatealltheData(const QSqlDatabase& db, const QString& jobId, bool dontAutoConvert,
                      const std::function<bool()>& saveRow = {});

// A named system picked: the job's rows become the system's (UPDATEUNITS with overwrite) and
// are applied as UpdatealltheData does, in one transaction.
bool ChooseUnitSystem(const QSqlDatabase& db, const QString& jobId, const QString& system, bool dontAutoConvert);

// Entering the Unit cell of a row: entry 2 holds the units the values are in, with this
// quantity as the row shows it.
void PrepareUnitEdit(const QString& measurement, const QString& unitLabel, const QVariant& conversion);

// The unit name a job's unit row stores beside its conversion, so that the name never says
// another unit than the factor the program converts by (the name is what the unit list, a
// system saved from the job and the grid show). The row's own name stays when a unit system
// has it with this conversion, or when no system knows it (a unit of the user's own). A known
// name left beside another conversion (the conversion and label typed over) gives way to the
// system unit of this measurement and conversion (the one with the row's label first), or,
// where no system has one, to the label. Conversions are compared as numbers. Throws
// db::DbError.
QString AgreeingUnitName(const QSqlDatabase& db, const QString& measurement, const QString& unit,
                         const QVariant& conversion, const QString& label);

// A unit picked for one quantity: entry 1 takes it; the stored values of that quantity are
// converted unless `dontAutoConvert` (then the message says so); the catalogues follow for
// lengths, diameters and weights. The job's unit row, saved by `saveRow` (the grid's row with
// the picked unit), and the conversion are one transaction. False when it failed: nothing
// was changed then.
bool ApplyPickedUnit(const QSqlDatabase& db, const QString& measurement, const QString& unitDescription,
                     const QVariant& conversion, bool dontAutoConvert, const std::function<bool()>& saveRow = {});

// The catalogues' metric columns in the current job's units. Errors are ignored, as the
// refresh runs at every unit change.
void RefreshCatalogues(const QSqlDatabase& db);

// ---- the job number

// Why a job number cannot be used (it names the job's transfer files): empty when it can.
QString JobNumberProblem(const QSqlDatabase& db, const QString& jobId);

}  // namespace kelvane::jobinfo
