#pragma once
// The BHA drawn across a landscape page for the job BHA summary: the quarter-turned tool
// pictures side by side from the bit at the left to the top of the string at the right,
// shrunk together when the string is longer than the room, with a small caption per tool,
// alternately above and below the string.

#include <QRect>
#include <QStringList>

namespace kelvane::reports {
class Report;
}

namespace kelvane::bha {

class ToolPictures;

// Draws BHA `bhaNumber` of the current job onto the report's current page, centred on the
// strip `strip` (page twips) across its width. A picture that cannot be loaded is drawn as an
// empty box and named in `failures` ("-Item 3 Filename <path>"), so that the report can tell
// them all in one message. `pictures` keeps the picture files for the rest of the run.
void MAKEPICTURE(reports::Report& report, int bhaNumber, const QRect& strip, QStringList& failures,
                 ToolPictures& pictures);

}  // namespace kelvane::bha
