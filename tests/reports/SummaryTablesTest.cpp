// The temporary summary tables of a fixture job, checked against hand-computed values.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

#include "core/db/ChangeStamp.h"
#include "core/db/FileAccess.h"
#include "core/kept/KeptCaches.h"
#include "core/session/Session.h"
#include "platform/Dialogs.h"
#include "reports/summary/SummaryTables.h"
#include "tests/jobs/JobDatabaseFixture.h"
#include "tests/support/SecondProgram.h"

namespace kelvane::summary {
namespace {

const QString kJob = QStringLiteral("O'Brien #1");

// BHA 1 on 28 February, BHA 2 from 29 February to 1 March, BHA 3 only standing by, BHA 4
// without a BHA record, BHA 5 with one drilling row of no time; a second job with the same
// BHA numbers.
const char* const kFixture =
    "INSERT INTO tbkactivitycode (ID, [Activity Code]) VALUES (1, 'Drilling'), (2, 'Sliding'), "
    "(3, 'Circulating'), (4, 'Reaming'), (5, 'MWD Survey'), (6, 'Drilling Cement'), (7, 'Jetting'), "
    "(8, 'Standby'), (9, 'POOH'), (10, 'GIH');\n"
    "INSERT INTO tblJOB ([Job ID], Company, Location, Comment, [REPORT TIME], UNUSEDSTR2) VALUES "
    "('O''Brien #1', 'Operator', 'North', 'job comment', '0600', 'Lease 7'), "
    "('Other', 'Else', 'South', NULL, '2400', NULL);\n"
    "INSERT INTO tblBHAINFO ([Job no ID], [BHA #], Location, TFA, NumJets) VALUES "
    "('O''Brien #1', 1, 'C', 0.5, 3), ('O''Brien #1', 2, 'N', 0.6, 3), ('O''Brien #1', 3, NULL, NULL, 0), "
    "('O''Brien #1', 5, NULL, NULL, 0), ('Other', 1, NULL, NULL, 0);\n"
    "INSERT INTO tbljobdate ([Job ID], Date, DD1, [General Comment]) VALUES "
    "('O''Brien #1', '2024-02-29', 'Ann', 'day 29'), ('O''Brien #1', '2024-03-01', 'Bob', 'day 1'), "
    "('Other', '2024-03-01', 'Cy', 'other');\n"
    "INSERT INTO tbljobdateitems ([JOB ID], DATE, [START TIME], [END TIME], Code, [Start Depth], [End Depth], "
    "[Delta Depth], [Delta Time], [BHA#], WOB, RPM, [Surface Torque], [SLACK OFF WT], [PICK UP WT], [RAB WT], "
    "[Analine Pt], FLOWRATE, Inc, Azimuth, Comment) VALUES "
    "('O''Brien #1', '2024-02-28', '06:00', '08:00', 'Drilling', 1000, 1100, 100, 2, 1, '10', 60, 5, 100, 120, 110, 2000, 500, 1, 10, 'a'),"
    "('O''Brien #1', '2024-02-28', '08:00', '09:00', 'sliding', 1100, 1130, 30, 1, 1, '15', 0, 0, 95, 125, 105, 2100, 480, 2, 12, 'b'),"
    "('O''Brien #1', '2024-02-28', '0900', '1000', 'Circulating', 1130, 1130, 0, 1, 1, NULL, NULL, NULL, NULL, NULL, NULL, 1900, 450, 2.5, 13, 'c'),"
    "('O''Brien #1', '2024-02-28', '10:00', '12:00', 'POOH', 1130, 0, -1130, 2, 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 3, 14, 'd'),"
    "('O''Brien #1', '2024-02-29', '12:00', '14:00', 'GIH', 0, 1130, 1130, 2, 2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 3, 14, 'e'),"
    "('O''Brien #1', '2024-02-29', '14:00', '18:00', 'Drilling', 1130, 1330, 200, 4, 2, '9', 80, 6, 90, 130, 115, 2200, 520, 4, 15, 'f'),"
    "('O''Brien #1', '2024-02-29', '18:00', '24:00', 'Sliding', 1330, 1390, 60, 6, 2, '20', 0, NULL, 85, 135, 112, 2300, 510, 5, 16, 'g'),"
    "('O''Brien #1', '2024-03-01', '00:00', '06:00', 'Reaming', 1390, 1390, 0, 6, 2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 505, 5, 16, 'h'),"
    "('O''Brien #1', '2024-03-01', '06:00', '07:00', 'MWD Survey', 1390, 1390, 0, 1, 2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 500, 5.5, 17, 'i'),"
    "('O''Brien #1', '2024-03-01', '07:00', '07:00', 'Circulating', 1390, 1390, 0, 0, 2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 490, 6, 18, 'k'),"
    "('O''Brien #1', '2024-03-01', '07:30', '08:30', 'Standby', 0, 0, 0, 1, 3, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, 0, 'l'),"
    "('O''Brien #1', '2024-03-01', '09:00', '10:00', 'Drilling', 1390, 1400, 10, 1, 4, '1', 1, 1, 1, 1, 1, 1, 1, 0, 0, 'm'),"
    "('O''Brien #1', '2024-03-01', '10:00', '10:00', 'Drilling', 1400, 1400, 0, 0, 5, '30', 100, 8, 80, 140, 120, 2400, 530, 6, 18, 'n'),"
    "('Other', '2024-02-28', '06:00', '08:00', 'Drilling', 0, 900, 900, 2, 1, '50', 50, 50, 50, 50, 50, 50, 50, 50, 50, 'x');\n"
    "INSERT INTO TblJobCost ([JOB ID], [GROUP], PRICE, Date) VALUES "
    "('O''Brien #1', 'MWD', 100, '2024-02-28'), ('O''Brien #1', 'Motor', 250.5, '2024-02-28'), "
    "('O''Brien #1', 'MWD', 75, '2024-03-01'), ('Other', 'MWD', 999, '2024-02-28')";

class SummaryTables : public ::testing::Test {
 protected:
  void SetUp() override { job_.exec(QString::fromUtf8(kFixture)); }

  // The rows of a table, ordered, as text so that failures read well.
  QStringList table(const QString& select) const {
    QStringList out;
    for (const QVariantList& row : job_.rows(select)) {
      QStringList cells;
      for (const QVariant& v : row) {
        if (v.isNull()) cells << "-";
        else if (v.typeId() == QMetaType::Double)
          cells << QString::number(std::round(v.toDouble() * 1e4) / 1e4, 'g', 12);
        else cells << v.toString();
      }
      out << cells.join('|');
    }
    return out;
  }

