// A Jet job database converted into a new SQLite job database of ours.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>

#include "core/db/Database.h"
#include "core/jet/JetConvert.h"
#include "core/jet/JetDatabase.h"
#include "core/schema/Schema.h"
#include "tests/jobs/JetJobFixture.h"
#include "tests/support/TestSupport.h"

using namespace kelvane;
using namespace kelvane::test;

namespace {

// Every test runs once per Jet version given at the end of the file, and GetParam() hands that
// version to the fixture writer. The source file and what is converted from it live in one
// temporary directory, so a test can list the directory to see what a conversion left behind.
class JetConvert : public ::testing::TestWithParam<JetVersion> {
 protected:
  void TearDown() override {
    // TearDown runs before the members are destroyed, so the databases are closed before
    // QTemporaryDir removes its files. On Windows a file still open could not be deleted.
    for (const QString& p : opened) db::Close(p);
  }
  QSqlDatabase open(const QString& path) {
    // The path is the key for closing later, so a test that wants to query a converted file goes
    // through this method instead of calling db::Open itself.
    opened << path;
    return db::Open(path);
  }
  // A job database of the old system: a job table with a column the registry lacks, days
  // with one damaged date, and a table of the customer's own.
  QString oldDatabase() {
    JetWriterTable job = JetTableOf("tblJOB", {{{"Job ID", "J-1"}, {"Company", "Acme"}}});
    job.columns << JetWriterColumn{"Legacy Note", JetColumnType::Memo};
    // Values match columns by position, so the added column needs its value at the end of the row
    // as well.
    job.rows[0] << QStringLiteral("from 1998");
    // Two dates at the edges: 1 February 1895 lies before 30 December 1899, the day zero of Jet
    // dates, and so is a negative day number, while NaN is no date at all.
    JetWriterTable days =
        JetTableOf("tbljobdate",
                   {{{"Job ID", "J-1"}, {"Date", QDate(1895, 2, 1)}}, {{"Job ID", "J-1"}, {"Date", std::nan("")}}}, 2);
    JetWriterTable own{"Rig Notes",
                       {{"Rig", JetColumnType::Text, 20},
                        {"Checked", JetColumnType::Boolean},
                        {"When", JetColumnType::DateTime},
                        {"Rate", JetColumnType::Currency}},
                       {{QStringLiteral("Rig 7"), -1, QDateTime(QDate(2001, 5, 6), QTime(14, 30)), 12.3456}}};
    // One row under a name that the new schema already gives to a view. It makes the file hold 5
    // rows, of which 4 have a table to go to.
    JetWriterTable clash{"SUMTIME1", {{"BHA#", JetColumnType::Long}}, {{1}}};
    const QString path = dir.filePath("qzxmast.mdb");
    WriteJetFile(path, GetParam(), {job, days, own, clash});
    return path;
  }
  QTemporaryDir dir;
  QStringList opened;
};

TEST_P(JetConvert, EveryTableIsTakenAndNothingIsDroppedSilently) {
  const QString jet = oldDatabase();
  // Taken before the conversion and compared after it, to prove that the source file is only read.
  const QByteArray before = Checksum(jet);
  const QString target = jet::ConvertedDatabaseName(jet);
  EXPECT_EQ(target, dir.filePath("qzxmast.converted.mdb"));
  QList<qint64> progress;
  const jet::ConversionReport report =
      jet::ConvertJetFile(jet, target, jet::ConversionKind::JobDatabase, [&](qint64 done, qint64) {
        progress << done;
        return true;
      });
  ASSERT_TRUE(report.done) << report.error.toStdString();
  EXPECT_EQ(Checksum(jet), before);
  // Progress counts rows worked through, 1 + 2 + 1 + 1 = 5, while report.rows leaves out the one
  // row of SUMTIME1 and gives 4. The row with the damaged date is still among the 4, as only its
  // field is lost.
  EXPECT_EQ(progress.last(), 5);
  EXPECT_EQ(report.rows, 4);

  const QSqlDatabase db = open(target);
  // The registry's whole schema, the job table with the old column appended.
  for (const schema::Table& t : schema::Tables()) EXPECT_TRUE(db::TableExists(db, t.name)) << t.name.toStdString();
  const QStringList jobColumns = db::ColumnNames(db, "tblJOB");
  // The registry's columns must come first and in their own order; mid() cuts off the one extra
  // column, which the next check looks at.
  EXPECT_EQ(jobColumns.mid(0, jobColumns.size() - 1), schema::GetTable("tblJOB").columnNames());
  EXPECT_EQ(jobColumns.last(), "Legacy Note");
  EXPECT_EQ(db::Scalar(db, "SELECT [Legacy Note] FROM tblJOB WHERE [Job ID] = 'J-1'").toString(), "from 1998");
  // min() passes over NULL but would return an empty string first, so this also fails if the
  // damaged date were stored as empty text.
  EXPECT_EQ(db::Scalar(db, "SELECT min([Date]) FROM tbljobdate").toString(), "1895-02-01");
  // The customer's own table, with its own columns and values.
  EXPECT_EQ(db::ColumnNames(db, "Rig Notes"), (QStringList{"Rig", "Checked", "When", "Rate"}));
  // WHEN is an SQL keyword and needs its brackets, as does the table name with a space.
  QSqlQuery q = db::Exec(db, "SELECT Rig, Checked, [When], Rate FROM [Rig Notes]");
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), "Rig 7");
  EXPECT_EQ(q.value(1).toInt(), -1);
  EXPECT_EQ(q.value(2).toString(), "2001-05-06 14:30:00");
  EXPECT_DOUBLE_EQ(q.value(3).toDouble(), 12.3456);

  // The damaged date is listed with its table, row and field, in one message; so is the
  // table that bears the name of a stored query (which stays the query).
  ASSERT_EQ(report.unreadable.size(), 2);
  EXPECT_EQ(report.unreadable[1].table, "SUMTIME1");
  EXPECT_TRUE(db::Scalar(db, "SELECT type FROM sqlite_master WHERE name = 'SUMTIME1'").toString() == "view");
  EXPECT_EQ(report.unreadable[0].table, "tbljobdate");
  EXPECT_EQ(report.unreadable[0].field, "Date");
  EXPECT_TRUE(report.unreadable[0].key.contains("J-1"));
  const QString message = jet::UnreadableValuesMessage(jet, report);
  EXPECT_TRUE(message.contains("qzxmast.mdb")) << message.toStdString();
  EXPECT_TRUE(message.contains("tbljobdate, Job ID=J-1")) << message.toStdString();
}

