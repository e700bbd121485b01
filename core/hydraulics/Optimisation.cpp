/*
 * Formats the two optimisation maxima as captions and paints the sweep as a chart. The captions
 * convert oilfield values with the job's unit factors, while the chart plots the raw values and so
 * needs its flow marker in the same oilfield unit. Both curves share one vertical scale, although
 * one is a power and the other a force.
 */
#include "core/hydraulics/Optimisation.h"

#include <QPainter>
#include <cmath>

#include "core/format/Format.h"
#include "core/hydraulics/Summary.h"

namespace kelvane::hydraulics {

using units::Quantity;

namespace {

// With a factor of 1, a TFA of 0.4512 reads 0.45 in the window and 0.451 in the report.
QString TFAText(double tfa, const units::UnitSet& units, MaximaPlace place) {
  return Format(tfa * units.UnitFactor(Quantity::TFA),
                place == MaximaPlace::Window ? QStringLiteral("0.00") : QStringLiteral("0.000"));
}

QString FlowText(double flow, const units::UnitSet& units) {
  return Format(flow * units.UnitFactor(Quantity::FLOWRATE), QStringLiteral("#")) + QStringLiteral("(") +
         units.UnitLabel(Quantity::FLOWRATE) + QStringLiteral(")");
}

}  // namespace

QString MaxHHPText(const BitOptimisation& opt, const units::UnitSet& units, MaximaPlace place) {
  const QString& tfaUnit =
      place == MaximaPlace::Window ? units.UnitName(Quantity::TFA) : units.UnitLabel(Quantity::TFA);
  return QStringLiteral("MAX. HHP :") + Format(ToJobUnits(opt.MaxHHP, units, Quantity::HHP), QStringLiteral("#.")) +
         QStringLiteral("(") + units.UnitLabel(Quantity::HHP) + QStringLiteral(") ") + QStringLiteral("@") +
         TFAText(opt.MaxHHPTFA, units, place) + QStringLiteral("(") + tfaUnit + QStringLiteral(") TFA") +
         QStringLiteral(" @ ") + FlowText(opt.MaxHHPFlow, units);
}

QString MaxImpactText(const BitOptimisation& opt, const units::UnitSet& units, MaximaPlace place) {
  return QStringLiteral("MAX. IMPACT :") +
         Format(ToJobUnits(opt.MaxImpact, units, Quantity::IMPACT), QStringLiteral("#.")) + QStringLiteral("(") +
         units.UnitLabel(Quantity::IMPACT) + QStringLiteral(") ") + QStringLiteral("@") +
         TFAText(opt.MaxImpactTFA, units, place) + QStringLiteral("(") + units.UnitName(Quantity::TFA) +
         QStringLiteral(") TFA @") + FlowText(opt.MaxImpactFlow, units);
}

void DrawOptimisationChart(QImage& image, const BitOptimisation& opt, double flowMarker) {
  image.fill(Qt::white);
  // The extra 50 leaves room above the higher maximum and keeps the scale above zero when both
  // maxima are 0. Maxima of 400 and 950 give a height of 1000.
  const double scaleHeight = (opt.MaxHHP > opt.MaxImpact ? opt.MaxHHP : opt.MaxImpact) + 50;
  // Twice the flow of the horsepower maximum puts its vertical line near the middle of the image.
  // A flow of 350.3 gives a width of 700; one below 0.5 gives 0 and ends the drawing at the check
  // below, ahead of the division.
  const double scaleWidth = std::floor(2 * opt.MaxHHPFlow);
  if (scaleWidth <= 0 || image.isNull()) return;  // no scale to draw in
  QPainter p(&image);
  const double sx = image.width() / scaleWidth;
  const double sy = image.height() / scaleHeight;
  // Scales chart units to pixels without flipping. Image y grows downwards, so callers pass
  // scaleHeight minus the value: a value of 0 lands on the bottom edge.
  auto at = [&](double x, double y) { return QPointF(x * sx, y * sy); };
  const QPen red(QColor(255, 0, 0), 1);
  const QPen blue(QColor(0, 0, 255), 1);
  // The points are joined in the order of the sweep.
  for (int k = 1; k < kOptimisationPoints; ++k) {
    p.setPen(red);
    p.drawLine(at(opt.HHPFlow[k - 1], scaleHeight - opt.HHP[k - 1]), at(opt.HHPFlow[k], scaleHeight - opt.HHP[k]));
    p.setPen(blue);
    p.drawLine(at(opt.ImpactFlow[k - 1], scaleHeight - opt.Impact[k - 1]),
               at(opt.ImpactFlow[k], scaleHeight - opt.Impact[k]));
  }
  p.setPen(blue);
  p.drawLine(at(opt.MaxImpactFlow, scaleHeight), at(opt.MaxImpactFlow, 0));
  p.setPen(red);
  p.drawLine(at(opt.MaxHHPFlow, scaleHeight), at(opt.MaxHHPFlow, 0));
  p.setPen(QPen(Qt::black, 1));
  // Drawn last, so the marker stays visible where it crosses a curve or a maximum. A flow beyond
  // scaleWidth falls outside the image.
  p.drawLine(at(flowMarker, scaleHeight), at(flowMarker, 0));
}

}  // namespace kelvane::hydraulics
