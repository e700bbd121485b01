// Unit systems of a job: creating a named system, switching to it with and without the
// conversion of stored values, one unit picked in the grid, the job-number check.

#include <gtest/gtest.h>

#include "core/session/Session.h"
#include "core/settings/Settings.h"
#include "core/units/Units.h"
#include "editor/jobinfo/JobNumberPrompt.h"
#include "editor/jobinfo/UnitSystems.h"
#include "platform/Dialogs.h"
#include "tests/jobs/JobDatabaseFixture.h"
#include "tests/support/TestSupport.h"

namespace kelvane::jobinfo {
namespace {

using platform::Dialogs;

class UnitSystemsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folders_.create();
    Dialogs::script({});
    Dialogs::clearHistory();
    ResetSession();
    job_.exec(QStringLiteral(
        "INSERT INTO TBKMEASUREMENTUNITS (Measurement, Unit, Conversion, [Unit Description], System) VALUES "
        "('LENGTH', 'Feet', '1', 'Ft', 'ENGLISH'), ('LENGTH', 'Meters', '0.3048', 'M', 'SII');\n"
        "INSERT INTO tblJOB ([Job ID]) VALUES ('J1');\n"
        "INSERT INTO tbljobunits ([JOB ID], Measurement, Unit, Conversion, [Unit Label]) VALUES "
        "('J1', 'LENGTH', 'Feet', '1', 'Ft');\n"
        "INSERT INTO tbljobdateitems ([JOB ID], DATE, [START TIME], [END TIME], Code, [Start Depth], [End Depth]) VALUES "
        "('J1', '2024-03-01', '06:00', '08:00', 'Drilling', 1000, 1100);\n"
        "INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No], [Fishing Neck]) VALUES ('J1', 1, 1, '8 1/2')"));
    Session& s = session();
    s.context.JobDatabasePath = job_.path();
    s.context.CurrentJobID = QStringLiteral("J1");
    units::LoadJobUnits(0);
  }
  void TearDown() override { ResetSession(); }

  double startDepth() const {
    return job_.rows("SELECT [Start Depth] FROM tbljobdateitems").value(0).value(0).toDouble();
  }
  // A system "~Metric" saved from a job in metres.
  void addMetricSystem() const {
    job_.exec(
        "INSERT INTO TBKMEASUREMENTUNITS (Measurement, Unit, Conversion, [Unit Description], System) VALUES "
        "('LENGTH', 'Meters', '0.3048', 'M', '~Metric')");
  }

  test::IsolatedFolders folders_;
  test::JobDatabase job_;
};

TEST_F(UnitSystemsTest, PickingMetresConvertsEveryLengthOnceAndUpdateTablesLeavesThemAlone) {
  // "Update Tables" before any change: nothing is rewritten, a fraction stays as typed.
  ASSERT_TRUE(UpdatealltheData(job_.db(), "J1", false));
  EXPECT_EQ(job_.rows("SELECT [Fishing Neck] FROM tblBHAitems").value(0).value(0).toString(), "8 1/2");
  PrepareUnitEdit("LENGTH", "Ft", "1");
  job_.exec("UPDATE tbljobunits SET Conversion = '0.3048', [Unit Label] = 'M', Unit = 'Meters'");
  ASSERT_TRUE(ApplyPickedUnit(job_.db(), "LENGTH", "M", "0.3048", false));
  EXPECT_NEAR(startDepth(), 304.8, 1e-9);
  // "Update Tables" with the units as they stand: a ratio of 1 rewrites nothing.
  ASSERT_TRUE(UpdatealltheData(job_.db(), "J1", false));
  EXPECT_NEAR(startDepth(), 304.8, 1e-9);
  EXPECT_TRUE(Dialogs::history().isEmpty());
}

TEST_F(UnitSystemsTest, DontAutoConvertLeavesTheStoredValuesWithAMessage) {
  PrepareUnitEdit("LENGTH", "Ft", "1");
  ASSERT_TRUE(ApplyPickedUnit(job_.db(), "LENGTH", "M", "0.3048", true));
  EXPECT_EQ(startDepth(), 1000);
  ASSERT_EQ(Dialogs::history().size(), 1);
  EXPECT_EQ(Dialogs::history()[0].text, kNoConversionMessage);
  EXPECT_FLOAT_EQ(session().UnitSets[1].RawFactor(units::Quantity::LENGTH), 0.3048f);
}

