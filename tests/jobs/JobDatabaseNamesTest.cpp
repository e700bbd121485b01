// The job database kept under a name a command of the program writes (the backup, the previous
// backup, the start window's copy, the compaction's copy, the upload's file, a job file, the
// batch's history copy, an exported pack): no command writes, renames over or deletes it, each
// says which file and why, and the job database stays the same file with the same jobs. The
// choice of the job database refuses the names the program rotates in its folder, and a job
// database already kept under one is told at start.
//
// A job database with more than one name (a hard link, a file mounted over a name) is not
// written under any of them: the log of its latest changes is kept beside the name it was
// opened by, so two programs on two names would damage it.

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>

#include "core/db/Database.h"
#include "core/db/FileAccess.h"
#include "core/schema/Compact.h"
#include "core/settings/Settings.h"
#include "jobs/exchange/BatchImport.h"
#include "jobs/exchange/DatabaseCommands.h"
#include "jobs/exchange/FileCommands.h"
#include "jobs/exchange/TransferFile.h"
#include "jobs/startwindow/StartWindow.h"
#include "jobs/startwindow/StartWindowRules.h"
#include "jobs/upload/JobUpload.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "tests/jobs/ExchangeFixture.h"
#include "tests/jobs/StartWindowFixture.h"
#include "tests/support/SecondProgram.h"
#include "tests/support/TestSupport.h"
#include "ui/report/CustomPreviewWindow.h"
#include "ui/report/ReportViewer.h"
#include "ui/report/engine/DisplayList.h"

using namespace kelvane;
using namespace kelvane::exchange;
using kelvane::test::ExchangeFixture;
using platform::Dialogs;

namespace {

const QString kJob = QStringLiteral("A-100");

// ---- the job database under the name a command writes --------------------------------------

struct Row {
  const char* command;
  // Where the job database is kept (the program folder's file of that name, or a path below
  // the test's root when it starts with "/").
  const char* name;
  // Gives the command as the user does; what it must leave said.
  std::function<void(class UnderItsName&)> run;
  const char* said;
};

class UnderItsName : public ExchangeFixture, public ::testing::WithParamInterface<Row> {
 protected:
  void SetUp() override {
    ExchangeFixture::SetUp();
    const QString name = QString::fromLatin1(GetParam().name);
    if (name.startsWith(QLatin1Char('/'))) {
      const QString made = blankDatabase(QStringLiteral("made-elsewhere.mdb"));
      jobDb_ = folders_.root() + name;
      QDir().mkpath(QFileInfo(jobDb_).absolutePath());
      ASSERT_TRUE(QFile::rename(made, jobDb_));
    } else {
      jobDb_ = blankDatabase(name);
    }
    opened_ << jobDb_;
    session().context.JobDatabasePath = jobDb_;
    session().context.CurrentJobID = kJob;
    WriteINI(kSettingsFile, QStringLiteral("DATABASE"), QStringLiteral("LOCATION"), jobDb_);
    AddJob(jobDb(), kJob, 2, 3);
  }

 public:
  using ExchangeFixture::Count;
  using ExchangeFixture::folders_;
  using ExchangeFixture::jobDb_;

  // A job file of job `id`, `days` days long, saved as the save command writes it.
  QString jobFile(const QString& path, const QString& id, int days) {
    const QString other = blankDatabase(QStringLiteral("other.mdb"));
    AddJob(db::Open(other), id, 1, days);
    QDir().mkpath(QFileInfo(path).absolutePath());
    Session s;
    s.context.CurrentJobID = id;
    EXPECT_TRUE(CopyJobData(other, path, true, s).done);
    db::Close(other);
    db::Close(path);
    return path;
  }

