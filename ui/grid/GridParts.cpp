/*
 * Supplies the pieces a DataGrid is shown with: a table model over its data source, a header with
 * group bands, a delegate for painting and editing, and the view that takes the keys. Keys go
 * through the grid's keyDown event and filterKey first, in the view while no cell is edited and in
 * the delegate's event filter while one is. A typed value travels from the editor through
 * setModelData and setData to the grid's writeFromEditor. The model reads the source live but
 * remembers the row count it last announced, so the source must change first and the model be told
 * afterwards.
 */
#include "ui/grid/GridParts.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QToolButton>

#include "ui/grid/DropDown.h"
#include "ui/window/FieldFocus.h"

namespace kelvane::grid {

// ---------------------------------------------------------------- model

GridModel::GridModel(DataGrid* grid) : QAbstractTableModel(grid), g_(grid) {}

// The add row exists only while there is a writable source and the grid allows both adding and
// updating. Its index is always recordCount().
bool GridModel::hasAddRow() const {
  return g_->source_ && g_->allowAdd_ && g_->allowUpdate_ && g_->source_->canWrite();
}

// Counts live from the source, not from shownRows_. Three records with an add row give 4, the add
// row being row 3. A valid parent gives 0, as cells have no children.
int GridModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() || !g_->source_) return 0;
  return g_->source_->recordCount() + (hasAddRow() ? 1 : 0);
}

int GridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(g_->columns_.size());
}

// Keeps one entry per grid column, with -1 for a column without a field or when there is no
// source. It has to run again when the columns or the source's fields change; resetAll and resync
// do that.
void GridModel::remapFields() {
  fieldMap_.clear();
  for (const auto& c : g_->columns_)
    fieldMap_ << (g_->source_ && !c->field().isEmpty() ? g_->source_->fieldIndex(c->field()) : -1);
}

int GridModel::fieldOf(int column) const { return column >= 0 && column < fieldMap_.size() ? fieldMap_[column] : -1; }

// The index is checked against the source's present fields as well, since the map may be older
// than they are. Returns null for a column that shows no field.
const data::Field* GridModel::fieldAt(int column) const {
  const int f = fieldOf(column);
  if (f < 0 || !g_->source_ || f >= g_->source_->fields().size()) return nullptr;
  return &g_->source_->fields()[f];
}

QVariant GridModel::valueAt(int row, int column) const {
  const int f = fieldOf(column);
  if (f < 0 || !g_->source_) return QVariant();
  return g_->source_->valueAt(row, f);
}

// Asks the rowLoaded event once per row and keeps the answer until the row's style is dropped. The
// add row gets a plain style without the event. The returned reference points into the cache, so
// use it before the next call, which may empty the cache.
const RowStyle& GridModel::styleOf(int row) const {
  auto it = styles_.find(row);
  if (it != styles_.end()) return it.value();
  RowStyle style;
  if (g_->events.rowLoaded && g_->source_ && row < g_->source_->recordCount()) g_->events.rowLoaded(row, style);
  // The cache is emptied whole rather than trimmed: it can grow to 2001 entries, and the next
  // unknown row starts it afresh.
  if (styles_.size() > 2000) styles_.clear();
  return styles_.insert(row, style).value();
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.column() >= static_cast<int>(g_->columns_.size())) return {};
  const Column& c = *g_->columns_[static_cast<size_t>(index.column())];
  switch (role) {
    case Qt::DisplayRole: return DisplayText(valueAt(index.row(), index.column()), c, fieldAt(index.column()));
    case Qt::EditRole: return EditText(valueAt(index.row(), index.column()), c, fieldAt(index.column()));
    case Qt::CheckStateRole: {
      if (c.style() != ColumnStyle::CheckBox) return {};
      const QVariant v = valueAt(index.row(), index.column());
      // Text is read as a number, so "0" and empty text are off and "-1" is on. A null value
      // counts as 0.
      const bool on = v.typeId() == QMetaType::QString ? v.toString().toDouble() != 0 : v.toDouble() != 0;
      return on ? Qt::Checked : Qt::Unchecked;
    }
    case Qt::TextAlignmentRole: return QVariant::fromValue(c.alignment());
    case Qt::BackgroundRole:
    case Qt::ForegroundRole: {
      const bool back = role == Qt::BackgroundRole;
      const RowStyle& s = styleOf(index.row());
      const auto cell = s.cells.constFind(index.column());
      // Colours are sought in the cell's style, then the row's, then the column's, and otherwise
      // left to the view. Background and foreground are resolved apart, so a cell that sets only
      // its text colour still takes the row's background.
      if (cell != s.cells.constEnd()) {
        const QColor col = back ? cell->background : cell->foreground;
        if (col.isValid()) return col;
      }
      const QColor rowColour = back ? s.row.background : s.row.foreground;
      if (rowColour.isValid()) return rowColour;
      const QColor colColour = back ? c.backColor() : c.foreColor();
      if (colColour.isValid()) return colColour;
      return {};
    }
    case Qt::FontRole: {
      const RowStyle& s = styleOf(index.row());
      const auto cell = s.cells.constFind(index.column());
      const bool bold = s.row.bold || (cell != s.cells.constEnd() && cell->bold);
      // With neither bold nor a column font nothing is returned, and the view uses its own font.
      // Bold alone needs the view's font as a base to build on.
      if (!bold && !c.hasFont()) return {};
      QFont f = c.hasFont() ? c.font() : g_->view_->font();
      if (bold) f.setBold(true);
      return f;
    }
    case Qt::ToolTipRole: return c.toolTip().isEmpty() ? QVariant() : QVariant(c.toolTip());
    default: return {};
  }
}