  test::JobDatabase job_;
};

TEST_F(SummaryTables, DaySummaryJoinsRowsToTheirBhaAndJob) {
  BuildReportSummaryTables(job_.db(), kJob, 1, 1);
  // BHA 4 has no BHA record and the other job's rows are not taken; the rows come in the
  // order of the log, times written "hhmm" in the stored form.
  EXPECT_EQ(table("SELECT tSTARTTIME, tENDTIME, [BHA#], [tblJOB_Job ID], [tbljobdateitems_JOB ID], "
                  "[tblJOB_Location], [tblBHAINFO_Location], [tblBHAINFO_TFA], Company, Comment FROM QDAYSUMMARY"),
            (QStringList{
                "2024/02/2806:00|2024/02/2808:00|1|O'Brien #1|O'Brien #1|North|C|0.5|Operator|a",
                "2024/02/2808:00|2024/02/2809:00|1|O'Brien #1|O'Brien #1|North|C|0.5|Operator|b",
                "2024/02/2809:00|2024/02/2810:00|1|O'Brien #1|O'Brien #1|North|C|0.5|Operator|c",
                "2024/02/2810:00|2024/02/2812:00|1|O'Brien #1|O'Brien #1|North|C|0.5|Operator|d",
                "2024/02/2912:00|2024/02/2914:00|2|O'Brien #1|O'Brien #1|North|N|0.6|Operator|e",
                "2024/02/2914:00|2024/02/2918:00|2|O'Brien #1|O'Brien #1|North|N|0.6|Operator|f",
                "2024/02/2918:00|2024/02/2924:00|2|O'Brien #1|O'Brien #1|North|N|0.6|Operator|g",
                "2024/03/0100:00|2024/03/0106:00|2|O'Brien #1|O'Brien #1|North|N|0.6|Operator|h",
                "2024/03/0106:00|2024/03/0107:00|2|O'Brien #1|O'Brien #1|North|N|0.6|Operator|i",
                "2024/03/0107:00|2024/03/0107:00|2|O'Brien #1|O'Brien #1|North|N|0.6|Operator|k",
                "2024/03/0107:30|2024/03/0108:30|3|O'Brien #1|O'Brien #1|North|-|-|Operator|l",
                "2024/03/0110:00|2024/03/0110:00|5|O'Brien #1|O'Brien #1|North|-|-|Operator|n",
            }));
  EXPECT_EQ(table("SELECT [BHA#] FROM BHAS ORDER BY 1"), (QStringList{"1", "2", "3", "5"}));
  // Text columns compare without regard to case, like the job tables.
  EXPECT_EQ(table("SELECT COUNT(*) FROM QDAYSUMMARY WHERE [tbljob_job id] = 'o''brien #1'"), QStringList{"12"});
}

TEST_F(SummaryTables, DispatcherBhaSummary) {
  BuildReportSummaryTables(job_.db(), kJob, 1, 1);
  EXPECT_EQ(job_.columns("QBHASUMMARY"),
            (QStringList{"TsLIDEdepth", "tROTARYdEPTH",  "TSLIDETime",    "TROTARYtime", "ROTARYROP", "SLIDEROP",
                         "STARTTIME",   "ENDTIME",       "HOURSBELOWROT", "Inc in",      "Azm In",    "Inc Out",
                         "Azm Out",     "tbljob_job id", "BHA#",          "TDDepth",     "TDtime",    "AVGROP",
                         "MINTORQ",     "MAXTORQ",       "MINWOB",        "MAXWOB",      "MINRPM",    "MAXRPM",
                         "MINSLACK",    "MAXSLACK",      "MINPU",         "MAXPU",       "MINRAB",    "MAXRAB",
                         "MINSPP",      "MAXSPP",        "MINFLOW",       "MAXFLOW",     "MINdepth",  "MAXdepth",
                         "TCirctime"}));
  // BHA 1: drilling 100 ft in 2 h, sliding 30 ft in 1 h, circulating 1 h, POOH 2 h.
  // BHA 2: drilling 200/4, sliding 60/6, reaming 6 h, MWD survey 1 h, a circulating row of
  //        no time that is its last row (in and out taken from its own rows only).
  // BHA 5: a drilling row of no time: its rates are empty, not an error.
  // BHA 3 has no counted rows and gets no row.
  EXPECT_EQ(table("SELECT * FROM QBHASUMMARY ORDER BY [BHA#]"),
            (QStringList{
                "30|100|1|2|50|30|2024/02/2806:00|2024/02/2812:00|6|1|10|3|14|O'Brien #1|1|130|4|32.5|0|5|10|15|0|60|"
                "95|100|120|125|105|110|1900|2100|450|500|1000|1130|4",
                "60|200|6|4|50|10|2024/02/2912:00|2024/03/0107:00|19|3|14|6|18|O'Brien #1|2|260|10|26|6|6|9|20|0|80|"
                "85|90|130|135|112|115|2200|2300|490|520|1130|1390|17",
                "-|0|-|0|-|-|2024/03/0110:00|2024/03/0110:00|0|6|18|6|18|O'Brien #1|5|0|0|-|8|8|30|30|100|100|"
                "80|80|140|140|120|120|2400|2400|530|530|1400|1400|0",
            }));
  EXPECT_EQ(table("SELECT [BHA#], HOURSBELOWROT FROM QGENSUMMARY ORDER BY 1"),
            (QStringList{"1|6", "2|19", "3|1", "5|0"}));
  EXPECT_EQ(table("SELECT [BHA #], [Inc Out] FROM QSURVOUT ORDER BY 1"), (QStringList{"1|3", "2|6", "3|0", "5|6"}));
  EXPECT_EQ(table("SELECT [BHA#], TCirctime FROM QTCirc ORDER BY 1"), (QStringList{"1|4", "2|17", "5|0"}));
}

// A build of some BHAs holds exactly their rows of a build of the whole job, in every table
// (the day summary numbers its own rows' places).
TEST_F(SummaryTables, ABuildOfSomeBhasHoldsTheirRowsOfTheWholeJobsBuild) {
  const auto rowsOf = [&](const QString& name, const QString& bhaColumn, const QString& only) {
    QStringList columns;
    for (const QString& c : job_.columns(name))
      if (c != "rowid") columns << "[" + c + "]";
    return table("SELECT " + columns.join(", ") + " FROM " + name +
                 (only.isEmpty() ? QString() : " WHERE [" + bhaColumn + "] IN (" + only + ")") + " ORDER BY rowid");
  };
  const QList<std::pair<QString, QString>> tables = {
      {"QDAYSUMMARY", "BHA#"}, {"BHAS", "BHA#"},        {"QTD", "BHA#"},
      {"QSR", "BHA"},          {"QGENSUMMARY", "BHA#"}, {"QSURVIN", "BHA #"},
      {"QSURVOUT", "BHA #"},   {"QTCirc", "BHA#"},      {"QBHASUMMARY", "BHA#"}};
  for (const QList<int>& bhas : {QList<int>{2}, QList<int>{1, 5}, QList<int>{}}) {
    QStringList numbers;
    for (int b : bhas) numbers << QString::number(b);
    BuildReportSummaryTables(job_.db(), kJob, 21, 1);
    QStringList whole;
    for (const auto& [t, column] : tables)
      whole << t << rowsOf(t, column, numbers.isEmpty() ? "-1" : numbers.join(','));
    BuildReportSummaryTables(job_.db(), kJob, 21, 1, bhas);
    QStringList some;
    for (const auto& [t, column] : tables) some << t << rowsOf(t, column, QString());
    EXPECT_EQ(some, whole) << numbers.join(',').toStdString();
  }
}

TEST_F(SummaryTables, DetailedBhaReportOfABhaWithoutCountedRowsTakesAllItsRows) {
  BuildReportSummaryTables(job_.db(), kJob, 4, 3);
  // QTD over all rows, without torque and stand-pipe columns.
  EXPECT_FALSE(job_.columns("QTD").contains("MINTORQ"));
  EXPECT_EQ(
      table("SELECT [BHA#], TDDepth, TDtime, AVGROP, MINdepth, MAXdepth FROM QTD ORDER BY 2, 1"),
      (QStringList{"1|-1000|6|-166.6667|1000|1130", "3|0|1|0|0|0", "5|0|0|-|1400|1400", "2|1390|19|73.1579|0|1390"}));
  EXPECT_EQ(table("SELECT [BHA#] FROM tQBHASUMMARY ORDER BY 1"), (QStringList{"1", "2", "3", "5"}));
  EXPECT_EQ(table("SELECT [BHA#] FROM QBHASUMMARY ORDER BY 1"), (QStringList{"1", "2", "5"}));

  // With a BHA that has counted rows the QTD of counted rows stays.
  BuildReportSummaryTables(job_.db(), kJob, 4, 2);
  EXPECT_TRUE(job_.columns("QTD").contains("MINTORQ"));
}

TEST_F(SummaryTables, InventoryBuildWithTheDailyTables) {
  BuildSummaryTables(job_.db(), kJob);
  EXPECT_FALSE(job_.columns("QDAYSUMMARY").contains("Company"));
  // QTD of drilling and sliding only.
  EXPECT_EQ(table("SELECT [BHA#], TDDepth, TDtime, AVGROP, MINWOB, MAXWOB FROM QTD ORDER BY 1"),
            (QStringList{"1|130|3|43.3333|10|15", "2|260|10|26|9|20", "5|0|0|-|30|30"}));
  EXPECT_FALSE(job_.columns("QBHASUMMARY").contains("TCirctime"));
  EXPECT_EQ(table("SELECT [BHA#], TsLIDEdepth, tROTARYdEPTH, SLIDEROP, ROTARYROP, [Inc in], [Azm Out] FROM QBHASUMMARY "
                  "ORDER BY 1"),
            (QStringList{"1|30|100|30|50|1|14", "2|60|200|10|50|3|18", "5|-|0|-|-|6|18"}));
  EXPECT_EQ(job_.columns("QDAILYSUMMARY"),
            (QStringList{"tbljob_job id", "date",      "Total Depth", "Total Time", "MIN BHA#",    "MAX BHA#",
                         "MIN WOB",       "MAX WOB",   "MIN RPM",     "MAX RPM",    "MIN SLwt",    "MAX SLwt",
                         "MIN PU",        "MAX PU",    "MIN RAB",     "MAX RAB",    "MIN FLOW",    "MAX FLOW",
                         "MIN Depth",     "Max Depth", "Min Inc",     "Max Inc",    "Min Azimuth", "Max Azimuth"}));
  EXPECT_EQ(
      table("SELECT * FROM QDAILYSUMMARY"),
      (QStringList{"O'Brien #1|2024-02-28|130|3|1|1|10|15|0|60|95|100|120|125|105|110|480|500|1000|1130|1|2|10|12",
                   "O'Brien #1|2024-02-29|260|10|2|2|9|20|0|80|85|90|130|135|112|115|510|520|1130|1390|4|5|15|16",
                   "O'Brien #1|2024-03-01|0|0|5|5|30|30|100|100|80|80|140|140|120|120|530|530|1400|1400|6|6|18|18"}));
  EXPECT_EQ(table("SELECT * FROM QDAILYCOST"),
            (QStringList{"O'Brien #1|2024-02-28|350.5", "O'Brien #1|2024-03-01|75"}));
  EXPECT_EQ(table("SELECT date, [Total Depth], [Daily Cost] FROM QTOTALDAYSUMMARY"),
            (QStringList{"2024-02-28|130|350.5", "2024-02-29|260|-", "2024-03-01|0|75"}));
}

TEST_F(SummaryTables, ReportDayTables) {
  BuildReportDayTables(job_.db(), kJob, QDate(2024, 3, 1), "0600");
  EXPECT_EQ(table("SELECT [Job ID], [REPORT TIME] FROM QJOB"), QStringList{"O'Brien #1|0600"});
  EXPECT_EQ(table("SELECT DD1 FROM QBHAINFO"), QStringList{"Bob"});
  // 29 February from 06:00 on, 1 March up to 06:00.
  EXPECT_EQ(table("SELECT Comment FROM QDAYITEMS"), (QStringList{"e", "f", "g", "h"}));
  EXPECT_EQ(table("SELECT [QJOB_Job ID], [QBHAINFO_Job ID], [QDAYITEMS_JOB ID], [QDAYITEMS_DATE], [QBHAINFO_Date], "
                  "[QJOB_Comment], [QDAYITEMS_Comment], DD1, [General Comment], UNUSEDSTR2, [START TIME] "
                  "FROM QJOINJOBDAYITEMs"),
            (QStringList{
                "O'Brien #1|O'Brien #1|O'Brien #1|2024-02-29|2024-03-01|job comment|e|Bob|day 1|Lease 7|12:00",
                "O'Brien #1|O'Brien #1|O'Brien #1|2024-02-29|2024-03-01|job comment|f|Bob|day 1|Lease 7|14:00",
                "O'Brien #1|O'Brien #1|O'Brien #1|2024-02-29|2024-03-01|job comment|g|Bob|day 1|Lease 7|18:00",
                "O'Brien #1|O'Brien #1|O'Brien #1|2024-03-01|2024-03-01|job comment|h|Bob|day 1|Lease 7|00:00",
            }));

  // An unset report time is 2400: the calendar day. A day without a day record leaves the
  // joined table empty.
  BuildReportDayTables(job_.db(), kJob, QDate(2024, 2, 28), "____");
  EXPECT_EQ(table("SELECT Comment FROM QDAYITEMS"), (QStringList{"a", "b", "c", "d"}));
  EXPECT_EQ(table("SELECT COUNT(*) FROM QJOINJOBDAYITEMs"), QStringList{"0"});
}

// A report of another day (a pack prints one for every day) fills the tables kept from the last
// day again: each step's tables, their columns and every value with its type, are those a build
// from scratch gives, whatever changed in between.
TEST_F(SummaryTables, ReportDayTablesOfTheNextDayAreThoseOfABuildFromScratch) {
  auto snapshot = [this] {
    QStringList out;
    for (const QString& t : ReportDayTables()) {
      out << t
          << db::Scalar(job_.db(), "SELECT sql FROM temp.sqlite_master WHERE name = ? COLLATE NOCASE", {t}).toString();
      for (const QVariantList& row : job_.rows("SELECT * FROM " + t + " ORDER BY rowid")) {
        QStringList cells;
        for (const QVariant& v : row) cells << QString::fromLatin1(v.typeName()) + ':' + v.toString();
        out << cells.join('|');
      }
    }
    return out;
  };
  const struct {
    const char* what;
    const char* before;  // run before the build
    const char* job;
    QDate day;
    const char* reportTime;
    int dayItems;
  } kSteps[] = {
      {"the first day", "", "O'Brien #1", QDate(2024, 3, 1), "0600", 4},
      {"the day before", "", "O'Brien #1", QDate(2024, 2, 29), "0600", 4},
      {"a day without a day record, report time unset", "", "O'Brien #1", QDate(2024, 2, 28), "____", 4},
      {"another job", "", "Other", QDate(2024, 3, 1), "2400", 0},
      {"a row added to the day",
       "INSERT INTO tbljobdateitems ([JOB ID], DATE, [START TIME], [END TIME], Code, Comment) "
       "VALUES ('O''Brien #1', '2024-02-29', '08:00', '09:00', 'Drilling', 'added')",
       "O'Brien #1", QDate(2024, 3, 1), "0600", 5},
      {"a column added to the activity rows", "ALTER TABLE tbljobdateitems ADD COLUMN Extra TEXT", "O'Brien #1",
       QDate(2024, 2, 29), "0600", 4},
      {"a table of the build dropped", "DROP TABLE temp.QDAYITEMS", "O'Brien #1", QDate(2024, 3, 1), "0600", 5},
      {"a job column renamed", "ALTER TABLE tblJOB RENAME COLUMN Comment TO Remark", "O'Brien #1", QDate(2024, 3, 1),
       "0600", 5},
  };
  for (const auto& step : kSteps) {
    SCOPED_TRACE(step.what);
    if (*step.before) job_.exec(step.before);
    BuildReportDayTables(job_.db(), step.job, step.day, step.reportTime);
    const QStringList next = snapshot();
    EXPECT_EQ(table("SELECT COUNT(*) FROM QDAYITEMS"), QStringList{QString::number(step.dayItems)});
    kept::ForgetAll();
    BuildReportDayTables(job_.db(), step.job, step.day, step.reportTime);
    EXPECT_EQ(next, snapshot());
  }
  EXPECT_TRUE(job_.columns("QJOINJOBDAYITEMs").contains("Extra"));
  EXPECT_TRUE(job_.columns("QJOINJOBDAYITEMs").contains("QJOB_Remark") ||
              job_.columns("QJOINJOBDAYITEMs").contains("Remark"));
}

// A BHA's last row is the last by date and start time, and of rows sharing them the one
// entered last; after a row moves, as a build from scratch finds it.
TEST_F(SummaryTables, TheLastRowOfABhaIsTheLastInTheLogsOrder) {
  job_.exec(
      "INSERT INTO tbljobdateitems ([JOB ID], DATE, [START TIME], [END TIME], Code, [BHA#], Comment) VALUES "
      "('O''Brien #1', '2024-03-01', '07:00', '07:30', 'Drilling', 2, 'same time')");
  const auto lastComment = [&] {
    const std::optional<QSqlRecord> row = LastDayRow(job_.db(), 2);
    return row ? row->value("Comment").toString() : QStringLiteral("none");
  };
  for (int mode : {1, 0}) {
    SCOPED_TRACE(mode);
    if (mode) BuildReportSummaryTables(job_.db(), kJob, mode, 1);
    else BuildSummaryTables(job_.db(), kJob);
    EXPECT_EQ(lastComment(), "same time");
    job_.exec("UPDATE tbljobdateitems SET [START TIME] = '06:30' WHERE Comment = 'same time'");
    if (mode) BuildReportSummaryTables(job_.db(), kJob, mode, 1);
    else BuildSummaryTables(job_.db(), kJob);
    EXPECT_EQ(lastComment(), "k");
    job_.exec("UPDATE tbljobdateitems SET [START TIME] = '07:00' WHERE Comment = 'same time'");
  }
}

TEST_F(SummaryTables, ACodeListedTwiceIsCountedOnce) {
  job_.exec("INSERT INTO tbkactivitycode (ID, [Activity Code]) VALUES (11, 'DRILLING')");
  BuildSummaryTables(job_.db(), kJob);
  EXPECT_EQ(table("SELECT [BHA#], TDDepth, TDtime FROM QTD ORDER BY 1"), (QStringList{"1|130|3", "2|260|10", "5|0|0"}));
  EXPECT_EQ(table("SELECT [BHA], tROTARYdEPTH FROM QSR WHERE [BHA] = 1"), QStringList{"1|100"});
}

TEST_F(SummaryTables, AJobWithoutActivityGivesEmptyTables) {
  BuildReportSummaryTables(job_.db(), "Nobody", 1, 1);
  for (const char* t : {"QDAYSUMMARY", "BHAS", "QTD", "QSR", "QBHASUMMARY"})
    EXPECT_EQ(table(QStringLiteral("SELECT COUNT(*) FROM %1").arg(t)), QStringList{"0"}) << t;
}

TEST_F(SummaryTables, AFailedBuildLeavesNoStaleTables) {
  BuildSummaryTables(job_.db(), kJob);
  ASSERT_TRUE(db::TableExists(job_.db(), "QBHASUMMARY"));
  // The database's view (a plain name would find this connection's twin of it).
  job_.exec("DROP VIEW main.qdaysum0");
  EXPECT_THROW(BuildSummaryTables(job_.db(), kJob), db::DbError);
  // The views' stand-in table in the file stays, empty.
  for (const QString& t : InventorySummaryTables())
    EXPECT_TRUE(!db::TableExists(job_.db(), t) || t == "QDAYSUMMARY") << t.toStdString();
  EXPECT_EQ(table("SELECT COUNT(*) FROM QDAYSUMMARY"), QStringList{"0"});
  // The job's own tables are untouched.
  EXPECT_EQ(table("SELECT COUNT(*) FROM tbljobdateitems"), QStringList{"14"});

  // The session's build says so in a message.
  platform::Dialogs::script({});
  platform::Dialogs::clearHistory();
  ResetSession();
  session().context.JobDatabasePath = job_.path();
  session().context.CurrentJobID = kJob;
  EXPECT_FALSE(BuildSummaryTables());
  ASSERT_EQ(platform::Dialogs::history().size(), 1);
  EXPECT_TRUE(platform::Dialogs::history()[0].text.contains("qdaysum0"));
  ResetSession();
}

// Two programs on one job database: each builds its report tables where the other neither sees
// nor replaces them, and a build writes nothing into the file.

// The colleague's program: prints the reports of another job.
KELVANE_SECOND_PROGRAM_ROLE(PrintsAReportOfAnotherJob) {
  const QSqlDatabase db = db::Open(arguments[0]);
  const QString job = arguments[1];
  BuildReportSummaryTables(db, job, 1, 1);
  BuildReportDayTables(db, job, QDate(2024, 3, 1), "0600");
  BuildSummaryTables(db, job);
  test::SecondProgramSays("built");
  return 0;
}

TEST_F(SummaryTables, AColleaguesReportOfAnotherJobBetweenBuildAndReadChangesNothingHere) {
  BuildReportSummaryTables(job_.db(), kJob, 1, 1);
  BuildReportDayTables(job_.db(), kJob, QDate(2024, 2, 29), "0600");
  QStringList before;
  for (const QString& t : DispatcherSummaryTables() + ReportDayTables())
    before << t << table("SELECT * FROM " + t + " ORDER BY rowid");
  const qint64 fileVersion = db::Scalar(job_.db(), "PRAGMA data_version").toLongLong();

  test::SecondProgram colleague("PrintsAReportOfAnotherJob", {job_.path(), "Other"});
  ASSERT_TRUE(colleague.waitFor("built")) << colleague.errors().toStdString();
  ASSERT_EQ(colleague.finish(), 0) << colleague.errors().toStdString();

  QStringList after;
  for (const QString& t : DispatcherSummaryTables() + ReportDayTables())
    after << t << table("SELECT * FROM " + t + " ORDER BY rowid");
  EXPECT_EQ(after, before);
  EXPECT_EQ(table("SELECT DISTINCT [tbljob_job id] FROM QDAYSUMMARY"), QStringList{kJob});
  // The colleague's three builds committed nothing to the file.
  EXPECT_EQ(db::Scalar(job_.db(), "PRAGMA data_version").toLongLong(), fileVersion);
  // Nor did ours: the file holds no report table, only the empty stand-in under the views.
  for (const QString& t : DispatcherSummaryTables() + ReportDayTables() + InventorySummaryTables())
    EXPECT_EQ(
        db::Scalar(job_.db(), "SELECT COUNT(*) FROM main.sqlite_master WHERE name = ? COLLATE NOCASE", {t}).toInt(),
        t == "QDAYSUMMARY" ? 1 : 0)
        << t.toStdString();
  EXPECT_EQ(table("SELECT COUNT(*) FROM main.QDAYSUMMARY"), QStringList{"0"});
}

TEST_F(SummaryTables, ABuildGoesOnWhileAnotherProgramHoldsTheWriteLock) {
  test::SecondProgram saving("HoldsTheWriteLock",
                             {job_.path(), "UPDATE tbljobdateitems SET [Delta Depth] = 999 WHERE Comment = 'a'"});
  ASSERT_TRUE(saving.waitFor("holding")) << saving.errors().toStdString();
  // A build that asked for the write lock would wait for it, and here fail after a moment.
  db::Exec(job_.db(), "PRAGMA busy_timeout = 300");
  EXPECT_NO_THROW(BuildReportSummaryTables(job_.db(), kJob, 1, 1));
  EXPECT_NO_THROW(BuildSummaryTables(job_.db(), kJob));
  EXPECT_NO_THROW(BuildReportDayTables(job_.db(), kJob, QDate(2024, 2, 29), "0600"));
  db::Exec(job_.db(), QStringLiteral("PRAGMA busy_timeout = %1").arg(db::kBusyTimeoutMs));
  // The build read the job as it stood: the other program's change is not saved yet.
  EXPECT_EQ(table("SELECT [BHA#], TDDepth FROM QTD WHERE [BHA#] = 1"), QStringList{"1|130"});
  saving.tell("release");
  ASSERT_TRUE(saving.waitFor("released"));
  EXPECT_EQ(saving.finish(), 0) << saving.errors().toStdString();
  // Once it is, the next report sees it.
  BuildReportSummaryTables(job_.db(), kJob, 1, 1);
  EXPECT_EQ(table("SELECT [BHA#], TDDepth FROM QTD WHERE [BHA#] = 1"), QStringList{"1|1029"});
}

// Reports of a batch share one build while nothing changes; any change between two reports,
// whoever makes it, gives the next report tables built anew.
class KeptSummaryTables : public SummaryTables {
 protected:
  QStringList everything() const {
    QStringList out;
    for (const QString& t : DispatcherSummaryTables()) out << t << table("SELECT * FROM " + t + " ORDER BY rowid");
    return out;
  }
  // The tables a build from scratch makes of the database as it is now.
  QStringList rebuilt() {
    BuildReportSummaryTables(job_.db(), "Other", 1, 1);
    BuildReportSummaryTables(job_.db(), kJob, 1, 1);
    return everything();
  }
};

TEST_F(KeptSummaryTables, ASecondReportWithNothingChangedWritesNothing) {
  BuildReportSummaryTables(job_.db(), kJob, 1, 1);
  const QStringList watched = DispatcherSummaryTables() + QStringList{"tbljobdateitems"};
  const QByteArray stamp = db::ChangeStamp(job_.db(), watched);
  ASSERT_FALSE(stamp.isEmpty());
  BuildReportSummaryTables(job_.db(), kJob, 1, 1);
  EXPECT_EQ(db::ChangeStamp(job_.db(), watched), stamp);
  // Another job, or the other BHA of a detailed BHA report, is built anew.
  BuildReportSummaryTables(job_.db(), "Other", 1, 1);
  EXPECT_EQ(table("SELECT COUNT(*) FROM QDAYSUMMARY"), QStringList{"1"});
  BuildReportSummaryTables(job_.db(), kJob, 4, 3);
  EXPECT_EQ(table("SELECT [BHA#], TDDepth FROM QTD WHERE [BHA#] = 3"), QStringList{"3|0"});
  BuildReportSummaryTables(job_.db(), kJob, 4, 1);
  EXPECT_EQ(table("SELECT COUNT(*) FROM QTD WHERE [BHA#] = 3"), QStringList{"0"});
}

TEST_F(KeptSummaryTables, AChangeBetweenTwoReportsIsSeen) {
  const char* const changes[] = {
      "UPDATE tbljobdateitems SET [Delta Depth] = 77 WHERE Comment = 'f'",
      "DELETE FROM tbljobdateitems",
      "INSERT INTO tbljobdateitems ([JOB ID], DATE, [START TIME], [END TIME], Code, [Delta Depth], [Delta Time], "
      "[BHA#]) VALUES ('O''Brien #1', '2024-03-02', '01:00', '02:00', 'Drilling', 5, 1, 1)",
      "UPDATE tblBHAINFO SET Location = 'moved' WHERE [BHA #] = 2",
      "UPDATE tblJOB SET Company = 'Renamed'",
      "UPDATE tbkactivitycode SET [Activity Code] = 'Drilled' WHERE ID = 1",
      "UPDATE QBHASUMMARY SET TDDepth = -1",
      "DELETE FROM QTD",
      "DROP TABLE QSR",
  };
  for (const char* change : changes) {
    SCOPED_TRACE(change);
    BuildReportSummaryTables(job_.db(), kJob, 1, 1);
    job_.exec(QString::fromUtf8(change));
    BuildReportSummaryTables(job_.db(), kJob, 1, 1);
    const QStringList kept = everything();
    EXPECT_EQ(kept, rebuilt());
  }
}

TEST_F(KeptSummaryTables, AnotherProgramsChangeIsSeen) {
  BuildReportSummaryTables(job_.db(), kJob, 1, 1);
  BuildSummaryTables(job_.db(), kJob);
  {
    QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "another program");
    other.setDatabaseName(job_.path());
    ASSERT_TRUE(other.open());
    QSqlQuery q(other);
    ASSERT_TRUE(q.exec("UPDATE tbljobdateitems SET [Delta Depth] = 1000 WHERE Comment = 'a'"));
    ASSERT_TRUE(q.exec("UPDATE TblJobCost SET PRICE = 1 WHERE PRICE = 75"));
    other.close();
  }
  QSqlDatabase::removeDatabase("another program");
  BuildSummaryTables(job_.db(), kJob);
  EXPECT_EQ(table("SELECT [BHA#], TDDepth FROM QTD WHERE [BHA#] = 1"), QStringList{"1|1030"});
  EXPECT_EQ(table("SELECT [Daily Cost] FROM QTOTALDAYSUMMARY WHERE date = '2024-03-01'"), QStringList{"1"});
}

// A change another program makes to the file.
void ExecElsewhere(const QString& path, const char* sql) {
  {
    QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "another program");
    other.setDatabaseName(path);
    ASSERT_TRUE(other.open());
    QSqlQuery q(other);
    ASSERT_TRUE(q.exec(QString::fromUtf8(sql))) << q.lastError().text().toStdString();
    other.close();
  }
  QSqlDatabase::removeDatabase("another program");
}

