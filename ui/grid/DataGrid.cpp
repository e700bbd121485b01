/*
 * Joins a table view, its model and a data source into an editable grid with a current cell and a
 * pending row. Typed text goes through writeFromEditor, which applies the column's rules and
 * handlers before the source takes the value; leaving the row makes onCurrentChanged call saveRow.
 * Signals from the source come back through the connections made in setDataSource. Three fields
 * keep these paths from re-entering each other: guard_ while the grid moves the cursor or source
 * itself, writing_ while a cell value is written, and applying_ while columns and header are
 * changed together.
 */
#include "ui/grid/DataGrid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "platform/Dialogs.h"
#include "ui/grid/DropDown.h"
#include "ui/grid/GridParts.h"
#include "ui/window/FieldFocus.h"
#include "ui/window/KeyFilters.h"

namespace kelvane::grid {
namespace {

// Basic's KeyAscii for a key event; 0 for keys that carry no character (navigation).
int asciiOf(const QKeyEvent* e) {
  const int k = e->key();
  if (k == Qt::Key_Backspace) return 8;
  if (k == Qt::Key_Tab) return 9;
  if (k == Qt::Key_Return || k == Qt::Key_Enter) return 13;
  if (k == Qt::Key_Escape) return 27;
  // Ctrl with a letter gives its control code whatever text the event carries: Ctrl+C is 67 - 65 +
  // 1 = 3.
  if ((e->modifiers() & Qt::ControlModifier) && k >= Qt::Key_A && k <= Qt::Key_Z) return k - Qt::Key_A + 1;
  const QString t = e->text();
  if (t.isEmpty()) return 0;
  const ushort u = t[0].unicode();
  return u < 32 || u == 127 ? 0 : u;
}

}  // namespace

DataGrid::DataGrid(QWidget* parent) : QFrame(parent) {
  setFrameShape(QFrame::StyledPanel);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  caption_ = new QLabel(this);
  caption_->setAlignment(Qt::AlignCenter);
  caption_->setAutoFillBackground(true);
  caption_->hide();
  model_ = new GridModel(this);
  view_ = new GridView(this);
  view_->setModel(model_);
  view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // This bar counts columns, not pixels; applyScroll gives it its range and decides whether it
  // shows.
  hbar_ = new QScrollBar(Qt::Horizontal, this);
  hbar_->setRange(0, 0);
  layout->addWidget(caption_);
  layout->addWidget(view_, 1);
  layout->addWidget(hbar_);
  setFocusProxy(view_);

  // The bar's value is the number of scrollable columns hidden at the left, the same number as
  // left_.
  connect(hbar_, &QScrollBar::valueChanged, this, [this](int v) {
    if (v == left_) return;
    left_ = v;
    applyScroll();
  });
  QHeaderView* header = view_->horizontalHeader();
  // Only a resize that did not come from the grid's own code gets past applying_. Setting the
  // twips calls back into columnChanged, so the flag is raised again around it.
  connect(header, &QHeaderView::sectionResized, this, [this](int logical, int, int now) {
    if (applying_ || logical < 0 || logical >= columnCount()) return;
    applying_ = true;
    columns_[static_cast<size_t>(logical)]->setWidthTwips(PixelsToTwips(now, this));
    applying_ = false;
    if (events.layoutChanged) events.layoutChanged(LayoutChange::ColumnResized);
  });
  // Which columns are scrolled off depends on their visual order, so a move needs the hiding
  // worked out again.
  connect(header, &QHeaderView::sectionMoved, this, [this] {
    if (applying_) return;
    applyScroll();
    if (events.layoutChanged) events.layoutChanged(LayoutChange::ColumnMoved);
  });
  connect(view_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
    if (events.dblClick) events.dblClick(index.column());
  });
  connect(qApp, &QApplication::focusChanged, this, &DataGrid::onFocusChanged);
  GuardOpenEdits();
  // A reset of the rows takes the view's editors with it.
  connect(model_, &QAbstractItemModel::modelReset, this, [this] { view_->gridDelegate()->forgetEditor(); });
}

DataGrid::~DataGrid() {
  // Deleting the view can move the focus, and the focus handler must not run on a grid that is
  // half gone.
  disconnect(qApp, nullptr, this, nullptr);
  for (const auto& c : sourceConnections_) disconnect(c);
  // The view asks the model, which reads the columns: it goes before they do.
  delete view_;
  view_ = nullptr;
}

QTableView* DataGrid::view() const { return view_; }

// ---------------------------------------------------------------- data source and columns

void DataGrid::setDataSource(data::DataSource* source) {
  // The old source is cut off first; otherwise its signals would go on moving this grid's cursor
  // and resetting its rows.
  for (const auto& c : sourceConnections_) disconnect(c);
  sourceConnections_.clear();
  source_ = source;
  if (source_) {
    sourceConnections_ << connect(source_, &data::DataSource::rowsReset, this, [this] {
      if (columns_.empty()) rebuildColumns();
      if (writing_) {
        // A handler of the value being written has re-read the rows: the open editor stays
        // until the write is done, and the cursor comes back to its record afterwards.
        model_->resync();
        return;
      }
      model_->resetAll();
      const int r = source_->position();
      // Putting the cursor back after a reset is not a move by the user. With guard_ raised,
      // onCurrentChanged returns at once: nothing is saved and no rowColChange is raised, so
      // lastRow_ and lastCol_ are set by hand below.
      guard_++;
      if (r >= 0 && r < model_->rowCount())
        view_->setCurrentIndex(model_->index(r, qMax(0, qMin(lastCol_, columnCount() - 1))));
      guard_--;
      lastRow_ = view_->currentIndex().row();
      lastCol_ = view_->currentIndex().column();
    });
    // rowOf needs this to find what became of an add row: the count shows that an add was saved
    // since an anchor was taken, and the bookmark leads to the new record.
    sourceConnections_ << connect(source_, &data::DataSource::saved, this, [this](bool added) {
      if (!added) return;
      ++addsSaved_;
      lastAdded_ = source_->lastModified();
    });
    sourceConnections_ << connect(source_, &data::DataSource::rowChanged, this,
                                  [this](int r) { model_->rowChanged(r); });
    sourceConnections_ << connect(source_, &data::DataSource::rowInserted, this,
                                  [this](int r) { model_->rowInserted(r); });
    sourceConnections_ << connect(source_, &data::DataSource::rowRemoved, this,
                                  [this](int r) { model_->rowRemoved(r); });
    sourceConnections_ << connect(source_, &data::DataSource::bufferChanged, this,
                                  [this](int r, int) { model_->rowChanged(r); });
    // The row at recordCount() is the add row's place, so it is redrawn along with the source's
    // current row.
    sourceConnections_ << connect(source_, &data::DataSource::editModeChanged, this, [this] {
      model_->addRowMayHaveChanged();
      model_->rowChanged(source_->position());
      model_->rowChanged(source_->recordCount());
    });
    sourceConnections_ << connect(source_, &data::DataSource::repositioned, this,
                                  [this](int r, int) { followSource(r); });
    // A source that goes first leaves an empty grid, not a dangling one.
    sourceConnections_ << connect(source_, &QObject::destroyed, this, [this] {
      source_ = nullptr;
      model_->resetAll();
    });
    // Columns that are there already are kept, so code may set them up before it gives the grid
    // its data.
    if (columns_.empty() && source_->fieldCount() > 0) rebuildColumns();
  }
  model_->resetAll();
  if (source_ && source_->hasCurrent()) {
    guard_++;
    view_->setCurrentIndex(model_->index(source_->position(), 0));
    guard_--;
    lastRow_ = source_->position();
    lastCol_ = 0;
  }
}

