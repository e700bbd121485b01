#pragma once
// `MudProps`, the read-only reference tables of mud properties the hydraulics window shows on
// its "Tables" tab: typical plastic viscosity, yield point, gels and solids by mud weight for
// gel-water muds ("Gel_watr"), invert oil-based muds ("Invert oil based") and oil-based muds
// ("oil based mud"). No calculation uses them.

#include <QString>
#include <QStringList>

namespace kelvane::hydraulics {

inline const QString kMudPropsFile = QStringLiteral("MudProps");

// The three tables in the order of the window's options.
const QStringList& MudPropsTables();

// Writes the database at path (which must not exist) and makes the file read-only. Throws
// db::DbError.
void CreateMudPropsDatabase(const QString& path);

}  // namespace kelvane::hydraulics
