/*
 * Checks that a job's stored values are rewritten correctly when its units change. The database
 * tests insert rows, put the old units in entry 2 and the new ones in entry 1 of the shared unit
 * sets, then run ConvertJobUnits for the whole set or ConvertJobQuantity for one quantity. They
 * read the rows back, and many also check the messages shown or the unit sets. Two tests work
 * without rows: one holds the list of converted fields against the schema, the other checks the
 * ratios computed from two sets. Entries must be set again before each run, since a successful one
 * leaves entry 2 equal to entry 1.
 */
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

#include "core/format/Drilling.h"
#include "core/schema/Schema.h"
#include "core/units/Conversion.h"
#include "core/units/UnitSet.h"
#include "core/units/Units.h"
#include "tests/units/UnitsFixture.h"

using namespace kelvane;
using namespace kelvane::units;
using kelvane::test::UnitsDatabaseTest;

namespace {

// Oilfield units: every factor 1, temperatures in Fahrenheit.
UnitSet Oilfield() {
  // Names and labels are filled with the quantity's own name, so two sets built here are equal
  // until a factor is changed and can be compared whole with ==.
  UnitSet set;
  for (Quantity q : kAllQuantities) {
    set.SetFactor(q, 1);
    set.SetUnitName(q, QuantityName(q));
    set.SetUnitLabel(q, QuantityName(q));
  }
  return set;
}

// The metric units of the standard unit systems.
UnitSet Metric() {
  // Starting from the oilfield set leaves a factor of 1 on a quantity the list below does not
  // name, such as HHP.
  UnitSet set = Oilfield();
  // A factor is the number of new units in one oilfield unit: 1000 ft * 0.3048 = 304.8 m. TFA is
  // an area, so its factor is 25.4 * 25.4 = 645.16. DLS goes from degrees per 100 ft (30.48 m) to
  // degrees per 30 m, 30 / 30.48 = 0.98425. The temperature entry is a marker for Celsius and not
  // a multiplier, because that change needs an offset as well.
  const std::pair<Quantity, float> factors[] = {{Quantity::LENGTH, 0.3048f},
                                                {Quantity::OD, 25.4f},
                                                {Quantity::ID, 25.4f},
                                                {Quantity::WEIGHT, 0.45359237f},
                                                {Quantity::STRING_WEIGHT, 0.90718474f},
                                                {Quantity::DENSITY, 119.8264273f},
                                                {Quantity::PRESSURE, 6.894757293f},
                                                {Quantity::VISCOSITY, 1.0f},
                                                {Quantity::YIELDPT, 0.478802589f},
                                                {Quantity::FLOWRATE, 0.003785411f},
                                                {Quantity::TFA, 645.16f},
                                                {Quantity::DLS, 0.9842519685f},
                                                {Quantity::TEMPERATURE, kCelsius}};
  for (const auto& [q, f] : factors) set.SetFactor(q, f);
  return set;
}

// Adds to the database fixture the means to set the two unit entries and to read converted values
// back. The unit sets outlive a single test, so SetUp overwrites entries 1 and 2 to keep one
// test's factors out of the next.
class ConversionTest : public UnitsDatabaseTest {
 protected:
  void SetUp() override {
    UnitsDatabaseTest::SetUp();
    // With both entries equal, a conversion has nothing to change until a test makes them differ.
    units::UnitSets()[1] = Oilfield();
    units::UnitSets()[2] = Oilfield();
  }

  // Entry 2 holds the units the values are in, entry 1 the new ones.
  void change(const UnitSet& from, const UnitSet& to) {
    units::UnitSets()[2] = from;
    units::UnitSets()[1] = to;
  }
  // Makes the two entries differ in one quantity. Entry 1 is copied to entry 2 before the old
  // factor is written there, as a later copy would overwrite it. Whatever else entry 1 holds ends
  // up on both sides, which is how the DLS case below runs with metric lengths before and after.
  void changeOne(Quantity q, float from, float to) {
    units::UnitSets()[1].SetFactor(q, to);
    units::UnitSets()[2] = units::UnitSets()[1];
    units::UnitSets()[2].SetFactor(q, from);
  }