  QString jobs() {
    QStringList lines;
    for (const TravellingTable& t : TransferTables())
      lines << t.name + ": " + QString::number(Count(jobDb(), t.name, kJob));
    return lines.join(", ");
  }
};

// The start window's notice of a job database kept under the name the program uses for `name`.
QString toldAtStart(UnderItsName& t) { return jobs::CheckJobDatabase(db::Open(t.jobDb_), t.jobDb_).notice; }

const Row kRows[] = {
    {"BackupKeepingThePrevious", "Backup1.mdb",
     [](UnderItsName&) {
       // A first backup writes BACKUP.mdb; the second would keep it as Backup1.mdb.
       ASSERT_TRUE(BackupJobDatabase(true));
       const QByteArray first = test::ReadAll(AppPathFile(kBackupFile));
       Dialogs::script({QStringLiteral("Yes")});
       EXPECT_FALSE(BackupJobDatabase(true));
       EXPECT_EQ(test::ReadAll(AppPathFile(kBackupFile)), first) << "the backup was written";
     },
     "%1 is the job database itself, and the backup keeps the previous backup under that name: the backup was not "
     "written. Move or rename %1, then back up again."},
    {"BackupOfTheJobWindow", "BACKUP.mdb",
     [](UnderItsName&) { EXPECT_FALSE(BackupJobDatabase(true, nullptr, session(), false)); },
     "%1 is the job database itself: the backup was not written. Move or rename %1, then back up again."},
    {"Restore", "BACKUP.mdb", [](UnderItsName&) { EXPECT_TRUE(RestoreJobDatabase()); },
     "%1 is the job database itself."},
    {"StartWindowCopy", "Tempdb.mdb",
     [](UnderItsName& t) {
       EXPECT_FALSE(jobs::CopyToTempDatabase(db::Open(t.jobDb_), t.jobDb_));
       // Nor deleted when the job database could not be opened.
       EXPECT_FALSE(jobs::CopyToTempDatabase(QSqlDatabase(), t.jobDb_));
       platform::MsgBox(toldAtStart(t));
     },
     "The job database %1 is kept under the name Tempdb.mdb, which the program uses for its own copies"},
    {"Compaction", "Temp.mdb",
     [](UnderItsName& t) {
       db::Close(t.jobDb_);
       QString why;
       EXPECT_TRUE(schema::CompactDB(t.jobDb_, &why)) << why.toStdString();
       platform::MsgBox(toldAtStart(t));
     },
     "The job database %1 is kept under the name Temp.mdb, which the program uses for its own copies"},
    {"Upload", "UPLOAD_A-100.mdb",
     [](UnderItsName&) {
       upload::JobUpload upload;
       EXPECT_EQ(upload.Send(session()), upload::UploadOutcome::NotWritten);
     },
     "%1 is open in this program: a database it has open is never written over or deleted, so nothing was changed."},
    {"SaveJobFile", "/files/A-100.mdb",
     [](UnderItsName& t) {
       Dialogs::script({}, {t.jobDb_});
       EXPECT_FALSE(SaveJobFile());
     },
     "%1 is the job database itself: choose another name for the copy."},
    {"BatchImportHistoryCopy", "/batch/HISTORY_MDBS/H_2014_03_04/B-200.mdb",
     [](UnderItsName& t) {
       const QString folder = t.folders_.root() + "/batch";
       const QString file = t.jobFile(folder + "/B-200.mdb", "B-200", 4);
       const QByteArray sent = test::ReadAll(file);
       SetBatchFolder(folder);
       QList<BatchRow> rows = ListBatchFolder(folder);
       ASSERT_EQ(rows.size(), 1);
       BatchImport().ProcessList(folder, rows, ReportChoice{false, false, false, false},
                                 AfterImport::CopyToDatedFolder);
       EXPECT_EQ(t.Count(db::Open(t.jobDb_), "tbljobdate", "B-200"), 4) << "the file's job was not loaded";
       EXPECT_EQ(test::ReadAll(file), sent);
     },
     "%1 is open in this program: a database it has open is never written over or deleted, so nothing was changed."},
    {"ExportedPack", "/reports/pack.pdf",
     [](UnderItsName& t) {
       CustomPreviewWindow* preview = CustomPreviewWindow::Instance();
       preview->arvPreview()->pages().append(std::make_shared<reports::Page>());
       preview->arvPreview()->pages().commit();
       Dialogs::script({QStringLiteral("Yes")}, {t.jobDb_});
       preview->miFEPDF();
       CustomPreviewWindow::Release();
     },
     "%1 is open in this program: a database it has open is never written over or deleted, so nothing was changed."},
};

TEST_P(UnderItsName, TheCommandLeavesItAsItWasAndSaysWhy) {
  const QString identity = platform::FileIdentity(jobDb_);
  const QString before = jobs();
  Dialogs::clearHistory();
  GetParam().run(*this);
  if (HasFatalFailure()) return;
  const QString said = QString::fromLatin1(GetParam().said).replace("%1", jobDb_);
  EXPECT_TRUE(Shown(said)) << said.toStdString() << "\nshown:\n" << Texts().join("\n---\n").toStdString();
  EXPECT_EQ(platform::FileIdentity(jobDb_), identity) << "the job database is another file now";
  EXPECT_EQ(session().context.JobDatabasePath, jobDb_);
  EXPECT_EQ(jobs(), before);
  EXPECT_EQ(db::Scalar(jobDb(), "PRAGMA integrity_check").toString(), "ok");
}

INSTANTIATE_TEST_SUITE_P(Commands, UnderItsName, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.command); });

