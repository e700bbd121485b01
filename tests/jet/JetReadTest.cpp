// Jet files written by the test writer, read back by the mdbtools programs and by our reader.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>

#include "core/jet/JetConvert.h"
#include "core/jet/JetDatabase.h"
#include "tests/support/JetWriter.h"

using namespace kelvane;
using namespace kelvane::test;
using jet::JetDatabase;
using jet::JetError;

namespace {

// Blocks for at most 20 seconds and returns standard output alone. The exit code and standard
// error are not looked at, so a program that is not installed shows up as empty output and fails
// the caller's comparison.
QString run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(20000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

// Expected dates are built in UTC so that the comparisons do not depend on the time zone of the
// machine running the tests.
QDateTime utc(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0) {
  return QDateTime(QDate(y, m, d), QTime(hh, mm, ss), Qt::UTC);
}

// Every column type the writer knows, with nulls, text beyond Latin-1 (Jet 4) or code page
// 1252 (Jet 3), a date before 1900 and one with a time of day.
JetWriterTable everyType(bool jet3) {
  // The tests find these columns by position, for example 7 for Date and 8 for Notes, so a column
  // added or moved here shifts the indexes checked below.
  JetWriterTable t{QStringLiteral("tblMixed"),
                   {{QStringLiteral("Job ID"), JetColumnType::Text, 25},
                    {QStringLiteral("Done"), JetColumnType::Boolean},
                    {QStringLiteral("BHA #"), JetColumnType::Integer},
                    {QStringLiteral("Count"), JetColumnType::Long},
                    {QStringLiteral("Rate"), JetColumnType::Single},
                    {QStringLiteral("Depth"), JetColumnType::Double},
                    {QStringLiteral("Cost"), JetColumnType::Currency},
                    {QStringLiteral("Date"), JetColumnType::DateTime},
                    {QStringLiteral("Notes"), JetColumnType::Memo},
                    {QStringLiteral("Flag"), JetColumnType::Byte}},
                   {}};
  // Used for both the text and the memo column. The tests repeat these literals, so a change here
  // must be made there too.
  const QString foreign = jet3 ? QStringLiteral("Café € – “Ölfeld”") : QStringLiteral("Ωμέγα 測試 Ölfeld");
  // Yes is written as -1: our reader gives -1 back, while mdb-export prints it as 1.
  t.rows << QVariantList{QStringLiteral("J-100"),      -1, 3, 123456, 0.1, 1234.5, 99.9999, QDate(2014, 3, 7),
                         QStringLiteral("first memo"), 7};
  // Negative numbers in the numeric columns check the sign. The date lies 18109 days before 30
  // December 1899, so with its time of day it is stored as about -18109.27, by the rule tested in
  // JetDates below.
  t.rows << QVariantList{foreign, 0, -2, -5, 2.5, -0.125, -12.5, utc(1850, 6, 1, 6, 30), foreign, 0};
  // An empty QVariant asks the writer for a null; only the first column holds a value.
  t.rows << QVariantList{QStringLiteral("J-102"),
                         QVariant(),
                         QVariant(),
                         QVariant(),
                         QVariant(),
                         QVariant(),
                         QVariant(),
                         QVariant(),
                         QVariant(),
                         QVariant()};
  return t;
}

// Each TEST_P below runs once for Jet 3 and once for Jet 4; GetParam() tells which version the
// writer is to produce.
class JetReadTest : public ::testing::TestWithParam<JetVersion> {
 protected:
  bool jet3() const { return GetParam() == JetVersion::Jet3; }
  // Only builds a path inside the test's folder; nothing is created until a writer opens it.
  QString file(const QString& name = QStringLiteral("JOB.mdb")) const { return dir.filePath(name); }
  // Made anew for each test and deleted with it, so tests can reuse the same file names.
  QTemporaryDir dir;
};

TEST_P(JetReadTest, MdbtoolsProgramsReadTheWrittenFile) {
  // A second table shows that the catalogue lists each table by itself and in the order written.
  JetWriterTable other{
      QStringLiteral("tblOther"), {{QStringLiteral("Name"), JetColumnType::Text, 10}}, {{QStringLiteral("x")}}};
  WriteJetFile(file(), GetParam(), {everyType(jet3()), other});

  EXPECT_EQ(
      run(QStringLiteral("mdb-tables"), {QStringLiteral("-1"), file()}).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
      (QStringList{QStringLiteral("tblMixed"), QStringLiteral("tblOther")}));
  EXPECT_EQ(run(QStringLiteral("mdb-ver"), {file()}).trimmed(),
            jet3() ? QStringLiteral("JET3") : QStringLiteral("JET4"));
  const QString schema = run(QStringLiteral("mdb-schema"), {file()});
  EXPECT_TRUE(schema.contains(QStringLiteral("[BHA #]"))) << schema.toStdString();
  EXPECT_TRUE(schema.contains(QStringLiteral("[Notes]"))) << schema.toStdString();

  // The explicit date format keeps the output independent of mdb-export's default. Splitting at
  // line feeds works because no value in the table contains one.
  const QStringList lines =
      run(QStringLiteral("mdb-export"),
          {QStringLiteral("-T"), QStringLiteral("%Y-%m-%d %H:%M:%S"), file(), QStringLiteral("tblMixed")})
          .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  // One header line and the three rows, so lines[1] is the first row.
  ASSERT_EQ(lines.size(), 4) << lines.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(lines[1].startsWith(QStringLiteral("\"J-100\",1,3,123456,")));
  EXPECT_TRUE(lines[1].contains(QStringLiteral("2014-03-07 00:00:00"))) << lines[1].toStdString();
  EXPECT_TRUE(lines[1].contains(QStringLiteral("\"first memo\"")));
  EXPECT_TRUE(lines[2].contains(jet3() ? QStringLiteral("Café € – “Ölfeld”") : QStringLiteral("Ωμέγα 測試 Ölfeld")))
      << lines[2].toStdString();
  // mdb-export cannot show dates before 1900 (the reader decodes the stored day count itself).
}

TEST_P(JetReadTest, OurReaderGivesTheValuesAsStored) {
  WriteJetFile(file(), GetParam(), {everyType(jet3())});
  JetDatabase db(file());
  EXPECT_EQ(db.version(), jet3() ? 3 : 4);
  ASSERT_EQ(db.tables().size(), 1);
  const jet::JetTable& t = db.tables().first();
  EXPECT_EQ(t.name, QStringLiteral("tblMixed"));
  EXPECT_EQ(t.rowCount, 3);
  ASSERT_EQ(t.columns.size(), 10);
  EXPECT_EQ(t.columns[0].name, QStringLiteral("Job ID"));
  EXPECT_EQ(t.columns[7].type, int(jet::JetType::DateTime));

  QList<jet::JetRow> rows;
  // The name is given in capitals on purpose: the lookup must ignore case. The return value is the
  // number of rows read.
  EXPECT_EQ(db.readRows(QStringLiteral("TBLMIXED"),
                        [&](const jet::JetRow& r) {
                          rows << r;
                          return true;
                        }),
            3);
  ASSERT_EQ(rows.size(), 3);
  const QVariantList& a = rows[0].values;
  EXPECT_EQ(a[0].toString(), QStringLiteral("J-100"));
  EXPECT_EQ(a[1].toInt(), -1);
  EXPECT_EQ(a[2].toLongLong(), 3);
  EXPECT_EQ(a[3].toLongLong(), 123456);
  // The exact comparison matters: the Single nearest to 0.1, simply widened to a double, would be
  // 0.10000000149 and fail here.
  EXPECT_EQ(a[4].toDouble(), 0.1);  // a Single reads as the decimal it was written as
  EXPECT_EQ(a[5].toDouble(), 1234.5);
  // 99.9999 has no exact binary form, so a few units in the last place are allowed; -12.5 in the
  // next row is exact and compared as such.
  EXPECT_DOUBLE_EQ(a[6].toDouble(), 99.9999);
  EXPECT_EQ(a[7].toDateTime(), utc(2014, 3, 7));
  EXPECT_EQ(a[8].toString(), QStringLiteral("first memo"));
  EXPECT_EQ(a[9].toLongLong(), 7);

  const QVariantList& b = rows[1].values;
  EXPECT_EQ(b[0].toString(), jet3() ? QStringLiteral("Café € – “Ölfeld”") : QStringLiteral("Ωμέγα 測試 Ölfeld"));
  EXPECT_EQ(b[1].toInt(), 0);
  EXPECT_EQ(b[2].toLongLong(), -2);
  EXPECT_EQ(b[6].toDouble(), -12.5);
  EXPECT_EQ(b[7].toDateTime(), utc(1850, 6, 1, 6, 30));
  EXPECT_EQ(b[8].toString(), b[0].toString());

  const QVariantList& c = rows[2].values;
  EXPECT_EQ(c[1].toInt(), 0);  // a yes/no field is never null
  // Index 1 is left out because the yes/no field reads as 0 even though a null was written.
  for (int i : {2, 3, 4, 5, 6, 7, 8, 9}) EXPECT_TRUE(c[i].isNull()) << i;
  // A null is a proper value, so it must not be listed among the unreadable ones.
  for (const jet::JetRow& r : rows) EXPECT_TRUE(r.unreadable.isEmpty());
}

// Many columns (a definition over several pages), long rows (Jet 3's jump table) and many
// rows (several data pages).
TEST_P(JetReadTest, WideLongAndManyRows) {
  JetWriterTable wide{QStringLiteral("tblWide"), {}, {}};
  // Every third column from 0 on is a Double, so 138 is a Double and the last, 139, is Text.
  for (int i = 0; i < 140; ++i)
    wide.columns << JetWriterColumn{QStringLiteral("Field number %1").arg(i),
                                    i % 3 == 0 ? JetColumnType::Double : JetColumnType::Text, 40};
  for (int r = 0; r < 300; ++r) {
    QVariantList row;
    // Each value names its own row and column, so one read from the wrong place shows: row 2,
    // column 138 holds 2138, and column 139 holds "r2c139".
    for (int i = 0; i < 140; ++i)
      row << (i % 3 == 0 ? QVariant(r * 1000.0 + i) : QVariant(QStringLiteral("r%1c%2").arg(r).arg(i)));
    wide.rows << row;
  }
  WriteJetFile(file(), GetParam(), {wide});
  JetDatabase db(file());
  ASSERT_EQ(db.tables().first().columns.size(), 140);
  EXPECT_EQ(db.tables().first().columns[139].name, QStringLiteral("Field number 139"));
  // Counts the rows as they arrive and serves as the expected row number, so the rows must come in
  // the order they were written.
  int n = 0;
  db.readRows(QStringLiteral("tblWide"), [&](const jet::JetRow& r) {
    EXPECT_EQ(r.values[0].toDouble(), n * 1000.0);
    EXPECT_EQ(r.values[139].toString(), QStringLiteral("r%1c139").arg(n));
    EXPECT_EQ(r.values[138].toDouble(), n * 1000.0 + 138);
    ++n;
    return true;
  });
  EXPECT_EQ(n, 300);
  const QStringList exported = run(QStringLiteral("mdb-export"), {file(), QStringLiteral("tblWide")})
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  // The header and 300 rows; index 300 is therefore the last row, r = 299.
  ASSERT_EQ(exported.size(), 301);
  EXPECT_TRUE(exported[300].endsWith(QStringLiteral("\"r299c139\""))) << exported[300].toStdString();
}

// A memo too long for its row lives on a long-value page; it comes back whole.
TEST_P(JetReadTest, LongMemosReadWhole) {
  // Sixty repeats give 1620 characters for Jet 3 and 1140 for Jet 4. The text has no line break,
  // so the exported copy can be searched for as one piece.
  const QString longText =
      (jet3() ? QStringLiteral("Slid 30 ft, rotated 60 ft; ") : QStringLiteral("Ωμέγα slide 30 ft; ")).repeated(60);
  JetWriterTable t{
      QStringLiteral("tblJOBDATE"),
      {{QStringLiteral("Job ID"), JetColumnType::Text, 25}, {QStringLiteral("General Comment"), JetColumnType::Memo}},
      {{QStringLiteral("J-1"), longText}, {QStringLiteral("J-2"), QStringLiteral("short")}}};
  WriteJetFile(file(), GetParam(), {t});
  JetDatabase db(file());
  QStringList memos;
  db.readRows(QStringLiteral("tblJOBDATE"), [&](const jet::JetRow& r) {
    memos << r.values[1].toString();
    EXPECT_TRUE(r.unreadable.isEmpty());
    return true;
  });
  EXPECT_EQ(memos, (QStringList{longText, QStringLiteral("short")}));
  EXPECT_TRUE(run(QStringLiteral("mdb-export"), {file(), QStringLiteral("tblJOBDATE")}).contains(longText));
}

TEST_P(JetReadTest, BadFilesAreRefusedWithAClearMessage) {
  // The 400 texts of 88 to 104 characters each fill several data pages, so cutting pages off the
  // end loses rows.
  JetWriterTable big{QStringLiteral("tblJOBDATEITEMS"), {{QStringLiteral("Remarks"), JetColumnType::Text, 200}}, {}};
  for (int r = 0; r < 400; ++r) big.rows << QVariantList{QStringLiteral("activity %1 ").arg(r).repeated(8)};
  WriteJetFile(file(), GetParam(), {big});
  const QByteArray whole = [&] {
    QFile f(file());
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }();
  // The page size of each version; the cuts and the padding below are measured in it.
  const int page = jet3() ? 2048 : 4096;

  struct Case {
    const char* name;
    QByteArray bytes;
    JetFileOptions options;
    const char* expected;
  };
  const QList<Case> cases = {
      {"cut inside a page", whole.left(whole.size() - 100), {}, "ends part-way"},
      {"not a Jet file",
       QByteArray("SQLite format 3").leftJustified(page * 4, '\0'),
       {},
       "is not a Jet (Access) database"},
  };
  for (const Case& c : cases) {
    const QString path = file(QString::fromLatin1(c.name) + QStringLiteral(".mdb"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(c.bytes);
    f.close();
    try {
      // Opening alone must throw for these cases; no row is asked for.
      JetDatabase db(path);
      ADD_FAILURE() << c.name << " was read";
    } catch (const JetError& e) {
      EXPECT_TRUE(e.message().contains(QLatin1String(c.expected))) << c.name << ": " << e.what();
    }
  }

  // Cut at a page boundary: the table's rows run out before its count.
  const QString cut = file(QStringLiteral("cut.mdb"));
  {
    // The block closes the file, and so flushes it, before the reader opens it.
    QFile f(cut);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(whole.left(whole.size() - 2 * page));
  }
  try {
    // Opening and reading share one try block, so the damage may be reported at either step.
    JetDatabase db(cut);
    db.readRows(QStringLiteral("tblJOBDATEITEMS"), [](const jet::JetRow&) { return true; });
    ADD_FAILURE() << "a truncated table was read whole";
  } catch (const JetError& e) {
    EXPECT_TRUE(e.message().contains(QStringLiteral("is damaged"))) << e.what();
  }

  // More rows than the table's definition counts: refused before a row beyond the count is
  // passed on, and the file is not converted.
  JetWriterTable over = big;
  // The definition will claim one row while the 400 rows are still written.
  over.countedRows = 1;
  const QString counted = file(QStringLiteral("counted.mdb"));
  WriteJetFile(counted, GetParam(), {over});
  {
    qint64 passed = 0;
    try {
      JetDatabase db(counted);
      // The condition is true for every row, so the callback never ends the reading itself; the
      // stop must come from readRows.
      db.readRows(QStringLiteral("tblJOBDATEITEMS"), [&passed](const jet::JetRow&) { return ++passed > 0; });
      ADD_FAILURE() << "rows beyond the count were read";
    } catch (const JetError& e) {
      EXPECT_EQ(e.message().toStdString(),
                "counted.mdb is damaged: table tblJOBDATEITEMS holds more rows than the 1 its definition counts.");
    }
    // The one counted row is delivered before the second raises the error, so a caller can have
    // received rows when readRows throws.
    EXPECT_EQ(passed, 1);
    // The conversion returns the same error in its report instead of throwing, and must leave no
    // target file behind.
    const jet::ConversionReport report =
        jet::ConvertJetFile(counted, file(QStringLiteral("counted.db")), jet::ConversionKind::TransferFile);
    EXPECT_FALSE(report.done);
    EXPECT_TRUE(report.error.contains(QLatin1String("holds more rows than the 1"))) << report.error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("counted.db"))));
  }

  JetFileOptions encrypted;
  encrypted.encryptionKey = 0x12345678;
  JetFileOptions password;
  password.password = "secret";
  // Each protection is set alone, so each message is tested by itself; both files are written to
  // the same path in turn.
  for (const auto& [options, expected] :
       {std::pair{encrypted, "is encrypted"}, std::pair{password, "protected by a password"}}) {
    const QString path = file(QStringLiteral("protected.mdb"));
    WriteJetFile(path, GetParam(), {big}, options);
    // CheckJetFile returns the reason as text, whereas the constructor throws it.
    EXPECT_TRUE(jet::CheckJetFile(path).contains(QLatin1String(expected))) << jet::CheckJetFile(path).toStdString();
    // The braces are needed: with parentheses the statement would declare a variable named path
    // instead of opening the file.
    EXPECT_THROW(JetDatabase{path}, JetError);
  }
}

TEST_P(JetReadTest, AValueThatCannotBeReadIsReportedNotReplaced) {
  // NaN is stored where a date belongs and names no day. 30 December 1899 is day 0, which must
  // come back as a date and not be taken for a null or a bad value.
  JetWriterTable t{
      QStringLiteral("tblJOBDATE"),
      {{QStringLiteral("Job ID"), JetColumnType::Text, 25}, {QStringLiteral("Date"), JetColumnType::DateTime}},
      {{QStringLiteral("J-1"), std::nan("")}, {QStringLiteral("J-1"), QDate(1899, 12, 30)}}};
  WriteJetFile(file(), GetParam(), {t});
  JetDatabase db(file());
  QList<jet::JetRow> rows;
  db.readRows(QStringLiteral("tblJOBDATE"), [&](const jet::JetRow& r) {
    rows << r;
    return true;
  });
  ASSERT_EQ(rows.size(), 2);
  // The list holds column indexes: 1 is Date, and the Job ID beside it still counts as readable.
  EXPECT_EQ(rows[0].unreadable, QList<int>{1});
  EXPECT_TRUE(rows[0].values[1].isNull());
  EXPECT_TRUE(rows[1].unreadable.isEmpty());
  EXPECT_EQ(rows[1].values[1].toDateTime(), utc(1899, 12, 30));
}

// The lambda names the two runs, which gives test names ending in /Jet3 and /Jet4 instead of
// numbers.
INSTANTIATE_TEST_SUITE_P(Versions, JetReadTest, ::testing::Values(JetVersion::Jet3, JetVersion::Jet4),
                         [](const auto& info) { return info.param == JetVersion::Jet3 ? "Jet3" : "Jet4"; });

// -1.25 is day -1, 29 December, plus a quarter of a day, 06:00. Plain addition to day 0 would give
// 28 December 18:00.
TEST(JetDates, NegativeDatesCountTheTimeForward) {
  // Jet keeps the fraction as the time of day on both sides of 30 December 1899.
  EXPECT_EQ(jet::JetDateToDateTime(-1.25), utc(1899, 12, 29, 6));
  EXPECT_EQ(jet::JetDateToDateTime(2.5), utc(1900, 1, 1, 12));
  // The way back must follow the same rule: -1.25, not -0.75.
  EXPECT_EQ(jet::DateTimeToJetDate(utc(1899, 12, 29, 6)), -1.25);
  // Starts as true so that the check passes only if the call clears it for a day count far out of
  // range.
  bool ok = true;
  jet::JetDateToDateTime(1e12, &ok);
  EXPECT_FALSE(ok);
}

}  // namespace
