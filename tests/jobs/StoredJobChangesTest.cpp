// A job file loaded over the job it came from, through "Load a JOB#.MDB file" and through the
// batch import: a row deleted here since the file was saved is asked about before it comes
// back, a column the file lacks keeps the stored values, and a file that only adds what
// followed the job's latest day loads without a word.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>
#include <functional>

#include "core/settings/Settings.h"
#include "jobs/deletion/JobDeletion.h"
#include "jobs/exchange/BatchImport.h"
#include "jobs/exchange/FileCommands.h"
#include "jobs/exchange/TransferFile.h"
#include "platform/Dialogs.h"
#include "platform/Messages.h"
#include "tests/jobs/ExchangeFixture.h"
#include "tests/support/FileDialogAnswer.h"

using namespace kelvane;
using namespace kelvane::exchange;
using kelvane::test::ExchangeFixture;
using platform::Dialogs;

namespace {

const QString kJob = QStringLiteral("K-47");

// The job when its file is saved: three days from 2014-03-01 and two BHAs, with rows in every
// table that travels, all on or before its last day.
const char* const kJobRows[] = {
    "INSERT INTO tblJOB ([Job ID], Company, Location, [Rig Name], Comment, [REPORT TIME]) "
    "VALUES (?1, 'Acme', 'North Field', 'Rig 7', 'Spud on the 1st', '0600')",
    "INSERT INTO tbljobdate ([Job ID], [Date], DD1, DD_Trainee) VALUES "
    "(?1, '2014-03-01', 'Hart', 'Lee'), (?1, '2014-03-02', 'Hart', 'Lee'), (?1, '2014-03-03', 'Cole', 'Lee')",
    "INSERT INTO tbljobdateitems ([JOB ID], [DATE], [START TIME], [END TIME], [BHA#], ROP, Comment, BR, "
    "[Start Depth], [End Depth]) VALUES "
    "(?1, '2014-03-01', '06:00', '12:00', 1, 10.16, 'Drill', 1.5, 1000, 1060), "
    "(?1, '2014-03-01', '12:00', '18:00', 1, 5.54, 'Slide', 2.5, 1060, 1093), "
    "(?1, '2014-03-02', '06:00', '12:00', 1, 37.5, 'Drill', 1.0, 1093, 1180), "
    "(?1, '2014-03-02', '12:00', '18:00', 1, 12.0, 'Ream', 0.5, 1180, 1180), "
    "(?1, '2014-03-03', '06:00', '12:00', 2, 20.0, 'Drill', 3.0, 1180, 1220), "
    "(?1, '2014-03-03', '12:00', '18:00', 2, 22.0, 'Drill', 3.5, 1220, 1250)",
    "INSERT INTO tblBHAINFO ([Job no ID], [BHA #], Formation) VALUES (?1, 1, 'Shale'), (?1, 2, 'Sand')",
    "INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No], Description, OD, MFG) VALUES "
    "(?1, 1, 1, 'Bit', 8.5, 'Smith'), (?1, 1, 2, 'Motor', 6.75, 'Baker'), "
    "(?1, 2, 1, 'Bit', 8.5, 'Hughes'), (?1, 2, 2, 'MWD', 6.5, 'Tensor')",
    "INSERT INTO TblJobCost ([JOB ID], [Date], [ITEM IDENTIFIER], PRICE, Memo) VALUES "
    "(?1, '2014-03-01', 'MOTOR', 100, 'day rate'), (?1, '2014-03-02', 'MOTOR', 100, 'day rate'), "
    "(?1, '2014-03-03', 'MWD', 250, 'with pulser')",
    "INSERT INTO tbljobunits ([JOB ID], Measurement, Unit, [Unit Label]) VALUES "
    "(?1, 'LENGTH', 'Feet', 'ft'), (?1, 'OD', 'Inches', 'in')",
    "INSERT INTO TBLJOBINVENTORY (JOBID, [Tool Group], [Serial Number], Comment) VALUES "
    "(?1, 'MWD', 'S1', 'on the rig'), (?1, 'MOTOR', 'S2', 'spare')",
    "INSERT INTO tblReturned ([Job ID], [RETURN #], [Date Returned], Comments) VALUES "
    "(?1, 'R1', '2014-03-01', 'worn'), (?1, 'R2', '2014-03-02', 'failed')",
    "INSERT INTO tblserreturnjob ([JOB  ID], [RETURN #], [TOOL GROUP], [SERIAL #], [Date Returned]) VALUES "
    "(?1, 'R1', 'MWD', 'S9', '2014-03-01'), (?1, 'R2', 'MOTOR', 'S8', '2014-03-02')",
    "INSERT INTO tblbhahydinputs ([JOB ID], [BHA #], Flowrate, CP_Formation) VALUES "
    "(?1, 1, 450, 'Shale'), (?1, 2, 500, 'Sand')",
    "INSERT INTO tblJobCasing ([JOB ID], Size, OD, [Set Depth], Run_AFTER_BHA_no) VALUES "
    "(?1, '13 3/8', 13.375, 1500, 1), (?1, '9 5/8', 9.625, 4200, 2)",
    "INSERT INTO tbljobsurvinfo (Jobid, curveno, Wellpath_name) VALUES (?1, 0, 'Plan'), (?1, 1, 'Actual')",
    // The plan reaches deeper than the stations taken so far.
    "INSERT INTO tbljobsurveys (Jobid, curveno, MD, INC, COmment) VALUES "
    "(?1, 0, 0, 0, 'surface'), (?1, 0, 5000, 45, 'plan TD'), "
    "(?1, 1, 1000, 2.5, 'tie-in'), (?1, 1, 1100, 4.0, 'MWD'), (?1, 1, 1200, 6.5, 'MWD')",
    "INSERT INTO tblBHAMWDRuns ([Job no ID], [BHA#], [MWDRun#], DepthIn, [Program Mode]) VALUES "
    "(?1, 1, 1, 1000, 'Survey'), (?1, 2, 1, 1180, 'Gamma')",
};

// The survey stations taken since the job's deepest: below it on the drilled curve, still
// above the plan's deepest.
const char* const kDeeperStations =
    "INSERT INTO tbljobsurveys (Jobid, curveno, MD, INC, COmment) VALUES "
    "(?1, 1, 1300, 9.0, 'MWD'), (?1, 1, 1400, 11.5, 'MWD')";

// What followed the last day: a fourth day drilled with a third BHA, its surveys and the
// casing run after it.
const char* const kLaterRows[] = {
    kDeeperStations,
    "INSERT INTO tblJobCasing ([JOB ID], Size, OD, [Set Depth], Run_AFTER_BHA_no) VALUES (?1, '7', 7.0, 1450, 3)",
    "INSERT INTO tbljobdate ([Job ID], [Date], DD1) VALUES (?1, '2014-03-04', 'Cole')",
    "INSERT INTO tbljobdateitems ([JOB ID], [DATE], [START TIME], [END TIME], [BHA#], ROP, [Start Depth], "
    "[End Depth]) VALUES "
    "(?1, '2014-03-04', '06:00', '12:00', 3, 30.0, 1250, 1330), "
    "(?1, '2014-03-04', '12:00', '18:00', 3, 31.0, 1330, 1420)",
    "INSERT INTO tblBHAINFO ([Job no ID], [BHA #], Formation) VALUES (?1, 3, 'Lime')",
    "INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No], Description, OD) VALUES (?1, 3, 1, 'Bit', 8.5)",
    "INSERT INTO tblbhahydinputs ([JOB ID], [BHA #], Flowrate) VALUES (?1, 3, 520)",
    "INSERT INTO tblBHAMWDRuns ([Job no ID], [BHA#], [MWDRun#], DepthIn) VALUES (?1, 3, 1, 1250)",
    "INSERT INTO TblJobCost ([JOB ID], [Date], [ITEM IDENTIFIER], PRICE) VALUES (?1, '2014-03-04', 'MWD', 250)",
    "INSERT INTO tblReturned ([Job ID], [RETURN #], [Date Returned]) VALUES (?1, 'R3', '2014-03-04')",
    "INSERT INTO tblserreturnjob ([JOB  ID], [RETURN #], [SERIAL #], [Date Returned]) VALUES "
    "(?1, 'R3', 'S7', '2014-03-04')",
};

// One row for each travelling table: a row of the saved job deleted here since (none for the
// job's own record: without it the job is not stored), and a column an earlier version's file
// lacks, which the stored job has filled.
struct TableCase {
  QString table;
  QString caption;    // as the question names the table
  QString deleteRow;  // SQL, the job as ?1
  QString column;     // lacking in the file
};
const TableCase kTables[] = {
    {"tblJOB", "Job Data", {}, "Comment"},
    {"tbljobdate", "Daily Info", "DELETE FROM tbljobdate WHERE [Job ID] = ?1 AND [Date] = '2014-03-02'", "DD_Trainee"},
    {"tbljobdateitems", "Daily Items",
     "DELETE FROM tbljobdateitems WHERE [JOB ID] = ?1 AND [DATE] = '2014-03-02' AND [START TIME] = '12:00'", "BR"},
    {"tblBHAINFO", "BHA INFO", "DELETE FROM tblBHAINFO WHERE [Job no ID] = ?1 AND [BHA #] = 1", "Formation"},
    {"tblBHAitems", "BHAITEMS", "DELETE FROM tblBHAitems WHERE [Job no ID] = ?1 AND [BHA #] = 1 AND [Item No] = 2",
     "MFG"},
    {"TblJobCost", "Daily COST", "DELETE FROM TblJobCost WHERE [JOB ID] = ?1 AND [Date] = '2014-03-01'", "Memo"},
    {"tbljobunits", "Job Units", "DELETE FROM tbljobunits WHERE [JOB ID] = ?1 AND Measurement = 'OD'", "Unit Label"},
    {"TBLJOBINVENTORY", "Job Inventory", "DELETE FROM TBLJOBINVENTORY WHERE JOBID = ?1 AND [Serial Number] = 'S2'",
     "Comment"},
    {"tblReturned", "Returned Shipments", "DELETE FROM tblReturned WHERE [Job ID] = ?1 AND [RETURN #] = 'R1'",
     "Comments"},
    {"tblserreturnjob", "Returned Serial Numbers",
     "DELETE FROM tblserreturnjob WHERE [JOB  ID] = ?1 AND [RETURN #] = 'R2'", "SERIAL #"},
    {"tblbhahydinputs", "Hydraulic Inputs", "DELETE FROM tblbhahydinputs WHERE [JOB ID] = ?1 AND [BHA #] = 1",
     "CP_Formation"},
    {"tblJobCasing", "Job Casing", "DELETE FROM tblJobCasing WHERE [JOB ID] = ?1 AND Size = '9 5/8'",
     "Run_AFTER_BHA_no"},
    {"tbljobsurvinfo", "Survey Information", "DELETE FROM tbljobsurvinfo WHERE Jobid = ?1 AND curveno = 0",
     "Wellpath_name"},
    {"tbljobsurveys", "Surveys", "DELETE FROM tbljobsurveys WHERE Jobid = ?1 AND MD = 1100", "COmment"},
    {"tblBHAMWDRuns", "MWD Runs", "DELETE FROM tblBHAMWDRuns WHERE [Job no ID] = ?1 AND [BHA#] = 2", "Program Mode"},
};

// The two ways a user loads a job file.
enum class Route { LoadJobFile, BatchImport };
const Route kRoutes[] = {Route::LoadJobFile, Route::BatchImport};
const char* routeName(Route r) { return r == Route::LoadJobFile ? "Load a JOB#.MDB file" : "Append Batch of Jobs"; }

class StoredJobChanges : public ExchangeFixture {
 protected:
  // Runs the fixture's statements for the job (?1 in them).
  static void exec(const QSqlDatabase& db, const QString& statement) {
    db::Exec(db, QString(statement).replace("?1", "'" + kJob + "'"));
  }
  void run(const QSqlDatabase& db, const char* const* statements, std::size_t n) {
    db::Transaction t(db);
    for (std::size_t i = 0; i < n; ++i) exec(db, QString::fromLatin1(statements[i]));
    t.commit();
  }
  // The stored job made anew as it stood when its file was saved.
  void storeJob() {
    jobs::DeleteJob(jobDb(), kJob);
    run(jobDb(), kJobRows, std::size(kJobRows));
  }
  void addLaterRows() { run(jobDb(), kLaterRows, std::size(kLaterRows)); }

