/*
 * Builds a job database file from the registry's DDL and fills it with the rows a new job starts
 * with. CreateBlankJobDatabase hands BuildDatabaseFile a function that creates the schema and then
 * inserts the rows; the order matters, because the rows need their tables. Inserts pass through
 * InsertRow, which checks column names against the registry and binds the values. Schema and rows
 * are committed in two separate transactions, so it is the rename of the finished temporary file
 * that makes the whole appear at once. ProgramCopyName stands apart and tells whether a path is
 * one of the program's own working copies.
 */
#include "core/schema/Template.h"

#include <QFile>
#include <QFileInfo>
#include <array>
#include <cmath>

#include "core/db/Database.h"
#include "core/db/FileAccess.h"
#include "core/schema/Schema.h"
#include "core/schema/ToolGroups.h"
#include "platform/Files.h"
#include "platform/Folders.h"

namespace kelvane::schema {
namespace {

// Turns UTF-8 literals into values for InsertRow, for rows whose columns are all text. The order
// is kept and has to match the column list: texts({"N", "Nose Row"}) gives the code first, then
// the description.
QVariantList texts(std::initializer_list<const char*> values) {
  QVariantList l;
  for (const char* v : values) l << QString::fromUtf8(v);
  return l;
}

// Adds one row per text, in the order given, and fills a single column of each; the table's other
// columns are not named in the INSERT.
void insertList(const QSqlDatabase& db, const QString& table, std::initializer_list<const char*> values) {
  // The target is whichever column the registry lists first for the table. Putting another field
  // in front of it there would send these texts into that field without an error here.
  const QString column = GetTable(table).at(0).name;
  for (const char* v : values) InsertRow(db, table, {column}, {QString::fromUtf8(v)});
}

// Rounds to the nearest multiple of step, halves away from zero; step must not be 0. With step
// 0.1, 46.725 becomes 467.25, then 467, then 46.7. The product is still a binary double, so its
// last digits can differ from the decimal.
double round1(double v, double step) { return std::round(v / step) * step; }

// ---- Lists of the drop-downs ----

void insertLookups(const QSqlDatabase& db) {
  // Activity codes, in the order the daily log offers them. The statistics and reports
  // classify rows by these names.
  const char* activities[] = {"Drilling",
                              "Sliding",
                              "Drill BOP",
                              "Drilling Cement",
                              "Jetting",
                              "Reaming",
                              "Backreaming",
                              "Circulating",
                              "Change Mud",
                              "Survey",
                              "MWD Survey",
                              "Connection",
                              "Rig-Service Inhole",
                              "Rig-Service Outhole",
                              "GIH",
                              "TIH",
                              "POOH",
                              "Short Trip",
                              "Wireline",
                              "Wireline Survey",
                              "Fishing",
                              "Pipe Stuck",
                              "Standby",
                              "Test BOPS",
                              "N/U BOPS",
                              "N/D BOPS",
                              "P/U BOPS",
                              "L/D DP",
                              "P/U DP",
                              "Cut & Slip Line",
                              "MWDRun",
                              "Other - Circulating",
                              "Other - Out of Hole",
                              "Other - No Circ"};
  // IDs come from the position in the list: Drilling is 1, Sliding 2, Drill BOP 3. A name inserted
  // in the middle shifts the IDs of all names after it, so databases made before and after would
  // disagree; a name added at the end does not.
  int id = 1;
  for (const char* a : activities)
    InsertRow(db, QStringLiteral("tbkactivitycode"), {QStringLiteral("ID"), QStringLiteral("Activity Code")},
              {id++, QString::fromUtf8(a)});

  insertList(db, QStringLiteral("tbkcostgroup"),
             {"DAY RATE", "Personnel", "Motors", "MWD", "Bits", "Rentals", "Transportation", "Lost in Hole", "Repairs",
              "Miscellaneous"});
  insertList(
      db, QStringLiteral("TBKCHARGEBY"),
      {"DAY", "MINIMUM+", "EACH", "HOUR", "FOOTAGE", "CIRCULATING HOURS", "BELOW ROTARY HOURS", "DRILLING HOURS"});
  insertList(db, QStringLiteral("tbkjobtype"),
             {"Directional", "Horizontal", "Re-Entry", "Vertical", "Sidetrack", "MWD Only", "Gyro"});
  insertList(db, QStringLiteral("tbkJOBActive"), {"Active", "Completed", "Pending", "Suspended", "Cancelled"});
  insertList(db, QStringLiteral("TBKBITTYPE"), {"PDC", "ROCK", "Diamond", "Bi-Center", "Impregnated", "Core"});
  insertList(db, QStringLiteral("tbktblreasonpooh"),
             {"BHA - Change BHA", "CM - Condition Mud", "CP - Core Point", "DMF - Downhole Motor Failure",
              "DST - Drill Stem Test", "DTF - Downhole Tool Failure", "FM - Formation Change", "HP - Hole Problems",
              "HR - Hours on Bit", "LOG - Run Logs", "PP - Pump Pressure", "PR - Penetration Rate", "RIG - Rig Repair",
              "TD - Total Depth", "TQ - Torque", "TW - Twist Off", "WC - Weather Conditions"});
  insertList(db, QStringLiteral("TBKBITBEARING"), {"Sealed Roller", "Sealed Journal", "Open Roller", "Fixed Cutter"});
  const char* locations[][2] = {{"N", "Nose Row"}, {"M", "Middle Row"}, {"H", "Heel Row"}, {"A", "All Rows"},
                                {"C", "Cone"},     {"S", "Shoulder"},   {"G", "Gauge"},    {"T", "Taper"}};
  for (const auto& l : locations)
    InsertRow(db, QStringLiteral("TBKBITLOCATION"),
              {QStringLiteral("LOCATION CODE"), QStringLiteral("LOCATION DESCRIPTION")}, texts({l[0], l[1]}));
  // The third text is the bearing type the code applies to: letters E, F and N grade sealed
  // bearings, digits 0, 4 and 8 grade open ones, and X stands for a bit with no bearings to grade.
  // These types are coarser than the TBKBITBEARING texts, where sealed and open bearings are named
  // with their kind.
  const char* seals[][3] = {{"E", "Seals Effective", "Sealed"},   {"F", "Seals Failed", "Sealed"},
                            {"N", "Not Able to Grade", "Sealed"}, {"X", "Fixed Cutter Bit", "Fixed Cutter"},
                            {"0", "No Life Used", "Open"},        {"4", "Half Life Used", "Open"},
                            {"8", "All Life Used", "Open"}};
  for (const auto& s : seals)
    InsertRow(db, QStringLiteral("TBKBITBEARINGSEALS"),
              {QStringLiteral("BEARING CODE"), QStringLiteral("BEARING DESCRIPTION"), QStringLiteral("BEARING TYPE")},
              texts({s[0], s[1], s[2]}));
  insertList(db, QStringLiteral("tbkBHATYPE"),
             {"Rotary", "Steerable Motor", "Straight Motor", "Rotary Steerable", "Packed", "Pendulum", "Clean Out",
              "Fishing"});
  // API rotary-shouldered connections with their common equivalents.
  const char* connections[][2] = {
      {"NC26", "2 3/8 IF"}, {"NC31", "2 7/8 IF"}, {"NC38", "3 1/2 IF"}, {"NC40", "4 FH"},     {"NC46", "4 IF"},
      {"NC50", "4 1/2 IF"}, {"2 3/8 REG", ""},    {"2 7/8 REG", ""},    {"3 1/2 REG", ""},    {"4 1/2 REG", ""},
      {"6 5/8 REG", ""},    {"7 5/8 REG", ""},    {"8 5/8 REG", ""},    {"5 1/2 FH", ""},     {"6 5/8 FH", ""},
      {"4 1/2 XH", "NC46"}, {"3 1/2 IF", "NC38"}, {"4 IF", "NC46"},     {"4 1/2 IF", "NC50"}, {"5 1/2 IF", ""}};
  // A row names its equivalent in one direction only, and a pair known from both sides takes two
  // rows: NC46 gives 4 IF and 4 IF gives NC46. 4 1/2 XH also gives NC46, but no row leads back to
  // it.
  for (const auto& c : connections)
    InsertRow(db, QStringLiteral("tbkconn"), {QStringLiteral("Connection"), QStringLiteral("Equivalent Connection")},
              texts({c[0], c[1]}));
  // ftormeters is a yes/no flag: -1 for a size in inches (oilfield), 0 for one in millimetres.
  const struct {
    const char* size;
    int inches;
  } sizes[] = {{"3 1/8", -1}, {"4 3/4", -1}, {"6 1/2", -1}, {"6 3/4", -1}, {"8", -1},  {"9 1/2", -1},
               {"79", 0},     {"121", 0},    {"165", 0},    {"171", 0},    {"203", 0}, {"241", 0}};
  // The metric sizes are the inch sizes in the same order, rounded to whole millimetres: 4 3/4 in
  // is 120.65 mm and appears as 121, 6 3/4 in is 171.45 mm and appears as 171. A new size
  // therefore needs a row in each half, with its flag set to suit.
  for (const auto& s : sizes)
    InsertRow(db, QStringLiteral("tbkcategorysizes"), {QStringLiteral("nominal size"), QStringLiteral("ftormeters")},
              {QString::fromLatin1(s.size), s.inches});
}

// ---- Unit systems ----

void insertUnits(const QSqlDatabase& db) {
  // Numbers the rows in the order of StandardUnitRows, which starts with the sixteen seed rows, so
  // US Dollar is 1 and Feet is 17. The conversion is bound as text, just as it is written in the
  // list.
  int id = 1;
  for (const UnitSystemRow& r : StandardUnitRows())
    InsertRow(db, QStringLiteral("TBKMEASUREMENTUNITS"),
              {QStringLiteral("ID"), QStringLiteral("Measurement"), QStringLiteral("Unit"),
               QStringLiteral("Conversion"), QStringLiteral("Unit Description"), QStringLiteral("System")},
              {id++, r.measurement, r.unit, r.conversion, r.description, r.system});
}

// ---- Pipe catalogues (public API dimensions, inches and pounds per foot) ----

void insertCatalogues(const QSqlDatabase& db) {
  // One casing row: size is the label shown as a fraction, od the same size as a number, and the
  // two have to agree (7 5/8 and 7.625). The field order differs from the table's column order, so
  // the insert below rearranges them.
  struct Casing {
    const char* size;
    double od, weight, id, drift;
  };
  // The drift is typed in, not calculated, because the allowance under the ID depends on the size:
  // 0.125 in up to 7 5/8, 0.156 in from 9 5/8 to 13 3/8, and 0.188 in for 16 and 20. For 9 5/8 at
  // 40 lb/ft that is 8.835 - 0.156 = 8.679. A new row should keep to the step of its size.
  const Casing casing[] = {
      {"4 1/2", 4.5, 11.6, 4.000, 3.875},       {"4 1/2", 4.5, 13.5, 3.920, 3.795},
      {"5 1/2", 5.5, 17.0, 4.892, 4.767},       {"5 1/2", 5.5, 20.0, 4.778, 4.653},
      {"5 1/2", 5.5, 23.0, 4.670, 4.545},       {"7", 7.0, 23.0, 6.366, 6.241},
      {"7", 7.0, 26.0, 6.276, 6.151},           {"7", 7.0, 29.0, 6.184, 6.059},
      {"7", 7.0, 32.0, 6.094, 5.969},           {"7 5/8", 7.625, 29.7, 6.875, 6.750},
      {"7 5/8", 7.625, 33.7, 6.765, 6.640},     {"9 5/8", 9.625, 36.0, 8.921, 8.765},
      {"9 5/8", 9.625, 40.0, 8.835, 8.679},     {"9 5/8", 9.625, 43.5, 8.755, 8.599},
      {"9 5/8", 9.625, 47.0, 8.681, 8.525},     {"9 5/8", 9.625, 53.5, 8.535, 8.379},
      {"10 3/4", 10.75, 40.5, 10.050, 9.894},   {"10 3/4", 10.75, 45.5, 9.950, 9.794},
      {"10 3/4", 10.75, 51.0, 9.850, 9.694},    {"13 3/8", 13.375, 54.5, 12.615, 12.459},
      {"13 3/8", 13.375, 61.0, 12.515, 12.359}, {"13 3/8", 13.375, 68.0, 12.415, 12.259},
      {"13 3/8", 13.375, 72.0, 12.347, 12.191}, {"16", 16.0, 65.0, 15.250, 15.062},
      {"16", 16.0, 75.0, 15.124, 14.936},       {"16", 16.0, 84.0, 15.010, 14.822},
      {"20", 20.0, 94.0, 19.124, 18.936},       {"20", 20.0, 133.0, 18.730, 18.542},
  };
  // Values are matched to these names by position alone. ID1 receives the drift, and Size2 the
  // size as a number where Size has the text. For 7 in casing of 26 lb/ft the row reads 7, 26,
  // 6.276, 7, 6.151, 7, 26, 6.276, 7.
  const QStringList casingCols = {QStringLiteral("Size"),    QStringLiteral("Weight"), QStringLiteral("ID"),
                                  QStringLiteral("OD"),      QStringLiteral("ID1"),    QStringLiteral("Size2"),
                                  QStringLiteral("Weight2"), QStringLiteral("ID2"),    QStringLiteral("OD2")};
  for (const Casing& c : casing)
    InsertRow(db, QStringLiteral("tbkCasing"), casingCols,
              {QString::fromLatin1(c.size), c.weight, c.id, c.od, c.drift, c.od, c.weight, c.id, c.od});
  // The marine riser and open hole, which the hydraulics casing profile offers.
  InsertRow(db, QStringLiteral("tbkCasing"), casingCols,
            {QStringLiteral("Riser"), 0, 19.5, 21.0, 19.5, 0, 0, 19.5, 21.0});
  // Open hole has no pipe dimensions, so its numbers are all 0, and the riser above has a weight
  // of 0. Code that divides by a weight or diameter from this table must expect that.
  InsertRow(db, QStringLiteral("tbkCasing"), casingCols, {QStringLiteral("Open"), 0, 0, 0, 0, 0, 0, 0, 0});

  // Drill collars: steel weight per foot = 2.67 x (OD^2 - ID^2).
  const double collars[][2] = {{3.125, 1.25}, {4.75, 2.25},  {6.25, 2.8125}, {6.5, 2.8125}, {6.75, 2.8125},
                               {7.0, 2.8125}, {8.0, 2.8125}, {8.0, 3.0},     {9.5, 3.0},    {11.0, 3.0}};
  // Weight and wall are worked out from the two diameters, so a new collar needs only its OD and
  // ID, in that order.
  for (const auto& c : collars) {
    // For 4.75 x 2.25 in: 22.5625 - 5.0625 = 17.5, times 2.67 is 46.725, rounded to 46.7 lb/ft.
    const double weight = round1(2.67 * (c[0] * c[0] - c[1] * c[1]), 0.1);
    // Half the difference of the diameters, as the steel is on both sides of the bore: (4.75 -
    // 2.25) / 2 = 1.25 in.
    const double wall = (c[0] - c[1]) / 2;
    // The columns ending in 2 start with the same figures as the first set, but in another order:
    // ID before OD and weight before wall. The value list follows that order and must change
    // together with the names.
    InsertRow(db, QStringLiteral("tbkCollars"),
              {QStringLiteral("Collar_OD"), QStringLiteral("Collar_ID"), QStringLiteral("Wall Size"),
               QStringLiteral("Weight"), QStringLiteral("Collar_ID2"), QStringLiteral("Collar_OD2"),
               QStringLiteral("Weight2"), QStringLiteral("Wall Size2")},
              {c[0], c[1], wall, weight, c[1], c[0], weight, wall});
  }

  // Shared by drill pipe and heavy-weight pipe, since both tables take the same columns. In the
  // rows below, minOd lies under tjOd and above id; a new row that breaks this has probably had
  // two numbers swapped.
  struct Pipe {
    const char* size;
    const char* grade;
    double nominal, actual, tjOd, id, minOd;
  };
  // Drift taken as ID less 1/8 in.
  const Pipe drillPipe[] = {
      {"2 7/8", "E", 10.40, 11.15, 4.125, 2.151, 3.875}, {"3 1/2", "E", 13.30, 14.62, 4.750, 2.764, 4.500},
      {"3 1/2", "S", 15.50, 17.20, 5.000, 2.602, 4.750}, {"4", "E", 14.00, 15.50, 5.250, 3.340, 5.000},
      {"4 1/2", "E", 16.60, 18.40, 6.250, 3.826, 5.875}, {"4 1/2", "G", 20.00, 22.60, 6.250, 3.640, 6.000},
      {"5", "G", 19.50, 22.60, 6.625, 4.276, 6.375},     {"5", "S", 19.50, 23.00, 6.625, 4.276, 6.375},
      {"5", "S", 25.60, 28.50, 6.625, 4.000, 6.375},     {"5 1/2", "S", 21.90, 25.40, 7.000, 4.778, 6.750},
      {"5 1/2", "S", 24.70, 28.40, 7.000, 4.670, 6.750}, {"6 5/8", "S", 25.20, 28.60, 8.000, 5.965, 7.625},
  };
  // For these pipes the nominal and the actual weight are the same figure, whereas the drill pipe
  // above weighs more than its nominal value.
  const Pipe hwdp[] = {
      {"3 1/2", "HW", 25.30, 25.30, 4.750, 2.0625, 4.500}, {"4", "HW", 29.70, 29.70, 5.250, 2.5625, 5.000},
      {"4 1/2", "HW", 41.00, 41.00, 6.250, 2.750, 5.875},  {"5", "HW", 49.30, 49.30, 6.625, 3.000, 6.375},
      {"5 1/2", "HW", 57.00, 57.00, 7.000, 3.375, 6.750},  {"6 5/8", "HW", 70.50, 70.50, 8.000, 4.500, 7.625},
  };
  // Fourteen names for the fourteen values of insertPipe, matched by position: the size and grade,
  // six figures, and the same six again for the columns ending in 2.
  const QStringList pipeCols = {
      QStringLiteral("Size"),           QStringLiteral("Grade"),  QStringLiteral("Nominal Weight"),
      QStringLiteral("Actual Weight"),  QStringLiteral("TJ OD"),  QStringLiteral("Pipe ID"),
      QStringLiteral("Min OD"),         QStringLiteral("Drift"),  QStringLiteral("Nominal Weight2"),
      QStringLiteral("Actual Weight2"), QStringLiteral("TJ OD2"), QStringLiteral("Pipe ID2"),
      QStringLiteral("Min OD2"),        QStringLiteral("Drift2")};
  // The table is a parameter because the two catalogues differ only in where their rows go. The
  // lambda captures locals by reference, so it must not outlive this function.
  auto insertPipe = [&](const QString& table, const Pipe& p) {
    // For 5 in pipe with an ID of 4.276 in this gives 4.151 in. The one value fills both Drift and
    // Drift2.
    const double drift = p.id - 0.125;
    InsertRow(db, table, pipeCols,
              {QString::fromLatin1(p.size), QString::fromLatin1(p.grade), p.nominal, p.actual, p.tjOd, p.id, p.minOd,
               drift, p.nominal, p.actual, p.tjOd, p.id, p.minOd, drift});
  };
  for (const Pipe& p : drillPipe) insertPipe(QStringLiteral("tbkDrillPipe"), p);
  for (const Pipe& p : hwdp) insertPipe(QStringLiteral("tbkHWDP"), p);
}

// Writes the drawing's groups with their picture names, then the makers, then the iMWD module
// types. The iMWD rows name only group and type, so they carry no picture files.
void insertToolGroups(const QSqlDatabase& db) {
  for (const ToolGroupRow& r : StandardToolGroups()) {
    // A bit under a steerable motor is drawn with its second picture, set off by the bend.
    const bool bit = r.group == QLatin1String("Bits");
    // The same picture name serves as first and second picture of a bit, and only the offset sets
    // them apart: 120 in X2offset for the upright drawing, 120 in y2offset-90 for the turned one.
    // Other groups get no second picture and offsets of 0.
    InsertRow(
        db, QStringLiteral("TBKTBLTOOLGROUPS"),
        {QStringLiteral("Tool Group"), QStringLiteral("Type"), QStringLiteral("Filename1"), QStringLiteral("Filename2"),
         QStringLiteral("X1offset"), QStringLiteral("X2offset"), QStringLiteral("Filename1-90"),
         QStringLiteral("Filename2-90"), QStringLiteral("y1offset-90"), QStringLiteral("y2offset-90")},
        {r.group, r.type, r.upright, bit ? r.upright : QString(), 0, bit ? 120 : 0, r.turned,
         bit ? r.turned : QString(), 0, bit ? 120 : 0});
  }
  // The group texts are spelled exactly as in StandardToolGroups; a maker under a different
  // spelling would not match its tools' rows.
  const char* makers[][2] = {
      {"Motors", "Kelvane Downhole"}, {"MWD", "Kelvane MWD"}, {"Bits", "Generic PDC"}, {"Jars", "Generic Jar"}};
  int id = 1;
  for (const auto& m : makers)
    InsertRow(db, QStringLiteral("TBKGROUPMFGLOOKUP"),
              {QStringLiteral("MFG ID"), QStringLiteral("TOOL GROUP"), QStringLiteral("MFG")},
              {id++, QString::fromLatin1(m[0]), QString::fromLatin1(m[1])});
  // The MWD module types the job window makes sure of.
  for (const char* type : {"RTD", "Sensor Module", "Elec. Module", "Gamma Module", "Pulser or EM", "Power Supply",
                           "UBHO", "Battery", "Resistivity", "Porosity", "Pressure"})
    InsertRow(db, QStringLiteral("TBKTBLTOOLGROUPS"), {QStringLiteral("Tool Group"), QStringLiteral("Type")},
              {QStringLiteral("iMWD"), QString::fromLatin1(type)});
}

}  // namespace

namespace {

// Each row gives measurement, unit, conversion, description and system, in the field order of
// UnitSystemRow. A row with fewer than five texts still compiles and leaves null strings at its
// end. The texts are read as UTF-8, which the currency signs and superscripts need.
QList<UnitSystemRow> unitRows(std::initializer_list<std::array<const char*, 5>> rows) {
  QList<UnitSystemRow> list;
  for (const auto& r : rows)
    list << UnitSystemRow{QString::fromUtf8(r[0]), QString::fromUtf8(r[1]), QString::fromUtf8(r[2]),
                          QString::fromUtf8(r[3]), QString::fromUtf8(r[4])};
  return list;
}

}  // namespace

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference. Currencies all have the factor 1: only the sign changes, no amount is exchanged. 100
// US tons become 200 k-lbs, and 3 degrees per 100 ft become about 2.95 per 30 m. Celsius carries 0
// because one factor cannot express a scale with an offset; multiplying by it would turn every
// temperature into 0.
const QList<UnitSystemRow>& UnitSeedRows() {
  // Conversion: oilfield value x conversion = value in the unit. String weights are per US
  // ton: 2000 pounds, 2 thousand pounds.
  static const QList<UnitSystemRow> rows = unitRows({
      {"Currency", "US Dollar", "1", "$", "ENGLISH"},
      {"Currency", "Canadian Dollar", "1", "$", "CANADA"},
      {"Currency", "Pound", "1", "\u00A3", "BRITISH"},
      {"Currency", "Euro", "1", "\u20AC", "EUROPE"},
      {"Weight", "Pound", "1", "lbf", "ENGLISH"},
      {"Weight", "Kilogram", ".45359237", "Kg", "SII"},
      {"String Weight", "US Tons", "1", "US Tons", "ENGLISH"},
      {"String Weight", "Metric Tons", "0.90718474", " Metric Tons", "SII"},
      {"String Weight", "Kilo Deca-Newton", "0.889644323", "k-Dan", "CANADA"},
      {"String Weight", "Pounds", "2000", "lbs", "API2"},
      {"String Weight", "1000 lbs", "2", "k-lbs", "API"},
      {"Temperature", "Fahrenheit", "1", "F\u00B0", "ENGLISH"},
      {"Temperature", "Celsius", "0", "C\u00B0", "SII"},
      {"DLS", "Degrees/100Feet", "1", "Deg/100Ft", "ENGLISH"},
      {"DLS", "Degrees/30 Meters", ".9842519685", "Deg/30m", "SII"},
      {"DLS", "Degrees/10 Meters", ".3280839895", "Deg/10m", "FRENCH"},
  });
  return rows;
}

// Puts the seed rows first and the remaining quantities after them, which also fixes the IDs
// insertUnits gives out. The factors follow the same rule as the seeds: a density of 10 lb/gal
// times 119.8264273 is about 1198 kg/m³, and a 12/32 in jet times .79375, which is 25.4 / 32, is
// 9.525 mm.
const QList<UnitSystemRow>& StandardUnitRows() {
  // "ENGLISH" is the oilfield system every job falls back to, "SII" the metric one; a job's
  // currency follows its country.
  static const QList<UnitSystemRow> rows =
      UnitSeedRows() + unitRows({
                           {"Length", "Feet", "1", "Ft", "ENGLISH"},
                           {"Length", "Meters", ".3048", "m", "SII"},
                           {"OD", "Inches", "1", "In.", "ENGLISH"},
                           {"OD", "Millimeters", "25.4", "mm", "SII"},
                           {"ID", "Inches", "1", "In.", "ENGLISH"},
                           {"ID", "Millimeters", "25.4", "mm", "SII"},
                           {"Flowrate", "Gallons/Min", "1", "GPM", "ENGLISH"},
                           {"Flowrate", "Cubic Meters/Min", ".003785411", "m\u00B3/Min", "SII"},
                           {"Density", "Pounds/Gallon", "1", "Lbs/gal", "ENGLISH"},
                           {"Density", "Kilograms/Cubic Meter", "119.8264273", "Kg/m\u00B3", "SII"},
                           {"Pressure", "PSI", "1", "PSI", "ENGLISH"},
                           {"Pressure", "Kilopascals", "6.894757293", "kPa", "SII"},
                           {"Jets", "32nds of an Inch", "1", "32 nds", "ENGLISH"},
                           {"Jets", "Millimeters", ".79375", "mm", "SII"},
                           {"TFA", "Square Inches", "1", "Sq In.", "ENGLISH"},
                           {"TFA", "Square Millimeters", "645.16", "Sq mm", "SII"},
                           {"HHP", "Horsepower", "1", "HP", "ENGLISH"},
                           {"HHP", "Kilowatts", ".745699872", "kW", "SII"},
                           {"Impact", "Pounds", "1", "Lbs", "ENGLISH"},
                           {"Impact", "Deca-Newtons", ".444822162", "daN", "SII"},
                           {"Viscosity", "Centipoise", "1", "cP", "ENGLISH"},
                           {"Viscosity", "Millipascal Seconds", "1", "mPa.s", "SII"},
                           {"YieldPt", "Pounds/100 Sq Ft", "1", "lbs/100ft\u00B2", "ENGLISH"},
                           {"YieldPt", "Pascals", ".478802589", "Pa", "SII"},
                           {"Torque", "Foot-Pounds", "1", "Ft-lb", "ENGLISH"},
                           {"Torque", "Newton-Meters", "1.355817948", "N.m", "SII"},
                           {"Mass", "Pounds", "1", "Lbs", "ENGLISH"},
                           {"Mass", "Kilograms", ".45359237", "Kg", "SII"},
                       });
  return rows;
}

// Builds the INSERT from the registry's table name and the given columns, with one question mark
// for each. Two columns lead to (?,?). The values are bound by position, and their number is not
// compared with the columns here, so the caller has to keep both lists in step.
void InsertRow(const QSqlDatabase& db, const QString& table, const QStringList& columns, const QVariantList& values) {
  const Table& t = GetTable(table);
  QStringList quoted, marks;
  for (const QString& c : columns) {
    // SQL cannot bind a column name as a parameter, so the name goes into the statement text.
    // Checking it first stops a misspelt field with a message that names it, before anything has
    // been executed.
    if (!t.has(c)) throw db::DbError(QStringLiteral("%1 has no field %2.").arg(t.name, c));
    quoted << db::QuoteIdentifier(c);
    marks << QStringLiteral("?");
  }
  // The three texts are filled in by a single arg call, which replaces all markers in one pass.
  // Chained calls would misread a percent sign with a digit inside a table or column name.
  db::Exec(db,
           QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
               .arg(db::QuoteIdentifier(t.name), quoted.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
           values);
}

// The commit is reached only after each statement and the version have gone through; an exception
// on the way skips it. The statements run in list order, so a table has to come before the indexes
// and views that need it.
void CreateSchemaFromDdl(const QSqlDatabase& db, const QStringList& ddl) {
  db::Transaction tx(db);
  for (const QString& sql : ddl) db::Exec(db, sql);
  db::Exec(db, QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion));
  tx.commit();
}

void CreateSchema(const QSqlDatabase& db) { CreateSchemaFromDdl(db, JobDatabaseDdl()); }

// Expects the schema to be in place and the tables to be empty, as nothing here looks for rows
// that already exist. A single transaction also spares SQLite a commit to disk for each of the
// several hundred inserts.
void InsertStandardRows(const QSqlDatabase& db) {
  db::Transaction tx(db);
  insertLookups(db);
  insertUnits(db);
  insertCatalogues(db);
  insertToolGroups(db);
  tx.commit();
}

// Works on path plus ".building", in the same folder, so that the last step is a plain rename. The
// caller's fill gets an open connection to the new file; it must not keep a copy of it, because
// the connection is closed as soon as fill returns.
void BuildDatabaseFile(const QString& path, const std::function<void(const QSqlDatabase&)>& fill) {
  // Checked before any work, so that an existing database is neither touched nor replaced and the
  // caller gets a clear message.
  if (QFileInfo::exists(path)) throw db::DbError(QStringLiteral("The file %1 exists already.").arg(path));
  const QString temp = path + QStringLiteral(".building");
  // Closing comes before deleting, because Windows refuses to delete a file that is still open.
  // The connection is addressed by the path of its file.
  auto removeTemp = [&temp] {
    db::Close(temp);
    db::RemoveDatabaseFile(temp);
  };
  // A run that was cut off may have left its temporary file behind. Building on top of that would
  // mix old tables with new ones, so it goes first, and if it cannot be removed the build stops
  // with the reason.
  if (QString why; !db::RemoveDatabaseFile(temp, &why)) throw db::DbError(why);
  try {
    {
      // The inner block ends the life of this handle before Close runs. Qt expects no QSqlDatabase
      // object to refer to a connection any more when the connection is removed.
      const QSqlDatabase db = db::Create(temp);
      fill(db);
    }
    db::Close(temp);
  } catch (...) {
    // Catches whatever fill throws, not just DbError, so the temporary file goes in each case; the
    // bare throw then passes the original exception on unchanged.
    removeTemp();
    throw;
  }
  // QFile::rename does not overwrite, so a file that appeared at path during the build makes this
  // fail instead of being lost. The finished temporary file is then deleted as well.
  if (!QFile::rename(temp, path)) {
    removeTemp();
    throw db::DbError(QStringLiteral("The database %1 cannot be written.").arg(path));
  }
}

// Tries two tests for each of the four names and returns the first name that fits, in the
// constant's own spelling rather than the caller's. The null string at the end means the path is
// none of them.
QString ProgramCopyName(const QString& path) {
  const QString folder = platform::ProgramFolder();
  const QFileInfo file(path);
  for (const QString& name : {kBackupDatabase, kPreviousBackupDatabase, kStartCopyDatabase, kCompactionCopyDatabase}) {
    // Compares name and folder only, so it also holds for a copy that does not exist yet:
    // backup.MDB in the program folder gives BACKUP.mdb.
    if (file.fileName().compare(name, Qt::CaseInsensitive) == 0 && platform::SameFile(file.absolutePath(), folder))
      return name;
    // Catches a path with a different name that leads to the same file, such as a link. This needs
    // the copy to exist, and it is looked up without regard to letter case first.
    if (const QString standing = platform::ResolveNoCase(folder, name);
        QFileInfo::exists(standing) && platform::SameFile(path, standing))
      return name;
  }
  return QString();
}

void CreateBlankJobDatabase(const QString& path) {
  // If the rows fail after the schema has been committed, the temporary file holds tables without
  // rows; the exception makes BuildDatabaseFile delete it, so that state never reaches path.
  BuildDatabaseFile(path, [](const QSqlDatabase& db) {
    CreateSchema(db);
    InsertStandardRows(db);
  });
}

}  // namespace kelvane::schema
