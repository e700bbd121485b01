// Backup, restore, the choice of the job database and the update of the lookup tables.

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <functional>

#include "core/db/FileAccess.h"
#include "core/settings/Settings.h"
#include "jobs/exchange/DatabaseCommands.h"
#include "jobs/exchange/FileCommands.h"
#include "jobs/exchange/TransferFile.h"
#include "platform/Files.h"
#include "tests/jobs/ExchangeFixture.h"
#include "tests/support/ForeignDatabase.h"
#include "tests/support/NewerDatabase.h"

using namespace kelvane;
using namespace kelvane::exchange;
using kelvane::test::ExchangeFixture;
using platform::Dialogs;

namespace {

using DatabaseCommandsTest = ExchangeFixture;

TEST_F(DatabaseCommandsTest, BackupAsksBeforeOverwritingAndKeepsThePreviousOne) {
  AddJob(jobDb(), "J'1", 2, 3);
  AddJob(jobDb(), "J2", 1, 1);
  const QString backup = folders_.program() + "/BACKUP.mdb";
  const QString previous = folders_.program() + "/Backup1.mdb";

  // The first backup asks nothing and keeps no previous copy.
  EXPECT_TRUE(BackupJobDatabase(true));
  ASSERT_EQ(Dialogs::history().size(), 1);
  EXPECT_TRUE(Dialogs::history()[0].text.startsWith(
      "All of your critical data has been backed up to a file named \n\n'" + backup + "'"));
  EXPECT_FALSE(QFileInfo::exists(previous));
  {
    QSqlDatabase b = open(backup);
    EXPECT_EQ(CountAll(b, "tblJOB"), 2);
    EXPECT_EQ(CountAll(b, "tbljobdateitems"), 8);
  }
  db::Close(backup);

  // Answered No: nothing is written.
  AddJob(jobDb(), "J3", 1, 1);
  const QByteArray first = test::ReadAll(backup);
  Dialogs::script({"No"});
  Dialogs::clearHistory();
  EXPECT_FALSE(BackupJobDatabase(true));
  EXPECT_EQ(Dialogs::history()[0].text, "You are about to overwrite your current Backup file, do you wish to proceed?");
  EXPECT_EQ(test::ReadAll(backup), first);
  EXPECT_FALSE(QFileInfo::exists(previous));

  // Yes: the old backup becomes Backup1.mdb.
  Dialogs::script({"Yes"});
  EXPECT_TRUE(BackupJobDatabase(true));
  {
    // Copied through the engine: the same database, its header's change counter aside.
    QSqlDatabase p = open(previous);
    EXPECT_EQ(CountAll(p, "tblJOB"), 2);
    EXPECT_EQ(CountAll(p, "tbljobdateitems"), 8);
  }
  db::Close(previous);
  EXPECT_EQ(CountAll(open(backup), "tblJOB"), 3);
  db::Close(backup);

  // The job window's backup replaces without asking.
  Dialogs::script({});
  Dialogs::clearHistory();
  EXPECT_TRUE(BackupJobDatabase(false));
  EXPECT_EQ(Dialogs::history().size(), 1);
}

// A kill between the two steps of replacing a file (the new one complete beside the old;
// the rename) leaves the old file whole; the next attempt puts the new one in its place.
TEST_F(DatabaseCommandsTest, AReplacementStoppedBetweenItsTwoStepsLeavesTheOldFileWhole) {
  AddJob(jobDb(), "J1", 1, 1);
  session().context.CurrentJobID = "J1";
  const QString transfer = folders_.root() + "/J1.mdb";
  const QString backup = folders_.program() + "/BACKUP.mdb";
  const QString previous = folders_.program() + "/Backup1.mdb";
  struct Case {
    const char* what;
    QString file;
    std::function<bool()> write;
  };
  const Case cases[] = {
      {"transfer file", transfer, [&] { return CopyJobData(jobDb_, transfer, true).done; }},
      {"backup", backup, [&] { return BackupJobDatabase(false); }},
      {"previous backup", previous, [&] { return BackupJobDatabase(true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QStringList yes(8, "Yes");  // every question answered Yes (a message box takes OK)
    Dialogs::script(yes);
    ASSERT_TRUE(c.write());
    ASSERT_TRUE(c.write());  // a previous backup exists from here on
    db::Close(c.file);
    const QByteArray old = test::ReadAll(c.file);
    AddJob(jobDb(), QStringLiteral("NEW-%1").arg(c.what), 1, 1);
    int stops = 0;
    platform::SetReplaceStopForTesting([&](const QString&, const QString& to) {
      if (to != c.file) return true;
      ++stops;
      return false;  // killed here
    });
    Dialogs::script(yes);
    EXPECT_FALSE(c.write());
    platform::SetReplaceStopForTesting({});
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(test::ReadAll(c.file), old) << "the old file stays whole";
    EXPECT_EQ(db::Scalar(open(c.file), "PRAGMA integrity_check").toString(), "ok");
    db::Close(c.file);
    Dialogs::script(yes);
    EXPECT_TRUE(c.write());
    EXPECT_FALSE(QFileInfo::exists(c.file + ".partial"));
    EXPECT_EQ(db::Scalar(open(c.file), "PRAGMA integrity_check").toString(), "ok");
    db::Close(c.file);
  }
}

TEST_F(DatabaseCommandsTest, RestoreBringsBackMissingJobsAndNeverDoublesRows) {
  // Without a backup: said, nothing changes.
  EXPECT_FALSE(RestoreJobDatabase());
  EXPECT_EQ(Dialogs::history()[0].text,
            "You must move the BACKUP.mdb file into the " + folders_.program() + " directory before RESTORING.");

  AddJob(jobDb(), "KEEP", 2, 2);
  AddJob(jobDb(), "LOST", 1, 3);
  ASSERT_TRUE(BackupJobDatabase(true));
  // The job LOST disappears, and KEEP is edited after the backup.
  for (const TravellingTable& t : TransferTables())
    db::Exec(jobDb(), QStringLiteral("DELETE FROM %1 WHERE %2 = 'LOST'")
                          .arg(db::QuoteIdentifier(t.name), db::QuoteIdentifier(schema::JobKey(t.name))));
  db::Exec(jobDb(),
           "UPDATE tbljobdateitems SET [START TIME] = '07:00' WHERE [JOB ID] = 'KEEP' AND [START TIME] = '06:00'");

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    Dialogs::clearHistory();
    EXPECT_TRUE(RestoreJobDatabase());
    // What was restored is said; the second time, that nothing was missing.
    ASSERT_EQ(Texts().size(), 1) << Texts().join('\n').toStdString();
    EXPECT_EQ(Texts()[0].startsWith("Nothing was restored"), round == 1) << Texts()[0].toStdString();
    EXPECT_EQ(Count(jobDb(), "tblJOB", "LOST"), 1);
    EXPECT_EQ(Count(jobDb(), "tbljobdateitems", "LOST"), 6);
    EXPECT_EQ(Count(jobDb(), "tbljobdateitems", "KEEP"), 4);
    EXPECT_EQ(db::Scalar(jobDb(), "SELECT count(*) FROM tbljobdateitems WHERE [START TIME] = '07:00'").toInt(), 2)
        << "stored rows stay as they are";
    EXPECT_EQ(Count(jobDb(), "TBLJOBINVENTORY", "KEEP"), 1);
    EXPECT_EQ(Count(jobDb(), "tbljobunits", "KEEP"), 1);
  }
}

// A deleted BHA and a deleted day of a job that keeps other rows come back with their items
// and activity; a second restore changes no table.
TEST_F(DatabaseCommandsTest, RestoreBringsBackADeletedBHAAndDayOfAJobThatKeepsOtherRows) {
  const QString job = "O'Neil #1";
  AddJob(jobDb(), job, 3, 4);
  AddJob(jobDb(), "OTHER", 2, 2);
  db::Exec(jobDb(), "INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No], Description) VALUES (?, 2, 2, 'Motor')",
           {job});
  ASSERT_TRUE(BackupJobDatabase(true));
  const auto counts = [this] {
    QList<qint64> n;
    for (const TravellingTable& t : TransferTables()) n << CountAll(jobDb(), t.name);
    return n;
  };
  const QList<qint64> full = counts();

  db::Exec(jobDb(), "DELETE FROM tblBHAINFO WHERE [Job no ID] = ? AND [BHA #] = 2", {job});
  db::Exec(jobDb(), "DELETE FROM tblBHAitems WHERE [Job no ID] = ? AND [BHA #] = 2", {job});
  db::Exec(jobDb(), "DELETE FROM tbljobdate WHERE [Job ID] = ? AND [Date] = '2014-03-02'", {job});
  db::Exec(jobDb(), "DELETE FROM tbljobdateitems WHERE [JOB ID] = ? AND [DATE] = '2014-03-02'", {job});
  // An edit since the backup stays as it is and its old version does not come back.
  db::Exec(jobDb(), "UPDATE tbljobdateitems SET Code = 'SLIDING' WHERE [JOB ID] = 'OTHER'");

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    Dialogs::clearHistory();
    ASSERT_TRUE(RestoreJobDatabase());
    EXPECT_EQ(counts(), full);
    EXPECT_EQ(db::Scalar(jobDb(),
                         "SELECT group_concat(Description, '+') FROM (SELECT Description FROM tblBHAitems "
                         "WHERE [Job no ID] = ? AND [BHA #] = 2 ORDER BY [Item No])",
                         {job})
                  .toString(),
              "Bit+Motor");
    EXPECT_EQ(db::Scalar(jobDb(), "SELECT count(*) FROM tbljobdateitems WHERE [JOB ID] = 'OTHER' AND Code = 'SLIDING'")
                  .toInt(),
              Count(jobDb(), "tbljobdateitems", "OTHER"));
    ASSERT_EQ(Texts().size(), 1);
    if (round == 0) {
      EXPECT_EQ(Texts()[0], RestoreReport(AppPathFile(kBackupFile),
                                          {{"Daily Info", 1}, {"Daily Items", 2}, {"BHA INFO", 1}, {"BHAITEMS", 2}}));
    } else {
      EXPECT_TRUE(Texts()[0].startsWith("Nothing was restored")) << Texts()[0].toStdString();
    }
  }
}

// Backups that are not what they should be: another program's file, one without tables, one
// of an older version lacking fields. Nothing stored is lost and nothing is doubled.
TEST_F(DatabaseCommandsTest, RestoreFromAForeignEmptyOrOlderBackup) {
  AddJob(jobDb(), "KEEP", 2, 2);
  const QString backup = AppPathFile(kBackupFile);
  const auto total = [this] {
    qint64 n = 0;
    for (const TravellingTable& t : TransferTables()) n += CountAll(jobDb(), t.name);
    return n;
  };
  const qint64 stored = total();

  test::MakeForeignDatabase(backup, {"CREATE TABLE tblJOB ([Job ID] TEXT)", "INSERT INTO tblJOB VALUES ('X')"});
  Dialogs::clearHistory();
  RestoreJobDatabase();
  EXPECT_EQ(total(), stored);
  EXPECT_EQ(Texts(), QStringList{backup + " is not a backup of a job database of this system. Nothing was restored."});
  QFile::remove(backup);

  // Ours, but without a table.
  { QSqlDatabase empty = db::Create(backup); }
  db::Close(backup);
  Dialogs::clearHistory();
  RestoreJobDatabase();
  EXPECT_EQ(total(), stored);
  EXPECT_EQ(Texts(), QStringList{backup + " holds no job data. Nothing was restored."});
  QFile::remove(backup);

  // An older version's backup of a job lost since: its fields come back, the missing ones stay empty.
  AddJob(jobDb(), "LOST", 1, 1);
  ASSERT_TRUE(BackupJobDatabase(true, nullptr, session(), false));
  {
    QSqlDatabase old = open(backup);
    db::Exec(old, "ALTER TABLE tblJOB DROP COLUMN [Rig Name]");
  }
  db::Close(backup);
  db::Exec(jobDb(), "DELETE FROM tblJOB WHERE [Job ID] = 'LOST'");
  RestoreJobDatabase();
  EXPECT_EQ(db::Scalar(jobDb(), "SELECT Company || '/' || ifnull([Rig Name], '-') FROM tblJOB WHERE [Job ID] = 'LOST'")
                .toString(),
            "Acme/-");
}

// A backup whose rows would be restored where no job or day holds them, or that is no database
// at all, is refused as the load of a job file refuses it: said, and the job database keeps
// every row it had and gains none.
TEST_F(DatabaseCommandsTest, ADamagedBackupIsRefusedAndTheJobDatabaseStaysAsItWas) {
  const QString backup = AppPathFile(kBackupFile);
  struct Case {
    const char* name;
    QStringList statements;  // run on a good backup; none: the file below replaces it
    QByteArray file;         // the backup's bytes when it is no backup of ours
    QString said;
  };
  const Case cases[] = {
      {"activity rows without their job",
       {"ALTER TABLE tbljobdateitems DROP COLUMN [JOB ID]"},
       {},
       backup + " is not a job file: its Daily Items table has no JOB ID column. Nothing was restored."},
      {"days without their date",
       {"ALTER TABLE tbljobdate DROP COLUMN [Date]"},
       {},
       backup + " is not a job file: its day table has no Date column. Nothing was restored."},
      {"activity rows without their day",
       {"ALTER TABLE tbljobdateitems DROP COLUMN [DATE]"},
       {},
       backup + " is not a job file: its Daily Items table has no DATE column. Nothing was restored."},
      {"BHA items without their job",
       {"ALTER TABLE tblBHAitems DROP COLUMN [Job no ID]"},
       {},
       backup + " is not a job file: its BHAITEMS table has no Job no ID column. Nothing was restored."},
      {"surveys without their job",
       {"ALTER TABLE tbljobsurveys DROP COLUMN [Jobid]"},
       {},
       backup + " is not a job file: its Surveys table has no Jobid column. Nothing was restored."},
      {"a job table without the job number",
       {"ALTER TABLE tblJOB RENAME COLUMN [Job ID] TO [Job Number]"},
       {},
       backup + " is not a job file: its job table has no job number first. Nothing was restored."},
      {"not a database", {}, "Job data, as text.\n", backup + " is not a database of this system (or it is damaged)."},
      {"an empty file", {}, "", backup + " is not a database of this system (or it is damaged)."},
  };
  AddJob(jobDb(), "KEEP", 2, 2);
  AddJob(jobDb(), "LOST", 1, 3);
  ASSERT_TRUE(BackupJobDatabase(true, nullptr, session(), false));
  const QByteArray good = test::ReadAll(backup);
  // The job LOST is gone since the backup: a restore that went through would bring its rows back.
  for (const TravellingTable& t : TransferTables())
    db::Exec(jobDb(), QStringLiteral("DELETE FROM %1 WHERE %2 = 'LOST'")
                          .arg(db::QuoteIdentifier(t.name), db::QuoteIdentifier(schema::JobKey(t.name))));
  const auto rows = [this] {
    QStringList counts;
    for (const TravellingTable& t : TransferTables())
      counts << QStringLiteral("%1 %2").arg(t.name).arg(CountAll(jobDb(), t.name));
    return counts;
  };
  const QStringList stored = rows();

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(backup);
    if (c.statements.isEmpty()) {
      test::WriteAll(backup, c.file);
    } else {
      test::WriteAll(backup, good);
      {
        QSqlDatabase damaged = open(backup);
        for (const QString& statement : c.statements) db::Exec(damaged, statement);
      }
      db::Close(backup);
    }
    const QByteArray before = test::ReadAll(backup);
    Dialogs::clearHistory();
    RestoreJobDatabase();
    EXPECT_EQ(Texts(), QStringList{c.said});
    EXPECT_EQ(rows(), stored);
    EXPECT_EQ(test::ReadAll(backup), before) << "the backup is only read";
  }
}

// A copy of a job database holds the tables the program makes in every job database (the
// stand-in the stored views read) and, from an earlier installation, the tables its reports
// built there: none of them is something this version does not know. Restored from as the
// backup, or loaded as a job file (one job), nothing is named as left out; a table no version
// makes still is.
TEST_F(DatabaseCommandsTest, ACopyOfAJobDatabaseHoldsNothingUnknown) {
  const QString unknown = "holds what this version of the program does not know";
  struct Case {
    const char* name;
    QStringList statements;  // run on the copy
    QString named;           // the line naming its unknown tables, empty for none
  };
  const Case cases[] = {
      {"a copy as it is", {}, {}},
      {"with the work tables of an earlier installation's reports",
       {"CREATE TABLE QBHASUMMARY ([BHA#] INTEGER, [Delta Depth] DOUBLE)", "CREATE TABLE qdailycost (x TEXT)"},
       {}},
      {"with a table no version makes", {"CREATE TABLE tblRigCameras (x TEXT)"}, "tables: tblRigCameras"},
  };
  AddJob(jobDb(), "ONLY", 1, 2);
  const QString copy = folders_.root() + "/copy.mdb";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(copy);
    ASSERT_TRUE(db::CopyDatabase(jobDb(), copy));
    {
      QSqlDatabase f = open(copy);
      ASSERT_TRUE(db::TableExists(f, "QDAYSUMMARY"));
      for (const QString& statement : c.statements) db::Exec(f, statement);
    }
    db::Close(copy);

    // Restored from as the backup.
    const QString backup = AppPathFile(kBackupFile);
    QFile::remove(backup);
    ASSERT_TRUE(QFile::copy(copy, backup));
    Dialogs::clearHistory();
    EXPECT_TRUE(RestoreJobDatabase());
    // Loaded as the job file of its one job.
    Dialogs::script({"Yes"}, {copy});
    EXPECT_TRUE(GetJobFile());
    const QStringList named = Texts().filter(unknown);
    if (c.named.isEmpty()) {
      EXPECT_TRUE(named.isEmpty()) << named.join("\n---\n").toStdString();
    } else {
      ASSERT_EQ(named.size(), 2) << Texts().join("\n---\n").toStdString();
      for (const QString& text : named) EXPECT_TRUE(text.endsWith("\n" + c.named)) << text.toStdString();
    }
    db::Close(backup);
  }
}

