#include <gtest/gtest.h>

#include "core/format/Drilling.h"
#include "core/format/Number.h"
#include "platform/Dialogs.h"

using namespace kelvane;

namespace {

int beeps() {
  int n = 0;
  for (const platform::DialogRecord& r : platform::Dialogs::history()) n += r.kind == QLatin1String("Beep");
  return n;
}

}  // namespace

TEST(FractionToNumber, SizesAsUsersTypeThem) {
  struct Case {
    const char* text;
    float expected;
    bool beeps;
  };
  const Case cases[] = {
      {"8 1/2", 8.5f, false},
      {"8-1/2", 8.5f, false},
      {" 8 1/2", 8.5f, false},
      {"8 1\\2", 8.5f, false},
      {"8.5", 8.5f, false},
      {"8 .5", 8.5f, false},
      {"-8.5", 8.5f, false},
      {"12", 12.f, false},
      {" 12", 12.f, false},
      {"", 0.f, false},
      {"abc", 0.f, false},
      {"1e5", 100000.f, false},
      {"8.5 1/2", -1.f, false},
      {"8 1/0", 0.f, false},
      {"1/2", -1.f, true},
      {" 1/2", -1.f, true},
      {"8/2 1", -1.f, true},
      {"8 ", 8.f, false},
      {"6 5/8", 6.625f, false},
      {"13 3/8", 13.375f, false},
      {"1,234.5", 1.f, false},
      {"&H00FF", 0.f, false},
      {"8.5/2", -1.f, false},
      {"9 7/8 ", 9.875f, false},
      // A text that is wholly a number reads as a size box's check reads it, never as its leading
      // digits; no size runs into the thousands, so its comma is the decimal comma.
      {"6,5", 6.5f, false},
      {"1,250", 1.25f, false},
      {"8,375", 8.375f, false},
      {"9,625", 9.625f, false},
      {"0,125", 0.125f, false},
      {"215,9", 215.9f, false},
  };
  for (const Case& c : cases) {
    platform::Dialogs::clearHistory();
    EXPECT_FLOAT_EQ(FractionToNumber(QString::fromUtf8(c.text)), c.expected) << c.text;
    EXPECT_EQ(beeps(), c.beeps ? 1 : 0) << c.text;
  }
  EXPECT_FLOAT_EQ(FractionToNumber(QString(200, QLatin1Char('9'))), std::numeric_limits<float>::infinity());
}

// What a size box takes, read as FractionToNumber reads it; anything else it refuses.
TEST(SizeNumber, TheSizesABoxTakesReadAsFractionToNumberReadsThem) {
  const struct {
    const char* text;
    std::optional<double> size;
  } cases[] = {{"8 1/2", 8.5},
               {"8-1/2", 8.5},
               {"8 1\\2", 8.5},
               {" 12 1/2 ", 12.5},
               {"8.5", 8.5},
               {"6,5", 6.5},
               {"1,250", 1.25},
               {"8,375", 8.375},
               {"5,875", 5.875},
               {"1,250.5", std::nullopt},
               {"0,125", 0.125},
               {" 7 ", 7},
               {"1e3", 1000},
               {"9,8 t", std::nullopt},
               {"abc", std::nullopt},
               {"1/2", std::nullopt},
               {"8.5 1/2", std::nullopt},
               {"8 1/0", std::nullopt},
               {"-8.5", std::nullopt},
               {"", std::nullopt},
               {"6 5", std::nullopt}};
  for (const auto& c : cases) {
    const QString text = QString::fromUtf8(c.text);
    EXPECT_EQ(SizeNumber(text), c.size) << c.text;
    if (c.size) {
      EXPECT_FLOAT_EQ(FractionToNumber(text), static_cast<float>(*c.size)) << c.text;
    }
  }
  EXPECT_TRUE(NotASizeMessage("9,8 t", "O.D.").contains("O.D."));
}

