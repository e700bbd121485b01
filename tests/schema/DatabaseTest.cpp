// The database layer: what it refuses to open, read-only files, transactions, copies.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>
#include <optional>

#include "core/db/Database.h"
#include "core/db/FileAccess.h"
#include "core/db/Statement.h"
#include "tests/schema/SchemaFixtures.h"
#include "tests/support/PlainReader.h"
#include "tests/support/SecondProgram.h"
#include "tests/support/TestSupport.h"

using namespace kelvane;
using namespace kelvane::test;

namespace {

QString openError(const QString& path) {
  try {
    db::Open(path);
  } catch (const db::DbError& e) {
    return e.message();
  }
  return QString();
}

}  // namespace

TEST(Database, RefusesFilesThatAreNotOursAndLeavesThemAlone) {
  DbFolder folder;
  // A database of ours, cut short as by an interrupted copy.
  const QString good = folder.path("good.mdb");
  {
    const QSqlDatabase db = folder.create("good.mdb", "CREATE TABLE t (a TEXT)");
    RunSql(db, "INSERT INTO t VALUES ('x')");
    db::Close(good);
  }
  const QByteArray complete = ReadAll(good);
  WriteAll(folder.path("truncated.mdb"), complete.left(complete.size() - 1000));
  WriteAll(folder.path("text.mdb"), "Standard Jet DB\nnot really");
  WriteAll(folder.path("empty.mdb"), "");
  // An SQLite file of another program (its own application id).
  QByteArray foreign = complete;
  foreign[68] = 0x12;
  WriteAll(folder.path("foreign.mdb"), foreign);

  for (const char* name : {"truncated.mdb", "text.mdb", "empty.mdb", "foreign.mdb"}) {
    const QString path = folder.path(name);
    const QByteArray before = ReadAll(path);
    const QString err = openError(path);
    EXPECT_TRUE(err.contains(path)) << name << ": " << err.toStdString();
    EXPECT_EQ(ReadAll(path), before) << name;
    EXPECT_FALSE(QFileInfo::exists(path + "-wal")) << name;
  }
  // A missing file is reported, never created.
  const QString missing = folder.path("missing.mdb");
  EXPECT_TRUE(openError(missing).contains("does not exist"));
  EXPECT_FALSE(QFileInfo::exists(missing));
  EXPECT_TRUE(openError(folder.path("")).contains("folder"));
  EXPECT_TRUE(openError(good).isEmpty());
}

TEST(Database, ReadOnlyFileOpensReadOnlyAndStaysUnchanged) {
  DbFolder folder;
  const QString path = folder.path("ro.mdb");
  {
    folder.create("ro.mdb", "CREATE TABLE t (a TEXT); INSERT INTO t VALUES ('x')");
    db::Close(path);
  }
  const QByteArray before = ReadAll(path);
  QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
  if (QFileInfo(path).isWritable()) GTEST_SKIP() << "running with rights that ignore file permissions";
  const QSqlDatabase db = db::Open(path);
  EXPECT_TRUE(db::IsReadOnly(db));
  EXPECT_EQ(db::Scalar(db, "SELECT a FROM t").toString(), "x");
  EXPECT_THROW(db::Exec(db, "INSERT INTO t VALUES ('y')"), db::DbError);
  db::Close(path);
  EXPECT_EQ(ReadAll(path), before);
  QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// A folder the user may not write (a read-only program folder, a share): its databases are
// read, whatever journal mode they were left in, and never written, nor is anything put
// beside them.
TEST(Database, AFileInAReadOnlyFolderIsReadAndNeverWritten) {
  for (const char* mode : {"wal", "delete"}) {
    SCOPED_TRACE(mode);
    DbFolder folder;
    const QString dir = folder.path("readonly");
    ASSERT_TRUE(QDir().mkpath(dir));
    const QString path = dir + "/jobs.mdb";
    {
      const QSqlDatabase db = db::Create(path);
      RunSql(db,
             QStringLiteral("CREATE TABLE t (a TEXT); INSERT INTO t VALUES ('x'); PRAGMA journal_mode = %1").arg(mode));
    }
    db::Close(path);
    const QString before = FileSha256(path);
    const QStringList files = QDir(dir).entryList(QDir::Files);
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                   QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);
    if (QFileInfo(dir).isWritable()) {
      QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
      GTEST_SKIP() << "running with rights that ignore folder permissions";
    }
    QString opened, written;
    try {
      const QSqlDatabase db = db::Open(path);
      EXPECT_TRUE(db::IsReadOnly(db));
      EXPECT_EQ(db::Scalar(db, "SELECT a FROM t").toString(), "x");
      try {
        db::Exec(db, "INSERT INTO t VALUES ('y')");
      } catch (const db::DbError& e) {
        written = e.message();
      }
    } catch (const db::DbError& e) {
      opened = e.message();
    }
    db::Close(path);
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(opened.toStdString(), "");
    EXPECT_EQ(written.toStdString(), "The database is read-only: changes cannot be saved.");
    EXPECT_EQ(FileSha256(path), before);
    EXPECT_EQ(QDir(dir).entryList(QDir::Files).join(' ').toStdString(), files.join(' ').toStdString());
  }
}

