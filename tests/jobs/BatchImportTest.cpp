// The batch import: the batch folder, the list of transfer files, the loading, the reports
// asked for each job, what happens to the files afterwards, and the window over it.

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QSqlQuery>
#include <QThread>

#include "core/settings/Settings.h"
#include "jobs/deletion/JobDeletion.h"
#include "jobs/exchange/BatchImport.h"
#include "jobs/exchange/BatchImportWindow.h"
#include "jobs/exchange/FileCommands.h"
#include "jobs/exchange/TransferFile.h"
#include "platform/Files.h"
#include "reports/dispatch/RunReport.h"
#include "tests/jobs/ExchangeFixture.h"
#include "tests/support/SecondProgram.h"
#include "ui/grid/DataGrid.h"

using namespace kelvane;
using namespace kelvane::exchange;
using kelvane::test::ExchangeFixture;
using platform::Dialogs;

namespace {

class BatchImportTest : public ExchangeFixture {
 protected:
  void SetUp() override {
    ExchangeFixture::SetUp();
    batch_ = folders_.root() + "/batch";
    QDir().mkpath(batch_);
    WriteINI(kSettingsFile, "Database", "BatchDirectory", batch_);
  }

  // A transfer file in the batch folder for a job of `days` days from 2014-03-01.
  void addFile(const QString& fileName, const QString& job, int bhas, int days) {
    const QString source = blankDatabase("src-" + fileName);
    {
      QSqlDatabase db = open(source);
      db::Transaction t(db);
      AddJob(db, job, bhas, days);
      t.commit();
    }
    session().context.CurrentJobID = job;
    ASSERT_TRUE(CopyJobData(source, batch_ + "/" + fileName, true).done);
  }

  // A file in the batch folder holding two jobs: no transfer file.
  void addTwoJobFile(const QString& fileName) {
    const QString two = blankDatabase("two-" + fileName);
    {
      QSqlDatabase db = open(two);
      AddJob(db, "X", 1, 1);
      AddJob(db, "Y", 1, 1);
    }
    db::Close(two);
    ASSERT_TRUE(QFile::copy(two, batch_ + "/" + fileName));
  }

  // `name` made another name (a hard link) of the batch file `of`.
  void linkFile(const QString& of, const QString& name) {
    ASSERT_EQ(
        ::link(QFile::encodeName(batch_ + "/" + of).constData(), QFile::encodeName(batch_ + "/" + name).constData()),
        0);
  }

  // A transfer file of the batch folder as an earlier or a foreign program may have written it.
  void changeFile(const QString& fileName, std::initializer_list<const char*> statements) {
    const QString path = batch_ + "/" + fileName;
    {
      QSqlDatabase db = open(path);
      for (const char* statement : statements) db::Exec(db, QString::fromLatin1(statement));
    }
    db::Close(path);
  }

  // Lists the batch folder and loads it: each of its `files` files loads.
  void loadAll(int files) {
    QList<BatchRow> rows = ListBatchFolder(batch_);
    ASSERT_EQ(rows.size(), files);
    BatchImport batch;
    batch.LoadFiles(batch_, rows);
    for (const BatchRow& row : rows) EXPECT_TRUE(row.loaded) << row.fileName.toStdString();
  }