// After a few activity rows are updated on the report's own connection the kept tables are
// mended instead of built anew; whatever changed, they must equal a build from scratch, made
// here on a fresh connection to a copy of the file. The changes follow one another on the
// same database, so a mend that leaves anything behind shows in the cases after it too.
struct SummaryBuild {
  const char* name;
  int reportMode;  // 0: the inventory build
  int bha;
  QStringList tables() const { return reportMode ? DispatcherSummaryTables() : InventorySummaryTables(); }
  void run(const QSqlDatabase& db) const {
    if (reportMode) BuildReportSummaryTables(db, kJob, reportMode, bha);
    else BuildSummaryTables(db, kJob);
  }
};
void PrintTo(const SummaryBuild& b, std::ostream* os) { *os << b.name; }

class MendedSummaryTables : public SummaryTables, public ::testing::WithParamInterface<SummaryBuild> {
 protected:
  // Every row of the build's tables with its rowid, in rowid order, values exactly as stored.
  static QStringList Dump(const QSqlDatabase& db, const QStringList& tables) {
    QStringList out;
    for (const QString& t : tables) {
      QSqlQuery info = db::Exec(db, "SELECT name, type FROM pragma_table_info(?)", {t});
      while (info.next()) out << t + u'|' + info.value(0).toString() + u'|' + info.value(1).toString();
      QSqlQuery q = db::Exec(db, "SELECT rowid, * FROM " + db::QuoteIdentifier(t) + " ORDER BY rowid");
      while (q.next()) {
        QStringList cells{t};
        for (int i = 0; i < q.record().count(); ++i)
          cells << (q.value(i).isNull() ? QStringLiteral("-") : q.value(i).toString() + u':' + q.value(i).typeName());
        out << cells.join('|');
      }
    }
    return out;
  }
  static qint64 Changes(const QSqlDatabase& db) { return db::Scalar(db, "SELECT total_changes()").toLongLong(); }

