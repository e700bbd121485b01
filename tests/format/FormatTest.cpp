/*
 * Checks how numbers, dates, texts and nulls turn into text under a format picture, mostly through
 * tables of value, picture and expected result. The number tests cover rounding and the picture
 * syntax, first for doubles and then for floats. The variant tests show how the type of a value
 * decides whether the picture applies at all. The date tests first fix the system short date,
 * because several pictures depend on it, and the last two read stored date texts back into dates.
 */
#include <gtest/gtest.h>

#include "core/format/Format.h"
#include "core/settings/ShortDate.h"
#include "tests/support/TestSupport.h"

using namespace kelvane;

namespace {

struct NumberCase {
  double value;
  const char* picture;
  const char* expected;
};

}  // namespace

// Rounding works on the decimal digits of a value, with halves going away from zero. The double
// nearest 2.675 lies just below it, yet "0.00" gives 2.68. A negative that rounds to zero loses
// its sign, so -0.001 gives 0.00. Each comma after the last digit place divides by a thousand:
// 1500000 with "#,##0," gives 1,500. When the negative section is empty, the first section is used
// with a minus sign. Rounding can also carry into the exponent, as 9.99e5 with "0.0E+00" gives
// 1.0E+06.
TEST(FormatNumber, EveryPictureOfTheSystem) {
  const NumberCase cases[] = {
      // "0" and "#": whole numbers, halves away from zero; "#" drops a lone zero.
      {2.5, "0", "3"},
      {-2.5, "0", "-3"},
      {0.4, "0", "0"},
      {-0.4, "0", "0"},
      {1234.5, "0", "1235"},
      {2.5, "#", "3"},
      {0, "#", ""},
      {0.4, "#", ""},
      {-0.4, "#", ""},
      {584.5, "#", "585"},
      {-12.5, "#", "-13"},
      // fixed decimals
      {0.25, "0.0", "0.3"},
      {-0.25, "0.0", "-0.3"},
      {8.845, "0.00", "8.85"},
      {2.675, "0.00", "2.68"},
      {1.005, "0.00", "1.01"},
      {0, "0.00", "0.00"},
      {-0.001, "0.00", "0.00"},
      {0.5, "0.000", "0.500"},
      {0.30480, "0.0000", "0.3048"},
      {1.234565, "0.00000", "1.23457"},
      {99.995, "0.00", "100.00"},
      // "#" before the point: no leading zero
      {0.5, "#.0", ".5"},
      {12.34, "#.0", "12.3"},
      {0.5, "#.00", ".50"},
      {0, "#.00", ".00"},
      {-0.5, "#.00", "-.50"},
      {1234.567, "#.00", "1234.57"},
      {0.0625, "#.000", ".063"},
      {2.5, "#.0000", "2.5000"},
      // the point stays even with nothing after it
      {5, "#.", "5."},
      {0, "#.", "."},
      {584.6, "#.", "585."},
      {8, "0.#", "8."},
      {8.5, "0.#", "8.5"},
      {0.25, "0.#", "0.3"},
      {0.5, ".00", ".50"},
      {12.345, ".00", "12.35"},
      // thousands
      {1234567.891, "#,##0", "1,234,568"},
      {999.5, "#,##0", "1,000"},
      {0, "#,##0", "0"},
      {-1234, "#,##0", "-1,234"},
      {1234.5, "#,##0.00", "1,234.50"},
      {0.5, "#,##0.00", "0.50"},
      {1234.5, "$#,##0.00", "$1,234.50"},
      {-1234.5, "$#,##0.00", "-$1,234.50"},
      {1234.5, "#,##0.0", "1,234.5"},
      {12.5, "$#,###.00", "$12.50"},
      {0.25, "$#,###.00", "$.25"},
      {12345.6, "#,##0.00000     ", "12,345.60000     "},
      // named formats
      {1234.5, "Currency", "$1,234.50"},
      {-1234.5, "Currency", "($1,234.50)"},
      {0, "currency", "$0.00"},
      {3.14159, "Fixed", "3.14"},
      {1234.5, "Standard", "1,234.50"},
      {0.256, "Percent", "25.60%"},
      {1234.5, "Scientific", "1.23E+03"},
      {0.5, "General Number", "0.5"},
      {-1, "Yes/No", "Yes"},
      {0, "Yes/No", "No"},
      {1, "True/False", "True"},
      {0, "On/Off", "Off"},
      // other pictures the system uses
      {8, "0#", "08"},
      {37, "0#", "37"},
      {7, "00000", "00007"},
      {123456, "00000", "123456"},
      {12.5, "##", "13"},
      {3.25, "##.#", "3.3"},
      {0, "####0", "0"},
      {0.1234, "0%", "12%"},
      {1.23456789, "###########0.0######", "1.2345679"},
      {1234, "0.0##", "1234.0"},
      {1500000, "#,##0,", "1,500"},
      {1500000, "0,,.0", "1.5"},
      {-5, "0;(0)", "(5)"},
      {0, "0.0;(0.0);\"zero\"", "zero"},
      {-5, "0;;\"z\"", "-5"},
      {12, "\"No. \"0", "No. 12"},
      {12, "0\\%", "12%"},
      {0.000123, "0.00E+00", "1.23E-04"},
      {123456, "0.0E+0", "1.2E+5"},
      {9.99e5, "0.0E+00", "1.0E+06"},
      {0, "0.00E+00", "0.00E+00"},
      {1.5, "0.00e-00", "1.50e00"},
  };
  for (const NumberCase& c : cases) {
    EXPECT_EQ(Format(c.value, QString::fromUtf8(c.picture)), QString::fromUtf8(c.expected))
        << c.value << " with " << c.picture;
  }
  // 1e200 has no exact double, but the digits past its precision come out as zeros, not as the
  // digits of its binary value.
  EXPECT_EQ(Format(1e200, QStringLiteral("0")), QStringLiteral("1") + QString(200, QLatin1Char('0')));
}

