#include "tests/reports/LayoutCheck.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <optional>

#include "ui/report/engine/Fonts.h"

namespace kelvane::test {

using reports::Band;
using reports::DisplayItem;
using reports::ItemKind;

QRect Ink(const DisplayItem& item) {
  const QString& text = item.text;
  const int w = int(std::ceil(reports::metrics::TextWidth(item.font, text)));
  const int h = item.align & Qt::AlignHorizontal_Mask;
  int x = item.rect.left();
  if (h & Qt::AlignHCenter) x = item.rect.left() + (item.rect.width() - w) / 2;
  if (h & Qt::AlignRight) x = item.rect.left() + item.rect.width() - w;
  // The text is aligned with its blanks, which print nothing.
  qsizetype lead = 0, end = text.size();
  while (lead < end && text[lead].isSpace()) ++lead;
  while (end > lead && text[end - 1].isSpace()) --end;
  const int before = lead > 0 ? int(reports::metrics::TextWidth(item.font, text.left(lead))) : 0;
  const int glyphs = end < text.size() ? int(std::ceil(reports::metrics::TextWidth(item.font, text.left(end)))) : w;
  return QRect(x + before, item.rect.top(), std::max(0, glyphs - before), item.rect.height()).adjusted(0, 10, 0, -10);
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
  auto outline = [half](const QRect& box) {
    const QRect r = box.normalized();
    return QVector<QRect>{QRect(r.left() - half, r.top() - half, r.width() + 2 * half, 2 * half),
                          QRect(r.left() - half, r.bottom() - half, r.width() + 2 * half, 2 * half),
                          QRect(r.left() - half, r.top() - half, 2 * half, r.height() + 2 * half),
                          QRect(r.right() - half, r.top() - half, 2 * half, r.height() + 2 * half)};
  };
  if (item.kind == ItemKind::Boxes) {
    QVector<QRect> all;
    for (qsizetype i = 0; i < item.boxCount(); ++i) all << outline(item.boxAt(i));
    return all;
  }
  if (item.kind != ItemKind::Rect && item.kind != ItemKind::RoundRect) return {};
  return outline(item.rect);
}

// A text of the page's body: not of the page header or footer, nor drawn outside the bands.
bool InBody(const DisplayItem& item) {
  return item.kind == ItemKind::Text && !item.text.trimmed().isEmpty() && item.band != Band::None &&
         item.band != Band::PageHeader && item.band != Band::PageFooter;
}

bool PageBand(Band band) { return band == Band::PageHeader || band == Band::PageFooter; }

// The page caption of a page footer ("… - Page 1 of"), named so in every report.
bool PageCaption(const DisplayItem& item) {
  return item.band == Band::PageFooter && item.name.contains(QLatin1String("page"), Qt::CaseInsensitive);
}

bool IsBox(const DisplayItem& item) {
  return item.kind == ItemKind::Rect || item.kind == ItemKind::RoundRect || item.kind == ItemKind::Boxes;
}

// The rectangles a box item draws.
QVector<QRect> Outlines(const DisplayItem& item) {
  if (item.kind != ItemKind::Boxes) return {item.rect.normalized()};
  QVector<QRect> all;
  for (qsizetype i = 0; i < item.boxCount(); ++i) all << item.boxAt(i).normalized();
  return all;
}

// A text cut at its box's edge whose shown part ends in a figure, without the mark that tells it
// is cut: "747-999" of "747-999999", "1,234," of "1,234,567". What shows reads as a number of
// its own.
bool CutIntoAnotherNumber(const DisplayItem& item) {
  if (!item.cut) return false;
  QString shown = item.text.trimmed();
  while (!shown.isEmpty() && (shown.back() == u',' || shown.back() == u'.')) shown.chop(1);
  return !shown.isEmpty() && shown.back().isDigit();
}

// Two texts on one line set closer than a space: their glyphs stand side by side on the same
// line (sharing at least half the height of the lower one) with less than the width of a blank
// of the smaller type between them. A reader takes them for one word or one number. Gives the
// gap in twips, or nothing when they keep their space.
std::optional<int> RunTogether(const DisplayItem& a, const QRect& inkA, const DisplayItem& b, const QRect& inkB) {
  const int shared = std::min(inkA.bottom(), inkB.bottom()) - std::max(inkA.top(), inkB.top());
  if (shared < std::min(inkA.height(), inkB.height()) / 2) return std::nullopt;
  const int gap = std::max(inkB.left() - inkA.right(), inkA.left() - inkB.right()) - 1;
  const double blank = std::min(reports::metrics::TextWidth(a.font, QStringLiteral(" ")),
                                reports::metrics::TextWidth(b.font, QStringLiteral(" ")));
  return gap < std::floor(blank) ? std::optional<int>(gap) : std::nullopt;
}

bool IsSummary(const DisplayItem& item) { return item.band == Band::Summary || item.band == Band::ReportFooter; }

// The body's texts on its top (or bottom) line: those that start less than half a line below
// (above) the topmost (lowest) one.
QVector<const DisplayItem*> EdgeLine(const reports::Page& page, bool top) {
  QVector<const DisplayItem*> body;
  for (const auto& item : page.items())
    if (InBody(item)) body << &item;
  if (body.isEmpty()) return {};
  auto y = [](const DisplayItem* i) { return i->rect.top(); };
  int edge = y(body.front());
  for (const DisplayItem* i : body) edge = top ? std::min(edge, y(i)) : std::max(edge, y(i));
  QVector<const DisplayItem*> line;
  for (const DisplayItem* i : body)
    if (std::abs(y(i) - edge) < std::max(1, i->rect.height() / 2)) line << i;
  return line;
}

bool All(const QVector<const DisplayItem*>& items, const std::function<bool(const DisplayItem&)>& test) {
  return !items.isEmpty() && std::all_of(items.begin(), items.end(), [&](const DisplayItem* i) { return test(*i); });
}

QString Texts(const QVector<const DisplayItem*>& items) {
  QStringList out;
  for (const DisplayItem* i : items) out << i->text;
  return out.join(QStringLiteral(" | "));
}

// A row split over a page break: every text on the next page's first line goes on with a text
// of the same box on this page's last line. The two are lines of one text when, laid into the
// box again, they break where the page did; the first line of the next row's text would have
// gone on the line before (or the row's one-line texts would stand beside it).
bool SplitRow(const QVector<const DisplayItem*>& foot, const QVector<const DisplayItem*>& head) {
  for (const DisplayItem* h : head) {
    const auto same = std::find_if(foot.begin(), foot.end(), [h](const DisplayItem* f) {
      return !h->name.isEmpty() && f->name == h->name && f->rect.left() == h->rect.left() &&
             f->rect.width() == h->rect.width();
    });
    if (same == foot.end()) return false;
    const QStringList lines =
        reports::metrics::WrapLines(h->font, (*same)->text + QLatin1Char(' ') + h->text, h->rect.width(), true);
    if (lines.size() != 2 || lines[0].trimmed() != (*same)->text.trimmed() || lines[1].trimmed() != h->text.trimmed())
      return false;
  }
  return !head.isEmpty();
}

}  // namespace

