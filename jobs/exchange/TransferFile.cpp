#include "jobs/exchange/TransferFile.h"

#include <sqlite3.h>

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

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

// The latest day of a job as one database holds it, "yyyy-MM-dd": the latest date of its
// dated travelling rows (days, activity, cost lines, returns, returned serials); empty when it
// has none.
QString latestDay(const QSqlDatabase& db, const QString& schemaName, const QString& id) {
  QStringList parts;
  QVariantList values;
  for (const TravellingTable& table : TransferTables()) {
    const schema::Table* definition = schema::FindTable(table.name);
    if (!definition || !HasTable(db, schemaName, table.name)) continue;
    const QStringList columns = ColumnsOf(db, schemaName, table.name);
    for (const schema::Column& c : definition->columns)
      if (c.type == schema::FieldType::Date && columns.contains(c.name, Qt::CaseInsensitive)) {
        parts << QStringLiteral("SELECT max(substr(%1, 1, 10)) AS d FROM %2.%3 WHERE %4 = ? COLLATE NOCASE")
                     .arg(db::QuoteIdentifier(c.name), schemaName, db::QuoteIdentifier(table.name),
                          db::QuoteIdentifier(schema::JobKey(table.name)));
        values << id;
        break;
      }
  }
  if (parts.isEmpty()) return QString();
  return db::Scalar(db, QStringLiteral("SELECT max(d) FROM (%1)").arg(parts.join(QStringLiteral(" UNION ALL "))),
                    values)
      .toString();
}

// The latest start of an activity of a job ("yyyy-MM-dd hh:mm").
QString latestActivity(const QSqlDatabase& db, const QString& schemaName, const QString& id) {
  QString latest;
  if (!HasTable(db, schemaName, QStringLiteral("tbljobdateitems"))) return latest;
  QSqlQuery q = db::Exec(db,
                         QStringLiteral("SELECT substr([DATE], 1, 10), [START TIME] FROM %1.[tbljobdateitems] "
                                        "WHERE [JOB ID] = ? COLLATE NOCASE")
                             .arg(schemaName),
                         {id});
  while (q.next()) {
    const QString at = q.value(0).toString() + QLatin1Char(' ') + schema::StoredTime(q.value(1).toString().trimmed());
    if (at > latest) latest = at;
  }
  return latest;
}

// The columns that tell one row of a table from the others of its job: the table's unique key,
// else its first look-up index (an activity's day and start, a BHA item's BHA and number), else
// the job alone.
QStringList rowIdentity(const QString& table) {
  const schema::Table* t = schema::FindTable(table);
  if (!t) return {};
  if (!t->uniqueKey.isEmpty()) return t->uniqueKey;
  if (!t->indexes.isEmpty()) return t->indexes.first();
  return {t->jobKey};
}

bool isActivityTime(const QString& table, const QString& column) {
  return table.compare(QLatin1String("tbljobdateitems"), Qt::CaseInsensitive) == 0 &&
         (column.compare(QLatin1String("START TIME"), Qt::CaseInsensitive) == 0 ||
          column.compare(QLatin1String("END TIME"), Qt::CaseInsensitive) == 0);
}

// The select list that copies the columns of `table` from the file as the load writes them
// (CopiedList), with an activity time written "0600" in the stored form "06:00".
QString loadedList(const QString& table, const QStringList& columns, const QString& prefix = QString()) {
  QStringList items;
  for (const QString& c : columns)
    items << (isActivityTime(table, c) ? schema::StoredTimeSql(prefix + db::QuoteIdentifier(c))
                                       : CopiedList(table, {c}, prefix));
  return items.join(QStringLiteral(", "));
}

// A value as two rows are compared by: an activity time in the stored form, the job number as
// its key compares it (without regard to case), any other as it is.
QString comparedValue(const QString& table, const QString& column, const QString& prefix = QString()) {
  const QString quoted = prefix + db::QuoteIdentifier(column);
  if (isActivityTime(table, column)) return schema::StoredTimeSql(quoted);
  if (column.compare(schema::JobKey(table), Qt::CaseInsensitive) == 0) return QStringLiteral("upper(%1)").arg(quoted);
  return quoted;
}

// The function that makes the key by which rows are matched: each value with its type, a real
// by its exact bits and a text by its bytes, so that two rows match only when every value would
// be stored alike (letter case too, which the columns' own comparison ignores). A first
// argument of 1 makes letters of texts upper case, for a row's identity, which the table's key
// compares without regard to case. Made in one pass: building it of quote() and || costs as
// much as the rest of a load.
constexpr const char* kRowKeyFunction = "kelvane_row_key";

void RowKey(sqlite3_context* context, int count, sqlite3_value** values) {
  const bool anyCase = count > 0 && sqlite3_value_int(values[0]) != 0;
  std::string key;
  const auto append = [&key](const void* bytes, std::size_t size) {
    key.append(static_cast<const char*>(bytes), size);
  };
  for (int i = 1; i < count; ++i) {
    sqlite3_value* v = values[i];
    const int type = sqlite3_value_type(v);
    key.push_back(char(type));
    if (type == SQLITE_INTEGER) {
      const sqlite3_int64 x = sqlite3_value_int64(v);
      append(&x, sizeof x);
    } else if (type == SQLITE_FLOAT) {
      const double x = sqlite3_value_double(v);
      append(&x, sizeof x);
    } else if (type == SQLITE_TEXT || type == SQLITE_BLOB) {
      const void* bytes = type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_value_text(v)) : sqlite3_value_blob(v);
      const int size = sqlite3_value_bytes(v);
      append(&size, sizeof size);
      const std::size_t at = key.size();
      if (size > 0) append(bytes, std::size_t(size));
      if (anyCase && type == SQLITE_TEXT)
        for (std::size_t j = at; j < key.size(); ++j)
          if (key[j] >= 'a' && key[j] <= 'z') key[j] = char(key[j] - 'a' + 'A');
    }
  }
  sqlite3_result_blob(context, key.data(), int(key.size()), SQLITE_TRANSIENT);
}

