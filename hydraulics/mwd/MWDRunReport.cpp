/*
 * Lays out and fills the printed sheet of one MWD run, either as the run report or as the failure
 * report. The constructor places named labels at fixed coordinates, and ReportStart later writes
 * values into them by those same names, so a label renamed in one place must be renamed in the
 * other. The values come from the session's current job and run, the activity rows of that run,
 * the job's day and bit rows, and the run row handed to the constructor. Only the run report has
 * detail rows, which formatDetail fills one at a time.
 */
#include "hydraulics/mwd/MWDRunReport.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include "core/data/Field.h"
#include "core/db/Database.h"
#include "core/format/Drilling.h"
#include "core/format/Format.h"
#include "core/format/Number.h"
#include "core/session/Session.h"
#include "core/units/UnitSet.h"
#include "hydraulics/mwd/MWDRun.h"
#include "platform/Dialogs.h"
#include "reports/common/HeaderValues.h"
#include "reports/common/TranslateReport.h"
#include "reports/daily/DailyReportLayout2.h"
#include "ui/report/CustomPreviewWindow.h"
#include "ui/report/Logos.h"
#include "ui/report/ReportViewer.h"

namespace kelvane::mwd {

using namespace reports;
using namespace sheet;
using units::Quantity;

// Delegates with failure off, the form that gets a page header and one detail row per activity
// record but no failure notes.
MWDRunReport::MWDRunReport(const QVariantMap& run) : MWDRunReport(QStringLiteral("VestanMWD"), false, run) {}

// Works down the page with y as a cursor: each block is placed at y, then y is moved past the
// block's height. Inserting a block therefore means adding its height to y, or what follows is
// drawn on top of it. The run row is kept with its names lowered, which is why direct lookups in
// run_ elsewhere use lower-case names such as "bha#".
MWDRunReport::MWDRunReport(const QString& name, bool failure, const QVariantMap& run)
    : MWDReport(name), failure_(failure), run_(Lower(run)) {
  // The height of 100 is provisional; the real one is known only after every block is placed and
  // is set from y further down.
  Section& rh = addSection(SectionKind::ReportHeader, QStringLiteral("ReportHeader"), 100);
  int y = addJobHeader(rh, failure ? QStringLiteral("MWD Failure Report") : QStringLiteral("MWD Run Report"));
  // Rows five and six of the job block: the run and the day's people, whose full names wrap in
  // their boxes. Each row reads across as the job block's rows do (an empty box over the row).
  pair(rh, QStringLiteral("txtBhaMwd"), QStringLiteral("BHA# / MWD#"), 0, y, 1100, 2450);
  pair(rh, QStringLiteral("txtRep"), QStringLiteral("Company Rep."), 3600, y, 1100, 2450)->growWithText();
  Text(rh, QStringLiteral("rowPeople0"), QString(), 0, y, kWidth);
  y += kRow;
  pair(rh, QStringLiteral("txtMwd1"), QStringLiteral("1st MWD Op :"), 0, y, 1100, 2450)->growWithText();
  pair(rh, QStringLiteral("txtMwd2"), QStringLiteral("2nd  MWD Op :"), 3600, y, 1100, 2450)->growWithText();
  Text(rh, QStringLiteral("rowPeople1"), QString(), 0, y, kWidth);
  y += kRow + 80;

  // Totals.
  Heading(rh, QStringLiteral("hdTotals"), QStringLiteral("Totals"), 0, y, kWidth);
  y += kRow + 40;
  // The order of the entries is their order on the paper, filled left to right in three columns.
  // The names are the ones fillTotals writes to.
  const struct {
    const char* name;
    const char* caption;
  } totals[] = {{"txtStartDepth", "Start Depth"},      {"txtEndDepth", "End Depth"},
                {"txtRotHours", "Rotary Hours"},       {"txtSlideHours", "Slide Hours"},
                {"txtCircHours", "Circ Hours"},        {"txtBelowHours", "Below Rot Hrs."},
                {"txtReamHours", "Ream Hours"},        {"txtTotalDrilled", "Total Drilled:"},
                {"txtRotFootage", " Rotate Footage:"}, {"txtSlideFootage", "Slide Footage:"},
                {"txtAvgRop", "Avg. Total  ROP:"},     {"txtRotRop", "Avg. Rot ROP:"},
                {"txtSlideRop", " Avg. Slide ROP:"},   {"txtRotFtgPct", "Rotary Ftg%:"},
                {"txtSlideFtgPct", "Slide Ftg%:"},     {"txtRotHrsPct", "Rotary Hrs%:"},
                {"txtSlideHrsPct", "Slide Hrs%:"}};
  int i = 0;
  for (const auto& t : totals) {
    // Column is i % 3 and row is i / 3: entry 7, Total Drilled, lands at x = 3600 in the third
    // row.
    pair(rh, QString::fromLatin1(t.name), QString::fromLatin1(t.caption), (i % 3) * 3600, y + (i / 3) * kRow, 1300,
         2250);
    ++i;
  }
  // Seventeen entries in threes take six rows, with one place left over. A nineteenth entry would
  // need a seventh row here.
  y += 6 * kRow + 80;

  // Pumps, bit and survey side by side.
  const int blockTop = y;
  // The pump, bit and survey blocks all start at the same y, so each runs its own cursor (py, by,
  // sy) and y stays put until all three are placed.
  Heading(rh, QStringLiteral("hdPumps"), QStringLiteral("PUMPS"), 0, y, 3500);
  Text(rh, QStringLiteral("lblPump1"), QStringLiteral("#1"), 1200, y + kRow + 40, 1100, true)->alignment =
      Qt::AlignRight;
  Text(rh, QStringLiteral("lblPump2"), QStringLiteral("#2"), 2300, y + kRow + 40, 1100, true)->alignment =
      Qt::AlignRight;
  // The first string is a stem, not a whole label name: "Liner" gives capLiner for the caption and
  // txtLiner1 and txtLiner2 for the values. fillPumps builds the same names from stem and pump
  // number.
  const char* pumpRows[][2] = {
      {"Liner", "Liner"}, {"Stroke", "Stroke"}, {"Effic", "Effic."}, {"Gal", "Gal/Stk"}, {"Bbl", "BBL/Stk"}};
  // Starts two rows down, not one, because the #1 and #2 column titles take the row under the
  // heading.
  int py = y + 2 * kRow + 40;
  for (const auto& p : pumpRows) {
    Text(rh, QStringLiteral("cap") + QString::fromLatin1(p[0]), QString::fromLatin1(p[1]), 0, py, 1200, true);
    for (int pump = 1; pump <= 2; ++pump)
      Text(rh, QStringLiteral("txt%1%2").arg(QString::fromLatin1(p[0])).arg(pump), QString(), 1200 + (pump - 1) * 1100,
           py, 1100)
          ->alignment = Qt::AlignRight;
    py += kRow;
  }
  Heading(rh, QStringLiteral("hdBit"), QStringLiteral("Bit Record"), 3600, y, 3500);
  const char* bitRows[][2] = {
      {"txtBitNo", "Bit No:"}, {"txtBitType", "Type"}, {"txtTfa", "TFA:"}, {"txtMfg", "Mfg."}, {"txtJets", "Jets"}};
  int by = y + kRow + 40;
  for (const auto& b : bitRows) {
    pair(rh, QString::fromLatin1(b[0]), QString::fromLatin1(b[1]), 3600, by, 900, 2600);
    by += kRow;
  }
  Heading(rh, QStringLiteral("hdSurvey"), QStringLiteral("In - Out Survey Information"), 7200, y, 3600);
  const char* surveyRows[][2] = {
      {"txtIncIn", "Incl. In:"}, {"txtAzmIn", "Azm. In:"}, {"txtIncOut", "Incl. Out:"}, {"txtAzmOut", "Azm. Out:"}};
  int sy = y + kRow + 40;
  for (const auto& b : surveyRows) {
    pair(rh, QString::fromLatin1(b[0]), QString::fromLatin1(b[1]), 7200, sy, 1100, 2500);
    sy += kRow;
  }
  // The pump block is the tallest of the three: its last row ends at 7 * kRow + 40 below blockTop,
  // so this leaves a gap of 40. Another pump row has to be counted here too.
  y = blockTop + 7 * kRow + 80;

  // Mud record.
  Heading(rh, QStringLiteral("hdMud"), QStringLiteral("Mud Record"), 0, y, kWidth);
  y += kRow + 40;
  // The mud type has no caption, since its text speaks for itself. The captions are read as UTF-8
  // because of the degree sign in two of them, which Latin-1 decoding would turn into two
  // characters.
  const char* mud[][2] = {{"txtMudType", ""},
                          {"txtMudWt", "Weight:"},
                          {"txtVisc", "Visc:"},
                          {"txtPv", "PV:"},
                          {"txtYp", "YP:"},
                          {"txtWl", "WL:"},
                          {"txtPh", "PH:"},
                          {"txtChlorides", "Chlorides:"},
                          {"txtSand", "SAND:"},
                          {"txtSolid", "SOLID:"},
                          {"txtGas", "GAS:"},
                          {"txtBht", "BHT\u00b0:"},
                          {"txtFlowT", "Flow T\u00b0:"},
                          {"txtOil", "Oil %:"}};
  i = 0;
  // Five columns of 2160 fill the width of 10800. Entry 7, Chlorides, goes to column 2 (x = 4320)
  // of the second row; the fourteen entries take three rows, which is what y is advanced by
  // afterwards.
  for (const auto& m : mud) {
    // A spelled-out mud type wraps in its box; the rows under it move down.
    pair(rh, QString::fromLatin1(m[0]), QString::fromUtf8(m[1]), (i % 5) * 2160, y + (i / 5) * kRow, 900, 1200)
        ->growWithText();
    ++i;
  }
  y += 3 * kRow + 80;

  // MWD items, batteries and failure data.
  const int lowerTop = y;
  // From here to the poppet data the blocks again stand side by side from one y, with a second
  // tier under the batteries and under the failure data. Each keeps its own cursor.
  Heading(rh, QStringLiteral("hdItems"), QStringLiteral("MWD Items"), 0, y, 3500);
  const char* items[][2] = {{"txtPulser", "Pulser:"},     {"txtElect", "Elect.:"},      {"txtGamma", "Gamma:"},
                            {"txtUbho", "UBHO:"},         {"txtPorosity", "Porosity:"}, {"txtResist", "Resist:"},
                            {"txtPressure", "Pressure:"}, {"txtSensor", "Sensor:"},     {"txtRtd", "RTD:"},
                            {"txtBat1", "Bat 1"},         {"txtBat2", "Bat2:"}};
  int iy = y + kRow + 40;
  for (const auto& it : items) {
    pair(rh, QString::fromLatin1(it[0]), QString::fromLatin1(it[1]), 0, iy, 900, 2600);
    iy += kRow;
  }
  // Battery 1 starts at x = 3600 and battery 2 at 5400, each 1700 wide. The battery number ends
  // the label names, as in txtBatLoad1, and fillRun relies on that.
  for (int b = 1; b <= 2; ++b) {
    const int bx = 3600 + (b - 1) * 1800;
    Heading(rh, QStringLiteral("hdBattery%1").arg(b),
            b == 1 ? QStringLiteral(" Battery 1 In - Out") : QStringLiteral("Battery 2   In - Out"), bx, y, 1700);
    const char* rows[][2] = {{"Load", "Load Volts"}, {"NoLoad", "No Load"}, {"Amp", "AmpHrs"}};
    int ry = y + kRow + 40;
    for (const auto& r : rows) {
      pair(rh, QStringLiteral("txtBat%1%2").arg(QString::fromLatin1(r[0])).arg(b), QString::fromLatin1(r[1]), bx, ry,
           900, 800);
      ry += kRow;
    }
  }
  // This block is part of both forms. In the run report it shows whether the run failed, while the
  // longer notes belong to the failure report alone.
  Heading(rh, QStringLiteral("hdFailure"), QStringLiteral("Failure Data"), 7200, y, 3600);
  const char* fail[][2] = {{"txtFailed", "Failure?"},
                           {"txtItem", "Item:"},
                           {"txtType", "Type:"},
                           {"txtLost", "Lost Hrs:"},
                           {"txtWhere", "Where?:"}};
  int fy = y + kRow + 40;
  for (const auto& f : fail) {
    pair(rh, QString::fromLatin1(f[0]), QString::fromLatin1(f[1]), 7200, fy, 900, 2700);
    fy += kRow;
  }
  // Miscellaneous and pulser under the batteries.
  int my = y + 4 * kRow + 100;
  // The battery rows above end at 4 * kRow + 40 below y, so this block clears them by 60. A fourth
  // battery row would run into it unless my is moved as well.
  Heading(rh, QStringLiteral("hdMisc"), QStringLiteral("Miscellaneous"), 3600, my, 3500);
  const char* misc[][2] = {{"txtMode", "Mode:"}, {"txtSensorType", "SensorType"}, {"txtTrans", "Type Trans."}};
  my += kRow + 40;
  for (const auto& m : misc) {
    pair(rh, QString::fromLatin1(m[0]), QString::fromLatin1(m[1]), 3600, my, 1000, 2500);
    my += kRow;
  }
  // Clears the five failure rows, which end at 6 * kRow + 40, by the same 60.
  int oy = y + 6 * kRow + 100;
  Heading(rh, QStringLiteral("hdPoppet"), QStringLiteral("Poppet Data"), 7200, oy, 3600);
  oy += kRow + 40;
  pair(rh, QStringLiteral("txtPoppetOd"), QStringLiteral("Poppet OD"), 7200, oy, 900, 900);
  pair(rh, QStringLiteral("txtOrifice"), QStringLiteral("Orifice ID"), 9000, oy, 900, 900);
  oy += kRow;
  pair(rh, QStringLiteral("txtPressDrop"), QStringLiteral("Press Drop"), 7200, oy, 900, 900);
  pair(rh, QStringLiteral("txtPulse"), QStringLiteral("Pulse Size:"), 9000, oy, 900, 900);
  oy += kRow;
  Text(rh, QStringLiteral("lblPoppetParams"), QString(), 7200, oy, 3600);
  // Two columns compete for the lowest point: the eleven item rows on the left and the poppet data
  // on the right. Taking the larger keeps the comment block below both, whatever kRow is.
  y = std::max(lowerTop + 12 * kRow + 80, oy + kRow + 80);

  // Comments and (failure report) the failure notes.
  Heading(rh, QStringLiteral("hdComment"),
          failure ? QStringLiteral("General Comments from site of failure") : QStringLiteral(" GENERAL COMMENT"), 0, y,
          kWidth);
  y += kRow + 40;
  // Only one row is reserved in y for the comment; a longer text depends on wordWrap and canGrow
  // being set together.
  Label* comment = Text(rh, QStringLiteral("txtComment"), QString(), 0, y, kWidth);
  comment->wordWrap = true;
  comment->canGrow = true;
  y += kRow + 60;
  if (failure) {
    // The first string of each pair is both the end of the label name and the field of the run row
    // that fillRun reads. Its spelling, odd as it is in places, has to match that field.
    const char* notes[][2] = {{"HowitFailed", "How did the failure occur?"},
                              {"SolutionsTried", "What was tried to resolve the failure?"},
                              {"ShipEvalutation", " Shop Evaluation"},
                              {"RepairAction", "Repair Action"},
                              {"OperatorComments", "Additional comments from operator:"}};
    for (const auto& n : notes) {
      Heading(rh, QStringLiteral("hd") + QString::fromLatin1(n[0]), QString::fromLatin1(n[1]), 0, y, kWidth);
      y += kRow + 40;
      Label* l = Text(rh, QStringLiteral("txt") + QString::fromLatin1(n[0]), QString(), 0, y, kWidth);
      l->wordWrap = true;
      l->canGrow = true;
      y += kRow + 60;
    }
  }
  // Must come after the last block, because y has only now reached the bottom of the section.
  rh.height = y;

  // Page header and detail exist only in the run report, so the failure report has no txtCol
  // labels and no formatDetail callback.
  if (!failure) {
    Section& ph = addSection(SectionKind::PageHeader, QStringLiteral("PageHeader"), kRow + 60);
    // The position in this table becomes the number in hdCol0 to hdCol8 and txtCol0 to txtCol8.
    // formatDetail supplies its texts by the same numbers, so a column added or moved here needs
    // the same change there, and the Comment column is also addressed below as txtCol8.
    const struct {
      const char* caption;
      int x, w;
      bool right;
    } cols[] = {{"Date", 0, 800, false},        {"Activity Code", 800, 1400, false}, {"Start Time", 2200, 800, false},
                {"End Time", 3000, 700, false}, {"Hours", 3700, 700, true},          {"Start Depth", 4400, 900, true},
                {"End Depth", 5300, 900, true}, {"Delta Depth", 6200, 900, true},    {"Comment", 7200, 3600, false}};
    Section& d = addSection(SectionKind::Detail, QStringLiteral("Detail"), kRow);
    int c = 0;
    for (const auto& col : cols) {
      Label* h = Text(ph, QStringLiteral("hdCol%1").arg(c), QString::fromLatin1(col.caption), col.x, 20, col.w, true);
      if (col.right) h->alignment = Qt::AlignRight;
      Label* v = Text(d, QStringLiteral("txtCol%1").arg(c), QString(), col.x, 0, col.w);
      v->backStyle = BackStyle::Opaque;
      v->reachesSectionEnd = true;
      if (col.right) v->alignment = Qt::AlignRight;
      ++c;
    }
    // A long comment wraps and its row grows, as in the daily report; a row is never split
    // between two pages.
    d.get<Label>(QStringLiteral("txtCol8")).growWithText();
    d.keepTogether = true;
    d.onFormat = [this] { formatDetail(); };
  }
  // The run number is taken from the session now, at construction, while ReportStart reads it
  // again later. The current run must be set before the report is created and must not change
  // until it has started.
  addPageFooter(failure ? QStringLiteral("Torvish II MWD  Failure Report for RUN#:") +
                              QString::number(session().context.CurrentMWDRun)
                        : QStringLiteral("Torvish II MWD  Run Report for RUN#:") +
                              QString::number(session().context.CurrentMWDRun));
}

// Fills everything outside the detail rows. Without a run row the BHA number falls back to the
// session's current one and fillRun is skipped, so the serials, battery, poppet and failure boxes
// keep their initial state; totals, pumps, day and bit are still filled. The BHA chosen here also
// selects the bit record.
void MWDRunReport::ReportStart() {
  startCommon();
  const Session& s = session();
  const QString job = s.context.CurrentJobID;
  const int runNo = s.context.CurrentMWDRun;
  // The BHA the run row names.
  const int bha =
      run_.isEmpty() ? s.context.CurrentBHANumber : static_cast<int>(Val(run_.value(QStringLiteral("bha#"))));
  set(QStringLiteral("txtBhaMwd"),
      NumberText(static_cast<double>(bha)) + QLatin1Char('/') + NumberText(static_cast<double>(runNo)));
  // The headings are named one by one, so a new block's heading takes part in the colouring only
  // when it is added to a list here. The names must be those given in the constructor.
  PaintScheme({{0, {"hdTotals"}},
               {3,
                {"hdPumps", "hdBit", "hdMud", "hdItems", "hdComment", "hdSurvey", "hdFailure", "hdMisc", "hdPoppet",
                 "hdBattery1", "hdBattery2"}}});

  const QSqlDatabase db = JobDb();
  std::vector<MWDActivityRow> rows;
  // A database failure while reading the activity leaves rows empty, and the report goes on as for
  // a run without activity: the depths print N/A, the sums stay 0, and the people, survey and mud
  // boxes are not filled.
  try {
    rows = ReadRunActivity(db, job, runNo);
  } catch (const db::DbError&) {
  }
  RunStatistics st;
  CalcRunStatistics(rows, st);
  fillTotals(st);
  fillPumps();

  // The people of the day of the last row.
  if (!rows.empty()) {
    // ReadRunActivity sorts by date and start time, so rows.back() is the latest row and its date
    // picks the day. The check for empty rows is needed because front() and back() are undefined
    // on an empty vector.
    const QVariantMap day = ReadRow(db, QStringLiteral("SELECT * FROM [tbljobdate] WHERE [Job ID] = ? AND [Date] = ?"),
                                    {job, rows.back().date.toString(Qt::ISODate)});
    set(QStringLiteral("txtRep"), T(day, "Company Rep"));
    set(QStringLiteral("txtMwd1"), T(day, "MWD1"));
    set(QStringLiteral("txtMwd2"), T(day, "MWD2"));
    // The survey going in is that of the first row and the one coming out that of the last; a run
    // with a single row shows the same values for both. The mud record is the last row's, not an
    // average.
    const QVariantMap first = Lower(rows.front().values), last = Lower(rows.back().values);
    set(QStringLiteral("txtIncIn"), N(first, "Inc"));
    set(QStringLiteral("txtAzmIn"), N(first, "Azimuth"));
    set(QStringLiteral("txtIncOut"), N(last, "Inc"));
    set(QStringLiteral("txtAzmOut"), N(last, "Azimuth"));
    set(QStringLiteral("txtMudType"), T(last, "Mud Type"));
    // Each label is paired with the field of the activity row it prints. The field names are
    // lookup keys, so "Clorides" stays spelled as it is.
    const char* mud[][2] = {{"txtMudWt", "Mud Wt"},
                            {"txtVisc", "Viscosity"},
                            {"txtPv", "Plastic VisCosity"},
                            {"txtYp", "Yield Point"},
                            {"txtWl", "Fluid Loss"},
                            {"txtPh", "PH"},
                            {"txtChlorides", "Clorides"},
                            {"txtSand", "Sand"},
                            {"txtSolid", "SOLID"},
                            {"txtGas", "GAS"},
                            {"txtBht", "Bottom Hole Temperature"},
                            {"txtFlowT", "Flow Temperature"},
                            {"txtOil", "OilPercent"}};
    for (const auto& m : mud) set(QString::fromLatin1(m[0]), N(last, m[1]));
  }

  // The bit of the run's BHA.
  const QVariantMap bit =
      ReadRow(db, QStringLiteral("SELECT * FROM [tblBHAINFO] WHERE [Job no ID] = ? AND [BHA #] = ?"), {job, bha});
  // With no bit record for this BHA the bit boxes are left alone. With one, the jets print as N/A
  // when their number is 0 or missing; otherwise GetJetsText asks for the fields it needs through
  // the callback, which lowers each name to match the keys of the row.
  if (!bit.isEmpty()) {
    set(QStringLiteral("txtBitNo"), T(bit, "RUNNO"));
    set(QStringLiteral("txtBitType"), T(bit, "TYPE BIT"));
    set(QStringLiteral("txtTfa"), N(bit, "TFA"));
    set(QStringLiteral("txtMfg"), T(bit, "Manufacturer"));
    set(QStringLiteral("txtJets"), Val(bit.value(QStringLiteral("numjets"))) != 0
                                       ? GetJetsText([&bit](const QString& f) { return bit.value(f.toLower()); })
                                       : QStringLiteral("N/A"));
  }

  if (!run_.isEmpty()) fillRun();
}

QString MWDRunReport::pageCaption() const {
  return (failure_ ? QStringLiteral("MWD Failure Report for JOB#: ") : QStringLiteral("MWD Run for JOB#: ")) +
         session().context.CurrentJobID + QStringLiteral(" - Page ") + Str(pageNumber()) + QStringLiteral(" of ");
}

// Writes the sums into the totals block. The starting value 100000 in MinStartDepth means no row
// set a depth range, and both depths then print N/A instead of 100000 and 0; the hours and
// footages print as 0 in that case.
void MWDRunReport::fillTotals(const RunStatistics& st) {
  const bool none = !st.hasDepthRange();
  set(QStringLiteral("txtStartDepth"), none ? QStringLiteral("N/A") : Format(st.MinStartDepth, QStringLiteral("0.00")));
  set(QStringLiteral("txtEndDepth"), none ? QStringLiteral("N/A") : Format(st.MaxEndDepth, QStringLiteral("0.00")));
  const QString f2 = QStringLiteral("0.00");
  set(QStringLiteral("txtRotHours"), Format(st.RotaryHours, f2));
  set(QStringLiteral("txtSlideHours"), Format(st.SlideHours, f2));
  set(QStringLiteral("txtCircHours"), Format(st.CirculatingHours, f2));
  set(QStringLiteral("txtBelowHours"), Format(st.BelowRotaryHours, f2));
  set(QStringLiteral("txtReamHours"), NumberText(st.ReamingHours));
  set(QStringLiteral("txtTotalDrilled"), Format(st.TotalFootage, f2));
  set(QStringLiteral("txtRotFootage"), Format(st.RotaryFootage, f2));
  set(QStringLiteral("txtSlideFootage"), Format(st.SlideFootage, f2));
  const QString r = QStringLiteral("#.00"), na = QStringLiteral("NA");
  // Scale is 1 for a rate and 100 for a percentage, and a divisor of 0 gives NA instead of a
  // division by zero. With 300 drilled in 6 rotary hours and 60 in 4 slide hours, the average rate
  // is 360 / 10 = 36, the rotary rate 50, the slide rate 15, and the rotary share of a total
  // footage of 360 is 83.33. The two shares of hours divide by DrillingHours, not by the sum of
  // rotary and slide hours.
  auto ratio = [&](float a, float b, float scale) { return b != 0 ? Format(a * scale / b, r) : na; };
  set(QStringLiteral("txtAvgRop"), ratio(st.TotalFootage, st.RotaryHours + st.SlideHours, 1));
  set(QStringLiteral("txtRotRop"), ratio(st.RotaryFootage, st.RotaryHours, 1));
  set(QStringLiteral("txtSlideRop"), ratio(st.SlideFootage, st.SlideHours, 1));
  set(QStringLiteral("txtRotFtgPct"), ratio(st.RotaryFootage, st.TotalFootage, 100));
  set(QStringLiteral("txtSlideFtgPct"), ratio(st.SlideFootage, st.TotalFootage, 100));
  set(QStringLiteral("txtRotHrsPct"), ratio(st.RotaryHours, st.DrillingHours, 100));
  set(QStringLiteral("txtSlideHrsPct"), ratio(st.SlideHours, st.DrillingHours, 100));
}

// Takes the pump data from the job row, not from the run, so every run of a job prints the same
// figures. Liner and stroke are printed as stored and turned into numbers only for the
// calculation.
void MWDRunReport::fillPumps() {
  for (int pump = 1; pump <= 2; ++pump) {
    const QString n = QString::number(pump);
    const QString liner = T(job_, pump == 1 ? "Liner1" : "Liner2");
    const QString stroke = T(job_, pump == 1 ? "Stroke1" : "Stroke2");
    const double effic =
        daily::PumpEfficiency(Val(job_.value(pump == 1 ? QStringLiteral("effic1") : QStringLiteral("effic2"))));
    // The efficiency goes in as a fraction and is multiplied by 100 only for printing. Barrels are
    // gallons divided by 42, so 4.2 gallons per stroke print as 0.100; the third decimal is there
    // because the figure is so small.
    const double gallons = daily::GallonsPerStroke(effic, Val(liner), Val(stroke));
    set(QStringLiteral("txtLiner") + n, liner);
    set(QStringLiteral("txtStroke") + n, stroke);
    set(QStringLiteral("txtEffic") + n, Format(effic * 100, QStringLiteral("0.00")) + QLatin1Char('%'));
    set(QStringLiteral("txtGal") + n, Format(gallons, QStringLiteral("0.00")));
    set(QStringLiteral("txtBbl") + n, Format(gallons / 42, QStringLiteral("0.000")));
  }
}

// Copies the run row into its boxes. ReportStart calls it only when there is a run row.
void MWDRunReport::fillRun() {
  const units::UnitSet& u = units::UnitSets()[1];
  // These inputs are shared by the whole program and hold the run whose hours were gathered last.
  // The "P-Drop @" line describes this run only if "Get Hours" was last used on it, whereas the
  // pressure drop and pulse size come from the run row itself.
  const PulserInputs& pulser = pulserInputs();
  // Pairs each label with its serial field in the run row; the second strings are lookup keys and
  // keep the spelling used there.
  const char* serials[][2] = {
      {"txtPulser", "Pulser Serial No"},    {"txtElect", "ElectronicsSerNo"},     {"txtGamma", "Gamma Serial No"},
      {"txtUbho", "UBHO Serial No"},        {"txtPorosity", "PosositySerNumber"}, {"txtResist", "ResistivitySerno"},
      {"txtPressure", "PressureSerNumber"}, {"txtSensor", "Sensor_Serial_No"},    {"txtRtd", "Remote Terminal"},
      {"txtBat1", "Battery Serial No1"},    {"txtBat2", "Battery Serial No2"}};
  for (const auto& sn : serials) set(QString::fromLatin1(sn[0]), T(run_, sn[1]));
  for (int b = 1; b <= 2; ++b) {
    // The number goes into the middle of the field name, giving "Battery1 Load Volts". The joined
    // QByteArray is a temporary, but it lives until the end of the full statement, so the pointer
    // from constData() is still valid inside N.
    const QByteArray n = QByteArray::number(b);
    set(QStringLiteral("txtBatLoad%1").arg(b), N(run_, ("Battery" + n + " Load Volts").constData()));
    set(QStringLiteral("txtBatNoLoad%1").arg(b), N(run_, ("Battery" + n + " Unload Volts").constData()));
    set(QStringLiteral("txtBatAmp%1").arg(b), N(run_, ("Battery" + n + " AmpHrs").constData()));
  }
  set(QStringLiteral("txtComment"), T(run_, "Comment"));
  set(QStringLiteral("txtPoppetOd"), T(run_, "PoppetTip"));
  set(QStringLiteral("txtOrifice"), T(run_, "MainOrifce"));
  set(QStringLiteral("txtPressDrop"), N(run_, "MWDPressureDrop"));
  set(QStringLiteral("txtPulse"), T(run_, "PulseSize"));
  set(QStringLiteral("lblPoppetParams"),
      QStringLiteral("P-Drop @") + NumberText(pulser.depth) + QLatin1Char(' ') + u.UnitLabel(Quantity::LENGTH) +
          QStringLiteral(", ") + NumberText(pulser.mudWeight) + QLatin1Char(' ') + u.UnitLabel(Quantity::DENSITY) +
          QStringLiteral(", ") + NumberText(pulser.flowRate) + QLatin1Char(' ') + u.UnitLabel(Quantity::FLOWRATE));
  set(QStringLiteral("txtMode"), T(run_, "Program Mode"));
  set(QStringLiteral("txtSensorType"), T(run_, "TypeSensor"));
  set(QStringLiteral("txtTrans"), T(run_, "TypeEmitter"));
  // Any nonzero value counts as failed, be it 1 or -1. The flag also decides the four boxes after
  // it: when it is off they show N/A even if the run row still holds an item, a mode or lost
  // hours.
  const bool failed = Val(run_.value(QStringLiteral("failure"))) != 0;
  Label& flag = get<Label>(QStringLiteral("txtFailed"));
  flag.text = failed ? QStringLiteral("YES") : QStringLiteral("NO");
  flag.foreColor = failed ? QColor(255, 0, 0) : QColor(Qt::black);
  set(QStringLiteral("txtItem"), failed ? T(run_, "ItemFailed") : QStringLiteral("N/A"));
  set(QStringLiteral("txtType"), failed ? T(run_, "Failure Mode") : QStringLiteral("   N/A"));
  set(QStringLiteral("txtLost"), failed ? N(run_, "Lost Time (Hours)") : QStringLiteral("N/A"));
  set(QStringLiteral("txtWhere"), failed ? T(run_, "Location Failed") : QStringLiteral("N/A"));
  // The note labels are created only for the failure report, so they may be filled only under the
  // same condition.
  if (failure_)
    for (const char* f : {"HowitFailed", "SolutionsTried", "ShipEvalutation", "RepairAction", "OperatorComments"})
      set(QStringLiteral("txt") + QString::fromLatin1(f), T(run_, f));
}

// Runs for each detail row as it is formatted and reads the current record through fieldText and
// fieldNumber.
void MWDRunReport::formatDetail() {
  const QString start = fieldText(QStringLiteral("START TIME")), end = fieldText(QStringLiteral("END TIME"));
  auto stored = [this](const QString& field) { return PrintedValue(fieldNumber(field)); };
  // The order must match the column table in the constructor, since the index picks the label.
  // Hours are worked out from the start and end times, while Delta Depth is printed as stored and
  // not recomputed from the two depths beside it.
  const QStringList texts = {Format(data::ReadDateText(fieldText(QStringLiteral("DATE"))), QStringLiteral("dd-MMM-yy")),
                             fieldText(QStringLiteral("Code")),
                             start,
                             end,
                             Format(GetDeltaTime(start, end), QStringLiteral("#,##0.00")),
                             stored(QStringLiteral("Start Depth")),
                             stored(QStringLiteral("End Depth")),
                             stored(QStringLiteral("Delta Depth")),
                             fieldText(QStringLiteral("Comment"))};
  // Rows alternate by a running count: white on an even count, light yellow on an odd one. The
  // count goes up once per call, so formatting a row twice would shift the pattern.
  const QColor back = (toggle_++ % 2 == 0) ? QColor(Qt::white) : kLightYellow;
  for (int c = 0; c < texts.size(); ++c) {
    Label& l = get<Label>(QStringLiteral("txtCol%1").arg(c));
    l.text = texts[c];
    // The date column gets its text but is left out of the striping, so its back stays as it was.
    if (c == 0) continue;
    // Opaque on every row: the translation of the report may have made the backs transparent.
    l.backStyle = BackStyle::Opaque;
    l.backColor = back;
  }
}

}  // namespace kelvane::mwd
