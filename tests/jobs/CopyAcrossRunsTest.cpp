// The start window's copy of the job database (Tempdb.mdb) across runs of daily: however a run
// ends, it leaves the copy as the database then stands, with the record that says so, and the
// next start makes no copy; when the database was written after that (by another program, or
// by a run that never reached its end), the next start copies it again.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include "core/settings/Settings.h"
#include "platform/Files.h"
#include "tests/jobs/StartWindowFixture.h"
#include "tests/support/SecondProgram.h"

using namespace kelvane;
using namespace kelvane::test;

namespace {

class CopyAcrossRuns : public StartWindowTest {
 protected:
  QString jobs = folders.program() + "/qzxmast.mdb";
  QString temp = folders.program() + "/Tempdb.mdb";
  QString transfer = folders.root() + "/RUN-1.mdb";
  QString batch = folders.root() + "/batch";
  QString log = folders.root() + "/messages.log";

  void SetUp() override {
    StartWindowTest::SetUp();
    QDir(folders.program()).removeRecursively();  // a fresh machine: the first start installs
    makeDatabaseAt(transfer,
                   "INSERT INTO tblJOB ([Job ID], Company) VALUES ('RUN-1', 'Acme');\n"
                   "INSERT INTO tbljobdate ([Job ID], [Date]) VALUES ('RUN-1', '2026-05-01')");
    db::Close(transfer);
    QDir().mkpath(batch);
    makeDatabaseAt(batch + "/BATCH-1.mdb",
                   "INSERT INTO tblJOB ([Job ID], Company) VALUES ('BATCH-1', 'Acme');\n"
                   "INSERT INTO tbljobdate ([Job ID], [Date]) VALUES ('BATCH-1', '2026-05-02')");
    db::Close(batch + "/BATCH-1.mdb");
    setting("BatchDirectory", batch);
  }

  // daily, headless, driven by the automation's clicks (`clicks`, one after another) and then
  // closed through its windows' close boxes, as a user would end it (unless `close` is false).
  void start(QProcess& p, const QString& clicks, bool close = true) {
    startDaily(p, log, transfer, clicks, close);
    ASSERT_TRUE(p.waitForStarted());
  }
  int run(const QString& clicks = QString()) {
    QProcess p;
    start(p, clicks);
    return endOfDaily(p);
  }

  // The jobs of a database file (the copy, or the job database after a run has ended), read
  // from a copy of its bytes: opening the file itself would change it.
  QString jobsOf(const QString& path) {
    const QString read = folders.root() + "/read/" + QFileInfo(path).fileName();
    QDir(folders.root() + "/read").removeRecursively();
    QDir().mkpath(folders.root() + "/read");
    if (!QFile::copy(path, read)) return "(no file)";
    QString ids;
    try {
      const QSqlDatabase db = db::Open(read);
      ids =
          db::Scalar(db, "SELECT group_concat([Job ID], ' ') FROM (SELECT [Job ID] FROM tblJOB ORDER BY 1)").toString();
    } catch (const db::DbError& e) {
      ids = e.message();
    }
    db::Close(read);
    return ids;
  }
  // The copy holds the job database as the last run left it, `job` among its jobs.
  void expectTheCopyHolds(const QString& job) {
    const QString copied = jobsOf(temp);
    EXPECT_EQ(copied, jobsOf(jobs));
    if (!job.isEmpty()) {
      EXPECT_TRUE(copied.split(' ').contains(job)) << copied.toStdString();
    }
  }

  // Whether the next start (a run that writes nothing) made the copy again.
  bool nextStartCopies() {
    const QByteArray standing = platform::FileStamp(temp);
    EXPECT_FALSE(standing.isEmpty()) << "no copy was left";
    EXPECT_EQ(run(), 0);
    return platform::FileStamp(temp) != standing;
  }
};

// Every way a run that wrote the job database ends, and a run that wrote nothing: the next start
// keeps the copy, which holds what the run wrote.
TEST_F(CopyAcrossRuns, EveryWayARunEndsLeavesTheCopyTheNextStartKeeps) {
  struct Case {
    const char* way;
    const char* clicks;
    const char* job;  // among the copy's after the next start
  };
  const Case cases[] = {
      {"nothing written, the start window closed", "", ""},
      {"a job loaded, the start window's Exit", "a;ByBy", "RUN-1"},
      {"a job loaded, the start window closed", "a", "RUN-1"},
      {"a job loaded and opened, the job window's Exit", "a;SSCommand1(0);Exitall", "RUN-1"},
      {"a job loaded and opened, the job window closed, then the start window", "a;SSCommand1(0)", "RUN-1"},
      {"a batch imported, the dialog closed, then the start window", "Bjobs;Check1(0);Check1(2);Command1", "BATCH-1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    QDir(folders.program()).removeRecursively();
    ASSERT_EQ(run(), 0);  // the first start installs and leaves its copy
    ASSERT_EQ(run(QString::fromLatin1(c.clicks)), 0) << ReadAll(log).toStdString();
    EXPECT_FALSE(nextStartCopies()) << "the next start made the copy again";
    expectTheCopyHolds(QString::fromLatin1(c.job));
  }
}

// The record never vouches for a copy the database has left behind: written by another
// program after a run ended, or by a run killed before its end, the database is copied again.
TEST_F(CopyAcrossRuns, ADatabaseWrittenAfterTheRecordIsCopiedAgain) {
  ASSERT_EQ(run(), 0);
  ASSERT_EQ(run("a;ByBy"), 0);
  {
    SecondProgram other("WritesTheJobDatabase",
                        {jobs, "INSERT INTO tblJOB ([Job ID], Company) VALUES ('OTHER-1', 'Elsewhere')"});
    ASSERT_EQ(other.finish(), 0) << other.errors().toStdString();
  }
  EXPECT_TRUE(nextStartCopies()) << "another program's job was not copied";
  expectTheCopyHolds("OTHER-1");

  // A run killed once it has loaded a job: it never reached its end.
  EXPECT_FALSE(nextStartCopies());
  QFile::remove(transfer);
  makeDatabaseAt(transfer, "INSERT INTO tblJOB ([Job ID], Company) VALUES ('RUN-2', 'Acme')");
  db::Close(transfer);
  QProcess killed;
  start(killed, "a", false);
  const auto loaded = [&] {
    QString ids;
    {
      QSqlDatabase peek = QSqlDatabase::addDatabase("QSQLITE", "peek");
      peek.setDatabaseName(jobs);
      peek.setConnectOptions("QSQLITE_OPEN_READONLY");
      if (peek.open()) ids = db::Scalar(peek, "SELECT count(*) FROM tblJOB WHERE [Job ID] = 'RUN-2'").toString();
      peek.close();
    }
    QSqlDatabase::removeDatabase("peek");
    return ids == "1";
  };
  ASSERT_TRUE(QTest::qWaitFor(loaded, 60000));
  killed.kill();
  killed.waitForFinished();
  EXPECT_TRUE(nextStartCopies()) << "the killed run's job was not copied";
  expectTheCopyHolds("RUN-2");
}

}  // namespace
