// A 100-page tabular report (400 cells and 60 lines per page, a logo on every page) run and
// exported to PDF, against the same drawing made directly with QPdfWriter: the floor.
// Counters: the PDF's size, the pictures stored in it, and the report's time over the floor's.

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include "bench/support/BenchSupport.h"
#include "ui/report/engine/Fonts.h"
#include "ui/report/engine/PageRenderer.h"
#include "ui/report/engine/Report.h"

using namespace kelvane::reports;

namespace {

// The row count ties to the page: 720 of top margin, 900 of header and 20 rows of 660 end at 14820
// twips, above the bottom margin at 15120 on a Letter page, where a 21st row would not fit. The
// report and the floor both draw from these constants, so a change reaches both.
constexpr int kPages = 100;
constexpr int kRowsPerPage = 20;
constexpr int kColumns = 20;  // 20 × 20 = 400 cells a page
constexpr int kRowHeight = 660;
constexpr int kColumnWidth = 468;

// Painted once, on the first call. Later calls hand out copies that share the pixels and the cache
// key, by which Qt's PDF engine recognises a picture it has already stored.
QImage Logo() {
  static QImage logo = [] {
    QImage image(240, 120, QImage::Format_RGB32);
    image.fill(QColor(20, 80, 160));
    QPainter p(&image);
    p.fillRect(20, 20, 200, 80, QColor(240, 200, 40));
    return image;
  }();
  return logo;
}

// Row 3, column 4 gives 3 * 7 + 4 = 25, padded to "   25.04". The largest number, 1999 * 7 + 19 =
// 14012, still fits the five places, so every text is eight characters long.
QString Cell(int row, int column) {
  return QStringLiteral("%1.%2").arg(row * 7 + column, 5).arg(column, 2, 10, QLatin1Char('0'));
}

// An unbound report that makes its own rows: the constructor lays out the sections and FetchData
// fills the detail fields, one row a call.
class TableReport : public Report {
 public:
  TableReport() : Report(QStringLiteral("TableReport")) {
    unbound = true;
    pageSettings.topMargin = 720;
    pageSettings.bottomMargin = 720;
    Section& header = addSection(SectionKind::PageHeader, QStringLiteral("PageHeader"), 900);
    Image* logo = header.add<Image>(QStringLiteral("Image2"), 0, 0, 1600, 800);
    logo->picture = Logo();
    header.addLabel(QStringLiteral("lblWell"), QStringLiteral("Well Information"), 2000, 0, 6000, 400)->font =
        FontSpec{QStringLiteral("Arial"), 14, true};
    Section& detail = addSection(SectionKind::Detail, QStringLiteral("Detail"), kRowHeight);
    detail.keepTogether = true;
    for (int c = 0; c < kColumns; ++c) {
      // FetchData sets the values under these same names, c0 to c19, so the two must change
      // together.
      Field* f = detail.addField(QStringLiteral("c%1").arg(c), QStringLiteral("c%1").arg(c), c * kColumnWidth, 0,
                                 kColumnWidth, 270);
      f->font = FontSpec{QStringLiteral("Arial"), 7};
      // The floor's drawText does not wrap either.
      f->wordWrap = false;
    }
    detail.addLine(QStringLiteral("top"), 0, 0, kColumns * kColumnWidth, 0);
    // 15 twips above the section's end, so it does not fall on the next row's top line.
    detail.addLine(QStringLiteral("bottom"), 0, kRowHeight - 15, kColumns * kColumnWidth, kRowHeight - 15);
    detail.addLine(QStringLiteral("left"), 0, 0, 0, kRowHeight);
  }
  // Gives 2000 rows, then false to end the run. Nothing sets row_ back, so each run needs a new
  // TableReport.
  bool FetchData() override {
    if (row_ == kPages * kRowsPerPage) return false;
    for (int c = 0; c < kColumns; ++c) setFieldValue(QStringLiteral("c%1").arg(c), Cell(row_, c));
    ++row_;
    return true;
  }