// Only passes the value on; whether it was stored is what writeFromEditor answers. No dataChanged
// is emitted here.
bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || (role != Qt::EditRole && role != Qt::CheckStateRole)) return false;
  return g_->writeFromEditor(index.row(), index.column(), value);
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal) {
    if (section < 0 || section >= static_cast<int>(g_->columns_.size())) return {};
    const Column& c = *g_->columns_[static_cast<size_t>(section)];
    if (role == Qt::DisplayRole) return CaptionForDisplay(c.caption());
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(c.captionAlignment());
    if (role == Qt::ToolTipRole && !c.toolTip().isEmpty()) return c.toolTip();
    return {};
  }
  if (role != Qt::DisplayRole || !g_->source_) return {};
  // A new row being typed shows the pencil like any row being edited; "*" marks the empty one.
  if (g_->source_->isEditingRow(section)) return QStringLiteral("\u270E");
  if (hasAddRow() && section == g_->source_->recordCount()) return QStringLiteral("*");
  return QString();
}

// A check box is never marked editable, so no text editor opens on it; the delegate and the view
// toggle it through toggleCheck. Other cells are editable only if the grid, the column, the source
// and the field map all allow it.
Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  const Column& c = *g_->columns_[static_cast<size_t>(index.column())];
  const bool writable = g_->allowUpdate_ && !c.locked() && g_->source_ && g_->source_->canWrite() &&
                        fieldOf(index.column()) >= 0 && (index.row() < g_->source_->recordCount() || hasAddRow());
  if (c.style() == ColumnStyle::CheckBox) {
    f |= Qt::ItemIsUserCheckable;
  } else if (writable) {
    f |= Qt::ItemIsEditable;
  }
  return f;
}

// The full reset, needed when the columns change. It makes the view drop its current cell,
// selection and open editor, so the methods below avoid it where announcing rows is enough.
void GridModel::resetAll() {
  beginResetModel();
  styles_.clear();
  remapFields();
  shownRows_ = rowCount();
  endResetModel();
}

// For changed values with an unchanged number of rows; shownRows_ is neither checked nor updated.
void GridModel::rowsAltered() {
  styles_.clear();
  const int rows = rowCount(), cols = columnCount();
  if (rows > 0 && cols > 0) emit dataChanged(index(0, 0), index(rows - 1, cols - 1));
}

// The row header is refreshed too, because the pencil and the star depend on the row's state.
void GridModel::rowChanged(int row) {
  styles_.remove(row);
  if (row >= 0 && row < rowCount() && columnCount() > 0) emit dataChanged(index(row, 0), index(row, columnCount() - 1));
  emit headerDataChanged(Qt::Vertical, row, row);
}

