#pragma once
// The rows a record source returned, held in memory, and the writes that go back to the
// database from them. One RecordSet is shared by a data source and its clones; every
// cursor over it sees the same rows.
//
// Rows are written back to the one table the record source selects from (or the table
// under a single-table view). A row is found again by its rowid, by the table's primary key
// when the record source returns it, or else by all its values; so bookmarks survive a
// refresh. Sources that join, group, union or select DISTINCT are read-only.
//
// A RecordSet without a database is an in-memory table (the unbound grids): the same
// interface, rows kept only in memory.
//
// A set may read its rows in pages (setPageRows): a reload then counts the rows and reads the
// first page; the others are read as they are first asked for. Rows read at different moments
// must be rows of one state of the table: when the table changed since the count (here or in
// another program), a page is still read but the set says it is `outdated`, and its data
// source reads the rows again. A set read in pages reads all its rows before it writes one, and
// when it is asked for many pages or looked through for a row.

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <QVector>

#include "core/data/Field.h"

class QSqlQuery;

namespace kelvane::data {

class Cursor;

// Identifies a row across refreshes.
struct Bookmark {
  QVariantList key;
  bool isValid() const { return !key.isEmpty(); }
  bool operator==(const Bookmark& other) const;
  bool operator!=(const Bookmark& other) const { return !(*this == other); }
};

class RecordSet : public QObject {
  Q_OBJECT

 public:
  enum class KeyKind { None, RowId, PrimaryKey, AllValues, Memory };

  RecordSet();
  ~RecordSet() override;

  // Database rows: sql is a statement with ? placeholders bound to params, or a bare
  // table or view name. Nothing is read until reload().
  void setSource(const QSqlDatabase& db, const QString& sql, const QVariantList& params = {});
  // Rows read in pages of `rows` as they are asked for (0: every row at reload), for a
  // statement over one table without a LIMIT of its own; any other statement is read whole.
  // Takes effect at the next reload().
  void setPageRows(int rows) { pageRows_ = rows < 0 ? 0 : rows; }
  // Every row is held (none is left to be read in a page).
  bool complete() const { return loaded_.isEmpty(); }
  // An in-memory table with these fields and no rows.
  void setMemory(const QVector<Field>& fields);

  bool isMemory() const { return memory_; }
  QSqlDatabase database() const { return db_; }
  QString sourceText() const { return sql_; }
  QVariantList sourceParams() const { return params_; }

  // Runs the source again. False with lastError() when the statement fails; the rows are
  // then empty.
  bool reload();
  // What reload() would give now when `other` has just read the same source on the same
  // database: its rows, shared until either side writes, with nothing read again.
  bool reloadFrom(const RecordSet& other);

  int rowCount() const { return rows_.size(); }
  int fieldCount() const { return fields_.size(); }
  const QVector<Field>& fields() const { return fields_; }
  int fieldIndex(const QString& name) const { return FieldIndex(fields_, name); }
  const Row& row(int r) const {
    held(r);
    return rows_[r];
  }
  QVariant value(int r, int f) const;

  Bookmark bookmark(int r) const;
  int find(const Bookmark& bookmark) const;  // -1 when gone

  bool updatable() const { return keyKind_ != KeyKind::None; }
  KeyKind keyKind() const { return keyKind_; }
  QString updateTable() const { return table_; }

  // Writes. Each runs in a transaction (joining one the caller holds) and leaves the
  // in-memory row unchanged when it fails; lastError() then says why.
  bool updateRow(int r, const Row& values);
  int insertRow(const Row& values);  // index of the new row (appended), -1 on failure
  bool removeRow(int r);

  // In-memory tables: resize (new rows are empty), change a cell without a write.
  void resizeMemory(int rows);
  void setMemoryValue(int r, int f, const QVariant& v);

  QString lastError() const { return error_; }

 signals:
  void aboutToReset();
  void wasReset();
  void rowChanged(int row);
  void rowInserted(int row);
  void rowRemoved(int row);
  // Rows read in pages were read from another state of the table than the rows before them.
  void outdated();

 private:
  friend class Cursor;
  void attach(Cursor* c);
  void detach(Cursor* c);
  bool describe(const QString& fetchTable);
  QVariantList keyOf(const Row& row) const;
  QString keyCondition(const QVariantList& key, QVariantList* binds) const;
  bool rereadRow(const QVariantList& keyBinds, const QString& condition, Row* row, QVariantList* newKey);
  bool fail(const QString& message);
  // Pages: the rows counted and the first page read (false: read them whole instead); row `r`
  // read when it was not; every row read.
  bool readFirstPage(const QString& fetch, const QString& countSql);
  void held(int r) const {
    if (!loaded_.isEmpty() && r >= 0 && r < loaded_.size() && !loaded_[r]) readPage(r / pageRows_);
  }
  void readPage(int page) const;
  void readAll() const;
  // Puts the rows of a page statement, from row `first` on, into the rows not yet read.
  void takeRows(QSqlQuery& q, int first, int end) const;
  // Rows `first` to `end` read (by a page statement when `paged`, else the whole statement), the
  // set said outdated when the table changed since the count.
  void readRows(int first, int end, bool paged) const;
  // Says once that rows of another state of the table were read.
  void tellOutdated() const;

  QSqlDatabase db_;
  QString sql_;
  QVariantList params_;
  bool memory_ = false;
  QVector<Field> fields_;
  // Rows (and their keys) not yet read from a page are empty.
  mutable QVector<Row> rows_;
  mutable QVector<QVariantList> keys_;
  int pageRows_ = 0;
  mutable QVector<bool> loaded_;  // by row, while some rows are left to be read in pages
  mutable int unread_ = 0;        // rows left to be read
  mutable int pagesRead_ = 0;
  mutable bool toldOutdated_ = false;
  QString fetchSql_;  // the rows' statement, their row ids first
  QByteArray stamp_;  // the table's state when the rows were counted
  KeyKind keyKind_ = KeyKind::None;
  QString table_;           // the table writes go to
  QVector<int> keyFields_;  // field indexes of the primary key (KeyKind::PrimaryKey)
  qint64 nextMemoryKey_ = 1;
  QString error_;
  QVector<Cursor*> cursors_;
};

}  // namespace kelvane::data
