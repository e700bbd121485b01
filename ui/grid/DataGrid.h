#pragma once
// The data grid the windows are built on:
// a caption bar over a table bound to a data source (or to an in-memory table), with
// columns found by index, key, field or caption; drop-downs in cells; key filters; a
// trailing add row; frozen leading columns and column groups under a two-level header;
// row styles; saved layouts; printing.
//
// Its events are plain callbacks in `events`, each with the arguments the windows' rules
// need: the previous row and column, the old value and a cancel flag to veto a cell or a
// row, the key code to drop or change, the column clicked.
//
// Rows: 0 .. recordCount()-1 are the data source's rows; when adding is allowed, row
// recordCount() is the add row. Columns are addressed by their index whatever order the
// user or a saved layout shows them in.

#include <QFrame>
#include <QPointer>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

#include "core/data/DataSource.h"
#include "ui/grid/Column.h"
#include "ui/grid/GridTypes.h"
#include "ui/window/OpenEdit.h"

class QLabel;
class QScrollBar;
class QTableView;

namespace kelvane::grid {

class DropDown;

enum class LayoutChange { ColumnResized, ColumnMoved, GroupResized, RowHeight };

struct GridEvents {
  // The current cell moved (also to another column of the same row).
  std::function<void(int previousRow, int previousColumn)> rowColChange;
  // A cell's new value is about to be written into the row; cancel keeps the old value.
  std::function<void(int column, const QVariant& oldValue, bool& cancel)> beforeColUpdate;
  std::function<void(int column)> afterColUpdate;
  // The row is about to be saved (also the add row): cancel keeps it unsaved; the handler
  // may stamp keys with setCell(). A handler that vetoes says why itself.
  std::function<void(bool& cancel)> beforeUpdate;
  std::function<void()> afterUpdate;
  std::function<void()> afterInsert;
  // Rows are about to be deleted (selectedRowCount() of them): cancel keeps them;
  // showPrompt false suppresses the grid's own confirmation.
  std::function<void(bool& cancel, bool& showPrompt)> beforeDelete;
  // Deletes the rows (indexes, in descending order) instead of the grid, when the deletion and
  // what follows it must be one change: false when they were not deleted (the handler has said
  // why). The handler shows the rows as they are afterwards.
  std::function<bool(const QVector<int>& rows)> deleteRows;
  std::function<void()> afterDelete;
  // The first change of the add row; code may fill its cells here.
  std::function<void()> onAddNew;
  // key: a Qt::Key; set it to 0 to drop the key.
  std::function<void(int& key, Qt::KeyboardModifiers modifiers)> keyDown;
  // keyAscii as Basic gives it (8, 9, 13, 1..26 for Ctrl+letter, else the character code);
  // 0 drops the key, another code replaces it. The column's key filter runs after.
  std::function<void(int& keyAscii)> keyPress;
  std::function<void(int column)> dblClick;
  std::function<void(int column)> buttonClick;
  // The focus went from the grid to another control (not to another window or program).
  std::function<void()> lostFocus;
  // A value or a row was refused; showMessage false suppresses the grid's own message.
  std::function<void(GridError error, const QString& message, bool& showMessage)> error;
  // Styles a row as it is shown.
  std::function<void(int row, RowStyle& style)> rowLoaded;
  // The user resized or moved a column (code that sets widths raises no event).
  std::function<void(LayoutChange change)> layoutChanged;
};

class DataGrid : public QFrame, public OpenEditOwner {
  Q_OBJECT

 public:
  explicit DataGrid(QWidget* parent = nullptr);
  ~DataGrid() override;

  GridEvents events;

  // ---- data
  // The grid follows the source's rows and current row; it does not own the source.
  void setDataSource(data::DataSource* source);
  data::DataSource* dataSource() const { return source_; }
  // Columns for every field of the data source, with the field names as captions (the
  // grid's "rebuild columns from the data"). Designed settings of columns whose field is
  // still there are kept.
  void rebuildColumns();
  // Columns as designed: one per entry, bound to the named field ("" for unbound).
  void setColumns(const QStringList& fields);
  int columnCount() const { return static_cast<int>(columns_.size()); }
  Column* column(int index) const;
  // By key, field or caption without regard to case; null when none.
  Column* column(const QString& name) const;
  int columnIndex(const QString& name) const;
  QVector<Column*> columns() const;

  // ---- what the grid allows
  void setAllowAddNew(bool allow);
  bool allowAddNew() const { return allowAdd_; }
  void setAllowUpdate(bool allow) { allowUpdate_ = allow; }
  bool allowUpdate() const { return allowUpdate_; }
  void setAllowDelete(bool allow) { allowDelete_ = allow; }
  bool allowDelete() const { return allowDelete_; }
  // Enter moves on to the next cell, as Tab does.
  void setEnterAsTab(bool on) { enterAsTab_ = on; }