LayoutFindings CheckLayout(const reports::Page& page, const OverlapAllowed& allowed) {
  LayoutFindings found;
  QStringList& out = found.faults;
  QRect inside = page.printArea().isValid() ? page.printArea() : QRect(0, 0, page.width(), page.height());
  bool framed = false;
  for (const auto& item : page.items())
    if (item.name == QLatin1String("PageBorder")) {
      const int half = item.penWidth / 2 + 1;
      inside &= item.rect.adjusted(half, half, -half, -half);
      framed = true;
    }
  if (!framed) out << QStringLiteral("the page has no frame");
  QVector<const DisplayItem*> texts, strokes, boxes;
  QVector<std::pair<const DisplayItem*, QRect>> grounds;  // each opaque rectangle and its item
  for (const auto& item : page.items()) {
    if (IsBox(item) && item.band != Band::None && item.name != QLatin1String("PageBorder") &&
        (!Strokes(item).isEmpty() || (item.fill.isValid() && item.fill.alpha() > 0)))
      boxes << &item;
    if (item.kind == ItemKind::Text && !item.text.trimmed().isEmpty()) texts << &item;
    else if (item.name != QLatin1String("PageBorder") && !Strokes(item).isEmpty()) strokes << &item;
    if ((item.kind == ItemKind::Rect || item.kind == ItemKind::Boxes) && item.fill.isValid() &&
        item.fill.alpha() == 255)
      for (const QRect& r : Outlines(item)) grounds << std::pair{&item, r};
  }
  // A stroke hidden where it meets a text by an opaque ground painted over it before the text.
  auto hidden = [&grounds](const DisplayItem* stroke, const DisplayItem* text, const QRect& where) {
    return std::any_of(grounds.begin(), grounds.end(),
                       [&](const auto& g) { return g.first > stroke && g.first < text && g.second.contains(where); });
  };
  QVector<QRect> ink;
  for (const DisplayItem* t : texts) ink << Ink(*t);
  // Where a text reaches out of its box, nothing else is printed: no other text's box, and no
  // ground but the text's own.
  auto empty = [&](const DisplayItem* text, const QRect& where) {
    if (where.isEmpty() || !inside.contains(where)) return false;
    for (const DisplayItem* other : texts)
      if (other != text && Overlap(other->rect, where)) return false;
    for (const auto& g : grounds)
      if (!g.second.contains(text->rect) && Overlap(g.second, where)) return false;
    return true;
  };
  for (int a = 0; a < texts.size(); ++a) {
    const DisplayItem& text = *texts[a];
    if (!inside.contains(ink[a]))
      out << Describe(text) + QStringLiteral(" lies outside the printable area or on the frame (%1-%2, %3-%4)")
                                  .arg(ink[a].left())
                                  .arg(ink[a].right())
                                  .arg(ink[a].top())
                                  .arg(ink[a].bottom());
    if (text.cut) out << Describe(text) + (PageCaption(text) ? kFooterCutFault : kCutFault);
    if (CutIntoAnotherNumber(text)) out << Describe(text) + kNumberCutFault;
    const int overLeft = text.rect.left() - ink[a].left(), overRight = ink[a].right() - text.rect.right();
    if (std::max(overLeft, overRight) > 1) {
      const QString wider =
          Describe(text) +
          QStringLiteral(" is wider than its box (%1 of %2 twips)").arg(ink[a].width()).arg(text.rect.width());
      const QRect left(ink[a].left(), ink[a].top(), std::max(0, overLeft), ink[a].height());
      const QRect right(text.rect.right() + 1, ink[a].top(), std::max(0, overRight), ink[a].height());
      if (std::max(overLeft, overRight) <= kOverhangTolerance) found.warnings << wider;
      else if (std::max(overLeft, overRight) <= kEmptySpaceTolerance && (overLeft <= 1 || empty(&text, left)) &&
               (overRight <= 1 || empty(&text, right)))
        found.warnings << wider + QStringLiteral(", into empty space");
      else out << wider;
    }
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
    for (int b = a + 1; b < texts.size(); ++b) {
      if (allowed && allowed(text.name, texts[b]->name)) continue;
      if (Overlap(ink[a], ink[b])) out << Describe(text) + " overprints " + Describe(*texts[b]);
      else if (const std::optional<int> gap = RunTogether(text, ink[a], *texts[b], ink[b])) {
        const bool first = ink[a].left() <= ink[b].left();
        out << Describe(first ? text : *texts[b]) + QStringLiteral(" runs into ") + Describe(first ? *texts[b] : text) +
                   QStringLiteral(" (%1 twips apart)").arg(*gap) + kRunTogetherFault;
      }
    }
    // The page header and footer keep their own room: none of their texts stands in a box of
    // the page's body (a row's cell left at the foot of the page), and no text of the body in
    // one of theirs.
    if (text.band != Band::None)
      for (const DisplayItem* box : boxes) {
        if (PageBand(box->band) == PageBand(text.band)) continue;
        const QVector<QRect> outlines = Outlines(*box);
        if (std::any_of(outlines.begin(), outlines.end(), [&](const QRect& r) { return Overlap(r, ink[a]); })) {
          out << Describe(text) +
                     QStringLiteral(" stands in a box of the page's %1 (%2)")
                         .arg(PageBand(box->band) ? QStringLiteral("header or footer") : QStringLiteral("body"),
                              box->name.isEmpty() ? QStringLiteral("a drawing") : box->name);
          break;
        }
      }
  }
  // A box of the page's body below its last line of text with nothing in it: a row's cell left
  // at the page's foot while its text went on to the next page.
  int lastLine = -1;
  for (const DisplayItem* t : texts)
    if (InBody(*t)) lastLine = std::max(lastLine, t->rect.top());
  for (const DisplayItem* box : boxes) {
    if (PageBand(box->band) || lastLine < 0) continue;
    for (const QRect& r : Outlines(*box))
      if (r.top() > lastLine && std::none_of(ink.begin(), ink.end(), [&r](const QRect& i) { return Overlap(r, i); })) {
        out << QStringLiteral("the box %1 (%2,%3) stands empty at the page's foot, below its last text")
                   .arg(box->name.isEmpty() ? QStringLiteral("of a drawing") : box->name)
                   .arg(r.left())
                   .arg(r.top());
        break;
      }
  }
  const QVector<const DisplayItem*> foot = EdgeLine(page, false), head = EdgeLine(page, true);
  if (All(foot, [](const DisplayItem& i) { return i.band == Band::Heading; }))
    out << QStringLiteral("the heading \"%1\" stands at the page's foot with no row under it").arg(Texts(foot));
  if (All(head, IsSummary))
    out << QStringLiteral("the summary \"%1\" stands alone at the head of the page").arg(Texts(head));
  return found;
}