// Builds one column for each field of the source and carries over the settings of an old column
// with the same field name. The old Column objects are destroyed on return, matched or not, so
// pointers to them do not survive a rebuild.
void DataGrid::rebuildColumns() {
  std::vector<std::unique_ptr<Column>> old;
  old.swap(columns_);
  groups_.clear();
  if (source_) {
    const auto& fields = source_->fields();
    for (int i = 0; i < fields.size(); ++i) {
      auto c = std::make_unique<Column>(i, [this](int index, Column::Change ch) { columnChanged(index, ch); });
      // The setters would report changes of a column that is not in columns_ yet.
      applying_ = true;
      bool kept = false;
      for (auto& o : old)
        if (o && o->field().compare(fields[i].name, Qt::CaseInsensitive) == 0) {
          CopySettings(*o, *c);
          // The groups were cleared above, so a copied group number would point at nothing.
          c->setGroup(-1);
          // A used column is taken out of the search, so two fields of the same name take their
          // settings from two different old columns.
          o.reset();
          kept = true;
          break;
        }
      if (!kept) {
        c->setField(fields[i].name);
        c->setCaption(fields[i].name);
        if (fields[i].isNumeric()) c->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      }
      applying_ = false;
      columns_.push_back(std::move(c));
    }
  }
  left_ = 0;
  model_->resetAll();
  applying_ = true;
  QHeaderView* h = view_->horizontalHeader();
  // Puts the header back in field order from left to right. Each move leaves the places before i
  // as they are, so one pass is enough.
  for (int i = 0; i < columnCount(); ++i)
    if (h->visualIndex(i) != i) h->moveSection(h->visualIndex(i), i);
  applying_ = false;
  applyAllColumns();
}

// Starts afresh, with no settings carried over. Once columns_ is filled this way, a source set or
// reset later does not build columns from its own fields.
void DataGrid::setColumns(const QStringList& fields) {
  columns_.clear();
  groups_.clear();
  for (int i = 0; i < fields.size(); ++i) {
    auto c = std::make_unique<Column>(i, [this](int index, Column::Change ch) { columnChanged(index, ch); });
    applying_ = true;
    c->setField(fields[i]);
    c->setCaption(fields[i]);
    applying_ = false;
    columns_.push_back(std::move(c));
  }
  left_ = 0;
  model_->resetAll();
  applyAllColumns();
}

// An index out of range gives null, so the -1 of a failed name lookup can be passed straight in.
Column* DataGrid::column(int index) const {
  return index >= 0 && index < columnCount() ? columns_[static_cast<size_t>(index)].get() : nullptr;
}

QVector<Column*> DataGrid::columns() const {
  QVector<Column*> list;
  for (const auto& c : columns_) list << c.get();
  return list;
}

int DataGrid::columnIndex(const QString& name) const { return FindColumn(columns(), name); }

Column* DataGrid::column(const QString& name) const { return column(columnIndex(name)); }

// Brings the view up to date after a column's setter has run. Changes made while applying_ is
// raised are ignored here, so code that raises it must refresh the view itself afterwards.
void DataGrid::columnChanged(int index, Column::Change change) {
  if (applying_ || index < 0 || index >= columnCount()) return;
  switch (change) {
    case Column::Change::Width:
    case Column::Change::Visible: applyColumn(index); break;
    case Column::Change::Caption: emit model_->headerDataChanged(Qt::Horizontal, index, index); break;
    case Column::Change::Group:
      view_->horizontalHeader()->updateGeometry();
      view_->horizontalHeader()->viewport()->update();
      break;
    case Column::Change::Display:
      // Setting a column's field is reported as a Display change too, so the model's link from
      // columns to fields is renewed before the cells are redrawn.
      model_->remapFields();
      if (model_->rowCount() > 0)
        emit model_->dataChanged(model_->index(0, index), model_->index(model_->rowCount() - 1, index));
      emit model_->headerDataChanged(Qt::Horizontal, index, index);
      break;
    case Column::Change::Editing: break;
  }
}

void DataGrid::applyColumn(int index) {
  // Without the flag, the header's sectionResized would write the rounded pixel width back into
  // the column as twips and report a resize that nobody made.
  applying_ = true;
  view_->setColumnWidth(index, TwipsToPixels(columns_[static_cast<size_t>(index)]->widthTwips(), this));
  applying_ = false;
  applyScroll();
}

void DataGrid::applyAllColumns() {
  applying_ = true;
  for (int i = 0; i < columnCount(); ++i)
    view_->setColumnWidth(i, TwipsToPixels(columns_[static_cast<size_t>(i)]->widthTwips(), this));
  applying_ = false;
  applyScroll();
  view_->horizontalHeader()->updateGeometry();
}

// Gives the logical column index at each visual place, with hidden columns included.
QVector<int> DataGrid::columnOrder() const {
  QVector<int> order(columnCount());
  const QHeaderView* h = view_->horizontalHeader();
  for (int pos = 0; pos < columnCount(); ++pos) order[pos] = h->logicalIndex(pos);
  return order;
}

void DataGrid::setColumnOrder(const QVector<int>& order) {
  QHeaderView* h = view_->horizontalHeader();
  applying_ = true;
  // Fills the places from left to right; columns not named in the list end up after the named
  // ones. With columns 0, 1, 2 and the order {2, 0}, the first move gives 2, 0, 1 and the second
  // place is right already.
  for (int pos = 0; pos < order.size() && pos < columnCount(); ++pos) {
    const int logical = order[pos];
    if (logical < 0 || logical >= columnCount()) continue;
    const int from = h->visualIndex(logical);
    if (from != pos) h->moveSection(from, pos);
  }
  applying_ = false;
  applyScroll();
}

