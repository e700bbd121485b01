/*
 * Shows the batch folder as a grid, one row per transfer file, and hands the rows with the user's
 * ticks and options to the import. A listing is held twice: as the rows themselves and as a memory
 * table that the grid edits, tied together by row index. InitDatascreen refills both and runs on
 * opening, after another folder is chosen and after processing. Ticks live in the memory table
 * until listedRows merges them into a copy of the rows. Moving through the grid shows the job
 * information of the current file in the side list.
 */
#include "jobs/exchange/BatchImportWindow.h"

#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/data/DataSource.h"
#include "core/translate/Translation.h"
#include "platform/Dialogs.h"
#include "platform/WaitCursor.h"
#include "ui/grid/DataGrid.h"
#include "ui/translate/TranslateForm.h"
#include "ui/window/Placement.h"

namespace kelvane::exchange {
namespace {

// The order is shared with the names and kinds tables in buildControls; a new column needs its
// place in all three. Counting starts at 0, so kColumnCount is the number of columns, 7.
enum ListColumn { kProcess, kFileName, kJobNumber, kMinDate, kMaxDate, kLastBha, kRepTime, kColumnCount };

// Object name of one control of a numbered group: "Option1" and 2 give "Option1(2)".
QString arrayName(const char* name, int index) { return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index); }

}  // namespace

// The controls come first because Form_Load translates and fills them.
BatchImportWindow::BatchImportWindow(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form5"));
  setWindowTitle(QStringLiteral("Batch Importing"));
  buildControls();
  Form_Load();
}

BatchImportWindow::~BatchImportWindow() = default;

void BatchImportWindow::buildControls() {
  auto* layout = new QVBoxLayout(this);
  auto* folderRow = new QHBoxLayout;
  folderCaption = new QLabel(QStringLiteral("Batch Import Directory"), this);
  folderCaption->setObjectName(QStringLiteral("Label2"));
  folderLabel = new QLabel(this);
  folderLabel->setObjectName(QStringLiteral("Label1"));
  folderLabel->setFrameShape(QFrame::Panel);
  folderLabel->setFrameShadow(QFrame::Sunken);
  // A QLabel has no clicked signal, so both labels report their mouse events to eventFilter.
  for (QLabel* l : {folderLabel, folderCaption}) {
    l->setCursor(Qt::PointingHandCursor);
    l->installEventFilter(this);
  }
  folderRow->addWidget(folderCaption);
  folderRow->addWidget(folderLabel, 1);
  layout->addLayout(folderRow);

  auto* options = new QHBoxLayout;
  afterImportGroup = new QGroupBox(this);
  afterImportGroup->setObjectName(QStringLiteral("Frame1"));
  auto* after = new QVBoxLayout(afterImportGroup);
  // The position is the meaning: chosenAfterImport reads 0 as delete and 1 as copy. The shared
  // parent group box makes the three buttons exclusive.
  const char* afterCaptions[] = {"Delete after Import", "Copy to Dated Subdirectory", "Do Nothing"};
  for (int i = 0; i < 3; ++i) {
    afterImportOptions[i] = new QRadioButton(QString::fromLatin1(afterCaptions[i]), afterImportGroup);
    afterImportOptions[i]->setObjectName(arrayName("Option1", i));
    after->addWidget(afterImportOptions[i]);
  }
  // Keeping the files is the starting choice, so deleting takes a deliberate click.
  afterImportOptions[2]->setChecked(true);
  options->addWidget(afterImportGroup);

  auto* boxes = new QVBoxLayout;
  // processList reads these boxes by index, so the order here must match its assignments to
  // ReportChoice.
  const char* reportCaptions[] = {"Generate Daily Reports", "Generate Detail BHA Reports",
                                  "Generate Graphic BHA Report", "Generate Invoice Summaries"};
  for (int i = 0; i < 4; ++i) {
    reportChecks[i] = new QCheckBox(QString::fromLatin1(reportCaptions[i]), this);
    reportChecks[i]->setObjectName(arrayName("Check1", i));
    boxes->addWidget(reportChecks[i]);
  }
  reportChecks[0]->setChecked(true);
  reportChecks[2]->setChecked(true);
  options->addLayout(boxes);

  auto* right = new QVBoxLayout;
  processButton = new QPushButton(QStringLiteral("Process List"), this);
  processButton->setObjectName(QStringLiteral("Command1"));
  progressList = new QListWidget(this);
  progressList->setObjectName(QStringLiteral("List1"));
  right->addWidget(processButton);
  right->addWidget(progressList, 1);
  options->addLayout(right, 1);
  layout->addLayout(options);

  list_ = new data::DataSource(this);
  QVector<data::Field> fields(kColumnCount);
  const char* names[] = {"Process?", "File Name", "Job Number", "Min Date", "Max Date", "Last BHA", "Rep Time"};
  const data::FieldKind kinds[] = {data::FieldKind::Boolean, data::FieldKind::Text, data::FieldKind::Text,
                                   data::FieldKind::Date,    data::FieldKind::Date, data::FieldKind::Integer,
                                   data::FieldKind::Text};
  for (int i = 0; i < kColumnCount; ++i) {
    fields[i].name = QString::fromLatin1(names[i]);
    fields[i].kind = kinds[i];
    fields[i].writable = true;
  }
  list_->setMemoryTable(fields);

  fileGrid = new grid::DataGrid(this);
  fileGrid->setObjectName(QStringLiteral("TDBGrid1"));
  fileGrid->setDataSource(list_);
  fileGrid->rebuildColumns();
  fileGrid->setAllowAddNew(false);
  fileGrid->setAllowDelete(false);
  fileGrid->column(kProcess)->setStyle(grid::ColumnStyle::CheckBox);
  // Every column after the tick box is read-only to the user; the tick is the one value listedRows
  // takes back from the table.
  for (int i = kFileName; i < kColumnCount; ++i) fileGrid->column(i)->setLocked(true);
  layout->addWidget(fileGrid, 1);

  connect(processButton, &QPushButton::clicked, this, [this] { processList(); });
  fileGrid->events.rowColChange = [this](int, int) { TDBGrid1_RowColChange(); };
  resize(760, 520);
}

