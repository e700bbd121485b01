#pragma once
// One activity row of the daily log as the activity log carries it: the template of a new
// row, and the row before the one the mud-check editor works on.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

namespace kelvane {

struct DayItem {
  QString Code;
  float StartDepth = 0;  // where the next row starts: the End Depth of the row it came from
  float EndDepth = 0;
  QString Comment;  // the comment composed for a new row
  // The mud, drilling, survey and motor values by their field names in tbljobdateitems.
  QVariantMap Values;

  QVariant value(const QString& field) const { return Values.value(field); }

  // The fields Values carries, in the record's order.
  static const QStringList& ValueFields() {
    static const QStringList fields = {QStringLiteral("Mud Wt"),
                                       QStringLiteral("Plastic Viscosity"),
                                       QStringLiteral("Sand"),
                                       QStringLiteral("Fluid Loss"),
                                       QStringLiteral("Mud Additive Comment"),
                                       QStringLiteral("Yield Point"),
                                       QStringLiteral("Bottom Hole Temperature"),
                                       QStringLiteral("Flow Temperature"),
                                       QStringLiteral("Analine Pt"),
                                       QStringLiteral("Solid"),
                                       QStringLiteral("Clorides"),
                                       QStringLiteral("Mud Type"),
                                       QStringLiteral("BHA#"),
                                       QStringLiteral("WOB"),
                                       QStringLiteral("RPM"),
                                       QStringLiteral("TFO"),
                                       QStringLiteral("Surface Torque"),
                                       QStringLiteral("OilPercent"),
                                       QStringLiteral("Inc"),
                                       QStringLiteral("Azimuth"),
                                       QStringLiteral("DLS"),
                                       QStringLiteral("PICK UP WT"),
                                       QStringLiteral("SLACK OFF WT"),
                                       QStringLiteral("RAB WT"),
                                       QStringLiteral("FLOWRATE"),
                                       QStringLiteral("SPM"),
                                       QStringLiteral("PH"),
                                       QStringLiteral("GAS"),
                                       QStringLiteral("Viscosity"),
                                       QStringLiteral("CP_SPPOFF"),
                                       QStringLiteral("CP_SURVMD"),
                                       QStringLiteral("CP_DLSMot"),
                                       QStringLiteral("CP_DLSOut"),
                                       QStringLiteral("CP_Formation"),
                                       QStringLiteral("CP_DeltaMax"),
                                       QStringLiteral("CP_DeltaPress")};
    return fields;
  }
};

}  // namespace kelvane
