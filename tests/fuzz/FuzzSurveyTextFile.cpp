// The survey text file (.SAY) read into a curve: a file that fails leaves the curve's last
// station as it was, and one that reads never claims more stations than the curve holds.

#include <QDir>
#include <cmath>

#include "core/survey/SurveyTextFile.h"
#include "tests/fuzz/FuzzTarget.h"

namespace kelvane::fuzz {
namespace {

using survey::SurveyCurve;

SurveyCurve sampleCurve(int stations) {
  SurveyCurve curve(40);
  for (int i = 0; i <= stations; ++i) {
    curve.StationMD[i] = 1000 + 95.5 * i;
    curve.StationInc[i] = 1.25 * i;
    curve.StationAzm[i] = std::fmod(40 + 17.3 * i, 360.0);
    curve.StationTVD[i] = 1000 + 95.2 * i;
    curve.StationNorth[i] = 3.1 * i;
    curve.StationEast[i] = -2.7 * i;
    curve.StationVS[i] = 4.05 * i;
    curve.StationDLS[i] = i ? 1.31 : 0;
  }
  curve.CurveLastStation = static_cast<qint16>(stations);
  return curve;
}

}  // namespace

void Prepare() {}

void MakeSeeds(const QString& dir) {
  QDir().mkpath(dir);
  int n = 0;
  for (int stations : {0, 3, 12}) {
    const QString path = QStringLiteral("%1/BHASurv-%2.say").arg(dir).arg(++n);
    const QString error =
        survey::WriteSurveyTextFile(path, sampleCurve(stations), QStringLiteral("BHA %1 drilled").arg(n));
    FUZZ_CHECK(error.isEmpty(), error);
  }
}

void FuzzOne(const QByteArray& data) {
  const QString path = Scratch() + QStringLiteral("/input.say");
  WriteFileBytes(path, data);
  SurveyCurve curve = sampleCurve(5);
  const QString error = survey::ReadSurveyTextFile(path, curve);
  if (!error.isEmpty())
    FUZZ_CHECK(curve.CurveLastStation == 5,
               QStringLiteral("a failed read moved the last station to %1").arg(curve.CurveLastStation));
  else
    FUZZ_CHECK(curve.CurveLastStation >= 0 && curve.CurveLastStation < curve.capacity(),
               QStringLiteral("last station %1 of %2").arg(curve.CurveLastStation).arg(curve.capacity()));
  FUZZ_CHECK(curve.capacity() == 40, "the curve's capacity is its own");
}

}  // namespace kelvane::fuzz
