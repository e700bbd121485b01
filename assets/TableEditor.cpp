/*
 * Shows one catalogue table in an editable grid inside a dialog, with the editor kind choosing the
 * table, captions and column rules. A Create function builds the editor and calls load, which
 * leads to query and setUpColumns; the generic kind waits with its query until it is shown,
 * because its caption and SQL are set after load. Closing runs through done and finish: the
 * pending row is saved, derived metrics are updated where the kind has them, and returnToCaller
 * enables a window again. A row that can't be saved keeps the dialog open.
 */
#include "assets/TableEditor.h"

#include <QApplication>
#include <QHeaderView>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

#include "assets/Catalogue.h"
#include "core/db/Database.h"
#include "core/session/Session.h"
#include "core/translate/Translation.h"
#include "platform/Dialogs.h"
#include "ui/translate/TranslateForm.h"
#include "ui/window/DatabaseError.h"
#include "ui/window/Placement.h"
#include "ui/window/Texture.h"

namespace kelvane::assets {
namespace {

// Sizes are in twips, 1440 to the inch, so the window starts 6.25 by 3.75 inches whatever the
// screen resolution.
constexpr int kDefaultWidthTwips = 9000;
constexpr int kDefaultHeightTwips = 5400;
constexpr int kMinColumnTwips = 900;
constexpr int kMaxColumnTwips = 4200;

QString objectNameOf(EditorKind kind) {
  switch (kind) {
    case EditorKind::Generic: return QStringLiteral("Form18");
    case EditorKind::Manufacturers: return QStringLiteral("Form13");
    case EditorKind::Connections: return QStringLiteral("Form14");
    case EditorKind::DrillPipe: return QStringLiteral("Form20");
    case EditorKind::HWDP: return QStringLiteral("Form21");
  }
  // Reached only by a value outside the enum; without a default case, compilers can warn when a
  // new kind is not handled.
  return QString();
}

// Searches hidden top-level windows as well as visible ones, and gives null when none has the
// name.
QWidget* findWindow(const QString& name) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == name) return w;
  return nullptr;
}

}  // namespace

// Decides from editor and caller alone which window is enabled on close, without touching any
// window. For example, Manufacturers opened from the rig inventory enables the rig inventory
// itself, while DrillPipe opened from there enables the job window.
ReturnAction ActionOnClose(EditorKind editor, CallerKind caller) {
  using R = ReturnAction;
  switch (caller) {
    case CallerKind::AssetList:
    case CallerKind::JobWindow: return R::EnableCaller;
    case CallerKind::RigInventory:
      return editor == EditorKind::Manufacturers || editor == EditorKind::Connections ? R::EnableCaller
                                                                                      : R::EnableJobWindow;
    case CallerKind::StartWindow:
      // The start window never disables itself for these editors.
      return editor == EditorKind::Manufacturers || editor == EditorKind::Generic ? R::Nothing : R::EnableJobWindow;
    case CallerKind::Other: return editor == EditorKind::Manufacturers ? R::Nothing : R::EnableJobWindow;
  }
  return R::Nothing;
}

QString WindowName(CallerKind caller) {
  switch (caller) {
    case CallerKind::JobWindow: return QStringLiteral("Form1");
    case CallerKind::StartWindow: return QStringLiteral("Form6");
    case CallerKind::AssetList: return QStringLiteral("Form12");
    case CallerKind::RigInventory: return QStringLiteral("Form15");
    case CallerKind::Other: return QString();
  }
  return QString();
}

TableEditor::TableEditor(EditorKind kind, QWidget* parent)
    : QDialog(parent), kind_(kind), source_(std::make_unique<data::DataSource>()) {
  setObjectName(objectNameOf(kind));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  grid_ = new grid::DataGrid(this);
  grid_->setObjectName(QStringLiteral("TDBGrid1"));  // not "Data...": translation hides data controls
  layout->addWidget(grid_, 1);
  grid_->setAllowAddNew(true);
  grid_->setAllowDelete(true);
  grid_->setDataSource(source_.get());
  resize(grid::TwipsToPixels(kDefaultWidthTwips, this), grid::TwipsToPixels(kDefaultHeightTwips, this));

  // While the window closes, a refused row is told by the close itself.
  grid_->events.error = [this](grid::GridError, const QString& message, bool& show) {
    // closing_ is true only while savePendingRow commits. The text is kept for its message and the
    // grid's own is suppressed, so the user sees one message instead of two.
    if (closing_) {
      saveError_ = message;
      show = false;
    }
  };
  // Every manufacturer added here belongs to the group shown.
  grid_->events.onAddNew = [this] {
    if (kind_ == EditorKind::Manufacturers) grid_->setCell(QStringLiteral("TOOL GROUP"), group_);
  };
  // Checks the group again just before a new row is written, in case the cell no longer holds it.
  // Edits of existing rows are left alone by the test for EditMode::Add.
  grid_->events.beforeUpdate = [this](bool&) {
    if (kind_ == EditorKind::Manufacturers && source_->editMode() == data::EditMode::Add &&
        grid_->cell(QStringLiteral("TOOL GROUP")).toString() != group_)
      grid_->setCell(QStringLiteral("TOOL GROUP"), group_);
  };

  // afterSave_ stays empty for the other kinds, and finish tests for that. The factors are read
  // inside the lambda, so they are those in force at closing, not at construction.
  if (kind_ == EditorKind::DrillPipe)
    afterSave_ = [](const QSqlDatabase& db) { schema::UpdateDrillPipeMetrics(db, CurrentJobCatalogueFactors()); };
  if (kind_ == EditorKind::HWDP)
    afterSave_ = [](const QSqlDatabase& db) { schema::UpdateHWDPMetrics(db, CurrentJobCatalogueFactors()); };
}

