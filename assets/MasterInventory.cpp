#include "assets/MasterInventory.h"

#include "core/db/Database.h"

namespace kelvane::assets {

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

const QStringList& SizeCategories() {
  static const QStringList sizes = {
      QStringLiteral("All"),        QStringLiteral("2 inch"),     QStringLiteral("2 3/8 inch"),
      QStringLiteral("3 1/2 inch"), QStringLiteral("4 inch"),     QStringLiteral("4 3/4 inch"),
      QStringLiteral("5 inch"),     QStringLiteral("6 inch"),     QStringLiteral("6 1/2 inch"),
      QStringLiteral("7 1/2 inch"), QStringLiteral("8  inch"),    QStringLiteral("8 1/2 inch"),
      QStringLiteral("9 1/2"),      QStringLiteral("12 inch"),    QStringLiteral("Other")};
  return sizes;
}

QString PluralGroupText(const QString& group) {
  QString text = QStringLiteral("All ") + group;
  if (!text.endsWith(QLatin1Char('s'))) text += QLatin1Char('s');
  return text;
}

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
  if (allSizes && allGroups)
    f.status = kAllToolsStatus;
  else if (allGroups)
    f.status = QStringLiteral("All ") + size + QStringLiteral(" tools in inventory.");
  else if (allSizes)
    f.status = PluralGroupText(group) + QStringLiteral(" in inventory");
  else
    f.status = QStringLiteral("All ") + size + QLatin1Char(' ') + PluralGroupText(group) + QStringLiteral(" in inventory");
  return f;
}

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
  for (const QString& c : db::ColumnNames(db, kInventoryTable)) {
    names << db::QuoteIdentifier(c);
    if (c.compare(QLatin1String("JOBID"), Qt::CaseInsensitive) == 0 ||
        c.compare(QLatin1String("JOB NO"), Qt::CaseInsensitive) == 0)
      values << QStringLiteral("?");
    else if (c.compare(QLatin1String("ON SITE"), Qt::CaseInsensitive) == 0)
      values << QStringLiteral("-1");
    else
      values << db::QuoteIdentifier(c);
  }
  // The bound values of the select list come in column order: JOBID before JOB NO.
  const int jobIdAt = names.indexOf(QStringLiteral("[JOBID]"));
  const int jobNoAt = names.indexOf(QStringLiteral("[JOB NO]"));
  const QVariantList firstTwo = jobIdAt < jobNoAt ? QVariantList{job, owner} : QVariantList{owner, job};
  const QString copy = QStringLiteral("INSERT INTO [TBLJOBINVENTORY] (%1) SELECT %2 FROM [TBLJOBINVENTORY] "
                                      "WHERE rowid = ? AND [JOBID] = ?")
                           .arg(names.join(QLatin1Char(',')), values.join(QLatin1Char(',')));

  db::Transaction transaction(db);
  for (qint64 id : rowIds) {
    db::Savepoint row(db);
    try {
      QSqlQuery tool = db::Exec(
          db, QStringLiteral("SELECT [Tool Group], [Serial Number] FROM [TBLJOBINVENTORY] WHERE rowid = ? AND [JOBID] = ?"),
          {id, owner});
      if (!tool.next()) {
        result.errors << QStringLiteral("The tool is no longer in the inventory.");
        continue;
      }
      const QVariant group = tool.value(0), serial = tool.value(1);
      db::Exec(db, QStringLiteral("UPDATE [TBLJOBINVENTORY] SET [JOB NO] = ? WHERE rowid = ?"), {job, id});
      const bool registered =
          db::Scalar(db,
                     QStringLiteral("SELECT count(*) FROM [TBLJOBINVENTORY] WHERE [JOBID] = ? AND [Tool Group] = ? "
                                    "AND [Serial Number] = ?"),
                     {job, group, serial})
              .toInt() > 0;
      if (registered) {
        ++result.alreadyRegistered;
      } else {
        QVariantList params = firstTwo;
        params << id << owner;
        db::Exec(db, copy, params);
        ++result.copied;
      }
      row.release();
    } catch (const db::DbError& e) {
      result.errors << e.message();
    }
  }
  transaction.commit();
  return result;
}

int BringHome(const QSqlDatabase& db, const QString& owner, const QString& job) {
  QSqlQuery q = db::Exec(db, QStringLiteral("UPDATE [TBLJOBINVENTORY] SET [ON SITE] = -1 WHERE [JOBID] = ? AND [JOB NO] = ?"),
                         {owner, job.trimmed()});
  return q.numRowsAffected();
}

Query LoadoutSource(const QString& owner, const QString& job) {
  return {QStringLiteral("SELECT tbljob.*, tbljobinventory.* FROM [TBLJOB] AS tbljob, [TBLJOBINVENTORY] AS tbljobinventory "
                         "WHERE tbljob.[job id] = ? AND tbljobinventory.[job no] = ? AND tbljobinventory.[JOBID] = ? "
                         "AND tbljobinventory.[ON SITE] <> 0 "
                         "ORDER BY tbljobinventory.[TOOL GROUP], tbljobinventory.[TOOL TYPE]"),
          {job, job, owner}};
}

QString LikePrefix(const QString& text) {
  QString escaped;
  escaped.reserve(text.size() + 1);
  for (const QChar c : text) {
    if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_')) escaped += QLatin1Char('\\');
    escaped += c;
  }
  return escaped + QLatin1Char('%');
}

Query ConnectionTypeAhead(const QString& typed) {
  return {QStringLiteral("SELECT * FROM [tbkconn] WHERE [Connection] LIKE ? ESCAPE '\\' ORDER BY [Connection]"),
          {LikePrefix(typed)}};
}

}  // namespace kelvane::assets
