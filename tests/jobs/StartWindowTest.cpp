#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>
#include <functional>
#include <optional>
#include <utility>

#include "assets/ShippingTicketWindow.h"
#include "core/db/FileAccess.h"
#include "core/schema/LookupDatabase.h"
#include "core/settings/ShortDate.h"
#include "core/startup/Startup.h"
#include "editor/JobWindow.h"
#include "editor/OpenJob.h"
#include "jobs/deletion/JobDeletion.h"
#include "jobs/records/JobRecordWindow.h"
#include "jobs/startwindow/Spreadsheets.h"
#include "platform/Files.h"
#include "tests/jobs/StartWindowFixture.h"
#include "tests/support/ForeignDatabase.h"
#include "tests/support/NewerDatabase.h"
#include "tests/support/OwnFolder.h"
#include "tests/support/SecondProgram.h"
#include "ui/grid/DataGrid.h"

using namespace kelvane;
using namespace kelvane::test;

namespace {

const QString kNotLocated = QStringLiteral(
    "The (QZXMAST.MDB) was not located at %1. Please locate the database using the Windows EXPLORER. This "
    "program will terminate.");
const QString kFallback = QStringLiteral(
    "The default database location, %1 was not found. However, a database was located in %2. This is the "
    "database that will be used.");

class StartWindowBehaviourTest : public StartWindowTest {
 protected:
  void SetUp() override {
    StartWindowTest::SetUp();
    installTranslations();
  }
};

TEST_F(StartWindowBehaviourTest, DatabaseLocationRulesAndTheirMessages) {
  makeDatabase();
  struct Case {
    QString location;  // LOCATION before the load
    QString message;   // the one message expected, or empty
    QString written;   // LOCATION after the load
  };
  const QString missing = folders.root() + "/elsewhere/jobs.mdb";
  const Case cases[] = {
      {"", "", dbPath},
      {missing, kFallback.arg(missing, dbPath), dbPath},
      // A folder is no database.
      {folders.root(), kFallback.arg(folders.root(), dbPath), dbPath},
      {dbPath, "", dbPath},
  };
  for (const Case& c : cases) {
    setting("LOCATION", c.location);
    platform::Dialogs::clearHistory();
    load();
    EXPECT_TRUE(loaded) << c.location.toStdString();
    EXPECT_EQ(messages(), c.message.isEmpty() ? QStringList{} : QStringList{c.message}) << c.location.toStdString();
    EXPECT_EQ(setting("LOCATION"), c.written);
    EXPECT_EQ(session().context.JobDatabasePath, dbPath);
    EXPECT_EQ(window->windowTitle(), "Kelvane II - Daily Report & BHA (Version " + VersionText() + ") | " + dbPath);
    EXPECT_EQ(window->findChild<QLabel*>("Label2")->text(), dbPath);
  }
}

TEST_F(StartWindowBehaviourTest, NoDatabaseAnywhereEndsTheProgramAfterItsMessage) {
  const QString missing = folders.root() + "/elsewhere/jobs.mdb";
  setting("LOCATION", missing);
  EXPECT_EQ(programExitCode([this] { load(); }), 1);
  EXPECT_FALSE(loaded);
  EXPECT_EQ(messages(), QStringList{kNotLocated.arg(missing)});
}

TEST_F(StartWindowBehaviourTest, CompactionRunsAtTheFirstLoadOfARunOnlyAndOnlyForMinusOne) {
  makeDatabase();
  struct Case {
    const char* flag;
    bool checked;
    int compactions;
  };
  const Case cases[] = {{"-1", true, 1}, {"1", true, 0}, {"0", false, 0}, {"", false, 0}};
  for (const Case& c : cases) {
    ResetSession();
    jobs::StartupRepairDone() = false;
    compacted.clear();
    setting("RepairDBFlag", c.flag);
    load();
    EXPECT_EQ(window->findChild<QAction*>("mnuRepairMD")->isChecked(), c.checked) << c.flag;
    // A second load in the same run (another database chosen) does not compact again.
    window->Form_Load();
    EXPECT_EQ(compacted.size(), c.compactions) << c.flag;
    EXPECT_TRUE(jobs::StartupRepairDone());
  }
  EXPECT_TRUE(messages().isEmpty());
}

TEST_F(StartWindowBehaviourTest, FailedCompactionSaysSoAndTheLoadGoesOn) {
  makeDatabase(QString::fromUtf8(kTreeFixture));
  setting("RepairDBFlag", "-1");
  compactResult = false;
  load();
  EXPECT_TRUE(loaded);
  EXPECT_EQ(messages(), QStringList{"Repair unsuccessful"});
  EXPECT_EQ(window->tree().root()->childCount(), 4);
}

TEST_F(StartWindowBehaviourTest, CompactionAtStartKeepsEveryJobAndTheWindowWorksOnTheCompactedFile) {
  makeDatabase(QString::fromUtf8(kTreeFixture));
  db::Exec(db::Open(dbPath), "DELETE FROM tbljobdate WHERE [Job ID] = 'A-100'");
  setting("RepairDBFlag", "-1");
  load(true);
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
  EXPECT_EQ(window->tree().root()->childCount(), 4);
  EXPECT_EQ(db::Scalar(window->database(), "SELECT count(*) FROM tblJOB").toInt(), 7);
  EXPECT_EQ(db::Scalar(window->database(), "PRAGMA integrity_check").toString(), "ok");
}

TEST_F(StartWindowBehaviourTest, PictureEditorMenusHandTheirPageToBrindleAndGiveTheWindowBack) {
  makeDatabase();
  load();
  // The real Brindle runs, headless, and closes itself as a user would.
  ScopedEnv quit("KELVANE_QUIT_AFTER_MS", "300");
  window->findChild<QAction*>("BHgr")->trigger();
  EXPECT_EQ(ReadINI(kSettingsFile, "Database", "Propertypage"), "0");
  EXPECT_TRUE(window->isEnabled());
  window->findChild<QAction*>("Repgr")->trigger();
  EXPECT_EQ(ReadINI(kSettingsFile, "Database", "Propertypage"), "1");
  EXPECT_TRUE(window->isEnabled());
}

TEST_F(StartWindowBehaviourTest, RepairMenuWritesTheFlagForTheNextRun) {
  makeDatabase();
  setting("RepairDBFlag", "-1");
  load();
  window->findChild<QAction*>("mnuRepairMD")->trigger();
  EXPECT_FALSE(window->findChild<QAction*>("mnuRepairMD")->isChecked());
  EXPECT_EQ(setting("RepairDBFlag"), "0");
  window->findChild<QAction*>("mnuRepairMD")->trigger();
  EXPECT_EQ(setting("RepairDBFlag"), "-1");
}

TEST_F(StartWindowBehaviourTest, DateStyleMenusToggleAndWriteTheSettingsFile) {
  makeDatabase();
  load();
  window->Form_Activate();
  // An empty flag is the day-first style.
  EXPECT_FALSE(window->findChild<QAction*>("mnuAmerianDate")->isChecked());
  EXPECT_TRUE(window->findChild<QAction*>("mnuEuroDate")->isChecked());
  struct Step {
    QAction* item;
    const char* written;
  };
  const Step steps[] = {{window->findChild<QAction*>("mnuEuroDate"), "-1"},     // checked: switches to month first
                        {window->findChild<QAction*>("mnuEuroDate"), "0"},      // unchecked: switches back
                        {window->findChild<QAction*>("mnuAmerianDate"), "-1"},  // unchecked: month first
                        {window->findChild<QAction*>("mnuAmerianDate"), "0"}};  // checked: day first
  for (const Step& s : steps) {
    s.item->trigger();
    EXPECT_EQ(setting("DateStyleFlag"), s.written);
    const bool american = QString(s.written) == "-1";
    EXPECT_EQ(window->findChild<QAction*>("mnuAmerianDate")->isChecked(), american);
    EXPECT_EQ(window->findChild<QAction*>("mnuEuroDate")->isChecked(), !american);
  }
}

TEST_F(StartWindowBehaviourTest, ModeEnablesInventoryManagementInOfficeModeOnly) {
  makeDatabase();
  struct Case {
    const char* mode;
    bool office;
  };
  const Case cases[] = {{"1", true}, {"0", false}, {"", false}, {"7", false}};
  for (const Case& c : cases) {
    setting("Mode", c.mode);
    load();
    EXPECT_EQ(window->findChild<QPushButton*>("SSCommand2")->isEnabled(), c.office) << c.mode;
    EXPECT_EQ(window->findChild<QAction*>("m(1)")->isChecked(), c.office);
    EXPECT_EQ(window->findChild<QAction*>("m(0)")->isChecked(), !c.office);
    if (!c.office) {
      EXPECT_FALSE(window->findChild<QLabel*>("Label5")->isHidden());
      EXPECT_EQ(window->findChild<QLabel*>("Label5")->geometry(),
                window->findChild<QPushButton*>("SSCommand2")->geometry());
    }
  }
  window->findChild<QAction*>("m(1)")->trigger();
  EXPECT_EQ(setting("Mode"), "1");
  EXPECT_TRUE(window->findChild<QPushButton*>("SSCommand2")->isEnabled());
  EXPECT_TRUE(window->findChild<QLabel*>("Label5")->isHidden());
  window->findChild<QAction*>("m(0)")->trigger();
  EXPECT_EQ(setting("Mode"), "0");
  EXPECT_FALSE(window->findChild<QPushButton*>("SSCommand2")->isEnabled());
}

TEST_F(StartWindowBehaviourTest, LoadFillsTheTreeAndReselectsTheJobNamedByJobId) {
  makeDatabase(QString::fromUtf8(kTreeFixture));
  setting("JOBID", "O'Brien-7");
  load();
  QTreeWidget* view = window->tree().view();
  QTreeWidgetItem* job = findTag(view, "Job,O'Brien-7");
  ASSERT_NE(job, nullptr);
  EXPECT_EQ(HighlightedNode(), job);
  EXPECT_TRUE(job->isExpanded());
  EXPECT_EQ(session().context.CurrentJobID, "O'Brien-7");
  EXPECT_EQ(window->findChild<QLabel*>("Label1(1)")->text(), "For Job:O'Brien-7 of 7\n BHA Count = 1\n Day Count = 1");
  EXPECT_TRUE(window->findChild<QPushButton*>("SSCommand1(0)")->isEnabled());
  EXPECT_TRUE(messages().isEmpty());
}

// "&Add Job" turns to the jobs spreadsheet (from the BHAs one here) and leaves it on the new job.
TEST_F(StartWindowBehaviourTest, AddJobShowsTheNewJobInTheJobsSpreadsheet) {
  makeDatabase(QString::fromUtf8(kTreeFixture));
  setting("JOBID", "O'Brien-7");
  load();
  window->show();
  window->findChild<QAction*>("mnuBHAInfo")->trigger();
  grid::DataGrid* sheet = window->findChild<grid::DataGrid*>("TDBGrid1(0)");
  ASSERT_TRUE(sheet->isVisible());
  const auto count = [this](const QString& sql) { return db::Scalar(window->database(), sql).toInt(); };
  const int jobs = count("SELECT count(*) FROM tblJOB");
  QTimer::singleShot(0, [] {
    auto* editor = qobject_cast<jobs::JobRecordWindow*>(QApplication::activeModalWidget());
    ASSERT_NE(editor, nullptr);
    editor->boxes[0]->setText(QStringLiteral("N-1"));
    editor->companyList->setEditText(QStringLiteral("Acme Drilling"));
    editor->saveJob();
  });
  QTest::mouseClick(window->findChild<QPushButton*>("Command1(1)"), Qt::LeftButton);
  EXPECT_EQ(count("SELECT count(*) FROM tblJOB"), jobs + 1);
  EXPECT_EQ(session().context.CurrentJobID, "N-1");
  ASSERT_TRUE(sheet->isVisible());
  EXPECT_EQ(sheet->caption(), jobs::JobViewSource(jobs::SheetScope::All, "N-1", QString(), dbPath).caption);
  EXPECT_EQ(sheet->recordCount(), jobs + 1);
  EXPECT_EQ(sheet->cell("Job ID").toString(), "N-1");
  EXPECT_EQ(NodeTag(HighlightedNode()), "Job,N-1");
}

// " &Mark && DELETE": the first click shows the tick boxes, the second asks with the count and
// deletes the ticked jobs whole and the ticked BHAs on view with their items.
TEST_F(StartWindowBehaviourTest, MarkAndDeleteAsksThenDeletesTheTickedJobsAndBHAs) {
  makeDatabase(QString::fromUtf8(kTreeFixture) + QStringLiteral(R"sql(;
INSERT INTO tblBHAINFO ([Job no ID], [BHA #]) VALUES ('A-200', 4);
INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No]) VALUES ('A-100', 2, 1);
INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No]) VALUES ('A-100', 1, 1);
INSERT INTO tblbhahydinputs ([JOB ID], [BHA #]) VALUES ('A-100', 2);
INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No]) VALUES ('O''Brien-7', 1, 1);
INSERT INTO tbljobdateitems ([JOB ID], [DATE], [START TIME]) VALUES ('O''Brien-7', '2026-01-31', '06:00');
INSERT INTO tbljobpipetally (JOBID, pipecnt) VALUES ('O''Brien-7', 1))sql"));
  setting("JOBID", "O'Brien-7");
  load();
  QTreeWidget* view = window->tree().view();
  const auto count = [this](const QString& sql) { return db::Scalar(window->database(), sql).toInt(); };
  const auto tickAll = [&] {
    // O'Brien-7 (the job selected in the tree) whole, BHA 2 of A-100 on view, BHA 4 of A-200
    // ticked under a collapsed node, BHA 1 of O'Brien-7 (goes with its job).
    findText(view, "Acme Drilling")->setExpanded(true);
    QTreeWidgetItem* a100 = findTag(view, "Job,A-100");
    a100->setExpanded(true);
    a100->child(1)->setExpanded(true);
    QTreeWidgetItem* a200 = findTag(view, "Job,A-200");
    a200->child(1)->setExpanded(true);  // its job node stays collapsed
    findTag(view, "Job,O'Brien-7")->setCheckState(0, Qt::Checked);
    for (QTreeWidgetItem* bha :
         {a100->child(1)->child(1), a200->child(1)->child(0), findTag(view, "Job,O'Brien-7")->child(1)->child(0)})
      bha->setCheckState(0, Qt::Checked);
    ASSERT_EQ(NodeTag(a100->child(1)->child(1)), "BHA,2");
  };

