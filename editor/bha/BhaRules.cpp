/*
 * Adds, copies, deletes and reorders BHAs and their items directly in the job's tables. To
 * reorder, ItemRows reads the rows in item order, the caller rearranges them in memory as pairs of
 * row id and new number, and Renumber writes them back. Rows are identified by row id during a
 * change because the item numbers are the very thing being changed. CopyBHAWithinJob turns
 * database errors into a refusal text; the other functions let them reach their caller.
 */
#include "editor/bha/BhaRules.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include "core/db/Database.h"

namespace kelvane::bha {
namespace {

// Bind the job first and the BHA second; conditions appended after it take the values that follow.
// It fits both tblBHAINFO and tblBHAitems, which name these columns alike.
const QString kItemKey = QStringLiteral(" WHERE [Job no ID] = ? AND [BHA #] = ?");

bool BHAExists(const QSqlDatabase& db, const QString& jobId, int number) {
  return db::Scalar(db, QStringLiteral("SELECT count(*) FROM tblBHAINFO") + kItemKey, {jobId, number}).toInt() > 0;
}

// Opens no transaction of its own, so the caller must hold one to keep the bit and its BHA
// together.
void InsertBit(const QSqlDatabase& db, const QString& jobId, int number) {
  db::Exec(db,
           QStringLiteral("INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No], [Cost Group], [Tool Type], "
                          "[Serial Number]) VALUES (?, ?, 1, 'Bits', 'ROCK', 'Bit#1')"),
           {jobId, number});
}

// Sets every item number through its negative first: the two statements never leave two
// items with one number, whatever index the table carries.
void Renumber(const QSqlDatabase& db, const QVector<QPair<qint64, int>>& rowsToNumbers) {
  // Shifting 1, 2, 3 to 2, 3, 4 directly would make the first row a second number 2; by way of -2,
  // -3, -4 no step meets a number in use. The new numbers must be positive and distinct.
  for (const auto& [rowId, number] : rowsToNumbers)
    db::Exec(db, QStringLiteral("UPDATE tblBHAitems SET [Item No] = ? WHERE rowid = ?"), {-number, rowId});
  for (const auto& [rowId, number] : rowsToNumbers)
    db::Exec(db, QStringLiteral("UPDATE tblBHAitems SET [Item No] = ? WHERE rowid = ?"), {number, rowId});
}

// The items' row ids in item order.
QVector<QPair<qint64, int>> ItemRows(const QSqlDatabase& db, const QString& jobId, int bha) {
  // The row id settles the order of items that share a number, so repeated reads agree.
  QSqlQuery q = db::Exec(db,
                         QStringLiteral("SELECT rowid, [Item No] FROM tblBHAitems") + kItemKey +
                             QStringLiteral(" ORDER BY [Item No], rowid"),
                         {jobId, bha});
  QVector<QPair<qint64, int>> rows;
  while (q.next()) rows.append({q.value(0).toLongLong(), q.value(1).toInt()});
  return rows;
}

}  // namespace

// An empty result means the number can be used. The range is tested first, so the database is
// asked only about a number that could be valid.
QString NewBHANumberProblem(const QSqlDatabase& db, const QString& jobId, int number) {
  if (number <= 0) return QStringLiteral("A BHA number must be 1 or more.");
  if (number >= kFirstSummaryBHA)
    return QStringLiteral(
        "BHA numbers 199 and above are kept for the day and job summaries. Choose a number below 199.");
  if (BHAExists(db, jobId, number))
    return QStringLiteral("BHA # %1 already exists in job %2. Choose another BHA number.").arg(number).arg(jobId);
  return {};
}

void AddBHA(const QSqlDatabase& db, const QString& jobId, int number, const QString& description) {
  db::Transaction t(db);
  // A null description is stored as NULL, while an empty one stays an empty text.
  db::Exec(db, QStringLiteral("INSERT INTO tblBHAINFO ([Job no ID], [BHA #], [General Description]) VALUES (?, ?, ?)"),
           {jobId, number, description.isNull() ? QVariant() : QVariant(description)});
  InsertBit(db, jobId, number);
  t.commit();
}

void AddFirstItem(const QSqlDatabase& db, const QString& jobId, int number) {
  db::Transaction t(db);
  // A BHA that already has items is left as it is, so calling this twice adds one bit.
  if (db::Scalar(db, QStringLiteral("SELECT count(*) FROM tblBHAitems") + kItemKey, {jobId, number}).toInt() == 0)
    InsertBit(db, jobId, number);
  t.commit();
}

QString DeleteBHAWarning(int count) {
  return QStringLiteral("You are about to delete ") + QStringLiteral(" %1").arg(count) +
         QStringLiteral(" BHA records and all of the associated BHA ITEMS.  Do you wish to continue?");
}

void DeleteBHAs(const QSqlDatabase& db, const QString& jobId, const QVector<int>& numbers) {
  db::Transaction t(db);
  for (int n : numbers) {
    db::Exec(db, QStringLiteral("DELETE FROM tblBHAitems") + kItemKey, {jobId, n});
    // This table and the next spell their key columns differently, so kItemKey cannot be used for
    // them.
    db::Exec(db, QStringLiteral("DELETE FROM tblbhahydinputs WHERE [JOB ID] = ? AND [BHA #] = ?"), {jobId, n});
    db::Exec(db, QStringLiteral("DELETE FROM tblBHAMWDRuns WHERE [Job no ID] = ? AND [BHA#] = ?"), {jobId, n});
    db::Exec(db, QStringLiteral("DELETE FROM tblBHAINFO") + kItemKey, {jobId, n});
  }
  t.commit();
}

BHACopyOutcome CopyBHAWithinJob(const QSqlDatabase& db, const QString& jobId, int source, int target) {
  BHACopyOutcome out;
  // A cancelled dialog gives 0, which ends here without a refusal text, so the caller has no
  // message to show.
  if (target <= 0) return out;
  try {
    out.refusal = NewBHANumberProblem(db, jobId, target);
    if (!out.refusal.isEmpty()) return out;
    QSqlQuery header = db::Exec(db,
                                QStringLiteral("SELECT [General Description], [Performance Expanation], [BHA Type] "
                                               "FROM tblBHAINFO") +
                                    kItemKey,
                                {jobId, source});
    // The source is checked before anything is written, since it may have been deleted while the
    // dialog was open.
    if (!header.next()) {
      out.refusal = QStringLiteral("BHA # %1 no longer exists. Nothing was copied.").arg(source);
      return out;
    }
    db::Transaction t(db);
    db::Exec(db,
             QStringLiteral("INSERT INTO tblBHAINFO ([Job no ID], [BHA #], [General Description], "
                            "[Performance Expanation], [BHA Type]) VALUES (?, ?, ?, ?, ?)"),
             {jobId, target, header.value(0), header.value(1), header.value(2)});
    // Items field by field from the third on, so that fields added by an upgrade travel too.
    const QStringList columns = db::ColumnNames(db, QStringLiteral("tblBHAitems"));
    QStringList quoted, marks;
    for (const QString& c : columns) {
      quoted << db::QuoteIdentifier(c);
      marks << QStringLiteral("?");
    }
    const QString insert = QStringLiteral("INSERT INTO tblBHAitems (%1) VALUES (%2)")
                               .arg(quoted.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    QSqlQuery items = db::Exec(
        db, QStringLiteral("SELECT * FROM tblBHAitems") + kItemKey + QStringLiteral(" ORDER BY [Item No], rowid"),
        {jobId, source});
    while (items.next()) {
      // The first two columns must be the job and the BHA: they are replaced by the target's key
      // and the copy starts at index 2. With 20 columns, 2 key values and 18 copied ones fill the
      // 20 marks.
      QVariantList values{jobId, target};
      for (int i = 2; i < items.record().count(); ++i) values << items.value(i);
      db::Exec(db, insert, values);
      ++out.items;
    }
    t.commit();
    out.copied = true;
  } catch (const db::DbError& e) {
    out.copied = false;
    // Items counted before the failure are not reported, as the copy was not committed.
    out.items = 0;
    out.refusal = e.message();
  }
  return out;
}

// Gives the numbers as stored, in order, with gaps and duplicates left visible.
QVector<int> ItemNumbers(const QSqlDatabase& db, const QString& jobId, int bha) {
  QVector<int> numbers;
  for (const auto& row : ItemRows(db, jobId, bha)) numbers << row.second;
  return numbers;
}

int InsertItemAt(const QSqlDatabase& db, const QString& jobId, int bha, int at) {
  db::Transaction t(db);
  const auto rows = ItemRows(db, jobId, bha);
  // The place is held between 1 and one past the end: with 5 items, 0 becomes 1 and 9 becomes 6.
  // The place really used is returned.
  if (at < 1) at = 1;
  if (at > rows.size()) at = int(rows.size()) + 1;
  QVector<QPair<qint64, int>> shifted;
  // Numbers come from the position in the list, not from the stored value, so old gaps close as
  // well. Inserting at 2 among three items gives them 1, 3 and 4, leaving 2 free for the new row.
  for (int i = 0; i < rows.size(); ++i) shifted.append({rows[i].first, i + 1 >= at ? i + 2 : i + 1});
  Renumber(db, shifted);
  db::Exec(db,
           QStringLiteral("INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No], [Serial Number]) "
                          "VALUES (?, ?, ?, 'SERNO')"),
           {jobId, bha, at});
  t.commit();
  return at;
}

bool MoveItem(const QSqlDatabase& db, const QString& jobId, int bha, int from, int to) {
  if (from == to) return false;
  db::Transaction t(db);
  auto rows = ItemRows(db, jobId, bha);
  int fromIndex = -1, toIndex = -1;
  for (int i = 0; i < rows.size(); ++i) {
    if (rows[i].second == from) fromIndex = i;
    if (rows[i].second == to) toIndex = i;
  }
  // Both numbers are looked up among the stored ones; if either is missing, nothing is written.
  if (fromIndex < 0 || toIndex < 0) return false;
  // Inserting at the index found before the removal puts the item exactly on the target's place in
  // both directions: in A B C D, moving 1 to 3 gives B C A D, and moving 3 to 1 gives C A B D.
  const auto moved = rows.takeAt(fromIndex);
  rows.insert(toIndex, moved);
  QVector<QPair<qint64, int>> numbered;
  for (int i = 0; i < rows.size(); ++i) numbered.append({rows[i].first, i + 1});
  Renumber(db, numbered);
  t.commit();
  return true;
}

// Closes gaps and separates duplicates while keeping the order: 1, 3, 3, 7 become 1, 2, 3, 4.
void RenumberItems(const QSqlDatabase& db, const QString& jobId, int bha) {
  db::Transaction t(db);
  const auto rows = ItemRows(db, jobId, bha);
  QVector<QPair<qint64, int>> numbered;
  for (int i = 0; i < rows.size(); ++i) numbered.append({rows[i].first, i + 1});
  Renumber(db, numbered);
  t.commit();
}

void DeleteItems(const QSqlDatabase& db, const QString& jobId, int bha, const QVector<int>& itemNumbers) {
  db::Transaction t(db);
  // Row ids are gathered for the whole list before the first delete, because the renumbering that
  // follows would change what the item numbers refer to. A number that matches no item adds
  // nothing.
  QVector<qint64> rows;
  for (int n : itemNumbers) {
    QSqlQuery q =
        db::Exec(db, QStringLiteral("SELECT rowid FROM tblBHAitems") + kItemKey + QStringLiteral(" AND [Item No] = ?"),
                 {jobId, bha, n});
    while (q.next()) rows << q.value(0).toLongLong();
  }
  DeleteItemRows(db, jobId, bha, rows);
  t.commit();
}

void DeleteItemRows(const QSqlDatabase& db, const QString& jobId, int bha, const QVector<qint64>& rowIds) {
  // Runs inside the transaction of DeleteItems and itself encloses that of RenumberItems, so
  // db::Transaction has to allow nesting.
  db::Transaction t(db);
  // Job and BHA are tested along with the row id, so an id belonging to another BHA deletes
  // nothing.
  for (qint64 id : rowIds)
    db::Exec(db, QStringLiteral("DELETE FROM tblBHAitems") + kItemKey + QStringLiteral(" AND rowid = ?"),
             {jobId, bha, id});
  RenumberItems(db, jobId, bha);
  t.commit();
}

}  // namespace kelvane::bha
