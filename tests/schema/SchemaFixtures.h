#pragma once
// Small helpers for the schema tests: databases built from SQL text in a temporary folder.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace kelvane::test {

// A temporary folder whose databases are closed before it is removed.
class DbFolder {
 public:
  DbFolder();
  ~DbFolder();
  QString path(const QString& name) const { return dir_.path() + QLatin1Char('/') + name; }
  // A new database of ours holding the result of the SQL statements (';'-separated).
  QSqlDatabase create(const QString& name, const QString& sql = QString());
  // A fresh blank job database (the template).
  QString blank(const QString& name);

 private:
  QTemporaryDir dir_;
  QStringList opened_;
};

// Runs several ';'-separated statements.
void RunSql(const QSqlDatabase& db, const QString& sql);

// "name TYPE" of each column of a table, in table order, from PRAGMA table_info.
QStringList TableInfo(const QSqlDatabase& db, const QString& table);

// The installed resources of this build.
QString ShareDir();

}  // namespace kelvane::test
