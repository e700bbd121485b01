// The data-source layer against fixture databases: moves, edits, bookmarks, clones,
// bound parameters, and the ways a write can be refused.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QSqlQuery>
#include <functional>

#include "core/data/DataSource.h"
#include "core/data/SqlText.h"
#include "core/db/Database.h"
#include "tests/grid/Fixture.h"

using namespace kelvane;
using namespace kelvane::data;
using kelvane::test::FixtureDb;

namespace {

// The tables differ on purpose. tbkconn declares no key, tbkcostgroup has an integer key and a
// unique name, and tblJOB has a CHECK that refuses a negative depth. The NOCASE columns let 'acme'
// match 'Acme'. Row counts and sort positions in the tests below rest on these rows, so adding one
// here shifts their numbers.
const char* kCatalogue = R"SQL(
CREATE TABLE [tbkconn] ([Connection] TEXT(50) COLLATE NOCASE, [Equivalent Connection] TEXT(50) COLLATE NOCASE);
INSERT INTO tbkconn VALUES ('4 1/2 IF', 'NC50');
INSERT INTO tbkconn VALUES ('3 1/2 IF', 'NC38');
INSERT INTO tbkconn VALUES ('6 5/8 REG', NULL);
CREATE TABLE [TBKHWDP] ([SIZE] TEXT(20) COLLATE NOCASE, [Nominal Weight] REAL, [TJ OD] REAL, [Nominal Weight2] REAL);
INSERT INTO TBKHWDP VALUES ('3 1/2', 25.3, 4.75, NULL);
INSERT INTO TBKHWDP VALUES ('5', 49.3, 6.5, NULL);
CREATE VIEW [qtbkHWDP] AS SELECT * FROM TBKHWDP ORDER BY [SIZE];
CREATE TABLE [tbkcostgroup] ([ID] INTEGER PRIMARY KEY, [COST GROUP] TEXT(30) COLLATE NOCASE NOT NULL UNIQUE);
INSERT INTO tbkcostgroup VALUES (1, 'Motors');
INSERT INTO tbkcostgroup VALUES (2, 'MWD');
CREATE TABLE [tblJOB] ([Job ID] TEXT(20) COLLATE NOCASE, [Company] TEXT(50) COLLATE NOCASE, [Active] BOOLEAN, [Spud] DATE, [Depth] REAL CHECK ([Depth] IS NULL OR [Depth] >= 0));
INSERT INTO tblJOB VALUES ('J1', 'Acme', -1, '2024-01-02', 100);
INSERT INTO tblJOB VALUES ('J2', 'Acme', 0, NULL, 200);
INSERT INTO tblJOB VALUES ('J3', 'Borel', 0, NULL, 300)
)SQL";

// Walks a clone, so the position of ds stays where the calling test left it. The company query
// below, for example, gives "J1|J2" for the job ids.
QString rowsOf(DataSource& ds, const QString& field) {
  QStringList out;
  auto c = ds.clone();
  for (c->moveFirst(); !c->eof(); c->moveNext()) out << c->value(field).toString();
  return out.join(QLatin1Char('|'));
}

}  // namespace

// Each case gives a statement and says whether writes can go to one table. A join, a list of
// tables, DISTINCT, GROUP BY or a statement that is no select gives false; a subquery's own tables
// do not count against the outer one.
TEST(SqlText, FindsTheTableWritesGoTo) {
  struct Case {
    const char* sql;
    bool single;
    const char* table;
    // The name that stands before a column in the statement: the alias where there is one ("j" for
    // [tbl JOB] j), otherwise the table's own name.
    const char* qualifier;
  } cases[] = {
      {"Select * from tbkconn order by [connection]", true, "tbkconn", "tbkconn"},
      {"SELECT * From tblBHAINFO WHERE tblBHAINFO.`Job No ID` = ? ORDER BY `BHA #`", true, "tblBHAINFO", "tblBHAINFO"},
      {"select j.* from [tbl JOB] j where j.x = 'FROM a, b'", true, "tbl JOB", "j"},
      {"Select TBKGROUPMFGLOOKUP.MFG From TBKGROUPMFGLOOKUP Where (TBKGROUPMFGLOOKUP.[TOOL GROUP] = ?) Order By MFG",
       true, "TBKGROUPMFGLOOKUP", "TBKGROUPMFGLOOKUP"},
      {"Select DISTINCT [TOOL GROUP] from tbktbltoolgroups", false, "", ""},
      {"select * from a, b", false, "a", "a"},
      {"select * from a inner join b on a.x = b.x", false, "a", "a"},
      {"select [Date] from t group by [Date]", false, "", ""},
      {"select * from t where x in (select y from u, v)", true, "t", "t"},
      {"delete from t", false, "", ""},
  };
  for (const Case& c : cases) {
    const SelectShape s = AnalyseSelect(QString::fromLatin1(c.sql));
    EXPECT_EQ(s.singleTable, c.single) << c.sql;
    // Table and qualifier are compared for single-table statements alone, so the "a" given for the
    // joins above is not checked.
    if (c.single) {
      EXPECT_EQ(s.table, QString::fromLatin1(c.table)) << c.sql;
      EXPECT_EQ(s.qualifier, QString::fromLatin1(c.qualifier)) << c.sql;
    }
  }
  // The statement's own ORDER BY and LIMIT, not a subquery's.
  const QString ordered = QStringLiteral("SELECT * FROM t WHERE x IN (SELECT y FROM u ORDER BY y LIMIT 2) ORDER BY z");
  // The statement holds ORDER twice; lastIndexOf picks the outer one, after the closing bracket.
  EXPECT_EQ(AnalyseSelect(ordered).orderAt, ordered.lastIndexOf(QStringLiteral("ORDER")));
  EXPECT_FALSE(AnalyseSelect(ordered).limited);
  EXPECT_EQ(AnalyseSelect(QStringLiteral("SELECT * FROM t")).orderAt, -1);
  EXPECT_TRUE(AnalyseSelect(QStringLiteral("SELECT * FROM t ORDER BY z LIMIT 5")).limited);
  // There is no LIMIT here: a second statement after the semicolon also sets limited, so the flag
  // covers more than that one clause.
  EXPECT_TRUE(AnalyseSelect(QStringLiteral("SELECT * FROM t; DELETE FROM t")).limited);
  // A plain or bracketed name comes back without brackets and in its own case; a whole select
  // gives an empty string.
  EXPECT_EQ(BareTableName(QStringLiteral("TBkDRILLPIPE")), QStringLiteral("TBkDRILLPIPE"));
  EXPECT_EQ(BareTableName(QStringLiteral("[tbl job]")), QStringLiteral("tbl job"));
  EXPECT_TRUE(BareTableName(QStringLiteral("select * from x")).isEmpty());
}

