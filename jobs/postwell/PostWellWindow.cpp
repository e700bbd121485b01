/*
 * Builds the post-well dialog and turns its ticks, options and grid selections into one batch of
 * reports. The constructor lays out the four pages and wires them; Form_Load has to follow, since
 * it reads the saved settings, the job's days and BHAs and the grids' records. Those lists feed
 * both the count shown and the plans. A generate button passes its number to generateReports,
 * which gets a plan from one of the Plan functions and hands it to runBatch. The batch leaves its
 * pages in the shared ChartsReport, which is shown and then released.
 */
#include "jobs/postwell/PostWellWindow.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "core/data/DataSource.h"
#include "core/db/Database.h"
#include "core/db/ErrorMessage.h"
#include "core/format/Number.h"
#include "core/session/Session.h"
#include "core/settings/Settings.h"
#include "core/settings/ShortDate.h"
#include "core/translate/Translation.h"
#include "platform/Dialogs.h"
#include "reports/dispatch/RunReport.h"
#include "ui/grid/DataGrid.h"
#include "ui/report/engine/Report.h"
#include "ui/translate/TranslateForm.h"
#include "ui/window/Placement.h"
#include "ui/window/Texture.h"

namespace kelvane::postwell {

using platform::Buttons;
using platform::Icon;
using platform::MsgBox;

namespace {

// The cost and layout flags are written and read back under this one section, so both sides have
// to use the same name.
const QString kSection = QStringLiteral("DATABASE");
const QString kTitle = QStringLiteral("Post Well Reporting");

QString Name(const char* name, int index) { return ControlArrayName(QString::fromLatin1(name), index); }

// Hands the widget back with its own type, so a control can be created, named and stored in its
// array in one expression.
template <class T>
T* Named(T* widget, const char* name, int index) {
  widget->setObjectName(Name(name, index));
  return widget;
}

}  // namespace

// Nothing here reads the database or the settings: until Form_Load runs, the lists are empty and
// no scope or layout option is checked.
PostWellWindow::PostWellWindow(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("form9"));
  setWindowTitle(kTitle);
  // Held as a replaceable function; runBatch tests that it is set before calling it.
  showCombinedReport = [] { ShowCombinedReport(QStringLiteral("Form9")); };
  auto* layout = new QVBoxLayout(this);
  titleLabel = new QLabel(QStringLiteral("Post Well Reports"), this);
  titleLabel->setObjectName(QStringLiteral("Label1"));
  QFont heading = titleLabel->font();
  heading.setPointSize(14);
  heading.setBold(true);
  titleLabel->setFont(heading);
  titleLabel->setAlignment(Qt::AlignCenter);
  layout->addWidget(titleLabel);

  tabs = new QTabWidget(this);
  tabs->setObjectName(QStringLiteral("sstab1"));
  layout->addWidget(tabs, 1);
  progressBar = new QProgressBar(this);
  progressBar->setObjectName(QStringLiteral("ProgressBar1"));
  progressBar->setVisible(false);
  layout->addWidget(progressBar);

