#pragma once
// What a report leaves behind: pages, each with its own paper size and a display list of
// items in twips. Renderers replay the list to the screen, a PDF file or a printer, and
// tests read it directly.

#include <QColor>
#include <QImage>
#include <QPolygon>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

#include "ui/report/engine/Twips.h"

namespace kelvane::reports {

// A font as the report designs it; renderers map the family to an installed one.
struct FontSpec {
  QString family = QStringLiteral("Arial");
  double size = 8.0;  // points
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeout = false;

  bool operator==(const FontSpec& other) const = default;
};

enum class ItemKind : quint8 { Text, Line, Rect, Ellipse, RoundRect, Image, Polyline, Polygon, Boxes };

// The band of the report an item was printed in, so that a reader of the page can tell a list's
// rows from their headings (group headers) and summaries (group and report footers). Items of a
// sub-report keep the band they were printed in there; drawing calls have none.
enum class Band : quint8 { None, ReportHeader, PageHeader, Heading, Row, Summary, PageFooter, ReportFooter };

// One drawing instruction. Which members count depends on the kind:
//  Text      rect (one line box), text, font, color, align
//  Line      p1, p2, color, penWidth, penStyle
//  Rect, Ellipse, RoundRect, Polygon   rect / points, fill (invalid: none), color + penWidth
//            (penWidth 0: no outline)
//  Image     rect, image (stretched into rect)
//  Polyline  points, color, penWidth, penStyle
//  Boxes     rectangles of one fill and outline, as Rect: points hold each one's top-left and
//            bottom-right corners. A chart of a long job draws thousands of bars and markers,
//            which as an item each held megabytes while its pages were laid out and exported.
struct DisplayItem {
  ItemKind kind = ItemKind::Text;
  QRect rect;
  QPoint p1, p2;
  QPolygon points;
  QString text;
  FontSpec font;
  QColor color = Qt::black;
  QColor fill;
  int penWidth = 15;
  Qt::PenStyle penStyle = Qt::SolidLine;
  int align = 0;  // Qt::Alignment flags, horizontal part used for text
  QImage image;
  QString name;  // the control that made the item, empty for drawing calls
  // Text: its control's text goes on past this line, but the box had no room for the rest.
  bool cut = false;
  Band band = Band::None;

  static DisplayItem Text(const QRect& rect, const QString& text, const FontSpec& font, const QColor& color,
                          int align) {
    DisplayItem item;
    item.kind = ItemKind::Text;
    item.rect = rect;
    item.text = text;
    item.font = font;
    item.color = color;
    item.align = align;
    return item;
  }
  static DisplayItem Line(QPoint a, QPoint b, const QColor& color, int width, Qt::PenStyle style = Qt::SolidLine) {
    DisplayItem item;
    item.kind = ItemKind::Line;
    item.p1 = a;
    item.p2 = b;
    item.color = color;
    item.penWidth = width;
    item.penStyle = style;
    return item;
  }
  // A rectangle, ellipse or rounded rectangle: `fill` invalid for none, `penWidth` 0 for no outline.
  static DisplayItem Box(const QRect& rect, const QColor& fill, const QColor& pen, int penWidth,
                         Qt::PenStyle style = Qt::SolidLine, ItemKind kind = ItemKind::Rect) {
    DisplayItem item;
    item.kind = kind;
    item.rect = rect;
    item.fill = fill;
    item.color = pen;
    item.penWidth = penWidth;
    item.penStyle = style;
    return item;
  }
  static DisplayItem Boxes(const QColor& fill, const QColor& pen, int penWidth) {
    return Box(QRect(), fill, pen, penWidth, Qt::SolidLine, ItemKind::Boxes);
  }
  void addBox(const QRect& r) { points << r.topLeft() << r.bottomRight(); }
  qsizetype boxCount() const { return points.size() / 2; }
  QRect boxAt(qsizetype i) const { return QRect(points[2 * i], points[2 * i + 1]); }
  static DisplayItem Picture(const QRect& rect, const QImage& image) {
    DisplayItem item;
    item.kind = ItemKind::Image;
    item.rect = rect;
    item.image = image;
    return item;
  }
  DisplayItem&& named(const QString& control) && {
    name = control;
    return std::move(*this);
  }
};

// A table-of-contents mark: the entry's levels and where on its page it points.
struct TocMark {
  QStringList path;
  int y = 0;
};

class Page {
 public:
  Page() = default;
  Page(int width, int height) : width_(width), height_(height) {}

  int width() const { return width_; }
  int height() const { return height_; }
  void setSize(int width, int height) {
    width_ = width;
    height_ = height;
  }
  Orientation orientation() const { return width_ > height_ ? Orientation::Landscape : Orientation::Portrait; }
  // The paper less the report's margins; invalid for a page no report laid out.
  QRect printArea() const { return printArea_; }
  void setPrintArea(const QRect& area) { printArea_ = area; }

  QVector<DisplayItem>& items() { return items_; }
  const QVector<DisplayItem>& items() const { return items_; }
  void add(DisplayItem item) { items_.push_back(std::move(item)); }

  QVector<TocMark>& toc() { return toc_; }
  const QVector<TocMark>& toc() const { return toc_; }

  // Items of another page laid over this one (a drawing page put on a report page).
  void overlay(const Page& other) { items_ += other.items_; }

  // The texts of the page in display order (tests and searches).
  QStringList texts() const;
  // Text items whose text equals `text`.
  QVector<const DisplayItem*> findText(const QString& text) const;

 private:
  int width_ = kLetterWidth;
  int height_ = kLetterHeight;
  QRect printArea_;
  QVector<DisplayItem> items_;
  QVector<TocMark> toc_;
};

using PagePtr = std::shared_ptr<Page>;

}  // namespace kelvane::reports
