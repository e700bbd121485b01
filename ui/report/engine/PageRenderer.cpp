/*
 * Draws the display items of pages with a QPainter. RenderPage is the one drawing path; image, PDF
 * and printer differ only in the device and in the scale from twips to its units. PaintPages takes
 * a paged device through the pages one at a time, asking a PageSource for each, so it need not
 * know whether they come from a list or a document. It reports failure as text, empty on success,
 * which ExportPages and PrintPageSource turn into a bool and a message.
 */
#include "ui/report/engine/PageRenderer.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <functional>

#include "core/db/FileAccess.h"
#include "platform/Memory.h"
#include "ui/report/engine/Fonts.h"
#include "ui/report/engine/PageDocument.h"

namespace kelvane::reports {

namespace {

// A width of zero has to become no pen at all, since Qt draws a zero-width pen as a one-pixel
// line. Flat caps keep a line from reaching past its end points.
QPen PenFor(const DisplayItem& item) {
  if (item.penWidth <= 0 || item.penStyle == Qt::NoPen) return QPen(Qt::NoPen);
  QPen pen(item.color);
  pen.setWidth(item.penWidth);
  pen.setStyle(item.penStyle);
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::MiterJoin);
  return pen;
}

QBrush BrushFor(const DisplayItem& item) { return item.fill.isValid() ? QBrush(item.fill) : QBrush(Qt::NoBrush); }

// Qt takes a page size as portrait and lets the orientation turn it, so the sides of a landscape
// page are swapped first: 11 inches wide by 8.5 high is passed as 8.5 by 11 and turned back.
// ExactMatch keeps Qt from replacing the size with a standard one close to it.
QPageLayout LayoutFor(const Page& page) {
  const double w = page.width() / double(kTwipsPerInch);
  const double h = page.height() / double(kTwipsPerInch);
  const bool landscape = page.orientation() == Orientation::Landscape;
  const QSizeF portrait = landscape ? QSizeF(h, w) : QSizeF(w, h);
  return QPageLayout(QPageSize(portrait, QPageSize::Inch, QString(), QPageSize::ExactMatch),
                     landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

}  // namespace

void RenderPage(QPainter& painter, const Page& page) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  QFont lastFont;
  FontSpec lastSpec;
  bool haveFont = false;
  for (const DisplayItem& item : page.items()) {
    switch (item.kind) {
      case ItemKind::Text: {
        if (item.text.isEmpty()) break;
        // Fonts are built only when the spec changes, as neighbouring items often share one.
        // haveFont covers the first text: its spec may equal the default lastSpec, and the painter
        // would then keep whatever font it came with.
        if (!haveFont || !(item.font == lastSpec)) {
          lastSpec = item.font;
          lastFont = TwipFont(item.font);
          haveFont = true;
          painter.setFont(lastFont);
        }
        painter.setPen(item.color);
        // Only the horizontal part of the alignment counts, with left when none is set; text is
        // placed at the top of its box. It stays on one line and may run out of the box rather
        // than be cut.
        const int h = item.align & Qt::AlignHorizontal_Mask;
        painter.drawText(QRectF(item.rect),
                         (h ? h : Qt::AlignLeft) | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, item.text);
        break;
      }
      case ItemKind::Line:
      case ItemKind::Rect:
      case ItemKind::RoundRect:
      case ItemKind::Ellipse:
      case ItemKind::Polygon:
      case ItemKind::Polyline:
      case ItemKind::Boxes:
        painter.setPen(PenFor(item));
        // A polyline is open, so a fill set on it is ignored.
        painter.setBrush(item.kind == ItemKind::Polyline ? QBrush(Qt::NoBrush) : BrushFor(item));
        if (item.kind == ItemKind::Line) painter.drawLine(item.p1, item.p2);
        else if (item.kind == ItemKind::Rect) painter.drawRect(item.rect);
        else if (item.kind == ItemKind::RoundRect) painter.drawRoundedRect(item.rect, 15, 15, Qt::RelativeSize);
        else if (item.kind == ItemKind::Ellipse) painter.drawEllipse(item.rect);
        else if (item.kind == ItemKind::Polygon) painter.drawPolygon(item.points);
        else if (item.kind == ItemKind::Boxes)
          for (qsizetype i = 0; i < item.boxCount(); ++i) painter.drawRect(item.boxAt(i));
        else painter.drawPolyline(item.points);
        break;
      case ItemKind::Image:
        if (!item.image.isNull()) painter.drawImage(QRectF(item.rect), item.image);
        break;
    }
  }
  painter.restore();
}

QImage RenderPageImage(const Page& page, double dpi) {
  const double scale = dpi / kTwipsPerInch;
  // Rounded to the nearest pixel: 8.27 inches at 96 dpi come to 793.92 and give 794. At least one
  // pixel each way, because a painter cannot begin on an empty image.
  QImage image(std::max(1, int(page.width() * scale + 0.5)), std::max(1, int(page.height() * scale + 0.5)),
               QImage::Format_RGB32);
  // A new QImage holds undefined pixels, so the paper has to be painted first.
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.scale(scale, scale);
  RenderPage(painter, page);
  return image;
}

namespace {

// The pages to paint: `count` of them, each asked for when it is painted (a spooled document
// reads one back at a time).
struct PageSource {
  int count = 0;
  // May give null for a page that cannot be read back; PaintPages checks for it.
  std::function<PagePtr(int)> page;
};

// The list is captured by reference and must outlive the source. It does here, as the callers
// finish painting before they return.
PageSource SourceOf(const QVector<PagePtr>& pages) {
  return {int(pages.size()), [&pages](int i) { return pages[i]; }};
}

// Each page is painted once: one read back from the spool does not stay in memory after it.
PageSource SourceOf(const PageDocument& document) {
  // The count is taken once, so the document must not gain or lose pages while it is painted.
  return {document.count(), [&document](int i) { return document.pageOnce(i); }};
}

// Paints the pages on a paged device (a PDF writer or a printer), giving each page its own
// size and orientation; `scale` maps twips to the device's units. Empty, or why it failed.
QString PaintPages(QPagedPaintDevice& device, const PageSource& pages, double scale) {
  platform::KeepLargeBlocksApart();
  QPainter painter;
  for (int i = 0; i < pages.count; ++i) {
    const PagePtr page = pages.page(i);
    if (!page) {
      if (painter.isActive()) painter.end();
      return QStringLiteral("Page %1 could not be read.").arg(i + 1);
    }
    if (i == 0) {
      // The layout has to be set before the painter begins, because that opens the first page; for
      // later pages it comes before newPage for the same reason.
      device.setPageLayout(LayoutFor(*page));
      if (!painter.begin(&device)) return QStringLiteral("The output cannot be started.");
    } else {
      device.setPageLayout(LayoutFor(*page));
      if (!device.newPage()) {
        painter.end();
        return QStringLiteral("Page %1 could not be added.").arg(i + 1);
      }
    }
    // Without the reset, each page's scale would multiply that of the page before.
    painter.resetTransform();
    painter.scale(scale, scale);
    RenderPage(painter, *page);
  }
  painter.end();
  return QString();
}

bool ExportPages(const PageSource& pages, const QString& path, QString* error) {
  auto fail = [&](const QString& why) {
    if (error) *error = why;
    return false;
  };
  if (pages.count == 0) return fail(QStringLiteral("There are no pages to export."));
  // Saved over the old file in one rename: never over a database this program has open.
  if (const QString refusal = db::HeldFileRefusal(path); !refusal.isEmpty()) return fail(refusal);
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    return fail(QStringLiteral("Cannot write the file %1: %2").arg(path, file.errorString()));
  QString why;
  {
    // The writer lives in its own block so that it is gone before the file is committed or
    // cancelled.
    QPdfWriter writer(&file);
    // One device unit is then one twip, which is why the scale passed below is 1.0.
    writer.setResolution(kTwipsPerInch);
    writer.setCreator(QStringLiteral("Kelvane II"));
    writer.setTitle(QFileInfo(path).completeBaseName());
    why = PaintPages(writer, pages, 1.0);
  }
  if (!why.isEmpty()) {
    file.cancelWriting();
    return fail(QStringLiteral("The PDF file %1 could not be written. %2").arg(path, why));
  }
  // The file takes its final name only here. A write error that the painting did not report also
  // shows up here, as QSaveFile remembers it and refuses to commit.
  if (!file.commit()) return fail(QStringLiteral("Cannot write the file %1: %2").arg(path, file.errorString()));
  return true;
}

bool PrintPageSource(const PageSource& pages, QPrinter& printer, QString* error) {
  if (pages.count == 0) {
    if (error) *error = QStringLiteral("There are no pages to print.");
    return false;
  }
  // Puts the origin at the corner of the paper instead of the printable area, in line with the
  // zero margins of LayoutFor.
  printer.setFullPage(true);
  // At 720 dpi the scale is 0.5, so an inch of 1440 twips becomes 720 dots.
  const QString why = PaintPages(printer, pages, printer.resolution() / double(kTwipsPerInch));
  if (!why.isEmpty() && error) *error = QStringLiteral("The report could not be printed. %1").arg(why);
  return why.isEmpty();
}

}  // namespace

bool ExportPdf(const QVector<PagePtr>& pages, const QString& path, QString* error) {
  return ExportPages(SourceOf(pages), path, error);
}

bool ExportPdf(const PageDocument& pages, const QString& path, QString* error) {
  return ExportPages(SourceOf(pages), path, error);
}

bool PrintPages(const QVector<PagePtr>& pages, QPrinter& printer, QString* error) {
  return PrintPageSource(SourceOf(pages), printer, error);
}

bool PrintPages(const PageDocument& pages, QPrinter& printer, QString* error) {
  return PrintPageSource(SourceOf(pages), printer, error);
}

}  // namespace kelvane::reports
