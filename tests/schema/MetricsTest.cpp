// The metric companion columns of the pipe catalogues.

#include <gtest/gtest.h>

#include "core/db/Database.h"
#include "core/schema/Metrics.h"
#include "tests/schema/SchemaFixtures.h"

using namespace kelvane;
using namespace kelvane::test;

namespace {

// A small catalogue with the companion columns already there, holding stale values.
const char* kCatalogue = R"SQL(
CREATE TABLE tbkCasing (Size TEXT, Weight REAL, ID REAL, OD REAL, ID1 REAL, Size2 REAL, Weight2 REAL, ID2 REAL, OD2 REAL);
INSERT INTO tbkCasing VALUES ('9 5/8', 47, 8.681, 9.625, 8.525, -1, -1, -1, -1);
INSERT INTO tbkCasing VALUES ('Riser', 0, 19.5, 21, 19.5, 77, -1, -1, -1);
INSERT INTO tbkCasing VALUES ('Open', NULL, NULL, NULL, NULL, 55, -1, -1, -1);
CREATE TABLE tbkCollars (Collar_OD REAL, Collar_ID REAL, [Wall Size] REAL, Weight REAL,
  Collar_ID2 REAL, Collar_OD2 REAL, Weight2 REAL, [Wall Size2] REAL);
INSERT INTO tbkCollars VALUES (6.5, 2.8125, 1.84375, 92, -1, -1, -1, -1);
CREATE TABLE tbkDrillPipe (Size TEXT, Grade TEXT, [Nominal Weight] REAL, [Actual Weight] REAL, [TJ OD] REAL,
  [Pipe ID] REAL, [Min OD] REAL, Drift REAL, [Nominal Weight2] REAL, [Actual Weight2] REAL, [TJ OD2] REAL,
  [Pipe ID2] REAL, [Min OD2] REAL, Drift2 REAL);
INSERT INTO tbkDrillPipe VALUES ('5', 'S', 19.5, 23, 6.625, 4.276, NULL, 4.151, -1, -1, -1, -1, -1, -1);
CREATE TABLE tbkHWDP (Size TEXT, Grade TEXT, [Nominal Weight] REAL, [Actual Weight] REAL, [TJ OD] REAL,
  [Pipe ID] REAL, [Min OD] REAL, Drift REAL, [Nominal Weight2] REAL, [Actual Weight2] REAL, [TJ OD2] REAL,
  [Pipe ID2] REAL, [Min OD2] REAL, Drift2 REAL);
INSERT INTO tbkHWDP VALUES ('5', 'HW', 49.3, 49.3, 6.625, 3, NULL, 2.875, -1, -1, -1, -1, -1, -1)
)SQL";

double value(const QSqlDatabase& db, const QString& sql) { return db::Scalar(db, sql).toDouble(); }

// The factors are floats, so 25.4f or 0.3048f is not exactly the decimal written. Unrounded
// results are therefore compared with EXPECT_NEAR, while columns rounded to one decimal can be
// compared as doubles.
schema::CatalogueFactors metric() {
  schema::CatalogueFactors f;
  f.od = 25.4f;
  f.id = 25.4f;
  f.weight = 0.4535924f;
  f.length = 0.3048f;
  f.impact = 0.444822f;
  return f;
}

}  // namespace

// The companion columns start at -1, 77 or 55, values no conversion here yields, so a column that
// was skipped can be told from one that was refreshed.
TEST(Metrics, RefreshConvertsToTheJobsUnitsAndRoundsAsTheFormatShows) {
  DbFolder folder;
  const QSqlDatabase db = folder.create("cat.mdb", kCatalogue);
  schema::CatalogueFactors f = metric();
  schema::UpdateCatalogMetrics(db, f);

  EXPECT_DOUBLE_EQ(value(db, "SELECT Collar_OD2 FROM tbkCollars"), 165.1);                  // 6.5 in at "#.0"
  EXPECT_DOUBLE_EQ(value(db, "SELECT Collar_ID2 FROM tbkCollars"), 71.4);                   // 71.4375
  EXPECT_DOUBLE_EQ(value(db, "SELECT [Wall Size2] FROM tbkCollars"), 46.8);                 // 46.83125
  // Weight is per length, so it takes two factors: 92 * 0.4535924 / 0.3048 is about 136.91.
  EXPECT_NEAR(value(db, "SELECT Weight2 FROM tbkCollars"), 92 * 0.4535924 / 0.3048, 1e-3);  // kg/m, unrounded

  // Size is text and has to be read as a fraction first: 9 5/8 is 9.625, times 25.4 is 244.475,
  // shown as 244.5. OD2 below starts from the same 9.625 but stays unrounded.
  EXPECT_DOUBLE_EQ(value(db, "SELECT Size2 FROM tbkCasing WHERE Size = '9 5/8'"), 244.5);  // 244.475
  EXPECT_NEAR(value(db, "SELECT OD2 FROM tbkCasing WHERE Size = '9 5/8'"), 244.475, 1e-4);
  // Riser and Open keep their Size2; their other columns are refreshed.
  EXPECT_DOUBLE_EQ(value(db, "SELECT Size2 FROM tbkCasing WHERE Size = 'Riser'"), 77);
  EXPECT_DOUBLE_EQ(value(db, "SELECT Size2 FROM tbkCasing WHERE Size = 'Open'"), 55);
  EXPECT_NEAR(value(db, "SELECT OD2 FROM tbkCasing WHERE Size = 'Riser'"), 533.4, 1e-4);
  // NULL in gives NULL out, replacing the stale -1.
  EXPECT_TRUE(db::Scalar(db, "SELECT OD2 FROM tbkCasing WHERE Size = 'Open'").isNull());

  EXPECT_DOUBLE_EQ(value(db, "SELECT [TJ OD2] FROM tbkDrillPipe"), 168.3);
  EXPECT_DOUBLE_EQ(value(db, "SELECT [Pipe ID2] FROM tbkDrillPipe"), 108.6);
  // An empty Min OD: left empty for drill pipe, read as 0 for heavy-weight pipe.
  EXPECT_TRUE(db::Scalar(db, "SELECT [Min OD2] FROM tbkDrillPipe").isNull());
  EXPECT_DOUBLE_EQ(value(db, "SELECT [Min OD2] FROM tbkHWDP"), 0);
  EXPECT_DOUBLE_EQ(value(db, "SELECT Drift2 FROM tbkDrillPipe"), -1);  // not refreshed

  // Back to oilfield units: collars at "#.0000".
  schema::CatalogueFactors oilfield;
  // The values are worked out again from the inch columns, not from the metric ones: turning the
  // rounded 71.4 back would give about 2.811, not 2.8125. Four decimals are needed to keep 2.8125
  // whole.
  schema::UpdateCollarMetrics(db, oilfield);
  EXPECT_DOUBLE_EQ(value(db, "SELECT Collar_OD2 FROM tbkCollars"), 6.5);
  EXPECT_DOUBLE_EQ(value(db, "SELECT Collar_ID2 FROM tbkCollars"), 2.8125);
}

