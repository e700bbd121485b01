#include "core/schema/Metrics.h"

#include <QSqlQuery>
#include <functional>
#include <optional>

#include "core/db/Database.h"
#include "core/format/Drilling.h"
#include "core/format/Format.h"
#include "core/format/Number.h"

namespace kelvane::schema {
namespace {

using Values = QVariantList;

// Whether a stored value is the one a refresh would write: both empty, the same number (a
// number, or a text that reads as it), or the same text.
bool sameValue(const QVariant& stored, const QVariant& wanted) {
  if (wanted.isNull() || !wanted.isValid()) return stored.isNull();
  if (stored.isNull()) return false;
  bool storedIsNumber = false, wantedIsNumber = false;
  const double s = stored.toDouble(&storedIsNumber), w = wanted.toDouble(&wantedIsNumber);
  if (storedIsNumber && wantedIsNumber) return s == w;
  return stored.toString() == wanted.toString();
}

// Reads the named columns of every row (in `order`) and writes back what `compute` gives for
// the target columns, in the rows where it differs from what they hold; all in one
// transaction. Rows already in order are only read: a refresh that changes nothing asks for
// no lock on the file.
void updateRows(const QSqlDatabase& db, const QString& table, const QStringList& sources, const QStringList& targets,
                const std::function<Values(const Values&)>& compute, const QString& order = QString()) {
  QStringList src, sets;
  for (const QString& s : sources) src << db::QuoteIdentifier(s);
  for (const QString& t : targets) {
    src << db::QuoteIdentifier(t);
    sets << db::QuoteIdentifier(t) + QStringLiteral(" = ?");
  }
  const QString select = QStringLiteral("SELECT rowid, %1 FROM %2%3")
                             .arg(src.join(QLatin1Char(',')), db::QuoteIdentifier(table),
                                  order.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + order);
  const QString update =
      QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(db::QuoteIdentifier(table), sets.join(QLatin1Char(',')));
  // One pass over the rows; with `write`, each row that differs is written. True when one did.
  const auto pass = [&](bool write) {
    bool differs = false;
    QSqlQuery rows = db::Exec(db, select);
    while (rows.next()) {
      Values in;
      for (int i = 0; i < sources.size(); ++i) in << rows.value(i + 1);
      Values out = compute(in);
      bool same = true;
      for (int i = 0; i < targets.size() && same; ++i)
        same = sameValue(rows.value(1 + sources.size() + i), out.value(i));
      if (same) continue;
      differs = true;
      if (!write) return true;
      out << rows.value(0);
      db::Exec(db, update, out);
    }
    return differs;
  };
  if (!pass(false)) return;
  db::Transaction tx(db);
  pass(true);
  tx.commit();
}

bool isEmpty(const QVariant& v) {
  return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty());
}

// A stored number as the catalogues hold them: numbers, or size texts such as "6 1/2".
std::optional<double> stored(const QVariant& v) {
  if (isEmpty(v)) return std::nullopt;
  if (v.typeId() == QMetaType::QString) return FractionToNumber(v.toString());
  return v.toDouble();
}

double nullSafe(const QVariant& v) { return stored(v).value_or(0); }

double fraction(const QVariant& v) { return FractionToNumber(isEmpty(v) ? QString() : v.toString()); }

// factor x value, null when the value is empty.
QVariant times(double factor, const std::optional<double>& v) { return v ? QVariant(factor * *v) : QVariant(); }

// The value rounded as the number format shows it, back as a number.
QVariant formatted(const QVariant& v, const QString& picture) {
  if (v.isNull()) return v;
  return Val(Format(v.toDouble(), picture));
}

// Weight per length: WEIGHT factor / LENGTH factor.
double perLength(const CatalogueFactors& f) { return f.length == 0 ? f.weight : double(f.weight) / f.length; }

bool anyRows(const QSqlDatabase& db, const QString& table) {
  return db::Scalar(db, QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1)").arg(db::QuoteIdentifier(table))).toBool();
}

void updatePipe(const QSqlDatabase& db, const QString& table, const CatalogueFactors& f, bool minOdNullSafe) {
  const QString fmt = QStringLiteral("#.0");
  updateRows(db, table,
             {QStringLiteral("TJ OD"), QStringLiteral("Min OD"), QStringLiteral("Pipe ID"),
              QStringLiteral("Actual Weight"), QStringLiteral("Nominal Weight")},
             {QStringLiteral("TJ OD2"), QStringLiteral("Min OD2"), QStringLiteral("Pipe ID2"),
              QStringLiteral("Actual Weight2"), QStringLiteral("Nominal Weight2")},
             [&](const Values& v) {
               const std::optional<double> minOd = minOdNullSafe ? std::optional<double>(nullSafe(v[1])) : stored(v[1]);
               return Values{formatted(times(f.od, stored(v[0])), fmt), formatted(times(f.od, minOd), fmt),
                             formatted(times(f.id, stored(v[2])), fmt), times(perLength(f), stored(v[3])),
                             times(perLength(f), stored(v[4]))};
             });
}

}  // namespace

void AddMetricColumn(const QSqlDatabase& db, const QString& table, const QString& column, FieldType type, int size,
                     bool& added) {
  try {
    if (!db::TableExists(db, table)) return;
    if (db::ColumnNames(db, table).contains(column, Qt::CaseInsensitive)) return;
    db::Transaction tx(db);
    db::Exec(db,
             AddColumnSql(table, Column{column, type, type == FieldType::Text ? (size ? size : kDefaultTextSize) : 0}));
    tx.commit();
    added = true;
  } catch (const db::DbError&) {
    // Skipped: the catalogue works without the column.
  }
}

