#include <gtest/gtest.h>

#include <QDate>
#include <QLocale>

#include "core/format/Number.h"
#include "core/format/OwnPrecision.h"

using namespace kelvane;

namespace {

struct ValCase {
  const char* text;
  double expected;
};

}  // namespace

TEST(Val, ReadsTheLeadingNumberAndNeverFails) {
  const QString twoHundredDigits = QStringLiteral("1") + QString(199, QLatin1Char('0'));
  const ValCase cases[] = {
      {"", 0},           {"abc", 0},    {"12", 12},     {" 12", 12},    {"  -3.5", -3.5}, {"+4", 4},
      {"1 2 3", 123},    {"12abc", 12}, {"1,234.5", 1}, {"1.2.3", 1.2}, {".5", 0.5},      {"-.5", -0.5},
      {"5.", 5},         {".", 0},      {"-", 0},       {"--5", 0},     {"1e5", 1e5},     {"1E-2", 0.01},
      {"2.5e+3x", 2500}, {"1d3", 1000}, {"1e", 1},      {"e5", 0},      {"8 1/2", 81},    {"8-1/2", 8},
      {"&H00FF", 0},     {"1e999", 0},  {"\t7", 7},     {"0630", 630},  {"12:30", 12},    {"- 5", -5},
  };
  for (const ValCase& c : cases) EXPECT_DOUBLE_EQ(Val(QString::fromUtf8(c.text)), c.expected) << c.text;
  EXPECT_DOUBLE_EQ(Val(twoHundredDigits), 1e199);
  EXPECT_EQ(Val(QString(400, QLatin1Char('9'))), 0);
}

TEST(Val, IgnoresTheUserLocale) {
  const QLocale saved;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_DOUBLE_EQ(Val(QStringLiteral("2.5")), 2.5);
  EXPECT_DOUBLE_EQ(StrictNumber(QStringLiteral("1,234.5")).value_or(-1), 1234.5);
  EXPECT_EQ(Str(2.5), " 2.5");
  QLocale::setDefault(saved);
}

TEST(Val, OfVariants) {
  EXPECT_EQ(Val(QVariant()), 0);
  EXPECT_EQ(Val(QVariant(true)), -1);
  EXPECT_EQ(Val(QVariant(2.5f)), 2.5);
  EXPECT_EQ(Val(QVariant(QStringLiteral("7 ft"))), 7);
  EXPECT_EQ(Val(QVariant(qint64(1) << 40)), double(qint64(1) << 40));
  EXPECT_EQ(Val(QVariant(QDate(2024, 1, 5))), 0);
}

// One list of number types: every integer and floating type (a char by its code) is a number,
// and Val takes it as it is; a Bool, a text that reads as a number and a date are not.
TEST(IsNumber, EveryNumberTypeAndNoOther) {
  const QVariant numbers[] = {QVariant(int(-7)),
                              QVariant(uint(7)),
                              QVariant(qint64(-7)),
                              QVariant(quint64(7)),
                              QVariant(double(7.5)),
                              QVariant(float(7.5f)),
                              QVariant::fromValue(short(-7)),
                              QVariant::fromValue(ushort(7)),
                              QVariant::fromValue(long(-7)),
                              QVariant::fromValue(ulong(7)),
                              QVariant::fromValue(char(7)),
                              QVariant::fromValue(static_cast<signed char>(-7)),
                              QVariant::fromValue(uchar(7))};
  for (const QVariant& v : numbers) {
    EXPECT_TRUE(IsNumber(v)) << v.metaType().name();
    EXPECT_EQ(Val(v), v.toDouble()) << v.metaType().name();
  }
  for (const QVariant& v : {QVariant(), QVariant(true), QVariant(QStringLiteral("7")), QVariant(QByteArray("7")),
                            QVariant(QDate(2024, 1, 5))})
    EXPECT_FALSE(IsNumber(v)) << v.typeName();
}

TEST(StrictNumber, TheWholeTextMustBeANumber) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  };
  const Case cases[] = {
      {"", false, 0},       {"abc", false, 0},   {"12", true, 12},          {" 12 ", true, 12},
      {"-3.5", true, -3.5}, {"+.5", true, 0.5},  {"5.", true, 5},           {"1e5", true, 1e5},
      {"1E-2", true, 0.01}, {"1e", false, 0},    {"1,234.5", true, 1234.5}, {"12,345,678", true, 12345678},
      {",5", false, 0},     {"5,", false, 0},    {"1,,2", false, 0},        {"12abc", false, 0},
      {"1 2", false, 0},    {"8 1/2", false, 0}, {"&H00FF", false, 0},      {".", false, 0},
      {"-", false, 0},      {"1e999", false, 0}, {"1.2.3", false, 0},       {"0630", true, 630},
  };
  for (const Case& c : cases) {
    const auto v = StrictNumber(QString::fromUtf8(c.text));
    EXPECT_EQ(v.has_value(), c.ok) << c.text;
    if (c.ok && v) {
      EXPECT_DOUBLE_EQ(*v, c.value) << c.text;
    }
    EXPECT_EQ(IsNumeric(QString::fromUtf8(c.text)), c.ok) << c.text;
  }
  EXPECT_DOUBLE_EQ(StrictNumber(QStringLiteral("1") + QString(199, QLatin1Char('0'))).value_or(0), 1e199);
  EXPECT_EQ(StrictNumberOr(QStringLiteral("x"), -7), -7);
}

