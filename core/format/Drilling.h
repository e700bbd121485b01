#pragma once
// The small routines nearly every window and report calls on the texts users type: sizes
// written with fractions, clock times, rates of penetration, end depths, the dry weight of
// a BHA component and the fields of a delimited text.

#include <QString>
#include <QVariant>
#include <optional>

namespace kelvane {

// A size text as a number: "8.5", "8 1/2", "8-1/2" (also with "\" as the fraction bar) give
// 8.5; one leading blank is ignored; a "-" counts as a blank, so a minus sign is lost. A text
// holding "." together with a fraction bar or a blank gives -1; a fraction without a whole
// part before it ("1/2") gives -1 after a beep; a zero denominator gives 0; a text that is
// wholly a number gives it by the strict reading of a size, whose comma is always the decimal
// comma ("6,5" is 6.5, "8,375" is 8.375: no size runs into the thousands), as a size box's
// check reads it; any other text gives its leading-number value (so "" and "abc" give 0).
float FractionToNumber(const QString& size);

// A size as a box that takes sizes checks it, blanks around it aside: a number by the strict
// reading of a size that is not negative ("8.5", "6,5", "8,375" as 8.375, "1e3"), or a whole
// number and a fraction with a
// blank or a dash between them ("8 1/2", "8-1/2", "8 1\2") whose denominator is not 0.
// FractionToNumber reads an accepted text as the same number. Empty for a blank text and for
// any other ("9,8 t", "1/2", "8.5 1/2", "abc"), which the box refuses (NotASizeMessage).
std::optional<double> SizeNumber(const QString& text);
// The words of a box named `name` that refuses `text` as a size.
QString NotASizeMessage(const QString& text, const QString& name);

// A size text in the one form it is stored and printed in, blanks around it aside: a number as
// the size reading takes it, written with the decimal point and the digits as typed ("8,750"
// gives "8.750", "6,5" gives "6.5"); a fraction ("8 1/2"), a text the size reading refuses and a
// blank text as they are. A size box stores this form, so that every later reader meets one
// form; a report or window shows a stored size text in it, since files of earlier versions and
// job files of other installations may hold "8,750", which the general reading of a number
// takes for 8750. Both readings of a number read the stored form alike.
QString SizeText(const QString& text);
// A stored size as every report and window reads it: a text in the form SizeText gives; a
// number or a null as it is.
QVariant StoredSize(const QVariant& stored);

// Hours from start to end, each time read as hours = the first two characters and
// minutes = the last two ("0630", "06:30"). No wrap at midnight: "2300" to "0100" is -22,
// and "2400" counts as 24 hours. An empty text is 00:00.
float GetDeltaTime(const QString& startTime, const QString& endTime);

// Rate of penetration in depth units per hour: a float, or the integer 0 when any text is
// empty or the hours are 0.
QVariant CalcROP(const QString& startDepth, const QString& endDepth, const QString& startTime, const QString& endTime);

// Start depth + the whole part (toward minus infinity) of rate x hours; the start depth
// alone when any text is empty. A rate that is not a number counts as 0.
float CalcEndDepth(const QString& startDepth, const QString& rateOfPenetration, const QString& startTime,
                   const QString& endTime);

// The stand-pipe pressure difference, on bottom - off bottom, rounded to a whole number as
// the activity log shows and stores it. A text that is empty or not a number ("-", "1/2")
// counts as 0.
float CalcPressDiff(const QString& offBottom, const QString& onBottom);
float CalcPressDiff(double offBottom, double onBottom);

// The unit factors of the current job that the weight of a component needs (a job value is
// the oilfield value times the factor). A LENGTH, OD or ID factor of 0 counts as 1.
struct ItemWeightFactors {
  float length = 1;
  float od = 1;
  float id = 1;
  float weight = 1;
};

// The dry weight of one BHA component in the job's weight unit, as the text of a whole
// number ("" when it rounds to 0), or "-1" for a bit, motor or MWD tool without any
// diameter. Drill pipe and heavy-weight pipe with a weight per length (in the job's units,
// as the catalogue's job-unit columns give it) weigh length x weight per length; everything else is a steel tube of the OD and ID. An OD or ID that FractionToNumber
// cannot read counts as -1 and sets `*badDiameter` (when given), for the caller to tell the user.
QString CalcItemWeight(const QString& toolGroup, const QString& idText, const QString& odText,
                       const QString& weightPerLength, const QString& lengthText, const ItemWeightFactors& factors,
                       bool* badDiameter = nullptr);

// units::CalcItemWeight (core/units/Units.h) takes the factors of the current job's units.

// Field n (from 1) of a text split at the delimiter; a delimiter at the very end makes no
// empty last field. An empty (invalid) variant for an empty text, n below 1 or a text with
// fewer than n fields; callers read it as "" or 0.
QVariant GetDelimitedField(const QString& text, int n, QChar delimiter);

}  // namespace kelvane
