/*
 * Builds the conversion window and joins its controls to the tree browser, the exporter and the
 * converter. The controls are made first, then the tree wrapper, the browser and the exporter, and
 * last the data sources are listed and the tree is filled. A click on a planning node fills the
 * labels and the station grid; a right click opens a menu chosen by the browser's band, whose
 * commands put their texts into the entries and can release the convert buttons. Clicks, menu
 * commands and buttons show a PlanError in a message box, and the window stays open.
 */
#include "planconv/PlanConversionWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTreeWidget>

#include "core/data/DataSource.h"
#include "core/format/Number.h"
#include "core/settings/Settings.h"
#include "platform/Dialogs.h"
#include "ui/grid/Column.h"
#include "ui/grid/DataGrid.h"
#include "ui/window/FieldFocus.h"

namespace kelvane::planconv {

namespace {

// The window's positions are kept in twips as its layout gives them.
constexpr int Px(int twips) { return twips / 15; }
// Each value is divided by 15 on its own and the remainder is dropped: 5700 gives 380 pixels, 250
// gives 16.
QRect Twips(int left, int top, int width, int height) { return QRect(Px(left), Px(top), Px(width), Px(height)); }

// The parent owns the label, so callers may ignore the returned pointer for captions that stay
// fixed.
QLabel* MakeLabel(QWidget* parent, const QString& text, int left, int top, int width = 1800, int height = 255) {
  auto* l = new QLabel(text, parent);
  l->setGeometry(Twips(left, top, width, height));
  return l;
}

// Takes a rectangle already in pixels, so callers pass it through Twips; MakeLabel converts its
// twips itself.
QLineEdit* MakeText(QWidget* parent, const QRect& r) {
  auto* t = new QLineEdit(parent);
  t->setGeometry(r);
  return t;
}

// Replaces the button's whole style sheet, so the former colour does not linger.
void Paint(QPushButton* button, const QColor& color) {
  button->setStyleSheet(QStringLiteral("background-color: %1;").arg(color.name()));
}

const QColor kRed(0xFF, 0, 0);
const QColor kGreen(0, 0xFF, 0);

const QString kHelpText = QStringLiteral(
    "The least distance scan will select the nearest 'X' number of wells below the TVD specifed and place "
    "those curves in the Torvish file, beginning with Curve 2 up to Curve 20 .  They are placed in nearest to "
    "furthest order.");

}  // namespace

// The order matters: the exporter is given the browser, the browser is given the tree wrapper, and
// INITSCREEN needs the controls, the wrapper, the browser and the list read by GETCONNECTIONS.
PlanConversionWindow::PlanConversionWindow(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle(QStringLiteral("CompassDB->Torvish1 File Converter"));
  build();
  moTree_ = std::make_unique<cTreeView>();
  browser_ = std::make_unique<PlanTreeBrowser>(converter_, *moTree_);
  exporter_ = std::make_unique<SurveyExporter>(converter_, *browser_);
  buildTreeEditing();
  GETCONNECTIONS();
  INITSCREEN();
}

// Unhooks while the tree widget still exists. The widget is a child of this window and is deleted
// by the base class, after the members are gone.
PlanConversionWindow::~PlanConversionWindow() {
  if (moTree_) moTree_->UnHookCtrl();
}

void PlanConversionWindow::build() {
  central_ = new QWidget(this);
  setCentralWidget(central_);
  resize(Px(15000), Px(13150));

  tvwDialog_ = new QTreeWidget(central_);
  tvwDialog_->setGeometry(Twips(60, 105, 5700, 9945));
  tvwDialog_->setHeaderHidden(true);
  // 150 twips are 10 pixels, so with the 10 added a level is indented by 20 pixels.
  tvwDialog_->setIndentation(Px(10 * 15) + 10);
  tvwDialog_->setRootIsDecorated(true);
  // Mouse events of an item view arrive at its viewport, so a filter on the tree widget itself
  // would miss the right click.
  tvwDialog_->viewport()->installEventFilter(this);
  // browser_ does not exist yet at this point. The handlers read it when the signal comes, by
  // which time the constructor has made it.
  connect(tvwDialog_, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* node) { browser_->ExpandNode(node); });
  connect(tvwDialog_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) {
    // The groups and products of the item store are no places of the planning database.
    if (!ItemOperations::IsItemNode(node)) NodeClick(node);
  });

  MakeLabel(central_, QStringLiteral("Current Selection:"), 5835, 90);
  lblDetails0_ = MakeLabel(central_, QString(), 7530, 105, 7300);
  MakeLabel(central_, QStringLiteral("Full Path: "), 5835, 420);
  lblDetails7_ = MakeLabel(central_, QString(), 7530, 420, 7300);

  auto* frame5 = new QGroupBox(QStringLiteral("Export Data"), central_);
  frame5->setGeometry(Twips(5850, 1335, 6465, 1530));
  combo1_ = new QComboBox(frame5);
  combo1_->setEditable(false);
  combo1_->setGeometry(Twips(90, 240, 5115, 360));
  combo1_->setToolTip(QStringLiteral("You must tab of this Control BEFORE the database is processed."));
  combo1_->installEventFilter(this);
  // `activated` comes only from a choice by the user. INITSCREEN sets the index by code, which
  // therefore does not write the setting.
  connect(combo1_, qOverload<int>(&QComboBox::activated), this, [this](int) { rememberConnection(); });
  command2_ = new QPushButton(QStringLiteral("ODBC"), frame5);
  command2_->setGeometry(Twips(5310, 255, 1005, 285));
  command2_->setToolTip(QStringLiteral("Use this to change the Database file the CFW 2000.0 Single User points to"));
  connect(command2_, &QPushButton::clicked, this, [this] { openOdbcAdministrator(); });
  MakeLabel(frame5, QStringLiteral("PLAN/Proposal"), 45, 750);
  text1_[3] = MakeText(frame5, Twips(1920, 660, 3315, 330));
  MakeLabel(frame5, QStringLiteral("COMPASS DATA"), 75, 1050);
  text1_[4] = MakeText(frame5, Twips(1920, 1050, 4395, 330));

  auto* frame3 = new QGroupBox(QStringLiteral("Import File"), central_);
  frame3->setObjectName(QStringLiteral("Frame3"));
  frame3->setGeometry(Twips(5850, 2880, 6495, 2700));
  MakeLabel(frame3, QStringLiteral("Torvish File:"), 105, 345, 1500);
  text1_[0] = MakeText(frame3, Twips(1620, 330, 3870, 330));
  // `index` is the number runCommand gets, not the place in this table. Number 2, "SCAN", is made
  // further down in its own frame.
  const struct {
    int index;
    const char* caption;
    QRect place;
  } buttons[] = {
      {1, "NEW", Twips(5520, 180, 855, 300)},
      {0, "GET IT", Twips(5520, 510, 855, 300)},
      {3, "CONVERT SITE", Twips(3990, 885, 2415, 390)},
      {4, "CONVERT Defs", Twips(4005, 1305, 2415, 390)},
  };
  for (const auto& b : buttons) {
    command1_[b.index] = new QPushButton(QString::fromLatin1(b.caption), frame3);
    command1_[b.index]->setGeometry(b.place);
  }
  auto* frame4 = new QGroupBox(QStringLiteral("Least Distance Filtering"), frame3);
  frame4->setGeometry(Twips(75, 750, 3900, 960));
  MakeLabel(frame4, QStringLiteral("Begin Scan Below:"), 60, 300, 1700);
  text2_[0] = MakeText(frame4, Twips(1760, 270, 900, 300));
  command1_[2] = new QPushButton(QStringLiteral("SCAN"), frame4);
  command1_[2]->setGeometry(Twips(2760, 255, 1000, 330));
  MakeLabel(frame4, QStringLiteral("Select nearest"), 90, 630, 1500);
  text2_[1] = MakeText(frame4, Twips(1620, 600, 600, 300));
  MakeLabel(frame4, QStringLiteral("wells (<20))"), 2300, 630, 1500);
  connect(text2_[1], &QLineEdit::textChanged, this, [this](const QString& text) {
    // Nineteen wells fill Curve 2 up to Curve 20. Typing 25 sets "19", which raises textChanged
    // once more; 19 is not above 19, so it ends there.
    if (Val(text) > 19) text2_[1]->setText(QStringLiteral("19"));
  });
  // Needs all five buttons to exist, so it has to stay below the making of "SCAN".
  for (int i = 0; i < 5; ++i) {
    const int index = i;
    connect(command1_[i], &QPushButton::clicked, this, [this, index] { runCommand(index); });
  }
  // Converting stays locked, and red, until a site or a proposal curve is chosen from the tree's
  // menu.
  for (int i : {3, 4}) {
    command1_[i]->setEnabled(false);
    Paint(command1_[i], kRed);
  }
  label7_ = new QLabel(kHelpText, frame3);
  label7_->setObjectName(QStringLiteral("Label7"));
  label7_->setGeometry(Twips(90, 1830, 6315, 750));
  label7_->setWordWrap(true);
  label7_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label7_->setAutoFillBackground(true);
  label7_->setStyleSheet(QStringLiteral("background-color: #FFE0C0;"));
  // The help reads from its first line: where this screen's font needs more lines than the
  // box was drawn for, the box and its frame grow downwards instead of cutting the text.
  if (const int needed = label7_->heightForWidth(label7_->width()); needed > label7_->height()) {
    // With the box at 50 pixels and 68 needed, `more` is 18, and the frame grows from 180 to 198.
    const int more = needed - label7_->height();
    label7_->resize(label7_->width(), needed);
    frame3->resize(frame3->width(), frame3->height() + more);
  }

  frame1_ = new QGroupBox(QStringLiteral("Elevation Data"), central_);
  // Gets only its size here; layoutBottom places it.
  frame1_->resize(Px(5115), Px(2460));
  MakeLabel(frame1_, QStringLiteral(" Description"), 120, 300, 1100);
  // The indexes of label1_ follow the caption array in NodeClick, not the order on the screen. A
  // label given another index would show another value.
  label1_[1] = MakeLabel(frame1_, QString(), 1260, 300, 3700);
  label1_[2] = MakeLabel(frame1_, QString(), 1260, 600, 3700);
  MakeLabel(frame1_, QStringLiteral("Elevation"), 120, 900, 1100);
  label1_[0] = MakeLabel(frame1_, QString(), 1260, 900, 1400);
  MakeLabel(frame1_, QStringLiteral("Water Depth"), 2660, 900, 1300);
  label1_[5] = MakeLabel(frame1_, QString(), 3960, 900, 1100);
  auto* frame2 = new QGroupBox(QStringLiteral("Wellhead Surface Location"), frame1_);
  frame2->setGeometry(Twips(120, 1260, 4875, 1080));
  MakeLabel(frame2, QStringLiteral("Northing"), 120, 330, 1000);
  label1_[3] = MakeLabel(frame2, QString(), 1200, 330, 3500);
  MakeLabel(frame2, QStringLiteral("Easting"), 120, 660, 1000);
  label1_[4] = MakeLabel(frame2, QString(), 1200, 660, 3500);

  // The station grid of the clicked definitive survey.
  stations_ = new data::DataSource(this);
  // showStations writes by column number, so this order has to match the order of the values in a
  // StationRow.
  stations_->setMemoryTable(QStringList{QStringLiteral("MD"), QStringLiteral("INC"), QStringLiteral("AZM"),
                                        QStringLiteral("TVD"), QStringLiteral("NS"), QStringLiteral("EW")});
  stations_->setReadOnly(true);
  grid_ = new grid::DataGrid(central_);
  grid_->setDataSource(stations_);
  // The loop below formats the columns that exist now, so the data source must be set and the
  // columns built before it.
  grid_->rebuildColumns();
  grid_->setAllowAddNew(false);
  grid_->setAllowUpdate(false);
  grid_->setAllowDelete(false);
  grid_->setCaptionVisible(false);
  const QStringList captions{QStringLiteral("MD"),  QStringLiteral("INC"), QStringLiteral("AZM"),
                             QStringLiteral("TVD"), QStringLiteral("NS"),  QStringLiteral("EW")};
  for (int i = 0; i < grid_->columnCount(); ++i) {
    grid::Column* column = grid_->column(i);
    column->setAlignment(Qt::AlignCenter);
    column->setNumberFormat(QStringLiteral("0.00"));
    // value() gives an empty caption for a column beyond the list, where operator[] would be out
    // of range.
    column->setCaption(captions.value(i));
    column->setWidthTwips(2400);
  }
  layoutBottom();
}

