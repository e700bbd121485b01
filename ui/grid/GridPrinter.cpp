/*
 * Lays a grid out as a table on a paged device and, for PDF, moves the finished file into place.
 * The painting routine sets the page layout, measures columns and header, and works out the page
 * count before it draws, because each footer may name the total. The PDF path runs that same
 * routine on a writer over a temporary file and replaces the target only once pages were painted.
 * A failure returns early and leaves the temporary file to be removed by its own destructor.
 */
#include "ui/grid/GridPrinter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTableView>
#include <QTemporaryFile>

#include "core/db/FileAccess.h"
#include "platform/Files.h"
#include "ui/grid/DataGrid.h"

namespace kelvane::grid {
namespace {

struct PrintColumn {
  int index;
  double width;  // device units
  Qt::Alignment alignment;
  QString caption;
};

}  // namespace

int PrintGrid(const DataGrid& grid, QPagedPaintDevice& device, const GridPrintOptions& options) {
  QPageLayout layout = device.pageLayout();
  layout.setOrientation(options.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  layout.setUnits(QPageLayout::Millimeter);
  layout.setMargins(options.marginsMm);
  // Set before the painter begins: a layout changed later would not apply to the first page, and
  // the page size read below depends on it.
  device.setPageLayout(layout);

  QPainter p;
  // 0 is the failure value PrintGridToPdf tests for. A painted grid gives at least 1, even without
  // rows.
  if (!p.begin(&device)) return 0;
  const double dpi = device.logicalDpiY();
  const QRectF page(0, 0, device.width(), device.height());  // inside the margins

  QFont font(QStringLiteral("Liberation Sans"));
  font.setPointSizeF(options.fontPoints);
  QFont bold = font;
  bold.setBold(true);
  QFont headingFont = bold;
  headingFont.setPointSizeF(options.fontPoints * 1.4);
  p.setFont(font);
  const double line = p.fontMetrics().height() * 1.35;
  const double pad = dpi / 40.0;

  // Columns in the order shown, scaled to the page width when wider.
  QVector<PrintColumn> cols;
  double total = 0;
  for (int logical : grid.columnOrder()) {
    const Column* c = grid.column(logical);
    if (!c->visible()) continue;
    // At 600 dpi a column of 2880 twips becomes 1200 units.
    const double w = c->widthTwips() * dpi / 1440.0;
    cols.push_back({logical, w, c->alignment(), CaptionForDisplay(c->caption())});
    total += w;
  }
  // Columns of 12000 and 8000 units on a page 10000 wide become 6000 and 4000. Narrower tables are
  // not stretched.
  if (total > page.width() && total > 0)
    for (PrintColumn& c : cols) c.width *= page.width() / total;

  // The caption row is as tall as the tallest caption wrapped in its column.
  p.setFont(bold);
  double headerHeight = line;
  for (const PrintColumn& c : cols) {
    // The height of 100000 leaves the wrapped text free to grow. The width is kept at 1 or more
    // for a column narrower than its two pads.
    const QRect need = p.fontMetrics().boundingRect(QRect(0, 0, qMax(1, static_cast<int>(c.width - 2 * pad)), 100000),
                                                    Qt::AlignCenter | Qt::TextWordWrap, c.caption);
    headerHeight = qMax(headerHeight, need.height() + 2 * pad);
  }
  p.setFont(headingFont);
  const double headingHeight = options.heading.isEmpty() ? 0 : p.fontMetrics().height() * 1.6;
  p.setFont(font);
  const double footerHeight = line * 1.5;

  const int rows = grid.recordCount();
  const int firstPageRows =
      qMax(1, static_cast<int>((page.height() - headingHeight - headerHeight - footerHeight) / line));
  // At least one row a page, so the division below never meets zero and each page makes progress.
  const int otherPageRows = qMax(1, static_cast<int>((page.height() - headerHeight - footerHeight) / line));
  // Rounds up: 100 rows with 40 on the first page and 45 on the others leave 60, and (60 + 44) /
  // 45 = 2, so 3 pages. An empty grid still gets one page with its captions and footer.
  const int pages = rows <= firstPageRows ? 1 : 1 + (rows - firstPageRows + otherPageRows - 1) / otherPageRows;

  int r = 0;
  for (int pageNo = 1; pageNo <= pages; ++pageNo) {
    // The painter's begin() has already opened the first page.
    if (pageNo > 1) device.newPage();
    double y = 0;
    if (pageNo == 1 && !options.heading.isEmpty()) {
      p.setFont(headingFont);
      p.drawText(QRectF(0, 0, page.width(), headingHeight), Qt::AlignLeft | Qt::AlignVCenter, options.heading);
      y = headingHeight;
    }
    p.setFont(bold);
    double x = 0;
    for (const PrintColumn& c : cols) {
      const QRectF cell(x, y, c.width, headerHeight);
      p.fillRect(cell, QColor(0xE0, 0xE0, 0xE0));
      p.drawRect(cell);
      p.drawText(cell.adjusted(pad, 0, -pad, 0), Qt::AlignCenter | Qt::TextWordWrap, c.caption);
      x += c.width;
    }
    y += headerHeight;
    p.setFont(font);
    const int n = pageNo == 1 ? firstPageRows : otherPageRows;
    // r runs on across the pages, while i counts the rows of this page only.
    for (int i = 0; i < n && r < rows; ++i, ++r) {
      x = 0;
      for (const PrintColumn& c : cols) {
        const QRectF cell(x, y, c.width, line);
        p.drawRect(cell);
        const QString text = p.fontMetrics().elidedText(grid.cellTextAt(r, c.index), Qt::ElideRight,
                                                        static_cast<int>(c.width - 2 * pad));
        p.drawText(cell.adjusted(pad, 0, -pad, 0), (c.alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter, text);
        x += c.width;
      }
      y += line;
    }
    // Each arg() fills the lowest numbered marker left, so the page count is passed only when
    // there is a %2 to take it.
    p.drawText(QRectF(0, page.height() - footerHeight, page.width(), footerHeight), Qt::AlignCenter,
               (options.pageFooter.contains(QLatin1String("%2")) ? options.pageFooter.arg(pageNo).arg(pages)
                                                                 : options.pageFooter.arg(pageNo)));
  }
  p.end();
  return pages;
}

bool PrintGridToPdf(const DataGrid& grid, const QString& path, const GridPrintOptions& options, QString* error) {
  // Saved over the old file in one rename: never over a database this program has open.
  if (const QString refusal = db::HeldFileRefusal(path); !refusal.isEmpty()) {
    if (error) *error = refusal;
    return false;
  }
  const QFileInfo target(path);
  // In the target's own folder, so that both names lie on the same file system and a rename can
  // replace the target.
  QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.gridprint-XXXXXX.pdf"));
  temp.setAutoRemove(true);
  if (!temp.open()) {
    if (error) *error = QStringLiteral("The file %1 cannot be written: %2").arg(path, temp.errorString());
    return false;
  }
  const QString tempPath = temp.fileName();
  // Closed so that the writer can open the file by name. The file itself stays until temp is
  // destroyed.
  temp.close();
  {
    // The inner block destroys the writer, and so closes its file, before the file is moved.
    QPdfWriter writer(tempPath);
    writer.setResolution(1440);
    writer.setCreator(QStringLiteral("Kelvane II"));
    writer.setTitle(options.heading);
    if (PrintGrid(grid, writer, options) == 0) {
      if (error) *error = QStringLiteral("The file %1 cannot be written.").arg(path);
      return false;
    }
  }
  if (!platform::ReplaceFile(tempPath, path, error)) return false;
  // The temporary name has been given up to the target, so the destructor has nothing left to
  // remove.
  temp.setAutoRemove(false);
  return true;
}

}  // namespace kelvane::grid
