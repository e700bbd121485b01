/*
 * Prints one report day of a job: a title block with the day's summary, a list of activity rows
 * and a footer with page numbers. The constructor lays out the controls under fixed names.
 * ReportStart then sets what holds for the whole run, such as units, colours, cost visibility,
 * legal location and the casing list, and the section handlers fill in the rest while printing.
 * The stages meet only through those names, so a control renamed in the constructor must be
 * renamed in the lookups too. Job, date, title and options come from the session, into which
 * ReportStart also writes the cost flag.
 */
#include "reports/daily/DailyReport.h"

#include <QSqlRecord>
#include <algorithm>
#include <cmath>

#include "core/format/FieldValue.h"
#include "core/format/Format.h"
#include "core/format/Number.h"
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

constexpr int kRow = kLayoutRow;
constexpr int kLeftColumn = 4000;  // width of the left blocks (summary, personnel)
// The deepest measured depth the day's figures provide for, in feet (a million feet less a
// hundredth is the longest figure), and the room left beside the widest figure.
constexpr double kDeepestDepthFeet = 999999.99;
constexpr int kDepthFigurePadding = 40;

// A value written by code (a label in the layout, so that translation leaves it alone).
}  // namespace

// Creates the layout and hooks the format handlers to their sections; nothing is read from the
// database here. Values bound to a field name are filled from the record, while those made with
// CodeValue or an empty field name wait for ReportStart or formatTitle.
DailyReport::DailyReport() : CommonReport(QStringLiteral("ActiveReport2")) {
  pageSettings.leftMargin = pageSettings.rightMargin = 360;
  pageSettings.topMargin = pageSettings.bottomMargin = 360;

  // ---- title block --------------------------------------------------------------------
  Section& t = addSection(SectionKind::ReportHeader, QStringLiteral("ReportTitle"), 6900);
  Image* logo = t.add<Image>(QStringLiteral("Image2"), 60, 60, 2300, 1380);
  logo->sizeMode = SizeMode::Zoom;

  const int midCap = 2500, midVal = 3550, midW = 2800;
  const struct {
    const char* cap;
    const char* name;
    const char* field;
  } middle[] = {{"JOB NO.:", "txtJobId", "QJOB_JOb ID"},  {"COMPANY:", "txtCompany", "Company"},
                {"LOCATION:", "txtLocation", "Location"}, {"RIG NAME:", "txtRig", "Rig Name"},
                {"STATE:", "txtState", "State/Province"}, {"COUNTY:", "txtCounty", "County/Parish"},
                {"WELL NAME:", "Field40", "UNUSEDSTR2"}};
  int y = 60;
  for (const auto& m : middle) {
    // The value's own name with "cap" in front names its caption. SizeDepthFigures relies on the
    // same pattern in the summary block, where it looks up capStartDepth beside StartDepth.
    Caption(t, QStringLiteral("cap") + QString::fromLatin1(m.name), QString::fromLatin1(m.cap), midCap, y, 1050);
    Value(t, QString::fromLatin1(m.name), QString::fromLatin1(m.field), midVal, y, midW);
    y += kRow;
  }
  // Field40 (the well name) runs to the right edge, below the right column.
  const int rightCap = 6450, rightVal = 7600;
  // The right column uses rows 0 to 5, the last being LblLegalLoc at 60 + 5 * kRow. Field40 stands
  // on row 6 of the middle column, so one more row here would run into the space the well name
  // widens into.
  Caption(t, QStringLiteral("capReportTime"), QStringLiteral("Report Time:"), rightCap, 60, 1150);
  Value(t, QStringLiteral("txtReportTime"), QStringLiteral("REPORT TIME"), rightVal, 60, 650);
  // Bound to no field: formatTitle writes the day count here. It starts at 8300, just after the
  // report time, which ends at 7600 + 650 = 8250.
  Value(t, QStringLiteral("rptcnt"), QString(), 8300, 60, 1500);
  Caption(t, QStringLiteral("capApi"), QStringLiteral("API JOB #"), rightCap, 60 + kRow, 1150);
  Value(t, QStringLiteral("OPTION1"), QStringLiteral("API JOB #"), rightVal, 60 + kRow, 2000);
  Caption(t, QStringLiteral("capWorkOrder"), QStringLiteral("WORK ORDER#"), rightCap, 60 + 2 * kRow, 1150);
  Value(t, QStringLiteral("OPTION2"), QStringLiteral("WorkOrder"), rightVal, 60 + 2 * kRow, 2000);
  Caption(t, QStringLiteral("capField"), QStringLiteral("FIELD:"), rightCap, 60 + 3 * kRow, 1150);
  Value(t, QStringLiteral("txtField"), QStringLiteral("Field"), rightVal, 60 + 3 * kRow, 2000);
  Caption(t, QStringLiteral("capLegal"), QStringLiteral("Legal Desc."), rightCap, 60 + 4 * kRow, 1150);
  // Both legal location labels are filled in ReportStart, as they depend on the job and not on the
  // day's rows.
  CodeValue(t, QStringLiteral("TWN"), rightVal, 60 + 4 * kRow, 2000)->font.bold = true;
  CodeValue(t, QStringLiteral("LblLegalLoc"), rightVal, 60 + 5 * kRow, 2000);

  LetJobValuesGrow(t);
  // The text is a placeholder for the layout; formatTitle replaces it with the session's current
  // report title.
  Label* title = t.addLabel(QStringLiteral("Label1"), QStringLiteral("DAILY REPORT"), 0, 1560, 11000, 300);
  title->font.size = 11;
  title->font.bold = true;
  title->alignment = Qt::AlignHCenter;

  // Drilling summary: seven rows of two caption/value pairs.
  const int blockTop = 1920;
  Heading(t, QStringLiteral("Label49"), QStringLiteral("DRILLING SUMMARY"), 0, blockTop, kLeftColumn);
  const struct {
    const char* cap;
    const char* name;
  } summary[] = {{"Start Depth", "StartDepth"},
                 {"End Depth", "EndDepth"},
                 {"Rotary Hours", "drillhours"},
                 {"Slide Hours:", "Slidehours"},
                 {"Circulating Hours", "Circhours"},
                 {"Below Rotary Hrs.", "BelowRotary"},
                 {"Total Drilled:", "TotalDrilled"},
                 {"Avg. Total  ROP:", "TOTALROP"},
                 {"Total Rotary Drilled:", "TotalRotary"},
                 {"Avg. Rotary ROP:", "ROTARYROP"},
                 {"Total Drilled Sliding:", "TotalSlide"},
                 {"Avg. Slide ROP:", "SLIDEROP"},
                 {"Percent Rotary:", "PercentRotary"},
                 {"Percent Slide:", "PercentSlide"}};
  // Even entries go left and odd ones right, two to a row: i = 5 (BelowRotary) lands at x = 2000
  // on the third row, blockTop + 240 + 2 * kRow. A further pair needs a higher limit here and a
  // larger row count in lowTop, which allows for seven rows.
  for (int i = 0; i < 14; ++i) {
    const int x = (i % 2) * 2000;
    const int row = blockTop + 240 + (i / 2) * kRow;
    // Room for a depth of five figures and two decimals.
    Caption(t, QStringLiteral("cap") + QString::fromLatin1(summary[i].name), QString::fromLatin1(summary[i].cap),
            x + 40, row, 1250, false);
    // The value ends at x + 1960, 40 short of the next pair. SizeDepthFigures keeps this right
    // edge when it widens the two depth figures.
    CodeValue(t, QString::fromLatin1(summary[i].name), x + 1290, row, 670)->alignment = Qt::AlignRight;
  }

  // Drilling parameters and mud data beside the summary.
  const int px = kLeftColumn + 120;
  Heading(t, QStringLiteral("Label105"), QStringLiteral("Drilling Parameters"), px, blockTop, 7000);
  const struct {
    const char* cap;
    const char* name;
  } params[] = {{"WOB", "WOB"}, {"Pick UP", "PICKUP"}, {"Slack Off", "SLACKOFF"}, {"SPM", "SPM"},
                {"RAB", "RAB"}, {"SPP", "SPP"},        {"FlowRate", "FLOWRATE"}};
  // Four to a row, 1800 apart: i = 5 (SPP) lands at x = 4120 + 1800 = 5920 on the second row.
  // mudTop allows for exactly these two rows.
  for (int i = 0; i < 7; ++i) {
    const int x = px + (i % 4) * 1800;
    const int row = blockTop + 240 + (i / 4) * kRow;
    Caption(t, QStringLiteral("cap") + QString::fromLatin1(params[i].name), QString::fromLatin1(params[i].cap), x, row,
            850);
    CodeValue(t, QString::fromLatin1(params[i].name), x + 850, row, 950);
  }

  const int mudTop = blockTop + 240 + 2 * kRow + 60;
  Heading(t, QStringLiteral("lblMud"), QStringLiteral("Mud Data"), px, mudTop, 7000);
  const struct {
    const char* cap;
    const char* name;
  } mud[] = {{"Type", "lblTypeMud"},       {"PV", "lblPV"},     {"SOLID", "LblSOLID"}, {nullptr, nullptr},
             {"Weight", "LBLWT"},          {"GAS", "LBLGAS"},   {"YP", "lblYP"},       {"BHT°", "lblBHTEMP"},
             {"Viscosity", "LblVis"},      {"SAND", "lblSAND"}, {"PH", "lblPH"},       {"Flow T°", "lblflwtemp"},
             {"Chlorides", "lblclorides"}, {"WL", "LBLWL"},     {"Oil %", "lblOP"},    {nullptr, nullptr}};
  for (int i = 0; i < 16; ++i) {
    // An entry without a caption keeps its cell of the grid empty, so the entries after it stay in
    // their columns.
    if (!mud[i].cap) continue;
    const int x = px + (i % 4) * 1800;
    const int row = mudTop + 240 + (i / 4) * kRow;
    // These captions are read as UTF-8, unlike the other tables, because "BHT°" and "Flow T°" hold
    // a character outside ASCII; read as Latin-1, the degree sign would come out as two
    // characters.
    Caption(t, QStringLiteral("cap") + QString::fromLatin1(mud[i].name), QString::fromUtf8(mud[i].cap), x, row, 750);
    // A spelled-out mud type wraps in its box, short of the next caption; the rows under it
    // move down. A metric mud weight with its unit ("1222.23 kg/m3") keeps to one line.
    Label* value = CodeValue(t, QString::fromLatin1(mud[i].name), x + 750, row, 1050);
    value->growWithText();
    KeepColumnGap(*value);
  }

  // Personnel, casing and the BHA in the hole.
  const int lowTop = blockTop + 240 + 7 * kRow + 120;
  Heading(t, QStringLiteral("Label33"), QStringLiteral("PERSONNEL"), 0, lowTop, kLeftColumn);
  const struct {
    const char* cap;
    const char* name;
    const char* field;
  } people[] = {{"Lead Directional :", "txtDD1", "DD1"},
                {"Second Directional :", "txtDD2", "DD2"},
                {"MWD Operator1", "txtMwd1", "Mwd1"},
                {"MWD Operator2", "txtMwd2", "MWD2"},
                {"Directional Company:", "txtDirCompany", "Directional Company"},
                {"Geologist:", "txtGeologist", "Tool Pusher"},
                {"Company Man:", "txtCompanyMan", "Company Rep"}};
  y = lowTop + 240;
  for (const auto& p : people) {
    Caption(t, QStringLiteral("cap") + QString::fromLatin1(p.name), QString::fromLatin1(p.cap), 40, y, 1560);
    // A person's or a company's full name wraps in its box; the rows below move down.
    Value(t, QString::fromLatin1(p.name), QString::fromLatin1(p.field), 1600, y, kLeftColumn - 1600)->growWithText();
    y += kRow;
  }

  const int cx = px, cw = 3300;  // casing: three columns of 1100
  Heading(t, QStringLiteral("Label123"), QStringLiteral("CASING"), cx, lowTop, cw);
  Caption(t, QStringLiteral("capCasingSize"), QStringLiteral("Size"), cx, lowTop + 240, 1100);
  Caption(t, QStringLiteral("Label2"), QStringLiteral("Lb/ft"), cx + 1100, lowTop + 240, 1100);
  Caption(t, QStringLiteral("capSetDepth"), QStringLiteral("Set Depth"), cx + 2200, lowTop + 240, 1100);
  // Only the frame is made here; ReportStart attaches the casing report to it. Growth is allowed
  // because the number of casing strings is not known at layout time.
  SubReport* casing = t.add<SubReport>(QStringLiteral("Casingreport"), cx, lowTop + 240 + kRow, cw, 5 * kRow);
  casing->canGrow = true;

  const int bx = cx + cw + 120;
  Heading(t, QStringLiteral("Label122"), QStringLiteral("BHA"), bx, lowTop, 3000);
  // Spans 7540 to 10540 and has no bound field: formatTitle writes the BHA line into it. The small
  // type and the six rows of height leave room for a long line before the field has to grow.
  Field* bha = Value(t, QStringLiteral("BHASTRING"), QString(), bx, lowTop + 240, 3000);
  bha->font.size = 6;
  bha->height = 6 * kRow;
  bha->canGrow = true;

  // Clears the seven personnel rows, which begin at lowTop + 240, and leaves a gap of 80.
  const int costTop = lowTop + 240 + 7 * kRow + 80;
  Caption(t, QStringLiteral("capSignature"), QStringLiteral("Signature:"), 40, costTop + 100, 900);
  t.addLine(QStringLiteral("lineSignature"), 950, costTop + 300, kLeftColumn, costTop + 300);
  // The two captions and their two amounts are shown or hidden together by ReportStart, which
  // lists all four names; a cost control added here has to join that list.
  Caption(t, QStringLiteral("Label41"), QStringLiteral("Daily Cost"), cx, costTop, 1400);
  CodeValue(t, QStringLiteral("DAILYCOST"), cx + 1400, costTop, 2000);
  Caption(t, QStringLiteral("Label42"), QStringLiteral("Cummulative Cost:"), cx, costTop + kRow, 1400);
  CodeValue(t, QStringLiteral("TOTALCOST"), cx + 1400, costTop + kRow, 2000);

  const int incTop = costTop + 2 * kRow + 100;
  const struct {
    const char* cap;
    const char* name;
    const char* field;
  } surveys[] = {{"Incl. In:", "txtIncIn", "Inc Inc"},
                 {"Azm. In:", "txtAzmIn", "Azimuth In"},
                 {"Incl. Out:", "txtIncOut", "Inc Out"},
                 {"Azm. Out:", "txtAzmOut", "Azimuth Out"}};
  for (int i = 0; i < 4; ++i) {
    Caption(t, QStringLiteral("cap") + QString::fromLatin1(surveys[i].name), QString::fromLatin1(surveys[i].cap),
            40 + i * 2800, incTop, 900);
    // Each pair is 2800 wide, with the value 900 to the right of its caption: the third one (Incl.
    // Out) has its caption at 5640 and its value at 6540.
    Value(t, QString::fromLatin1(surveys[i].name), QString::fromLatin1(surveys[i].field), 40 + i * 2800 + 900, incTop,
          1200);
  }

  const int commentTop = incTop + kRow + 100;
  AddGeneralComment(t, commentTop);
  // Runs when the title is formatted, long after the constructor has returned. The lambda refers
  // to the section itself, not to the local name, so the section must stay at its address as long
  // as the report may print. The header of a day without rows is filled first, and formatTitle
  // then works on the result.
  t.onFormat = [this, &t] {
    FillHeaderOfADayWithoutRows(*this, t);
    formatTitle();
  };

  // ---- page header: the column headings ---------------------------------------------
  Section& ph = addSection(SectionKind::PageHeader, QStringLiteral("PageHeader"), 300);
  const struct {
    const char* cap;
    int x;
    int w;
  } columns[] = {
      {"Date", 0, 850},           {"Start Time", 850, 750}, {"End Time", 1600, 750},       {"Hours", 2350, 650},
      {"Start Depth", 3000, 900}, {"End Depth", 3900, 900}, {"Activity Code", 4800, 1500}, {"Comment", 6300, 4000}};
  int n = 0;
  for (const auto& c : columns) {
    // The comment heading gets the fixed name Label17 because formatPageHeader looks it up to
    // widen it; the others are numbered lblColumn0 to lblColumn6.
    Label* l = ph.addLabel(n == 7 ? QStringLiteral("Label17") : QStringLiteral("lblColumn%1").arg(n),
                           QString::fromLatin1(c.cap), c.x, 40, c.w, 220);
    l->font.size = 7;
    l->font.bold = true;
    // The date, activity code and comment are set left and the times, hours and depths between
    // them centred. The detail cells repeat this test, so headings and values line up.
    l->alignment = n == 0 || n >= 6 ? Qt::AlignLeft : Qt::AlignHCenter;
    ++n;
  }
  ph.addLine(QStringLiteral("lineHeading"), 0, 280, 11520, 280);
  ph.onFormat = [this] { formatPageHeader(); };

  // ---- detail: one activity row ------------------------------------------------------
  Section& d = addSection(SectionKind::Detail, QStringLiteral("Detail"), 200);
  const struct {
    const char* name;
    const char* field;
    int x;
    // x and w repeat those of the page header's columns, and each cell starts where the previous
    // one ends (4800 + 1500 = 6300 for the comment). A change to one table has to be made in the
    // other.
    int w;
  } cells[] = {{"txtDate", "QDAYITEMS_Date", 0, 850},
               {"txtStart", "Start Time", 850, 750},
               {"txtEnd", "End Time", 1600, 750},
               {"txtHours", "Delta Time", 2350, 650},
               {"txtStartDepth", "Start Depth", 3000, 900},
               {"txtEndDepth", "End Depth", 3900, 900},
               {"txtCode", "Code", 4800, 1500},
               {"txtComment", "QDAYITEMS_Comment", 6300, 4000}};
  n = 0;
  for (const auto& c : cells) {
    Field* f = d.addField(QString::fromLatin1(c.name), QString::fromLatin1(c.field), c.x, 0, c.w, 200);
    f->font.size = 7;
    f->alignment = n == 0 || n >= 6 ? Qt::AlignLeft : Qt::AlignHCenter;
    ++n;
  }
  // Formats are set by name after the loop because just these two cells have a fixed one; the
  // depth cells get theirs in ReportStart, once the length unit is known.
  d.get<Field>(QStringLiteral("txtDate")).outputFormat = QStringLiteral("d-mmm-yy");
  d.get<Field>(QStringLiteral("txtHours")).outputFormat = QStringLiteral("#,##0.00");
  d.get<Field>(QStringLiteral("txtComment")).canGrow = true;
  d.onFormat = [this] { formatDetail(); };

  // ---- page footer ------------------------------------------------------------------
  Section& pf = addSection(SectionKind::PageFooter, QStringLiteral("PageFooter"), 300);
  pf.addLine(QStringLiteral("lineFooter"), 0, 20, 11520, 20);
  Label* name =
      pf.addLabel(QStringLiteral("lblFooterName"), QStringLiteral("Torvish II Daily Report"), 0, 60, 3000, 220);
  name->font.size = 7;
  name->font.italic = true;
  // The right-aligned text ends at 10800 and Totnum begins at 10830, so the label's closing " of "
  // and the page count read as one phrase.
  Label* page = pf.addLabel(QStringLiteral("Pagenumbr"), QString(), 4000, 60, 6800, 220);
  page->font.size = 7;
  page->alignment = Qt::AlignRight;
  Field* count = pf.addField(QStringLiteral("Totnum"), QString(), 10830, 60, 600, 220);
  count->font.size = 7;
  // The total is supplied by the report as a special field; formatPageHeader writes only the
  // number of the current page.
  count->special = SpecialField::PageCount;
}

