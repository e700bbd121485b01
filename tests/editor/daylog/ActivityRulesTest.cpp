// The activity log's rules without a window: key filters, checks of typed and pasted cells,
// the defaults of a new row, the split plan, the mud hand-over and the small computations.

#include <gtest/gtest.h>

#include <QMap>

#include "core/format/Drilling.h"
#include "editor/daylog/ActivityRules.h"
#include "tests/jobs/JobDatabaseFixture.h"

namespace kelvane::daylog {
namespace {

// The add row as a map of cells.
class MapCells : public RowCells {
 public:
  // A column that was never set gives an invalid QVariant, and reading it does not add it to the
  // map, so the tests can tell an untouched cell from a written one.
  QVariant cell(int c) const override { return cells.value(c); }
  void setCell(int c, const QVariant& v) override { cells[c] = v; }
  // Invalid, null and empty text all count as empty, but a 0 does not, since its text is "0".
  // Returns false when the old value stays.
  bool writeIfEmpty(int c, const QVariant& v) override {
    const QVariant old = cells.value(c);
    if (old.isValid() && !old.isNull() && !old.toString().isEmpty()) return false;
    cells[c] = v;
    return true;
  }
  QString text(int c) const { return cells.value(c).toString(); }
  QMap<int, QVariant> cells;
};

// Builds a log row from its main fields plus extras. The named arguments replace entries of the
// same key in more, while BHA# and MWD# become 1 only if more does not give them.
LogRow Row(const QString& date, const QString& start, const QString& end, const QString& code, double sd, double ed,
           QVariantMap more = {}) {
  LogRow r;
  r.date = QDate::fromString(date, Qt::ISODate);
  more.insert(QStringLiteral("Start Time"), start);
  more.insert(QStringLiteral("End Time"), end);
  more.insert(QStringLiteral("Code"), code);
  more.insert(QStringLiteral("Start Depth"), sd);
  more.insert(QStringLiteral("End Depth"), ed);
  if (!more.contains(QStringLiteral("BHA#"))) more.insert(QStringLiteral("BHA#"), 1);
  if (!more.contains(QStringLiteral("MWD#"))) more.insert(QStringLiteral("MWD#"), 1);
  r.values = more;
  return r;
}

const QDate kDay(2024, 3, 1);

TEST(ActivityKeys, DigitsChooseCodesAndFiltersKeepTheirCharacters) {
  EXPECT_EQ(ActivityCodeForKey('1'), "Drilling");
  EXPECT_EQ(ActivityCodeForKey('4'), "Survey & Conn.");
  EXPECT_EQ(ActivityCodeForKey('7'), "Change BHA");
  EXPECT_EQ(ActivityCodeForKey('9'), "TIH");
  EXPECT_EQ(ActivityCodeForKey('0'), "");
  EXPECT_EQ(ActivityCodeForKey('x'), "");

  // Expected key after each filter, where 0 means the key is swallowed. Key 13 comes back as 9
  // from both, and the tool face filter also lets l, g and the space through, raising letters to
  // capitals: 'l' gives 0 as a number but 'L' as a tool face.
  struct Case {
    int in;
    int numeric;
    int toolFace;
  } cases[] = {{'5', '5', '5'}, {'-', '-', '-'}, {'/', '/', '/'}, {'.', '.', '.'}, {13, 9, 9}, {22, 22, 22},
               {'a', 0, 0},     {'l', 0, 'L'},   {'g', 0, 'G'},   {' ', 0, ' '},   {'x', 0, 0}};
  for (const Case& c : cases) {
    // The filters change the key in place, so each one gets its own copy.
    int n = c.in, t = c.in;
    ActivityNumericKey(n);
    ToolFaceKey(t);
    EXPECT_EQ(n, c.numeric) << c.in;
    EXPECT_EQ(t, c.toolFace) << c.in;
  }
}

TEST(ActivityChecks, TimesAreCheckedWithTheMessagesOfTheLog) {
  // The field other holds the opposite end of the row: the From Time when the End Time is checked,
  // and the reverse. The order of the checks shows in the messages: "930" fails on its digits,
  // "25:00" on its hours, and "24:01" on the bounds, because hour 24 is allowed only as 24:00.
  // Equal times are refused like reversed ones, and an empty other time skips the comparison.
  struct Case {
    int column;
    QString text;
    QString other;
    QString message;  // empty: accepted
    bool restore;
  } cases[] = {
      {kColEndTime, "24:00", "22:00", "", false},
      {kColEndTime, "0930", "08:00", "", false},
      {kColEndTime, "930", "08:00", kTimeDigitsMessage, false},
      {kColEndTime, "ab", "08:00", kTimeDigitsMessage, false},
      {kColEndTime, "24:01", "08:00", kTimeBoundsMessage, false},
      {kColEndTime, "25:00", "08:00", kHoursMessage, true},
      {kColEndTime, "23:60", "08:00", kMinutesMessage, true},
      {kColEndTime, "08:00", "08:00", kEndBeforeStartMessage, true},
      {kColEndTime, "07:00", "08:00", kEndBeforeStartMessage, true},
      // The From Time is checked as well: its form and that it lies before the End Time.
      {kColFromTime, "2360", "", kMinutesMessage, true},
      {kColFromTime, "2401", "", kTimeBoundsMessage, false},
      {kColFromTime, "10:00", "09:00", kEndBeforeStartMessage, true},
      {kColFromTime, "24:00", "09:00", kEndBeforeStartMessage, true},
      {kColFromTime, "06:00", "09:00", "", false},
      {kColFromTime, "06:00", "", "", false},
  };
  for (const Case& c : cases) {
    // An empty result means the cell is accepted, so it is compared as an empty message, and
    // restoreOld is checked only when there is a refusal.
    const auto r = CheckTimeCell(c.column, c.text, c.other);
    EXPECT_EQ(r ? r->message : QString(), c.message) << c.text.toStdString();
    if (r) {
      EXPECT_EQ(r->restoreOld, c.restore) << c.text.toStdString();
    }
  }
  EXPECT_EQ(NormalizeTime("0930"), "09:30");
  EXPECT_EQ(NormalizeTime("09:30"), "09:30");
  // Three digits are not padded: the result is empty, in line with the refusal of "930" above.
  EXPECT_EQ(NormalizeTime("930"), "");
}

TEST(ActivityChecks, PastedCellsAreCheckedAsTheKeyFiltersWould) {
  // Pasted text never passes the key filters, so the whole text is checked at once. The stored
  // text may differ from the pasted one, as "r" becomes "R" in the tool face column, and it is
  // compared only for accepted cells. Line breaks are refused in a depth but kept in a comment,
  // and empty text is accepted as a way to clear a cell.
  struct Case {
    int column;
    QString text;
    bool refused;
    QString stored;
  } cases[] = {
      {kColStartDepth, "1000.5", false, "1000.5"},
      {kColStartDepth, "abc", true, ""},
      {kColStartDepth, "10\n20", true, ""},
      {kColSppOn, "-", true, ""},
      {kColSppOn, "1/2", true, ""},
      {kColWob, "1/2", false, "1/2"},  // WOB is a text read as a fraction
      {kColTfo, "L45", false, "L45"},
      {kColTfo, "r", false, "R"},
      {kColTfo, "x", true, ""},
      {kColComment, "line one\nline two", false, "line one\nline two"},
      {kColStartDepth, "", false, ""},
  };
  for (const Case& c : cases) {
    QString stored;
    const auto r = CheckCellText(c.column, c.text, &stored);
    EXPECT_EQ(bool(r), c.refused) << c.text.toStdString();
    if (!c.refused) {
      EXPECT_EQ(stored, c.stored) << c.text.toStdString();
    }
  }
  // The stored text is optional; a null pointer asks for the verdict alone.
  EXPECT_EQ(CheckCellText(kColTfo, "x", nullptr)->message, kToolFaceMessage);
  EXPECT_EQ(CheckCellText(kColSppOn, "abc", nullptr)->message, kNumericMessage);
}

TEST(ActivityComputations, PressureDifferenceMidTimeAndComments) {
  EXPECT_FLOAT_EQ(CalcPressDiff("1800", "2000"), 200);
  // The difference is a whole number: 0.4 is rounded away.
  EXPECT_FLOAT_EQ(CalcPressDiff("2000", "2000.4"), 0);
  EXPECT_FLOAT_EQ(CalcPressDiff("", ""), 0);
  // Text that is no number counts as 0, so "-" against 2000 gives the full 2000.
  EXPECT_FLOAT_EQ(CalcPressDiff("-", "2000"), 2000);
  EXPECT_FLOAT_EQ(CalcPressDiff("1/2", "2000"), 2000);
  EXPECT_FLOAT_EQ(CalcPressDiff("abc", "-"), 0);

  EXPECT_EQ(Averagetime("10:00", "06:00", "24:00"), "08:00");
  // The arguments are end, start and report time. Half-way between 08:15 and 09:00 is 08:37 and a
  // half, and the half minute is dropped.
  EXPECT_EQ(Averagetime("09:00", "08:15", "2400"), "08:37");
  EXPECT_EQ(Averagetime("0900", "0815", "2400"), "08:37");
  // A row across the report time is cut at it.
  EXPECT_EQ(Averagetime("08:00", "04:00", "0600"), "06:00");

  // WOB and flow rate are written with two decimals and RPM with none.
  EXPECT_EQ(DrillingComment(20, "GPM", 450, 60), "Drilling - (WOB:20.00;GPM :450.00;RPM:60)");
  EXPECT_EQ(SlidingComment(25, "GPM", "420.00", "45"), "Sliding - (WOB:25.00;GPM :420.00;TFO:45)");
  EXPECT_EQ(SurveyComment("MWD Survey", "1234", "12.5", "270"),
            QStringLiteral("MWD Survey@1234_Inc 12.5\u00b0_Azm 270\u00b0"));

  // ROP of the log: a row from 06:00 to 06:00 has none, 06:00 to 08:00 from 1000 to 1050 has 25.
  EXPECT_EQ(CalcROP("1000", "1050", "06:00", "06:00").toFloat(), 0.0f);
  EXPECT_FLOAT_EQ(CalcROP("1000", "1050", "06:00", "08:00").toFloat(), 25.0f);
}

// A job whose day 2024-03-01 holds two rows: a Drilling row of 02-29 lies before them, with
// a Circulating row between it and the day's rows.
std::vector<LogRow> JobRows() {
  // Each row has its own mud weight and, where it has a flow rate, its own flow rate, so an
  // expected value tells which row a default was taken from. The last row ends at 04:00 and 1300,
  // which is where a new row continues.
  return {Row("2024-02-29", "06:00", "10:00", "Drilling", 1000, 1100,
              {{"WOB", "20"}, {"FLOWRATE", 450.0}, {"RPM", 60.0}, {"Mud Wt", 9.5}}),
          Row("2024-02-29", "10:00", "24:00", "Sliding", 1100, 1200,
              {{"WOB", "25"}, {"FLOWRATE", 420.0}, {"TFO", 45.0}, {"Mud Wt", 9.6}}),
          Row("2024-03-01", "00:00", "02:00", "Circulating", 1200, 1200, {{"Mud Wt", 9.7}, {"FLOWRATE", 400.0}}),
          Row("2024-03-01", "02:00", "04:00", "Drilling", 1200, 1300,
              {{"WOB", "22"}, {"FLOWRATE", 460.0}, {"RPM", 70.0}, {"Mud Wt", 9.8}})};
}

// Describes the moment the user leaves previousColumn in the add row. A first line is by
// definition one without other rows in the grid, so both flags come from the one argument.
NewRowContext Context(int previousColumn, bool firstLine = false) {
  NewRowContext c;
  c.jobId = "J1";
  c.reportDate = kDay;
  c.previousColumn = previousColumn;
  c.gridHasOtherRows = !firstLine;
  c.firstLine = firstLine;
  c.flowRateLabel = "GPM";
  return c;
}

TEST(NewRowDefaults, FirstRowOfAnEmptyJobGetsOnlyItsKeys) {
  MapCells cells;
  DayItem item;
  const NewRowOutcome out = ApplyNewRowDefaults(cells, {}, Context(kColBha, true), item);
  EXPECT_EQ(out.kind, NewRowOutcome::Kind::JobHasNoRows);
  // QMap returns its keys in ascending order, so this list must follow the order of the column
  // constants. It also proves that no other cell was written.
  EXPECT_EQ(cells.cells.keys(), (QList<int>{kColJobId, kColDate, kColDeltaTime, kColDeltaDepth}));
  EXPECT_EQ(cells.text(kColJobId), "J1");
  EXPECT_EQ(cells.cell(kColDeltaTime).toInt(), 0);
}

TEST(NewRowDefaults, KeysAndTimesComeFromThePreviousRowAndTypedCellsStay) {
  MapCells cells;
  cells.setCell(kColMwd, 7);  // typed before
  DayItem item;
  ApplyNewRowDefaults(cells, JobRows(), Context(kColBha), item);
  EXPECT_EQ(cells.cell(kColBha).toInt(), 1);
  EXPECT_EQ(cells.cell(kColMwd).toInt(), 7);
  // The new row starts where the last one ended, at 04:00.
  EXPECT_EQ(cells.text(kColFromTime), "04:00");
  EXPECT_FALSE(cells.cells.contains(kColStartDepth)) << "depths wait for the code";

  // After "Change BHA" and "MWDRun" the numbers go up.
  for (const QString& code : {QStringLiteral("Change BHA"), QStringLiteral("MWDRun")}) {
    std::vector<LogRow> rows = JobRows();
    rows.back().values["Code"] = code;
    MapCells next;
    ApplyNewRowDefaults(next, rows, Context(kColBha), item);
    // Each code raises only its own number: Change BHA takes the BHA from 1 to 2 and leaves the
    // MWD at 1, and MWDRun does the opposite.
    EXPECT_EQ(next.cell(kColBha).toInt(), code == "Change BHA" ? 2 : 1);
    EXPECT_EQ(next.cell(kColMwd).toInt(), code == "MWDRun" ? 2 : 1);
  }
}

TEST(NewRowDefaults, DrillingTakesTheNearestEarlierDrillingRowAndComposesItsComment) {
  std::vector<LogRow> rows = JobRows();
  rows.pop_back();  // the previous row is now the Circulating row; the nearest Drilling lies on 02-29
  MapCells cells;
  cells.setCell(kColCode, "Drilling");
  cells.setCell(kColRpm, 99);  // typed: stays
  DayItem item;
  const NewRowOutcome out = ApplyNewRowDefaults(cells, rows, Context(kColCode), item);
  // -1 means that the focus is left where it is.
  EXPECT_EQ(out.focusColumn, -1);
  // The text is composed from the Drilling row of 02-29, not from the cells: it says RPM 60
  // although the typed 99 stays in its own cell.
  EXPECT_EQ(cells.text(kColComment), "Drilling - (WOB:20.00;GPM :450.00;RPM:60)");
  EXPECT_EQ(cells.text(kColWob), "20");
  EXPECT_EQ(cells.cell(kColFlowRate).toDouble(), 450);
  EXPECT_EQ(cells.cell(kColRpm).toInt(), 99);
  EXPECT_EQ(cells.text(kColTfo), "0");
  // The depth continues from the Circulating row, which ended at 1200, and not from the Drilling
  // row that gave the parameters, which ended at 1100.
  EXPECT_EQ(cells.cell(kColStartDepth).toFloat(), 1200);
  EXPECT_FALSE(cells.cells.contains(kColEndDepth));
  EXPECT_DOUBLE_EQ(cells.cell(ActivityColumnOf("Mud Wt")).toDouble(), 9.7) << "mud from the previous row";
  EXPECT_EQ(item.Code, "Drilling");
}

TEST(NewRowDefaults, SlidingSurveyAndOtherCodes) {
  DayItem item;
  {
    MapCells cells;
    cells.setCell(kColCode, "Sliding");
    ApplyNewRowDefaults(cells, JobRows(), Context(kColCode), item);
    EXPECT_EQ(cells.text(kColComment), "Sliding - (WOB:25.00;GPM :420.00;TFO:45)");
    // As with drilling, the parameters come from the earlier Sliding row, but the depth comes from
    // the last row, which ended at 1300.
    EXPECT_EQ(cells.cell(kColStartDepth).toFloat(), 1300);
  }
  {
    MapCells cells;
    cells.setCell(kColCode, "MWD Survey");
    ApplyNewRowDefaults(cells, JobRows(), Context(kColCode), item);
    // The comment of a survey row starts as a bare "@", and both depths are set to 1300 because a
    // survey makes no hole.
    EXPECT_EQ(cells.text(kColComment), "@");
    EXPECT_EQ(cells.cell(kColStartDepth).toFloat(), 1300);
    EXPECT_EQ(cells.cell(kColEndDepth).toFloat(), 1300);
  }
  {
    MapCells cells;
    cells.setCell(kColCode, "POOH");
    cells.setCell(kColComment, "pulled wet");  // typed: stays
    const NewRowOutcome out = ApplyNewRowDefaults(cells, JobRows(), Context(kColCode), item);
    // The focus goes to the comment even though it already holds text.
    EXPECT_EQ(out.focusColumn, kColComment);
    EXPECT_EQ(cells.text(kColComment), "pulled wet");
    EXPECT_EQ(cells.cell(kColEndDepth).toFloat(), 1300);
  }
}

TEST(NewRowDefaults, AFullDayRefusesAnotherRowButAnEmptyDayStartsAtMidnight) {
  std::vector<LogRow> rows = JobRows();
  // With the last row ending at 24:00 there is no time left on that day, so a further row is
  // refused instead of starting at 24:00.
  rows.back().values["End Time"] = "24:00";
  MapCells cells;
  DayItem item;
  EXPECT_EQ(ApplyNewRowDefaults(cells, rows, Context(kColBha), item).kind, NewRowOutcome::Kind::DayIsFull);

  // The next calendar day has no rows yet: its first row starts at 00:00.
  NewRowContext next = Context(kColEndTime, true);
  // The same rows now all lie before the report date, so the full day no longer counts and the new
  // row is given its defaults.
  next.reportDate = kDay.addDays(1);
  MapCells first;
  const NewRowOutcome out = ApplyNewRowDefaults(first, rows, next, item);
  EXPECT_EQ(out.kind, NewRowOutcome::Kind::Defaulted);
  EXPECT_EQ(first.text(kColFromTime), "00:00");
  EXPECT_EQ(out.focusColumn, kColCode);
}

TEST(SplitPlan, ADrillingRowSplitsAtItsMidTimeAndDepth) {
  const LogRow prev = Row("2024-03-01", "04:00", "06:00", "Drilling", 950, 1000);
  LogRow cur = Row("2024-03-01", "06:00", "10:00", "Drilling", 1000, 1100, {{"ROP", 25.0}});
  // A split keeps the current row as the second half and inserts a new row for the first. From
  // 06:00 to 10:00 the middle is 08:00; at 25 per hour, two hours make 50, so the halves meet at
  // 1050.
  const SplitPlan p = PlanSplit(cur, prev, "2400");
  EXPECT_EQ(p.mid, "08:00");
  EXPECT_EQ(p.currentStartTime, "08:00");
  // The start depth is optional, so it is asserted before it is dereferenced below.
  ASSERT_TRUE(p.currentStartDepth);
  EXPECT_FLOAT_EQ(*p.currentStartDepth, 1050);
  EXPECT_EQ(p.inserted["Start Time"].toString(), "06:00");
  EXPECT_EQ(p.inserted["End Time"].toString(), "08:00");
  EXPECT_FLOAT_EQ(p.inserted["Start Depth"].toFloat(), 1000);
  EXPECT_FLOAT_EQ(p.inserted["End Depth"].toFloat(), 1050);
  EXPECT_TRUE(p.notice);
}

TEST(SplitPlan, TheFirstRowOfADayUsesItsOwnFromTime) {
  LogRow cur = Row("2024-03-01", "06:00", "10:00", "Drilling", 1000, 1100, {{"ROP", 25.0}});
  // Without a previous row the interval starts at the row's own From Time, and the inserted half
  // takes its code from the row being split.
  const SplitPlan p = PlanSplit(cur, std::nullopt, "2400");
  EXPECT_EQ(p.intervalStart, "06:00");
  EXPECT_EQ(p.mid, "08:00");
  EXPECT_FLOAT_EQ(*p.currentStartDepth, 1050);
  EXPECT_EQ(p.inserted["Code"].toString(), "Drilling");
  EXPECT_FLOAT_EQ(p.inserted["End Depth"].toFloat(), 1050);

  // A row that is not drilling keeps its depth; no notice.
  LogRow circ = Row("2024-03-01", "06:00", "10:00", "Circulating", 1000, 1000);
  const SplitPlan q = PlanSplit(circ, std::nullopt, "2400");
  // No value here means that the current row's start depth is not to be changed.
  EXPECT_FALSE(q.currentStartDepth);
  EXPECT_FLOAT_EQ(q.inserted["End Depth"].toFloat(), 1000);
  EXPECT_FALSE(q.notice);
}

TEST(MudHandOver, TheRowBeforeTheChosenOneIsHandedOver) {
  const std::vector<LogRow> rows = JobRows();
  // The time is given without a colon and still finds the row that starts at 02:00.
  MudHandOver h = PrepareMudHandOver(rows, kDay, "0200");
  ASSERT_TRUE(h.ok);
  // The index is that of the chosen row, 3, while the item holds the row before it, number 2 in
  // the list.
  EXPECT_EQ(h.rowIndex, 3);
  EXPECT_EQ(h.item.Code, "Circulating");
  EXPECT_FLOAT_EQ(h.item.StartDepth, 1200);
  EXPECT_DOUBLE_EQ(h.item.value("Mud Wt").toDouble(), 9.7);
  EXPECT_EQ(h.item.value("Mud Type").toString(), "") << "a null text reads as empty";

  // The time must equal a row's start: 03:00 lies within the row from 02:00 to 04:00 and still
  // finds no match.
  EXPECT_EQ(PrepareMudHandOver(rows, kDay, "0300").message, kNoMatchMessage);
  EXPECT_EQ(PrepareMudHandOver({}, kDay, "0000").message, kFirstItemMessage);
  std::vector<LogRow> nullEnd = rows;
  // Row 2 is the one that would be handed over for 02:00, so a null in it stops the hand-over
  // although the chosen row is complete.
  nullEnd[2].values["End Time"] = QVariant();
  EXPECT_EQ(PrepareMudHandOver(nullEnd, kDay, "02:00").message, kNullRecordMessage);
}

}  // namespace
}  // namespace kelvane::daylog
