/*
 * Pins down how units are numbered, stored, converted, captioned and defaulted, and how an item's
 * weight follows from them. Most of it works on the session's shared entries: a test writes one
 * through SetUnitEntry or SetFactor and reads the result back through the accessors, captions or
 * weight calculation. Because that state outlives a test, the session must be reset before entries
 * are written, or the factors and labels of one test would show in the next. Entry 1 supplies the
 * captions and the job's weight factors, while entry 2 serves as the contrast that must stay apart
 * from it.
 */
#include <gtest/gtest.h>

#include "core/format/Drilling.h"
#include "core/session/Session.h"
#include "core/units/UnitSet.h"
#include "core/units/Units.h"

using namespace kelvane;
using namespace kelvane::units;

namespace {

class UnitSetTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetSession(); }
  void TearDown() override { ResetSession(); }
  // Returns a reference into the session's entries, so a later read through it sees each change; a
  // test that needs the earlier state has to copy it.
  UnitSet& entry(int n) { return units::UnitSets()[n]; }
};

}  // namespace

// The list order and the factor slots are two separate numberings: CURRENCY comes first in the
// list but has slot 1, because LENGTH holds slot 0.
TEST_F(UnitSetTest, QuantitiesKeepTheirOrderAndFactorsStartWithLength) {
  EXPECT_EQ(QuantityName(kAllQuantities.front()), "CURRENCY");
  EXPECT_EQ(QuantityName(kAllQuantities.back()), "MASS");
  EXPECT_EQ(UnitSet::FactorSlot(Quantity::LENGTH), 0);
  EXPECT_EQ(UnitSet::FactorSlot(Quantity::CURRENCY), 1);
  EXPECT_EQ(UnitSet::FactorSlot(Quantity::WEIGHT), 5);
  EXPECT_EQ(UnitSet::FactorSlot(Quantity::OD), 6);
  EXPECT_EQ(UnitSet::FactorSlot(Quantity::MASS), 18);
  // Every quantity has its own slot.
  std::array<bool, kQuantityCount> used{};
  for (Quantity q : kAllQuantities) {
    const int slot = UnitSet::FactorSlot(q);
    ASSERT_FALSE(used[slot]) << QuantityName(q).toStdString();
    used[slot] = true;
  }
  // Lookup ignores case and takes a space between the words; an unknown name gives no quantity
  // rather than a default one.
  EXPECT_EQ(QuantityFromName("Length"), Quantity::LENGTH);
  EXPECT_EQ(QuantityFromName("string weight"), Quantity::STRING_WEIGHT);
  EXPECT_EQ(QuantityFromName("PV"), std::nullopt);
}

TEST_F(UnitSetTest, SetUnitEntryChangesOneQuantityOfTheChosenEntry) {
  SetUnitEntry(2, {"Viscosity", "cP", 1.5});
  EXPECT_EQ(entry(2).UnitName(Quantity::VISCOSITY), "cP");
  EXPECT_EQ(entry(2).UnitLabel(Quantity::VISCOSITY), "cP");
  EXPECT_FLOAT_EQ(entry(2).RawFactor(Quantity::VISCOSITY), 1.5f);
  EXPECT_EQ(entry(1), UnitSet());

  // A copy on purpose: bound as a reference, it would compare the entry with itself and could not
  // fail.
  const UnitSet before = entry(2);
  // An unknown measurement is ignored without an error, whereas an entry number out of range
  // throws.
  SetUnitEntry(2, {"PV", "cP", 3});
  EXPECT_EQ(entry(2), before);
  EXPECT_THROW(SetUnitEntry(3, {"LENGTH", "m", 0.3048}), std::out_of_range);
}

TEST_F(UnitSetTest, CopyUnitSetMakesAnIndependentCopy) {
  SetUnitEntry(1, {"LENGTH", "Ft", 1});
  // The target comes first: entry 1 is copied into entry 2. Changing entry 1 to metres afterwards
  // must leave entry 2 at Ft and 1.0.
  CopyUnitSet(2, 1);
  SetUnitEntry(1, {"LENGTH", "m", 0.3048});
  EXPECT_EQ(entry(2).UnitLabel(Quantity::LENGTH), "Ft");
  EXPECT_FLOAT_EQ(entry(2).RawFactor(Quantity::LENGTH), 1.0f);
  EXPECT_FLOAT_EQ(entry(1).RawFactor(Quantity::LENGTH), 0.3048f);
}