  // No: nothing is deleted and the marks go.
  window->findChild<QPushButton*>("SSCommand3")->click();
  EXPECT_EQ(window->findChild<QLabel*>("Label1(1)")->text(),
            "Select the JOB you want deleted and then click the delete button again");
  ASSERT_TRUE(window->tree().checkBoxes());
  tickAll();
  platform::Dialogs::script({"No"});
  platform::Dialogs::clearHistory();
  window->findChild<QPushButton*>("SSCommand3")->click();
  EXPECT_EQ(messages(), QStringList{"You are about to delete 1 JOB and 1 BHA. Press YES to proceed."});
  EXPECT_FALSE(window->tree().checkBoxes());
  EXPECT_EQ(count("SELECT count(*) FROM tblJOB"), 7);

  window->findChild<QPushButton*>("SSCommand3")->click();
  tickAll();
  platform::Dialogs::script({"Yes"});
  window->findChild<QPushButton*>("SSCommand3")->click();
  for (const QString& table : jobs::JobKeyedTables())
    EXPECT_EQ(
        db::Scalar(window->database(), QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = 'O''Brien-7'")
                                           .arg(db::QuoteIdentifier(table), db::QuoteIdentifier(schema::JobKey(table))))
            .toInt(),
        0)
        << table.toStdString();
  EXPECT_EQ(count("SELECT group_concat([BHA #]) FROM tblBHAINFO WHERE [Job no ID] = 'A-100'"), 1);
  EXPECT_EQ(count("SELECT count(*) FROM tblBHAitems WHERE [Job no ID] = 'A-100'"), 1);
  EXPECT_EQ(count("SELECT count(*) FROM tblbhahydinputs"), 0);
  EXPECT_EQ(count("SELECT count(*) FROM tblBHAINFO WHERE [Job no ID] = 'A-200'"), 1)
      << "a tick out of view deletes nothing";
  EXPECT_EQ(count("SELECT count(*) FROM tblJOB"), 6);
  EXPECT_EQ(findTag(view, "Job,O'Brien-7"), nullptr);
  EXPECT_FALSE(window->tree().checkBoxes());
  EXPECT_TRUE(window->findChild<QLabel*>("Label1(1)")->text().isEmpty());
  EXPECT_NE(session().context.CurrentJobID, "O'Brien-7");
  // The job of the deleted BHA is shown again.
  EXPECT_EQ(HighlightedNode(), findTag(view, "Job,A-100"));
}

