// The survey data file: a file laid out value by value from the survey program's order,
// read and written back, and damaged files of every kind.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <functional>

#include "core/settings/Settings.h"
#include "core/survey/SurveyFile.h"
#include "platform/Dialogs.h"
#include "tests/support/TestSupport.h"
#include "tests/survey/SurveyTestSupport.h"

using namespace kelvane;
using namespace kelvane::survey;
using platform::Dialogs;

namespace {

// Writes a survey data file line by line, straight down the survey program's order, with a
// distinct value on every line. Numbers are in the writer's form, so a faithful reader and
// writer give the same bytes back.
class SvyBuilder {
 public:
  struct Options {
    int headerLines = 2;
    std::function<int(int)> lastStation = [](int c) { return c % 4; };
    int listK = 3;
    int listM = 2;
  };

  explicit SvyBuilder(Options o) : o_(std::move(o)) {}

  QByteArray build() {
    put(QString::number(o_.headerLines).prepend(' '));  // 1
    t(o_.headerLines);                                  // 2
    put(" 1");                                          // 3 Calculation Method
    put("-1");                                          // 4 feet
    i(2), r(2), i(3);                                   // 5-11
    r(12);                                              // 12-23
    const QString same29 = real();
    r(5), put(same29), r(1), put(same29), r(3);  // 24-34
    r(2), i(1), r(1), r(2);                      // 35-40
    put(" 16777215");                            // 41 GRID COLOR
    put(" 255");                                 // 42 PLOT COLOR
    i(1), r(4), i(1);                            // 43-48
    put(" 255");                                 // 49 PLOT COLOR again
    t(4), r(2);                                  // 50-55
    const QString same63 = real();
    r(7), put(same63), r(10), put(same63), r(8);  // 56-82
    i(7), i(3), r(5);                             // 83-85
    for (int c = 0; c < 30; ++c) {                // 86-94
      put(Whole(o_.lastStation(c)));
      r(2), t(2), r(1);
      put(Whole(c * 1000));
      i(1);
      put(Whole(c % 3));  // flag word
    }
    for (int c = 0; c < 30; ++c)  // 95-108
      for (int s = 0; s <= o_.lastStation(c); ++s) r(13), t(1);
    i(1), put(" 2"), put(" 3");     // 109-111
    i(20);                          // 112-113
    for (int k = 0; k < 20; ++k) {  // 114-125
      r(5);
      const QString a = real(), b = real();
      put(a), put(b), t(3), put(a), put(b);
    }
    stopAfterTargets = bytes_.size();
    i(1), r(7), i(2), r(2), t(1);                          // 126-138
    r(30);                                                 // 139 elevations
    r(7), r(4), i(4), r(2), i(14), i(2);                   // 140-156
    r(501 * 3);                                            // 157-159
    for (int k = 0; k < 20; ++k) r(1), t(1), r(2), r(18);  // 160-165
    put("Tahoma");                                         // 166 Report Font
    i(2), r(1), i(1);                                      // 167-170
    line171 = lines_;
    put(Whole(o_.listK)), i(o_.listK), i(5);  // 171-173
    i(4), r(1);                               // 174-178
    line179 = lines_;
    put(" 7");                                                              // 179
    i(1), r(1), i(1), r(1), r(3), r(12), i(4), t(2), i(1), r(4), i(2);      // 180-211
    put("-1"), r(2), i(1);                                                  // 212-215
    put(Whole(o_.listM));                                                   // 216
    for (int k = 0; k < o_.listM; ++k) t(1), i(1), r(2), i(1), r(4), i(3);  // 217-228
    for (int k = 0; k < o_.listM; ++k) t(1), r(2), i(3);                    // 229-234
    i(1);                                                                   // 235
    r(31 * 4), r(31 * 2);                                                   // 236-241
    return bytes_;
  }

  qsizetype stopAfterTargets = 0;
  int line171 = 0;  // line indexes of the tail's count K and of value 179
  int line179 = 0;

 private:
  static QString Whole(int v) { return v < 0 ? QString::number(v) : QString::number(v).prepend(' '); }
  QString real() { return QStringLiteral(" %1.25").arg(++k_); }
  void put(const QString& line) {
    bytes_ += line.toLatin1() + "\r\n";
    ++lines_;
  }
  void i(int n) {
    while (n-- > 0) put(Whole(++k_ % 500));
  }
  void r(int n) {
    while (n-- > 0) put(real());
  }
  void t(int n) {
    while (n-- > 0) put(QStringLiteral("Text %1").arg(++k_));
  }