TEST(DataSource, MovesReadsAndFindsWithoutRegardToCase) {
  FixtureDb fx(QString::fromLatin1(kCatalogue));
  DataSource ds;
  ASSERT_TRUE(ds.setDatabasePath(fx.path()));
  ds.setRecordSource(QStringLiteral("Select * from tbkconn order by [connection]"));
  ASSERT_TRUE(ds.refresh()) << ds.lastError().toStdString();
  EXPECT_EQ(ds.recordCount(), 3);
  // A refresh that finds rows makes the first one current, so neither bof nor eof holds.
  EXPECT_EQ(ds.position(), 0);
  EXPECT_FALSE(ds.bof());
  // The ORDER BY puts '3 1/2 IF' first although it was inserted second.
  EXPECT_EQ(ds.value(QStringLiteral("CONNECTION")).toString(), QStringLiteral("3 1/2 IF"));
  EXPECT_EQ(ds.fieldIndex(QStringLiteral("equivalent connection")), 1);
  // Stepping back from row 0 leaves no current row, and a value read there is invalid rather than
  // that of the first row.
  ds.movePrevious();
  EXPECT_TRUE(ds.bof());
  EXPECT_FALSE(ds.value(0).isValid());
  ds.moveLast();
  ds.moveNext();
  EXPECT_TRUE(ds.eof());
  // The search starts from eof and still finds the row, so it does not depend on the current
  // position.
  EXPECT_TRUE(ds.findFirst(Cursor::FieldEquals(QStringLiteral("connection"), QStringLiteral("4 1/2 if"))));
  EXPECT_EQ(ds.value(1).toString(), QStringLiteral("NC50"));
  EXPECT_FALSE(ds.findFirst(Cursor::FieldEquals(QStringLiteral("connection"), QStringLiteral("none"))));
  EXPECT_EQ(ds.value(1).toString(), QStringLiteral("NC50"));  // stays where it was

  // Re-pointed at run time, with a bound parameter.
  ds.setRecordSource(QStringLiteral("select * from tblJOB where [company] = ? order by [job id]"),
                     {QStringLiteral("acme")});
  ASSERT_TRUE(ds.refresh());
  // The column's NOCASE collation makes the bound 'acme' match both Acme rows; J3 belongs to Borel
  // and is left out.
  EXPECT_EQ(rowsOf(ds, QStringLiteral("job id")), QStringLiteral("J1|J2"));
  // SQLite has no boolean or date storage class of its own, so these kinds have to come from the
  // declared column types, BOOLEAN and DATE.
  EXPECT_EQ(ds.fields()[ds.fieldIndex(QStringLiteral("Active"))].kind, FieldKind::Boolean);
  EXPECT_EQ(ds.fields()[ds.fieldIndex(QStringLiteral("Spud"))].kind, FieldKind::Date);

  // A table name as the record source.
  ds.setRecordSource(QStringLiteral("TBKhwdp"));
  // The name differs in case from the table created as TBKHWDP and still resolves to it, with
  // writing allowed.
  ASSERT_TRUE(ds.refresh());
  EXPECT_EQ(ds.recordCount(), 2);
  EXPECT_TRUE(ds.canWrite());
}

TEST(DataSource, EditAddDeleteReachTheTable) {
  FixtureDb fx(QString::fromLatin1(kCatalogue));
  DataSource ds;
  ASSERT_TRUE(ds.setDatabasePath(fx.path()));
  ds.setRecordSource(QStringLiteral("Select * from tbkconn order by [connection]"));
  ASSERT_TRUE(ds.refresh());
  // Counts from here to the end of the test. The first edit and the new row each begin and end,
  // which gives the four changes expected at least.
  QSignalSpy modes(&ds, &DataSource::editModeChanged);

  // Quotes of both kinds and a very long text reach the table as they were typed.
  const QString quoted = QStringLiteral("O'Brien \"special\" 5\"");
  // Setting a value on a current row begins the edit by itself; update writes it and returns the
  // mode to None.
  ASSERT_TRUE(ds.setValue(QStringLiteral("Equivalent Connection"), quoted));
  EXPECT_EQ(ds.editMode(), EditMode::Edit);
  ASSERT_TRUE(ds.update()) << ds.lastError().toStdString();
  EXPECT_EQ(ds.editMode(), EditMode::None);
  // Read through the fixture's own connection, so the check sees what the table holds and not what
  // the source keeps in memory.
  EXPECT_EQ(
      db::Scalar(fx.db(), QStringLiteral("select [Equivalent Connection] from tbkconn where connection = '3 1/2 IF'"))
          .toString(),
      quoted);

  ASSERT_TRUE(ds.addNew());
  EXPECT_EQ(ds.editMode(), EditMode::Add);
  ds.setValue(QStringLiteral("connection"), QStringLiteral("2 3/8 REG"));
  ASSERT_TRUE(ds.update());
  EXPECT_EQ(ds.recordCount(), 4);
  // '2 3/8 REG' would sort first, but the saved row stays at the end, index 3, where it was added:
  // saving does not sort the rows again.
  EXPECT_EQ(ds.position(), 3);  // the new row is current
  EXPECT_EQ(ds.value(0).toString(), QStringLiteral("2 3/8 REG"));
  EXPECT_EQ(ds.lastModified(), ds.bookmark());
  EXPECT_EQ(db::Scalar(fx.db(), QStringLiteral("select count(*) from tbkconn")).toInt(), 4);

  ASSERT_TRUE(ds.findFirst(Cursor::FieldEquals(QStringLiteral("connection"), QStringLiteral("4 1/2 IF"))));
  // The rows held are now 3 1/2 IF, 4 1/2 IF, 6 5/8 REG and 2 3/8 REG. Removing index 1 brings 6
  // 5/8 REG to that index and makes it current.
  ASSERT_TRUE(ds.remove());
  EXPECT_EQ(ds.value(0).toString(), QStringLiteral("6 5/8 REG"));  // the next row takes its place
  EXPECT_EQ(db::Scalar(fx.db(), QStringLiteral("select count(*) from tbkconn where connection='4 1/2 IF'")).toInt(), 0);

  // Cancel leaves the table as it was.
  ds.setValue(0, QStringLiteral("changed"));
  ds.cancelUpdate();
  EXPECT_EQ(ds.value(0).toString(), QStringLiteral("6 5/8 REG"));
  EXPECT_GE(modes.count(), 4);
}