  // The field name is quoted because many contain spaces. The default condition matches every row,
  // so pass a filter once the table holds rows of more than one job. Filling the three places in
  // one arg call keeps a % in a filter from being taken for another place.
  QVariant field(const QString& table, const QString& f, const QString& where = "1") {
    return value(QString("SELECT %1 FROM %2 WHERE %3").arg(db::QuoteIdentifier(f), table, where));
  }
  // NULL and text that is not a plain number, such as "2 1/2", read as 0 here. Use field() where
  // that difference matters.
  double number(const QString& table, const QString& f, const QString& where = "1") {
    return field(table, f, where).toDouble();
  }

  // Tables are dumped in the fixed order of ConvertedTables, so two dumps are equal exactly when
  // the dumped contents are.
  QStringList dumpAll() {
    QStringList all;
    for (const ConvertedTable& t : ConvertedTables()) all << dump(t.table);
    return all;
  }
};

}  // namespace

// Guards the hand-kept lists that drive the conversion. A field listed twice would be multiplied
// twice: 10 ft would become 3.048 and then 0.929.
TEST(ConversionTable, EveryFieldIsAColumnOfItsTableAndEachIsConvertedOnce) {
  QSet<QString> seen;
  for (const ConvertedField& f : ConvertedFields()) {
    const schema::Table* t = schema::FindTable(f.table);
    // Must stop the test on failure, since the pointer is used on the next line.
    ASSERT_NE(t, nullptr) << f.table;
    EXPECT_TRUE(t->has(f.field)) << f.table << "." << f.field;
    // Upper case makes two spellings of one column count as the same, as the database ignores case
    // in column names.
    const QString key = QString(f.table).toUpper() + "." + QString(f.field).toUpper();
    EXPECT_FALSE(seen.contains(key)) << key.toStdString();
    seen << key;
    bool listed = false;
    // Compared with case, unlike the duplicate check above: a field's table must be spelled
    // exactly as in ConvertedTables, because the round-trip test below pairs the two lists the
    // same way.
    for (const ConvertedTable& ct : ConvertedTables()) listed |= qstrcmp(ct.table, f.table) == 0;
    EXPECT_TRUE(listed) << f.table;
  }
  for (const ConvertedTable& ct : ConvertedTables()) {
    const schema::Table& t = schema::GetTable(ct.table);
    EXPECT_TRUE(t.has(ct.jobKey)) << ct.table;
    // Several row keys are held in one text, separated by '|'. Each part must be a column of the
    // table.
    for (const QString& k : QString(ct.rowKeys).split('|')) EXPECT_TRUE(t.has(k)) << ct.table << " " << k.toStdString();
  }
}

// A ratio is the new factor divided by the old one. This test covers the factors that cannot be
// divided as they stand: zeros, which stand for a unit that was not set, and negative ones.
TEST(ConversionRatios, FallbacksForMissingFactors) {
  UnitSet from = Oilfield(), to = Oilfield();
  to.SetFactor(Quantity::STRING_WEIGHT, 0.90718474f);
  from.SetFactor(Quantity::STRING_WEIGHT, 0);  // no unit yet: tons
  to.SetFactor(Quantity::PRESSURE, 6.894757f);
  from.SetFactor(Quantity::PRESSURE, 0);  // any other 0: left alone
  to.SetFactor(Quantity::OD, 0);
  from.SetFactor(Quantity::DLS, 0);  // with metric lengths: degrees per 30 m
  from.SetFactor(Quantity::LENGTH, 0.3048f);
  to.SetFactor(Quantity::LENGTH, 0.3048f);
  to.SetFactor(Quantity::WEIGHT, 0.45359237f);
  to.SetFactor(Quantity::ID, 25.4f);
  const Ratios r = ComputeRatios(from, to);
  // Factors hold seven digits.
  EXPECT_NEAR(r[Quantity::STRING_WEIGHT], 0.90718474, 1e-7);
  // A zero on either side gives a ratio of 1: PRESSURE has it in the old units, OD in the new
  // ones. Stored values then stay as they are instead of becoming infinite or 0.
  EXPECT_DOUBLE_EQ(r[Quantity::PRESSURE], 1);
  EXPECT_DOUBLE_EQ(r[Quantity::OD], 1);
  EXPECT_DOUBLE_EQ(r[Quantity::DLS], 1 / .984252);
  // Weight per length takes the weight ratio divided by the length ratio. Lengths are metric on
  // both sides here, so the length part is 1.
  EXPECT_NEAR(r.of(Measure::WEIGHT_PER_LENGTH), 0.45359237, 1e-7);
  // Holds only if the float 25.4f is taken as the decimal 25.4. Widened directly to double it is
  // about 25.3999996, and its square would miss this comparison.
  EXPECT_DOUBLE_EQ(r.of(Measure::ID_SQUARED), 25.4 * 25.4);

  // With the old lengths in feet, the missing DLS factor no longer stands for degrees per 30 m and
  // the ratio falls back to 1.
  from.SetFactor(Quantity::LENGTH, 1);
  EXPECT_DOUBLE_EQ(ComputeRatios(from, to)[Quantity::DLS], 1);
  // A negative factor gives NaN, which cannot be mistaken for a usable ratio.
  // ANegativeFactorConvertsNothing shows the refusal that a conversion makes of it.
  from.SetFactor(Quantity::OD, -2);
  EXPECT_TRUE(std::isnan(ComputeRatios(from, Oilfield())[Quantity::OD]));
}

