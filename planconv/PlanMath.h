#pragma once
// Direction and offset of plan coordinates, and the small text and flag rules of the export.

#include <QString>
#include <QtGlobal>

#include "core/survey/SurveyData.h"

namespace kelvane::planconv {

inline constexpr double kPi = 3.14159265358979;
inline constexpr double kTwoPi = 6.28318530717958;
// The same π/180 as the survey calculations use.
using survey::DegToRad;
static_assert(DegToRad == kPi / 180);
// Stands in for a zero coordinate, so that a direction always exists.
inline constexpr double kZeroCoordinate = 0.00000001;

// The azimuth (radians, clockwise from north, 0 to 2π) of the pair (east, north). A zero
// argument is replaced by 0.00000001 in the caller's variable.
double QuadrantAngle(double& east, double& north);

// The offset of (valueFirst, valueSecond) from the reference point, turned by `angle`
// degrees when `rotate` is set.
void OffsetFromReference(bool rotate, double referenceFirst, double referenceSecond, double valueFirst,
                         double valueSecond, double angle, double& outFirst, double& outSecond);

// A survey file name from any text: characters other than digits, "@", letters and "_"
// become "_", the result is cut to 8 characters and ".svy" is added.
QString DOSlegalize(const QString& text);

// test != 0: -1 when all bits of mask are set in flags, else 0. Otherwise flags |= mask
// (set != 0) or flags &= mask (set == 0; callers pass the complement of the bit to clear).
int TestOrSetFlag(qint32 mask, qint32& flags, int test, int set);

}  // namespace kelvane::planconv
