// A job file is loaded from a private copy made through the engine: a file another program
// is writing is refused naming that program, and a copy that cannot be completed says why,
// in the system's words, and leaves no half-written file.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "core/db/Database.h"
#include "core/db/FileAccess.h"
#include "jobs/exchange/TransferFile.h"
#include "tests/editor/frame/EditorFixture.h"
#include "tests/support/SecondProgram.h"

using namespace kelvane;
using namespace kelvane::test;

// Another program in the middle of writing a file in the older journal mode: it holds the
// file's exclusive lock, which keeps every reader out, from "holding" until "release".
KELVANE_SECOND_PROGRAM_ROLE(WritesTheFileExclusively) {
  int code = 0;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("writer"));
    db.setDatabaseName(arguments.value(0));
    QSqlQuery q(db);
    if (!db.open() || !q.exec(QStringLiteral("PRAGMA journal_mode = DELETE")) ||
        !q.exec(QStringLiteral("BEGIN EXCLUSIVE")) ||
        !q.exec(QStringLiteral("UPDATE tblJOB SET Company = 'Being edited'"))) {
      std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text() + db.lastError().text()));
      code = 1;
    } else {
      SecondProgramSays("holding");
      SecondProgramWaitsFor("release");
      q.exec(QStringLiteral("ROLLBACK"));
    }
    q = QSqlQuery();
    db.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("writer"));
  return code;
}

// A program that stops in the middle of changing a file in the older journal mode (killed, or
// the machine lost power): its change is half in the file, and the journal that undoes it lies
// beside the file. Arguments: the file.
KELVANE_SECOND_PROGRAM_ROLE(StopsHalfWayThroughAChange) {
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("writer"));
  db.setDatabaseName(arguments.value(0));
  QSqlQuery q(db);
  // A cache of one page writes the change into the file before its commit.
  if (!db.open() || !q.exec(QStringLiteral("PRAGMA journal_mode = DELETE")) ||
      !q.exec(QStringLiteral("PRAGMA cache_size = 1")) || !q.exec(QStringLiteral("BEGIN")) ||
      !q.exec(QStringLiteral("UPDATE tblJOB SET Company = 'Half changed'")) ||
      !q.exec(QStringLiteral("DELETE FROM tbljobdate"))) {
    std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text() + db.lastError().text()));
    return 1;
  }
  for (int i = 0; i < 200; ++i)
    q.exec(QStringLiteral("INSERT INTO tbljobdateitems ([JOB ID], [DATE], Comment) VALUES ('A-100', '2026-05-01', "
                          "'%1')")
               .arg(QString(500, QLatin1Char('h'))));
  std::fflush(stderr);
  std::_Exit(0);  // no rollback, no close: the journal stays
}

namespace {

class PrivateCopy : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    session().context.JobDatabasePath = dbPath;
  }
  void TearDown() override {
    db::SetBusyTimeout(db::kBusyTimeoutMs);
    EditorTest::TearDown();
  }
  // The job A-100 saved as a job file, as the save command writes it.
  QString jobFile(const QString& name = QStringLiteral("A-100.mdb")) {
    const QString file = folders.root() + QLatin1Char('/') + name;
    session().context.CurrentJobID = QStringLiteral("A-100");
    EXPECT_TRUE(exchange::CopyJobData(dbPath, file, true).done);
    db::Close(file);
    return file;
  }
};

TEST_F(PrivateCopy, AFileAnotherProgramIsWritingIsRefusedNamingIt) {
  const QString file = jobFile();
  db::SetBusyTimeout(50);  // how long the load waits for the other program is not what is tested
  SecondProgram writer("WritesTheFileExclusively", {file});
  ASSERT_TRUE(writer.waitFor("holding")) << writer.errors().toStdString();
  const QString company = db::Scalar(db(), "SELECT Company FROM tblJOB WHERE [Job ID] = 'A-100'").toString();

  const exchange::TransferResult result = exchange::CopyJobData(file, dbPath, false);
  EXPECT_FALSE(result.done);
  EXPECT_TRUE(result.error.contains("is being written by another program")) << result.error.toStdString();
  EXPECT_TRUE(result.error.contains(QStringLiteral("process %1").arg(writer.processId())))
      << result.error.toStdString();
  EXPECT_TRUE(result.error.contains(file)) << result.error.toStdString();
  EXPECT_EQ(db::Scalar(db(), "SELECT Company FROM tblJOB WHERE [Job ID] = 'A-100'").toString(), company);

  writer.tell("release");
  EXPECT_EQ(writer.finish(), 0);
  EXPECT_TRUE(exchange::CopyJobData(file, dbPath, false).done);
}

