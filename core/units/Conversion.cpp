#include "core/units/Conversion.h"

#include <sqlite3.h>

#include <QSqlError>
#include <QSqlQuery>
#include <cmath>
#include <limits>

#include "core/db/Database.h"
#include "core/db/Statement.h"
#include "core/format/Drilling.h"
#include "core/format/Format.h"
#include "core/format/Number.h"
#include "core/schema/Schema.h"
#include "core/session/Session.h"
#include "core/units/UnitSet.h"
#include "core/units/Units.h"
#include "platform/Messages.h"
#include "platform/WaitCursor.h"

namespace kelvane::units {
namespace {

constexpr double kNoRatio = std::numeric_limits<double>::quiet_NaN();

// A factor is kept as a 32-bit float; its ratio is taken from the decimal the float stands
// for (0.3048f is 0.3048, not 0.30480000376...), so that 2 1/2 ft becomes 0.762 m and a
// change and its reverse give every value back.
double FactorValue(float f) { return SingleToDouble(f); }

Quantity quantityOf(Measure m) {
  switch (m) {
    case Measure::LENGTH: return Quantity::LENGTH;
    case Measure::OD: return Quantity::OD;
    case Measure::ID: return Quantity::ID;
    case Measure::WEIGHT: return Quantity::WEIGHT;
    case Measure::STRING_WEIGHT: return Quantity::STRING_WEIGHT;
    case Measure::DENSITY: return Quantity::DENSITY;
    case Measure::PRESSURE: return Quantity::PRESSURE;
    case Measure::VISCOSITY: return Quantity::VISCOSITY;
    case Measure::YIELDPT: return Quantity::YIELDPT;
    case Measure::FLOWRATE: return Quantity::FLOWRATE;
    case Measure::TFA: return Quantity::TFA;
    case Measure::DLS: return Quantity::DLS;
    case Measure::TEMPERATURE: return Quantity::TEMPERATURE;
    case Measure::WEIGHT_PER_LENGTH: return Quantity::WEIGHT;
    case Measure::ID_SQUARED: return Quantity::ID;
  }
  return Quantity::LENGTH;
}

// What a temperature change does: nothing, or a conversion one way.
enum class TemperatureChange { None, ToCelsius, ToFahrenheit };

TemperatureChange temperatureChange(const UnitSet& oldUnits, const UnitSet& newUnits) {
  const float from = oldUnits.RawFactor(Quantity::TEMPERATURE);
  if (from == newUnits.RawFactor(Quantity::TEMPERATURE)) return TemperatureChange::None;
  if (from == kFahrenheit) return TemperatureChange::ToCelsius;
  if (from == kCelsius) return TemperatureChange::ToFahrenheit;
  return TemperatureChange::None;
}

// True when the text starts with a number once blanks and signs are passed over (a size
// reading turns a dash into a blank); a text such as "N/A" or "ft 12" holds no value that
// could be converted.
bool beginsWithNumber(QStringView text) {
  qsizetype i = 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'-' || text[i] == u'+')) ++i;
  if (i < text.size() && text[i] == u'.') ++i;
  return i < text.size() && text[i].isDigit();
}

struct ReadValue {
  enum Kind { Blank, Number, Unreadable } kind = Blank;
  double value = 0;
};

// A value stored as text, read by the field's rule.
ReadValue readText(const QString& text, Reading reading) {
  if (text.trimmed().isEmpty()) return {};
  switch (reading) {
    case Reading::Plain:
    case Reading::Temperature: {
      const auto n = StrictNumber(text);
      return n ? ReadValue{ReadValue::Number, *n} : ReadValue{ReadValue::Unreadable};
    }
    case Reading::Fraction:
    case Reading::FractionAsText3: {
      const float size = FractionToNumber(text);
      if (size == -1.0f || !beginsWithNumber(text)) return {ReadValue::Unreadable};
      // The size reading gives a 32-bit float; a plain decimal keeps its full value.
      const double plain = Val(text);
      return {ReadValue::Number, static_cast<float>(plain) == size ? plain : static_cast<double>(size)};
    }
    case Reading::LeadingNumber:
      if (!beginsWithNumber(text)) return {ReadValue::Unreadable};
      return {ReadValue::Number, Val(text)};
  }
  return {};
}

