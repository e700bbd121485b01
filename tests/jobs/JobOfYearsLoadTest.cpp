// A job of years (2,000 days, 8,000 activity rows, 10,000 cost lines, 2,000 survey stations)
// and the file a rig sends back of it, from an earlier version that lacks three columns the
// stored job has filled, with edits in many groups of rows that share an identity (every cost
// line of every seventh day, activity rows of every tenth day, every tenth station): the
// comparison pairs each edited row with its own stored row, and "Load a JOB#.MDB file" asks,
// then loads every edit on its row with the stored values of the lacking columns kept there.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <algorithm>
#include <map>

#include "jobs/exchange/DatabaseLinks.h"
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

// A table of the job, a row told by `key` (which no edit changes), the column the file lacks,
// and the rows the rig edited in `edited`.
struct Group {
  QString table;
  QString caption;
  QString key;     // SQL list of columns
  QString kept;    // lacking in the file
  QString edited;  // SQL condition
  QString edit;    // SQL assignments run on the file's edited rows
  qint64 rows;     // the job's rows of the table
};
const Group kGroups[] = {
    {"TblJobCost", "Daily COST", "[Date], [ITEM IDENTIFIER]", "Auto Update",
     "CAST(julianday([Date]) AS INTEGER) % 7 = 0", "Memo = 'edited ' || Memo, PRICE = PRICE + 1000", 10000},
    {"tbljobdateitems", "Daily Items", "[DATE], [START TIME]", "BR", "CAST(julianday([DATE]) AS INTEGER) % 10 = 0",
     "ROP = ROP + 100", 8000},
    {"tbljobsurveys", "Surveys", "MD", "COmment", "CAST(MD - 1000 AS INTEGER) % 300 = 0", "INC = INC + 0.25", 2000},
};

class JobOfYears : public ExchangeFixture {
 protected:
  void SetUp() override {
    ExchangeFixture::SetUp();
    db::Close(jobDb_);
    test::StoreGeneratedJob(jobDb_, test::JobShape{2000, 4, 5, 40});
    QDir().mkpath(folders_.root() + "/files");
    file_ = folders_.root() + "/files/" + kJob + ".mdb";
    session().context.CurrentJobID = kJob;
    ASSERT_TRUE(CopyJobData(jobDb_, file_, true).done);
    {
      QSqlDatabase f = open(file_);
      db::Transaction t(f);
      for (const Group& g : kGroups) {
        db::Exec(f, QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(db::QuoteIdentifier(g.table), g.edit, g.edited));
        db::Exec(f, QStringLiteral("ALTER TABLE %1 DROP COLUMN %2")
                        .arg(db::QuoteIdentifier(g.table), db::QuoteIdentifier(g.kept)));
      }
      t.commit();
    }
    db::Close(file_);
  }

  // Each row of the group's table: its key, the column the file lacks, and the others the
  // file's edits changed, as one sorted text.
  std::string rows(const Group& g, const QString& db = QString()) {
    const QSqlDatabase c = db.isEmpty() ? jobDb() : open(db);
    QStringList columns{g.key};
    if (db.isEmpty()) columns << db::QuoteIdentifier(g.kept);
    for (const QString& assignment : g.edit.split(", ")) columns << assignment.section(" = ", 0, 0);
    QSqlQuery q = db::Exec(
        c,
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY %4")
            .arg(columns.join(", "), db::QuoteIdentifier(g.table), db::QuoteIdentifier(schema::JobKey(g.table)), g.key),
        {kJob});
    QStringList lines;
    while (q.next()) {
      QStringList values;
      for (int i = 0; i < columns.size(); ++i)
        values << (q.isNull(i) ? QStringLiteral("(null)") : q.value(i).toString());
      lines << values.join('|');
    }
    return lines.join('\n').toStdString();
  }

  // Loads the file through "Load a JOB#.MDB file", answering Yes: the message boxes shown.
  static QStringList loadAnsweringYes(const QString& file) {
    Dialogs::script({"Yes"}, {file});
    EXPECT_TRUE(GetJobFile());
    QStringList shown;
    for (const platform::DialogRecord& r : Dialogs::history())
      if (r.kind == "MsgBox") shown << r.text;
    return shown;
  }

  QString file_;
};

