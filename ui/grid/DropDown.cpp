/*
 * A drop-down offers the rows of a data source as a list under an anchor widget and reports the
 * row picked. Whenever the source's rows are reset, the columns are rebuilt by field name; open()
 * builds a popup table over them through ListModel. A click, or a key that listKey() takes as a
 * choice, ends in choose(), which runs the callback given to open() and emits closedUp(true). A
 * list dismissed otherwise ends in the popup's destroyed signal, and chosen_ still being set is
 * what marks it as unanswered.
 */
#include "ui/grid/DropDown.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

namespace kelvane::grid {
namespace {

// The rows of a drop-down as its popup shows them.
class ListModel : public QAbstractTableModel {
 public:
  // The source runs its slots in the order they were connected. init() connected rebuildColumns()
  // before any list could open, so the columns are already new when this reset makes the view ask
  // for them.
  explicit ListModel(DropDown* dd) : dd_(dd) {
    // Rows read again while the list is open (narrowed by what is typed) are shown at once.
    connect(dd->dataSource(), &data::DataSource::rowsReset, this, [this] {
      beginResetModel();
      endResetModel();
    });
  }
  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : dd_->dataSource()->recordCount();
  }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : dd_->columnCount(); }
  QVariant data(const QModelIndex& index, int role) const override {
    const Column* c = dd_->column(index.column());
    if (!c) return {};
    // Negative for a column without a field of the source; DisplayText then gets no field, and so
    // no single-precision rounding.
    const int f = dd_->dataSource()->fieldIndex(c->field());
    switch (role) {
      case Qt::DisplayRole:
        return DisplayText(dd_->dataSource()->recordSet()->value(index.row(), f), *c,
                           f >= 0 ? &dd_->dataSource()->fields()[f] : nullptr);
      case Qt::TextAlignmentRole: return QVariant::fromValue(c->alignment());
      default: return {};
    }
  }
  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    if (o != Qt::Horizontal) return {};
    const Column* c = dd_->column(section);
    if (!c) return {};
    if (role == Qt::DisplayRole) return CaptionForDisplay(c->caption());
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(c->captionAlignment());
    return {};
  }

 private:
  DropDown* dd_;
};

}  // namespace

// The source made here belongs to the drop-down and goes with it; the other constructor works on
// the caller's source and leaves own_ alone.
DropDown::DropDown(QObject* parent) : QObject(parent), own_(std::make_unique<data::DataSource>()) {
  source_ = own_.get();
  init();
}

DropDown::DropDown(data::DataSource* source, QObject* parent) : QObject(parent), source_(source) { init(); }

DropDown::~DropDown() { close(); }

void DropDown::init() {
  // The direct call after the connection covers a source that already has its fields.
  connect(source_, &data::DataSource::rowsReset, this, &DropDown::rebuildColumns);
  rebuildColumns();
}

bool DropDown::setRows(const QString& databasePath, const QString& sql, const QVariantList& params) {
  // An empty path keeps the database the source has, and the path it already uses is not set
  // again. When a new path is refused, the old query stays in place.
  if (!databasePath.isEmpty() && source_->databasePath() != databasePath && !source_->setDatabasePath(databasePath))
    return false;
  source_->setRecordSource(sql, params);
  return refresh();
}

bool DropDown::refresh() { return source_->refresh(); }

void DropDown::requeryFor(DataGrid& grid) {
  if (requery_) requery_(*this, grid);
}

// Replaces every Column object, so a pointer taken from column() must not be kept across a reset
// of the rows. With old columns A, B, C and new fields B, D, column 0 is B with its settings,
// column 1 is a plain D, and A and C are dropped with theirs.
void DropDown::rebuildColumns() {
  // Keep each field's settings; add new fields as plain columns.
  std::vector<std::unique_ptr<Column>> old;
  old.swap(columns_);
  const auto& fields = source_->fields();
  for (int i = 0; i < fields.size(); ++i) {
    std::unique_ptr<Column> c;
    for (auto& o : old)
      if (o && o->field().compare(fields[i].name, Qt::CaseInsensitive) == 0) {
        c = std::make_unique<Column>(i, nullptr);
        CopySettings(*o, *c);
        // A used column is taken out of the search, so a second field of the same name gets the
        // next old column of that name, not the same one again.
        o.reset();
        break;
      }
    if (!c) {
      // No notify callback: setting a property on a drop-down's column signals nobody.
      c = std::make_unique<Column>(i, nullptr);
      c->setField(fields[i].name);
      c->setCaption(fields[i].name);
    }
    columns_.push_back(std::move(c));
  }
  emit columnsRebuilt();
}

Column* DropDown::column(int index) const {
  return index >= 0 && index < columnCount() ? columns_[static_cast<size_t>(index)].get() : nullptr;
}

// A name that is not found gives index -1, which the lookup by index turns into null.
Column* DropDown::column(const QString& name) const {
  QVector<Column*> list;
  for (const auto& c : columns_) list << c.get();
  return column(FindColumn(list, name));
}

