// The layout check itself, on small pages laid out by hand: each kind of fault it must see
// and each kind of finding it keeps as a warning, so that a check that stops seeing one fails
// here and not silently in the report tests.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/reports/LayoutCheck.h"
#include "ui/report/engine/Fonts.h"

using namespace kelvane;
using reports::Band;
using reports::DisplayItem;
using reports::Page;
using reports::PagePtr;

namespace {

const QRect kPrintArea(720, 720, 10800, 14400);
constexpr int kLine = 240;

int Width(const QString& text) { return int(std::ceil(reports::metrics::TextWidth(reports::FontSpec(), text))); }

// A page with its frame (or without it) and the title of its page header.
PagePtr NewPage(bool framed = true) {
  auto page = std::make_shared<Page>(12240, 15840);
  page->setPrintArea(kPrintArea);
  if (framed)
    page->add(DisplayItem::Box(kPrintArea.adjusted(-60, -60, 60, 60), QColor(), Qt::black, 30).named("PageBorder"));
  DisplayItem title = DisplayItem::Text(QRect(1000, 800, 6000, kLine), "Tool Utilization Report", reports::FontSpec(),
                                        Qt::black, Qt::AlignLeft);
  title.band = Band::PageHeader;
  page->add(std::move(title));
  return page;
}

// One line of text in a box `width` wide at (x, y), printed in `band`.
void Put(Page& page, const QString& text, int x, int y, int width, Band band = Band::Row,
         const QString& name = QStringLiteral("txt")) {
  DisplayItem item = DisplayItem::Text(QRect(x, y, width, kLine), text, reports::FontSpec(), Qt::black, Qt::AlignLeft);
  item.band = band;
  item.name = name;
  page.add(std::move(item));
}

// A figure right-aligned in a box `width` wide that ends at `right`, on the line at `y`.
void PutRight(Page& page, const QString& text, int right, int y, int width, const QString& name) {
  DisplayItem item =
      DisplayItem::Text(QRect(right - width, y, width, kLine), text, reports::FontSpec(), Qt::black, Qt::AlignRight);
  item.band = Band::Row;
  item.name = name;
  page.add(std::move(item));
}

// Under the page's title, a heading (optionally) over `rows` rows from `top`.
void Listing(Page& page, int top, int rows, bool heading) {
  int y = top;
  if (heading) Put(page, "BHA #   Rotary Hours   Slide Hours", 1000, y, 6000, Band::Heading), y += kLine;
  for (int r = 0; r < rows; ++r, y += kLine) Put(page, QString("%1   12.50   3.25").arg(r + 1), 1000, y, 6000);
}

struct Case {
  const char* what;
  std::function<void(Page&)> draw;
  bool framed;
  int faults;
  int warnings;
};

TEST(LayoutCheckRules, SeesFaultsAndKeepsTheInvisibleAsWarnings) {
  const QString name = QStringLiteral("Harrow Ridge Resources Operating Company LLC");
  const Case cases[] = {
      {"a clean page", [](Page& p) { Listing(p, 1200, 3, true); }, true, 0, 0},
      {"a page without its frame", [](Page& p) { Listing(p, 1200, 3, true); }, false, 1, 0},
      {"a line a few twips over its box",
       [&](Page& p) { Put(p, name, 1000, 1200, Width(name) - 20, Band::ReportHeader); }, true, 0, 1},
      {"a name overhanging into empty space",
       [&](Page& p) { Put(p, name, 1000, 1200, Width(name) - 300, Band::ReportHeader); }, true, 0, 1},
      {"a name overhanging into its neighbour's box",
       [&](Page& p) {
         Put(p, name, 1000, 1200, Width(name) - 300, Band::ReportHeader);
         Put(p, "WORKORDER:", 1000 + Width(name) - 250, 1200, 1200, Band::ReportHeader, "caplblwo");
       },
       true, 2, 0},
      {"a name far wider than its box, even into empty space",
       [&](Page& p) { Put(p, name, 1000, 1200, Width(name) / 2, Band::ReportHeader); }, true, 1, 0},
      {"a heading at the page's foot with no row under it",
       [](Page& p) {
         Listing(p, 1200, 3, true);
         Put(p, "BHA #   Rotary Hours   Slide Hours", 1000, 14600, 6000, Band::Heading);
       },
       true, 1, 0},
      {"a summary alone at the head of the page",
       [](Page& p) {
         Put(p, "<< Summary for M-231", 1000, 1200, 6000, Band::Summary);
         Listing(p, 1500, 3, true);
       },
       true, 1, 0},
      {"a summary under its rows",
       [](Page& p) {
         Listing(p, 1200, 3, true);
         Put(p, "<< Summary for M-231", 1000, 1200 + 4 * kLine, 6000, Band::Summary);
       },
       true, 0, 0},
      {"the page footer in a row's cell left at the foot of the page",
       [](Page& p) {
         Listing(p, 1200, 3, true);
         Put(p, "Page 1 of 2", 9000, 14880, 1500, Band::PageFooter, "lblPage");
         DisplayItem cell =
             DisplayItem::Box(QRect(8800, 14820, 2000, 330), QColor(), Qt::black, 15).named("shpChecked");
         cell.band = Band::Row;
         p.add(std::move(cell));
       },
       true, 1, 0},
      {"a row's cell left empty at the foot of the page, its text gone on to the next",
       [](Page& p) {
         Listing(p, 1200, 3, true);
         DisplayItem cell =
             DisplayItem::Box(QRect(8800, 14000, 2000, 330), QColor(0xFF, 0xFF, 0xC0), QColor(), 0).named("txtComment");
         cell.band = Band::Row;
         p.add(std::move(cell));
       },
       true, 1, 0},
      {"an empty cell beside the texts of its row",
       [](Page& p) {
         Listing(p, 1200, 3, true);
         DisplayItem cell =
             DisplayItem::Box(QRect(8800, 1200 + 3 * kLine, 2000, kLine), QColor(0xFF, 0xFF, 0xC0), QColor(), 0)
                 .named("txtDelta");
         cell.band = Band::Row;
         p.add(std::move(cell));
       },
       true, 0, 0},
      {"two right-aligned figures side by side, the second filling its box",
       [](Page& p) {
         PutRight(p, "11203.37", 7700, 1200, 860, "txtDet7");
         PutRight(p, "1058094.00", 7700 + Width("1058094.00"), 1200, Width("1058094.00"), "txtDet8");
       },
       true, 1, 0},
      {"a value filling its box up to the next caption",
       [](Page& p) {
         Put(p, "185000000", 1000, 1200, Width("185000000"), Band::ReportHeader, "lblclorides");
         Put(p, "GAS:", 1000 + Width("185000000") + 10, 1200, 600, Band::ReportHeader, "capLBLGAS");
       },
       true, 1, 0},
      {"a value a blank clear of the next caption",
       [](Page& p) {
         Put(p, "185000000", 1000, 1200, Width("185000000 "), Band::ReportHeader, "lblclorides");
         Put(p, "GAS:", 1000 + Width("185000000 "), 1200, 600, Band::ReportHeader, "capLBLGAS");
       },
       true, 0, 0},
      {"two figures one over the other, touching",
       [](Page& p) {
         PutRight(p, "1058094.00", 7700, 1200, 860, "txtDet8");
         PutRight(p, "11203.37", 7700, 1200 + kLine, 860, "txtDet8");
       },
       true, 0, 0},
      {"a row's text in its own cell",
       [](Page& p) {
         Put(p, "M-301", 9000, 1200, 1500, Band::Row, "txtSerial");
         DisplayItem cell = DisplayItem::Box(QRect(8800, 1150, 2000, 300), QColor(), Qt::black, 15).named("shpCell");
         cell.band = Band::Row;
         p.add(std::move(cell));
       },
       true, 0, 0},
  };
  for (const Case& c : cases) {
    const PagePtr page = NewPage(c.framed);
    c.draw(*page);
    const test::LayoutFindings found = test::CheckLayout(*page);
    EXPECT_EQ(found.faults.size(), c.faults) << c.what << ":\n" << found.faults.join('\n').toStdString();
    EXPECT_EQ(found.warnings.size(), c.warnings) << c.what << ":\n" << found.warnings.join('\n').toStdString();
  }
}

// A value cut at its box's edge is what a fixed box does with a long value; a page footer's
// page caption cut there loses the page number at its end, whatever the job id it names.
TEST(LayoutCheckRules, APageCaptionCutAtItsBoxsEdgeIsAFaultOfItsOwn) {
  const struct {
    Band band;
    const char* name;
    bool caption;
  } cases[] = {{Band::ReportHeader, "txtJobId", false},
               {Band::PageFooter, "lblbilling", false},
               {Band::PageFooter, "Pagenumbr", true},
               {Band::PageFooter, "lblPage", true}};
  for (const auto& c : cases) {
    const PagePtr page = NewPage();
    Put(*page, "Daily Report for JOB#: KV-7255 Hartley State Unit", 1000, 14880, 6000, c.band, c.name);
    page->items().back().cut = true;
    const QStringList faults = test::CheckLayout(*page).faults;
    ASSERT_EQ(faults.size(), 1) << faults.join('\n').toStdString();
    EXPECT_EQ(faults[0].endsWith(test::kFooterCutFault), c.caption) << faults[0].toStdString();
  }
}

// A figure cut at its box's edge reads as another number where its shown part ends in a digit
// ("747-999" of the range "747-999999"): a fault of its own on every job. Cut with the mark that
// tells it is cut, or a word cut, it is the plain cut of a fixed box.
TEST(LayoutCheckRules, ANumberCutIntoAnotherIsAFaultOfItsOwn) {
  const struct {
    const char* shown;
    bool cut;
    bool number;  // the fault of a number cut into another
  } cases[] = {{"747-999", true, true},       {"1,234,", true, true},       {"19650 - 1965", true, true},
               {"747-99\u2026", true, false}, {"Hartley Sta", true, false}, {"747-", true, false},
               {"747-999", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    const PagePtr page = NewPage();
    Put(*page, QString::fromUtf8(c.shown), 1000, 2000, 3000, Band::ReportHeader, "PU");
    page->items().back().cut = c.cut;
    const QStringList faults = test::CheckLayout(*page).faults;
    ASSERT_EQ(faults.size(), int(c.cut) + int(c.number)) << faults.join('\n').toStdString();
    EXPECT_EQ(faults.filter(QString(test::kNumberCutFault)).size(), int(c.number)) << faults.join('\n').toStdString();
  }
}

TEST(LayoutCheckRules, RowsRunningOnToANewPageNeedTheirHeadings) {
  enum class Again { No, AsHeading, InPageHeader };
  struct Break {
    const char* what;
    bool headedBefore;  // the rows at the foot of the first page stand under a heading
    Again again;        // how the second page shows that heading above its rows
    int faults;
  } const breaks[] = {
      {"rows under a heading run on without it", true, Again::No, 1},
      {"rows under a heading run on under it again", true, Again::AsHeading, 0},
      {"rows under a heading run on under the same headings in the page header", true, Again::InPageHeader, 0},
      {"rows under the page header run on under the next page header", false, Again::No, 0},
  };
  for (const Break& b : breaks) {
    const PagePtr first = NewPage(), second = NewPage();
    Listing(*first, 1200, 55, b.headedBefore);
    if (b.again == Again::InPageHeader)
      Put(*second, "BHA #   Rotary Hours   Slide Hours", 1000, 1000, 6000, Band::PageHeader);
    Listing(*second, 1240, 4, b.again == Again::AsHeading);
    const QStringList faults = test::PageBreakFaults({first, second});
    EXPECT_EQ(faults.size(), b.faults) << b.what << ":\n" << faults.join('\n').toStdString();
  }
}

// A list of tools whose manufacturer wraps to three lines: a page break inside the last row
// leaves its last line at the head of the next page.
TEST(LayoutCheckRules, SeesARowSplitOverAPage) {
  const QString maker = "Baker Hughes Drilling Motors Division of Houston";
  const int width = Width("Baker Hughes Drilling ") + 30;
  const QStringList lines = reports::metrics::WrapLines(reports::FontSpec(), maker, width, true);
  ASSERT_EQ(lines.size(), 3) << lines.join('|').toStdString();
  // Rows of serial, description and manufacturer from `top`, the last row's manufacturer
  // lines up to `shown` only.
  auto rows = [&](Page& page, int top, int count, int first, int shown) {
    int y = top;
    for (int r = 0; r < count; ++r) {
      Put(page, QString("M-3%1").arg(first + r, 2, 10, QChar('0')), 1000, y, 900, Band::Row, "txtSerial");
      Put(page, "6 3/4 motor 7/8 lobe", 2000, y, 3000, Band::Row, "txtDescription");
      const int n = r == count - 1 ? shown : 3;
      for (int l = 0; l < n; ++l) Put(page, lines[l], 5200, y + l * kLine, width, Band::Row, "txtMaker");
      y += 3 * kLine;
    }
  };
  const struct {
    const char* what;
    int shown;  // lines of the last row's manufacturer on the first page
    bool rest;  // the rest of them head the second page
    int faults;
  } cases[] = {
      {"the last row's third line heads the next page", 2, true, 1},
      {"its second and third lines head the next page", 1, true, 1},
      {"the page breaks between whole rows", 3, false, 0},
  };
  for (const auto& c : cases) {
    const PagePtr first = NewPage(), second = NewPage();
    rows(*first, 1200, 18, 1, c.shown);
    int y = 1240;
    if (c.rest)
      for (int l = c.shown; l < 3; ++l, y += kLine) Put(*second, lines[l], 5200, y, width, Band::Row, "txtMaker");
    rows(*second, y, 3, 19, 3);
    const QStringList faults = test::PageBreakFaults({first, second});
    EXPECT_EQ(faults.size(), c.faults) << c.what << ":\n" << faults.join('\n').toStdString();
  }
}

TEST(LayoutCheckRules, SeesNumbersWithMoreDigitsThanASingleHolds) {
  const struct {
    const char* text;
    int faults;
  } texts[] = {
      {"29.9999999999991", 1},
      {"Weight: 1174.29872", 1},
      {"SPP 19650.05745 kPa", 1},
      {"-10.6679999999997", 1},
      {"P-Drop @2871.216 m, 1222.229 kg/m3, 2233.393 lpm", 0},
      {"1.234568E+07", 0},
      {"12,800,000 and 0.0001234", 0},
      {"$290,850.00", 0},
      {"API 42-389-33012, serial SDC-123456789, 06:00, 04/03/2026", 0},
      {"Ended at 9420.35.", 0},
      {"12345678", 1},
      {"1,234,567.89", 1},
  };
  for (const auto& t : texts) {
    const PagePtr page = NewPage();
    Put(*page, QString::fromLatin1(t.text), 1000, 1200, 9000);
    const QStringList found = test::LongNumbers(*page);
    EXPECT_EQ(found.size(), t.faults) << t.text << ":\n" << found.join('\n').toStdString();
  }
}

}  // namespace