  // The rows a build writes on `db`.
  static qint64 RowsWritten(const SummaryBuild& build, const QSqlDatabase& db) {
    const qint64 before = Changes(db);
    build.run(db);
    return Changes(db) - before;
  }
};

TEST_P(MendedSummaryTables, EqualABuildFromScratchWhateverChanged) {
  const SummaryBuild& build = GetParam();
  const bool inventory = build.reportMode == 0;
  // Rows of another job, enough to update more rows at once than are mended one by one.
  job_.exec(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30) "
      "INSERT INTO tbljobdateitems ([JOB ID], DATE, [START TIME], Code, [BHA#], Comment) "
      "SELECT 'Other', '2024-02-27', '01:00', 'Drilling', 1, 'z' FROM n");
  struct Case {
    const char* change;
    bool mended;           // the kept tables are mended rather than built anew
    bool inventoryMended;  // the same for the inventory, whose rows are ordered by BHA
    bool fromAnotherConnection = false;
  };
  const Case cases[] = {
      {"UPDATE tbljobdateitems SET [Delta Depth] = 77, [Surface Torque] = 9.25 WHERE Comment = 'f'", true, true},
      {"UPDATE tbljobdateitems SET Code = 'Sliding' WHERE Comment = 'a'", true, true},
      {"UPDATE tbljobdateitems SET WOB = '11' WHERE Comment = 'b';\nUPDATE tbljobdateitems SET WOB = '0.5' WHERE Comment = 'b'",
       true, true},
      {"UPDATE tbljobdateitems SET [BHA#] = 2 WHERE Comment = 'd'", true, true},
      {"UPDATE tbljobdateitems SET [START TIME] = '0800' WHERE Comment = 'b'", true, true},
      {"UPDATE tbljobdateitems SET RPM = RPM + 1, Inc = Inc / 3 WHERE [JOB ID] = 'O''Brien #1'", true, true},
      {"UPDATE tbljobdateitems SET Comment = 'y' WHERE [JOB ID] = 'Other' AND Comment = 'x'", true, true},
      {"UPDATE tbljobdateitems SET Azimuth = 1 WHERE Comment = 'm'", true, true},  // BHA 4 has no record
      {"UPDATE tbljobdateitems SET DATE = '2024-02-27' WHERE Comment = 'b'", true, true},
      {"UPDATE tbljobdateitems SET [START TIME] = '05:00' WHERE Comment = 'c'", true, true},
      {"UPDATE tbljobdateitems SET [JOB ID] = 'Other' WHERE Comment = 'e'", true, true},
      {"UPDATE tbljobdateitems SET [BHA#] = 1 WHERE Comment = 'm'", true, true},
      // A row id changed: SQLite names only the new one.
      {"UPDATE tbljobdateitems SET rowid = 1000, [JOB ID] = 'Other' WHERE Comment = 'i'", false, false},
      // Row g is deleted, unnamed, to make room for row f, which takes its row id and place.
      {"UPDATE OR REPLACE tbljobdateitems SET rowid = (SELECT rowid FROM tbljobdateitems WHERE Comment = 'g'), "
       "DATE = '2024-02-29', [START TIME] = '18:00', [BHA#] = 2 WHERE Comment = 'f'",
       false, false},
      {"REPLACE INTO tbljobdateitems (rowid, [JOB ID], DATE, [START TIME], [END TIME], Code, [Delta Depth], [Delta Time], "
       "[BHA#], Comment) SELECT rowid, [JOB ID], DATE, [START TIME], [END TIME], Code, 12, 3, [BHA#], 'h2' "
       "FROM tbljobdateitems WHERE Comment = 'h'",
       true, true},
      {"INSERT INTO tbljobdateitems ([JOB ID], DATE, [START TIME], [END TIME], Code, [Delta Depth], [Delta Time], [BHA#], "
       "Comment) VALUES ('O''Brien #1', '2024-03-01', '06:00', '06:30', 'Drilling', 5, 0.5, 2, 'new')",
       true, true},
      {"DELETE FROM tbljobdateitems WHERE Comment = 'k'", true, true},
      // The day's routine: a row added after the last, and the last taken out again.
      {"INSERT INTO tbljobdateitems ([JOB ID], DATE, [START TIME], [END TIME], Code, [Delta Depth], [Delta Time], [BHA#], "
       "Inc, Comment) VALUES ('O''Brien #1', '2024-03-02', '01:00', '02:00', 'Sliding', 7, 1, 5, 9, 'today')",
       true, true},
      {"DELETE FROM tbljobdateitems WHERE Comment = 'today'", true, true},
      {"UPDATE tbljobdateitems SET Comment = 'zz' WHERE [JOB ID] = 'Other'", false, false},
      {"UPDATE tblBHAINFO SET TFA = 0.7 WHERE [BHA #] = 2", false, false},
      {"UPDATE tbljobdateitems SET [Delta Time] = 3 WHERE Comment = 'a'", false, false, true},
      {"UPDATE tbljobdateitems SET [Delta Time] = 2.5 WHERE Comment = 'a'", true, true},
  };

  const QString copy = QFileInfo(job_.path()).dir().filePath("copy.mdb");
  build.run(job_.db());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    if (c.fromAnotherConnection) ExecElsewhere(job_.path(), c.change);
    else job_.exec(QString::fromUtf8(c.change));
    const qint64 written = RowsWritten(build, job_.db());

    QFile::remove(copy);
    {
      // Copied through a connection of its own: a copy made on the report's connection
      // counts as a change of every table there.
      QSqlDatabase reader = QSqlDatabase::addDatabase("QSQLITE", "copier");
      reader.setDatabaseName(job_.path());
      ASSERT_TRUE(reader.open());
      ASSERT_TRUE(db::CopyDatabase(reader, copy));
      reader.close();
    }
    QSqlDatabase::removeDatabase("copier");
    qint64 writtenFromScratch = 0;
    {
      const QSqlDatabase fresh = db::Open(copy);
      writtenFromScratch = RowsWritten(build, fresh);
      EXPECT_EQ(Dump(job_.db(), build.tables()), Dump(fresh, build.tables()));
    }
    db::Close(copy);
    if (inventory ? c.inventoryMended : c.mended) EXPECT_LT(written, writtenFromScratch);
    else EXPECT_EQ(written, writtenFromScratch);
  }
}

