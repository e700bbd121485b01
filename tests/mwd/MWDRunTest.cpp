// MWD run logic: hours across midnight, statistics by code class, adding runs, the usage
// table, the battery write-back, copy/paste by field names and the pulser on metric jobs.

#include <QSqlQuery>

#include "hydraulics/mwd/MWDRun.h"
#include "tests/mwd/MWDFixture.h"

namespace kelvane::test {
namespace {

using mwd::RunStatistics;

// The hours are whole days times 24 plus the difference of the clock times. From 23:00 to 01:00 a
// day later gives 24 + 1 - 23 = 2, and three days from 06:00 to 06:15 give 72 + 0.25.
TEST(MWDHours, CalchoursTable) {
  const QDate d1(2026, 3, 1), d2(2026, 3, 2), d4(2026, 3, 4);
  const struct {
    QDate in, out;
    const char* timeIn;
    const char* timeOut;
    float hours;
  } cases[] = {
      {d1, d2, "23:00", "01:00", 2.0f},   // across midnight
      {d1, d1, "06:00", "24:00", 18.0f},  // 24:00 counts as 24
      {d1, d2, "24:00", "00:00", 0.0f},   // the same instant written two ways
      {d1, d1, "0600", "0630", 0.5f},     // four digits, no colon
      {d1, d4, "06:00", "06:15", 72.25f}, {d1, d1, "12:00", "12:00", 0.0f},
  };
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(mwd::Calchours(c.in, c.out, QString::fromLatin1(c.timeIn), QString::fromLatin1(c.timeOut)), c.hours)
        << c.timeIn << " " << c.timeOut;
}

TEST(MWDStatistics, CodeTableIsTheMWDOwn) {
  using activity::ActivityClass;
  // JETTING is rotary here (the BHA summary counts it as sliding); the "OTHER - ..." codes
  // of the BHA summary are merely below the rotary here.
  EXPECT_EQ(mwd::ClassifyMWDActivity("Jetting"), ActivityClass::RotaryDrilling);
  // The same code goes through both classifiers, which pins down that the two tables differ on
  // purpose; merging them would move jetting hours and footage from rotary to sliding.
  EXPECT_EQ(activity::ClassifyActivity("Jetting"), ActivityClass::SlideDrilling);
  EXPECT_EQ(mwd::ClassifyMWDActivity("Other - Circulating"), ActivityClass::Other);
  // The word survey alone does not decide the class: this code is Other, while the MWD survey on
  // the next line is circulating, and is recognised in lower case too.
  EXPECT_EQ(mwd::ClassifyMWDActivity("Survey & Conn."), ActivityClass::Other);
  EXPECT_EQ(mwd::ClassifyMWDActivity("mwd survey"), ActivityClass::Circulating);
  EXPECT_EQ(mwd::ClassifyMWDActivity("Cut & Slip Line"), ActivityClass::OutOfHole);
}

// Builds an activity row without a database. The MWD number defaults to 1 because a row with a
// negative one is skipped by the statistics.
mwd::MWDActivityRow Row(const char* code, const char* start, const char* end, float from, float to, int mwd = 1) {
  mwd::MWDActivityRow r;
  r.code = QString::fromLatin1(code);
  r.startTime = QString::fromLatin1(start);
  r.endTime = QString::fromLatin1(end);
  r.startDepth = from;
  r.endDepth = to;
  r.mwd = mwd;
  return r;
}

TEST(MWDStatistics, EveryCodeClassOfAHandComputedRun) {
  const std::vector<mwd::MWDActivityRow> rows = {
      Row("Drilling", "06:00", "08:00", 1000, 1100),       // rotary 2 h, 100
      Row("JETTING", "08:00", "09:00", 1100, 1130),        // rotary 1 h, 30
      Row("Sliding", "09:00", "11:30", 1130, 1200),        // slide 2.5 h, 70
      Row("Backreaming", "11:30", "12:00", 1200, 1200),    // reaming 0.5 h
      Row("MWD Survey", "12:00", "13:00", 1200, 1200),     // circulating 1 h
      Row("Standby", "13:00", "14:00", 10, 20),            // counts nowhere, not in the range
      Row("POOH", "14:00", "16:00", 1200, 0),              // below rotary 2 h
      Row("Other - Circulating", "16:00", "17:00", 0, 0),  // below rotary 1 h
      Row("Drilling", "17:00", "23:00", 1200, 1900, -1),   // a negative MWD# is passed over
  };
  RunStatistics s;
  // The return value is the circulating total, not the elapsed time: 5.5 h drilling + 0.5 h
  // reaming + 1 h circulating = 7.
  EXPECT_FLOAT_EQ(mwd::CalcRunStatistics(rows, s), 7.0f);
  EXPECT_FLOAT_EQ(s.RotaryFootage, 130);
  EXPECT_FLOAT_EQ(s.SlideFootage, 70);
  EXPECT_FLOAT_EQ(s.TotalFootage, 200);
  EXPECT_FLOAT_EQ(s.RotaryHours, 3);
  EXPECT_FLOAT_EQ(s.SlideHours, 2.5);
  EXPECT_FLOAT_EQ(s.DrillingHours, 5.5);
  EXPECT_FLOAT_EQ(s.ReamingHours, 0.5);
  // The hour totals are nested. Circulating includes drilling and reaming, and below rotary adds
  // the 2 h of POOH and 1 h of Other to these 7 h, giving 10. Standby is left out of both, so the
  // total is one hour short of the 11 h between 06:00 and 17:00.
  EXPECT_FLOAT_EQ(s.CirculatingHours, 7);
  EXPECT_FLOAT_EQ(s.BelowRotaryHours, 10);
  // The zero depths of the POOH and Other rows and the 10 to 20 of Standby must not pull the
  // minimum down, and the skipped row ending at 1900 must not raise the maximum.
  EXPECT_FLOAT_EQ(s.MinStartDepth, 1000);
  EXPECT_FLOAT_EQ(s.MaxEndDepth, 1200);
}

TEST(MWDStatistics, NoDrillingRowsSpanEveryRowAndNoRowsLeaveThePreset) {
  RunStatistics s;
  EXPECT_FLOAT_EQ(
      mwd::CalcRunStatistics({Row("GIH", "06:00", "08:00", 500, 900), Row("TIH", "08:00", "08:30", 900, 950),
                              Row("Standby", "08:30", "09:00", 950, 950)},
                             s),
      0.0f);
  // With no drilling in the run there is no footage, even though the depths advance from 500 to
  // 950; the range then falls back to the rows at hand.
  EXPECT_FLOAT_EQ(s.TotalFootage, 0);
  EXPECT_FLOAT_EQ(s.MinStartDepth, 500);
  EXPECT_FLOAT_EQ(s.MaxEndDepth, 950);
  // GIH gives 2 h and TIH 0.5 h; the half hour of Standby is again not counted.
  EXPECT_FLOAT_EQ(s.BelowRotaryHours, 2.5);

  // The same s still holds 500 to 950 from the call above, so this also shows that a call clears
  // the earlier range instead of adding to it.
  EXPECT_FLOAT_EQ(mwd::CalcRunStatistics({}, s), 0.0f);
  EXPECT_FALSE(s.hasDepthRange());
}

class MWDRuns : public MWDJobTest {};

// Run 1 is stored with BHA 2, but its activity passes midnight and changes to BHA 3. Gathering
// reads the activity rows by MWD number, and storing then writes the figures back over the run
// row.
TEST_F(MWDRuns, GetHoursAcrossMidnightStoresTheRunRow) {
  run(2, 1);
  activity("2026-03-01", "23:00", "24:00", "Drilling", 1000, 1060, 2, 1);
  activity("2026-03-02", "00:00", "01:00", "Sliding", 1060, 1100, 3, 1, 500, 9.5);
  activity("2026-03-02", "02:00", "03:00", "Drilling", 1100, 1200, 3, 2);  // another run
  const auto hours = mwd::GatherRunHours(db_, "J1", 1);
  ASSERT_TRUE(hours.has_value());
  // The hours are optional inside an optional result, so both levels are asserted before the value
  // is dereferenced below.
  ASSERT_TRUE(hours->totalHours.has_value());
  EXPECT_FLOAT_EQ(*hours->totalHours, 2.0f);
  // The rotary 60 and the sliding 40 add up to 100; the 100 drilled by run 2 would make it 200 if
  // the MWD number were not filtered.
  EXPECT_FLOAT_EQ(hours->totalDrilled, 100);
  EXPECT_EQ(hours->bha, 3);  // the BHA of the last row
  EXPECT_FLOAT_EQ(hours->circHours, 2);
  // Flow rate, mud weight and depth for the poppet come from the later row of the run; the first
  // row holds zeros for flow and mud weight.
  EXPECT_FLOAT_EQ(hours->poppetFlowRate, 500);
  EXPECT_FLOAT_EQ(hours->poppetMudWeight, 9.5);
  EXPECT_FLOAT_EQ(hours->poppetDepth, 1100);
  ASSERT_TRUE(mwd::StoreRunHours(db_, "J1", 1, *hours));
  // The query has no WHERE clause, so it relies on this test having added a single run.
  QSqlQuery q = db::Exec(db_,
                         "SELECT DateIn, TimeIn, DateOut, TimeOut, DepthIn, DepthOut, [Delta Depth], "
                         "[Delta Time Hrs], CircHrs, [BHA#], TotalDrilled, BelowRotary FROM tblBHAMWDRuns");
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), "2026-03-01");
  EXPECT_EQ(q.value(1).toString(), "23:00");
  EXPECT_EQ(q.value(2).toString(), "2026-03-02");
  EXPECT_EQ(q.value(3).toString(), "01:00");
  EXPECT_DOUBLE_EQ(q.value(7).toDouble(), 2.0);
  // The run was inserted with BHA 2, so a 3 here proves that the store replaces the BHA as well as
  // the hours and depths.
  EXPECT_EQ(q.value(9).toInt(), 3);
  EXPECT_DOUBLE_EQ(q.value(10).toDouble(), 100.0);
  EXPECT_DOUBLE_EQ(q.value(11).toDouble(), 2.0);

