/*
 * Checks where a job's units come from and how the standard unit rows get into a database. Loading
 * fills entry 1 of the unit sets from the job's rows in tbljobunits, and from the settings file
 * when there are none or the database cannot be read. The seeding tests add standard rows and
 * repeat the call to show that nothing is added twice. Others give a job the units of its country
 * or of a unit system, where units the job already has win. In the positional inserts, tbljobunits
 * takes job, measurement, unit, conversion and label, in that order.
 */
#include <QFile>
#include <QFileInfo>
#include <functional>

#include "core/data/DataSource.h"
#include "core/schema/Prepare.h"
#include "core/settings/Settings.h"
#include "core/units/UnitSet.h"
#include "core/units/Units.h"
#include "platform/Folders.h"
#include "tests/support/SecondProgram.h"
#include "tests/support/WriteAttempts.h"
#include "tests/units/UnitsFixture.h"

using namespace kelvane;
using namespace kelvane::units;
using kelvane::test::UnitsDatabaseTest;

namespace {

// Gives short access to entry 1, the one LoadJobUnits fills.
class LoadJobUnitsTest : public UnitsDatabaseTest {
 protected:
  const UnitSet& entry1() { return units::UnitSets()[1]; }
};

}  // namespace

// Conversions are stored as text and can be blank-padded, zero or unreadable, so each row here
// stands for one way of reading them.
TEST_F(LoadJobUnitsTest, RowsFillEntryOneByTheirMeasurementInAnyCase) {
  sql(R"(INSERT INTO tbljobunits VALUES ('J1', 'Length', 'Meters', '.3048', 'm');
INSERT INTO tbljobunits VALUES ('J1', 'JETS', 'mm', '1.25984', 'mm');
INSERT INTO tbljobunits VALUES ('J1', 'OD', 'Millimeters', '0', 'mm');
INSERT INTO tbljobunits VALUES ('J1', 'Pressure', 'kPa', 'lots', 'kPa');
INSERT INTO tbljobunits VALUES ('J1', 'Temperature', 'Celsius', '0', 'C°');
INSERT INTO tbljobunits VALUES ('J1', 'String Weight', 'Metric Tons', ' 0.90718474 ', ' Metric Tons');
INSERT INTO tbljobunits VALUES ('J1', 'PV', 'cP', '2', 'cP');
INSERT INTO tbljobunits VALUES ('J2', 'ID', 'Millimeters', '25.4', 'mm'))");
  // Set before the load to show that a quantity without a row of this job keeps what the entry
  // held.
  units::UnitSets()[1].SetUnitLabel(Quantity::ID, "kept");
  LoadJobUnits();

  // The name is taken from the label column too: the row's unit is "Meters", yet both texts read
  // "m".
  EXPECT_EQ(entry1().UnitName(Quantity::LENGTH), "m");
  EXPECT_EQ(entry1().UnitLabel(Quantity::LENGTH), "m");
  EXPECT_FLOAT_EQ(entry1().RawFactor(Quantity::LENGTH), 0.3048f);
  // Jets are stored the other way round: 1.25984 loads as its reciprocal, 1 / 1.25984 = 0.79375.
  EXPECT_NEAR(entry1().RawFactor(Quantity::JETS), 0.79375f, 1e-5);
  EXPECT_FLOAT_EQ(entry1().RawFactor(Quantity::OD), 1.0f);        // 0 loads as 1
  EXPECT_FLOAT_EQ(entry1().RawFactor(Quantity::PRESSURE), 1.0f);  // unreadable loads as 1
  // For temperature 0 means Celsius, so the rule that turns a 0 into 1 must not apply to it. OD
  // above shows that rule.
  EXPECT_TRUE(entry1().IsCelsius());                              // the marker survives the load
  EXPECT_FLOAT_EQ(entry1().RawFactor(Quantity::STRING_WEIGHT), 0.90718474f);
  EXPECT_EQ(entry1().UnitLabel(Quantity::ID), "kept");  // another job's row
  EXPECT_TRUE(messages().isEmpty());
}

// The ID has to reach the query whole. Cut or misread at the apostrophe, it would find no row and
// the label would not be "m".
TEST_F(LoadJobUnitsTest, JobIdWithAnApostropheIsFound) {
  session().context.CurrentJobID = "O'Brien 1";
  db::Exec(db_, "INSERT INTO tbljobunits VALUES (?, 'LENGTH', 'Meters', 0.3048, 'm')", {"O'Brien 1"});
  LoadJobUnits(-1);
  EXPECT_EQ(entry1().UnitLabel(Quantity::LENGTH), "m");
}

