#pragma once
// The temporary summary tables of the current job: dropped and rebuilt before a report reads
// them, and left there afterwards. They are TEMP tables of this program's connection to the
// job database (db::TempTable): a colleague's report of another job never replaces them, a
// build writes nothing into the file and keeps no other program from saving, and the reports'
// plain table names find them first. The job database's views over the day summary get TEMP
// twins that read them.
//
// Three builds: the summary build of the report dispatcher (day, BHA and job summaries,
// surveys in and out, drilling statistics), its report-day build (the job record, the day
// record and the activity rows of the report day), and BuildSummaryTables of the start
// window's inventory view, which also builds the three daily tables.
//
// Every build runs in one transaction. When it fails, the tables it builds are dropped (a
// report then finds a table missing rather than another job's figures) and db::DbError is
// thrown. Columns that two joined sources share are named by source table, an underscore and
// the column (`tblJOB_Job ID`, `QDAYITEMS_Comment`); divisions by a zero sum give an empty
// value.

#include <QDate>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <optional>

namespace kelvane::summary {

// The tables each build drops and rebuilds, in order.
const QStringList& DispatcherSummaryTables();
const QStringList& ReportDayTables();
const QStringList& InventorySummaryTables();

// The dispatcher's summary build for a report. For report modes 4 and 17 a BHA without any
// circulating, drilling, sliding, jetting or cement-drilling rows gets its QTD row from all
// of its activity rows instead.
//
// With `bhas`, the tables hold the rows of those BHAs alone: every figure of a BHA comes from
// its own rows, so each of those rows is the one a build of the whole job gives. For a report
// that reads no other BHA (the day's report of a ten-year job reads a few of its hundreds, a
// BHA's detailed report one).
void BuildReportSummaryTables(const QSqlDatabase& db, const QString& jobId, int reportMode, int currentBha,
                              const std::optional<QList<int>>& bhas = std::nullopt);

// Whether the last dispatcher build on this connection was of the whole job `jobId` (no
// report mode's variant) and nothing it comes from has changed since: it serves a report of
// some BHAs as it stands (a pack's reports of each BHA share the build its reports of the
// whole job made).
bool WholeJobSummariesKept(const QSqlDatabase& db, const QString& jobId);

// The dispatcher's report-day build (the daily reports): QJOB, QBHAINFO (the day record),
// QDAYITEMS2, QDAYITEMS and QJOINJOBDAYITEMs for report day `day` ending at `reportTime`.
void BuildReportDayTables(const QSqlDatabase& db, const QString& jobId, const QDate& day, const QString& reportTime);

// The summary tables of the start window's inventory view, with QDAILYSUMMARY, QDAILYCOST
// and QTOTALDAYSUMMARY.
void BuildSummaryTables(const QSqlDatabase& db, const QString& jobId);

// BuildSummaryTables for the session's current job in its job database; a failure is shown
// in a message box and gives false.
bool BuildSummaryTables();

// The last row of BHA `bha` in the day summary of the last build (by date, start time and
// place), every field as the day summary gives it; none when the BHA has no row there or no
// day summary was built.
std::optional<QSqlRecord> LastDayRow(const QSqlDatabase& db, int bha);

}  // namespace kelvane::summary
