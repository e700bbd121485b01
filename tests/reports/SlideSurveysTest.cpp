// The survey interpolation of the slide sheet, as tables of hand-computed cases, and the
// survey text file the sheet writes.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <optional>

#include "core/survey/SurveyTextFile.h"
#include "reports/slide/SlideSurveys.h"
#include "tests/support/TestSupport.h"

using namespace kelvane;
using namespace kelvane::slide;
using C = SlideTable::Col;
using std::nullopt;
using Opt = std::optional<double>;

namespace {

const QStringList kLogColumns = {
    "JOB ID",         "DATE",       "START TIME", "END TIME",   "Code",      "Start Depth", "End Depth",
    "Delta Depth",    "Delta Time", "ROP",        "BHA#",       "WOB",       "RPM",         "TFO",
    "Surface Torque", "FLOWRATE",   "SPM",        "Analine Pt", "Viscosity", "Clorides",    "Inc",
    "Azimuth",        "DLS",        "CP_SPPOFF",  "CP_SURVMD",  "CP_DLSMot", "CP_DLSOut",   "CP_Formation",
    "CP_DeltaPress",  "BR",         "WR",         "TFA"};

struct StationSpec {
  double md, inc, azm;
};
struct RowSpec {
  const char* code;
  double start, end;
  Opt inc = 1.0, azm = 2.0;  // the log's survey values
};
struct Expect {
  const char* code;
  Opt start, end;
  double survMD;
  Opt inc, azm;
  int marker;
};
struct Case {
  const char* name;
  std::vector<StationSpec> stations;
  std::vector<RowSpec> rows;
  std::vector<Expect> expect;
};

// Station j carries DLS j + 0.5, build 2j, walk 3j and tool face 10j, to tell them apart.
survey::SurveyCurve Curve(const std::vector<StationSpec>& stations) {
  survey::SurveyCurve c;
  for (int j = 0; j < int(stations.size()); ++j) {
    c.StationMD[j] = stations[j].md;
    c.StationInc[j] = stations[j].inc;
    c.StationAzm[j] = stations[j].azm;
    c.StationDLS[j] = j + 0.5;
    c.StationBuildRate[j] = 2 * j;
    c.StationWalkRate[j] = 3 * j;
    c.StationToolFace[j] = 10 * j;
  }
  c.CurveLastStation = qint16(stations.size() - 1);
  return c;
}

SlideTable Table(const std::vector<RowSpec>& rows) {
  SlideTable t(kLogColumns);
  for (const RowSpec& r : rows) {
    t.addLogRow(QVariantList(kLogColumns.size()));
    SlideRow& row = t.rows.back();
    t.set(row, C::JobId, "KV-1");
    t.set(row, C::Code, r.code);
    t.set(row, C::StartDepth, r.start);
    t.set(row, C::EndDepth, r.end);
    t.set(row, C::SurvMD, r.end);
    t.set(row, C::Inc, r.inc ? QVariant(*r.inc) : QVariant());
    t.set(row, C::Azimuth, r.azm ? QVariant(*r.azm) : QVariant());
    t.set(row, C::DLS, r.inc ? QVariant(1.5) : QVariant());
    t.set(row, C::TFO, 0.0);
    t.set(row, C::RPM, 120);
  }
  return t;
}

void ExpectValue(const SlideTable& t, const SlideRow& row, C c, Opt want, const std::string& where) {
  if (!want) {
    EXPECT_TRUE(t.isNull(row, c)) << where << " column " << int(c) << " = " << t.value(row, c).toString().toStdString();
    return;
  }
  ASSERT_FALSE(t.isNull(row, c)) << where << " column " << int(c);
  EXPECT_NEAR(t.number(row, c), *want, 1e-9) << where << " column " << int(c);
}

void Check(const Case& k) {
  const survey::SurveyCurve curve = Curve(k.stations);
  SlideTable t = Table(k.rows);
  QStringList messages;
  InterpolateSurveys(t, Stations(curve, curve.CurveLastStation), messages);
  EXPECT_TRUE(messages.isEmpty());
  ASSERT_EQ(t.rows.size(), k.expect.size()) << k.name;
  for (size_t i = 0; i < k.expect.size(); ++i) {
    const Expect& e = k.expect[i];
    const SlideRow& row = t.rows[i];
    const std::string where = std::string(k.name) + " row " + std::to_string(i);
    EXPECT_EQ(t.code(row).toStdString(), e.code) << where;
    ExpectValue(t, row, C::StartDepth, e.start, where);
    ExpectValue(t, row, C::EndDepth, e.end, where);
    ExpectValue(t, row, C::SurvMD, e.survMD, where);
    ExpectValue(t, row, C::Inc, e.inc, where);
    ExpectValue(t, row, C::Azimuth, e.azm, where);
    EXPECT_EQ(int(t.number(row, C::Marker)), e.marker) << where;
  }
}

}  // namespace