// The one form of a size text, whether a box is storing it or a report is printing what an
// older file holds: a decimal comma is written as the point, the digits as typed; a fraction,
// and a text that is no size, stay as they are; the stored form reads as the same size by
// either reading of a number.
TEST(SizeText, ADecimalCommaIsWrittenAsThePoint) {
  const struct {
    const char* text;
    const char* stored;
  } cases[] = {
      {"8,750", "8.750"}, {"6,750", "6.750"},     {"2,813", "2.813"},   {"8,375", "8.375"}, {"6,5", "6.5"},
      {"0,125", "0.125"}, {"1,250", "1.250"},     {" 8,750 ", "8.750"}, {"8.750", "8.750"}, {"8.75", "8.75"},
      {" 7 ", "7"},       {"1e3", "1e3"},         {"8 1/2", "8 1/2"},   {"8-1/2", "8-1/2"}, {" 2 13/16", "2 13/16"},
      {"", ""},           {"1,250.5", "1,250.5"}, {"9,8 t", "9,8 t"},   {"abc", "abc"}};
  for (const auto& c : cases) {
    const QString text = QString::fromUtf8(c.text);
    const QString stored = SizeText(text);
    EXPECT_EQ(stored, QString::fromUtf8(c.stored)) << c.text;
    if (const std::optional<double> size = SizeNumber(text)) {
      EXPECT_EQ(SizeNumber(stored), size) << c.text;
      if (!stored.contains(u' ') && !stored.contains(u'-')) {
        EXPECT_EQ(StrictNumber(stored), size) << c.text << ": the general reading takes the stored form alike";
      }
    }
  }
}