// The summaries read a narrow copy of the day summary when the database's views are ours,
// and the views themselves otherwise: both give the same tables.
TEST_P(MendedSummaryTables, TheViewsGiveWhatTheCopyGives) {
  const SummaryBuild& build = GetParam();
  // Two rows of BHA 2 sharing their start and end times with row g.
  job_.exec(
      "INSERT INTO tbljobdateitems ([JOB ID], DATE, [START TIME], [END TIME], Code, [BHA#], Inc, Azimuth) VALUES "
      "('O''Brien #1', '2024-02-29', '18:00', '24:00', 'Drilling', 2, 7, 70), "
      "('O''Brien #1', '2024-03-01', '07:00', '07:00', 'Drilling', 2, 8, 80)");
  build.run(job_.db());
  const QStringList fromCopy = Dump(job_.db(), build.tables());
  const QString view = db::Scalar(job_.db(), "SELECT sql FROM sqlite_master WHERE name = 'qdaysum0'").toString();
  // The same view written another way is not taken for ours.
  job_.exec("DROP VIEW main.qdaysum0;\n" + QString(view).replace("SELECT q.*", "SELECT  q.*"));
  build.run(job_.db());
  EXPECT_EQ(Dump(job_.db(), build.tables()), fromCopy);
}

// Over the narrow copy the summaries are worked out in one pass over its rows; they must be
// exactly what the statements over the views give: rows entered out of the log's order, ties
// on the times the surveys are picked by, empty and missing values, codes in any letter case,
// text in number columns, and BHAs whose numbers run against the log's order; and each BHA's
// last row. Then rows the pass leaves to the statements. (The hours and depths are sums exact in binary: reals are
// added in the order SQLite's plan reads the rows, which for the views is not always the
// log's order, and may differ in the last digit.)
TEST_P(MendedSummaryTables, TheOnePassGivesWhatTheStatementsGive) {
  const SummaryBuild& build = GetParam();
  job_.exec(
      "INSERT INTO tblBHAINFO ([Job no ID], [BHA #]) VALUES ('O''Brien #1', 6), ('O''Brien #1', 7);\n"
      "INSERT INTO tbljobdateitems ([JOB ID], DATE, [START TIME], [END TIME], Code, [Delta Depth], [Delta Time], "
      "[BHA#], WOB, RPM, [Surface Torque], [Start Depth], [End Depth], Inc, Azimuth, Comment) VALUES "
      "('O''Brien #1', '2024-03-05', '10:00', '11:00', 'DRILLING', 10.125, 0.125, 6, ' 12 ', 'fast', 3, 1500, 1510.1, 1.1, 11, 'p1'),"
      "('O''Brien #1', '2024-03-05', '08:00', '09:00', 'drilling', 20.25, 0.75, 6, '', 90, -2, 1400.5, 1420.7, 1.2, 12, 'p2'),"
      "('O''Brien #1', '2024-03-05', '08:00', '09:00', 'Sliding', 0.375, 0.25, 6, 'abc', 'Fast', NULL, 1420.7, 1421, 1.3, 13, 'p3'),"
      "('O''Brien #1', '2024-03-05', '09:00', '11:00', 'Mwd survey', NULL, 0.375, 6, NULL, NULL, 4.25, NULL, NULL, NULL, 14, 'p4'),"
      "('O''Brien #1', '2024-03-05', NULL, '12:00', 'Circulating', 0, 0.5, 6, '3', 80, NULL, 1421, 1421, 1.4, 15, 'p5'),"
      "('O''Brien #1', '2024-03-05', NULL, '12:00', 'Reaming', 0, 0.0625, 6, NULL, 70, NULL, 1421, 1421, 1.5, 16, 'p6'),"
      "('O''Brien #1', '2024-03-04', '23:00', '24:00', 'Jetting', 5, 1, 7, '7.5kg', 55, 1e300, 1390, 1395, 2.5, 25, 'q1'),"
      "('O''Brien #1', '2024-03-04', '22:00', '23:00', 'drilling cement', 2.5, 0.125, 7, '-1', 55.0, 0, 1387.5, 1390, 2.4, 24, 'q2'),"
      "('O''Brien #1', '2024-03-04', '21:00', '22:00', NULL, 1, 0.375, 7, NULL, NULL, NULL, NULL, NULL, 2.3, 23, 'q3'),"
      "('O''Brien #1', '2024-03-04', '20:00', '21:00', '', 1, 0.625, 7, NULL, NULL, NULL, NULL, NULL, 2.2, 22, 'q4'),"
      "('O''Brien #1', '2024-03-04', '20:00', '20:00', 'Sliding', 0, 0, 7, NULL, NULL, NULL, NULL, NULL, 2.1, 21, 'q5')");
  const QString view = db::Scalar(job_.db(), "SELECT sql FROM sqlite_master WHERE name = 'qdaysum0'").toString();
  const char* const changes[] = {
      "",
      // A row moved in the log (the kept tables mended).
      "UPDATE tbljobdateitems SET [START TIME] = '07:00', [Delta Time] = 0.875 WHERE Comment = 'p1'",
      // Text where a sum is taken: SQLite reads it as a number, the statements run.
      "UPDATE tbljobdateitems SET [Delta Depth] = 'n/a' WHERE Comment = 'q2'",
  };
  // The tables, and each BHA's last row (the BHA report's figures at the end of the run).
  const auto built = [&] {
    QStringList out = Dump(job_.db(), build.tables());
    for (int bha = 1; bha <= 8; ++bha) {
      const std::optional<QSqlRecord> last = LastDayRow(job_.db(), bha);
      out << QString::number(bha) + u'|' + (last ? last->value("Comment").toString() : QStringLiteral("none"));
    }
    return out;
  };
  for (const char* change : changes) {
    SCOPED_TRACE(change);
    job_.exec(QString::fromUtf8(change));
    build.run(job_.db());
    const QStringList onePass = built();
    job_.exec("DROP VIEW main.qdaysum0;\n" + QString(view).replace("SELECT q.*", "SELECT  q.*"));
    build.run(job_.db());
    EXPECT_EQ(built(), onePass);
    job_.exec("DROP VIEW main.qdaysum0;\n" + view);
  }
}