TEST(DataSource, MovingSavesThePendingEdit) {
  FixtureDb fx(QString::fromLatin1(kCatalogue));
  DataSource ds;
  ds.setDatabasePath(fx.path());
  ds.setRecordSource(QStringLiteral("select * from tblJOB order by [job id]"));
  ASSERT_TRUE(ds.refresh());
  ds.setValue(QStringLiteral("Company"), QStringLiteral("Zeta"));
  // No update is called: the move itself saves the changed company before it leaves J1. A refused
  // save makes a move fail, as RefusedWritesLeaveTheRowAndTheTable shows.
  ASSERT_TRUE(ds.moveNext());
  EXPECT_EQ(db::Scalar(fx.db(), QStringLiteral("select company from tblJOB where [job id]='J1'")).toString(),
            QStringLiteral("Zeta"));
}

TEST(DataSource, BookmarksSurviveARefreshAndClonesShareTheRows) {
  FixtureDb fx(QString::fromLatin1(kCatalogue));
  // The name passed here is what Find looks up, without regard to case.
  DataSource ds(QStringLiteral("Test.Data1"));
  ds.setDatabasePath(fx.path());
  ds.setRecordSource(QStringLiteral("select * from tblJOB order by [job id]"));
  ASSERT_TRUE(ds.refresh());
  EXPECT_EQ(DataSource::Find(QStringLiteral("test.data1")), &ds);
  ds.moveTo(1);
  const Bookmark j2 = ds.bookmark();
  // J0 sorts before J1, so J2 goes from index 1 to index 2. A bookmark that merely held an index
  // would now lead to J1.
  fx.exec(QStringLiteral("INSERT INTO tblJOB VALUES ('J0', 'First', 0, NULL, 1)"));
  ASSERT_TRUE(ds.refresh());
  // refresh goes back to the first row, whereas requery below keeps the current row, J2.
  EXPECT_EQ(ds.position(), 0);
  ASSERT_TRUE(ds.setBookmark(j2));
  EXPECT_EQ(ds.value(QStringLiteral("job id")).toString(), QStringLiteral("J2"));
  EXPECT_EQ(ds.position(), 2);
  ASSERT_TRUE(ds.requery());
  EXPECT_EQ(ds.value(QStringLiteral("job id")).toString(), QStringLiteral("J2"));

  auto copy = ds.clone();
  copy->moveLast();
  EXPECT_EQ(copy->value(0).toString(), QStringLiteral("J3"));
  // A clone shares the rows but moves on its own: copy stands on J3 while ds stays on J2.
  EXPECT_EQ(ds.value(0).toString(), QStringLiteral("J2"));  // own position
  QSignalSpy changed(&ds, &DataSource::rowChanged);
  ASSERT_TRUE(copy->setValue(QStringLiteral("company"), QStringLiteral("Cloned")));
  ASSERT_TRUE(copy->update());
  // The clone's save is announced once by the source, which is how a view bound to ds learns that
  // a shared row changed.
  EXPECT_EQ(changed.count(), 1);
  ds.moveLast();
  EXPECT_EQ(ds.value(QStringLiteral("company")).toString(), QStringLiteral("Cloned"));

  // Deleting through the clone moves the source's position with the rows.
  ds.moveTo(3);
  copy->moveTo(1);
  // The rows are J0, J1, J2 and J3. Removing index 1 through the clone brings J3 from index 3 to
  // 2, and ds has to follow it; a position left at 3 would be past the end.
  ASSERT_TRUE(copy->remove());
  EXPECT_EQ(ds.value(0).toString(), QStringLiteral("J3"));
  EXPECT_EQ(ds.position(), 2);
}