// Sets what stays the same for the whole run. The cost flag must be read before the cost controls
// are switched, and the sub-report frame must exist before its report is attached.
void DailyReport::ReportStart() {
  Session& s = session();
  // This one unit set supplies the casing caption, the depth format and the width of the depth
  // figures, so the three always agree.
  const units::UnitSet& u = units::UnitSets()[1];
  // 1. Whether the job's costs are printed.
  s.reportOptions.ShowCostFlag =
      int(Val(ReadINI(kSettingsFile, QStringLiteral("DATABASE"), QStringLiteral("CostFlag"))));
  // 2.
  StartOrientation(Orientation::Portrait, true);
  // 3. The casing weight caption in the job's units.
  get<Label>(QStringLiteral("Label2")).text = u.UnitName(Quantity::WEIGHT) + u'/' + u.UnitName(Quantity::LENGTH);
  // 4. Heading colours.
  PaintScheme({{0, {"Label49"}}, {1, {"Label33"}}, {3, {"Label48", "Label122", "Label123", "Label105", "lblMud"}}});
  // 5. Costs only when asked for.
  for (const char* name : {"Label41", "Label42", "DAILYCOST", "TOTALCOST"})
    control(QString::fromLatin1(name))->visible = s.reportOptions.ShowCostFlag != 0;
  // 6, 7. The legal location of the job.
  Widenlabel(get<Label>(QStringLiteral("TWN")));
  Widenlabel(get<Label>(QStringLiteral("LblLegalLoc")));
  // Heading and text come from a single lookup by job number and go into the two labels below.
  const LegalLocationCaption legal = JobLegalLocation(JobDatabase(), s.context.CurrentJobID);
  get<Label>(QStringLiteral("TWN")).text = legal.heading;
  get<Label>(QStringLiteral("LblLegalLoc")).text = legal.text;
  // 8. The casing in the hole.
  get<SubReport>(QStringLiteral("Casingreport")).report = std::make_shared<CasingReportDaily>();
  // Column captions only over a list that prints rows.
  const bool casingListed = CasingReportDaily::LoadCasingTable(false) > 0;
  // This hides Label2 as well when no casing is listed, although its unit text has been set above;
  // the CASING heading itself stays.
  for (const char* name : {"capCasingSize", "Label2", "capSetDepth"})
    get<Label>(QString::fromLatin1(name)).visible = casingListed;

  // The depth columns keep the job's precision.
  const QString depth = u.UnitFactor(Quantity::LENGTH) == 1.0 ? QStringLiteral("#") : QStringLiteral("0.0");
  // A length factor of exactly 1.0 means feet, shown without decimals; with another unit one
  // decimal is kept, so 3048.04 prints as 3048.0.
  get<Field>(QStringLiteral("txtStartDepth")).outputFormat = depth;
  get<Field>(QStringLiteral("txtEndDepth")).outputFormat = depth;
  // Comes after the unit is known, as the room needed depends on the length factor.
  SizeDepthFigures(u.UnitFactor(Quantity::LENGTH));
}