TEST(SlideInterpolation, HandComputedCases) {
  const std::vector<Case> cases = {
      // A row holding one station: split there, the station's row, the rest of the row with its own
      // values (below the last station, so not interpolated).
      {"split at a station",
       {{0, 0, 0}, {1050, 10, 100}},
       {{"Drilling", 1000, 1100, 9.0, 99.0}},
       {{"Drilling", 1000, 1050, 1049.9, 10, 100, 5},
        {"Survey & Conn.", nullopt, nullopt, 1050, 10, 100, 6},
        {"Drilling", 1050, 1100, 1100, 9, 99, 0}}},
      // Three stations in one sliding row: it ends at the third; "Survey", "Survey", "Survey &
      // Conn." and one remainder row. The survey row opening the one-mode interval is marked 5.
      {"three stations in one row",
       {{0, 0, 0}, {1100, 3, 10}, {1200, 6, 20}, {1300, 9, 30}},
       {{"Sliding", 1000, 1400}},
       {{"Survey", nullopt, nullopt, 1100, 3, 10, 5},
        {"Survey", nullopt, nullopt, 1200, 6, 20, 5},
        {"Sliding", 1000, 1300, 1299.9, 9, 30, 5},
        {"Survey & Conn.", nullopt, nullopt, 1300, 9, 30, 6},
        {"Sliding", 1300, 1400, 1400, 1, 2, 0}}},
      // Slide then rotate between stations 1000 and 1100 (inc 10 -> 13, azm 100 -> 110):
      // slide 40 ft: 10 + 40 x 0.9 x 3 / 40 = 12.7, 100 + 0.9 x 10 = 109;
      // rotate 50 ft of 60 rotary ft to come: 12.7 + 50 x 0.1 x 3 / 60 = 12.95, 109 + 50 x 0.1 x 10 / 60;
      // the split row ending on the station takes it.
      {"slide then rotary with 0.9/0.1 weights",
       {{0, 0, 0}, {1000, 10, 100}, {1100, 13, 110}},
       {{"Drilling", 950, 1000}, {"Sliding", 1000, 1040}, {"Drilling", 1040, 1090}, {"Drilling", 1090, 1150}},
       {{"Drilling", 950, 1000, 999.9, 10, 100, 5},
        {"Survey & Conn.", nullopt, nullopt, 1000, 10, 100, 6},
        {"Sliding", 1000, 1040, 1040, 12.7, 109, 0},
        {"Drilling", 1040, 1090, 1090, 12.95, 109 + 50 * 0.1 * 10 / 60.0, 0},
        {"Drilling", 1090, 1100, 1099.9, 13, 110, 5},
        {"Survey & Conn.", nullopt, nullopt, 1100, 13, 110, 6},
        {"Drilling", 1100, 1150, 1150, 1, 2, 0}}},
      // 30 ft and 60 ft slid before a station, inclination change 3: 7 + 30 x 0.9 x 3 / 90 = 7.9.
      // The interval was slid throughout: its rows are marked 4 but the last, before the closing row.
      {"two slides of 30 and 60 ft",
       {{900, 5, 200}, {1000, 7, 200}, {1090, 10, 200}},
       {{"Drilling", 950, 1000}, {"Sliding", 1000, 1030}, {"Sliding", 1030, 1090}},
       {{"Drilling", 950, 1000, 999.9, 7, 200, 5},
        {"Survey & Conn.", nullopt, nullopt, 1000, 7, 200, 6},
        {"Sliding", 1000, 1030, 1030, 7.9, 200, 4},
        {"Sliding", 1030, 1090, 1089.9, 10, 200, 5},
        {"Survey & Conn.", nullopt, nullopt, 1090, 10, 200, 6}}},
      // An interval crossing north, 350 -> 10, is a turn of +20, and the first interval starts from
      // the station above it (no survey row there): 350 + 30 x 0.9 x 20 / 90 = 356, then
      // 356 + 30 x 0.9 x 20 / 60 = 365 = 5; inclination 20 + 0.9 = 20.9, 20.9 + 1.35 = 22.25.
      {"interval crossing north",
       {{1000, 20, 350}, {1090, 23, 10}},
       {{"Sliding", 1000, 1030}, {"Sliding", 1030, 1060}, {"Sliding", 1060, 1090}},
       {{"Sliding", 1000, 1030, 1030, 20.9, 356, 0},
        {"Sliding", 1030, 1060, 1060, 22.25, 5, 0},
        {"Sliding", 1060, 1090, 1089.9, 23, 10, 5},
        {"Survey & Conn.", nullopt, nullopt, 1090, 23, 10, 6}}},
      // Rows above the first station keep the log's values; one ending on it takes it; the rows
      // below are interpolated as usual (10 + 50 x 0.9 x 2 / 100 = 10.9).
      {"rows above the first station",
       {{1000, 10, 100}, {1100, 12, 100}},
       {{"Drilling", 800, 900}, {"Drilling", 900, 1000}, {"Sliding", 1000, 1050}, {"Sliding", 1050, 1100}},
       {{"Drilling", 800, 900, 900, 1, 2, 0},
        {"Drilling", 900, 1000, 999.9, 10, 100, 5},
        {"Survey & Conn.", 0.0, nullopt, 1000, 10, 100, 6},
        {"Sliding", 1000, 1050, 1050, 10.9, 100, 4},
        {"Sliding", 1050, 1100, 1099.9, 12, 100, 5},
        {"Survey & Conn.", nullopt, nullopt, 1100, 12, 100, 6}}},
      // 359.5 to 0.5 is a turn of +1: 359.5 + 50 x 0.1 x 1 / 50 = 359.6, never a swing back.
      {"interval across 360/0",
       {{1000, 10, 359.5}, {1100, 12, 0.5}},
       {{"Drilling", 1000, 1050}, {"Sliding", 1050, 1100}},
       {{"Drilling", 1000, 1050, 1050, 10.2, 359.6, 0},
        {"Sliding", 1050, 1100, 1099.9, 12, 0.5, 5},
        {"Survey & Conn.", nullopt, nullopt, 1100, 12, 0.5, 6}}},
      // A row of no footage moves nothing and stops nothing.
      {"row of no footage",
       {{1000, 10, 100}, {1100, 12, 100}},
       {{"Sliding", 1000, 1050}, {"Drilling", 1050, 1050}, {"Sliding", 1050, 1100}},
       {{"Sliding", 1000, 1050, 1050, 10.9, 100, 0},
        {"Drilling", 1050, 1050, 1050, 10.9, 100, 0},
        {"Sliding", 1050, 1100, 1099.9, 12, 100, 5},
        {"Survey & Conn.", nullopt, nullopt, 1100, 12, 100, 6}}},
      // A row of another code between the waiting rows is passed over, not mistaken for one of
      // them: the first slide moves by 50 x 0.9 x 2 / 90 = 1.
      {"other row among the waiting rows",
       {{1000, 10, 100}, {1100, 12, 100}},
       {{"Sliding", 1000, 1050}, {"SLIDING", 1050, 1060}, {"Sliding", 1060, 1100}},
       {{"Sliding", 1000, 1050, 1050, 11, 100, 0},
        {"SLIDING", 1050, 1060, 1060, 1, 2, 0},
        {"Sliding", 1060, 1100, 1099.9, 12, 100, 5},
        {"Survey & Conn.", nullopt, nullopt, 1100, 12, 100, 6}}},
      // A row without survey values is still split; its rest stays without them.
      {"split row without survey values",
       {{1000, 10, 100}, {1050, 11, 100}},
       {{"Drilling", 1000, 1100, nullopt, nullopt}},
       {{"Drilling", 1000, 1050, 1049.9, 11, 100, 5},
        {"Survey & Conn.", nullopt, nullopt, 1050, 11, 100, 6},
        {"Drilling", 1050, 1100, 1100, nullopt, nullopt, 0}}},
  };
  for (const Case& k : cases) Check(k);
}