void PlanConversionWindow::layoutBottom() {
  // The grid keeps its height along the bottom; the tree and the elevation frame end on it.
  const int gridHeight = Px(2535);
  // The grid is 169 pixels high and its top is held at 499 or lower down. A central height of 876
  // gives 707; a height of 600 would give 431, so 499 is taken and the grid reaches past the lower
  // edge.
  const int gridTop = qMax(Px(10485) - 200, central_->height() - gridHeight);
  grid_->setGeometry(0, gridTop, central_->width(), gridHeight);
  tvwDialog_->resize(tvwDialog_->width(), qMax(40, gridTop - tvwDialog_->y()));
  // Uses the tree's width and the frame's own height: with the grid at 707 and a frame of 164
  // pixels, the frame starts at x 386 and y 543.
  frame1_->move(tvwDialog_->x() + tvwDialog_->width() + Px(30), gridTop - frame1_->height());
}

void PlanConversionWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // Skips a resize that comes before build() has made the grid.
  if (grid_) layoutBottom();
}

// The first two cases only react to the event and do not consume it. treeEditFilter still sees it
// afterwards and alone decides whether it stops here.
bool PlanConversionWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == combo1_ && LeavesField(watched, event)) {
    // Only when the focus goes elsewhere in the window: not to the list's own popup, nor to
    // another program and back.
    refreshScreen();
  } else if (watched == tvwDialog_->viewport() && event->type() == QEvent::MouseButtonRelease) {
    // The cast is valid because the event type was tested just before.
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::RightButton) showPopup(mouse->globalPosition().toPoint());
  }
  if (treeEditFilter(watched, event)) return true;
  return QMainWindow::eventFilter(watched, event);
}

