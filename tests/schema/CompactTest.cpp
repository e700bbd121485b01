// Compaction of the job database.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include "core/db/Database.h"
#include "core/schema/Compact.h"
#include "tests/schema/SchemaFixtures.h"
#include "tests/support/TestSupport.h"

using namespace kelvane;
using namespace kelvane::test;

namespace {

// A database that has grown and then lost most of its rows.
QString grownDatabase(DbFolder& folder) {
  const QSqlDatabase db = folder.create("job.mdb", "CREATE TABLE items (id INTEGER, note TEXT)");
  {
    db::Transaction tx(db);
    for (int i = 0; i < 4000; ++i)
      db::Exec(db, "INSERT INTO items VALUES (?, ?)", {i, QString(200, QChar('x' + i % 3))});
    tx.commit();
  }
  db::Exec(db, "DELETE FROM items WHERE id >= 100");
  db::Close(folder.path("job.mdb"));
  return folder.path("job.mdb");
}

}  // namespace

TEST(Compact, ShrinksTheFileAndKeepsEveryRow) {
  DbFolder folder;
  const QString path = grownDatabase(folder);
  const qint64 before = QFileInfo(path).size();
  // A left-over temporary file of an interrupted compaction does not block this one.
  WriteAll(path + ".compacting", "half a file");
  ASSERT_TRUE(schema::CompactDB(path));
  EXPECT_LT(QFileInfo(path).size(), before / 4);
  EXPECT_FALSE(QFileInfo::exists(path + ".compacting"));
  const QSqlDatabase db = db::Open(path);
  EXPECT_EQ(db::Scalar(db, "PRAGMA integrity_check").toString(), "ok");
  EXPECT_EQ(db::Scalar(db, "SELECT count(*) FROM items").toInt(), 100);
  EXPECT_EQ(db::Scalar(db, "PRAGMA application_id").toInt(), db::kApplicationId);
  db::Close(path);
}

TEST(Compact, FailedReplaceLeavesTheOriginalIntact) {
  DbFolder folder;
  const QString path = grownDatabase(folder);
  const QByteArray before = ReadAll(path);
  // Stopped half-way through rewriting the file.
  schema::InterruptCompactionForTesting(50);
  QString why;
  EXPECT_FALSE(schema::CompactDB(path, &why));
  schema::InterruptCompactionForTesting(0);
  EXPECT_TRUE(why.contains("was not compacted")) << why.toStdString();
  db::Close(path);
  EXPECT_EQ(ReadAll(path), before);
  EXPECT_FALSE(QFileInfo::exists(path + ".compacting"));
  EXPECT_TRUE(schema::CompactDB(path));  // and the next attempt works
}

TEST(Compact, DamagedOrForeignFilesAreLeftAsTheyWere) {
  DbFolder folder;
  const QString path = grownDatabase(folder);
  // Damage a page that holds rows still in use (the first rows follow the schema page).
  QByteArray bytes = ReadAll(path);
  for (int i = 0; i < 4096; ++i) bytes[2 * 4096 + i] = char(0x5A);
  WriteAll(path, bytes);
  EXPECT_FALSE(schema::CompactDB(path));
  EXPECT_EQ(ReadAll(path), bytes);

  const QString text = folder.path("text.mdb");
  WriteAll(text, "not a database");
  EXPECT_FALSE(schema::CompactDB(text));
  EXPECT_EQ(ReadAll(text), QByteArray("not a database"));
  EXPECT_FALSE(schema::CompactDB(folder.path("missing.mdb")));
  EXPECT_FALSE(QFileInfo::exists(folder.path("missing.mdb")));
}

TEST(Compact, ReadOnlyFileEndsUpWritable) {
  DbFolder folder;
  const QString path = grownDatabase(folder);
  QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
  ASSERT_TRUE(schema::CompactDB(path));
  EXPECT_TRUE(QFile::permissions(path) & QFileDevice::WriteOwner);
}

TEST(Compact, OpenConnectionOfThisProgramIsClosedFirst) {
  DbFolder folder;
  const QString path = grownDatabase(folder);
  const QSqlDatabase db = db::Open(path);
  db::Exec(db, "INSERT INTO items VALUES (-1, 'still in the log')");
  ASSERT_TRUE(schema::CompactDB(path));
  EXPECT_EQ(db::Scalar(db::Open(path), "SELECT note FROM items WHERE id = -1").toString(), "still in the log");
  db::Close(path);
}

// A second program saving rows while the job database is compacted again and again.
TEST(Compact, ASecondProgramSavingRowsDuringManyCompactionsLosesNone) {
  DbFolder folder;
  const QString path = grownDatabase(folder);
  const QString acknowledged = folder.path("acknowledged.txt");
  const QString stop = folder.path("stop");
  // The second program: one of its own, built beside this test.
  QProcess writer;
  writer.start(QCoreApplication::applicationDirPath() + "/compact_race_writer", {path, acknowledged, stop});
  ASSERT_TRUE(writer.waitForStarted());
  // The writer is saving before the first compaction.
  QElapsedTimer clock;
  clock.start();
  while (ReadAll(acknowledged).isEmpty() && clock.elapsed() < 10000) QThread::msleep(5);

  int compacted = 0;
  QStringList refusals;
  // At least twenty compactions, and on a busy machine as many more as it takes for the
  // writer to have saved a fair number of rows among them (within half a minute).
  QElapsedTimer race;
  race.start();
  for (int trial = 0;
       trial < 20 || ((compacted == 0 || ReadAll(acknowledged).count('\n') <= 20) && race.elapsed() < 30000); ++trial) {
    QString why;
    if (schema::CompactDB(path, &why)) ++compacted;
    else refusals << why;
    db::Close(path);  // the next trial opens the file afresh, as another run would
    QThread::msleep(7);
  }
  WriteAll(stop, "stop");
  ASSERT_TRUE(writer.waitForFinished(30000));
  EXPECT_EQ(writer.exitCode(), 0) << writer.readAllStandardOutput().toStdString();

  for (const QString& why : refusals) EXPECT_TRUE(why.contains("in use by another program")) << why.toStdString();
  EXPECT_GT(compacted, 0);
  const QSqlDatabase db = db::Open(path);
  EXPECT_EQ(db::Scalar(db, "PRAGMA integrity_check").toString(), "ok");
  const QList<QByteArray> ids = ReadAll(acknowledged).split('\n');
  int missing = 0, saved = 0;
  for (const QByteArray& id : ids) {
    if (id.isEmpty()) continue;
    ++saved;
    if (db::Scalar(db, "SELECT count(*) FROM items WHERE id = ?", {id.toInt()}).toInt() != 1) ++missing;
  }
  EXPECT_GT(saved, 20);
  EXPECT_EQ(missing, 0) << "of " << saved << " acknowledged rows";
  EXPECT_EQ(db::Scalar(db, "SELECT count(*) FROM items WHERE id < 100").toInt(), 100);
  db::Close(path);
}