void GridModel::rowInserted(int row) {
  // The new row takes the add row's place; a new add row follows it.
  styles_.clear();
  // With three records and an add row, 4 rows are shown. Once the typed row is a record the count
  // is 5, so row 4 is announced at the end. The typed row keeps index 3, and with it the current
  // cell and any open editor.
  const int now = rowCount();
  if (now > shownRows_) {
    beginInsertRows(QModelIndex(), shownRows_, now - 1);
    shownRows_ = now;
    endInsertRows();
  }
  rowChanged(row);
}

// Call it after the record has left the source. Removing one of three records with an add row
// takes shownRows_ from 4 to 3, which matches the live count. If the two still differ, for
// instance because the add row went as well, everything is reset.
void GridModel::rowRemoved(int row) {
  styles_.clear();
  if (row < shownRows_) {
    beginRemoveRows(QModelIndex(), row, row);
    --shownRows_;
    endRemoveRows();
  }
  if (rowCount() != shownRows_) resetAll();
}

void GridModel::addRowMayHaveChanged() {
  if (rowCount() != shownRows_) resetAll();
}

// Brings the view up to date after a reload without a reset, so the current cell survives if its
// row still exists. Only the tail is announced: going from 10 rows to 7 removes rows 7 to 9, then
// all remaining cells are refreshed. A changed number of columns is not announced here and needs
// resetAll.
void GridModel::resync() {
  styles_.clear();
  remapFields();
  const int now = rowCount();
  if (now > shownRows_) {
    beginInsertRows(QModelIndex(), shownRows_, now - 1);
    shownRows_ = now;
    endInsertRows();
  } else if (now < shownRows_) {
    beginRemoveRows(QModelIndex(), now, shownRows_ - 1);
    shownRows_ = now;
    endRemoveRows();
  }
  if (now > 0 && columnCount() > 0) emit dataChanged(index(0, 0), index(now - 1, columnCount() - 1));
  if (now > 0) emit headerDataChanged(Qt::Vertical, 0, now - 1);
}

// ---------------------------------------------------------------- header

GroupHeader::GroupHeader(DataGrid* grid) : QHeaderView(Qt::Horizontal, grid), g_(grid) {
  setSectionsMovable(true);
  setSectionsClickable(true);
  setHighlightSections(true);
  setDefaultAlignment(Qt::AlignCenter);
}

// Zero without groups, so the sums that use it need no special case.
int GroupHeader::bandHeight() const { return g_->groupCount() > 0 ? fontMetrics().height() + 8 : 0; }

QSize GroupHeader::sizeHint() const {
  QSize s = QHeaderView::sizeHint();
  // With a font 16 high, two header lines and a band, this gives 32 + 10 + 24 = 66.
  s.setHeight(qMax(1, g_->headerLines()) * fontMetrics().height() + 10 + bandHeight());
  return s;
}

// Used for painting and for shownCaption, so the caption reported is wrapped just as it is
// painted. The rectangle must be set before the label width is asked for, since the style derives
// one from the other.
QStyleOptionHeaderV2 GroupHeader::sectionOption(int logicalIndex, const QRect& rect) const {
  QStyleOptionHeaderV2 opt;
  initStyleOption(&opt);
  initStyleOptionForIndex(&opt, logicalIndex);
  opt.rect = rect;
  // Measured bold, as the style paints the current column's caption.
  QFont bold = font();
  bold.setBold(true);
  const int width = style()->subElementRect(QStyle::SE_HeaderLabel, &opt, this).width();
  opt.text = WrapCaption(opt.text, QFontMetrics(bold), width, g_->headerLines());
  return opt;
}

// Rebuilds the rectangle paintSection would use. Its horizontal position does not affect the
// wrapping and is left at 0.
QString GroupHeader::shownCaption(int logicalIndex) const {
  const Column* c = g_->column(logicalIndex);
  const bool grouped = c && c->group() >= 0 && c->group() < g_->groupCount();
  return sectionOption(logicalIndex, QRect(0, grouped ? bandHeight() : 0, sectionSize(logicalIndex),
                                           qMax(1, height() - (grouped ? bandHeight() : 0))))
      .text;
}

void GroupHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  const Column* c = g_->column(logicalIndex);
  const bool grouped = c && c->group() >= 0 && c->group() < g_->groupCount();
  // A grouped column gives up its top strip to the band that paintEvent draws. If that leaves no
  // height, nothing is painted.
  const QRect r = grouped ? rect.adjusted(0, bandHeight(), 0, 0) : rect;
  if (!r.isValid()) return;
  const QStyleOptionHeaderV2 opt = sectionOption(logicalIndex, r);
  // A section's own colours are painted from its corner, as the header does.
  const QPointF origin = painter->brushOrigin();
  painter->setBrushOrigin(r.topLeft());
  style()->drawControl(QStyle::CE_Header, &opt, painter, this);
  painter->setBrushOrigin(origin);
}

// Bands are painted after the sections. Each runs from the leftmost to the rightmost visible
// column of its group: columns at 40 (60 wide) and at 100 (80 wide) give a band from 40 to 180.
void GroupHeader::paintEvent(QPaintEvent* event) {
  QHeaderView::paintEvent(event);
  if (g_->groupCount() == 0) return;
  QPainter p(viewport());
  for (int gi = 0; gi < g_->groupCount(); ++gi) {
    int left = INT_MAX, right = INT_MIN;
    for (int col : g_->groupColumns(gi)) {
      if (isSectionHidden(col)) continue;
      const int x = sectionViewportPosition(col);
      left = qMin(left, x);
      right = qMax(right, x + sectionSize(col));
    }
    // If all the group's columns are hidden, left and right keep their starting values and the
    // band is skipped.
    if (left >= right) continue;
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.rect = QRect(left, 0, right - left, bandHeight());
    opt.text = CaptionForDisplay(g_->groupCaption(gi));
    opt.textAlignment = Qt::AlignCenter;
    opt.section = 0;
    style()->drawControl(QStyle::CE_Header, &opt, &p, this);
  }
}

// ---------------------------------------------------------------- delegate

GridDelegate::GridDelegate(DataGrid* grid) : QStyledItemDelegate(grid), g_(grid) {
  // A closed editor is deleted later; from now on it is not the cell's editor.
  connect(this, &QAbstractItemDelegate::closeEditor, this, [this](QWidget* editor) {
    // The closed widget is compared with the remembered one, so a late signal for an old editor
    // cannot clear a newer one.
    if (editor == editor_.data()) {
      editor_.clear();
      editorColumn_ = -1;
    }
  });
}

namespace {

// The drop-down button's arrow, drawn here so that it shows with every style and theme.
QIcon DropArrowIcon() {
  QPixmap pm(12, 12);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QApplication::palette().color(QPalette::ButtonText));
  p.drawPolygon(QPolygonF({QPointF(2, 4), QPointF(10, 4), QPointF(6, 9)}));
  return QIcon(pm);
}

void PaintDropButton(QPainter* painter, const QRect& rect, const QWidget* widget) {
  QStyle* style = widget ? widget->style() : QApplication::style();
  QStyleOptionButton button;
  button.rect = rect;
  button.state = QStyle::State_Enabled | QStyle::State_Raised;
  style->drawControl(QStyle::CE_PushButtonBevel, &button, painter, widget);
  DropArrowIcon().paint(painter, rect);
}

// F4 and Alt+Down open the list of a cell that has one, whether its editor is open or not.
bool OpensList(const QKeyEvent& key) {
  return key.key() == Qt::Key_F4 || (key.key() == Qt::Key_Down && (key.modifiers() & Qt::AltModifier));
}

}  // namespace

