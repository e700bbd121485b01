// Page documents: the report document file round trip and its refusal of damaged files, the
// viewer offscreen, printing.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QCryptographicHash>
#include <QDataStream>
#include <QFile>
#include <QPrinter>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <cstdlib>

#include "tests/reports/ReportFixtures.h"
#include "tests/support/OwnFolder.h"
#include "tests/support/TestSupport.h"
#include "ui/report/ReportViewer.h"
#include "ui/report/engine/PageRenderer.h"
#include "ui/report/engine/RdfFile.h"
#include "ui/report/engine/Report.h"

using namespace kelvane;
using namespace kelvane::reports;

namespace {

// Two pages in two orientations, with text, lines, shapes, a polyline, bars, a picture drawn twice
// and contents marks.
QVector<PagePtr> SamplePages() {
  // The picture is fully opaque ARGB32. Copies of one QImage share a cache key, which the round
  // trip test relies on.
  QImage logo(12, 6, QImage::Format_ARGB32);
  logo.fill(QColor(200, 30, 30, 255));
  auto first = std::make_shared<Page>(kLetterWidth, kLetterHeight);
  PageCanvas canvas(first.get());
  canvas.font = FontSpec{"Tahoma", 9, true, true};
  canvas.drawText(QRect(1440, 1440, 4000, 600), "Well Information\nline two", Qt::AlignHCenter);
  canvas.drawLine(1440, 2200, 10800, 2200);
  canvas.fillColor = QColor(Qt::yellow);
  canvas.drawRect(QRect(1440, 2400, 3000, 500));
  canvas.drawImage(QRect(8000, 1440, 1200, 600), logo);
  // A contents mark is a path and a height on the page. This one has two levels, so the viewer
  // shows "12345" as a child of "Motors"; the mark on the second page has one.
  first->toc().push_back({{"Motors", "12345"}, 2400});
  DisplayItem line;
  line.kind = ItemKind::Polyline;
  // The -50 lies above the page's top edge, so the round trip also has to keep the sign of a
  // coordinate.
  line.points = QPolygon({QPoint(100, 100), QPoint(200, -50), QPoint(300, 400)});
  line.penStyle = Qt::DashLine;
  first->add(line);
  DisplayItem bars = DisplayItem::Boxes(QColor(Qt::red), Qt::black, 8);
  bars.addBox(QRect(1440, 4000, 300, 1200));
  bars.addBox(QRect(1800, 4600, 300, 600));
  first->add(bars);
  auto second = std::make_shared<Page>(kLetterHeight, kLetterWidth);
  // The same QImage as on the first page, not an equal one: only then can a saved file hold it
  // once for both.
  PageCanvas(second.get()).drawImage(QRect(100, 100, 1200, 600), logo);
  second->toc().push_back({{"Bits"}, 0});
  return {first, second};
}

// Compares page size and items in order. Pictures are converted to ARGB32 first, so the same
// pixels in another storage format count as equal. Contents marks are not compared here; the round
// trip test looks at them itself.
bool SameItems(const Page& a, const Page& b) {
  // The item counts must match before the loop, which uses one index for both lists.
  if (a.width() != b.width() || a.height() != b.height() || a.items().size() != b.items().size()) return false;
  for (int i = 0; i < a.items().size(); ++i) {
    const auto& x = a.items()[i];
    const auto& y = b.items()[i];
    if (x.kind != y.kind || x.rect != y.rect || x.p1 != y.p1 || x.p2 != y.p2 || x.points != y.points ||
        x.text != y.text || !(x.font == y.font) || x.color != y.color || x.fill != y.fill || x.penWidth != y.penWidth ||
        x.penStyle != y.penStyle || x.align != y.align || x.name != y.name ||
        x.image.convertToFormat(QImage::Format_ARGB32) != y.image.convertToFormat(QImage::Format_ARGB32))
      return false;
  }
  return true;
}

}  // namespace

