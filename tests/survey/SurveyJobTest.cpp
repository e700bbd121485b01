// Surveys stored with the job and written into the activity log, on fixture job databases
// made from the schema registry.

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QTemporaryDir>

#include "core/db/Database.h"
#include "core/schema/Template.h"
#include "core/session/Session.h"
#include "core/survey/SurveyData.h"
#include "core/survey/SurveyJob.h"
#include "platform/Dialogs.h"
#include "tests/survey/SurveyTestSupport.h"

using namespace kelvane;
using namespace kelvane::survey;
using kelvane::test::Fill;
using platform::Dialogs;

namespace {

// Checks that surveys are stored with a job, that bit-to-sensor distances are read back, and that
// activity log rows take the survey at their depth. The code under test is given the database
// path, while the fixture's own handle db_ seeds rows through Run and reads results back through
// Count and Value. Rows of a second job are often planted beside those of J1, so that a statement
// missing its job filter changes a count or a value. The last test goes through the process-wide
// session instead of explicit arguments.
class SurveyJob : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture object for each test, so the directory and database start
  // fresh. Dialogs keeps its script and history between tests, so both are cleared here; otherwise
  // the checks on the history would see messages left by an earlier test.
  void SetUp() override {
    path_ = dir_.path() + "/qzxmast.mdb";
    db_ = db::Create(path_);
    schema::CreateSchema(db_);
    Dialogs::script({});
    Dialogs::clearHistory();
  }
  // Runs before the fixture's members are destroyed, so the database is closed by path before dir_
  // removes the folder that holds it.
  void TearDown() override { db::Close(path_); }

  // Splits at each semicolon without regard to quotes, so a text literal passed here must not
  // contain one.
  void Run(const QString& sql) {
    for (const QString& s : sql.split(';', Qt::SkipEmptyParts))
      if (!s.trimmed().isEmpty()) db::Exec(db_, s);
  }
  int Count(const QString& sql, const QVariantList& v = {}) { return db::Scalar(db_, sql, v).toInt(); }
  QVariant Value(const QString& sql, const QVariantList& v = {}) { return db::Scalar(db_, sql, v); }

  // Declared first and therefore destroyed last: the folder is removed only after db_ has been
  // released.
  QTemporaryDir dir_;
  QString path_;
  QSqlDatabase db_;
};

// Builds three storable curves of three stations each, which gives 3 header rows and 9 station
// rows, and targets that each exercise a different naming case. The counts in the tests below
// depend on these numbers.
SurveyCurveSet FileContents() {
  SurveyCurveSet set;
  set.DLSPer100 = true;
  for (int c : {0, 1, 25}) {
    // Each triple is measured depth, inclination and azimuth. Three triples give stations 0 to 2.
    Fill(set.Curves[c], {{0, 0, 0}, {100, 1, 10}, {200, 2, 20}});
    set.Curves[c].CurveName = QStringLiteral("Path %1").arg(c);
    set.Curves[c].CurveSurveyType = "SURVEY";
    set.Curves[c].CurveTieOn[kTieOnTVD] = 12;
    // 30.5 has an exact binary form, so the equality check on the stored elevation holds even
    // after a trip through float.
    set.Curves[c].CurveElevation = 30.5f;
  }
  set.Curves[1].StationComment[2] = "tie";
  set.Curves[3].CurveName = "no interval";  // last station 0: not stored
  // Type and shape get the same text, so these tests cannot tell which of the two a built name
  // comes from.
  auto target = [&](int i, double tvd, const char* type, const char* name, double a, double b) {
    SurveyTarget& t = set.SurveyTargets[i];
    t.TargetTVD = tvd;
    t.TargetType = type;
    t.TargetShape = type;
    t.TargetName = name;
    t.TargetSideA = a;
    t.TargetSideB = b;
  };
  target(0, 5000, "CIRCLE", "", 50, 0);
  target(1, 5100, "Rectangle", "", 20, 30.5);
  // Has a name but a TVD of 0, and it is the TVD that decides whether a target is stored.
  target(2, 0, "POINT", "never stored", 0, 0);
  // The blanks around the name must be gone in the stored row, which reads "Box A".
  target(3, 5300, "SQUARE", "   Box A  ", 10, 0);
  // The negative side tests number formatting: a positive number carries a leading blank, and the
  // minus sign takes its place, giving "Sided:-2 X  4".
  target(4, 5400, "ELLIPSE", "", -2, 4);
  target(5, 5500, "polygon", "", 0, 0);
  target(6, 5600, "LINE", "", 1, 1);
  target(16, 6600, "POINT", "", 0, 0);
  target(19, 6900, "POINT", "last", 0, 0);
  return set;
}

}  // namespace