// The key of a row over `columns`, as an SQL expression (a function takes at most 127
// arguments: longer rows nest).
QString rowKeySql(const QString& table, const QStringList& columns, bool anyCase) {
  constexpr int kPerCall = 100;
  QString inner;
  for (int at = 0; at < columns.size() || at == 0; at += kPerCall) {
    QStringList arguments{QString::number(anyCase ? 1 : 0)};
    if (!inner.isEmpty()) arguments << inner;
    for (const QString& c : columns.mid(at, kPerCall)) arguments << comparedValue(table, c);
    inner = QStringLiteral("%1(%2)").arg(QLatin1String(kRowKeyFunction), arguments.join(QStringLiteral(", ")));
  }
  return inner;
}

const QString kIncoming = QStringLiteral("temp.[kelvane_incoming]");
const QString kPairs = QStringLiteral("temp.[kelvane_pairs]");
const QString kKept = QStringLiteral("temp.[kelvane_kept]");

// The temporary tables of one table's comparison, gone when it ends.
class ComparisonTables {
 public:
  explicit ComparisonTables(const QSqlDatabase& db) : db_(db) { drop(); }
  ~ComparisonTables() {
    try {
      drop();
    } catch (const db::DbError&) {
    }
  }
  ComparisonTables(const ComparisonTables&) = delete;
  ComparisonTables& operator=(const ComparisonTables&) = delete;

 private:
  void drop() {
    for (const QString& t : {kIncoming, kPairs, kKept}) db::Exec(db_, QStringLiteral("DROP TABLE IF EXISTS %1").arg(t));
  }
  QSqlDatabase db_;
};

// How the stored job's rows of one table and the file's meet.
struct TableChange {
  qint64 stored = 0;     // the job's rows stored
  qint64 inFile = 0;     // the job's rows in the file
  qint64 differing = 0;  // stored rows without an equal row in the file (edited or added here)
  qint64 back = 0;       // rows of the file the job lacks, deleted here since
  qint64 later = 0;      // rows of the file the job lacks, taken after it
  // Whether `later` counts survey stations below the job's deepest of their curve and below
  // its drilled depth (else rows after its latest day).
  bool laterByDepth = false;
  // The stored row (rowid) each row of the file (its number in kIncoming) takes the place of.
  QList<QPair<qint64, qint64>> pairs;
  // The columns of the stored table the file lacks, whose values the load keeps on their rows.
  QStringList kept;
  // Those values of stored rows edited in the file that cannot be kept: the file holds several
  // rows the stored row may have become, and which one cannot be told. One entry per stored
  // row (`COmment "MWD"`).
  QStringList lost;
  // Whether loading would change what the job holds now (rows only added after it change
  // nothing of it).
  bool changesJob() const { return differing > 0 || back > 0; }
};

// The columns of the stored table that the file lacks (a file of an earlier version): their
// stored values are kept on the rows the file's rows take the place of.
QStringList keptColumns(const QSqlDatabase& db, const QString& table, const SharedTable& shared) {
  QStringList kept;
  const schema::Table* definition = schema::FindTable(table);
  for (const QString& c : ColumnsOf(db, QStringLiteral("main"), table)) {
    const auto* field = definition ? definition->find(c) : nullptr;
    if (!shared.columns.contains(c, Qt::CaseInsensitive) && !(field && field->autoNumber)) kept << c;
  }
  return kept;
}

// Pairs the rows of one identity that are left on both sides once equal rows are paired (a
// curve's stations, a day's cost lines): the stored rows (by rowid) with the file's (by their
// number in kIncoming). A stored row and a file row that have more values in common with each
// other than with any other row of the group are the same row, edited; pairing repeats over
// what is left. Rows left undecided then are paired in order where that moves no value of the
// columns the file lacks (the stored rows hold none, or all the same and every file row gets
// them); otherwise none of those stored values is kept and each is named as lost.
class EditedRows {
 public:
  struct Group {
    QList<QPair<qint64, qint64>> pairs;
    QStringList lost;
    QList<qint64> unpaired;  // file rows that are no stored row's edit, in the order given
  };

  EditedRows(const QSqlDatabase& db, const QString& table, const QStringList& scored, const QStringList& kept)
      : db_(db), table_(table), scored_(scored), kept_(kept) {}

