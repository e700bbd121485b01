#include "ui/report/engine/Chart.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "ui/report/engine/FieldFormat.h"
#include "ui/report/engine/Fonts.h"

namespace kelvane::reports {

void ChartData::setValue(int seriesIndex, int row, std::optional<double> value) {
  if (seriesIndex < 0 || row < 0) return;
  while (series.size() <= seriesIndex) series.push_back(ChartSeries());
  while (rowLabels.size() <= row) rowLabels << QString();
  auto& values = series[seriesIndex].values;
  while (values.size() <= row) values.push_back(std::nullopt);
  values[row] = value;
}

QColor DefaultSeriesColor(int index) {
  static const QColor colors[] = {QColor(0x3b, 0x5b, 0xa9), QColor(0xd0, 0x3b, 0x2b), QColor(0x3c, 0x9a, 0x3c),
                                  QColor(0xe0, 0x8a, 0x1e), QColor(0x7a, 0x4e, 0xa8), QColor(0x2a, 0x9d, 0xb5)};
  return colors[std::abs(index) % 6];
}

namespace {

DisplayItem TextItem(const QString& text, const FontSpec& font, const QRect& rect, int align) {
  return DisplayItem::Text(rect, text, font, Qt::black, align);
}

// A tidy step (1, 2 or 5 times a power of ten) giving about `ticks` divisions of `range`.
double NiceStep(double range, int ticks) {
  if (range <= 0) return 1;
  const double raw = range / ticks;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  const double fraction = raw / power;
  const double nice = fraction <= 1 ? 1 : fraction <= 2 ? 2 : fraction <= 5 ? 5 : 10;
  return nice * power;
}

QString AxisText(double value, double step) {
  const int decimals = step >= 1 ? 0 : std::min(6, int(std::ceil(-std::log10(step))));
  return QString::number(value, 'f', decimals);
}

// How many bands a row label takes. Labels that fit their own band (at most `lines` lines, no
// word broken) take one; otherwise every n-th row is labelled, on one line across n bands, so
// that the labels of a long job never run into each other.
int LabelStep(const QStringList& labels, const FontSpec& font, double band, int lines) {
  double widest = 0;
  bool fits = true;
  for (const QString& label : labels) {
    widest = std::max(widest, metrics::TextWidth(font, label));
    if (!fits) continue;
    for (const QString& word : label.split(QLatin1Char(' '), Qt::SkipEmptyParts))
      if (metrics::TextWidth(font, word) > band) fits = false;
    if (fits && metrics::WrapLines(font, label, band, true).size() > lines) fits = false;
  }
  if (fits || band <= 0) return 1;
  return std::max(1, int(std::ceil((widest + 60) / band)));
}

// The gap a value label keeps to its point, to the other labels and to the plot's frame.
constexpr int kLabelGap = 12;

// Where values stand in the plot.
struct Scale {
  QRect plot;
  double lo, hi;
  int y(double v) const { return plot.bottom() - int(std::lround((v - lo) / (hi - lo) * plot.height())); }
};

struct PlacedLabel {
  QString text;
  QRect box;
  FontSpec font;
};

// The part of a row's band its series' bars take side by side; the rest parts the rows. Bars as
// wide as that give a short bar between two taller ones room for its value on its own end.
constexpr double kGroupWidth = 0.85;

// The width of a bar: a row's band holds its series' bars side by side.
double BarWidth(const ChartData& chart, double band) {
  return band * kGroupWidth / std::max<qsizetype>(1, chart.series.size());
}

// Each series' bar (or marker) per row; a null rectangle where the series has no point.
QVector<QVector<QRect>> PointBoxes(const ChartData& chart, const Scale& scale, double band, int rows) {
  QVector<QVector<QRect>> out;
  const int zero = scale.y(0);
  const double group = band * kGroupWidth;
  const double barWidth = BarWidth(chart, band);
  // One series' bars are all of one width.
  const int w = std::max(1, int(std::lround(barWidth)));
  for (int i = 0; i < chart.series.size(); ++i) {
    const auto& s = chart.series[i];
    QVector<QRect> boxes(rows);
    for (int r = 0; r < rows && r < s.values.size(); ++r) {
      if (!s.values[r]) continue;
      const int y = scale.y(*s.values[r]);
      if (chart.type == ChartType::Bar2D) {
        const int x = scale.plot.left() + int(std::lround(r * band + (band - group) / 2 + i * barWidth));
        const int top = std::min(y, zero), bottom = std::max(y, zero);
        boxes[r] = QRect(x, top, w, std::max(1, bottom - top));
      } else {
        const int x = scale.plot.left() + int(std::lround((r + 0.5) * band));
        boxes[r] = QRect(x - 35, y - 35, 70, 70);
      }
    }
    out.push_back(boxes);
  }
  return out;
}

// The boxes already taken in a plot (bars, markers, placed labels), found by the stretch of the
// plot's width they stand in: a label meets only its neighbours, and a chart of thousands of
// bars would otherwise test every label against every box at each step.
class TakenBoxes {
 public:
  explicit TakenBoxes(const QRect& plot) : left_(plot.left()), columns_(std::max(1, plot.width() / kColumn + 1)) {}

