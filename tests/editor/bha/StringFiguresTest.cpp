/*
 * Checks the weight, buoyancy, pipe length and neutral point figures of a drill string, first on
 * plain numbers and then on a job database. The database tests build a bit, collars and drill
 * pipe, let FillDrillPipe stretch the pipe to the drilled depth, and read the neutral point from
 * the sentence CalcNeutralPoint returns. Oilfield and metric figures are compared after
 * conversion, so a value converted twice or not at all shows up as a difference.
 */
#include <cmath>

#include "core/format/Number.h"
#include "core/units/UnitSet.h"
#include "editor/bha/StringFigures.h"
#include "tests/editor/bha/BhaFixture.h"

using namespace kelvane;
using namespace kelvane::bha;
using kelvane::test::BhaJobTest;
using units::Quantity;

namespace {

// Holds the string shared by the database tests. The pipe starts with length 0 and no dry weight,
// because those are what FillDrillPipe has to work out.
class StringFiguresTest : public BhaJobTest {
 protected:
  // Bit, a 310 ft collar string and drill pipe to the surface, in the job's units; the last
  // drilling row at 10 000 ft with 20 klb WOB, 10 ppg mud, 30 degrees (all converted).
  void buildString(bool metric) {
    const double ft = metric ? 0.3048 : 1.0;
    const double in = metric ? 25.4 : 1.0;
    // Weight per length needs both factors: pounds to kilograms and feet to metres. 19.5 lb/ft
    // becomes about 29.02 kg/m.
    const double lbPerFt = metric ? 0.45359237 / 0.3048 : 1.0;
    units::UnitSets()[1] = metric ? test::MetricUnits() : test::OilfieldUnits();
    // The diameters are bound as text, so 6.5 goes in as it stands in an oilfield job and as 6.5 x
    // 25.4 = 165.1 in a metric one.
    auto size = [in](double v) { return in == 1.0 ? NumberText(v) : NumberText(v * in); };
    sql("INSERT INTO tblBHAINFO ([Job no ID], [BHA #]) VALUES ('J1', 1)");
    sql("INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No], [Cost Group], [ODFrac], [IDFrac], [Length], "
        "[Description]) VALUES ('J1', 1, 1, 'Bits', ?, '0', ?, 'Bit')",
        {size(8.5), 1 * ft});
    sql("INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No], [Cost Group], [ODFrac], [IDFrac], [Length], "
        "[Description]) VALUES ('J1', 1, 2, 'Collar', ?, ?, ?, 'Collars')",
        {size(6.5), size(2.8125), 310 * ft});
    sql("INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No], [Cost Group], [PerFT], [Length], [Description]) "
        "VALUES ('J1', 1, 3, 'Drill Pipe', ?, 0, 'DP')",
        {19.5 * lbPerFt});
    // The metric row holds the same load and mud: 9.0718474 t is 20 000 lb and 1198.264273 kg/m3
    // is 10 ppg. The angle is the same in both.
    sql("INSERT INTO tbljobdateitems ([JOB ID], [DATE], [START TIME], [END TIME], [Code], [End Depth], [WOB], "
        "[Mud Wt], [Inc], [BHA#]) VALUES ('J1', '2026-01-05', '0600', '1200', 'Drilling', ?, ?, ?, 30, 1)",
        {10000 * ft, metric ? QStringLiteral("9.0718474") : QStringLiteral("20"), metric ? 1198.264273 : 10.0});
  }
  double itemValue(const char* field, int item) {
    // A column name cannot be bound as a parameter, so it is put into the SQL text; the item
    // number is bound.
    return scalar(QStringLiteral("SELECT [%1] FROM tblBHAitems WHERE [BHA #] = 1 AND [Item No] = ?").arg(field), {item})
        .toDouble();
  }
};

// About 0.84735, which turns 100 lb/ft in air into the 84.735 lb/ft used in the cases below.
const double kBuoyancy10ppg = (490 - 74.8) / 490;

}  // namespace

