/*
 * Builds a throwaway job database on disk and points the process-wide session at it for as long as
 * the object lives. The constructor creates the folders, the blank database, the connection and
 * the single job row, in that order. Tests then add rows through the helpers, which all write
 * under the same job ID over the same connection. The destructor closes the connection and resets
 * the session and printer orientation.
 */
#pragma once
// A job database for the chart and post-well tests: one job, its BHAs, days and activity rows,
// built from SQL in isolated folders, with the session pointing at it.

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include "core/db/Database.h"
#include "core/schema/Template.h"
#include "core/session/Session.h"
#include "platform/Dialogs.h"
#include "tests/support/TestSupport.h"
#include "ui/report/engine/Report.h"

namespace kelvane::test {

class ChartJob {
 public:
  static constexpr const char* kJob = "KV-7001";

  ChartJob() {
    folders_.create();
    path_ = folders_.program() + "/qzxmast.mdb";
    schema::CreateBlankJobDatabase(path_);
    db_ = db::Open(path_);
    // The reset comes before the path and job ID are set, so state from an earlier test goes
    // without taking them with it.
    ResetSession();
    session().context.JobDatabasePath = path_;
    session().context.CurrentJobID = kJob;
    platform::Dialogs::script({});
    platform::Dialogs::clearHistory();
    reports::SetPrinterOrientation(reports::Orientation::Portrait);
    exec(
        "INSERT INTO tblJOB ([Job ID], COMPANY, Location, [Rig Name], [State/Province], [County/Parish], Country, "
        "Township, SECTION, Range, UNUSEDSTR2, Field, Comment, [REPORT TIME]) VALUES (?, 'Northfield Energy', "
        "'Reeves County', 'Patterson 512', 'Texas', 'Reeves', 'USA', '45N', '14', '3W', 'Hartley State 14-2H', "
        "'Delaware Basin', 'Post-well pack.', '0600')",
        {kJob});
  }
  ~ChartJob() {
    // The member handle is let go before the close, since Qt counts a connection as in use while a
    // QSqlDatabase copy still refers to it. Copies obtained from db() should be gone by then too.
    db_ = QSqlDatabase();
    db::Close(path_);
    ResetSession();
    reports::SetPrinterOrientation(reports::Orientation::Portrait);
  }

  void exec(const QString& sql, const QVariantList& values = {}) { db::Exec(db_, sql, values); }
  // Writes the BHA's header and one bit as item 1, tied by number: bha(2) gives the bit serial
  // number "B-2".
  void bha(int number, const QString& description = "Steerable assembly") {
    exec(
        "INSERT INTO tblBHAINFO ([Job no ID], [BHA #], [General Description], [BHA TYPE]) VALUES (?, ?, ?, "
        "'Steerable')",
        {kJob, number, description});
    exec(
        "INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No], [Cost Group], [Tool Type], Description, ODFrac, "
        "IDFrac, Length, [Top Connection], [Serial Number]) VALUES (?, ?, 1, 'Bits', 'PDC', '8 3/4 PDC bit', '8 3/4', "
        "'2 13/16', 1, '4 1/2 REG', ?)",
        {kJob, number, QStringLiteral("B-%1").arg(number)});
  }
  void day(const QString& date, const QString& comment = "Drilling ahead") {
    exec("INSERT INTO tbljobdate ([Job ID], Date, [General Comment]) VALUES (?, ?, ?)", {kJob, date, comment});
  }
  // Adds only the activity row. The matching day and BHA rows come from separate day() and bha()
  // calls with the same date and number.
  void activity(const QString& date, const QString& start, const QString& end, const QString& code, double from,
                double to, int bha) {
    exec(
        "INSERT INTO tbljobdateitems ([JOB ID], DATE, [START TIME], [END TIME], Code, [Start Depth], [End Depth], "
        "[BHA#], RPM, WOB, [Surface Torque], [Analine Pt], CP_SPPOFF) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 60, '20', 9000, "
        "2900, 2500)",
        {kJob, date, start, end, code, from, to, bha});
  }
  QSqlDatabase db() const { return db_; }
  QString path() const { return path_; }
  QString folder() const { return folders_.root(); }
  QString program() const { return folders_.program(); }

 private:
  IsolatedFolders folders_;
  QString path_;
  QSqlDatabase db_;
};

}  // namespace kelvane::test