  // The stored job saved as a job file; each statement then changes the file as an earlier
  // version would have written it.
  QString saveFile(const QString& name, const QStringList& older = {}) {
    QDir().mkpath(folders_.root() + "/files");
    const QString file = folders_.root() + "/files/" + name;
    QFile::remove(file);
    session().context.CurrentJobID = kJob;
    EXPECT_TRUE(CopyJobData(jobDb_, file, true).done);
    if (!older.isEmpty()) {
      QSqlDatabase f = open(file);
      for (const QString& statement : older) db::Exec(f, statement);
    }
    db::Close(file);
    return file;
  }

  // Loads the file as the user would, answering the questions with `answers`; returns the
  // message boxes shown.
  QStringList load(Route route, const QString& file, const QStringList& answers) {
    Dialogs::clearHistory();
    if (route == Route::LoadJobFile) {
      Dialogs::script(answers, {file});
      EXPECT_TRUE(GetJobFile());
    } else {
      const QString folder = folders_.root() + "/batch";
      QDir(folder).removeRecursively();
      QDir().mkpath(folder);
      EXPECT_TRUE(QFile::copy(file, folder + "/" + QFileInfo(file).fileName()));
      SetBatchFolder(folder);
      Dialogs::script(answers);
      QList<BatchRow> rows = ListBatchFolder(folder);
      EXPECT_EQ(rows.size(), 1);
      BatchImport().ProcessList(folder, rows, ReportChoice{false, false, false, false}, AfterImport::Nothing);
    }
    QStringList boxes;
    for (const platform::DialogRecord& r : Dialogs::history())
      if (r.kind == "MsgBox") boxes << r.text;
    return boxes;
  }