TEST_F(SurveyJob, SavingTwiceLeavesOneSetOfRows) {
  // One row of another job in each table. The second save has to replace the rows of J1 without
  // touching these.
  Run("INSERT INTO tbljobsurvinfo (Jobid, curveno, Wellpath_name) VALUES ('OTHER', 0, 'kept');"
      "INSERT INTO tbljobsurveys (Jobid, curveno, MD) VALUES ('OTHER', 0, 1);"
      "INSERT INTO tbljobtargets (Jobid, TVD) VALUES ('OTHER', 1)");
  const SurveyCurveSet set = FileContents();
  SaveSurveysToJob(set, path_, "J1");
  // If the save only added rows, the counts below would be 6 and 18 instead of 3 and 9.
  SaveSurveysToJob(set, path_, "J1");

  EXPECT_EQ(Count("SELECT count(*) FROM tbljobsurvinfo WHERE Jobid = 'J1'"), 3);
  EXPECT_EQ(
      Value("SELECT group_concat(curveno) FROM (SELECT curveno FROM tbljobsurvinfo WHERE Jobid = 'J1' ORDER BY 1)")
          .toString(),
      "0,1,25");
  EXPECT_EQ(Count("SELECT count(*) FROM tbljobsurveys WHERE Jobid = 'J1'"), 9);
  // The comment was set on station 2 of curve 1, which lies at depth 200.
  EXPECT_EQ(Value("SELECT COmment FROM tbljobsurveys WHERE Jobid = 'J1' AND curveno = 1 AND MD = 200").toString(),
            "tie");
  EXPECT_EQ(Count("SELECT count(*) FROM tbljobsurveys WHERE Jobid = 'J1' AND Type <> 0"), 0);
  EXPECT_EQ(Count("SELECT count(*) FROM tbljobsurvinfo WHERE Jobid = 'OTHER'"), 1);
  EXPECT_EQ(Count("SELECT count(*) FROM tbljobsurveys WHERE Jobid = 'OTHER'"), 1);
  EXPECT_EQ(Count("SELECT count(*) FROM tbljobtargets WHERE Jobid = 'OTHER'"), 1);

  QSqlQuery h = db::Exec(db_,
                         "SELECT JobNo, [FEET/METERS], tie_in_TVD, Wellpath_name, Surveytype, Elevation "
                         "FROM tbljobsurvinfo WHERE Jobid = 'J1' AND curveno = 25");
  ASSERT_TRUE(h.next());
  EXPECT_EQ(h.value(0).toString(), "J1");
  // DLSPer100 set to true is stored as -1, not 1, so code that reads this column must not compare
  // it with 1.
  EXPECT_EQ(h.value(1).toInt(), -1);
  EXPECT_EQ(h.value(2).toDouble(), 12);
  EXPECT_EQ(h.value(3).toString(), "Path 25");
  EXPECT_EQ(h.value(4).toString(), "SURVEY");
  EXPECT_EQ(h.value(5).toDouble(), 30.5);

  // Targets 0 to 19 with a TVD, target 16 among them; names built where the file has none.
  QStringList names;
  QSqlQuery t = db::Exec(db_,
                         "SELECT TargetNo, Name, circle_diameter, Side_a, Side_b FROM tbljobtargets "
                         "WHERE Jobid = 'J1' ORDER BY TargetNo");
  while (t.next()) names << t.value(0).toString() + "=" + t.value(1).toString();
  // Target 2 is missing for its zero TVD. A polygon or point without a name gets its type as
  // spelled, a line gets an empty name, and a name from the file wins over a built one, as "last"
  // does for target 19.
  EXPECT_EQ(names, (QStringList{"0=CIRCLE,Diameter: 50", "1=Rectangle,Sided: 20 X  30.5", "3=Box A",
                                "4=ELLIPSE,Sided:-2 X  4", "5=polygon", "6=", "16=POINT", "19=last"}));
  EXPECT_EQ(Value("SELECT circle_diameter FROM tbljobtargets WHERE Jobid = 'J1' AND TargetNo = 0").toDouble(), 50);

  // No job id: nothing happens.
  SaveSurveysToJob(SurveyCurveSet(), path_, "");
  EXPECT_EQ(Count("SELECT count(*) FROM tbljobsurvinfo WHERE Jobid = 'J1'"), 3);
}

