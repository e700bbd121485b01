#pragma once
// The rules of the bit tab: the jet count and jet sizes with the TFA they give, the IADC dull
// grades and the dull characteristics offered by the dull dialog.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <array>

#include "core/units/UnitSet.h"

namespace kelvane::bha {

inline constexpr int kMaxJets = 10;

// The message for a jet count outside 0..10.
QString TooManyJetsMessage();
bool JetCountAllowed(double count);

// The jets of a BHA as the bit tab shows them.
struct BitJetsView {
  int count = 0;                        // clamped to 0..10
  std::array<double, kMaxJets> jets{};  // 32nds of an inch
  double tfaSquareInches = 0;           // from the jets, or the stored TFA without a count
};

// Reads the BHA's jets (by field name) and TFA; nothing when the BHA has no row.
bool ReadBitJets(const QSqlDatabase& db, const QString& jobId, int bha, const units::UnitSet& units, BitJetsView& out);

// A jet size as its label shows it: whole 32nds in oilfield units, else x JETS factor "#.0".
QString JetLabelText(double jet32nds, const units::UnitSet& units);
// The TFA in the job's TFA unit, "0.00".
QString TFALabelText(double squareInches, const units::UnitSet& units);

// Stores a jet count (refused outside 0..10: false, nothing written) and the TFA of the jets
// in the stored form. Throws db::DbError.
bool StoreJetCount(const QSqlDatabase& db, const QString& jobId, int bha, double count, const units::UnitSet& units);
// Stores one jet size (1..10) and the TFA. Throws db::DbError.
void StoreJet(const QSqlDatabase& db, const QString& jobId, int bha, int jet, double size32nds,
              const units::UnitSet& units);

// Inner and Outer row grades run 0..8; anything else reads as 0.
int DullGrade(const QString& text, bool* valid = nullptr);

// The IADC dull characteristics of the dull dialog, in order.
struct DullCharacteristic {
  const char* text;
  bool red;  // offered for every bit; the others not for PDC and bi-center bits
};
const std::array<DullCharacteristic, 27>& DullCharacteristics();
// The code is the text's first two letters; a trailing "*" asks for the cone numbers.
QString DullCode(const QString& text);
bool AsksForCones(const QString& text);
bool DullCharacteristicEnabled(int index, const QString& bitType);
// The index whose code is `code`; -1 when none.
int DullCharacteristicIndex(const QString& code);
// The bit location "Done" gives for typed cone numbers: "C" + the text; empty for no text.
QString ConeLocation(const QString& cones);

}  // namespace kelvane::bha