  QString batch_;
};

TEST_F(BatchImportTest, BatchFolderFallsBackToTheOneBesideTheProgram) {
  EXPECT_EQ(BatchFolder(), batch_);
  for (const QString& setting : {QString(), folders_.root() + "/nowhere"}) {
    WriteINI(kSettingsFile, "Database", "BatchDirectory", setting);
    const QString expected = folders_.program() + "/BatchInputFiles";
    EXPECT_EQ(BatchFolder(), expected);
    EXPECT_TRUE(QFileInfo(expected).isDir());
    EXPECT_EQ(ReadINI(kSettingsFile, "Database", "BatchDirectory"), expected);
  }
  EXPECT_EQ(HistoryFolderName(QDate(2014, 3, 7)), "H_2014_03_07");
}

TEST_F(BatchImportTest, ListsTheTransferFilesOfTheFolder) {
  EXPECT_TRUE(ListBatchFolder(batch_).isEmpty());
  addFile("b.mdb", "JOB'B", 2, 7);
  addFile("A.MDB", "JOB-A", 1, 1);
  // No job: not listed, nothing said. Two jobs: named in a message.
  QFile::copy(blankDatabase("none.mdb"), batch_ + "/none.mdb");
  addTwoJobFile("two.mdb");
  test::WriteAll(batch_ + "/readme.txt", "not listed");
  Dialogs::clearHistory();

  const QList<BatchRow> rows = ListBatchFolder(batch_);
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(Texts(), QStringList{"two.mdb is not a Kelvane2 transfer file"});
  EXPECT_EQ(rows[0].fileName, "A.MDB");
  const BatchRow& b = rows[1];
  EXPECT_TRUE(b.process);
  EXPECT_EQ(b.jobNumber, "JOB'B");
  EXPECT_EQ(b.minDate, QDate(2014, 3, 1));
  EXPECT_EQ(b.maxDate, QDate(2014, 3, 7));
  EXPECT_EQ(b.lastBha, 2);
  EXPECT_EQ(b.repTime, "0600");
  EXPECT_EQ(JobInformation(batch_ + "/b.mdb"),
            (QStringList{"JOB INFORMATION", "Company: Acme", "Location: North Field", "Rig:Rig 7"}));
}

// The files of a listing are read side by side: each row is its own file's, in the files'
// order, and each file's private copy loads its own job.
TEST_F(BatchImportTest, EachListedRowIsItsOwnFilesReading) {
  constexpr int kFiles = 16;
  for (int i = 1; i <= kFiles; ++i)
    addFile(QString("f%1.mdb").arg(i, 2, 10, QLatin1Char('0')), QString("J-%1").arg(i), 1, 1 + i % 5);
  Dialogs::clearHistory();
  QList<BatchRow> rows = ListBatchFolder(batch_);
  ASSERT_EQ(rows.size(), kFiles);
  EXPECT_TRUE(Texts().isEmpty()) << Texts().join('\n').toStdString();
  for (int i = 1; i <= kFiles; ++i) {
    const BatchRow& row = rows[i - 1];
    EXPECT_EQ(row.fileName, QString("f%1.mdb").arg(i, 2, 10, QLatin1Char('0')));
    EXPECT_EQ(row.jobNumber, QString("J-%1").arg(i));
    EXPECT_EQ(row.maxDate, QDate(2014, 3, 1).addDays(i % 5)) << i;
  }
  BatchImport batch;
  batch.LoadFiles(batch_, rows);
  for (int i = 1; i <= kFiles; ++i) {
    EXPECT_TRUE(rows[i - 1].loaded) << i;
    EXPECT_EQ(Count(jobDb(), "tbljobdate", QString("J-%1").arg(i)), 1 + i % 5) << i;
  }
}

TEST_F(BatchImportTest, ProcessingLoadsReportsAndPostProcesses) {
  addFile("one.mdb", "ONE", 2, 7);
  addFile("two.mdb", "TWO", 1, 2);
  addFile("skip.mdb", "SKIP", 1, 1);
  QList<BatchRow> rows = ListBatchFolder(batch_);
  ASSERT_EQ(rows.size(), 3);
  rows[1].process = false;  // skip.mdb (name order: one, skip, two)

  BatchImport batch;
  QStringList requests;
  batch.runReport = [&](qint16 target, qint16 mode, QString& time) {
    const SessionContext& c = session().context;
    requests << QStringLiteral("%1 %2 %3 %4 %5 %6")
                    .arg(target)
                    .arg(mode)
                    .arg(c.CurrentJobID, c.CurrentReportDate.toString(Qt::ISODate))
                    .arg(c.CurrentBHANumber)
                    .arg(time);
    return true;
  };
  int previews = 0;
  batch.showCombinedReport = [&] {
    ++previews;
    EXPECT_TRUE(ChartsReport() != nullptr);
  };
  ReportChoice all{true, true, true, true};
  EXPECT_EQ(batch.ProcessList(batch_, rows, all, AfterImport::CopyToDatedFolder), 8);
  EXPECT_EQ(previews, 1);
  EXPECT_EQ(requests.mid(0, 4), (QStringList{"4 5 ONE 2014-03-07 2 0600", "4 4 ONE 2014-03-07 2 0600",
                                             "4 15 ONE 2014-03-07 2 0600", "4 0 ONE 2014-03-07 2 0600"}));
  EXPECT_EQ(Count(jobDb(), "tblJOB", "ONE"), 1);
  EXPECT_EQ(Count(jobDb(), "tblJOB", "TWO"), 1);
  EXPECT_EQ(Count(jobDb(), "tblJOB", "SKIP"), 0) << "a cleared file is not loaded";
  EXPECT_EQ(session().context.CurrentJobID, "TWO");
  EXPECT_TRUE(QFileInfo::exists(batch_ + "/HISTORY_MDBS/H_2014_03_07/one.mdb"));
  EXPECT_TRUE(QFileInfo::exists(batch_ + "/HISTORY_MDBS/H_2014_03_01/skip.mdb"));
  EXPECT_TRUE(QFileInfo::exists(batch_ + "/one.mdb")) << "copies leave the file in the batch folder";

  // No report box: no preview.
  requests.clear();
  rows = ListBatchFolder(batch_);
  EXPECT_EQ(batch.ProcessList(batch_, rows, ReportChoice{false, false, false, false}, AfterImport::Nothing), 0);
  EXPECT_EQ(previews, 1);
  EXPECT_TRUE(requests.isEmpty());
}

// The listing's private copy of each file serves its load, but only while the file stands as it
// was listed: a file a rig sent again meanwhile is loaded as it is now.
TEST_F(BatchImportTest, AFileChangedSinceTheListingIsLoadedAsItIsNow) {
  addFile("same.mdb", "SAME", 1, 2);
  addFile("again.mdb", "AGAIN", 1, 3);
  QList<BatchRow> rows = ListBatchFolder(batch_);
  ASSERT_EQ(rows.size(), 2);
  for (const BatchRow& row : rows) ASSERT_TRUE(row.copy && row.copy->current()) << row.fileName.toStdString();
  addFile("again-2.mdb", "AGAIN", 2, 6);
  ASSERT_TRUE(QFile::remove(batch_ + "/again.mdb"));
  ASSERT_TRUE(QFile::rename(batch_ + "/again-2.mdb", batch_ + "/again.mdb"));
  EXPECT_FALSE(rows[0].copy->current()) << "again.mdb was written anew";
  EXPECT_TRUE(rows[1].copy->current());

  BatchImport batch;
  batch.LoadFiles(batch_, rows);
  EXPECT_TRUE(rows[0].loaded && rows[1].loaded);
  EXPECT_EQ(Count(jobDb(), "tbljobdate", "AGAIN"), 6) << "the file as it is now, not as it was listed";
  EXPECT_EQ(Count(jobDb(), "tblBHAINFO", "AGAIN"), 2);
  EXPECT_EQ(Count(jobDb(), "tbljobdate", "SAME"), 2);
  for (const BatchRow& row : rows) EXPECT_FALSE(row.copy) << "a processed file's copy is let go";
}

// A listing again (after "Process List", which leaves or copies the files) reads only what is
// new or changed since the last: a file as it stood is listed as it was read, without being read
// or copied again; a file a rig sent again with more days is read again; a file gone is gone.
// What the listing refused or passed over, it says again. Rows it did not read again still load.
TEST_F(BatchImportTest, AListingAgainReadsOnlyTheFilesChangedSince) {
  addFile("grown.mdb", "GROWN", 1, 2);
  addFile("gone.mdb", "GONE", 1, 1);
  addFile("same.mdb", "SAME", 2, 3);
  addTwoJobFile("two.mdb");
  ASSERT_TRUE(QFile::copy(blankDatabase("none.mdb"), batch_ + "/none.mdb"));
  ASSERT_TRUE(QFile::link(jobDb_, batch_ + "/link.mdb"));
  const QStringList said = {"link.mdb is the job database itself.", "two.mdb is not a Kelvane2 transfer file"};

  BatchFolderListing listing;
  Dialogs::clearHistory();
  const QList<BatchRow> first = listing.list(batch_);
  ASSERT_EQ(first.size(), 3);
  EXPECT_EQ(Texts(), said);
  for (const BatchRow& row : first) EXPECT_TRUE(row.copy) << row.fileName.toStdString();

  // Sent again with more days: written in place, longer (the same file, another size).
  {
    QSqlDatabase db = open(batch_ + "/grown.mdb");
    db::Transaction t(db);
    for (int d = 2; d < 200; ++d)
      db::Exec(db, "INSERT INTO tbljobdate ([Job ID], [Date], [General Comment]) VALUES ('GROWN', ?, ?)",
               {QDate(2014, 3, 1).addDays(d).toString(Qt::ISODate), QString(200, QLatin1Char('x'))});
    t.commit();
  }
  db::Close(batch_ + "/grown.mdb");
  ASSERT_TRUE(QFile::remove(batch_ + "/gone.mdb"));
  addFile("new.mdb", "NEW", 1, 4);

  Dialogs::clearHistory();
  QList<BatchRow> again = listing.list(batch_);
  EXPECT_EQ(Texts(), said) << "said again of files not read again";
  ASSERT_EQ(again.size(), 3);
  EXPECT_EQ(again[0].fileName, "grown.mdb");
  EXPECT_EQ(again[0].maxDate, QDate(2014, 3, 1).addDays(199));
  EXPECT_TRUE(again[0].copy) << "read again";
  EXPECT_EQ(again[1].fileName, "new.mdb");
  EXPECT_TRUE(again[1].copy);
  const BatchRow& same = again[2];
  EXPECT_EQ(same.fileName, "same.mdb");
  EXPECT_FALSE(same.copy) << "neither read nor copied again";
  EXPECT_EQ(same.jobNumber, "SAME");
  EXPECT_EQ(same.minDate, QDate(2014, 3, 1));
  EXPECT_EQ(same.maxDate, QDate(2014, 3, 3));
  EXPECT_EQ(same.lastBha, 2);
  EXPECT_EQ(same.repTime, "0600");
  EXPECT_EQ(listing.jobInformation(batch_ + "/same.mdb"),
            (QStringList{"JOB INFORMATION", "Company: Acme", "Location: North Field", "Rig:Rig 7"}));

  BatchImport batch;
  batch.LoadFiles(batch_, again);
  for (const BatchRow& row : again) EXPECT_TRUE(row.loaded) << row.fileName.toStdString();
  EXPECT_EQ(Count(jobDb(), "tbljobdate", "GROWN"), 200);
  EXPECT_EQ(Count(jobDb(), "tbljobdate", "SAME"), 3);
  EXPECT_EQ(Count(jobDb(), "tbljobdateitems", "SAME"), 6);
  EXPECT_EQ(Count(jobDb(), "tbljobdate", "NEW"), 4);
}

// A file that cannot be read ends the listing with what it says: the files before it are
// listed, none after it (a file after it with two jobs says nothing), and of the files read
// meanwhile only the listed ones' private copies are kept, for their load.
TEST_F(BatchImportTest, AFileThatCannotBeReadEndsTheListingWithItsMessage) {
  for (const char* job : {"A", "C", "E", "F", "G", "H"}) addFile(QString(job).toLower() + ".mdb", job, 1, 1);
  test::WriteAll(batch_ + "/b.mdb", QByteArray(8192, 'x'));
  addTwoJobFile("d.mdb");
  Dialogs::clearHistory();
  const auto privateCopies = [] {
    QStringList copies;
    for (const QFileInfo& folder : QDir(QDir::tempPath()).entryInfoList({"kelvane-batch-*"}, QDir::Dirs))
      copies << QDir(folder.filePath()).entryList(QDir::Files);
    return copies;
  };
  BatchFolderListing listing;
  {
    QList<BatchRow> rows = listing.list(batch_);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].fileName, "a.mdb");
    ASSERT_EQ(Texts().size(), 1);
    EXPECT_TRUE(Texts()[0].contains(batch_ + "/b.mdb")) << Texts()[0].toStdString();
    EXPECT_EQ(privateCopies().size(), 1) << privateCopies().join(", ").toStdString();
    BatchImport batch;
    batch.LoadFiles(batch_, rows);
    EXPECT_TRUE(rows[0].loaded);
  }
  EXPECT_TRUE(privateCopies().isEmpty()) << privateCopies().join(", ").toStdString();
  EXPECT_EQ(Count(jobDb(), "tbljobdate", "C"), 0);
}

