/*
 * Converts lengths between twips and pixels, prepares captions for headings and builds the key
 * filters of columns. The filters share one convention: a routine changes the key code in place,
 * and 0 means the key is dropped.
 */
#include "ui/grid/GridTypes.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

#include "ui/window/KeyFilters.h"

namespace kelvane::grid {
namespace {

// The widget's own resolution comes first, then the primary screen's, and 96 when there is no
// screen.
int dpi(const QWidget* widget) {
  if (widget) return widget->logicalDpiX();
  if (const QScreen* s = QGuiApplication::primaryScreen()) return qRound(s->logicalDotsPerInchX());
  return 96;
}

}  // namespace

// Rounding loses a little: at 96 dpi 100 twips give 7 pixels, which convert back to 105 twips.
int TwipsToPixels(int twips, const QWidget* widget) { return qRound(twips * dpi(widget) / 1440.0); }

int PixelsToTwips(int pixels, const QWidget* widget) { return qRound(pixels * 1440.0 / dpi(widget)); }

QString CaptionForDisplay(const QString& caption) {
  QString c = caption;
  // The pairs go first. Replacing the single "\r" first would turn each "\r\n" into two line
  // breaks.
  c.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  c.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return c;
}

QString WrapCaption(const QString& caption, const QFontMetrics& metrics, int width, int lines) {
  const QStringList own = CaptionForDisplay(caption).split(QLatin1Char('\n'));
  // Lines left for breaking after the caption's own: "Hole Depth" in a heading of 2 lines has 1 to
  // spare. Zero or less means nothing is broken.
  qsizetype spare = lines - own.size();
  QStringList shown;
  for (const QString& line : own) {
    if (spare <= 0 || metrics.horizontalAdvance(line) <= width) {
      shown << line;
      continue;
    }
    QStringList broken;
    QString current;
    for (const QString& word : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
      const QString longer = current.isEmpty() ? word : current + QLatin1Char(' ') + word;
      // Once the spare lines are used up, the remaining words stay together on the last line,
      // however wide it gets.
      if (current.isEmpty() || metrics.horizontalAdvance(longer) <= width || broken.size() >= spare) {
        current = longer;
      } else {
        broken << current;
        current = word;
      }
    }
    broken << current;
    // A line broken into three has used two spare lines, which later lines can no longer take.
    spare -= broken.size() - 1;
    shown << broken;
  }
  return shown.join(QLatin1Char('\n'));
}

KeyFilter KeyFilter::Keeping(std::function<bool(int keyAscii)> keep, const QString& message) {
  KeyFilter f;
  f.filter = [keep = std::move(keep)](int& key) {
    if (key == 8 || key == 9) return;
    if (!keep(key)) key = 0;
  };
  f.message = message;
  return f;
}

KeyFilter KeyFilter::Numeric(const QString& message) {
  KeyFilter f;
  f.filter = [](int& key) { kelvane::NumericKeyPress(key); };
  f.message = message;
  f.reading = KeyFilterKind::Numeric;
  return f;
}

KeyFilter KeyFilter::NumericSize(const QString& message) {
  KeyFilter f = Numeric(message);
  f.reading = KeyFilterKind::NumericSize;
  return f;
}

KeyFilter KeyFilter::Fraction(const QString& message) {
  KeyFilter f;
  f.filter = [](int& key) { kelvane::FractionKeyPress(key); };
  f.message = message;
  f.reading = KeyFilterKind::Fraction;
  return f;
}

KeyFilter KeyFilter::Refusing(const QString& characters, const QString& message) {
  KeyFilter f;
  f.filter = [characters](int& key) {
    if (key > 0 && characters.contains(QChar(key))) key = 0;
  };
  f.message = message;
  return f;
}

}  // namespace kelvane::grid