  // `file` in the order in which its rows are preferred as edits.
  Group pair(const QList<qint64>& stored, const QList<qint64>& file) {
    Group g;
    std::vector<qint64> s(stored.cbegin(), stored.cend()), f(file.cbegin(), file.cend());
    while (!s.empty() && !f.empty()) {
      if (s.size() == 1 && f.size() == 1) {
        g.pairs << qMakePair(s[0], f[0]);
        s.clear();
        f.clear();
        break;
      }
      // Held by value: reading a row's values adds to the cache, whose entries move as it grows.
      std::vector<QList<QByteArray>> sv, fv;
      for (const qint64 r : s) sv.push_back(values(storedValues_, r, true));
      for (const qint64 r : f) fv.push_back(values(fileValues_, r, false));
      struct Best {
        int score = -1;
        std::size_t at = 0;
        int ties = 0;
        void offer(int score_, std::size_t at_) {
          if (score_ > score) *this = Best{score_, at_, 1};
          else if (score_ == score) ++ties;
        }
      };
      std::vector<Best> sBest(s.size()), fBest(f.size());
      for (std::size_t i = 0; i < s.size(); ++i)
        for (std::size_t j = 0; j < f.size(); ++j) {
          int score = 0;
          const qsizetype n = std::min(sv[i].size(), fv[j].size());
          for (qsizetype c = 0; c < n; ++c) score += sv[i].at(c) == fv[j].at(c) ? 1 : 0;
          sBest[i].offer(score, j);
          fBest[j].offer(score, i);
        }
      std::vector<bool> sTaken(s.size()), fTaken(f.size());
      bool any = false;
      for (std::size_t i = 0; i < s.size(); ++i) {
        const std::size_t j = sBest[i].at;
        if (sBest[i].ties == 1 && fBest[j].ties == 1 && fBest[j].at == i) {
          g.pairs << qMakePair(s[i], f[j]);
          sTaken[i] = fTaken[j] = true;
          any = true;
        }
      }
      if (!any) break;
      std::vector<qint64> sLeft, fLeft;
      for (std::size_t i = 0; i < s.size(); ++i)
        if (!sTaken[i]) sLeft.push_back(s[i]);
      for (std::size_t j = 0; j < f.size(); ++j)
        if (!fTaken[j]) fLeft.push_back(f[j]);
      s.swap(sLeft);
      f.swap(fLeft);
    }
    const std::size_t n = std::min(s.size(), f.size());
    bool none = true, same = true;
    QByteArray first;
    QStringList named;
    for (std::size_t i = 0; i < s.size() && !kept_.isEmpty(); ++i) {
      const Kept k = keptOf(s[i]);
      if (!k.named.isEmpty()) {
        none = false;
        named << k.named;
      }
      if (i == 0) first = k.key;
      else if (k.key != first) same = false;
    }
    if (none || (same && f.size() <= s.size())) {
      for (std::size_t i = 0; i < n; ++i) g.pairs << qMakePair(s[i], f[i]);
    } else {
      g.lost << named;
    }
    for (std::size_t j = n; j < f.size(); ++j) g.unpaired << f[j];
    return g;
  }

 private:
  struct Kept {
    QByteArray key;  // the values as the row key compares them
    QString named;   // the values held, for the question (empty when the row holds none)
  };

  // The scored columns' values of a row, each as the row key compares it (a shared copy).
  QList<QByteArray> values(QHash<qint64, QList<QByteArray>>& cache, qint64 row, bool storedSide) {
    const auto found = cache.constFind(row);
    if (found != cache.cend()) return *found;
    QList<QByteArray> list;
    if (!scored_.isEmpty()) {
      std::optional<db::Statement>& q = storedSide ? storedQuery_ : fileQuery_;
      if (!q) {
        QStringList keys;
        for (const QString& c : scored_)
          keys << QStringLiteral("%1(0, %2)").arg(QLatin1String(kRowKeyFunction), comparedValue(table_, c));
        q.emplace(db_, storedSide ? QStringLiteral("SELECT %1 FROM main.%2 WHERE rowid = ?")
                                        .arg(keys.join(QStringLiteral(", ")), db::QuoteIdentifier(table_))
                                  : QStringLiteral("SELECT %1 FROM %2 WHERE [kelvane_row] = ?")
                                        .arg(keys.join(QStringLiteral(", ")), kIncoming));
      }
      q->bind(1, row);
      if (q->step())
        for (int c = 0; c < scored_.size(); ++c) list << q->value(c).toByteArray();
      q->reset();
    }
    return *cache.insert(row, list);
  }

  Kept keptOf(qint64 row) {
    if (!keptQuery_)
      keptQuery_.emplace(db_, QStringLiteral("SELECT %1(0, %2), %2 FROM main.%3 WHERE rowid = ?")
                                  .arg(QLatin1String(kRowKeyFunction), QuotedList(kept_), db::QuoteIdentifier(table_)));
    Kept k;
    keptQuery_->bind(1, row);
    if (keptQuery_->step()) {
      k.key = keptQuery_->value(0).toByteArray();
      QStringList held;
      for (int c = 0; c < kept_.size(); ++c) {
        if (keptQuery_->isNull(c + 1)) continue;
        QString value = keptQuery_->text(c + 1).simplified();
        if (value.isEmpty()) continue;
        if (value.size() > 60) value = value.left(57) + QStringLiteral("...");
        held << QStringLiteral("%1 \"%2\"").arg(kept_[c], value);
      }
      k.named = held.join(QStringLiteral(", "));
    }
    keptQuery_->reset();
    return k;
  }

  QSqlDatabase db_;
  QString table_;
  QStringList scored_, kept_;
  QHash<qint64, QList<QByteArray>> storedValues_, fileValues_;
  std::optional<db::Statement> storedQuery_, fileQuery_, keptQuery_;
};

