#pragma once
// Survey text files (.SAY): one survey curve as text. The slide sheet with surveys writes the
// BHA's drilled path as one (BHASurv.say); the survey interpolation window reads them into
// curve 0.
//
// Layout: an identification line, the curve name, the survey type, the curve's easting,
// northing, elevation and vertical-section direction, the last station index n, then n + 1
// station lines of eight numbers (MD, inclination, azimuth, north, east, TVD, vertical
// section, DLS). Lines end with CR LF.

#include <QString>

#include "core/survey/SurveyData.h"

namespace kelvane::survey {

// Writes stations 0 to curve.CurveLastStation of `curve` (every one, whatever the curve's
// capacity) under the name `curveName`; the easting, northing, elevation and direction lines
// are written as 0. The file is replaced only once it has been written in full: on failure an
// earlier file stays as it was. Returns an empty text, or why the file could not be written.
QString WriteSurveyTextFile(const QString& path, const SurveyCurve& curve, const QString& curveName);

// Reads a survey text file into `curve`. A field ends at a comma or at the end of its line;
// the header's numbers take their leading-number value; station numbers also end at a blank.
// Station values the file does not give (closure, build, walk, tool face, comment) keep what
// the curve held. A station index beyond the curve's capacity reads the stations that fit and
// then fails; a file that ends early fails too. On failure CurveLastStation keeps its earlier
// value. Returns an empty text, or the reason of the failure.
QString ReadSurveyTextFile(const QString& path, SurveyCurve& curve);

}  // namespace kelvane::survey
