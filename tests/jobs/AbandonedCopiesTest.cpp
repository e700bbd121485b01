// A job file is read through a private copy in the temporary folder, which can be as big as the
// file. A program killed during a load cannot remove its copy: the next start of daily does,
// and never the copy of a program that still runs (a second daily loading a file meanwhile).
// Only a copy or a half-written file of this machine is judged by its process id: another
// machine's on a shared folder, a container's, and a file of the user's own named alike stay.

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <memory>

#include "core/settings/Settings.h"
#include "jobs/exchange/DatabaseCommands.h"
#include "jobs/exchange/FileCommands.h"
#include "jobs/exchange/TransferFile.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "platform/Process.h"
#include "tests/jobs/ExchangeFixture.h"
#include "tests/support/SecondProgram.h"

using namespace kelvane;
using namespace kelvane::exchange;
using kelvane::test::ExchangeFixture;

namespace {

// The overwrite question of a load, put to the test: the role says "asking" and answers as the
// test tells it, while the load holds its copy of the file.
class AskingTheTest : public platform::MessagePresenter {
 public:
  platform::Answer show(const QString&, platform::Buttons buttons, platform::Icon, const QString&, int,
                        QObject*) override {
    if (buttons != platform::Buttons::YesNo) return platform::Answer::OK;
    test::SecondProgramSays("asking");
    return test::SecondProgramWaitsFor("yes") ? platform::Answer::Yes : platform::Answer::No;
  }
  void beep() override {}
};

}  // namespace

// Loads the job file arguments[0] into the job database arguments[1], as the load command does.
KELVANE_SECOND_PROGRAM_ROLE(LoadsAJobFile) {
  qunsetenv("KELVANE_MESSAGE_LOG");
  platform::Dialogs::resetFromEnvironment();
  platform::InstallMessagePresenter(std::make_unique<AskingTheTest>());
  session().context.JobDatabasePath = arguments.value(1);
  const TransferResult r = CopyJobData(arguments.value(0), arguments.value(1), false);
  test::SecondProgramSays(r.done ? "loaded" : "not loaded");
  return 0;
}

// Backs up the job database arguments[0] as the start window's command does, or with a second
// argument saves its job of that id as the save command does, to the file arguments[2] (chosen
// in the file dialog), and stops with the new file complete beside its target: says "written"
// and goes on when the test says "go" (unless the test kills it first).
KELVANE_SECOND_PROGRAM_ROLE(StopsBeforeItsFileTakesItsPlace) {
  session().context.JobDatabasePath = arguments.value(0);
  platform::SetReplaceStopForTesting([](const QString&, const QString&) {
    test::SecondProgramSays("written");
    return test::SecondProgramWaitsFor("go");
  });
  bool done = false;
  if (arguments.size() > 1) {
    session().context.CurrentJobID = arguments.value(1);
    platform::Dialogs::script({}, {arguments.value(2)});
    done = SaveJobFile();
  } else {
    done = BackupJobDatabase(false);
  }
  test::SecondProgramSays(done ? "done" : "not done");
  return 0;
}

