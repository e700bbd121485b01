// The program-wide forms of the survey calculations: the set's units and origin, the
// survey program's message and beep, and a projection work area of the set's own.

#include "core/format/Number.h"
#include "core/survey/SurveyCalc.h"
#include "core/survey/SurveyData.h"
#include "platform/Messages.h"

namespace kelvane::survey {
namespace {

// The choice affects closure and vertical section only; the positions do not depend on the origin.
SurveyReference ReferenceOf(const SurveyCurveSet& set, const SurveyCurve& curve) {
  if (set.UseCurveOrigin) return {set.DLSPer100, curve.CurveEasting, curve.CurveNorthing};
  return {set.DLSPer100, set.SurveyOriginEast, set.SurveyOriginNorth};
}

}  // namespace

double SurveyCurveSet::GetCourseLength() const { return survey::GetCourseLength(DLSPer100); }

// The curve number stands between the two stations here, unlike in the free function it calls.
void SurveyCurveSet::CalcSurveyCurve(int firstStation, int curve, int lastStation) {
  CalculationMethod = 1;
  if (!hasCurve(curve)) return;
  SurveyCurve& c = Curves[curve];
  const CalcOutcome outcome = survey::CalcSurveyCurve(c, firstStation, lastStation, ReferenceOf(*this, c));
  // The other early stops are silent, but LastStationDropped has already lowered the curve's
  // CurveLastStation.
  if (outcome.status != CalcOutcome::MDNotIncreasing) return;
  platform::Beep();
  platform::MsgBox(QStringLiteral("CURVE: ") + Str(curve) + QLatin1Char('\n') + QStringLiteral("SURVEY #") +
                   Str(outcome.station) + QLatin1Char('\n') + Str(outcome.md) +
                   QStringLiteral(" is less than or equal to ") + Str(outcome.previousMD) +
                   QStringLiteral("..Please Fix"));
}

void SurveyCurveSet::CalcStationValues(int station, int curve) {
  if (!hasCurve(curve)) return;
  SurveyCurve& c = Curves[curve];
  survey::CalcStationValues(c, station, ReferenceOf(*this, c));
}

// Shares work_ with GetSurveyAtMD, so each arc drawn overwrites stations of the one before; the
// curves of the set are not touched.
int SurveyCurveSet::ProjectAhead(bool mode, double inclination, double azimuth, double dls, double toolFace,
                                 double courseLength, double& outInc, double& outAzm) {
  const int result =
      survey::ProjectAhead(work_, DLSPer100, mode, inclination, azimuth, dls, toolFace, courseLength, outInc, outAzm);
  // Only a course length of zero or less with mode true gives -1.
  if (result == -1) platform::Beep();
  return result;
}

SurveyAtMD SurveyCurveSet::GetSurveyAtMD(int curve, double md, double& inc, double& azm, double& dls) {
  // A curve that does not exist is reported like a depth past the end, and inc, azm and dls keep
  // what the caller had in them.
  if (!hasCurve(curve)) return SurveyAtMD::Beyond;
  // Calls the free function, which projects without this class's beep.
  return survey::GetSurveyAtMD(Curves[curve], work_, DLSPer100, md, inc, azm, dls);
}

}  // namespace kelvane::survey
