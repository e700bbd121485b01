#include "editor/JobWindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "assets/Catalogue.h"
#include "core/activity/ActivityStats.h"
#include "core/db/Database.h"
#include "core/db/ErrorMessage.h"
#include "core/format/Number.h"
#include "core/hydraulics/Workspace.h"
#include "core/schema/Metrics.h"
#include "core/session/Session.h"
#include "core/settings/Settings.h"
#include "core/startup/Startup.h"
#include "core/survey/SurveyJob.h"
#include "core/translate/Translation.h"
#include "core/units/UnitSet.h"
#include "core/units/Units.h"
#include "editor/GridLayouts.h"
#include "editor/JobWindowRules.h"
#include "editor/bha/BhaInfoPage.h"
#include "editor/bha/BhaItemsPage.h"
#include "editor/bha/BhaPages.h"
#include "editor/bha/StringFigures.h"
#include "editor/costs/CostPages.h"
#include "editor/daylog/ActivityLogPage.h"
#include "editor/daylog/ActivityRules.h"
#include "editor/daylog/SummaryPanel.h"
#include "editor/days/DayCalendar.h"
#include "editor/days/DayPage.h"
#include "editor/days/ReportDays.h"
#include "editor/inventory/ToolInventoryPage.h"
#include "editor/jobinfo/JobRecordPage.h"
#include "editor/jobinfo/UnitSystems.h"
#include "editor/jobinfo/UnitsPage.h"
#include "editor/reporttab/ReportTabPage.h"
#include "jobs/exchange/DatabaseCommands.h"
#include "jobs/exchange/FileCommands.h"
#include "platform/Dialogs.h"
#include "platform/WaitCursor.h"
#include "ui/companions/CompanionWindows.h"
#include "ui/grid/DataGrid.h"
#include "ui/openers/Openers.h"
#include "ui/report/Logos.h"
#include "ui/startup/AboutWindow.h"
#include "ui/translate/TranslateForm.h"
#include "ui/window/AltKeys.h"
#include "ui/window/ClickAction.h"
#include "ui/window/Colors.h"
#include "ui/window/OpenEdit.h"
#include "ui/window/Placement.h"

namespace kelvane::editor {
namespace {

QString arrayName(const char* name, int index) { return ControlArrayName(QString::fromLatin1(name), index); }

// What the user calls the rows of a data source of the window.
QString PendingEditName(JobSource source) {
  switch (source) {
    case JobSource::JobRow: return QStringLiteral("Job record");
    case JobSource::BhaList:
    case JobSource::CurrentBha: return QStringLiteral("BHA record");
    case JobSource::BitItem:
    case JobSource::BhaItemsSpare:
    case JobSource::BhaItems: return QStringLiteral("BHA items");
    case JobSource::Inventory: return QStringLiteral("Tool list");
    case JobSource::DayItems: return QStringLiteral("Daily items");
    case JobSource::DayRecord:
    case JobSource::Days:
    case JobSource::DaysTable: return QStringLiteral("Day record");
    case JobSource::JobCosts:
    case JobSource::DayCosts: return QStringLiteral("Costs");
    case JobSource::JobUnits: return QStringLiteral("Measurement units");
    default: return QStringLiteral("Job data");
  }
}

// The information DAILY ITEMS gives when it has no report day to show.
const QString kSelectDateFirst = QStringLiteral(" YOU MUST FIRST SELECT A DATE ON THE CALENDER");

// The data sources whose rows the window writes when it closes or leaves a page, each with what
// the user calls its rows; the job table's rows are the job record too.
QVector<QPair<QString, data::DataSource*>> BoundSources(JobData& data) {
  QVector<QPair<QString, data::DataSource*>> sources{{PendingEditName(JobSource::JobRow), data.jobTable()}};
  for (JobSource s : kJobSources) sources.append({PendingEditName(s), data.source(s)});
  return sources;
}

// An event by which a tab row turns to another page: the left button pressed on another tab, a
// key that moves along the row, the wheel.
bool TurnsPage(const QTabBar* bar, const QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      const auto* mouse = static_cast<const QMouseEvent*>(event);
      const int tab = bar->tabAt(mouse->position().toPoint());
      return mouse->button() == Qt::LeftButton && tab >= 0 && tab != bar->currentIndex();
    }
    case QEvent::KeyPress:
      switch (static_cast<const QKeyEvent*>(event)->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Home:
        case Qt::Key_End: return true;
        default: return false;
      }
    case QEvent::Wheel: return true;
    default: return false;
  }
}

QAction* action(QMenu* menu, const char* name, const QString& caption) {
  QAction* act = menu->addAction(caption);
  act->setObjectName(QString::fromLatin1(name));
  return act;
}

void separator(QMenu* menu, const char* name) {
  QAction* s = menu->addSeparator();
  s->setObjectName(QString::fromLatin1(name));
}

QTabWidget* tabControl(int index, QWidget* parent) {
  auto* t = new QTabWidget(parent);
  t->setObjectName(arrayName("SSTab1", index));
  return t;
}

// A page holding one container that fills it.
QWidget* pageOf(QWidget* content, const QString& pageName) {
  auto* page = new QWidget;
  page->setObjectName(pageName);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(content);
  return page;
}

}  // namespace

JobWindow::JobWindow(QWidget* parent) : QMainWindow(parent), data_(std::make_unique<JobData>(this)) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral(" Torvish II, Daily - BHA"));
  setAttribute(Qt::WA_DeleteOnClose, false);
  buildPages();
  buildMenus();
  buildStatus();
  dayPage_ = new DayPage(*data_, container(QStringLiteral("DateInfoArea")), container(QStringLiteral("CommentsArea")),
                         calendarMenu_, this);
  costs_ =
      new CostPages(*data_, container(QStringLiteral("CostsArea")), container(QStringLiteral("JobCostingArea")), this);
  connectCommands();
  installPageKeys();
  installBhaPages();
  placeDailyLogPages();
  // "GET &HOURS" on the day's costs and the menu "&Help" share Alt+H: the button shown wins.
  LetShownButtonsTakeTheirAltKeys(this);
  // The window's buttons are commands, as its tabs and menus are: a click runs one without
  // taking the focus from the field being typed in, so that the field's check of what was typed
  // comes first and a value it refuses stops the command (ui/window/OpenEdit.h). Tab still
  // reaches them.
  for (QAbstractButton* button : findChildren<QAbstractButton*>())
    if (!button->isCheckable() && (button->focusPolicy() & Qt::ClickFocus)) button->setFocusPolicy(Qt::TabFocus);
  endProgram = [] {
    QMetaObject::invokeMethod(
        qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
  };
  resize(1100, 760);
}

JobWindow::~JobWindow() {
  // The focus leaves the window's grids while their pages and the job data are still there
  // (their handlers save what was typed), not in the widgets' own teardown after them.
  hide();
}

