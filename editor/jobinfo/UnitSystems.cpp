#include "editor/jobinfo/UnitSystems.h"

#include <QSqlQuery>

#include "core/db/Database.h"
#include "core/format/Number.h"
#include "core/schema/Metrics.h"
#include "core/session/Session.h"
#include "core/settings/Settings.h"
#include "core/units/Conversion.h"
#include "core/units/Units.h"
#include "platform/Dialogs.h"

namespace kelvane::jobinfo {
namespace {

constexpr double kMillimetreJets = 0.79375;

int JobUnitCount(const QSqlDatabase& db, const QString& jobId) {
  return db::Scalar(db, QStringLiteral("SELECT count(*) FROM [tbljobunits] WHERE [JOB ID] = ?"), {jobId}).toInt();
}

}  // namespace

QString CreateSystemQuestion(const QString& name) {
  return QStringLiteral("You wish to create a named System called ") + name + QStringLiteral(".  Is that correct?");
}

QVector<SystemUnit> SystemUnits(const QSqlDatabase& db, const QString& system) {
  QSqlQuery q = db::Exec(db,
                         QStringLiteral("SELECT DISTINCT [MEASUREMENT], [UNIT], [UNIT DESCRIPTION], [CONVERSION] "
                                        "FROM [TBKMEASUREMENTUNITS] WHERE [SYSTEM] = ?"),
                         {system});
  QVector<SystemUnit> units;
  while (q.next())
    units.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3)});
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
  UpdateUnitsResult result;
  try {
    db::Transaction t(db);
    // Millimetre jets are 1/32 inch times 0.79375.
    QSqlQuery jets = db::Exec(db, QStringLiteral("SELECT [CONVERSION] FROM [TBKMEASUREMENTUNITS] WHERE "
                                                 "[MEASUREMENT] = 'JETS' AND [UNIT DESCRIPTION] = 'mm'"));
    if (jets.next() && Val(jets.value(0)) != kMillimetreJets) {
      jets.finish();
      db::Exec(db, QStringLiteral("UPDATE [TBKMEASUREMENTUNITS] SET [CONVERSION] = ? WHERE [MEASUREMENT] = 'JETS' "
                                  "AND [UNIT DESCRIPTION] = 'mm'"),
               {QStringLiteral("0.79375")});
    }
    const int englishCount = SystemUnits(db, kEnglishSystem).size();
    const int jobCount = JobUnitCount(db, jobId);
    if (jobCount != englishCount) {
      if (jobCount == 0) {
        units::AddJobUnitSet(db, jobId, system, false);
      } else {
        const QString country =
            db::Scalar(db, QStringLiteral("SELECT [Country] FROM [tblJOB] WHERE [Job ID] = ?"), {jobId}).toString();
        for (const char* m : {"Weight", "String Weight", "DLS", "Temperature", "Currency"})
          units::SetCountryUnits(QString::fromLatin1(m), db, jobId, country);
        result.reviewNotice = true;
      }
    } else if (overwrite) {
      db::Exec(db, QStringLiteral("DELETE FROM [tbljobunits] WHERE [JOB ID] = ?"), {jobId});
      units::AddJobUnitSet(db, jobId, system, false);
      result.rowsReplaced = true;
    }
    t.commit();
  } catch (const db::DbError& e) {
    result.ok = false;
    result.error = e.message();
    platform::MsgBox(e.message(), platform::Buttons::OK, platform::Icon::Exclamation);
  }
  return result;
}

bool SAVENEWUNITSYSTEM(const QSqlDatabase& db, const QString& jobId, const QString& name, QString* error) {
  const QString system = QStringLiteral("~") + name;
  bool jobHadRows = false;
  try {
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
    t.commit();
  } catch (const db::DbError& e) {
    if (error) *error = e.message();
    return false;
  }
  if (jobHadRows) WriteINI(kSettingsFile, QStringLiteral("BHA"), QStringLiteral("UnitSystem"), system);
  const UpdateUnitsResult r = UPDATEUNITS(db, jobId, system, true);
  if (!r.ok && error) *error = r.error;
  return r.ok;
}

void RefreshCatalogues(const QSqlDatabase& db) {
  const units::UnitSet& u = session().UnitSets[1];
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

bool UpdatealltheData(const QSqlDatabase& db, const QString& jobId, bool dontAutoConvert) {
  units::CopyUnitSet(2, 1);
  QVector<units::JobUnitRow> rows;
  try {
    QSqlQuery q = db::Exec(db,
                           QStringLiteral("SELECT [Measurement], [Conversion], [Unit Label] FROM [tbljobunits] "
                                          "WHERE [JOB ID] = ?"),
                           {jobId});
    while (q.next()) rows.push_back({q.value(0).toString(), q.value(1), q.value(2).toString()});
  } catch (const db::DbError& e) {
    platform::MsgBox(e.message(), platform::Buttons::OK, platform::Icon::Exclamation);
    return false;
  }
  units::LoadJobUnitRows(rows);
  RefreshCatalogues(db);
  if (dontAutoConvert) return true;
  return units::ConvertJobUnits().ok;
}

void PrepareUnitEdit(const QString& measurement, const QString& unitLabel, const QVariant& conversion) {
  Session& s = session();
  s.EditedUnit = {measurement, unitLabel, Val(conversion)};
  units::CopyUnitSet(2, 1);
  units::SetUnitEntry(2, s.EditedUnit);
}

bool ApplyPickedUnit(const QSqlDatabase& db, const QString& measurement, const QString& unitDescription,
                     const QVariant& conversion, bool dontAutoConvert) {
  units::SetUnitEntry(1, {measurement, unitDescription, Val(conversion)});
  bool ok = true;
  if (dontAutoConvert)
    platform::MsgBox(kNoConversionMessage, platform::Buttons::OK);
  else
    ok = units::ConvertJobQuantity(measurement).ok;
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
      return QStringLiteral("The job number names the job's files and cannot hold any of these characters: "
                            "/ \\ : * ? \" < > | (nor line breaks or tabs).");
  if (id == QLatin1String(".") || id == QLatin1String("..") || jobId != id || id.endsWith(QLatin1Char('.')))
    return QStringLiteral("The job number names the job's files: it cannot begin or end with a blank or end with a "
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

QString AskJobNumber(const QSqlDatabase& db) {
  // A person at the screen is asked until a usable number comes; a headless run that has
  // run out of scripted answers gets empty ones only, and stops after a few.
  for (int emptyAnswers = 0; emptyAnswers < 20;) {
    bool cancelled = false;
    const QString answer = platform::InputBox(kJobNumberPrompt, kJobNumberTitle, QString(), &cancelled);
    if (answer.isEmpty()) {
      if (platform::Dialogs::headless()) ++emptyAnswers;
      continue;
    }
    const QString problem = JobNumberProblem(db, answer);
    if (problem.isEmpty()) return answer;
    platform::MsgBox(problem, platform::Buttons::OK, platform::Icon::Exclamation, kJobNumberTitle);
  }
  return QString();
}

}  // namespace kelvane::jobinfo
