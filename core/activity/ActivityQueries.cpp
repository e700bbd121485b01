/*
 * Runs the activity statistics for one BHA, a whole job or one report day and keeps each result in
 * the shared SummaryTable. The QUERY functions and queryDay take the current job, BHA or day from
 * the session and pass a small selection function to Run. Run calls it, stores the summary and
 * turns a database error into a result and a message. The statistics functions beneath them touch
 * neither session nor table and let db::DbError through to their caller.
 */
#include "core/activity/ActivityQueries.h"

#include "core/activity/ActivityStats.h"
#include "core/activity/ReportDay.h"
#include "core/db/Database.h"
#include "core/db/ErrorMessage.h"
#include "core/session/SessionReset.h"
#include "platform/Messages.h"

namespace kelvane::activity {
namespace {

// Sorts by day and then by start time, which goes through StoredTimeSql instead of being compared
// as the raw column.
QString JobOrder() { return QStringLiteral("[DATE], ") + StoredTimeSql(QStringLiteral("[START TIME]")); }

// Runs one selection into `entry`: the statistics when it holds rows, the preset summary when
// it is empty or the database fails, and the messages that go with those.
template <typename Select>
ActivityQueryResult Run(Session& s, const SummaryEntry& entry, EmptyNotice notice, Select select) {
  ActivityQueryResult result;
  try {
    // The table is written only after the selection has returned. If it throws, the entry still
    // holds its earlier figures, which is why the handler overwrites them with a preset summary.
    activity::SummaryTable().set(entry, select(&result.rows));
  } catch (const db::DbError& e) {
    activity::SummaryTable().set(entry, BHASummary());
    result.ok = false;
    result.error = e.message();
    // Reported whatever `notice` says: EmptyNotice::Silent quiets only the empty selection. The
    // early return keeps a failure from also being announced as "no activity".
    db::ShowError(e, platform::Icon::Critical, kNoActivityTitle,
                  QStringLiteral("The daily activity could not be read or updated:\n%1"));
    return result;
  }
  if (result.rows == 0 && notice == EmptyNotice::Show)
    platform::MsgBox(kNoActivityText, platform::Buttons::OK, platform::Icon::Information, kNoActivityTitle);
  return result;
}

}  // namespace

BHASummaryTable& SummaryTable() { return SessionOwned<BHASummaryTable>(); }

BHASummary BhaActivityStats(const QSqlDatabase& db, const QString& jobId, int bha, int* rows, StatsVariant variant) {
  // No sort order is passed here, unlike the job and day selections, which use JobOrder().
  return ComputeActivityStats(db, QStringLiteral("[JOB ID] = ? AND [BHA#] = ?"), {jobId, bha}, {}, rows, variant);
}

BHASummary JobActivityStats(const QSqlDatabase& db, const QString& jobId, int* rows, StatsVariant variant) {
  // The empty QVariant takes the place of the last day that JobActivityStatsToDate passes, so the
  // whole job is covered.
  return JobStatsThrough(db, jobId, QVariant(), JobOrder(), rows, variant);
}

BHASummary JobActivityStatsToDate(const QSqlDatabase& db, const QString& jobId, const QDate& day, int* rows,
                                  StatsVariant variant) {
  return JobStatsThrough(db, jobId, DateValue(day), JobOrder(), rows, variant);
}

BHASummary JobActivityStatsOfOnePass(const QSqlDatabase& db, const QString& jobId, const QDate& day, int* rows,
                                     StatsVariant variant) {
  // An invalid day drops the date condition altogether; a valid one is included in the range.
  if (!day.isValid()) return DeriveActivityRows(db, QStringLiteral("[JOB ID] = ?"), {jobId}, JobOrder(), rows, variant);
  return DeriveActivityRows(db, QStringLiteral("[JOB ID] = ? AND [DATE] <= ?"), {jobId, DateValue(day)}, JobOrder(),
                            rows, variant);
}

BHASummary ReportDayActivityStats(const QSqlDatabase& db, const QString& jobId, const QDate& day,
                                  const QString& reportTime, int* rows, StatsVariant variant) {
  const SqlCondition inDay =
      ReportDayCondition(MakeReportDayWindow(day, reportTime), QStringLiteral("[tbljobdateitems]"));
  // The values must follow the order of the question marks: the job first, then those of the day
  // condition appended after it.
  QVariantList values{jobId};
  values += inDay.values;
  return ComputeActivityStats(db, QStringLiteral("[JOB ID] = ? AND ") + inDay.sql, values, JobOrder(), rows, variant);
}

QString RepairReportTime(const QSqlDatabase& db, const QString& jobId) {
  QSqlQuery q = db::Exec(db, QStringLiteral("SELECT [REPORT TIME] FROM [tblJOB] WHERE [Job ID] = ?"), {jobId});
  // No such job: there is no row to repair, so the default is returned without an update.
  if (!q.next()) return kDefaultReportTime;
  const QString stored = q.value(0).toString();
  if (!IsUnsetReportTime(stored)) return stored;
  // The same constant is stored and returned, so the record need not be read again.
  db::Exec(db, QStringLiteral("UPDATE [tblJOB] SET [REPORT TIME] = ? WHERE [Job ID] = ?"), {kDefaultReportTime, jobId});
  return kDefaultReportTime;
}

ActivityQueryResult QUERYBHA(const QSqlDatabase& db, Session& s, EmptyNotice notice, StatsVariant variant) {
  // The job and BHA number are copied before the run. The lambda may capture them by reference
  // because Run calls it before returning. The entry is keyed by BHA number, so the summaries of
  // other BHAs stay as they are.
  const QString job = s.context.CurrentJobID;
  const int bha = s.context.CurrentBHANumber;
  return Run(s, SummaryEntry::ForBha(bha), notice,
             [&](int* rows) { return BhaActivityStats(db, job, bha, rows, variant); });
}

// Takes no variant, so JobActivityStats runs with its default, StatsVariant::Reference.
ActivityQueryResult QUERYjobs(const QSqlDatabase& db, Session& s, EmptyNotice notice) {
  const QString job = s.context.CurrentJobID;
  return Run(s, SummaryEntry::WholeJob(), notice, [&](int* rows) { return JobActivityStats(db, job, rows); });
}

ActivityQueryResult queryDay(const QSqlDatabase& db, Session& s, EmptyNotice notice) {
  const QString job = s.context.CurrentJobID;
  const QDate day = s.context.CurrentReportDate;
  // The report time is read inside the lambda so that a database error there is also caught by
  // Run.
  return Run(s, SummaryEntry::ReportDay(), notice, [&](int* rows) {
    // Set before the read: if RepairReportTime throws, the assignment below never happens and this
    // value stays.
    s.context.ReportTime = kDefaultReportTime;  // what is used when the job cannot be read
    s.context.ReportTime = RepairReportTime(db, job);
    return ReportDayActivityStats(db, job, day, s.context.ReportTime, rows);
  });
}

// Uses the given report time as it is, without checking for an unset one. It fills the same
// ReportDay entry as the other overload, so the later call replaces the earlier result.
ActivityQueryResult queryDay(const QSqlDatabase& db, const QString& reportTime, Session& s, EmptyNotice notice,
                             StatsVariant variant) {
  const QString job = s.context.CurrentJobID;
  const QDate day = s.context.CurrentReportDate;
  return Run(s, SummaryEntry::ReportDay(), notice,
             [&](int* rows) { return ReportDayActivityStats(db, job, day, reportTime, rows, variant); });
}

}  // namespace kelvane::activity
