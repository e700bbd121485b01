// Unit systems of a job: creating a named system, switching to it with and without the
// conversion of stored values, one unit picked in the grid. The job-number question, which
// needs an input box, is in JobNumberPromptTest.cpp.

#include <gtest/gtest.h>

#include "core/session/Session.h"
#include "core/settings/Settings.h"
#include "core/units/UnitSet.h"
#include "core/units/Units.h"
#include "editor/jobinfo/UnitSystems.h"
#include "platform/Messages.h"
#include "tests/editor/daylog/UnitSystemsFixture.h"

namespace kelvane::jobinfo {
namespace {

using platform::Dialogs;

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
  EXPECT_FLOAT_EQ(units::UnitSets()[1].RawFactor(units::Quantity::LENGTH), 0.3048f);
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
  EXPECT_FLOAT_EQ(units::UnitSets()[1].RawFactor(units::Quantity::LENGTH), 1.0f);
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

}  // namespace
}  // namespace kelvane::jobinfo
