/*
 * Copies five unit factors (OD, ID, weight, length and impact) from the current job's unit set
 * into the structure the catalogue refresh takes, narrowing each to float; a later unit change
 * needs a fresh call.
 */
#include "assets/Catalogue.h"

#include "core/session/Session.h"
#include "core/units/UnitSet.h"
#include "core/units/Units.h"

namespace kelvane::assets {

schema::CatalogueFactors CurrentJobCatalogueFactors() {
  const units::UnitSet& set = units::UnitSets()[1];
  schema::CatalogueFactors f;
  f.od = static_cast<float>(set.UnitFactor(units::Quantity::OD));
  f.id = static_cast<float>(set.UnitFactor(units::Quantity::ID));
  f.weight = static_cast<float>(set.UnitFactor(units::Quantity::WEIGHT));
  f.length = static_cast<float>(set.UnitFactor(units::Quantity::LENGTH));
  f.impact = static_cast<float>(set.UnitFactor(units::Quantity::IMPACT));
  return f;
}

}  // namespace kelvane::assets