// Runs one set of rows through many unit changes, each checked on a single field. The fractions
// are typed as text on purpose, since a conversion has to read them as numbers.
TEST_F(ConversionTest, ExamplesOfTheUnitChanges) {
  sql(R"(INSERT INTO tbljobdateitems ([JOB ID], DATE, [START TIME], [Start Depth], [Flow Temperature], [Bottom Hole Temperature], DLS, [Plastic Viscosity], [Yield Point]) VALUES ('J1', '2024-03-01', '0600', 1000, 212, NULL, 3, 12, 10);
INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No], [Fishing Neck], PerFt, [Stab ODFrace], Weight) VALUES ('J1', 1, 1, '2 1/2', 19.5, '8 1/2', 1000);
INSERT INTO tblBHAINFO ([Job no ID], [BHA #], [Bit to Bend], TFA) VALUES ('J1', 1, 10, 0.75);
INSERT INTO tblJobCasing ([JOB ID], Size, Weight, [Top Depth], [Set Depth]) VALUES ('J1', '9 5/8', 47, 0, '1500 1/2'))");

  struct Case {
    const char* what;
    Quantity quantity;
    // The old factor goes to entry 2 and the new one to entry 1. For TEMPERATURE, 0 means Celsius
    // and 1 Fahrenheit.
    float from, to;
    // True runs ConvertJobUnits, false ConvertJobQuantity. The two can write the same value
    // differently, as the stabiliser cases show with "215.900" and "215.9".
    bool wholeSet;
    const char* table;
    const char* field;
    QVariant expected;  // a double is compared within 1e-3, a text exactly
  };
  // Some results by hand: 1500 1/2 ft * 0.3048 = 457.3524. PerFt follows weight, 19.5 * 0.45359237
  // = 8.845, but is divided by the length ratio, 19.5 / 0.3048 = 63.976. A Celsius reading of 212
  // gives 212 * 9 / 5 + 32 = 413.6. A DLS of 3 without a unit counts as degrees per 30 m, so 3 /
  // 0.984252 = 3.048. TFA grows by the square of the ID ratio, 0.75 * 645.16 = 483.87.
  const Case cases[] = {
      {"depth in metres", Quantity::LENGTH, 1, 0.3048f, true, "tbljobdateitems", "Start Depth", 304.8},
      {"fishing neck fraction", Quantity::LENGTH, 1, 0.3048f, true, "tblBHAitems", "Fishing Neck", 0.762},
      {"bit to bend once", Quantity::LENGTH, 1, 0.3048f, true, "tblBHAINFO", "Bit to Bend", 3.048},
      {"casing set depth fraction", Quantity::LENGTH, 1, 0.3048f, true, "tblJobCasing", "Set Depth", 457.3524},
      {"weight per length by weight", Quantity::WEIGHT, 1, 0.45359237f, true, "tblBHAitems", "PerFt", 8.845},
      {"casing weight", Quantity::WEIGHT, 1, 0.45359237f, true, "tblJobCasing", "Weight", 21.319},
      {"weight per length by length alone", Quantity::LENGTH, 1, 0.3048f, false, "tblBHAitems", "PerFt", 63.976},
      {"stabiliser OD, whole set", Quantity::OD, 1, 25.4f, true, "tblBHAitems", "Stab ODFrace", "215.900"},
      {"stabiliser OD, one quantity", Quantity::OD, 1, 25.4f, false, "tblBHAitems", "Stab ODFrace", "215.9"},
      {"temperature to Celsius", Quantity::TEMPERATURE, 1, 0, false, "tbljobdateitems", "Flow Temperature", 100.0},
      {"temperature to Fahrenheit", Quantity::TEMPERATURE, 0, 1, true, "tbljobdateitems", "Flow Temperature", 413.6},
      {"temperature unchanged", Quantity::TEMPERATURE, 0, 0, true, "tbljobdateitems", "Flow Temperature", 212.0},
      {"blank temperature stays blank", Quantity::TEMPERATURE, 1, 0, true, "tbljobdateitems", "Bottom Hole Temperature",
       QVariant()},
      {"DLS of a metric job without a DLS unit", Quantity::DLS, 0, 1, true, "tbljobdateitems", "DLS", 3.048},
      {"yield point by its own unit", Quantity::YIELDPT, 1, 0.478802589f, false, "tbljobdateitems", "Yield Point",
       4.788},
      {"plastic viscosity untouched by yield point", Quantity::YIELDPT, 1, 0.478802589f, false, "tbljobdateitems",
       "Plastic Viscosity", 12.0},
      {"bit TFA by the ID squared", Quantity::ID, 1, 25.4f, false, "tblBHAINFO", "TFA", 483.87},
      {"no change leaves fractions as typed", Quantity::HHP, 1, 1, true, "tblBHAitems", "Fishing Neck", "2 1/2"},
      {"a ratio of 1 leaves fractions as typed", Quantity::LENGTH, 1, 1, true, "tblBHAitems", "Fishing Neck", "2 1/2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Start from the fixture rows each time.
    db::Transaction undo(db_);
    // The transaction takes back the rows but not the unit sets, which live in memory. Resetting
    // entry 1 is enough, as changeOne copies it to entry 2.
    units::UnitSets()[1] = Oilfield();
    // Metric lengths are what make a missing DLS factor mean degrees per 30 m; with feet the ratio
    // would be 1.
    if (c.quantity == Quantity::DLS) units::UnitSets()[1].SetFactor(Quantity::LENGTH, 0.3048f);
    changeOne(c.quantity, c.from, c.to);
    const ConversionResult result =
        c.wholeSet ? ConvertJobUnits() : ConvertJobQuantity(QuantityName(c.quantity).toLower());
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    const QVariant got = field(c.table, c.field);
    if (c.expected.typeId() == QMetaType::QString) EXPECT_EQ(got.toString(), c.expected.toString());
    else if (c.expected.isNull()) EXPECT_TRUE(got.isNull()) << got.toString().toStdString();
    else EXPECT_NEAR(got.toDouble(), c.expected.toDouble(), 1e-3) << got.toString().toStdString();
    EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
  }
}

// Fields of the same row that measure another quantity must keep their values: Length becomes 30 *
// 0.3048 = 9.144 while OD stays 8.
TEST_F(ConversionTest, OneQuantityTouchesOnlyItsFieldsAndThenCopiesTheEntry) {
  sql(R"(INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No], Length, OD, [Fishing Neck]) VALUES ('J1', 1, 1, 30, 8, '2.5');
INSERT INTO tblJOB ([Job ID], LINER1, KellyLength) VALUES ('J1', 6.5, 40))");
  changeOne(Quantity::LENGTH, 1, 0.3048f);
  ASSERT_TRUE(ConvertJobQuantity("Length").ok);
  EXPECT_NEAR(number("tblBHAitems", "Length"), 9.144, 1e-9);
  EXPECT_NEAR(number("tblBHAitems", "Fishing Neck"), 0.762, 1e-9);
  EXPECT_NEAR(number("tblJOB", "KellyLength"), 12.192, 1e-9);
  EXPECT_EQ(number("tblBHAitems", "OD"), 8);
  EXPECT_EQ(number("tblJOB", "LINER1"), 6.5);
  // After success the stored values are in the new units, so entry 2 has to say so. If it kept the
  // old factor, the next run would convert the same values again.
  EXPECT_EQ(units::UnitSets()[2], units::UnitSets()[1]);

  // A quantity no stored value measures changes nothing but the entry.
  const QStringList before = dumpAll();
  changeOne(Quantity::HHP, 1, 0.7457f);
  ASSERT_TRUE(ConvertJobQuantity("HHP").ok);
  EXPECT_EQ(dumpAll(), before);
  EXPECT_EQ(units::UnitSets()[2], units::UnitSets()[1]);
}

// Converts all listed fields to metric and back, so a field whose two directions do not cancel out
// shows up by name.
TEST_F(ConversionTest, AChangeAndItsReverseGiveEveryValueBack) {
  // One row per table with every converted field filled; values that read the same by
  // every rule.
  double seed = 1.25;
  QHash<QString, double> original;
  for (const ConvertedTable& t : ConvertedTables()) {
    QStringList columns{t.jobKey};
    QVariantList values{"J1"};
    for (const ConvertedField& f : ConvertedFields()) {
      if (qstrcmp(f.table, t.table) != 0) continue;
      // Gives the fields varied values, the first being 1.25 * 1.7 + 3.3 = 5.425. The division
      // below keeps them from growing without bound, and rounding to three decimals keeps them
      // short.
      seed = seed * 1.7 + 3.3;
      if (seed > 20000) seed = seed / 997;
      const double v = std::round(seed * 1000) / 1000;
      columns << f.field;
      values << v;
      original.insert(QString(t.table) + "." + f.field, v);
    }
    QStringList quoted, marks;
    for (const QString& c : columns) quoted << db::QuoteIdentifier(c), marks << "?";
    db::Exec(db_, QString("INSERT INTO [%1] (%2) VALUES (%3)").arg(t.table, quoted.join(','), marks.join(',')), values);
  }
  // A second job's row that must come through both conversions with its 1000 intact.
  sql("INSERT INTO tbljobdateitems ([JOB ID], [Start Depth]) VALUES ('J2', 1000)");

  change(Oilfield(), Metric());
  ASSERT_TRUE(ConvertJobUnits().ok);
  // Checked halfway because a temperature left alone in both directions would also pass the
  // comparison at the end.
  EXPECT_NEAR(number("tbljobdateitems", "Flow Temperature", "[JOB ID] = 'J1'"),
              (original["tbljobdateitems.Flow Temperature"] - 32) * 5 / 9, 1e-9);
  change(Metric(), Oilfield());
  ASSERT_TRUE(ConvertJobUnits().ok);

  for (const ConvertedField& f : ConvertedFields()) {
    const QString where = db::QuoteIdentifier(schema::JobKey(f.table)) + " = 'J1'";
    const QVariant v = field(f.table, f.field, where);
    // Read through text since some fields store their number as text. The tolerance allows for the
    // rounding of values written that way.
    EXPECT_NEAR(v.toString().toDouble(), original[QString(f.table) + "." + f.field], 1e-4)
        << f.table << "." << f.field << " = " << v.toString().toStdString();
  }
  EXPECT_EQ(number("tbljobdateitems", "Start Depth", "[JOB ID] = 'J2'"), 1000);
  EXPECT_TRUE(messages().isEmpty());
}

// Conversion is all or nothing. With some tables converted and others not, no single unit set
// would describe the stored values any more.
TEST_F(ConversionTest, AFailureMidwayLeavesEveryRowAndTheUnitSetsUnchanged) {
  // The trigger refuses updates of tblBHAINFO, which needs a row there to fire. The other two
  // tables hold lengths that would otherwise be converted.
  sql(R"(INSERT INTO tbljobdateitems ([JOB ID], DATE, [Start Depth]) VALUES ('J1', '2024-03-01', 1000);
INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No], Length) VALUES ('J1', 1, 1, 30);
INSERT INTO tblBHAINFO ([Job no ID], [BHA #], [Bit to Bend]) VALUES ('J1', 1, 10);
CREATE TRIGGER refuse BEFORE UPDATE ON tblBHAINFO BEGIN SELECT RAISE(ABORT, 'the BHA table refused the change'); END)");
  const QStringList before = dumpAll();

  change(Oilfield(), Metric());
  // Taken after change(), so the comparison below covers what the failed conversion did and not
  // the test's own setup.
  const UnitSetTable sets = units::UnitSets();
  ConversionResult result = ConvertJobUnits();
  EXPECT_FALSE(result.ok);
  EXPECT_TRUE(result.error.contains("refused")) << result.error.toStdString();
  EXPECT_EQ(dumpAll(), before);
  EXPECT_EQ(units::UnitSets(), sets);
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages()[0].contains("Nothing was changed"));
  // Which table and fields, in words; no statement.
  EXPECT_TRUE(messages()[0].contains("the values of tblBHAINFO (")) << messages()[0].toStdString();
  EXPECT_TRUE(messages()[0].contains("Bit to Bend")) << messages()[0].toStdString();
  EXPECT_FALSE(messages()[0].contains("UPDATE")) << messages()[0].toStdString();
  EXPECT_LT(messages()[0].size(), 600);

  // The same refusal through the one-quantity path, which must not copy entry 1 to entry 2 when it
  // fails.
  changeOne(Quantity::LENGTH, 1, 0.3048f);
  const UnitSetTable one = units::UnitSets();
  EXPECT_FALSE(ConvertJobQuantity("LENGTH").ok);
  EXPECT_EQ(dumpAll(), before);
  EXPECT_EQ(units::UnitSets(), one);  // entry 2 still holds the units the values are in
}

