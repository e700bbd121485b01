#pragma once
// The figures of a BHA's string: the dry weight of every item and the stretch of the top drill
// pipe or HWDP down to the last drilled depth (the drill-pipe fill), the buoyed weight summary
// of the status bar, and the neutral point of the string in the hole on a report day. Weights
// are in the job's WEIGHT unit, lengths in its LENGTH unit, mud in its DENSITY unit.

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

#include "core/units/UnitSet.h"

namespace kelvane::bha {

// The activity codes that count as drilling: the activity statistics' list, plus the
// spelling "BOP Drill" that older logs carry for "DRILL BOP". Compared without regard to case.
const QStringList& DrillingCodes();
bool IsDrillingCode(const QString& code);

// The last drilling row that the figures go by.
struct DrillingState {
  double depth = 0;        // End Depth
  double wob = 0;          // WOB as entered (thousands of the weight unit, or the weight itself)
  double mudWeight = 0;    // Mud Wt
  double inclination = 0;  // Inc, degrees
  int bha = 0;             // BHA#
};

// The last drilling row of the BHA (by date and end time), or nothing when it has none.
std::optional<DrillingState> LastDrillingRowOfBHA(const QSqlDatabase& db, const QString& jobId, int bha);
// The last drilling row dated `day` (whatever BHA it ran), or nothing.
std::optional<DrillingState> LastDrillingRowOfDay(const QSqlDatabase& db, const QString& jobId, const QDate& day);

struct FillResult {
  double dryWeight = 0;       // sum of the items' dry weights
  double length = 0;          // sum of the items' lengths
  double weightBelowJar = 0;  // dry weight below the (last) jar
  bool badDiameter = false;   // an item's OD or ID could not be read
  bool filled = false;        // the top item was stretched to the depth
};

// Recomputes every item's `Dry Weight` (CalcItemWeight with the job's units, pipe as length x
// weight per length) and stretches a top item of group "Drill Pipe" or "HWDP" so that the
// string reaches `depth`. Only the rows that differ from what they hold are written, all in one
// transaction; a string in order asks for no lock. Throws db::DbError.
FillResult FillDrillPipe(const QSqlDatabase& db, const QString& jobId, int bha, double depth);
// The figures FillDrillPipe would give, with nothing written (for a summary while the items are
// being typed). Throws db::DbError.
FillResult FillFigures(const QSqlDatabase& db, const QString& jobId, int bha, double depth);

// Mud weight for the buoyancy when the drilling row has none: fresh water in the job's unit.
double MudWeightOrWater(double mudWeight, double densityFactor);
// (490 - 7.48 x mud / DENSITY factor) / 490; a DENSITY factor of 0 counts as 1.
double BuoyancyFactor(double mudWeight, double densityFactor);

// The mud weight as a driller reads it: to the tenth, without a zero after the point (998.1541
// kg/m3 reads "998.2", 10 ppg "10").
QString MudWeightText(double mudWeight);

// The text of the weight panel: dry and buoyed weight, in tons or metric tons, with the mud. A
// string without weight shows empty figures.
QString WeightSummaryText(double dryWeight, double buoyancy, double mudWeight, const units::UnitSet& units);

// WOB in the job's weight unit: the WOB is taken as thousands of the weight unit (klb, tonnes)
// unless it is above 1000, when it is taken as already entered in the unit.
double WOBInWeightUnit(double wob);

// One item as the neutral point walks it, from the bit up.
struct StringItem {
  double dryWeight = 0;
  double length = 0;
  QString description;
};

struct NeutralPoint {
  bool found = false;
  double distance = 0;     // from the top of the string down to the neutral point
  double aboveBottom = 0;  // from the bit up to the neutral point
  QString itemDescription;
};

// Walks the items from the bit up, taking off the buoyed weight each rests on the bit along the
// hole (x cos inclination) from the WOB; the neutral point lies where the WOB is used up.
// `stringLength` is the length of the same string (its items' total).
NeutralPoint FindNeutralPoint(const QVector<StringItem>& items, double wob, double buoyancy, double inclination,
                              double stringLength);

// The status text of a neutral point (or of none), as the DAILY ITEMS status bar shows it.
QString NeutralPointText(const NeutralPoint& np, int bha, double wob, double inclination, const units::UnitSet& units);

// The neutral point of the day: the last drilling row dated `day` gives the BHA, depth, WOB,
// mud and inclination; that BHA's items and length are walked. Empty text with
// `noRows` set when the day has no drilling row. Throws db::DbError.
QString CalcNeutralPoint(const QSqlDatabase& db, const QString& jobId, const QDate& day, const units::UnitSet& units,
                         bool* noRows = nullptr);

}  // namespace kelvane::bha
