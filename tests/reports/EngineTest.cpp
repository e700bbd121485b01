// The report engine driven by small test reports: event order, data binding, grouping and
// summaries, page flow, late-bound page counts, sub-reports, charts, drawing, contents.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <limits>

#include "core/db/Database.h"
#include "tests/reports/ReportFixtures.h"
#include "tests/support/OwnFolder.h"
#include "tests/support/TestSupport.h"
#include "ui/report/engine/Fonts.h"
#include "ui/report/engine/PageRenderer.h"
#include "ui/report/engine/Report.h"

using namespace kelvane;
using namespace kelvane::reports;
using kelvane::test::FixtureDatabase;
using kelvane::test::PageText;

namespace {

// Reports turn the program's printer; every test starts from portrait.
class ReportEngine : public ::testing::Test {
 protected:
  void SetUp() override { SetPrinterOrientation(Orientation::Portrait); }
  void TearDown() override { SetPrinterOrientation(Orientation::Portrait); }
};

const QStringList kItems = {
    "CREATE TABLE tblItems ([Item No] INTEGER, [Grp] TEXT COLLATE NOCASE, [Name] TEXT, [Qty] REAL)",
    "INSERT INTO tblItems VALUES (1, 'Motors', 'Motor A', 2)",
    "INSERT INTO tblItems VALUES (2, 'motors', 'Motor B', 3)",
    "INSERT INTO tblItems VALUES (3, 'Bits', 'Bit C', 5)",
};

// Records every event with the current row's item number.
class EventReport : public Report {
 public:
  QStringList log;
  EventReport() : Report(QStringLiteral("EventReport")) {
    addSection(SectionKind::ReportHeader, "ReportHeader", 300);
    addSection(SectionKind::PageHeader, "PageHeader", 300);
    addGroup("GroupHeader1", "GroupFooter1", "Grp", 300, 300);
    addSection(SectionKind::Detail, "Detail", 300);
    addSection(SectionKind::PageFooter, "PageFooter", 300);
    addSection(SectionKind::ReportFooter, "ReportFooter", 300);
    for (Section* s : sections()) {
      const QString n = s->name();
      s->onFormat = [this, n] { note(n + ".Format"); };
      s->onBeforePrint = [this, n] { note(n + ".BeforePrint"); };
      s->onAfterPrint = [this, n] { note(n + ".AfterPrint"); };
    }
  }
  void note(const QString& what) {
    const QString row = fieldText("Item No");
    log << (row.isEmpty() ? what : what + "@" + row);
  }
  void Initialize() override { log << "Initialize"; }
  void ReportStart() override { note("ReportStart"); }
  void PageStart() override { log << QString("PageStart %1").arg(pageNumber()); }
  void PageEnd() override { log << QString("PageEnd %1").arg(pageNumber()); }
  void ReportEnd() override { log << "ReportEnd"; }
};

QStringList Expand(const QString& section, const QString& row) {
  return {section + ".Format@" + row, section + ".BeforePrint@" + row, section + ".AfterPrint@" + row};
}

}  // namespace

TEST_F(ReportEngine, EventOrderIsTheContract) {
  FixtureDatabase db(kItems);
  EventReport report;
  report.initialize();  // the creator binds after Initialize
  report.dataControl.databaseName = db.path();
  report.dataControl.recordSource = "SELECT * FROM tblItems ORDER BY [Item No]";
  report.Run();

  QStringList expected = {"Initialize", "ReportStart@1", "PageStart 1"};
  expected += Expand("ReportHeader", "1");
  expected += Expand("PageHeader", "1");
  expected += Expand("GroupHeader1", "1");
  expected += Expand("Detail", "1");
  expected += Expand("Detail", "2");
  expected += Expand("GroupFooter1", "2");  // the group's last row
  expected += Expand("GroupHeader1", "3");
  expected += Expand("Detail", "3");
  expected += Expand("GroupFooter1", "3");
  expected += Expand("ReportFooter", "3");
  expected += Expand("PageFooter", "3");
  expected += {"PageEnd 1", "ReportEnd"};
  EXPECT_EQ(report.log, expected);
  EXPECT_EQ(report.pageCount(), 1);
}

TEST_F(ReportEngine, PageHeaderSeesTheNextRowToPrint) {
  FixtureDatabase db(kItems);
  EventReport report;
  report.dataControl.databaseName = db.path();
  report.dataControl.recordSource = "SELECT * FROM tblItems ORDER BY [Item No]";
  // Room for the headers and about two more bands per page.
  report.pageSettings.paperHeight = 1440 * 2 + 300 * 5;
  report.Run();
  ASSERT_GT(report.pageCount(), 1);
  // Every page after the first begins with the page header on the row printed next.
  const int second = report.log.indexOf("PageStart 2");
  ASSERT_GE(second, 0);
  const QString next = report.log[second + 1];
  EXPECT_TRUE(next.startsWith("PageHeader.Format@")) << next.toStdString();
  const QString before = report.log[second - 2];  // the footer and PageEnd of page 1 come first
  EXPECT_EQ(report.log[second - 1], "PageEnd 1");
  EXPECT_TRUE(before.startsWith("PageFooter.AfterPrint")) << before.toStdString();
}

namespace {

// A list with a group on Grp, a count and a sum per group and in the report footer.
class GroupReport : public Report {
 public:
  GroupReport() : Report(QStringLiteral("GroupReport")) {
    Section& gh = addGroup("GroupHeader1", "GroupFooter1", "Grp", 270, 270);
    gh.addField("txtGroup", "Grp", 0, 0, 3000, 270);
    Section& d = addSection(SectionKind::Detail, "Detail", 270);
    d.addField("txtName", "Name", 300, 0, 3000, 270);
    Field* running = d.addField("txtRunning", "Qty", 4000, 0, 1000, 270);
    running->summaryType = SummaryType::SubTotal;
    running->summaryRunning = SummaryRunning::All;
    Section& gf = *gh.partner();
    Field* count = gf.addField("txtCount", "Name", 300, 0, 1000, 270);
    count->summaryType = SummaryType::SubTotal;
    count->summaryFunc = SummaryFunc::Count;
    Field* sum = gf.addField("txtSum", "Qty", 1500, 0, 1000, 270);
    sum->summaryType = SummaryType::SubTotal;
    Field* max = gf.addField("txtMax", "Qty", 2700, 0, 1000, 270);
    max->summaryType = SummaryType::SubTotal;
    max->summaryFunc = SummaryFunc::Max;
    Section& rf = addSection(SectionKind::ReportFooter, "ReportFooter", 270);
    Field* total = rf.addField("txtTotal", "Qty", 1500, 0, 1000, 270);
    total->summaryType = SummaryType::GrandTotal;
    Field* min = rf.addField("txtMin", "Qty", 2700, 0, 1000, 270);
    min->summaryType = SummaryType::GrandTotal;
    min->summaryFunc = SummaryFunc::Min;
    gf.onFormat = [this] { footerSeen << get<Field>("txtSum").value.toDouble(); };
  }
  QVector<double> footerSeen;
};

}  // namespace

TEST_F(ReportEngine, GroupsCountAndSum) {
  FixtureDatabase db(kItems);
  GroupReport report;
  report.dataControl.databaseName = db.path();
  report.dataControl.recordSource = "SELECT * FROM tblItems ORDER BY [Item No]";
  report.Run();
  ASSERT_EQ(report.pageCount(), 1);
  // "Motors" and "motors" are one group: keys compare without regard to case.
  EXPECT_EQ(PageText(*report.pages().page(0)), "Motors|Motor A|2|Motor B|5|2|5|3|Bits|Bit C|10|1|5|5|10|2");
  EXPECT_EQ(report.footerSeen, (QVector<double>{5, 5}));
}

TEST_F(ReportEngine, EmptySourceAndNullsLeaveBoundFieldsEmpty) {
  FixtureDatabase db({"CREATE TABLE t (a TEXT, b REAL)", "INSERT INTO t VALUES (NULL, NULL)"});
  for (const QString& source : {QString("SELECT * FROM t WHERE 0"), QString("t")}) {
    Report report;
    Section& header = report.addSection(SectionKind::ReportHeader, "ReportHeader", 300);
    header.addField("a", "A", 0, 0, 1000, 300);
    header.addField("qualified", "t.b", 1000, 0, 1000, 300);
    header.addLabel("caption", "Title", 2000, 0, 1000, 300);
    QVariant seen = "untouched";
    header.onFormat = [&] { seen = report.fieldValue("a"); };
    report.addSection(SectionKind::Detail, "Detail", 300).addField("d", "a", 0, 0, 1000, 300);
    report.dataControl.databaseName = db.path();
    report.dataControl.recordSource = source;
    report.Run();
    EXPECT_FALSE(seen.isValid());
    EXPECT_EQ(report.get<Field>("a").text, "");
    EXPECT_EQ(report.get<Field>("qualified").text, "");
    EXPECT_EQ(PageText(*report.pages().page(0)), "Title") << source.toStdString();
  }
}

namespace {

// The rows of a statement as the Qt driver reads them, a null as an invalid value.
QVector<QVariantList> DriverRows(const QString& path, const QString& sql, const QVariantList& parameters = {}) {
  QSqlQuery q = db::Exec(db::Open(path), sql, parameters);
  QVector<QVariantList> rows;
  while (q.next()) {
    QVariantList row;
    for (int i = 0; i < q.record().count(); ++i) row << (q.value(i).isNull() ? QVariant() : q.value(i));
    rows << row;
  }
  return rows;
}

}  // namespace

