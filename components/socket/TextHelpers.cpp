// The text helpers of Tornet: line ends, delimited fields, HTML and blanks.
#include <QStringList>

#include "components/TextBlanks.h"
#include "components/socket/Tornet.h"
#include "core/format/Number.h"

namespace kelvane::components {
namespace {

const QString kCRLF = QStringLiteral("\r\n");

QString trimLeadingBlanks(const QString& text) {
  qsizetype from = 0;
  while (from < text.size() && text.at(from) == QLatin1Char(' ')) ++from;
  return text.mid(from);
}

// One part of a dotted address: a number from 0 to 255 written exactly as the number
// itself would be written (no sign, no leading zeros, no blanks, no exponent).
bool isAddressPart(const QString& part) {
  if (part.isEmpty()) return false;
  const std::optional<double> value = StrictNumber(part);
  if (!value || *value < 0 || *value > 255) return false;
  // Writing the value back and comparing rules out other spellings of it: "010" is not how 10 is
  // written, so it is no address part.
  return NumberText(*value) == part;
}

}  // namespace

// Blanks around the address are ignored, and a text with fewer than three dots fails before a part
// is looked at.
bool Tornet::IsDotAddress(const QString& szAddress) {
  const QString address = TrimBlanks(szAddress);
  QStringList parts;
  qsizetype from = 0;
  for (int i = 0; i < 3; ++i) {
    const qsizetype dot = address.indexOf(QLatin1Char('.'), from);
    if (dot < 0) return false;
    parts << address.mid(from, dot - from);
    from = dot + 1;
  }
  parts << address.mid(from);
  for (const QString& part : parts) {
    if (!isAddressPart(part)) return false;
  }
  return true;
}

// Only the end of the text is looked at, so line ends further up stay as they are: "a\nb" becomes
// "a\nb\r\n", and an empty text becomes a lone CR LF.
QString Tornet::LFToCRLF(QString& Data) {
  if (Data.endsWith(QLatin1Char('\n'))) {
    if (!Data.endsWith(kCRLF)) Data.insert(Data.size() - 1, QLatin1Char('\r'));
  } else if (Data.endsWith(QLatin1Char('\r'))) {
    Data += QLatin1Char('\n');
  } else {
    Data += kCRLF;
  }
  return Data;
}

QString Tornet::LFToCRLF(const QString& Data) {
  QString copy = Data;
  // The named copy picks the overload that changes its argument; passing Data itself would call
  // this one again without end.
  return LFToCRLF(copy);
}

QString Tornet::TrimCRLF(QString& Data) {
  // CR LF is tested first because such a text also ends in LF, and taking only that would leave
  // the CR. One line end goes per call: "a\r\n\r\n" becomes "a\r\n".
  if (Data.endsWith(kCRLF)) {
    Data.chop(2);
  } else if (Data.endsWith(QLatin1Char('\n'))) {
    Data.chop(1);
  }
  return Data;
}

QString Tornet::TrimCRLF(const QString& Data) {
  QString copy = Data;
  return TrimCRLF(copy);
}

// Skips SegmentNumber - 1 delimiters, then takes what stands before the next one. For segment 3 of
// "a,b,,c" the start moves from 0 to 2 to 4, where the next comma is, so the field is empty; a
// segment past the end gives empty text too.
QString Tornet::ParseString(const QString& Data, const QString& Delimiter, qint16 SegmentNumber) {
  if (Delimiter.isEmpty()) return QString();
  qsizetype from = 0;
  for (int segment = 1; segment < SegmentNumber; ++segment) {
    const qsizetype at = Data.indexOf(Delimiter, from);
    if (at < 0) return QString();
    from = at + Delimiter.size();
  }
  const qsizetype end = Data.indexOf(Delimiter, from);
  return end < 0 ? Data.mid(from) : Data.mid(from, end - from);
}

QString Tornet::StripHTML(const QString& Data) {
  QString output;
  qsizetype from = 0;
  for (;;) {
    const qsizetype open = Data.indexOf(QLatin1Char('<'), from);
    if (open < 0) {
      output += Data.mid(from);
      break;
    }
    output += Data.mid(from, open - from);
    const qsizetype close = Data.indexOf(QLatin1Char('>'), open + 1);
    if (close < 0) break;  // an unfinished tag ends the text
    const QString tag = Data.mid(open + 1, close - open - 1);
    // The name ends at the first blank, so attributes do not matter: "p align=left" counts as P.
    const QString name = ParseString(tag, QStringLiteral(" "), 1).toUpper();
    if (name == QLatin1String("P") || name == QLatin1String("DL") ||
        (name.size() == 3 && name.startsWith(QLatin1String("/H")) && name.at(2) >= QLatin1Char('1') &&
         name.at(2) <= QLatin1Char('5'))) {
      output += kCRLF + kCRLF;
    } else if (name == QLatin1String("BR")) {
      output += kCRLF;
    } else if (name == QLatin1String("HR")) {
      output += kCRLF + QString(50, QLatin1Char('-')) + kCRLF;
    }
    from = close + 1;
  }

  // Every line end becomes CR LF; each line after a line end loses its leading blanks, and
  // the text its trailing ones.
  output.remove(QLatin1Char('\r'));
  const QStringList lines = output.split(QLatin1Char('\n'));
  // Without a line end the text goes back as it is, blanks at its ends included.
  if (lines.size() == 1) return output;
  QString result = lines.first();
  for (qsizetype i = 1; i < lines.size(); ++i) result += kCRLF + trimLeadingBlanks(lines.at(i));
  while (result.endsWith(QLatin1Char(' '))) result.chop(1);
  return result;
}

// Characters are replaced one for one and only the returned text is trimmed: "\ta\r\n" leaves " a
// " in Data and returns "a".
QString Tornet::SuperTrim(QString& Data) {
  for (const QChar c : {QChar(9), QChar(0), QChar(13), QChar(10)}) Data.replace(c, QLatin1Char(' '));
  return TrimBlanks(Data);
}

QString Tornet::SuperTrim(const QString& Data) {
  QString copy = Data;
  return SuperTrim(copy);
}

}  // namespace kelvane::components
