#include "ui/report/engine/Fonts.h"

#include <QFontMetricsF>
#include <QHash>
#include <QRegularExpression>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "core/kept/KeptCaches.h"

namespace kelvane::reports {

QString RenderFamily(const QString& family) {
  const QString key = family.trimmed().toLower();
  if (key == QLatin1String("arial") || key.isEmpty()) return QStringLiteral("Liberation Sans");
  if (key == QLatin1String("tahoma") || key == QLatin1String("ms sans serif")) return QStringLiteral("DejaVu Sans");
  if (key == QLatin1String("times new roman")) return QStringLiteral("Liberation Serif");
  if (key == QLatin1String("courier new")) return QStringLiteral("Liberation Mono");
  return family;
}

QFont TwipFont(const FontSpec& fontSpec) {
  QFont font(RenderFamily(fontSpec.family));
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(fontSpec.size * kTwipsPerPoint))));
  font.setBold(fontSpec.bold);
  font.setItalic(fontSpec.italic);
  font.setUnderline(fontSpec.underline);
  font.setStrikeOut(fontSpec.strikeout);
  // Glyph outlines unhinted: at 20 device units per point hinting would only shift widths.
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setStyleStrategy(QFont::PreferOutline);
  font.setKerning(true);
  return font;
}

namespace {

size_t HashOf(const FontSpec& f, size_t seed) {
  return ::qHashMulti(seed, f.family, f.size, f.bold, f.italic, f.underline, f.strikeout);
}

struct FontKey {
  FontSpec font;
  bool operator==(const FontKey&) const = default;
};
size_t qHash(const FontKey& k, size_t seed = 0) { return HashOf(k.font, seed); }

// A report measures the same few fonts again and again (every cell of a table), and mostly the
// same texts at the same widths (captions, headings, the tool names of every BHA): a font is
// built once per design, and a measured width or wrapped text is kept. The results depend on
// nothing else, so a kept one is the one a fresh measurement gives. Reports run on one thread
// at a time, but each thread keeps its own so that none can see another's half-made entry.
struct FontEntry {
  QFont font;
  QFontMetricsF metrics;
  double lineHeight;  // asked of the font engine on every call otherwise
  double ascent;
};

QHash<FontKey, FontEntry>& KeptFonts() {
  thread_local QHash<FontKey, FontEntry> cache;
  static const bool forgettable = (kept::OnForget([] { KeptFonts().clear(); }), true);
  Q_UNUSED(forgettable);
  return cache;
}

const FontEntry& FontFor(const FontSpec& fontSpec) {
  QHash<FontKey, FontEntry>& cache = KeptFonts();
  auto it = cache.find(FontKey{fontSpec});
  if (it == cache.end()) {
    const QFont font = TwipFont(fontSpec);
    const QFontMetricsF metrics(font);
    it = cache.insert(FontKey{fontSpec}, FontEntry{font, metrics, std::ceil(metrics.height()), metrics.ascent()});
  }
  return it.value();
}

const QFontMetricsF& MetricsFor(const FontSpec& fontSpec) { return FontFor(fontSpec).metrics; }

struct WidthKey {
  FontSpec font;
  QString text;
  bool operator==(const WidthKey&) const = default;
};
size_t qHash(const WidthKey& k, size_t seed = 0) { return ::qHashMulti(HashOf(k.font, seed), k.text); }

struct WrapKey {
  FontSpec font;
  QString text;
  double width;
  bool wordWrap;
  bool operator==(const WrapKey&) const = default;
};
size_t qHash(const WrapKey& k, size_t seed = 0) {
  return ::qHashMulti(HashOf(k.font, seed), k.text, k.width, k.wordWrap);
}

// Kept results are dropped all at once when there are this many, so that a long session
// printing ever new texts does not grow without end. A report's captions and recurring values
// are a few hundred texts; a pack of thousands of reports adds new dates, depths and remarks
// on every page, which are measured once and never again.
constexpr qsizetype kKeptTexts = 2000;

template <class Key, class Value, class Make>
const Value& Kept(QHash<Key, Value>& cache, const Key& key, Make make) {
  auto it = cache.find(key);
  if (it != cache.end()) return it.value();
  Value value = make();
  if (cache.size() >= kKeptTexts) cache.clear();
  return cache.insert(key, std::move(value)).value();
}

QStringList Paragraphs(const QString& text) {
  if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'))) return {text};
  static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
  return text.split(breaks);
}

QHash<WidthKey, double>& KeptWidths() {
  thread_local QHash<WidthKey, double> cache;
  static const bool forgettable = (kept::OnForget([] { KeptWidths().clear(); }), true);
  Q_UNUSED(forgettable);
  return cache;
}

QHash<WrapKey, QStringList>& KeptWraps() {
  thread_local QHash<WrapKey, QStringList> cache;
  static const bool forgettable = (kept::OnForget([] { KeptWraps().clear(); }), true);
  Q_UNUSED(forgettable);
  return cache;
}

double MeasureWidth(const FontSpec& font, const QString& text) {
  return Kept(KeptWidths(), WidthKey{font, text}, [&] { return MetricsFor(font).horizontalAdvance(text); });
}

// A character of a figure: a digit, or a separator between two digits ("1,234.5").
bool InFigure(const QString& text, qsizetype at) {
  if (at < 0 || at >= text.size()) return false;
  if (text[at].isDigit()) return true;
  return (text[at] == QLatin1Char(',') || text[at] == QLatin1Char('.')) && at > 0 && at + 1 < text.size() &&
         text[at - 1].isDigit() && text[at + 1].isDigit();
}

// Whether a break before `at` falls between the digits of a figure.
bool BreaksFigure(const QString& text, qsizetype at) { return InFigure(text, at - 1) && InFigure(text, at); }

// Where each line of `paragraph` laid into `width` twips ends: QTextLayout's breaks, but one
// that falls between the digits of a figure moves back to the figure's start (when the line
// holds something before it), and the rest is laid again from there.
QVector<qsizetype> LineEnds(const FontSpec& font, const QString& paragraph, double width) {
  QVector<qsizetype> ends;
  qsizetype from = 0;
  while (from < paragraph.size()) {
    const QString rest = paragraph.mid(from);
    QTextLayout layout(rest, FontFor(font).font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    bool moved = false;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(std::max(1.0, width));
      qsizetype end = from + line.textStart() + line.textLength();
      if (end < paragraph.size() && BreaksFigure(paragraph, end)) {
        qsizetype start = end;
        while (start > 0 && InFigure(paragraph, start - 1)) --start;
        if (start > from + line.textStart()) {
          ends << start;
          from = start;
          moved = true;
          break;
        }
      }
      ends << end;
    }
    layout.endLayout();
    if (!moved) break;
  }
  return ends;
}

QStringList Wrap(const FontSpec& font, const QString& text, double width, bool wordWrap) {
  QStringList lines;
  for (const QString& paragraph : Paragraphs(text)) {
    if (!wordWrap || paragraph.isEmpty() || MeasureWidth(font, paragraph) <= width) {
      lines << paragraph;
      continue;
    }
    qsizetype start = 0;
    for (const qsizetype end : LineEnds(font, paragraph, width)) {
      QString part = paragraph.mid(start, end - start);
      // A line broken at a blank keeps the blank at its end; it shows nothing.
      while (part.endsWith(QLatin1Char(' '))) part.chop(1);
      lines << part;
      start = end;
    }
  }
  return lines;
}

}  // namespace