// Another program writes a listed file in WAL mode and keeps its commits in the file's log: the
// file itself is as it was listed, its log is not. A listing again reads the file with what its
// log holds, and the load loads that.
KELVANE_SECOND_PROGRAM_ROLE(AddsDaysKeptInTheLog) {
  const QString path = arguments[0];
  {
    const db::HeldCheckpoints held(path);
    const QSqlDatabase db = db::Open(path);
    db::Transaction t(db);
    for (int d = 2; d < 5; ++d)
      db::Exec(db, "INSERT INTO tbljobdate ([Job ID], [Date]) VALUES ('RIG', ?)",
               {QDate(2014, 3, 1).addDays(d).toString(Qt::ISODate)});
    t.commit();
    test::SecondProgramSays("added");
    test::SecondProgramWaitsFor("finish");
  }
  db::Close(path);
  return 0;
}

TEST_F(BatchImportTest, AListingAgainSeesWhatAnotherProgramKeepsInTheFilesLog) {
  addFile("rig.mdb", "RIG", 1, 2);
  const QString file = batch_ + "/rig.mdb";
  // The file in WAL mode, its log folded in and gone.
  db::Exec(open(file), "PRAGMA journal_mode = WAL");
  db::Close(file);
  ASSERT_FALSE(QFileInfo::exists(file + "-wal"));
  BatchFolderListing listing;
  ASSERT_EQ(listing.list(batch_).value(0).maxDate, QDate(2014, 3, 2));
  const QByteArray listed = platform::FileStamp(file);

  test::SecondProgram rig("AddsDaysKeptInTheLog", {file});
  ASSERT_TRUE(rig.waitFor("added")) << rig.errors().toStdString();
  ASSERT_EQ(platform::FileStamp(file), listed) << "the file itself as it was listed";
  QList<BatchRow> again = listing.list(batch_);
  ASSERT_EQ(again.size(), 1);
  EXPECT_EQ(again[0].maxDate, QDate(2014, 3, 5));
  BatchImport batch;
  batch.LoadFiles(batch_, again);
  EXPECT_TRUE(again[0].loaded);
  EXPECT_EQ(Count(jobDb(), "tbljobdate", "RIG"), 5);
  rig.tell("finish");
  EXPECT_EQ(rig.finish(), 0) << rig.errors().toStdString();
}

