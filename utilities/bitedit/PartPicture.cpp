/*
 * Tints and fills pictures pixel by pixel. ConvertPart turns each pixel into a colour value,
 * combines it with the chosen colour and writes the result to a new image, so the source stays as
 * it was for another try. FillCorners and SurfaceFill change the image they are given instead:
 * ConvertPart calls the first for three of its four operations, and that runs the second from four
 * seeds.
 */
#include "utilities/bitedit/PartPicture.h"

#include <QVector>

#include "ui/window/Colors.h"

namespace kelvane::bitedit {
namespace {

constexpr quint32 kWhite = 0xFFFFFF;

quint32 pixelValue(const QImage& image, int x, int y) { return BasicColorValue(QColor(image.pixel(x, y))); }

QRgb rgbOf(quint32 value) { return BasicColor(value & 0xFFFFFF).rgb(); }

quint32 combine(quint32 p, quint32 color, ConvertOperation operation) {
  switch (operation) {
    case ConvertOperation::Or: return color | p;
    case ConvertOperation::And: return color & p;
    case ConvertOperation::Eor: return color ^ p;
    // The complement sets the top byte as well: ~0x0000FF is 0xFFFFFF00, which rgbOf cuts to
    // 0xFFFF00, so pure red becomes cyan.
    case ConvertOperation::Not: return ~p;
  }
  return p;
}

}  // namespace

QImage ConvertPart(const QImage& source, quint32 convertColor, ConvertOperation operation) {
  if (source.isNull()) return QImage();
  const QImage from = source.convertToFormat(QImage::Format_RGB32);
  QImage to(from.size(), QImage::Format_RGB32);
  // Only red, green and blue take part: the top byte of a complemented value is dropped.
  for (int x = 0; x < from.width(); ++x)
    for (int y = 0; y < from.height(); ++y)
      to.setPixel(x, y, rgbOf(combine(pixelValue(from, x, y), convertColor & 0xFFFFFF, operation)));
  if (operation != ConvertOperation::Or) FillCorners(to);
  return to;
}

bool SurfaceFill(QImage& picture, QPoint seed, quint32 fillColor) {
  if (picture.isNull() || !picture.rect().contains(seed)) return false;
  if (picture.format() != QImage::Format_RGB32) picture = picture.convertToFormat(QImage::Format_RGB32);
  const QRgb target = picture.pixel(seed);
  const QRgb fill = rgbOf(fillColor);
  // Filling a colour with itself has to stop here: painted pixels would still match the target and
  // the loop below would never end.
  if (target == fill) return false;
  QVector<QPoint> stack{seed};
  bool changed = false;
  while (!stack.isEmpty()) {
    const QPoint p = stack.takeLast();
    if (!picture.rect().contains(p) || picture.pixel(p) != target) continue;
    picture.setPixel(p, fill);
    changed = true;
    stack << QPoint(p.x() + 1, p.y()) << QPoint(p.x() - 1, p.y()) << QPoint(p.x(), p.y() + 1)
          << QPoint(p.x(), p.y() - 1);
  }
  return changed;
}

void FillCorners(QImage& picture) {
  const int w = picture.width();
  const int h = picture.height();
  const QPoint seeds[] = {{kCornerMargin, kCornerMargin},
                          {w - kCornerMargin, h - kCornerMargin},
                          {w - kCornerMargin, kCornerMargin},
                          {kCornerMargin, h - kCornerMargin}};
  for (const QPoint& seed : seeds) SurfaceFill(picture, seed, kWhite);
}

QPoint ZoomedToPicture(QPoint viewPoint) {
  // Rounds down, where plain division would take -1 / 3 to 0. View x 7 gives 2 - 1 = 1; 0 to 2
  // give -1, a seed SurfaceFill turns away.
  auto down = [](int v) { return (v >= 0 ? v / kZoomFactor : -((-v + kZoomFactor - 1) / kZoomFactor)) - 1; };
  return {down(viewPoint.x()), down(viewPoint.y())};
}

}  // namespace kelvane::bitedit
