/*
 * Builds the queries over a job's rows in tbljobdateitems, splits one row in two, and computes the
 * activity summaries for a day, a BHA and a job. Row readers take a query from the two source
 * functions and put the rowid in front of its columns; the split passes the rows it finds to
 * PlanSplit and writes the plan back in one transaction. Summary runs store their results in the
 * shared activity::SummaryTable() and also return them as lists. Order matters there: the calendar
 * day and the report day use the same table entry, so the last run decides what it holds, and both
 * entry points finish that entry with the report day.
 */
#include "editor/daylog/DayLog.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "core/activity/ActivityQueries.h"
#include "core/activity/ActivityStats.h"
#include "core/activity/ReportDay.h"
#include "core/db/Database.h"
#include "core/db/ErrorMessage.h"
#include "core/format/Format.h"
#include "core/schema/StoredTime.h"
#include "core/session/Session.h"
#include "core/settings/ShortDate.h"
#include "platform/Messages.h"

namespace kelvane::daylog {
namespace {

// Both row sources sort by this expression, so "the row before" means the same in the job's list
// and in a split.
QString TimeOrder() { return schema::StoredTimeSql(QStringLiteral("[START TIME]")); }

SummaryList ListOf(const BHASummary& s, int rows) {
  SummaryList list;
  list.hadRows = rows > 0;
  if (list.hadRows) list.lines = activity::ActivitySummaryLines(s);
  return list;
}

// One selection into its entry; an empty one leaves the entry preset.
template <typename Select>
SummaryList Into(const SummaryEntry& entry, Select select) {
  // Starts at 0, so a selection that leaves the count alone is treated as having no rows.
  int rows = 0;
  const BHASummary s = select(&rows);
  activity::SummaryTable().set(entry, s);
  return ListOf(s, rows);
}

}  // namespace

// The row readers insert the rowid by replacing the literal text "SELECT *". If that text changes
// here or in JobItemsSource, the replacement does nothing and column 0 is no longer the row id.
SqlSource DayItemsSource(const QString& jobId, const QDate& day) {
  return {QStringLiteral("SELECT * FROM [tbljobdateitems] WHERE [JOB ID] = ? AND [DATE] = ? ORDER BY [DATE], ") +
              TimeOrder(),
          {jobId, activity::DateValue(day)}};
}

SqlSource JobItemsSource(const QString& jobId) {
  return {QStringLiteral("SELECT * FROM [tbljobdateitems] WHERE [JOB ID] = ? ORDER BY [DATE], ") + TimeOrder(),
          {jobId}};
}

std::vector<LogRow> ReadJobLogRows(const QSqlDatabase& db, const QString& jobId) {
  const SqlSource src = JobItemsSource(jobId);
  QString sql = src.sql;
  sql.replace(QStringLiteral("SELECT *"), QStringLiteral("SELECT rowid AS [__rowid], *"));
  QSqlQuery q(db);
  q.setForwardOnly(true);
  if (!q.prepare(sql)) db::ThrowStatementError(q, sql);
  for (const QVariant& v : src.params) q.addBindValue(v);
  if (!q.exec()) db::ThrowStatementError(q, sql);
  const QSqlRecord rec = q.record();
  std::vector<LogRow> rows;
  while (q.next()) {
    LogRow r;
    r.rowId = q.value(0).toLongLong();
    // Column 0 is the added rowid, so the table's own fields start at 1.
    for (int i = 1; i < rec.count(); ++i) r.values.insert(rec.fieldName(i), q.value(i));
    // Only the first ten characters are parsed: "2024-03-05 00:00:00" gives 5 March 2024. Text
    // that is not an ISO date gives a null QDate, and the row is still kept.
    r.date = QDate::fromString(r.values.value(QStringLiteral("DATE")).toString().left(10), Qt::ISODate);
    rows.push_back(std::move(r));
  }
  return rows;
}

SplitResult SplitActivityRow(const QSqlDatabase& db, const QString& jobId, const QDate& day, qint64 rowId,
                             const QString& reportTime) {
  SplitResult result;
  try {
    db::Transaction t(db);
    // The day's rows in the grid's order; the one split and the one before it.
    const SqlSource src = DayItemsSource(jobId, day);
    QString sql = src.sql;
    sql.replace(QStringLiteral("SELECT *"), QStringLiteral("SELECT rowid AS [__rowid], *"));
    QSqlQuery q = db::Exec(db, sql, src.params);
    const QSqlRecord rec = q.record();
    std::optional<LogRow> previous, current;
    LogRow last;
    bool haveLast = false;
    while (q.next()) {
      LogRow r;
      r.rowId = q.value(0).toLongLong();
      for (int i = 1; i < rec.count(); ++i) r.values.insert(rec.fieldName(i), q.value(i));
      // Reading stops at the wanted row, with `last` still holding its predecessor. For ids 11,
      // 12, 13 and rowId 12, previous is 11 and current is 12; for rowId 11 there is no previous.
      if (r.rowId == rowId) {
        current = r;
        if (haveLast) previous = last;
        break;
      }
      last = r;
      haveLast = true;
    }
    // The loop may have left rows unread, so the query is closed before the same table is written.
    q.finish();
    // Reached when the row was deleted or now has another date; nothing has been written yet.
    if (!current) {
      result.error = QStringLiteral("The row to split is no longer in the day.");
      return result;
    }
    const SplitPlan plan = PlanSplit(*current, previous, reportTime);

    // Values are appended in the order of the placeholders: start time, the depth if there is one,
    // then the row id for the WHERE clause.
    QVariantList values{plan.currentStartTime};
    QString set = QStringLiteral("[Start Time] = ?");
    if (plan.currentStartDepth) {
      set += QStringLiteral(", [Start Depth] = ?");
      values << double(*plan.currentStartDepth);
    }
    values << rowId;
    db::Exec(db, QStringLiteral("UPDATE [tbljobdateitems] SET %1 WHERE rowid = ?").arg(set), values);

    QStringList names, marks;
    QVariantList inserted;
    for (auto it = plan.inserted.constBegin(); it != plan.inserted.constEnd(); ++it) {
      if (it.key().startsWith(QLatin1String("__"))) continue;
      names << db::QuoteIdentifier(it.key());
      marks << QStringLiteral("?");
      const QVariant v = it.value();
      // Floats are widened to double before binding, as the start depth is above; other types pass
      // unchanged.
      inserted << (v.typeId() == QMetaType::Float ? QVariant(double(v.toFloat())) : v);
    }
    QSqlQuery ins = db::Exec(db,
                             QStringLiteral("INSERT INTO [tbljobdateitems] (%1) VALUES (%2)")
                                 .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                             inserted);
    result.insertedRowId = ins.lastInsertId().toLongLong();
    t.commit();
    // Set only after the commit, so callers must test ok and not insertedRowId, which is already
    // filled if the commit throws.
    result.ok = true;
    result.notice = plan.notice;
  } catch (const db::DbError& e) {
    result.error = e.message();
  }
  return result;
}

QString ReportDayTime(const QString& reportTimeField) {
  // Fewer than four characters count as midnight, so "" and "600" give "00:00". Both "0600" and
  // "06:00" give "06:00", because only the first two and last two characters are used.
  const QString f = reportTimeField.size() < 4 ? QStringLiteral("0000") : reportTimeField;
  return f.left(2) + QLatin1Char(':') + f.right(2);
}

Summaries RunSummaries(const QSqlDatabase& db, Session& s, const QString& reportTimeField, JobFigures jobFigures) {
  using activity::StatsVariant;
  const QString job = s.context.CurrentJobID;
  const QDate day = s.context.CurrentReportDate;
  Summaries out;
  // The calendar day first: it stores the derived values of the rows the grid shows.
  out.day = Into(SummaryEntry::ReportDay(), [&](int* rows) {
    return activity::ComputeActivityStats(db, QStringLiteral("[JOB ID] = ? AND [DATE] = ?"),
                                          {job, activity::DateValue(day)}, QStringLiteral("[DATE], ") + TimeOrder(),
                                          rows, StatsVariant::JobWindow);
  });
  // Must be set before the next selection, which reads it as the limit of the report day. The
  // session keeps the new value after the call.
  s.context.ReportTime = ReportDayTime(reportTimeField);
  const SummaryList reportDay = Into(SummaryEntry::ReportDay(), [&](int* rows) {
    return activity::ReportDayActivityStats(db, job, day, s.context.ReportTime, rows, StatsVariant::JobWindow);
  });
  // If only the calendar day has rows the list is emptied, so calendar-day lines are never
  // returned as the report day's.
  if (reportDay.hadRows || !out.day.hadRows) out.day = reportDay;
  else out.day = {};
  out.bha = Into(SummaryEntry::ForBha(s.context.CurrentBHANumber), [&](int* rows) {
    return activity::BhaActivityStats(db, job, s.context.CurrentBHANumber, rows, StatsVariant::JobWindow);
  });
  if (jobFigures == JobFigures::WhenRead) {
    // The whole job's figures read every row of the job: they are worked out when the job's
    // list or a report reads them (the job's derived values are written then).
    const QString path = db::FilePath(db);
    // The function runs after this call has returned, so it holds copies of the path and job and
    // opens its own connection instead of keeping references to db or s.
    activity::SummaryTable().deferWholeJob([path, job] {
      try {
        return activity::JobActivityStats(db::Open(path), job, nullptr, StatsVariant::JobWindow);
      } catch (const db::DbError& e) {
        db::ShowError(e, platform::Icon::Exclamation, QString(),
                      QStringLiteral("The summaries could not be calculated:\n%1"));
        // After a failure the reader gets a default summary, not an exception.
        return BHASummary();
      }
    });
    // Tells the caller that out.job was left unfilled; JobSummaryList produces that list.
    out.jobDeferred = true;
    return out;
  }
  out.job = JobSummaryList(db, s);
  return out;
}

SummaryList JobSummaryList(const QSqlDatabase& db, const Session& s) {
  const QString job = s.context.CurrentJobID;
  return Into(SummaryEntry::WholeJob(),
              [&](int* rows) { return activity::JobActivityStats(db, job, rows, activity::StatsVariant::JobWindow); });
}

HoursTable GetHours(const QSqlDatabase& db, Session& s, const QString& reportTimeField) {
  using activity::StatsVariant;
  const QString job = s.context.CurrentJobID;
  const QDate day = s.context.CurrentReportDate;
  const int bha = s.context.CurrentBHANumber;
  HoursTable t;
  const SummaryEntry dayEntry = SummaryEntry::ReportDay(), bhaEntry = SummaryEntry::ForBha(bha),
                     jobEntry = SummaryEntry::WholeJob();
  // The calendar day: the report day that ends at midnight.
  t.summaries.day = Into(dayEntry, [&](int* rows) {
    return activity::ReportDayActivityStats(db, job, day, activity::kDefaultReportTime, rows, StatsVariant::JobWindow);
  });
  t.summaries.bha = Into(
      bhaEntry, [&](int* rows) { return activity::BhaActivityStats(db, job, bha, rows, StatsVariant::JobWindow); });
  // This stores figures only up to the report date in the whole-job entry, replacing any full-job
  // figures until JobSummaryList or another whole-job run sets it again.
  t.summaries.job = Into(jobEntry, [&](int* rows) {
    return activity::JobActivityStatsToDate(db, job, day, rows, StatsVariant::JobWindow);
  });
  t.jobCaption = QStringLiteral("Job thru ") + FormatShortDate(day);
  t.dayCaption = FormatShortDate(day);
  t.bhaCaption = QStringLiteral("For BHA # ") + QString::number(bha);
  // Writes three neighbouring cells from `first`: circulating, below-rotary, and rotary plus slide
  // hours, so 3.5 rotary and 2.25 slide count as 5.75. The job takes cells 0-2, the BHA 3-5 and
  // the day 6-8.
  const auto fill = [&](int first, const BHASummary& e) {
    t.values[size_t(first)] = Format(e.CirculatingHours, QStringLiteral("#.00"));
    t.values[size_t(first + 1)] = Format(e.BelowRotaryHours, QStringLiteral("#.00"));
    t.values[size_t(first + 2)] = Format(e.RotaryHours + e.SlideHours, QStringLiteral("#.00"));
  };
  fill(0, activity::SummaryTable().at(jobEntry));
  fill(3, activity::SummaryTable().at(bhaEntry));
  // Has to come before the report-day run below, which overwrites the entry read here.
  fill(6, activity::SummaryTable().at(dayEntry));
  // Entry 199 and the day's list describe the report day again.
  s.context.ReportTime = ReportDayTime(reportTimeField);
  const SummaryList reportDay = Into(dayEntry, [&](int* rows) {
    return activity::ReportDayActivityStats(db, job, day, s.context.ReportTime, rows, StatsVariant::JobWindow);
  });
  // With no report-day rows the list keeps the calendar day's lines, unlike in RunSummaries; the
  // table entry comes from the report-day run either way.
  if (reportDay.hadRows) t.summaries.day = reportDay;
  return t;
}

}  // namespace kelvane::daylog