// A source is read again at every run of a report; every run must read what the database driver
// reads: the same columns, tables and values, nulls as nulls, each parameter bound alike.
TEST_F(ReportEngine, EveryRunReadsTheSourceAsTheDriverReadsIt) {
  FixtureDatabase db(
      {"CREATE TABLE t (n INTEGER, x REAL, s TEXT, b BLOB, d DATETIME)",
       "INSERT INTO t VALUES (1, 1.5, 'plain', x'00ff', '2026-01-02T08:00:00.000')",
       "INSERT INTO t VALUES (2, NULL, '', NULL, '2026-01-02')", "INSERT INTO t VALUES (NULL, -2.25, NULL, x'', NULL)",
       "INSERT INTO t VALUES (4, 3, '\u00d8 8\u00bd \u00b5m', NULL, 'Wednesday')", "CREATE TABLE u (n INTEGER, s TEXT)",
       "INSERT INTO u VALUES (1, 'one')", "INSERT INTO u VALUES (4, 'four')"});
  struct Case {
    QString source;
    QVariantList parameters;
  } cases[] = {
      {"t", {}},
      {"SELECT t.*, u.s AS us, n * 2 AS twice FROM t LEFT JOIN u USING (n) ORDER BY t.rowid", {}},
      {"SELECT * FROM t WHERE s IS ?", {QString()}},  // a null text is NULL, not ''
      {"SELECT * FROM t WHERE s IS ?", {QString("")}},
      {"SELECT * FROM t WHERE n > ? AND x < ? AND s <> ?", {0, 3.5, QString("x")}},
      {"SELECT * FROM t WHERE n = ?", {qlonglong(4)}},
      {"SELECT * FROM t WHERE n = ?", {true}},
      {"SELECT * FROM t WHERE d = ?", {QDateTime(QDate(2026, 1, 2), QTime(8, 0))}},
      {"SELECT * FROM t WHERE d = ?", {QDate(2026, 1, 2)}},
      {"SELECT * FROM t WHERE n = ?", {QVariant()}},
  };
  const QSqlDatabase sql = db::Open(db.path());
  for (const Case& c : cases) {
    const QString statement = c.source.startsWith("SELECT") ? c.source : "SELECT * FROM [" + c.source + "]";
    const QSqlRecord record = db::Exec(sql, statement, c.parameters).record();
    QStringList columns;
    for (int i = 0; i < record.count(); ++i) columns << record.fieldName(i) + "@" + record.field(i).tableName();
    const QVector<QVariantList> rows = DriverRows(db.path(), statement, c.parameters);
    DataControl control;
    control.databaseName = db.path();
    control.recordSource = c.source;
    control.parameters = c.parameters;
    for (int run = 1; run <= 3; ++run) {
      const RowSet set = RowSet::Open(control);
      const std::string where = c.source.toStdString() + " run " + std::to_string(run);
      QStringList seenColumns;
      for (const RowSet::Column& column : set.columns()) seenColumns << column.name + "@" + column.table;
      EXPECT_EQ(seenColumns, columns) << where;
      ASSERT_EQ(set.rowCount(), rows.size()) << where;
      // The third run reads its rows last to first, a column of each row after the other.
      for (int k = 0; k < rows.size() * columns.size(); ++k) {
        const int r = run < 3 ? k / int(columns.size()) : int(rows.size()) - 1 - k % int(rows.size());
        const int i = run < 3 ? k % int(columns.size()) : k / int(rows.size());
        const QVariant v = set.value(r, i);
        EXPECT_EQ(v.metaType(), rows[r][i].metaType()) << where << " row " << r << " column " << i;
        EXPECT_EQ(v, rows[r][i]) << where << " row " << r << " column " << i;
      }
    }
  }
}

// Values a report sets in code change their row alone; a new field is a column of every row,
// empty where it was not set.
TEST_F(ReportEngine, ValuesSetInCodeChangeTheirRowAlone) {
  FixtureDatabase db({"CREATE TABLE t (n INTEGER, s TEXT)", "INSERT INTO t VALUES (1, 'one')",
                      "INSERT INTO t VALUES (2, '\u00d8 two')", "INSERT INTO t VALUES (3, NULL)"});
  DataControl control;
  control.databaseName = db.path();
  control.recordSource = "t";
  RowSet set = RowSet::Open(control);
  ASSERT_EQ(set.rowCount(), 3);
  set.setValue(1, "s", QDate(2026, 1, 2));
  set.setValue(2, "extra", 2.5);
  const int added = set.addRow();
  set.setValue(added, "n", 9);
  const QVariant expected[4][3] = {
      {qlonglong(1), "one", {}}, {qlonglong(2), QDate(2026, 1, 2), {}}, {qlonglong(3), {}, 2.5}, {9, {}, {}}};
  ASSERT_EQ(set.rowCount(), 4);
  for (int r = 3; r >= 0; --r)
    for (int i = 0; i < 3; ++i) EXPECT_EQ(set.value(r, i), expected[r][i]) << "row " << r << " column " << i;
  set.removeLastRow();
  EXPECT_EQ(set.rowCount(), 3);
  EXPECT_EQ(set.value(2, "extra"), QVariant(2.5));
  EXPECT_EQ(set.value(1, "S"), QVariant(QDate(2026, 1, 2)));
}

namespace {

// A report over a join: the job's thirty columns on every row, the day's on each of its five
// items, and a column whose value is 1 as a number, a real, a text or null by turns.
QStringList JoinedRows() {
  QString columns, values;
  for (int i = 0; i < 30; ++i) {
    columns += QString(", c%1 TEXT").arg(i);
    values += QString(", 'Operator and contractor %1'").arg(i);
  }
  QStringList statements{"CREATE TABLE job (id INTEGER" + columns + ")", "INSERT INTO job VALUES (7" + values + ")",
                         "CREATE TABLE day (day INTEGER, note TEXT, hole REAL)",
                         "CREATE TABLE item (day INTEGER, seq INTEGER, depth REAL, code TEXT, odd)"};
  const char* odd[] = {"1", "1.0", "'1'", "NULL"};
  for (int d = 0; d < 11; ++d) {
    statements << QString("INSERT INTO day VALUES (%1, %2, 8.5)").arg(d).arg(d % 3 ? "'same note'" : "NULL");
    for (int k = 0; k < 5; ++k)
      statements << QString("INSERT INTO item VALUES (%1, %2, %3, '%4', %5)")
                        .arg(d)
                        .arg(k)
                        .arg(d * 100 + (k < 3 ? 0 : k))
                        .arg(k % 2 ? "SLIDING" : "Drilling")
                        .arg(odd[(d + k / 2) % 4]);
  }
  return statements;
}

const char* const kJoined =
    "SELECT job.*, day.*, item.* FROM job, day, item WHERE day.day = item.day ORDER BY item.day, item.seq";

}  // namespace

// Values the same as the row before's are held once; every row still reads as the driver reads
// it, in order, backwards or jumping about.
TEST_F(ReportEngine, RowsThatRepeatTheRowBeforeReadAsTheDriverReadsThem) {
  FixtureDatabase db(JoinedRows());
  const QVector<QVariantList> rows = DriverRows(db.path(), kJoined);
  ASSERT_EQ(rows.size(), 55);
  const int n = int(rows.size());
  const int columns = int(rows[0].size());
  DataControl control;
  control.databaseName = db.path();
  control.recordSource = kJoined;
  const RowSet set = RowSet::Open(control);
  ASSERT_EQ(set.rowCount(), n);
  // Some 900 bytes a row written out in full.
  EXPECT_LT(set.encodedSize(), n * 200);
  const std::function<int(int)> orders[] = {[](int k) { return k; }, [n](int k) { return n - 1 - k; },
                                            [n](int k) { return k * 17 % n; }};
  for (int order = 0; order < 3; ++order)
    for (int k = 0; k < n; ++k) {
      const int r = orders[order](k);
      for (int i = 0; i < columns; ++i) {
        const QVariant v = set.value(r, i);
        ASSERT_EQ(v.metaType(), rows[r][i].metaType()) << "order " << order << " row " << r << " column " << i;
        ASSERT_EQ(v, rows[r][i]) << "order " << order << " row " << r << " column " << i;
      }
    }
}

// A value set in code on a row in the middle changes that row alone, also where the rows after
// it held the same value.
TEST_F(ReportEngine, AValueSetOnARowTheNextRowRepeatsChangesThatRowAlone) {
  FixtureDatabase db(JoinedRows());
  QVector<QVariantList> rows = DriverRows(db.path(), kJoined);
  DataControl control;
  control.databaseName = db.path();
  control.recordSource = kJoined;
  RowSet set = RowSet::Open(control);
  ASSERT_EQ(set.rowCount(), rows.size());
  for (const int r : {20, 21, 3}) {
    set.setValue(r, "c0", QString("changed %1").arg(r));
    rows[r][1] = QString("changed %1").arg(r);
  }
  for (int pass = 0; pass < 2; ++pass)
    for (int k = 0; k < rows.size(); ++k) {
      const int r = pass == 0 ? k : int(rows.size()) - 1 - k;
      for (int i = 0; i < rows[r].size(); ++i) ASSERT_EQ(set.value(r, i), rows[r][i]) << "row " << r << " column " << i;
    }
}

// The rows of a long job's report (a ten-year slide sheet reads some 120,000) are held in memory
// only in part: the rest goes to a temporary file and is read back as the report reaches it.
// They read as the driver reads them, in order, backwards or jumping about, also after a value
// was set on a row the next one repeats.
TEST_F(ReportEngine, TheRowsOfALongReportAreHeldInMemoryOnlyInPart) {
  FixtureDatabase db(
      {"CREATE TABLE job (id INTEGER, name TEXT)", "INSERT INTO job VALUES (7, 'Northfield Energy')",
       "CREATE TABLE day (day INTEGER, note TEXT)",
       "INSERT INTO day WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 3999) "
       "SELECT i, CASE WHEN i % 3 THEN 'same note' END FROM n",
       "CREATE TABLE item (day INTEGER, seq INTEGER, depth REAL, code TEXT, remark TEXT)",
       "INSERT INTO item WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 19999) "
       "SELECT i / 5, i % 5, 1000 + i * 1.5, CASE WHEN i % 2 THEN 'SLIDING' ELSE 'Drilling' END, "
       "printf('%.*c %d', 250, 'r', i) FROM n"});
  const char* const joined =
      "SELECT job.*, day.*, item.* FROM job, day, item WHERE day.day = item.day ORDER BY item.day, item.seq";
  QVector<QVariantList> rows = DriverRows(db.path(), joined);
  ASSERT_EQ(rows.size(), 20000);
  const int n = int(rows.size());
  DataControl control;
  control.databaseName = db.path();
  control.recordSource = joined;
  RowSet set = RowSet::Open(control);
  ASSERT_EQ(set.rowCount(), n);
  EXPECT_GT(set.encodedSize(), 4 * 1024 * 1024);
  EXPECT_LT(set.heldSize(), set.encodedSize() / 2) << "at most two stretches of rows in memory";
  // Rows at the ends of the stretches, then rows the next one repeats.
  for (const int r : {0, 7000, 7001, 13001, n - 1}) {
    set.setValue(r, "remark", QString("changed %1").arg(r));
    rows[r][8] = QString("changed %1").arg(r);
  }
  const std::function<int(int)> orders[] = {[](int k) { return k; }, [n](int k) { return n - 1 - k; },
                                            [n](int k) { return int(qint64(k) * 7919 % n); }};
  for (int order = 0; order < 3; ++order)
    for (int k = 0; k < n; ++k) {
      const int r = orders[order](k);
      for (int i = 0; i < rows[r].size(); ++i) {
        const QVariant v = set.value(r, i);
        ASSERT_EQ(v.metaType(), rows[r][i].metaType()) << "order " << order << " row " << r << " column " << i;
        ASSERT_EQ(v, rows[r][i]) << "order " << order << " row " << r << " column " << i;
      }
    }
  EXPECT_LT(set.heldSize(), set.encodedSize() / 2);
}

