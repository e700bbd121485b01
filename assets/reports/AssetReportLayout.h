#pragma once
// The pieces the asset windows' two printed lists (the load-out sheet and the shipping ticket)
// are built of: the title band, the page footer, summary fields and the totals footer. Their
// page is the list page of reports/common/ListPage.h; the windows create them, run them and
// show them in the custom preview window (AssetReports.h).

#include <QString>

#include "reports/common/CommonReport.h"
#include "reports/daily/Layout.h"

namespace kelvane::assets {

constexpr int kRow = daily::kLayoutRow;

// The title band across the top of the first page.
reports::Label* Title(reports::Section& s, const QString& text);

// "Page n of " with the page count after it.
void AddPageFooter(reports::Report& report, reports::Section& pf);

// A bold summary field; a group subtotal sums over GroupHeader1.
reports::Field* Total(reports::Section& s, const QString& name, const QString& field, int x, int y, int w,
                      reports::SummaryType type, reports::SummaryFunc func, const QString& format);

// The footer both lists end with: the number of tools and the total weight of all of them.
void AddTotalsFooter(reports::CommonReport& report, const QString& serialField, int weightCaptionX, int weightX,
                     int weightWidth);

}  // namespace kelvane::assets
