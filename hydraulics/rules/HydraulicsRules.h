#pragma once
// The rules of the hydraulics window without its widgets: the input checks of Calculate, the
// solve modes over the engine, the rows of its BHA, summary and annular grids, the depth and
// weight rules, the casing table in oilfield units, and the stored rows it reads and writes
// (the inputs row, the BHA's jets and TFA, BHA item fields), each by its key with bound values.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <array>
#include <optional>

#include "core/hydraulics/HydraulicsData.h"
#include "core/units/UnitSet.h"

namespace kelvane::hydraulics {

class HydraulicsEngine;

// ---- inputs ----------------------------------------------------------------------------------

// The window's input boxes by object name.
namespace field {
inline const QString Flow = QStringLiteral("txtFlow");
inline const QString Pressure = QStringLiteral("txtPressure");
inline const QString Depth = QStringLiteral("txtDepth");
inline const QString HoleDiameter = QStringLiteral("txtHoleDiam");
inline const QString PV = QStringLiteral("txtPV");
inline const QString MudWeight = QStringLiteral("txtMudWeight");
inline const QString YieldPoint = QStringLiteral("txtYP");
inline const QString NumJets = QStringLiteral("txtNumJets");
inline const QString TFA = QStringLiteral("txtTFA");
inline const QString MotorDrop = QStringLiteral("txtMotorDrop");
inline const QString MWDDrop = QStringLiteral("txtMWDDrop");
inline const QString SurfaceCase = QStringLiteral("txtSurfaceCase");
inline const QString MotorLoss = QStringLiteral("txtMotorLoss");
}  // namespace field

// What an input box holds, read once for its check and for the engine: 0 for a blank box,
// else the number of the whole text by the strict reading ("6,5" is 6.5, "1,250" is 1250);
// the TFA box may end in the unit it shows ("0.442 in2"). Empty when the text is not wholly a
// number ("9,8 t", "abc"): the box refuses it and the engine keeps its value. A box that holds
// a size (`size`: the hole diameter) reads every comma as the decimal comma: "8,375" is 8.375.
std::optional<double> InputNumber(const QString& box, const QString& text, const units::UnitSet& u, bool size = false);

struct InputProblem {
  QString message;
  QString field;  // the box that takes the focus
};

// The checks of Calculate in their order; the first that fails. tfa is the TFA box's value.
std::optional<InputProblem> CheckCalculateInputs(const HydraulicsInput& in, const MudRecord& mud, double tfa,
                                                 int solveMode);

// The rheology models the window offers, and the model a stored or chosen text stands for
// (any other text is Power Law-1).
inline const QString kPowerLaw1Text = QStringLiteral("Power Law-1");
inline const QString kBinghamText = QStringLiteral("Bingham Plastic");
qint16 ModelOfText(const QString& text);
// The model a window opens with: the stored one, Power Law-1 when none is stored.
QString ModelTextAtOpening(const QString& stored);

// ---- calculation -----------------------------------------------------------------------------

// Runs the solve mode of the state on the engine (SOLVE PRESSURE one calculation, SOLVE FLOW
// the flow search, SOLVE FOR TFA the TFA, its jets and their flow) and fills the summary
// values. False when the engine refused; nothing further is to be shown then.
bool RunSolveMode(HydraulicsEngine& engine);

// (490 - MW x 7.48) / 490 with the mud weight in ppg.
double BuoyancyFactorOf(double mudWeightJob, const units::UnitSet& u);

// The last item, when it is drill pipe, reaches the surface: its length becomes the depth
// less the other items' lengths, never below 0. Without a depth (0 or less) it keeps its length.
void ApplyDepthRule(HydraulicsItemTable& items, double depthJob, const units::UnitSet& u);

// The casing table as the casing rows give it (job units) turned into oilfield units: OD and
// ID in inches, weight lb/ft, depths ft. The size stays the text it was entered as: it names
// the casing ("9 5/8"), and the report prints it as that name.
void CasingTableToOilfield(std::array<CasingPoint, kCasingPoints>& table, const units::UnitSet& u);

// ---- grids -----------------------------------------------------------------------------------

inline constexpr int kBHAGridColumns = 9;
QStringList BHAGridCaptions(const units::UnitSet& u);
QStringList BHAGridHelp(const units::UnitSet& u);
// Whether a BHA grid column takes input (O.D., I.D., Length, Dry Weight).
bool BHAGridColumnEditable(int column);
// The cells of item k (1 .. HydItemCount).
QStringList BHAGridRow(const HydraulicsState& st, const HydraulicsInput& in, int item, double buoyancy,
                       const units::UnitSet& u);

struct SummaryRow {
  QString item;
  QString value;
  QString units;
};
// The hydraulic summary after a calculation; a row whose condition fails ends it.
QVector<SummaryRow> SummaryRows(const HydraulicsState& st, const HydraulicsInput& in, const BitRecord& bit,
                                double bhaTFA, const units::UnitSet& u);

QStringList AnnularGridCaptions(const units::UnitSet& u);
QVector<QStringList> AnnularGridRows(const HydraulicsState& st, const units::UnitSet& u);

// ---- edits of the BHA grid -------------------------------------------------------------------

// What a Dry Weight entry does: the stored Dry Weight, the item's weight (lb) and the cells.
struct WeightEntry {
  double storedDryWeight = 0;
  float itemWeight = 0;
  QString dryCell;  // empty: the cell keeps the entry
  QString wetCell;
  QString message;  // shown first (tubulars of types 13 and 14)
};
WeightEntry DryWeightEntry(qint16 toolType, double entry, double buoyancy, const units::UnitSet& u);

// A typed O.D. or I.D. that is not a size (SizeNumber of core/format/Drilling.h): the text
// followed by " OD is not properly formatted for a number" (or " ID ..."); empty for a size
// and for a blank text.
QString DimensionProblem(const QString& typed, bool outer);

// ---- stored rows -----------------------------------------------------------------------------

// The rows of one job and BHA the window works on. Every statement is bound and addresses its
// row by key; errors are thrown as db::DbError for the window to show.
class HydraulicsRecords {
 public:
  HydraulicsRecords(QSqlDatabase db, QString jobId, int bha) : db_(std::move(db)), job_(std::move(jobId)), bha_(bha) {}

  // A job without casing gets one row of size 20 in (in the job's OD unit), weight 0.
  bool EnsureCasingRow(const units::UnitSet& u);
  // A BHA without an inputs row gets one with its keys.
  bool EnsureInputsRow();
  // The stored inputs; false when there is no row.
  bool ReadInputs(HydraulicsInput& in, MudRecord& mud, QString& model) const;
  void SaveInputs(const HydraulicsInput& in, const MudRecord& mud, const QString& model);
  // The BHA's jet count, jets and TFA (sq in); false when the BHA has no row.
  bool ReadJets(BitRecord& bit, const units::UnitSet& u) const;
  // Writes the jet count (unless withCount is false), the ten jets and the TFA (in the stored
  // form) in one transaction.
  void SaveJets(const BitRecord& bit, const units::UnitSet& u, bool withCount = true);
  // One field of BHA item `itemNo`; false when the item has no row.
  bool StoreItemField(int itemNo, const QString& fieldName, const QVariant& value);

  const QSqlDatabase& database() const { return db_; }
  const QString& jobId() const { return job_; }
  int bha() const { return bha_; }

 private:
  QSqlDatabase db_;
  QString job_;
  int bha_;
};

}  // namespace kelvane::hydraulics
