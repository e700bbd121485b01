/*
 * Gives each test its own program folder, an empty job database in it, a reset session that points
 * at that database, and a dialog script with no answers left over. Tests write rows through the
 * static helpers, run the code under test, then read back row counts and the dialog history. Paths
 * opened through the fixture are collected so that TearDown can close them while the folder object
 * still exists. A subclass with its own SetUp has to call this one first, since the helpers rely
 * on the folder and the path it sets.
 */
#pragma once
// A program folder with a job database made from the blank template, and helpers to put
// jobs into it and count what a job holds.

#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>

#include "core/db/Database.h"
#include "core/schema/Schema.h"
#include "core/schema/Template.h"
#include "core/session/Session.h"
#include "platform/Dialogs.h"
#include "tests/support/TestSupport.h"

namespace kelvane::test {

class ExchangeFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    folders_.create();
    jobDb_ = blankDatabase(QStringLiteral("qzxmast.mdb"));
    ResetSession();
    // Set after ResetSession, so that the session a test sees names this database whatever the
    // reset does.
    session().context.JobDatabasePath = jobDb_;
    platform::Dialogs::script({});
    platform::Dialogs::clearHistory();
  }
  void TearDown() override {
    for (const QString& path : opened_) db::Close(path);
    db::Close(jobDb_);
    ResetSession();
    platform::Dialogs::script({});
  }

  QSqlDatabase open(const QString& path) {
    opened_ << path;
    return db::Open(path);
  }
  QSqlDatabase jobDb() { return db::Open(jobDb_); }

  // A new blank job database beside the program (a copy of one made once per run).
  QString blankDatabase(const QString& name) {
    static QTemporaryDir once;
    static const QString blank = [] {
      const QString path = once.path() + QStringLiteral("/blank.mdb");
      schema::CreateBlankJobDatabase(path);
      // Closed before the first copy, because QFile::copy takes this one file and nothing that an
      // open connection may still keep beside it.
      db::Close(path);
      return path;
    }();
    const QString path = folders_.program() + QLatin1Char('/') + name;
    // QFile::copy does not overwrite, so a name should be used once per program folder.
    QFile::copy(blank, path);
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
    opened_ << path;
    return path;
  }

  // A job with `bhas` BHAs, `days` days (from 2014-03-01), two activity rows a day, a BHA
  // item per BHA, its units, a survey and an inventory row.
  static void AddJob(const QSqlDatabase& db, const QString& id, int bhas, int days) {
    db::Exec(db, "INSERT INTO tblJOB ([Job ID], Company, Location, [Rig Name], [REPORT TIME]) VALUES (?, ?, ?, ?, ?)",
             {id, "Acme", "North Field", "Rig 7", "0600"});
    for (int b = 1; b <= bhas; ++b) {
      db::Exec(db, "INSERT INTO tblBHAINFO ([Job no ID], [BHA #]) VALUES (?, ?)", {id, b});
      db::Exec(db, "INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No], Description) VALUES (?, ?, 1, 'Bit')",
               {id, b});
    }
    // With bhas 2 and days 3 this gives days 2014-03-01 to 2014-03-03 and six activity rows, all
    // on BHA 2. With bhas 0 the activity rows name BHA 1, which then has no tblBHAINFO row.
    for (int d = 0; d < days; ++d) {
      const QString day = QDate(2014, 3, 1).addDays(d).toString(Qt::ISODate);
      db::Exec(db, "INSERT INTO tbljobdate ([Job ID], [Date]) VALUES (?, ?)", {id, day});
      for (const char* start : {"06:00", "12:00"})
        db::Exec(db, "INSERT INTO tbljobdateitems ([JOB ID], [DATE], [START TIME], [BHA#]) VALUES (?, ?, ?, ?)",
                 {id, day, QString::fromLatin1(start), qMax(1, bhas)});
    }
    db::Exec(db, "INSERT INTO tbljobunits ([JOB ID], Measurement, Unit) VALUES (?, 'LENGTH', 'Feet')", {id});
    db::Exec(db, "INSERT INTO tbljobsurveys (Jobid, curveno, MD) VALUES (?, 0, 1000)", {id});
    db::Exec(db, "INSERT INTO TBLJOBINVENTORY (JOBID, [Tool Group], [Serial Number]) VALUES (?, 'MWD', 'S1')", {id});
  }

  // The job column is spelled differently from table to table ([Job ID], [Job no ID], Jobid), so
  // its name comes from the schema.
  static qint64 Count(const QSqlDatabase& db, const QString& table, const QString& id) {
    return db::Scalar(db,
                      QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?")
                          .arg(db::QuoteIdentifier(table), db::QuoteIdentifier(schema::JobKey(table))),
                      {id})
        .toLongLong();
  }
  static qint64 CountAll(const QSqlDatabase& db, const QString& table) {
    return db::Scalar(db, QStringLiteral("SELECT count(*) FROM %1").arg(db::QuoteIdentifier(table))).toLongLong();
  }

  static QStringList Texts() {
    QStringList texts;
    for (const platform::DialogRecord& r : platform::Dialogs::history()) texts << r.text;
    return texts;
  }
  static bool Shown(const QString& part) {
    for (const QString& t : Texts())
      if (t.contains(part)) return true;
    return false;
  }

  IsolatedFolders folders_;
  QString jobDb_;
  QStringList opened_;
};

}  // namespace kelvane::test
