/*
 * Holds one connection to the lookup database and one to the job database, and replaces lookup
 * tables of the job database by their master copies. open has to run first; the other methods then
 * test the connections they use and answer with an empty result or a failure when one is closed.
 * TABLEEDITOR rows steer the work: their edit flag selects the tables for TransferAll, and their
 * width fields are read by editorRow and written by saveColumnWidth. Errors of the queries are
 * caught here and passed on as text, false or an empty result.
 */
#include "assets/LookupManager.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include "core/db/Database.h"
#include "core/schema/LookupDatabase.h"
#include "core/settings/Settings.h"

namespace kelvane::assets {

QString LookupsDatabasePath() { return AppPathFile(QStringLiteral("QZXLookups.mdb")); }

// ---- LookupManager ------------------------------------------------------------------------

void LookupManager::open(const QString& lookupsPath, const QString& jobDatabasePath, QString* error) {
  QStringList problems;
  try {
    // The two opens have separate try blocks, so a failure here still lets the job database open.
    lookups_ = db::Open(lookupsPath);
  } catch (const db::DbError& e) {
    // An empty handle replaces the one from an earlier open, so hasLookups turns false instead of
    // answering for the previous file.
    lookups_ = QSqlDatabase();
    problems << e.message();
  }
  try {
    job_ = db::Open(jobDatabasePath);
  } catch (const db::DbError& e) {
    job_ = QSqlDatabase();
    problems << e.message();
  }
  // Written on success too: the text is then empty, and two failures give two lines.
  if (error) *error = problems.join(QLatin1Char('\n'));
}

QStringList LookupManager::lookupTables() const {
  QStringList tables;
  if (!hasLookups()) return tables;
  try {
    QSqlQuery q = db::Exec(lookups_, QStringLiteral("SELECT [name] FROM [sqlite_master] WHERE [type] = 'table' "
                                                    "ORDER BY [rowid]"));
    while (q.next()) {
      const QString name = q.value(0).toString();
      if (schema::IsLookupTableName(name)) tables << name;
    }
  } catch (const db::DbError&) {
    // A damaged database lists what it can.
  }
  return tables;
}

std::optional<TableEditorRow> LookupManager::editorRow(const QString& table) const {
  if (!hasLookups() || !db::TableExists(lookups_, schema::kTableEditorTable)) return std::nullopt;
  try {
    // Case is ignored in the name, and of several rows for one table the one with the lowest rowid
    // counts.
    QSqlQuery q = db::Exec(lookups_,
                           QStringLiteral("SELECT * FROM [TABLEEDITOR] WHERE [TABLENAME] = ? COLLATE NOCASE "
                                          "ORDER BY [rowid] LIMIT 1"),
                           {table});
    if (!q.next()) return std::nullopt;
    const QSqlRecord r = q.record();
    TableEditorRow row;
    row.table = q.value(QStringLiteral("TABLENAME")).toString();
    const QVariant canEdit = q.value(QStringLiteral("CANEDIT"));
    // Any number but zero means editable, so 1 and -1 both do. TransferAll makes the same test in
    // its own query loop; change them together.
    row.canEdit = !canEdit.isNull() && canEdit.toDouble() != 0;
    row.comments = q.value(QStringLiteral("COMMENTS")).toString();
    // Widths are found by field position, so widthsTwips[0] belongs to grid column 0. A null width
    // reads as 0.
    for (int f = schema::kFirstColumnWidthField; f < r.count(); ++f) row.widthsTwips << qRound(q.value(f).toDouble());
    return row;
  } catch (const db::DbError&) {
    return std::nullopt;
  }
}

bool LookupManager::saveColumnWidth(const QString& table, int column, int widthTwips, QString* error) {
  if (!hasLookups() || column < 0) return false;
  try {
    const QStringList fields = db::ColumnNames(lookups_, schema::kTableEditorTable);
    // The same positions as in editorRow: column 3 is field kFirstColumnWidthField + 3. Beyond the
    // last field the answer is false, without an error text.
    const int f = schema::kFirstColumnWidthField + column;
    if (f >= fields.size()) return false;
    // A column name cannot be a bound parameter, so it is quoted into the statement; the width and
    // the table name are bound.
    QSqlQuery q = db::Exec(lookups_,
                           QStringLiteral("UPDATE [TABLEEDITOR] SET %1 = ? WHERE [TABLENAME] = ? COLLATE NOCASE")
                               .arg(db::QuoteIdentifier(fields[f])),
                           {widthTwips, table});
    return q.numRowsAffected() > 0;
  } catch (const db::DbError& e) {
    if (error) *error = e.message();
    return false;
  }
}

bool LookupManager::CopyLookupTable(const QString& table, QString* error) {
  auto fail = [error](const QString& why) {
    if (error) *error = why;
    return false;
  };
  if (!hasLookups()) return fail(QStringLiteral("The lookup database is not open."));
  if (!hasJobDatabase()) return fail(QStringLiteral("The job database is not open."));
  try {
    if (!db::TableExists(lookups_, table))
      return fail(QStringLiteral("The table %1 is not in the lookup database.").arg(table));
    if (!db::TableExists(job_, table))
      return fail(QStringLiteral("The table %1 is not in the job database.").arg(table));
    const QStringList columns = db::ColumnNames(lookups_, table);
    const QStringList jobColumns = db::ColumnNames(job_, table);
    // The job table may have more columns than the master; the insert does not name them, so they
    // get their defaults.
    for (const QString& c : columns)
      if (!jobColumns.contains(c, Qt::CaseInsensitive))
        return fail(
            QStringLiteral("The table %1 of the job database has no column %2; it was left as it was.").arg(table, c));
    QStringList quoted;
    for (const QString& c : columns) quoted << db::QuoteIdentifier(c);
    const QString list = quoted.join(QStringLiteral(", "));
    const QString name = db::QuoteIdentifier(table);

    // All master rows are read before the job table is touched.
    QList<QVariantList> rows;
    QSqlQuery read = db::Exec(lookups_, QStringLiteral("SELECT %1 FROM %2 ORDER BY [rowid]").arg(list, name));
    while (read.next()) {
      QVariantList values;
      for (int i = 0; i < columns.size(); ++i) values << read.value(i);
      rows << values;
    }
    read.finish();

    QStringList marks;
    // One mark for each column: three columns give "?, ?, ?".
    for (int i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
    const QString insert =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(name, list, marks.join(QStringLiteral(", ")));
    // Delete and inserts belong together: an exception in either skips the commit, so the job
    // table is not left emptied or half filled.
    db::Transaction tx(job_);
    db::Exec(job_, QStringLiteral("DELETE FROM %1").arg(name));
    for (const QVariantList& values : rows) db::Exec(job_, insert, values);
    tx.commit();
    return true;
  } catch (const db::DbError& e) {
    return fail(QStringLiteral("The table %1 could not be copied; the job database was left as it was.\n%2")
                    .arg(table, e.message()));
  }
}

int LookupManager::TransferAll(QStringList* failures) {
  if (!hasLookups() || !db::TableExists(lookups_, schema::kTableEditorTable)) return 0;
  QStringList tables;
  try {
    QSqlQuery q =
        db::Exec(lookups_, QStringLiteral("SELECT [TABLENAME], [CANEDIT] FROM [TABLEEDITOR] ORDER BY [rowid]"));
    while (q.next())
      if (!q.value(1).isNull() && q.value(1).toDouble() != 0) tables << q.value(0).toString();
  } catch (const db::DbError& e) {
    if (failures) *failures << e.message();
    return 0;
  }
  // All tables or none: a job database with half its lookup lists from the master and half
  // old would be harder to put right than one left as it was.
  int copied = 0;
  QStringList failed;
  try {
    // CopyLookupTable opens its own transaction on the same connection inside this one, so
    // db::Transaction has to allow nesting.
    db::Transaction tx(job_);
    // The loop goes on after a failure, so that the user gets the reasons for all refused tables
    // at once.
    for (const QString& t : tables) {
      QString why;
      if (CopyLookupTable(t, &why)) ++copied;
      else failed << why;
    }
    if (!failed.isEmpty()) {
      tx.rollback();
      // With five tables and one refused, the four copies are undone and the result is 0, not 4.
      copied = 0;
    } else {
      tx.commit();
    }
  } catch (const db::DbError& e) {
    failed << e.message();
    copied = 0;
  }
  if (failures) *failures << failed;
  return copied;
}

}  // namespace kelvane::assets
