#pragma once
// What the bit optimisation shows: its chart (bit horsepower in red and impact force in blue
// over the bit flow, the two maxima as vertical lines and a black marker at the current flow
// rate) and the texts of its two maxima, as the hydraulics window and the hydraulics report
// print them.

#include <QImage>
#include <QString>

#include "core/hydraulics/HydraulicsData.h"
#include "core/units/UnitSet.h"

namespace kelvane::hydraulics {

// Where the texts are shown: the window writes the TFA with two decimals and its unit name,
// the report with three decimals and the unit label (its impact text keeps the unit name).
enum class MaximaPlace { Window, Report };

QString MaxHHPText(const BitOptimisation& opt, const units::UnitSet& units, MaximaPlace place);
QString MaxImpactText(const BitOptimisation& opt, const units::UnitSet& units, MaximaPlace place);

// Draws the chart over the whole image (white background). flowMarker is the flow rate of
// the marker in gpm. Nothing but the background is drawn when the sweep found no flow.
void DrawOptimisationChart(QImage& image, const BitOptimisation& opt, double flowMarker);

}  // namespace kelvane::hydraulics
