// A colleague's program commits to the job database while "Load a JOB#.MDB file" compares the
// file with the stored job, between the comparisons of two tables: the load refuses (or asks),
// and never writes the file's values over the colleague's. On a job of one row per table and on
// a job of years (200,000 activity rows), with the colleague's program a second connection of
// this process and a program of its own (the sqlite3 shell).

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>

#include "jobs/exchange/FileCommands.h"
#include "jobs/exchange/JobComparison.h"
#include "jobs/exchange/TransferFile.h"
#include "platform/Dialogs.h"
#include "tests/jobs/ExchangeFixture.h"
#include "tests/jobs/GeneratedJob.h"

using namespace kelvane;
using namespace kelvane::exchange;
using kelvane::test::ExchangeFixture;
using platform::Dialogs;

namespace {

const QString kJob = test::kGeneratedJob;

// What the colleague commits.
struct Edit {
  QString name;
  QString table;  // the colleague commits once the load has compared this table
  QString sql;    // the job as ?1
  QString check;  // reads the edited value back, the job as ?
  QString value;  // the colleague's value
};
const Edit kEdits[] = {
    {"Job Data Company", "tblJOB", "UPDATE tblJOB SET Company = 'Apex Drilling' WHERE [Job ID] = ?1",
     "SELECT Company FROM tblJOB WHERE [Job ID] = ?", "Apex Drilling"},
    {"an activity Comment", "tbljobdateitems",
     "UPDATE tbljobdateitems SET Comment = 'Kick at 1180 ft' WHERE [JOB ID] = ?1 AND [DATE] = '2014-03-01' AND "
     "[START TIME] = '00:00'",
     "SELECT Comment FROM tbljobdateitems WHERE [JOB ID] = ? AND [DATE] = '2014-03-01' AND [START TIME] = '00:00'",
     "Kick at 1180 ft"},
    // A table of which the stored job holds no row: the comparison had none of it to read.
    {"a casing string added", "tblJobCasing",
     "INSERT INTO tblJobCasing ([JOB ID], Size, [Set Depth]) VALUES (?1, '9 5/8', 2400)",
     "SELECT Size FROM tblJobCasing WHERE [JOB ID] = ?", "9 5/8"},
};

enum class Colleague { Connection, Process };
const char* colleagueName(Colleague c) {
  return c == Colleague::Connection ? "a second connection" : "another program (sqlite3)";
}

class ColleagueDuringLoad : public ExchangeFixture {
 protected:
  void TearDown() override {
    TableCompared() = nullptr;
    ExchangeFixture::TearDown();
  }

  // The job file saved from the stored job as an earlier version wrote it (without
  // CP_Formation: the load keeps the stored values of that column on their rows), with
  // `inFile` run on the file.
  QString saveFile(const QString& name, const QStringList& inFile) {
    const QString file = folders_.root() + "/files/" + name;
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile::remove(file);
    session().context.CurrentJobID = kJob;
    EXPECT_TRUE(CopyJobData(jobDb_, file, true).done);
    {
      QSqlDatabase f = open(file);
      db::Exec(f, "ALTER TABLE tblbhahydinputs DROP COLUMN CP_Formation");
      for (const QString& statement : inFile) db::Exec(f, QString(statement).replace("?1", "'" + kJob + "'"));
    }
    db::Close(file);
    return file;
  }

  // The colleague's program commits `edit`.
  void commit(Colleague who, const Edit& edit) {
    const QString sql = QString(edit.sql).replace("?1", "'" + kJob + "'");
    if (who == Colleague::Connection) {
      const QString name = QStringLiteral("colleague");
      {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        other.setDatabaseName(jobDb_);
        ASSERT_TRUE(other.open()) << other.lastError().text().toStdString();
        QSqlQuery q(other);
        ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
        ASSERT_EQ(q.numRowsAffected(), 1);
        q.finish();
        other.close();
      }
      QSqlDatabase::removeDatabase(name);
      return;
    }
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    ASSERT_FALSE(shell.isEmpty()) << "the sqlite3 shell is not installed";
    QProcess p;
    p.start(shell, {"-bail", "-cmd", ".timeout 5000", jobDb_, sql + "; SELECT changes();"});
    ASSERT_TRUE(p.waitForFinished(-1));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    ASSERT_EQ(p.readAllStandardOutput().trimmed().toStdString(), "1");
  }

