// Minimum-curvature calculations checked against an independent vector computation.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "core/survey/SurveyCalc.h"

using namespace kelvane::survey;

namespace {

constexpr double kRad = std::numbers::pi / 180;

// Measured depth, then inclination and azimuth in degrees. Inclination 0 points straight down, 90
// is level and 180 points straight up.
struct Station {
  double md, inc, azm;
};

// East, north and vertical parts, with vertical counted downward: a station of inclination 0 has
// the direction {0, 0, 1}.
struct V {
  double e, n, v;
};
V operator+(V a, V b) { return {a.e + b.e, a.n + b.n, a.v + b.v}; }
V operator-(V a, V b) { return {a.e - b.e, a.n - b.n, a.v - b.v}; }
V operator*(V a, double k) { return {a.e * k, a.n * k, a.v * k}; }
double Dot(V a, V b) { return a.e * b.e + a.n * b.n + a.v * b.v; }
double Norm(V a) { return std::sqrt(Dot(a, a)); }

V Tangent(double inc, double azm) {
  return {std::sin(inc * kRad) * std::sin(azm * kRad), std::sin(inc * kRad) * std::cos(azm * kRad),
          std::cos(inc * kRad)};
}

// The angle between two unit vectors, accurate at every size.
double Angle(V a, V b) { return 2 * std::atan2(Norm(a - b), Norm(a + b)); }

// Minimum curvature as the arc between two tangent vectors, from the tie-on point p0.
std::vector<V> ReferencePositions(const std::vector<Station>& st, V p0) {
  std::vector<V> p{p0};
  for (size_t s = 1; s < st.size(); ++s) {
    const V t1 = Tangent(st[s - 1].inc, st[s - 1].azm), t2 = Tangent(st[s].inc, st[s].azm);
    const double dl = Angle(t1, t2);
    // The factor tan(x)/x, with x half the bend, tends to 1 as the bend vanishes, so a straight
    // interval takes 1 instead of dividing 0 by 0. A bend of 10 degrees gives about 1.002546.
    const double rf = dl < 1e-12 ? 1 : std::tan(dl / 2) / (dl / 2);
    // Each position builds on the one before. From vertical to 10 degrees over 100 the depth
    // gained is (1 + 0.984808) * 50 * 1.002546 = 99.4931.
    p.push_back(p.back() + (t1 + t2) * ((st[s].md - st[s - 1].md) / 2 * rf));
  }
  return p;
}

// Direction of the interval's bend seen from its first station: 0 high side, +90 right.
double ReferenceToolFace(Station a, Station b) {
  const V t1 = Tangent(a.inc, a.azm), t2 = Tangent(b.inc, b.azm);
  const double dl = Angle(t1, t2);
  // Taking away the part of t2 that lies along t1 leaves a vector of length sin(dl) across the
  // hole; dividing by that makes it a unit vector. The interval must bend, since dl = 0 would
  // divide by zero, so callers keep straight intervals away.
  const V bend = (t2 - t1 * std::cos(dl)) * (1 / std::sin(dl));
  const double i = a.inc * kRad, az = a.azm * kRad;
  // The direction the tangent moves in as inclination grows. At a vertical station it still
  // depends on the azimuth, so a tool face there is measured from that azimuth: with azimuth 0,
  // high is north.
  const V high{std::cos(i) * std::sin(az), std::cos(i) * std::cos(az), -std::sin(i)};
  const V right{std::cos(az), -std::sin(az), 0};
  return std::atan2(Dot(bend, right), Dot(bend, high)) / kRad;
}

// The direction at a fraction of the way along the arc between two stations.
Station ReferenceBetween(Station a, Station b, double md) {
  const V t1 = Tangent(a.inc, a.azm), t2 = Tangent(b.inc, b.azm);
  const double dl = Angle(t1, t2), f = (md - a.md) / (b.md - a.md);
  // Weights the two tangents so that the direction turns at a steady rate: f = 0 gives t1 and f =
  // 1 gives t2. As above, the interval must bend, or sin(dl) is 0.
  const V t = (t1 * std::sin((1 - f) * dl) + t2 * std::sin(f * dl)) * (1 / std::sin(dl));
  double azm = std::atan2(t.e, t.n) / kRad;
  // atan2 answers from -180 to 180, while station azimuths run from 0 to 360.
  if (azm < 0) azm += 360;
  return {md, std::acos(t.v) / kRad, azm};
}

// Fills in only the readings; the calculated fields keep what a new curve holds until a
// calculation runs. CurveLastStation is an index, so two stations give 1.
SurveyCurve MakeCurve(const std::vector<Station>& st) {
  SurveyCurve c;
  for (size_t s = 0; s < st.size(); ++s) {
    c.StationMD[s] = st[s].md;
    c.StationInc[s] = st[s].inc;
    c.StationAzm[s] = st[s].azm;
  }
  c.CurveLastStation = static_cast<qint16>(st.size() - 1);
  return c;
}

// The signed short way round from b to a, between -180 and 180. For 10 and 350, the difference of
// -340 becomes 20; the other way about it is -20.
double AngleDiff(double a, double b) {
  double d = std::fmod(a - b, 360.0);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}

// Kick-off, build, hold, a turn through north while building past horizontal, then a drop.
const std::vector<Station> kProfile = {
    {0, 0, 340},     {400, 0, 340},   {500, 3, 340},    {650, 7.5, 341}, {800, 12, 342.5}, {1100, 21, 345},
    {1400, 30, 347}, {1700, 30, 347}, {2000, 30, 347},  {2200, 40, 352}, {2400, 52, 358},  {2550, 60, 3.5},
    {2700, 70, 10},  {2850, 82, 18},  {3000, 95, 25},   {3150, 105, 28}, {3300, 112, 29},  {3600, 112, 29},
    {3800, 100, 26}, {4000, 88, 22},  {4200, 80, 18.5},
};

}  // namespace

