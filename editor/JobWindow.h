#pragma once
// The job window "Form1": the editor of one job, with its pages (JOB INFO, TOOL LIST, BHA
// INFO, BHA ITEMS, DAILY, DAILY ITEMS, REPORTS and their inner tabs), menus and status
// panels. It is opened by the start window for the current job of the session and shows
// the start window again when it closes.
//
// The pages that other parts of the editor fill are empty containers found by object name
// (each has a vertical layout to put its page widget into, see placePage). Container, tab, and
// the file whose class fills it:
//   "BasicJobDataArea"     JOB INFO / BASIC JOB DATA     editor/jobinfo/JobRecordPage.cpp
//   "JobCostingArea"       JOB INFO / JOB COSTING        editor/costs/CostPages.cpp
//   "MeasurementUnitsPage" JOB INFO / MEASUREMENT UNITS  editor/jobinfo/UnitsPage.cpp
//   "JobSummaryPage"       JOB INFO / JOB SUMMARY        editor/daylog/SummaryPanel.cpp (the job)
//   "ToolListPage"         TOOL LIST                     editor/inventory/ToolInventoryPage.cpp
//   "BhaListArea"          BHA INFO (the BHA list)       editor/bha/BhaInfoPage.cpp
//   "BhaSummaryPage"       BHA INFO / SUMMARY            editor/daylog/SummaryPanel.cpp (the BHA)
//   "BitDataPage", "MotorDataPage", "CommentsCasingPage"
//                          BHA INFO / the other tabs     editor/bha/BhaInfoPage.cpp
//   "BhaItemsPage"         BHA ITEMS                     editor/bha/BhaItemsPage.cpp
//   "DateInfoArea", "CommentsArea"
//                          DAILY / the day and comments  editor/days/DayPage.cpp
//   "DailySummaryPage"     DAILY / DAILY SUMMARY         editor/daylog/SummaryPanel.cpp (the day)
//   "CostsArea"            DAILY / the day's costs       editor/costs/CostPages.cpp
//   "DailyItemsPage"       DAILY ITEMS                   editor/daylog/ActivityLogPage.cpp
//   "ReportsPage"          REPORTS                       editor/reporttab/ReportTabPage.cpp
// editor/JobWindow.cpp places them (placeDailyLogPages; installBhaPages, which places the
// TOOL LIST and where editor/bha/BhaPages.cpp places the BHA pages); their rules run through
// the hooks below, which are set where the pages are placed.
//
// The rules live in JobData (the named data sources), JobWindowRules, editor/days and
// editor/costs; this class applies them to its controls.

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>

#include "core/companions/Companions.h"
#include "editor/JobData.h"
#include "ui/window/HeldClose.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace kelvane::db {
class GiveWayWhenBusy;
}
namespace kelvane::grid {
class DataGrid;
}
namespace kelvane::bha {
class BhaPages;
}
namespace kelvane::daylog {
class ActivityLogPage;
}
namespace kelvane::inventory {
class ToolInventoryPage;
}
namespace kelvane::reporttab {
class ReportTabPage;
}

namespace kelvane::editor {

class DayPage;
class CostPages;

// What the other parts of the editor do at the frame's moments; each unset hook does nothing.
struct JobWindowHooks {
  // Run by UPDATESCREEN once the job id is known, before the job's units are loaded and the
  // BHA list is read: the job's unit display (units page).
  std::function<void()> updateUnits;
  // Run by UPDATESCREEN after the BHA list and the job costs are read: the current BHA on the
  // BHA pages.
  std::function<void()> updateBha;
  // After activation's screen update: the jet labels of the bit page.
  std::function<void()> updateJetLabels;
  // The day's activity rows and report-day rows (activity pages), run when the day changes.
  std::function<void()> loadDayItems;
  std::function<void()> loadReportDayItems;
  // Page switches handled by other pages: BHA INFO (bit info, then the BHA list refresh),
  // BHA ITEMS (items and picture), DAILY ITEMS reset, REPORTS, JOB SUMMARY, BIT DATA.
  std::function<void()> bhaInfoShown;
  std::function<void()> bhaItemsShown;
  std::function<void()> resetDailyGrid;
  std::function<void()> reportsShown;
  std::function<void()> jobSummaryShown;
  std::function<void()> bitDataShown;
  std::function<void()> measurementUnitsShown;
  std::function<void()> toolListShown;
};

class JobWindow : public QMainWindow {
  Q_OBJECT