TEST_F(StartWindowBehaviourTest, JobIdOfADeletedJobFillsTheTreeAndSelectsNothing) {
  makeDatabase(QString::fromUtf8(kTreeFixture));
  setting("JOBID", "Deleted-1");
  load();
  EXPECT_EQ(window->tree().root()->childCount(), 4);
  EXPECT_EQ(HighlightedNode(), nullptr);
  for (int i = 0; i < window->tree().root()->childCount(); ++i)
    EXPECT_FALSE(window->tree().root()->child(i)->isExpanded());
}

TEST_F(StartWindowBehaviourTest, EveryLoadCopiesTheDatabaseToTempdbWithItsLatestRows) {
  makeDatabase(QString::fromUtf8(kTreeFixture));
  const QString temp = folders.program() + "/Tempdb.mdb";
  WriteAll(temp, "an old copy");
  load();
  // A row written after the load, still in the write-ahead log, is in the next copy.
  db::Exec(window->database(), "INSERT INTO tblJOB ([Job ID], Company) VALUES ('New-1', 'Acme')");
  window->Form_Load();
  ASSERT_TRUE(QFileInfo(temp).isFile());
  EXPECT_FALSE(QFileInfo::exists(temp + ".partial"));
  {
    QSqlDatabase copy = db::Open(temp);
    EXPECT_EQ(db::Scalar(copy, "SELECT count(*) FROM tblJOB").toInt(), 8);
  }
  db::Close(temp);
}