// The narrow copy holds each activity row once. In a file without the keys of the BHA records
// an activity row may join two records of its BHA: the build then reads the views, which give
// the row twice as they always have, also after a change on the report's connection.
TEST_P(MendedSummaryTables, AnActivityRowJoinedTwiceIsReadAsTheViewsGiveIt) {
  const SummaryBuild& build = GetParam();
  job_.exec(
      "DROP INDEX tblBHAINFO_key;\n"
      "INSERT INTO tblBHAINFO ([Job no ID], [BHA #], Location) VALUES ('O''Brien #1', 1, 'again')");
  const QString view = db::Scalar(job_.db(), "SELECT sql FROM sqlite_master WHERE name = 'qdaysum0'").toString();
  for (const char* change : {"", "UPDATE tbljobdateitems SET [Delta Depth] = 5 WHERE Comment = 'a'"}) {
    SCOPED_TRACE(change);
    job_.exec(QString::fromUtf8(change));
    ASSERT_NO_THROW(build.run(job_.db()));
    const QStringList built = Dump(job_.db(), build.tables());
    // The same view written another way is read as it stands.
    job_.exec("DROP VIEW main.qdaysum0;\n" + QString(view).replace("SELECT q.*", "SELECT  q.*"));
    build.run(job_.db());
    EXPECT_EQ(Dump(job_.db(), build.tables()), built);
    job_.exec("DROP VIEW main.qdaysum0;\n" + view);
  }
}

