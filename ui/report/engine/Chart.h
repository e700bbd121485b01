#pragma once
// Charts inside a report: 2-D clustered bars and lines over labelled rows, drawn as vector
// items onto the page.

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

#include "ui/report/engine/DisplayList.h"

namespace kelvane::reports {

enum class ChartType { Bar2D, Line2D };

struct ChartSeries {
  QString name;
  QVector<std::optional<double>> values;  // one per row; empty: no point
  QColor color;                           // invalid: the default colour of its position
  bool showValueLabels = false;
  QString valueFormat;  // Format picture of the value labels
};

struct ChartData {
  ChartType type = ChartType::Bar2D;
  QString title;
  FontSpec titleFont{QStringLiteral("Arial"), 14.0, true};
  QString xAxisTitle;
  QString yAxisTitle;
  FontSpec axisTitleFont{QStringLiteral("Arial"), 9.0, true};
  FontSpec labelFont{QStringLiteral("Arial"), 7.0};
  bool showLegend = true;
  QStringList rowLabels;
  QVector<ChartSeries> series;

  // Sets the value of a row of a series, growing rows and series as needed.
  void setValue(int series, int row, std::optional<double> value);
};

// The default colour of the n-th series.
QColor DefaultSeriesColor(int index);

// Adds the items that draw `chart` into `box` (page twips).
void DrawChart(const ChartData& chart, const QRect& box, QVector<DisplayItem>& out);

}  // namespace kelvane::reports