QStringList LayoutFaults(const reports::Page& page, const OverlapAllowed& allowed) {
  return CheckLayout(page, allowed).faults;
}

QStringList PageBreakFaults(const QVector<reports::PagePtr>& pages) {
  auto row = [](const DisplayItem& i) { return i.band == Band::Row; };
  // The texts of a page from the top down, the page footer left out.
  auto printed = [](const reports::Page& page) {
    QVector<const DisplayItem*> out;
    for (const auto& item : page.items())
      if (item.kind == ItemKind::Text && !item.text.trimmed().isEmpty() && item.band != Band::None &&
          item.band != Band::PageFooter)
        out << &item;
    std::stable_sort(out.begin(), out.end(),
                     [](const DisplayItem* a, const DisplayItem* b) { return a->rect.top() < b->rect.top(); });
    return out;
  };
  QStringList out;
  for (int p = 1; p < pages.size(); ++p) {
    const QVector<const DisplayItem*> foot = EdgeLine(*pages[p - 1], false), head = EdgeLine(*pages[p], true);
    if (!All(foot, row) || !All(head, row)) continue;
    if (SplitRow(foot, head))
      out << QStringLiteral("page %1: a row runs on from the foot of page %2 (\"%3\" goes on with \"%4\")")
                 .arg(p + 1)
                 .arg(p)
                 .arg(Texts(foot), Texts(head));
    // The headings of the rows at the foot of the page before: going up from them past the
    // rows, the heading texts met before any other.
    QStringList headings;
    const QVector<const DisplayItem*> before = printed(*pages[p - 1]);
    auto i = before.rbegin();
    while (i != before.rend() && (*i)->band == Band::Row) ++i;
    for (; i != before.rend() && (*i)->band == Band::Heading; ++i) headings << (*i)->text;
    // What the next page prints above its first rows must show them again.
    QStringList above;
    for (const DisplayItem* t : printed(*pages[p]))
      if (t->rect.top() < head.front()->rect.top()) above << t->text;
    QStringList missing;
    for (const QString& h : headings)
      if (!above.contains(h)) missing << h;
    if (!missing.isEmpty())
      out << QStringLiteral("page %1: the rows run on from page %2 without their headings (%3)")
                 .arg(p + 1)
                 .arg(p)
                 .arg(missing.join(QStringLiteral(" | ")));
  }
  return out;
}

