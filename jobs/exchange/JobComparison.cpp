#include "jobs/exchange/JobComparison.h"

#include <sqlite3.h>

#include <QCryptographicHash>
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/db/Database.h"
#include "core/db/Statement.h"
#include "core/kept/KeptCaches.h"
#include "core/schema/Schema.h"
#include "core/schema/StoredTime.h"
#include "jobs/exchange/BestPairing.h"
#include "jobs/exchange/TransferFile.h"

namespace kelvane::exchange {
namespace {

const QString& kAlias = kAttachedAlias;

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

// The latest start of an activity of a job ("yyyy-MM-dd hh:mm"), its time in the stored form.
QString latestActivity(const QSqlDatabase& db, const QString& schemaName, const QString& id) {
  if (!HasTable(db, schemaName, QStringLiteral("tbljobdateitems"))) return QString();
  const QString start = QStringLiteral("trim(ifnull([START TIME], ''), ' ' || char(9, 10, 11, 12, 13))");
  db::CachedStatement q(db, QStringLiteral("SELECT max(ifnull(substr([DATE], 1, 10), '') || ' ' || %1) FROM "
                                           "%2.[tbljobdateitems] WHERE [JOB ID] = ? COLLATE NOCASE")
                                .arg(schema::StoredTimeSql(start), schemaName));
  q->bind(1, id);
  return q->step() ? q->text(0) : QString();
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

// Pairs the rows of one identity that are left on both sides once equal rows are paired (a
// curve's stations, a day's cost lines): the stored rows (by rowid) with the file's (by their
// number in kIncomingRows). Without columns the file lacks, which file row a stored row became
// changes nothing that is kept: they pair in order. Otherwise a stored row and a file row are
// the same row, edited, by the pairing of the group that has the most values in common in all
// (each pair counting the values its two rows share), among those that pair as many rows as
// can be and, of the file's rows, those taken after the stored job last. Where two such
// pairings tie, the rows they pair differently are undecided; so are the rows of a group too
// large to weigh every pairing (kExactPairingRows) that no value held by one row on each side
// alone pairs, when more of them are left than can be weighed. Undecided rows are paired in
// order where that moves no value of the columns the file lacks (the stored rows hold none, or
// all the same and every file row gets them); otherwise none of those stored values is kept and
// each is named as lost.
class EditedRows {
 public:
  struct Group {
    QList<QPair<qint64, qint64>> pairs;
    QStringList lost;
    QList<qint64> unpaired;  // file rows that are no stored row's edit, in the order given
  };

  EditedRows(const QSqlDatabase& db, const QString& table, const QStringList& scored, const QStringList& kept)
      : db_(db), table_(table), scored_(scored), kept_(kept) {}

  // `file` in the order in which its rows are preferred as edits: those taken after the stored
  // job (`later`) last.
  Group pair(const QList<qint64>& stored, const QList<qint64>& file, const QSet<qint64>& later) {
    Group g;
    std::vector<qint64> s(stored.cbegin(), stored.cend()), f(file.cbegin(), file.cend());
    if (!kept_.isEmpty() && !s.empty() && !f.empty()) {
      if (std::max(s.size(), f.size()) > std::size_t(kExactPairingRows)) pairByValuesHeldOnce(s, f, g);
      if (!s.empty() && !f.empty() && std::max(s.size(), f.size()) <= std::size_t(kExactPairingRows))
        pairBest(s, f, later, g);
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
  // The best pairing of the rows of `s` and `f`: the pairs every best pairing makes go into
  // `g` (and a file row every best pairing leaves alone into its unpaired rows), and `s` and
  // `f` keep the undecided rows, in their order.
  void pairBest(std::vector<qint64>& s, std::vector<qint64>& f, const QSet<qint64>& later, Group& g) {
    // Held by value: reading a row's values adds to the cache, whose entries move as it grows.
    std::vector<QList<QByteArray>> sv, fv;
    for (const qint64 r : s) sv.push_back(values(storedValues_, r, true));
    for (const qint64 r : f) fv.push_back(values(fileValues_, r, false));
    // Weights that rank the pairings: first by the rows they pair, then by the file's rows
    // taken before the stored job that they pair, then by the values the pairs share.
    const qint64 most = qint64(std::min(s.size(), f.size()));
    const qint64 share = qint64(scored_.size()) * most + 1;  // more than all pairs can share
    const qint64 rowPaired = share * (most + 1);
    const Pairing best = BestPairing(int(s.size()), int(f.size()), [&](int i, int j) {
      qint64 score = 0;
      const qsizetype count = std::min(sv[std::size_t(i)].size(), fv[std::size_t(j)].size());
      for (qsizetype c = 0; c < count; ++c) score += sv[std::size_t(i)].at(c) == fv[std::size_t(j)].at(c) ? 1 : 0;
      return rowPaired + (later.contains(f[std::size_t(j)]) ? 0 : share) + score;
    });
    std::vector<qint64> sLeft, fLeft;
    for (std::size_t i = 0; i < s.size(); ++i) {
      const int j = best.partnerOfFirst[i];
      if (!best.firstCertain[i]) sLeft.push_back(s[i]);
      else if (j >= 0) g.pairs << qMakePair(s[i], f[std::size_t(j)]);
    }
    for (std::size_t j = 0; j < f.size(); ++j) {
      if (!best.secondCertain[j]) fLeft.push_back(f[j]);
      else if (best.partnerOfSecond[j] < 0) g.unpaired << f[j];
    }
    s.swap(sLeft);
    f.swap(fLeft);
  }

  // A group too large to weigh every pairing: a stored row and a file row that alone on their
  // sides hold a value (a station's depth), and that no such value ties to another row, are
  // the same row. The pairs go into `g`; `s` and `f` keep the other rows, in their order.
  void pairByValuesHeldOnce(std::vector<qint64>& s, std::vector<qint64>& f, Group& g) {
    std::vector<QList<QByteArray>> sv, fv;
    for (const qint64 r : s) sv.push_back(values(storedValues_, r, true));
    for (const qint64 r : f) fv.push_back(values(fileValues_, r, false));
    constexpr int kNone = -1, kSeveral = -2;
    // The one row of each side that holds a value (kSeveral when more do).
    struct Holders {
      int stored = kNone, file = kNone;
    };
    const auto note = [](int& holder, int row) { holder = holder == kNone ? row : kSeveral; };
    // The one row of the other side each row shares such a value with (kSeveral when more).
    std::vector<int> sTie(s.size(), kNone), fTie(f.size(), kNone);
    const auto tie = [](int& to, int other) { to = to == kNone || to == other ? other : kSeveral; };
    for (qsizetype c = 0; c < scored_.size(); ++c) {
      QHash<QByteArray, Holders> holders;
      for (std::size_t i = 0; i < s.size(); ++i)
        if (c < sv[i].size()) note(holders[sv[i].at(c)].stored, int(i));
      for (std::size_t j = 0; j < f.size(); ++j)
        if (c < fv[j].size()) note(holders[fv[j].at(c)].file, int(j));
      for (auto it = holders.cbegin(); it != holders.cend(); ++it) {
        const Holders& h = it.value();
        if (h.stored < 0 || h.file < 0) continue;
        tie(sTie[std::size_t(h.stored)], h.file);
        tie(fTie[std::size_t(h.file)], h.stored);
      }
    }
    std::vector<qint64> sLeft, fLeft;
    std::vector<bool> fPaired(f.size(), false);
    for (std::size_t i = 0; i < s.size(); ++i) {
      const int j = sTie[i];
      if (j >= 0 && fTie[std::size_t(j)] == int(i)) {
        g.pairs << qMakePair(s[i], f[std::size_t(j)]);
        fPaired[std::size_t(j)] = true;
      } else {
        sLeft.push_back(s[i]);
      }
    }
    for (std::size_t j = 0; j < f.size(); ++j)
      if (!fPaired[j]) fLeft.push_back(f[j]);
    s.swap(sLeft);
    f.swap(fLeft);
  }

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
                                        .arg(keys.join(QStringLiteral(", ")), kIncomingRows));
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

}  // namespace

// The columns of the stored table that the file lacks (a file of an earlier version): their
// stored values are kept on the rows the file's rows take the place of.
QStringList KeptColumns(const QSqlDatabase& db, const QString& table, const SharedTable& shared) {
  QStringList kept;
  const schema::Table* definition = schema::FindTable(table);
  for (const QString& c : ColumnsOf(db, QStringLiteral("main"), table)) {
    const auto* field = definition ? definition->find(c) : nullptr;
    if (!shared.columns.contains(c, Qt::CaseInsensitive) && !(field && field->autoNumber)) kept << c;
  }
  return kept;
}

// The latest day the stored job reached: that of its dated rows, or the first day the file's
// activity ran a BHA the job still holds where that is later (the BHA was run, so its day was
// there, even when that day's record and activity were deleted here). Empty when the job holds
// nothing that tells a day: then nothing of the file lies after it.
QString StoredLatestDay(const QSqlDatabase& db, const QString& id) {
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
// rows are first written as the load writes them into kIncomingRows (main's column types, activity
// times in the stored form, numbered in file order). A stored row is paired first with a file
// row equal in every column both have, then with one of the same identity (an edit); file rows
// left over are rows the job lacks, which lie after its latest day `latest` when their own date
// (a day, an activity, a cost line, a return) or, for a BHA's rows and a casing run after a BHA,
// the first day the file's activity ran that BHA is later. A survey station has neither: one
// the job lacks was taken since when it lies below the deepest station the job holds of its
// curve and below the deepest depth its activity reached; above either, it was deleted here (a
// curve of which the job holds no station may have been deleted whole). Columns only main has
// are not compared: the file holds no value for them.
TableChange CompareTable(const QSqlDatabase& db, const QString& table, const QString& id, const QString& latest) {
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
  for (qsizetype i = 0; i < shared.columns.size(); ++i)
    definitions << db::QuoteIdentifier(shared.columns[i]) + QLatin1Char(' ') + shared.columnTypes[i];
  db::Exec(db, QStringLiteral("CREATE TABLE %1 ([kelvane_row] INTEGER PRIMARY KEY, %2)")
                   .arg(kIncomingRows, definitions.join(QStringLiteral(", "))));
  db::Run(db,
          QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4.%5 WHERE %6 = ? COLLATE NOCASE")
              .arg(kIncomingRows, shared.quoted, loadedList(table, shared.columns), kAlias, name, key),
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
                     byDepth ? QStringLiteral("[curveno], [MD]") : QStringLiteral("NULL, NULL"), kIncomingRows));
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
  change.kept = KeptColumns(db, table, shared);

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
    const EditedRows::Group group = edited.pair(storedByIdentity.value(id), files, later);
    change.pairs << group.pairs;
    change.lost << group.lost;
    for (const qint64 f : group.unpaired)
      if (later.contains(f)) ++change.later;
      else ++change.back;
  }
  return change;
}

namespace {

// The job's rows of one table as a whole: every value of each, in row id order, without the
// row ids (the same rows written into another file compare equal).
struct TableRows {
  QByteArray hash;
  qint64 count = 0;
  bool operator==(const TableRows&) const = default;
};

// The travelling tables of the job database that hold rows of the job, asked in one read. A job
// it does not hold (a batch's new jobs) has none, and a table without its rows (most of a job's
// returns, casing and runs) needs no reading: each reading over some 200 columns is prepared
// anew for every file a batch attaches.
QSet<QString> tablesWithRows(const QSqlDatabase& db, const QString& id) {
  QStringList tables, any;
  for (const TravellingTable& table : TransferTables())
    if (HasTable(db, QStringLiteral("main"), table.name)) {
      tables << table.name;
      any << QStringLiteral("EXISTS (SELECT 1 FROM main.%1 WHERE %2 = ?1 COLLATE NOCASE)")
                 .arg(db::QuoteIdentifier(table.name), db::QuoteIdentifier(schema::JobKey(table.name)));
    }
  QSet<QString> with;
  if (any.isEmpty()) return with;
  db::CachedStatement q(db, QStringLiteral("SELECT ") + any.join(QStringLiteral(", ")));
  q->bind(1, id);
  if (q->step())
    for (int i = 0; i < tables.size(); ++i)
      if (q->integer(i) != 0) with.insert(tables[i]);
  return with;
}

// Reads the job's rows of a table of `schemaName` in row id order, every column as stored (a
// statement over "*": cheap to prepare, and every statement is prepared anew for each file a
// batch attaches). Calls `row` with each row's id and its values as one key, each value with
// its kind, a number by its exact bits, a text by its bytes: two rows give the same key only
// when every value is stored alike.
template <typename Row>
void readRows(const QSqlDatabase& db, const QString& schemaName, const QString& table, const QString& id, Row row) {
  db::CachedStatement q(db,
                        QStringLiteral("SELECT rowid, * FROM %1.%2 WHERE %3 = ? COLLATE NOCASE ORDER BY rowid")
                            .arg(schemaName, db::QuoteIdentifier(table), db::QuoteIdentifier(schema::JobKey(table))));
  q->bind(1, QVariant(id));
  QByteArray key;
  while (q->step()) {
    key.clear();
    const int columns = q->columnCount();
    for (int c = 1; c < columns; ++c) {
      const db::Statement::Stored v = q->stored(c);
      key.append(char(v.kind));
      if (v.kind == db::Statement::Kind::Integer) {
        key.append(reinterpret_cast<const char*>(&v.integer), sizeof v.integer);
      } else if (v.kind == db::Statement::Kind::Real) {
        key.append(reinterpret_cast<const char*>(&v.real), sizeof v.real);
      } else if (v.kind != db::Statement::Kind::Null) {
        const qint32 size = qint32(v.utf8.size());
        key.append(reinterpret_cast<const char*>(&size), sizeof size);
        key.append(v.utf8);
      }
    }
    row(q->integer(0), key);
  }
}

// Reads the job's rows of every travelling table of the job database into `fingerprint`, each
// with its row id, and, when `tables` is given, each table's rows as a whole. Whether it read any.
bool readJobRows(const QSqlDatabase& db, const QString& id, QCryptographicHash& fingerprint,
                 QHash<QString, TableRows>* tables) {
  const QSet<QString> withRows = tablesWithRows(db, id);
  for (const TravellingTable& table : TransferTables()) {
    if (!HasTable(db, QStringLiteral("main"), table.name)) continue;
    fingerprint.addData(table.name.toUtf8());
    QCryptographicHash content(QCryptographicHash::Sha1);
    qint64 count = 0;
    if (withRows.contains(table.name))
      readRows(db, QStringLiteral("main"), table.name, id, [&](qint64 rowid, const QByteArray& key) {
        fingerprint.addData(QByteArrayView(reinterpret_cast<const char*>(&rowid), sizeof rowid));
        fingerprint.addData(key);
        content.addData(key);
        ++count;
      });
    if (tables) tables->insert(table.name, TableRows{content.result(), count});
  }
  return !withRows.isEmpty();
}

// The job's rows of a table of the attached file as a whole, as readJobRows reads main's; none
// when the file's table has other columns than main's, or in another order (a file of another
// version), or when it holds another count of the job's rows than `stored` (then they differ
// and need no reading: a day's file holds its new day's rows).
std::optional<TableRows> fileRows(const QSqlDatabase& db, const QString& table, const QString& id,
                                  const TableRows& stored) {
  const QStringList mine = ColumnsOf(db, QStringLiteral("main"), table), theirs = ColumnsOf(db, kAlias, table);
  if (mine.isEmpty() || mine.size() != theirs.size()) return std::nullopt;
  for (qsizetype c = 0; c < mine.size(); ++c)
    if (mine[c].compare(theirs[c], Qt::CaseInsensitive) != 0) return std::nullopt;
  {
    db::CachedStatement q(db, QStringLiteral("SELECT count(*) FROM %1.%2 WHERE %3 = ? COLLATE NOCASE")
                                  .arg(kAlias, db::QuoteIdentifier(table), db::QuoteIdentifier(schema::JobKey(table))));
    q->bind(1, QVariant(id));
    if (!q->step() || q->integer(0) != stored.count) return std::nullopt;
  }
  // Neither holds a row of the job: nothing to read.
  if (stored.count == 0) return stored;
  QCryptographicHash content(QCryptographicHash::Sha1);
  qint64 count = 0;
  readRows(db, kAlias, table, id, [&](qint64, const QByteArray& key) {
    content.addData(key);
    ++count;
  });
  return TableRows{content.result(), count};
}

}  // namespace

// A fingerprint of the job's travelling rows in the job database, every value and the row it
// is on: what a load compared the file with, checked again once it holds the write lock.
QByteArray JobFingerprint(const QSqlDatabase& db, const QString& id) {
  QCryptographicHash hash(QCryptographicHash::Sha1);
  readJobRows(db, id, hash, nullptr);
  return hash.result();
}

ComparisonTables::ComparisonTables(const QSqlDatabase& db) : db_(db) { drop(); }

ComparisonTables::~ComparisonTables() {
  try {
    drop();
  } catch (const db::DbError&) {
  }
}

void ComparisonTables::drop() {
  // Asked once for the three (a comparison makes one of them, and a load compares each table
  // that differs): most are not there.
  QStringList present;
  {
    db::CachedStatement q(db_, QStringLiteral("SELECT name FROM temp.sqlite_master WHERE type = 'table' AND name IN "
                                              "('kelvane_incoming', 'kelvane_pairs', 'kelvane_kept')"));
    while (q->step()) present << q->text(0);
  }
  for (const QString& t : {kIncomingRows, kPairedRows, kKeptValues})
    if (std::any_of(present.cbegin(), present.cend(),
                    [&t](const QString& name) { return t == QStringLiteral("temp.[%1]").arg(name); }))
      db::Exec(db_, QStringLiteral("DROP TABLE IF EXISTS %1").arg(t));
}

std::function<void(const QString& table)>& TableCompared() {
  static std::function<void(const QString&)> hook;
  return hook;
}

bool JobComparison::changesJob() const {
  return std::any_of(tables.cbegin(), tables.cend(), [](const ComparedTable& t) { return t.change.changesJob(); });
}

JobComparison CompareJob(const QSqlDatabase& db, const QString& id) {
  JobComparison c;
  // One read transaction: every row compared is read as the job stood at one moment, the
  // moment the fingerprint vouches for. The fingerprint is its first read, which starts the
  // snapshot: a commit of another program while the tables are compared lies after it, and the
  // load, which takes the fingerprint again once it holds the write lock, finds the job changed.
  db::Transaction snapshot(db, db::Transaction::Scope::Temp);
  QHash<QString, TableRows> storedRows;
  {
    QCryptographicHash hash(QCryptographicHash::Sha1);
    c.anyRows = readJobRows(db, id, hash, &storedRows);
    c.fingerprint = hash.result();
  }
  c.storedId =
      db::Scalar(db, QStringLiteral("SELECT [Job ID] FROM main.[tblJOB] WHERE [Job ID] = ? COLLATE NOCASE LIMIT 1"),
                 {id})
          .toString();
  c.stored = !c.storedId.isEmpty();
  if (!c.stored) return c;
  c.bhas = RowCount(db, kAlias, QStringLiteral("tblBHAINFO")) -
           RowCount(db, QStringLiteral("main"), QStringLiteral("tblBHAINFO"), &id);
  c.days = RowCount(db, kAlias, QStringLiteral("tbljobdate")) -
           RowCount(db, QStringLiteral("main"), QStringLiteral("tbljobdate"), &id);
  c.latestDay = StoredLatestDay(db, id);
  for (const TravellingTable& table : TransferTables()) {
    const SharedTable shared = SharedTableOf(db, table.name);
    if (!shared.inAttached || !shared.inMain || shared.columns.isEmpty()) continue;
    // A table whose rows the file holds as they are stored (most of a day's file) needs no
    // row by row comparison.
    const auto stored = storedRows.constFind(table.name);
    if (const std::optional<TableRows> inFile =
            stored == storedRows.cend() ? std::nullopt : fileRows(db, table.name, id, *stored);
        inFile && *inFile == *stored) {
      TableChange same;
      same.stored = same.inFile = inFile->count;
      c.tables << ComparedTable{&table, same, true};
    } else {
      const ComparisonTables temp(db);
      c.tables << ComparedTable{&table, CompareTable(db, table.name, id, c.latestDay)};
    }
    if (TableCompared()) TableCompared()(table.name);
  }
  if (c.changesJob()) {
    c.fileDay = latestDay(db, kAlias, id);
    c.storedActivity = latestActivity(db, QStringLiteral("main"), id);
    c.fileActivity = latestActivity(db, kAlias, id);
  }
  return c;
}

}  // namespace kelvane::exchange