bool isTextColumn(const schema::Table& table, const QString& field) {
  const schema::Column* column = table.find(field);
  if (!column) throw db::DbError(QStringLiteral("The table %1 has no field %2.").arg(table.name, field));
  return column->type == schema::FieldType::Text || column->type == schema::FieldType::Memo;
}

struct Plan {
  Ratios ratios;
  TemperatureChange temperature = TemperatureChange::None;
  bool wholeSet = true;
  QVector<const ConvertedField*> fields;
};

double multiplier(const Plan& plan, const ConvertedField& f) { return plan.ratios.of(f.measure); }

// The new value of a number, by the field's rule.
double converted(const Plan& plan, const ConvertedField& f, Reading reading, double value) {
  if (reading == Reading::Temperature)
    return ConvertTemperature(value, plan.temperature == TemperatureChange::ToCelsius);
  return value * multiplier(plan, f);
}

// The text cells of one table's conversion: each is read by its field's rule as the UPDATE
// reaches it, and the cells that hold no number are listed.
struct TextCells {
  const Plan* plan = nullptr;
  QVector<const ConvertedField*> fields;
  QVector<bool> textColumn;
  QVector<QVector<QPair<qint64, QString>>> unreadable;  // per field, in the order met
};

constexpr const char* kTextCellsType = "kelvane_text_cells";
constexpr const char* kTextCellFunction = "kelvane_converted_text";

// The SQL function that gives a text cell's new value: (the table's cells, bound as a pointer;
// field index; rowid; stored text). Without its cells the stored text stays as it is.
void ConvertTextCell(sqlite3_context* context, int, sqlite3_value** args) {
  auto* cells = static_cast<TextCells*>(sqlite3_value_pointer(args[0], kTextCellsType));
  sqlite3_value* stored = args[3];
  if (!cells) {
    sqlite3_result_value(context, stored);
    return;
  }
  const int i = sqlite3_value_int(args[1]);
  const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(stored));
  const QString text = QString::fromUtf8(bytes, sqlite3_value_bytes(stored));
  const ConvertedField& f = *cells->fields[i];
  const Reading reading = cells->plan->wholeSet ? f.wholeSet : f.oneQuantity;
  const ReadValue in = readText(text, reading);
  if (in.kind == ReadValue::Unreadable) cells->unreadable[i].push_back({sqlite3_value_int64(args[2]), text});
  if (in.kind != ReadValue::Number) {
    sqlite3_result_value(context, stored);
    return;
  }
  const double out = converted(*cells->plan, f, reading, in.value);
  if (reading == Reading::FractionAsText3 || cells->textColumn[i]) {
    const QByteArray written =
        (reading == Reading::FractionAsText3 ? Format(out, QStringLiteral("0.000")) : NumberText(out)).toUtf8();
    sqlite3_result_text(context, written.constData(), int(written.size()), SQLITE_TRANSIENT);
  } else {
    sqlite3_result_double(context, out);
  }
}

