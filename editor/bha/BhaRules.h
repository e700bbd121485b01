#pragma once
// The rules of a job's BHA list and of a BHA's item string, on the job database: a new BHA
// starts with its bit as item 1; items are numbered 1..n from the bit up without gaps, and
// every renumbering (insert, move, delete) passes through temporary negative numbers inside
// one transaction, so that no two items ever share a number and a failure changes nothing.
// Deleting a BHA takes its items, hydraulics inputs and MWD runs with it; a copy never lands
// on a number that is taken or on the summary numbers 199 and above.

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVector>

namespace kelvane::bha {

// BHA numbers 199 and 200 stand for the report day and the whole job in the activity
// statistics: a real BHA stays below them.
inline constexpr int kFirstSummaryBHA = 199;

// Why a BHA number cannot be given to a new BHA of the job (empty when it can): 0 or less,
// 199 and above, or a number the job already uses.
QString NewBHANumberProblem(const QSqlDatabase& db, const QString& jobId, int number);

// Adds BHA `number` to the job with its bit (item 1, "Bits", "ROCK", "Bit#1"), in one
// transaction. Throws db::DbError.
void AddBHA(const QSqlDatabase& db, const QString& jobId, int number, const QString& description = QString());

// Adds the bit item to a BHA row that was stored without one (a BHA typed into the list).
// Nothing when the BHA has items. Throws db::DbError.
void AddFirstItem(const QSqlDatabase& db, const QString& jobId, int number);

// The warning asked before BHAs are deleted.
QString DeleteBHAWarning(int count);

// Deletes the BHAs with their items, hydraulics inputs and MWD runs, in one transaction.
// Throws db::DbError (nothing is deleted then).
void DeleteBHAs(const QSqlDatabase& db, const QString& jobId, const QVector<int>& numbers);

struct BHACopyOutcome {
  bool copied = false;
  int items = 0;
  QString refusal;  // why nothing was copied; empty for a cancelled dialog or a copy
};

// The job window's COPY BHA: BHA `source` of the job becomes BHA `target` of the same job with
// the three describing header fields and every item. A target of 0 or less copies nothing and
// says nothing (the dialog was cancelled); a taken number or one of 199 and above is refused.
// One transaction.
BHACopyOutcome CopyBHAWithinJob(const QSqlDatabase& db, const QString& jobId, int source, int target);

// The item numbers of a BHA in order (for checks and the picture).
QVector<int> ItemNumbers(const QSqlDatabase& db, const QString& jobId, int bha);

// Inserts an empty item (serial "SERNO") at position `at` and moves the items from there up by
// one. Positions beyond the last item append. Returns the new item's number. Throws db::DbError.
int InsertItemAt(const QSqlDatabase& db, const QString& jobId, int bha, int at);

// Moves item `from` to position `to`: the items between shift by one toward the gap. Nothing
// when from = to or either is not an item of the BHA. Returns whether anything moved.
bool MoveItem(const QSqlDatabase& db, const QString& jobId, int bha, int from, int to);

// Numbers the BHA's items 1..n in their present order (after a delete). Throws db::DbError.
void RenumberItems(const QSqlDatabase& db, const QString& jobId, int bha);

// Deletes the given items (by item number) and renumbers the rest, in one transaction.
void DeleteItems(const QSqlDatabase& db, const QString& jobId, int bha, const QVector<int>& itemNumbers);
// The same for items named by their row ids (the grid's rows). Throws db::DbError: nothing is
// deleted then.
void DeleteItemRows(const QSqlDatabase& db, const QString& jobId, int bha, const QVector<qint64>& rowIds);

}  // namespace kelvane::bha