// Survey stations are taken going down, each once the bit has passed its depth. By curve
// number, the depth below which a station the stored job lacks was taken after it: the deepest
// station it holds of the curve, or the deepest depth its activity reached where that is deeper
// (above it, the station was taken on a stored day; a plan reaches deeper than drilled). No
// curve at all when the activity holds no depth: then the stored job cannot tell.
QHash<qint64, double> deepestStations(const QSqlDatabase& db, const QString& id) {
  QHash<qint64, double> deepest;
  double reached = 0;
  {
    db::Statement d(db, QStringLiteral("SELECT max(d) FROM (SELECT max([Start Depth]) AS d FROM main.[tbljobdateitems] "
                                       "WHERE [JOB ID] = ?1 COLLATE NOCASE UNION ALL SELECT max([End Depth]) FROM "
                                       "main.[tbljobdateitems] WHERE [JOB ID] = ?1 COLLATE NOCASE)"));
    d.bind(1, QVariant(id));
    if (!d.step() || !d.isNumber(0)) return deepest;
    reached = d.real(0);
  }
  db::Statement q(db, QStringLiteral("SELECT [curveno], max([MD]) FROM main.[tbljobsurveys] WHERE [Jobid] = ? "
                                     "COLLATE NOCASE AND [curveno] IS NOT NULL AND [MD] IS NOT NULL GROUP BY 1"));
  q.bind(1, QVariant(id));
  while (q.step())
    if (q.isNumber(0) && q.isNumber(1)) deepest.insert(qint64(q.real(0)), qMax(q.real(1), reached));
  return deepest;
}

// The first day on which the file's activity ran each BHA of the job, by BHA number.
QHash<qint64, QString> bhaFirstDays(const QSqlDatabase& db, const QString& id) {
  QHash<qint64, QString> days;
  const QString activity = QStringLiteral("tbljobdateitems");
  if (!HasTable(db, kAlias, activity)) return days;
  const QStringList columns = ColumnsOf(db, kAlias, activity);
  for (const char* needed : {"DATE", "BHA#", "JOB ID"})
    if (!columns.contains(QLatin1String(needed), Qt::CaseInsensitive)) return days;
  db::Statement q(db, QStringLiteral("SELECT [BHA#], min(substr([DATE], 1, 10)) FROM %1.[tbljobdateitems] "
                                     "WHERE [JOB ID] = ? COLLATE NOCASE AND [BHA#] IS NOT NULL GROUP BY 1")
                          .arg(kAlias));
  q.bind(1, QVariant(id));
  while (q.step())
    if (q.isNumber(0)) days.insert(qint64(q.real(0)), q.text(1));
  return days;
}

// The latest day the stored job reached: that of its dated rows, or the first day the file's
// activity ran a BHA the job still holds where that is later (the BHA was run, so its day was
// there, even when that day's record and activity were deleted here). Empty when the job holds
// nothing that tells a day: then nothing of the file lies after it.
QString storedLatestDay(const QSqlDatabase& db, const QString& id) {
  QString latest = latestDay(db, QStringLiteral("main"), id);
  const QHash<qint64, QString> firstDays = bhaFirstDays(db, id);
  if (firstDays.isEmpty()) return latest;
  QStringList parts;
  QVariantList values;
  for (const auto& [table, column] : {std::pair{"tblBHAINFO", "BHA #"}, std::pair{"tblBHAitems", "BHA #"},
                                      std::pair{"tblbhahydinputs", "BHA #"}, std::pair{"tblBHAMWDRuns", "BHA#"}}) {
    const QString name = QString::fromLatin1(table);
    if (!HasTable(db, QStringLiteral("main"), name)) continue;
    parts << QStringLiteral("SELECT %1 FROM main.%2 WHERE %3 = ? COLLATE NOCASE")
                 .arg(db::QuoteIdentifier(QString::fromLatin1(column)), db::QuoteIdentifier(name),
                      db::QuoteIdentifier(schema::JobKey(name)));
    values << id;
  }
  if (parts.isEmpty()) return latest;
  QSqlQuery q = db::Exec(db, parts.join(QStringLiteral(" UNION ")), values);
  while (q.next()) {
    bool ok = false;
    const qint64 bha = q.value(0).toLongLong(&ok);
    if (!ok) continue;
    const QString day = firstDays.value(bha);
    if (day > latest) latest = day;
  }
  return latest;
}