// Every load leaves a fresh copy, made once per change: a load after the job database was
// written (here, by another connection, or its schema), or after the copy standing was
// removed or replaced, makes it again; a load with nothing changed keeps the copy standing,
// which is the database as it stands.
TEST_F(StartWindowBehaviourTest, EveryLoadLeavesAFreshCopyMadeOncePerChange) {
  makeDatabase(QString::fromUtf8(kTreeFixture));
  const QString temp = folders.program() + "/Tempdb.mdb";
  load();
  const QSqlDatabase db = window->database();
  // Which file stands at `temp`, and when it was written.
  const auto written = [&] {
    const QFileInfo f(temp);
    return std::pair{f.fileTime(QFileDevice::FileModificationTime), f.size()};
  };
  const auto inode = [&] {
    struct stat st {};
    return ::stat(QFile::encodeName(temp).constData(), &st) == 0 ? qint64(st.st_ino) : qint64(-1);
  };
  const auto copied = [&](const char* sql) {
    const QSqlDatabase c = db::Open(temp);
    const QString v = db::Scalar(c, sql).toString();
    db::Close(temp);
    return v;
  };
  struct Step {
    const char* what;
    std::function<void()> change;
    bool made;  // a new copy stands (else the one standing is kept)
    const char* query;
    const char* expected;
  };
  const Step steps[] = {
      {"nothing changed", [] {}, false, "SELECT count(*) FROM tblJOB", "7"},
      {"a job added here", [&] { db::Exec(db, "INSERT INTO tblJOB ([Job ID], Company) VALUES ('New-1', 'Acme')"); },
       true, "SELECT count(*) FROM tblJOB", "8"},
      {"nothing changed again", [] {}, false, "SELECT count(*) FROM tblJOB", "8"},
      {"a job changed by another connection",
       [&] {
         QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "another program");
         other.setDatabaseName(dbPath);
         ASSERT_TRUE(other.open());
         QSqlQuery q(other);
         ASSERT_TRUE(q.exec("UPDATE tblJOB SET Company = 'Changed' WHERE [Job ID] = 'New-1'"));
         q.finish();
         other.close();
         other = QSqlDatabase();
         QSqlDatabase::removeDatabase("another program");
       },
       true, "SELECT Company FROM tblJOB WHERE [Job ID] = 'New-1'", "Changed"},
      {"a job deleted", [&] { db::Exec(db, "DELETE FROM tblJOB WHERE [Job ID] = 'New-1'"); }, true,
       "SELECT count(*) FROM tblJOB", "7"},
      {"an index made", [&] { db::Exec(db, "CREATE INDEX extra ON tblJOB (Company)"); }, true,
       "SELECT count(*) FROM sqlite_master WHERE name = 'extra'", "1"},
      {"nothing changed at last", [] {}, false, "SELECT count(*) FROM tblJOB", "7"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    const auto before = written();
    const qint64 file = inode();
    step.change();
    window->Form_Load();
    ASSERT_TRUE(QFileInfo(temp).isFile());
    EXPECT_FALSE(QFileInfo::exists(temp + ".partial"));
    EXPECT_EQ(inode() != file, step.made);
    if (!step.made) {
      EXPECT_EQ(written(), before);
    }
    EXPECT_EQ(copied(step.query), step.expected);
  }
  // A copy that was removed, or replaced by something else, is made again.
  for (const char* what : {"removed", "replaced"}) {
    SCOPED_TRACE(what);
    if (QString(what) == "removed") QFile::remove(temp);
    else WriteAll(temp, "something else");
    window->Form_Load();
    EXPECT_EQ(copied("SELECT count(*) FROM tblJOB"), "7");
  }
}

// Another program reading the database keeps the last commit in the write-ahead log, out of
// the database file: the copy must still hold it.
TEST_F(StartWindowBehaviourTest, TheCopyHoldsACommitThatAnotherReaderKeepsInTheLog) {
  makeDatabase(QString::fromUtf8(kTreeFixture));
  const QString temp = folders.program() + "/Tempdb.mdb";
  load();
  {
    QSqlDatabase reader = QSqlDatabase::addDatabase("QSQLITE", "another reader");
    reader.setDatabaseName(dbPath);
    ASSERT_TRUE(reader.open());
    QSqlQuery read(reader);
    ASSERT_TRUE(read.exec("BEGIN"));
    ASSERT_TRUE(read.exec("SELECT count(*) FROM tblJOB") && read.next());
    EXPECT_EQ(read.value(0).toInt(), 7);
    db::Exec(window->database(), "INSERT INTO tblJOB ([Job ID], Company) VALUES ('New-1', 'Acme')");
    ASSERT_GT(QFileInfo(dbPath + "-wal").size(), 0);
    window->Form_Load();
    read.exec("COMMIT");
    read.finish();
    reader.close();
  }
  QSqlDatabase::removeDatabase("another reader");
  ASSERT_TRUE(QFileInfo(temp).isFile());
  EXPECT_FALSE(QFileInfo::exists(temp + ".partial"));
  {
    QSqlDatabase copy = db::Open(temp);
    EXPECT_EQ(db::Scalar(copy, "SELECT count(*) FROM tblJOB WHERE [Job ID] = 'New-1'").toInt(), 1);
    EXPECT_EQ(db::Scalar(copy, "SELECT count(*) FROM tblJOB").toInt(), 8);
  }
  db::Close(temp);
}

// A run of the program started later: its start window loads on the job database the
// settings name, as at start-up, and the program ends.
KELVANE_SECOND_PROGRAM_ROLE(StartsOnTheJobDatabase) {
  jobs::StartupRepairDone() = false;
  bool loaded = false;
  {
    jobs::StartWindow start(nullptr, false);
    loaded = start.Form_Load();
  }
  db::CloseAll();
  return loaded ? 0 : 1;
}