TEST_F(UnitSystemsTest, SwitchingToASavedSystemRewritesTheRowsAndConvertsUnlessTold) {
  addMetricSystem();
  EXPECT_EQ(SavedSystemNames(job_.db()), QStringList{"~Metric"}) << "ENGLISH and SII are never listed";
  ASSERT_TRUE(UPDATEUNITS(job_.db(), "J1", "~Metric", true).rowsReplaced);
  EXPECT_EQ(job_.rows("SELECT Unit, Conversion, [Unit Label] FROM tbljobunits").value(0),
            (QVariantList{"Meters", "0.3048", "M"}));
  ASSERT_TRUE(UpdatealltheData(job_.db(), "J1", false));
  EXPECT_NEAR(startDepth(), 304.8, 1e-9);
  // Back to feet without the conversion: the numbers stay as they are.
  ASSERT_TRUE(UPDATEUNITS(job_.db(), "J1", "ENGLISH", true).ok);
  ASSERT_TRUE(UpdatealltheData(job_.db(), "J1", true));
  EXPECT_NEAR(startDepth(), 304.8, 1e-9);
  EXPECT_FLOAT_EQ(session().UnitSets[1].RawFactor(units::Quantity::LENGTH), 1.0f);
}

TEST_F(UnitSystemsTest, ANewSystemIsSavedUnderItsNameAsTypedAndReplacesAnEarlierOne) {
  for (const QString& name : {QStringLiteral("O'Brien"), QStringLiteral("x' OR '1'='1")}) {
    ASSERT_TRUE(SAVENEWUNITSYSTEM(job_.db(), "J1", name));
    ASSERT_TRUE(SAVENEWUNITSYSTEM(job_.db(), "J1", name));  // again: replaces
    EXPECT_EQ(job_.rows("SELECT count(*) FROM TBKMEASUREMENTUNITS WHERE System = ?", {"~" + name}).value(0).value(0),
              1);
  }
  EXPECT_EQ(job_.rows("SELECT count(*) FROM TBKMEASUREMENTUNITS").value(0).value(0), 4) << "nothing else touched";
  EXPECT_EQ(SavedSystemNames(job_.db()), (QStringList{"~O'Brien", "~x' OR '1'='1"}));
  EXPECT_EQ(ReadINI(kSettingsFile, "BHA", "UnitSystem"), "~x' OR '1'='1");
  EXPECT_EQ(startDepth(), 1000) << "creating a system converts nothing";
}

TEST_F(UnitSystemsTest, AJobWithoutUnitRowsGetsTheEnglishRows) {
  job_.exec("INSERT INTO tblJOB ([Job ID]) VALUES ('J2')");
  const UpdateUnitsResult r = UPDATEUNITS(job_.db(), "J2", "", false);
  EXPECT_TRUE(r.ok);
  EXPECT_FALSE(r.reviewNotice);
  EXPECT_EQ(job_.rows("SELECT Measurement, Unit, Conversion, [Unit Label] FROM tbljobunits WHERE [JOB ID] = 'J2'"),
            (QList<QVariantList>{{"LENGTH", "Feet", "1", "Ft"}}));
}

TEST_F(UnitSystemsTest, JobNumbersThatNameFilesAndAreNewAreAccepted) {
  EXPECT_EQ(JobNumberProblem(job_.db(), "J 2024-07"), "");
  EXPECT_EQ(JobNumberProblem(job_.db(), "O'Brien #1"), "");
  for (const QString& bad : {QStringLiteral("j1"), QStringLiteral("a/b"), QStringLiteral("a:b"), QStringLiteral("a*"),
                             QStringLiteral("x\ny"), QStringLiteral(" J3"), QStringLiteral(".."), QStringLiteral("")})
    EXPECT_FALSE(JobNumberProblem(job_.db(), bad).isEmpty()) << bad.toStdString();

  Dialogs::script({"J1", "OK", "a|b", "OK", "", "J9"});
  EXPECT_EQ(AskJobNumber(job_.db()), "J9");
  int refusals = 0;
  for (const auto& d : Dialogs::history()) refusals += d.kind == "MsgBox";
  EXPECT_EQ(refusals, 2);
}

}  // namespace
}  // namespace kelvane::jobinfo