bool AddMetricColumns(const QSqlDatabase& db) {
  bool added = false;
  for (const MetricColumn& m : MetricColumns()) AddMetricColumn(db, m.table, m.column, FieldType::Single, 0, added);
  if (added) {
    try {
      FillMetricColumns(db);
    } catch (const db::DbError&) {
      // Start-up goes on; the next refresh from a job's units fills the columns.
    }
  }
  return added;
}

void FillMetricColumns(const QSqlDatabase& db, const QStringList& tables) {
  auto wanted = [&tables](const QString& table) {
    return tables.isEmpty() || tables.contains(table, Qt::CaseInsensitive);
  };
  if (wanted(QStringLiteral("tbkCasing")))
    updateRows(db, QStringLiteral("tbkCasing"),
               {QStringLiteral("Size"), QStringLiteral("Weight"), QStringLiteral("ID"), QStringLiteral("OD")},
               {QStringLiteral("Size2"), QStringLiteral("Weight2"), QStringLiteral("ID2"), QStringLiteral("OD2")},
               [](const Values& v) {
                 return Values{fraction(v[0]), nullSafe(v[1]), nullSafe(v[2]), nullSafe(v[3])};
               });
  if (wanted(QStringLiteral("tbkCollars"))) try {
      updateRows(db, QStringLiteral("tbkCollars"),
                 {QStringLiteral("Collar_OD"), QStringLiteral("Collar_ID"), QStringLiteral("Weight"),
                  QStringLiteral("Wall Size")},
                 {QStringLiteral("Collar_OD2"), QStringLiteral("Collar_ID2"), QStringLiteral("Weight2"),
                  QStringLiteral("Wall Size2")},
                 [](const Values& v) {
                   return Values{fraction(v[0]), fraction(v[1]), v[2], v[3]};
                 });
    } catch (const db::DbError&) {
      // A damaged collar catalogue does not keep the pipe catalogues from being filled.
    }
  for (const QString& table : {QStringLiteral("tbkDrillPipe"), QStringLiteral("tbkHWDP")})
    if (wanted(table))
      updateRows(db, table,
                 {QStringLiteral("Nominal Weight"), QStringLiteral("Actual Weight"), QStringLiteral("TJ OD"),
                  QStringLiteral("Pipe ID"), QStringLiteral("Min OD"), QStringLiteral("Drift")},
                 {QStringLiteral("Nominal Weight2"), QStringLiteral("Actual Weight2"), QStringLiteral("TJ OD2"),
                  QStringLiteral("Pipe ID2"), QStringLiteral("Min OD2"), QStringLiteral("Drift2")},
                 [](const Values& v) {
                   return Values{v[0], v[1], fraction(v[2]), fraction(v[3]), fraction(v[4]), fraction(v[5])};
                 });
}

void UpdateCasingMetrics(const QSqlDatabase& db, CatalogueFactors& f) {
  // Pounds to kilograms as the 32-bit factor the unit sets hold.
  if (f.weight == 0) f.weight = f.impact != 1 ? 0.4535924f : 1.0f;
  if (!anyRows(db, QStringLiteral("tbkCasing"))) return;
  if (f.length == 0) f.length = 1;
  updateRows(
      db, QStringLiteral("tbkCasing"),
      {QStringLiteral("Size"), QStringLiteral("Size2"), QStringLiteral("Weight"), QStringLiteral("ID"),
       QStringLiteral("OD")},
      {QStringLiteral("Size2"), QStringLiteral("Weight2"), QStringLiteral("ID2"), QStringLiteral("OD2")},
      [&f](const Values& v) {
        const QString size = v[0].toString();
        const bool keep = size.compare(QLatin1String("Riser"), Qt::CaseInsensitive) == 0 ||
                          size.compare(QLatin1String("Open"), Qt::CaseInsensitive) == 0;
        const QVariant size2 = keep ? v[1] : formatted(double(f.od) * FractionToNumber(size), QStringLiteral("#.0"));
        return Values{size2, times(perLength(f), stored(v[2])), times(f.id, stored(v[3])), times(f.od, stored(v[4]))};
      });
}

void UpdateCollarMetrics(const QSqlDatabase& db, const CatalogueFactors& f) {
  const QString fmt = f.od != 1 ? QStringLiteral("#.0") : QStringLiteral("#.0000");
  updateRows(
      db, QStringLiteral("tbkCollars"),
      {QStringLiteral("Collar_OD"), QStringLiteral("Wall Size"), QStringLiteral("Collar_ID"), QStringLiteral("Weight")},
      {QStringLiteral("Collar_OD2"), QStringLiteral("Wall Size2"), QStringLiteral("Collar_ID2"),
       QStringLiteral("Weight2")},
      [&](const Values& v) {
        return Values{formatted(times(f.od, stored(v[0])), fmt), formatted(times(f.od, stored(v[1])), fmt),
                      formatted(times(f.id, stored(v[2])), fmt), times(perLength(f), stored(v[3]))};
      },
      QStringLiteral("[Collar_OD], [Collar_ID]"));
}

void UpdateDrillPipeMetrics(const QSqlDatabase& db, const CatalogueFactors& f) {
  updatePipe(db, QStringLiteral("tbkDrillPipe"), f, false);
}

void UpdateHWDPMetrics(const QSqlDatabase& db, const CatalogueFactors& f) {
  updatePipe(db, QStringLiteral("tbkHWDP"), f, true);
}

void UpdateCatalogMetrics(const QSqlDatabase& db, CatalogueFactors& f) {
  UpdateCasingMetrics(db, f);
  UpdateCollarMetrics(db, f);
  UpdateDrillPipeMetrics(db, f);
  UpdateHWDPMetrics(db, f);
}

}  // namespace kelvane::schema
