#include "jobs/startwindow/StartWindow.h"

#include "jobs/deletion/JobDeletion.h"
#include "hydraulics/window/HydraulicsWindow.h"

#include "jobs/records/JobRecordWindow.h"
#include "jobs/records/PipeTallyWindow.h"
#include "assets/AddressBookWindow.h"
#include "assets/MasterAssetListWindow.h"
#include "assets/LookupManagerWindow.h"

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

#include "core/db/Database.h"
#include "core/schema/Compact.h"
#include "core/session/Session.h"
#include "core/settings/Settings.h"
#include "core/startup/Startup.h"
#include "core/translate/Translation.h"
#include "ui/translate/TranslateForm.h"
#include "core/units/Units.h"
#include "ui/window/Colors.h"
#include "ui/window/JobTree.h"
#include "ui/window/Texture.h"
#include "assets/TableEditor.h"
#include "jobs/activity/ActivityQueries.h"
#include "jobs/exchange/DatabaseCommands.h"
#include "jobs/exchange/BatchImportWindow.h"
#include "jobs/exchange/TransferFile.h"
#include "jobs/startwindow/BhaNumberDialog.h"
#include "platform/Dialogs.h"
#include "ui/grid/DataGrid.h"
#include "reports/common/LogoWindows.h"
#include "reports/common/Logos.h"
#include "reports/dispatch/RunReport.h"
#include "reports/engine/ReportViewer.h"
#include "reports/summary/SummaryTables.h"
#include "jobs/upload/UploadWindow.h"

namespace kelvane::jobs {
namespace {

// Design geometry, in pixels.
constexpr int kFrameHeight = 186;
constexpr int kTabWidth = 340;
constexpr int kLogoBox = 220;
constexpr int kOwnLogoBox = 72;

const QString kDatabaseSection = QStringLiteral("DATABASE");
const QString kFieldModeTip = QStringLiteral("This should only be accessed via the OFFICE MODE (See Menu Above)");

QString arrayName(const char* name, int index) { return ControlArrayName(QString::fromLatin1(name), index); }

template <typename W>
W* named(W* w, const QString& name) {
  w->setObjectName(name);
  return w;
}

QAction* action(QMenu* menu, const QString& name, const QString& caption) {
  QAction* act = menu->addAction(caption);
  act->setObjectName(name);
  return act;
}

int settingNumber(const char* key) {
  return static_cast<int>(ReadININumber(kSettingsFile, kDatabaseSection, QString::fromLatin1(key)));
}

}  // namespace

StartWindow::StartWindow(QWidget* parent, bool load) : QMainWindow(parent) {
  setObjectName(QStringLiteral("Form6"));
  setWindowTitle(QStringLiteral("JOB INITIALIZATION FORM"));
  setAttribute(Qt::WA_DeleteOnClose, false);
  buildControls();
  buildMenus();
  tree_ = std::make_unique<JobTree>(TreeView1, session());
  menu_ = std::make_unique<TreeMenu>(ActiveBar21, session());
  sheets_ = std::make_unique<Spreadsheets>(TDBGrid1[0], TDBGrid1[1], TDBGrid1[2], session());
  connectCommands();
  connectTreeMenu();
  connectSpreadsheets();

  endProgram = [] { QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(1); }, Qt::QueuedConnection); };
  showTreeMenu = [this](const QString& category) { popupTreeMenu(category); };
  runReport = [](int target, int reportNumber, QString& reportTime) {
    RunReport(static_cast<qint16>(target), static_cast<qint16>(reportNumber), reportTime);
  };
  compactDatabase = [](const QString& path) {
    QString why;
    const bool done = schema::CompactDB(path, &why);
    return CompactOutcome(done, why);
  };
  menu_->reportAvailable = [](int reportNumber) { return ReportAvailable(reportNumber); };

  resize(1024, 720);
  setWindowState(Qt::WindowMaximized);
  if (load) Form_Load();
}

StartWindow::~StartWindow() { tree_->clear(); }

// ---- construction ----------------------------------------------------------------------

