// The job database reached under a second name while the program holds it: a hard link to the
// file, or the file through a bind mount. Whatever command is given that name (a job file to
// load, a batch file, the backup, a restore, a job file to save, the choice of the job
// database), the program never opens the file by it: the engine keeps a file's log and shared
// memory beside the name it was opened by, and closing any descriptor of a held file drops
// every lock the program holds on it. Afterwards another program still sees the lock, no log
// lies beside the second name, and another program's open, read and close leaves the job
// database's log in place.

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <cerrno>
#include <cstring>
#include <functional>

#include "core/settings/Settings.h"
#include "jobs/exchange/BatchImport.h"
#include "jobs/exchange/DatabaseCommands.h"
#include "jobs/exchange/FileCommands.h"
#include "jobs/exchange/TransferFile.h"
#include "platform/Files.h"
#include "tests/jobs/ExchangeFixture.h"
#include "tests/support/LockWitness.h"
#include "tests/support/SecondProgram.h"

using namespace kelvane;
using namespace kelvane::exchange;
using kelvane::test::ExchangeFixture;
using platform::Dialogs;

namespace {

const QString kJob = QStringLiteral("A-100");

// Another program that opens the file, reads it and closes it, as the sqlite3 shell would.
KELVANE_SECOND_PROGRAM_ROLE(ReadsTheFileOnce) {
  bool read = false;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
    db.setDatabaseName(arguments.value(0));
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (db.open()) {
      QSqlQuery q(db);
      read = q.exec(QStringLiteral("SELECT count(*) FROM tblJOB")) && q.next();
    }
    db.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("other"));
  test::SecondProgramSays(read ? "read" : "failed");
  return 0;
}

enum class Kind { HardLink, BindMount };
void PrintTo(Kind k, std::ostream* os) { *os << (k == Kind::HardLink ? "HardLink" : "BindMount"); }