// Applies to the columns there are now. A field that first appears in a later rebuild gets a new
// column, and that one starts visible.
void DropDown::hideAllColumns() {
  for (auto& c : columns_) c->setVisible(false);
}

// Without a set name the first field serves, and listField() falls back on this in turn; empty
// while the source has no fields.
QString DropDown::dataField() const {
  if (!dataField_.isEmpty()) return dataField_;
  return source_->fieldCount() > 0 ? source_->fields()[0].name : QString();
}

QString DropDown::listField() const { return listField_.isEmpty() ? dataField() : listField_; }

QString DropDown::entryValue(int row) const {
  return source_->recordSet()->value(row, source_->fieldIndex(dataField())).toString();
}

// Compares the stored value as text, not the text shown through the column's format. Of several
// equal entries the first row wins.
int DropDown::findValue(const QString& text) const {
  const int f = source_->fieldIndex(dataField());
  const auto& rs = *source_->recordSet();
  for (int r = 0; r < rs.rowCount(); ++r)
    if (rs.value(r, f).toString().compare(text, Qt::CaseInsensitive) == 0) return r;
  return -1;
}

// With the entries "ABC" and "AB", typing "ab" notes row 0 as the first prefix match, then returns
// row 1 as the exact one; "a" returns 0. An empty text begins every entry, so it gives the first
// empty entry or else row 0.
int DropDown::findPrefix(const QString& text) const {
  // A text typed in full is the entry it names, even after a longer entry it begins.
  const int f = source_->fieldIndex(listField());
  const auto& rs = *source_->recordSet();
  int first = -1;
  for (int r = 0; r < rs.rowCount(); ++r) {
    const QString entry = rs.value(r, f).toString();
    if (entry.compare(text, Qt::CaseInsensitive) == 0) return r;
    if (first < 0 && entry.startsWith(text, Qt::CaseInsensitive)) first = r;
  }
  return first;
}

// Any list still open is closed first, and its callback is replaced without being run.
void DropDown::open(QWidget* anchor, const QString& currentText, std::function<void(int row)> chosen) {
  close();
  chosen_ = std::move(chosen);
  anchor_ = anchor;
  auto* frame = new QFrame(anchor, Qt::Popup);
  frame->setAttribute(Qt::WA_DeleteOnClose);
  frame->setFrameShape(QFrame::Box);
  auto* layout = new QVBoxLayout(frame);
  layout->setContentsMargins(1, 1, 1, 1);
  auto* view = new QTableView(frame);
  auto* model = new ListModel(this);
  model->setParent(view);
  view->setModel(model);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->verticalHeader()->hide();
  view->horizontalHeader()->setVisible(showHeader_);
  QFont font = anchor->font();
  if (fontSize_ > 0) font.setPointSize(fontSize_);
  view->setFont(font);
  view->horizontalHeader()->setFont(font);
  const int lineHeight = view->fontMetrics().height() + 4;
  view->verticalHeader()->setDefaultSectionSize(lineHeight);
  view->horizontalHeader()->setMinimumHeight(headerLines_ * view->fontMetrics().height() + 6);
  // Each column is at least as wide as its widest entry (and its caption), so that no entry
  // is cut; the whole list stays within the screen.
  const QFontMetrics metrics(font);
  // The room added to each measured text. If a set width comes to 60 pixels, the widest entry to
  // 80 and the padding to 12, the column becomes 92 wide.
  const int padding = 2 * view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 8;
  int width = 4;
  for (int i = 0; i < columnCount(); ++i) {
    const Column* c = column(i);
    view->setColumnHidden(i, !c->visible());
    int w = TwipsToPixels(c->widthTwips(), anchor);
    if (c->visible()) {
      const int f = source_->fieldIndex(c->field());
      if (showHeader_) w = qMax(w, metrics.horizontalAdvance(CaptionForDisplay(c->caption())) + padding);
      // Measures every record, not just the rows that will show, so the time to open grows with
      // the size of the list.
      for (int r = 0; r < source_->recordCount() && f >= 0; ++r)
        w = qMax(w,
                 metrics.horizontalAdvance(DisplayText(source_->recordSet()->value(r, f), *c, &source_->fields()[f])) +
                     padding);
      width += w;
    }
    view->setColumnWidth(i, w);
  }
  layout->addWidget(view);
  // An empty list still gets the height of one row.
  const int rows = qMin(rowsShown_, qMax(1, source_->recordCount()));
  const int height = rows * lineHeight + (showHeader_ ? view->horizontalHeader()->minimumHeight() : 0) + 6;
  width = qMax(width + view->verticalScrollBar()->sizeHint().width(), anchor->width());
  QPoint at = anchor->mapToGlobal(QPoint(0, anchor->height()));
  if (const QScreen* s = anchor->screen()) {
    const QRect avail = s->availableGeometry();
    // The width is capped before the position is bounded, so the upper bound below cannot fall
    // under the lower one. On a screen from 0 to 1919, a list 300 wide wanted at 1800 moves to
    // 1919 + 1 - 300 = 1620. A list that would pass the bottom edge goes above the anchor instead.
    width = qMin(width, avail.width());
    if (at.y() + height > avail.bottom()) at.setY(anchor->mapToGlobal(QPoint(0, 0)).y() - height);
    at.setX(qBound(avail.left(), at.x(), avail.right() + 1 - width));
  }
  frame->setGeometry(QRect(at, QSize(width, height)));
  popup_ = frame;
  list_ = view;
  const int r = currentText.isEmpty() ? -1 : findValue(currentText);
  if (r >= 0) view->selectRow(r);
  connect(view, &QTableView::clicked, this, [this](const QModelIndex& i) { choose(i.row()); });
  frame->installEventFilter(this);
  view->installEventFilter(this);
  // A closed popup is deleted later, from the event loop, when another list may already be open.
  // The number captured here lets the old frame's signal be told from the current one, so it
  // cannot clear the new callback. The signal also covers a popup that a click outside has closed.
  const int generation = ++generation_;
  connect(frame, &QObject::destroyed, this, [this, generation] {
    if (generation == generation_ && chosen_) {
      chosen_ = nullptr;
      emit closedUp(false);
    }
  });
  frame->show();
}