TEST_F(ReportEngine, FailingSourceIsAnErrorAndLeavesNoPages) {
  FixtureDatabase db(kItems);
  Report report;
  report.addSection(SectionKind::Detail, "Detail", 300);
  report.dataControl.databaseName = db.path();
  report.dataControl.recordSource = "SELECT * FROM tblMissing";
  EXPECT_THROW(report.Run(), ReportError);
  EXPECT_EQ(report.pageCount(), 0);

  report.dataControl.databaseName = db.folder() + "/nothing.mdb";
  report.dataControl.recordSource = "tblItems";
  try {
    report.Run();
    FAIL() << "a missing database must fail";
  } catch (const ReportError& e) {
    EXPECT_TRUE(e.message().contains("nothing.mdb")) << e.message().toStdString();
  }
}

TEST_F(ReportEngine, FieldNamesMatchWithoutCaseAndQualified) {
  FixtureDatabase db({"CREATE TABLE tblJOB ([Job ID] TEXT, Location TEXT)",
                      "CREATE TABLE tblBHAINFO ([job no id] TEXT, Location TEXT, [BHA #] INTEGER)",
                      "INSERT INTO tblJOB VALUES ('J1', 'Field A')",
                      "INSERT INTO tblBHAINFO VALUES ('J1', 'Rig floor', 3)"});
  Report report;
  report.dataControl.databaseName = db.path();
  report.dataControl.recordSource =
      "SELECT tblJOB.*, tblBHAINFO.* FROM tblJOB, tblBHAINFO WHERE tblJOB.`Job ID` = tblBHAINFO.`job no id`";
  QStringList seen;
  report.addSection(SectionKind::Detail, "Detail", 300).onFormat = [&] {
    seen << report.fieldText("TBLJOB.Location") << report.fieldText("tblbhainfo.location")
         << report.fieldText("[tblBHAINFO].[BHA #]") << report.fieldText("job id") << report.fieldText("nope");
  };
  report.Run();
  EXPECT_EQ(seen, (QStringList{"Field A", "Rig floor", "3", "J1", ""}));
  EXPECT_TRUE(report.isLastRow());
  EXPECT_EQ(report.recordCount(), 1);
}

TEST_F(ReportEngine, KeepTogetherMovesAWholeDetailToTheNextPage) {
  // Body of 3000 twips per page; details of 1300 twips: two per page, never split.
  class Rows : public Report {
   public:
    int fetched = 0;
    bool FetchData() override {
      if (fetched == 5) return false;
      setFieldValue("n", ++fetched);
      return true;
    }
  } rows;
  rows.pageSettings.paperHeight = 3000 + 2880;
  rows.unbound = true;
  Section& d = rows.addSection(SectionKind::Detail, "Detail", 1300);
  d.keepTogether = true;
  d.addField("n", "n", 0, 0, 1000, 270);
  d.addLine("rule", 0, 1200, 4000, 1200);
  rows.Run();
  ASSERT_EQ(rows.pageCount(), 3);
  EXPECT_EQ(PageText(*rows.pages().page(0)), "1|2");
  EXPECT_EQ(PageText(*rows.pages().page(1)), "3|4");
  EXPECT_EQ(PageText(*rows.pages().page(2)), "5");
  // The second detail of a page starts right below the first.
  const auto items = rows.pages().page(1)->findText("4");
  ASSERT_EQ(items.size(), 1);
  EXPECT_EQ(items[0]->rect.top(), 1440 + 1300);
}

namespace {

// Group A of rows 1..9 and group B of row 10 on a body of 3000 twips: the group's heading, rows
// of 300 with a line of 270, and "total" in the footer.
QStringList GroupedRowsSql() {
  QStringList sql = {"CREATE TABLE t (g TEXT, n INTEGER)", "INSERT INTO t VALUES ('B', 10)"};
  for (int n = 1; n <= 9; ++n) sql << QString("INSERT INTO t VALUES ('A', %1)").arg(n);
  return sql;
}

Section& GroupedRows(Report& report, const FixtureDatabase& db, int headerHeight) {
  report.pageSettings.paperHeight = 3000 + 2880;
  report.dataControl.databaseName = db.path();
  report.dataControl.recordSource = "SELECT * FROM t ORDER BY n";
  Section& gh = report.addGroup("GroupHeader1", "GroupFooter1", "g", headerHeight, 300);
  gh.addField("txtGroup", "g", 0, 0, 3000, 270);
  report.addSection(SectionKind::Detail, "Detail", 300).addField("txtN", "n", 300, 0, 1000, 270);
  gh.partner()->addLabel("lblTotal", "total", 300, 0, 1000, 270);
  return gh;
}

}  // namespace

TEST_F(ReportEngine, AGroupFooterTakesTheLastRowAlongAndTheHeaderRepeats) {
  // Header, rows and footer of 300: group A's header and nine rows fill page 1 exactly, so its
  // footer would start page 2 alone.
  FixtureDatabase db(GroupedRowsSql());
  Report report;
  Section& gh = GroupedRows(report, db, 300);
  gh.repeatOnPage = true;
  int afterPrint = 0;
  gh.onAfterPrint = [&] { ++afterPrint; };
  Field* count = gh.partner()->addField("txtCount", "n", 1500, 0, 1000, 270);
  count->summaryType = SummaryType::SubTotal;
  count->summaryFunc = SummaryFunc::Count;
  report.Run();
  ASSERT_EQ(report.pageCount(), 2);
  EXPECT_EQ(PageText(*report.pages().page(0)), "A|1|2|3|4|5|6|7|8");
  // The row the footer took along runs on under its group's heading, printed again.
  EXPECT_EQ(PageText(*report.pages().page(1)), "A|9|total|9|B|10|total|1");
  // The repeat is for the page; what a report does once per group is done once.
  EXPECT_EQ(afterPrint, 2);
}

TEST_F(ReportEngine, AGroupFooterTakesAlongALastRowWhoseTextFitsButNotItsFoot) {
  // A header of 320: after eight rows 280 twips are left, room for the ninth row's line but not
  // for the whole row. Printed there, only its empty foot would go on to page 2 and the footer
  // would start it alone. The row runs on under its group's heading, printed again.
  FixtureDatabase db(GroupedRowsSql());
  Report report;
  GroupedRows(report, db, 320);
  report.Run();
  ASSERT_EQ(report.pageCount(), 2);
  EXPECT_EQ(PageText(*report.pages().page(0)), "A|1|2|3|4|5|6|7|8");
  EXPECT_EQ(PageText(*report.pages().page(1)), "A|9|total|B|10|total");
}

TEST_F(ReportEngine, AReportFooterKeptWholeTakesTheLastRowAlong) {
  // Nine rows of 300 fill a body of 3000 but for 300 twips: the footer's total and signature
  // line (600) do not fit under the ninth. Split, the signature would start page 2 alone; kept
  // whole but alone, the total and the signature would.
  QStringList sql = {"CREATE TABLE t (n INTEGER)"};
  for (int n = 1; n <= 9; ++n) sql << QString("INSERT INTO t VALUES (%1)").arg(n);
  FixtureDatabase db(sql);
  const struct {
    bool keepTogether;
    const char* first;
    const char* second;
  } cases[] = {{false, "1|2|3|4|5|6|7|8|9|total", "sign"}, {true, "1|2|3|4|5|6|7|8", "9|total|sign"}};
  for (const auto& c : cases) {
    Report report;
    report.pageSettings.paperHeight = 3000 + 2880;
    report.dataControl.databaseName = db.path();
    report.dataControl.recordSource = "SELECT * FROM t ORDER BY n";
    report.addSection(SectionKind::Detail, "Detail", 300).addField("txtN", "n", 300, 0, 1000, 270);
    Section& rf = report.addSection(SectionKind::ReportFooter, "ReportFooter", 600);
    rf.addLabel("lblTotal", "total", 300, 0, 1000, 270);
    rf.addLabel("lblSign", "sign", 300, 300, 1000, 270);
    rf.keepTogether = c.keepTogether;
    report.Run();
    ASSERT_EQ(report.pageCount(), 2) << c.keepTogether;
    EXPECT_EQ(PageText(*report.pages().page(0)).toStdString(), c.first);
    EXPECT_EQ(PageText(*report.pages().page(1)).toStdString(), c.second);
  }
}

TEST_F(ReportEngine, TallTextGrowsAndSplitsBetweenLinesAcrossPages) {
  Report report;
  Section& detail = report.addSection(SectionKind::Detail, "Detail", 300);
  Label* label = detail.addLabel("Long", QString("word ").repeated(2000), 0, 0, 9000, 300);  // 10,000 characters
  label->canGrow = true;
  detail.addLabel("After", "after", 0, 300, 2000, 300);
  report.Run();
  ASSERT_GT(report.pageCount(), 1);
  const int lh = int(metrics::LineHeight(label->font));
  // Every page holds whole lines inside its margins, and the label below moved with the growth.
  for (const auto& page : report.pages().pages())
    for (const auto& item : page->items()) {
      EXPECT_GE(item.rect.top(), 1440);
      EXPECT_LE(item.rect.top() + lh, page->height() - 1440 + 1);
    }
  EXPECT_EQ(report.pages().pages().back()->texts().back(), "after");
}