namespace {

// The command that starts a program in a process namespace of its own, as a container starts
// one (its first process is 1, its ids are its own), and kills it when the command is killed;
// empty, saying why, where the system makes no such namespace for this user.
QStringList InItsOwnProcessNamespace(QString* why) {
  const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
  if (unshare.isEmpty()) {
    *why = QStringLiteral("unshare is not installed");
    return {};
  }
  const QStringList launcher = {unshare,
                                QStringLiteral("--user"),
                                QStringLiteral("--map-root-user"),
                                QStringLiteral("--pid"),
                                QStringLiteral("--mount-proc"),
                                QStringLiteral("--kill-child")};
  QProcess probe;
  probe.start(unshare, launcher.mid(1) + QStringList{QStringLiteral("/bin/true")});
  if (!probe.waitForFinished(60000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0) {
    *why = QStringLiteral("this system makes no process namespace for this user: ") +
           QString::fromLocal8Bit(probe.readAllStandardError()).trimmed() + probe.errorString();
    return {};
  }
  return launcher;
}

// The namespace tag of a program of another machine (ours is drawn from this boot's id).
const QString kElsewhere = QStringLiteral("0123456789ab");

class AbandonedCopiesTest : public ExchangeFixture {
 protected:
  // A job file of KILL, and the job stored with a day more than the file holds, so that a load
  // asks before it overwrites.
  QString jobFile() {
    AddJob(jobDb(), "KILL", 1, 2);
    session().context.CurrentJobID = "KILL";
    const QString file = folders_.root() + "/KILL.mdb";
    EXPECT_TRUE(CopyJobData(jobDb_, file, true).done);
    db::Exec(jobDb(), "INSERT INTO tbljobdate ([Job ID], [Date]) VALUES ('KILL', '2014-03-03')");
    db::Close(file);
    db::Close(jobDb_);
    return file;
  }

  // The copy folders of the process in the temporary folder.
  static QStringList copiesOf(qint64 pid) {
    return QDir(QDir::tempPath())
        .entryList({QStringLiteral("kelvane-copy-%1-*").arg(pid)}, QDir::Dirs | QDir::NoDotAndDotDot);
  }
  static QString temp(const QString& name) { return QDir::tempPath() + QLatin1Char('/') + name; }

  // daily starts (and is closed at once).
  void startDaily() {
    QProcess daily;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("KELVANE_MESSAGE_LOG", folders_.root() + "/daily-messages.log");
    env.insert("KELVANE_QUIT_AFTER_MS", "0");
    daily.setProcessEnvironment(env);
    WriteINI(kSettingsFile, "DATABASE", "LOCATION", jobDb_);
    daily.start(test::BuiltProgram("daily"), {});
    ASSERT_TRUE(daily.waitForFinished(120000));
    EXPECT_EQ(daily.exitStatus(), QProcess::NormalExit);
  }
  // The half-written files standing in a folder.
  static QStringList partialsIn(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("*partial*")}, QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
  }
  // A program stopped before its backup of KILL took its place goes on: its backup is in place
  // and no half-written file is left in the program folder.
  void backupGoesOn(test::SecondProgram& writer) {
    writer.tell("go");
    ASSERT_TRUE(writer.waitFor("done")) << writer.errors().toStdString();
    EXPECT_EQ(writer.finish(), 0);
    EXPECT_EQ(partialsIn(AppPathFile(QString())), QStringList());
    EXPECT_EQ(Count(open(AppPathFile(kBackupFile)), "tbljobdate", "KILL"), 2);
  }
  // The id of a process that has ended.
  static qint64 goneProcessId() {
    QProcess ended;
    ended.start("/bin/true", {});
    EXPECT_TRUE(ended.waitForFinished());
    return ended.processId();
  }
};

}  // namespace

TEST_F(AbandonedCopiesTest, TheNextStartRemovesTheCopyOfAProgramKilledDuringALoad) {
  const QString file = jobFile();
  test::SecondProgram killed("LoadsAJobFile", {file, jobDb_});
  ASSERT_TRUE(killed.waitFor("asking")) << killed.errors().toStdString();
  test::SecondProgram running("LoadsAJobFile", {file, jobDb_});
  ASSERT_TRUE(running.waitFor("asking")) << running.errors().toStdString();
  const qint64 killedPid = killed.processId(), runningPid = running.processId();
  ASSERT_EQ(copiesOf(killedPid).size(), 1);
  ASSERT_EQ(copiesOf(runningPid).size(), 1);
  const QString killedCopy = temp(copiesOf(killedPid).first());
  EXPECT_TRUE(QFileInfo::exists(killedCopy + "/copy.mdb"));

  killed.kill();
  EXPECT_FALSE(platform::IsProcessAlive(killedPid));
  EXPECT_TRUE(QFileInfo::exists(killedCopy + "/copy.mdb")) << "a killed program removes nothing";
  // An upload's work folder lies in the program folder: one of the killed program, one of this
  // program (still running).
  const QString program = AppPathFile(QString());
  const QString killedUpload =
      program + QStringLiteral("kelvane-upload-%1-0-%2-Up1oad").arg(killedPid).arg(platform::ProcessNamespaceTag());
  const QString ownUpload = QDir(program)
                                .filePath(QFileInfo(platform::OwnedTempFolderTemplate("upload", program)).fileName())
                                .replace("XXXXXX", "Ow9Up1");
  for (const QString& folder : {killedUpload, ownUpload}) {
    ASSERT_TRUE(QDir().mkpath(folder));
    test::WriteAll(folder + "/UPLOAD_KILL.mdb", "half");
  }

  ASSERT_NO_FATAL_FAILURE(startDaily());

  EXPECT_FALSE(QFileInfo::exists(killedCopy)) << "the killed program's copy is gone";
  EXPECT_FALSE(QFileInfo::exists(killedUpload)) << "the killed program's upload folder is gone";
  EXPECT_TRUE(QFileInfo::exists(ownUpload + "/UPLOAD_KILL.mdb")) << "a running program's upload folder stays";
  QDir(ownUpload).removeRecursively();
  ASSERT_EQ(copiesOf(runningPid).size(), 1) << "the copy of the program still loading stays";

  // The other program's load goes on from its copy.
  running.tell("yes");
  EXPECT_TRUE(running.waitFor("loaded")) << running.errors().toStdString();
  EXPECT_EQ(running.finish(), 0);
  EXPECT_TRUE(copiesOf(runningPid).isEmpty()) << "a program that ends removes its own";
  EXPECT_EQ(Count(jobDb(), "tbljobdate", "KILL"), 2);
}

