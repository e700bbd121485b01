/*
 * Prints hours and footage per BHA line under two nested groups, cost group outside and serial
 * number inside, with a count and sums closing both. The constructor does most of the work: one
 * table of six columns feeds the headings, the detail fields and both sets of sums, and handlers
 * write the texts that change with the row or page. ReportStart fills in only the page setup, the
 * legal location and the colours; it sets no record source. The rows need to be ordered by cost
 * group and then serial number, or the groups break apart.
 */
#include "reports/lists/ToolUtilizationReport.h"

#include "core/session/Session.h"
#include "reports/common/ListPage.h"
#include "reports/daily/ReportDayRows.h"
#include "reports/lists/ListLayout.h"
#include "ui/report/Logos.h"

namespace kelvane::lists {

using namespace reports;
using daily::Caption;
using daily::CodeValue;
using daily::Value;

ToolUtilizationReport::ToolUtilizationReport() : CommonReport(QStringLiteral("ActiveReport9")) {
  SetListMargins(*this);
  Section& rh = addSection(SectionKind::ReportHeader, QStringLiteral("ReportHeader"), 1700);
  AddJobBlock(rh, "Country", "Well Name:");
  Caption(rh, QStringLiteral("capField"), QStringLiteral("FIELD:"), 6600, 60, 900);
  Value(rh, QStringLiteral("txtField"), QStringLiteral("Field"), 7500, 60, 3000)->growWithText();
  Caption(rh, QStringLiteral("capLegal"), QStringLiteral("Legal Desc."), 6600, 60 + kRow, 900);
  CodeValue(rh, QStringLiteral("TWN"), 7500, 60 + kRow, 3000)->font.bold = true;
  CodeValue(rh, QStringLiteral("LblLegalLoc"), 7500, 60 + 2 * kRow, 3000);
  rh.onFormat = [this] {
    Widenfield(get<Field>(QStringLiteral("txtField")));
    LoadReportLogo(get<Image>(QStringLiteral("Image1")));
  };

  Section& ph = addSection(SectionKind::PageHeader, QStringLiteral("PageHeader"), 380);
  Band(ph, QStringLiteral("lblTitle"), QStringLiteral("Tool Utilization Report"), 40, 300)->alignment =
      Qt::AlignHCenter;
  // The page number changes from page to page, so the text is put together again whenever the page
  // header is formatted, as in "... for JOB #: 123 - Page: 2 of ".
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
  // The BHA column ends at x0 and the six value columns follow it, from 1500 to 1500 + 6 * 1200 =
  // 8700. The loops below count to 6, so a change in the number of entries in values has to be
  // made there too.
  const int x0 = 1500, w = 1200;

  Section& g1 =
      addGroup(QStringLiteral("GroupHeader1"), QStringLiteral("GroupFooter1"), QStringLiteral("Cost Group"), 320, 560);
  Label* costGroup =
      Caption(g1, QStringLiteral("lblCostGroup"), QStringLiteral("Group types go here"), 0, 60, kListWidth);
  costGroup->font.size = 10;
  // Also writes the footer's summary caption, while the current row is known to belong to this
  // group. That label is added further down; it is looked up by name only when the handler runs,
  // so the order in the constructor does not matter.
  g1.onFormat = [this] {
    get<Label>(QStringLiteral("lblCostGroup")).text = fieldText(QStringLiteral("Cost Group"));
    get<Label>(QStringLiteral("lblGroupSummary")).text =
        QStringLiteral("<< Summary for ") + fieldText(QStringLiteral("Cost Group"));
  };
  // With no current row there is no cost group to name, so an empty report adds no contents entry.
  g1.onAfterPrint = [this] {
    if (!bof() && !eof()) addTocEntry(fieldText(QStringLiteral("COST GROUP")));
  };

  Section& g2 = addGroup(QStringLiteral("GroupHeader2"), QStringLiteral("GroupFooter2"),
                         QStringLiteral("Serial Number"), 520, 300);
  Label* serial =
      Caption(g2, QStringLiteral("lblSerial"), QStringLiteral("Serial Numbers go here"), 200, 40, kListWidth - 200);
  serial->font.size = 8;
  Caption(g2, QStringLiteral("lblBhaHeading"), QStringLiteral("BHA #"), 200, 280, x0 - 200);
  for (int i = 0; i < 6; ++i)
    Caption(g2, QStringLiteral("lblHeading%1").arg(i), Text(values[i].heading), x0 + i * w, 280, w)->alignment =
        Qt::AlignRight;
  // Works as the cost group's handler does: the heading and the caption of the matching footer are
  // both taken from the group's row.
  g2.onFormat = [this] {
    get<Label>(QStringLiteral("lblSerial")).text =
        fieldText(QStringLiteral("Serial Number")) + QStringLiteral(" - ") + fieldText(QStringLiteral("Description"));
    get<Label>(QStringLiteral("lblSerialSummary")).text =
        QStringLiteral("<< Summary for ") + fieldText(QStringLiteral("Serial Number"));
  };

  Section& d = addSection(SectionKind::Detail, QStringLiteral("Detail"), kRow);
  Value(d, QStringLiteral("txtBha"), QStringLiteral("BHA #"), 200, 0, x0 - 200);
  // Uses the same x0, w and index as the headings, which keeps the figures under their captions.
  for (int i = 0; i < 6; ++i)
    Value(d, QStringLiteral("txtValue%1").arg(i), Text(values[i].field), x0 + i * w, 0, w, QStringLiteral("#,##0.00"));

  // Per serial number and per cost group: the number of BHA lines and the sums.
  Section& f2 = *g2.partner();
  Section& f1 = *g1.partner();
  struct Summary {
    Section* section;
    const char* prefix;
    const char* group;
    const char* caption;
    int y;
  };
  // Builds both footers from one description. The prefix keeps the control names apart
  // (txtSerialCount, txtSerialSum0 to txtSerialSum5, then txtGroupCount and so on), and the group
  // name tells which heading's rows a total covers. The cost group's figures sit lower, at 100, to
  // clear the line drawn at 40.
  for (const Summary& s : {Summary{&f2, "Serial", "GroupHeader2", "lblSerialSummary", 40},
                           Summary{&f1, "Group", "GroupHeader1", "lblGroupSummary", 100}}) {
    GroupSum(*s.section, QStringLiteral("txt%1Count").arg(Text(s.prefix)), QStringLiteral("BHA #"), Text(s.group), 200,
             s.y, x0 - 200, SummaryFunc::Count);
    for (int i = 0; i < 6; ++i)
      GroupSum(*s.section, QStringLiteral("txt%1Sum%2").arg(Text(s.prefix)).arg(i), Text(values[i].field),
               Text(s.group), x0 + i * w, s.y, w);
    // Starts out empty because the group headings supply the text. It takes the space right of the
    // last sum, from 8700 + 60 = 8760 to the edge of the list.
    Caption(*s.section, Text(s.caption), QString(), x0 + 6 * w + 60, s.y, kListWidth - x0 - 6 * w - 60)->font.italic =
        true;
  }
  f1.addLine(QStringLiteral("lineGroup"), 0, 40, kListWidth, 40);
  // The backslash places the serial number below its cost group in the contents, as in
  // "Motors\1234". The cost group's own entry comes from its heading, which prints before this
  // footer, so the parent is there first.
  f2.onAfterPrint = [this] {
    if (!bof() && !eof())
      addTocEntry(fieldText(QStringLiteral("COST GROUP")) + u'\\' + fieldText(QStringLiteral("Serial Number")));
  };

  PageFooter(*this, "TOOL UTILIZATION");
}

// The legal location belongs to the job and not to a row, so its two labels are filled once here,
// from the session's current job.
void ToolUtilizationReport::ReportStart() {
  SetPageFrame();
  StartOrientation(Orientation::Portrait, true);
  Widenlabel(get<Label>(QStringLiteral("TWN")));
  Widenlabel(get<Label>(QStringLiteral("LblLegalLoc")));
  const LegalLocationCaption legal = daily::JobLegalLocation(daily::JobDatabase(), session().context.CurrentJobID);
  get<Label>(QStringLiteral("TWN")).text = legal.heading;
  get<Label>(QStringLiteral("LblLegalLoc")).text = legal.text;
  PaintScheme({{0, {"lblTitle"}}});
}

}  // namespace kelvane::lists