void DataGrid::moveColumn(int column, int toPosition) {
  QHeaderView* h = view_->horizontalHeader();
  if (column < 0 || column >= columnCount()) return;
  applying_ = true;
  h->moveSection(h->visualIndex(column), qBound(0, toPosition, columnCount() - 1));
  applying_ = false;
  applyScroll();
}

int DataGrid::columnWidthPixels(int column) const { return view_->columnWidth(column); }

// ---------------------------------------------------------------- horizontal scrolling

void DataGrid::applyScroll() {
  // Scrolling is done by hiding whole columns. Of the visible columns in visual order the first
  // frozen_ stay, and the next left_ are hidden. With five visible columns, frozen_ 1 and left_ 2,
  // four can scroll, the bar runs from 0 to 3, and the first, fourth and fifth remain on view.
  const QVector<int> order = columnOrder();
  int seenVisible = 0, scrolledOff = 0, scrollable = 0;
  for (int logical : order)
    if (column(logical)->visible() && seenVisible++ >= frozen_) ++scrollable;
  // Stopping at scrollable - 1 keeps at least one scrollable column on view; it also corrects a
  // left_ that became too large when columns were hidden or frozen.
  left_ = qBound(0, left_, qMax(0, scrollable - 1));
  seenVisible = 0;
  int shownWidth = 0;
  applying_ = true;
  for (int logical : order) {
    const Column* c = column(logical);
    bool hide = !c->visible();
    if (!hide) {
      if (seenVisible >= frozen_ && scrolledOff < left_) {
        hide = true;
        ++scrolledOff;
      }
      ++seenVisible;
    }
    // A column hidden in the view may be scrolled off rather than switched off, so code that wants
    // the setting has to ask Column::visible().
    if (view_->isColumnHidden(logical) != hide) view_->setColumnHidden(logical, hide);
    if (!hide) shownWidth += view_->columnWidth(logical);
  }
  applying_ = false;
  // Setting the range can clamp the bar's old value, and its signal would then overwrite left_
  // before setValue is reached.
  hbar_->blockSignals(true);
  hbar_->setRange(0, qMax(0, scrollable - 1));
  hbar_->setValue(left_);
  hbar_->setPageStep(1);
  hbar_->blockSignals(false);
  // Once scrolled, the bar stays even if the remaining columns fit, or there would be no bar to
  // scroll back with.
  hbar_->setVisible(left_ > 0 || shownWidth > view_->viewport()->width());
}

// Counts the place among the columns now on view; -1 for a column that is hidden, scrolled off or
// does not exist.
int DataGrid::columnPosition(int col) const {
  if (col < 0 || col >= columnCount() || view_->isColumnHidden(col)) return -1;
  int pos = 0;
  for (int logical : columnOrder()) {
    if (logical == col) return pos;
    if (!view_->isColumnHidden(logical)) ++pos;
  }
  return -1;
}

void DataGrid::scrollColumns(int delta) {
  // Only the lower end is held here; applyScroll limits the upper one.
  left_ = qMax(0, left_ + delta);
  applyScroll();
}

void DataGrid::scrollToColumn(int col) {
  const Column* c = column(col);
  if (!c || !c->visible()) return;
  // k: the column's place among the visible scrollable columns; frozen columns never scroll.
  const QVector<int> order = columnOrder();
  int seen = 0, k = -1;
  QVector<int> scrollable;
  int frozenWidth = 0;
  for (int logical : order) {
    if (!column(logical)->visible()) continue;
    if (seen++ < frozen_) {
      if (logical == col) return;
      frozenWidth += view_->columnWidth(logical);
      continue;
    }
    if (logical == col) k = scrollable.size();
    scrollable << logical;
  }
  if (k < 0) return;
  int left = left_;
  // A column scrolled off at the left becomes the first scrollable one on view.
  if (k < left) left = k;
  const int avail = view_->viewport()->width();
  // Measures the frozen columns plus the scrollable ones from a given start up to the wanted
  // column. With 100 pixels frozen, columns of 80, 300 available and k = 3, starts 0, 1 and 2 need
  // 420, 340 and 260, so left becomes 2. The search ends at k, so a column too wide to fit still
  // comes first.
  auto widthFrom = [&](int from) {
    int w = frozenWidth;
    for (int i = from; i <= k; ++i) w += view_->columnWidth(scrollable[i]);
    return w;
  };
  while (left < k && widthFrom(left) > avail) ++left;
  if (left != left_) {
    left_ = left;
    applyScroll();
  }
}

// ---------------------------------------------------------------- settings

void DataGrid::setAllowAddNew(bool allow) {
  allowAdd_ = allow;
  model_->addRowMayHaveChanged();
}

void DataGrid::setCaption(const QString& caption) {
  caption_->setText(CaptionForDisplay(caption));
  // An empty caption takes the bar away instead of leaving a blank strip.
  caption_->setVisible(!caption.isEmpty());
}

QString DataGrid::caption() const { return caption_->text(); }

void DataGrid::setCaptionColors(const QColor& text, const QColor& background) {
  QPalette p = caption_->palette();
  if (text.isValid()) p.setColor(QPalette::WindowText, text);
  if (background.isValid()) p.setColor(QPalette::Window, background);
  caption_->setPalette(p);
}

void DataGrid::setCaptionVisible(bool visible) { caption_->setVisible(visible); }

QString DataGrid::shownCaption(int column) const {
  const Column* c = this->column(column);
  if (!c) return {};
  auto* header = qobject_cast<const GroupHeader*>(view_->horizontalHeader());
  return header ? header->shownCaption(column) : CaptionForDisplay(c->caption());
}

void DataGrid::setHeaderLines(int lines) {
  headerLines_ = qMax(1, lines);
  view_->horizontalHeader()->updateGeometry();
  view_->updateGeometry();
  view_->horizontalHeader()->resize(view_->horizontalHeader()->width(), view_->horizontalHeader()->sizeHint().height());
  // The view lays out its header when it handles a resize. Sending it one with its size unchanged
  // makes the new header height count at once.
  QResizeEvent re(view_->size(), view_->size());
  QApplication::sendEvent(view_, &re);
}

void DataGrid::setFontSize(int points) {
  QFont f = font();
  f.setPointSize(points);
  setFont(f);
  // The row height follows the new font, which replaces a height set before; setRowHeightTwips has
  // to be called after this to last.
  view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 6);
}

