#include "jobs/exchange/DatabaseLinks.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

#include "core/db/Database.h"
#include "core/schema/Prepare.h"

namespace kelvane::exchange {

AttachedDatabase::AttachedDatabase(QSqlDatabase db, const QString& path) : db_(std::move(db)) {
  db::Exec(db_, QStringLiteral("ATTACH DATABASE ? AS ") + kAttachedAlias, {QDir::toNativeSeparators(path)});
  attached_ = true;
}

AttachedDatabase::~AttachedDatabase() { detach(); }

void AttachedDatabase::detach() {
  if (!attached_) return;
  attached_ = false;
  QSqlQuery q(db_);
  q.exec(QStringLiteral("DETACH DATABASE ") + kAttachedAlias);
}

ReadOnlyConnection::ReadOnlyConnection(const QString& path)
    : name_(QStringLiteral("kelvane:read-only:") + QUuid::createUuid().toString()) {
  const QString problem = db::CheckDatabaseFile(path);
  if (!problem.isEmpty()) throw db::DbError(problem);
  db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
  db_.setDatabaseName(path);
  db_.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=%1").arg(db::kBusyTimeoutMs));
  if (!db_.open()) {
    const QString why = db_.lastError().text();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(name_);
    throw db::DbError(QStringLiteral("%1 cannot be opened: %2").arg(path, why));
  }
}

ReadOnlyConnection::~ReadOnlyConnection() {
  if (db_.isValid()) db_.close();
  db_ = QSqlDatabase();
  QSqlDatabase::removeDatabase(name_);
}

bool HasTable(const QSqlDatabase& db, const QString& schemaName, const QString& table) {
  return db::Scalar(db,
                    QStringLiteral("SELECT count(*) FROM %1.sqlite_master WHERE type = 'table' AND name = ? "
                                   "COLLATE NOCASE")
                        .arg(schemaName),
                    {table})
             .toInt() > 0;
}

QStringList ColumnsOf(const QSqlDatabase& db, const QString& schemaName, const QString& table) {
  QStringList names;
  QSqlQuery q = db::Exec(db, QStringLiteral("SELECT name FROM pragma_table_info(?, ?)"), {table, schemaName});
  while (q.next()) names << q.value(0).toString();
  return names;
}

QStringList SharedColumns(const QSqlDatabase& db, const QString& table) {
  const QStringList source = ColumnsOf(db, kAttachedAlias, table);
  QStringList shared;
  for (const QString& c : ColumnsOf(db, QStringLiteral("main"), table))
    if (source.contains(c, Qt::CaseInsensitive)) shared << c;
  if (shared.isEmpty()) throw db::DbError(QStringLiteral("no such table: %1").arg(table));
  return shared;
}

QString QuotedList(const QStringList& names, const QString& prefix) {
  QStringList quoted;
  for (const QString& n : names) quoted << prefix + db::QuoteIdentifier(n);
  return quoted.join(QStringLiteral(", "));
}

QString CopiedList(const QString& table, const QStringList& names, const QString& prefix) {
  QStringList items;
  for (const QString& n : names) items << schema::CopiedFieldSql(table, n, prefix);
  return items.join(QStringLiteral(", "));
}

}  // namespace kelvane::exchange
