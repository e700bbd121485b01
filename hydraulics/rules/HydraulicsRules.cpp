/*
 * Checks the entries of a hydraulics run, drives the engine in the chosen solve mode, formats its
 * state as grid and summary texts, and reads and writes the database rows behind them. The engine
 * state holds lengths, item weights and the bit pressure drop in oilfield units, while the entered
 * inputs and their stored row stay in job units, so values are converted where they cross over.
 * The free functions keep no state; HydraulicsRecords holds the connection and the keys of one job
 * and BHA. CheckCalculateInputs belongs before RunSolveMode, the result rows after it has returned
 * true, and EnsureInputsRow before SaveInputs, which only updates.
 */
#include "hydraulics/rules/HydraulicsRules.h"

#include <QSqlQuery>
#include <algorithm>
#include <cmath>

#include "core/db/Database.h"
#include "core/format/Drilling.h"
#include "core/format/FieldValue.h"
#include "core/format/Format.h"
#include "core/format/Number.h"
#include "core/hydraulics/Engine.h"
#include "core/hydraulics/Geometry.h"
#include "core/hydraulics/Summary.h"
#include "core/schema/Schema.h"

namespace kelvane::hydraulics {

using units::Quantity;

// ---- inputs ----------------------------------------------------------------------------------

std::optional<InputProblem> CheckCalculateInputs(const HydraulicsInput& in, const MudRecord& mud, double tfa,
                                                 int solveMode) {
  // A blank box is read as 0 by InputNumber, so testing for 0 or less catches missing and negative
  // entries alike. These four values are needed in every solve mode.
  if (in.Depth <= 0) return InputProblem{QStringLiteral("Your HOLE DEPTH needs to be input"), field::Depth};
  if (mud.PV <= 0) return InputProblem{QStringLiteral("Your PLASTIC VISCOSITY needs to be input"), field::PV};
  if (mud.YP <= 0) return InputProblem{QStringLiteral("Your YIELD POINT needs to be input"), field::YieldPoint};
  if (mud.MudWeight <= 0) return InputProblem{QStringLiteral("Your Mud Weight needs to be input"), field::MudWeight};
  // From here each check applies to one mode only, because the value a mode solves for may still
  // be blank: a flow of 0 stops SOLVE PRESSURE but passes in SOLVE FLOW, which needs the surface
  // pressure instead.
  if (solveMode == kSolvePressure && in.FlowRate <= 0)
    return InputProblem{QStringLiteral("Your Flowrate needs to be input"), field::Flow};
  if (solveMode == kSolveFlow && in.MaxPressure <= 0)
    return InputProblem{QStringLiteral("Your SURFACE PRESSURE needs to be input"), field::Pressure};
  if (solveMode == kSolveForTFA && tfa <= 0)
    return InputProblem{QStringLiteral("Your TFA needs to be input"), field::TFA};
  return std::nullopt;
}

// The comparison is exact, including case and blanks: "Newtonian" is recognised, while "newtonian"
// falls through to Power Law-1. A new model needs its line here, or its text silently selects that
// default.
qint16 ModelOfText(const QString& text) {
  if (text == kBinghamText) return kBinghamPlastic;
  if (text == QLatin1String("Newtonian")) return kNewtonian;
  if (text == QLatin1String("Power Law-2")) return kPowerLaw2;
  return kPowerLaw1;
}

// Trimming serves only the test for emptiness. A stored text that is not blank comes back
// unchanged, so a text unknown to ModelOfText is still shown as it was stored.
QString ModelTextAtOpening(const QString& stored) { return stored.trimmed().isEmpty() ? kPowerLaw1Text : stored; }

// ---- calculation -----------------------------------------------------------------------------

bool RunSolveMode(HydraulicsEngine& engine) {
  // This is a reference into the engine, so the solve mode must already be set in its state before
  // the call.
  HydraulicsState& st = engine.state();
  // A search that fails half-way leaves the gpm of its last step in the flow rate; the
  // entered flow (job units) is what stays then, and what is saved.
  const double enteredFlow = engine.input().FlowRate;
  bool ok = false;
  switch (st.SolveMode) {
    case kSolveFlow: ok = engine.SolveFlow(); break;
    case kSolveForTFA: ok = engine.SolveForTFA(); break;
    // Any mode value other than the two searches runs the single calculation.
    default: ok = engine.CalcHydraulics(); break;
  }
  if (!ok) {
    // Only the flow rate is put back. Other values the failed run has written to the engine stay,
    // which is why the caller must not show results after false.
    engine.input().FlowRate = enteredFlow;
    return false;
  }
  // The bit is read after the solve, since SOLVE FOR TFA changes the jets. The TFA is worked out
  // on a copy, so the record in the engine's case stays as the solve left it.
  BitRecord bit = engine.hydraulicsCase().Bit;
  FillSummaryValues(engine, TFAOfBitRecord(bit));
  return true;
}

double BuoyancyFactorOf(double mudWeightJob, const units::UnitSet& u) {
  return (490 - ToOilfield(mudWeightJob, u, Quantity::DENSITY) * 7.48) / 490;
}

void ApplyDepthRule(HydraulicsItemTable& items, double depthJob, const units::UnitSet& u) {
  // Items are numbered from 1, so the count is also the index of the last item. The test for n < 1
  // has to come first, as the type is looked up with n.
  const int n = items.HydItemCount;
  // Without a depth the hole is not known yet: the pipe keeps the length it has.
  if (n < 1 || items.HydItemType[n] != kHydPipe || depthJob <= 0) return;
  // The sum runs over the items before the last and leaves out the pipe's own old length, so
  // applying the rule again gives the same result. With a depth of 10000 ft and 600 ft of other
  // items the pipe becomes 9400 ft; at a depth of 500 ft it becomes 0.
  double others = 0;
  for (int k = 1; k < n; ++k) others += items.HydItemLength[k];
  // A hole shallower than the items below the pipe leaves none of the pipe in it.
  items.HydItemLength[n] = static_cast<float>(std::max(0.0, ToOilfield(depthJob, u, Quantity::LENGTH) - others));
}

// Converts the table in place, so it must run once on a freshly loaded table: a second run would
// convert values that are already in oilfield units.
void CasingTableToOilfield(std::array<CasingPoint, kCasingPoints>& table, const units::UnitSet& u) {
  for (CasingPoint& p : table) {
    // The first row with an empty size ends the table. Rows behind a gap would stay in job units,
    // so the filled rows have to stand together at the front.
    if (p.Size.isEmpty()) break;
    p.ID = static_cast<float>(ToOilfield(p.ID, u, Quantity::ID));
    p.OD = static_cast<float>(ToOilfield(p.OD, u, Quantity::OD));
    p.Weight = static_cast<float>(ToOilfield(p.Weight, u, Quantity::WEIGHT));
    p.TopDepth = static_cast<float>(ToOilfield(p.TopDepth, u, Quantity::LENGTH));
    p.SetDepth = static_cast<float>(ToOilfield(p.SetDepth, u, Quantity::LENGTH));
  }
}

// ---- grids -----------------------------------------------------------------------------------

QStringList BHAGridCaptions(const units::UnitSet& u) {
  // The captions, the help texts and the cells of BHAGridRow share one column order, and
  // BHAGridColumnEditable refers to it by index. A column moved in one of them must move in the
  // others; the count is kBHAGridColumns.
  const QString pressure = u.UnitLabel(Quantity::PRESSURE);
  return {QStringLiteral("Description\nType"),
          QStringLiteral("O.D.\n") + u.UnitLabel(Quantity::OD),
          QStringLiteral("I.D.\n") + u.UnitLabel(Quantity::ID),
          QStringLiteral("Length\n") + u.UnitLabel(Quantity::LENGTH),
          QStringLiteral("Inner Drop\n") + pressure,
          QStringLiteral("Annular Drop\n") + pressure,
          QStringLiteral("Total Drop\n") + pressure,
          QStringLiteral("Dry Weight\n") + u.UnitLabel(Quantity::WEIGHT),
          QStringLiteral("Wet Weight\n") + u.UnitLabel(Quantity::WEIGHT)};
}

QStringList BHAGridHelp(const units::UnitSet& u) {
  return {QStringLiteral("General Description of BHA item"),
          QStringLiteral("Outer Diameter of BHA Item"),
          QStringLiteral("Inner Diameter of BHA Item"),
          QStringLiteral("Length of BHA Item"),
          QStringLiteral("Pressure Drop of Inner BHA item"),
          QStringLiteral("Pressure DRop on outside of BHA item"),
          QStringLiteral("Total BHA drop attributed to BHA item"),
          QStringLiteral("For Collars, Drill Pipe and HWDP enter ") + u.UnitLabel(Quantity::WEIGHT) + QLatin1Char('/') +
              u.UnitName(Quantity::LENGTH) + QStringLiteral(" else enter Dead Weight"),
          QStringLiteral("Wet Weight in ") + u.UnitLabel(Quantity::WEIGHT) + QStringLiteral(" of BHA Item")};
}

// Columns count from 0. The remaining ones hold the description or calculated values.
bool BHAGridColumnEditable(int column) { return column == 1 || column == 2 || column == 3 || column == 7; }

namespace {

// Type 0 counts as a bit as well, so an item of that type shows the bit pressure drop as its inner
// drop.
bool IsBit(qint16 type) { return type == 0 || type == 1 || (type >= 19 && type <= 22); }
bool IsMotor(qint16 type) { return type >= 4 && type <= 8; }
// These types have their dry weight entered per unit of length; DryWeightEntry treats other types
// as dead weight.
bool IsTubular(qint16 type) { return type == 13 || type == 14 || type == 16; }

// The diameter is stored as text in inches and may be a fraction: "8 1/2" is read as 8.5. A unit
// factor of exactly 1 means the job works in inches and keeps the finer format of the caller;
// otherwise the converted value gets one decimal, so 8.5 in shows as 215.9 in a millimetre job.
QString DiameterCell(const QString& inches, Quantity q, const units::UnitSet& u, const QString& inchFormat) {
  const double d = FractionToNumber(inches);
  if (u.UnitFactor(q) == 1.0) return Format(d, inchFormat);
  return Format(ToJobUnits(d, u, q), QStringLiteral("0.0"));
}

}  // namespace

QStringList BHAGridRow(const HydraulicsState& st, const HydraulicsInput& in, int k, double buoyancy,
                       const units::UnitSet& u) {
  const HydraulicsItemTable& t = st.Items;
  const qint16 type = t.HydItemType[k];
  double inner = 0;
  QString innerText;
  // The source of the inner drop depends on the type. The bit drop comes from the calculation and
  // is converted from psi, whereas the motor and MWD drops are the entered values, already in job
  // units, and must not be converted again.
  if (IsBit(type)) {
    inner = ToJobUnits(st.BitPressureDrop, u, Quantity::PRESSURE);
    innerText = Format(inner, QStringLiteral("#.00"));
  } else if (IsMotor(type)) {
    inner = in.MotorDrop;
    innerText = Format(inner, QStringLiteral("#.00"));
  } else if (type == kHydMWD) {
    inner = in.MWDDrop;
    innerText = Format(inner, QStringLiteral("#.00"));
  } else {
    inner = t.HydItemInnerLoss[k];
    innerText = Format(inner, QStringLiteral("0.00"));
  }
  const double annular = t.HydItemAnnularLoss[k];
  // Dry weight is converted before buoyancy is applied, so the dry and wet cells are in the same
  // unit and the wet one is rounded only once.
  const double dry = ToJobUnits(t.HydItemWeight[k], u, Quantity::WEIGHT);
  QString description = t.HydItemDescription[k];
  // Removes doubled quote marks only; a single one, such as an inch mark in 6", stays in the
  // description.
  description.remove(QStringLiteral("\"\""));
  return {description,
          DiameterCell(t.HydItemOD[k], Quantity::OD, u, QStringLiteral("0.00")),
          DiameterCell(t.HydItemID[k], Quantity::ID, u, QStringLiteral("0.000")),
          Format(ToJobUnits(t.HydItemLength[k], u, Quantity::LENGTH), QStringLiteral("0.00")),
          innerText,
          Format(annular, QStringLiteral("0.00")),
          Format(inner + annular, QStringLiteral("#.00")),
          Format(dry, QStringLiteral("#.00")),
          Format(dry * buoyancy, QStringLiteral("#.00"))};
}

QVector<SummaryRow> SummaryRows(const HydraulicsState& st, const HydraulicsInput& in, const BitRecord& bit,
                                double bhaTFA, const units::UnitSet& u) {
  const QString pressure = u.UnitName(Quantity::PRESSURE);
  // For values the state holds in psi. The MWD and motor drops below bypass it because they were
  // entered in job units.
  auto p = [&](double psi) { return Format(ToJobUnits(psi, u, Quantity::PRESSURE), QStringLiteral("#.0")); };
  // These six rows are present whatever the inputs are. Later rows are added in stages, giving 6,
  // 7, 8, 9 or 11 rows, so a caller must not count on a fixed length.
  QVector<SummaryRow> rows = {
      {QStringLiteral("Surface Drop"), p(st.SurfaceLoss), pressure},
      {QStringLiteral("Pipe Drop"), p(st.InnerLossTotal), pressure},
      {QStringLiteral("Mwd Drop"), Format(in.MWDDrop, QStringLiteral("#.0")), pressure},
      {QStringLiteral("Motor Drop "), Format(in.MotorDrop, QStringLiteral("#.0")), pressure},
      {QStringLiteral("Bit Drop "), p(st.BitPressureDrop), pressure},
      {QStringLiteral("BHHP "), Format(st.SummaryBHHP, QStringLiteral("#.00")), u.UnitName(Quantity::HHP)}};
  // Written as "not greater than 0" so that a value that is not a number ends the list too, as
  // with the depth and the jets below.
  if (!(in.HoleDiameter > 0)) return rows;
  rows.append({QStringLiteral("HSI "), Format(st.SummaryHSI, QStringLiteral("#.00")), HSIUnitText(u)});
  if (bhaTFA == 0) return rows;
  rows.append({QStringLiteral("Nozl Velocity"), Format(st.SummaryNozzleVelocity, QStringLiteral("#.00")),
               u.UnitName(Quantity::LENGTH) + QStringLiteral("/sec")});
  if (!(in.Depth > 0)) return rows;
  rows.append({QStringLiteral("ECD "), Format(st.SummaryECD, QStringLiteral("#.00")), u.UnitName(Quantity::DENSITY)});
  // Jet sizes are in 32nds of an inch, hence the division by 1024, which is 32 squared. Three jets
  // of size 12 give 3 x 0.785 x 144 / 1024, about 0.331 sq in. Without a jet count the TFA of the
  // record is taken instead, and the loop never passes the ten jets a record holds.
  double jets = 0;
  if (bit.NumJets == 0) {
    jets = bit.TFA;
  } else {
    for (int i = 0; i < bit.NumJets && i < 10; ++i) jets += 0.785 * bit.Jets[i] * bit.Jets[i] / 1024;
  }
  // A jet count whose sizes are all 0 also gives no area, and the list ends before the impact
  // force and the annular drop.
  if (!(jets > 0)) return rows;
  rows.append({QStringLiteral("Impact Force"),
               Format(ToJobUnits(st.SummaryImpactForce, u, Quantity::IMPACT), QStringLiteral("#.0")),
               u.UnitName(Quantity::IMPACT)});
  rows.append({QStringLiteral("Annular Drop"), p(st.AnnularLossTotal), pressure});
  return rows;
}

// The seven headings follow the cell order of AnnularGridRows. The velocity has no unit label of
// its own: it is the length unit per minute.
QStringList AnnularGridCaptions(const units::UnitSet& u) {
  const QString length = u.UnitLabel(Quantity::LENGTH);
  return {QStringLiteral("Section"),
          QStringLiteral("From Depth\n") + length,
          QStringLiteral("To Depth\n") + length,
          QStringLiteral("Length\n") + length,
          QStringLiteral("Pressure\n") + u.UnitLabel(Quantity::PRESSURE),
          QStringLiteral("Velocity\n") + length + QStringLiteral("/Min"),
          QStringLiteral("Type Flow")};
}

QVector<QStringList> AnnularGridRows(const HydraulicsState& st, const units::UnitSet& u) {
  QVector<QStringList> rows;
  // Sections count from 0, unlike the BHA items. The loop is bounded by the container as well as
  // by the count, so a count that is too large cannot read past the end.
  for (int r = 0; r < st.AnnularSectionCount && r < st.AnnularSections.size(); ++r) {
    const AnnularSection& a = st.AnnularSections[r];
    auto len = [&](double ft) { return Format(ToJobUnits(ft, u, Quantity::LENGTH), QStringLiteral("0.00")); };
    // The section runs from its bottom depth up to its top depth, so the length is bottom less
    // top: 10000 and 9400 ft give 600. The difference is taken in feet and converted afterwards,
    // so it does not carry the rounding of the two depth cells.
    rows.append({a.Description, len(a.BottomDepth), len(a.TopDepth), len(a.BottomDepth - a.TopDepth),
                 Format(a.PressureLoss, QStringLiteral("#.00")), Format(a.AnnularVelocity, QStringLiteral("#.00")),
                 a.Turbulent ? QStringLiteral("Turbulent") : QStringLiteral("Laminar")});
  }
  return rows;
}

// ---- edits -----------------------------------------------------------------------------------

std::optional<double> InputNumber(const QString& box, const QString& text, const units::UnitSet& u, bool size) {
  QString t = text.trimmed();
  // Both the unit's name and its label are tried, and the first that matches is cut off once.
  // Blank units are skipped because every text ends with an empty one, which would end the loop
  // before the other form was tried.
  if (box == field::TFA) {
    // The box shows the area with its unit; what is typed may keep it.
    for (const QString& unit : {u.UnitName(Quantity::TFA), u.UnitLabel(Quantity::TFA)})
      if (!unit.trimmed().isEmpty() && t.endsWith(unit.trimmed(), Qt::CaseInsensitive)) {
        t.chop(unit.trimmed().size());
        break;
      }
  }
  // The comma is what differs: "1,250" is 1250 in an ordinary box but 1.25 in a box that holds a
  // size.
  const std::optional<QVariant> number = EnteredNumber(t, size ? Thousands::Never : Thousands::Grouped);
  if (!number) return std::nullopt;
  // Two kinds of nothing are kept apart: no result at all means the text is not a number and is
  // refused, while a null value means a blank box and counts as 0.
  return number->isNull() ? 0.0 : number->toDouble();
}

// Only works out the values and cells; storing them is left to the caller, which can show the
// message first.
WeightEntry DryWeightEntry(qint16 toolType, double entry, double buoyancy, const units::UnitSet& u) {
  WeightEntry w;
  if (IsTubular(toolType)) {
    // Drill pipe is entered without the message; the other two tubular types get it.
    if (toolType != kHydPipe)
      w.message = QStringLiteral(
          " For a tubular item use the Tubular Selector table button below to enter a WT/ft.  If the item is not "
          "entered in the table then enter the information manually. Your entry will be multiplied by the length and "
          "displayed.");
    w.storedDryWeight = ToOilfield(entry, u, Quantity::WEIGHT);
    // The stored weight and the item weight are the same figure here. Both cells are worked from
    // the float and converted back, as BHAGridRow does, so redrawing the row shows the same
    // numbers.
    w.itemWeight = static_cast<float>(w.storedDryWeight);
    w.wetCell = Format(ToJobUnits(w.itemWeight, u, Quantity::WEIGHT) * buoyancy, QStringLiteral("#.00"));
    w.dryCell = Format(ToJobUnits(w.itemWeight, u, Quantity::WEIGHT), QStringLiteral("#.00"));
  } else {
    // One entry is converted twice for a dead weight: as a mass for the stored field and as a
    // weight for the item. The two results can differ when the job's units for these quantities
    // differ. The dry cell is left empty so that the grid keeps what was typed.
    w.storedDryWeight = ToOilfield(entry, u, Quantity::MASS);
    w.itemWeight = static_cast<float>(ToOilfield(entry, u, Quantity::WEIGHT));
    w.wetCell = Format(entry * buoyancy, QStringLiteral("#.00"));
  }
  return w;
}

// An empty result means the entry is accepted. The typed text goes into the message unchanged, so
// the user recognises the entry.
QString DimensionProblem(const QString& typed, bool outer) {
  // What the size boxes take, and FractionToNumber reads as the same number.
  if (typed.trimmed().isEmpty() || SizeNumber(typed)) return QString();
  return typed + (outer ? QStringLiteral(" OD is not properly formatted for a number")
                        : QStringLiteral(" ID is not properly formatted for a number"));
}

// ---- stored rows -----------------------------------------------------------------------------

bool HydraulicsRecords::EnsureCasingRow(const units::UnitSet& u) {
  QSqlQuery q = db::Exec(db_, QStringLiteral("SELECT COUNT(*) FROM [tblJobCasing] WHERE [JOB ID] = ?"), {job_});
  // True is returned only when a row was added; a job that already has casing is left as it is.
  if (q.next() && q.value(0).toInt() > 0) return false;
  const QString label = u.UnitLabel(Quantity::OD).toUpper();
  QString size;
  // The size is stored as text in the job's unit. Inches are recognised by the label or by a
  // factor of 1 and give plain "20"; with a factor of 25.4 and the label mm it is 508 with one
  // decimal, and other units get two.
  if (label == QLatin1String("IN") || label == QLatin1String("IN.") || u.UnitFactor(Quantity::OD) == 1.0)
    size = QStringLiteral("20");
  else
    size = Format(20 * u.UnitFactor(Quantity::OD),
                  label == QLatin1String("MM") ? QStringLiteral("#.0") : QStringLiteral("#.00"));
  db::Exec(db_, QStringLiteral("INSERT INTO [tblJobCasing] ([JOB ID], [Size], [Weight]) VALUES (?, ?, 0)"),
           {job_, size});
  return true;
}

// Only the two keys are written, so the new row carries no inputs until SaveInputs fills it.
bool HydraulicsRecords::EnsureInputsRow() {
  QSqlQuery q = db::Exec(
      db_, QStringLiteral("SELECT COUNT(*) FROM [tblbhahydinputs] WHERE [JOB ID] = ? AND [BHA #] = ?"), {job_, bha_});
  if (q.next() && q.value(0).toInt() > 0) return false;
  db::Exec(db_, QStringLiteral("INSERT INTO [tblbhahydinputs] ([JOB ID], [BHA #]) VALUES (?, ?)"), {job_, bha_});
  return true;
}

bool HydraulicsRecords::ReadInputs(HydraulicsInput& in, MudRecord& mud, QString& model) const {
  QSqlQuery q =
      db::Exec(db_, QStringLiteral("SELECT * FROM [tblbhahydinputs] WHERE [JOB ID] = ? AND [BHA #] = ?"), {job_, bha_});
  // Without a row the three arguments keep what they held, so a caller may set its defaults
  // beforehand.
  if (!q.next()) return false;
  auto num = [&](const char* name) { return Val(GetFieldValue(q, QString::fromLatin1(name))); };
  in.FlowRate = num("Flowrate");
  in.MaxPressure = num("PRESSURE");
  in.Depth = num("Depth");
  in.HoleDiameter = num("HOLEDIAM");
  in.MWDDrop = num("MWDDROP");
  in.MotorDrop = num("MOTORDROP");
  in.MotorLossPercent = num("OTHERDROP");
  // SaveInputs writes the surface case as text. It is read back as a number and rounded to the
  // nearest whole case, where a plain cast would cut off the fraction.
  in.SurfaceCase = static_cast<qint16>(std::lround(num("SURFACETYPE")));
  mud.PV = num("PV");
  mud.MudWeight = num("Mud Weight");
  mud.YP = num("YP");
  model = GetFieldValue(q, QStringLiteral("Model")).toString();
  return true;
}

// Values are bound by position, so the list must keep the order of the columns in the statement,
// with the two keys last; swapping MOTORDROP and MWDDROP in one place only would exchange them
// unnoticed. Without a row nothing is stored and nothing is reported.
void HydraulicsRecords::SaveInputs(const HydraulicsInput& in, const MudRecord& mud, const QString& model) {
  db::Exec(db_,
           QStringLiteral("UPDATE [tblbhahydinputs] SET [Flowrate] = ?, [PRESSURE] = ?, [Depth] = ?, [HOLEDIAM] = ?, "
                          "[PV] = ?, [Mud Weight] = ?, [YP] = ?, [MOTORDROP] = ?, [MWDDROP] = ?, [OTHERDROP] = ?, "
                          "[SURFACETYPE] = ?, [Model] = ? WHERE [JOB ID] = ? AND [BHA #] = ?"),
           {in.FlowRate, in.MaxPressure, in.Depth, in.HoleDiameter, mud.PV, mud.MudWeight, mud.YP, in.MotorDrop,
            in.MWDDrop, in.MotorLossPercent, QString::number(in.SurfaceCase), model, job_, bha_});
}

bool HydraulicsRecords::ReadJets(BitRecord& bit, const units::UnitSet& u) const {
  QSqlQuery q =
      db::Exec(db_, QStringLiteral("SELECT * FROM [tblBHAINFO] WHERE [Job no ID] = ? AND [BHA #] = ?"), {job_, bha_});
  // The bit stays untouched when the BHA has no row.
  if (!q.next()) return false;
  BHARowTFA(q, bit, u);
  // The stored TFA, whatever the jets give: it is the TFA of a bit without a jet count.
  bit.TFA = static_cast<float>(StoredTFAToSquareInches(Val(GetFieldValue(q, QStringLiteral("TFA"))), u));
  return true;
}

void HydraulicsRecords::SaveJets(const BitRecord& bit, const units::UnitSet& u, bool withCount) {
  BitRecord copy = bit;
  // The stored TFA is worked out from the record rather than copied from its TFA field, so it
  // agrees with the jets saved beside it. The copy keeps the caller's record out of that
  // calculation.
  const double tfa = TFAOfBitRecord(copy);
  QStringList sets;
  QVariantList values;
  if (withCount) {
    sets << QStringLiteral("[NumJets] = ?");
    values << static_cast<int>(bit.NumJets);
  }
  // All ten jet columns are written whatever the count is, so no size from an earlier save is left
  // behind.
  for (int i = 0; i < 10; ++i) {
    sets << QStringLiteral("[Jet%1] = ?").arg(i + 1);
    values << static_cast<double>(bit.Jets[static_cast<std::size_t>(i)]);
  }
  sets << QStringLiteral("[TFA] = ?");
  // The values have to be added in the same order as the column texts, and the job and BHA keys
  // come last for the WHERE clause.
  values << SquareInchesToStoredTFA(tfa, u) << job_ << bha_;
  db::Transaction t(db_);
  db::Exec(db_,
           QStringLiteral("UPDATE [tblBHAINFO] SET ") + sets.join(QStringLiteral(", ")) +
               QStringLiteral(" WHERE [Job no ID] = ? AND [BHA #] = ?"),
           values);
  t.commit();
}

bool HydraulicsRecords::StoreItemField(int itemNo, const QString& fieldName, const QVariant& value) {
  // A column name cannot be bound like a value, so it must be a known field of the table before it
  // is quoted into the statement. An unknown name throws before anything is written.
  if (!schema::GetTable(QStringLiteral("tblBHAitems")).has(fieldName))
    throw db::DbError(QStringLiteral("tblBHAitems has no field %1.").arg(fieldName));
  QSqlQuery q = db::Exec(db_,
                         QStringLiteral("UPDATE [tblBHAitems] SET %1 = ? WHERE [Job no ID] = ? AND [BHA #] = ? AND "
                                        "[Item No] = ?")
                             .arg(db::QuoteIdentifier(fieldName)),
                         {value, job_, bha_, itemNo});
  // No matching row gives 0 and therefore false. A driver that cannot tell the number reports -1,
  // which also reads as false.
  return q.numRowsAffected() > 0;
}

}  // namespace kelvane::hydraulics