TEST_F(LoadJobUnitsTest, JobWithoutRowsTakesTheSettingsFileDefaults) {
  // A settings entry reads label, factor, name, so the parts here give "m", 0.3048 and "Meters".
  WriteINI(kSettingsFile, "BHA", "Length", "m,0.3048,Meters");
  // The third part is left out, which loads as an empty name and is no error.
  WriteINI(kSettingsFile, "BHA", "StringWeight", "Tons,1");
  LoadJobUnits();
  EXPECT_EQ(entry1().UnitLabel(Quantity::LENGTH), "m");
  EXPECT_EQ(entry1().UnitName(Quantity::LENGTH), "Meters");
  EXPECT_FLOAT_EQ(entry1().RawFactor(Quantity::LENGTH), 0.3048f);
  EXPECT_EQ(entry1().UnitName(Quantity::STRING_WEIGHT), "");
  // Keys that are missing leave empty texts and factors of 0 until the defaults are set;
  // the accessor never hands out the 0.
  EXPECT_EQ(entry1().UnitLabels[int(Quantity::OD)], "");
  EXPECT_EQ(entry1().UnitLabel(Quantity::OD), "In.");  // shown as the oilfield unit, never "()"
  EXPECT_EQ(entry1().RawFactor(Quantity::OD), 0.0f);
  EXPECT_EQ(entry1().UnitFactor(Quantity::OD), 1.0);

  // Fills in the name and factor of quantities whose factor is still 0, so it belongs after the
  // load. OD gets "In." and 1, while LENGTH keeps its 0.3048 and its name.
  SetDefaultUnitNames();
  EXPECT_EQ(entry1().UnitName(Quantity::OD), "In.");
  EXPECT_FLOAT_EQ(entry1().RawFactor(Quantity::OD), 1.0f);
  EXPECT_EQ(entry1().UnitLabels[int(Quantity::OD)], "");     // labels stay as loaded
  EXPECT_EQ(entry1().UnitName(Quantity::LENGTH), "Meters");  // a factor was there
  EXPECT_EQ(entry1().RawFactor(Quantity::DLS), 0.0f);        // no default for DLS
  EXPECT_EQ(entry1().UnitName(Quantity::CURRENCY), "US Dollar");
}

// A file that is no database must still leave usable units: the settings defaults are loaded and
// one message names the file.
TEST_F(LoadJobUnitsTest, UnreadableDatabaseFallsBackWithAMessage) {
  const QString broken = folders_->program() + "/broken.mdb";
  QFile f(broken);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("this is not a database");
  f.close();
  session().context.JobDatabasePath = broken;
  // The name differs from the label so that finding "Feet" proves the settings file was the
  // source.
  WriteINI(kSettingsFile, "BHA", "Length", "Ft,1,Feet");
  LoadJobUnits();
  EXPECT_EQ(entry1().UnitName(Quantity::LENGTH), "Feet");
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages()[0].contains("broken.mdb"));
}

// The standard rows at start-up: an upgraded older database gets each once, whatever the
// case of rows it holds; a table it lacks stops only its own seed.
TEST_F(UnitsDatabaseTest, StandardRowsAreSeededOnceAndEachSeedStandsAlone) {
  sql("INSERT INTO tbkactivitycode ([Activity Code]) VALUES ('CONNECTION');\n"
      "DROP TABLE tbkBHATYPE");
  // The first pass adds what is missing and the second must add nothing, or the counts below would
  // double. The dropped table makes one seed fail in both passes without holding up the others.
  for (int run = 0; run < 2; ++run) SeedStandardRows(db_);
  EXPECT_EQ(value("SELECT count(*) FROM tbkactivitycode WHERE [Activity Code] = 'Connection'").toInt(), 1);
  EXPECT_EQ(value("SELECT count(*) FROM tbkactivitycode WHERE [Activity Code] = 'Other - No Circ'").toInt(), 1);
  EXPECT_EQ(value("SELECT count(*) FROM TBKTBLTOOLGROUPS WHERE [Tool Group] = 'iMWD'").toInt(), 11);
  EXPECT_EQ(value("SELECT count(*) FROM TBKCHARGEBY WHERE [Charge Method] = 'MINIMUM+'").toInt(), 1);
  EXPECT_EQ(value("SELECT count(*) FROM TBKMEASUREMENTUNITS WHERE Unit = 'Cubic Meters/Min'").toInt(), 1);
  for (const char* m : {"Weight", "String Weight", "DLS", "Temperature", "Currency"})
    EXPECT_GT(value("SELECT count(*) FROM TBKMEASUREMENTUNITS WHERE Measurement = ?", {QString::fromLatin1(m)}).toInt(),
              0)
        << m;
  // Counted before a third pass, so the check covers all the unit rows and not just the ones named
  // above.
  const int units = value("SELECT count(*) FROM TBKMEASUREMENTUNITS").toInt();
  SeedStandardRows(db_);
  EXPECT_EQ(value("SELECT count(*) FROM TBKMEASUREMENTUNITS").toInt(), units);
}