void StartWindow::buildControls() {
  Picture1_0 = named(new QWidget(this), arrayName("Picture1", 0));
  Picture1_0->setAutoFillBackground(true);
  QPalette canvas = Picture1_0->palette();
  canvas.setColor(QPalette::Window, QColor(176, 170, 160));
  Picture1_0->setPalette(canvas);
  setCentralWidget(Picture1_0);

  arviewer1 = named(new reports::ReportViewer(Picture1_0), QStringLiteral("arviewer1"));
  // The viewer keeps the plain look of a viewer, not the canvas's stone.
  arviewer1->setPalette(QApplication::palette());
  connect(arviewer1->document().get(), &reports::PageDocument::changed, this, [this] { placeLogos(); });
  for (int i = 0; i < 3; ++i) {
    // The jobs or BHAs spreadsheet, the days spreadsheet and the job tool inventory.
    TDBGrid1[i] = named(new grid::DataGrid(Picture1_0), arrayName("TDBGrid1", i));
    TDBGrid1[i]->hide();
  }

  IMGLOGO = named(new QLabel(Picture1_0), QStringLiteral("IMGLOGO"));
  IMGLOGO->setToolTip(QStringLiteral("Double-click to change"));
  IMGLOGO->setScaledContents(true);
  IMGLOGO->resize(kLogoBox, kLogoBox);
  IMGLOGO->installEventFilter(this);
  Image1 = named(new QLabel(Picture1_0), QStringLiteral("Image1"));
  Image1->setScaledContents(true);
  Image1->resize(kOwnLogoBox, kOwnLogoBox);

  SSFrame1 = named(new QFrame(Picture1_0), QStringLiteral("SSFrame1"));
  SSFrame1->setFrameShape(QFrame::Panel);
  SSFrame1->setFrameShadow(QFrame::Raised);
  SSFrame1->setAutoFillBackground(true);
  SSFrame1->setGeometry(5, 5, kTabWidth, kFrameHeight);

  auto button = [this](QPushButton*& b, const QString& name, const QString& caption, QRect where) {
    b = named(new QPushButton(caption, SSFrame1), name);
    b->setGeometry(where);
  };
  button(Command1[0], arrayName("Command1", 0), QStringLiteral("&Edit Job"), {8, 8, 100, 28});
  button(Command1[1], arrayName("Command1", 1), QStringLiteral("&Add Job"), {112, 8, 100, 28});
  Command1[0]->setToolTip(QStringLiteral("Add or Edit a job"));
  Command1[1]->setToolTip(QStringLiteral("Add or Edit a job"));
  button(SSCommand4, QStringLiteral("SSCommand4"), QStringLiteral("Save this &Job"), {216, 8, 116, 28});
  SSCommand4->setToolTip(QStringLiteral(" Saves currently selected job to Drive A: (by default) or to other location."));
  button(SSCommand1_0, arrayName("SSCommand1", 0), QStringLiteral("&Go to Selected Job"), {8, 40, 204, 28});
  button(SSCommand3, QStringLiteral("SSCommand3"), QStringLiteral(" &Mark && DELETE"), {216, 40, 116, 28});
  SSCommand3->setToolTip(QStringLiteral("Mark & Delete Jobs OR BHAs"));
  button(SSCommand2, QStringLiteral("SSCommand2"), QStringLiteral("Inventory Management"), {8, 72, 204, 28});
  SSCommand2->setToolTip(kFieldModeTip);
  // Laid over the disabled button in Field mode, so that its tip still shows.
  Label5 = named(new QLabel(SSFrame1), QStringLiteral("Label5"));
  Label5->setToolTip(kFieldModeTip);
  Label5->setAttribute(Qt::WA_TranslucentBackground);

  Combo1 = named(new QComboBox(SSFrame1), QStringLiteral("Combo1"));
  Combo1->setToolTip(QStringLiteral("Select Localization Option"));
  Combo1->setEditable(true);
  Combo1->lineEdit()->setReadOnly(true);
  Combo1->setInsertPolicy(QComboBox::NoInsert);
  Combo1->setGeometry(216, 72, 116, 28);

  Label2 = named(new QLabel(SSFrame1), QStringLiteral("Label2"));
  Label2->setAlignment(Qt::AlignCenter);
  Label2->setFrameShape(QFrame::Box);
  Label2->setWordWrap(true);
  Label2->setGeometry(8, 104, 324, 30);
  QFont small = Label2->font();
  small.setPointSizeF(small.pointSizeF() * 0.85);
  Label2->setFont(small);

  Label1_1 = named(new QLabel(SSFrame1), arrayName("Label1", 1));
  Label1_1->setProperty(kTagProperty, kKeepCaptionTag);
  Label1_1->setAutoFillBackground(true);
  QPalette counts = Label1_1->palette();
  counts.setColor(QPalette::Window, Qt::white);
  counts.setColor(QPalette::WindowText, Qt::blue);
  Label1_1->setPalette(counts);
  Label1_1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Label1_1->setGeometry(8, 138, 324, 42);
  Label1_1->setFont(small);

  SSFrame3 = named(new QGroupBox(QStringLiteral("Spreadsheet Scope"), SSFrame1), QStringLiteral("SSFrame3"));
  SSFrame3->setGeometry(kTabWidth + 6, 6, 220, 100);
  const QString scopes[3] = {QStringLiteral("View all JOBS"), QStringLiteral("View Current JOB"),
                             QStringLiteral("View JOBS by COMPANY")};
  for (int i = 0; i < 3; ++i) {
    Option1[i] = named(new QRadioButton(scopes[i], SSFrame3), arrayName("Option1", i));
    Option1[i]->setGeometry(10, 22 + 24 * i, 200, 22);
  }
  Option1[0]->setChecked(true);

  SSFrame4 = named(new QGroupBox(QStringLiteral("Utilization Reports"), SSFrame1), QStringLiteral("SSFrame4"));
  SSFrame4->setGeometry(kTabWidth + 6, 6, 300, 170);
  const QString reports[4] = {QStringLiteral("Currently Selected Tool"), QStringLiteral("Currently Selected Group"),
                              QStringLiteral("All Tools"), QStringLiteral("Return to Inventory View")};
  for (int i = 0; i < 4; ++i) {
    Command2[i] = named(new QPushButton(reports[i], SSFrame4), arrayName("Command2", i));
    Command2[i]->setGeometry(10, 22 + 28 * i, 180, 26);
  }
  Command2[3]->hide();
  Label3 = named(new QLabel(QStringLiteral("CTRL- A will ADD a copy of the SELECTED record to the Tool List - Modify as needed"),
                            SSFrame4),
                 QStringLiteral("Label3"));
  Label3->setWordWrap(true);
  Label3->setGeometry(196, 20, 100, 120);
  SSFrame4->hide();

  SSTab1 = named(new QTabWidget(Picture1_0), QStringLiteral("SSTab1"));
  SSTab1->setToolTip(QStringLiteral("Double-Click on ALL JOBS to explode Tree"));
  auto* page = new QWidget;
  auto* pageLayout = new QVBoxLayout(page);
  pageLayout->setContentsMargins(3, 3, 3, 3);
  TreeView1 = named(new QTreeWidget(page), QStringLiteral("TreeView1"));
  pageLayout->addWidget(TreeView1);
  SSTab1->addTab(page, QStringLiteral("ALL JOBS"));

  Frame1_11 = named(new QFrame(Picture1_0), arrayName("Frame1", 11));
  TDBMask1_0 = named(new QLineEdit(Frame1_11), arrayName("TDBMask1", 0));
  TDBMask1_0->setInputMask(QStringLiteral("####"));
  Label1_11 = named(new QLabel(QStringLiteral("Report Time"), Frame1_11), arrayName("Label1", 11));
  Label1_11->setToolTip(QStringLiteral("Military Time for beginning to end of report period.  Starts with previous day."));
  Frame1_11->hide();

  ActiveBar21 = named(new QMenu(QStringLiteral("Band1"), this), QStringLiteral("ActiveBar21"));
}