  EXPECT_FALSE(mwd::GatherRunHours(db_, "J1", 7).has_value());  // no activity rows
}

TEST_F(MWDRuns, AddMWDRecordCases) {
  // A job without runs gets run 1 of the current BHA, whatever was asked.
  mwd::RunPosition p = mwd::AddMWDRecord(db_, "J1", 0, 4, 2);
  EXPECT_EQ(p.run, 1);
  EXPECT_EQ(p.bha, 2);
  EXPECT_TRUE(p.added);
  // An existing run is only positioned on.
  p = mwd::AddMWDRecord(db_, "J1", 1, 5, 2);
  EXPECT_FALSE(p.added);
  // The returned BHA is the one asked for, although the row of run 1 was added with BHA 2. A
  // caller cannot take it as the stored value.
  EXPECT_EQ(p.bha, 5);
  // A missing run number is added with the BHA asked for.
  p = mwd::AddMWDRecord(db_, "J1", 6, 5, 2);
  EXPECT_TRUE(p.added);
  EXPECT_EQ(scalar("SELECT [BHA#] FROM tblBHAMWDRuns WHERE [MWDRun#] = 6").toInt(), 5);
  // Run 0 adds the highest + 1 with the current BHA.
  p = mwd::AddMWDRecord(db_, "J1", 0, 9, 3);
  // The highest run is 6, so the next is 7; the gap from 2 to 5 is not filled. Three rows remain
  // in the end: 1, 6 and 7.
  EXPECT_EQ(p.run, 7);
  EXPECT_EQ(p.bha, 3);
  EXPECT_EQ(scalar("SELECT count(*) FROM tblBHAMWDRuns WHERE [Job no ID] = 'J1'").toInt(), 3);
}