// The flag true means to Celsius: (212 - 32) * 5 / 9 = 100. The scales meet at -40, so that value
// checks the offset in both directions.
TEST_F(UnitSetTest, ConvertTemperatureBothWays) {
  EXPECT_DOUBLE_EQ(ConvertTemperature(212, true), 100);
  EXPECT_DOUBLE_EQ(ConvertTemperature(100, false), 212);
  EXPECT_DOUBLE_EQ(ConvertTemperature(-40, true), -40);
  EXPECT_DOUBLE_EQ(ConvertTemperature(-40, false), -40);
  EXPECT_NEAR(ConvertTemperature(ConvertTemperature(187.3, true), false), 187.3, 1e-12);
}

TEST_F(UnitSetTest, FactorAccessorIsNeverZeroWhileTheRawFactorStays) {
  UnitSet set;  // every factor 0, as a settings-file fallback without keys leaves it
  for (Quantity q : kAllQuantities) EXPECT_GT(set.UnitFactor(q), 0) << QuantityName(q).toStdString();
  EXPECT_EQ(set.RawFactor(Quantity::LENGTH), 0.0f);
  EXPECT_EQ(set.UnitFactor(Quantity::WEIGHT), 1.0);
  EXPECT_EQ(set.UnitFactor(Quantity::DLS), 1.0);

  // Metric impact and lengths: weights taken as kilograms, DLS per 30 metres.
  set.SetFactor(Quantity::IMPACT, 4.448222f);
  set.SetFactor(Quantity::LENGTH, 0.3048f);
  // WEIGHT was never set here; its value follows from the metric IMPACT and LENGTH, where the same
  // unset factor gave 1.0 above.
  EXPECT_FLOAT_EQ(static_cast<float>(set.UnitFactor(Quantity::WEIGHT)), 0.4535924f);
  // 100 ft is 30.48 m, so a rate per 30 m is 30 / 30.48 = 0.984252 of the rate per 100 ft.
  EXPECT_DOUBLE_EQ(set.UnitFactor(Quantity::DLS), .984252);

  // A negative factor is treated like an unset one and reads as 1.
  set.SetFactor(Quantity::OD, -25.4f);
  EXPECT_EQ(set.UnitFactor(Quantity::OD), 1.0);
  set.SetFactor(Quantity::JETS, 1.25984f);
  // The accessor does not return the stored 1.25984: the expected value is its inverse, 1 /
  // 1.25984 = 0.79375, which is also 25.4 / 32.
  EXPECT_NEAR(set.UnitFactor(Quantity::JETS), 0.79375, 1e-5);

  // Temperature is a marker, not a factor.
  set.SetFactor(Quantity::TEMPERATURE, kCelsius);
  EXPECT_TRUE(set.IsCelsius());
  EXPECT_EQ(set.UnitFactor(Quantity::TEMPERATURE), 1.0);
  set.SetFactor(Quantity::TEMPERATURE, kFahrenheit);
  EXPECT_FALSE(set.IsCelsius());
}

TEST_F(UnitSetTest, CaptionsUseTheLabelsOfEntryOne) {
  SetUnitEntry(1, {"OD", "In.", 1});
  SetUnitEntry(1, {"WEIGHT", "lbf", 1});
  SetUnitEntry(1, {"LENGTH", "Ft", 1});
  // Entry 2 gets a different OD label so that a caption taken from the wrong entry would read mm.
  SetUnitEntry(2, {"OD", "mm", 25.4});
  EXPECT_EQ(UnitCaption("OD", Quantity::OD), "OD\r(In.)");
  EXPECT_EQ(UnitCaption("I.D", Quantity::OD, "\n"), "I.D\n(In.)");
  EXPECT_EQ(WeightPerLengthLabel(), "lbf/Ft");
}

TEST_F(UnitSetTest, DefaultNamesAndSettingsKeys) {
  EXPECT_EQ(DefaultUnitName(Quantity::LENGTH), "Ft");
  EXPECT_EQ(DefaultUnitName(Quantity::VISCOSITY), " ");
  EXPECT_EQ(DefaultUnitName(Quantity::STRING_WEIGHT), "");
  EXPECT_EQ(SettingsKey(Quantity::STRING_WEIGHT), "StringWeight");
  EXPECT_EQ(SettingsKey(Quantity::MASS), "MASS");
  EXPECT_EQ(SettingsKey(Quantity::CURRENCY), "");
}

