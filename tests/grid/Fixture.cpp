/*
 * Builds a throwaway database from SQL text, stopping with an exception at the first statement
 * that fails.
 */
#include "tests/grid/Fixture.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <stdexcept>

#include "core/db/Database.h"

namespace kelvane::test {

FixtureDb::FixtureDb(const QString& sql, const QString& fileName) {
  path_ = dir_.path() + QLatin1Char('/') + fileName;
  db::Create(path_);
  exec(sql);
}

// The body runs before dir_ is destroyed, so the close comes before the folder's removal.
FixtureDb::~FixtureDb() { db::Close(path_); }

QSqlDatabase FixtureDb::db() const { return db::Open(path_); }

void FixtureDb::exec(const QString& sql) const {
  QSqlDatabase d = db();
  // Only a semicolon ending a line splits, so a one-line trigger body with "; END" stays whole.
  for (const QString& statement : sql.split(QStringLiteral(";\n"), Qt::SkipEmptyParts)) {
    if (statement.trimmed().isEmpty()) continue;
    QSqlQuery q(d);
    if (!q.exec(statement))
      throw std::runtime_error((q.lastError().text() + QStringLiteral(": ") + statement).toStdString());
  }
}

}  // namespace kelvane::test
