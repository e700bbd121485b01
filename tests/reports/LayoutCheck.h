#pragma once
// The layout rules every report page keeps, read from its display list: no text outside the
// printable area or on the page frame, none on a drawn line or box edge, none cut at its box's
// edge (lines left out, or a line wider than its box), no two texts printed over each other.

#include <QString>
#include <QStringList>
#include <functional>

#include "ui/report/engine/DisplayList.h"

namespace kelvane::test {

// Where the glyphs of a text item stand: its line box narrowed to the text's width by its
// alignment, less the font's internal leading above and below.
QRect Ink(const reports::DisplayItem& item);

// Two controls (by name) whose texts may meet on purpose; the second may also be a line or box.
using OverlapAllowed = std::function<bool(const QString& first, const QString& second)>;

// One line per fault of the page: a text whose glyphs leave the printable area (or touch the
// frame), cross a line or the edge of a box, are cut at their box's edge, or overlap another
// text by more than a twip (a pixel at 1440 dpi) each way.
QStringList LayoutFaults(const reports::Page& page, const OverlapAllowed& allowed = {});

}  // namespace kelvane::test