// The comparison alone: every edited row is paired with the stored row of its key, the rest
// with their equal, and nothing is named as lost.
TEST_F(JobOfYears, TheComparisonPairsEachEditedRowWithItsOwnStoredRow) {
  const QSqlDatabase db = jobDb();
  AttachedDatabase attached(db, file_);
  const JobComparison c = CompareJob(db, kJob);
  ASSERT_TRUE(c.stored);
  for (const Group& g : kGroups) {
    SCOPED_TRACE(g.table.toStdString());
    const qint64 edited = db::Scalar(db,
                                     QStringLiteral("SELECT count(*) FROM %1.%2 WHERE %3 = ? AND %4")
                                         .arg(kAttachedAlias, db::QuoteIdentifier(g.table),
                                              db::QuoteIdentifier(schema::JobKey(g.table)), g.edited),
                                     {kJob})
                              .toLongLong();
    ASSERT_GE(edited, 200);
    const auto table = std::find_if(c.tables.cbegin(), c.tables.cend(),
                                    [&](const ComparedTable& t) { return t.table->name == g.table; });
    ASSERT_NE(table, c.tables.cend());
    EXPECT_EQ(table->change.stored, g.rows);
    EXPECT_EQ(table->change.inFile, g.rows);
    EXPECT_EQ(table->change.differing, edited);
    EXPECT_EQ(table->change.back + table->change.later, 0);
    EXPECT_EQ(table->change.kept, QStringList{g.kept});
    EXPECT_TRUE(table->change.lost.isEmpty()) << table->change.lost.join("; ").toStdString();

    // Each pair's stored row and file row have one key.
    const ComparisonTables temp(db);
    const TableChange change = CompareTable(db, g.table, kJob, StoredLatestDay(db, kJob));
    ASSERT_EQ(change.pairs.size(), g.rows);
    db::Exec(db, QStringLiteral("CREATE TABLE %1 (srow INTEGER, frow INTEGER)").arg(kPairedRows));
    for (const auto& [storedRow, fileRow] : change.pairs)
      db::Exec(db, QStringLiteral("INSERT INTO %1 VALUES (?, ?)").arg(kPairedRows), {storedRow, fileRow});
    QStringList differ;
    for (const QString& column : g.key.split(", ")) differ << QStringLiteral("m.%1 IS NOT i.%1").arg(column);
    EXPECT_EQ(db::Scalar(db, QStringLiteral("SELECT count(*) FROM %1 AS p JOIN main.%2 AS m ON m.rowid = p.srow "
                                            "JOIN %3 AS i ON i.[kelvane_row] = p.frow WHERE %4")
                                 .arg(kPairedRows, db::QuoteIdentifier(g.table), kIncomingRows, differ.join(" OR ")))
                  .toLongLong(),
              0);
  }
}

// The load through the command: one question naming the edited rows of each table, then every
// edit on its row, every stored value of the lacking columns still on its row, no row more or
// fewer.
TEST_F(JobOfYears, EditsInManyGroupsLoadOnTheirRowsAndKeptValuesStay) {
  std::map<QString, std::string> before, inFile;
  for (const Group& g : kGroups) {
    before[g.table] = rows(g);
    inFile[g.table] = rows(g, file_);
  }
  db::Close(file_);
  const QStringList shown = loadAnsweringYes(file_);
  ASSERT_EQ(shown.size(), 1) << shown.join("\n---\n").toStdString();
  EXPECT_TRUE(shown[0].startsWith("WARNING: The job , " + kJob)) << shown[0].toStdString();
  EXPECT_FALSE(shown[0].contains("would be lost")) << shown[0].toStdString();
  for (const Group& g : kGroups) {
    SCOPED_TRACE(g.table.toStdString());
    EXPECT_TRUE(shown[0].contains(QStringLiteral("\n%1: %2 rows stored, %2 in the file; ").arg(g.caption).arg(g.rows)))
        << shown[0].toStdString();
    // The stored rows with the file's values of the edited columns and their own kept value.
    const std::string after = rows(g);
    QStringList expected;
    const QStringList stored = QString::fromStdString(before[g.table]).split('\n');
    const QStringList fromFile = QString::fromStdString(inFile[g.table]).split('\n');
    ASSERT_EQ(stored.size(), fromFile.size());
    const int keyColumns = int(g.key.split(", ").size());
    for (int i = 0; i < stored.size(); ++i) {
      QStringList row = fromFile[i].split('|');
      row.insert(keyColumns, stored[i].split('|')[keyColumns]);
      expected << row.join('|');
    }
    EXPECT_EQ(after, expected.join('\n').toStdString());
  }
  EXPECT_EQ(db::Scalar(jobDb(), "PRAGMA integrity_check").toString().toStdString(), "ok");
}

// A rig's file in which every station of the job's curve was edited, from an earlier version
// that lacks their comments: 2,000 stations of one identity, more than every pairing of which
// can be weighed. Each pairs with its own stored station by its depth, which no other station
// holds, and keeps its own comment; nothing is named as lost.
TEST_F(JobOfYears, EveryStationOfALongCurveEditedKeepsItsOwnComment) {
  const Group g{"tbljobsurveys", "Surveys", "MD", "COmment", "1", "INC = INC + 0.25", 2000};
  const QString file = folders_.root() + "/files/curve.mdb";
  ASSERT_TRUE(CopyJobData(jobDb_, file, true).done);
  {
    QSqlDatabase f = open(file);
    db::Exec(f, QStringLiteral("UPDATE tbljobsurveys SET %1").arg(g.edit));
    db::Exec(f, "ALTER TABLE tbljobsurveys DROP COLUMN COmment");
  }
  const QStringList stored = QString::fromStdString(rows(g)).split('\n');
  const QStringList fromFile = QString::fromStdString(rows(g, file)).split('\n');
  db::Close(file);
  ASSERT_EQ(stored.size(), g.rows);
  ASSERT_EQ(fromFile.size(), g.rows);
  const QStringList shown = loadAnsweringYes(file);
  ASSERT_EQ(shown.size(), 1) << shown.join("\n---\n").toStdString();
  EXPECT_TRUE(shown[0].contains("\nSurveys: 2000 rows stored, 2000 in the file; 2000 stored rows differ"))
      << shown[0].toStdString();
  EXPECT_FALSE(shown[0].contains("would be lost")) << shown[0].toStdString();
  QStringList expected;
  for (int i = 0; i < stored.size(); ++i) {
    QStringList row = fromFile[i].split('|');
    row.insert(1, stored[i].split('|')[1]);
    expected << row.join('|');
  }
  EXPECT_EQ(rows(g), expected.join('\n').toStdString());
}

}  // namespace