  void add(const QRect& box) {
    const int n = int(boxes_.size());
    boxes_.push_back(box);
    for (int c = column(box.left()); c <= column(box.right()); ++c) columns_[c].push_back(n);
  }

  // A box in the way of `box`, the one found first.
  std::optional<QRect> blocker(const QRect& box) const {
    for (int c = column(box.left()); c <= column(box.right()); ++c)
      for (int n : columns_[c])
        if (boxes_[n].intersects(box)) return boxes_[n];
    return std::nullopt;
  }

 private:
  static constexpr int kColumn = 400;
  int column(int x) const { return std::clamp((x - left_) / kColumn, 0, int(columns_.size()) - 1); }

  int left_;
  QVector<QRect> boxes_;
  std::vector<std::vector<int>> columns_;
};

// The room a value label's ground keeps on either side of its digits.
constexpr int kLabelPadding = 4;
// How much smaller a value label may be set to stand on its own point.
constexpr double kLabelStepDown = 1.0;

// Where a value label may stand on its own point: at a bar's end (over it, under a bar below
// zero), over, under or beside a line's marker; centred on the point, or moved aside as far as
// the point's own edge, so that it stands on its point whichever way it leans.
QVector<QRect> LabelSpots(const QRect& point, int w, int lh, bool bar, bool down) {
  const int lefts[] = {point.center().x() - w / 2, point.right() - w + 1, point.left()};
  QVector<int> tops;
  if (!down) tops << point.top() - kLabelGap - lh;
  if (down || !bar) tops << point.bottom() + 1 + kLabelGap;
  QVector<QRect> spots;
  for (int top : tops)
    for (int left : lefts) {
      const QRect spot(left, top, w, lh);
      if (!spots.contains(spot)) spots << spot;
    }
  if (!bar) {
    const int top = point.center().y() - lh / 2;
    spots << QRect(point.right() + 1 + kLabelGap, top, w, lh) << QRect(point.left() - kLabelGap - w, top, w, lh);
  }
  return spots;
}

// The value labels of the series that show them, each standing on its own point (LabelSpots)
// clear of the bars, markers and labels around it, at the chart's size or a point smaller. A
// label with no such place is left out: a label away from its point reads as the value of
// another. A series of which fewer than half the labels find a place shows none (the series
// that fares worst goes first, and the others are placed again without it): its values are
// read off the axis. With `inside`, a label must also stand within the plot; without, it may
// stand above or below it, so that the caller can make room for it there.
QVector<PlacedLabel> PlaceValueLabels(const ChartData& chart, const Scale& scale, const QVector<QVector<QRect>>& points,
                                      const FontSpec& font, bool inside) {
  FontSpec smaller = font;
  smaller.size = std::max(1.0, font.size - kLabelStepDown);
  const QRect& plot = scale.plot;
  int rows = 0;
  for (const auto& series : points) rows = std::max<int>(rows, series.size());
  QVector<bool> shown(chart.series.size());
  for (int i = 0; i < chart.series.size(); ++i) shown[i] = chart.series[i].showValueLabels;
  while (true) {
    TakenBoxes taken(plot);
    for (const auto& series : points)
      for (const QRect& box : series)
        if (!box.isNull()) taken.add(box.adjusted(-kLabelGap, -kLabelGap, kLabelGap, kLabelGap));
    QVector<PlacedLabel> placed;
    QVector<int> wanted(chart.series.size()), found(chart.series.size());
    for (int r = 0; r < rows; ++r)
      for (int i = 0; i < chart.series.size(); ++i) {
        const auto& s = chart.series[i];
        if (!shown[i] || r >= points[i].size() || points[i][r].isNull() || r >= s.values.size() || !s.values[r])
          continue;
        const QString text = FormatFieldValue(*s.values[r], s.valueFormat);
        if (text.trimmed().isEmpty()) continue;
        ++wanted[i];
        const bool bar = chart.type == ChartType::Bar2D;
        // At the chart's size, else a point smaller where that lets it stand on its point.
        for (const FontSpec& size : {font, smaller}) {
          const int w = int(std::ceil(metrics::TextWidth(size, text))) + 2 * kLabelPadding;
          const int h = int(metrics::LineHeight(size));
          bool free = false;
          for (const QRect& spot : LabelSpots(points[i][r], w, h, bar, bar && *s.values[r] < 0)) {
            if (spot.left() < plot.left() + kLabelGap || spot.right() > plot.right() - kLabelGap) continue;
            if (inside && (spot.top() < plot.top() + kLabelGap || spot.bottom() > plot.bottom() - kLabelGap)) continue;
            if (taken.blocker(spot)) continue;
            placed.push_back({text, spot, size});
            // The next label on its line keeps a blank clear of it: two values side by side
            // with less between them read as one number ("1313").
            const int blank = std::max(kLabelGap / 2, int(std::ceil(metrics::TextWidth(size, QStringLiteral(" ")))));
            taken.add(spot.adjusted(-blank, -kLabelGap / 2, blank, kLabelGap / 2));
            free = true;
            break;
          }
          if (free) {
            ++found[i];
            break;
          }
        }
      }
    // The series that fares worst, when fewer than half of its labels found a place.
    int worst = -1;
    for (int i = 0; i < chart.series.size(); ++i)
      if (shown[i] && 2 * found[i] < wanted[i] &&
          (worst < 0 || double(found[i]) / wanted[i] < double(found[worst]) / wanted[worst]))
        worst = i;
    if (worst < 0) return placed;
    shown[worst] = false;
  }
}

}  // namespace

void DrawChart(const ChartData& chart, const QRect& box, QVector<DisplayItem>& out) {
  if (box.width() <= 0 || box.height() <= 0) return;
  const int pad = 90;
  const FontSpec& small = chart.labelFont;
  const int lh = int(metrics::LineHeight(small));
  QRect area = box.adjusted(pad, pad, -pad, -pad);

  // Title across the top.
  if (!chart.title.isEmpty()) {
    const int th = int(metrics::LineHeight(chart.titleFont));
    out.push_back(
        TextItem(chart.title, chart.titleFont, QRect(area.left(), area.top(), area.width(), th), Qt::AlignHCenter));
    area.setTop(area.top() + th + pad);
  }

  // Legend down the right side.
  const int seriesCount = chart.series.size();
  if (chart.showLegend && seriesCount > 0) {
    int widest = 0;
    for (const auto& s : chart.series) widest = std::max(widest, int(std::ceil(metrics::TextWidth(small, s.name))));
    const int swatch = lh;
    const int legendWidth = swatch + pad + widest + pad;
    const int legendHeight = seriesCount * (lh + pad / 2);
    const int lx = area.right() - legendWidth + 1;
    int ly = area.top() + std::max(0, (area.height() - legendHeight) / 2);
    for (int i = 0; i < seriesCount; ++i) {
      const QColor color = chart.series[i].color.isValid() ? chart.series[i].color : DefaultSeriesColor(i);
      out.push_back(DisplayItem::Box(QRect(lx, ly, swatch, swatch), color, Qt::black, 8));
      out.push_back(
          TextItem(chart.series[i].name, small, QRect(lx + swatch + pad, ly, widest + pad, lh), Qt::AlignLeft));
      ly += lh + pad / 2;
    }
    area.setRight(lx - pad * 2);
  }

  // Axis title over the value axis, row labels and the other axis title along the bottom.
  if (!chart.yAxisTitle.isEmpty()) {
    const int ah = int(metrics::LineHeight(chart.axisTitleFont));
    out.push_back(TextItem(chart.yAxisTitle, chart.axisTitleFont, QRect(area.left(), area.top(), area.width(), ah),
                           Qt::AlignLeft));
    area.setTop(area.top() + ah + pad / 2);
  }
  if (!chart.xAxisTitle.isEmpty()) {
    const int ah = int(metrics::LineHeight(chart.axisTitleFont));
    out.push_back(TextItem(chart.xAxisTitle, chart.axisTitleFont,
                           QRect(area.left(), area.bottom() - ah + 1, area.width(), ah), Qt::AlignHCenter));
    area.setBottom(area.bottom() - ah - pad / 2);
  }
  const int rows = std::max<int>(chart.rowLabels.size(), [&] {
    int n = 0;
    for (const auto& s : chart.series) n = std::max<int>(n, s.values.size());
    return n;
  }());
  const int labelLines = 2;
  area.setBottom(area.bottom() - labelLines * lh - pad / 2);

  // Value range, always including zero.
  double dataLo = 0, dataHi = 0;
  for (const auto& s : chart.series)
    for (const auto& v : s.values)
      if (v) {
        dataLo = std::min(dataLo, *v);
        dataHi = std::max(dataHi, *v);
      }
  if (dataHi == dataLo) dataHi = dataLo + 1;
  const bool bars = chart.type == ChartType::Bar2D;

  // The points of a series with value labels carry their values where a label can stand on its
  // own point (PlaceValueLabels); the value axis gains room above (and below) the bars until
  // those labels fit in the plot. Labels that would need more than a good part of the plot are
  // set smaller.
  double roomAbove = 0.08, roomBelow = 0.08;  // of the values' range
  // Room below the lowest value even where that is zero: labels under the markers there.
  bool roomUnder = false;
  FontSpec valueFont = small;
  double lo = 0, hi = 1, step = 1;
  int labelWidth = 0;
  QRect plot;
  double band = 1;
  QVector<QVector<QRect>> points;  // each series' bar or marker per row (null: no point)
  QVector<PlacedLabel> placed;
  for (int attempt = 0;; ++attempt) {
    lo = dataLo;
    hi = dataHi;
    if (hi > 0) hi += (dataHi - dataLo) * roomAbove;
    if (lo < 0 || roomUnder) lo -= (dataHi - dataLo) * roomBelow;
    step = NiceStep(hi - lo, 5);
    lo = std::floor(lo / step) * step;
    hi = std::ceil(hi / step) * step;
    // Value axis labels take their width from the left of the plot.
    labelWidth = 0;
    for (double v = lo; v <= hi + step / 2; v += step)
      labelWidth = std::max(labelWidth, int(std::ceil(metrics::TextWidth(small, AxisText(v, step)))));
    plot = area.adjusted(labelWidth + pad, lh / 2, 0, 0);
    if (plot.width() <= 0 || plot.height() <= 0 || rows == 0) {
      out.push_back(DisplayItem::Box(plot.normalized(), QColor(), Qt::black, 15));
      return;
    }
    band = double(plot.width()) / rows;
    const Scale scale{plot, lo, hi};
    points = PointBoxes(chart, scale, band, rows);
    // Labels that still find no room in the plot: the bars keep their own scale, and those
    // values are left out.
    const bool givenUp = attempt > 12;
    placed = PlaceValueLabels(chart, scale, points, valueFont, givenUp);
    if (givenUp) break;
    int over = 0, under = 0;
    for (const PlacedLabel& l : placed) {
      over = std::max(over, plot.top() + kLabelGap - l.box.top());
      under = std::max(under, l.box.bottom() - (plot.bottom() - kLabelGap));
    }
    if (over <= 0 && under <= 0) break;
    if (attempt == 12) {
      roomAbove = roomBelow = 0.08;
      roomUnder = false;
      continue;
    }
    const double perTwip = (hi - lo) / plot.height() / (dataHi - dataLo);
    if (over > 0) roomAbove += (over + lh) * perTwip;
    if (under > 0) {
      roomBelow += (under + lh) * perTwip;
      roomUnder = true;
    }
    if (roomAbove + roomBelow > 0.8 && valueFont.size > 5) {
      valueFont.size -= 1;
      roomAbove = roomBelow = 0.08;
    }
  }
  const int zero = Scale{plot, lo, hi}.y(0);

  // Grid and value axis.
  for (double v = lo; v <= hi + step / 2; v += step) {
    const int y = Scale{plot, lo, hi}.y(v);
    out.push_back(DisplayItem::Line(QPoint(plot.left(), y), QPoint(plot.right(), y), QColor(0xc8, 0xc8, 0xc8), 8));
    out.push_back(TextItem(AxisText(v, step), small, QRect(area.left(), y - lh / 2, labelWidth, lh), Qt::AlignRight));
  }
  out.push_back(DisplayItem::Box(plot, QColor(), Qt::black, 15));
  out.push_back(DisplayItem::Line(QPoint(plot.left(), zero), QPoint(plot.right(), zero), Qt::black, 15));

  // Row labels under their band.
  const int labelStep = LabelStep(chart.rowLabels, small, band, labelLines);
  for (int r = 0; r < rows; r += labelStep) {
    const QString label = r < chart.rowLabels.size() ? chart.rowLabels[r] : QString();
    if (labelStep == 1) {
      const int bx = plot.left() + int(std::lround(r * band));
      const QStringList lines = metrics::WrapLines(small, label, band, true);
      for (int n = 0; n < std::min<int>(labelLines, lines.size()); ++n)
        out.push_back(
            TextItem(lines[n], small, QRect(bx, plot.bottom() + pad / 2 + n * lh, int(band), lh), Qt::AlignHCenter));
      continue;
    }
    // One line from its row's band over the bands of the rows left unlabelled; none that would
    // run past the plot.
    const int w = int(std::floor(labelStep * band));
    const int bx = plot.left() + int(std::lround(r * band));
    if (bx + w > plot.right() + 1) break;
    out.push_back(TextItem(label, small, QRect(bx, plot.bottom() + pad / 2, w, lh), Qt::AlignLeft));
  }

  // The bars or markers of every series, the lines joining a line chart's points, then the
  // value labels over them all.
  for (int i = 0; i < seriesCount; ++i) {
    const auto& s = chart.series[i];
    const QColor color = s.color.isValid() ? s.color : DefaultSeriesColor(i);
    DisplayItem boxes = bars ? DisplayItem::Boxes(color, Qt::black, std::lround(BarWidth(chart, band)) >= 60 ? 8 : 0)
                             : DisplayItem::Boxes(color, color, 0);
    for (const QRect& box : points[i])
      if (!box.isNull()) boxes.addBox(box);
    if (boxes.boxCount() > 0) out.push_back(std::move(boxes));
  }
  if (!bars)
    for (int i = 0; i < seriesCount; ++i) {
      QPolygon run;
      auto flush = [&] {
        if (run.size() > 1) {
          DisplayItem item;
          item.kind = ItemKind::Polyline;
          item.points = run;
          item.color = chart.series[i].color.isValid() ? chart.series[i].color : DefaultSeriesColor(i);
          item.penWidth = 30;
          out.push_back(std::move(item));
        }
        run.clear();
      };
      for (const QRect& box : points[i]) {
        if (box.isNull()) flush();
        else run << box.topLeft() + QPoint(35, 35);
      }
      flush();
    }
  // Each on a white ground of its own, so that a grid line under it does not strike it
  // through; the grounds are one item, as the labels stand clear of each other.
  if (!placed.isEmpty()) {
    DisplayItem grounds = DisplayItem::Boxes(Qt::white, QColor(), 0);
    for (const PlacedLabel& l : placed) grounds.addBox(l.box);
    out.push_back(std::move(grounds));
  }
  for (const PlacedLabel& l : placed) out.push_back(TextItem(l.text, l.font, l.box, Qt::AlignHCenter));
}

}  // namespace kelvane::reports
