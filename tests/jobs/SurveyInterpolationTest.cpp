// The survey interpolation for a BHA: survey text files read as picked and checked whole
// before curve 0 changes, and the two passes that write the surveys into the activity rows,
// against rows worked out by hand.
//
// The curve (feet): MD 0 and 1000 vertical, 1100 at 10° and 1200 at 20° towards 90°, 1300 at
// 20°: 10°/100 ft in both build intervals, 0 after. At 1050 the well is at 5° towards 90°, at
// 1150 at 15°, at 1250 at 20°.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>

#include "core/db/Database.h"
#include "core/settings/Settings.h"
#include "core/survey/SurveyData.h"
#include "core/survey/SurveyFile.h"
#include "core/survey/SurveyJob.h"
#include "core/survey/SurveyTextFile.h"
#include "core/units/UnitSet.h"
#include "jobs/surveys/SurveyInterpolation.h"
#include "jobs/surveys/SurveyInterpolationWindow.h"
#include "tests/jobs/ExchangeFixture.h"
#include "tests/support/OwnFolder.h"
#include "ui/grid/DataGrid.h"

using namespace kelvane;
using namespace kelvane::surveys;
using kelvane::test::WriteAll;

namespace {

const char* kStations[] = {"0.00000 0.00000 0.0000 0.00000 0.00000 0.00000 0.00000 0.00000",
                           "1000.00000 0.00000 0.0000 0.00000 0.00000 1000.00000 0.00000 0.00000",
                           "1100.00000 10.00000 90.0000 0.00000 8.71557 1099.49308 8.71557 10.00000",
                           "1200.00000 20.00000 90.0000 0.00000 34.60298 1196.09556 34.60298 10.00000",
                           "1300.00000 20.00000 90.0000 0.00000 68.80499 1290.06482 68.80499 0.00000"};

// A survey text file as the slide sheet writes it, with `eol` line ends.
QByteArray SurveyText(const QByteArray& name, int stations, const QByteArray& eol = "\r\n") {
  QByteArray text = "Torvish 1.0" + eol + name + eol + "SURVEY" + eol;
  for (int i = 0; i < 4; ++i) text += " 0 " + eol;
  text += " " + QByteArray::number(stations - 1) + " " + eol;
  for (int i = 0; i < stations; ++i) {
    if (i < 5) {
      text += QByteArray(kStations[i]) + eol;
    } else {
      const QByteArray md = QByteArray::number(1300 + 10 * (i - 4));
      text += md + " 20 90 0 0 0 0 0" + eol;
    }
  }
  return text;
}

struct Row {
  const char* time;
  const char* code;
  double endDepth;
  QVariant survMD, inc, azm, dls;  // as stored before
};

class SurveyInterpolationTest : public test::ExchangeFixture {
 protected:
  void SetUp() override {
    ExchangeFixture::SetUp();
    QSqlDatabase db = jobDb();
    db::Exec(db, "INSERT INTO tblJOB ([Job ID]) VALUES ('J0'), ('J1')");
    // Another job's BHA 1 has a bit-to-sensor distance; this job's BHA 1 has none.
    db::Exec(db,
             "INSERT INTO tblBHAINFO ([Job no ID], [BHA #], [Bit to Sensor]) VALUES ('J0', 1, 250), "
             "('J1', 1, NULL), ('J1', 2, 60), ('J1', 5, 0)");
    Session& s = session();
    s.context.CurrentJobID = "J1";
    s.context.CurrentBHANumber = 1;
    units::UnitSets()[1].SetFactor(units::Quantity::LENGTH, 1.0f);  // feet
    survey::BitToSensorByBha().clear();
  }

  void AddRows(int bha, std::initializer_list<Row> rows) {
    for (const Row& r : rows)
      db::Exec(
          jobDb(),
          "INSERT INTO tbljobdateitems ([JOB ID], [DATE], [START TIME], [BHA#], Code, [End Depth], CP_SurvMD, INC, "
          "Azimuth, DLS) VALUES ('J1', '2014-03-01', ?, ?, ?, ?, ?, ?, ?, ?)",
          {r.time, bha, r.code, r.endDepth, r.survMD, r.inc, r.azm, r.dls});
  }