// ---- the choice of the job database -----------------------------------------------------------

using ChoiceOfTheJobDatabase = ExchangeFixture;

TEST_F(ChoiceOfTheJobDatabase, RefusesTheNamesTheProgramWritesItself) {
  AddJob(jobDb(), kJob, 1, 1);
  const QString inUse = jobDb_;
  WriteINI(kSettingsFile, QStringLiteral("DATABASE"), QStringLiteral("LOCATION"), inUse);
  const struct {
    QString chosen;  // made as a copy of a job database
    QString name;    // the name the message gives
  } cases[] = {
      {folders_.program() + "/BACKUP.mdb", "BACKUP.mdb"},   {folders_.program() + "/Backup1.mdb", "Backup1.mdb"},
      {folders_.program() + "/Tempdb.mdb", "Tempdb.mdb"},   {folders_.program() + "/Temp.mdb", "Temp.mdb"},
      {folders_.program() + "/backup1.MDB", "Backup1.mdb"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chosen.toStdString());
    blankDatabase(QFileInfo(c.chosen).fileName());
    Dialogs::clearHistory();
    Dialogs::script({}, {c.chosen});
    EXPECT_FALSE(AssignDefaultDatabase());
    EXPECT_TRUE(Shown(c.chosen +
                      " can not be used as a database because the program keeps its own copies of the job "
                      "database under the name " +
                      c.name))
        << Texts().join("\n---\n").toStdString();
    EXPECT_EQ(session().context.JobDatabasePath, inUse);
    EXPECT_EQ(ReadINI(kSettingsFile, QStringLiteral("DATABASE"), QStringLiteral("LOCATION")), inUse);
    db::Close(c.chosen);
    QFile::remove(c.chosen);
  }
  // A file of another name elsewhere is chosen as before.
  const QString mine = folders_.root() + "/files/mine.mdb";
  QDir().mkpath(QFileInfo(mine).absolutePath());
  QFile::copy(blankDatabase("spare.mdb"), mine);
  Dialogs::script({}, {mine});
  EXPECT_TRUE(AssignDefaultDatabase());
  EXPECT_EQ(session().context.JobDatabasePath, mine);
  db::Close(mine);
}

// A settings file that names one already: the start window says so at start (once a run), and
// opens the job database.
class StartUnderACopyName : public test::StartWindowTest {};