TEST_F(UnitSetTest, CountryDefaults) {
  struct Case {
    const char* measurement;
    const char* country;
    // Matters only where the country does not settle the weight unit: the American row stays in
    // pounds with true, Canada in kilograms with false, and Mexico follows the flag.
    bool kilograms;
    const char* unit;
    const char* conversion;
    const char* label;
  };
  // Countries match without regard to case or outer spaces, and short forms such as "can" count.
  // An unlisted one falls back, as Mexico does to the US dollar. The metric numbers can be
  // checked: 10 m / 30.48 m = .32808 for DLS, and 2000 lbf = 8896.44 N = 0.889644 thousand
  // decanewtons.
  const Case cases[] = {
      {"Currency", " france ", false, "Euro", "1", "€"},
      {"Currency", "", false, "US Dollar", "1", "$"},
      {"Currency", "Scotland", false, "Pound", "1", "£"},
      {"Currency", "can", false, "Canadian Dollar", "1", "$"},
      {"Currency", "Mexico", false, "US Dollar", "1", "$"},
      {"Weight", "U.S. of A", true, "Pound", "1", "lbf"},
      {"Weight", "Canada", false, "Kilogram", ".45359237", "Kg"},
      {"Weight", "Mexico", true, "Kilogram", ".45359237", "Kg"},
      {"Weight", "Mexico", false, "Pound", "1", "lbf"},
      {"String Weight", "USA", false, "TONS", "1", "Tons"},
      {"String Weight", "Canada", false, "Kilo Deca-Newton", "0.889644323", "k-Dan"},
      {"String Weight", "Norway", false, "TONS", "1", "Tons"},
      {"Temperature", "US", false, "Fahrenheit", "1", "F°"},
      {"Temperature", "CAN", false, "Celsius", "0", "C°"},
      {"Temperature", "Norway", false, "Celsius", "0", "C°"},
      {"DLS", "France", false, "Degrees/10 Meters", ".3280839895", "Deg/10m"},
      {"DLS", "Germany", false, "Degrees/100Feet", "1", "Deg/100Ft"},
      {"DLS", "Canada", false, "Degrees/100Feet", "1", "Deg/100Ft"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.measurement) + " / " + c.country);
    const auto row = CountryUnitDefault(QString::fromUtf8(c.measurement), QString::fromUtf8(c.country), c.kilograms);
    // Stops the test here, as the lines below dereference the row.
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->Measurement, QString::fromUtf8(c.measurement));
    EXPECT_EQ(row->Unit, QString::fromUtf8(c.unit));
    EXPECT_EQ(row->Conversion, QString::fromUtf8(c.conversion));
    EXPECT_EQ(row->UnitDescription, QString::fromUtf8(c.label));
  }
  EXPECT_FALSE(CountryUnitDefault("LENGTH", "US").has_value());
}

TEST(CalcItemWeight, TheCurrentJobsUnits) {
  ResetSession();
  units::UnitSet& set = units::UnitSets()[1];
  using units::Quantity;
  // Factors never set (0) read as oilfield units.
  EXPECT_EQ(units::CalcItemWeight("Collar", "2 13/16", "6 1/2", "", "31"), "2845");
  set.SetFactor(Quantity::LENGTH, 0.3048f);
  set.SetFactor(Quantity::OD, 25.4f);
  set.SetFactor(Quantity::ID, 1);
  set.SetFactor(Quantity::WEIGHT, 0.45359237f);
  set.SetFactor(Quantity::IMPACT, 4.44822f);
  // The same collar in metric: 165.1 / 25.4 = 6.5 in and 9.4488 / 0.3048 = 31 ft, with the ID
  // still in inches by its factor of 1. So 2845 lb becomes about 1290 kg.
  EXPECT_EQ(units::CalcItemWeight("Collar", "2 13/16", "165.1", "", "9.4488"), "1290");
  // Pipe weight per length is in the job's unit already: 19.5 lb/ft is 29.02 kg/m, and 30 ft
  // (9.144 m) of it weighs 585 lb = 265 kg, converted once.
  EXPECT_EQ(units::CalcItemWeight("Drill Pipe", "", "", "29.02", "9.144"), "265");
  // Factors passed in replace the session's: 19.5 * 30 = 585, although entry 1 is metric by now.
  EXPECT_EQ(CalcItemWeight("Drill Pipe", "", "", "19.5", "30", ItemWeightFactors()), "585");
}
