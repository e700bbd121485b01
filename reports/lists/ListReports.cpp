/*
 * Builds four list reports: tools on location, tool utilization, pipe tally and personnel
 * activity. The constructors lay out sections and controls and attach the handlers; ReportStart
 * then sets the page orientation and the values that hold for the whole run, and the handlers fill
 * or resize controls while sections are formatted. Controls are looked up by name, often from the
 * handler of another section, so a renamed control must be renamed in each lookup too. Columns are
 * bound through Value, while CodeValue makes labels that wait for code to fill them.
 */
#include "reports/lists/ListReports.h"

#include <QSqlQuery>

#include "core/db/Database.h"
#include "core/format/FieldValue.h"
#include "core/format/Format.h"
#include "core/format/Number.h"
#include "core/session/Session.h"
#include "reports/common/HeaderValues.h"
#include "reports/common/Logos.h"
#include "reports/daily/Layout.h"
#include "reports/daily/ReportDayRows.h"

namespace kelvane::lists {

using namespace reports;
using daily::Caption;
using daily::CodeValue;
using daily::Value;

namespace {

constexpr int kRow = daily::kLayoutRow;
constexpr int kMargin = 720;
// 12240 less two margins of 720 leaves 10800 twips, the width that the column positions below are
// fitted to.
constexpr int kWidth = 12240 - 2 * kMargin;  // portrait letter

// The notes beside the colours give the bytes in blue, green, red order, the reverse of QColor's
// arguments.
const QColor kLightYellow(0xFF, 0xFF, 0xC0);  // &HC0FFFF
const QColor kLightRed(0xFF, 0x80, 0x80);     // &H8080FF

QString Text(const char* s) { return QString::fromLatin1(s); }

void SetMargins(Report& r) {
  // These margins and kWidth both come from kMargin. Changing one without the other would push
  // full-width bands past the printable area or leave a gap at the right.
  r.pageSettings.leftMargin = r.pageSettings.rightMargin = kMargin;
  r.pageSettings.topMargin = r.pageSettings.bottomMargin = kMargin;
  r.pageSettings.orientation = Orientation::Portrait;
}

// A band across the page (group names, titles), painted at report start.
Label* Band(Section& s, const QString& name, const QString& text, int y, int height = 260) {
  Label* l = s.addLabel(name, text, 0, y, kWidth, height);
  l->font.size = 10;
  l->font.bold = true;
  // A label has to be opaque for its background colour to show; the colour itself is set later.
  l->backStyle = BackStyle::Opaque;
  return l;
}

// The job block of the list headers, bound to the job record's columns; returns its bottom.
int AddJobBlock(Section& s, const char* countyField, const char* wellCaption) {
  // The logo box ends at 2160, just left of the captions at 2300. It stays empty here and gets its
  // picture from the format handler of the header that holds it.
  Image* logo = s.add<Image>(QStringLiteral("Image1"), 0, 60, 2160, 1440);
  logo->sizeMode = SizeMode::Zoom;
  // The rows differ between reports just in the county column and the well caption, which the
  // caller passes in. Caption controls are named "cap" plus the value's name, for example
  // captxtJobId.
  const struct {
    const char* cap;
    const char* name;
    const char* field;
  } rows[] = {{"JOB NO.:", "txtJobId", "Job ID"},         {"COMPANY:", "txtCompany", "Company"},
              {"LOCATION:", "txtLocation", "Location"},   {"RIG NAME:", "txtRig", "Rig Name"},
              {"STATE:", "txtState", "State/Province"},   {"COUNTY:", "txtCounty", countyField},
              {wellCaption, "txtWell", "UNUSEDSTR2"}};
  int y = 60;
  for (const auto& r : rows) {
    Caption(s, QStringLiteral("cap") + Text(r.name), Text(r.cap), 2300, y, 1100);
    Value(s, Text(r.name), Text(r.field), 3400, y, 3000);
    y += kRow;
  }
  // Seven rows starting at 60 put the bottom at 60 + 7 * kRow. A caller that places something
  // below the block must also allow for the logo, which ends at 1500.
  return y;
}

// A summary field of a group footer: count or sum of `field` over the group.
Field* GroupSum(Section& s, const QString& name, const QString& field, const QString& group, int x, int y, int w,
                SummaryFunc func = SummaryFunc::Sum) {
  Field* f = Value(s, name, field, x, y, w, func == SummaryFunc::Count ? QStringLiteral("#,##0") : QStringLiteral("#,##0.00"));
  // These three settings work together: the total runs over one group and is tied to that group by
  // the name of its header section, such as GroupHeader1, not by the name of the grouping column.
  f->summaryType = SummaryType::SubTotal;
  f->summaryFunc = func;
  f->summaryGroup = group;
  f->font.bold = true;
  return f;
}

void PageFooter(Report& r, const char* name) {
  Section& pf = r.addSection(SectionKind::PageFooter, QStringLiteral("PageFooter"), 300);
  pf.addLine(QStringLiteral("lineFooter"), 0, 20, kWidth, 20);
  Caption(pf, QStringLiteral("lblFooterName"), Text(name), 0, 60, 3000)->font.italic = true;
  // The label is right-aligned and ends at kWidth - 700, where the page count begins, so "Page: 2
  // of " and the total read as one phrase. Its text is set by the page header handler of the
  // report that uses this footer.
  CodeValue(pf, QStringLiteral("PageNumbr"), 3000, 60, kWidth - 3700)->alignment = Qt::AlignRight;
  Field* count = pf.addField(QStringLiteral("Totnum"), QString(), kWidth - 700, 60, 700, kRow);
  count->font.size = 7;
  // The total is left to the report engine, as the number of pages is not known while the first
  // pages are being formatted.
  count->special = SpecialField::PageCount;
}

}  // namespace

// ---- tools on location ---------------------------------------------------------------------

ActiveReport4::ActiveReport4() : CommonReport(QStringLiteral("ActiveReport4")) {
  SetMargins(*this);
  Section& rh = addSection(SectionKind::ReportHeader, QStringLiteral("ReportHeader"), 2000);
  const int bottom = AddJobBlock(rh, "County/Parish", "WELL NAME:");
  // The title goes below the job block or the logo, whichever reaches lower: the floor of 1560
  // clears the logo's bottom at 1500, so the title starts at 1620 or further down.
  Band(rh, QStringLiteral("lblTitle"), QStringLiteral("Tools on Location"), std::max(bottom, 1560) + 60, 300)
      ->alignment = Qt::AlignHCenter;
  rh.onFormat = [this] {
    Widenlabel(get<Label>(QStringLiteral("lblTitle")));
    LoadReportLogo(get<Image>(QStringLiteral("Image1")));
  };

  // This header has no height and prints nothing. It serves as a hook that runs for each page and
  // writes the running page number into the footer's PageNumbr label.
  addSection(SectionKind::PageHeader, QStringLiteral("PageHeader"), 0).onFormat = [this] {
    get<Label>(QStringLiteral("PageNumbr")).text = QStringLiteral("TOOL LIST for JOB #:") +
                                                   session().context.CurrentJobID + QStringLiteral(" -Page: ") +
                                                   QString::number(pageNumber()) + QStringLiteral(" of ");
  };

  // Columns: serial, description, manufacturer, OD and ID, length, top and bottom connection.
  const int xSerial = 0, xDesc = 1400, xMfg = 4300, xOD = 5700, xID = 6500, xLength = 7300, xTop = 8300;
  Section& gh = addGroup(QStringLiteral("GroupHeader1"), QStringLiteral("GroupFooter1"), QStringLiteral("Tool Group"),
                         820, 320);
  // A tool group's heading is never left alone at the foot of a page.
  gh.keepWithNext = true;
  Field* group = gh.addField(QStringLiteral("txtToolGroup"), QStringLiteral("Tool Group"), 0, 60, kWidth, 260);
  group->font.size = 10;
  group->font.bold = true;
  group->backStyle = BackStyle::Opaque;
  // The heading spans from xOD to xLength, 5700 to 7300, and so covers the OD and ID columns but
  // not the length.
  Caption(gh, QStringLiteral("lblDimensions"), QStringLiteral("DIMENSIONS"), xOD, 380, xLength - xOD)->alignment =
      Qt::AlignHCenter;
  Caption(gh, QStringLiteral("lblConnections"), QStringLiteral("Connections"), xTop, 380, kWidth - xTop)->alignment =
      Qt::AlignHCenter;
  // A width is the distance to the next column's start, so moving one x constant shifts the
  // heading and the detail cells together. The two connection columns halve what is left: 10800 -
  // 8300 = 2500, or 1250 each.
  const struct {
    const char* cap;
    const char* name;
    int x;
    int w;
  } headings[] = {{"Serial Number", "lblSerial", xSerial, xDesc - xSerial},
                  {"Description", "lblDescription", xDesc, xMfg - xDesc},
                  {"MFG", "lblMfg", xMfg, xOD - xMfg},
                  {"OD", "lblOD", xOD, xID - xOD},
                  {"ID", "lblID", xID, xLength - xID},
                  {"LENGTH", "lblLength", xLength, xTop - xLength},
                  {"TOP ", "lblTop", xTop, (kWidth - xTop) / 2},
                  {"BOTTOM", "lblBottom", xTop + (kWidth - xTop) / 2, (kWidth - xTop) / 2}};
  for (const auto& h : headings) Caption(gh, Text(h.name), Text(h.cap), h.x, 600, h.w);
  for (const char* name : {"lblOD", "lblID", "lblLength", "lblTop", "lblBottom"})
    gh.get<Label>(Text(name)).alignment = Qt::AlignHCenter;
  gh.onFormat = [this] {
    Section& g = *section(QStringLiteral("GroupHeader1"));
    Widenfield(g.get<Field>(QStringLiteral("txtToolGroup")));
    // The connections heading spans to the right edge; top and bottom share it.
    Label& connections = g.get<Label>(QStringLiteral("lblConnections"));
    // The width of the connections heading comes first, because the two columns below it are cut
    // from it: with 2500 left, both get 1250 and the bottom column starts at 9550.
    connections.width = PrintWidthRemaining(connections);
    Label& top = g.get<Label>(QStringLiteral("lblTop"));
    Label& bottom = g.get<Label>(QStringLiteral("lblBottom"));
    top.width = bottom.width = connections.width / 2;
    bottom.left = top.left + top.width;
  };

  Section& d = addSection(SectionKind::Detail, QStringLiteral("Detail"), kRow);
  Value(d, QStringLiteral("txtSerial"), QStringLiteral("Serial Number"), xSerial, 0, xDesc - xSerial);
  // A long description wraps and its row grows.
  Value(d, QStringLiteral("txtDescription"), QStringLiteral("Description"), xDesc, 0, xMfg - xDesc - 60)->growWithText();
  // The manufacturer stays on one line, so among these cells the description is the one set up to
  // make the row grow.
  Value(d, QStringLiteral("txtMfg"), QStringLiteral("Manufacturer"), xMfg, 0, xOD - xMfg)->wordWrap = false;
  Value(d, QStringLiteral("txtOD"), QStringLiteral("ODFrac"), xOD, 0, xID - xOD)->alignment = Qt::AlignHCenter;
  Value(d, QStringLiteral("txtID"), QStringLiteral("IDFrac"), xID, 0, xLength - xID)->alignment = Qt::AlignHCenter;
  Value(d, QStringLiteral("txtLength"), QStringLiteral("Length"), xLength, 0, xTop - xLength, QStringLiteral("#,##0.00"));
  Value(d, QStringLiteral("txtTop"), QStringLiteral("Top Connection"), xTop, 0, (kWidth - xTop) / 2)->alignment =
      Qt::AlignHCenter;
  Value(d, QStringLiteral("txtBottom"), QStringLiteral("Bottom Connection"), xTop + (kWidth - xTop) / 2, 0,
        (kWidth - xTop) / 2)
      ->alignment = Qt::AlignHCenter;
  // The same halving as in the group header keeps the values under their headings. The bottom
  // cell's position depends on the new width of the top cell, so the width is set first.
  d.onFormat = [this] {
    Section& s = *detail();
    Field& top = s.get<Field>(QStringLiteral("txtTop"));
    Field& bottom = s.get<Field>(QStringLiteral("txtBottom"));
    top.width = bottom.width = PrintWidthRemaining(top) / 2;
    bottom.left = top.left + top.width;
  };

  // addGroup created the footer together with its header; partner() leads from one to the other.
  Section& gf = *gh.partner();
  Caption(gf, QStringLiteral("lblToolCount"), QStringLiteral("TOOL COUNT"), xTop, 60, (kWidth - xTop) / 2)->alignment =
      Qt::AlignHCenter;
  GroupSum(gf, QStringLiteral("txtToolCount"), QStringLiteral("Serial Number"), QStringLiteral("GroupHeader1"),
           xTop + (kWidth - xTop) / 2, 60, (kWidth - xTop) / 2, SummaryFunc::Count)
      ->alignment = Qt::AlignHCenter;
  gf.addLine(QStringLiteral("lineGroup"), xTop, 20, kWidth, 20);
  // The lookups go through the whole report, so they find the detail's cells from inside the
  // footer. The detail handler has moved them by the time a group with rows reaches its footer,
  // and the constructor's positions would no longer fit.
  gf.onFormat = [this] {
    // Under the connection columns as the detail placed them.
    const Field& top = get<Field>(QStringLiteral("txtTop"));
    const Field& bottom = get<Field>(QStringLiteral("txtBottom"));
    Label& caption = get<Label>(QStringLiteral("lblToolCount"));
    Field& count = get<Field>(QStringLiteral("txtToolCount"));
    caption.left = top.left;
    caption.width = top.width;
    count.left = bottom.left;
    count.width = bottom.width;
  };

  PageFooter(*this, "TOOL LIST REPORT");
}

void ActiveReport4::ReportStart() {
  // Points the report at the job database. The query is not set here, so the record source has to
  // be supplied by whoever runs the report.
  dataControl.connect = QStringLiteral("Access");
  dataControl.databaseName = session().context.JobDatabasePath;
  StartOrientation(Orientation::Portrait, true);
  ApplySchemeColors(get<Label>(QStringLiteral("lblTitle")), 0);
  ApplySchemeColors(get<Field>(QStringLiteral("txtToolGroup")), 1);
}

// ---- tool utilization ----------------------------------------------------------------------

ActiveReport9::ActiveReport9() : CommonReport(QStringLiteral("ActiveReport9")) {
  SetMargins(*this);
  Section& rh = addSection(SectionKind::ReportHeader, QStringLiteral("ReportHeader"), 1700);
  AddJobBlock(rh, "Country", "Well Name:");
  // A second column to the right of the job block, whose values end at 6400. The field name is
  // bound to the record, while the two legal description labels are filled once in ReportStart.
  Caption(rh, QStringLiteral("capField"), QStringLiteral("FIELD:"), 6600, 60, 900);
  Value(rh, QStringLiteral("txtField"), QStringLiteral("Field"), 7500, 60, 3000);
  Caption(rh, QStringLiteral("capLegal"), QStringLiteral("Legal Desc."), 6600, 60 + kRow, 900);
  CodeValue(rh, QStringLiteral("TWN"), 7500, 60 + kRow, 3000)->font.bold = true;
  CodeValue(rh, QStringLiteral("LblLegalLoc"), 7500, 60 + 2 * kRow, 3000);
  rh.onFormat = [this] {
    Widenfield(get<Field>(QStringLiteral("txtField")));
    LoadReportLogo(get<Image>(QStringLiteral("Image1")));
  };

  Section& ph = addSection(SectionKind::PageHeader, QStringLiteral("PageHeader"), 380);
  Band(ph, QStringLiteral("lblTitle"), QStringLiteral("Tool Utilization Report"), 40, 300)->alignment = Qt::AlignHCenter;
  // Besides widening the title, this writes the page text into the footer's label. The job number
  // comes from the current record here, not from the session as in the tools on location report.
  ph.onFormat = [this] {
    Widenlabel(get<Label>(QStringLiteral("lblTitle")));
    get<Label>(QStringLiteral("PageNumbr")).text = QStringLiteral("TOOL UTILIZATION REPORT for JOB #: ") +
                                                   fieldText(QStringLiteral("JOB ID")) + QStringLiteral(" - Page: ") +
                                                   QString::number(pageNumber()) + QStringLiteral(" of ");
  };

  // The columns of the BHA lines and of both summaries.
  const struct {
    const char* heading;
    const char* field;
  } values[] = {{"Rotary Hours", "TRotarytime"}, {"Slide Hours", "TSlidetime"},     {"Total Hours", "TDtime"},
                {"Circ. Hours", "tcirctime"},    {"Below Rotary", "HOURSBELOWROT"}, {"Amount Drilled", "TDDepth"}};
  const int x0 = 1500, w = 1200;

  Section& g1 = addGroup(QStringLiteral("GroupHeader1"), QStringLiteral("GroupFooter1"), QStringLiteral("Cost Group"),
                         320, 560);
  // A heading is never left alone at the foot of a page: it goes with its first tool and row.
  g1.keepWithNext = true;
  Label* costGroup = Caption(g1, QStringLiteral("lblCostGroup"), QStringLiteral("Group types go here"), 0, 60, kWidth);
  costGroup->font.size = 10;
  // The header handler also prepares the caption of the group's footer, while a record of that
  // cost group is current. The caption then stands until the next cost group's header replaces it.
  g1.onFormat = [this] {
    get<Label>(QStringLiteral("lblCostGroup")).text = fieldText(QStringLiteral("Cost Group"));
    get<Label>(QStringLiteral("lblGroupSummary")).text = QStringLiteral("<< Summary for ") +
                                                          fieldText(QStringLiteral("Cost Group"));
  };
  // Adds the cost group to the table of contents. The test skips the case where no record is
  // current, such as an empty report, since there would be no name to enter.
  g1.onAfterPrint = [this] {
    if (!bof() && !eof()) addTocEntry(fieldText(QStringLiteral("COST GROUP")));
  };

  // Serial numbers are nested inside the cost group, so this footer closes before the one of
  // GroupHeader1 and its sums cover a single tool.
  Section& g2 = addGroup(QStringLiteral("GroupHeader2"), QStringLiteral("GroupFooter2"), QStringLiteral("Serial Number"),
                         520, 300);
  g2.keepWithNext = true;
  Label* serial = Caption(g2, QStringLiteral("lblSerial"), QStringLiteral("Serial Numbers go here"), 200, 40, kWidth - 200);
  serial->font.size = 8;
  Caption(g2, QStringLiteral("lblBhaHeading"), QStringLiteral("BHA #"), 200, 280, x0 - 200);
  for (int i = 0; i < 6; ++i)
    Caption(g2, QStringLiteral("lblHeading%1").arg(i), Text(values[i].heading), x0 + i * w, 280, w)->alignment =
        Qt::AlignRight;
  // Like the cost group's handler, this one fills its own heading and the summary caption in the
  // matching footer.
  g2.onFormat = [this] {
    get<Label>(QStringLiteral("lblSerial")).text =
        fieldText(QStringLiteral("Serial Number")) + QStringLiteral(" - ") + fieldText(QStringLiteral("Description"));
    get<Label>(QStringLiteral("lblSerialSummary")).text = QStringLiteral("<< Summary for ") +
                                                           fieldText(QStringLiteral("Serial Number"));
  };

  Section& d = addSection(SectionKind::Detail, QStringLiteral("Detail"), kRow);
  Value(d, QStringLiteral("txtBha"), QStringLiteral("BHA #"), 200, 0, x0 - 200);
  for (int i = 0; i < 6; ++i)
    Value(d, QStringLiteral("txtValue%1").arg(i), Text(values[i].field), x0 + i * w, 0, w, QStringLiteral("#,##0.00"));

  // Per serial number and per cost group: the number of BHA lines and the sums.
  Section& f2 = *g2.partner();
  Section& f1 = *g1.partner();
  // Describes one summary line, so that the loop below can lay out the serial number footer and
  // the cost group footer in the same way. The prefix keeps the control names apart, as in
  // txtSerialSum0 and txtGroupSum0.
  struct Summary {
    Section* section;
    const char* prefix;
    const char* group;
    const char* caption;
    int y;
  };
  for (const Summary& s : {Summary{&f2, "Serial", "GroupHeader2", "lblSerialSummary", 40},
                           Summary{&f1, "Group", "GroupHeader1", "lblGroupSummary", 100}}) {
    // The count stands in the BHA column and covers the lines of its own group, because the group
    // name decides where the subtotal starts again.
    GroupSum(*s.section, QStringLiteral("txt%1Count").arg(Text(s.prefix)), QStringLiteral("BHA #"), Text(s.group), 200,
             s.y, x0 - 200, SummaryFunc::Count);
    for (int i = 0; i < 6; ++i)
      GroupSum(*s.section, QStringLiteral("txt%1Sum%2").arg(Text(s.prefix)).arg(i), Text(values[i].field),
               Text(s.group), x0 + i * w, s.y, w);
    // The caption takes the space right of the last sum: it starts at 1500 + 7200 + 60 = 8760 and
    // is 2040 wide, which ends at 10800. Its text stays empty until the group header handlers set
    // it.
    Caption(*s.section, Text(s.caption), QString(), x0 + 6 * w + 60, s.y, kWidth - x0 - 6 * w - 60)->font.italic = true;
  }
  f1.addLine(QStringLiteral("lineGroup"), 0, 40, kWidth, 40);
  // Adds the serial number below its cost group in the table of contents; the backslash separates
  // the two levels of the path.
  f2.onAfterPrint = [this] {
    if (!bof() && !eof())
      addTocEntry(fieldText(QStringLiteral("COST GROUP")) + u'\\' + fieldText(QStringLiteral("Serial Number")));
  };

  PageFooter(*this, "TOOL UTILIZATION");
}

void ActiveReport9::ReportStart() {
  // Unlike the other three reports here, this one leaves dataControl alone, so connection and
  // record source have to be set from outside. The legal location is looked up once for the
  // session's current job, as it is the same on all pages.
  StartOrientation(Orientation::Portrait, true);
  Widenlabel(get<Label>(QStringLiteral("TWN")));
  Widenlabel(get<Label>(QStringLiteral("LblLegalLoc")));
  const LegalLocationCaption legal = daily::JobLegalLocation(daily::JobDatabase(), session().context.CurrentJobID);
  get<Label>(QStringLiteral("TWN")).text = legal.heading;
  get<Label>(QStringLiteral("LblLegalLoc")).text = legal.text;
  ApplySchemeColors(get<Label>(QStringLiteral("lblTitle")), 0);
}

// ---- pipe tally ----------------------------------------------------------------------------

ActiveReport14::ActiveReport14() : CommonReport(QStringLiteral("ActiveReport14")) {
  SetMargins(*this);
  Section& ph = addSection(SectionKind::PageHeader, QStringLiteral("PageHeader"), 760);
  Caption(ph, QStringLiteral("capJob"), QStringLiteral("Job Number:"), 0, 40, 1100);
  CodeValue(ph, QStringLiteral("txtJob"), 1100, 40, 2500);
  // Four caption and value pairs in steps of 1900. A pair takes 900 + 700 = 1600, so the last one,
  // starting at 9100, ends at 10700 and still fits the width.
  const struct {
    const char* cap;
    const char* name;
  } header[] = {{"BHA", "txtBHA"}, {"Kelly", "txtKelly"}, {"Sensor", "txtSensor"}, {"Start Depth", "txtStartDepth"}};
  int x = 3400;
  for (const auto& h : header) {
    Caption(ph, QStringLiteral("cap") + Text(h.name), Text(h.cap), x, 40, 900);
    CodeValue(ph, Text(h.name), x + 900, 40, 700)->alignment = Qt::AlignRight;
    x += 1900;
  }
  // The widths add up to 10800, exactly kWidth, so widening one column means narrowing another.
  // The cells are labels, not bound fields, because depths, status and colours are worked out per
  // row in formatDetail.
  const struct {
    const char* heading;
    const char* name;
    int w;
  } columns[] = {{"#", "txtJoint", 600},     {"OK?", "txtOK", 600},       {"Pipe", "txtPipe", 900},
                 {"+ BHA", "txtPlusBHA", 1100}, {"+ Kelly", "txtPlusKelly", 1100}, {"-Sensor", "txtSensorDepth", 1100},
                 {"Inc", "txtInc", 800},     {"Azm", "txtAzm", 800},      {"TFO", "txtTFO", 800},
                 {"WOB", "txtWOB", 800},     {"Comment", "txtComment", 2200}};
  Section& d = addSection(SectionKind::Detail, QStringLiteral("Detail"), kRow + 20);
  // x was last used for the header pairs and starts again at the left edge. The loop then places a
  // heading and its cell at the same x.
  x = 0;
  int n = 0;
  for (const auto& c : columns) {
    Caption(ph, QStringLiteral("lblHeading%1").arg(n++), Text(c.heading), x, 440, c.w)->alignment = Qt::AlignHCenter;
    Label* cell = CodeValue(d, Text(c.name), x, 0, c.w);
    cell->alignment = Qt::AlignHCenter;
    x += c.w;
  }
  d.get<Label>(QStringLiteral("txtComment")).alignment = Qt::AlignLeft;
  ph.addLine(QStringLiteral("lineHeadings"), 0, 700, kWidth, 700);
  d.onFormat = [this] { formatDetail(); };
  // The footer holds no controls and acts as spacing; ReportStart sets its real height, so the
  // section has to exist by then.
  addSection(SectionKind::PageFooter, QStringLiteral("PageFooter"), 300);
}

void ActiveReport14::ReportStart() {
  Session& s = session();
  // Its own orientation, whatever the report before it left behind.
  StartOrientation(Orientation::Portrait, true);
  // The footer takes half of the height left over, and never less than zero. With a paper height
  // of 15840 it is (15840 - 1350 - 9450) / 2 = 2520. This comes after StartOrientation, so that
  // the height read is the one of the page in use.
  pageFooter()->height = std::max(0, (paperHeight() - 1350 - 9450) / 2);
  dataControl.connect = QStringLiteral("Access");
  dataControl.databaseName = s.context.JobDatabasePath;
  // The order by pipecnt matters for the result and not just for looks: formatDetail adds up joint
  // lengths row by row, so another order would print other depths.
  dataControl.recordSource = QStringLiteral("Select * from tbljobpipetally where JOBID = ? order by pipecnt");
  dataControl.parameters = {s.context.CurrentJobID};

  // Clears what formatDetail accumulates, so a second run of the same object does not continue
  // from the previous total or row colour. The zeros also stand in when the job has no record; the
  // header then shows 0.00 and an empty job number.
  bhaLength_ = kellyHeight_ = bitToSensor_ = startDepth_ = 0;
  pipeLength_ = 0;
  toggle_ = false;
  QString job;
  QSqlQuery q = db::Exec(daily::JobDatabase(), QStringLiteral("SELECT * FROM [tbljobdata] WHERE [JOBID] = ?"),
                         {s.context.CurrentJobID});
  if (q.next()) {
    // The job number is read by position, from the first column of the table, while the lengths
    // are read by column name.
    job = GetFieldValue(q, 0).toString();
    bhaLength_ = Val(GetFieldValue(q, QStringLiteral("BHALENGTH")));
    kellyHeight_ = Val(GetFieldValue(q, QStringLiteral("KELLYHEIGHT")));
    bitToSensor_ = Val(GetFieldValue(q, QStringLiteral("BITTOSENSOR")));
    startDepth_ = Val(GetFieldValue(q, QStringLiteral("StartDepth")));
  }
  const QString f = QStringLiteral("0.00");
  get<Label>(QStringLiteral("txtJob")).text = job;
  get<Label>(QStringLiteral("txtBHA")).text = Format(bhaLength_, f);
  get<Label>(QStringLiteral("txtKelly")).text = Format(kellyHeight_, f);
  get<Label>(QStringLiteral("txtSensor")).text = Format(bitToSensor_, f);
  get<Label>(QStringLiteral("txtStartDepth")).text = Format(startDepth_, f);
}

// Fills one row and carries the running pipe length on to the next, so it relies on being called
// once per joint, in joint order.
void ActiveReport14::formatDetail() {
  auto label = [this](const char* name) -> Label& { return get<Label>(QString::fromLatin1(name)); };
  const bool used = Val(fieldValue(QStringLiteral("pipeflag"))) != 0;
  const QVariant joint = fieldValue(QStringLiteral("PIPECNT"));
  // A missing joint number prints as blank, not as 0.
  label("txtJoint").text = joint.isValid() ? QString::number(joint.toLongLong()) : QString();
  label("txtOK").text = used ? QStringLiteral("OK") : QStringLiteral("NO");
  label("txtPipe").text = Format(fieldValue(QStringLiteral("MD")), QStringLiteral("#.00"));
  QColor color;
  if (used) {
    // The depths build on each other. With a start depth of 1000, a BHA of 90, a kelly of 40, a
    // bit to sensor distance of 50 and a first joint of 31.5, the row shows 1121.5 with the BHA,
    // 1161.5 with the kelly and 1111.5 at the sensor. A second joint of 30.5 raises the pipe total
    // to 62 and the first figure to 1152.
    pipeLength_ += fieldNumber(QStringLiteral("MD"));
    const double bha = startDepth_ + pipeLength_ + bhaLength_;
    const double kelly = bha + kellyHeight_;
    const QString f = QStringLiteral("0.00");
    label("txtPlusBHA").text = Format(bha, f);
    label("txtPlusKelly").text = Format(kelly, f);
    label("txtSensorDepth").text = Format(kelly - bitToSensor_, f);
    // The label is reused from row to row, so the remark of a joint that was left out would
    // otherwise still stand here.
    label("txtComment").text.clear();
    // The flag changes for used joints alone, so white and yellow keep alternating across a red
    // row. ReportStart sets it to false, which makes the first used joint white.
    toggle_ = !toggle_;
    color = toggle_ ? QColor(Qt::white) : kLightYellow;
  } else {
    // A joint that is not used adds nothing to pipeLength_, so the next used joint continues from
    // the depth before it.
    for (const char* name : {"txtPlusBHA", "txtPlusKelly", "txtSensorDepth"}) label(name).text = QStringLiteral("N/A");
    label("txtComment").text = Str(int(joint.toLongLong())) + QStringLiteral(" Layed out");
    color = kLightRed;
  }
  for (const char* name :
       {"txtJoint", "txtPipe", "txtPlusBHA", "txtPlusKelly", "txtSensorDepth", "txtInc", "txtAzm", "txtComment", "txtOK"}) {
    // The colour is assigned on each call, as the labels still carry the previous row's, and it
    // needs the opaque style to be visible.
    label(name).backColor = color;
    label(name).backStyle = BackStyle::Opaque;
  }
}

// ---- personnel -----------------------------------------------------------------------------

PersonnelReport::PersonnelReport() : CommonReport(QStringLiteral("PersonnelReport")) {
  SetMargins(*this);
  Section& ph = addSection(SectionKind::PageHeader, QStringLiteral("PageHeader"), 420);
  // The title band is given the full portrait width here and is fitted to the right edge again in
  // ReportStart.
  Band(ph, QStringLiteral("lblTitle"), QStringLiteral("Personnel Activity Report"), 40, 320)->alignment =
      Qt::AlignHCenter;

  Section& g1 =
      addGroup(QStringLiteral("GroupHeader1"), QStringLiteral("GroupFooter1"), QStringLiteral("Name"), 340, 340);
  Field* name = g1.addField(QStringLiteral("txtName"), QStringLiteral("Name"), 0, 60, kWidth, 260);
  name->font.size = 10;
  name->font.bold = true;
  name->backStyle = BackStyle::Opaque;
  // The name band has a fixed grey, unlike the tools and utilization titles, which take their
  // colours from ApplySchemeColors.
  name->backColor = QColor(0xE0, 0xE0, 0xE0);

  Section& g2 =
      addGroup(QStringLiteral("GroupHeader2"), QStringLiteral("GroupFooter2"), QStringLiteral("Job ID"), 500, 300);
  Caption(g2, QStringLiteral("capJob"), QStringLiteral("Job Number:"), 200, 40, 1200);
  Value(g2, QStringLiteral("txtJob"), QStringLiteral("Job ID"), 1400, 40, 3000)->font.bold = true;
  Caption(g2, QStringLiteral("lblFrom"), QStringLiteral("From"), 600, 280, 1400);
  Caption(g2, QStringLiteral("lblTo"), QStringLiteral("To"), 2000, 280, 2400);
  // Keeps the date while the first row of the job is current. By the time the footer is formatted
  // the record has moved on, and this date could no longer be read from it.
  g2.onFormat = [this] { firstDate_ = fieldValue(QStringLiteral("Date")); };

  Section& d = addSection(SectionKind::Detail, QStringLiteral("Detail"), kRow);
  // The format is set on the field directly; the footer handler uses the same pattern for its two
  // dates, so change both together.
  Value(d, QStringLiteral("txtDate"), QStringLiteral("Date"), 600, 0, 1400)->outputFormat = QStringLiteral("dd-mmm-yyyy");
  Value(d, QStringLiteral("txtPosition"), QStringLiteral("Position"), 2000, 0, 4000);

  // Rows come ordered by name, job and date: the group's first row holds its first day, its
  // last row (the current row of the footer) its last day.
  Section& f2 = *g2.partner();
  CodeValue(f2, QStringLiteral("txtFirstDay"), 600, 40, 1400)->font.bold = true;
  Caption(f2, QStringLiteral("capTo"), QStringLiteral("To"), 2000, 40, 300);
  CodeValue(f2, QStringLiteral("txtLastDay"), 2300, 40, 1400)->font.bold = true;
  Caption(f2, QStringLiteral("capJobDays"), QStringLiteral("Total Days for Job:"), 4000, 40, 1800);
  GroupSum(f2, QStringLiteral("txtJobDays"), QStringLiteral("Date"), QStringLiteral("GroupHeader2"), 5800, 40, 1000,
           SummaryFunc::Count)
      ->alignment = Qt::AlignLeft;
  // Rows dated 3, 4 and 7 March print 3 March as the first day and 7 March as the last. The total
  // beside them counts the rows, giving 3, and not the span of 5 days.
  f2.onFormat = [this] {
    const QString f = QStringLiteral("dd-mmm-yyyy");
    get<Label>(QStringLiteral("txtFirstDay")).text = Format(firstDate_, f);
    get<Label>(QStringLiteral("txtLastDay")).text = Format(fieldValue(QStringLiteral("Date")), f);
  };

  Section& f1 = *g1.partner();
  f1.addLine(QStringLiteral("linePerson"), 0, 20, kWidth, 20);
  Caption(f1, QStringLiteral("capPersonDays"), QStringLiteral("Total days for:"), 0, 60, 1400);
  Value(f1, QStringLiteral("txtPersonName"), QStringLiteral("Name"), 1400, 60, 3000)->font.bold = true;
  // This count is tied to the outer group, so it runs across the person's jobs: 3 days on one and
  // 2 on another give 5.
  GroupSum(f1, QStringLiteral("txtPersonDays"), QStringLiteral("Date"), QStringLiteral("GroupHeader1"), 4400, 60, 1000,
           SummaryFunc::Count)
      ->alignment = Qt::AlignLeft;
}

void PersonnelReport::ReportStart() {
  dataControl.connect = QStringLiteral("Access");
  dataControl.databaseName = session().context.JobDatabasePath;
  // The personnel dialog makes the table; before it ever ran there is nothing to list.
  const bool made = db::TableExists(daily::JobDatabase(), QStringLiteral("TblPersonnel"));
  // The substitute query names the same four columns that the fields and groups are bound to, and
  // WHERE 0 returns no rows. The report can then run and come out empty, where selecting from a
  // table that does not exist would fail.
  dataControl.recordSource =
      made ? QStringLiteral("Select * from TblPersonnel order by [Name],[Job Id],[Date]")
           : QStringLiteral("SELECT NULL AS [Name], NULL AS [Position], NULL AS [Job Id], NULL AS [Date] WHERE 0");
  // Neither query has a placeholder, so values left over from an earlier source must not be bound
  // to it.
  dataControl.parameters.clear();
  StartOrientation(Orientation::Portrait, true);
  // Widths are stretched to the right edge after StartOrientation, because that edge depends on
  // the page it sets up. The names must match controls made in the constructor, as the pointer is
  // used without a check.
  for (const char* name : {"txtJobDays", "txtName", "lblTitle"}) {
    Control& c = *control(QString::fromLatin1(name));
    c.width = RightEdgeWidth(c);
  }
}

}  // namespace kelvane::lists