using test::WriteAttempts;

// Another program holds a long write while daily starts: a current database is only read, and
// seeds that are missing stop at the first refusal and are added at the next start.
TEST_F(UnitsDatabaseTest, StartUpSeedingGivesUpAtTheFirstBusyRefusalAndSeedsAgainAtTheNextStart) {
  // Seeding is skipped when preparing the database reports a problem, so these two steps keep
  // their order.
  const auto start = [&] {  // what daily does before its first window
    if (schema::PrepareDatabase(path_).problem.isEmpty()) SeedStandardRows(db_);
  };
  // True only while both seeds are absent. A false result proves just that one of them is back,
  // which is why the end of the test counts each separately.
  const auto missing = [&] {
    return value(
               "SELECT (SELECT count(*) FROM TBKMEASUREMENTUNITS WHERE Measurement = 'DLS') = 0 AND "
               "(SELECT count(*) FROM tbkactivitycode WHERE [Activity Code] = 'Connection') = 0")
        .toBool();
  };
  // Runs a step while another process holds the write lock. The ASSERT leaves this lambda and not
  // the test, so on failure the step is simply not run.
  const auto whileBusy = [&](const std::function<void()>& what) {
    test::SecondProgram saving("HoldsTheWriteLock", {path_});
    // Waiting for the word from the other process makes sure the lock is held; without it the step
    // could run too early and succeed.
    ASSERT_TRUE(saving.waitFor("holding")) << saving.errors().toStdString();
    // A short wait makes a refused write fail in a fifth of a second. The normal limit is put back
    // before the lock is released, so later steps run with it again.
    db::SetBusyTimeout(db_, 200);
    what();
    db::SetBusyTimeout(db_, db::kBusyTimeoutMs);
    saving.tell("release");
    EXPECT_EQ(saving.finish(), 0) << saving.errors().toStdString();
  };
  // The first start, with no lock held, brings the database up to date, so the next one has
  // nothing left to write.
  start();
  whileBusy([&] {
    WriteAttempts writes(db_);
    start();
    // Reading is still possible while another process holds the lock, so a start that has nothing
    // to add is not delayed by it.
    EXPECT_EQ(writes.count, 0) << "a current database";
  });

  sql("DELETE FROM TBKMEASUREMENTUNITS WHERE Measurement = 'DLS';\n"
      "DELETE FROM tbkactivitycode WHERE [Activity Code] = 'Connection'");
  whileBusy([&] {
    WriteAttempts writes(db_);
    start();
    // One attempt although two seeds are missing. Going on after a refusal would make the user
    // wait out the busy limit again for each further seed.
    EXPECT_EQ(writes.count, 1) << "seeds missing";
    EXPECT_TRUE(missing());
  });
  // With the lock gone, an ordinary start adds what the refused one could not.
  start();
  EXPECT_FALSE(missing());
  EXPECT_GT(value("SELECT count(*) FROM TBKMEASUREMENTUNITS WHERE Measurement = 'DLS'").toInt(), 0);
  EXPECT_EQ(value("SELECT count(*) FROM tbkactivitycode WHERE [Activity Code] = 'Connection'").toInt(), 1);
}

