/*
 * Lays out and prints the hydraulics report of the current BHA: job and bit data, the hydraulic
 * summary, the bit optimisation, the annular and casing tables and one detail row per string item.
 * The constructors fix the geometry and name each control; ReportStart later finds the controls by
 * those names and writes headings and figures into them. The job and bit boxes come from the bound
 * database row, the calculated figures from the session's hydraulics workspace, which must be
 * filled before the report runs. Section callbacks then print the tables row by row on a row
 * counter, and ReportEnd draws the BHA beside them.
 */
#include "hydraulics/report/HydraulicsReport.h"

#include <cmath>

#include "core/db/Database.h"
#include "core/db/ErrorMessage.h"
#include "core/format/Drilling.h"
#include "core/format/Format.h"
#include "core/hydraulics/Engine.h"
#include "core/hydraulics/Formulas.h"
#include "core/hydraulics/Geometry.h"
#include "core/hydraulics/Optimisation.h"
#include "core/hydraulics/Summary.h"
#include "core/hydraulics/Workspace.h"
#include "core/session/Session.h"
#include "core/units/UnitSet.h"
#include "jobs/records/Casing.h"
#include "platform/Dialogs.h"
#include "reports/bha/BhaDrawing.h"
#include "reports/bha/WellHeader.h"
#include "ui/report/Logos.h"
#include "ui/report/engine/Fonts.h"