// Painting and clicking share this rectangle, so the visible button is the one that reacts. A cell
// 100 wide starting at 0 gets a button from 82 to 98; in a cell 20 wide it takes no more than
// half.
QRect GridDelegate::buttonRect(const QRect& cell) {
  const int w = qMin(18, cell.width() / 2);
  return QRect(cell.right() - w + 1, cell.top() + 1, w - 1, cell.height() - 2);
}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
  const Column* c = g_->column(index.column());
  if (!c || c->style() == ColumnStyle::CheckBox) return nullptr;
  auto* edit = new QLineEdit(parent);
  edit->setFrame(false);
  // The column's mask uses # for a digit, which Qt writes as 9. The characters listed below mean
  // something in a Qt mask and are escaped to stay literal. So ##/## becomes 99/99;_ where the
  // last part sets the underscore as the blank sign.
  if (!c->editMask().isEmpty()) {
    QString mask;
    for (QChar ch : c->editMask()) {
      if (ch == QLatin1Char('#')) mask += QLatin1Char('9');
      else if (QStringLiteral("9aAnNxX>!<{}[]0").contains(ch)) mask += QLatin1Char('\\') + QString(ch);
      else mask += ch;
    }
    edit->setInputMask(mask + QStringLiteral(";_"));
  }
  // The column's own limit comes first; without one, the size of its field applies if it is
  // positive.
  int max = c->maxLength();
  if (max <= 0 && g_->dataSource()) {
    const int f = g_->dataSource()->fieldIndex(c->field());
    if (f >= 0) max = g_->dataSource()->fields()[f].size;
  }
  if (max > 0) edit->setMaxLength(max);
  if (DropDown* dd = c->dropDown()) {
    // What is typed shows the list, on the first entry the text begins; Return or Tab take it.
    DataGrid* grid = g_;
    const int column = index.column();
    // textEdited fires for the user's typing only, not for setText, so filling the editor does not
    // open the list. With dd as context object the connection ends when the list is destroyed.
    connect(edit, &QLineEdit::textEdited, dd, [grid, dd, column](const QString& text) {
      if (!dd->isDroppedDown() && !text.isEmpty() && grid->col() == column && grid->isEditing()) grid->openDropDown();
      dd->highlightPrefix(text);
    });
    // The button in the cell being edited opens the list (F4 and Alt+Down still do).
    QAction* button = edit->addAction(DropArrowIcon(), QLineEdit::TrailingPosition);
    button->setObjectName(QStringLiteral("dropDownButton"));
    button->setToolTip(QStringLiteral("Show the list"));
    connect(button, &QAction::triggered, grid, [grid] {
      if (!grid->isDroppedDown()) grid->openDropDown();
    });
  }
  // Remembered for eventFilter and commitOpen, which act only on the editor created last.
  editor_ = edit;
  editorColumn_ = index.column();
  edit->installEventFilter(const_cast<GridDelegate*>(this));
  Q_UNUSED(option);
  return edit;
}

// setText also resets the editor's modified flag, which setModelData relies on to tell typing from
// filling.
void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  if (auto* edit = qobject_cast<QLineEdit*>(editor)) edit->setText(index.data(Qt::EditRole).toString());
}

void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  auto* edit = qobject_cast<QLineEdit*>(editor);
  if (!edit) return;
  QString text = edit->text();
  const Column* c = g_->column(index.column());
  if (c && !c->editMask().isEmpty()) {
    // The editor's text carries the mask's literals; a cell left blank stores nothing.
    QString stripped = text;
    for (QChar ch : c->editMask())
      if (ch != QLatin1Char('#')) stripped.remove(ch);
    if (stripped.trimmed().isEmpty()) text.clear();
    else if (!c->maskStoresLiterals()) text = stripped;
  }
  // Both tests are needed: text set by code leaves the modified flag off but may differ from the
  // cell, and then has to be written.
  if (!edit->isModified() && text == index.data(Qt::EditRole).toString()) return;  // nothing typed
  model->setData(index, text, Qt::EditRole);
}

