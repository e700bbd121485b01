// The registry against the databases it produces: table layout, binding orders, job keys,
// the views and the rows of the blank template.

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QSet>

#include "core/db/Database.h"
#include "core/format/FieldValue.h"
#include "core/schema/Schema.h"
#include "core/schema/Template.h"
#include "tests/schema/SchemaFixtures.h"

using namespace kelvane;
using namespace kelvane::test;

namespace {

// Yields the same "name TYPE" strings that TableInfo reads from a database, so the two lists can
// be compared whole. Column names go in with their blanks, so a column named Job ID declared TEXT
// becomes "Job ID TEXT".
QStringList registryInfo(const schema::Table& t) {
  QStringList info;
  for (const schema::Column& c : t.columns) info << c.name + QLatin1Char(' ') + schema::DeclaredType(c);
  return info;
}

// Checks one database file against the whole registry. It uses only EXPECT checks, which do not
// return on failure, so one run reports each table that differs and still reaches the close at the
// end. The installed templates need that close, since no DbFolder knows their paths.
void expectMatchesRegistry(const QString& path) {
  SCOPED_TRACE(path.toStdString());
  const QSqlDatabase db = db::Open(path);
  for (const schema::Table& t : schema::Tables()) {
    EXPECT_EQ(TableInfo(db, t.name), registryInfo(t)) << t.name.toStdString();
  }
  // Views are checked by name only; what they compute is tested in
  // StoredQueriesCrossTabulateDrillingAndSliding.
  for (const schema::View& v : schema::Views()) EXPECT_TRUE(db::TableExists(db, v.name)) << v.name.toStdString();
  EXPECT_EQ(db::Scalar(db, QStringLiteral("PRAGMA user_version")).toInt(), schema::kSchemaVersion);
  EXPECT_EQ(db::Scalar(db, QStringLiteral("PRAGMA application_id")).toInt(), db::kApplicationId);
  db::Close(path);
}

}  // namespace

TEST(Registry, BlankDatabasesHoldEveryTableInRegistryOrder) {
  DbFolder folder;
  expectMatchesRegistry(folder.blank(QStringLiteral("new.mdb")));
  // The installed templates are the same as a freshly made one.
  for (const QString& name : {schema::kBlankJobDatabase, schema::kMasterBlankDatabase}) {
    const QString installed = ShareDir() + QLatin1Char('/') + name;
    // ASSERT ends the test here, so a template that is not installed is reported by its path and
    // no attempt is made to open it.
    ASSERT_TRUE(QFileInfo::exists(installed)) << installed.toStdString();
    expectMatchesRegistry(installed);
  }
}

