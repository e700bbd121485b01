/*
 * Lets the user edit a job's casing strings and carries the saved rows into the casing table of
 * the hydraulics workspace. The constructor points the workspace at the session's job and BHA,
 * opens the rows and the catalogue, and then prepares the grid. Choosing a catalogue size fills
 * the current row. Leaving the grid or closing the dialog refills the table from the database, so
 * unsaved typing has to be committed first.
 */
#include "jobs/records/CasingWindow.h"

#include <QVBoxLayout>

#include "core/db/Database.h"
#include "core/hydraulics/Workspace.h"
#include "core/session/Session.h"
#include "core/translate/Translation.h"
#include "core/units/UnitSet.h"
#include "jobs/records/Casing.h"
#include "jobs/records/CasingGrid.h"
#include "platform/Dialogs.h"
#include "ui/grid/DataGrid.h"
#include "ui/grid/DropDown.h"
#include "ui/translate/TranslateForm.h"
#include "ui/window/DatabaseError.h"
#include "ui/window/Placement.h"

namespace kelvane::jobs {

CasingWindow::CasingWindow(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmLoadCasing"));
  setWindowTitle(QStringLiteral("Job Casing"));
  setModal(true);
  resize(760, 320);
  auto* layout = new QVBoxLayout(this);
  casingGrid = new grid::DataGrid(this);
  casingGrid->setObjectName(QStringLiteral("SSGrid2"));
  casingGrid->setCaption(QStringLiteral("Casing Profile for Job"));
  casingGrid->setHeaderLines(2);
  casingGrid->setAllowAddNew(true);
  casingGrid->setAllowDelete(true);
  layout->addWidget(casingGrid);
  casingSizes = new grid::DropDown(this);
  casingSizes->setObjectName(QStringLiteral("SSDropDown1"));

  // Load: the hydraulics context of the current job and BHA, the job's casing rows and the
  // catalogue in the job's units.
  Session& s = session();
  jobId_ = s.context.CurrentJobID;
  TranslateForm(this);
  CentreOnScreen(this);
  hydraulics::HydraulicsWorkspace& work = hydraulics::workspace();
  // SSGrid2_LostFocus writes to the case this slot selects, so it is set before the grid can raise
  // its events.
  work.Slot = 1;
  work.BHANumber = s.context.CurrentBHANumber;
  work.JobID = jobId_;
  setWindowTitle(QStringLiteral("Casing Profile for: - Job ID = ") + jobId_);

  const units::UnitSet& units = units::UnitSets()[1];
  // A failed load is reported but does not stop the window: the grid still gets its fields below,
  // which setUpColumns needs.
  if (!rows_.setDatabasePath(s.context.JobDatabasePath)) {
    platform::MsgBox(rows_.lastError(), platform::Buttons::OK, platform::Icon::Critical, windowTitle(), 1, this);
  } else {
    rows_.setRecordSource(CasingRowsSql(), {jobId_});
    if (!rows_.refresh())
      platform::MsgBox(rows_.lastError(), platform::Buttons::OK, platform::Icon::Critical, windowTitle(), 1, this);
    if (!casingSizes->setRows(s.context.JobDatabasePath, CasingCatalogueSql(units)))
      platform::MsgBox(casingSizes->dataSource()->lastError(), platform::Buttons::OK, platform::Icon::Critical,
                       windowTitle(), 1, this);
  }
  casingGrid->setDataSource(&rows_);
  casingGrid->setColumns(CasingGridFields());
  setUpColumns();

  // CasingRowsSql selects by job id, so a new row without it would not be found again by the grid
  // or by FillCasingTable.
  casingGrid->events.onAddNew = [this] { casingGrid->setCell(QStringLiteral("JOB ID"), jobId_); };
  casingGrid->events.lostFocus = [this] { SSGrid2_LostFocus(); };
  // Closing the list without a choice leaves the row untouched.
  connect(casingSizes, &grid::DropDown::closedUp, this, [this](bool chosen) {
    if (chosen) SSDropDown1_CloseUp();
  });
}

CasingWindow::~CasingWindow() = default;

void CasingWindow::setUpColumns() { SetUpCasingColumns(*casingGrid, *casingSizes, units::UnitSets()[1]); }

void CasingWindow::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // The grid pointer is null until the constructor creates it, and a grid without columns would
  // mean a division by zero.
  if (!casingGrid || casingGrid->columnCount() == 0) return;
  // Holds back 200 twips and shares the rest equally: 12200 twips over 8 columns gives 1500 each.
  const int each = (grid::PixelsToTwips(casingGrid->width(), this) - 200) / casingGrid->columnCount();
  for (int i = 0; i < casingGrid->columnCount(); ++i) casingGrid->column(i)->setWidthTwips(each);
}

void CasingWindow::SSDropDown1_CloseUp() {
  casingGrid->setCell(QStringLiteral("Size"), casingSizes->value(QStringLiteral("Size")));
  casingGrid->setCell(QStringLiteral("Weight"), casingSizes->value(QStringLiteral("WEIGHT2")));
  casingGrid->setCell(QStringLiteral("OD"), casingSizes->value(QStringLiteral("OD2")));
  casingGrid->setCell(QStringLiteral("ID"), casingSizes->value(QStringLiteral("ID2")));
  // Column 5 is Top Depth, the first field the catalogue cannot supply, so typing goes on there.
  casingGrid->setCol(5);
}

// The BHA number is read from the session at each call, while the job stays the one the window was
// opened for. When there are too many strings the message follows the filling, so the first ten
// are in the table. A database error ends in a message here and does not leave the handler.
void CasingWindow::SSGrid2_LostFocus() {
  const Session& s = session();
  hydraulics::HydraulicsWorkspace& work = hydraulics::workspace();
  try {
    if (!FillCasingTable(rows_.database(), jobId_, s.context.CurrentBHANumber, work.Cases[work.Slot].CasingTable))
      platform::MsgBox(kTooManyCasingPoints, platform::Buttons::OK, platform::Icon::None, windowTitle(), 1, this);
  } catch (const db::DbError& e) {
    ShowDatabaseError(this, e, platform::Icon::Critical, windowTitle());
  }
}

// Accepting and rejecting both pass through here, so Escape saves as well. A cell or row that
// cannot be committed keeps the dialog open.
void CasingWindow::done(int result) {
  // What was typed last is saved, and the table follows the saved rows.
  if (casingGrid->isEditing() && !casingGrid->commitCell()) return;
  // The row comes after the cell, so that the value just typed is part of what is saved.
  if (casingGrid->hasPendingRow() && !casingGrid->commitRow()) return;
  // Without an open database there is nothing to read, and the table is left as it is.
  if (rows_.database().isOpen()) SSGrid2_LostFocus();
  QDialog::done(result);
}

}  // namespace kelvane::jobs
