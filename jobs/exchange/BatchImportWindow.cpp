#include "jobs/exchange/BatchImportWindow.h"
#include "ui/window/Placement.h"

#include <QApplication>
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
#include "ui/translate/TranslateForm.h"
#include "platform/Dialogs.h"
#include "ui/grid/DataGrid.h"

namespace kelvane::exchange {
namespace {

enum ListColumn { kProcess, kFileName, kJobNumber, kMinDate, kMaxDate, kLastBha, kRepTime, kColumnCount };

QString arrayName(const char* name, int index) { return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index); }

}  // namespace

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
  Label2 = new QLabel(QStringLiteral("Batch Import Directory"), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setFrameShape(QFrame::Panel);
  Label1->setFrameShadow(QFrame::Sunken);
  for (QLabel* l : {Label1, Label2}) {
    l->setCursor(Qt::PointingHandCursor);
    l->installEventFilter(this);
  }
  folderRow->addWidget(Label2);
  folderRow->addWidget(Label1, 1);
  layout->addLayout(folderRow);

  auto* options = new QHBoxLayout;
  Frame1 = new QGroupBox(this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  auto* after = new QVBoxLayout(Frame1);
  const char* afterCaptions[] = {"Delete after Import", "Copy to Dated Subdirectory", "Do Nothing"};
  for (int i = 0; i < 3; ++i) {
    Option1[i] = new QRadioButton(QString::fromLatin1(afterCaptions[i]), Frame1);
    Option1[i]->setObjectName(arrayName("Option1", i));
    after->addWidget(Option1[i]);
  }
  Option1[2]->setChecked(true);
  options->addWidget(Frame1);

  auto* boxes = new QVBoxLayout;
  const char* reportCaptions[] = {"Generate Daily Reports", "Generate Detail BHA Reports", "Generate Graphic BHA Report",
                                  "Generate Invoice Summaries"};
  for (int i = 0; i < 4; ++i) {
    Check1[i] = new QCheckBox(QString::fromLatin1(reportCaptions[i]), this);
    Check1[i]->setObjectName(arrayName("Check1", i));
    boxes->addWidget(Check1[i]);
  }
  Check1[0]->setChecked(true);
  Check1[2]->setChecked(true);
  options->addLayout(boxes);

  auto* right = new QVBoxLayout;
  Command1 = new QPushButton(QStringLiteral("Process List"), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  List1 = new QListWidget(this);
  List1->setObjectName(QStringLiteral("List1"));
  right->addWidget(Command1);
  right->addWidget(List1, 1);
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

  TDBGrid1 = new grid::DataGrid(this);
  TDBGrid1->setObjectName(QStringLiteral("TDBGrid1"));
  TDBGrid1->setDataSource(list_);
  TDBGrid1->rebuildColumns();
  TDBGrid1->setAllowAddNew(false);
  TDBGrid1->setAllowDelete(false);
  TDBGrid1->column(kProcess)->setStyle(grid::ColumnStyle::CheckBox);
  for (int i = kFileName; i < kColumnCount; ++i) TDBGrid1->column(i)->setLocked(true);
  layout->addWidget(TDBGrid1, 1);

  connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
  TDBGrid1->events.rowColChange = [this](int, int) { TDBGrid1_RowColChange(); };
  resize(760, 520);
}

void BatchImportWindow::Form_Load() {
  TranslateForm(this);
  CentreOnScreen(this);
  InitDatascreen();
}

void BatchImportWindow::InitDatascreen() {
  folder_ = BatchFolder();
  Label1->setText(folder_);
  rows_ = ListBatchFolder(folder_);
  list_->resizeMemoryTable(0);
  list_->resizeMemoryTable(rows_.size());
  for (int r = 0; r < rows_.size(); ++r) {
    const BatchRow& row = rows_[r];
    list_->setMemoryValue(r, kProcess, row.process ? -1 : 0);
    list_->setMemoryValue(r, kFileName, row.fileName);
    list_->setMemoryValue(r, kJobNumber, row.jobNumber);
    list_->setMemoryValue(r, kMinDate, row.minDate.isValid() ? QVariant(row.minDate.toString(Qt::ISODate)) : QVariant());
    list_->setMemoryValue(r, kMaxDate, row.maxDate.isValid() ? QVariant(row.maxDate.toString(Qt::ISODate)) : QVariant());
    list_->setMemoryValue(r, kLastBha, row.lastBha);
    list_->setMemoryValue(r, kRepTime, row.repTime);
  }
  list_->moveFirst();
  List1->clear();
}

QList<BatchRow> BatchImportWindow::listedRows() const {
  QList<BatchRow> rows = rows_;
  for (int r = 0; r < rows.size() && r < list_->recordCount(); ++r)
    rows[r].process = list_->valueAt(r, kProcess).toInt() != 0;
  return rows;
}

void BatchImportWindow::Getnewdirectory() {
  const QString file = platform::GetOpenFileName(QStringLiteral("Select directory for storing your temp daily MDBs."),
                                                 folder_, QStringLiteral("*.mdb|*.mdb"), this);
  if (file.isEmpty()) return;
  SetBatchFolder(QFileInfo(file).absolutePath());
  InitDatascreen();
}

void BatchImportWindow::Command1_Click() {
  TDBGrid1->commitRow();
  QList<BatchRow> rows = listedRows();
  if (rows.isEmpty()) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  ReportChoice reports;
  reports.daily = Check1[0]->isChecked();
  reports.detailedBha = Check1[1]->isChecked();
  reports.graphicBha = Check1[2]->isChecked();
  reports.invoice = Check1[3]->isChecked();
  batch_.ProcessList(folder_, rows, reports, chosenAfterImport());
  InitDatascreen();
  QApplication::restoreOverrideCursor();
}

void BatchImportWindow::TDBGrid1_RowColChange() {
  const int row = TDBGrid1->row();
  if (row < 0 || row >= rows_.size()) return;
  const QStringList lines = JobInformation(QDir(folder_).filePath(rows_[row].fileName));
  if (lines.isEmpty()) return;
  List1->clear();
  List1->addItems(lines);
}

AfterImport BatchImportWindow::chosenAfterImport() const {
  if (Option1[0]->isChecked()) return AfterImport::DeleteFiles;
  if (Option1[1]->isChecked()) return AfterImport::CopyToDatedFolder;
  return AfterImport::Nothing;
}

bool BatchImportWindow::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == Label1 || watched == Label2) && event->type() == QEvent::MouseButtonRelease) {
    Getnewdirectory();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace kelvane::exchange