// Only the leading columns are pinned. Columns may be added after them, but putting one in between
// or swapping two shifts the positions that callers rely on.
TEST(Registry, TablesReadByPositionKeepTheirOrder) {
  struct Case {
    const char* table;
    QStringList leading;
  };
  const Case cases[] = {
      {"tbljobunits", {"JOB ID", "Measurement", "Unit", "Conversion", "Unit Label"}},
      {"tbljobdata", {"JOBID", "KELLYHEIGHT", "BITTOSENSOR", "BHALENGTH", "StartDepth"}},
      {"TblJobCost",
       {"JOB ID", "GROUP", "ITEM IDENTIFIER", "IDENTIFIER DESCRIPTION", "CHARGE METHOD", "UNITS", "CHARGE TO APPLY",
        "MAXIMUM CHARGE", "Minimum Charge", "PRICE", "Date", "Memo"}},
      {"TBKMEASUREMENTUNITS", {"ID", "Measurement", "Unit", "Conversion", "Unit Description", "System"}},
      {"tbkShipping",
       {"ID", "Name", "Address1", "Address2", "Address3", "City", "State", "Country", "Zip_Code", "Phone"}},
      {"TBKTBLTOOLGROUPS",
       {"Tool Group", "Type", "Filename1", "Filename2", "X1offset", "X2offset", "Filename1-90", "Filename2-90",
        "y1offset-90", "y2offset-90"}},
      {"tbkactivitycode", {"ID", "Activity Code"}},
      {"tblBHAINFO", {"Job no ID", "BHA #"}},
      {"tblBHAitems", {"Job no ID", "BHA #", "Item No"}},
      {"TBLJOBINVENTORY", {"JOBID", "JOB NO", "Tool Group", "Tool Type", "Serial Number", "ON SITE"}},
      {"tbljobsurveys", {"Jobid", "curveno", "MD", "INC", "AZimuth", "Type", "COmment"}},
      {"tbkCasing", {"Size", "Weight", "ID", "OD", "ID1", "Size2", "Weight2", "ID2", "OD2"}},
      {"tbkCollars",
       {"Collar_OD", "Collar_ID", "Wall Size", "Weight", "Collar_ID2", "Collar_OD2", "Weight2", "Wall Size2"}},
      {"tbkHWDP",
       {"Size", "Grade", "Nominal Weight", "Actual Weight", "TJ OD", "Pipe ID", "Min OD", "Drift", "Nominal Weight2",
        "Actual Weight2", "TJ OD2", "Pipe ID2", "Min OD2", "Drift2"}},
  };
  for (const Case& c : cases) {
    const schema::Table& t = schema::GetTable(QString::fromLatin1(c.table));
    // mid returns fewer names when the table is shorter than the list, so a lost trailing column
    // fails the comparison as well. For tblBHAINFO just the first two columns are compared.
    EXPECT_EQ(t.columnNames().mid(0, c.leading.size()), c.leading) << c.table;
    for (int i = 0; i < c.leading.size(); ++i) EXPECT_EQ(schema::ColumnAt(c.table, i), c.leading[i]);
  }
  // The unit table has exactly five columns, at positions 0 to 4, so 5 is the first position past
  // the end. ColumnAt answers an empty name there and for an unknown table, while at() on the
  // table itself throws.
  EXPECT_EQ(schema::ColumnAt("tbljobunits", 5), QString());
  EXPECT_EQ(schema::ColumnAt("no such table", 0), QString());
  EXPECT_THROW(schema::GetTable("tbljobunits").at(99), std::out_of_range);
}

// The key column is spelled differently from table to table, and one name holds two blanks. Code
// that builds a statement for a job therefore has to ask JobKey for the name instead of assuming
// one.
TEST(Registry, JobKeysAndTheTablesThatTravelTogether) {
  const std::pair<const char*, const char*> keys[] = {
      {"tblJOB", "Job ID"},          {"tbljobdate", "Job ID"},       {"tbljobdateitems", "Job ID"},
      {"tblbhahydinputs", "Job ID"}, {"TblJobCost", "Job ID"},       {"tblJobCasing", "Job ID"},
      {"tblReturned", "Job ID"},     {"tblsershipjob", "Job ID"},    {"tblshiporder", "Job ID"},
      {"tblBHAINFO", "Job no ID"},   {"tblBHAitems", "Job no ID"},   {"tblBHAMWDRuns", "Job no ID"},
      {"TBLJOBINVENTORY", "JOBID"},  {"tbljobsurvinfo", "JOBID"},    {"tbljobsurveys", "JOBID"},
      {"tbljobtargets", "JOBID"},    {"tbljobdata", "JOBID"},        {"tbljobpipetally", "JOBID"},
      {"tbljobunits", "Job Id"},     {"tblserreturnjob", "JOB  ID"},
  };
  for (const auto& [table, key] : keys) {
    // Upper-casing both sides leaves the spelling of case open but keeps the blanks significant:
    // "JOB  ID" with two blanks does not equal "JOB ID".
    EXPECT_EQ(schema::JobKey(table).toUpper(), QString::fromLatin1(key).toUpper()) << table;
    EXPECT_EQ(schema::ColumnIndex(table, key), 0) << table;  // the job id always comes first
  }
  // A catalogue table belongs to no job, and an empty key is how JobKey says so.
  EXPECT_EQ(schema::JobKey("TBKCASING"), QString());

  const QStringList& travelling = schema::TravellingJobTables();
  // This has to be an ASSERT, because first() and last() below may not be called on an empty list.
  ASSERT_EQ(travelling.size(), 15);
  EXPECT_EQ(travelling.first(), "tblBHAMWDRuns");
  EXPECT_EQ(travelling.last(), "tbljobsurveys");
  for (const QString& t : travelling) {
    // Stops before the pointer is followed on the next line if the list names a table the registry
    // does not have.
    ASSERT_NE(schema::FindTable(t), nullptr) << t.toStdString();
    EXPECT_EQ(schema::FindTable(t)->kind, schema::TableKind::Job);
    EXPECT_FALSE(schema::JobKey(t).isEmpty()) << t.toStdString();
  }
  // A set drops repeats, so a table listed twice would leave 14 names here and fail, even though
  // the list itself still counts 15.
  EXPECT_EQ(QSet<QString>(travelling.begin(), travelling.end()).size(), 15);
}