  // Every value of the job in every table, as sorted lines.
  std::string contents() {
    QStringList lines;
    for (const TravellingTable& t : TransferTables()) {
      QSqlQuery q = db::Exec(jobDb(),
                             QStringLiteral("SELECT * FROM %1 WHERE %2 = ?")
                                 .arg(db::QuoteIdentifier(t.name), db::QuoteIdentifier(schema::JobKey(t.name))),
                             {kJob});
      const QSqlRecord fields = q.record();
      while (q.next()) {
        QStringList values;
        for (int i = 0; i < fields.count(); ++i)
          values << fields.fieldName(i) + "=" + (q.isNull(i) ? QStringLiteral("(null)") : q.value(i).toString());
        lines << t.name + ": " + values.join('|');
      }
    }
    lines.sort();
    return lines.join('\n').toStdString();
  }
};

// A row deleted here since the file was saved would come back: the question names it, No
// leaves the job as it is, Yes brings the row back. Deleted in every table at once, each table
// is named.
TEST_F(StoredJobChanges, ARowDeletedSinceTheFileWasSavedIsAskedAboutInEveryTable) {
  storeJob();
  const std::string saved = contents();
  const QString file = saveFile(kJob + ".mdb");
  for (const Route route : kRoutes) {
    for (const TableCase& c : kTables) {
      SCOPED_TRACE(QStringLiteral("%1, %2").arg(routeName(route), c.table).toStdString());
      storeJob();
      if (c.deleteRow.isEmpty()) {
        // The job's record deleted: the job is no longer stored and comes back whole.
        db::Exec(jobDb(), "DELETE FROM tblJOB WHERE [Job ID] = ?", {kJob});
        EXPECT_EQ(load(route, file, {}).join("\n---\n").toStdString(), "");
        EXPECT_EQ(contents(), saved);
        continue;
      }
      exec(jobDb(), c.deleteRow);
      const std::string before = contents();
      ASSERT_NE(before, saved);

      const QStringList no = load(route, file, {"No"});
      ASSERT_EQ(no.size(), 1) << no.join("\n---\n").toStdString();
      EXPECT_TRUE(no[0].startsWith("WARNING: The job , " + kJob + ",you are attempting to upload already exists"));
      EXPECT_TRUE(no[0].contains("\n" + c.caption + ": 1 row in the file is not in the job (deleted here since?)"))
          << no[0].toStdString();
      EXPECT_EQ(no[0].count("deleted here since"), 1) << no[0].toStdString();
      EXPECT_EQ(contents(), before) << "No changes nothing";

      EXPECT_EQ(load(route, file, {"Yes"}).size(), 1);
      EXPECT_EQ(contents(), saved) << "Yes brings the row back";
    }

    SCOPED_TRACE(QStringLiteral("%1, a row of every table").arg(routeName(route)).toStdString());
    storeJob();
    for (const TableCase& c : kTables)
      if (!c.deleteRow.isEmpty()) exec(jobDb(), c.deleteRow);
    const std::string before = contents();
    const QStringList no = load(route, file, {"No"});
    ASSERT_EQ(no.size(), 1) << no.join("\n---\n").toStdString();
    for (const TableCase& c : kTables) {
      if (c.deleteRow.isEmpty()) continue;
      EXPECT_TRUE(no[0].contains("\n" + c.caption + ": 1 row in the file is not in the job (deleted here since?)"))
          << c.caption.toStdString() << "\n"
          << no[0].toStdString();
    }
    EXPECT_EQ(contents(), before);
  }
}

// A file of an earlier version lacks a column the stored job has filled: the job loads with
// the stored values of that column kept, without a question when nothing else differs.
TEST_F(StoredJobChanges, AColumnTheFileLacksKeepsTheStoredValuesInEveryTable) {
  for (const Route route : kRoutes) {
    for (const TableCase& c : kTables) {
      SCOPED_TRACE(QStringLiteral("%1, %2.%3").arg(routeName(route), c.table, c.column).toStdString());
      storeJob();
      const std::string saved = contents();
      const QString file =
          saveFile("older.mdb", {QStringLiteral("ALTER TABLE %1 DROP COLUMN %2")
                                     .arg(db::QuoteIdentifier(c.table), db::QuoteIdentifier(c.column))});
      EXPECT_EQ(load(route, file, {}).join("\n---\n").toStdString(), "");
      EXPECT_EQ(contents(), saved);
    }

    // Changed in the file too: the stored rows it replaces keep the column the file lacks.
    SCOPED_TRACE(QStringLiteral("%1, edited in the file").arg(routeName(route)).toStdString());
    storeJob();
    const QString file =
        saveFile("edited.mdb", {"ALTER TABLE tbljobdateitems DROP COLUMN BR", "ALTER TABLE tblJOB DROP COLUMN Comment",
                                "UPDATE tbljobdateitems SET ROP = ROP + 1", "UPDATE tblJOB SET Company = 'Apex'"});
    const QStringList asked = load(route, file, {"Yes"});
    ASSERT_EQ(asked.size(), 1) << asked.join("\n---\n").toStdString();
    EXPECT_TRUE(asked[0].contains("Daily Items: 6 rows stored, 6 in the file; 6 stored rows differ from the file's"))
        << asked[0].toStdString();
    EXPECT_EQ(db::Scalar(jobDb(), "SELECT group_concat(BR || '/' || ROP, ' ') FROM tbljobdateitems WHERE [JOB ID] = ?",
                         {kJob})
                  .toString()
                  .toStdString(),
              "1.5/11.16 2.5/6.54 1.0/38.5 0.5/13.0 3.0/21.0 3.5/23.0");
    EXPECT_EQ(db::Scalar(jobDb(), "SELECT Company || '/' || Comment FROM tblJOB WHERE [Job ID] = ?", {kJob})
                  .toString()
                  .toStdString(),
              "Apex/Spud on the 1st");
  }
}

// A file that holds the stored job as it is and what followed its last day loads without a
// question; the same file over a job that lost a row since asks, naming the deleted row as
// such and the later rows as added.
TEST_F(StoredJobChanges, AFileThatOnlyAddsLaterDaysLoadsWithoutAQuestion) {
  storeJob();
  addLaterRows();
  const std::string newer = contents();
  const QString file = saveFile("newer.mdb");
  // The later rows, as the question names them.
  const QStringList added = {
      "Daily Info: 1 row after the job's latest day would be added",
      "Daily Items: 2 rows after the job's latest day would be added",
      "BHA INFO: 1 row after the job's latest day would be added",
      "Job Casing: 1 row after the job's latest day would be added",
      "Surveys: 2 rows below the job's deepest survey would be added",
      "MWD Runs: 1 row after the job's latest day would be added",
  };
  // A row deleted here since, and the line that names it with the later rows of its table.
  struct Deleted {
    QString row;
    QString caption;
    QString line;
  };
  const Deleted deleted[] = {
      {kTables[5].deleteRow, "Daily COST",
       "Daily COST: 1 row in the file is not in the job (deleted here since?); 1 row after the job's latest day "
       "would be added"},
      {kTables[13].deleteRow, "Surveys",
       "Surveys: 1 row in the file is not in the job (deleted here since?); 2 rows below the job's deepest "
       "survey would be added"},
  };
  for (const Route route : kRoutes) {
    SCOPED_TRACE(routeName(route));
    storeJob();
    EXPECT_EQ(load(route, file, {}).join("\n---\n").toStdString(), "");
    EXPECT_EQ(contents(), newer);

    for (const Deleted& d : deleted) {
      SCOPED_TRACE(d.caption.toStdString());
      storeJob();
      exec(jobDb(), d.row);
      const std::string before = contents();
      const QStringList no = load(route, file, {"No"});
      ASSERT_EQ(no.size(), 1) << no.join("\n---\n").toStdString();
      // Every table the load would change is named, the later rows too.
      const QStringList lines = no[0].split('\n');
      EXPECT_TRUE(lines.contains(d.line)) << d.line.toStdString() << "\n" << no[0].toStdString();
      for (const QString& line : added) {
        if (line.startsWith(d.caption + ":")) continue;
        EXPECT_TRUE(lines.contains(line)) << line.toStdString() << "\n" << no[0].toStdString();
      }
      EXPECT_EQ(no[0].count("deleted here since"), 1) << no[0].toStdString();
      EXPECT_EQ(contents(), before);
    }
  }
}

// The rig's file of the same day, saved after its survey file was read again: stations below
// the deepest the job holds of their curve and below the depth its activity reached are new and
// load without a question, even above another curve's deepest. A station missing above them was
// deleted here, the deepest one too (the bit had passed it), and a curve the job holds no
// station of may have been, so these are asked about; so is every station when the job's
// activity holds no depth.
TEST_F(StoredJobChanges, SurveyStationsBelowTheJobsDeepestAreNew) {
  struct Case {
    QString name;
    QStringList inFile;  // added to the job as saved
    QString sinceHere;   // changed in the stored job since
    QStringList asked;   // lines of the question; none: no question
  };
  const Case cases[] = {
      {"deeper stations", {kDeeperStations}, {}, {}},
      {"deeper stations, one above deleted here",
       {kDeeperStations},
       kTables[13].deleteRow,
       {"Surveys: 1 row in the file is not in the job (deleted here since?); 2 rows below the job's deepest survey "
        "would be added"}},
      {"a deeper station alone, one above deleted here",
       {"INSERT INTO tbljobsurveys (Jobid, curveno, MD, INC) VALUES (?1, 1, 1300, 9.0)"},
       "DELETE FROM tbljobsurveys WHERE Jobid = ?1 AND MD = 1000",
       {"Surveys: 1 row in the file is not in the job (deleted here since?); 1 row below the job's deepest survey "
        "would be added"}},
      {"the deepest station deleted here",
       {},
       "DELETE FROM tbljobsurveys WHERE Jobid = ?1 AND MD = 1200",
       {"Surveys: 1 row in the file is not in the job (deleted here since?)"}},
      {"deeper stations, the job's activity without depths",
       {kDeeperStations},
       "UPDATE tbljobdateitems SET [Start Depth] = NULL, [End Depth] = NULL WHERE [JOB ID] = ?1",
       {"Daily Items: 6 rows stored, 6 in the file; 6 stored rows differ from the file's",
        "Surveys: 2 rows in the file are not in the job (deleted here since?)"}},
      {"a curve the job holds no station of",
       {"INSERT INTO tbljobsurvinfo (Jobid, curveno, Wellpath_name) VALUES (?1, 2, 'Sidetrack')",
        "INSERT INTO tbljobsurveys (Jobid, curveno, MD, INC) VALUES (?1, 2, 1100, 4.0), (?1, 2, 1300, 12.0)"},
       {},
       {"Survey Information: 1 row in the file is not in the job (deleted here since?)",
        "Surveys: 2 rows in the file are not in the job (deleted here since?)"}},
  };
  for (const Case& c : cases) {
    storeJob();
    for (const QString& statement : c.inFile) exec(jobDb(), statement);
    const std::string inFile = contents();
    const QString file = saveFile("surveys.mdb");
    for (const Route route : kRoutes) {
      SCOPED_TRACE(QStringLiteral("%1, %2").arg(routeName(route), c.name).toStdString());
      storeJob();
      if (!c.sinceHere.isEmpty()) exec(jobDb(), c.sinceHere);
      const std::string before = contents();
      if (c.asked.isEmpty()) {
        EXPECT_EQ(load(route, file, {}).join("\n---\n").toStdString(), "");
        EXPECT_EQ(contents(), inFile);
        continue;
      }
      const QStringList no = load(route, file, {"No"});
      ASSERT_EQ(no.size(), 1) << no.join("\n---\n").toStdString();
      const QStringList lines = no[0].split('\n');
      for (const QString& line : c.asked)
        EXPECT_TRUE(lines.contains(line)) << line.toStdString() << "\n" << no[0].toStdString();
      EXPECT_EQ(lines.size(), 3 + c.asked.size()) << "only these tables named\n" << no[0].toStdString();
      EXPECT_EQ(contents(), before) << "No changes nothing";
      EXPECT_EQ(load(route, file, {"Yes"}).size(), 1);
      EXPECT_EQ(contents(), inFile) << "Yes loads the file";
    }
  }
}

// The job's last day deleted here (its record and activity), or every day: what still shows
// the day (a cost line, a return, a BHA the file's activity first ran on it) keeps it the job's
// latest, so the file's rows of that day were deleted here and are asked about. A job with
// nothing that tells a day has no later rows: every row of the file it lacks is asked about.
TEST_F(StoredJobChanges, ADeletedLastDayOrEveryDayIsAskedAbout) {
  struct Case {
    QString name;
    QStringList sinceHere;  // run on the stored job after the file was saved
    QStringList asked;      // the lines of the question that name tables
  };
  const QString lastDay = "DELETE FROM tbljobdate WHERE [Job ID] = ?1 AND [Date] = '2014-03-03'";
  const QString lastActivity = "DELETE FROM tbljobdateitems WHERE [JOB ID] = ?1 AND [DATE] = '2014-03-03'";
  const QString everyDay = "DELETE FROM tbljobdate WHERE [Job ID] = ?1";
  const QString everyActivity = "DELETE FROM tbljobdateitems WHERE [JOB ID] = ?1";
  const Case cases[] = {
      {"the last day deleted, its cost line left",
       {lastDay, lastActivity},
       {"Daily Info: 1 row in the file is not in the job (deleted here since?)",
        "Daily Items: 2 rows in the file are not in the job (deleted here since?)"}},
      {"the last day deleted with its cost line, its BHA left",
       {lastDay, lastActivity, "DELETE FROM TblJobCost WHERE [JOB ID] = ?1 AND [Date] = '2014-03-03'"},
       {"Daily Info: 1 row in the file is not in the job (deleted here since?)",
        "Daily Items: 2 rows in the file are not in the job (deleted here since?)",
        "Daily COST: 1 row in the file is not in the job (deleted here since?)"}},
      {"every day and activity row deleted",
       {everyDay, everyActivity},
       {"Daily Info: 3 rows in the file are not in the job (deleted here since?)",
        "Daily Items: 6 rows in the file are not in the job (deleted here since?)"}},
      {"nothing dated and no BHA left",
       {everyDay, everyActivity, "DELETE FROM TblJobCost WHERE [JOB ID] = ?1",
        "DELETE FROM tblReturned WHERE [Job ID] = ?1", "DELETE FROM tblserreturnjob WHERE [JOB  ID] = ?1",
        "DELETE FROM tblBHAINFO WHERE [Job no ID] = ?1", "DELETE FROM tblBHAitems WHERE [Job no ID] = ?1",
        "DELETE FROM tblbhahydinputs WHERE [JOB ID] = ?1", "DELETE FROM tblBHAMWDRuns WHERE [Job no ID] = ?1"},
       {"Daily Info: 3 rows in the file are not in the job (deleted here since?)",
        "Daily Items: 6 rows in the file are not in the job (deleted here since?)",
        "BHA INFO: 2 rows in the file are not in the job (deleted here since?)",
        "BHAITEMS: 4 rows in the file are not in the job (deleted here since?)",
        "Daily COST: 3 rows in the file are not in the job (deleted here since?)",
        "Returned Shipments: 2 rows in the file are not in the job (deleted here since?)",
        "Returned Serial Numbers: 2 rows in the file are not in the job (deleted here since?)",
        "Hydraulic Inputs: 2 rows in the file are not in the job (deleted here since?)",
        "MWD Runs: 2 rows in the file are not in the job (deleted here since?)"}},
  };
  storeJob();
  const std::string saved = contents();
  const QString file = saveFile(kJob + ".mdb");
  for (const Case& c : cases) {
    for (const Route route : kRoutes) {
      SCOPED_TRACE(QStringLiteral("%1, %2").arg(routeName(route), c.name).toStdString());
      storeJob();
      for (const QString& statement : c.sinceHere) exec(jobDb(), statement);
      const std::string before = contents();
      const QStringList no = load(route, file, {"No"});
      ASSERT_EQ(no.size(), 1) << no.join("\n---\n").toStdString();
      QStringList named;
      for (const QString& line : no[0].split('\n'))
        for (const TravellingTable& t : TransferTables())
          if (line.startsWith(t.caption + ": ")) named << line;
      EXPECT_EQ(named.join('\n').toStdString(), c.asked.join('\n').toStdString());
      EXPECT_EQ(contents(), before) << "No changes nothing";
      EXPECT_EQ(load(route, file, {"Yes"}).size(), 1);
      EXPECT_EQ(contents(), saved) << "Yes loads the file";
    }
  }
}

// A hand-made file whose rows share a key the job database holds once (a day recorded twice,
// serials "S1" and "s1"): the load names them and stores nothing, over the stored job and as a
// new job alike, instead of storing one of each unseen.
TEST_F(StoredJobChanges, RowsThatCannotBeStoredAreNamedAndNothingIsLoaded) {
  storeJob();
  const QString file =
      saveFile("handmade.mdb", {"INSERT INTO tbljobdate ([Job ID], [Date], DD1) VALUES ('K-47', '2014-03-02', 'Cole')",
                                "INSERT INTO TBLJOBINVENTORY (JOBID, [Tool Group], [Serial Number]) VALUES "
                                "('K-47', 'MWD', 's1')"});
  for (const bool stored : {true, false}) {
    for (const Route route : kRoutes) {
      SCOPED_TRACE(
          QStringLiteral("%1, %2").arg(routeName(route), stored ? "over the stored job" : "a new job").toStdString());
      storeJob();
      if (!stored) jobs::DeleteJob(jobDb(), kJob);
      const std::string before = contents();
      const QStringList shown = load(route, file, {"Yes", "Yes"});
      EXPECT_EQ(contents(), before) << "nothing stored";
      const QString all = shown.join("\n---\n");
      EXPECT_TRUE(
          all.contains("handmade.mdb cannot be loaded: rows of its job share a key that only one row may "
                       "have, so only one of each could be stored:\n"
                       "Daily Info: 2 rows with Date 2014-03-02\n"
                       "Job Inventory: 2 rows with Tool Group MWD, Serial Number S1\n"
                       "Nothing was loaded."))
          << all.toStdString();
      EXPECT_FALSE(all.contains("WARNING")) << "not asked: refused";
    }
  }
}

// A file that spells the job's number in other letters ("k-47" for the stored "K-47") holds
// the same job: only what differs otherwise is asked about, and the job keeps its number as
// stored.
TEST_F(StoredJobChanges, TheJobNumberInOtherLettersIsTheSameJob) {
  storeJob();
  const std::string saved = contents();
  QStringList lower;
  for (const TravellingTable& t : TransferTables())
    lower << QStringLiteral("UPDATE %1 SET %2 = lower(%2)")
                 .arg(db::QuoteIdentifier(t.name), db::QuoteIdentifier(schema::JobKey(t.name)));
  const QString same = saveFile("same.mdb", lower);
  const QString edited = saveFile("edited.mdb", QStringList(lower) << "UPDATE tblJOB SET Company = 'Apex'");
  for (const Route route : kRoutes) {
    SCOPED_TRACE(routeName(route));
    storeJob();
    EXPECT_EQ(load(route, same, {}).join("\n---\n").toStdString(), "");
    EXPECT_EQ(contents(), saved);
    EXPECT_EQ(session().context.CurrentJobID, kJob);

    const QStringList asked = load(route, edited, {"Yes"});
    ASSERT_EQ(asked.size(), 1) << asked.join("\n---\n").toStdString();
    QStringList named;
    for (const QString& line : asked[0].split('\n'))
      for (const TravellingTable& t : TransferTables())
        if (line.startsWith(t.caption + ": ")) named << line;
    EXPECT_EQ(named.join('\n').toStdString(),
              "Job Data: 1 rows stored, 1 in the file; 1 stored row differs from the file's");
    EXPECT_EQ(contents(), QString::fromStdString(saved).replace("Company=Acme", "Company=Apex").toStdString());
  }
}

// Loading reads the file and nothing else: its bytes stay as they were and no file of the
// database engine is left beside it, whatever state its header or journal mode is in (the first
// file once had its header rewritten by the load's write transaction).
TEST_F(StoredJobChanges, LoadingNeverWritesTheFile) {
  storeJob();
  QDir().mkpath(folders_.root() + "/files");
  const QString found = folders_.root() + "/files/found.mdb";
  ASSERT_TRUE(QFile::copy(test::SourceDir() + "/tests/fuzz/regressions/fuzz_transfer_file/"
                                              "transfer-file-changed-by-load.mdb",
                          found));
  QFile::setPermissions(found, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  const QString wal = saveFile("wal.mdb", {"PRAGMA journal_mode = WAL"});
  const QString edited = saveFile("edited.mdb", {"UPDATE tblJOB SET Company = 'Apex'", "PRAGMA journal_mode = DELETE"});
  for (const QString& file : {found, wal, edited}) {
    for (const Route route : kRoutes) {
      SCOPED_TRACE(QStringLiteral("%1, %2").arg(routeName(route), QFileInfo(file).fileName()).toStdString());
      storeJob();
      // The batch reads its own copy of the file, in its folder.
      const QString read =
          route == Route::LoadJobFile ? file : folders_.root() + "/batch/" + QFileInfo(file).fileName();
      const QByteArray bytes = test::ReadAll(file);
      load(route, file, {"Yes", "Yes", "Yes"});
      EXPECT_EQ(test::ReadAll(read), bytes);
      EXPECT_EQ(QDir(QFileInfo(read).absolutePath()).entryList({QFileInfo(read).fileName() + "*"}, QDir::Files),
                QStringList{QFileInfo(read).fileName()});
    }
  }
}

// A file of a newer version holds a table and columns this version does not know: the job
// loads without them, and they are named once.
TEST_F(StoredJobChanges, WhatTheFileHoldsBeyondThisVersionIsNamedOnce) {
  storeJob();
  const std::string saved = contents();
  const QString file = saveFile(
      "newer.mdb",
      {"CREATE TABLE tblRigCameras ([Job ID] TEXT, Name TEXT)", "ALTER TABLE tblJOB ADD COLUMN WorkOrder2 TEXT",
       "ALTER TABLE tbljobsurveys ADD COLUMN Tool TEXT", "ALTER TABLE tbljobsurveys ADD COLUMN Gyro REAL"});
  for (const Route route : kRoutes) {
    SCOPED_TRACE(routeName(route));
    storeJob();
    const QStringList shown = load(route, file, {});
    ASSERT_EQ(shown.size(), 1) << shown.join("\n---\n").toStdString();
    EXPECT_TRUE(
        shown[0].endsWith("newer.mdb holds what this version of the program does not know; it was not "
                          "loaded:\ntables: tblRigCameras\ntblJOB: WorkOrder2\ntbljobsurveys: Tool, Gyro"))
        << shown[0].toStdString();
    EXPECT_EQ(contents(), saved);
  }
}

// Rows that share their identity (a curve's stations, a day's cost lines, the job's casing)
// and a column the file lacks: each stored row keeps its own value of that column, told from
// the others by the values it shares with its row in the file, whether a row of the group was
// deleted here since or the file holds them in another order. Rows that nothing but that
// column tells apart are named in the question, and Yes leaves that column empty on them.
struct GroupCase {
  QString table;
  QString caption;
  QString rows;   // three rows of one identity, ?1 the job
  QString group;  // selects them among the job's rows
  QString tell;   // what tells them apart
  QString kept;   // the column the file lacks
  QString edit;   // run on the file: every row of the group edited
};
const GroupCase kGroups[] = {
    {"tbljobdateitems", "Daily Items",
     "INSERT INTO tbljobdateitems ([JOB ID], [DATE], [START TIME], [Start Depth], ROP, Comment) VALUES "
     "(?1, '2014-03-02', '18:00', 1180, 1, 'first'), (?1, '2014-03-02', '18:00', 1190, 2, 'second'), "
     "(?1, '2014-03-02', '18:00', 1200, 3, 'third')",
     "[DATE] = '2014-03-02' AND [START TIME] = '18:00'", "Start Depth", "Comment",
     "UPDATE tbljobdateitems SET ROP = ROP + 10 WHERE [START TIME] = '18:00'"},
    {"tblBHAitems", "BHAITEMS",
     "INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No], Description, OD, MFG) VALUES "
     "(?1, 2, 3, 'Stab', 8.0, 'first'), (?1, 2, 3, 'Jar', 6.5, 'second'), (?1, 2, 3, 'Sub', 6.0, 'third')",
     "[BHA #] = 2 AND [Item No] = 3", "Description", "MFG",
     "UPDATE tblBHAitems SET OD = OD + 0.25 WHERE [Item No] = 3"},
    {"tbljobunits", "Job Units",
     "INSERT INTO tbljobunits ([JOB ID], Measurement, Unit, Conversion, [Unit Label]) VALUES "
     "(?1, 'WEIGHT', 'lb', '1', 'first'), (?1, 'WEIGHT', 'kg', '2', 'second'), (?1, 'WEIGHT', 't', '3', 'third')",
     "Measurement = 'WEIGHT'", "Unit", "Unit Label",
     "UPDATE tbljobunits SET Conversion = Conversion || '.5' WHERE Measurement = 'WEIGHT'"},
    {"TblJobCost", "Daily COST",
     "INSERT INTO TblJobCost ([JOB ID], [Date], [GROUP], [ITEM IDENTIFIER], PRICE, Memo) VALUES "
     "(?1, '2014-03-02', 'RENTAL', 'JAR', 50, 'first'), (?1, '2014-03-02', 'RENTAL', 'STAB', 60, 'second'), "
     "(?1, '2014-03-02', 'SERVICE', 'SUB', 70, 'third')",
     "[Date] = '2014-03-02' AND [GROUP] IS NOT NULL", "ITEM IDENTIFIER", "Memo",
     "UPDATE TblJobCost SET PRICE = PRICE + 5 WHERE [GROUP] IS NOT NULL"},
    {"tblJobCasing", "Job Casing",
     "INSERT INTO tblJobCasing ([JOB ID], Size, OD, Weight, [Set Depth], Run_AFTER_BHA_no) VALUES "
     "(?1, 'first', 20.0, 94, 300, 1), (?1, 'second', 16.0, 75, 900, 1), (?1, 'third', 10.75, 45.5, 2500, 1)",
     "Weight IS NOT NULL", "Set Depth", "Size", "UPDATE tblJobCasing SET Weight = Weight + 1 WHERE Weight IS NOT NULL"},
    {"tblserreturnjob", "Returned Serial Numbers",
     "INSERT INTO tblserreturnjob ([JOB  ID], [RETURN #], [TOOL GROUP], [SERIAL #], [Date Returned]) VALUES "
     "(?1, 'R4', 'first', 'S4', '2014-03-02'), (?1, 'R4', 'second', 'S5', '2014-03-02'), "
     "(?1, 'R4', 'third', 'S6', '2014-03-02')",
     "[RETURN #] = 'R4'", "SERIAL #", "TOOL GROUP",
     "UPDATE tblserreturnjob SET [Date Returned] = '2014-03-03' WHERE [RETURN #] = 'R4'"},
    {"tbljobsurvinfo", "Survey Information",
     "INSERT INTO tbljobsurvinfo (Jobid, curveno, Wellpath_name, VSP, Surveytype) VALUES "
     "(?1, 2, 'Lateral A', 90, 'first'), (?1, 2, 'Lateral B', 180, 'second'), (?1, 2, 'Lateral C', 270, 'third')",
     "curveno = 2", "Wellpath_name", "Surveytype", "UPDATE tbljobsurvinfo SET VSP = VSP + 1 WHERE curveno = 2"},
    {"tbljobsurveys", "Surveys",
     "INSERT INTO tbljobsurveys (Jobid, curveno, MD, INC, COmment) VALUES "
     "(?1, 3, 500, 1.0, 'first'), (?1, 3, 600, 2.0, 'second'), (?1, 3, 700, 3.0, 'third')",
     "curveno = 3", "MD", "COmment", "UPDATE tbljobsurveys SET INC = INC + 0.5 WHERE curveno = 3"},
};

TEST_F(StoredJobChanges, KeptValuesStayOnTheirOwnRowsWithinAnIdentity) {
  // The table statements each scenario runs on the file after the group's edit.
  const auto dropKept = [](const GroupCase& c) {
    return QStringLiteral("ALTER TABLE %1 DROP COLUMN %2")
        .arg(db::QuoteIdentifier(c.table), db::QuoteIdentifier(c.kept));
  };
  const auto reverse = [](const GroupCase& c) {
    const QString t = db::QuoteIdentifier(c.table);
    return QStringList{QStringLiteral("CREATE TABLE kelvane_copy AS SELECT * FROM %1 ORDER BY rowid DESC").arg(t),
                       QStringLiteral("DELETE FROM %1").arg(t),
                       QStringLiteral("INSERT INTO %1 SELECT * FROM kelvane_copy").arg(t),
                       QStringLiteral("DROP TABLE kelvane_copy")};
  };
  enum class Scenario { RowDeletedHere, OtherOrder, Alike };
  const Scenario scenarios[] = {Scenario::RowDeletedHere, Scenario::OtherOrder, Scenario::Alike};
  const char* names[] = {"a row of the group deleted here", "the file's rows in another order",
                         "rows told apart by the lacking column alone"};
  for (const GroupCase& c : kGroups) {
    const QString where =
        QStringLiteral("%1 = '%2' AND (%3)").arg(db::QuoteIdentifier(schema::JobKey(c.table)), kJob, c.group);
    // The group as "tell=kept" in the order of `tell`.
    const auto groupRows = [&] {
      QStringList rows;
      QSqlQuery q = db::Exec(jobDb(), QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 ORDER BY %1, rowid")
                                          .arg(db::QuoteIdentifier(c.tell), db::QuoteIdentifier(c.kept),
                                               db::QuoteIdentifier(c.table), where));
      while (q.next())
        rows << q.value(0).toString() + "=" + (q.isNull(1) ? QStringLiteral("(none)") : q.value(1).toString());
      return rows;
    };
    // The group stored as the scenario has it when the file is saved.
    const auto storeGroup = [&](Scenario scenario) {
      storeJob();
      exec(jobDb(), c.rows);
      if (scenario != Scenario::Alike) return;
      // Every column but the lacking one as on the group's first row.
      QStringList set;
      for (const QString& column : db::ColumnNames(jobDb(), c.table))
        if (column.compare(c.kept, Qt::CaseInsensitive) != 0)
          set << QStringLiteral("%1 = (SELECT %1 FROM %2 WHERE rowid = (SELECT min(rowid) FROM %2 WHERE %3))")
                     .arg(db::QuoteIdentifier(column), db::QuoteIdentifier(c.table), where);
      db::Exec(jobDb(),
               QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(db::QuoteIdentifier(c.table), set.join(", "), where));
    };
    for (const Scenario scenario : scenarios) {
      storeGroup(scenario);
      const QStringList saved = groupRows();
      ASSERT_EQ(saved.size(), 3);
      QStringList older{c.edit};
      if (scenario == Scenario::OtherOrder) older << reverse(c);
      older << dropKept(c);
      const QString file = saveFile("group.mdb", older);
      QStringList expected = saved;
      // Deleted here: the middle one of the group, which comes back from the file without a value.
      if (scenario == Scenario::RowDeletedHere) expected[1] = saved[1].section('=', 0, 0) + "=(none)";
      if (scenario == Scenario::Alike)
        for (QString& row : expected) row = row.section('=', 0, 0) + "=(none)";

      for (const Route route : kRoutes) {
        SCOPED_TRACE(QStringLiteral("%1, %2, %3").arg(routeName(route), c.table, names[int(scenario)]).toStdString());
        storeGroup(scenario);
        if (scenario == Scenario::RowDeletedHere)
          db::Exec(jobDb(),
                   QStringLiteral("DELETE FROM %1 WHERE %2 AND %3 = ?")
                       .arg(db::QuoteIdentifier(c.table), where, db::QuoteIdentifier(c.tell)),
                   {groupRows()[1].section('=', 0, 0)});
        const std::string before = contents();
        const QStringList no = load(route, file, {"No"});
        ASSERT_EQ(no.size(), 1) << no.join("\n---\n").toStdString();
        EXPECT_EQ(contents(), before) << "No changes nothing";
        const QStringList lines = no[0].split('\n');
        if (scenario == Scenario::Alike) {
          QStringList values;
          for (const QString& row : saved) values << c.kept + " \"" + row.section('=', 1) + "\"";
          const QString lost = c.caption + ": the file lacks " + c.kept +
                               ", and it cannot be told which of its rows 3 edited stored rows became; their "
                               "values would be lost: " +
                               values.join("; ");
          EXPECT_TRUE(lines.contains(lost)) << lost.toStdString() << "\n" << no[0].toStdString();
        } else {
          EXPECT_FALSE(no[0].contains("would be lost")) << no[0].toStdString();
        }
        if (scenario == Scenario::RowDeletedHere) {
          EXPECT_TRUE(no[0].contains(c.caption + ": ") && no[0].contains("1 row in the file is not in the job"))
              << no[0].toStdString();
        }

        EXPECT_EQ(load(route, file, {"Yes"}).size(), 1);
        EXPECT_EQ(groupRows().join(' ').toStdString(), expected.join(' ').toStdString());
      }
    }
  }
}

// A rig edits its costs: the memo of every cost line of every day, several lines a day, over
// weeks and months. The file loads after the question, each edit on its own line; and from a
// file of an earlier version that lacks a column, each line keeps its own stored value of it.
TEST_F(StoredJobChanges, EveryCostLineEditedOverManyDaysLoadsEachEditOnItsOwnLine) {
  // Three lines a day before the job's first day, one of them marked for updates.
  const auto addCostLines = [this](int days) {
    exec(jobDb(), QStringLiteral("WITH RECURSIVE d(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM d WHERE n + 1 < %1), "
                                 "k(i) AS (VALUES (0), (1), (2)) "
                                 "INSERT INTO TblJobCost ([JOB ID], [GROUP], [ITEM IDENTIFIER], PRICE, [Date], Memo, "
                                 "[Auto Update]) SELECT ?1, 'MWD', 'item ' || i, 100 + i, "
                                 "date('2013-01-02', '+' || n || ' days'), 'memo', CASE i WHEN 1 THEN -1 ELSE 0 END "
                                 "FROM d, k ORDER BY n, i")
                      .arg(days));
  };
  const QString edit = "UPDATE TblJobCost SET Memo = 'edited ' || [ITEM IDENTIFIER] || ' ' || [Date]";
  const QString misplaced =
      "SELECT count(*) FROM TblJobCost WHERE [JOB ID] = ? AND (Memo IS NOT 'edited ' || [ITEM IDENTIFIER] || ' ' || "
      "[Date] OR [Auto Update] IS NOT (CASE [ITEM IDENTIFIER] WHEN 'item 1' THEN -1 ELSE 0 END))";
  for (const int days : {10, 40, 100}) {
    for (const bool older : {false, true}) {
      storeJob();
      addCostLines(days);
      exec(jobDb(), "UPDATE TblJobCost SET [Auto Update] = 0 WHERE [Auto Update] IS NULL");
      QStringList changes{edit};
      if (older) changes << "ALTER TABLE TblJobCost DROP COLUMN [Auto Update]";
      const QString file = saveFile("costs.mdb", changes);
      const qint64 lines = 3 * days + 3;
      for (const Route route : kRoutes) {
        SCOPED_TRACE(QStringLiteral("%1, %2 days%3")
                         .arg(routeName(route))
                         .arg(days)
                         .arg(older ? ", a file without Auto Update" : "")
                         .toStdString());
        storeJob();
        addCostLines(days);
        exec(jobDb(), "UPDATE TblJobCost SET [Auto Update] = 0 WHERE [Auto Update] IS NULL");
        const QStringList asked = load(route, file, {"Yes"});
        ASSERT_EQ(asked.size(), 1) << asked.join("\n---\n").toStdString();
        EXPECT_TRUE(
            asked[0].split('\n').contains(QStringLiteral("Daily COST: %1 rows stored, %1 in the file; %1 stored "
                                                         "rows differ from the file's")
                                              .arg(lines)))
            << asked[0].toStdString();
        EXPECT_FALSE(asked[0].contains("would be lost")) << asked[0].toStdString();
        EXPECT_EQ(Count(jobDb(), "TblJobCost", kJob), lines);
        EXPECT_EQ(db::Scalar(jobDb(), misplaced, {kJob}).toLongLong(), 0);
      }
    }
  }
}

// Two lines of one item a day ("Motor rent" for two motors), told apart by their units and
// their stored descriptions, over 71 days; the rig's file, of an earlier version without
// IDENTIFIER DESCRIPTION, has both prices moved up one step (101 to 102, 102 to 103) and both
// memos edited. One pairing keeps more of the lines' values than the other: it is taken, each
// line keeps its own description and nothing is named as lost. Where both pairings keep as
// much (the units moved from one line to the other), which line became which cannot be told:
// the descriptions are named, and Yes leaves them empty.
TEST_F(StoredJobChanges, ThePairingThatKeepsMostValuesIsTakenUnlessTwoTie) {
  constexpr int kDays = 71;
  const auto addLines = [this] {
    exec(jobDb(), QStringLiteral("WITH RECURSIVE d(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM d WHERE n + 1 < %1), "
                                 "k(i) AS (VALUES (1), (2)) "
                                 "INSERT INTO TblJobCost ([JOB ID], [GROUP], [ITEM IDENTIFIER], [IDENTIFIER "
                                 "DESCRIPTION], UNITS, PRICE, [Date], Memo) SELECT ?1, 'RENTAL', 'Motor rent', "
                                 "CASE i WHEN 1 THEN 'Mud motor 6 3/4' ELSE 'Mud motor 4 3/4' END, i, 100 + i, "
                                 "date('2013-06-01', '+' || n || ' days'), 'motor ' || i FROM d, k ORDER BY n, i")
                      .arg(kDays));
  };
  // Each line of a day: units, price, memo and description, in the order of the units.
  const auto lines = [this] {
    QSqlQuery q = db::Exec(jobDb(),
                           "SELECT group_concat(line, ' / ') FROM (SELECT [Date], CAST(UNITS AS INTEGER) || ', ' || "
                           "CAST(PRICE AS INTEGER) || ', ' || "
                           "Memo || ', ' || ifnull([IDENTIFIER DESCRIPTION], '(none)') AS line FROM TblJobCost WHERE "
                           "[JOB ID] = ? AND [ITEM IDENTIFIER] = 'Motor rent' ORDER BY [Date], UNITS) GROUP BY [Date]",
                           {kJob});
    QStringList days;
    while (q.next()) days << q.value(0).toString();
    days.removeDuplicates();
    return days;
  };
  struct Case {
    const char* name;
    QString edit;  // run on the file
    QString day;   // every day's lines after Yes
    bool lost;     // whether the question names the descriptions
  };
  const Case cases[] = {
      {"prices moved up one step",
       "UPDATE TblJobCost SET PRICE = PRICE + 1, Memo = Memo || ' (checked)' WHERE "
       "[ITEM IDENTIFIER] = 'Motor rent'",
       "1, 102, motor 1 (checked), Mud motor 6 3/4 / 2, 103, motor 2 (checked), Mud motor 4 3/4", false},
      {"units moved from one line to the other",
       "UPDATE TblJobCost SET UNITS = 3 - UNITS, Memo = Memo || ' (checked)' "
       "WHERE [ITEM IDENTIFIER] = 'Motor rent'",
       "1, 102, motor 2 (checked), (none) / 2, 101, motor 1 (checked), (none)", true},
  };
  for (const Case& c : cases) {
    storeJob();
    addLines();
    const QString file =
        saveFile("motors.mdb", {c.edit, "ALTER TABLE TblJobCost DROP COLUMN [IDENTIFIER DESCRIPTION]"});
    for (const Route route : kRoutes) {
      SCOPED_TRACE(QStringLiteral("%1, %2").arg(routeName(route), c.name).toStdString());
      storeJob();
      addLines();
      const QStringList asked = load(route, file, {"Yes"});
      ASSERT_EQ(asked.size(), 1) << asked.join("\n---\n").toStdString();
      const QString lost = QStringLiteral(
                               "Daily COST: the file lacks IDENTIFIER DESCRIPTION, and it cannot be told which of its "
                               "rows %1 edited stored rows became; their values would be lost: ")
                               .arg(2 * kDays);
      if (c.lost) EXPECT_TRUE(asked[0].contains(lost)) << asked[0].toStdString();
      else EXPECT_FALSE(asked[0].contains("would be lost")) << asked[0].toStdString();
      EXPECT_EQ(lines().join('\n').toStdString(), c.day.toStdString());
      EXPECT_EQ(Count(jobDb(), "TblJobCost", kJob), 2 * kDays + 3);
    }
  }
}

// A user at the screen while a colleague's program works on the same job database: the
// colleague commits while the overwrite question is open, then the user answers Yes.
class ColleagueAtTheQuestion : public platform::MessagePresenter {
 public:
  explicit ColleagueAtTheQuestion(std::function<void()> commit) : commit_(std::move(commit)) {}
  platform::Answer show(const QString& text, platform::Buttons buttons, platform::Icon, const QString&, int,
                        QObject*) override {
    if (text.startsWith("WARNING: The job")) {
      commit_();
      return platform::Answer::Yes;
    }
    return platform::ButtonAnswers(buttons).constFirst();
  }
  void beep() override {}

 private:
  std::function<void()> commit_;
};

// The colleague's edits of the job (its company, its comment, a cost memo) committed while
// the question is open survive the user's Yes: the load finds the job changed since it was
// compared, loads nothing and says so. So do edits this program saves meanwhile on its own
// connection (another of its windows), which the engine does not count as another's commit.
TEST_F(StoredJobChanges, AnEditCommittedByAnotherProgramWhileTheQuestionIsOpenSurvives) {
  storeJob();
  const QString file = saveFile(kJob + ".mdb", {"UPDATE tbljobdateitems SET ROP = ROP + 1"});
  const char* const edits[] = {
      "UPDATE tblJOB SET Company = 'Apex Drilling' WHERE [Job ID] = ?",
      "UPDATE tblJOB SET Comment = 'Kick at 1180 ft' WHERE [Job ID] = ?",
      "UPDATE TblJobCost SET Memo = 'discounted' WHERE [JOB ID] = ? AND [Date] = '2014-03-02'",
  };
  for (const bool ownConnection : {false, true})
    for (const Route route : kRoutes) {
      SCOPED_TRACE(QStringLiteral("%1, %2")
                       .arg(routeName(route), ownConnection ? "this program's connection" : "another program")
                       .toStdString());
      storeJob();
      std::string colleagues;
      const auto commit = [&] {
        if (ownConnection) {
          db::Transaction t(jobDb());
          for (const char* edit : edits) db::Exec(jobDb(), QString::fromLatin1(edit), {kJob});
          t.commit();
          colleagues = contents();
          return;
        }
        // Another program's connection of its own to the file.
        const QString name = QStringLiteral("colleague");
        {
          QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
          other.setDatabaseName(jobDb_);
          ASSERT_TRUE(other.open()) << other.lastError().text().toStdString();
          QSqlQuery q(other);
          ASSERT_TRUE(q.exec("BEGIN IMMEDIATE")) << q.lastError().text().toStdString();
          for (const char* edit : edits) {
            ASSERT_TRUE(q.prepare(QString::fromLatin1(edit)));
            q.addBindValue(kJob);
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
          }
          ASSERT_TRUE(q.exec("COMMIT")) << q.lastError().text().toStdString();
          q.finish();
          other.close();
        }
        QSqlDatabase::removeDatabase(name);
        colleagues = contents();
      };

      test::ScopedEnv noLog("KELVANE_MESSAGE_LOG", QString());
      Dialogs::resetFromEnvironment();
      ASSERT_FALSE(Dialogs::headless());
      platform::InstallMessagePresenter(std::make_unique<ColleagueAtTheQuestion>(commit));
      Dialogs::clearHistory();
      if (route == Route::LoadJobFile) {
        // The user picks the file in the open dialog.
        QTimer::singleShot(0, [&file] {
          auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
          ASSERT_NE(dialog, nullptr);
          test::PickInFileDialog(dialog, file);
        });
        EXPECT_TRUE(GetJobFile());
      } else {
        const QString folder = folders_.root() + "/batch";
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        ASSERT_TRUE(QFile::copy(file, folder + "/" + QFileInfo(file).fileName()));
        SetBatchFolder(folder);
        QList<BatchRow> rows = ListBatchFolder(folder);
        ASSERT_EQ(rows.size(), 1);
        BatchImport().ProcessList(folder, rows, ReportChoice{false, false, false, false}, AfterImport::Nothing);
      }
      platform::InstallWidgetDialogs();
      Dialogs::script({});

      ASSERT_FALSE(colleagues.empty()) << "the question was asked";
      EXPECT_EQ(contents(), colleagues) << "the colleague's edits survive, nothing of the file is loaded";
      EXPECT_EQ(db::Scalar(jobDb(), "SELECT Company || '/' || Comment FROM tblJOB WHERE [Job ID] = ?", {kJob})
                    .toString()
                    .toStdString(),
                "Apex Drilling/Kick at 1180 ft");
      EXPECT_TRUE(Shown("another program changed the job " + kJob + " in the job database meanwhile"))
          << Texts().join("\n---\n").toStdString();
    }
}

}  // namespace