namespace {

// A number as a chart prints it ("1,234", "-12.50"); nothing when the text is not one.
std::optional<double> ChartNumber(const QString& text) {
  bool ok = false;
  const double value = QString(text).remove(u',').trimmed().toDouble(&ok);
  return ok ? std::optional<double>(value) : std::nullopt;
}

// The unit of the last digit a number is printed with: 0.01 for "12.50", 1 for "1,234".
double LastDigit(const QString& text) {
  const qsizetype point = text.indexOf(u'.');
  return point < 0 ? 1.0 : std::pow(10.0, -double(text.trimmed().size() - 1 - point));
}

// Where a label may stand from the point it belongs to: the gap a chart keeps, with a few twips
// for rounding.
constexpr int kLabelReach = 30;

}  // namespace

QStringList ChartLabelFaults(const reports::Page& page) {
  QStringList out;
  QHash<QString, QRect> plots;
  for (const auto& item : page.items())
    if (item.kind == ItemKind::Rect && !item.name.isEmpty() && item.penWidth == 15 && !item.fill.isValid() &&
        !plots.contains(item.name))
      plots.insert(item.name, item.rect);
  for (auto chart = plots.cbegin(); chart != plots.cend(); ++chart) {
    const QString& name = chart.key();
    const QRect& plot = chart.value();
    // The value axis: its numbers left of the plot, each centred on its grid line.
    QVector<std::pair<int, double>> axis;
    QVector<const DisplayItem*> labels;
    QVector<const DisplayItem*> series;  // the bars or markers of each series
    for (const auto& item : page.items()) {
      if (item.name != name) continue;
      if (item.kind == ItemKind::Boxes && item.fill.isValid() && item.fill != QColor(Qt::white)) series << &item;
      if (item.kind != ItemKind::Text) continue;
      const std::optional<double> value = ChartNumber(item.text);
      if (!value) continue;
      if (item.rect.right() <= plot.left() && item.rect.bottom() >= plot.top() && item.rect.top() <= plot.bottom())
        axis << std::pair{item.rect.top() + item.rect.height() / 2, *value};
      else if (plot.contains(item.rect)) labels << &item;
    }
    if (labels.isEmpty()) continue;
    if (axis.size() < 2 || axis.front().first == axis.back().first) {
      out << QStringLiteral("the chart %1 has value labels but no value axis to read them by").arg(name);
      continue;
    }
    const double perTwip = (axis.back().second - axis.front().second) / (axis.back().first - axis.front().first);
    auto valueAt = [&](int y) { return axis.front().second + (y - axis.front().first) * perTwip; };
    QVector<QVector<bool>> carried;  // each bar or marker of each series: its value stands on it
    for (const DisplayItem* s : series) carried << QVector<bool>(s->boxCount(), false);
    for (const DisplayItem* label : labels) {
      const double value = *ChartNumber(label->text);
      const double tolerance = LastDigit(label->text) / 2 + 3 * std::abs(perTwip);
      const QRect ink = Ink(*label);
      bool belongs = false, over = false;
      for (qsizetype k = 0; k < series.size(); ++k)
        for (qsizetype b = 0; b < series[k]->boxCount(); ++b) {
          const QRect point = series[k]->boxAt(b).normalized();
          if (Overlap(ink, point)) over = true;
          auto near = [](int gap) { return gap >= 0 && gap <= kLabelReach; };
          const QRect& box = label->rect;
          const bool across = box.right() >= point.left() && point.right() >= box.left();
          const bool level = box.bottom() >= point.top() && point.bottom() >= box.top();
          // Over the point (its top end), under it (its bottom end) or beside it, touching it.
          const bool above = across && near(point.top() - box.bottom()),
                     below = across && near(box.top() - point.bottom());
          const bool touches =
              above || below || (level && (near(point.left() - box.right()) || near(box.left() - point.right())));
          const double read[] = {valueAt(above ? point.top() : point.bottom()), valueAt(point.center().y())};
          if (touches && std::any_of(std::begin(read), std::end(read),
                                     [&](double v) { return std::abs(v - value) <= tolerance; })) {
            belongs = true;
            carried[k][b] = true;
          }
        }
      if (!belongs) out << Describe(*label) + QStringLiteral(" stands away from the bar or point whose value it reads");
      if (over) out << Describe(*label) + QStringLiteral(" prints over a bar or point of its chart");
    }
    for (qsizetype k = 0; k < series.size(); ++k) {
      // Bars of no height stand for no value: their labels are not missed.
      int bars = 0, withValue = 0;
      for (qsizetype b = 0; b < series[k]->boxCount(); ++b) {
        if (series[k]->boxAt(b).normalized().height() <= 1) continue;
        ++bars;
        withValue += carried[k][b];
      }
      if (withValue > 0 && 2 * withValue < bars)
        out << QStringLiteral("the chart %1 labels %2 of %3 points of a series: where most cannot, it shows none")
                   .arg(name)
                   .arg(withValue)
                   .arg(bars);
    }
  }
  return out;
}

QStringList LongNumbers(const reports::Page& page) {
  // A number standing on its own: not part of a word, a serial or an identifier.
  static const QRegularExpression number(QStringLiteral("(?<![\\w.$])(?<!\\w-)\\d[\\d,]*(?:\\.\\d+)?(?!\\w)"));
  QStringList out;
  for (const auto& item : page.items()) {
    if (item.kind != ItemKind::Text) continue;
    for (auto it = number.globalMatch(item.text); it.hasNext();) {
      QString digits = it.next().captured();
      digits.remove(u',').remove(u'.');
      while (digits.startsWith(u'0')) digits.remove(0, 1);
      while (digits.endsWith(u'0')) digits.chop(1);
      if (digits.size() > kMostSignificantDigits)
        out << Describe(item) + QStringLiteral(" prints a number with %1 significant digits").arg(digits.size());
    }
  }
  return out;
}

}  // namespace kelvane::test