// AddMeasurementUnits returns true when it added rows. A second call in another case returns
// false, so measurements are matched without regard to case.
TEST_F(UnitsDatabaseTest, SeedRowsAreAddedOnceWithFactorsThatMultiply) {
  EXPECT_TRUE(AddMeasurementUnits("String Weight"));
  EXPECT_FALSE(AddMeasurementUnits("STRING WEIGHT"));
  EXPECT_EQ(value("SELECT count(*) FROM TBKMEASUREMENTUNITS").toInt(), 5);
  // One US ton in each unit.
  EXPECT_EQ(value("SELECT Conversion FROM TBKMEASUREMENTUNITS WHERE Unit = 'Pounds'").toString(), "2000");
  EXPECT_EQ(value("SELECT Conversion FROM TBKMEASUREMENTUNITS WHERE Unit = '1000 lbs'").toString(), "2");
  // A factor is the amount that one US ton makes in the unit, so tons are multiplied by it: 3 tons
  // are 6000 pounds or about 2.72 metric tons.
  EXPECT_EQ(value("SELECT Conversion FROM TBKMEASUREMENTUNITS WHERE Unit = 'Metric Tons'").toString(), "0.90718474");
  EXPECT_EQ(value("SELECT [Unit Description] FROM TBKMEASUREMENTUNITS WHERE Unit = 'Metric Tons'").toString(),
            " Metric Tons");
  EXPECT_EQ(value("SELECT count(DISTINCT ID) FROM TBKMEASUREMENTUNITS").toInt(), 5);

  // An existing row in another case blocks the seeding; unknown measurements add nothing.
  sql("INSERT INTO TBKMEASUREMENTUNITS VALUES (99, 'TEMPERATURE', 'Kelvin', '1', 'K', 'LAB')");
  // The one row for Kelvin is enough to block the whole measurement, even though none of the
  // standard units is there.
  EXPECT_FALSE(AddMeasurementUnits("Temperature"));
  EXPECT_FALSE(AddMeasurementUnits("Length"));
  EXPECT_TRUE(AddMeasurementUnits("Currency"));
  EXPECT_EQ(value("SELECT [Unit Description] FROM TBKMEASUREMENTUNITS WHERE Unit = 'Euro'").toString(), "€");
  // Five string weights, the Kelvin row and four currencies make 10, so the two refused calls
  // added nothing.
  EXPECT_EQ(value("SELECT count(*) FROM TBKMEASUREMENTUNITS").toInt(), 10);
}

// The old row gives pounds a factor of .0005 where the seed has 2000. It stays, trailing blank
// included, and no other string weight is added beside it.
TEST_F(UnitsDatabaseTest, ExistingSeedRowsAreLeftAsTheyAre) {
  sql("INSERT INTO TBKMEASUREMENTUNITS VALUES (1, 'String Weight', 'Pounds', '.0005 ', 'lbs', 'API2')");
  EXPECT_FALSE(AddMeasurementUnits("String Weight"));
  EXPECT_EQ(value("SELECT Conversion FROM TBKMEASUREMENTUNITS").toString(), ".0005 ");
}

// A table name or field number that is not known is refused before any SQL runs, so the second
// statement inside the name never takes effect.
TEST_F(UnitsDatabaseTest, SeedingIgnoresTablesAndFieldsItDoesNotKnow) {
  EXPECT_FALSE(AddMeasurementUnits("Currency", "TBKMEASUREMENTUNITS; DROP TABLE tblJOB", 1));
  EXPECT_FALSE(AddMeasurementUnits("Currency", "TBKMEASUREMENTUNITS", 40));
  EXPECT_TRUE(db::TableExists(db_, "tblJOB"));
  EXPECT_EQ(value("SELECT count(*) FROM TBKMEASUREMENTUNITS").toInt(), 0);
}