void DataGrid::setRowHeightTwips(int twips) {
  view_->verticalHeader()->setDefaultSectionSize(qMax(4, TwipsToPixels(twips, this)));
}

int DataGrid::rowHeightTwips() const { return PixelsToTwips(view_->verticalHeader()->defaultSectionSize(), this); }

void DataGrid::setFrozenColumns(int count) {
  // Counts visible columns in visual order, so hiding or moving a column can change which ones are
  // frozen.
  frozen_ = qMax(0, count);
  applyScroll();
}

void DataGrid::restyleRows() { model_->rowsAltered(); }

void DataGrid::setRedraw(bool on) {
  view_->setUpdatesEnabled(on);
  if (on) view_->viewport()->update();
}

// ---------------------------------------------------------------- groups

int DataGrid::addGroup(const QString& caption, const QVector<int>& cols) {
  groups_.push_back({caption, cols});
  const int g = groupCount() - 1;
  // The columns' own change reports are held back, and setHeaderLines lays the header out once at
  // the end.
  applying_ = true;
  for (int c : cols)
    if (Column* col = column(c)) col->setGroup(g);
  applying_ = false;
  setHeaderLines(headerLines_);
  return g;
}

QString DataGrid::groupCaption(int group) const {
  return group >= 0 && group < groupCount() ? groups_[static_cast<size_t>(group)].caption : QString();
}

QVector<int> DataGrid::groupColumns(int group) const {
  return group >= 0 && group < groupCount() ? groups_[static_cast<size_t>(group)].columns : QVector<int>();
}

void DataGrid::setGroupCaption(int group, const QString& caption) {
  if (group < 0 || group >= groupCount()) return;
  groups_[static_cast<size_t>(group)].caption = caption;
  view_->horizontalHeader()->viewport()->update();
}

int DataGrid::groupWidthTwips(int group) const {
  int w = 0;
  for (int c : groupColumns(group))
    if (column(c) && column(c)->visible()) w += column(c)->widthTwips();
  return w;
}

void DataGrid::setGroupWidthTwips(int group, int twips) {
  const int now = groupWidthTwips(group);
  QVector<int> shown;
  for (int c : groupColumns(group))
    if (column(c) && column(c)->visible()) shown << c;
  if (shown.isEmpty() || twips <= 0) return;
  int given = 0;
  for (int i = 0; i < shown.size(); ++i) {
    Column* c = column(shown[i]);
    // Each column keeps its share of the width, and the last takes what integer division leaves
    // over. Columns of 1000 and 2000 set to 4000 become 1000 * 4000 / 3000 = 1333 and 4000 - 1333
    // = 2667. If the present widths add up to 0, the width is split evenly.
    const int w = i == shown.size() - 1 ? twips - given
                  : now > 0             ? c->widthTwips() * twips / now
                                        : twips / shown.size();
    given += w;
    c->setWidthTwips(w);
  }
}

void DataGrid::clearGroups() {
  groups_.clear();
  applying_ = true;
  for (auto& c : columns_) c->setGroup(-1);
  applying_ = false;
  setHeaderLines(headerLines_);
}

// ---------------------------------------------------------------- current cell

int DataGrid::row() const { return leaving_.first >= 0 ? leaving_.first : view_->currentIndex().row(); }
int DataGrid::col() const { return leaving_.first >= 0 ? leaving_.second : view_->currentIndex().column(); }
int DataGrid::recordCount() const { return source_ ? source_->recordCount() : 0; }
bool DataGrid::isAddRow() const { return model_->hasAddRow() && row() == recordCount(); }
bool DataGrid::isEditing() const { return view_->gridDelegate()->openEditor() != nullptr; }
QWidget* DataGrid::cellEditor() const { return view_->gridDelegate()->openEditor(); }
// An add that holds nothing but default values does not count as pending, so passing through the
// add row raises no save events.
bool DataGrid::hasPendingRow() const {
  return source_ && source_->editMode() != data::EditMode::None && !source_->holdsOnlyDefaults();
}

// Returns true only if the cursor really ends up on the row: an open cell may refuse its value,
// and onCurrentChanged puts the cursor back when the old row cannot be saved.
bool DataGrid::setRow(int r) {
  if (r < 0 || r >= model_->rowCount()) return false;
  if (r == row()) return true;
  if (isEditing() && !commitCell()) return false;
  view_->setCurrentIndex(model_->index(r, qMax(0, col())));
  return row() == r;
}

void DataGrid::setCol(int c) {
  if (c < 0 || c >= columnCount()) return;
  // With no current row yet, the first one is taken.
  const int r = qMax(0, row());
  if (model_->rowCount() == 0) return;
  view_->setCurrentIndex(model_->index(r, c));
}

data::Bookmark DataGrid::bookmark() const {
  return source_ && !isAddRow() ? source_->recordSet()->bookmark(row()) : data::Bookmark{};
}

bool DataGrid::setBookmark(const data::Bookmark& bookmark) {
  if (!source_) return false;
  // A record that is not among the rows is not found, and the cursor stays where it is.
  const int r = source_->recordSet()->find(bookmark);
  return r >= 0 && setRow(r);
}

// The add row is left out because it is no record yet. With nothing selected the current row
// stands in, so the list is empty only when the cursor is on no record.
QVector<int> DataGrid::selectedRows() const {
  QSet<int> rows;
  for (const QModelIndex& i : view_->selectionModel()->selectedIndexes())
    if (i.row() < recordCount()) rows.insert(i.row());
  for (const QModelIndex& i : view_->selectionModel()->selectedRows())
    if (i.row() < recordCount()) rows.insert(i.row());
  if (rows.isEmpty() && row() >= 0 && row() < recordCount()) rows.insert(row());
  // A QSet has no order, so the rows are sorted before callers see them.
  QVector<int> sorted(rows.begin(), rows.end());
  std::sort(sorted.begin(), sorted.end());
  return sorted;
}

int DataGrid::selectedRowCount() const { return static_cast<int>(selectedRows().size()); }

