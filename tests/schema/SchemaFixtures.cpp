/*
 * Creates databases in a temporary folder and reads their layout back for comparison with the
 * registry. DbFolder notes the path of each database it makes, and its destructor closes them
 * while the folder still exists, since members are destroyed only after the destructor body has
 * run.
 */
#include "tests/schema/SchemaFixtures.h"

#include "core/db/Database.h"
#include "core/schema/Template.h"

namespace kelvane::test {

DbFolder::DbFolder() = default;

DbFolder::~DbFolder() {
  for (const QString& p : opened_) db::Close(p);
}

QSqlDatabase DbFolder::create(const QString& name, const QString& sql) {
  const QString p = path(name);
  QSqlDatabase db = db::Create(p);
  opened_ << p;
  if (!sql.isEmpty()) RunSql(db, sql);
  return db;
}

QString DbFolder::blank(const QString& name) {
  const QString p = path(name);
  schema::CreateBlankJobDatabase(p);
  opened_ << p;
  return p;
}

// Splits at each semicolon, even one inside a quoted text or a trigger body, so such statements
// cannot be passed here.
void RunSql(const QSqlDatabase& db, const QString& sql) {
  for (const QString& statement : sql.split(QLatin1Char(';'), Qt::SkipEmptyParts))
    if (!statement.trimmed().isEmpty()) db::Exec(db, statement);
}

QStringList TableInfo(const QSqlDatabase& db, const QString& table) {
  QStringList info;
  QSqlQuery q = db::Exec(db, QStringLiteral("SELECT name, type FROM pragma_table_info(?) ORDER BY cid"), {table});
  while (q.next()) info << q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString();
  return info;
}

QString ShareDir() { return QStringLiteral(KELVANE_TEST_SHARE_DIR); }

}  // namespace kelvane::test