// Another program writing the job database. Arguments: the database, one statement.
KELVANE_SECOND_PROGRAM_ROLE(WritesTheJobDatabase) {
  try {
    db::Exec(db::Open(arguments.value(0)), arguments.value(1));
  } catch (const db::DbError& e) {
    std::fprintf(stderr, "%s\n", qPrintable(e.message()));
    return 1;
  }
  db::CloseAll();
  return 0;
}

int RunTheProgram(const QString& role, const QStringList& arguments = {}) {
  SecondProgram program(role, arguments);
  const int code = program.finish();
  if (code != 0) ADD_FAILURE() << role.toStdString() << ": " << program.errors().toStdString();
  return code;
}

// A reader of another program, reading meanwhile: a commit made while it reads stays in the
// log, out of the database file.
struct ReaderOfAnotherProgram {
  explicit ReaderOfAnotherProgram(const QString& path) {
    db = QSqlDatabase::addDatabase("QSQLITE", "another reader");
    db.setDatabaseName(path);
    QSqlQuery read(db);
    reading = db.open() && read.exec("BEGIN") && read.exec("SELECT count(*) FROM tblJOB") && read.next();
  }
  ~ReaderOfAnotherProgram() {
    QSqlQuery(db).exec("COMMIT");
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase("another reader");
  }
  QSqlDatabase db;
  bool reading = false;
};

// A program started later keeps the copy an earlier run (or another program) left when the
// job database stands as it was copied, and makes it again when anything was committed to
// the database since, by any program, or the copy is not as it was left, or the database
// is another file now.
TEST_F(StartWindowBehaviourTest, AProgramStartedLaterCopiesOnlyWhatChangedSinceTheLastCopy) {
  const QString temp = folders.program() + "/Tempdb.mdb";
  const auto copied = [&](const char* sql) {
    QString v;
    {
      const QSqlDatabase c = db::Open(temp);
      v = db::Scalar(c, sql).toString();
    }
    db::Close(temp);
    return v;
  };
  // A stamp of a file is taken only once a later write is sure to change it.
  const auto settled = [](const QString& path) {
    return QTest::qWaitFor([&] { return !platform::SettledFileStamp(path).isEmpty(); }, 10000);
  };
  struct Case {
    const char* what;
    std::function<void()> change;
    bool readerMeanwhile;  // another program reads from before the change until the later program has run
    bool made;             // the later program makes a new copy (else the one standing is kept)
    const char* query;
    const char* expected;
  };
  const Case cases[] = {
      {"nothing written since", [] {}, false, false, "SELECT count(*) FROM tblJOB", "7"},
      {"a job changed by this program since, the file's size kept",
       [&] { db::Exec(window->database(), "UPDATE tblJOB SET Company = 'Acmf Drilling' WHERE [Job ID] = 'A-100'"); },
       false, true, "SELECT Company FROM tblJOB WHERE [Job ID] = 'A-100'", "Acmf Drilling"},
      {"a job added by another program since",
       [&] {
         RunTheProgram("WritesTheJobDatabase",
                       {dbPath, "INSERT INTO tblJOB ([Job ID], Company) VALUES ('New-1', 'Acme')"});
       },
       false, true, "SELECT count(*) FROM tblJOB", "8"},
      {"a job deleted while another program reads, the commit kept in the log",
       [&] { db::Exec(window->database(), "DELETE FROM tblJOB WHERE [Job ID] = 'Z-9'"); }, true, true,
       "SELECT count(*) FROM tblJOB", "6"},
      {"the copy deleted", [&] { QFile::remove(temp); }, false, true, "SELECT count(*) FROM tblJOB", "7"},
      {"the copy replaced", [&] { WriteAll(temp, "something else"); }, false, true, "SELECT count(*) FROM tblJOB", "7"},
      {"the copy damaged in place, its size and modification time kept",
       [&] {
         struct stat before {};
         ASSERT_EQ(::stat(QFile::encodeName(temp).constData(), &before), 0);
         QFile f(temp);
         ASSERT_TRUE(f.open(QIODevice::ReadWrite));
         f.seek(before.st_size / 2);
         f.write(QByteArray(512, 'x'));
         f.close();
         const timespec times[2] = {before.st_atim, before.st_mtim};
         ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(temp).constData(), times, 0), 0);
       },
       false, true, "PRAGMA quick_check", "ok"},
      {"another job database put in its place",
       [&] {
         const QString other = folders.root() + "/other.mdb";
         makeDatabaseAt(other, "INSERT INTO tblJOB ([Job ID], Company) VALUES ('Other-1', 'Elsewhere')");
         db::Close(other);
         window.reset();
         db::Close(dbPath);
         ASSERT_TRUE(QFile::remove(dbPath));
         ASSERT_TRUE(QFile::rename(other, dbPath));
         ASSERT_TRUE(settled(dbPath));
       },
       false, true, "SELECT group_concat([Job ID]) FROM tblJOB", "Other-1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    makeDatabase(QString::fromUtf8(kTreeFixture));
    ASSERT_TRUE(settled(dbPath));
    load();  // this program's copy, of the database as it stands
    ASSERT_EQ(copied("SELECT count(*) FROM tblJOB"), "7");
    QByteArray standing;  // the copy as the later program finds it
    {
      std::optional<ReaderOfAnotherProgram> reader;
      if (c.readerMeanwhile) {
        ASSERT_TRUE(reader.emplace(dbPath).reading);
      }
      const bool failedBefore = HasFailure();
      c.change();
      ASSERT_EQ(HasFailure(), failedBefore) << "the change itself failed";
      standing = platform::FileStamp(temp);
      ASSERT_EQ(RunTheProgram("StartsOnTheJobDatabase"), 0);
    }
    ASSERT_TRUE(QFileInfo(temp).isFile());
    EXPECT_EQ(platform::FileStamp(temp) != standing, c.made);
    EXPECT_EQ(copied(c.query), c.expected);
    window.reset();
    db::Close(dbPath);
    QFile::remove(dbPath);
  }
}

