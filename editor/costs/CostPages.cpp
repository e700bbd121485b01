#include "editor/costs/CostPages.h"

#include <QDrag>
#include <QDropEvent>
#include <QEvent>
#include <QMimeData>
#include <QTableView>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include "assets/TableEditor.h"
#include "core/session/Session.h"
#include "core/settings/Settings.h"
#include "core/translate/Translation.h"
#include "editor/JobData.h"
#include "editor/costs/CostRules.h"
#include "platform/Dialogs.h"
#include "reports/common/CustomPreview.h"
#include "reports/daily/CostReports.h"
#include "reports/engine/ReportViewer.h"
#include "ui/grid/DataGrid.h"
#include "ui/grid/DropDown.h"
#include "ui/grid/GridLayoutFile.h"
#include "ui/grid/GridPrinter.h"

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

// Clicks on a label run an action.
class ClickFilter : public QObject {
 public:
  ClickFilter(QObject* parent, std::function<void()> action) : QObject(parent), action_(std::move(action)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonRelease) action_();
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> action_;
};

void onClick(QLabel* l, std::function<void()> action) { l->installEventFilter(new ClickFilter(l, std::move(action))); }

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
  // The drilling hours that can be dragged into a line.
  auto* hours = new QGridLayout;
  const char* kinds[] = {"Circulating", "Below Rotary", "Drilling"};
  const char* scopes[] = {"Job", "BHA", "Day"};
  for (int k = 0; k < 3; ++k) hours->addWidget(new QLabel(QString::fromLatin1(kinds[k]), day), 0, k + 1);
  for (int sc = 0; sc < 3; ++sc) {
    hours->addWidget(new QLabel(QString::fromLatin1(scopes[sc]), day), sc + 1, 0);
    for (int k = 0; k < 3; ++k) {
      QLabel* l = label(ControlArrayName(QStringLiteral("Label11"), sc * 3 + k), QStringLiteral("0"), day);
      l->setFrameShape(QFrame::Panel);
      l->setFrameShadow(QFrame::Sunken);
      l->setToolTip(QStringLiteral("Drag the hours onto a cost line"));
      l->installEventFilter(this);
      label11_[sc * 3 + k] = l;
      hours->addWidget(l, sc + 1, k + 1);
    }
  }
  hours->setColumnStretch(4, 1);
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
  onClick(label9, [this] {
    if (showDayCosts) showDayCosts();
  });
  onClick(label10, [this] { jobTotal(); });
  onClick(label14_, [this] { jobTotal(); });
  onClick(label22, [this] { dayTotal(); });
  onClick(label21_, [this] { dayTotal(); });
}

void CostPages::setUpDayGrid() {
  grid7_->setDataSource(data_.source(49));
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
  groups_ = new grid::DropDown(data_.source(41), this);
  groups_->setDataField(QStringLiteral("COST GROUP"));
  methods_ = new grid::DropDown(data_.source(42), this);
  methods_->setDataField(QStringLiteral("Charge Method"));
  grid7_->column(1)->setDropDown(groups_);
  grid7_->column(4)->setDropDown(methods_);
  grid::LoadLayout(*grid7_, AppPathFile(kCostLayoutFile));
  QWidget* target = grid7_->view()->viewport();
  target->setAcceptDrops(true);
  target->installEventFilter(this);
  dropTarget_ = target;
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
    StampDayLine(*data_.source(49), s.context.CurrentJobID, s.context.CurrentReportDate);
  };
  grid7_->events.onAddNew = [this] {
    const Session& s = session();
    StampDayLine(*data_.source(49), s.context.CurrentJobID, s.context.CurrentReportDate);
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
    data_.source(43)->requery();
  };
  grid7_->events.layoutChanged = [this](grid::LayoutChange change) {
    if (change != grid::LayoutChange::RowHeight) saveLayout(grid7_);
  };
}

void CostPages::setUpJobGrid() {
  grid9_->setDataSource(data_.source(43));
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
  grid0_->setDataSource(data_.source(12));
  grid0_->setAllowUpdate(false);
}

bool CostPages::eventFilter(QObject* watched, QEvent* event) {
  for (int i = 0; i < 9; ++i) {
    if (watched == label11_[i] && event->type() == QEvent::MouseButtonPress) {
      dragged_ = i;
      auto* drag = new QDrag(label11_[i]);
      auto* mime = new QMimeData;
      mime->setText(label11_[i]->text());
      drag->setMimeData(mime);
      drag->exec(Qt::CopyAction);
      dragged_ = -1;
      return true;
    }
  }
  if (watched == dropTarget_ && dragged_ >= 0) {
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
      static_cast<QDropEvent*>(event)->acceptProposedAction();
      return true;
    }
    if (event->type() == QEvent::Drop) {
      auto* drop = static_cast<QDropEvent*>(event);
      const QModelIndex at = grid7_->view()->indexAt(drop->position().toPoint());
      if (at.isValid()) dropHours(dragged_, at.row());
      drop->acceptProposedAction();
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

bool CostPages::dropHours(int label, int row) {
  if (label < 0 || label > 8 || !grid7_->setRow(row)) return false;
  const HoursDrag hours = HoursDragOf(label, label11_[label]->text(), session().context.CurrentReportDate);
  data::DataSource* line = data_.source(49);
  if (grid7_->isAddRow()) StampDayLine(*line, session().context.CurrentJobID, session().context.CurrentReportDate);
  if (!DropHours(*line, hours) || !grid7_->commitRow()) {
    platform::MsgBox(line->lastError());
    return false;
  }
  dayTotal();
  return true;
}

void CostPages::editCostGroups() {
  auto editor = assets::CreateForm18(grid7_->window());
  editor->setFormCaption(QStringLiteral("Updating Lookup Table for Cost Groups"));
  editor->setGridCaption(QStringLiteral("Cost Groups"));
  editor->setSQLStatement(QStringLiteral("Select * from tbkcostgroup ORDER BY [COST GROUP]"));
  editor->setLookupCaller(grid7_->window(), assets::CallerKind::JobWindow);
  assets::ShowLookupEditor(*editor);
  data_.source(41)->refresh();
}

bool CostPages::editNote() {
  data::DataSource* line = data_.source(49);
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
  data::DataSource* line = data_.source(49);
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
  data::DataSource* line = data_.source(43);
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
  const double total = SumColumn(*data_.source(49), QStringLiteral("PRICE"));
  label21_->setText(currency(total));
  return total;
}

double CostPages::jobTotal() {
  const double total = SumColumn(*data_.source(43), QStringLiteral("PRICE"));
  label14_->setText(currency(total));
  return total;
}

int CostPages::copyPreviousDay() {
  const Session& s = session();
  grid7_->commitRow();
  const int copied = CopyPreviousCosts(data_.database(), s.context.CurrentJobID, s.context.CurrentReportDate);
  if (copied > 0) {
    data_.source(49)->refresh();
    data_.source(49)->moveFirst();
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
  FillPivotSource(*data_.source(12), BuildCostPivot(data_.database(), job));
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
  daily::ActiveReport1 report;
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