void JobWindow::placeDailyLogPages() {
  const auto reportTime = [this] { return reportTimeEdit_->text(); };

  auto* activity = new daylog::ActivityLogPage;
  activity->setDayItemsSource(data_->source(JobSource::DayItems));
  activity->reportTimeText = reportTime;
  activity->endPageEdits = [this] { return endPageEdits(); };
  activity->showDayPage = [this] { showDayCalendar(); };
  // A double-click in the "MWD #" column opens that row's MWD run; the Start Depth button
  // hands the row before to the mud-check editor. Both change activity rows: the day is
  // shown again afterwards, the grid on its row.
  activity->openMWDRun = [this, activity](int bha, int run) {
    openers::mwdRunSheet(this, session().context.CurrentJobID, bha, run);
    activity->showDayAgain();
  };
  activity->grid()->events.dblClick = [this, activity](int column) {
    if (column != daylog::kColMwd || !endPageEdits()) return;
    const int bha = int(Val(activity->grid()->cell(daylog::kColBha).toString()));
    const int run = int(Val(activity->grid()->cell(daylog::kColMwd).toString()));
    if (bha == 0 || run == 0) return;  // a row without its BHA or run has no run to show
    Session& s = session();
    s.context.CurrentBHANumber = static_cast<qint16>(bha);
    s.context.CurrentMWDRun = static_cast<qint16>(run);
    activity->openMWDRun(bha, run);
  };
  activity->openMudEditor = [this, activity](const daylog::MudCheckRow& row) {
    QVariantMap previous = row.before.Values;
    previous.insert(QStringLiteral("End Depth"), row.before.StartDepth);
    previous.insert(QStringLiteral("Code"), row.before.Code);
    openers::mudDataSheet(this, activity->dayItems(), row.fromTime, row.endTime, previous);
    activity->showDayAgain();
  };
  // The day commands of the page: "Add New Day" proposes the day after the report day; a
  // day chosen in the date combo is shown as a click on it in the calendar would show it,
  // whatever its year.
  activity->addNewDay = [this] {
    dayPage_->CreateNewDateInfofromItems(ReportDays::NextDay(session().context.CurrentReportDate));
  };
  activity->dayChosen = [this, activity](const QDate& day) {
    activity->dateCombo()->hide();
    dayPage_->showChosen(day);
    activity->dateCombo()->show();
  };
  placePage(QStringLiteral("DailyItemsPage"), activity);
  activity_ = activity;
  // The page's status line: a click works out the neutral point of the string on the day.
  activityStatusLine_ = new QLabel(QStringLiteral("Neutral Point"));
  activityStatusLine_->setObjectName(QStringLiteral("StatusBar2"));
  activityStatusLine_->setFrameShape(QFrame::StyledPanel);
  activityStatusLine_->setFrameShadow(QFrame::Sunken);
  activityStatusLine_->setToolTip(QStringLiteral("Click to calculate the neutral point of the string on this day"));
  activityStatusLine_->setCursor(Qt::PointingHandCursor);
  OnClick(activityStatusLine_, [this] { calcNeutralPoint(); });
  placePage(QStringLiteral("DailyItemsPage"), activityStatusLine_);
  hooks.resetDailyGrid = [activity] { activity->resetDailyGrid(); };

  // The summaries of the report day, the current BHA and the job: one pass fills all three,
  // from any of their CALCULATE commands or from GET HOURS on the Costs page.
  auto* daySummary = new daylog::SummaryPanel(daylog::SummaryPanel::Scope::ReportDay);
  auto* bhaSummary = new daylog::SummaryPanel(daylog::SummaryPanel::Scope::Bha);
  auto* jobSummary = new daylog::SummaryPanel(daylog::SummaryPanel::Scope::Job);
  const auto showAll = [daySummary, bhaSummary, jobSummary](const daylog::Summaries& r) {
    for (daylog::SummaryPanel* panel : {daySummary, bhaSummary, jobSummary}) panel->show(r);
  };
  for (daylog::SummaryPanel* panel : {daySummary, bhaSummary, jobSummary}) {
    panel->reportTimeText = reportTime;
    panel->endPageEdits = [this] { return endPageEdits(); };
    panel->passDone = showAll;
  }
  placePage(QStringLiteral("DailySummaryPage"), daySummary);
  placePage(QStringLiteral("BhaSummaryPage"), bhaSummary);
  placePage(QStringLiteral("JobSummaryPage"), jobSummary);
  costs_->reportTimeText = reportTime;
  costs_->hoursDone = showAll;

  auto* reports = reports_ = new reporttab::ReportTabPage;
  reports->reportTimeText = reportTime;
  reports->recomputeSummaries = [daySummary] { daySummary->calculate(); };
  reports->openPostWell = [this] { openPostWell(); };
  // "Import or Link Surveys": the survey window, then the chosen curve into the rows of the
  // current BHA or, when the window said so, of the whole job; the day is shown again.
  reports->importSurveys = [this, activity] {
    if (!endPageEdits()) return;
    Session& s = session();
    setEnabled(false);
    suppressScreenUpdate_ = true;
    const qint16 wholeJob = openers::surveyInterpolation(this);
    setEnabled(true);
    s.reportOptions.SurveyScopeBHA = wholeJob == 1 ? 0 : s.context.CurrentBHANumber;
    try {
      survey::UpdateSlideSurveys(s.reportOptions.SurveyScopeBHA);
    } catch (const db::DbError& e) {
      db::ShowError(e);
    }
    activity->LoadDayItems();
  };
  placePage(QStringLiteral("ReportsPage"), reports);

  auto* record = new jobinfo::JobRecordPage;
  record->setJobSource(data_->source(JobSource::JobRow));
  record->openCasing = [this] {
    if (endPageEdits()) runModalChild([this] { openers::casingWindow(this); });
  };
  // The surface location is shown without waiting, as a window beside the job window.
  record->openSurfaceLocation = [this] {
    if (endPageEdits()) openers::surfaceLocationWindow(this);
  };
  placePage(QStringLiteral("BasicJobDataArea"), record);
  // The job number panel of the job record page.
  jobNumberPanel_ = record->findChild<QLabel*>(QStringLiteral("SSPanel1"));
  auto* units = new jobinfo::UnitsPage;
  units->setUnitSource(data_->source(JobSource::JobUnits));
  placePage(QStringLiteral("MeasurementUnitsPage"), units);
  // A unit change: the day's rows as the conversion left them and their rates of penetration,
  // then every caption and format that carries a unit (AdjustScreenLabels, which resets the
  // activity grid's headers) and the weight panel, in the new units at once.
  units->unitsChanged = [this, activity] {
    activity->reloadDay();
    activity->CalcROPSforScreen();
    bhaPages_->info()->AdjustScreenLabels();
    bhaPages_->items()->SetBHAITEMCOLUMNS();
    bhaPages_->items()->refreshWeight();
    toolList_->SetToolListColumns();
    activity->SetDailyGridHeaders();
  };

  hooks.loadDayItems = [activity] { activity->LoadDayItems(); };
  hooks.reportsShown = [reports] { reports->openPage(); };
  hooks.jobSummaryShown = [jobSummary] { jobSummary->calculate(); };
  hooks.measurementUnitsShown = [units] { units->load(); };
  hooks.updateUnits = [this, units, record] {
    record->load();
    units->load();
    // The report time field shows the job's REPORT TIME.
    const QVariant time = data_->source(JobSource::JobRow)->value(QStringLiteral("REPORT TIME"));
    if (!reportTimeEdit_->hasFocus()) reportTimeEdit_->setText(time.isNull() ? QString() : time.toString());
  };
  // The report time left: it becomes the job's REPORT TIME (a failing save is passed over),
  // then the summaries follow it.
  connect(reportTimeEdit_, &QLineEdit::editingFinished, daySummary, [this, daySummary] {
    data::DataSource* job = data_->source(JobSource::JobRow);
    if (job->hasCurrent() && job->value(QStringLiteral("REPORT TIME")).toString() != reportTimeEdit_->text()) {
      if (!job->setValue(QStringLiteral("REPORT TIME"), reportTimeEdit_->text()) || !job->update()) job->cancelUpdate();
    }
    daySummary->calculate();
  });
}

