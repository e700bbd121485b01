#pragma once
// The pieces the list reports (tools on location, tool utilization, pipe tally, personnel) lay
// their sections out with: the job block of their headers, the bands across the page, group
// sums and the page footer. Their page is the list page of reports/common/ListPage.h.

#include <QColor>
#include <QString>

#include "reports/daily/Layout.h"
#include "ui/report/engine/Report.h"

namespace kelvane::lists {

constexpr int kRow = daily::kLayoutRow;

inline const QColor kLightYellow{0xFF, 0xFF, 0xC0};  // &HC0FFFF
inline const QColor kLightRed{0xFF, 0x80, 0x80};     // &H8080FF

inline QString Text(const char* s) { return QString::fromLatin1(s); }

// A band across the page (group names, titles), painted at report start.
reports::Label* Band(reports::Section& s, const QString& name, const QString& text, int y, int height = 260);

// The job block of the list headers, bound to the job record's columns; returns its bottom.
int AddJobBlock(reports::Section& s, const char* countyField, const char* wellCaption);

// A summary field of a group footer: count or sum of `field` over the group.
reports::Field* GroupSum(reports::Section& s, const QString& name, const QString& field, const QString& group, int x,
                         int y, int w, reports::SummaryFunc func = reports::SummaryFunc::Sum);

// The page footer: the list's name, "Page n of" and the page count.
void PageFooter(reports::Report& r, const char* name);

}  // namespace kelvane::lists