// A comma that groups no thousands is a decimal comma, as users of one type it.
TEST(StrictNumber, ACommaThatGroupsNoThousandsIsADecimalComma) {
  const struct {
    const char* text;
    std::optional<double> expected;
  } cases[] = {{"9,8", 9.8},
               {"-0,75", -0.75},
               {"1,2345", 1.2345},
               {" 12,5 ", 12.5},
               {"9,8e2", 980},
               {"1,250", 1250},
               {"1,234,5", std::nullopt},
               {"1,5.2", std::nullopt},
               {"1,2,3", std::nullopt},
               // No thousands follow a zero.
               {"0,125", 0.125},
               {"-0,125", -0.125},
               {"00,125", 0.125},
               {"0,125,000", std::nullopt},
               {"10,125", 10125}};
  for (const auto& c : cases) {
    EXPECT_EQ(StrictNumber(QString::fromUtf8(c.text)), c.expected) << c.text;
    EXPECT_EQ(IsNumeric(QString::fromUtf8(c.text)), c.expected.has_value()) << c.text;
  }
}

// A box whose values never run into the thousands (a size of a tool, a bit, a liner, a casing)
// reads every comma as the decimal comma: "8,375" is 8.375, never 8375.
TEST(StrictNumber, ASizeNeverGroupsThousands) {
  const struct {
    const char* text;
    std::optional<double> grouped;
    std::optional<double> size;
  } cases[] = {{"8,375", 8375, 8.375},
               {"9,625", 9625, 9.625},
               {"5,875", 5875, 5.875},
               {"1,250", 1250, 1.25},
               {"215,900", 215900, 215.9},
               {"6,5", 6.5, 6.5},
               {"0,125", 0.125, 0.125},
               {"8.375", 8.375, 8.375},
               {"1,250.5", 1250.5, std::nullopt},
               {"12,345,678", 12345678, std::nullopt},
               {"1,2,3", std::nullopt, std::nullopt},
               {"9,8 t", std::nullopt, std::nullopt}};
  for (const auto& c : cases) {
    const QString text = QString::fromUtf8(c.text);
    EXPECT_EQ(StrictNumber(text, Thousands::Grouped), c.grouped) << c.text;
    EXPECT_EQ(StrictNumber(text, Thousands::Never), c.size) << c.text;
    const std::optional<QVariant> entered = EnteredNumber(text, Thousands::Never);
    EXPECT_EQ(entered.has_value(), c.size.has_value()) << c.text;
    if (entered && c.size) {
      EXPECT_DOUBLE_EQ(entered->toDouble(), *c.size) << c.text;
    }
  }
}

TEST(DifferenceAtOwnPrecision, NoNoiseOfEitherPrecision) {
  const struct {
    double a, b;
    double expected;
  } cases[] = {
      {2501.189, 2499.665, 1.524},
      {2510.638, 2499.665, 10.973},
      // Metric depths as a conversion of 8206, 8201 and 8237 ft stores them: the difference is
      // taken at the decimals the depths print with.
      {8206 * 0.3048, 8201 * 0.3048, 1.524},
      {8237 * 0.3048, 8201 * 0.3048, 10.973},
      // Depths kept as singles.
      {double(2501.189f), double(2499.665f), 1.524},
      {1050, 1000, 50},
      {1007.7, 1000.3, 7.4},
      {1049.9, 1050, -0.1},
      {1000.25, 1000, 0.25},  // the more precise of the two counts
      {0.3, 0.1, 0.2},
      {1049.9, 1049.9, 0},
      {0, 0, 0},
      {8388607.5, -8388607.5, 16777215},
      {1e20, 0, 1e20},
      {-3, 5, -8},
      {3.9e14, -3.9e14, 7.8e14},
  };
  for (const auto& c : cases) EXPECT_EQ(DifferenceAtOwnPrecision(c.a, c.b), c.expected) << c.a << " - " << c.b;
}