class SecondName : public ExchangeFixture, public ::testing::WithParamInterface<Kind> {
 protected:
  void SetUp() override {
    ExchangeFixture::SetUp();
    const QSqlDatabase db = jobDb();
    AddJob(db, kJob, 2, 3);
    session().context.CurrentJobID = kJob;
    WriteINI(kSettingsFile, QStringLiteral("DATABASE"), QStringLiteral("LOCATION"), jobDb_);
    if (GetParam() == Kind::BindMount) {
      // Tried once: the right to mount is the process's, whatever the file.
      const QString probe = folders_.root() + "/probe";
      QDir().mkpath(probe);
      if (::mount(QFile::encodeName(folders_.program()).constData(), QFile::encodeName(probe).constData(), nullptr,
                  MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "a bind mount needs the right to mount (CAP_SYS_ADMIN), which this process lacks: "
                     << std::strerror(errno);
      ::umount2(QFile::encodeName(probe).constData(), MNT_DETACH);
    }
  }
  void TearDown() override {
    for (auto it = mounts_.crbegin(); it != mounts_.crend(); ++it)
      ::umount2(QFile::encodeName(*it).constData(), MNT_DETACH);
    ExchangeFixture::TearDown();
  }

 public:
  using ExchangeFixture::folders_;

  // `path` made another name of the job database: a hard link, or an empty file the job database
  // is bind-mounted on.
  QString secondName(const QString& path) {
    // A name made by an earlier command stays the job database's.
    if (platform::SameFile(path, jobDb_)) return path;
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (GetParam() == Kind::HardLink) {
      EXPECT_EQ(::link(QFile::encodeName(jobDb_).constData(), QFile::encodeName(path).constData()), 0)
          << std::strerror(errno);
    } else {
      QFile empty(path);
      EXPECT_TRUE(empty.open(QIODevice::WriteOnly));
      empty.close();
      EXPECT_EQ(::mount(QFile::encodeName(jobDb_).constData(), QFile::encodeName(path).constData(), nullptr, MS_BIND,
                        nullptr),
                0)
          << std::strerror(errno);
      mounts_ << path;
    }
    return path;
  }
  // The program folder reached through a folder of another name: its job database there.
  QString throughItsFolder() {
    const QString folder = folders_.root() + "/reached";
    if (GetParam() == Kind::HardLink) return secondName(folder + "/qzxmast.mdb");
    QDir().mkpath(folder);
    EXPECT_EQ(::mount(QFile::encodeName(folders_.program()).constData(), QFile::encodeName(folder).constData(), nullptr,
                      MS_BIND, nullptr),
              0)
        << std::strerror(errno);
    mounts_ << folder;
    return folder + "/qzxmast.mdb";
  }

 protected:
  QStringList mounts_;
};

struct Command {
  const char* name;
  // Runs the command on a second name it makes; returns that name.
  std::function<QString(SecondName&)> run;
  QString said;  // what the command says (%1: the second name)
};

const Command kCommands[] = {
    {"GetSavedJob",
     [](SecondName& t) {
       const QString name = t.secondName(t.folders_.root() + "/files/hard.mdb");
       Dialogs::script({}, {name});
       EXPECT_TRUE(GetJobFile());
       return name;
     },
     "%1 is the job database itself."},
    {"GetSavedJobThroughItsFolder",
     [](SecondName& t) {
       const QString name = t.throughItsFolder();
       Dialogs::script({}, {name});
       EXPECT_TRUE(GetJobFile());
       return name;
     },
     "%1 is the job database itself."},
    {"BatchImport",
     [](SecondName& t) {
       const QString folder = t.folders_.root() + "/batch";
       const QString name = t.secondName(folder + "/hard.mdb");
       SetBatchFolder(folder);
       QList<BatchRow> rows = ListBatchFolder(folder);
       EXPECT_TRUE(rows.isEmpty());
       BatchImport().ProcessList(folder, rows, ReportChoice{false, false, false, false}, AfterImport::Nothing);
       return name;
     },
     "hard.mdb is the job database itself."},
    {"Restore",
     [](SecondName& t) {
       const QString name = t.secondName(AppPathFile(kBackupFile));
       EXPECT_TRUE(RestoreJobDatabase());
       return name;
     },
     "%1 is the job database itself."},
    {"BackupKeepingThePrevious",
     [](SecondName& t) {
       const QString name = t.secondName(AppPathFile(kBackupFile));
       Dialogs::script({QStringLiteral("Yes")});
       EXPECT_FALSE(BackupJobDatabase(true));
       EXPECT_FALSE(QFileInfo::exists(AppPathFile(kPreviousBackupFile)));
       return name;
     },
     "%1 is the job database itself: the backup was not written. Move or rename %1, then back up again."},
    {"SaveJobFile",
     [](SecondName& t) {
       const QString name = t.secondName(t.folders_.root() + "/files/A-100.mdb");
       Dialogs::script({}, {name});
       EXPECT_FALSE(SaveJobFile());
       return name;
     },
     "%1 is the job database itself: choose another name for the copy."},
};

TEST_P(SecondName, NoCommandReachesTheJobDatabaseByIt) {
  const std::string before = [this] {
    QStringList lines;
    for (const TravellingTable& t : TransferTables())
      lines << t.name + ": " + QString::number(CountAll(jobDb(), t.name));
    return lines.join(", ").toStdString();
  }();
  for (const Command& command : kCommands) {
    SCOPED_TRACE(command.name);
    Dialogs::clearHistory();
    const QString name = command.run(*this);
    QApplication::processEvents();
    const QString said = QString(command.said).replace("%1", name);
    EXPECT_TRUE(Texts().contains(said)) << said.toStdString() << "\nshown:\n" << Texts().join("\n---\n").toStdString();
    // Through a folder reached by a second name, the job database's own log is there.
    for (const char* beside : {"-wal", "-shm"})
      EXPECT_TRUE(!QFileInfo::exists(name + beside) || platform::SameFile(name + beside, jobDb_ + beside))
          << "a log or shared memory of its own beside the second name: " << beside;
    EXPECT_EQ(test::SharedLockHolder(jobDb_), static_cast<long long>(::getpid()))
        << "another program no longer sees the lock";
    // Another program's open, read and close takes this one for gone when it holds no lock,
    // and deletes the log under its connection.
    test::SecondProgram other(QStringLiteral("ReadsTheFileOnce"), {jobDb_});
    EXPECT_TRUE(other.waitFor("read")) << other.errors().toStdString();
    EXPECT_EQ(other.finish(), 0);
    EXPECT_TRUE(QFileInfo::exists(jobDb_ + "-wal")) << "the job database's log was deleted";
    EXPECT_EQ(session().context.JobDatabasePath, jobDb_);
    QStringList lines;
    for (const TravellingTable& t : TransferTables())
      lines << t.name + ": " + QString::number(CountAll(jobDb(), t.name));
    EXPECT_EQ(lines.join(", ").toStdString(), before);
    EXPECT_EQ(db::Scalar(jobDb(), "PRAGMA integrity_check").toString(), "ok");
  }
}

// Choosing the job database in use under a second name chooses it again under the name it is
// open by.
TEST_P(SecondName, ChosenAsTheJobDatabaseItIsTheOneInUse) {
  const QString name = secondName(folders_.root() + "/files/hard.mdb");
  Dialogs::script({}, {name});
  EXPECT_TRUE(AssignDefaultDatabase());
  EXPECT_EQ(session().context.JobDatabasePath, jobDb_);
  EXPECT_EQ(ReadINI(kSettingsFile, QStringLiteral("DATABASE"), QStringLiteral("LOCATION")), jobDb_);
  EXPECT_FALSE(QFileInfo::exists(name + "-wal"));
  EXPECT_FALSE(QFileInfo::exists(name + "-shm"));
  EXPECT_EQ(test::SharedLockHolder(jobDb_), static_cast<long long>(::getpid()));
}

INSTANTIATE_TEST_SUITE_P(Names, SecondName, ::testing::Values(Kind::HardLink, Kind::BindMount), [](const auto& info) {
  return std::string(info.param == Kind::HardLink ? "HardLink" : "BindMount");
});

}  // namespace