// A bound text never prints outside its box: a box that may grow wraps the text and grows
// (what lies below moves down), a fixed one shows what it has room for, its last line filled up
// to the box's edge and cut there with the mark that tells it is cut, never up to the word that
// ended it only. A caption printed right beside the box is never printed over.
TEST_F(ReportEngine, ATextStaysInItsBoxWrappingWhereItGrowsAndCutAtTheEdgeElse) {
  const FontSpec font;  // Arial 8
  const QString mud = QStringLiteral("Invert Emulsion OBM");
  // A box as wide as "Invert Emuls" and a little more: "Invert Emulsion" does not fit it.
  const int narrow = int(std::ceil(metrics::TextWidth(font, QStringLiteral("Invert Emuls")))) + 20;
  ASSERT_GT(metrics::TextWidth(font, QStringLiteral("Invert Emulsion")), narrow);
  const int lh = int(metrics::LineHeight(font));
  const struct {
    const char* what;
    QString text;
    bool wordWrap, canGrow;
    int lines;            // the lines the box is designed to hold
    QStringList printed;  // empty: the text's beginning, filled up to the box's edge
    bool cut;
  } cases[] = {
      {"one line, no wrap", mud, false, false, 1, {}, true},
      {"one line, wrapped", mud, true, false, 1, {}, true},
      {"two lines, wrapped", mud + " " + mud, true, false, 2, {"Invert", ""}, true},
      {"growing, no wrap", mud, false, true, 1, {"Invert", "Emulsion", "OBM"}, false},
      {"growing, wrapped", mud, true, true, 1, {"Invert", "Emulsion", "OBM"}, false},
      {"fits", QStringLiteral("OBM"), false, false, 1, {"OBM"}, false},
      {"a line break is not run on",
       QStringLiteral("Invert\nOBM"),
       true,
       false,
       1,
       {QStringLiteral("Invert\u2026")},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Report report;
    Section& detail = report.addSection(SectionKind::Detail, "Detail", 2 * lh);
    Label* value = detail.addLabel("value", c.text, 0, 0, narrow, c.lines * lh);
    value->wordWrap = c.wordWrap;
    value->canGrow = c.canGrow;
    detail.addLabel("caption", "PV", narrow, 0, 600, lh);
    detail.addLabel("below", "below", 0, c.lines * lh, 2000, lh);
    report.Run();
    const Page& page = *report.pages().page(0);
    QStringList printed;
    bool cut = false;
    for (const DisplayItem& item : page.items())
      if (item.name == "value") {
        printed << item.text;
        cut = cut || item.cut;
        EXPECT_LE(std::ceil(metrics::TextWidth(font, item.text)), narrow + 1) << item.text.toStdString();
      }
    EXPECT_EQ(cut, c.cut);
    if (c.printed.isEmpty() || c.printed.last().isEmpty()) {
      // The last line shown is the text that follows, cut with its mark where the next
      // character (and the mark) would leave the box.
      ASSERT_FALSE(printed.isEmpty());
      for (qsizetype n = 0; n + 1 < c.printed.size(); ++n) EXPECT_EQ(printed[n], c.printed[n]);
      ASSERT_TRUE(printed.last().endsWith(metrics::kCutMark)) << printed.last().toStdString();
      const QString last = printed.last().chopped(1);
      const QString source = c.printed.isEmpty() ? c.text : c.text.mid(c.text.indexOf(last));
      EXPECT_TRUE(source.startsWith(last)) << last.toStdString();
      EXPECT_GT(last.size(), QStringLiteral("Inver").size()) << last.toStdString();
      qsizetype next = last.size();
      while (next < source.size() && source[next] == u' ') ++next;
      EXPECT_GT(metrics::TextWidth(font, source.left(next + 1) + metrics::kCutMark), narrow) << last.toStdString();
    } else {
      EXPECT_EQ(printed, c.printed);
    }
    // Nothing printed over the caption beside the box, and what lies below moved down when the
    // box grew.
    const QVector<const DisplayItem*> below = page.findText("below");
    ASSERT_EQ(below.size(), 1);
    EXPECT_EQ(below[0]->rect.top(), 1440 + std::max(c.lines, c.canGrow ? int(printed.size()) : 0) * lh);
  }
}

// A figure never prints cut into another number ("747-999" of "747-999999"): a fixed box too
// narrow for it sets it smaller, down to three quarters of its size, and where that is not
// enough shows that it is cut ("747-99…"); a growing box wraps it before the figure, never
// between its digits. Any other text shows whole a point smaller where that is enough, and is
// cut with the mark where it is not.
TEST_F(ReportEngine, AFigureIsNeverCutIntoAnotherNumber) {
  const FontSpec font;  // Arial 8
  const int lh = int(metrics::LineHeight(font));
  auto wide = [&font](const QString& text, double size) {
    FontSpec f = font;
    f.size = size;
    return int(std::ceil(metrics::TextWidth(f, text)));
  };
  const QString range = QStringLiteral("747-999999");
  const QString name = QStringLiteral("Rodrigo Castillo-Valenzuela");
  const struct {
    const char* what;
    QString text;
    int width;
    bool canGrow;
    QStringList printed;  // empty: cut with the mark, a beginning of the text
    double size;          // the size it prints in
  } cases[] = {
      {"a figure a little too wide, set smaller", range, wide(range, 6.5) + 2, false, {range}, 6.5},
      {"a figure far too wide, cut with the mark", range, wide(range, 5.5), false, {}, 8},
      {"a figure in a growing box, wrapped before it",
       "Pick up 747-999999",
       wide("Pick up 74", 8),
       true,
       {"Pick up", "747-", "999999"},
       8},
      {"a figure alone too wide for a growing box, set smaller on one line",
       QStringLiteral("185000000"),
       wide(QStringLiteral("185000000"), 6.5) + 2,
       true,
       {QStringLiteral("185000000")},
       6.5},
      {"a figure alone far too wide for a growing box, cut with the mark on one line",
       QStringLiteral("185000000"),
       wide(QStringLiteral("185000000"), 5),
       true,
       {},
       8},
      {"a name a point too wide, a point smaller", name, wide(name, 7) + 2, false, {name}, 7},
      {"a name far too wide, cut with the mark", name, wide(name, 5), false, {}, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Report report;
    Section& detail = report.addSection(SectionKind::Detail, "Detail", 4 * lh);
    Label* value = detail.addLabel("value", c.text, 0, 0, c.width, lh);
    value->wordWrap = false;
    value->canGrow = c.canGrow;
    report.Run();
    QStringList printed;
    double size = 0;
    for (const DisplayItem& item : report.pages().page(0)->items())
      if (item.name == "value") {
        printed << item.text;
        size = item.font.size;
        EXPECT_LE(std::ceil(metrics::TextWidth(item.font, item.text)), c.width + 1) << item.text.toStdString();
      }
    EXPECT_DOUBLE_EQ(size, c.size);
    if (c.printed.isEmpty()) {
      ASSERT_EQ(printed.size(), 1);
      EXPECT_TRUE(printed[0].endsWith(metrics::kCutMark)) << printed[0].toStdString();
      EXPECT_TRUE(c.text.startsWith(printed[0].chopped(1))) << printed[0].toStdString();
    } else {
      EXPECT_EQ(printed, c.printed);
    }
  }
}

// A line of caption/value pairs set side by side across the page, with room between them,
// stands under blocks that grow by different amounts: it moves down as one, as far as the
// block that grew most. Rows stacked in columns of rows keep to their own column.
TEST_F(ReportEngine, ALineOfPairsSetSideBySideMovesAsOne) {
  const FontSpec font;  // Arial 8
  const int lh = int(metrics::LineHeight(font));
  const QString mud = QStringLiteral("Invert emulsion oil based mud with 80/20 oil water ratio");
  Report report;
  Section& detail = report.addSection(SectionKind::Detail, "Detail", 3000);
  // Two blocks side by side: the left one never grows, the right one's mud type does.
  detail.addLabel("people", "Lead DD:", 0, 0, 2000, lh);
  detail.addLabel("people2", "Co. Man:", 0, lh, 2000, lh);
  detail.addLabel("mud", mud, 3000, 0, 1500, lh)->growWithText();
  detail.addLabel("mud2", "Vis 52", 3000, lh, 1500, lh);
  // The line under both, four pairs with room between them.
  const int line = 2 * lh + 100;
  for (int i = 0; i < 4; ++i) {
    detail.addLabel(QStringLiteral("cap%1").arg(i), QStringLiteral("Cap %1:").arg(i), i * 1500, line, 600, lh);
    detail.addLabel(QStringLiteral("val%1").arg(i), QStringLiteral("%1").arg(i * 10), i * 1500 + 600, line, 600, lh);
  }
  report.Run();
  const Page& page = *report.pages().page(0);
  auto top = [&page](const QString& name) {
    for (const DisplayItem& item : page.items())
      if (item.name == name && item.kind == ItemKind::Text) return item.rect.top();
    return -1;
  };
  const int grown = (int(metrics::WrapLines(font, mud, 1500, true).size()) - 1) * lh;
  ASSERT_GT(grown, 0);
  // The column beside the grown text keeps its rows; the line moves with the block that grew.
  EXPECT_EQ(top("people2"), 1440 + lh);
  EXPECT_EQ(top("mud2"), 1440 + lh + grown);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(top(QStringLiteral("cap%1").arg(i)), 1440 + line + grown) << i;
    EXPECT_EQ(top(QStringLiteral("val%1").arg(i)), 1440 + line + grown) << i;
  }
}

// A shaded ground under rows and a rule between two columns hold what lies in them: when a
// text in them grows, the ground reaches down with it and so does the rule, and what stands
// under either moves down across its whole width, not only under the text that grew, and keeps
// its place under the block as a whole (a column designed shorter takes the growth in its own
// room first), so that headings side by side under it stay side by side.
TEST_F(ReportEngine, AGroundAndAColumnRuleGrowWithTheTextsTheyHold) {
  const FontSpec font;  // Arial 8
  const int lh = int(metrics::LineHeight(font));
  const QString reason = QStringLiteral("DMF - Downhole Motor Failure, stator chunked");
  const QString motor = QStringLiteral("6 3/4 PDM 7/8 lobe 5.7 stage adjustable bend");
  const int wide = int(metrics::WrapLines(font, reason, 1900, true).size());
  const int column = int(metrics::WrapLines(font, motor, 1200, true).size());
  ASSERT_GT(wide, 1);
  ASSERT_GT(column, 1);
  const int g = (wide - 1) * lh, g2 = (column - 1) * lh;

  Report report;
  Section& detail = report.addSection(SectionKind::Detail, "Detail", 2000);
  detail.add<Shape>("ground", 0, 0, 4000, 640)->lineWeight = 0;
  detail.addLabel("summary", "Weights", 0, 20, 1900, lh);
  detail.addLabel("reason", reason, 2100, 220, 1900, lh)->growWithText();
  detail.addLabel("left", "Bit Data", 0, 700, 1900, lh);
  detail.addLabel("right", "Mud Data", 2100, 700, 1900, lh);
  detail.addLine("rule", 2000, 1000, 2000, 1600);
  detail.addLine("rule2", 3000, 1000, 3000, 1600);
  detail.addLabel("motor", motor, 700, 1000, 1200, lh)->growWithText();
  detail.addLabel("mud", "Water Based Mud", 2100, 1000, 800, lh);
  detail.addLabel("mudLast", "Vis", 2100, 1000 + lh + 20, 800, lh);
  detail.addLabel("sensors", "Sensor Offsets", 0, 1700, 2050, lh);
  detail.addLabel("pumps", "PUMPS", 2100, 1700, 1900, lh);
  report.Run();
  // The rule's block: its right column designed a row deeper than the left one.
  const int grown = std::max(0, g2 - lh - 20);

  const Page& page = *report.pages().page(0);
  const int top = 1440;
  auto item = [&page](const char* name, ItemKind kind) -> const DisplayItem* {
    for (const DisplayItem& i : page.items())
      if (i.name == QLatin1String(name) && i.kind == kind) return &i;
    return nullptr;
  };
  const DisplayItem* ground = item("ground", ItemKind::Rect);
  ASSERT_NE(ground, nullptr);
  EXPECT_EQ(ground->rect.top(), top);
  EXPECT_EQ(ground->rect.height(), 640 + g);
  for (const char* heading : {"left", "right"}) {
    const DisplayItem* text = item(heading, ItemKind::Text);
    ASSERT_NE(text, nullptr) << heading;
    EXPECT_EQ(text->rect.top(), top + 700 + g) << heading;
  }
  const DisplayItem* rule = item("rule", ItemKind::Line);
  ASSERT_NE(rule, nullptr);
  EXPECT_EQ(std::min(rule->p1.y(), rule->p2.y()), top + 1000 + g);
  EXPECT_EQ(std::max(rule->p1.y(), rule->p2.y()), top + 1600 + g + grown);
  for (const char* heading : {"sensors", "pumps"}) {
    const DisplayItem* text = item(heading, ItemKind::Text);
    ASSERT_NE(text, nullptr) << heading;
    EXPECT_EQ(text->rect.top(), top + 1700 + g + grown) << heading;
  }
}

TEST_F(ReportEngine, FlowControlPrintsAgainAndCancels) {
  FixtureDatabase db(kItems);
  Report report;
  report.dataControl.databaseName = db.path();
  report.dataControl.recordSource = "SELECT * FROM tblItems ORDER BY [Item No]";
  Section& d = report.addSection(SectionKind::Detail, "Detail", 270);
  Field* name = d.addField("Name", "Name", 0, 0, 2000, 270);
  int again = 0;
  d.onFormat = [&] {
    if (report.fieldText("Item No") == "1" && again < 2) {
      ++again;
      name->text = QString("again %1").arg(again);
      d.layoutAction = layout::PrintAgain;
    } else if (report.fieldText("Item No") == "2") {
      d.layoutAction = layout::Cancel;
    }
  };
  report.Run();
  EXPECT_EQ(PageText(*report.pages().page(0)), "again 1|again 2|Motor A|Bit C");
}

namespace {

class PagedReport : public Report {
 public:
  PagedReport(const QString& title, int rows, Orientation orientation) : Report(title), rows_(rows) {
    setOrientation(orientation);
    unbound = true;
    addSection(SectionKind::Detail, "Detail", 270).addField("n", "n", 0, 0, 1000, 270);
    Section& footer = addSection(SectionKind::PageFooter, "PageFooter", 300);
    Label* caption = footer.addLabel("Pagenumbr", "", 0, 0, 3000, 270);
    Field* count = footer.addField("Field19", "", 3000, 0, 600, 270);
    count->special = SpecialField::PageCount;
    footer.onFormat = [this, caption] { caption->text = name() + " - Page " + QString::number(pageNumber()) + " of"; };
  }
  bool FetchData() override {
    if (fetched_ == rows_) return false;
    setFieldValue("n", ++fetched_);
    return true;
  }

 private:
  int rows_;
  int fetched_ = 0;
};

QString FooterOf(const Page& page) {
  const QStringList t = page.texts();
  return t.mid(t.size() - 2).join(" ");
}

}  // namespace

TEST_F(ReportEngine, LateBoundPageCountsStayRightInACombinedDocument) {
  const Orientation printer = PrinterOrientation();
  PagedReport first("First", 120, Orientation::Portrait);
  first.Run();
  PagedReport second("Second", 60, Orientation::Landscape);
  second.Run();
  ASSERT_EQ(first.pageCount(), 3);
  ASSERT_EQ(second.pageCount(), 2);

  PageDocument combined;
  combined.insert(0, first.pages().pages());
  combined.insert(0, second.pages().pages());  // a later report comes first
  combined.commit();
  ASSERT_EQ(combined.count(), 5);
  EXPECT_EQ(FooterOf(*combined.page(0)), "Second - Page 1 of 2");
  EXPECT_EQ(FooterOf(*combined.page(1)), "Second - Page 2 of 2");
  EXPECT_EQ(FooterOf(*combined.page(2)), "First - Page 1 of 3");
  EXPECT_EQ(FooterOf(*combined.page(4)), "First - Page 3 of 3");
  EXPECT_EQ(combined.page(0)->orientation(), Orientation::Landscape);
  EXPECT_EQ(combined.page(0)->width(), kLetterHeight);
  EXPECT_EQ(combined.page(2)->orientation(), Orientation::Portrait);
  EXPECT_EQ(combined.page(2)->width(), kLetterWidth);
  // Setting a report's orientation turned the program's printer.
  EXPECT_EQ(PrinterOrientation(), Orientation::Landscape);
  SetPrinterOrientation(printer);
}

namespace {

// The text of a PDF, page by page, as pdftotext reads it.
QString PdfText(const QString& pdf) {
  QProcess text;
  text.start("pdftotext", {"-layout", pdf, "-"});
  return text.waitForFinished(30000) ? QString::fromUtf8(text.readAllStandardOutput()) : QString();
}

// Every field of two pages, item by item: what a page read back from a spool must give.
void ExpectSamePage(const Page& got, const Page& want, const std::string& which) {
  SCOPED_TRACE(which);
  EXPECT_EQ(got.width(), want.width());
  EXPECT_EQ(got.height(), want.height());
  EXPECT_EQ(got.printArea(), want.printArea());
  ASSERT_EQ(got.items().size(), want.items().size());
  for (qsizetype i = 0; i < want.items().size(); ++i) {
    const DisplayItem &a = got.items()[i], &b = want.items()[i];
    EXPECT_EQ(a.kind, b.kind) << i;
    EXPECT_EQ(a.rect, b.rect) << i;
    EXPECT_EQ(a.p1, b.p1) << i;
    EXPECT_EQ(a.p2, b.p2) << i;
    EXPECT_EQ(a.points, b.points) << i;
    EXPECT_EQ(a.text, b.text) << i;
    EXPECT_TRUE(a.font == b.font) << i;
    EXPECT_EQ(a.color, b.color) << i;
    EXPECT_EQ(a.fill, b.fill) << i;
    EXPECT_EQ(a.penWidth, b.penWidth) << i;
    EXPECT_EQ(a.penStyle, b.penStyle) << i;
    EXPECT_EQ(a.align, b.align) << i;
    // The very picture: a PDF of the pages stores it once.
    EXPECT_EQ(a.image.cacheKey(), b.image.cacheKey()) << i;
    EXPECT_EQ(a.name, b.name) << i;
    EXPECT_EQ(a.cut, b.cut) << i;
    EXPECT_EQ(a.band, b.band) << i;
  }
  ASSERT_EQ(got.toc().size(), want.toc().size());
  for (qsizetype m = 0; m < want.toc().size(); ++m) {
    EXPECT_EQ(got.toc()[m].path, want.toc()[m].path);
    EXPECT_EQ(got.toc()[m].y, want.toc()[m].y);
  }
}

}  // namespace

// A document that keeps its pages in a spool gives each page back as it was made, every field
// of every item (the pages of a pack are written out as they are made and read back to be
// shown, exported and printed).
TEST_F(ReportEngine, ASpooledPageComesBackAsItWasMade) {
  QImage logo(40, 20, QImage::Format_RGB32);
  logo.fill(Qt::darkGreen);
  auto page = std::make_shared<Page>(kLetterHeight, kLetterWidth);
  page->setPrintArea(QRect(720, 540, 13000, 10000));
  FontSpec bold{QStringLiteral("Tahoma"), 9.5, true, true, true, true};
  page->add(DisplayItem::Text(QRect(-30, 100, 2000, 270), QStringLiteral("Bit \u00d8 8\u00be \u2013 \U0001F6E2"), bold,
                              QColor(10, 20, 30), Qt::AlignRight)
                .named(QStringLiteral("lblBit")));
  DisplayItem cut = DisplayItem::Text(QRect(0, 400, 1000, 270), QString(), FontSpec{}, Qt::black, 0);
  cut.cut = true;
  cut.band = Band::Row;
  page->add(cut);
  page->add(DisplayItem::Line(QPoint(-5, 7), QPoint(99999, -123456), QColor(1, 2, 3, 4), 30, Qt::DashDotLine));
  page->add(DisplayItem::Box(QRect(5, 6, 7, 8), QColor(200, 100, 50), QColor(), 0, Qt::SolidLine, ItemKind::Ellipse));
  page->add(DisplayItem::Box(QRect(1, 2, 3, 4), QColor(), Qt::red, 15, Qt::DotLine, ItemKind::RoundRect));
  DisplayItem polygon = DisplayItem::Box(QRect(), Qt::blue, Qt::black, 10, Qt::SolidLine, ItemKind::Polygon);
  polygon.points << QPoint(0, 0) << QPoint(-100, 50) << QPoint(300, -7);
  polygon.band = Band::PageFooter;
  page->add(polygon);
  DisplayItem bars = DisplayItem::Boxes(QColor(255, 128, 0), Qt::black, 8);
  bars.addBox(QRect(2000, 3000, 60, 900));
  bars.addBox(QRect(2100, 3500, 60, 1));
  page->add(bars);
  page->add(DisplayItem::Picture(QRect(100, 100, 1440, 720), logo).named(QStringLiteral("Image2")));
  page->add(DisplayItem::Picture(QRect(100, 900, 1440, 720), logo));
  // Rows of a list: cells of one font, colour and height, shaded grounds every other row, a
  // cell of another font or colour and a ground without outline among them, texts of Latin-1
  // and beyond, empty and negative boxes.
  const FontSpec cellFont{QStringLiteral("Arial"), 7.5};
  for (int row = 0; row < 4; ++row) {
    const int top = 2000 + row * 240;
    const QColor shade = row % 2 ? QColor(0xFF, 0xFF, 0xC0) : QColor(Qt::white);
    page->add(DisplayItem::Box(QRect(720, top, 10800, 240), shade, QColor(), 0).named(QStringLiteral("Detail")));
    for (int cell = 0; cell < 5; ++cell) {
      const bool other = row == 2 && cell == 3;
      DisplayItem item = DisplayItem::Text(
          QRect(720 + cell * 1500, top, cell == 4 ? 3000 : 1500, 240),
          cell == 2 ? QStringLiteral("12\u00b0 8\u00bd in") : QString::number(row * cell), other ? bold : cellFont,
          other ? QColor(Qt::red) : QColor(Qt::black), cell == 0 ? Qt::AlignRight : Qt::AlignLeft);
      item.name = cell == 3 ? QStringLiteral("txtComment") : QString();
      item.band = Band::Row;
      if (row == 3 && cell == 1) item.text = QStringLiteral("\u2013 beyond Latin-1 \u20ac");
      page->add(std::move(item));
    }
  }
  page->add(DisplayItem::Line(QPoint(720, 2960), QPoint(11520, 2960), Qt::black, 15));
  page->add(DisplayItem::Text(QRect(-720, -240, 0, 0), QString(), cellFont, QColor(Qt::black), 0));
  page->toc().push_back({{QStringLiteral("BHA # 3"), QStringLiteral("Motor")}, 1234});

  PageDocument spooled;
  spooled.spoolPages();
  spooled.insert(0, page);
  spooled.insert(0, page);
  ASSERT_EQ(spooled.count(), 2);
  // A page read back is kept among the recent ones for the viewer; a reader that goes through
  // the pages once (an export, a print) gets one of its own that nothing keeps.
  const PagePtr once = spooled.pageOnce(0);
  ASSERT_NE(once, nullptr);
  ExpectSamePage(*once, *page, "read once");
  EXPECT_NE(spooled.pageOnce(0), once);
  EXPECT_EQ(once.use_count(), 1);
  EXPECT_EQ(spooled.page(1), spooled.page(1));
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(spooled.pageInMemory(i), nullptr) << "kept in memory";
    EXPECT_EQ(spooled.pageSize(i), QSize(kLetterHeight, kLetterWidth));
    const PagePtr back = spooled.page(i);
    ASSERT_NE(back, nullptr);
    ExpectSamePage(*back, *page, "page " + std::to_string(i));
    EXPECT_EQ(RenderPageImage(*back, 40), RenderPageImage(*page, 40));
  }
  ASSERT_EQ(spooled.tableOfContents().size(), 2);
  EXPECT_EQ(spooled.tableOfContents()[1].page, 1);
  EXPECT_EQ(spooled.tableOfContents()[1].y, 1234);
  QTemporaryDir dir;
  ASSERT_TRUE(ExportPdf(spooled, dir.filePath("spooled.pdf")));
  EXPECT_EQ(kelvane::test::ReadAll(dir.filePath("spooled.pdf")).count("/Subtype /Image"), 1)
      << "the picture of both pages is stored once";

  // Another document takes the spooled pages as they are, without reading them back.
  PageDocument viewer;
  viewer.insertDocument(0, spooled);
  EXPECT_EQ(viewer.pageInMemory(1), nullptr);
  ExpectSamePage(*viewer.page(1), *page, "taken by another document");
}