// One usage row is written per serial number of a run, with the footage and hours of that run
// repeated on it. A NULL serial and a serial of "0" both mean no tool, and the remote terminal
// yields no row. The serial E'1 checks that an apostrophe passes through unharmed.
TEST_F(MWDRuns, UsageRowsInToolOrderWithTheRunFigures) {
  run(1, 1,
      "[Pulser Serial No], [Battery Serial No1], [Battery Serial No2], [Gamma Serial No], [UBHO Serial No], "
      "Sensor_Serial_No, [Remote Terminal], [Delta Depth], [Delta Time Hrs], CircHrs",
      {"P-1", "B-1", "B-2", QVariant(), "0", "S-1", "RTD-1", 250.0, 30.0, 20.0});
  run(2, 2, "[Pulser Serial No], ElectronicsSerNo, [Delta Depth], [Delta Time Hrs], CircHrs",
      {"P-1", "E'1", 100.0, 12.0, 8.0});
  // A run of another job, whose serial X must not appear in the usage of J1.
  sql("INSERT INTO tblBHAMWDRuns ([Job no ID], [BHA#], [MWDRun#], [Pulser Serial No]) VALUES ('J2', 1, 1, 'X')");
  mwd::BuildMWDUsage(db_, "J1");
  QSqlQuery q = db::Exec(db_,
                         "SELECT JobNumber, [MWDRun#], ToolGroup, SerialNo, Footage, HoursBelowRotary, "
                         "TotalCirculating FROM MWDUsage ORDER BY rowid");
  // The rows are compared in insertion order, so the order of the tools within a run is part of
  // what is tested.
  QStringList got;
  while (q.next())
    got << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
               .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                    q.value(4).toString(), q.value(5).toString(), q.value(6).toString());
  EXPECT_EQ(got, (QStringList{"J1|1|Pulser/Transmitter|P-1|250|30|20", "J1|1|Battery|B-1|250|30|20",
                              "J1|1|Battery|B-2|250|30|20", "J1|1|Directional Sensor|S-1|250|30|20",
                              "J1|2|Pulser/Transmitter|P-1|100|12|8", "J1|2|Electronics Module|E'1|100|12|8"}));
}

