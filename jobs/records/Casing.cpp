/*
 * Reads a job's casing strings from the database into the fixed table the hydraulics use, supplies
 * the queries, captions and formats of the grid that edits them, and composes the identifier of a
 * Canadian surface location. FillCasingTable runs the query of CasingRowsSql and relies on its
 * order. CasingFormat and CasingCaption bring grid and catalogue field names to one spelling
 * through GridField before they choose. SurfaceValueList and SurfaceField share one combo box
 * index, and BuildUWI asks its callback for values by the same field names, plus Range.
 */
#include "jobs/records/Casing.h"

#include <QSqlQuery>

#include "core/db/Database.h"
#include "core/format/Drilling.h"
#include "core/format/FieldValue.h"
#include "core/format/Number.h"

namespace kelvane::jobs {

using units::Quantity;

// The order is more than display: FillCasingTable stops at the first string run too late, so the
// sort by set depth also decides which strings it takes.
QString CasingRowsSql() {
  return QStringLiteral("SELECT * FROM [tblJobCasing] WHERE [JOB ID] = ? ORDER BY [Set Depth]");
}

QString CasingCatalogueSql(const units::UnitSet& units) {
  return units.UnitFactor(Quantity::ID) != 1.0 ? QStringLiteral("SELECT * FROM [tbkCasing] ORDER BY [Size], [Weight2]")
                                               : QStringLiteral("SELECT * FROM [tbkCasing] ORDER BY [ID1]");
}

// Positions matter here: SetUpCasingColumns aligns and filters by column index, and the casing
// window moves to column 5 (Top Depth) after a catalogue choice. A field inserted or moved means
// changing those numbers too.
const QStringList& CasingGridFields() {
  static const QStringList fields{QStringLiteral("JOB ID"),    QStringLiteral("Size"),
                                  QStringLiteral("Weight"),    QStringLiteral("ID"),
                                  QStringLiteral("OD"),        QStringLiteral("Top Depth"),
                                  QStringLiteral("Set Depth"), QStringLiteral("Run_AFTER_BHA_no")};
  return fields;
}

bool FillCasingTable(const QSqlDatabase& db, const QString& jobId, int currentBHA,
                     std::array<CasingPoint, kCasingPoints>& table) {
  // The query comes before the clearing, so an error thrown by it leaves the table as it was.
  QSqlQuery q = db::Exec(db, CasingRowsSql(), {jobId});
  // Just the text is cleared; the numbers of an unused slot keep their old values, so an empty
  // Size is what tells that slot from a filled one.
  for (CasingPoint& p : table) p.Size.clear();
  int i = 0;
  while (q.next()) {
    // Tested before the slot is taken, so the index stays inside the array; the ten strings
    // already stored remain in the table.
    if (i == kCasingPoints) return false;  // a further string does not fit
    CasingPoint& p = table[static_cast<size_t>(i)];
    p.RunAfterBHA = static_cast<qint16>(Val(GetFieldValue(q, QStringLiteral("Run_AFTER_BHA_no"))));
    // With currentBHA 3 and rows run after 0, 2, 3 and 1, the first two are stored and the third
    // ends the loop, so the fourth is not looked at.
    if (p.RunAfterBHA >= currentBHA) break;  // run after the current BHA: this one and the later ones are not in
    p.Size = SizeText(GetFieldValue(q, QStringLiteral("Size")).toString());
    p.ID = static_cast<float>(Val(GetFieldValue(q, QStringLiteral("ID"))));
    p.OD = static_cast<float>(Val(GetFieldValue(q, QStringLiteral("OD"))));
    p.Weight = static_cast<float>(Val(GetFieldValue(q, QStringLiteral("Weight"))));
    p.TopDepth = static_cast<float>(Val(GetFieldValue(q, QStringLiteral("Top Depth"))));
    p.SetDepth = static_cast<float>(Val(GetFieldValue(q, QStringLiteral("Set Depth"))));
    ++i;
  }
  return true;
}

namespace {
// Upper case makes the comparisons independent of case, and dropping the final 2 lets "Weight2"
// and "Weight" share one branch. SIZE2 is left whole, so it gets neither the caption of Size nor a
// format.
QString GridField(const QString& field) {
  QString f = field.toUpper();
  if (f.endsWith(u'2') && f != QStringLiteral("SIZE2")) f.chop(1);
  return f;
}
}  // namespace

// A factor other than 1.0 means the diameters are not in inches, and one decimal is enough; inch
// sizes need three, as in 9.625. Size and the depths fall through to the empty format.
QString CasingFormat(const QString& field, const units::UnitSet& units) {
  const QString f = GridField(field);
  if (f == QStringLiteral("ID"))
    return units.UnitFactor(Quantity::ID) != 1.0 ? QStringLiteral("#.0") : QStringLiteral("#.000");
  if (f == QStringLiteral("OD"))
    return units.UnitFactor(Quantity::OD) != 1.0 ? QStringLiteral("#.0") : QStringLiteral("#.000");
  // A weight nobody knows (0, as the catalogue's "Riser" and "Open" rows bring it) shows empty.
  if (f == QStringLiteral("WEIGHT")) return QStringLiteral("#.00;-#.00;\"\"");
  return QString();
}

QString CasingCaption(const QString& field, const units::UnitSet& units) {
  const QString f = GridField(field);
  const QString length = units.UnitLabel(Quantity::LENGTH);
  if (f == QStringLiteral("SIZE")) return QStringLiteral("Nominal\nSize");
  if (f == QStringLiteral("ID")) return QStringLiteral("ID\n") + units.UnitLabel(Quantity::ID);
  if (f == QStringLiteral("OD")) return QStringLiteral("OD\n") + units.UnitLabel(Quantity::OD);
  if (f == QStringLiteral("WEIGHT"))
    return QStringLiteral("Weight\n") + units.UnitLabel(Quantity::WEIGHT) + u'/' + length;
  if (f == QStringLiteral("TOP DEPTH")) return QStringLiteral("Top Depth\n") + length;
  if (f == QStringLiteral("SET DEPTH")) return QStringLiteral("End Depth\n") + length;
  if (f == QStringLiteral("RUN_AFTER_BHA_NO")) return QStringLiteral("Run After BHA#");
  return QString();
}

// ---- surface location ---------------------------------------------------------------------

SurveySystem SystemOfType(int caType) { return caType == 0 || caType == 1 ? SurveySystem::DLS : SurveySystem::NTS; }

namespace {
// Both ends are included, and a range with from above to gives an empty list.
QStringList Numbers(int from, int to, const QString& prefix = QString()) {
  QStringList out;
  for (int n = from; n <= to; ++n) out << prefix + QString::number(n);
  return out;
}
QStringList Letters(char from, char to) {
  QStringList out;
  for (char c = from; c <= to; ++c) out << QString(QChar::fromLatin1(c));
  return out;
}
}  // namespace

QStringList SurfaceValueList(int index, const QString& country) {
  // The list runs 0, 2, 3 up to 9: there is no 1 in it.
  const QStringList esc = QStringList{QStringLiteral("0")} + Numbers(2, 9);
  switch (index) {
    case 0: return Letters('A', 'D');
    case 1: return Numbers(1, 16);
    // The entries carry a leading blank (" 5"), which BuildUWI trims before it pads with zeros.
    case 2: return Numbers(1, 36, QStringLiteral(" "));
    case 3:
      return country.compare(QStringLiteral("Canada"), Qt::CaseInsensitive) == 0 ? Numbers(1, 126) : QStringList();
    // The W belongs to the value, since BuildUWI puts CA_MER into the identifier unchanged.
    case 4: return Numbers(1, 7, QStringLiteral("W"));
    case 5: return Numbers(1, 100);
    case 6: return Letters('A', 'L');
    case 7:
      return {QStringLiteral("82"), QStringLiteral("83"),  QStringLiteral("92"),  QStringLiteral("93"),
              QStringLiteral("94"), QStringLiteral("102"), QStringLiteral("103"), QStringLiteral("104")};
    case 8: return Letters('A', 'P');
    case 9: return Numbers(1, 16);
    // Boxes 10 and 12 offer the same list because SurfaceField ties both to CA_ESC.
    case 10:
    case 12: return esc;
    case 11: return Numbers(100, 109);
    case 13: return Numbers(200, 209);
    default: return {};
  }
}

// The array follows the case numbers of SurfaceValueList, so the two must be changed together. An
// index outside 0 to 13 gives an empty name.
QString SurfaceField(int index) {
  static const char* const fields[14] = {"CA_QTR", "CA_LSD", "Section", "Township", "CA_MER",     "CA_Unit", "CA_BLK",
                                         "CA_PQ",  "CA_LQ",  "CA_MAP",  "CA_ESC",   "CA_Surface", "CA_ESC",  "CA_LE"};
  return index >= 0 && index < 14 ? QString::fromLatin1(fields[index]) : QString();
}

QString BuildUWI(int system, const std::function<QString(const QString& field)>& value) {
  // Pads on the left to the width but does not cut: " 5" at width 2 becomes "05", while a text
  // longer than the width goes in whole and lengthens the identifier.
  auto padded = [&value](const char* field, int width) {
    return value(QString::fromLatin1(field)).trimmed().rightJustified(width, u'0');
  };
  // Looks for empty text, not for zero, so a CA_ESC of "0" counts as filled.
  auto allFilled = [&value](std::initializer_list<const char*> fields) {
    for (const char* f : fields)
      if (value(QString::fromLatin1(f)).isEmpty()) return false;
    return true;
  };
  auto raw = [&value](const char* field) { return value(QString::fromLatin1(field)); };
  if (system == 0 || system == 1) {
    if (!allFilled({"CA_Surface", "CA_LSD", "Section", "Township", "Range", "CA_MER", "CA_ESC"}))
      return QStringLiteral("All DLS fields should be filled in to generate a UWI");
    // For example, surface 100, LSD 6, section " 5", township 49, range 12, W4 and CA_ESC 0 give
    // "UWI: 100060504912W400". The 0 before CA_ESC is fixed.
    return QStringLiteral("UWI: ") + raw("CA_Surface") + padded("CA_LSD", 2) + padded("Section", 2) +
           padded("Township", 3) + padded("Range", 2) + raw("CA_MER") + u'0' + raw("CA_ESC");
  }
  if (system == 2) {
    if (!allFilled({"CA_LE", "CA_QTR", "CA_Unit", "CA_BLK", "CA_PQ", "CA_LQ", "CA_MAP", "CA_ESC"}))
      return QStringLiteral("All NTS fields should be filled in to generate a UWI");
    // For example, CA_LE 200, quarter A, unit 7, block B, CA_PQ 94, CA_LQ C, map 8 and CA_ESC 0
    // give "UWI: 200A007B094C0800".
    return QStringLiteral("UWI: ") + raw("CA_LE") + raw("CA_QTR") + padded("CA_Unit", 3) + raw("CA_BLK") +
           padded("CA_PQ", 3) + raw("CA_LQ") + padded("CA_MAP", 2) + u'0' + raw("CA_ESC");
  }
  return QString();
}

}  // namespace kelvane::jobs