// ---- construction ----------------------------------------------------------------------

QWidget* JobWindow::makeContainer(const QString& name) {
  auto* c = new QWidget;
  c->setObjectName(name);
  auto* layout = new QVBoxLayout(c);
  layout->setContentsMargins(0, 0, 0, 0);
  containers_[name] = c;
  return c;
}

void JobWindow::buildPages() {
  QTabWidget* main = tabControl(MainTabs, this);
  tabs_[MainTabs] = main;
  setCentralWidget(main);

  // JOB INFO with its own tabs.
  QTabWidget* job = tabControl(JobTabs, nullptr);
  tabs_[JobTabs] = job;
  {
    auto* basic = new QWidget;
    basic->setObjectName(QStringLiteral("BasicJobDataPage"));
    auto* layout = new QVBoxLayout(basic);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(makeContainer(QStringLiteral("BasicJobDataArea")), 1);
    auto* commands = new QHBoxLayout;
    selectJobButton_ = new QPushButton(QStringLiteral("&Select or Add JOB"), basic);
    selectJobButton_->setObjectName(arrayName("Command1", 0));
    updateJobButton_ = new QPushButton(QStringLiteral("&Update JOB INFO"), basic);
    updateJobButton_->setObjectName(arrayName("Command1", 1));
    commands->addWidget(selectJobButton_);
    commands->addWidget(updateJobButton_);
    commands->addStretch(1);
    layout->addLayout(commands);
    job->addTab(basic, QStringLiteral("BASIC JOB DATA"));
  }
  job->addTab(pageOf(makeContainer(QStringLiteral("JobCostingArea")), QStringLiteral("JobCostingPage")),
              QStringLiteral("JOB COSTING"));
  job->addTab(pageOf(makeContainer(QStringLiteral("MeasurementUnitsPage")), QStringLiteral("MeasurementUnitsTab")),
              QStringLiteral("MEASUREMENT UNITS"));
  job->addTab(pageOf(makeContainer(QStringLiteral("JobSummaryPage")), QStringLiteral("JobSummaryTab")),
              QStringLiteral("JOB SUMMARY"));
  main->addTab(pageOf(job, QStringLiteral("JobInfoPage")), QStringLiteral("JOB INFO"));

  main->addTab(pageOf(makeContainer(QStringLiteral("ToolListPage")), QStringLiteral("ToolListTab")),
               QStringLiteral("TOOL LIST"));

  // BHA INFO: the empty tree, the BHA list, the days the BHA ran and the BHA detail tabs.
  {
    auto* bha = new QWidget;
    bha->setObjectName(QStringLiteral("BhaInfoPage"));
    auto* layout = new QGridLayout(bha);
    layout->setContentsMargins(2, 2, 2, 2);
    emptyTree_ = new QTreeWidget(bha);
    emptyTree_->setObjectName(QStringLiteral("TreeView1"));
    emptyTree_->setHeaderHidden(true);
    emptyTree_->hide();
    layout->addWidget(makeContainer(QStringLiteral("BhaListArea")), 0, 0);
    bhaDaysGrid_ = new grid::DataGrid(bha);
    bhaDaysGrid_->setObjectName(arrayName("SSDBGrid4", 10));
    bhaDaysGrid_->setToolTip(QStringLiteral("Click on this grid to find days BHA was run."));
    bhaDaysGrid_->setDataSource(data_->source(JobSource::BhaDays));
    bhaDaysGrid_->setColumns({QStringLiteral("Date")});
    bhaDaysGrid_->column(0)->setCaption(QStringLiteral("Days BHA Ran"));
    bhaDaysGrid_->column(0)->setNumberFormat(QStringLiteral("DD-MMM-YY"));
    bhaDaysGrid_->column(0)->setLocked(true);
    bhaDaysGrid_->setAllowUpdate(false);
    bhaDaysGrid_->setMaximumWidth(180);
    // A list of dates to click on: no record selectors beside the one column that fills it.
    bhaDaysGrid_->view()->verticalHeader()->hide();
    bhaDaysGrid_->installEventFilter(this);
    layout->addWidget(bhaDaysGrid_, 0, 1);
    QTabWidget* detail = tabControl(BhaTabs, bha);
    tabs_[BhaTabs] = detail;
    detail->addTab(pageOf(makeContainer(QStringLiteral("BhaSummaryPage")), QStringLiteral("BhaSummaryTab")),
                   QStringLiteral("SUMMARY"));
    detail->addTab(pageOf(makeContainer(QStringLiteral("BitDataPage")), QStringLiteral("BitDataTab")),
                   QStringLiteral("BIT DATA"));
    detail->addTab(pageOf(makeContainer(QStringLiteral("MotorDataPage")), QStringLiteral("MotorDataTab")),
                   QStringLiteral("MOTOR DATA"));
    detail->addTab(pageOf(makeContainer(QStringLiteral("CommentsCasingPage")), QStringLiteral("CommentsCasingTab")),
                   QStringLiteral("Comments/Casing"));
    layout->addWidget(detail, 1, 0, 1, 2);
    layout->setRowStretch(0, 1);
    layout->setRowStretch(1, 2);
    main->addTab(bha, QStringLiteral("BHA INFO"));
  }

  main->addTab(pageOf(makeContainer(QStringLiteral("BhaItemsPage")), QStringLiteral("BhaItemsTab")),
               QStringLiteral("BHA ITEMS"));

  // DAILY: report time and date over the daily tabs.
  {
    auto* daily = new QWidget;
    daily->setObjectName(QStringLiteral("DailyPage"));
    auto* layout = new QVBoxLayout(daily);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* top = new QHBoxLayout;
    auto* timeLabel = new QLabel(QStringLiteral("Report Time"), daily);
    timeLabel->setObjectName(arrayName("Label1", 11));
    reportTimeEdit_ = new QLineEdit(daily);
    reportTimeEdit_->setObjectName(arrayName("TDBMask1", 0));
    reportTimeEdit_->setInputMask(QStringLiteral("####"));
    reportTimeEdit_->setMaximumWidth(80);
    reportTimeEdit_->setToolTip(
        QStringLiteral("Military Time for beginning to end of report period.  Starts with previous day."));
    reportDateLabel_ = new QLabel(daily);
    reportDateLabel_->setObjectName(arrayName("Label3", 2));
    QFont big = reportDateLabel_->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 2);
    reportDateLabel_->setFont(big);
    top->addWidget(timeLabel);
    top->addWidget(reportTimeEdit_);
    top->addSpacing(20);
    top->addWidget(reportDateLabel_);
    top->addStretch(1);
    layout->addLayout(top);
    QTabWidget* days = tabControl(DailyTabs, daily);
    tabs_[DailyTabs] = days;
    days->addTab(pageOf(makeContainer(QStringLiteral("DateInfoArea")), QStringLiteral("DateInfoPage")),
                 QStringLiteral("Date/Info"));
    days->addTab(pageOf(makeContainer(QStringLiteral("CommentsArea")), QStringLiteral("CommentsPage")),
                 QStringLiteral("Comments"));
    days->addTab(pageOf(makeContainer(QStringLiteral("DailySummaryPage")), QStringLiteral("DailySummaryTab")),
                 QStringLiteral("DAILY SUMMARY"));
    days->addTab(pageOf(makeContainer(QStringLiteral("CostsArea")), QStringLiteral("CostsPage")),
                 QStringLiteral("Costs"));
    layout->addWidget(days, 1);
    main->addTab(daily, QStringLiteral("DAILY  "));
  }

  main->addTab(pageOf(makeContainer(QStringLiteral("DailyItemsPage")), QStringLiteral("DailyItemsTab")),
               QStringLiteral("DAILY ITEMS"));
  main->addTab(pageOf(makeContainer(QStringLiteral("ReportsPage")), QStringLiteral("ReportsTab")),
               QStringLiteral("REPORTS"));
}

