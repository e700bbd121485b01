#pragma once
// The fixture of the asset windows' tests: a fresh job database with the whole schema as the
// session's job database, scripted dialogs with an empty history, and a clean session.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include "core/db/Database.h"
#include "core/schema/Template.h"
#include "core/session/Session.h"
#include "platform/Dialogs.h"
#include "tests/grid/Fixture.h"

namespace kelvane::test {

struct JobDatabaseTest : ::testing::Test {
  FixtureDb fx{QString()};
  void SetUp() override {
    ResetSession();
    platform::Dialogs::script({});
    platform::Dialogs::clearHistory();
    schema::CreateSchema(fx.db());
    session().context.JobDatabasePath = fx.path();
  }
  void TearDown() override { ResetSession(); }
  QString stored(const QString& sql) const { return db::Scalar(fx.db(), sql).toString(); }
  static QStringList messages() {
    QStringList out;
    for (const platform::DialogRecord& r : platform::Dialogs::history()) out << r.text;
    return out;
  }
};

}  // namespace kelvane::test
