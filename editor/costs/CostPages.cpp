#include "editor/costs/CostPages.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QTableView>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include "assets/TableEditor.h"
#include "core/db/Database.h"
#include "core/session/Session.h"
#include "core/settings/Settings.h"
#include "core/translate/Translation.h"
#include "editor/JobData.h"
#include "editor/costs/CostRules.h"
#include "editor/daylog/DayLog.h"
#include "platform/Dialogs.h"
#include "reports/common/CustomPreview.h"
#include "reports/daily/DayCostSheetReport.h"
#include "reports/engine/ReportViewer.h"
#include "ui/grid/DataGrid.h"
#include "ui/grid/DropDown.h"
#include "ui/grid/GridLayoutFile.h"
#include "ui/grid/GridPrinter.h"
#include "ui/window/ClickAction.h"

namespace kelvane::editor {
namespace {

const QString kCrossSummary = QStringLiteral("Cross Query Summary");
const QString kViewDetails = QStringLiteral("View Details");

QString currency(double value) { return QLocale(QLocale::English, QLocale::UnitedStates).toCurrencyString(value); }

QLabel* label(const QString& name, const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  return l;
}

bool isPricingField(const QString& field) {
  for (const char* f : {"UNITS", "CHARGE TO APPLY", "MAXIMUM CHARGE", "Minimum Charge"})
    if (field.compare(QLatin1String(f), Qt::CaseInsensitive) == 0) return true;
  return false;
}

}  // namespace

CostPages::CostPages(JobData& data, QWidget* dayArea, QWidget* jobArea, QObject* parent) : QObject(parent), data_(data) {
  // The day's costs.
  auto* day = new QWidget;
  day->setObjectName(QStringLiteral("DayCosts"));
  auto* d = new QVBoxLayout(day);
  grid7_ = new grid::DataGrid(day);
  grid7_->setObjectName(ControlArrayName(QStringLiteral("SSDBGrid4"), 7));
  d->addWidget(grid7_, 1);
  auto* dayBar = new QHBoxLayout;
  auto* copy = new QPushButton(QStringLiteral("Copy Previous Day's Costs"), day);
  copy->setObjectName(QStringLiteral("Command4"));
  auto* print = new QPushButton(QStringLiteral("Print Day's Costs"), day);
  print->setObjectName(QStringLiteral("Command17"));
  QLabel* label22 = label(ControlArrayName(QStringLiteral("Label1"), 22), QStringLiteral("TOTAL DAY COST"), day);
  label21_ = label(ControlArrayName(QStringLiteral("Label1"), 21), QString(), day);
  label21_->setMinimumWidth(120);
  // The hours table: GET HOURS fills it, and its hours are dragged onto a cost line.
  auto* hours = new QGridLayout;
  const char* kinds[] = {"Circulating Hours", "Below Rotary Hours", "Drilling Hours"};
  const char* scopes[] = {"Job", "BHA", "Day"};
  for (int k = 0; k < 3; ++k)
    hours->addWidget(label(ControlArrayName(QStringLiteral("Label10"), k), QString::fromLatin1(kinds[k]), day), 0, k + 1);
  for (int sc = 0; sc < 3; ++sc) {
    label10_[sc] = label(ControlArrayName(QStringLiteral("Label10"), sc + 3), QString::fromLatin1(scopes[sc]), day);
    label10_[sc]->setMinimumWidth(150);
    hours->addWidget(label10_[sc], sc + 1, 0);
    for (int k = 0; k < 3; ++k) {
      QLabel* l = label(ControlArrayName(QStringLiteral("Label11"), sc * 3 + k), QString(), day);
      l->setFrameShape(QFrame::Panel);
      l->setFrameShadow(QFrame::Sunken);
      l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      l->setMinimumWidth(90);
      l->setToolTip(QStringLiteral("Drag the hours onto a cost line"));
      l->installEventFilter(this);
      label11_[sc * 3 + k] = l;
      hours->addWidget(l, sc + 1, k + 1);
    }
  }
  ssCommand5_ = new QPushButton(QStringLiteral("GET &HOURS"), day);
  ssCommand5_->setObjectName(QStringLiteral("SSCommand5"));
  ssCommand5_->setToolTip(QStringLiteral("Press here to calculate HOURS, it can take a few seconds."));
  hours->addWidget(ssCommand5_, 1, 4, 3, 1, Qt::AlignLeft | Qt::AlignVCenter);
  hours->setColumnStretch(5, 1);
  d->addLayout(hours);
  dayBar->addWidget(copy);
  dayBar->addWidget(print);
  dayBar->addStretch(1);
  dayBar->addWidget(label22);
  dayBar->addWidget(label21_);
  d->addLayout(dayBar);
  dayArea->layout()->addWidget(day);

  // The job's costs and their cross-table.
  auto* job = new QWidget;
  job->setObjectName(QStringLiteral("JobCosts"));
  auto* j = new QVBoxLayout(job);
  QLabel* label9 = label(QStringLiteral("Label9"),
                         QStringLiteral("ENTRY OF DAILY ITEM CHARGES IS DONE UNDER THE COSTING IN DAILY. CLICK HERE TO GET "
                                        "THERE."),
                         job);
  label9->setWordWrap(true);
  j->addWidget(label9);
  grid9_ = new grid::DataGrid(job);
  grid9_->setObjectName(ControlArrayName(QStringLiteral("SSDBGrid4"), 9));
  grid0_ = new grid::DataGrid(job);
  grid0_->setObjectName(ControlArrayName(QStringLiteral("SSDBGrid4"), 0));
  grid0_->hide();
  j->addWidget(grid9_, 1);
  j->addWidget(grid0_, 1);
  auto* jobBar = new QHBoxLayout;
  ssCommand6_ = new QPushButton(kCrossSummary, job);
  ssCommand6_->setObjectName(QStringLiteral("ssCommand6"));
  auto* printJob = new QPushButton(QStringLiteral("Print Report"), job);
  printJob->setObjectName(ControlArrayName(QStringLiteral("Command2"), 0));
  QLabel* label10 = label(ControlArrayName(QStringLiteral("Label1"), 10), QStringLiteral("TOTAL COST"), job);
  label14_ = label(ControlArrayName(QStringLiteral("Label1"), 14), QString(), job);
  label14_->setMinimumWidth(120);
  jobBar->addWidget(ssCommand6_);
  jobBar->addWidget(printJob);
  jobBar->addStretch(1);
  jobBar->addWidget(label10);
  jobBar->addWidget(label14_);
  j->addLayout(jobBar);
  jobArea->layout()->addWidget(job);

  setUpDayGrid();
  setUpJobGrid();

  connect(ssCommand5_, &QPushButton::clicked, this, [this] { getHours(); });
  connect(copy, &QPushButton::clicked, this, [this] { copyPreviousDay(); });
  connect(print, &QPushButton::clicked, this, [this] { printDayCosts(); });
  connect(ssCommand6_, &QPushButton::clicked, this, [this] { toggleCrossTab(); });
  connect(printJob, &QPushButton::clicked, this, [this] {
    const QString path = platform::GetSaveFileName(QStringLiteral("Print Report"),
                                                   AppPathFile(QStringLiteral("jobcosts.pdf")),
                                                   QStringLiteral("PDF files (*.pdf)|*.pdf"));
    if (path.isEmpty()) return;
    QString why;
    if (!printJobCosts(path, &why))
      platform::MsgBox(QStringLiteral("A printing error occurred. ") + why, platform::Buttons::OK,
                       platform::Icon::Exclamation, QStringLiteral("Error!"));
  });
  OnClick(label9, [this] {
    if (showDayCosts) showDayCosts();
  });
  OnClick(label10, [this] { jobTotal(); });
  OnClick(label14_, [this] { jobTotal(); });
  OnClick(label22, [this] { dayTotal(); });
  OnClick(label21_, [this] { dayTotal(); });
}

void CostPages::setUpDayGrid() {
  grid7_->setDataSource(data_.source(JobSource::DayCosts));
  grid7_->setColumns({QStringLiteral("JOB ID"), QStringLiteral("GROUP"), QStringLiteral("ITEM IDENTIFIER"),
                      QStringLiteral("IDENTIFIER DESCRIPTION"), QStringLiteral("CHARGE METHOD"), QStringLiteral("UNITS"),
                      QStringLiteral("CHARGE TO APPLY"), QStringLiteral("MAXIMUM CHARGE"), QStringLiteral("Minimum Charge"),
                      QStringLiteral("PRICE"), QStringLiteral("Date"), QStringLiteral("Memo")});
  const char* captions[] = {"JOB ID", "GROUP", "ITEM IDENTIFIER", "IDENTIFIER DESCRIPTION", "CHARGE METHOD", "QTY. Units",
                            "Price/Unit", "MAXIMUM CHARGE", "MINIMUM", "PRICE", "Date", "Memo"};
  for (int i = 0; i < 12; ++i) grid7_->column(i)->setCaption(QString::fromLatin1(captions[i]));
  for (int i : {6, 7, 8, 9}) grid7_->column(i)->setNumberFormat(QStringLiteral("Currency"));
  for (const char* wide : {"ITEM IDENTIFIER", "IDENTIFIER DESCRIPTION", "CHARGE METHOD", "MAXIMUM CHARGE", "Memo"})
    grid7_->column(QString::fromLatin1(wide))->setWidthTwips(1900);
  grid7_->setHeaderLines(2);
  grid7_->column(0)->setVisible(false);
  grid7_->column(10)->setVisible(false);
  grid7_->column(9)->setLocked(true);
  grid7_->addGroup(QStringLiteral("GROUP DESCRIPTION"), {0, 1, 2, 3});
  grid7_->addGroup(QStringLiteral("CHARGE STRATEGY"), {4, 5, 6});
  grid7_->addGroup(QStringLiteral("PRICE STRUCTURE"), {7, 8, 9});
  grid7_->addGroup(QStringLiteral("DATE"), {10});
  grid7_->addGroup(QStringLiteral("NOTES"), {11});
  for (const char* name : {"GROUP", "ITEM IDENTIFIER"}) {
    grid7_->column(QString::fromLatin1(name))->setForeColor(QColor(255, 255, 255));
    grid7_->column(QString::fromLatin1(name))->setBackColor(QColor(255, 0, 0));
  }
  grid7_->setCaption(QStringLiteral("Daily Cost Itemization"));
  grid7_->setFontSize(11);
  grid7_->setAllowAddNew(true);
  grid7_->setAllowDelete(true);
  groups_ = new grid::DropDown(data_.source(JobSource::CostGroups), this);
  groups_->setDataField(QStringLiteral("COST GROUP"));
  methods_ = new grid::DropDown(data_.source(JobSource::ChargeMethods), this);
  methods_->setDataField(QStringLiteral("Charge Method"));
  grid7_->column(1)->setDropDown(groups_);
  grid7_->column(4)->setDropDown(methods_);
  grid::LoadLayout(*grid7_, AppPathFile(kCostLayoutFile));
  grid7_->events.dblClick = [this](int column) {
    const grid::Column* c = grid7_->column(column);
    if (!c) return;
    if (c->field().compare(QLatin1String("GROUP"), Qt::CaseInsensitive) == 0) editCostGroups();
    if (c->field().compare(QLatin1String("Memo"), Qt::CaseInsensitive) == 0) editNote();
  };

  grid7_->events.beforeColUpdate = [this](int, const QVariant&, bool&) {
    // A new line is stamped when it begins (below); the source still stands on a stored line.
    if (grid7_->isAddRow()) return;
    const Session& s = session();
    StampDayLine(*data_.source(JobSource::DayCosts), s.context.CurrentJobID, s.context.CurrentReportDate);
  };
  grid7_->events.onAddNew = [this] {
    const Session& s = session();
    StampDayLine(*data_.source(JobSource::DayCosts), s.context.CurrentJobID, s.context.CurrentReportDate);
  };
  grid7_->events.afterColUpdate = [this](int column) { afterDayColumn(column); };
  grid7_->events.rowColChange = [this](int, int) {
    const grid::Column* c = grid7_->column(grid7_->col());
    const bool group = c && c->field().compare(QLatin1String("GROUP"), Qt::CaseInsensitive) == 0;
    grid7_->setCaption(group ? QStringLiteral("DOUBLE CLICK to Modify Cost Categories")
                             : QStringLiteral("Daily Cost Itemization"));
  };
  grid7_->events.lostFocus = [this] {
    grid7_->commitRow();
    data_.source(JobSource::JobCosts)->requery();
  };
  grid7_->events.layoutChanged = [this](grid::LayoutChange change) {
    if (change != grid::LayoutChange::RowHeight) saveLayout(grid7_);
  };
}

void CostPages::setUpJobGrid() {
  grid9_->setDataSource(data_.source(JobSource::JobCosts));
  grid9_->setColumns({QStringLiteral("JOB ID"), QStringLiteral("Date"), QStringLiteral("ITEM IDENTIFIER"), QStringLiteral("GROUP"),
                      QStringLiteral("IDENTIFIER DESCRIPTION"), QStringLiteral("CHARGE METHOD"), QStringLiteral("UNITS"),
                      QStringLiteral("CHARGE TO APPLY"), QStringLiteral("MAXIMUM CHARGE"), QStringLiteral("Minimum Charge"),
                      QStringLiteral("PRICE"), QStringLiteral("Auto Update"), QStringLiteral("Memo")});
  grid9_->column(1)->setNumberFormat(QStringLiteral("DD-MMM-YYYY"));
  grid9_->column(11)->setCaption(QStringLiteral("Don't Update"));
  grid9_->column(4)->setWidthTwips(1900);
  grid9_->setHeaderLines(2);
  for (int i : {7, 8, 9, 10}) grid9_->column(i)->setNumberFormat(QStringLiteral("Currency"));
  grid9_->column(10)->setLocked(true);
  grid9_->addGroup(QStringLiteral("GROUP DESCRIPTION"), {0, 1, 2, 3, 4});
  grid9_->addGroup(QStringLiteral("CHARGE STRATEGY"), {5, 6, 7});
  grid9_->addGroup(QStringLiteral("PRICE STRUCTURE"), {8, 9, 10});
  grid9_->addGroup(QStringLiteral("NOTES"), {11, 12});
  grid9_->setCaption(QStringLiteral("JOB COSTING SETUP SHEET"));
  grid9_->setFontSize(10);
  grid::LoadLayout(*grid9_, AppPathFile(kCostLayoutFile));
  grid9_->events.afterColUpdate = [this](int column) { afterJobColumn(column); };
  grid9_->events.layoutChanged = [this](grid::LayoutChange change) {
    if (change != grid::LayoutChange::RowHeight && !crossTabShown()) saveLayout(grid9_);
  };
  grid0_->setDataSource(data_.source(JobSource::CostCrossTab));
  grid0_->setAllowUpdate(false);
}

bool CostPages::eventFilter(QObject* watched, QEvent* event) {
  // An hours label is dragged with the mouse button held down on it and dropped by letting go
  // of the button over a line of the day's costs (the label keeps the mouse till then).
  for (int i = 0; i < 9; ++i) {
    if (watched != label11_[i]) continue;
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      if (HoursDragOf(i, label11_[i]->text(), QDate()).quantity <= 0) return true;  // no hours to drag
      dragged_ = i;
      QApplication::setOverrideCursor(Qt::DragCopyCursor);
      return true;
    }
    if (event->type() == QEvent::MouseButtonRelease && dragged_ == i) {
      dragged_ = -1;
      QApplication::restoreOverrideCursor();
      QWidget* target = grid7_->view()->viewport();
      const QPoint at = target->mapFromGlobal(label11_[i]->mapToGlobal(static_cast<QMouseEvent*>(event)->position().toPoint()));
      const QModelIndex line = grid7_->isVisible() && target->rect().contains(at) ? grid7_->view()->indexAt(at) : QModelIndex();
      if (line.isValid()) dropHours(i, line.row());
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

void CostPages::getHours() {
  Session& s = session();
  try {
    const daylog::HoursTable t = daylog::GetHours(data_.database(), s, reportTimeText ? reportTimeText() : QString());
    label10_[0]->setText(t.jobCaption);
    label10_[1]->setText(t.bhaCaption);
    label10_[2]->setText(t.dayCaption);
    for (int i = 0; i < 9; ++i) label11_[i]->setText(t.values[size_t(i)]);
    if (hoursDone) hoursDone(t.summaries);
  } catch (const db::DbError& e) {
    platform::MsgBox(QStringLiteral("The hours could not be calculated:\n") + e.message(), platform::Buttons::OK,
                     platform::Icon::Exclamation);
  }
}

bool CostPages::dropHours(int label, int row) {
  if (label < 0 || label > 8) return false;
  const HoursDrag hours = HoursDragOf(label, label11_[label]->text(), session().context.CurrentReportDate);
  if (hours.quantity <= 0 || !grid7_->setRow(row)) return false;
  data::DataSource* line = data_.source(JobSource::DayCosts);
  if (grid7_->isAddRow()) StampDayLine(*line, session().context.CurrentJobID, session().context.CurrentReportDate);
  if (!DropHours(*line, hours) || !grid7_->commitRow()) {
    platform::MsgBox(line->lastError());
    return false;
  }
  dayTotal();
  return true;
}

void CostPages::editCostGroups() {
  auto editor = assets::CreateLookupEditor(grid7_->window());
  editor->setFormCaption(QStringLiteral("Updating Lookup Table for Cost Groups"));
  editor->setGridCaption(QStringLiteral("Cost Groups"));
  editor->setSQLStatement(QStringLiteral("Select * from tbkcostgroup ORDER BY [COST GROUP]"));
  editor->setLookupCaller(grid7_->window(), assets::CallerKind::JobWindow);
  assets::ShowLookupEditor(*editor);
  data_.source(JobSource::CostGroups)->refresh();
}

bool CostPages::editNote() {
  data::DataSource* line = data_.source(JobSource::DayCosts);
  if (!line->hasCurrent()) {
    platform::MsgBox(QStringLiteral("You should click on a record to initialize it in the database"), platform::Buttons::OK,
                     platform::Icon::Information);
    return false;
  }
  bool cancelled = false;
  const QString note = platform::InputBox(QStringLiteral("Type in any specific commentary regarding current charge"),
                                          QStringLiteral("Memo"), line->value(QStringLiteral("Memo")).toString(), &cancelled);
  if (cancelled) return false;
  if (!line->setValue(QStringLiteral("Memo"), note) || !grid7_->commitRow()) {
    platform::MsgBox(line->lastError());
    return false;
  }
  return true;
}

void CostPages::saveLayout(grid::DataGrid* grid) { grid::SaveLayout(*grid, AppPathFile(kCostLayoutFile)); }

void CostPages::afterDayColumn(int column) {
  data::DataSource* line = data_.source(JobSource::DayCosts);
  const grid::Column* c = grid7_->column(column);
  if (!c) return;
  const QString field = c->field();
  if (field.compare(QLatin1String("GROUP"), Qt::CaseInsensitive) == 0 &&
      line->value(QStringLiteral("GROUP")).toString() == QLatin1String("DAY RATE"))
    ApplyDayRate(*line, session().context.CurrentReportDate);
  else if (!isPricingField(field))
    return;
  if (!PriceLine(*line)) {
    platform::MsgBox(line->lastError());
    return;
  }
  if (!grid7_->commitRow()) return;
  dayTotal();
}

void CostPages::afterJobColumn(int column) {
  data::DataSource* line = data_.source(JobSource::JobCosts);
  const grid::Column* c = grid9_->column(column);
  if (!c || !isPricingField(c->field())) return;
  if (!PriceLine(*line)) {
    platform::MsgBox(line->lastError());
    return;
  }
  grid9_->commitRow();
  jobTotal();
}

void CostPages::UPDATEDAYCOSTS() {
  const Session& s = session();
  data_.bindDayCosts(s.context.CurrentJobID, s.context.CurrentReportDate);
  dayTotal();
}

void CostPages::UPDATEJOBCOSTS() {
  data_.bindJobCosts(session().context.CurrentJobID);
  jobTotal();
}

double CostPages::dayTotal() {
  const double total = SumColumn(*data_.source(JobSource::DayCosts), QStringLiteral("PRICE"));
  label21_->setText(currency(total));
  return total;
}

double CostPages::jobTotal() {
  const double total = SumColumn(*data_.source(JobSource::JobCosts), QStringLiteral("PRICE"));
  label14_->setText(currency(total));
  return total;
}

int CostPages::copyPreviousDay() {
  const Session& s = session();
  grid7_->commitRow();
  const int copied = CopyPreviousCosts(data_.database(), s.context.CurrentJobID, s.context.CurrentReportDate);
  if (copied > 0) {
    data_.source(JobSource::DayCosts)->refresh();
    data_.source(JobSource::DayCosts)->moveFirst();
  }
  dayTotal();
  return copied;
}

bool CostPages::crossTabShown() const { return ssCommand6_->text() == kViewDetails; }

void CostPages::toggleCrossTab() {
  if (crossTabShown()) {
    grid0_->hide();
    grid9_->show();
    UPDATEJOBCOSTS();
    ssCommand6_->setText(kCrossSummary);
    return;
  }
  grid9_->hide();
  grid0_->show();
  ssCommand6_->setText(kViewDetails);
  const QString job = session().context.CurrentJobID;
  FillPivotSource(*data_.source(JobSource::CostCrossTab), BuildCostPivot(data_.database(), job));
  grid0_->rebuildColumns();
  for (grid::Column* c : grid0_->columns()) {
    c->setWidthTwips(1200);
    c->setAlignment(Qt::AlignCenter);
    c->setCaptionAlignment(Qt::AlignCenter);
    if (c->index() > 0) c->setNumberFormat(QStringLiteral("Currency"));
  }
  if (grid0_->columnCount() > 0) {
    grid0_->column(0)->setNumberFormat(QStringLiteral("dd-MMM-yyyy"));
    grid0_->column(0)->setWidthTwips(1700);
  }
  grid0_->setCaption(QStringLiteral("Cost Summary Sheet for Job ") + job);
  grid0_->setHeaderLines(3);
}

bool CostPages::printJobCosts(const QString& pdfPath, QString* error) {
  grid::GridPrintOptions options;
  options.heading = CostPrintTitle(session().context.CurrentJobID);
  options.marginsMm = QMarginsF(12.7, 12.7, 12.7, 12.7);
  options.landscape = true;
  options.pageFooter = QStringLiteral("Page %1");
  return grid::PrintGridToPdf(crossTabShown() ? *grid0_ : *grid9_, pdfPath, options, error);
}

void CostPages::printDayCosts() {
  Session& s = session();
  daily::DayCostSheetReport report;
  const daily::DayCostSource source = daily::DayCostSheetSource(s.context.CurrentJobID, s.context.CurrentReportDate);
  report.dataControl.databaseName = s.context.JobDatabasePath;
  report.dataControl.recordSource = source.sql;
  report.dataControl.parameters = source.parameters;
  report.Run();
  s.PreviewCaller = QStringLiteral("Form1");
  frmCustomPreview* preview = frmCustomPreview::Instance();
  preview->showReportPages(report);
  if (!platform::Dialogs::headless()) preview->exec();
  frmCustomPreview::Release();
}

}  // namespace kelvane::editor