TEST(SlideInterpolation, SplitRowsCarryTheStationAndTheRowsValues) {
  const survey::SurveyCurve curve = Curve({{0, 0, 0}, {1100, 3, 10}, {1200, 6, 20}});
  SlideTable t = Table({{"Sliding", 1000, 1300}, {"Drilling", 1300, 1400}});
  t.set(t.rows[1], C::TFO, 45.0);
  QStringList messages;
  InterpolateSurveys(t, Stations(curve, curve.CurveLastStation), messages);
  // Survey(1100), split (1199.9), Survey & Conn.(1200), rest (1300), drilling (1400).
  ASSERT_EQ(t.rows.size(), 5u);
  const SlideRow& survey = t.rows[0];
  EXPECT_EQ(t.value(survey, C::Viscosity).toInt(), 1);
  EXPECT_DOUBLE_EQ(t.number(survey, C::DeltaDepth), 1100);  // the course from station 0
  EXPECT_DOUBLE_EQ(t.number(survey, C::DLS), 1.5);
  EXPECT_DOUBLE_EQ(t.number(survey, C::TFO), 10);
  EXPECT_TRUE(t.isNull(survey, C::JobId));
  const SlideRow& split = t.rows[1];
  EXPECT_DOUBLE_EQ(t.number(split, C::DeltaDepth), 200);
  EXPECT_DOUBLE_EQ(t.number(split, C::BR), 4);
  EXPECT_DOUBLE_EQ(t.number(split, C::WR), 6);
  EXPECT_DOUBLE_EQ(t.number(split, C::TFA), 20);
  const SlideRow& rest = t.rows[3];
  EXPECT_EQ(t.code(rest), "Sliding");
  EXPECT_DOUBLE_EQ(t.number(rest, C::DeltaDepth), 100);
  EXPECT_EQ(t.value(rest, C::TFO).toString(), "20~Cal");  // no tool face of its own
  EXPECT_DOUBLE_EQ(t.number(rest, C::RPM), 120);
  EXPECT_EQ(t.value(rest, C::WOB).toString(), "");  // carried null-safe
  // The log row below every station is left as it was.
  EXPECT_DOUBLE_EQ(t.number(t.rows[4], C::TFO), 45);
}