void StartWindow::buildMenus() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  SNJ = action(file, QStringLiteral("SNJ"), QStringLiteral("New Job"));
  file->addSeparator();
  a = action(file, QStringLiteral("a"), QStringLiteral("&Load a JOB#.MDB file"));
  Bjobs = action(file, QStringLiteral("Bjobs"), QStringLiteral("Append Batch of &Jobs"));
  file->addSeparator();
  SCJ = action(file, QStringLiteral("SCJ"), QStringLiteral("Save Current JOB# to .MDB file"));
  SCS = action(file, QStringLiteral("SCS"), QStringLiteral("Send Current JOB# to Internet"));
  file->addSeparator();
  BUTHD = action(file, QStringLiteral("BUTHD"), QStringLiteral("&Backup Data to Hard Drive"));
  file->addSeparator();
  RESHD = action(file, QStringLiteral("RESHD"), QStringLiteral("&Restore Data from Hard Drive"));
  file->addSeparator();
  DefDB = action(file, QStringLiteral("DefDB"), QStringLiteral("A&ssign Default Database"));
  file->addSeparator();
  LCUST = action(file, QStringLiteral("LCUST"), QStringLiteral("&Localization Tables"));
  file->addSeparator();
  ult = action(file, QStringLiteral("ult"), QStringLiteral("Update Lookup Tables"));
  file->addSeparator();
  mnuRepairMD = action(file, QStringLiteral("mnuRepairMD"), QStringLiteral("Repair Database upon start"));
  mnuRepairMD->setCheckable(true);
  mnuRepairMD->setChecked(true);
  QMenu* preferences = file->addMenu(QStringLiteral("Preferences"));
  preferences->menuAction()->setObjectName(QStringLiteral("Preferences"));
  BHgr = action(preferences, QStringLiteral("BHgr"), QStringLiteral("BHA Graphics"));
  Repgr = action(preferences, QStringLiteral("Repgr"), QStringLiteral("Report Graphics"));
  scl = action(preferences, QStringLiteral("scl"), QStringLiteral("Set Logo"));
  QMenu* exitFormat = preferences->addMenu(QStringLiteral("Set Exit Date Format"));
  mnuAmerianDate = action(exitFormat, QStringLiteral("mnuAmerianDate"), QStringLiteral("Use \"mm/dd/yy\" Format"));
  mnuEuroDate = action(exitFormat, QStringLiteral("mnuEuroDate"), QStringLiteral("Use \"dd/mm/yy\" Format"));
  mnuAmerianDate->setCheckable(true);
  mnuEuroDate->setCheckable(true);
  mnuAmerianDate->setChecked(true);
  file->addSeparator();
  ByBy = action(file, QStringLiteral("ByBy"), QStringLiteral("E&xit"));

  QMenu* data = menuBar()->addMenu(QStringLiteral("Edit &Data"));
  mnuJobView = action(data, QStringLiteral("mnuJobView"), QStringLiteral("Spreadsheet Edit of Job Data"));
  mnuDateView = action(data, QStringLiteral("mnuDateView"), QStringLiteral("Spreadsheet Edit of  Date Information"));
  mnuBHAInfo = action(data, QStringLiteral("mnuBHAInfo"), QStringLiteral("Spreadsheet Edit of BHA Information"));
  data->addSeparator();
  mnuEditLookups = action(data, QStringLiteral("mnuEditLookups"), QStringLiteral("Edit Lookup Tables"));

  QMenu* tools = menuBar()->addMenu(QStringLiteral("DD &Tools"));
  mnuTally = action(tools, QStringLiteral("mnuTally"), QStringLiteral("Pipe Tally"));

  QMenu* mode = menuBar()->addMenu(QStringLiteral("&Setup Mode"));
  m[0] = action(mode, arrayName("m", 0), QStringLiteral("&Field Mode"));
  m[1] = action(mode, arrayName("m", 1), QStringLiteral("&Office Mode"));
  m[0]->setCheckable(true);
  m[1]->setCheckable(true);
  m[0]->setChecked(true);
}

