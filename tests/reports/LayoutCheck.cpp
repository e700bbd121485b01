#include "tests/reports/LayoutCheck.h"

#include <algorithm>
#include <cmath>

#include "ui/report/engine/Fonts.h"

namespace kelvane::test {

using reports::DisplayItem;
using reports::ItemKind;

QRect Ink(const DisplayItem& item) {
  const int w = int(std::ceil(reports::metrics::TextWidth(item.font, item.text)));
  const int h = item.align & Qt::AlignHorizontal_Mask;
  int x = item.rect.left();
  if (h & Qt::AlignHCenter) x = item.rect.left() + (item.rect.width() - w) / 2;
  if (h & Qt::AlignRight) x = item.rect.left() + item.rect.width() - w;
  return QRect(x, item.rect.top(), w, item.rect.height()).adjusted(0, 10, 0, -10);
}

namespace {

bool Overlap(const QRect& a, const QRect& b) {
  const QRect i = a.intersected(b);
  return i.width() > 1 && i.height() > 1;
}

QString Describe(const DisplayItem& item) {
  return QStringLiteral("\"%1\" (%2 at %3,%4)").arg(item.text, item.name).arg(item.rect.left()).arg(item.rect.top());
}

// The strokes a line or a box outline paints, each as a rectangle.
QVector<QRect> Strokes(const DisplayItem& item) {
  if (item.penWidth <= 0 || item.penStyle == Qt::NoPen || item.color.alpha() == 0) return {};
  const int half = std::max(1, item.penWidth / 2);
  if (item.kind == ItemKind::Line) return {QRect(item.p1, item.p2).normalized().adjusted(-half, -half, half, half)};
  if (item.kind != ItemKind::Rect && item.kind != ItemKind::RoundRect) return {};
  const QRect r = item.rect.normalized();
  return {QRect(r.left() - half, r.top() - half, r.width() + 2 * half, 2 * half),
          QRect(r.left() - half, r.bottom() - half, r.width() + 2 * half, 2 * half),
          QRect(r.left() - half, r.top() - half, 2 * half, r.height() + 2 * half),
          QRect(r.right() - half, r.top() - half, 2 * half, r.height() + 2 * half)};
}

}  // namespace

QStringList LayoutFaults(const reports::Page& page, const OverlapAllowed& allowed) {
  QStringList out;
  QRect inside = page.printArea().isValid() ? page.printArea() : QRect(0, 0, page.width(), page.height());
  for (const auto& item : page.items())
    if (item.name == QLatin1String("PageBorder")) {
      const int half = item.penWidth / 2 + 1;
      inside &= item.rect.adjusted(half, half, -half, -half);
    }
  QVector<const DisplayItem*> texts, strokes, grounds;
  for (const auto& item : page.items()) {
    if (item.kind == ItemKind::Text && !item.text.trimmed().isEmpty()) texts << &item;
    else if (item.name != QLatin1String("PageBorder") && !Strokes(item).isEmpty()) strokes << &item;
    if (item.kind == ItemKind::Rect && item.fill.isValid() && item.fill.alpha() == 255) grounds << &item;
  }
  // A stroke hidden where it meets a text by an opaque ground painted over it before the text.
  auto hidden = [&grounds](const DisplayItem* stroke, const DisplayItem* text, const QRect& where) {
    return std::any_of(grounds.begin(), grounds.end(),
                       [&](const DisplayItem* g) { return g > stroke && g < text && g->rect.contains(where); });
  };
  QVector<QRect> ink;
  for (const DisplayItem* t : texts) ink << Ink(*t);
  for (int a = 0; a < texts.size(); ++a) {
    const DisplayItem& text = *texts[a];
    if (!inside.contains(ink[a]))
      out << Describe(text) + QStringLiteral(" lies outside the printable area or on the frame (%1-%2, %3-%4)")
                                  .arg(ink[a].left())
                                  .arg(ink[a].right())
                                  .arg(ink[a].top())
                                  .arg(ink[a].bottom());
    if (text.cut) out << Describe(text) + QStringLiteral(" is cut: its box has no room for the rest of its text");
    if (ink[a].left() < text.rect.left() - 1 || ink[a].right() > text.rect.right() + 1)
      out << Describe(text) +
                 QStringLiteral(" is wider than its box (%1 of %2 twips)").arg(ink[a].width()).arg(text.rect.width());
    for (const DisplayItem* s : strokes) {
      if (allowed && allowed(text.name, s->name)) continue;
      for (const QRect& stroke : Strokes(*s))
        if (Overlap(ink[a], stroke) && !hidden(s, texts[a], ink[a].intersected(stroke))) {
          out << Describe(text) +
                     QStringLiteral(" lies on the %1 %2")
                         .arg(s->kind == ItemKind::Line ? QStringLiteral("line") : QStringLiteral("edge of"),
                              s->name.isEmpty() ? QStringLiteral("of a drawing") : s->name);
          break;
        }
    }
    for (int b = a + 1; b < texts.size(); ++b)
      if (Overlap(ink[a], ink[b]) && !(allowed && allowed(text.name, texts[b]->name)))
        out << Describe(text) + " overprints " + Describe(*texts[b]);
  }
  return out;
}

}  // namespace kelvane::test
