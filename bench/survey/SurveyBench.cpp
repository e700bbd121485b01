// Survey calculations over a full curve set, and the survey data file read and written.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cmath>

#include "bench/support/BenchSupport.h"
#include "core/survey/SurveyFile.h"

using namespace kelvane::survey;

namespace {

// 30 curves of 501 stations: a build, a turn and a drop, each curve a little different.
SurveyCurveSet FullSet() {
  SurveyCurveSet set;
  set.DLSPer100 = true;
  for (int c = 0; c < set.curveCount(); ++c) {
    SurveyCurve& curve = set.Curves[c];
    curve.CurveLastStation = 500;
    curve.CurveVSDirection = 10 * c;
    for (int s = 0; s <= 500; ++s) {
      // Stations lie 30 apart, so the last one, 500, is at 15,000. BM_GetSurveyAtMD relies on that
      // depth.
      curve.StationMD[s] = 30.0 * s;
      // Inclination swings between 5 and 115 degrees, passing horizontal; adding c shifts the wave
      // from curve to curve.
      curve.StationInc[s] = 60 + 55 * std::sin(s / 80.0 + c);
      // fmod keeps the azimuth below 360: station 500 of curve 29 has 529, stored as 169.
      curve.StationAzm[s] = std::fmod(300 + 0.4 * s + c, 360);
      curve.StationComment[s] = s % 50 == 0 ? QStringLiteral("checkshot") : QString();
    }
  }
  return set;
}

void BM_CalcSurveyCurve_30x501(benchmark::State& state) {
  SurveyCurveSet set = FullSet();
  for (auto _ : state) {
    for (int c = 0; c < set.curveCount(); ++c) set.CalcSurveyCurve(0, c, set.Curves[c].CurveLastStation);
    // Looks at the last station of the last of the 30 curves, which is worked out last in each
    // pass.
    if (!kelvane::bench::Check(state, set.Curves[29].StationTVD[500] > 0, "the curves were not worked out")) break;
  }
  // 30 curves per iteration as a rate, inverted, give the time per curve: at 3 ms an iteration
  // that is 10,000 curves a second, or 100 microseconds each.
  state.counters["per curve (us)"] = benchmark::Counter(
      30, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}
BENCHMARK(BM_CalcSurveyCurve_30x501)->Unit(benchmark::kMillisecond);

void BM_GetSurveyAtMD(benchmark::State& state) {
  SurveyCurveSet set = FullSet();
  // Only curve 3 is looked up below, so only it is worked out first.
  set.CalcSurveyCurve(0, 3, 500);
  double md = 0, inc = 0, azm = 0, dls = 0;
  for (auto _ : state) {
    // Jumps through the curve so that successive lookups land far apart and mostly between
    // stations: 977.7 lies between stations 32 and 33. The sixteenth step, 15,643.2, wraps to
    // 643.2, so the depth stays below the last station.
    md = std::fmod(md + 977.7, 15000);
    if (!kelvane::bench::Check(state, set.GetSurveyAtMD(3, md, inc, azm, dls) == SurveyAtMD::Found,
                               "no survey at the depth"))
      break;
  }
}
BENCHMARK(BM_GetSurveyAtMD)->Unit(benchmark::kMicrosecond);

void BM_SurveyFile_ReadAndWrite(benchmark::State& state) {
  QTemporaryDir dir;
  qputenv("KELVANE_CONFIG_DIR", dir.path().toLocal8Bit());
  SurveyCurveSet set = FullSet();
  for (int c = 0; c < set.curveCount(); ++c) set.CalcSurveyCurve(0, c, 500);
  const QString path = dir.path() + QStringLiteral("/full.svy");
  // Despite its name, Read_Survey_File writes the set when its third argument is false and reads
  // when it is true. This call makes the file that the first pass reads.
  Read_Survey_File(set, path, false);
  for (auto _ : state) {
    // A new set for each pass, so the station count checked below has to come from the file. The
    // write is tried only after a successful read, and the next pass reads what this one wrote.
    SurveyCurveSet read;
    const bool done =
        Read_Survey_File(read, path, true, SurveyFileCopy::Converter) && Read_Survey_File(read, path, false);
    if (!kelvane::bench::Check(state, done && read.Curves[0].CurveLastStation == 500,
                               "the file was not read and written"))
      break;
  }
}
BENCHMARK(BM_SurveyFile_ReadAndWrite)->Unit(benchmark::kMillisecond);

void BM_SurveyFile_Read(benchmark::State& state) {
  QTemporaryDir dir;
  qputenv("KELVANE_CONFIG_DIR", dir.path().toLocal8Bit());
  SurveyCurveSet set = FullSet();
  for (int c = 0; c < set.curveCount(); ++c) set.CalcSurveyCurve(0, c, 500);
  const QString path = dir.path() + QStringLiteral("/full.svy");
  // Writes the file once, outside the timing; the loop then only reads it.
  Read_Survey_File(set, path, false);
  for (auto _ : state) {
    SurveyCurveSet read;
    if (!kelvane::bench::Check(state, Read_Survey_File(read, path, true) && read.Curves[0].CurveLastStation == 500,
                               "the file was not read"))
      break;
  }
}
BENCHMARK(BM_SurveyFile_Read)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return kelvane::bench::RunBenchmarks<QCoreApplication>(argc, argv); }
namespace {
// The set is written without CalcSurveyCurve being run on it, unlike in the two benchmarks above.
void BM_SurveyFile_Write(benchmark::State& state) {
  QTemporaryDir dir;
  qputenv("KELVANE_CONFIG_DIR", dir.path().toLocal8Bit());
  SurveyCurveSet set = FullSet();
  const QString path = dir.path() + QStringLiteral("/full.svy");
  for (auto _ : state)
    if (!kelvane::bench::Check(state, Read_Survey_File(set, path, false), "the file was not written")) break;
}
// Registration happens during static initialisation, before main runs, so this benchmark takes
// part although it stands below main.
BENCHMARK(BM_SurveyFile_Write)->Unit(benchmark::kMillisecond);
}
