#include "core/db/ChangeStamp.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include <sqlite3.h>

#include "core/db/Database.h"

namespace kelvane::db {
namespace {

std::string Lower(const char* name) {
  std::string s = name ? name : "";
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

// What one connection has written since the count began on it.
struct Counts {
  quint64 epoch = 0;                                 // which count this is (a new one per connection)
  std::unordered_map<std::string, quint64> tables;  // row writes and schema changes, per table
  quint64 rows = 0;                                  // every row write counted here
  quint64 altered = 0;                               // ALTER TABLE of any table
  // The table written last (rows come in runs of one table).
  const char* lastName = nullptr;
  std::string lastLower;
  quint64* lastCount = nullptr;

  void reset(quint64 e) {
    epoch = e;
    tables.clear();
    rows = 0;
    altered = 0;
    lastName = nullptr;
    lastCount = nullptr;
  }
  quint64& of(const char* name) {
    // The name is SQLite's own copy: the same pointer and text mean the same table.
    if (name == lastName && lastCount && lastLower == Lower(name)) return *lastCount;
    lastName = name;
    lastLower = Lower(name);
    lastCount = &tables[lastLower];
    return *lastCount;
  }
};

void RowWritten(void* arg, int, const char*, const char* table, sqlite3_int64) {
  auto* c = static_cast<Counts*>(arg);
  ++c->rows;
  ++c->of(table);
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
    case SQLITE_DROP_TEMP_VIEW:
      c->lastCount = nullptr;  // table objects may be freed and their names' memory reused
      ++c->tables[Lower(a)];
      break;
    case SQLITE_ALTER_TABLE:
      c->lastCount = nullptr;
      ++c->altered;
      ++c->tables[Lower(b)];
      break;
    default:
      break;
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

}  // namespace

QByteArray ChangeStamp(const QSqlDatabase& db, const QStringList& tables) {
  sqlite3* handle = NativeHandle(db);
  if (!handle || !sqlite3_get_autocommit(handle)) return {};
  Counts& c = CountsOf(handle);
  // Other connections' commits: the file's data version moves.
  sqlite3_int64 version = 0;
  {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(handle, "PRAGMA data_version", -1, &stmt, nullptr) != SQLITE_OK) {
      sqlite3_finalize(stmt);
      return {};
    }
    const bool ok = sqlite3_step(stmt) == SQLITE_ROW;
    if (ok) version = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    if (!ok) return {};
  }
  // Row changes that passed by the per-row count (a whole table emptied at once, tables
  // without row ids) leave a difference between SQLite's total and ours.
  const quint64 unseen = quint64(sqlite3_total_changes64(handle)) - c.rows;
  quint64 sum = 0;
  for (const QString& t : tables) {
    const auto it = c.tables.find(Lower(t.toUtf8().constData()));
    if (it != c.tables.end()) sum += it->second;
  }
  return QByteArray::number(c.epoch) + ':' + QByteArray::number(version) + ':' + QByteArray::number(unseen) + ':' +
         QByteArray::number(c.altered) + ':' + QByteArray::number(sum);
}

}  // namespace kelvane::db
