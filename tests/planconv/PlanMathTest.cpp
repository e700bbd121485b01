// Direction and offset of plan coordinates, file names, flags and node keys.

#include <gtest/gtest.h>

#include <cmath>

#include "planconv/PlanKeys.h"
#include "planconv/PlanMath.h"

using namespace kelvane::planconv;

// Checks the functions that turn plan coordinates into angles and offsets, titles into short file
// names, flag words into bits and tree keys into record ids. Several of them write to arguments
// passed by reference, so the tests look at those variables as well as at the return value. The
// key test carries one PlanSelection from call to call, so its later expectations rest on what
// earlier keys left there.
TEST(QuadrantAngle, QuadrantsAndZeroCoordinates) {
  struct Case {
    double east, north, angle, eastAfter, northAfter;
  } cases[] = {
      {1, 1, 0.785398163397448, 1, 1},   {1, -1, 2.356194490192345, 1, -1}, {-1, -1, 3.926990816987241, -1, -1},
      {-1, 1, 5.497787143782138, -1, 1}, {0, 0, 1e-8, 1e-8, 1e-8},          {0, 5, 1e-8, 1e-8, 5},
      {0, -5, kPi - 2e-9, 1e-8, -5},     {1, 0, kPi / 2 - 1e-8, 1, 1e-8},   {-3, 0, 3 * kPi / 2 + 3.3e-9, -3, 1e-8},
  };
  for (const Case& c : cases) {
    // Copies are passed because a zero coordinate is overwritten with 1e-8. Angles are radians
    // clockwise from north, so (1, -1) gives 3/4 of pi, while the origin gives nearly 0 and not 45
    // degrees.
    double e = c.east, n = c.north;
    EXPECT_NEAR(QuadrantAngle(e, n), c.angle, 1e-8) << c.east << "," << c.north;
    EXPECT_EQ(e, c.eastAfter);
    EXPECT_EQ(n, c.northAfter);
  }
}

TEST(OffsetFromReference, PlainAndTurned) {
  double a = 0, b = 0;
  OffsetFromReference(false, 0, 0, 120.5, -40, 33, a, b);
  EXPECT_EQ(a, 120.5);
  EXPECT_EQ(b, -40);
  OffsetFromReference(false, 100, 50, 120.5, -40, 0, a, b);
  EXPECT_EQ(a, 20.5);
  EXPECT_EQ(b, -90);
  // The turn is clockwise in degrees: (1, 0) turned by 90 lands on (0, -1). With the flag false,
  // the angle 33 above has no effect.
  OffsetFromReference(true, 0, 0, 1, 0, 90, a, b);
  EXPECT_NEAR(a, 0, 1e-12);
  EXPECT_NEAR(b, -1, 1e-12);
}

TEST(DOSlegalize, KeepsEightSafeCharacters) {
  EXPECT_EQ(DOSlegalize(QStringLiteral("Mysurvey.svy")), QStringLiteral("Mysurvey.svy"));
  // The name is cut to eight characters and unsafe ones become underscores: "North Pa" gives
  // North_Pa.
  EXPECT_EQ(DOSlegalize(QStringLiteral("North Pad A-1")), QStringLiteral("North_Pa.svy"));
  EXPECT_EQ(DOSlegalize(QStringLiteral("My Plan #1")), QStringLiteral("My_Plan_.svy"));
  EXPECT_EQ(DOSlegalize(QStringLiteral("../../etc")), QStringLiteral("______et.svy"));
  EXPECT_EQ(DOSlegalize(QStringLiteral("A@b_9")), QStringLiteral("A@b_9.svy"));
}

TEST(TestOrSetFlag, TestSetAndClear) {
  qint32 flags = 5;
  EXPECT_EQ(TestOrSetFlag(4, flags, 1, 0), -1);
  EXPECT_EQ(TestOrSetFlag(2, flags, 1, 0), 0);
  TestOrSetFlag(2, flags, 0, -1);
  EXPECT_EQ(flags, 7);
  // Clearing takes the mask of bits to keep: 7 AND 32766 is 6.
  TestOrSetFlag(32766, flags, 0, 0);  // clears bit 0
  EXPECT_EQ(flags, 6);
}

TEST(NodeKeys, PointDatabaseReadsTheKindAndId) {
  PlanSelection s;
  QString kind;
  EXPECT_EQ(PointDatabase(s, kind, QStringLiteral("T3W12")), QStringLiteral("3W12"));
  EXPECT_EQ(kind, QStringLiteral("T"));
  EXPECT_EQ(s.Sidetrackpntr, 3);
  EXPECT_EQ(PointDatabase(s, kind, QStringLiteral("F9,12")), QStringLiteral("9"));
  EXPECT_EQ(s.Sidetrackpntr, 9);
  EXPECT_EQ(s.SlotPntr, 12);
  EXPECT_EQ(kind, QStringLiteral("F"));

  // An empty key changes nothing; a placeholder sets no pointer and its id reads as 0.
  const PlanSelection before = s;
  kind = QStringLiteral("x");
  EXPECT_EQ(PointDatabase(s, kind, QString()), QString());
  EXPECT_EQ(kind, QStringLiteral("x"));
  EXPECT_EQ(PointDatabase(s, kind, QStringLiteral("DN7")), QStringLiteral("N7"));
  EXPECT_EQ(IdValue(QStringLiteral("N7")), 0);
  EXPECT_EQ(s.CustPntr, before.CustPntr);
  EXPECT_EQ(s.SlotPntr, before.SlotPntr);

  // Letters are compared exactly.
  PointDatabase(s, kind, QStringLiteral("n44"));
  EXPECT_EQ(s.CustPntr, before.CustPntr);
  setpntr(s, QStringLiteral("44"), QStringLiteral("N"));
  EXPECT_EQ(s.CustPntr, 44);
  // The kind F leaves the slot alone here, since a slot comes from the part after the comma.
  setpntr(s, QStringLiteral("44"), QStringLiteral("F"));
  EXPECT_EQ(s.SlotPntr, 12);

  EXPECT_EQ(ParseKey(1, QStringLiteral("F3,12")), QStringLiteral("12"));
  EXPECT_EQ(ParseKey(1, QStringLiteral("S5")), QStringLiteral("S5"));
  EXPECT_EQ(ParseKey(0, QStringLiteral("F3,12")), QStringLiteral("F3,12"));
  EXPECT_EQ(IdValue(QStringLiteral("3,12")), 3);
}