// The missing targets table makes the second save fail. Its set holds one curve of two stations,
// so a replacement that was partly kept would leave counts other than the 3 and 9 of the first
// save.
TEST_F(SurveyJob, AFailedSaveLeavesTheStoredSurveysAsTheyWere) {
  SaveSurveysToJob(FileContents(), path_, "J1");
  Run("DROP TABLE tbljobtargets");
  SurveyCurveSet other;
  Fill(other.Curves[4], {{0, 0, 0}, {10, 1, 1}});
  EXPECT_THROW(SaveSurveysToJob(other, path_, "J1"), db::DbError);
  EXPECT_EQ(Count("SELECT count(*) FROM tbljobsurvinfo WHERE Jobid = 'J1'"), 3);
  EXPECT_EQ(Count("SELECT count(*) FROM tbljobsurveys WHERE Jobid = 'J1'"), 9);
}

TEST_F(SurveyJob, BitToSensorOfTheJobsBHAs) {
  Run("INSERT INTO tblBHAINFO ([Job no ID], [BHA #], [Bit to Sensor]) VALUES ('J1', 1, 30.5);"
      "INSERT INTO tblBHAINFO ([Job no ID], [BHA #], [Bit to Sensor]) VALUES ('J1', 2, NULL);"
      "INSERT INTO tblBHAINFO ([Job no ID], [BHA #], [Bit to Sensor]) VALUES ('J2', 3, 44)");
  // BHA 2 starts with 7 so that the NULL in its row can be seen to overwrite it with 0. BHA 9 has
  // no row in the job.
  QMap<int, double> b2s{{2, 7}, {9, 8}};
  LoadBitToSensor(path_, "J1", b2s);
  EXPECT_EQ(b2s.value(1), 30.5);
  EXPECT_EQ(b2s.value(2), 0);
  EXPECT_EQ(b2s.value(9), 8);  // a number the job lacks keeps what it held
  // Needs contains, because value would return 0 for an absent key as well.
  EXPECT_FALSE(b2s.contains(3));
  // A database that cannot be read changes nothing and raises nothing.
  LoadBitToSensor(dir_.path() + "/missing.mdb", "J1", b2s);
  EXPECT_EQ(b2s.value(1), 30.5);
}

