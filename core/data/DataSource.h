#pragma once
// A data source: what the windows bind their grids, drop-downs and fields to. It holds a
// record source (an SQL statement with bound parameters, or a table name) over one
// database, the rows it returned, a current row with an edit buffer, and tells its
// listeners when the row moves, the rows change or the edit mode changes.
//
// Data sources can be named; a named source is found from any window with Find(), so that
// one window can read and write another's current row.

#include <QObject>
#include <QPointer>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <functional>

#include "core/data/Cursor.h"

namespace kelvane::data {

class DataSource : public QObject, public Cursor {
  Q_OBJECT

 public:
  explicit DataSource(QObject* parent = nullptr);
  explicit DataSource(const QString& name, QObject* parent = nullptr);
  ~DataSource() override;

  // The source registered under this name (without regard to case), or null.
  static DataSource* Find(const QString& name);
  QString name() const { return name_; }

  // The database: a path (the program's shared connection to that file is used) or an open
  // connection. False with lastError() when the file cannot be opened.
  bool setDatabasePath(const QString& path);
  void setDatabase(const QSqlDatabase& db);
  QSqlDatabase database() const { return db_; }
  QString databasePath() const;

  // The rows to show: a statement with ? placeholders, or a table or view name. Takes
  // effect at the next refresh().
  void setRecordSource(const QString& sql, const QVariantList& params = {});
  QString recordSource() const { return sql_; }
  QVariantList parameters() const { return params_; }
  // The rows are read in pages of `rows` as they are first shown or asked for (0: all of them
  // at each refresh); see RecordSet::setPageRows. Takes effect at the next refresh().
  void setPageRows(int rows) { pageRows_ = rows; }

  // Runs the record source again and stands on the first row. A pending edit is saved
  // first; when that fails, or the statement fails, returns false with lastError() (the
  // rows are then empty after a failed statement).
  bool refresh();
  // As refresh() when `other` has just been refreshed with the same record source: its rows
  // are taken instead of being read again. A pending edit is saved first.
  bool refreshFrom(const DataSource& other);
  // As refresh(), then returns to the row that was current when it is still there.
  bool requery();

  // An in-memory table instead of a database (unbound grids, lists built by code).
  void setMemoryTable(const QVector<Field>& fields);
  void setMemoryTable(const QStringList& fieldNames);
  void resizeMemoryTable(int rows);  // XArrayDB-style ReDim: existing rows are kept
  QVariant memoryValue(int row, int field) const { return recordSet()->value(row, field); }
  void setMemoryValue(int row, int field, const QVariant& value);

  // Any row's value as shown: the edit buffer for the row being edited, the buffer of the
  // new row (row == recordCount()) while adding.
  QVariant valueAt(int row, int field) const;
  bool isEditingRow(int row) const;

  bool readOnly() const { return readOnly_; }
  void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
  bool canWrite() const;  // not read-only and the rows can be written back

  // Checks before the buffer is saved (the grids' before-update rules): false vetoes the
  // save with a message. Several can be installed; they run in order.
  using SaveCheck = std::function<bool(DataSource& source, bool adding, QString* why)>;
  int addSaveCheck(SaveCheck check);

  // What code writes while a Defaults lives are a new row's defaults (the values a new row
  // takes from the row before it): a new row begun by a default and given nothing else is no
  // row. Saving it adds nothing (the new row is dropped, and the save succeeds), and
  // holdsOnlyDefaults() says so meanwhile. A value written outside the scope makes it a row.
  class Defaults {
   public:
    explicit Defaults(DataSource& source) : source_(source) { ++source_.defaults_; }
    ~Defaults() { --source_.defaults_; }
    Defaults(const Defaults&) = delete;
    Defaults& operator=(const Defaults&) = delete;

   private:
    DataSource& source_;
  };
  bool holdsOnlyDefaults() const { return onlyDefaults_ && editMode() == EditMode::Add; }

 signals:
  void repositioned(int row, int previous);
  void editModeChanged(kelvane::data::EditMode mode);
  void bufferChanged(int row, int field);
  void rowsReset();
  void rowChanged(int row);
  void rowInserted(int row);
  void rowRemoved(int row);
  void saved(bool added);

 protected:
  void onPositionChanged(int previous) override;
  void onEditModeChanged() override;
  void onBufferChanged(int field) override;
  bool onBeforeSave(bool adding, QString* why) override;
  void onAfterSave(bool added) override;

 private:
  void init();

  QString name_;
  QSqlDatabase db_;
  QString sql_;
  QVariantList params_;
  bool readOnly_ = false;
  int pageRows_ = 0;
  QVector<QPair<int, SaveCheck>> checks_;
  int nextCheck_ = 1;
  int defaults_ = 0;           // Defaults scopes open
  bool onlyDefaults_ = false;  // the new row holds nothing but defaults
};

}  // namespace kelvane::data
