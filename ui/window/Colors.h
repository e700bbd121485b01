#pragma once
// Colours as the system keeps them: Basic colour values, 32-bit numbers in blue-green-red
// order (&HFF0000 is blue, &H0000FF red), written in the settings file in decimal or as
// "&H" hexadecimal text. Every conversion between them and Qt colours happens here.

#include <QColor>
#include <QString>
#include <array>
#include <optional>

namespace kelvane {

// The colour an empty report-colour key gives (&HFFFF00, cyan).
inline constexpr quint32 kDefaultSchemeColor = 0xFFFF00;

// A Basic colour value as a Qt colour, and back.
QColor BasicColor(quint32 value);
quint32 BasicColorValue(const QColor& color);

// The value of a colour text: "&H0000FF" (hexadecimal, an "&" after the digits allowed),
// "255" or "-1" (decimal, the whole number at its start); empty for an empty text, a text
// that does not begin with a number or a value beyond 32 bits.
std::optional<quint32> ParseBasicColor(const QString& text);
// The text the settings file keeps for a colour: "&H" and the hexadecimal digits ("&HFF").
QString BasicColorText(quint32 value);

// The report colours an installation starts with, in key order (BG0, FG0 … FG3, BG4): dark
// headings on light bands.
const std::array<quint32, 9>& DefaultReportColors();
// Writes the default of each report-colour key that section DATABASE of the settings file
// lacks (an empty key counts as lacking: writing an empty value removes a key), so that a
// fresh installation prints legible headings; a colour the user set stays as it is.
void InstallDefaultReportColors();

// Fills the session's SchemeColors, entries 0 to 8, from the keys BG0, FG0, BG1, FG1, BG2,
// FG2, BG3, FG3 and BG4 of section DATABASE of the settings file; an empty key gives
// &HFFFF00, a text that is not a number 0.
void LoadScreenColors();

}  // namespace kelvane
