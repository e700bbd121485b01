// The tinting of part pictures, the surface fills and the enlarged view's mapping.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include "ui/window/Colors.h"
#include "utilities/bitedit/PartPicture.h"

using namespace kelvane;
using namespace kelvane::bitedit;

namespace {

// A grey part on white: the body from x 3 to 8, the rest white, as the system draws its parts.
QImage part() {
  QImage image(12, 20, QImage::Format_RGB32);
  image.fill(Qt::white);
  for (int x = 3; x <= 8; ++x)
    for (int y = 0; y < 20; ++y) image.setPixel(x, y, qRgb(120 + x, 130, 140 + y));
  return image;
}

quint32 at(const QImage& image, int x, int y) { return BasicColorValue(QColor(image.pixel(x, y))); }

}  // namespace

TEST(ConvertPart, OrWithBlackIsACopyAndTheSlidersKeepTheirComponents) {
  const QImage source = part();
  EXPECT_EQ(ConvertPart(source, 0, ConvertOperation::Or), source.convertToFormat(QImage::Format_RGB32));
  // Red is the lowest byte of a colour value: OR with pure red saturates the red component only.
  const QImage red = ConvertPart(source, 0xFF, ConvertOperation::Or);
  EXPECT_EQ(QColor(red.pixel(4, 5)), QColor(255, 130, 145));
  const QImage blue = ConvertPart(source, 0xFF0000, ConvertOperation::Or);
  EXPECT_EQ(QColor(blue.pixel(4, 5)), QColor(124, 130, 255));
}

TEST(ConvertPart, RepeatingAnOperation) {
  const QImage source = part();
  const quint32 colour = 0x3060C0;
  for (ConvertOperation op : {ConvertOperation::Or, ConvertOperation::And}) {
    const QImage once = ConvertPart(source, colour, op);
    EXPECT_EQ(ConvertPart(once, colour, op), once) << int(op);
  }
  // EOR twice gives the picture back, white surroundings included ("Fill Corners" whitens
  // what the first pass darkened and the second pass whitens again).
  const QImage there = ConvertPart(source, colour, ConvertOperation::Eor);
  EXPECT_NE(there, source.convertToFormat(QImage::Format_RGB32));
  EXPECT_EQ(at(there, 4, 5), (at(source, 4, 5) ^ colour));
  EXPECT_EQ(at(there, 0, 0), 0xFFFFFFu);
  EXPECT_EQ(ConvertPart(there, colour, ConvertOperation::Eor), source.convertToFormat(QImage::Format_RGB32));
}

TEST(ConvertPart, NotIgnoresTheColourAndWhitensTheCorners) {
  const QImage source = part();
  const QImage a = ConvertPart(source, 0, ConvertOperation::Not);
  EXPECT_EQ(a, ConvertPart(source, 0x123456, ConvertOperation::Not));
  EXPECT_EQ(QColor(a.pixel(4, 5)), QColor(255 - 124, 255 - 130, 255 - 145));
  // The white surroundings turned black and were whitened again.
  EXPECT_EQ(at(a, 0, 0), 0xFFFFFFu);
  EXPECT_EQ(at(a, 11, 19), 0xFFFFFFu);
}

TEST(ConvertPart, CornerFillReachesAPartTouchingTheCornerSeed) {
  // A uniform body covering the seed 2 pixels in from the top-left corner is whitened whole.
  QImage image(10, 10, QImage::Format_RGB32);
  image.fill(Qt::white);
  for (int x = 0; x < 6; ++x)
    for (int y = 0; y < 6; ++y) image.setPixel(x, y, qRgb(100, 100, 100));
  const QImage converted = ConvertPart(image, 0, ConvertOperation::And);  // AND with black: all black
  for (int x = 0; x < 10; ++x)
    for (int y = 0; y < 10; ++y) EXPECT_EQ(at(converted, x, y), 0xFFFFFFu) << x << "," << y;
}

TEST(SurfaceFill, FillsTheFourConnectedAreaOfTheSeedColourOnly) {
  QImage image(5, 5, QImage::Format_RGB32);
  image.fill(Qt::white);
  for (int y = 0; y < 5; ++y) image.setPixel(2, y, qRgb(0, 0, 0));  // a wall
  image.setPixel(3, 3, qRgb(0, 0, 0));
  EXPECT_TRUE(SurfaceFill(image, {0, 0}, 0x0000FF));
  EXPECT_EQ(at(image, 1, 4), 0x0000FFu);
  EXPECT_EQ(at(image, 2, 2), 0u);
  EXPECT_EQ(at(image, 4, 4), 0xFFFFFFu);  // beyond the wall
  // Seeds outside the picture change nothing.
  const QImage before = image;
  EXPECT_FALSE(SurfaceFill(image, {-1, -1}, 0xFF0000));
  EXPECT_FALSE(SurfaceFill(image, {5, 0}, 0xFF0000));
  EXPECT_EQ(image, before);
}

TEST(ZoomedToPicture, OnePixelUpAndLeftOfTheEnlargedPixel) {
  const struct {
    QPoint view, picture;
  } cases[] = {{{3, 3}, {0, 0}}, {{0, 0}, {-1, -1}}, {{5, 8}, {0, 1}}, {{6, 2}, {1, -1}}, {{29, 30}, {8, 9}}};
  for (const auto& c : cases) EXPECT_EQ(ZoomedToPicture(c.view), c.picture) << c.view.x() << "," << c.view.y();
}
