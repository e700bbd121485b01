/*
 * Builds the program's start window and wires it to three helpers: the job tree, the tree's popup
 * menu and the spreadsheets. The helpers reach the window through function hooks, and the window
 * calls them back after a command has changed jobs. Form_Load opens the database named in the
 * session and hands the one handle to the helpers; activation and close handlers then read
 * settings and undo state. The right side of the window shows either the report viewer or one
 * grid, switched by AlignViewer and LayoutGrids. GoToSelectedJob checks the current job, opens the
 * job window and closes this one.
 */
#include "jobs/startwindow/StartWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "core/activity/ActivityQueries.h"
#include "core/db/Database.h"
#include "core/db/ErrorMessage.h"
#include "core/schema/Compact.h"
#include "core/session/Session.h"
#include "core/settings/Settings.h"
#include "core/startup/Startup.h"
#include "core/translate/Translation.h"
#include "core/units/Units.h"
#include "jobs/deletion/JobDeletion.h"
#include "jobs/exchange/BatchImportWindow.h"
#include "jobs/exchange/DatabaseCommands.h"
#include "jobs/exchange/FileCommands.h"
#include "jobs/exchange/TransferFile.h"
#include "jobs/postwell/PostWellWindow.h"
#include "jobs/records/CasingWindow.h"
#include "jobs/records/JobRecordWindow.h"
#include "jobs/records/PipeTallyWindow.h"
#include "jobs/records/SurfaceLocationWindow.h"
#include "jobs/startwindow/BhaNumberDialog.h"
#include "jobs/surveys/SurveyInterpolationWindow.h"
#include "jobs/upload/UploadWindow.h"
#include "platform/Dialogs.h"
#include "reports/dispatch/RunReport.h"
#include "reports/summary/SummaryTables.h"
#include "ui/grid/DataGrid.h"
#include "ui/openers/Openers.h"
#include "ui/report/Logos.h"
#include "ui/report/ReportViewer.h"
#include "ui/translate/TranslateForm.h"
#include "ui/window/Colors.h"
#include "ui/window/JobTree.h"
#include "ui/window/Texture.h"

