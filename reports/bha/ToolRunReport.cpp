/*
 * Lays out and fills a one-page report on the downhole tool of a BHA, a mud motor or a rotary
 * steerable. The constructor places named boxes in the report header: those bound to a field name
 * take their value from the record, the unbound ones wait for code. ReportStart then loads units
 * and writes the serial number, failure flags and circulating hours, and the report header's
 * format handler writes ranges, mud data, flow area and run statistics. Both steps find boxes by
 * name, so a box renamed in the constructor must be renamed there too. The current job and BHA
 * come from the session.
 */
#include "reports/bha/ToolRunReport.h"

#include <QSqlQuery>

#include "core/activity/ActivityQueries.h"
#include "core/db/Database.h"
#include "core/format/FieldValue.h"
#include "core/format/Format.h"
#include "core/format/Number.h"
#include "core/hydraulics/Geometry.h"
#include "core/session/Session.h"
#include "core/units/UnitSet.h"
#include "core/units/Units.h"
#include "reports/bha/BhaRunValues.h"
#include "reports/bha/RunLayout.h"
#include "reports/bha/WellHeader.h"
#include "reports/common/HeaderValues.h"
#include "ui/report/Logos.h"

namespace kelvane::bha {

using namespace reports;
using units::Quantity;

namespace {

// The constants chain downwards: each block's top is computed from the block above it, so a row
// added to a column means changing the row counts here.
constexpr int kW = ToolRunReport::kLayoutWidth;
// The seven well rows of the left column, 240 apart, end at 700 + 7 * 240 = 2380, just above the
// column headings at 2450.
constexpr int kWellTop = 700;
constexpr int kWellRow = 240;
constexpr int kColumnsTop = 2450;
constexpr int kRows = kColumnsTop + 260;
// Twelve rows are left for the drilling parameters above the bit record in the right-hand column.
constexpr int kBitTop = kRows + 12 * kRunRow + 60;
// 21 rows is the longest column, the motor report's times: two dates of two rows, sixteen pairs
// and the reason pulled. The motor data takes 19 rows and the rotary steerable data 18.
constexpr int kMudTop = kRows + 21 * kRunRow + 60;
constexpr int kFormationTop = kMudTop + 260 + 2 * kRunRow + 60;
constexpr int kTextsTop = kFormationTop + kRunRow + 60;
// One free-text block: a heading band of 260, a text box of 800 and a gap of 60, so 1120. The
// report header's height counts three of them.
constexpr int kTextBlock = 260 + 800 + 60;

QString YesNo(const QVariant& flag) { return Val(flag) != 0 ? QStringLiteral("YES") : QStringLiteral("NO"); }

}  // namespace

// The tool is fixed here, because it decides which boxes exist. Code that runs later must test
// `tool_` before it asks for a box that one layout lacks, such as lblLobeStage or Label108.
ToolRunReport::ToolRunReport(const QString& name, Tool tool) : BhaRunReport(name), tool_(tool) {
  const bool motor = tool == Tool::Motor;
  // The side margins and the layout add up to 720 + 10800 + 720 = 12240 units of paper width.
  pageSettings.leftMargin = pageSettings.rightMargin = 720;
  pageSettings.topMargin = pageSettings.bottomMargin = 540;
  printWidth = kW;

  Section& h = addSection(SectionKind::ReportHeader, QStringLiteral("ReportHeader"), kTextsTop + 3 * kTextBlock);
  Label* title = h.addLabel(QStringLiteral("PageCaption"), QString(), 2700, 60, 5400, 380);
  title->font.size = 14;
  title->font.bold = true;
  title->alignment = Qt::AlignHCenter;
  Label* bhaLabel = Caption(h, QStringLiteral("Label90"), QStringLiteral("BHA #"), 0, 90, 820);
  bhaLabel->font.size = 12;
  bhaLabel->height = 330;
  Field* bha = Value(h, QStringLiteral("Field39"), QStringLiteral("TBLBHAINFO.BHA #"), 830, 90, 900);
  bha->font.size = 12;
  bha->font.bold = true;
  bha->height = 330;
  h.add<Image>(QStringLiteral("Image2"), kW - 1800, 0, 1800, 600)->sizeMode = SizeMode::Zoom;
  h.addLine(QStringLiteral("Line4"), 0, 650, kW, 650);

  // The right column's captions start at 5760 and are 1300 wide, so its values start at 7060. The
  // failure flag below uses the same positions to line up with them.
  JobWellRows(h, kWellTop, kWellRow, kW, {60, 1400, 4000, 4000, 5760, 1300});
  if (motor) {
    WellRow(h, kWellTop, kWellRow, "Motor Failed?", "caplblMotorFail", "lblMotorFail", "", 5760, 1300, kW - 7060, 5);
  } else {
    // Two pairs share row 5 here. The first ends at 5760 + 1300 + 800 = 7860, and the second
    // starts at 8360 with its value running from 9660 to the layout's edge.
    WellRow(h, kWellTop, kWellRow, "RS Failed?:", "caplblMotorFail", "lblMotorFail", "", 5760, 1300, 800, 5);
    WellRow(h, kWellTop, kWellRow, "Motor Used?:", "caplblExtended", "lblExtended", "", 8360, 1300, kW - 9660, 5);
  }

  // Time and depths, the tool's data and the drilling parameters side by side.
  Heading(h, QStringLiteral("Label39"), QStringLiteral("Time and Depths (This BHA)"), 0, kColumnsTop, 3500);
  Heading(h, QStringLiteral("lblMotor"), motor ? QStringLiteral("Motor Data") : QStringLiteral("Rotary Steerable Data"),
          3560, kColumnsTop, 3500);
  Heading(h, QStringLiteral("Label47"), QStringLiteral("Drilling Parameters"), 7120, kColumnsTop, kW - 7120);
  // The rules stand in the middle of the 60-unit gaps between the columns (3500 to 3560 and 7060
  // to 7120) and stop where the 21 rows end.
  for (const auto& [name, x] : {std::pair{"Line2", 3530}, std::pair{"Line3", 7090}})
    h.addLine(QLatin1String(name), x, kColumnsTop, x, kMudTop - 60);
  Caption(h, QStringLiteral("capSTART"), QStringLiteral("Date In:"), 40, kRows, 1500);
  // The date boxes are two rows high, which is why the next caption starts two rows further down
  // and the pairs after them at row 4.
  CodeValue(h, QStringLiteral("START"), 1540, kRows, 1940)->height = 2 * kRunRow;
  Caption(h, QStringLiteral("capFINISH"), QStringLiteral("Date Out:"), 40, kRows + 2 * kRunRow, 1500);
  CodeValue(h, QStringLiteral("FINISH"), 1540, kRows + 2 * kRunRow, 1940)->height = 2 * kRunRow;
  // The y below the last pair is kept for the motor layout, which adds the reason pulled there.
  // The rotary steerable layout has it at the end of the tool's own column.
  const int timeEnd = PairRows(h, 40, kRows + 4 * kRunRow, 1500, 1940,
                               {{"Hrs In Hole:", "BelowRotary"},
                                {"Start Depth", "StartDepth"},
                                {"End Depth", "EndDepth"},
                                {"Total Drilled:", "TotalDrilled"},
                                {"Avg. Total  ROP:", "TOTALROP"},
                                {"Avg. Rotary ROP:", "ROTARYROP"},
                                {"Avg. Slide ROP:", "SLIDEROP"},
                                {"Circ Hrs:Tot/Only", "Circhours"},
                                {"Percent Rotary:", "PercentRotary"},
                                {"Percent Slide:", "PercentSlide"},
                                {"Slide Percent Hrs:", "Label158"},
                                {"Rotary Percent Hrs:", "Label160"},
                                {"Slide Hours", "Slidehours"},
                                {"Total Sliding:", "TotalSlide"},
                                {"Rot / Total Hrs:", "drillhours"},
                                {"Rotary Drilled:", "TotalRotary"}});
  if (motor) {
    PairRows(h, 40, timeEnd, 1500, 1940, {{"Reason POOH:", "Field58", "Reason Pulled"}});
    PairRows(h, 3600, kRows, 1450, 1990,
             {{"Desc:", "Field42", "Motor Description"},
              {"MFG.:", "Field44", "Motor MFG"},
              {"BHA Circ/ All BHA:", "lblTotalHrs"},
              {"Motor SN:", "lblMotorSN"},
              {"Pad OD:", "Field28", "Motor Pad OD", "0.00"},
              {"NB Stab:", "Field49", "Othernum1", "0.00"},
              {"Bit to Bend:", "Field47", "Bit to Bend", "0.00"}});
    // The bend row holds two boxes, so PairRows can't make it. They run from 5050 to 6040 and from
    // 6050 to 7040, the same right edge as the single values (3600 + 1450 + 1990).
    Caption(h, QStringLiteral("capMotorBend"), QStringLiteral("Bent Hsg / Sub:"), 3600, kRows + 7 * kRunRow, 1450);
    Value(h, QStringLiteral("Field45"), QStringLiteral("Motor Bend"), 5050, kRows + 7 * kRunRow, 990);
    Value(h, QStringLiteral("txtBentsub"), QStringLiteral("Bentsub"), 6050, kRows + 7 * kRunRow, 990);
    // This caption belongs to Field50, whose pair below has an empty caption and falls on row 9.
    // It has a name of its own because the header's format handler rewrites it for metric flow
    // units.
    Caption(h, QStringLiteral("Label108"), QStringLiteral("Revs/Gal"), 3600, kRows + 9 * kRunRow, 1450);
    PairRows(h, 3600, kRows + 8 * kRunRow, 1450, 1990,
             {{"Lobe/Stage:", "lblLobeStage"},
              {"", "Field50", "Othernum2", "0.00"},
              {"Rotor Jet:", "Field51", "Othernum4", "0.0"},
              {"Prop BUR:", "txtBURProp", "BurProp"},
              {"Act BUR:", "txtBURActual", "BurActual"},
              {"Stator Clearance:", "txtStatRotor", "Stat_Rotor_Clear"},
              {"Lower Stab OD:", "txtLStab", "L_Stab_OD", "0.00"},
              {"Upper Stab OD:", "txtUStab", "U_Stab_OD"},
              {"Extended Motor?", "lblExtended"},
              {"Number of Stalls:", "txtStalls", "Stall_Number"},
              {"Stall Duration:", "txtStallTime", "Stall_Duration"}});
  } else {
    PairRows(h, 3600, kRows, 1450, 1990,
             {{"Desc:", "Field42", "RS_Description"},
              {"MFG.:", "Field44", "RS_MFG"},
              {"BHA Circ/ All BHA:", "lblTotalHrs"},
              {"Rotary SN:", "lblMotorSN"},
              {"RS Pad OD:", "txtRSPad", "RS_Pad_OD"},
              {"RS Stab OD:", "txtRSStab", "RS_Stab_OD"}});
    Caption(h, QStringLiteral("capBlades"), QStringLiteral("Blades Count/Type"), 3600, kRows + 6 * kRunRow, 1450);
    // The count box ends at 5050 + 500 = 5550, exactly where the blade type starts, so the gap
    // between the two texts has to be kept inside the box.
    KeepColumnGap(
        *Value(h, QStringLiteral("txtBladeCount"), QStringLiteral("RS_Blade_count"), 5050, kRows + 6 * kRunRow, 500));
    Value(h, QStringLiteral("txtBladeType"), QStringLiteral("RS_Blade_Type"), 5550, kRows + 6 * kRunRow, 1490);
    PairRows(h, 3600, kRows + 7 * kRunRow, 1450, 1990,
             {{"Blade Style:", "txtBladeStyle", "RS_Blade_Style"},
              {"RS Guage Length", "txtGauge", "RS_Guage_Length"},
              {"Hardfacing:", "txtHardfacing", "RS_HardFacing"},
              {"Bit to RS Stab:", "txtBitToStab", "RS_Bit_to_Ctr_NB"},
              {"RS Stab to Top:", "txtStabToTop", "RS_Stab_to_Top"},
              {"Blade Collapse:", "txtCollapse", "RS_Blade_Collapse"},
              {"Wake Up/RPM/Drill:", "txtWakeUp", "RS_Wake_Up_RPM_Drill"},
              {"Battery Usage:", "txtBattery", "RS_Batt_Usage"},
              {"Prop BUR:", "txtBURProp", "BurProp"},
              {"Act BUR:", "txtBURActual", "BurActual"},
              {"Reason POOH:", "Field58", "Reason Pulled"}});
  }
  // The block starts 40 in from its heading and ends at 7160 + 1500 + 2100 = 10760, 40 short of
  // the layout's width.
  AddDrillingParameters(h, 7160, kRows, 1500, kW - 8700);
  AddBitRecord(h, 7120, kBitTop, kW - 7120);

  // Mud data across the page in two rows.
  Heading(h, QStringLiteral("lblMud"), QStringLiteral("Mud Data"), 0, kMudTop, kW);
  // Both rows have eight places. The first fills six and pads with empty names, and the loop below
  // stops at the first empty name, so an entry placed after a pad would not be drawn.
  const struct {
    const char* caption;
    const char* name;
  } mud[2][8] = {{{"Type:", "lblTypeMud"},
                  {"WT:", "LBLWT"},
                  {"Vis:", "LblVis"},
                  {"WL:", "LBLWL"},
                  {"PV:", "lblPV"},
                  {"Flow T °:", "lblflwtemp"},
                  {"", ""},
                  {"", ""}},
                 {{"SAND:", "lblSAND"},
                  {"Chlor:", "lblclorides"},
                  {"GAS:", "LBLGAS"},
                  {"SOL:", "LblSOLID"},
                  {"Oil %:", "lblOP"},
                  {"YP:", "lblYP"},
                  {"PH:", "lblPH"},
                  {"Bottom Hole T °:", "lblBHTemp"}}};
  for (int row = 0; row < 2; ++row) {
    int x = 40;
    for (const auto& m : mud[row]) {
      if (!*m.name) break;
      // Captions longer than eight characters, the two temperatures, get the wide box; the short
      // ones such as "Chlor:" fit in 520.
      const int captionWidth = QLatin1String(m.caption).size() > 8 ? 1200 : 520;
      // The mud type as the mud company names it; the mud weight, a metric value with its
      // unit; a temperature; the others a figure of up to nine digits (chlorides, gas).
      const QLatin1String name(m.name);
      // The second row uses the full width: 40, seven pairs of 520 + 770 = 1290, and the
      // temperature's 1200 + 530 = 1730 make 10800. Widening a box in that row pushes the last one
      // past the layout, unless another shrinks by as much.
      const int valueWidth = name == QLatin1String("lblTypeMud")                                         ? 1600
                             : name == QLatin1String("LBLWT")                                            ? 1000
                             : name == QLatin1String("lblflwtemp") || name == QLatin1String("lblBHTemp") ? 530
                                                                                                         : 770;
      PairRows(h, x, kMudTop + 260 + row * kRunRow, captionWidth, valueWidth, {{m.caption, m.name}});
      // Pairs follow each other without space between them, so a full value would otherwise run up
      // against the next caption.
      KeepColumnGap(h.get<TextControl>(name));
      x += captionWidth + valueWidth;
    }
  }
  PairRows(h, 40, kFormationTop, 1100, kW - 1140, {{"Formation:", "txtFormation", "Formation"}});

  // The three blocks keep their box names in both layouts; the second changes its heading and its
  // bound field with the tool.
  const struct {
    const char* caption;
    const char* name;
    const char* field;
  } texts[] = {{"EXPANDED REASON PULLED:", "Field66", "MoreReason"},
               {motor ? "BHA PERFORMANCE:" : "ROTARY STEERABLE PERFORMANCE:", "Field67",
                motor ? "BHA_Performance" : "RS_Performance"},
               {"ADDITIONAL COMMENTS:", "Field68", "MoreComment"}};
  int y = kTextsTop;
  for (const auto& t : texts) {
    Heading(h, QStringLiteral("cap") + QLatin1String(t.name), QLatin1String(t.caption), 0, y, kW)->alignment =
        Qt::AlignLeft;
    // The box starts right under the 260-high heading and may grow beyond 800 when the text is
    // long.
    Field* text = Value(h, QLatin1String(t.name), QLatin1String(t.field), 40, y + 260, kW - 80);
    text->font.size = 8;
    text->height = 800;
    text->canGrow = true;
    y += kTextBlock;
  }
  // After the loop `y` is one block past the last, so `y - kTextBlock` is the top of the
  // additional comments. The note sits at the right of that heading's band.
  Caption(h, QStringLiteral("Label70"), QStringLiteral("(Expands to next page if necessary)"), 5400,
          y - kTextBlock + 20, kW - 5440, false)
      ->alignment = Qt::AlignRight;
  // This works on the texts the section already has, so it must follow the last control added to
  // the header.
  WrapTexts(h);
  h.onFormat = [this] { ReportHeader_Format(); };

  // The page header has no height and prints nothing itself; it is there so that its format event
  // sets the page frame.
  addSection(SectionKind::PageHeader, QStringLiteral("PageHeader"), 0).onFormat = [this] { SetPageFrame(); };
  addSection(SectionKind::Detail, QStringLiteral("Detail"), 0);
  addSection(SectionKind::PageFooter, QStringLiteral("PageFooter"), 270);
  AddRunFooter(
      *this, kW,
      motor ? QStringLiteral("Kelvane II Mud Motor Report") : QStringLiteral("Kelvane II Rotary Steerable Report"));
  addSection(SectionKind::ReportFooter, QStringLiteral("ReportFooter"), 0);
  ShowSizes(*this);
}

// The name is used to look up the tool's items and their hours, so BhasRead and getMotorHours must
// both take it from here to agree on the tool.
QString ToolRunReport::CostGroup(Tool tool) {
  return tool == Tool::Motor ? QStringLiteral("Motors") : QStringLiteral("Rotary Steerable");
}

// The BHA itself comes first and is in the list even when it has no serial number. The others
// follow in the order found, without repeats: for BHA 3 and a tool run in 1, 3 and 5 the result is
// 3, 1, 5. A database error is not caught here and reaches the caller.
QList<int> ToolRunReport::BhasRead(const QSqlDatabase& db, const QString& jobId, int bha, Tool tool) {
  QList<int> bhas{bha};
  if (const std::optional<QString> serial = FirstSerialOf(db, jobId, bha, CostGroup(tool)))
    for (int other : ToolBhas(db, jobId, CostGroup(tool), *serial))
      if (!bhas.contains(other)) bhas << other;
  return bhas;
}

// Fills the boxes that depend on the tool's serial number and on the BHA's own record: serial
// number, failure and extended flags, lobes and stages, and the hours. The serial comes first
// because the hours are added up by it.
void ToolRunReport::getMotorHours() {
  const Session& s = session();
  const SessionContext& c = s.context;
  const bool motor = tool_ == Tool::Motor;
  const QString group = CostGroup(tool_);
  auto label = [this](const char* name) -> Label& { return get<Label>(QLatin1String(name)); };
  // A database error ends the filling without stopping the report: boxes already written keep
  // their text and the remaining ones keep what the layout gave them.
  try {
    const QSqlDatabase db = db::Open(c.JobDatabasePath);
    const std::optional<QString> serial = FirstSerialOf(db, c.CurrentJobID, c.CurrentBHANumber, group);
    // Without a serial the motor report blanks the box, while the rotary steerable report leaves
    // it as laid out.
    if (serial || motor) label("lblMotorSN").text = serial.value_or(QString());
    QSqlQuery info = db::Exec(db, QStringLiteral("SELECT * FROM [tblBHAINFO] WHERE [Job no ID] = ? AND [BHA #] = ?"),
                              {c.CurrentJobID, int(c.CurrentBHANumber)});
    if (info.next()) {
      auto field = [&](const char* name) { return GetFieldValue(info, QLatin1String(name)); };
      // The two layouts share these box names but read different columns: lblExtended answers
      // "Extended Motor?" in one and "Motor Used?:" in the other.
      label("lblMotorFail").text = YesNo(field(motor ? "Motor_Failure" : "Rotary_Failure"));
      label("lblExtended").text = YesNo(field(motor ? "Extended" : "Motor_Used"));
      if (motor)
        label("lblLobeStage").text =
            field("Motor Stator").toString() + QStringLiteral(" / ") + Format(field("Motor_Stages"));
    }
    // A statement still open on the connection locks the scratch table the tool's hours are
    // counted in.
    info.finish();
    // Without a tool of its own the BHA has no hours to compare: the tool of an empty serial
    // in other BHAs is no tool of this one.
    if (!serial) {
      label("lblTotalHrs").text = QStringLiteral("N/A");
      return;
    }
    // The box shows this BHA's circulating hours, from the activity summary, against the tool's
    // hours in the job: 12.5 and 40.25 print as "12.50 / 40.25". When no total comes back, N/A
    // replaces both figures.
    const std::optional<double> hours = ToolCirculatingHours(db, c.CurrentJobID, group, *serial);
    label("lblTotalHrs").text =
        hours ? Format(activity::SummaryTable().at(SummaryEntry::ForBha(c.CurrentBHANumber)).CirculatingHours,
                       QStringLiteral("#.00")) +
                    QStringLiteral(" / ") + Format(*hours, QStringLiteral("0.00"))
              : QStringLiteral("N/A");
  } catch (const db::DbError&) {
  }
}

// Units are loaded first, ahead of the steps that read or print values. The headings painted here
// are named one by one, so a new column heading has to be added to the list to get the scheme's
// colours.
void ToolRunReport::ReportStart() {
  units::LoadJobUnits(0);
  getMotorHours();
  StartRun();
  PaintScheme({{2, {"Label39", "Label47", "lblBit", "lblMotor", "lblMud"}}}, {"Label73", "Label89"});
  FillLegalLocationWithin(*this, kW);
}

// Fills the report header as it is formatted. The title and logo need no job data and come first;
// the rest depends on the BHA's summary row, and without it the method returns early.
void ToolRunReport::ReportHeader_Format() {
  Session& s = session();
  const SessionContext& c = s.context;
  const units::UnitSet& u = units::UnitSets()[1];
  const bool motor = tool_ == Tool::Motor;
  auto label = [this](const char* name) -> Label& { return get<Label>(QLatin1String(name)); };
  label("PageCaption").text = motor ? QStringLiteral("Mud Motor Report") : QStringLiteral("Rotary Steerable Report");
  LoadReportLogo(get<Image>(QStringLiteral("Image2")));

  // Declared outside the try block because the later queries and the crew lookup use the same
  // connection.
  QSqlDatabase db;
  std::optional<QSqlRecord> summary;
  try {
    db = db::Open(c.JobDatabasePath);
    summary = BhaSummaryRow(db, c.CurrentBHANumber);
  } catch (const db::DbError&) {
    return;
  }
  // A BHA without a summary row keeps the title and logo, and the boxes filled further down stay
  // as laid out, including the run statistics that don't come from this row.
  if (!summary) return;
  if (motor)
    label("Label108").text =
        u.UnitFactor(Quantity::FLOWRATE) == 1.0 ? QStringLiteral("Revs/Gal") : QStringLiteral("Revs/Liter");
  auto sum = [&](const char* field) { return RecordValue(summary, QLatin1String(field)); };
  // The flow left for the bit after the motor's loss, used for the pressure drop below: a highest
  // flow of 600 with a loss fraction of 0.05 gives 570. The FLOW box shows the range without this
  // loss.
  const double bitFlow = Val(sum("MAXFLOW")) * (1 - MotorLossFraction);
  label("FLOW").text = RangeText(sum("MINFLOW"), sum("MAXFLOW"), QStringLiteral(" - "));
  label("PU").text = RangeText(sum("MINPU"), sum("MAXPU"), QStringLiteral("-"));
  label("RAB").text = RangeText(sum("MINRAB"), sum("MAXRAB"), QStringLiteral("-"));
  label("SO").text = RangeText(sum("MINSLACK"), sum("MAXSLACK"), QStringLiteral(" - "));
  label("WOB").text = RangeText(sum("MINWOB"), sum("MAXWOB"), QStringLiteral(" - "));
  // Despite its name, lblAnaline takes the MINSPP to MAXSPP range.
  label("lblAnaline").text = RangeText(sum("MINSPP"), sum("MAXSPP"), QStringLiteral(" - "));
  label("START").text = TimeInOutText(sum("STARTTIME"));
  label("FINISH").text = TimeInOutText(sum("ENDTIME"));

  // Stays empty when there is no activity row or a query fails before it is read; the mud block is
  // then skipped.
  std::optional<QSqlRecord> last;
  try {
    // The motor's revolutions per volume give its speed; a rotary steerable tool has a motor
    // speed only when a motor runs with it.
    double revsPerVolume = 0;
    bool motorUsed = motor;
    QSqlQuery info = db::Exec(db,
                              QStringLiteral("SELECT [othernum2], [Motor_Used] FROM [tblBHAINFO] WHERE [Job no ID] = ? "
                                             "AND [BHA #] = ?"),
                              {c.CurrentJobID, int(c.CurrentBHANumber)});
    if (info.next()) {
      // Columns are read by position, so their order in the SELECT matters. The first, othernum2,
      // is the value the motor layout prints beside "Revs/Gal".
      revsPerVolume = Val(GetFieldValue(info, 0));
      if (!motor) motorUsed = Val(GetFieldValue(info, 1)) != 0;
    }
    const DrillingRanges ranges = ReadDrillingRanges(db, c.CurrentJobID, c.CurrentBHANumber, revsPerVolume,
                                                     motor ? QStringLiteral("0") : QString(), QStringLiteral("#.0"));
    label("RPM").text = ranges.rpm;
    label("TORQ").text = ranges.torque;
    // The motor report always shows the speed range; the rotary steerable report shows it when the
    // BHA's Motor_Used is not zero, and N/A otherwise.
    label("MOTORRPM").text = motorUsed ? ranges.motorRpm : QStringLiteral("N/A");
    last = LastActivityRow(db, c.CurrentBHANumber);
  } catch (const db::DbError&) {
  }

  auto row = [&](const QString& field) { return RecordValue(last, field); };
  if (last) {
    // Runs before the lines below, so that the weight, temperatures and jets keep the formats set
    // here whatever it writes.
    FillMudAndSensors(*this, last);
    const QString temperature = motor ? QStringLiteral("0.0") : QStringLiteral("#.0");
    // The motor report prints one decimal and the density unit; the rotary steerable report prints
    // the value through PrintedValue with no unit added here.
    label("LBLWT").text =
        motor ? Format(row(QStringLiteral("Mud Wt")), QStringLiteral("0.0")) + u' ' + u.UnitLabel(Quantity::DENSITY)
              : PrintedValue(row(QStringLiteral("Mud Wt")));
    label("lblBHTemp").text = FormatFilledField(*last, QStringLiteral("Bottom Hole Temperature"), temperature);
    label("lblflwtemp").text = FormatFilledField(*last, QStringLiteral("Flow Temperature"), temperature);
    label("lblJets").text = GetJetsText([&](const QString& field) { return row(field); });
    TakeReportDate(last);
  }

  // The rotary steerable report takes the BHA's stored flow area.
  const double tfa =
      motor ? hydraulics::GetBHATFA() : hydraulics::StoredTFAToSquareInches(Val(fieldValue(QStringLiteral("TFA"))), u);
  // The area is converted for printing only. `tfa` itself stays unconverted, since the pressure
  // drop below is worked out from it.
  label("txtTFA").text =
      Format(tfa * u.UnitFactor(Quantity::TFA), QStringLiteral("#.00")) + u' ' + u.UnitLabel(Quantity::TFA);
  label("bitdrop").text = BitDropText(Val(row(QStringLiteral("Mud Wt"))), bitFlow, tfa, false);
  // The crew has a try block of its own, so a failed lookup still lets the run statistics below be
  // filled.
  try {
    FillDayCrew(*this, db);
  } catch (const db::DbError&) {
  }

  const BHASummary& stats = activity::SummaryTable().at(SummaryEntry::ForBha(c.CurrentBHANumber));
  FillRunStatistics(*this, stats);
  // Rotary hours against rotary plus sliding hours: 30.5 and 9.5 print as "30.50 / 40.00". The
  // cast makes the addition run in double.
  label("drillhours").text = Format(stats.RotaryHours, QStringLiteral("0.00")) + QStringLiteral(" / ") +
                             Format(double(stats.RotaryHours) + stats.SlideHours, QStringLiteral("0.00"));
}

}  // namespace kelvane::bha