void JobWindow::buildMenus() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  file->menuAction()->setObjectName(QStringLiteral("mfile"));
  newJobAction_ = action(file, "mNEW", QStringLiteral("&New Job"));
  separator(file, "spacer");
  saveJobFileAction_ = action(file, "SCJ", QStringLiteral("&Save Current JOB# to a .MDB file"));
  sendJobAction_ = action(file, "ISUM", QStringLiteral("Send Current Job to &Internet"));
  loadJobFileAction_ = action(file, "AJD", QStringLiteral("&Load  JOB#.MDB file:"));
  separator(file, "s3");
  backupAction_ = action(file, "ALTHD", QStringLiteral("&Backup all Data to Hard Drive"));
  restoreAction_ = action(file, "RESHD", QStringLiteral("&Restore all Data from Hard Drive"));
  separator(file, "spacer1");
  repairAtStartAction_ = action(file, "mnuRepairMD", QStringLiteral("Repair Database Upon Startup"));
  repairAtStartAction_->setCheckable(true);
  QMenu* pref = file->addMenu(QStringLiteral("&Preferences"));
  pref->menuAction()->setObjectName(QStringLiteral("Pref"));
  bhaGraphicsAction_ = action(pref, "BHGR", QStringLiteral("BHA Graphics"));
  reportGraphicsAction_ = action(pref, "repgr", QStringLiteral("Report Graphics"));
  companyLogosAction_ = action(pref, "scl", QStringLiteral("&Set Company Logos"));
  separator(file, "sp4");
  exitAction_ = action(file, "Exitall", QStringLiteral("E&xit"));

  QMenu* other = menuBar()->addMenu(QStringLiteral("&Other Programs"));
  other->menuAction()->setObjectName(QStringLiteral("op"));
  surveyProgramAction_ = action(other, "survey", QStringLiteral("&Torvish Survey"));

  QMenu* reports = menuBar()->addMenu(QStringLiteral("&Reports"));
  reports->menuAction()->setObjectName(QStringLiteral("mReports"));
  reportTolvinAction_ = action(reports, "mnuReportTolvin", QStringLiteral("&Report Tolvin"));
  postWellAction_ = action(reports, "PWR", QStringLiteral("&Postwell Reporting"));

  QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
  help->menuAction()->setObjectName(QStringLiteral("MHelp"));
  aboutAction_ = action(help, "About", QStringLiteral("&About"));

  // The calendar's pop-up menu, never on the menu bar.
  calendarMenu_ = new QMenu(QStringLiteral("Hidden"), this);
  calendarMenu_->setObjectName(QStringLiteral("popmenu"));
  enterDailyItemsAction_ = action(calendarMenu_, "EDI", QStringLiteral("Enter Daily Items for Current DAY"));
  QMenu* view = calendarMenu_->addMenu(QStringLiteral("View"));
  view->menuAction()->setObjectName(QStringLiteral("View"));
  const QString months[3] = {QStringLiteral("One Month"), QStringLiteral("Two Months"), QStringLiteral("Three Months")};
  for (int i = 0; i < 3; ++i) {
    monthViewActions_[i] = view->addAction(months[i]);
    monthViewActions_[i]->setObjectName(arrayName("OM", i));
    monthViewActions_[i]->setCheckable(true);
  }
  monthViewActions_[0]->setChecked(true);
  addDayAction_ = action(calendarMenu_, "adday", QStringLiteral("Add"));
  deleteDayAction_ = action(calendarMenu_, "Delday", QStringLiteral("Delete"));
  separator(calendarMenu_, "sp5");
  QAction* hidden2 = action(calendarMenu_, "POPUPMENU2", QStringLiteral("HIDDEN2"));
  hidden2->setVisible(false);
}

void JobWindow::buildStatus() {
  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("StatusBar1"));
  QFont bold = bar->font();
  bold.setBold(true);
  bar->setFont(bold);
  jobStatus_ = new QLabel(bar);
  jobStatus_->setObjectName(QStringLiteral("JobStatus"));
  jobStatus_->setMinimumWidth(160);
  bhaStatus_ = new QLabel(bar);
  bhaStatus_->setObjectName(QStringLiteral("BhaStatus"));
  dayStatus_ = new QLabel(bar);
  dayStatus_->setObjectName(QStringLiteral("DayStatus"));
  // The BHA's dry and wet weights: a click works them out again from the items.
  weightStatus_ = new QLabel(bar);
  weightStatus_->setObjectName(QStringLiteral("StatusBar1Panel4"));
  weightStatus_->setToolTip(QStringLiteral("Click to recalculate; units change->JOB INFO/MEASUREMENT tab"));
  weightStatus_->setCursor(Qt::PointingHandCursor);
  logoImage_ = new QLabel(bar);
  logoImage_->setObjectName(QStringLiteral("Image3"));
  logoImage_->setFixedSize(48, 24);
  logoImage_->setScaledContents(true);
  logoImage_->setToolTip(QStringLiteral("Double-click to change"));
  // A double-click on the logo in the status bar is the short way to the logo window.
  OnDoubleClick(logoImage_, [this] { setLogo(); });
  for (QLabel* panel : {jobStatus_, bhaStatus_, dayStatus_, weightStatus_}) {
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setContentsMargins(4, 0, 4, 0);
  }
  bar->addWidget(jobStatus_);
  bar->addWidget(bhaStatus_);
  bar->addWidget(dayStatus_);
  bar->addWidget(weightStatus_, 1);
  bar->addPermanentWidget(logoImage_);
}

