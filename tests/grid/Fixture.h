#pragma once
// Small fixture databases for the grid layer's tests, built from SQL text.

#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>

namespace kelvane::test {

// A fresh database file of ours in a temporary folder, filled by the statements of `sql`
// (separated by ';' at line ends).
class FixtureDb {
 public:
  explicit FixtureDb(const QString& sql, const QString& fileName = QStringLiteral("fixture.mdb"));
  ~FixtureDb();
  QString path() const { return path_; }
  QSqlDatabase db() const;
  void exec(const QString& sql) const;

 private:
  QTemporaryDir dir_;
  QString path_;
};

}  // namespace kelvane::test