// A backup or a save killed between writing its new file and putting it in the old one's place
// leaves the new file beside its target. The next start removes it, but never the file of a
// program that is writing one now (a second daily backing up at the same moment).
TEST_F(AbandonedCopiesTest, TheNextStartRemovesTheFileOfABackupOrASaveKilledPartWay) {
  AddJob(jobDb(), "KILL", 1, 2);
  db::Close(jobDb_);
  const QString program = AppPathFile(QString());
  const QString saved = folders_.root() + "/saved jobs";
  ASSERT_TRUE(QDir().mkpath(saved));

  test::SecondProgram killedBackup("StopsBeforeItsFileTakesItsPlace", {jobDb_});
  ASSERT_TRUE(killedBackup.waitFor("written")) << killedBackup.errors().toStdString();
  killedBackup.kill();
  test::SecondProgram killedSave("StopsBeforeItsFileTakesItsPlace", {jobDb_, "KILL", saved + "/KILL.mdb"});
  ASSERT_TRUE(killedSave.waitFor("written")) << killedSave.errors().toStdString();
  killedSave.kill();
  ASSERT_EQ(partialsIn(program).size(), 1) << "a killed program removes nothing";
  ASSERT_EQ(partialsIn(saved).size(), 1) << "a killed program removes nothing";
  test::SecondProgram running("StopsBeforeItsFileTakesItsPlace", {jobDb_});
  ASSERT_TRUE(running.waitFor("written")) << running.errors().toStdString();
  const QStringList before = partialsIn(program);
  ASSERT_EQ(before.size(), 2) << before.join(", ").toStdString();

  startDaily();

  const QStringList left = partialsIn(program);
  ASSERT_EQ(left.size(), 1) << left.join(", ").toStdString();
  EXPECT_TRUE(left[0].startsWith(QStringLiteral("BACKUP.mdb.%1-").arg(running.processId())))
      << "the file of the program still backing up stays: " << left[0].toStdString();
  EXPECT_EQ(partialsIn(saved), QStringList()) << "the killed save's file is gone";
  EXPECT_FALSE(QFileInfo::exists(saved + "/KILL.mdb"));

  // The other program's backup goes on from its file.
  backupGoesOn(running);
}

// A program in another process namespace (a container on this machine, or another machine on a
// shared program folder) stopped between writing its backup and putting it in place: a start of
// daily here leaves its file, whichever process of this machine its id names, and the backup
// then takes its place.
TEST_F(AbandonedCopiesTest, TheStartLeavesTheFileOfABackupInAnotherProcessNamespace) {
  QString why;
  const QStringList container = InItsOwnProcessNamespace(&why);
  if (container.isEmpty()) GTEST_SKIP() << why.toStdString();
  AddJob(jobDb(), "KILL", 1, 2);
  db::Close(jobDb_);
  const QString program = AppPathFile(QString());
  test::SecondProgram other("StopsBeforeItsFileTakesItsPlace", {jobDb_}, container);
  ASSERT_TRUE(other.waitFor("written")) << other.errors().toStdString();
  const QStringList written = partialsIn(program);
  ASSERT_EQ(written.size(), 1) << written.join(", ").toStdString();

  startDaily();

  EXPECT_EQ(partialsIn(program), written) << "the other program's file stays";
  backupGoesOn(other);
}

// The start leaves what it cannot tell for a half-written file of this machine's: another
// machine's backup in the program folder, whether its process id is that of a process here or
// of none, a file of the user's own named like one, and an earlier version's, whose name does
// not tell the machine.
TEST_F(AbandonedCopiesTest, TheStartLeavesFilesItCannotTellForThisMachines) {
  const qint64 gone = goneProcessId();
  const quint64 started = platform::ProcessStartTime(::getpid());
  const QString program = AppPathFile(QString());
  const QStringList left = {
      QStringLiteral("BACKUP.mdb.%1-%2-%3.partial").arg(gone).arg(started).arg(kElsewhere),
      QStringLiteral("Backup1.mdb.%1-%2-%3.partial").arg(::getppid()).arg(started + 1).arg(kElsewhere),
      QStringLiteral("KILL.mdb.%1-%2.partial").arg(gone).arg(started),
      QStringLiteral("plan.2024-05.partial"),
  };
  for (const QString& name : left) test::WriteAll(program + name, "half");

  startDaily();

  QStringList expected = left;
  expected.sort();
  EXPECT_EQ(partialsIn(program), expected);
  EXPECT_EQ(test::ReadAll(program + "plan.2024-05.partial"), "half");
}

