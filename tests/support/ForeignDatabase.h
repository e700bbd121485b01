#pragma once
// Another program's SQLite file, made through a connection of its own (not one of ours, so
// never marked and in SQLite's default journal mode).

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

namespace kelvane::test {

inline void MakeForeignDatabase(const QString& path, const QStringList& statements) {
  {
    QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other-program"));
    other.setDatabaseName(path);
    if (other.open())
      for (const QString& sql : statements) QSqlQuery(other).exec(sql);
    other.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("other-program"));
}

}  // namespace kelvane::test