  // Page 0: the quick post-well pack.
  auto* quick = new QWidget;
  auto* q = new QGridLayout(quick);
  for (int i = 0; i < kQuickBoxCount; ++i) {
    quickChecks[i] = Named(new QCheckBox(QuickBoxCaption(i), quick), "SSCheck2", i);
    // Fills two columns of six from the top down: box 7 goes to row 1 of column 1.
    q->addWidget(quickChecks[i], i % 6, i / 6);
    // The toggled signal also fires when code changes a box, so the ticks set by Form_Load and by
    // ALL REPORTS pass through here too. ALL REPORTS therefore also turns costs on and saves that.
    connect(quickChecks[i], &QCheckBox::toggled, this, [this, i](bool on) {
      if (i == ShowCosts) {
        session().reportOptions.ShowCostFlag = on ? -1 : 0;
        WriteINI(kSettingsFile, kSection, QStringLiteral("CostFlag"), on ? QStringLiteral("-1") : QStringLiteral("0"));
      }
      refreshCount();
    });
  }
  const char* dailyLayouts[] = {"OLD DAILY REPORT", "NEW DAILY REPORT"};
  const char* bhaLayouts[] = {"OLD BHA DETAIL REPORT", "NEW BHA DETAIL REPORT"};
  // Radio buttons exclude one another among the children of one parent. Each pair has a widget of
  // its own; in a common parent, choosing a daily layout would clear the BHA layout.
  auto* dayBox = new QWidget(quick);
  auto* dayLayout = new QVBoxLayout(dayBox);
  auto* bhaBox = new QWidget(quick);
  auto* bhaLayout = new QVBoxLayout(bhaBox);
  for (int i = 0; i < 2; ++i) {
    dailyLayoutOptions[i] = Named(new QRadioButton(QLatin1String(dailyLayouts[i]), dayBox), "Option2", i);
    dayLayout->addWidget(dailyLayoutOptions[i]);
    bhaLayoutOptions[i] = Named(new QRadioButton(QLatin1String(bhaLayouts[i]), bhaBox), "Option1", i);
    bhaLayout->addWidget(bhaLayoutOptions[i]);
    // Uses clicked, not toggled: the setChecked calls in Form_Load do not fire it, so the file is
    // written only when the user chooses. The number saved is the option's index, 0 for the old
    // layout and 1 for the new.
    connect(dailyLayoutOptions[i], &QRadioButton::clicked, this,
            [i] { WriteINI(kSettingsFile, kSection, QStringLiteral("NEWDAYFLAG"), QString::number(i)); });
    connect(bhaLayoutOptions[i], &QRadioButton::clicked, this,
            [i] { WriteINI(kSettingsFile, kSection, QStringLiteral("NEWBHAFLAG"), QString::number(i)); });
  }
  q->addWidget(dayBox, 6, 0);
  q->addWidget(bhaBox, 6, 1);
  countLabel = new QLabel(QStringLiteral("Report Count: 0"), quick);
  countLabel->setObjectName(QStringLiteral("Label3"));
  // The empty row 7 takes the spare height and keeps the count and the buttons at the bottom.
  q->setRowStretch(7, 1);
  q->addWidget(countLabel, 8, 0);
  allReportsButton = new QPushButton(QStringLiteral("ALL REPORTS"), quick);
  allReportsButton->setObjectName(QStringLiteral("SSCommand1"));
  generateButtons[2] = Named(new QPushButton(QStringLiteral("&Preview Report"), quick), "Command2", 2);
  auto* quickButtons = new QHBoxLayout;
  quickButtons->addWidget(allReportsButton);
  quickButtons->addWidget(generateButtons[2]);
  q->addLayout(quickButtons, 8, 1);
  tabs->addTab(quick, QStringLiteral("Quick Postwell"));

