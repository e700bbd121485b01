#include "editor/jobinfo/UnitSystems.h"

#include <QSqlQuery>
#include <algorithm>
#include <cmath>

#include "core/db/Database.h"
#include "core/db/ErrorMessage.h"
#include "core/format/Number.h"
#include "core/schema/Metrics.h"
#include "core/session/Session.h"
#include "core/session/SessionReset.h"
#include "core/settings/Settings.h"
#include "core/units/Conversion.h"
#include "core/units/UnitSet.h"
#include "core/units/Units.h"
#include "platform/Messages.h"

namespace kelvane::jobinfo {
namespace {

constexpr double kMillimetreJets = 0.79375;

int JobUnitCount(const QSqlDatabase& db, const QString& jobId) {
  return db::Scalar(db, QStringLiteral("SELECT count(*) FROM [tbljobunits] WHERE [JOB ID] = ?"), {jobId}).toInt();
}

// Whether the millimetre jets of the unit systems hold another factor than 1/32 inch in
// millimetres (0.79375).
bool jetsWrong(const QSqlDatabase& db) {
  const QVariant factor = db::Scalar(db, QStringLiteral("SELECT [CONVERSION] FROM [TBKMEASUREMENTUNITS] WHERE "
                                                        "[MEASUREMENT] = 'JETS' AND [UNIT DESCRIPTION] = 'mm'"));
  return factor.isValid() && Val(factor) != kMillimetreJets;
}

// The measurements a job with fewer rows than the system "ENGLISH" gets by its country.
constexpr const char* kCountryMeasurements[] = {"Weight", "String Weight", "DLS", "Temperature", "Currency"};

// The country measurements the job has no row of (and its country has a default for).
QStringList missingCountryUnits(const QSqlDatabase& db, const QString& jobId, const QString& country) {
  QStringList missing;
  for (const char* m : kCountryMeasurements) {
    const QString measurement = QString::fromLatin1(m);
    if (!units::CountryUnitDefault(measurement, country)) continue;
    if (db::Scalar(db,
                   QStringLiteral("SELECT count(*) FROM [tbljobunits] WHERE [Measurement] = ? COLLATE NOCASE AND "
                                  "[Job id] = ?"),
                   {measurement, jobId})
            .toInt() == 0)
      missing << measurement;
  }
  return missing;
}

// UPDATEUNITS without its message: throws db::DbError.
UpdateUnitsResult updateUnits(const QSqlDatabase& db, const QString& jobId, const QString& system, bool overwrite) {
  UpdateUnitsResult result;
  // Read first, and write only what differs: each screen update runs this, and a write would
  // wait for another program's save. A job whose rows are in order is only read.
  const QString country =
      db::Scalar(db, QStringLiteral("SELECT [Country] FROM [tblJOB] WHERE [Job ID] = ?"), {jobId}).toString();
  QStringList missing;
  {
    const int englishCount = SystemUnits(db, kEnglishSystem).size();
    const int jobCount = JobUnitCount(db, jobId);
    if (jobCount != 0 && jobCount != englishCount) missing = missingCountryUnits(db, jobId, country);
    const bool rowsToAdd = jobCount != englishCount && (jobCount == 0 || !missing.isEmpty());
    if (!jetsWrong(db) && !rowsToAdd && !(overwrite && jobCount == englishCount)) return result;
  }
  // The question about the weights is asked before the file is locked for the change.
  bool kilograms = false;
  const units::CountryGroup group = units::CountryGroupOf(country);
  if (missing.contains(QStringLiteral("Weight")) && group != units::CountryGroup::UnitedStates &&
      group != units::CountryGroup::Canada)
    kilograms = units::AskKilograms();

  // Inside the transaction everything is read again: another program may have saved meanwhile.
  db::Transaction t(db);
  if (jetsWrong(db)) {
    db::Exec(db,
             QStringLiteral("UPDATE [TBKMEASUREMENTUNITS] SET [CONVERSION] = ? WHERE [MEASUREMENT] = 'JETS' "
                            "AND [UNIT DESCRIPTION] = 'mm'"),
             {QStringLiteral("0.79375")});
  }
  const int englishCount = SystemUnits(db, kEnglishSystem).size();
  const int jobCount = JobUnitCount(db, jobId);
  if (jobCount != englishCount) {
    if (jobCount == 0) {
      units::AddJobUnitSet(db, jobId, system, false);
    } else {
      // Units assumed by the country: the user is asked to review them (only when one was added).
      for (const char* m : kCountryMeasurements)
        if (units::SetCountryUnits(QString::fromLatin1(m), db, jobId, country, [kilograms] { return kilograms; }))
          result.reviewNotice = true;
    }
  } else if (overwrite) {
    db::Exec(db, QStringLiteral("DELETE FROM [tbljobunits] WHERE [JOB ID] = ?"), {jobId});
    units::AddJobUnitSet(db, jobId, system, false);
    result.rowsReplaced = true;
  }
  t.commit();
  return result;
}

// Applies the job's unit rows as its units (session entry 1; entry 2 keeps the units the
// stored values are in) and, unless `dontAutoConvert`, converts the job's stored values,
// leaving the conversion's messages to the caller. Throws db::DbError.
units::ConversionResult applyJobUnitRows(const QSqlDatabase& db, const QString& jobId, bool dontAutoConvert) {
  units::CopyUnitSet(2, 1);
  QVector<units::JobUnitRow> rows;
  QSqlQuery q = db::Exec(db,
                         QStringLiteral("SELECT [Measurement], [Conversion], [Unit Label] FROM [tbljobunits] "
                                        "WHERE [JOB ID] = ?"),
                         {jobId});
  while (q.next()) rows.push_back({q.value(0).toString(), q.value(1), q.value(2).toString()});
  units::LoadJobUnitRows(rows);
  if (dontAutoConvert) return {};
  return units::ConvertJobUnits(units::Messages::ToCaller);
}

// The unit row was not saved; the grid has said why.
const units::ConversionResult kRowNotSaved{false, QString(), {}, 0};

// A change of the job's units: its unit rows and the conversion of its stored values are saved
// together or not at all. `change` runs inside one transaction and gives the conversion's
// result; when it fails, or the database refuses the transaction, the database and the
// job's units (units::UnitSets()) are as they were, and the message says so. Messages wait until the
// transaction has ended, so that no message box keeps other programs from saving.
bool ChangeUnitsAsOne(const QSqlDatabase& db, const std::function<units::ConversionResult()>& change) {
  const units::UnitSetTable before = units::UnitSets();
  units::ConversionResult result;
  QString refused;
  try {
    db::Transaction t(db);
    result = change();
    if (result.ok) t.commit();
  } catch (const db::DbError& e) {
    refused = e.message();
  } catch (const std::exception& e) {
    refused = QString::fromStdString(e.what());
  }
  if (!refused.isEmpty()) {
    units::UnitSets() = before;
    platform::MsgBox(refused + QStringLiteral("\n\nNothing was changed."), platform::Buttons::OK,
                     platform::Icon::Exclamation);
    return false;
  }
  if (!result.ok) units::UnitSets() = before;
  if (result.ok || !result.error.isEmpty()) units::ShowConversionMessages(result);
  return result.ok;
}

}  // namespace

bool& UnitsReviewNotice() {
  struct ReviewNotice {
    bool pending = false;
  };
  return SessionOwned<ReviewNotice>().pending;
}

QString CreateSystemQuestion(const QString& name) {
  return QStringLiteral("You wish to create a named System called ") + name + QStringLiteral(".  Is that correct?");
}

QVector<SystemUnit> SystemUnits(const QSqlDatabase& db, const QString& system) {
  QSqlQuery q = db::Exec(db,
                         QStringLiteral("SELECT DISTINCT [MEASUREMENT], [UNIT], [UNIT DESCRIPTION], [CONVERSION] "
                                        "FROM [TBKMEASUREMENTUNITS] WHERE [SYSTEM] = ?"),
                         {system});
  QVector<SystemUnit> units;
  while (q.next()) units.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3)});
  return units;
}