// One UPDATE converts every field of the job's rows of a table. Numbers stored as numbers are
// multiplied in SQL (a stored number is that number whatever the field's reading rule, so a
// negative value keeps its sign). Text is what users typed (sizes with fractions, numbers in
// text fields) and is read cell by cell by the field's rule.
void convertTable(const QSqlDatabase& db, const ConvertedTable& table, const QVector<const ConvertedField*>& fields,
                  const Plan& plan, const QString& jobId, ConversionResult& result) {
  const schema::Table& reg = schema::GetTable(QString::fromLatin1(table.table));
  const QString quotedTable = db::QuoteIdentifier(reg.name);
  const QString jobKey = db::QuoteIdentifier(QString::fromLatin1(table.jobKey));

  TextCells cells;
  cells.plan = &plan;
  cells.fields = fields;
  cells.unreadable.resize(fields.size());
  // Parameters are numbered: ?1 is the cells, each field's multiplier its own number (written
  // twice in its CASE), the job last.
  QStringList assignments;
  QVariantList values;
  for (int i = 0; i < fields.size(); ++i) {
    const ConvertedField* f = fields[i];
    const QString name = QString::fromLatin1(f->field);
    const QString c = db::QuoteIdentifier(name);
    cells.textColumn << isTextColumn(reg, name);
    QString expression;
    const Reading reading = plan.wholeSet ? f->wholeSet : f->oneQuantity;
    if (reading == Reading::Temperature) {
      // ConvertTemperature, in SQL: the same operations in the same order.
      expression = plan.temperature == TemperatureChange::ToCelsius ? QStringLiteral("(%1 - 32) * 5 / 9.0")
                                                                    : QStringLiteral("1.8 * %1 + 32");
      expression = expression.arg(c);
    } else {
      values << multiplier(plan, *f);
      expression = c + QStringLiteral(" * ?%1").arg(values.size() + 1);
    }
    assignments << QStringLiteral(
                       "%1 = CASE typeof(%1) WHEN 'integer' THEN %2 WHEN 'real' THEN %2 "
                       "WHEN 'text' THEN %3(?1, %4, rowid, %1) ELSE %1 END")
                       .arg(c, expression, QLatin1String(kTextCellFunction))
                       .arg(i);
  }
  values << jobId;
  try {
    // Registered once per connection: registering it anew for every table would expire every
    // statement the connection keeps prepared.
    db::RegisterFunction(db, kTextCellFunction, 4, &ConvertTextCell);
    db::Statement update(db, QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?%4")
                                 .arg(quotedTable, assignments.join(QStringLiteral(", ")), jobKey)
                                 .arg(values.size() + 1));
    update.bindPointer(1, &cells, kTextCellsType);
    for (int v = 0; v < values.size(); ++v) update.bind(v + 2, values[v]);
    update.run();
    result.rowsWritten += sqlite3_changes(db::NativeHandle(db));
  } catch (const db::DbError& e) {
    // The user reads which table and fields, in words; the statement stays in the log.
    QStringList names;
    for (const ConvertedField* f : fields) names << QString::fromLatin1(f->field);
    throw db::DbError(
        QStringLiteral("the values of %1 (%2) could not be written. %3")
            .arg(reg.name, names.join(QStringLiteral(", ")), e.message().section(QLatin1Char('\n'), 0, 0)),
        e.statement());
  }

  // The cells left as they were, field by field, each with the row named by its key fields.
  const QStringList keys = QString::fromLatin1(table.rowKeys).split(QLatin1Char('|'));
  QStringList quotedKeys;
  for (const QString& k : keys) quotedKeys << db::QuoteIdentifier(k);
  const auto describeRow = [&](qint64 rowid) {
    QSqlQuery k = db::Exec(
        db, QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(quotedKeys.join(QStringLiteral(", ")), quotedTable),
        {rowid});
    QStringList parts;
    if (k.next())
      for (int i = 0; i < keys.size(); ++i) parts << keys[i] + QLatin1Char(' ') + k.value(i).toString();
    return parts.join(QStringLiteral(", "));
  };
  for (int i = 0; i < fields.size(); ++i)
    for (const auto& [rowid, text] : cells.unreadable[i])
      result.skipped.push_back({reg.name, describeRow(rowid), QString::fromLatin1(fields[i]->field), text});
}

