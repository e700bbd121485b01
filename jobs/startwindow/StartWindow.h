#pragma once
// The start window "JOB INITIALIZATION FORM": the job tree, the report viewer, the job
// buttons, the language list, the menus of the exchange, backup, lookup and companion
// commands, and the Field/Office mode. The program returns here whenever the job window
// closes; closing it ends the program with the exit date style.
//
// The rules that need no window live in StartWindowRules and JobTree; this class applies
// them to its controls. Controls keep the names the rest of the system knows them by.

#include <QMainWindow>
#include <QSqlDatabase>
#include <functional>
#include <memory>

#include "jobs/startwindow/JobTree.h"
#include "jobs/startwindow/Spreadsheets.h"
#include "jobs/startwindow/StartWindowRules.h"
#include "jobs/startwindow/TreeMenu.h"
#include "ui/companions/CompanionWindows.h"
#include "ui/window/HeldClose.h"

class QAction;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidget;

namespace kelvane::reports {
class ReportViewer;
}
namespace kelvane::grid {
class DataGrid;
}

namespace kelvane::jobs {

class StartWindow;

// Sets the openers of the windows this subsystem owns (ui/openers/Openers.h): the start
// window, which the job window shows again when it closes, and the job's casing, surface
// location, post-well, survey interpolation and send windows and the BHA number dialog,
// which the job window opens.
void RegisterOpeners();

class StartWindow : public QMainWindow {
  Q_OBJECT
 public:
  // With `load` the window runs its load at once (as start-up wants); a test may build it
  // without, set the hooks and call Form_Load itself.
  explicit StartWindow(QWidget* parent = nullptr, bool load = true);
  ~StartWindow() override;

  // ---- hooks ---------------------------------------------------------------------------
  // Compacts the job database at the first load of a run when RepairDBFlag asks for it.
  CompactFunction compactDatabase;
  // Ends the program when no job database can be found (default: leave the event loop).
  std::function<void()> endProgram;
  // Opens the tree menu for a category ("JOB" or "BHA") at the mouse.
  std::function<void(const QString& category)> showTreeMenu;
  // The report dispatcher: output target, report number and the report time, which it may
  // correct ("____" becomes "2400").
  std::function<void(int target, int reportNumber, QString& reportTime)> runReport;

  // ---- event handlers and procedures ---------------------------------------------------
  // Returns false when the program must end (no job database anywhere).
  bool Form_Load();
  void Form_Activate();
  void Form_Unload();
  void AlignViewer(bool top);
  void LayoutGrids(int index);
  void SetDateStyle();
  void RunPictureEditor(BrindlePage page);
  void ApplyMode(int index);
  // The language list: the choice stored in the settings and loaded.
  void chooseLanguage(const QString& language);
  // A double-click on the logo: "Set Logo", then the logo shown again.
  void changeLogo();
  // "Set Logo": the logo window, modally.
  void SetLogo();
  // A double-click on a day node: the report-day query and that day's daily report.
  void ShowDailyReport();
  // "&Go to Selected Job": hands the current job to the job window and closes this window.
  // True when the job window was shown.
  bool GoToSelectedJob();
  // " &Mark && DELETE": the first click shows the tick boxes; the next deletes what is
  // ticked, after the question.
  void MarkAndDelete();

  JobTree& tree() { return *tree_; }
  TreeMenu& treeMenu() { return *menu_; }
  Spreadsheets& spreadsheets() { return *sheets_; }
  const QSqlDatabase& database() const { return db_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildControls();
  void buildMenus();
  void connectCommands();
  void Form_Resize();
  void openDatabase();
  void dateStyleClicked(bool american);
  void inventoryManagement();
  void popupTreeMenu(const QString& category);
  void connectTreeMenu();
  void connectSpreadsheets();
  void requestReport(int reportNumber);
  void placeLogos();
  void loadLogo(QLabel* image, QSize box, const QString& path);
  void centreLogo();

  // ---- controls ------------------------------------------------------------------------
  // Their object names, which the click automation, translation rows and the report dispatcher
  // use, are the old control names ("SSCommand1(0)", "TDBGrid1(0)", "arviewer1", "a", "ByBy" ...).
  QWidget* canvas_ = nullptr;  // the canvas every other control lies on
  QFrame* commandPanel_ = nullptr;
  QGroupBox* scopeGroup_ = nullptr;
  QRadioButton* scopeOptions_[3] = {};
  QGroupBox* utilizationGroup_ = nullptr;
  QPushButton* utilizationButtons_[4] = {};
  QLabel* inventoryHintLabel_ = nullptr;
  QPushButton* jobButtons_[2] = {};
  QPushButton* goToJobButton_ = nullptr;
  QPushButton* inventoryButton_ = nullptr;
  QLabel* fieldModeCover_ = nullptr;
  QPushButton* markDeleteButton_ = nullptr;
  QPushButton* saveJobButton_ = nullptr;
  QComboBox* languageList_ = nullptr;
  QLabel* databaseLabel_ = nullptr;
  QLabel* countsLabel_ = nullptr;
  QTabWidget* treeTabs_ = nullptr;
  QTreeWidget* treeView_ = nullptr;
  QMenu* treeMenuPopup_ = nullptr;  // band "Band1": the tree menu
  reports::ReportViewer* viewer_ = nullptr;
  grid::DataGrid* sheetGrids_[3] = {};
  QFrame* reportTimeFrame_ = nullptr;
  QLineEdit* reportTimeEdit_ = nullptr;
  QLabel* reportTimeLabel_ = nullptr;
  QLabel* companyLogo_ = nullptr;
  QLabel* ownLogo_ = nullptr;

  // ---- menus ---------------------------------------------------------------------------
  QAction* newJobAction_ = nullptr;
  QAction* loadJobFileAction_ = nullptr;
  QAction* batchImportAction_ = nullptr;
  QAction* saveJobFileAction_ = nullptr;
  QAction* sendJobAction_ = nullptr;
  QAction* backupAction_ = nullptr;
  QAction* restoreAction_ = nullptr;
  QAction* defaultDatabaseAction_ = nullptr;
  QAction* localizationAction_ = nullptr;
  QAction* updateLookupsAction_ = nullptr;
  QAction* repairAtStartAction_ = nullptr;
  QAction* bhaGraphicsAction_ = nullptr;
  QAction* reportGraphicsAction_ = nullptr;
  QAction* setLogoAction_ = nullptr;
  QAction* americanDateAction_ = nullptr;
  QAction* europeanDateAction_ = nullptr;
  QAction* exitAction_ = nullptr;
  QAction* jobSheetAction_ = nullptr;
  QAction* daySheetAction_ = nullptr;
  QAction* bhaSheetAction_ = nullptr;
  QAction* editLookupsAction_ = nullptr;
  QAction* pipeTallyAction_ = nullptr;
  QAction* modeActions_[2] = {};

  std::unique_ptr<JobTree> tree_;
  std::unique_ptr<TreeMenu> menu_;
  std::unique_ptr<Spreadsheets> sheets_;
  QSqlDatabase db_;
  bool unloaded_ = false;
  // Set while the open command hands over to the job window: closing this window then keeps
  // the date style the job window works with.
  bool jobOpening_ = false;
  // Set from the moment the job window loads the job until this window is loaded again (the
  // job window closed): the units (units::UnitSets()) are the open job's then, and no activation of
  // this window may reset them.
  bool jobWindowOpen_ = false;
  // The loads into the job database: an Exit or a close asked while one waits in a question
  // ends the program after it.
  HeldClose held_;
};

}  // namespace kelvane::jobs
