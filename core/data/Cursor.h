#pragma once
// A position in a RecordSet with its own edit buffer: the data source's current row, or a
// second cursor over the same rows (a clone).

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

#include "core/data/RecordSet.h"

namespace kelvane::data {

enum class EditMode { None, Edit, Add };

// Read access to one row, for predicates.
class RowView {
 public:
  RowView(const RecordSet& rs, int row) : rs_(rs), row_(row) {}
  int row() const { return row_; }
  QVariant value(int field) const { return rs_.value(row_, field); }
  QVariant value(const QString& field) const { return rs_.value(row_, rs_.fieldIndex(field)); }

 private:
  const RecordSet& rs_;
  int row_;
};

using RowPredicate = std::function<bool(const RowView&)>;

class Cursor {
 public:
  explicit Cursor(std::shared_ptr<RecordSet> rows);
  virtual ~Cursor();
  Cursor(const Cursor&) = delete;
  Cursor& operator=(const Cursor&) = delete;

  const std::shared_ptr<RecordSet>& recordSet() const { return rows_; }

  // Position: -1 is before the first row (BOF), recordCount() after the last (EOF).
  int position() const { return pos_; }
  int recordCount() const { return rows_->rowCount(); }
  bool bof() const { return pos_ < 0 || rows_->rowCount() == 0; }
  bool eof() const { return pos_ >= rows_->rowCount() || rows_->rowCount() == 0; }
  bool hasCurrent() const { return pos_ >= 0 && pos_ < rows_->rowCount(); }

  // Each move first saves a pending edit; when that save fails the cursor stays.
  bool moveFirst();
  bool moveLast();
  bool moveNext();       // may reach EOF
  bool movePrevious();   // may reach BOF
  bool moveTo(int row);  // -1 .. recordCount()

  // Positions on the first row that matches; stays and returns false when none does.
  bool findFirst(const RowPredicate& match);
  // A field equal to a value (texts without regard to case).
  static RowPredicate FieldEquals(const QString& field, const QVariant& value);

  Bookmark bookmark() const;
  bool setBookmark(const Bookmark& bookmark);
  // The row last saved by update() (the new row after an add).
  Bookmark lastModified() const { return lastModified_; }

  const QVector<Field>& fields() const { return rows_->fields(); }
  int fieldCount() const { return rows_->fieldCount(); }
  int fieldIndex(const QString& name) const { return rows_->fieldIndex(name); }

  // The current row's value, or the edit buffer's while editing or adding. Invalid when
  // there is no current row or no such field.
  QVariant value(int field) const;
  QVariant value(const QString& field) const { return value(fieldIndex(field)); }

  // Sets a value of the edit buffer, starting an edit of the current row when none is in
  // progress. False (lastError) for an unknown field, no current row, or a value the field
  // cannot hold, its words naming the field as `shownAs` (what the user typed into) when given.
  bool setValue(int field, const QVariant& value, const QString& shownAs = QString());
  bool setValue(const QString& field, const QVariant& value, const QString& shownAs = QString()) {
    return setValue(fieldIndex(field), value, shownAs);
  }
  // Whether the buffer's value was set since the edit began.
  bool isDirty(int field) const;
  bool isDirty() const;

  EditMode editMode() const { return mode_; }
  bool addNew();  // saves a pending edit first
  bool edit();
  bool update();  // saves the buffer; stays in edit mode when it fails
  void cancelUpdate();
  bool remove();  // deletes the current row; the cursor then stands on the next row

  std::unique_ptr<Cursor> clone() const;

  QString lastError() const { return error_; }

 protected:
  // Hooks for the data source.
  virtual void onPositionChanged(int previous) { Q_UNUSED(previous); }
  virtual void onEditModeChanged() {}
  virtual void onBufferChanged(int field) { Q_UNUSED(field); }
  // Called before the buffer is written; false vetoes the save (message in *why).
  virtual bool onBeforeSave(bool adding, QString* why) {
    Q_UNUSED(adding);
    Q_UNUSED(why);
    return true;
  }
  virtual void onAfterSave(bool added) { Q_UNUSED(added); }
  bool fail(const QString& message);
  void setPosition(int row);
  void setMode(EditMode mode);

 private:
  friend class RecordSet;
  void rowsReset();
  void rowRemoved(int row);
  bool savePending();
  bool move(int target);

  std::shared_ptr<RecordSet> rows_;
  int pos_ = -1;
  EditMode mode_ = EditMode::None;
  Row buffer_;
  QVector<bool> dirty_;
  Bookmark lastModified_;
  QString error_;
};

}  // namespace kelvane::data
