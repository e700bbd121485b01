#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include "core/settings/Settings.h"
#include "platform/Folders.h"
#include "platform/Process.h"
#include "tests/support/TestSupport.h"
#include "ui/window/Placement.h"

using namespace kelvane;
using namespace kelvane::test;

TEST(AppPathFile, JoinsWithExactlyOneSeparator) {
  IsolatedFolders folders;
  folders.create();
  EXPECT_EQ(AppPathFile("qzxmast.mdb"), folders.program() + "/qzxmast.mdb");
  {
    ScopedEnv slash("KELVANE_PROGRAM_DIR", folders.program() + "/");
    EXPECT_EQ(AppPathFile("qzxmast.mdb"), folders.program() + "/qzxmast.mdb");
  }
  EXPECT_EQ(AppPathFile("logos\\qzxi.bmp"), folders.program() + "/logos/qzxi.bmp");
}

TEST(AppPathFile, FindsExistingNamesWithoutRegardToCase) {
  IsolatedFolders folders;
  folders.create();
  QDir().mkpath(folders.program() + "/BHASTANDARD");
  WriteAll(folders.program() + "/BHASTANDARD/Bit.bmp", "x");
  EXPECT_EQ(AppPathFile("Bhastandard/BIT.BMP"), folders.program() + "/BHASTANDARD/Bit.bmp");
  // A name that does not exist keeps its spelling below the part that does.
  EXPECT_EQ(AppPathFile("bhastandard/New.bmp"), folders.program() + "/BHASTANDARD/New.bmp");
}

namespace {

// Installed resources as a first start finds them: a blank job database, a logo and the
// settings files. Returns their folder.
QString installedResources(const IsolatedFolders& folders) {
  const QString share = folders.root() + "/share";
  QDir().mkpath(share + "/logos");
  WriteAll(share + "/qzxmast.mdb", "blank");
  WriteAll(share + "/logos/qzxi.bmp", "logo");
  QDir().mkpath(share + "/settings");
  WriteAll(share + "/settings/Torvish.ini", "[BHA]\nLength=Ft,1,Ft\n");
  return share;
}

}  // namespace

TEST(Folders, FirstStartCopiesTheInstalledResources) {
  IsolatedFolders folders;
  ScopedEnv share("KELVANE_SHARE_DIR", installedResources(folders));

  ASSERT_TRUE(platform::EnsureFolders());
  EXPECT_TRUE(QFileInfo(folders.settings()).isDir());
  // The installed settings go to the settings folder, not into the program folder.
  EXPECT_EQ(ReadAll(folders.settings() + "/Torvish.ini"), QByteArray("[BHA]\nLength=Ft,1,Ft\n"));
  EXPECT_FALSE(QFileInfo::exists(folders.program() + "/settings"));
  EXPECT_EQ(ReadAll(folders.program() + "/qzxmast.mdb"), QByteArray("blank"));
  EXPECT_EQ(ReadAll(folders.program() + "/logos/qzxi.bmp"), QByteArray("logo"));

  // An existing program folder is the user's: never filled again.
  QFile::remove(folders.program() + "/qzxmast.mdb");
  ASSERT_TRUE(platform::EnsureFolders());
  EXPECT_FALSE(QFileInfo::exists(folders.program() + "/qzxmast.mdb"));
}

// A program folder that exists but is empty (made by hand before the first start) is filled as
// a first start fills it; through a link to an empty folder too, and never over a file.
TEST(Folders, AnEmptyProgramFolderIsFilledFromTheInstalledResources) {
  IsolatedFolders folders;
  ScopedEnv share("KELVANE_SHARE_DIR", installedResources(folders));

  ASSERT_TRUE(QDir().mkpath(folders.program()));
  QString error;
  ASSERT_TRUE(platform::EnsureFolders(&error)) << error.toStdString();
  EXPECT_EQ(ReadAll(folders.program() + "/qzxmast.mdb"), QByteArray("blank"));
  EXPECT_EQ(ReadAll(folders.program() + "/logos/qzxi.bmp"), QByteArray("logo"));
  EXPECT_FALSE(QFileInfo::exists(folders.program() + "/settings"));
  EXPECT_FALSE(QFileInfo::exists(folders.program() + ".partial"));

  // The program folder is a link to an empty folder elsewhere: the link stays, the folder fills.
  QDir(folders.program()).removeRecursively();
  const QString elsewhere = folders.root() + "/data/kelvane";
  ASSERT_TRUE(QDir().mkpath(elsewhere));
  ASSERT_TRUE(QFile::link(elsewhere, folders.program()));
  ASSERT_TRUE(platform::EnsureFolders(&error)) << error.toStdString();
  EXPECT_TRUE(QFileInfo(folders.program()).isSymLink());
  EXPECT_EQ(ReadAll(elsewhere + "/qzxmast.mdb"), QByteArray("blank"));
  EXPECT_EQ(ReadAll(elsewhere + "/logos/qzxi.bmp"), QByteArray("logo"));

  // A folder holding only a hidden file is not empty: nothing is added.
  QFile::remove(folders.program());
  ASSERT_TRUE(QDir().mkpath(folders.program()));
  WriteAll(folders.program() + "/.keep", "");
  ASSERT_TRUE(platform::EnsureFolders(&error));
  EXPECT_FALSE(QFileInfo::exists(folders.program() + "/qzxmast.mdb"));
}

TEST(ShellAndWait, QuickProgramReturnsAtOnceWithItsExitCode) {
  EXPECT_EQ(ShellAndWait("/bin/true", {}), 0);
  EXPECT_EQ(ShellAndWait("/bin/sh", {"-c", "exit 3"}), 3);
}

TEST(ShellAndWait, MissingProgramRaisesTheStartError) {
  EXPECT_THROW(ShellAndWait("/nonexistent/Brindle", {}), platform::ProcessError);
  EXPECT_THROW(ShellAndWait("", {}), platform::ProcessError);
  EXPECT_THROW(platform::StartDetached("/nonexistent/Wortlan", {}), platform::ProcessError);
}

TEST(ShellAndWait, ArgumentsAreNeverReadByAShell) {
  QTemporaryDir dir;
  const QString marker = dir.path() + "/marker";
  // Were this a shell string, the second command would create the marker.
  EXPECT_EQ(ShellAndWait("/bin/echo", {"x; touch " + marker}), 0);
  EXPECT_FALSE(QFile::exists(marker));
}

TEST(ShellAndWait, CallersEventsKeepFlowingWhileTheChildRuns) {
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start(20);
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(ShellAndWait("/bin/sleep", {"0.5"}), 0);
  EXPECT_GE(clock.elapsed(), 450);
  EXPECT_GE(ticks, 5);
}

TEST(IsProcessRunning, FollowsTheChildAndIsFalseForNoProcess) {
  platform::ChildProcess child;
  child.start("/bin/sleep", {"0.3"});
  const qint64 pid = child.processId();
  EXPECT_TRUE(IsProcessRunning(pid));
  child.waitWithEvents();
  EXPECT_FALSE(IsProcessRunning(pid));
  EXPECT_FALSE(IsProcessRunning(0));
  EXPECT_FALSE(IsProcessRunning(0x3FFFFFFF));
}

TEST(SetWindowTopmost, PutsWindowsIntoAndOutOfTheTopBand) {
  QWidget w;
  SetWindowTopmost(&w, -1);
  EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(w.isVisible());
  SetWindowTopmost(&w, 0);
  EXPECT_FALSE(w.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(w.isVisible());
}