namespace kelvane::jobs {
namespace {

// Design geometry, in pixels.
constexpr int kFrameHeight = 186;
// Width of the tree tabs and of the command panel at rest. LayoutGrids and AlignViewer(false)
// double the panel to 680 so that the option groups to the right of the buttons come into view.
constexpr int kTabWidth = 340;
constexpr int kLogoBox = 220;
constexpr int kOwnLogoBox = 72;

const QString kDatabaseSection = QStringLiteral("DATABASE");
const QString kFieldModeTip = QStringLiteral("This should only be accessed via the OFFICE MODE (See Menu Above)");

// Object name of one element of an indexed group of controls, made from the shared name and the
// index.
QString arrayName(const char* name, int index) { return ControlArrayName(QString::fromLatin1(name), index); }

// Names a widget and hands it back with its own type, so that creating, naming and storing it fit
// in one expression.
template <typename W>
W* named(W* w, const QString& name) {
  w->setObjectName(name);
  return w;
}

// Adds an entry to a menu, which owns it, and gives it its object name. Handlers are attached
// later, in connectCommands and connectSpreadsheets.
QAction* action(QMenu* menu, const QString& name, const QString& caption) {
  QAction* act = menu->addAction(caption);
  act->setObjectName(name);
  return act;
}

// Reads a number from the DATABASE section of the settings file; a fraction is cut off toward zero
// by the cast.
int settingNumber(const char* key) {
  return static_cast<int>(ReadININumber(kSettingsFile, kDatabaseSection, QString::fromLatin1(key)));
}

}  // namespace

// The order matters: the helpers take the tree view, popup menu and grids that buildControls
// makes, and the connect methods need both the helpers and the menu entries. With `load` false the
// caller must run Form_Load itself and can act on its result.
StartWindow::StartWindow(QWidget* parent, bool load) : QMainWindow(parent) {
  setObjectName(QStringLiteral("Form6"));
  setWindowTitle(QStringLiteral("JOB INITIALIZATION FORM"));
  // The creator owns the window by default; the opener in RegisterOpeners turns deletion on close
  // back on for the windows it makes.
  setAttribute(Qt::WA_DeleteOnClose, false);
  buildControls();
  buildMenus();
  tree_ = std::make_unique<JobTree>(treeView_, session());
  menu_ = std::make_unique<TreeMenu>(treeMenuPopup_, session());
  sheets_ = std::make_unique<Spreadsheets>(sheetGrids_[0], sheetGrids_[1], sheetGrids_[2], session());
  connectCommands();
  connectTreeMenu();
  connectSpreadsheets();

  // The exit is queued because Form_Load can run inside the constructor, possibly before the event
  // loop has started, and QCoreApplication::exit does nothing without a running loop. The program
  // then ends with code 1.
  endProgram = [] {
    QMetaObject::invokeMethod(
        qApp, [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
  };
  showTreeMenu = [this](const QString& category) { popupTreeMenu(category); };
  // The report gets the time by reference and may change it; the callers write the result back to
  // the time field.
  runReport = [](int target, int reportNumber, QString& reportTime) {
    RunReport(static_cast<qint16>(target), static_cast<qint16>(reportNumber), reportTime);
  };
  // Turns the result and the reason text of the compaction into the single outcome value that
  // RepairAtFirstLoad works with.
  compactDatabase = [](const QString& path) {
    QString why;
    const bool done = schema::CompactDB(path, &why);
    return CompactOutcome(done, why);
  };
  menu_->reportAvailable = [](int reportNumber) { return ReportAvailable(reportNumber); };

  resize(1024, 720);
  setWindowState(Qt::WindowMaximized);
  // Comes last because Form_Load uses the hooks set above, among them endProgram and
  // compactDatabase, as well as the three helpers.
  if (load) Form_Load();
}

// Empties the tree while the helper objects still exist. The members are destroyed next, and the
// child widgets go only after that, in the base class.
StartWindow::~StartWindow() { tree_->clear(); }

// ---- construction ----------------------------------------------------------------------

void StartWindow::buildControls() {
  canvas_ = named(new QWidget(this), arrayName("Picture1", 0));
  // Without automatic filling a child widget does not paint the Window colour of its palette.
  canvas_->setAutoFillBackground(true);
  QPalette canvas = canvas_->palette();
  canvas.setColor(QPalette::Window, QColor(176, 170, 160));
  canvas_->setPalette(canvas);
  setCentralWidget(canvas_);

  viewer_ = named(new reports::ReportViewer(canvas_), QStringLiteral("arviewer1"));
  // The viewer keeps the plain look of a viewer, not the canvas's stone.
  viewer_->setPalette(QApplication::palette());
  // Each change of the document decides again whether the logos stand before or behind the viewer,
  // so the first page of a report puts them behind it.
  connect(viewer_->document().get(), &reports::PageDocument::changed, this, [this] { placeLogos(); });
  for (int i = 0; i < 3; ++i) {
    // The jobs or BHAs spreadsheet, the days spreadsheet and the job tool inventory.
    sheetGrids_[i] = named(new grid::DataGrid(canvas_), arrayName("TDBGrid1", i));
    // The grids start hidden; LayoutGrids later shows one of them in the viewer's place.
    sheetGrids_[i]->hide();
  }

  companyLogo_ = named(new QLabel(canvas_), QStringLiteral("IMGLOGO"));
  companyLogo_->setToolTip(QStringLiteral("Double-click to change"));
  companyLogo_->setScaledContents(true);
  companyLogo_->resize(kLogoBox, kLogoBox);
  // A QLabel has no double-click signal, so the window watches its events in eventFilter.
  companyLogo_->installEventFilter(this);
  ownLogo_ = named(new QLabel(canvas_), QStringLiteral("Image1"));
  ownLogo_->setScaledContents(true);
  ownLogo_->resize(kOwnLogoBox, kOwnLogoBox);

  commandPanel_ = named(new QFrame(canvas_), QStringLiteral("SSFrame1"));
  commandPanel_->setFrameShape(QFrame::Panel);
  commandPanel_->setFrameShadow(QFrame::Raised);
  commandPanel_->setAutoFillBackground(true);
  commandPanel_->setGeometry(5, 5, kTabWidth, kFrameHeight);

  // Takes the member pointer by reference and fills it in, so the members can be used as soon as
  // the call returns. Positions are relative to the command panel.
  auto button = [this](QPushButton*& b, const QString& name, const QString& caption, QRect where) {
    b = named(new QPushButton(caption, commandPanel_), name);
    b->setGeometry(where);
  };
  button(jobButtons_[0], arrayName("Command1", 0), QStringLiteral("&Edit Job"), {8, 8, 100, 28});
  button(jobButtons_[1], arrayName("Command1", 1), QStringLiteral("&Add Job"), {112, 8, 100, 28});
  jobButtons_[0]->setToolTip(QStringLiteral("Add or Edit a job"));
  jobButtons_[1]->setToolTip(QStringLiteral("Add or Edit a job"));
  button(saveJobButton_, QStringLiteral("SSCommand4"), QStringLiteral("Save this &Job"), {216, 8, 116, 28});
  saveJobButton_->setToolTip(
      QStringLiteral(" Saves currently selected job to Drive A: (by default) or to other location."));
  button(goToJobButton_, arrayName("SSCommand1", 0), QStringLiteral("&Go to Selected Job"), {8, 40, 204, 28});
  button(markDeleteButton_, QStringLiteral("SSCommand3"), QStringLiteral(" &Mark && DELETE"), {216, 40, 116, 28});
  markDeleteButton_->setToolTip(QStringLiteral("Mark & Delete Jobs OR BHAs"));
  button(inventoryButton_, QStringLiteral("SSCommand2"), QStringLiteral("Inventory Management"), {8, 72, 204, 28});
  inventoryButton_->setToolTip(kFieldModeTip);
  // Laid over the disabled button in Field mode, so that its tip still shows.
  fieldModeCover_ = named(new QLabel(commandPanel_), QStringLiteral("Label5"));
  fieldModeCover_->setToolTip(kFieldModeTip);
  fieldModeCover_->setAttribute(Qt::WA_TranslucentBackground);

  languageList_ = named(new QComboBox(commandPanel_), QStringLiteral("Combo1"));
  languageList_->setToolTip(QStringLiteral("Select Localization Option"));
  // Editable with a read-only line: the user can pick but not type, while setCurrentText in
  // Form_Activate can still show a language name that is not in the list. A list that is not
  // editable would ignore such a name.
  languageList_->setEditable(true);
  languageList_->lineEdit()->setReadOnly(true);
  languageList_->setInsertPolicy(QComboBox::NoInsert);
  languageList_->setGeometry(216, 72, 116, 28);

  databaseLabel_ = named(new QLabel(commandPanel_), QStringLiteral("Label2"));
  databaseLabel_->setAlignment(Qt::AlignCenter);
  databaseLabel_->setFrameShape(QFrame::Box);
  databaseLabel_->setWordWrap(true);
  databaseLabel_->setGeometry(8, 104, 324, 30);
  QFont small = databaseLabel_->font();
  // 85 percent of the label's size, for example 8.5 points from 10. The counts label below uses
  // the same font.
  small.setPointSizeF(small.pointSizeF() * 0.85);
  databaseLabel_->setFont(small);

  countsLabel_ = named(new QLabel(commandPanel_), arrayName("Label1", 1));
  countsLabel_->setProperty(kTagProperty, kKeepCaptionTag);
  countsLabel_->setAutoFillBackground(true);
  QPalette counts = countsLabel_->palette();
  counts.setColor(QPalette::Window, Qt::white);
  counts.setColor(QPalette::WindowText, Qt::blue);
  countsLabel_->setPalette(counts);
  countsLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  countsLabel_->setGeometry(8, 138, 324, 42);
  countsLabel_->setFont(small);

  scopeGroup_ = named(new QGroupBox(QStringLiteral("Spreadsheet Scope"), commandPanel_), QStringLiteral("SSFrame3"));
  // Starts at x = 346, just past the panel's normal width of 340, so the group is clipped away
  // until the panel is doubled to 680. It then ends at 566, inside the panel.
  scopeGroup_->setGeometry(kTabWidth + 6, 6, 220, 100);
  const QString scopes[3] = {QStringLiteral("View all JOBS"), QStringLiteral("View Current JOB"),
                             QStringLiteral("View JOBS by COMPANY")};
  // The index of an option is its SheetScope value; the scope hook in connectSpreadsheets casts it
  // back, so the order of these captions must match the enum.
  for (int i = 0; i < 3; ++i) {
    scopeOptions_[i] = named(new QRadioButton(scopes[i], scopeGroup_), arrayName("Option1", i));
    scopeOptions_[i]->setGeometry(10, 22 + 24 * i, 200, 22);
  }
  scopeOptions_[0]->setChecked(true);

  utilizationGroup_ =
      named(new QGroupBox(QStringLiteral("Utilization Reports"), commandPanel_), QStringLiteral("SSFrame4"));
  // Shares its place with the scope group, so just one of the two may be visible; LayoutGrids
  // switches between them.
  utilizationGroup_->setGeometry(kTabWidth + 6, 6, 300, 170);
  const QString reports[4] = {QStringLiteral("Currently Selected Tool"), QStringLiteral("Currently Selected Group"),
                              QStringLiteral("All Tools"), QStringLiteral("Return to Inventory View")};
  // Buttons stand 28 pixels apart, at y = 22, 50, 78 and 106. The index is what connectTreeMenu
  // passes to UtilizationClick, so the order of the captions carries meaning.
  for (int i = 0; i < 4; ++i) {
    utilizationButtons_[i] = named(new QPushButton(reports[i], utilizationGroup_), arrayName("Command2", i));
    utilizationButtons_[i]->setGeometry(10, 22 + 28 * i, 180, 26);
  }
  // The return button appears when a report has replaced the inventory grid, and hides again when
  // the grid comes back.
  utilizationButtons_[3]->hide();
  inventoryHintLabel_ = named(
      new QLabel(QStringLiteral("CTRL- A will ADD a copy of the SELECTED record to the Tool List - Modify as needed"),
                 utilizationGroup_),
      QStringLiteral("Label3"));
  inventoryHintLabel_->setWordWrap(true);
  inventoryHintLabel_->setGeometry(196, 20, 100, 120);
  utilizationGroup_->hide();

  treeTabs_ = named(new QTabWidget(canvas_), QStringLiteral("SSTab1"));
  treeTabs_->setToolTip(QStringLiteral("Double-Click on ALL JOBS to explode Tree"));
  auto* page = new QWidget;
  auto* pageLayout = new QVBoxLayout(page);
  pageLayout->setContentsMargins(3, 3, 3, 3);
  treeView_ = named(new QTreeWidget(page), QStringLiteral("TreeView1"));
  pageLayout->addWidget(treeView_);
  treeTabs_->addTab(page, QStringLiteral("ALL JOBS"));

  reportTimeFrame_ = named(new QFrame(canvas_), arrayName("Frame1", 11));
  reportTimeEdit_ = named(new QLineEdit(reportTimeFrame_), arrayName("TDBMask1", 0));
  // Four places that each take a digit or a sign but may stay blank; blanks are left out of the
  // text, so it can be shorter than four characters.
  reportTimeEdit_->setInputMask(QStringLiteral("####"));
  reportTimeLabel_ = named(new QLabel(QStringLiteral("Report Time"), reportTimeFrame_), arrayName("Label1", 11));
  reportTimeLabel_->setToolTip(
      QStringLiteral("Military Time for beginning to end of report period.  Starts with previous day."));
  // Though hidden here, the field inside still serves as the store for the report time:
  // ShowDailyReport fills it and requestReport reads it.
  reportTimeFrame_->hide();

  treeMenuPopup_ = named(new QMenu(QStringLiteral("Band1"), this), QStringLiteral("ActiveBar21"));
}

// Makes the entries with provisional check marks. Form_Load later sets the repair and mode marks
// from what is stored, and SetDateStyle sets the date marks.
void StartWindow::buildMenus() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  newJobAction_ = action(file, QStringLiteral("SNJ"), QStringLiteral("New Job"));
  file->addSeparator();
  loadJobFileAction_ = action(file, QStringLiteral("a"), QStringLiteral("&Load a JOB#.MDB file"));
  batchImportAction_ = action(file, QStringLiteral("Bjobs"), QStringLiteral("Append Batch of &Jobs"));
  file->addSeparator();
  saveJobFileAction_ = action(file, QStringLiteral("SCJ"), QStringLiteral("Save Current JOB# to .MDB file"));
  sendJobAction_ = action(file, QStringLiteral("SCS"), QStringLiteral("Send Current JOB# to Internet"));
  file->addSeparator();
  backupAction_ = action(file, QStringLiteral("BUTHD"), QStringLiteral("&Backup Data to Hard Drive"));
  file->addSeparator();
  restoreAction_ = action(file, QStringLiteral("RESHD"), QStringLiteral("&Restore Data from Hard Drive"));
  file->addSeparator();
  defaultDatabaseAction_ = action(file, QStringLiteral("DefDB"), QStringLiteral("A&ssign Default Database"));
  file->addSeparator();
  localizationAction_ = action(file, QStringLiteral("LCUST"), QStringLiteral("&Localization Tables"));
  file->addSeparator();
  updateLookupsAction_ = action(file, QStringLiteral("ult"), QStringLiteral("Update Lookup Tables"));
  file->addSeparator();
  repairAtStartAction_ = action(file, QStringLiteral("mnuRepairMD"), QStringLiteral("Repair Database upon start"));
  repairAtStartAction_->setCheckable(true);
  repairAtStartAction_->setChecked(true);
  QMenu* preferences = file->addMenu(QStringLiteral("Preferences"));
  preferences->menuAction()->setObjectName(QStringLiteral("Preferences"));
  bhaGraphicsAction_ = action(preferences, QStringLiteral("BHgr"), QStringLiteral("BHA Graphics"));
  reportGraphicsAction_ = action(preferences, QStringLiteral("Repgr"), QStringLiteral("Report Graphics"));
  setLogoAction_ = action(preferences, QStringLiteral("scl"), QStringLiteral("Set Logo"));
  QMenu* exitFormat = preferences->addMenu(QStringLiteral("Set Exit Date Format"));
  americanDateAction_ = action(exitFormat, QStringLiteral("mnuAmerianDate"), QStringLiteral("Use \"mm/dd/yy\" Format"));
  europeanDateAction_ = action(exitFormat, QStringLiteral("mnuEuroDate"), QStringLiteral("Use \"dd/mm/yy\" Format"));
  // The two date entries are in no action group, so Qt does not make them exclusive; SetDateStyle
  // and dateStyleClicked keep exactly one marked.
  americanDateAction_->setCheckable(true);
  europeanDateAction_->setCheckable(true);
  americanDateAction_->setChecked(true);
  file->addSeparator();
  exitAction_ = action(file, QStringLiteral("ByBy"), QStringLiteral("E&xit"));

  QMenu* data = menuBar()->addMenu(QStringLiteral("Edit &Data"));
  jobSheetAction_ = action(data, QStringLiteral("mnuJobView"), QStringLiteral("Spreadsheet Edit of Job Data"));
  daySheetAction_ =
      action(data, QStringLiteral("mnuDateView"), QStringLiteral("Spreadsheet Edit of  Date Information"));
  bhaSheetAction_ = action(data, QStringLiteral("mnuBHAInfo"), QStringLiteral("Spreadsheet Edit of BHA Information"));
  data->addSeparator();
  editLookupsAction_ = action(data, QStringLiteral("mnuEditLookups"), QStringLiteral("Edit Lookup Tables"));

  QMenu* tools = menuBar()->addMenu(QStringLiteral("DD &Tools"));
  pipeTallyAction_ = action(tools, QStringLiteral("mnuTally"), QStringLiteral("Pipe Tally"));

  QMenu* mode = menuBar()->addMenu(QStringLiteral("&Setup Mode"));
  modeActions_[0] = action(mode, arrayName("m", 0), QStringLiteral("&Field Mode"));
  modeActions_[1] = action(mode, arrayName("m", 1), QStringLiteral("&Office Mode"));
  // Exclusive by code as well: ApplyMode sets both marks on each call.
  modeActions_[0]->setCheckable(true);
  modeActions_[1]->setCheckable(true);
  modeActions_[0]->setChecked(true);
}

// Attaches the handlers of buttons, menu entries, tabs and tree. Lambdas that outlive this method
// capture its locals by value.
void StartWindow::connectCommands() {
  // The jobs spreadsheet is shown while a job is edited or added; afterwards it lists the job,
  // as its current row, and the tree is filled again with the job selected.
  auto jobEditor = [this](bool add) {
    const auto addressBook = [this](qint64 row) { return openers::addressPicker(this, row); };
    sheets_->mnuJobView();
    // A false result leaves the jobs sheet on screen and the tree as it was.
    if (!OpenJobEditor(this, add, addressBook)) return;
    // Kept as a copy so that the grid row and the tree node selected below belong to the same job,
    // even if refilling the grid moves the current job in the session.
    const QString job = session().context.CurrentJobID;
    sheets_->mnuJobView();
    sheets_->selectJob(job);
    tree_->FILLTREE();
    tree_->SelectJobNode(job);
  };
  // Captures a copy of the lambda, since the local one is gone when this method returns.
  connect(newJobAction_, &QAction::triggered, this, [jobEditor] { jobEditor(true); });
  connect(jobButtons_[1], &QPushButton::clicked, this, [jobEditor] { jobEditor(true); });
  connect(jobButtons_[0], &QPushButton::clicked, this, [jobEditor] { jobEditor(false); });
  connect(sendJobAction_, &QAction::triggered, this, [this] { upload::ShowUploadWindow(this); });
  connect(goToJobButton_, &QPushButton::clicked, this, [this] { GoToSelectedJob(); });
  connect(markDeleteButton_, &QPushButton::clicked, this, [this] { MarkAndDelete(); });

  // The job transfer file, the batch import and the database commands.
  connect(loadJobFileAction_, &QAction::triggered, this, [this] {
    // Lives until the handler ends. A close asked for during the load is put off by closeEvent
    // meanwhile, so the window is not unloaded under the running command.
    const HeldClose::Command load(held_);
    if (!exchange::GetJobFile(this)) return;
    tree_->FILLTREE();
    tree_->SelectJobNode(session().context.CurrentJobID);
  });
  connect(batchImportAction_, &QAction::triggered, this, [this] {
    exchange::BatchImportWindow batch(this);
    batch.exec();
    // The tree is filled again however the dialog ended, as the batch window's result is not
    // looked at.
    tree_->FILLTREE();
  });
  connect(saveJobFileAction_, &QAction::triggered, this, [this] { exchange::SaveJobFile(this); });
  connect(saveJobButton_, &QPushButton::clicked, this, [this] { exchange::SaveJobFile(this); });
  connect(backupAction_, &QAction::triggered, this, [this] { exchange::BackupJobDatabase(true, this); });
  connect(restoreAction_, &QAction::triggered, this, [this] {
    // Puts off closing in the same way while the database file is being restored.
    const HeldClose::Command restore(held_);
    if (exchange::RestoreJobDatabase(this)) tree_->FILLTREE();
  });
  connect(defaultDatabaseAction_, &QAction::triggered, this, [this] {
    // A newly assigned database goes through the whole load again: repair check, opening, new
    // handles for the helpers and a fresh tree. The label is set afterwards because the path in
    // the session may have changed by then.
    if (exchange::AssignDefaultDatabase(this)) Form_Load();
    databaseLabel_->setText(QStringLiteral("DB: ") + session().context.JobDatabasePath);
  });
  connect(updateLookupsAction_, &QAction::triggered, this,
          [] { exchange::UpdateLookupTables(AppPathFile(exchange::kFixesFile)); });
  connect(localizationAction_, &QAction::triggered, this, [] { StartWortlan(); });
  connect(setLogoAction_, &QAction::triggered, this, [this] { SetLogo(); });
  connect(repairAtStartAction_, &QAction::triggered, this, [](bool checked) { WriteRepairAtStart(checked); });
  // Both graphics entries share one handler; the page is captured by value for each entry.
  for (auto [item, page] : {std::pair{bhaGraphicsAction_, BrindlePage::BHAGraphics},
                            std::pair{reportGraphicsAction_, BrindlePage::ReportGraphics}}) {
    connect(item, &QAction::triggered, this, [this, page] {
      // Lets pending events, such as repainting where the menu was, be handled before the editor
      // takes over.
      QApplication::processEvents();
      RunPictureEditor(page);
    });
  }
  connect(americanDateAction_, &QAction::triggered, this, [this] { dateStyleClicked(true); });
  connect(europeanDateAction_, &QAction::triggered, this, [this] { dateStyleClicked(false); });
  connect(exitAction_, &QAction::triggered, this, [this] {
    // GoToSelectedJob raises this flag at its start, and it stays raised when the command stops at
    // one of its checks. Cleared here, Form_Unload applies the shutdown date format on exit.
    jobOpening_ = false;
    close();
  });
  connect(editLookupsAction_, &QAction::triggered, this, [this] {
    if (LookupsDatabaseInstalled()) openers::lookupManager(this);
    else ShowNoLookupsDatabase();
  });
  connect(pipeTallyAction_, &QAction::triggered, this, [this] {
    if (!PipeTallyJobChosen(session())) return;
    PipeTallyWindow tally(this);
    // Called by the tally window before its report: the viewer must be in view, in place of a
    // sheet that may be showing.
    tally.beforeReport = [this] {
      viewer_->show();
      AlignViewer(true);
    };
    tally.exec();
  });
  // A checkable entry flips its own mark when clicked; ApplyMode then sets both marks from the
  // index, so clicking the marked mode keeps it marked.
  for (int i = 0; i < 2; ++i) connect(modeActions_[i], &QAction::triggered, this, [this, i] { ApplyMode(i); });
  connect(inventoryButton_, &QPushButton::clicked, this, [this] { inventoryManagement(); });
  // The activated signal comes from the user's choice alone, so filling the list in Form_Load and
  // showing the language in Form_Activate do not write the setting.
  connect(languageList_, &QComboBox::activated, this,
          [this](int index) { chooseLanguage(languageList_->itemText(index)); });

  // A click on the tab leads back from the jobs or days sheet to the viewer. The viewer counts as
  // hidden here after LayoutGrids has put a sheet in its place.
  connect(treeTabs_->tabBar(), &QTabBar::tabBarClicked, this, [this] {
    if (viewer_->isHidden()) {
      viewer_->show();
      sheetGrids_[0]->hide();
      sheetGrids_[1]->hide();
    }
    HighlightNode(nullptr);
  });
  connect(treeTabs_->tabBar(), &QTabBar::tabBarDoubleClicked, this, [this] { tree_->ExpandAll(); });

  tree_->jobClicked = [this] { goToJobButton_->setEnabled(true); };
  tree_->countsChanged = [this](const QString& text) { countsLabel_->setText(text); };
  // Menus and the daily report are asked for by the tree and carried out by the window; the menu
  // requests go through the showTreeMenu hook, so replacing the hook redirects both.
  tree_->requested = [this](TreeRequest request) {
    switch (request) {
      case TreeRequest::JobMenu: showTreeMenu(QStringLiteral("JOB")); break;
      case TreeRequest::BHAMenu: showTreeMenu(QStringLiteral("BHA")); break;
      case TreeRequest::DailyReport: ShowDailyReport(); break;
      case TreeRequest::None: break;
    }
  };
}

// ---- load, activation, unload ------------------------------------------------------------

void StartWindow::openDatabase() {
  // Opens the session's job database into db_. The old handle is dropped first, so a failed
  // opening leaves an invalid handle; later code tests isOpen and treats it as having no jobs.
  const QString path = session().context.JobDatabasePath;
  db_ = QSqlDatabase();
  try {
    db_ = db::Open(path);
  } catch (const db::DbError& e) {
    // A damaged, locked or foreign file: said once, and left as it is.
    db::ShowError(e, platform::Icon::Critical);
    return;
  }
  // The notice and the usable state are independent: a usable database can still come with a
  // notice, shown as information, while the notice for an unusable one is shown as critical.
  const JobDatabaseState state = CheckJobDatabase(db_, path);
  if (!state.notice.isEmpty())
    platform::MsgBox(state.notice, platform::Buttons::OK,
                     state.usable ? platform::Icon::Information : platform::Icon::Critical);
  // Dropping the handle gives an unusable database the same state as one that could not be opened.
  if (!state.usable) db_ = QSqlDatabase();
}

// Loads or reloads the window for the session's database. False means that the program is to end;
// a database that does not open still gives true, with an empty handle in the helpers. It can run
// more than once for a window, so lists are cleared and flags reset.
bool StartWindow::Form_Load() {
  Session& s = session();
  // Arms Form_Unload again for a window that was closed before and is being loaded anew.
  unloaded_ = false;
  const StartDatabase located = LocateStartDatabase(s);
  if (located.terminate) {
    if (endProgram) endProgram();
    return false;
  }
  const QString path = s.context.JobDatabasePath;
  // The entry is marked for any flag other than 0, whereas the connection is given up below for -1
  // alone.
  repairAtStartAction_->setChecked(located.repairFlag != 0);
  if (!StartupRepairDone() && located.repairFlag == -1 && compactDatabase) {
    // The compaction rewrites the file through the shared connection: no statement of this
    // window may stay open on it.
    db_ = QSqlDatabase();
    // The tree keeps its own copy of the handle, and one copy left would hold the connection open.
    tree_->setDatabase(db_);
    db::Close(path);
  }
  RepairAtFirstLoad(located.repairFlag, compactDatabase, s);
  // A load starts with no job being opened, so a close from here on applies the shutdown date
  // format, and activation sets the default units.
  jobOpening_ = false;
  jobWindowOpen_ = false;

  LoadScreenColors();
  SetupTexture(canvas_, kStoneTexture);
  setWindowTitle(StartWindowCaption(path));
  // Sets the controls from the stored mode; ApplyMode also writes the same value back.
  ApplyMode(ReadMode());

  openDatabase();
  // Must follow openDatabase, whose handle it takes; that handle may be invalid.
  CopyToTempDatabase(db_, path);

  s.display.LanguageName = ReadINI(kSettingsFile, kDatabaseSection, QStringLiteral("LANGUAGE"));
  // The default language applies in memory; the settings file is not changed here.
  if (s.display.LanguageName.isEmpty()) s.display.LanguageName = kDefaultLanguage;
  QStringList languages = LanguageNames();
  // Sorts without regard to case: a plain comparison would put \"Zulu\" before \"deutsch\",
  // because capitals have lower character codes.
  std::sort(languages.begin(), languages.end(),
            [](const QString& x, const QString& y) { return x.compare(y, Qt::CaseInsensitive) < 0; });
  // Without this a second load would list the languages twice.
  languageList_->clear();
  languageList_->addItems(languages);

  loadLogo(companyLogo_, {kLogoBox, kLogoBox}, DirectionalLogoPath());
  loadLogo(ownLogo_, {kOwnLogoBox, kOwnLogoBox}, AppPathFile(QStringLiteral("logos/qzxi.bmp")));
  // Follows the logos, as their positions are worked out from the sizes of their labels.
  Form_Resize();

  // The job that was current when GoToSelectedJob last stored it. It may be empty, and then no
  // node is selected below.
  s.context.CurrentJobID = ReadINI(kSettingsFile, kDatabaseSection, QStringLiteral("JOBID"));
  goToJobButton_->setEnabled(true);
  // All three helpers get the new handle before FILLTREE; after a reload they would otherwise
  // still work on the earlier database.
  tree_->setDatabase(db_);
  menu_->setDatabase(db_);
  sheets_->setDatabase(db_);
  tree_->FILLTREE();
  if (!s.context.CurrentJobID.isEmpty()) {
    tree_->SelectJobNode(s.context.CurrentJobID);
    tree_->Updatenumbers();
  }
  databaseLabel_->setText(path);
  return true;
}

// Brings captions, report options, date marks and language in line with the settings and the
// session. It runs on each activation and on showing, so it can run twice in a row and must stay
// repeatable.
void StartWindow::Form_Activate() {
  Session& s = session();
  TranslateForm(this);
  s.reportOptions.DetailedBHALayout = settingNumber("NEWBHAFLAG");
  SetDateStyle();
  s.reportOptions.DailyReportLayout = settingNumber("NEWDAYFLAG");
  // On a real display the activation a click on "&Go to Selected Job" asked for may come
  // after the job window loaded its job (even after this window closed): the units are the
  // open job's then.
  if (!jobWindowOpen_) units::SetDefaultUnitNames();
  s.reportOptions.ShowCostFlag = settingNumber("CostFlag");
  LoadLanguage(s.display.LanguageName);
  languageList_->setCurrentText(s.display.LanguageName);
  databaseLabel_->setText(s.context.JobDatabasePath);
}

// Runs once per load: closing an already closed window does nothing until Form_Load arms it again.
// The tree is emptied in either case, but the shutdown date format is left out while a job is
// being opened, since the program then goes on in the job window.
void StartWindow::Form_Unload() {
  if (unloaded_) return;
  unloaded_ = true;
  tree_->clear();
  if (jobOpening_) return;
  ApplyShutdownDateFormat();
}

void StartWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // Qt sends this event both when the window gains and when it loses activation; the second test
  // keeps the gains.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) Form_Activate();
}

// Shown is activated, also where the window system does not hand the window the focus
// (headless runs).
void StartWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Spontaneous show events come from the window system, for instance on restoring a minimized
  // window, and are left to the activation event.
  if (!event->spontaneous()) Form_Activate();
}

