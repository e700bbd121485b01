#pragma once
// The report day: day D of a job covers the activity rows of D-1 from the job's report time
// on and the rows of D up to the report time. A row that starts before the report time and
// ends after it belongs to neither day (the row split of the activity log cuts such rows at
// the report time).
//
// Activity times are stored as "hh:mm"; rows written as "hhmm" are still read. The job's
// REPORT TIME is kept as four digits "hhmm". Every comparison of activity times with the
// report time goes through ReportTimeForComparison, so that all callers (the start window,
// the job window, the batch import, the summary tables) select the same rows.

#include <QDate>
#include <QString>
#include <QVariantList>

#include "core/schema/StoredTime.h"

namespace kelvane::activity {

// The report time that stands for "not set" is stored back into the job as this.
inline const QString kDefaultReportTime = QStringLiteral("2400");

// The stored form of activity times and its SQL expression.
using schema::StoredTime;
using schema::StoredTimeSql;

// A report time that means "not set": null, empty, blanks, or the empty masks "____" and
// "__:__".
bool IsUnsetReportTime(const QString& text);

// True for "hhmm" or "hh:mm" with hours 00 to 24, minutes 00 to 59, and 24 only as 24:00.
bool IsValidReportTime(const QString& text);

// The report time in the stored form of activity times, for comparisons with them. A report
// time that is not set or cannot be read ends the day at midnight: "24:00".
QString ReportTimeForComparison(const QString& reportTime);

struct ReportDayWindow {
  QDate previousDay;  // rows of this date that start at the report time or later
  QDate day;          // rows of this date that end at the report time or earlier
  QString time;       // the report time in the stored form
};

ReportDayWindow MakeReportDayWindow(const QDate& day, const QString& reportTime);

// Whether one activity row belongs to the report day; the rule that ReportDayCondition
// states in SQL. Times compare as texts in the stored form; a null time (a missing value, not
// an empty text) compares with nothing.
bool InReportDay(const ReportDayWindow& window, const QDate& rowDate, const QString& startTime, const QString& endTime);

struct SqlCondition {
  QString sql;          // a parenthesised condition with "?" placeholders
  QVariantList values;  // the values for the placeholders, in order
};

// The condition that selects the report day's rows of tbljobdateitems; `table` is the name
// or alias under which the table appears in the statement (already quoted).
SqlCondition ReportDayCondition(const ReportDayWindow& window, const QString& table);

// The value under which a day is stored in the date columns of the job tables.
QVariant DateValue(const QDate& date);

}  // namespace kelvane::activity