TEST(SlideInterpolation, StraightLineRotaryHoldsTheAnglesOverRotaryFootage) {
  // 30 ft rotary, 60 ft sliding, 10 ft rotary ending on the station: 3 degrees of build.
  const survey::SurveyCurve curve = Curve({{1000, 10, 100}, {1100, 13, 106}});
  const std::vector<RowSpec> rows = {{"Drilling", 1000, 1030}, {"Sliding", 1030, 1090}, {"Drilling", 1090, 1100}};
  const struct {
    bool straight;
    double rotaryInc, slidingInc;
  } cases[] = {
      // A tenth of the change over 40 ft of rotary, nine tenths over 60 ft of sliding.
      {false, 10 + 30 * 0.1 * 3 / 40, 10 + 30 * 0.1 * 3 / 40 + 60 * 0.9 * 3 / 60},
      // Straight hole while rotating: the sliding takes the whole change.
      {true, 10, 13},
  };
  for (const auto& c : cases) {
    SlideTable t = Table(rows);
    QStringList messages;
    InterpolateSurveys(t, Stations(curve, 1), messages, c.straight);
    ASSERT_EQ(t.rows.size(), 4u);
    EXPECT_NEAR(t.number(t.rows[0], C::Inc), c.rotaryInc, 1e-9) << c.straight;
    EXPECT_NEAR(t.number(t.rows[1], C::Inc), c.slidingInc, 1e-9) << c.straight;
    if (c.straight) {
      EXPECT_NEAR(t.number(t.rows[0], C::Azimuth), 100, 1e-9);
    }
    EXPECT_NEAR(t.number(t.rows[2], C::Inc), 13, 1e-9) << c.straight;  // ends on the station
  }
}

