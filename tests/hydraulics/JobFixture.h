#pragma once
// A job database of the registry's tables in a temporary program folder, made the session's
// current job (J1) in oilfield units; rows are added by each test as SQL text.

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <memory>

#include "core/db/Database.h"
#include "core/schema/Template.h"
#include "core/session/Session.h"
#include "core/units/UnitSet.h"
#include "platform/Dialogs.h"
#include "tests/support/TestSupport.h"

namespace kelvane::test {

class HydraulicsJobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSession();
    platform::Dialogs::script({});
    platform::Dialogs::clearHistory();
    folders_ = std::make_unique<IsolatedFolders>();
    folders_->create();
    path_ = folders_->program() + QStringLiteral("/qzxmast.mdb");
    db_ = db::Create(path_);
    schema::CreateSchema(db_);
    Session& s = session();
    s.context.JobDatabasePath = path_;
    s.context.CurrentJobID = QStringLiteral("J1");
    for (units::Quantity q : units::kAllQuantities) units::UnitSets()[1].SetFactor(q, 1);
  }
  void TearDown() override {
    db_ = QSqlDatabase();
    db::Close(path_);
    folders_.reset();
    ResetSession();
  }
  void sql(const QString& statement, const QVariantList& values = {}) { db::Exec(db_, statement, values); }

  std::unique_ptr<IsolatedFolders> folders_;
  QString path_;
  QSqlDatabase db_;
};

}  // namespace kelvane::test