namespace kelvane::hydraulics {

using reports::Field;
using reports::KeepColumnGap;
using reports::Label;
using reports::Section;
using reports::SectionKind;
using units::Quantity;

namespace {

const QString CR = QStringLiteral("\r");

// Unit set 1 serves the whole report. Engine values are multiplied by a factor to print them, and
// entered values are divided by it before they go to the engine, so a value already in job units
// must not meet the factor again.
const units::UnitSet& Units() { return units::UnitSets()[1]; }
double UF(Quantity q) { return Units().UnitFactor(q); }
QString Name(Quantity q) { return Units().UnitName(q); }
QString Lbl(Quantity q) { return Units().UnitLabel(q); }

// An empty part still keeps its line, so the units stand on the third line of every heading in a
// row: "Flowrate", an empty line, then the unit in parentheses.
QString ThreeLines(const QString& a, const QString& b, const QString& c) { return a + CR + b + CR + c; }

// The returned label lets the caller override these defaults, as the title does with its size of
// 14.
Label* AddLabel(Section& s, const QString& name, const QString& caption, int left, int top, int width, int height,
                bool bold = false, int align = Qt::AlignLeft) {
  Label* l = s.addLabel(name, caption, left, top, width, height);
  l->font.bold = bold;
  l->font.size = 8;
  l->alignment = align;
  return l;
}

// Boxes added with no data field are filled by code, in ReportStart or in a section's onFormat;
// the others take their text from the record source.
Field* AddField(Section& s, const QString& name, const QString& dataField, int left, int top, int width, int height,
                int align = Qt::AlignLeft) {
  Field* f = s.addField(name, dataField, left, top, width, height);
  f->font.size = 8;
  f->alignment = align;
  return f;
}

// Heading row + one value row per summary column.
const char* const kSummaryNames[10] = {"Flowrate", "Pressure", "Depth",  "MudWt",  "BitDrop",
                                       "ECD",      "HHP",      "Impact", "Nozzle", "HSI"};

// The summary block ends at 3000 + 900 + 240 = 4140, just short of kOptTop at 4200. Taller summary
// rows need kOptTop moved as well.
constexpr int kSummaryTop = 3000;
// ReportEnd also uses this as the default top of the BHA drawing, so moving the optimisation block
// moves the drawing with it.
constexpr int kOptTop = 4200;
// Below the summary the tables keep to the left of the BHA drawing, which has the column
// right of kTableWidth to itself down to the bottom margin.
constexpr int kTableWidth = 8560;
// Shared by the headings in the main report and the value boxes of AnnularSubReport; both must use
// the same numbers or the figures drift from their headings. The last column takes what is left,
// 8560 - 7480 = 1080.
constexpr int kAnnularLeft[6] = {0, 3000, 4120, 5240, 6360, 7480};
constexpr int kAnnularWidth[6] = {3000, 1120, 1120, 1120, 1120, kTableWidth - 7480};
// Integer division gives 1426, so six columns cover 8556 of the 8560 units. The headings and the
// CasingSubreport rows both step by this value, which keeps them aligned.
constexpr int kCasingColumn = kTableWidth / 6;
constexpr int kAnnularTop = 7200;
// The sub-reports start small and grow; what lies below them moves down with them.
constexpr int kCasingTop = kAnnularTop + 1000;
// The casing sub-report is the lowest control: it starts at 8200 + 720 = 8920 and is 20 high, so
// it ends at 8940, inside this height of 9000.
constexpr int kHeaderHeight = kCasingTop + 800;

}  // namespace

// A model outside the four cases gives an empty name, which leaves the text after "Method:" blank.
QString ReportModelName(int model) {
  switch (model) {
    case kBinghamPlastic: return QStringLiteral("Bingham Plastic");
    case kNewtonian: return QStringLiteral("Newtonian");
    case kPowerLaw1: return QStringLiteral("Power Law");
    case kPowerLaw2: return QStringLiteral("Modified Power Law");
    default: return QString();
  }
}

// ---- main report ----------------------------------------------------------------------------

HydraulicsReport::HydraulicsReport() : CommonReport(QStringLiteral("Hydrorpt")) {
  pageSettings.leftMargin = pageSettings.rightMargin = 720;
  pageSettings.topMargin = pageSettings.bottomMargin = 720;
  const int w = 10800;

  Section& rh = addSection(SectionKind::ReportHeader, QStringLiteral("ReportHeader"), kHeaderHeight);
  Label* title = AddLabel(rh, QStringLiteral("lblWell"), QStringLiteral("Hydraulics Report"), 0, 0, w, 400, true,
                          Qt::AlignHCenter);
  title->font.size = 14;
  title->backStyle = reports::BackStyle::Opaque;
  rh.add<reports::Image>(QStringLiteral("imgLogo"), 8600, 450, 2100, 1000);
  // Both joined tables have a Location column, so the job's is named with its table here and the
  // bit's dull location likewise in the bit table below.
  const struct {
    const char* caption;
    const char* field;
  } job[] = {{"JOB NO.:", "Job ID"},    {"COMPANY:", "Company"},      {"LOCATION:", "TBLJOB.Location"},
             {"RIG NAME:", "Rig Name"}, {"STATE:", "State/Province"}, {"COUNTY:", "County/Parish"},
             {"FIELD:", "Field"},       {"BHA #", "BHA #"},           {"Well Name:", "UNUSEDSTR2"}};
  // Fills two columns row by row: i = 3 gives column 1, row 1, so left 4200 and top 690. The ninth
  // entry stands alone in row 4 and ends at 1650, above the line at 1700.
  for (int i = 0; i < 9; ++i) {
    const int col = i % 2, r = i / 2;
    AddLabel(rh, QStringLiteral("lblJob%1").arg(i), QString::fromUtf8(job[i].caption), col * 4200, 450 + r * 240, 1100,
             240, true);
    // A long value (a location with its footages) wraps; the rows below move down.
    AddField(rh, QStringLiteral("fldJob%1").arg(i), QString::fromUtf8(job[i].field), col * 4200 + 1100, 450 + r * 240,
             3000, 240)
        ->growWithText();
  }
  rh.addLine(QStringLiteral("TOPLINE"), 0, 1700, w, 1700);

  Label* bit = AddLabel(rh, QStringLiteral("lblBit"), QStringLiteral("Bit Data"), 0, 1750, w, 240, true);
  bit->backStyle = reports::BackStyle::Opaque;
  const struct {
    const char* caption;
    const char* field;
    int width;
  } bitFields[] = {{"IADC #", "IADC Code", 900},
                   {"Type Bit", "Type Bit", 1300},
                   {"Manufacturer", "MANUFACTURER", 1500},
                   {"Bit Coding", "", 1500},
                   {"IR", "Inner", 450},
                   {"OR", "Outer", 450},
                   {"DL", "Dull Char", 450},
                   {"Loc", "TBLBHAINFO.Location", 450},
                   {"BS", "Bearing/Seals", 450},
                   {"G", "Gage", 450},
                   {"ODL", "Other Dull  Char", 450},
                   {"Reason POOH:", "Reason Pulled", 1800}};
  // Running left edge of the bit columns: 0, 900, 2200, 3700 and so on. The widths add up to
  // 10150, which leaves 650 units of the page width for a wider column.
  int x = 0;
  for (int i = 0; i < 12; ++i) {
    AddLabel(rh, QStringLiteral("lblBit%1").arg(i), QString::fromUtf8(bitFields[i].caption), x, 2000,
             bitFields[i].width, 240, true);
    // A spelled-out maker, bit type or reason pulled wraps in its column, short of the next
    // one; the rows below move down.
    Field* value = AddField(rh, QStringLiteral("fldBit%1").arg(i), QString::fromUtf8(bitFields[i].field), x, 2240,
                            bitFields[i].width, 240);
    value->growWithText();
    KeepColumnGap(*value);
    x += bitFields[i].width;
  }
  AddLabel(rh, QStringLiteral("lblJets"), QStringLiteral("JETS"), 0, 2550, 1300, 240, true);
  // Ten jet boxes of 550 end at 6800, just before the TFA label at 6900. They are numbered from 1
  // to match the record's JET1 to JET10 fields, and ReportStart hides the ones beyond the bit's
  // jet count.
  for (int k = 1; k <= 10; ++k)
    AddField(rh, QStringLiteral("txtJET%1").arg(k), QString(), 1300 + (k - 1) * 550, 2550, 550, 240, Qt::AlignHCenter);
  AddLabel(rh, QStringLiteral("lblTFA"), QStringLiteral("TFA"), 6900, 2550, 1400, 240, true);
  AddField(rh, QStringLiteral("txtTFA"), QString(), 8300, 2550, 1800, 240);

  Label* summary =
      AddLabel(rh, QStringLiteral("lblComment"), QStringLiteral("Hydraulic Summary"), 0, kSummaryTop, w, 240, true);
  summary->backStyle = reports::BackStyle::Opaque;
  // Ten columns of 1080 fill the width of 10800 exactly. The controls are named from
  // kSummaryNames, while ReportStart supplies headings and values by index, so its arrays must
  // keep the order of that list.
  for (int i = 0; i < 10; ++i) {
    AddLabel(rh, QStringLiteral("lblSum%1").arg(QString::fromUtf8(kSummaryNames[i])), QString(), i * 1080,
             kSummaryTop + 260, 1080, 620, true, Qt::AlignHCenter);
    AddField(rh, QStringLiteral("txtSum%1").arg(QString::fromUtf8(kSummaryNames[i])), QString(), i * 1080,
             kSummaryTop + 900, 1080, 240, Qt::AlignHCenter);
  }

  Label* opt =
      AddLabel(rh, QStringLiteral("Label106"), QStringLiteral("Bit Optimization"), 0, kOptTop, 5400, 240, true);
  opt->backStyle = reports::BackStyle::Opaque;
  // Only the frame is set here; the picture is assigned in ReportStart. It ends at kOptTop + 1960,
  // just above the first caption at kOptTop + 2000.
  rh.add<reports::Image>(QStringLiteral("imgOptimize"), 0, kOptTop + 260, 4800, 1700)->lineWeight = 15;
  AddLabel(rh, QStringLiteral("lblMaxHHPCaption"), QStringLiteral("MAXIMUM HYDRAULIC HORSEPOWER"), 0, kOptTop + 2000,
           5400, 240, true);
  AddLabel(rh, QStringLiteral("lblMaxHHP"), QString(), 0, kOptTop + 2220, 5400, 240);
  AddLabel(rh, QStringLiteral("lblMaxImpactCaption"), QStringLiteral("MAXIMUM IMPACT"), 0, kOptTop + 2440, 5400, 240,
           true);
  AddLabel(rh, QStringLiteral("lblMaxImpact"), QString(), 0, kOptTop + 2660, 5400, 240);

  const char* const values[] = {
      "Hole Size:", "PV:", "YP:", "Bouyancy Factor:", "% Motor Loss", "Total Weight:", "Wt Below Jars:"};
  const char* const valueNames[] = {"HoleSize", "PV", "YP", "Bouyancy", "MotorLoss", "TotalWeight", "WtBelowJars"};
  // The value controls are labels although their names begin with "txt", so they have to be
  // fetched as Label, not Field.
  for (int i = 0; i < 7; ++i) {
    AddLabel(rh, QStringLiteral("lbl%1").arg(QString::fromUtf8(valueNames[i])), QString::fromUtf8(values[i]), 5000,
             kOptTop + 260 + i * 260, 1600, 250, true);
    AddLabel(rh, QStringLiteral("txt%1").arg(QString::fromUtf8(valueNames[i])), QString(), 6600,
             kOptTop + 260 + i * 260, kTableWidth - 6600, 250);
  }
  AddLabel(rh, QStringLiteral("TWN"), QString(), 5000, kOptTop + 2220, kTableWidth - 5000, 240, true);
  AddLabel(rh, QStringLiteral("LblLegalLoc"), QString(), 5000, kOptTop + 2440, kTableWidth - 5000, 240);

  Label* ann = AddLabel(rh, QStringLiteral("lblSummary"), QStringLiteral("Annular Geometry"), 0, kAnnularTop,
                        kTableWidth, 240, true);
  ann->backStyle = reports::BackStyle::Opaque;
  for (int i = 0; i < 6; ++i)
    AddLabel(rh, QStringLiteral("lblAnn%1").arg(i), QString(), kAnnularLeft[i], kAnnularTop + 260, kAnnularWidth[i],
             620, true, i == 0 ? Qt::AlignLeft : Qt::AlignRight);
  rh.add<reports::SubReport>(QStringLiteral("subAnnular"), 0, kAnnularTop + 900, kTableWidth, 20)->canShrink = true;

  Label* cas =
      AddLabel(rh, QStringLiteral("Label107"), QStringLiteral("Casing Profile"), 0, kCasingTop, kTableWidth, 240, true);
  cas->backStyle = reports::BackStyle::Opaque;
  // Only "Size" stays as written; ReportStart replaces the other five headings with ones that
  // carry the job's units.
  const char* const casingHeads[6] = {"Size", "Lb/ft", "O.D.", "I.D.", "Top", "Set Depth"};
  for (int i = 0; i < 6; ++i)
    AddLabel(rh, QStringLiteral("lblCas%1").arg(i), QString::fromUtf8(casingHeads[i]), i * kCasingColumn,
             kCasingTop + 260, kCasingColumn, 440, true, i == 0 ? Qt::AlignLeft : Qt::AlignRight);
  rh.add<reports::SubReport>(QStringLiteral("subCasing"), 0, kCasingTop + 720, kTableWidth, 20)->canShrink = true;

  // Standing in the page header, the detail headings, the method and the surface pressure repeat
  // on each page the detail runs to. ReportStart sets their text once, before the first page.
  Section& ph = addSection(SectionKind::PageHeader, QStringLiteral("PageHeader"), 1000);
  Label* detail = AddLabel(ph, QStringLiteral("lblDetail"), QStringLiteral("BHA Detail"), 0, 0, kTableWidth, 240, true);
  detail->backStyle = reports::BackStyle::Opaque;
  AddLabel(ph, QStringLiteral("lblMethod"), QStringLiteral("Method:"), 0, 260, 900, 240, true);
  AddLabel(ph, QStringLiteral("lblCalcType"), QString(), 900, 260, 3000, 240);
  AddLabel(ph, QStringLiteral("lblSurfCaption"), QStringLiteral("Surface Pressure:"), 4800, 260, 1800, 240, true);
  AddLabel(ph, QStringLiteral("lblSurfPress"), QString(), 6600, 260, kTableWidth - 6600, 240);
  const char* const detailHeads[9] = {"#",         "Description", "O.D.",  "I.D.", "Length",
                                      "Pipe Drop", "Ann. Drop",   "Total", "BF Wt"};
  // The buoyed weight takes seven figures and its cents ("1058094.00").
  const int detLeft[9] = {0, 350, 2400, 3260, 4120, 4980, 5840, 6700, 7560};
  // The detail boxes below use these same arrays, so a changed column moves its heading and its
  // figures together. The last column is 1000 wide against 860 for the other figure columns, to
  // hold the buoyed weight.
  const int detWidth[9] = {350, 2050, 860, 860, 860, 860, 860, 860, kTableWidth - 7560};
  // A figure set to the right of its column keeps a space from the figure of the column before,
  // however wide it is.
  for (int i = 0; i < 9; ++i)
    KeepColumnGap(*AddLabel(ph, QStringLiteral("lblDet%1").arg(i), QString::fromUtf8(detailHeads[i]), detLeft[i], 520,
                            detWidth[i], 460, true, i < 2 ? Qt::AlignLeft : Qt::AlignRight));

  Section& d = addSection(SectionKind::Detail, QStringLiteral("Detail"), 240);
  for (int i = 0; i < 9; ++i)
    KeepColumnGap(*AddField(d, QStringLiteral("txtDet%1").arg(i), QString(), detLeft[i], 0, detWidth[i], 240,
                            i < 2 ? Qt::AlignLeft : Qt::AlignRight));
  // A long description wraps and its row grows.
  d.get<Field>(QStringLiteral("txtDet1")).growWithText();
  d.onFormat = [this] { FormatDetail(); };
  // The row counter moves only after a row has been printed. FormatDetail leaves it alone, so
  // formatting the same row twice yields the same figures and skips nothing.
  d.onAfterPrint = [this] { ++row_; };
}

// Joins the job to one of its BHAs. The placeholders are positional: the job ID comes first, then
// the BHA number, the order in which BindToCurrentBHA passes them.
QString HydraulicsReport::RecordSourceSql() {
  return QStringLiteral(
      "SELECT tblJOB.*, tblBHAINFO.* FROM tblJOB, tblBHAINFO WHERE tblJOB.[Job ID] = ? AND tblJOB.[Job ID] = "
      "tblBHAINFO.[Job no ID] AND tblBHAINFO.[BHA #] = ?");
}

// Takes the job and BHA that are current at the moment of the call, so it has to run again after
// either changes. Without the binding ReportStart has no row to read the jets from.
void HydraulicsReport::BindToCurrentBHA() {
  UseJobDatabase(*this);
  dataControl.recordSource = RecordSourceSql();
  dataControl.parameters = {session().context.CurrentJobID, session().context.CurrentBHANumber};
}

// The orientation is saved before portrait is forced, because ReportEnd puts the saved one back.
// The row counter starts at 1 since the item table is indexed from 1.
void HydraulicsReport::Initialize() {
  SaveOrientation();
  setOrientation(reports::Orientation::Portrait);
  row_ = 1;
}

// Apart from the bit's pressure drop, its nozzle area and velocity and the weights, the figures
// are printed as the last calculation left them in the workspace; this does not run the full
// calculation itself.
void HydraulicsReport::ReportStart() {
  HydraulicsWorkspace& work = workspace();
  // Input and case 1 are the ones printed; FormatDetail reads input 1 too, so the rows and the
  // summary describe the same case.
  const HydraulicsInput& in = work.Inputs[1];
  const HydraulicsCase& hc = work.Cases[1];
  const HydraulicsState& st = work.State;

  // The frame from the first page on: when the BHA detail has no room under the header, the
  // first page ends before the page header is ever formatted.
  SetPageFrame();
  // Controls are listed by the names given in the constructor; a renamed heading must be renamed
  // here as well.
  PaintScheme({{0, {"lblWell"}},
               {1, {"lblSummary", "Label106", "Label107", "lblBit"}},
               {2, {"lblComment"}},
               {3, {"lblDetail"}}});

  bha::FillLegalLocation(*this);

  // Annular headings.
  const QString lengthName = Name(Quantity::LENGTH);
  // The order follows the sub-report's columns: "From" stands over the bottom depth and "To" over
  // the top depth, so each section reads upwards.
  const QString annHeads[6] = {
      ThreeLines(QStringLiteral("Annular"), QStringLiteral("Section"), QString()),
      ThreeLines(QStringLiteral("From"), QStringLiteral("Depth"),
                 QStringLiteral("(") + lengthName + QStringLiteral(")")),
      ThreeLines(QStringLiteral("Depth"), QStringLiteral("To"), QStringLiteral("(") + lengthName + QStringLiteral(")")),
      ThreeLines(QStringLiteral("Section"), QStringLiteral("Drop"),
                 QStringLiteral("(") + Name(Quantity::PRESSURE) + QStringLiteral(")")),
      ThreeLines(QStringLiteral("Ann."), QStringLiteral("Vel."),
                 QStringLiteral("(") + lengthName + QStringLiteral("/Min)")),
      ThreeLines(QStringLiteral("Flow"), QStringLiteral("Type"), QString())};
  for (int i = 0; i < 6; ++i) get<Label>(QStringLiteral("lblAnn%1").arg(i)).text = annHeads[i];

  // Summary headings and values.
  auto paren = [](const QString& t) { return QStringLiteral("(") + t + QStringLiteral(")"); };
  // A factor of exactly 1 means the job uses the engine's own unit. The same test picks the number
  // of decimals for hole size, diameters and jets further down.
  const bool metricHHP = UF(Quantity::HHP) != 1.0;
  const QString sumHeads[10] = {
      ThreeLines(QStringLiteral("Flowrate"), QString(), paren(Lbl(Quantity::FLOWRATE))),
      ThreeLines(QStringLiteral("Pressure"), QStringLiteral("Drop"), paren(Lbl(Quantity::PRESSURE))),
      ThreeLines(QStringLiteral("Depth"), QStringLiteral("Hole"), paren(Lbl(Quantity::LENGTH))),
      ThreeLines(QStringLiteral("Mud"), QStringLiteral("Weight"), paren(Lbl(Quantity::DENSITY))),
      ThreeLines(QStringLiteral("Bit"), QStringLiteral("Drop"), paren(Lbl(Quantity::PRESSURE))),
      ThreeLines(QStringLiteral("ECD"), QString(), paren(Lbl(Quantity::DENSITY))),
      ThreeLines(QStringLiteral("HHP"), QString(), Name(Quantity::HHP)),
      ThreeLines(QStringLiteral("Impact"), QString(), paren(Lbl(Quantity::IMPACT))),
      ThreeLines(QStringLiteral("Nozzle"), QStringLiteral("Velocity"),
                 QStringLiteral("(") + lengthName + QStringLiteral("/Sec") + QStringLiteral(")")),
      ThreeLines(QStringLiteral("HSI"), QString(), metricHHP ? QStringLiteral("Watts/mm²") : Lbl(Quantity::HHP))};
  for (int i = 0; i < 10; ++i)
    get<Label>(QStringLiteral("lblSum%1").arg(QString::fromUtf8(kSummaryNames[i]))).text = sumHeads[i];

  // The bit drop with the BHA's jets, as the summary shows it (also kept as the engine's).
  HydraulicsEngine engine = HydraulicsEngine::ForSession();
  // The flow is entered in job units, so it is brought to engine units first; the drop and the
  // nozzle velocity below both use this flow at the bit.
  const double bitFlow = BitFlow(in.FlowRate / UF(Quantity::FLOWRATE), in.MotorLossPercent);
  // Writes to the shared workspace, and has to come before the summary values and the detail rows,
  // which both print this drop. It stays in engine units, so each place that prints it applies the
  // pressure factor.
  work.State.BitPressureDrop = engine.CalcBitDrop(bitFlow, hc.Mud.MudWeight / UF(Quantity::DENSITY));
  const double tfa = GetBHATFA();
  // Without a nozzle area there is no velocity to work out, so the word stands in its place.
  // Otherwise the length factor alone converts it, the seconds being common: with a factor of
  // 0.3048, 100 becomes 30.48.
  const QString nozzle = tfa <= 0 ? QStringLiteral("nojets")
                                  : Format(NozzleVelocity(bitFlow, tfa) * UF(Quantity::LENGTH), QStringLiteral("#.00"));
  // Units are mixed here on purpose of the sources: flow rate and mud weight are already in job
  // units, as the divisions above show, and print without a factor. The two pressures are in
  // engine units and are multiplied; the impact force goes through ToJobUnits.
  const QString sumValues[10] = {
      Format(in.FlowRate, QStringLiteral("0")),
      Format(st.SystemPressure * UF(Quantity::PRESSURE), QStringLiteral("0")),
      Format(in.Depth, QStringLiteral("0")),
      Format(hc.Mud.MudWeight, QStringLiteral("#.00")),
      Format(st.BitPressureDrop * UF(Quantity::PRESSURE), QStringLiteral("0")),
      Format(st.SummaryECD, QStringLiteral("#.00")),
      Format(st.SummaryBHHP, QStringLiteral("0")),
      Format(ToJobUnits(st.SummaryImpactForce, Units(), Quantity::IMPACT), QStringLiteral("0")),
      nozzle,
      Format(st.SummaryHSI, QStringLiteral("#.00"))};
  for (int i = 0; i < 10; ++i)
    get<Field>(QStringLiteral("txtSum%1").arg(QString::fromUtf8(kSummaryNames[i]))).text = sumValues[i];
  get<Label>(QStringLiteral("lblSurfPress")).text =
      Format(st.SurfaceLoss * UF(Quantity::PRESSURE), QStringLiteral("0"));
  get<Label>(QStringLiteral("lblCalcType")).text = ReportModelName(st.RheologyModel);

  // Weights.
  double total = BuoyedStringWeight(st.Items, work.BuoyancyFactor, UF(Quantity::WEIGHT));
  // The top item weighs what the length its row prints weighs: the total is the rows' sum.
  if (const int top = st.Items.HydItemCount; top >= 1 && st.TopItemLength > 0 && st.Items.HydItemLength[top] > 0)
    total += st.Items.HydItemWeight[top] * (st.TopItemLength / st.Items.HydItemLength[top] - 1) * work.BuoyancyFactor *
             UF(Quantity::WEIGHT);
  // Zero or less leaves the box empty further down, unit included, instead of printing a weight of
  // nothing.
  const double belowJars = BuoyedWeightBelowJars(st.Items, work.BuoyancyFactor, UF(Quantity::WEIGHT));

  get<Label>(QStringLiteral("lblMaxHHP")).text = MaxHHPText(st.Optimisation, Units(), MaximaPlace::Report);
  get<Label>(QStringLiteral("lblMaxImpact")).text = MaxImpactText(st.Optimisation, Units(), MaximaPlace::Report);
  get<Label>(QStringLiteral("txtPV")).text = Format(hc.Mud.PV, QStringLiteral("#.00"));
  get<Label>(QStringLiteral("txtYP")).text = Format(hc.Mud.YP, QStringLiteral("#.00"));
  get<Label>(QStringLiteral("txtBouyancy")).text = Format(work.BuoyancyFactor, QStringLiteral("0.00"));
  // The hole diameter prints as entered, without conversion; only the decimals depend on the unit.
  // A size of 8.75 prints as 8.7500 when the factor is 1, and a converted unit gets one decimal.
  get<Label>(QStringLiteral("txtHoleSize")).text =
      Format(in.HoleDiameter, UF(Quantity::OD) != 1.0 ? QStringLiteral("#.0") : QStringLiteral("0.0000")) +
      QLatin1Char(' ') + Lbl(Quantity::OD);
  get<Label>(QStringLiteral("txtMotorLoss")).text = Format(in.MotorLossPercent, QStringLiteral("#"));
  get<Label>(QStringLiteral("txtTotalWeight")).text =
      Format(total, QStringLiteral("#")) + QLatin1Char(' ') + Lbl(Quantity::WEIGHT);
  get<Label>(QStringLiteral("txtWtBelowJars")).text =
      belowJars <= 0 ? QString() : Format(belowJars, QStringLiteral("#")) + QLatin1Char(' ') + Lbl(Quantity::WEIGHT);

  // Jets and TFA.
  get<Label>(QStringLiteral("lblTFA")).text = QStringLiteral("TFA (") + Lbl(Quantity::TFA) + QStringLiteral(")");
  get<Label>(QStringLiteral("lblJets")).text = QStringLiteral("JETS (") + Lbl(Quantity::JETS) + QStringLiteral(")");
  const QString jetFormat = UF(Quantity::JETS) != 1.0 ? QStringLiteral("#.0") : QStringLiteral("#");
  const QString tfaFormat = Name(Quantity::TFA) == QStringLiteral("mm") ? QStringLiteral("#") : QStringLiteral("#.00");
  // The jet count comes from the bound BHA record, as do the sizes. With a count of 3, boxes 1 to
  // 3 show and 4 to 10 are hidden; a count above 10 still shows ten.
  const int numJets = static_cast<int>(fieldNumber(QStringLiteral("NUMJETS")));
  for (int k = 1; k <= 10; ++k) {
    Field& jet = get<Field>(QStringLiteral("txtJET%1").arg(k));
    jet.visible = numJets >= k;
    jet.text = Format(fieldNumber(QStringLiteral("JET%1").arg(k)) * UF(Quantity::JETS), jetFormat);
  }
  get<Field>(QStringLiteral("txtTFA")).text =
      Format(tfa * UF(Quantity::TFA), tfaFormat) + QLatin1Char(' ') + Lbl(Quantity::TFA);

  // Casing headings.
  get<Label>(QStringLiteral("lblCas1")).text = Lbl(Quantity::WEIGHT) + QStringLiteral("/") + Lbl(Quantity::LENGTH);
  get<Label>(QStringLiteral("lblCas2")).text = QStringLiteral("O.D.") + CR + Lbl(Quantity::OD);
  get<Label>(QStringLiteral("lblCas3")).text = QStringLiteral("I.D.") + CR + Lbl(Quantity::ID);
  get<Label>(QStringLiteral("lblCas4")).text = QStringLiteral("Top Depth") + CR + Lbl(Quantity::LENGTH);
  get<Label>(QStringLiteral("lblCas5")).text = QStringLiteral("Set Depth") + CR + Lbl(Quantity::LENGTH);

  // Detail headings.
  const struct {
    // Index of the lblDet heading to replace. Columns 0 and 1, the number and the description,
    // have no unit and keep the constructor's text.
    int column;
    const char* title;
    Quantity q;
  } detailHeads[] = {{2, "O.D.", Quantity::OD},
                     {3, "I.D.", Quantity::ID},
                     {4, "Length", Quantity::LENGTH},
                     {5, "Pipe Drop", Quantity::PRESSURE},
                     {6, "Ann. Drop", Quantity::PRESSURE},
                     {7, "Total Drop", Quantity::PRESSURE},
                     {8, "B.F. Wt ", Quantity::WEIGHT}};
  for (const auto& h : detailHeads)
    get<Label>(QStringLiteral("lblDet%1").arg(h.column)).text = QString::fromUtf8(h.title) + CR + Lbl(h.q);

  // Header: stretched title, logo and the optimisation picture.
  LoadReportLogo(get<reports::Image>(QStringLiteral("imgLogo")));
  get<reports::Image>(QStringLiteral("imgOptimize")).picture = OptimisationPicture;

  // Each run gets new sub-reports. They take their rows from the session themselves, so nothing
  // has to be handed over here.
  get<reports::SubReport>(QStringLiteral("subAnnular")).report = std::make_shared<AnnularSubReport>();
  get<reports::SubReport>(QStringLiteral("subCasing")).report = std::make_shared<CasingSubreport>();
}

// Prints one string item per call without moving through the database: the record source has a
// single row, and the section repeats itself until the item table is used up.
void HydraulicsReport::FormatDetail() {
  Section& d = *detail();
  const HydraulicsWorkspace& work = workspace();
  const HydraulicsItemTable& items = work.State.Items;
  const int n = row_;
  // Both limits hold, whichever is reached first: with a last index of 4 and a count of 6, rows 1
  // to 5 print. An item count of 0 cancels the section at the first call.
  if (n > items.HydLastItemIndex + 1 || n > items.HydItemCount) {
    d.layoutAction = reports::layout::Cancel;
    return;
  }
  // Asks for the section again after this row; the next call finds the counter advanced and either
  // fills another row or cancels.
  d.layoutAction = reports::layout::PrintAgain;
  auto cell = [&](int i) -> Field& { return d.get<Field>(QStringLiteral("txtDet%1").arg(i)); };
  cell(0).text = Format(n, QStringLiteral("#"));
  cell(1).text = items.HydItemDescription[n];
  // Item diameters are kept as text that may hold a fraction, so "6 1/2" becomes 6.5 and prints as
  // 6.500, or as 165.1 with a factor of 25.4. A value of zero prints as N/A.
  auto diameter = [&](const QString& text, Quantity q) {
    const double v = FractionToNumber(text);
    if (v == 0) return QStringLiteral(" N/A");
    return UF(q) != 1.0 ? Format(v * UF(q), QStringLiteral("#.0")) : Format(v, QStringLiteral("#.000"));
  };
  cell(2).text = diameter(items.HydItemOD[n], Quantity::OD);
  cell(3).text = diameter(items.HydItemID[n], Quantity::ID);
  // The top item with the length the calculation gave it, from the items below to the surface,
  // as the annular table shows it.
  const double length =
      n == items.HydItemCount && work.State.TopItemLength > 0 ? work.State.TopItemLength : items.HydItemLength[n];
  // Padding on the left brings the text to eight characters, so "31.25" gets three spaces; a
  // longer figure is left whole.
  cell(4).text = Format(length * UF(Quantity::LENGTH), QStringLiteral(".00")).rightJustified(8);

  const HydraulicsInput& in = work.Inputs.value(1);
  // Item losses print as stored, with no pressure factor, unlike the bit drop below. Multiplying
  // them here would change their unit against the tool drops they are added to.
  const double annular = items.HydItemAnnularLoss[n];
  const QString annularText = Format(annular, QStringLiteral("#.00"));
  switch (items.HydItemType[n]) {
    // The bit's drop is the one ReportStart has just calculated. Its total repeats that drop
    // alone; the annular loss stands beside it and is not added.
    case kHydBit:
      cell(5).text = Format(work.State.BitPressureDrop * UF(Quantity::PRESSURE), QStringLiteral(" #.00"));
      cell(6).text = annularText;
      cell(7).text = cell(5).text;
      break;
    case kHydMotor:
    case kHydMWD: {
      // The tool's own drop and the loss in its bore: the total pressure counts both.
      const double tool = items.HydItemType[n] == kHydMotor ? in.MotorDrop : in.MWDDrop;
      // With a tool drop of 300, a bore loss of 12.5 and an annular loss of 4, the row shows
      // 312.50, 4.00 and a total of 316.50.
      const double pipe = tool + items.HydItemInnerLoss[n];
      cell(5).text = Format(pipe, QStringLiteral("#.00"));
      cell(6).text = annularText;
      cell(7).text = Format(pipe + annular, QStringLiteral("#.00"));
      break;
    }
    default:
      cell(5).text = Format(items.HydItemInnerLoss[n], QStringLiteral("#.00"));
      cell(6).text = annularText;
      cell(7).text = Format(items.HydItemInnerLoss[n] + annular, QStringLiteral("#.00"));
      break;
  }
  // The weight of the length the row prints: the top item's entered weight scaled to the
  // length carried to the surface.
  const double entered = items.HydItemLength[n];
  // A top item entered as 30 long and weighing 3000, but carried to 45, prints 4500 before
  // buoyancy. The header total adds the missing 1500 by the same ratio, so both places must change
  // together. A zero length keeps the entered weight and avoids the division.
  const double weight = entered > 0 ? items.HydItemWeight[n] * length / entered : items.HydItemWeight[n];
  // A buoyed weight is a single's product: its cents past the seventh digit are not held.
  cell(8).text =
      Format(static_cast<float>(work.BuoyancyFactor * weight * UF(Quantity::WEIGHT)), QStringLiteral("0.00"));
}

// Runs after the tables are laid out, since the place of the drawing depends on the number of
// pages and on where the header's controls ended up.
void HydraulicsReport::ReportEnd() {
  // The drawing keeps to its column right of the tables and below the summary (which a long
  // header value may have moved down, when the drawing shares the first page).
  int top = pageSettings.topMargin + kOptTop + 60;
  // The measured position counts only while the report is a single page; otherwise the default of
  // 720 + 4200 + 60 = 4980 stands. Taking the larger value means the drawing can move down but not
  // up.
  if (const QRect optimisation = controlPagePosition(QStringLiteral("Label106"));
      pageCount() == 1 && optimisation.isValid())
    top = std::max(top, optimisation.top() + 60);
  const int bottom = paperHeight() - pageSettings.bottomMargin - 60;
  const double centre = 0.8 * paperWidth();
  const int tablesEnd = pageSettings.leftMargin + kTableWidth;
  // The height is passed as a fraction of 0.93 of the paper height, so that it spans exactly from
  // top to bottom. The last value limits the width to twice the distance from the centre line to
  // the tables, less a gap of 60: on paper 12240 wide, 2 * (9792 - 9280 - 60) = 904. The floor of
  // 200 keeps it positive on narrow paper.
  bha::DrawingArgs args{0.8,
                        0.93,
                        (bottom - top) / (0.93 * paperHeight()),
                        1,
                        bha::DrawingVariant::Hydraulics,
                        bottom,
                        std::max(200, int(2 * (centre - tablesEnd - 60)))};
  // The top item's caption gives the length to the surface, as its row does.
  const HydraulicsWorkspace& work = workspace();
  if (work.State.TopItemLength > 0) {
    const SessionContext& c = session().context;
    // The highest item number belongs to the item nearest the surface, the one whose length was
    // recalculated. It is read from the database because the drawing is given an item number of
    // that table, not a row of the hydraulics table.
    args.surfaceItemNo = db::Scalar(db::Open(c.JobDatabasePath),
                                    QStringLiteral("SELECT MAX([Item No]) FROM tblBHAitems WHERE [Job no ID] = ? AND "
                                                   "[BHA #] = ?"),
                                    {c.CurrentJobID, c.CurrentBHANumber})
                             .toInt();
    args.surfaceItemLength = work.State.TopItemLength * UF(Quantity::LENGTH);
  }
  bha::MAKEGRAPHIC(*this, args);
  // Undoes the portrait setting of Initialize, and comes last because the drawing above is
  // measured on the portrait page.
  RestoreOrientation();
}

// ---- annular sub-report ---------------------------------------------------------------------

AnnularSubReport::AnnularSubReport() : CommonReport(QStringLiteral("AnnularSubReport")) {
  Section& d = addSection(SectionKind::Detail, QStringLiteral("Detail"), 220);
  for (int i = 0; i < 6; ++i)
    AddField(d, QStringLiteral("txtAnn%1").arg(i), QString(), kAnnularLeft[i], 0, kAnnularWidth[i], 220,
             i == 0 ? Qt::AlignLeft : Qt::AlignRight);
  // Finds the next section worth printing, then fills the row. Skipping moves the counter itself,
  // so a repeated call stops at the same section. The sections count from 0, unlike the items of
  // the main report.
  d.onFormat = [this, &d] {
    const HydraulicsState& st = workspace().State;
    // Short pieces (15 ft or less) are left out; a short piece at the surface ends the list.
    while (row_ < st.AnnularSectionCount) {
      const AnnularSection& a = st.AnnularSections[row_];
      // A section from 8012 up to 8000 is 12 long and is passed over; one of exactly 15 is passed
      // over too. The test uses engine units, before the length factor, so the choice of rows does
      // not depend on the job's units.
      if (a.BottomDepth - a.TopDepth > 15) break;
      if (a.TopDepth == 0) {
        // Setting the counter to the end makes the check below cancel the section, and later calls
        // as well.
        row_ = st.AnnularSectionCount;
        break;
      }
      ++row_;
    }
    // Also covers a calculation that left no annular sections: the table then prints no rows.
    if (row_ >= st.AnnularSectionCount) {
      d.layoutAction = reports::layout::Cancel;
      return;
    }
    d.layoutAction = reports::layout::PrintAgain;
    const AnnularSection& a = st.AnnularSections[row_];
    const double lf = UF(Quantity::LENGTH);
    // The name takes the room of its first 34 characters; a longer one is cut there with the
    // mark every cut text ends with, so that it does not read as the whole name.
    Field& name = d.get<Field>(QStringLiteral("txtAnn0"));
    name.text = a.Description.size() <= 34
                    ? a.Description
                    : reports::metrics::MarkedCut(name.font, a.Description,
                                                  reports::metrics::TextWidth(name.font, a.Description.left(34)));
    d.get<Field>(QStringLiteral("txtAnn1")).text = Format(a.BottomDepth * lf, QStringLiteral("#.00"));
    d.get<Field>(QStringLiteral("txtAnn2")).text = Format(a.TopDepth * lf, QStringLiteral("#.00"));
    // Only the depths are converted above; the loss and the velocity print as the calculation
    // stored them.
    d.get<Field>(QStringLiteral("txtAnn3")).text = Format(a.PressureLoss, QStringLiteral("#.00"));
    d.get<Field>(QStringLiteral("txtAnn4")).text = Format(a.AnnularVelocity, QStringLiteral("#.00"));
    d.get<Field>(QStringLiteral("txtAnn5")).text = a.Turbulent ? QStringLiteral("Turb") : QStringLiteral("Lam");
  };
  d.onAfterPrint = [this] { ++row_; };
}

// Starting again from 0 here lets the same sub-report object run more than once.
void AnnularSubReport::ReportStart() { row_ = 0; }

// ---- casing sub-report ----------------------------------------------------------------------

CasingSubreport::CasingSubreport() : CommonReport(QStringLiteral("CasingSubreport")) {
  Section& d = addSection(SectionKind::Detail, QStringLiteral("Detail"), 220);
  for (int i = 0; i < 6; ++i)
    AddField(d, QStringLiteral("txtCas%1").arg(i), QString(), i * kCasingColumn, 0, kCasingColumn, 220,
             i == 0 ? Qt::AlignLeft : Qt::AlignRight);
  d.onFormat = [this, &d] {
    // The first row without a size ends the table, so a casing behind an empty slot would not
    // print. The bounds test has to come first, because the size is read from the same index.
    if (row_ >= kCasingPoints || casing_[static_cast<std::size_t>(row_)].Size.isEmpty()) {
      d.layoutAction = reports::layout::Cancel;
      return;
    }
    d.layoutAction = reports::layout::PrintAgain;
    const CasingPoint& c = casing_[static_cast<std::size_t>(row_)];
    const bool metricOD = UF(Quantity::OD) != 1.0;
    const bool metricID = UF(Quantity::ID) != 1.0;
    // In converted units the nominal size stays in front of its converted value: "9 5/8" with a
    // factor of 25.4 prints as "9 5/8-244.5".
    d.get<Field>(QStringLiteral("txtCas0")).text =
        metricOD
            ? c.Size + QStringLiteral("-") + Format(FractionToNumber(c.Size) * UF(Quantity::OD), QStringLiteral("#.0"))
            : c.Size;
    // A weight per length needs both factors: 40 with factors 0.4536 and 0.3048 gives 59.53. The
    // diameters and depths below are printed as the table holds them, so the conversion belongs to
    // this column only.
    d.get<Field>(QStringLiteral("txtCas1")).text =
        Format(c.Weight * UF(Quantity::WEIGHT) / UF(Quantity::LENGTH), QStringLiteral("#.00"));
    d.get<Field>(QStringLiteral("txtCas2")).text =
        Format(c.OD, metricOD ? QStringLiteral("#.0") : QStringLiteral(" #.00"));
    d.get<Field>(QStringLiteral("txtCas3")).text =
        Format(c.ID, metricID ? QStringLiteral(" #.0") : QStringLiteral(" #.00"));
    d.get<Field>(QStringLiteral("txtCas4")).text = Format(c.TopDepth, QStringLiteral(" #.00"));
    d.get<Field>(QStringLiteral("txtCas5")).text = Format(c.SetDepth, QStringLiteral(" #.00"));
  };
  d.onAfterPrint = [this] { ++row_; };
}

// Loads the casing rows before the first one is formatted, and resets the counter for a new run.
void CasingSubreport::ReportStart() {
  row_ = 0;
  // The report's own copy in job units: the engine's casing table stays in oilfield units.
  try {
    const Session& s = session();
    // A false result only brings up the message; the rows already in the table still print.
    if (!jobs::FillCasingTable(db::Open(s.context.JobDatabasePath), s.context.CurrentJobID, s.context.CurrentBHANumber,
                               casing_))
      platform::MsgBox(QStringLiteral(" Report allows only 10 casing points"));
  } catch (const db::DbError& e) {
    // With the sizes emptied, the first format call cancels the section. The table then prints
    // nothing rather than half-read rows or those of an earlier run, and the rest of the report
    // carries on.
    for (CasingPoint& p : casing_) p.Size.clear();
    db::ShowError(e);
  }
}

}  // namespace kelvane::hydraulics