// Two sources of one statement read once: each then holds rows of its own.
TEST(DataSource, ARefreshFromAnotherSourceTakesItsRowsAndKeepsItsOwn) {
  FixtureDb fx(QString::fromLatin1(kCatalogue));
  const QString sql = QStringLiteral("select * from tblJOB where [company] = ? order by [job id]");
  DataSource list, record;
  for (DataSource* ds : {&list, &record}) {
    ds->setDatabasePath(fx.path());
    ds->setRecordSource(sql, {QStringLiteral("Acme")});
  }
  ASSERT_TRUE(record.refresh());
  record.moveLast();
  ASSERT_TRUE(record.setValue(QStringLiteral("company"), QStringLiteral("Acme Two")));
  // J2 leaves the company in the table here. list reads afterwards and finds J1 alone, while
  // record goes on holding both rows until it takes those of list.
  ASSERT_TRUE(record.update());
  ASSERT_TRUE(list.refresh());
  // Both sources have the same statement and the same bound value, so the rows of list serve
  // record as well. The position goes back to 0, as after a refresh.
  ASSERT_TRUE(record.refreshFrom(list));
  EXPECT_EQ(record.position(), 0);
  EXPECT_EQ(rowsOf(record, QStringLiteral("company")), QStringLiteral("Acme"));
  EXPECT_EQ(rowsOf(list, QStringLiteral("company")), QStringLiteral("Acme"));

  // A write through one leaves the other's rows as they were read.
  ASSERT_TRUE(record.setValue(QStringLiteral("company"), QStringLiteral("Acme West")));
  // record stands on J1 after the refresh, so this renames J1 in the table and in its own rows. If
  // the two sources shared rows as clones do, list would show the new name too.
  ASSERT_TRUE(record.update());
  EXPECT_EQ(record.value(QStringLiteral("company")).toString(), QStringLiteral("Acme West"));
  EXPECT_EQ(list.value(QStringLiteral("company")).toString(), QStringLiteral("Acme"));
  EXPECT_EQ(db::Scalar(fx.db(), QStringLiteral("select company from tblJOB where [job id]='J1'")).toString(),
            QStringLiteral("Acme West"));
  // The delete succeeds although list still shows the company from before the other source's
  // write. record keeps counting the row it holds.
  ASSERT_TRUE(list.remove());
  EXPECT_EQ(list.recordCount(), 0);
  EXPECT_EQ(record.recordCount(), 1);

  // Another statement, or other values, are read for themselves.
  record.setRecordSource(sql, {QStringLiteral("Borel")});
  // The bound value is now Borel, while list was read for Acme. Taking the rows of list would be
  // wrong, so record reads the table and finds J3.
  ASSERT_TRUE(record.refreshFrom(list));
  EXPECT_EQ(rowsOf(record, QStringLiteral("job id")), QStringLiteral("J3"));
}

TEST(DataSource, WritesThroughASingleTableView) {
  FixtureDb fx(QString::fromLatin1(kCatalogue));
  DataSource ds;
  ds.setDatabasePath(fx.path());
  ds.setRecordSource(QStringLiteral("qtbkHWDP"));
  ASSERT_TRUE(ds.refresh());
  // The view selects from one table, and that table, not the view, is where the writes go.
  EXPECT_EQ(ds.recordSet()->updateTable(), QStringLiteral("TBKHWDP"));
  // The view sorts SIZE as text, so '5' comes after '3 1/2' and is the last row, the one the
  // queries below look for.
  ds.moveLast();
  ds.setValue(QStringLiteral("Nominal Weight"), 50.0);
  ASSERT_TRUE(ds.update()) << ds.lastError().toStdString();
  EXPECT_DOUBLE_EQ(
      db::Scalar(fx.db(), QStringLiteral("select [nominal weight] from TBKHWDP where size='5'")).toDouble(), 50.0);
  // and again: the row is found by its new values
  ds.setValue(QStringLiteral("TJ OD"), 6.625);
  // The first save changed the Nominal Weight of this keyless row. If the row were still looked up
  // by the old 49.3, this second save would find nothing.
  ASSERT_TRUE(ds.update()) << ds.lastError().toStdString();
  EXPECT_DOUBLE_EQ(db::Scalar(fx.db(), QStringLiteral("select [TJ OD] from TBKHWDP where size='5'")).toDouble(), 6.625);
}

// A save refused by a key of several columns names every column of the key and the row's
// values of it, so that the user knows which row it clashes with.
TEST(DataSource, ARefusedKeyIsNamedWithEveryColumnAndItsValues) {
  // The three tables enforce uniqueness in three ways: a primary key over two columns, a separate
  // unique index over three, and a UNIQUE column. The message has to name the columns in each
  // case.
  FixtureDb fx(QStringLiteral(
      "CREATE TABLE tbljobdate ([Job ID] TEXT COLLATE NOCASE, [Date] DATE, DD1 TEXT, PRIMARY KEY ([Job ID], [Date]));\n"
      "CREATE TABLE tbljobdateitems ([JOB ID] TEXT COLLATE NOCASE, [DATE] DATE, [START TIME] TEXT, Code TEXT);\n"
      "CREATE UNIQUE INDEX items_key ON tbljobdateitems ([JOB ID], [DATE], [START TIME]);\n"
      "CREATE TABLE tbkcostgroup ([cost group] TEXT COLLATE NOCASE UNIQUE);\n"
      "INSERT INTO tbljobdate VALUES ('KV-1', '2026-03-06', 'Al'), ('KV-1', '2026-03-07', 'Bo');\n"
      "INSERT INTO tbljobdateitems VALUES ('KV-1', '2026-03-07', '06:00', 'Drill'), "
      "('KV-1', '2026-03-07', '12:00', 'Slide');\n"
      "INSERT INTO tbkcostgroup VALUES ('MWD'), ('Motors')"));
  struct Case {
    QString source;
    bool add;  // a new row, else the first row changed
    QString field;
    QVariant value;
    QString error;
  };
  // In the first case the row of 6 March is moved to 7 March, where KV-1 already has a row. In the
  // last, Job ID is not among the selected columns, so its value is unknown and the message leaves
  // out the values altogether.
  const Case cases[] = {
      {"select * from tbljobdate order by [Date]", false, "Date", QDate(2026, 3, 7),
       "The row cannot be saved: Another row of tbljobdate has this Job ID and Date (KV-1, 2026-03-07) already."},
      {"select * from tbljobdate order by [Date]", true, "Date", QDate(2026, 3, 6),
       "The new row cannot be saved: Another row of tbljobdate has this Job ID and Date (KV-1, 2026-03-06) already."},
      {"select * from tbljobdateitems order by [START TIME]", false, "START TIME", "12:00",
       "The row cannot be saved: Another row of tbljobdateitems has this JOB ID, DATE and START TIME "
       "(KV-1, 2026-03-07, 12:00) already."},
      {"select * from tbkcostgroup order by [cost group]", false, "cost group", "mwd",
       "The row cannot be saved: Another row of tbkcostgroup has this cost group (mwd) already."},
      // A key column the rows do not show is not guessed at: the columns alone.
      {"select [Date], DD1 from tbljobdate order by [Date]", false, "Date", QDate(2026, 3, 7),
       "The row cannot be saved: Another row of tbljobdate has this Job ID and Date already."},
  };
  for (const Case& c : cases) {
    DataSource ds;
    ds.setDatabasePath(fx.path());
    ds.setRecordSource(c.source);
    ASSERT_TRUE(ds.refresh()) << c.source.toStdString();
    if (c.add) {
      ds.addNew();
      // Fills the new row from row 0 in all fields but the tested one, so that the rest of the key
      // matches. With KV-1 copied and 6 March set below, the row has the key of row 0 and must be
      // refused.
      for (int f = 0; f < ds.recordSet()->fields().size(); ++f)
        if (ds.recordSet()->fields()[f].name.compare(c.field, Qt::CaseInsensitive) != 0)
          ds.setValue(ds.recordSet()->fields()[f].name, ds.recordSet()->value(0, f));
    }
    ds.setValue(c.field, c.value);
    EXPECT_FALSE(ds.update());
    // The message shows the value as entered: 'mwd' clashes with the stored 'MWD' because the
    // column ignores case.
    EXPECT_EQ(ds.lastError().toStdString(), c.error.toStdString()) << c.source.toStdString();
    ds.cancelUpdate();
  }
}

