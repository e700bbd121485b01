#pragma once
// The office's master inventory: the TBLJOBINVENTORY rows whose JOBID is the pseudo job
// "~MastInvent~". A master row keeps in `JOB NO` the job the tool is assigned to; the job's
// own copy (made by a transfer) keeps "~MastInvent~" in `JOB NO`. `ON SITE` says whether the
// tool is at its owner: the office for a master row, the rig for a job's row.
//
// The rules of the master asset list live here, without any window: its filters and their
// status texts, the job view, the transfer of tools to a job, "Bring Home", the load-out
// list's rows and the connection type-ahead.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace kelvane::assets {

inline const QString kMasterInventory = QStringLiteral("~MastInvent~");
inline const QString kInventoryTable = QStringLiteral("TBLJOBINVENTORY");

// A statement with its bound values.
struct Query {
  QString sql;
  QVariantList params;
};

// The pseudo job record that holds the master inventory: created when missing. True when it
// was created now (the window then tells the user). Throws db::DbError.
bool EnsureInventoryJob(const QSqlDatabase& db, const QString& owner);
QString InventoryCreatedMessage(const QString& owner);

// The size filter's entries, in their order ("All" first; texts as stored, "8  inch" with two
// blanks and "9 1/2" without its word).
const QStringList& SizeCategories();
inline const QString kAll = QStringLiteral("All");

// The master list filtered by size category and tool group ("All" for either: no filter).
struct InventoryFilter {
  Query query;
  QString status;  // the navigator's caption
};
InventoryFilter BuildInventoryFilter(const QString& owner, const QString& size, const QString& group);
// "All " + group, with an "s" unless it already ends in a lower-case "s".
QString PluralGroupText(const QString& group);

// The job view: the owner's rows assigned to a job, by tool group and size.
struct JobView {
  Query query;
  QString title;   // the grid's caption
  QString status;  // the navigator's caption
};
JobView JobInventoryView(const QString& owner, const QString& job);
inline const QString kMasterListTitle = QStringLiteral("Master Inventory List");
inline const QString kAllToolsStatus = QStringLiteral("All tools in inventory");

// Messages of the transfer and the view button.
inline const QString kPickJobFirst =
    QStringLiteral("You must first select the job to which you want the selected items transferred.");
inline const QString kSelectToolsFirst =
    QStringLiteral("You must select the tools you want to transfer.  (Click to the extreme left of the tool row)");
QString TransferQuestion(const QString& job);
inline const QString kTransferCancelled = QStringLiteral("Transfer Cancelled");
QString AlreadyRegisteredMessage(int count, const QString& job);

// Copies the owner's rows (by rowid, in the order given) to the inventory of `job`: each
// master row records the job in `JOB NO`, and the job gets a copy of the row (copied by
// column name) with JOBID = job, `JOB NO` = owner and `ON SITE` true. A tool the job already
// has (same group and serial number) is counted as already registered: its master row
// still records the job, the job's row is left as it was. Each row's writes are one unit:
// a row that fails is left as it was, with its reason in `errors`, and the others go on.
// The master rows' `ON SITE` is not changed. Throws db::DbError when the database cannot
// be written at all (nothing is changed then).
struct TransferResult {
  int copied = 0;
  int alreadyRegistered = 0;
  QStringList errors;
};
TransferResult TransferTools(const QSqlDatabase& db, const QString& owner, const QString& job,
                             const QList<qint64>& rowIds);

// "Bring Home": every owner row assigned to the job is marked as at its owner again
// (`ON SITE` true); `JOB NO` stays. Returns the rows marked. Throws db::DbError.
int BringHome(const QSqlDatabase& db, const QString& owner, const QString& job);

// The load-out list's rows: the job record with each owner row assigned to the job that is
// still at its owner, by tool group and tool type.
Query LoadoutSource(const QString& owner, const QString& job);

// Type-ahead in a connection cell: the connections that begin with the typed text (taken
// as it stands: % and _ are not wildcards).
Query ConnectionTypeAhead(const QString& typed);
// A LIKE pattern that matches texts beginning with `text`, escaped with '\'.
QString LikePrefix(const QString& text);

}  // namespace kelvane::assets
