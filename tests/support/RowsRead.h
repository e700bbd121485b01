#pragma once
// The rows a connection hands the program (of every statement it runs), counted while the
// object lives: what a piece of work read, told without timing it.

#include <sqlite3.h>

#include <QSqlDatabase>

#include "core/db/Database.h"

namespace kelvane::test {

class RowsRead {
 public:
  explicit RowsRead(const QSqlDatabase& db) : handle_(db::NativeHandle(db)) {
    sqlite3_trace_v2(handle_, SQLITE_TRACE_ROW, &RowsRead::Row, this);
  }
  ~RowsRead() { sqlite3_trace_v2(handle_, 0, nullptr, nullptr); }
  RowsRead(const RowsRead&) = delete;
  RowsRead& operator=(const RowsRead&) = delete;
  int rows() const { return rows_; }

 private:
  static int Row(unsigned, void* self, void*, void*) {
    ++static_cast<RowsRead*>(self)->rows_;
    return 0;
  }
  sqlite3* handle_;
  int rows_ = 0;
};

}  // namespace kelvane::test
