#pragma once
// Small routines that more than one BHA report uses: how a detail row prints a tool's inside
// and outside diameter, and the buoyed weight of the string below the drilling jar.

#include <QString>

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
// shows the values again in those formats, each read as a size (StoredSize).
void SetIDODformat(const reports::Report& report, reports::Field& idBox, reports::Field& odBox);

// The buoyed weight, in the job's weight unit, of the items below the highest jar (0 without
// a jar); `total` gets the buoyed weight of the whole assembly. Reads the hydraulic item
// tables as LoadBHAItems left them for the report's BHA; the mud weight is in the job's
// density unit.
float GetJarweight(float mudWeight, float& total);

}  // namespace kelvane::bha
