// The well-path records: what is put in comes back, and the collections find their members
// by position and by key.

#include <gtest/gtest.h>

#include "planconv/WellPath.h"

using namespace kelvane::planconv;

TEST(WellPath, APathStartsEmptyAndSharesItsObjects) {
  XSurv a;
  EXPECT_EQ(a.Curvename, QString());
  EXPECT_EQ(a.RKB, 0.0);
  EXPECT_FALSE(a.plotflag);
  EXPECT_FALSE(a.WellTargets);
  ASSERT_TRUE(a.Xsurvey);
  EXPECT_TRUE(a.Xsurvey->isEmpty());
  a.WellTargets = std::make_shared<TARGWELLS>();
  // Copying the struct copies its shared pointers, so a and b see the same targets and the same
  // survey. WellTargets starts out null and has to be created before the copy; created afterwards,
  // it would belong to one path alone.
  XSurv b = a;  // object properties are held by reference
  b.WellTargets->Add(12, 3, 1, QStringLiteral("Top sand"));
  a.Xsurvey->append({100, 1, 2, 99, 3, 4});
  EXPECT_EQ(a.WellTargets->Count(), 1);
  EXPECT_EQ(b.Xsurvey->size(), 1);
}

TEST(WellPath, CollectionsByPositionAndKey) {
  TARGWELLS targets;
  targets.Add(12, 3, 1, QStringLiteral("Top sand"), QStringLiteral("T3"));
  targets.Add(12, 4, 2, QStringLiteral("Base sand"));
  targets.Add(12, 5, 3, QStringLiteral("TD"), QStringLiteral("T5"));
  EXPECT_EQ(targets.Count(), 3);
  EXPECT_EQ(targets.Item(2).Target_name, QStringLiteral("Base sand"));
  // Keys are found without regard to case.
  EXPECT_EQ(targets.Item(QStringLiteral("t5")).Targ_ID, 5);
  EXPECT_THROW(targets.Add(1, 1, 1, QStringLiteral("again"), QStringLiteral("T3")), std::invalid_argument);
  // Positions run from 1 to Count(), here 3, so 0 and 4 are the nearest misses.
  EXPECT_THROW(targets.Item(0), std::out_of_range);
  EXPECT_THROW(targets.Item(4), std::out_of_range);
  EXPECT_THROW(targets.Item(QStringLiteral("T9")), std::out_of_range);
  targets.Remove(QStringLiteral("T3"));
  QStringList names;
  for (const TargWell& t : targets) names << t.Target_name;
  EXPECT_EQ(names, (QStringList{"Base sand", "TD"}));
  // Removing closes the gap: Base sand has moved from position 2 to 1, so this takes it out and
  // TD, with order 3, becomes the first.
  targets.Remove(1);
  EXPECT_EQ(targets.Item(1).TargOrder, 3);

  SurvCurvParms columns;
  columns.Add(QStringLiteral("MD"), QStringLiteral("ft"), QStringLiteral("md"));
  EXPECT_EQ(columns.Item(QStringLiteral("MD")).ColumnUnit, QStringLiteral("ft"));
  EXPECT_EQ(columns.Item(1).Columnname, QStringLiteral("MD"));
}