  // Pages 1 and 2: the days and the BHAs, current, all or those selected in the grid.
  const QString selectTip = QStringLiteral("Select the desired dates from the Spreadsheet below.");
  // Builds the day page and the BHA page alike. The index picks the grid and its data source,
  // while the button number is the case in generateReports, so the two differ: page 0 has button 1
  // and page 1 has button 3.
  auto listPage = [&](int index, const QString& title, const char* optionName, std::array<QRadioButton*, 3>& options,
                      const QStringList& captions, int button, const QString& gridCaption) {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    auto* label = new QLabel(title, page);
    label->setFont(heading);
    v->addWidget(label);
    auto* row = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
      options[i] = Named(new QRadioButton(captions[i], page), optionName, i);
      row->addWidget(options[i]);
    }
    options[2]->setToolTip(selectTip);
    generateButtons[button] = Named(new QPushButton(QStringLiteral("&Generate Report"), page), "Command2", button);
    row->addWidget(generateButtons[button]);
    v->addLayout(row);
    data1_[index] = std::make_unique<data::DataSource>(Name("Data1", index));
    listGrids[index] = Named(new grid::DataGrid(page), "SSDBGrid1", index);
    listGrids[index]->setCaption(gridCaption);
    listGrids[index]->setAllowAddNew(false);
    listGrids[index]->setAllowUpdate(false);
    listGrids[index]->setAllowDelete(false);
    // A click selects every cell of a row, so the selection holds several indexes per row;
    // selectedRows reduces them to row numbers.
    listGrids[index]->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    listGrids[index]->view()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    listGrids[index]->setVisible(false);
    v->addWidget(listGrids[index], 100);
    v->addStretch(1);  // keeps the choices at the top while the grid is hidden
    for (int i = 0; i < 3; ++i)
      connect(options[i], &QRadioButton::toggled, this, [this, index, i](bool on) {
        // A change of scope fires twice, once for the option turned off and once for the one
        // turned on; only the second decides whether the grid shows.
        if (!on) return;
        listGrids[index]->setVisible(i == 2);
        progressBar->setValue(0);
      });
    return page;
  };
  tabs->addTab(
      listPage(0, QStringLiteral("DAILY REPORTS"), "SSOption1", dailyScopeOptions,
               {QStringLiteral("Current Date"), QStringLiteral("All Dates"), QStringLiteral("Selected Dates Only")}, 1,
               QStringLiteral("Daily Reports for Current Job")),
      QStringLiteral("Daily Reports"));
  tabs->addTab(
      listPage(1, QStringLiteral("BHA REPORTS"), "SSOption2", bhaScopeOptions,
               {QStringLiteral("Current BHA"), QStringLiteral("All BHAs"), QStringLiteral("Selected BHAS Only")}, 3,
               QString()),
      QStringLiteral("Bha Reports"));

  // Page 3: the job's summary reports.
  auto* summaries = new QWidget;
  auto* s = new QVBoxLayout(summaries);
  const char* summaryCaptions[] = {"BHA SUMMARY REPORT", "TOOL UTILIZATION REPORT", "COST BREAKDOWN REPORT"};
  for (int i = 0; i < 3; ++i) {
    summaryChecks[i] = Named(new QCheckBox(QLatin1String(summaryCaptions[i]), summaries), "SSCheck1", i);
    s->addWidget(summaryChecks[i]);
    connect(summaryChecks[i], &QCheckBox::toggled, this, [this] { refreshSummaryButton(); });
  }
  generateButtons[4] = Named(new QPushButton(QStringLiteral("&Generate Report"), summaries), "Command2", 4);
  s->addWidget(generateButtons[4]);
  s->addStretch(1);
  tabs->addTab(summaries, QStringLiteral("Summary Reports"));
  refreshSummaryButton();

  // Connected once all the pages exist, because each page creates its own button. Slot 0 of the
  // array is not used.
  for (int b : {1, 2, 3, 4})
    connect(generateButtons[b], &QPushButton::clicked, this, [this, b] { generateReports(b); });
  connect(allReportsButton, &QPushButton::clicked, this, [this] { generateAllQuickReports(); });
  resize(720, 560);
}

// The grids are child widgets, deleted by the base class after this class's members are gone. They
// are detached here because the data sources in data1_ are destroyed before them.
PostWellWindow::~PostWellWindow() {
  for (grid::DataGrid* g : listGrids)
    if (g) g->setDataSource(nullptr);
}

void PostWellWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  SetupTexture(this);
}