 private:
  int row_ = 0;
};

// The floor: the same texts, lines and logo straight onto a QPdfWriter.
void DirectPdf(const QString& path) {
  // Declared before the painter so that it outlives it; the resolution and page setup must be in
  // place before painting begins.
  QPdfWriter writer(path);
  writer.setResolution(kTwipsPerInch);
  writer.setPageSize(QPageSize(QPageSize::Letter));
  // With no margins the origin is the corner of the paper, so the offsets 1440 and 720 are added
  // by hand below.
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  QPainter painter(&writer);
  const QFont cellFont = TwipFont(FontSpec{QStringLiteral("Arial"), 7});
  const QFont titleFont = TwipFont(FontSpec{QStringLiteral("Arial"), 14, true});
  const QImage logo = Logo();
  for (int page = 0; page < kPages; ++page) {
    // The writer starts with a page open; calling this for page 0 too would leave a blank first
    // page.
    if (page > 0) writer.newPage();
    painter.drawImage(QRect(1440, 720, 1600, 800), logo);
    painter.setFont(titleFont);
    painter.drawText(QRect(3440, 720, 6000, 400), Qt::AlignLeft, QStringLiteral("Well Information"));
    painter.setFont(cellFont);
    for (int r = 0; r < kRowsPerPage; ++r) {
      // Top margin, header, then the rows above: row 2 starts at 720 + 900 + 1320 = 2940.
      const int y = 720 + 900 + r * kRowHeight;
      for (int c = 0; c < kColumns; ++c)
        painter.drawText(QRect(1440 + c * kColumnWidth, y, kColumnWidth, 270), Qt::AlignLeft,
                         Cell(page * kRowsPerPage + r, c));
      painter.drawLine(1440, y, 1440 + kColumns * kColumnWidth, y);
      painter.drawLine(1440, y + kRowHeight - 15, 1440 + kColumns * kColumnWidth, y + kRowHeight - 15);
      painter.drawLine(1440, y, 1440, y + kRowHeight);
    }
  }
}

// The time covers building, running and exporting the report; the file size and page count are
// read after the clock is stopped.
double ReportSeconds(const QString& path, qint64* bytes, int* pages) {
  QElapsedTimer timer;
  timer.start();
  TableReport report;
  report.Run();
  ExportPdf(report.pages().pages(), path);
  const double seconds = timer.nsecsElapsed() / 1e9;
  QFile file(path);
  *bytes = file.size();
  *pages = report.pageCount();
  return seconds;
}

double FloorSeconds(const QString& path) {
  QElapsedTimer timer;
  timer.start();
  // The writer is destroyed before this returns, so finishing the file is timed too.
  DirectPdf(path);
  return timer.nsecsElapsed() / 1e9;
}

// Counts stored picture objects, not drawings: a logo drawn on 100 pages but stored once counts as
// 1.
int PicturesIn(const QString& path) {
  QFile file(path);
  file.open(QIODevice::ReadOnly);
  return int(file.readAll().count("/Subtype /Image"));
}

void BM_ReportToPdf(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("report.pdf"));
  qint64 bytes = 0;
  int pages = 0;
  for (auto _ : state) {
    ReportSeconds(path, &bytes, &pages);
    if (!kelvane::bench::Check(state, pages == kPages && bytes > 0, "the report or its PDF came out short")) break;
  }
  // KELVANE_KEEP_BENCH_OUTPUT=folder keeps the PDF for a look.
  if (qEnvironmentVariableIsSet("KELVANE_KEEP_BENCH_OUTPUT"))
    QFile::copy(path, qEnvironmentVariable("KELVANE_KEEP_BENCH_OUTPUT") + QStringLiteral("/report.pdf"));
  state.counters["pages"] = pages;
  state.counters["pdf_bytes"] = double(bytes);
  // Read after the timed loop, from the last run's file, while the temporary folder still exists.
  state.counters["pictures"] = PicturesIn(path);
}
BENCHMARK(BM_ReportToPdf)->Unit(benchmark::kMillisecond);

void BM_DirectPdfFloor(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("floor.pdf"));
  for (auto _ : state) {
    FloorSeconds(path);
    if (!kelvane::bench::Check(state, QFile(path).size() > 0, "the floor wrote no PDF")) break;
  }
  if (qEnvironmentVariableIsSet("KELVANE_KEEP_BENCH_OUTPUT"))
    QFile::copy(path, qEnvironmentVariable("KELVANE_KEEP_BENCH_OUTPUT") + QStringLiteral("/floor.pdf"));
  state.counters["pdf_bytes"] = double(QFile(path).size());
  state.counters["pictures"] = PicturesIn(path);
}
BENCHMARK(BM_DirectPdfFloor)->Unit(benchmark::kMillisecond);

// Both, alternately, for the ratio (report time / floor time; the goal is at most 2).
void BM_RatioToFloor(benchmark::State& state) {
  QTemporaryDir dir;
  double report = 0, floor = 0;
  qint64 bytes = 0;
  int pages = 0;
  for (auto _ : state) {
    // Each pass adds one run of each, so the sums compare directly without dividing by the number
    // of passes.
    report += ReportSeconds(dir.filePath(QStringLiteral("r.pdf")), &bytes, &pages);
    floor += FloorSeconds(dir.filePath(QStringLiteral("f.pdf")));
    if (!kelvane::bench::Check(state,
                               pages == kPages && bytes > 0 && QFile(dir.filePath(QStringLiteral("f.pdf"))).size() > 0,
                               "a PDF came out short"))
      break;
  }
  state.counters["ratio"] = floor > 0 ? report / floor : 0;
}
BENCHMARK(BM_RatioToFloor)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

// Fonts and text drawing need a QGuiApplication.
int main(int argc, char** argv) { return kelvane::bench::RunBenchmarks<QGuiApplication>(argc, argv); }