void DataGrid::selectRows(const QVector<int>& rows) {
  view_->selectionModel()->clearSelection();
  for (int r : rows)
    view_->selectionModel()->select(model_->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// Handles a cursor move that guard_ does not cover. The old row is saved first, then the source is
// moved to the new row, and only then is the change reported, so handlers find grid and source on
// the same record.
void DataGrid::onCurrentChanged(int r, int c, int previousRow, int previousColumn) {
  if (guard_ || returnPending_) return;
  if (r != previousRow && previousRow >= 0 && hasPendingRow()) {
    // While the row is saved, its events see it as the current row.
    guard_++;
    // The guard keeps cursor and source moves during the save from coming back into this method.
    leaving_ = {previousRow, previousColumn};
    const bool saved = saveRow();
    leaving_ = {-1, -1};
    guard_--;
    if (!saved) {
      guard_++;
      // The row could not be saved, so the cursor returns to it. The save's handlers may have left
      // fewer rows, hence the limit to the last one.
      view_->setCurrentIndex(model_->index(qMin(previousRow, model_->rowCount() - 1), qMax(0, previousColumn)));
      guard_--;
      return;
    }
  }
  if (r != previousRow && source_ && r >= 0 && r < source_->recordCount() && source_->position() != r) {
    guard_++;
    // The source announces its move through repositioned; the guard stops followSource from
    // answering it.
    source_->moveTo(r);
    guard_--;
  }
  const int pr = lastRow_, pc = lastCol_;
  lastRow_ = r;
  lastCol_ = c;
  // A move to another cell ends the special meaning that the next key has after a choice from a
  // list.
  picked_ = {-1, -1};
  pickMovedOn_ = false;
  if (Column* col = column(c))
    if (DropDown* dd = col->dropDown()) dd->requeryFor(*this);
  if (events.rowColChange) events.rowColChange(pr, pc);
  emit currentCellChanged(r, c);
}

// Takes the cursor to a record the source has moved to by itself. The move is made under guard_,
// so onCurrentChanged neither saves nor moves the source again, and the change is reported from
// here instead.
void DataGrid::followSource(int r) {
  // While a cell's value is being written its editor stays where it is; the cursor is put
  // back on the record afterwards.
  if (guard_ || writing_ || r == row() || r < 0 || r >= model_->rowCount()) return;
  guard_++;
  view_->setCurrentIndex(model_->index(r, qMax(0, col())));
  guard_--;
  const int pr = lastRow_, pc = lastCol_;
  lastRow_ = r;
  lastCol_ = col();
  if (events.rowColChange) events.rowColChange(pr, pc);
  emit currentCellChanged(r, lastCol_);
}

// ---------------------------------------------------------------- cells

QVariant DataGrid::cellAt(int r, int c) const { return model_->valueAt(r, c); }
QVariant DataGrid::cell(int c) const { return cellAt(row(), c); }
QVariant DataGrid::cell(const QString& c) const { return cell(columnIndex(c)); }

QString DataGrid::cellTextAt(int r, int c) const {
  const Column* col = column(c);
  return col ? DisplayText(cellAt(r, c), *col, model_->fieldAt(c)) : QString();
}

QString DataGrid::cellText(int c) const { return cellTextAt(row(), c); }

bool DataGrid::isCellEmpty(int c) const {
  const QVariant v = cell(c);
  return !v.isValid() || v.isNull() || v.toString().isEmpty();
}

// Makes sure the source has a new record open. An add that is under way already is enough, so
// onAddNew runs once for each record begun.
bool DataGrid::startAddRow() {
  if (source_->editMode() == data::EditMode::Add) return true;
  guard_++;
  const bool ok = source_->addNew();
  guard_--;
  if (!ok) {
    error_ = source_->lastError();
    return false;
  }
  if (events.onAddNew) {
    const data::DataSource::Defaults defaults(*source_);
    events.onAddNew();
  }
  return true;
}

// Writes a value from code into the current row. The column's lock, list, key filter and upper
// case are not applied and no column events are raised, unlike in writeFromEditor; a failure is
// left in error_ without a message box.
bool DataGrid::setCell(int c, const QVariant& value) {
  error_.clear();
  const Column* col = column(c);
  const int f = model_->fieldOf(c);
  if (!col || f < 0 || !source_) {
    error_ = QStringLiteral("There is no such column.");
    return false;
  }
  if (isAddRow()) {
    if (!startAddRow()) return false;
  } else if (row() < 0 || row() != source_->position()) {
    error_ = QStringLiteral("There is no current row.");
    return false;
  }
  if (!source_->setValue(f, value)) {
    error_ = source_->lastError();
    return false;
  }
  return true;
}

bool DataGrid::setCell(const QString& c, const QVariant& value) {
  const int i = columnIndex(c);
  if (i < 0) {
    error_ = QStringLiteral("There is no column \"%1\".").arg(c);
    return false;
  }
  return setCell(i, value);
}

bool DataGrid::writeIfEmpty(const QString& c, const QVariant& value) {
  const int i = columnIndex(c);
  // False means that nothing was written: the column is unknown or the cell already holds
  // something.
  if (i < 0 || !isCellEmpty(i)) return false;
  return setCell(i, value);
}

namespace {

// A column as its messages name it: the first line of its caption, or its field.
QString ColumnName(const Column& c) {
  const QString caption = CaptionForDisplay(c.caption()).section(QLatin1Char('\n'), 0, 0).trimmed();
  return caption.isEmpty() ? c.field() : caption;
}

}  // namespace

// Takes a value entered in a cell through the column's rules into the source's row. The order is
// upper case, comparison with the old value, locks, list, beforeColUpdate, key filter, then the
// write itself. A refusal in the later steps usually reopens the cell through returnToCell, which
// is how commitCell learns of it.
bool DataGrid::writeFromEditor(int r, int c, const QVariant& input) {
  error_.clear();
  ++writing_;
  // Lowers the count on every one of the early returns below.
  const auto done = qScopeGuard([this] { --writing_; });
  Column* col = column(c);
  if (!col || !source_) return false;
  QVariant value = input;
  if (value.typeId() == QMetaType::QString && col->upperCase()) value = value.toString().toUpper();
  // Unchanged text is accepted before the locks are looked at, so leaving a locked cell untouched
  // is no refusal, and it raises no events.
  const QVariant old = cellAt(r, c);
  if (value.typeId() == QMetaType::QString && col->style() != ColumnStyle::CheckBox &&
      value.toString() == (old.isNull() ? QString() : old.toString()))
    return true;  // nothing changed
  if (!allowUpdate_ || col->locked() || model_->fieldOf(c) < 0) return false;
  if (DropDown* dd = col->dropDown();
      dd && col->listOnly() && !value.toString().isEmpty() && dd->findValue(value.toString()) < 0) {
    // The beginning of an entry, typed and left, is the first entry it begins, as the list
    // showed it while it was typed.
    const int match = dd->findPrefix(value.toString());
    if (match < 0) {
      reportError(GridError::NotInList, QStringLiteral("\"%1\" is not in the list.").arg(value.toString().left(60)));
      returnToCell(r, c, value.toString());
      return false;
    }
    // The completed entry may be the value the cell had already, so the comparison is made once
    // more.
    value = dd->entryValue(match);
    if (value.toString() == (old.isNull() ? QString() : old.toString())) return true;
  }
  bool cancel = false;
  keepTyped_ = false;
  // The handler works on pending_, which is read back after the call, so a value it puts there is
  // the one checked and written below.
  pending_ = value;
  if (events.beforeColUpdate) events.beforeColUpdate(c, old, cancel);
  value = pending_;
  pending_ = QVariant();
  if (cancel) {
    error_ = QStringLiteral("The change was refused.");
    // A null text leaves the reopened editor with the cell's own value; the typed text comes back
    // only if the handler asked to keep it. A check box has no text to correct.
    if (col->style() != ColumnStyle::CheckBox) returnToCell(r, c, keepTyped_ ? value.toString() : QString());
    keepTyped_ = false;
    model_->rowChanged(r);
    return false;
  }
  // Runs after the handler, so a text the handler put in place is checked as well.
  if (const KeyFilter& f = col->keyFilter(); f.reading && value.typeId() == QMetaType::QString) {
    // What the cell's check accepts is written as the number it read.
    QVariant read;
    QString refusal;
    if (!ReadFilteredText(*f.reading, value.toString(), ColumnName(*col), &read, &refusal)) {
      reportError(GridError::InvalidValue, refusal);
      returnToCell(r, c, value.toString());
      return false;
    }
    value = read;
  }
  // The new record is begun only now, so an entry refused above does not leave an empty add
  // behind.
  if (r == recordCount() && model_->hasAddRow()) {
    if (!startAddRow()) {
      reportError(GridError::ReadOnly, error_);
      return false;
    }
  }
  if (!source_->setValue(model_->fieldOf(c), value, ColumnName(*col))) {
    reportError(GridError::InvalidValue, source_->lastError());
    returnToCell(r, c, value.toString());
    return false;
  }
  // Reached only after the source has taken the value; a refused or unchanged entry does not raise
  // it.
  if (events.afterColUpdate) events.afterColUpdate(c);
  return true;
}

// Brings the user back to a refused cell. The work waits in a zero timer until the present event,
// which may still be closing the editor, is over. Until then returnPending_ makes commitCell fail
// and onCurrentChanged ignore moves.
void DataGrid::returnToCell(int r, int c, const QString& text) {
  returnPending_ = true;
  QPointer<DataGrid> self(this);
  QTimer::singleShot(0, this, [self, r, c, text] {
    if (!self) return;
    self->guard_++;
    self->view_->setCurrentIndex(self->model_->index(r, c));
    self->guard_--;
    self->returnPending_ = false;
    self->lastRow_ = r;
    self->lastCol_ = c;
    self->view_->openEditor(self->model_->index(r, c));
    // Null means that no text is to be put back, while an empty text is put back as empty. setText
    // clears the editor's modified mark, so it is set again for the text to count as typed.
    if (!text.isNull())
      if (auto* edit = qobject_cast<QLineEdit*>(self->view_->gridDelegate()->openEditor())) {
        edit->setText(text);
        edit->setModified(true);
      }
  });
}

void DataGrid::toggleCheck(int r, int c) {
  const Column* col = column(c);
  if (!col || col->style() != ColumnStyle::CheckBox) return;
  if (!(model_->flags(model_->index(r, c)) & Qt::ItemIsUserCheckable) || !allowUpdate_ || col->locked()) return;
  // Moving to the row first commits and saves the one being left; if that is refused, the box is
  // not toggled.
  if (r != row() && !setRow(r)) return;
  const bool on = model_->data(model_->index(r, c), Qt::CheckStateRole).toInt() == Qt::Checked;
  // A checked box becomes 0 and an unchecked one -1, the value of True in Basic.
  writeFromEditor(r, c, on ? 0 : -1);
}

void DataGrid::cellButtonClicked(int r, int c) {
  if (r != row() && !setRow(r)) return;
  // The cell is made current before the event, so a handler that asks for row() and col() gets the
  // cell of the button.
  if (c != col()) setCol(c);
  if (events.buttonClick) events.buttonClick(c);
}

// Passes a key through the keyPress handler, the column's filter, upper case and Enter-as-Tab, in
// that order. The outcome is given back as drop when the code ended at 0, or as a replacement when
// it changed: "a" in an upper-case column comes back as "A".
void DataGrid::filterKey(QKeyEvent* e, bool& drop, QString& replacement, bool fromEditor) {
  Q_UNUSED(fromEditor);
  const int ascii = asciiOf(e);
  // Navigation and editing keys always pass; so does Escape, which takes back the cell (and
  // in a dialog then closes it): no filter of typed characters refuses it.
  if (ascii == 0 || e->key() == Qt::Key_Escape) return;
  int k = ascii;
  if (events.keyPress) events.keyPress(k);
  const Column* c = column(col());
  // A comma the window's own key rule dropped in a number or size cell is explained as the
  // cell's filter explains it.
  if (k == 0 && c && c->keyFilter().reading && !RefusedKeyMessage(ascii).isEmpty())
    platform::MsgBox(RefusedKeyMessage(ascii), platform::Buttons::OK, platform::Icon::Exclamation,
                     c->keyFilter().messageTitle, 1, this);
  // Only printable characters reach the filter, so Backspace and Ctrl keys still work in a
  // filtered cell.
  if (k >= 32 && c && c->keyFilter().isSet()) {
    const int before = k;
    c->keyFilter().filter(k);
    if (k == 0 && before != 0) {
      const KeyFilter& f = c->keyFilter();
      if (f.beep) platform::Beep();
      QString why = f.message;
      if (f.reading && !RefusedKeyMessage(before).isEmpty()) why = RefusedKeyMessage(before);
      if (!why.isEmpty())
        platform::MsgBox(why, platform::Buttons::OK, platform::Icon::Exclamation, f.messageTitle, 1, this);
    }
  }
  if (k >= 32 && c && c->upperCase()) k = QChar(k).toUpper().unicode();
  if (k == 13 && enterAsTab_) k = 9;
  if (k == 0) drop = true;
  else if (k != ascii) replacement = QString(QChar(k));
}

// ---------------------------------------------------------------- rows

void DataGrid::reportError(GridError error, const QString& message) {
  // The text is kept in error_ even when a handler clears show and the message box is left out.
  error_ = message;
  bool show = true;
  if (events.error) events.error(error, message, show);
  if (show && !message.isEmpty())
    platform::MsgBox(message, platform::Buttons::OK, platform::Icon::Exclamation, QString(), 1, this);
}

// Saves the pending row and raises the events around it; true means that the cursor may leave the
// row, which includes having nothing to save.
bool DataGrid::saveRow() {
  if (source_ && source_->holdsOnlyDefaults()) return source_->update();  // no row: it is dropped
  if (!hasPendingRow()) return true;
  // Read before the update, which ends the add and with it the source's edit mode.
  const bool adding = source_->editMode() == data::EditMode::Add;
  bool cancel = false;
  if (events.beforeUpdate) events.beforeUpdate(cancel);
  if (cancel) {
    error_ = QStringLiteral("The row was not saved.");
    return !hasPendingRow();  // a handler that dropped the row lets the move go on
  }
  // The beforeUpdate handler may have saved or dropped the row itself.
  if (!hasPendingRow()) return true;
  if (!source_->update()) {
    reportError(GridError::SaveFailed, source_->lastError());
    return false;
  }
  if (events.afterUpdate) events.afterUpdate();
  if (adding && events.afterInsert) events.afterInsert();
  return true;
}

bool DataGrid::commitCell() {
  // While the cell's value is being written (a handler of that value saves the row), the
  // value is in the row already; the write closes the editor when it is done.
  if (writing_) return true;
  // The commit leads to writeFromEditor, whose result does not come back here; a refused value
  // shows by the return to the cell being pending.
  if (isEditing()) view_->gridDelegate()->commitOpen();
  return !returnPending_;
}

bool DataGrid::commitRow() {
  error_.clear();
  if (!commitCell()) return false;
  // Saving can reposition the source, and the guard keeps the cursor's answer to that from
  // starting another save.
  guard_++;
  const bool ok = saveRow();
  guard_--;
  model_->addRowMayHaveChanged();
  return ok;
}

void DataGrid::cancelCell() {
  if (isEditing() && !writing_) {
    QWidget* e = view_->gridDelegate()->openEditor();
    // Closing the editor without a commit leaves the row with the value it had before the typing.
    // During a write the editor is left to the write itself.
    emit view_->gridDelegate()->closeEditor(e, QAbstractItemDelegate::RevertModelCache);
  }
}

void DataGrid::cancelRow() {
  // The editor closes first, so its text cannot be written into a row that has been given up.
  cancelCell();
  if (source_ && source_->editMode() != data::EditMode::None) {
    guard_++;
    source_->cancelUpdate();
    guard_--;
  }
}

bool DataGrid::deleteSelectedRows() {
  error_.clear();
  if (!source_ || !allowDelete_) return false;
  QVector<int> rows;
  for (const QModelIndex& i : view_->selectionModel()->selectedIndexes())
    if (i.row() < recordCount() && !rows.contains(i.row())) rows << i.row();
  if (rows.isEmpty() && row() >= 0 && row() < recordCount()) rows << row();
  if (rows.isEmpty()) {
    // On the add row, deleting means giving up the entry; no record goes, so the answer is still
    // false.
    if (isAddRow()) cancelRow();
    return false;
  }
  bool cancel = false, prompt = true;
  if (events.beforeDelete) events.beforeDelete(cancel, prompt);
  if (cancel) return false;
  if (prompt &&
      platform::MsgBox(rows.size() == 1 ? QStringLiteral("Delete the selected row?")
                                        : QStringLiteral("Delete the %1 selected rows?").arg(rows.size()),
                       platform::Buttons::YesNo, platform::Icon::Question, QString(), 2, this) != platform::Answer::Yes)
    return false;
  // A pending edit is dropped before any removal, since moving off its record must not save it.
  cancelRow();
  // Works from the bottom up so that the remaining indexes stay right: with rows 2 and 5, removing
  // 5 first leaves 2 where it was.
  std::sort(rows.begin(), rows.end(), std::greater<int>());
  // A deleteRows handler takes the place of the grid's own removal; it gets the rows in descending
  // order and its result decides whether afterDelete follows.
  if (events.deleteRows) {
    view_->selectionModel()->clearSelection();
    const bool deleted = events.deleteRows(rows);
    lastRow_ = row();
    if (deleted && events.afterDelete) events.afterDelete();
    return deleted;
  }
  bool ok = true;
  guard_++;
  for (int r : rows) {
    source_->moveTo(r);
    if (!source_->remove()) {
      ok = false;
      // The guard is down while the error handler and message box run, so cursor moves made during
      // them are handled as usual.
      guard_--;
      reportError(GridError::DeleteFailed, source_->lastError());
      guard_++;
      break;
    }
  }
  guard_--;
  view_->selectionModel()->clearSelection();
  if (source_->hasCurrent()) {
    guard_++;
    view_->setCurrentIndex(model_->index(source_->position(), qMax(0, col())));
    guard_--;
  }
  // The cursor was placed under guard_, so onCurrentChanged has not recorded the new row.
  lastRow_ = row();
  if (events.afterDelete) events.afterDelete();
  return ok;
}

bool DataGrid::refresh() {
  if (!source_) return false;
  // An unsaved row is thrown away, not saved; callers that want to keep it call commitRow first.
  cancelRow();
  return source_->requery();
}

// ---------------------------------------------------------------- editors and drop-downs

void DataGrid::editCell() {
  const QModelIndex i = view_->currentIndex();
  if (i.isValid()) view_->openEditor(i);
}

void DataGrid::openDropDown() {
  Column* c = column(col());
  DropDown* dd = c ? c->dropDown() : nullptr;
  if (!dd) return;
  // The editor is opened first so that the list can hang from it and start at its text; in a cell
  // that opens no editor the viewport and the cell's text are used.
  if (!isEditing()) editCell();
  QWidget* editor = view_->gridDelegate()->openEditor();
  QWidget* anchor = editor ? editor : view_->viewport();
  const QString text = editor ? qobject_cast<QLineEdit*>(editor)->text() : cellText(col());
  openList_ = dd;
  // The cell is noted now because the cursor may have moved by the time a choice is made.
  const int r = row(), cc = col();
  const CellAnchor here = anchorHere();
  dd->open(anchor, text, [this, dd, r, cc](int chosen) {
    // The choice is this cell's value, written as if typed; nothing else is.
    const QString value = dd->entryValue(chosen);
    if (auto* edit = qobject_cast<QLineEdit*>(view_->gridDelegate()->openEditor())) {
      edit->setText(value);
      edit->setModified(true);
      commitCell();
    } else {
      writeFromEditor(r, cc, value);
    }
  });
  // After the window's own handlers of the choice (connected before this one) have run.
  disconnect(pickDone_);
  pickDone_ = connect(
      dd, &DropDown::closedUp, this, [this, here](bool chosen) { afterPick(here, chosen); }, Qt::SingleShotConnection);
}

// Settles the cursor after a choice. It notes the cell in picked_, which goOnAfterPick and
// stayAfterPick compare with the current one when the next key comes.
void DataGrid::afterPick(const CellAnchor& here, bool chosen) {
  if (!chosen || returnPending_) return;
  // Handlers may have saved the row and read the rows again: the cursor goes back to the
  // record the choice was made in, so that the next key goes on from there.
  const int r = rowOf(here);
  // A handler that took the cursor on to another cell of the record (the one to fill next) has
  // gone on for the user: the key he presses to go on leaves it there.
  pickMovedOn_ = r >= 0 && r == row() && col() != here.column;
  if (r >= 0 && r != row()) placeAt(r, here.column);
  if (r >= 0) picked_ = {row(), col()};
  view_->setFocus();
}

// Returns true when the key was used up here. If a handler had already gone on to another cell,
// the key just ends that state; otherwise it moves on from the chosen cell.
bool DataGrid::goOnAfterPick() {
  if (picked_.first < 0 || picked_ != qMakePair(row(), col()) || isEditing()) return false;
  if (pickMovedOn_) {
    picked_ = {-1, -1};
    pickMovedOn_ = false;
    return true;
  }
  moveOn(anchorHere(), false);
  return true;
}

// Uses up the key only where a handler moved the cursor after the choice; in the other cases the
// key keeps its usual meaning.
bool DataGrid::stayAfterPick() {
  if (!pickMovedOn_ || picked_.first < 0 || picked_ != qMakePair(row(), col()) || isEditing()) return false;
  picked_ = {-1, -1};
  pickMovedOn_ = false;
  return true;
}

// Notes the current cell in a form that outlives a save or a re-read of the rows, when plain row
// numbers no longer hold. The last saved bookmark and the count of adds are kept so that rowOf can
// see what happened since.
DataGrid::CellAnchor DataGrid::anchorHere() const {
  CellAnchor a;
  a.column = col();
  if (!source_) return a;
  a.savedBefore = source_->lastModified();
  a.addsBefore = addsSaved_;
  if (isAddRow()) a.addRow = true;
  else if (row() >= 0 && row() < recordCount()) a.record = source_->recordSet()->bookmark(row());
  return a;
}

int DataGrid::rowOf(const CellAnchor& a) const {
  if (!source_ || a.column < 0) return -1;
  const data::Bookmark saved = source_->lastModified();
  const bool savedSince = saved.isValid() && saved != a.savedBefore;
  if (a.addRow) {
    // If three adds were saved when the anchor was taken and there are four now, the add row has
    // become a record, found by lastAdded_. With the count unchanged, the anchor still means the
    // add row.
    if (addsSaved_ != a.addsBefore) return source_->recordSet()->find(lastAdded_);
    return model_->hasAddRow() ? recordCount() : -1;
  }
  int r = a.record.isValid() ? source_->recordSet()->find(a.record) : -1;
  // A row whose bookmark is made of its values has a new one once saved.
  if (r < 0 && savedSince) r = source_->recordSet()->find(saved);
  return r;
}

// Puts source and cursor on a cell without saving anything or raising rowColChange; lastRow_ and
// lastCol_ are set by hand because the guard keeps onCurrentChanged from doing it.
void DataGrid::placeAt(int r, int c) {
  if (r < 0 || r >= model_->rowCount() || c < 0 || c >= columnCount()) return;
  guard_++;
  if (source_ && r < source_->recordCount() && source_->position() != r) source_->moveTo(r);
  view_->setCurrentIndex(model_->index(r, c));
  guard_--;
  lastRow_ = r;
  lastCol_ = c;
}

void DataGrid::moveOn(const CellAnchor& a, bool backward) {
  const int r = rowOf(a);
  if (r < 0) return;
  // Handlers of the commit may have moved the cursor, so the step starts from the cell the user
  // was in.
  if (r != row() || a.column != col()) placeAt(r, a.column);
  const QModelIndex next = view_->nextCell(backward);
  if (!next.isValid() || next == view_->currentIndex()) return;
  // This move is not guarded: stepping into another row saves the old one, and a failed save puts
  // the cursor back. The test below therefore opens an editor only if the cursor really arrived.
  view_->setCurrentIndex(next);
  if (view_->currentIndex() == next && (model_->flags(next) & Qt::ItemIsEditable) && !isEditing())
    view_->openEditor(next);
}

void DataGrid::tabFromEditor(bool backward) {
  // The anchor is taken before the commit, whose handlers may save the row, re-read the rows or
  // move the cursor.
  const CellAnchor here = anchorHere();
  if (!commitCell()) return;  // refused: the cell opens again for the user to correct
  moveOn(here, backward);
}

void DataGrid::enterFromEditor() {
  const CellAnchor here = anchorHere();
  if (!commitCell()) return;
  const int r = rowOf(here);
  // Enter keeps the cursor in the cell it was pressed in, even if the commit moved the record to
  // another row.
  if (r >= 0 && (r != row() || here.column != col())) placeAt(r, here.column);
}

QVector<int> DataGrid::navigableColumns() const {
  QVector<int> shown;
  // Goes by the column's own setting, so columns that are merely scrolled off can still be reached
  // by keyboard.
  for (int logical : columnOrder())
    if (const Column* c = column(logical); c && c->visible()) shown << logical;
  return shown;
}

void DataGrid::closeDropDown() {
  if (openList_) openList_->close();
}

bool DataGrid::isDroppedDown() const { return openList_ && openList_->isDroppedDown(); }

// ---------------------------------------------------------------- focus

bool DataGrid::ownsWidget(const QWidget* w) const {
  if (!w) return false;
  if (w == this || isAncestorOf(w)) return true;
  // isAncestorOf stops at the edge of a window. Walking up the parents also finds popups and
  // dialogs that belong to the grid, so focus moving into one does not count as leaving.
  for (const QWidget* p = w; p; p = p->parentWidget())
    if (p == this) return true;
  return false;
}

void DataGrid::onFocusChanged(QWidget* old, QWidget* now) {
  const bool had = ownsWidget(old);
  const bool has = ownsWidget(now);
  // The reason is good for one focus change and is reset as it is read, so that it cannot be
  // applied to a later one.
  const Qt::FocusReason reason = std::exchange(focusOutReason_, Qt::OtherFocusReason);
  // Going to another window of the desktop and back is not leaving the grid, so no lostFocus is
  // raised for it.
  if (had && !has && !IsWindowSwitch(reason) && events.lostFocus) events.lostFocus();
}

}  // namespace kelvane::grid
