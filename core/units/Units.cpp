/*
 * Holds the current job's units in memory and writes the unit rows they come from. Both
 * LoadJobUnits overloads gather rows and pass them to LoadJobUnitRows, which fills entry 1 of the
 * session's table; with no rows they fall back to LoadINIUnitDefaults. Captions and CalcItemWeight
 * read entry 1, so they reflect a job only after its units are loaded. The database half seeds
 * unit systems, gives a job the rows of a system or inserts a default by country. It leaves the
 * table in memory alone, so new job rows count only after the next load.
 */
#include "core/units/Units.h"

#include <QSqlQuery>

#include "core/data/DataSource.h"
#include "core/db/Database.h"
#include "core/db/ErrorMessage.h"
#include "core/format/Drilling.h"
#include "core/format/Number.h"
#include "core/schema/Prepare.h"
#include "core/schema/Schema.h"
#include "core/schema/Template.h"
#include "core/session/Session.h"
#include "core/session/SessionReset.h"
#include "core/settings/Settings.h"
#include "core/units/UnitSet.h"
#include "platform/Messages.h"

namespace kelvane::units {
namespace {

// The accessors below turn a nullptr here into an empty string, and the loaders take an empty
// string as "skip this quantity".
struct QuantityDefaults {
  const char* unitName;     // nullptr: none
  const char* settingsKey;  // nullptr: not in the settings file
};

// By quantity, in quantity order.
constexpr QuantityDefaults kDefaults[kQuantityCount] = {
    {"US Dollar", nullptr},     // CURRENCY
    {nullptr, "StringWeight"},  // STRING WEIGHT
    {nullptr, "Temperature"},   // TEMPERATURE
    {nullptr, "DLS"},           // DLS
    {"Lbs", "Weight"},          // WEIGHT
    {"Ft", "Length"},           // LENGTH
    {"In.", "OD"},              // OD
    {"In.", "ID"},              // ID
    {"GPM", "Flowrate"},        // FLOWRATE
    {"Lbs/gal", "Density"},     // DENSITY
    {"PSI", "Pressure"},        // PRESSURE
    {"32 nds", "Jets"},         // JETS
    {"Sq In.", "TFA"},          // TFA
    {"HP", "HHP"},              // HHP
    {"Lbs", "Impact"},          // IMPACT
    {" ", "Viscosity"},         // VISCOSITY
    {" ", "YieldPt"},           // YIELDPT
    {"Ft-lb", "Torque"},        // TORQUE
    {"Lbs", "MASS"},            // MASS
};

// Indexes by the enum's number, so a quantity added or moved in the enum needs the same change in
// kDefaults.
const QuantityDefaults& defaultsOf(Quantity q) { return kDefaults[static_cast<int>(q)]; }

}  // namespace

UnitSetTable& UnitSets() {
  // A type of its own, so that the table is this one state the session forgets.
  struct Table {
    // Before a load the names are empty and the factors 0. UnitFactor reads such factors as 1, but
    // IsCelsius is true, because 0 is also the Celsius marker.
    UnitSetTable sets;
  };
  return SessionOwned<Table>().sets;
}

// Stores the factor as given, narrowed to float: unlike LoadJobUnitRows it neither replaces 0 by 1
// nor turns a JETS ratio round. An entry other than 1 or 2 throws std::out_of_range.
void SetUnitEntry(int entry, const UnitQuantity& quantity) { units::UnitSets()[entry].Set(quantity); }

// The entries are separate values, so after a copy from 1 to 2 later changes to entry 1 leave the
// old units in entry 2 intact.
void CopyUnitSet(int toEntry, int fromEntry) {
  UnitSetTable& sets = units::UnitSets();
  sets[toEntry] = sets[fromEntry];
}

// 212 gives (212 - 32) * 5 / 9 = 100, and 100 gives 1.8 * 100 + 32 = 212. Multiplying before
// dividing keeps the sum in double; a bracketed (5 / 9) would be integer division and yield 0.
double ConvertTemperature(double value, bool toCelsius) { return toCelsius ? (value - 32) * 5 / 9 : 1.8 * value + 32; }

QString UnitLabel(Quantity q) { return units::UnitSets()[1].UnitLabel(q); }

QString UnitCaption(const QString& title, Quantity q, const QString& lineBreak) {
  return title + lineBreak + QLatin1Char('(') + UnitLabel(q) + QLatin1Char(')');
}

QString WeightPerLengthLabel() { return UnitLabel(Quantity::WEIGHT) + QLatin1Char('/') + UnitLabel(Quantity::LENGTH); }

QString CalcItemWeight(const QString& toolGroup, const QString& idText, const QString& odText,
                       const QString& weightPerLength, const QString& lengthText, bool* badDiameter) {
  // Takes UnitFactor, not RawFactor, so that no factor passed on is 0: a WEIGHT factor of 0
  // arrives as 0.4535924 when the IMPACT unit is not the pound, otherwise as 1.
  const UnitSet& set = units::UnitSets()[1];
  ItemWeightFactors factors;
  factors.length = float(set.UnitFactor(Quantity::LENGTH));
  factors.od = float(set.UnitFactor(Quantity::OD));
  factors.id = float(set.UnitFactor(Quantity::ID));
  factors.weight = float(set.UnitFactor(Quantity::WEIGHT));
  return kelvane::CalcItemWeight(toolGroup, idText, odText, weightPerLength, lengthText, factors, badDiameter);
}

// VISCOSITY and YIELDPT give a single blank, which is not empty, so SetDefaultUnitNames still
// counts them as having a default name.
QString DefaultUnitName(Quantity q) {
  const char* name = defaultsOf(q).unitName;
  return name ? QString::fromLatin1(name) : QString();
}

QString SettingsKey(Quantity q) {
  const char* key = defaultsOf(q).settingsKey;
  return key ? QString::fromLatin1(key) : QString();
}

// The order of the parts must match the one LoadINIUnitDefaults splits by. WEIGHT gives
// "lbf,1,Lbs"; DLS has no default name, so its label stands in and gives "Deg/100Ft,1,Deg/100Ft".
QString OilfieldSettingsValue(Quantity q) {
  const QString name = DefaultUnitName(q);
  const QString label = OilfieldUnitLabel(q);
  return label + QStringLiteral(",1,") + (name.isEmpty() ? label : name);
}

// --- Loading -------------------------------------------------------------------------

void LoadJobUnitRows(const QVector<JobUnitRow>& rows) {
  UnitSet& set = units::UnitSets()[1];
  // Rows are applied in turn, so when two name the same quantity the later one wins.
  for (const JobUnitRow& row : rows) {
    const auto q = QuantityFromName(row.Measurement);
    if (!q) continue;
    std::optional<double> conversion;
    // The column may hold text or a number. Text has to pass StrictNumber; a null or a value with
    // no conversion to double leaves `conversion` empty, which becomes the factor 1 below.
    if (row.Conversion.typeId() == QMetaType::QString) conversion = StrictNumber(row.Conversion.toString());
    else if (!row.Conversion.isNull() && row.Conversion.canConvert<double>()) conversion = row.Conversion.toDouble();
    // Narrowed before the test for 0, so a number too small for a float also counts as 0. A
    // TEMPERATURE that cannot be read becomes 1, Fahrenheit; only a readable 0 marks Celsius.
    float factor = conversion ? static_cast<float>(*conversion) : 0.0f;
    // Temperature keeps its Celsius marker: a later change to Fahrenheit must see it.
    if (!conversion || (factor == 0 && *q != Quantity::TEMPERATURE)) factor = 1;
    // A stored 32 becomes 1 / 32 = 0.03125. The inverted value is what RawFactor returns, and
    // UnitFactor does not turn it again because it is no longer above 1.
    if (*q == Quantity::JETS && factor > 1) factor = 1 / factor;
    // Name and label both come from the one label column. An empty label is stored as it is, and
    // UnitSet::UnitLabel then shows the oilfield label.
    set.SetUnitName(*q, row.UnitLabel);
    set.SetUnitLabel(*q, row.UnitLabel);
    set.SetFactor(*q, factor);
  }
}

void LoadJobUnits(int /*source*/) {
  const SessionContext& context = session().context;
  // All rows are collected before entry 1 is touched, so a read that fails half way cannot leave a
  // mixture of saved rows and older units.
  QVector<JobUnitRow> rows;
  try {
    const QSqlDatabase db = db::Open(context.JobDatabasePath);
    QSqlQuery q = db::Exec(db,
                           QStringLiteral("SELECT [Measurement], [Conversion], [Unit Label] FROM [tbljobunits] "
                                          "WHERE [Job Id] = ? ORDER BY [Measurement]"),
                           {context.CurrentJobID});
    while (q.next()) rows.push_back({q.value(0).toString(), q.value(1), q.value(2).toString()});
  } catch (const db::DbError& e) {
    // The defaults go in before the message is shown, so entry 1 is already filled while the user
    // reads it.
    LoadINIUnitDefaults();
    db::ShowError(e);
    return;
  }
  // LoadJobUnitRows would change nothing for an empty list, and entry 1 would keep the units of
  // whatever was loaded before.
  if (rows.isEmpty()) {
    LoadINIUnitDefaults();
    return;
  }
  LoadJobUnitRows(rows);
}

void LoadJobUnits(const data::DataSource& unitSource) {
  const int measurement = unitSource.fieldIndex(QStringLiteral("Measurement"));
  const int conversion = unitSource.fieldIndex(QStringLiteral("Conversion"));
  const int label = unitSource.fieldIndex(QStringLiteral("Unit Label"));
  // A source lacking one of the three fields leaves entry 1 as it was; the settings defaults are
  // taken only when the fields exist but there are no records.
  if (measurement < 0 || conversion < 0 || label < 0) return;
  QVector<JobUnitRow> rows;
  for (int r = 0; r < unitSource.recordCount(); ++r)
    rows.push_back({unitSource.valueAt(r, measurement).toString(), unitSource.valueAt(r, conversion),
                    unitSource.valueAt(r, label).toString()});
  if (rows.isEmpty()) {
    LoadINIUnitDefaults();
    return;
  }
  LoadJobUnitRows(rows);
}

// Factors are stored raw: a 0 stays 0, which SetDefaultUnitNames relies on to find the quantities
// still to be filled, and UnitFactor applies its fallbacks on reading. For example,
// "M,.3048,Meters" gives the label "M", the factor .3048 and the name "Meters".
void LoadINIUnitDefaults() {
  UnitSet& set = units::UnitSets()[1];
  for (Quantity q : kAllQuantities) {
    const QString key = SettingsKey(q);
    // CURRENCY has no key and is passed over, so it keeps the name, label and factor it had before
    // the call.
    if (key.isEmpty()) continue;
    const QString value = ReadINI(kSettingsFile, QStringLiteral("BHA"), key);
    set.SetUnitLabel(q, GetDelimitedField(value, 1, QLatin1Char(',')).toString());
    set.SetFactor(q, static_cast<float>(Val(GetDelimitedField(value, 2, QLatin1Char(',')))));
    set.SetUnitName(q, GetDelimitedField(value, 3, QLatin1Char(',')).toString());
  }
}

void SetDefaultUnitNames() {
  LoadINIUnitDefaults();
  UnitSet& set = units::UnitSets()[1];
  for (Quantity q : kAllQuantities) {
    const QString name = DefaultUnitName(q);
    // The quantities without a default name keep a factor of 0. For TEMPERATURE this matters,
    // since 0 there means Celsius and must not be overwritten by 1.
    if (name.isEmpty() || set.RawFactor(q) != 0) continue;
    // The label is not set here; if it is empty, UnitSet::UnitLabel supplies the oilfield one.
    set.SetFactor(q, 1);
    set.SetUnitName(q, name);
  }
}

// --- Unit systems and job rows -------------------------------------------------------

const QVector<MeasurementUnitRow>& MeasurementUnitSeeds() {
  // The seed rows are those of the blank template (the string-weight rows per US ton).
  static const QVector<MeasurementUnitRow> seeds = [] {
    QVector<MeasurementUnitRow> rows;
    for (const schema::UnitSystemRow& r : schema::UnitSeedRows())
      rows << MeasurementUnitRow{r.measurement, r.unit, r.conversion, r.description, r.system};
    return rows;
  }();
  // Built on the first call and kept for the life of the program, so callers may hold the
  // reference.
  return seeds;
}

CountryGroup CountryGroupOf(const QString& country) {
  static const QStringList unitedStates = {"US", "U.S.", "UNITED STATES", "USA", "U.S.A.", "U.S. OF A", "US OF A", ""};
  static const QStringList canada = {"CANADA", "CAN"};
  static const QStringList british = {"ENGLAND", "GREAT BRITAN", "GB", "G.B.", "SCOTLAND"};
  static const QStringList euro = {"ITALY",      "KOSOVO",      "LATVIA",  "LUXEMBOURG", "MALTA",      "MONACO",
                                   "MONTENEGRO", "NETHERLANDS", "HOLLAND", "PORTUGAL",   "SAN MARINO", "SLOVENIA",
                                   "SPAIN",      "ANDORRA",     "AUSTRIA", "BELGIUM",    "CYPRUS",     "ESTONIA",
                                   "FINLAND",    "FRANCE",      "GERMANY", "GREECE",     "IRELAND"};
  // The lists are matched exactly against this trimmed, upper-case text, so an entry added to them
  // must be in capitals. A country found in no list is Other.
  const QString c = country.trimmed().toUpper();
  if (unitedStates.contains(c)) return CountryGroup::UnitedStates;
  if (canada.contains(c)) return CountryGroup::Canada;
  if (british.contains(c)) return CountryGroup::British;
  if (euro.contains(c)) return CountryGroup::Euro;
  return CountryGroup::Other;
}

QString KilogramsQuestion() { return QStringLiteral("Are your component Weights in Kilograms for this job? "); }

std::optional<MeasurementUnitRow> CountryUnitDefault(const QString& measurement, const QString& country,
                                                     bool kilograms) {
  // Puts the measurement in the row as the caller spelled it and leaves System empty, as a country
  // default belongs to no unit system.
  const auto row = [&](const char* unit, const char* conversion, const QString& label) {
    return MeasurementUnitRow{measurement, QString::fromUtf8(unit), QString::fromLatin1(conversion), label, QString()};
  };
  const CountryGroup group = CountryGroupOf(country);
  const bool us = group == CountryGroup::UnitedStates;
  const bool canada = group == CountryGroup::Canada;
  const QString m = measurement.toUpper();
  if (m == QLatin1String("CURRENCY")) {
    if (canada) return row("Canadian Dollar", "1", QStringLiteral("$"));
    if (group == CountryGroup::British) return row("Pound", "1", QStringLiteral("£"));
    if (group == CountryGroup::Euro) return row("Euro", "1", QStringLiteral("€"));
    return row("US Dollar", "1", QStringLiteral("$"));
  }
  if (m == QLatin1String("WEIGHT")) {
    // Canada gets kilograms whatever the flag says and the United States always pounds; only for
    // the other groups does `kilograms` decide.
    if (canada || (!us && kilograms)) return row("Kilogram", ".45359237", QStringLiteral("Kg"));
    return row("Pound", "1", QStringLiteral("lbf"));
  }
  if (m == QLatin1String("STRING WEIGHT")) {
    // The factor is per US ton: 10 US tons become 8.896 k-Dan.
    if (canada) return row("Kilo Deca-Newton", "0.889644323", QStringLiteral("k-Dan"));
    return row("TONS", "1", QStringLiteral("Tons"));
  }
  if (m == QLatin1String("TEMPERATURE")) {
    if (us) return row("Fahrenheit", "1", QStringLiteral("F°"));
    // "0" is the Celsius marker, not a factor to multiply by. Only the United States group gets
    // Fahrenheit.
    return row("Celsius", "0", QStringLiteral("C°"));
  }
  if (m == QLatin1String("DLS")) {
    // France is in the Euro group, so the country itself has to be tested. Ten metres are
    // 32.80839895 ft, hence 3 degrees per 100 ft become about 0.984 degrees per 10 m.
    if (country.trimmed().toUpper() == QLatin1String("FRANCE"))
      return row("Degrees/10 Meters", ".3280839895", QStringLiteral("Deg/10m"));
    return row("Degrees/100Feet", "1", QStringLiteral("Deg/100Ft"));
  }
  return std::nullopt;
}

bool AddMeasurementUnits(const QString& measurement, const QString& table, int fieldIndex) {
  try {
    // The overload called here rethrows a busy error; the catch below turns that into false as
    // well, so callers of this form see no exception.
    return AddMeasurementUnits(db::Open(session().context.JobDatabasePath), measurement, table, fieldIndex);
  } catch (const std::exception&) {
    return false;
  }
}

bool AddMeasurementUnits(const QSqlDatabase& db, const QString& measurement, const QString& table, int fieldIndex) {
  QVector<MeasurementUnitRow> seeds;
  for (const MeasurementUnitRow& seed : MeasurementUnitSeeds())
    if (seed.Measurement.compare(measurement, Qt::CaseInsensitive) == 0) seeds << seed;
  try {
    const schema::Table& t = schema::GetTable(table);
    const QString field = t.at(fieldIndex).name;
    const QString quotedTable = db::QuoteIdentifier(t.name);
    const QVariant existing = db::Scalar(db,
                                         QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ? COLLATE NOCASE")
                                             .arg(quotedTable, db::QuoteIdentifier(field)),
                                         {measurement});
    // Checked before the transaction is opened, so the usual case, where the rows are already
    // there, writes nothing.
    if (existing.toInt() > 0 || seeds.isEmpty()) return false;

    // The seed values go into the second to sixth fields; the first is the row's number.
    QStringList columns;
    // Relies on the table having at least six fields, in the order number, measurement, unit,
    // conversion, description, system; the seed values are bound by position.
    for (int i = 0; i < 6; ++i) columns << db::QuoteIdentifier(t.at(i).name);
    const bool numbered = t.at(0).type == schema::FieldType::Long || t.at(0).type == schema::FieldType::Integer;
    db::Transaction transaction(db);
    // Read inside the transaction that also inserts. If the highest number is 12, three seeds get
    // 13, 14 and 15; an empty table starts at 1. When the first field is not an integer type, the
    // insert leaves that column out instead.
    qint64 next =
        numbered
            ? db::Scalar(db, QStringLiteral("SELECT COALESCE(MAX(%1), 0) + 1 FROM %2").arg(columns[0], quotedTable))
                  .toLongLong()
            : 0;
    for (const MeasurementUnitRow& seed : seeds) {
      const QVariantList values{seed.Measurement, seed.Unit, seed.Conversion, seed.UnitDescription, seed.System};
      if (numbered)
        db::Exec(db,
                 QStringLiteral("INSERT INTO %1 (%2) VALUES (?, ?, ?, ?, ?, ?)")
                     .arg(quotedTable, columns.join(QStringLiteral(", "))),
                 QVariantList{next++} + values);
      else
        db::Exec(db,
                 QStringLiteral("INSERT INTO %1 (%2) VALUES (?, ?, ?, ?, ?)")
                     .arg(quotedTable, columns.mid(1).join(QStringLiteral(", "))),
                 values);
    }
    transaction.commit();
    return true;
  } catch (const db::DbError& e) {
    // A busy file ends the seeding (the caller's next seeds would wait for the same lock).
    if (db::IsBusyError(e.message())) throw;
    return false;
  } catch (const std::exception&) {
    // Seeding runs at every load of the job window and never stops it.
    return false;
  }
}

bool AddJobUnitSet(const QSqlDatabase& db, const QString& jobId, const QString& system, bool onlyWhenNone) {
  // With `onlyWhenNone` false the new rows are added beside those the job already has; nothing is
  // deleted here.
  if (onlyWhenNone &&
      db::Scalar(db, QStringLiteral("SELECT count(*) FROM [tbljobunits] WHERE [JOB ID] = ?"), {jobId}).toInt() > 0)
    return false;
  // Reads the whole result into memory before the inserts start. DISTINCT keeps a row that is
  // repeated in the system table from reaching the job twice.
  const auto systemRows = [&db](const QString& name) {
    QVector<QVariantList> rows;
    QSqlQuery q = db::Exec(db,
                           QStringLiteral("SELECT DISTINCT [MEASUREMENT], [UNIT], [CONVERSION], [UNIT DESCRIPTION] "
                                          "FROM [TBKMEASUREMENTUNITS] WHERE [SYSTEM] = ?"),
                           {name});
    while (q.next()) rows << QVariantList{q.value(0), q.value(1), q.value(2), q.value(3)};
    return rows;
  };
  QVector<QVariantList> rows = systemRows(system);
  if (rows.isEmpty()) rows = systemRows(QStringLiteral("ENGLISH"));
  // Each row's four values follow the job id, so the SELECT above and the column list below must
  // keep the same order.
  for (const QVariantList& r : rows)
    db::Exec(db,
             QStringLiteral("INSERT INTO [tbljobunits] ([JOB ID], [Measurement], [Unit], [Conversion], [Unit Label]) "
                            "VALUES (?, ?, ?, ?, ?)"),
             QVariantList{jobId} + r);
  return !rows.isEmpty();
}

bool AskKilograms() {
  return platform::MsgBox(KilogramsQuestion(), platform::Buttons::YesNo, platform::Icon::Question, QString(), 2) ==
         platform::Answer::Yes;
}

bool SetCountryUnits(const QString& measurement, const QSqlDatabase& db, const QString& jobId, const QString& country,
                     const std::function<bool()>& weightsInKilograms) {
  try {
    const QVariant existing = db::Scalar(db,
                                         QStringLiteral("SELECT count(*) FROM [tbljobunits] WHERE [Measurement] = ? "
                                                        "COLLATE NOCASE AND [Job id] = ?"),
                                         {measurement, jobId});
    // Tests the measurement with a throwaway default, so the user is not asked about kilograms
    // when no row would be added anyway.
    if (existing.toInt() > 0 || !CountryUnitDefault(measurement, country)) return false;
    bool kilograms = false;
    const CountryGroup group = CountryGroupOf(country);
    if (measurement.toUpper() == QLatin1String("WEIGHT") && group != CountryGroup::UnitedStates &&
        group != CountryGroup::Canada)
      kilograms = weightsInKilograms();
    // Holds a value whenever the check above passed, because whether there is a default depends on
    // the measurement alone, not on the answer.
    const MeasurementUnitRow row = *CountryUnitDefault(measurement, country, kilograms);
    db::Exec(db,
             QStringLiteral("INSERT INTO [tbljobunits] ([JOB ID], [Measurement], [Unit], [Conversion], [Unit Label]) "
                            "VALUES (?, ?, ?, ?, ?)"),
             {jobId, measurement, row.Unit, row.Conversion, row.UnitDescription});
    return true;
  } catch (const std::exception&) {
    // A busy database ends here too, as false, unlike in AddMeasurementUnits on an open database.
    return false;
  }
}

void SeedStandardRows(const QSqlDatabase& db) {
  // Each seed stands alone: one that fails (a table an old database lacks) leaves the others.
  // A busy file ends them all at once: another program holds a long write, each seed would
  // wait its whole time for it, and the next start seeds what is still missing.
  try {
    // AddMeasurementUnits answers other errors with false, so the loop goes on to the next
    // measurement; a busy error is thrown and leaves for the outer catch.
    for (const char* measurement : {"Weight", "String Weight", "DLS", "Temperature", "Currency"})
      AddMeasurementUnits(db, QString::fromLatin1(measurement));
    for (const auto& seed : {&schema::SeedFlowUnit, &schema::SeedLookupTables}) {
      try {
        seed(db);
      } catch (const db::DbError& e) {
        // A rethrow is not caught by the handler next to it but by the outer one, which ends the
        // remaining seeds without reporting anything.
        if (db::IsBusyError(e.message())) throw;
      } catch (const std::exception&) {
      }
    }
  } catch (const db::DbError&) {
  }
}

}  // namespace kelvane::units