TEST_F(UnitsDatabaseTest, CountryUnitsAddTheMissingRowsAndAskAboutWeights) {
  const QString job = "It's 7";
  sql("INSERT INTO tbljobunits VALUES ('It''s 7', 'CURRENCY', 'Pound', '1', '£')");

  // False means that no row was added. The job's row counts although its measurement is in
  // capitals, and the unit chosen earlier is not replaced.
  EXPECT_FALSE(SetCountryUnits("Currency", db_, job, " france "));  // the job has a row
  EXPECT_TRUE(SetCountryUnits("DLS", db_, job, "France"));
  EXPECT_TRUE(SetCountryUnits("Temperature", db_, job, "Canada"));
  // There are no country units for length, so nothing is added and the result is false.
  EXPECT_FALSE(SetCountryUnits("Length", db_, job, "Canada"));
  EXPECT_TRUE(messages().isEmpty());

  // The answer must be queued before the call, because the question is asked while SetCountryUnits
  // runs.
  platform::Dialogs::script({"Yes"});
  EXPECT_TRUE(SetCountryUnits("Weight", db_, job, "Mexico"));
  ASSERT_EQ(platform::Dialogs::history().size(), 1);
  EXPECT_EQ(platform::Dialogs::history()[0].text, "Are your component Weights in Kilograms for this job? ");
  EXPECT_EQ(platform::Dialogs::history()[0].buttons, "YesNo");

  // Binds the job ID as a value, so its apostrophe needs no doubling. An empty list means there is
  // no such row, which fails the comparisons below.
  const auto row = [&](const QString& m) {
    QSqlQuery q = db::Exec(db_,
                           "SELECT Unit, Conversion, [Unit Label], Measurement FROM tbljobunits "
                           "WHERE [JOB ID] = ? AND Measurement = ?",
                           {job, m});
    return q.next()
               ? QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()}
               : QStringList();
  };
  // 100 ft are 30.48 m, so degrees per 100 ft become degrees per 10 m by 10 / 30.48 = 0.32808. The
  // 0 in the temperature row is the marker for Celsius.
  EXPECT_EQ(row("DLS"), QStringList({"Degrees/10 Meters", ".3280839895", "Deg/10m", "DLS"}));
  EXPECT_EQ(row("Temperature"), QStringList({"Celsius", "0", "C°", "Temperature"}));
  EXPECT_EQ(row("Weight"), QStringList({"Kilogram", ".45359237", "Kg", "Weight"}));

  // No keeps the pound; the default answer is No.
  platform::Dialogs::clearHistory();
  // Without a queued answer the dialog returns its default, so the job still gets a weight row, in
  // pounds.
  platform::Dialogs::script({});
  EXPECT_TRUE(SetCountryUnits("Weight", db_, "J9", "Norway"));
  EXPECT_EQ(platform::Dialogs::history().size(), 1);
  EXPECT_EQ(value("SELECT Unit FROM tbljobunits WHERE [JOB ID] = 'J9'").toString(), "Pound");
  // The United States group is never asked.
  EXPECT_TRUE(SetCountryUnits("Weight", db_, "J10", ""));
  EXPECT_EQ(platform::Dialogs::history().size(), 1);
}

// The standard rows of a new database and the seeds for older ones are kept in two places.
// Conversions are compared as text, so ".5" and "0.5" would count as different.
TEST_F(UnitsDatabaseTest, TheBlankDatabaseHoldsTheSeedRowsWithTheSameFactors) {
  schema::InsertStandardRows(db_);
  for (const MeasurementUnitRow& seed : MeasurementUnitSeeds()) {
    SCOPED_TRACE((seed.Measurement + " / " + seed.Unit).toStdString());
    EXPECT_EQ(value("SELECT Conversion FROM TBKMEASUREMENTUNITS WHERE Measurement = ? AND Unit = ? AND System = ?",
                    {seed.Measurement, seed.Unit, seed.System})
                  .toString(),
              seed.Conversion);
  }
  // A blank database needs no seeding.
  for (const char* m : {"Currency", "Weight", "String Weight", "Temperature", "DLS"})
    EXPECT_FALSE(AddMeasurementUnits(m));
}

// Units can also be loaded from the rows a grid already holds.
TEST_F(LoadJobUnitsTest, TheUnitGridsRowsAreReadAsTheyStand) {
  sql("INSERT INTO tbljobunits VALUES ('J1', 'Length', 'Meters', '.3048', 'm')");
  data::DataSource grid;
  grid.setDatabase(db_);
  grid.setRecordSource("SELECT * FROM TBLJOBUNITS WHERE [JOB ID] = ?", {"J1"});
  // The grid needs its rows before the load, since LoadJobUnits is given the data source and not a
  // query.
  ASSERT_TRUE(grid.refresh());
  LoadJobUnits(grid);
  EXPECT_EQ(entry1().UnitLabel(Quantity::LENGTH), "m");
  EXPECT_FLOAT_EQ(entry1().RawFactor(Quantity::LENGTH), 0.3048f);
}

