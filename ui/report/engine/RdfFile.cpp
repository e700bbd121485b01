/*
 * Stores a list of pages in one self-contained binary file and reads it back. SaveRdf has Body
 * code everything into one buffer, the picture table first and then the pages, and puts a header
 * with length and digest before it. Loading goes the other way: LoadRdf reads the file, ParseRdf
 * checks the header, and ParseBody rebuilds the pages through Reader, which bounds counts and
 * coordinates. The stream carries no field names, so Body and ParseBody must agree on the order
 * and type of every field. A load gives all the pages or none, with the reason.
 */
#include "ui/report/engine/RdfFile.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDataStream>
#include <QFile>
#include <QHash>
#include <QSaveFile>

#include "core/db/FileAccess.h"

namespace kelvane::reports {

namespace {

// The line end inside the magic means that a transfer which rewrites line ends makes the file fail
// the first check.
const QByteArray kMagic("KLVRDF\r\n", 8);
// ParseRdf accepts this number alone. A layout changed under the same number would be read by the
// old rules.
constexpr quint32 kVersion = 1;
// Magic, version, body length and MD5 digest: 36 bytes. ParseRdf relies on the same places:
// version at 8, length at 12, digest at 20, body at 36.
constexpr int kHeaderSize = 8 + 4 + 8 + 16;
constexpr int kLargestPage = kTwipsPerInch * 200;  // 200 inches
// Allows 800 inches either way from the origin, so adding a position and a size stays far inside
// the range of int.
constexpr int kLargestCoordinate = kLargestPage * 4;
// The fewest bytes an item, a page and a contents mark take in the body.
constexpr qint64 kMinItemBytes = 60;
// Width, height, item count and mark count, four bytes each.
constexpr qint64 kMinPageBytes = 16;
// The count of path parts and the y position, four bytes each.
constexpr qint64 kMinMarkBytes = 8;

// Fixed so that strings and numbers are coded alike whichever Qt release the program is built
// with.
QDataStream::Version StreamVersion() { return QDataStream::Qt_6_4; }

void WriteFont(QDataStream& out, const FontSpec& font) {
  // ParseBody takes these bits apart again by the same values.
  const quint8 flags =
      (font.bold ? 1 : 0) | (font.italic ? 2 : 0) | (font.underline ? 4 : 0) | (font.strikeout ? 8 : 0);
  out << font.family << font.size << flags;
}

QByteArray Body(const QVector<PagePtr>& pages) {
  // Each picture once, however many items draw it.
  QHash<qint64, qint32> index;
  QVector<QByteArray> pictures;
  for (const auto& page : pages)
    for (const auto& item : page->items()) {
      // The cache key tells shared image data, not equal pixels: copies of one QImage are stored
      // once, while the same picture loaded twice is stored twice.
      if (item.kind != ItemKind::Image || item.image.isNull() || index.contains(item.image.cacheKey())) continue;
      QByteArray png;
      QBuffer buffer(&png);
      buffer.open(QIODevice::WriteOnly);
      item.image.save(&buffer, "PNG");
      index.insert(item.image.cacheKey(), pictures.size());
      pictures.push_back(png);
    }

  QByteArray body;
  QDataStream out(&body, QIODevice::WriteOnly);
  out.setVersion(StreamVersion());
  // Pictures go before the pages so that, on reading, an item's picture number can be checked and
  // resolved at once.
  out << quint32(pictures.size());
  for (const auto& png : pictures) out << png;
  out << quint32(pages.size());
  for (const auto& page : pages) {
    out << qint32(page->width()) << qint32(page->height()) << quint32(page->items().size());
    for (const auto& item : page->items()) {
      out << quint8(item.kind) << qint32(item.rect.x()) << qint32(item.rect.y()) << qint32(item.rect.width())
          << qint32(item.rect.height()) << qint32(item.p1.x()) << qint32(item.p1.y()) << qint32(item.p2.x())
          << qint32(item.p2.y());
      out << quint32(item.points.size());
      for (const QPoint& p : item.points) out << qint32(p.x()) << qint32(p.y());
      out << item.text;
      WriteFont(out, item.font);
      // The validity byte tells no fill from a fill whose colour value is 0. The colour is written
      // either way, which keeps the layout fixed.
      out << quint32(item.color.rgba()) << quint8(item.fill.isValid())
          << quint32(item.fill.isValid() ? item.fill.rgba() : 0) << qint32(item.penWidth) << quint8(item.penStyle)
          << qint32(item.align);
      out << qint32(item.kind == ItemKind::Image && !item.image.isNull() ? index.value(item.image.cacheKey()) : -1);
      out << item.name;
    }
    out << quint32(page->toc().size());
    for (const auto& mark : page->toc()) out << mark.path << qint32(mark.y);
  }
  return body;
}

class Reader {
 public:
  // in_ works on the address of buffer_, so buffer_ has to stay declared before it.
  explicit Reader(const QByteArray& body) : buffer_(body), in_(&buffer_, QIODevice::ReadOnly) {
    in_.setVersion(StreamVersion());
  }
  QDataStream& in() { return in_; }
  qint64 left() const { return buffer_.size() - in_.device()->pos(); }
  bool ok() const { return in_.status() == QDataStream::Ok; }