void GridDelegate::commitOpen() {
  QWidget* e = editor_.data();
  if (!e) return;
  // The view answers this signal by calling setModelData, so the value has been offered to the
  // grid when emit returns.
  emit commitData(e);
  // The view may have dropped the editor meanwhile (its rows were reset): it is closed already.
  if (editor_.data() == e) emit closeEditor(e, QAbstractItemDelegate::NoHint);
}

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const Column* c = g_->column(index.column());
  if (c && c->style() == ColumnStyle::CheckBox) {
    // The cell is drawn first without text or indicator, which leaves background and selection.
    // The box is then centred by hand: a 13 by 13 box in a cell centred at (50, 10) starts at (44,
    // 4).
    QStyleOptionViewItem bg = option;
    initStyleOption(&bg, index);
    bg.text.clear();
    bg.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &bg, painter, option.widget);
    QStyleOptionButton box;
    const QSize size = style->subElementRect(QStyle::SE_CheckBoxIndicator, &box, option.widget).size();
    box.rect = QRect(option.rect.center() - QPoint(size.width() / 2, size.height() / 2), size);
    box.state = QStyle::State_Enabled |
                (index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
    style->drawControl(QStyle::CE_CheckBox, &box, painter, option.widget);
    return;
  }
  QStyledItemDelegate::paint(painter, option, index);
  // Only the focused cell shows the list button, while the "..." button below appears in each
  // record's row but not in the add row. A column with both gets the list button when focused.
  if (c && c->dropDown() && (option.state & QStyle::State_HasFocus)) {
    // The current cell of a column with a list shows its button before editing starts.
    PaintDropButton(painter, buttonRect(option.rect), option.widget);
    return;
  }
  if (c && c->style() == ColumnStyle::EditButton && index.row() < g_->recordCount()) {
    QStyleOptionButton button;
    button.rect = buttonRect(option.rect);
    button.text = QStringLiteral("...");
    button.state = QStyle::State_Enabled | QStyle::State_Raised;
    QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_PushButton, &button, painter, option.widget);
  }
}

bool GridDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                               const QModelIndex& index) {
  const Column* c = g_->column(index.column());
  if (c && event->type() == QEvent::MouseButtonRelease) {
    auto* me = static_cast<QMouseEvent*>(event);
    if (me->button() == Qt::LeftButton) {
      if (c->style() == ColumnStyle::CheckBox) {
        g_->toggleCheck(index.row(), index.column());
        return true;
      }
      if (c->dropDown() && buttonRect(option.rect).contains(me->position().toPoint())) {
        // openDropDown takes no cell and works on the current one, so row and column are set
        // first.
        g_->setRow(index.row());
        g_->setCol(index.column());
        g_->openDropDown();
        return true;
      }
      if (c->style() == ColumnStyle::EditButton && index.row() < g_->recordCount() &&
          buttonRect(option.rect).contains(me->position().toPoint())) {
        g_->cellButtonClicked(index.row(), index.column());
        return true;
      }
    }
  }
  // A press is reported as unhandled so that the view still makes the cell current. A double click
  // is swallowed; the toggling happens on release.
  if (c && c->style() == ColumnStyle::CheckBox &&
      (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick))
    return event->type() == QEvent::MouseButtonPress ? false : true;
  return QStyledItemDelegate::editorEvent(event, model, option, index);
}

// Sees the editor's events before the editor does. Returning false hands the event to the editor
// but skips the base class, which would store and close the editor when focus is lost.
bool GridDelegate::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut && watched == editor_.data()) {
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    g_->noteFocusOut(reason);
    // A switch to another window or program is not leaving the cell: the editor stays open
    // with what was typed and its cursor, and nothing is written.
    if (IsWindowSwitch(reason)) return false;
  }
  // A message shown while a key is handled, or while the cell's value is written, takes the
  // focus for a moment: the editor keeps what was typed and stays open; whoever is handling
  // the key or the write decides what becomes of it.
  if (event->type() == QEvent::FocusOut && watched == editor_.data() && (g_->holdingEditor() || g_->writingCell()))
    return false;
  if (event->type() == QEvent::KeyPress && watched == editor_.data()) {
    auto* ke = static_cast<QKeyEvent*>(event);
    const Column* c = g_->column(editorColumn_);
    DropDown* dd = c ? c->dropDown() : nullptr;
    // An open list gets the key first, and what it does not take continues below like any other
    // key.
    if (dd && dd->isDroppedDown()) {
      if (dd->listKey(ke)) return true;
    } else if (dd && OpensList(*ke)) {
      g_->openDropDown();
      return true;
    }
    int key = ke->key();
    bool drop = false;
    QString replacement;
    {
      // The handlers may close or destroy the editor, so it is watched by a QPointer. While the
      // hold is on, the focus test above ignores a lost focus.
      QPointer<QWidget> editor(editor_.data());
      g_->holdEditor(true);
      // The handler may set key to 0 to swallow it; filterKey is then skipped and the key goes no
      // further.
      if (g_->events.keyDown) g_->events.keyDown(key, ke->modifiers());
      if (key != 0) g_->filterKey(ke, drop, replacement, true);
      g_->holdEditor(false);
      // Back from a refusal's message: the typing goes on in the cell.
      if (editor && editor == editor_.data() && QApplication::focusWidget() != editor && editor->isVisible()) {
        if (!editor->isActiveWindow()) editor->activateWindow();
        editor->setFocus(Qt::OtherFocusReason);
      }
    }
    if (key == 0 || drop) return true;
    // A null replacement means the key stands as it is. A replacement of "\t" turns whatever key
    // was pressed into Tab, while Tab with another replacement no longer counts as one.
    const bool tab =
        replacement == QStringLiteral("\t") || (replacement.isNull() && (key == Qt::Key_Tab || key == Qt::Key_Backtab));
    if (tab) {
      g_->tabFromEditor(key == Qt::Key_Backtab || (ke->modifiers() & Qt::ShiftModifier));
      return true;
    }
    if (!replacement.isNull()) {
      // The substitute is sent to the editor and passes through this filter again, so filterKey
      // must not replace its own replacement.
      QKeyEvent changed(QEvent::KeyPress, ke->key(), ke->modifiers(), replacement);
      QApplication::sendEvent(watched, &changed);
      return true;
    }
    // Comes before the Enter handling, so that Enter on the grid's only, new row saves it instead
    // of moving on.
    if (static_cast<GridView*>(g_->view())->saveNewRowOnKey(key)) return true;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      g_->enterFromEditor();
      return true;
    }
  }
  return QStyledItemDelegate::eventFilter(watched, event);
}

