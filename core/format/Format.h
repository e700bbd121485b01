#pragma once
// Basic's Format: the one way the system turns numbers and dates into text, so that a value
// reads the same in every window, grid, report and file.
//
// Number pictures: "0" is a digit always shown, "#" a digit shown only when significant (so
// "#.00" writes 0.5 as ".50" and "#" writes 0 as ""), "." the decimal point (kept even with no
// decimals: "0.#" writes 8 as "8."), "," between digits groups thousands and before the point
// divides by 1000, "%" multiplies by 100, "E+00"/"E-00" give an exponent, "\x" and "..."
// are literal, and up to four sections separated by ";" serve positive, negative, zero and
// null values. Halves round away from zero on the decimal digits of the value (2.675 at two
// decimals gives 2.68). A value that rounds to zero carries no minus sign.
// Named number formats: "General Number", "Currency" ("$#,##0.00;($#,##0.00)"), "Fixed",
// "Standard", "Percent", "Scientific", "Yes/No", "True/False", "On/Off".
//
// Date pictures, letters in either case: d dd ddd dddd, m mm mmm mmmm (minutes right after an
// hour or right before seconds), yy yyyy, y (day of year), q, w ww, h hh, n nn, s ss,
// AM/PM am/pm A/P a/p AMPM, ddddd (short date), dddddd (long date), ttttt (long time), c;
// "/" and ":" stand for themselves. Month and day names are English. Named date formats:
// "General Date", "Long Date" ("Friday, January 05, 2024"), "Medium Date" ("05-Jan-24"),
// "Short Date" (the system's short date format), "Long Time", "Medium Time", "Short Time".
// Names are matched without regard to case.
//
// Text is formatted as the number it holds (strict reading), else as the date it holds in
// the stored form "yyyy-MM-dd" (optionally with a time); any other text passes through
// unchanged, as does any value a picture cannot apply to.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>
#include <optional>

namespace kelvane {

QString Format(const QVariant& value, const QString& picture = QString());
QString Format(double value, const QString& picture = QString());
// 32-bit floats are taken at their own precision (7 digits), as Basic does for Single.
QString Format(float value, const QString& picture = QString());
QString Format(int value, const QString& picture = QString());
QString Format(qint64 value, const QString& picture = QString());
QString Format(const QDate& value, const QString& picture = QString());
QString Format(const QDateTime& value, const QString& picture = QString());
QString Format(const QTime& value, const QString& picture = QString());

// A stored value as a report prints it: with `picture` when there is one; a number without one
// at a single's precision (at most 7 significant digits), as the system holds its stored
// numbers, so that a converted value or a difference of two depths never prints its float
// noise ("10.668", not "10.6679999999997"); a whole part longer than a single's digits prints
// whole (185000000, 123456789). No number prints with an exponent without a picture asking
// for one. Anything else as Format writes it.
QString PrintedValue(const QVariant& value, const QString& picture = QString());

// The date a stored text holds: "yyyy-MM-dd", optionally followed by a time; invalid otherwise.
QDateTime DateTimeFromText(QStringView text);
// The same text's date alone, for lists of many days: no date-time is made for a plain
// "yyyy-MM-dd" (the local time zone is not consulted).
QDate DateFromText(QStringView text);
// A plain "yyyy-MM-dd" of ASCII digits, the form days are stored in, as its date (invalid
// for an impossible day); none for any other text.
std::optional<QDate> PlainStoredDate(QStringView text);

}  // namespace kelvane