void StartWindow::connectCommands() {
  // The jobs spreadsheet is shown while a job is edited or added; afterwards it lists the job,
  // as its current row, and the tree is filled again with the job selected.
  auto jobEditor = [this](bool add) {
    const auto addressBook = [this](qint64 row) { return assets::PickAddress(this, row); };
    sheets_->mnuJobView();
    if (!OpenJobEditor(this, add, addressBook)) return;
    const QString job = session().context.CurrentJobID;
    sheets_->mnuJobView();
    sheets_->selectJob(job);
    tree_->FILLTREE();
    tree_->SelectJobNode(job);
  };
  connect(SNJ, &QAction::triggered, this, [jobEditor] { jobEditor(true); });
  connect(Command1[1], &QPushButton::clicked, this, [jobEditor] { jobEditor(true); });
  connect(Command1[0], &QPushButton::clicked, this, [jobEditor] { jobEditor(false); });
  connect(SCS, &QAction::triggered, this, [this] { upload::ShowUploadWindow(this); });
  connect(SSCommand1_0, &QPushButton::clicked, this, [this] { GoToSelectedJob(); });
  connect(SSCommand3, &QPushButton::clicked, this, [this] { MarkAndDelete(); });

  // The job transfer file, the batch import and the database commands.
  connect(a, &QAction::triggered, this, [this] {
    if (!exchange::GetJobFile(this)) return;
    tree_->FILLTREE();
    tree_->SelectJobNode(session().context.CurrentJobID);
  });
  connect(Bjobs, &QAction::triggered, this, [this] {
    exchange::BatchImportWindow batch(this);
    batch.exec();
    tree_->FILLTREE();
  });
  connect(SCJ, &QAction::triggered, this, [this] { exchange::SaveJobFile(this); });
  connect(SSCommand4, &QPushButton::clicked, this, [this] { exchange::SaveJobFile(this); });
  connect(BUTHD, &QAction::triggered, this, [this] { exchange::BackupJobDatabase(true, this); });
  connect(RESHD, &QAction::triggered, this, [this] {
    if (exchange::RestoreJobDatabase(this)) tree_->FILLTREE();
  });
  connect(DefDB, &QAction::triggered, this, [this] {
    if (exchange::AssignDefaultDatabase(this)) Form_Load();
    Label2->setText(QStringLiteral("DB: ") + session().context.JobDatabasePath);
  });
  connect(ult, &QAction::triggered, this, [] { exchange::UpdateLookupTables(AppPathFile(exchange::kFixesFile)); });
  connect(LCUST, &QAction::triggered, this, [] { StartWortlan(); });
  connect(scl, &QAction::triggered, this, [this] { SetLogo(); });
  connect(mnuRepairMD, &QAction::triggered, this, [](bool checked) { WriteRepairAtStart(checked); });
  for (auto [item, page] : {std::pair{BHgr, BrindlePage::BHAGraphics}, std::pair{Repgr, BrindlePage::ReportGraphics}}) {
    connect(item, &QAction::triggered, this, [this, page] {
      QApplication::processEvents();
      RunPictureEditor(page);
    });
  }
  connect(mnuAmerianDate, &QAction::triggered, this, [this] { dateStyleClicked(true); });
  connect(mnuEuroDate, &QAction::triggered, this, [this] { dateStyleClicked(false); });
  connect(ByBy, &QAction::triggered, this, [this] {
    session().JobOpening = false;
    close();
  });
  connect(mnuEditLookups, &QAction::triggered, this, [this] {
    if (LookupsDatabaseInstalled()) assets::ShowLookupManager(this);
    else ShowNoLookupsDatabase();
  });
  connect(mnuTally, &QAction::triggered, this, [this] {
    if (!PipeTallyJobChosen(session())) return;
    PipeTallyWindow tally(this);
    tally.beforeReport = [this] {
      arviewer1->show();
      AlignViewer(true);
    };
    tally.exec();
  });
  for (int i = 0; i < 2; ++i) connect(m[i], &QAction::triggered, this, [this, i] { ApplyMode(i); });
  connect(SSCommand2, &QPushButton::clicked, this, [this] { inventoryManagement(); });
  connect(Combo1, &QComboBox::activated, this, [this](int index) { Combo1_Click(Combo1->itemText(index)); });

  connect(SSTab1->tabBar(), &QTabBar::tabBarClicked, this, [this] {
    if (arviewer1->isHidden()) {
      arviewer1->show();
      TDBGrid1[0]->hide();
      TDBGrid1[1]->hide();
    }
    HighlightNode(nullptr);
  });
  connect(SSTab1->tabBar(), &QTabBar::tabBarDoubleClicked, this, [this] { tree_->ExpandAll(); });

  tree_->jobClicked = [this] { SSCommand1_0->setEnabled(true); };
  tree_->countsChanged = [this](const QString& text) { Label1_1->setText(text); };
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
  const QString path = session().context.JobDatabasePath;
  db_ = QSqlDatabase();
  try {
    db_ = db::Open(path);
  } catch (const db::DbError& e) {
    // A damaged, locked or foreign file: said once, and left as it is.
    platform::MsgBox(e.message(), platform::Buttons::OK, platform::Icon::Critical);
    return;
  }
  const JobDatabaseState state = CheckJobDatabase(db_, path);
  if (!state.notice.isEmpty())
    platform::MsgBox(state.notice, platform::Buttons::OK,
                     state.usable ? platform::Icon::Information : platform::Icon::Critical);
  if (!state.usable) db_ = QSqlDatabase();
}