INSTANTIATE_TEST_SUITE_P(Builds, MendedSummaryTables,
                         ::testing::Values(SummaryBuild{"dispatcher", 1, 1}, SummaryBuild{"detailed BHA report", 4, 3},
                                           SummaryBuild{"inventory", 0, 0}),
                         [](const auto& info) {
                           return QString::fromLatin1(info.param.name).remove(' ').toStdString();
                         });

// A whole-job build holds at most 4 MiB of its temporary tables in memory while it runs (those of
// a longer job go on to the temporary file), and gives back what it kept once it outgrew that.
// The job: four years of half-hour rows, whose tables (some 11 MiB) outgrow the cap. Without
// the cap the build's peak is its tables and some 5 MiB more (15.8 MiB here); with it, 8.5 MiB.
TEST(SummaryBuildMemory, HoldsAtMostFourMiBOfItsTablesAndGivesThemBack) {
  test::JobDatabase job;
  const QString jobId = QStringLiteral("Long");
  {
    db::Transaction t(job.db());
    db::Exec(job.db(), "INSERT INTO tblJOB ([Job ID], [REPORT TIME]) VALUES (?, '0600')", {jobId});
    db::Exec(job.db(), "INSERT INTO tbkactivitycode (ID, [Activity Code]) VALUES (1, 'Drilling'), (2, 'Sliding')");
    for (int b = 1; b <= 40; ++b)
      db::Exec(job.db(), "INSERT INTO tblBHAINFO ([Job no ID], [BHA #]) VALUES (?, ?)", {jobId, b});
    QSqlQuery q(job.db());
    q.prepare(
        "INSERT INTO tbljobdateitems ([JOB ID], DATE, [START TIME], [END TIME], Code, [Start Depth], [End Depth], "
        "[BHA#], WOB, RPM, FLOWRATE, Inc, Azimuth, Comment) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const int days = 4 * 365, rows = days * 48;
    const auto time = [](int slot) {
      return QStringLiteral("%1:%2").arg(slot / 2, 2, 10, QChar('0')).arg(slot % 2 ? "30" : "00");
    };
    for (int i = 0; i < rows; ++i) {
      const QVariantList values{jobId,
                                QDate(2023, 1, 1).addDays(i / 48).toString(Qt::ISODate),
                                time(i % 48),
                                time(i % 48 + 1),
                                QString::fromLatin1(i % 3 ? "Drilling" : "Sliding"),
                                i * 1.5,
                                i * 1.5 + 1.5,
                                1 + i / (rows / 40 + 1),
                                QString::number(10 + i % 20),
                                60 + i % 40,
                                500,
                                i % 90,
                                i % 360,
                                QStringLiteral("row %1").arg(i)};
      for (const QVariant& v : values) q.addBindValue(v);
      ASSERT_TRUE(q.exec());
    }
    t.commit();
  }
  db::ReleaseCacheMemory(job.db());
  sqlite3* handle = db::NativeHandle(job.db());
  ASSERT_NE(handle, nullptr);
  const auto cacheUsed = [handle] {
    int used = 0, highwater = 0;
    sqlite3_db_status(handle, SQLITE_DBSTATUS_CACHE_USED, &used, &highwater, 0);
    return qint64(used);
  };
  sqlite3_int64 before = 0, peak = 0;
  ASSERT_EQ(sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &before, &peak, 1), SQLITE_OK);

  BuildReportSummaryTables(job.db(), jobId, 1, 1);

  sqlite3_int64 after = 0;
  ASSERT_EQ(sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &after, &peak, 0), SQLITE_OK);
  ASSERT_GT(peak, 0) << "SQLite keeps no memory statistics";
  constexpr qint64 kMiB = 1024 * 1024;
  const qint64 tables =
      db::Scalar(job.db(), "SELECT page_count * page_size FROM pragma_page_count('temp'), pragma_page_size('temp')")
          .toLongLong();
  ASSERT_GT(tables, 8 * kMiB) << "the job's tables fit in the cap: the test shows nothing";
  // The most SQLite held during the build beyond what it held before (the cap of the temporary
  // tables' cache, the job database's own cache of 2 MB, the statements' working memory) stays
  // below the size of the tables: they went on to their file.
  EXPECT_LT(peak - before, tables) << "peak " << (peak - before) / 1024 << " KiB for " << tables / 1024
                                   << " KiB of tables";
  // Given back: the caches hold next to nothing after the build.
  EXPECT_LT(cacheUsed(), kMiB);
}