TEST(ReportDocumentFile, RoundTripRendersIdentically) {
  QTemporaryDir dir;
  const auto pages = SamplePages();
  const QString path = dir.filePath("saved.rdf");
  QString error;
  ASSERT_TRUE(SaveRdf(pages, path, &error)) << error.toStdString();
  const auto loaded = LoadRdf(path, &error);
  ASSERT_TRUE(loaded) << error.toStdString();
  ASSERT_EQ(loaded->size(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(SameItems(*pages[i], *(*loaded)[i])) << "page " << i;
    // Comparing rendered pixels as well catches a difference that shows on paper but is in none of
    // the fields SameItems() reads.
    EXPECT_EQ(RenderPageImage(*pages[i], 50), RenderPageImage(*(*loaded)[i], 50)) << "page " << i;
  }
  EXPECT_EQ((*loaded)[0]->toc().front().path, (QStringList{"Motors", "12345"}));
  // The picture drawn on both pages is stored once and comes back as one picture.
  EXPECT_EQ((*loaded)[0]->items()[4].image.cacheKey(), (*loaded)[1]->items()[0].image.cacheKey());
  // Null pictures share the cache key 0, so the equal keys above prove something only if the
  // picture is not null.
  EXPECT_FALSE((*loaded)[1]->items()[0].image.isNull());
  EXPECT_EQ((*loaded)[1]->orientation(), Orientation::Landscape);
}

TEST(ReportDocumentFile, DamagedOrForeignFilesAreRefused) {
  QTemporaryDir dir;
  const QString path = dir.filePath("saved.rdf");
  ASSERT_TRUE(SaveRdf(SamplePages(), path));
  const QByteArray good = kelvane::test::ReadAll(path);
  // Truncated at every byte.
  for (int n = 0; n < good.size(); ++n) {
    QString error;
    // The lengths run from 0, an empty file, to one byte short of the whole; the whole file is
    // left for the last check of this test.
    EXPECT_FALSE(ParseRdf(good.left(n), &error)) << "truncated at " << n;
    EXPECT_FALSE(error.isEmpty());
  }
  // A changed byte anywhere.
  for (int n = 0; n < good.size(); n += 7) {
    QByteArray bad = good;
    // XOR with a nonzero mask changes any byte, 0x00 to 0x5a for example, so no pass tests an
    // intact file. Offsets go up in sevens: 0, 7, 14 and so on.
    bad[n] = char(bad[n] ^ 0x5a);
    EXPECT_FALSE(ParseRdf(bad)) << "changed at " << n;
  }
  QString error;
  EXPECT_FALSE(ParseRdf("%PDF-1.4 something else entirely", &error));
  EXPECT_TRUE(error.contains("not a report document"));
  EXPECT_FALSE(LoadRdf(dir.filePath("missing.rdf"), &error));
  // The string still held the message of the parse before, so finding the file name shows that
  // LoadRdf() set its own.
  EXPECT_TRUE(error.contains("missing.rdf"));
  // The untouched bytes still parse, so the refusals above come from the damage and not from a
  // parser that refuses everything.
  EXPECT_TRUE(ParseRdf(good));
}

TEST(ReportDocumentFile, WellFormedButImpossibleCountsAreRefused) {
  // A body that claims more pages than it holds, with a correct checksum.
  QByteArray body;
  {
    QDataStream out(&body, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    // The body is eight bytes: a zero, then a count of 2,147,483,647 pages with nothing behind it.
    out << quint32(0) << quint32(0x7fffffff);
  }
  QByteArray file("KLVRDF\r\n", 8);
  {
    // Append mode writes after the eight opening bytes; WriteOnly alone would write over them from
    // the start.
    QDataStream out(&file, QIODevice::Append);
    out << quint32(1) << quint64(body.size());
  }
  // The digest covers the body alone and stands between header and body. The header is 8 + 4 + 8 +
  // 16 = 36 bytes, the whole file 44.
  file += QCryptographicHash::hash(body, QCryptographicHash::Md5) + body;
  QString error;
  EXPECT_FALSE(ParseRdf(file, &error));
  EXPECT_TRUE(error.contains("damaged")) << error.toStdString();
}

TEST(ReportViewerWidget, ShowsPagesNavigatesZoomsAndJumpsFromContents) {
  ReportViewer viewer;
  viewer.resize(800, 600);
  viewer.show();
  for (const auto& page : SamplePages()) viewer.pages().append(page);
  viewer.pages().commit();
  EXPECT_EQ(viewer.pageCounterText(), "1 of 2");
  viewer.nextPage();
  EXPECT_EQ(viewer.pageCounterText(), "2 of 2");
  viewer.nextPage();
  // The index counts from zero and the counter text from one, so 1 is the last of two pages. A
  // further nextPage() there stays put.
  EXPECT_EQ(viewer.currentPage(), 1);
  viewer.setZoom(100);
  EXPECT_EQ(viewer.zoom(), 100);
  viewer.zoomIn();
  EXPECT_EQ(viewer.zoom(), 125);
  viewer.setZoom(ReportViewer::kFitWidth);
  // Fitting to width is kept as a mode: zoom() gives back the constant, not the percentage it
  // works out to.
  EXPECT_EQ(viewer.zoom(), ReportViewer::kFitWidth);

  EXPECT_FALSE(viewer.isContentsTreeVisible());
  viewer.setContentsTreeVisible(true);
  ASSERT_EQ(viewer.contentsTree()->topLevelItemCount(), 2);
  QTreeWidgetItem* motors = viewer.contentsTree()->topLevelItem(0);
  EXPECT_EQ(motors->text(0), "Motors");
  ASSERT_EQ(motors->childCount(), 1);
  // Leaves the first page, so that the jump back to it can be seen.
  viewer.setCurrentPage(1);
  // Emitting the signal stands in for a mouse click, which would need the item's place on screen.
  emit viewer.contentsTree()->itemClicked(motors->child(0), 0);
  EXPECT_EQ(viewer.currentPage(), 0);

  viewer.setToolbarVisible(false);
  EXPECT_FALSE(viewer.isToolbarVisible());
  const QImage shot = viewer.grab().toImage();
  if (qEnvironmentVariableIsSet("KELVANE_KEEP_TEST_OUTPUT")) shot.save(kelvane::test::ShotPath("viewer.png"));
  EXPECT_FALSE(shot.isNull());

  // Removing pages and committing tells the viewer.
  viewer.pages().clear();
  viewer.pages().commit();
  EXPECT_EQ(viewer.pageCounterText(), "");
}

TEST(ReportViewerWidget, ThePageButtonsMoveThePagesShown) {
  // Three pages, each with a big block at another height, so each looks different on screen.
  ReportViewer viewer;
  viewer.resize(700, 500);
  viewer.show();
  for (int i = 0; i < 3; ++i) {
    auto page = std::make_shared<Page>(kLetterWidth, kLetterHeight);
    PageCanvas canvas(page.get());
    canvas.fillColor = QColor(Qt::black);
    // The blocks start at 1440, 5440 and 9440; the last ends at 12440, still on a page 15840 high.
    canvas.drawRect(QRect(1440, 1440 + i * 4000, 9000, 3000));
    viewer.pages().append(page);
  }
  viewer.pages().commit();
  QApplication::processEvents();
  auto* scroll = viewer.findChild<QScrollArea*>();
  ASSERT_NE(scroll, nullptr);
  // Pending events run first, so the grab shows the page after the press. Only the viewport is
  // taken, so nothing outside the page area can make two shots differ.
  auto shown = [&] {
    QApplication::processEvents();
    return scroll->viewport()->grab().toImage();
  };
  // Triggers the first action with this text. A missing one is recorded as a failure, but the test
  // goes on.
  auto press = [&](const QString& text) {
    for (QAction* a : viewer.findChildren<QAction*>())
      if (a->text() == text) {
        a->trigger();
        return;
      }
    ADD_FAILURE() << "no " << text.toStdString();
  };
  const QImage first = shown();
  press("Next");
  EXPECT_EQ(viewer.pageCounterText(), "2 of 3");
  const QImage second = shown();
  EXPECT_NE(second, first);
  press("Last");
  EXPECT_EQ(viewer.pageCounterText(), "3 of 3");
  const QImage third = shown();
  EXPECT_NE(third, second);
  EXPECT_NE(third, first);
  press("Previous");
  EXPECT_EQ(shown(), second);
  press("First");
  EXPECT_EQ(viewer.pageCounterText(), "1 of 3");
  EXPECT_EQ(shown(), first);
}

TEST(ReportViewerWidget, RunsAReportSourceOnceAndKeepsItsPagesOnFailure) {
  class Counting : public Report {
   public:
    int runs = 0;
    Counting() { addSection(SectionKind::Detail, "Detail", 300).addLabel("x", "hello", 0, 0, 1000, 300); }
    void ReportStart() override { ++runs; }
  };
  ReportViewer viewer;
  auto report = std::make_shared<Counting>();
  viewer.setReportSource(report);
  // Setting the source already shown must not run it again, hence one run after two calls.
  viewer.setReportSource(report);
  EXPECT_EQ(report->runs, 1);
  EXPECT_EQ(viewer.shownPages().count(), 1);

  auto failing = std::make_shared<Report>();
  failing->addSection(SectionKind::Detail, "Detail", 300);
  failing->dataControl.databaseName = "/nonexistent/qzxmast.mdb";
  failing->dataControl.recordSource = "tblJOB";
  EXPECT_THROW(viewer.setReportSource(failing), ReportError);
  // The exception leaves the earlier report as the source.
  EXPECT_EQ(viewer.reportSource(), report);

  // A container given collected pages is shown as it stands, not run.
  auto combined = std::make_shared<Counting>();
  combined->pages().append(SamplePages());
  viewer.setReportSource(combined);
  EXPECT_EQ(combined->runs, 0);
  EXPECT_EQ(viewer.shownPages().count(), 2);
}

TEST(ReportViewerWidget, PrintsEachPageInItsOwnOrientation) {
  QTemporaryDir dir;
  ReportViewer viewer;
  viewer.pages().append(SamplePages());
  viewer.pages().commit();
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath("printed.pdf"));
  QString error;
  ASSERT_TRUE(viewer.print(printer, &error)) << error.toStdString();
  const QByteArray pdf = kelvane::test::ReadAll(dir.filePath("printed.pdf"));
  if (qEnvironmentVariableIsSet("KELVANE_KEEP_TEST_OUTPUT"))
    kelvane::test::WriteAll(kelvane::test::ShotPath("printed.pdf"), pdf);
  // Page sizes are in twips, 20 to a point: 12240 / 20 = 612 and 15840 / 20 = 792. The second page
  // has them swapped.
  EXPECT_TRUE(pdf.contains("/MediaBox [0 0 612.000000 792.000000]"));
  EXPECT_TRUE(pdf.contains("/MediaBox [0 0 792.000000 612.000000]"));
}

// A contents mark whose path claims two thousand million parts: refused from the count
// alone, with no room reserved for them (run under a memory limit, where a reservation of
// that size fails).
TEST(ReportDocumentFile, ImpossiblePathCountOfAContentsMarkIsRefusedBeforeAnyReservation) {
  QByteArray body;
  {
    QDataStream out(&body, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    // One page of 12240 by 15840 with a single mark, whose path claims 2,147,483,647 parts. Only
    // four bytes follow that count.
    out << quint32(0) << quint32(1) << qint32(12240) << qint32(15840) << quint32(0) << quint32(1) << quint32(0x7fffffff)
        << qint32(0);
  }
  QByteArray file("KLVRDF\r\n", 8);
  {
    QDataStream out(&file, QIODevice::Append);
    out << quint32(1) << quint64(body.size());
  }
  file += QCryptographicHash::hash(body, QCryptographicHash::Md5) + body;
  // Runs in the child process of the death test and never returns: it ends in _Exit(), with 0 for
  // a proper refusal.
  const auto parseUnderLimit = [&file] {
    // What the program maps already, and one gigabyte more.
    QFile statm("/proc/self/statm");
    statm.open(QIODevice::ReadOnly);
    const qulonglong pages = statm.readAll().split(' ').value(0).toULongLong();
    // The limit is set relative to what is mapped already: 50,000 pages of 4096 bytes give
    // 204,800,000 + 1,073,741,824. Even one byte for each claimed part would need two gigabytes
    // and fail.
    const rlim_t limit = pages * rlim_t(sysconf(_SC_PAGESIZE)) + (rlim_t(1) << 30);
    rlimit r;
    r.rlim_cur = limit;
    // Lowering the hard limit cannot be undone without privileges, one more reason to do it in a
    // process of its own.
    r.rlim_max = limit;
    setrlimit(RLIMIT_AS, &r);
    QString error;
    const bool refused = !ParseRdf(file, &error) && error.contains("damaged");
    std::_Exit(refused ? 0 : 1);
  };
  // In this style the child starts the test program anew instead of going on from a fork of a
  // process that may have several threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(parseUnderLimit(), ::testing::ExitedWithCode(0), "");
}
