/*
 * Moves a position over a shared RecordSet and edits one row at a time through a private copy.
 * Setting a value opens an edit by itself, a move saves a pending edit before it leaves the row,
 * and update() writes the buffer back, with hooks that let a subclass veto or follow these steps.
 * The cursor attaches itself to the RecordSet, which reaches back through rowsReset() and
 * rowRemoved() to keep its position valid.
 */
#include "core/data/Cursor.h"

namespace kelvane::data {

Cursor::Cursor(std::shared_ptr<RecordSet> rows) : rows_(std::move(rows)) {
  rows_->attach(this);
  pos_ = rows_->rowCount() > 0 ? 0 : -1;
}

Cursor::~Cursor() {
  if (rows_) rows_->detach(this);
}

bool Cursor::fail(const QString& message) {
  error_ = message;
  return false;
}

void Cursor::setPosition(int row) {
  const int previous = pos_;
  pos_ = row;
  if (previous != pos_) onPositionChanged(previous);
}

void Cursor::setMode(EditMode mode) {
  if (mode_ == mode) return;
  mode_ = mode;
  onEditModeChanged();
}

// Drops the buffer unsaved, since the rows it was copied from have been replaced. The mode is set
// directly instead of through setMode(), so that both hooks find the new position and mode in
// place; the position hook runs even from 0 to 0, as row 0 may now be another row.
void Cursor::rowsReset() {
  buffer_.clear();
  dirty_.clear();
  const bool wasEditing = mode_ != EditMode::None;
  mode_ = EditMode::None;
  const int previous = pos_;
  pos_ = rows_->rowCount() > 0 ? 0 : -1;
  if (wasEditing) onEditModeChanged();
  onPositionChanged(previous);
}

// With the cursor on row 5, removing row 2 makes it 4. Removing the current row keeps the number
// unless it was the last: on row 2 of three, rowCount() is then 2 and the cursor goes to 1;
// without any row left it goes to -1.
void Cursor::rowRemoved(int row) {
  if (pos_ > row) {
    --pos_;  // the same row, one place up: no reposition
    return;
  }
  if (pos_ == row) {
    // An add in progress is kept, as its buffer is a copy of no existing row.
    if (mode_ == EditMode::Edit) {
      buffer_.clear();
      dirty_.clear();
      setMode(EditMode::None);
    }
    // stand on the row that took its place, or the new last row
    const int previous = pos_;
    pos_ = qMin(pos_, rows_->rowCount() - 1);
    onPositionChanged(previous);
  }
}

bool Cursor::savePending() {
  if (mode_ == EditMode::None) return true;
  return update();
}

bool Cursor::move(int target) {
  error_.clear();
  if (!savePending()) return false;
  // The count is read after the save, which may have added a row; with 3 rows a target of 7 ends
  // at 3, the EOF position.
  setPosition(qBound(-1, target, rows_->rowCount()));
  return true;
}

bool Cursor::moveFirst() { return move(rows_->rowCount() > 0 ? 0 : -1); }
bool Cursor::moveLast() { return move(rows_->rowCount() - 1); }
bool Cursor::moveNext() { return move(pos_ + 1); }
bool Cursor::movePrevious() { return move(pos_ - 1); }
bool Cursor::moveTo(int row) { return move(row); }

bool Cursor::findFirst(const RowPredicate& match) {
  for (int r = 0; r < rows_->rowCount(); ++r)
    if (match(RowView(*rows_, r))) return move(r);
  return false;
}

RowPredicate Cursor::FieldEquals(const QString& field, const QVariant& value) {
  return [field, value](const RowView& row) {
    const QVariant v = row.value(field);
    if (v.typeId() == QMetaType::QString && value.typeId() == QMetaType::QString)
      return v.toString().compare(value.toString(), Qt::CaseInsensitive) == 0;
    return SameValue(v, value);
  };
}

Bookmark Cursor::bookmark() const { return hasCurrent() ? rows_->bookmark(pos_) : Bookmark{}; }

bool Cursor::setBookmark(const Bookmark& bookmark) {
  const int r = rows_->find(bookmark);
  if (r < 0) return fail(QStringLiteral("The row is no longer in the list."));
  return move(r);
}

QVariant Cursor::value(int field) const {
  if (field < 0 || field >= rows_->fieldCount()) return QVariant();
  // Tested before hasCurrent(), as a new row has a buffer even when the list is empty.
  if (mode_ != EditMode::None && field < buffer_.size()) return buffer_[field];
  return hasCurrent() ? rows_->value(pos_, field) : QVariant();
}

bool Cursor::setValue(int field, const QVariant& value, const QString& shownAs) {
  error_.clear();
  if (field < 0 || field >= rows_->fieldCount()) return fail(QStringLiteral("There is no such field."));
  if (mode_ == EditMode::None && !edit()) return false;
  QVariant stored;
  // Converted into a local first, so that a refused value leaves the buffer as it was.
  if (!CoerceValue(rows_->fields()[field], value, &stored, &error_, shownAs)) return false;
  buffer_[field] = stored;
  dirty_[field] = true;
  onBufferChanged(field);
  return true;
}

bool Cursor::isDirty(int field) const { return field >= 0 && field < dirty_.size() && dirty_[field]; }

bool Cursor::isDirty() const { return dirty_.contains(true); }

bool Cursor::edit() {
  error_.clear();
  if (mode_ != EditMode::None) return true;
  if (!hasCurrent()) return fail(QStringLiteral("There is no current row."));
  if (!rows_->isMemory() && !rows_->updatable()) return fail(QStringLiteral("These rows cannot be changed here."));
  buffer_ = rows_->row(pos_);
  dirty_ = QVector<bool>(buffer_.size(), false);
  setMode(EditMode::Edit);
  return true;
}

bool Cursor::addNew() {
  error_.clear();
  if (!savePending()) return false;
  if (!rows_->isMemory() && !rows_->updatable()) return fail(QStringLiteral("Rows cannot be added here."));
  // pos_ stays until update() has inserted the row, so a cancelled add leaves the cursor where it
  // was.
  buffer_ = Row(rows_->fieldCount());
  dirty_ = QVector<bool>(buffer_.size(), false);
  setMode(EditMode::Add);
  return true;
}

bool Cursor::update() {
  error_.clear();
  if (mode_ == EditMode::None) return true;
  const bool adding = mode_ == EditMode::Add;
  QString why;
  if (!onBeforeSave(adding, &why)) return fail(why.isEmpty() ? QStringLiteral("The change was not saved.") : why);
  if (mode_ == EditMode::None) return true;  // the veto handler cancelled the edit itself
  if (adding) {
    const int r = rows_->insertRow(buffer_);
    if (r < 0) return fail(rows_->lastError());
    lastModified_ = rows_->bookmark(r);
    buffer_.clear();
    dirty_.clear();
    setMode(EditMode::None);
    setPosition(r);
  } else {
    if (!rows_->updateRow(pos_, buffer_)) return fail(rows_->lastError());
    lastModified_ = rows_->bookmark(pos_);
    buffer_.clear();
    dirty_.clear();
    setMode(EditMode::None);
  }
  onAfterSave(adding);
  return true;
}

void Cursor::cancelUpdate() {
  if (mode_ == EditMode::None) return;
  buffer_.clear();
  dirty_.clear();
  setMode(EditMode::None);
}

bool Cursor::remove() {
  error_.clear();
  if (mode_ == EditMode::Add) {
    cancelUpdate();
    return true;
  }
  if (!hasCurrent()) return fail(QStringLiteral("There is no current row to delete."));
  // Pending edits of the row are given up before the delete; the new position comes from
  // rowRemoved().
  cancelUpdate();
  if (!rows_->removeRow(pos_)) return fail(rows_->lastError());
  return true;
}

// The clone shares the rows but starts on the first one, with no edit of its own.
std::unique_ptr<Cursor> Cursor::clone() const { return std::make_unique<Cursor>(rows_); }

}  // namespace kelvane::data
