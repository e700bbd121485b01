/*
 * Holds the survey document and maps numbered settings onto named fields or onto the survey file's
 * own value numbers. setStatement and statement handle six numbers themselves and send the rest
 * through FileValueOfStatement into Set.DocumentSettings. For an empty document NewSurveyDocument
 * comes first, as it replaces the curves, and SurveyDocumentDefaults second, as it only changes
 * fields of those curves and fills in settings. Read and Write carry the header lines between Set
 * and SurveyHeaderText around one shared file routine.
 */
#include "planconv/PlanDocument.h"

#include "core/survey/SurveyFile.h"
#include "planconv/PlanMath.h"

namespace kelvane::planconv {

namespace {

// The statements the writer runs with the file's own numbering: before the station and
// curve tables they stand one behind (the header loop counts once), the plot settings
// 112 to 124 come after value 125 in the file, and three settings lists live elsewhere.
struct StatementRange {
  // A statement from first to last maps to fileFirst plus its distance from first: statement 10
  // falls in the range starting at 4 and gives 5 + (10 - 4) = 11.
  int first, last, fileFirst;
};
constexpr StatementRange kStatementRanges[] = {
    {4, 52, 5},                        // 16-bit, floats, grid and plot settings, the four font names
    {56, 73, 57},                      // 73 fills the same setting as 62
    {105, 105, 85},                    // five floats
    {106, 106, 84},                    // three 16-bit values
    {107, 107, 173},                   // five 16-bit values
    {109, 111, 109}, {112, 124, 126},  // the plot settings at the head of the tail
    {138, 138, 112},                   // the ten pairs of 16-bit values
    {139, 139, 113}, {140, 153, 140}, {155, 155, 155}, {166, 211, 166},
};

// The curve slots an empty document resets (one more than the file carries).
constexpr int kResetCurves = 31;

}  // namespace

PlanDocument::PlanDocument() = default;

// The cast turns a negative index into a huge one, so at() meets it as an index past the end.
survey::SurveyCurve& PlanDocument::curve(int c) { return Set.Curves.at(static_cast<size_t>(c)); }

int PlanDocument::FileValueOfStatement(int statement) {
  for (const StatementRange& r : kStatementRanges)
    if (statement >= r.first && statement <= r.last) return r.fileFirst + (statement - r.first);
  return 0;
}

void PlanDocument::setStatement(int statement, double value, int index) {
  switch (statement) {
    case 1: HeaderCount = static_cast<int>(value); return;
    case 2: Set.CalculationMethod = static_cast<qint16>(value); return;
    case 3: Set.DLSPer100 = value != 0; return;
    case 212: Set.UseCurveOrigin = value != 0; return;
    case 213: Set.SurveyOriginEast = value; return;
    case 214: Set.SurveyOriginNorth = value; return;
    default: break;
  }
  // A number that no range covers, such as 54, translates to 0 and the value is dropped without an
  // error; the getters answer 0 or an empty text for it.
  if (const int n = FileValueOfStatement(statement)) Set.DocumentSettings.setNumber(n, index, value);
}

void PlanDocument::setStatementText(int statement, const QString& value, int index) {
  if (const int n = FileValueOfStatement(statement)) Set.DocumentSettings.setText(n, index, value);
}

double PlanDocument::statement(int statement, int index) const {
  switch (statement) {
    case 1: return HeaderCount;
    case 2: return Set.CalculationMethod;
    // True reads back as -1 whatever nonzero value was set, so compare with 0 and not with 1.
    case 3: return Set.DLSPer100 ? -1 : 0;
    case 212: return Set.UseCurveOrigin ? -1 : 0;
    case 213: return Set.SurveyOriginEast;
    case 214: return Set.SurveyOriginNorth;
    default: break;
  }
  const int n = FileValueOfStatement(statement);
  return n ? Set.DocumentSettings.number(n, index) : 0.0;
}

QString PlanDocument::statementText(int statement, int index) const {
  const int n = FileValueOfStatement(statement);
  return n ? Set.DocumentSettings.text(n, index) : QString();
}

void PlanDocument::ClearTargets() {
  for (survey::SurveyTarget& t : Set.SurveyTargets) t = survey::SurveyTarget();
}

void PlanDocument::NewSurveyDocument() {
  setStatement(1, 10);
  // Only curves 0 to 30 are replaced, each with a fresh one of 501 stations. Curves 31 to 151 and
  // the map coordinates keep what they held.
  for (int c = 0; c < kResetCurves; ++c) {
    survey::SurveyCurve& k = curve(c);
    k = survey::SurveyCurve(kPlanStationCount);
  }
  ClearTargets();
  for (QString& t : SurveyHeaderText) t.clear();
  setStatement(212, 0);
  setStatement(213, 0);
  setStatement(214, 0);
  setStatement(179, 1);
  setStatement(205, 0);
  curve(1).CurveColor = 0;
  curve(21).CurveColor = 0;
  curve(29).CurveColor = 0;
  curve(28).CurveColor = 0x800080;
  setStatement(109, 0);
  curve(0).CurveLastStation = 0;
}

void PlanDocument::SurveyDocumentDefaults() {
  for (int c = 0; c < kResetCurves; ++c) {
    survey::SurveyCurve& k = curve(c);
    // The stations themselves are not touched here; clearing them is the work of
    // NewSurveyDocument.
    k.CurveEasting = k.CurveNorthing = 0;
    k.CurveElevation = 0;
    k.CurveLastStation = 0;
    k.CurveVSDirection = 0;
    k.CurveName.clear();
    k.CurveSurveyType = QStringLiteral("SURVEY");
    k.CurveColor = k.CurveColor2 = 0;
    // With test and set both 0 the mask names the bits to keep. 32766 is 0x7FFE, so bit 0 and the
    // bits from 15 up are cleared and bits 1 to 14 survive.
    TestOrSetFlag(32766, k.CurveFlags, 0, 0);
  }
  setStatement(179, 1);
  // Read back from the setting just stored, so the curve that gets color 255 follows statement
  // 179; here that is curve 1.
  const int reference = static_cast<int>(statement(179));
  curve(reference).CurveColor = curve(reference).CurveColor2 = 255;
  curve(28).CurveColor = curve(28).CurveColor2 = 0xFF0000;
  curve(29).CurveColor = curve(29).CurveColor2 = 0xFF00;
  curve(27).CurveColor = curve(27).CurveColor2 = 0xFF00FF;
  // Sets bit 0 on curve 0 alone, which is why it has to come after the loop that cleared the bit
  // on every reset curve.
  TestOrSetFlag(1, curve(0).CurveFlags, 0, -1);
  curve(0).CurveLastStation = 1;

  constexpr double True = -1;
  const struct {
    int statement;
    double value;
  } numbers[] = {
      {1, 8},
      {2, 1},
      {4, 0},
      {5, -1},
      {6, 100.0},
      {7, 100.0},
      {8, 1},
      {9, 0},
      {10, 0},
      {36, 5},
      {37, 5},
      {38, 5},
      {39, 2},
      {40, 0xFFFF00},
      {41, 0xFFFFFF},
      {48, 0xFFFFFF},
      {42, -1},
      {43, 4.0},
      {44, 6.25},
      {45, 6.25},
      {46, 4.0},
      {47, -1},
      {56, 4},
      {57, 4},
      {58, 1},
      {59, 3},
      {60, True},
      {61, True},
      {62, -1},
      {73, -1},
      {65, 50},
      {66, 0},
      {67, -1},
      {68, -1},
      {69, True},
      {70, 0},
      {109, 0},
      {110, 4},
      {111, 4},
      {120, -1},
      {121, -1},
      {140, 0.1},
      {144, 0.1},
      {141, 0.05},
      {142, 0.05},
      {143, 0.05},
      {145, 200.0},
      {146, 200.0},
      {152, static_cast<float>(0.66)},
      {153, static_cast<float>(0.33)},
      {155, 0},
      {167, 0},
      {168, 0},
      {169, 10.0},
      {170, 0xFFFF},
      {174, 0},
      {175, 0},
      {177, 0},
      {179, 1},
      {183, 0},
  };
  // Rows 1 and 2 land in HeaderCount, lowering it from 10 to 8, and in CalculationMethod; the
  // others go to the file's settings. No number occurs twice, so the order of the rows has no
  // effect. The float casts at 152 and 153 store the nearest single-precision values, about
  // 0.66000003 for 0.66.
  for (const auto& n : numbers) setStatement(n.statement, n.value);
  for (int i = 0; i < 4; ++i) setStatementText(49 + i, QStringLiteral("Arial"));
  setStatementText(166, QStringLiteral("Arial"));
  // Statements 105 to 107, 138 and 139 are lists: the statement picks the setting and the index
  // picks the element within it.
  const double list105[] = {0, 3.0, 2.0, 2.0, 60.0};
  for (int i = 0; i < 5; ++i) setStatement(105, list105[i], i);
  for (int i = 0; i < 3; ++i) setStatement(106, -1, i);
  const double list107[] = {-1, -1, -1, 0, -1};
  for (int i = 0; i < 5; ++i) setStatement(107, list107[i], i);
  for (int i = 0; i < 10; ++i) {
    setStatement(138, i < 2 ? -1 : 0, i);
    setStatement(139, i < 1 ? -1 : 0, i);
  }
}

bool PlanDocument::Read(const QString& path) {
  // The true argument selects reading; Write calls the same routine with false. On failure the
  // header count and texts stay as they were.
  if (!survey::Read_Survey_File(Set, path, true, survey::SurveyFileCopy::Converter)) return false;
  HeaderCount = static_cast<int>(Set.SurveyHeaderLines.size());
  // Slots without a line in the file are emptied, so no text of an earlier document remains.
  for (int i = 0; i < kHeaderTextCount; ++i)
    SurveyHeaderText[i] = i < Set.SurveyHeaderLines.size() ? Set.SurveyHeaderLines[i] : QString();
  return true;
}

bool PlanDocument::Write(const QString& path) {
  // The lines are rebuilt from SurveyHeaderText, so a header change made directly in
  // Set.SurveyHeaderLines is lost. A HeaderCount above ten is padded with empty lines.
  Set.SurveyHeaderLines.clear();
  for (int i = 0; i < HeaderCount; ++i)
    Set.SurveyHeaderLines << (i < kHeaderTextCount ? SurveyHeaderText[i] : QString());
  return survey::Read_Survey_File(Set, path, false, survey::SurveyFileCopy::Converter);
}

}  // namespace kelvane::planconv