void JobWindow::connectCommands() {
  for (auto& [index, tabs] : tabs_) {
    const int control = index;
    connect(tabs, &QTabWidget::currentChanged, this, [this, control](int page) {
      if (switching_ == 0 && loaded_) preparePage(control, page);
    });
    // The tab rows leave the page shown before they turn it (eventFilter).
    tabs->tabBar()->installEventFilter(this);
  }
  // The commands that read the job's rows run on what the pages show.
  const auto onPagesStored = [this](QAction* act, std::function<void()> command) {
    connect(act, &QAction::triggered, this, [this, command = std::move(command)] {
      if (endPageEdits()) command();
    });
  };
  connect(selectJobButton_, &QPushButton::clicked, this, [this] { SelectOrAddJob(); });
  connect(newJobAction_, &QAction::triggered, this, [this] { SelectOrAddJob(); });
  connect(updateJobButton_, &QPushButton::clicked, this, [this] { UpdateJobInfo(); });
  onPagesStored(saveJobFileAction_, [this] { exchange::SaveJobFile(this); });
  onPagesStored(sendJobAction_, [this] { runModalChild([this] { openers::uploadWindow(this); }); });
  onPagesStored(loadJobFileAction_, [this] {
    const HeldClose::Command load(held_);
    exchange::GetJobFile(this);
  });
  onPagesStored(backupAction_, [this] { backup(); });
  onPagesStored(restoreAction_, [this] {
    const HeldClose::Command load(held_);
    restore();
  });
  connect(repairAtStartAction_, &QAction::triggered, this, [this] {
    // The action has flipped its mark already; the rule flips from the state before.
    repairAtStartAction_->setChecked(ToggleRepairFlag(!repairAtStartAction_->isChecked()));
  });
  connect(companyLogosAction_, &QAction::triggered, this, [this] { setLogo(); });
  connect(exitAction_, &QAction::triggered, this, [this] {
    // Asked while a load waits in one of its questions: the program ends once the load is done.
    if (held_.hold([this] { exitAction_->trigger(); })) return;
    // Exit ends the program at once: the start window does not come back.
    auto end = endProgram;
    auto start = std::move(showStartWindow);
    showStartWindow = nullptr;
    if (!Form_Unload()) {
      showStartWindow = std::move(start);
      return;
    }
    hide();
    if (end) end();
  });
  connect(surveyProgramAction_, &QAction::triggered, this, [] { StartSurveyProgram(); });
  connect(aboutAction_, &QAction::triggered, this, [this] {
    AboutWindow about(this);
    about.exec();
  });
  connect(bhaGraphicsAction_, &QAction::triggered, this, [this] { editPictures(BrindlePage::BHAGraphics); });
  connect(reportGraphicsAction_, &QAction::triggered, this, [this] { editPictures(BrindlePage::ReportGraphics); });
  connect(postWellAction_, &QAction::triggered, this, [this] { openPostWell(); });
  connect(reportTolvinAction_, &QAction::triggered, this, [this] { turnTo(MainTabs, Reports); });
  connect(bhaDaysGrid_, &grid::DataGrid::currentCellChanged, this, [this] { daysOfBhaClicked(); });

  // The day pages and the costs follow the current report day.
  // The date combo of DAILY ITEMS lists the day records as they are stored.
  dayPage_->recordSaved = [this] {
    if (activity_) activity_->fillDateCombo();
  };
  dayPage_->dayChanged = [this] {
    const QDate day = session().context.CurrentReportDate;
    const QString text = day.isValid() ? day.toString(QStringLiteral("dd-MMM-yyyy")) : QString();
    reportDateLabel_->setText(text);
    writeDayStatus();
    costs_->UPDATEDAYCOSTS();
    if (hooks.loadDayItems) hooks.loadDayItems();
    if (hooks.loadReportDayItems) hooks.loadReportDayItems();
  };
  costs_->showDayCosts = [this] {
    turnTo(MainTabs, Daily);
    turnTo(DailyTabs, 3);
  };
  costs_->endPageEdits = [this] { return endPageEdits(); };
  connect(addDayAction_, &QAction::triggered, this, [this] { dayPage_->addDay(); });
  connect(deleteDayAction_, &QAction::triggered, this, [this] { dayPage_->deleteDay(); });
  for (int i = 0; i < 3; ++i) {
    connect(monthViewActions_[i], &QAction::triggered, this, [this, i] {
      for (int k = 0; k < 3; ++k) monthViewActions_[k]->setChecked(k == i);
      dayPage_->viewMonths(i + 1);
    });
  }
  connect(enterDailyItemsAction_, &QAction::triggered, this, [this] { turnTo(MainTabs, DailyItems); });
}

QWidget* JobWindow::container(const QString& name) const {
  const auto it = containers_.find(name);
  return it == containers_.end() ? nullptr : it->second.data();
}

void JobWindow::placePage(const QString& containerName, QWidget* page) {
  QWidget* c = container(containerName);
  if (!c || !page) return;
  c->layout()->addWidget(page);
}

QTabWidget* JobWindow::tabs(int tabControl) const {
  const auto it = tabs_.find(tabControl);
  return it == tabs_.end() ? nullptr : it->second;
}

// ---- load, activation, unload ------------------------------------------------------------

bool JobWindow::Form_Load() {
  Session& s = session();
  unloaded_ = false;
  loaded_ = false;
  activated_ = false;
  dayPage_->calendar()->setRange(CalendarEarliestDate(), CalendarLatestDate(QDate::currentDate()));
  repairAtStartAction_->setChecked(ReadRepairFlag());
  setWindowTitle(JobWindowCaption());
  LoadScreenColors();
  LoadLogo(logoImage_, ReadINI(kSettingsFile, QStringLiteral("Torvish"), QStringLiteral("Logoname")));

  if (!LocateDatabase()) {
    if (endProgram) endProgram();
    return false;
  }
  if (!data_->open(s.context.JobDatabasePath)) {
    platform::MsgBox(data_->lastError(), platform::Buttons::OK, platform::Icon::Critical);
    return false;
  }
  // Before the load writes anything: what an earlier session kept of the job's figures is taken
  // while the file is as it left it, and this session's changes go into it at the close.
  activity::TakeJobStats(data_->database());
  suppressScreenUpdate_ = false;
  reports_->skipNextListClick();
  CentreOnScreen(this);
  beginLoadWrites();
  if (!LoadCurrentJob(*data_, s, jobinfo::UnitsReviewNotice())) {
    endLoadWrites();
    return false;
  }

  calendarMenu_->menuAction()->setVisible(false);
  ++switching_;
  tabs_[MainTabs]->setCurrentIndex(0);
  tabs_[JobTabs]->setCurrentIndex(0);
  --switching_;
  activity_->LoadLayouts();
  data_->bindBhaDays(s.context.CurrentJobID, s.context.CurrentBHANumber);
  data_->bindLookups();
  loaded_ = true;
  return true;
}