// The copy made on the return from the job window follows the job window's last save at
// once, too soon for a stamp of the file: it is kept for the next run at the program's end.
TEST_F(StartWindowBehaviourTest, TheCopyMadeJustAfterASaveIsKeptForTheNextRunAtTheProgramsEnd) {
  const QString temp = folders.program() + "/Tempdb.mdb";
  makeDatabase(QString::fromUtf8(kTreeFixture));
  load();
  db::Exec(window->database(), "UPDATE tblJOB SET Company = 'Saved' WHERE [Job ID] = 'A-100'");
  window->Form_Load();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !platform::SettledFileStamp(dbPath).isEmpty(); }, 10000));
  EXPECT_EQ(programExitCode([] { QCoreApplication::exit(0); }), 0);
  const QByteArray left = platform::FileStamp(temp);
  ASSERT_EQ(RunTheProgram("StartsOnTheJobDatabase"), 0);
  EXPECT_EQ(platform::FileStamp(temp), left) << "the next run made the copy again";
  {
    const QSqlDatabase copy = db::Open(temp);
    EXPECT_EQ(db::Scalar(copy, "SELECT Company FROM tblJOB WHERE [Job ID] = 'A-100'").toString(), "Saved");
  }
  db::Close(temp);
}

// The record kept beside the copy is never written over a file that is no record: here the
// job database itself, kept under the record's name.
TEST_F(StartWindowBehaviourTest, AJobDatabaseUnderTheNameOfTheCopysRecordIsLeftAsItIs) {
  const QString kept = folders.program() + "/.Tempdb.mdb.stamp";
  makeDatabaseAt(kept, QString::fromUtf8(kTreeFixture));
  db::Close(kept);
  setting("LOCATION", kept);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !platform::SettledFileStamp(kept).isEmpty(); }, 10000));
  const QString identity = platform::FileIdentity(kept);
  load();
  window->Form_Load();
  EXPECT_EQ(programExitCode([] { QCoreApplication::exit(0); }), 0);
  window.reset();
  db::Close(kept);
  EXPECT_EQ(platform::FileIdentity(kept), identity);
  const QSqlDatabase db = db::Open(kept);
  EXPECT_EQ(db::Scalar(db, "PRAGMA integrity_check").toString(), "ok");
  EXPECT_EQ(db::Scalar(db, "SELECT count(*) FROM tblJOB").toInt(), 7);
}

TEST_F(StartWindowBehaviourTest, BackupOfAClosedConnectionFailsWithoutTouchingTheTarget) {
  const QString target = folders.program() + "/copy.mdb";
  WriteAll(target, "keep");
  QString error;
  EXPECT_FALSE(db::CopyDatabase(QSqlDatabase(), target, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(ReadAll(target), "keep");
}

TEST_F(StartWindowBehaviourTest, DamagedOrForeignDatabaseIsNamedAndLeftUnchanged) {
  const QByteArray contents[] = {
      QByteArray("This is a letter, not a database.\n"),
      QByteArray("SQLite format 3") + QByteArray(1, '\0') + QByteArray(3000, 'x'),  // cut short
  };
  for (const QByteArray& bytes : contents) {
    db::Close(dbPath);
    WriteAll(dbPath, bytes);
    platform::Dialogs::clearHistory();
    load();
    EXPECT_TRUE(loaded);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].contains(dbPath)) << messages()[0].toStdString();
    EXPECT_EQ(ReadAll(dbPath), bytes);
    EXPECT_EQ(window->tree().view()->topLevelItemCount(), 0);
    EXPECT_FALSE(QFileInfo::exists(folders.program() + "/Tempdb.mdb"));
  }
}

TEST_F(StartWindowBehaviourTest, ActivationReadsTheReportSettingsAndTheLanguage) {
  makeDatabase();
  setting("NEWBHAFLAG", "1");
  setting("NEWDAYFLAG", "1");
  setting("CostFlag", "-1");
  load();
  window->Form_Activate();
  EXPECT_EQ(session().reportOptions.DetailedBHALayout, 1);
  EXPECT_EQ(session().reportOptions.DailyReportLayout, 1);
  EXPECT_EQ(session().reportOptions.ShowCostFlag, -1);
  EXPECT_EQ(session().display.LanguageName, "ENGLISH");
  EXPECT_EQ(session().display.LanguageFont, "Arial");
  EXPECT_EQ(window->findChild<QComboBox*>("Combo1")->currentText(), "ENGLISH");
  EXPECT_EQ(window->findChild<QComboBox*>("Combo1")->count(), 1);
  // The count label is never translated.
  EXPECT_EQ(window->findChild<QLabel*>("Label1(1)")->property("Tag").toString(), "-99");

  window->chooseLanguage("ENGLISH");
  EXPECT_EQ(setting("LANGUAGE"), "ENGLISH");
}

TEST_F(StartWindowBehaviourTest, DoubleClickOnADayAsksForTheDailyReportOfItsLayout) {
  makeDatabase(QString::fromUtf8(kTreeFixture));
  setting("JOBID", "A-100");
  for (const char* layout : {"0", "1"}) {
    setting("NEWDAYFLAG", layout);
    load();
    window->Form_Activate();
    QList<QVariantList> calls;
    window->runReport = [&calls](int target, int number, QString& time) {
      calls << QVariantList{target, number, time};
    };
    QTreeWidgetItem* day = findTag(window->tree().view(), "Daily,2026-03-06");
    ASSERT_NE(day, nullptr);
    window->tree().NodeClick(day);
    platform::Dialogs::script({});
    window->tree().DblClick();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0], (QVariantList{2, QString(layout) == "1" ? 21 : 0, "2400"}));
    EXPECT_EQ(session().context.CurrentReportDate, QDate(2026, 3, 6));
    EXPECT_TRUE(window->isEnabled());
  }
}

