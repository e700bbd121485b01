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

// What a load asks again and again of the tables of the job database and of the file attached
// to it (whether each table exists, its columns, the columns the two share): some four times
// per table, for tables of some 200 columns. Kept while a KeptSchemas of the connection lives.
struct AttachmentMemo {
  QString connection;                  // the connection whose schemas are kept; empty when none
  QHash<QString, SharedTable> shared;  // by table: each table's columns too

  void clear() {
    connection.clear();
    shared.clear();
  }
};

AttachmentMemo& memo() {
  thread_local AttachmentMemo m;
  return m;
}

// The memo of `db`'s schemas; none when they are not kept (here) or for another schema than
// main and the attached file.
AttachmentMemo* memoOf(const QSqlDatabase& db, const QString& schemaName = QString()) {
  AttachmentMemo& m = memo();
  if (m.connection.isEmpty() || m.connection != db.connectionName()) return nullptr;
  if (!schemaName.isNull() && schemaName.compare(QLatin1String("main"), Qt::CaseInsensitive) != 0 &&
      schemaName.compare(kAttachedAlias, Qt::CaseInsensitive) != 0)
    return nullptr;
  return &m;
}

}  // namespace

AttachedDatabase::AttachedDatabase(QSqlDatabase db, const QString& path) : db_(std::move(db)) {
  refuseAnotherName(path);
  hold_.emplace(path);
  db::Exec(db_, QStringLiteral("ATTACH DATABASE ? AS ") + kAttachedAlias, {QDir::toNativeSeparators(path)});
  if (memo().connection == db_.connectionName()) memo().clear();  // kept of another file
  attached_ = true;
}

AttachedDatabase::~AttachedDatabase() { detach(); }

void AttachedDatabase::detach() {
  if (!attached_) return;
  attached_ = false;
  QSqlQuery q(db_);
  q.exec(QStringLiteral("DETACH DATABASE ") + kAttachedAlias);
  if (memo().connection == db_.connectionName()) memo().clear();
  hold_.reset();
}

KeptSchemas::KeptSchemas(const QSqlDatabase& db) {
  memo().clear();
  memo().connection = db.connectionName();
}

KeptSchemas::~KeptSchemas() { memo().clear(); }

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
  if (memoOf(db, schemaName)) {
    const SharedTable shared = SharedTableOf(db, table);
    return schemaName.compare(QLatin1String("main"), Qt::CaseInsensitive) == 0 ? shared.inMain : shared.inAttached;
  }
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

namespace {

// The column names of a table, as the engine reads them from its definition.
QStringList tableColumns(const QSqlDatabase& db, const QString& schemaName, const QString& table) {
  QStringList names;
  db::CachedStatement q(db, QStringLiteral("SELECT name FROM pragma_table_info(?, ?)"));
  q->bind(1, table);
  q->bind(2, schemaName);
  while (q->step()) names << q->text(0);
  return names;
}

// The shared table by the definitions of both tables.
SharedTable workedOut(const QSqlDatabase& db, const QString& table) {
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
  const QStringList source = tableColumns(db, kAttachedAlias, table);
  const QStringList target = tableColumns(db, QStringLiteral("main"), table);
  t.mainColumns = target;
  t.attachedColumns = source;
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

}  // namespace

SharedTable SharedTableOf(const QSqlDatabase& db, const QString& table) {
  AttachmentMemo* m = memoOf(db);
  if (!m) return workedOut(db, table);
  const QString key = table.toLower();
  if (const auto it = m->shared.constFind(key); it != m->shared.cend()) return *it;
  return *m->shared.insert(key, workedOut(db, table));
}

QStringList ColumnsOf(const QSqlDatabase& db, const QString& schemaName, const QString& table) {
  if (!memoOf(db, schemaName)) return tableColumns(db, schemaName, table);
  // The table's columns by its definition, as the shared table keeps them.
  const bool inMain = schemaName.compare(QLatin1String("main"), Qt::CaseInsensitive) == 0;
  const SharedTable shared = SharedTableOf(db, table);
  if (inMain ? shared.inMain : shared.inAttached) return inMain ? shared.mainColumns : shared.attachedColumns;
  return tableColumns(db, schemaName, table);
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
