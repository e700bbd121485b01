// The main program prepares its job database at start-up.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include "core/db/Database.h"
#include "core/schema/Schema.h"
#include "core/schema/Template.h"
#include "tests/schema/SchemaFixtures.h"
#include "tests/support/ForeignDatabase.h"
#include "tests/support/NewerDatabase.h"
#include "tests/support/TestSupport.h"

using namespace kelvane;
using namespace kelvane::test;

namespace {

int runDaily(const IsolatedFolders& folders, const QString& answers = QString()) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  if (!answers.isEmpty()) env.insert("KELVANE_MESSAGE_ANSWERS", answers);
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
    RunSql(db,
           "PRAGMA application_id = 0;"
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

// Another program's file whose tblJOB lacks the job fields: a user ready to say Yes to every
// question is asked none; one message says why, and the file stays as it was.
TEST(DailyStart, AForeignJobTableWithoutTheJobFieldsIsRefusedWithOneMessage) {
  IsolatedFolders folders;
  folders.create();
  const QString path = folders.program() + "/qzxmast.mdb";
  MakeForeignDatabase(path,
                      {"CREATE TABLE tblJOB (Customer TEXT, Amount REAL)", "INSERT INTO tblJOB VALUES ('Smith', 1)"});
  const QByteArray before = ReadAll(path);
  EXPECT_EQ(runDaily(folders, "Yes,Yes,Yes,Yes"), 0);
  const QList<QByteArray> lines = ReadAll(folders.root() + "/messages.log").split('\n');
  // (The program folder has none of the installed files here: what is said about them is not counted.)
  QStringList messages;
  for (const QByteArray& line : lines)
    if (line.contains("qzxmast.mdb") || line.contains("YesNo")) messages << QString::fromUtf8(line);
  ASSERT_EQ(messages.size(), 1) << messages.join('\n').toStdString();
  EXPECT_TRUE(messages[0].contains(path + " is not a job database of this system")) << messages[0].toStdString();
  EXPECT_FALSE(messages[0].contains("YesNo")) << "nothing is asked";
  EXPECT_EQ(ReadAll(path), before);
  EXPECT_EQ(QDir(folders.program()).entryList({"*before-upgrade*"}), QStringList());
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

// A job database a newer version of the program has used: start-up, with and without the
// compaction at start, opens it without a change to a byte of it and says once why it cannot
// be changed, whatever mode the newer version left its file in.
TEST(DailyStart, ADatabaseOfANewerVersionIsNeverChanged) {
  struct Case {
    const char* journalMode;
    bool compactAtStart;
  };
  for (const Case& c : {Case{"wal", false}, Case{"delete", true}}) {
    SCOPED_TRACE(c.journalMode);
    IsolatedFolders folders;
    folders.create();
    const QString path = folders.program() + "/qzxmast.mdb";
    schema::CreateBlankJobDatabase(path);
    db::Close(path);
    ASSERT_TRUE(MakeNewerJobDatabase(path, c.journalMode));
    if (c.compactAtStart) WriteAll(folders.settings() + "/Torvish.ini", "[DATABASE]\nRepairDBFlag=-1\n");
    const QString before = FileSha256(path);

    EXPECT_EQ(runDaily(folders, "Yes,Yes,Yes,Yes"), 0);
    EXPECT_EQ(FileSha256(path), before);
    QStringList told;
    for (const QByteArray& line : ReadAll(folders.root() + "/messages.log").split('\n'))
      if (line.contains("qzxmast.mdb") || line.contains("YesNo")) told << QString::fromUtf8(line);
    ASSERT_EQ(told.size(), 1) << told.join('\n').toStdString();
    EXPECT_TRUE(told[0].contains(
        "This job database was made by a newer version of the program: it is opened read-only, and changes "
        "cannot be saved.\\n\\n" +
        path))
        << told[0].toStdString();
    EXPECT_EQ(QDir(folders.program()).entryList({"*before-upgrade*", "*.compacting*"}), QStringList());
    // Nor is anything left beside it.
    EXPECT_EQ(QDir(folders.program()).entryList({"qzxmast.mdb*"}), QStringList{"qzxmast.mdb"});
  }
}