// ---------------------------------------------------------------- view

GridView::GridView(DataGrid* grid) : QTableView(grid), g_(grid), delegate_(new GridDelegate(grid)) {
  setItemDelegate(delegate_);
  setHorizontalHeader(new GroupHeader(grid));
  // The grid scrolls sideways itself by hiding columns, so the view's own bar is off and scrollTo
  // puts it back to 0.
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::SelectedClicked);
  // Makes Qt send Tab and Shift+Tab through moveCursor, where the column order is decided.
  setTabKeyNavigation(true);
  setWordWrap(false);
  verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
  verticalHeader()->setMinimumWidth(18);
}

void GridView::scrollTo(const QModelIndex& index, ScrollHint hint) {
  QTableView::scrollTo(index, hint);
  // The base call may have moved the hidden bar. It is put back before the grid brings the column
  // into sight its own way.
  horizontalScrollBar()->setValue(0);
  if (index.isValid()) g_->scrollToColumn(index.column());
}

QModelIndex GridView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  // Columns scrolled off to the left are hidden in the view, yet the cursor goes through them
  // in order (the grid scrolls them back into sight): Tab never skips a column.
  const QModelIndex cur = currentIndex();
  // Navigation follows this list, not the logical numbers. With columns 2, 0, 3, Tab goes from 0
  // to 3 and from 3 to column 2 of the next row. In the last row, which may be the add row, it
  // stays put.
  const QVector<int> columns = g_->navigableColumns();
  const int k = cur.isValid() ? int(columns.indexOf(cur.column())) : -1;
  if (k < 0) return QTableView::moveCursor(action, modifiers);
  const int row = cur.row(), last = model()->rowCount() - 1;
  auto at = [this](int r, int c) { return model()->index(r, c); };
  switch (action) {
    case MoveNext:
      if (k + 1 < columns.size()) return at(row, columns[k + 1]);
      return row < last ? at(row + 1, columns.first()) : cur;
    case MovePrevious:
      if (k > 0) return at(row, columns[k - 1]);
      return row > 0 ? at(row - 1, columns.last()) : cur;
    case MoveRight: return k + 1 < columns.size() ? at(row, columns[k + 1]) : cur;
    case MoveLeft: return k > 0 ? at(row, columns[k - 1]) : cur;
    case MoveHome: return at((modifiers & Qt::ControlModifier) ? 0 : row, columns.first());
    case MoveEnd: return at((modifiers & Qt::ControlModifier) ? last : row, columns.last());
    default: return QTableView::moveCursor(action, modifiers);
  }
}

void GridView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);  // commits an open editor first
  // An invalid index arrives here as row -1 and column -1.
  g_->onCurrentChanged(current.row(), current.column(), previous.row(), previous.column());
}