TEST(SurveyCalc, TwoStationBuildMatchesTheWorkedExample) {
  SurveyCurve c = MakeCurve({{0, 0, 0}, {100, 10, 0}});
  // The first value in the braces picks the length the rates refer to: 100 when true, 30 when
  // false. The other two are the easting and northing of the reference origin.
  EXPECT_EQ(CalcSurveyCurve(c, 0, 1, {true, 0, 0}).status, CalcOutcome::Complete);
  EXPECT_NEAR(c.StationTVD[1], 99.4931, 5e-5);
  // The extra 1e-5 is the offset of station 0 from the origin, which carries through to each later
  // position.
  EXPECT_NEAR(c.StationNorth[1], 8.7045 + 1e-5, 5e-5);
  EXPECT_NEAR(c.StationEast[1], 1e-5, 1e-6);
  EXPECT_NEAR(c.StationBuildRate[1], 10, 1e-12);
  // Station 1 gets its dogleg and the tool face of the interval like every other station.
  EXPECT_NEAR(c.StationDLS[1], 10, 1e-9);
  EXPECT_NEAR(c.StationToolFace[0], 0, 1e-6);

  SurveyCurve m = MakeCurve({{0, 0, 0}, {100, 10, 0}});
  CalcSurveyCurve(m, 0, 1, {false, 0, 0});
  // The same 10 degrees over 100, now given per 30: 10 * 30 / 100 = 3.
  EXPECT_NEAR(m.StationBuildRate[1], 3, 1e-12);
  EXPECT_NEAR(m.StationDLS[1], 3, 1e-9);
}