// Takes the job, day and BHA from the session as they stand at the call, so the current job has to
// be set before it.
void PostWellWindow::Form_Load() {
  const SessionContext& c = session().context;
  const bool costs = Val(ReadINI(kSettingsFile, kSection, QStringLiteral("CostFlag"))) != 0;
  quickChecks[ShowCosts]->setChecked(costs);
  // Set directly as well, because setChecked fires nothing when the box already has that state:
  // with costs off and the box still clear, the handler would not run.
  session().reportOptions.ShowCostFlag = costs ? -1 : 0;
  dailyScopeOptions[0]->setText(QStringLiteral("Current Date:") + FormatShortDate(c.CurrentReportDate));
  bhaScopeOptions[0]->setText(QStringLiteral("Current BHA#:") + Str(int(c.CurrentBHANumber)));
  dailyScopeOptions[0]->setChecked(true);
  bhaScopeOptions[0]->setChecked(true);
  // Any nonzero value becomes 1, since the result indexes an array of two options: a stored -1
  // selects the new layout.
  const int newBha = Val(ReadINI(kSettingsFile, kSection, QStringLiteral("NEWBHAFLAG"))) != 0 ? 1 : 0;
  const int newDay = Val(ReadINI(kSettingsFile, kSection, QStringLiteral("NEWDAYFLAG"))) != 0 ? 1 : 0;
  bhaLayoutOptions[newBha]->setChecked(true);
  dailyLayoutOptions[newDay]->setChecked(true);

  // The days in date order and the BHAs in number order, in the grids as in the batches.
  try {
    // If this throws, lists_ keeps what it held and the window still opens; on a first load the
    // lists stay empty, and a batch over all days or all BHAs has nothing to produce.
    lists_ = ReadJobLists(db::Open(c.JobDatabasePath), c.CurrentJobID);
  } catch (const db::DbError& e) {
    db::ShowError(e, platform::Icon::Exclamation, kTitle);
  }
  // The date and the BHA number have to stay the first column, because generateReports reads
  // column 0 of the selected rows.
  const QString sources[] = {
      QStringLiteral("SELECT [Date], [General Comment] FROM tbljobdate WHERE [JOB ID] = ? ORDER BY [Date]"),
      QStringLiteral("SELECT [BHA #], [General Description], [BHA TYPE] FROM tblbhainfo WHERE [JOB no ID] = ? "
                     "ORDER BY [BHA #]")};
  for (int i = 0; i < 2; ++i) {
    if (!data1_[i]->setDatabasePath(c.JobDatabasePath)) {
      MsgBox(data1_[i]->lastError(), Buttons::OK, Icon::Exclamation, kTitle);
      // One grid's failure does not keep the other from being filled.
      continue;
    }
    data1_[i]->setRecordSource(sources[i], {c.CurrentJobID});
    if (!data1_[i]->refresh()) MsgBox(data1_[i]->lastError(), Buttons::OK, Icon::Exclamation, kTitle);
    listGrids[i]->setDataSource(data1_[i].get());
    listGrids[i]->rebuildColumns();
  }
  TranslateForm(this);
  CentreOnScreen(this);
  // Ticks changed further up were counted with the lists as they were before this load, so the
  // count is taken again.
  refreshCount();
}

// Index 1 of each pair is the new layout; with neither option checked, the old one applies.
QuickChoice PostWellWindow::quickChoice() const {
  QuickChoice choice;
  for (int i = 0; i < kQuickBoxCount; ++i) choice.boxes[i] = quickChecks[i]->isChecked();
  choice.newDailyLayout = dailyLayoutOptions[1]->isChecked();
  choice.newBhaLayout = bhaLayoutOptions[1]->isChecked();
  return choice;
}

SummaryChoice PostWellWindow::summaryChoice() const {
  // The order follows the fields of SummaryChoice, and the captions in the constructor have to
  // keep to it.
  return {summaryChecks[0]->isChecked(), summaryChecks[1]->isChecked(), summaryChecks[2]->isChecked()};
}

// Counts by building the whole plan. With 5 days and 3 BHAs, ticking the daily reports, the motor
// reports and the charts gives 5 + 3 + 1 = 9.
void PostWellWindow::refreshCount() {
  count_ = int(PlanQuick(quickChoice(), lists_).size());
  countLabel->setText(QStringLiteral("Report Count: ") + QString::number(count_));
  // At least 1, because a progress bar whose minimum and maximum are both 0 shows a busy indicator
  // instead of an empty bar.
  progressBar->setMaximum(std::max(1, count_));
}

void PostWellWindow::refreshSummaryButton() {
  const SummaryChoice c = summaryChoice();
  const bool any = c.bhaSummary || c.toolUtilization || c.costBreakdown;
  generateButtons[4]->setEnabled(any);
  generateButtons[4]->setToolTip(any ? QString() : QStringLiteral("Tick the summary reports to produce first."));
}

