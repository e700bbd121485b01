// The job transfer file: writing one job, loading it into another database, the overwrite
// question, refused files, and the save and load commands.

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>

#include "core/settings/Settings.h"
#include "jobs/deletion/JobDeletion.h"
#include "jobs/exchange/FileCommands.h"
#include "jobs/exchange/TransferFile.h"
#include "tests/jobs/ExchangeFixture.h"
#include "tests/support/ForeignDatabase.h"

using namespace kelvane;
using namespace kelvane::exchange;
using kelvane::test::ExchangeFixture;
using platform::Dialogs;

namespace {

const QString kJob = QStringLiteral("O'Neil #1");

class TransferFileTest : public ExchangeFixture {
 protected:
  // Writes kJob (3 BHAs, 4 days) from the job database into a transfer file.
  QString saveJob(int bhas = 3, int days = 4) {
    AddJob(jobDb(), kJob, bhas, days);
    AddJob(jobDb(), "OTHER", 1, 1);
    session().context.CurrentJobID = kJob;
    const QString file = folders_.root() + "/out/" + kJob + ".mdb";
    QDir().mkpath(folders_.root() + "/out");
    EXPECT_TRUE(CopyJobData(jobDb_, file, true).done);
    opened_ << file;
    return file;
  }

  // kJob's transfer file as an older version of the program wrote it: the statements are run
  // on the saved file.
  QString olderFile(std::initializer_list<const char*> statements) {
    const QString file = saveJob();
    {
      QSqlDatabase f = open(file);
      for (const char* statement : statements) db::Exec(f, QString::fromLatin1(statement));
    }
    db::Close(file);
    return file;
  }

