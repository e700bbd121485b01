/*
 * Turns the node keys of the planning tree into the current pointers of a PlanSelection.
 * PointDatabase splits a whole key and may set two pointers, while setpntr takes the id and kind
 * already separated; both convert ids with IdValue.
 */
#include "planconv/PlanKeys.h"

#include <cmath>

#include "core/format/Number.h"

namespace kelvane::planconv {

qint32 IdValue(const QString& idText) {
  const double v = Val(idText);
  // Written as a negated comparison so that a NaN also ends here and never reaches the cast to an
  // integer.
  if (!(v >= INT32_MIN)) return INT32_MIN;
  if (v > INT32_MAX) return INT32_MAX;
  return static_cast<qint32>(std::nearbyint(v));
}

QString ParseKey(int n, const QString& key) {
  if (n != 1) return key;
  const int comma = key.indexOf(QLatin1Char(','));
  return comma < 0 ? key : key.mid(comma + 1);
}

QString PointDatabase(PlanSelection& s, QString& kind, const QString& key) {
  if (key.isEmpty()) return QString();
  kind = key.left(1);
  QString id = key.mid(1);
  const QChar k = key.at(0);
  if (k == QLatin1Char('N')) {
    s.CustPntr = IdValue(id);
  } else if (k == QLatin1Char('P')) {
    s.FieldPntr = IdValue(id);
  } else if (k == QLatin1Char('S')) {
    s.SitePntr = IdValue(id);
  } else if (k == QLatin1Char('W')) {
    s.SlotPntr = IdValue(id);
  } else if (k == QLatin1Char('T')) {
    s.Sidetrackpntr = IdValue(id);
  } else if (k == QLatin1Char('F')) {
    // F3,12 sets two pointers: the text after the comma gives slot 12 and the text between the
    // letter and the comma gives sidetrack 3. The returned id is the sidetrack's alone, whereas
    // T3W12 returns 3W12.
    s.SlotPntr = IdValue(ParseKey(1, key));
    const int comma = key.indexOf(QLatin1Char(','));
    s.Sidetrackpntr = IdValue(key.mid(1, comma < 0 ? -1 : comma - 1));
    id = QString::number(s.Sidetrackpntr);
  }
  return id;
}

void setpntr(PlanSelection& s, const QString& id, const QString& kind) {
  if (kind == QLatin1String("N")) s.CustPntr = IdValue(id);
  else if (kind == QLatin1String("S")) s.SitePntr = IdValue(id);
  else if (kind == QLatin1String("W")) s.SlotPntr = IdValue(id);
  else if (kind == QLatin1String("T")) s.Sidetrackpntr = IdValue(id);
  else if (kind == QLatin1String("P")) s.FieldPntr = IdValue(id);
}

}  // namespace kelvane::planconv