  Options o_;
  QByteArray bytes_;
  int lines_ = 0;
  int k_ = 0;
};

// Line index of curve 0's last station in a file without header lines: values 1 and 3 to 82
// take a line each, the lists 83 to 85 fifteen.
constexpr int kCurveTableLine = 1 + 80 + 7 + 3 + 5;

// The lines of a file, to change one value of it.
QByteArrayList Lines(const QByteArray& bytes) {
  QByteArrayList lines = bytes.split('\n');
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  for (QByteArray& l : lines) l.chop(1);
  return lines;
}
QByteArray Join(const QByteArrayList& lines) {
  QByteArray out;
  for (const QByteArray& l : lines) out += l + "\r\n";
  return out;
}

class SurveyFile : public ::testing::Test {
 protected:
  void SetUp() override {
    folders_.create();
    Dialogs::script({});
    Dialogs::clearHistory();
  }
  QString path(const QString& name) const { return folders_.root() + QLatin1Char('/') + name; }
  QString write(const QString& name, const QByteArray& bytes) const {
    // A new file each time: truncating one in place makes the file system flush it.
    QFile::remove(path(name));
    test::WriteAll(path(name), bytes);
    return path(name);
  }
  static QStringList Messages() {
    QStringList texts;
    for (const auto& r : Dialogs::history())
      if (r.kind == QLatin1String("MsgBox")) texts << r.text;
    return texts;
  }
  // A document whose curve 5 is recognisable, to see that a failed read leaves it alone.
  static SurveyCurveSet Marked() {
    SurveyCurveSet set;
    set.Curves[5].CurveName = "kept";
    set.Curves[5].CurveLastStation = 2;
    set.Curves[5].StationMD[2] = 77;
    set.SurveyTargets[3].TargetTVD = 99;
    set.SurveyHeaderLines = {"old"};
    return set;
  }
  static void ExpectMarked(const SurveyCurveSet& set) {
    EXPECT_EQ(set.Curves[5].CurveName, "kept");
    EXPECT_EQ(set.Curves[5].CurveLastStation, 2);
    EXPECT_EQ(set.Curves[5].StationMD[2], 77);
    EXPECT_EQ(set.SurveyTargets[3].TargetTVD, 99);
    EXPECT_EQ(set.SurveyHeaderLines, QStringList{"old"});
  }

  test::IsolatedFolders folders_;
};

}  // namespace

TEST_F(SurveyFile, ReadThenWrittenBackByteForByte) {
  const QByteArray original = SvyBuilder({}).build();
  SurveyCurveSet set;
  ASSERT_TRUE(Read_Survey_File(set, write("in.svy", original), true, SurveyFileCopy::Converter));
  ASSERT_TRUE(Read_Survey_File(set, path("out.svy"), false));
  const QByteArray written = test::ReadAll(path("out.svy"));
  const QByteArrayList a = Lines(original), b = Lines(written);
  for (int n = 0; n < std::min(a.size(), b.size()); ++n) {
    ASSERT_EQ(a[n], b[n]) << "line " << n + 1;
  }
  EXPECT_EQ(written.size(), original.size());
  EXPECT_TRUE(written == original);
  EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();

  // The flagged values went to Kelvane3D.ini as well, numbers in their written form.
  const QByteArray ini = test::ReadAll(folders_.settings() + "/Kelvane3D.ini");
  EXPECT_TRUE(ini.contains("[Torvish]"));
  EXPECT_TRUE(ini.contains("Calculation Method= 1"));
  EXPECT_TRUE(ini.contains("Pen 29= 29000"));
  EXPECT_EQ(ReadINI("Kelvane3D.ini", "Torvish", "PLOT COLOR"), "255");
  EXPECT_EQ(ReadINI("Kelvane3D.ini", "Torvish", "GRID COLOR"), "16777215");
  EXPECT_EQ(ReadINI("Kelvane3D.ini", "Torvish", "Pen 7"), "7000");
  EXPECT_EQ(ReadINI("Kelvane3D.ini", "Torvish", "Report Font"), "Tahoma");
  EXPECT_FALSE(ReadINI("Kelvane3D.ini", "Torvish", "ManHxmIN").isEmpty());
}

