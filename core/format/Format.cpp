/*
 * Turns numbers, dates, times and variants into text under Basic-style pictures, and reads stored
 * dates back from text. The public Format overloads reduce their argument to a double with a digit
 * count, or to a QDate and QTime pair, then hand it to formatNumber or formatDateTime. Both first
 * resolve named formats by calling themselves with an explicit picture; after that a number
 * picture is split into sections and rendered by position, while a date picture becomes tokens
 * written from left to right. A numeric value under a date picture crosses from the first path to
 * the second. The state kept between calls is per thread: two caches keyed by picture.
 */
#include "core/format/Format.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "core/format/Decimal.h"
#include "core/format/Number.h"
#include "core/settings/ShortDate.h"

namespace kelvane {
namespace {

using format_detail::Decimal;

// Significant decimal digits at which a value is taken before a picture rounds it. formatNumber
// also compares its digit count with kFloatDigits to tell a single from a double.
constexpr int kDoubleDigits = 15;
constexpr int kFloatDigits = 7;

bool named(const QString& picture, const char* name) {
  return picture.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// The picture's sections, split at ";" outside quotes and escapes.
QStringList sections(const QString& picture) {
  // Quotes and backslashes stay in the pieces, because numberTokens interprets them again. An
  // empty picture still gives one empty section, so index 0 exists for the callers.
  QStringList out;
  QString current;
  bool quoted = false;
  for (qsizetype i = 0; i < picture.size(); ++i) {
    const QChar c = picture[i];
    if (c == QLatin1Char('"')) {
      quoted = !quoted;
    } else if (c == QLatin1Char('\\') && !quoted && i + 1 < picture.size()) {
      // The escaped character is copied along with its backslash, so "\;" neither ends the section
      // nor loses its escape.
      current += c;
      current += picture[++i];
      continue;
    } else if (c == QLatin1Char(';') && !quoted) {
      out << current;
      current.clear();
      continue;
    }
    current += c;
  }
  out << current;
  return out;
}

// ---- numbers -------------------------------------------------------------------------

struct NumToken {
  enum Kind { Zero, Hash, Point, Comma, Percent, Exp, Literal } kind;
  QString text;  // literal text, or "E+", "e-" ...
};

// Breaks one section into tokens whose positions matter later: renderNumber refers to digits,
// point and exponent by index. Only the first point becomes a Point; a later one is literal text.
std::vector<NumToken> numberTokens(const QString& section) {
  std::vector<NumToken> tokens;
  bool point = false;
  for (qsizetype i = 0; i < section.size(); ++i) {
    const QChar c = section[i];
    if (c == QLatin1Char('"')) {
      const qsizetype end = section.indexOf(QLatin1Char('"'), i + 1);
      // An unclosed quote takes the rest of the section as its text.
      const qsizetype stop = end < 0 ? section.size() : end;
      tokens.push_back({NumToken::Literal, section.mid(i + 1, stop - i - 1)});
      i = stop;
    } else if (c == QLatin1Char('\\')) {
      if (i + 1 < section.size()) tokens.push_back({NumToken::Literal, QString(section[++i])});
    } else if (c == QLatin1Char('0')) {
      tokens.push_back({NumToken::Zero, QString()});
    } else if (c == QLatin1Char('#')) {
      tokens.push_back({NumToken::Hash, QString()});
    } else if (c == QLatin1Char('.') && !point) {
      point = true;
      tokens.push_back({NumToken::Point, QString()});
    } else if (c == QLatin1Char(',')) {
      tokens.push_back({NumToken::Comma, QString()});
    } else if (c == QLatin1Char('%')) {
      tokens.push_back({NumToken::Percent, QString()});
    } else if ((c == QLatin1Char('E') || c == QLatin1Char('e')) && i + 1 < section.size() &&
               (section[i + 1] == QLatin1Char('+') || section[i + 1] == QLatin1Char('-'))) {
      // The letter and sign are kept as written, since the output repeats the letter's case and
      // the sign decides whether "+" is shown. An E without a sign behind it is plain text.
      tokens.push_back({NumToken::Exp, section.mid(i, 2)});
      ++i;
      point = true;  // a point after the exponent is literal
    } else {
      tokens.push_back({NumToken::Literal, QString(c)});
    }
  }
  return tokens;
}

bool isDigitToken(const NumToken& t) { return t.kind == NumToken::Zero || t.kind == NumToken::Hash; }

// A comma goes before a digit when the count of digits from there to the end is a multiple of
// three: in "1234567" that is at indexes 1 and 4, giving "1,234,567". The i > 0 test keeps "123"
// from starting with one.
QString groupThousands(const QString& digits) {
  QString out;
  const qsizetype n = digits.size();
  for (qsizetype i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += QLatin1Char(',');
    out += digits[i];
  }
  return out;
}

// One section applied to a value that is not negative (`negative` asks for the minus sign).
QString renderNumber(Decimal d, const QString& section, bool negative) {
  const std::vector<NumToken> tokens = numberTokens(section);
  const size_t n = tokens.size();
  // The value n stands for "not present", so without a point or an exponent the whole part runs to
  // the end of the tokens.
  size_t pointAt = n, expAt = n;
  for (size_t i = 0; i < n; ++i) {
    if (tokens[i].kind == NumToken::Point && pointAt == n) pointAt = i;
    if (tokens[i].kind == NumToken::Exp && expAt == n) expAt = i;
  }
  const size_t intEnd = std::min(pointAt, expAt);  // tokens [0, intEnd) form the whole part
  const size_t fracEnd = expAt;

  std::vector<size_t> intSlots, fracSlots;
  int expZeros = 0;
  bool grouping = false, percent = false;
  int scale = 0;
  for (size_t i = 0; i < n; ++i) {
    const NumToken& t = tokens[i];
    if (t.kind == NumToken::Percent) percent = true;
    if (isDigitToken(t)) {
      if (i < intEnd) intSlots.push_back(i);
      else if (i < fracEnd) fracSlots.push_back(i);
      else if (t.kind == NumToken::Zero) ++expZeros;
    }
    // A comma followed by another digit placeholder before the point turns on grouping; otherwise
    // it counts as one division by 1000. "#,##0," has one of each and writes 1234567 as "1,235".
    if (t.kind == NumToken::Comma && i < intEnd) {
      bool digitAfter = false;
      for (size_t j = i + 1; j < intEnd; ++j) digitAfter = digitAfter || isDigitToken(tokens[j]);
      if (digitAfter) grouping = true;
      else ++scale;
    }
  }
  // The leftmost "0" of the whole part sets the least number of digits, counting the "#" places to
  // its right too: "#0#" asks for two, so 5 gives "05".
  int minInt = 0;
  for (size_t k = 0; k < intSlots.size(); ++k)
    if (tokens[intSlots[k]].kind == NumToken::Zero) {
      minInt = int(intSlots.size() - k);
      break;
    }
  const int maxDec = int(fracSlots.size());
  // The last "0" after the point sets how many decimals must stay: "0.0##" keeps at least one and
  // allows three, so 1.5 gives "1.5".
  int minDec = 0;
  for (size_t k = 0; k < fracSlots.size(); ++k)
    if (tokens[fracSlots[k]].kind == NumToken::Zero) minDec = int(k) + 1;

  // Scaling comes before rounding, so that the picture's decimals apply to the number as shown:
  // 0.12345 under "0.0%" is rounded as 12.345 and gives "12.3%". Several percent signs still scale
  // once, though each is printed.
  if (percent) d.shift(2);
  d.shift(-3 * scale);
  int exponent = 0;
  if (expAt < n) {
    const int intCount = int(intSlots.size());
    if (!d.isZero()) {
      // Chooses the exponent that leaves as many whole digits as there are placeholders before the
      // point. 12345 has d.exp 4: "0.00E+00" gives "1.23E+04", while "##0.0E+0" takes exponent 2
      // and gives "123.5E+2". Zero has no leading digit to place and keeps exponent 0.
      exponent = d.exp - (intCount - 1);
      d.shift(-exponent);
      d.roundToDecimals(maxDec);
      // Rounding can carry into a new digit: 9.999 at two decimals becomes 10.00. One more shift
      // restores the width and raises the exponent, giving "1.00E+01".
      if (d.exp > intCount - 1) {
        d.shift(-1);
        ++exponent;
      }
    }
  } else {
    d.roundToDecimals(maxDec);
  }

  QString whole = QString::fromStdString(d.integerDigits());
  if (whole.size() < minInt) whole = QString(minInt - whole.size(), QLatin1Char('0')) + whole;
  QString fraction = QString::fromStdString(d.fractionDigits(maxDec));
  while (fraction.size() > minDec && fraction.endsWith(QLatin1Char('0'))) fraction.chop(1);

  // One text per token, filled for digit placeholders only. Those left empty print nothing, which
  // is how an unused "#" disappears.
  std::vector<QString> pieces(n);
  if (grouping && !intSlots.empty()) {
    // Grouped digits go into the first placeholder as one text, and the other whole-part
    // placeholders stay empty.
    pieces[intSlots.front()] = groupThousands(whole);
  } else if (!intSlots.empty()) {
    // Digits are dealt from the right, so literals keep their place among them: "000-0000" writes
    // 5551234 as "555-1234". The leftmost placeholder takes whatever remains, so no digit is lost
    // when the number is longer than the picture: "0-0" writes 123 as "12-3".
    qsizetype left = whole.size();
    for (size_t k = intSlots.size(); k-- > 0;) {
      if (k == 0) {
        pieces[intSlots[k]] = whole.left(left);
      } else if (left > 0) {
        pieces[intSlots[k]] = whole.mid(left - 1, 1);
        --left;
      }
    }
  }
  for (size_t k = 0; k < fracSlots.size(); ++k)
    if (qsizetype(k) < fraction.size()) pieces[fracSlots[k]] = fraction.mid(qsizetype(k), 1);

  QString out;
  // The test runs on the rounded decimal, so -0.001 under "0.00" gives "0.00". The sign precedes
  // the literals too: -5 under "$0.00" gives "-$5.00".
  if (negative && !d.isZero()) out += QLatin1Char('-');
  for (size_t i = 0; i < n; ++i) {
    const NumToken& t = tokens[i];
    switch (t.kind) {
      case NumToken::Zero:
      // Placeholders behind the exponent have empty pieces; their digits are written by the Exp
      // case.
      case NumToken::Hash: out += pieces[i]; break;
      case NumToken::Point:
        if (intSlots.empty()) out += whole;  // ".00" still shows the whole digits
        out += QLatin1Char('.');
        break;
      case NumToken::Comma: break;
      case NumToken::Percent: out += QLatin1Char('%'); break;
      case NumToken::Literal: out += t.text; break;
      case NumToken::Exp: {
        out += t.text.left(1);
        if (exponent < 0) out += QLatin1Char('-');
        else if (t.text.endsWith(QLatin1Char('+'))) out += QLatin1Char('+');
        // The count of "0" after the exponent sign is a minimum width: 4 under "E+00" gives "04",
        // and a longer exponent is written in full.
        out += QString::number(std::abs(exponent)).rightJustified(expZeros, QLatin1Char('0'));
        break;
      }
    }
  }
  return out;
}

// Null has no digits to place, so only the literal text of the fourth section is written; with
// fewer than four sections the result is empty.
QString formatNull(const QString& picture) {
  const QStringList s = sections(picture);
  if (s.size() < 4) return QString();
  QString out;
  for (const NumToken& t : numberTokens(s[3]))
    if (t.kind == NumToken::Literal) out += t.text;
  return out;
}

QString formatNumber(double value, int significant, const QString& picture);
// Declared ahead because formatNumber and generalDate call it before its definition.
QString formatDateTime(const QDate& date, const QTime& time, const QString& picture);

// A picture with date letters and no digit placeholders, applied to a number, reads the
// number as Basic's date serial (days since 30 December 1899).
bool classifyDatePicture(const QString& picture) {
  static const QRegularExpression dateLetters(QStringLiteral("[dmyhnswqc]"), QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression digits(QStringLiteral("[0#]"));
  static const QRegularExpression quoted(QStringLiteral("\"[^\"]*\"|\\\\."));
  static const QStringList names{QStringLiteral("general date"), QStringLiteral("long date"),
                                 QStringLiteral("medium date"),  QStringLiteral("short date"),
                                 QStringLiteral("long time"),    QStringLiteral("medium time"),
                                 QStringLiteral("short time")};
  if (names.contains(picture.toLower())) return true;
  QString bare = picture;
  // Quoted and escaped text is removed before the letters are looked for, so a picture whose only
  // "d" stands in quotes is not taken for a date.
  bare.remove(quoted);
  return bare.contains(dateLetters) && !bare.contains(digits);
}

// A program uses a few dozen pictures over and over (every cell of a grid, every value of a
// report, every step of a hydraulics search): each is classified once per thread.
bool isDatePicture(const QString& picture) {
  // One map per thread needs no lock.
  thread_local QHash<QString, bool> known;
  const auto it = known.constFind(picture);
  if (it != known.cend()) return *it;
  if (known.size() > 4096) known.clear();  // pictures built from data: keep the memory bounded
  const bool date = classifyDatePicture(picture);
  known.insert(picture, date);
  return date;
}

// The order of the tests matters: names are matched before date letters are looked for, as
// "Standard" or "Currency" contain such letters and no digit placeholder. An infinite or NaN value
// gives empty text.
QString formatNumber(double value, int significant, const QString& picture) {
  if (!std::isfinite(value)) return QString();
  if (picture.isEmpty() || named(picture, "General Number"))
    return significant == kFloatDigits ? NumberText(float(value)) : NumberText(value);
  if (named(picture, "Yes/No")) return value != 0 ? QStringLiteral("Yes") : QStringLiteral("No");
  if (named(picture, "True/False")) return value != 0 ? QStringLiteral("True") : QStringLiteral("False");
  if (named(picture, "On/Off")) return value != 0 ? QStringLiteral("On") : QStringLiteral("Off");
  // The replacement pictures are not names themselves, so the recursion ends after one step. The
  // second section here brings its own parentheses: -5 gives "($5.00)".
  if (named(picture, "Currency")) return formatNumber(value, significant, QStringLiteral("$#,##0.00;($#,##0.00)"));
  if (named(picture, "Fixed")) return formatNumber(value, significant, QStringLiteral("0.00"));
  if (named(picture, "Standard")) return formatNumber(value, significant, QStringLiteral("#,##0.00"));
  if (named(picture, "Percent")) return formatNumber(value, significant, QStringLiteral("0.00%"));
  if (named(picture, "Scientific")) return formatNumber(value, significant, QStringLiteral("0.00E+00"));
  if (isDatePicture(picture)) {
    // The whole part counts days and the remaining fraction becomes seconds: 45296.5 is 5 January
    // 2024 at 12:00.
    const double days = std::floor(value);
    // Serials beyond three million days either way are written as plain numbers instead of dates.
    if (std::fabs(days) > 3e6) return NumberText(value);
    const QDate date = QDate(1899, 12, 30).addDays(qint64(days));
    const QTime time = QTime(0, 0).addSecs(int(std::lround((value - days) * 86400.0)) % 86400);
    return formatDateTime(date, time, picture);
  }

  const QStringList s = sections(picture);
  // Rendering works on the magnitude; the sign only picks the section or asks for a minus.
  Decimal d = Decimal::of(std::fabs(value), significant);
  if (value < 0) {
    // A negative section shows the sign in its own way, so no minus is added: "0;(0)" writes -5 as
    // "(5)". An empty one falls back to the first section with a minus. The choice uses the value
    // before rounding, so 0.001 goes to the first section even where it prints as zero.
    if (s.size() >= 2 && !s[1].isEmpty()) return renderNumber(d, s[1], false);
    return renderNumber(d, s[0], true);
  }
  if (value == 0 && s.size() >= 3 && !s[2].isEmpty()) return renderNumber(d, s[2], false);
  return renderNumber(d, s[0], false);
}

// ---- dates ---------------------------------------------------------------------------

struct DateToken {
  char kind;  // d w m q y h n s t c a (AM/PM), l (literal)
  // Number of letters the token stands for, which selects the form written (d, dd, ddd ...). For
  // 'a' a count of 3 means the one-letter A/P form; literals carry 0.
  int count = 0;
  QString text;  // literal, or the AM/PM picture as written
};

// Works in two passes: the first cuts the picture into tokens, the second decides which "m" tokens
// are minutes, for which the neighbours on both sides must already be known.
std::vector<DateToken> dateTokens(const QString& picture) {
  std::vector<DateToken> tokens;
  const qsizetype n = picture.size();
  auto startsWith = [&](qsizetype i, const char* what) {
    return picture.mid(i, qsizetype(qstrlen(what))).compare(QLatin1String(what), Qt::CaseInsensitive) == 0;
  };
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = picture[i];
    // Characters outside ASCII become 0 here, so they cannot match a picture letter and end up as
    // literal text.
    const char lower = char(c.toLower().unicode() < 128 ? c.toLower().unicode() : 0);
    if (c == QLatin1Char('"')) {
      const qsizetype end = picture.indexOf(QLatin1Char('"'), i + 1);
      const qsizetype stop = end < 0 ? n : end;
      tokens.push_back({'l', 0, picture.mid(i + 1, stop - i - 1)});
      i = stop;
      continue;
    }
    if (c == QLatin1Char('\\')) {
      if (i + 1 < n) tokens.push_back({'l', 0, QString(picture[++i])});
      continue;
    }
    // The AM/PM forms are tested before single letters; otherwise the "m" in them would be read as
    // a month.
    if (startsWith(i, "am/pm")) {
      tokens.push_back({'a', 5, picture.mid(i, 5)});
      i += 4;
      continue;
    }
    if (startsWith(i, "a/p")) {
      tokens.push_back({'a', 3, picture.mid(i, 3)});
      i += 2;
      continue;
    }
    if (startsWith(i, "ampm")) {
      // Stored with the slash, so that the writer can cut both AM/PM spellings at the same
      // positions.
      tokens.push_back({'a', 4, QStringLiteral("AM/PM")});
      i += 3;
      continue;
    }
    static const QByteArray letters("dwmqyhnstc");
    if (lower && letters.contains(lower)) {
      qsizetype run = 1;
      while (i + run < n && picture[i + run].toLower() == c.toLower()) ++run;
      i += run - 1;
      int left = int(run);
      // Emits one token of at most `most` letters and leaves the rest of the run for the next
      // round. Seven "d" become a dddddd and a d; "yyy" becomes yy followed by y, the day of the
      // year.
      auto take = [&](int most) {
        const int k = std::min(left, most);
        tokens.push_back({lower, k, QString()});
        left -= k;
      };
      while (left > 0) {
        switch (lower) {
          case 'd': take(6); break;
          case 'm': take(4); break;
          case 'y':
            if (left >= 4) take(4);
            else take(2);
            break;
          case 'q':
          case 'c': take(1); break;
          case 't':
            if (left >= 5) {
              take(5);
            } else {
              // Fewer than five "t" have no meaning as a time and are written as letters.
              tokens.push_back({'l', 0, QString(left, c)});
              left = 0;
            }
            break;
          default: take(2); break;  // h n s w
        }
      }
      continue;
    }
    tokens.push_back({'l', 0, QString(c)});
  }
  // "m" and "mm" mean minutes right after an hour or right before seconds.
  for (size_t i = 0; i < tokens.size(); ++i) {
    // Three or four letters ask for a month name and are left alone. For the others the nearest
    // token that is not literal counts on each side, so the ":" in "hh:mm" does not hide the hour,
    // while "dd/mm/yyyy" keeps its month.
    if (tokens[i].kind != 'm' || tokens[i].count > 2) continue;
    char before = 0, after = 0;
    for (size_t j = i; j-- > 0;)
      if (tokens[j].kind != 'l') {
        before = tokens[j].kind;
        break;
      }
    for (size_t j = i + 1; j < tokens.size(); ++j)
      if (tokens[j].kind != 'l') {
        after = tokens[j].kind;
        break;
      }
    if (before == 'h' || after == 's') tokens[i].kind = 'n';
  }
  return tokens;
}

// A list of dates formats one picture thousands of times: its tokens are kept (a few
// pictures per thread; shared, so that a nested format cannot drop those in use).
std::shared_ptr<const std::vector<DateToken>> keptDateTokens(const QString& picture) {
  thread_local QHash<QString, std::shared_ptr<const std::vector<DateToken>>> kept;
  if (const auto it = kept.constFind(picture); it != kept.cend()) return *it;
  // The whole map is dropped at 32 pictures instead of tracking which was used last; a dropped
  // picture is simply parsed again.
  if (kept.size() >= 32) kept.clear();
  auto tokens = std::make_shared<const std::vector<DateToken>>(dateTokens(picture));
  kept.insert(picture, tokens);
  return tokens;
}

QString twoDigits(int v) { return QString::number(v).rightJustified(2, QLatin1Char('0')); }

// Pictures behind the named formats and the long letter runs. None of them contains dddddd, ttttt
// or c, so a nested format goes no deeper. Minutes are written "nn", which needs no look at the
// neighbours.
const QString kLongDate = QStringLiteral("dddd, mmmm dd, yyyy");
const QString kMediumDate = QStringLiteral("dd-mmm-yy");
const QString kLongTime = QStringLiteral("h:nn:ss AM/PM");
const QString kMediumTime = QStringLiteral("hh:nn AM/PM");
const QString kShortTime = QStringLiteral("hh:nn");

QString generalDate(const QDate& date, const QTime& time) {
  // Midnight counts as having no time, so a date at 00:00 is written alone, while an invalid date
  // leaves the time alone.
  const bool hasTime = time.isValid() && time != QTime(0, 0);
  if (!date.isValid()) return formatDateTime(date, time, kLongTime);
  if (!hasTime) return FormatShortDate(date);
  return FormatShortDate(date) + QLatin1Char(' ') + formatDateTime(date, time, kLongTime);
}

QString formatDateTime(const QDate& date, const QTime& timeIn, const QString& picture) {
  // A missing time reads as midnight, so a bare date under "hh:nn" gives "00:00". A missing date
  // is not replaced: its letters write nothing while literals remain, so 14:30 under "dd/mm hh:nn"
  // gives "/ 14:30".
  const QTime time = timeIn.isValid() ? timeIn : QTime(0, 0);
  if (picture.isEmpty() || named(picture, "General Date")) return generalDate(date, timeIn);
  if (named(picture, "Long Date")) return formatDateTime(date, time, kLongDate);
  if (named(picture, "Medium Date")) return formatDateTime(date, time, kMediumDate);
  if (named(picture, "Short Date")) return FormatShortDate(date);
  if (named(picture, "Long Time")) return formatDateTime(date, time, kLongTime);
  if (named(picture, "Medium Time")) return formatDateTime(date, time, kMediumTime);
  if (named(picture, "Short Time")) return formatDateTime(date, time, kShortTime);

  const std::shared_ptr<const std::vector<DateToken>> kept = keptDateTokens(picture);
  const std::vector<DateToken>& tokens = *kept;
  bool twelveHour = false;
  // The marker usually follows the hour it affects, so the tokens are searched for it before any
  // hour is written.
  for (const DateToken& t : tokens) twelveHour = twelveHour || t.kind == 'a';
  const QLocale c = QLocale::c();
  QString out;
  for (const DateToken& t : tokens) {
    switch (t.kind) {
      case 'l': out += t.text; break;
      case 'd':
        if (!date.isValid()) break;
        if (t.count == 1) out += QString::number(date.day());
        else if (t.count == 2) out += twoDigits(date.day());
        else if (t.count == 3) out += c.dayName(date.dayOfWeek(), QLocale::ShortFormat);
        else if (t.count == 4) out += c.dayName(date.dayOfWeek(), QLocale::LongFormat);
        else if (t.count == 5) out += FormatShortDate(date);
        else out += formatDateTime(date, time, kLongDate);
        break;
      case 'w':
        if (!date.isValid()) break;
        if (t.count == 1) {
          out += QString::number(date.dayOfWeek() % 7 + 1);  // Sunday is 1
        } else {
          // Weeks start on Sunday; the week holding 1 January is week 1.
          const int jan1 = QDate(date.year(), 1, 1).dayOfWeek() % 7;
          // Adding the days of the first week that precede 1 January aligns the count to Sundays.
          // In 2024, 1 January is a Monday (jan1 = 1): day 6 gives (5 + 1) / 7 + 1 = 1 and Sunday,
          // day 7, gives 2.
          out += QString::number((date.dayOfYear() - 1 + jan1) / 7 + 1);
        }
        break;
      case 'm':
        if (!date.isValid()) break;
        if (t.count == 1) out += QString::number(date.month());
        else if (t.count == 2) out += twoDigits(date.month());
        else if (t.count == 3) out += c.monthName(date.month(), QLocale::ShortFormat);
        else out += c.monthName(date.month(), QLocale::LongFormat);
        break;
      case 'q':
        // Integer division groups the months by three: March gives 2 / 3 + 1 = 1, April 3 / 3 + 1
        // = 2.
        if (date.isValid()) out += QString::number((date.month() - 1) / 3 + 1);
        break;
      case 'y':
        if (!date.isValid()) break;
        if (t.count == 1) out += QString::number(date.dayOfYear());
        else if (t.count == 2) out += twoDigits(((date.year() % 100) + 100) % 100);
        else out += QString::number(date.year()).rightJustified(4, QLatin1Char('0'));
        break;
      case 'h': {
        int h = time.hour();
        // Hours 0 and 12 both show as 12, and 13 shows as 1.
        if (twelveHour) h = h % 12 == 0 ? 12 : h % 12;
        out += t.count == 1 ? QString::number(h) : twoDigits(h);
        break;
      }
      case 'n': out += t.count == 1 ? QString::number(time.minute()) : twoDigits(time.minute()); break;
      case 's': out += t.count == 1 ? QString::number(time.second()) : twoDigits(time.second()); break;
      case 't': out += formatDateTime(date, time, kLongTime); break;
      case 'c': out += generalDate(date, timeIn); break;
      case 'a': {
        // Noon itself is PM. The halves are cut from the marker as typed, so "am/pm" writes lower
        // case.
        const bool pm = time.hour() >= 12;
        const QString& p = t.text;
        if (t.count == 3) {  // A/P as written
          out += pm ? p.right(1) : p.left(1);
        } else {
          out += pm ? p.mid(3, 2) : p.left(2);
        }
        break;
      }
    }
  }
  return out;
}

}  // namespace

std::optional<QDate> PlainStoredDate(QStringView text) {
  // The length test comes first and keeps the fixed indexes below within the text.
  if (text.size() != 10 || text[4] != u'-' || text[7] != u'-') return std::nullopt;
  int parts[3] = {0, 0, 0};
  const int starts[3] = {0, 5, 8}, ends[3] = {4, 7, 10};
  for (int p = 0; p < 3; ++p)
    for (int i = starts[p]; i < ends[p]; ++i) {
      const char16_t c = text[i].unicode();
      if (c < u'0' || c > u'9') return std::nullopt;
      parts[p] = parts[p] * 10 + (c - u'0');
    }
  // An impossible day such as "2024-02-30" returns a present but invalid date, so callers can tell
  // it from text of another form and need not try a second reading.
  return QDate(parts[0], parts[1], parts[2]);
}

QDate DateFromText(QStringView text) {
  if (const std::optional<QDate> plain = PlainStoredDate(text)) return *plain;
  return DateTimeFromText(text).date();
}

QDateTime DateTimeFromText(QStringView text) {
  if (const std::optional<QDate> plain = PlainStoredDate(text))
    return plain->isValid() ? QDateTime(*plain, QTime(0, 0)) : QDateTime();
  // The looser form also takes one-digit months, days and hours, surrounding blanks and a time:
  // "2024-1-5 7:30" is 07:30:00 on 5 January 2024. Fractions of a second are accepted and dropped;
  // a zone suffix makes the match fail.
  static const QRegularExpression re(
      QStringLiteral("^\\s*(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:[T ](\\d{1,2}):(\\d{2})(?::(\\d{2})(?:\\.\\d+)?)?)?\\s*$"));
  const QRegularExpressionMatch m = re.match(text);
  if (!m.hasMatch()) return QDateTime();
  const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
  if (!date.isValid()) return QDateTime();
  QTime time(0, 0);
  if (m.hasCaptured(4)) {
    time = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.hasCaptured(6) ? m.captured(6).toInt() : 0);
    // An impossible time such as 25:00 rejects the whole text instead of keeping its date.
    if (!time.isValid()) return QDateTime();
  }
  return QDateTime(date, time);
}

QString Format(double value, const QString& picture) { return formatNumber(value, kDoubleDigits, picture); }
// Widening alone would expose binary noise (0.1f becomes 0.100000001490116...); the count of 7
// digits cuts it off again.
QString Format(float value, const QString& picture) { return formatNumber(double(value), kFloatDigits, picture); }
QString Format(int value, const QString& picture) { return formatNumber(double(value), kDoubleDigits, picture); }
QString Format(qint64 value, const QString& picture) {
  // Without a picture the integer is written exactly. With one it passes through a double and 15
  // digits, so 1234567890123456789 under "0" gives "1234567890123460000".
  if (picture.isEmpty()) return QString::number(value);
  return formatNumber(double(value), kDoubleDigits, picture);
}

QString Format(const QDate& value, const QString& picture) {
  if (!value.isValid()) return formatNull(picture);
  // The invalid QTime marks the time as absent; formatDateTime substitutes midnight where a
  // picture asks for hours.
  return formatDateTime(value, QTime(), picture);
}

QString Format(const QDateTime& value, const QString& picture) {
  if (!value.isValid()) return formatNull(picture);
  return formatDateTime(value.date(), value.time(), picture);
}

QString Format(const QTime& value, const QString& picture) {
  if (!value.isValid()) return formatNull(picture);
  return formatDateTime(QDate(), value, picture);
}

QString PrintedValue(const QVariant& value, const QString& picture) {
  // Only a double without a picture is narrowed to a single; a text or an integer goes on to
  // Format unchanged.
  if (picture.isEmpty() && value.typeId() == QMetaType::Double && !value.isNull()) {
    const double stored = value.toDouble();
    // A whole part of more digits than a single holds is printed whole, from the stored value:
    // 123456789 is not 123456800.
    if (std::fabs(stored) >= 1e7) return NumberText(stored);
    return Format(static_cast<float>(stored));
  }
  return Format(value, picture);
}

QString Format(const QVariant& value, const QString& picture) {
  // Tested before the type, so a null of any type takes the picture's fourth section.
  if (value.isNull()) return formatNull(picture);
  switch (value.metaType().id()) {
    case QMetaType::QDate: return Format(value.toDate(), picture);
    case QMetaType::QDateTime: return Format(value.toDateTime(), picture);
    case QMetaType::QTime: return Format(value.toTime(), picture);
    case QMetaType::Bool:
      if (picture.isEmpty()) return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
      // Basic's True is -1, so the picture "0" writes it as "-1", and a negative section applies
      // to it.
      return Format(value.toBool() ? -1 : 0, picture);
    case QMetaType::Float: return Format(value.toFloat(), picture);
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar: return Format(value.toInt(), picture);
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::UInt: return Format(value.toLongLong(), picture);
    // Unsigned 64-bit values can exceed a qint64, so they go through a double and are held to its
    // 15 digits.
    case QMetaType::Double:
    case QMetaType::ULongLong:
    case QMetaType::ULong: return Format(value.toDouble(), picture);
    case QMetaType::QString: {
      const QString text = value.toString();
      if (picture.isEmpty()) return text;
      // The number reading comes first and must use up the whole text. "2024-01-05" fails it at
      // the first "-" and is then read as a date.
      if (const std::optional<double> number = StrictNumber(text)) return Format(*number, picture);
      const QDateTime when = DateTimeFromText(text);
      if (when.isValid()) return Format(when, picture);
      return text;
    }
    // Types without a rule here ignore the picture and use the variant's own text.
    default: return value.toString();
  }
}

}  // namespace kelvane