TEST_F(LoadJobUnitsTest, CaptionsOfAJobWithoutUnitsShowTheOilfieldUnits) {
  // Neither unit rows nor settings defaults: the captions still name a unit.
  LoadJobUnits();
  // The last argument is what stands between the caption and the bracket.
  EXPECT_EQ(UnitCaption("I.D", Quantity::ID, " "), "I.D (In.)");
  EXPECT_EQ(UnitCaption("Length", Quantity::LENGTH, " "), "Length (Ft)");
  for (Quantity q : kAllQuantities) EXPECT_FALSE(UnitLabel(q).isEmpty()) << QuantityName(q).toStdString();
  // A label of the job's own is shown as it is.
  sql("INSERT INTO tbljobunits ([JOB ID], Measurement, Unit, Conversion, [Unit Label]) VALUES ('J1', 'ID', 'mm', "
      "'25.4', 'mm')");
  // Captions follow entry 1 and not the table, so a new row shows only after another load.
  LoadJobUnits();
  EXPECT_EQ(UnitCaption("I.D", Quantity::ID, " "), "I.D (mm)");
}

TEST_F(LoadJobUnitsTest, TheInstalledSettingsFileGivesEveryQuantityItsOilfieldUnit) {
  // The settings folder of a first start receives the installed settings file.
  test::ScopedEnv share("KELVANE_SHARE_DIR", QStringLiteral(KELVANE_TEST_SHARE_DIR));
  // The folder variable has to be set before this call, which copies the installed settings file
  // into the user's settings folder.
  ASSERT_TRUE(platform::EnsureFolders());
  // The settings must not end up in the program folder.
  EXPECT_FALSE(QFileInfo::exists(folders_->program() + "/settings"));
  EXPECT_EQ(ReadINI(kSettingsFile, "BHA", "Length"), "Ft,1,Ft");
  EXPECT_EQ(ReadINI(kSettingsFile, "BHA", "ID"), "In.,1,In.");
  EXPECT_EQ(ReadINI(kSettingsFile, "BHA", "DLS"), "Deg/100Ft,1,Deg/100Ft");
  LoadJobUnits();  // a job without rows
  for (Quantity q : kAllQuantities) {
    if (q == Quantity::CURRENCY) continue;  // not in the settings file
    SCOPED_TRACE(QuantityName(q).toStdString());
    // Reads the raw array, because the UnitLabel accessor would hide a missing entry by returning
    // the oilfield label itself.
    EXPECT_EQ(entry1().UnitLabels[int(q)], OilfieldUnitLabel(q));
    EXPECT_EQ(entry1().RawFactor(q), 1.0f);
  }
  // A settings file of the user's own is never replaced.
  WriteINI(kSettingsFile, "BHA", "Length", "m,0.3048,Meters");
  // A second start finds the file in place and must leave the metric entry in it alone.
  ASSERT_TRUE(platform::EnsureFolders());
  EXPECT_EQ(ReadINI(kSettingsFile, "BHA", "Length"), "m,0.3048,Meters");
}

// AddJobUnitSet returns true when it gave the job its units. A job that has some is refused as a
// whole, even when another system is asked for.
TEST_F(UnitsDatabaseTest, ANewJobGetsTheUnitsOfTheSystemLastUsedOrTheOilfieldOnes) {
  schema::InsertStandardRows(db_);
  {
    db::Transaction t(db_);
    EXPECT_TRUE(AddJobUnitSet(db_, "N-1", ""));
    EXPECT_TRUE(AddJobUnitSet(db_, "N-2", "SII"));
    EXPECT_FALSE(AddJobUnitSet(db_, "N-1", "SII"));  // a job with units keeps them
    // Needed for the checks below: a transaction that ends without a commit takes its rows back.
    t.commit();
  }
  // Taken after the refused third call, so 19 also shows that no second set was added to N-1.
  EXPECT_EQ(value("SELECT count(*) FROM tbljobunits WHERE [JOB ID] = 'N-1'").toInt(), 19);
  EXPECT_EQ(value("SELECT [Unit Label] FROM tbljobunits WHERE [JOB ID] = 'N-1' AND Measurement = 'ID'"), "In.");
  EXPECT_EQ(value("SELECT [Unit Label] FROM tbljobunits WHERE [JOB ID] = 'N-2' AND Measurement = 'ID'"), "mm");
  // The labels a job without units shows are those of the oilfield system.
  for (Quantity q : kAllQuantities)
    EXPECT_EQ(value("SELECT [Unit Label] FROM tbljobunits WHERE [JOB ID] = 'N-1' AND Measurement = ? COLLATE NOCASE",
                    {QuantityName(q)}),
              OilfieldUnitLabel(q));
}