// The factors are passed by reference and a weight of 0 means not yet set: the call fills it in
// from the impact factor and leaves the result in the caller's struct.
TEST(Metrics, CasingWeightFactorOfZeroIsSetByTheImpactRuleAndKept) {
  DbFolder folder;
  const QSqlDatabase db = folder.create("cat.mdb", kCatalogue);
  schema::CatalogueFactors f = metric();
  f.weight = 0;
  schema::UpdateCasingMetrics(db, f);
  EXPECT_FLOAT_EQ(f.weight, 0.4535924f);
  EXPECT_NEAR(value(db, "SELECT Weight2 FROM tbkCasing WHERE Size = '9 5/8'"), 47 * 0.4535924 / 0.3048, 1e-3);

  schema::CatalogueFactors g;
  g.weight = 0;
  g.length = 0;
  // A length of 0 becomes 1 as well, which keeps the division by length defined: 47 * 1 / 1 = 47.
  schema::UpdateCasingMetrics(db, g);  // IMPACT factor 1
  EXPECT_FLOAT_EQ(g.weight, 1);
  EXPECT_FLOAT_EQ(g.length, 1);
  EXPECT_DOUBLE_EQ(value(db, "SELECT Weight2 FROM tbkCasing WHERE Size = '9 5/8'"), 47);

  // An empty catalogue changes nothing (but the weight rule still applies).
  db::Exec(db, "DELETE FROM tbkCasing");
  schema::CatalogueFactors h;
  h.weight = 0;
  h.length = 0;
  h.impact = 2;
  schema::UpdateCasingMetrics(db, h);
  EXPECT_FLOAT_EQ(h.weight, 0.4535924f);
  // With no casing rows the length is not replaced, unlike in the case above, although the weight
  // already is.
  EXPECT_FLOAT_EQ(h.length, 0);
}

// One missing column in one table is enough to refill the companion columns of all four,
// overwriting what they held: the -1 and 77 in tbkCasing go too.
TEST(Metrics, AddingOneMissingColumnFillsAllFourCatalogues) {
  DbFolder folder;
  const QSqlDatabase db = folder.create("cat.mdb", kCatalogue);
  // Only Drift2 of tbkHWDP is missing.
  db::Exec(db, "ALTER TABLE tbkHWDP DROP COLUMN Drift2");
  EXPECT_TRUE(schema::AddMetricColumns(db));
  EXPECT_EQ(db::ColumnNames(db, "tbkHWDP").last(), "Drift2");
  EXPECT_DOUBLE_EQ(value(db, "SELECT Size2 FROM tbkCasing WHERE Size = '9 5/8'"), 9.625);  // unconverted
  EXPECT_DOUBLE_EQ(value(db, "SELECT Size2 FROM tbkCasing WHERE Size = 'Riser'"), 0);      // FractionToNumber("Riser")
  EXPECT_DOUBLE_EQ(value(db, "SELECT Weight2 FROM tbkCasing WHERE Size = 'Open'"), 0);     // null-safe
  EXPECT_DOUBLE_EQ(value(db, "SELECT Collar_OD2 FROM tbkCollars"), 6.5);
  EXPECT_FLOAT_EQ(value(db, "SELECT Drift2 FROM tbkDrillPipe"), 4.151f);  // a Single
  EXPECT_FLOAT_EQ(value(db, "SELECT Drift2 FROM tbkHWDP"), 2.875f);
  // Nothing missing: nothing added, nothing filled.
  db::Exec(db, "UPDATE tbkCasing SET Size2 = 1");
  // A fill would have put Riser's Size2 back to 0, so the 1 that survives shows that none took
  // place.
  EXPECT_FALSE(schema::AddMetricColumns(db));
  EXPECT_DOUBLE_EQ(value(db, "SELECT Size2 FROM tbkCasing WHERE Size = 'Riser'"), 1);
}
