#pragma once
// Access to the system's SQLite databases (job database, transfer files, lookup,
// translation and address-book databases, which keep their .mdb names).
//
// One connection per database file per program, shared by its windows; WAL and a busy
// timeout so that the programs can share a file. Values always reach SQL as bound
// parameters; identifiers are quoted with QuoteIdentifier.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <stdexcept>

namespace kelvane::db {

class DbError : public std::runtime_error {
 public:
  explicit DbError(const QString& what) : std::runtime_error(what.toStdString()) {}
  QString message() const { return QString::fromStdString(what()); }
};

// Marks the databases this system made (PRAGMA application_id).
constexpr int kApplicationId = 0x4B4C5645;  // "KLVE"

// Why a file cannot be opened as one of our databases; empty when it can.
QString CheckDatabaseFile(const QString& path);

// The shared connection to an existing database file. Never creates a file: a missing
// file, a file that is not an SQLite database, or one that cannot be opened throws DbError
// with a message naming the file.
QSqlDatabase Open(const QString& path);

// Creates a new, empty database file of ours (throws when the file exists).
QSqlDatabase Create(const QString& path);

// Closes this program's connection to the file (before it is replaced, copied or deleted).
void Close(const QString& path);

// The connection name used for a file (one per canonical path).
QString ConnectionName(const QString& path);

// [name] for SQL text; throws DbError for a name that cannot be quoted.
QString QuoteIdentifier(const QString& name);

// Prepares, binds the values in order and executes; throws DbError with the statement's
// error. The returned query is positioned before the first row.
QSqlQuery Exec(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {});

// The first column of the first row, or an invalid QVariant when there is no row.
QVariant Scalar(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {});

bool TableExists(const QSqlDatabase& db, const QString& table);

// Runs a change of several rows as one: rolled back unless commit() is called.
class Transaction {
 public:
  explicit Transaction(QSqlDatabase db);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void commit();

 private:
  QSqlDatabase db_;
  bool active_ = false;
  bool nested_ = false;
};

}  // namespace kelvane::db