TEST(SlideInterpolation, DepthRulesAndAzimuthFolding) {
  const survey::SurveyCurve curve = Curve({{1000, 0, 0}, {1100, 0, 0}, {1200, 0, 0}});
  const Stations st(curve, 2);
  const struct {
    double depth;
    int closing;
  } rows[] = {{900, 0},  {1000, 0},      {1000.0005, 0}, {1000.01, 1},
              {1100, 1}, {1199.9995, 2}, {1200.0009, 2}, {1200.01, -1}};
  for (const auto& r : rows) EXPECT_EQ(ClosingStation(st, r.depth), r.closing) << r.depth;
  const struct { double in, out; } azimuths[] = {{361.5, 1.5}, {-2, 358}, {360, 0}, {0, 0}, {359.9, 359.9}};
  for (const auto& a : azimuths) EXPECT_DOUBLE_EQ(Fixazm(a.in), a.out);

  // A station on a row's start belongs to the row above; one on its end splits it without a rest.
  SlideTable t = Table({{"Drilling", 1000, 1100}, {"Drilling", 1100, 1150}});
  QStringList messages;
  SplitAtStations(t, st, messages);
  ASSERT_EQ(t.rows.size(), 3u);
  EXPECT_DOUBLE_EQ(t.number(t.rows[0], C::SurvMD), 1099.9);
  EXPECT_EQ(t.code(t.rows[1]), "Survey & Conn.");
  EXPECT_DOUBLE_EQ(t.number(t.rows[2], C::StartDepth), 1100);
}

TEST(SlideInterpolation, DecreasingStationsAreReported) {
  survey::SurveyCurve curve = Curve({{0, 0, 0}, {1100, 3, 10}, {1050, 6, 20}});
  SlideTable t = Table({{"Drilling", 1000, 1200}});
  QStringList messages;
  SplitAtStations(t, Stations(curve, 2), messages);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(messages[0], " 1050   1100");
}

TEST(BhaSurveyFile, SheetCurveIsWrittenAndReadBackWithTheSameStations) {
  const survey::SurveyCurve stations = Curve({{0, 0, 0}, {1000, 10, 100}, {1100, 13, 110}});
  SlideTable t = Table({{"Drilling", 950, 1000},
                        {"Sliding", 1000, 1040},
                        {"Drilling", 1040, 1090},
                        {"Drilling", 1090, 1150, nullopt, nullopt}});
  QStringList messages;
  InterpolateSurveys(t, Stations(stations, 2), messages);
  const survey::SurveyCurve curve = SheetCurve(t, 45, true);
  // Every row but the "Survey & Conn." ones and the one without survey values, deeper each time.
  ASSERT_EQ(curve.CurveLastStation, 3);
  const double mds[] = {999.9, 1040, 1090, 1099.9};
  for (int j = 0; j < 4; ++j) EXPECT_DOUBLE_EQ(curve.StationMD[j], mds[j]);
  EXPECT_DOUBLE_EQ(curve.StationInc[1], 12.7);
  EXPECT_EQ(curve.CurveSurveyType, "SURVEY");

  QTemporaryDir dir;
  const QString path = dir.path() + "/BHASurv.say";
  ASSERT_EQ(survey::WriteSurveyTextFile(path, curve, "JOB KV-1"), "");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = file.readAll().split('\n');
  EXPECT_EQ(lines[0], "Torvish 1.0\r");
  EXPECT_EQ(lines[1], "JOB KV-1\r");
  EXPECT_EQ(lines[2], "SURVEY\r");
  EXPECT_EQ(lines[3], " 0 \r");
  EXPECT_EQ(lines[7], " 3 \r");
  EXPECT_TRUE(lines[8].startsWith("999.90000 10.00000 100.0000 ")) << lines[8].toStdString();

  survey::SurveyCurve back;
  ASSERT_EQ(survey::ReadSurveyTextFile(path, back), "");
  EXPECT_EQ(back.CurveName, "JOB KV-1");
  EXPECT_EQ(back.CurveSurveyType, "SURVEY");
  ASSERT_EQ(back.CurveLastStation, curve.CurveLastStation);
  for (int j = 0; j <= curve.CurveLastStation; ++j) {
    EXPECT_NEAR(back.StationMD[j], curve.StationMD[j], 1e-5);
    EXPECT_NEAR(back.StationInc[j], curve.StationInc[j], 1e-5);
    EXPECT_NEAR(back.StationAzm[j], curve.StationAzm[j], 1e-4);
    EXPECT_NEAR(back.StationTVD[j], curve.StationTVD[j], 1e-5);
    EXPECT_NEAR(back.StationNorth[j], curve.StationNorth[j], 1e-5);
    EXPECT_NEAR(back.StationEast[j], curve.StationEast[j], 1e-5);
    EXPECT_NEAR(back.StationVS[j], curve.StationVS[j], 1e-5);
    EXPECT_NEAR(back.StationDLS[j], curve.StationDLS[j], 1e-5);
  }
}