TEST(Registry, NamesCompareWithoutRegardToCase) {
  // The pointers are compared, not the contents: both spellings must lead to the same registry
  // entry.
  EXPECT_EQ(schema::FindTable("TBLJOB"), schema::FindTable("tbljob"));
  EXPECT_EQ(schema::ColumnIndex("TBLJOB", "job id"), 0);
  EXPECT_EQ(schema::ColumnIndex("tblbhainfo", "hangerdepth"), schema::ColumnIndex("tblBHAINFO", "HangerDepth"));
  // The argument is looked up as one whole name, so text that merely begins with a known table
  // name finds nothing.
  EXPECT_EQ(schema::FindTable("tblJOB; DROP TABLE tblJOB"), nullptr);
  // SQLite keeps sqlite_master in every database, yet it is not a registry table. GetTable throws
  // for such a name where FindTable answers null.
  EXPECT_THROW(schema::GetTable("sqlite_master"), std::invalid_argument);
  EXPECT_TRUE(schema::IsTemporaryTable("qdaysummary"));
  EXPECT_NE(schema::FindView("QDAYSUM0"), nullptr);
}

TEST(Registry, UpgradeFieldsFollowTheBaseColumnsInListOrder) {
  // Columns an upgrade appends must sit at the end of the template's tables too, so that
  // positions agree between upgraded and new databases.
  for (const schema::Table& t : schema::Tables()) {
    // The expected tail of the table: first its upgrade fields in list order, then its metric
    // columns. A field listed more than once for a table counts once, at its first place, because
    // a table can hold a column only once.
    QStringList expected;
    for (const schema::UpgradeField& f : schema::UpgradeList())
      if (f.table.compare(t.name, Qt::CaseInsensitive) == 0 && !expected.contains(f.field, Qt::CaseInsensitive))
        expected << f.field;
    for (const schema::MetricColumn& m : schema::MetricColumns())
      if (m.table.compare(t.name, Qt::CaseInsensitive) == 0) expected << m.column;
    const QStringList names = t.columnNames();
    // Compares as many trailing names as were expected. For a table without upgrades the list is
    // empty and mid starts at the very end, so the check passes with two empty lists.
    EXPECT_EQ(names.mid(names.size() - expected.size()), expected) << t.name.toStdString();
  }
  // Counts the rows of the list, including those that name the same field again, so it can exceed
  // the number of columns the upgrades add. Adding an upgrade means changing this number.
  EXPECT_EQ(schema::UpgradeList().size(), 161);
  // Every upgrade row names a table of the registry.
  for (const schema::UpgradeField& f : schema::UpgradeList()) {
    const schema::Table* t = schema::FindTable(f.table);
    ASSERT_NE(t, nullptr) << f.table.toStdString();
    const schema::Column* c = t->find(f.field);
    ASSERT_NE(c, nullptr);
    // An upgraded database gets the type from the list and a new one gets it from the registry, so
    // a difference would give the same column two types.
    EXPECT_EQ(c->type, f.type) << f.field.toStdString();
    if (f.type == schema::FieldType::Text) {
      // A size of 0 in the upgrade list means none was given, and the registry column must then
      // carry the default text size.
      EXPECT_EQ(c->size, f.size ? f.size : schema::kDefaultTextSize);
    }
  }
}

