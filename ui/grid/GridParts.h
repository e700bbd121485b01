#pragma once
// The inner parts of a DataGrid: its model over the data source, its table view, the
// two-level header and the cell delegate. Internal to the grid library.

#include <QAbstractTableModel>
#include <QHash>
#include <QHeaderView>
#include <QPointer>
#include <QStyleOption>
#include <QStyledItemDelegate>
#include <QTableView>

#include "ui/grid/DataGrid.h"

namespace kelvane::grid {

class GridModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit GridModel(DataGrid* grid);
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  bool hasAddRow() const;
  int fieldOf(int column) const;
  QVariant valueAt(int row, int column) const;
  // The field a column shows; null for an unbound column.
  const data::Field* fieldAt(int column) const;
  void resetAll();
  void rowsAltered();  // styles and cached fields are stale
  void rowChanged(int row);
  void rowInserted(int row);
  void rowRemoved(int row);
  void addRowMayHaveChanged();
  void remapFields();
  // The rows were read again while a cell editor must stay open: rows are added or taken at
  // the end and every cell is redrawn, without the reset that closes the view's editors.
  void resync();

 private:
  const RowStyle& styleOf(int row) const;
  DataGrid* g_;
  QVector<int> fieldMap_;
  mutable QHash<int, RowStyle> styles_;
  int shownRows_ = 0;
};

class GroupHeader : public QHeaderView {
  Q_OBJECT
 public:
  explicit GroupHeader(DataGrid* grid);
  QSize sizeHint() const override;
  int bandHeight() const;
  // The caption of a section as it is painted at the section's width: a caption too wide for
  // one line is broken between words over the header's lines.
  QString shownCaption(int logicalIndex) const;

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
  void paintEvent(QPaintEvent* event) override;

 private:
  // The style option a section is painted with, in `rect` (below the group band).
  QStyleOptionHeaderV2 sectionOption(int logicalIndex, const QRect& rect) const;
  DataGrid* g_;
};

class GridDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  explicit GridDelegate(DataGrid* grid);
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
  QWidget* openEditor() const { return editor_.data(); }
  void commitOpen();
  void forgetEditor() {
    editor_.clear();
    editorColumn_ = -1;
  }
  static QRect buttonRect(const QRect& cell);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  DataGrid* g_;
  mutable QPointer<QWidget> editor_;
  mutable int editorColumn_ = -1;
};

class GridView : public QTableView {
  Q_OBJECT
 public:
  explicit GridView(DataGrid* grid);
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
  GridDelegate* gridDelegate() const { return delegate_; }
  void openEditor(const QModelIndex& index) { edit(index); }
  // The cell Tab (Shift+Tab) goes to from the current one.
  QModelIndex nextCell(bool backward) { return moveCursor(backward ? MovePrevious : MoveNext, Qt::NoModifier); }
  void handleKey(QKeyEvent* event);  // a key already filtered by the grid
  // Down (or Enter in an otherwise empty grid) on a new row being typed saves it. True when
  // the key was taken.
  bool saveNewRowOnKey(int key);

 protected:
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  DataGrid* g_;
  GridDelegate* delegate_;
};

}  // namespace kelvane::grid
