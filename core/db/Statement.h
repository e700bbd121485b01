#pragma once
// A statement prepared once on a connection and run straight on SQLite, for the loops that
// read or write tens of thousands of rows (activity statistics). Values go in as bound
// parameters and come out as the Qt driver gives them, so that code reading them behaves as
// with a QSqlQuery.

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

namespace kelvane::db {

class Statement {
 public:
  // Prepares `sql` on the connection; throws DbError.
  Statement(const QSqlDatabase& db, const QString& sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Binds parameter `index` (from 1).
  void bind(int index, const QVariant& value);
  void bind(int index, double value);
  void bind(int index, qint64 value);

  // The next row: true when there is one, false at the end (the statement may then be bound
  // and run again). Throws DbError.
  bool step();
  // Runs a statement that returns no rows, ready to be bound and run again.
  void run();

  // A column of the current row: a qlonglong, a double, a QString, a QByteArray or null.
  QVariant value(int column) const;
  // Whether the column holds an integer or a real, and then its value as a double, without
  // the QVariant (for loops over many rows).
  bool isNumber(int column) const;
  double real(int column) const;
  qint64 integer(int column) const;

 private:
  [[noreturn]] void fail() const;
  sqlite3* handle_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
  QString sql_;
};

}  // namespace kelvane::db