bool StartWindow::Form_Load() {
  Session& s = session();
  unloaded_ = false;
  const StartDatabase located = LocateStartDatabase(s);
  if (located.terminate) {
    if (endProgram) endProgram();
    return false;
  }
  const QString path = s.context.JobDatabasePath;
  mnuRepairMD->setChecked(located.repairFlag != 0);
  if (!s.StartupRepairDone && located.repairFlag == -1 && compactDatabase) {
    // The compaction rewrites the file through the shared connection: no statement of this
    // window may stay open on it.
    db_ = QSqlDatabase();
    tree_->setDatabase(db_);
    db::Close(path);
  }
  RepairAtFirstLoad(located.repairFlag, compactDatabase, s);
  s.JobOpening = false;

  LoadScreenColors();
  SetupTexture(Picture1_0, kStoneTexture);
  setWindowTitle(StartWindowCaption(path));
  ApplyMode(ReadMode());

  QFile::remove(AppPathFile(kTempDatabase));
  openDatabase();
  if (db_.isOpen()) CopyToTempDatabase(db_);

  s.LanguageName = ReadINI(kSettingsFile, kDatabaseSection, QStringLiteral("LANGUAGE"));
  if (s.LanguageName.isEmpty()) s.LanguageName = kDefaultLanguage;
  QStringList languages = LanguageNames();
  std::sort(languages.begin(), languages.end(),
            [](const QString& x, const QString& y) { return x.compare(y, Qt::CaseInsensitive) < 0; });
  Combo1->clear();
  Combo1->addItems(languages);

  loadLogo(IMGLOGO, {kLogoBox, kLogoBox}, DirectionalLogoPath());
  loadLogo(Image1, {kOwnLogoBox, kOwnLogoBox}, AppPathFile(QStringLiteral("logos/qzxi.bmp")));
  Form_Resize();

  s.context.CurrentJobID = ReadINI(kSettingsFile, kDatabaseSection, QStringLiteral("JOBID"));
  SSCommand1_0->setEnabled(true);
  tree_->setDatabase(db_);
  menu_->setDatabase(db_);
  sheets_->setDatabase(db_);
  tree_->FILLTREE();
  if (!s.context.CurrentJobID.isEmpty()) {
    tree_->SelectJobNode(s.context.CurrentJobID);
    tree_->Updatenumbers();
  }
  Label2->setText(path);
  return true;
}