  // ---- appearance
  void setCaption(const QString& caption);
  QString caption() const;
  void setCaptionColors(const QColor& text, const QColor& background = QColor());
  void setCaptionVisible(bool visible);
  void setHeaderLines(int lines);
  int headerLines() const { return headerLines_; }
  // A column's caption as its heading shows it now: a caption wider than the column is broken
  // between words over the header's lines.
  QString shownCaption(int column) const;
  void setFontSize(int points);
  void setRowHeightTwips(int twips);
  int rowHeightTwips() const;
  // Columns 0..n-1 (in shown order) stay in place while the others scroll.
  void setFrozenColumns(int count);
  int frozenColumns() const { return frozen_; }

  // Column groups under a two-level header: a caption over consecutive columns.
  int addGroup(const QString& caption, const QVector<int>& columns);
  int groupCount() const { return static_cast<int>(groups_.size()); }
  QString groupCaption(int group) const;
  QVector<int> groupColumns(int group) const;
  void setGroupCaption(int group, const QString& caption);
  int groupWidthTwips(int group) const;
  // Spreads the width over the group's visible columns in proportion to their widths.
  void setGroupWidthTwips(int group, int twips);
  void clearGroups();

  // ---- the current cell
  int row() const;
  bool setRow(int row);  // saves the pending row first; false when that fails
  int col() const;
  void setCol(int column);
  bool isAddRow() const;
  int recordCount() const;
  data::Bookmark bookmark() const;
  bool setBookmark(const data::Bookmark& bookmark);
  int selectedRowCount() const;
  // The selected rows in order (the current row when none is selected).
  QVector<int> selectedRows() const;
  void selectRows(const QVector<int>& rows);

  // ---- cells (by column name or index); the current row unless a row is given
  QVariant cell(const QString& column) const;
  QVariant cell(int column) const;
  QVariant cellAt(int row, int column) const;
  QString cellText(int column) const;  // as shown
  QString cellTextAt(int row, int column) const;
  // Writes into the current row's buffer (starting the row's edit, or the add row's new
  // record); no events run. False with lastError() when the value is refused.
  bool setCell(const QString& column, const QVariant& value);
  bool setCell(int column, const QVariant& value);
  // Writes only when the cell is empty (a default that never overwrites what the user
  // typed); true when it wrote.
  bool writeIfEmpty(const QString& column, const QVariant& value);
  bool isCellEmpty(int column) const;

  // ---- the row
  bool commitRow();  // saves the pending row (before/after-update events run)
  void cancelRow();  // drops the pending changes of the row (and the add row's)
  bool deleteSelectedRows();
  // Re-reads the source; stays on the same row when it is still there.
  bool refresh();
  // A pending edit that a window closing must save. A new row that holds only the defaults code
  // gave it (data::DataSource::Defaults) is none: nobody entered it, and it is never saved.
  bool hasPendingRow() const;

  // ---- editing and drop-downs
  bool isEditing() const;  // a cell editor is open
  QWidget* cellEditor() const;
  void editCell();  // opens the current cell's editor
  // Commits the open cell editor into the row (before/after column update run); false when refused.
  bool commitCell();
  // Closes the cell editor without writing what was typed.
  void cancelCell();
  // A command is about to run while a cell editor is open (ui/window/OpenEdit.h): the cell is
  // left as a move to another control leaves it.
  bool editOpen() const override { return isEditing(); }
  bool endOpenEdit() override { return commitCell(); }
  void openDropDown();
  void closeDropDown();
  bool isDroppedDown() const;

  // During beforeColUpdate: a cancelled value stays in the reopened cell editor for the
  // user to correct, instead of the old value coming back.
  void keepTypedText() { keepTyped_ = true; }
  // During beforeColUpdate: the value about to be written (typed or pasted), and a
  // replacement for it (a time brought into its stored form, a letter upper-cased).
  QVariant pendingValue() const { return pending_; }
  void setPendingValue(const QVariant& value) { pending_ = value; }
  // Re-runs the row-loaded styles of the shown rows (after what they depend on changed).
  void restyleRows();

  // ---- scrolling and redraw
  void scrollToColumn(int column);
  // Shown position of a column: 0 for the leftmost column on screen; -1 when scrolled
  // off or hidden.
  int columnPosition(int column) const;
  // Scrolls the non-frozen columns by whole columns (negative: to the left).
  void scrollColumns(int delta);
  int leftColumn() const { return left_; }
  // Stops painting while code changes many cells; the grid repaints when turned back on.
  void setRedraw(bool on);

  // ---- layout
  int columnWidthPixels(int column) const;
  // Order in which the columns are shown (visual order, including hidden ones).
  QVector<int> columnOrder() const;
  void setColumnOrder(const QVector<int>& order);
  void moveColumn(int column, int toPosition);

