/*
 * Paints six small icons in memory with QPainter, without loading an image file, and hands them
 * out by name. Each drawing function starts from the same transparent pixmap and uses fixed
 * coordinates; the two arrows share one routine and differ only in their points. The first lookup
 * draws all six and keeps them in a table, which later lookups only read.
 */
#include "jobs/startwindow/TreeImages.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

namespace kelvane::jobs {
namespace {

// The coordinates of the drawings are written for this size and do not scale with it.
constexpr int kSize = 16;

// A new QPixmap has undefined pixels, so it is filled before anything is painted on it.
QPixmap blank() {
  QPixmap p(kSize, kSize);
  p.fill(Qt::transparent);
  return p;
}

// An office building.
QPixmap company() {
  QPixmap pm = blank();
  QPainter p(&pm);
  p.setPen(QColor(90, 40, 20));
  p.setBrush(QColor(200, 90, 50));
  // With a pen, the outline reaches one pixel past the given size: x 3 to 12 and y 2 to 15, the
  // pixmap's last row.
  p.drawRect(3, 2, 9, 13);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 240, 160));
  for (int y = 4; y <= 11; y += 3)
    for (int x = 5; x <= 9; x += 3) p.drawRect(x, y, 2, 2);
  return pm;
}

// A filled arrow through the given points.
QPixmap arrow(std::initializer_list<QPointF> points) {
  QPixmap pm = blank();
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 90, 200));
  p.drawPolygon(QPolygonF(QList<QPointF>(points)));
  return pm;
}

// Pointing down: the headers of a job's BHAs and days.
QPixmap down() { return arrow({{6, 2}, {10, 2}, {10, 8}, {14, 8}, {8, 15}, {2, 8}, {6, 8}}); }

// Pointing left.
QPixmap left() { return arrow({{1, 8}, {8, 2}, {8, 6}, {15, 6}, {15, 10}, {8, 10}, {8, 14}}); }

// A calendar leaf.
QPixmap calendar() {
  QPixmap pm = blank();
  QPainter p(&pm);
  p.setPen(QColor(60, 60, 60));
  p.setBrush(Qt::white);
  p.drawRect(1, 2, 13, 12);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(200, 30, 30));
  p.drawRect(2, 3, 12, 3);
  p.setBrush(QColor(80, 80, 80));
  // y takes 8 and 11, x takes 3, 6 and 9: two rows of three squares, one pixel apart.
  for (int y = 8; y <= 11; y += 3)
    for (int x = 3; x <= 11; x += 3) p.drawRect(x, y, 2, 2);
  return pm;
}

// A drill string with its bit.
QPixmap bha() {
  QPixmap pm = blank();
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QColor(40, 40, 40));
  p.setBrush(QColor(150, 150, 160));
  p.drawRect(6, 0, 4, 10);
  p.setBrush(QColor(230, 180, 40));
  QPainterPath bit;
  bit.moveTo(4, 10);
  bit.lineTo(12, 10);
  bit.lineTo(8, 15);
  bit.closeSubpath();
  p.drawPath(bit);
  return pm;
}

// A derrick.
QPixmap job() {
  QPixmap pm = blank();
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(160, 0, 160), 1.5));
  p.drawLine(QPointF(8, 1), QPointF(3, 15));
  p.drawLine(QPointF(8, 1), QPointF(13, 15));
  p.drawLine(QPointF(5, 10), QPointF(11, 10));
  p.drawLine(QPointF(6.5, 6), QPointF(9.5, 6));
  p.drawLine(QPointF(1, 15), QPointF(15, 15));
  return pm;
}

}  // namespace

QIcon TreeImage(const QString& name) {
  // A QPixmap needs the application object to exist, so the table is filled at the first call and
  // not during static initialisation.
  static const QHash<QString, QIcon> images{
      {QStringLiteral("Comp"), QIcon(company())},      {QStringLiteral("down"), QIcon(down())},
      {QStringLiteral("Calender"), QIcon(calendar())}, {QStringLiteral("BHA"), QIcon(bha())},
      {QStringLiteral("Job"), QIcon(job())},           {QStringLiteral("lt"), QIcon(left())},
  };
  return images.value(name);
}

}  // namespace kelvane::jobs