// Translation runs while the folder label and the grid are still empty, so it meets captions and
// not file data.
void BatchImportWindow::Form_Load() {
  TranslateForm(this);
  CentreOnScreen(this);
  InitDatascreen();
}

void BatchImportWindow::InitDatascreen() {
  folder_ = BatchFolder();
  folderLabel->setText(folder_);
  rows_ = listing_.list(folder_);
  // Passing through zero drops the rows of the previous listing before the new ones are made.
  list_->resizeMemoryTable(0);
  list_->resizeMemoryTable(rows_.size());
  for (int r = 0; r < rows_.size(); ++r) {
    const BatchRow& row = rows_[r];
    // True is stored as -1; listedRows accepts any value other than 0 as ticked.
    list_->setMemoryValue(r, kProcess, row.process ? -1 : 0);
    list_->setMemoryValue(r, kFileName, row.fileName);
    list_->setMemoryValue(r, kJobNumber, row.jobNumber);
    // A valid date goes in as ISO text, such as 2014-03-07; an invalid one becomes a null value
    // instead of text.
    list_->setMemoryValue(r, kMinDate,
                          row.minDate.isValid() ? QVariant(row.minDate.toString(Qt::ISODate)) : QVariant());
    list_->setMemoryValue(r, kMaxDate,
                          row.maxDate.isValid() ? QVariant(row.maxDate.toString(Qt::ISODate)) : QVariant());
    list_->setMemoryValue(r, kLastBha, row.lastBha);
    list_->setMemoryValue(r, kRepTime, row.repTime);
  }
  list_->moveFirst();
  // Cleared after the move to the first row, so job information shown before or during the refill
  // does not stay.
  progressList->clear();
}

// Works on a copy, so rows_ keeps the flags of the listing. It relies on table row r still being
// rows_[r], and the double bound guards against the two differing in length.
QList<BatchRow> BatchImportWindow::listedRows() const {
  QList<BatchRow> rows = rows_;
  for (int r = 0; r < rows.size() && r < list_->recordCount(); ++r)
    rows[r].process = list_->valueAt(r, kProcess).toInt() != 0;
  return rows;
}

// The folder is chosen through one of its files: picking in/a.mdb stores the absolute path of
// "in". Cancelling gives an empty name and changes nothing.
void BatchImportWindow::Getnewdirectory() {
  const QString file = platform::GetOpenFileName(QStringLiteral("Select directory for storing your temp daily MDBs."),
                                                 folder_, QStringLiteral("*.mdb|*.mdb"), this);
  if (file.isEmpty()) return;
  SetBatchFolder(QFileInfo(file).absolutePath());
  InitDatascreen();
}

void BatchImportWindow::processList() {
  // A tick still being edited must reach the table first, as listedRows reads it from there.
  fileGrid->commitRow();
  QList<BatchRow> rows = listedRows();
  if (rows.isEmpty()) return;
  platform::WaitCursor wait;
  ReportChoice reports;
  reports.daily = reportChecks[0]->isChecked();
  reports.detailedBha = reportChecks[1]->isChecked();
  reports.graphicBha = reportChecks[2]->isChecked();
  reports.invoice = reportChecks[3]->isChecked();
  // Unticked rows are passed too, since the step after the import covers every listed file. The
  // outcome flags are set in the local copy and end with it; the new listing then shows what the
  // folder holds.
  batch_.ProcessList(folder_, rows, reports, chosenAfterImport());
  InitDatascreen();
}

void BatchImportWindow::TDBGrid1_RowColChange() {
  const int row = fileGrid->row();
  // The grid can report a row outside the listing, for example when the list is empty.
  if (row < 0 || row >= rows_.size()) return;
  const QStringList lines = listing_.jobInformation(QDir(folder_).filePath(rows_[row].fileName));
  if (lines.isEmpty()) return;
  progressList->clear();
  progressList->addItems(lines);
}

// Deleting and copying each need their button checked; any other state keeps the files.
AfterImport BatchImportWindow::chosenAfterImport() const {
  if (afterImportOptions[0]->isChecked()) return AfterImport::DeleteFiles;
  if (afterImportOptions[1]->isChecked()) return AfterImport::CopyToDatedFolder;
  return AfterImport::Nothing;
}

bool BatchImportWindow::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == folderLabel || watched == folderCaption) && event->type() == QEvent::MouseButtonRelease) {
    Getnewdirectory();
    // The release is used up here; other events take the normal dialog path.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace kelvane::exchange
