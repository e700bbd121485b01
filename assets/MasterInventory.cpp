/*
 * Works on a single table, where a tool's master row and its copy in a job's inventory differ by
 * JOBID. The filter, job view, load-out and type-ahead functions touch no database: they return
 * SQL text with its values, bound in the order of the question marks. EnsureInventoryJob,
 * TransferTools and BringHome take a connection and write at once. A transfer stamps the job into
 * JOB NO of the master row, and the job view, BringHome and the load-out query later find the tool
 * by that stamp.
 */
#include "assets/MasterInventory.h"

#include <QSqlError>
#include <QSqlQuery>

#include "core/db/Database.h"

namespace kelvane::assets {

// Can be called repeatedly: once a record with the owner's Job ID exists, the count is above zero
// and nothing is inserted.
bool EnsureInventoryJob(const QSqlDatabase& db, const QString& owner) {
  if (db::Scalar(db, QStringLiteral("SELECT count(*) FROM [tblJOB] WHERE [Job ID] = ?"), {owner}).toInt() > 0)
    return false;
  db::Exec(db, QStringLiteral("INSERT INTO [tblJOB] ([Job ID], [Company], [Location]) VALUES (?, ?, ?)"),
           {owner, QStringLiteral("Master Inventory Records"), QStringLiteral("Office")});
  return true;
}

QString InventoryCreatedMessage(const QString& owner) {
  return QStringLiteral("An Inventory Record with the job number '") + owner +
         QStringLiteral("' has been created.  Use this to maintain a list of all your companies tool assets.");
}

// Built on the first call and shared afterwards. BuildInventoryFilter compares these texts with
// [Size Category] for equality, so tidying the spacing of an entry would stop it matching stored
// rows.
const QStringList& SizeCategories() {
  static const QStringList sizes = {
      QStringLiteral("All"),        QStringLiteral("2 inch"),  QStringLiteral("2 3/8 inch"),
      QStringLiteral("3 1/2 inch"), QStringLiteral("4 inch"),  QStringLiteral("4 3/4 inch"),
      QStringLiteral("5 inch"),     QStringLiteral("6 inch"),  QStringLiteral("6 1/2 inch"),
      QStringLiteral("7 1/2 inch"), QStringLiteral("8  inch"), QStringLiteral("8 1/2 inch"),
      QStringLiteral("9 1/2"),      QStringLiteral("12 inch"), QStringLiteral("Other")};
  return sizes;
}

// "Motor" gives "All Motors", while "Jars" stays "All Jars".
QString PluralGroupText(const QString& group) {
  QString text = QStringLiteral("All ") + group;
  if (!text.endsWith(QLatin1Char('s'))) text += QLatin1Char('s');
  return text;
}

// Size "5 inch" with group "Motor" adds both conditions, binds owner, "5 inch", "Motor" and gives
// the status "All 5 inch Motors in inventory". A value must be appended in the same step as its
// condition, or the question marks and values go out of step.
InventoryFilter BuildInventoryFilter(const QString& owner, const QString& size, const QString& group) {
  const bool allSizes = size == kAll;
  const bool allGroups = group == kAll;
  InventoryFilter f;
  f.query.sql = QStringLiteral("SELECT * FROM [TBLJOBINVENTORY] WHERE [JOBID] = ?");
  f.query.params = {owner};
  if (!allSizes) {
    f.query.sql += QStringLiteral(" AND [Size Category] = ?");
    f.query.params << size;
  }
  if (!allGroups) {
    f.query.sql += QStringLiteral(" AND [TOOL GROUP] = ?");
    f.query.params << group;
  }
  if (allSizes && allGroups) f.status = kAllToolsStatus;
  else if (allGroups) f.status = QStringLiteral("All ") + size + QStringLiteral(" tools in inventory.");
  else if (allSizes) f.status = PluralGroupText(group) + QStringLiteral(" in inventory");
  else
    f.status =
        QStringLiteral("All ") + size + QLatin1Char(' ') + PluralGroupText(group) + QStringLiteral(" in inventory");
  return f;
}

// The job number is trimmed for the comparison with [JOB NO], but the captions show it as passed.
JobView JobInventoryView(const QString& owner, const QString& job) {
  JobView v;
  v.query = {QStringLiteral("SELECT * FROM [TBLJOBINVENTORY] WHERE [JOB NO] = ? AND [JOBID] = ? "
                            "ORDER BY [TOOL GROUP], [SIZE CATEGORY]"),
             {job.trimmed(), owner}};
  v.title = QStringLiteral("Tools Assigned to Job#  ") + job;
  v.status = QStringLiteral("All tools assigned to Job#  ") + job;
  return v;
}

QString TransferQuestion(const QString& job) {
  return QStringLiteral("This will transfer the selected items to job # '") + job +
         QStringLiteral(".'   Do you want to continue?");
}

QString AlreadyRegisteredMessage(int count, const QString& job) {
  return QString::number(count) + QStringLiteral(" records were already registered for Job # ") + job +
         QStringLiteral(".  Those records were not modifed.");
}

TransferResult TransferTools(const QSqlDatabase& db, const QString& owner, const QString& job,
                             const QList<qint64>& rowIds) {
  TransferResult result;
  // The copy names every column, so that it holds whatever order the table's columns have
  // in this file (an upgraded database appends its new columns at the end).
  QStringList names, values;
  // Builds two parallel lists, target columns and the expressions that fill them. JOBID and JOB NO
  // become bound values and ON SITE the constant -1, which stands for true; other columns are
  // copied from the master row.
  for (const QString& c : db::ColumnNames(db, kInventoryTable)) {
    names << db::QuoteIdentifier(c);
    if (c.compare(QLatin1String("JOBID"), Qt::CaseInsensitive) == 0 ||
        c.compare(QLatin1String("JOB NO"), Qt::CaseInsensitive) == 0)
      values << QStringLiteral("?");
    else if (c.compare(QLatin1String("ON SITE"), Qt::CaseInsensitive) == 0) values << QStringLiteral("-1");
    else values << db::QuoteIdentifier(c);
  }
  // The bound values of the select list come in column order: JOBID before JOB NO.
  const int jobIdAt = names.indexOf(QStringLiteral("[JOBID]"));
  const int jobNoAt = names.indexOf(QStringLiteral("[JOB NO]"));
  // With JOBID first, the insert for row 7 and job "1042" binds "1042", owner, 7, owner; the last
  // two belong to the WHERE clause.
  const QVariantList firstTwo = jobIdAt < jobNoAt ? QVariantList{job, owner} : QVariantList{owner, job};
  const QString copy = QStringLiteral(
                           "INSERT INTO [TBLJOBINVENTORY] (%1) SELECT %2 FROM [TBLJOBINVENTORY] "
                           "WHERE rowid = ? AND [JOBID] = ?")
                           .arg(names.join(QLatin1Char(',')), values.join(QLatin1Char(',')));

  // Prepared once: a transfer of hundreds of tools runs the same four statements per tool.
  QSqlQuery tool(db), assign(db), insert(db);
  // The first statement answers two questions at once: no row means the id is not one of the
  // owner's, otherwise its value says whether the job already has the tool. NULL equals nothing in
  // SQL, so a tool without a group or serial number counts as not registered.
  const bool prepared =
      tool.prepare(QStringLiteral("SELECT EXISTS (SELECT 1 FROM [TBLJOBINVENTORY] AS j WHERE j.[JOBID] = ? AND "
                                  "j.[Tool Group] = m.[Tool Group] AND j.[Serial Number] = m.[Serial Number]) "
                                  "FROM [TBLJOBINVENTORY] AS m WHERE m.rowid = ? AND m.[JOBID] = ?")) &&
      assign.prepare(QStringLiteral("UPDATE [TBLJOBINVENTORY] SET [JOB NO] = ? WHERE rowid = ?")) &&
      insert.prepare(copy);
  if (!prepared) {
    // Preparation stops at the first failure, so if neither of these two holds an error, the
    // insert is the one that failed. This happens before the transaction starts, with nothing
    // written yet.
    for (QSqlQuery* q : {&tool, &assign})
      if (q->lastError().isValid()) db::ThrowStatementError(*q, q->lastQuery());
    db::ThrowStatementError(insert, copy);
  }
  auto run = [](QSqlQuery& q, const QVariantList& values) {
    for (int i = 0; i < values.size(); ++i) q.bindValue(i, values[i]);
    if (!q.exec()) db::ThrowStatementError(q, q.lastQuery());
  };

  db::Transaction transaction(db);
  // The check runs again per id and sees earlier inserts of the same transaction, so an id listed
  // twice is copied once and then counted as already registered.
  for (qint64 id : rowIds) {
    db::Savepoint row(db);
    try {
      run(tool, {job, id, owner});
      if (!tool.next()) {
        tool.finish();
        result.errors << QStringLiteral("The tool is no longer in the inventory.");
        continue;
      }
      const bool registered = tool.value(0).toInt() != 0;
      // The answer is read first because finish() discards the result; the select is then closed
      // before the same table is written.
      tool.finish();
      run(assign, {job, id});
      if (registered) {
        ++result.alreadyRegistered;
      } else {
        QVariantList params = firstTwo;
        params << id << owner;
        run(insert, params);
        ++result.copied;
      }
      // Reached when the row's writes have all succeeded; an exception jumps past it to the
      // handler, and the loop goes on with the next id.
      row.release();
    } catch (const db::DbError& e) {
      result.errors << e.message();
    }
  }
  transaction.commit();
  return result;
}

// The count includes tools whose ON SITE was already -1, since the condition does not test it. A
// job without assigned tools gives 0.
int BringHome(const QSqlDatabase& db, const QString& owner, const QString& job) {
  QSqlQuery q =
      db::Exec(db, QStringLiteral("UPDATE [TBLJOBINVENTORY] SET [ON SITE] = -1 WHERE [JOBID] = ? AND [JOB NO] = ?"),
               {owner, job.trimmed()});
  return q.numRowsAffected();
}

// The job record is paired with the tool rows, so a job number missing from TBLJOB yields no rows
// even if tools are assigned to it. The job is bound twice, once per table.
Query LoadoutSource(const QString& owner, const QString& job) {
  return {
      QStringLiteral("SELECT tbljob.*, tbljobinventory.* FROM [TBLJOB] AS tbljob, [TBLJOBINVENTORY] AS tbljobinventory "
                     "WHERE tbljob.[job id] = ? AND tbljobinventory.[job no] = ? AND tbljobinventory.[JOBID] = ? "
                     "AND tbljobinventory.[ON SITE] <> 0 "
                     "ORDER BY tbljobinventory.[TOOL GROUP], tbljobinventory.[TOOL TYPE]"),
      {job, job, owner}};
}

// The backslash is escaped too, or one typed by the user would alter the character after it. "5_1"
// becomes "5\_1%"; empty text becomes "%", which matches any connection that is not NULL.
QString LikePrefix(const QString& text) {
  QString escaped;
  escaped.reserve(text.size() + 1);
  for (const QChar c : text) {
    if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_')) escaped += QLatin1Char('\\');
    escaped += c;
  }
  return escaped + QLatin1Char('%');
}

// The ESCAPE clause must name the character LikePrefix inserts; the doubled backslash is a single
// one in the SQL.
Query ConnectionTypeAhead(const QString& typed) {
  return {QStringLiteral("SELECT * FROM [tbkconn] WHERE [Connection] LIKE ? ESCAPE '\\' ORDER BY [Connection]"),
          {LikePrefix(typed)}};
}

}  // namespace kelvane::assets