TEST_F(BatchImportTest, DeleteAfterImportKeepsFilesThatWereNotLoaded) {
  addFile("a.mdb", "A", 2, 3);
  addFile("cleared.mdb", "C", 1, 1);
  addFile("declined.mdb", "D", 1, 1);
  AddJob(jobDb(), "D", 3, 3);  // stored with more: loading asks, and is declined
  QList<BatchRow> rows = ListBatchFolder(batch_);
  ASSERT_EQ(rows.size(), 3);
  rows[1].process = false;
  BatchImport batch;
  batch.runReport = [](qint16, qint16, QString&) { return true; };
  batch.showCombinedReport = [] {};
  Dialogs::script({"No"});
  batch.ProcessList(batch_, rows, ReportChoice{false, false, false, false}, AfterImport::DeleteFiles);
  EXPECT_FALSE(QFileInfo::exists(batch_ + "/a.mdb"));
  EXPECT_FALSE(QFileInfo::exists(batch_ + "/cleared.mdb")) << "a cleared file is still post-processed";
  EXPECT_TRUE(QFileInfo::exists(batch_ + "/declined.mdb")) << "a job not loaded keeps its file";
  EXPECT_EQ(Count(jobDb(), "tbljobdate", "D"), 3);
}

// One batch of files of two versions, alternating: each file's rows come in by its own
// columns (an older one's numeric tool faces as text, its four-digit times in the stored form),
// and when the batch is done the job database file alone holds every job loaded.
TEST_F(BatchImportTest, FilesOfTwoVersionsEachLoadByTheirOwnColumns) {
  const QStringList jobs = {"NEW-1", "OLD-1", "NEW-2", "OLD-2"};
  for (const QString& job : jobs) {
    addFile(job + ".mdb", job, 1, 2);
    QSqlDatabase f = open(batch_ + "/" + job + ".mdb");
    if (job.startsWith("OLD")) {
      db::Exec(f, "ALTER TABLE tbljobdateitems DROP COLUMN TFO");
      db::Exec(f, "ALTER TABLE tbljobdateitems ADD COLUMN TFO REAL");
      db::Exec(f, "ALTER TABLE tblJOB DROP COLUMN [UNUSED5]");
      db::Exec(f, "UPDATE tbljobdateitems SET TFO = 45.0, [START TIME] = replace([START TIME], ':', '')");
    } else {
      db::Exec(f, "UPDATE tbljobdateitems SET TFO = 'HS+10'");
      db::Exec(f, "UPDATE tblJOB SET [UNUSED5] = ?", {job});
    }
    db::Close(batch_ + "/" + job + ".mdb");
  }
  ASSERT_NO_FATAL_FAILURE(loadAll(4));

  const QString alone = folders_.root() + "/alone.mdb";
  ASSERT_TRUE(QFile::copy(jobDb_, alone));
  const QSqlDatabase copy = open(alone);
  for (const QString& job : jobs) {
    const bool old = job.startsWith("OLD");
    EXPECT_EQ(Count(copy, "tbljobdateitems", job), 4) << job.toStdString();
    EXPECT_EQ(db::Scalar(copy, "SELECT group_concat(quote(TFO), ' ') FROM tbljobdateitems WHERE [JOB ID] = ?", {job})
                  .toString(),
              old ? "'45' '45' '45' '45'" : "'HS+10' 'HS+10' 'HS+10' 'HS+10'")
        << job.toStdString();
    EXPECT_EQ(db::Scalar(copy, "SELECT group_concat([START TIME], ' ') FROM tbljobdateitems WHERE [JOB ID] = ?", {job})
                  .toString(),
              "06:00 12:00 06:00 12:00")
        << job.toStdString();
    const QVariant unused = db::Scalar(copy, "SELECT [UNUSED5] FROM tblJOB WHERE [Job ID] = ?", {job});
    EXPECT_EQ(unused.isNull() ? QStringLiteral("(null)") : unused.toString(), old ? QStringLiteral("(null)") : job);
  }
}