TEST(Str, BasicNumberText) {
  struct Case {
    double value;
    const char* expected;
  };
  const Case cases[] = {
      {0, " 0"},
      {3, " 3"},
      {-3, "-3"},
      {0.5, " .5"},
      {-0.5, "-.5"},
      {12.25, " 12.25"},
      {1.1, " 1.1"},
      {0.1 + 0.2, " .3"},
      {1e15, " 1E+15"},
      {123456789012345, " 123456789012345"},
      {1.5e20, " 1.5E+20"},
      {0.0001, " .0001"},
      {0.00001, " 1E-05"},
      {-2.5e-7, "-2.5E-07"},
      {100, " 100"},
  };
  for (const Case& c : cases) EXPECT_EQ(Str(c.value), QString::fromUtf8(c.expected)) << c.value;
  EXPECT_EQ(Str(3), " 3");
  EXPECT_EQ(Str(-12), "-12");
  EXPECT_EQ(Str(qint64(1) << 40), " 1099511627776");
  // A 32-bit float keeps its own seven digits.
  EXPECT_EQ(Str(0.3048f), " .3048");
  EXPECT_EQ(Str(1234567.f), " 1234567");
  EXPECT_EQ(Str(12345678.f), " 1.234568E+07");
  EXPECT_EQ(NumberText(0.5), "0.5");
  EXPECT_EQ(NumberText(-0.25), "-0.25");
  EXPECT_EQ(NumberText(8.845f), "8.845");
  // The plain number text writes every digit out: a number prints as itself.
  EXPECT_EQ(NumberText(185000000.f), "185000000");
  EXPECT_EQ(NumberText(1e15), "1000000000000000");
  EXPECT_EQ(NumberText(-1.5e20), "-150000000000000000000");
  EXPECT_EQ(NumberText(0.00001), "0.00001");
  EXPECT_EQ(NumberText(-2.5e-7f), "-0.00000025");
}

TEST(TypedNumber, TheStrictReadingElseTheLeadingNumber) {
  const struct {
    const char* text;
    std::optional<double> expected;
  } cases[] = {{"9,8", 9.8},
               {"22", 22},
               {"1,250", 1250},
               {"22 klbs", 22},
               {"", std::nullopt},
               {"  ", std::nullopt},
               {"abc", 0},
               // A unit after the number does not change how the number reads.
               {"9,8 t", 9.8},
               {"9,8 klbs", 9.8},
               {"12,5 klbs", 12.5},
               {"12,5klbs", 12.5},
               {" -0,75 t ", -0.75},
               {"1,250 klbs", 1250},
               {"0,125", 0.125},
               {"0,125 t", 0.125},
               {"9,8e1 t", 98},
               // No number by the strict rule before what follows: the leading number.
               {"1,5.2 t", 1},
               {"22-25 klbs", 22},
               {"1,234,5 t", 1}};
  for (const auto& c : cases) EXPECT_EQ(TypedNumber(QString::fromUtf8(c.text)), c.expected) << c.text;
}

// A box that takes a number reads its text once, for its check and for what it stores:
// nothing for a blank box, the number of the whole text, or no reading (refused) - never the
// leading digits of a text it accepts.
TEST(EnteredNumber, OneReadingForTheCheckAndTheStore) {
  const struct {
    const char* text;
    std::optional<double> number;  // empty: refused
  } cases[] = {
      {"6,5", 6.5}, {"1,250", 1250}, {"0,125", 0.125},      {"9,8 t", std::nullopt}, {"12 1/2", std::nullopt},
      {" 7 ", 7},   {"1e3", 1000},   {"abc", std::nullopt}, {"-2.5", -2.5},          {"1,234,5", std::nullopt}};
  for (const auto& c : cases) {
    const std::optional<QVariant> read = EnteredNumber(QString::fromUtf8(c.text));
    ASSERT_EQ(read.has_value(), c.number.has_value()) << c.text;
    if (c.number) {
      EXPECT_EQ(read->typeId(), QMetaType::Double) << c.text;
      EXPECT_DOUBLE_EQ(read->toDouble(), *c.number) << c.text;
    } else {
      EXPECT_TRUE(NotANumberMessage(QString::fromUtf8(c.text), "Liner").contains("Liner"));
    }
  }
  for (const char* blank : {"", "  "}) {
    const std::optional<QVariant> read = EnteredNumber(QString::fromUtf8(blank));
    ASSERT_TRUE(read.has_value());
    EXPECT_TRUE(read->isNull());
  }
}

// Money to the cent: rounded once, halves away from zero on the amount's decimal digits.
TEST(Cents, AmountsRoundOnceToTheCent) {
  const struct {
    double amount;
    qint64 cents;
  } cases[] = {
      {0, 0},
      {168263.8, 16826380},
      {116 * 1450.55, 16826380},
      {9876543.21, 987654321},
      {1.005, 101},
      {-1.005, -101},
      {2.675, 268},
      {0.004999, 0},
      {131072.025, 13107203},
      {1e13 + 0.25, 1000000000000025},
      {9007199254740992.0, 900719925474099200},
      {1e30, qint64(9.2e18)},
  };
  for (const auto& c : cases) EXPECT_EQ(Cents(c.amount), c.cents) << c.amount;
  EXPECT_EQ(AmountOfCents(16826380), 168263.8);
  EXPECT_EQ(AmountOfCents(-101), -1.01);
  EXPECT_EQ(AmountOfCents(900719925474099400), 9007199254740994.0);
  for (qint64 c : {qint64(1), qint64(99), qint64(123456789), qint64(1004480701)})
    EXPECT_EQ(Cents(AmountOfCents(c)), c) << c;
}