// A report run for a spooling document keeps in memory its first page (which the end of a
// report may still draw on) and the page being laid out; the others go to the spool as each
// is finished, and its late-bound page counts reach them there.
TEST_F(ReportEngine, ASpoolingReportKeepsOnlyThePagesInUse) {
  class Watched : public PagedReport {
   public:
    Watched() : PagedReport("Watched", 400, Orientation::Portrait) {}
    void PageStart() override {
      int held = 0;
      for (int i = 0; i < pages().count(); ++i) held += pages().pageInMemory(i) != nullptr;
      mostHeld = std::max(mostHeld, held);
    }
    int mostHeld = 0;
  };
  PagedReport plain("Watched", 400, Orientation::Portrait);
  plain.Run();
  Watched spooled;
  PageDocument combined;
  combined.spoolPages();
  spooled.pages().spoolLike(combined);
  spooled.Run();
  ASSERT_GE(plain.pageCount(), 8);
  ASSERT_EQ(spooled.pageCount(), plain.pageCount());
  EXPECT_EQ(spooled.mostHeld, 2);
  for (int i = 0; i < plain.pageCount(); ++i) {
    EXPECT_EQ(spooled.pages().pageInMemory(i), nullptr) << i;
    ExpectSamePage(*spooled.pages().page(i), *plain.pages().page(i), "page " + std::to_string(i));
  }
  EXPECT_EQ(FooterOf(*spooled.pages().page(plain.pageCount() - 1)),
            QString("Watched - Page %1 of %1").arg(plain.pageCount()));

  // The same PDF, its pages read back one at a time from the spool.
  QTemporaryDir dir;
  const QString fromSpool = dir.filePath("spool.pdf"), fromMemory = dir.filePath("memory.pdf");
  ASSERT_TRUE(ExportPdf(spooled.pages(), fromSpool));
  ASSERT_TRUE(ExportPdf(plain.pages().pages(), fromMemory));
  EXPECT_EQ(PdfText(fromSpool), PdfText(fromMemory));
  EXPECT_TRUE(
      PdfText(fromSpool).contains(QRegularExpression(QString("Watched - Page %1 of\\s+%1").arg(plain.pageCount()))));
}