// Files whose activity table holds the columns of this version otherwise: in another order, or
// in the same order with the tool face still a number column. Each row loads value for value
// by column name, the whole-number tool faces as text, as the rows of a file of this version.
TEST_F(BatchImportTest, ColumnsInAnotherOrderOrOfAnotherKindLoadByName) {
  // The activity table made anew, the start time and the comment swapped when `swapped`, the
  // tool face of type `toolFace`.
  const auto remake = [](const QSqlDatabase& f, bool swapped, const QString& toolFace) {
    QStringList names, definitions;
    {
      QSqlQuery q = db::Exec(f, "SELECT name, type FROM pragma_table_info('tbljobdateitems')");
      while (q.next()) {
        const QString name = q.value(0).toString();
        names << name;
        definitions << db::QuoteIdentifier(name) + ' ' +
                           (name.compare("TFO", Qt::CaseInsensitive) == 0 ? toolFace : q.value(1).toString());
      }
    }
    if (swapped) {
      // Two text columns trade places: only their names tell them apart.
      const qsizetype a = names.indexOf("START TIME"), b = names.indexOf("Comment");
      names.swapItemsAt(a, b);
      definitions.swapItemsAt(a, b);
    }
    QStringList quoted;
    for (const QString& n : names) quoted << db::QuoteIdentifier(n);
    db::Exec(f, "ALTER TABLE tbljobdateitems RENAME TO before_remake");
    db::Exec(f, "CREATE TABLE tbljobdateitems (" + definitions.join(", ") + ")");
    db::Exec(f, QStringLiteral("INSERT INTO tbljobdateitems (%1) SELECT %1 FROM before_remake").arg(quoted.join(", ")));
    db::Exec(f, "DROP TABLE before_remake");
  };
  const QStringList jobs = {"SAME-1", "ORDER-1", "NUMBER-1", "SAME-2"};
  for (const QString& job : jobs) {
    addFile(job + ".mdb", job, 1, 2);
    {
      const QSqlDatabase f = open(batch_ + "/" + job + ".mdb");
      db::Exec(f, "UPDATE tbljobdateitems SET TFO = 'HS+10', Comment = [START TIME] || ' on ' || [DATE], WOB = '15'");
      if (job.startsWith("ORDER")) remake(f, true, "TEXT");
      if (job.startsWith("NUMBER")) {
        remake(f, false, "REAL");
        db::Exec(f, "UPDATE tbljobdateitems SET TFO = 45.0");
        ASSERT_EQ(db::Scalar(f, "SELECT typeof(TFO) FROM tbljobdateitems LIMIT 1").toString(), "real");
      }
    }
    db::Close(batch_ + "/" + job + ".mdb");
  }
  ASSERT_NO_FATAL_FAILURE(loadAll(4));

  // Every column but the job's and the tool face, as the first file's rows hold them.
  QStringList columns;
  {
    QSqlQuery q = db::Exec(jobDb(), "SELECT name FROM pragma_table_info('tbljobdateitems')");
    while (q.next())
      if (q.value(0).toString().compare("JOB ID", Qt::CaseInsensitive) != 0 &&
          q.value(0).toString().compare("TFO", Qt::CaseInsensitive) != 0)
        columns << "quote(" + db::QuoteIdentifier(q.value(0).toString()) + ")";
  }
  const auto values = [&](const QString& job) {
    return db::Scalar(jobDb(),
                      QStringLiteral("SELECT group_concat(v, ' | ') FROM (SELECT %1 AS v FROM tbljobdateitems WHERE "
                                     "[JOB ID] = ? ORDER BY [DATE], [START TIME])")
                          .arg(columns.join(" || ',' || ")),
                      {job})
        .toString();
  };
  const QString expected = values("SAME-1");
  ASSERT_TRUE(expected.contains("'06:00 on 2014-03-01'")) << expected.toStdString();
  for (const QString& job : jobs) {
    EXPECT_EQ(Count(jobDb(), "tbljobdateitems", job), 4) << job.toStdString();
    EXPECT_EQ(values(job).toStdString(), expected.toStdString()) << job.toStdString();
    EXPECT_EQ(db::Scalar(jobDb(), "SELECT group_concat(quote(TFO), ' ') FROM tbljobdateitems WHERE [JOB ID] = ?", {job})
                  .toString()
                  .toStdString(),
              job.startsWith("NUMBER") ? "'45' '45' '45' '45'" : "'HS+10' 'HS+10' 'HS+10' 'HS+10'")
        << job.toStdString();
  }
}