  // A count that the bytes left could hold, each element taking at least `minBytes`.
  bool count(quint32& n, qint64 minBytes) {
    in_ >> n;
    return ok() && qint64(n) * minBytes <= left();
  }
  bool coordinate(qint32& v) {
    in_ >> v;
    return ok() && v >= -kLargestCoordinate && v <= kLargestCoordinate;
  }

 private:
  QByteArray buffer_;
  QDataStream in_;
};

std::optional<QVector<PagePtr>> ParseBody(const QByteArray& body, QString* why) {
  Reader r(body);
  QDataStream& in = r.in();
  auto bad = [&](const QString& what) -> std::optional<QVector<PagePtr>> {
    if (why) *why = what;
    return std::nullopt;
  };

  quint32 pictureCount = 0;
  // Each picture takes at least its four-byte length.
  if (!r.count(pictureCount, 4)) return bad(QStringLiteral("its picture table is damaged"));
  QVector<QImage> pictures;
  for (quint32 i = 0; i < pictureCount; ++i) {
    QByteArray png;
    in >> png;
    QImage image;
    if (!r.ok() || !image.loadFromData(png, "PNG")) return bad(QStringLiteral("picture %1 is damaged").arg(i + 1));
    pictures.push_back(image);
  }

  quint32 pageCount = 0;
  if (!r.count(pageCount, kMinPageBytes)) return bad(QStringLiteral("its page count is damaged"));
  QVector<PagePtr> pages;
  for (quint32 p = 0; p < pageCount; ++p) {
    qint32 w = 0, h = 0;
    in >> w >> h;
    if (!r.ok() || w <= 0 || h <= 0 || w > kLargestPage || h > kLargestPage)
      return bad(QStringLiteral("the size of page %1 is damaged").arg(p + 1));
    auto page = std::make_shared<Page>(w, h);
    quint32 itemCount = 0;
    if (!r.count(itemCount, kMinItemBytes)) return bad(QStringLiteral("page %1 is damaged").arg(p + 1));
    page->items().reserve(itemCount);
    for (quint32 i = 0; i < itemCount; ++i) {
      DisplayItem item;
      quint8 kind = 0;
      in >> kind;
      // Checked before the cast, so no value above Boxes becomes an ItemKind.
      if (!r.ok() || kind > quint8(ItemKind::Boxes)) return bad(QStringLiteral("page %1 is damaged").arg(p + 1));
      item.kind = ItemKind(kind);
      // In the order Body writes them: the box's x, y, width and height, then p1 and p2. Only the
      // box's width and height must not be negative.
      qint32 v[8];
      for (qint32& x : v)
        if (!r.coordinate(x)) return bad(QStringLiteral("page %1 is damaged").arg(p + 1));
      if (v[2] < 0 || v[3] < 0) return bad(QStringLiteral("page %1 is damaged").arg(p + 1));
      item.rect = QRect(v[0], v[1], v[2], v[3]);
      item.p1 = QPoint(v[4], v[5]);
      item.p2 = QPoint(v[6], v[7]);
      quint32 points = 0;
      // A point is two four-byte numbers.
      if (!r.count(points, 8)) return bad(QStringLiteral("page %1 is damaged").arg(p + 1));
      item.points.reserve(points);
      for (quint32 n = 0; n < points; ++n) {
        qint32 x = 0, y = 0;
        if (!r.coordinate(x) || !r.coordinate(y)) return bad(QStringLiteral("page %1 is damaged").arg(p + 1));
        item.points << QPoint(x, y);
      }
      // Boxes need an even number of points; a list of five is refused.
      if (item.kind == ItemKind::Boxes && points % 2) return bad(QStringLiteral("page %1 is damaged").arg(p + 1));
      quint8 flags = 0, fillValid = 0, penStyle = 0;
      quint32 color = 0, fill = 0;
      qint32 penWidth = 0, align = 0, picture = -1;
      in >> item.text >> item.font.family >> item.font.size >> flags >> color >> fillValid >> fill >> penWidth >>
          penStyle >> align >> picture >> item.name;
      // The size test is written as a negated range so that a NaN fails it too. Pen styles beyond
      // the built-in dashes are refused. An image item must name a picture in the table, and an
      // item of another kind must carry -1.
      if (!r.ok() || !(item.font.size > 0 && item.font.size < 1000) || penWidth < 0 || penWidth > kLargestPage ||
          penStyle > quint8(Qt::DashDotDotLine) || picture < -1 || picture >= qint32(pictures.size()) ||
          (item.kind == ItemKind::Image) != (picture >= 0))
        return bad(QStringLiteral("page %1 is damaged").arg(p + 1));
      item.font.bold = flags & 1;
      item.font.italic = flags & 2;
      item.font.underline = flags & 4;
      item.font.strikeout = flags & 8;
      item.color = QColor::fromRgba(color);
      item.fill = fillValid ? QColor::fromRgba(fill) : QColor();
      item.penWidth = penWidth;
      item.penStyle = Qt::PenStyle(penStyle);
      item.align = align;
      if (picture >= 0) item.image = pictures[picture];
      page->add(std::move(item));
    }
    quint32 marks = 0;
    if (!r.count(marks, kMinMarkBytes)) return bad(QStringLiteral("the contents of page %1 are damaged").arg(p + 1));
    for (quint32 m = 0; m < marks; ++m) {
      TocMark mark;
      // The parts of the entry's path, counted like every other list against the bytes left
      // (each part takes at least its 4-byte length).
      quint32 parts = 0;
      if (!r.count(parts, 4)) return bad(QStringLiteral("the contents of page %1 are damaged").arg(p + 1));
      // Stops at the first failed read; the check after the loop then refuses the page.
      for (quint32 i = 0; i < parts && r.ok(); ++i) {
        QString part;
        in >> part;
        mark.path << part;
      }
      qint32 y = 0;
      if (!r.ok() || !r.coordinate(y)) return bad(QStringLiteral("the contents of page %1 are damaged").arg(p + 1));
      mark.y = y;
      page->toc().push_back(mark);
    }
    pages.push_back(page);
  }
  // Bytes left over mean that the counts do not describe the whole body, so the result is refused
  // even though each page could be read.
  if (r.left() != 0) return bad(QStringLiteral("it holds more than its pages"));
  return pages;
}

}  // namespace

bool SaveRdf(const QVector<PagePtr>& pages, const QString& path, QString* error) {
  // Built in full first, because the header needs its length and digest.
  const QByteArray body = Body(pages);
  QByteArray header = kMagic;
  {
    // Append writes after the magic already in the array; WriteOnly would replace it.
    QDataStream out(&header, QIODevice::Append);
    out << kVersion << quint64(body.size());
  }
  // The digest covers the body only; the header's fields are checked one by one on loading.
  header += QCryptographicHash::hash(body, QCryptographicHash::Md5);
  // Saved over the old file in one rename: never over a database this program has open.
  if (const QString refusal = db::HeldFileRefusal(path); !refusal.isEmpty()) {
    if (error) *error = refusal;
    return false;
  }
  QSaveFile file(path);
  // The chain stops at the first step that fails. Unless commit succeeds, a file already under
  // this name stays as it was.
  if (!file.open(QIODevice::WriteOnly) || file.write(header) != header.size() || file.write(body) != body.size() ||
      !file.commit()) {
    if (error) *error = QStringLiteral("The report document %1 could not be written: %2").arg(path, file.errorString());
    return false;
  }
  return true;
}

std::optional<QVector<PagePtr>> ParseRdf(const QByteArray& bytes, QString* error) {
  auto refuse = [&](const QString& why) -> std::optional<QVector<PagePtr>> {
    if (error) *error = why;
    return std::nullopt;
  };
  // The size is tested first, so the fixed offsets below lie inside the data and the body length
  // cannot come out negative.
  if (bytes.size() < kHeaderSize || !bytes.startsWith(kMagic))
    return refuse(QStringLiteral("It is not a report document file."));
  QDataStream in(bytes.mid(8, 12));
  quint32 version = 0;
  quint64 length = 0;
  in >> version >> length;
  // Comes before the length and digest, so a file of another version is named as such rather than
  // called damaged.
  if (version != kVersion)
    return refuse(
        QStringLiteral("It was written in a report document version (%1) this program cannot read.").arg(version));
  // Must match exactly: a file of 1036 bytes has to state a body of 1000. Both a cut file and one
  // with bytes added fail here.
  if (length != quint64(bytes.size() - kHeaderSize))
    return refuse(QStringLiteral("The report document is incomplete or damaged."));
  const QByteArray body = bytes.mid(kHeaderSize);
  // Catches changed bytes before any are interpreted. ParseBody still checks each field, since a
  // matching digest says nothing about whether the values make sense.
  if (QCryptographicHash::hash(body, QCryptographicHash::Md5) != bytes.mid(20, 16))
    return refuse(QStringLiteral("The report document is damaged."));
  QString why;
  auto pages = ParseBody(body, &why);
  if (!pages) return refuse(QStringLiteral("The report document is damaged: %1.").arg(why));
  return pages;
}

std::optional<QVector<PagePtr>> LoadRdf(const QString& path, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("The report document %1 could not be opened: %2").arg(path, file.errorString());
    return std::nullopt;
  }
  QString why;
  // A read that breaks off gives fewer bytes, which the size, magic or length check then refuses.
  auto pages = ParseRdf(file.readAll(), &why);
  if (!pages && error) *error = QStringLiteral("%1 cannot be opened. %2").arg(path, why);
  return pages;
}

}  // namespace kelvane::reports