TEST(Registry, TextComparesWithoutRegardToCaseAndTheTwoBlankKeyIsItsOwnName) {
  DbFolder folder;
  // The comparisons below name no collation in their SQL, so matching "Well-7" with "WELL-7" has
  // to come from the database itself.
  const QSqlDatabase db = db::Open(folder.blank(QStringLiteral("job.mdb")));
  schema::InsertRow(db, "tblserreturnjob", {"JOB  ID", "RETURN #", "TOOL GROUP", "SERIAL #"},
                    {"Well-7", "00001", "MWD", "A100"});
  EXPECT_EQ(db::Scalar(db, "SELECT count(*) FROM [tblserreturnjob] WHERE [JOB  ID] = ?", {"WELL-7"}).toInt(), 1);
  EXPECT_EQ(db::Scalar(db, "SELECT count(*) FROM [tblserreturnjob] WHERE [job  id] = 'well-7'").toInt(), 1);
  // Case is ignored in column names but blanks are not. A name in square brackets that matches no
  // column is an error in SQLite, not a piece of text, so the single-blank spelling throws.
  EXPECT_THROW(db::Scalar(db, "SELECT count(*) FROM [tblserreturnjob] WHERE [JOB ID] = 'Well-7'"), db::DbError);
  // Unknown fields never reach SQL text.
  EXPECT_THROW(schema::InsertRow(db, "tblJOB", {"Job ID", "Nonsense"}, {"x", 1}), db::DbError);
  // The job key of tblJOB is unique, whatever the case.
  schema::InsertRow(db, "tblJOB", {"Job ID"}, {"abc"});
  // "ABC" collides with the "abc" inserted just before. With a case-sensitive key both rows would
  // go in and one job could exist twice.
  EXPECT_THROW(schema::InsertRow(db, "tblJOB", {"Job ID"}, {"ABC"}), db::DbError);
}