TEST(SurveyCalc, PositionsAgreeWithVectorMinimumCurvature) {
  SurveyCurve c = MakeCurve(kProfile);
  ASSERT_EQ(CalcSurveyCurve(c, 0, c.CurveLastStation, {true, 0, 0}).status, CalcOutcome::Complete);
  // Station 0 sits at the tie-on, moved off the origin by 1e-5.
  const std::vector<V> ref = ReferencePositions(kProfile, {1e-5, 1e-5, 0});
  for (size_t s = 0; s < kProfile.size(); ++s) {
    SCOPED_TRACE(s);
    EXPECT_NEAR(c.StationEast[s], ref[s].e, 1e-9);
    EXPECT_NEAR(c.StationNorth[s], ref[s].n, 1e-9);
    EXPECT_NEAR(c.StationTVD[s], ref[s].v, 1e-9);
    // Station 0 ends no interval, so it has no course length or bend to compare.
    if (s == 0) continue;
    const double dmd = kProfile[s].md - kProfile[s - 1].md;
    const double dl =
        Angle(Tangent(kProfile[s - 1].inc, kProfile[s - 1].azm), Tangent(kProfile[s].inc, kProfile[s].azm)) / kRad;
    EXPECT_NEAR(c.StationDLS[s], dl * 100 / dmd, 1e-9);
    if (dl > 0) {
      // The tool face is kept at the station where the interval starts, the dogleg severity at the
      // one where it ends. A straight interval has no bend direction, so it is left out.
      EXPECT_NEAR(c.StationToolFace[s - 1], ReferenceToolFace(kProfile[s - 1], kProfile[s]), 1e-3);
    }
  }
  // Past horizontal the hole climbs.
  EXPECT_LT(c.StationTVD[16], c.StationTVD[15]);
}

