#pragma once
// Rewriting a job's stored values when its units change, so that they keep their physical
// meaning: entry 2 of units::UnitSets() holds the units the values are in, entry 1 the
// new ones, and each value is multiplied by factor(entry 1) / factor(entry 2).
//
// A conversion runs in one transaction on the job database: when it fails, the database
// and UnitSets are as they were before the call and a message says why. A caller that
// also rewrites the job's unit rows can run both inside its own db::Transaction; the
// conversion then joins it. The caller refreshes the rows it shows afterwards.

#include <QSqlDatabase>
#include <QString>
#include <QVector>
#include <array>

#include "core/units/UnitSet.h"

namespace kelvane::units {

// What a stored field measures: one of the quantities, or a quantity derived from two.
enum class Measure {
  LENGTH,
  OD,
  ID,
  WEIGHT,
  STRING_WEIGHT,
  DENSITY,
  PRESSURE,
  VISCOSITY,
  YIELDPT,
  FLOWRATE,
  TFA,
  DLS,
  TEMPERATURE,
  WEIGHT_PER_LENGTH,  // WEIGHT ratio / LENGTH ratio
  ID_SQUARED,         // ID ratio squared (an area measured in ID units)
};

// How a field's value is read before it is multiplied.
enum class Reading {
  Plain,            // the stored number
  Fraction,         // FractionToNumber of the text ("8 1/2" is 8.5)
  FractionAsText3,  // as Fraction, written as text with the picture "0.000"
  LeadingNumber,    // the leading number of the text
  Temperature,      // Fahrenheit <-> Celsius by the temperature markers
};

struct ConvertedField {
  const char* table;
  const char* field;
  Measure measure;
  Reading wholeSet;     // ConvertJobUnits
  Reading oneQuantity;  // ConvertJobQuantity
};

// Every converted field, table by table in the order in which the tables are converted.
const QVector<ConvertedField>& ConvertedFields();

// The converted tables in order, with the field that holds the job id.
struct ConvertedTable {
  const char* table;
  const char* jobKey;
  const char* rowKeys;  // '|'-separated fields that name a row in messages
};
const QVector<ConvertedTable>& ConvertedTables();

// True when a change of quantity q changes values that measure m.
bool Touches(Measure m, Quantity q);

// The multipliers of one change, from the units the values are in to the new ones.
struct Ratios {
  std::array<double, kQuantityCount> byQuantity{};
  double of(Measure m) const;
  double operator[](Quantity q) const { return byQuantity[static_cast<int>(q)]; }
};

// ratio(q) = new factor / old factor, where an old STRING WEIGHT of 0 counts as 1, an old
// DLS of 0 as degrees per 30 metres when the old lengths are not feet (else 1), and any
// other pair holding a 0 gives 1. Computed in double precision, so that a change and its
// reverse give the values back.
Ratios ComputeRatios(const UnitSet& oldUnits, const UnitSet& newUnits);

// A stored value left as it was because it could not be read as a number.
struct SkippedValue {
  QString table;
  QString row;  // which row, by its key fields ("BHA # 3, Item No 2")
  QString field;
  QString text;  // the stored text
};

struct ConversionResult {
  bool ok = true;
  QString error;  // why nothing was converted
  QVector<SkippedValue> skipped;
  int rowsWritten = 0;
};

// Who shows what a conversion has to say (why it failed, the values it skipped): the
// conversion itself, or the caller that runs it inside a transaction of its own and shows
// it with ShowConversionMessages once that transaction has ended, so that no message box
// waits for the user while the job database is locked for other programs.
enum class Messages { Shown, ToCaller };

// Rewrites every converted value of the current job after a whole unit system was applied.
ConversionResult ConvertJobUnits(Messages messages = Messages::Shown);

// Rewrites the values of one quantity (its name in any case) after one unit was picked;
// afterwards entry 2 is a copy of entry 1. A quantity no stored value measures only
// copies the entry.
ConversionResult ConvertJobQuantity(const QString& measurement, Messages messages = Messages::Shown);

// Shows what a conversion left to its caller: why it failed (and that nothing was changed),
// or the values it left unconverted.
void ShowConversionMessages(const ConversionResult& result);

// The message that lists values left unconverted (empty when there are none).
QString SkippedValuesMessage(const QVector<SkippedValue>& skipped);

}  // namespace kelvane::units
