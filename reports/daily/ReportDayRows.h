#pragma once
// What the daily reports and their sub-reports read of the report day besides their record
// source: the day's activity rows (selected by the same rule as the dispatcher's day tables,
// so the title figures and the detail rows always agree), the BHA in the hole, the day count
// and the statistics texts of the day.

#include <QDate>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <vector>

#include "core/activity/BHASummary.h"
#include "reports/common/HeaderValues.h"
#include "ui/report/engine/Report.h"

namespace kelvane::daily {

// The activity rows of the report day of `jobId`, in date and start-time order. `reportTime`
// is the report time as the dispatcher stored it ("hhmm", "____" or empty for midnight).
std::vector<QSqlRecord> ReadReportDayRows(const QSqlDatabase& db, const QString& jobId, const QDate& day,
                                          const QString& reportTime);
// The same for the session's job, report day and report time.
std::vector<QSqlRecord> ReadReportDayRows(const QSqlDatabase& db);

// The BHA of the latest row that names one (neither empty nor 0); 0 when none does.
int FindBhaInHole(const std::vector<QSqlRecord>& rows);

// The smallest and largest flow rate of the rows (0 - 0 for none).
struct FlowRange {
  double smallest = 0;
  double largest = 0;
};
FlowRange FindFlowRange(const std::vector<QSqlRecord>& rows);

// "n of m": the day's place among the job's days by date, and their number (n = m + 1 when
// the day is not among them); empty when the job has no day.
QString DayCountText(const QSqlDatabase& db, const QString& jobId, const QDate& day);

// The texts of the day statistics (entry 199 of the activity summary table) as both daily layouts print them.
struct DayStatisticsTexts {
  QString startDepth, endDepth;
  QString rotaryHours, circulatingHours, slideHours, belowRotaryHours;
  QString totalDrilled, rotaryDrilled, slideDrilled;
  QString totalRop, rotaryRop, slideRop;
  QString percentRotary, percentSlide;
  QString percentSlideHours, percentRotaryHours;
};
DayStatisticsTexts FormatDayStatistics(const BHASummary& day);

// "BHA # 3:Bit, Motor, MWD" for the BHA in the hole; "N/A" for none (bha 0).
QString BhaLineText(const QSqlDatabase& db, const QString& jobId, int bha);

// The legal location heading and text of a job, from its record.
LegalLocationCaption JobLegalLocation(const QSqlDatabase& db, const QString& jobId);

// What both daily layouts print in their title blocks the same way: the day statistics, the
// day's and the job's costs, and the mud and drilling parameters of the day's latest row
// (empty for a day without rows), with the day's flow range. `temperatureUnit` follows the
// temperatures (the second layout names the unit), `flowFontSize` is the flow range's size.
void FillDayTitle(reports::Report& report, const std::vector<QSqlRecord>& rows, const QString& temperatureUnit,
                  double flowFontSize);

// A report whose record source holds no row (a job without cost lines, a report day without
// activity rows) still prints its header: the header's bound fields are read from the rows the
// join would have taken them from. A field is named as the join names it: the bare column,
// "table.column" or, for a column several tables share, "table_column".
struct HeaderRow {
  QString table;  // the table's name in the join
  QSqlRecord record;
};
void FillHeaderFields(reports::Section& header, const std::vector<HeaderRow>& rows);
// The job row of `jobId` (as "QJOB") and its day record of `day` (as "QBHAINFO"), as the daily
// reports' joined source names them; a row that does not exist is left out.
std::vector<HeaderRow> JobAndDayRows(const QSqlDatabase& db, const QString& jobId, const QDate& day);
// A daily report of a report day without activity rows has no joined row to bind `header` to:
// it is filled from the session's job and report day. A report with rows is left alone.
void FillHeaderOfADayWithoutRows(const reports::Report& report, reports::Section& header);

// The job's database for the reports' own reads (the dispatcher's shared connection).
QSqlDatabase JobDatabase();

}  // namespace kelvane::daily