TEST(StringFigures, NeutralPointAgainstHandComputedCases) {
  // 100 lb/ft everywhere below the pipe: 1 ft bit, 30 ft motor, 300 ft collars, then pipe.
  const QVector<StringItem> oilfield = {
      {100, 1, "Bit"}, {3000, 30, "Motor"}, {30000, 300, "Collars"}, {188545.5, 9669, "DP"}};
  // Along the hole each foot puts 84.735 x cos(inc) lb on the bit: the WOB is used up at
  // 20000 / (84.735 cos inc) ft above the bit, inside the collars.
  struct Case {
    double inc;
    double aboveBottomFt;
  };
  // Upright, 20000 / 84.735 = 236.03 ft. At 30 degrees the weight along the hole is smaller by cos
  // 30, so it takes 272.54 ft. Both lie between 31 and 331 ft above the bit, where the collars
  // are.
  for (const Case c : {Case{0, 236.030}, Case{30, 272.544}}) {
    const NeutralPoint np = FindNeutralPoint(oilfield, 20000, kBuoyancy10ppg, c.inc, 10000);
    ASSERT_TRUE(np.found) << c.inc;
    EXPECT_NEAR(np.aboveBottom, c.aboveBottomFt, 0.01) << c.inc;
    EXPECT_NEAR(np.distance, 10000 - c.aboveBottomFt, 0.01) << c.inc;
    EXPECT_EQ(np.itemDescription, "Collars");

    // The same string in metres and kilograms, 9.07 t WOB, mud in kg/m3: the same point.
    QVector<StringItem> metric;
    for (const StringItem& i : oilfield) metric.append({i.dryWeight * 0.45359237, i.length * 0.3048, i.description});
    // The second argument is the size of 1 ppg in the job's density unit, so 1198.264273 /
    // 119.8264273 gives back 10 ppg.
    const double buoyancy = BuoyancyFactor(1198.264273, 119.8264273);
    EXPECT_NEAR(buoyancy, kBuoyancy10ppg, 1e-9);
    // The WOB of 9.0718474 becomes 9071.8474 kg to match the item weights, and 3048 m is the same
    // 10 000 ft.
    const NeutralPoint m = FindNeutralPoint(metric, WOBInWeightUnit(9.0718474), buoyancy, c.inc, 3048);
    ASSERT_TRUE(m.found);
    EXPECT_NEAR(m.aboveBottom, c.aboveBottomFt * 0.3048, 0.005) << c.inc;
  }
  // Lying flat nothing rests on the bit.
  const NeutralPoint flat = FindNeutralPoint(oilfield, 20000, kBuoyancy10ppg, 90, 10000);
  EXPECT_FALSE(flat.found);
  // The same empty result is explained in two ways, depending on the angle: 90 degrees blames the
  // inclination, 20 degrees the data.
  EXPECT_TRUE(NeutralPointText(flat, 1, 20000, 90, test::OilfieldUnits()).endsWith("High inclination"));
  EXPECT_TRUE(NeutralPointText(flat, 1, 20000, 20, test::OilfieldUnits()).endsWith("Possibly incomplete data."));

  const NeutralPoint np = FindNeutralPoint(oilfield, 20000, kBuoyancy10ppg, 0, 10000);
  // 10000 - 236.03 rounds to 9764. The space at the end belongs to the text.
  EXPECT_EQ(NeutralPointText(np, 3, 20000, 0, test::OilfieldUnits()),
            "Neutral Point in BHA # 3 @ 9764 Feet in Collars, 236 Feet above bottom with 20000 lbs WOB ");
}

TEST(StringFigures, WOBMudAndBuoyancy) {
  EXPECT_DOUBLE_EQ(WOBInWeightUnit(20), 20000);
  // A small WOB such as 20 is read as thousands, while 20000 is taken as already in the weight
  // unit.
  EXPECT_DOUBLE_EQ(WOBInWeightUnit(20000), 20000);
  EXPECT_NEAR(BuoyancyFactor(10, 1), 0.8473, 1e-4);
  // A density unit of 0 counts as 1, so an unset unit does not lead to a division by zero.
  EXPECT_DOUBLE_EQ(BuoyancyFactor(10, 0), BuoyancyFactor(10, 1));
  // No mud entered: fresh water in the job's density unit, which is no buoyancy change of units.
  EXPECT_DOUBLE_EQ(MudWeightOrWater(0, 1), 8.33);
  // 8.33 ppg x 119.8264273 = 998.154 kg/m3.
  EXPECT_NEAR(MudWeightOrWater(0, 119.8264273), 998.154, 1e-3);
  EXPECT_NEAR(BuoyancyFactor(MudWeightOrWater(0, 119.8264273), 119.8264273), BuoyancyFactor(8.33, 1), 1e-12);
  EXPECT_DOUBLE_EQ(MudWeightOrWater(12, 1), 12);

  // The wet weight is 40000 x 0.8 = 32000. Tons are 2000 lbs here and 1000 kg in the metric text
  // below.
  EXPECT_EQ(WeightSummaryText(40000, 0.8, 10, test::OilfieldUnits()),
            "Dry Wt / Wet Wt: 40000 / 32000 lbs -> 20.0 / 16.0 Tons w/ 10 ppg mud");
  EXPECT_EQ(WeightSummaryText(20000, 0.8, 1198, test::MetricUnits()),
            "Dry Wt / Wet Wt: 20000 / 16000 kg -> 20.0 / 16.0 Metric Tons w/ 1198 kg/m3 mud");
  // The mud to the tenth a driller reads, never the digits of a converted value.
  const std::pair<double, const char*> muds[] = {{998.1541, "998.2"}, {MudWeightOrWater(0, 119.8264273), "998.2"},
                                                 {10, "10"},          {10.25, "10.3"},
                                                 {8.33, "8.3"},       {1174.29872, "1174.3"},
                                                 {1198, "1198"},      {9.96, "10"}};
  // One decimal is kept and a zero decimal is dropped, after rounding: 10.25 gives 10.3, while
  // 9.96 rounds to 10.0 and shows as 10.
  for (const auto& [mud, text] : muds) EXPECT_EQ(MudWeightText(mud), text) << mud;
  EXPECT_EQ(WeightSummaryText(20000, 0.8, 998.1541, test::MetricUnits()),
            "Dry Wt / Wet Wt: 20000 / 16000 kg -> 20.0 / 16.0 Metric Tons w/ 998.2 kg/m3 mud");
  // The word is found anywhere in the code and in either case.
  EXPECT_TRUE(IsDrillingCode("bop drill"));
  EXPECT_TRUE(IsDrillingCode("DRILL BOP"));
  EXPECT_FALSE(IsDrillingCode("Circulating"));
}

