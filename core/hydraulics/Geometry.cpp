/*
 * Prepares what a hydraulics calculation needs: the hole cut into sections of constant diameter,
 * and the BHA's items, jets and TFA from the job database. The section builder works only on its
 * arguments, while the loaders take the job and its database from the session and write into the
 * workspace. Jets and TFA pass through shared field-reading templates, so a query row and a kept
 * record are treated alike. Stored values are divided by the job's unit factors on the way in. The
 * two loaders that run their own queries show database errors as a message and do not pass them
 * on.
 */
#include "core/hydraulics/Geometry.h"

#include <QSqlQuery>
#include <algorithm>
#include <functional>
#include <optional>

#include "core/db/Database.h"
#include "core/db/Statement.h"
#include "core/format/Drilling.h"
#include "core/format/FieldValue.h"
#include "core/format/Number.h"
#include "core/hydraulics/Engine.h"
#include "core/hydraulics/Formulas.h"
#include "core/session/Session.h"
#include "core/units/UnitSet.h"
#include "platform/Messages.h"

namespace kelvane::hydraulics {

using units::Quantity;

bool BuildHoleSections(const HydraulicsInput& input, const HydraulicsCase& hcase, const units::UnitSet& units,
                       HoleSections& sections) {
  const auto& casing = hcase.CasingTable;
  // Stands when no row is empty. Row 0 is not tested, so an empty table also yields row 0, whose
  // zero depth and ID let the open hole reach the surface.
  int deepest = kCasingPoints - 1;
  for (int r = 1; r < kCasingPoints; ++r) {
    if (casing[static_cast<std::size_t>(r)].Size.isEmpty()) {
      deepest = r - 1;
      break;
    }
  }
  // Set before the depth check, so it is current even when the function returns false and the
  // section arrays keep their former values.
  sections.DeepestCasingRow = deepest;
  if (input.Depth <= 0) return false;

  // Clearing removes sections of an earlier, longer casing table, and the zero left after the last
  // entry is the surface, the top of the last section.
  sections.SectionDepth.fill(0);
  sections.SectionDiameter.fill(0);
  // Only the inputs are divided by unit factors; the casing table is already in oilfield units.
  sections.SectionDepth[0] = input.Depth / units.UnitFactor(Quantity::LENGTH);
  sections.SectionDiameter[0] = input.HoleDiameter / units.UnitFactor(Quantity::OD);
  const CasingPoint& shoe = casing[static_cast<std::size_t>(deepest)];
  sections.SectionDepth[1] = shoe.SetDepth;
  sections.SectionDiameter[1] = shoe.ID;
  if (deepest >= 1) {
    sections.SectionDepth[2] = shoe.TopDepth;
    sections.SectionDiameter[2] = casing[static_cast<std::size_t>(deepest - 1)].ID;
  }
  // Between the tops of two strings the annulus is that of the next outer string.
  int s = 3;
  for (int r = deepest - 1; r >= 1; --r, ++s) {
    sections.SectionDepth[static_cast<std::size_t>(s)] = casing[static_cast<std::size_t>(r)].TopDepth;
    sections.SectionDiameter[static_cast<std::size_t>(s)] = casing[static_cast<std::size_t>(r - 1)].ID;
  }
  return true;
}

float TFAOfBitRecord(BitRecord& bit) {
  if (bit.NumJets == 0) return bit.TFA;
  // Zeroing the rest lets the sum run over all ten entries. A negative count clears them all and
  // gives a TFA of 0.
  for (int i = std::max<int>(bit.NumJets, 0); i < 10; ++i) bit.Jets[static_cast<std::size_t>(i)] = 0;
  bit.TFA = static_cast<float>(JetsTFA(bit.Jets.data(), 10));
  return bit.TFA;
}

double StoredTFAToSquareInches(double stored, const units::UnitSet& units) {
  // An area scales with the square of the length factor: with an ID factor of 25.4, a stored
  // 322.58 becomes 0.5 sq in.
  const double id = units.UnitFactor(Quantity::ID);
  return stored / (id * id);
}

double SquareInchesToStoredTFA(double squareInches, const units::UnitSet& units) {
  const double id = units.UnitFactor(Quantity::ID);
  return squareInches * id * id;
}

double TFAInJobUnit(double squareInches, const units::UnitSet& units) {
  // The display unit has its own factor, so this result must not be written back as a stored TFA.
  return squareInches * units.UnitFactor(Quantity::TFA);
}

namespace {

// The jets and TFA of a tblBHAINFO row, each field read by `field(name)`.
template <class FieldOf>
void ReadJetsOf(FieldOf field, BitRecord& bit) {
  const double count = Val(field(QStringLiteral("NumJets")));
  // Clamping comes before the narrowing cast, so a count of 12 becomes 10 and -1 becomes 0, and
  // the count stays within the jet entries.
  bit.NumJets = static_cast<qint16>(std::clamp(count, 0.0, 10.0));
  for (int i = 0; i < 10; ++i)
    bit.Jets[static_cast<std::size_t>(i)] = static_cast<float>(Val(field(QStringLiteral("Jet%1").arg(i + 1))));
}

template <class FieldOf>
float RowTFAOf(FieldOf field, BitRecord& bit, const units::UnitSet& units) {
  // The jets and the stored TFA must both be in the record before the last call, which keeps the
  // stored value only when the jet count is 0.
  ReadJetsOf(field, bit);
  bit.TFA = static_cast<float>(StoredTFAToSquareInches(Val(field(QStringLiteral("TFA"))), units));
  return TFAOfBitRecord(bit);
}

}  // namespace

void ReadBitJets(const QSqlQuery& q, BitRecord& bit) {
  ReadJetsOf([&q](const QString& name) { return GetFieldValue(q, name); }, bit);
}

float BHARowTFA(const QSqlQuery& q, BitRecord& bit, const units::UnitSet& units) {
  return RowTFAOf([&q](const QString& name) { return GetFieldValue(q, name); }, bit, units);
}

namespace {

QSqlDatabase JobDatabase() { return db::Open(session().context.JobDatabasePath); }

// The BHA's row of tblBHAINFO, as a field reader (std::nullopt when there is none). Read
// through a kept statement: reports ask for the current BHA's TFA at every run.
std::optional<std::function<QVariant(const QString&)>> ReadBHARow(int bhaNumber) {
  const QSqlDatabase db = JobDatabase();
  std::optional<QSqlRecord> row =
      db::FirstRecord(db, QStringLiteral("SELECT * FROM [tblBHAINFO] WHERE [Job no ID] = ? AND [BHA #] = ?"),
                      {session().context.CurrentJobID, bhaNumber});
  if (!row) return std::nullopt;
  // The reader owns the row and holds its own database handle, so it stays usable after this
  // function returns.
  return [row = std::move(*row), db](const QString& name) { return GetFieldValue(row, name, db); };
}

void ShowReadError(const db::DbError& e) {
  platform::MsgBox(e.message(), platform::Buttons::OK, platform::Icon::Exclamation);
}

}  // namespace

// The slot selects only the bit record that receives the jets; the items go into the workspace's
// single item table, replacing those of the BHA loaded before.
void LoadBHAItems(int bhaNumber, int slot, bool warn, HydraulicsWorkspace& work) {
  Session& s = session();
  const units::UnitSet& units = units::UnitSets()[1];
  HydraulicsCase& hcase = work.Cases[slot];
  HydraulicsItemTable& items = work.State.Items;
  try {
    // Only the jet count and sizes are set here; the record's TFA is left as it was, and without a
    // BHA row so are the jets.
    if (const auto bha = ReadBHARow(bhaNumber)) ReadJetsOf(*bha, hcase.Bit);

    QSqlQuery q = db::Exec(JobDatabase(),
                           QStringLiteral("SELECT * FROM [tblBHAitems] WHERE [Job no ID] = ? AND [BHA #] = ? "
                                          "ORDER BY [BHA #], [Item No]"),
                           {s.context.CurrentJobID, bhaNumber});
    int n = 0;
    int lacking = 0;
    while (q.next()) {
      ++n;
      // Must precede the writes by index below. The arrays never shrink, so entries beyond
      // HydItemCount can still hold items of a longer BHA.
      items.reserveItems(n);
      const QString od = GetFieldValue(q, QStringLiteral("ODFrac")).toString();
      const QString id = GetFieldValue(q, QStringLiteral("IDFrac")).toString();
      const QString length = GetFieldValue(q, QStringLiteral("Length")).toString();
      items.HydItemDescription[n] = GetFieldValue(q, QStringLiteral("Description")).toString();
      // The fraction text becomes a number, is converted to inches and goes back to text, the form
      // the table keeps diameters in.
      items.HydItemID[n] = NumberText(static_cast<float>(FractionToNumber(id) / units.UnitFactor(Quantity::ID)));
      items.HydItemOD[n] = NumberText(static_cast<float>(FractionToNumber(od) / units.UnitFactor(Quantity::OD)));
      items.HydItemLength[n] = static_cast<float>(FractionToNumber(length) / units.UnitFactor(Quantity::LENGTH));
      items.HydItemWeight[n] =
          static_cast<float>(Val(GetFieldValue(q, QStringLiteral("Dry Weight"))) / units.UnitFactor(Quantity::WEIGHT));
      items.HydItemType[n] = ToolTypeOfCostGroup(GetFieldValue(q, QStringLiteral("Cost Group")).toString());
      // Counts an item only when both OD and length are 0; one missing value alone does not raise
      // the message.
      if (FractionToNumber(od) == 0 && FractionToNumber(length) == 0) ++lacking;
    }
    if (warn && lacking > 0)
      platform::MsgBox(QStringLiteral("You have ") + QString::number(lacking) +
                       QStringLiteral(" records that lack dimensional data necessary to calculate the hydraulics. "
                                      "Return to the BHA's and insert the data."));
    items.HydItemCount = n;
    items.HydLastItemIndex = static_cast<qint16>(n > 0 ? n - 1 : 0);
  } catch (const db::DbError& e) {
    ShowReadError(e);
  }
}

float GetBHATFA(bool) {
  Session& s = session();
  HydraulicsWorkspace& work = workspace();
  // Callers should expect this side effect: asking for the TFA also switches the workspace's
  // current slot.
  work.Slot = 1;
  BitRecord& bit = work.Cases[1].Bit;
  try {
    const auto row = ReadBHARow(s.context.CurrentBHANumber);
    if (!row) return 0;
    return RowTFAOf(*row, bit, units::UnitSets()[1]);
  } catch (const db::DbError& e) {
    ShowReadError(e);
    // A read failure returns the same 0 as a missing BHA row; only the message tells them apart.
    return 0;
  }
}

}  // namespace kelvane::hydraulics
