// Deleting a job or a BHA: every job table loses the job's rows in one transaction, other jobs
// keep theirs, and a failure on any table leaves everything as it was.

#include <gtest/gtest.h>

#include <QSqlQuery>

#include "jobs/deletion/JobDeletion.h"
#include "jobs/exchange/TransferFile.h"
#include "tests/jobs/ExchangeFixture.h"

using namespace kelvane;
using kelvane::test::ExchangeFixture;

namespace {

// The apostrophe, the space and the # make this id a hard one: pasted into SQL text the apostrophe
// would end the literal early, so the tests pass it as a bound value.
const QString kJob = QStringLiteral("O'Neil #1");
const QString kOther = QStringLiteral("OTHER");

// Starts each test with two jobs that have rows in every job table, so a table the deletion skips
// shows up as a count above zero for kJob, and one it clears too widely as a changed count for
// kOther.
class JobDeletionTest : public ExchangeFixture {
 protected:
  // One row of `id` in every job table (besides what AddJob puts in).
  static void FillEveryTable(const QSqlDatabase& db, const QString& id) {
    for (const QString& table : jobs::JobKeyedTables()) {
      if (table.compare(QLatin1String("tblJOB"), Qt::CaseInsensitive) == 0 ||
          table.compare(QLatin1String("tbljobdata"), Qt::CaseInsensitive) == 0)
        continue;  // one row per job: made by AddJob, or below
      // Only the job's key is given, under the column name the registry has for that table, since
      // the spelling varies (Job ID, JOBID, Job no ID). The names hold spaces and are therefore
      // quoted; the id is bound.
      db::Exec(db,
               QStringLiteral("INSERT INTO %1 (%2) VALUES (?)")
                   .arg(db::QuoteIdentifier(table), db::QuoteIdentifier(schema::JobKey(table))),
               {id});
    }
    db::Exec(db, "INSERT INTO tbljobdata (JOBID, KELLYHEIGHT) VALUES (?, 30)", {id});
  }

  // A snapshot by table name. Two of them compare with ==, which checks every job table at once.
  static QMap<QString, qint64> Counts(const QSqlDatabase& db, const QString& id) {
    QMap<QString, qint64> counts;
    for (const QString& table : jobs::JobKeyedTables()) counts[table] = Count(db, table, id);
    return counts;
  }