  QString lastError() const { return error_; }

  // The inner table view (tests, screenshots, focus).
  QTableView* view() const;

  // Internal: called by the column objects, the model and the view.
  void columnChanged(int column, Column::Change change);
  bool writeFromEditor(int row, int column, const QVariant& value);
  void filterKey(QKeyEvent* event, bool& drop, QString& replacement, bool fromEditor);
  void cellButtonClicked(int row, int column);
  void toggleCheck(int row, int column);
  // Tab (Shift+Tab) and Enter in the cell being edited: the value is written, then the cursor
  // goes one cell on (back) in the same row, or stays, on the record it was typed into.
  void tabFromEditor(bool backward);
  void enterFromEditor();
  // Enter on the cell whose value was just chosen from its list goes one cell on, as Tab does.
  // When the window's handler of the choice has already taken the cursor on, Enter and Tab
  // leave it where the handler put it (stayAfterPick: true when Tab is to do nothing).
  bool goOnAfterPick();
  bool stayAfterPick();
  // A cell's value is being written: the editor is closed by the write's own end, whatever
  // the handlers of the value ask for meanwhile.
  bool writingCell() const { return writing_ > 0; }
  // A key is being handled in the cell being edited (its filter may show a message): the
  // editor keeps its text and stays open when a message takes the focus.
  bool holdingEditor() const { return holding_ > 0; }
  void holdEditor(bool on) { holding_ += on ? 1 : -1; }
  // The columns the cursor can go to, in the order they are shown (scrolled off or not).
  QVector<int> navigableColumns() const;
  // The view or the cell's editor lost the focus: a switch to another window or program is not
  // the grid losing it (events.lostFocus).
  void noteFocusOut(Qt::FocusReason reason) { focusOutReason_ = reason; }

 signals:
  void currentCellChanged(int row, int column);

 protected:
 private:
  friend class GridModel;
  friend class GridView;
  struct Group {
    QString caption;
    QVector<int> columns;
  };

  void applyColumn(int column);
  void applyAllColumns();
  void applyScroll();
  void onCurrentChanged(int row, int column, int previousRow, int previousColumn);
  void followSource(int row);
  bool saveRow();
  bool startAddRow();
  void reportError(GridError error, const QString& message);
  void onFocusChanged(QWidget* old, QWidget* now);
  bool ownsWidget(const QWidget* w) const;

  data::DataSource* source_ = nullptr;
  QVector<QMetaObject::Connection> sourceConnections_;
  std::vector<std::unique_ptr<Column>> columns_;
  std::vector<Group> groups_;
  class GridModel* model_ = nullptr;
  class GridView* view_ = nullptr;
  QLabel* caption_ = nullptr;
  QScrollBar* hbar_ = nullptr;
  bool allowAdd_ = false;
  bool allowUpdate_ = true;
  bool allowDelete_ = false;
  bool enterAsTab_ = false;
  int headerLines_ = 1;
  int frozen_ = 0;
  int left_ = 0;   // first shown column among the scrollable ones
  int guard_ = 0;  // current-cell changes made by the grid itself
  int lastRow_ = -1, lastCol_ = -1;
  bool hadFocus_ = false;
  Qt::FocusReason focusOutReason_ = Qt::OtherFocusReason;
  QString error_;
  QPointer<DropDown> openList_;
  bool keepTyped_ = false;
  QVariant pending_;
  bool returnPending_ = false;
  bool applying_ = false;
  QPair<int, int> leaving_{-1, -1};  // the row being saved as the user leaves it
  void returnToCell(int row, int column, const QString& text);

  // A cell to come back to after handlers have moved or re-read the rows under it: its record
  // (the new one, once the add row it was typed into is saved) and its column.
  struct CellAnchor {
    data::Bookmark record;
    bool addRow = false;
    data::Bookmark savedBefore;  // the source's last saved row when the anchor was taken
    int addsBefore = 0;          // new rows saved before it was taken
    int column = -1;
  };
  CellAnchor anchorHere() const;
  int rowOf(const CellAnchor& anchor) const;  // -1 when the record is gone
  void placeAt(int row, int column);          // no events: the user is where he was
  void moveOn(const CellAnchor& anchor, bool backward);
  void afterPick(const CellAnchor& anchor, bool chosen);
  int writing_ = 0;
  int holding_ = 0;
  QPair<int, int> picked_{-1, -1};  // the cell whose value was just chosen from its list
  bool pickMovedOn_ = false;        // the handler of that choice took the cursor on itself
  QMetaObject::Connection pickDone_;
  int addsSaved_ = 0;         // new rows the source has saved
  data::Bookmark lastAdded_;  // the last of them
};

}  // namespace kelvane::grid
