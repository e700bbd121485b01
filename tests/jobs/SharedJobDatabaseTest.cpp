// Two programs keep their daily logs in one job database while a third opens and closes it
// again and again, as the sqlite3 shell or a companion program would. The third must never
// take itself for the file's last user (it would fold the log into the file and delete it
// under the two), the file stays whole, and every row each program committed is there when
// all have ended.

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>

#include "core/db/Database.h"
#include "core/schema/Prepare.h"
#include "jobs/startwindow/StartWindowRules.h"
#include "tests/jobs/StartWindowFixture.h"
#include "tests/support/SecondProgram.h"

using namespace kelvane;
using namespace kelvane::test;

namespace {

constexpr int kDays = 120;          // days each program adds
constexpr int kRowsPerDay = 4;      // activity rows of each day
constexpr int kOpenAndClose = 150;  // times the third program opens and closes the file
const QDate kFirstDay(2026, 1, 1);

}  // namespace

// A program working on the job database as daily does: prepared at start, the start window's
// copy of it, then one day after another with its activity rows, each in one save, and the
// start window's load (its check of the file and its copy) after every tenth day, as when the
// job window is closed and opened again. Arguments: the job database, a program folder of its
// own, the job.
KELVANE_SECOND_PROGRAM_ROLE(KeepsADailyLog) {
  qputenv("KELVANE_PROGRAM_DIR", QFile::encodeName(arguments.value(1)));
  const QString path = arguments.value(0), job = arguments.value(2);
  int code = 0;
  try {
    schema::PrepareDatabase(path);
    const QSqlDatabase db = db::Open(path);
    db::Exec(db, "INSERT INTO tblJOB ([Job ID], Company) VALUES (?, 'Shared')", {job});
    jobs::CopyToTempDatabase(db, path);
    SecondProgramSays("open");
    if (!SecondProgramWaitsFor("go")) return 3;
    for (int d = 0; d < kDays; ++d) {
      const QString day = kFirstDay.addDays(d).toString(Qt::ISODate);
      {
        db::Transaction save(db);
        db::Exec(db, "INSERT INTO tbljobdate ([Job ID], [Date], DD1) VALUES (?, ?, ?)", {job, day, job});
        for (int r = 0; r < kRowsPerDay; ++r)
          db::Exec(db,
                   "INSERT INTO tbljobdateitems ([JOB ID], [DATE], [START TIME], [END TIME], [BHA#], Code) "
                   "VALUES (?, ?, ?, ?, 1, 'Drill')",
                   {job, day, QStringLiteral("%1:00").arg(r * 6, 2, 10, QLatin1Char('0')),
                    QStringLiteral("%1:00").arg(r * 6 + 6, 2, 10, QLatin1Char('0'))});
        save.commit();
      }
      if (d % 10 == 9) {
        if (db::FileOfNewerVersion(path)) code = 4;
        if (!db::CheckDatabaseFile(path).isEmpty()) code = 4;
        jobs::CopyToTempDatabase(db, path);
      }
    }
  } catch (const db::DbError& e) {
    std::fprintf(stderr, "%s\n", qPrintable(e.message()));
    code = 1;
  }
  SecondProgramSays("done");
  SecondProgramWaitsFor("exit");
  db::CloseAll();
  return code;
}

// Another program that opens the file, reads it and closes it, over and over; it says how
// often the log beside the file was gone after it closed. Arguments: the job database.
KELVANE_SECOND_PROGRAM_ROLE(OpensAndCloses) {
  const QString path = arguments.value(0);
  int logGone = 0, failed = 0;
  for (int i = 0; i < kOpenAndClose; ++i) {
    const QString name = QStringLiteral("other%1").arg(i);
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
      db.setDatabaseName(path);
      db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
      QSqlQuery q(db);
      if (!db.open() || !q.exec(QStringLiteral("SELECT count(*) FROM tbljobdateitems")) || !q.next()) ++failed;
      q = QSqlQuery();
      db.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (!QFileInfo::exists(path + QStringLiteral("-wal"))) ++logGone;
  }
  const QByteArray said =
      QByteArray("log gone ") + QByteArray::number(logGone) + " failed " + QByteArray::number(failed);
  std::fprintf(stderr, "%s\n", said.constData());
  SecondProgramSays(said);
  return 0;
}

class SharedJobDatabase : public StartWindowTest {};

TEST_F(SharedJobDatabase, TwoProgramsAndAThirdOpeningAndClosingLoseNothing) {
  makeDatabase();
  db::Close(dbPath);
  const QString folderA = folders.root() + "/programA", folderB = folders.root() + "/programB";
  QDir().mkpath(folderA);
  QDir().mkpath(folderB);

  SecondProgram a("KeepsADailyLog", {dbPath, folderA, "RIG-A"});
  SecondProgram b("KeepsADailyLog", {dbPath, folderB, "RIG-B"});
  ASSERT_TRUE(a.waitFor("open")) << a.errors().toStdString();
  ASSERT_TRUE(b.waitFor("open")) << b.errors().toStdString();
  {
    SecondProgram other("OpensAndCloses", {dbPath});
    a.tell("go");
    b.tell("go");
    // The two programs hold the file until told to exit: the log must be there after every close.
    EXPECT_TRUE(other.waitFor("log gone 0 failed 0", 120000)) << other.errors().toStdString();
    EXPECT_EQ(other.finish(), 0);
  }
  EXPECT_TRUE(a.waitFor("done", 120000));
  EXPECT_TRUE(b.waitFor("done", 120000));
  EXPECT_TRUE(QFileInfo::exists(dbPath + "-wal"));
  a.tell("exit");
  b.tell("exit");
  EXPECT_EQ(a.finish(), 0) << a.errors().toStdString();
  EXPECT_EQ(b.finish(), 0) << b.errors().toStdString();

  const QSqlDatabase db = db::Open(dbPath);
  EXPECT_EQ(db::Scalar(db, "PRAGMA integrity_check").toString(), "ok");
  for (const char* job : {"RIG-A", "RIG-B"}) {
    SCOPED_TRACE(job);
    EXPECT_EQ(db::Scalar(db, "SELECT count(*) FROM tbljobdate WHERE [Job ID] = ?", {job}).toInt(), kDays);
    EXPECT_EQ(db::Scalar(db, "SELECT count(DISTINCT [Date]) FROM tbljobdate WHERE [Job ID] = ?", {job}).toInt(), kDays);
    EXPECT_EQ(db::Scalar(db, "SELECT count(*) FROM tbljobdateitems WHERE [JOB ID] = ?", {job}).toInt(),
              kDays * kRowsPerDay);
  }
}