TEST(Database, NestedTransactionThatFailedDoomsTheOuterOne) {
  DbFolder folder;
  const QSqlDatabase db = folder.create("t.mdb", "CREATE TABLE t (a INTEGER)");
  {
    db::Transaction outer(db);
    db::Exec(db, "INSERT INTO t VALUES (1)");
    try {
      db::Transaction inner(db);
      db::Exec(db, "INSERT INTO t VALUES (2)");
      throw std::runtime_error("step failed");
    } catch (const std::runtime_error&) {
      // The caller carries on as if the step were optional ...
    }
    db::Exec(db, "INSERT INTO t VALUES (3)");
    EXPECT_THROW(outer.commit(), db::DbError);  // ... but half a change is never saved.
  }
  EXPECT_EQ(db::Scalar(db, "SELECT count(*) FROM t").toInt(), 0);

  {  // Committed inner transactions join the outer one.
    db::Transaction outer(db);
    {
      db::Transaction inner(db);
      db::Exec(db, "INSERT INTO t VALUES (4)");
      inner.commit();
    }
    outer.commit();
  }
  {  // An outer transaction ended without commit keeps nothing.
    db::Transaction outer(db);
    db::Exec(db, "INSERT INTO t VALUES (5)");
  }
  EXPECT_EQ(db::Scalar(db, "SELECT group_concat(a) FROM t").toString(), "4");
  // The doom does not outlive its transaction.
  db::Transaction next(db);
  db::Exec(db, "INSERT INTO t VALUES (6)");
  EXPECT_NO_THROW(next.commit());
}

TEST(Database, CopyThroughTheEngineHoldsTheLogAndReplacesTheTargetWhole) {
  DbFolder folder;
  const QString path = folder.path("src.mdb");
  const QSqlDatabase db = folder.create("src.mdb", "CREATE TABLE t (a TEXT)");
  const QString copy = folder.path("copy.mdb");
  WriteAll(copy, "an older copy");
  {
    // The commits stay in the log: the file alone lacks them.
    const db::HeldCheckpoints held(path);
    for (int i = 0; i < 50; ++i) db::Exec(db, "INSERT INTO t VALUES (?)", {QString::number(i)});
    QString why;
    EXPECT_TRUE(db::CopyDatabase(db, copy, &why)) << why.toStdString();
  }
  EXPECT_FALSE(QFileInfo::exists(copy + ".partial"));
  const QSqlDatabase c = db::Open(copy);
  EXPECT_EQ(db::Scalar(c, "SELECT count(*) FROM t").toInt(), 50);
  EXPECT_EQ(db::Scalar(c, "PRAGMA application_id").toInt(), db::kApplicationId);
  db::Close(copy);
}

