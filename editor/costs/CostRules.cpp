/*
 * Prices a job's cost lines, fills in day-rate and dragged-hours lines, adds up charges, copies an
 * earlier day's lines and builds the day-by-group cross-table. The functions keep no state between
 * calls: the caller hands in a row cursor, a source, or a database with a job ID. Totals and
 * cross-table add whole cents line by line and turn them into an amount at the end, so the sums
 * carry no floating-point drift. BuildCostPivot reads the database and returns a plain value,
 * which FillPivotSource then loads into a memory table.
 */
#include "editor/costs/CostRules.h"

#include <QHash>
#include <QMap>
#include <QSqlQuery>

#include "core/data/DataSource.h"
#include "core/data/Field.h"
#include "core/db/Database.h"
#include "core/db/ErrorMessage.h"
#include "core/format/Number.h"
#include "editor/JobData.h"
#include "platform/Messages.h"
#include "reports/common/HeaderValues.h"

namespace kelvane::editor {

namespace {
double number(const data::Cursor& line, const char* field) { return Val(line.value(QString::fromLatin1(field))); }
}  // namespace

double PriceOf(const data::Cursor& line) {
  return ApplyChargeLimits(number(line, "UNITS"), number(line, "CHARGE TO APPLY"), number(line, "MAXIMUM CHARGE"),
                           number(line, "Minimum Charge"), line.value(QStringLiteral("CHARGE METHOD")).toString());
}

bool PriceLine(data::Cursor& line) { return line.setValue(QStringLiteral("PRICE"), PriceOf(line)); }

// PRICE is not touched here, so the line keeps its old price until PriceLine runs on the new
// quantity and method.
void ApplyDayRate(data::Cursor& line, const QDate& day) {
  line.setValue(QStringLiteral("ITEM IDENTIFIER"), day.toString(QStringLiteral("dd-MMM-yy")));
  line.setValue(QStringLiteral("IDENTIFIER DESCRIPTION"), QStringLiteral("DATE"));
  line.setValue(QStringLiteral("CHARGE METHOD"), QStringLiteral("DAY"));
  line.setValue(QStringLiteral("UNITS"), 1);
}

void StampDayLine(data::Cursor& line, const QString& jobId, const QDate& day) {
  line.setValue(QStringLiteral("JOB ID"), jobId);
  line.setValue(QStringLiteral("Date"), StoredDate(day));
}

HoursDrag HoursDragOf(int label, const QString& caption, const QDate& day) {
  static const char* methods[] = {"CIRCULATING HOURS", "BELOW ROTARY HOURS", "DRILLING HOURS"};
  HoursDrag drag;
  // In C++ the remainder keeps the sign, so 3 is added and the remainder taken again to stay
  // within the array: label 7 gives 1, and label -1 gives 2 instead of an index before the start.
  drag.method = QString::fromLatin1(methods[((label % 3) + 3) % 3]);
  drag.description = label < 3   ? QStringLiteral(" FOR JOB")
                     : label < 6 ? QStringLiteral(" FOR BHA")
                                 : day.toString(QStringLiteral("yyyy/MM/dd"));
  drag.quantity = Val(caption);
  return drag;
}

bool DropHours(data::Cursor& line, const HoursDrag& hours) {
  // The price comes last because it is worked out from the quantity and method written just before
  // it. The chain stops at the first refused write.
  return line.setValue(QStringLiteral("UNITS"), hours.quantity) &&
         line.setValue(QStringLiteral("CHARGE METHOD"), hours.method) &&
         line.setValue(QStringLiteral("IDENTIFIER DESCRIPTION"), hours.description) && PriceLine(line);
}

double ChargesTotal(const data::DataSource& source) {
  QHash<QString, int> columns;
  int row = 0;
  // The reader captures `row` by reference, so the loop below moves it on without building a new
  // one. Column positions are remembered by name, a missing field as -1, which reads as an empty
  // value.
  const FieldReader line = [&](const QString& field) {
    auto column = columns.constFind(field);
    if (column == columns.cend()) column = columns.insert(field, source.fieldIndex(field));
    return *column < 0 ? QVariant() : source.valueAt(row, *column);
  };
  qint64 cents = 0;
  for (; row < source.recordCount(); ++row) cents += LineChargeCents(line);
  return AmountOfCents(cents);
}

int CopyPreviousCosts(const QSqlDatabase& db, const QString& jobId, const QDate& day) {
  // The latest day with costs strictly before the day being edited.
  QDate from;
  {
    // Days are compared as parsed dates, since the stored texts may differ in form and would not
    // sort by day. With costs on the 3rd, 5th and 9th and `day` the 9th, the 5th is taken.
    QSqlQuery q = db::Exec(db, QStringLiteral("SELECT DISTINCT [Date] FROM [TblJobCost] WHERE [JOB ID] = ?"), {jobId});
    while (q.next()) {
      const QDate d = data::ReadDateText(q.value(0).toString());
      if (d.isValid() && d < day && (!from.isValid() || d > from)) from = d;
    }
  }
  if (!from.isValid()) {
    platform::MsgBox(QStringLiteral("There is no previous data to copy"), platform::Buttons::OK,
                     platform::Icon::Information, QStringLiteral("No more data"));
    return 0;
  }
  try {
    // Taking the columns from the table carries along fields this code does not name. Both lists
    // are built in one pass and must keep the same order; in the second, Date becomes a
    // placeholder for the new day.
    const QStringList columns = db::ColumnNames(db, QStringLiteral("TblJobCost"));
    QStringList quoted, values;
    for (const QString& c : columns) {
      quoted << db::QuoteIdentifier(c);
      values << (c.compare(QLatin1String("Date"), Qt::CaseInsensitive) == 0 ? QStringLiteral("?")
                                                                            : db::QuoteIdentifier(c));
    }
    db::Transaction t(db);
    // Lines are matched by their date as stored, whatever form an older program wrote it in.
    QVariantList fromTexts;
    // One day may be stored under several texts. They are all gathered before the first insert,
    // and each then gets its own INSERT.
    QSqlQuery dates =
        db::Exec(db, QStringLiteral("SELECT DISTINCT [Date] FROM [TblJobCost] WHERE [JOB ID] = ?"), {jobId});
    while (dates.next())
      if (data::ReadDateText(dates.value(0).toString()) == from) fromTexts << dates.value(0);
    int copied = 0;
    for (const QVariant& text : fromTexts) {
      // The bound values follow the placeholders: the new date in the SELECT list, then the job
      // and the old date text.
      QSqlQuery q = db::Exec(db,
                             QStringLiteral("INSERT INTO [TblJobCost] (%1) SELECT %2 FROM [TblJobCost] "
                                            "WHERE [JOB ID] = ? AND [Date] = ? ORDER BY rowid")
                                 .arg(quoted.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))),
                             {StoredDate(day), jobId, text});
      copied += q.numRowsAffected();
    }
    t.commit();
    return copied;
  } catch (const db::DbError& e) {
    db::ShowError(e);
    return -1;
  }
}