TEST(GetDeltaTime, HoursBetweenClockTimes) {
  struct Case {
    const char* start;
    const char* end;
    float hours;
  };
  const Case cases[] = {
      {"0630", "1815", 11.75f},
      {"23:00", "24:00", 1.f},
      {"2300", "2400", 1.f},
      {"2300", "0100", -22.f},
      {"0800", "0930", 1.5f},
      {"", "0130", 1.5f},
      {"0000", "", 0.f},
      {"ab", "0100", 1.f},
      {"930", "1000", 10.f - 93.5f},
      {"0000", "2401", 24.f + 1.f / 60.f},
      {"0015", "0020", 5.f / 60.f},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(GetDeltaTime(QString::fromUtf8(c.start), QString::fromUtf8(c.end)), c.hours)
        << c.start << " to " << c.end;
}

TEST(CalcROP, RateOrTheIntegerZero) {
  EXPECT_EQ(CalcROP("1000", "1100", "0800", "1000"), QVariant(50.f));
  EXPECT_EQ(CalcROP("1000", "1100", "0800", "").metaType().id(), QMetaType::Int);
  EXPECT_EQ(CalcROP("1000", "1100", "0800", ""), QVariant(0));
  EXPECT_EQ(CalcROP("1000", "1100", "0800", "0800"), QVariant(0));
  EXPECT_EQ(CalcROP("", "1100", "0800", "1000"), QVariant(0));
  EXPECT_EQ(CalcROP("1100", "1000", "0800", "1000"), QVariant(-50.f));
  EXPECT_EQ(CalcROP("abc", "100", "0000", "0200"), QVariant(50.f));
}

TEST(CalcEndDepth, StartDepthPlusWholeFeetDrilled) {
  EXPECT_FLOAT_EQ(CalcEndDepth("1000", "25", "0800", "0930"), 1037.f);
  EXPECT_FLOAT_EQ(CalcEndDepth("1000", "25", "0800", "0800"), 1000.f);
  EXPECT_FLOAT_EQ(CalcEndDepth("1000", "", "0800", "0930"), 1000.f);
  EXPECT_FLOAT_EQ(CalcEndDepth("1000", "fast", "0800", "0930"), 1000.f);
  EXPECT_FLOAT_EQ(CalcEndDepth("1000", "25", "0930", "0800"), 962.f);  // toward minus infinity
  // The start depth is a leading number, the rate a strict one.
  EXPECT_FLOAT_EQ(CalcEndDepth("1,000", "1,000", "0800", "0900"), 1001.f);
}

TEST(CalcItemWeight, SteelTubesAndPipeWeights) {
  const ItemWeightFactors oilfield;
  bool badDiameter = false;
  struct Case {
    const char* group;
    const char* id;
    const char* od;
    const char* perLength;
    const char* length;
    const char* expected;
  };
  const Case cases[] = {
      // A bit without an ID is taken as a tube of half its OD.
      {"Bits", "0", "8 1/2", "", "1", "145"},      {"Bits", "4 1/4", "8 1/2", "", "1", "145"},
      {"Motors", "0", "0", "", "30", "-1"},        {"MWD", "", "", "", "30", "-1"},
      {"Drill Pipe", "", "", "19.5", "30", "585"}, {"HWDP", "3", "5", "49.3 lb", "31", "1528"},
      {"Drill Pipe", "3", "5", "", "31", "1326"},  {"Collar", "2 13/16", "6 1/2", "", "31", "2845"},
      {"Collar", "2 13/16", "6 1/2", "", "", ""},  {"Collar", "2 13/16", "6 1/2", "", "thirty", ""},
      {"Collar", "3", "3", "", "31", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CalcItemWeight(c.group, c.id, c.od, c.perLength, c.length, oilfield, &badDiameter),
              QString::fromUtf8(c.expected))
        << c.group << " " << c.od << " x " << c.id;
  EXPECT_FALSE(badDiameter);
}

TEST(CalcItemWeight, JobUnitsAndBadDiameters) {
  // Metric job: sizes in mm, lengths in m, weights in kg.
  ItemWeightFactors metric;
  metric.length = 0.3048f;
  metric.od = 25.4f;
  metric.id = 25.4f;
  metric.weight = 0.45359237f;
  // 6 1/2 x 2 13/16 in, 31 ft collar = 2845 lb = 1290 kg. The ID converts with the ID factor:
  // a job with ID in inches and OD in mm keeps the same weight.
  EXPECT_EQ(CalcItemWeight("Collar", "71.4375", "165.1", "", "9.4488", metric), "1290");
  ItemWeightFactors mixed = metric;
  mixed.id = 1;
  EXPECT_EQ(CalcItemWeight("Collar", "2 13/16", "165.1", "", "9.4488", mixed), "1290");
  ItemWeightFactors zeros;
  zeros.length = 0;
  zeros.od = 0;
  zeros.id = 0;
  EXPECT_EQ(CalcItemWeight("Collar", "2 13/16", "6 1/2", "", "31", zeros), "2845");
  zeros.weight = 0;
  EXPECT_EQ(CalcItemWeight("Collar", "2 13/16", "6 1/2", "", "31", zeros), "");

  bool badDiameter = false;
  EXPECT_EQ(CalcItemWeight("Collar", "2.5 1/2", "6 1/2", "", "31", ItemWeightFactors(), &badDiameter), "3418");
  EXPECT_TRUE(badDiameter);
}

TEST(GetDelimitedField, FieldsCountedFromOne) {
  struct Case {
    const char* text;
    int n;
    const char* expected;  // nullptr: the empty value
  };
  const Case cases[] = {
      {"Ft,0.3048,Feet", 2, "0.3048"},
      {"Ft,0.3048,Feet", 1, "Ft"},
      {"Ft,0.3048,Feet", 3, "Feet"},
      {"Ft,0.3048,Feet", 4, nullptr},
      {"a,b,", 2, "b"},
      {"a,b,", 3, nullptr},
      {"a,,b", 2, ""},
      {",a", 1, ""},
      {"a", 1, "a"},
      {"", 1, nullptr},
      {"a,b", 0, nullptr},
      {"a,b", -3, nullptr},
  };
  for (const Case& c : cases) {
    const QVariant v = GetDelimitedField(QString::fromUtf8(c.text), c.n, QLatin1Char(','));
    if (!c.expected) {
      EXPECT_FALSE(v.isValid()) << c.text << " " << c.n;
    } else {
      EXPECT_EQ(v, QVariant(QString::fromUtf8(c.expected))) << c.text << " " << c.n;
    }
  }
  EXPECT_EQ(GetDelimitedField("ft|1|Feet", 3, QLatin1Char('|')), QVariant(QStringLiteral("Feet")));
}
