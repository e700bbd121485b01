#pragma once
// The three selections of activity rows that a report covers (the rows of the current BHA,
// of the whole job, of one report day), each run through the activity statistics into its
// entry of the program's table (SummaryTable), with the derived values written back into the
// rows.

#include <QDate>
#include <QSqlDatabase>
#include <QString>

#include "core/activity/ActivityStats.h"
#include "core/activity/BHASummary.h"
#include "core/session/Session.h"

namespace kelvane::activity {

// The information box shown when a selection holds no activity rows.
inline const QString kNoActivityTitle = QStringLiteral("No Daily Activity");
inline const QString kNoActivityText = QStringLiteral(
    "You apparently do not have any daily activity recorded for this BHA.  If you want to print a "
    "BHA report try the GRAPHIC ONLY and/or the PreBHA report.");

// Whether an empty selection is announced (the start window) or passed over silently (the
// batches, which run many selections without anyone watching).
enum class EmptyNotice { Show, Silent };

// The statistics per BHA, of the report day and of the whole job, as the selections below and
// the job window's activity log last filled them; the reports read them. One per program;
// ResetSession() empties it.
BHASummaryTable& SummaryTable();

struct ActivityQueryResult {
  int rows = 0;    // rows selected
  bool ok = true;  // false when the database failed; the summary is then the preset one
  QString error;
};

// The selections themselves, without the session: the statistics of the rows and the
// derived values written back. Throw db::DbError (no row changed then).
BHASummary BhaActivityStats(const QSqlDatabase& db, const QString& jobId, int bha, int* rows = nullptr,
                            StatsVariant variant = StatsVariant::Reference);
BHASummary JobActivityStats(const QSqlDatabase& db, const QString& jobId, int* rows = nullptr,
                            StatsVariant variant = StatsVariant::Reference);
// The rows of the job up to and including `day` (the job window's hours "thru" a day).
BHASummary JobActivityStatsToDate(const QSqlDatabase& db, const QString& jobId, const QDate& day, int* rows = nullptr,
                                  StatsVariant variant = StatsVariant::Reference);
// What those two give, worked out in one pass over the rows, nothing kept taken or left: the
// figures the kept ones stand for (`day` invalid: the whole job).
BHASummary JobActivityStatsOfOnePass(const QSqlDatabase& db, const QString& jobId, const QDate& day,
                                     int* rows = nullptr, StatsVariant variant = StatsVariant::Reference);
BHASummary ReportDayActivityStats(const QSqlDatabase& db, const QString& jobId, const QDate& day,
                                  const QString& reportTime, int* rows = nullptr,
                                  StatsVariant variant = StatsVariant::Reference);

// The job's REPORT TIME; a job whose report time is not set ("", "____" or null) has "2400"
// stored in it first. A job that does not exist gives "2400" and changes nothing.
QString RepairReportTime(const QSqlDatabase& db, const QString& jobId);

// The rows of the current BHA into the BHA's entry. A BHA without rows gets the preset
// summary (so it never shows another run's figures) and, with EmptyNotice::Show, the
// "No Daily Activity" box.
ActivityQueryResult QUERYBHA(const QSqlDatabase& db, Session& s = session(), EmptyNotice notice = EmptyNotice::Show,
                             StatsVariant variant = StatsVariant::Reference);

// The rows of the current job into the whole-job entry.
ActivityQueryResult QUERYjobs(const QSqlDatabase& db, Session& s = session(), EmptyNotice notice = EmptyNotice::Show);

// The rows of the report day CurrentReportDate into the report-day entry. Reads (and repairs)
// the job's report time and keeps it in ReportTime.
ActivityQueryResult queryDay(const QSqlDatabase& db, Session& s = session(), EmptyNotice notice = EmptyNotice::Show);

// The report-day selection with a report time that the caller already holds (the batch
// import takes it from its file list): the job record and ReportTime are left alone.
ActivityQueryResult queryDay(const QSqlDatabase& db, const QString& reportTime, Session& s = session(),
                             EmptyNotice notice = EmptyNotice::Silent, StatsVariant variant = StatsVariant::Reference);

}  // namespace kelvane::activity