// The copy is the committed database wherever its commits lie: in the file alone (copied as
// it stands), in the log another reader keeps from the file, or in the log while checkpoints
// are held. Every kind of copy replaces the target whole and leaves nothing beside it.
TEST(Database, CopyHoldsEveryCommitWhereverItLies) {
  struct Case {
    const char* name;
    db::CopyKind kind;
    bool readerKeepsTheLog;
    bool checkpointsHeld;
  };
  const Case cases[] = {
      {"file alone, kept", db::CopyKind::Kept, false, false},
      {"file alone, private", db::CopyKind::Private, false, false},
      {"log kept by a reader", db::CopyKind::Private, true, false},
      {"checkpoints held", db::CopyKind::Private, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DbFolder folder;
    const QString path = folder.path("src.mdb");
    const QSqlDatabase db = folder.create("src.mdb", "CREATE TABLE t (a TEXT)");
    for (int i = 0; i < 20; ++i) db::Exec(db, "INSERT INTO t VALUES (?)", {QString::number(i)});
    const QString copy = folder.path("copy.mdb");
    WriteAll(copy, "an older copy");
    {
      QSqlDatabase reader = QSqlDatabase::addDatabase("QSQLITE", "reader");
      reader.setDatabaseName(path);
      ASSERT_TRUE(reader.open());
      QSqlQuery read(reader);
      if (c.readerKeepsTheLog) {
        ASSERT_TRUE(read.exec("BEGIN") && read.exec("SELECT count(*) FROM t") && read.next());
      }
      std::optional<db::HeldCheckpoints> held;
      if (c.checkpointsHeld) held.emplace(path);
      // Changes after the reader's start: an update, a deletion, more rows.
      db::Exec(db, "UPDATE t SET a = 'changed' WHERE a = '3'");
      db::Exec(db, "DELETE FROM t WHERE a = '4'");
      for (int i = 20; i < 50; ++i) db::Exec(db, "INSERT INTO t VALUES (?)", {QString::number(i)});
      if (c.readerKeepsTheLog || c.checkpointsHeld) {
        EXPECT_GT(QFileInfo(path + "-wal").size(), 0);
      }
      QString why;
      EXPECT_TRUE(db::CopyDatabase(db, copy, &why, c.kind)) << why.toStdString();
      read.finish();
      if (c.readerKeepsTheLog) read.exec("COMMIT");
      reader.close();
    }
    QSqlDatabase::removeDatabase("reader");
    EXPECT_FALSE(QFileInfo::exists(copy + ".partial"));
    EXPECT_FALSE(QFileInfo::exists(copy + ".partial-journal"));
    const QSqlDatabase copied = db::Open(copy);
    EXPECT_EQ(db::Scalar(copied, "SELECT count(*) FROM t").toInt(), 49);
    EXPECT_EQ(db::Scalar(copied, "SELECT count(*) FROM t WHERE a IN ('changed', '49')").toInt(), 2);
    EXPECT_EQ(db::Scalar(copied, "PRAGMA integrity_check").toString(), "ok");
    EXPECT_EQ(db::Scalar(copied, "PRAGMA application_id").toInt(), db::kApplicationId);
    db::Close(copy);
    db::Close(path);
  }
}

// A copy by path reads the file on a connection of its own that cannot fold a log into it: a
// file in rollback mode is whole by itself, while one in WAL mode may hold commits in its log
// that only the engine reads (another program's reader keeps them from the file).
TEST(Database, CopyOfAFileByPathHoldsTheCommitsOfItsLog) {
  for (const bool wal : {false, true}) {
    SCOPED_TRACE(wal ? "WAL mode, a reader keeps the log" : "rollback mode");
    DbFolder folder;
    const QString path = folder.path("src.mdb");
    {
      const QSqlDatabase db = folder.create("src.mdb", "CREATE TABLE t (a TEXT)");
      for (int i = 0; i < 20; ++i) db::Exec(db, "INSERT INTO t VALUES (?)", {QString::number(i)});
    }
    db::Close(path);
    const QString copy = folder.path("copy.mdb");
    {
      QSqlDatabase writer = QSqlDatabase::addDatabase("QSQLITE", "writer");
      QSqlDatabase reader = QSqlDatabase::addDatabase("QSQLITE", "reader");
      writer.setDatabaseName(path);
      reader.setDatabaseName(path);
      ASSERT_TRUE(writer.open() && reader.open());
      QSqlQuery write(writer), read(reader);
      ASSERT_TRUE(write.exec(wal ? "PRAGMA journal_mode = WAL" : "PRAGMA journal_mode = DELETE"));
      if (wal) {
        ASSERT_TRUE(read.exec("BEGIN") && read.exec("SELECT count(*) FROM t") && read.next());
      }
      ASSERT_TRUE(write.exec("UPDATE t SET a = 'changed' WHERE a = '3'") && write.exec("DELETE FROM t WHERE a = '4'"));
      for (int i = 20; i < 50; ++i) ASSERT_TRUE(write.exec(QStringLiteral("INSERT INTO t VALUES ('%1')").arg(i)));
      if (wal) {
        EXPECT_GT(QFileInfo(path + "-wal").size(), 0);
      }
      QString why;
      EXPECT_TRUE(db::CopyDatabaseFile(path, copy, &why, db::CopyKind::Private)) << why.toStdString();
      read.finish();
      if (wal) read.exec("COMMIT");
      write.finish();
      writer.close();
      reader.close();
    }
    QSqlDatabase::removeDatabase("writer");
    QSqlDatabase::removeDatabase("reader");
    EXPECT_FALSE(QFileInfo::exists(copy + ".partial"));
    const QSqlDatabase copied = db::Open(copy);
    EXPECT_EQ(db::Scalar(copied, "SELECT count(*) FROM t").toInt(), 49);
    EXPECT_EQ(db::Scalar(copied, "SELECT count(*) FROM t WHERE a IN ('changed', '49')").toInt(), 2);
    EXPECT_EQ(db::Scalar(copied, "PRAGMA integrity_check").toString(), "ok");
    db::Close(copy);
  }
}

// The rows of t that the file `path` holds by itself, without its log: read from a copy of the
// file alone, named `name`.
int RowsInTheFileAlone(const DbFolder& folder, const QString& path, const QString& name) {
  const QString copy = folder.path(name);
  EXPECT_TRUE(QFile::copy(path, copy));
  const int n = db::Scalar(db::Open(copy), "SELECT count(*) FROM t").toInt();
  db::Close(copy);
  return n;
}

// A series of commits under HeldCheckpoints stays in the log until the last holder ends; then
// the file alone holds every one of them, as after any commit without a holder.
TEST(Database, HeldCheckpointsFoldTheLogIntoTheFileOnceAtTheEnd) {
  DbFolder folder;
  const QString path = folder.path("held.mdb");
  const QSqlDatabase db = folder.create("held.mdb", "CREATE TABLE t (a INTEGER)");
  const auto rowsInTheFileAlone = [&](const QString& name) { return RowsInTheFileAlone(folder, path, name); };
  db::Exec(db, "INSERT INTO t VALUES (1)");
  EXPECT_EQ(rowsInTheFileAlone("c1.mdb"), 1);
  {
    const db::HeldCheckpoints outer(path);
    {
      const db::HeldCheckpoints inner(path);
      for (int i = 2; i <= 4; ++i) {
        db::Transaction t(db);
        db::Exec(db, "INSERT INTO t VALUES (?)", {i});
        t.commit();
      }
    }
    EXPECT_EQ(db::Scalar(db, "SELECT count(*) FROM t").toInt(), 4);
    EXPECT_EQ(rowsInTheFileAlone("c2.mdb"), 1) << "held in the log while a holder lives";
  }
  EXPECT_EQ(rowsInTheFileAlone("c3.mdb"), 4);
  db::Exec(db, "INSERT INTO t VALUES (5)");
  EXPECT_EQ(rowsInTheFileAlone("c4.mdb"), 5) << "each commit is folded in again";
  db::Close(path);
}

// Held checkpoints keep a long series of commits out of the file only until the log has grown
// long: the file then takes what the log holds, so that little lies outside it at any time.
TEST(Database, HeldCheckpointsStillFoldALongLog) {
  DbFolder folder;
  const QString path = folder.path("long.mdb");
  const QSqlDatabase db = folder.create("long.mdb", "CREATE TABLE t (a BLOB)");
  const db::HeldCheckpoints held(path);
  // Each commit a page and more: well past a thousand pages of log.
  for (int i = 0; i < 1200; ++i) db::Exec(db, "INSERT INTO t VALUES (zeroblob(5000))");
  EXPECT_GE(RowsInTheFileAlone(folder, path, "copy.mdb"), 500);
  db::Close(path);
}

// What the file `path` is by itself, without its log, as a copy of it mailed or renamed away
// would be: the engine's check of a copy of its bytes ("ok"), or the error that keeps the copy
// from opening.
QString CheckOfTheFileAlone(const DbFolder& folder, const QString& path, const QString& name) {
  const QString copy = folder.path(name);
  QFile::remove(copy);
  EXPECT_TRUE(QFile::copy(path, copy));
  QString check;
  try {
    check = db::Scalar(db::Open(copy), "PRAGMA integrity_check").toString();
  } catch (const db::DbError& e) {
    check = e.message();
  }
  db::Close(copy);
  return check;
}

// A fold of the log into the file never stops short of the log's end, where a reader of another
// program began its read inside the log (after commits that held checkpoints kept there, or
// after one that an earlier reader kept out): the engine would copy only the pages whose newest
// version lies before the reader's mark, and leave the file alone no database. The fold waits
// for the read, the file alone stays the whole database it was, and it takes the rest at the
// program's next use once the read has ended.
TEST(Database, AFoldThatAReadWouldStopShortWaitsAndTheFileAloneStaysWhole) {
  for (const bool held : {true, false}) {
    SCOPED_TRACE(held ? "commits held back by the checkpoints" : "a commit kept out by an earlier read");
    DbFolder folder;
    const QString path = folder.path("fold.mdb");
    const QSqlDatabase db = folder.create("fold.mdb", "CREATE TABLE t (a TEXT); CREATE INDEX ta ON t (a)");
    // Rows long enough that later ones change pages (the index's, page 1) the earlier ones did.
    const auto add = [&db](int from, int to) {
      for (int i = from; i < to; ++i)
        db::Exec(db, "INSERT INTO t VALUES (?)", {QString(100, 'x') + QString::number(i)});
    };
    add(0, 200);
    std::optional<db::HeldCheckpoints> holder;
    std::optional<test::PlainReader> earlier;
    if (held) {
      holder.emplace(path);
    } else {
      earlier.emplace(path, "t");
      ASSERT_TRUE(earlier->reading());
    }
    add(200, 400);
    test::PlainReader reader(path, "t");
    ASSERT_TRUE(reader.reading());
    EXPECT_EQ(reader.rows(), 400);
    if (earlier) earlier->end();
    add(400, 600);
    holder.reset();
    EXPECT_EQ(CheckOfTheFileAlone(folder, path, "alone.mdb").toStdString(), "ok");
    reader.end();
    db::CatchUpConnections();
    EXPECT_EQ(CheckOfTheFileAlone(folder, path, "after.mdb").toStdString(), "ok");
    EXPECT_EQ(RowsInTheFileAlone(folder, path, "rows.mdb"), 600);
    db::Close(path);
  }
}

// Commits that another program's read kept out of the file go in when nothing holds them back
// any more: at the next write, and at the program's next use.
TEST(Database, CommitsAReaderKeptOutGoInOnceTheReadEnds) {
  for (const bool byWrite : {true, false}) {
    SCOPED_TRACE(byWrite ? "the next write" : "the next use");
    DbFolder folder;
    const QString path = folder.path("read.mdb");
    const QSqlDatabase db = folder.create("read.mdb", "CREATE TABLE t (a INTEGER); INSERT INTO t VALUES (1)");
    {
      QSqlDatabase reader = QSqlDatabase::addDatabase("QSQLITE", "reader");
      reader.setDatabaseName(path);
      ASSERT_TRUE(reader.open());
      QSqlQuery read(reader);
      ASSERT_TRUE(read.exec("BEGIN") && read.exec("SELECT count(*) FROM t") && read.next());
      db::Exec(db, "INSERT INTO t VALUES (2)");
      db::CatchUpConnections();
      EXPECT_EQ(RowsInTheFileAlone(folder, path, "held.mdb"), 1) << "the read keeps the commit in the log";
      read.finish();
      read.exec("COMMIT");
      reader.close();
    }
    QSqlDatabase::removeDatabase("reader");
    if (byWrite) {
      db::Transaction t(db);
      db::Exec(db, "CREATE TEMP TABLE w (a)");
      t.rollback();
    } else {
      db::CatchUpConnections();
    }
    EXPECT_EQ(RowsInTheFileAlone(folder, path, "copy.mdb"), 2);
    db::Close(path);
  }
}

// Another program folds the log with our commit in it and goes on committing while a read
// holds its last commit in the log: the log is never folded whole again, but the file holds
// every commit of ours, with held checkpoints and after them. Once the file is renamed, what
// the program says the file lacks is the other's alone.
TEST(Database, OurCommitsAreInTheFileThoughLaterCommitsOfAnotherWaitInTheLog) {
  for (const bool held : {true, false}) {
    SCOPED_TRACE(held ? "checkpoints held" : "after held checkpoints");
    DbFolder folder;
    const QString path = folder.path("later.mdb");
    const QSqlDatabase db = folder.create("later.mdb", "CREATE TABLE t (a INTEGER)");
    std::optional<db::HeldCheckpoints> holder(path);
    db::Exec(db, "INSERT INTO t VALUES (1)");
    {
      QSqlDatabase reader = QSqlDatabase::addDatabase("QSQLITE", "reader");
      QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other");
      reader.setDatabaseName(path);
      other.setDatabaseName(path);
      ASSERT_TRUE(reader.open() && other.open());
      QSqlQuery write(other);
      ASSERT_TRUE(write.exec("PRAGMA wal_checkpoint(PASSIVE)"));
      write.finish();
      ASSERT_TRUE(write.exec("INSERT INTO t VALUES (2)"));
      QSqlQuery read(reader);
      ASSERT_TRUE(read.exec("BEGIN") && read.exec("SELECT count(*) FROM t") && read.next());
      ASSERT_TRUE(write.exec("INSERT INTO t VALUES (3)"));
      if (!held) holder.reset();
      EXPECT_EQ(RowsInTheFileAlone(folder, path, "copy.mdb"), 1) << "ours in the file, the other's in the log";
      ASSERT_TRUE(QFile::rename(path, folder.path("moved.mdb")));
      const db::DatabaseName name = db::CheckDatabaseName(path);
      EXPECT_FALSE(name.reachesFile);
      EXPECT_TRUE(name.jobsTheFileLacks.isEmpty());
      EXPECT_FALSE(name.words.contains("rows of t")) << name.words.toStdString();
      read.finish();
      read.exec("COMMIT");
      write.finish();
      reader.close();
      other.close();
    }
    QSqlDatabase::removeDatabase("reader");
    QSqlDatabase::removeDatabase("other");
    holder.reset();
    db::Close(path);
  }
}

// Run binds as the driver does (a null text as NULL), says how many rows changed, and keeps
// the statement for its next use.
TEST(Database, RunBindsAsTheDriverAndCountsTheRowsChanged) {
  DbFolder folder;
  const QString path = folder.path("run.mdb");
  const QSqlDatabase db = folder.create("run.mdb", "CREATE TABLE t (k TEXT PRIMARY KEY, v)");
  for (const char* k : {"a", "b", "c"})
    EXPECT_EQ(db::Run(db, "INSERT INTO t VALUES (?, ?)", {QString::fromLatin1(k), QString()}), 1);
  EXPECT_EQ(db::Scalar(db, "SELECT count(*) FROM t WHERE v IS NULL").toInt(), 3);
  EXPECT_EQ(db::Run(db, "UPDATE t SET v = ? WHERE k <> ?", {2.5, QStringLiteral("a")}), 2);
  EXPECT_EQ(db::Run(db, "DELETE FROM t WHERE k = ?", {QStringLiteral("none")}), 0);
  EXPECT_EQ(db::Run(db, "UPDATE t SET v = ? WHERE k = ?", {QDate(2024, 1, 2), QStringLiteral("a")}), 1);
  EXPECT_EQ(db::Scalar(db, "SELECT v FROM t WHERE k = 'a'").toString(), QStringLiteral("2024-01-02"));
  try {
    db::Run(db, "INSERT INTO t VALUES (?, 1)", {QStringLiteral("a")});
    ADD_FAILURE() << "no error";
  } catch (const db::DbError& e) {
    EXPECT_EQ(e.message(), QStringLiteral("Another row of t has this k already."));
  }
  db::Close(path);
}

TEST(Database, IdentifiersAreQuotedOrRefused) {
  EXPECT_EQ(db::QuoteIdentifier("Lost Time (Hours)"), "[Lost Time (Hours)]");
  EXPECT_EQ(db::QuoteIdentifier("JOB  ID"), "[JOB  ID]");
  EXPECT_THROW(db::QuoteIdentifier("a] ; DROP TABLE x; --"), db::DbError);
  EXPECT_THROW(db::QuoteIdentifier(""), db::DbError);
}

TEST(Database, FailuresAreSaidInWordsWithoutTheStatement) {
  struct Case {
    const char* driver;
    const char* words;
  } cases[] = {
      {"UNIQUE constraint failed: tblJOB.Job ID Unable to fetch row", "Another row of tblJOB has this Job ID already."},
      {"UNIQUE constraint failed: tbljobdate.Job ID, tbljobdate.Date Unable to fetch row",
       "Another row of tbljobdate has this Job ID and Date already."},
      {"UNIQUE constraint failed: tbljobdateitems.JOB ID, tbljobdateitems.DATE, tbljobdateitems.START TIME",
       "Another row of tbljobdateitems has this JOB ID, DATE and START TIME already."},
      {"NOT NULL constraint failed: tblBHAINFO.BHA #", "BHA # must not be empty."},
      {"database is locked Unable to fetch row", "The database is in use by another program; try again in a moment."},
      {"attempt to write a readonly database Unable to fetch row",
       "The database is read-only: changes cannot be saved."},
      {"no such table: tblNothing Unable to execute statement", "The table tblNothing is missing from the database."},
      {"no such column: Wibble Unable to execute statement", "The field Wibble is missing from the database."},
      {"database disk image is malformed", "The database file is damaged."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(db::DescribeSqlError(QString::fromLatin1(c.driver)), QString::fromLatin1(c.words));

  DbFolder folder;
  const QString path = folder.path("words.mdb");
  const QSqlDatabase db = folder.create("words.mdb", "CREATE TABLE t (k TEXT PRIMARY KEY)");
  db::Exec(db, QStringLiteral("INSERT INTO t VALUES ('a')"));
  try {
    db::Exec(db, QStringLiteral("INSERT INTO t VALUES (?)"), {QStringLiteral("a")});
    ADD_FAILURE() << "no error";
  } catch (const db::DbError& e) {
    EXPECT_EQ(e.message(), QStringLiteral("Another row of t has this k already."));
    EXPECT_EQ(e.uniqueConstraint(), QStringLiteral("t.k"));
    EXPECT_EQ(e.statement(), QStringLiteral("INSERT INTO t VALUES (?)"));
  }
  db::Close(path);
}

// Two programs on one file: a save that meets the other's lock says so in one sentence, and
// a save waiting behind the other's long series of short transactions gets its turn.

const QString kBusySentence = QStringLiteral("The database is in use by another program; try again in a moment.");

TEST(Database, EverySaveThatMeetsABusyFileSaysTheOneSentence) {
  DbFolder folder;
  const QString path = folder.path("busy.mdb");
  const QSqlDatabase db = folder.create("busy.mdb", "CREATE TABLE t (a TEXT)");
  test::SecondProgram saving("HoldsTheWriteLock", {path});
  ASSERT_TRUE(saving.waitFor("holding")) << saving.errors().toStdString();
  db::SetBusyTimeout(db, 200);
  const QString insert = QStringLiteral("INSERT INTO t VALUES ('x')");
  const struct {
    const char* what;
    std::function<void()> save;
  } cases[] = {
      {"a change of several rows",
       [&] {
         db::Transaction t(db);
         db::Exec(db, insert);
         t.commit();
       }},
      {"a single statement", [&] { db::Exec(db, insert); }},
      {"a statement run straight on SQLite", [&] { db::Statement(db, insert).run(); }},
      {"a part of a change on its own",
       [&] {
         db::Savepoint part(db);
         db::Exec(db, insert);
         part.release();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      c.save();
      ADD_FAILURE() << "saved while the other program holds the file";
    } catch (const db::DbError& e) {
      EXPECT_EQ(e.message(), kBusySentence);
    }
  }
  saving.tell("release");
  EXPECT_EQ(saving.finish(), 0) << saving.errors().toStdString();
  db::SetBusyTimeout(db, db::kBusyTimeoutMs);
  EXPECT_EQ(db::Scalar(db, "SELECT count(*) FROM t").toInt(), 0);
  db::Exec(db, insert);
  EXPECT_EQ(db::Scalar(db, "SELECT count(*) FROM t").toInt(), 1);
  db::Close(path);
}

// Another program's long series of short write transactions one right after the other (as a
// batch import loads file after file), through the transactions every save of ours uses, for
// the milliseconds given.
KELVANE_SECOND_PROGRAM_ROLE(RunsASeriesOfTransactions) {
  const QSqlDatabase db = db::Open(arguments[0]);
  const int ms = arguments[1].toInt();
  QElapsedTimer clock;
  clock.start();
  int committed = 0;
  while (clock.elapsed() < ms) {
    db::Transaction t(db);
    db::Exec(db, "UPDATE series SET n = n + 1");
    t.commit();
    if (++committed == 1) test::SecondProgramSays("running");
  }
  return 0;
}

TEST(Database, ASaveWaitingBehindAnotherProgramsSeriesOfTransactionsGetsThrough) {
  DbFolder folder;
  const QString path = folder.path("series.mdb");
  const QSqlDatabase db =
      folder.create("series.mdb",
                    "CREATE TABLE series (n INTEGER);"
                    "CREATE TABLE saves (k INTEGER);"
                    "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 40000) "
                    "INSERT INTO series SELECT i FROM c");
  test::SecondProgram batch("RunsASeriesOfTransactions", {path, "4000"});
  ASSERT_TRUE(batch.waitFor("running")) << batch.errors().toStdString();
  // Each save may wait half a second for its turn: many times what one of the series'
  // transactions takes.
  db::SetBusyTimeout(db, 500);
  QStringList refused;
  int saved = 0;
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 2500) {
    try {
      db::Transaction t(db);
      db::Exec(db, "INSERT INTO saves VALUES (?)", {saved + 1});
      t.commit();
      ++saved;
    } catch (const db::DbError& e) {
      refused << e.message();
    }
  }
  db::SetBusyTimeout(db, db::kBusyTimeoutMs);
  EXPECT_TRUE(refused.isEmpty()) << refused.size() << " refused: " << refused.value(0).toStdString();
  EXPECT_GE(saved, 10);
  EXPECT_EQ(db::Scalar(db, "SELECT count(*) FROM saves").toInt(), saved);
  EXPECT_EQ(batch.finish(), 0) << batch.errors().toStdString();
  // The series went on meanwhile: the saves took turns with it, not its place.
  EXPECT_GT(db::Scalar(db, "SELECT n FROM series WHERE rowid = 1").toInt(), 20);
  db::Close(path);
}

TEST(Database, KeptStatementsHoldNoLockNoValueAndFollowTheSchema) {
  DbFolder folder;
  const QString path = folder.path("kept.mdb");
  const QSqlDatabase db = folder.create("kept.mdb", "CREATE TABLE t (a INTEGER, b TEXT)");
  RunSql(db, "INSERT INTO t VALUES (1, 'x'); INSERT INTO t VALUES (2, 'y')");
  const QString sql = QStringLiteral("SELECT * FROM t WHERE a >= ? ORDER BY a");
  auto rows = [&](std::optional<int> from, const QSqlDatabase& on) {
    db::CachedStatement s(on, sql);
    if (from) s->bind(1, qint64(*from));
    QStringList seen;
    while (s->step()) seen << s->value(1).toString();
    return seen.join(',');
  };
  {  // A read left after its first row ...
    db::CachedStatement s(db, sql);
    s->bind(1, qint64(1));
    ASSERT_TRUE(s->step());
  }
  // ... leaves no read open: a change made meanwhile is seen by the next read.
  db::Exec(db, "INSERT INTO t VALUES (3, 'z')");
  EXPECT_EQ(db::Scalar(db, "SELECT count(*) FROM t").toInt(), 3);
  EXPECT_EQ(rows(2, db), "y,z");
  // Nothing bound from the last use: "a >= NULL" is true for no row.
  EXPECT_EQ(rows(std::nullopt, db), "");

  // The same text read inside its own read runs on a statement of its own.
  {
    db::CachedStatement outer(db, sql);
    outer->bind(1, qint64(1));
    QStringList seen;
    while (outer->step()) seen << outer->value(1).toString() + "[" + rows(3, db) + "]";
    EXPECT_EQ(seen.join(','), "x[z],y[z],z[z]");
  }

  // A column added after the statement was kept is read with the others.
  db::Exec(db, "ALTER TABLE t ADD COLUMN c TEXT DEFAULT 'new'");
  {
    db::CachedStatement s(db, sql);
    s->bind(1, qint64(3));
    ASSERT_TRUE(s->step());
    ASSERT_EQ(s->columnCount(), 3);
    EXPECT_EQ(s->columnName(2), "c");
    EXPECT_EQ(s->columnTable(2), "t");
    EXPECT_EQ(s->value(2).toString(), "new");
  }

  // Closing ends the kept statements first, so that the connection really closes and folds
  // its log back into the file.
  db::Close(path);
  EXPECT_FALSE(QFileInfo::exists(path + "-wal"));
  const QSqlDatabase again = db::Open(path);
  EXPECT_EQ(rows(1, again), "x,y,z");
  db::Close(path);
  EXPECT_FALSE(QFileInfo::exists(path + "-wal"));
}

// A function of the program is made known on a connection once: asked for again while a
// statement runs (which registering anew would fail, and expire every statement prepared), it
// is found known; a connection opened anew, whatever its address, gets it again; a name
// known with another count of arguments gets this one too.
TEST(Database, AFunctionIsMadeKnownOncePerConnection) {
  DbFolder folder;
  const QString path = folder.path("functions.mdb");
  const auto twice = [](sqlite3_context* c, int, sqlite3_value** v) {
    sqlite3_result_int64(c, 2 * sqlite3_value_int64(v[0]));
  };
  const auto sum = [](sqlite3_context* c, int n, sqlite3_value** v) {
    sqlite3_int64 total = 0;
    for (int i = 0; i < n; ++i) total += sqlite3_value_int64(v[i]);
    sqlite3_result_int64(c, total);
  };
  for (int round = 0; round < 3; ++round) {
    {
      const QSqlDatabase db =
          round == 0 ? folder.create("functions.mdb", "CREATE TABLE t (a INTEGER)") : db::Open(path);
      if (round == 0) db::Exec(db, "INSERT INTO t VALUES (1), (2), (3)");
      db::RegisterFunction(db, "kelvane_test_twice", 1, twice);
      db::Statement running(db, "SELECT kelvane_test_twice(a) FROM t ORDER BY a");
      ASSERT_TRUE(running.step());
      EXPECT_EQ(running.integer(0), 2);
      EXPECT_NO_THROW(db::RegisterFunction(db, "kelvane_test_twice", 1, twice)) << "round " << round;
      EXPECT_NO_THROW(db::RegisterFunction(db, "kelvane_test_sum", -1, sum)) << "round " << round;
      ASSERT_TRUE(running.step());
      EXPECT_EQ(running.integer(0), 4);
      EXPECT_EQ(db::Scalar(db, "SELECT kelvane_test_sum(a, 10, 20) FROM t WHERE a = 3").toInt(), 33);
      EXPECT_EQ(db::Scalar(db, "SELECT kelvane_test_sum()").toInt(), 0);
      db::RegisterFunction(db, "kelvane_test_sum", 2, twice);  // another count: this one taken
      EXPECT_EQ(db::Scalar(db, "SELECT kelvane_test_sum(5, 100)").toInt(), 10);
      EXPECT_EQ(db::Scalar(db, "SELECT kelvane_test_sum(5, 100, 1)").toInt(), 106);
    }
    db::Close(path);
  }
}

// A record read through a kept statement is the record the driver gives: names, tables, field
// types (which decide what an empty field reads as), value types and nulls.
TEST(Database, KeptRecordsAreTheDriversRecords) {
  DbFolder folder;
  const QString job = folder.blank("job.mdb");
  const QSqlDatabase db = db::Open(job);
  const QStringList declared = {"INTEGER",
                                "INT",
                                "int",
                                "Integer",
                                "SMALLINT",
                                "LONG",
                                "BIGINT",
                                "REAL",
                                "FLOAT",
                                "DOUBLE",
                                "DOUBLE PRECISION",
                                "SINGLE",
                                "NUMERIC(10,2)",
                                "numeric",
                                "CURRENCY",
                                "TEXT",
                                "VARCHAR(50)",
                                "MEMO",
                                "DATETIME",
                                "BOOLEAN",
                                "Bool",
                                "YESNO",
                                "BIT",
                                "BYTE",
                                "BLOB",
                                ""};
  QStringList columns;
  for (int i = 0; i < declared.size(); ++i) columns << QString("c%1 %2").arg(i).arg(declared[i]);
  db::Exec(db, "CREATE TABLE kinds (" + columns.join(',') + ")");
  db::Exec(db, "INSERT INTO kinds DEFAULT VALUES");
  for (const char* value : {"1", "-2.5", "'text \u00d8'", "x'41'", "''"}) {
    QStringList values;
    for (int i = 0; i < declared.size(); ++i) values << value;
    db::Exec(db, QString("INSERT INTO kinds VALUES (%1)").arg(values.join(',')));
  }
  struct Case {
    QString sql;
    QVariantList values;
  };
  QList<Case> cases;
  for (int row = 1; row <= 6; ++row)
    cases << Case{"SELECT *, c0 + 1 AS sum, 'x' AS \"quo\"\"ted\", NULL AS empty FROM kinds WHERE rowid = ?", {row}};
  cases << Case{"SELECT * FROM kinds WHERE c15 IS ?", {QString()}} << Case{"SELECT * FROM kinds WHERE 0", {}}
        << Case{"SELECT * FROM kinds WHERE c18 = ?", {QDate(2026, 1, 2)}};
  // Every table of a job database, with a row of its defaults.
  QSqlQuery tables = db::Exec(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name <> 'kinds'");
  int tableCount = 0;
  while (tables.next()) {
    const QString table = db::QuoteIdentifier(tables.value(0).toString());
    try {
      db::Exec(db, "INSERT INTO " + table + " DEFAULT VALUES");
    } catch (const db::DbError&) {
    }
    cases << Case{"SELECT * FROM " + table + " ORDER BY rowid DESC", {}};
    ++tableCount;
  }
  EXPECT_GT(tableCount, 20);
  for (const Case& c : cases) {
    for (int run = 1; run <= 2; ++run) {  // prepared, then kept
      const std::optional<QSqlRecord> kept = db::FirstRecord(db, c.sql, c.values);
      QSqlQuery q = db::Exec(db, c.sql, c.values);
      const bool hasRow = q.next();
      ASSERT_EQ(kept.has_value(), hasRow) << c.sql.toStdString();
      if (!hasRow) continue;
      const QSqlRecord driver = q.record();
      ASSERT_EQ(kept->count(), driver.count()) << c.sql.toStdString();
      for (int i = 0; i < driver.count(); ++i) {
        const QSqlField a = kept->field(i), b = driver.field(i);
        const std::string where = c.sql.toStdString() + " / " + b.name().toStdString();
        EXPECT_EQ(a.name(), b.name()) << where;
        EXPECT_EQ(a.tableName(), b.tableName()) << where;
        EXPECT_EQ(a.metaType(), b.metaType()) << where << " " << (b.metaType().name() ? b.metaType().name() : "-");
        EXPECT_EQ(a.typeID(), b.typeID()) << where;
        EXPECT_EQ(a.value().metaType(), b.value().metaType()) << where;
        EXPECT_EQ(a.isNull(), b.isNull()) << where;
        EXPECT_EQ(a.value(), b.value()) << where;
        EXPECT_TRUE(a == b) << where;
      }
    }
  }
}
