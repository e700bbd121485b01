#include "ui/report/engine/PageSpool.h"

#include "ui/report/engine/ByteCoding.h"

namespace kelvane::reports {

namespace {

// A page's bytes, as the engine codes them (most coordinates take two or three bytes), with
// its rectangles and colours.
class Writer : public ByteWriter {
 public:
  using ByteWriter::ByteWriter;
  void rgba(QRgb v) { raw(&v, sizeof v); }
  void rect(const QRect& r) {
    integer(r.x());
    integer(r.y());
    integer(r.width());
    integer(r.height());
  }
};

class Reader : public ByteReader {
 public:
  using ByteReader::ByteReader;
  QRgb rgba() {
    QRgb v = 0;
    raw(&v, sizeof v);
    return v;
  }
  QRect rect() {
    const int x = int(integer()), y = int(integer()), w = int(integer()), h = int(integer());
    return QRect(x, y, w, h);
  }
};

// The flags byte of an item.
enum : quint8 {
  kHasColor = 1,
  kHasFill = 2,
  kCut = 4,
  kBold = 8,
  kItalic = 16,
  kUnderline = 32,
  kStrikeout = 64,
  kHasFont = 128,
};

// What an item repeats of what the items before it wrote: a page's items come in runs of one
// font, colour and fill, cell after cell of a row, row after row of one height. The item's
// box is written as its place from the box before it.
enum : quint32 {
  kSameFont = 1,      // family and size as the last font written
  kSameColor = 2,     // as the last colour written
  kSameFill = 4,      // as the last fill written
  kSamePen = 8,       // width and style as the item before
  kSameAlign = 16,    // as the item before
  kSameName = 32,     // the control's name as the item before
  kSameWidth = 64,    // the box's width as the box before
  kSameHeight = 128,  // the box's height as the box before
  kNoPoints = 256,    // both ends at the origin and no points (all but lines and polygons)
  kNoPicture = 512,
};

// What the item coding compares an item with: the same on writing and on reading a page.
struct Before {
  QRect rect;
  QString family;
  double size = 0;
  QRgb color = 0, fill = 0;
  int penWidth = 0;
  Qt::PenStyle penStyle = Qt::SolidLine;
  int align = 0;
  QString name;
};

}  // namespace

qint32 PageSpool::pictureOf(const QImage& image) {
  const auto found = pictureIndex_.constFind(image.cacheKey());
  if (found != pictureIndex_.cend()) return found.value();
  pictures_.push_back(image);
  pictureIndex_.insert(image.cacheKey(), qint32(pictures_.size() - 1));
  return qint32(pictures_.size() - 1);
}

qint32 PageSpool::wordOf(const QString& word) {
  const auto found = wordIndex_.constFind(word);
  if (found != wordIndex_.cend()) return found.value();
  words_.push_back(word);
  wordIndex_.insert(word, qint32(words_.size() - 1));
  return qint32(words_.size() - 1);
}

qint64 PageSpool::write(const Page& page) {
  QByteArray bytes;
  bytes.reserve(64 * 1024);
  Writer w(bytes);
  w.integer(page.width());
  w.integer(page.height());
  w.rect(page.printArea());
  w.number(quint64(page.items().size()));
  const FontSpec plain;
  Before b;
  for (const DisplayItem& item : page.items()) {
    const bool font = !(item.font == plain);
    const quint8 flags = (item.color.isValid() ? kHasColor : 0) | (item.fill.isValid() ? kHasFill : 0) |
                         (item.cut ? kCut : 0) | (font ? kHasFont : 0) | (item.font.bold ? kBold : 0) |
                         (item.font.italic ? kItalic : 0) | (item.font.underline ? kUnderline : 0) |
                         (item.font.strikeout ? kStrikeout : 0);
    const QRgb color = item.color.isValid() ? item.color.rgba() : 0, fill = item.fill.isValid() ? item.fill.rgba() : 0;
    quint32 same = 0;
    if (font && item.font.family == b.family && item.font.size == b.size) same |= kSameFont;
    if (item.color.isValid() && color == b.color) same |= kSameColor;
    if (item.fill.isValid() && fill == b.fill) same |= kSameFill;
    if (item.penWidth == b.penWidth && item.penStyle == b.penStyle) same |= kSamePen;
    if (item.align == b.align) same |= kSameAlign;
    if (item.name == b.name) same |= kSameName;
    if (item.rect.width() == b.rect.width()) same |= kSameWidth;
    if (item.rect.height() == b.rect.height()) same |= kSameHeight;
    if (item.p1.isNull() && item.p2.isNull() && item.points.isEmpty()) same |= kNoPoints;
    if (item.image.isNull()) same |= kNoPicture;
    w.byte(quint8(quint8(item.kind) | quint8(item.band) << 4));
    w.byte(flags);
    w.number(same);
    w.integer(qint64(item.rect.x()) - b.rect.x());
    w.integer(qint64(item.rect.y()) - b.rect.y());
    if (!(same & kSameWidth)) w.integer(item.rect.width());
    if (!(same & kSameHeight)) w.integer(item.rect.height());
    if (!(same & kNoPoints)) {
      w.integer(item.p1.x());
      w.integer(item.p1.y());
      w.integer(item.p2.x());
      w.integer(item.p2.y());
      w.number(quint64(item.points.size()));
      QPoint last;
      for (const QPoint& p : item.points) {
        w.integer(qint64(p.x()) - last.x());
        w.integer(qint64(p.y()) - last.y());
        last = p;
      }
    }
    w.text(item.text);
    if (font && !(same & kSameFont)) {
      w.number(quint64(wordOf(item.font.family)));
      w.real(item.font.size);
      b.family = item.font.family;
      b.size = item.font.size;
    }
    if (item.color.isValid() && !(same & kSameColor)) w.rgba(b.color = color);
    if (item.fill.isValid() && !(same & kSameFill)) w.rgba(b.fill = fill);
    if (!(same & kSamePen)) {
      w.integer(item.penWidth);
      w.byte(quint8(item.penStyle));
    }
    if (!(same & kSameAlign)) w.integer(item.align);
    if (!(same & kNoPicture)) w.number(quint64(pictureOf(item.image)));
    if (!(same & kSameName)) w.number(item.name.isEmpty() ? 0 : quint64(wordOf(item.name)) + 1);
    b.rect = item.rect;
    b.penWidth = item.penWidth;
    b.penStyle = item.penStyle;
    b.align = item.align;
    b.name = item.name;
  }
  w.number(quint64(page.toc().size()));
  for (const TocMark& mark : page.toc()) {
    w.number(quint64(mark.path.size()));
    for (const QString& part : mark.path) w.text(part);
    w.integer(mark.y);
  }

  // A file that stops taking pages (a full disk) takes no more: the pages stay in memory.
  return file_.append(bytes);
}

PagePtr PageSpool::read(qint64 at) {
  QByteArray bytes;
  if (!file_.read(at, bytes)) return nullptr;
  Reader r(bytes);
  const int width = int(r.integer()), height = int(r.integer());
  auto page = std::make_shared<Page>(width, height);
  page->setPrintArea(r.rect());
  const qsizetype items = r.count();
  page->items().reserve(items);
  Before b;
  for (qsizetype i = 0; i < items && r.ok(); ++i) {
    DisplayItem item;
    const quint8 kindAndBand = r.byte();
    item.kind = ItemKind(kindAndBand & 0x0f);
    item.band = Band(kindAndBand >> 4);
    const quint8 flags = r.byte();
    const quint32 same = quint32(r.number());
    const int x = int(b.rect.x() + r.integer()), y = int(b.rect.y() + r.integer());
    const int width = (same & kSameWidth) ? b.rect.width() : int(r.integer());
    const int height = (same & kSameHeight) ? b.rect.height() : int(r.integer());
    item.rect = QRect(x, y, width, height);
    if (!(same & kNoPoints)) {
      const int x1 = int(r.integer()), y1 = int(r.integer()), x2 = int(r.integer()), y2 = int(r.integer());
      item.p1 = QPoint(x1, y1);
      item.p2 = QPoint(x2, y2);
      const qsizetype points = r.count();
      item.points.reserve(points);
      QPoint last;
      for (qsizetype n = 0; n < points && r.ok(); ++n) {
        const int px = int(last.x() + r.integer()), py = int(last.y() + r.integer());
        last = QPoint(px, py);
        item.points << last;
      }
    }
    item.text = r.text();
    if (flags & kHasFont) {
      if (!(same & kSameFont)) {
        b.family = words_.value(qsizetype(r.number()));
        b.size = r.real();
      }
      item.font.family = b.family;
      item.font.size = b.size;
    }
    item.font.bold = flags & kBold;
    item.font.italic = flags & kItalic;
    item.font.underline = flags & kUnderline;
    item.font.strikeout = flags & kStrikeout;
    item.cut = flags & kCut;
    if (flags & kHasColor) {
      if (!(same & kSameColor)) b.color = r.rgba();
      item.color = QColor::fromRgba(b.color);
    } else {
      item.color = QColor();
    }
    if (flags & kHasFill) {
      if (!(same & kSameFill)) b.fill = r.rgba();
      item.fill = QColor::fromRgba(b.fill);
    }
    if (!(same & kSamePen)) {
      b.penWidth = int(r.integer());
      b.penStyle = Qt::PenStyle(r.byte());
    }
    item.penWidth = b.penWidth;
    item.penStyle = b.penStyle;
    if (!(same & kSameAlign)) b.align = int(r.integer());
    item.align = b.align;
    if (!(same & kNoPicture)) item.image = pictures_.value(qsizetype(r.number()));
    if (!(same & kSameName)) {
      const quint64 name = r.number();
      b.name = name ? words_.value(qsizetype(name - 1)) : QString();
    }
    item.name = b.name;
    b.rect = item.rect;
    page->add(std::move(item));
  }
  const qsizetype marks = r.count();
  for (qsizetype m = 0; m < marks && r.ok(); ++m) {
    TocMark mark;
    const qsizetype parts = r.count();
    for (qsizetype n = 0; n < parts && r.ok(); ++n) mark.path << r.text();
    mark.y = int(r.integer());
    page->toc().push_back(mark);
  }
  if (!r.ok() || !r.atEnd()) return nullptr;
  return page;
}

}  // namespace kelvane::reports