  // CP_SurvMD, INC, Azimuth, DLS of the row starting at `time` (null values as -1).
  std::vector<double> Survey(int bha, const char* time) {
    QSqlQuery q = db::Exec(
        jobDb(), "SELECT CP_SurvMD, INC, Azimuth, DLS FROM tbljobdateitems WHERE [BHA#] = ? AND [START TIME] = ?",
        {bha, time});
    EXPECT_TRUE(q.next());
    std::vector<double> v;
    for (int i = 0; i < 4; ++i) v.push_back(q.value(i).isNull() ? -1 : q.value(i).toDouble());
    return v;
  }

  void ExpectSurvey(int bha, const char* time, std::vector<double> expected) {
    const std::vector<double> got = Survey(bha, time);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], expected[i], 0.01) << time << " value " << i;
  }

  QString SayFile(const QString& name, const QByteArray& text) {
    const QString path = folders_.root() + "/" + name;
    WriteAll(path, text);
    return path;
  }

  // Curve 0 as a survey text file import leaves it.
  void Import(SurveyInterpolation& rules) {
    ASSERT_EQ(rules.ImportSurveyTextFile(SayFile("well.say", SurveyText("JOB J1", 5))), QString());
  }
};

TEST(SurveyCurveEntries, TheCurveNumberBeforeTheComma) {
  const std::pair<const char*, int> cases[] = {
      {"Curve 0, JOB J1", 0}, {"Curve 3, Plan", 3}, {"Curve 12, Main, ST1", 12}, {", x", 0}, {"none", 0}, {"", 0}};
  for (const auto& [text, curve] : cases) EXPECT_EQ(ParseCurveEntry(QString::fromUtf8(text)), curve) << text;
}

TEST_F(SurveyInterpolationTest, TwoPassesIntoTheBhasRows) {
  AddRows(1, {
                 {"06:00", "Drilling", 1050, {}, {}, {}, {}},
                 {"07:00", "sliding", 1150, {}, {}, {}, {}},            // any case
                 {"08:00", "MWD Survey", 1180, 0, {}, {}, {}},          // no survey yet: station before
                 {"09:00", "Survey & Conn.", 1230, 1210, 19, 91, 9.5},  // its survey 20 short: kept
                 {"10:00", "WIRELINE SURVEY", 1260, 1225, 21, 92, 1},   // 35 short: station before
                 {"11:00", "Circulating", 1250, {}, {}, {}, {}},
                 {"12:00", "Drilling", 1350, {}, {}, {}, {}},  // below the last station: pass ends
                 {"13:00", "Jetting", 1280, {}, {}, {}, {}},
             });
  AddRows(2, {{"06:00", "Drilling", 1150, {}, {}, {}, {}}});
  // Left from another job: BHA 1 placed its surveys 250 above the bit there.
  survey::BitToSensorByBha()[1] = 250;

  SurveyInterpolation rules;
  ASSERT_TRUE(rules.Load());
  rules.SetImportsTextFile(true);
  Import(rules);
  EXPECT_EQ(rules.InterpolateBhaSurveys(), 8);

  ExpectSurvey(1, "06:00", {1050, 5, 90, 10});
  ExpectSurvey(1, "07:00", {1150, 15, 90, 10});
  ExpectSurvey(1, "08:00", {1100, 10, 90, 10});
  ExpectSurvey(1, "09:00", {1210, 19, 91, 9.5});
  ExpectSurvey(1, "10:00", {1200, 20, 90, 10});
  ExpectSurvey(1, "11:00", {-1, -1, -1, -1});
  ExpectSurvey(1, "12:00", {-1, -1, -1, -1});
  ExpectSurvey(1, "13:00", {-1, -1, -1, -1});
  ExpectSurvey(2, "06:00", {-1, -1, -1, -1});
  EXPECT_EQ(survey::BitToSensorByBha().value(1), 0);
  EXPECT_TRUE(platform::Dialogs::history().isEmpty());
}

