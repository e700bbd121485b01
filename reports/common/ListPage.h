#pragma once
// The page of the printed lists (the tool lists, the pipe tally, the personnel report and the
// asset windows' load-out list and shipping ticket): portrait letter with half an inch of
// margin all round.

#include "ui/report/engine/Report.h"

namespace kelvane::reports {

constexpr int kListMargin = 720;
constexpr int kListWidth = 12240 - 2 * kListMargin;  // between the margins of a portrait letter page

inline void SetListMargins(Report& r) {
  r.pageSettings.leftMargin = r.pageSettings.rightMargin = kListMargin;
  r.pageSettings.topMargin = r.pageSettings.bottomMargin = kListMargin;
  r.pageSettings.orientation = Orientation::Portrait;
}

}  // namespace kelvane::reports