  // The overwrite question of a load that was answered No: the one dialog, its text.
  static QString declinedQuestion(const TransferResult& no) {
    EXPECT_FALSE(no.done);
    EXPECT_TRUE(no.declined);
    if (Dialogs::history().size() != 1) {
      ADD_FAILURE() << Dialogs::history().size() << " dialogs: " << Texts().join('\n').toStdString();
      return QString();
    }
    const QString question = Dialogs::history()[0].text;
    EXPECT_TRUE(question.startsWith("WARNING: The job , " + kJob + ",you are attempting to upload already exists"));
    EXPECT_EQ(Dialogs::history()[0].buttons, "YesNo");
    return question;
  }
};

TEST_F(TransferFileTest, TablesAreTheTravellingJobTables) {
  QStringList names;
  for (const TravellingTable& t : TransferTables()) names << t.name;
  QStringList registry = schema::TravellingJobTables();
  names.sort(Qt::CaseInsensitive);
  registry.sort(Qt::CaseInsensitive);
  EXPECT_EQ(names, registry);
  EXPECT_EQ(TransferTables().first().name, "tblJOB");
}

TEST_F(TransferFileTest, WritesOnlyTheCurrentJobAndLoadsItIntoAnotherDatabase) {
  const QString file = saveJob();
  ASSERT_TRUE(QFileInfo::exists(file));
  EXPECT_FALSE(QFileInfo::exists(file + ".partial"));
  {
    QSqlDatabase f = open(file);
    EXPECT_EQ(CountAll(f, "tblJOB"), 1);
    EXPECT_EQ(CountAll(f, "tbljobdateitems"), 8);
    EXPECT_EQ(Count(f, "tbljobdateitems", "OTHER"), 0);
    for (const TravellingTable& t : TransferTables()) EXPECT_TRUE(db::TableExists(f, t.name)) << t.name.toStdString();
  }
  db::Close(file);

  const QString other = blankDatabase("second.mdb");
  session().context.CurrentJobID.clear();
  const QByteArray before = test::ReadAll(file);
  const TransferResult loaded = CopyJobData(file, other, false);
  EXPECT_TRUE(loaded.done);
  EXPECT_TRUE(loaded.failures.isEmpty()) << loaded.failures.join('\n').toStdString();
  EXPECT_EQ(session().context.CurrentJobID, kJob);
  EXPECT_EQ(test::ReadAll(file), before) << "loading only reads the transfer file";
  QSqlDatabase db = open(other);
  for (const TravellingTable& t : TransferTables())
    EXPECT_EQ(Count(db, t.name, kJob), Count(jobDb(), t.name, kJob)) << t.name.toStdString();
  EXPECT_EQ(Count(db, "tblJOB", "OTHER"), 0);
  EXPECT_EQ(db::Scalar(db, "SELECT [Rig Name] FROM tblJOB WHERE [Job ID] = ?", {kJob}).toString(), "Rig 7");
  EXPECT_TRUE(Dialogs::history().isEmpty()) << Texts().join('\n').toStdString();
}

// Loading a job already stored: a file with fewer BHAs or days, or whose rows differ from the
// stored ones, asks first; a stored job is replaced whole, never doubled.
TEST_F(TransferFileTest, StoredJobIsReplacedAfterTheQuestionWhenTheFileHasLess) {
  struct Case {
    int fileBhas, fileDays;
    QStringList answers;
    bool asked, replaced;
    QString question;
  };
  const Case cases[] = {
      {3, 4, {}, false, true, {}},
      // The file's activity rows name BHA 4, the stored ones BHA 3.
      {4, 6, {"Yes"}, true, true, "Daily Items: 8 rows stored, 12 in the file; 8 stored rows differ from the file's"},
      {2, 6, {"No"}, true, false, " 1 fewer BHAs and  2 fewer Days"},
      {3, 2, {"Yes"}, true, true, " 0 fewer BHAs and  2 fewer Days"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 BHAs, %2 days").arg(c.fileBhas).arg(c.fileDays).toStdString());
    const QString source = blankDatabase(QStringLiteral("source%1%2.mdb").arg(c.fileBhas).arg(c.fileDays));
    AddJob(open(source), kJob, c.fileBhas, c.fileDays);
    session().context.CurrentJobID = kJob;
    const QString file = folders_.root() + QStringLiteral("/f%1%2.mdb").arg(c.fileBhas).arg(c.fileDays);
    ASSERT_TRUE(CopyJobData(source, file, true).done);

    const QString target = blankDatabase(QStringLiteral("target%1%2.mdb").arg(c.fileBhas).arg(c.fileDays));
    QSqlDatabase db = open(target);
    AddJob(db, kJob, 3, 4);
    session().context.CurrentJobID = "SOMETHING ELSE";
    Dialogs::script(c.answers);
    Dialogs::clearHistory();
    const TransferResult r = CopyJobData(file, target, false);
    EXPECT_EQ(Dialogs::history().size(), c.asked ? 1 : 0);
    if (c.asked) {
      EXPECT_TRUE(Dialogs::history()[0].text.startsWith("WARNING: The job , " + kJob + ",you are attempting"));
      EXPECT_TRUE(Dialogs::history()[0].text.contains(c.question)) << Dialogs::history()[0].text.toStdString();
      EXPECT_EQ(Dialogs::history()[0].buttons, "YesNo");
    }
    EXPECT_EQ(session().context.CurrentJobID, kJob) << "the file's job becomes current, also after No";
    EXPECT_EQ(r.done, c.replaced);
    EXPECT_EQ(Count(db, "tblBHAINFO", kJob), c.replaced ? c.fileBhas : 3);
    EXPECT_EQ(Count(db, "tbljobdate", kJob), c.replaced ? c.fileDays : 4);
    EXPECT_EQ(Count(db, "tbljobdateitems", kJob), 2 * (c.replaced ? c.fileDays : 4));
    EXPECT_EQ(Count(db, "tbljobunits", kJob), 1);
    EXPECT_EQ(Count(db, "tblJOB", kJob), 1);
  }
}

// What the stored job holds beyond an older file's version is named before it is replaced.
TEST_F(TransferFileTest, OlderFileOverANewerJobAsksNamingWhatWouldBeLostAndNoChangesNothing) {
  const QString file = saveJob(2, 2);
  db::Close(file);
  // Saved after the file was written: a third activity row on the last day and a cost line.
  db::Exec(jobDb(),
           "INSERT INTO tbljobdateitems ([JOB ID], [DATE], [START TIME], [BHA#]) VALUES (?, '2014-03-02', '18:00', 2)",
           {kJob});
  db::Exec(
      jobDb(),
      "INSERT INTO TblJobCost ([Job ID], [Date], [IDENTIFIER DESCRIPTION]) VALUES (?, '2014-03-02', 'Motor rental')",
      {kJob});
  auto holdings = [&] {
    QStringList counts;
    for (const TravellingTable& t : TransferTables()) counts << QString::number(Count(jobDb(), t.name, kJob));
    return counts;
  };
  const QStringList before = holdings();

  Dialogs::script({"No"});
  Dialogs::clearHistory();
  session().context.CurrentJobID = "OTHER";
  const QString question = declinedQuestion(CopyJobData(file, jobDb_, false));
  EXPECT_TRUE(question.contains("Daily Items: 5 rows stored, 4 in the file")) << question.toStdString();
  EXPECT_TRUE(question.contains("Daily COST: 1 rows stored, 0 in the file")) << question.toStdString();
  EXPECT_TRUE(question.contains("Latest activity: 2014-03-02 18:00 stored, 2014-03-02 12:00 in the file"))
      << question.toStdString();
  EXPECT_EQ(holdings(), before) << "No changes nothing";

  Dialogs::script({"Yes"});
  Dialogs::clearHistory();
  EXPECT_TRUE(CopyJobData(file, jobDb_, false).done);
  EXPECT_EQ(Count(jobDb(), "tbljobdateitems", kJob), 4);
  EXPECT_EQ(Count(jobDb(), "TblJobCost", kJob), 0);
  EXPECT_EQ(Count(jobDb(), "tblJOB", kJob), 1);
}

// A stored job edited after its file was saved differs from the file's version in values only
// (no row more, no later day): the question names how many rows of which tables differ, No
// changes nothing, and a file that holds all of the stored job as it is loads without a word.
TEST_F(TransferFileTest, EditsMadeAfterTheFileWasSavedAreAskedAboutRowByRow) {
  const QString file = saveJob(2, 2);
  db::Exec(jobDb(),
           "INSERT INTO TblJobCost ([JOB ID], [Date], [ITEM IDENTIFIER], PRICE) VALUES (?, '2014-03-01', 'MOTOR', 100)",
           {kJob});
  db::Close(file);
  {
    // The file as saved with the cost line, and as the job stood then.
    QSqlDatabase f = open(file);
    db::Exec(
        f, "INSERT INTO TblJobCost ([JOB ID], [Date], [ITEM IDENTIFIER], PRICE) VALUES (?, '2014-03-01', 'MOTOR', 100)",
        {kJob});
  }
  db::Close(file);
  auto contents = [&] {
    QStringList rows;
    for (const TravellingTable& t : TransferTables()) {
      QSqlQuery q = db::Exec(jobDb(),
                             QStringLiteral("SELECT * FROM %1 WHERE %2 = ? ORDER BY 1, 2, 3")
                                 .arg(db::QuoteIdentifier(t.name), db::QuoteIdentifier(schema::JobKey(t.name))),
                             {kJob});
      while (q.next()) {
        QStringList values;
        for (int i = 0; i < q.record().count(); ++i) values << q.value(i).toString();
        rows << t.name + ": " + values.join('|');
      }
    }
    return rows;
  };

  struct Case {
    const char* what;
    QStringList edits;  // made to the stored job after the file was saved
    QStringList lines;  // of the question; none: no question
  };
  const Case cases[] = {
      {"nothing edited", {}, {}},
      {"company, an activity's depth and a cost line's price",
       {"UPDATE tblJOB SET Company = 'Acme Drilling' WHERE [Job ID] = ?",
        "UPDATE tbljobdateitems SET [End Depth] = 5120 WHERE [JOB ID] = ? AND [START TIME] = '12:00' AND [DATE] = '2014-03-02'",
        "UPDATE TblJobCost SET PRICE = 125 WHERE [JOB ID] = ?"},
       {"Job Data: 1 rows stored, 1 in the file; 1 stored row differs from the file's",
        "Daily Items: 4 rows stored, 4 in the file; 1 stored row differs from the file's",
        "Daily COST: 1 rows stored, 1 in the file; 1 stored row differs from the file's"}},
      {"only the letter case of a name",
       {"UPDATE tblJOB SET Location = 'NORTH FIELD' WHERE [Job ID] = ?"},
       {"Job Data: 1 rows stored, 1 in the file; 1 stored row differs from the file's"}},
      {"a BHA item's description",
       {"UPDATE tblBHAitems SET Description = 'PDC Bit' WHERE [Job no ID] = ? AND [BHA #] = 2"},
       {"BHAITEMS: 2 rows stored, 2 in the file; 1 stored row differs from the file's"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    db::Exec(jobDb(), "DELETE FROM tblJOB WHERE [Job ID] = ?", {kJob});
    Dialogs::script({"Yes"});
    ASSERT_TRUE(CopyJobData(file, jobDb_, false).done) << "the stored job as the file holds it";
    for (const QString& edit : c.edits) db::Exec(jobDb(), edit, {kJob});
    const QStringList before = contents();

    Dialogs::script({"No"});
    Dialogs::clearHistory();
    const TransferResult no = CopyJobData(file, jobDb_, false);
    if (c.lines.isEmpty()) {
      EXPECT_TRUE(no.done);
      EXPECT_TRUE(Dialogs::history().isEmpty()) << Texts().join('\n').toStdString();
      EXPECT_EQ(contents(), before);
      continue;
    }
    const QString question = declinedQuestion(no);
    for (const QString& line : c.lines) EXPECT_TRUE(question.contains(line)) << question.toStdString();
    EXPECT_EQ(question.count("differ"), c.lines.size() + 1) << question.toStdString();
    EXPECT_EQ(contents(), before) << "No changes nothing";

    Dialogs::script({"Yes"});
    Dialogs::clearHistory();
    EXPECT_TRUE(CopyJobData(file, jobDb_, false).done);
    EXPECT_NE(contents(), before) << "Yes loads the file's values";
  }

  // A file that holds everything stored and more (a later day) asks nothing.
  {
    QSqlDatabase f = open(file);
    db::Exec(f, "INSERT INTO tbljobdate ([Job ID], [Date]) VALUES (?, '2014-03-03')", {kJob});
    db::Exec(
        f, "INSERT INTO tbljobdateitems ([JOB ID], [DATE], [START TIME], [BHA#]) VALUES (?, '2014-03-03', '06:00', 2)",
        {kJob});
  }
  db::Close(file);
  Dialogs::clearHistory();
  EXPECT_TRUE(CopyJobData(file, jobDb_, false).done);
  EXPECT_TRUE(Dialogs::history().isEmpty()) << Texts().join('\n').toStdString();
  EXPECT_EQ(Count(jobDb(), "tbljobdateitems", kJob), 5);
}

// A table that cannot be loaded undoes the whole load: the stored job is never half replaced.
TEST_F(TransferFileTest, ALoadThatFailsPartWayLeavesTheStoredJobAsItWas) {
  const QString file = saveJob(3, 4);
  db::Close(file);
  db::Exec(jobDb(),
           "INSERT INTO TblJobCost ([Job ID], [Date], [IDENTIFIER DESCRIPTION]) VALUES (?, '2014-03-01', 'Kept')",
           {kJob});
  {
    QSqlDatabase f = open(file);
    db::Exec(f, "INSERT INTO TblJobCost ([Job ID], [Date], [IDENTIFIER DESCRIPTION]) VALUES (?, '2014-03-01', 'New')",
             {kJob});
    db::Exec(
        f, "INSERT INTO tbljobdateitems ([JOB ID], [DATE], [START TIME], [BHA#]) VALUES (?, '2014-03-04', '18:00', 3)",
        {kJob});
  }
  db::Close(file);
  // The cost lines cannot be written (as on a full disk or a damaged table).
  db::Exec(jobDb(), "CREATE TRIGGER refuse BEFORE INSERT ON TblJobCost BEGIN SELECT RAISE(ABORT, 'disk full'); END");
  Dialogs::script({"Yes"});  // the file's cost line differs from the stored one: asked, and loaded
  Dialogs::clearHistory();
  const TransferResult r = CopyJobData(file, jobDb_, false);
  EXPECT_FALSE(r.done);
  EXPECT_TRUE(Shown("the job database was left as it was")) << Texts().join('\n').toStdString();
  EXPECT_EQ(Count(jobDb(), "TblJobCost", kJob), 1);
  EXPECT_EQ(
      db::Scalar(jobDb(), "SELECT [IDENTIFIER DESCRIPTION] FROM TblJobCost WHERE [Job ID] = ?", {kJob}).toString(),
      "Kept");
  EXPECT_EQ(Count(jobDb(), "tbljobdateitems", kJob), 8);
  EXPECT_EQ(Count(jobDb(), "tblBHAINFO", kJob), 3);
  EXPECT_EQ(Count(jobDb(), "tblJOB", kJob), 1);
}

TEST_F(TransferFileTest, RefusedFilesChangeNothing) {
  AddJob(jobDb(), "KEEP", 1, 1);
  // Not a database at all.
  const QString text = folders_.root() + "/notes.mdb";
  test::WriteAll(text, "just some text that happens to be named .mdb\n");
  // A database of ours without a job.
  const QString empty = blankDatabase("empty.mdb");
  db::Close(empty);
  // Two jobs in one file (a backup is no transfer file).
  const QString two = blankDatabase("two.mdb");
  {
    QSqlDatabase db = open(two);
    AddJob(db, "A", 1, 1);
    AddJob(db, "B", 1, 1);
  }
  db::Close(two);

  // Another program's SQLite file that happens to have a tblJOB table.
  const QString foreign = folders_.root() + "/foreign.mdb";
  test::MakeForeignDatabase(
      foreign, {"CREATE TABLE tblJOB (Customer TEXT, [Job ID] TEXT)", "INSERT INTO tblJOB VALUES ('Smith', 'F-1')"});

  struct Case {
    QString file;
    QString message;
  };
  const Case cases[] = {
      {foreign, "is not a job file"},         {text, "is not a database of this system"},
      {empty, "No job is in file"},           {two, "two.mdb is not a Kelvane2 transfer file"},
      {jobDb_, "is the job database itself"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    const QByteArray before = test::ReadAll(c.file);
    Dialogs::clearHistory();
    session().context.CurrentJobID = "KEEP";
    const TransferResult r = CopyJobData(c.file, jobDb_, false);
    EXPECT_FALSE(r.done);
    EXPECT_EQ(session().context.CurrentJobID, "KEEP");
    EXPECT_TRUE(Shown(c.message)) << Texts().join('\n').toStdString();
    if (c.file != jobDb_) {
      EXPECT_EQ(test::ReadAll(c.file), before);
    }
    EXPECT_EQ(CountAll(jobDb(), "tblJOB"), 1);
    EXPECT_EQ(CountAll(jobDb(), "tbljobdateitems"), 2);
  }
}

TEST_F(TransferFileTest, FileOfAnOlderVersionLoadsWhatItHas) {
  const QString file = olderFile({"DROP TABLE tbljobsurvinfo", "ALTER TABLE tblJOB DROP COLUMN [UNUSED5]"});
  const QString other = blankDatabase("older.mdb");
  const TransferResult r = CopyJobData(file, other, false);
  EXPECT_TRUE(r.done);
  ASSERT_EQ(r.failures.size(), 1);
  EXPECT_TRUE(r.failures[0].startsWith("Error Loading Survey Information: ")) << r.failures[0].toStdString();
  // The error number and the words.
  EXPECT_EQ(r.failures[0], "Error Loading Survey Information: 1 The table tbljobsurvinfo is missing from the file.");
  ASSERT_EQ(Dialogs::history().size(), 1);
  EXPECT_TRUE(Dialogs::history()[0].text.startsWith(FailureMessageHead()));
  EXPECT_EQ(Count(open(other), "tblJOB", kJob), 1);
  EXPECT_EQ(Count(open(other), "tbljobsurveys", kJob), 1);
}

// A file made while a BHA's drilling hours still shared Othernum4 with the motor's rotor jet:
// its BHAs load with the value where the file had it.
TEST_F(TransferFileTest, AFileWithoutTheDrillingHoursFieldLoadsItsBHAs) {
  const QString file =
      olderFile({"ALTER TABLE tblBHAINFO DROP COLUMN [Prop_HoursDrilling]", "UPDATE tblBHAINFO SET Othernum4 = 14"});
  const QString other = blankDatabase("older-hours.mdb");
  const TransferResult r = CopyJobData(file, other, false);
  EXPECT_TRUE(r.done);
  EXPECT_TRUE(r.failures.isEmpty()) << r.failures.join("\n").toStdString();
  EXPECT_EQ(Count(open(other), "tblBHAINFO", kJob), 3);
  EXPECT_EQ(
      db::Scalar(open(other), "SELECT count(*) FROM tblBHAINFO WHERE Othernum4 = 14 AND Prop_HoursDrilling IS NULL")
          .toInt(),
      3);
}

// A file made while the tool face was still a number column: a load and a restore store its
// whole numbers as the upgrade of a job database does.
TEST_F(TransferFileTest, NumericToolFacesOfAnOlderFileLoadAsText) {
  const auto makeOlder = [this](const QString& path) {
    {
      QSqlDatabase f = open(path);
      db::Exec(f, "ALTER TABLE tbljobdateitems DROP COLUMN TFO");
      db::Exec(f, "ALTER TABLE tbljobdateitems ADD COLUMN TFO REAL");
      db::Exec(f,
               "UPDATE tbljobdateitems SET TFO = CASE [START TIME] WHEN '06:00' THEN 45.0 ELSE 12.5 END "
               "WHERE [DATE] = '2014-03-01'");
      ASSERT_EQ(db::Scalar(f, "SELECT typeof(TFO) FROM tbljobdateitems WHERE [START TIME] = '06:00'").toString(),
                "real");
    }
    db::Close(path);
  };
  const auto toolFaces = [](const QSqlDatabase& db) {
    QStringList out;
    QSqlQuery q = db::Exec(db,
                           "SELECT quote(TFO) FROM tbljobdateitems WHERE [JOB ID] = ? AND [DATE] <= '2014-03-02' "
                           "ORDER BY [DATE], [START TIME]",
                           {kJob});
    while (q.next()) out << q.value(0).toString();
    return out.join(' ').toStdString();
  };
  const std::string expected = "'45' '12.5' NULL NULL";

  const QString file = saveJob(1, 2);
  makeOlder(file);
  const QString other = blankDatabase("loaded.mdb");
  ASSERT_TRUE(CopyJobData(file, other, false).done);
  EXPECT_EQ(toolFaces(open(other)), expected);

  // The restore of a backup made before the change.
  ASSERT_TRUE(TransferDatabase(jobDb_, folders_.program() + "/BACKUP.mdb", true).done);
  makeOlder(folders_.program() + "/BACKUP.mdb");
  db::Exec(jobDb(), "DELETE FROM tbljobdateitems WHERE [JOB ID] = ?", {kJob});
  ASSERT_TRUE(TransferDatabase(folders_.program() + "/BACKUP.mdb", jobDb_, false).done);
  EXPECT_EQ(toolFaces(jobDb()), expected);
}

// A restore adds the backup's rows whose owner the job database did not hold before it began,
// owners compared as the tables compare them (the job number without regard to letter case, a
// day as stored, no value as no value): a day the job still holds keeps its rows as they are,
// a day lost comes back whole, however its job number is spelled in the backup.
TEST_F(TransferFileTest, ARestoreAddsTheRowsOfOwnersNotStoredBeforeIt) {
  AddJob(jobDb(), kJob, 1, 3);
  db::Exec(jobDb(), "INSERT INTO tbljobdateitems ([JOB ID], [START TIME], [BHA#]) VALUES (?, '05:00', 1)", {kJob});
  const QString backup = folders_.program() + "/BACKUP.mdb";
  ASSERT_TRUE(TransferDatabase(jobDb_, backup, true).done);
  {
    // The backup spells the job number in capitals and holds a third row of its first day.
    QSqlDatabase b = open(backup);
    for (const TravellingTable& t : TransferTables())
      db::Exec(b, QStringLiteral("UPDATE %1 SET %2 = upper(%2)")
                      .arg(db::QuoteIdentifier(t.name), db::QuoteIdentifier(schema::JobKey(t.name))));
    db::Exec(b,
             "INSERT INTO tbljobdateitems ([JOB ID], [DATE], [START TIME], [BHA#]) VALUES (?, '2014-03-01', "
             "'18:00', 1)",
             {kJob.toUpper()});
  }
  db::Close(backup);
  // The job loses its second day; its first day is edited.
  db::Exec(jobDb(), "DELETE FROM tbljobdateitems WHERE [JOB ID] = ? AND [DATE] = '2014-03-02'", {kJob});
  db::Exec(jobDb(), "UPDATE tbljobdateitems SET Code = 'Edited' WHERE [JOB ID] = ? AND [DATE] = '2014-03-01'", {kJob});
  ASSERT_TRUE(TransferDatabase(backup, jobDb_, false).done);
  const auto rows = [this](const char* condition) {
    return db::Scalar(jobDb(),
                      QStringLiteral("SELECT group_concat(coalesce([DATE], '-') || ' ' || [START TIME] || ' ' || "
                                     "[JOB ID] || ' ' || coalesce(Code, '-'), ', ') FROM (SELECT * FROM "
                                     "tbljobdateitems WHERE %1 ORDER BY [DATE], [START TIME])")
                          .arg(QString::fromLatin1(condition)))
        .toString()
        .toStdString();
  };
  EXPECT_EQ(rows("[DATE] = '2014-03-01'"), "2014-03-01 06:00 O'Neil #1 Edited, 2014-03-01 12:00 O'Neil #1 Edited");
  EXPECT_EQ(rows("[DATE] = '2014-03-02'"), "2014-03-02 06:00 O'NEIL #1 -, 2014-03-02 12:00 O'NEIL #1 -");
  EXPECT_EQ(rows("[DATE] IS NULL"), "- 05:00 O'Neil #1 -");
  EXPECT_EQ(Count(jobDb(), "tblJOB", kJob), 1);
  EXPECT_EQ(Count(jobDb(), "tbljobdate", kJob), 3);
}

TEST_F(TransferFileTest, NamesOfSavedFiles) {
  const struct {
    const char* chosen;
    const char* saved;
  } cases[] = {
      {"/data/JOB1", "/data/JOB1.MDB"},
      {"/data/JOB1.txt", "/data/JOB1.MDB"},
      {"/data/JOB1.mdb", "/data/JOB1.mdb"},
      {"/home/u/.local/share/kelvane/JOB1", "/home/u/.local/share/kelvane/JOB1.MDB"},
      {"/data.v2/JOB1.Mdb", "/data.v2/JOB1.Mdb"},
      {"/data/.hidden", "/data/.hidden.MDB"},
  };
  for (const auto& c : cases) EXPECT_EQ(TransferFileName(c.chosen), c.saved) << c.chosen;
}

TEST_F(TransferFileTest, SaveAndGetCommands) {
  // No job chosen: said, and no dialog.
  SaveJobFile();
  ASSERT_EQ(Dialogs::history().size(), 1);
  EXPECT_EQ(Dialogs::history()[0].text, " No Job has been selected");

  AddJob(jobDb(), kJob, 2, 2);
  session().context.CurrentJobID = kJob;
  const QString folder = folders_.root() + "/usb";
  QDir().mkpath(folder);
  Dialogs::script({}, {folder + "/saved.txt"});
  Dialogs::clearHistory();
  EXPECT_TRUE(SaveJobFile());
  EXPECT_EQ(Dialogs::history()[0].kind, "SaveFile");
  EXPECT_EQ(Dialogs::history()[0].title, "Save Current Job Data");
  EXPECT_TRUE(QFileInfo::exists(folder + "/saved.MDB"));
  EXPECT_EQ(ReadINI(kSettingsFile, "PathNames", "SavePath"), folder);

  // Saving over the job database itself is refused and leaves it whole.
  Dialogs::script({}, {jobDb_});
  Dialogs::clearHistory();
  EXPECT_FALSE(SaveJobFile());
  EXPECT_TRUE(Shown("is the job database itself"));
  EXPECT_EQ(CountAll(jobDb(), "TBKMEASUREMENTUNITS") > 0, true);

  // Loading it back into a database without the job.
  const QString other = blankDatabase("other.mdb");
  session().context.JobDatabasePath = other;
  session().context.CurrentJobID.clear();
  Dialogs::script({}, {folder + "/saved.MDB"});
  Dialogs::clearHistory();
  EXPECT_TRUE(GetJobFile());
  EXPECT_EQ(Dialogs::history()[0].title, "Get saved job");
  EXPECT_EQ(session().context.CurrentJobID, kJob);
  EXPECT_EQ(Count(open(other), "tbljobdate", kJob), 2);
  opened_ << folder + "/saved.MDB";

  // Cancelling the open dialog loads nothing.
  Dialogs::script({}, {});
  EXPECT_FALSE(GetJobFile());
}

}  // namespace

// The load command of the start window and the job window refuses a file without a table or
// column that makes a job: its days without their date (which would load as days without a
// date), a job table without the job number first, no BHA items, activity rows without their
// job or day (which no job or day would hold). Nothing is loaded and the file stays as it was.
TEST_F(TransferFileTest, LoadCommandRefusesAFileWithoutWhatMakesAJob) {
  struct Case {
    const char* statement;
    const char* lacks;
  };
  const Case cases[] = {
      {"ALTER TABLE tbljobdate DROP COLUMN [Date]", "its day table has no Date column"},
      {"ALTER TABLE tblJOB RENAME COLUMN [Job ID] TO [Job Number]", "its job table has no job number first"},
      {"DROP TABLE tblBHAitems", "it has no tblBHAitems table"},
      {"ALTER TABLE tbljobdateitems DROP COLUMN [JOB ID]", "its Daily Items table has no JOB ID column"},
      {"ALTER TABLE tbljobdateitems DROP COLUMN [DATE]", "its Daily Items table has no DATE column"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    jobs::DeleteJobs(jobDb(), {kJob, "OTHER"});
    const QString file = olderFile({c.statement});
    jobs::DeleteJobs(jobDb(), {kJob, "OTHER"});
    const QByteArray before = test::ReadAll(file);
    session().context.CurrentJobID.clear();
    Dialogs::script({"Yes", "Yes"}, {file});
    Dialogs::clearHistory();
    EXPECT_TRUE(GetJobFile());
    EXPECT_TRUE(Shown(file + " is not a job file: " + c.lacks + ". Nothing was loaded."))
        << Texts().join('\n').toStdString();
    EXPECT_EQ(CountAll(jobDb(), "tblJOB"), 0);
    EXPECT_EQ(CountAll(jobDb(), "tbljobdate"), 0);
    EXPECT_EQ(CountAll(jobDb(), "tbljobdateitems"), 0);
    EXPECT_TRUE(session().context.CurrentJobID.isEmpty());
    EXPECT_EQ(test::ReadAll(file), before);
    db::Close(file);
    QFile::remove(file);
  }
}