TEST_F(MWDRuns, UsageTableIsEmptyWithoutRunsAndKeptWholeAfterAFailure) {
  mwd::BuildMWDUsage(db_, "J1");
  EXPECT_EQ(scalar("SELECT count(*) FROM MWDUsage").toInt(), 0);

  run(1, 1, "[Pulser Serial No]", {"P-1"});
  mwd::BuildMWDUsage(db_, "J1");
  ASSERT_EQ(scalar("SELECT count(*) FROM MWDUsage").toInt(), 1);
  // A run table that lacks a serial column (a damaged database) fails the build half-way:
  // the table built before stays as it was.
  sql("ALTER TABLE tblBHAMWDRuns RENAME TO oldRuns");
  // The replacement table has no rows, so a build that cleared the usage first and was not undone
  // would leave a count of 0 instead of the P-1 row.
  sql("CREATE TABLE tblBHAMWDRuns ([Job no ID] TEXT, [BHA#] INTEGER, [MWDRun#] INTEGER, [Pulser Serial No] TEXT)");
  EXPECT_THROW(mwd::BuildMWDUsage(db_, "J1"), db::DbError);
  EXPECT_EQ(scalar("SELECT SerialNo FROM MWDUsage").toString(), "P-1");
  EXPECT_EQ(scalar("SELECT count(*) FROM MWDUsage").toInt(), 1);
}

