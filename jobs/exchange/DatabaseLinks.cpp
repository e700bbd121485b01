#include "jobs/exchange/DatabaseLinks.h"

#include <sqlite3.h>

#include <QDir>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>
#include <array>
#include <optional>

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
  // The definitions of main's tables and the attached file's ([0], [1]) by lower-case name,
  // read together at the first question: one read of each schema's table list instead of two
  // per table.
  std::optional<std::array<QHash<QString, QString>, 2>> definitions;

  void clear() {
    connection.clear();
    shared.clear();
    definitions.reset();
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

// A column as the engine reads it from its table's definition.
struct TableColumn {
  QString name, type;
  bool hidden = false;  // generated, or a virtual table's hidden column
};

QList<TableColumn> tableColumnsTyped(const QSqlDatabase& db, const QString& schemaName, const QString& table) {
  QList<TableColumn> columns;
  db::CachedStatement q(db, QStringLiteral("SELECT name, type, hidden FROM pragma_table_xinfo(?, ?)"));
  q->bind(1, table);
  q->bind(2, schemaName);
  while (q->step()) columns << TableColumn{q->text(0), q->text(1), q->integer(2) != 0};
  return columns;
}

// The names of the columns a plain SELECT * reads.
QStringList selectedNames(const QList<TableColumn>& columns) {
  QStringList names;
  for (const TableColumn& c : columns)
    if (!c.hidden) names << c.name;
  return names;
}

// The column names of a table (those a plain SELECT * reads), as the engine reads them from
// its definition.
QStringList tableColumns(const QSqlDatabase& db, const QString& schemaName, const QString& table) {
  return selectedNames(tableColumnsTyped(db, schemaName, table));
}

// Whether the attached table copies into main's as it is stored, column for column: the same
// columns in the same order, none generated, and every field this version keeps as text a text
// column in the file too (whose values the engine already stores as text).
bool copiesAsStored(const QString& table, const QList<TableColumn>& main, const QList<TableColumn>& attached) {
  if (main.isEmpty() || main.size() != attached.size()) return false;
  for (qsizetype i = 0; i < main.size(); ++i) {
    if (main[i].hidden || attached[i].hidden || main[i].name.compare(attached[i].name, Qt::CaseInsensitive) != 0)
      return false;
    if (schema::IsFieldNowText(table, main[i].name) && db::AffinityName(attached[i].type) != QLatin1String("TEXT"))
      return false;
  }
  return true;
}

// The definitions of the table in main and in the attached file (null where it has none), as
// the engine holds them now.
std::array<QString, 2> readDefinitions(const QSqlDatabase& db, const QString& table) {
  std::array<QString, 2> definitions;
  db::CachedStatement q(db, QStringLiteral("SELECT (SELECT sql FROM main.sqlite_master WHERE type = 'table' AND "
                                           "name = ?1 COLLATE NOCASE), (SELECT sql FROM %1.sqlite_master WHERE "
                                           "type = 'table' AND name = ?1 COLLATE NOCASE)")
                                .arg(kAttachedAlias));
  q->bind(1, table);
  if (q->step())
    for (int i = 0; i < 2; ++i)
      if (!q->isNull(i)) definitions[i] = q->text(i).isNull() ? QStringLiteral("") : q->text(i);
  return definitions;
}

// The same, from the definitions kept while the schemas are (read at the first question).
std::array<QString, 2> definitionsOf(const QSqlDatabase& db, const QString& table) {
  AttachmentMemo* m = memoOf(db);
  if (!m) return readDefinitions(db, table);
  if (!m->definitions) {
    // Every table of the file, and main's of the same names, in one read.
    auto& kept = m->definitions.emplace();
    db::CachedStatement q(db, QStringLiteral("SELECT 1, name, sql FROM %1.sqlite_master WHERE type = 'table' UNION "
                                             "ALL SELECT 0, name, sql FROM main.sqlite_master WHERE type = 'table' "
                                             "AND name COLLATE NOCASE IN (SELECT name FROM %1.sqlite_master WHERE "
                                             "type = 'table')")
                                  .arg(kAttachedAlias));
    while (q->step()) {
      const QString sql = q->text(2);
      kept[q->integer(0) ? 1 : 0].insert(q->text(1).toLower(), sql.isNull() ? QStringLiteral("") : sql);
    }
  }
  const QString key = table.toLower();
  const auto attached = (*m->definitions)[1].constFind(key);
  // A table the file lacks: main's definition is not among those kept.
  if (attached == (*m->definitions)[1].cend()) return readDefinitions(db, table);
  std::array<QString, 2> definitions;
  definitions[1] = *attached;
  const auto inMain = (*m->definitions)[0].constFind(key);
  if (inMain != (*m->definitions)[0].cend()) definitions[0] = *inMain;
  return definitions;
}

// The shared table by the definitions of both tables.
SharedTable workedOut(const QSqlDatabase& db, const QString& table) {
  const std::array<QString, 2> definitions = definitionsOf(db, table);
  // By table, each pair of definitions met (compared whole: no key of both texts is built).
  struct Worked {
    std::array<QString, 2> definitions;
    SharedTable shared;
  };
  static QHash<QString, QList<Worked>> worked;
  static int count = 0;
  static const bool forgettable = (kept::OnForget([] {
                                     worked.clear();
                                     count = 0;
                                   }),
                                   true);
  Q_UNUSED(forgettable);
  const QString key = table.toLower();
  QList<Worked>& pairs = worked[key];
  for (const Worked& w : pairs)
    if (w.definitions == definitions) return w.shared;

  SharedTable t;
  t.inMain = !definitions[0].isNull();
  t.inAttached = !definitions[1].isNull();
  const QList<TableColumn> sourceTyped = tableColumnsTyped(db, kAttachedAlias, table);
  const QList<TableColumn> targetTyped = tableColumnsTyped(db, QStringLiteral("main"), table);
  const QStringList source = selectedNames(sourceTyped), target = selectedNames(targetTyped);
  t.mainColumns = target;
  t.attachedColumns = source;
  for (const TableColumn& c : targetTyped)
    if (!c.hidden && source.contains(c.name, Qt::CaseInsensitive)) {
      t.columns << c.name;
      t.columnTypes << c.type;
    }
  for (const QString& c : source)
    if (!target.contains(c, Qt::CaseInsensitive)) t.attachedOnly << c;
  t.quoted = QuotedList(t.columns);
  t.copied = CopiedList(table, t.columns);
  t.copiedFromS = CopiedList(table, t.columns, QStringLiteral("s."));
  t.asStored = t.inMain && t.inAttached && copiesAsStored(table, targetTyped, sourceTyped);
  // Definitions of ever new files: the memory stays bounded.
  if (count >= 256) {
    worked.clear();
    count = 0;
  }
  worked[key] << Worked{definitions, t};
  ++count;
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

bool HasColumn(const QSqlDatabase& db, const QString& schemaName, const QString& table, const QString& column) {
  sqlite3* handle = db::NativeHandle(db);
  if (memoOf(db, schemaName) || !handle) return ColumnsOf(db, schemaName, table).contains(column, Qt::CaseInsensitive);
  // A view is no table here, as for HasTable; a column its table hides (generated) is one.
  return sqlite3_table_column_metadata(handle, schemaName.toUtf8().constData(), table.toUtf8().constData(),
                                       column.toUtf8().constData(), nullptr, nullptr, nullptr, nullptr,
                                       nullptr) == SQLITE_OK;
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
