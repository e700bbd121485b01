/*
 * Gives the BHA editor tests their common ground: two ready unit sets, a set-up that installs one
 * of them and adds the job, and short helpers for seeding and reading items. The set-up writes the
 * oilfield set into the shared units::UnitSets() again before each test, so a test that puts
 * MetricUnits() into entry 1 does not carry it over to the next. The item helpers are tied to job
 * J1 and go straight to the database, so they show what was stored and not what a page displays.
 */
#pragma once
// A job database of the registry's tables in a temporary program folder, job J1 current, in
// oilfield units unless a test switches to metric ones; rows added by each test as SQL text.

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <memory>

#include "core/db/Database.h"
#include "core/schema/Template.h"
#include "core/session/Session.h"
#include "core/units/UnitSet.h"
#include "platform/Dialogs.h"
#include "tests/hydraulics/JobFixture.h"
#include "tests/support/TestSupport.h"

namespace kelvane::test {

inline units::UnitSet OilfieldUnits() {
  units::UnitSet set;
  // A factor of 1 keeps shown numbers equal to the oilfield ones; the quantity's own name fills in
  // for unit name and label except where replaced below.
  for (units::Quantity q : units::kAllQuantities) {
    set.SetFactor(q, 1);
    set.SetUnitName(q, units::QuantityName(q));
    set.SetUnitLabel(q, units::QuantityName(q));
  }
  set.SetUnitName(units::Quantity::LENGTH, QStringLiteral("Feet"));
  set.SetUnitLabel(units::Quantity::WEIGHT, QStringLiteral("lbs"));
  set.SetUnitName(units::Quantity::DENSITY, QStringLiteral("ppg"));
  return set;
}

inline units::UnitSet MetricUnits() {
  using units::Quantity;
  // Starting from the oilfield set leaves quantities without an entry below at factor 1.
  units::UnitSet set = OilfieldUnits();
  // Factors multiply the oilfield value: a jet of 12 thirty-seconds of an inch times 0.79375 (25.4
  // / 32) is 9.525 mm. Celsius needs an offset as well as a ratio, so its entry is a named
  // constant.
  const std::pair<Quantity, float> factors[] = {{Quantity::LENGTH, 0.3048f},
                                                {Quantity::OD, 25.4f},
                                                {Quantity::ID, 25.4f},
                                                {Quantity::WEIGHT, 0.45359237f},
                                                {Quantity::DENSITY, 119.8264273f},
                                                {Quantity::TFA, 645.16f},
                                                {Quantity::JETS, 0.79375f},
                                                {Quantity::TEMPERATURE, units::kCelsius}};
  for (const auto& [q, f] : factors) set.SetFactor(q, f);
  set.SetUnitName(Quantity::LENGTH, QStringLiteral("Meters"));
  set.SetUnitLabel(Quantity::WEIGHT, QStringLiteral("kg"));
  set.SetUnitName(Quantity::DENSITY, QStringLiteral("kg/m3"));
  return set;
}

class BhaJobTest : public HydraulicsJobTest {
 protected:
  void SetUp() override {
    // The base set-up has to come first, because the insert below needs the database open.
    HydraulicsJobTest::SetUp();
    units::UnitSets()[1] = OilfieldUnits();
    units::UnitSets()[2] = OilfieldUnits();
    sql("INSERT INTO tblJOB ([Job ID], [Company]) VALUES ('J1', 'Acme')");
  }
  QVariant scalar(const QString& statement, const QVariantList& values = {}) {
    return db::Scalar(db_, statement, values);
  }
  // Items of a BHA as "no:serial" in item order.
  QStringList items(int bha) {
    // An item without a serial number still gives an entry, with nothing after the colon.
    QStringList out;
    QSqlQuery q = db::Exec(db_,
                           QStringLiteral("SELECT [Item No], [Serial Number] FROM tblBHAitems WHERE [Job no ID] = 'J1' "
                                          "AND [BHA #] = ? ORDER BY [Item No]"),
                           {bha});
    while (q.next()) out << q.value(0).toString() + QLatin1Char(':') + q.value(1).toString();
    return out;
  }
  void addItems(int bha, int count) {
    // Numbers start at 1 on every call, so this suits a BHA without items: addItems(2, 3) makes
    // items(2) return "1:S1", "2:S2", "3:S3".
    for (int i = 1; i <= count; ++i)
      sql("INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No], [Serial Number]) VALUES ('J1', ?, ?, ?)",
          {bha, i, QStringLiteral("S%1").arg(i)});
  }
};

}  // namespace kelvane::test
