#pragma once
// Minimum-curvature survey calculations over one curve's station arrays. Pure: nothing here
// touches program-wide state or shows anything; SurveyCurveSet wraps these for the program.

#include "core/survey/SurveyData.h"

namespace kelvane::survey {

// What the calculations need besides the curve: the length unit and the origin from which
// closure and vertical section are measured.
struct SurveyReference {
  bool DLSPer100 = false;  // lengths in feet: rates per 100 ft, else per 30 m
  double OriginEast = 0;
  double OriginNorth = 0;
};

// 100 when lengths are in feet, else 30: the length over which DLS, build and walk are quoted.
double GetCourseLength(bool dlsPer100);

// An azimuth change (degrees, within −360 … 360) the short way round, folded into (−180, 180):
// 350 to 10 is a turn of +20.
double FoldAzimuthChange(double change);

// Arccosine in radians. An argument of 1 or more (−1 or less) is first moved inside by 1e-9;
// that nudge is written back into x.
double ArcCos(double& x);

// Direction of (east, north) from north, clockwise, in radians 0..2π. A north (then an east)
// of exactly 0 is taken as 1e-8 and written back.
double CalcAzimuth(double& east, double& north);

// Dogleg severity between two stations in degrees per course length; courseLength is the
// measured-depth difference. A straight course gives exactly 0.
double CalcDogleg(double inc1, double inc2, double azm1, double azm2, double courseLength, bool dlsPer100);

// How a CalcSurveyCurve pass ended.
struct CalcOutcome {
  enum Status {
    Complete,
    // A station's measured depth did not increase; stations from there on keep their values.
    StoppedAtStation1,   // silently: the station was station 1
    LastStationDropped,  // silently: the station was the curve's last, which is dropped
    MDNotIncreasing,     // the user is to be told (station, md, previousMD)
  };
  Status status = Complete;
  int station = 0;
  double md = 0;
  double previousMD = 0;
};

// Positions (unless the curve is "INTERPOLATED" or "CLUSTER"), closure, vertical section,
// build, walk, dogleg severity and tool face of stations firstStation..lastStation, in place.
CalcOutcome CalcSurveyCurve(SurveyCurve& curve, int firstStation, int lastStation, const SurveyReference& reference);

// Closure, vertical section, build, walk, dogleg severity and tool face of one station.
void CalcStationValues(SurveyCurve& curve, int station, const SurveyReference& reference);

// Mode true: the inclination and azimuth reached after courseLength along an arc of the given
// dogleg severity and tool face, worked out in workArea, a curve of at least four stations
// whose station 1 lies below station 0 (station 2 then holds the projected station); result 2, or −1 when courseLength ≤ 0 (outInc/outAzm then get what station 2
// already held). Mode false: outInc gets the inclination change of a pure build over
// courseLength, outAzm is left alone; result 0.
int ProjectAhead(SurveyCurve& workArea, bool dlsPer100, bool mode, double inclination, double azimuth, double dls,
                 double toolFace, double courseLength, double& outInc, double& outAzm);

// Inclination, azimuth and dogleg severity of the curve at a measured depth, by re-drawing the
// arc of the interval that holds it (in workArea, never in the curve itself).
SurveyAtMD GetSurveyAtMD(const SurveyCurve& curve, SurveyCurve& workArea, bool dlsPer100, double md, double& inc,
                         double& azm, double& dls);

}  // namespace kelvane::survey