// Handles keys while the view has the focus, in the same order as the delegate's filter: keyDown,
// filterKey, then the action. A handler that sets key to 0 ends it.
void GridView::keyPressEvent(QKeyEvent* event) {
  int key = event->key();
  if (g_->events.keyDown) {
    g_->events.keyDown(key, event->modifiers());
    if (key == 0) {
      event->accept();
      return;
    }
  }
  bool drop = false;
  QString replacement;
  g_->filterKey(event, drop, replacement, false);
  if (drop) {
    event->accept();
    return;
  }
  if (!replacement.isNull()) {
    if (replacement == QStringLiteral("\t")) {
      // The new Tab carries no modifiers, so it moves forward even if Shift was held.
      QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
      handleKey(&tab);
    } else {
      // Handed straight to handleKey, so the replaced key is not filtered a second time.
      QKeyEvent changed(QEvent::KeyPress, event->key(), event->modifiers(), replacement);
      handleKey(&changed);
    }
    return;
  }
  handleKey(event);
}

void GridView::focusOutEvent(QFocusEvent* event) {
  g_->noteFocusOut(event->reason());
  QTableView::focusOutEvent(event);
}

void GridView::resizeEvent(QResizeEvent* event) {
  QTableView::resizeEvent(event);
  g_->applyScroll();  // the scroll bar shows only while the columns are wider than the grid
}

void GridView::handleKey(QKeyEvent* event) {
  const QModelIndex cur = currentIndex();
  const Column* c = g_->column(cur.column());
  if (c && c->dropDown() && OpensList(*event)) {
    g_->openDropDown();
    return;
  }
  switch (event->key()) {
    case Qt::Key_Delete:
      // Delete removes records only when whole rows are selected; otherwise the key goes to the
      // base class.
      if (g_->allowDelete() && selectionModel() && !selectionModel()->selectedRows().isEmpty()) {
        g_->deleteSelectedRows();
        return;
      }
      break;
    case Qt::Key_Escape:
      // No cell is being typed in (the cell's editor took back its own Escape). In a dialog the
      // key is the dialog's: it closes, and stores the row as its close does. Elsewhere it takes
      // back the changes of the row.
      if (qobject_cast<QDialog*>(window())) {
        event->ignore();
        return;
      }
      g_->cancelRow();
      return;
    case Qt::Key_Space:
      if (c && c->style() == ColumnStyle::CheckBox) {
        g_->toggleCheck(cur.row(), cur.column());
        return;
      }
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Saving a new row takes precedence; only if the key was not used for that may the grid go
      // on after a pick from the list.
      if (saveNewRowOnKey(event->key())) return;
      if (g_->goOnAfterPick()) return;
      break;
    case Qt::Key_Tab:
      if (!(event->modifiers() & Qt::ShiftModifier) && g_->stayAfterPick()) return;
      break;
    default:
      if (saveNewRowOnKey(event->key())) return;
      break;
  }
  QTableView::keyPressEvent(event);
}

// Returns true when the key is used up, which includes a refused value, and false when the caller
// should treat it as usual.
bool GridView::saveNewRowOnKey(int key) {
  // Down moves off a new row: it is saved and the next new row follows. Enter saves it when it
  // is the grid's only row (there is no other row to move to).
  const bool down = key == Qt::Key_Down;
  const bool enter = (key == Qt::Key_Return || key == Qt::Key_Enter) && g_->recordCount() == 0;
  if ((!down && !enter) || !g_->isAddRow()) return false;
  const bool editing = g_->isEditing();
  if (editing && !g_->commitCell()) return true;  // the cell refused its value: the user stays in it
  // Asked only after commitCell, since storing the cell can be what makes the row pending. With
  // nothing pending, a key that closed an editor is used up, and otherwise it moves the cursor as
  // usual.
  if (!g_->hasPendingRow()) return editing;
  // Read before the row is saved, because saving may move the current cell.
  const int column = qMax(0, g_->col());
  if (!g_->commitRow()) return true;  // refused: the row stays, with the reason already said
  // With three records the new row is row 3; once saved there are four, and row 4 is the next new
  // row. Enter leaves the row as it is.
  if (down) g_->setRow(g_->recordCount());
  g_->setCol(column);
  return true;
}

}  // namespace kelvane::grid