// The views turn one row per activity into one row per BHA#, with a column each for drilling and
// sliding. The six sample rows cover codes in mixed case, a BHA# without sliding, and one with
// neither activity.
TEST(Registry, StoredQueriesCrossTabulateDrillingAndSliding) {
  DbFolder folder;
  const QSqlDatabase db = db::Open(folder.blank(QStringLiteral("job.mdb")));
  // The summary table the reports build, reduced to what the views read.
  RunSql(db,
         "DROP TABLE QDAYSUMMARY;"
         "CREATE TABLE QDAYSUMMARY ([BHA#] INTEGER, [Code] TEXT, [Delta Depth] DOUBLE, [Delta Time] DOUBLE);"
         "INSERT INTO QDAYSUMMARY VALUES (1, 'DRILLING', 100, 2);"
         "INSERT INTO QDAYSUMMARY VALUES (1, 'drilling', 50, 1);"
         "INSERT INTO QDAYSUMMARY VALUES (1, 'Sliding', 30, 1.5);"
         "INSERT INTO QDAYSUMMARY VALUES (2, 'Drilling', 80, 4);"
         "INSERT INTO QDAYSUMMARY VALUES (3, 'Circulating', 0, 3);"
         "INSERT INTO QDAYSUMMARY VALUES (3, 'Homemade Code', 0, 1)");
  // The activity code as the lookup spells it; codes the lookup does not know stay as typed.
  EXPECT_EQ(db::Scalar(db, "SELECT [ACTIVITY code] FROM qdaysum0 WHERE [Code] = 'DRILLING' COLLATE BINARY").toString(),
            "Drilling");
  // BHA# 3 has two rows, so the time of 1 picks out the one whose code is not in the lookup table.
  EXPECT_EQ(db::Scalar(db, "SELECT [ACTIVITY code] FROM qdaysum0 WHERE [BHA#] = 3 AND [Delta Time] = 1").toString(),
            "Homemade Code");
  // The depth and time views are joined on BHA#, and the ordering makes each next() below step to
  // BHA# 1, 2 and 3 in turn.
  QSqlQuery q = db::Exec(db,
                         "SELECT d.[BHA#], d.Drilling, d.Sliding, t.Drilling, t.Sliding FROM SUMDEPTH1 d "
                         "JOIN SUMTIME1 t ON t.[BHA#] = d.[BHA#] ORDER BY d.[BHA#]");
  ASSERT_TRUE(q.next());
  // 100 from 'DRILLING' plus 50 from 'drilling': both spellings fall into the same column. The
  // time in column 3 adds up likewise, 2 + 1 = 3.
  EXPECT_EQ(q.value(1).toDouble(), 150);
  EXPECT_EQ(q.value(2).toDouble(), 30);
  EXPECT_EQ(q.value(3).toDouble(), 3);
  EXPECT_EQ(q.value(4).toDouble(), 1.5);
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(1).toDouble(), 80);
  // The cell is null and not 0, so a report can tell "did not slide" from "slid for no depth".
  EXPECT_TRUE(q.value(2).isNull());  // no sliding: an empty cell
  ASSERT_TRUE(q.next());
  // BHA# 3 only circulated and used a homemade code, yet it keeps its row, with the drilling cell
  // empty.
  EXPECT_TRUE(q.value(1).isNull());
  // There are exactly three rows. Reading past the last one also finishes the SELECT, which
  // matters because SQLite refuses to drop a table that a statement is still reading.
  EXPECT_FALSE(q.next());
  // The reports drop and rebuild the summary table; the views follow it.
  RunSql(
      db,
      "DROP TABLE QDAYSUMMARY; CREATE TABLE QDAYSUMMARY ([BHA#] INTEGER, [Code] TEXT, [Delta Depth] DOUBLE, [Delta Time] DOUBLE, [Extra] TEXT)");
  // SQLite resolves the tables of a view when the view is used, so it finds the new, empty table,
  // and the additional column does not disturb it.
  EXPECT_EQ(db::Scalar(db, "SELECT count(*) FROM SUMDEPTH1").toInt(), 0);
  EXPECT_EQ(db::Scalar(db, "SELECT count(*) FROM qTBKDRILLPIPE").toInt(),
            db::Scalar(db, "SELECT count(*) FROM tbkDrillPipe").toInt());
}

TEST(Registry, TemplateCarriesUnitSystemsCataloguesAndLists) {
  DbFolder folder;
  const QSqlDatabase db = db::Open(folder.blank(QStringLiteral("job.mdb")));
  // Every quantity has an oilfield and a metric unit (the currency follows a job's country).
  EXPECT_EQ(
      db::Scalar(db, "SELECT count(DISTINCT upper(Measurement)) FROM TBKMEASUREMENTUNITS WHERE System = 'ENGLISH'")
          .toInt(),
      19);
  // One quantity fewer than the 19 counted above. Names are upper-cased before counting, so two
  // spellings of one quantity count once.
  EXPECT_EQ(
      db::Scalar(db, "SELECT count(DISTINCT upper(Measurement)) FROM TBKMEASUREMENTUNITS WHERE System = 'SII'").toInt(),
      18);
  // Compared as text on purpose: the factor is stored with a leading point, and a detour through a
  // number would give "0.003785411".
  EXPECT_EQ(db::Scalar(db, "SELECT Conversion FROM TBKMEASUREMENTUNITS WHERE Unit = 'Cubic Meters/Min'").toString(),
            ".003785411");
  EXPECT_EQ(db::Scalar(db, "SELECT count(*) FROM tbkCasing WHERE Size IN ('Riser', 'Open')").toInt(), 2);
  // The size is text with a fraction in it while the weight is a number, and it takes both to pick
  // out one casing.
  EXPECT_DOUBLE_EQ(db::Scalar(db, "SELECT ID FROM tbkCasing WHERE Size = '9 5/8' AND Weight = 47").toDouble(), 8.681);
  EXPECT_EQ(db::Scalar(db, "SELECT count(*) FROM tbkDrillPipe WHERE [Actual Weight2] IS NULL").toInt(), 0);
  for (const char* code : {"Drilling", "Sliding", "Circulating", "Reaming", "Jetting", "Drilling Cement", "MWD Survey"})
    EXPECT_EQ(db::Scalar(db, "SELECT count(*) FROM tbkactivitycode WHERE [Activity Code] = ?", {code}).toInt(), 1)
        << code;
  // A tool group may have several rows, so its name alone does not identify one.
  EXPECT_EQ(db::Scalar(db, "SELECT count(*) FROM TBKTBLTOOLGROUPS WHERE [Tool Group] = 'Hole Opener'").toInt(), 3);
  // The catalogues come filled, but a blank template must not bring a job of its own.
  EXPECT_EQ(db::Scalar(db, "SELECT count(*) FROM tblJOB").toInt(), 0);
}