// Which half-written files the start removes: those of this user's whose program of this
// machine's process namespace has ended, by the namespace, the process id and the start time the
// name carries; never a file of another namespace, another name pattern (one another program, an
// earlier version or the user writes), nor a link or a folder.
TEST_F(AbandonedCopiesTest, OnlyHalfWrittenFilesOfEndedProgramsAreRemoved) {
  const qint64 self = ::getpid();
  const quint64 started = platform::ProcessStartTime(self);
  ASSERT_GT(started, 0u);
  const qint64 gone = goneProcessId();
  ASSERT_FALSE(platform::IsProcessAlive(gone));
  const QString here = platform::ProcessNamespaceTag();
  ASSERT_EQ(here.size(), 12);
  ASSERT_NE(here, kElsewhere);

  const QString folder = folders_.root() + "/targets";
  ASSERT_TRUE(QDir().mkpath(folder));
  struct Case {
    QString name;
    bool removed;
  };
  // The name a program of the namespace `space`, the process `pid` started at `start`, gives its
  // file beside `target`.
  const auto named = [](const char* target, qint64 pid, quint64 start, const QString& space,
                        const char* ending = ".partial") {
    return QStringLiteral("%1.%2-%3-").arg(QLatin1String(target)).arg(pid).arg(start) + space + QLatin1String(ending);
  };
  const Case cases[] = {
      {QFileInfo(platform::PartialFileName(folder + "/BACKUP.mdb")).fileName(), false},  // this program's own
      {named("BACKUP.mdb", self, started + 1, here), true},                              // id taken over since
      {named("KILL.mdb", gone, started, here), true},                                    // ended
      {named("KILL.mdb", gone, started, here, ".partial-journal"), true},                // its journal
      {named("KILL.mdb", gone, 0, here), true},                                          // ended, start unknown
      {named("Temp.mdb", self, 0, here), false},                                         // alive, start unknown
      {named("Temp.mdb", gone, started, kElsewhere), false},                             // another machine's
      {named("Temp.mdb", gone, started, kElsewhere, ".partial-journal"), false},         // its journal
      {named("Tempdb.mdb", self, started + 1, kElsewhere), false},                       // another's, its id alive here
      {named("KILL.mdb", gone, started, QStringLiteral("unknown")), false},              // its namespace untold
      {QStringLiteral("KILL.mdb.%1-%2.partial").arg(gone).arg(started), false},          // an earlier version's
      {QStringLiteral("KILL.mdb.%1-%2.partial-journal").arg(gone).arg(started), false},  // its journal
      {QStringLiteral("plan.2024-05.partial"), false},                                   // the user's own
      {QStringLiteral("BACKUP.mdb.partial"), false},                                     // no owner named
      {named("KILL.mdb", gone, started, here, ".partial.mdb"), false},                   // not such a name
      {named("KILL.mdb", gone, started, here, ".PARTIAL"), false},                       // nor this
      {named("KILL.mdb", gone, started, here.toUpper()), false},                         // nor this
  };
  for (const Case& c : cases) test::WriteAll(folder + "/" + c.name, "half");
  // A folder and a link named like an ended program's file: neither is touched.
  const QString namedFolder = folder + "/" + named("Backup1.mdb", gone, started, here);
  ASSERT_TRUE(QDir().mkpath(namedFolder));
  const QString elsewhere = folders_.root() + "/keep.mdb";
  test::WriteAll(elsewhere, "keep");
  const QString link = folder + "/" + named("Tempdb.mdb", gone, started, here);
  ASSERT_TRUE(QFile::link(elsewhere, link));

  QStringList expected;
  for (const Case& c : cases)
    if (c.removed) expected << folder + "/" + c.name;
  QStringList removed = platform::RemoveAbandonedPartialFiles(folder);
  removed.sort();
  expected.sort();
  EXPECT_EQ(removed, expected);
  for (const Case& c : cases) EXPECT_EQ(QFileInfo::exists(folder + "/" + c.name), !c.removed) << c.name.toStdString();
  EXPECT_TRUE(QFileInfo(namedFolder).isDir());
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_EQ(test::ReadAll(elsewhere), "keep");
}

