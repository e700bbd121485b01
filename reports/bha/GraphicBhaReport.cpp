/*
 * Lays out a portrait page with a well header at the top and leaves the space below it for a
 * drawing of the BHA. The constructor builds the sections and hooks up the two format handlers,
 * which settle the field widths, title, logo and page frame once the page is being formatted. The
 * drawing itself comes last: ReportEnd adds it when the sections have already been laid out.
 */
#include "reports/bha/GraphicBhaReport.h"

#include "reports/bha/BhaDrawing.h"
#include "reports/bha/WellHeader.h"
#include "ui/report/Logos.h"

namespace kelvane::bha {

using namespace reports;

GraphicBhaReport::GraphicBhaReport() : CommonReport(QStringLiteral("ActiveReport7")) {
  pageSettings.leftMargin = pageSettings.rightMargin = 720;
  pageSettings.topMargin = pageSettings.bottomMargin = 720;

  Section& header = addSection(SectionKind::ReportHeader, QStringLiteral("ReportHeader"), 3240);
  AddWellHeader(header, {90, 90, 2790, 7920, 4410, 6930, 7830, 6930, 8550, 1800, 8640, 9630, QStringLiteral("Label92"),
                         QStringLiteral("WELL NAME:"), QStringLiteral("BHA TYPE")});
  // A spelled-out BHA type wraps at the right margin; the rule and the text under it move down.
  header.get<Field>(QStringLiteral("Field38")).growWithText();
  header.addLine(QStringLiteral("TOPLINE"), 90, 2430, 10080, 2430);
  Field* purpose =
      header.addField(QStringLiteral("Field41"), QStringLiteral("Performance Expanation"), 90, 2610, 4860, 540);
  purpose->backStyle = BackStyle::Opaque;
  header.onFormat = [this] { ReportHeader_Format(); };

  addSection(SectionKind::PageHeader, QStringLiteral("PageHeader"), 30).onFormat = [this] { PageHeader_Format(); };
  addGroup(QStringLiteral("GroupHeader1"), QStringLiteral("GroupFooter1"), QString(), 15, 15);
  // No data rows are bound here, so the detail has height 0 and takes no room from the drawing.
  addSection(SectionKind::Detail, QStringLiteral("Detail"), 0);
  addSection(SectionKind::PageFooter, QStringLiteral("PageFooter"), 30);
  addSection(SectionKind::ReportFooter, QStringLiteral("ReportFooter"), 1980);
}

void GraphicBhaReport::ReportStart() {
  StartOrientation(Orientation::Portrait, true);
  PaintScheme({{0, {"lblWell"}}, {1, {"Field41"}}});
  FillLegalLocation(*this);
}

void GraphicBhaReport::ReportHeader_Format() {
  for (const char* name : {"txtField", "Field38", "Field39", "Field40"}) Widenfield(get<Field>(QLatin1String(name)));
  Label& title = get<Label>(QStringLiteral("lblWell"));
  // Widenlabel goes first because the width set after it must stand. Both margins are subtracted
  // because title.left counts from the left margin, not from the edge of the paper.
  Widenlabel(title);
  // The title band ends exactly at the right margin.
  title.width = paperWidth() - pageSettings.rightMargin - title.left - pageSettings.leftMargin;
  LoadReportLogo(get<Image>(QStringLiteral("Image2")));
}

void GraphicBhaReport::PageHeader_Format() { SetPageFrame(); }

void GraphicBhaReport::ReportEnd() { MAKEGRAPHIC(*this, {0.5, 0.93, 0.73, 2, DrawingVariant::Graphic}); }

}  // namespace kelvane::bha
