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

#include "ui/companions/CompanionWindows.h"
#include "jobs/startwindow/JobTree.h"
#include "jobs/startwindow/StartWindowRules.h"
#include "jobs/startwindow/Spreadsheets.h"
#include "jobs/startwindow/TreeMenu.h"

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

// Loads the job window for the session's current job (clearing JobLoadFailed first) and
// shows it; false when its load failed. The job window registers itself here, so that the
// start window needs no link to it; without one the command says it is not available.
using JobWindowOpener = std::function<bool(StartWindow& start)>;
void SetJobWindowOpener(JobWindowOpener opener);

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
  void Combo1_Click(const QString& language);
  void IMGLOGO_DblClick();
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

  // ---- controls ------------------------------------------------------------------------
  QWidget* Picture1_0 = nullptr;  // the canvas every other control lies on
  QFrame* SSFrame1 = nullptr;
  QGroupBox* SSFrame3 = nullptr;
  QRadioButton* Option1[3] = {};
  QGroupBox* SSFrame4 = nullptr;
  QPushButton* Command2[4] = {};
  QLabel* Label3 = nullptr;
  QPushButton* Command1[2] = {};
  QPushButton* SSCommand1_0 = nullptr;
  QPushButton* SSCommand2 = nullptr;
  QLabel* Label5 = nullptr;
  QPushButton* SSCommand3 = nullptr;
  QPushButton* SSCommand4 = nullptr;
  QComboBox* Combo1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label1_1 = nullptr;
  QTabWidget* SSTab1 = nullptr;
  QTreeWidget* TreeView1 = nullptr;
  QMenu* ActiveBar21 = nullptr;  // band "Band1": the tree menu
  reports::ReportViewer* arviewer1 = nullptr;
  grid::DataGrid* TDBGrid1[3] = {};
  QFrame* Frame1_11 = nullptr;
  QLineEdit* TDBMask1_0 = nullptr;
  QLabel* Label1_11 = nullptr;
  QLabel* IMGLOGO = nullptr;
  QLabel* Image1 = nullptr;

  // ---- menus ---------------------------------------------------------------------------
  QAction* SNJ = nullptr;
  QAction* a = nullptr;
  QAction* Bjobs = nullptr;
  QAction* SCJ = nullptr;
  QAction* SCS = nullptr;
  QAction* BUTHD = nullptr;
  QAction* RESHD = nullptr;
  QAction* DefDB = nullptr;
  QAction* LCUST = nullptr;
  QAction* ult = nullptr;
  QAction* mnuRepairMD = nullptr;
  QAction* BHgr = nullptr;
  QAction* Repgr = nullptr;
  QAction* scl = nullptr;
  QAction* mnuAmerianDate = nullptr;
  QAction* mnuEuroDate = nullptr;
  QAction* ByBy = nullptr;
  QAction* mnuJobView = nullptr;
  QAction* mnuDateView = nullptr;
  QAction* mnuBHAInfo = nullptr;
  QAction* mnuEditLookups = nullptr;
  QAction* mnuTally = nullptr;
  QAction* m[2] = {};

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

  std::unique_ptr<JobTree> tree_;
  std::unique_ptr<TreeMenu> menu_;
  std::unique_ptr<Spreadsheets> sheets_;
  QSqlDatabase db_;
  bool unloaded_ = false;
};

}  // namespace kelvane::jobs
