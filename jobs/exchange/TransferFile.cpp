#include "jobs/exchange/TransferFile.h"

#include <sqlite3.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <optional>

#include "core/db/ChangeStamp.h"
#include "core/db/Database.h"
#include "core/db/FileAccess.h"
#include "core/db/Statement.h"
#include "core/jet/JetConvert.h"
#include "core/jet/JetDatabase.h"
#include "core/schema/Prepare.h"
#include "core/schema/Schema.h"
#include "core/schema/StoredTime.h"
#include "core/settings/Settings.h"
#include "jobs/deletion/JobDeletion.h"
#include "jobs/exchange/DatabaseLinks.h"
#include "jobs/exchange/JobComparison.h"
#include "platform/Files.h"
#include "platform/Messages.h"

namespace kelvane::exchange {
namespace {

using platform::Buttons;
using platform::SameFile;
using platform::Icon;
using platform::MsgBox;

const QString& kAlias = kAttachedAlias;

// The keys a table held before a restore (a table of the connection's own, for one table at a
// time).
const QString kStoredKeys = QStringLiteral("kelvane_stored_keys");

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

// Writes the fifteen tables, only the rows of `jobId` when one is given, into a new file.
TransferResult writeFile(const QString& source, const QString& target, const QString* jobId) {
  TransferResult result;
  if (SameFile(source, target))
    return refuse(result,
                  QStringLiteral("%1 is the job database itself: choose another name for the copy.").arg(target));
  // Nor any other database this program has open, by any of its names.
  if (const QString refusal = db::HeldFileRefusal(target); !refusal.isEmpty()) return refuse(result, refusal);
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
  const QString partial = platform::PartialFileName(target);
  db::RemoveDatabaseFile(partial);
  try {
    AttachedDatabase file(db, partial);
    // The new file's journal is kept in memory: before the commit nothing of it is worth
    // keeping (a failure removes it), and a table that fails is still undone. Its mark and its
    // tables are written in one commit.
    db::Exec(db, QStringLiteral("PRAGMA %1.journal_mode = MEMORY").arg(kAlias));
    {
      db::Transaction t(db);
      db::Exec(db, QStringLiteral("PRAGMA %1.application_id = %2").arg(kAlias).arg(db::kApplicationId));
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
    db::RemoveDatabaseFile(partial);
    return refuse(result, QStringLiteral("%1 could not be written:\n%2").arg(target, e.message()));
  }

  // The old file stays whole until the new one takes its place in one rename.
  QString why;
  if (!db::ReplaceDatabaseFile(partial, target, &why, db::CopyKind::Kept)) {
    db::RemoveDatabaseFile(partial);
    return refuse(result, why);
  }
  result.done = true;
  showFailures(result.failures);
  return result;
}

// The tables without which a file holds no job: the job, its days and activity, its BHAs.
const QStringList& coreTables() {
  static const QStringList tables = {QStringLiteral("tblJOB"), QStringLiteral("tbljobdate"),
                                     QStringLiteral("tbljobdateitems"), QStringLiteral("tblBHAINFO"),
                                     QStringLiteral("tblBHAitems")};
  return tables;
}

// What a file lacks of the tables and columns without which it holds no job of ours, in the
// words that end "... is not a job file: "; empty when it lacks none. `in` names the file's
// schema on `db`. A file of another program that merely has a tblJOB table; a job table that does
// not begin with the job number (which a job is read by); days without their date, which would
// load as days no window, calendar or report shows, and the day's activity without its date;
// any travelling table whose rows lack their job's number. Such rows would be stored where no
// job or day holds them. Loads and restores alike ask it.
QString jobFileLack(const QSqlDatabase& db, const QString& in) {
  for (const QString& table : coreTables())
    if (!HasTable(db, in, table)) return QStringLiteral("it has no %1 table").arg(table);
  if (!ColumnsOf(db, in, QStringLiteral("tblJOB")).value(0).startsWith(QLatin1String("Job ID"), Qt::CaseInsensitive))
    return QStringLiteral("its job table has no job number first");
  if (!HasColumn(db, in, QStringLiteral("tbljobdate"), QStringLiteral("Date")))
    return QStringLiteral("its day table has no Date column");
  for (const TravellingTable& table : TransferTables()) {
    if (!HasTable(db, in, table.name)) continue;  // a table the file lacks keeps what is stored
    QStringList owners{schema::JobKey(table.name)};
    if (table.name == QLatin1String("tbljobdateitems")) owners << QStringLiteral("DATE");
    for (const QString& c : owners)
      if (!HasColumn(db, in, table.name, c))
        return QStringLiteral("its %1 table has no %2 column").arg(table.caption, c);
  }
  return QString();
}

// What the attached file holds that this version does not know, and a load leaves out: the
// tables the program never makes (schema::IsProgramTable), and the columns of the travelling
// tables that the job database lacks. One line for the tables, one for each table's columns.
QStringList unknownParts(const QSqlDatabase& db) {
  QStringList lines, tables;
  QSqlQuery q = db::Exec(db, QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'table' AND name NOT "
                                            "LIKE 'sqlite!_%' ESCAPE '!' ORDER BY rowid")
                                 .arg(kAlias));
  while (q.next()) {
    const QString name = q.value(0).toString();
    if (!schema::IsProgramTable(name)) tables << name;
  }
  if (!tables.isEmpty()) lines << QStringLiteral("tables: %1").arg(tables.join(QStringLiteral(", ")));
  for (const TravellingTable& table : TransferTables()) {
    const SharedTable shared = SharedTableOf(db, table.name);
    if (!shared.inMain || !shared.inAttached) continue;
    if (!shared.attachedOnly.isEmpty())
      lines << QStringLiteral("%1: %2").arg(table.name, shared.attachedOnly.join(QStringLiteral(", ")));
  }
  return lines;
}

// The rows of the file's job that the job database cannot store: rows of a table with a unique
// key that another row of the file has too (the key compares without regard to case: a day
// recorded twice, serials "S1" and "s1"). One line per key so held, naming the table and the
// key's values; empty when every row can be stored.
QStringList unstorableRows(const QSqlDatabase& db, const QString& id) {
  // One statement for every table with a unique key, each table's groups after the last's: the
  // load prepares its statements anew for every file of a batch, and a statement a table cost
  // more than the grouping itself.
  struct Keyed {
    const TravellingTable* table;
    const schema::Table* definition;
    QStringList values;  // the key's columns as the file's rows are read
  };
  QList<Keyed> keyed;
  QStringList selects;
  qsizetype widest = 0;
  for (const TravellingTable& table : TransferTables()) {
    const schema::Table* definition = schema::FindTable(table.name);
    if (!definition || definition->uniqueKey.isEmpty()) continue;
    const SharedTable shared = SharedTableOf(db, table.name);
    if (!shared.inAttached) continue;
    const QStringList columns = shared.columns + shared.attachedOnly;  // the file's
    QStringList values;
    for (const QString& c : definition->uniqueKey) {
      if (!columns.contains(c, Qt::CaseInsensitive)) {
        values.clear();
        break;
      }
      values << CopiedList(table.name, {c});
    }
    if (values.isEmpty()) continue;
    keyed << Keyed{&table, definition, values};
    widest = std::max(widest, values.size());
  }
  QStringList lines;
  if (keyed.isEmpty()) return lines;
  for (qsizetype k = 0; k < keyed.size(); ++k) {
    const QStringList& values = keyed[k].values;
    QStringList selected{QString::number(k)}, grouped, present;
    for (const QString& value : values) {
      selected << value;
      grouped << value + QStringLiteral(" COLLATE NOCASE");
      present << value + QStringLiteral(" IS NOT NULL");
    }
    for (qsizetype i = values.size(); i < widest; ++i) selected << QStringLiteral("NULL");
    selected << QStringLiteral("count(*)");
    const QString& name = keyed[k].table->name;
    selects << QStringLiteral(
                   "SELECT %1 FROM %2.%3 WHERE %4 = ?1 COLLATE NOCASE AND %5 GROUP BY %6 "
                   "HAVING count(*) > 1")
                   .arg(selected.join(QStringLiteral(", ")), kAlias, db::QuoteIdentifier(name),
                        db::QuoteIdentifier(schema::JobKey(name)), present.join(QStringLiteral(" AND ")),
                        grouped.join(QStringLiteral(", ")));
  }
  // Kept prepared: every file of a batch asks the same.
  db::CachedStatement q(db, selects.join(QStringLiteral(" UNION ALL ")));
  q->bind(1, id);
  while (q->step()) {
    const Keyed& k = keyed[q->integer(0)];
    const QStringList& uniqueKey = k.definition->uniqueKey;
    QStringList key;
    for (int i = 0; i < uniqueKey.size(); ++i)
      if (uniqueKey[i].compare(schema::JobKey(k.table->name), Qt::CaseInsensitive) != 0)
        key << QStringLiteral("%1 %2").arg(uniqueKey[i], q->text(1 + i));
    lines << QStringLiteral("%1: %2 rows with %3")
                 .arg(k.table->caption)
                 .arg(q->integer(int(1 + widest)))
                 .arg(key.join(QStringLiteral(", ")));
  }
  return lines;
}

// The line of the question that says how loading would change one table.
QString changeLine(const TravellingTable& table, const TableChange& c) {
  QStringList parts;
  if (c.differing > 0)
    parts << QStringLiteral("%1 rows stored, %2 in the file; ").arg(c.stored).arg(c.inFile) +
                 (c.differing == 1 ? QStringLiteral("1 stored row differs from the file's")
                                   : QStringLiteral("%1 stored rows differ from the file's").arg(c.differing));
  if (c.back > 0)
    parts << (c.back == 1 ? QStringLiteral("1 row in the file is not in the job (deleted here since?)")
                          : QStringLiteral("%1 rows in the file are not in the job (deleted here since?)").arg(c.back));
  if (c.later > 0) {
    const QString where = c.laterByDepth ? QStringLiteral("below the job's deepest survey")
                                         : QStringLiteral("after the job's latest day");
    parts << (c.later == 1 ? QStringLiteral("1 row %1 would be added").arg(where)
                           : QStringLiteral("%1 rows %2 would be added").arg(c.later).arg(where));
  }
  return table.caption + QStringLiteral(": ") + parts.join(QStringLiteral("; "));
}

// The line of the question that names the values of columns the file lacks that cannot be kept.
QString lostLine(const TravellingTable& table, const TableChange& c) {
  constexpr int kNamed = 10;
  QStringList named = c.lost.mid(0, kNamed);
  if (c.lost.size() > kNamed) named << QStringLiteral("and %1 more").arg(c.lost.size() - kNamed);
  return table.caption +
         QStringLiteral(": the file lacks %1, and it cannot be told which of its rows %2 would be lost: %3")
             .arg(c.kept.join(QStringLiteral(", ")),
                  c.lost.size() == 1 ? QStringLiteral("1 edited stored row became; its values")
                                     : QStringLiteral("%1 edited stored rows became; their values").arg(c.lost.size()),
                  named.join(QStringLiteral("; ")));
}

// The lines of the question: one for every travelling table loading would change, then the
// latest day and activity when the stored job's are later; empty when the file holds the
// stored job as it is (and at most rows taken after it: after its latest day, survey stations
// below its deepest). A stored row the file lacks or holds otherwise would be lost; a row the
// file holds that the job lacks, unless it was taken after the stored job, was deleted here
// since (a deletion is an edit too). A table the file lacks keeps its stored rows (it is not
// loaded), and so do the columns the file lacks.
QStringList changeLines(const JobComparison& c) {
  if (!c.changesJob()) return {};
  QStringList lines;
  for (const ComparedTable& t : c.tables) {
    if (t.change.changesJob() || t.change.later > 0) lines << changeLine(*t.table, t.change);
    if (!t.change.lost.isEmpty()) lines << lostLine(*t.table, t.change);
  }
  if (c.latestDay > c.fileDay)
    lines << QStringLiteral("Latest day: %1 stored, %2 in the file")
                 .arg(c.latestDay, c.fileDay.isEmpty() ? QStringLiteral("none") : c.fileDay);
  if (c.storedActivity > c.fileActivity)
    lines << QStringLiteral("Latest activity: %1 stored, %2 in the file")
                 .arg(c.storedActivity, c.fileActivity.isEmpty() ? QStringLiteral("none") : c.fileActivity);
  return lines;
}

QString overwriteQuestion(const QString& id, qint64 bhas, qint64 days, const QStringList& changes) {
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
  return question + QStringLiteral("\n\nWhat loading the file would change in the current data:\n") +
         changes.join(QLatin1Char('\n'));
}

// Loads the job of a transfer file (s given) or appends a whole backup (s null). `shown` is
// the file as the user knows it (the Jet file a converted copy was made from).
TransferResult loadDatabaseFile(const QString& source, const QString& shown, const QString& target, Session* s,
                                MovedDatabase moved = MovedDatabase::Said) {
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

  QStringList unknown;
  try {
    AttachedDatabase file(db, source);
    // The load changes neither schema: their tables and columns are read once.
    const KeptSchemas schemas(db);
    // What is checked of the file below only reads: one read of both files serves it all (each
    // statement on its own would lock and unlock both, and look for a journal beside the copy
    // anew). It ends before any message and before the comparison.
    std::optional<db::Transaction> checks(std::in_place, db, db::Transaction::Scope::Temp);
    const auto endChecks = [&checks] {
      if (!checks) return;
      checks->commit();
      checks.reset();
    };
    const auto refuseChecked = [&](const QString& message) {
      endChecks();
      return refuse(result, message);
    };
    if (!HasTable(db, kAlias, QStringLiteral("tblJOB")))
      return refuseChecked(s ? QStringLiteral("%1 is not a job transfer file.").arg(shown)
                             : QStringLiteral("%1 holds no job data. Nothing was restored.").arg(shown));

    unknown = unknownParts(db);
    QString id;
    if (s) {
      if (const QString lack = jobFileLack(db, kAlias); !lack.isEmpty())
        return refuseChecked(QStringLiteral("%1 is not a job file: %2. Nothing was loaded.").arg(shown, lack));
      const QString jobColumn = ColumnsOf(db, kAlias, QStringLiteral("tblJOB")).value(0);
      const qint64 jobs = RowCount(db, kAlias, QStringLiteral("tblJOB"));
      if (jobs == 0) return refuseChecked(QStringLiteral("No job is in file"));
      // A file of several jobs (a backup) would merge them all; only one job travels.
      if (jobs > 1)
        return refuseChecked(QFileInfo(shown).fileName() + QStringLiteral(" is not a Kelvane2 transfer file"));
      id = db::Scalar(db,
                      QStringLiteral("SELECT %1 FROM %2.[tblJOB] LIMIT 1").arg(db::QuoteIdentifier(jobColumn), kAlias))
               .toString();
      result.jobId = id;

      // Rows the job database would have to drop are not dropped unseen: the file is refused.
      if (const QStringList clashes = unstorableRows(db, id); !clashes.isEmpty())
        return refuseChecked(QStringLiteral("%1 cannot be loaded: rows of its job share a key that only one row "
                                            "may have, so only one of each could be stored:\n%2\nNothing was "
                                            "loaded. Correct the file and load it again.")
                                 .arg(shown, clashes.join(QLatin1Char('\n'))));
      endChecks();

      // Whatever of the stored job the file's version does not hold as it is would be lost (an
      // edit made since the file was saved as much as a row added or deleted): asked first. The
      // comparison and the job's fingerprint see the job database at one moment.
      // What tells, once the write lock is held, that nothing was committed since the
      // comparison began: the state of the travelling tables and of the file before it.
      const QByteArray before = db::ChangeStamp(db, schema::TravellingJobTables());
      const JobComparison comparison = CompareJob(db, id);
      const bool stored = comparison.stored;
      const QString& storedId = comparison.storedId;  // the job number as the job database spells it
      const qint64 bhas = comparison.bhas, days = comparison.days;
      const QStringList lost = changeLines(comparison);
      if (stored && (bhas < 0 || days < 0 || !lost.isEmpty()) &&
          MsgBox(overwriteQuestion(id, bhas, days, lost), Buttons::YesNo, Icon::None, QString(), 2) !=
              platform::Answer::Yes) {
        s->context.CurrentJobID = storedId;
        result.declined = true;
        return result;
      }

      // One transaction: a table that cannot be loaded undoes the whole load, so a stored
      // job is never left half replaced. A table the file lacks (an older version) keeps
      // the stored rows and is named in the message.
      db::Transaction t(db);
      // Edits committed since the comparison (another program's while the tables were compared
      // or the question was open, or this program's own) were neither compared nor asked about:
      // loading over them would lose them unseen. Unless the stamp taken before the comparison
      // vouches that nothing was written since (by another program, or on this program's own
      // connection), the job's fingerprint is taken again.
      if (!db::StillStamped(db, schema::TravellingJobTables(), before) &&
          JobFingerprint(db, id) != comparison.fingerprint) {
        t.rollback();
        s->context.CurrentJobID = stored ? storedId : id;
        return refuse(result, QStringLiteral("%1 was not loaded: another program changed the job %2 in the job "
                                             "database meanwhile, and nothing was changed. Load the file again to "
                                             "see what loading it would change now.")
                                  .arg(shown, id));
      }
      // Rows left by a job whose record was deleted would stand beside the loaded ones (and
      // double its hours and items): a job without its record is removed whole first. Where the
      // comparison found none (a new job), there are none now: the fingerprint vouches that the
      // job's rows are as compared.
      if (!stored && comparison.anyRows) jobs::DeleteJob(db, id);
      std::optional<QString> latest;  // StoredLatestDay, read when a table needs it
      // The tables whose rows the file holds as they are stored stay as they are (the job is
      // as it was compared: its fingerprint above).
      QSet<QString> same;
      for (const ComparedTable& t : comparison.tables)
        if (t.same) same.insert(t.table->name);
      for (const TravellingTable& table : TransferTables()) {
        const SharedTable shared = SharedTableOf(db, table.name);
        if (!shared.inAttached) {
          result.failures << failureLine(
              db, table.copyLabel,
              db::DbError(QStringLiteral("The table %1 is missing from the file.").arg(table.name)));
          continue;
        }
        if (!shared.inMain) throw db::DbError(QStringLiteral("The job database has no table %1.").arg(table.name));
        if (same.contains(table.name)) continue;
        const QString name = db::QuoteIdentifier(table.name);
        const QString key = db::QuoteIdentifier(schema::JobKey(table.name));
        try {
          if (shared.columns.isEmpty()) throw db::DbError(QStringLiteral("no such table: %1").arg(table.name));
          // The columns of the job database the file lacks (an earlier version's file).
          const QStringList kept = stored ? KeptColumns(db, table.name, shared) : QStringList();
          if (kept.isEmpty()) {
            // The stored job is replaced as a whole: rows of its old version left in tables
            // without keys would otherwise stand beside the new ones.
            if (stored)
              db::Run(db, QStringLiteral("DELETE FROM main.%1 WHERE %2 = ? COLLATE NOCASE").arg(name, key), {id});
            db::Run(
                db,
                shared.asStored
                    ? QStringLiteral("INSERT OR IGNORE INTO main.%1 SELECT * FROM %2.%1 WHERE %3 = ? COLLATE NOCASE")
                          .arg(name, kAlias, key)
                    : QStringLiteral(
                          "INSERT OR IGNORE INTO main.%1 (%2) SELECT %3 FROM %4.%1 WHERE %5 = ? COLLATE NOCASE")
                          .arg(name, shared.quoted, shared.copied, kAlias, key),
                {id});
          } else {
            // Each row of the file takes the place of the stored row it matches (paired anew
            // here, in the transaction) and keeps that row's values of the columns the file
            // lacks; a row the job did not hold has none.
            const ComparisonTables temp(db);
            if (!latest) latest = StoredLatestDay(db, id);
            const TableChange change = CompareTable(db, table.name, id, *latest);
            db::Exec(db, QStringLiteral("CREATE TABLE %1 (srow INTEGER, frow INTEGER)").arg(kPairedRows));
            {
              db::Statement pair(db, QStringLiteral("INSERT INTO %1 VALUES (?, ?)").arg(kPairedRows));
              for (const auto& [storedRow, fileRow] : change.pairs) {
                pair.bind(1, storedRow);
                pair.bind(2, fileRow);
                pair.run();
              }
            }
            db::Exec(
                db,
                QStringLiteral("CREATE TABLE %1 (frow INTEGER PRIMARY KEY, %2)").arg(kKeptValues, QuotedList(kept)));
            db::RunOnce(db, QStringLiteral("INSERT INTO %1 SELECT p.frow, %2 FROM %3 AS p JOIN main.%4 AS m "
                                           "ON m.rowid = p.srow")
                                .arg(kKeptValues, QuotedList(kept, QStringLiteral("m.")), kPairedRows, name));
            db::Run(db, QStringLiteral("DELETE FROM main.%1 WHERE %2 = ? COLLATE NOCASE").arg(name, key), {id});
            db::RunOnce(
                db, QStringLiteral("INSERT OR IGNORE INTO main.%1 (%2, %3) SELECT %4, %5 FROM %6 AS i "
                                   "LEFT JOIN %7 AS k ON k.frow = i.[kelvane_row] ORDER BY i.[kelvane_row]")
                        .arg(name, shared.quoted, QuotedList(kept), QuotedList(shared.columns, QStringLiteral("i.")),
                             QuotedList(kept, QStringLiteral("k.")), kIncomingRows, kKeptValues));
          }
        } catch (const db::DbError& e) {
          if (table.name == QLatin1String("tblBHAitems")) MsgBox(firstLine(e));
          throw db::DbError(table.copyLabel + QLatin1Char(' ') + firstLine(e));
        }
      }
      // The job keeps its number as stored where the file spells it in other letters.
      if (stored && storedId != id) {
        for (const TravellingTable& table : TransferTables())
          if (HasTable(db, QStringLiteral("main"), table.name))
            db::Run(db,
                    QStringLiteral("UPDATE main.%1 SET %2 = ? WHERE %2 = ? COLLATE NOCASE")
                        .arg(db::QuoteIdentifier(table.name), db::QuoteIdentifier(schema::JobKey(table.name))),
                    {storedId, id});
        id = storedId;
        result.jobId = id;
      }
      // Times of an older installation's activity rows take the stored form with the rows.
      schema::StoreActivityTimes(db, id);
      t.commit();
    } else {
      // Backups are written by this system alone: another program's file that happens to have
      // a job table would add rows nobody can vouch for.
      if (db::Scalar(db, QStringLiteral("PRAGMA %1.application_id").arg(kAlias)).toInt() != db::kApplicationId)
        return refuseChecked(
            QStringLiteral("%1 is not a backup of a job database of this system. Nothing was restored.").arg(shown));
      // What a load refuses, a restore refuses: its rows would be restored into no job or day.
      if (const QString lack = jobFileLack(db, kAlias); !lack.isEmpty())
        return refuseChecked(QStringLiteral("%1 is not a job file: %2. Nothing was restored.").arg(shown, lack));
      endChecks();
      db::Transaction t(db);
      for (const TravellingTable& table : TransferTables()) {
        db::Savepoint step(db);
        try {
          const SharedTable shared = SharedTableOf(db, table.name);
          const QStringList& columns = shared.columns;
          if (columns.isEmpty()) throw db::DbError(QStringLiteral("no such table: %1").arg(table.name));
          const QString name = db::QuoteIdentifier(table.name);
          const QString key = db::QuoteIdentifier(schema::JobKey(table.name));
          QStringList keys;
          for (const QString& c : RestoreKey(table.name))
            if (columns.contains(c, Qt::CaseInsensitive)) keys << c;
          if (keys.isEmpty()) keys << schema::JobKey(table.name);
          // The keys stored before the restore are set aside first, each column compared as the
          // table compares it: a statement that read the table it writes would have SQLite copy
          // every row of the backup aside before the first went in (three times the plain copy).
          QStringList definitions, match;
          for (const QString& c : keys) {
            definitions << columnDefinition(db, table.name, c);
            match << QStringLiteral("m.%1 IS s.%1").arg(db::QuoteIdentifier(c));
          }
          db::Exec(db, QStringLiteral("CREATE TABLE %1 (%2)")
                           .arg(db::TempTable(kStoredKeys), definitions.join(QStringLiteral(", "))));
          db::Exec(db, QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                           .arg(db::TempTable(kStoredKeys + QStringLiteral("_index")), db::QuoteIdentifier(kStoredKeys),
                                QuotedList(keys)));
          db::Run(db, QStringLiteral("INSERT INTO %1 SELECT DISTINCT %2 FROM main.%3")
                          .arg(db::TempTable(kStoredKeys), QuotedList(keys), name));
          QString sql = QStringLiteral(
                            "INSERT OR IGNORE INTO main.%1 (%2) SELECT %3 FROM %4.%1 AS s WHERE NOT EXISTS "
                            "(SELECT 1 FROM %5 AS m WHERE %6)")
                            .arg(name, shared.quoted, shared.copiedFromS, kAlias, db::TempTable(kStoredKeys),
                                 match.join(QStringLiteral(" AND ")));
          if (table.onlyListedJobs)
            sql += QStringLiteral(" AND s.%1 IN (SELECT [Job ID] FROM %2.[tblJOB])").arg(key, kAlias);
          const qint64 added = db::Run(db, sql);
          db::Exec(db, QStringLiteral("DROP TABLE %1").arg(db::TempTable(kStoredKeys)));
          if (added > 0) result.added << qMakePair(table.caption, added);
          step.release();
        } catch (const db::DbError& e) {
          result.failures << failureLine(db, table.wholeLabel, e);
        }
      }
      t.commit();
    }
  } catch (const db::DbError& e) {
    result.databaseMoved = e.nameMoved();
    if (result.databaseMoved && moved == MovedDatabase::LeftToCaller) {
      result.error = e.message();
      return result;
    }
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
  if (!unknown.isEmpty())
    MsgBox(QStringLiteral("%1 holds what this version of the program does not know; it was not loaded:\n%2")
               .arg(shown, unknown.join(QLatin1Char('\n'))),
           Buttons::OK, Icon::Information);
  return result;
}

// A transfer file or backup as a database of ours in a temporary folder: one of an earlier
// installation (Jet format) converted, one of ours copied through the engine as it stands
// (db::CopyDatabaseFile). Loads and listings read such a copy, and the user's file is only ever
// read: the engine writes to a file attached to the job database's connection at the end of a write
// transaction (its header) even when nothing of it changed, and leaves a log and shared memory
// beside a file in WAL mode that it opens read-only.
class ReadableCopy {
 public:
  // In a temporary folder of its own, or in `shared` (a batch's, one folder for all its files).
  explicit ReadableCopy(const QString& path, std::shared_ptr<QTemporaryDir> shared = nullptr)
      : shared_(std::move(shared)) {
    if (jet::IsJetFile(path)) {
      if (!makeFolder(path)) return;
      copy_ = fileInFolder(QStringLiteral("converted"));
      report_ = jet::ConvertJetFile(path, copy_, jet::ConversionKind::TransferFile);
      if (!report_.done) error_ = report_.error;
      unreadable_ = jet::UnreadableValuesMessage(path, report_);
      return;
    }
    error_ = db::CheckDatabaseFile(path);
    if (!error_.isEmpty() || !makeFolder(path)) return;
    // Through the engine, on a read-only connection: the committed state of one moment, its
    // log's pages included, never a mix of the file and a log copied after another commit. A
    // private copy lives for one command: nothing of it needs to reach the disk before it is
    // read.
    const QString copy = fileInFolder(QStringLiteral("copy"));
    if (!db::CopyDatabaseFile(path, copy, &error_, db::CopyKind::Private)) return;
    copy_ = copy;
  }
  ~ReadableCopy() {
    if (copy_.isEmpty()) return;
    db::Close(copy_);
    // A copy in a batch's folder goes now; a folder of its own goes with it.
    if (shared_) db::RemoveDatabaseFile(copy_);
  }
  ReadableCopy(const ReadableCopy&) = delete;
  ReadableCopy& operator=(const ReadableCopy&) = delete;
  QString path() const { return copy_; }
  QString error() const { return error_; }
  QString unreadable() const { return unreadable_; }

 private:
  bool makeFolder(const QString& path) {
    if (shared_ && shared_->isValid()) return true;
    shared_.reset();
    // Named after this program, so that a later start removes it should the program be killed
    // while the copy is in use.
    dir_.emplace(platform::OwnedTempFolderTemplate(QStringLiteral("copy")));
    if (dir_->isValid()) return true;
    error_ = QStringLiteral("No temporary folder is available to read %1.").arg(path);
    return false;
  }
  QString fileInFolder(const QString& stem) const {
    if (!shared_) return dir_->filePath(stem + QStringLiteral(".mdb"));
    static std::atomic<int> next{0};
    return shared_->filePath(QStringLiteral("%1-%2.mdb").arg(stem).arg(++next));
  }
  std::shared_ptr<QTemporaryDir> shared_;
  std::optional<QTemporaryDir> dir_;
  QString copy_, error_, unreadable_;
  jet::ConversionReport report_;
};

TransferResult loadCopy(const QString& source, const ReadableCopy& copy, const QString& target, Session* s,
                        MovedDatabase moved = MovedDatabase::Said) {
  if (!copy.error().isEmpty()) return refuse(TransferResult{}, copy.error());
  if (!copy.unreadable().isEmpty()) MsgBox(copy.unreadable(), Buttons::OK, Icon::Exclamation);
  return loadDatabaseFile(copy.path(), source, target, s, moved);
}

TransferResult loadFile(const QString& source, const QString& target, Session* s,
                        MovedDatabase moved = MovedDatabase::Said) {
  if (SameFile(source, target))
    return refuse(TransferResult{}, QStringLiteral("%1 is the job database itself.").arg(source));
  const ReadableCopy copy(source);
  return loadCopy(source, copy, target, s, moved);
}

TransferFileInfo readCopy(const ReadableCopy& copy) {
  if (!copy.error().isEmpty()) throw db::DbError(copy.error());
  // A connection of its own, read-only.
  ReadOnlyConnection connection(copy.path());
  const QSqlDatabase& c = connection.db();
  // One read for the few questions, instead of a lock and a look for a journal each (on this
  // connection of its own, which the program's transaction bookkeeping need not know).
  struct OneRead {
    QSqlDatabase db;
    explicit OneRead(const QSqlDatabase& d) : db(d) { db.transaction(); }
    ~OneRead() { db.rollback(); }
    OneRead(const OneRead&) = delete;
    OneRead& operator=(const OneRead&) = delete;
  } read(c);
  TransferFileInfo info;
  info.notAJobFile = jobFileLack(c, QStringLiteral("main"));
  if (!info.notAJobFile.isEmpty()) return info;
  info.jobRows = db::Scalar(c, QStringLiteral("SELECT count(*) FROM [tblJOB]")).toInt();
  if (info.jobRows == 0) return info;
  {
    // Read straight, by column name: the driver's record of the row's some 200 fields would cost
    // more than the rest of the listing's reading.
    db::Statement q(c, QStringLiteral("SELECT * FROM [tblJOB] LIMIT 1"));
    if (!q.step()) return info;
    auto field = [&](const char* f) {
      for (int i = 0; i < q.columnCount(); ++i)
        if (q.columnName(i).compare(QLatin1String(f), Qt::CaseInsensitive) == 0) return q.text(i);
      return QString();
    };
    info.jobId = q.text(0);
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

}  // namespace

struct JobFileCopy::Private {
  Private(const QString& f, std::shared_ptr<QTemporaryDir> folder)
      : file(f), stamp(JobFileStamp(f)), copy(f, std::move(folder)) {}
  QString file;
  QByteArray stamp;  // taken before the copy: a change while it is made shows
  ReadableCopy copy;
};

JobFileCopy::JobFileCopy(const QString& file, std::shared_ptr<QTemporaryDir> folder)
    : d_(std::make_unique<Private>(file, std::move(folder))) {}
JobFileCopy::~JobFileCopy() = default;
const QString& JobFileCopy::file() const { return d_->file; }
const QByteArray& JobFileCopy::stamp() const { return d_->stamp; }
QString JobFileCopy::path() const { return d_->copy.path(); }
QString JobFileCopy::error() const { return d_->copy.error(); }
QString JobFileCopy::unreadable() const { return d_->copy.unreadable(); }
bool JobFileCopy::current() const { return JobFileStamp(d_->file) == d_->stamp; }

// "-" stands for a log or journal that is missing.
QByteArray JobFileStamp(const QString& path) {
  QByteArray stamp;
  for (const char* suffix : {"", "-wal", "-journal"}) {
    const QByteArray file = platform::FileStamp(path + QLatin1String(suffix));
    stamp += (file.isEmpty() ? QByteArray("-") : file) + ';';
  }
  return stamp;
}

TransferResult LoadJobFile(const JobFileCopy& copy, const QString& target, Session& s, MovedDatabase moved) {
  if (!copy.current()) return CopyJobData(copy.file(), target, false, s, moved);
  if (SameFile(copy.file(), target))
    return refuse(TransferResult{}, QStringLiteral("%1 is the job database itself.").arg(copy.file()));
  return loadCopy(copy.file(), copy.d_->copy, target, &s, moved);
}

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

TransferResult CopyJobData(const QString& source, const QString& target, bool create, Session& s, MovedDatabase moved) {
  if (create) {
    const QString id = s.context.CurrentJobID;
    return writeFile(source, target, &id);
  }
  return loadFile(source, target, &s, moved);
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
  const ReadableCopy copy(file);
  return readCopy(copy);
}

TransferFileInfo ReadTransferFile(const JobFileCopy& copy) { return readCopy(copy.d_->copy); }

}  // namespace kelvane::exchange