namespace metrics {

double TextWidth(const FontSpec& font, const QString& text) { return MeasureWidth(font, text); }

double LineHeight(const FontSpec& font) { return FontFor(font).lineHeight; }

double TextHeight(const FontSpec& font, const QString& text) { return LineHeight(font) * Paragraphs(text).size(); }

QStringList WrapLines(const FontSpec& font, const QString& text, double width, bool wordWrap) {
  // Without wrapping only the line breaks count: nothing is measured.
  if (!wordWrap) return Paragraphs(text);
  return Kept(KeptWraps(), WrapKey{font, text, width, wordWrap}, [&] { return Wrap(font, text, width, wordWrap); });
}

QStringList BoxTextLines(const FontSpec& font, const QString& text, double width, bool wordWrap) {
  QStringList lines = WrapLines(font, text, width, wordWrap);
  if (lines.size() < 2) return lines;
  // WrapLines breaks a figure only where the figure begins its line: join such a line with the
  // ones that carry the figure on (they continue it without a blank between them).
  for (qsizetype n = 0; n + 1 < lines.size();) {
    const QString joined = lines[n] + lines[n + 1];
    if (!lines[n].isEmpty() && !lines[n + 1].isEmpty() && BreaksFigure(joined, lines[n].size()) &&
        text.contains(joined)) {
      lines[n] = joined;
      lines.removeAt(n + 1);
    } else {
      ++n;
    }
  }
  return lines;
}

namespace {

// Whether a line of `width` twips stands out of its box: by more than the twip that measuring
// a wrapped line again may differ by.
bool Wider(double lineWidth, double boxWidth) { return std::ceil(lineWidth) > boxWidth + 1; }

}  // namespace

QString CutToWidth(const FontSpec& font, const QString& line, double width) {
  if (!Wider(MeasureWidth(font, line), width)) return line;
  // The longest beginning that fits: widths grow with the length, so it is found by halving
  // (measured without keeping: these beginnings are never asked for again).
  const QFontMetricsF& m = MetricsFor(font);
  qsizetype fits = 0, over = line.size();
  while (over - fits > 1) {
    const qsizetype mid = (fits + over) / 2;
    if (m.horizontalAdvance(line.left(mid)) <= width) fits = mid;
    else over = mid;
  }
  // Never half of a character made of two code units.
  if (fits > 0 && line[fits - 1].isHighSurrogate()) --fits;
  QString part = line.left(fits);
  while (part.endsWith(QLatin1Char(' '))) part.chop(1);
  return part;
}

QString MarkedCut(const FontSpec& font, const QString& line, double width) {
  const QString mark(kCutMark);
  if (Wider(MeasureWidth(font, mark), width)) return QString();
  // The longest beginning that fits with the mark, found by halving as in CutToWidth.
  const QFontMetricsF& m = MetricsFor(font);
  auto beginning = [&line](qsizetype n) {
    QString part = line.left(n);
    while (part.endsWith(QLatin1Char(' '))) part.chop(1);
    return part + QChar(kCutMark);
  };
  qsizetype fits = 0, over = line.size() + 1;
  while (over - fits > 1) {
    const qsizetype mid = (fits + over) / 2;
    if (m.horizontalAdvance(beginning(mid)) <= width) fits = mid;
    else over = mid;
  }
  // Never half of a character made of two code units.
  if (fits > 0 && line[fits - 1].isHighSurrogate()) --fits;
  return beginning(fits);
}

BoxLines LinesInBox(const FontSpec& font, const QString& text, double width, bool wordWrap, int rows) {
  BoxLines box;
  const QStringList all = BoxTextLines(font, text, width, wordWrap);
  const qsizetype shown = std::min<qsizetype>(all.size(), std::max(1, rows));
  for (qsizetype n = 0; n < shown; ++n) box.lines << all[n];
  bool linesLeftOut = false;
  if (shown < all.size()) {
    // The last line shown runs on with the next one, when that continues it (a wrapped line,
    // not one after a line break), so that the box is filled up to its edge.
    QString& last = box.lines.last();
    const QString& next = all[shown];
    if (!next.isEmpty()) {
      if (text.contains(last + QLatin1Char(' ') + next)) last += QLatin1Char(' ') + next;
      else if (text.contains(last + next)) last += next;
    }
    linesLeftOut = std::any_of(all.begin() + shown, all.end(), [](const QString& l) { return !l.trimmed().isEmpty(); });
  }
  for (qsizetype n = 0; n < box.lines.size(); ++n) {
    QString& line = box.lines[n];
    const QString part = CutToWidth(font, line, width);
    const bool cutHere = part.size() < line.size() && !line.mid(part.size()).trimmed().isEmpty();
    if (cutHere && BreaksFigure(line, part.size())) box.inNumber = true;
    if (cutHere || (linesLeftOut && n == box.lines.size() - 1)) {
      line = MarkedCut(font, line, width);
      box.cut = true;
    } else {
      line = part;
    }
  }
  return box;
}

}  // namespace metrics

}  // namespace kelvane::reports
