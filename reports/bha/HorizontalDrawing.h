#pragma once
// The BHA drawn across a landscape page for the job BHA summary: the quarter-turned tool
// pictures side by side from the bit at the left to the top of the string at the right,
// shrunk together when the string is longer than the room, with a small caption per tool,
// alternately above and below the string.

#include <QHash>
#include <QRect>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include "reports/bha/BhaDrawing.h"

namespace kelvane::reports {
class Report;
}

namespace kelvane::bha {

// What one report run keeps between the drawings of its BHAs: the pictures that could not be
// drawn, the picture files, and the job's items, read once for all its BHAs.
class HorizontalDrawings {
 public:
  // "-Item 3 Filename <path>" for each picture that could not be drawn, for one message.
  QStringList failures;
  ToolPictures pictures;

  struct Item {
    QString file, secondFile;     // Filename1-90 and Filename2-90 of the item's tool group
    QVariant shift, secondShift;  // y1offset-90 and y2offset-90
    QString toolType, costGroup, description;
    QVariant od, length;
  };
  // The drawable items of a BHA of the job in item order (the bit first). Throws
  // db::DbError when they cannot be read.
  const QVector<Item>& items(const QString& jobId, int bhaNumber);

 private:
  QString job_;
  bool read_ = false;
  QHash<qint64, QVector<Item>> byBha_;
};

// Draws BHA `bhaNumber` of the current job onto the report's current page, centred on the
// strip `strip` (page twips) across its width. A picture that cannot be loaded is drawn as an
// empty box and named in the run's failures, so that the report can tell them all in one
// message.
void MAKEPICTURE(reports::Report& report, int bhaNumber, const QRect& strip, HorizontalDrawings& run);

}  // namespace kelvane::bha