QStringList SavedSystemNames(const QSqlDatabase& db) {
  QStringList names;
  QSqlQuery q = db::Exec(db, QStringLiteral("SELECT DISTINCT [SYSTEM] FROM [TBKMEASUREMENTUNITS]"));
  while (q.next()) {
    const QString name = q.value(0).toString();
    if (!name.isEmpty() && name.startsWith(QLatin1Char('~'))) names << name;
  }
  return names;
}

UpdateUnitsResult UPDATEUNITS(const QSqlDatabase& db, const QString& jobId, const QString& system, bool overwrite) {
  try {
    const UpdateUnitsResult result = updateUnits(db, jobId, system, overwrite);
    if (result.reviewNotice) UnitsReviewNotice() = true;
    return result;
  } catch (const db::DbError& e) {
    UpdateUnitsResult result;
    result.ok = false;
    result.error = e.message();
    // Inside a window's load the busy sentence is said once, by the load.
    if (!(db::IsBusyError(e.message()) && db::GiveWayWhenBusy::IsOpen(db))) db::ShowError(e);
    return result;
  }
}

bool SAVENEWUNITSYSTEM(const QSqlDatabase& db, const QString& jobId, const QString& name, QString* error) {
  const QString system = QStringLiteral("~") + name;
  bool jobHadRows = false;
  bool completed = false;
  try {
    // The system and the job's rows taken from it are saved together.
    db::Transaction t(db);
    db::Exec(db, QStringLiteral("DELETE FROM [TBKMEASUREMENTUNITS] WHERE [System] = ?"), {system});
    QSqlQuery rows = db::Exec(db,
                              QStringLiteral("SELECT [Measurement], [Unit], [Conversion], [Unit Label] FROM "
                                             "[tbljobunits] WHERE [JOB ID] = ?"),
                              {jobId});
    QVector<QVariantList> copies;
    while (rows.next()) copies << QVariantList{system, rows.value(0), rows.value(1), rows.value(2), rows.value(3)};
    rows.finish();
    for (const QVariantList& c : copies)
      db::Exec(db,
               QStringLiteral("INSERT INTO [TBKMEASUREMENTUNITS] ([System], [Measurement], [Unit], [Conversion], "
                              "[Unit Description]) VALUES (?, ?, ?, ?, ?)"),
               c);
    jobHadRows = !copies.isEmpty();
    completed = updateUnits(db, jobId, system, true).reviewNotice;
    t.commit();
  } catch (const db::DbError& e) {
    if (error) *error = e.message();
    return false;
  }
  if (completed) UnitsReviewNotice() = true;
  if (jobHadRows) WriteINI(kSettingsFile, QStringLiteral("BHA"), QStringLiteral("UnitSystem"), system);
  return true;
}

