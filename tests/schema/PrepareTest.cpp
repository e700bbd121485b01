// Preparation of the job database: upgrade of older databases, tool groups and their
// pictures, seeds, and what is refused.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSqlQuery>

#include "core/db/Database.h"
#include "core/schema/Prepare.h"
#include "core/schema/Schema.h"
#include "core/schema/Template.h"
#include "core/schema/ToolGroups.h"
#include "platform/Dialogs.h"
#include "tests/schema/SchemaFixtures.h"
#include "tests/support/ForeignDatabase.h"
#include "tests/support/TestSupport.h"

using namespace kelvane;
using namespace kelvane::test;

namespace {

// A job database as an early version of the program left it: few fields, no pipe tally,
// no metric columns, the single "Other" picture row, a field already there in another case.
const char* kOldDatabase = R"SQL(
PRAGMA application_id = 0;
CREATE TABLE tblJOB ([Job ID] TEXT, Company TEXT, Location TEXT, [Rig Name] TEXT, Country TEXT, [REPORT TIME] TEXT);
INSERT INTO tblJOB VALUES ('J-1', 'Acme Oil', 'North Field', 'Rig 7', 'USA', '0600');
CREATE TABLE tbljobdate ([Job ID] TEXT, Date DATE, DD1 TEXT);
INSERT INTO tbljobdate VALUES ('J-1', '2024-03-01', 'Smith');
CREATE TABLE tbljobdateitems ([JOB ID] TEXT, DATE DATE, [START TIME] TEXT, [END TIME] TEXT, Code TEXT, [BHA#] INTEGER);
INSERT INTO tbljobdateitems VALUES ('J-1', '2024-03-01', '0600', '0800', 'Drilling', 1);
CREATE TABLE tblBHAINFO ([Job no ID] TEXT, [BHA #] INTEGER, [BHA TYPE] TEXT, hangerdepth REAL);
INSERT INTO tblBHAINFO VALUES ('J-1', 1, 'Rotary', 1234.5);
CREATE TABLE tblBHAitems ([Job no ID] TEXT, [BHA #] INTEGER, [Item No] INTEGER, [Cost Group] TEXT);
CREATE TABLE tblbhahydinputs ([JOB ID] TEXT, [BHA #] INTEGER);
CREATE TABLE TBLJOBCASING ([JOB ID] TEXT, Size TEXT, OD REAL);
CREATE TABLE tblBHAMWDRuns ([Job no ID] TEXT, [BHA#] INTEGER, [MWDRun#] INTEGER);
CREATE TABLE tbkactivitycode (ID INTEGER, [Activity Code] TEXT);
INSERT INTO tbkactivitycode VALUES (1, 'DRILLING');
CREATE TABLE TBKTBLTOOLGROUPS ([Tool Group] TEXT, Type TEXT, Filename1 TEXT, Filename2 TEXT, X1offset REAL, X2offset REAL,
  [Filename1-90] TEXT, [Filename2-90] TEXT, [y1offset-90] REAL, [y2offset-90] REAL);
INSERT INTO TBKTBLTOOLGROUPS ([Tool Group], Type, Filename1) VALUES ('Other', 'Double Box', 'Other.bmp');
CREATE TABLE tbkCasing (Size TEXT, Weight REAL, ID REAL, OD REAL, ID1 REAL);
INSERT INTO tbkCasing VALUES ('9 5/8', 47, 8.681, 9.625, 8.525);
CREATE TABLE tbkCollars (Collar_OD TEXT, Collar_ID TEXT, [Wall Size] REAL, Weight REAL);
INSERT INTO tbkCollars VALUES ('6 1/2', '2 13/16', 1.84, 92);
CREATE TABLE tbkDrillPipe (Size TEXT, Grade TEXT, [Nominal Weight] REAL, [Actual Weight] REAL, [TJ OD] REAL,
  [Pipe ID] REAL, [Min OD] REAL, Drift REAL);
INSERT INTO tbkDrillPipe VALUES ('5', 'S', 19.5, 23, 6.625, 4.276, 6.375, 4.151);
CREATE TABLE tbkHWDP (Size TEXT, Grade TEXT, [Nominal Weight] REAL, [Actual Weight] REAL, [TJ OD] REAL,
  [Pipe ID] REAL, [Min OD] REAL, Drift REAL)
)SQL";

class Prepare : public ::testing::Test {
 protected:
  IsolatedFolders folders;
  DbFolder dbs;
  void SetUp() override { folders.create(); }

  QString oldDatabase(const QString& name = QStringLiteral("old.mdb")) {
    dbs.create(name, QString::fromUtf8(kOldDatabase));
    db::Close(dbs.path(name));
    return dbs.path(name);
  }
  QString stuff(const QString& file) const { return folders.program() + "/Bhastuff/" + file; }
  QString standard(const QString& file) const { return folders.program() + "/BHASTANDARD/" + file; }
};

}  // namespace

TEST_F(Prepare, OldDatabaseGetsEveryFieldInListOrderAndKeepsItsData) {
  const QString path = oldDatabase();
  const schema::PrepareReport report = schema::PrepareDatabase(path);
  EXPECT_TRUE(report.problem.isEmpty()) << report.problem.toStdString();
  const QSqlDatabase db = db::Open(path);

  for (const schema::Table& t : schema::Tables()) {
    const QStringList have = db::ColumnNames(db, t.name);
    ASSERT_FALSE(have.isEmpty()) << "missing table " << t.name.toStdString();
    // Every field the upgrade list names, in the list's order, after the table's own fields.
    QStringList upgrade;
    for (const schema::UpgradeField& f : schema::UpgradeList())
      if (f.table.compare(t.name, Qt::CaseInsensitive) == 0 && !upgrade.contains(f.field, Qt::CaseInsensitive))
        upgrade << f.field;
    QStringList found;
    for (const QString& c : have)
      if (upgrade.contains(c, Qt::CaseInsensitive)) found << c;
    EXPECT_EQ(found.size(), upgrade.size()) << t.name.toStdString();
  }
  const QStringList job = db::ColumnNames(db, "tblJOB");
  EXPECT_EQ(job.mid(0, 6), QStringList({"Job ID", "Company", "Location", "Rig Name", "Country", "REPORT TIME"}));
  EXPECT_EQ(job.mid(6, 3), QStringList({"Contractno", "Customerno", "KellyLength"}));
  EXPECT_EQ(job.last(), "CA_TYPE");
  // A field there in another case is not added twice.
  EXPECT_EQ(db::ColumnNames(db, "tblBHAINFO").filter("hangerdepth", Qt::CaseInsensitive).size(), 1);
  EXPECT_EQ(TableInfo(db, "TBLJOBCASING").last(), "Run_AFTER_BHA_no SMALLINT");
  EXPECT_EQ(db::ColumnNames(db, "tbljobdata"), schema::GetTable("tbljobdata").columnNames());
  EXPECT_TRUE(db::TableExists(db, "qdaysum0"));

  // The data is where it was.
  EXPECT_EQ(db::Scalar(db, "SELECT [Rig Name] || '|' || [REPORT TIME] FROM tblJOB WHERE [Job ID] = 'J-1'").toString(),
            "Rig 7|0600");
  EXPECT_DOUBLE_EQ(db::Scalar(db, "SELECT hangerdepth FROM tblBHAINFO").toDouble(), 1234.5);
  EXPECT_EQ(db::Scalar(db, "SELECT count(*) FROM tbljobdateitems").toInt(), 1);

  // The metric columns, filled with the oilfield values.
  EXPECT_DOUBLE_EQ(db::Scalar(db, "SELECT Size2 FROM tbkCasing").toDouble(), 9.625);
  EXPECT_DOUBLE_EQ(db::Scalar(db, "SELECT Collar_OD2 FROM tbkCollars").toDouble(), 6.5);
  EXPECT_DOUBLE_EQ(db::Scalar(db, "SELECT [Collar_ID2] FROM tbkCollars").toDouble(), 2.8125);
  EXPECT_DOUBLE_EQ(db::Scalar(db, "SELECT [Actual Weight2] FROM tbkDrillPipe").toDouble(), 23);

  // Tool groups: the old double-box row is retyped and the new one added beside it.
  EXPECT_EQ(db::Scalar(db, "SELECT Type FROM TBKTBLTOOLGROUPS WHERE Filename1 = 'Other.bmp'").toString(), "BB Long");
  EXPECT_EQ(db::Scalar(db, "SELECT Type FROM TBKTBLTOOLGROUPS WHERE Filename1 = 'Otherbb.bmp'").toString(),
            "Double Box");
  EXPECT_EQ(db::Scalar(db, "SELECT [Filename1-90] FROM TBKTBLTOOLGROUPS WHERE Type = 'Standard'").toString(),
            "HO90b.bmp");
  int expectedRows = 1 + 1 + schema::PreparedToolGroups().size();  // old row, hole opener, prepared rows
  EXPECT_EQ(db::Scalar(db, "SELECT count(*) FROM TBKTBLTOOLGROUPS").toInt(), expectedRows);
  db::Close(path);
}

TEST_F(Prepare, SecondRunChangesNeitherSchemaNorData) {
  const QString path = oldDatabase();
  EXPECT_FALSE(schema::PrepareDatabase(path).changes.isEmpty());
  db::Close(path);
  const QByteArray once = ReadAll(path);
  const schema::PrepareReport again = schema::PrepareDatabase(path);
  EXPECT_TRUE(again.changes.isEmpty()) << again.changes.join(", ").toStdString();
  db::Close(path);
  EXPECT_EQ(ReadAll(path), once);
}

// Earlier versions built the report tables in the file itself; what they left there holds some
// job's figures and goes, once: each program now builds them as its own TEMP tables.
TEST_F(Prepare, ReportTablesEarlierVersionsLeftInTheFileAreRemovedOnce) {
  const QString path = dbs.blank("reports.mdb");
  {
    const QSqlDatabase db = db::Open(path);
    RunSql(
        db,
        "DROP TABLE QDAYSUMMARY;"
        "CREATE TABLE QDAYSUMMARY ([BHA#] INTEGER, [Code] TEXT, [Delta Depth] REAL, [Delta Time] REAL, [Comment] TEXT);"
        "INSERT INTO QDAYSUMMARY VALUES (1, 'Drilling', 100, 2, 'another job');"
        "CREATE TABLE QBHASUMMARY ([BHA#] INTEGER, [TDDepth] REAL);"
        "INSERT INTO QBHASUMMARY VALUES (1, 100);"
        "CREATE TABLE tblPersonnel ([Name] TEXT);"
        "CREATE TABLE tblNotAReportTable ([Name] TEXT)");
    db::Close(path);
  }
  const schema::PrepareReport report = schema::PrepareDatabase(path);
  EXPECT_TRUE(report.changes.contains("removed the report tables of earlier versions"))
      << report.changes.join(", ").toStdString();
  const QSqlDatabase db = db::Open(path);
  for (const char* gone : {"QBHASUMMARY", "tblPersonnel"}) EXPECT_FALSE(db::TableExists(db, gone)) << gone;
  EXPECT_TRUE(db::TableExists(db, "tblNotAReportTable"));
  // The views' stand-in stays, empty; the views read it as before.
  EXPECT_EQ(db::Scalar(db, "SELECT count(*) FROM QDAYSUMMARY").toInt(), 0);
  EXPECT_EQ(db::Scalar(db, "SELECT count(*) FROM SUMDEPTH1").toInt(), 0);
  db::Close(path);
  const QByteArray once = ReadAll(path);
  EXPECT_TRUE(schema::PrepareDatabase(path).changes.filter("report tables").isEmpty());
  db::Close(path);
  EXPECT_EQ(ReadAll(path), once);
}

// The drilling hours of a BHA once shared Othernum4 with the motor's rotor jet: a database of
// that time gets a field of its own for them, which starts with what the hours box showed.
TEST_F(Prepare, TheDrillingHoursGetAFieldOfTheirOwnStartingWithWhatWasShown) {
  const QString path = dbs.blank("shared.mdb");
  {
    const QSqlDatabase db = db::Open(path);
    db::Exec(db, "ALTER TABLE tblBHAINFO DROP COLUMN [Prop_HoursDrilling]");
    db::Exec(db, "INSERT INTO tblBHAINFO ([Job no ID], [BHA #], Othernum4) VALUES ('J-1', 1, 12.5), ('J-1', 2, NULL)");
  }
  db::Close(path);
  const schema::PrepareReport report = schema::PrepareDatabase(path);
  EXPECT_TRUE(report.changes.contains("added field tblBHAINFO.Prop_HoursDrilling"))
      << report.changes.join(", ").toStdString();
  {
    const QSqlDatabase db = db::Open(path);
    EXPECT_EQ(
        db::Scalar(db,
                   "SELECT group_concat(coalesce(Othernum4, '-') || '/' || coalesce(Prop_HoursDrilling, '-'), ' ') "
                   "FROM (SELECT * FROM tblBHAINFO ORDER BY [BHA #])")
            .toString(),
        "12.5/12.5 -/-");
    // From now on each has its own value; a later run copies nothing again.
    db::Exec(db, "UPDATE tblBHAINFO SET Othernum4 = 3 WHERE [BHA #] = 1");
  }
  db::Close(path);
  EXPECT_TRUE(schema::PrepareDatabase(path).changes.isEmpty());
  EXPECT_EQ(
      db::Scalar(db::Open(path), "SELECT Othernum4 || '/' || Prop_HoursDrilling FROM tblBHAINFO WHERE [BHA #] = 1")
          .toString(),
      "3.0/12.5");
  db::Close(path);
}

TEST_F(Prepare, CurrentDatabaseIsLeftByteForByte) {
  const QString path = dbs.blank("current.mdb");
  db::Close(path);
  const QByteArray before = ReadAll(path);
  const schema::PrepareReport report = schema::PrepareDatabase(path);
  EXPECT_TRUE(report.problem.isEmpty());
  for (const QString& change : report.changes) EXPECT_TRUE(change.startsWith("wrote")) << change.toStdString();
  db::Close(path);
  EXPECT_EQ(ReadAll(path), before);
}

TEST_F(Prepare, PicturesAreWrittenUnderTheNamesTheRowsGive) {
  const QString path = dbs.blank("current.mdb");
  schema::PrepareDatabase(path);
  for (const schema::ToolGroupRow& row : schema::PreparedToolGroups()) {
    for (const QString& file : {row.upright, row.turned}) {
      EXPECT_FALSE(QImage(stuff(file), "BMP").isNull()) << file.toStdString();
      EXPECT_TRUE(QFileInfo::exists(standard(file))) << file.toStdString();
    }
  }
  EXPECT_TRUE(QFileInfo::exists(stuff("HO90b.bmp")));
  EXPECT_FALSE(QFileInfo::exists(stuff("HO90.bmp")));
  EXPECT_TRUE(QFileInfo::exists(stuff("HoleInPB")));  // these four names carry no extension
  const QImage upright(stuff("RSPB.bmp"), "BMP"), turned(stuff("RS90PB.bmp"), "BMP");
  EXPECT_EQ(upright.size(), turned.size().transposed());
  EXPECT_GT(upright.height(), upright.width());

  // An upright picture without its twin: both are written again, in both folders.
  WriteAll(stuff("Otherpb.bmp"), "not a picture");
  QFile::remove(stuff("Other90pb.bmp"));
  const schema::PrepareReport report = schema::PrepareDatabase(path);
  EXPECT_FALSE(QImage(stuff("Otherpb.bmp"), "BMP").isNull());
  EXPECT_FALSE(QImage(stuff("Other90pb.bmp"), "BMP").isNull());
  EXPECT_EQ(report.changes.filter("Otherpb.bmp").size(), 2);
  db::Close(path);
}

TEST_F(Prepare, FilesThatAreNotJobDatabasesAreRefusedUntouched) {
  const QString text = dbs.path("text.mdb"), foreign = dbs.path("foreign.mdb"), missing = dbs.path("missing.mdb");
  WriteAll(text, "just some text");
  {
    // Another program's SQLite file, in the default journal mode.
    QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other-program");
    other.setDatabaseName(foreign);
    ASSERT_TRUE(other.open());
    QSqlQuery(other).exec("CREATE TABLE customers (name TEXT)");
    other.close();
  }
  QSqlDatabase::removeDatabase("other-program");
  const QString truncated = dbs.path("truncated.mdb");
  const QByteArray blank = ReadAll(dbs.blank("blank.mdb"));
  WriteAll(truncated, blank.left(blank.size() / 2 + 100));
  for (const QString& path : {text, foreign, truncated}) {
    const QByteArray before = ReadAll(path);
    const schema::PrepareReport report = schema::PrepareDatabase(path);
    EXPECT_TRUE(report.problem.contains(path)) << report.problem.toStdString();
    db::Close(path);
    EXPECT_EQ(ReadAll(path), before) << path.toStdString();
  }
  EXPECT_FALSE(schema::PrepareDatabase(missing).problem.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST_F(Prepare, DatabaseLockedByAnotherProgramIsLeftAlone) {
  const QString path = oldDatabase();
  const QByteArray before = ReadAll(path);
  db::SetBusyTimeout(100);
  {
    // Another program holds the write lock (its own connection, rollback journal).
    QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other-program");
    other.setDatabaseName(path);
    ASSERT_TRUE(other.open());
    QSqlQuery lock(other);
    ASSERT_TRUE(lock.exec("BEGIN EXCLUSIVE"));
    const schema::PrepareReport report = schema::PrepareDatabase(path);
    EXPECT_FALSE(report.problem.isEmpty());
    db::Close(path);
    lock.exec("ROLLBACK");
    lock = QSqlQuery();
    other.close();
  }
  QSqlDatabase::removeDatabase("other-program");
  db::SetBusyTimeout(db::kBusyTimeoutMs);
  EXPECT_EQ(ReadAll(path), before);
}

TEST_F(Prepare, SeedsCompareWithoutRegardToCaseAndAddOnce) {
  const QString path = oldDatabase();
  schema::PrepareDatabase(path);
  const QSqlDatabase db = db::Open(path);
  RunSql(
      db,
      "DELETE FROM TBKTBLTOOLGROUPS; INSERT INTO TBKTBLTOOLGROUPS ([Tool Group], Type) VALUES ('Sensors', 'PRESSURE');"
      "DELETE FROM TBKMEASUREMENTUNITS");
  for (int run = 0; run < 2; ++run) {
    schema::SeedFlowUnit(db);
    schema::SeedLookupTables(db);
  }
  // "DRILLING" was there; "Drilling" is no seed, but the seeded codes come once each.
  EXPECT_EQ(db::Scalar(db, "SELECT count(*) FROM tbkactivitycode").toInt(), 1 + 7 + 4);
  EXPECT_EQ(db::Scalar(db, "SELECT count(*) FROM tbkactivitycode WHERE [Activity Code] = 'N/U BOPS'").toInt(), 1);
  EXPECT_EQ(db::Scalar(db, "SELECT count(*) FROM TBKCHARGEBY").toInt(), 1);
  // A type present under any group counts: no iMWD "Pressure" row.
  EXPECT_EQ(db::Scalar(db, "SELECT count(*) FROM TBKTBLTOOLGROUPS WHERE [Tool Group] = 'iMWD'").toInt(), 10);
  EXPECT_EQ(db::Scalar(db, "SELECT count(*) FROM TBKTBLTOOLGROUPS WHERE Type = 'Pressure' COLLATE NOCASE").toInt(), 1);
  QSqlQuery flow =
      db::Exec(db, "SELECT Measurement, Unit, Conversion, [Unit Description], System FROM TBKMEASUREMENTUNITS");
  ASSERT_TRUE(flow.next());
  EXPECT_EQ(flow.value(2).toString(), ".003785411");
  EXPECT_EQ(flow.value(3).toString(), QString::fromUtf8("m³/Min"));
  EXPECT_FALSE(flow.next());
  // Names from code are checked; a field beyond the table is an error for the caller.
  EXPECT_THROW(schema::AddLookupValue(db, "x", "tblJOB]; DROP TABLE tblJOB; --", 0), db::DbError);
  EXPECT_THROW(schema::AddLookupValue(db, "x", "tbkBHATYPE", 5), db::DbError);
  // The template already holds every seed.
  const QSqlDatabase blank = db::Open(dbs.blank("blank.mdb"));
  const QVariant before =
      db::Scalar(blank,
                 "SELECT (SELECT count(*) FROM tbkactivitycode) + (SELECT count(*) FROM TBKTBLTOOLGROUPS)"
                 " + (SELECT count(*) FROM TBKMEASUREMENTUNITS) + (SELECT count(*) FROM tbkBHATYPE)");
  schema::SeedFlowUnit(blank);
  schema::SeedLookupTables(blank);
  EXPECT_EQ(db::Scalar(blank,
                       "SELECT (SELECT count(*) FROM tbkactivitycode) + (SELECT count(*) FROM TBKTBLTOOLGROUPS)"
                       " + (SELECT count(*) FROM TBKMEASUREMENTUNITS) + (SELECT count(*) FROM tbkBHATYPE)"),
            before);
  db::Close(path);
}

TEST_F(Prepare, UpgradedDatabasesStayAlterable) {
  const QString path = oldDatabase();
  const schema::PrepareReport report = schema::PrepareDatabase(path);
  ASSERT_TRUE(report.problem.isEmpty()) << report.problem.toStdString();
  const QSqlDatabase db = db::Open(path);
  ASSERT_TRUE(db::TableExists(db, QStringLiteral("qdaysum0")));
  EXPECT_NO_THROW(db::Exec(db, QStringLiteral("ALTER TABLE tblJOB RENAME TO tblJOBx")));
  EXPECT_NO_THROW(db::Exec(db, QStringLiteral("ALTER TABLE tblJOBx RENAME TO tblJOB")));
}

// Another program's SQLite file that happens to have a tblJOB table is changed only with the
// user's word, and only after a copy of it as it was has been kept.
TEST_F(Prepare, ForeignFileWithAJobTableIsChangedOnlyWhenTheUserSaysYesAndIsCopiedAsideFirst) {
  for (const char* answer : {"No", "Yes"}) {
    SCOPED_TRACE(answer);
    const QString path = dbs.path(QStringLiteral("foreign-%1.mdb").arg(answer));
    MakeForeignDatabase(path, {"CREATE TABLE tblJOB ([Job ID] TEXT, Company TEXT, Customer TEXT, Amount REAL)",
                               "INSERT INTO tblJOB VALUES ('J-1', 'Acme', 'Smith', 12.5)"});
    const QByteArray before = ReadAll(path);
    const QString aside = schema::BeforeUpgradeCopyName(path);
    EXPECT_TRUE(aside.endsWith(QStringLiteral("foreign-%1.before-upgrade.mdb").arg(answer))) << aside.toStdString();

    platform::Dialogs::script({answer});
    platform::Dialogs::clearHistory();
    const schema::PrepareReport report = schema::PrepareDatabase(path);
    db::Close(path);
    ASSERT_EQ(platform::Dialogs::history().size(), 1);
    EXPECT_TRUE(platform::Dialogs::history()[0].text.contains(aside))
        << platform::Dialogs::history()[0].text.toStdString();
    EXPECT_EQ(platform::Dialogs::history()[0].buttons, "YesNo");
    if (QString(answer) == "No") {
      EXPECT_TRUE(report.declined);
      EXPECT_TRUE(report.problem.contains("left unchanged")) << report.problem.toStdString();
      EXPECT_EQ(ReadAll(path), before) << "byte for byte";
      EXPECT_FALSE(QFileInfo::exists(aside));
    } else {
      EXPECT_FALSE(report.declined);
      // Copied through the engine, which counts the copy as a change of its own in the header
      // (the change counter and the number it is valid for); every other byte as it was.
      const auto uncounted = [](QByteArray file) {
        for (const int at : {24, 92}) file.replace(at, 4, QByteArray(4, '\0'));
        return file;
      };
      EXPECT_EQ(uncounted(ReadAll(aside)), uncounted(before)) << "the copy is the file as it was";
      const QSqlDatabase db = db::Open(path);
      EXPECT_EQ(db::Scalar(db, "PRAGMA application_id").toInt(), db::kApplicationId);
      EXPECT_TRUE(db::TableExists(db, "tbljobdateitems"));
      EXPECT_EQ(db::Scalar(db, "SELECT Customer FROM tblJOB").toString(), "Smith");
      db::Close(path);
    }
  }
  platform::Dialogs::script({});
}

// Another program's file whose tblJOB lacks the fields by which jobs are listed is refused
// before anything is asked or changed, with one message.
TEST_F(Prepare, ForeignJobTableWithoutTheJobFieldsIsRefusedBeforeAnyQuestion) {
  const struct {
    const char* table;
    const char* lacking;
  } cases[] = {
      {"CREATE TABLE tblJOB (Customer TEXT, Amount REAL)", "no field Job ID and no field Company"},
      {"CREATE TABLE tblJOB ([Job ID] TEXT, Customer TEXT)", "no field Company."},
      {"CREATE TABLE tblJOB (company TEXT, Amount REAL)", "no field Job ID."},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    const QString path = dbs.path(QStringLiteral("other-%1.mdb").arg(++n));
    MakeForeignDatabase(path, {c.table});
    const QByteArray before = ReadAll(path);
    platform::Dialogs::script({"Yes"});
    platform::Dialogs::clearHistory();
    const schema::PrepareReport report = schema::PrepareDatabase(path);
    db::Close(path);
    EXPECT_TRUE(platform::Dialogs::history().isEmpty()) << "nothing is asked";
    EXPECT_TRUE(report.problem.startsWith(path + " is not a job database of this system"))
        << report.problem.toStdString();
    EXPECT_TRUE(report.problem.contains(c.lacking)) << report.problem.toStdString();
    EXPECT_TRUE(report.changes.isEmpty());
    EXPECT_EQ(ReadAll(path), before) << "byte for byte";
    EXPECT_TRUE(schema::BeforeUpgradeCopyName(path).endsWith(QStringLiteral("other-%1.before-upgrade.mdb").arg(n)))
        << "no copy was needed";
  }
  platform::Dialogs::script({});
}

// The tool face takes side letters ("L45"): a database made while it was a number gets the
// field as text, with every row, value, index and view as it was.
TEST_F(Prepare, ToolFacesStoredAsNumbersBecomeTextWithTheirValues) {
  const QString path = dbs.path(QStringLiteral("numeric-tfo.mdb"));
  {
    QSqlDatabase db = db::Create(path);
    QStringList ddl = schema::JobDatabaseDdl();
    for (QString& sql : ddl)
      sql.replace(QStringLiteral("[TFO] VARCHAR(50) COLLATE NOCASE"), QStringLiteral("[TFO] DOUBLE"));
    schema::CreateSchemaFromDdl(db, ddl);
    db::Exec(db,
             "INSERT INTO tbljobdateitems ([JOB ID], DATE, [START TIME], Code, TFO, [Start Depth], Comment) VALUES "
             "('J-1', '2024-03-01', '06:00', 'Sliding', 45, 1000, 'first'), "
             "('J-1', '2024-03-01', '08:00', 'Sliding', 12.5, 1010.5, 'second'), "
             "('J-1', '2024-03-01', '10:00', 'Drilling', NULL, 1020, NULL)");
    ASSERT_TRUE(TableInfo(db, "tbljobdateitems").contains("TFO DOUBLE"));
  }
  db::Close(path);
  const auto indexes = [](const QSqlDatabase& db) {
    return db::Scalar(db,
                      "SELECT group_concat(name) FROM (SELECT name FROM sqlite_master WHERE type = 'index' AND "
                      "tbl_name = 'tbljobdateitems' ORDER BY name)")
        .toString();
  };
  QString indexesBefore;
  {
    const QSqlDatabase db = db::Open(path);
    indexesBefore = indexes(db);
  }
  ASSERT_FALSE(indexesBefore.isEmpty());

  const schema::PrepareReport report = schema::PrepareDatabase(path);
  ASSERT_TRUE(report.problem.isEmpty()) << report.problem.toStdString();
  EXPECT_TRUE(report.changes.contains("stored tbljobdateitems.TFO as text")) << report.changes.join(", ").toStdString();
  const QSqlDatabase db = db::Open(path);
  EXPECT_TRUE(TableInfo(db, "tbljobdateitems").contains("TFO VARCHAR(50)"));
  EXPECT_EQ(db::ColumnNames(db, "tbljobdateitems"), schema::GetTable("tbljobdateitems").columnNames());
  QStringList rows;
  QSqlQuery q =
      db::Exec(db, "SELECT TFO, typeof(TFO), [Start Depth], Comment FROM tbljobdateitems ORDER BY [START TIME]");
  while (q.next())
    rows << QStringLiteral("%1:%2:%3:%4")
                .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString());
  EXPECT_EQ(rows, (QStringList{"45:text:1000:first", "12.5:text:1010.5:second", ":null:1020:"}));
  EXPECT_EQ(indexes(db), indexesBefore);
  for (const schema::View& v : schema::Views())
    EXPECT_NO_THROW(db::Scalar(db, QStringLiteral("SELECT count(*) FROM %1").arg(db::QuoteIdentifier(v.name))))
        << v.name.toStdString();
  // Side letters are kept as typed, and the text still compares without regard to case.
  db::Exec(db, "UPDATE tbljobdateitems SET TFO = 'L45' WHERE Comment = 'first'");
  EXPECT_EQ(db::Scalar(db, "SELECT TFO FROM tbljobdateitems WHERE TFO = 'l45'").toString(), "L45");
  db::Close(path);

  // Once is enough: the next start changes nothing.
  const schema::PrepareReport again = schema::PrepareDatabase(path);
  EXPECT_TRUE(again.changes.filter("TFO").isEmpty()) << again.changes.join(", ").toStdString();
}
