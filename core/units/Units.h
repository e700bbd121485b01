#pragma once
// The unit sets of the current job: loading them from the job's rows or the settings file,
// setting and copying them, the seed rows of the unit systems, the defaults a new job gets
// by its country, and the captions built from unit labels.
//
// The sets live in units::UnitSets() (entry 1 the current job's units, entry 2 the units
// the stored values were in while the units change). Rewriting stored values when the
// units change is in Conversion.h.

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <optional>

#include "core/units/UnitSet.h"

namespace kelvane::data {
class DataSource;
}

namespace kelvane::units {

// --- Unit sets in memory -------------------------------------------------------------

// Sets one quantity of entry 1 or 2: factor, name and label (both from UnitLabel). A
// measurement that names no quantity changes nothing.
void SetUnitEntry(int entry, const UnitQuantity& quantity);

// Copies all 19 names, labels and factors of one entry into the other.
void CopyUnitSet(int toEntry, int fromEntry);

// toCelsius: (value - 32) * 5 / 9; otherwise 1.8 * value + 32.
double ConvertTemperature(double value, bool toCelsius);

// --- Captions from the labels of entry 1 ---------------------------------------------

// The label of entry 1 (the oilfield label when none was set: see UnitSet::UnitLabel).
QString UnitLabel(Quantity q);
// title, the line break and the label in parentheses: "OD" "\r" "(In.)".
QString UnitCaption(const QString& title, Quantity q, const QString& lineBreak = QStringLiteral("\r"));
// The WEIGHT label, "/", the LENGTH label ("lbf/Ft").
QString WeightPerLengthLabel();

// The dry weight of one BHA component (CalcItemWeight of core/format/Drilling.h) with the
// factors of entry 1: the current job's units.
QString CalcItemWeight(const QString& toolGroup, const QString& idText, const QString& odText,
                       const QString& weightPerLength, const QString& lengthText, bool* badDiameter = nullptr);

// --- Loading -------------------------------------------------------------------------

// One row of a job's units (tbljobunits).
struct JobUnitRow {
  QString Measurement;
  QVariant Conversion;  // stored as text or number
  QString UnitLabel;
};

// Fills entry 1 from the current job's rows of tbljobunits (CurrentJobID in
// JobDatabasePath). A job without rows gets the settings-file defaults; a database that
// cannot be read gets them too, with a message saying why. `source` is kept for the
// callers' sake (-1 the job window, 0 the others); both read the saved rows.
void LoadJobUnits(int source = 0);

// The same from the rows of the job window's unit data source as they stand (its fields
// `Measurement`, `Conversion` and `Unit Label`, edits not yet saved included).
void LoadJobUnits(const data::DataSource& unitSource);

// Fills entry 1 from rows as they stand (the unit grid's rows): for each row naming one of
// the 19 quantities, its name and label become the row's `Unit Label` and its factor the
// row's `Conversion`. A conversion of 0 or one that cannot be read gives 1, except that
// TEMPERATURE keeps its Celsius marker 0; a JETS conversion above 1 is turned round.
// Quantities without a row keep what they held.
void LoadJobUnitRows(const QVector<JobUnitRow>& rows);

// Fills entry 1 from section BHA of the settings file ("label,factor,name" per quantity;
// CURRENCY is not read). A missing key gives an empty label and name and the factor 0.
void LoadINIUnitDefaults();

// LoadINIUnitDefaults, then the default unit name and the factor 1 for each quantity that
// has a default name and was left with the factor 0.
void SetDefaultUnitNames();

// The default unit name of a quantity ("Ft" for LENGTH); empty for STRING WEIGHT,
// TEMPERATURE and DLS, which have none.
QString DefaultUnitName(Quantity q);
// The settings key of section BHA that holds the quantity's default; empty for CURRENCY.
QString SettingsKey(Quantity q);
// The oilfield default of the quantity as its settings key holds it: "label,1,name".
QString OilfieldSettingsValue(Quantity q);

// --- Unit systems and job rows -------------------------------------------------------

// A unit row as the seeds and the country defaults give it; all values are texts.
struct MeasurementUnitRow {
  QString Measurement;
  QString Unit;
  QString Conversion;
  QString UnitDescription;
  QString System;
};

// The rows AddMeasurementUnits seeds, in order.
const QVector<MeasurementUnitRow>& MeasurementUnitSeeds();

// Adds the seed rows of one measurement (Currency, Weight, String Weight, Temperature or
// DLS, any case) to `table` when it has no row whose field at `fieldIndex` (0 = the first
// field) equals the measurement, compared without regard to case. The seed values go into
// the table's second to sixth fields. True when rows were added. Errors add nothing and
// are not reported (the seeding runs at every load of the job window), except that the
// overload on an open database throws db::DbError for a busy file, which ends the seeding.
bool AddMeasurementUnits(const QString& measurement, const QString& table = QStringLiteral("TBKMEASUREMENTUNITS"),
                         int fieldIndex = 1);
// The same on an open job database.
bool AddMeasurementUnits(const QSqlDatabase& db, const QString& measurement,
                         const QString& table = QStringLiteral("TBKMEASUREMENTUNITS"), int fieldIndex = 1);

// The standard rows the job window relies on, added once to a job database that lacks them
// (an upgraded older one): the unit rows of Weight, String Weight, DLS, Temperature and
// Currency, the metric flow unit, and the lookup rows (activity codes such as "Connection",
// "MINIMUM+", "Rotary Steerable", the iMWD tool types). Each seed in its own transaction;
// errors are passed over, as the preparation at start-up does. The first busy refusal ends
// the seeding; the next start seeds what is still missing.
void SeedStandardRows(const QSqlDatabase& db);

// Gives the job the rows of a unit system (of "ENGLISH" when that name has no rows): each
// row's Unit Description becomes the job row's Unit Label. With `onlyWhenNone` nothing
// happens when the job has unit rows already. True when rows were added. Throws db::DbError;
// callers run it inside their own transaction.
bool AddJobUnitSet(const QSqlDatabase& db, const QString& jobId, const QString& system, bool onlyWhenNone = true);

// The country groups of the defaults; the country is trimmed and compared in capitals.
enum class CountryGroup { UnitedStates, Canada, British, Euro, Other };
CountryGroup CountryGroupOf(const QString& country);

// The default unit row of a job for Currency, Weight, String Weight, Temperature or DLS by
// its country; nothing for another measurement. Weight outside the United States and
// Canada depends on the user's answer: kilograms says whether the weights are in kg.
std::optional<MeasurementUnitRow> CountryUnitDefault(const QString& measurement, const QString& country,
                                                     bool kilograms = false);

// The text of the question asked for Weight outside the United States and Canada.
QString KilogramsQuestion();

// Asks KilogramsQuestion() in a Yes/No message box, No the default button; true when the
// user answered Yes.
bool AskKilograms();

// Adds the job's default row for one measurement when the job has none (db: the job
// database). Weight outside the United States and Canada asks the user whether the
// job's weights are in kilograms (`weightsInKilograms`, asked only then). True when a row
// was added; errors add nothing.
bool SetCountryUnits(const QString& measurement, const QSqlDatabase& db, const QString& jobId, const QString& country,
                     const std::function<bool()>& weightsInKilograms = AskKilograms);

}  // namespace kelvane::units