// Members are destroyed before the QObject base deletes its children, so without this delete the
// grid would outlive source_ and hold a dangling pointer. Deleting a child also takes it off the
// parent's list, so it isn't deleted twice.
TableEditor::~TableEditor() {
  // The grid goes before the data source it shows.
  delete grid_;
  grid_ = nullptr;
}

void TableEditor::setLookupCaller(QWidget* caller, CallerKind kind) {
  caller_ = caller;
  callerKind_ = kind;
}

// Must be called before load, which puts the group into the title and the query.
void TableEditor::setLookupGroup(const QString& group) { group_ = group; }

void TableEditor::setWidthTwips(int twips) { resize(grid::TwipsToPixels(twips, this), height()); }

void TableEditor::setGridWidthTwips(int twips) {
  gridWidthTwips_ = twips;
  grid_->setFixedWidth(grid::TwipsToPixels(twips, this));
  layout()->setAlignment(grid_, Qt::AlignHCenter);
}

void TableEditor::load() {
  // The load of every editor: translated captions, the job database, centred on the screen.
  if (kind_ == EditorKind::DrillPipe) setWindowTitle(QStringLiteral("Drill Pipe"));
  if (kind_ == EditorKind::HWDP) setWindowTitle(QStringLiteral("HWDP"));
  TranslateForm(this);
  if (!source_->setDatabasePath(session().context.JobDatabasePath))
    platform::MsgBox(source_->lastError(), platform::Buttons::OK, platform::Icon::Exclamation, windowTitle(), 1, this);
  CentreOnScreen(this);
  switch (kind_) {
    case EditorKind::Manufacturers:
      setWindowTitle(group_);
      gridCaption_ = QStringLiteral("Manufacturers of ") + group_;
      // The group is bound as a parameter, so a quote character in its name can't break the SQL.
      sql_ = QStringLiteral("Select * from tbkgroupmfglookup where [TOOL GROUP] = ?");
      params_ = {group_};
      break;
    case EditorKind::Connections:
      setWindowTitle(group_);
      gridCaption_ = QStringLiteral("Connections");
      sql_ = QStringLiteral("tbkconn");
      break;
    case EditorKind::DrillPipe:
      gridCaption_ = windowTitle();
      sql_ = QStringLiteral("TBkDRILLPIPE");
      break;
    case EditorKind::HWDP:
      gridCaption_ = windowTitle();
      sql_ = QStringLiteral("qtbkHWDP");
      break;
    // Returns before query, as sql_ has not been set yet; showEvent runs the query later.
    case EditorKind::Generic: return;  // its properties come after the load
  }
  query();
}

void TableEditor::applyGridCaption() { grid_->setCaption(gridCaption_); }

bool TableEditor::query() {
  // The generic kind can be shown again with other properties, so title and parameters are renewed
  // at each query.
  if (kind_ == EditorKind::Generic) {
    setWindowTitle(formCaption_);
    params_.clear();
  }
  applyGridCaption();
  source_->setRecordSource(sql_, params_);
  const bool ok = source_->refresh();
  // The columns depend on the fields just read, so they are rebuilt after the refresh, and locks,
  // captions and widths are applied after that. This happens on failure too, before the message
  // appears.
  grid_->rebuildColumns();
  setUpColumns();
  if (!ok)
    platform::MsgBox(source_->lastError(), platform::Buttons::OK, platform::Icon::Exclamation, windowTitle(), 1, this);
  return ok;
}

void TableEditor::setUpColumns() {
  if (kind_ == EditorKind::Manufacturers) {
    // Columns are looked up by name and tested for null, so a table without one of them still
    // loads.
    if (grid::Column* id = grid_->column(QStringLiteral("MFG ID"))) id->setLocked(true);
    if (grid::Column* group = grid_->column(QStringLiteral("TOOL GROUP"))) group->setLocked(true);
    if (grid::Column* maker = grid_->column(QStringLiteral("MFG"))) maker->setCaption(QStringLiteral("Manufacturer"));
  }
  // The count must be above 1 because column(1) is the second column, counted from zero.
  if (kind_ == EditorKind::Generic && gridCaption_ == QStringLiteral("Nominal Sizes") && grid_->columnCount() > 1) {
    grid_->column(1)->setStyle(grid::ColumnStyle::CheckBox);
    grid_->column(1)->setAlignment(Qt::AlignCenter);
  }
  // Columns as wide as their captions and values, within bounds.
  QTableView* view = grid_->view();
  for (grid::Column* c : grid_->columns()) {
    const int f = source_->fieldIndex(c->field());
    // A column not bound to a field has index -1 and is skipped here; numeric fields get a filter
    // on the keys typed.
    if (f >= 0 && source_->fields()[f].isNumeric()) c->setKeyFilter(grid::KeyFilter::Numeric());
    view->resizeColumnToContents(c->index());
    // Twelve pixels of room are added before the limits apply. At 96 dpi a pixel is 15 twips: 40
    // pixels give 780 and are raised to 900, 100 give 1680 and stay, 300 give 4680 and are cut to
    // 4200.
    c->setWidthTwips(
        qBound(kMinColumnTwips, grid::PixelsToTwips(view->columnWidth(c->index()) + 12, this), kMaxColumnTwips));
  }
}