TEST_F(SurveyInterpolationTest, BitToSensorPlacesSurveysAtTheNearestStation) {
  session().context.CurrentBHANumber = 2;
  AddRows(2, {
                 {"06:00", "MWD Survey", 1165, {}, {}, {}, {}},  // sensor at 1105: station 1100
                 {"07:00", "MWD Survey", 1170, 1160, 1, 2, 3},   // its own survey is not kept: the sensor decides
                 {"08:00", "MWD Survey", 1440, {}, {}, {}, {}},  // sensor at 1380: station 1300
             });
  SurveyInterpolation rules;
  ASSERT_TRUE(rules.Load());
  rules.SetImportsTextFile(true);
  Import(rules);
  EXPECT_EQ(rules.InterpolateBhaSurveys(), 3);
  ExpectSurvey(2, "06:00", {1100, 10, 90, 10});
  ExpectSurvey(2, "07:00", {1100, 10, 90, 10});
  ExpectSurvey(2, "08:00", {1300, 20, 90, 0});
}

TEST_F(SurveyInterpolationTest, ALinkedFileFollowsTheChosenCurve) {
  AddRows(1, {{"06:00", "Drilling", 1050, {}, {}, {}, {}}});
  // Curve 0 is a vertical well; curve 2, the chosen one, the build of the fixture.
  survey::SurveyCurveSet& set = survey::Surveys();
  SurveyInterpolation rules;
  ASSERT_TRUE(rules.Load());
  Import(rules);  // puts the build into curve 0 ...
  set.Curves[2] = set.Curves[0];
  set.Curves[2].CurveName = "Build";
  for (int i = 0; i <= 4; ++i) set.Curves[0].StationInc[i] = set.Curves[0].StationAzm[i] = 0;  // ... then vertical
  set.Curves[0].CurveName = "Vertical";
  rules.SetImportsTextFile(false);
  EXPECT_EQ(rules.CurveEntries(), (QStringList{"Curve 0, Vertical", "Curve 2, Build"}));
  EXPECT_EQ(rules.ChooseCurveEntry("Curve 2, Build"), 2);
  EXPECT_EQ(session().SelectedSurveyCurve, 2);
  EXPECT_EQ(db::Scalar(jobDb(), "SELECT SURVCURVE FROM tblJOB WHERE [Job ID] = 'J1'").toInt(), 2);
  EXPECT_EQ(rules.CurveInUse(), 2);
  rules.InterpolateBhaSurveys();
  ExpectSurvey(1, "06:00", {1050, 5, 90, 10});

  // Stored back and forth: the job opens on its stored curve and source.
  SurveyInterpolation again;
  ASSERT_TRUE(again.Load());
  EXPECT_FALSE(again.importsTextFile());
  EXPECT_EQ(again.EntryOfStoredCurve(), 1);
}

