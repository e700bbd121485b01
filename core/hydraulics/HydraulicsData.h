#pragma once
// The hydraulics context: the casing table that the casing window fills, the inputs, mud and
// bit records of a case, the tables that describe one BHA in one hole, and the results of the
// last calculation and bit optimisation. Data only; the computations live in
// kelvane_hydraulics. The engine works in oilfield units (gpm, ppg, cP, lb/100 ft², in, ft,
// psi, hp, lbf) except where a member says "job units".

#include <QString>
#include <QVector>
#include <array>

namespace kelvane {

// One casing string in the hole: what the hydraulics compute the annulus against.
struct CasingPoint {
  QString Size;
  float OD = 0;
  float ID = 0;
  float Weight = 0;
  float TopDepth = 0;
  float SetDepth = 0;
  qint16 RunAfterBHA = 0;
};

inline constexpr int kCasingPoints = 10;

// Mud properties of a case, in job units.
struct MudRecord {
  double MudWeight = 0;
  double PV = 0;
  double YP = 0;
};

// The bit of a case: TFA in square inches, jet sizes in 32nds of an inch (the eleventh entry
// is not used).
struct BitRecord {
  float TFA = 0;
  qint16 NumJets = 0;
  std::array<float, 11> Jets{};
};

struct HydraulicsCase {
  MudRecord Mud;
  BitRecord Bit;
  std::array<CasingPoint, kCasingPoints> CasingTable;
};

// The inputs of one calculation (tblbhahydinputs), in job units.
struct HydraulicsInput {
  double FlowRate = 0;
  double MaxPressure = 0;  // the surface pressure to reach when solving flow or TFA
  double MotorDrop = 0;
  double MWDDrop = 0;
  double MotorLossPercent = 0;  // share of the flow that does not pass the bit
  qint16 SurfaceCase = 0;       // 1 to 4
  double Depth = 0;
  double HoleDiameter = 0;
};

// Tool types of the BHA item table.
enum HydToolType : qint16 {
  kHydBit = 0,
  kHydOther = 3,
  kHydMotor = 5,
  kHydMWD = 9,
  kHydJar = 10,
  kHydPipe = 16,
};

// The items of one BHA, numbered 1 to HydItemCount (entry 0 is not used). Diameters are
// texts holding inches, lengths feet, weights pounds; the losses are in job pressure units
// once a calculation has finished.
struct HydraulicsItemTable {
  QVector<QString> HydItemDescription;
  QVector<QString> HydItemOD;
  QVector<QString> HydItemID;
  QVector<float> HydItemLength;
  QVector<float> HydItemWeight;
  QVector<qint16> HydItemType;
  QVector<double> HydItemInnerLoss;
  QVector<double> HydItemAnnularLoss;
  int HydItemCount = 0;
  qint16 HydLastItemIndex = 0;

  // Makes room for items 1 to n; existing entries are kept.
  void reserveItems(int n) {
    const int size = n + 1;
    if (HydItemDescription.size() >= size) return;
    HydItemDescription.resize(size);
    HydItemOD.resize(size);
    HydItemID.resize(size);
    HydItemLength.resize(size);
    HydItemWeight.resize(size);
    HydItemType.resize(size);
    HydItemInnerLoss.resize(size);
    HydItemAnnularLoss.resize(size);
  }
};

// The hole as the annulus sees it: section i reaches from SectionDepth[i + 1] (its top) down to
// SectionDepth[i] (its bottom); section 0 is the open hole below the deepest shoe. Two entries
// more than casing rows so that ten casing strings fit.
inline constexpr int kHoleSectionEntries = kCasingPoints + 2;
struct HoleSections {
  std::array<double, kHoleSectionEntries> SectionDepth{};
  std::array<double, kHoleSectionEntries> SectionDiameter{};
  int DeepestCasingRow = 0;
};

// One piece of an item within one hole section.
struct AnnularSection {
  QString Description;
  double BottomDepth = 0;      // ft
  double TopDepth = 0;         // ft
  double PressureLoss = 0;     // job pressure units
  double AnnularVelocity = 0;  // job length units per minute
  qint16 Turbulent = 0;        // -1 turbulent, 0 laminar
};

// The rheology models.
enum RheologyModelKind : qint16 {
  kPowerLaw1 = 0,
  kBinghamPlastic = 1,
  kNewtonian = 2,
  kPowerLaw2 = 3,
};

// Solve modes of the hydraulics window.
enum SolveModeKind : qint16 {
  kSolveFlow = 0,
  kSolvePressure = 1,
  kSolveForTFA = 2,
};

// What the bit optimisation found: the maxima and the two curves over the bit flow.
inline constexpr int kOptimisationPoints = 31;
struct BitOptimisation {
  double MaxHHP = 0;
  double MaxHHPTFA = 0;
  double MaxHHPFlow = 0;
  double MaxImpact = 0;
  double MaxImpactTFA = 0;
  double MaxImpactFlow = 0;
  std::array<double, kOptimisationPoints> TFA{};
  std::array<double, kOptimisationPoints> HHPFlow{};
  std::array<double, kOptimisationPoints> HHP{};
  std::array<double, kOptimisationPoints> ImpactFlow{};
  std::array<double, kOptimisationPoints> Impact{};
  int FlowMarker = 0;          // job units, whole number
  qint16 FlowMarkerShown = 0;  // -1 once a chart carries the marker
};

// Everything the engine reads and writes besides the inputs and the case.
struct HydraulicsState {
  qint16 RheologyModel = kBinghamPlastic;
  double PowerLawN = 0;
  double PowerLawK = 0;
  qint16 SolveMode = kSolvePressure;
  // -1 while the bit drop is to use the case's TFA (the optimisation sweep) instead of the
  // BHA's jets.
  qint16 UseCaseTFA = 0;

  HydraulicsItemTable Items;
  HoleSections Sections;
  QVector<AnnularSection> AnnularSections;
  int AnnularSectionCount = 0;
  double LengthBelowItem = 0;

  // Results of the last calculation (psi unless said).
  double SurfaceLoss = 0;
  double InnerLossTotal = 0;
  double AnnularLossTotal = 0;
  double SystemPressure = 0;
  double BitPressureDrop = 0;
  double SolvedTFA = 0;  // sq in
  // The length of the top item (the pipe reaching the surface) the last calculation used, ft:
  // from the top of the items below it to the surface, its bore as its annulus.
  double TopItemLength = 0;

  BitOptimisation Optimisation;

  // The summary the hydraulics window shows and the report prints: bit horsepower, HSI,
  // nozzle velocity and ECD in job units, impact force in pounds.
  float SummaryBHHP = 0;
  float SummaryHSI = 0;
  float SummaryNozzleVelocity = 0;
  float SummaryECD = 0;
  float SummaryImpactForce = 0;

  // The line the hydraulics window shows in its status bar after a calculation refused the
  // geometry, and whether the hole diameter box should take the focus.
  QString StatusText;
  bool FocusHoleDiameter = false;
};

}  // namespace kelvane
