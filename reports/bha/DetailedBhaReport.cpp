/*
 * Lays out and fills the detailed run report for the BHA that the session currently points to. The
 * constructor only builds sections and named controls at fixed positions; the numbers arrive
 * later, when the sections' format handlers look those controls up by name and set their text.
 * ReportStart prepares the run and its colours, the header handler reads the job database and
 * fills the summary, bit, motor, mud, sensor and pump boxes, and the detail handlers finish each
 * row of the tool list. ReportEnd then adds the drawing beside the layout. A control's name is
 * therefore the link between layout and filling, and has to be changed in both places together.
 */
#include "reports/bha/DetailedBhaReport.h"

#include <QSqlQuery>

#include "core/activity/ActivityQueries.h"
#include "core/activity/ReportDay.h"
#include "core/db/Database.h"
#include "core/db/Statement.h"
#include "core/format/FieldValue.h"
#include "core/format/Format.h"
#include "core/format/Number.h"
#include "core/hydraulics/Geometry.h"
#include "core/session/Session.h"
#include "core/units/UnitSet.h"
#include "reports/bha/BhaRunValues.h"
#include "reports/bha/RunLayout.h"
#include "reports/bha/WellHeader.h"
#include "ui/report/Logos.h"

namespace kelvane::bha {

using namespace reports;
using units::Quantity;

namespace {

constexpr int kW = DetailedBhaReport::kLayoutWidth;
// The bands of the header are chained: each top is the one before it plus its rows plus a gap of
// 60. Giving a band one more row means raising its multiplier here, and everything below then
// moves down by itself.
constexpr int kSummaryTop = 2660;
constexpr int kColumnsTop = kSummaryTop + 9 * kRunRow + 60;
// A heading takes 260, so the first row of the three columns starts that far below their top.
constexpr int kColumnRows = kColumnsTop + 260;
// Eleven rows, set by the motor column, which is the longest: its description in row 0 and ten
// pairs in rows 1 to 10.
constexpr int kSensorTop = kColumnRows + 11 * kRunRow + 60;
constexpr int kCommentTop = kSensorTop + 260 + 3 * kRunRow + 60;

// The two arrays are parallel: caption k stands above the box bound to field k, and the
// constructor's loop counts to 7 for both. The field strings are handed over unchanged, so the
// double space in the last one has to stay.
const char* const kDullCaptions[] = {"IR", "OR", "DL", "Loc", "BS", "G", "ODL"};
const char* const kDullFields[] = {"Inner",         "Outer", "Dull Char",       "TBLBHAINFO.Location",
                                   "Bearing/Seals", "Gage",  "Other Dull  Char"};

// Called inside the try block of ReportHeader_Format, so a DbError from opening the file is
// handled like one from the first query.
QSqlDatabase JobDatabase() { return db::Open(session().context.JobDatabasePath); }

}  // namespace

DetailedBhaReport::DetailedBhaReport() : BhaRunReport(QStringLiteral("ActiveReport6_1")) {
  pageSettings.leftMargin = pageSettings.rightMargin = 540;
  pageSettings.topMargin = pageSettings.bottomMargin = 540;
  printWidth = kW;

  // The header is as tall as the top of the comments plus 720 for the comments themselves, so it
  // follows when a band above gains a row.
  Section& h = addSection(SectionKind::ReportHeader, QStringLiteral("ReportHeader"), kCommentTop + 720);
  AddWellHeader(h, {0, 0, 2700, 7100 - 2970, 4000, 5900, 6950, 5900, 6950, 1800, 7150, 7970, QStringLiteral("Label24"),
                    QStringLiteral("Well Name:"), QStringLiteral("BHA TYPE:")});
  // These boxes are stretched to the right edge of the layout from wherever AddWellHeader put
  // them. A box starting at 6950, for example, becomes 8655 - 6950 = 1705 wide.
  for (const char* name : {"txtField", "TWN", "LblLegalLoc", "Field38", "Field39"}) {
    Control* c = h.control(QLatin1String(name));
    c->width = kW - c->left;
  }
  h.get<Label>(QStringLiteral("TWN")).font.size = 7;
  // A long value wraps in its box rather than run into its neighbour.
  WrapTexts(h);
  // The two rows are 270 apart and 270 high, so the second begins exactly where the first ends, at
  // 1530.
  for (const auto& [caption, name, top] :
       {std::tuple{"Lead DD:", "lblleaddd", 1260}, std::tuple{"Co. Man:", "lblcompanyman", 1530}}) {
    Label* c = Caption(h, QStringLiteral("cap") + QLatin1String(name), QLatin1String(caption), 5900, top, 1050);
    c->font.size = 8;
    c->height = 270;
    Label* v = CodeValue(h, QLatin1String(name), 6950, top, kW - 6950);
    v->font.size = 8;
    v->height = 270;
    // A person's full name wraps in its box, which grows; what lies below moves down.
    v->growWithText();
  }
  h.get<Image>(QStringLiteral("Image2")).sizeMode = SizeMode::Zoom;
  h.addLine(QStringLiteral("Line1"), 0, 2370, kW, 2370);

  // The run's summary on a shaded ground.
  Heading(h, QStringLiteral("lblSummary"), QStringLiteral("BHA Summary Information"), 0, 2400, kW);
  // The ground starts 20 above the first row and is 40 taller than the nine rows, which leaves an
  // edge of 20 at top and bottom. It needs an opaque back for the colour from ReportStart's
  // PaintScheme to show, and a line weight of 0 so that no frame is drawn round it.
  Shape* ground = h.add<Shape>(QStringLiteral("Shape2"), 0, kSummaryTop - 20, kW, 9 * kRunRow + 40);
  ground->backStyle = BackStyle::Opaque;
  ground->lineWeight = 0;
  const int y0 = kSummaryTop;
  Caption(h, QStringLiteral("capSTART"), QStringLiteral("Time In"), 60, y0, 1300);
  // Time In and Time Out each take two rows. That is why Time Out starts at row 2 and the hours
  // below it at row 4.
  CodeValue(h, QStringLiteral("START"), 1360, y0, 1300)->height = 2 * kRunRow;
  Caption(h, QStringLiteral("capFINISH"), QStringLiteral("Time Out"), 60, y0 + 2 * kRunRow, 1300);
  CodeValue(h, QStringLiteral("FINISH"), 1360, y0 + 2 * kRunRow, 1300)->height = 2 * kRunRow;
  // An entry of two strings gives a caption and a label that the code fills by name. A third
  // string binds the box to a data field instead, and a fourth is its number format.
  PairRows(h, 60, y0 + 4 * kRunRow, 1300, 1300,
           {{"Below Rotary Hrs.", "BelowRotary"},
            {"Circ Hrs Tot/Only", "Circhours"},
            {"Rotary Hours", "drillhours"},
            {"Slide Hours", "Slidehours"}});
  PairRows(h, 2760, y0, 1500, 1000,
           {{"Start Depth", "StartDepth"},
            {"End Depth", "EndDepth"},
            {"Total Drilled:", "TotalDrilled"},
            {"Total Rotary Drilled:", "TotalRotary"},
            {"Total Drilled Sliding:", "TotalSlide"},
            {"Percent Rotary:", "PercentRotary"},
            {"Percent Slide:", "PercentSlide"}});
  PairRows(h, 5360, y0, 1250, kW - 6610,
           {{"Avg. Total  ROP:", "TOTALROP"},
            {"Avg. Rotary ROP:", "ROTARYROP"},
            {"Avg. Slide ROP:", "SLIDEROP"},
            {"RPM", "RPM"},
            {"FLOW", "FLOW"}});
  // The survey grid takes rows 5 to 7 of the right column, just under the five pairs above: IN and
  // OUT as headings, then inclination, then azimuth.
  const int inOut = y0 + 5 * kRunRow;
  Caption(h, QStringLiteral("Label44"), QStringLiteral("IN"), 6610, inOut, 950)->alignment = Qt::AlignHCenter;
  Caption(h, QStringLiteral("Label45"), QStringLiteral("OUT"), 7610, inOut, 950)->alignment = Qt::AlignHCenter;
  // A caption shows a background colour only with an opaque back. The captions set opaque in this
  // constructor are the ones that PaintScheme names in ReportStart, so one added here belongs in
  // that list too.
  Caption(h, QStringLiteral("Label42"), QStringLiteral("Incl."), 5360, inOut + kRunRow, 1150)->backStyle =
      BackStyle::Opaque;
  Caption(h, QStringLiteral("Label43"), QStringLiteral("Azimuth"), 5360, inOut + 2 * kRunRow, 1150)->backStyle =
      BackStyle::Opaque;
  // The third value is the row below the IN and OUT headings: 1 for inclination, 2 for azimuth.
  for (const auto& [name, x, row] : {std::tuple{"INCIN", 6610, 1}, std::tuple{"INCOUT", 7610, 1},
                                     std::tuple{"AZMIN", 6610, 2}, std::tuple{"AZMOUT", 7610, 2}})
    CodeValue(h, QLatin1String(name), x, inOut + row * kRunRow, 950)->alignment = Qt::AlignHCenter;
  // The ninth and last row of the summary, below the longest columns, which end with row 7.
  const int weights = y0 + 8 * kRunRow;
  Caption(h, QStringLiteral("Label47"), QStringLiteral("Weights"), 60, weights, 800)->backStyle = BackStyle::Opaque;
  // The pairs of this row are packed closely: SO runs from 900 to 2000 and PU starts at 2050, RAB
  // ends at 4380 and SPP starts at 4400. Widening one means moving those to its right.
  PairRows(h, 900, weights, 300, 800, {{"SO", "SO"}});
  PairRows(h, 2050, weights, 300, 800, {{"PU", "PU"}});
  PairRows(h, 3200, weights, 380, 800, {{"RAB", "RAB"}});
  // Room for a metric pressure range ("19650 - 19650").
  PairRows(h, 4400, weights, 400, 980, {{"SPP ", "lblAnaline"}});
  PairRows(h, 5800, weights, 1000, kW - 6800, {{"Reason POOH", "txtReasonPulled", "Reason Pulled"}});

  // Bit, motor and mud side by side.
  Heading(h, QStringLiteral("lblBit"), QStringLiteral("Bit Data"), 0, kColumnsTop, 2850);
  // Headings and rules interlock: the bit column ends at 2850, the rule stands at 2880 and the
  // motor column starts at 2910. The same gap of 30 on either side is kept round the rule at 5760.
  Heading(h, QStringLiteral("lblMotor"), QStringLiteral("Motor Data"), 2910, kColumnsTop, 2820);
  Heading(h, QStringLiteral("lblMud"), QStringLiteral("Mud Data"), 5790, kColumnsTop, kW - 5790);
  for (const auto& [name, x] : {std::pair{"Line2", 2880}, std::pair{"Line3", 5760}})
    h.addLine(QLatin1String(name), x, kColumnsTop, x, kColumnRows + 11 * kRunRow);
  const int r = kColumnRows;
  // The bit's maker keeps a space from its description beside it.
  KeepColumnGap(*Value(h, QStringLiteral("Field31"), QStringLiteral("TBLBHAINFO.Manufacturer"), 60, r, 1300));
  // The bit's description wraps in the bit box; the bit rows under it move down.
  Value(h, QStringLiteral("Field37"), QStringLiteral("General Description"), 1360, r, 1480)->growWithText();
  PairRows(h, 60, r + kRunRow, 900, 1880, {{"Type Bit", "Field35", "Type Bit"}});
  Caption(h, QStringLiteral("Label89"), QStringLiteral("IADC#"), 60, r + 2 * kRunRow, 900)->backStyle =
      BackStyle::Opaque;
  Value(h, QStringLiteral("Field36"), QStringLiteral("IADC Code"), 960, r + 2 * kRunRow, 1880);
  PairRows(h, 60, r + 3 * kRunRow, 900, 1880, {{"TFA", "txtTFA"}});
  Caption(h, QStringLiteral("Label73"), QStringLiteral("JETS"), 60, r + 4 * kRunRow, 500)->backStyle =
      BackStyle::Opaque;
  // Ten jet boxes in two lines of five. Jet 7, for example, gets (7 - 1) % 5 = 1, so it stands at
  // 600 + 450 = 1050 in row 5. A width of 430 in a step of 450 keeps neighbouring sizes 20 apart.
  for (int k = 1; k <= 10; ++k)
    CodeValue(h, QStringLiteral("txtJet%1").arg(k), 600 + ((k - 1) % 5) * 450, r + (k <= 5 ? 4 : 5) * kRunRow, 430)
        ->alignment = Qt::AlignHCenter;
  Label* coding = Caption(h, QStringLiteral("Label80"), QStringLiteral("Bit Coding"), 60, r + 6 * kRunRow, 2760);
  coding->backStyle = BackStyle::Opaque;
  coding->alignment = Qt::AlignHCenter;
  // Seven cells of 394 starting at 60 end at 60 + 7 * 394 = 2818, inside the bit column's 2850.
  for (int k = 0; k < 7; ++k) {
    Caption(h, QStringLiteral("capDull%1").arg(k), QLatin1String(kDullCaptions[k]), 60 + k * 394, r + 7 * kRunRow, 394)
        ->alignment = Qt::AlignHCenter;
    Field* grade =
        Value(h, QStringLiteral("txtDull%1").arg(k), QLatin1String(kDullFields[k]), 60 + k * 394, r + 8 * kRunRow, 394);
    grade->alignment = Qt::AlignHCenter;
    KeepColumnGap(*grade);
  }
  PairRows(h, 60, r + 9 * kRunRow, 750, 2030, {{"Bit Drop:", "bitdrop"}});

  Value(h, QStringLiteral("Field42"), QStringLiteral("Motor Description"), 2970, r, 2760);
  // The pair without a caption, Field50, falls in row 9. Its caption is Label108, added on its own
  // at the same row because its text depends on the flow unit. Inserting a pair above Field50
  // means moving Label108 down as well.
  PairRows(h, 2970, r + kRunRow, 1000, 1760,
           {{"Model:", "Field43", "Motor Model"},
            {"MFG.", "Field44", "Motor MFG"},
            {"Bend °", "Field45", "Motor Bend"},
            {"Stator/Rotor", "Field46", "Motor Stator"},
            {"Bit to Bend", "Field47", "Bit to Bend", "0.0"},
            {"Pad OD", "Field28", "Motor Pad OD"},
            {"Motor Diff", "Field48", "Otherstr1", "0.0"},
            {"NB Stab", "Field49", "Othernum1", "0.0"},
            {"", "Field50", "Othernum2", "0.00"},
            {"Rotor Jet", "Field51", "Othernum4"}});
  // The revolutions caption names the job's flow unit (set at report time).
  Caption(h, QStringLiteral("Label108"), QStringLiteral("Rev/GAL"), 2970, r + 9 * kRunRow, 1000);

  PairRows(h, 5850, r, 650, kW - 6500, {{"Type", "lblTypeMud"}});
  Caption(h, QStringLiteral("capLBLWT"), QStringLiteral("WT"), 5850, r + kRunRow, 650);
  // Two rows high, because ReportHeader_Format puts the unit on a second line under the weight.
  // The pairs below therefore begin at row 3, while the column to the right begins at row 1.
  CodeValue(h, QStringLiteral("LBLWT"), 6500, r + kRunRow, 850)->height = 2 * kRunRow;
  PairRows(h, 5850, r + 3 * kRunRow, 650, 850,
           {{"Solids", "LblSOLID"}, {"T °", "lblflwtemp"}, {"WL", "LBLWL"}, {"PH", "lblPH"}, {"Vis", "LblVis"}});
  PairRows(h, 7400, r + kRunRow, 550, kW - 7950,
           {{"YP", "lblYP"},
            {"PV", "lblPV"},
            {"Chlor", "lblclorides"},
            {"SAND", "lblSAND"},
            {"Oil %", "lblOP"},
            {"GAS", "LBLGAS"}});

  // MWD sensor offsets and the pumps.
  Heading(h, QStringLiteral("Label135"), QStringLiteral("Sensor Offsets"), 0, kSensorTop, 3600);
  PairRows(h, 60, kSensorTop + 260, 700, 1000,
           {{"Sensor", "lblSensor"}, {"Gamma", "lblGamma"}, {"Restiv", "lblRestiv"}});
  PairRows(h, 1800, kSensorTop + 260, 700, 1050, {{"Sonic", "lblSonic"}, {"DNSC", "lblDNSC"}, {"GYRO", "Label148"}});
  Heading(h, QStringLiteral("Label111"), QStringLiteral("PUMPS"), 3700, kSensorTop, kW - 3700);
  // The columns adjoin: Name covers 4330 to 5230, where Model starts, and Efficency takes what is
  // left up to the layout's edge.
  const struct {
    const char* caption;
    int left, width;
  } pumpColumns[] = {{"Name", 4330, 900},  {"Model", 5230, 850},  {"Type", 6080, 800},
                     {"Liner", 6880, 520}, {"Stroke", 7400, 560}, {"Efficency", 7960, kW - 7960}};
  // Listed in the order of pumpColumns, since the running column number picks from both. The keys
  // become part of the box names, such as p1name or p2eff, and ReportHeader_Format puts the same
  // names together again to fill them.
  const char* const pumpBoxes[] = {"name", "model", "type", "liner", "stroke", "eff"};
  int column = 0;
  for (const auto& c : pumpColumns) {
    Caption(h, QStringLiteral("capPump%1").arg(column), QLatin1String(c.caption), c.left, kSensorTop + 260, c.width)
        ->alignment = Qt::AlignHCenter;
    for (int pump = 1; pump <= 2; ++pump) {
      Label* value = CodeValue(h, QStringLiteral("p%1%2").arg(pump).arg(QLatin1String(pumpBoxes[column])), c.left,
                               kSensorTop + 260 + pump * kRunRow, c.width);
      value->alignment = Qt::AlignHCenter;
      KeepColumnGap(*value);
    }
    ++column;
  }
  for (int pump = 1; pump <= 2; ++pump)
    Caption(h, QStringLiteral("capPUMP%1").arg(pump), QStringLiteral("PUMP%1").arg(pump), 3730,
            kSensorTop + 260 + pump * kRunRow, 600);

  // Spelled-out names (the bit's maker and type, the motor, the mud, why the BHA was pulled) wrap
  // in their boxes; the rows under them, the shaded ground and the column rules move with them.
  for (const char* name : {"txtReasonPulled", "Field31", "Field35", "Field42", "lblTypeMud"})
    h.get<TextControl>(QLatin1String(name)).growWithText();

  AddComments(h, kCommentTop, kW);
  h.onFormat = [this] { ReportHeader_Format(); };

  // Page header and detail are added before AddToolList, which receives only the report and lays
  // out headings and row boxes in one go.
  Section& ph = addSection(SectionKind::PageHeader, QStringLiteral("PageHeader"), 555);
  Section& d = addSection(SectionKind::Detail, QStringLiteral("Detail"), 180);
  // Each column starts at or just after the end of the one before: Length runs from 5865 to 6765,
  // where Sum begins. Label19 and Label21 have no data field, so their text has to come from code
  // for each row.
  AddToolList(*this, 270, 270,
              {{"Label10", "#", "Field5", "Item No", 0, 315},
               {"Label11", "Description", "Field8", "TBLBHAITEMS.Description", 330, 2730},
               {"Label12", "Serial #", "Field10", "Serial Number", 3075, 1170},
               {"Label13", "I.D.", "txtIDFrac", "IDFrac", 4245, 810},
               {"Label14", "O.D.", "txtODFrac", "ODFrac", 5055, 810},
               {"Label15", "Length", "Field9", "TBLBHAITEMS.Length", 5865, 900, "#,##0.00"},
               {"Label16", "Sum ", "Label19", "", 6765, 810},
               {"Label17", "Top Conn", "Label21", "", 7575, kW - 7575}},
              kW);
  ph.onFormat = [this] { PageHeader_Format(); };
  d.onFormat = [this] { Detail_Format(); };
  d.onBeforePrint = [this] { Detail_BeforePrint(); };

  addSection(SectionKind::PageFooter, QStringLiteral("PageFooter"), 285);
  AddRunFooter(*this, kW, QStringLiteral("Detailed BHA Report"));
  addSection(SectionKind::ReportFooter, QStringLiteral("ReportFooter"), 0);
  ShowSizes(*this);
}

void DetailedBhaReport::ReportStart() {
  StartRun();

  // Colours go by control name. Each group ties a number to the headings that share it, and the
  // separate list at the end holds the shaded ground and the bit captions.
  PaintScheme({{0, {"lblWell"}},
               {1, {"lblSummary", "Label42", "Label43", "Label47", "Label111", "Label135"}},
               {2, {"lblBit", "lblMotor", "lblMud"}},
               {3, {"lblComment", "lblDetail", "lblDetailp"}}},
              {"Shape2", "Label73", "Label80", "Label89"});

  // The boxes end where the layout ends: the column to the right belongs to the drawing.
  FillLegalLocationWithin(*this, kW);
}

// Whatever needs no database comes first, so the logo and the revolutions caption appear even when
// the job file can't be read. After that a failed or empty summary ends the filling, while a
// failure in a later block only leaves that block's boxes as they are.
void DetailedBhaReport::ReportHeader_Format() {
  Session& s = session();
  SessionContext& c = s.context;
  // Figures computed here are multiplied by this set's factor for display. A factor of exactly 1.0
  // means that the stored unit is shown unchanged, and the comparisons below rely on that.
  const units::UnitSet& u = units::UnitSets()[1];
  auto label = [this](const char* name) -> Label& { return get<Label>(QLatin1String(name)); };
  LoadReportLogo(get<Image>(QStringLiteral("Image2")));
  label("Label108").text =
      u.UnitFactor(Quantity::FLOWRATE) != 1.0 ? QStringLiteral("Revs/Liter") : QStringLiteral("Revs/Gal");

  // Declared outside the try block because the later queries use the same connection.
  QSqlDatabase db;
  std::optional<QSqlRecord> summary;
  try {
    db = JobDatabase();
    summary = BhaSummaryRow(db, c.CurrentBHANumber);
  } catch (const db::DbError&) {
    return;
  }
  // A BHA without counted activity has no summary row: its figures stay empty.
  if (!summary) return;
  auto sum = [&](const char* field) { return RecordValue(summary, QLatin1String(field)); };

  label("RPM").text = RangeText(sum("MINRPM"), sum("MAXRPM"), QStringLiteral(" - "));
  label("FLOW").text = RangeText(sum("MINFLOW"), sum("MAXFLOW"), QStringLiteral(" - "));
  label("PU").text = RangeText(sum("MINPU"), sum("MAXPU"), QStringLiteral(" - "));
  label("RAB").text = RangeText(sum("MINRAB"), sum("MAXRAB"), QStringLiteral(" - "));
  label("SO").text = RangeText(sum("MINSLACK"), sum("MAXSLACK"), QStringLiteral(" - "));
  label("lblAnaline").text = RangeText(sum("MINSPP"), sum("MAXSPP"), QStringLiteral(" - "));
  // Flow left for the bit once the motor's share is taken off the highest flow of the run. With a
  // fraction of 0.05 and a flow of 600, it is 570. It goes into the bit drop below.
  const double bitFlow = Val(sum("MAXFLOW")) * (1 - MotorLossFraction);
  label("START").text = TimeInOutText(sum("STARTTIME"));
  label("FINISH").text = TimeInOutText(sum("ENDTIME"));
  FillInOutSurvey(*this, db, c.CurrentJobID, c.CurrentBHANumber, summary);

  // Mud, sensors and jets of the BHA's last activity row.
  std::optional<QSqlRecord> last;
  // An error here leaves last empty, just as a BHA without activity rows does. The bit area, pumps
  // and statistics are still filled.
  try {
    last = LastActivityRow(db, c.CurrentBHANumber);
  } catch (const db::DbError&) {
  }
  // Takes the optional itself and not the record in it, because the jets and the bit drop below
  // also use it when no row was found.
  auto row = [&](const QString& field) { return RecordValue(last, field); };
  if (last) {
    FillMudAndSensors(*this, last);
    TakeReportDate(last);
    // The carriage return puts the unit on the second line of the double-height box.
    label("LBLWT").text =
        Format(row(QStringLiteral("Mud Wt")), QStringLiteral("0.0")) + u'\r' + u.UnitLabel(Quantity::DENSITY);
    label("lblflwtemp").text = FormatFilledField(*last, QStringLiteral("Flow Temperature"), QStringLiteral("0.0"));
  }

  // The area stays in its stored unit here. Only the printed text is converted, and BitDropText
  // receives the unconverted value.
  const double tfa = hydraulics::GetBHATFA();
  label("txtTFA").text =
      Format(tfa * u.UnitFactor(Quantity::TFA), QStringLiteral("0.00")) + u' ' + u.UnitLabel(Quantity::TFA);
  // Converted jet sizes need a decimal, unconverted ones are printed whole. A jet of 16 with a
  // factor of 0.8 prints as 12.8, with a factor of 1 as 16.
  const double jetsFactor = u.UnitFactor(Quantity::JETS);
  const QString jetPicture = jetsFactor != 1.0 ? QStringLiteral("#.0") : QStringLiteral("#");
  const int jets = int(Val(row(QStringLiteral("numjets"))));
  // All ten boxes get a text, but only the first numjets of them are shown: with 3, boxes 1 to 3.
  // Visibility is set both ways, so an earlier pass with more jets leaves nothing behind.
  for (int k = 1; k <= 10; ++k) {
    Label& box = get<Label>(QStringLiteral("txtJet%1").arg(k));
    box.visible = jets >= k;
    box.text = Format(Val(row(QStringLiteral("Jet%1").arg(k))) * jetsFactor, jetPicture);
  }
  label("bitdrop").text = BitDropText(Val(row(QStringLiteral("Mud Wt"))), bitFlow, tfa, false);

  // The crew comes first in this block, so a DbError there skips the pumps as well. The statistics
  // after the block are filled in either case.
  try {
    FillDayCrew(*this, db);
    const std::optional<QSqlRecord> job =
        db::FirstRecord(db, QStringLiteral("SELECT * FROM [tblJOB] WHERE [Job ID] = ?"), {c.CurrentJobID});
    if (job) {
      for (int pump = 1; pump <= 2; ++pump) {
        // The job row holds one column per pump, with the number at the end, while the box names
        // carry it in the middle. For pump 2, liner2 is read and p2liner is filled.
        auto field = [&](const char* name) {
          return GetFieldValue(*job, QStringLiteral("%1%2").arg(QLatin1String(name)).arg(pump), db);
        };
        auto box = [&](const char* name) -> Label& {
          return get<Label>(QStringLiteral("p%1%2").arg(pump).arg(QLatin1String(name)));
        };
        box("name").text = field("name").toString();
        box("type").text = field("Type").toString();
        box("model").text = field("Model").toString();
        box("liner").text = Format(field("liner"), QStringLiteral("#.00"));
        box("stroke").text = Format(field("stroke"), QStringLiteral("#.00"));
        box("eff").text = Format(field("effic"), QStringLiteral("#.00"));
      }
    }
  } catch (const db::DbError&) {
  }

  // Reached only when the BHA has a summary row, because of the early return above.
  FillRunStatistics(*this, activity::SummaryTable().at(SummaryEntry::ForBha(c.CurrentBHANumber)));
}

void DetailedBhaReport::PageHeader_Format() {
  SetPageFrame();
  ShowToolHeadingsOnContinuedPages(*this);
}

void DetailedBhaReport::Detail_Format() {
  // The description is passed apart from the other boxes of the row. The first list has to name
  // every other column of the tool list, the two unbound labels included.
  FormatToolRow({"Field5", "Field10", "Field9", "txtIDFrac", "txtODFrac", "Label19", "Label21"}, "Field8");
}

void DetailedBhaReport::Detail_BeforePrint() {
  // This handler runs after Detail_Format for the same row, so the small size set here is the one
  // that prints. The description also stops growing at this point.
  for (const char* name : {"Field5", "Field8", "Field10", "Field9", "txtIDFrac", "txtODFrac", "Label19", "Label21"})
    get<TextControl>(QLatin1String(name)).font.size = 6;
  get<Field>(QStringLiteral("Field8")).canGrow = false;
}

// Drawn at the end of the run, when the pages it goes beside exist. The variant tells the shared
// drawing code which report it is working for.
void DetailedBhaReport::ReportEnd() { MAKEGRAPHIC(*this, RunDrawingArgs(*this, DrawingVariant::DetailedBHA)); }

}  // namespace kelvane::bha