TEST_F(SurveyFile, MainProgramReadsCurvesAndTargets) {
  SvyBuilder builder({});
  const QByteArray bytes = builder.build();
  SurveyCurveSet set;
  set.Curves[2].CurveElevation = 12.5f;  // the tail is not the main program's to read
  ASSERT_TRUE(Read_Survey_File(set, write("in.svy", bytes), true));
  EXPECT_EQ(set.SurveyHeaderLines, (QStringList{"Text 1", "Text 2"}));
  EXPECT_EQ(set.CalculationMethod, 1);
  EXPECT_TRUE(set.DLSPer100);
  EXPECT_EQ(set.Curves[3].CurveLastStation, 3);
  EXPECT_EQ(set.Curves[4].CurveLastStation, 0);
  EXPECT_EQ(set.Curves[7].CurveColor, 7000);
  EXPECT_EQ(set.Curves[2].CurveElevation, 12.5f);
  EXPECT_FALSE(set.Curves[3].StationComment[3].isEmpty());
  EXPECT_NE(set.SurveyTargets[19].TargetSideB, 0);

  // The same file cut just after the target table reads the same.
  SurveyCurveSet cut;
  ASSERT_TRUE(Read_Survey_File(cut, write("cut.svy", bytes.left(builder.stopAfterTargets)), true));
  EXPECT_EQ(cut.Curves[3].StationComment[3], set.Curves[3].StationComment[3]);
  EXPECT_EQ(cut.SurveyTargets[19].TargetType, set.SurveyTargets[19].TargetType);
}

TEST_F(SurveyFile, AdjustmentsAroundValues) {
  QByteArrayList lines = Lines(SvyBuilder({.headerLines = 0, .lastStation = [](int) { return 0; }}).build());
  // Without header lines value n, up to 82, stands on line index n - 2.
  lines[42 - 2] = " 111";  // overwritten by the second PLOT COLOR
  lines[49 - 2] = " 222";
  const int curveTable = kCurveTableLine;
  lines[curveTable + 8] = "-1";      // curve 0's flag word
  lines[curveTable + 9 + 8] = " 5";  // curve 1's
  const int afterStations = curveTable + 30 * 9 + 30 * 14;
  lines[afterStations + 1] = " 0";  // value 110
  lines[afterStations + 2] = "-3";  // value 111
  const int targets = afterStations + 3 + 20;
  lines[targets + 5] = " 1.5";  // target 0's sides, replaced by the second pair
  lines[targets + 6] = " 2.5";
  lines[targets + 10] = " 8";
  lines[targets + 11] = " 9";
  SurveyCurveSet set;
  ASSERT_TRUE(Read_Survey_File(set, write("a.svy", Join(lines)), true));
  EXPECT_EQ(set.DocumentSettings.number(42), 222);
  EXPECT_EQ(set.Curves[0].CurveFlags, 1);
  EXPECT_EQ(set.Curves[1].CurveFlags, 5);
  EXPECT_EQ(set.DocumentSettings.number(110), 4);
  EXPECT_EQ(set.DocumentSettings.number(111), 4);
  EXPECT_EQ(set.SurveyTargets[0].TargetSideA, 8);
  EXPECT_EQ(set.SurveyTargets[0].TargetSideB, 9);

  // 30 curves without intervals take 420 lines: the value after them is value 109.
  EXPECT_EQ(set.DocumentSettings.number(109), lines[afterStations].trimmed().toDouble());
}

TEST_F(SurveyFile, ReferenceCurveNumberOfTheTail) {
  SvyBuilder builder({});
  QByteArrayList lines = Lines(builder.build());
  const int i179 = builder.line179;
  for (auto [stored, read] : {std::pair{" 0", 1}, {" 25", 1}, {" 20", 20}}) {
    lines[i179] = stored;
    SurveyCurveSet set;
    ASSERT_TRUE(Read_Survey_File(set, write("t.svy", Join(lines)), true, SurveyFileCopy::Converter));
    EXPECT_EQ(set.DocumentSettings.number(179), read) << stored;
    EXPECT_TRUE(set.UseCurveOrigin);
  }
}

TEST_F(SurveyFile, EmptyFontIsWrittenAsArial) {
  SurveyCurveSet set;
  ASSERT_TRUE(Read_Survey_File(set, path("new.svy"), false));
  const QByteArrayList lines = Lines(test::ReadAll(path("new.svy")));
  EXPECT_TRUE(lines.contains("Arial"));
  EXPECT_EQ(ReadINI("Kelvane3D.ini", "Torvish", "Report Font"), "Arial");
  // An empty document: every curve has its station 0, lines end in CR LF.
  EXPECT_TRUE(test::ReadAll(path("new.svy")).startsWith(" 0\r\n 0\r\n 0\r\n"));
}

