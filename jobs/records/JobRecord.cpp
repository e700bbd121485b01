/*
 * Reads one job's heading row into a map of column values, lets the editor change that map, and
 * writes it back with one UPDATE. Beside the record stand free functions that query the same
 * database for the job-number test, the address book, and adding or deleting a job's row. A record
 * is loaded, then changed and checked, then saved, because saving finds the row by the number
 * remembered from loading. A changed number is carried into the other job tables in the same
 * transaction.
 */
#include "jobs/records/JobRecord.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <memory>

#include "core/db/Database.h"
#include "core/schema/Schema.h"
#include "core/survey/SurveyFile.h"
#include "core/survey/SurveyJob.h"

namespace kelvane::jobs {

namespace {

const QString kJobTable = QStringLiteral("tblJOB");
const QString kJobKey = QStringLiteral("Job ID");

// Selects the constant 1 rather than a column, so a valid result means a row was found whatever
// its columns hold.
bool JobExists(const QSqlDatabase& db, const QString& jobId) {
  return db::Scalar(db, QStringLiteral("SELECT 1 FROM [tblJOB] WHERE [Job ID] = ?"), {jobId}).isValid();
}

}  // namespace

// ---- the job-number test ----------------------------------------------------------------

JobNumberState TestJobNumber(const QSqlDatabase& db, const QString& typed, bool addMode, const QString& currentJobId) {
  if (!addMode && typed == currentJobId) return JobNumberState::Untested;
  if (!db::Scalar(db, QStringLiteral("SELECT 1 FROM [tblJOB] LIMIT 1")).isValid()) return JobNumberState::Cleared;
  return JobExists(db, typed.trimmed()) ? JobNumberState::NotLegal : JobNumberState::Legal;
}

QString JobNumberCaption(JobNumberState state) {
  switch (state) {
    case JobNumberState::Legal: return QStringLiteral("LEGAL JOB NUMBER");
    case JobNumberState::NotLegal: return QStringLiteral("NOT LEGAL JOB NUMBER");
    default: return QString();
  }
}

// ---- billing addresses --------------------------------------------------------------------

namespace {
// Steps the query to its first row and copies it by column name. NULL columns keep their entry, so
// an empty map means that no row was found; callers rely on that.
QVariantMap FirstRow(QSqlQuery& q) {
  QVariantMap row;
  if (!q.next()) return row;
  const QSqlRecord r = q.record();
  for (int i = 0; i < r.count(); ++i) row.insert(r.fieldName(i), q.value(i));
  return row;
}
}  // namespace

QString FormatCompanyAddress(const QSqlDatabase& db, const QString& companyName) {
  QSqlQuery q =
      db::Exec(db, QStringLiteral("SELECT * FROM [tbkShipping] WHERE [Name] = ? ORDER BY [ID]"), {companyName});
  const QVariantMap row = FirstRow(q);
  return row.isEmpty() ? QString() : AddressText(row);
}

qint64 FindOrAddAddress(const QSqlDatabase& db, const QString& name) {
  // The book is walked in its own order and the name compared exactly, as the address
  // buttons always have.
  QSqlQuery q = db::Exec(db, QStringLiteral("SELECT [ID], [Name] FROM [tbkShipping] ORDER BY [ID]"));
  // Comparing here makes the match case-sensitive whatever the column's collation; a NULL name
  // reads as empty text and matches an empty `name`.
  while (q.next())
    if (q.value(1).toString() == name) return q.value(0).toLongLong();
  const QString stored = name.isEmpty() ? kNoCompanyName : name;
  QSqlQuery insert = db::Exec(db, QStringLiteral("INSERT INTO [tbkShipping] ([Name]) VALUES (?)"), {stored});
  return insert.lastInsertId().toLongLong();
}

QVariantMap AddressRow(const QSqlDatabase& db, qint64 id) {
  QSqlQuery q = db::Exec(db, QStringLiteral("SELECT * FROM [tbkShipping] WHERE [ID] = ?"), {id});
  return FirstRow(q);
}

// ---- the record ---------------------------------------------------------------------------

bool JobRecord::load(const QSqlDatabase& db, const QString& jobId) {
  // Emptied before the query, so a query that throws leaves the record unloaded instead of showing
  // the previous job.
  values_.clear();
  loaded_ = false;
  QSqlQuery q = db::Exec(db, QStringLiteral("SELECT * FROM [tblJOB] WHERE [Job ID] = ?"), {jobId});
  values_ = FirstRow(q);
  if (values_.isEmpty()) return false;
  loaded_ = true;
  original_ = values_.value(kJobKey).toString();
  return true;
}

// Scans the keys because QVariantMap lookups are case-sensitive; an unknown field gives an invalid
// QVariant, which text() turns into an empty string.
QVariant JobRecord::value(const QString& field) const {
  for (auto it = values_.cbegin(); it != values_.cend(); ++it)
    if (it.key().compare(field, Qt::CaseInsensitive) == 0) return it.value();
  return QVariant();
}

// Keeps the spelling of a key already there. A second entry differing only in case would make
// save() assign the same column twice.
void JobRecord::setValue(const QString& field, const QVariant& value) {
  for (auto it = values_.begin(); it != values_.end(); ++it)
    if (it.key().compare(field, Qt::CaseInsensitive) == 0) {
      it.value() = value;
      return;
    }
  values_.insert(field, value);
}

bool JobRecord::checkComplete() {
  const QString job = text(kJobKey);
  const QString company = text(QStringLiteral("Company"));
  // The placeholder fails the test but is not replaced: number "A-7" with company "Operator name
  // goes here" returns false and changes nothing.
  if (!job.isEmpty() && !company.isEmpty() && company != kOperatorPlaceholder) return true;
  if (company.isEmpty()) setValue(QStringLiteral("Company"), kOperatorPlaceholder);
  if (job.isEmpty()) setValue(kJobKey, kExampleJob);
  return false;
}

QString IncompleteJobMessage() {
  return QStringLiteral(
      "A job will not be properly added unless you provide a unique job number and select or add a Company. "
      "Click CANCEL if you do not wish to continue.");
}

void JobRecord::save(const QSqlDatabase& db) {
  const schema::Table& table = schema::GetTable(kJobTable);
  QStringList assignments;
  QVariantList binds;
  for (auto it = values_.cbegin(); it != values_.cend(); ++it) {
    if (!table.has(it.key())) continue;  // only the registry's columns reach SQL text
    assignments << db::QuoteIdentifier(table.find(it.key())->name) + QStringLiteral(" = ?");
    // An emptied box stores NULL, as a bound text box does.
    const bool empty = it.value().typeId() == QMetaType::QString && it.value().toString().isEmpty();
    binds << (empty ? QVariant() : it.value());
  }
  const QString newId = text(kJobKey);
  db::Transaction t(db);
  // Placeholders bind by position, so the old number goes last, after the SET values, to match the
  // WHERE.
  binds << original_;
  db::Exec(db, QStringLiteral("UPDATE [tblJOB] SET %1 WHERE [Job ID] = ?").arg(assignments.join(QStringLiteral(", "))),
           binds);
  if (newId != original_) {
    // The job's other rows follow its new number.
    for (const schema::Table& other : schema::Tables()) {
      // Only tables that the registry marks as job tables with a key column are renamed; tblJOB
      // got its new number from the UPDATE above, and a table absent from this database is passed
      // over.
      if (other.kind != schema::TableKind::Job || other.jobKey.isEmpty()) continue;
      if (other.name.compare(kJobTable, Qt::CaseInsensitive) == 0) continue;
      if (!db::TableExists(db, other.name)) continue;
      const QString key = db::QuoteIdentifier(other.jobKey);
      db::Exec(db, QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ?").arg(db::QuoteIdentifier(other.name), key),
               {newId, original_});
    }
  }
  t.commit();
  // Changed only after the commit, so a save that throws keeps the old key and can be tried again.
  original_ = newId;
}

// ---- adding a job -------------------------------------------------------------------------

QString AddProvisionalJob(const QSqlDatabase& db) {
  QString id = kFirstProvisionalJob;
  // With "NewJOBno here" and "Unique Job # Here0" both taken, the loop tries n = 0, then n = 1,
  // and ends on "Unique Job # Here1".
  for (int n = 0; JobExists(db, id); ++n) id = kProvisionalJobPrefix + QString::number(n);
  db::Exec(db, QStringLiteral("INSERT INTO [tblJOB] ([Job ID]) VALUES (?)"), {id});
  return id;
}

void DeleteJobRow(const QSqlDatabase& db, const QString& jobId) {
  db::Exec(db, QStringLiteral("DELETE FROM [tblJOB] WHERE [Job ID] = ?"), {jobId});
}

void AddFirstBHA(const QSqlDatabase& db, const QString& jobId) {
  db::Transaction t(db);
  db::Exec(db,
           QStringLiteral("INSERT INTO [tblBHAINFO] ([Job no ID], [BHA #], [General Description]) VALUES (?, 1, ?)"),
           {jobId, QStringLiteral("BHA # 1")});
  db::Exec(db,
           QStringLiteral("INSERT INTO [tblBHAitems] ([Job no ID], [BHA #], [Item No], [Cost Group], [Tool Type], "
                          "[Serial Number]) VALUES (?, 1, 1, ?, ?, ?)"),
           {jobId, QStringLiteral("Bits"), QStringLiteral("ROCK"), QStringLiteral("Unique Identifier")});
  t.commit();
}

bool AssociateSurveyFile(const QString& path, const QString& databasePath, const QString& jobId, QString* error) {
  auto set = std::make_unique<survey::SurveyCurveSet>();
  // The reader tells the user itself why a file cannot be read.
  if (!survey::Read_Survey_File(*set, path, true)) return false;
  try {
    survey::SaveSurveysToJob(*set, databasePath, jobId);
  } catch (const db::DbError& e) {
    // `error` may be null. It is set only here, so a false result with the text untouched means
    // the reader refused the file.
    if (error) *error = e.message();
    return false;
  }
  return true;
}

}  // namespace kelvane::jobs
