#include "core/db/ChangeStamp.h"

#include <sqlite3.h>

#include <QFile>
#include <QMutexLocker>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "core/db/Database.h"
#include "core/db/Internals.h"
#include "platform/Files.h"

namespace kelvane::db {
namespace {

std::string Lower(const char* name) {
  std::string s = name ? name : "";
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

// The latest row writes of one table, numbered from the first on.
struct RowLog {
  static constexpr std::size_t kKept = 1000;
  std::deque<RowWrite> writes;
  quint64 first = 0;  // the number of writes.front()
  quint64 end = 0;    // the number the next write gets

  void add(RowWrite w) {
    writes.push_back(w);
    ++end;
    if (writes.size() > kKept) {
      writes.pop_front();
      ++first;
    }
  }
  // After a change of the table itself no earlier mark can be vouched for.
  void forget() {
    writes.clear();
    end += 1;
    first = end;
  }
};

struct TableWrites {
  quint64 count = 0;            // row writes and schema changes
  std::unique_ptr<RowLog> log;  // which rows, for tables a caller watches
};

// What one connection has written since the count began on it.
struct Counts {
  quint64 epoch = 0;                                    // which count this is (a new one per connection)
  std::unordered_map<std::string, TableWrites> tables;  // per table
  quint64 rows = 0;                                     // every row write counted here
  quint64 altered = 0;                                  // ALTER TABLE of any table
  // The table written last (rows come in runs of one table).
  const char* lastName = nullptr;
  std::string lastLower;
  TableWrites* lastTable = nullptr;

  void reset(quint64 e) {
    epoch = e;
    tables.clear();
    rows = 0;
    altered = 0;
    lastName = nullptr;
    lastTable = nullptr;
  }
  TableWrites& of(const char* name) {
    // The name is SQLite's own copy: the same pointer and text mean the same table.
    if (name == lastName && lastTable && lastLower == Lower(name)) return *lastTable;
    lastName = name;
    lastLower = Lower(name);
    lastTable = &tables[lastLower];
    return *lastTable;
  }
  void schemaChanged(const char* name) {
    lastTable = nullptr;  // table objects may be freed and their names' memory reused
    TableWrites& t = tables[Lower(name)];
    ++t.count;
    if (t.log) t.log->forget();
  }
};

RowWrite::Op OpOf(int op) {
  switch (op) {
    case SQLITE_INSERT: return RowWrite::Op::Insert;
    case SQLITE_DELETE: return RowWrite::Op::Delete;
    default: return RowWrite::Op::Update;
  }
}

void RowWritten(void* arg, int op, const char*, const char* table, sqlite3_int64 rowid) {
  auto* c = static_cast<Counts*>(arg);
  ++c->rows;
  TableWrites& t = c->of(table);
  ++t.count;
  if (t.log) t.log->add({OpOf(op), rowid});
}

// Schema changes are seen when the statement is prepared, which is also when it runs for
// every statement that changes the schema.
int Authorize(void* arg, int action, const char* a, const char* b, const char*, const char*) {
  auto* c = static_cast<Counts*>(arg);
  switch (action) {
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_TEMP_TABLE:
    case SQLITE_CREATE_VIEW:
    case SQLITE_CREATE_TEMP_VIEW:
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_TEMP_TABLE:
    case SQLITE_DROP_VIEW:
    case SQLITE_DROP_TEMP_VIEW: c->schemaChanged(a); break;
    case SQLITE_ALTER_TABLE:
      ++c->altered;
      c->schemaChanged(b);
      break;
    default: break;
  }
  return SQLITE_OK;
}

struct Registry {
  std::mutex mutex;
  std::unordered_map<sqlite3*, std::unique_ptr<Counts>> counts;
  quint64 epochs = 0;
};

Registry& registry() {
  static Registry r;
  return r;
}

// The counts of a connection, started when the connection has none yet. A handle whose
// hook is not ours (a new connection at the address of a closed one) starts a new count.
Counts& CountsOf(sqlite3* handle) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  std::unique_ptr<Counts>& c = r.counts[handle];
  if (!c) c = std::make_unique<Counts>();
  if (sqlite3_update_hook(handle, &RowWritten, c.get()) != c.get()) {
    c->reset(++r.epochs);
    sqlite3_set_authorizer(handle, &Authorize, c.get());
  }
  return *c;
}

// What the per-table counts of a connection cannot tell by themselves: which count, other
// programs' commits (the file's data version moves), and row changes that passed by the
// per-row count (a whole table emptied at once, tables without row ids), seen as a difference
// between SQLite's total and ours.
std::optional<QByteArray> ConnectionState(sqlite3* handle, const Counts& c) {
  sqlite3_int64 version = 0;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(handle, "PRAGMA data_version", -1, &stmt, nullptr) != SQLITE_OK) {
    sqlite3_finalize(stmt);
    return std::nullopt;
  }
  const bool ok = sqlite3_step(stmt) == SQLITE_ROW;
  if (ok) version = sqlite3_column_int64(stmt, 0);
  sqlite3_finalize(stmt);
  if (!ok) return std::nullopt;
  const quint64 unseen = quint64(sqlite3_total_changes64(handle)) - c.rows;
  return QByteArray::number(c.epoch) + ':' + QByteArray::number(version) + ':' + QByteArray::number(unseen) + ':' +
         QByteArray::number(c.altered);
}

// The stamp of `tables` on the connection, in or out of a transaction.
QByteArray StampOf(sqlite3* handle, const QStringList& tables) {
  const Counts& c = CountsOf(handle);
  const std::optional<QByteArray> state = ConnectionState(handle, c);
  if (!state) return {};
  quint64 sum = 0;
  for (const QString& t : tables) {
    const auto it = c.tables.find(Lower(t.toUtf8().constData()));
    if (it != c.tables.end()) sum += it->second.count;
  }
  return *state + ':' + QByteArray::number(sum);
}

}  // namespace