TEST_F(ReportEngine, OrientationChangedAtPageStartTurnsThatPage) {
  class Turning : public PagedReport {
   public:
    Turning() : PagedReport("Turning", 100, Orientation::Portrait) {}
    void PageStart() override { setOrientation(pageNumber() == 2 ? Orientation::Landscape : Orientation::Portrait); }
  } report;
  const Orientation printer = PrinterOrientation();
  report.Run();
  ASSERT_GE(report.pageCount(), 3);
  EXPECT_EQ(report.pages().page(0)->orientation(), Orientation::Portrait);
  EXPECT_EQ(report.pages().page(1)->orientation(), Orientation::Landscape);
  EXPECT_EQ(report.pages().page(2)->orientation(), Orientation::Portrait);
  SetPrinterOrientation(printer);
}

namespace {

// The items of one group, printed inside the container of the main report.
class ItemsSubReport : public Report {
 public:
  ItemsSubReport() : Report("ItemsSubReport") {
    addSection(SectionKind::PageHeader, "PageHeader", 270).addLabel("hidden", "never printed", 0, 0, 2000, 270);
    Section& d = addSection(SectionKind::Detail, "Detail", 270);
    d.addField("Name", "Name", 0, 0, 2000, 270);
    Section& f = addSection(SectionKind::ReportFooter, "ReportFooter", 270);
    f.addLabel("hidden2", "never printed either", 0, 0, 2000, 270);
  }
  int starts = 0;
  void ReportStart() override { ++starts; }
};

}  // namespace

TEST_F(ReportEngine, SubReportRunsInItsContainerAndGrowsIt) {
  FixtureDatabase db(kItems + QStringList{"CREATE TABLE tblGroups (Grp TEXT)",
                                          "INSERT INTO tblGroups VALUES ('Motors')",
                                          "INSERT INTO tblGroups VALUES ('Bits')"});
  Report report;
  report.dataControl.databaseName = db.path();
  report.dataControl.recordSource = "SELECT * FROM tblGroups";
  Section& d = report.addSection(SectionKind::Detail, "Detail", 600);
  d.addField("Grp", "Grp", 0, 0, 2000, 270);
  SubReport* frame = d.add<SubReport>("Casingreport", 500, 300, 4000, 0);
  d.addLabel("below", "below", 0, 300, 2000, 270);
  auto sub = std::make_shared<ItemsSubReport>();
  frame->report = sub;
  d.onFormat = [&] {
    sub->dataControl.recordSource = "SELECT * FROM tblItems WHERE Grp = ? ORDER BY [Item No]";
    sub->dataControl.parameters = {report.fieldValue("Grp")};
  };
  report.Run();
  EXPECT_EQ(PageText(*report.pages().page(0)), "Motors|Motor A|Motor B|below|Bits|Bit C|below");
  EXPECT_EQ(sub->starts, 2);
  const auto motorB = report.pages().page(0)->findText("Motor B");
  ASSERT_EQ(motorB.size(), 1);
  EXPECT_EQ(motorB[0]->rect.left(), 1440 + 500);
  const auto below = report.pages().page(0)->findText("below");
  ASSERT_EQ(below.size(), 2);
  EXPECT_EQ(below[0]->rect.top(), 1440 + 300 + 2 * 270);  // pushed down by the two sub-report rows
  EXPECT_EQ(below[1]->rect.top(), 1440 + 300 + 540 + 270 + 300 + 270);
}

// A title block whose tool list runs on to the next page: the list's heading is printed again
// above its rows there, the page header (column captions) follows the title block on the
// page it ends on, and every page's footer carries the page caption set in the page header's
// format event.
TEST_F(ReportEngine, ATitleBlockRunningOnKeepsItsListHeadingPageHeaderAndFooters) {
  FixtureDatabase db(
      {"CREATE TABLE tblTools AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
       "WHERE i < 70) SELECT i AS [Item No], 'Tool ' || i AS Name FROM n"});
  Report report;
  report.dataControl.databaseName = db.path();
  Section& title = report.addSection(SectionKind::ReportHeader, "ReportTitle", 1200);
  title.addLabel("lblCurrent", "Current BHA", 3000, 600, 2500, 240);
  title.addLabel("lblBeside", "Mud Record", 0, 600, 2500, 240);
  SubReport* frame = title.add<SubReport>("BHAREPORT", 3000, 900, 2500, 0);
  frame->heading = "lblCurrent";
  auto tools = std::make_shared<ItemsSubReport>();
  tools->dataControl.recordSource = "SELECT * FROM tblTools ORDER BY [Item No]";
  frame->report = tools;
  Section& header = report.addSection(SectionKind::PageHeader, "PageHeader", 300);
  header.addLabel("lblColumns", "Start Time", 0, 0, 2000, 270);
  report.addSection(SectionKind::Detail, "Detail", 270).addLabel("row", "an activity row", 0, 0, 3000, 270);
  Section& footer = report.addSection(SectionKind::PageFooter, "PageFooter", 300);
  Label* caption = footer.addLabel("Pagenumbr", QString(), 0, 0, 4000, 270);
  header.onFormat = [&] { caption->text = QStringLiteral("Page %1").arg(report.pageNumber()); };
  report.Run();

  ASSERT_EQ(report.pageCount(), 2);
  const Page& first = *report.pages().page(0);
  const Page& second = *report.pages().page(1);
  EXPECT_EQ(first.findText("Page 1").size(), 1);
  EXPECT_EQ(second.findText("Page 2").size(), 1);
  EXPECT_TRUE(first.findText("Start Time").empty()) << "the captions stand over the rows, not the title block";
  ASSERT_EQ(second.findText("Start Time").size(), 1);
  ASSERT_EQ(second.findText("Current BHA").size(), 1);
  EXPECT_TRUE(second.findText("Mud Record").empty());
  // The heading tops the continued list, the rows keep their distance under it.
  const int top = second.findText("Current BHA")[0]->rect.top();
  EXPECT_EQ(top, 1440);
  int firstRow = std::numeric_limits<int>::max(), lastRow = 0;
  for (const auto& item : second.items())
    if (item.text.startsWith("Tool ")) {
      firstRow = std::min(firstRow, item.rect.top());
      lastRow = std::max(lastRow, item.rect.bottom());
    }
  EXPECT_EQ(firstRow, top + 300);
  EXPECT_GT(second.findText("Start Time")[0]->rect.top(), lastRow);
  // Every tool printed once.
  for (int i = 1; i <= 70; ++i)
    EXPECT_EQ(first.findText(QStringLiteral("Tool %1").arg(i)).size() +
                  second.findText(QStringLiteral("Tool %1").arg(i)).size(),
              1)
        << i;
}