// The survey stations lie at 500, 1000, 1234.5, 1500 and 2000, and the row depths are chosen
// around them. The log is not reset between the two rounds of the loop, so the metric round runs
// over rows the first has already rewritten. Its expectations hold only if a repeated update
// replaces the comment instead of extending it.
TEST_F(SurveyJob, SlideRowsGetTheSurveyAtTheirDepth) {
  Run("INSERT INTO tblBHAINFO ([Job no ID], [BHA #], [Bit to Sensor]) VALUES ('J1', 1, 30);"
      "INSERT INTO tblBHAINFO ([Job no ID], [BHA #], [Bit to Sensor]) VALUES ('J1', 2, NULL)");
  const char* rows[][5] = {
      // date, start, code, end depth, BHA
      {"2024-01-01", "0600", "Drilling", "400", "1"},  // above the first station
      {"2024-01-01", "0700", "Sliding", "1100", "1"},
      {"2024-01-01", "0800", "MWD Survey", "1264.5", "1"},  // sensor 30 above the bit
      {"2024-01-01", "0900", "Survey & Conn.", "0", "1"},   // takes the depth of the row before
      {"2024-01-01", "1000", "Circulating", "1300", "1"},
      {"2024-01-02", "0600", "Drilling", "1600", "2"},
      {"2024-01-02", "0700", "Wireline Survey", "1510", "2"},  // no sensor distance: last station above
      {"2024-01-02", "0800", "Drilling", "2500", "2"},         // below the last station: pass ends
      {"2024-01-02", "0900", "Jetting", "1800", "2"},
  };
  for (const auto& r : rows)
    db::Exec(db_,
             "INSERT INTO tbljobdateitems ([JOB ID], [DATE], [START TIME], Code, [End Depth], [BHA#], "
             "Inc, Azimuth, DLS, CP_SurvMD, Comment) VALUES ('J1', ?, ?, ?, ?, ?, 99, 99, 99, 99, 'old')",
             {r[0], r[1], r[2], QString(r[3]).toDouble(), QString(r[4]).toInt()});
  db::Exec(db_,
           "INSERT INTO tbljobdateitems ([JOB ID], [DATE], [START TIME], Code, [End Depth], [BHA#], Inc) "
           "VALUES ('J2', '2024-01-01', '0600', 'Drilling', 1100, 1, 99)");

  for (bool feet : {true, false}) {
    SCOPED_TRACE(feet);
    SurveyCurveSet set;
    set.DLSPer100 = feet;
    set.Curves[0].CurveName = "working";
    Fill(set.Curves[2], {{500, 0, 0}, {1000, 5, 240}, {1234.5, 12.5, 245.3}, {1500, 20, 250}, {2000, 30, 255}});
    QMap<int, double> b2s;
    // BHA 0 stands for all BHAs of the job, and 2 is the chosen curve. The map starts empty and is
    // filled from the job's BHA rows during the call.
    UpdateSlideSurveys(set, path_, "J1", 0, 2, b2s);
    EXPECT_TRUE(Dialogs::history().isEmpty());

    // Curve 0 is now the chosen curve, under its own name.
    EXPECT_EQ(set.Curves[0].CurveLastStation, 4);
    EXPECT_EQ(set.Curves[0].StationMD[2], 1234.5);
    EXPECT_EQ(set.Curves[0].CurveName, "working");
    EXPECT_EQ(set.Curves[0].StationDLS[3], set.Curves[2].StationDLS[3]);
    EXPECT_EQ(b2s.value(1), 30);

    // Finds a row by its start time. A fifth character, as in "0600+", selects the second day: the
    // first four are matched and the offset becomes 1 in date order.
    auto row = [&](const char* start) {
      QSqlQuery q = db::Exec(db_,
                             "SELECT CP_SurvMD, Inc, Azimuth, DLS, Comment, [End Depth] FROM tbljobdateitems "
                             "WHERE [JOB ID] = 'J1' AND [START TIME] = ? ORDER BY [DATE] LIMIT 1 OFFSET ?",
                             {QString(start).left(4), QString(start).size() > 4 ? 1 : 0});
      EXPECT_TRUE(q.next());
      return QVariantList{q.value(0), q.value(1), q.value(2), q.value(3), q.value(4), q.value(5)};
    };
    // Above the first station: the values carried from before, 0.
    EXPECT_EQ(row("0600"), (QVariantList{400.0, 0.0, 0.0, 0.0, "old", 400.0}));
    double inc = 0, azm = 0, dls = 0;
    // The expected values come from the same kind of lookup on the chosen curve. The two bounds
    // further down check the result independently, since 1100 lies between the stations with
    // inclinations 5 and 12.5.
    set.GetSurveyAtMD(2, 1100, inc, azm, dls);
    const QVariantList sliding = row("0700");
    // A sliding row uses its own end depth. The sensor distance of 30 is not taken off, as it is
    // for survey rows.
    EXPECT_EQ(sliding[0].toDouble(), 1100);
    EXPECT_DOUBLE_EQ(sliding[1].toDouble(), inc);
    EXPECT_DOUBLE_EQ(sliding[2].toDouble(), azm);
    EXPECT_DOUBLE_EQ(sliding[3].toDouble(), dls);
    EXPECT_GT(inc, 5);
    EXPECT_LT(inc, 12.5);

    const QString mark = feet ? "'" : "m";
    const QString deg(QChar(176));
    const QVariantList mwd = row("0800");
    // 1264.5 less the sensor distance of 30 is 1234.5, which is station 2 itself.
    EXPECT_EQ(mwd[0].toDouble(), 1234.5);
    EXPECT_EQ(mwd[1].toDouble(), 12.5);
    EXPECT_EQ(mwd[2].toDouble(), 245.3);
    EXPECT_EQ(mwd[3].toDouble(), set.Curves[2].StationDLS[2]);
    EXPECT_EQ(mwd[4].toString(), "MWD Survey@1234.5" + mark + " Inc 12.5" + deg + " Azm 245.3" + deg);
    const QVariantList conn = row("0900");
    // The depth taken from the row before is also written back, replacing the 0 in End Depth.
    EXPECT_EQ(conn[5].toDouble(), 1264.5);
    EXPECT_EQ(conn[4].toString(), "Survey & Conn.@1234.5" + mark + " Inc 12.5" + deg + " Azm 245.3" + deg);
    EXPECT_EQ(row("1000")[1].toDouble(), 99);  // other codes are left alone

    // Second day, BHA 2 without a sensor distance.
    const QVariantList drill2 = row("0600+");
    EXPECT_EQ(drill2[0].toDouble(), 1600);
    const QVariantList wireline = row("0700+");
    // At 1510 the row gets station 1500 with its own values; nothing is interpolated towards 2000.
    EXPECT_EQ(wireline[0].toDouble(), 1500);
    EXPECT_EQ(wireline[4].toString(), "Wireline Survey@1500" + mark + " Inc 20" + deg + " Azm 250" + deg);
    EXPECT_EQ(row("0800+")[1].toDouble(), 99);  // below the last station
    // 1800 lies within the surveyed range, so it is the earlier row at 2500 that keeps this one
    // from being updated.
    EXPECT_EQ(row("0900+")[1].toDouble(), 99);  // after the pass ended
    // Depth and BHA number match rows of J1, so the job id alone keeps this row out.
    EXPECT_EQ(Value("SELECT Inc FROM tbljobdateitems WHERE [JOB ID] = 'J2'").toDouble(), 99);
  }
}

