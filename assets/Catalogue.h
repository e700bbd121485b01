#pragma once
// The current job's units as the catalogue refresh uses them (drill pipe and HWDP metrics).

#include "core/schema/Metrics.h"

namespace kelvane::assets {

// The catalogue refresh factors of the current job's units (units::UnitSets() entry 1), each
// as the unit routines use it (never 0).
schema::CatalogueFactors CurrentJobCatalogueFactors();

}  // namespace kelvane::assets