ConversionResult run(bool wholeSet, std::optional<Quantity> only, Messages messages) {
  Session& s = session();
  const UnitSetTable before = units::UnitSets();
  ConversionResult result;

  Plan plan;
  plan.wholeSet = wholeSet;
  plan.ratios = ComputeRatios(units::UnitSets()[2], units::UnitSets()[1]);
  plan.temperature = temperatureChange(units::UnitSets()[2], units::UnitSets()[1]);
  for (const ConvertedField& f : ConvertedFields()) {
    if (!wholeSet && !(only && Touches(f.measure, *only))) continue;
    if (f.measure == Measure::TEMPERATURE && plan.temperature == TemperatureChange::None) continue;
    // A ratio of 1 changes no value: the field is left as typed (a fraction stays a fraction).
    if (f.measure != Measure::TEMPERATURE && plan.ratios.of(f.measure) == 1.0) continue;
    plan.fields << &f;
  }

  const auto fail = [&](const QString& why) {
    units::UnitSets() = before;
    result.ok = false;
    result.error = why;
    if (messages == Messages::Shown) ShowConversionMessages(result);
    return result;
  };

  for (const ConvertedField* f : plan.fields) {
    if (f->measure != Measure::TEMPERATURE && std::isnan(plan.ratios.of(f->measure)))
      return fail(QStringLiteral("the unit factor of %1 is negative.").arg(QuantityName(quantityOf(f->measure))));
  }

  if (!plan.fields.isEmpty()) {
    platform::WaitCursor wait;
    try {
      const QSqlDatabase db = db::Open(s.context.JobDatabasePath);
      db::Transaction transaction(db);
      for (const ConvertedTable& table : ConvertedTables()) {
        QVector<const ConvertedField*> fields;
        for (const ConvertedField* f : plan.fields)
          if (qstrcmp(f->table, table.table) == 0) fields << f;
        if (!fields.isEmpty()) convertTable(db, table, fields, plan, s.context.CurrentJobID, result);
      }
      transaction.commit();
    } catch (const db::DbError& e) {
      result.skipped.clear();
      result.rowsWritten = 0;
      return fail(e.message());
    } catch (const std::exception& e) {
      result.skipped.clear();
      result.rowsWritten = 0;
      return fail(QString::fromStdString(e.what()));
    }
  }

  if (!wholeSet) CopyUnitSet(2, 1);
  if (messages == Messages::Shown) ShowConversionMessages(result);
  return result;
}

}  // namespace

bool Touches(Measure m, Quantity q) {
  if (m == Measure::WEIGHT_PER_LENGTH) return q == Quantity::WEIGHT || q == Quantity::LENGTH;
  return quantityOf(m) == q;
}

double Ratios::of(Measure m) const {
  switch (m) {
    case Measure::WEIGHT_PER_LENGTH: return (*this)[Quantity::WEIGHT] / (*this)[Quantity::LENGTH];
    case Measure::ID_SQUARED: return (*this)[Quantity::ID] * (*this)[Quantity::ID];
    case Measure::TEMPERATURE: return 1.0;
    default: return (*this)[quantityOf(m)];
  }
}

Ratios ComputeRatios(const UnitSet& oldUnits, const UnitSet& newUnits) {
  Ratios r;
  for (Quantity q : kAllQuantities) {
    const double to = FactorValue(newUnits.RawFactor(q));
    double from = FactorValue(oldUnits.RawFactor(q));
    if (q == Quantity::STRING_WEIGHT && from == 0) from = 1;
    if (q == Quantity::DLS && from == 0)
      from = oldUnits.UnitFactor(Quantity::LENGTH) != 1.0 ? kDLSPer30MetresFallback : 1.0;
    if (to < 0 || from < 0) r.byQuantity[static_cast<int>(q)] = kNoRatio;
    else if (to == 0 || from == 0 || q == Quantity::TEMPERATURE) r.byQuantity[static_cast<int>(q)] = 1.0;
    else r.byQuantity[static_cast<int>(q)] = to / from;
  }
  return r;
}

QString SkippedValuesMessage(const QVector<SkippedValue>& skipped) {
  if (skipped.isEmpty()) return QString();
  constexpr int kShown = 20;
  QStringList lines;
  for (int i = 0; i < skipped.size() && i < kShown; ++i) {
    const SkippedValue& v = skipped[i];
    lines << QStringLiteral("%1 (%2): %3 = \"%4\"").arg(v.table, v.row, v.field, v.text);
  }
  if (skipped.size() > kShown) lines << QStringLiteral("... and %1 more.").arg(skipped.size() - kShown);
  return QStringLiteral("These values could not be read as numbers and were left as they were:\n\n") +
         lines.join(QLatin1Char('\n'));
}

ConversionResult ConvertJobUnits(Messages messages) { return run(true, std::nullopt, messages); }

ConversionResult ConvertJobQuantity(const QString& measurement, Messages messages) {
  return run(false, QuantityFromName(measurement), messages);
}

void ShowConversionMessages(const ConversionResult& result) {
  if (!result.ok)
    platform::MsgBox(
        QStringLiteral("The stored values of the job were not converted: %1\n\nNothing was changed.").arg(result.error),
        platform::Buttons::OK, platform::Icon::Exclamation);
  else if (!result.skipped.isEmpty())
    platform::MsgBox(SkippedValuesMessage(result.skipped), platform::Buttons::OK, platform::Icon::Exclamation);
}

}  // namespace kelvane::units
