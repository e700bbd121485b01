#include "jobs/deletion/JobDeletion.h"

#include <QSet>
#include <QSqlQuery>

#include "core/db/Database.h"
#include "core/db/Statement.h"
#include "core/schema/Schema.h"

namespace kelvane::jobs {
namespace {

// The job database's own tables, in lower case: a file attached beside it (a transfer file
// being loaded) is never touched.
QSet<QString> tablesInMain(const QSqlDatabase& db) {
  QSet<QString> names;
  db::CachedStatement q(db, QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = 'table'"));
  while (q->step()) names << q->text(0).toLower();
  return names;
}

// A batch import deletes for every file it loads: the statements are kept prepared.
qint64 exec(const QSqlDatabase& db, const QString& sql, const QVariantList& values) { return db::Run(db, sql, values); }

}  // namespace

const QStringList& JobKeyedTables() {
  static const QStringList tables = [] {
    QStringList names;
    for (const schema::Table& t : schema::Tables())
      if (t.kind == schema::TableKind::Job && !t.jobKey.isEmpty()) names << t.name;
    return names;
  }();
  return tables;
}

const QList<BHATable>& BHAKeyedTables() {
  static const QList<BHATable> tables = [] {
    QList<BHATable> list;
    for (const QString& name : JobKeyedTables()) {
      if (!name.startsWith(QLatin1String("tblBHA"), Qt::CaseInsensitive)) continue;
      const schema::Table& t = schema::GetTable(name);
      for (const char* column : {"BHA #", "BHA#"})
        if (const schema::Column* c = t.find(QString::fromLatin1(column))) {
          list << BHATable{t.name, c->name};
          break;
        }
    }
    return list;
  }();
  return tables;
}

namespace {

// Runs a deletion; a failure comes out in words (a database held by another program says
// so rather than the engine's "database is locked").
template <typename Work>
qint64 inWords(Work work) {
  try {
    return work();
  } catch (const db::DbError& e) {
    throw db::DbError(db::DescribeSqlError(e.message()), e.statement());
  }
}

}  // namespace

qint64 DeleteJobs(const QSqlDatabase& db, const QStringList& jobIds) {
  return inWords([&] {
    qint64 deleted = 0;
    db::Transaction t(db);
    const QSet<QString> present = tablesInMain(db);
    QStringList tables, any;
    for (const QString& table : JobKeyedTables()) {
      if (!present.contains(table.toLower())) continue;
      tables << table;
      any << QStringLiteral("EXISTS (SELECT 1 FROM main.%1 WHERE %2 = ?1)")
                 .arg(db::QuoteIdentifier(table), db::QuoteIdentifier(schema::JobKey(table)));
    }
    // The jobs of which some table holds a row, found by one question each: a batch import
    // deletes whatever a new job may have left before it loads the job, which is mostly
    // nothing, and a deletion per table would cost more than the load of a day's file.
    QStringList held;
    if (!any.isEmpty()) {
      db::CachedStatement q(db, QStringLiteral("SELECT ") + any.join(QStringLiteral(" OR ")));
      for (const QString& id : jobIds) {
        q->bind(1, id);
        if (q->step() && q->integer(0) != 0) held << id;
        q->reset();
      }
    }
    for (const QString& table : tables) {
      const QString sql = QStringLiteral("DELETE FROM main.%1 WHERE %2 = ?")
                              .arg(db::QuoteIdentifier(table), db::QuoteIdentifier(schema::JobKey(table)));
      for (const QString& id : held) deleted += exec(db, sql, {id});
    }
    t.commit();
    return deleted;
  });
}

qint64 DeleteJob(const QSqlDatabase& db, const QString& jobId) { return DeleteJobs(db, {jobId}); }

qint64 DeleteBHA(const QSqlDatabase& db, const QString& jobId, int bhaNumber) {
  return inWords([&] {
    qint64 deleted = 0;
    db::Transaction t(db);
    const QSet<QString> present = tablesInMain(db);
    for (const BHATable& table : BHAKeyedTables()) {
      if (!present.contains(table.name.toLower())) continue;
      deleted += exec(db,
                      QStringLiteral("DELETE FROM main.%1 WHERE %2 = ? AND %3 = ?")
                          .arg(db::QuoteIdentifier(table.name), db::QuoteIdentifier(schema::JobKey(table.name)),
                               db::QuoteIdentifier(table.bhaColumn)),
                      {jobId, bhaNumber});
    }
    t.commit();
    return deleted;
  });
}

qint64 DeleteJobsAndBHAs(const QSqlDatabase& db, const QStringList& jobIds, const QList<QPair<QString, int>>& bhas) {
  return inWords([&] {
    db::Transaction t(db);
    qint64 deleted = jobIds.isEmpty() ? 0 : DeleteJobs(db, jobIds);
    for (const auto& [job, number] : bhas) deleted += DeleteBHA(db, job, number);
    t.commit();
    return deleted;
  });
}

QString DeleteQuestion(int jobs, int bhas) {
  QStringList what;
  if (jobs > 0) what << QStringLiteral("%1 JOB").arg(jobs);
  if (bhas > 0) what << QStringLiteral("%1 BHA").arg(bhas);
  return QStringLiteral("You are about to delete ") + what.join(QStringLiteral(" and ")) +
         QStringLiteral(". Press YES to proceed.");
}

QString DeletionFailedMessage(const QString& what, const QString& why) {
  return QStringLiteral("%1 could not be deleted; nothing of it was deleted.\n%2").arg(what, why);
}

}  // namespace kelvane::jobs