  void SetUp() override {
    ExchangeFixture::SetUp();
    QSqlDatabase db = jobDb();
    db::Transaction t(db);
    AddJob(db, kJob, 3, 4);
    AddJob(db, kOther, 2, 2);
    FillEveryTable(db, kJob);
    FillEveryTable(db, kOther);
    t.commit();
  }
};

TEST_F(JobDeletionTest, TheTablesComeFromTheRegistryAndCoverEveryKindOfJobRow) {
  const QStringList& tables = jobs::JobKeyedTables();
  EXPECT_EQ(tables.first(), "tblJOB");
  for (const QString& travelling : schema::TravellingJobTables())
    EXPECT_TRUE(tables.contains(travelling, Qt::CaseInsensitive)) << travelling.toStdString();
  // Kept by the job besides the travelling tables.
  for (const char* other : {"tbljobtargets", "tbljobdata", "tbljobpipetally", "tblshiporder", "tblsershipjob"})
    EXPECT_TRUE(tables.contains(QString::fromLatin1(other), Qt::CaseInsensitive)) << other;
  for (const QString& table : tables) EXPECT_FALSE(schema::JobKey(table).isEmpty()) << table.toStdString();

  QStringList bhaTables;
  // Lower case, because only the set of tables and their order matter here, not the spelling of
  // their names.
  for (const jobs::BHATable& t : jobs::BHAKeyedTables()) bhaTables << t.name.toLower();
  EXPECT_EQ(bhaTables, (QStringList{"tblbhainfo", "tblbhaitems", "tblbhahydinputs", "tblbhamwdruns"}));
}

TEST_F(JobDeletionTest, DeletesALargeJobFromEveryTableAndLeavesOtherJobsAlone) {
  QSqlDatabase db = jobDb();
  {
    // One transaction for all the inserts, as a commit for each of 20,000 rows would be slow. The
    // block also ends the prepared query and this transaction before the deletion begins.
    db::Transaction t(db);
    QSqlQuery add(db);
    add.prepare("INSERT INTO tbljobdateitems ([JOB ID], [DATE], [START TIME], [BHA#]) VALUES (?, ?, ?, 1)");
    for (int i = 0; i < 20000; ++i) {
      add.addBindValue(kJob);
      // 96 quarter hours make a day, so each row gets its own date and time: i = 100 gives
      // 2015-01-02 at 01:00, and the last, i = 19999, gives day 208 (2015-07-28) at 07:45.
      add.addBindValue(QDate(2015, 1, 1).addDays(i / 96).toString(Qt::ISODate));
      add.addBindValue(QStringLiteral("%1:%2").arg(i % 96 / 4, 2, 10, QChar('0')).arg(i % 4 * 15, 2, 10, QChar('0')));
      ASSERT_TRUE(add.exec());
    }
    t.commit();
  }
  const QMap<QString, qint64> other = Counts(db, kOther);
  const QMap<QString, qint64> before = Counts(db, kJob);
  // Strictly more than 20,000, since SetUp had already put rows of this job in the table.
  ASSERT_GT(before.value("tbljobdateitems"), 20000);

  // DeleteJob returns the rows removed over all tables together, so the sum of the counts taken
  // before is the exact answer.
  qint64 expected = 0;
  for (qint64 n : before) expected += n;
  EXPECT_EQ(jobs::DeleteJob(db, kJob), expected);

  for (auto [table, n] : Counts(db, kJob).asKeyValueRange()) EXPECT_EQ(n, 0) << table.toStdString();
  EXPECT_EQ(Counts(db, kOther), other);
}

TEST_F(JobDeletionTest, AFailureOnTheLastTableLeavesEveryTableAsItWas) {
  QSqlDatabase db = jobDb();
  const QString last = jobs::JobKeyedTables().last();
  // The trigger fires per deleted row, so it needs the row FillEveryTable put in this table. ABORT
  // undoes just the failing statement and leaves the transaction open; rows already deleted from
  // other tables come back only if DeleteJob rolls back.
  db::Exec(db, QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON %1 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                   .arg(db::QuoteIdentifier(last)));
  const QMap<QString, qint64> before = Counts(db, kJob);

  EXPECT_THROW(jobs::DeleteJob(db, kJob), db::DbError);
  EXPECT_EQ(Counts(db, kJob), before);
  // The transaction was ended: the next change works.
  db::Exec(db, QStringLiteral("DROP TRIGGER refuse"));
  jobs::DeleteJob(db, kJob);
  EXPECT_EQ(Count(db, "tblJOB", kJob), 0);
}

TEST_F(JobDeletionTest, ADatabaseHeldByAnotherProgramLosesNothing) {
  const QMap<QString, qint64> before = Counts(jobDb(), kJob);
  db::SetBusyTimeout(50);
  {
    // Another program in the middle of its own change.
    QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other-program");
    other.setDatabaseName(jobDb_);
    ASSERT_TRUE(other.open());
    QSqlQuery hold(other);
    // IMMEDIATE takes the write lock at once, without a change having to be made first. Readers
    // can still get in, but the deletion can't start writing.
    ASSERT_TRUE(hold.exec("BEGIN IMMEDIATE"));
    db::Close(jobDb_);  // our connection reopens with the short timeout
    QSqlDatabase again = jobDb();
    try {
      jobs::DeleteJob(again, kJob);
      ADD_FAILURE() << "the delete went through a held database";
    } catch (const db::DbError& e) {
      EXPECT_TRUE(e.message().contains("in use by another program")) << e.message().toStdString();
    }
    hold.exec("ROLLBACK");
    other.close();
  }
  // Done after the block, because Qt wants no QSqlDatabase or QSqlQuery of a connection left alive
  // when it is removed.
  QSqlDatabase::removeDatabase("other-program");
  // The timeout was set outside the fixture's objects, so it is put back by hand for connections
  // opened later.
  db::SetBusyTimeout(db::kBusyTimeoutMs);
  EXPECT_EQ(Counts(jobDb(), kJob), before);
}

TEST_F(JobDeletionTest, ABHAGoesWithItsItemsHydraulicsAndRunsOnly) {
  QSqlDatabase db = jobDb();
  db::Exec(db, "INSERT INTO tblbhahydinputs ([JOB ID], [BHA #]) VALUES (?, 2)", {kJob});
  db::Exec(db, "INSERT INTO tblBHAMWDRuns ([Job no ID], [BHA#], [MWDRun#]) VALUES (?, 2, 1)", {kJob});
  db::Exec(db, "INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No]) VALUES (?, 2, 2)", {kJob});
  // tbljobdateitems has a [BHA#] column too, but activity rows belong to the job's days and must
  // outlive the BHA.
  const qint64 activity = Count(db, "tbljobdateitems", kJob);

  const int bhas = db::Scalar(db, "SELECT count(*) FROM tblBHAINFO WHERE [Job no ID] = ?", {kJob}).toInt();
  const int otherItems = db::Scalar(db, "SELECT count(*) FROM tblBHAitems WHERE [Job no ID] = ?", {kOther}).toInt();
  // Five rows: the three added above, the BHA's own record in tblBHAINFO, and one more from SetUp.
  // The rows of FillEveryTable name no BHA and stay.
  EXPECT_EQ(jobs::DeleteBHA(db, kJob, 2), 5);
  for (const jobs::BHATable& t : jobs::BHAKeyedTables())
    EXPECT_EQ(db::Scalar(db,
                         QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ? AND %3 = 2")
                             .arg(db::QuoteIdentifier(t.name), db::QuoteIdentifier(schema::JobKey(t.name)),
                                  db::QuoteIdentifier(t.bhaColumn)),
                         {kJob})
                  .toInt(),
              0)
        << t.name.toStdString();
  EXPECT_EQ(db::Scalar(db, "SELECT count(*) FROM tblBHAINFO WHERE [Job no ID] = ?", {kJob}).toInt(), bhas - 1);
  EXPECT_EQ(db::Scalar(db, "SELECT count(*) FROM tblBHAitems WHERE [Job no ID] = ?", {kOther}).toInt(), otherItems);
  EXPECT_EQ(Count(db, "tbljobdateitems", kJob), activity);
}

}  // namespace