// The record of rows written that mending relies on: it lists what it saw, and refuses to
// vouch whenever rows may have changed without it seeing them.
TEST(RowWrites, ListedOrRefused) {
  using Op = db::RowWrite::Op;
  using Writes = std::optional<QList<db::RowWrite>>;
  test::JobDatabase job;
  job.exec("CREATE TABLE t (a);\nINSERT INTO t (rowid, a) VALUES (1, 1), (2, 2), (3, 3)");
  struct Case {
    const char* change;
    Writes expected;
    bool fromAnotherConnection = false;
  };
  const Case cases[] = {
      {"UPDATE t SET a = a + 1 WHERE rowid > 1;\nINSERT INTO t (rowid, a) VALUES (9, 9);\nDELETE FROM t WHERE rowid = 1",
       QList<db::RowWrite>{{Op::Update, 2}, {Op::Update, 3}, {Op::Insert, 9}, {Op::Delete, 1}}},
      {"UPDATE other SET a = 1", QList<db::RowWrite>{}},  // another table's writes are not listed
      {"UPDATE t SET rowid = 20 WHERE rowid = 9", QList<db::RowWrite>{{Op::Update, 20}}},
      {"WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM n WHERE i < 1100) INSERT INTO t SELECT i FROM n",
       std::nullopt},                   // more than the record keeps
      {"DELETE FROM t", std::nullopt},  // emptied at once, row by row unseen
      {"ALTER TABLE t ADD COLUMN b", std::nullopt},
      {"DROP TABLE t;\nCREATE TABLE t (a)", std::nullopt},
      {"INSERT INTO t (a) VALUES (1)", std::nullopt, true},
  };
  job.exec("CREATE TABLE other (a);\nINSERT INTO other VALUES (0)");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    const QByteArray mark = db::WatchRowWrites(job.db(), "T");
    ASSERT_FALSE(mark.isEmpty());
    if (c.fromAnotherConnection) ExecElsewhere(job.path(), c.change);
    else job.exec(QString::fromUtf8(c.change));
    EXPECT_EQ(db::RowWritesSince(job.db(), "t", mark), c.expected);
  }
  // Inside a transaction a mark cannot be given: what was written may yet be undone.
  db::Transaction t(job.db());
  job.exec("UPDATE t SET a = 0");
  EXPECT_TRUE(db::WatchRowWrites(job.db(), "t").isEmpty());
}

}  // namespace
}  // namespace kelvane::summary
