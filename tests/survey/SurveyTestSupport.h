#pragma once
// Helpers shared by the survey tests.

#include <QString>
#include <array>
#include <initializer_list>
#include <ostream>

#include "core/survey/SurveyData.h"

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace kelvane::test {

// Stations (MD, inclination, azimuth) from station 0; the last one given becomes the curve's last.
inline void Fill(survey::SurveyCurve& c, std::initializer_list<std::array<double, 3>> stations) {
  int s = 0;
  for (const auto& [md, inc, azm] : stations) {
    c.StationMD[s] = md;
    c.StationInc[s] = inc;
    c.StationAzm[s] = azm;
    ++s;
  }
  c.CurveLastStation = static_cast<qint16>(s - 1);
}

}  // namespace kelvane::test