// Measures the longest possible figure in the label's own font and moves the left edge only. The
// measured text is "999999.99" in feet and "304800.00" for a factor of 0.3048. Changing the font
// of StartDepth or EndDepth after this call would make the measured width stale.
void DailyReport::SizeDepthFigures(double lengthFactor) {
  // The day's start and end depths hold the deepest depth the job's length unit can give:
  // their values grow to the left, into the room their captions leave.
  const QString deepest = Format(kDeepestDepthFeet * lengthFactor, QStringLiteral("0.00"));
  for (const auto& [caption, value] :
       {std::pair{"capStartDepth", "StartDepth"}, std::pair{"capEndDepth", "EndDepth"}}) {
    Label& figure = get<Label>(QString::fromLatin1(value));
    Label& name = get<Label>(QString::fromLatin1(caption));
    const int right = figure.left + figure.width;
    // Rounded up so that no fraction of a unit is cut off: a text width of 612.3 needs 613 + 40 =
    // 653.
    const int needed = int(std::ceil(metrics::TextWidth(figure.font, deepest))) + kDepthFigurePadding;
    // A figure that already fits is left as it is. This also makes a repeated call harmless,
    // because a widened figure meets the test the next time.
    if (needed <= figure.width) continue;
    // If 800 were needed, StartDepth with its right edge at 1960 would move from 1290 to 1160.
    figure.left = right - needed;
    figure.width = needed;
    // The caption gives up what the figure took: in that example it shrinks from 1250 to 1160 - 40
    // = 1120. The lower bound of 0 prevents a negative width when the figure reaches past the
    // caption's left edge.
    name.width = std::max(0, figure.left - name.left);
  }
}

