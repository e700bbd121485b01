/*
 * Loads the rows of an SQL statement or table, works out which table they can be written back to,
 * and performs the inserts, updates and deletes. reload() analyses the statement, picks a way to
 * identify each row, and reads either a first page or everything; later pages arrive as rows are
 * asked for. rows_ and keys_ run in parallel, and loaded_ marks which rows of a paged set have
 * been read. A write first reads all remaining rows, finds its row through the key, and changes
 * the lists only after the database has accepted it. Sets held in memory use the same lists
 * without any SQL.
 */
#include "core/data/RecordSet.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include "core/data/Cursor.h"
#include "core/data/SqlText.h"
#include "core/db/ChangeStamp.h"
#include "core/db/Database.h"
#include "core/db/UniqueRefusal.h"

namespace kelvane::data {
namespace {

// Alias of the rowid placed before the selected columns. It is result column 0 wherever it is
// used, so field i is found in column i + 1.
const QString kRowIdColumn = QStringLiteral("__kelvane_rowid");

// A set read in pages that is asked for more pages than this reads the rest at once: each page
// walks the rows before it again.
constexpr int kMostPagesRead = 8;

// The two added placeholders come after the statement's own, so the parameters are bound first,
// then the limit, then the offset.
QString PageSql(const QString& fetch) { return fetch + QStringLiteral(" LIMIT ? OFFSET ?"); }

// The kind as the query result reports it. It remains in force for computed columns and for
// declared types that describe() cannot place.
FieldKind kindOfMetaType(int typeId) {
  switch (typeId) {
    case QMetaType::QString: return FieldKind::Text;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: return FieldKind::Integer;
    case QMetaType::Double:
    case QMetaType::Float: return FieldKind::Real;
    case QMetaType::Bool: return FieldKind::Boolean;
    case QMetaType::QDate:
    case QMetaType::QDateTime: return FieldKind::Date;
    case QMetaType::QByteArray: return FieldKind::Binary;
    default: return FieldKind::Other;
  }
}

// "TEXT(50)" has its brackets at 4 and 7, and the two characters between them give 50. No
// brackets, or something other than a whole number inside them, gives 0, which means unlimited.
int declaredSize(const QString& type) {
  const int open = type.indexOf(QLatin1Char('('));
  const int close = type.indexOf(QLatin1Char(')'), open + 1);
  if (open < 0 || close < 0) return 0;
  return type.mid(open + 1, close - open - 1).trimmed().toInt();
}

// The kind of a database object ("table", "view") and its stored name and SQL text: the one a
// plain name in SQL finds, a TEMP table of the connection (a report's work table) first.
bool lookupObject(const QSqlDatabase& db, const QString& name, QString* type, QString* realName, QString* sql) {
  QSqlQuery q(db);
  q.prepare(
      QStringLiteral("SELECT type, name, sql FROM (SELECT 0 AS o, type, name, sql FROM temp.sqlite_master "
                     "UNION ALL SELECT 1, type, name, sql FROM main.sqlite_master) WHERE name = ? COLLATE NOCASE "
                     "AND type IN ('table','view') ORDER BY o LIMIT 1"));
  q.addBindValue(name);
  // The three results are written only on success, so a failed lookup leaves the caller's strings
  // as they were.
  if (!q.exec() || !q.next()) return false;
  *type = q.value(0).toString();
  *realName = q.value(1).toString();
  *sql = q.value(2).toString();
  return true;
}

QString goneMessage(const QString& table) {
  return QStringLiteral(
             "The row cannot be saved: it is no longer in %1 (another program may have "
             "deleted or changed it). Refresh the list to see the rows as they are now.")
      .arg(table);
}

// The words of a refused save: a refused key is named with the row's values of it, so that the
// user sees which row it clashes with.
QString Refusal(const db::DbError& e, const QVector<Field>& fields, const Row& values) {
  // The callback returns an invalid value for a column that is not among the fields. Only the
  // first line of the message is kept.
  QStringList known;
  for (const Field& f : fields) known << f.name;
  return db::RefusalWithValues(e, known,
                               [&](const QString& column) {
                                 const int f = FieldIndex(fields, column);
                                 return f >= 0 && f < values.size() ? values[f] : QVariant();
                               })
      .section(QLatin1Char('\n'), 0, 0);
}

}  // namespace

// Keys are compared with SameValue(), so a key of 7 matches 7.0 and a NULL part matches a NULL
// part. The size check must come first, since the loop indexes both lists.
bool Bookmark::operator==(const Bookmark& other) const {
  if (key.size() != other.key.size()) return false;
  for (int i = 0; i < key.size(); ++i)
    if (!SameValue(key[i], other.key[i])) return false;
  return true;
}

RecordSet::RecordSet() = default;

// Cursors can outlive the set; this takes away their reference to it.
RecordSet::~RecordSet() {
  for (Cursor* c : cursors_) c->rows_.reset();
}

void RecordSet::attach(Cursor* c) { cursors_.push_back(c); }
void RecordSet::detach(Cursor* c) { cursors_.removeAll(c); }

namespace {
// The words for a statement that failed; the statement itself goes to the log.
QString statementFailed(const QSqlQuery& q, const QString& sql) {
  // ThrowStatementError() is called for its exception, whose message is the result. Catching it
  // here lets reload() report failures by return value.
  try {
    db::ThrowStatementError(q, sql);
  } catch (const db::DbError& e) {
    return e.message();
  }
}
}  // namespace

// Returns false so that a caller can record the message and leave in one statement.
bool RecordSet::fail(const QString& message) {
  error_ = message;
  return false;
}

// Only stores the source; the old rows stay until reload(). Clearing memory_ matters, because
// reload() does nothing for a memory set.
void RecordSet::setSource(const QSqlDatabase& db, const QString& sql, const QVariantList& params) {
  db_ = db;
  sql_ = sql;
  params_ = params;
  memory_ = false;
}

void RecordSet::setMemory(const QVector<Field>& fields) {
  // Listeners hear aboutToReset while the old rows still stand, and wasReset after the cursors
  // have been reset. Keep that order, or a listener may look at a cursor that still points into
  // the old rows.
  emit aboutToReset();
  memory_ = true;
  // Page flags left from an earlier database source would describe rows that no longer exist.
  loaded_.clear();
  unread_ = 0;
  db_ = QSqlDatabase();
  sql_.clear();
  params_.clear();
  fields_ = fields;
  for (Field& f : fields_) f.writable = true;
  rows_.clear();
  keys_.clear();
  keyKind_ = KeyKind::Memory;
  table_.clear();
  for (Cursor* c : cursors_) c->rowsReset();
  emit wasReset();
}

QVariant RecordSet::value(int r, int f) const {
  if (r < 0 || r >= rows_.size() || f < 0 || f >= fields_.size()) return QVariant();
  // Must come before the row is indexed: a row not yet read is an empty Row, without a value at f.
  held(r);
  return rows_[r][f];
}

Bookmark RecordSet::bookmark(int r) const {
  if (r < 0 || r >= keys_.size()) return {};
  held(r);
  return Bookmark{keys_[r]};
}

int RecordSet::find(const Bookmark& bookmark) const {
  if (!bookmark.isValid()) return -1;
  // The first pass looks only at keys already read, which spares a query when the row is among
  // them. Rows not yet read have empty keys and are skipped; if there are such rows, everything is
  // read and a second pass decides.
  for (int pass = 0; pass < 2; ++pass) {
    for (int r = 0; r < keys_.size(); ++r)
      if (!keys_[r].isEmpty() && Bookmark{keys_[r]} == bookmark) return r;
    if (complete()) break;
    readAll();
  }
  return -1;
}

// Stores the query's rows at positions first to end - 1; the query must therefore start at row
// `first`. A row already loaded still uses up one result row, which keeps positions and results in
// step.
void RecordSet::takeRows(QSqlQuery& q, int first, int end) const {
  const int n = fields_.size();
  int r = first;
  for (; r < end && q.next(); ++r) {
    if (loaded_[r]) continue;  // written here since: kept as written
    Row row(n);
    for (int i = 0; i < n; ++i) row[i] = q.value(i + 1);
    rows_[r] = std::move(row);
    keys_[r] = {q.value(0)};
    loaded_[r] = true;
    --unread_;
  }
  // Rows gone since they were counted: empty, and the rows are read again.
  for (; r < end; ++r) {
    if (loaded_[r]) continue;
    rows_[r] = Row(n);
    loaded_[r] = true;
    --unread_;
    tellOutdated();
  }
  // Once nothing is unread the flags are dropped, leaving the same state as a set read whole.
  if (unread_ <= 0) loaded_.clear();
}

void RecordSet::tellOutdated() const {
  // One signal per load is enough, however many pages notice the change.
  if (toldOutdated_) return;
  toldOutdated_ = true;
  // Pages are read from const methods such as value(), while the signal needs a non-const object.
  emit const_cast<RecordSet*>(this)->outdated();
}

void RecordSet::readRows(int first, int end, bool paged) const {
  // A changed stamp means the table is no longer as it was when counted, so positions may have
  // shifted. Listeners are told, and the rows are still read.
  if (!toldOutdated_ && db::ChangeStamp(db_, {table_}) != stamp_) tellOutdated();
  QSqlQuery q(db_);
  q.setForwardOnly(true);
  if (q.prepare(paged ? PageSql(fetchSql_) : fetchSql_)) {
    for (const QVariant& v : params_) q.addBindValue(v);
    if (paged) {
      q.addBindValue(end - first);
      q.addBindValue(first);
    }
    // If preparing or running fails, the query yields no rows, and takeRows() fills the range with
    // empty ones and reports the set as outdated.
    q.exec();
  }
  takeRows(q, first, end);
}

void RecordSet::readPage(int page) const {
  // readFirstPage() counts as page one, so seven more pages are read singly and the next request
  // reads all the rest.
  if (++pagesRead_ > kMostPagesRead) return readAll();
  // With pages of 100, page 2 of a 250-row set starts at 200 and ends at 250, not 300.
  const int first = page * pageRows_;
  readRows(first, qMin(first + pageRows_, int(rows_.size())), true);
}

void RecordSet::readAll() const {
  // Runs the statement without a limit from row 0; takeRows() passes over the rows it already has.
  if (!complete()) readRows(0, rows_.size(), false);
}

// Rebuilds everything from the stored source. The state is emptied first, so a failure leaves no
// rows, no fields and no key.
bool RecordSet::reload() {
  if (memory_) return true;
  error_.clear();
  emit aboutToReset();
  rows_.clear();
  keys_.clear();
  loaded_.clear();
  unread_ = 0;
  pagesRead_ = 0;
  toldOutdated_ = false;
  stamp_.clear();
  fields_.clear();
  keyFields_.clear();
  keyKind_ = KeyKind::None;
  table_.clear();
  // Each exit below goes through here, so that aboutToReset is always followed by wasReset and the
  // cursors never keep a position in the old rows.
  const auto finish = [this](bool ok) {
    for (Cursor* c : cursors_) c->rowsReset();
    emit wasReset();
    return ok;
  };
  if (!db_.isOpen()) return finish(fail(QStringLiteral("The data source has no open database.")));
  if (sql_.trimmed().isEmpty()) return finish(fail(QStringLiteral("The data source has no record source.")));

  QString fetch = sql_;
  const QString bare = BareTableName(sql_);
  if (!bare.isEmpty()) {
    try {
      fetch = QStringLiteral("SELECT * FROM ") + db::QuoteIdentifier(bare);
    } catch (const db::DbError& e) {
      return finish(fail(e.message()));
    }
  }

  // Where writes go: the single table selected from, or the table under a single-table view.
  const SelectShape shape = AnalyseSelect(fetch);
  // Set only when the statement selects directly from a table; a view has no rowid of its own to
  // ask for.
  bool injectRowId = false;
  if (shape.singleTable) {
    QString type, realName, objectSql;
    if (lookupObject(db_, shape.table, &type, &realName, &objectSql)) {
      if (type == QLatin1String("table")) {
        table_ = realName;
        injectRowId = true;
      } else {
        // Follow views down to their table (a few levels at most).
        for (int level = 0; level < 4 && type == QLatin1String("view"); ++level) {
          // If the chain ends in a join, an unknown name or a view still deeper, table_ stays
          // empty and the rows get no key to write by.
          const SelectShape inner = AnalyseSelect(ViewSelectText(objectSql));
          if (!inner.singleTable || !lookupObject(db_, inner.table, &type, &realName, &objectSql)) break;
          if (type == QLatin1String("table")) table_ = realName;
        }
      }
    }
  }
  // In pages: the rows are counted without their order, which SQLite would otherwise sort.
  QString countSql;
  // Paging needs the rowid as key. A limited statement is left out because PageSql() adds a LIMIT
  // of its own.
  if (pageRows_ > 0 && injectRowId && !shape.limited)
    countSql = QStringLiteral("SELECT count(*) FROM (%1)").arg(shape.orderAt < 0 ? fetch : fetch.left(shape.orderAt));
  // Done after the count statement is built: insertion shifts the text, and orderAt refers to the
  // unchanged one.
  if (injectRowId)
    fetch.insert(shape.insertAt, QStringLiteral(" %1.rowid AS [%2],").arg(shape.qualifier, kRowIdColumn));
  if (!countSql.isEmpty() && readFirstPage(fetch, countSql)) return finish(true);

  QSqlQuery q(db_);
  // Each row is copied into rows_ in one pass, so the query need not keep rows for going back.
  q.setForwardOnly(true);
  if (!q.prepare(fetch)) {
    // A statement the rowid column upsets is still shown, read-only.
    if (injectRowId) {
      // A WITHOUT ROWID table is one such case. Clearing table_ keeps the key kind at None, and
      // the statement is rebuilt without the extra column.
      injectRowId = false;
      table_.clear();
      fetch = bare.isEmpty() ? sql_ : QStringLiteral("SELECT * FROM ") + db::QuoteIdentifier(bare);
    }
    if (!q.prepare(fetch)) return finish(fail(statementFailed(q, fetch)));
  }
  for (const QVariant& v : params_) q.addBindValue(v);
  if (!q.exec()) return finish(fail(statementFailed(q, fetch)));

  const QSqlRecord rec = q.record();
  // Skips the injected rowid, which is a key and not a field.
  const int first = injectRowId ? 1 : 0;
  for (int i = first; i < rec.count(); ++i) {
    Field f;
    f.name = rec.fieldName(i);
    f.kind = kindOfMetaType(rec.field(i).metaType().id());
    fields_.push_back(f);
  }
  // When no result column carries the name of a table column, there is nothing to write to and the
  // table is forgotten.
  if (!table_.isEmpty() && !describe(table_)) table_.clear();

  if (!table_.isEmpty()) {
    if (injectRowId) {
      keyKind_ = KeyKind::RowId;
    } else {
      // Rows seen through a view are identified by their values unless the whole primary key is
      // among the fields.
      keyKind_ = KeyKind::AllValues;
      bool anyKey = false, allKeys = true;
      QSqlQuery info(db_);
      if (info.exec(QStringLiteral("PRAGMA table_info(%1)").arg(db::QuoteIdentifier(table_)))) {
        while (info.next()) {
          // Column 5 of table_info is the column's place in the primary key, 0 when it is not part
          // of it.
          if (info.value(5).toInt() <= 0) continue;
          anyKey = true;
          const int f = fieldIndex(info.value(1).toString());
          if (f < 0) allKeys = false;
          else keyFields_.push_back(f);
        }
      }
      // With a key of (A, B) and only A shown, A alone could match several rows, so the partial
      // key is given up.
      if (anyKey && allKeys) keyKind_ = KeyKind::PrimaryKey;
      else keyFields_.clear();
    }
  }

  const int n = fields_.size();
  while (q.next()) {
    Row row(n);
    for (int i = 0; i < n; ++i) row[i] = q.value(i + first);
    // Rows without a usable key are numbered 1, 2, 3 and so on, so bookmarks work within this
    // load. The key is built before the row is moved away.
    QVariantList key;
    if (keyKind_ == KeyKind::RowId) key = {q.value(0)};
    else if (keyKind_ == KeyKind::None) key = {static_cast<qint64>(rows_.size() + 1)};
    else key = keyOf(row);
    rows_.push_back(std::move(row));
    keys_.push_back(std::move(key));
  }
  return finish(true);
}

// Returns false when the set cannot be paged, and reload() then reads it whole. fields_, rows_ and
// keys_ must be empty in that case, because reload() appends to them.
bool RecordSet::readFirstPage(const QString& fetch, const QString& countSql) {
  // The count and the first page must be of one state of the table.
  stamp_ = db::ChangeStamp(db_, {table_});
  // Without a stamp a later change could not be noticed, and pages of different states might be
  // mixed.
  if (stamp_.isEmpty()) return false;
  QSqlQuery count(db_);
  if (!count.prepare(countSql)) return false;
  for (const QVariant& v : params_) count.addBindValue(v);
  if (!count.exec() || !count.next()) return false;
  const int rows = count.value(0).toInt();
  count.finish();
  QSqlQuery q(db_);
  q.setForwardOnly(true);
  if (!q.prepare(PageSql(fetch))) return false;
  for (const QVariant& v : params_) q.addBindValue(v);
  q.addBindValue(pageRows_);
  q.addBindValue(0);
  if (!q.exec()) return false;
  const QSqlRecord rec = q.record();
  QVector<Field> fields;
  for (int i = 1; i < rec.count(); ++i) {
    Field f;
    f.name = rec.fieldName(i);
    f.kind = kindOfMetaType(rec.field(i).metaType().id());
    fields.push_back(f);
  }
  // describe() looks its columns up in fields_, so they must be in place before it is called.
  fields_ = fields;
  if (!describe(table_)) {
    fields_.clear();
    return false;
  }
  fetchSql_ = fetch;
  keyKind_ = KeyKind::RowId;
  // The lists get their full length at once: with 250 rows and pages of 100, 250 positions exist,
  // 100 are filled below and 150 stay unread.
  rows_.resize(rows);
  keys_.resize(rows);
  loaded_.fill(false, rows);
  unread_ = rows;
  pagesRead_ = 1;
  takeRows(q, 0, qMin(pageRows_, rows));
  q.finish();
  // Both signs of a change count: fewer rows than counted, which takeRows() reports, and a stamp
  // that differs from the one taken before the count.
  if (!toldOutdated_ && db::ChangeStamp(db_, {table_}) == stamp_) return true;
  // Changed meanwhile: the rows are read whole.
  rows_.clear();
  keys_.clear();
  loaded_.clear();
  unread_ = 0;
  toldOutdated_ = false;
  fields_.clear();
  keyKind_ = KeyKind::None;
  return false;
}

bool RecordSet::reloadFrom(const RecordSet& other) {
  // Memory rows are not shared; if either set is one, this set reloads its own source.
  if (memory_ || other.memory_) return reload();
  emit aboutToReset();
  db_ = other.db_;
  sql_ = other.sql_;
  params_ = other.params_;
  fields_ = other.fields_;
  rows_ = other.rows_;
  keys_ = other.keys_;
  // The paging state goes along with the rows: a page read later needs the same statement, page
  // size and stamp to land in the right positions.
  loaded_ = other.loaded_;
  unread_ = other.unread_;
  pagesRead_ = other.pagesRead_;
  toldOutdated_ = other.toldOutdated_;
  pageRows_ = other.pageRows_;
  fetchSql_ = other.fetchSql_;
  stamp_ = other.stamp_;
  keyKind_ = other.keyKind_;
  table_ = other.table_;
  keyFields_ = other.keyFields_;
  error_ = other.error_;
  for (Cursor* c : cursors_) c->rowsReset();
  emit wasReset();
  return error_.isEmpty();
}

// Matches the table's columns to the fields by name and returns false if none match. Fields
// without a table column, such as computed ones, stay unwritable.
bool RecordSet::describe(const QString& table) {
  QSqlQuery info(db_);
  if (!info.exec(QStringLiteral("PRAGMA table_info(%1)").arg(db::QuoteIdentifier(table)))) return false;
  bool any = false;
  while (info.next()) {
    const int f = fieldIndex(info.value(1).toString());
    if (f < 0) continue;
    Field& field = fields_[f];
    field.declaredType = info.value(2).toString();
    const FieldKind k = KindOfDeclaredType(field.declaredType);
    // An unrecognised declared type keeps the kind taken from the query result.
    if (k != FieldKind::Other) field.kind = k;
    field.size = field.kind == FieldKind::Text ? declaredSize(field.declaredType) : 0;
    field.writable = true;
    field.primaryKey = info.value(5).toInt() > 0;
    any = true;
  }
  return any;
}

QVariantList RecordSet::keyOf(const Row& row) const {
  QVariantList key;
  if (keyKind_ == KeyKind::PrimaryKey) {
    for (int f : keyFields_) key << row[f];
  } else if (keyKind_ == KeyKind::AllValues) {
    // The marker takes index 0, so the values begin at 1; keyCondition() starts counting there.
    // Both walk the writable fields in the same order, which ties each value to its column.
    key << QStringLiteral("values");
    for (int f = 0; f < fields_.size(); ++f)
      if (fields_[f].writable) key << row[f];
  }
  return key;
}

// Appends to `binds` rather than replacing them, so it must be called when the values of all
// earlier placeholders are already there.
QString RecordSet::keyCondition(const QVariantList& key, QVariantList* binds) const {
  switch (keyKind_) {
    case KeyKind::RowId: *binds << key[0]; return QStringLiteral("rowid = ?");
    case KeyKind::PrimaryKey: {
      QStringList parts;
      for (int i = 0; i < keyFields_.size(); ++i) {
        parts << db::QuoteIdentifier(fields_[keyFields_[i]].name) + QStringLiteral(" = ?");
        *binds << key[i];
      }
      return parts.join(QStringLiteral(" AND "));
    }
    case KeyKind::AllValues: {
      QStringList parts;
      int k = 1;
      for (int f = 0; f < fields_.size(); ++f) {
        if (!fields_[f].writable) continue;
        // IS also matches NULL with NULL, where = would never find the row.
        parts << db::QuoteIdentifier(fields_[f].name) + QStringLiteral(" IS ?");
        *binds << key[k++];
      }
      // Several rows may hold identical values; the inner LIMIT 1 makes the write touch just one
      // of them.
      return QStringLiteral("rowid = (SELECT rowid FROM %1 WHERE %2 LIMIT 1)")
          .arg(db::QuoteIdentifier(table_), parts.join(QStringLiteral(" AND ")));
    }
    default: return QString();
  }
}

// Fills only the writable fields, so computed ones keep the values passed in. When the row is not
// found, neither result is changed.
bool RecordSet::rereadRow(const QVariantList& keyBinds, const QString& condition, Row* row, QVariantList* newKey) {
  QStringList cols;
  QVector<int> map;
  for (int f = 0; f < fields_.size(); ++f) {
    if (!fields_[f].writable) continue;
    cols << db::QuoteIdentifier(fields_[f].name);
    map << f;
  }
  QSqlQuery q(db_);
  if (!q.prepare(QStringLiteral("SELECT rowid, %1 FROM %2 WHERE %3")
                     .arg(cols.join(QLatin1Char(',')), db::QuoteIdentifier(table_), condition)))
    return false;
  for (const QVariant& v : keyBinds) q.addBindValue(v);
  if (!q.exec() || !q.next()) return false;
  for (int i = 0; i < map.size(); ++i) (*row)[map[i]] = q.value(i + 1);
  *newKey = keyKind_ == KeyKind::RowId ? QVariantList{q.value(0)} : keyOf(*row);
  return true;
}

bool RecordSet::updateRow(int r, const Row& values) {
  error_.clear();
  if (r < 0 || r >= rows_.size()) return fail(QStringLiteral("There is no current row to save."));
  if (memory_) {
    rows_[r] = values;
    emit rowChanged(r);
    return true;
  }
  if (!updatable()) return fail(QStringLiteral("These rows cannot be changed here."));
  // A write may move rows in the statement's order: every row is read first, as one state.
  readAll();
  if (keys_[r].isEmpty()) return fail(goneMessage(table_));
  QStringList sets;
  QVariantList binds;
  for (int f = 0; f < fields_.size(); ++f) {
    // Only changed columns are written, so another program's change to a different column of the
    // row is not overwritten.
    if (!fields_[f].writable || SameValue(values[f], rows_[r][f])) continue;
    sets << db::QuoteIdentifier(fields_[f].name) + QStringLiteral(" = ?");
    binds << values[f];
  }
  // Nothing differs: success, without a statement or a signal.
  if (sets.isEmpty()) return true;
  // The SET values are already in `binds`; the key values follow them, in the order of the
  // placeholders.
  const QString cond = keyCondition(keys_[r], &binds);
  Row saved = values;
  QVariantList newKey;
  try {
    db::Transaction tx(db_);
    QSqlQuery q = db::Exec(db_,
                           QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                               .arg(db::QuoteIdentifier(table_), sets.join(QStringLiteral(", ")), cond),
                           binds);
    // SQLite counts matched rows even if their values stay the same, so 0 means the key found no
    // row.
    if (q.numRowsAffected() == 0) return fail(goneMessage(table_));
    tx.commit();
  } catch (const db::DbError& e) {
    return fail(QStringLiteral("The row cannot be saved: %1").arg(Refusal(e, fields_, values)));
  }
  // Read back what the database stored (its own conversions and defaults); a key made of
  // values follows the values just written.
  const QVariantList key = keyKind_ == KeyKind::RowId ? keys_[r] : keyOf(values);
  QVariantList keyBinds;
  const QString readCond = keyCondition(key, &keyBinds);
  // If the row cannot be read back, the values just sent and their key are kept.
  if (!rereadRow(keyBinds, readCond, &saved, &newKey)) newKey = key;
  rows_[r] = saved;
  keys_[r] = newKey;
  emit rowChanged(r);
  return true;
}

// Returns the index of the new row, or -1 with the message set. The row goes to the end whatever
// the statement's order; the next reload() puts it in its place.
int RecordSet::insertRow(const Row& values) {
  error_.clear();
  if (memory_) {
    rows_.push_back(values);
    keys_.push_back({nextMemoryKey_++});
    emit rowInserted(rows_.size() - 1);
    return rows_.size() - 1;
  }
  if (!updatable()) {
    fail(QStringLiteral("Rows cannot be added here."));
    return -1;
  }
  // Read before the insert, or the remaining rows might already include the new one and show it
  // twice.
  readAll();
  QStringList cols, marks;
  QVariantList binds;
  for (int f = 0; f < fields_.size(); ++f) {
    // NULL columns are left out of the statement, which lets the table's own defaults fill them.
    if (!fields_[f].writable || !values[f].isValid() || values[f].isNull()) continue;
    cols << db::QuoteIdentifier(fields_[f].name);
    marks << QStringLiteral("?");
    binds << values[f];
  }
  QVariant rowid;
  try {
    db::Transaction tx(db_);
    // With no values at all SQLite needs DEFAULT VALUES, since an empty column list is not valid
    // SQL.
    const QString sql =
        cols.isEmpty()
            ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(db::QuoteIdentifier(table_))
            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(db::QuoteIdentifier(table_), cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    QSqlQuery q = db::Exec(db_, sql, binds);
    rowid = q.lastInsertId();
    tx.commit();
  } catch (const db::DbError& e) {
    fail(QStringLiteral("The new row cannot be saved: %1").arg(Refusal(e, fields_, values)));
    return -1;
  }
  Row saved = values;
  QVariantList key;
  // The insert reports a rowid whatever kind of key the set uses, so the row is read back by it;
  // rereadRow() then makes the key of the right kind.
  if (!rereadRow({rowid}, QStringLiteral("rowid = ?"), &saved, &key)) key = {rowid};
  rows_.push_back(saved);
  keys_.push_back(key);
  emit rowInserted(rows_.size() - 1);
  return rows_.size() - 1;
}

bool RecordSet::removeRow(int r) {
  error_.clear();
  if (r < 0 || r >= rows_.size()) return fail(QStringLiteral("There is no current row to delete."));
  if (!memory_) {
    if (!updatable()) return fail(QStringLiteral("Rows cannot be deleted here."));
    // Also drops the page flags. The removal below shifts rows_ and keys_ but not loaded_, so no
    // flags may be left by then.
    readAll();
  }
  // A row that was gone when it was read has nothing left to delete.
  if (!memory_ && !keys_[r].isEmpty()) {
    QVariantList binds;
    const QString cond = keyCondition(keys_[r], &binds);
    try {
      db::Transaction tx(db_);
      // With a rowid or primary key, no affected row means it is already gone, and the removal
      // carries on as if it had succeeded.
      QSqlQuery q =
          db::Exec(db_, QStringLiteral("DELETE FROM %1 WHERE %2").arg(db::QuoteIdentifier(table_), cond), binds);
      // A row matched by its values that is not found any more was changed by someone else:
      // deleting "it" would be a guess.
      if (q.numRowsAffected() == 0 && keyKind_ == KeyKind::AllValues)
        return fail(
            QStringLiteral("The row cannot be deleted: another program has changed it. Refresh the "
                           "list and try again."));
      tx.commit();
    } catch (const db::DbError& e) {
      return fail(QStringLiteral("The row cannot be deleted: %1").arg(e.message().section(QLatin1Char('\n'), 0, 0)));
    }
  }
  rows_.removeAt(r);
  keys_.removeAt(r);
  // The cursors adjust their positions before the signal, so listeners see them matching the
  // shortened list.
  for (Cursor* c : cursors_) c->rowRemoved(r);
  emit rowRemoved(r);
  return true;
}

void RecordSet::resizeMemory(int rows) {
  if (!memory_ || rows < 0) return;
  loaded_.clear();
  emit aboutToReset();
  rows_.resize(rows);
  keys_.resize(rows);
  for (int r = 0; r < rows; ++r) {
    // New rows get one empty value per field and a fresh key. Remaining rows keep their keys, so
    // bookmarks to them still hold; shrinking drops rows from the end.
    if (rows_[r].size() != fields_.size()) rows_[r].resize(fields_.size());
    if (keys_[r].isEmpty()) keys_[r] = {nextMemoryKey_++};
  }
  for (Cursor* c : cursors_) c->rowsReset();
  emit wasReset();
}

void RecordSet::setMemoryValue(int r, int f, const QVariant& v) {
  // A position outside the table is ignored without an error; the table does not grow to fit.
  if (!memory_ || r < 0 || r >= rows_.size() || f < 0 || f >= fields_.size()) return;
  rows_[r][f] = v;
  emit rowChanged(r);
}

}  // namespace kelvane::data