TEST_F(BatchImportTest, WindowListsAndProcesses) {
  addFile("w.mdb", "WIN", 1, 2);
  BatchImportWindow window;
  window.batch().runReport = [](qint16, qint16, QString&) { return true; };
  window.batch().showCombinedReport = [] {};
  EXPECT_EQ(window.windowTitle(), "Batch Importing");
  EXPECT_EQ(window.folderLabel->text(), batch_);
  EXPECT_TRUE(window.afterImportOptions[2]->isChecked());
  EXPECT_TRUE(window.reportChecks[0]->isChecked());
  EXPECT_FALSE(window.reportChecks[1]->isChecked());
  EXPECT_TRUE(window.reportChecks[2]->isChecked());
  ASSERT_EQ(window.fileGrid->recordCount(), 1);
  EXPECT_EQ(window.fileGrid->cellTextAt(0, 2), "WIN");
  window.fileGrid->setRow(0);
  window.TDBGrid1_RowColChange();
  EXPECT_EQ(window.progressList->count(), 4);
  window.show();
  QApplication::processEvents();
  const QString shot = qEnvironmentVariable("KELVANE_SCREENSHOTS");
  if (!shot.isEmpty()) window.grab().save(shot + "/BatchImportWindow.png");

  window.afterImportOptions[0]->setChecked(true);
  window.processList();
  EXPECT_EQ(Count(jobDb(), "tblJOB", "WIN"), 1);
  EXPECT_EQ(window.fileGrid->recordCount(), 0) << "deleted after import";
}

}  // namespace

TEST_F(BatchImportTest, AJobWithoutDaysGetsNoBlankDailyOrBhaPagesAndIsNamed) {
  addFile("days.mdb", "DAYS", 1, 2);
  addFile("nodays.mdb", "NODAYS", 1, 0);
  QList<BatchRow> rows = ListBatchFolder(batch_);
  ASSERT_EQ(rows.size(), 2);
  BatchImport batch;
  QStringList requests;
  batch.runReport = [&](qint16, qint16 mode, QString&) {
    requests << session().context.CurrentJobID + " " + QString::number(mode);
    return true;
  };
  batch.showCombinedReport = [] {};
  Dialogs::clearHistory();
  EXPECT_EQ(batch.ProcessList(batch_, rows, ReportChoice{true, true, true, true}, AfterImport::Nothing), 5);
  // Only its invoice summary: no "From at 0000 to at 2400" day and no empty BHA page.
  EXPECT_EQ(requests, (QStringList{"DAYS 5", "DAYS 4", "DAYS 15", "DAYS 0", "NODAYS 15"}));
  ASSERT_FALSE(Texts().isEmpty());
  EXPECT_EQ(Texts().last(),
            kSkippedReportsMessage + "NODAYS (nodays.mdb): graphic BHA report, detail BHA report, daily report");
}

// A colleague's program imports a batch of job files, a long series of transactions on the job
// database; a save of ours meanwhile gets its turn instead of being refused. The save waits as
// the program's own saves do (db::kBusyTimeoutMs): one file's transaction may take a second or
// more on a busy machine. A batch held in one transaction would still show: the saves would all
// wait for its end, none would go in while the import was under way.
KELVANE_SECOND_PROGRAM_ROLE(ImportsABatch) {
  ResetSession();
  session().context.JobDatabasePath = arguments[0];
  QList<BatchRow> rows = ListBatchFolder(arguments[1]);
  test::SecondProgramSays("importing");
  BatchImport().LoadFiles(arguments[1], rows);
  for (const BatchRow& row : rows)
    if (!row.loaded) return 1;
  return 0;
}

