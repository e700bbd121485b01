/*
 * Ties a cursor to a database query or an in-memory table and announces its changes as signals.
 * The connection, statement and parameters are merely stored until refresh() hands them to the
 * RecordSet and loads the rows; requery() does the same and then returns to the row it stood on.
 * Saves run through Cursor::update(), which calls back into onBeforeSave() for the registered
 * checks. Sources with a name can be looked up, without regard to case, in a registry shared by
 * the whole process.
 */
#include "core/data/DataSource.h"

#include <QHash>

#include "core/db/Database.h"

namespace kelvane::data {
namespace {

QHash<QString, QPointer<DataSource>>& registry() {
  static QHash<QString, QPointer<DataSource>> r;
  return r;
}

}  // namespace

DataSource::DataSource(QObject* parent) : QObject(parent), Cursor(std::make_shared<RecordSet>()) { init(); }

DataSource::DataSource(const QString& name, QObject* parent)
    : QObject(parent), Cursor(std::make_shared<RecordSet>()), name_(name) {
  setObjectName(name);
  if (!name.isEmpty()) registry().insert(name.toLower(), this);
  init();
}

DataSource::~DataSource() {
  if (!name_.isEmpty()) {
    // A later source of the same name replaces the entry, so one that belongs to another living
    // source is left in place.
    auto it = registry().find(name_.toLower());
    if (it != registry().end() && (it.value().isNull() || it.value() == this)) registry().erase(it);
  }
}

void DataSource::init() {
  RecordSet* rs = recordSet().get();
  connect(rs, &RecordSet::wasReset, this, &DataSource::rowsReset);
  connect(rs, &RecordSet::rowChanged, this, &DataSource::rowChanged);
  connect(rs, &RecordSet::rowInserted, this, &DataSource::rowInserted);
  connect(rs, &RecordSet::rowRemoved, this, &DataSource::rowRemoved);
  // Rows read in pages from two states of their table: read again once the page read is over,
  // unless a row is being edited (its save reads every row first).
  connect(
      rs, &RecordSet::outdated, this,
      [this] {
        // The mode is tested when the queued call arrives, not when the signal was sent.
        if (editMode() == EditMode::None) requery();
      },
      Qt::QueuedConnection);
}

DataSource* DataSource::Find(const QString& name) { return registry().value(name.toLower()).data(); }

QString DataSource::databasePath() const { return db::FilePath(db_); }

bool DataSource::setDatabasePath(const QString& path) {
  try {
    db_ = db::Open(path);
    return true;
  } catch (const db::DbError& e) {
    db_ = QSqlDatabase();
    return fail(e.message());
  }
}

void DataSource::setDatabase(const QSqlDatabase& db) { db_ = db; }

void DataSource::setRecordSource(const QString& sql, const QVariantList& params) {
  sql_ = sql;
  params_ = params;
}

bool DataSource::refresh() {
  // Saved first, because a reset of the rows throws the edit buffer away.
  if (editMode() != EditMode::None && !update()) return false;
  recordSet()->setSource(db_, sql_, params_);
  recordSet()->setPageRows(pageRows_);
  if (!recordSet()->reload()) return fail(recordSet()->lastError());
  return true;
}

bool DataSource::refreshFrom(const DataSource& other) {
  if (editMode() != EditMode::None && !update()) return false;
  // Rows are taken over just when connection, statement and parameters all agree; otherwise they
  // would answer a different query.
  if (other.db_.connectionName() != db_.connectionName() || other.sql_ != sql_ || other.params_ != params_)
    return refresh();
  if (!recordSet()->reloadFrom(*other.recordSet())) return fail(recordSet()->lastError());
  return true;
}

bool DataSource::requery() {
  // Taken before refresh(), which may save an add and move to the new row: the cursor goes back to
  // the earlier one. When that row is gone, it stays where the refresh left it.
  const Bookmark here = bookmark();
  if (!refresh()) return false;
  if (here.isValid()) {
    const int r = recordSet()->find(here);
    if (r >= 0) setPosition(r);
  }
  return true;
}

void DataSource::setMemoryTable(const QVector<Field>& fields) {
  cancelUpdate();
  recordSet()->setMemory(fields);
}

void DataSource::setMemoryTable(const QStringList& fieldNames) {
  QVector<Field> fields;
  for (const QString& n : fieldNames) {
    Field f;
    f.name = n;
    fields.push_back(f);
  }
  setMemoryTable(fields);
}

void DataSource::resizeMemoryTable(int rows) {
  const Bookmark here = bookmark();
  cancelUpdate();
  recordSet()->resizeMemory(rows);
  const int r = recordSet()->find(here);
  if (r >= 0) setPosition(r);
}

void DataSource::setMemoryValue(int row, int field, const QVariant& value) {
  recordSet()->setMemoryValue(row, field, value);
}

QVariant DataSource::valueAt(int row, int field) const {
  if (isEditingRow(row)) return value(field);
  return recordSet()->value(row, field);
}

bool DataSource::isEditingRow(int row) const {
  // The row being added counts as the one past the end: with 5 stored rows it is row 5, and
  // valueAt() reads it from the buffer.
  return (editMode() == EditMode::Edit && row == position()) || (editMode() == EditMode::Add && row == recordCount());
}

bool DataSource::canWrite() const { return !readOnly_ && (recordSet()->isMemory() || recordSet()->updatable()); }

int DataSource::addSaveCheck(SaveCheck check) {
  checks_.push_back({nextCheck_, std::move(check)});
  return nextCheck_++;
}

void DataSource::onPositionChanged(int previous) { emit repositioned(position(), previous); }

void DataSource::onEditModeChanged() {
  // An add begun while defaults_ is above 0 is marked as holding defaults alone; the first value
  // set once defaults_ is back at 0 clears the mark, and an add still marked is dropped at the
  // save.
  onlyDefaults_ = editMode() == EditMode::Add && defaults_ > 0;
  emit editModeChanged(editMode());
}

void DataSource::onBufferChanged(int field) {
  if (defaults_ == 0) onlyDefaults_ = false;
  emit bufferChanged(editMode() == EditMode::Add ? recordCount() : position(), field);
}

bool DataSource::onBeforeSave(bool adding, QString* why) {
  if (adding && onlyDefaults_) {
    // Leaves the mode at None, by which update() knows to report success without inserting a row.
    cancelUpdate();  // nobody entered anything: there is no row to add
    return true;
  }
  if (readOnly_) {
    *why = QStringLiteral("This list is read-only.");
    return false;
  }
  const auto checks = checks_;  // a check may remove itself
  for (const auto& c : checks) {
    if (!c.second(*this, adding, why)) return false;
    if (editMode() == EditMode::None) return true;
  }
  return true;
}

void DataSource::onAfterSave(bool added) { emit saved(added); }

}  // namespace kelvane::data
