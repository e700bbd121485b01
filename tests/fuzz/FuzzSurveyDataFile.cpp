// The survey data file (.SVY), read by both programs' copies of the reader: a file the reader
// refuses leaves the survey document exactly as it was.

#include <QDir>

#include "core/survey/SurveyFile.h"
#include "tests/fuzz/FuzzTarget.h"

namespace kelvane::fuzz {
namespace {

using survey::SurveyCurveSet;
using survey::SurveyFileCopy;

// Small capacities keep the files small; the layout is walked the same way.
SurveyCurveSet sampleSet() {
  // The capacities are three curves, twelve stations and two targets, the same numbers FuzzOne
  // expects after each read.
  SurveyCurveSet set(3, 12, 2);
  set.CalculationMethod = 1;
  set.DLSPer100 = true;
  set.SurveyHeaderLines << QStringLiteral("Acme Oil") << QStringLiteral("North Field #7");
  // Two of the three curves are filled, so a written file holds used curves and an unused one.
  for (int c = 0; c < 2; ++c) {
    survey::SurveyCurve& curve = set.Curves[c];
    for (int i = 0; i < 6; ++i) {
      // Curve 1 starts at 500, the depth where curve 0 ends (100 * 5).
      curve.StationMD[i] = 500 * c + 100.0 * i;
      curve.StationInc[i] = 2.5 * i;
      curve.StationAzm[i] = 30 + 3.0 * i;
    }
    // This is an index, not a count: stations 0 to 5 make six.
    curve.CurveLastStation = 5;
    set.CalcSurveyCurve(0, c, 5);
  }
  return set;
}

QByteArray written(SurveyCurveSet& set) {
  const QString path = Scratch() + QStringLiteral("/state.svy");
  // With false as its third argument the call writes the file; FuzzOne passes true to read.
  FUZZ_CHECK(survey::Read_Survey_File(set, path, false), "the survey document could not be written");
  return ReadFileBytes(path);
}

}  // namespace

// FuzzOne detects a change with ==, so a sample unequal to itself would make each refusal look
// like a change.
void Prepare() { FUZZ_CHECK(sampleSet() == sampleSet(), "the sample document compares equal to itself"); }

void MakeSeeds(const QString& dir) {
  SurveyCurveSet set = sampleSet();
  WriteSeed(dir, QStringLiteral("job.svy"), written(set));
  SurveyCurveSet empty(3, 12, 2);
  WriteSeed(dir, QStringLiteral("empty.svy"), written(empty));
}

void FuzzOne(const QByteArray& data) {
  const QString path = Scratch() + QStringLiteral("/input.svy");
  for (const SurveyFileCopy copy : {SurveyFileCopy::MainProgram, SurveyFileCopy::Converter}) {
    // Written again for each copy, so the second reader starts from the input's own bytes.
    WriteFileBytes(path, data);
    static const SurveyCurveSet before = sampleSet();
    SurveyCurveSet set = before;
    if (!survey::Read_Survey_File(set, path, true, copy))
      FUZZ_CHECK(set == before, "a refused file changed the survey document");
    // Checked after accepted and refused files alike.
    FUZZ_CHECK(set.curveCount() == 3 && set.stationCount() == 12 && set.targetCount() == 2,
               "the document's capacities are its own");
    for (const survey::SurveyCurve& c : set.Curves)
      FUZZ_CHECK(c.CurveLastStation >= 0 && c.CurveLastStation < c.capacity(),
                 QStringLiteral("last station %1").arg(c.CurveLastStation));
  }
}

}  // namespace kelvane::fuzz