TEST_F(BatchImportTest, ASaveWhileAnotherProgramImportsABatchGetsItsTurn) {
  constexpr int kFiles = 20;
  for (int i = 0; i < kFiles; ++i) {
    const QString job = QString("JOB-%1").arg(i);
    const QString source = blankDatabase(QString("src-%1.mdb").arg(i));
    {
      QSqlDatabase db = open(source);
      db::Transaction t(db);
      AddJob(db, job, 4, 1500);
      t.commit();
    }
    session().context.CurrentJobID = job;
    ASSERT_TRUE(CopyJobData(source, batch_ + QString("/job%1.mdb").arg(i, 2, 10, QChar('0')), true).done);
  }
  AddJob(jobDb(), "MINE", 1, 1);
  const int before = int(CountAll(jobDb(), "tblJOB"));

  test::SecondProgram colleague("ImportsABatch", {jobDb_, batch_});
  ASSERT_TRUE(colleague.waitFor("importing")) << colleague.errors().toStdString();
  db::SetBusyTimeout(jobDb(), db::kBusyTimeoutMs);
  QStringList refused;
  int saved = 0, savedDuringImport = 0;
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 20000) {
    try {
      db::Transaction t(jobDb());
      db::Exec(jobDb(), "UPDATE tblJOB SET Company = ? WHERE [Job ID] = 'MINE'", {QString("Acme %1").arg(saved)});
      t.commit();
      ++saved;
    } catch (const db::DbError& e) {
      refused << e.message();
    }
    if (CountAll(jobDb(), "tblJOB") - before == kFiles) break;
    ++savedDuringImport;
    QThread::msleep(10);
  }
  EXPECT_EQ(colleague.finish(), 0) << colleague.errors().toStdString();
  EXPECT_TRUE(refused.isEmpty()) << refused.size() << " refused: " << refused.value(0).toStdString();
  // The saves went in while the import was under way.
  EXPECT_GE(savedDuringImport, 5);
  EXPECT_EQ(CountAll(jobDb(), "tblJOB"), before + kFiles);
}

namespace {

// The processors this thread (and the threads it starts) may run on, for a scope.
class Processors {
 public:
  explicit Processors(const cpu_set_t& use) {
    CPU_ZERO(&before_);
    EXPECT_EQ(::sched_getaffinity(0, sizeof before_, &before_), 0);
    EXPECT_EQ(::sched_setaffinity(0, sizeof use, &use), 0);
  }
  ~Processors() { ::sched_setaffinity(0, sizeof before_, &before_); }
  Processors(const Processors&) = delete;
  Processors& operator=(const Processors&) = delete;

  // Every processor of the machine.
  static cpu_set_t all() {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int cpu = 0; cpu < ::get_nprocs_conf() && cpu < CPU_SETSIZE; ++cpu) CPU_SET(cpu, &set);
    return set;
  }
  // The first of those this thread may run on.
  static cpu_set_t one() {
    cpu_set_t mine, set;
    CPU_ZERO(&mine);
    CPU_ZERO(&set);
    ::sched_getaffinity(0, sizeof mine, &mine);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
      if (CPU_ISSET(cpu, &mine)) {
        CPU_SET(cpu, &set);
        break;
      }
    return set;
  }

 private:
  cpu_set_t before_;
};

// What a listing gives, row by row: the file, its job, days and last BHA.
QStringList Listed(const QList<BatchRow>& rows) {
  QStringList lines;
  for (const BatchRow& row : rows)
    lines << QStringLiteral("%1 %2 %3..%4 %5")
                 .arg(row.fileName, row.jobNumber, row.minDate.toString(Qt::ISODate), row.maxDate.toString(Qt::ISODate))
                 .arg(row.lastBha);
  return lines;
}

}  // namespace

// Two names of one job file (A and B, hard links) and a file of another job (C). The listing
// reads files side by side, yet lists, says and imports what a listing of one file after another
// does: all three files, nothing said, both jobs imported. On every processor of the machine
// and pinned to one; each time anew, in a new window.
TEST_F(BatchImportTest, TwoNamesOfOneFileAreListedAndImportedOnAnyNumberOfProcessors) {
  addFile("A.mdb", "JOB-A", 2, 60);
  linkFile("A.mdb", "B.mdb");
  addFile("C.mdb", "JOB-C", 1, 3);
  struct Way {
    const char* name;
    cpu_set_t processors;
  };
  const Way ways[] = {{"every processor of the machine", Processors::all()}, {"pinned to one", Processors::one()}};
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    const Processors use(way.processors);
    for (int run = 0; run < 8; ++run) {
      SCOPED_TRACE(run);
      jobs::DeleteJobs(jobDb(), {"JOB-A", "JOB-C"});
      Dialogs::clearHistory();
      BatchImportWindow window;
      window.batch().runReport = [](qint16, qint16, QString&) { return true; };
      window.batch().showCombinedReport = [] {};
      ASSERT_EQ(window.fileGrid->recordCount(), 3) << Texts().join('\n').toStdString();
      for (int row = 0; row < 3; ++row)
        EXPECT_EQ(window.fileGrid->cellTextAt(row, 1), QString("ABC").mid(row, 1) + ".mdb");
      window.processList();
      EXPECT_TRUE(Texts().isEmpty()) << Texts().join('\n').toStdString();
      EXPECT_EQ(Count(jobDb(), "tbljobdate", "JOB-A"), 60);
      EXPECT_EQ(Count(jobDb(), "tbljobdate", "JOB-C"), 3);
      if (HasFailure()) return;
    }
  }
}

