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

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <QVector>

#include "core/data/Field.h"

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
  const Row& row(int r) const { return rows_[r]; }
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

 private:
  friend class Cursor;
  void attach(Cursor* c);
  void detach(Cursor* c);
  bool describe(const QString& fetchTable);
  QVariantList keyOf(const Row& row) const;
  QString keyCondition(const QVariantList& key, QVariantList* binds) const;
  bool rereadRow(const QVariantList& keyBinds, const QString& condition, Row* row, QVariantList* newKey);
  bool fail(const QString& message);

  QSqlDatabase db_;
  QString sql_;
  QVariantList params_;
  bool memory_ = false;
  QVector<Field> fields_;
  QVector<Row> rows_;
  QVector<QVariantList> keys_;
  KeyKind keyKind_ = KeyKind::None;
  QString table_;           // the table writes go to
  QVector<int> keyFields_;  // field indexes of the primary key (KeyKind::PrimaryKey)
  qint64 nextMemoryKey_ = 1;
  QString error_;
  QVector<Cursor*> cursors_;
};

}  // namespace kelvane::data