void JobWindow::Form_Activate() {
  Session& s = session();
  if (!loaded_ || unloaded_ || ModalChildOpen) return;
  // Qt activates the window again after every message box and dialog (a lookup editor or
  // the rig inventory among them): only the first activation loads the job; child windows
  // refresh it explicitly when they close.
  if (activated_) return;
  activated_ = true;
  TranslateForm(this);
  if (suppressScreenUpdate_) {
    endLoadWrites();
    return;
  }
  data_->bindInventory(s.context.CurrentJobID);
  UPDATESCREEN();
  if (hooks.updateJetLabels) hooks.updateJetLabels();
  // The window's load ends with its first screen update.
  endLoadWrites();
  WriteINI(kSettingsFile, QStringLiteral("Database"), QStringLiteral("Startflag"), QStringLiteral("-1"));
  if (bhaPages_ && bhaPages_->items()->takeBadDiameter()) {
    platform::MsgBox(QStringLiteral("An ID or OD in the BHA is not formatted correctly.Please fix."));
    turnTo(MainTabs, BhaItems);
  }
}

void JobWindow::UPDATESCREEN() {
  Session& s = session();
  if (suppressScreenUpdate_ || !loaded_) return;
  // Inside the window's load its writes belong to the load; otherwise to this update.
  const bool ownWrites = !loadWrites_;
  beginLoadWrites();
  QString id = data_->source(JobSource::JobRow)->value(QStringLiteral("Job ID")).toString().trimmed();
  if (id.isEmpty()) id = QStringLiteral("1");
  jobNumberPanel_->setText(id);
  jobStatus_->setText(QStringLiteral("JOB NUMBER:") + jobNumberPanel_->text());
  hydraulics::workspace().JobID = id;
  s.context.CurrentJobID = id;
  if (hooks.updateUnits) hooks.updateUnits();
  units::LoadJobUnits(0);
  try {
    schema::CatalogueFactors factors = assets::CurrentJobCatalogueFactors();
    schema::UpdateCatalogMetrics(data_->database(), factors);
  } catch (const db::DbError&) {
    // A read-only database keeps its catalogue values.
  }
  const int last = data_->bindBhaList(id);
  s.context.CurrentBHANumber = static_cast<qint16>(last > 0 ? last : 1);
  s.reportOptions.LogoPath = data_->source(JobSource::JobRow)->value(QStringLiteral("UNUSEDSTR1")).toString();
  // Every cost line of the job (thousands on a long job) is read for the JOB COSTING page
  // alone: now when it is showing, else when it is next turned to.
  jobCostsStale_ = !jobCostsShowing();
  if (!jobCostsStale_) costs_->UPDATEJOBCOSTS();
  if (hooks.updateBha) hooks.updateBha();
  dayPage_->UpdATEDAYinfo();
  if (ownWrites) endLoadWrites();
}

void JobWindow::focusFirstField() { focusFirstFieldOf(tabs_[MainTabs]->currentWidget(), nullptr); }

void JobWindow::focusFirstFieldOf(QWidget* page, QTabWidget* tabs) {
  // The first control of the page that takes the focus and is a field: the page's own tab
  // controls, their tab rows and the page's buttons are passed over.
  if (!page) return;
  for (QWidget* w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain()) {
    if (!page->isAncestorOf(w) || qobject_cast<QTabBar*>(w) || qobject_cast<QTabWidget*>(w) ||
        qobject_cast<QAbstractButton*>(w))
      continue;
    if (w->isVisibleTo(this) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
      w->setFocus(Qt::TabFocusReason);
      return;
    }
  }
  if (tabs) tabs->tabBar()->setFocus(Qt::TabFocusReason);
}

void JobWindow::installPageKeys() {
  const auto keys = [this](const QList<QKeySequence>& sequences, int step) {
    for (const QKeySequence& sequence : sequences) {
      auto* shortcut = new QShortcut(sequence, this);
      shortcut->setContext(Qt::WindowShortcut);
      connect(shortcut, &QShortcut::activated, this, [this, step] { turnPageByKeys(step); });
    }
  };
  // Ctrl+Shift+Tab arrives as Ctrl+Shift+Backtab, which the shortcut of Ctrl+Shift+Tab matches.
  keys({QKeySequence(Qt::CTRL | Qt::Key_PageDown), QKeySequence(Qt::CTRL | Qt::Key_Tab)}, 1);
  keys({QKeySequence(Qt::CTRL | Qt::Key_PageUp), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab)}, -1);
}

void JobWindow::turnPageByKeys(int step) {
  if (!loaded_ || switching_ != 0 || !endPageEdits()) return;
  // The tab control each main page holds, none for the others.
  const std::map<int, int> innerOf = {{JobInfo, JobTabs}, {BhaInfo, BhaTabs}, {Daily, DailyTabs}};
  QTabWidget* main = tabs_[MainTabs];
  std::vector<int> innerPages;
  for (int page = 0; page < main->count(); ++page) {
    const auto inner = innerOf.find(page);
    innerPages.push_back(inner == innerOf.end() ? 0 : tabs_[inner->second]->count());
  }
  PagePosition at{main->currentIndex(), -1};
  if (const auto inner = innerOf.find(at.main); inner != innerOf.end()) at.inner = tabs_[inner->second]->currentIndex();
  // A page that has nothing to show says why, and the keys go on to the page beyond it.
  const auto shows = [this](PagePosition page) {
    if (page.main != DailyItems || dailyItemsHaveADay()) return true;
    platform::MsgBox(kSelectDateFirst, platform::Buttons::OK, platform::Icon::Information);
    return false;
  };
  const PagePosition to = PageAfter(innerPages, at, step, shows);
  // The inner page first, so that the main page shows it at once.
  QTabWidget* innerTabs = to.inner >= 0 ? tabs_[innerOf.at(to.main)] : nullptr;
  if (innerTabs && innerTabs->currentIndex() != to.inner) innerTabs->setCurrentIndex(to.inner);
  if (main->currentIndex() != to.main) main->setCurrentIndex(to.main);
  // The page's own switch may have turned elsewhere (DAILY ITEMS without a day): the focus goes
  // to the page shown.
  QTabWidget* shownTabs = main;
  if (const auto inner = innerOf.find(main->currentIndex()); inner != innerOf.end()) shownTabs = tabs_[inner->second];
  focusFirstFieldOf(shownTabs->currentWidget(), shownTabs);
}

