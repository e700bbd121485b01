#pragma once
// The statements a connection starts that would write to the file (each one waits for the lock
// of a file another program is saving to), counted and kept while the object lives.

#include <sqlite3.h>

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include "core/db/Database.h"

namespace kelvane::test {

class WriteAttempts {
 public:
  explicit WriteAttempts(const QSqlDatabase& db) : handle_(db::NativeHandle(db)) {
    sqlite3_trace_v2(handle_, SQLITE_TRACE_STMT, &WriteAttempts::Seen, this);
  }
  ~WriteAttempts() { sqlite3_trace_v2(handle_, 0, nullptr, nullptr); }
  WriteAttempts(const WriteAttempts&) = delete;
  WriteAttempts& operator=(const WriteAttempts&) = delete;

  int count = 0;
  QStringList statements;  // their texts, in the order started

 private:
  static int Seen(unsigned, void* self, void*, void* text) {
    const QString sql = QString::fromUtf8(static_cast<const char*>(text)).trimmed();
    const QString upper = sql.toUpper();
    for (const char* write : {"BEGIN IMMEDIATE", "INSERT", "UPDATE", "DELETE", "REPLACE", "CREATE", "DROP", "ALTER"})
      if (upper.startsWith(QLatin1String(write))) {
        auto* attempts = static_cast<WriteAttempts*>(self);
        ++attempts->count;
        attempts->statements << sql;
        break;
      }
    return 0;
  }
  sqlite3* handle_;
};

}  // namespace kelvane::test