TEST_F(StartWindowBehaviourTest, LogosShowOnlyWhileTheDirectionalCompanysLogoExists) {
  makeDatabase();
  const QString installed = QFileInfo(BuiltProgram("daily")).absolutePath() + "/../share/kelvane/logos/qzxi.bmp";
  QDir().mkpath(folders.program() + "/logos");
  ASSERT_TRUE(QFile::copy(installed, folders.program() + "/logos/qzxi.bmp"));
  load();
  EXPECT_TRUE(window->findChild<QLabel*>("IMGLOGO")->pixmap().isNull());
  EXPECT_TRUE(window->findChild<QLabel*>("Image1")->pixmap().isNull());

  const QString wide = folders.root() + "/company logo.png";
  QImage picture(300, 100, QImage::Format_RGB32);
  picture.fill(Qt::darkBlue);
  ASSERT_TRUE(picture.save(wide));
  WriteINI(kSettingsFile, "Torvish", "Logoname", wide);
  load();
  EXPECT_FALSE(window->findChild<QLabel*>("IMGLOGO")->pixmap().isNull());
  EXPECT_FALSE(window->findChild<QLabel*>("Image1")->pixmap().isNull());
  // Fitted into its box with the picture's proportions.
  EXPECT_NEAR(window->findChild<QLabel*>("IMGLOGO")->width() / double(window->findChild<QLabel*>("IMGLOGO")->height()),
              3.0, 0.1);
}

TEST_F(StartWindowBehaviourTest, GuardedCommandsSayWhatIsMissing) {
  makeDatabase();
  load();
  platform::Dialogs::clearHistory();
  window->findChild<QAction*>("mnuEditLookups")->trigger();
  ASSERT_EQ(platform::Dialogs::history().size(), 1);
  EXPECT_EQ(platform::Dialogs::history()[0].title, "No lookups database installed");
  EXPECT_EQ(platform::Dialogs::history()[0].text,
            "This computer does not have the QZXLOOKUPS.mdb database installed.  Contact your office, or QZX for "
            "additional information");

  // With the lookup database installed (any letter case) the lookup manager opens over the window.
  schema::CreateBlankLookupsDatabase(folders.program() + "/QZXLookups.mdb");
  platform::Dialogs::clearHistory();
  QString opened;
  QTimer::singleShot(0, [&opened] {
    if (QWidget* w = QApplication::activeModalWidget()) {
      opened = w->objectName() + "/" + w->windowTitle();
      w->close();
    }
  });
  window->findChild<QAction*>("mnuEditLookups")->trigger();
  EXPECT_EQ(opened, "frmLookupManager/LookUp Manager");
  EXPECT_TRUE(platform::Dialogs::history().isEmpty());

  session().context.CurrentJobID.clear();
  platform::Dialogs::clearHistory();
  window->findChild<QAction*>("mnuTally")->trigger();
  EXPECT_EQ(messages(), QStringList{"Select the job number for the Pipe Tally, First"});

  // "Send Current JOB# to Internet" opens the upload window over the start window.
  platform::Dialogs::clearHistory();
  opened.clear();
  QTimer::singleShot(0, [&opened] {
    if (QWidget* w = QApplication::activeModalWidget()) {
      opened = w->objectName() + "/" + w->windowTitle();
      w->close();
    }
  });
  window->findChild<QAction*>("SCS")->trigger();
  EXPECT_EQ(opened, "FrmFTP/Send Job File to Internet");
  EXPECT_TRUE(platform::Dialogs::history().isEmpty());

  // The master asset list opens with its owner, the start window disabled under it; its
  // "Reporting" menu opens the shipping tickets over it. Both are closed as a user would.
  window->ApplyMode(1);
  const QString folder = ShotFolder();
  QStringList assetWindows;
  bool startEnabled = true;
  QTimer::singleShot(0, [&] {
    QWidget* list = QApplication::activeModalWidget();
    if (!list) return;
    assetWindows << list->objectName() + "/" + list->windowTitle();
    startEnabled = window->isEnabled();
    list->grab().save(QDir::cleanPath(folder + "/start-master-asset-list.png"), "PNG");
    QTimer::singleShot(0, [&, list] {
      if (QWidget* ticket = QApplication::activeModalWidget(); ticket && ticket != list) {
        assetWindows << ticket->objectName() + "/" + ticket->windowTitle();
        ticket->grab().save(QDir::cleanPath(folder + "/start-shipping-ticket.png"), "PNG");
        ticket->close();
      }
      QTimer::singleShot(0, [list] { list->close(); });
    });
    if (auto* menu = list->findChild<QAction*>("mnuShippingTicket")) menu->trigger();
  });
  window->findChild<QPushButton*>("SSCommand2")->click();
  // The ticket opened from the list moves the master inventory's tools.
  EXPECT_EQ(assets::shippingHandOver().InventoryOwner, "~MastInvent~");
  EXPECT_EQ(assetWindows, (QStringList{"Form12/Master Assets List", "Form17/Shipping Ticket"}));
  EXPECT_FALSE(startEnabled);
  EXPECT_TRUE(window->isEnabled());
}

// The exchange commands of the file menu reach their routines.
TEST_F(StartWindowBehaviourTest, FileMenuRunsTheExchangeCommands) {
  makeDatabase();
  load();
  session().context.CurrentJobID.clear();
  platform::Dialogs::clearHistory();
  window->findChild<QAction*>("SCJ")->trigger();
  window->findChild<QPushButton*>("SSCommand4")->click();
  window->findChild<QAction*>("RESHD")->trigger();
  ASSERT_EQ(messages().size(), 3);
  EXPECT_EQ(messages()[0], " No Job has been selected");
  EXPECT_EQ(messages()[1], " No Job has been selected");
  EXPECT_TRUE(messages()[2].startsWith("You must move the BACKUP.mdb file into the "));
}