// A float is formatted from the short decimal that stands for it, not from its widened double.
// 2.675f is really about 2.67499995, which would round to 2.67 if it were widened first.
TEST(FormatNumber, FloatsAtTheirOwnPrecision) {
  // 8.845f is 8.84500026... as a double; 0.3048f prints as 0.3048, not 0.30480000376.
  EXPECT_EQ(Format(8.845f, QStringLiteral("0.00")), "8.85");
  EXPECT_EQ(Format(0.3048f, QStringLiteral("0.0000000000")), "0.3048000000");
  EXPECT_EQ(Format(2.675f, QStringLiteral("#.00")), "2.68");
  EXPECT_EQ(Format(0.3048f), "0.3048");
  // The general number never takes an exponent: digits past a single's seven are zeros.
  EXPECT_EQ(Format(185000000.f), "185000000");
  // A float can hold 12345678 exactly, but only seven digits are kept, so the last 8 rounds up
  // into the tens.
  EXPECT_EQ(Format(12345678.f), "12345680");
  EXPECT_EQ(Format(1.5e-7f), "0.00000015");
  // A double follows the same rule and is written out in full, with no exponent.
  EXPECT_EQ(Format(1e15, QStringLiteral("General Number")), "1000000000000000");
}

// Text is formatted only when the whole of it reads as a number or a stored date; otherwise it
// comes back unchanged, as "8 1/2" and the impossible month in "2024-13-05" do. A null gives empty
// text unless the picture has a fourth section, which is the one for nulls. True counts as -1
// under a number picture.
TEST(FormatVariant, TextNullsAndOtherTypes) {
  struct Case {
    QVariant value;
    const char* picture;
    const char* expected;
  };
  const Case cases[] = {
      {QVariant(QStringLiteral("12.345")), "0.00", "12.35"},
      {QVariant(QStringLiteral(" 1,234.5 ")), "#,##0", "1,235"},
      {QVariant(QStringLiteral("abc")), "0.00", "abc"},
      {QVariant(QStringLiteral("")), "#.00", ""},
      {QVariant(QStringLiteral("8 1/2")), "0.00", "8 1/2"},
      {QVariant(QStringLiteral("Riser")), "#.0", "Riser"},
      {QVariant(QStringLiteral("2024-01-05")), "dd-MMM-yyyy", "05-Jan-2024"},
      {QVariant(QStringLiteral("2024-01-05 13:07:09")), "hh:nn:ss", "13:07:09"},
      {QVariant(QStringLiteral("2024-13-05")), "dd-MMM-yyyy", "2024-13-05"},
      {QVariant(), "0.00", ""},
      {QVariant(QMetaType(QMetaType::Double)), "0.00", ""},
      {QVariant(), "0;-0;0;\"none\"", "none"},
      {QVariant(true), "0", "-1"},
      {QVariant(false), "Yes/No", "No"},
      {QVariant(true), "", "True"},
      {QVariant(42), "", "42"},
      {QVariant(qint64(1234567890123)), "#,##0", "1,234,567,890,123"},
      {QVariant(2.5f), "0", "3"},
      {QVariant(3.75), "", "3.75"},
      {QVariant(QStringLiteral("3.75")), "", "3.75"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Format(c.value, QString::fromUtf8(c.picture)), QString::fromUtf8(c.expected))
        << c.value.toString().toStdString() << " with " << c.picture;
}

// A stored number a report prints without a picture reads as a single: a converted value or a
// difference of two depths without its float noise; a picture, text and other types as Format.
TEST(FormatVariant, PrintedValuesAtASinglesPrecision) {
  // 19650.05745 keeps seven digits and prints as 19650.06. With a picture the stored value is used
  // instead: 240403.75 under "0.00" keeps its eight digits, where seven would give 240403.8. Text
  // without a picture keeps its digits as stored, and "9,8" under "0.0" is read with a decimal
  // comma.
  const struct {
    QVariant value;
    const char* picture;
    const char* expected;
  } cases[] = {
      {QVariant(10.6679999999997), "", "10.668"},
      {QVariant(3156.204 - 3151.632), "", "4.572"},
      {QVariant(19650.05745), "", "19650.06"},
      {QVariant(1174.29872), "", "1174.299"},
      {QVariant(14.7828), "", "14.7828"},
      {QVariant(30.0), "", "30"},
      {QVariant(0.5), "", "0.5"},
      {QVariant(240403.75), "0.00", "240403.75"},
      {QVariant(QStringLiteral("19650.05745")), "", "19650.05745"},
      {QVariant(QMetaType(QMetaType::Double)), "", ""},
      {QVariant(42), "", "42"},
      // Longer than a single's seven digits: whole, from the stored value, never with an
      // exponent.
      {QVariant(185000000.0), "", "185000000"},
      {QVariant(123456789.0), "", "123456789"},
      {QVariant(-98765432.5), "", "-98765432.5"},
      {QVariant(1e20), "", "100000000000000000000"},
      {QVariant(0.00001), "", "0.00001"},
      {QVariant(QStringLiteral("185000000")), "#", "185000000"},
      {QVariant(QStringLiteral("9,8")), "0.0", "9.8"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PrintedValue(c.value, QString::fromUtf8(c.picture)), QString::fromUtf8(c.expected))
        << c.value.toString().toStdString() << " with " << c.picture;
}

TEST(FormatDate, PicturesAndNamedFormats) {
  kelvane::test::IsolatedFolders folders;
  folders.create();
  // Short Date, ddddd, General Date and the empty picture all follow this setting, so it is fixed
  // before their expected texts are compared.
  ASSERT_TRUE(SetSystemShortDateFormat(QStringLiteral("yyyy/MM/dd")));
  // 5 January 2024 is a Friday, hence 6 for "w", which counts from Sunday as 1. The day and the
  // month differ, so swapping them would show.
  const QDateTime when(QDate(2024, 1, 5), QTime(13, 7, 9));
  const QDate day(2024, 1, 5);
  struct Case {
    const char* picture;
    const char* expected;
  };
  // Letter case doesn't matter in these pictures, and with no hour or seconds beside it "mm" is
  // the month. General Date prints no time here because a plain date has none.
  const Case dateCases[] = {
      {"dd-MMM-yyyy", "05-Jan-2024"},
      {"DD-MMM-YY", "05-Jan-24"},
      {"d-mmm-yy", "5-Jan-24"},
      {"mm/dd/yy", "01/05/24"},
      {"MMM dd yyyy", "Jan 05 2024"},
      {"yyyy/MM/dd", "2024/01/05"},
      {"dd/MM/yy", "05/01/24"},
      {"yyyy-mm-dd", "2024-01-05"},
      {"DD-MMM-YYYY", "05-Jan-2024"},
      {"d-mmm", "5-Jan"},
      {"dddd d mmmm", "Friday 5 January"},
      {"ddd", "Fri"},
      {"Long Date", "Friday, January 05, 2024"},
      {"LONG DATE", "Friday, January 05, 2024"},
      {"Medium Date", "05-Jan-24"},
      {"MEDIUM DATE", "05-Jan-24"},
      {"Short Date", "2024/01/05"},
      {"SHORT DATE", "2024/01/05"},
      {"ddddd", "2024/01/05"},
      {"", "2024/01/05"},
      {"General Date", "2024/01/05"},
      {"q", "1"},
      {"y", "5"},
      {"w", "6"},
      {"ww", "1"},
      {"\"Day\" d", "Day 5"},
  };
  for (const Case& c : dateCases)
    EXPECT_EQ(Format(day, QString::fromUtf8(c.picture)), QString::fromUtf8(c.expected)) << c.picture;
  // Next to an hour or seconds, "mm" means minutes: "mm:ss" gives 07:09. The hour runs to 24
  // unless the picture has an AM/PM marker, and the marker's case and length carry over to the
  // result.
  const Case timeCases[] = {
      {"hh:mm", "13:07"},
      {"hhmm", "1307"},
      {"h:n:ss", "13:7:09"},
      {"HH:MM:SS", "13:07:09"},
      {"h:mm AM/PM", "1:07 PM"},
      {"h:mm am/pm", "1:07 pm"},
      {"h a/p", "1 p"},
      {"Short Time", "13:07"},
      {"Long Time", "1:07:09 PM"},
      {"Medium Time", "01:07 PM"},
      {"mm:ss", "07:09"},
      {"General Date", "2024/01/05 1:07:09 PM"},
      {"dd-mmm-yyyy hh:nn", "05-Jan-2024 13:07"},
  };
  for (const Case& c : timeCases)
    EXPECT_EQ(Format(when, QString::fromUtf8(c.picture)), QString::fromUtf8(c.expected)) << c.picture;
  // Half past midnight is hour 0, which a twelve-hour clock shows as 12.
  EXPECT_EQ(Format(QDateTime(QDate(2024, 1, 5), QTime(0, 30)), QStringLiteral("h AMPM")), "12 AM");
  // An invalid date gives empty text, as a null does.
  EXPECT_EQ(Format(QDate(), QStringLiteral("dd-MMM-yyyy")), "");
  // The short date follows the program-wide setting.
  ASSERT_TRUE(SetSystemShortDateFormat(QStringLiteral("dd/MM/yy")));
  EXPECT_EQ(Format(day, QStringLiteral("Short Date")), "05/01/24");
  // Basic's date serial for a number given a date picture.
  EXPECT_EQ(Format(45296.5, QStringLiteral("dd-mmm-yyyy hh:nn")), "05-Jan-2024 12:00");
}

// Stored dates run year, month, day with hyphens. Single-digit months and days are accepted, and
// so is a T before the time; a text without a time means midnight. A day-first date with slashes
// and a day missing from the calendar both give an invalid result.
TEST(FormatDate, StoredDateTexts) {
  EXPECT_EQ(DateTimeFromText(u"2024-01-05"), QDateTime(QDate(2024, 1, 5), QTime(0, 0)));
  EXPECT_EQ(DateTimeFromText(u"2024-1-5T06:30"), QDateTime(QDate(2024, 1, 5), QTime(6, 30)));
  EXPECT_FALSE(DateTimeFromText(u"05/01/2024").isValid());
  EXPECT_FALSE(DateTimeFromText(u"2024-02-30").isValid());
  EXPECT_FALSE(DateTimeFromText(u"").isValid());
}

// The date alone reads every text as the date-time does.
TEST(FormatDate, TheDateAloneIsTheDateOfTheDateTime) {
  // QDate() marks the texts that must be refused, whether for a bad separator, a stray letter or a
  // date that doesn't exist. Spaces around the text and a time after the date don't matter.
  const struct {
    const char16_t* text;
    QDate date;
  } cases[] = {
      {u"2024-01-05", QDate(2024, 1, 5)},
      {u"2024-12-31", QDate(2024, 12, 31)},
      {u"0999-03-04", QDate(999, 3, 4)},
      {u"2024-1-5", QDate(2024, 1, 5)},
      {u" 2024-01-05 ", QDate(2024, 1, 5)},
      {u"2024-01-05 06:30", QDate(2024, 1, 5)},
      {u"2024-02-30", QDate()},
      {u"2024-13-01", QDate()},
      {u"2024-00-10", QDate()},
      {u"2024/01/05", QDate()},
      {u"2024-01-0x", QDate()},
      {u"20a4-01-05", QDate()},
      {u"", QDate()},
  };
  for (const auto& c : cases) {
    const QString text = QString::fromUtf16(c.text);
    EXPECT_EQ(DateFromText(text), c.date) << text.toStdString();
    // An invalid date-time has a null date, which equals QDate(), so refused texts are compared
    // here in the same way as accepted ones.
    EXPECT_EQ(DateTimeFromText(text).date(), c.date) << text.toStdString();
  }
}