TEST(DataSource, RefusedWritesLeaveTheRowAndTheTable) {
  FixtureDb fx(QString::fromLatin1(kCatalogue));
  DataSource ds;
  ds.setDatabasePath(fx.path());
  ds.setRecordSource(QStringLiteral("select * from tbkcostgroup order by [cost group]"));
  ASSERT_TRUE(ds.refresh());
  // An INTEGER PRIMARY KEY column is SQLite's rowid under another name, so rows of this table can
  // be found by it.
  EXPECT_EQ(ds.recordSet()->keyKind(), RecordSet::KeyKind::RowId);

  // A unique constraint refuses the change: the edit stays pending, the table unchanged.
  ds.moveTo(1);  // MWD
  // It differs from the stored 'Motors' in case alone, which the NOCASE unique column treats as a
  // duplicate.
  ds.setValue(QStringLiteral("cost group"), QStringLiteral("motors"));
  EXPECT_FALSE(ds.update());
  EXPECT_TRUE(ds.lastError().contains(QStringLiteral("cannot be saved"))) << ds.lastError().toStdString();
  // The refused text stays in the row with the edit still open, so that it can be corrected or
  // cancelled.
  EXPECT_EQ(ds.editMode(), EditMode::Edit);
  EXPECT_EQ(ds.value(1).toString(), QStringLiteral("motors"));
  // A move saves first. That save is refused again, so the move fails and the position stays.
  EXPECT_FALSE(ds.moveFirst());  // cannot leave the row with an unsaved change
  ds.cancelUpdate();
  EXPECT_EQ(ds.value(1).toString(), QStringLiteral("MWD"));
  EXPECT_EQ(db::Scalar(fx.db(), QStringLiteral("select count(*) from tbkcostgroup where [cost group]='MWD'")).toInt(),
            1);

  // Text in a numeric field never reaches the table; nor does an impossible date.
  DataSource jobs;
  jobs.setDatabasePath(fx.path());
  jobs.setRecordSource(QStringLiteral("select * from tblJOB order by [job id]"));
  ASSERT_TRUE(jobs.refresh());
  // Wrong values are stopped by setValue itself, before any update: "abc" is no number and
  // February 2024 has no 30th day. The leading space of " 12.5" does no harm.
  EXPECT_FALSE(jobs.setValue(QStringLiteral("Depth"), QStringLiteral("abc")));
  EXPECT_TRUE(jobs.lastError().contains(QStringLiteral("not a number")));
  EXPECT_FALSE(jobs.setValue(QStringLiteral("Spud"), QStringLiteral("2024-02-30")));
  EXPECT_TRUE(jobs.setValue(QStringLiteral("Depth"), QStringLiteral(" 12.5")));
  EXPECT_TRUE(jobs.setValue(QStringLiteral("Active"), false));
  // An edit is already open from the Depth and Active values. The refused text leaves Company as
  // it was and does not end that edit.
  EXPECT_FALSE(jobs.setValue(QStringLiteral("Company"), QString(10000, QLatin1Char('x'))));  // TEXT(50)
  EXPECT_EQ(jobs.value(QStringLiteral("Company")).toString(), QStringLiteral("Acme"));
  jobs.cancelUpdate();
  // -5 is a valid number, so setValue accepts it; the table's CHECK refuses it when update writes
  // the row.
  ASSERT_TRUE(jobs.setValue(QStringLiteral("Depth"), -5));
  EXPECT_FALSE(jobs.update());  // CHECK constraint
  jobs.cancelUpdate();
  // Neither 12.5 nor -5 reached the table: the first was cancelled and the second refused.
  EXPECT_DOUBLE_EQ(db::Scalar(fx.db(), QStringLiteral("select depth from tblJOB where [job id]='J1'")).toDouble(), 100);

  // A row deleted by another program while shown.
  jobs.moveTo(1);
  // Runs outside the source, which still shows J2 at index 1 and lets it be edited. The save must
  // report that the row is gone.
  fx.exec(QStringLiteral("DELETE FROM tblJOB WHERE [Job ID] = 'J2'"));
  jobs.setValue(QStringLiteral("company"), QStringLiteral("Late"));
  EXPECT_FALSE(jobs.update());
  EXPECT_TRUE(jobs.lastError().contains(QStringLiteral("no longer"))) << jobs.lastError().toStdString();
  jobs.cancelUpdate();
  // J1 and J3 remain, so the failed save did not put J2 back.
  EXPECT_EQ(db::Scalar(fx.db(), QStringLiteral("select count(*) from tblJOB")).toInt(), 2);
}

