#pragma once
// Replaying pages: onto any painter, into a PDF file, onto a printer, into an image.

#include <QImage>
#include <QString>
#include <QVector>

#include "ui/report/engine/DisplayList.h"

class QPainter;
class QPrinter;

namespace kelvane::reports {

class PageDocument;

// Draws the page with the painter's current transform mapping twips to device units.
void RenderPage(QPainter& painter, const Page& page);

// The page as an image at `dpi` dots per inch, on white paper.
QImage RenderPageImage(const Page& page, double dpi);

// Writes the pages as a PDF file: text as text, fonts embedded once, lines and shapes as
// vectors, each picture stored once however often it is drawn, each page with its own size.
// The file is written beside its final name and renamed when complete, so a failure leaves
// no half-written file (and an existing file as it was). False with the reason on failure.
bool ExportPdf(const QVector<PagePtr>& pages, const QString& path, QString* error = nullptr);
// The same of a document's pages, each read back (from a spool) as it is written.
bool ExportPdf(const PageDocument& pages, const QString& path, QString* error = nullptr);

// Prints the pages on the printer, turning it to each page's own orientation.
bool PrintPages(const QVector<PagePtr>& pages, QPrinter& printer, QString* error = nullptr);
bool PrintPages(const PageDocument& pages, QPrinter& printer, QString* error = nullptr);

}  // namespace kelvane::reports
