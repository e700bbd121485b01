// Text measurement in twips: widths and wrapped lines must depend on the font, the text and
// the width alone, whatever was measured before (results are kept between calls).

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QRegularExpression>

#include "ui/report/engine/Fonts.h"

using namespace kelvane::reports;

namespace {

const QString kText = QStringLiteral("Steerable mud motor 6 3/4 in, 7/8 lobe, 3.8 stage, bent housing set at 1.50 deg");

QString WithoutBlanks(QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s"))); }

// A measurement that drops a font property or the width from what it remembers hands out
// the previous answer: every case is measured in an order that would show it.
TEST(TextMeasure, EachFontAndWidthGetsItsOwnAnswer) {
  const FontSpec regular{QStringLiteral("Arial"), 8};
  struct Case {
    const char* what;
    FontSpec font;
  } const kFonts[] = {
      {"regular", regular},
      {"bold", {QStringLiteral("Arial"), 8, true}},
      {"italic", {QStringLiteral("Arial"), 8, false, true}},
      {"larger", {QStringLiteral("Arial"), 16}},
      {"other family", {QStringLiteral("Courier New"), 8}},
  };
  for (const auto& c : kFonts) {
    SCOPED_TRACE(c.what);
    // The answer a fresh font gives, before and after the others were measured.
    const double fresh = QFontMetricsF(TwipFont(c.font)).horizontalAdvance(kText);
    EXPECT_DOUBLE_EQ(metrics::TextWidth(c.font, kText), fresh);
    for (const auto& other : kFonts) metrics::TextWidth(other.font, kText);
    EXPECT_DOUBLE_EQ(metrics::TextWidth(c.font, kText), fresh);
  }
  EXPECT_GT(metrics::TextWidth(kFonts[3].font, kText), 1.8 * metrics::TextWidth(regular, kText));

  // Narrower widths give more lines, each within its width, the words kept in order; asking
  // again for a width asked before gives the same lines.
  const double full = metrics::TextWidth(regular, kText);
  QList<QStringList> first;
  for (const double width : {full + 10, full / 2, full / 4, full / 8}) {
    SCOPED_TRACE(width);
    const QStringList lines = metrics::WrapLines(regular, kText, width, true);
    if (!first.isEmpty()) {
      EXPECT_GT(lines.size(), first.back().size());
    }
    for (const QString& line : lines) EXPECT_LE(metrics::TextWidth(regular, line), width);
    EXPECT_EQ(WithoutBlanks(lines.join(QString())), WithoutBlanks(kText));
    first << lines;
  }
  EXPECT_EQ(metrics::WrapLines(regular, kText, full / 2, true), first[1]);
  EXPECT_EQ(metrics::WrapLines(regular, kText, full + 10, true), first[0]);
  // Without word wrap only the line breaks count, at any width.
  EXPECT_EQ(metrics::WrapLines(regular, kText, full / 8, false), QStringList{kText});
  EXPECT_EQ(metrics::WrapLines(regular, "a\r\nb\rc\n", full / 8, false), (QStringList{"a", "b", "c", ""}));
  // A bold text is wider, so it breaks earlier than the regular one measured just before.
  const FontSpec bold{QStringLiteral("Arial"), 8, true};
  EXPECT_GT(metrics::WrapLines(bold, kText, full + 10, true).size(), 1);
}

// However many texts a long session measures, the answers stay the same.
TEST(TextMeasure, AnswersHoldAfterManyOtherTexts) {
  const FontSpec font{QStringLiteral("Tahoma"), 6};
  const double width = metrics::TextWidth(font, kText) / 3;
  const QStringList lines = metrics::WrapLines(font, kText, width, true);
  const double wide = metrics::TextWidth(font, kText);
  for (int i = 0; i < 25000; ++i) {
    const QString text = QStringLiteral("Item %1").arg(i);
    metrics::WrapLines(font, text, 400, true);
  }
  EXPECT_EQ(metrics::WrapLines(font, kText, width, true), lines);
  EXPECT_DOUBLE_EQ(metrics::TextWidth(font, kText), wide);
  EXPECT_EQ(metrics::WrapLines(font, QStringLiteral("Item 7"), 400, true), QStringList{"Item 7"});
}

}  // namespace