// Compares the job's rows of `table` in the job database and in the attached file. The file's
// rows are first written as the load writes them into kIncoming (main's column types, activity
// times in the stored form, numbered in file order). A stored row is paired first with a file
// row equal in every column both have, then with one of the same identity (an edit); file rows
// left over are rows the job lacks, which lie after its latest day `latest` when their own date
// (a day, an activity, a cost line, a return) or, for a BHA's rows and a casing run after a BHA,
// the first day the file's activity ran that BHA is later. A survey station has neither: one
// the job lacks was taken since when it lies below the deepest station the job holds of its
// curve and below the deepest depth its activity reached; above either, it was deleted here (a
// curve of which the job holds no station may have been deleted whole). Columns only main has
// are not compared: the file holds no value for them.
TableChange compareTable(const QSqlDatabase& db, const QString& table, const QString& id, const QString& latest) {
  const SharedTable shared = SharedTableOf(db, table);
  const schema::Table* definition = schema::FindTable(table);
  // Numbers the database hands out itself differ between the two sides without an edit.
  QStringList compared;
  for (const QString& c : shared.columns) {
    const auto* field = definition ? definition->find(c) : nullptr;
    if (!field || !field->autoNumber) compared << c;
  }
  QStringList identity;
  for (const QString& c : rowIdentity(table))
    if (compared.contains(c, Qt::CaseInsensitive)) identity << c;
  QString dateColumn, bhaColumn;
  if (definition)
    for (const schema::Column& c : definition->columns)
      if (c.type == schema::FieldType::Date && shared.columns.contains(c.name, Qt::CaseInsensitive)) {
        dateColumn = c.name;
        break;
      }
  if (table.compare(QLatin1String("tbljobdateitems"), Qt::CaseInsensitive) != 0)
    for (const QString& name : {QStringLiteral("BHA #"), QStringLiteral("BHA#"), QStringLiteral("Run_AFTER_BHA_no")})
      if (shared.columns.contains(name, Qt::CaseInsensitive)) bhaColumn = name;
  const bool byDepth = table.compare(QLatin1String("tbljobsurveys"), Qt::CaseInsensitive) == 0 &&
                       shared.columns.contains(QLatin1String("curveno"), Qt::CaseInsensitive) &&
                       shared.columns.contains(QLatin1String("MD"), Qt::CaseInsensitive);

  const QString name = db::QuoteIdentifier(table);
  const QString key = db::QuoteIdentifier(schema::JobKey(table));
  QStringList definitions;
  {
    QSqlQuery q = db::Exec(db, QStringLiteral("SELECT name, type FROM pragma_table_info(?, 'main')"), {table});
    QHash<QString, QString> types;
    while (q.next()) types.insert(q.value(0).toString().toLower(), q.value(1).toString());
    for (const QString& c : shared.columns)
      definitions << db::QuoteIdentifier(c) + QLatin1Char(' ') + types.value(c.toLower());
  }
  db::Exec(db, QStringLiteral("CREATE TABLE %1 ([kelvane_row] INTEGER PRIMARY KEY, %2)")
                   .arg(kIncoming, definitions.join(QStringLiteral(", "))));
  db::Run(db,
          QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4.%5 WHERE %6 = ? COLLATE NOCASE")
              .arg(kIncoming, shared.quoted, loadedList(table, shared.columns), kAlias, name, key),
          {id});

  db::RegisterFunction(db, kRowKeyFunction, -1, &RowKey);
  const QString row = rowKeySql(table, compared, false);
  const QString ident = rowKeySql(table, identity, true);
  struct Row {
    qint64 number;
    QByteArray text, identity;
    bool paired = false;
  };
  QList<Row> stored;
  QHash<QByteArray, QList<int>> storedByText;
  {
    db::Statement q(db, QStringLiteral("SELECT rowid, %1, %2 FROM main.%3 WHERE %4 = ? COLLATE NOCASE ORDER BY rowid")
                            .arg(row, ident, name, key));
    q.bind(1, QVariant(id));
    while (q.step()) {
      const QByteArray text = q.value(1).toByteArray();
      storedByText[text] << int(stored.size());
      stored << Row{q.integer(0), text, q.value(2).toByteArray()};
    }
  }
  TableChange change;
  change.stored = stored.size();
  change.laterByDepth = byDepth;
  const QHash<qint64, double> deepest = byDepth ? deepestStations(db, id) : QHash<qint64, double>();
  QList<Row> unpaired;
  QSet<qint64> later;            // unpaired file rows taken after the stored job
  QHash<QByteArray, int> taken;  // stored rows of each key paired so far
  {
    db::Statement q(
        db, QStringLiteral("SELECT [kelvane_row], %1, %2, %3, %4, %5 FROM %6 ORDER BY [kelvane_row]")
                .arg(row, ident,
                     dateColumn.isEmpty() ? QStringLiteral("NULL")
                                          : QStringLiteral("substr(%1, 1, 10)").arg(db::QuoteIdentifier(dateColumn)),
                     bhaColumn.isEmpty() ? QStringLiteral("NULL") : db::QuoteIdentifier(bhaColumn),
                     byDepth ? QStringLiteral("[curveno], [MD]") : QStringLiteral("NULL, NULL"), kIncoming));
    QHash<qint64, QString> firstDays;
    bool firstDaysRead = false;
    while (q.step()) {
      ++change.inFile;
      const qint64 number = q.integer(0);
      const QByteArray text = q.value(1).toByteArray();
      const auto match = storedByText.constFind(text);
      int& used = taken[text];
      if (match != storedByText.cend() && used < match->size()) {
        Row& s = stored[(*match)[used++]];
        s.paired = true;
        change.pairs << qMakePair(s.number, number);
        continue;
      }
      if (byDepth) {
        const auto curve = q.isNumber(5) ? deepest.constFind(qint64(q.real(5))) : deepest.cend();
        if (curve != deepest.cend() && q.isNumber(6) && q.real(6) > *curve) later.insert(number);
      } else {
        QString day = q.text(3);
        if (day.isEmpty() && q.isNumber(4)) {
          if (!firstDaysRead) firstDays = bhaFirstDays(db, id);
          firstDaysRead = true;
          day = firstDays.value(qint64(q.real(4)));
        }
        if (!day.isEmpty() && !latest.isEmpty() && day > latest) later.insert(number);
      }
      unpaired << Row{number, text, q.value(2).toByteArray()};
    }
  }
  change.differing = change.stored - change.pairs.size();
  change.kept = keptColumns(db, table, shared);

  // The rows left on both sides are paired within their identity: a row edited since.
  QHash<QByteArray, QList<qint64>> storedByIdentity;
  for (const Row& s : stored)
    if (!s.paired) storedByIdentity[s.identity] << s.number;
  QList<QByteArray> identities;  // in the order the file first holds them
  QHash<QByteArray, QList<qint64>> fileByIdentity;
  for (const Row& f : unpaired) {
    QList<qint64>& same = fileByIdentity[f.identity];
    if (same.isEmpty()) identities << f.identity;
    same << f.number;
  }
  QStringList scored;  // the columns that tell rows of one identity apart
  for (const QString& c : compared)
    if (!identity.contains(c, Qt::CaseInsensitive)) scored << c;
  EditedRows edited(db, table, scored, change.kept);
  for (const QByteArray& id : identities) {
    QList<qint64> files = fileByIdentity.value(id);
    // A row taken after the stored job is new, never an edit: the others are paired first.
    std::stable_partition(files.begin(), files.end(), [&later](qint64 f) { return !later.contains(f); });
    const EditedRows::Group group = edited.pair(storedByIdentity.value(id), files);
    change.pairs << group.pairs;
    change.lost << group.lost;
    for (const qint64 f : group.unpaired)
      if (later.contains(f)) ++change.later;
      else ++change.back;
  }
  return change;
}