void JobWindow::beginLoadWrites() {
  if (!loadWrites_) loadWrites_ = std::make_unique<db::GiveWayWhenBusy>(data_->database());
}

void JobWindow::endLoadWrites() {
  if (!loadWrites_) return;
  const bool refused = loadWrites_->refused();
  loadWrites_.reset();
  if (refused) platform::MsgBox(db::BusyMessage(), platform::Buttons::OK, platform::Icon::Exclamation);
}

bool JobWindow::Form_Unload(bool hideOnly) {
  if (unloaded_) return true;
  loadWrites_.reset();
  if (loaded_ && !savePendingEdits()) return false;
  if (!hideOnly) unloaded_ = true;
  // The job's figures, brought up to date with what was written here, are kept for the next
  // session's first job summary (before the start window takes its copy of the file).
  if (loaded_) activity::KeepJobStats(data_->database());
  // A job database renamed under the window since its last commit is told of as it closes.
  db::CatchUpConnections();
  hide();
  if (showStartWindow) showStartWindow();
  return true;
}

QStringList JobWindow::writePendingRows(bool stopAtRefusal) {
  QStringList refused;
  for (grid::DataGrid* g : findChildren<grid::DataGrid*>()) {
    if (!g->hasPendingRow() || g->commitRow()) continue;
    refused << (g->caption().isEmpty() ? g->objectName() : g->caption()) + QStringLiteral(": ") + g->lastError();
    if (stopAtRefusal) return refused;
  }
  for (const auto& [name, source] : BoundSources(*data_)) {
    if (!source || source->editMode() == data::EditMode::None || source->update()) continue;
    refused << name + QStringLiteral(": ") + source->lastError();
    if (stopAtRefusal) {
      platform::MsgBox(source->lastError(), platform::Buttons::OK, platform::Icon::Exclamation, QString(), 1, this);
      return refused;
    }
  }
  return refused;
}

bool JobWindow::endPageEdits() {
  if (!loaded_) return true;
  return EndOpenEdit(this) && writePendingRows(true).isEmpty();
}

bool JobWindow::savePendingEdits() {
  // The field or cell being typed in is left first, as a click elsewhere leaves it: its text
  // goes into its row, and the field's own rule saves it.
  if (QWidget* typing = QApplication::focusWidget(); typing && isAncestorOf(typing)) typing->clearFocus();
  const QStringList unsaved = writePendingRows(false);
  if (unsaved.isEmpty()) return true;
  const bool leave =
      platform::MsgBox(QStringLiteral("These changes could not be saved:\n\n") + unsaved.join(QLatin1Char('\n')) +
                           QStringLiteral("\n\nClose the window without them?"),
                       platform::Buttons::YesNo, platform::Icon::Exclamation, QStringLiteral("Unsaved changes"), 2,
                       this) == platform::Answer::Yes;
  if (!leave) return false;
  for (grid::DataGrid* g : findChildren<grid::DataGrid*>()) g->cancelRow();
  for (const auto& [name, source] : BoundSources(*data_))
    if (source) source->cancelUpdate();
  return true;
}

void JobWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) Form_Activate();
}

// Shown is activated, also where the window system hands the window no focus (headless runs).
void JobWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!event->spontaneous()) Form_Activate();
}

void JobWindow::closeEvent(QCloseEvent* event) {
  if (held_.hold([this] { close(); })) {
    event->ignore();
    return;
  }
  if (Form_Unload()) event->accept();
  else event->ignore();
}

// ---- page switch -----------------------------------------------------------------------

void JobWindow::turnTo(int tabControl, int page) {
  QTabWidget* t = tabs(tabControl);
  if (!t || !endPageEdits()) return;
  if (t->currentIndex() == page) preparePage(tabControl, page);
  else t->setCurrentIndex(page);
}

bool JobWindow::jobCostsShowing() const {
  return tabs_.at(MainTabs)->currentIndex() == JobInfo && tabs_.at(JobTabs)->currentIndex() == 1;
}

void JobWindow::showJobCosts() {
  jobCostsStale_ = false;
  costs_->jobGrid()->hide();
  costs_->UPDATEJOBCOSTS();
  if (!costs_->crossTabShown()) costs_->jobGrid()->show();
}

void JobWindow::preparePage(int tabControl, int page) {
  QApplication::processEvents();
  auto run = [](const std::function<void()>& f) {
    if (f) f();
  };
  switch (tabControl) {
    case MainTabs:
      switch (page) {
        case ToolList: run(hooks.toolListShown); break;
        case BhaInfo: run(hooks.bhaInfoShown); break;
        case BhaItems: {
          platform::WaitCursor wait;
          run(hooks.bhaItemsShown);
          break;
        }
        case Daily:
          if (reportTimeEdit_->text().toInt() == 0) reportTimeEdit_->setText(QStringLiteral("2400"));
          break;
        case DailyItems: {
          if (dailyItemsHaveADay()) {
            run(hooks.loadDayItems);
          } else {
            platform::MsgBox(kSelectDateFirst, platform::Buttons::OK, platform::Icon::Information);
            ++switching_;
            tabs_[MainTabs]->setCurrentIndex(Daily);
            tabs_[DailyTabs]->setCurrentIndex(0);
            --switching_;
          }
          run(hooks.resetDailyGrid);
          break;
        }
        case Reports: run(hooks.reportsShown); break;
        case JobInfo:
          if (jobCostsStale_ && jobCostsShowing()) showJobCosts();
          break;
        default: break;
      }
      break;
    case JobTabs:
      if (page == 1) showJobCosts();
      if (page == 2) run(hooks.measurementUnitsShown);
      if (page == 3) run(hooks.jobSummaryShown);
      break;
    case BhaTabs:
      if (page == 1) run(hooks.bitDataShown);
      break;
    case DailyTabs:
      if (page == 2 &&
          (reportTimeEdit_->text().trimmed().isEmpty() || reportTimeEdit_->text() == QLatin1String("____")))
        reportTimeEdit_->setText(QStringLiteral("2400"));
      if (page == 3) costs_->UPDATEDAYCOSTS();
      break;
    default: break;
  }
}

bool JobWindow::dailyItemsHaveADay() const {
  const Session& s = session();
  return s.context.CurrentReportDate.isValid() &&
         ReportDays(data_->database(), s.context.CurrentJobID).hasDay(s.context.CurrentReportDate);
}

// ---- commands ----------------------------------------------------------------------------

void JobWindow::UpdateJobInfo() {
  data::DataSource* job = data_->source(JobSource::JobRow);
  if (job->editMode() != data::EditMode::None && !job->update())
    platform::MsgBox(job->lastError(), platform::Buttons::OK, platform::Icon::Exclamation);
  suppressScreenUpdate_ = false;
  UPDATESCREEN();
}