void StartWindow::closeEvent(QCloseEvent* event) {
  // Asked while a load waits in one of its questions: the window closes once the load is done.
  if (held_.hold([this] { close(); })) {
    // The window stays open for now. The callback given to hold calls close again, which comes
    // back through this handler.
    event->ignore();
    return;
  }
  Form_Unload();
  event->accept();
}

// ---- layout ------------------------------------------------------------------------------

void StartWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  Form_Resize();
}

// Places everything from the canvas size, and does nothing while minimized or before the canvas
// exists. It goes through AlignViewer(true), so a resize also hides the sheets and returns to the
// viewer.
void StartWindow::Form_Resize() {
  if (isMinimized() || !canvas_) return;
  const int width = canvas_->width();
  const int height = canvas_->height();
  commandPanel_->move(5, 5);
  // The tree takes the height below the panel: with a canvas 700 high it starts at 5 + 186 = 191
  // and is 700 - 186 - 5 - 10 = 499 high, leaving 10 at the bottom. A canvas too low for this
  // gives height 0, not a negative one.
  treeTabs_->setGeometry(commandPanel_->x(), commandPanel_->y() + commandPanel_->height(), kTabWidth,
                         std::max(0, height - commandPanel_->height() - commandPanel_->y() - 10));
  AlignViewer(true);
  // After AlignViewer, which has set the panel width that the centre is worked out from.
  centreLogo();
  ownLogo_->move(width - ownLogo_->width() - 10, height - ownLogo_->height() - 10);
}

