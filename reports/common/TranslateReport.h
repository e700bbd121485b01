#pragma once
// Preparation of a report for output: its captions in the chosen language, the language's
// font (8 points at most for Russian) and the background style the settings key FAXFLAG asks
// for ("0" FAX Ready: transparent, "1" Presentation: opaque; shapes always transparent).

namespace kelvane {
namespace reports {
class Report;
}

void TranslateReport(reports::Report& report);

}  // namespace kelvane
