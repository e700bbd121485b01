#pragma once
// The stored form of the activity log's times of day (`START TIME`, `END TIME` of
// tbljobdateitems): "hh:mm", the form the activity grid's mask shows and the row split
// writes. Rows written "hhmm" (older versions, other installations) are still read: every
// comparison brings them into the stored form, and the schema upgrade rewrites them.

#include <QSqlDatabase>
#include <QString>

namespace kelvane::schema {

// A time text in the stored form: four digits "hhmm" gain the colon, every other text
// (already "hh:mm", empty, or not a time at all) is returned as it is.
QString StoredTime(const QString& text);

// An SQL expression that gives the time column `column` (already quoted) in the stored form.
QString StoredTimeSql(const QString& column);

// The index of the activity rows whose times are still written "hhmm" (none, once the
// upgrade has rewritten them): whether there are any is then known without reading the rows.
QString PendingTimesIndexSql();

// Rewrites the activity times still written "hhmm" in the stored form, in one transaction.
// Reads first: a database without such rows is not written. Returns whether rows changed.
// Throws db::DbError (the database is then as it was).
bool StoreActivityTimes(const QSqlDatabase& db);

// The same for the rows of one job (a job just loaded); found through the job's index, and
// joining the caller's transaction when there is one.
bool StoreActivityTimes(const QSqlDatabase& db, const QString& jobId);

}  // namespace kelvane::schema