TEST(DataSource, LongTextIsRefusedByItsDeclaredSize) {
  Field f;
  f.name = QStringLiteral("Company");
  f.kind = FieldKind::Text;
  f.size = 50;
  QVariant stored;
  QString error;
  // The limit comes from the field's size, here 50, and the message states it.
  EXPECT_FALSE(CoerceValue(f, QString(10000, QLatin1Char('x')), &stored, &error));
  EXPECT_TRUE(error.contains(QStringLiteral("at most 50")));
  // Each case runs through CoerceValue on its own. "1,5" reads as 1.5 but "1,250" as 1250; an
  // empty text in a number field is accepted and stored as null; true is stored as -1, the form
  // the fixture's Active column uses; a fraction in an integer field is refused and not rounded.
  struct Case {
    FieldKind kind;
    QVariant in;
    QVariant out;
    bool ok;
  } cases[] = {
      {FieldKind::Real, QStringLiteral("6.5"), 6.5, true},
      {FieldKind::Real, QStringLiteral(""), QVariant(), true},
      // Read as every box that takes a number checks it: a decimal comma, grouped thousands.
      {FieldKind::Real, QStringLiteral("1,5"), 1.5, true},
      {FieldKind::Real, QStringLiteral("1,250"), 1250.0, true},
      {FieldKind::Real, QStringLiteral("9,8 t"), QVariant(), false},
      {FieldKind::Real, QStringLiteral("12 1/2"), QVariant(), false},
      {FieldKind::Integer, QStringLiteral("1,250"), qint64(1250), true},
      {FieldKind::Integer, QStringLiteral("12"), qint64(12), true},
      {FieldKind::Integer, QStringLiteral("1.5"), QVariant(), false},
      {FieldKind::Boolean, true, -1, true},
      {FieldKind::Boolean, QStringLiteral("0"), 0, true},
      {FieldKind::Date, QStringLiteral("2024/03/05"), QStringLiteral("2024-03-05"), true},
      {FieldKind::Date, QStringLiteral("05-Mar-24"), QStringLiteral("2024-03-05"), true},
  };
  for (const Case& c : cases) {
    Field g;
    g.name = QStringLiteral("F");
    g.kind = c.kind;
    QVariant out;
    EXPECT_EQ(CoerceValue(g, c.in, &out, &error), c.ok) << c.in.toString().toStdString();
    if (c.ok) {
      // SameValue compares across number types, so the expected int -1 matches whatever integer
      // type the coercion returns. A refused input has no result to compare.
      EXPECT_TRUE(SameValue(out, c.out)) << c.in.toString().toStdString() << " -> " << out.toString().toStdString();
    }
  }
}

// Stored values of any number type compare by value, as Val reads them.
TEST(DataSource, SameValueComparesEveryNumberTypeByValue) {
  // 65 is also the letter A when held as a char, and it still has to compare as a number here.
  for (const QVariant& v :
       {QVariant::fromValue(ushort(65)), QVariant::fromValue(ulong(65)), QVariant::fromValue(char(65)),
        QVariant::fromValue(uchar(65)), QVariant::fromValue(short(65))}) {
    EXPECT_TRUE(SameValue(v, QVariant(65.0))) << v.metaType().name();
    // Guards against a comparison that cuts the fraction off, which would make 65 and 65.5 the
    // same.
    EXPECT_FALSE(SameValue(v, QVariant(65.5))) << v.metaType().name();
  }
}

TEST(DataSource, JoinsAreReadOnlyAndBadStatementsSaySo) {
  FixtureDb fx(QString::fromLatin1(kCatalogue));
  DataSource ds;
  ds.setDatabasePath(fx.path());
  ds.setRecordSource(QStringLiteral("select a.*, b.[cost group] from tblJOB a, tbkcostgroup b"));
  ASSERT_TRUE(ds.refresh());
  // No condition joins the tables, so three jobs and two cost groups give 3 * 2 = 6 rows.
  EXPECT_EQ(ds.recordCount(), 6);
  // A row built from two tables has no single table to write to, so edits and new rows are refused
  // at the start and not at the save.
  EXPECT_FALSE(ds.canWrite());
  EXPECT_FALSE(ds.setValue(0, QStringLiteral("x")));
  EXPECT_FALSE(ds.addNew());

  ds.setRecordSource(QStringLiteral("select * from nowhere"));
  EXPECT_FALSE(ds.refresh());
  EXPECT_TRUE(ds.lastError().contains(QStringLiteral("nowhere")));
  // A failed refresh drops the six rows of the earlier statement. With no rows, bof and eof are
  // both true.
  EXPECT_EQ(ds.recordCount(), 0);
  EXPECT_TRUE(ds.bof());
  EXPECT_TRUE(ds.eof());

  DataSource missing;
  // The path names no existing file. The source has to report that, and a refresh after it fails
  // as well.
  EXPECT_FALSE(missing.setDatabasePath(fx.path() + QStringLiteral(".gone")));
  EXPECT_FALSE(missing.refresh());
}

