#include "ui/report/engine/Chart.h"

#include <algorithm>
#include <cmath>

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

// Whether every value label of a series fits the room its point has (its bar, or its band).
bool ValueLabelsFit(const ChartSeries& s, const FontSpec& font, double room) {
  for (const auto& v : s.values)
    if (v && metrics::TextWidth(font, FormatFieldValue(*v, s.valueFormat)) > room) return false;
  return true;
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
  double lo = 0, hi = 0;
  for (const auto& s : chart.series)
    for (const auto& v : s.values)
      if (v) {
        lo = std::min(lo, *v);
        hi = std::max(hi, *v);
      }
  if (hi == lo) hi = lo + 1;
  // Room above the tallest bar (and below the deepest) for its value label.
  const double headroom = (hi - lo) * 0.08;
  if (hi > 0) hi += headroom;
  if (lo < 0) lo -= headroom;
  const double step = NiceStep(hi - lo, 5);
  lo = std::floor(lo / step) * step;
  hi = std::ceil(hi / step) * step;

  // Value axis labels take their width from the left of the plot.
  int labelWidth = 0;
  for (double v = lo; v <= hi + step / 2; v += step)
    labelWidth = std::max(labelWidth, int(std::ceil(metrics::TextWidth(small, AxisText(v, step)))));
  QRect plot = area.adjusted(labelWidth + pad, lh / 2, 0, 0);
  if (plot.width() <= 0 || plot.height() <= 0 || rows == 0) {
    out.push_back(DisplayItem::Box(plot.normalized(), QColor(), Qt::black, 15));
    return;
  }
  auto yOf = [&](double v) { return plot.bottom() - int(std::lround((v - lo) / (hi - lo) * plot.height())); };

  // Grid and value axis.
  for (double v = lo; v <= hi + step / 2; v += step) {
    const int y = yOf(v);
    out.push_back(DisplayItem::Line(QPoint(plot.left(), y), QPoint(plot.right(), y), QColor(0xc8, 0xc8, 0xc8), 8));
    out.push_back(TextItem(AxisText(v, step), small, QRect(area.left(), y - lh / 2, labelWidth, lh), Qt::AlignRight));
  }
  out.push_back(DisplayItem::Box(plot, QColor(), Qt::black, 15));
  const int zero = yOf(0);
  out.push_back(DisplayItem::Line(QPoint(plot.left(), zero), QPoint(plot.right(), zero), Qt::black, 15));

  // Row labels under their band.
  const double band = double(plot.width()) / rows;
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

  // A series whose value labels do not fit their points shows none rather than a smear.
  const double pointRoom = chart.type == ChartType::Bar2D ? band * 0.75 / std::max(1, seriesCount) + 40 : band;
  QVector<bool> labelled;
  for (const auto& s : chart.series) labelled << (s.showValueLabels && ValueLabelsFit(s, small, pointRoom));
  auto valueLabel = [&](QVector<DisplayItem>& to, const ChartSeries& s, double v, int cx, int y, bool below) {
    if (!labelled[int(&s - chart.series.data())]) return;
    const QString text = FormatFieldValue(v, s.valueFormat);
    const int w = int(std::ceil(metrics::TextWidth(small, text))) + 20;
    const QRect box(cx - w / 2, below ? y + 10 : y - lh - 10, w, lh);
    // On a white ground of its own, so that a grid line under it does not strike it through.
    to.push_back(DisplayItem::Box(box, Qt::white, QColor(), 0));
    to.push_back(TextItem(text, small, box, Qt::AlignHCenter));
  };
  // A series' boxes (bars or markers) under its value labels, and its lines over both.
  auto emitSeries = [&out](DisplayItem&& boxes, QVector<DisplayItem>& labels, QVector<DisplayItem>& lines) {
    if (boxes.boxCount() > 0) out.push_back(std::move(boxes));
    for (DisplayItem& item : labels) out.push_back(std::move(item));
    for (DisplayItem& item : lines) out.push_back(std::move(item));
  };

  if (chart.type == ChartType::Bar2D) {
    const double group = band * 0.75;
    const double barWidth = group / std::max(1, seriesCount);
    // One series' bars are all of one width: bars too narrow for an outline are drawn without
    // one, so that their colour shows.
    const int w = std::max(1, int(std::lround(barWidth)));
    for (int i = 0; i < seriesCount; ++i) {
      const auto& s = chart.series[i];
      const QColor color = s.color.isValid() ? s.color : DefaultSeriesColor(i);
      DisplayItem bars = DisplayItem::Boxes(color, Qt::black, w >= 60 ? 8 : 0);
      QVector<DisplayItem> labels, lines;
      for (int r = 0; r < rows && r < s.values.size(); ++r) {
        if (!s.values[r]) continue;
        const double v = *s.values[r];
        const int x = plot.left() + int(std::lround(r * band + (band - group) / 2 + i * barWidth));
        const int top = std::min(yOf(v), zero);
        const int bottom = std::max(yOf(v), zero);
        bars.addBox(QRect(x, top, w, std::max(1, bottom - top)));
        valueLabel(labels, s, v, x + w / 2, v >= 0 ? top : bottom, v < 0);
      }
      emitSeries(std::move(bars), labels, lines);
    }
  } else {
    for (int i = 0; i < seriesCount; ++i) {
      const auto& s = chart.series[i];
      const QColor color = s.color.isValid() ? s.color : DefaultSeriesColor(i);
      DisplayItem markers = DisplayItem::Boxes(color, color, 0);
      QVector<DisplayItem> labels, lines;
      QPolygon run;
      auto flush = [&] {
        if (run.size() > 1) {
          DisplayItem item;
          item.kind = ItemKind::Polyline;
          item.points = run;
          item.color = color;
          item.penWidth = 30;
          lines.push_back(std::move(item));
        }
        run.clear();
      };
      for (int r = 0; r < rows; ++r) {
        if (r >= s.values.size() || !s.values[r]) {
          flush();
          continue;
        }
        const double v = *s.values[r];
        const QPoint p(plot.left() + int(std::lround((r + 0.5) * band)), yOf(v));
        run << p;
        markers.addBox(QRect(p.x() - 35, p.y() - 35, 70, 70));
        valueLabel(labels, s, v, p.x(), p.y() - 35, false);
      }
      flush();
      emitSeries(std::move(markers), labels, lines);
    }
  }
}

}  // namespace kelvane::reports
