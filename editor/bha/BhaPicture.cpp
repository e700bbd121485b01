/*
 * Turns a BHA's items into a stack of images, and mouse gestures into signals. load() fills parts_
 * with the bit first, and layoutParts() gives each part the rectangle that both painting and hit
 * testing read, so it has to run again whenever the parts or the widget's size change. A drop
 * changes no item here: it emits moveRequested, and a new order appears once load() is called
 * again. Item number 0 stands for none.
 */
#include "editor/bha/BhaPicture.h"

#include <QMouseEvent>
#include <QPainter>

#include "core/db/Database.h"
#include "core/settings/Settings.h"
#include "reports/bha/BhaDrawing.h"

namespace kelvane::bha {

BhaPicture::BhaPicture(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("picture1"));
  setMouseTracking(true);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::white);
  setPalette(p);
}

void BhaPicture::clear() {
  parts_.clear();
  hover_ = 0;
  update();
}

void BhaPicture::load(const QSqlDatabase& db, const QString& jobId, int bha) {
  parts_.clear();
  QVector<DrawableItem> items;
  try {
    items = ReadDrawableItems(db, jobId, bha);
  } catch (const db::DbError&) {
    items.clear();
  }
  // The choices are matched to the items by index, so both lists must keep the same order and
  // length.
  const QVector<PictureChoice> choices = ChoosePictures(items);
  for (int i = 0; i < items.size(); ++i) {
    Part part;
    part.itemNo = items[i].itemNo;
    part.file = choices[i].file;
    part.shift = choices[i].shift;
    part.image = QImage(AppPathFile(part.file));
    // A skipped item leaves a gap, so an index in parts_ says nothing about the item number; use
    // Part::itemNo.
    if (part.image.isNull() || part.image.width() == 0 || part.image.height() == 0) continue;
    parts_ << part;
  }
  layoutParts();
  update();
}

void BhaPicture::layoutParts() {
  // The layout runs from top to bottom while parts_ starts at the bit, so the order is reversed
  // here and back below: of three parts, part 0 is stacked last and reads layout.parts[2].
  QVector<StackPart> stack;
  // The pictures are shown pixel for pixel; their offsets are in the drawing's unit.
  for (int i = int(parts_.size()) - 1; i >= 0; --i)
    stack << StackPart{parts_[i].image.size(), qRound(parts_[i].shift / kPictureUnitsPerPixel)};
  const StackLayout layout = LayoutStack(stack, width() / 2.0, height());
  divisor_ = layout.divisor;
  // The stack stands on the bottom edge; a part set off sideways stays within the box.
  const int top = height() - layout.height;
  for (int i = 0; i < parts_.size(); ++i) {
    QRect r = layout.parts[parts_.size() - 1 - i].translated(0, top);
    // qBound needs a lower limit no greater than the upper one, hence the width test; a part 80
    // wide in a box of 200 keeps its left edge within 0 to 120.
    if (r.width() <= width()) r.moveLeft(qBound(0, r.left(), width() - r.width()));
    parts_[i].rect = r;
  }
}

// Only the height counts, so a point beside a narrow part still hits it.
int BhaPicture::itemAt(int y) const {
  for (const Part& p : parts_)
    if (y >= p.rect.top() && y <= p.rect.bottom()) return p.itemNo;
  return 0;
}

void BhaPicture::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  for (const Part& p : parts_) {
    painter.drawImage(p.rect, p.image);
    if (p.itemNo == hover_ || (dragFrom_ && p.itemNo == dragFrom_)) {
      painter.setPen(QPen(QColor(0, 0, 192), 1, Qt::DashLine));
      // A one-pixel pen draws a rectangle one pixel wider and higher than its size, so the frame
      // is reduced to stay on the image.
      painter.drawRect(p.rect.adjusted(0, 0, -1, -1));
    }
  }
  if (dragFrom_) {
    for (const Part& p : parts_)
      if (p.itemNo == dragFrom_) {
        painter.setOpacity(0.5);
        painter.drawImage(QRect(dragAt_, p.rect.size()), p.image);
      }
  }
}

void BhaPicture::resizeEvent(QResizeEvent*) { layoutParts(); }

void BhaPicture::mousePressEvent(QMouseEvent* event) {
  const int item = itemAt(int(event->position().y()));
  if (!item) return;
  if (event->button() == Qt::RightButton) {
    for (const Part& p : parts_)
      if (p.itemNo == item) emit editPictureRequested(p.file);
    return;
  }
  dragFrom_ = item;
  dragAt_ = event->position().toPoint();
}

void BhaPicture::mouseMoveEvent(QMouseEvent* event) {
  if (dragFrom_) {
    dragAt_ = event->position().toPoint();
    update();
  }
  const int item = itemAt(int(event->position().y()));
  // Signals a change of item, not every mouse movement; between parts the last item stays current.
  if (item && item != hover_) {
    hover_ = item;
    update();
    emit hoverChanged(item);
  }
}

void BhaPicture::mouseReleaseEvent(QMouseEvent* event) {
  const int from = dragFrom_;
  // The drag ends before the signal goes out, so a reload made in answer to it no longer paints
  // the dragged copy.
  dragFrom_ = 0;
  update();
  if (!from || event->button() == Qt::RightButton) return;
  // A drop outside every part, or on the part itself, moves nothing.
  const int to = itemAt(int(event->position().y()));
  if (to && to != from) emit moveRequested(from, to);
}

void BhaPicture::leaveEvent(QEvent*) { update(); }

}  // namespace kelvane::bha
