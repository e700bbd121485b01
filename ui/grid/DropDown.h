#pragma once
// A drop-down list attached to grid columns (SSDBDropDown's place): its own data source,
// several columns with widths, the field whose value goes into the cell (data field) and
// the one typing is matched against (list field). One drop-down may serve columns of
// several grids and windows. Its rows can be re-queried each time a cell that uses it is
// entered, so that the list depends on the row (the manufacturers of the row's tool group).
// After the list closes, the chosen row's columns are read with value().
//
// The open list is a popup, and the window system hands the keys to the open popup: the list
// itself moves its highlight (Up, Down, PageUp, PageDown, Home, End), chooses with Return or
// Tab, closes with Escape (F4 and Alt+Up or Alt+Down too), and passes every other key on to the
// widget it was opened under (the cell's editor), so that what is typed goes into the cell and
// the list shows the first entry the text begins.

#include <QColor>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

#include "core/data/DataSource.h"
#include "ui/grid/Column.h"

class QKeyEvent;
class QTableView;
class QWidget;

namespace kelvane::grid {

class DataGrid;

class DropDown : public QObject {
  Q_OBJECT

 public:
  explicit DropDown(QObject* parent = nullptr);                            // with a data source of its own
  explicit DropDown(data::DataSource* source, QObject* parent = nullptr);  // over a shared one
  ~DropDown() override;

  data::DataSource* dataSource() const { return source_; }
  // Sets the rows (database, statement, parameters) and re-runs them.
  bool setRows(const QString& databasePath, const QString& sql, const QVariantList& params = {});
  bool refresh();

  // Called each time a grid cell using this list becomes current; it re-points and
  // refreshes the rows for that row (grid.cell(...) gives the row's values).
  using Requery = std::function<void(DropDown& list, DataGrid& grid)>;
  void setRequery(Requery requery) { requery_ = std::move(requery); }
  void requeryFor(DataGrid& grid);

  // Columns follow the data source's fields; their settings survive a refresh by field name.
  int columnCount() const { return static_cast<int>(columns_.size()); }
  Column* column(int index) const;
  Column* column(const QString& name) const;
  void hideAllColumns();

  QString dataField() const;
  void setDataField(const QString& field) { dataField_ = field; }
  QString listField() const;
  void setListField(const QString& field) { listField_ = field; }

  int rowsShown() const { return rowsShown_; }
  void setRowsShown(int rows) { rowsShown_ = qMax(1, rows); }
  int fontSize() const { return fontSize_; }
  void setFontSize(int points) { fontSize_ = points; }
  int headerLines() const { return headerLines_; }
  void setHeaderLines(int lines) { headerLines_ = qMax(1, lines); }
  bool showHeader() const { return showHeader_; }
  void setShowHeader(bool show) { showHeader_ = show; }

  // The chosen (current) row's value of a field.
  QVariant value(const QString& field) const { return source_->value(field); }
  QVariant value(int field) const { return source_->value(field); }

  // What choosing the entry of a row writes into the cell: its data field's text.
  QString entryValue(int row) const;
  // Row of the first entry whose data field equals the text (without regard to case), or -1.
  int findValue(const QString& text) const;
  // Row of the entry whose list field is the text (without regard to case), else of the first
  // whose list field begins with it, or -1.
  int findPrefix(const QString& text) const;

  bool isDroppedDown() const { return !popup_.isNull(); }

  // The list shown under a cell editor; the grid calls these.
  void open(QWidget* anchor, const QString& currentText, std::function<void(int row)> chosen);
  void close();
  void moveHighlight(int delta);
  void highlightPrefix(const QString& text);
  int highlightedRow() const;
  // A key pressed while the list is open, wherever it arrived (the popup, or the editor it was
  // opened under): true when the list took it. Return or Tab with no entry highlighted closes the
  // list and leaves the key to the editor (what was typed stays). Tab after a choice goes on to
  // whatever has the focus then, as Tab after a choice with the mouse does.
  bool listKey(QKeyEvent* event);
  // Makes the row current, as choosing it with the mouse or Enter does (tests, code).
  void choose(int row);

 signals:
  // The list closed; chosen is true when the user picked a row (then current in dataSource()).
  void closedUp(bool chosen);
  void columnsRebuilt();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void rebuildColumns();
  void init();

  data::DataSource* source_ = nullptr;
  std::unique_ptr<data::DataSource> own_;
  std::vector<std::unique_ptr<Column>> columns_;
  QString dataField_, listField_;
  Requery requery_;
  int rowsShown_ = 8;
  int fontSize_ = 0;
  int headerLines_ = 1;
  bool showHeader_ = true;
  QPointer<QWidget> popup_;
  QPointer<QTableView> list_;
  QPointer<QWidget> anchor_;  // the widget the list was opened under: typed keys go on to it
  std::function<void(int)> chosen_;
  int generation_ = 0;
};

}  // namespace kelvane::grid