// However many files a listing reads at once, more than there are processors included, its own
// reads never refuse each other: eight names of one file among files of their own are listed
// as a listing of one file at a time lists them, and nothing else is said.
TEST_F(BatchImportTest, AListingsOwnReadsNeverRefuseEachOther) {
  addFile("n0.mdb", "SHARED", 3, 400);
  for (int i = 1; i < 8; ++i) linkFile("n0.mdb", QString("n%1.mdb").arg(i));
  for (int i = 0; i < 4; ++i) addFile(QString("o%1.mdb").arg(i), QString("OWN-%1").arg(i), 1, 2 + i);
  Dialogs::clearHistory();
  const QStringList alone = Listed(BatchFolderListing(1).list(batch_));
  ASSERT_EQ(alone.size(), 12);
  ASSERT_TRUE(Texts().isEmpty()) << Texts().join('\n').toStdString();
  for (const int readers : {2, 8, 32}) {
    for (int run = 0; run < 4; ++run) {
      SCOPED_TRACE(QString("%1 readers, run %2").arg(readers).arg(run).toStdString());
      Dialogs::clearHistory();
      EXPECT_EQ(Listed(BatchFolderListing(readers).list(batch_)).join('\n').toStdString(),
                alone.join('\n').toStdString());
      EXPECT_TRUE(Texts().isEmpty()) << Texts().join('\n').toStdString();
      if (HasFailure()) return;
    }
  }
}

// A damaged file ends the listing, as a file that cannot be read does; what is said names the
// file, why, and that the files after it were not listed.
TEST_F(BatchImportTest, ADamagedFileIsNamedAndTheFilesAfterItAreSaidUnlisted) {
  addFile("a.mdb", "A", 1, 1);
  addFile("b.mdb", "B", 2, 60);
  addFile("c.mdb", "C", 1, 1);
  addFile("d.mdb", "D", 1, 1);
  {
    // Its first page (the header and the list of tables) as it was, its tables' pages garbage.
    QFile b(batch_ + "/b.mdb");
    ASSERT_TRUE(b.open(QIODevice::ReadWrite));
    const QByteArray header = b.read(100);
    const int pageSize = (quint8(header[16]) << 8) | quint8(header[17]);
    ASSERT_GT(b.size(), 2 * pageSize);
    b.seek(pageSize);
    b.write(QByteArray(int(b.size()) - pageSize, 'x'));
  }
  Dialogs::clearHistory();
  BatchImportWindow window;
  ASSERT_EQ(window.fileGrid->recordCount(), 1);
  EXPECT_EQ(window.fileGrid->cellTextAt(0, 1), "a.mdb");
  EXPECT_EQ(Texts().join("\n---\n").toStdString(),
            (batch_ + "/b.mdb could not be read as a job file:\nThe database file is damaged.\nThe 2 files after it in "
                      "the batch folder were not listed.")
                .toStdString());
}

// A file without a table or column that makes a job (its days without their date, which would
// load as days without a date; a job table without the job number first; no BHA items) is named
// and passed over, as a file of several jobs is, and the listing goes on. The others import.
TEST_F(BatchImportTest, AFileWithoutWhatMakesAJobIsNamedAndPassedOver) {
  struct Case {
    const char* file;
    const char* statement;
    const char* lacks;
  };
  const Case cases[] = {
      {"b.mdb", "ALTER TABLE tbljobdate DROP COLUMN [Date]", "its day table has no Date column"},
      {"d.mdb", "ALTER TABLE tblJOB RENAME COLUMN [Job ID] TO [Job Number]", "its job table has no job number first"},
      {"f.mdb", "DROP TABLE tblBHAitems", "it has no tblBHAitems table"},
  };
  QStringList said;
  for (const Case& c : cases) {
    addFile(c.file, QString(c.file).left(1).toUpper(), 1, 3);
    changeFile(c.file, {c.statement});
    said << QString("%1 is not a job file: %2. It was not listed.").arg(c.file, c.lacks);
  }
  for (const char* job : {"A", "C", "E", "G"}) addFile(QString(job).toLower() + ".mdb", job, 1, 2);
  Dialogs::clearHistory();
  BatchImportWindow window;
  window.batch().runReport = [](qint16, qint16, QString&) { return true; };
  window.batch().showCombinedReport = [] {};
  EXPECT_EQ(Texts().join("\n---\n").toStdString(), said.join("\n---\n").toStdString());
  ASSERT_EQ(window.fileGrid->recordCount(), 4);
  for (int row = 0; row < 4; ++row)
    EXPECT_EQ(window.fileGrid->cellTextAt(row, 1), QString("aceg").mid(row, 1) + ".mdb");
  Dialogs::clearHistory();
  window.processList();
  EXPECT_EQ(Texts().join("\n---\n").toStdString(), said.join("\n---\n").toStdString())
      << "said again as the list is made anew, and nothing else";
  for (const char* job : {"A", "C", "E", "G"}) EXPECT_EQ(Count(jobDb(), "tbljobdate", job), 2) << job;
  EXPECT_EQ(CountAll(jobDb(), "tblJOB"), 4);
}