TEST(BhaSurveyFile, MoreStationsThanACurveHoldsAreWrittenInFull) {
  survey::SurveyCurve big(600);
  for (int j = 0; j < 600; ++j) {
    big.StationMD[j] = 1000 + 10 * j;
    big.StationInc[j] = 0.01 * j;
    big.StationAzm[j] = 90;
  }
  big.CurveLastStation = 599;
  QTemporaryDir dir;
  const QString path = dir.path() + "/BHASurv.say";
  ASSERT_EQ(survey::WriteSurveyTextFile(path, big, "JOB BIG"), "");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = file.readAll().split('\n');
  ASSERT_EQ(lines.size(), 8 + 600 + 1);  // the last line end leaves an empty piece
  EXPECT_TRUE(lines[8 + 599].startsWith("6990.00000 "));
  file.close();

  // The survey window's curve holds 501 stations: it reads those, then refuses the rest and
  // keeps its earlier station count.
  survey::SurveyCurve window;
  window.CurveLastStation = 7;
  EXPECT_EQ(survey::ReadSurveyTextFile(path, window), "Subscript out of range");
  EXPECT_EQ(window.CurveLastStation, 7);
  EXPECT_DOUBLE_EQ(window.StationMD[500], 6000);

  // A file cut short is refused the same way; a file that cannot be written leaves the old one.
  QFile::resize(path, 300);
  EXPECT_EQ(survey::ReadSurveyTextFile(path, window), "Input past end of file");
  EXPECT_NE(survey::WriteSurveyTextFile(dir.path() + "/missing/BHASurv.say", big, "JOB BIG"), "");
}

// A station count too large for any whole number (written by hand or damaged) is read like any
// count past the curve: the stations that fit, then a refusal; a negative one is refused at once.
TEST(BhaSurveyFile, AStationCountBeyondAnyNumberIsRefused) {
  QTemporaryDir dir;
  const QString path = dir.path() + "/BHASurv.say";
  const struct {
    const char* count;
    double md1;  // station 1 afterwards
  } cases[] = {{"1E+300", 200}, {"1E+30", 200}, {"-1E+300", -5}, {"-1", -5}};
  for (const auto& c : cases) {
    test::WriteAll(path, QByteArray("Kelvane\r\nJOB\r\nSURVEY\r\n0\r\n0\r\n0\r\n0\r\n") + c.count +
                             "\r\n100,1,2,3,4,5,6,7\r\n200,1,2,3,4,5,6,7\r\n300,1,2,3,4,5,6,7\r\n");
    survey::SurveyCurve curve(2);
    curve.StationMD[1] = -5;
    curve.CurveLastStation = 1;
    EXPECT_EQ(survey::ReadSurveyTextFile(path, curve), "Subscript out of range") << c.count;
    EXPECT_EQ(curve.CurveLastStation, 1) << c.count;
    EXPECT_EQ(curve.StationMD[1], c.md1) << c.count;
  }
}
