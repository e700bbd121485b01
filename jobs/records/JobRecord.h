#pragma once
// The heading record of one job (tblJOB) as the job record editor edits it, and the rules
// of that editor that need no window: the job-number test, the billing-address texts from
// the address book, the save check, adding a job with a provisional number and its first
// BHA.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include "assets/AddressBook.h"

namespace kelvane::jobs {

inline const QString kOperatorPlaceholder = QStringLiteral("Operator name goes here");
inline const QString kExampleJob = QStringLiteral("Example Job");
inline const QString kNoCompanyName = QStringLiteral("Your Company name here");
inline const QString kFirstProvisionalJob = QStringLiteral("NewJOBno here");
inline const QString kProvisionalJobPrefix = QStringLiteral("Unique Job # Here");

// ---- the job-number test ----------------------------------------------------------------

enum class JobNumberState {
  Untested,  // edit mode and the job's own number: nothing changes
  Cleared,   // the job table is empty: the panel is cleared
  Legal,     // the number is free
  NotLegal,  // another job (or the new job's own provisional row) has it
};
// In edit mode a text equal to currentJobId is not tested; otherwise the trimmed text is
// sought among the job numbers (without regard to case, as the key compares them).
JobNumberState TestJobNumber(const QSqlDatabase& db, const QString& typed, bool addMode, const QString& currentJobId);
// "LEGAL JOB NUMBER", "NOT LEGAL JOB NUMBER", or empty.
QString JobNumberCaption(JobNumberState state);

// ---- billing addresses --------------------------------------------------------------------

// The billing address of an address-book row, as the address book gives it.
using assets::AddressText;
// The address of the first address-book row whose name equals the company's; empty when
// there is none.
QString FormatCompanyAddress(const QSqlDatabase& db, const QString& companyName);
// The address-book row the address buttons edit: the first (in book order) whose name is
// exactly `name`; when there is none a row is added with that name, or with "Your Company
// name here" for an empty name. Returns the row's ID. Throws db::DbError.
qint64 FindOrAddAddress(const QSqlDatabase& db, const QString& name);
// A row of the address book by ID (empty when gone).
QVariantMap AddressRow(const QSqlDatabase& db, qint64 id);

// ---- the record ---------------------------------------------------------------------------

class JobRecord {
 public:
  // Reads the job's row; false when the job has no row.
  bool load(const QSqlDatabase& db, const QString& jobId);
  bool isLoaded() const { return loaded_; }
  // The job id the row had when it was read (the row's key until it is saved).
  QString originalJobId() const { return original_; }

  QVariant value(const QString& field) const;
  QString text(const QString& field) const { return value(field).toString(); }
  void setValue(const QString& field, const QVariant& value);

  // The save check: an empty job number, or an empty company or the placeholder company,
  // refuse the save; the empty ones get "Example Job" and "Operator name goes here" so
  // that the user sees what is missing. True when the record may be saved.
  bool checkComplete();

  // Writes the record. A changed job number is carried into every job table, so that the
  // job keeps its BHAs, days and other rows, all in one transaction. Throws db::DbError
  // (the database unchanged) when it cannot be written, for instance when another job has
  // the number.
  void save(const QSqlDatabase& db);

 private:
  bool loaded_ = false;
  QString original_;
  QVariantMap values_;
};

// The message shown when the save check refuses.
QString IncompleteJobMessage();

// ---- adding a job -------------------------------------------------------------------------

// Adds a tblJOB row with a provisional job id, "NewJOBno here" or else the first free one of
// "Unique Job # Here" + 0, 1, 2 ...; returns it. Throws db::DbError when the row cannot be
// added for any other reason.
QString AddProvisionalJob(const QSqlDatabase& db);
// Removes a job's tblJOB row (a new job cancelled in the editor).
void DeleteJobRow(const QSqlDatabase& db, const QString& jobId);
// The new job's first BHA (1, "BHA # 1") and its first item (1, "Bits", "ROCK", "Unique
// Identifier"), in one transaction. Throws db::DbError.
void AddFirstBHA(const QSqlDatabase& db, const QString& jobId);

// Reads a survey data file and stores its curves, stations and targets as the job's
// surveys. False (with the reason in *error) when the file cannot be read or stored.
bool AssociateSurveyFile(const QString& path, const QString& databasePath, const QString& jobId, QString* error);

}  // namespace kelvane::jobs
