/*
 * Tests how the program starts: finding the job database through the settings file or the program
 * folder, the short date format set by the splash window and at shutdown, the version texts, and
 * last the built program run as a child process. The tests in this process share the global
 * session, the short date format and the scripted dialogs with their history. So a test that
 * touches files first makes its own IsolatedFolders, and one that counts messages clears the
 * history just before the call it checks.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>

#include "core/session/Session.h"
#include "core/settings/IniFile.h"
#include "core/settings/Settings.h"
#include "core/settings/ShortDate.h"
#include "core/startup/Startup.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "tests/support/TestSupport.h"
#include "ui/startup/AboutWindow.h"
#include "ui/startup/SplashWindow.h"

using namespace kelvane;
using namespace kelvane::test;

namespace {
// Compared as a whole with the dialog text and with the child program's log, so a change of
// wording in the program has to be made here too. %1 takes the location exactly as the settings
// give it.
const QString kNotLocated = QStringLiteral(
    "The (QZXMAST.MDB) was not located at %1. Please locate the database using the Windows "
    "EXPLORER. This program will terminate.");
}

TEST(LocateDatabase, EmptyLocationTakesTheProgramFolderFileAndWritesItBack) {
  IsolatedFolders folders;
  folders.create();
  // No LOCATION has been written, so the lookup falls to the program folder, and the file must
  // really be there for the search to succeed.
  WriteAll(folders.program() + "/qzxmast.mdb", "x");
  platform::Dialogs::script({});
  ASSERT_TRUE(LocateDatabase());
  EXPECT_EQ(session().context.JobDatabasePath, folders.program() + "/qzxmast.mdb");
  EXPECT_EQ(ReadINI("Torvish.ini", "DATABASE", "LOCATION"), folders.program() + "/qzxmast.mdb");
}

// A settings file that cannot be read (a named pipe in its place, a runaway line before the
// job database's key): the program starts on the program folder's job database, says why, and
// the file stays as it was: the default is not written over what the user has there.
TEST(LocateDatabase, AnUnreadableSettingsFileStartsOnTheDefaultAndIsNotWrittenOver) {
  IsolatedFolders folders;
  folders.create();
  WriteAll(folders.program() + "/qzxmast.mdb", "x");
  const QString path = folders.settings() + "/Torvish.ini";
  for (const bool pipe : {true, false}) {
    SCOPED_TRACE(pipe ? "a named pipe" : "a runaway line");
    // mkfifo fails on a name that exists, and in the second round WriteAll would otherwise open
    // the pipe left by the first.
    QFile::remove(path);
    // The note is four times IniFile::kMaxFileSize long, which puts LOCATION far behind the limit.
    // Were that key used all the same, the session would name /data/elsewhere.mdb and the check of
    // the path below would fail.
    if (pipe) ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    else
      WriteAll(path, "[Torvish]\nNote=" + QByteArray(IniFile::kMaxFileSize * 4, 'x') +
                         "\n[DATABASE]\nLOCATION=/data/elsewhere.mdb\n");
    // Reading a pipe that has no writer would block the test, so the pipe round compares the kind
    // of file afterwards instead of its content.
    const QByteArray before = pipe ? QByteArray() : ReadAll(path);
    platform::Dialogs::script({});
    platform::Dialogs::clearHistory();
    ASSERT_TRUE(LocateDatabase());
    EXPECT_EQ(session().context.JobDatabasePath, folders.program() + "/qzxmast.mdb");
    ASSERT_EQ(platform::Dialogs::history().size(), 1);
    // Only the start is compared, because the reason that follows differs between the two rounds.
    EXPECT_TRUE(platform::Dialogs::history()[0].text.startsWith("The settings file " + path + " is "))
        << platform::Dialogs::history()[0].text.toStdString();
    if (pipe) EXPECT_EQ(platform::SpecialFileKind(path), "a named pipe");
    else EXPECT_EQ(ReadAll(path), before);
  }
}

TEST(LocateDatabase, MissingFileFolderOrPatternGivesTheMessage) {
  IsolatedFolders folders;
  folders.create();
  // This database stays in place for all the cases: falling back to it, or matching the pattern
  // against it, would make LocateDatabase succeed and so be noticed. A location that is set but
  // wrong must end in the message, unlike an empty one.
  WriteAll(folders.program() + "/qzxmast.mdb", "x");
  const QString cases[] = {
      folders.program() + "/gone.mdb",
      folders.program(),              // a folder is not a database
      folders.program() + "/q*.mdb",  // a pattern must not match qzxmast.mdb
      folders.program() + "/with \"quotes\" and blanks.mdb",
  };
  for (const QString& location : cases) {
    WriteINI("Torvish.ini", "DATABASE", "LOCATION", location);
    // Exactly one message is expected for each location, so those of the round before must go
    // first.
    platform::Dialogs::clearHistory();
    platform::Dialogs::script({});
    EXPECT_FALSE(LocateDatabase()) << location.toStdString();
    ASSERT_EQ(platform::Dialogs::history().size(), 1);
    EXPECT_EQ(platform::Dialogs::history()[0].text, kNotLocated.arg(location));
    EXPECT_EQ(platform::Dialogs::history()[0].buttons, "OK");
  }
}

// The settings file keeps the job database's absolute path: a settings folder copied for another
// program folder still opens the database of the first one. README.md says so where it says what
// is kept where, and keeps its two set-up commands.
TEST(LocateDatabase, ACopiedSettingsFolderOpensTheDatabaseItNamesAsTheReadmeSays) {
  IsolatedFolders first;
  first.create();
  WriteAll(first.program() + "/qzxmast.mdb", "x");
  platform::Dialogs::script({});
  // This first call writes the absolute path into the settings file, which is then copied below.
  ASSERT_TRUE(LocateDatabase());
  const QString firstDatabase = first.program() + "/qzxmast.mdb";
  ASSERT_EQ(ReadINI("Torvish.ini", "DATABASE", "LOCATION"), firstDatabase);
  {
    const QString copy = first.root() + "/copied-config";
    const QString otherProgram = first.root() + "/other-program";
    ASSERT_TRUE(QDir().mkpath(copy));
    ASSERT_TRUE(QDir().mkpath(otherProgram));
    ASSERT_TRUE(QFile::copy(first.settings() + "/Torvish.ini", copy + "/Torvish.ini"));
    // A second database in the other program folder gives the lookup a wrong file to find. Without
    // it, the test could not tell a followed LOCATION from a missing default.
    WriteAll(otherProgram + "/qzxmast.mdb", "y");
    ScopedEnv config("KELVANE_CONFIG_DIR", copy);
    ScopedEnv program("KELVANE_PROGRAM_DIR", otherProgram);
    ASSERT_TRUE(LocateDatabase());
    EXPECT_EQ(session().context.JobDatabasePath, firstDatabase);
  }

  const QString readme = QString::fromUtf8(ReadAll(SourceDir() + "/README.md"));
  // Returns the text from the heading up to the next "## " heading, or to the end of the file for
  // the last section; a heading that is not found gives an empty string. The search for the end
  // starts 4 characters on, past this heading's own "\n## ", or it would find itself.
  const auto section = [&readme](const QString& heading) {
    const qsizetype at = readme.indexOf("\n## " + heading + "\n");
    if (at < 0) return QString();
    const qsizetype end = readme.indexOf("\n## ", at + 4);
    return readme.mid(at, end < 0 ? -1 : end - at);
  };
  const QString kept = section("Where things are kept");
  ASSERT_FALSE(kept.isEmpty());
  EXPECT_TRUE(kept.contains("`LOCATION=`") && kept.contains("`[DATABASE]`") && kept.contains("absolute path"))
      << kept.toStdString();
  // Lines indented by four blanks count as commands. The list is compared whole and in order, so
  // an added, dropped or moved command fails, and so does a missing section, which yields no
  // lines.
  QStringList commands;
  for (const QString& line : section("Set-up on a fresh Debian machine").split('\n'))
    if (line.startsWith("    ")) commands << line.trimmed();
  EXPECT_EQ(commands, QStringList({"scripts/run-daily.sh", "scripts/test.sh"}));
}

TEST(LocateDatabase, PathWithBlanksIsFound) {
  IsolatedFolders folders;
  folders.create();
  // The blanks are in both the folder and the file name, so a path cut at the first blank would
  // name nothing that exists.
  const QString path = folders.program() + "/job files/my job.mdb";
  QDir().mkpath(folders.program() + "/job files");
  WriteAll(path, "x");
  WriteINI("Torvish.ini", "DATABASE", "LOCATION", path);
  EXPECT_TRUE(LocateDatabase());
  EXPECT_EQ(session().context.JobDatabasePath, path);
}

TEST(ShortDateFormat, SplashSetsIsoAndShutdownFollowsDateStyleFlag) {
  IsolatedFolders folders;
  folders.create();
  {
    // Constructing the window is enough to set both formats; it is never shown.
    SplashWindow splash;
    EXPECT_EQ(ShortDateFormat(), "yyyy/MM/dd");
    EXPECT_EQ(session().display.DateDisplayFormat, "dd-MMM-yyyy");
    EXPECT_EQ(splash.lblVersion->text(), "Version " + VersionText());
  }
  // The splash window is gone by now and its format still holds. Day 4 and month 3 differ, so
  // swapped fields would show.
  EXPECT_EQ(FormatShortDate(QDate(2026, 3, 4)), "2026/03/04");

  struct Case {
    const char* flag;
    const char* format;
  };
  // A number other than zero means month first; zero, an empty flag and text that is no number
  // mean day first.
  const Case cases[] = {
      {"-1", "MM/dd/yy"}, {"1", "MM/dd/yy"}, {"0", "dd/MM/yy"}, {"", "dd/MM/yy"}, {"junk", "dd/MM/yy"}};
  for (const Case& c : cases) {
    // Put back to a format that no case expects, so that a shutdown call that changes nothing
    // cannot pass on the result of the case before.
    SetSystemShortDateFormat("yyyy/MM/dd");
    WriteINI("Torvish.ini", "Database", "DateStyleFlag", c.flag);
    ApplyShutdownDateFormat();
    EXPECT_EQ(ShortDateFormat(), c.format) << c.flag;
  }
}

TEST(Version, ThreeNumbersJoinedByPointsWithoutBlanks) {
  EXPECT_TRUE(QRegularExpression("^\\d+\\.\\d+\\.\\d+$").match(VersionText()).hasMatch());
  AboutWindow about;
  EXPECT_EQ(about.lblVersion->text(), "Version " + VersionText());
  EXPECT_TRUE(about.windowTitle().startsWith("About "));
}

TEST(About, SystemInfoUnavailableSaysSo) {
  // Programs looked up through PATH are not found, so the outcome does not depend on what the
  // machine has installed.
  ScopedEnv path("PATH", "/nonexistent");
  platform::Dialogs::clearHistory();
  platform::Dialogs::script({});
  AboutWindow about;
  about.StartSysInfo();
  ASSERT_EQ(platform::Dialogs::history().size(), 1);
  EXPECT_EQ(platform::Dialogs::history()[0].text, "System Information Is Unavailable At This Time");
}

// The main program itself, started headless.
class DailyProgram : public ::testing::Test {
 protected:
  IsolatedFolders folders;
  // Initialised from folders, so it has to stay declared after it.
  QString log = folders.root() + "/messages.log";

  // Runs the built program to its end and returns its exit code, or -1 after a crash. The child
  // inherits this process's environment as it is at the call, and with it the test's folders.
  // Entries of extraEnv are inserted last and so win over the settings made here.
  int run(QStringList extraEnv = {}) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("KELVANE_MESSAGE_LOG", log);
    // Nobody is there to close the window, so the program is told to quit by itself; the 60
    // seconds below are only a limit for a hang.
    env.insert("KELVANE_QUIT_AFTER_MS", "300");
    // Split at the first '=' only: "A=b=c" sets A to "b=c", so a value may contain the sign
    // itself.
    for (const QString& kv : extraEnv) env.insert(kv.section('=', 0, 0), kv.section('=', 1));
    p.setProcessEnvironment(env);
    p.start(BuiltProgram("daily"), {});
    EXPECT_TRUE(p.waitForFinished(60000));
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  }
};

TEST_F(DailyProgram, MissingDatabaseIsReportedAndTheProgramEnds) {
  folders.create();
  const QString missing = folders.root() + "/nowhere/qzxmast.mdb";
  WriteINI("Torvish.ini", "DATABASE", "LOCATION", missing);
  EXPECT_NE(run(), 0);
  const QString logged = QString::fromUtf8(ReadAll(log));
  // The tabs on both sides show that the message fills its whole field in the log.
  EXPECT_TRUE(logged.contains("\t" + kNotLocated.arg(missing) + "\t")) << logged.toStdString();
}

TEST_F(DailyProgram, FreshMachineCreatesTheProgramFolderAndStarts) {
  // folders.create() is deliberately not called: the program folder must not exist yet, or it
  // would not be a first start.
  const QString shot = folders.root() + "/start.png";
  EXPECT_EQ(run({"KELVANE_SCREENSHOT=" + shot}), 0);
  const QString db = folders.program() + "/qzxmast.mdb";
  EXPECT_TRUE(QFileInfo(db).isFile());
  // The file's own signature is checked, since an empty or placeholder file would pass the test
  // for existence.
  EXPECT_TRUE(ReadAll(db).startsWith("SQLite format 3"));
  EXPECT_EQ(ReadINI("Torvish.ini", "DATABASE", "LOCATION"), db);
  EXPECT_TRUE(QFileInfo(folders.program() + "/logos/qzxi.bmp").isFile());
  EXPECT_TRUE(QFileInfo(shot).size() > 0);
  // Leaving through the start window sets the date style (empty flag: day first).
  EXPECT_EQ(ShortDateFormat(), "dd/MM/yy");
  // The blank database has no jobs: the start window's tree only beeps, no message is shown.
  const QString logged = QString::fromUtf8(ReadAll(log));
  EXPECT_FALSE(logged.contains("MsgBox")) << logged.toStdString();
}