// Three batteries share the serial B'7, in two tool groups and two jobs, and just the first one of
// J1 may take the value.
TEST_F(MWDRuns, BatteryAmpHoursGoToTheFirstMatchOnlyAndTheSerialIsBound) {
  inventory("J1", "MWD", "Battery", "B'7", true);
  inventory("J1", "iMWD", "Battery", "B'7", true);
  inventory("J2", "MWD", "Battery", "B'7", true);
  inventory("J1", "MWD", "Pulser or EM", "B-9", true);
  EXPECT_TRUE(mwd::WriteBatteryAmpHours(db_, "J1", "B'7", "120"));
  // The inner query fixes the row order, and COALESCE turns NULL into "-" because group_concat
  // would otherwise drop the untouched rows from the list.
  EXPECT_EQ(scalar("SELECT group_concat(COALESCE(IDFrac, '-'), ',') FROM (SELECT IDFrac FROM TBLJOBINVENTORY "
                   "ORDER BY rowid)")
                .toString(),
            "120,-,-,-");
  // Not a battery, not in the inventory, or a serial that tries to widen the filter: nothing.
  for (const char* serial : {"B-9", "NOPE", "' OR '1'='1"})
    EXPECT_FALSE(mwd::WriteBatteryAmpHours(db_, "J1", QString::fromLatin1(serial), "99")) << serial;
  // A false return alone would not prove that nothing was written, so the table is searched for
  // the value as well.
  EXPECT_EQ(scalar("SELECT count(*) FROM TBLJOBINVENTORY WHERE IDFrac = '99'").toInt(), 0);
}

// The values are added out of order and chosen so that sorting as text would give 0, 312, 96. The
// battery off site and the pulser have low values, which would put them near the top if a filter
// were lost.
TEST_F(MWDRuns, TheBatteryReportListsTheBatteriesOnSiteByAmpHoursAsNumbers) {
  inventory("J1", "MWD", "Battery", "B-312", true, "312");
  inventory("J1", "MWD", "Battery", "B-0", true, "0");
  inventory("J1", "MWD", "Battery", "B-96", true, "96");
  inventory("J1", "MWD", "Battery", "B-OFF", false, "5");
  inventory("J1", "MWD", "Pulser or EM", "P-1", true, "1");
  const mwd::RecordSource source = mwd::BatterySource("J1");
  QSqlQuery q = db::Exec(db_, source.sql, source.params);
  QStringList serials;
  while (q.next()) serials << q.value(QStringLiteral("Serial Number")).toString();
  EXPECT_EQ(serials, (QStringList{"B-0", "B-96", "B-312"}));
}

TEST_F(MWDRuns, CopyPasteCarriesTheNamedFieldsOnly) {
  run(1, 1,
      "[Pulser Serial No], [Battery Serial No1], [Battery1 AmpHrs], MainOrifce, Comment, Failure, JET3, "
      "DepthIn, CircHrs, [Delta Time Hrs]",
      {"P-1", "B-1", 90.0, "1.4", "good run", -1, 12.0, 1000.0, 20.0, 30.0});
  run(4, 2, "DepthIn, CircHrs, [Delta Time Hrs], Comment", {5000.0, 1.0, 2.0, "old"});
  // The copy is a map from field name to value. Keys and gathered figures are absent from it, so a
  // paste cannot renumber the target run or overwrite what its own activity produced.
  const QVariantMap copied = mwd::CopyRun(db_, "J1", 1);
  for (const char* key : {"Job no ID", "BHA#", "MWDRun#", "DepthIn", "CircHrs", "Delta Time Hrs", "DateIn"})
    EXPECT_FALSE(copied.contains(QString::fromLatin1(key))) << key;
  ASSERT_TRUE(mwd::PasteRun(db_, "J1", 2, copied));
  QSqlQuery q = db::Exec(db_,
                         "SELECT [Pulser Serial No], [Battery1 AmpHrs], MainOrifce, Comment, Failure, JET3, "
                         "DepthIn, CircHrs, [Delta Time Hrs], [BHA#] FROM tblBHAMWDRuns WHERE [MWDRun#] = 2");
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), "P-1");
  EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 90.0);
  EXPECT_EQ(q.value(2).toString(), "1.4");
  // The comment of run 2 was "old", so a pasted field replaces a value that is already there.
  EXPECT_EQ(q.value(3).toString(), "good run");
  EXPECT_EQ(q.value(4).toInt(), -1);
  EXPECT_DOUBLE_EQ(q.value(5).toDouble(), 12.0);
  EXPECT_DOUBLE_EQ(q.value(6).toDouble(), 5000.0);  // gathered fields and keys stay
  EXPECT_DOUBLE_EQ(q.value(7).toDouble(), 1.0);
  EXPECT_DOUBLE_EQ(q.value(8).toDouble(), 2.0);
  EXPECT_EQ(q.value(9).toInt(), 4);
  // Pasting updates an existing run and reports false when there is none; it does not add run 9.
  EXPECT_FALSE(mwd::PasteRun(db_, "J1", 9, copied));
}