// The window as its user sees it, on a database with companies, jobs, BHAs and days; the
// picture is kept with the test output.
TEST_F(StartWindowBehaviourTest, ScreenshotOnAFixtureDatabase) {
  QString sql = QString::fromUtf8(kTreeFixture) + ";\n";
  for (int d = 1; d <= 12; ++d)
    sql += QStringLiteral("INSERT INTO tbljobdate ([Job ID], [Date]) VALUES ('O''Brien-7', '2026-02-%1');\n")
               .arg(d, 2, 10, QLatin1Char('0'));
  makeDatabase(sql);
  setting("JOBID", "A-100");
  // Both logos, the stone texture, as an installation has them.
  const QString share = QFileInfo(BuiltProgram("daily")).absolutePath() + "/../share/kelvane";
  QDir().mkpath(folders.program() + "/logos");
  QDir().mkpath(folders.program() + "/Textures");
  QFile::copy(share + "/logos/qzxi.bmp", folders.program() + "/logos/qzxi.bmp");
  QFile::copy(share + "/Textures/stone.bmp", folders.program() + "/Textures/stone.bmp");
  QImage company(240, 120, QImage::Format_RGB32);
  company.fill(QColor(0, 70, 140));
  {
    QPainter p(&company);
    p.setPen(Qt::white);
    p.setFont(QFont("Liberation Sans", 20, QFont::Bold));
    p.drawText(company.rect(), Qt::AlignCenter, "Acme\nDirectional");
  }
  company.save(folders.root() + "/acme.bmp", "BMP");
  WriteINI(kSettingsFile, "Torvish", "Logoname", folders.root() + "/acme.bmp");
  load();
  window->Form_Activate();
  window->show();
  QApplication::processEvents();
  window->tree().NodeClick(findTag(window->tree().view(), "Job,A-100"));
  QTreeWidgetItem* job = findTag(window->tree().view(), "Job,A-100");
  job->child(1)->setExpanded(true);
  job->child(2)->setExpanded(true);
  window->tree().NodeClick(findTag(window->tree().view(), "Daily,2026-03-06"));
  QApplication::processEvents();
  const QString shot = ShotPath("startwindow-fixture.png");
  ASSERT_TRUE(window->grab().save(shot, "PNG"));
  std::printf("start window: %s\n", qPrintable(shot));
  EXPECT_GT(QFileInfo(shot).size(), 0);
}

TEST_F(StartWindowBehaviourTest, ClosingSetsTheExitDateStyleUnlessAJobIsBeingOpened) {
  makeDatabase("INSERT INTO tblJOB ([Job ID], Company) VALUES ('J-1', 'Acme')");
  setting("DateStyleFlag", "-1");
  setting("JOBID", "J-1");
  load();
  SetSystemShortDateFormat("yyyy/MM/dd");
  // The open command closes the window as it hands over to the job window.
  window->findChild<QPushButton*>("SSCommand1(0)")->click();
  ASSERT_NE(editor::CurrentJobWindow(), nullptr) << messages().join("\n").toStdString();
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(ShortDateFormat(), "yyyy/MM/dd");
  delete editor::CurrentJobWindow();

  load();
  window->findChild<QAction*>("ByBy")->trigger();
  EXPECT_EQ(ShortDateFormat(), "MM/dd/yy");
}

}  // namespace

// A database that is not ours, or one that cannot be written, is said once, in words.
TEST_F(StartWindowBehaviourTest, AForeignOrReadOnlyJobDatabaseIsSaidOnceInWords) {
  test::MakeForeignDatabase(dbPath, {"CREATE TABLE tblJOB (Customer TEXT)", "INSERT INTO tblJOB VALUES ('Smith')"});
  const QByteArray before = ReadAll(dbPath);
  load();
  ASSERT_EQ(messages().size(), 1) << messages().join('|').toStdString();
  EXPECT_TRUE(messages()[0].contains("is not a job database of this system")) << messages()[0].toStdString();
  EXPECT_FALSE(messages()[0].contains("SELECT", Qt::CaseInsensitive));
  EXPECT_FALSE(window->database().isOpen()) << "a file not ours is not used";
  window.reset();
  db::Close(dbPath);
  EXPECT_EQ(ReadAll(dbPath), before);

  // Read-only (immutable, which holds even for the administrator).
  QFile::remove(dbPath);
  makeDatabase(QString::fromUtf8(kTreeFixture));
  db::Close(dbPath);
  if (QProcess::execute("chattr", {"+i", dbPath}) != 0) GTEST_SKIP() << "chattr is not available here";
  platform::Dialogs::clearHistory();
  load();
  QProcess::execute("chattr", {"-i", dbPath});
  ASSERT_EQ(messages().size(), 1) << messages().join('|').toStdString();
  EXPECT_EQ(messages()[0], "The job database " + dbPath + " is read-only: changes cannot be saved.");
  EXPECT_EQ(window->tree().root()->childCount(), 4);
}

// A job database a newer version of the program has used: its jobs are listed, the user learns
// once that it is opened read-only, and nothing in the file changes.
TEST_F(StartWindowBehaviourTest, AJobDatabaseOfANewerVersionIsListedReadOnlyAndSaidOnce) {
  makeDatabase(QString::fromUtf8(kTreeFixture));
  db::Close(dbPath);
  ASSERT_TRUE(MakeNewerJobDatabase(dbPath));
  const QString before = FileSha256(dbPath);
  load();
  ASSERT_EQ(messages().size(), 1) << messages().join('|').toStdString();
  EXPECT_EQ(messages()[0].toStdString(),
            ("This job database was made by a newer version of the program: it is opened read-only, and changes "
             "cannot be saved.\n\n" +
             dbPath)
                .toStdString());
  EXPECT_EQ(window->tree().root()->childCount(), 5);
  window.reset();
  db::Close(dbPath);
  EXPECT_EQ(FileSha256(dbPath), before);
}

// A program folder the user may not write: the job database in it is intact, its jobs are
// listed, and the user learns once that changes cannot be saved, and why.
TEST_F(StartWindowBehaviourTest, AJobDatabaseInAReadOnlyFolderIsListedAndSaidOnce) {
  makeDatabase(QString::fromUtf8(kTreeFixture));
  db::Close(dbPath);
  const QString before = FileSha256(dbPath);
  const QString folder = folders.program();
  const QFile::Permissions writable = QFile::permissions(folder);
  QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                    QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);
  if (QFileInfo(folder).isWritable()) {
    QFile::setPermissions(folder, writable);
    GTEST_SKIP() << "running with rights that ignore folder permissions";
  }
  load();
  const QTreeWidgetItem* root = window->tree().root();
  const int companies = root ? root->childCount() : 0;
  window.reset();
  db::Close(dbPath);
  QFile::setPermissions(folder, writable);
  ASSERT_EQ(messages().size(), 1) << messages().join('|').toStdString();
  EXPECT_EQ(messages()[0].toStdString(),
            ("The job database " + dbPath + " is in a read-only folder: changes cannot be saved.").toStdString());
  EXPECT_EQ(companies, 4);
  EXPECT_EQ(FileSha256(dbPath), before);
}
