#pragma once
// Pages kept in a file instead of in memory (PageDocument::spoolPages): a document of thousands
// of pages (the post-well pack of a ten-year job) holds in memory only the pages in use. The
// file is a temporary file of this program, removed with the spool. Each picture is kept once,
// in memory, shared with the pages that draw it, so that a page read back draws the very
// picture it was made with (and a PDF stores it once, however many pages draw it).

#include <QHash>
#include <QImage>
#include <QString>
#include <QVector>

#include "ui/report/engine/DisplayList.h"
#include "ui/report/engine/SpillFile.h"

namespace kelvane::reports {

class PageSpool {
 public:
  PageSpool() = default;
  PageSpool(const PageSpool&) = delete;
  PageSpool& operator=(const PageSpool&) = delete;

  // Where the page was written; -1 when the file cannot take it (the caller keeps the page in
  // memory then).
  qint64 write(const Page& page);
  // The page written at `at`, as it was written; null when it cannot be read back.
  PagePtr read(qint64 at);

 private:
  qint32 pictureOf(const QImage& image);
  qint32 wordOf(const QString& word);

  SpillFile file_{QStringLiteral("pages")};
  QHash<qint64, qint32> pictureIndex_;  // by the picture's cache key
  QVector<QImage> pictures_;
  // Font families and the names of the controls that drew the items, each once.
  QHash<QString, qint32> wordIndex_;
  QVector<QString> words_;
};

}  // namespace kelvane::reports