void StartWindow::centreLogo() {
  // Centres the logo in the space to the right of the panel. With a canvas 1024 wide and a panel
  // of 340 the middle is (1024 + 340) / 2 = 682, so a logo 220 wide starts at 572.
  companyLogo_->move((canvas_->width() + commandPanel_->width()) / 2 - companyLogo_->width() / 2,
                     canvas_->height() / 2 - companyLogo_->height() / 2);
}

// A logo fitted into its design box. Neither logo is shown while the directional company's
// logo named by the settings file is missing.
void StartWindow::loadLogo(QLabel* image, QSize box, const QString& path) {
  if (!QFileInfo(DirectionalLogoPath()).isFile()) return;
  // Starts again from the full box, whatever size the label has by now.
  image->resize(box);
  LoadLogo(image, path);
}

// Puts the viewer in place of the sheets. With `top` it takes the full height beside a panel of
// normal width; otherwise it sits below a doubled panel, which keeps the option group beside the
// buttons reachable.
void StartWindow::AlignViewer(bool top) {
  for (QWidget* grid : sheetGrids_) grid->hide();
  viewer_->show();
  const int left = treeTabs_->x() + treeTabs_->width();
  // Leaves a margin of 5 at the right: for a canvas 1024 wide and tabs ending at 345 the viewer is
  // 674 wide. A canvas that is too narrow gives 0.
  const int width = std::max(0, canvas_->width() - 5 - left);
  if (top) {
    viewer_->setGeometry(left, commandPanel_->y(), width, treeTabs_->height() + commandPanel_->height());
    commandPanel_->resize(treeTabs_->width(), commandPanel_->height());
  } else {
    viewer_->setGeometry(left, treeTabs_->y(), width, treeTabs_->height());
    commandPanel_->resize(2 * treeTabs_->width(), commandPanel_->height());
  }
  placeLogos();
  update();
}

