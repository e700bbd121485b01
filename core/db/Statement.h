#pragma once
// A statement prepared once on a connection and run straight on SQLite, for the loops that
// read or write tens of thousands of rows (activity statistics). Values go in as bound
// parameters and come out as the Qt driver gives them, so that code reading them behaves as
// with a QSqlQuery.

#include <QByteArrayView>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_context;
struct sqlite3_value;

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
  // Binds a pointer that only a function of this program can read back (as `type`, with
  // sqlite3_value_pointer); SQL text sees a null.
  void bindPointer(int index, void* pointer, const char* type);

  // The next row: true when there is one, false at the end (the statement may then be bound
  // and run again). Throws DbError.
  bool step();
  // Runs a statement that returns no rows, ready to be bound and run again.
  void run();
  // Ends a run that stopped before its last row and drops the bound values, so that the
  // statement holds no read lock and no value of its last use.
  void reset();

  // The columns of the result, as the Qt driver names them: the name and the table it comes
  // from ("" for an expression). Read them after the first step: a statement SQLite prepared
  // anew (the schema changed) may have other columns than before.
  int columnCount() const;
  QString columnName(int column) const;
  QString columnTable(int column) const;
  // The declared type of a column that is a table's column (null for an expression).
  QString declaredType(int column) const;

  // A column of the current row: a qlonglong, a double, a QString, a QByteArray or null.
  QVariant value(int column) const;
  // The column as value(column).toString() gives it, without the QVariant for text.
  QString text(int column) const;
  // Whether the column holds an integer or a real, and then its value as a double, without
  // the QVariant (for loops over many rows).
  bool isNumber(int column) const;
  // A column of the current row as SQLite stores it, read in one call into SQLite (each call
  // takes the connection's lock): its kind and value, a text as its UTF-8 bytes, valid until
  // the next step.
  enum class Kind { Integer = 1, Real = 2, Text = 3, Blob = 4, Null = 5 };
  struct Stored {
    Kind kind = Kind::Null;
    qint64 integer = 0;
    double real = 0;
    QByteArrayView utf8;
  };
  Stored stored(int column) const;
  bool isNull(int column) const;
  double real(int column) const;
  qint64 integer(int column) const;

  // The current row as the Qt driver's record of a first row: each field with the type the
  // driver gives its declared type (else the type of the row's value), a null as a null text.
  QSqlRecord record() const;
  // The current row as the driver's record of the same row copied into a table `table` made by
  // CREATE TABLE ... AS SELECT: such a table declares each column by the name of its affinity
  // (INT, TEXT, REAL, NUM, or nothing), so fields get the types those names give.
  QSqlRecord copiedRecord(const QString& table) const;

 private:
  [[noreturn]] void fail() const;
  QString storedText(int column) const;
  sqlite3* handle_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
  QString sql_;

  friend class CachedStatement;
};

// SQLite's order of two stored values: null first, then numbers by value (a whole number and
// a real compared exactly), then text byte by byte, NOCASE folding the ASCII letters, then
// blobs (not told apart here). Negative, zero or positive.
int CompareStored(const Statement::Stored& a, const Statement::Stored& b, bool nocase);

// Makes a function of this program known on the connection under `name`, once: it stays for
// the connection's life (for direct use in SQL only), so that statements prepared meanwhile
// stay valid. A function that needs state gets it through a pointer bound to an argument
// (Statement::bindPointer). Throws DbError.
using SqlFunction = void (*)(sqlite3_context*, int, sqlite3_value**);
void RegisterFunction(const QSqlDatabase& db, const char* name, int argCount, SqlFunction function);
// The same for a function over the rows of a group (sum, count): `step` is called for each row,
// `final` once for the group's value (sqlite3_aggregate_context holds what they share).
using SqlFinal = void (*)(sqlite3_context*);
void RegisterAggregate(const QSqlDatabase& db, const char* name, int argCount, SqlFunction step, SqlFinal final);

// A statement of its connection's cache, for the reads a program runs again and again (every
// report reads the same few dozen statements at every run): prepared once per connection and
// SQL text, and handed back reset and unbound when this object ends, so that a kept statement
// holds no lock and no value. SQLite prepares a kept statement anew by itself when the schema
// changed. Used twice at once (a nested read of the same text), the second use gets a
// statement of its own. On a connection not opened by Open() the statement is this use's alone.
class CachedStatement {
 public:
  // Throws DbError when the statement cannot be prepared.
  CachedStatement(const QSqlDatabase& db, const QString& sql);
  ~CachedStatement();
  CachedStatement(const CachedStatement&) = delete;
  CachedStatement& operator=(const CachedStatement&) = delete;

  Statement& operator*() const { return *statement_; }
  Statement* operator->() const { return statement_.get(); }

 private:
  std::unique_ptr<Statement> statement_;
  QString connection_;  // the cache it goes back to; empty when it is not kept
};

// The name by which CREATE TABLE ... AS SELECT declares a column of this declared type: its
// affinity by SQLite's rules (INT, TEXT, REAL, NUM, or nothing for none).
QString AffinityName(const QString& declared);

// Binds the values in order as the Qt driver binds them (a null text as NULL). False, with
// nothing bound, when a value is of a kind the driver binds in its own way (a date, a time):
// the caller then runs the statement through the driver.
bool BindAsDriver(Statement& statement, const QVariantList& values);

// Runs a statement that returns no rows straight on SQLite, kept prepared on the connection
// (as CachedStatement), with the values bound in order as the Qt driver binds them; the rows
// it changed. For statements run again and again (a deletion per file of a batch) and for long
// ones (a copy of whole tables between two files, with their column lists), where the
// driver's own handling of the text costs more than the work. Throws DbError.
qint64 Run(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {});
// The same for a statement run once (a table made for a report), which is not kept.
qint64 RunOnce(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {});

// The first row of a statement kept prepared on the connection, as the record the Qt driver
// gives for it (QSqlQuery::record() after the first next()); std::nullopt when there is no
// row. Throws DbError.
std::optional<QSqlRecord> FirstRecord(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {});

// Finalizes the kept statements of a connection; the connection cannot close while SQLite
// still holds a statement of it. Close() and CloseAll() call it first.
void DropCachedStatements(const QString& connectionName);

// How many statements a connection keeps at most (the rest are prepared for each use).
constexpr int kCachedStatementsPerConnection = 64;

}  // namespace kelvane::db