// A large file shows its progress as it goes, not only at the end.
TEST_P(JetConvert, ProgressMovesThroughALargeTable) {
  JetWriterTable items = JetTableOf("tbljobdateitems", {}, 12);
  for (int r = 0; r < 3000; ++r) {
    QVariantList row;
    // Only the first column gets a value; the rest are null, so the row has as many values as the
    // table has columns.
    for (int i = 0; i < items.columns.size(); ++i) row << (i == 0 ? QVariant("J-1") : QVariant());
    items.rows << row;
  }
  const QString jet = dir.filePath("big.mdb");
  WriteJetFile(jet, GetParam(), {items});
  QList<qint64> seen;
  const jet::ConversionReport report = jet::ConvertJetFile(
      jet, dir.filePath("big.converted.mdb"), jet::ConversionKind::TransferFile, [&](qint64 done, qint64 total) {
        EXPECT_EQ(total, 3000);
        seen << done;
        return true;
      });
  ASSERT_TRUE(report.done);
  EXPECT_GT(seen.size(), 10);
  // Equal neighbours pass as sorted, so a repeated figure is allowed but a step backwards is not.
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_EQ(seen.last(), 3000);
}

TEST_P(JetConvert, CancelOrFailureLeavesNoFile) {
  const QString jet = oldDatabase();
  const QString target = dir.filePath("new.mdb");
  // The callback's return value decides whether to go on. A report of 0 rows lets the run continue
  // and the first one above 0 stops it, so the cancel comes after rows have been worked through.
  const jet::ConversionReport cancelled =
      jet::ConvertJetFile(jet, target, jet::ConversionKind::JobDatabase, [](qint64 done, qint64) { return done == 0; });
  EXPECT_TRUE(cancelled.cancelled);
  EXPECT_FALSE(cancelled.done);
  // The whole directory is listed, not just the target looked for, so a leftover temporary or
  // journal file fails the test too.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"qzxmast.mdb"});

  // Cutting 10 bytes leaves the last page incomplete, as Jet pages are 2048 or 4096 bytes. This
  // comes after the cancelled run because that one needs the intact file.
  QFile::resize(jet, QFileInfo(jet).size() - 10);
  const jet::ConversionReport damaged = jet::ConvertJetFile(jet, target, jet::ConversionKind::JobDatabase);
  EXPECT_FALSE(damaged.done);
  EXPECT_TRUE(damaged.error.contains("damaged")) << damaged.error.toStdString();
  EXPECT_FALSE(QFile::exists(target));
}