// Fills the title block from the session and the database each time the section is formatted,
// after the handler has dealt with a day without rows.
void DailyReport::formatTitle() {
  Session& s = session();
  const SessionContext& c = s.context;
  auto label = [this](const char* name) -> Label& { return get<Label>(QString::fromLatin1(name)); };

  LoadReportLogo(get<Image>(QStringLiteral("Image2")));
  label("Label1").text = s.reportOptions.CurrentReportTitle;

  const QSqlDatabase db = JobDatabase();
  const QString dayCount = DayCountText(db, c.CurrentJobID, c.CurrentReportDate);
  // An empty result leaves the field's present text alone instead of clearing it.
  if (!dayCount.isEmpty()) get<Field>(QStringLiteral("rptcnt")).text = dayCount;

  // The day's rows are read once and used twice: for the title values and for finding the BHA in
  // the hole, so both rest on the same data.
  const std::vector<QSqlRecord> rows = ReadReportDayRows(db);
  FillDayTitle(*this, rows, QString(), 6);
  const int bha = FindBhaInHole(rows);
  Field& bhaLine = get<Field>(QStringLiteral("BHASTRING"));
  // The number found in the day's rows selects the BHA, and together with the job it yields the
  // printed line.
  bhaLine.text = BhaLineText(db, c.CurrentJobID, bha);
  bhaLine.font.size = 6;

  label("lblTypeMud").font.size = 8;

  for (const char* name : {"rptcnt", "OPTION1", "OPTION2", "txtField", "Field40", "Field15", "BHASTRING"})
    Widenfield(get<Field>(QString::fromLatin1(name)));
  // The list goes through control() and dereferences the result, so each name must belong to a
  // control that exists in the report. Hidden cost labels are still there and may be listed.
  for (const char* name : {"Label1", "Label105", "SPM", "lblMud", "lblBHTEMP", "LblSOLID", "lblflwtemp", "lblOP",
                           "Label122", "Label48", "DAILYCOST", "TOTALCOST"})
    Widenlabel(*control(QString::fromLatin1(name)));
}