// While the viewer shows no report the logos stand in front of it; behind it once it does.
void StartWindow::placeLogos() {
  // Decided by the pages shown. Raising and lowering work among the children of the canvas, so an
  // empty viewer lies behind the logos.
  const bool empty = viewer_->shownPages().isEmpty();
  for (QLabel* logo : {companyLogo_, ownLogo_}) {
    if (empty) logo->raise();
    else logo->lower();
  }
}

// Shows sheet 0, 1 or 2 in the viewer's place and the option group that goes with it: utilization
// reports for the inventory, scope options for jobs and days. Any other index changes nothing.
void StartWindow::LayoutGrids(int index) {
  if (index < 0 || index > 2) return;
  viewer_->hide();
  if (index == 2) {
    scopeGroup_->hide();
    utilizationGroup_->move(scopeGroup_->pos());
    utilizationGroup_->show();
  } else {
    scopeGroup_->show();
    utilizationGroup_->hide();
  }
  for (int i = 0; i < 3; ++i) sheetGrids_[i]->setVisible(i == index);
  // Doubling the panel uncovers the option group chosen above.
  commandPanel_->resize(2 * treeTabs_->width(), commandPanel_->height());
  const int left = treeTabs_->x() + treeTabs_->width();
  sheetGrids_[index]->setGeometry(left, treeTabs_->y(), std::max(0, canvas_->width() - 5 - left), treeTabs_->height());
  // The logos may have been raised over an empty viewer, so the sheet has to be raised over them
  // in turn.
  sheetGrids_[index]->raise();
}

