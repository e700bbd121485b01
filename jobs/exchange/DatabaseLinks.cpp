#include "jobs/exchange/DatabaseLinks.h"

#include <QDir>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

#include "core/db/Database.h"
#include "core/db/Statement.h"
#include "core/kept/KeptCaches.h"
#include "core/schema/Prepare.h"
#include "core/schema/Schema.h"

namespace kelvane::exchange {

namespace {

// A file this program holds under another name is never reached under this one (see
// db::HeldUnderAnotherName).
void refuseAnotherName(const QString& path) {
  if (const QString other = db::HeldUnderAnotherName(path); !other.isEmpty())
    throw db::DbError(db::AnotherNameMessage(path, other));
}

}  // namespace

AttachedDatabase::AttachedDatabase(QSqlDatabase db, const QString& path) : db_(std::move(db)) {
  refuseAnotherName(path);
  hold_.emplace(path);
  db::Exec(db_, QStringLiteral("ATTACH DATABASE ? AS ") + kAttachedAlias, {QDir::toNativeSeparators(path)});
  attached_ = true;
}

AttachedDatabase::~AttachedDatabase() { detach(); }

void AttachedDatabase::detach() {
  if (!attached_) return;
  attached_ = false;
  QSqlQuery q(db_);
  q.exec(QStringLiteral("DETACH DATABASE ") + kAttachedAlias);
  hold_.reset();
}

ReadOnlyConnection::ReadOnlyConnection(const QString& path)
    : name_(QStringLiteral("kelvane:read-only:") + QUuid::createUuid().toString()) {
  refuseAnotherName(path);
  const QString problem = db::CheckDatabaseFile(path);
  if (!problem.isEmpty()) throw db::DbError(problem);
  hold_.emplace(path);
  db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
  db_.setDatabaseName(path);
  db_.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=%1").arg(db::kBusyTimeoutMs));
  if (!db_.open()) {
    const QString why = db_.lastError().text();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(name_);
    hold_.reset();
    throw db::DbError(QStringLiteral("%1 cannot be opened: %2").arg(path, why));
  }
}

ReadOnlyConnection::~ReadOnlyConnection() {
  if (db_.isValid()) db_.close();
  db_ = QSqlDatabase();
  QSqlDatabase::removeDatabase(name_);
  hold_.reset();
}

// A load asks these of every table of both files: the statements are kept prepared.
bool HasTable(const QSqlDatabase& db, const QString& schemaName, const QString& table) {
  db::CachedStatement q(db, QStringLiteral("SELECT count(*) FROM %1.sqlite_master WHERE type = 'table' AND name = ? "
                                           "COLLATE NOCASE")
                                .arg(schemaName));
  q->bind(1, table);
  return q->step() && q->integer(0) > 0;
}

qint64 RowCount(const QSqlDatabase& db, const QString& schemaName, const QString& table, const QString* jobId) {
  if (!HasTable(db, schemaName, table)) return 0;
  QString sql = QStringLiteral("SELECT count(*) FROM %1.%2").arg(schemaName, db::QuoteIdentifier(table));
  if (jobId) sql += QStringLiteral(" WHERE %1 = ?").arg(db::QuoteIdentifier(schema::JobKey(table)));
  db::CachedStatement q(db, sql);
  if (jobId) q->bind(1, *jobId);
  return q->step() ? q->integer(0) : 0;
}

QStringList ColumnsOf(const QSqlDatabase& db, const QString& schemaName, const QString& table) {
  QStringList names;
  db::CachedStatement q(db, QStringLiteral("SELECT name FROM pragma_table_info(?, ?)"));
  q->bind(1, table);
  q->bind(2, schemaName);
  while (q->step()) names << q->text(0);
  return names;
}

SharedTable SharedTableOf(const QSqlDatabase& db, const QString& table) {
  QString definitions[2];
  bool present[2] = {false, false};
  {
    db::CachedStatement q(db, QStringLiteral("SELECT (SELECT sql FROM main.sqlite_master WHERE type = 'table' AND "
                                             "name = ?1 COLLATE NOCASE), (SELECT sql FROM %1.sqlite_master WHERE "
                                             "type = 'table' AND name = ?1 COLLATE NOCASE)")
                                  .arg(kAttachedAlias));
    q->bind(1, table);
    if (q->step())
      for (int i = 0; i < 2; ++i) {
        present[i] = !q->isNull(i);
        definitions[i] = q->text(i);
      }
  }
  static QHash<QString, SharedTable> worked;
  static const bool forgettable = (kept::OnForget([] { worked.clear(); }), true);
  Q_UNUSED(forgettable);
  const QString key = table.toLower() + QChar(0) + definitions[0] + QChar(0) + definitions[1];
  if (const auto it = worked.constFind(key); it != worked.cend()) return *it;

  SharedTable t;
  t.inMain = present[0];
  t.inAttached = present[1];
  const QStringList source = ColumnsOf(db, kAttachedAlias, table);
  const QStringList target = ColumnsOf(db, QStringLiteral("main"), table);
  for (const QString& c : target)
    if (source.contains(c, Qt::CaseInsensitive)) t.columns << c;
  for (const QString& c : source)
    if (!target.contains(c, Qt::CaseInsensitive)) t.attachedOnly << c;
  t.quoted = QuotedList(t.columns);
  t.copied = CopiedList(table, t.columns);
  t.copiedFromS = CopiedList(table, t.columns, QStringLiteral("s."));
  if (worked.size() >= 256) worked.clear();  // definitions of ever new files: the memory stays bounded
  worked.insert(key, t);
  return t;
}

QStringList SharedColumns(const QSqlDatabase& db, const QString& table) {
  const QStringList shared = SharedTableOf(db, table).columns;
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