// Keeps the names in dataSources_ as well, since INITSCREEN loads the tree from that list and not
// from the combo box.
void PlanConversionWindow::GETCONNECTIONS() {
  dataSources_ = OdbcDataSourceNames();
  combo1_->clear();
  combo1_->addItems(dataSources_);
}

// Starts the tree afresh; it also runs when the focus leaves the data source list and after the
// ODBC administrator. The control is hooked first, and drawing stays off until the tree is filled.
void PlanConversionWindow::INITSCREEN() {
  moTree_->HookCtrl(tvwDialog_);
  moTree_->Redraw(false);
  // The check box may not exist, in which case dragging is off.
  moTree_->setDragEnabled(chkDialog_[0] && chkDialog_[0]->isChecked());
  moTree_->ClearTreeView();
  // The data source chosen in the settings shows in the list when it is there.
  const QString dsn = ReadCompassConnection();
  const int at = combo1_->findText(dsn, Qt::MatchExactly);
  // A saved name that is not in the list leaves the present choice as it is.
  if (at >= 0) combo1_->setCurrentIndex(at);
  browser_->ReloadTree(dataSources_);
  moTree_->setContextMenuMode(1);
  moTree_->Redraw(true);
}

// Saves at the moment of choice, before the focus leaves the list and the screen is set up again
// from the settings.
void PlanConversionWindow::rememberConnection() {
  WriteINI(kSettingsFile, QStringLiteral("DATABASE"), QStringLiteral("COMPASSCONNECTION"), combo1_->currentText());
}