void RefreshCatalogues(const QSqlDatabase& db) {
  const units::UnitSet& u = units::UnitSets()[1];
  schema::CatalogueFactors f;
  f.od = u.RawFactor(units::Quantity::OD);
  f.id = u.RawFactor(units::Quantity::ID);
  f.weight = u.RawFactor(units::Quantity::WEIGHT);
  f.length = u.RawFactor(units::Quantity::LENGTH);
  f.impact = u.RawFactor(units::Quantity::IMPACT);
  try {
    schema::UpdateCatalogMetrics(db, f);
  } catch (const db::DbError&) {
    // The catalogues are refreshed again at the next change; the job's values are not at stake.
  }
}

bool UpdatealltheData(const QSqlDatabase& db, const QString& jobId, bool dontAutoConvert,
                      const std::function<bool()>& saveRow) {
  const bool ok = ChangeUnitsAsOne(db, [&] {
    if (saveRow && !saveRow()) return kRowNotSaved;
    return applyJobUnitRows(db, jobId, dontAutoConvert);
  });
  if (ok) RefreshCatalogues(db);
  return ok;
}

bool ChooseUnitSystem(const QSqlDatabase& db, const QString& jobId, const QString& system, bool dontAutoConvert) {
  bool completed = false;
  const bool ok = ChangeUnitsAsOne(db, [&] {
    completed = updateUnits(db, jobId, system, true).reviewNotice;
    return applyJobUnitRows(db, jobId, dontAutoConvert);
  });
  if (ok && completed) UnitsReviewNotice() = true;
  if (ok) RefreshCatalogues(db);
  return ok;
}