// The first row under a title block that fills most of the page: taller than the room left,
// it goes whole to the next page (it fits there) rather than split under the title block.
TEST_F(ReportEngine, ARowTooTallForTheRoomUnderTheTitleBlockGoesWholeToTheNextPage) {
  Report report;
  const int body = report.paperHeight() - 2880;
  report.addSection(SectionKind::ReportHeader, "ReportTitle", body - 1500)
      .addLabel("title", "title block", 0, 0, 3000, 270);
  report.addSection(SectionKind::PageHeader, "PageHeader", 300).addLabel("cap", "Description", 0, 0, 3000, 270);
  Section& d = report.addSection(SectionKind::Detail, "Detail", 270);
  QStringList lines;
  for (int i = 1; i <= 10; ++i) lines << QStringLiteral("line%1").arg(i);
  d.addLabel("txtDescription", lines.join(' '), 0, 0, 700, 270)->canGrow = true;
  report.Run();
  ASSERT_EQ(report.pageCount(), 2);
  const QString first = report.pages().page(0)->texts().join('|'), second = report.pages().page(1)->texts().join('|');
  EXPECT_FALSE(first.contains("line")) << first.toStdString();
  for (const QString& line : lines) EXPECT_TRUE(second.contains(line)) << line.toStdString();
}

TEST_F(ReportEngine, ChartDrawsBarsLinesLabelsAndLegend) {
  Report report;
  Section& header = report.addSection(SectionKind::ReportHeader, "ReportHeader", 5000);
  ChartControl* chart = header.add<ChartControl>("MSChart1", 0, 0, 9000, 5000);
  chart->chart.title = "Footage Drilled with BHA";
  chart->chart.yAxisTitle = "Footage";
  chart->chart.rowLabels = {"BHA#  1", "BHA#  2"};
  chart->chart.series = {{"Rotary Drilling", {100.0, 250.0}, QColor(Qt::red), true, ""},
                         {"Sliding", {40.0, std::nullopt}, QColor(Qt::green), true, ""},
                         {"Total", {140.0, 250.0}, QColor(), false, ""}};
  ChartControl* line = header.add<ChartControl>("MSChart3", 0, 0, 9000, 5000);
  line->visible = false;
  report.pageBorder.enabled = true;
  report.Run();
  if (qEnvironmentVariableIsSet("KELVANE_KEEP_TEST_OUTPUT"))
    ExportPdf(report.pages().pages(), kelvane::test::ShotPath("chart.pdf"));
  const Page& page = *report.pages().page(0);
  QStringList texts = page.texts();
  for (const char* t : {"Footage Drilled with BHA", "Footage", "BHA#  1", "BHA#  2", "Rotary Drilling", "Sliding",
                        "Total", "100", "250", "40"})
    EXPECT_TRUE(texts.contains(t)) << t;
  int red = 0, green = 0;
  for (const auto& item : page.items()) {
    if (item.name != "MSChart1") continue;
    const int boxes = item.kind == ItemKind::Rect ? 1 : item.kind == ItemKind::Boxes ? int(item.boxCount()) : 0;
    red += item.fill == QColor(Qt::red) ? boxes : 0;
    green += item.fill == QColor(Qt::green) ? boxes : 0;
  }
  EXPECT_EQ(red, 3);    // two bars and the legend
  EXPECT_EQ(green, 2);  // one bar (the other point is empty) and the legend

  // A line chart of negative values (depth growing downwards).
  ChartData depth;
  depth.type = ChartType::Line2D;
  depth.rowLabels = {"1", "2", "3"};
  depth.series = {{"Depth", {-1200.0, -1200.0, -1350.0}, QColor(Qt::red), false, ""}};
  QVector<DisplayItem> items;
  DrawChart(depth, QRect(0, 0, 6000, 4000), items);
  const DisplayItem* polyline = nullptr;
  for (const auto& item : items)
    if (item.kind == ItemKind::Polyline) polyline = &item;
  ASSERT_NE(polyline, nullptr);
  ASSERT_EQ(polyline->points.size(), 3);
  EXPECT_EQ(polyline->points[0].y(), polyline->points[1].y());
  EXPECT_GT(polyline->points[2].y(), polyline->points[1].y());  // deeper is lower on the page
}

// Ten years of days: every bar and marker is drawn, as one item per series rather than one per
// value, and exactly as the same boxes drawn one by one.
TEST_F(ReportEngine, AChartOfThousandsOfValuesDrawsEachAsABoxOfOneItem) {
  for (const ChartType type : {ChartType::Bar2D, ChartType::Line2D}) {
    ChartData chart;
    chart.type = type;
    int values = 0;
    for (int d = 0; d < 3650; ++d) {
      chart.rowLabels << QString::number(d + 1);
      chart.setValue(0, d, 40.0 + d % 17);
      if (d % 500) chart.setValue(1, d, 10.0 + d % 5), ++values;  // a few gaps
      ++values;
    }
    QVector<DisplayItem> items;
    DrawChart(chart, QRect(0, 0, 14000, 9000), items);
    EXPECT_LT(items.size(), 200);
    qsizetype boxes = 0;
    auto page = std::make_shared<Page>(15000, 10000), oneByOne = std::make_shared<Page>(15000, 10000);
    for (const DisplayItem& item : items) {
      page->add(item);
      if (item.kind != ItemKind::Boxes) {
        oneByOne->add(item);
        continue;
      }
      boxes += item.boxCount();
      for (qsizetype i = 0; i < item.boxCount(); ++i)
        oneByOne->add(DisplayItem::Box(item.boxAt(i), item.fill, item.color, item.penWidth));
    }
    EXPECT_EQ(boxes, values) << int(type);
    EXPECT_EQ(RenderPageImage(*page, 30), RenderPageImage(*oneByOne, 30)) << int(type);
  }
}

TEST_F(ReportEngine, DrawingFromReportEndAndControlPositions) {
  class Drawn : public Report {
   public:
    Drawn() {
      pageSettings.topMargin = 720;
      addSection(SectionKind::ReportHeader, "ReportHeader", 2430).addLine("TOPLINE", 90, 2430, 10080, 2430);
      addSection(SectionKind::Detail, "Detail", 0);
    }
    QRect topline;
    int width = 0;
    void ReportEnd() override {
      topline = controlPagePosition("TOPLINE");
      PagePtr drawing = newDrawingPage();
      PageCanvas canvas(drawing.get());
      canvas.font = FontSpec{"ARIAL", 6.0};
      canvas.drawLine(1000, topline.top(), 5000, topline.top());
      QImage picture(20, 40, QImage::Format_RGB32);
      picture.fill(Qt::darkGray);
      canvas.drawImage(QRect(4000, 5000, 300, 600), picture);
      canvas.drawText(4450, 5000, "Motor\nO.D.=6.750 in");
      width = canvas.textWidth("Motor");
      currentPage()->overlay(*drawing);
    }
  } report;
  report.Run();
  EXPECT_EQ(report.topline.top(), 720 + 2430);
  EXPECT_EQ(report.topline.left(), 1440 + 90);
  EXPECT_GT(report.width, 0);
  const Page& page = *report.pages().page(0);
  EXPECT_EQ(page.texts().mid(0), (QStringList{"Motor", "O.D.=6.750 in"}));
  const auto od = page.findText("O.D.=6.750 in");
  ASSERT_EQ(od.size(), 1);
  EXPECT_EQ(od[0]->rect.top(), 5000 + int(metrics::LineHeight(FontSpec{"ARIAL", 6.0})));
}

TEST_F(ReportEngine, TableOfContentsPointsAtPages) {
  FixtureDatabase db(kItems);
  Report report;
  report.pageSettings.paperHeight = 2880 + 600;
  report.dataControl.databaseName = db.path();
  report.dataControl.recordSource = "SELECT * FROM tblItems ORDER BY [Item No]";
  Section& d = report.addSection(SectionKind::Detail, "Detail", 600);
  d.addField("Name", "Name", 0, 0, 2000, 270);
  d.onAfterPrint = [&] { report.addTocEntry(report.fieldText("Grp") + "\\" + report.fieldText("Name")); };
  report.Run();
  const auto toc = report.pages().tableOfContents();
  ASSERT_EQ(toc.size(), 3);
  EXPECT_EQ(toc[1].path, (QStringList{"motors", "Motor B"}));
  EXPECT_EQ(toc[1].page, 1);
  EXPECT_EQ(toc[2].page, 2);
}

TEST_F(ReportEngine, PageBreakControlAndTallSectionsSpanPages) {
  Report report;
  report.setOrientation(Orientation::Landscape);
  const int hp = report.paperHeight() - 2880;
  Section& header = report.addSection(SectionKind::ReportHeader, "ReportHeader", 3 * hp);
  header.addLabel("one", "one", 0, 100, 2000, 270);
  header.add<PageBreak>("PageBreak1", 0, hp, 0, 0);
  header.addLabel("two", "two", 0, hp + 2000, 2000, 270);
  header.addLabel("three", "three", 0, 2 * hp, 2000, 270);
  report.addSection(SectionKind::Detail, "Detail", 0);
  report.Run();
  ASSERT_EQ(report.pageCount(), 3);
  EXPECT_EQ(PageText(*report.pages().page(0)), "one");
  EXPECT_EQ(PageText(*report.pages().page(1)), "two");
  EXPECT_EQ(PageText(*report.pages().page(2)), "three");
  // "two" stands 2000 below the forced break at the top of page 2.
  EXPECT_EQ(report.pages().page(1)->findText("two")[0]->rect.top(), 1440 + 2000);
}

TEST_F(ReportEngine, AThousandPagesAndAPageBorder) {
  class Long : public Report {
   public:
    Long() {
      unbound = true;
      pageBorder.enabled = true;
      addSection(SectionKind::Detail, "Detail", 12960 / 4);
    }
    int n = 0;
    bool FetchData() override { return ++n <= 4000; }
  } report;
  report.Run();
  EXPECT_EQ(report.pageCount(), 1000);
  const DisplayItem& border = report.pages().page(999)->items().back();
  EXPECT_EQ(border.kind, ItemKind::Rect);
  EXPECT_EQ(border.rect, QRect(1440, 1440, 12240 - 2880, 15840 - 2880));
}