// ---- commands ----------------------------------------------------------------------------

void StartWindow::ApplyMode(int index) {
  // Index 1 is Office mode; any other value sets the controls to Field mode, yet is stored as
  // given.
  modeActions_[0]->setChecked(index != 1);
  modeActions_[1]->setChecked(index == 1);
  WriteMode(index);
  if (index == 1) {
    inventoryButton_->setEnabled(true);
    fieldModeCover_->setEnabled(false);
    fieldModeCover_->hide();
  } else {
    inventoryButton_->setEnabled(false);
    fieldModeCover_->setEnabled(true);
    // The cover takes the button's present place and is raised, because both are children of the
    // same panel and the lower one would not get the mouse.
    fieldModeCover_->setGeometry(inventoryButton_->geometry());
    fieldModeCover_->show();
    fieldModeCover_->raise();
  }
}

// Marks one of the two date entries from the stored style, without writing anything.
void StartWindow::SetDateStyle() {
  const bool american = ReadAmericanDateStyle();
  americanDateAction_->setChecked(american);
  europeanDateAction_->setChecked(!american);
}

void StartWindow::dateStyleClicked(bool americanItem) {
  // The item has already changed its own check mark; what counts is the mark it had.
  const bool wasChecked = americanItem ? !americanDateAction_->isChecked() : !europeanDateAction_->isChecked();
  // Clicking the marked entry switches to the other format. With American marked, a click on it
  // gives wasChecked true and american false; a click on the unmarked European entry gives
  // wasChecked false and american false as well.
  const bool american = americanItem ? !wasChecked : wasChecked;
  // setChecked does not emit triggered, so correcting the marks does not call this method again.
  americanDateAction_->setChecked(american);
  europeanDateAction_->setChecked(!american);
  WriteDateStyle(american);
}

void StartWindow::chooseLanguage(const QString& language) {
  // Stored at once, so that the next Form_Load starts with this language.
  WriteINI(kSettingsFile, kDatabaseSection, QStringLiteral("LANGUAGE"), language);
  LoadLanguage(language);
}

void StartWindow::RunPictureEditor(BrindlePage page) {
  // The screen colours are read again just when the editor reports success.
  if (RunBrindle(this, page)) LoadScreenColors();
}

void StartWindow::SetLogo() { openers::logoWindow(this); }

void StartWindow::changeLogo() {
  openers::logoWindow(this);
  // Takes the file name from the session's report options after the logo window has returned. The
  // label may have a new size, hence the centring that follows.
  loadLogo(companyLogo_, {kLogoBox, kLogoBox}, session().reportOptions.LogoFileName);
  centreLogo();
  companyLogo_->update();
}

void StartWindow::inventoryManagement() { openers::masterAssetList(this); }