// Spontaneous show events come from the window system, such as restoring a minimised window, and
// do not query again.
void TableEditor::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The generic editor reads its properties when it is shown, not on every activation,
  // so a message box closing over it does not re-query (and lose the grid's position).
  if (kind_ == EditorKind::Generic && !event->spontaneous()) query();
}

void TableEditor::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // Tried at each resize until SetupTexture reports success, then not again.
  if (!textured_) textured_ = SetupTexture(this, kStoneTexture);
}

bool TableEditor::savePendingRow() {
  // Clears the text of an earlier failed close, which would otherwise be shown as the reason for
  // this one.
  saveError_.clear();
  closing_ = true;
  const bool ok = grid_->commitRow();
  closing_ = false;
  if (ok) return true;
  // Falls back to the grid's last error when the commit failed without raising the error event.
  const QString reason = saveError_.isEmpty() ? grid_->lastError() : saveError_;
  platform::MsgBox(reason + QStringLiteral("\n\nThe window stays open: correct the row, or press Esc to drop the "
                                           "change, then close the window again."),
                   platform::Buttons::OK, platform::Icon::Exclamation, windowTitle(), 1, this);
  return false;
}

// The order matters: the metrics are computed from saved rows, and the caller is enabled only once
// the close can no longer be refused. A database error in the metrics is shown but does not stop
// the close, since the row is already saved.
bool TableEditor::finish() {
  if (!savePendingRow()) return false;
  if (afterSave_ && source_->database().isOpen()) {
    try {
      afterSave_(source_->database());
    } catch (const db::DbError& e) {
      ShowDatabaseError(this, e, platform::Icon::Exclamation, windowTitle());
    }
  }
  returnToCaller();
  return true;
}

void TableEditor::returnToCaller() {
  switch (ActionOnClose(kind_, callerKind_)) {
    case ReturnAction::Nothing: break;
    case ReturnAction::EnableCaller:
      if (caller_) caller_->setEnabled(true);
      break;
    case ReturnAction::EnableJobWindow: {
      // A caller other than the job window gives no pointer to it, so it is found by its object
      // name. If it isn't open, nothing is enabled.
      QWidget* job = callerKind_ == CallerKind::JobWindow ? caller_.data() : findWindow(QStringLiteral("Form1"));
      if (job) job->setEnabled(true);
      break;
    }
  }
}

// QDialog sends accept, reject and the title bar's close button through done, so no close skips
// the save. Returning without the base call keeps the dialog open and exec running.
void TableEditor::done(int result) {
  if (!finish()) return;
  QDialog::done(result);
}

std::unique_ptr<TableEditor> CreateLookupEditor(QWidget* parent) {
  auto e = std::make_unique<TableEditor>(EditorKind::Generic, parent);
  e->load();
  return e;
}

std::unique_ptr<TableEditor> CreateManufacturersEditor(QWidget* parent, const QString& group) {
  auto e = std::make_unique<TableEditor>(EditorKind::Manufacturers, parent);
  // The group has to be set first, because load already runs the query with it.
  e->setLookupGroup(group);
  e->load();
  return e;
}

std::unique_ptr<TableEditor> CreateConnectionsEditor(QWidget* parent, const QString& group) {
  auto e = std::make_unique<TableEditor>(EditorKind::Connections, parent);
  e->setLookupGroup(group);
  e->load();
  return e;
}

std::unique_ptr<TableEditor> CreateDrillPipeEditor(QWidget* parent) {
  auto e = std::make_unique<TableEditor>(EditorKind::DrillPipe, parent);
  e->load();
  return e;
}

std::unique_ptr<TableEditor> CreateHwdpEditor(QWidget* parent) {
  auto e = std::make_unique<TableEditor>(EditorKind::HWDP, parent);
  e->load();
  return e;
}

// setLookupCaller must have been called before, or no window is disabled here and returnToCaller
// doesn't know who opened the editor. The start window is left enabled. The call blocks until done
// lets the dialog close.
int ShowLookupEditor(TableEditor& editor) {
  QWidget* caller = editor.lookupCaller();
  if (caller && editor.lookupCallerKind() != CallerKind::StartWindow) caller->setEnabled(false);
  editor.setWindowModality(Qt::ApplicationModal);
  return editor.exec();
}

}  // namespace kelvane::assets
