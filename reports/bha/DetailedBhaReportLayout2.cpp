/*
 * Lays out and fills a second form of the detailed BHA report, with the company name as title,
 * drilling parameters, last casing and string weights, and a maker column in the tool list. The
 * constructor places named controls and ReportStart loads units and BHA items, then adapts
 * captions to those units. The header handler reads the run's summary, drilling ranges and last
 * activity row, in that order, and computes weights and bit figures from them. The detail handlers
 * format the tool rows and ReportEnd adds the drawing. The mud weight taken from the last activity
 * row is kept in MudWeight, on which the later weight and bit drop calculations depend.
 */
#include "reports/bha/DetailedBhaReportLayout2.h"

#include <QSqlQuery>

#include "core/activity/ActivityQueries.h"
#include "core/db/Database.h"
#include "core/format/FieldValue.h"
#include "core/format/Format.h"
#include "core/format/Number.h"
#include "core/hydraulics/Geometry.h"
#include "core/session/Session.h"
#include "core/settings/Settings.h"
#include "core/units/UnitSet.h"
#include "core/units/Units.h"
#include "reports/bha/BhaReportHelpers.h"
#include "reports/bha/BhaRunValues.h"
#include "reports/bha/RunLayout.h"
#include "reports/bha/WellHeader.h"
#include "reports/common/HeaderValues.h"
#include "ui/report/Logos.h"