// A value that cannot be read as a number is kept as typed and reported, and does not stop the
// conversion of the rest.
TEST_F(ConversionTest, UnreadableValuesAreLeftAndListed) {
  // One transaction for all the inserts spares a commit per row. It has to be committed before the
  // conversion starts.
  db::Transaction insert(db_);
  for (int i = 0; i < 3000; ++i)
    db::Exec(db_,
             "INSERT INTO tbljobdateitems ([JOB ID], DATE, [START TIME], WOB, [Pick Up wt]) VALUES (?, ?, ?, ?, ?)",
             {"J1", "2024-03-01", QString("%1").arg(i, 4, 10, QChar('0')), i == 1234 ? "1/2" : (i == 77 ? "abc" : "20"),
              100});
  db::Exec(db_, "INSERT INTO tblBHAINFO ([Job no ID], [BHA #], RS_Stab_to_top) VALUES ('J1', 4, 'N/A')");
  insert.commit();

  changeOne(Quantity::STRING_WEIGHT, 1, 2);
  ConversionResult result = ConvertJobQuantity("STRING WEIGHT");
  ASSERT_TRUE(result.ok);
  // Rows 77 and 1234 hold "abc" and "1/2", which leaves 3000 - 2 = 2998 rows going from 20 to 40.
  EXPECT_EQ(result.skipped.size(), 2);
  EXPECT_EQ(value("SELECT WOB FROM tbljobdateitems WHERE [START TIME] = '1234'").toString(), "1/2");
  EXPECT_EQ(value("SELECT WOB FROM tbljobdateitems WHERE [START TIME] = '0077'").toString(), "abc");
  EXPECT_EQ(value("SELECT count(*) FROM tbljobdateitems WHERE WOB = '40'").toInt(), 2998);
  // All 3000 rows count here: skipping is by field, so the two rows with an unreadable WOB still
  // have their other weight doubled.
  EXPECT_EQ(value("SELECT count(*) FROM tbljobdateitems WHERE [Pick Up wt] = 200").toInt(), 3000);
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages()[0].contains("tbljobdateitems (DATE 2024-03-01, START TIME 1234): WOB = \"1/2\""))
      << messages()[0].toStdString();

  platform::Dialogs::clearHistory();
  changeOne(Quantity::LENGTH, 1, 0.3048f);
  result = ConvertJobQuantity("LENGTH");
  ASSERT_EQ(result.skipped.size(), 1);
  // A skipped row is named by its key columns with their values, so the user can find it.
  EXPECT_EQ(result.skipped[0].row, "BHA # 4");
  EXPECT_EQ(value("SELECT RS_Stab_to_top FROM tblBHAINFO").toString(), "N/A");
}

