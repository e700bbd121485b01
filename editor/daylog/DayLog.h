#pragma once
// The activity log's work on the job database: the rows of a day, the rows of the job the
// defaults read, the split of a row, the day / BHA / job summaries and the hours table.
// Every change of more than one row runs in one transaction.

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <array>
#include <vector>

#include "core/activity/BHASummary.h"
#include "editor/daylog/ActivityRules.h"

namespace kelvane {
struct Session;
}

namespace kelvane::daylog {

struct SqlSource {
  QString sql;
  QVariantList params;
};

// The rows of one calendar day of the job, in time order (the activity grid).
SqlSource DayItemsSource(const QString& jobId, const QDate& day);
// All rows of the job in date and time order.
SqlSource JobItemsSource(const QString& jobId);

// The job's rows in date and time order, every field. Throws db::DbError.
std::vector<LogRow> ReadJobLogRows(const QSqlDatabase& db, const QString& jobId);

struct SplitResult {
  bool ok = false;
  bool notice = false;  // the split notice is due
  QString error;
  qint64 insertedRowId = 0;
};

// Splits the row `rowId` of the day at its mid time: the row keeps its second half, a new
// row takes the first. All or nothing.
SplitResult SplitActivityRow(const QSqlDatabase& db, const QString& jobId, const QDate& day, qint64 rowId,
                             const QString& reportTime);

// The report time as the day's window uses it: a field shorter than four characters counts
// as "0000"; returned as "hh:mm".
QString ReportDayTime(const QString& reportTimeField);

// The lines of one summary list; `hadRows` false when the selection was empty (the list
// then keeps what it showed).
struct SummaryList {
  QStringList lines;
  bool hadRows = false;
};

struct Summaries {
  SummaryList day;           // the report day (entry 199)
  SummaryList bha;           // the current BHA
  SummaryList job;           // the whole job (entry 200)
  bool jobDeferred = false;  // the whole job is worked out when read (`job` is then empty)
};

// When a pass works out the whole job: at once, or when its entry or its list is first read.
enum class JobFigures { Now, WhenRead };

// The "CALCULATE" pass: the calendar day's rows (their derived values), then the report
// day, the current BHA and the whole job, each into its entry of the session's summaries.
// Throws db::DbError (a whole job worked out when read tells of its failure itself).
Summaries RunSummaries(const QSqlDatabase& db, Session& s, const QString& reportTimeField,
                       JobFigures jobFigures = JobFigures::Now);

// The whole job's statistics into its entry, and its list. Throws db::DbError.
SummaryList JobSummaryList(const QSqlDatabase& db, const Session& s);

struct HoursTable {
  QString jobCaption, bhaCaption, dayCaption;
  // Circulating, below rotary, drilling hours of the job (0-2), the BHA (3-5), the day (6-8).
  std::array<QString, 9> values;
  Summaries summaries;  // the lists as they stand afterwards
};

// "GET HOURS": the calendar day (the report day taken to end at midnight, passed as an
// argument: the job's REPORT TIME is not touched), the BHA and the job up to the day; then
// the report day again with the job's own report time, so that entry 199 describes it.
// Throws db::DbError.
HoursTable GetHours(const QSqlDatabase& db, Session& s, const QString& reportTimeField);

}  // namespace kelvane::daylog