namespace kelvane::bha {

using namespace reports;
using units::Quantity;

namespace {

constexpr int kW = DetailedBhaReportLayout2::kLayoutWidth;
// The well rows start at 510 and are 240 high. Eight of them end at 510 + 8 * 240 = 2430, just
// above the rule at 2460 and the columns at 2490.
constexpr int kWellTop = 510;
constexpr int kWellRow = 240;
constexpr int kColumnsTop = 2490;
constexpr int kRows = kColumnsTop + 260;
// Eleven rows is the height of the motor column: the description, four pairs, the bend and stator
// rows, and four more pairs. The mud data and the bit record begin below it.
constexpr int kLowerTop = kRows + 11 * kRunRow + 60;
// Twenty-one rows is the height of the left column: two dates of two rows each and seventeen
// pairs. A pair added there needs a higher multiplier here, or it runs into the MWD spacing.
constexpr int kSpacingTop = kRows + 21 * kRunRow + 60;
constexpr int kInOutTop = kSpacingTop + 260 + 3 * kRunRow + 60;
constexpr int kCommentTop = kInOutTop + kRunRow + 60;

}  // namespace

DetailedBhaReportLayout2::DetailedBhaReportLayout2() : BhaRunReport(QStringLiteral("CorvalisBHA")) {
  pageSettings.leftMargin = pageSettings.rightMargin = 540;
  pageSettings.topMargin = pageSettings.bottomMargin = 540;
  printWidth = kW;

  Section& h = addSection(SectionKind::ReportHeader, QStringLiteral("ReportHeader"), kCommentTop + 720);
  // Created empty, since the title is the company name from the settings, which
  // ReportHeader_Format reads.
  Label* title = h.addLabel(QStringLiteral("PageCaption"), QString(), 2080, 0, 4500, 360);
  title->font.size = 14;
  title->font.bold = true;
  title->alignment = Qt::AlignHCenter;
  Label* bhaLabel = Caption(h, QStringLiteral("Label90"), QStringLiteral("BHA #"), 0, 30, 820);
  bhaLabel->font.size = 12;
  bhaLabel->height = 330;
  Field* bha = Value(h, QStringLiteral("Field39"), QStringLiteral("TBLBHAINFO.BHA #"), 830, 30, 900);
  bha->font.size = 12;
  bha->font.bold = true;
  bha->height = 330;
  Image* logo = h.add<Image>(QStringLiteral("Image2"), kW - 1800, 0, 1800, 480);
  logo->sizeMode = SizeMode::Zoom;

  // The rows that follow use the same top and row height, so they line up with the ones placed
  // here. Their last argument is the row number: 7 puts the jar weight at 510 + 7 * 240 = 2190.
  JobWellRows(h, kWellTop, kWellRow, kW, {0, 1140, 4400, 1700, 5715, 930});
  WellRow(h, kWellTop, kWellRow, "Work Order:", "capWorkOrder", "txtWorkOrder", "WorkOrder", 2900, 1000, 1700, 0);
  WellRow(h, kWellTop, kWellRow, "BHA TYPE:", "Label91", "Field38", "BHA TYPE", 5715, 930, kW - 6645, 5);
  // The two weights have no data field. They are calculated in ReportHeader_Format and written to
  // these names.
  WellRow(h, kWellTop, kWellRow, "BHA WT:", "capStringWT", "StringWT", "", 5715, 930, kW - 6645, 6);
  WellRow(h, kWellTop, kWellRow, " Wt @ Jars:", "capJarsWt", "JarsWt", "", 5715, 930, kW - 6645, 7);
  h.addLine(QStringLiteral("Line1"), 0, 2460, kW, 2460);

  // Time and depths, motor data and drilling parameters side by side.
  Heading(h, QStringLiteral("Label39"), QStringLiteral("Time and Depths"), 0, kColumnsTop, 2560);
  Heading(h, QStringLiteral("lblMotor"), QStringLiteral("Motor Data"), 2610, kColumnsTop, 2520);
  Heading(h, QStringLiteral("Label47"), QStringLiteral("Drilling Parameters"), 5175, kColumnsTop, kW - 5175);
  // The rules stand in the gaps between the headings, 2585 between 2560 and 2610, and run down
  // past the mud data and the bit record to just above the spacing band.
  for (const auto& [name, x] : {std::pair{"Line2", 2585}, std::pair{"Line3", 5150}})
    h.addLine(QLatin1String(name), x, kColumnsTop, x, kSpacingTop - 60);
  Caption(h, QStringLiteral("capSTART"), QStringLiteral("Date In:"), 40, kRows, 1250);
  // Two rows high, as is the box for the other date, so the pairs below start at row 4.
  CodeValue(h, QStringLiteral("START"), 1290, kRows, 1250)->height = 2 * kRunRow;
  Caption(h, QStringLiteral("capFINISH"), QStringLiteral("Date Out:"), 40, kRows + 2 * kRunRow, 1250);
  CodeValue(h, QStringLiteral("FINISH"), 1290, kRows + 2 * kRunRow, 1250)->height = 2 * kRunRow;
  // The captions are the longer texts of the column ("Rotary Percent Hrs:").
  PairRows(h, 40, kRows + 4 * kRunRow, 1450, 1050,
           {{"Hrs In Hole:", "BelowRotary"},
            {"Start Depth", "StartDepth"},
            {"End Depth", "EndDepth"},
            {"Total Drilled:", "TotalDrilled"},
            {"Avg. Total  ROP:", "TOTALROP"},
            {"Avg. Rotary ROP:", "ROTARYROP"},
            {"Avg. Slide ROP:", "SLIDEROP"},
            {"Circ Hrs Tot/Only", "Circhours"},
            {"Percent Rotary:", "PercentRotary"},
            {"Percent Slide:", "PercentSlide"},
            {"Slide Percent Hrs:", "Label158"},
            {"Rotary Percent Hrs:", "Label160"},
            {"Slide Hours", "Slidehours"},
            {"Rotary Hours", "drillhours"},
            {"Slide Drilled:", "TotalSlide"},
            {"Rotary Drilled:", "TotalRotary"},
            {"Reason POOH:", "LBLPOOH"}});

  Value(h, QStringLiteral("Field42"), QStringLiteral("Motor Description"), 2650, kRows, 2480);
  // The pad diameter has no number format here because it depends on the job's unit. ReportStart
  // sets it.
  PairRows(h, 2650, kRows + kRunRow, 1130, 1350,
           {{"MFG.", "Field44", "Motor MFG"},
            {"Pad OD:", "Field28", "Motor Pad OD"},
            {"NB Stab:", "Field49", "Othernum1", "0.0"},
            {"Bit to Bend", "Field47", "Bit to Bend", "0.0"}});
  // This row and the next hold two values behind one caption, so they are placed by hand: the
  // first box ends at 4430 and the second starts at 4450.
  Caption(h, QStringLiteral("capMotorBend"), QStringLiteral("Bent Hsg/Sub°:"), 2650, kRows + 5 * kRunRow, 1130);
  Value(h, QStringLiteral("Field45"), QStringLiteral("Motor Bend"), 3780, kRows + 5 * kRunRow, 650);
  Value(h, QStringLiteral("txtBentsub"), QStringLiteral("Bentsub"), 4450, kRows + 5 * kRunRow, 680);
  Caption(h, QStringLiteral("capMotorStator"), QStringLiteral("Lobe/Stage:"), 2650, kRows + 6 * kRunRow, 1130);
  Value(h, QStringLiteral("Field46"), QStringLiteral("Motor Stator"), 3780, kRows + 6 * kRunRow, 650);
  Value(h, QStringLiteral("txtMotorStages"), QStringLiteral("Motor_Stages"), 4450, kRows + 6 * kRunRow, 680);
  // Shares row 7 with Field50, the first of the pairs below, whose own caption is left empty. The
  // two have to move together, as this text changes with the flow unit.
  Caption(h, QStringLiteral("Label108"), QStringLiteral("Rev/Gal"), 2650, kRows + 7 * kRunRow, 1130);
  PairRows(h, 2650, kRows + 7 * kRunRow, 1130, 1350,
           {{"", "Field50", "Othernum2", "0.00"},
            {"Rotor Jet", "Field51", "Othernum4"},
            {"Prop BUR:", "txtBURProp", "BURProp"},
            {"Act BUR:", "txtBURActual", "BURActual"}});

  // Caption and value widths add up to end 40 short of the right edge: 5215 + 1500 + kW - 6755 =
  // kW - 40.
  AddDrillingParameters(h, 5215, kRows, 1500, kW - 6755);

  // Mud data in the middle, the bit record on the right.
  const int lower = kLowerTop + kRunRow;
  Heading(h, QStringLiteral("lblMud"), QStringLiteral("Mud Data"), 2610, lower, 2520);
  PairRows(h, 2650, lower + 260, 600, 1850, {{"Type", "lblTypeMud"}});
  // The first column's values are the wider ones: a metric mud weight with its unit, and the
  // gas and chlorides, which run to nine figures.
  PairRows(h, 2650, lower + 260 + kRunRow, 600, 1020,
           {{"WT", "lblweight"},
            {"Vis", "LblVis"},
            {"WL", "LBLWL"},
            {"SOL", "LblSOLID"},
            {"GAS", "LBLGAS"},
            {"Chlor", "lblclorides"}});
  // Starts exactly where the first mud column ends, at 2650 + 600 + 1020 = 4270, and itself ends
  // at 5130, in front of the rule. Width given to one column has to come from the other.
  PairRows(h, 4270, lower + 260 + kRunRow, 440, 420,
           {{"Oil %", "lblOP"},
            {"PV", "lblPV"},
            {"PH", "lblPH"},
            {"SAND", "lblSAND"},
            {"FT°", "lblflwtemp"},
            {"YP", "lblYP"}});
  // Uses the same top as the mud heading, so that the two blocks stand level.
  AddBitRecord(h, 5175, lower, kW - 5175);

  // MWD spacing and the last casing, then the survey in and out.
  Heading(h, QStringLiteral("Label135"), QStringLiteral("MWD Spacing"), 0, kSpacingTop, 4300);
  PairRows(h, 40, kSpacingTop + 260, 700, 1350,
           {{"Gamma", "lblGamma"}, {"Restiv", "lblRestiv"}, {"Sensor", "lblSensor"}});
  PairRows(h, 2150, kSpacingTop + 260, 700, 1400, {{"GYRO", "Label148"}, {"DNSC", "lblDNSC"}, {"Sonic", "lblSonic"}});
  Heading(h, QStringLiteral("Label140"), QStringLiteral("Last Casing"), 4400, kSpacingTop, kW - 4400);
  PairRows(h, 4440, kSpacingTop + 260, 1000, kW - 5480,
           {{" O.D.:", "txtCASINGOD", "CASINGOD"},
            {"Shoe @:", "txtSHOEDEPTH", "SHOEDEPTH"},
            {"Hanger @:", "txtHANGERDEPTH", "HANGERDEPTH"}});
  // The four survey values share one row at a step of 2160: 40, 2200, 4360 and 6520. The last one
  // takes the rest of the width.
  PairRows(h, 40, kInOutTop, 850, 1250, {{"INC IN", "INCIN"}});
  PairRows(h, 2200, kInOutTop, 850, 1250, {{"INC OUT", "INCOUT"}});
  PairRows(h, 4360, kInOutTop, 850, 1250, {{"AZM IN", "AZMIN"}});
  PairRows(h, 6520, kInOutTop, 850, kW - 7370, {{"AZM OUT", "AZMOUT"}});

  AddComments(h, kCommentTop, kW);
  // Comes after the last control has been added, so that the header is complete when its texts are
  // set to wrap.
  WrapTexts(h);
  h.onFormat = [this] { ReportHeader_Format(); };

  Section& ph = addSection(SectionKind::PageHeader, QStringLiteral("PageHeader"), 645);
  Section& d = addSection(SectionKind::Detail, QStringLiteral("Detail"), 195);
  // The maker's box is called Field44d because Field44 is already the motor's maker in the header.
  // Label19 and Label21 have no data field and depend on code for their text.
  AddToolList(*this, 285, 345,
              {{"Label10", "Description", "Field8", "TBLBHAITEMS.Description", 15, 2310},
               {"Label11", "Serial #", "Field10", "Serial Number", 2340, 1170},
               {"Label15", "I.D.", "txtIDFrac", "IDFrac", 3510, 660},
               {"Label16", "O.D.", "txtODFrac", "ODFrac", 4170, 675},
               {"Label17", "Length", "Field9", "TBLBHAITEMS.Length", 4845, 810, "0.0"},
               {"Label18", "Sum", "Label19", "", 5655, 765},
               {"Label12", "Top Conn", "Label21", "", 6420, 1080},
               {"Label13", "MFG.", "Field44d", "MFG", 7500, kW - 7500}},
              kW);
  ph.onFormat = [this] { PageHeader_Format(); };
  d.onFormat = [this] { Detail_Format(); };
  d.onBeforePrint = [this] { Detail_BeforePrint(); };

  addSection(SectionKind::PageFooter, QStringLiteral("PageFooter"), 285);
  AddRunFooter(*this, kW, QStringLiteral("Detailed BHA Report"));
  addSection(SectionKind::ReportFooter, QStringLiteral("ReportFooter"), 0);
  ShowSizes(*this);
}

void DetailedBhaReportLayout2::ReportStart() {
  Session& s = session();
  const units::UnitSet& u = units::UnitSets()[1];
  // Units and BHA items are loaded before the run starts and before any factor or unit caption is
  // read below. Moved further down, these calls would come too late for the captions.
  units::LoadJobUnits(0);
  hydraulics::LoadBHAItems(s.context.CurrentBHANumber, 1, false);
  StartRun();
  LoadReportLogo(get<Image>(QStringLiteral("Image2")));
  get<Label>(QStringLiteral("Label108")).text =
      u.UnitFactor(Quantity::FLOWRATE) != 1.0 ? QStringLiteral("Rev/Liter") : QStringLiteral("Rev/Gal");

  // Names here have to match controls made in the constructor or by its layout helpers, such as
  // the bit record's heading and captions.
  PaintScheme({{1, {"Label135"}},
               {2, {"Label47", "Label39", "lblBit", "lblMotor", "lblMud", "Label140"}},
               {3, {"lblDetail", "lblDetailp", "lblComment"}}},
              {"Label73", "Label89"});

  // The unit of each measured column.
  for (const QString& suffix : {QString(), QStringLiteral("p")}) {
    // Each tool heading exists twice, once under its plain name and once with a p at the end. Both
    // copies get the unit, or the two sets of headings would disagree.
    get<Label>(QStringLiteral("Label15") + suffix).text = units::UnitCaption(QStringLiteral("I.D."), Quantity::ID);
    get<Label>(QStringLiteral("Label16") + suffix).text = units::UnitCaption(QStringLiteral("O.D."), Quantity::OD);
    get<Label>(QStringLiteral("Label17") + suffix).text =
        units::UnitCaption(QStringLiteral("Length"), Quantity::LENGTH);
    get<Label>(QStringLiteral("Label18") + suffix).text = units::UnitCaption(QStringLiteral("Sum"), Quantity::LENGTH);
  }
  // A converted diameter is a calculated number and gets one decimal. Without conversion the
  // format is empty, and the stored value prints as it is.
  get<Field>(QStringLiteral("Field28")).outputFormat =
      u.UnitFactor(Quantity::OD) != 1.0 ? QStringLiteral("0.0") : QString();

  FillLegalLocationWithin(*this, kW);
}

// The title is set before the database is touched, so it appears even when nothing else can be
// read. Without a summary row the handler stops early, and the weights, the bit figures and the
// statistics stay unfilled too.
void DetailedBhaReportLayout2::ReportHeader_Format() {
  Session& s = session();
  const SessionContext& c = s.context;
  const units::UnitSet& u = units::UnitSets()[1];
  auto label = [this](const char* name) -> Label& { return get<Label>(QLatin1String(name)); };
  label("PageCaption").text = ReadINI(kSettingsFile, QStringLiteral("Database"), QStringLiteral("Directional Company"));

  QSqlDatabase db;
  std::optional<QSqlRecord> summary;
  try {
    db = db::Open(c.JobDatabasePath);
    summary = BhaSummaryRow(db, c.CurrentBHANumber);
  } catch (const db::DbError&) {
    return;
  }
  if (!summary) return;
  auto sum = [&](const char* field) { return RecordValue(summary, QLatin1String(field)); };
  // The highest flow less the fraction lost in the motor, which BitDropText needs below. A flow of
  // 500 and a fraction of 0.1 give 450.
  const double bitFlow = Val(sum("MAXFLOW")) * (1 - MotorLossFraction);
  label("FLOW").text =
      RangeText(sum("MINFLOW"), sum("MAXFLOW"), QStringLiteral(" - "), QStringLiteral("0"), QStringLiteral("0.0"));
  label("PU").text = RangeText(sum("MINPU"), sum("MAXPU"), QStringLiteral("-"));
  label("RAB").text = RangeText(sum("MINRAB"), sum("MAXRAB"), QStringLiteral("-"));
  label("SO").text = RangeText(sum("MINSLACK"), sum("MAXSLACK"), QStringLiteral(" - "));
  label("WOB").text = RangeText(sum("MINWOB"), sum("MAXWOB"), QStringLiteral(" - "));
  label("lblAnaline").text = RangeText(sum("MINSPP"), sum("MAXSPP"), QStringLiteral(" - "));
  label("START").text = TimeInOutText(sum("STARTTIME"));
  label("FINISH").text = TimeInOutText(sum("ENDTIME"));
  FillInOutSurvey(*this, db, c.CurrentJobID, c.CurrentBHANumber, summary);

  // Both start out empty or zero and keep that value if the block below fails, so the code after
  // it can test last instead of handling the error.
  std::optional<QSqlRecord> last;
  double revsPerVolume = 0;
  try {
    // Reads the same column that Field50 prints as revolutions per volume. It has to come before
    // ReadDrillingRanges, which takes the figure as an argument, and a BHA without a row passes 0.
    QSqlQuery revs =
        db::Exec(db, QStringLiteral("SELECT [othernum2] FROM [tblBHAINFO] WHERE [Job no ID] = ? AND [BHA #] = ?"),
                 {c.CurrentJobID, int(c.CurrentBHANumber)});
    if (revs.next()) revsPerVolume = Val(GetFieldValue(revs, 0));
    const DrillingRanges ranges =
        ReadDrillingRanges(db, c.CurrentJobID, c.CurrentBHANumber, revsPerVolume, QString(), QStringLiteral("#"));
    label("RPM").text = ranges.rpm;
    label("TORQ").text = ranges.torque;
    label("MOTORRPM").text = ranges.motorRpm;
    // Last in this block, so a DbError in either step before it also leaves last empty, and the
    // mud and sensor boxes are then not filled.
    last = LastActivityRow(db, c.CurrentBHANumber);
  } catch (const db::DbError&) {
  }

  auto row = [&](const QString& field) { return RecordValue(last, field); };
  if (last) {
    FillMudAndSensors(*this, last);
    // Follows FillMudAndSensors, so for a label that both calls set, the value and the one-decimal
    // format given here are what remains.
    FillFromRecord(*this, last,
                   {{"lblSensor", "Bit to Sensor", "#.0"},
                    {"lblGamma", "Bit to Gamma", "#.0"},
                    {"lblSonic", "Bit to Porosity", "#.0"},
                    {"lblRestiv", "Bit to Resistivity", "#.0"},
                    {"lblDNSC", "Othernum3", "#.0"},
                    {"Label148", "Bit_to_Gyro", "#.0"},
                    {"LBLPOOH", "REASON PULLED"}});
    // Kept beyond this block because the jar weight and the bit drop below use it. It has to be
    // set before GetJarweight is called.
    MudWeight = float(Val(row(QStringLiteral("Mud Wt"))));
    label("lblweight").text = Format(MudWeight, QStringLiteral("#.00")) + u' ' + u.UnitLabel(Quantity::DENSITY);
    const QString temperature =
        FormatFilledField(*last, QStringLiteral("Bottom Hole Temperature"), QStringLiteral("#"));
    // The unit is added only to a real reading. An empty temperature stays empty and doesn't print
    // a unit on its own.
    label("lblflwtemp").text = temperature.isEmpty() ? temperature : temperature + u.UnitLabel(Quantity::TEMPERATURE);
    label("lblJets").text = GetJetsText([&](const QString& field) { return row(field); });
    TakeReportDate(last);
    // Has its own try block, so a failed crew lookup costs only the crew names and the weights
    // below are still worked out.
    try {
      FillDayCrew(*this, db);
    } catch (const db::DbError&) {
    }
  }

  float total = 0;
  // One call gives both weights: the jar weight is returned and the string weight is written to
  // total. It must therefore run before StringWT is filled.
  const float jar = GetJarweight(MudWeight, total);
  // A weight of exactly 0 prints as N/A with no unit. Any other is rounded to a whole number, so
  // 41250.6 becomes 41251 followed by the unit.
  auto weight = [&](float w) {
    // Rounded as the hydraulics report rounds the same weights, not cut at the point.
    return w == 0 ? QStringLiteral("N/A") : Format(w, QStringLiteral("#")) + u' ' + u.UnitLabel(Quantity::WEIGHT);
  };
  label("JarsWt").text = weight(jar);
  label("StringWT").text = weight(total);

  // Converted for the printed text only. The bit drop is worked out from the unconverted area.
  const double tfa = hydraulics::GetBHATFA();
  label("txtTFA").text =
      Format(tfa * u.UnitFactor(Quantity::TFA), QStringLiteral("0.00")) + u' ' + u.UnitLabel(Quantity::TFA);
  label("bitdrop").text = BitDropText(MudWeight, bitFlow, tfa, true);

  FillRunStatistics(*this, activity::SummaryTable().at(SummaryEntry::ForBha(c.CurrentBHANumber)));
}

void DetailedBhaReportLayout2::PageHeader_Format() {
  SetPageFrame();
  ShowToolHeadingsOnContinuedPages(*this);
}

void DetailedBhaReportLayout2::Detail_Format() {
  // There is no item number column in this layout, so the list starts with the serial number. The
  // maker's box is left out here and only gets its font size before printing.
  FormatToolRow({"Field10", "Field9", "txtIDFrac", "txtODFrac", "Label19", "Label21"}, "Field8");
}

void DetailedBhaReportLayout2::Detail_BeforePrint() {
  // The two diameters get their format at this stage, after Detail_Format has dealt with the row.
  SetIDODformat(*this, get<Field>(QStringLiteral("txtIDFrac")), get<Field>(QStringLiteral("txtODFrac")));
  for (const char* name : {"Field10", "Field9", "txtIDFrac", "txtODFrac", "Label19", "Label21", "Field44d"})
    get<TextControl>(QLatin1String(name)).font.size = 8;
  // One size smaller than the other columns, which leaves more room for the description in its
  // fixed width of 2310.
  get<Field>(QStringLiteral("Field8")).font.size = 7;
}

void DetailedBhaReportLayout2::ReportEnd() {
  // The variant is what sets this call apart from the other layout's, so the shared drawing code
  // can suit the picture to this page.
  MAKEGRAPHIC(*this, RunDrawingArgs(*this, DrawingVariant::DetailedBhaLayout2));
}

}  // namespace kelvane::bha
