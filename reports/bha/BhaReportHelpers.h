#pragma once
// Small routines that more than one BHA report uses: how a detail row prints a tool's inside
// and outside diameter, and the buoyed weight of the string below the drilling jar.

#include <QString>
#include <QVector>

namespace kelvane::reports {
class Field;
class Report;
}

namespace kelvane::bha {

// The output format of a diameter box: "0.0" in units other than inches (factor not 1);
// in inches none for a fraction text (it is shown as stored) and "0.000" for any other.
QString DiameterFormat(const QString& stored, double factor);

// Sets the output formats of the ID and OD boxes for the report's current row, from the
// values of the fields they are bound to and the ID and OD factors of the job's units, and
// shows the values again in those formats.
void SetIDODformat(const reports::Report& report, reports::Field& idBox, reports::Field& odBox);

// One item of a BHA for the weights: its tool code (10 a jar) and its dry weight in pounds.
struct WeightItem {
  int type = 0;
  double dryWeight = 0;
};
inline constexpr int kJarToolType = 10;

// The buoyed weight, in the job's weight unit, of the items below the highest jar (0 without
// a jar); `total` gets the buoyed weight of the whole assembly. `items` in item order, the
// bit first; the mud weight in the job's density unit.
float GetJarweight(const QVector<WeightItem>& items, float mudWeight, float& total);

}  // namespace kelvane::bha