TEST(DataSource, SaveChecksVetoAndMayStampKeys) {
  FixtureDb fx(QString::fromLatin1(kCatalogue));
  DataSource ds;
  ds.setDatabasePath(fx.path());
  ds.setRecordSource(QStringLiteral("select * from tblJOB order by [job id]"));
  ASSERT_TRUE(ds.refresh());
  // The check runs inside update, before the row is written. It may change the pending row;
  // returning false stops the save, and the text put in why becomes lastError.
  ds.addSaveCheck([](DataSource& s, bool adding, QString* why) {
    if (adding) s.setValue(QStringLiteral("Company"), QStringLiteral("Stamped"));
    if (s.value(QStringLiteral("Job ID")).toString().isEmpty()) {
      *why = QStringLiteral("A job needs its id.");
      return false;
    }
    return true;
  });
  ds.addNew();
  EXPECT_FALSE(ds.update());
  EXPECT_EQ(ds.lastError(), QStringLiteral("A job needs its id."));
  // The vetoed row is still pending, so setting its id below completes the same row and the second
  // update can succeed.
  EXPECT_EQ(ds.editMode(), EditMode::Add);
  ds.setValue(QStringLiteral("job id"), QStringLiteral("J9"));
  ASSERT_TRUE(ds.update());
  EXPECT_EQ(db::Scalar(fx.db(), QStringLiteral("select company from tblJOB where [job id]='J9'")).toString(),
            QStringLiteral("Stamped"));
}

// A new row begun by defaults and given nothing else is no row: its save (by update, by a move, by
// a refresh) adds nothing and succeeds. A value written outside the defaults makes it a row, with
// the defaults; a row begun outside them is a row whatever it holds.
TEST(DataSource, ANewRowOfDefaultsAloneIsNoRow) {
  FixtureDb fx(QString::fromLatin1(kCatalogue));
  DataSource ds;
  ds.setDatabasePath(fx.path());
  ds.setRecordSource(QStringLiteral("select * from tblJOB order by [job id]"));
  ASSERT_TRUE(ds.refresh());
  // Counts in the table itself, so a row that exists only in the source's memory would not show
  // up.
  const auto jobs = [&fx] { return db::Scalar(fx.db(), QStringLiteral("select count(*) from tblJOB")).toInt(); };
  const auto defaults = [&ds] {
    // While this object lives, the new row and the values set count as defaults. It ends with the
    // lambda, so whatever a caller sets afterwards counts as the user's own.
    const DataSource::Defaults scope(ds);
    ds.addNew();
    ds.setValue(QStringLiteral("Company"), QStringLiteral("Acme"));
    ds.setValue(QStringLiteral("Depth"), 0);
  };
  const struct {
    const char* what;
    std::function<bool()> save;
  } saves[] = {
      {"update", [&ds] { return ds.update(); }},
      {"a move", [&ds] { return ds.moveFirst(); }},
      {"a refresh", [&ds] { return ds.refresh(); }},
  };
  // Each way of saving begins with a fresh row of defaults. The count stays at the fixture's three
  // jobs, so no pass disturbs the next.
  for (const auto& save : saves) {
    SCOPED_TRACE(save.what);
    defaults();
    EXPECT_TRUE(ds.holdsOnlyDefaults());
    EXPECT_TRUE(save.save()) << ds.lastError().toStdString();
    EXPECT_EQ(ds.editMode(), EditMode::None);
    EXPECT_EQ(jobs(), 3);
  }

  defaults();
  // Set after the scope has ended, so the row now counts. The save must carry the default company
  // along with the id.
  ds.setValue(QStringLiteral("Job ID"), QStringLiteral("J4"));
  EXPECT_FALSE(ds.holdsOnlyDefaults());
  ASSERT_TRUE(ds.update());
  EXPECT_EQ(db::Scalar(fx.db(), QStringLiteral("select company from tblJOB where [job id]='J4'")).toString(),
            QStringLiteral("Acme"));

  // Begun outside a Defaults scope, so the row counts even though the one value it gets is a
  // default.
  ds.addNew();
  {
    const DataSource::Defaults scope(ds);
    ds.setValue(QStringLiteral("Company"), QStringLiteral("Borel"));
  }
  EXPECT_FALSE(ds.holdsOnlyDefaults());
  ASSERT_TRUE(ds.update());
  // The fixture's three jobs, J4, and the row just saved.
  EXPECT_EQ(jobs(), 5);
}

TEST(DataSource, MemoryTablesBehaveLikeTables) {
  DataSource ds;
  // The source has no database behind it; its rows live in memory, with these two names as
  // columns.
  ds.setMemoryTable(QStringList{QStringLiteral("File"), QStringLiteral("Size")});
  ds.resizeMemoryTable(3);
  EXPECT_EQ(ds.recordCount(), 3);
  // Row first, then column. This fills the cell directly, without a current row, an edit or an
  // update.
  ds.setMemoryValue(1, 0, QStringLiteral("b.mdb"));
  ds.moveTo(1);
  const Bookmark b = ds.bookmark();
  ds.setValue(QStringLiteral("size"), 42);
  ASSERT_TRUE(ds.update());
  ds.addNew();
  ds.setValue(0, QStringLiteral("d.mdb"));
  ASSERT_TRUE(ds.update());
  EXPECT_EQ(ds.recordCount(), 4);
  // Growing the table keeps the rows it has, and the bookmark taken before the new row and the
  // resize still leads to b.mdb.
  ds.resizeMemoryTable(5);
  ASSERT_TRUE(ds.setBookmark(b));
  EXPECT_EQ(ds.value(0).toString(), QStringLiteral("b.mdb"));
  EXPECT_EQ(ds.value(1).toInt(), 42);
  ds.moveFirst();
  // b.mdb moves up from index 1 to 0 and becomes current, as after a delete from a real table.
  ASSERT_TRUE(ds.remove());
  EXPECT_EQ(ds.value(0).toString(), QStringLiteral("b.mdb"));
}