 public:
  // The window's tab controls, numbered as their object names SSTab1(0), (1), (3), (4) number them.
  enum TabControl { MainTabs = 0, JobTabs = 1, BhaTabs = 3, DailyTabs = 4 };
  enum MainPage { JobInfo = 0, ToolList, BhaInfo, BhaItems, Daily, DailyItems, Reports };

  explicit JobWindow(QWidget* parent = nullptr);
  ~JobWindow() override;

  // ---- hooks
  JobWindowHooks hooks;
  // Shows the start window again when this window unloads; set by whoever opens the window.
  std::function<void()> showStartWindow;
  // Ends the program (Exit); default: leave the event loop.
  std::function<void()> endProgram;

  // ---- event handlers and routines
  // Prepares the window and loads the current job. False when the job is
  // not in the database or the database cannot be found; the window is then not shown.
  bool Form_Load();
  void Form_Activate();
  // Unload: saves what was typed, hides the window, releases the job and shows the start
  // window. `hideOnly` keeps the window loaded ("&Select or Add JOB").
  // False when the user keeps the window open over a change that could not be saved.
  bool Form_Unload(bool hideOnly = false);
  // What was typed and not saved yet is saved; when that fails the user is asked whether to
  // leave without it. False: he stays.
  bool savePendingEdits();
  // What a page shows is what the reports are made from. Before the window turns to another page
  // (a tab clicked, the page keys, a command that shows a page) and before a command that reads
  // the job's rows (the Reports menu, GET HOURS, printing, the backup, a transfer or upload of the
  // job), the edit open on the page is ended as leaving its field ends it, and each grid's pending
  // row and each bound record being edited is written as leaving the row writes it. False when a
  // value or a row was refused: its message has been shown, the user stays where he was and the
  // turn or the command does not happen.
  bool endPageEdits();
  // Reloads the current job into the window (nothing while the screen update is suppressed).
  void UPDATESCREEN();
  // Gives the focus to the first field of the page the window shows (on JOB INFO the job's
  // company), as the window's opener does once it has shown the window.
  void focusFirstField();
  // The page keys: the window turns `step` pages (+1 the next, -1 the one before) through every
  // page, inner pages included, and gives the focus to the first field of the page it shows.
  void turnPageByKeys(int step);
  // What turning a tab control to a page does.
  void preparePage(int tabControl, int page);
  // Turns a tab control to a page (the page-switch action runs), once the page shown is left
  // (endPageEdits).
  void turnTo(int tabControl, int page);
  // Refresh after a modal child window (motor, rotary-steerable sheet ...) has closed: the
  // screen update runs once, now; activations never reload the job.
  void modalChildClosed();
  // Runs a modal child window. With refreshAfter (the motor and rotary-steerable sheets) the
  // job is reloaded once it has closed; without, the screen update is suppressed so that the
  // window keeps its position (until "&Update JOB INFO").
  void runModalChild(const std::function<void()>& show, bool refreshAfter = false);

  // "&Update JOB INFO"
  void UpdateJobInfo();
  // The DAILY page on its calendar ("Date/Info"): the activity page's date label.
  void showDayCalendar();
  // "&Select or Add JOB" / "&New Job"
  void SelectOrAddJob();

  JobData& data() { return *data_; }
  QWidget* container(const QString& name) const;
  // Puts a page widget into a container (filling it).
  void placePage(const QString& containerName, QWidget* page);
  QTabWidget* tabs(int tabControl) const;
  DayPage* dayPage() const { return dayPage_; }
  CostPages* costPages() const { return costs_; }
  // Set while a modal window opened over this one returns without reloading the job.
  bool screenUpdateSuppressed() const { return suppressScreenUpdate_; }

 protected:
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildPages();
  void buildMenus();
  void buildStatus();
  // The activity log, summaries, report tab, job record and unit pages in their containers.
  void placeDailyLogPages();
  void connectCommands();
  QWidget* makeContainer(const QString& name);
  void backup();
  void restore();
  void setLogo();
  void daysOfBhaClicked();
  void writeDayStatus();
  // CalcNeutralPoint of the report day into StatusBar2 (a day without drilling rows is told).
  void calcNeutralPoint();
  void installBhaPages();
  // Ctrl+PageDown and Ctrl+PageUp, and Ctrl+Tab and Ctrl+Shift+Tab where the control with the
  // focus does not take them, wherever the focus is in the window: a field, a grid, a tab row.
  void installPageKeys();
  // The first field of `page` takes the focus; the tab row `tabs` when the page has none.
  void focusFirstFieldOf(QWidget* page, QTabWidget* tabs);
  // The writes of a load (the window's load up to the end of its first activation, and each
  // later screen update) write only what differs from what is stored; when another program
  // holds the file, the first refusal ends them, the job is shown as it is stored and the end
  // of the load says so, once.
  void beginLoadWrites();
  void endLoadWrites();
  void editPictures(BrindlePage page);
  // Writes what the grids and the bound records hold and have not stored, as leaving the row
  // writes it: each grid's pending row (its own checks run, and say why they refuse), then each
  // record being edited. Returns what could not be written, "what: why". With stopAtRefusal the
  // first refusal ends the writing, and a record's refusal is told.
  QStringList writePendingRows(bool stopAtRefusal);
  // DAILY ITEMS shows the rows of the report day: it has one only when a day is chosen that has
  // its day record.
  bool dailyItemsHaveADay() const;
  // "Post Well Reporting", modal over the job window.
  void openPostWell();

