// The report document file (.rdf): a refused file says why and gives no pages; pages that were
// read are written and read back the same.
//
// The first byte of an input chooses its form: even, a whole file as it stands; odd, the body
// of a file, given its header here (magic, version, length and a checksum that matches), so
// the fuzzer reaches the body's reader past the checksum.

#include <QBuffer>
#include <QCryptographicHash>
#include <QDataStream>
#include <QImage>

#include "tests/fuzz/FuzzTarget.h"
#include "ui/report/engine/RdfFile.h"
#include "ui/report/engine/Report.h"

namespace kelvane::fuzz {
namespace {

using namespace kelvane::reports;

constexpr int kHeaderSize = 36;

QByteArray withHeader(const QByteArray& body) {
  QByteArray file("KLVRDF\r\n", 8);
  QDataStream out(&file, QIODevice::Append);
  out << quint32(1) << quint64(body.size());
  file += QCryptographicHash::hash(body, QCryptographicHash::Md5);
  return file;
}

QVector<PagePtr> samplePages() {
  QImage logo(12, 6, QImage::Format_ARGB32);
  logo.fill(QColor(200, 30, 30, 255));
  auto first = std::make_shared<Page>(kLetterWidth, kLetterHeight);
  PageCanvas canvas(first.get());
  canvas.font = FontSpec{QStringLiteral("Tahoma"), 9, true, true};
  canvas.drawText(QRect(1440, 1440, 4000, 600), QStringLiteral("Well Information\nline two"), Qt::AlignHCenter);
  canvas.drawLine(1440, 2200, 10800, 2200);
  canvas.fillColor = QColor(Qt::yellow);
  canvas.drawRect(QRect(1440, 2400, 3000, 500));
  canvas.drawImage(QRect(8000, 1440, 1200, 600), logo);
  first->toc().push_back({{QStringLiteral("Motors"), QStringLiteral("12345")}, 2400});
  DisplayItem line;
  line.kind = ItemKind::Polyline;
  line.points = QPolygon({QPoint(100, 100), QPoint(200, -50), QPoint(300, 400)});
  first->add(line);
  auto second = std::make_shared<Page>(kLetterHeight, kLetterWidth);
  PageCanvas(second.get()).drawImage(QRect(100, 100, 1200, 600), logo);
  second->toc().push_back({{QStringLiteral("Bits")}, 0});
  return {first, second};
}

}  // namespace

void Prepare() {}

void MakeSeeds(const QString& dir) {
  const QString path = Scratch() + QStringLiteral("/seed.rdf");
  int n = 0;
  for (const QVector<PagePtr>& pages : {samplePages(), QVector<PagePtr>{std::make_shared<Page>()}}) {
    QString error;
    FUZZ_CHECK(SaveRdf(pages, path, &error), error);
    const QByteArray file = ReadFileBytes(path);
    ++n;
    WriteSeed(dir, QStringLiteral("whole-%1.rdf").arg(n), QByteArray(1, '\0') + file);
    WriteSeed(dir, QStringLiteral("body-%1.rdf").arg(n), QByteArray(1, '\1') + file.mid(kHeaderSize));
  }
}

void FuzzOne(const QByteArray& data) {
  if (data.isEmpty()) return;
  const QByteArray rest = data.mid(1);
  const QByteArray file = (static_cast<unsigned char>(data.at(0)) & 1) ? withHeader(rest) : rest;
  QString error;
  const auto pages = ParseRdf(file, &error);
  if (!pages) {
    FUZZ_CHECK(!error.isEmpty(), "a refused document says why");
    return;
  }
  const QString path = Scratch() + QStringLiteral("/again.rdf");
  FUZZ_CHECK(SaveRdf(*pages, path, &error), error);
  const auto again = LoadRdf(path, &error);
  FUZZ_CHECK(again.has_value(), QStringLiteral("pages read could not be read again: ") + error);
  FUZZ_CHECK(again->size() == pages->size(), "another number of pages");
  for (int i = 0; i < pages->size(); ++i) {
    const Page& a = *(*pages)[i];
    const Page& b = *(*again)[i];
    FUZZ_CHECK(a.width() == b.width() && a.height() == b.height() && a.items().size() == b.items().size() &&
                   a.toc().size() == b.toc().size(),
               QStringLiteral("page %1 differs after writing it").arg(i + 1));
  }
}

}  // namespace kelvane::fuzz
