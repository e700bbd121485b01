#include "core/activity/ReportDay.h"

namespace kelvane::activity {
namespace {

bool AllDigits(QStringView text) {
  for (const QChar c : text)
    if (c < u'0' || c > u'9') return false;
  return true;
}

}  // namespace

bool IsUnsetReportTime(const QString& text) {
  const QString t = text.trimmed();
  return t.isEmpty() || t == QLatin1String("____") || t == QLatin1String("__:__");
}

bool IsValidReportTime(const QString& text) {
  const QString t = StoredTime(text);
  if (t.size() != 5 || t[2] != u':') return false;
  const QStringView hours = QStringView(t).first(2);
  const QStringView minutes = QStringView(t).last(2);
  if (!AllDigits(hours) || !AllDigits(minutes)) return false;
  const int h = hours.toInt();
  const int m = minutes.toInt();
  if (h == 24) return m == 0;
  return h < 24 && m < 60;
}

QString ReportTimeForComparison(const QString& reportTime) {
  if (IsUnsetReportTime(reportTime) || !IsValidReportTime(reportTime)) return StoredTime(kDefaultReportTime);
  return StoredTime(reportTime);
}

ReportDayWindow MakeReportDayWindow(const QDate& day, const QString& reportTime) {
  return {day.addDays(-1), day, ReportTimeForComparison(reportTime)};
}

bool InReportDay(const ReportDayWindow& window, const QDate& rowDate, const QString& startTime,
                 const QString& endTime) {
  // A missing (null) time compares with nothing, as in SQL; an empty text is a text.
  if (rowDate == window.previousDay && !startTime.isNull() && StoredTime(startTime) >= window.time) return true;
  return rowDate == window.day && !endTime.isNull() && StoredTime(endTime) <= window.time;
}

SqlCondition ReportDayCondition(const ReportDayWindow& window, const QString& table) {
  const QString date = table + QStringLiteral(".[DATE]");
  const QString start = StoredTimeSql(table + QStringLiteral(".[START TIME]"));
  const QString end = StoredTimeSql(table + QStringLiteral(".[END TIME]"));
  // The dates once more on their own, which adds nothing to the selection but lets SQLite find
  // the two days' rows in the job's date index: a condition of two alternatives alone makes
  // it walk every activity row of the job (ten years: 200,000 rows for one day's report).
  return {QStringLiteral("(%1 IN (?, ?) AND ((%1 = ? AND %2 >= ?) OR (%1 = ? AND %3 <= ?)))").arg(date, start, end),
          {DateValue(window.previousDay), DateValue(window.day), DateValue(window.previousDay), window.time,
           DateValue(window.day), window.time}};
}

QVariant DateValue(const QDate& date) { return date.toString(Qt::ISODate); }

}  // namespace kelvane::activity
