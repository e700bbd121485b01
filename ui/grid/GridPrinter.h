#pragma once
// Printing a grid as it is shown (its visible columns in their order, each cell's text as
// formatted) to paper or to a PDF file, with margins, a heading over the first page's
// rows and a page number at the foot of every page.

#include <QMarginsF>
#include <QString>

class QPagedPaintDevice;

namespace kelvane::grid {

class DataGrid;

struct GridPrintOptions {
  QString heading;  // printed on the first page
  QMarginsF marginsMm{15.0, 15.0, 15.0, 15.0};
  bool landscape = false;
  int fontPoints = 9;
  QString pageFooter = QStringLiteral("Page %1 of %2");  // %2 (the page count) may be left out
};

// Paints onto a printer or PDF writer the caller has set up. Returns the number of pages.
int PrintGrid(const DataGrid& grid, QPagedPaintDevice& device, const GridPrintOptions& options = {});

// Writes a PDF file (through a temporary file beside it). False with the reason on failure.
bool PrintGridToPdf(const DataGrid& grid, const QString& path, const GridPrintOptions& options = {},
                    QString* error = nullptr);

}  // namespace kelvane::grid
