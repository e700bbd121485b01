#pragma once
// The rules of a job's cost lines (TblJobCost) that need no window: pricing a line, the day
// rate line, the copy of the previous day's lines, the totals and the cost cross-table (a
// day per row, a cost group per column, built in memory). Lines are addressed by field
// name, whatever order the user gave the grid's columns.

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace kelvane::data {
class Cursor;
class DataSource;
}

namespace kelvane::editor {

// The price of the row being edited in `line`: ApplyChargeLimits of its quantity, price per
// unit, maximum, minimum and charge method (text in a number field reads as its leading
// number, an empty one as 0).
double PriceOf(const data::Cursor& line);
// Writes the price into the row's PRICE. False (lastError of the source) when refused.
bool PriceLine(data::Cursor& line);

// A line whose group became "DAY RATE": the day's date as item, "DATE", "DAY" and quantity 1.
void ApplyDayRate(data::Cursor& line, const QDate& day);
// Before any change of a day line: its job and day.
void StampDayLine(data::Cursor& line, const QString& jobId, const QDate& day);

// Drilling hours dragged from the hour labels of the "Costs" page (0-2 for the job, 3-5 for
// the BHA, 6-8 for the day; circulating, below-rotary and drilling hours in each three).
struct HoursDrag {
  QString method;       // "CIRCULATING HOURS", "BELOW ROTARY HOURS", "DRILLING HOURS"
  QString description;  // " FOR JOB", " FOR BHA" or the day
  double quantity = 0;
};
HoursDrag HoursDragOf(int label, const QString& caption, const QDate& day);
// The dropped hours become the line's quantity, charge method and description; the line is
// priced.
bool DropHours(data::Cursor& line, const HoursDrag& hours);

// The charges of every cost line of a source added up, each to the cent (LineChargeCents,
// reports/common/HeaderValues.h): what the reports print for the same lines, whatever noise an
// earlier program left in a stored PRICE. The current row stays.
double ChargesTotal(const data::DataSource& source);

// "Copy Previous Day's Costs": every line of the job's latest day with costs strictly before
// `day` is copied to `day` (every field, the date set), in one transaction. Returns the
// number of lines copied; 0 with "There is no previous data to copy" when there is no such
// day; -1 with the error told when the copy failed (nothing is then copied).
int CopyPreviousCosts(const QSqlDatabase& db, const QString& jobId, const QDate& day);

// The cross-table of a job's costs: per day its total COST and the sum per cost group,
// then a totals row (first column empty) when there are days.
struct CostPivot {
  QStringList columns;         // "date", "COST", then the groups in order
  QVector<QVariantList> rows;  // one per day, then the totals row
};
CostPivot BuildCostPivot(const QSqlDatabase& db, const QString& jobId);
// Puts a pivot into an in-memory source (the cross-tab grid's).
void FillPivotSource(data::DataSource& source, const CostPivot& pivot);

// "SUMMARY REPORT OF ALL JOB RELATED CHARGES for JOB NUMBER: <job>"
QString CostPrintTitle(const QString& jobId);

}  // namespace kelvane::editor