void StartWindow::Form_Activate() {
  Session& s = session();
  TranslateForm(this);
  s.DetailedBHALayout = settingNumber("NEWBHAFLAG");
  SetDateStyle();
  s.DailyReportLayout = settingNumber("NEWDAYFLAG");
  units::SetDefaultUnitNames();
  s.ShowCostFlag = settingNumber("CostFlag");
  LoadLanguage(s.LanguageName);
  Combo1->setCurrentText(s.LanguageName);
  Label2->setText(s.context.JobDatabasePath);
}

void StartWindow::Form_Unload() {
  if (unloaded_) return;
  unloaded_ = true;
  tree_->clear();
  if (session().JobOpening) return;
  ApplyShutdownDateFormat();
}

void StartWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) Form_Activate();
}

// Shown is activated, also where the window system does not hand the window the focus
// (headless runs).
void StartWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!event->spontaneous()) Form_Activate();
}

void StartWindow::closeEvent(QCloseEvent* event) {
  Form_Unload();
  event->accept();
}

// ---- layout ------------------------------------------------------------------------------

void StartWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  Form_Resize();
}

void StartWindow::Form_Resize() {
  if (isMinimized() || !Picture1_0) return;
  const int width = Picture1_0->width();
  const int height = Picture1_0->height();
  SSFrame1->move(5, 5);
  SSTab1->setGeometry(SSFrame1->x(), SSFrame1->y() + SSFrame1->height(), kTabWidth,
                      std::max(0, height - SSFrame1->height() - SSFrame1->y() - 10));
  AlignViewer(true);
  centreLogo();
  Image1->move(width - Image1->width() - 10, height - Image1->height() - 10);
}

void StartWindow::centreLogo() {
  IMGLOGO->move((Picture1_0->width() + SSFrame1->width()) / 2 - IMGLOGO->width() / 2,
                Picture1_0->height() / 2 - IMGLOGO->height() / 2);
}

// A logo fitted into its design box. Neither logo is shown while the directional company's
// logo named by the settings file is missing.
void StartWindow::loadLogo(QLabel* image, QSize box, const QString& path) {
  if (!QFileInfo(DirectionalLogoPath()).isFile()) return;
  image->resize(box);
  LoadLogo(image, path);
}

void StartWindow::AlignViewer(bool top) {
  for (QWidget* grid : TDBGrid1) grid->hide();
  arviewer1->show();
  const int left = SSTab1->x() + SSTab1->width();
  const int width = std::max(0, Picture1_0->width() - 5 - left);
  if (top) {
    arviewer1->setGeometry(left, SSFrame1->y(), width, SSTab1->height() + SSFrame1->height());
    SSFrame1->resize(SSTab1->width(), SSFrame1->height());
  } else {
    arviewer1->setGeometry(left, SSTab1->y(), width, SSTab1->height());
    SSFrame1->resize(2 * SSTab1->width(), SSFrame1->height());
  }
  placeLogos();
  update();
}

// While the viewer shows no report the logos stand in front of it; behind it once it does.
void StartWindow::placeLogos() {
  const bool empty = arviewer1->shownPages().isEmpty();
  for (QLabel* logo : {IMGLOGO, Image1}) {
    if (empty) logo->raise();
    else logo->lower();
  }
}

void StartWindow::LayoutGrids(int index) {
  if (index < 0 || index > 2) return;
  arviewer1->hide();
  if (index == 2) {
    SSFrame3->hide();
    SSFrame4->move(SSFrame3->pos());
    SSFrame4->show();
  } else {
    SSFrame3->show();
    SSFrame4->hide();
  }
  for (int i = 0; i < 3; ++i) TDBGrid1[i]->setVisible(i == index);
  SSFrame1->resize(2 * SSTab1->width(), SSFrame1->height());
  const int left = SSTab1->x() + SSTab1->width();
  TDBGrid1[index]->setGeometry(left, SSTab1->y(), std::max(0, Picture1_0->width() - 5 - left), SSTab1->height());
  TDBGrid1[index]->raise();
}

// ---- commands ----------------------------------------------------------------------------

void StartWindow::ApplyMode(int index) {
  m[0]->setChecked(index != 1);
  m[1]->setChecked(index == 1);
  WriteMode(index);
  if (index == 1) {
    SSCommand2->setEnabled(true);
    Label5->setEnabled(false);
    Label5->hide();
  } else {
    SSCommand2->setEnabled(false);
    Label5->setEnabled(true);
    Label5->setGeometry(SSCommand2->geometry());
    Label5->show();
    Label5->raise();
  }
}

void StartWindow::SetDateStyle() {
  const bool american = ReadAmericanDateStyle();
  mnuAmerianDate->setChecked(american);
  mnuEuroDate->setChecked(!american);
}