TEST_F(StringFiguresTest, FillStretchesThePipeOnceConvertedInOilfieldAndMetricJobs) {
  // Index 0 is the oilfield run and 1 the metric run. The results are divided back to feet and
  // pounds so that they can be compared after the loop.
  double weight[2] = {}, length[2] = {}, aboveBottom[2] = {};
  for (int metric : {0, 1}) {
    sql("DELETE FROM tblBHAitems");
    sql("DELETE FROM tblBHAINFO");
    sql("DELETE FROM tbljobdateitems");
    buildString(metric);
    const auto state = LastDrillingRowOfBHA(db_, "J1", 1);
    ASSERT_TRUE(state.has_value());
    const FillResult fill = FillDrillPipe(db_, "J1", 1, state->depth);
    EXPECT_TRUE(fill.filled);
    const double ft = metric ? 0.3048 : 1;
    const double lb = metric ? 0.45359237 : 1;
    // The bit and collars take 311 ft of the 10 000 ft, which leaves 9689 ft for the pipe.
    EXPECT_NEAR(itemValue("Length", 3), 9689 * ft, 0.01);
    // 9689 ft of 19.5 lb/ft pipe, converted once.
    EXPECT_NEAR(itemValue("Dry Weight", 3) / lb, 188935.5, 25);
    EXPECT_NEAR(fill.length / ft, 10000, 0.01);
    weight[metric] = fill.dryWeight / lb;
    length[metric] = fill.length / ft;

    // Starts as true, so the call has to clear it when it finds the day's rows.
    bool noRows = true;
    const QString text = CalcNeutralPoint(db_, "J1", QDate(2026, 1, 5), units::UnitSets()[1], &noRows);
    EXPECT_FALSE(noRows);
    EXPECT_TRUE(text.startsWith("Neutral Point in BHA # 1 @ ")) << text.toStdString();
    EXPECT_TRUE(text.contains(metric ? "above bottom with 9072 kg WOB" : "above bottom with 20000 lbs WOB"))
        << text.toStdString();
    // The part after the first comma begins with the distance above bottom, and Val reads that
    // leading number.
    aboveBottom[metric] = Val(text.section(", ", 1)) / ft;
  }
  EXPECT_NEAR(weight[1], weight[0], weight[0] * 1e-3);
  EXPECT_NEAR(length[1], length[0], 0.01);
  // The distances come from text rounded to whole feet or metres, and half a metre is already 1.64
  // ft.
  EXPECT_NEAR(aboveBottom[1], aboveBottom[0], 2);

  // Components longer than the depth leave the pipe at 0; "- Pin up" pipe is never stretched.
  FillDrillPipe(db_, "J1", 1, 100 * 0.3048);
  EXPECT_EQ(itemValue("Length", 3), 0);
  sql("UPDATE tblBHAitems SET [Cost Group] = 'HWDP - Pin up', [Length] = 50 WHERE [Item No] = 3");
  EXPECT_FALSE(FillDrillPipe(db_, "J1", 1, 3048).filled);
  EXPECT_EQ(itemValue("Length", 3), 50);
}

TEST_F(StringFiguresTest, TheNeutralPointWalksTheDaysBHAWithItsOwnLength) {
  buildString(false);
  FillDrillPipe(db_, "J1", 1, 10000);
  // The window shows another, shorter BHA; the day drilled with BHA 1.
  sql("INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No], [Cost Group], [Length], [Dry Weight]) "
      "VALUES ('J1', 2, 1, 'Bits', 1, 50)");
  // The BHA must come from the day's drilling row, which names BHA 1, and not from the session.
  session().context.CurrentBHANumber = 2;
  const QString text = CalcNeutralPoint(db_, "J1", QDate(2026, 1, 5), units::UnitSets()[1]);
  ASSERT_TRUE(text.startsWith("Neutral Point in BHA # 1 @ ")) << text.toStdString();
  const double distance = Val(text.mid(QStringLiteral("Neutral Point in BHA # 1 @ ").size()));
  const double above = Val(text.section(", ", 1));
  // Both numbers are rounded to whole feet, so their sum can be off by up to 1.
  EXPECT_NEAR(distance + above, 10000, 1.01);

  bool noRows = false;
  // The next day has no rows, which gives an empty text and sets the flag.
  EXPECT_TRUE(CalcNeutralPoint(db_, "J1", QDate(2026, 1, 6), units::UnitSets()[1], &noRows).isEmpty());
  EXPECT_TRUE(noRows);
}
