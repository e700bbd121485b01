#pragma once
// The two readings of text as a number, and the Basic-style number text, that every
// window, grid, report and file of the system shares. Both readings use the C locale:
// a file or a database written on one machine reads the same on every other.

#include <QString>
#include <QStringView>
#include <QVariant>
#include <optional>

namespace kelvane {

// Leading-number reading; never fails. Leading blanks are skipped, then an optional sign,
// digits with at most one decimal point and an optional exponent (E or D) are read, blanks
// between the characters of the number being skipped; reading stops at the first character
// that cannot continue the number. A text that does not begin with a number gives 0, and so
// does a number too large for a double. Val("12 1/2") = 12, Val("1,234.5") = 1, Val("") = 0.
double Val(QStringView text);
inline double Val(const QString& text) { return Val(QStringView(text)); }
inline double Val(const char* text) { return Val(QString::fromUtf8(text)); }
// True when the variant holds one of the number types (any integer or floating type, a char
// as its code), not a text that reads as one and not a Bool. The one list of them that every
// reading of a variant as a number uses.
bool IsNumber(const QVariant& value);
// A number held in a variant is taken as it is (true is -1); text is read as above; a null
// or any other value is 0.
double Val(const QVariant& value);

// Strict reading: the whole text, blanks around it aside, must be one number: an optional
// sign, digits (a "," before each group of three digits of the whole part groups thousands),
// an optional decimal point with digits and an optional exponent. Empty when it is not one.
// A comma that groups no thousands is the decimal mark users of a decimal comma type: "9,8"
// is 9.8, "0,75" is 0.75 and "0,125" is 0.125 (no thousands follow a zero), while "1,250" and
// "12,345,678.5" group thousands; a text with a decimal point, or thousands already grouped,
// takes no decimal comma ("1,234,5" and "1,5.2" are no numbers). Every reading of a typed
// number (the reports' pictures, the activity statistics, the summary tables' ranges) goes
// through this rule, so a value reads the same everywhere.
std::optional<double> StrictNumber(QStringView text);
inline std::optional<double> StrictNumber(const QString& text) { return StrictNumber(QStringView(text)); }

// Whether the values of a box run into the thousands. Where they do (depths, weights, prices)
// a comma before three digits groups them, as above: "1,250" is 1250. Where they never do (the
// size of a tool, a bit, a liner or a casing, in inches or millimetres) every comma is the
// decimal comma a metric crew writes: "8,375" is 8.375, and "1,250.5" is no number.
enum class Thousands { Grouped, Never };
std::optional<double> StrictNumber(QStringView text, Thousands thousands);
// The strict reading, or `fallback` when the text is not a number.
double StrictNumberOr(QStringView text, double fallback);
inline double StrictNumberOr(const QString& text, double fallback) {
  return StrictNumberOr(QStringView(text), fallback);
}
// True when the strict reading succeeds (Basic's IsNumeric for text).
bool IsNumeric(QStringView text);
inline bool IsNumeric(const QString& text) { return IsNumeric(QStringView(text)); }

// What a box that takes a number holds, read once for its check and for what it stores: a
// null variant for a blank box, else the number of the whole text by the strict reading, as a
// double ("6,5" is 6.5, "1,250" is 1250, " 7 " is 7). Empty when the text is not wholly one
// number ("9,8 t", "12 1/2", "abc"): the box refuses it (NotANumberMessage) and keeps what it
// held, never its leading digits.
// A box whose values never run into the thousands reads its text with Thousands::Never.
std::optional<QVariant> EnteredNumber(QStringView text, Thousands thousands = Thousands::Grouped);
inline std::optional<QVariant> EnteredNumber(const QString& text, Thousands thousands = Thousands::Grouped) {
  return EnteredNumber(QStringView(text), thousands);
}
// The words of a box named `name` that refuses `text` as a number.
QString NotANumberMessage(const QString& text, const QString& name);

// A number kept as typed in a text field (WOB): the strict reading, decimal comma and all; a
// unit after the number does not change how it reads ("9,8 t" is 9.8, "1,250 klbs" 1250);
// else the leading number (Val). Empty for a blank text.
std::optional<double> TypedNumber(QStringView text);

// Basic's number text: a leading blank for a number that is not negative ("-" otherwise),
// no leading zero before the decimal point (" .5"), and no trailing zeros. Doubles keep 15
// significant digits, 32-bit floats 7; very large or small numbers take the form " 1E+20"
// (Basic's own Str, which the system uses for counts and numbers in names).
QString Str(double value);
QString Str(float value);
QString Str(int value);
QString Str(qint64 value);

// The same text without the blank a positive number gets ("General Number" keeps the
// leading zero: 0.5 gives "0.5"), and never with an exponent: a number prints as itself,
// 185000000 and not "1.85E+08", 0.00001 and not "1E-05" (digits past the precision kept are
// zeros). Used wherever a number is written as plain text.
QString NumberText(double value);
QString NumberText(float value);

// An amount of money in whole cents, rounded once: halves away from zero on the amount's
// decimal digits, as a picture of two decimals rounds it (1.005 is 101 cents, 116 x 1,450.55
// is 16,826,380). Amounts beyond what a 64-bit count of cents holds are held at its ends.
qint64 Cents(double amount);
// The amount a count of cents stands for: the double nearest to it (168263.8 for 16,826,380).
double AmountOfCents(qint64 cents);

// The value a 32-bit float stands for, as a double: the shortest decimal that reads back as
// the same float (0.1f gives 0.1, not 0.100000001490116), for storing and computing with it.
double SingleToDouble(float value);

}  // namespace kelvane