// A table that cannot be restored is named with the engine's error number and the words; the
// other tables are restored.
TEST_F(DatabaseCommandsTest, ATableThatFailsIsNamedWithItsErrorNumber) {
  AddJob(jobDb(), "LOST", 1, 1);
  ASSERT_TRUE(BackupJobDatabase(true));
  db::Exec(jobDb(), "DELETE FROM tblJOB");
  db::Exec(jobDb(), "DELETE FROM tbljobunits");
  db::Exec(jobDb(), "CREATE TRIGGER refuse BEFORE INSERT ON tbljobunits BEGIN SELECT RAISE(ABORT, 'refused'); END");
  Dialogs::clearHistory();
  ASSERT_TRUE(RestoreJobDatabase());
  ASSERT_EQ(Texts().size(), 2) << Texts().join('\n').toStdString();
  EXPECT_TRUE(Texts()[0].startsWith(FailureMessageHead()));
  EXPECT_TRUE(Texts()[0].endsWith("No Data in JOb Units : 19 refused\n")) << Texts()[0].toStdString();
  EXPECT_EQ(Count(jobDb(), "tblJOB", "LOST"), 1);
  EXPECT_EQ(Count(jobDb(), "tbljobunits", "LOST"), 0);
}

TEST_F(DatabaseCommandsTest, ChoiceOfTheJobDatabase) {
  WriteINI(kSettingsFile, "DATABASE", "LOCATION", jobDb_);
  const QString other = blankDatabase("Other.mdb");
  const QString lower = blankDatabase("lower.mdb");
  const QString master = blankDatabase("MASTERBLANKkelvane3d.mdb");
  const QString wrongType = folders_.program() + "/job.dat";
  QFile::copy(lower, wrongType);
  const QString partial = blankDatabase("partial.mdb");
  {
    QSqlDatabase db = open(partial);
    db::Exec(db, "DROP TABLE tblJobCasing");
    db::Exec(db, "DROP TABLE tbkCasing");
  }
  db::Close(partial);

  struct Case {
    QString chosen;
    QStringList answers;
    bool accepted;
    QString message;
  };
  const Case cases[] = {
      {QString(), {}, false, {}},
      {master, {}, false, "MASTERBLANKkelvane3d.mdb can not be used as a database because it is a master template."},
      {wrongType, {}, false, " WRONG FILE TYPE "},
      {partial,
       {"No"},
       false,
       "SELECTED DATABASE IS MISSING CRITICAL TABLES:\ntblJobCasing\ntbkCasing\n\n. Do you want to continue?"},
      {lower, {}, true, {}},
      {jobDb_, {}, true, {}},
      {partial, {"Yes"}, true, "SELECTED DATABASE IS MISSING CRITICAL TABLES:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen.toStdString());
    session().context.JobDatabasePath = other;
    WriteINI(kSettingsFile, "DATABASE", "LOCATION", other);
    Dialogs::script(c.answers, {c.chosen});
    Dialogs::clearHistory();
    EXPECT_EQ(AssignDefaultDatabase(), c.accepted);
    const QString expected = c.accepted ? c.chosen : other;
    EXPECT_EQ(session().context.JobDatabasePath, expected);
    EXPECT_EQ(ReadINI(kSettingsFile, "DATABASE", "LOCATION"), expected);
    if (!c.message.isEmpty()) {
      EXPECT_TRUE(Shown(c.message)) << Texts().join('\n').toStdString();
    }
  }
  // The accepted database lacking tables was prepared: they are there now.
  EXPECT_TRUE(db::TableExists(open(partial), "tblJobCasing"));
}

// A job database a newer version of the program has used is never changed by a command of this
// one: neither by being chosen (and prepared), nor by a save, backup, restore or load through it.
TEST_F(DatabaseCommandsTest, NoCommandChangesAJobDatabaseOfANewerVersion) {
  AddJob(jobDb(), "J1", 1, 2);
  AddJob(jobDb(), "LOST", 1, 1);
  ASSERT_TRUE(BackupJobDatabase(false));
  const QString jobFile = folders_.program() + "/JOB-LOST.mdb";
  session().context.CurrentJobID = "LOST";
  ASSERT_TRUE(CopyJobData(jobDb_, jobFile, true).done);
  db::Exec(jobDb(), "DELETE FROM tblJOB WHERE [Job ID] = 'LOST'");
  const QString fixes = blankDatabase(kFixesFile);
  db::Close(jobDb_);
  ASSERT_TRUE(test::MakeNewerJobDatabase(jobDb_));
  const QString before = test::FileSha256(jobDb_);
  const QString newer = folders_.program() + "/newer.kept";
  ASSERT_TRUE(QFile::copy(jobDb_, newer));
  const QString other = blankDatabase("Other.mdb");

  struct Case {
    const char* command;
    std::function<void()> run;
  };
  const Case cases[] = {
      {"choose it as the job database",
       [&] {
         session().context.JobDatabasePath = other;
         Dialogs::script({}, {jobDb_});
         EXPECT_TRUE(AssignDefaultDatabase());
         EXPECT_EQ(session().context.JobDatabasePath, jobDb_);
       }},
      {"save a job from it",
       [&] {
         session().context.CurrentJobID = "J1";
         Dialogs::script({}, {folders_.program() + "/J1.mdb"});
         SaveJobFile();
       }},
      {"restore into it", [&] { RestoreJobDatabase(); }},
      {"back it up", [&] { BackupJobDatabase(false); }},
      {"load a job file into it",
       [&] {
         Dialogs::script({"Yes", "Yes", "Yes"}, {jobFile});
         GetJobFile();
       }},
      {"update its lookup tables", [&] { UpdateLookupTables(fixes); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // Each command meets the file as the newer version left it.
    QFile::remove(jobDb_);
    ASSERT_TRUE(QFile::copy(newer, jobDb_));
    session().context.JobDatabasePath = jobDb_;
    Dialogs::clearHistory();
    c.run();
    db::Close(jobDb_);
    EXPECT_EQ(test::FileSha256(jobDb_), before) << Texts().join('\n').toStdString();
  }
}

TEST_F(DatabaseCommandsTest, LookupTablesAreReplacedFromTheFixesDatabase) {
  const QString fixes = folders_.program() + "/TBKFIXES.MDB";
  // Missing fixes database: said, nothing changes.
  const qint64 casings = CountAll(jobDb(), "tbkCasing");
  EXPECT_FALSE(UpdateLookupTables(fixes));
  EXPECT_TRUE(Shown("does not exist"));
  EXPECT_EQ(CountAll(jobDb(), "tbkCasing"), casings);

  {
    QSqlDatabase f = db::Create(fixes);
    db::Exec(f, "CREATE TABLE tbkCasing ([Size] VARCHAR(50), [OD] FLOAT, [ID] FLOAT, [Weight] FLOAT)");
    db::Exec(f, "INSERT INTO tbkCasing VALUES ('9 5/8', 9.625, 8.681, 47)");
    db::Exec(f, "CREATE TABLE TBKNEWLIST ([Name] VARCHAR(50))");
    db::Exec(f, "INSERT INTO TBKNEWLIST VALUES ('one')");
    db::Exec(f, "CREATE TABLE tblJOB ([Job ID] VARCHAR(50))");
  }
  db::Close(fixes);
  const QByteArray fixesBefore = test::ReadAll(fixes);
  const QStringList columnsBefore = db::ColumnNames(jobDb(), "tbkCasing");
  Dialogs::clearHistory();
  EXPECT_TRUE(UpdateLookupTables(fixes));
  EXPECT_TRUE(Dialogs::history().isEmpty()) << Texts().join('\n').toStdString();
  EXPECT_EQ(CountAll(jobDb(), "tbkCasing"), 1);
  EXPECT_EQ(db::ColumnNames(jobDb(), "tbkCasing"), columnsBefore) << "columns read by position stay in place";
  EXPECT_EQ(db::Scalar(jobDb(), "SELECT OD2 FROM tbkCasing").toDouble(), 9.625) << "metric columns arrive filled";
  EXPECT_EQ(CountAll(jobDb(), "TBKNEWLIST"), 1);
  EXPECT_EQ(CountAll(jobDb(), "tblJOB"), 0) << "only the TBK tables are replaced";
  db::Close(fixes);
  EXPECT_EQ(test::ReadAll(fixes), fixesBefore) << "the user's fixes file is only read";
}

}  // namespace
