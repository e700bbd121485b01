#pragma once
// The casing strings of a job (tblJobCasing) and the casing table they give the hydraulics:
// the strings in the hole for the current BHA, in order of set depth, at most ten. Also the
// formats and captions of the casing grid in the job's units, and the Canadian surface
// location with its unique well identifier.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

#include "core/hydraulics/HydraulicsData.h"
#include "core/units/UnitSet.h"

namespace kelvane::jobs {

inline const QString kTooManyCasingPoints = QStringLiteral(" Program allows only 10 casing points");

// The job's casing rows, in the order the casing grid shows them.
QString CasingRowsSql();  // one bound value: the job id
// The catalogue, in the order that suits the job's ID unit (by size and weight in metric,
// by the inch ID otherwise).
QString CasingCatalogueSql(const units::UnitSet& units);
// The casing grid's fields in column order.
const QStringList& CasingGridFields();

// Fills the casing table from the job's rows: the ten Size texts are cleared, then the strings
// run after a BHA below `currentBHA` (an empty "Run After BHA#" counts as 0) are stored in
// order of set depth until the first string run later. Returns false when a further string
// was left out because ten were stored already. Throws db::DbError.
bool FillCasingTable(const QSqlDatabase& db, const QString& jobId, int currentBHA,
                     std::array<CasingPoint, kCasingPoints>& table);

// Number format and two-line caption of a casing grid field ("ID", "OD", "Weight", "Top
// Depth", "Set Depth", "Size"; the catalogue's "ID2", "OD2", "Weight2" read as their
// grid fields) in the job's units; empty when the field has none. A weight of 0 (none known)
// shows empty.
QString CasingFormat(const QString& field, const units::UnitSet& units);
QString CasingCaption(const QString& field, const units::UnitSet& units);

// ---- surface location ---------------------------------------------------------------------

enum class SurveySystem { DLS = 1, NTS = 2 };
// The system a stored CA_TYPE stands for: 0 and 1 DLS, anything else NTS.
SurveySystem SystemOfType(int caType);

// The value list of the surface-location combo box `index` (0 to 13); the townships only
// for a Canadian job (any case).
QStringList SurfaceValueList(int index, const QString& country);

// The tblJOB field the surface-location combo box `index` edits (the range is the text box
// Text1(2) on field "Range").
QString SurfaceField(int index);

// The UWI text of a location, its values by tblJOB field: "UWI: " and the identifier, or the
// message naming the fields that must be filled in; empty for a system other than 0, 1, 2.
QString BuildUWI(int system, const std::function<QString(const QString& field)>& value);

}  // namespace kelvane::jobs