TEST_F(SurveyFile, TruncatedAnywhereReadsTheRestAsZero) {
  const QByteArray full = SvyBuilder({.headerLines = 1, .lastStation = [](int c) { return c == 0 ? 1 : 0; }}).build();
  const QByteArrayList lines = Lines(full);
  SurveyCurveSet whole;
  ASSERT_TRUE(Read_Survey_File(whole, write("whole.svy", full), true));
  const int mainLines = 1100;  // beyond the target table of this file
  QByteArray prefix;
  for (int n = 0; n < mainLines && n < lines.size(); ++n) {
    // Cut at the end of a line, once with and once without its line end. (A set of small
    // curves keeps the thousand reads quick.)
    SurveyCurveSet set(kCurveCount, 4);
    const QString p = write("cut.svy", prefix + lines[n]);
    ASSERT_TRUE(Read_Survey_File(set, p, true)) << n;
    prefix += lines[n] + "\r\n";
  }
  EXPECT_TRUE(Messages().isEmpty());

  // Cut inside the stations of curve 0: the rest of the stations and the targets are 0.
  const qsizetype cut = full.indexOf("\r\n", full.indexOf(whole.Curves[0].StationComment[0].toLatin1()));
  SurveyCurveSet set = Marked();
  ASSERT_TRUE(Read_Survey_File(set, write("cut.svy", full.left(cut + 2)), true));
  EXPECT_EQ(set.Curves[0].StationComment[0], whole.Curves[0].StationComment[0]);
  EXPECT_EQ(set.Curves[0].StationMD[1], 0);
  EXPECT_EQ(set.Curves[5].CurveName, whole.Curves[5].CurveName);
  EXPECT_EQ(set.SurveyTargets[3].TargetTVD, 0);

  // An empty file is an empty document.
  SurveyCurveSet empty = Marked();
  ASSERT_TRUE(Read_Survey_File(empty, write("empty.svy", QByteArray()), true));
  EXPECT_TRUE(empty.SurveyHeaderLines.isEmpty());
  EXPECT_EQ(empty.Curves[5].CurveLastStation, 0);
  EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(SurveyFile, LettersAndCommasInNumberLines) {
  const QByteArrayList good = Lines(SvyBuilder({.headerLines = 0, .lastStation = [](int) { return 1; }}).build());
  const int curveTable = kCurveTableLine;
  QByteArrayList lines = good;
  lines[1] = "abc";                  // value 3
  lines[curveTable + 1] = "12.5ft";  // curve 0's easting
  lines[curveTable + 3] = "A, B";    // curve 0's survey type: a text line is read whole
  SurveyCurveSet conv;
  ASSERT_TRUE(Read_Survey_File(conv, write("l.svy", Join(lines)), true, SurveyFileCopy::Converter));
  EXPECT_EQ(conv.CalculationMethod, 0);
  EXPECT_EQ(conv.Curves[0].CurveEasting, 12.5);
  EXPECT_EQ(conv.Curves[0].CurveSurveyType, "A, B");
  EXPECT_EQ(conv.Curves[29].CurveName, good[curveTable + 29 * 9 + 4]);

  // The main program reads a number up to a comma and leaves the rest of the line to the
  // next value: values 4 and 5 on one line, and the file stays in step.
  lines[2] = " 0, 7";
  lines.removeAt(3);
  SurveyCurveSet set;
  ASSERT_TRUE(Read_Survey_File(set, write("l.svy", Join(lines)), true));
  EXPECT_EQ(set.CalculationMethod, 0);
  EXPECT_FALSE(set.DLSPer100);
  EXPECT_EQ(set.DocumentSettings.number(5), 7);
  EXPECT_EQ(set.Curves[0].CurveEasting, 12.5);
  EXPECT_EQ(set.Curves[0].CurveSurveyType, "A, B");
  EXPECT_EQ(set.Curves[29].CurveName, good[curveTable + 29 * 9 + 4]);
  EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(SurveyFile, CountsOutsideTheirArrays) {
  const QByteArray good = SvyBuilder({.headerLines = 0, .lastStation = [](int) { return 0; }}).build();
  struct Case {
    const char* name;
    int line;  // index of the line holding the count
    QByteArray count;
    QString description;
    int number;
    int valueCounter;
  };
  const int lastStation4 = kCurveTableLine + 4 * 9;  // curve 4's last station
  const Case cases[] = {
      {"header count -1", 0, "-1", "Subscript out of range", 9, 1},
      {"header count 21", 0, " 21", "Subscript out of range", 9, 1},
      {"header count 100000", 0, " 100000", "Overflow", 6, 1},
      {"last station -1", lastStation4, "-1", "Subscript out of range", 9, lastStation4 + 1},
      {"last station 501", lastStation4, " 501", "Subscript out of range", 9, lastStation4 + 1},
      {"last station 100000", lastStation4, " 100000", "Overflow", 6, lastStation4 + 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Dialogs::clearHistory();
    QByteArrayList lines = Lines(good);
    lines[k.line] = k.count;
    SurveyCurveSet set = Marked();
    EXPECT_FALSE(Read_Survey_File(set, write("bad.svy", Join(lines)), true));
    ExpectMarked(set);
    QStringList expected{"Read_Survey_File Error\n" + k.description + "\n " + QString::number(k.number) +
                         "\nProblem with reading or writing  Line- " + QString::number(k.valueCounter)};
    if (k.number == 6) expected << "Over Flow Error";
    EXPECT_EQ(Messages(), expected);
  }

  // 0 and the largest index the arrays hold are good counts.
  QByteArrayList lines = Lines(good);
  lines[lastStation4] = " 500";
  for (int s = 0; s < 500 * 14; ++s) lines.insert(lastStation4 + 30 * 9 - 4 * 9 + 4 * 14 + 14, " 1");
  SurveyCurveSet set;
  EXPECT_TRUE(Read_Survey_File(set, write("big.svy", Join(lines)), true));
  EXPECT_EQ(set.Curves[4].CurveLastStation, 500);
  EXPECT_EQ(set.Curves[4].StationMD[500], 1);

  // The converter's counts in the tail.
  SvyBuilder builder({.listK = 2});
  const QByteArrayList tail = Lines(builder.build());
  const int k171 = builder.line171;
  for (QByteArray bad : {QByteArray("-1"), QByteArray(" 100000")}) {
    Dialogs::clearHistory();
    QByteArrayList l = tail;
    l[k171] = bad;
    SurveyCurveSet conv = Marked();
    EXPECT_FALSE(Read_Survey_File(conv, write("bad.svy", Join(l)), true, SurveyFileCopy::Converter));
    ExpectMarked(conv);
    EXPECT_TRUE(Messages().value(0).contains("Line- " + QString::number(k171 + 1)))
        << Messages().value(0).toStdString();
  }
}

TEST_F(SurveyFile, MissingAndEmptyPaths) {
  SurveyCurveSet set = Marked();
  EXPECT_FALSE(Read_Survey_File(set, path("none.svy"), true));
  EXPECT_TRUE(Messages().isEmpty());
  EXPECT_FALSE(Read_Survey_File(set, QString(), true));
  ASSERT_EQ(Messages().size(), 1);
  EXPECT_TRUE(Messages()[0].startsWith("No file was specified in the initialization file for Torvish.  If you know"));
  EXPECT_TRUE(Messages()[0].endsWith("then Torvish will not load it automatically the next time you run it."));
  ExpectMarked(set);
  EXPECT_FALSE(QFile::exists(path("none.svy")));
}

TEST_F(SurveyFile, WriterRefusesValuesThatDoNotFitAndKeepsTheOldFile) {
  SurveyCurveSet set;
  ASSERT_TRUE(Read_Survey_File(set, path("keep.svy"), false));
  const QByteArray before = test::ReadAll(path("keep.svy"));
  QFile::remove(folders_.settings() + "/Kelvane3D.ini");
  set.Curves[0].CurveName = "two\r\nlines";
  set.DocumentSettings.setNumber(109, 0, 40000);  // a 16-bit setting
  EXPECT_FALSE(Read_Survey_File(set, path("keep.svy"), false));
  EXPECT_EQ(test::ReadAll(path("keep.svy")), before);
  EXPECT_TRUE(ReadINI("Kelvane3D.ini", "Torvish", "Calculation Method").isEmpty());
  EXPECT_EQ(Messages().value(1), "Over Flow Error");

  // A text with a line break cannot shift the values after it.
  set.DocumentSettings.setNumber(109, 0, 4);
  ASSERT_TRUE(Read_Survey_File(set, path("keep.svy"), false));
  SurveyCurveSet back;
  ASSERT_TRUE(Read_Survey_File(back, path("keep.svy"), true));
  EXPECT_EQ(back.Curves[0].CurveName, "two lines");
  EXPECT_EQ(back.DocumentSettings.number(109), 4);
}
