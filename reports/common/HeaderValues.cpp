/*
 * Turns job and cost records into the texts and amounts that reports print: the jets line, the
 * legal location with its caption, and charges held to their limits. Record values come through a
 * FieldReader, called with a field name, so the formatting does not depend on where a record comes
 * from. The charge paths meet in ChargeCents, which works out one line in whole cents. It shows no
 * message itself: ApplyChargeLimits and UPDATEDAYSUM test for contradicting limits and warn before
 * they call it.
 */
#include "reports/common/HeaderValues.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

#include "core/db/Database.h"
#include "core/db/ErrorMessage.h"
#include "core/format/FieldValue.h"
#include "core/format/Format.h"
#include "core/format/Number.h"
#include "core/session/Session.h"
#include "core/units/UnitSet.h"
#include "platform/Messages.h"

namespace kelvane {

using units::Quantity;

namespace {

QString Text(const FieldReader& read, const QString& field) { return read(field).toString(); }

// A trimmed text with zeros in front up to `width` characters, for the parts of a legal
// description that are numbered with a fixed number of digits. An empty part stays empty.
QString Padded(const QString& text, int width) {
  const QString t = text.trimmed();
  // A text longer than the width is returned whole, never cut: at width 3, "7" gives "007" and
  // "1234" stays "1234".
  if (t.isEmpty() || t.size() >= width) return t;
  return QString(width - t.size(), QLatin1Char('0')) + t;
}

}  // namespace

// Equal sizes become one run, smallest size first: 12, 11, 12, 12 with a factor of 1 gives
// "11,3-12". The sort works on the function's own copy, so the caller's order is kept.
QString JetsText(QVector<double> sizes, double jetsFactor) {
  std::sort(sizes.begin(), sizes.end());
  const QString picture = jetsFactor == 1.0 ? QStringLiteral("#") : QStringLiteral("#.0");
  QStringList runs;
  // The loop has no step of its own: i moves on by the length of each run. Runs are formed on the
  // sizes before conversion, so two different sizes that round to the same text stay separate.
  for (int i = 0; i < sizes.size();) {
    int count = 1;
    while (i + count < sizes.size() && sizes[i + count] == sizes[i]) ++count;
    const QString size = Format(sizes[i] * jetsFactor, picture);
    runs << (count == 1 ? size : QString::number(count) + QLatin1Char('-') + size);
    i += count;
  }
  return runs.join(QLatin1Char(','));
}

QString GetJetsText(const FieldReader& record) {
  // Keeps the field names within Jet1 to Jet10 whatever number is stored; a count of zero or less
  // gives an empty text.
  const int count = std::clamp(int(Val(record(QStringLiteral("NUMJETS")))), 0, 10);
  QVector<double> sizes;
  for (int i = 1; i <= count; ++i) sizes << Val(record(QStringLiteral("Jet%1").arg(i)));
  return JetsText(sizes, units::UnitSets()[1].UnitFactor(Quantity::JETS));
}

QString LegalLocationText(const FieldReader& job) {
  const QString sep = QStringLiteral(" - ");
  const int type = int(Val(job(QStringLiteral("CA_Type"))));
  if (type == 0 || type == 1) {
    return Text(job, QStringLiteral("CA_Surface")) + sep + Padded(Text(job, QStringLiteral("CA_LSD")), 2) + sep +
           Padded(Text(job, QStringLiteral("Section")), 2) + sep + Padded(Text(job, QStringLiteral("Township")), 3) +
           sep + Padded(Text(job, QStringLiteral("Range")), 2) + sep + Text(job, QStringLiteral("CA_MER")) + sep +
           QStringLiteral("0") + Text(job, QStringLiteral("CA_ESC"));
  }
  if (type == 2) {
    const QString pq = Text(job, QStringLiteral("CA_PQ")).trimmed();
    const QString map = Text(job, QStringLiteral("CA_MAP")).trimmed();
    // The two letter parts and the map run together without separators, with zeros filling the
    // numbers: "94", "H" and "8" print as "094H08".
    return Text(job, QStringLiteral("CA_LE")) + sep + Text(job, QStringLiteral("CA_QTR")) + sep +
           Padded(Text(job, QStringLiteral("CA_Unit")), 3) + sep + Text(job, QStringLiteral("CA_BLK")).trimmed() + sep +
           (pq.size() == 2 ? QStringLiteral("0") : QString()) + pq + Text(job, QStringLiteral("CA_LQ")).trimmed() +
           (map.size() == 1 ? QStringLiteral("0") : QString()) + map + QStringLiteral(" - 0") +
           Text(job, QStringLiteral("CA_ESC")).trimmed();
  }
  return QString();
}

LegalLocationCaption LegalLocationOf(const FieldReader& job) {
  if (Text(job, QStringLiteral("Country")).toUpper() == QLatin1String("CANADA")) {
    const bool nts = int(Val(job(QStringLiteral("CA_TYPE")))) == 2;
    return {nts ? QStringLiteral("LE - \u00BCUnit - Unit - BLK - MAP - ESC")
                : QStringLiteral("LE - LSD - SEC - TWP - RNG - MER - ESC"),
            LegalLocationText(job)};
  }
  return {QStringLiteral("Township-Section-Range"), Text(job, QStringLiteral("Township")) + QLatin1Char('-') +
                                                        Text(job, QStringLiteral("Section")) + QLatin1Char('-') +
                                                        Text(job, QStringLiteral("Range"))};
}

// A limit of 0 means none, so 0 and 50 never contradict, while two equal limits such as 100 and
// 100 do.
bool ChargeLimitsContradict(double maximum, double minimum) {
  return minimum >= maximum && minimum != 0 && maximum != 0;
}

void ShowContradictingChargeLimits() {
  platform::MsgBox(QStringLiteral("Your Maximum and Minimum prices are not properly set.  There values should "
                                  "either be (= 0), meaning they do not apply, or the minimum price should be "
                                  "LESS than and NOT EQUAL to the Maximum Price.  Please fix."),
                   platform::Buttons::OK, platform::Icon::Critical, QStringLiteral("PROBLEM"));
}

double ApplyChargeLimits(double quantity, double price, double maximum, double minimum, const QString& method) {
  if (ChargeLimitsContradict(maximum, minimum)) ShowContradictingChargeLimits();
  return AmountOfCents(ChargeCents(quantity, price, maximum, minimum, method));
}

qint64 ChargeCents(double quantity, double price, double maximum, double minimum, const QString& method) {
  const double product = quantity * price;
  // Contradicting limits are both dropped, and the method with them: the plain product is charged,
  // even for "MINIMUM+".
  if (ChargeLimitsContradict(maximum, minimum)) return Cents(product);
  double cost = product;
  if (maximum != 0 && maximum < cost) cost = maximum;
  if (minimum != 0 && minimum > cost) cost = minimum;
  // Replaces the limited cost, so the maximum has no effect here: 10 units at 25 with minimum 50
  // and maximum 200 cost 300, not 200.
  if (method == QLatin1String("MINIMUM+")) cost = minimum + product;
  return Cents(cost);
}

FieldReader FieldsOf(const QSqlQuery& query) {
  // The query is held by reference and must outlive the reader, which follows it from row to row.
  // The columns are copied once, so the query must already have been executed.
  return [&query, columns = query.record()](const QString& field) { return query.value(columns.indexOf(field)); };
}

qint64 LineChargeCents(const FieldReader& line) {
  return ChargeCents(Val(line(QStringLiteral("UNITS"))), Val(line(QStringLiteral("CHARGE TO APPLY"))),
                     Val(line(QStringLiteral("MAXIMUM CHARGE"))), Val(line(QStringLiteral("Minimum Charge"))),
                     line(QStringLiteral("CHARGE METHOD")).toString());
}

QVariant UPDATEDAYSUM(const QString& sql, const QVariantList& values) {
  try {
    QSqlDatabase db = db::Open(session().context.JobDatabasePath);
    QSqlQuery q = db::Exec(db, sql, values);
    qint64 cents = 0;
    bool any = false;
    while (q.next()) {
      any = true;
      const double maximum = Val(GetFieldValue(q, QStringLiteral("Maximum Charge")));
      const double minimum = Val(GetFieldValue(q, QStringLiteral("Minimum Charge")));
      if (ChargeLimitsContradict(maximum, minimum)) ShowContradictingChargeLimits();
      // The method is read by position, so the caller's SQL must select it as the fifth column;
      // the other values are found by name.
      cents += ChargeCents(Val(GetFieldValue(q, QStringLiteral("UnitS"))),
                           Val(GetFieldValue(q, QStringLiteral("Charge to Apply"))), maximum, minimum,
                           GetFieldValue(q, 4).toString());
    }
    // No rows gives an empty value, which keeps "no lines" apart from lines that add up to zero.
    return any ? QVariant(AmountOfCents(cents)) : QVariant();
  } catch (const db::DbError& e) {
    // Shown once: the sum is left empty rather than asked for again.
    db::ShowError(e, platform::Icon::None, QString(), QStringLiteral("%1 in UPDATEDAYSUM routine."));
    return QVariant();
  }
}

}  // namespace kelvane