void StartWindow::dateStyleClicked(bool americanItem) {
  // The item has already changed its own check mark; what counts is the mark it had.
  const bool wasChecked = americanItem ? !mnuAmerianDate->isChecked() : !mnuEuroDate->isChecked();
  const bool american = americanItem ? !wasChecked : wasChecked;
  mnuAmerianDate->setChecked(american);
  mnuEuroDate->setChecked(!american);
  WriteDateStyle(american);
}

void StartWindow::Combo1_Click(const QString& language) {
  WriteINI(kSettingsFile, kDatabaseSection, QStringLiteral("LANGUAGE"), language);
  LoadLanguage(language);
}

void StartWindow::RunPictureEditor(BrindlePage page) {
  if (RunBrindle(this, page)) LoadScreenColors();
}

void StartWindow::SetLogo() {
  Form7 logos(this);
  logos.exec();
}

void StartWindow::IMGLOGO_DblClick() {
  {
    Form7 logos(this);
    logos.exec();
  }
  loadLogo(IMGLOGO, {kLogoBox, kLogoBox}, session().LogoFileName);
  centreLogo();
  IMGLOGO->update();
}

void StartWindow::inventoryManagement() { assets::ShowMasterAssetList(this); }

namespace {
JobWindowOpener& jobWindowOpener() {
  static JobWindowOpener opener;
  return opener;
}
}  // namespace

void SetJobWindowOpener(JobWindowOpener opener) { jobWindowOpener() = std::move(opener); }

bool StartWindow::GoToSelectedJob() {
  Session& s = session();
  setEnabled(false);
  s.JobOpening = true;
  auto stop = [this] {
    setEnabled(true);
    return false;
  };
  const auto count = [this](const QString& sql, const QVariantList& values) {
    try {
      return db_.isOpen() ? db::Scalar(db_, sql, values).toInt() : 0;
    } catch (const db::DbError& e) {
      platform::MsgBox(e.message() + QStringLiteral("\r  Number:"), platform::Buttons::OK);
      return 0;
    }
  };
  if (count(QStringLiteral("SELECT count(*) FROM [tblJOB]"), {}) == 0) {
    platform::MsgBox(QStringLiteral("There are no jobs to select.  To add a job number click the ADD JOB Button"));
    return stop();
  }
  if (s.context.CurrentJobID.isEmpty()) s.context.CurrentJobID = QStringLiteral("1");
  if (count(QStringLiteral("SELECT count(*) FROM [tblJOB] WHERE [Job ID] = ?"), {s.context.CurrentJobID}) == 0) {
    Label1_1->clear();
    platform::MsgBox(QStringLiteral("You must select a job in the Job grid shown above before proceeding"),
                     platform::Buttons::OK, platform::Icon::Information);
    return stop();
  }
  if (s.context.CurrentJobID == kMasterInventoryOwner) {
    if (!SSCommand2->isEnabled()) {
      platform::MsgBox(QStringLiteral("The Master inventory is only used in Office Mode.  Field users can manage their "
                                      "rig inventory independently for each job."));
      return stop();
    }
    inventoryManagement();
    setEnabled(false);
  }
  WriteINI(kSettingsFile, kDatabaseSection, QStringLiteral("JOBID"), s.context.CurrentJobID);
  WriteINI(kSettingsFile, QStringLiteral("Database"), QStringLiteral("Startflag"), QStringLiteral("0"));
  setEnabled(true);
  if (!jobWindowOpener()) {
    ShowNotAvailable(QStringLiteral("The job window"));
    return false;
  }
  s.JobLoadFailed = false;
  if (!jobWindowOpener()(*this) || s.JobLoadFailed) {
    // The start window stays, usable.
    s.JobLoadFailed = false;
    setEnabled(true);
    return false;
  }
  close();
  return true;
}

void StartWindow::MarkAndDelete() {
  Session& s = session();
  if (!tree_->checkBoxes()) {
    Label1_1->setText(QStringLiteral("Select the JOB you want deleted and then click the delete button again"));
    tree_->setCheckBoxes(true);
    return;
  }
  const JobMarks marks = tree_->markedForDeletion();
  const auto done = [this] {
    tree_->setCheckBoxes(false);
    Label1_1->clear();
  };
  if (marks.isEmpty()) return done();
  if (platform::MsgBox(DeleteQuestion(static_cast<int>(marks.jobs.size()), static_cast<int>(marks.bhas.size())),
                       platform::Buttons::YesNo, platform::Icon::Exclamation, QString(), 2,
                       this) != platform::Answer::Yes)
    return done();
  try {
    DeleteJobsAndBHAs(db_, marks.jobs, marks.bhas);
  } catch (const db::DbError& e) {
    platform::MsgBox(DeletionFailedMessage(QStringLiteral("What was marked"), e.message()), platform::Buttons::OK,
                     platform::Icon::Exclamation, QString(), 1, this);
    return done();
  }
  if (marks.jobs.contains(s.context.CurrentJobID, Qt::CaseInsensitive)) s.context.CurrentJobID.clear();
  if (!TDBGrid1[0]->isHidden()) sheets_->Option1_Click();
  if (!TDBGrid1[1]->isHidden()) sheets_->ShowDateDataGRid();
  tree_->FILLTREE();
  HighlightNode(nullptr);
  done();
  if (!marks.bhas.isEmpty()) tree_->SelectJobNode(marks.bhas.last().first);
}