// A source read in pages holds, at every row it is asked for, what a source read whole holds:
// read from the last row back, found by a bookmark, written on a page not read yet, and after
// its table changed under the pages (the source then reads its rows again).
TEST(DataSource, RowsReadInPagesAreTheRowsReadWhole) {
  // Makes 23 rows. The second column cycles through a, b, c (i = 1 gives 'a', i = 3 gives 'c'), so
  // ordering by g and then k scatters the insertion order: the a rows take indexes 0 to 7, the b
  // rows 8 to 15 and the c rows 16 to 22.
  const QString rows = QStringLiteral(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 23) "
      "INSERT INTO t SELECT i, substr('cab', 1 + i % 3, 1), i * 1.25 FROM n");
  FixtureDb fx(QStringLiteral("CREATE TABLE t (k INTEGER, g TEXT COLLATE NOCASE, v REAL);\n") + rows);
  const QString sql = QStringLiteral("SELECT * FROM t WHERE v >= ? ORDER BY g, k");
  // The reference: a new source without a page size, read from the table as it stands at the time
  // of the call.
  const auto whole = [&] {
    auto ds = std::make_unique<DataSource>();
    ds->setDatabasePath(fx.path());
    ds->setRecordSource(sql, {0});
    EXPECT_TRUE(ds->refresh());
    return ds;
  };
  const auto shown = [](const DataSource& ds) {
    QStringList rows;
    // Runs from the last row to the first, so a paged source has to fetch its pages in reverse;
    // prepend restores the order of the text.
    for (int r = ds.recordCount() - 1; r >= 0; --r)
      rows.prepend(QStringLiteral("%1 %2 %3")
                       .arg(ds.valueAt(r, 0).toString(), ds.valueAt(r, 1).toString(), ds.valueAt(r, 2).toString()));
    return rows.join(QLatin1Char('|')).toStdString();
  };
  enum class Step { ReadBackwards, FindLast, WriteUnread, DeleteUnread, ChangedUnder };
  // Pages of 4 and 10 leave a short last page of three rows, 1 makes each row a page, and 50 holds
  // all 23 at once.
  for (const int page : {1, 4, 10, 50}) {
    for (const Step step :
         {Step::ReadBackwards, Step::FindLast, Step::WriteUnread, Step::DeleteUnread, Step::ChangedUnder}) {
      SCOPED_TRACE(testing::Message() << "page " << page << ", step " << int(step));
      // The write, delete and change steps alter the table, so each pass starts again from the
      // same 23 rows.
      fx.exec(QStringLiteral("DELETE FROM t"));
      fx.exec(rows);
      const std::string before = shown(*whole());
      DataSource paged;
      ASSERT_TRUE(paged.setDatabasePath(fx.path()));
      paged.setRecordSource(sql, {0});
      paged.setPageRows(page);
      ASSERT_TRUE(paged.refresh()) << paged.lastError().toStdString();
      // The full count is known right after the refresh, even when most pages have not been read.
      EXPECT_EQ(paged.recordCount(), 23);
      EXPECT_EQ(paged.recordSet()->complete(), page >= 23);
      switch (step) {
        case Step::ReadBackwards: break;
        case Step::FindLast: {
          const auto all = whole();
          all->moveLast();
          // The bookmark comes from another source that read all rows. The paged one has to find
          // the row, k = 21 at index 22, without having reached it by moving.
          ASSERT_TRUE(paged.setBookmark(all->bookmark()));
          EXPECT_EQ(paged.position(), 22);
          EXPECT_EQ(paged.value(QStringLiteral("k")), all->value(QStringLiteral("k")));
          break;
        }
        case Step::WriteUnread:
          // Index 17 is k = 6, beyond the first page for sizes 1, 4 and 10. The new v of 99.5
          // still meets the condition and is no part of the ordering, so the row keeps its place
          // and can be compared by index.
          ASSERT_TRUE(paged.moveTo(17));
          ASSERT_TRUE(paged.setValue(QStringLiteral("v"), 99.5));
          ASSERT_TRUE(paged.update()) << paged.lastError().toStdString();
          break;
        case Step::DeleteUnread:
          // Index 20 is k = 15. The 22 rows left must close up the same way in both sources.
          ASSERT_TRUE(paged.moveTo(20));
          ASSERT_TRUE(paged.remove()) << paged.lastError().toStdString();
          break;
        case Step::ChangedUnder: {
          // A row that comes first in the order, and one of the last page gone, after the count.
          db::Exec(db::Open(fx.path()), "INSERT INTO t VALUES (30, 'A', 0)");
          db::Exec(db::Open(fx.path()), "DELETE FROM t WHERE k = 23");
          QSignalSpy outdated(paged.recordSet().get(), &RecordSet::outdated);
          paged.valueAt(22, 0);
          // A source that already holds all its rows asks for no page and so notices nothing; the
          // others must signal once, however many pages they have left.
          EXPECT_EQ(outdated.count(), page >= 23 ? 0 : 1);
          // What the signal sets off may be waiting in the event queue, so the queue is run before
          // the rows are looked at.
          QCoreApplication::processEvents();
          // One row was added and one deleted, so the count alone would not reveal the change; the
          // comparison of the rows does.
          EXPECT_EQ(paged.recordCount(), 23);
          // Rows all read at once are shown as read, until they are read again.
          if (page >= 23) {
            EXPECT_EQ(shown(paged), before);
            // Skips the last comparison, which reads the changed table and would rightly differ
            // from rows read before the change.
            continue;
          }
          break;
        }
      }
      // The reference is read after the step, so it includes whatever the step wrote, deleted or
      // changed.
      EXPECT_EQ(shown(paged), shown(*whole()));
    }
  }
}
