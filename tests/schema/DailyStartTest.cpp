// The main program prepares its job database at start-up.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include "core/db/Database.h"
#include "core/schema/Schema.h"
#include "tests/schema/SchemaFixtures.h"
#include "tests/support/TestSupport.h"

using namespace kelvane;
using namespace kelvane::test;

namespace {

int runDaily(const IsolatedFolders& folders) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("KELVANE_MESSAGE_LOG", folders.root() + "/messages.log");
  env.insert("KELVANE_QUIT_AFTER_MS", "200");
  env.insert("KELVANE_CONFIG_DIR", folders.settings());
  env.insert("KELVANE_PROGRAM_DIR", folders.program());
  p.setProcessEnvironment(env);
  p.start(BuiltProgram("daily"), {});
  EXPECT_TRUE(p.waitForFinished(60000));
  return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

}  // namespace

TEST(DailyStart, OldDatabaseIsUpgradedAtStart) {
  IsolatedFolders folders;
  folders.create();
  const QString path = folders.program() + "/qzxmast.mdb";
  {
    const QSqlDatabase db = db::Create(path);
    RunSql(db, "PRAGMA application_id = 0;"
               "CREATE TABLE tblJOB ([Job ID] TEXT, Company TEXT);"
               "INSERT INTO tblJOB VALUES ('OLD-1', 'Acme');"
               "CREATE TABLE TBKTBLTOOLGROUPS ([Tool Group] TEXT, Type TEXT, Filename1 TEXT, [Filename1-90] TEXT)");
  }
  db::Close(path);
  EXPECT_EQ(runDaily(folders), 0);
  const QSqlDatabase db = db::Open(path);
  EXPECT_TRUE(db::ColumnNames(db, "tblJOB").contains("CA_TYPE"));
  EXPECT_TRUE(db::TableExists(db, "tbljobdateitems"));
  EXPECT_EQ(db::Scalar(db, "SELECT Company FROM tblJOB WHERE [Job ID] = 'OLD-1'").toString(), "Acme");
  EXPECT_GT(db::Scalar(db, "SELECT count(*) FROM TBKTBLTOOLGROUPS").toInt(), 10);
  EXPECT_TRUE(QFileInfo::exists(folders.program() + "/Bhastuff/RS90PB.bmp"));
  db::Close(path);
}

TEST(DailyStart, DamagedDatabaseIsNeitherChangedNorACrash) {
  IsolatedFolders folders;
  folders.create();
  const QString path = folders.program() + "/qzxmast.mdb";
  WriteAll(path, QByteArray("SQLite format 3") + QByteArray(1, '\0') + QByteArray(300, 'z'));
  const QByteArray before = ReadAll(path);
  EXPECT_EQ(runDaily(folders), 0);
  EXPECT_EQ(ReadAll(path), before);
}
