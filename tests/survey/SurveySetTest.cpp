// The program-wide curve set: its messages, its units and origin, and its own projection
// work area.

#include <gtest/gtest.h>

#include "core/survey/SurveyData.h"
#include "platform/Dialogs.h"
#include "tests/survey/SurveyTestSupport.h"

using namespace kelvane::survey;
using kelvane::test::Fill;
using kelvane::platform::Dialogs;

namespace {

// Exercises a curve set in memory, without a database: station depths are checked and reported
// through Dialogs, closures and dogleg rates are calculated, and projections are made in a work
// area apart from the curves. A curve is filled with raw stations first, and CalcSurveyCurve then
// derives its remaining values up to the given last station.
class SurveySet : public ::testing::Test {
 protected:
  void SetUp() override {
    Dialogs::script({});
    Dialogs::clearHistory();
  }
};

}  // namespace

TEST_F(SurveySet, DepthThatDoesNotIncreaseIsReported) {
  SurveyCurveSet set;
  set.DLSPer100 = true;
  // Station 3 repeats the depth of station 2, so an equal depth is already an error, not just a
  // smaller one. The message counts stations from 0.
  Fill(set.Curves[3], {{0, 0, 0}, {100, 2, 10}, {200, 4, 10}, {200, 6, 10}, {300, 8, 10}});
  set.CalcSurveyCurve(0, 3, 4);
  ASSERT_EQ(Dialogs::history().size(), 2);
  EXPECT_EQ(Dialogs::history()[0].kind, "Beep");
  EXPECT_EQ(Dialogs::history()[1].text, "CURVE:  3\nSURVEY # 3\n 200 is less than or equal to  200..Please Fix");
  EXPECT_EQ(set.CalculationMethod, 1);

  // At the last station the station is dropped without a word.
  Dialogs::clearHistory();
  Fill(set.Curves[4], {{0, 0, 0}, {100, 2, 10}, {90, 4, 10}});
  set.CalcSurveyCurve(0, 4, 2);
  EXPECT_TRUE(Dialogs::history().isEmpty());
  // Station 2 at 90 lies above station 1 at 100, so the curve now ends at station 1.
  EXPECT_EQ(set.Curves[4].CurveLastStation, 1);
}

TEST_F(SurveySet, ClosureFromTheCommonOriginOrTheCurvesOwn) {
  SurveyCurveSet set;
  set.Curves[2].CurveEasting = 300;
  set.Curves[2].CurveNorthing = 400;
  Fill(set.Curves[2], {{0, 0, 0}, {100, 0, 0}});
  set.CalcSurveyCurve(0, 2, 1);
  // The hole is vertical, so the whole distance comes from the curve's origin: 300 east and 400
  // north give 500.
  EXPECT_NEAR(set.Curves[2].StationClosureDist[1], 500, 1e-4);
  set.UseCurveOrigin = true;
  set.CalcSurveyCurve(0, 2, 1);
  // Even without displacement the closure is not zero: 1e-5 remains in each direction, and the
  // tolerance is tight enough to tell.
  EXPECT_NEAR(set.Curves[2].StationClosureDist[1], std::hypot(1e-5, 1e-5), 1e-9);
  // Rates follow the set's length unit.
  Fill(set.Curves[2], {{0, 0, 0}, {30, 3, 0}});
  set.DLSPer100 = false;
  set.CalcSurveyCurve(0, 2, 1);
  // 3 degrees over a course of 30 is 3 per 30; per 100 it would be 10.
  EXPECT_NEAR(set.Curves[2].StationDLS[1], 3, 1e-9);
  EXPECT_EQ(set.GetCourseLength(), 30);
}

TEST_F(SurveySet, ProjectionsNeverTouchAUsersCurve) {
  SurveyCurveSet set;
  set.DLSPer100 = true;
  Fill(set.Curves[0], {{0, 0, 0}, {500, 10, 40}, {1000, 30, 60}});
  Fill(set.Curves[1], {{0, 0, 0}, {300, 5, 100}, {600, 15, 110}, {900, 25, 120}});
  set.CalcSurveyCurve(0, 0, 2);
  set.CalcSurveyCurve(0, 1, 3);
  // Copied after the calculation, so the later comparison covers derived TVD and dogleg values as
  // well as the raw stations.
  const SurveyCurve before = set.Curves[1];

  double inc = 0, azm = 0, dls = 0;
  EXPECT_EQ(set.GetSurveyAtMD(0, 750, inc, azm, dls), SurveyAtMD::Found);
  EXPECT_EQ(set.GetSurveyAtMD(1, 450, inc, azm, dls), SurveyAtMD::Found);
  // 450 is midway between inclinations 5 and 15. The azimuth also turns by 10 degrees, so the
  // result is only close to 10, hence the wide tolerance.
  EXPECT_NEAR(inc, 10, 0.1);
  // The lookup on curve 1 read the stations as loaded.
  EXPECT_EQ(set.GetSurveyAtMD(1, 750, inc, azm, dls), SurveyAtMD::Found);
  EXPECT_NEAR(inc, 20, 0.1);
  // The return value is the index of the projected station, and inc and azm receive its direction.
  EXPECT_EQ(set.ProjectAhead(true, 20, 30, 6, 45, 80, inc, azm), 2);
  for (int s = 0; s <= 3; ++s) {
    EXPECT_EQ(set.Curves[1].StationMD[s], before.StationMD[s]);
    EXPECT_EQ(set.Curves[1].StationInc[s], before.StationInc[s]);
    EXPECT_EQ(set.Curves[1].StationAzm[s], before.StationAzm[s]);
    EXPECT_EQ(set.Curves[1].StationTVD[s], before.StationTVD[s]);
    EXPECT_EQ(set.Curves[1].StationDLS[s], before.StationDLS[s]);
  }
  // The projected station is station 2 of the set's work area, with its dogleg severity.
  EXPECT_EQ(set.ProjectionWorkArea().StationInc[2], inc);
  EXPECT_EQ(set.ProjectionWorkArea().StationAzm[2], azm);
  EXPECT_NEAR(set.ProjectionWorkArea().StationDLS[2], 6, 1e-4);
  EXPECT_NEAR(set.ProjectionWorkArea().StationMD[2], 80, 1e-12);

  // No length: a beep and -1.
  Dialogs::clearHistory();
  EXPECT_EQ(set.ProjectAhead(true, 20, 30, 6, 45, -5, inc, azm), -1);
  // The beep is the single entry, so no message text accompanies the refusal.
  ASSERT_EQ(Dialogs::history().size(), 1);
  EXPECT_EQ(Dialogs::history()[0].kind, "Beep");
}
