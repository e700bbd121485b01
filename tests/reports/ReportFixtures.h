#pragma once
// Small fixture databases and helpers shared by the report tests.

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "ui/report/engine/PageDocument.h"

namespace kelvane::test {

// A job database built from SQL statements (one per list entry) in a temporary folder.
class FixtureDatabase {
 public:
  explicit FixtureDatabase(const QStringList& statements);
  ~FixtureDatabase();
  QString path() const { return path_; }
  QString folder() const { return dir_.path(); }

 private:
  QTemporaryDir dir_;
  QString path_;
};

// All texts of a page joined by '|', for compact comparisons.
QString PageText(const reports::Page& page);

// Writes a small picture file (PNG or BMP by the extension) of the given pixel size.
void WritePicture(const QString& path, int width, int height, Qt::GlobalColor color = Qt::blue);

}  // namespace kelvane::test