  // ---- controls the frame owns (the object names, which translation rows and the click
  // automation use, are the old control names: "SSPanel1", "TDBMask1(0)", "Label3(2)" ...)
  QLabel* jobNumberPanel_ = nullptr;  // job number panel (of the BASIC JOB DATA page)
  // The status bar: "JOB NUMBER:" and the job, the BHA (the BHA pages write it), "Date: " and
  // the report day " of " the number of days, the BHA's weights.
  QLabel* jobStatus_ = nullptr;
  QLabel* bhaStatus_ = nullptr;
  QLabel* dayStatus_ = nullptr;
  QLabel* weightStatus_ = nullptr;  // the BHA's weights (a click works them out again)
  // The status line of DAILY ITEMS: its click shows the neutral point of the day's string.
  QLabel* activityStatusLine_ = nullptr;
  QLineEdit* reportTimeEdit_ = nullptr;  // report time of the DAILY page
  QLabel* reportDateLabel_ = nullptr;    // current report date on the DAILY page
  QTreeWidget* emptyTree_ = nullptr;     // stays empty
  QPushButton* selectJobButton_ = nullptr;
  QPushButton* updateJobButton_ = nullptr;
  QLabel* logoImage_ = nullptr;            // logo
  grid::DataGrid* bhaDaysGrid_ = nullptr;  // days the BHA ran

  // ---- menus
  QAction* newJobAction_ = nullptr;
  QAction* saveJobFileAction_ = nullptr;
  QAction* sendJobAction_ = nullptr;
  QAction* loadJobFileAction_ = nullptr;
  QAction* backupAction_ = nullptr;
  QAction* restoreAction_ = nullptr;
  QAction* repairAtStartAction_ = nullptr;
  QAction* bhaGraphicsAction_ = nullptr;
  QAction* reportGraphicsAction_ = nullptr;
  QAction* companyLogosAction_ = nullptr;
  QAction* exitAction_ = nullptr;
  QAction* surveyProgramAction_ = nullptr;
  QAction* reportTolvinAction_ = nullptr;
  QAction* postWellAction_ = nullptr;
  QAction* aboutAction_ = nullptr;
  QMenu* calendarMenu_ = nullptr;
  QAction* enterDailyItemsAction_ = nullptr;
  QAction* monthViewActions_[3] = {};
  QAction* addDayAction_ = nullptr;
  QAction* deleteDayAction_ = nullptr;

  std::unique_ptr<JobData> data_;
  std::map<int, QTabWidget*> tabs_;
  std::map<QString, QPointer<QWidget>> containers_;
  DayPage* dayPage_ = nullptr;
  CostPages* costs_ = nullptr;
  bha::BhaPages* bhaPages_ = nullptr;
  inventory::ToolInventoryPage* toolList_ = nullptr;
  daylog::ActivityLogPage* activity_ = nullptr;
  reporttab::ReportTabPage* reports_ = nullptr;
  bool loaded_ = false;
  bool unloaded_ = false;
  bool ModalChildOpen = false;
  bool activated_ = false;
  // Set before a modal window opens over this one, so that its return does not reload the
  // job; cleared by the next load of the window and by "&Update JOB INFO".
  bool suppressScreenUpdate_ = false;
  int switching_ = 0;
  std::unique_ptr<db::GiveWayWhenBusy> loadWrites_;
  // The JOB COSTING page is the one shown; its cost lines read again into it.
  bool jobCostsShowing() const;
  void showJobCosts();
  // The last screen update left the job's cost lines unread: the page was not shown.
  bool jobCostsStale_ = false;
  // The loads into the job database: an Exit or a close asked while one waits in a question
  // ends the program after it.
  HeldClose held_;
};

}  // namespace kelvane::editor