TEST_F(SurveyJob, OneBHAOnlyAndTheProgramsOwnForm) {
  Run("INSERT INTO tbljobdateitems ([JOB ID], [DATE], [START TIME], Code, [End Depth], [BHA#], Inc) "
      "VALUES ('J1', '2024-01-01', '0600', 'Drilling', 150, 1, 99);"
      "INSERT INTO tbljobdateitems ([JOB ID], [DATE], [START TIME], Code, [End Depth], [BHA#], Inc) "
      "VALUES ('J1', '2024-01-01', '0700', 'Drilling', 150, 2, 99)");
  // The session outlives a test, so it is reset both before use and at the end.
  ResetSession();
  Session& s = session();
  s.context.JobDatabasePath = path_;
  s.context.CurrentJobID = "J1";
  s.SelectedSurveyCurve = 1;
  survey::Surveys().DLSPer100 = true;
  Fill(survey::Surveys().Curves[1], {{0, 0, 0}, {100, 10, 90}, {200, 20, 90}});
  // The argument is the BHA number; database path, job and curve come from the session.
  UpdateSlideSurveys(2);
  EXPECT_EQ(Value("SELECT Inc FROM tbljobdateitems WHERE [BHA#] = 1").toDouble(), 99);
  // 150 is halfway between the stations at 100 and 200. With a constant azimuth the inclination
  // changes evenly, so 10 and 20 give 15.
  EXPECT_NEAR(Value("SELECT Inc FROM tbljobdateitems WHERE [BHA#] = 2").toDouble(), 15, 1e-6);
  EXPECT_EQ(survey::Surveys().Curves[0].CurveLastStation, 2);

  // No rows: the user is told, for the BHA or for the job.
  UpdateSlideSurveys(7);
  s.context.CurrentJobID = "NONE";
  UpdateSlideSurveys(0);
  QStringList texts;
  for (const auto& r : Dialogs::history()) texts << r.text;
  // The list is complete, so the earlier successful update raised no message.
  EXPECT_EQ(texts, (QStringList{"There are no Slide records available for this BHA",
                                "There are no Slide records for this JOB"}));

  // The session's form of the store.
  SaveSurveysToJob("J9");
  // Curve 0 became a copy of curve 1 during the update, so two curves of three stations are
  // stored. The rows go to the job passed in, although the session's current job is "NONE".
  EXPECT_EQ(Count("SELECT count(*) FROM tbljobsurveys WHERE Jobid = 'J9'"), 6);
  ResetSession();
}
