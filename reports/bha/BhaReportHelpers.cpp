#include "reports/bha/BhaReportHelpers.h"

#include "core/format/Drilling.h"
#include "core/hydraulics/Summary.h"
#include "core/hydraulics/Workspace.h"
#include "core/session/Session.h"
#include "core/units/UnitSet.h"
#include "ui/report/engine/Report.h"

namespace kelvane::bha {

using units::Quantity;

QString DiameterFormat(const QString& stored, double factor) {
  if (factor != 1.0) return QStringLiteral("0.0");
  if (stored.contains(QLatin1Char(' ')) || stored.contains(QLatin1Char('/')) || stored.contains(QLatin1Char('\\')))
    return QString();
  return QStringLiteral("0.000");
}

void SetIDODformat(const reports::Report& report, reports::Field& idBox, reports::Field& odBox) {
  const units::UnitSet& unitSet = units::UnitSets()[1];
  auto apply = [&report](reports::Field& box, double factor) {
    box.outputFormat = DiameterFormat(report.fieldText(box.dataField), factor);
    // The picture reads the size as the size boxes read it: "8,750" of an older file is 8.75.
    box.setValue(StoredSize(box.value));
  };
  apply(idBox, unitSet.UnitFactor(Quantity::ID));
  apply(odBox, unitSet.UnitFactor(Quantity::OD));
}

float GetJarweight(float mudWeight, float& total) {
  hydraulics::HydraulicsWorkspace& work = hydraulics::workspace();
  work.Slot = 1;
  const units::UnitSet& unitSet = units::UnitSets()[1];
  const float density = float(unitSet.UnitFactor(Quantity::DENSITY));
  const double weightFactor = unitSet.UnitFactor(Quantity::WEIGHT);
  // Steel of 490 lb/ft³ in mud of the given weight in lb/gal, 7.48 gallons to the cubic foot.
  const float buoyancy = (490.0f - (mudWeight / density) * 7.48f) / 490.0f;
  const HydraulicsItemTable& items = work.State.Items;
  total = float(hydraulics::BuoyedStringWeight(items, buoyancy, weightFactor));
  return float(hydraulics::BuoyedWeightBelowJars(items, buoyancy, weightFactor));
}

}  // namespace kelvane::bha