TEST(MWDPulser, OilfieldMetricAndEmpty) {
  units::UnitSet oilfield;
  // Factors of 1 make the job units equal to the oilfield units, so the expected figures below are
  // free of conversion.
  for (units::Quantity q : units::kAllQuantities) oilfield.SetFactor(q, 1);
  const mwd::PulserValues none = mwd::CalculatePoppet(1.4f, 1.122f, 0, 0, 0, oilfield);
  EXPECT_FLOAT_EQ(none.pressureDrop, 0);
  EXPECT_FLOAT_EQ(none.pulseSize, 0);

  // 250 gpm of 10 ppg mud at 5000 ft through a 1.4 in orifice and a 1.122 in poppet.
  const mwd::PulserValues oil = mwd::CalculatePoppet(1.4f, 1.122f, 250, 10, 5000, oilfield);
  EXPECT_NEAR(oil.pressureDrop, 176.655, 0.01);
  EXPECT_NEAR(oil.pulseSize, 30.031, 0.01);
  // The pulse size depends on the depth and is zero at the surface, even with flow and mud weight
  // given.
  EXPECT_FLOAT_EQ(mwd::CalculatePoppet(1.4f, 1.122f, 250, 10, 0, oilfield).pulseSize, 0);

  // The same pulser on a metric job: litres per minute, kg/m³, metres and kPa.
  units::UnitSet metric = oilfield;
  // A factor is the number of job units in one oilfield unit: 250 gpm becomes about 946 litres per
  // minute, and 5000 ft becomes 1524 m.
  metric.SetFactor(units::Quantity::FLOWRATE, 3.785412f);
  metric.SetFactor(units::Quantity::DENSITY, 119.8264f);
  metric.SetFactor(units::Quantity::LENGTH, 0.3048f);
  metric.SetFactor(units::Quantity::PRESSURE, 6.894757f);
  const mwd::PulserValues met =
      mwd::CalculatePoppet(1.4f, 1.122f, 250 * 3.785412f, 10 * 119.8264f, 5000 * 0.3048f, metric);
  // The results come back in job units, so the drop of 176.655 becomes about 1218 kPa. The orifice
  // and poppet sizes are passed unchanged, as they stay in inches on a metric job.
  EXPECT_NEAR(met.pressureDrop, 176.655 * 6.894757, 0.1);
  EXPECT_NEAR(met.pulseSize, 30.031 * 6.894757, 0.05);
}

// Battery changes its ending to "ies", while KEY, written in capitals, just takes a small s like
// the other names.
TEST(MWDReports, PluralRule) {
  EXPECT_EQ(mwd::PluralOf("Battery"), "Batteries");
  EXPECT_EQ(mwd::PluralOf("UBHO"), "UBHOs");
  EXPECT_EQ(mwd::PluralOf("Gamma Module"), "Gamma Modules");
  EXPECT_EQ(mwd::PluralOf("KEY"), "KEYs");
}

}  // namespace
}  // namespace kelvane::test