TEST_F(ReportEngine, PicturesThatCannotBeLoaded) {
  QTemporaryDir dir;
  const QString empty = dir.filePath("empty.bmp");
  kelvane::test::WriteAll(empty, QByteArray());
  const QString text = dir.filePath("text.bmp");
  kelvane::test::WriteAll(text, "not a picture at all");
  const QString good = dir.filePath("good.png");
  kelvane::test::WritePicture(good, 40, 20);
  Image image("Image2");
  QString why;
  EXPECT_FALSE(image.loadPicture(dir.filePath("missing.bmp"), &why));
  EXPECT_TRUE(why.contains("does not exist"));
  EXPECT_FALSE(image.loadPicture(empty, &why));
  EXPECT_FALSE(image.loadPicture(text, &why));
  EXPECT_TRUE(image.picture.isNull());
  EXPECT_TRUE(image.loadPicture(good, &why));
  EXPECT_EQ(image.picture.size(), QSize(40, 20));
  EXPECT_FALSE(image.loadPicture(text, &why));
  EXPECT_EQ(image.picture.size(), QSize(40, 20)) << "a failed load keeps the picture";
}

TEST_F(ReportEngine, PdfKeepsTextFontsAndOnePictureAndRendersNonBlank) {
  QTemporaryDir dir;
  // KELVANE_KEEP_TEST_OUTPUT keeps the PDF and its picture for a look.
  dir.setAutoRemove(!qEnvironmentVariableIsSet("KELVANE_KEEP_TEST_OUTPUT"));
  if (!dir.autoRemove()) std::printf("output in %s\n", qPrintable(dir.path()));
  QImage logo(64, 32, QImage::Format_RGB32);
  logo.fill(QColor(30, 90, 200));
  class Listed : public Report {
   public:
    explicit Listed(const QImage& logo) {
      unbound = true;
      Section& header = addSection(SectionKind::PageHeader, "PageHeader", 800);
      Image* image = header.add<Image>("Image2", 0, 0, 1600, 800);
      image->picture = logo;
      header.addLabel("lblWell", "Well Information", 2000, 0, 5000, 400)->font = FontSpec{"Arial", 14, true};
      Section& d = addSection(SectionKind::Detail, "Detail", 300);
      d.addField("n", "n", 0, 0, 3000, 300)->font = FontSpec{"Tahoma", 9};
      d.addLine("rule", 0, 290, 9000, 290);
    }
    int n = 0;
    bool FetchData() override {
      if (n == 120) return false;
      setFieldValue("n", QString("Row %1").arg(++n));
      return true;
    }
  } report(logo);
  report.Run();
  ASSERT_GE(report.pageCount(), 3);
  const QString pdf = dir.filePath("list.pdf");
  QString error;
  ASSERT_TRUE(ExportPdf(report.pages().pages(), pdf, &error)) << error.toStdString();
  const QByteArray bytes = kelvane::test::ReadAll(pdf);
  EXPECT_TRUE(bytes.startsWith("%PDF"));
  EXPECT_EQ(bytes.count("/Subtype /Image"), 1) << "the logo is stored once";
  EXPECT_TRUE(bytes.contains("LiberationSans")) << "Arial is drawn with Liberation Sans";
  EXPECT_TRUE(bytes.contains("DejaVuSans")) << "Tahoma is drawn with DejaVu Sans";

  QProcess render;
  render.start("pdftoppm", {"-r", "30", "-f", "1", "-l", "1", "-png", pdf, dir.filePath("page")});
  ASSERT_TRUE(render.waitForFinished(30000));
  QImage png(dir.filePath("page-1.png"));
  if (png.isNull()) png.load(dir.filePath("page-01.png"));
  ASSERT_FALSE(png.isNull());
  int dark = 0;
  for (int y = 0; y < png.height(); ++y)
    for (int x = 0; x < png.width(); ++x) dark += qGray(png.pixel(x, y)) < 128;
  EXPECT_GT(dark, 200) << "the rendered page shows the logo, the texts and the rules";

  // A failure leaves no file behind, and an existing file as it was.
  EXPECT_FALSE(ExportPdf(report.pages().pages(), dir.filePath("no/such/folder/x.pdf"), &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(ExportPdf(QVector<PagePtr>{}, pdf, &error));
  EXPECT_EQ(kelvane::test::ReadAll(pdf), bytes);
}

TEST_F(ReportEngine, FieldsUseTheSystemFormat) {
  FixtureDatabase db({"CREATE TABLE t (Qty REAL, Day TEXT)", "INSERT INTO t VALUES (0.5, '2026-12-05')",
                      "INSERT INTO t VALUES (1234.5, NULL)"});
  Report report;
  report.dataControl.databaseName = db.path();
  report.dataControl.recordSource = "t";
  Section& d = report.addSection(SectionKind::Detail, "Detail", 270);
  d.addField("a", "Qty", 0, 0, 1500, 270)->outputFormat = "#.00";
  d.addField("b", "Qty", 1500, 0, 1500, 270)->outputFormat = "#,##0.00";
  d.addField("c", "Day", 3000, 0, 1500, 270)->outputFormat = "dd-MMM-yyyy";
  report.Run();
  EXPECT_EQ(PageText(*report.pages().page(0)), ".50|0.50|05-Dec-2026|1234.50|1,234.50");
}

TEST_F(ReportEngine, PageTotalsInFootersAndLateInHeaders) {
  class Totals : public Report {
   public:
    Totals() {
      unbound = true;
      pageSettings.paperHeight = 2880 + 300 + 3 * 270 + 300;  // three rows a page
      Field* head =
          addSection(SectionKind::PageHeader, "PageHeader", 300).addField("headTotal", "Qty", 0, 0, 2000, 270);
      head->summaryType = SummaryType::PageTotal;
      addSection(SectionKind::Detail, "Detail", 270).addField("Qty", "Qty", 0, 0, 2000, 270);
      Field* foot =
          addSection(SectionKind::PageFooter, "PageFooter", 300).addField("footTotal", "Qty", 0, 0, 2000, 270);
      foot->summaryType = SummaryType::PageTotal;
      Field* count = addSection(SectionKind::ReportFooter, "ReportFooter", 270).addField("n", "Qty", 0, 0, 2000, 270);
      count->summaryType = SummaryType::GrandTotal;
      count->summaryFunc = SummaryFunc::Count;
    }
    int n = 0;
    bool FetchData() override {
      if (n == 5) return false;
      setFieldValue("Qty", ++n * 10);
      return true;
    }
  } report;
  report.Run();
  ASSERT_EQ(report.pageCount(), 2);
  EXPECT_EQ(PageText(*report.pages().page(0)), "60|10|20|30|60");
  EXPECT_EQ(PageText(*report.pages().page(1)), "90|40|50|5|90");
}

TEST_F(ReportEngine, SubReportGroupsPrintButItsHeadersAndFootersDoNot) {
  class Inner : public Report {
   public:
    Inner() {
      unbound = true;
      addSection(SectionKind::ReportHeader, "ReportHeader", 270).addLabel("rh", "inner title", 0, 0, 2000, 270);
      Section& g = addGroup("GroupHeader1", "GroupFooter1", "k", 270, 270);
      g.addField("key", "k", 0, 0, 2000, 270);
      Field* sum = g.partner()->addField("sum", "v", 0, 0, 2000, 270);
      sum->summaryType = SummaryType::SubTotal;
      addSection(SectionKind::Detail, "Detail", 270).addField("v", "v", 300, 0, 2000, 270);
    }
    int n = 0;
    bool FetchData() override {
      if (n == 3) return false;
      ++n;
      setFieldValue("k", n < 3 ? "A" : "B");
      setFieldValue("v", n);
      return true;
    }
  };
  Report outer;
  Section& d = outer.addSection(SectionKind::Detail, "Detail", 270);
  d.add<SubReport>("frame", 0, 0, 5000, 0)->report = std::make_shared<Inner>();
  outer.Run();
  EXPECT_EQ(PageText(*outer.pages().page(0)), "A|1|2|3|B|3|3");
}

TEST_F(ReportEngine, PerRowStylingHeightsAndPictureSizes) {
  // Alternate shading white / light yellow that runs on across the page break, a taller row
  // set in Format, and pictures stretched, at natural size and zoomed.
  class Shaded : public Report {
   public:
    Shaded() {
      unbound = true;
      pageSettings.paperHeight = 2880 + 4 * 270;
      Section& d = addSection(SectionKind::Detail, "Detail", 270);
      Field* f = d.addField("n", "n", 0, 0, 2000, 270);
      f->backStyle = BackStyle::Opaque;
      d.onFormat = [this, &d, f] {
        f->backColor = toggle_ ? QColor(0xFF, 0xFF, 0xC0) : QColor(Qt::white);
        toggle_ = !toggle_;
        d.height = fieldText("n") == "2" ? 540 : 270;
      };
    }
    bool toggle_ = false;
    int n = 0;
    bool FetchData() override {
      if (n == 5) return false;
      setFieldValue("n", ++n);
      return true;
    }
  } report;
  report.Run();
  ASSERT_EQ(report.pageCount(), 2);
  QStringList fills;
  QVector<int> tops;
  for (const auto& page : report.pages().pages())
    for (const auto& item : page->items())
      if (item.kind == ItemKind::Rect && item.name == "n") {
        fills << item.fill.name();
        tops << item.rect.top();
      }
  EXPECT_EQ(fills, (QStringList{"#ffffff", "#ffffc0", "#ffffff", "#ffffc0", "#ffffff"}));
  EXPECT_EQ(tops, (QVector<int>{1440, 1440 + 270, 1440 + 810, 1440, 1440 + 270}));

  QImage picture(30, 10, QImage::Format_RGB32);  // 450 × 150 twips at its natural size
  picture.fill(Qt::red);
  Report pictures;
  Section& s = pictures.addSection(SectionKind::Detail, "Detail", 2000);
  for (auto [name, mode] :
       {std::pair{"stretch", SizeMode::Stretch}, {"clip", SizeMode::Clip}, {"zoom", SizeMode::Zoom}}) {
    Image* image = s.add<Image>(name, 0, 0, 300, 300);
    image->picture = picture;
    image->sizeMode = mode;
  }
  pictures.Run();
  QHash<QString, QRect> rects;
  for (const auto& item : pictures.pages().page(0)->items())
    if (item.kind == ItemKind::Image) rects[item.name] = item.rect;
  EXPECT_EQ(rects["stretch"], QRect(1440, 1440, 300, 300));
  EXPECT_EQ(rects["clip"], QRect(1440, 1440, 300, 150));
  EXPECT_EQ(rects["zoom"], QRect(1440, 1440 + 100, 300, 100));
}
