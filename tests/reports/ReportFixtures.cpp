/*
 * Builds temporary databases and pictures for tests, and joins a page's texts for comparison.
 */
#include "tests/reports/ReportFixtures.h"

#include <QImage>
#include <QPainter>

#include "core/db/Database.h"

namespace kelvane::test {

FixtureDatabase::FixtureDatabase(const QStringList& statements) {
  path_ = dir_.path() + QStringLiteral("/qzxmast.mdb");
  QSqlDatabase db = db::Create(path_);
  for (const QString& sql : statements) db::Exec(db, sql);
}

// The body runs before dir_ is destroyed, so the database closes while its folder still exists.
FixtureDatabase::~FixtureDatabase() { db::Close(path_); }

QString PageText(const reports::Page& page) { return page.texts().join(QLatin1Char('|')); }

void WritePicture(const QString& path, int width, int height, Qt::GlobalColor color) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  // A one-pixel white border stays: a 10 x 8 picture gets an 8 x 6 block.
  p.fillRect(image.rect().adjusted(1, 1, -1, -1), color);
  p.end();
  image.save(path);
}

}  // namespace kelvane::test
