/*
 * Draws finished pages with QPainter onto an image, a PDF file or a printer. RenderPage takes one
 * painter unit as one twip, and its callers arrange that: the image and the printer scale the
 * painter, while the PDF writer gets a resolution of one dot per twip. PDF and print output set
 * the page layout again for each page, so portrait and landscape pages can be mixed in one run.
 */
#include "reports/engine/PageRenderer.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

#include "reports/engine/Fonts.h"

namespace kelvane::reports {

namespace {

QPen PenFor(const DisplayItem& item) {
  // A width of zero has to become "no pen" here, because Qt would draw a zero-width pen as a
  // one-pixel line.
  if (item.penWidth <= 0 || item.penStyle == Qt::NoPen) return QPen(Qt::NoPen);
  QPen pen(item.color);
  pen.setWidth(item.penWidth);
  pen.setStyle(item.penStyle);
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::MiterJoin);
  return pen;
}

QBrush BrushFor(const DisplayItem& item) {
  return item.fill.isValid() ? QBrush(item.fill) : QBrush(Qt::NoBrush);
}

QPageLayout LayoutFor(const Page& page) {
  const double w = page.width() / double(kTwipsPerInch);
  const double h = page.height() / double(kTwipsPerInch);
  const bool landscape = page.orientation() == Orientation::Landscape;
  // The size is given in portrait form and the orientation turns it. A landscape page of 15840 by
  // 12240 twips is 11 by 8.5 inches, so it is passed as 8.5 by 11 plus Landscape.
  const QSizeF portrait = landscape ? QSizeF(h, w) : QSizeF(w, h);
  return QPageLayout(QPageSize(portrait, QPageSize::Inch, QString(), QPageSize::ExactMatch),
                     landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                     QMarginsF(0, 0, 0, 0));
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
        // Building a font is skipped while neighbouring items share one. haveFont covers the first
        // text item, whose font could happen to equal the default FontSpec.
        if (!haveFont || !(item.font == lastSpec)) {
          lastSpec = item.font;
          lastFont = TwipFont(item.font);
          haveFont = true;
          painter.setFont(lastFont);
        }
        painter.setPen(item.color);
        // Just the horizontal part of the alignment is used; text starts at the top of its
        // rectangle and may run past its edges without being cut.
        const int h = item.align & Qt::AlignHorizontal_Mask;
        painter.drawText(QRectF(item.rect), (h ? h : Qt::AlignLeft) | Qt::AlignTop |
                                                Qt::TextSingleLine | Qt::TextDontClip,
                         item.text);
        break;
      }
      case ItemKind::Line:
        painter.setPen(PenFor(item));
        painter.drawLine(item.p1, item.p2);
        break;
      case ItemKind::Rect:
        painter.setPen(PenFor(item));
        painter.setBrush(BrushFor(item));
        painter.drawRect(item.rect);
        break;
      case ItemKind::RoundRect:
        painter.setPen(PenFor(item));
        painter.setBrush(BrushFor(item));
        // The radii are percentages of half the sides: a box 1000 twips wide gets corners 75 twips
        // across.
        painter.drawRoundedRect(item.rect, 15, 15, Qt::RelativeSize);
        break;
      case ItemKind::Ellipse:
        painter.setPen(PenFor(item));
        painter.setBrush(BrushFor(item));
        painter.drawEllipse(item.rect);
        break;
      case ItemKind::Polygon:
        painter.setPen(PenFor(item));
        painter.setBrush(BrushFor(item));
        painter.drawPolygon(item.points);
        break;
      case ItemKind::Polyline:
        painter.setPen(PenFor(item));
        painter.setBrush(Qt::NoBrush);
        painter.drawPolyline(item.points);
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
  // Sizes are rounded to the nearest pixel and kept at 1 or more. A 12240 twip wide page at 96 dpi
  // becomes 816 pixels.
  QImage image(std::max(1, int(page.width() * scale + 0.5)), std::max(1, int(page.height() * scale + 0.5)),
               QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.scale(scale, scale);
  RenderPage(painter, page);
  return image;
}

bool ExportPdf(const QVector<PagePtr>& pages, const QString& path, QString* error) {
  auto fail = [&](const QString& why) {
    if (error) *error = why;
    return false;
  };
  if (pages.isEmpty()) return fail(QStringLiteral("There are no pages to export."));
  // QSaveFile writes to a temporary file and replaces the target at commit, so a failed export
  // leaves an existing file as it was.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    return fail(QStringLiteral("Cannot write the file %1: %2").arg(path, file.errorString()));
  {
    // This block ends the writer's life before the commit, since the writer still refers to the
    // file.
    QPdfWriter writer(&file);
    writer.setResolution(kTwipsPerInch);
    writer.setCreator(QStringLiteral("Kelvane II"));
    writer.setTitle(QFileInfo(path).completeBaseName());
    writer.setPageLayout(LayoutFor(*pages.front()));
    QPainter painter;
    if (!painter.begin(&writer)) {
      file.cancelWriting();
      return fail(QStringLiteral("Cannot start the PDF file %1.").arg(path));
    }
    for (int i = 0; i < pages.size(); ++i) {
      // Starting the painter opens the first page, so its layout is set before begin. Later
      // layouts are set before newPage, which creates the page with them.
      if (i > 0) {
        writer.setPageLayout(LayoutFor(*pages[i]));
        if (!writer.newPage()) {
          painter.end();
          file.cancelWriting();
          return fail(QStringLiteral("Cannot add page %1 to the PDF file %2.").arg(i + 1).arg(path));
        }
      }
      RenderPage(painter, *pages[i]);
    }
    painter.end();
  }
  if (!file.commit())
    return fail(QStringLiteral("Cannot write the file %1: %2").arg(path, file.errorString()));
  return true;
}

bool PrintPages(const QVector<PagePtr>& pages, QPrinter& printer, QString* error) {
  if (pages.isEmpty()) {
    if (error) *error = QStringLiteral("There are no pages to print.");
    return false;
  }
  // Full page mode puts the origin at the corner of the paper, matching the zero margins of
  // LayoutFor.
  printer.setFullPage(true);
  printer.setPageLayout(LayoutFor(*pages.front()));
  QPainter painter;
  if (!painter.begin(&printer)) {
    if (error) *error = QStringLiteral("The printer cannot be started.");
    return false;
  }
  for (int i = 0; i < pages.size(); ++i) {
    if (i > 0) {
      printer.setPageLayout(LayoutFor(*pages[i]));
      if (!printer.newPage()) {
        painter.end();
        if (error) *error = QStringLiteral("The printer refused page %1.").arg(i + 1);
        return false;
      }
    }
    // Without the reset the scale would multiply from page to page: at 600 dpi it is about 0.417,
    // and the second page would be drawn at about 0.174.
    painter.resetTransform();
    const double scale = printer.resolution() / double(kTwipsPerInch);
    painter.scale(scale, scale);
    RenderPage(painter, *pages[i]);
  }
  painter.end();
  return true;
}

}  // namespace kelvane::reports