void PlanConversionWindow::refreshScreen() { INITSCREEN(); }

void PlanConversionWindow::openOdbcAdministrator() {
  // The ODBC administrator of this platform, when one is installed.
  QString program;
  // The first program found on the search path wins, so the order of the names is the order of
  // preference.
  for (const char* name : {"ODBCConfig", "odbcad32", "odbcad32.exe"}) {
    program = QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (!program.isEmpty()) break;
  }
  if (program.isEmpty()) {
    platform::MsgBox(QStringLiteral("No ODBC administrator program is installed. The data sources are defined in "
                                    "the ODBC configuration files (odbc.ini; \"odbcinst -j\" names them)."),
                     platform::Buttons::OK, platform::Icon::Information);
  } else {
    try {
      ShellAndWait(program, {}, platform::WindowStyle::NormalFocus);
    } catch (const platform::ProcessError& e) {
      platform::MsgBox(e.message(), platform::Buttons::OK, platform::Icon::Exclamation);
    }
  }
  // Reached whether the administrator ran, failed to start or was not found; the tree is loaded
  // again in each case.
  INITSCREEN();
  show();
}

void PlanConversionWindow::runCommand(int index) {
  // The exporter reports through these two callbacks and needs no knowledge of the controls: one
  // shows a file path, the other shows a text in the plan entry and locks it.
  const ExportView view{[this](const QString& path) { text1_[0]->setText(path); },
                        [this](const QString& text) {
                          text1_[3]->setText(text);
                          text1_[3]->setEnabled(false);
                        }};
  try {
    switch (index) {
      case 0: {
        QString folder = ReadINI(kSettingsFile, QStringLiteral("Torvish"), QStringLiteral("Torvishdirectory"));
        // Qt's paths use forward slashes, so a stored "C:\Data" becomes "C:/Data".
        folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
        const QString path = platform::GetOpenFileName(QStringLiteral("Torvish File"), folder,
                                                       QStringLiteral("Torvish File (*.svy)|*.svy"), this);
        // Leaves the entry and the loaded document as they were.
        if (path.isEmpty()) return;  // cancelled
        text1_[0]->setText(path);
        converter_.Document.Read(path);
        break;
      }
      case 3: exporter_->ExportSite(view); break;
      case 4: exporter_->ExportCheckedDefinitives(QStringLiteral("Mysurvey.svy"), view); break;
      default: break;  // "NEW" and "SCAN" have no action
    }
  } catch (const PlanError& e) {
    platform::MsgBox(e.description(), platform::Buttons::OK, platform::Icon::None, QString(), 1, this);
  } catch (const platform::ProcessError& e) {
    platform::MsgBox(e.message(), platform::Buttons::OK, platform::Icon::None, QString(), 1, this);
  }
  // Runs after a success and after a caught error alike, so that the window can be used and is in
  // front again.
  setEnabled(true);
  activateWindow();
}