TEST_F(StartUnderACopyName, IsToldOnceAndTheJobDatabaseOpens) {
  const QString kept = folders.program() + "/Backup1.mdb";
  makeDatabaseAt(kept, "INSERT INTO tblJOB ([Job ID], Company) VALUES ('A-100', 'Acme')");
  db::Close(kept);
  setting("LOCATION", kept);
  load();
  const QString notice = QStringLiteral(
                             "The job database %1 is kept under the name Backup1.mdb, which the program uses for its "
                             "own copies of the job database")
                             .arg(kept);
  const auto told = [&] {
    int n = 0;
    for (const QString& m : messages()) n += m.startsWith(notice);
    return n;
  };
  EXPECT_EQ(told(), 1) << messages().join("\n---\n").toStdString();
  EXPECT_TRUE(db::HoldsFile(kept)) << "the job database was not opened";
  EXPECT_FALSE(nodes(window->tree().view()).isEmpty()) << "the job tree is empty";
  load();  // the job window closed: the start window loads again
  EXPECT_EQ(told(), 1);
  db::Close(kept);
}

// ---- more than one name -------------------------------------------------------------------------

// Another program keeping its daily log on the job database by the name it is given: it opens
// the file and adds a day. Says "added" or "refused", the refusal's words on its error stream.
KELVANE_SECOND_PROGRAM_ROLE(AddsADay) {
  try {
    const QSqlDatabase db = db::Open(arguments.value(0));
    db::Exec(db, "INSERT INTO tbljobdate ([Job ID], [Date]) VALUES ('A-100', '2026-04-01')");
    db::CloseAll();
    test::SecondProgramSays("added");
  } catch (const db::DbError& e) {
    std::fprintf(stderr, "%s\n", qPrintable(e.message()));
    test::SecondProgramSays("refused");
  }
  return 0;
}

class MoreThanOneName : public test::StartWindowTest {
 protected:
  void SetUp() override {
    StartWindowTest::SetUp();
    makeDatabase(test::kTreeFixture);
    db::Close(dbPath);
    other = folders.root() + "/elsewhere/qzxmast.mdb";
    QDir().mkpath(QFileInfo(other).absolutePath());
  }
  void TearDown() override {
    ::unlink(QFile::encodeName(other).constData());
    StartWindowTest::TearDown();
  }
  void link() { ASSERT_EQ(::link(QFile::encodeName(dbPath).constData(), QFile::encodeName(other).constData()), 0); }
  qint64 days() {
    const QSqlDatabase db = db::Open(dbPath);
    return db::Scalar(db, "SELECT count(*) FROM tbljobdate").toLongLong();
  }
  static QString refusal(const QString& path) {
    return QStringLiteral("%1 has more than one name (a hard link): ").arg(path);
  }
  QString other;
};

TEST_F(MoreThanOneName, TwoProgramsOnTwoNamesWriteNothingAndSayWhy) {
  link();
  const QByteArray file = test::ReadAll(dbPath);
  test::SecondProgram a("AddsADay", {dbPath});
  test::SecondProgram b("AddsADay", {other});
  for (const auto& [program, name] : {std::pair(&a, dbPath), std::pair(&b, other)}) {
    EXPECT_TRUE(program->waitFor("refused")) << program->errors().toStdString();
    EXPECT_EQ(program->finish(), 0);
    EXPECT_TRUE(program->errors().contains(refusal(name))) << program->errors().toStdString();
    EXPECT_TRUE(program->errors().contains("Keep one name: copy the file to a name of its own and choose that copy"));
  }
  // The start window of this program tells the user, and opens nothing.
  setting("LOCATION", dbPath);
  load();
  EXPECT_TRUE(messages().join("\n").contains(refusal(dbPath))) << messages().join("\n---\n").toStdString();
  EXPECT_FALSE(db::HoldsFile(dbPath));
  for (const QString& name : {dbPath, other})
    for (const char* beside : {"-wal", "-shm", "-journal"})
      EXPECT_FALSE(QFileInfo::exists(name + beside)) << qPrintable(name + beside);
  EXPECT_EQ(test::ReadAll(dbPath), file);
  window.reset();

  // With one name again, both write.
  ASSERT_EQ(::unlink(QFile::encodeName(other).constData()), 0);
  test::SecondProgram again("AddsADay", {dbPath});
  EXPECT_TRUE(again.waitFor("added")) << again.errors().toStdString();
  EXPECT_EQ(again.finish(), 0);
  EXPECT_EQ(days(), 5);
}

