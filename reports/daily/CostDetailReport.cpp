/*
 * Prints a job's cost lines by group, with a total after each group and a closing total with
 * signatures. The constructor does the whole layout, using the cost reports' shared helpers for
 * the job header, the column captions and the cost line. Texts that depend on the page or group
 * are filled in by the section handlers.
 */
#include "reports/daily/CostDetailReport.h"

#include "core/format/Number.h"
#include "core/session/Session.h"
#include "reports/daily/ReportDayRows.h"

namespace kelvane::daily {

using namespace reports;
using namespace costlayout;

CostDetailReport::CostDetailReport() : CostReportBase(QStringLiteral("ActiveReport3"), true) {
  Section& rh = addSection(SectionKind::ReportHeader, QStringLiteral("ReportHeader"), 1800);
  // AddJobHeader returns the height at which its block ends, and the title band is placed 40 below
  // it.
  const int top = AddJobHeader(rh);
  Band(rh, QStringLiteral("Label1"), QStringLiteral("Field Estimate"), top + 40);
  rh.onFormat = [this, &rh] { formatHeaderBlock(rh); };

  Section& ph = addSection(SectionKind::PageHeader, QStringLiteral("PageHeader"), 360);
  Band(ph, QStringLiteral("Label49"), QStringLiteral("COST BREAKDOWN"), 40);

  Section& g1 =
      addGroup(QStringLiteral("GroupHeader1"), QStringLiteral("GroupFooter1"), QStringLiteral("GROUP"), 320, 340);
  Field* group = g1.addField(QStringLiteral("txtGROUP"), QStringLiteral("GROUP"), 0, 60, 4000, 240);
  group->font.size = 9;
  group->font.bold = true;
  group->backStyle = BackStyle::Opaque;
  // Both groups use the field GROUP, so they change together. The outer one holds the group's name
  // and total, the inner one the column captions; its footer has no height.
  Section& g2 =
      addGroup(QStringLiteral("GroupHeader2"), QStringLiteral("GroupFooter2"), QStringLiteral("GROUP"), 500, 0);
  AddColumnCaptions(g2);

  Section& d = addSection(SectionKind::Detail, QStringLiteral("Detail"), 2 * kRow + 40);
  AddCostLine(d);
  d.onAfterPrint = [this] {
    // The backslash separates the levels of the entry: group "Tools" with item "Motor" gives
    // "Tools\Motor".
    addTocEntry(fieldText(QStringLiteral("GROUP")) + u'\\' + fieldText(QStringLiteral("ITEM IDENTIFIER")));
  };

  Section& gf = *g1.partner();
  Shape* band = gf.add<Shape>(QStringLiteral("Shape3"), 6100, 40, 4900, 240);
  band->backStyle = BackStyle::Opaque;
  Caption(gf, QStringLiteral("GROUPAFTERLABEL"), QString(), 6200, 60, 2600);
  Field* sum = Value(gf, QStringLiteral("txtGroupTotal"), QStringLiteral("PRICE"), 8900, 60, 2000, kMoney);
  sum->font.bold = true;
  sum->summaryType = SummaryType::SubTotal;
  // Must match the outer group's header name, since the total covers that group.
  sum->summaryGroup = QStringLiteral("GroupHeader1");
  gf.onFormat = [this] {
    // Takes the name from the field in the group header, so the total repeats the name printed
    // above its lines.
    get<Label>(QStringLiteral("GROUPAFTERLABEL")).text =
        QStringLiteral("Total for ") + get<Field>(QStringLiteral("txtGROUP")).text;
  };

  Section& pf = addSection(SectionKind::PageFooter, QStringLiteral("PageFooter"), 300);
  pf.addLine(QStringLiteral("lineFooter"), 0, 20, 11000, 20);
  Caption(pf, QStringLiteral("lblFooterName"), QStringLiteral("FIELD TICKET ESTIMATION"), 0, 60, 3000);
  Label* page = Caption(pf, QStringLiteral("PAGENUMBR"), QString(), 3500, 60, 6800, false);
  page->alignment = Qt::AlignRight;
  Field* count = Value(pf, QStringLiteral("Totnum"), QString(), 10350, 60, 600);
  count->special = SpecialField::PageCount;
  // The page header's handler also writes the page footer's label, as the header is formatted
  // earlier on the page.
  ph.onFormat = [this] {
    SetPageFrame();
    // Without records there is no field to read, so the session's current job is named instead.
    const QString job = recordCount() > 0 ? fieldText(QStringLiteral("Tbljob.Job ID")) : session().context.CurrentJobID;
    get<Label>(QStringLiteral("PAGENUMBR")).text = QStringLiteral("Cost Summary for JOB#: ") + job +
                                                   QStringLiteral(" - Page ") + Str(pageNumber()) +
                                                   QStringLiteral(" of ");
  };

  Section& rf = addSection(SectionKind::ReportFooter, QStringLiteral("ReportFooter"), 1800);
  AddTotalAndSignatures(rf, QStringLiteral("Label52"), QStringLiteral("Total for Invoice:"));
  chargeLines();
}

void CostDetailReport::ReportStart() { startCommon(); }

}  // namespace kelvane::daily
