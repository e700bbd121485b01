#pragma once
// Reads one sidetrack of the planning database into one curve slot of the converter's
// survey document: name, survey type, elevation and wellhead map coordinates, the
// definitive survey stations, and for curve 1 the file's header texts and the targets of
// the structure.

#include <QString>

#include "planconv/PlanConverter.h"

namespace kelvane::planconv {

// kind is "Definitive"; slot is the caller's NextCurve (lowered by one when the sidetrack
// is the proposal, which goes into curve 1). A failure (a query, a missing column, a curve
// beyond the document) raises PlanError.
void ImportSidetrack(PlanConverter& c, const QString& kind, qint16& slot, qint32 field, qint32 site, qint32 well,
                     qint32 sidetrack, qint32 id1 = 0, qint32 id2 = 0);

// The header data of the current sidetrack into `curve`: each lookup stops quietly at the
// first empty result, leaving the later outputs as they were.
void ReadSidetrackHeader(PlanConverter& c, int curve);

// The targets of the current structure, relative to curve 1's wellhead.
void ImportTargets(PlanConverter& c);

}  // namespace kelvane::planconv
