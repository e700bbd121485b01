#pragma once
// A job database for the unit tests: the registry's tables in a temporary folder, made the
// current job database of the session, with rows added as SQL text by each test.

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "core/db/Database.h"
#include "core/schema/Template.h"
#include "core/session/Session.h"
#include "platform/Dialogs.h"
#include "tests/support/TestSupport.h"

namespace kelvane::test {

class UnitsDatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSession();
    folders_ = std::make_unique<IsolatedFolders>();
    folders_->create();
    path_ = folders_->program() + QStringLiteral("/qzxmast.mdb");
    db_ = db::Create(path_);
    schema::CreateSchema(db_);
    session().context.JobDatabasePath = path_;
    session().context.CurrentJobID = QStringLiteral("J1");
    platform::Dialogs::clearHistory();
    platform::Dialogs::script({});
  }

  void TearDown() override {
    db_ = QSqlDatabase();
    db::Close(path_);
    folders_.reset();
    ResetSession();
  }

  // Runs SQL statements separated by ";\n".
  void sql(const QString& statements) {
    for (const QString& s : statements.split(QStringLiteral(";\n"), Qt::SkipEmptyParts))
      if (!s.trimmed().isEmpty()) db::Exec(db_, s);
  }

  QVariant value(const QString& query, const QVariantList& args = {}) { return db::Scalar(db_, query, args); }

  // Every row of a table as text, to compare before and after.
  QStringList dump(const QString& table) {
    QStringList rows;
    QSqlQuery q = db::Exec(db_, QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(db::QuoteIdentifier(table)));
    while (q.next()) {
      QStringList cells;
      for (int i = 0; i < q.record().count(); ++i) cells << q.value(i).toString();
      rows << cells.join(QLatin1Char('|'));
    }
    return rows;
  }

  QStringList messages() const {
    QStringList texts;
    for (const auto& r : platform::Dialogs::history())
      if (r.kind == QLatin1String("MsgBox")) texts << r.text;
    return texts;
  }

  std::unique_ptr<IsolatedFolders> folders_;
  QString path_;
  QSqlDatabase db_;
};

}  // namespace kelvane::test
