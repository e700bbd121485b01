// The main program started headless, as a user would start it, up to its start window.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <cstdio>

#include "core/settings/Settings.h"
#include "tests/jobs/StartWindowFixture.h"
#include "tests/support/OwnFolder.h"

using namespace kelvane;
using namespace kelvane::test;

namespace {

// Each test prepares folders and settings, runs the built daily as a separate process through
// run(), and then judges it from outside: by its exit code, the pictures it saved and the text in
// its message log.
class DailyStart : public StartWindowTest {
 protected:
  QString log = folders.root() + "/messages.log";

  static QString screenshot(const QString& name) { return ShotPath(name); }

  // Returns daily's exit code, or -1 after a crash, so that a crash cannot pass for the 0 the
  // tests expect. Without clicks daily gets 1500 ms before it quits; with clicks it gets 3000 ms,
  // as the commands need time to open their windows.
  int run(const QString& shot, const QString& clicks = QString()) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("KELVANE_MESSAGE_LOG", log);
    env.insert("KELVANE_SCREENSHOT", shot);
    env.insert("KELVANE_QUIT_AFTER_MS", clicks.isEmpty() ? "1500" : "3000");
    if (!clicks.isEmpty()) env.insert("KELVANE_CLICK", clicks);
    p.setProcessEnvironment(env);
    // A picture left by an earlier run would otherwise satisfy the tests even if this run saved
    // none.
    QFile::remove(shot);
    p.start(BuiltProgram("daily"), {});
    EXPECT_TRUE(p.waitForFinished(60000));
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  }
};

TEST_F(DailyStart, EmbeddedDatabaseShowsTheStartWindow) {
  QDir(folders.program()).removeRecursively();  // a fresh machine: the first start installs
  const QString shot = screenshot("daily-startwindow.png");
  EXPECT_EQ(run(shot), 0);
  const QImage image(shot);
  // QImage is null when the file is missing or unreadable, so this stops the test before the size
  // is checked.
  ASSERT_FALSE(image.isNull());
  EXPECT_GT(image.width(), 400);
  std::printf("daily start window: %s\n", qPrintable(shot));
  EXPECT_TRUE(QFileInfo(folders.program() + "/Tempdb.mdb").isFile());
  EXPECT_FALSE(QString::fromUtf8(ReadAll(log)).contains("MsgBox")) << ReadAll(log).toStdString();
}

TEST_F(DailyStart, FixtureDatabaseElsewhereShowsItsTree) {
  QDir(folders.program()).removeRecursively();
  const QString jobs = folders.root() + "/jobs/field jobs.mdb";
  QDir().mkpath(folders.root() + "/jobs");
  makeDatabaseAt(jobs, QString::fromUtf8(kTreeFixture));
  // The test's own connection is closed before daily opens the same file from another process.
  db::Close(jobs);
  WriteINI(kSettingsFile, "DATABASE", "LOCATION", jobs);
  WriteINI(kSettingsFile, "DATABASE", "JOBID", "A-100");
  const QString shot = screenshot("daily-startwindow-fixture.png");
  EXPECT_EQ(run(shot), 0);
  EXPECT_FALSE(QImage(shot).isNull());
  std::printf("daily start window on a fixture: %s\n", qPrintable(shot));
  // Stricter than the fresh start above: the log must be empty, not merely free of "MsgBox".
  EXPECT_EQ(QString::fromUtf8(ReadAll(log)), QString());
}

// Office mode: the start window's master inventory command opens the master asset list, and
// its "Reporting" menu the shipping tickets; both are saved and closed as the program quits.
TEST_F(DailyStart, MasterAssetListAndShippingTicketsOpenFromTheirCommands) {
  QDir(folders.program()).removeRecursively();
  WriteINI(kSettingsFile, "DATABASE", "Mode", "1");
  const QString shot = screenshot("daily-assets.png");
  // run() removes only daily-assets.png itself, so the numbered pictures beside it are cleared
  // here.
  for (int n = 1; n <= 3; ++n) QFile::remove(screenshot(QStringLiteral("daily-assets.%1.png").arg(n)));
  EXPECT_EQ(run(shot, "SSCommand2;mnuShippingTicket"), 0);
  // The numbers run against the click order: the ticket, clicked second, is picture 1 and the
  // list, clicked first, is picture 2.
  const QImage ticket(screenshot("daily-assets.1.png"));
  const QImage list(screenshot("daily-assets.2.png"));
  ASSERT_FALSE(ticket.isNull());
  ASSERT_FALSE(list.isNull());
  std::printf("daily shipping ticket: %s\ndaily master asset list: %s\n", qPrintable(screenshot("daily-assets.1.png")),
              qPrintable(screenshot("daily-assets.2.png")));
  // The blank database gets its master inventory record, said once.
  EXPECT_TRUE(QString::fromUtf8(ReadAll(log)).contains("An Inventory Record with the job number '~MastInvent~'"))
      << ReadAll(log).toStdString();
}

}  // namespace
