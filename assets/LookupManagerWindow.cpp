/*
 * Lets the user pick a lookup table, edit its rows in a grid and copy one or all editable tables
 * into the job database. load opens the databases and fills the list without choosing a table; the
 * first showEvent chooses one, and the list's signal runs chooseTable. That sets the edit rights,
 * points the data source at the table and rebuilds the columns. A row still being typed is
 * committed before a change of table, a transfer or closing, and a refused commit stops that step.
 */
#include "assets/LookupManagerWindow.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "core/db/Database.h"
#include "core/session/Session.h"
#include "platform/Dialogs.h"
#include "platform/WaitCursor.h"
#include "ui/grid/DataGrid.h"
#include "ui/window/DatabaseError.h"
#include "ui/window/Placement.h"

namespace kelvane::assets {

namespace {

// Positions of the columns shown as check boxes, by table.
QVector<int> checkBoxColumns(const QString& table) {
  // Positions count from 0, so the first two columns stay ordinary cells here. They follow the
  // column order of the table and have to change with it.
  if (table.compare(QLatin1String("tbkactivitycode"), Qt::CaseInsensitive) == 0) return {2, 3, 4, 5, 6, 7, 8, 9};
  if (table.compare(QLatin1String("tbkCategorysizes"), Qt::CaseInsensitive) == 0) return {1};
  return {};
}

}  // namespace

LookupManagerWindow::LookupManagerWindow(QWidget* parent)
    : QDialog(parent), source_(std::make_unique<data::DataSource>()) {
  setObjectName(QStringLiteral("frmLookupManager"));
  setWindowTitle(QStringLiteral("LookUp Manager"));
  auto* outer = new QVBoxLayout(this);

  auto* top = new QHBoxLayout;
  auto* pick = new QVBoxLayout;
  auto* label = new QLabel(QStringLiteral("Select Lookup from List Below"), this);
  label->setObjectName(QStringLiteral("Label1"));
  pick->addWidget(label);
  tableList = new QComboBox(this);
  tableList->setObjectName(QStringLiteral("Combo1"));
  tableList->setMinimumWidth(grid::TwipsToPixels(3200, this));
  pick->addWidget(tableList);
  pick->addStretch(1);
  top->addLayout(pick);

  noteBox = new QPlainTextEdit(this);
  noteBox->setObjectName(QStringLiteral("Text1"));
  noteBox->setReadOnly(true);  // the comment box accepts no keys
  noteBox->setFixedHeight(grid::TwipsToPixels(1100, this));
  top->addWidget(noteBox, 1);

  auto* buttons = new QVBoxLayout;
  transferButton = new QPushButton(QStringLiteral("Transfer Lookup Table"), this);
  transferButton->setObjectName(QStringLiteral("Command1"));
  transferButton->setToolTip(QStringLiteral("Transfers current lookup table to the primary database."));
  transferAllButton = new QPushButton(QStringLiteral("Transfer ALL Lookup Tables"), this);
  transferAllButton->setObjectName(QStringLiteral("Command2"));
  transferAllButton->setToolTip(QStringLiteral("Transfers ALL lookup tables to the primary database."));
  for (QPushButton* b : {transferButton, transferAllButton}) {
    // Buttons in a QDialog are auto-default otherwise, and Enter could then start a transfer that
    // replaces rows in the job database.
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  buttons->addStretch(1);
  top->addLayout(buttons);
  outer->addLayout(top);

  grid_ = new grid::DataGrid(this);
  grid_->setObjectName(QStringLiteral("TDBGrid1"));
  grid_->setDataSource(source_.get());
  grid_->setCaptionVisible(false);
  outer->addWidget(grid_, 1);

  // currentIndexChanged also fires when code sets the index. showEvent relies on that; load and
  // chooseTable block the signal where they do not want it.
  connect(tableList, &QComboBox::currentIndexChanged, this, [this](int index) { chooseTable(index); });
  connect(transferButton, &QPushButton::clicked, this, [this] { transferTable(); });
  connect(transferAllButton, &QPushButton::clicked, this, [this] { transferAllTables(); });
  grid_->events.layoutChanged = [this](grid::LayoutChange change) {
    if (change == grid::LayoutChange::ColumnResized) rememberWidths();
  };
  resize(grid::TwipsToPixels(11000, this), grid::TwipsToPixels(7200, this));
}

// Qt would delete the child grid in the base class destructor, which runs after the member source_
// is gone.
LookupManagerWindow::~LookupManagerWindow() {
  // The grid goes before the data source it shows.
  delete grid_;
  grid_ = nullptr;
}

void LookupManagerWindow::load(const QString& lookupsPath) {
  CentreOnScreen(this);
  // Opening failures leave the list empty; the window still opens.
  manager_.open(lookupsPath.isEmpty() ? LookupsDatabasePath() : lookupsPath, session().context.JobDatabasePath);
  // The grid edits through the manager's own connection, the one CopyLookupTable reads from.
  if (manager_.hasLookups()) source_->setDatabase(manager_.lookups());
  // Filling an empty combo box selects its first entry, which would run chooseTable during
  // loading. Going back to -1 also makes index 0 a real change for showEvent when there is a
  // single table.
  const QSignalBlocker quiet(tableList);
  tableList->clear();
  tableList->addItems(manager_.lookupTables());
  tableList->setCurrentIndex(-1);
}

void LookupManagerWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The list opens on its second table. Only at the first activation: a message box closing
  // over the window must not take the user's table away.
  if (activated_ || event->spontaneous()) return;
  activated_ = true;
  if (tableList->count() > 1) tableList->setCurrentIndex(1);
  else if (tableList->count() == 1) tableList->setCurrentIndex(0);
}

bool LookupManagerWindow::commitGrid() {
  if (!grid_->hasPendingRow()) return true;
  if (grid_->commitRow()) return true;
  platform::MsgBox(grid_->lastError(), platform::Buttons::OK, platform::Icon::Exclamation, windowTitle(), 1, this);
  return false;
}

void LookupManagerWindow::chooseTable(int index) {
  const QString table = index >= 0 ? tableList->itemText(index) : QString();
  // Choosing the shown table again does not reload it. An empty name goes on, so that the grid is
  // cleared.
  if (table == table_ && !table.isEmpty()) return;
  if (!commitGrid()) {
    // The row the user is typing stays; so does the table it belongs to.
    const QSignalBlocker quiet(tableList);
    tableList->setCurrentIndex(tableList->findText(table_));
    return;
  }
  // Set after the commit, because the refused case above needs the old name to put the list back.
  table_ = table;
  const std::optional<TableEditorRow> row = manager_.editorRow(table);
  // A table that TABLEEDITOR does not describe is shown, not edited.
  canEdit_ = row && row->canEdit;
  noteBox->setPlainText(row ? row->comments : QString());
  QPalette p = noteBox->palette();
  // Yellow marks a table that can be edited, red one that is for viewing.
  p.setColor(QPalette::Base, canEdit_ ? QColor(Qt::yellow) : QColor(Qt::red));
  p.setColor(QPalette::Text, canEdit_ ? QColor(Qt::black) : QColor(Qt::white));
  noteBox->setPalette(p);
  grid_->setAllowAddNew(canEdit_);
  grid_->setAllowUpdate(canEdit_);
  grid_->setAllowDelete(canEdit_);

  source_->setReadOnly(!canEdit_);
  if (table.isEmpty() || !manager_.hasLookups()) {
    // Without a table the source gets a memory table with no fields, so the previous rows do not
    // stay on show.
    source_->setMemoryTable(QStringList());
  } else {
    // A name from the lookup database, blanks and all: given as a quoted name, never as SQL.
    QString quoted;
    try {
      quoted = db::QuoteIdentifier(table);
    } catch (const db::DbError& e) {
      ShowDatabaseError(this, e, platform::Icon::Exclamation, windowTitle());
    }
    source_->setRecordSource(quoted);
    if (!source_->refresh())
      platform::MsgBox(source_->lastError(), platform::Buttons::OK, platform::Icon::Exclamation, windowTitle(), 1,
                       this);
  }
  // The columns must be rebuilt before setUpColumns, which puts styles, key filters and widths on
  // the column objects of the new table.
  grid_->rebuildColumns();
  setUpColumns();
}

void LookupManagerWindow::setUpColumns() {
  const std::optional<TableEditorRow> row = manager_.editorRow(table_);
  const QVector<int> checks = checkBoxColumns(table_);
  // The widths as shown are the baseline for rememberWidths. It looks them up by column index, so
  // columns() has to run in index order.
  shownWidths_.clear();
  for (grid::Column* c : grid_->columns()) {
    const int i = c->index();
    if (checks.contains(i)) {
      c->setStyle(grid::ColumnStyle::CheckBox);
      c->setAlignment(Qt::AlignCenter);
    }
    // Keys: numbers only in a column that holds no text.
    const int f = source_->fieldIndex(c->field());
    if (f >= 0 && source_->fields()[f].isNumeric() && !checks.contains(i)) c->setKeyFilter(grid::KeyFilter::Numeric());
    // With stored widths {1200, 0}, column 0 gets 1200 twips, while column 1 and a column 2 keep
    // the grid's own width.
    if (row && i < row->widthsTwips.size() && row->widthsTwips[i] > 0) c->setWidthTwips(row->widthsTwips[i]);
    shownWidths_ << c->widthTwips();
  }
}

void LookupManagerWindow::rememberWidths() {
  // Each column the user resized is written at once, so that the table opens at that width
  // next time.
  for (grid::Column* c : grid_->columns()) {
    const int i = c->index();
    // The layout event does not name the column, so all are compared with the baseline. The size
    // test skips columns that setUpColumns has not yet recorded.
    if (i >= shownWidths_.size() || shownWidths_[i] == c->widthTwips()) continue;
    shownWidths_[i] = c->widthTwips();
    manager_.saveColumnWidth(table_, i, c->widthTwips());
  }
}

void LookupManagerWindow::transferTable() {
  // The copy reads stored rows, so a row still being typed has to be committed first.
  if (table_.isEmpty() || !commitGrid()) return;
  QString error;
  bool ok;
  {
    // The inner block ends the wait cursor before a message box can open.
    platform::WaitCursor wait;
    ok = manager_.CopyLookupTable(table_, &error);
  }
  if (!ok) platform::MsgBox(error, platform::Buttons::OK, platform::Icon::Exclamation, windowTitle(), 1, this);
}

void LookupManagerWindow::transferAllTables() {
  if (!commitGrid()) return;
  QStringList failures;
  {
    platform::WaitCursor wait;
    manager_.TransferAll(&failures);
  }
  // TransferAll copies all tables or none, so a single entry here already means that nothing was
  // transferred.
  if (!failures.isEmpty())
    platform::MsgBox(QStringLiteral("No lookup table was transferred; the job database was left as it was.\n") +
                         failures.join(QLatin1Char('\n')),
                     platform::Buttons::OK, platform::Icon::Exclamation, windowTitle(), 1, this);
}

// Esc and the close button reach this through reject, so the check covers them as well.
void LookupManagerWindow::done(int result) {
  // The row being typed goes into the master table before the window closes.
  if (!commitGrid()) return;
  QDialog::done(result);
}

void ShowLookupManager(QWidget* owner) {
  LookupManagerWindow manager(owner);
  // The list has to be filled before exec shows the window, because the first showEvent chooses
  // from it.
  manager.load();
  manager.setWindowModality(Qt::ApplicationModal);
  manager.exec();
}

}  // namespace kelvane::assets
