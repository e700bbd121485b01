/*
 * Copies database rows from one job to another by reading them whole, replacing the leading key
 * values and inserting them by position. One function copies a BHA row with its items under a new
 * number, the other appends a tool inventory; both insert inside one transaction and count the
 * rows the database accepts. The method relies on the key fields being the first columns and on
 * the column list having the same order as SELECT *. The last function turns typed text into a BHA
 * number, with 0 meaning that there is nothing to copy.
 */
#include "jobs/startwindow/BHACopy.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>
#include <limits>

#include "core/db/Database.h"
#include "core/db/ErrorMessage.h"
#include "core/format/Number.h"
#include "platform/Dialogs.h"

namespace kelvane::jobs {
namespace {

// "INSERT INTO [t] ([a],[b],...) VALUES (?,?,...)" over every column of the table.
QString InsertStatement(const QString& table, const QStringList& columns) {
  QStringList quoted, marks;
  // Names and marks grow together, so the nth value bound belongs to the nth column.
  for (const QString& c : columns) {
    quoted << db::QuoteIdentifier(c);
    marks << QStringLiteral("?");
  }
  return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
      .arg(db::QuoteIdentifier(table), quoted.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
}

// The row's values by position, with the leading key fields replaced.
QVariantList RowValues(const QSqlQuery& q, const QVariantList& leading) {
  // With leading values (B, 5), a source row (A, 2, x, y) becomes (B, 5, x, y): copying starts at
  // the first position after the replaced ones.
  QVariantList values = leading;
  for (int i = static_cast<int>(leading.size()); i < q.record().count(); ++i) values << q.value(i);
  return values;
}

// Reports a refused statement as false, so that one bad row does not end the caller's loop.
// Exceptions other than DbError still pass through.
bool TryExec(const QSqlDatabase& db, const QString& sql, const QVariantList& values) {
  try {
    db::Exec(db, sql, values);
    return true;
  } catch (const db::DbError&) {
    return false;
  }
}

}  // namespace

BHACopyResult CopyBHA(const QSqlDatabase& db, const QString& sourceJob, int sourceBHA, const QString& targetJob,
                      int newNumber) {
  BHACopyResult result;
  if (newNumber <= 0) return result;
  // Records the reason, shows it and returns the result as it stands, with copied still false.
  auto refuse = [&result](const QString& text) {
    result.message = text;
    platform::MsgBox(text, platform::Buttons::OK, platform::Icon::Exclamation);
    return result;
  };
  try {
    const QString bhaTable = QStringLiteral("tblBHAINFO");
    const QString itemTable = QStringLiteral("tblBHAitems");
    const QStringList bhaColumns = db::ColumnNames(db, bhaTable);
    const QStringList itemColumns = db::ColumnNames(db, itemTable);
    const QString keyOf = QStringLiteral(" where [job no id] = ? AND [BHA #] = ?");

    if (db::Scalar(db, QStringLiteral("Select count(*) from tblBHAINFO") + keyOf, {targetJob, newNumber}).toInt() > 0)
      return refuse(QStringLiteral("BHA # %1 already exists in job %2. Nothing was copied; choose another BHA number.")
                        .arg(newNumber)
                        .arg(targetJob));

    QSqlQuery source = db::Exec(db, QStringLiteral("Select * from tblBHAINFO") + keyOf, {sourceJob, sourceBHA});
    if (!source.next())
      return refuse(
          QStringLiteral("BHA # %1 of job %2 no longer exists. Nothing was copied.").arg(sourceBHA).arg(sourceJob));

    db::Transaction t(db);
    // Uses Exec and not TryExec: items without their BHA row would be orphans, so a failure here
    // must abandon the whole copy.
    db::Exec(db, InsertStatement(bhaTable, bhaColumns), RowValues(source, {targetJob, newNumber}));
    QSqlQuery items =
        db::Exec(db, QStringLiteral("Select * from tblBHAITEMS") + keyOf + QStringLiteral(" ORDER by [Item no]"),
                 {sourceJob, sourceBHA});
    const QString insertItem = InsertStatement(itemTable, itemColumns);
    // Reading and inserting go on in the same table. Within one job this still ends, because the
    // new rows carry a different BHA number and do not match the query. A refused item is just
    // left out of the count.
    while (items.next())
      if (TryExec(db, insertItem, RowValues(items, {targetJob, newNumber}))) ++result.items;
    t.commit();
    // Set after the commit, so that true means the rows are stored.
    result.copied = true;
  } catch (const db::DbError& e) {
    result.copied = false;
    // Items counted before the failure were not kept, so the count goes back to zero.
    result.items = 0;
    return refuse(e.message());
  }
  return result;
}

int CopyTools(const QSqlDatabase& db, const QString& sourceJob, const QString& targetJob) {
  int stored = 0;
  try {
    const QString table = QStringLiteral("TBLJOBINVENTORY");
    const QStringList columns = db::ColumnNames(db, table);
    // RowValues replaces just the first column, so the second job column is found by name. If it
    // is absent the index is -1 and the row is left as it is.
    const int jobNo = static_cast<int>(columns.indexOf(QStringLiteral("JOB NO"), 0));
    const QString insert = InsertStatement(table, columns);
    // The source rows are read in full first: copying a job's tools into itself must not meet
    // its own new rows.
    QList<QVariantList> rows;
    QSqlQuery q = db::Exec(db, QStringLiteral("Select * from tbljobinventory where JOBID = ?"), {sourceJob});
    while (q.next()) {
      QVariantList values = RowValues(q, {targetJob});
      if (jobNo >= 0 && jobNo < values.size()) values[jobNo] = targetJob;
      rows << values;
    }
    db::Transaction t(db);
    for (const QVariantList& values : rows)
      if (TryExec(db, insert, values)) ++stored;
    t.commit();
  } catch (const db::DbError& e) {
    db::ShowError(e);
    // -1 tells a database failure apart from 0, which means that no tool was stored.
    return -1;
  }
  return stored;
}

qint16 BHANumberFromText(const QString& text) {
  const std::optional<double> read = StrictNumber(text);
  if (!read) return 0;
  // Rounding comes before the range check: 32767.4 becomes 32767 and fits, while 32767.5 becomes
  // 32768 and gives 0. Halves round away from zero, so 2.5 gives 3.
  const double value = std::round(*read);
  // The check must precede the cast, since converting an out-of-range double to an integer is
  // undefined in C++. Negative numbers that fit are returned as they are, and CopyBHA ignores
  // them.
  if (!std::isfinite(value) || value > std::numeric_limits<qint16>::max() || value < std::numeric_limits<qint16>::min())
    return 0;
  return static_cast<qint16>(value);
}

}  // namespace kelvane::jobs