void DropDown::close() {
  if (popup_) {
    QWidget* p = popup_;
    // Cleared before closing, so a nested call finds nothing left to close.
    popup_.clear();
    p->close();
  }
}

void DropDown::moveHighlight(int delta) {
  if (!list_) return;
  const int n = source_->recordCount();
  if (n == 0) return;
  // No highlight counts as row -1, so one step down lands on row 0. Steps past an end stop there:
  // in 10 rows, row 3 plus 8 gives 9. Home and End rely on this by moving a full row count.
  const int r = qBound(0, highlightedRow() + delta, n - 1);
  list_->selectRow(r);
}

// True means the key is used up; false lets the caller pass it on to the anchor.
bool DropDown::listKey(QKeyEvent* event) {
  if (!isDroppedDown()) return false;
  const int rows = source_->recordCount();
  const bool alt = event->modifiers() & Qt::AltModifier;
  switch (event->key()) {
    case Qt::Key_F4: close(); return true;
    case Qt::Key_Down:
      if (alt) close();
      else moveHighlight(1);
      return true;
    case Qt::Key_Up:
      if (alt) close();
      else moveHighlight(-1);
      return true;
    case Qt::Key_PageDown: moveHighlight(rowsShown_); return true;
    case Qt::Key_PageUp: moveHighlight(-rowsShown_); return true;
    case Qt::Key_Home: moveHighlight(-rows); return true;
    case Qt::Key_End: moveHighlight(rows); return true;
    case Qt::Key_Escape: close(); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
      const int row = highlightedRow();
      // Nothing is highlighted, so nothing is chosen: the list closes and the key still does its
      // usual work in the anchor.
      if (row < 0) {
        close();
        return false;
      }
      choose(row);
      // Enter ends with the choice, but Tab must also move on. It is sent again once the callback
      // has run, to whatever has the focus by then, unless that is itself in a popup.
      if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)
        if (QWidget* next = QApplication::focusWidget(); next && next->window()->windowType() != Qt::Popup) {
          QKeyEvent tab(QEvent::KeyPress, event->key(), event->modifiers(), event->text());
          QApplication::sendEvent(next, &tab);
        }
      return true;
    }
    default: return false;
  }
}

bool DropDown::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || (watched != popup_.data() && watched != list_.data()))
    return QObject::eventFilter(watched, event);
  // The keys reach the popup, not the editor under it.
  auto* key = static_cast<QKeyEvent*>(event);
  if (listKey(key)) return true;
  if (QWidget* to = anchor_.data()) {
    if (QWidget* proxy = to->focusProxy()) to = proxy;
    QKeyEvent passed(QEvent::KeyPress, key->key(), key->modifiers(), key->text(), key->isAutoRepeat(), key->count());
    QApplication::sendEvent(to, &passed);
  }
  // Used up even when there is no anchor to pass it to, so the table never acts on a key itself.
  return true;
}

void DropDown::highlightPrefix(const QString& text) {
  if (!list_) return;
  const int r = findPrefix(text);
  if (r >= 0) list_->selectRow(r);
  else list_->clearSelection();
}

int DropDown::highlightedRow() const {
  if (!list_ || !list_->selectionModel()) return -1;
  const auto rows = list_->selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.first().row();
}

void DropDown::choose(int row) {
  // The callback is taken out first, so the popup's destruction does not report a dismissal as
  // well, and so the callback may open a list again without overwriting itself while it runs. The
  // source stands on the chosen row and the popup is closed before it is called.
  auto chosen = std::move(chosen_);
  chosen_ = nullptr;
  if (row >= 0 && row < source_->recordCount()) source_->moveTo(row);
  close();
  if (chosen && row >= 0) chosen(row);
  emit closedUp(row >= 0);
}

}  // namespace kelvane::grid
