/*
 * Provides the least work a report could take, for comparison: DirectPdf replays finished display
 * items through one painter, and ReadAll fetches rows with a bare query. Neither does any layout
 * or calculation.
 */
#include "bench/support/PagesFloor.h"

#include <benchmark/benchmark.h>

#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <stdexcept>

#include "ui/report/engine/Fonts.h"
#include "ui/report/engine/Twips.h"

namespace kelvane::bench {

using namespace kelvane::reports;

void DirectPdf(const QVector<PagePtr>& pages, const QString& path) {
  QSaveFile file(path);
  file.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&file);
    // One painter unit is now one twip, so item coordinates are used unscaled. Page sizes are
    // given in inches: 12,240 twips make 8.5.
    writer.setResolution(kTwipsPerInch);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter;
    for (int n = 0; n < pages.size(); ++n) {
      const Page& page = *pages[n];
      writer.setPageSize(QPageSize(QSizeF(page.width() / 1440.0, page.height() / 1440.0), QPageSize::Inch));
      // Painting begins on the first page by itself; newPage() there would leave a blank sheet in
      // front. The size is set before either call so that it applies to the page being started.
      if (n == 0) painter.begin(&writer);
      else writer.newPage();
      for (const DisplayItem& item : page.items()) {
        switch (item.kind) {
          case ItemKind::Text:
            painter.setFont(TwipFont(item.font));
            painter.setPen(item.color);
            painter.drawText(item.rect, (item.align & Qt::AlignHorizontal_Mask) | Qt::AlignTop | Qt::TextDontClip,
                             item.text);
            break;
          case ItemKind::Line:
            painter.setPen(QPen(item.color, item.penWidth));
            painter.drawLine(item.p1, item.p2);
            break;
          case ItemKind::Image: painter.drawImage(item.rect, item.image); break;
          default:
            // A box, or a series' boxes drawn alike.
            painter.setPen(item.penWidth > 0 ? QPen(item.color, item.penWidth) : QPen(Qt::NoPen));
            painter.setBrush(item.fill.isValid() ? QBrush(item.fill) : QBrush(Qt::NoBrush));
            if (item.kind != ItemKind::Boxes) painter.drawRect(item.rect);
            else
              for (qsizetype i = 0; i < item.boxCount(); ++i) painter.drawRect(item.boxAt(i));
            break;
        }
      }
    }
    // The painter ends before its writer is destroyed, and the writer is gone before commit()
    // renames the finished file into place.
    painter.end();
  }
  file.commit();
}

int ReadAll(const QSqlDatabase& db, const QString& sql, const QVariantList& values) {
  QSqlQuery q(db);
  // Rows are visited once in order, so the driver need not keep those already passed.
  q.setForwardOnly(true);
  q.prepare(sql);
  for (const QVariant& v : values) q.addBindValue(v);
  // A floor that read nothing would make any report look slow: a failed read ends the run.
  if (!q.exec()) throw std::runtime_error((sql + QStringLiteral(": ") + q.lastError().text()).toStdString());
  const int columns = q.record().count();
  int rows = 0;
  while (q.next()) {
    // Keeps the compiler from dropping reads whose values nobody uses.
    for (int i = 0; i < columns; ++i) benchmark::DoNotOptimize(q.value(i));
    ++rows;
  }
  return rows;
}

}  // namespace kelvane::bench