// The largest file the program may write, lowered for the life of the object; the signal the
// system sends for a write beyond it is ignored, so that the write fails with its cause.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &before_);
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = before_;
    lowered.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &before_);
    std::signal(SIGXFSZ, oldHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit before_{};
  void (*oldHandler_)(int) = nullptr;
};

TEST_F(PrivateCopy, ACopyThatCannotBeCompletedNamesItsCauseAndLeavesNoPart) {
  const QString file = jobFile();
  {
    // A file of some size: its copy cannot stay below the limit.
    const QSqlDatabase f = db::Open(file);
    db::Transaction t(f);
    for (int i = 0; i < 2000; ++i)
      db::Exec(f, "INSERT INTO tbljobdateitems ([JOB ID], [DATE], [START TIME], Comment) VALUES ('A-100', ?, ?, ?)",
               {QStringLiteral("2026-04-%1").arg(i % 28 + 1, 2, 10, QLatin1Char('0')), QString::number(i),
                QString(200, QLatin1Char('x'))});
    t.commit();
  }
  db::Close(file);
  ASSERT_GT(QFileInfo(file).size(), 256 * 1024);
  const QString cause = QString::fromLocal8Bit(std::strerror(EFBIG));

  // The private copy of a load.
  exchange::TransferResult loaded;
  {
    const FileSizeLimit limit(128 * 1024);
    loaded = exchange::CopyJobData(file, dbPath, false);
  }
  EXPECT_FALSE(loaded.done);
  EXPECT_TRUE(loaded.error.contains(cause)) << loaded.error.toStdString();
  EXPECT_EQ(db::Scalar(db(), "SELECT count(*) FROM tbljobdateitems WHERE Comment LIKE 'xx%'").toInt(), 0);

  // A copy over an older one keeps the older one whole, and leaves nothing beside it.
  const QString target = folders.root() + QStringLiteral("/copy.mdb");
  WriteAll(target, "the copy before");
  QString why;
  {
    const FileSizeLimit limit(128 * 1024);
    EXPECT_FALSE(db::CopyDatabaseFile(file, target, &why));
  }
  EXPECT_TRUE(why.contains(cause)) << why.toStdString();
  EXPECT_EQ(ReadAll(target), "the copy before");
  EXPECT_EQ(QDir(folders.root()).entryList({"copy.mdb*"}, QDir::Files), QStringList{"copy.mdb"});
}

// A job file whose writer stopped half-way through a change (the file with its journal beside
// it) loads as it was before that change: the journal goes into the private copy, where the
// change is rolled back, and the user's file and journal stay as they were.
TEST_F(PrivateCopy, AFileLeftHalfChangedLoadsAsItWasBeforeTheChange) {
  const QString file = jobFile();
  const QSqlDatabase job = db();
  const QString company = db::Scalar(job, "SELECT Company FROM tblJOB WHERE [Job ID] = 'A-100'").toString();
  const int days = db::Scalar(job, "SELECT count(*) FROM tbljobdate WHERE [Job ID] = 'A-100'").toInt();
  db::Exec(job, "UPDATE tblJOB SET Company = 'Changed since' WHERE [Job ID] = 'A-100'");
  {
    SecondProgram writer("StopsHalfWayThroughAChange", {file});
    ASSERT_EQ(writer.finish(), 0) << writer.errors().toStdString();
  }
  const QString journal = file + "-journal";
  ASSERT_GT(QFileInfo(journal).size(), 0) << "the writer left no journal";
  const QByteArray fileBefore = ReadAll(file), journalBefore = ReadAll(journal);

  platform::Dialogs::clearHistory();
  platform::Dialogs::script({"Yes", "Yes", "Yes"});
  const exchange::TransferResult loaded = exchange::CopyJobData(file, dbPath, false);
  EXPECT_TRUE(loaded.done) << loaded.error.toStdString();
  EXPECT_EQ(db::Scalar(job, "SELECT Company FROM tblJOB WHERE [Job ID] = 'A-100'").toString(), company);
  EXPECT_EQ(db::Scalar(job, "SELECT count(*) FROM tbljobdate WHERE [Job ID] = 'A-100'").toInt(), days);
  EXPECT_EQ(db::Scalar(job, "SELECT count(*) FROM tbljobdateitems WHERE Comment LIKE 'hhh%'").toInt(), 0);
  EXPECT_EQ(ReadAll(file), fileBefore) << "the user's file was changed";
  EXPECT_EQ(ReadAll(journal), journalBefore) << "the user's journal was changed";
}

}  // namespace
