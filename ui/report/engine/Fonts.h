#pragma once
// Fonts of the reports. Texts are measured at 1440 dots per inch (one device unit per
// twip), never with screen metrics, so a layout is the same on every machine and renderer.
// The designed families are drawn with the installed ones that match their metrics.

#include <QFont>
#include <QString>
#include <QStringList>

#include "ui/report/engine/DisplayList.h"

namespace kelvane::reports {

// "Arial" → "Liberation Sans", "Tahoma" → "DejaVu Sans", without regard to case; other
// names are kept.
QString RenderFamily(const QString& family);

// The font for drawing in twip coordinates: its pixel size is the point size in twips.
QFont TwipFont(const FontSpec& fontSpec);

// Text measurement in twips.
namespace metrics {
double TextWidth(const FontSpec& font, const QString& text);
// Height of one line (ascent + descent).
double LineHeight(const FontSpec& font);
// Height of a text: its line count (line breaks counted) times the line height.
double TextHeight(const FontSpec& font, const QString& text);
// The lines of a text laid into `width` twips: split at line breaks ("\r\n", "\n", "\r"),
// then, with wordWrap, broken at word boundaries (or anywhere inside a word too long for a line,
// but before a figure rather than between its digits, where the line holds more than the figure).
QStringList WrapLines(const FontSpec& font, const QString& text, double width, bool wordWrap);

// The lines a report's text box lays a text in: WrapLines', except that a figure alone too long
// for a line stays whole on one line, wider than the box, so that the box sets it smaller or
// marks it cut; split over two lines its parts would read as two other numbers.
QStringList BoxTextLines(const FontSpec& font, const QString& text, double width, bool wordWrap);

// The longest beginning of one line whose glyphs fit `width` twips whole (blanks at its end
// dropped); the line itself when it fits.
QString CutToWidth(const FontSpec& font, const QString& line, double width);

// The mark a text cut at its box's edge ends with, so that what shows reads as cut and not as
// the whole (a figure cut short reads as another number, a name cut short as another name).
inline constexpr QChar kCutMark(0x2026);

// `line` cut so that it fits `width` twips with the cut mark after it: its longest beginning
// (blanks at its end dropped) and the mark; the mark alone when no character fits beside it,
// nothing when the mark does not fit either.
QString MarkedCut(const FontSpec& font, const QString& line, double width);

// What a box of `width` twips that holds `rows` lines shows of a text: the lines WrapLines lays
// (broken at the box's width with wordWrap), as many as the box holds, each within the box's
// width. When the box has no room for all of the text, the last line it shows runs on with the
// text that follows (not only up to the word that ended it) and is cut at the box's edge; a
// line cut there ends with the cut mark, and the last line shown does too when lines are left
// out. `cut` then tells that something was left out, `inNumber` that a cut fell between the
// digits of a figure.
struct BoxLines {
  QStringList lines;
  bool cut = false;
  bool inNumber = false;
};
BoxLines LinesInBox(const FontSpec& font, const QString& text, double width, bool wordWrap, int rows);
}  // namespace metrics

}  // namespace kelvane::reports
