/*
 * Lets the user add and edit the inventory rows of one tool group for the current job in a grid.
 * The constructor builds the grid over the window's own data source; load then points that source
 * at the job database and queries by group and job. The two values it keeps, group_ and job_, are
 * also what the grid's handlers write into a new row, so load has to run before the user starts
 * one. Closing goes through done, which commits the row being typed first and enables the job
 * window only once that has worked.
 */
#include "assets/RigInventoryWindow.h"

#include <QVBoxLayout>

#include "assets/TableEditor.h"
#include "core/session/Session.h"
#include "core/translate/Translation.h"
#include "platform/Dialogs.h"
#include "ui/grid/DropDown.h"
#include "ui/grid/RecordNavigator.h"
#include "ui/translate/TranslateForm.h"
#include "ui/window/Placement.h"
#include "ui/window/Texture.h"

namespace kelvane::assets {
namespace {

const QString kInventoryCaption = QStringLiteral("Rig Inventory");

// Columns are recognised by caption, not by field name. A caption changed in RigInventoryColumns
// has to be changed here as well, or the hint and the double-click stop working for that column.
bool isConnection(const QString& caption) {
  return caption.compare(QLatin1String("Top Connection"), Qt::CaseInsensitive) == 0 ||
         caption.compare(QLatin1String("Bottom Connection"), Qt::CaseInsensitive) == 0;
}

bool isManufacturer(const QString& caption) {
  return caption.compare(QLatin1String("Manufacturer"), Qt::CaseInsensitive) == 0;
}

}  // namespace

RigInventoryWindow::RigInventoryWindow(QWidget* parent)
    : QDialog(parent), source_(std::make_unique<data::DataSource>()) {
  setObjectName(QStringLiteral("Form15"));
  setWindowTitle(QStringLiteral("Adding an Item to the Rig Inventory"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 12, 12, 12);
  grid_ = new grid::DataGrid(this);
  grid_->setObjectName(QStringLiteral("TDBGrid1"));
  layout->addWidget(grid_, 1);
  grid_->setDataSource(source_.get());
  grid_->setAllowAddNew(true);
  grid_->setAllowDelete(true);
  // The record navigator directly under the grid, as wide as it (its name does not begin
  // with "Data": the translation of the window hides data controls).
  navigator_ = new grid::RecordNavigator(kInventoryCaption, source_.get(), this);
  navigator_->setObjectName(QStringLiteral("RigInventoryNavigator"));
  layout->setSpacing(0);
  layout->addWidget(navigator_);
  buildGrid();
  // Sizes are in twips, 1440 to the inch, so the window opens at about 8.3 by 4.2 inches.
  resize(grid::TwipsToPixels(12000, this), grid::TwipsToPixels(6000, this));
}

// Child widgets are deleted by the QWidget base destructor, which runs after this class's members
// are gone. Left to that, the grid would outlive source_ and lists_, so it is deleted by hand
// here.
RigInventoryWindow::~RigInventoryWindow() {
  // The grid goes before the data source and the lists it shows.
  delete grid_;
  grid_ = nullptr;
}

void RigInventoryWindow::buildGrid() {
  QStringList fields;
  for (const InventoryColumn& c : RigInventoryColumns()) fields << c.field;
  grid_->setColumns(fields);
  for (int i = 0; i < RigInventoryColumns().size(); ++i) grid_->column(i)->setCaption(RigInventoryColumns()[i].caption);
  grid_->setHeaderLines(2);
  // The groups refer to columns by position: 0 to 21 without a gap, 22 columns in all. Inserting
  // or moving an entry in RigInventoryColumns shifts the later ones under the wrong heading unless
  // these index lists change with it.
  grid_->addGroup(QStringLiteral("Tool Description"), {0, 1, 2, 3, 4, 5});
  grid_->addGroup(QStringLiteral("Tool Body Dimensions"), {6, 7, 8, 9});
  grid_->addGroup(QStringLiteral("CONNECTIONS  (Use check  for PIN)"), {10, 11, 12, 13});
  grid_->addGroup(QStringLiteral("LOCATION"), {14, 15});
  grid_->addGroup(QStringLiteral("Stabilizer Blade Dimensions"), {16, 17});
  grid_->addGroup(QStringLiteral("Materials"), {18, 19, 20});
  grid_->addGroup(QStringLiteral("Catagory"), {21});
  SetUpInventoryColumns(*grid_);

  // A new tool belongs to the job, and to the group shown unless the user picks another.
  grid_->events.onAddNew = [this] {
    // The job is set outright, while the group goes only into an empty cell, so a group that is
    // already there stays.
    grid_->setCell(QStringLiteral("JOBID"), job_);
    grid_->writeIfEmpty(QStringLiteral("Tool Group"), group_);
  };
  grid_->events.beforeUpdate = [this](bool&) {
    // Covers an added row whose JOBID has become empty again since onAddNew. Existing rows are
    // left alone, because the edit mode is Add only for a new one.
    if (source_->editMode() == data::EditMode::Add) grid_->writeIfEmpty(QStringLiteral("JOBID"), job_);
  };
  grid_->events.rowColChange = [this](int, int) {
    const int col = grid_->col();
    // The grid can report no current column as a negative index, which must not reach column().
    if (col < 0) return;
    const QString caption = grid_->column(col)->caption();
    if (isManufacturer(caption))
      grid_->setCaption(QStringLiteral("Tool Inventory - DOUBLE CLICK to add modify Manufacturers"));
    else if (isConnection(caption))
      grid_->setCaption(QStringLiteral("Tool Inventory-DOUBLE CLICK to modify connections lookup table"));
  };
  grid_->events.dblClick = [this](int column) { editColumnLookup(column); };
  grid_->events.error = [this](grid::GridError, const QString&, bool& show) {
    if (closing_) show = false;  // the close tells it itself
  };
}

void RigInventoryWindow::load(const QString& toolGroup) {
  TranslateForm(this);
  group_ = toolGroup;
  job_ = session().context.CurrentJobID;
  CentreOnScreen(this);
  setWindowTitle(QStringLiteral("Adding to the Inventory of ") + group_ + QStringLiteral(" on rigsite"));
  grid_->setCaption(QStringLiteral("Inventory of ") + group_);
  // Without a database there is nothing to query or to fill the lists from, so load stops here. A
  // failed refresh further down only shows its message, and the lists are still attached.
  if (!source_->setDatabasePath(session().context.JobDatabasePath)) {
    platform::MsgBox(source_->lastError(), platform::Buttons::OK, platform::Icon::Exclamation, windowTitle(), 1, this);
    return;
  }
  // The parameters are matched to the question marks by position: the group first, then the job.
  source_->setRecordSource(QStringLiteral("Select * from tblJOBINVENTORY where [TOOL GROUP] = ? AND [JOBID] = ?"),
                           {group_, job_});
  if (!source_->refresh())
    platform::MsgBox(source_->lastError(), platform::Buttons::OK, platform::Icon::Exclamation, windowTitle(), 1, this);
  lists_.attach(*grid_, session().context.JobDatabasePath,
                [this](const QString& group, grid::DropDown& list) { SetupDropdown(group, list); });
}

void RigInventoryWindow::SetupDropdown(const QString& toolGroup, grid::DropDown& list) {
  // The qualifier is needed: inside the class the plain name finds this member, which would then
  // call itself without end.
  assets::SetupDropdown(toolGroup, list);
}

void RigInventoryWindow::editColumnLookup(int column) {
  if (column < 0 || column >= grid_->columnCount()) return;
  const QString caption = grid_->column(column)->caption();
  // The manufacturers editor gets the group in the current row's cell, which the user may have
  // changed from group_. The connections editor is given group_ itself.
  if (isManufacturer(caption)) ADDTOMANUFACTURERS(grid_->cell(QStringLiteral("Tool Group")).toString());
  else if (isConnection(caption)) ADDTOCONNECTIONS();
}

void RigInventoryWindow::ADDTOMANUFACTURERS(const QString& toolGroup) {
  TableEditor editor(EditorKind::Manufacturers, nullptr);
  editor.setLookupGroup(toolGroup);
  editor.load();
  editor.setLookupCaller(this, CallerKind::RigInventory);
  ShowLookupEditor(editor);
}

void RigInventoryWindow::ADDTOCONNECTIONS() {
  TableEditor editor(EditorKind::Connections, nullptr);
  // Titled with the inventory's tool group, as the manufacturers editor is.
  editor.setLookupGroup(group_);
  editor.load();
  editor.setLookupCaller(this, CallerKind::RigInventory);
  ShowLookupEditor(editor);
}

void RigInventoryWindow::done(int result) {
  // The row being typed is saved before the window goes; a row the database refuses keeps
  // the window open with the reason.
  closing_ = true;
  // closing_ is true only during this call, so the grid's error handler keeps quiet and a refused
  // row gives one message, the one below, instead of two.
  const bool saved = grid_->commitRow();
  closing_ = false;
  if (!saved) {
    platform::MsgBox(grid_->lastError() + QStringLiteral("\n\nThe window stays open: correct the row, or press Esc "
                                                         "to drop the change, then close the window again."),
                     platform::Buttons::OK, platform::Icon::Exclamation, windowTitle(), 1, this);
    // Returning without QDialog::done leaves the dialog visible and the job window disabled, so
    // the user can correct the row and close again.
    return;
  }
  QDialog::done(result);
  // jobWindow_ is a QPointer and turns null if the job window has been destroyed in the meantime.
  if (jobWindow_) jobWindow_->setEnabled(true);
}

void RigInventoryWindow::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // The texture is set up once. While SetupTexture returns false, the next resize tries again.
  if (!textured_) textured_ = SetupTexture(this, kStoneTexture);
}

// The window lives on the stack and exec blocks until it closes. It is told of the job window
// before anything is shown, because done is what enables that window again.
void ADDTOINVENTORY(QWidget* jobWindow, const QString& toolGroup) {
  // Not a child of the job window: disabling the job window would disable it as well.
  RigInventoryWindow window(nullptr);
  window.setJobWindow(jobWindow);
  if (jobWindow) jobWindow->setEnabled(false);
  window.load(toolGroup);
  window.setWindowModality(Qt::ApplicationModal);
  window.exec();
}

}  // namespace kelvane::assets