// Runs for the page header but also writes the footer's Pagenumbr label, so the number is in place
// before the footer of the same page is printed.
void DailyReport::formatPageHeader() {
  SetPageFrame();
  Widenlabel(get<Label>(QStringLiteral("Label17")));
  get<Label>(QStringLiteral("Pagenumbr")).text = QStringLiteral("Daily Report for JOB#: ") +
                                                 session().context.CurrentJobID + QStringLiteral(" - Page ") +
                                                 Str(pageNumber()) + QStringLiteral(" of ");
}

// Shades every other row. From 0 the toggle gives a = 0, a white row, and becomes -1; the next row
// gets a = 1, is shaded and sets it back to 0. Taking the absolute value is what turns the -1 into
// the shaded case.
void DailyReport::formatDetail() {
  Section& d = *detail();
  Widenfield(d.get<Field>(QStringLiteral("txtComment")));
  const int a = std::abs(rowToggle_);
  rowToggle_ = a - 1;
  const QColor shade = a == 1 ? QColor(0xFF, 0xFF, 0xC0) : QColor(Qt::white);
  for (const auto& c : d.controls()) {
    c->backColor = shade;
    // Without the opaque style the shade set above would not be painted behind the text.
    c->backStyle = BackStyle::Opaque;
  }
}

// Goes through the same logo step for Image2 as formatTitle does, this time at the end of the run.
void DailyReport::ReportEnd() { LoadReportLogo(get<Image>(QStringLiteral("Image2"))); }

}  // namespace kelvane::daily