TEST(SurveyCalc, RatesClosureAndSectionOnTableOfIntervals) {
  struct Case {
    const char* name;
    Station a, b;
    double vsDir;
  };
  const Case cases[] = {
      {"build", {1000, 10, 45}, {1100, 20, 45}, 45},
      {"drop", {1000, 20, 45}, {1100, 10, 45}, 45},
      {"right turn across north", {1000, 30, 350}, {1090, 32, 10}, 0},
      {"left turn across north", {1000, 30, 10}, {1090, 32, 350}, 350},
      {"above horizontal", {1000, 95, 120}, {1120, 110, 130}, 125},
      {"from vertical", {1000, 0, 0}, {1100, 10, 200}, 180},
      {"upward and back", {1000, 170, 60}, {1050, 178, 250}, 300},
      {"straight", {1000, 40, 60}, {1200, 40, 60}, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SurveyCurve c = MakeCurve({k.a, k.b});
    c.CurveVSDirection = k.vsDir;
    CalcSurveyCurve(c, 0, 1, {true, 0, 0});
    const double dmd = k.b.md - k.a.md;
    const double dl = Angle(Tangent(k.a.inc, k.a.azm), Tangent(k.b.inc, k.b.azm)) / kRad;
    EXPECT_NEAR(c.StationDLS[1], dl * 100 / dmd, 1e-9);
    EXPECT_NEAR(c.StationBuildRate[1], (k.b.inc - k.a.inc) * 100 / dmd, 1e-9);
    // AngleDiff makes the expected walk the short way round. In "upward and back", 60 to 250 is a
    // change of 190, which counts as -170, and over 50 that makes -340 per 100.
    EXPECT_NEAR(c.StationWalkRate[1], AngleDiff(k.b.azm, k.a.azm) * 100 / dmd, 1e-9);
    // The reference cannot handle a straight interval, for which the calculation is expected to
    // give 0.
    const double tf = dl == 0 ? 0 : ReferenceToolFace(k.a, k.b);
    // Compared as an angle, so that -180 and 180 count as the same tool face.
    EXPECT_NEAR(AngleDiff(c.StationToolFace[0], tf), 0, 1e-3);

    const V p = ReferencePositions({k.a, k.b}, {1e-5, 1e-5, 0})[1];
    const double closure = std::hypot(p.e, p.n);
    double dir = std::atan2(p.e, p.n) / kRad;
    if (dir < 0) dir += 360;
    EXPECT_NEAR(c.StationClosureDist[1], closure, 1e-9);
    EXPECT_NEAR(AngleDiff(c.StationClosureDir[1], dir), 0, 1e-7);
    // The section is the closure projected on the section direction, so it turns negative when the
    // station lies behind the origin as seen along that direction.
    EXPECT_NEAR(c.StationVS[1], closure * std::cos((dir - k.vsDir) * kRad), 1e-6);
  }
}

TEST(SurveyCalc, StraightCourseHasNoDogleg) {
  for (double inc : {0.0, 30.0, 90.0, 120.0}) {
    SurveyCurve c = MakeCurve({{0, inc, 75}, {50, inc, 75}, {150, inc, 75}});
    CalcSurveyCurve(c, 0, 2, {true, 0, 0});
    // An exact 0 is asked for, not a small remainder from rounding. Three stations are used so
    // that station 1 both ends one straight interval and starts another.
    EXPECT_EQ(c.StationDLS[1], 0) << inc;
    EXPECT_EQ(c.StationDLS[2], 0) << inc;
    EXPECT_EQ(c.StationToolFace[1], 0) << inc;
  }
  // A vertical hole whose azimuth readings wander is still straight.
  EXPECT_EQ(CalcDogleg(0, 0, 10, 250, 100, true), 0);
}

TEST(SurveyCalc, VerticalSectionDueNorthOrSouthOfTheOrigin) {
  SurveyCurve c(2);
  c.CurveVSDirection = 30;
  c.StationNorth[0] = 500;
  // Works on station 0 alone from the position set by hand, with no pass over the curve.
  CalcStationValues(c, 0, {true, 0, 0});
  EXPECT_NEAR(c.StationVS[0], 500 * std::cos(30 * kRad), 1e-9);
  EXPECT_NEAR(c.StationClosureDir[0], 0, 1e-6);
  c.StationNorth[0] = -200;
  CalcStationValues(c, 0, {true, 0, 0});
  // A station 200 to the south has a closure direction of 180, so its section is 200 * cos(150
  // degrees), about -173.2.
  EXPECT_NEAR(c.StationVS[0], -200 * std::cos(30 * kRad), 1e-9);
  EXPECT_NEAR(c.StationClosureDir[0], 180, 1e-6);
  // Closer than 0.001 to the origin: no direction.
  c.StationNorth[0] = 0.0004;
  // With both offsets at 0.0004 the distance is about 0.00057, under the limit.
  c.StationEast[0] = 0.0004;
  CalcStationValues(c, 0, {true, 0, 0});
  EXPECT_EQ(c.StationClosureDir[0], 0);
}

TEST(SurveyCalc, OriginIsTakenFromTheReference) {
  SurveyCurve c = MakeCurve({{0, 0, 0}, {1000, 60, 90.5}});
  c.CurveEasting = 1000;
  c.CurveNorthing = 2000;
  c.CurveVSDirection = 90;
  CalcSurveyCurve(c, 0, 1, {true, 1000, 2000});
  // Closure counts from the reference origin, not from 0, 0: the first station is only its 1e-5
  // offset away in each direction, though its coordinates are near 1000 and 2000.
  EXPECT_NEAR(c.StationClosureDist[0], std::hypot(1e-5, 1e-5), 1e-12);
  EXPECT_NEAR(c.StationVS[1], c.StationEast[1] - 1000, 1e-3);
  // The section direction is moved off a multiple of 90 by 1e-7, as station azimuths are.
  EXPECT_EQ(c.CurveVSDirection, 90.0000001);
}

TEST(SurveyCalc, AzimuthsAreNormalisedAndNudged) {
  SurveyCurve c = MakeCurve({{0, 0, 0},
                             {100, 5, -10},
                             {200, 6, 0},
                             {300, 7, 90},
                             {400, 8, 180},
                             {500, 9, 270},
                             {600, 10, 360},
                             {700, 11, 45}});
  CalcSurveyCurve(c, 0, 7, {true, 0, 0});
  // A negative reading gains 360. Readings on a multiple of 90 come out 1e-7 higher, with 360
  // treated like 0, while others such as 45 stay exactly as given. The exact comparisons depend on
  // that.
  EXPECT_EQ(c.StationAzm[1], 350);
  EXPECT_EQ(c.StationAzm[2], 1e-7);
  EXPECT_EQ(c.StationAzm[3], 90.0000001);
  EXPECT_EQ(c.StationAzm[4], 180.0000001);
  EXPECT_EQ(c.StationAzm[5], 270.0000001);
  EXPECT_EQ(c.StationAzm[6], 1e-7);
  EXPECT_EQ(c.StationAzm[7], 45);
  // Walk across north is the short way round.
  EXPECT_NEAR(c.StationWalkRate[2], 10, 1e-4);
}

TEST(SurveyCalc, MeasuredDepthThatDoesNotIncreaseStopsThePass) {
  SurveyCurve c = MakeCurve({{0, 0, 0}, {100, 5, 10}, {200, 6, 10}, {200, 7, 10}, {300, 8, 10}});
  // A marker on the station after the fault: if it survives, the pass stopped before reaching
  // station 4.
  c.StationTVD[4] = -1;
  const CalcOutcome o = CalcSurveyCurve(c, 0, 4, {true, 0, 0});
  EXPECT_EQ(o.status, CalcOutcome::MDNotIncreasing);
  EXPECT_EQ(o.station, 3);
  EXPECT_EQ(o.md, 200);
  EXPECT_EQ(o.previousMD, 200);
  EXPECT_EQ(c.StationTVD[4], -1);  // untouched
  EXPECT_EQ(c.CurveLastStation, 4);

  // When the last station is the one at fault, the curve is shortened by it, from index 3 to 2,
  // rather than stopped with an error in its middle.
  SurveyCurve last = MakeCurve({{0, 0, 0}, {100, 5, 10}, {200, 6, 10}, {150, 7, 10}});
  EXPECT_EQ(CalcSurveyCurve(last, 0, 3, {true, 0, 0}).status, CalcOutcome::LastStationDropped);
  EXPECT_EQ(last.CurveLastStation, 2);

  // A fault at station 1 has its own status, as no interval at all could be calculated.
  SurveyCurve first = MakeCurve({{100, 0, 0}, {100, 5, 10}, {200, 6, 10}});
  EXPECT_EQ(CalcSurveyCurve(first, 0, 2, {true, 0, 0}).status, CalcOutcome::StoppedAtStation1);
}

TEST(SurveyCalc, StoredPositionsOfInterpolatedCurvesAreKept) {
  SurveyCurve c = MakeCurve({{0, 0, 0}, {100, 10, 350}, {200, 12, 10}});
  // For this type the stored north, east and depth are input, not results. Closure is taken from
  // them, while the rates still come from the readings: 350 to 10 over 100 is a walk of 20.
  c.CurveSurveyType = "INTERPOLATED";
  c.StationNorth[2] = 123;
  c.StationEast[2] = -45;
  c.StationTVD[2] = 190;
  CalcSurveyCurve(c, 0, 2, {true, 0, 0});
  EXPECT_EQ(c.StationNorth[2], 123);
  EXPECT_EQ(c.StationTVD[2], 190);
  EXPECT_NEAR(c.StationClosureDist[2], std::hypot(123, 45), 1e-9);
  EXPECT_NEAR(c.StationBuildRate[2], 2, 1e-12);
  EXPECT_NEAR(c.StationWalkRate[2], 20, 1e-12);
  EXPECT_GT(c.StationDLS[2], 0);
}

TEST(SurveyCalc, AngleHelpers) {
  double x = 1;
  // The argument is passed by reference and changed: 1 is pulled down to 1 - 1e-9 and handed back
  // that way, so the angle is about 4.5e-5 radians instead of 0. Values further inside the range,
  // such as 0.5, give the plain arc cosine.
  EXPECT_NEAR(ArcCos(x), std::acos(1 - 1e-9), 1e-12);
  EXPECT_EQ(x, 1 - 1e-9);
  x = 0.5;
  EXPECT_NEAR(ArcCos(x), std::acos(0.5), 1e-14);

  struct Dir {
    double e, n, deg;
  };
  for (const Dir& d : {Dir{1, 1, 45}, Dir{1, -1, 135}, Dir{-1, -1, 225}, Dir{-1, 1, 315}, Dir{0, 5, 0}, Dir{5, 0, 90},
                       Dir{-5, 0, 270}}) {
    // Copies that can be changed, because CalcAzimuth may write to its arguments, as the pair of
    // zeros below shows.
    double e = d.e, n = d.n;
    EXPECT_NEAR(CalcAzimuth(e, n) / DegToRad, d.deg, 1e-5) << d.e << "," << d.n;
  }
  double e = 0, n = 0;
  CalcAzimuth(e, n);
  EXPECT_EQ(e, 1e-8);
  EXPECT_EQ(n, 1e-8);
  EXPECT_EQ(GetCourseLength(true), 100);
  EXPECT_EQ(GetCourseLength(false), 30);
}

TEST(SurveyCalc, ProjectAheadTurnsTheArcByTheToolFace) {
  SurveyCurve work = MakeProjectionWorkArea();
  double inc = 0, azm = 0;
  // Mode false: only the inclination change of a pure build.
  EXPECT_EQ(ProjectAhead(work, true, false, 0, 0, 4, 0, 50, inc, azm), 0);
  EXPECT_EQ(inc, 2);

  struct Case {
    double inc, azm, dls, tf, len;
  };
  for (const Case& k : {Case{30, 0.5, 10, 90, 60}, Case{30, 350, 8, -90, 100}, Case{60, 200, 6, 135, 75},
                        Case{100, 359, 12, -30, 40}, Case{20, 10, 5, 180, 300}}) {
    SCOPED_TRACE(k.tf);
    ASSERT_EQ(ProjectAhead(work, true, true, k.inc, k.azm, k.dls, k.tf, k.len, inc, azm), 2);
    // The reached direction lies dl away from the start, bent in the tool-face direction.
    const Station a{0, k.inc, k.azm}, b{k.len, inc, azm};
    const double dl = Angle(Tangent(a.inc, a.azm), Tangent(b.inc, b.azm)) / kRad;
    // The angle between start and end must equal severity times length: 10 per 100 over 60 is 6
    // degrees, and 5 per 100 over 300 is 15.
    EXPECT_NEAR(dl, k.dls * k.len / 100, 1e-5);
    EXPECT_NEAR(AngleDiff(ReferenceToolFace(a, b), k.tf), 0, 1e-4);
    // Station 2 of the work area holds the projected station and its dogleg severity.
    EXPECT_EQ(work.StationInc[2], inc);
    EXPECT_NEAR(work.StationDLS[2], k.dls, 1e-4);
  }

  // No length: −1 and what station 2 already held.
  const double heldInc = work.StationInc[2], heldAzm = work.StationAzm[2];
  EXPECT_EQ(ProjectAhead(work, true, true, 45, 45, 3, 0, 0, inc, azm), -1);
  EXPECT_EQ(inc, heldInc);
  EXPECT_EQ(azm, heldAzm);
}

TEST(SurveyCalc, LevelAndNearlyLevelProjectionsKeepTheirExactDirection) {
  // Exact answers: a straight course keeps its direction; a pure turn at 90 degrees stays
  // level and turns by dls * length / 100 (tool face 90 turns right, -90 left).
  SurveyCurve work = MakeProjectionWorkArea();
  struct Case {
    double inc, azm, dls, tf, len, wantInc, wantAzm;
  };
  for (const Case& k :
       {Case{90, 0, 0, 0, 50, 90, 0}, Case{90, 45, 0, 0, 50, 90, 45}, Case{90, 90, 0, 0, 1, 90, 90},
        Case{90, 180, 0, 0, 500, 90, 180}, Case{90, 271.5, 0, 0, 30, 90, 271.5}, Case{90, 359.9, 0, 0, 30, 90, 359.9},
        Case{90, 10, 1e-4, 90, 100, 90, 10.0001}, Case{90, 10, 2, 90, 100, 90, 12}, Case{90, 1, 2, -90, 100, 90, 359},
        Case{90, 30, 0.01, 0, 100, 90.01, 30}, Case{45, 120, 0, 0, 80, 45, 120}, Case{0.5, 0, 0, 0, 80, 0.5, 0}}) {
    SCOPED_TRACE(testing::Message() << k.inc << "/" << k.azm << " dls " << k.dls << " tf " << k.tf);
    double inc = 0, azm = 0;
    // A severity of 0 with a length is still a full projection, so the straight cases must return
    // 2 like the bent ones.
    ASSERT_EQ(ProjectAhead(work, true, true, k.inc, k.azm, k.dls, k.tf, k.len, inc, azm), 2);
    EXPECT_NEAR(inc, k.wantInc, 1e-4);
    // Turning 2 degrees left from azimuth 1 gives 359; comparing as angles also accepts a result
    // just under 360 where 0 is wanted.
    EXPECT_NEAR(AngleDiff(azm, k.wantAzm), 0, 1e-4);
  }
}

TEST(SurveyCalc, StraightHorizontalIntervalsGiveNinetyDegreesBetweenStations) {
  for (double azimuth : {0.0, 30.0, 90.0, 135.0, 180.0, 269.0, 359.0}) {
    SCOPED_TRACE(azimuth);
    // The first interval builds to level; the depths asked for below lie in the two straight,
    // level intervals after it.
    SurveyCurve c = MakeCurve({{0, 0, 0}, {1000, 90, azimuth}, {1500, 90, azimuth}, {2000, 90, azimuth}});
    CalcSurveyCurve(c, 0, c.CurveLastStation, {true, 0, 0});
    SurveyCurve work = MakeProjectionWorkArea();
    for (double md : {1000.5, 1250.0, 1499.0, 1700.0}) {
      // dls starts at -1 so that a lookup which failed to set it could not pass for the expected
      // 0.
      double inc = 0, azm = 0, dls = -1;
      ASSERT_EQ(GetSurveyAtMD(c, work, true, md, inc, azm, dls), SurveyAtMD::Found);
      EXPECT_NEAR(inc, 90, 1e-6);
      EXPECT_NEAR(AngleDiff(azm, azimuth), 0, 1e-6);
      EXPECT_NEAR(dls, 0, 1e-9);
    }
  }
}

TEST(SurveyCalc, SurveyAtMeasuredDepth) {
  SurveyCurve c = MakeCurve(kProfile);
  CalcSurveyCurve(c, 0, c.CurveLastStation, {true, 0, 0});
  const SurveyCurve before = c;
  SurveyCurve work = MakeProjectionWorkArea();

  // Values no lookup would give, to show that a depth above the first station leaves all three
  // outputs alone.
  double inc = -7, azm = -8, dls = -9;
  EXPECT_EQ(GetSurveyAtMD(c, work, true, -5, inc, azm, dls), SurveyAtMD::Above);
  EXPECT_EQ(inc, -7);
  EXPECT_EQ(azm, -8);
  EXPECT_EQ(dls, -9);
  EXPECT_EQ(GetSurveyAtMD(c, work, true, 4200.01, inc, azm, dls), SurveyAtMD::Beyond);

  // On a station: its own direction and the dogleg severity of the interval ending there.
  ASSERT_EQ(GetSurveyAtMD(c, work, true, 2550, inc, azm, dls), SurveyAtMD::Found);
  EXPECT_NEAR(inc, 60, 1e-5);
  EXPECT_NEAR(azm, 3.5, 1e-5);
  EXPECT_EQ(dls, c.StationDLS[11]);
  ASSERT_EQ(GetSurveyAtMD(c, work, true, 0, inc, azm, dls), SurveyAtMD::Found);
  EXPECT_EQ(inc, 0);
  // No interval ends at station 0, so it reports the severity of the one that starts there.
  EXPECT_EQ(dls, c.StationDLS[1]);

  // Between stations: the arc re-drawn, for every interval of the profile.
  for (int k = 1; k < c.CurveLastStation; ++k) {
    for (double f : {0.25, 0.5, 1.0}) {
      const double md = kProfile[k].md + f * (kProfile[k + 1].md - kProfile[k].md);
      SCOPED_TRACE(md);
      ASSERT_EQ(GetSurveyAtMD(c, work, true, md, inc, azm, dls), SurveyAtMD::Found);
      // The end station itself is the expected answer at f = 1 and throughout a straight interval,
      // where ReferenceBetween cannot be used.
      Station want = kProfile[k + 1];
      if (c.StationDLS[k + 1] > 0 && f < 1) want = ReferenceBetween(kProfile[k], kProfile[k + 1], md);
      EXPECT_NEAR(inc, want.inc, 1e-5);
      // A vertical direction has no azimuth to compare.
      if (want.inc > 0) {
        EXPECT_NEAR(AngleDiff(azm, want.azm), 0, 1e-4);
      }
      EXPECT_EQ(dls, c.StationDLS[k + 1]);
    }
  }
  // The lookup never writes into the curve it reads.
  for (int s = 0; s <= c.CurveLastStation; ++s) {
    EXPECT_EQ(c.StationInc[s], before.StationInc[s]);
    EXPECT_EQ(c.StationAzm[s], before.StationAzm[s]);
  }
}

TEST(SurveyCalc, SurveyAtMeasuredDepthLeavingAVerticalStation) {
  // The first reading off bottom points south-west; the vertical station's azimuth is 0.
  SurveyCurve c = MakeCurve({{0, 0, 0}, {100, 0, 0}, {200, 6, 225}});
  CalcSurveyCurve(c, 0, 2, {true, 0, 0});
  SurveyCurve work = MakeProjectionWorkArea();
  double inc = 0, azm = 0, dls = 0;
  ASSERT_EQ(GetSurveyAtMD(c, work, true, 150, inc, azm, dls), SurveyAtMD::Found);
  EXPECT_NEAR(inc, 3, 1e-5);
  // Halfway along the bend the hole already points to 225, the azimuth of the station ahead.
  // Averaging the two azimuths would give 112.5.
  EXPECT_NEAR(azm, 225, 1e-4);
}

TEST(SurveyCalc, HorizontalUpwardAndInvertedStations) {
  // Inclinations of 0, 90, 120 and 180 degrees with the azimuth crossing north.
  const std::vector<Station> st = {{0, 0, 0},      {100, 0, 350},   {400, 90, 355},  {500, 90, 5},
                                   {700, 120, 12}, {1000, 180, 12}, {1100, 179, 200}};
  SurveyCurve c = MakeCurve(st);
  ASSERT_EQ(CalcSurveyCurve(c, 0, c.CurveLastStation, {true, 0, 0}).status, CalcOutcome::Complete);
  const std::vector<V> ref = ReferencePositions(st, {1e-5, 1e-5, 0});
  for (size_t s = 0; s < st.size(); ++s) {
    SCOPED_TRACE(s);
    EXPECT_NEAR(c.StationEast[s], ref[s].e, 1e-9);
    EXPECT_NEAR(c.StationNorth[s], ref[s].n, 1e-9);
    EXPECT_NEAR(c.StationTVD[s], ref[s].v, 1e-9);
    // At inclinations of 0 and 180 the azimuth has no meaning and formulas can divide by zero, so
    // this looks for infinities and NaN in the derived values.
    EXPECT_TRUE(std::isfinite(c.StationVS[s]) && std::isfinite(c.StationToolFace[s]) &&
                std::isfinite(c.StationDLS[s]) && std::isfinite(c.StationClosureDir[s]));
  }
  // From 355 to 5 through north is 10 degrees, over a course of 100.
  EXPECT_NEAR(c.StationWalkRate[3], 10 * 100.0 / 100, 1e-9);
}
