#pragma once
// The metric companion columns of the pipe catalogues (tbkCasing, tbkCollars, tbkDrillPipe,
// tbkHWDP): beside each size or weight column a column ending in "2" holds the same value in
// the units of the current job, so that drop-downs and grids offer pipe in the job's units.

#include <QSqlDatabase>
#include <QString>

#include "core/schema/Schema.h"

namespace kelvane::schema {

// The factors of the current job's unit set (entry 1) that the catalogues use: a value in
// the job's units is the oilfield value times the factor. The refreshes may correct a
// factor of 0 (see UpdateCasingMetrics); the caller keeps the corrected value.
struct CatalogueFactors {
  float od = 1;
  float id = 1;
  float weight = 1;
  float length = 1;
  float impact = 1;
};

// Adds the companion columns a database lacks and, when it added any, fills them once with
// the oilfield values (FillMetricColumns). Reports nothing; a column that cannot be added is
// skipped. Returns whether any column was added.
bool AddMetricColumns(const QSqlDatabase& db);

// Adds one column when the table lacks it (names compared without regard to case) and then
// sets `added`. Every error is ignored; a missing table adds nothing.
void AddMetricColumn(const QSqlDatabase& db, const QString& table, const QString& column, FieldType type, int size,
                     bool& added);

// The first fill, values copied unconverted (sizes through FractionToNumber). A failure in
// tbkCollars ends the collars and the fill goes on; a failure in another table ends the fill
// and throws db::DbError. Each table is filled in one transaction. With `tables`, only the
// catalogues named there are filled.
void FillMetricColumns(const QSqlDatabase& db, const QStringList& tables = {});

// The refreshes with the current job's factors. An empty catalogue changes nothing.
// Casing: a WEIGHT factor of 0 becomes 0.4535924 (IMPACT factor not 1) or 1, a LENGTH factor
// of 0 becomes 1; `Size2` of the rows "Riser" and "Open" is kept.
void UpdateCasingMetrics(const QSqlDatabase& db, CatalogueFactors& factors);
void UpdateCollarMetrics(const QSqlDatabase& db, const CatalogueFactors& factors);
void UpdateDrillPipeMetrics(const QSqlDatabase& db, const CatalogueFactors& factors);
void UpdateHWDPMetrics(const QSqlDatabase& db, const CatalogueFactors& factors);
// All four, in that order.
void UpdateCatalogMetrics(const QSqlDatabase& db, CatalogueFactors& factors);

}  // namespace kelvane::schema