void PrepareUnitEdit(const QString& measurement, const QString& unitLabel, const QVariant& conversion) {
  units::CopyUnitSet(2, 1);
  units::SetUnitEntry(2, units::UnitQuantity{measurement, unitLabel, Val(conversion)});
}

QString AgreeingUnitName(const QSqlDatabase& db, const QString& measurement, const QString& unit,
                         const QVariant& conversion, const QString& label) {
  const double factor = Val(conversion);
  const auto same = [factor](const QVariant& other) {
    const double v = Val(other);
    return std::abs(v - factor) <= 1e-6 * std::max(std::abs(v), std::abs(factor));
  };
  QSqlQuery q = db::Exec(db,
                         QStringLiteral("SELECT [Unit], [Conversion], [Unit Description] FROM [TBKMEASUREMENTUNITS] "
                                        "WHERE [Measurement] = ? COLLATE NOCASE"),
                         {measurement});
  bool known = false;
  QString agreeing, agreeingWithLabel;
  while (q.next()) {
    const QString name = q.value(0).toString();
    const bool sameFactor = same(q.value(1));
    if (name.compare(unit, Qt::CaseInsensitive) == 0) {
      if (sameFactor) return unit;
      known = true;
    }
    if (!sameFactor || name.isEmpty()) continue;
    if (agreeing.isEmpty()) agreeing = name;
    if (agreeingWithLabel.isEmpty() && q.value(2).toString().compare(label, Qt::CaseInsensitive) == 0)
      agreeingWithLabel = name;
  }
  if (!known) return unit;
  if (!agreeingWithLabel.isEmpty()) return agreeingWithLabel;
  if (!agreeing.isEmpty()) return agreeing;
  return label.isEmpty() ? unit : label;
}

bool ApplyPickedUnit(const QSqlDatabase& db, const QString& measurement, const QString& unitDescription,
                     const QVariant& conversion, bool dontAutoConvert, const std::function<bool()>& saveRow) {
  const bool ok = ChangeUnitsAsOne(db, [&] {
    if (saveRow && !saveRow()) return kRowNotSaved;
    units::SetUnitEntry(1, {measurement, unitDescription, Val(conversion)});
    if (dontAutoConvert) return units::ConversionResult{};
    return units::ConvertJobQuantity(measurement, units::Messages::ToCaller);
  });
  if (!ok) return false;
  if (dontAutoConvert) platform::MsgBox(kNoConversionMessage, platform::Buttons::OK);
  const QString upper = measurement.toUpper();
  if (upper == QLatin1String("ID") || upper == QLatin1String("OD") || upper == QLatin1String("WEIGHT") ||
      upper == QLatin1String("LENGTH"))
    RefreshCatalogues(db);
  return ok;
}

QString JobNumberProblem(const QSqlDatabase& db, const QString& jobId) {
  const QString id = jobId.trimmed();
  if (id.isEmpty()) return QStringLiteral("Please enter a job number.");
  static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
  for (const QChar c : jobId)
    if (forbidden.contains(c) || c.unicode() < 32)
      return QStringLiteral(
          "The job number names the job's files and cannot hold any of these characters: "
          "/ \\ : * ? \" < > | (nor line breaks or tabs).");
  if (id == QLatin1String(".") || id == QLatin1String("..") || jobId != id || id.endsWith(QLatin1Char('.')))
    return QStringLiteral(
        "The job number names the job's files: it cannot begin or end with a blank or end with a "
        "full stop.");
  bool exists = false;
  try {
    exists = db::Scalar(db, QStringLiteral("SELECT count(*) FROM [tblJOB] WHERE [Job ID] = ?"), {id}).toInt() > 0;
  } catch (const db::DbError& e) {
    return e.message();
  }
  if (exists) return QStringLiteral("The job number ") + id + QStringLiteral(" is used by another job already.");
  return QString();
}

}  // namespace kelvane::jobinfo