TEST_F(ConversionTest, OnlyTheCurrentJobIsConvertedEvenWithAnApostropheInItsId) {
  session().context.CurrentJobID = "O'Brien #2";
  db::Exec(db_, "INSERT INTO tbljobdateitems ([JOB ID], [End Depth]) VALUES (?, 500)", {"O'Brien #2"});
  // Job 'O' is what the other ID would become if it were cut at its apostrophe, so a badly quoted
  // ID would change this row.
  sql("INSERT INTO tbljobdateitems ([JOB ID], [End Depth]) VALUES ('O', 500)");
  changeOne(Quantity::LENGTH, 1, 0.3048f);
  ASSERT_TRUE(ConvertJobQuantity("LENGTH").ok);
  EXPECT_NEAR(number("tbljobdateitems", "End Depth", "[JOB ID] = 'O''Brien #2'"), 152.4, 1e-9);
  EXPECT_EQ(number("tbljobdateitems", "End Depth", "[JOB ID] = 'O'"), 500);
}

// The refusal comes before anything is written, and the message names the quantity whose factor
// has to be corrected.
TEST_F(ConversionTest, ANegativeFactorConvertsNothing) {
  sql("INSERT INTO tbljobdateitems ([JOB ID], [End Depth]) VALUES ('J1', 500)");
  changeOne(Quantity::LENGTH, 1, -0.3048f);
  const UnitSetTable sets = units::UnitSets();
  EXPECT_FALSE(ConvertJobQuantity("LENGTH").ok);
  EXPECT_EQ(number("tbljobdateitems", "End Depth"), 500);
  EXPECT_EQ(units::UnitSets(), sets);
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages()[0].contains("LENGTH is negative"));
}

