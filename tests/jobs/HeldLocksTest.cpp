// While the program holds the job database (or the translation database), another program
// must see its lock on the file after every operation that touches it: a program that shows
// none is taken for gone, and another one closing the file then deletes the log under it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QFileInfo>
#include <QThread>
#include <functional>

#include "core/db/FileAccess.h"
#include "core/schema/Compact.h"
#include "core/schema/Prepare.h"
#include "core/translate/Translation.h"
#include "jobs/exchange/DatabaseCommands.h"
#include "jobs/exchange/TransferFile.h"
#include "jobs/startwindow/StartWindowRules.h"
#include "reports/summary/SummaryTables.h"
#include "tests/editor/frame/EditorFixture.h"
#include "tests/support/LockWitness.h"
#include "utilities/datefix/DateRepairWindow.h"
#include "utilities/translator/TranslationsWindow.h"

using namespace kelvane;
using namespace kelvane::test;

namespace {

class HeldLocks : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    // The settings file and the session both name the test database, so an operation reaches the
    // same file whichever of the two it reads.
    setting(QStringLiteral("LOCATION"), dbPath);
    session().context.JobDatabasePath = dbPath;
    platform::Dialogs::script({QStringLiteral("Yes"), QStringLiteral("Yes"), QStringLiteral("Yes")});
  }
  QString translations() const { return folders.program() + QLatin1Char('/') + kTranslationDatabase; }

 public:
  // What the operations below reach of the fixture.
  using StartWindowTest::dbPath;
  using StartWindowTest::folders;
  using StartWindowTest::load;
  using StartWindowTest::loaded;
  using EditorTest::open;
};

struct Operation {
  const char* name;
  std::function<void(HeldLocks&)> run;
  bool onTranslations = false;  // the file watched: the translation database, else the job database
};
// GoogleTest finds this by argument type and prints the name instead of the raw bytes of the
// struct.
void PrintTo(const Operation& o, std::ostream* os) { *os << o.name; }

// On POSIX systems a process loses its record locks on a file as soon as it closes any descriptor
// of that file. An operation that opens and closes the database in passing could therefore drop
// the lock that a longer-lived connection relies on, which is why each one is checked by itself.
class HeldLocksAfter : public HeldLocks, public ::testing::WithParamInterface<Operation> {};

// Each operation as the program runs it, on a program that already holds the file.
const Operation kOperations[] = {
    {"Start",
     [](HeldLocks& t) {
       // Opened first, so that the preparation runs on a file already held and is not itself the
       // first to open it.
       db::Open(t.dbPath);
       EXPECT_TRUE(schema::PrepareDatabase(t.dbPath).problem.isEmpty());
     }},
    {"StartWindowLoadAndItsCopy",
     [](HeldLocks& t) {
       t.load();
       EXPECT_TRUE(t.loaded);
       EXPECT_TRUE(QFileInfo::exists(AppPathFile(jobs::kTempDatabase)));
     }},
    {"StartWindowLoadAfterAChangeAndItsCopy",
     [](HeldLocks& t) {
       t.load();
       // Added after the first load has made its copy, so the count of 1 below can only come from
       // a copy renewed by the second load.
       db::Exec(db::Open(t.dbPath), "INSERT INTO tblJOB ([Job ID], Company) VALUES ('New-1', 'Acme')");
       t.load();
       EXPECT_TRUE(t.loaded);
       EXPECT_EQ(db::Scalar(db::Open(AppPathFile(jobs::kTempDatabase)),
                            "SELECT count(*) FROM tblJOB "
                            "WHERE [Job ID] = 'New-1'")
                     .toInt(),
                 1);
       db::Close(AppPathFile(jobs::kTempDatabase));
     }},
    {"JobWindowOpen", [](HeldLocks& t) { EXPECT_NE(t.open(QStringLiteral("A-100")), nullptr); }},
    {"SummaryBuildOnAWorkerConnection",
     [](HeldLocks& t) {
       db::Open(t.dbPath);
       bool built = false;
       QThread* worker = QThread::create([&t, &built] {
         summary::BuildSummaryTables(db::Open(t.dbPath), QStringLiteral("A-100"));
         built = true;
         db::Close(t.dbPath);  // the worker's own connection
       });
       worker->start();
       // Waiting before the flag is read and the thread deleted lets a plain bool do, and keeps
       // the captured references alive for as long as the worker runs.
       worker->wait();
       delete worker;
       EXPECT_TRUE(built);
     }},
    {"Backup",
     [](HeldLocks& t) {
       db::Open(t.dbPath);
       EXPECT_TRUE(exchange::BackupJobDatabase(false, nullptr, session(), false));
       EXPECT_TRUE(exchange::BackupJobDatabase(true, nullptr, session(), false));  // keeps the previous one
     }},
    {"Compaction",
     [](HeldLocks& t) {
       db::Open(t.dbPath);
       QString why;
       EXPECT_TRUE(schema::CompactDB(t.dbPath, &why)) << why.toStdString();
     }},
    {"JobFileLoad",
     [](HeldLocks& t) {
       db::Open(t.dbPath);
       const QString file = t.folders.program() + QStringLiteral("/A-100.mdb");
       // CopyJobData takes two paths and a direction but no job, so the job to write out is set in
       // the session first. The job then goes out to the file and comes back into the database it
       // came from.
       session().context.CurrentJobID = QStringLiteral("A-100");
       EXPECT_TRUE(exchange::CopyJobData(t.dbPath, file, true).done);
       EXPECT_TRUE(exchange::CopyJobData(file, t.dbPath, false).done);
     }},
    {"Dunmore",
     [](HeldLocks& t) {
       datefix::DateRepairWindow window(t.dbPath);
       // A failed ASSERT here leaves only this lambda; the lock check in the test body still runs.
       ASSERT_TRUE(window.Form_Load());
       EXPECT_TRUE(window.changeDates());
     }},
    {"Wortlan",
     [](HeldLocks&) {
       EXPECT_TRUE(LoadLanguage(QStringLiteral("ENGLISH")));  // the program's own translation
       translator::TranslationsWindow window;
       ASSERT_TRUE(window.Form_Load());
       // Loaded again while the window is still open, so the translation database is read once
       // more by the program beside the window's own use of it.
       EXPECT_TRUE(LoadLanguage(QStringLiteral("ENGLISH")));
       EXPECT_FALSE(LanguageNames().isEmpty());
     },
     true},
};

TEST_P(HeldLocksAfter, AnotherProgramStillSeesTheLock) {
  const Operation& op = GetParam();
  op.run(*this);
  // Runs events an operation has left in the queue, so that their effect on the file comes before
  // the check.
  QApplication::processEvents();
  const QString file = op.onTranslations ? translations() : dbPath;
  // The holder must be this very process: a lock held by some other process would not show that
  // the program still has its own.
  EXPECT_EQ(SharedLockHolder(file), static_cast<long long>(::getpid()));
}

// GoogleTest accepts only letters, digits and underscores in these names and needs them unique, so
// a new operation's name must have no spaces.
INSTANTIATE_TEST_SUITE_P(Operations, HeldLocksAfter, ::testing::ValuesIn(kOperations),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
