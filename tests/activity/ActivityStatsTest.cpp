// The activity statistics over rows in memory, with hand-computed totals.

#include <gtest/gtest.h>

#include "core/activity/ActivityStats.h"

namespace kelvane::activity {
namespace {

ActivityRow Row(int bha, const char* code, const char* start, const char* end, float startDepth, float endDepth,
                float torque = 0, float wob = 0, float rpm = 0) {
  ActivityRow r;
  r.bha = bha;
  r.code = code;
  r.startTime = start;
  r.endTime = end;
  r.startDepth = startDepth;
  r.endDepth = endDepth;
  r.surfaceTorque = torque;
  r.wob = wob;
  r.rpm = rpm;
  return r;
}

TEST(ClassifyActivity, EveryCodeOfTheTableInAnyCase) {
  const struct {
    const char* code;
    ActivityClass cls;
  } cases[] = {
      {"DRILLING", ActivityClass::RotaryDrilling},
      {"Drilling", ActivityClass::RotaryDrilling},
      {"Drill BOP", ActivityClass::RotaryDrilling},
      {"drilling cement", ActivityClass::RotaryDrilling},
      {"Sliding", ActivityClass::SlideDrilling},
      {"Jetting", ActivityClass::SlideDrilling},
      {"Reaming", ActivityClass::Reaming},
      {"BackReaming", ActivityClass::Reaming},
      {"Change Mud", ActivityClass::Circulating},
      {"Rig-Service Inhole", ActivityClass::Circulating},
      {"Survey", ActivityClass::Circulating},
      {"MWD Survey", ActivityClass::Circulating},
      {"Circulating", ActivityClass::Circulating},
      {"Other - Circulating", ActivityClass::Circulating},
      {"Standby", ActivityClass::OutOfHole},
      {"Test BOPs", ActivityClass::OutOfHole},
      {"L/D DP", ActivityClass::OutOfHole},
      {"P/U DP", ActivityClass::OutOfHole},
      {"N/U BOPs", ActivityClass::OutOfHole},
      {"N/D BOPs", ActivityClass::OutOfHole},
      {"Cut & Slip Line", ActivityClass::OutOfHole},
      {"Rig-Service Outhole", ActivityClass::OutOfHole},
      {"Other - Out of Hole", ActivityClass::OutOfHole},
      {"GIH", ActivityClass::Other},
      {"POOH", ActivityClass::Other},
      {"Wireline Survey", ActivityClass::Other},
      {"Survey & Conn.", ActivityClass::Other},
      {"", ActivityClass::Other},
      {"Drilling ", ActivityClass::Other},
      // Letters outside ASCII whose upper case is an ASCII letter, and ones whose is not.
      {"Dr\u0131lling", ActivityClass::RotaryDrilling},
      {"\u017Fliding", ActivityClass::SlideDrilling},
      {"Dr\u00EDlling", ActivityClass::Other},
      {"\uFF24rilling", ActivityClass::Other},
  };
  for (const auto& c : cases) EXPECT_EQ(ClassifyActivity(c.code), c.cls) << c.code;
}

// One BHA's day with a row of every class. Hours and depths by hand:
//   rotary  rows 1, 12, 13: 2 + 0 + 1 = 3 h, 100 + 5 + 20 = 125
//   slide   rows 2, 3:      1.5 + 0.5 = 2 h, 30 + 5 = 35
//   reaming rows 4, 5:      1 + 0.25 = 1.25 h
//   circ.   rows 6, 7:      0.5 + 0.25 = 0.75 h
//   out of hole row 8: 2 h; other rows 9, 10: 2 + 0.5 = 2.5 h; row 11 (BHA -1) not taken.
std::vector<ActivityRow> DayOfEveryClass() {
  std::vector<ActivityRow> rows = {
      Row(1, "Drilling", "06:00", "08:00", 1000, 1100, 5, 10, 60),
      Row(1, "sliding", "08:00", "09:30", 1100, 1130, 9, 15, 0),
      Row(1, "JETTING", "0930", "1000", 1130, 1135, 0, 5, 20),
      Row(1, "Reaming", "10:00", "11:00", 900, 1135),
      Row(1, "BACKREAMING", "11:00", "11:15", 1135, 1135),
      Row(1, "MWD Survey", "11:15", "11:45", 1135, 1135),
      Row(1, "Circulating", "11:45", "12:00", 1135, 1135),
      Row(1, "Standby", "12:00", "14:00", 0, 0),
      Row(1, "POOH", "14:00", "16:00", 1135, 0),
      Row(1, "", "16:00", "16:30", 0, 0),
      Row(-1, "Drilling", "16:30", "18:00", 5000, 6000, 50, 50, 500),
      Row(1, "Drill BOP", "18:00", "18:00", 1135, 1140, 3, 0, 100),
      Row(1, "Drilling Cement", "18:00", "19:00", 1140, 1160, 7, 12, 80),
  };
  rows[0].analinePt = 2000;
  rows[0].sppOff = 1800;
  return rows;
}

TEST(ComputeActivityStats, EveryClassWithHandComputedTotals) {
  std::vector<ActivityRow> rows = DayOfEveryClass();
  const BHASummary s = ComputeActivityStats(rows);

  EXPECT_FLOAT_EQ(s.RotaryHours, 3);
  EXPECT_FLOAT_EQ(s.SlideHours, 2);
  EXPECT_FLOAT_EQ(s.DrillingHours, 5);
  EXPECT_FLOAT_EQ(s.ReamingHours, 1.25f);
  EXPECT_FLOAT_EQ(s.CirculatingHours, 5 + 1.25f + 0.75f);
  EXPECT_FLOAT_EQ(s.NonDrillingCirculationHours, 2);
  EXPECT_FLOAT_EQ(s.BelowRotaryHours, 7 + 2.5f);
  EXPECT_FLOAT_EQ(s.ElapsedHours, 7 + 2 + 2.5f);
  EXPECT_FLOAT_EQ(s.RotaryDepthDrilled, 125);
  EXPECT_FLOAT_EQ(s.SlideDepthDrilled, 35);
  EXPECT_FLOAT_EQ(s.TotalDepthDrilled, 160);
  // With drilling in the set the depth range spans the drilling rows only (the reaming row
  // from 900 does not lower it).
  EXPECT_FLOAT_EQ(s.MinStartDepth, 1000);
  EXPECT_FLOAT_EQ(s.MaxEndDepth, 1160);
  EXPECT_FLOAT_EQ(s.MinROP, 0);  // the Drill BOP row of no time
  EXPECT_FLOAT_EQ(s.MaxROP, 50);
  EXPECT_FLOAT_EQ(s.MinRPM, 0);  // the slide row
  EXPECT_FLOAT_EQ(s.MaxRPM, 100);
  EXPECT_FLOAT_EQ(s.MinWOB, 0);
  EXPECT_FLOAT_EQ(s.MaxWOB, 15);
  // Torque from rotary rows only: the slide row's 9 does not count.
  EXPECT_FLOAT_EQ(s.MinTorque, 3);
  EXPECT_FLOAT_EQ(s.MaxTorque, 7);
}

TEST(ComputeActivityStats, DerivedValuesOfEveryRowTaken) {
  std::vector<ActivityRow> rows = DayOfEveryClass();
  ComputeActivityStats(rows);
  EXPECT_TRUE(rows[0].taken);
  EXPECT_FLOAT_EQ(rows[0].deltaDepth, 100);
  EXPECT_FLOAT_EQ(rows[0].deltaTime, 2);
  EXPECT_FLOAT_EQ(rows[0].rop, 50);
  EXPECT_FLOAT_EQ(rows[0].deltaPress, 200);
  EXPECT_FLOAT_EQ(rows[2].deltaTime, 0.5f);  // "0930" to "1000"
  EXPECT_FLOAT_EQ(rows[2].rop, 10);
  EXPECT_FLOAT_EQ(rows[8].deltaDepth, -1135);
  EXPECT_FLOAT_EQ(rows[11].deltaTime, 0);
  EXPECT_FLOAT_EQ(rows[11].rop, 0);  // no time: ROP 0, not a division by zero
  // The row of a negative BHA is passed over and keeps what it had.
  EXPECT_FALSE(rows[10].taken);
  EXPECT_FLOAT_EQ(rows[10].deltaDepth, 0);
  EXPECT_FLOAT_EQ(rows[10].rop, 0);
}

// The batch import's summaries: "JETTING" only below rotary, rows without a BHA passed over
// (negative ones taken), and no depth range without drilling; the other variants as before.
TEST(ComputeActivityStats, TheBatchImportVariantDiffersWhereItsSummariesDo) {
  EXPECT_EQ(ClassifyActivity("Jetting", StatsVariant::BatchImport), ActivityClass::Other);
  EXPECT_EQ(ClassifyActivity("Jetting", StatsVariant::JobWindow), ActivityClass::RotaryDrilling);
  EXPECT_EQ(ClassifyActivity("Jetting"), ActivityClass::SlideDrilling);

  // The day of every class in the batch variant: the JETTING row (0.5 h, 5 ft) leaves the
  // slide figures; the BHA -1 row (1.5 h rotary, 1000 ft) comes in.
  std::vector<ActivityRow> day = DayOfEveryClass();
  const BHASummary b = ComputeActivityStats(day, StatsVariant::BatchImport);
  EXPECT_FLOAT_EQ(b.SlideHours, 1.5f);
  EXPECT_FLOAT_EQ(b.SlideDepthDrilled, 30);
  EXPECT_FLOAT_EQ(b.RotaryHours, 4.5f);
  EXPECT_FLOAT_EQ(b.RotaryDepthDrilled, 1125);
  EXPECT_FLOAT_EQ(b.MaxEndDepth, 6000);
  EXPECT_FLOAT_EQ(b.BelowRotaryHours, 9.5f + 1.5f);  // JETTING still counts below rotary
  EXPECT_TRUE(day[10].taken);

  // Rows without a BHA and without drilling.
  const auto none = [] {
    return std::vector<ActivityRow>{Row(0, "Circulating", "00:00", "02:00", 480, 520),
                                    Row(3, "Standby", "02:00", "03:00", 450, 480)};
  };
  const struct {
    StatsVariant variant;
    float elapsed, minStart, maxEnd;
  } cases[] = {
      {StatsVariant::Reference, 3, 450, 520},
      {StatsVariant::BatchImport, 1, BHASummary::kUnsetMinimum, 0},
  };
  for (const auto& c : cases) {
    std::vector<ActivityRow> rows = none();
    const BHASummary s = ComputeActivityStats(rows, c.variant);
    EXPECT_FLOAT_EQ(s.ElapsedHours, c.elapsed) << int(c.variant);
    EXPECT_FLOAT_EQ(s.MinStartDepth, c.minStart) << int(c.variant);
    EXPECT_FLOAT_EQ(s.MaxEndDepth, c.maxEnd) << int(c.variant);
    EXPECT_EQ(rows[0].taken, c.variant != StatsVariant::BatchImport);
  }
}

TEST(ComputeActivityStats, EmptySetGivesThePresetSummary) {
  std::vector<ActivityRow> rows;
  EXPECT_EQ(ComputeActivityStats(rows), BHASummary());
  EXPECT_FLOAT_EQ(BHASummary().MinStartDepth, 100000);
  EXPECT_FLOAT_EQ(BHASummary().MaxEndDepth, 0);
}

TEST(ComputeActivityStats, WithoutDrillingTheDepthRangeSpansEveryRowTaken) {
  std::vector<ActivityRow> rows = {
      Row(2, "Standby", "00:00", "02:00", 500, 500),
      Row(2, "Test BOPs", "02:00", "03:00", 450, 480),
      Row(2, "Circulating", "03:00", "04:30", 480, 520),
      Row(-3, "GIH", "04:30", "05:00", 10, 9000),
  };
  const BHASummary s = ComputeActivityStats(rows);
  EXPECT_FLOAT_EQ(s.MinStartDepth, 450);
  EXPECT_FLOAT_EQ(s.MaxEndDepth, 520);
  EXPECT_FLOAT_EQ(s.ElapsedHours, 4.5f);
  EXPECT_FLOAT_EQ(s.CirculatingHours, 1.5f);
  EXPECT_FLOAT_EQ(s.BelowRotaryHours, 1.5f);
  EXPECT_FLOAT_EQ(s.NonDrillingCirculationHours, 1.5f);
  EXPECT_FLOAT_EQ(s.DrillingHours, 0);
  EXPECT_FLOAT_EQ(s.MinROP, BHASummary::kUnsetMinimum);
  EXPECT_FLOAT_EQ(s.MaxROP, 0);
  EXPECT_FLOAT_EQ(s.MinTorque, BHASummary::kUnsetMinimum);
}

TEST(ComputeActivityStats, OnlyOutOfHoleRowsCountOnlyElapsedHours) {
  std::vector<ActivityRow> rows = {Row(1, "Standby", "00:00", "06:00", 0, 0),
                                   Row(1, "N/D BOPs", "06:00", "08:00", 0, 0)};
  const BHASummary s = ComputeActivityStats(rows);
  EXPECT_FLOAT_EQ(s.ElapsedHours, 8);
  EXPECT_FLOAT_EQ(s.BelowRotaryHours, 0);
  EXPECT_FLOAT_EQ(s.CirculatingHours, 0);
  EXPECT_FLOAT_EQ(s.MinStartDepth, 0);
  EXPECT_FLOAT_EQ(s.MaxEndDepth, 0);
}

TEST(ComputeActivityStats, EndBeforeStartGivesNegativeHoursAndRate) {
  // A drilling row written across midnight in one row: there is no wrap.
  std::vector<ActivityRow> rows = {Row(0, "Drilling", "23:00", "01:00", 2000, 2044, 4, 10, 90)};
  const BHASummary s = ComputeActivityStats(rows);
  EXPECT_FLOAT_EQ(rows[0].deltaTime, -22);
  EXPECT_FLOAT_EQ(rows[0].rop, -2);
  EXPECT_FLOAT_EQ(s.RotaryHours, -22);
  EXPECT_FLOAT_EQ(s.BelowRotaryHours, -22);
  EXPECT_FLOAT_EQ(s.MinROP, -2);
  EXPECT_FLOAT_EQ(s.MaxROP, 0);  // never raised by a negative rate
}

TEST(ComputeActivityStats, RotaryRowWithoutTorqueGivesMinimumTorqueZero) {
  std::vector<ActivityRow> rows = {Row(1, "Drilling", "06:00", "07:00", 0, 30, 0, 5, 60),
                                   Row(1, "Sliding", "07:00", "08:00", 30, 40, 12, 5, 0)};
  const BHASummary s = ComputeActivityStats(rows);
  EXPECT_FLOAT_EQ(s.MinTorque, 0);
  EXPECT_FLOAT_EQ(s.MaxTorque, 0);
}

TEST(ComputeActivityStats, BoundaryValuesOnlyWidenStrictly) {
  // A range value equal to the preset minimum does not count as a contribution.
  std::vector<ActivityRow> rows = {Row(1, "Drilling", "06:00", "07:00", 100000, 100000, 100000, 100000, 100000)};
  const BHASummary s = ComputeActivityStats(rows);
  EXPECT_FLOAT_EQ(s.MinStartDepth, 100000);
  EXPECT_FLOAT_EQ(s.MaxEndDepth, 100000);
  EXPECT_FLOAT_EQ(s.MinRPM, 100000);
  EXPECT_FLOAT_EQ(s.MaxRPM, 100000);
}

TEST(ComputeActivityStats, BothTimeFormsInOneDayGiveTheSameTotals) {
  std::vector<ActivityRow> colon = DayOfEveryClass();
  std::vector<ActivityRow> mixed = DayOfEveryClass();
  for (size_t i = 0; i < mixed.size(); i += 2) {
    mixed[i].startTime.remove(':');
    mixed[i].endTime.remove(':');
  }
  EXPECT_EQ(ComputeActivityStats(mixed), ComputeActivityStats(colon));
}

// Rows that share a start or an end time, or both, each get the hours of their own pair.
TEST(ComputeActivityStats, RowsSharingTimesGetTheHoursOfTheirOwnPair) {
  const struct {
    const char* start;
    const char* end;
    float hours;
  } cases[] = {
      {"06:00", "07:00", 1}, {"06:00", "08:30", 2.5f}, {"05:00", "07:00", 2}, {"06:00", "07:00", 1},
      {"0600", "07:00", 1},  {"07:00", "06:00", -1},   {"06:00", "06:00", 0}, {"", "06:00", 6},
      {"06:00", "", -6},     {"06:00", "0700", 1},     {"0700", "06:00", -1}, {"06:00", "08:30", 2.5f},
  };
  std::vector<ActivityRow> rows;
  for (const auto& c : cases) rows.push_back(Row(1, "Drilling", c.start, c.end, 0, 10));
  ComputeActivityStats(rows);
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_FLOAT_EQ(rows[i].deltaTime, cases[i].hours) << cases[i].start << "-" << cases[i].end;
    EXPECT_FLOAT_EQ(rows[i].rop, cases[i].hours == 0 ? 0 : 10 / cases[i].hours) << cases[i].start;
  }
}

TEST(BHASummaryTable, ReportDayAndJobEntriesAreApartFromBhas199And200) {
  BHASummaryTable t;
  t[SummaryEntry::ForBha(199)].SlideHours = 1;
  t[SummaryEntry::ForBha(200)].SlideHours = 2;
  t[SummaryEntry::ReportDay()].SlideHours = 3;
  t[SummaryEntry::WholeJob()].SlideHours = 4;
  EXPECT_FLOAT_EQ(t.bha(199).SlideHours, 1);
  EXPECT_FLOAT_EQ(t.bha(200).SlideHours, 2);
  EXPECT_FLOAT_EQ(t.reportDay().SlideHours, 3);
  EXPECT_FLOAT_EQ(t.wholeJob().SlideHours, 4);
  // An entry never filled reads as zeros.
  EXPECT_EQ(t.at(SummaryEntry::ForBha(7)), BHASummaryTable::Zero());
}

}  // namespace
}  // namespace kelvane::activity
