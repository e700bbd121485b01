#pragma once
// The dispatcher's table of report numbers: the name of each number, the report class that
// prints it, and how to create it once that class exists.

#include <QString>
#include <memory>

namespace kelvane::reports {
class Report;
}

namespace kelvane::dispatch {

bool IsReportNumber(int mode);
// "rptDaily", "rptBHASummary" ...; empty for an unknown number.
QString ReportName(int mode);
// The report class of the number ("ActiveReport2" ...).
QString ReportClassName(int mode);
// True once the number's report class is part of the program.
bool IsListedReportAvailable(int mode);
// A new report object of the number, or null while it is not available.
std::shared_ptr<reports::Report> CreateListedReport(int mode);

}  // namespace kelvane::dispatch
