#pragma once
// Deleting a job or a BHA as a whole. A job's rows lie in every job table that carries the
// job id (the days, activity, BHAs and their items, costs, units, inventory, shipping,
// casing, surveys, targets, job data, pipe tally ...); the list is taken from the schema
// registry, so a job table added there is covered here too. A BHA's own rows lie in the BHA
// tables (the BHA, its items, hydraulics inputs and MWD runs).
//
// Each call is one transaction: it deletes everything or, when any table fails (a database
// held by another program, a read-only file), nothing, and throws db::DbError with a message
// for the user. Called inside a transaction of the caller, it takes part in that one.

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace kelvane::jobs {

// The job tables that hold rows of a job, in the registry's order (tblJOB first).
const QStringList& JobKeyedTables();

// A BHA table: its name and the column of its BHA number.
struct BHATable {
  QString name;
  QString bhaColumn;
};
// The tables that hold a BHA's own rows (tblBHAINFO first).
const QList<BHATable>& BHAKeyedTables();

// Deletes every row of each job from every job table; the number of rows deleted.
qint64 DeleteJobs(const QSqlDatabase& db, const QStringList& jobIds);
qint64 DeleteJob(const QSqlDatabase& db, const QString& jobId);

// Deletes a BHA of a job with its items, hydraulics inputs and MWD runs; the rows deleted.
qint64 DeleteBHA(const QSqlDatabase& db, const QString& jobId, int bhaNumber);

// Deletes jobs and BHAs of other jobs together, in one transaction; the rows deleted.
qint64 DeleteJobsAndBHAs(const QSqlDatabase& db, const QStringList& jobIds, const QList<QPair<QString, int>>& bhas);

// The question before jobs and BHAs are deleted: "You are about to delete 2 JOB and 1 BHA ...".
QString DeleteQuestion(int jobs, int bhas);

// What failed, said to the user: nothing of it was deleted, and why.
QString DeletionFailedMessage(const QString& what, const QString& why);

}  // namespace kelvane::jobs