void PlanConversionWindow::enableConvertButtons() {
  for (int i : {3, 4}) {
    command1_[i]->setEnabled(true);
    Paint(command1_[i], kGreen);
  }
}

void PlanConversionWindow::MenuCommand(const QString& tool) {
  // The tools are compared in capitals, so "mnuSite" from the popup matches "MNUSITE".
  const QString name = tool.toUpper();
  try {
    if (name == QLatin1String("MNUSITE")) {
      // The command runs before the entry is touched. If it throws a PlanError, the entry keeps
      // its text and the convert buttons keep their state.
      text1_[3]->setText(exporter_->SiteCommand());
      text1_[3]->setEnabled(false);
      enableConvertButtons();
    } else if (name == QLatin1String("MNUDEFINITIVE")) {
      text1_[3]->setText(exporter_->DefinitiveCommand());
      text1_[3]->setEnabled(false);
    } else if (name == QLatin1String("MNUMAKEDEFPROPOSAL")) {
      // The proposal goes to the second entry, so it can stand beside the text that the other
      // commands put into the first.
      text1_[4]->setText(exporter_->ProposalCommand());
      text1_[4]->setEnabled(false);
      enableConvertButtons();
    } else if (name == QLatin1String("MNUFIELD")) {
      text1_[3]->setText(exporter_->FieldCommand());
      text1_[3]->setEnabled(false);
    }
  } catch (const PlanError& e) {
    platform::MsgBox(e.description(), platform::Buttons::OK, platform::Icon::Exclamation, QString(), 1, this);
  }
}

