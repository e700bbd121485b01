#pragma once
// What loading a job file would change of the job the job database holds under its number:
// table by table, which rows the file holds as they are stored, which it holds edited (and
// which stored row each of those takes the place of), which stored rows it lacks and which rows
// it holds that the job lacks, deleted here since or taken after the job's latest day.
//
// The comparison reads the job database and the file attached to its connection
// (kAttachedAlias) and writes neither: its work tables are TEMP tables of the connection. The
// load asks its question from what it finds and, inside its write transaction, pairs the rows of
// a table anew to keep the values of columns the file lacks on their rows.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

#include "jobs/exchange/DatabaseLinks.h"

namespace kelvane::exchange {

struct TravellingTable;

// How the stored job's rows of one table and the file's meet.
struct TableChange {
  qint64 stored = 0;     // the job's rows stored
  qint64 inFile = 0;     // the job's rows in the file
  qint64 differing = 0;  // stored rows without an equal row in the file (edited or added here)
  qint64 back = 0;       // rows of the file the job lacks, deleted here since
  qint64 later = 0;      // rows of the file the job lacks, taken after it
  // Whether `later` counts survey stations below the job's deepest of their curve and below
  // its drilled depth (else rows after its latest day).
  bool laterByDepth = false;
  // The stored row (rowid) each row of the file (its number in kIncomingRows) takes the place of.
  QList<QPair<qint64, qint64>> pairs;
  // The columns of the stored table the file lacks, whose values the load keeps on their rows.
  QStringList kept;
  // Those values of stored rows edited in the file that cannot be kept: the file holds several
  // rows the stored row may have become, and which one cannot be told. One entry per stored
  // row (`COmment "MWD"`).
  QStringList lost;
  // Whether loading would change what the job holds now (rows only added after it change
  // nothing of it).
  bool changesJob() const { return differing > 0 || back > 0; }
};

struct ComparedTable {
  const TravellingTable* table = nullptr;  // one of TransferTables()
  TableChange change;
  // The file holds the job's rows of the table as they are stored: every value, the same rows in
  // the same order (then `change` holds only the counts; loading leaves the rows as they are).
  bool same = false;
};

// The file's job beside the stored one.
struct JobComparison {
  bool stored = false;  // the job database holds the job
  QString storedId;     // its number as the job database spells it
  // The file's BHAs and days less the stored job's.
  qint64 bhas = 0;
  qint64 days = 0;
  // The travelling tables both hold, in their order (only when the job is stored).
  QList<ComparedTable> tables;
  QString latestDay;  // the stored job's (StoredLatestDay)
  // When loading would change the job: the file's latest day, and the latest start of an
  // activity of each ("yyyy-MM-dd hh:mm").
  QString fileDay, storedActivity, fileActivity;
  // JobFingerprint as the job stood when it was compared: every value compared lies in it.
  QByteArray fingerprint;
  // Whether the job database then held rows of the job (by its number) in any travelling table,
  // with or without its job record.
  bool anyRows = false;
  bool changesJob() const;
};

// Compares the job `id` of the attached file with the stored job. Every read lies in one read
// transaction, begun by taking the fingerprint (a transaction open on the connection already
// is joined, and its snapshot holds). Throws db::DbError.
JobComparison CompareJob(const QSqlDatabase& db, const QString& id);

// Compares the job's rows of one table (both sides have it) as CompareJob does; `latest` is
// StoredLatestDay. Leaves the file's rows in kIncomingRows, within a ComparisonTables.
TableChange CompareTable(const QSqlDatabase& db, const QString& table, const QString& id, const QString& latest);

// The latest day the stored job reached, "yyyy-MM-dd" (empty when nothing of it tells a day).
QString StoredLatestDay(const QSqlDatabase& db, const QString& id);

// The columns of the stored table that the file lacks (a file of an earlier version): their
// stored values are kept on the rows the file's rows take the place of.
QStringList KeptColumns(const QSqlDatabase& db, const QString& table, const SharedTable& shared);

// Every value of the job's travelling rows in the job database and the row it is on, as one
// hash: what a load compared the file with, checked again once it holds the write lock.
QByteArray JobFingerprint(const QSqlDatabase& db, const QString& id);

// The TEMP tables of one table's comparison and of the load that pairs its rows, dropped when
// this begins and when it ends: the file's rows as the load writes them ([kelvane_row] numbers
// them in file order), the stored row each takes the place of, the values kept for it.
inline const QString kIncomingRows = QStringLiteral("temp.[kelvane_incoming]");
inline const QString kPairedRows = QStringLiteral("temp.[kelvane_pairs]");
inline const QString kKeptValues = QStringLiteral("temp.[kelvane_kept]");
class ComparisonTables {
 public:
  explicit ComparisonTables(const QSqlDatabase& db);
  ~ComparisonTables();
  ComparisonTables(const ComparisonTables&) = delete;
  ComparisonTables& operator=(const ComparisonTables&) = delete;

 private:
  void drop();
  QSqlDatabase db_;
};

// Called by CompareJob after each table it compared, with the table's name; empty in the
// program. Tests put another program's commit there, between the comparisons of two tables.
std::function<void(const QString& table)>& TableCompared();

}  // namespace kelvane::exchange