// Returns each selected row once, in ascending order: rows 4 and 1 selected across three columns
// give six indexes and the result 1, 4. Rows past the last record are dropped.
QVector<int> PostWellWindow::selectedRows(int grid) const {
  QSet<int> rows;
  for (const QModelIndex& i : listGrids[grid]->view()->selectionModel()->selectedIndexes())
    if (i.row() < listGrids[grid]->recordCount()) rows.insert(i.row());
  QVector<int> out(rows.begin(), rows.end());
  std::sort(out.begin(), out.end());
  return out;
}

// The index is the number of the generate button. A missing selection ends the call before
// anything runs.
void PostWellWindow::generateReports(int index) {
  const SessionContext& c = session().context;
  QVector<PlannedReport> plan;
  switch (index) {
    case 1: {
      const Scope scope = dailyScopeOptions[1]->isChecked()   ? Scope::All
                          : dailyScopeOptions[2]->isChecked() ? Scope::Selected
                                                              : Scope::Current;
      QVector<QDate> days;
      // Read whatever the scope, though PlanDaily uses the days only for Selected. The first ten
      // characters drop a time of day: 2024-03-05 00:00:00 is read as 2024-03-05.
      for (int r : selectedRows(0))
        days << QDate::fromString(listGrids[0]->cellAt(r, 0).toString().left(10), Qt::ISODate);
      if (scope == Scope::Selected && days.isEmpty()) {
        MsgBox(QStringLiteral("No DATES have been selected"), Buttons::OK, Icon::Exclamation, kTitle);
        return;
      }
      plan = PlanDaily(scope, c.CurrentReportDate, days, lists_);
      break;
    }
    // The layout options count only here: the plans of the day page and the BHA page have a fixed
    // layout.
    case 2: plan = PlanQuick(quickChoice(), lists_); break;
    case 3: {
      const Scope scope = bhaScopeOptions[1]->isChecked()   ? Scope::All
                          : bhaScopeOptions[2]->isChecked() ? Scope::Selected
                                                            : Scope::Current;
      QVector<int> bhas;
      for (int r : selectedRows(1)) bhas << listGrids[1]->cellAt(r, 0).toInt();
      if (scope == Scope::Selected && bhas.isEmpty()) {
        MsgBox(QStringLiteral("No BHAS have been selected"), Buttons::OK, Icon::Exclamation, kTitle);
        return;
      }
      plan = PlanBha(scope, c.CurrentBHANumber, bhas, lists_);
      break;
    }
    case 4: plan = PlanSummaries(summaryChoice()); break;
    default: return;
  }
  runBatch(plan);
}

void PostWellWindow::generateAllQuickReports() {
  for (QCheckBox* box : quickChecks) box->setChecked(true);
  // The batch runs within this call and holds up the event loop, so the new ticks are painted
  // first.
  repaint();
  generateReports(2);
}

void PostWellWindow::runBatch(const QVector<PlannedReport>& plan) {
  if (plan.isEmpty()) {
    MsgBox(QStringLiteral("There are no reports to produce for this job."), Buttons::OK, Icon::Information, kTitle);
    return;
  }
  // The maximum was last set for the quick page's count, which need not match a plan from another
  // page.
  progressBar->setMaximum(int(plan.size()));
  progressBar->setValue(0);
  progressBar->setVisible(true);
  PostWellBatch batch;
  // Run calls this after each report, failed ones included, so the bar reaches its end even when
  // some fail.
  batch.advance = [this] { progressBar->setValue(progressBar->value() + 1); };
  lastResult = batch.Run(plan, reportTime);
  // Failures do not hold back the rest: they are listed first, then the pages that were produced
  // are shown, if there are any.
  if (!lastResult.failures.isEmpty())
    MsgBox(FailureMessage(lastResult.failures), Buttons::OK, Icon::Exclamation, kTitle);
  if (lastResult.pageCount > 0 && showCombinedReport) showCombinedReport();
  // Has to come after the showing, which needs the pages; this lets go of the shared reference to
  // a pack that may be very large.
  ChartsReport().reset();
  progressBar->setVisible(false);
}

}  // namespace kelvane::postwell
