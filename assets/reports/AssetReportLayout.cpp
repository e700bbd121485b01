/*
 * Adds styled labels and fields to sections that the calling report owns. Positions are fixed
 * while the report is being built; the page number and the final width of the total weight are
 * settled later, in onFormat handlers that refer back to the report.
 */
#include "assets/reports/AssetReportLayout.h"

#include "reports/common/ListPage.h"

namespace kelvane::assets {

using namespace reports;
using daily::Caption;
using daily::Value;

Label* Title(Section& s, const QString& text) {
  Label* l = s.addLabel(QStringLiteral("Label1"), text, 0, 0, kListWidth, 400);
  l->font.size = 14;
  l->font.bold = true;
  l->alignment = Qt::AlignHCenter;
  l->backStyle = BackStyle::Opaque;
  return l;
}

// "Page n of " with the page count after it.
void AddPageFooter(Report& report, Section& pf) {
  // Right-aligned in a box that ends at 6000 + 4200 = 10200, where the count field starts, so the
  // two read as one phrase.
  Label* page = Caption(pf, QStringLiteral("lblPage"), QString(), 6000, 60, 4200, false);
  page->alignment = Qt::AlignRight;
  Field* count = Value(pf, QStringLiteral("txtPageCount"), QString(), 10200, 60, 600);
  count->special = SpecialField::PageCount;
  pf.onFormat = [&report, page] {
    page->text = QStringLiteral("Page ") + QString::number(report.pageNumber()) + QStringLiteral(" of ");
  };
}

Field* Total(Section& s, const QString& name, const QString& field, int x, int y, int w, SummaryType type,
             SummaryFunc func, const QString& format) {
  Field* f = Value(s, name, field, x, y, w, format);
  f->font.bold = true;
  f->summaryType = type;
  f->summaryFunc = func;
  // A subtotal needs the report to have a group named GroupHeader1; a grand total leaves
  // summaryGroup untouched and so works without groups.
  if (type == SummaryType::SubTotal) f->summaryGroup = QStringLiteral("GroupHeader1");
  return f;
}

// The footer both lists end with: the number of tools and the total weight of all of them.
void AddTotalsFooter(CommonReport& report, const QString& serialField, int weightCaptionX, int weightX,
                     int weightWidth) {
  Section& rf = report.addSection(SectionKind::ReportFooter, QStringLiteral("ReportFooter"), 560);
  Caption(rf, QStringLiteral("capTotalCount"), QStringLiteral("Total Item Count:"), 0, 100, 1700);
  Total(rf, QStringLiteral("txtTotalCount"), serialField, 1700, 100, 800, SummaryType::GrandTotal, SummaryFunc::Count,
        QStringLiteral("#,##0"))
      ->alignment = Qt::AlignLeft;
  // Callers pass the weight column's left edge minus this 3600 width, so the caption ends where
  // the figure begins: 8900 - 3600 = 5300 on the load-out sheet.
  Caption(rf, QStringLiteral("capTotalWeight"), QStringLiteral("TOTAL WEIGHT OF ALL TOOLS:"), weightCaptionX, 100, 3600)
      ->alignment = Qt::AlignRight;
  Field* weight = Total(rf, QStringLiteral("txtTotalWeight"), QStringLiteral("Weight"), weightX, 100, weightWidth,
                        SummaryType::GrandTotal, SummaryFunc::Sum, QStringLiteral("0.00"));
  rf.onFormat = [&report, weight] { report.Widenfield(*weight); };
}

}  // namespace kelvane::assets
