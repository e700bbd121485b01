/*
 * Works out the figures of a BHA's string: its length and weight with the top pipe stretched to
 * the depth, the buoyancy, and the neutral point under the WOB. ComputeFill does the fill in
 * memory; FillDrillPipe also stores the changed rows, while FillFigures only returns the result.
 * CalcNeutralPoint takes WOB, mud weight, inclination and BHA number from the day's last drilling
 * row and walks the item weights and lengths as stored, so it reflects the latest stored fill.
 * ReadItems supplies the items from the bit up, an order that both walks depend on.
 */
#include "editor/bha/StringFigures.h"

#include <QMap>
#include <QSqlQuery>
#include <cmath>

#include "core/db/Database.h"
#include "core/format/Drilling.h"
#include "core/format/FieldValue.h"
#include "core/format/Format.h"
#include "core/format/Number.h"
#include "core/units/Units.h"

namespace kelvane::bha {

using units::Quantity;

namespace {

constexpr double kPi = 3.14159265358979;

// "[Code] IN (?, ?, ...)" over the drilling codes; the column compares without regard to case.
QString CodeCondition(QVariantList& binds) {
  // Appends its codes to `binds` while it writes one "?" for each, so the values for the
  // placeholders in front of this condition must already be in the list.
  QStringList marks;
  for (const QString& c : DrillingCodes()) {
    marks << QStringLiteral("?");
    binds << c;
  }
  return QStringLiteral("[Code] IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
}

// The order is by an expression (+[Date]) so that SQLite takes the index the condition narrows
// best: by the job's date index a BHA of a long job would be looked for among every row of the
// job, from its last day back.
std::optional<DrillingState> LastRow(const QSqlDatabase& db, const QString& where, QVariantList binds) {
  // This statement has to be complete before the query runs, because CodeCondition extends `binds`
  // on the way. On the same date the later end time wins, and on the same time the row stored
  // last.
  const QString sql = QStringLiteral("SELECT [End Depth], [WOB], [Mud Wt], [Inc], [BHA#] FROM tbljobdateitems WHERE ") +
                      where + QStringLiteral(" AND ") + CodeCondition(binds) +
                      QStringLiteral(" ORDER BY +[Date] DESC, [End Time] DESC, rowid DESC LIMIT 1");
  QSqlQuery q = db::Exec(db, sql, binds);
  if (!q.next()) return std::nullopt;
  DrillingState s;
  s.depth = Val(q.value(0));
  s.wob = Val(q.value(1));
  s.mudWeight = Val(q.value(2));
  s.inclination = Val(q.value(3));
  s.bha = q.value(4).toInt();
  return s;
}

// Diameters and weight per length stay text because CalcItemWeight takes them as text.
struct ItemRow {
  qint64 rowId = 0;
  QVariant group;
  QString id, od, perFt, description;
  double length = 0;
  double dryWeight = 0;
  QVariant storedLength, storedDryWeight;  // as the row holds them
};

// Whether a field holds this number already (a number, or a text that reads as it exactly).
bool Holds(const QVariant& stored, double value) {
  // Null does not count as 0, so a computed 0 is still written over an empty field.
  if (stored.isNull()) return false;
  bool isNumber = false;
  const double v = stored.toDouble(&isNumber);
  return isNumber && v == value;
}

// The first row is the bit and the last is the item at the surface; rowid settles the order should
// two items share a number.
QVector<ItemRow> ReadItems(const QSqlDatabase& db, const QString& jobId, int bha) {
  QSqlQuery q =
      db::Exec(db,
               QStringLiteral("SELECT rowid, [Cost Group], [IDFrac], [ODFrac], [PerFT], [Length], [Dry Weight], "
                              "[Description] FROM tblBHAitems WHERE [Job no ID] = ? AND [BHA #] = ? "
                              "ORDER BY [Item No], rowid"),
               {jobId, bha});
  QVector<ItemRow> rows;
  while (q.next()) {
    ItemRow r;
    r.rowId = q.value(0).toLongLong();
    r.group = q.value(1);
    r.id = q.value(2).toString();
    r.od = q.value(3).toString();
    r.perFt = q.value(4).isNull() ? QString() : NumberText(q.value(4).toDouble());
    r.storedLength = q.value(5);
    r.storedDryWeight = q.value(6);
    r.length = Val(r.storedLength);
    r.dryWeight = Val(r.storedDryWeight);
    r.description = q.value(7).toString();
    rows << r;
  }
  return rows;
}

double ItemWeight(const ItemRow& r, double length, bool* badDiameter) {
  return Val(units::CalcItemWeight(r.group.toString(), r.id, r.od, r.perFt, NumberText(length), badDiameter));
}

}  // namespace

const QStringList& DrillingCodes() {
  static const QStringList codes = [] {
    QStringList list{QStringLiteral("DRILLING"),        QStringLiteral("DRILL BOP"),  QStringLiteral("BOP DRILL"),
                     QStringLiteral("DRILLING CEMENT"), QStringLiteral("SLIDING"),    QStringLiteral("JETTING"),
                     QStringLiteral("REAMING"),         QStringLiteral("BACKREAMING")};
    return list;
  }();
  return codes;
}

bool IsDrillingCode(const QString& code) { return DrillingCodes().contains(code.trimmed(), Qt::CaseInsensitive); }

std::optional<DrillingState> LastDrillingRowOfBHA(const QSqlDatabase& db, const QString& jobId, int bha) {
  return LastRow(db, QStringLiteral("[Job ID] = ? AND [BHA#] = ?"), {jobId, bha});
}

std::optional<DrillingState> LastDrillingRowOfDay(const QSqlDatabase& db, const QString& jobId, const QDate& day) {
  return LastRow(db, QStringLiteral("[Job ID] = ? AND [Date] = ?"), {jobId, day.toString(Qt::ISODate)});
}

namespace {

// The fill's figures, and the rows whose length or dry weight differ from what they hold: the
// only ones the fill writes, so that a string already in order is shown without asking for the
// file's write lock.
struct Fill {
  FillResult result;
  QMap<qint64, QPair<double, double>> changed;
};

// Sums the string from the bit up, then replaces the top item's share if it is HWDP or drill pipe.
// The totals cover only items that have a group and a length, while `changed` collects by row id
// what must be written.
Fill ComputeFill(const QSqlDatabase& db, const QString& jobId, int bha, double depth) {
  Fill fill;
  FillResult& r = fill.result;
  QMap<qint64, QPair<double, double>>& changed = fill.changed;
  QVector<ItemRow> items = ReadItems(db, jobId, bha);
  // Called twice for a top pipe with a length, first as typed and then as stretched; the second
  // call replaces the entry of the first, so one final pair is left per row.
  const auto keep = [&changed](const ItemRow& item) {
    if (Holds(item.storedLength, item.length) && Holds(item.storedDryWeight, item.dryWeight))
      changed.remove(item.rowId);
    else changed.insert(item.rowId, {item.length, item.dryWeight});
  };
  for (ItemRow& item : items) {
    // The running total is taken before the jar's own weight is added and before the skip below,
    // so a jar without a length still counts. With several jars the uppermost one decides.
    if (item.group.toString().compare(QLatin1String("Jars"), Qt::CaseInsensitive) == 0) r.weightBelowJar = r.dryWeight;
    // A skipped item adds nothing to the totals and its stored weight is left alone.
    if (item.group.isNull() || item.length == 0) continue;
    item.dryWeight = ItemWeight(item, item.length, &r.badDiameter);
    r.dryWeight += item.dryWeight;
    r.length += item.length;
    keep(item);
  }
  if (!items.isEmpty()) {
    ItemRow& top = items.last();
    const QString group = top.group.toString().trimmed();
    // Only the pipe that hangs from the surface is stretched; "- Pin up" pipe stays as typed.
    if (group.compare(QLatin1String("HWDP"), Qt::CaseInsensitive) == 0 ||
        group.compare(QLatin1String("Drill Pipe"), Qt::CaseInsensitive) == 0) {
      // A top pipe without a length was skipped in the loop, so there is nothing to take back out
      // of the totals.
      if (top.length != 0) {
        r.dryWeight -= top.dryWeight;
        r.length -= top.length;
      }
      // With a depth of 10000, 900 of other items and a top pipe typed as 9300, the total of 10200
      // drops to 900 and the pipe becomes 9100. If the other items alone reach past the depth, the
      // pipe gets length 0 and weight 0 instead of a negative length.
      const double length = std::max(0.0, depth - r.length);
      top.length = length;
      top.dryWeight = length == 0 ? 0 : ItemWeight(top, length, &r.badDiameter);
      r.dryWeight += top.dryWeight;
      r.length += top.length;
      keep(top);
      r.filled = true;
    }
  }
  return fill;
}

}  // namespace

FillResult FillDrillPipe(const QSqlDatabase& db, const QString& jobId, int bha, double depth) {
  const Fill fill = ComputeFill(db, jobId, bha, depth);
  // All changed rows are updated in one transaction, so a failure leaves no half-stretched string
  // behind.
  if (!fill.changed.isEmpty()) {
    db::Transaction t(db);
    const QString update = QStringLiteral("UPDATE tblBHAitems SET [Length] = ?, [Dry Weight] = ? WHERE rowid = ?");
    for (auto it = fill.changed.cbegin(); it != fill.changed.cend(); ++it)
      db::Exec(db, update, {it->first, it->second, it.key()});
    t.commit();
  }
  return fill.result;
}

FillResult FillFigures(const QSqlDatabase& db, const QString& jobId, int bha, double depth) {
  return ComputeFill(db, jobId, bha, depth).result;
}

// A mud weight of 0 counts as not entered and gives 8.33 in the job's density unit; a factor of 0
// is taken as 1 here and in BuoyancyFactor, where it would otherwise divide by zero.
double MudWeightOrWater(double mudWeight, double densityFactor) {
  if (densityFactor == 0) densityFactor = 1;
  return mudWeight == 0 ? 8.33 * densityFactor : mudWeight;
}

// Dividing by the factor brings the mud weight back to the unit with factor 1, which the constants
// expect. A weight of 10 there gives (490 - 74.8) / 490, about 0.847; a weight of 0 gives 1, no
// buoyancy.
double BuoyancyFactor(double mudWeight, double densityFactor) {
  if (densityFactor == 0) densityFactor = 1;
  return (490.0 - 7.48 * mudWeight / densityFactor) / 490.0;
}

QString MudWeightText(double mudWeight) { return NumberText(static_cast<float>(std::round(mudWeight * 10) / 10)); }

QString WeightSummaryText(double dryWeight, double buoyancy, double mudWeight, const units::UnitSet& units) {
  // A weight factor of exactly 1 means pounds and 2000 to the ton, any other factor 1000 to the
  // metric ton. In pounds, 100000 dry with buoyancy 0.85 shows 85000 wet and "50.0 / 42.5 Tons".
  const bool pounds = units.UnitFactor(Quantity::WEIGHT) == 1.0;
  const double g = pounds ? 2000.0 : 1000.0;
  const double wet = buoyancy * dryWeight;
  // A string without weight shows its tons empty, as its weights are ("#" of 0), not ".0".
  const auto tons = [g](double weight) { return weight == 0 ? QString() : Format(weight / g, QStringLiteral("#.0")); };
  return QStringLiteral("Dry Wt / Wet Wt: ") + Format(dryWeight, QStringLiteral("#")) + QStringLiteral(" / ") +
         Format(wet, QStringLiteral("#")) + QLatin1Char(' ') + units.UnitLabel(Quantity::WEIGHT) +
         QStringLiteral(" -> ") + tons(dryWeight) + QStringLiteral(" / ") + tons(wet) +
         (pounds ? QStringLiteral(" Tons") : QStringLiteral(" Metric Tons")) + QStringLiteral(" w/ ") +
         MudWeightText(mudWeight) + QLatin1Char(' ') + units.UnitName(Quantity::DENSITY) + QStringLiteral(" mud");
}

// A WOB above 1000 is taken as given in full, anything else as thousands: 25 and 25000 both give
// 25000.
double WOBInWeightUnit(double wob) { return (wob > 1000 ? wob / 1000.0 : wob) * 1000.0; }

// Uses up the WOB item by item from the bit. With WOB 25500, buoyancy 0.85 and a vertical hole, a
// first item of 20000 over 300 takes 17000 and leaves 8500. A second of 40000 over 400 puts 85 per
// unit of length on the bit, so the point lies 100 into it, 400 above bottom; in a string of 5000
// the distance from the top is 4600.
NeutralPoint FindNeutralPoint(const QVector<StringItem>& items, double wob, double buoyancy, double inclination,
                              double stringLength) {
  NeutralPoint np;
  const double cosine = std::cos(inclination * kPi / 180.0);
  double remaining = wob;
  double walked = 0;
  for (const StringItem& item : items) {
    const double along = buoyancy * item.dryWeight * cosine;  // what the item puts on the bit
    // An item that uses up the WOB exactly is passed, so the point falls to the next item with
    // weight. Near 90 degrees the cosine is close to 0 and the WOB can outlast the string, which
    // leaves `found` false.
    if (remaining - along >= 0) {
      remaining -= along;
      walked += item.length;
      continue;
    }
    np.found = true;
    np.itemDescription = item.description;
    if (item.length <= 0) {
      // A weight without a length: the WOB is used up right there.
      np.aboveBottom = walked;
      np.distance = stringLength - walked;
      return np;
    }
    // Inside this item: the rest of the WOB over the item's weight per length along the hole.
    const double perLength = buoyancy * item.dryWeight / item.length * cosine;
    // With a WOB of 0 or more the divisor is positive here, because this item's share exceeds what
    // remains.
    np.aboveBottom = walked + remaining / perLength;
    np.distance = stringLength - np.aboveBottom;
    return np;
  }
  return np;
}

QString NeutralPointText(const NeutralPoint& np, int bha, double wob, double inclination, const units::UnitSet& units) {
  // The inclination only chooses the hint at the end: strictly between 70 and 110 degrees it
  // blames the angle, otherwise the data.
  if (!np.found)
    return QStringLiteral(
               "No nuetral point was calculated. Check your WOB, last drilling/sliding inc and your BHA "
               "weights. ") +
           (inclination > 70 && inclination < 110 ? QStringLiteral("High inclination")
                                                  : QStringLiteral("Possibly incomplete data."));
  const QString length = units.UnitName(Quantity::LENGTH);
  return QStringLiteral("Neutral Point in BHA # ") + QString::number(bha) + QStringLiteral(" @ ") +
         Format(np.distance, QStringLiteral("#")) + QLatin1Char(' ') + length + QStringLiteral(" in ") +
         np.itemDescription + QStringLiteral(", ") + Format(np.aboveBottom, QStringLiteral("#")) + QLatin1Char(' ') +
         length + QStringLiteral(" above bottom with ") + Format(wob, QStringLiteral("#")) + QLatin1Char(' ') +
         units.UnitLabel(Quantity::WEIGHT) + QStringLiteral(" WOB ");
}

// Empty text has two causes that `noRows` tells apart: it is true when the day has no drilling
// row, and false when that row's BHA has no items.
QString CalcNeutralPoint(const QSqlDatabase& db, const QString& jobId, const QDate& day, const units::UnitSet& units,
                         bool* noRows) {
  if (noRows) *noRows = false;
  const auto state = LastDrillingRowOfDay(db, jobId, day);
  if (!state) {
    if (noRows) *noRows = true;
    return {};
  }
  // The inputs come from one row, so WOB, mud weight and inclination belong to the same moment and
  // the same BHA.
  const double buoyancy = BuoyancyFactor(state->mudWeight, units.UnitFactor(Quantity::DENSITY));
  const double wob = WOBInWeightUnit(state->wob);
  // The day's BHA is walked with its own length, whichever BHA the window shows.
  QVector<StringItem> items;
  double length = 0;
  for (const ItemRow& r : ReadItems(db, jobId, state->bha)) {
    items.append({r.dryWeight, r.length, r.description});
    length += r.length;
  }
  if (items.isEmpty()) return {};
  const NeutralPoint np = FindNeutralPoint(items, wob, buoyancy, state->inclination, length);
  return NeutralPointText(np, state->bha, wob, state->inclination, units);
}

}  // namespace kelvane::bha
