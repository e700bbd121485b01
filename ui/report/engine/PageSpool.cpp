#include "ui/report/engine/PageSpool.h"

#include <cstring>
#include <limits>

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
  // Room for the page's length at its head, set when the page is written.
  quint64 length = 0;
  bytes.append(reinterpret_cast<const char*>(&length), sizeof length);
  Writer w(bytes);
  w.integer(page.width());
  w.integer(page.height());
  w.rect(page.printArea());
  w.number(quint64(page.items().size()));
  const FontSpec plain;
  for (const DisplayItem& item : page.items()) {
    const bool font = !(item.font == plain);
    const quint8 flags = (item.color.isValid() ? kHasColor : 0) | (item.fill.isValid() ? kHasFill : 0) |
                         (item.cut ? kCut : 0) | (font ? kHasFont : 0) | (item.font.bold ? kBold : 0) |
                         (item.font.italic ? kItalic : 0) | (item.font.underline ? kUnderline : 0) |
                         (item.font.strikeout ? kStrikeout : 0);
    w.byte(quint8(item.kind));
    w.byte(flags);
    w.byte(quint8(item.band));
    w.byte(quint8(item.penStyle));
    w.rect(item.rect);
    w.integer(item.p1.x());
    w.integer(item.p1.y());
    w.integer(item.p2.x());
    w.integer(item.p2.y());
    w.number(quint64(item.points.size()));
    for (const QPoint& p : item.points) {
      w.integer(p.x());
      w.integer(p.y());
    }
    w.text(item.text);
    if (font) {
      w.number(quint64(wordOf(item.font.family)));
      w.real(item.font.size);
    }
    if (item.color.isValid()) w.rgba(item.color.rgba());
    if (item.fill.isValid()) w.rgba(item.fill.rgba());
    w.integer(item.penWidth);
    w.integer(item.align);
    w.number(item.image.isNull() ? 0 : quint64(pictureOf(item.image)) + 1);
    w.number(item.name.isEmpty() ? 0 : quint64(wordOf(item.name)) + 1);
  }
  w.number(quint64(page.toc().size()));
  for (const TocMark& mark : page.toc()) {
    w.number(quint64(mark.path.size()));
    for (const QString& part : mark.path) w.text(part);
    w.integer(mark.y);
  }

  length = quint64(bytes.size()) - sizeof length;
  std::memcpy(bytes.data(), &length, sizeof length);
  // A file that stops taking pages (a full disk) takes no more: the pages stay in memory.
  return file_.append(bytes);
}

PagePtr PageSpool::read(qint64 at) {
  QByteArray bytes;
  quint64 length = 0;
  if (!file_.read(at, sizeof length, bytes)) return nullptr;
  std::memcpy(&length, bytes.constData(), sizeof length);
  if (length > quint64(std::numeric_limits<qsizetype>::max()) ||
      !file_.read(at + qint64(sizeof length), qsizetype(length), bytes))
    return nullptr;
  Reader r(bytes);
  const int width = int(r.integer()), height = int(r.integer());
  auto page = std::make_shared<Page>(width, height);
  page->setPrintArea(r.rect());
  const qsizetype items = r.count();
  page->items().reserve(items);
  for (qsizetype i = 0; i < items && r.ok(); ++i) {
    DisplayItem item;
    item.kind = ItemKind(r.byte());
    const quint8 flags = r.byte();
    item.band = Band(r.byte());
    item.penStyle = Qt::PenStyle(r.byte());
    item.rect = r.rect();
    const int x1 = int(r.integer()), y1 = int(r.integer()), x2 = int(r.integer()), y2 = int(r.integer());
    item.p1 = QPoint(x1, y1);
    item.p2 = QPoint(x2, y2);
    const qsizetype points = r.count();
    item.points.reserve(points);
    for (qsizetype n = 0; n < points && r.ok(); ++n) {
      const int x = int(r.integer()), y = int(r.integer());
      item.points << QPoint(x, y);
    }
    item.text = r.text();
    if (flags & kHasFont) {
      item.font.family = words_.value(qsizetype(r.number()));
      item.font.size = r.real();
    }
    item.font.bold = flags & kBold;
    item.font.italic = flags & kItalic;
    item.font.underline = flags & kUnderline;
    item.font.strikeout = flags & kStrikeout;
    item.cut = flags & kCut;
    item.color = (flags & kHasColor) ? QColor::fromRgba(r.rgba()) : QColor();
    if (flags & kHasFill) item.fill = QColor::fromRgba(r.rgba());
    item.penWidth = int(r.integer());
    item.align = int(r.integer());
    if (const quint64 picture = r.number()) item.image = pictures_.value(qsizetype(picture - 1));
    if (const quint64 name = r.number()) item.name = words_.value(qsizetype(name - 1));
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