// Fills in the openers of the windows from this part of the program; code elsewhere calls them
// without knowing the window classes. It has to run before such an opener is used.
void RegisterOpeners() {
  openers::startWindow.set([](QWidget* earlier) {
    // Gives null both for no window and for a window of another class, and then a new start window
    // is made; an existing one is loaded again and reused.
    auto* window = qobject_cast<StartWindow*>(earlier);
    if (!window) {
      // Made without loading, so that the result of Form_Load can be tested below before the
      // window is shown.
      window = new StartWindow(nullptr, false);
      window->setAttribute(Qt::WA_DeleteOnClose);
    }
    if (!window->Form_Load()) return;
    window->setEnabled(true);
    window->show();
  });
  // A local object is enough, as exec returns when the window is closed.
  openers::casingWindow.set([](QWidget* parent) {
    CasingWindow casing(parent);
    casing.exec();
  });
  openers::surfaceLocationWindow.set([](QWidget* parent) {
    // Shown without waiting, so it must outlive this call: it is made on the heap and deletes
    // itself on closing.
    auto* location = new SurfaceLocationWindow(parent);
    location->setAttribute(Qt::WA_DeleteOnClose);
    location->show();
  });
  openers::postWellWindow.set([](QWidget* parent, const QString& reportTime) {
    postwell::PostWellWindow window(parent);
    // Set before Form_Load so that the report time is in place when the window loads.
    window.reportTime = reportTime;
    window.Form_Load();
    window.exec();
  });
  openers::surveyInterpolation.set(surveys::ShowSurveyInterpolation);
  openers::uploadWindow.set(upload::ShowUploadWindow);
  openers::bhaNumber.set([](QWidget* parent) -> qint16 {
    BhaNumberDialog dialog(parent);
    dialog.exec();
    // A cancelled dialog is reported to the caller as 0.
    return dialog.Cancelled() ? 0 : dialog.BHA();
  });
}

// Returns true just when the job window was opened and this window asked to close. On the other
// paths the start window stays and is enabled again.
bool StartWindow::GoToSelectedJob() {
  Session& s = session();
  setEnabled(false);
  jobOpening_ = true;
  auto stop = [this] {
    setEnabled(true);
    return false;
  };
  // Gives 0 for a closed database and, after an error message, for a failed query; the callers
  // below then act as if no row was found.
  const auto count = [this](const QString& sql, const QVariantList& values) {
    try {
      return db_.isOpen() ? db::Scalar(db_, sql, values).toInt() : 0;
    } catch (const db::DbError& e) {
      db::ShowError(e, platform::Icon::None, QString(), QStringLiteral("%1\r  Number:"));
      return 0;
    }
  };
  if (count(QStringLiteral("SELECT count(*) FROM [tblJOB]"), {}) == 0) {
    platform::MsgBox(QStringLiteral("There are no jobs to select.  To add a job number click the ADD JOB Button"));
    return stop();
  }
  // With no current job, ID 1 is tried; the check that follows refuses it if the table has no such
  // job.
  if (s.context.CurrentJobID.isEmpty()) s.context.CurrentJobID = QStringLiteral("1");
  if (count(QStringLiteral("SELECT count(*) FROM [tblJOB] WHERE [Job ID] = ?"), {s.context.CurrentJobID}) == 0) {
    countsLabel_->clear();
    platform::MsgBox(QStringLiteral("You must select a job in the Job grid shown above before proceeding"),
                     platform::Buttons::OK, platform::Icon::Information);
    return stop();
  }
  if (s.context.CurrentJobID == kMasterInventoryOwner) {
    // ApplyMode enables this button in Office mode alone, so its state serves as the test of the
    // mode.
    if (!inventoryButton_->isEnabled()) {
      platform::MsgBox(
          QStringLiteral("The Master inventory is only used in Office Mode.  Field users can manage their "
                         "rig inventory independently for each job."));
      return stop();
    }
    inventoryManagement();
    setEnabled(false);
  }
  // Stored before the job window opens, so that the next load of the start window comes back to
  // this job.
  WriteINI(kSettingsFile, kDatabaseSection, QStringLiteral("JOBID"), s.context.CurrentJobID);
  WriteINI(kSettingsFile, QStringLiteral("Database"), QStringLiteral("Startflag"), QStringLiteral("0"));
  setEnabled(true);
  // The job window registers its opener; without it the command says it is not available.
  if (!openers::jobWindow.available()) {
    ShowNotAvailable(QStringLiteral("The job window"));
    return false;
  }
  // Set before the call because this window can be activated while the job window is loading;
  // Form_Activate would then replace the job's units with the defaults.
  jobWindowOpen_ = true;
  if (!openers::jobWindow(this)) {
    // The start window stays, usable.
    jobWindowOpen_ = false;
    setEnabled(true);
    return false;
  }
  // jobOpening_ is still set, so Form_Unload leaves out the shutdown date format.
  close();
  return true;
}

// Works in two clicks: the first turns on check boxes in the tree and asks for a choice, the
// second deletes what is marked. Every way out of the second click goes through `done`, which
// removes the boxes and the hint.
void StartWindow::MarkAndDelete() {
  Session& s = session();
  if (!tree_->checkBoxes()) {
    countsLabel_->setText(QStringLiteral("Select the JOB you want deleted and then click the delete button again"));
    tree_->setCheckBoxes(true);
    return;
  }
  // A copy of the marks, still needed after the tree has been filled again.
  const JobMarks marks = tree_->markedForDeletion();
  const auto done = [this] {
    tree_->setCheckBoxes(false);
    countsLabel_->clear();
  };
  if (marks.isEmpty()) return done();
  if (platform::MsgBox(DeleteQuestion(static_cast<int>(marks.jobs.size()), static_cast<int>(marks.bhas.size())),
                       platform::Buttons::YesNo, platform::Icon::Exclamation, QString(), 2,
                       this) != platform::Answer::Yes)
    return done();
  try {
    DeleteJobsAndBHAs(db_, marks.jobs, marks.bhas);
  } catch (const db::DbError& e) {
    // After a failure neither the tree nor the sheets are refreshed, and the current job is kept.
    platform::MsgBox(DeletionFailedMessage(QStringLiteral("What was marked"), e.message()), platform::Buttons::OK,
                     platform::Icon::Exclamation, QString(), 1, this);
    return done();
  }
  // Compared without regard to case. The ID is cleared before the views are filled again, so they
  // do not start from a deleted job.
  if (marks.jobs.contains(s.context.CurrentJobID, Qt::CaseInsensitive)) s.context.CurrentJobID.clear();
  // Sheets that are not showing are skipped, because refreshing one would go through the view
  // commands.
  if (!sheetGrids_[0]->isHidden()) sheets_->applyScope();
  if (!sheetGrids_[1]->isHidden()) sheets_->ShowDateDataGRid();
  tree_->FILLTREE();
  HighlightNode(nullptr);
  done();
  // Returns to the job of the last marked BHA; the first half of each pair is the job ID.
  if (!marks.bhas.isEmpty()) tree_->SelectJobNode(marks.bhas.last().first);
}

