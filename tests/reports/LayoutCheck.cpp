#include "tests/reports/LayoutCheck.h"

#include <cmath>

#include "reports/engine/Fonts.h"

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

}  // namespace

QStringList LayoutFaults(const reports::Page& page, const OverlapAllowed& allowed) {
  QStringList out;
  QRect inside = page.printArea().isValid() ? page.printArea() : QRect(0, 0, page.width(), page.height());
  for (const auto& item : page.items())
    if (item.name == QLatin1String("PageBorder")) {
      const int half = item.penWidth / 2 + 1;
      inside &= item.rect.adjusted(half, half, -half, -half);
    }
  QVector<const DisplayItem*> texts;
  for (const auto& item : page.items())
    if (item.kind == ItemKind::Text && !item.text.trimmed().isEmpty()) texts << &item;
  QVector<QRect> ink;
  for (const DisplayItem* t : texts) ink << Ink(*t);
  for (int a = 0; a < texts.size(); ++a) {
    if (!inside.contains(ink[a]))
      out << Describe(*texts[a]) + QStringLiteral(" lies outside the printable area or on the frame (%1-%2, %3-%4)")
                                       .arg(ink[a].left())
                                       .arg(ink[a].right())
                                       .arg(ink[a].top())
                                       .arg(ink[a].bottom());
    for (int b = a + 1; b < texts.size(); ++b)
      if (Overlap(ink[a], ink[b]) && !(allowed && allowed(texts[a]->name, texts[b]->name)))
        out << Describe(*texts[a]) + " overprints " + Describe(*texts[b]);
  }
  return out;
}

}  // namespace kelvane::test