// What the attached file holds that this version does not know, and a load leaves out: its
// tables the job database has no definition of, and the columns of the travelling tables that
// the job database lacks. One line for the tables, one for each table's columns.
QStringList unknownParts(const QSqlDatabase& db) {
  QStringList lines, tables;
  QSqlQuery q = db::Exec(db, QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'table' AND name NOT "
                                            "LIKE 'sqlite!_%' ESCAPE '!' ORDER BY rowid")
                                 .arg(kAlias));
  while (q.next()) {
    const QString name = q.value(0).toString();
    if (!schema::FindTable(name)) tables << name;
  }
  if (!tables.isEmpty()) lines << QStringLiteral("tables: %1").arg(tables.join(QStringLiteral(", ")));
  for (const TravellingTable& table : TransferTables()) {
    const SharedTable shared = SharedTableOf(db, table.name);
    if (!shared.inMain || !shared.inAttached) continue;
    QStringList columns;
    for (const QString& c : ColumnsOf(db, kAlias, table.name))
      if (!shared.columns.contains(c, Qt::CaseInsensitive)) columns << c;
    if (!columns.isEmpty()) lines << QStringLiteral("%1: %2").arg(table.name, columns.join(QStringLiteral(", ")));
  }
  return lines;
}

// The rows of the file's job that the job database cannot store: rows of a table with a unique
// key that another row of the file has too (the key compares without regard to case: a day
// recorded twice, serials "S1" and "s1"). One line per key so held, naming the table and the
// key's values; empty when every row can be stored.
QStringList unstorableRows(const QSqlDatabase& db, const QString& id) {
  QStringList lines;
  for (const TravellingTable& table : TransferTables()) {
    const schema::Table* definition = schema::FindTable(table.name);
    if (!definition || definition->uniqueKey.isEmpty() || !HasTable(db, kAlias, table.name)) continue;
    const QStringList columns = ColumnsOf(db, kAlias, table.name);
    QStringList values, grouped, present;
    for (const QString& c : definition->uniqueKey) {
      if (!columns.contains(c, Qt::CaseInsensitive)) {
        values.clear();
        break;
      }
      const QString value = CopiedList(table.name, {c});
      values << value;
      grouped << value + QStringLiteral(" COLLATE NOCASE");
      present << value + QStringLiteral(" IS NOT NULL");
    }
    if (values.isEmpty()) continue;
    QSqlQuery q = db::Exec(db,
                           QStringLiteral("SELECT %1, count(*) FROM %2.%3 WHERE %4 = ? COLLATE NOCASE AND %5 "
                                          "GROUP BY %6 HAVING count(*) > 1")
                               .arg(values.join(QStringLiteral(", ")), kAlias, db::QuoteIdentifier(table.name),
                                    db::QuoteIdentifier(schema::JobKey(table.name)),
                                    present.join(QStringLiteral(" AND ")), grouped.join(QStringLiteral(", "))),
                           {id});
    while (q.next()) {
      QStringList key;
      for (int i = 0; i < definition->uniqueKey.size(); ++i)
        if (definition->uniqueKey[i].compare(schema::JobKey(table.name), Qt::CaseInsensitive) != 0)
          key << QStringLiteral("%1 %2").arg(definition->uniqueKey[i], q.value(i).toString());
      lines << QStringLiteral("%1: %2 rows with %3")
                   .arg(table.caption)
                   .arg(q.value(values.size()).toLongLong())
                   .arg(key.join(QStringLiteral(", ")));
    }
  }
  return lines;
}

// A number that changes whenever another connection (another program) commits to the job
// database, and only then.
qint64 dataVersion(const QSqlDatabase& db) {
  return db::Scalar(db, QStringLiteral("PRAGMA main.data_version")).toLongLong();
}

// A fingerprint of the job's travelling rows in the job database, every value and the row it
// is on: what a load compared the file with, checked again once it holds the write lock.
QByteArray jobFingerprint(const QSqlDatabase& db, const QString& id) {
  db::RegisterFunction(db, kRowKeyFunction, -1, &RowKey);
  QCryptographicHash hash(QCryptographicHash::Sha1);
  for (const TravellingTable& table : TransferTables()) {
    if (!HasTable(db, QStringLiteral("main"), table.name)) continue;
    const QStringList columns = ColumnsOf(db, QStringLiteral("main"), table.name);
    if (columns.isEmpty()) continue;
    db::Statement q(db, QStringLiteral("SELECT rowid, %1 FROM main.%2 WHERE %3 = ? COLLATE NOCASE ORDER BY rowid")
                            .arg(rowKeySql(table.name, columns, false), db::QuoteIdentifier(table.name),
                                 db::QuoteIdentifier(schema::JobKey(table.name))));
    q.bind(1, QVariant(id));
    hash.addData(table.name.toUtf8());
    while (q.step()) {
      const qint64 row = q.integer(0);
      hash.addData(QByteArrayView(reinterpret_cast<const char*>(&row), sizeof row));
      hash.addData(q.value(1).toByteArray());
    }
  }
  return hash.result();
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
         QStringLiteral(": the file lacks %1, and which of its rows %2 would be lost: %3")
             .arg(c.kept.join(QStringLiteral(", ")),
                  c.lost.size() == 1
                      ? QStringLiteral("1 edited stored row became cannot be told; its values")
                      : QStringLiteral("%1 edited stored rows became cannot be told; their values").arg(c.lost.size()),
                  named.join(QStringLiteral("; ")));
}