QByteArray ChangeStamp(const QSqlDatabase& db, const QStringList& tables) {
  sqlite3* handle = NativeHandle(db);
  if (!handle || !sqlite3_get_autocommit(handle)) return {};
  return StampOf(handle, tables);
}

bool StillStamped(const QSqlDatabase& db, const QStringList& tables, const QByteArray& stamp) {
  sqlite3* handle = NativeHandle(db);
  if (stamp.isEmpty() || !handle || sqlite3_get_autocommit(handle)) return false;
  return StampOf(handle, tables) == stamp;
}

QByteArray DatabaseStamp(const QSqlDatabase& db) {
  sqlite3* handle = NativeHandle(db);
  if (!handle || !sqlite3_get_autocommit(handle)) return {};
  QStringList tables;
  QByteArray versions;
  sqlite3_stmt* stmt = nullptr;
  // One statement, so that the tables and the versions are those of one read.
  if (sqlite3_prepare_v2(handle,
                         "SELECT name, (SELECT schema_version FROM pragma_schema_version), "
                         "(SELECT user_version FROM pragma_user_version), "
                         "(SELECT application_id FROM pragma_application_id) "
                         "FROM main.sqlite_master WHERE type = 'table' "
                         "UNION ALL SELECT NULL, (SELECT schema_version FROM pragma_schema_version), "
                         "(SELECT user_version FROM pragma_user_version), "
                         "(SELECT application_id FROM pragma_application_id)",
                         -1, &stmt, nullptr) != SQLITE_OK) {
    sqlite3_finalize(stmt);
    return {};
  }
  int rc = SQLITE_ROW;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    if (sqlite3_column_type(stmt, 0) != SQLITE_NULL)
      tables << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    versions = QByteArray::number(sqlite3_column_int64(stmt, 1)) + ':' +
               QByteArray::number(sqlite3_column_int64(stmt, 2)) + ':' +
               QByteArray::number(sqlite3_column_int64(stmt, 3));
  }
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) return {};
  const QByteArray rows = ChangeStamp(db, tables);
  return rows.isEmpty() ? QByteArray() : rows + ':' + versions;
}

QByteArray DatabaseFileStamp(const QSqlDatabase& db) {
  sqlite3* handle = NativeHandle(db);
  const detail::WholeFileRead read(handle);
  if (!read.vouched()) return {};
  const QString path = QFile::decodeName(sqlite3_db_filename(handle, "main"));
  QString identity;
  const QByteArray stamp = platform::SettledFileStamp(path, &identity);
  const QMutexLocker lock(&detail::fileGate());
  const auto held = detail::fileOfConnection().constFind(db.connectionName());
  if (stamp.isEmpty() || held == detail::fileOfConnection().cend() || held->identity != identity) return {};
  return "file:" + stamp;
}

QByteArray WatchRowWrites(const QSqlDatabase& db, const QString& table) {
  sqlite3* handle = NativeHandle(db);
  if (!handle || !sqlite3_get_autocommit(handle)) return {};
  Counts& c = CountsOf(handle);
  const std::optional<QByteArray> state = ConnectionState(handle, c);
  if (!state) return {};
  c.lastTable = nullptr;
  std::unique_ptr<RowLog>& log = c.tables[Lower(table.toUtf8().constData())].log;
  if (!log) log = std::make_unique<RowLog>();
  return *state + ':' + QByteArray::number(log->end);
}

std::optional<QList<RowWrite>> RowWritesSince(const QSqlDatabase& db, const QString& table, const QByteArray& mark) {
  sqlite3* handle = NativeHandle(db);
  const int split = mark.lastIndexOf(':');
  if (!handle || split < 0) return std::nullopt;
  const Counts& c = CountsOf(handle);
  const std::optional<QByteArray> state = ConnectionState(handle, c);
  if (!state || *state != mark.left(split)) return std::nullopt;
  bool ok = false;
  const quint64 from = mark.mid(split + 1).toULongLong(&ok);
  const auto it = c.tables.find(Lower(table.toUtf8().constData()));
  if (!ok || it == c.tables.end() || !it->second.log) return std::nullopt;
  const RowLog& log = *it->second.log;
  if (from < log.first || from > log.end) return std::nullopt;
  return QList<RowWrite>(log.writes.begin() + qsizetype(from - log.first), log.writes.end());
}

}  // namespace kelvane::db