void PlanConversionWindow::showPopup(const QPoint& globalPos) {
  const QString band = browser_->PopupBand();
  // An empty band means that there is no menu to offer.
  if (band.isEmpty()) return;
  QMenu menu(this);
  auto add = [&](const QString& caption, const QString& tool) {
    // `tool` is captured by value, because the action fires after this call has returned and its
    // argument is gone.
    menu.addAction(caption, this, [this, tool] { MenuCommand(tool); });
  };
  if (band == QLatin1String("Band1")) {
    add(QStringLiteral("Compass Site->Torvish .svy file"), QStringLiteral("mnuSite"));
  } else if (band == QLatin1String("Band2")) {
    add(QStringLiteral("Send to Torvish1 Curve"), QStringLiteral("mnuDefinitive"));
    add(QStringLiteral("Set as Torvish Proposal Curve"), QStringLiteral("mnuMakeDefProposal"));
  } else if (band == QLatin1String("Band4")) {
    menu.setTitle(QStringLiteral("Send Field to Torvish1"));
    add(QStringLiteral("Process All Definitive Field-Level Surveys"), QStringLiteral("mnuField"));
  } else if (band == QLatin1String("Band5")) {
    add(QStringLiteral("Transfer all Wellhead paths"), QStringLiteral("mnuSlot"));
  }
  // Blocks until the menu is closed, so the menu can live on the stack; a chosen command runs
  // before this returns.
  menu.exec(globalPos);
}

void PlanConversionWindow::NodeClick(QTreeWidgetItem* node) {
  try {
    // If this throws, no label has been changed yet.
    const NodeClickResult r = browser_->NodeClick(node);
    lblDetails0_->setText(r.Detail);
    lblDetails7_->setText(r.FullPath);
    // Elevation and stations are replaced only when this click read them. Otherwise the values of
    // an earlier click stay on show.
    if (r.ElevationRead) {
      const ElevationData& e = r.Elevation;
      const QString captions[6] = {e.Elevation, e.Description, e.DatumName, e.Northing, e.Easting, e.WaterDepth};
      for (int i = 0; i < 6; ++i) label1_[i]->setText(captions[i]);
    }
    if (r.StationsRead) showStations(r.Stations);
  } catch (const PlanError& e) {
    // A lost connection or a damaged table is told; the window stays in use.
    platform::MsgBox(e.description(), platform::Buttons::OK, platform::Icon::Exclamation, QString(), 1, this);
  }
}

void PlanConversionWindow::showStations(const std::vector<StationRow>& rows) {
  // Sets the row count first, so that the writes below hit existing rows and rows of a longer
  // survey before do not remain. An empty survey leaves an empty grid.
  stations_->resizeMemoryTable(static_cast<int>(rows.size()));
  for (int r = 0; r < static_cast<int>(rows.size()); ++r)
    for (int f = 0; f < 6; ++f) stations_->setMemoryValue(r, f, rows[r][f]);
  grid_->view()->viewport()->update();
}

}  // namespace kelvane::planconv
