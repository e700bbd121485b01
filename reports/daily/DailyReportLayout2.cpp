/*
 * Builds and fills a one-day drilling report. The constructor lays out sections and named controls
 * and hangs formatting callbacks on the title, page header and detail rows. ReportStart then sets
 * unit-dependent captions, reads the BHA in the hole with its bit, and attaches the sub-reports;
 * formatTitle fills in the pumps, day figures, RPM ranges and surveys when the title is formatted.
 * The steps find controls by name string, so a renamed control must be renamed in all of them.
 * They also share the session context, whose current BHA number is written here as well as read.
 */
#include "reports/daily/DailyReportLayout2.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include "core/activity/ReportDay.h"
#include "core/db/Database.h"
#include "core/format/Drilling.h"
#include "core/format/FieldValue.h"
#include "core/format/Format.h"
#include "core/format/Number.h"
#include "core/hydraulics/Geometry.h"
#include "core/session/Session.h"
#include "core/settings/Settings.h"
#include "core/units/UnitSet.h"
#include "reports/common/HeaderValues.h"
#include "reports/daily/DailySubReports.h"
#include "reports/daily/Layout.h"
#include "reports/daily/ReportDayRows.h"
#include "ui/report/Logos.h"
#include "ui/report/engine/Fonts.h"