TEST_F(ConversionTest, ACelsiusJobLoadedFromItsRowsConvertsToFahrenheit) {
  sql(R"(INSERT INTO tbljobunits VALUES ('J1', 'Temperature', 'Celsius', '0', 'C°');
INSERT INTO tbljobdateitems ([JOB ID], [Bottom Hole Temperature]) VALUES ('J1', 100))");
  LoadJobUnits();
  // Entry 2 receives the loaded Celsius units. This has to come before the next line changes entry
  // 1, or the old unit would be lost and nothing would be converted.
  CopyUnitSet(2, 1);                          // the unit grid's row is entered
  SetUnitEntry(1, {"Temperature", "F°", 1});  // Fahrenheit is picked
  // 100 * 9 / 5 + 32 = 212. A Celsius marker lost while loading would leave the value at 100.
  ASSERT_TRUE(ConvertJobQuantity("TEMPERATURE").ok);
  EXPECT_DOUBLE_EQ(number("tbljobdateitems", "Bottom Hole Temperature"), 212);
  EXPECT_FALSE(units::UnitSets()[2].IsCelsius());
}

// A grid of the job window keeps its read open while it has rows left to fetch; a conversion
// on the same connection meanwhile converts every table, and a second one too.
TEST_F(ConversionTest, AReadLeftOpenOnTheConnectionDoesNotStopTheConversion) {
  for (int i = 0; i < 3; ++i)
    sql(QString(
            "INSERT INTO tbljobdateitems ([JOB ID], [START TIME], [Start Depth], WOB) VALUES ('J1', '%1', 1000, '20')")
            .arg(i));
  sql("INSERT INTO tblBHAINFO ([Job no ID], [BHA #], RS_Stab_to_top) VALUES ('J1', 1, '10')");
  QSqlQuery open(db_);
  open.setForwardOnly(true);
  ASSERT_TRUE(open.exec("SELECT * FROM tbljobdateitems"));
  // One row of three is fetched, so the statement stays active on the connection during both
  // conversions.
  ASSERT_TRUE(open.next());

  changeOne(Quantity::LENGTH, 1, 0.3048f);
  ASSERT_TRUE(ConvertJobQuantity("LENGTH").ok) << messages().join('\n').toStdString();
  EXPECT_NEAR(number("tbljobdateitems", "Start Depth"), 304.8, 1e-9);
  EXPECT_NEAR(field("tblBHAINFO", "RS_Stab_to_top").toString().toDouble(), 3.048, 1e-9);
  changeOne(Quantity::STRING_WEIGHT, 1, 2);
  ASSERT_TRUE(ConvertJobQuantity("STRING WEIGHT").ok) << messages().join('\n').toStdString();
  EXPECT_EQ(value("SELECT count(*) FROM tbljobdateitems WHERE WOB = '40'").toInt(), 3);
  // The open read must also survive: the grid can go on fetching after two conversions.
  EXPECT_TRUE(open.next());
}