// Which folders of the temporary folder the start removes: those whose program of this
// machine's process namespace has ended, told by the namespace, the process id and the start
// time the name carries, so that a later process that took over the id does not keep a dead
// program's folder, nor is a running program's ever removed, nor one of another machine sharing
// the folder.
TEST_F(AbandonedCopiesTest, OnlyFoldersOfEndedProgramsOfThisUserAreRemoved) {
  const qint64 self = ::getpid();
  const quint64 started = platform::ProcessStartTime(self);
  ASSERT_GT(started, 0u);
  const qint64 gone = goneProcessId();
  ASSERT_FALSE(platform::IsProcessAlive(gone));
  const QString here = platform::ProcessNamespaceTag();
  ASSERT_EQ(here.size(), 12);

  struct Case {
    QString name;
    bool removed;
  };
  // The name of the folder a program of the namespace `space`, the process `pid` started at
  // `start`, makes for `purpose`.
  const auto named = [](const char* purpose, qint64 pid, quint64 start, const QString& space, const char* unique) {
    return QStringLiteral("kelvane-%1-%2-%3-").arg(QLatin1String(purpose)).arg(pid).arg(start) + space +
           QLatin1Char('-') + QLatin1String(unique);
  };
  const Case cases[] = {
      {named("copy", self, started, here, "aB3xYz"), false},                        // this program's own
      {named("upload", self, started, here, "aB3xYz"), false},                      // its own, another purpose
      {named("copy", self, started + 1, here, "aB3xYz"), true},                     // id taken over since
      {named("copy", gone, started, here, "Qw9Er7"), true},                         // ended
      {named("copy", gone, 0, here, "Qw9Er7"), true},                               // ended, start unknown
      {named("copy", self, 0, here, "Zx8Cv6"), false},                              // alive, start unknown
      {named("copy", gone, started, kElsewhere, "Qw9Er7"), false},                  // another machine's
      {named("copy", self, started + 1, kElsewhere, "aB3xYz"), false},              // another's, its id alive here
      {QStringLiteral("kelvane-copy-%1-%2-Qw9Er7").arg(gone).arg(started), false},  // an earlier version's
      {named("copy", gone, started, here, "short"), false},                         // not such a name
      {QStringLiteral("kelvane-test-%1").arg(gone), false},                         // another folder of ours
      {named("copy", gone, started, here, "aB3xYz").replace(0, 1, QLatin1Char('K')), false},  // nor this
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(QDir().mkpath(temp(c.name) + "/inner"));
    test::WriteAll(temp(c.name) + "/inner/copy.mdb", "copy");
  }
  // A link named like an ended program's folder, to a folder of someone else's: neither is touched.
  const QString elsewhere = folders_.root() + "/elsewhere";
  QDir().mkpath(elsewhere);
  test::WriteAll(elsewhere + "/keep.txt", "keep");
  const QString link = temp(named("copy", gone, started, here, "Lk5Lk5"));
  ASSERT_TRUE(QFile::link(elsewhere, link));

  QStringList expected;
  for (const Case& c : cases)
    if (c.removed) expected << temp(c.name);
  QStringList removed = platform::RemoveAbandonedTempFolders();
  removed.sort();
  expected.sort();
  EXPECT_EQ(removed, expected);
  for (const Case& c : cases) EXPECT_EQ(QFileInfo::exists(temp(c.name)), !c.removed) << c.name.toStdString();
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_TRUE(QFileInfo::exists(elsewhere + "/keep.txt"));
  for (const Case& c : cases) QDir(temp(c.name)).removeRecursively();
  QFile::remove(link);
}

TEST_F(AbandonedCopiesTest, AStartTimeNamesOneProcess) {
  const qint64 self = ::getpid();
  const quint64 started = platform::ProcessStartTime(self);
  ASSERT_GT(started, 0u);
  EXPECT_TRUE(platform::IsProcessRunning(self, started));
  EXPECT_FALSE(platform::IsProcessRunning(self, started + 1));
  EXPECT_EQ(platform::ProcessStartTime(0), 0u);
  EXPECT_FALSE(platform::IsProcessRunning(0x3FFFFFFF, started));
  // A child started after this program started later.
  QProcess child;
  child.start("/bin/sleep", {"30"});
  ASSERT_TRUE(child.waitForStarted());
  EXPECT_GE(platform::ProcessStartTime(child.processId()), started);
  const qint64 pid = child.processId();
  const quint64 childStart = platform::ProcessStartTime(pid);
  EXPECT_TRUE(platform::IsProcessRunning(pid, childStart));
  child.kill();
  ASSERT_TRUE(child.waitForFinished());
  EXPECT_FALSE(platform::IsProcessRunning(pid, childStart));
}