// Two tables whose names differ only in letter case: each is read by its own catalogue
// entry, and the conversion refuses the file (one name here) instead of doubling rows.
TEST_P(JetConvert, TablesWhoseNamesDifferOnlyInCaseAreReadApartAndRefused) {
  JetWriterTable lower{
      "Rig Notes", {{"Note", JetColumnType::Text, 20}}, {{QStringLiteral("a1")}, {QStringLiteral("a2")}}};
  JetWriterTable upper{"RIG NOTES",
                       {{"Note", JetColumnType::Text, 20}},
                       {{QStringLiteral("b1")}, {QStringLiteral("b2")}, {QStringLiteral("b3")}}};
  JetWriterTable job = JetTableOf("tblJOB", {{{"Job ID", "J-1"}}});
  const QString path = dir.filePath("twice.mdb");
  WriteJetFile(path, GetParam(), {job, lower, upper});
  const QByteArray before = Checksum(path);

  {
    // The block ends the reader's life before the conversions below open the same file.
    const jet::JetDatabase db(path);
    ASSERT_EQ(db.tables().size(), 3);
    QStringList seen;
    for (const jet::JetTable& t : db.tables())
      db.readRows(t, [&](const jet::JetRow& r) {
        seen << t.name + ":" + r.values.value(0).toString();
        return true;
      });
    // Each row carries the name of the table it was read through, so rows read twice or from the
    // wrong twin would show up here.
    EXPECT_EQ(seen, (QStringList{"tblJOB:J-1", "Rig Notes:a1", "Rig Notes:a2", "RIG NOTES:b1", "RIG NOTES:b2",
                                 "RIG NOTES:b3"}));
    EXPECT_EQ(db.namesDifferingOnlyInCase(), QStringList{"Rig Notes, RIG NOTES"});
    // The three lookups cover the rule: an exact name wins even with a twin present, a name that
    // matches both only by case finds nothing, and TBLJOB finds tblJOB because it has a single
    // candidate.
    EXPECT_EQ(db.findTable("RIG NOTES")->name, "RIG NOTES");
    EXPECT_EQ(db.findTable("rig notes"), nullptr) << "no guess between the two";
    EXPECT_EQ(db.findTable("TBLJOB")->name, "tblJOB");
  }

  for (const jet::ConversionKind kind : {jet::ConversionKind::JobDatabase, jet::ConversionKind::TransferFile}) {
    // Both rounds use the same target name, which works because a refused conversion leaves no
    // file there.
    const QString target = dir.filePath("twice.converted.mdb");
    const jet::ConversionReport report = jet::ConvertJetFile(path, target, kind);
    EXPECT_FALSE(report.done);
    EXPECT_TRUE(report.error.contains("Rig Notes, RIG NOTES")) << report.error.toStdString();
    EXPECT_TRUE(report.error.contains("differ only in letter case")) << report.error.toStdString();
    EXPECT_FALSE(QFile::exists(target));
  }
  EXPECT_EQ(Checksum(path), before);
}

TEST_P(JetConvert, TheCommandLineProgramConvertsAFile) {
  const QString jet = oldDatabase();
  const QByteArray before = Checksum(jet);
  const QString out = dir.filePath("out.mdb");
  QProcess p;
  p.start(BuiltProgram("jet2sqlite"), {jet, out});
  ASSERT_TRUE(p.waitForFinished(60000));
  // Both output streams are joined, so the checks hold whichever one the program writes its
  // message to.
  const QString said = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
  EXPECT_EQ(p.exitCode(), 0) << said.toStdString();
  EXPECT_TRUE(said.contains("tbljobdate, Job ID=J-1")) << said.toStdString();
  EXPECT_EQ(Checksum(jet), before);
  EXPECT_EQ(db::Scalar(open(out), "SELECT Company FROM tblJOB").toString(), "Acme");

  // An existing output is never overwritten; a missing input is said.
  p.start(BuiltProgram("jet2sqlite"), {jet, out});
  ASSERT_TRUE(p.waitForFinished(60000));
  EXPECT_NE(p.exitCode(), 0);
  // The output name is new, so the refusal can come only from the missing input.
  p.start(BuiltProgram("jet2sqlite"), {dir.filePath("missing.mdb"), dir.filePath("x.mdb")});
  ASSERT_TRUE(p.waitForFinished(60000));
  EXPECT_NE(p.exitCode(), 0);
  EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).contains("was not found"));
}

// The lambda turns the parameter into the test name's suffix. A further version would also be
// called Jet4 here, and GoogleTest rejects duplicate names, so the lambda must grow along with the
// list.
INSTANTIATE_TEST_SUITE_P(Versions, JetConvert, ::testing::Values(JetVersion::Jet3, JetVersion::Jet4),
                         [](const auto& info) { return info.param == JetVersion::Jet3 ? "Jet3" : "Jet4"; });

}  // namespace
