#include "jobs/exchange/TransferFile.h"

#include <sqlite3.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <cstdlib>
#include <optional>

#include "core/db/Database.h"
#include "core/db/Statement.h"
#include "core/jet/JetConvert.h"
#include "core/jet/JetDatabase.h"
#include "core/schema/Prepare.h"
#include "core/schema/Schema.h"
#include "core/schema/StoredTime.h"
#include "core/settings/Settings.h"
#include "jobs/deletion/JobDeletion.h"
#include "jobs/exchange/DatabaseLinks.h"
#include "platform/Files.h"
#include "platform/Messages.h"

namespace kelvane::exchange {
namespace {

using platform::Buttons;
using platform::Icon;
using platform::MsgBox;

const QString& kAlias = kAttachedAlias;

QString firstLine(const db::DbError& e) { return e.message().section(QLatin1Char('\n'), 0, 0); }

// A failure line of the message: the table's label, the database engine's error number (an
// office quotes it to support) and what failed, in words. A failure found before any
// statement ran (a table missing from the file) is the engine's general error, 1.
QString failureLine(const QSqlDatabase& db, const QString& label, const db::DbError& e) {
  int number = SQLITE_ERROR;
  if (!e.statement().isEmpty())
    if (sqlite3* handle = db::NativeHandle(db)) number = sqlite3_errcode(handle) & 0xff;
  if (number == SQLITE_OK) number = SQLITE_ERROR;
  return label + QLatin1Char(' ') + QString::number(number) + QLatin1Char(' ') + firstLine(e);
}

// The definition a column gets in a transfer file: the registry's (type and collation) for
// the columns it knows, the declared type for any other.
QString columnDefinition(const QSqlDatabase& db, const QString& table, const QString& column) {
  if (const schema::Table* t = schema::FindTable(table))
    if (const schema::Column* c = t->find(column)) {
      schema::Column named = *c;
      named.name = column;
      named.autoNumber = false;
      return schema::ColumnDefinition(named);
    }
  const QString type =
      db::Scalar(db, QStringLiteral("SELECT type FROM pragma_table_info(?) WHERE name = ?"), {table, column})
          .toString();
  return db::QuoteIdentifier(column) + (type.isEmpty() ? QString() : QLatin1Char(' ') + type);
}

void showFailures(const QStringList& failures) {
  if (failures.isEmpty()) return;
  QString text = FailureMessageHead();
  for (const QString& line : failures) text += line + QLatin1Char('\n');
  MsgBox(text, Buttons::OK, Icon::Information);
}

TransferResult refuse(TransferResult result, const QString& message) {
  result.error = message;
  MsgBox(message, Buttons::OK, Icon::Exclamation);
  return result;
}

void removeDatabaseFile(const QString& path) {
  for (const QString& suffix : {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")})
    QFile::remove(path + suffix);
}

// Writes the fifteen tables, only the rows of `jobId` when one is given, into a new file.
TransferResult writeFile(const QString& source, const QString& target, const QString* jobId) {
  TransferResult result;
  if (SameFile(source, target))
    return refuse(result,
                  QStringLiteral("%1 is the job database itself: choose another name for the copy.").arg(target));
  QSqlDatabase db;
  try {
    db = db::Open(source);
  } catch (const db::DbError& e) {
    return refuse(result, e.message());
  }
  if (jobId) {
    try {
      schema::UpgradeSchema(db);
    } catch (const db::DbError&) {
    }
  }

  // Built beside the target and renamed into place when complete.
  const QString partial = target + QStringLiteral(".partial");
  removeDatabaseFile(partial);
  try {
    AttachedDatabase file(db, partial);
    db::Exec(db, QStringLiteral("PRAGMA %1.application_id = %2").arg(kAlias).arg(db::kApplicationId));
    {
      db::Transaction t(db);
      for (const TravellingTable& table : TransferTables()) {
        db::Savepoint step(db);
        try {
          if (!db::TableExists(db, table.name)) throw db::DbError(QStringLiteral("no such table: %1").arg(table.name));
          const QStringList columns = db::ColumnNames(db, table.name);
          QStringList definitions;
          for (const QString& c : columns) definitions << columnDefinition(db, table.name, c);
          const QString name = db::QuoteIdentifier(table.name);
          db::Exec(db,
                   QStringLiteral("CREATE TABLE %1.%2 (%3)").arg(kAlias, name, definitions.join(QStringLiteral(", "))));
          QString sql =
              QStringLiteral("INSERT INTO %1.%2 (%3) SELECT %3 FROM main.%2").arg(kAlias, name, QuotedList(columns));
          QVariantList values;
          if (jobId) {
            sql += QStringLiteral(" WHERE %1 = ?").arg(db::QuoteIdentifier(schema::JobKey(table.name)));
            values << *jobId;
          }
          db::Run(db, sql, values);
          step.release();
        } catch (const db::DbError& e) {
          result.failures << failureLine(db, jobId ? table.copyLabel : table.wholeLabel, e);
        }
      }
      t.commit();
    }
    file.detach();
  } catch (const db::DbError& e) {
    removeDatabaseFile(partial);
    return refuse(result, QStringLiteral("%1 could not be written:\n%2").arg(target, e.message()));
  }

  // The old file stays whole until the new one takes its place in one rename. A log left
  // beside the old file would be read into the new one: it goes first (our own connection,
  // closed, has folded its log into the old file).
  db::Close(target);
  for (const QString& suffix : {QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")})
    QFile::remove(target + suffix);
  QString why;
  if (!platform::ReplaceFile(partial, target, &why)) {
    removeDatabaseFile(partial);
    return refuse(result, why);
  }
  result.done = true;
  showFailures(result.failures);
  return result;
}

qint64 count(const QSqlDatabase& db, const QString& schemaName, const QString& table, const QString* jobId) {
  if (!HasTable(db, schemaName, table)) return 0;
  QString sql = QStringLiteral("SELECT count(*) FROM %1.%2").arg(schemaName, db::QuoteIdentifier(table));
  if (jobId) sql += QStringLiteral(" WHERE %1 = ?").arg(db::QuoteIdentifier(schema::JobKey(table)));
  db::CachedStatement q(db, sql);
  if (jobId) q->bind(1, *jobId);
  return q->step() ? q->integer(0) : 0;
}

// The tables without which a file holds no job: the job, its days and activity, its BHAs.
const QStringList& coreTables() {
  static const QStringList tables = {QStringLiteral("tblJOB"), QStringLiteral("tbljobdate"),
                                     QStringLiteral("tbljobdateitems"), QStringLiteral("tblBHAINFO"),
                                     QStringLiteral("tblBHAitems")};
  return tables;
}

// A job as one database holds it: rows per travelling table, its latest day and the latest
// start of an activity ("yyyy-MM-dd hh:mm").
struct JobHoldings {
  QList<qint64> rows;  // in the order of TransferTables(); -1 when the table is missing
  QString lastDay;
  QString lastActivity;
};

JobHoldings holdings(const QSqlDatabase& db, const QString& schemaName, const QString& id) {
  JobHoldings h;
  for (const TravellingTable& table : TransferTables()) {
    if (!HasTable(db, schemaName, table.name)) {
      h.rows << -1;
      continue;
    }
    h.rows << db::Scalar(db,
                         QStringLiteral("SELECT count(*) FROM %1.%2 WHERE %3 = ? COLLATE NOCASE")
                             .arg(schemaName, db::QuoteIdentifier(table.name),
                                  db::QuoteIdentifier(schema::JobKey(table.name))),
                         {id})
                  .toLongLong();
  }
  if (HasTable(db, schemaName, QStringLiteral("tbljobdate")))
    h.lastDay = db::Scalar(db,
                           QStringLiteral("SELECT max(substr([Date], 1, 10)) FROM %1.[tbljobdate] "
                                          "WHERE [Job ID] = ? COLLATE NOCASE")
                               .arg(schemaName),
                           {id})
                    .toString();
  if (HasTable(db, schemaName, QStringLiteral("tbljobdateitems"))) {
    QSqlQuery q = db::Exec(db,
                           QStringLiteral("SELECT substr([DATE], 1, 10), [START TIME] FROM %1.[tbljobdateitems] "
                                          "WHERE [JOB ID] = ? COLLATE NOCASE")
                               .arg(schemaName),
                           {id});
    while (q.next()) {
      const QString at = q.value(0).toString() + QLatin1Char(' ') + schema::StoredTime(q.value(1).toString().trimmed());
      if (at > h.lastActivity) h.lastActivity = at;
    }
  }
  return h;
}

// How many of the stored job's rows of `table` have no equal row in the file's version as the
// load would write it: an edit made since the file was saved counts as much as a row the file
// lacks. The file's rows pass through a table of main's column types first, so a value differs
// only when it would be stored differently; rows are compared as the text quote() makes of
// them, which keeps type and letter case (the columns' own comparison ignores case).
qint64 differingRows(const QSqlDatabase& db, const QString& table, const QString& id) {
  // Numbers the database hands out itself differ between the two sides without an edit.
  const schema::Table* definition = schema::FindTable(table);
  QStringList compared;
  for (const QString& c : SharedColumns(db, table)) {
    const auto* field = definition ? definition->find(c) : nullptr;
    if (!field || !field->autoNumber) compared << c;
  }
  if (compared.isEmpty()) return 0;
  const QString name = db::QuoteIdentifier(table);
  const QString key = db::QuoteIdentifier(schema::JobKey(table));
  const QString incoming = QStringLiteral("temp.[kelvane_incoming]");
  db::Exec(db, QStringLiteral("DROP TABLE IF EXISTS %1").arg(incoming));
  db::Exec(
      db,
      QStringLiteral("CREATE TABLE %1 AS SELECT %2 FROM main.%3 LIMIT 0").arg(incoming, QuotedList(compared), name));
  struct Drop {
    const QSqlDatabase& db;
    QString table;
    ~Drop() {
      try {
        db::Exec(db, QStringLiteral("DROP TABLE IF EXISTS %1").arg(table));
      } catch (const db::DbError&) {
      }
    }
  } drop{db, incoming};
  db::Exec(db,
           QStringLiteral("INSERT INTO %1 SELECT %2 FROM %3.%4 WHERE %5 = ? COLLATE NOCASE")
               .arg(incoming, CopiedList(table, compared), kAlias, name, key),
           {id});
  QStringList quoted;
  for (const QString& c : compared) quoted << QStringLiteral("quote(%1)").arg(db::QuoteIdentifier(c));
  const QString row = quoted.join(QStringLiteral(" || char(31) || "));
  // Numbered within equal rows, so a row stored twice needs two equal rows in the file.
  return db::Scalar(
             db,
             QStringLiteral("WITH s AS (SELECT r, row_number() OVER (PARTITION BY r) AS n FROM "
                            "(SELECT %1 AS r FROM main.%2 WHERE %3 = ? COLLATE NOCASE)), "
                            "f AS (SELECT r, row_number() OVER (PARTITION BY r) AS n FROM "
                            "(SELECT %1 AS r FROM %4)) "
                            "SELECT count(*) FROM s WHERE NOT EXISTS (SELECT 1 FROM f WHERE f.r = s.r AND f.n = s.n)")
                 .arg(row, name, key, incoming),
             {id})
      .toLongLong();
}

// What loading the file would change in the stored job: one line per travelling table whose
// stored rows are not all in the file (as they are), then the latest day and activity when the
// stored job's are later; empty when the stored job is all in the file.
QStringList wouldBeLost(const QSqlDatabase& db, const QString& id) {
  const JobHoldings stored = holdings(db, QStringLiteral("main"), id);
  const JobHoldings file = holdings(db, kAlias, id);
  QStringList lines;
  for (int i = 0; i < TransferTables().size(); ++i) {
    // A table the file lacks keeps its stored rows (it is not loaded).
    if (file.rows[i] < 0 || stored.rows[i] <= 0) continue;
    const TravellingTable& table = TransferTables()[i];
    const qint64 differing = differingRows(db, table.name, id);
    if (differing == 0) continue;
    QString line =
        QStringLiteral("%1: %2 rows stored, %3 in the file").arg(table.caption).arg(stored.rows[i]).arg(file.rows[i]);
    line += differing == 1 ? QStringLiteral("; 1 stored row differs from the file's")
                           : QStringLiteral("; %1 stored rows differ from the file's").arg(differing);
    lines << line;
  }
  if (lines.isEmpty()) return lines;
  if (stored.lastDay > file.lastDay)
    lines << QStringLiteral("Latest day: %1 stored, %2 in the file")
                 .arg(stored.lastDay, file.lastDay.isEmpty() ? QStringLiteral("none") : file.lastDay);
  if (stored.lastActivity > file.lastActivity)
    lines << QStringLiteral("Latest activity: %1 stored, %2 in the file")
                 .arg(stored.lastActivity, file.lastActivity.isEmpty() ? QStringLiteral("none") : file.lastActivity);
  return lines;
}

QString overwriteQuestion(const QString& id, qint64 bhas, qint64 days, const QStringList& lost) {
  const QString head = QStringLiteral("WARNING: The job , ") + id +
                       QStringLiteral(",you are attempting to upload already exists in the database.  ");
  QString question;
  if (bhas < 0 || days < 0)
    question = head + QStringLiteral("The job version you are uploading has ") + QStringLiteral(" ") +
               QString::number(std::llabs(bhas)) + QStringLiteral(" fewer BHAs and ") + QStringLiteral(" ") +
               QString::number(std::llabs(days)) +
               QStringLiteral(
                   " fewer Days than then version that is already in the current database.  Click the YES "
                   "button") +
               QStringLiteral(" if you want to overwrite the current data. Otherwise, this operation will be aborted.");
  else
    question = head + QStringLiteral(
                          "The job version you are uploading differs from the data that the current "
                          "database holds.  Click the YES button if you want to overwrite the current data. "
                          "Otherwise, this operation will be aborted.");
  return question + QStringLiteral("\n\nThe current data that would be replaced or lost:\n") +
         lost.join(QLatin1Char('\n'));
}

// Loads the job of a transfer file (s given) or appends a whole backup (s null). `shown` is
// the file as the user knows it (the Jet file a converted copy was made from).
TransferResult loadDatabaseFile(const QString& source, const QString& shown, const QString& target, Session* s) {
  TransferResult result;
  if (SameFile(shown, target)) return refuse(result, QStringLiteral("%1 is the job database itself.").arg(shown));
  const QString problem = db::CheckDatabaseFile(source);
  if (!problem.isEmpty()) return refuse(result, problem);
  QSqlDatabase db;
  try {
    db = db::Open(target);
  } catch (const db::DbError& e) {
    return refuse(result, e.message());
  }

  try {
    AttachedDatabase file(db, source);
    if (!HasTable(db, kAlias, QStringLiteral("tblJOB")))
      return refuse(result, s ? QStringLiteral("%1 is not a job transfer file.").arg(shown)
                              : QStringLiteral("%1 holds no job data. Nothing was restored.").arg(shown));

    QString id;
    if (s) {
      // A file of another program that merely has a tblJOB table holds no job of ours.
      for (const QString& table : coreTables())
        if (!HasTable(db, kAlias, table))
          return refuse(
              result,
              QStringLiteral("%1 is not a job file: it has no %2 table. Nothing was loaded.").arg(shown, table));
      const QString jobColumn = ColumnsOf(db, kAlias, QStringLiteral("tblJOB")).value(0);
      if (!jobColumn.startsWith(QLatin1String("Job ID"), Qt::CaseInsensitive))
        return refuse(result, QStringLiteral("%1 is not a job file: its job table has no job number first. Nothing was "
                                             "loaded.")
                                  .arg(shown));
      const qint64 jobs = count(db, kAlias, QStringLiteral("tblJOB"), nullptr);
      if (jobs == 0) return refuse(result, QStringLiteral("No job is in file"));
      // A file of several jobs (a backup) would merge them all; only one job travels.
      if (jobs > 1)
        return refuse(result, QFileInfo(shown).fileName() + QStringLiteral(" is not a Kelvane2 transfer file"));
      id = db::Scalar(db,
                      QStringLiteral("SELECT %1 FROM %2.[tblJOB] LIMIT 1").arg(db::QuoteIdentifier(jobColumn), kAlias))
               .toString();
      result.jobId = id;

      const bool stored = count(db, QStringLiteral("main"), QStringLiteral("tblJOB"), &id) > 0;
      if (stored) {
        // Whatever of the stored job the file's version does not hold as it is would be lost
        // (an edit made since the file was saved as much as a row added): asked first.
        const QStringList lost = wouldBeLost(db, id);
        const qint64 bhas = count(db, kAlias, QStringLiteral("tblBHAINFO"), nullptr) -
                            count(db, QStringLiteral("main"), QStringLiteral("tblBHAINFO"), &id);
        const qint64 days = count(db, kAlias, QStringLiteral("tbljobdate"), nullptr) -
                            count(db, QStringLiteral("main"), QStringLiteral("tbljobdate"), &id);
        if ((bhas < 0 || days < 0 || !lost.isEmpty()) && MsgBox(overwriteQuestion(id, bhas, days, lost), Buttons::YesNo,
                                                                Icon::None, QString(), 2) != platform::Answer::Yes) {
          s->context.CurrentJobID = id;
          result.declined = true;
          return result;
        }
      }

      // One transaction: a table that cannot be loaded undoes the whole load, so a stored
      // job is never left half replaced. A table the file lacks (an older version) keeps
      // the stored rows and is named in the message.
      db::Transaction t(db);
      // Rows left by a job whose record was deleted would stand beside the loaded ones (and
      // double its hours and items): a job without its record is removed whole first.
      if (!stored) jobs::DeleteJob(db, id);
      for (const TravellingTable& table : TransferTables()) {
        const SharedTable shared = SharedTableOf(db, table.name);
        if (!shared.inAttached) {
          result.failures << failureLine(
              db, table.copyLabel,
              db::DbError(QStringLiteral("The table %1 is missing from the file.").arg(table.name)));
          continue;
        }
        if (!shared.inMain) throw db::DbError(QStringLiteral("The job database has no table %1.").arg(table.name));
        const QString name = db::QuoteIdentifier(table.name);
        const QString key = db::QuoteIdentifier(schema::JobKey(table.name));
        // The stored job is replaced as a whole: rows of its old version left in tables
        // without keys would otherwise stand beside the new ones.
        if (stored) db::Run(db, QStringLiteral("DELETE FROM main.%1 WHERE %2 = ? COLLATE NOCASE").arg(name, key), {id});
        try {
          if (shared.columns.isEmpty()) throw db::DbError(QStringLiteral("no such table: %1").arg(table.name));
          db::Run(db,
                  QStringLiteral("INSERT OR IGNORE INTO main.%1 (%2) SELECT %3 FROM %4.%1 WHERE %5 = ? COLLATE NOCASE")
                      .arg(name, shared.quoted, shared.copied, kAlias, key),
                  {id});
        } catch (const db::DbError& e) {
          if (table.name == QLatin1String("tblBHAitems")) MsgBox(firstLine(e));
          throw db::DbError(table.copyLabel + QLatin1Char(' ') + firstLine(e));
        }
      }
      // Times of an older installation's activity rows take the stored form with the rows.
      schema::StoreActivityTimes(db, id);
      t.commit();
    } else {
      // Backups are written by this system alone: another program's file that happens to have
      // a job table would add rows nobody can vouch for.
      if (db::Scalar(db, QStringLiteral("PRAGMA %1.application_id").arg(kAlias)).toInt() != db::kApplicationId)
        return refuse(
            result,
            QStringLiteral("%1 is not a backup of a job database of this system. Nothing was restored.").arg(source));
      db::Transaction t(db);
      for (const TravellingTable& table : TransferTables()) {
        db::Savepoint step(db);
        try {
          const SharedTable shared = SharedTableOf(db, table.name);
          const QStringList& columns = shared.columns;
          if (columns.isEmpty()) throw db::DbError(QStringLiteral("no such table: %1").arg(table.name));
          const QString name = db::QuoteIdentifier(table.name);
          const QString key = db::QuoteIdentifier(schema::JobKey(table.name));
          QStringList match;
          for (const QString& c : RestoreKey(table.name))
            if (columns.contains(c, Qt::CaseInsensitive))
              match << QStringLiteral("m.%1 IS s.%1").arg(db::QuoteIdentifier(c));
          if (match.isEmpty()) match << QStringLiteral("m.%1 IS s.%1").arg(key);
          QString sql = QStringLiteral(
                            "INSERT OR IGNORE INTO main.%1 (%2) SELECT %3 FROM %4.%1 AS s WHERE NOT EXISTS "
                            "(SELECT 1 FROM main.%1 AS m WHERE %5)")
                            .arg(name, shared.quoted, shared.copiedFromS, kAlias, match.join(QStringLiteral(" AND ")));
          if (table.onlyListedJobs)
            sql += QStringLiteral(" AND s.%1 IN (SELECT [Job ID] FROM %2.[tblJOB])").arg(key, kAlias);
          const qint64 added = db::Run(db, sql);
          if (added > 0) result.added << qMakePair(table.caption, added);
          step.release();
        } catch (const db::DbError& e) {
          result.failures << failureLine(db, table.wholeLabel, e);
        }
      }
      t.commit();
    }
  } catch (const db::DbError& e) {
    return refuse(
        result,
        QStringLiteral("%1 could not be loaded; the job database was left as it was.\n%2").arg(shown, e.message()));
  }
  result.done = true;
  if (s) s->context.CurrentJobID = result.jobId;
  // Times of an older installation's activity rows take the stored form (a job's rows were
  // written so as they were loaded).
  if (!s) {
    try {
      schema::StoreActivityTimes(db);
    } catch (const db::DbError&) {
    }
  }
  showFailures(result.failures);
  return result;
}

// A transfer file or backup of an earlier installation (Jet format), converted into a
// temporary database of ours that is read like our own files; the Jet file is only read.
class JetCopy {
 public:
  explicit JetCopy(const QString& path) {
    if (!jet::IsJetFile(path)) return;
    jet_ = true;
    // The folder only for a Jet file: a batch reads every file twice, most of them ours.
    dir_.emplace();
    if (!dir_->isValid()) {
      error_ = QStringLiteral("No temporary folder is available to read %1.").arg(path);
      return;
    }
    copy_ = dir_->filePath(QStringLiteral("converted.mdb"));
    report_ = jet::ConvertJetFile(path, copy_, jet::ConversionKind::TransferFile);
    if (!report_.done) error_ = report_.error;
    unreadable_ = jet::UnreadableValuesMessage(path, report_);
  }
  ~JetCopy() {
    if (!copy_.isEmpty()) db::Close(copy_);
  }
  bool isJet() const { return jet_; }
  QString path() const { return copy_; }
  QString error() const { return error_; }
  QString unreadable() const { return unreadable_; }

 private:
  bool jet_ = false;
  std::optional<QTemporaryDir> dir_;
  QString copy_, error_, unreadable_;
  jet::ConversionReport report_;
};

TransferResult loadFile(const QString& source, const QString& target, Session* s) {
  const JetCopy jet(source);
  if (!jet.isJet()) return loadDatabaseFile(source, source, target, s);
  if (!jet.error().isEmpty()) return refuse(TransferResult{}, jet.error());
  if (!jet.unreadable().isEmpty()) MsgBox(jet.unreadable(), Buttons::OK, Icon::Exclamation);
  return loadDatabaseFile(jet.path(), source, target, s);
}

}  // namespace

QStringList RestoreKey(const QString& table) {
  const schema::Table* t = schema::FindTable(table);
  if (!t) return {};
  if (!t->uniqueKey.isEmpty()) return t->uniqueKey;
  // Without a unique key the first look-up index names the rows' owner and, as its last
  // column, the row within it (a day's activity by start time, a BHA's items by number): the
  // owner is what a restore compares.
  if (t->indexes.isEmpty()) return {t->jobKey};
  QStringList owner = t->indexes.first();
  if (owner.size() >= 3) owner.removeLast();
  return owner;
}

const QList<TravellingTable>& TransferTables() {
  static const QList<TravellingTable> tables = {
      {QStringLiteral("tblJOB"), false, QStringLiteral("Error Loading Job Data:"),
       QStringLiteral("No Data in Job Data :"), QStringLiteral("Job Data")},
      {QStringLiteral("tbljobdate"), false, QStringLiteral("Error Loading Daily Info:"),
       QStringLiteral("No Data in Daily Info :"), QStringLiteral("Daily Info")},
      {QStringLiteral("tbljobdateitems"), false, QStringLiteral("Error Loading Daily Items:"),
       QStringLiteral("No Data in Daily Items :"), QStringLiteral("Daily Items")},
      {QStringLiteral("tblBHAINFO"), true, QStringLiteral("Error Loading BHA INFO:"),
       QStringLiteral("No Data in BHA INFO :"), QStringLiteral("BHA INFO")},
      {QStringLiteral("tblBHAitems"), true, QStringLiteral("Error Loading BHAITEMS:"),
       QStringLiteral("No Data in BHAITEMS :"), QStringLiteral("BHAITEMS")},
      {QStringLiteral("TblJobCost"), false, QStringLiteral("Error Loading Daily COST:"),
       QStringLiteral("No Data in Daily COST :"), QStringLiteral("Daily COST")},
      {QStringLiteral("tbljobunits"), false, QStringLiteral("Error Loading Job Units:"),
       QStringLiteral("No Data in JOb Units :"), QStringLiteral("Job Units")},
      {QStringLiteral("TBLJOBINVENTORY"), false, QStringLiteral("Error Loading Job Inventory:"),
       QStringLiteral("No Data in Job Inventory :"), QStringLiteral("Job Inventory")},
      {QStringLiteral("tblReturned"), false, QStringLiteral("Error Loading Returned Shipments:"),
       QStringLiteral("No Data in Returned Shipments :"), QStringLiteral("Returned Shipments")},
      {QStringLiteral("tblserreturnjob"), false, QStringLiteral("Error Loading Returned Serial Numbers:"),
       QStringLiteral("No Data in Returned Serial Numbers :"), QStringLiteral("Returned Serial Numbers")},
      {QStringLiteral("tblbhahydinputs"), true, QStringLiteral("Error Loading HydraulicInputs for:"),
       QStringLiteral("No Data in HydraulicInputs for :"), QStringLiteral("Hydraulic Inputs")},
      {QStringLiteral("tblJobCasing"), false, QStringLiteral("Error Loading Job Casing for:"),
       QStringLiteral("No Data in Job Casing for :"), QStringLiteral("Job Casing")},
      {QStringLiteral("tbljobsurvinfo"), true, QStringLiteral("Error Loading Survey Information:"),
       QStringLiteral("No Data in Survey Information:"), QStringLiteral("Survey Information")},
      {QStringLiteral("tbljobsurveys"), true, QStringLiteral("Error Loading Surveys:"),
       QStringLiteral("No Data in Surveys:"), QStringLiteral("Surveys")},
      {QStringLiteral("tblBHAMWDRuns"), false, QStringLiteral("Error Loading MWDRuns:"),
       QStringLiteral("Error Loading MWDRuns:"), QStringLiteral("MWD Runs")},
  };
  return tables;
}

QString FailureMessageHead() {
  return QStringLiteral(
      "If you have not saved or stored information in a particuliar data table \n"
      "you will get this message. Versions 280 onward will generate this message \n"
      "if the data being loaded was saved with an earlier version of Kelvane2.  \n"
      "Don't be concerned if the Job data, BHA data and Daily data are restored but the other \n"
      "data isn't as it probably wasn't saved to begin with.\n\n");
}

bool SameFile(const QString& a, const QString& b) {
  const QFileInfo x(a), y(b);
  if (x.exists() && y.exists()) return x.canonicalFilePath() == y.canonicalFilePath();
  return QDir::cleanPath(x.absoluteFilePath()) == QDir::cleanPath(y.absoluteFilePath());
}

TransferResult CopyJobData(const QString& source, const QString& target, bool create, Session& s) {
  if (create) {
    const QString id = s.context.CurrentJobID;
    return writeFile(source, target, &id);
  }
  return loadFile(source, target, &s);
}

TransferResult TransferDatabase(const QString& source, const QString& target, bool create) {
  return create ? writeFile(source, target, nullptr) : loadFile(source, target, nullptr);
}

QString TransferFileName(const QString& chosen) {
  const QString name = QFileInfo(chosen).fileName();
  const int dot = name.lastIndexOf(QLatin1Char('.'));
  if (dot <= 0) return chosen + QStringLiteral(".MDB");
  const QString extension = name.mid(dot + 1);
  if (extension.compare(QLatin1String("mdb"), Qt::CaseInsensitive) == 0) return chosen;
  return chosen.left(chosen.size() - extension.size()) + QStringLiteral("MDB");
}

TransferFileInfo ReadTransferFile(const QString& file) {
  const JetCopy jet(file);
  if (!jet.error().isEmpty()) throw db::DbError(jet.error());
  const QString path = jet.isJet() ? jet.path() : file;
  const QString problem = db::CheckDatabaseFile(path);
  if (!problem.isEmpty()) throw db::DbError(problem);
  // A connection of its own, read-only: listing a file never changes it.
  ReadOnlyConnection connection(path);
  const QSqlDatabase& c = connection.db();
  TransferFileInfo info;
  info.jobRows = db::Scalar(c, QStringLiteral("SELECT count(*) FROM [tblJOB]")).toInt();
  if (info.jobRows == 0) return info;
  {
    QSqlQuery q = db::Exec(c, QStringLiteral("SELECT * FROM [tblJOB] LIMIT 1"));
    q.next();
    const QSqlRecord r = q.record();
    auto field = [&](const char* f) { return q.value(r.indexOf(QString::fromLatin1(f))).toString(); };
    info.jobId = q.value(0).toString();
    info.reportTime = field("REPORT TIME");
    if (info.reportTime.isEmpty()) info.reportTime = QStringLiteral("2400");
    info.company = field("Company");
    info.location = field("Location");
    info.rigName = field("Rig Name");
  }
  QSqlQuery d = db::Exec(c, QStringLiteral("SELECT max([Date]), min([Date]) FROM [tbljobdate]"));
  if (d.next() && !d.value(0).isNull()) {
    const QString last = d.value(0).toString();
    info.maxDate = QDate::fromString(last.left(10), Qt::ISODate);
    info.minDate = QDate::fromString(d.value(1).toString().left(10), Qt::ISODate);
    info.lastBha = static_cast<qint16>(
        db::Scalar(c, QStringLiteral("SELECT max([BHA#]) FROM [tbljobdateitems] WHERE [DATE] = ?"), {last}).toInt());
  }
  return info;
}

}  // namespace kelvane::exchange