void JobWindow::SelectOrAddJob() { Form_Unload(true); }

void JobWindow::showDayCalendar() {
  turnTo(MainTabs, Daily);
  turnTo(DailyTabs, 0);
}

void JobWindow::modalChildClosed() {
  ModalChildOpen = false;
  suppressScreenUpdate_ = false;
  UPDATESCREEN();
}

void JobWindow::runModalChild(const std::function<void()>& show, bool refreshAfter) {
  if (!refreshAfter) {
    // The window keeps its position when the child returns (until "&Update JOB INFO").
    suppressScreenUpdate_ = true;
    show();
    return;
  }
  ModalChildOpen = true;
  show();
  modalChildClosed();
}

// The job database into the program folder's BACKUP.mdb, without a question. The new backup is
// written beside the old one and renamed into place; an existing backup is kept as Backup1.mdb.
void JobWindow::backup() { exchange::BackupJobDatabase(true, nullptr, session(), false); }

// Asks first; then the rows of BACKUP.mdb go into the job database in one transaction, and the
// window reloads the job when rows were restored.
void JobWindow::restore() {
  const QString backupFile = AppPathFile(exchange::kBackupFile);
  if (QFileInfo::exists(backupFile) &&
      platform::MsgBox(QStringLiteral("The rows of ") + backupFile +
                           QStringLiteral(" will be restored into the job database. Do you wish to proceed?"),
                       platform::Buttons::YesNo, platform::Icon::Question, QStringLiteral("Restore all Data"),
                       2) != platform::Answer::Yes)
    return;
  if (!exchange::RestoreJobDatabase(nullptr, session())) return;
  suppressScreenUpdate_ = false;
  UPDATESCREEN();
}

void JobWindow::openPostWell() {
  if (!endPageEdits()) return;
  runModalChild([this] { openers::postWellWindow(this, reportTimeEdit_->text()); });
}

void JobWindow::setLogo() {
  runModalChild([this] { openers::logoWindow(this); });
  LoadLogo(logoImage_, session().reportOptions.LogoFileName);
  logoImage_->update();
}

bool JobWindow::eventFilter(QObject* watched, QEvent* event) {
  // A tab row leaves the page shown before it turns to another; a refusal keeps the page.
  if (auto* bar = qobject_cast<QTabBar*>(watched); bar && loaded_ && TurnsPage(bar, event) && !endPageEdits())
    return true;
  // The days of the BHA fill their list.
  if (watched == bhaDaysGrid_ && event->type() == QEvent::Resize) {
    const int width = grid::PixelsToTwips(bhaDaysGrid_->width(), bhaDaysGrid_) - 200;
    if (width > 0) bhaDaysGrid_->column(0)->setWidthTwips(width);
  }
  return QMainWindow::eventFilter(watched, event);
}

// The BHA INFO, BHA ITEMS and TOOL LIST tabs in their areas, on the window's sources.
void JobWindow::installBhaPages() {
  bha::JobWindowAreas areas;
  areas.window = this;
  areas.container = [this](const QString& name) { return container(name); };
  areas.source = [this](JobSource source) { return data_->source(source); };
  areas.bhaStatus = bhaStatus_;
  areas.weightStatus = weightStatus_;
  areas.bhaDaysGrid = bhaDaysGrid_;
  areas.endPageEdits = [this] { return endPageEdits(); };
  bhaPages_ = new bha::BhaPages(areas);
  // The TOOL LIST follows the job as the BHA pages do.
  toolList_ = new inventory::ToolInventoryPage;
  toolList_->useSource(data_->source(JobSource::Inventory));
  placePage(QStringLiteral("ToolListPage"), toolList_);
  const auto updateBha = [this] {
    bhaPages_->updateBha();
    toolList_->setContext(session().context.JobDatabasePath, session().context.CurrentJobID);
  };
  hooks.updateBha = updateBha;
  OnClick(weightStatus_, [this, updateBha] {
    if (loaded_ && endPageEdits()) updateBha();
  });
  hooks.bhaInfoShown = [this] { bhaPages_->bhaInfoShown(); };
  hooks.bhaItemsShown = [this] { bhaPages_->bhaItemsShown(); };
  hooks.bitDataShown = [this] { bhaPages_->bitDataShown(); };
  hooks.toolListShown = [this] { toolList_->refreshToolView(); };
  hooks.updateJetLabels = [this] { bhaPages_->updateJetLabels(); };
  // The items grid and the tool list keep the layout the user gives them.
  const std::pair<grid::DataGrid*, QString> layouts[] = {{bhaPages_->items()->grid(), kBhaItemsLayoutFile},
                                                         {toolList_->grid(), kToolListLayoutFile}};
  for (const auto& [layoutGrid, file] : layouts) {
    grid::DataGrid* g = layoutGrid;
    LoadGridLayoutFile(*g, file);
    g->setFontSize(10);
    g->events.layoutChanged = [g, file = file](grid::LayoutChange) { SaveGridLayoutFile(*g, file); };
  }
}

// "BHA Graphics" and "Report Graphics": Brindle on that page; the pictures are drawn again.
void JobWindow::editPictures(BrindlePage page) {
  RunBrindle(this, page);
  LoadScreenColors();
  bhaPages_->bhaItemsShown();
}

void JobWindow::calcNeutralPoint() {
  // Worked out from the day's rows as the grid shows them.
  if (!endPageEdits()) return;
  const Session& s = session();
  try {
    bool noRows = false;
    const QString text = bha::CalcNeutralPoint(data_->database(), s.context.CurrentJobID, s.context.CurrentReportDate,
                                               units::UnitSets()[1], &noRows);
    if (noRows) {
      platform::Beep();
      platform::MsgBox(QStringLiteral("No Drilling or Sliding entries to process for this day."), platform::Buttons::OK,
                       platform::Icon::Information);
      return;
    }
    if (!text.isEmpty()) activityStatusLine_->setText(text);
  } catch (const db::DbError& e) {
    db::ShowError(e);
  }
}

void JobWindow::writeDayStatus() {
  const Session& s = session();
  const QDate day = s.context.CurrentReportDate;
  dayStatus_->setText(day.isValid() ? QStringLiteral("Date: ") + day.toString(QStringLiteral("dd-MMM-yyyy")) +
                                          QStringLiteral(" of ") + Str(dayPage_->dayCount())
                                    : QString());
}

void JobWindow::daysOfBhaClicked() {
  data::DataSource* days = data_->source(JobSource::BhaDays);
  if (!loaded_ || !days->hasCurrent()) return;
  const QDate day = data::ReadDateText(days->value(0).toString());
  if (!day.isValid()) return;
  session().context.CurrentReportDate = day;
  platform::WaitCursor wait;
  dayPage_->showChosen(day);
}

}  // namespace kelvane::editor