TEST(Registry, FieldReadsTakeTheirTypeFromTheRegistry) {
  DbFolder folder;
  // An older database that declared a number field as text.
  const QSqlDatabase db = folder.create("old.mdb",
                                        "CREATE TABLE tblBHAINFO ([Job no ID] TEXT, ShoeDepth TEXT, RunNo TEXT);"
                                        "INSERT INTO tblBHAINFO ([Job no ID]) VALUES ('J')");
  // Runs the query anew for each call, so a read after the resolver is installed takes nothing
  // over from a read before it. The table holds one row, in which only the job id has a value.
  auto read = [&](const char* field) {
    QSqlQuery q = db::Exec(db, "SELECT [ShoeDepth], [RunNo], [Job no ID] FROM tblBHAINFO");
    q.next();
    return GetFieldValue(q, field);
  };
  // Holds only while no resolver is installed, so this line depends on other tests leaving none
  // behind.
  EXPECT_EQ(read("ShoeDepth").toString(), QString());  // the declaration alone says text
  schema::InstallFieldTypeResolver();
  EXPECT_EQ(read("ShoeDepth").toDouble(), 0);  // an empty Single reads as 0
  // The check above cannot tell the difference alone, since an empty value also converts to 0.
  // Only the text shows a real zero: "0" instead of "".
  EXPECT_TRUE(read("ShoeDepth").toString() == "0");
  EXPECT_EQ(read("RunNo").toString(), QString());
  EXPECT_EQ(read("Job no ID").toString(), "J");
  // The resolver is shared by the whole program, so it is taken out again before another test
  // reads fields.
  SetDeclaredTypeResolver({});
}

TEST(Registry, BlankDatabasesStayAlterable) {
  // The views must not stand over a missing table, or SQLite refuses every rename and dropped
  // column in the whole database.
  DbFolder folder;
  const QSqlDatabase db = db::Open(folder.blank(QStringLiteral("job.mdb")));
  // Reading the view makes SQLite resolve the tables beneath it, so this fails if the blank
  // database lacks the summary table.
  EXPECT_EQ(db::Scalar(db, "SELECT COUNT(*) FROM qdaysum0").toInt(), 0);
  // Each change is undone by the next statement, so the layout ends as it began. SQLite checks the
  // stored views on a rename and on a dropped column, which is where a view over a missing table
  // would stop it.
  RunSql(db,
         "ALTER TABLE tblJOB RENAME TO tblJOBx;"
         "ALTER TABLE tblJOBx RENAME TO tblJOB;"
         "ALTER TABLE tblJobCost ADD COLUMN Scratch TEXT;"
         "ALTER TABLE tblJobCost DROP COLUMN Scratch");
  EXPECT_TRUE(db::TableExists(db, QStringLiteral("tblJOB")));
}
