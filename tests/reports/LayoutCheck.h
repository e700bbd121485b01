#pragma once
// The layout rules every report page keeps, read from its display list: the page has its frame;
// no text outside the printable area or on the page frame, none on a drawn line or box edge,
// none cut at its box's edge (lines left out, or a line wider than its box), no two texts
// printed over each other, and two texts on one line keep at least a space between them; no heading left at a page's foot without a row under it, no summary
// alone at a page's head, and rows that run on to the next page get their headings there again.

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

#include "ui/report/engine/DisplayList.h"

namespace kelvane::test {

// Where the glyphs of a text item stand: its line box narrowed to the text's width by its
// alignment (blanks at either end count for the alignment but print nothing), less the font's
// internal leading above and below.
QRect Ink(const reports::DisplayItem& item);

// Two controls (by name) whose texts may meet on purpose; the second may also be a line or box.
using OverlapAllowed = std::function<bool(const QString& first, const QString& second)>;

// How far a line may stand out of its box and still count as a warning only: a few twips are
// lost in the measuring and nobody sees them on paper.
constexpr int kOverhangTolerance = 40;
// How far a text may reach out of its box into space where nothing else is printed (no text,
// box, ground or line) and still count as a warning only.
constexpr int kEmptySpaceTolerance = 360;

// How the fault of a text cut at its box's edge ends.
inline constexpr QLatin1String kCutFault(" is cut: its box has no room for the rest of its text");
// How the fault of a page footer's page caption cut at its box's edge ends: it always prints
// whole (its page number at the end), whatever the job id it names.
inline constexpr QLatin1String kFooterCutFault(" is cut: a page footer prints whole, with its page number");
// How the fault of a number cut into another ends: what shows of it reads as a shorter number
// ("747-999" of "747-999999"). It is a fault on every job, however long its texts: a number
// that cannot fit is set smaller, wrapped, or shows that it is cut ("747-99" and the cut mark).
inline constexpr QLatin1String kNumberCutFault(" is a number cut into another: its digits read as a shorter number");

// How the fault of two texts on one line set without a space between them ends: they read as
// one ("11203.371058094.00", "185000000GAS:").
inline constexpr QLatin1String kRunTogetherFault(" with no space between them: they read as one");

struct LayoutFindings {
  QStringList faults;
  // What the rules see but paper does not show: a line a few twips over its box, a name
  // overhanging its box into empty space.
  QStringList warnings;
};

// The findings of one page: a page without its frame; a text whose glyphs leave the printable
// area (or touch the frame), cross a line or the edge of a box, are cut at their box's edge
// (a page footer's text with a fault of its own; a number whose shown part reads as a shorter
// number, with another),
// stand out of their box (beyond the tolerances above), overlap another text by more than a
// twip (a pixel at 1440 dpi) each way, stand beside another on its line with less than a space
// (of the smaller of their two types) between their glyphs, or stand in a box of the page's body when they belong
// to the page header or footer (or the other way round); a heading (group header) at the
// page's foot with no row under it; a summary line (group or report footer) at the head of the
// page's body; a box of the body left empty below the page's last text (a row's cell whose
// text went on to the next page).
LayoutFindings CheckLayout(const reports::Page& page, const OverlapAllowed& allowed = {});
QStringList LayoutFaults(const reports::Page& page, const OverlapAllowed& allowed = {});

// The faults of the breaks between the pages of one report, one line per fault naming its
// page: rows that run on from a page whose rows stood under a heading start the next page
// without one; a row split over the break (a text of the row at the foot of a page goes on at
// the head of the next).
QStringList PageBreakFaults(const QVector<reports::PagePtr>& pages);

// The value labels of the charts of a page that do not belong to their bars and points, one
// line per fault: a label in a chart's plot that does not stand on a bar's end or a marker of
// its chart (touching it, over or under it, on its side) that reads its value as the value axis
// gives it; a label printed over a bar or marker; a series some of whose bars carry their
// values but fewer than half (where most cannot, the series shows none and the axis carries
// the scale). A chart is the items of one name (its control) holding a plot frame.
QStringList ChartLabelFaults(const reports::Page& page);

// The most significant digits a number printed on a page may have: a stored number printed
// without a picture reads as the system's single-precision value does.
constexpr int kMostSignificantDigits = 7;

// The numbers of a page printed with more significant digits than that, one line per text:
// float noise ("29.9999999999991") or a converted value with all its digits ("1174.29872").
// The digits between the first and the last that is not zero count; a money figure (after
// "$") printed with its picture keeps its cents and is left out.
QStringList LongNumbers(const reports::Page& page);

}  // namespace kelvane::test
