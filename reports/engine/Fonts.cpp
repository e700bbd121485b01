/*
 * Supplies the fonts that reports are drawn and measured with, replacing common Windows families
 * by Liberation and DejaVu ones. Sizes are in twips, so widths and heights come out in the same
 * unit as the page layout. Measuring and wrapping both start from TwipFont, which keeps line
 * breaks in step with the font that is drawn.
 */
#include "reports/engine/Fonts.h"

#include <QFontMetricsF>
#include <QHash>
#include <QRegularExpression>
#include <QTextLayout>
#include <cmath>

namespace kelvane::reports {

QString RenderFamily(const QString& family) {
  // The comparison ignores case and surrounding blanks. An empty name gets the Arial substitute,
  // and an unknown family is returned exactly as it was given.
  const QString key = family.trimmed().toLower();
  if (key == QLatin1String("arial") || key.isEmpty()) return QStringLiteral("Liberation Sans");
  if (key == QLatin1String("tahoma") || key == QLatin1String("ms sans serif"))
    return QStringLiteral("DejaVu Sans");
  if (key == QLatin1String("times new roman")) return QStringLiteral("Liberation Serif");
  if (key == QLatin1String("courier new")) return QStringLiteral("Liberation Mono");
  return family;
}

QFont TwipFont(const FontSpec& fontSpec) {
  QFont font(RenderFamily(fontSpec.family));
  // The pixel size is the point size in twips: 10 points give 200. The lower bound of 1 is there
  // because Qt rejects a pixel size of zero or less.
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

struct MetricsCacheKey {
  FontSpec fontSpec;
  bool operator==(const MetricsCacheKey& other) const { return fontSpec == other.fontSpec; }
};

size_t qHash(const MetricsCacheKey& key, size_t seed = 0) {
  return ::qHashMulti(seed, key.fontSpec.family, key.fontSpec.size, key.fontSpec.bold, key.fontSpec.italic,
                      key.fontSpec.underline, key.fontSpec.strikeout);
}

// The same few fonts are measured again and again (every cell of a table).
const QFontMetricsF& MetricsFor(const FontSpec& fontSpec) {
  static QHash<MetricsCacheKey, QFontMetricsF> cache;
  // The result refers into the cache, so use it before measuring with another font, whose
  // insertion may move the entries.
  auto it = cache.find(MetricsCacheKey{fontSpec});
  if (it == cache.end()) it = cache.insert(MetricsCacheKey{fontSpec}, QFontMetricsF(TwipFont(fontSpec)));
  return it.value();
}

QStringList Paragraphs(const QString& text) {
  // The pair \r\n comes first so that it counts as one break. Empty text still yields one empty
  // paragraph, so TextHeight gives it one line.
  static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
  return text.split(breaks);
}

}  // namespace

namespace metrics {

double TextWidth(const FontSpec& font, const QString& text) {
  return MetricsFor(font).horizontalAdvance(text);
}

double LineHeight(const FontSpec& font) { return std::ceil(MetricsFor(font).height()); }

double Ascent(const FontSpec& font) { return MetricsFor(font).ascent(); }

double TextHeight(const FontSpec& font, const QString& text) {
  return LineHeight(font) * Paragraphs(text).size();
}

QStringList WrapLines(const FontSpec& font, const QString& text, double width, bool wordWrap) {
  QStringList lines;
  const QFont qfont = TwipFont(font);
  const QFontMetricsF& fm = MetricsFor(font);
  for (const QString& paragraph : Paragraphs(text)) {
    if (!wordWrap || paragraph.isEmpty() || fm.horizontalAdvance(paragraph) <= width) {
      lines << paragraph;
      continue;
    }
    QTextLayout layout(paragraph, qfont);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      // A width of zero or less is raised to 1, so the layout still advances and ends up with
      // about one character per line.
      line.setLineWidth(std::max(1.0, width));
      QString part = paragraph.mid(line.textStart(), line.textLength());
      // A line broken at a blank keeps the blank at its end; it shows nothing.
      while (part.endsWith(QLatin1Char(' '))) part.chop(1);
      lines << part;
    }
    layout.endLayout();
  }
  return lines;
}

}  // namespace metrics

}  // namespace kelvane::reports