  QString stored(const Edit& edit) { return db::Scalar(jobDb(), edit.check, {kJob}).toString(); }

  // Loads the file through the command, answering the question Yes; the colleague commits
  // once, after the comparison of `point`. Returns the message boxes shown.
  QStringList load(const QString& file, const QString& point, Colleague who, const Edit& edit) {
    bool committed = false;
    TableCompared() = [&](const QString& table) {
      if (table.compare(point, Qt::CaseInsensitive) != 0 || committed) return;
      committed = true;
      commit(who, edit);
    };
    Dialogs::clearHistory();
    Dialogs::script({"Yes", "Yes"}, {file});
    EXPECT_TRUE(GetJobFile());
    TableCompared() = nullptr;
    EXPECT_TRUE(committed) << "the comparison reached " << point.toStdString();
    QStringList boxes;
    for (const platform::DialogRecord& r : Dialogs::history())
      if (r.kind == "MsgBox") boxes << r.text;
    return boxes;
  }

  // Every case: each edit committed by each of `colleagues` once its table has been compared and
  // before the next is, from a file equal to the stored job (no question) and from one that
  // differs elsewhere (asked, answered Yes).
  void everyCase(const test::JobShape& shape, const QList<Colleague>& colleagues) {
    db::Close(jobDb_);
    test::StoreGeneratedJob(jobDb_, shape);
    const QString same = saveFile(kJob + ".mdb", {});
    const QString differs = saveFile("differs/" + kJob + ".mdb", {"UPDATE tbljobdate SET DD1 = 'Cole' WHERE [Job ID] = "
                                                                  "?1 AND [Date] = '2014-03-01'"});
    const QString pristine = folders_.root() + "/pristine.mdb";
    db::Close(jobDb_);
    ASSERT_TRUE(QFile::copy(jobDb_, pristine));
    for (const bool asked : {false, true}) {
      const QString file = asked ? differs : same;
      for (const Colleague who : colleagues)
        for (const Edit& edit : kEdits) {
          SCOPED_TRACE(QStringLiteral("%1 commits %2 after %3 is compared; %4")
                           .arg(colleagueName(who), edit.name, edit.table,
                                asked ? "the file differs elsewhere, Yes" : "the file equals the job")
                           .toStdString());
          db::Close(jobDb_);
          for (const char* suffix : {"-wal", "-shm"}) QFile::remove(jobDb_ + suffix);
          QFile::remove(jobDb_);
          ASSERT_TRUE(QFile::copy(pristine, jobDb_));
          const QStringList shown = load(file, edit.table, who, edit);
          EXPECT_EQ(stored(edit).toStdString(), edit.value.toStdString()) << shown.join("\n---\n").toStdString();
          const QString refusal = kJob + ".mdb was not loaded: another program changed the job " + kJob +
                                  " in the job database meanwhile, and nothing was changed.";
          EXPECT_TRUE(!shown.isEmpty() && shown.last().contains(refusal)) << shown.join("\n---\n").toStdString();
          EXPECT_EQ(shown.size(), asked ? 2 : 1) << shown.join("\n---\n").toStdString();
          EXPECT_EQ(db::Scalar(jobDb(), "PRAGMA integrity_check").toString().toStdString(), "ok");
        }
    }
  }
};

TEST_F(ColleagueDuringLoad, OnAJobOfOneRowPerTableTheLoadNeverOverwritesTheColleaguesEdit) {
  everyCase(test::JobShape{1, 1, 1, 1}, {Colleague::Connection, Colleague::Process});
}

// A job of years: 2,000 days of 100 activity rows and 5 cost lines, 40 BHAs.
const test::JobShape kYears{2000, 100, 5, 40};

TEST_F(ColleagueDuringLoad, OnAJobOfYearsTheLoadNeverOverwritesASecondConnectionsEdit) {
  everyCase(kYears, {Colleague::Connection});
}

TEST_F(ColleagueDuringLoad, OnAJobOfYearsTheLoadNeverOverwritesAnotherProgramsEdit) {
  everyCase(kYears, {Colleague::Process});
}

}  // namespace
