/*
 * Reads and writes the jets of a BHA's row in tblBHAINFO, keeps the stored TFA in step with them,
 * and holds the list and text rules behind the dull dialog. Both store functions write their field
 * first and then let StoreTFA read the row back through ReadBitJets, so the TFA is computed from
 * what the row now holds. The two writes share one transaction, so the jets and the TFA change
 * together or not at all. The dull functions use no database.
 */
#include "editor/bha/BitRules.h"

#include <QSqlQuery>
#include <cmath>

#include "core/db/Database.h"
#include "core/format/Format.h"
#include "core/format/Number.h"
#include "core/hydraulics/Formulas.h"
#include "core/hydraulics/Geometry.h"

namespace kelvane::bha {

using units::Quantity;

namespace {

const QString kKey = QStringLiteral(" WHERE [Job no ID] = ? AND [BHA #] = ?");

// Must run after the jet field is written and inside the caller's transaction, because it computes
// from the stored row. A count of 0 leaves [TFA] as it is, so a TFA entered for a bit without a
// jet count survives.
void StoreTFA(const QSqlDatabase& db, const QString& jobId, int bha, const units::UnitSet& units) {
  BitJetsView view;
  if (!ReadBitJets(db, jobId, bha, units, view) || view.count == 0) return;
  db::Exec(db, QStringLiteral("UPDATE tblBHAINFO SET [TFA] = ?") + kKey,
           {hydraulics::SquareInchesToStoredTFA(view.tfaSquareInches, units), jobId, bha});
}

}  // namespace

QString TooManyJetsMessage() {
  return QStringLiteral(
      " YOU CAN HAVE A MAXIMUM OF 10 JETS WITH THIS PROGRAM. IF YOU HAVE MORE THAT 10 JETS, CALCULATE THE TFA AND "
      "THEN ENTER '0' JETS.  YOU CAN THEN ENTER A TFA VALUE.");
}

bool JetCountAllowed(double count) { return count >= 0 && count <= kMaxJets; }

bool ReadBitJets(const QSqlDatabase& db, const QString& jobId, int bha, const units::UnitSet& units, BitJetsView& out) {
  QSqlQuery q = db::Exec(db, QStringLiteral("SELECT * FROM tblBHAINFO") + kKey, {jobId, bha});
  if (!q.next()) return false;
  BitRecord bit;
  // This call also fills `bit` from the row, so it has to come before the count and the jets are
  // copied out.
  out.tfaSquareInches = hydraulics::BHARowTFA(q, bit, units);
  out.count = bit.NumJets;
  for (int i = 0; i < kMaxJets; ++i) out.jets[size_t(i)] = bit.Jets[size_t(i)];
  return true;
}

QString JetLabelText(double jet, const units::UnitSet& units) {
  const double f = units.UnitFactor(Quantity::JETS);
  return f == 1.0 ? Format(jet, QStringLiteral("#")) : Format(jet * f, QStringLiteral("#.0"));
}

QString TFALabelText(double squareInches, const units::UnitSet& units) {
  return Format(hydraulics::TFAInJobUnit(squareInches, units), QStringLiteral("0.00"));
}

bool StoreJetCount(const QSqlDatabase& db, const QString& jobId, int bha, double count, const units::UnitSet& units) {
  if (!JetCountAllowed(count)) return false;
  db::Transaction t(db);
  // The fraction is dropped only after the range check: 7.9 stores 7 jets, while 10.5 has already
  // been refused.
  db::Exec(db, QStringLiteral("UPDATE tblBHAINFO SET [NumJets] = ?") + kKey, {int(std::floor(count)), jobId, bha});
  StoreTFA(db, jobId, bha, units);
  t.commit();
  return true;
}

void StoreJet(const QSqlDatabase& db, const QString& jobId, int bha, int jet, double size,
              const units::UnitSet& units) {
  // The number becomes part of the column name, so it is checked before the SQL is built; outside
  // 1..10 nothing is written and the caller is not told.
  if (jet < 1 || jet > kMaxJets) return;
  db::Transaction t(db);
  db::Exec(db, QStringLiteral("UPDATE tblBHAINFO SET [Jet%1] = ?").arg(jet) + kKey, {size, jobId, bha});
  StoreTFA(db, jobId, bha, units);
  t.commit();
}

// Blank text is valid and gives 0, "8" gives 8, and "9" or "2.5" gives 0 with *valid set to false,
// so only the flag tells a real 0 from a rejected entry.
int DullGrade(const QString& text, bool* valid) {
  const auto v = StrictNumber(text.trimmed());
  const bool ok = text.trimmed().isEmpty() || (v && *v >= 0 && *v <= 8 && std::floor(*v) == *v);
  if (valid) *valid = ok;
  return ok && v ? int(*v) : 0;
}

const std::array<DullCharacteristic, 27>& DullCharacteristics() {
  static const std::array<DullCharacteristic, 27> list = {{
      {"BC-Broken Code*", false},
      {"BF-Bond Failure*", true},
      {"BT-Broken Teeth/Cutters", true},
      {"BU-Balled Up Bit", false},
      {"CC-Crack Cone*", false},
      {"CD-Cone Dragged*", false},
      {"CI-Cone Interference", false},
      {"CR-Cored", true},
      {"CT-Chipped Teeth/Cutters", true},
      {"ER-Erosion", true},
      {"FC-Flat Crested Wear", false},
      {"HC-Heat Checking", true},
      {"JD-Junk Damage", true},
      {"LC-Lost Cone*", false},
      {"LN-Lost Nozzle", true},
      {"LT-Lost Teeth/Cutters", true},
      {"OC-Off Center", true},
      {"PB-Pinched Bit", false},
      {"PN-Plugged Nozzle/Flow Passage", true},
      {"RG-Rounded Gage", true},
      {"RO-Ring Out", true},
      {"SD-Shirttail Damage", false},
      {"SS-Self Sharpening Wear", false},
      {"TR-Tracking", false},
      {"WO-Washed Out Bit", true},
      {"WT-Worn Teeth/Cutters", true},
      {"NO-No Dull Characteristics", true},
  }};
  return list;
}

QString DullCode(const QString& text) { return text.left(2); }
bool AsksForCones(const QString& text) { return text.endsWith(QLatin1Char('*')); }

bool DullCharacteristicEnabled(int index, const QString& bitType) {
  if (index < 0 || index >= int(DullCharacteristics().size())) return false;
  if (DullCharacteristics()[size_t(index)].red) return true;
  const QString t = bitType.trimmed();
  return t.compare(QLatin1String("PDC"), Qt::CaseInsensitive) != 0 &&
         t.compare(QLatin1String("BI-CENTER"), Qt::CaseInsensitive) != 0;
}

// The argument is trimmed and cut to two letters but compared with case: "BT-Broken" finds index
// 2, "bt" finds nothing.
int DullCharacteristicIndex(const QString& code) {
  const auto& list = DullCharacteristics();
  for (int i = 0; i < int(list.size()); ++i)
    if (!code.isEmpty() && DullCode(QLatin1String(list[size_t(i)].text)) == code.trimmed().left(2)) return i;
  return -1;
}

QString ConeLocation(const QString& cones) {
  return cones.trimmed().isEmpty() ? QString() : QStringLiteral("C") + cones.trimmed();
}

}  // namespace kelvane::bha
