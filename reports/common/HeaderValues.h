#pragma once
// Values that several report headers print and that the job window's cost grid uses: the
// jets text of a bit, the Canadian legal land description of a job, the cost of one charge
// line under its limits and the sum of a selection of cost lines. None of them writes to the
// database.

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVector>
#include <functional>

class QSqlDatabase;
class QSqlQuery;

namespace kelvane {

// Reads one field of the record a routine is positioned on (null-safe: "" or 0 when empty).
using FieldReader = std::function<QVariant(const QString& field)>;
// The fields of the row `query` stands on, by name, as it moves on.
FieldReader FieldsOf(const QSqlQuery& query);

// Nozzle sizes as runs of equal sizes: "3-12", "2-12,13", "12,2-13". Sizes are multiplied by
// `jetsFactor` and written "#" when it is exactly 1, "#.0" otherwise.
QString JetsText(QVector<double> sizes, double jetsFactor);
// The jets text of a tblBHAINFO record: NUMJETS sizes of Jet1 … Jet10, with the JETS factor of
// the current job's units.
QString GetJetsText(const FieldReader& record);

// The legal land description from the fields of a job record (CA_Type 0/1: Dominion Land
// Survey, 2: National Topographic System, else empty).
QString LegalLocationText(const FieldReader& job);

// The heading and the text of a report header's legal location: for a Canadian job the
// legal land description under its survey system's heading, for any other job the township,
// section and range under "Township-Section-Range". `job` holds the fields of the job record.
struct LegalLocationCaption {
  QString heading;
  QString text;
};
LegalLocationCaption LegalLocationOf(const FieldReader& job);

// Quantity × price under the line's maximum and minimum (0: not used); the method
// "MINIMUM+" charges the minimum on top. Worked out in double and rounded to the cent once,
// so that the price stored for a line is the amount every report of money prints and adds
// up (a 32-bit product loses cents: 116 × 1,450.55 gave 168,263.81). Limits that contradict
// each other are reported and the plain product is returned.
double ApplyChargeLimits(double quantity, double price, double maximum, double minimum, const QString& method);
// The same charge in whole cents, without a word to the user: limits that contradict each
// other give the plain product. Sums of charges are sums of these.
qint64 ChargeCents(double quantity, double price, double maximum, double minimum, const QString& method);
// The charge of one cost line (a row of TblJobCost: UNITS, CHARGE TO APPLY, MAXIMUM CHARGE,
// Minimum Charge, CHARGE METHOD) in whole cents, as ChargeCents works it out. What every
// report prints for a line and adds up, whatever noise an earlier program left in its stored
// PRICE: the reports of one job agree to the cent.
qint64 LineChargeCents(const FieldReader& line);
// Whether a line's limits contradict each other (a minimum not below a maximum, both in use),
// and the message that says so.
bool ChargeLimitsContradict(double maximum, double minimum);
void ShowContradictingChargeLimits();

// The sum of the lines' charges (each to the cent) over the cost lines `sql` selects (values
// bound in order); empty when it selects none. A failure is shown once and gives an empty
// result.
QVariant UPDATEDAYSUM(const QString& sql, const QVariantList& values = {});
// The cost lines of a job on one day (`toDay` false) or up to and including that day
// (reports/common/CostToDate.cpp); empty when there is none.
QVariant JobCostSum(const QString& jobId, const QDate& day, bool toDay);
// The charges of every cost line of a job, each to the cent (LineChargeCents), added up in
// cents inside SQLite: no line is handed over, so a job of years costs one pass over its lines.
// Nothing is shown to the user. Throws db::DbError.
qint64 JobChargesCents(const QSqlDatabase& db, const QString& jobId);

}  // namespace kelvane
