#pragma once
// The picture work of the bitmap editor, on images a test can look at: tinting a part
// picture by combining every pixel with one colour, the surface fills, and the mapping of
// the three-times enlarged view back onto the picture.
//
// Pixels are combined as the system's colour values (red in the lowest byte, then green,
// then blue), so that a slider moves the component its label names.

#include <QImage>
#include <QPoint>

namespace kelvane::bitedit {

// The four operations of the conversion, in the order of their option buttons.
enum class ConvertOperation { Or = 0, And = 1, Eor = 2, Not = 3 };

// The magnification of the enlarged view.
inline constexpr int kZoomFactor = 3;
// How far in from each edge "Fill Corners" seeds its fills.
inline constexpr int kCornerMargin = 2;

// The picture with every pixel combined with `convertColor` (a colour value). "NOT" inverts
// red, green and blue and ignores the colour. "AND", "EOR" and "NOT" whiten the corner
// regions afterwards, as the button "Fill Corners" would.
QImage ConvertPart(const QImage& source, quint32 convertColor, ConvertOperation operation);

// Fills the 4-connected area of exactly the seed pixel's colour with `fillColor` (a colour
// value). A seed outside the picture changes nothing. Returns whether a pixel changed.
bool SurfaceFill(QImage& picture, QPoint seed, quint32 fillColor);

// Whitens the regions around the four seeds 2 pixels in from the corners, in the order
// top-left, bottom-right, top-right, bottom-left.
void FillCorners(QImage& picture);

// The picture pixel under a point of the enlarged view (view pixels from its top-left
// corner): one to the left of and above the pixel the view shows there.
QPoint ZoomedToPicture(QPoint viewPoint);

}  // namespace kelvane::bitedit