TEST_F(SurveyInterpolationTest, ABhaWithoutRowsAndAFailedWriteChangeNothing) {
  session().context.CurrentBHANumber = 5;
  SurveyInterpolation rules;
  ASSERT_TRUE(rules.Load());
  rules.SetImportsTextFile(true);
  Import(rules);
  EXPECT_EQ(rules.InterpolateBhaSurveys(), 0);
  ASSERT_EQ(platform::Dialogs::history().size(), 1);
  EXPECT_EQ(platform::Dialogs::history()[0].text, "There are no Slide records available for this BHA");

  // A row that cannot be written: every row stays as it was.
  session().context.CurrentBHANumber = 1;
  AddRows(1, {{"06:00", "Drilling", 1050, {}, {}, {}, {}}, {"07:00", "MWD Survey", 1180, {}, {}, {}, {}}});
  db::Exec(jobDb(),
           "CREATE TRIGGER refuse BEFORE UPDATE ON tbljobdateitems WHEN NEW.[End Depth] = 1180 "
           "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  EXPECT_THROW(rules.InterpolateBhaSurveys(), db::DbError);
  ExpectSurvey(1, "06:00", {-1, -1, -1, -1});
}

// Survey text files: read as picked, with either line end; a damaged file leaves curve 0 whole.
TEST_F(SurveyInterpolationTest, SurveyTextFilesReadAsPickedAndCheckedWhole) {
  SurveyInterpolation rules;
  ASSERT_TRUE(rules.Load());
  const survey::SurveyCurve& curve0 = survey::Surveys().Curves[0];
  for (const QByteArray& eol : {QByteArray("\r\n"), QByteArray("\n")}) {
    ASSERT_EQ(rules.ImportSurveyTextFile(SayFile("lines.say", SurveyText("JOB J1", 5, eol))), QString());
    EXPECT_EQ(curve0.CurveLastStation, 4);
    EXPECT_EQ(curve0.CurveName, "JOB J1");
    EXPECT_EQ(curve0.StationMD[3], 1200);
    EXPECT_EQ(curve0.StationInc[3], 20);
  }

  // The picked file is read, not a .SAY file beside it; it becomes the last survey file.
  SayFile("A.SAY", SurveyText("JOB SIBLING", 3));
  const QString picked = SayFile("A.TXT", SurveyText("JOB PICKED", 5));
  ASSERT_EQ(rules.ImportSurveyTextFile(picked), QString());
  EXPECT_EQ(curve0.CurveName, "JOB PICKED");
  EXPECT_EQ(ReadINI(kSettingsFile, "Database", "Lastsurveyfile"), picked);

  QByteArray truncated = SurveyText("JOB CUT", 5);
  truncated.chop(30);
  QByteArray letters = SurveyText("JOB LETTERS", 5);
  letters.replace("1200.00000 20.00000", "12O0.00000 20.00000");
  const std::pair<QByteArray, const char*> bad[] = {
      {SurveyText("JOB LONG", 600), "Subscript out of range"},
      {truncated, "Input past end of file"},
      {letters, "not a number"},
  };
  for (const auto& [text, why] : bad) {
    const QString error = rules.ImportSurveyTextFile(SayFile("bad.say", text));
    EXPECT_TRUE(error.contains(why)) << error.toStdString();
    EXPECT_EQ(curve0.CurveName, "JOB PICKED");
    EXPECT_EQ(curve0.CurveLastStation, 4);
    EXPECT_EQ(curve0.StationMD[4], 1300);
    EXPECT_EQ(curve0.StationInc[4], 20);
  }
  EXPECT_EQ(ReadINI(kSettingsFile, "Database", "Lastsurveyfile"), picked);
}

// The window as the user sees it: a job stored on the import source opens on the import
// panel; IMPORT reads the picked file, fills the station grid and writes the BHA's rows.
TEST_F(SurveyInterpolationTest, WindowImportsAndShowsTheRows) {
  AddRows(1, {{"06:00", "Drilling", 1050, {}, {}, {}, {}}, {"07:00", "MWD Survey", 1180, {}, {}, {}, {}}});
  db::Exec(jobDb(), "UPDATE tblJOB SET TypeImport = -1 WHERE [Job ID] = 'J1'");
  const QString picked = SayFile("well.say", SurveyText("JOB J1", 5));
  platform::Dialogs::script({}, {picked});

  SurveyInterpolationWindow window;
  window.show();
  EXPECT_TRUE(window.importOption->isChecked());
  EXPECT_TRUE(window.importPanel->isVisible());
  EXPECT_TRUE(window.Import_->isVisible());
  EXPECT_FALSE(window.linkPanel->isVisible());
  EXPECT_EQ(window.activityGrid->caption(), "Daily Activity for BHA # 1");
  window.Import_->click();
  ASSERT_TRUE(platform::Dialogs::history().size() == 1) << platform::Dialogs::history().last().text.toStdString();
  EXPECT_EQ(window.stationGrid->recordCount(), 5);
  EXPECT_TRUE(window.activityGrid->isVisible());
  EXPECT_EQ(window.importLabels[1]->text(), "Wellpath: JOB J1");
  EXPECT_EQ(window.importLabels[2]->text(), "Type survey: SURVEY");
  EXPECT_EQ(window.importLabels[0]->text(), "File: " + picked);
  ExpectSurvey(1, "06:00", {1050, 5, 90, 10});
  ExpectSurvey(1, "07:00", {1100, 10, 90, 10});

  window.wholeJobCheck->click();
  EXPECT_EQ(window.JobFlag(), 1);
  EXPECT_TRUE(window.grab().save(test::ShotPath("Form11.png")));

  // The other source: the linker with the curves of the linked file, the stored one chosen.
  window.linkOption->click();
  EXPECT_TRUE(window.linkPanel->isVisible());
  EXPECT_FALSE(window.importPanel->isVisible());
  EXPECT_EQ(db::Scalar(jobDb(), "SELECT TypeImport FROM tblJOB WHERE [Job ID] = 'J1'").toInt(), 0);
}

// IMPORT takes a survey text file only: a file of another kind is refused with a beep before
// it is read, and curve 0, the station grid and the last survey file stay as they were.
TEST_F(SurveyInterpolationTest, WindowImportsOnlySurveyTextFiles) {
  AddRows(1, {{"06:00", "Drilling", 1050, {}, {}, {}, {}}});
  db::Exec(jobDb(), "UPDATE tblJOB SET TypeImport = -1 WHERE [Job ID] = 'J1'");
  const QString other = SayFile("well.txt", SurveyText("JOB OTHER", 5));
  const QString upper = SayFile("WELL.SAY", SurveyText("JOB UPPER", 5));

  SurveyInterpolationWindow window;
  window.show();
  platform::Dialogs::script({}, {other});
  platform::Dialogs::clearHistory();
  QTest::mouseClick(window.Import_, Qt::LeftButton);
  QStringList kinds;
  for (const platform::DialogRecord& r : platform::Dialogs::history()) kinds << r.kind;
  EXPECT_EQ(kinds, (QStringList{"OpenFile", "Beep", "MsgBox"}));
  EXPECT_EQ(platform::Dialogs::history().last().text, "This will only import a Torvish.say file");
  EXPECT_EQ(survey::Surveys().Curves[0].CurveLastStation, 0);
  EXPECT_EQ(window.stationGrid->recordCount(), 0);
  EXPECT_EQ(ReadINI(kSettingsFile, "Database", "Lastsurveyfile"), "");

  // The extension in capitals is a survey text file too.
  platform::Dialogs::script({}, {upper});
  QTest::mouseClick(window.Import_, Qt::LeftButton);
  EXPECT_EQ(survey::Surveys().Curves[0].CurveName, "JOB UPPER");
  EXPECT_EQ(window.stationGrid->recordCount(), 5);
}

TEST_F(SurveyInterpolationTest, WindowListsTheLinkedFilesCurves) {
  survey::SurveyCurveSet file;
  for (int c : {0, 1, 12, 25}) {
    file.Curves[c].CurveLastStation = 1;
    file.Curves[c].StationMD[1] = 100;
    file.Curves[c].CurveName = QStringLiteral("Path %1").arg(c);
  }
  const QString svy = folders_.root() + "/linked.svy";
  ASSERT_TRUE(survey::Read_Survey_File(file, svy, false));
  db::Exec(jobDb(), "UPDATE tblJOB SET TypeImport = 0, TorvishFile = ?, SURVCURVE = 12 WHERE [Job ID] = 'J1'", {svy});
  survey::Surveys() = survey::SurveyCurveSet();

  SurveyInterpolationWindow window;
  QStringList entries;
  for (int i = 0; i < window.curveList->count(); ++i) entries << window.curveList->itemText(i);
  // Curves beyond 20 are never offered.
  EXPECT_EQ(entries, (QStringList{"Curve 0, Path 0", "Curve 1, Path 1", "Curve 12, Path 12"}));
  EXPECT_EQ(window.curveList->currentText(), "Curve 12, Path 12");
  EXPECT_EQ(session().SelectedSurveyCurve, 12);
  EXPECT_EQ(window.linkedFileLabel->text(), svy);
  EXPECT_EQ(window.stationGrid->recordCount(), 2);
}

}  // namespace
