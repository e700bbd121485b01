// Users copy and mail the job database file alone: whenever daily is idle, and after it has
// ended, qzxmast.mdb by itself holds every change the program committed.

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include "tests/jobs/StartWindowFixture.h"

using namespace kelvane;
using namespace kelvane::test;

namespace {

class DailyExit : public StartWindowTest {
 protected:
  QString transfer = folders.root() + "/EXIT-1.mdb";
  QString jobs = folders.program() + "/qzxmast.mdb";

  void SetUp() override {
    StartWindowTest::SetUp();
    QDir(folders.program()).removeRecursively();  // a fresh machine: the first start installs
    makeDatabaseAt(transfer,
                   "INSERT INTO tblJOB ([Job ID], Company) VALUES ('EXIT-1', 'Acme');\n"
                   "INSERT INTO tbljobdate ([Job ID], [Date]) VALUES ('EXIT-1', '2026-05-01')");
    db::Close(transfer);
  }

  // daily, headless, loading the transfer file through its own "Load a JOB#.MDB file" command,
  // then running `then` (more commands), and closed after `quitAfterMs`.
  void start(QProcess& p, const QString& then, int quitAfterMs) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("KELVANE_MESSAGE_LOG", folders.root() + "/messages.log");
    env.insert("KELVANE_FILE_ANSWERS", transfer);
    env.insert("KELVANE_CLICK", then.isEmpty() ? QString("a") : "a;" + then);
    env.insert("KELVANE_CLICK_AFTER_MS", "100");
    env.insert("KELVANE_QUIT_AFTER_MS", QString::number(quitAfterMs));
    p.setProcessEnvironment(env);
    p.start(BuiltProgram("daily"), {});
    ASSERT_TRUE(p.waitForStarted());
  }

  // Copies the database file alone, as a user would, and reads the copy.
  QString jobsInCopy() {
    const QString copy = folders.root() + "/mailed/qzxmast.mdb";
    QDir(folders.root() + "/mailed").removeRecursively();
    QDir().mkpath(folders.root() + "/mailed");
    if (!QFile::copy(jobs, copy)) return "(no file)";
    QString ids;
    try {
      const QSqlDatabase db = db::Open(copy);
      ids = db::Scalar(db, "SELECT group_concat([Job ID]) FROM tblJOB WHERE [Job ID] = 'EXIT-1'").toString();
    } catch (const db::DbError& e) {
      ids = e.message();
    }
    db::Close(copy);
    return ids;
  }
};

TEST_F(DailyExit, AfterFileExitTheDatabaseFileAloneHoldsTheLoadedJob) {
  QProcess p;
  start(p, "ByBy", 20000);
  ASSERT_TRUE(p.waitForFinished(60000));
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 0);
  EXPECT_FALSE(QFileInfo::exists(jobs + "-wal"));
  EXPECT_FALSE(QFileInfo::exists(jobs + "-shm"));
  EXPECT_EQ(jobsInCopy(), "EXIT-1") << ReadAll(folders.root() + "/messages.log").toStdString();
}

// daily's first start installs the database and then loads the file; on a busy machine that
// alone took more than 10 s. The wait is generous (the loop ends as soon as the copy holds the
// job), and daily runs well beyond it, so that it is still running and idle when the copy is read.
TEST_F(DailyExit, WhileDailyIsRunningAndIdleTheDatabaseFileAloneHoldsTheLoadedJob) {
  QProcess p;
  start(p, QString(), 180000);
  QString found;
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 120000 && p.state() == QProcess::Running) {
    found = jobsInCopy();
    if (found == "EXIT-1") break;
    QThread::msleep(100);
  }
  EXPECT_EQ(p.state(), QProcess::Running) << "daily ended before the copy held the job";
  EXPECT_EQ(found, "EXIT-1");
  p.terminate();
  p.waitForFinished(20000);
}

// A job opened is the current job of the next start: the start window reselects it, so
// "Go to Selected Job" opens it again without a question.
TEST_F(DailyExit, TheJobOpenedIsTheCurrentJobOfTheNextStart) {
  {
    QProcess p;
    start(p, "SSCommand1(0)", 3000);
    ASSERT_TRUE(p.waitForFinished(60000));
  }
  EXPECT_EQ(setting("JOBID"), "EXIT-1");
  QFile::remove(folders.root() + "/messages.log");
  QProcess again;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("KELVANE_MESSAGE_LOG", folders.root() + "/messages.log");
  env.insert("KELVANE_CLICK", "SSCommand1(0)");
  env.insert("KELVANE_CLICK_AFTER_MS", "300");
  env.insert("KELVANE_QUIT_AFTER_MS", "2400");
  again.setProcessEnvironment(env);
  again.start(BuiltProgram("daily"), {});
  ASSERT_TRUE(again.waitForFinished(60000));
  EXPECT_EQ(again.exitCode(), 0);
  const QString logged = QString::fromUtf8(ReadAll(folders.root() + "/messages.log"));
  EXPECT_FALSE(logged.contains("You must select a job")) << logged.toStdString();
  EXPECT_EQ(setting("JOBID"), "EXIT-1");
}

}  // namespace