namespace {

// Adds a round trip through a transfer file to the same two jobs. save() must come first, as it
// sets file_, which reloadAndExpect() loads from. The tests of the base class are not run again
// for this one.
class JobReloadTest : public JobDeletionTest {
 protected:
  // kJob written to its transfer file; the file's rows per table.
  QMap<QString, qint64> save() {
    // The copy takes its job from the session, not from an argument.
    session().context.CurrentJobID = kJob;
    file_ = folders_.root() + "/saved.mdb";
    EXPECT_TRUE(exchange::CopyJobData(jobDb_, file_, true).done);
    opened_ << file_;
    QMap<QString, qint64> counts;
    QSqlDatabase f = open(file_);
    // Counts without a job filter: the file should hold kJob alone, so a row of another job would
    // raise the count and fail the comparison after the reload.
    for (const QString& table : schema::TravellingJobTables()) counts[table] = CountAll(f, table);
    db::Close(file_);
    return counts;
  }
  // Equal counts catch both lost and doubled rows. A failed ASSERT here leaves only this helper;
  // the calling test goes on.
  void reloadAndExpect(const QMap<QString, qint64>& file) {
    ASSERT_TRUE(exchange::CopyJobData(file_, jobDb_, false).done);
    QSqlDatabase db = jobDb();
    for (auto [table, n] : file.asKeyValueRange()) EXPECT_EQ(Count(db, table, kJob), n) << table.toStdString();
  }
  QString file_;
};

TEST_F(JobReloadTest, ADeletedJobReloadsWithExactlyTheFilesRows) {
  const QMap<QString, qint64> file = save();
  // 8 activity rows from AddJob and 1 from FillEveryTable; this shows the file is filled before
  // the job is deleted.
  ASSERT_EQ(file.value("tbljobdateitems"), 8 + 1);
  const QMap<QString, qint64> other = Counts(jobDb(), kOther);
  jobs::DeleteJob(jobDb(), kJob);
  reloadAndExpect(file);
  EXPECT_EQ(Counts(jobDb(), kOther), other);
}

TEST_F(JobReloadTest, RowsLeftWithoutTheirJobRecordAreRemovedBeforeTheLoad) {
  const QMap<QString, qint64> file = save();
  // An older version deleted only the job's record.
  db::Exec(jobDb(), "DELETE FROM tblJOB WHERE [Job ID] = ?", {kJob});
  // A second leftover row here, beside the one from SetUp, in a table the transfer file does not
  // carry.
  db::Exec(jobDb(), "INSERT INTO tbljobpipetally (JOBID, pipecnt) VALUES (?, 99)", {kJob});
  // Had the leftovers stayed beside the loaded rows, tbljobdateitems would count 9 + 9 = 18
  // instead of 9.
  reloadAndExpect(file);
  // Not in the file: the leftovers went, nothing came back.
  EXPECT_EQ(Count(jobDb(), "tbljobpipetally", kJob), 0);
  EXPECT_EQ(Count(jobDb(), "tbljobtargets", kJob), 0);
}

}  // namespace