void StartWindow::ShowDailyReport() {
  Session& s = session();
  if (db_.isOpen()) activity::queryDay(db_, s);
  TDBMask1_0->setText(s.context.ReportTime);
  units::LoadJobUnits();
  s.ReportMode = 0;
  arviewer1->show();
  setEnabled(false);
  AlignViewer(true);
  QString reportTime = TDBMask1_0->text();
  if (runReport) runReport(2, s.DailyReportLayout != 0 ? 21 : 0, reportTime);
  TDBMask1_0->setText(reportTime);
  setEnabled(true);
}

void StartWindow::popupTreeMenu(const QString& category) {
  menu_->ShowTreeMenuItems(category);
  SSCommand1_0->setEnabled(true);
  ActiveBar21->popup(QCursor::pos());
}

void StartWindow::requestReport(int reportNumber) {
  QString reportTime = TDBMask1_0->text();
  if (runReport) runReport(2, reportNumber, reportTime);
  TDBMask1_0->setText(reportTime);
}

void StartWindow::connectTreeMenu() {
  TreeMenu& menu = *menu_;
  menu.editJob = [this] { Command1[0]->click(); };
  menu.saveJob = [this] { SCJ->trigger(); };
  menu.sendJob = [this] { SCS->trigger(); };
  menu.hydraulics = [this] {
    const Session& s = session();
    hydraulics::ShowHydraulicsWindow(this, s.context.CurrentJobID, s.context.CurrentBHANumber, true);
  };
  menu.showViewer = [this](bool top) {
    if (!top) {
      TDBGrid1[2]->hide();
      Command2[3]->show();
    }
    arviewer1->show();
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
  menu.showInventory = [this] {
    LayoutGrids(2);
    sheets_->source(2)->requery();
  };
  menu.returnToInventory = [this] {
    arviewer1->hide();
    TDBGrid1[2]->show();
    Command2[3]->hide();
    update();
  };
  for (int i = 0; i < 4; ++i) connect(Command2[i], &QPushButton::clicked, this, [this, i] { menu_->UtilizationClick(i); });
}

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
    Option1[0]->setText(all);
    Option1[1]->setText(current);
  };
  sheets.companyOption = [this](bool visible, bool enabled) {
    Option1[2]->setVisible(visible);
    Option1[2]->setEnabled(enabled);
  };
  sheets.scope = [this] {
    for (int i = 0; i < 3; ++i)
      if (Option1[i]->isChecked()) return static_cast<SheetScope>(i);
    return SheetScope::All;
  };
  sheets.openManufacturers = [this](const QString& group) {
    session().LookupGroup = group;
    auto editor = assets::CreateManufacturersEditor(this);
    editor->setLookupCaller(this, assets::CallerKind::StartWindow);
    editor->setLookupGroup(group);
    assets::ShowLookupEditor(*editor);
  };
  sheets.openLookup = [this](const QString& formCaption, const QString& gridCaption, const QString& sql) {
    auto editor = assets::CreateLookupEditor(this);
    editor->setFormCaption(formCaption);
    editor->setGridCaption(gridCaption);
    editor->setSQLStatement(sql);
    editor->setLookupCaller(this, assets::CallerKind::StartWindow);
    assets::ShowLookupEditor(*editor);
  };
  sheets.buildSummaryTables = [](const QString&) { summary::BuildSummaryTables(); };
  connect(mnuJobView, &QAction::triggered, this, [this] { sheets_->mnuJobView(); });
  connect(mnuDateView, &QAction::triggered, this, [this] { sheets_->ShowDateDataGRid(); });
  connect(mnuBHAInfo, &QAction::triggered, this, [this] { sheets_->mnuBHAInfo(); });
  for (QRadioButton* option : Option1)
    connect(option, &QRadioButton::clicked, this, [this] { sheets_->Option1_Click(); });
  tree_->showJobInventory = [this](const QString& jobId) { sheets_->ShowJobInventory(jobId); };
  menu_->selectUtilizationRow = [this] {
    grid::DataGrid* g = TDBGrid1[2];
    SetToolUtilizationSelection(g->cell(QStringLiteral("Tool Group")).toString(),
                                g->cell(QStringLiteral("Serial Number")).toString());
  };
}

bool StartWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == IMGLOGO && event->type() == QEvent::MouseButtonDblClick) {
    IMGLOGO_DblClick();
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace kelvane::jobs