// A name given to the file while this program has it open: its next change is refused (the
// load of a job file, in one transaction, loads nothing), another program is refused under
// either name, and once the second name is gone the same load goes through.
TEST_F(MoreThanOneName, ANameGivenWhileOpenStopsTheWritesUntilItIsGone) {
  setting("LOCATION", dbPath);
  load();
  ASSERT_TRUE(db::HoldsFile(dbPath));
  session().context.CurrentJobID = "A-100";
  const QString file = folders.root() + "/files/A-100.mdb";
  QDir().mkpath(QFileInfo(file).absolutePath());
  ASSERT_TRUE(CopyJobData(dbPath, file, true).done);
  db::Close(file);
  {
    const QSqlDatabase f = db::Open(file);
    db::Exec(f, "INSERT INTO tbljobdate ([Job ID], [Date]) VALUES ('A-100', '2026-03-08')");
  }
  db::Close(file);
  const qint64 before = days();

  link();
  platform::Dialogs::clearHistory();
  platform::Dialogs::script({"Yes", "Yes", "Yes"}, {file});
  GetJobFile();
  EXPECT_TRUE(messages().join("\n").contains(refusal(dbPath))) << messages().join("\n---\n").toStdString();
  EXPECT_EQ(days(), before);
  test::SecondProgram b("AddsADay", {other});
  EXPECT_TRUE(b.waitFor("refused")) << b.errors().toStdString();
  EXPECT_EQ(b.finish(), 0);
  EXPECT_FALSE(QFileInfo::exists(other + "-wal"));

  ASSERT_EQ(::unlink(QFile::encodeName(other).constData()), 0);
  platform::Dialogs::clearHistory();
  platform::Dialogs::script({"Yes", "Yes", "Yes"}, {file});
  GetJobFile();
  EXPECT_EQ(days(), before + 1) << messages().join("\n---\n").toStdString();
  EXPECT_EQ(db::Scalar(db::Open(dbPath), "PRAGMA integrity_check").toString(), "ok");
}

// A file mounted over a name (where the right to mount is had) is refused under that name; the
// file under its own name opens as before.
TEST_F(MoreThanOneName, AFileMountedOverANameIsNotWrittenThroughIt) {
  QFile empty(other);
  ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
  empty.close();
  if (::mount(QFile::encodeName(dbPath).constData(), QFile::encodeName(other).constData(), nullptr, MS_BIND, nullptr) !=
      0)
    GTEST_SKIP() << "a bind mount needs the right to mount (CAP_SYS_ADMIN), which this process lacks: "
                 << std::strerror(errno);
  struct Unmount {
    QString at;
    ~Unmount() { ::umount2(QFile::encodeName(at).constData(), MNT_DETACH); }
  } unmount{other};
  test::SecondProgram through("AddsADay", {other});
  EXPECT_TRUE(through.waitFor("refused")) << through.errors().toStdString();
  EXPECT_EQ(through.finish(), 0);
  EXPECT_TRUE(through.errors().contains(QStringLiteral("%1 has more than one name (a bind mount): ").arg(other)))
      << through.errors().toStdString();
  test::SecondProgram own("AddsADay", {dbPath});
  EXPECT_TRUE(own.waitFor("added")) << own.errors().toStdString();
  EXPECT_EQ(own.finish(), 0);
}

}  // namespace