CostPivot BuildCostPivot(const QSqlDatabase& db, const QString& jobId) {
  CostPivot pivot;
  pivot.columns << QStringLiteral("date") << QStringLiteral("COST");
  // Each line's charge to the cent, added in cents: the day totals are the daily reports'.
  QMap<QDate, QMap<QString, qint64>> byDay;
  QMap<QDate, qint64> dayTotal;
  QStringList groups;
  QSqlQuery q = db::Exec(db,
                         QStringLiteral("SELECT [Date], [GROUP], [UNITS], [CHARGE TO APPLY], [MAXIMUM CHARGE], "
                                        "[Minimum Charge], [CHARGE METHOD] FROM [TblJobCost] WHERE [JOB ID] = ?"),
                         {jobId});
  const FieldReader line = FieldsOf(q);
  while (q.next()) {
    // Lines with an unreadable date gather under the invalid date, which sorts before the real
    // ones. They get a row with an empty date and still count in the totals.
    const QDate d = data::ReadDateText(q.value(0).toString());
    const QString group = q.value(1).toString();
    const qint64 price = LineChargeCents(line);
    // Groups differing only in case are one group, as the database compares them.
    QString key = group;
    // The first spelling met names the column: after "Casing", a line with "CASING" is added to
    // "Casing".
    for (const QString& g : groups)
      if (g.compare(group, Qt::CaseInsensitive) == 0) key = g;
    if (!groups.contains(key)) groups << key;
    byDay[d][key] += price;
    dayTotal[d] += price;
  }
  std::sort(groups.begin(), groups.end(),
            [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  pivot.columns << groups;
  // The totals row: the job's total, then each group's.
  QVector<qint64> totals(groups.size() + 1, 0);
  // Slot 0 holds the job's total, and group i is added to slot i + 1.
  for (auto it = byDay.begin(); it != byDay.end(); ++it) {
    QVariantList row;
    row << (it.key().isValid() ? QVariant(StoredDate(it.key())) : QVariant())
        << AmountOfCents(dayTotal.value(it.key()));
    totals[0] += dayTotal.value(it.key());
    for (int i = 0; i < groups.size(); ++i) {
      // A group without lines on a day stays an empty cell, which differs from a group whose
      // charges came to 0.
      const auto cell = it.value().find(groups[i]);
      row << (cell == it.value().end() ? QVariant() : QVariant(AmountOfCents(cell.value())));
      if (cell != it.value().end()) totals[i + 1] += cell.value();
    }
    pivot.rows << row;
  }
  // With A 100 on one day, and A 50 and B 25 on the next, the rows are (100, 100, empty) and (75,
  // 50, 25), and the totals row is (175, 150, 25), each after its date cell.
  if (!pivot.rows.isEmpty()) {
    QVariantList row{QVariant()};
    for (const qint64 cents : totals) row << AmountOfCents(cents);
    pivot.rows << row;
  }
  return pivot;
}

void FillPivotSource(data::DataSource& source, const CostPivot& pivot) {
  QVector<data::Field> fields;
  for (int i = 0; i < pivot.columns.size(); ++i) {
    data::Field f;
    f.name = pivot.columns[i];
    f.kind = i == 0 ? data::FieldKind::Date : data::FieldKind::Real;
    f.writable = true;
    fields << f;
  }
  source.setMemoryTable(fields);
  // The rows must exist before setMemoryValue can fill them by position.
  source.resizeMemoryTable(pivot.rows.size());
  for (int r = 0; r < pivot.rows.size(); ++r)
    for (int c = 0; c < pivot.columns.size(); ++c) source.setMemoryValue(r, c, pivot.rows[r].value(c));
  source.moveFirst();
}

QString CostPrintTitle(const QString& jobId) {
  return QStringLiteral("SUMMARY REPORT OF ALL JOB RELATED CHARGES ") + QStringLiteral("for JOB NUMBER: ") + jobId;
}

}  // namespace kelvane::editor