namespace kelvane::daily {

using namespace reports;
using units::Quantity;

namespace {

// Row pitch for the title block. Positions below are sums of this and fixed gaps, so changing it
// shifts the boxes and whatever is stacked under them together.
constexpr int kRow = kLayoutRow;

// One row of a Box. The value control takes `name` as it stands and its caption takes "cap" plus
// `name`, which is how ReportStart can later reach "caplblDepthin" or "capTotalSlide".
struct Pair {
  const char* caption;
  const char* name;
};

// A box of caption/value rows under a heading; returns the bottom.
int Box(Section& s, const QString& heading, const QString& headingName, int x, int y, int w, int captionWidth,
        std::initializer_list<Pair> rows) {
  Heading(s, headingName, heading, x, y, w);
  // The heading takes the first 240 units, so n rows end at y + 240 + n * kRow.
  int row = y + 240;
  for (const Pair& p : rows) {
    const QString name = QString::fromLatin1(p.name);
    // Captions are decoded as UTF-8 because some hold a degree sign, as in "BHT°"; the control
    // names are plain ASCII, for which Latin-1 is enough.
    Caption(s, QStringLiteral("cap") + name, QString::fromUtf8(p.caption), x + 40, row, captionWidth);
    // A spelled-out value (a mud type, a bit's maker) wraps in its box, the rows under it
    // moving down.
    CodeValue(s, name, x + 40 + captionWidth, row, w - captionWidth - 60)->growWithText();
    row += kRow;
  }
  // This is the planned bottom, with each row one kRow high. Growth from wrapped text happens
  // later, when the section is printed, and is not counted here.
  return row;
}

// %1 takes the report-day condition, so the bound values must come in the order job, day condition
// values, activity code. formatTitle reads the result by position (2 is the highest RPM, 3 the
// lowest), so the column order has to stay.
const QString kDayRowsRpm = QStringLiteral(
    "SELECT MAX([Surface Torque]) AS maxtorq, MIN([Surface Torque]) AS mintorq, MAX([RPM]) AS MaxRPM, "
    "MIN([RPM]) AS MINRPM FROM [tbljobdateitems] WHERE [JOB ID] = ? AND %1 AND [Code] = ?");

}  // namespace

double GallonsPerStroke(double efficiency, double liner, double stroke) {
  return efficiency * 3 * 7.48 * 3.14159 * liner * liner / 4 * stroke / (12.0 * 12.0 * 12.0);
}

// Takes liner and stroke as stored in the job's unit and converts them itself, so callers must not
// divide by the unit factor beforehand.
float GetGalperStroke(float efficiency, float liner, float stroke) {
  const units::UnitSet& u = units::UnitSets()[1];
  const double f = u.UnitFactor(Quantity::ID);
  // A unit factor turns the base unit into the job's unit, so dividing goes back to inches: with
  // millimetres the factor is 25.4 and a 152.4 liner becomes 6.
  const double gallons = GallonsPerStroke(efficiency, liner / f, stroke / f);
  // Litres depend on the DENSITY unit, not on the ID unit used for the sizes. ReportStart picks
  // the "Ltr/Stk" caption by the same test, and the two must change together. The 4.19 gallons
  // above would come out as about 15.85 litres.
  return float(gallons * (u.UnitFactor(Quantity::DENSITY) != 1.0 ? 3.78544 : 1.0));
}

// Accepts both ways of storing an efficiency: 95 and 0.95 both give 0.95. Exactly 1 is not above
// 1, so it stays 1 and means full efficiency, not one percent.
double PumpEfficiency(double stored) {
  if (stored == 0) return 0.95;
  return stored > 1 ? stored / 100 : stored;
}

// Works in two passes: first the distinct BHAs on the day's activity rows, then the other BHAs of
// the job that share a bit with them. If the day uses BHA 3 and its first item's serial number is
// also a bit in BHA 1, the result is 3, 1. The order is that of finding, not of BHA number.
QList<int> SummaryBhas(const QSqlDatabase& db) {
  const SessionContext& c = session().context;
  // The condition comes as SQL text plus its values; the text goes in at %1 after the job ID, so
  // the values are appended after the job ID too.
  const activity::SqlCondition inDay = activity::ReportDayCondition(
      activity::MakeReportDayWindow(c.CurrentReportDate, c.ReportTime), QStringLiteral("[tbljobdateitems]"));
  QList<int> bhas, used;
  QSqlQuery day = db::Exec(db,
                           QStringLiteral("SELECT DISTINCT [BHA#] FROM [tbljobdateitems] WHERE rowid IN "
                                          "(SELECT rowid FROM [tbljobdateitems] WHERE [JOB ID] = ? AND %1)")
                               .arg(inDay.sql),
                           QVariantList{c.CurrentJobID} + inDay.values);
  while (day.next()) {
    used << day.value(0).toInt();
    // A row without a BHA number reads as 0. Zero is not put in the result at this point but stays
    // in `used`, so the loop below still looks up its items.
    if (used.last() != 0 && !bhas.contains(used.last())) bhas << used.last();
  }
  for (int bha : used) {
    QSqlQuery first = db::Exec(
        db,
        QStringLiteral(
            "SELECT [Serial Number] FROM [tblBHAitems] WHERE [Job no ID] = ? AND [BHA #] = ? ORDER BY [Item No] LIMIT 1"),
        {c.CurrentJobID, bha});
    // A BHA with no items has no serial number to follow; it keeps its own place in the result if
    // the first pass put it there.
    if (!first.next()) continue;
    // Only items in the 'Bits' cost group count as runs. The first item of a BHA is looked up
    // whatever its group, so a first item that is no bit normally adds nothing here.
    QSqlQuery runs = db::Exec(db,
                              QStringLiteral("SELECT DISTINCT [BHA #] FROM [tblBHAitems] WHERE [Job no ID] = ? AND "
                                             "[Cost Group] = 'Bits' AND [Serial Number] = ?"),
                              {c.CurrentJobID, GetFieldValue(first, QStringLiteral("Serial Number")).toString()});
    // A BHA may turn up both through the day and through several bits; the check keeps each number
    // in the list once.
    while (runs.next())
      if (!bhas.contains(runs.value(0).toInt())) bhas << runs.value(0).toInt();
  }
  return bhas;
}

// Creates the controls at their design positions only; no job data is read here. Later steps fetch
// them by name, and some positions are computed from the ones before, so the order of the blocks
// matters.
DailyReportLayout2::DailyReportLayout2() : CommonReport(QStringLiteral("CorvalisDaily")) {
  pageSettings.leftMargin = pageSettings.rightMargin = 360;
  pageSettings.topMargin = pageSettings.bottomMargin = 360;

  Section& t = addSection(SectionKind::ReportHeader, QStringLiteral("ReportTitle"), 9000);
  t.add<Image>(QStringLiteral("Image2"), 60, 60, 2300, 1300)->sizeMode = SizeMode::Zoom;
  // Each entry is caption, control name and data field. Several control names (Field43, Field44,
  // txtDD2, txtGeologist, OPTION1) are looked up again below by string.
  const struct {
    const char* cap;
    const char* name;
    const char* field;
  } left[] = {{"JOB NO.:", "txtJobId", "QJOB_JOb ID"},  {"COMPANY:", "txtCompany", "Company"},
              {"LOCATION:", "txtLocation", "Location"}, {"RIG NAME:", "txtRig", "Rig Name"},
              {"STATE:", "txtState", "State/Province"}, {"COUNTY:", "txtCounty", "County/Parish"},
              {"WELL NAME:", "Field40", "UNUSEDSTR2"},  {"Geologist :", "txtGeologist", "Tool Pusher"}},
    right[] = {{"API JOB #", "OPTION1", "API JOB #"},
               {"WORK ORDER#", "OPTION2", "WorkOrder"},
               {"Company Man", "Field43", "Company Rep"},
               {"Lead Dir Hand", "Field44", "DD1"},
               {"2nd  Dir Hand", "txtDD2", "DD2"}};
  int y = 60;
  for (const auto& r : left) {
    Caption(t, QStringLiteral("cap") + QString::fromLatin1(r.name), QString::fromLatin1(r.cap), 2500, y, 1050);
    Value(t, QString::fromLatin1(r.name), QString::fromLatin1(r.field), 3550, y, 2600);
    y += kRow;
  }
  Caption(t, QStringLiteral("capReportTime"), QStringLiteral("Report Time:"), 6300, 60, 1150);
  Value(t, QStringLiteral("txtReportTime"), QStringLiteral("REPORT TIME"), 7450, 60, 650);
  Value(t, QStringLiteral("rptcnt"), QString(), 8150, 60, 1500);
  // The right column starts one row down because the report time and day count take its first row.
  y = 60 + kRow;
  for (const auto& r : right) {
    // After API JOB # and WORK ORDER# (rows 1 and 2) the legal description takes rows 3 and 4,
    // pushing Company Man to row 5. The last entry then lands on row 7, level with the eighth and
    // last row on the left. The test is on position, so a new entry placed before it shifts what
    // comes ahead of the legal description.
    if (y == 60 + 3 * kRow) {
      Caption(t, QStringLiteral("capLegal"), QStringLiteral("Legal Desc."), 6300, y, 1150);
      CodeValue(t, QStringLiteral("TWN"), 7450, y, 2000)->font.bold = true;
      CodeValue(t, QStringLiteral("LblLegalLoc"), 7450, y + kRow, 2000);
      y += 2 * kRow;
    }
    Caption(t, QStringLiteral("cap") + QString::fromLatin1(r.name), QString::fromLatin1(r.cap), 6300, y, 1150);
    Value(t, QString::fromLatin1(r.name), QString::fromLatin1(r.field), 7450, y, 2000);
    y += kRow;
  }
  // The crew's full names wrap in their boxes; the rows below move down.
  for (const char* name : {"txtGeologist", "Field43", "Field44", "txtDD2"})
    t.get<Field>(QLatin1String(name)).growWithText();
  LetJobValuesGrow(t);
  Label* title = t.addLabel(QStringLiteral("Label1"), QStringLiteral("DAILY REPORT"), 0, 1760, 11000, 300);
  title->font.size = 11;
  title->font.bold = true;
  title->alignment = Qt::AlignHCenter;

  // Daily totals, with casing (or the day's cost lines) and the costs under them.
  const int top = 2120;
  // Seventeen rows, so the casing block below starts from 2120 + 240 + 17 * kRow. Adding a row
  // here moves the casing and cost blocks by itself.
  int bottom = Box(t, QStringLiteral("DAILY TOTALS"), QStringLiteral("Label49"), 0, top, 2700, 1500,
                   {{"Start Depth", "StartDepth"},
                    {"End Depth", "EndDepth"},
                    {"Below Rot Hrs.", "BelowRotary"},
                    {"Total Drilled:", "TotalDrilled"},
                    {"Avg. Total  ROP:", "TOTALROP"},
                    {"Slide Footage:", "TotalSlide"},
                    {"Slide Hours", "Slidehours"},
                    {"Avg. Slide ROP:", "SLIDEROP"},
                    {"Rotate Footage:", "TotalRotary"},
                    {"Rotary Hours", "drillhours"},
                    {"Avg. Rot ROP:", "ROTARYROP"},
                    {"Circ Hours", "Circhours"},
                    {"Ream Hours", "LblReamhrs"},
                    {"Rotary Hrs%:", "PercentRotaryHrs"},
                    {"Slide Hrs%:", "PercentSlidehrs"},
                    {"Rotary Ftg%", "PercentRotary"},
                    {"Slide Ftg%", "PercentSlide"}});
  Heading(t, QStringLiteral("Label123"), QStringLiteral("Casing"), 0, bottom + 60, 2700);
  const int caseTop = bottom + 300;
  Caption(t, QStringLiteral("Case1"), QStringLiteral("Size"), 0, caseTop, 900)->backStyle = BackStyle::Opaque;
  // Left empty here because its text depends on the job: ReportStart writes the weight per length
  // unit for casing, or clears it for cost lines.
  Caption(t, QStringLiteral("Case2"), QString(), 900, caseTop, 900)->backStyle = BackStyle::Opaque;
  Caption(t, QStringLiteral("Case3"), QStringLiteral("MD"), 1800, caseTop, 900)->backStyle = BackStyle::Opaque;
  t.add<SubReport>(QStringLiteral("Casingreport"), 0, caseTop + kRow, 2700, 4 * kRow);
  // Leaves one caption row, the four rows of the sub-report and a gap of 60.
  const int costTop = caseTop + 5 * kRow + 60;
  Heading(t, QStringLiteral("Label168"), QStringLiteral("Cost Breakdown"), 0, costTop, 2700);
  Caption(t, QStringLiteral("Label41"), QStringLiteral("Total Daily"), 40, costTop + 240, 1000);
  CodeValue(t, QStringLiteral("DAILYCOST"), 1040, costTop + 240, 1600)->alignment = Qt::AlignRight;
  Caption(t, QStringLiteral("Label42"), QStringLiteral("Total Job"), 40, costTop + 240 + kRow, 1000);
  CodeValue(t, QStringLiteral("TOTALCOST"), 1040, costTop + 240 + kRow, 1600)->alignment = Qt::AlignRight;

  // Assembly totals across the right side.
  const int ax = 2820;
  Heading(t, QStringLiteral("Label127"), QStringLiteral("ASSEMBLY TOTALS"), ax, top, 8000);
  // The headings stand over the sub-report's columns.
  const struct {
    const char* cap;
    const char* name;
  } heads[] = {{"BHA #", "capAsmBha"},         {"Motor SN / R.S. SN", "capAsmMotor"},
               {"Slide Ftg", "capAsmSlide"},   {"Slide Hrs", "capAsmSlideHrs"},
               {"Rotate Ftg", "capAsmRotate"}, {"Rotate Hrs", "capAsmRotateHrs"},
               {"Circ Hrs", "capAsmCirc"},     {"D & C Hrs", "capAsmDC"},
               {"BHA Ftg", "capAsmBhaFtg"},    {"Avg ROP", "Label147"}};
  // Headings are matched to AssemblyColumns() purely by index. The table must have at least these
  // ten entries in this order, or a heading would stand over the wrong figures.
  for (size_t i = 0; i < std::size(heads); ++i) {
    const AssemblyColumn& column = AssemblyColumns()[i];
    Caption(t, QString::fromLatin1(heads[i].name), QString::fromLatin1(heads[i].cap), ax + column.x, top + 240,
            column.w)
        ->alignment = Qt::AlignHCenter;
  }
  t.add<SubReport>(QStringLiteral("ASSEMBLYREPORT"), ax, top + 240 + kRow, 8000, 3 * kRow);

  // Four boxes side by side.
  const int boxTop = top + 240 + 4 * kRow + 80;
  Box(t, QStringLiteral("Drilling Parameters"), QStringLiteral("Label105"), ax, boxTop, 2110, 850,
      {{"WOB:", "WOB"},
       {"Rot Wt:", "RAB"},
       {"Pick UP:", "PICKUP"},
       {"Slack Off:", "SLACKOFF"},
       {"SPP:", "SPP"},
       {"Flow:", "FLOWRATE"},
       {"SPM:", "SPM"},
       {"Rot. RPM", "RPM"},
       {"Mot RPM:", "RPMMotor"},
       {"Incl. In:", "txtIncIn"},
       {"Azm. In:", "txtAzmIn"},
       {"Incl. Out:", "txtIncOut"},
       {"Azm. Out:", "txtAzmOut"}});
  Box(t, QStringLiteral("Mud Record"), QStringLiteral("lblMud"), ax + 2170, boxTop, 2110, 850,
      {{"Type:", "lblTypeMud"},
       {"Weight:", "LBLWT"},
       {"Visc:", "LblVis"},
       {"Chlorides:", "lblclorides"},
       {"YP:", "lblYP"},
       {"PV:", "lblPV"},
       {"PH:", "lblPH"},
       {"GAS:", "LBLGAS"},
       {"SAND:", "lblSAND"},
       {"WL:", "LBLWL"},
       {"SOLID:", "LblSOLID"},
       {"BHT°:", "lblBHTEMP"},
       {"Flow T°:", "lblflwtemp"},
       {"Oil %:", "lblOP"}});
  // The bottom is kept because the pumps are stacked under this box; the boxes beside it have
  // nothing placed from their return value.
  const int bitRows = Box(t, QStringLiteral("Bit Record"), QStringLiteral("Label128"), ax + 4340, boxTop, 2110, 650,
                          {{"Bit No:", "LBLBITNO"},
                           {"Model", "lblBitModel"},
                           {"SN.:", "lblSN"},
                           {"Mfg.", "LblMFG"},
                           {"Type", "LBLBitType"},
                           {"IADC", "LBLIADC"},
                           {"Jets", "LBLJETS"},
                           {"TFA:", "lblTFA"},
                           {"Hole ID:", "LBLHOLESIZE"},
                           {"Bit Hrs:", "lblBITHRS"},
                           {"Bit Ftg:", "lblDepthin"}});
  {
    // A long bit description (beside "Model") wraps onto a second line of its own; the rows
    // under it in the box move down one, the boxes beside it stay as they are.
    Label& model = t.get<Label>(QStringLiteral("lblBitModel"));
    model.wordWrap = true;
    // Box gave the model a single row. The second one taken here must be matched by the shift of
    // the nine rows below and by the extra kRow in bitBottom.
    model.height = 2 * kRow;
    // Caption and value move together, and only the rows after Model; a row added to the bit
    // record below Model has to be added to this list as well, or it would overlap the second
    // model line.
    for (const char* name :
         {"lblSN", "LblMFG", "LBLBitType", "LBLIADC", "LBLJETS", "lblTFA", "LBLHOLESIZE", "lblBITHRS", "lblDepthin"})
      for (const QString& n : {QStringLiteral("cap") + QLatin1String(name), QString::fromLatin1(name)})
        t.get<Label>(n).top += kRow;
  }
  const int bitBottom = bitRows + kRow;
  // The two pumps under the bit record.
  const int px = ax + 4340;
  Heading(t, QStringLiteral("Label137"), QStringLiteral("PUMPS"), px, bitBottom + 60, 2110);
  const struct {
    const char* cap;
    const char* capName;
    const char* one;
    const char* two;
  } pumps[] = {{"Liner ", "Label157", "lblLiner", "lblLiner2"},
               {"Stroke ", "Label158", "lblStroke", "lblStroke2"},
               {"Effic.", "capEffic", "lbleffic", "lbleffic2"},
               {"Gal/Stk", "Label160", "LBLGalStk", "lblgalstk2"},
               {"BBL/Stk", "capBblStk", "lblBBLSTK", "lblBBLstk2"}};
  // One caption serves both pumps: pump 1 in the column at 870, pump 2 at 1470. formatTitle fills
  // the ten labels by these names.
  y = bitBottom + 300;
  for (const auto& p : pumps) {
    Caption(t, QString::fromLatin1(p.capName), QString::fromLatin1(p.cap), px + 40, y, 830);
    CodeValue(t, QString::fromLatin1(p.one), px + 870, y, 600)->alignment = Qt::AlignRight;
    CodeValue(t, QString::fromLatin1(p.two), px + 1470, y, 600)->alignment = Qt::AlignRight;
    y += kRow;
  }
  Heading(t, QStringLiteral("Label122"), QStringLiteral("Current BHA"), ax + 6510, boxTop, 2000);
  SubReport* tools = t.add<SubReport>(QStringLiteral("BHAREPORT"), ax + 6510, boxTop + 240, 2000, 10 * kRow);
  // A tool list that runs on to the next page is headed there again.
  tools->heading = QStringLiteral("Label122");

  // At this point y is the bottom of the pump rows. The comment goes under whichever is lower, the
  // pumps or the two cost lines on the left, so neither can run into it.
  const int commentTop = std::max(y, costTop + 240 + 2 * kRow) + 120;
  // The tool list has its column down to the comment: a long list grows into it and moves
  // only what lies below, never the rows of the boxes beside it.
  tools->height = std::max(tools->height, commentTop - 60 - tools->top);
  AddGeneralComment(t, commentTop);
  // formatTitle runs second, so where both write to the same control its text is the one that
  // stands.
  t.onFormat = [this, &t] {
    FillHeaderOfADayWithoutRows(*this, t);
    formatTitle();
  };

  // Page header: column headings.
  Section& ph = addSection(SectionKind::PageHeader, QStringLiteral("PageHeader"), 300);
  // Each entry makes a heading in the page header and a field in the detail row with the same left
  // edge and width, so the two cannot drift apart.
  const struct {
    const char* cap;
    const char* name;
    const char* field;
    const char* format;
    int x;
    int w;
  } cols[] = {{"Start Time", "txtStart", "Start Time", "", 0, 750},
              {"End Time", "txtEnd", "End Time", "", 750, 750},
              {"Hours", "txtHours", "Delta Time", "#,##0.00", 1500, 650},
              {"Start Depth", "txtStartDepth", "Start Depth", "0.0", 2150, 900},
              {"End Depth", "txtEndDepth", "End Depth", "0.0", 3050, 900},
              {"Delta Depth", "txtDeltaDepth", "Delta Depth", "0.0", 3950, 850},
              {"ROP", "txtROP", "ROP", "#.00", 4800, 650},
              {"Activity Code", "txtCode", "Code", "", 5450, 1400},
              {"Comment", "txtComment", "QDAYITEMS_Comment", "", 6850, 4000}};
  Section& d = addSection(SectionKind::Detail, QStringLiteral("Detail"), 200);
  int n = 0;
  for (const auto& c : cols) {
    // The ninth heading, Comment, gets its own name because the page header callback widens it as
    // "Label17".
    Label* l = ph.addLabel(n == 8 ? QStringLiteral("Label17") : QStringLiteral("lblColumn%1").arg(n),
                           QString::fromLatin1(c.cap), c.x, 40, c.w, 220);
    l->font.size = 7;
    l->font.bold = true;
    Field* f = d.addField(QString::fromLatin1(c.name), QString::fromLatin1(c.field), c.x, 0, c.w, 200);
    f->font.size = 7;
    f->outputFormat = QString::fromLatin1(c.format);
    // Columns 7 and 8, the activity code and the comment, hold running text and are set left; the
    // times and figures before them are centred.
    l->alignment = f->alignment = n >= 7 ? Qt::AlignLeft : Qt::AlignHCenter;
    ++n;
  }
  d.get<Field>(QStringLiteral("txtComment")).canGrow = true;
  ph.addLine(QStringLiteral("lineHeading"), 0, 280, 11520, 280);
  // Besides the frame, this callback writes the two page footer captions, since the page number is
  // at hand here. The page caption stops at "of"; the total follows from the separate Totnum
  // field.
  ph.onFormat = [this] {
    SetPageFrame();
    for (const char* name : {"Label17", "TWN", "LblLegalLoc"}) Widenlabel(*control(QString::fromLatin1(name)));
    for (const char* name : {"Field43", "Field44", "txtDD2"}) Widenfield(*control(QString::fromLatin1(name)));
    const SessionContext& c = session().context;
    get<Label>(QStringLiteral("Pagenumbr")).text = QStringLiteral("Daily Report for JOB#: ") + c.CurrentJobID +
                                                   QStringLiteral(" - Page ") + Str(pageNumber()) +
                                                   QStringLiteral(" of");
    get<Label>(QStringLiteral("Label18")).text =
        QStringLiteral("Torvish II Daily Report for ") + Format(c.CurrentReportDate, QStringLiteral("Long Date"));
  };
  d.onFormat = [this, &d] {
    Widenfield(d.get<Field>(QStringLiteral("txtComment")));
    // The value swings between 0 and -1: the first row sees 0, prints white and leaves -1; the
    // second sees 1, prints yellow and leaves 0; the third is white again. The sign is dropped
    // first, so the -1 counts as 1.
    const int a = std::abs(rowToggle_);
    rowToggle_ = a - 1;
    for (const auto& c : d.controls()) {
      c->backColor = a == 1 ? QColor(0xFF, 0xFF, 0xC0) : QColor(Qt::white);
      c->backStyle = BackStyle::Opaque;
    }
  };

  Section& pf = addSection(SectionKind::PageFooter, QStringLiteral("PageFooter"), 300);
  pf.addLine(QStringLiteral("lineFooter"), 0, 20, 11520, 20);
  Caption(pf, QStringLiteral("Label18"), QString(), 0, 60, 4500, false)->font.italic = true;
  // The page caption ends a space short of the page count after it ("… Page 1 of 3").
  Label* page = Caption(pf, QStringLiteral("Pagenumbr"), QString(), 4600, 60, 6170, false);
  page->alignment = Qt::AlignRight;
  Field* count = Value(pf, QStringLiteral("Totnum"), QString(), 10830, 60, 600);
  // The total is a special field because it is not known while the earlier pages are being laid
  // out.
  count->special = SpecialField::PageCount;
}

// Prepares what holds for the whole report. The captions come first, then the BHA and bit, then
// the sub-reports, whose columns and headings depend on the flags read on the way.
void DailyReportLayout2::ReportStart() {
  Session& s = session();
  SessionContext& c = s.context;
  const units::UnitSet& u = units::UnitSets()[1];
  StartOrientation(Orientation::Portrait, true);
  // The frame from the first page on: a title block that runs to a second page (a long tool
  // list) lays out its pages before the page header is ever printed.
  SetPageFrame();
  get<Label>(QStringLiteral("Label157")).text = QStringLiteral("Liner ") + u.UnitName(Quantity::ID);
  get<Label>(QStringLiteral("Label158")).text = QStringLiteral("Stroke ") + u.UnitName(Quantity::ID);
  const QSqlDatabase db = JobDatabase();
  const LegalLocationCaption legal = JobLegalLocation(db, c.CurrentJobID);
  get<Label>(QStringLiteral("TWN")).text = legal.heading;
  get<Label>(QStringLiteral("LblLegalLoc")).text = legal.text;

  // A length factor of 1 means feet; any other unit takes the metre captions.
  const bool metric = u.UnitFactor(Quantity::LENGTH) != 1.0;
  const struct {
    const char* name;
    const char* feet;
    const char* metres;
  } captions[] = {{"capAsmSlide", "Slide Ftg", "Slide (m)"},
                  {"capAsmRotate", "Rotate Ftg", "Rotate (m)"},
                  {"capAsmBhaFtg", "BHA Ftg", "BHA (m)"},
                  {"caplblDepthin", "Bit Ftg", "Bit mtg"},
                  {"capTotalSlide", "Slide Footage:", "Slide Meters:"},
                  {"capTotalRotary", "Rotate Footage:", "Rotate Meters:"},
                  {"capPercentRotary", "Rotary Ftg%", "Rotary mtg%"},
                  {"capPercentSlide", "Slide Ftg%", "Slide mtg%"}};
  // Both cases write the text, so a caption left over from a run in the other unit is replaced.
  for (const auto& cap : captions)
    get<Label>(QString::fromLatin1(cap.name)).text = QString::fromLatin1(metric ? cap.metres : cap.feet);
  // Tested on DENSITY, as in GetGalperStroke, so that caption and figure agree even when length
  // and density use different unit systems.
  get<Label>(QStringLiteral("Label160")).text =
      u.UnitFactor(Quantity::DENSITY) != 1.0 ? QStringLiteral("Ltr/Stk") : QStringLiteral("Gal/Stk");

  PaintScheme({{0, {"Label49"}},
               {3,
                {"Label127", "Label48", "Label168", "Label157", "Case1", "Case2", "Case3", "Label128", "lblMud",
                 "Label137", "Label122", "Label123", "Label105"}}});

  showDailyCost_ = int(Val(ReadINI(kSettingsFile, QStringLiteral("DATABASE"), QStringLiteral("CostDailyFlag"))));
  // The three captions serve two lists: item and price for the day's costs, or size, weight per
  // length and depth for casing. Size and MD keep the text from the constructor.
  if (showDailyCost_ != 0) {
    get<Label>(QStringLiteral("Case1")).text = QStringLiteral("Item");
    get<Label>(QStringLiteral("Case2")).text = QString();
    get<Label>(QStringLiteral("Case3")).text = QStringLiteral("Price");
  } else {
    get<Label>(QStringLiteral("Case2")).text = u.UnitName(Quantity::WEIGHT) + u'/' + u.UnitName(Quantity::LENGTH);
  }
  // Captions and amounts are hidden together, so no caption is left standing without its figure.
  for (const char* name : {"Label41", "Label42", "DAILYCOST", "TOTALCOST"})
    control(QString::fromLatin1(name))->visible = s.reportOptions.ShowCostFlag != 0;

  // The BHA in the hole and its bit.
  const std::vector<QSqlRecord> rows = ReadReportDayRows(db);
  // On a day without activity rows there is no BHA to find; the bit record, tool heading and flow
  // area are left as they are, and the session keeps its BHA number.
  if (!rows.empty()) {
    const int bha = FindBhaInHole(rows);
    // Has to happen before GetBHATFA further down, which takes no BHA argument and works from the
    // session.
    c.CurrentBHANumber = qint16(bha);
    get<Label>(QStringLiteral("Label122")).text = QStringLiteral("Current BHA # ") + QString::number(bha);
    QSqlQuery items = db::Exec(
        db, QStringLiteral("SELECT * FROM [tblBHAitems] WHERE [Job no ID] = ? AND [BHA #] = ? ORDER BY [Item No]"),
        {c.CurrentJobID, bha});
    QString bitSerial;
    if (!items.next()) {
      get<Label>(QStringLiteral("LBLHOLESIZE")).text = QStringLiteral("N/A");
    } else {
      // The first item by Item No is taken as the bit, the same choice SummaryBhas makes. Its
      // serial number drives the search for the bit's runs below.
      bitSerial = GetFieldValue(items, QStringLiteral("Serial Number")).toString();
      get<Label>(QStringLiteral("lblSN")).text = bitSerial;
      get<Label>(QStringLiteral("LBLHOLESIZE")).text =
          Format(FractionToNumber(GetFieldValue(items, QStringLiteral("ODFrac")).toString()), QStringLiteral("#.0")) +
          u' ' + u.UnitName(Quantity::OD);
      Label& model = get<Label>(QStringLiteral("lblBitModel"));
      model.text = GetFieldValue(items, QStringLiteral("Description")).toString();
      // A text too long for its two lines takes a smaller type.
      model.font.size = 7;
      if (metrics::WrapLines(model.font, model.text, model.width, true).size() > 2) model.font.size = 6;
    }
    // The bit's hours and footage over all the BHAs it ran in, from the lowest.
    QSqlQuery bit = db::Exec(
        db,
        QStringLiteral("SELECT s.[TRotaryDepth], s.[TSlideDepth], s.[TRotarytime], s.[TSlidetime] FROM [QBHASUMMARY] s "
                       "JOIN [tblBHAitems] i ON s.[BHA#] = i.[BHA #] AND s.[tblJOB_JOb ID] = i.[Job no ID] WHERE "
                       "i.[Cost Group] = 'Bits' AND i.[Serial Number] = ? ORDER BY i.[BHA #]"),
        {bitSerial});
    if (bit.next()) {
      // Columns are read by position: 0 and 1 are rotary and slide footage, 2 and 3 the matching
      // times. The order in the SELECT must be kept.
      get<Label>(QStringLiteral("lblBITHRS")).text =
          Format(Val(bit.value(2)) + Val(bit.value(3)), QStringLiteral("#.00")) + QStringLiteral(" hrs");
      get<Label>(QStringLiteral("lblDepthin")).text =
          Format(Val(bit.value(0)) + Val(bit.value(1)), QStringLiteral("#.00")) + u' ' + u.UnitName(Quantity::LENGTH);
    }
    QSqlQuery info = db::Exec(db, QStringLiteral("SELECT * FROM [tblBHAINFO] WHERE [Job no ID] = ? AND [BHA #] = ?"),
                              {c.CurrentJobID, bha});
    if (info.next()) {
      auto f = [&](const char* name) { return GetFieldValue(info, QString::fromLatin1(name)); };
      get<Label>(QStringLiteral("LBLIADC")).text = f("IADC CODE").toString();
      get<Label>(QStringLiteral("LBLBITNO")).text = f("RUNNO").toString();
      get<Label>(QStringLiteral("LBLBitType")).text = f("TYPE BIT").toString();
      get<Label>(QStringLiteral("LblMFG")).text = f("Manufacturer").toString();
      // The lambda lets GetJetsText ask for the jet fields by name without knowing the query; a
      // jet count of zero prints N/A instead.
      get<Label>(QStringLiteral("LBLJETS")).text =
          Val(f("NUMJETS")) != 0 ? GetJetsText([&](const QString& field) { return GetFieldValue(info, field); })
                                 : QStringLiteral("N/A");
    }
    // The total flow area of the BHA in the hole (the current BHA by now).
    Label& tfa = get<Label>(QStringLiteral("lblTFA"));
    tfa.text = Format(hydraulics::GetBHATFA() * u.UnitFactor(Quantity::TFA), QStringLiteral("0.00")) + u' ' +
               u.UnitName(Quantity::TFA);
    tfa.alignment = Qt::AlignHCenter;
  }

  SubReport& third = get<SubReport>(QStringLiteral("Casingreport"));
  // A nonzero CostDailyFlag puts cost lines here; otherwise casing is listed if costs are shown.
  // With both flags zero this step attaches no report.
  if (showDailyCost_ != 0) {
    get<Label>(QStringLiteral("Label123")).text = QStringLiteral("Cost Detail");
    auto costs = std::make_shared<DailyCostReport>();
    costs->initialize();
    Field& item = costs->get<Field>(QStringLiteral("ITEM IDENTIFIER"));
    item.width = 1800;
    Field& price = costs->get<Field>(QStringLiteral("PRICE"));
    // 1800 plus 900 fills the sub-report's width of 2700 and puts the price under the third
    // caption, which also starts at 1800.
    price.setGeometry(1800, 0, 900, price.height);
    third.report = costs;
  } else if (s.reportOptions.ShowCostFlag != 0) {
    get<Label>(QStringLiteral("Label123")).text = QStringLiteral("Casing");
    auto casing = std::make_shared<CasingReportDaily>();
    const Label& c1 = get<Label>(QStringLiteral("Case1"));
    const Label& c2 = get<Label>(QStringLiteral("Case2"));
    const Label& c3 = get<Label>(QStringLiteral("Case3"));
    // The casing list takes its columns from the captions, so moving a caption moves the figures
    // under it.
    casing->setColumns(c1.left, c1.width, c2.left, c2.width, c3.left, c3.width);
    third.report = casing;
  }
  // Column captions only over a list that prints rows.
  const bool listed = showDailyCost_ != 0 || (third.report && CasingReportDaily::LoadCasingTable(false) > 0);
  for (const char* name : {"Case1", "Case2", "Case3"}) get<Label>(QString::fromLatin1(name)).visible = listed;
  auto items = std::make_shared<BHADAILYITEMS>();
  items->initialize();
  Field& description = items->get<Field>(QStringLiteral("Description"));
  description.width = 2000;
  description.canGrow = true;  // a long description wraps rather than being cut
  get<SubReport>(QStringLiteral("BHAREPORT")).report = items;
  auto assemblies = std::make_shared<SUBASSEMBLYREPORT>();
  assemblies->initialize();
  get<SubReport>(QStringLiteral("ASSEMBLYREPORT")).report = assemblies;
}

// Runs from the title section's callback, after ReportStart has set captions and sub-reports.
// Values are written straight into labels; where a record is not found, its labels keep what they
// held.
void DailyReportLayout2::formatTitle() {
  Session& s = session();
  const SessionContext& c = s.context;
  const units::UnitSet& u = units::UnitSets()[1];
  auto label = [this](const char* name) -> Label& { return get<Label>(QString::fromLatin1(name)); };
  LoadReportLogo(get<Image>(QStringLiteral("Image2")));
  label("Label1").text = s.reportOptions.CurrentReportTitle;

  const QSqlDatabase db = JobDatabase();

  // The pumps.
  QSqlQuery job = db::Exec(db, QStringLiteral("SELECT * FROM [tblJOB] WHERE [Job ID] = ?"), {c.CurrentJobID});
  if (job.next()) {
    // Liner and stroke print with two decimals in inches and one in other units.
    const QString size = u.UnitFactor(Quantity::ID) != 1.0 ? QStringLiteral("#.0") : QStringLiteral("#.00");
    const struct {
      const char* suffix;
      const char* liner;
      const char* stroke;
      const char* effic;
      const char* gal;
      const char* bbl;
    } pumps[] = {{"1", "lblLiner", "lblStroke", "lbleffic", "LBLGalStk", "lblBBLSTK"},
                 {"2", "lblLiner2", "lblStroke2", "lbleffic2", "lblgalstk2", "lblBBLstk2"}};
    for (const auto& p : pumps) {
      const double liner = Val(GetFieldValue(job, QStringLiteral("Liner") + QLatin1String(p.suffix)));
      const double stroke = Val(GetFieldValue(job, QStringLiteral("Stroke") + QLatin1String(p.suffix)));
      // A pump with no stored efficiency is calculated, and printed, at 95.00%.
      const double effic = PumpEfficiency(Val(GetFieldValue(job, QStringLiteral("effic") + QLatin1String(p.suffix))));
      label(p.liner).text = Format(liner, size);
      label(p.stroke).text = Format(stroke, size);
      label(p.effic).text = Format(effic * 100, QStringLiteral("0.00")) + u'%';
      // Liner and stroke go in as stored, since GetGalperStroke converts them itself.
      label(p.gal).text = Format(GetGalperStroke(float(effic), float(liner), float(stroke)), QStringLiteral("0.00"));
      const double f = u.UnitFactor(Quantity::ID);
      // GallonsPerStroke expects inches, hence the division here. At 42 gallons to the barrel, the
      // 6 by 12 inch pump at 95% prints 0.100. This figure stays in barrels whatever the job's
      // units.
      label(p.bbl).text = Format(GallonsPerStroke(effic, liner / f, stroke / f) / 42, QStringLiteral("0.000"));
    }
  }

  const QString dayCount = DayCountText(db, c.CurrentJobID, c.CurrentReportDate);
  get<Field>(QStringLiteral("rptcnt")).text = dayCount.isEmpty() ? QStringLiteral("0 of 0") : dayCount;

  const std::vector<QSqlRecord> rows = ReadReportDayRows(db);
  FillDayTitle(*this, rows, u.UnitName(Quantity::TEMPERATURE), 8);
  // Reaming time is the sum of Delta Time over rows coded "Reaming" in any letter case. A day with
  // rows but no reaming prints 0.00; a day without rows leaves the label alone.
  double ream = 0;
  for (const QSqlRecord& r : rows)
    if (GetFieldValue(r, QStringLiteral("Code")).toString().compare(QLatin1String("Reaming"), Qt::CaseInsensitive) == 0)
      ream += Val(GetFieldValue(r, QStringLiteral("Delta Time")));
  if (!rows.empty()) label("LblReamhrs").text = Format(ream, QStringLiteral("0.00"));

  // Rotary and motor RPM ranges of the day.
  const activity::SqlCondition inDay = activity::ReportDayCondition(
      activity::MakeReportDayWindow(c.CurrentReportDate, c.ReportTime), QStringLiteral("[tbljobdateitems]"));
  // Both ranges come from the same RPM column; the activity code decides which it is, rotary on
  // Drilling rows and motor on Sliding rows. Lows of 60 and highs of 80 print as "60 - 80".
  for (const auto& [code, name] : {std::pair{"Drilling", "RPM"}, std::pair{"Sliding", "RPMMotor"}}) {
    QSqlQuery q = db::Exec(db, kDayRowsRpm.arg(inDay.sql),
                           QVariantList{c.CurrentJobID} + inDay.values + QVariantList{QString::fromLatin1(code)});
    label(name).text =
        q.next() ? Format(q.value(3)) + QStringLiteral(" - ") + Format(q.value(2)) : QStringLiteral("N/A");
  }
  // The same assignment as in ReportStart, from the same day's rows, so the session again holds
  // the day's BHA after the title is formatted, even if something changed it in between.
  if (!rows.empty()) s.context.CurrentBHANumber = qint16(FindBhaInHole(rows));

  // The day record's surveys in and out.
  QSqlQuery dayRecord = db::Exec(db, QStringLiteral("SELECT * FROM [tbljobdate] WHERE [Job ID] = ? AND [Date] = ?"),
                                 {c.CurrentJobID, activity::DateValue(c.CurrentReportDate)});
  // The surveys belong to the day record, not to the activity rows, so they can be filled even
  // when the day has no rows.
  if (dayRecord.next()) {
    label("txtIncIn").text = Format(GetFieldValue(dayRecord, QStringLiteral("Inc Inc")));
    label("txtAzmIn").text = Format(GetFieldValue(dayRecord, QStringLiteral("Azimuth In")));
    label("txtIncOut").text = Format(GetFieldValue(dayRecord, QStringLiteral("Inc Out")));
    label("txtAzmOut").text = Format(GetFieldValue(dayRecord, QStringLiteral("Azimuth Out")));
  }

  // The well name stays in the left column: the right column's rows stand beside it, and a
  // long name wraps there instead.
  for (const char* name : {"rptcnt", "OPTION1", "OPTION2", "Field15"}) Widenfield(*control(QString::fromLatin1(name)));
  for (const char* name : {"Label1", "Label122", "Label48", "Label127"})
    Widenlabel(*control(QString::fromLatin1(name)));
  WidenSUBREPORT(get<SubReport>(QStringLiteral("ASSEMBLYREPORT")));
  WidenSUBREPORT(get<SubReport>(QStringLiteral("BHAREPORT")));
}

// Loads into the same image control as formatTitle, so a change of its name has to be made in both
// places.
void DailyReportLayout2::ReportEnd() { LoadReportLogo(get<Image>(QStringLiteral("Image2"))); }

}  // namespace kelvane::daily
