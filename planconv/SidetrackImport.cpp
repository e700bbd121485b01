/*
 * Copies one sidetrack's header, survey type and stations from the database into a curve of the
 * survey document. ImportSidetrack sets the current pointers and settles the curve first, since
 * ReadSidetrackHeader and ImportTargets take their ids from those pointers. The header comes
 * before the targets because target positions are measured from curve 1's wellhead coordinates,
 * which the header read stores. Angles come in radians and are divided by DegToRad on the way in,
 * so the document holds degrees.
 */
#include "planconv/SidetrackImport.h"

#include <algorithm>

#include "planconv/PlanMath.h"
#include "planconv/WellPath.h"

namespace kelvane::planconv {

namespace {

// Targets taken from a structure: indexes 0 to 20.
constexpr int kImportedTargets = 21;

}  // namespace

// Follows the pointers from wellhead to structure, sidetrack and datum. Outputs are written as
// their rows are found: without a datum row the curve has its new name, but its map coordinates
// and elevation stay as they were.
void ReadSidetrackHeader(PlanConverter& c, int curve) {
  const cDB& db = c.db();
  PlanSelection& p = c.Pntr;
  survey::SurveyCurve& k = c.Document.curve(curve);

  if (p.CustPntr != 0) {
    const PlanRecords rs = db.CreateRS(QStringLiteral("Select * from CUSTOMER where CUSTID = ?"), {p.CustPntr});
    // A company row that has gone leaves the name as it was instead of ending the import.
    if (!rs.empty()) c.SiteHeader.Texts[1] = rs.text(QStringLiteral("CUSTNAME"));
  }
  // The path's settings as they are read; the curve takes them once the datum is known.
  XSurv path;
  path.FIELDID = p.FieldPntr;
  path.STRUCTID = p.SitePntr;
  path.SlotID = p.SlotPntr;
  path.SurveyID = p.Sidetrackpntr;
  const PlanRecords well = db.CreateRS(QStringLiteral("Select * from wellhead where WELLID = ?"), {p.SlotPntr});
  if (well.empty()) return;
  path.Easting = well.number(QStringLiteral("Mapeast"));
  path.Northing = well.number(QStringLiteral("MapNorth"));

  const PlanRecords site =
      db.CreateRS(QStringLiteral("Select * from Site where SITEID = ? AND FieldID = ?"), {p.SitePntr, p.FieldPntr});
  if (site.empty()) return;
  c.SiteHeader.Texts[3] = site.text(QStringLiteral("Blocknm"));
  c.SiteHeader.Convergence = site.number(QStringLiteral("Converge")) / DegToRad;

  const PlanRecords track = db.CreateRS(QStringLiteral("Select * from STRACK where STRACKID = ? AND WELLID = ?"),
                                        {p.Sidetrackpntr, p.SlotPntr});
  if (track.empty()) return;
  const qint32 datumId = track.id(QStringLiteral("Datumid"));
  path.Curvename =
      well.text(QStringLiteral("wellname")) + QStringLiteral(" - ") + track.text(QStringLiteral("STRACKNM"));
  k.CurveName = path.Curvename;
  c.SiteHeader.Texts[4] = track.text(QStringLiteral("RIGNAME"));

  const PlanRecords datum =
      db.CreateRS(QStringLiteral("Select * from Datum where DATUMID = ? AND SITEID = ?"), {datumId, p.SitePntr});
  if (datum.empty()) return;
  path.RKB = datum.number(QStringLiteral("DHEIGHT"));
  // The exports subtract curve 1's pair from these to place each curve, and ImportTargets does the
  // same for targets.
  c.Document.CurveMapNorthing[curve] = path.Northing;
  c.Document.CurveMapEasting[curve] = path.Easting;
  // The datum's name is not written into the file's header: line 4 is the proposal's rig name,
  // and a later import must not replace it with its own datum.
  k.CurveElevation = static_cast<float>(path.RKB);
}

// Needs CurveMapEasting[1] and CurveMapNorthing[1] to be set already. The order by depth and id
// fixes which target gets which index, and rows past index 20 are not read.
void ImportTargets(PlanConverter& c) {
  PlanRecords rs = c.db().CreateRS(QStringLiteral("Select * from Target where SITEID = ? order by targTVD,targetid"),
                                   {c.Pntr.SitePntr});
  if (rs.empty()) return;
  PlanDocument& doc = c.Document;
  rs.moveFirst();
  for (int i = 0; !rs.eof() && i < kImportedTargets; ++i, rs.moveNext()) {
    survey::SurveyTarget& t = doc.Set.SurveyTargets.at(static_cast<size_t>(i));
    const double dE = rs.number(QStringLiteral("Grideast")) - doc.CurveMapEasting[1];
    const double dN = rs.number(QStringLiteral("Gridnort")) - doc.CurveMapNorthing[1];
    // Other coordinate types leave the target's position as it was.
    switch (rs.id(QStringLiteral("CordType"))) {
      case 0:
        t.TargetEW = dE;
        t.TargetNS = dN;
        break;
      case 1: OffsetFromReference(false, 0, 0, dE, dN, c.SiteHeader.Convergence, t.TargetEW, t.TargetNS); break;
      default: break;
    }
    const double forward = static_cast<float>(rs.number(QStringLiteral("TarForw")));
    const double right = static_cast<float>(rs.number(QStringLiteral("TarRight")));
    const double inc = rs.number(QStringLiteral("targinc"));
    const double azi = rs.number(QStringLiteral("Targazi"));
    const qint32 geometry = rs.id(QStringLiteral("Geometry"));
    // An unknown geometry skips the depth, shape and size but still uses up its index, as the
    // loop's step runs on continue.
    if (geometry < 0 || geometry > 4) continue;
    t.TargetTVD = rs.number(QStringLiteral("Targtvd"));
    switch (geometry) {
      case 0:
        t.TargetShape = QStringLiteral("POINT");
        t.TargetSideA = 5;
        t.TargetInc = inc / DegToRad;
        t.TargetAzm = azi / DegToRad;
        break;
      case 1:
        t.TargetShape = QStringLiteral("CIRCLE");
        // Twice TarForw: a value of 50 gives 100.
        t.TargetSideA = static_cast<float>(2 * forward);
        t.TargetInc = inc / DegToRad;
        t.TargetAzm = azi / DegToRad;
        break;
      case 2:
        t.TargetShape = QStringLiteral("ELLIPSE");
        t.TargetSideA = forward;
        t.TargetSideB = right;
        t.TargetInc = inc / DegToRad;
        t.TargetAzm = azi / DegToRad;
        break;
      default: {  // 3 rectangle, 4 polygon: turned by the direction of the corner
        t.TargetShape = geometry == 3 ? QStringLiteral("RECTANGLE") : QStringLiteral("POLYGON");
        t.TargetSideA = right;
        t.TargetSideB = forward;
        // Side A serves as east and side B as north. QuadrantAngle may replace a zero side with
        // 0.00000001 in the target itself, so the sides must be assigned first.
        const double q = QuadrantAngle(t.TargetSideA, t.TargetSideB);
        t.TargetSideA = static_cast<float>(t.TargetSideA);
        t.TargetSideB = static_cast<float>(t.TargetSideB);
        t.TargetInc = inc / DegToRad;
        // Both angles are in radians here. With sides of 100 and 100, q is π/4, and an azimuth of
        // 0 gives 360 - 45 = 315.
        t.TargetAzm = 360 - (q + azi) / DegToRad;
        break;
      }
    }
  }
}

void ImportSidetrack(PlanConverter& c, const QString& kind, qint16& slot, qint32 field, qint32 site, qint32 well,
                     qint32 sidetrack, qint32 id1, qint32 id2) {
  Q_UNUSED(id1);
  Q_UNUSED(id2);
  if (kind != QLatin1String("Definitive")) return;
  PlanSelection& p = c.Pntr;
  p.FieldPntr = field;
  p.SitePntr = site;
  p.SlotPntr = well;
  p.Sidetrackpntr = sidetrack;

  int curve = slot;
  if (p.SlotPntr == c.ProposalSlotPntr && p.Sidetrackpntr == c.ProposalSidetrackPntr) {
    curve = 1;
    // The caller adds one after each import; lowering the slot here cancels that, so a proposal
    // met at slot 5 leaves 5 for the next sidetrack.
    --slot;
  }
  // Checked before the curve is used as an index into the document's arrays.
  if (curve < 0 || curve >= kPlanCurveCount)
    throw PlanError(QStringLiteral("Too many well paths: the survey document holds curves 0 to ") +
                    QString::number(kPlanCurveCount - 1) + QLatin1Char('.'));

  ReadSidetrackHeader(c, curve);
  const cDB& db = c.db();
  survey::SurveyCurve& k = c.Document.curve(curve);
  const PlanRecords plan =
      db.CreateRS(QStringLiteral("Select * from PLANHDR where STRACKID = ? AND WELLID = ? AND ISDEFPLN = 1"),
                  {p.Sidetrackpntr, p.SlotPntr});
  // One plan header marked as definitive is enough to make the curve a proposal.
  k.CurveSurveyType = cDB::RecordCount(plan) >= 1 ? QStringLiteral("PROPOSAL") : QStringLiteral("SURVEY");

  PlanRecords rs = db.CreateRS(QStringLiteral("Select * from DEFSVY where STRACKID = ? AND WELLID = ? Order by Cline"),
                               {p.Sidetrackpntr, p.SlotPntr});
  // Without stations the survey type is already set, but CurveLastStation and the station values
  // stay as they were.
  if (rs.empty()) return;
  rs.moveFirst();
  const int n = cDB::RecordCount(rs);
  // Only curve 1 supplies the file's header texts and targets; both depend on the header read
  // above.
  if (curve == 1) {
    c.Document.SurveyHeaderText = c.SiteHeader.Texts;
    ImportTargets(c);
  }
  // A survey longer than the station slots keeps its first 501 stations.
  const int kept = std::min(n, k.capacity());
  for (int r = 0; r < kept; ++r, rs.moveNext()) {
    k.StationMD[r] = rs.number(QStringLiteral("SVYMD"));
    k.StationInc[r] = rs.number(QStringLiteral("SVYINC")) / DegToRad;
    k.StationAzm[r] = rs.number(QStringLiteral("SVYAZI")) / DegToRad;
    k.StationTVD[r] = rs.number(QStringLiteral("SVYTVD"));
    k.StationNorth[r] = rs.number(QStringLiteral("SVYNS"));
    k.StationEast[r] = rs.number(QStringLiteral("SVYEW"));
  }
  // The index of the last station, as the survey file holds it (n stations: n - 1).
  k.CurveLastStation = static_cast<qint16>(kept - 1);
}

}  // namespace kelvane::planconv
