// Transfer files, batch imports and job databases written by the Windows-era system in the
// Jet format: read through the Jet layer and loaded like our own files.

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSqlRecord>
#include <cstdio>

#include "core/jet/JetConvert.h"
#include "core/settings/Settings.h"
#include "jobs/exchange/BatchImport.h"
#include "jobs/exchange/DatabaseCommands.h"
#include "jobs/exchange/FileCommands.h"
#include "jobs/exchange/TransferFile.h"
#include "tests/jobs/ExchangeFixture.h"
#include "tests/jobs/JetJobFixture.h"
#include "tests/support/OwnFolder.h"

using namespace kelvane;
using namespace kelvane::test;
using namespace kelvane::exchange;

namespace {

const QString kJob = QStringLiteral("J-JET");

// A value for every column of a row, distinct per row and column, that fits the column.
QVariant sample(const schema::Column& c, int row, int column, bool jet3) {
  using FT = schema::FieldType;
  // Row 1, column 3 gives 103 for a Long and 13.5 for a Double. The remainder by 200 keeps a Byte
  // within 255, and the fractions .25 and .5 are exact in binary, so they survive conversion
  // unchanged.
  switch (c.type) {
    case FT::YesNo: return (row + column) % 2 ? -1 : 0;
    case FT::Byte: return (row * 7 + column) % 200;
    case FT::Integer:
    case FT::Long: return row * 100 + column;
    case FT::Currency: return row + column + 0.25;
    case FT::Single:
    case FT::Double: return row * 10 + column + 0.5;
    // Row 0 starts at 25 December 1899, so its first columns fall before 30 December 1899, day
    // zero of Jet dates, and test negative day numbers. Row 1, column 1 is 41 days after 1 March
    // 2014, which is 11 April.
    case FT::Date: return row == 0 ? QDate(1899, 12, 25).addDays(column) : QDate(2014, 3, 1).addDays(row * 40 + column);
    case FT::Memo:
      // Jet 3 keeps text in a code page and Jet 4 in Unicode, so Greek and Chinese letters go only
      // into Jet 4 files. The line break checks that a memo of several lines comes through whole.
      return QStringLiteral("%1 – line one\r\nline two of row %2").arg(jet3 ? "Café" : "Ωμέγα 測試").arg(row);
    case FT::Text: {
      const int size = c.size > 0 ? c.size : schema::kDefaultTextSize;
      // Time columns need text that reads as a time: row 0 gets "06:00" and row 1 "07:00".
      if (c.name.contains(QLatin1String("TIME"), Qt::CaseInsensitive))
        return QStringLiteral("%1:00").arg(6 + row, 2, 10, QLatin1Char('0'));
      // A column of 24 characters or more gets a text with accented letters, such as "Ölfeld é
      // r0c3"; a shorter one gets just "r0c3", cut to the column's size if even that is too long.
      const QString text = size >= 24
                               ? QStringLiteral("%1 r%2c%3")
                                     .arg(jet3 ? "Ölfeld é" : "Ölfeld Ω", QString::number(row), QString::number(column))
                               : QStringLiteral("r%1c%2").arg(row).arg(column);
      return text.left(size);
    }
  }
  return QVariant();
}

// The fifteen travelling tables with two rows of the job each (one for its tblJOB).
QList<JetWriterTable> jobTables(bool jet3, const QStringList& only = {}) {
  QList<JetWriterTable> tables;
  for (const QString& name : schema::TravellingJobTables()) {
    if (!only.isEmpty() && !only.contains(name, Qt::CaseInsensitive)) continue;
    const schema::Table& t = schema::GetTable(name);
    QList<JetRowValues> rows;
    // The job has a single record in tblJOB; two rows elsewhere show that rows are neither merged
    // nor dropped.
    const int count = name == QLatin1String("tblJOB") ? 1 : 2;
    for (int r = 0; r < count; ++r) {
      JetRowValues values;
      for (int i = 0; i < t.columns.size(); ++i) values[t.columns[i].name] = sample(t.columns[i], r, i, jet3);
      // Must follow the loop, which has just put a sample value into the job column too; without
      // this the rows would not belong to the job.
      values[t.jobKey] = kJob;
      rows << values;
    }
    tables << JetTableOf(name, rows);
  }
  return tables;
}

// The value as the job database keeps it.
QVariant expectedStored(const QVariant& v) {
  // The job database holds dates as ISO text, so 11 April 2014 is expected as "2014-04-11".
  if (v.typeId() == QMetaType::QDate) return v.toDate().toString(Qt::ISODate);
  return v;
}

// Null is tested first, because a null and an empty text both turn into an empty string and would
// pass as equal. Doubles are compared with GoogleTest's small rounding tolerance, and everything
// else as text, so that the number -1 matches whether it comes back as an integer or as text.
void expectSame(const QVariant& stored, const QVariant& expected, const QString& where) {
  if (expected.isNull()) {
    EXPECT_TRUE(stored.isNull()) << where.toStdString();
  } else if (expected.typeId() == QMetaType::Double) {
    EXPECT_DOUBLE_EQ(stored.toDouble(), expected.toDouble()) << where.toStdString();
  } else {
    EXPECT_EQ(stored.toString(), expectedStored(expected).toString()) << where.toStdString();
  }
}

class JetExchange : public ExchangeFixture, public ::testing::WithParamInterface<JetVersion> {
 protected:
  bool jet3() const { return GetParam() == JetVersion::Jet3; }
  QString jetFile(const QString& name, const QList<JetWriterTable>& tables, const JetFileOptions& options = {}) {
    const QString path = folders_.root() + QLatin1Char('/') + name;
    WriteJetFile(path, GetParam(), tables, options);
    return path;
  }
};

TEST_P(JetExchange, ATransferFileLoadsTheJobWithEveryTablesRowsAndValues) {
  const QList<JetWriterTable> tables = jobTables(jet3());
  const QString file = jetFile(QStringLiteral("J-JET.mdb"), tables);
  // Taken before the load, to show afterwards that reading the Jet file leaves its bytes alone.
  const QByteArray before = Checksum(file);

  const TransferResult result = CopyJobData(file, jobDb_, false);
  EXPECT_TRUE(result.done) << result.error.toStdString();
  EXPECT_TRUE(result.failures.isEmpty()) << result.failures.join('\n').toStdString();
  EXPECT_EQ(session().context.CurrentJobID, kJob);
  EXPECT_EQ(Checksum(file), before) << "the Jet file was changed";

  const QSqlDatabase db = jobDb();
  for (const JetWriterTable& t : tables) {
    const QString key = schema::JobKey(t.name);
    // Ordered by rowid to get the rows in the order they were stored, which is compared with the
    // order they were written in. Values are looked up by column name, so the column order of the
    // two files need not agree.
    QSqlQuery q = db::Exec(db,
                           QStringLiteral("SELECT * FROM %1 WHERE %2 = ? ORDER BY rowid")
                               .arg(db::QuoteIdentifier(t.name), db::QuoteIdentifier(key)),
                           {kJob});
    int r = 0;
    while (q.next()) {
      // Stops before t.rows is indexed past its end if the load stored too many rows; the check
      // after the loop catches too few.
      ASSERT_LT(r, t.rows.size()) << t.name.toStdString();
      for (int c = 0; c < t.columns.size(); ++c)
        expectSame(q.value(t.columns[c].name), t.rows[r][c], t.name + QLatin1Char('.') + t.columns[c].name);
      ++r;
    }
    EXPECT_EQ(r, t.rows.size()) << t.name.toStdString();
  }
}

TEST_P(JetExchange, AFileWithOnlySomeTablesLoadsThemAndNamesTheOthers) {
  const QString file =
      jetFile(QStringLiteral("J-JET.mdb"),
              jobTables(jet3(), {"tblJOB", "tbljobdate", "tbljobdateitems", "tblBHAINFO", "tblBHAitems"}));
  const TransferResult result = CopyJobData(file, jobDb_, false);
  // Missing tables do not fail the load: the result is still done, and a dialog tells the user
  // about them.
  EXPECT_TRUE(result.done);
  EXPECT_EQ(Count(jobDb(), "tbljobdate", kJob), 2);
  EXPECT_EQ(Count(jobDb(), "tblBHAitems", kJob), 2);
  EXPECT_TRUE(Shown(QStringLiteral("Error Loading Survey Information:"))) << Texts().join('\n').toStdString();
}

TEST_P(JetExchange, BadFilesGiveTheirMessageAndChangeNothing) {
  const QList<JetWriterTable> tables = jobTables(jet3());
  const QString good = jetFile(QStringLiteral("good.mdb"), tables);
  const QByteArray bytes = ReadAll(good);
  // Jet 3 files are made of 2048-byte pages and Jet 4 files of 4096-byte pages. Cutting off half a
  // page leaves a size that is no whole number of pages, while cutting off three pages leaves a
  // whole number, so the second damage cannot be told from the size alone being uneven.
  const int page = jet3() ? 2048 : 4096;
  JetFileOptions encrypted, password;
  encrypted.encryptionKey = 0x5a5a5a5a;
  password.password = "rig7";
  WriteAll(folders_.root() + "/cut.mdb", bytes.left(bytes.size() - page / 2));
  WriteAll(folders_.root() + "/cutpages.mdb", bytes.left(bytes.size() - 3 * page));
  struct Case {
    QString file;
    const char* message;
  };
  const QList<Case> cases = {
      {folders_.root() + "/cut.mdb", "ends part-way"},
      {folders_.root() + "/cutpages.mdb", "is damaged"},
      {jetFile(QStringLiteral("encrypted.mdb"), tables, encrypted), "is encrypted"},
      {jetFile(QStringLiteral("password.mdb"), tables, password), "protected by a password"},
  };
  for (const Case& c : cases) {
    // Without this, a message shown for an earlier case could satisfy the check for this one.
    platform::Dialogs::clearHistory();
    const QByteArray before = Checksum(c.file);
    const TransferResult result = CopyJobData(c.file, jobDb_, false);
    EXPECT_FALSE(result.done) << c.file.toStdString();
    EXPECT_TRUE(Shown(QString::fromLatin1(c.message)))
        << c.file.toStdString() << ": " << Texts().join('\n').toStdString();
    // The job database starts blank and no case may load anything, so the counts stay at zero over
    // all the cases.
    EXPECT_EQ(CountAll(jobDb(), "tblJOB"), 0);
    EXPECT_EQ(CountAll(jobDb(), "tbljobdateitems"), 0);
    EXPECT_EQ(Checksum(c.file), before);
  }
}

TEST_P(JetExchange, TheBatchImportListsAndLoadsJetFiles) {
  const QString folder = folders_.root() + "/batch";
  QDir().mkpath(folder);
  // The upper-case extension checks that the folder listing finds such files too.
  WriteJetFile(folder + "/J-JET.MDB", GetParam(), jobTables(jet3()));
  const QList<BatchRow> listed = ListBatchFolder(folder);
  ASSERT_EQ(listed.size(), 1) << Texts().join('\n').toStdString();
  EXPECT_EQ(listed[0].jobNumber, kJob);
  // The days: one before 1900, one in 2014; the last day's activity row ran BHA 110.
  EXPECT_EQ(listed[0].minDate, QDate(1899, 12, 26));
  EXPECT_EQ(listed[0].maxDate, QDate(2014, 4, 11));
  EXPECT_EQ(listed[0].lastBha, 110);

  // A copy that can be changed, since ProcessList marks in the rows themselves which files were
  // loaded.
  QList<BatchRow> rows = listed;
  BatchImport batch;
  batch.runReport = [](qint16, qint16, QString&) { return false; };
  batch.showCombinedReport = [] {};
  batch.ProcessList(folder, rows, ReportChoice{false, false, false, false}, AfterImport::Nothing);
  EXPECT_TRUE(rows[0].loaded);
  EXPECT_EQ(Count(jobDb(), "tbljobdateitems", kJob), 2);
  EXPECT_EQ(Count(jobDb(), "tblBHAMWDRuns", kJob), 2);
}

// An earlier installation's file of the job holds only the first three columns of each table
// and writes its activity times "0600": loaded over the job as it stands, through "Load a
// JOB#.MDB file", it asks nothing and changes nothing; the values it lacks stay.
TEST_P(JetExchange, AFileOfFewColumnsOverTheStoredJobKeepsTheValuesItLacks) {
  const QList<JetWriterTable> full = jobTables(jet3());
  ASSERT_TRUE(CopyJobData(jetFile(QStringLiteral("full.mdb"), full), jobDb_, false).done);
  // Writes every stored row of the job as one line of name=value pairs, so two states can be
  // compared as text. The lines are sorted, because a reload may put the rows back in another
  // order without changing what they hold.
  const auto stored = [&] {
    QStringList lines;
    for (const QString& table : schema::TravellingJobTables()) {
      QSqlQuery q = db::Exec(jobDb(),
                             QStringLiteral("SELECT * FROM %1 WHERE %2 = ?")
                                 .arg(db::QuoteIdentifier(table), db::QuoteIdentifier(schema::JobKey(table))),
                             {kJob});
      const QSqlRecord fields = q.record();
      while (q.next()) {
        QStringList values;
        for (int i = 0; i < fields.count(); ++i) values << fields.fieldName(i) + "=" + q.value(i).toString();
        lines << table + ": " + values.join('|');
      }
    }
    lines.sort();
    return lines.join('\n').toStdString();
  };
  const std::string before = stored();
  // Makes sure that the snapshot really holds a value the short file will lack; otherwise the
  // comparison at the end could pass without proving that such values are kept.
  ASSERT_NE(before.find(" r0c3|"), std::string::npos) << "the rig name, beyond the first three columns";

  QList<JetWriterTable> few;
  // Taken by value, so that cutting the columns leaves the full tables as they were. Columns and
  // row values are cut to the same three, since a value belongs to the column at its position.
  for (JetWriterTable t : full) {
    t.columns = t.columns.mid(0, 3);
    for (QVariantList& row : t.rows) {
      row = row.mid(0, 3);
      for (int c = 0; c < t.columns.size(); ++c)
        if (t.columns[c].name.contains(QLatin1String("TIME"))) row[c] = row[c].toString().remove(QLatin1Char(':'));
    }
    few << t;
  }
  for (const JetWriterTable& t : few) {
    // Confirms that the start time is among the three columns kept and has lost its colon, so the
    // load does have to see "0600" and "06:00" as the same time.
    if (t.name == QLatin1String("tbljobdateitems")) {
      ASSERT_EQ(t.rows[0][2].toString().toStdString(), "0600");
    }
  }
  // The file is the answer to the file dialog. The "Yes" is there in case a question comes up, and
  // the loop below then fails the test if any message box was shown.
  platform::Dialogs::script({"Yes"}, {jetFile(QStringLiteral("few.mdb"), few)});
  platform::Dialogs::clearHistory();
  EXPECT_TRUE(GetJobFile());
  for (const platform::DialogRecord& r : platform::Dialogs::history()) {
    EXPECT_NE(r.kind, "MsgBox") << r.text.toStdString();
  }
  EXPECT_EQ(stored(), before);
}

TEST_P(JetExchange, ChoosingAJetJobDatabaseConvertsItBesideTheOriginal) {
  JetWriterTable job = JetTableOf("tblJOB", {{{"Job ID", kJob}, {"Company", "Acme"}, {"Rig Name", "Rig 7"}}});
  // A column the schema does not know, with a value for it added to the row, to check that
  // conversion carries over a site's own columns as well.
  job.columns << JetWriterColumn{"Legacy Note", JetColumnType::Text, 40};
  job.rows[0] << QStringLiteral("kept");
  const QString jetDb = folders_.program() + "/old/qzxmast.mdb";
  QDir().mkpath(folders_.program() + "/old");
  WriteJetFile(jetDb, GetParam(), {job});
  const QByteArray before = Checksum(jetDb);

  platform::Dialogs::script({"OK", "OK"}, {jetDb});
  EXPECT_TRUE(AssignDefaultDatabase());
  const QString converted = folders_.program() + "/old/qzxmast.converted.mdb";
  // From here on the program must use the converted copy, both in this session and, through the
  // settings file, at the next start.
  EXPECT_EQ(session().context.JobDatabasePath, converted);
  EXPECT_EQ(ReadINI(kSettingsFile, "DATABASE", "LOCATION"), converted);
  EXPECT_TRUE(Shown(converted)) << Texts().join('\n').toStdString();
  EXPECT_EQ(Checksum(jetDb), before);
  const QSqlDatabase db = open(converted);
  EXPECT_EQ(db::Scalar(db, "SELECT [Rig Name] FROM tblJOB WHERE [Job ID] = ?", {kJob}).toString(), "Rig 7");
  // The unknown column comes after those of the schema.
  EXPECT_EQ(db::ColumnNames(db, "tblJOB").last(), "Legacy Note");
  EXPECT_EQ(db::Scalar(db, "SELECT [Legacy Note] FROM tblJOB").toString(), "kept");
}

// Runs every TEST_P above once for each format, with the format's name at the end of the test's
// name.
INSTANTIATE_TEST_SUITE_P(Versions, JetExchange, ::testing::Values(JetVersion::Jet3, JetVersion::Jet4),
                         [](const auto& info) { return info.param == JetVersion::Jet3 ? "Jet3" : "Jet4"; });

// The main program started on a Jet job database: it converts it and shows its jobs.
TEST_F(ExchangeFixture, DailyStartedOnAJetJobDatabaseShowsItsJobs) {
  JetWriterTable job = JetTableOf("tblJOB", {{{"Job ID", "A-100"}, {"Company", "Acme"}, {"Rig Name", "Rig 7"}},
                                             {{"Job ID", "B-200"}, {"Company", "Borealis"}, {"Rig Name", "Rig 9"}}});
  const QString jetDb = folders_.root() + "/field/qzxmast.mdb";
  QDir().mkpath(folders_.root() + "/field");
  WriteJetFile(jetDb, JetVersion::Jet4, {job});
  const QByteArray before = Checksum(jetDb);
  // Written before the program starts, because the new process takes its database from the
  // settings and not from this test's session.
  WriteINI(kSettingsFile, "DATABASE", "LOCATION", jetDb);

  const QString log = folders_.root() + "/messages.log";
  const QString shot = ShotPath("daily-jet-startwindow.png");
  QProcess p;
  // Starts from this process's environment, so the program inherits whatever it needs from there.
  // The offscreen platform needs no display, and the program ends by itself after 1500 ms.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("KELVANE_MESSAGE_LOG", log);
  env.insert("KELVANE_SCREENSHOT", shot);
  env.insert("KELVANE_QUIT_AFTER_MS", "1500");
  p.setProcessEnvironment(env);
  // An image left from an earlier run would let the last check pass even if this run drew nothing.
  QFile::remove(shot);
  p.start(BuiltProgram("daily"), {});
  // Up to a minute is allowed for starting, converting and quitting; on a timeout the test stops
  // here, as there is no exit code to look at yet.
  ASSERT_TRUE(p.waitForFinished(60000));
  EXPECT_EQ(p.exitCode(), 0);
  const QString converted = folders_.root() + "/field/qzxmast.converted.mdb";
  EXPECT_EQ(ReadINI(kSettingsFile, "DATABASE", "LOCATION"), converted);
  EXPECT_TRUE(QString::fromUtf8(ReadAll(log)).contains(converted)) << ReadAll(log).toStdString();
  EXPECT_EQ(Checksum(jetDb), before);
  EXPECT_EQ(CountAll(open(converted), "tblJOB"), 2);
  EXPECT_FALSE(QImage(shot).isNull());
  // Prints where the image is, so that a person can look at the window; the test itself checks
  // only that the image can be read.
  std::printf("daily start window on a Jet job database: %s\n", qPrintable(shot));
}

}  // namespace