void StartWindow::ShowDailyReport() {
  Session& s = session();
  // Comes before the next line, which takes the report time from the session that this query is
  // given.
  if (db_.isOpen()) activity::queryDay(db_, s);
  reportTimeEdit_->setText(s.context.ReportTime);
  units::LoadJobUnits();
  viewer_->show();
  setEnabled(false);
  AlignViewer(true);
  // Read back from the field, so the report gets the time as the input mask let it through.
  QString reportTime = reportTimeEdit_->text();
  // A layout setting other than 0 chooses report 21, and 0 chooses report 0.
  if (runReport) runReport(2, s.reportOptions.DailyReportLayout != 0 ? 21 : 0, reportTime);
  // Keeps a time changed by the report for the reports that requestReport runs later.
  reportTimeEdit_->setText(reportTime);
  setEnabled(true);
}

// The entries are chosen before the menu opens. popup returns at once, so code after it does not
// wait for the user's choice.
void StartWindow::popupTreeMenu(const QString& category) {
  menu_->ShowTreeMenuItems(category);
  goToJobButton_->setEnabled(true);
  treeMenuPopup_->popup(QCursor::pos());
}

// Runs a report from the tree menu with the time in the field, and stores the time that comes
// back.
void StartWindow::requestReport(int reportNumber) {
  QString reportTime = reportTimeEdit_->text();
  if (runReport) runReport(2, reportNumber, reportTime);
  reportTimeEdit_->setText(reportTime);
}

// Gives the tree menu its actions. Several trigger the existing button or entry, so they share its
// handler and do nothing while that control is disabled.
void StartWindow::connectTreeMenu() {
  TreeMenu& menu = *menu_;
  menu.editJob = [this] { jobButtons_[0]->click(); };
  menu.saveJob = [this] { saveJobFileAction_->trigger(); };
  menu.sendJob = [this] { sendJobAction_->trigger(); };
  menu.hydraulics = [this] {
    const Session& s = session();
    openers::hydraulicsWindow(this, s.context.CurrentJobID, s.context.CurrentBHANumber, true);
  };
  menu.showViewer = [this](bool top) {
    // False stands for a report started from the inventory: the return button replaces the grid,
    // and the panel stays wide to keep that button visible.
    if (!top) {
      sheetGrids_[2]->hide();
      utilizationButtons_[3]->show();
    }
    viewer_->show();
    AlignViewer(top);
  };
  menu.runReport = [this](int reportNumber) { requestReport(reportNumber); };
  menu.askBHANumber = [this] {
    BhaNumberDialog dialog(this);
    dialog.exec();
    return dialog.Cancelled() ? 0 : static_cast<int>(dialog.BHA());
  };
  menu.refillTree = [this] {
    tree_->FILLTREE();
    tree_->SelectJobNode(session().context.CurrentJobID);
  };
  // The layout comes first, then the rows are read again, so the sheet does not show stale data.
  menu.showInventory = [this] {
    LayoutGrids(2);
    sheets_->source(Sheet::Inventory)->requery();
  };
  // Swaps visibility only: the grid keeps its rows and the place LayoutGrids gave it, and nothing
  // is read again.
  menu.returnToInventory = [this] {
    viewer_->hide();
    sheetGrids_[2]->show();
    utilizationButtons_[3]->hide();
    update();
  };
  for (int i = 0; i < 4; ++i)
    connect(utilizationButtons_[i], &QPushButton::clicked, this, [this, i] { menu_->UtilizationClick(i); });
}

// Gives the spreadsheets their hooks into the window. Their jobChanged hook updates the counts and
// the selected node, while refillTree rebuilds the whole tree first.
void StartWindow::connectSpreadsheets() {
  Spreadsheets& sheets = *sheets_;
  sheets.layoutGrids = [this](int index) { LayoutGrids(index); };
  sheets.jobChanged = [this] {
    tree_->Updatenumbers();
    tree_->SelectJobNode(session().context.CurrentJobID);
  };
  sheets.refillTree = [this] {
    tree_->FILLTREE();
    tree_->SelectJobNode(session().context.CurrentJobID);
  };
  sheets.setScopeCaptions = [this](const QString& all, const QString& current) {
    scopeOptions_[0]->setText(all);
    scopeOptions_[1]->setText(current);
  };
  sheets.companyOption = [this](bool visible, bool enabled) {
    scopeOptions_[2]->setVisible(visible);
    scopeOptions_[2]->setEnabled(enabled);
  };
  sheets.scope = [this] {
    // Relies on the options standing in the order of SheetScope; with none checked the scope is
    // all jobs.
    for (int i = 0; i < 3; ++i)
      if (scopeOptions_[i]->isChecked()) return static_cast<SheetScope>(i);
    return SheetScope::All;
  };
  // Opens the lookup editor on the manufacturers table for one group; the other hook below passes
  // its own captions and statement.
  sheets.openManufacturers = [this](const QString& group) {
    openers::LookupEditorRequest r;
    r.table = openers::LookupEditorRequest::Table::Manufacturers;
    r.caller = this;
    r.callerKind = openers::LookupEditorRequest::Caller::StartWindow;
    r.group = group;
    openers::lookupEditor(this, r);
  };
  sheets.openLookup = [this](const QString& formCaption, const QString& gridCaption, const QString& sql) {
    openers::LookupEditorRequest r;
    r.formCaption = formCaption;
    r.gridCaption = gridCaption;
    r.sql = sql;
    r.caller = this;
    r.callerKind = openers::LookupEditorRequest::Caller::StartWindow;
    openers::lookupEditor(this, r);
  };
  // The job ID handed in is not used here; BuildSummaryTables takes no argument.
  sheets.buildSummaryTables = [](const QString&) { summary::BuildSummaryTables(); };
  connect(jobSheetAction_, &QAction::triggered, this, [this] { sheets_->mnuJobView(); });
  connect(daySheetAction_, &QAction::triggered, this, [this] { sheets_->ShowDateDataGRid(); });
  connect(bhaSheetAction_, &QAction::triggered, this, [this] { sheets_->mnuBHAInfo(); });
  // The clicked signal comes once per choice, whereas toggled would also come from the option
  // losing its mark and apply the scope twice.
  for (QRadioButton* option : scopeOptions_)
    connect(option, &QRadioButton::clicked, this, [this] { sheets_->applyScope(); });
  tree_->showJobInventory = [this](const QString& jobId) { sheets_->ShowJobInventory(jobId); };
  menu_->selectUtilizationRow = [this] {
    grid::DataGrid* g = sheetGrids_[2];
    // Cells are read by field name, so the selection does not depend on the order of the columns.
    SetToolUtilizationSelection(g->cell(QStringLiteral("Tool Group")).toString(),
                                g->cell(QStringLiteral("Serial Number")).toString());
  };
}

// Handles the double-click on the company logo and stops it there; other events go on to the base
// class.
bool StartWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == companyLogo_ && event->type() == QEvent::MouseButtonDblClick) {
    changeLogo();
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace kelvane::jobs