// What loading the file would change in the stored job: one line for every travelling table
// it would change, then the latest day and activity when the stored job's are later; empty
// when the file holds the stored job as it is (and at most rows taken after it: after its
// latest day, survey stations below its deepest). A stored row the file lacks or holds
// otherwise would be lost; a row the file holds that the job lacks, unless it was taken after
// the stored job, was deleted here since (a deletion is an edit too). A table the file lacks keeps its stored rows (it is not loaded), and so do the
// columns the file lacks.
QStringList wouldChange(const QSqlDatabase& db, const QString& id) {
  const QString latest = storedLatestDay(db, id);
  QStringList lines;
  bool changes = false;
  for (const TravellingTable& table : TransferTables()) {
    const SharedTable shared = SharedTableOf(db, table.name);
    if (!shared.inAttached || !shared.inMain || shared.columns.isEmpty()) continue;
    const ComparisonTables temp(db);
    const TableChange change = compareTable(db, table.name, id, latest);
    changes = changes || change.changesJob();
    if (change.changesJob() || change.later > 0) lines << changeLine(table, change);
    if (!change.lost.isEmpty()) lines << lostLine(table, change);
  }
  if (!changes) return {};
  const QString fileDay = latestDay(db, kAlias, id);
  if (latest > fileDay)
    lines << QStringLiteral("Latest day: %1 stored, %2 in the file")
                 .arg(latest, fileDay.isEmpty() ? QStringLiteral("none") : fileDay);
  const QString storedActivity = latestActivity(db, QStringLiteral("main"), id);
  const QString fileActivity = latestActivity(db, kAlias, id);
  if (storedActivity > fileActivity)
    lines << QStringLiteral("Latest activity: %1 stored, %2 in the file")
                 .arg(storedActivity, fileActivity.isEmpty() ? QStringLiteral("none") : fileActivity);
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

  QStringList unknown;
  try {
    AttachedDatabase file(db, source);
    if (!HasTable(db, kAlias, QStringLiteral("tblJOB")))
      return refuse(result, s ? QStringLiteral("%1 is not a job transfer file.").arg(shown)
                              : QStringLiteral("%1 holds no job data. Nothing was restored.").arg(shown));

    unknown = unknownParts(db);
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

      // Rows the job database would have to drop are not dropped unseen: the file is refused.
      if (const QStringList clashes = unstorableRows(db, id); !clashes.isEmpty())
        return refuse(result, QStringLiteral("%1 cannot be loaded: rows of its job share a key that only one row "
                                             "may have, so only one of each could be stored:\n%2\nNothing was "
                                             "loaded. Correct the file and load it again.")
                                  .arg(shown, clashes.join(QLatin1Char('\n'))));

      // Whatever of the stored job the file's version does not hold as it is would be lost (an
      // edit made since the file was saved as much as a row added or deleted): asked first. The
      // comparison and the job's fingerprint see the job database at one moment.
      bool stored = false;
      QString storedId;  // the job number as the job database spells it
      QStringList lost;
      qint64 bhas = 0, days = 0;
      QByteArray seen;
      qint64 version = 0;
      {
        db::Transaction view(db, db::Transaction::Scope::Temp);
        storedId = db::Scalar(db,
                              QStringLiteral("SELECT [Job ID] FROM main.[tblJOB] WHERE [Job ID] = ? COLLATE NOCASE "
                                             "LIMIT 1"),
                              {id})
                       .toString();
        stored = !storedId.isEmpty();
        if (stored) {
          lost = wouldChange(db, id);
          bhas = count(db, kAlias, QStringLiteral("tblBHAINFO"), nullptr) -
                 count(db, QStringLiteral("main"), QStringLiteral("tblBHAINFO"), &id);
          days = count(db, kAlias, QStringLiteral("tbljobdate"), nullptr) -
                 count(db, QStringLiteral("main"), QStringLiteral("tbljobdate"), &id);
        }
        seen = jobFingerprint(db, id);
        version = dataVersion(db);
      }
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
      // Another program's edits committed since the comparison (while the question was open)
      // were neither compared nor asked about: loading over them would lose them unseen.
      if (dataVersion(db) != version && jobFingerprint(db, id) != seen) {
        t.rollback();
        s->context.CurrentJobID = stored ? storedId : id;
        return refuse(result, QStringLiteral("%1 was not loaded: another program changed the job %2 in the job "
                                             "database meanwhile, and nothing was changed. Load the file again to "
                                             "see what loading it would change now.")
                                  .arg(shown, id));
      }
      // Rows left by a job whose record was deleted would stand beside the loaded ones (and
      // double its hours and items): a job without its record is removed whole first.
      if (!stored) jobs::DeleteJob(db, id);
      const QString latest = stored ? storedLatestDay(db, id) : QString();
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
        try {
          if (shared.columns.isEmpty()) throw db::DbError(QStringLiteral("no such table: %1").arg(table.name));
          // The columns of the job database the file lacks (an earlier version's file).
          const QStringList kept = stored ? keptColumns(db, table.name, shared) : QStringList();
          if (kept.isEmpty()) {
            // The stored job is replaced as a whole: rows of its old version left in tables
            // without keys would otherwise stand beside the new ones.
            if (stored)
              db::Run(db, QStringLiteral("DELETE FROM main.%1 WHERE %2 = ? COLLATE NOCASE").arg(name, key), {id});
            db::Run(
                db,
                QStringLiteral("INSERT OR IGNORE INTO main.%1 (%2) SELECT %3 FROM %4.%1 WHERE %5 = ? COLLATE NOCASE")
                    .arg(name, shared.quoted, shared.copied, kAlias, key),
                {id});
          } else {
            // Each row of the file takes the place of the stored row it matches (paired anew
            // here, in the transaction) and keeps that row's values of the columns the file
            // lacks; a row the job did not hold has none.
            const ComparisonTables temp(db);
            const TableChange change = compareTable(db, table.name, id, latest);
            db::Exec(db, QStringLiteral("CREATE TABLE %1 (srow INTEGER, frow INTEGER)").arg(kPairs));
            {
              db::Statement pair(db, QStringLiteral("INSERT INTO %1 VALUES (?, ?)").arg(kPairs));
              for (const auto& [storedRow, fileRow] : change.pairs) {
                pair.bind(1, storedRow);
                pair.bind(2, fileRow);
                pair.run();
              }
            }
            db::Exec(db, QStringLiteral("CREATE TABLE %1 (frow INTEGER PRIMARY KEY, %2)").arg(kKept, QuotedList(kept)));
            db::RunOnce(db, QStringLiteral("INSERT INTO %1 SELECT p.frow, %2 FROM %3 AS p JOIN main.%4 AS m "
                                           "ON m.rowid = p.srow")
                                .arg(kKept, QuotedList(kept, QStringLiteral("m.")), kPairs, name));
            db::Run(db, QStringLiteral("DELETE FROM main.%1 WHERE %2 = ? COLLATE NOCASE").arg(name, key), {id});
            db::RunOnce(
                db, QStringLiteral("INSERT OR IGNORE INTO main.%1 (%2, %3) SELECT %4, %5 FROM %6 AS i "
                                   "LEFT JOIN %7 AS k ON k.frow = i.[kelvane_row] ORDER BY i.[kelvane_row]")
                        .arg(name, shared.quoted, QuotedList(kept), QuotedList(shared.columns, QStringLiteral("i.")),
                             QuotedList(kept, QStringLiteral("k.")), kIncoming, kKept));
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
        return refuse(
            result,
            QStringLiteral("%1 is not a backup of a job database of this system. Nothing was restored.").arg(shown));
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
  if (!unknown.isEmpty())
    MsgBox(QStringLiteral("%1 holds what this version of the program does not know; it was not loaded:\n%2")
               .arg(shown, unknown.join(QLatin1Char('\n'))),
           Buttons::OK, Icon::Information);
  return result;
}

// A transfer file or backup as a database of ours in a temporary folder: one of an earlier
// installation (Jet format) converted, one of ours copied as it is with the log or journal
// beside it. Loads and listings read such a copy, and the user's file is only ever read: the
// engine writes to a file attached to the job database's connection at the end of a write
// transaction (its header) even when nothing of it changed, and leaves a log and shared memory
// beside a file in WAL mode that it opens read-only.
class ReadableCopy {
 public:
  explicit ReadableCopy(const QString& path) {
    if (jet::IsJetFile(path)) {
      if (!makeFolder(path)) return;
      copy_ = dir_->filePath(QStringLiteral("converted.mdb"));
      report_ = jet::ConvertJetFile(path, copy_, jet::ConversionKind::TransferFile);
      if (!report_.done) error_ = report_.error;
      unreadable_ = jet::UnreadableValuesMessage(path, report_);
      return;
    }
    error_ = db::CheckDatabaseFile(path);
    if (!error_.isEmpty() || !makeFolder(path)) return;
    copy_ = dir_->filePath(QStringLiteral("copy.mdb"));
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-journal")}) {
      if (!suffix.isEmpty() && !QFileInfo::exists(path + suffix)) continue;
      QFile from(path + suffix);
      if (!from.copy(copy_ + suffix)) {
        error_ = QStringLiteral("%1 cannot be read: it could not be copied into the temporary folder %2 (%3).")
                     .arg(path, dir_->path(), from.errorString());
        return;
      }
      QFile::setPermissions(copy_ + suffix, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
  }
  ~ReadableCopy() {
    if (!copy_.isEmpty()) db::Close(copy_);
  }
  ReadableCopy(const ReadableCopy&) = delete;
  ReadableCopy& operator=(const ReadableCopy&) = delete;
  QString path() const { return copy_; }
  QString error() const { return error_; }
  QString unreadable() const { return unreadable_; }

 private:
  bool makeFolder(const QString& path) {
    dir_.emplace();
    if (dir_->isValid()) return true;
    error_ = QStringLiteral("No temporary folder is available to read %1.").arg(path);
    return false;
  }

  std::optional<QTemporaryDir> dir_;
  QString copy_, error_, unreadable_;
  jet::ConversionReport report_;
};

TransferResult loadFile(const QString& source, const QString& target, Session* s) {
  if (SameFile(source, target))
    return refuse(TransferResult{}, QStringLiteral("%1 is the job database itself.").arg(source));
  const ReadableCopy copy(source);
  if (!copy.error().isEmpty()) return refuse(TransferResult{}, copy.error());
  if (!copy.unreadable().isEmpty()) MsgBox(copy.unreadable(), Buttons::OK, Icon::Exclamation);
  return loadDatabaseFile(copy.path(), source, target, s);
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
  const ReadableCopy copy(file);
  if (!copy.error().isEmpty()) throw db::DbError(copy.error());
  // A connection of its own, read-only.
  ReadOnlyConnection connection(copy.path());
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
