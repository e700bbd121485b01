/*
 * Runs the hydraulics window: it loads one BHA with its inputs, jets and casing, lets the user
 * edit them, and recalculates pressures, flows or nozzle sizes. The working data lives in work_,
 * slot 1; boxes and grids are views that are filled from it and write back to it. An edit goes
 * through leaveField(), jetMoved() or editBHACell() to Calculate(), which checks the inputs, runs
 * the engine and refills the views. loading_, calculating_ and settingJets_ keep changes made by
 * the code from being taken for edits. Jets and BHA items are stored as they change, the other
 * inputs on leaving.
 */
#include "hydraulics/window/HydraulicsWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "assets/Catalogue.h"
#include "core/db/Database.h"
#include "core/format/Drilling.h"
#include "core/format/Format.h"
#include "core/format/Number.h"
#include "core/hydraulics/Engine.h"
#include "core/hydraulics/Geometry.h"
#include "core/hydraulics/Jets.h"
#include "core/hydraulics/MudProps.h"
#include "core/hydraulics/Optimisation.h"
#include "core/hydraulics/Summary.h"
#include "core/settings/Settings.h"
#include "core/units/UnitSet.h"
#include "core/units/Units.h"
#include "hydraulics/report/HydraulicsReport.h"
#include "hydraulics/window/MotorDataDialog.h"
#include "hydraulics/window/PumpInfoDialog.h"
#include "hydraulics/window/RotarySteerableDataDialog.h"
#include "jobs/records/Casing.h"
#include "jobs/records/CasingGrid.h"
#include "platform/Dialogs.h"
#include "reports/common/TranslateReport.h"
#include "ui/grid/DataGrid.h"
#include "ui/grid/DropDown.h"
#include "ui/grid/GridLayoutFile.h"
#include "ui/openers/Openers.h"
#include "ui/report/CustomPreviewWindow.h"
#include "ui/report/ReportViewer.h"
#include "ui/translate/TranslateForm.h"
#include "ui/window/DatabaseError.h"
#include "ui/window/FieldFocus.h"
#include "ui/window/KeyFilters.h"
#include "ui/window/Placement.h"

namespace kelvane::hydraulics {

using platform::Buttons;
using platform::Icon;
using units::Quantity;

namespace {

const QString kGeneralTab = QStringLiteral("General Input");
const QString kSummaryLayout = QStringLiteral("gridhyd.grd");
const QString kSurfaceCases = QStringLiteral("SURCASES.HTM");
// The chart of the report's optimisation image (5400 x 1700 twips) at 144 dpi.
constexpr int kChartWidth = 540;
// A twip is 1/1440 inch, so the sizes come from 5400 / 1440 * 144 = 540 and 1700 / 1440 * 144 =
// 170.
constexpr int kChartHeight = 170;

const units::UnitSet& Units() { return units::UnitSets()[1]; }
// Jets and TFA are multiplied by this factor to show them in the job's unit, and a typed TFA is
// divided by it. A factor of 1.0 means both units are the same, which the code uses to choose
// formats and titles.
double UF(Quantity q) { return Units().UnitFactor(q); }

// Entry formats of the boxes (the text shown when a box takes the focus); empty: as typed.
QString EntryFormat(const QString& name) {
  // The formatted text is also what leaveField() reads back, so the decimals given here limit the
  // precision of a value once its box has been visited.
  if (name == field::Flow) return QStringLiteral("#.0");
  if (name == field::Depth || name == field::HoleDiameter || name == field::MotorDrop || name == field::MWDDrop ||
      name == field::MotorLoss)
    return QStringLiteral("#.00");
  if (name == field::SurfaceCase) return QStringLiteral("0");
  return QString();
}

// The rows belong to the parent through Qt's object tree, so nobody has to delete them.
data::DataSource* MemoryRows(QObject* parent, const QStringList& fields) {
  auto* rows = new data::DataSource(parent);
  rows->setMemoryTable(fields);
  return rows;
}

grid::DataGrid* MemoryGrid(QWidget* parent, data::DataSource* rows, const QString& name, const QString& caption) {
  auto* g = new grid::DataGrid(parent);
  g->setObjectName(name);
  g->setDataSource(rows);
  // The columns are built from the data source here, so callers can go straight on to column(i)
  // for widths, colours and alignment.
  g->rebuildColumns();
  g->setAllowAddNew(false);
  g->setAllowDelete(false);
  g->setCaption(caption);
  g->setFontSize(10);
  return g;
}

void FillRows(data::DataSource* rows, const QVector<QStringList>& cells) {
  // The table is first cut or grown to the number of rows, so rows of an earlier, longer result do
  // not stay behind.
  rows->resizeMemoryTable(static_cast<int>(cells.size()));
  for (int r = 0; r < cells.size(); ++r)
    for (int c = 0; c < cells[r].size(); ++c) rows->setMemoryValue(r, c, cells[r][c]);
}

}  // namespace

// ---- construction --------------------------------------------------------------------------

HydraulicsWindow::HydraulicsWindow(QWidget* parent)
    : QDialog(parent), session_(session()), work_(hydraulics::workspace()) {
  setObjectName(QStringLiteral("HYDRAULICS"));
  setModal(true);
  resize(1180, 860);
  auto* layout = new QVBoxLayout(this);
  SSTab1 = new QTabWidget(this);
  SSTab1->setObjectName(QStringLiteral("SSTab1"));
  layout->addWidget(SSTab1, 3);
  const QStringList tabNames{QStringLiteral("Tables"), kGeneralTab, QStringLiteral("Pressure Drops"),
                             QStringLiteral("Casing Info"), QStringLiteral(" Annular Geometry")};
  QVector<QWidget*> pages;
  // The page order is fixed: the builders below take pages by position, index 1 is where the
  // window opens and where missing inputs are shown, and index 3 is the casing page.
  for (const QString& name : tabNames) {
    auto* page = new QWidget(SSTab1);
    SSTab1->addTab(page, name);
    pages << page;
  }
  buildTables(pages[0]);
  buildGeneral(pages[1]);
  buildPressureDrops(pages[2]);
  buildCasing(pages[3]);
  buildAnnular(pages[4]);
  auto* bottom = new QWidget(this);
  layout->addWidget(bottom, 2);
  buildBottom(bottom);
  // Connected only after all pages and the bottom area are built. Adding the first tab already
  // changes the current index, and the handler needs lblReminder and casingRows_ to exist.
  connect(SSTab1, &QTabWidget::currentChanged, this, [this](int index) {
    lblReminder->setVisible(index == 3);
    if (index == 3) casingRows_->requery();
  });
  TranslateForm(this);
  CentreOnScreen(this);
  // Loading comes last because it fills widgets that the builders have to create first.
  load();
}

HydraulicsWindow::~HydraulicsWindow() = default;

QLineEdit* HydraulicsWindow::addInput(QWidget* page, QGridLayout* grid, int row, int col, const QString& name,
                                      const QString& caption, KeyFilterKind kind) {
  auto* label = new QLabel(caption, page);
  // The label takes the box's name with its first three characters replaced by "lbl".
  label->setObjectName(QStringLiteral("lbl") + name.mid(3));
  auto* box = new QLineEdit(page);
  box->setObjectName(name);
  box->setAlignment(Qt::AlignRight);
  box->setMaximumWidth(110);
  InstallKeyFilter(box, kind);
  box->installEventFilter(this);
  grid->addWidget(label, row, col);
  grid->addWidget(box, row, col + 1);
  // eventFilter() finds a box here by its object name, so the key and the object name must stay
  // the same; otherwise the box would no longer react to gaining or losing focus.
  inputs_.insert(name, box);
  captions_.insert(name, label);
  return box;
}

void HydraulicsWindow::buildTables(QWidget* page) {
  auto* layout = new QHBoxLayout(page);
  auto* frame = new QGroupBox(QStringLiteral("Choose Mud Type"), page);
  frame->setObjectName(QStringLiteral("fraMudType"));
  auto* v = new QVBoxLayout(frame);
  const QStringList options{QStringLiteral("Gel - Water"), QStringLiteral("Invert Oil Based"),
                            QStringLiteral("Oil-Based")};
  for (int i = 0; i < 3; ++i) {
    optMud[static_cast<std::size_t>(i)] = new QRadioButton(options[i], frame);
    optMud[static_cast<std::size_t>(i)]->setObjectName(QStringLiteral("optMud%1").arg(i));
    v->addWidget(optMud[static_cast<std::size_t>(i)]);
    // clicked() comes from the user and not from setChecked(), so the setChecked() inside
    // chooseMudTable() does not call it again.
    connect(optMud[static_cast<std::size_t>(i)], &QRadioButton::clicked, this, [this, i] { chooseMudTable(i); });
  }
  v->addStretch();
  layout->addWidget(frame);
  mudRows_ = new data::DataSource(this);
  mudRows_->setReadOnly(true);
  grdMud = new grid::DataGrid(page);
  grdMud->setObjectName(QStringLiteral("grdMud"));
  grdMud->setAllowAddNew(false);
  grdMud->setAllowUpdate(false);
  grdMud->setAllowDelete(false);
  grdMud->setFontSize(10);
  layout->addWidget(grdMud, 1);
}

void HydraulicsWindow::buildGeneral(QWidget* page) {
  auto* layout = new QGridLayout(page);
  auto* inputs = new QGroupBox(QStringLiteral("Flow, Pressure and Mud"), page);
  inputs->setObjectName(QStringLiteral("fraInputs"));
  auto* g = new QGridLayout(inputs);
  const units::UnitSet& u = Units();
  auto paren = [](const QString& t) { return QStringLiteral(" (") + t + QLatin1Char(')'); };
  addInput(inputs, g, 0, 0, field::Flow, QStringLiteral("Flow") + paren(u.UnitLabel(Quantity::FLOWRATE)));
  addInput(inputs, g, 1, 0, field::Pressure, QStringLiteral("Pressure") + paren(u.UnitLabel(Quantity::PRESSURE)));
  addInput(inputs, g, 2, 0, field::Depth, QStringLiteral("Depth") + paren(u.UnitLabel(Quantity::LENGTH)));
  // leaveField() looks at the kind of this filter to decide whether the text is read as a size, so
  // changing the kind also changes how the entry is read.
  addInput(inputs, g, 3, 0, field::HoleDiameter, QStringLiteral("Hole Diam.") + paren(u.UnitLabel(Quantity::OD)),
           KeyFilterKind::NumericSize);
  addInput(inputs, g, 0, 2, field::PV, QStringLiteral("PV") + paren(u.UnitName(Quantity::VISCOSITY)));
  addInput(inputs, g, 1, 2, field::MudWeight, QStringLiteral("Wt") + paren(u.UnitName(Quantity::DENSITY)));
  addInput(inputs, g, 2, 2, field::YieldPoint, QStringLiteral("Yield PT."));
  addInput(inputs, g, 3, 2, field::NumJets, QStringLiteral("# JETS"));
  addInput(inputs, g, 4, 2, field::TFA, QStringLiteral("TFA"))->setMaximumWidth(140);
  layout->addWidget(inputs, 0, 0);

  auto* controls = new QGroupBox(QStringLiteral("Controls"), page);
  controls->setObjectName(QStringLiteral("fraControls"));
  auto* c = new QVBoxLayout(controls);
  const QStringList modes{QStringLiteral("SOLVE FLOW"), QStringLiteral("SOLVE PRESSURE"),
                          QStringLiteral("SOLVE FOR TFA")};
  for (int i = 0; i < 3; ++i) {
    optSolve[static_cast<std::size_t>(i)] = new QRadioButton(modes[i], controls);
    optSolve[static_cast<std::size_t>(i)]->setObjectName(QStringLiteral("optSolve%1").arg(i));
    c->addWidget(optSolve[static_cast<std::size_t>(i)]);
    connect(optSolve[static_cast<std::size_t>(i)], &QRadioButton::clicked, this, [this, i] { chooseSolveMode(i); });
  }
  cboModel = new QComboBox(controls);
  cboModel->setObjectName(QStringLiteral("cboModel"));
  cboModel->addItems({kBinghamText, kPowerLaw1Text});
  c->addWidget(cboModel);
  // activated() fires for a choice by the user only, so chooseModel() can set the combo box text
  // without being called again.
  connect(cboModel, &QComboBox::activated, this, [this](int index) { chooseModel(cboModel->itemText(index)); });
  layout->addWidget(controls, 0, 1);

  fraJets = new QGroupBox(QStringLiteral("JETS in 1/32nds"), page);
  fraJets->setObjectName(QStringLiteral("fraJets"));
  auto* j = new QGridLayout(fraJets);
  j->setVerticalSpacing(2);
  j->setRowStretch(4, 1);
  for (int i = 0; i < 10; ++i) {
    auto* bar = new QScrollBar(Qt::Horizontal, fraJets);
    bar->setObjectName(QStringLiteral("HScroll%1").arg(i));
    // The bar's position is an index into NozzleSizeTable(), not a size, so the range must end at
    // kNozzleSizes - 1.
    bar->setRange(0, kNozzleSizes - 1);
    bar->setSingleStep(1);
    bar->setPageStep(5);
    bar->setMinimumWidth(60);
    auto* label = new QLabel(fraJets);
    label->setObjectName(QStringLiteral("lblJet%1").arg(i));
    label->setAlignment(Qt::AlignCenter);
    // Two rows of five, each bar with its label below it: jet 7 has its bar in row 2, column 2 and
    // its label in row 3, column 2.
    j->addWidget(bar, (i / 5) * 2, i % 5);
    j->addWidget(label, (i / 5) * 2 + 1, i % 5);
    jetBars[static_cast<std::size_t>(i)] = bar;
    jetLabels[static_cast<std::size_t>(i)] = label;
    // valueChanged also fires when showJetControls() or moveJet() sets a bar; settingJets_ marks
    // those cases so they are not handled as a move by the user.
    connect(bar, &QScrollBar::valueChanged, this, [this, i](int value) {
      if (!settingJets_) jetMoved(i, value, true);
    });
  }
  layout->addWidget(fraJets, 1, 0, 1, 2);

  summaryRows_ = MemoryRows(this, {QStringLiteral("ITEM"), QStringLiteral("Value"), QStringLiteral("Units")});
  summaryRows_->setReadOnly(true);
  grdSummary = MemoryGrid(page, summaryRows_, QStringLiteral("grdSummary"), QStringLiteral("Hydraulic Summary"));
  grdSummary->setCaptionColors(QColor(Qt::white), QColor(0, 0, 255));
  grdSummary->setAllowUpdate(false);
  grdSummary->column(1)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  for (int i = 0; i < 3; ++i) grdSummary->column(i)->setWidthTwips(i == 0 ? 1800 : 1300);
  // The layout is written to its file whenever it changes, and load() reads it back at the next
  // opening.
  grdSummary->events.layoutChanged = [this](grid::LayoutChange) {
    grid::SaveLayout(*grdSummary, AppPathFile(kSummaryLayout));
  };
  layout->addWidget(grdSummary, 0, 2, 2, 1);

  auto* opt = new QGroupBox(QStringLiteral("Bit Optimization"), page);
  opt->setObjectName(QStringLiteral("fraOptimize"));
  auto* o = new QGridLayout(opt);
  chkOptimize = new QCheckBox(QStringLiteral("Do Optimization"), opt);
  chkOptimize->setObjectName(QStringLiteral("chkOptimize"));
  Command3D2 = new QPushButton(QStringLiteral("Optimize Bit"), opt);
  Command3D2->setObjectName(QStringLiteral("Command3D2"));
  Command3D2->setEnabled(false);
  Picture1_0 = new QLabel(opt);
  Picture1_0->setObjectName(QStringLiteral("Picture1_0"));
  Picture1_0->setFixedSize(kChartWidth, kChartHeight);
  Picture1_0->setFrameShape(QFrame::Box);
  Picture1_0->setVisible(false);
  Picture1_0->installEventFilter(this);
  o->addWidget(chkOptimize, 0, 0);
  o->addWidget(Command3D2, 0, 1);
  o->addWidget(Picture1_0, 1, 0, 1, 3);
  for (int i = 0; i < 2; ++i) {
    auto* panel = new QPushButton(opt);
    panel->setObjectName(QStringLiteral("Panel3D3_%1").arg(i));
    panel->setFlat(true);
    panel->setStyleSheet(i == 0 ? QStringLiteral("color: red; text-align: left")
                                : QStringLiteral("color: blue; text-align: left"));
    o->addWidget(panel, 2 + i, 0, 1, 3);
    Panel3D3[static_cast<std::size_t>(i)] = panel;
    connect(panel, &QPushButton::clicked, this, [this, i] {
      // In SOLVE FOR TFA a click takes the flow rate of that maximum.
      if (work_.State.SolveMode != kSolveForTFA) return;
      const BitOptimisation& o = work_.State.Optimisation;
      HydraulicsInput& in = work_.Inputs[1];
      // The first panel takes the flow of the largest hydraulic horsepower, the second that of the
      // largest impact. The optimisation holds flows in oilfield units, so the value is converted
      // before it becomes an input.
      in.FlowRate = ToJobUnits(i == 0 ? o.MaxHHPFlow : o.MaxImpactFlow, Units(), Quantity::FLOWRATE);
      inputs_[field::Flow]->setText(Format(in.FlowRate, QStringLiteral("#.00")));
      Calculate();
    });
  }
  // toggled() also fires when the box is set by code. Ticking it runs the sweep at once, and
  // clearing it only hides the chart.
  connect(chkOptimize, &QCheckBox::toggled, this, [this](bool on) {
    Command3D2->setEnabled(on);
    Picture1_0->setVisible(on);
    if (on) optimize();
  });
  connect(Command3D2, &QPushButton::clicked, this, [this] { optimize(); });
  layout->addWidget(opt, 2, 0, 1, 3);
  layout->setColumnStretch(2, 1);
}

void HydraulicsWindow::buildPressureDrops(QWidget* page) {
  auto* layout = new QHBoxLayout(page);
  rtfCases = new QTextBrowser(page);
  rtfCases->setObjectName(QStringLiteral("RichTextBox1"));
  layout->addWidget(rtfCases, 2);
  auto* drops = new QGroupBox(QStringLiteral("Pressure Drops"), page);
  drops->setObjectName(QStringLiteral("fraDrops"));
  auto* g = new QGridLayout(drops);
  addInput(drops, g, 0, 0, field::MotorDrop, QStringLiteral("Motor Drop"));
  addInput(drops, g, 1, 0, field::MWDDrop, QStringLiteral("MWD Drop"));
  addInput(drops, g, 2, 0, field::SurfaceCase, QStringLiteral("Surface CASE"));
  addInput(drops, g, 3, 0, field::MotorLoss, QStringLiteral("Motor % Loss"));
  g->setRowStretch(4, 1);
  layout->addWidget(drops, 1);
}

void HydraulicsWindow::buildCasing(QWidget* page) {
  auto* layout = new QVBoxLayout(page);
  // The grid gets no data source yet: the database is opened in load(), which then attaches these
  // rows and sets up the columns.
  casingRows_ = new data::DataSource(this);
  SSGrid2 = new grid::DataGrid(page);
  SSGrid2->setObjectName(QStringLiteral("SSGrid2"));
  SSGrid2->setCaption(QStringLiteral("Casing Profile for Job"));
  SSGrid2->setHeaderLines(2);
  SSGrid2->setAllowAddNew(true);
  SSGrid2->setAllowDelete(true);
  layout->addWidget(SSGrid2, 1);
  auto* row = new QHBoxLayout;
  auto* sort = new QPushButton(QStringLiteral("Sort"), page);
  sort->setObjectName(QStringLiteral("cmdSort"));
  connect(sort, &QPushButton::clicked, this, [this] { sortCasing(); });
  row->addWidget(sort);
  row->addStretch();
  layout->addLayout(row);
  SSDropDown1 = new grid::DropDown(this);
  SSDropDown1->setObjectName(QStringLiteral("SSDropDown1"));
}

void HydraulicsWindow::buildAnnular(QWidget* page) {
  auto* layout = new QVBoxLayout(page);
  // These columns must keep the order in which AnnularGridRows() gives its cells, as FillRows()
  // copies by position.
  annularRows_ = MemoryRows(this, {QStringLiteral("Section"), QStringLiteral("From Depth"), QStringLiteral("To Depth"),
                                   QStringLiteral("Length"), QStringLiteral("Pressure"), QStringLiteral("Velocity"),
                                   QStringLiteral("Type Flow")});
  annularRows_->setReadOnly(true);
  grdAnnular = MemoryGrid(page, annularRows_, QStringLiteral("grdAnnular"), QStringLiteral("Annular Pressure Drops"));
  grdAnnular->setAllowUpdate(false);
  grdAnnular->setHeaderLines(2);
  layout->addWidget(grdAnnular);
}

void HydraulicsWindow::buildBottom(QWidget* area) {
  auto* layout = new QVBoxLayout(area);
  layout->setContentsMargins(0, 0, 0, 0);
  QStringList fields;
  for (int i = 0; i < kBHAGridColumns; ++i) fields << QStringLiteral("C%1").arg(i);
  bhaRows_ = MemoryRows(this, fields);
  grdBHA = MemoryGrid(area, bhaRows_, QStringLiteral("grdBHA"), QStringLiteral("BHA Details and Pressure Drops"));
  grdBHA->setHeaderLines(2);
  for (int i = 0; i < kBHAGridColumns; ++i) {
    grid::Column* col = grdBHA->column(i);
    col->setWidthTwips(1600);
    col->setLocked(!BHAGridColumnEditable(i));
    // The colour tells the user what can be typed into: black for the item's name column, blue for
    // editable columns and red for locked ones.
    col->setForeColor(i == 0 ? QColor(Qt::black) : BHAGridColumnEditable(i) ? QColor(0, 0, 255) : QColor(255, 0, 0));
    if (i > 0) col->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Columns 1 and 2 are the outer and inner diameter and accept fractions; the columns after
    // them take plain numbers.
    if (i == 1 || i == 2) col->setKeyFilter(grid::KeyFilter::Fraction());
    else if (i > 2) col->setKeyFilter(grid::KeyFilter::Numeric());
    const QString saved = ReadINI(kSettingsFile, QStringLiteral("BHA"), QStringLiteral("HLC") + QString::number(i));
    // Val() gives 0 for a missing entry, in which case the default width of 1600 stays.
    if (Val(saved) > 0) col->setWidthTwips(static_cast<int>(Val(saved)));
  }
  grdBHA->events.layoutChanged = [this](grid::LayoutChange change) {
    // Other layout changes are ignored, as only the widths are kept for this grid.
    if (change != grid::LayoutChange::ColumnResized) return;
    for (int i = 0; i < kBHAGridColumns; ++i)
      WriteINI(kSettingsFile, QStringLiteral("BHA"), QStringLiteral("HLC") + Format(i, QStringLiteral("#")),
               QString::number(grdBHA->column(i)->widthTwips()));
  };
  grdBHA->events.beforeColUpdate = [this](int column, const QVariant&, bool& cancel) {
    if (column != 1 && column != 2) return;
    // A size that is no number is refused in the window's own words, the text kept to mend.
    const QString problem = DimensionProblem(grdBHA->pendingValue().toString(), column == 1);
    if (problem.isEmpty()) return;
    platform::MsgBox(problem, Buttons::OK, Icon::Exclamation, windowTitle(), 1, this);
    grdBHA->keepTypedText();
    cancel = true;
  };
  grdBHA->events.afterColUpdate = [this](int column) {
    const int row = grdBHA->row();
    // Row and text are copied before commitRow(), because the deferred call runs later, when the
    // current row or cell may have changed.
    const QString text = grdBHA->cell(column).toString();
    grdBHA->commitRow();
    // editBHACell() refills the whole grid, so it waits for the next turn of the event loop, when
    // the grid has finished handling this edit.
    QTimer::singleShot(0, this, [this, row, column, text] { editBHACell(row, column, text); });
  };
  layout->addWidget(grdBHA, 1);
  auto* buttons = new QHBoxLayout;
  auto* calc = new QPushButton(QStringLiteral("&Calculate"), area);
  calc->setObjectName(QStringLiteral("cmdCalculate"));
  connect(calc, &QPushButton::clicked, this, [this] { Calculate(); });
  auto* print = new QPushButton(QStringLiteral("&PRINT"), area);
  print->setObjectName(QStringLiteral("cmdPrint"));
  connect(print, &QPushButton::clicked, this, [this] { this->print(); });
  auto* back = new QPushButton(QStringLiteral("Goto BHA's"), area);
  back->setObjectName(QStringLiteral("cmdGotoBHA"));
  connect(back, &QPushButton::clicked, this, [this] { gotoBHAs(); });
  lblStatus = new QLabel(area);
  lblStatus->setObjectName(QStringLiteral("lblStatus"));
  lblReminder = new QLabel(QStringLiteral("Reminder: Press the TAB key after each entry"), area);
  lblReminder->setObjectName(QStringLiteral("lblReminder"));
  lblReminder->setVisible(false);
  buttons->addWidget(calc);
  buttons->addWidget(print);
  buttons->addWidget(back);
  buttons->addWidget(lblStatus, 1);
  buttons->addWidget(lblReminder);
  layout->addLayout(buttons);
}

// ---- loading ---------------------------------------------------------------------------------

HydraulicsEngine HydraulicsWindow::engine() {
  work_.Slot = 1;
  // The bit's TFA is the window's own record of the jets, which it writes whenever they change.
  BitRecord* bit = &work_.Cases[1].Bit;
  // The callback holds a pointer into Cases[1] and reads it at the time of the call, so it sees
  // jets changed during a run. An engine is therefore made for one run and then dropped. The TFA
  // is worked out on a copy, which keeps the record itself unchanged.
  return HydraulicsEngine(work_.Inputs[1], work_.Cases[1], work_.State, units::UnitSets()[1], [bit] {
    BitRecord copy = *bit;
    return static_cast<double>(TFAOfBitRecord(copy));
  });
}

void HydraulicsWindow::load() {
  // Until this is cleared, leaveField(), jetMoved(), Calculate() and optimize() return at once, so
  // half-filled data is neither calculated nor stored. The error path below has to clear it as
  // well.
  loading_ = true;
  Session& s = session_;
  const QString job = s.context.CurrentJobID;
  const int bha = s.context.CurrentBHANumber;
  work_.Slot = 1;
  work_.BHANumber = static_cast<qint16>(bha);
  work_.JobID = job;
  setWindowTitle(QStringLiteral("Kelvane II Hydraulics Module - Job ID = ") + job + QStringLiteral(" BHA #:") +
                 QString::number(bha));
  const units::UnitSet& u = Units();
  HydraulicsInput& in = work_.Inputs[1];
  HydraulicsCase& hc = work_.Cases[1];
  try {
    QSqlDatabase db = db::Open(s.context.JobDatabasePath);
    records_ = std::make_unique<HydraulicsRecords>(db, job, bha);
    {
      // Both rows are made in one transaction: if the second fails, the first is not left behind
      // on its own.
      db::Transaction t(db);
      records_->EnsureCasingRow(u);
      records_->EnsureInputsRow();
      t.commit();
    }
    LoadBHAItems(bha, 1, true);
    records_->ReadInputs(in, hc.Mud, model_);
    // A BHA without readable jets starts from an empty bit record, so nothing from a BHA opened
    // earlier remains in the slot.
    if (!records_->ReadJets(hc.Bit, u)) hc.Bit = BitRecord();
    // Opening changes no stored count (one above ten opens as ten).
    if (takeShownJets()) saveJets(false);
    casingRows_->setDatabase(db);
    casingRows_->setRecordSource(jobs::CasingRowsSql(), {job});
    casingRows_->refresh();
    SSDropDown1->setRows(s.context.JobDatabasePath, jobs::CasingCatalogueSql(u));
  } catch (const db::DbError& e) {
    ShowDatabaseError(this, e, platform::Icon::Critical, windowTitle());
    // loaded_ stays false here, which is how ShowHydraulicsWindow() knows not to show the window.
    setEnabled(false);
    loading_ = false;
    return;
  }
  loaded_ = true;

  // The bit at the bottom and the hole diameter agree: the entered hole diameter wins, a
  // hole without one takes the bit's size.
  HydraulicsItemTable& items = work_.State.Items;
  // Items are counted from 1, with the lowest one first, so only item 1 can be the bit that this
  // rule is about.
  if (items.HydItemCount >= 1 && items.HydItemType[1] == kHydBit) {
    if (in.HoleDiameter > 0)
      items.HydItemOD[1] = NumberText(static_cast<float>(ToOilfield(in.HoleDiameter, u, Quantity::OD)));
    else in.HoleDiameter = ToJobUnits(FractionToNumber(items.HydItemOD[1]), u, Quantity::OD);
  }
  ApplyDepthRule(items, in.Depth, u);
  // The stored text is first turned into one the window offers, and the engine's model number is
  // then derived from it, so the combo box and the calculation agree.
  model_ = ModelTextAtOpening(model_);
  work_.State.RheologyModel = ModelOfText(model_);
  // Calculate() redraws the chart only while this marker is on, so the window opens without a
  // chart from an earlier BHA.
  work_.State.Optimisation.FlowMarkerShown = 0;

  // Casing grid.
  SSGrid2->setDataSource(casingRows_);
  // The columns have to be made before SetUpCasingColumns() can work on them, and the captions and
  // widths set below override what it gave them.
  SSGrid2->setColumns(jobs::CasingGridFields());
  jobs::SetUpCasingColumns(*SSGrid2, *SSDropDown1, u);
  SSGrid2->column(0)->setCaption(QStringLiteral("Job ID"));
  SSGrid2->column(7)->setCaption(QStringLiteral("Run After BHA#"));
  for (int i = 0; i < SSGrid2->columnCount(); ++i) SSGrid2->column(i)->setWidthTwips(1500);
  const QString job2 = job;
  // The grid shows only rows of this job, so a new row needs the job's ID or it would be missing
  // at the next read.
  SSGrid2->events.onAddNew = [this, job2] { SSGrid2->setCell(QStringLiteral("JOB ID"), job2); };
  // The engine does not read the grid but the casing table in work_, so that table is filled again
  // when the grid loses focus or a row is deleted.
  SSGrid2->events.lostFocus = [this] { reloadCasingTable(); };
  SSGrid2->events.afterDelete = [this] { reloadCasingTable(); };
  SSGrid2->events.dblClick = [this](int) {
    openers::LookupEditorRequest r;
    r.formCaption = QStringLiteral("Updating Lookup Table for Casing Sizes and Weights");
    r.gridCaption = QStringLiteral("Casing Sizes");
    r.sql = QStringLiteral("Select * from tbkcasing");
    r.widthTwips = 10000;
    r.gridWidthTwips = 9500;
    r.centreOnScreen = true;
    openers::lookupEditor(this, r);
    // A size just added has no values in the job's units yet: they are worked out before
    // the list is read again, so that picking it fills weight, OD and ID.
    try {
      schema::CatalogueFactors factors = assets::CurrentJobCatalogueFactors();
      schema::UpdateCasingMetrics(db::Open(session_.context.JobDatabasePath), factors);
    } catch (const db::DbError& e) {
      ShowDatabaseError(this, e, platform::Icon::Exclamation, windowTitle());
    }
    SSDropDown1->refresh();
  };
  connect(SSDropDown1, &grid::DropDown::closedUp, this, [this](bool chosen) {
    // The list can also close without a choice, and the row must then keep what it has.
    if (!chosen) return;
    SSGrid2->setCell(QStringLiteral("Size"), SSDropDown1->value(QStringLiteral("Size")));
    SSGrid2->setCell(QStringLiteral("Weight"), SSDropDown1->value(QStringLiteral("WEIGHT2")));
    SSGrid2->setCell(QStringLiteral("OD"), SSDropDown1->value(QStringLiteral("OD2")));
    SSGrid2->setCell(QStringLiteral("ID"), SSDropDown1->value(QStringLiteral("ID2")));
    SSGrid2->setCol(5);
  });
  reloadCasingTable();

  // Grids, jets, texts.
  const QStringList annular = AnnularGridCaptions(u);
  for (int i = 0; i < grdAnnular->columnCount(); ++i) {
    grdAnnular->column(i)->setCaption(annular.value(i));
    grdAnnular->column(i)->setWidthTwips(i == 0 ? 4200 : 1400);
    if (i >= 1 && i <= 5) grdAnnular->column(i)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  }
  const QStringList captions = BHAGridCaptions(u);
  const QStringList help = BHAGridHelp(u);
  for (int i = 0; i < kBHAGridColumns; ++i) {
    grdBHA->column(i)->setCaption(captions[i]);
    grdBHA->column(i)->setToolTip(help[i]);
  }
  // The title follows the same test as the jet labels in showJetControls(), so the unit named and
  // the numbers shown match.
  fraJets->setTitle(UF(Quantity::JETS) != 1.0 ? QStringLiteral("JETS in millimeters")
                                              : QStringLiteral("JETS in 1/32nds"));
  optMud[0]->setChecked(true);
  // Checking the button by code emits no clicked(), so the table has to be loaded by this call.
  chooseMudTable(0);
  grid::LoadLayout(*grdSummary, AppPathFile(kSummaryLayout));
  QFile cases(AppPathFile(kSurfaceCases));
  // When the text cannot be opened, the browser stays empty and loading goes on.
  if (cases.open(QIODevice::ReadOnly)) rtfCases->setHtml(QString::fromUtf8(cases.readAll()));
  // The mode is an index into optSolve, so a value outside 0 to 2 is replaced before it is used.
  if (work_.State.SolveMode < 0 || work_.State.SolveMode > 2) work_.State.SolveMode = kSolveFlow;
  optSolve[static_cast<std::size_t>(work_.State.SolveMode)]->setChecked(true);
  suppressJetRecalc_ = work_.State.SolveMode == kSolveForTFA;
  cboModel->setCurrentText(model_);
  showJetControls();
  showInputs();
  showTFA(UF(Quantity::TFA) != 1.0 ? QStringLiteral("0") : QStringLiteral("0.000"), true, false);
  fillBHAGrid();
  SSTab1->setCurrentIndex(1);
  // Cleared before the call below, because Calculate() does nothing while loading_ is set.
  loading_ = false;
  // What activation does: the calculation of what was opened.
  Calculate();
}

void HydraulicsWindow::showInputs() {
  const HydraulicsInput& in = work_.Inputs.value(1);
  const MudRecord& mud = work_.Cases.value(1).Mud;
  // Setting a text does not count as an entry: inputs are taken over when a box loses focus, not
  // when its text changes. The TFA is left to showTFA(), as its text also carries a unit.
  auto set = [&](const QString& name, double v) { inputs_[name]->setText(NumberText(v)); };
  set(field::Flow, in.FlowRate);
  set(field::Pressure, in.MaxPressure);
  set(field::Depth, in.Depth);
  set(field::HoleDiameter, in.HoleDiameter);
  set(field::PV, mud.PV);
  set(field::MudWeight, mud.MudWeight);
  set(field::YieldPoint, mud.YP);
  set(field::NumJets, work_.Cases.value(1).Bit.NumJets);
  set(field::MotorDrop, in.MotorDrop);
  set(field::MWDDrop, in.MWDDrop);
  set(field::SurfaceCase, in.SurfaceCase);
  set(field::MotorLoss, in.MotorLossPercent);
}

void HydraulicsWindow::showTFA(const QString& format, bool withBlank, bool unitName) {
  // The TFA is worked out from a copy of the record, so showing it cannot alter the jets that will
  // be saved.
  BitRecord bit = work_.Cases[1].Bit;
  const double tfa = TFAOfBitRecord(bit);
  const QString unit = unitName ? Units().UnitName(Quantity::TFA) : Units().UnitLabel(Quantity::TFA);
  // The text is the number with its unit behind it, and tellMissingInput() later passes this whole
  // text to InputNumber(). withBlank only decides whether a space stands between them.
  inputs_[field::TFA]->setText(Format(TFAInJobUnit(tfa, Units()), format) +
                               (withBlank ? QStringLiteral(" ") : QString()) + unit);
}

void HydraulicsWindow::showJetControls() {
  const BitRecord& bit = work_.Cases[1].Bit;
  // Setting a bar fires valueChanged; without the flag each bar would overwrite its jet with the
  // nearest table size and start a save.
  settingJets_ = true;
  for (int i = 0; i < 10; ++i) {
    const float jet = bit.Jets[static_cast<std::size_t>(i)];
    const int position = NozzleIndexForSize(jet);
    jetBars[static_cast<std::size_t>(i)]->setValue(position);
    // The label shows the stored size as it is; the bar stands at its table size.
    const double shown = jet > 0 ? jet : NozzleSizeTable()[static_cast<std::size_t>(position)];
    jetLabels[static_cast<std::size_t>(i)]->setText(UF(Quantity::JETS) != 1.0
                                                        ? Format(shown * UF(Quantity::JETS), QStringLiteral("0.0"))
                                                        : Format(shown, QStringLiteral("#")));
    // All ten bars are set, but only the first NumJets are shown: with 3 jets, indexes 0 to 2 are
    // visible.
    const bool visible = i < bit.NumJets;
    jetBars[static_cast<std::size_t>(i)]->setVisible(visible);
    jetLabels[static_cast<std::size_t>(i)]->setVisible(visible);
  }
  settingJets_ = false;
}

// ---- inputs ----------------------------------------------------------------------------------

bool HydraulicsWindow::eventFilter(QObject* watched, QEvent* event) {
  // The name lookup makes sure the box is one made by addInput(), since the chart label is watched
  // through the same filter.
  if (auto* box = qobject_cast<QLineEdit*>(watched); box && inputs_.value(box->objectName()) == box) {
    if (EntersField(box, event)) enterFieldFocus(box->objectName());
    else if (LeavesField(box, event)) leaveField(box->objectName());
  } else if (watched == Picture1_0 && event->type() == QEvent::MouseButtonPress) {
    optimize();
  }
  // The event is passed on in every case, so the box still does its own focus handling.
  return QDialog::eventFilter(watched, event);
}

void HydraulicsWindow::enterFieldFocus(const QString& name) {
  QLineEdit* box = inputs_.value(name);
  const QString format = EntryFormat(name);
  if (!format.isEmpty()) box->setText(Format(Val(box->text()), format));
  if (name == field::NumJets) showJetControls();
  // Remembered after formatting, so a refused entry brings back exactly the text the user saw on
  // entering the box.
  entered_.insert(name, box->text());
  // The selection waits until the event that gave the focus is over, as a mouse click would
  // otherwise place the cursor and clear it. With the box as context, the call is dropped if the
  // box is gone by then.
  QTimer::singleShot(0, box, [box] { box->selectAll(); });
}

void HydraulicsWindow::enterField(const QString& name, const QString& text) {
  QLineEdit* box = inputs_.value(name);
  if (!box) return;
  // Sets an entry without focus events. The old text is recorded first, as on a real entry, so
  // leaveField() can restore it if the new one is refused.
  entered_.insert(name, box->text());
  box->setText(text);
  leaveField(name);
}

void HydraulicsWindow::leaveField(const QString& name) {
  if (loading_) return;
  HydraulicsInput& in = work_.Inputs[1];
  HydraulicsCase& hc = work_.Cases[1];
  HydraulicsItemTable& items = work_.State.Items;
  const units::UnitSet& u = Units();
  QLineEdit* box = inputs_[name];
  const kelvane::KeyFilter* filter = KeyFilterOf(box);
  const bool size = filter && filter->kind() == KeyFilterKind::NumericSize;
  const std::optional<double> read = InputNumber(name, box->text(), u, size);
  if (!read) {
    // Refused: the engine keeps its value and the box shows it again.
    const QString caption = captions_.contains(name) ? captions_[name]->text().trimmed() : name;
    platform::MsgBox(NotANumberMessage(box->text(), caption), Buttons::OK, Icon::Exclamation, windowTitle(), 1, this);
    box->setText(entered_.value(name));
    return;
  }
  const double v = *read;
  if (name == field::Flow) {
    in.FlowRate = v;
  } else if (name == field::Pressure) {
    in.MaxPressure = v;
  } else if (name == field::Depth) {
    in.Depth = v;
    // The depth decides lengths in the item table, so the rule is applied again and the BHA grid
    // refilled at once, whether or not a calculation follows.
    ApplyDepthRule(items, in.Depth, u);
    fillBHAGrid();
  } else if (name == field::HoleDiameter) {
    in.HoleDiameter = v;
    // Hole diameter and bit size are kept equal in both directions: here the hole sets the bit,
    // and editBHACell() does the reverse.
    if (items.HydItemCount >= 1 && items.HydItemType[1] == kHydBit) {
      items.HydItemOD[1] = NumberText(static_cast<float>(ToOilfield(v, u, Quantity::OD)));
      fillBHAGrid();
    }
  } else if (name == field::PV) {
    hc.Mud.PV = v;
  } else if (name == field::MudWeight) {
    hc.Mud.MudWeight = v;
  } else if (name == field::YieldPoint) {
    hc.Mud.YP = v;
  } else if (name == field::NumJets) {
    // Rounded first, then limited to the ten jets the record holds: 2.5 becomes 3, 12 becomes 10
    // and -1 becomes 0.
    const int count = std::clamp(static_cast<int>(std::lround(v)), 0, 10);
    inputs_[name]->setText(QString::number(count));
    // An unchanged count is not written, so merely passing through the box leaves the stored jets
    // alone.
    if (count != hc.Bit.NumJets) {
      hc.Bit.NumJets = static_cast<qint16>(count);
      // Jets that a higher count brings in may have no size yet; they get the one shown before the
      // record is saved.
      takeShownJets();
      saveJets();
    }
    showJetControls();
    showTFA(QStringLiteral("#.00"), false, false);
  } else if (name == field::TFA) {
    const float tfa = static_cast<float>(v / UF(Quantity::TFA));
    // A typed TFA counts only for a bit without jets, because otherwise the jets determine it. The
    // value is cut to float beforehand so that it compares equal to the stored float.
    if (tfa != hc.Bit.TFA && hc.Bit.NumJets == 0) {
      hc.Bit.TFA = tfa;
      saveJets();
    }
    if (work_.State.SolveMode == kSolveForTFA) Calculate();
  } else if (name == field::MotorDrop) {
    in.MotorDrop = v;
  } else if (name == field::MWDDrop) {
    in.MWDDrop = v;
  } else if (name == field::SurfaceCase) {
    in.SurfaceCase = static_cast<qint16>(std::lround(v));
  } else if (name == field::MotorLoss) {
    in.MotorLossPercent = v;
  }
  // In SOLVE FOR TFA only leaving the TFA box recalculates, in the branch above; after another
  // entry the user has to press Calculate. The other modes recalculate after every accepted entry.
  if (work_.State.SolveMode != kSolveForTFA) Calculate();
}

void HydraulicsWindow::chooseSolveMode(int mode) {
  if (mode < 0 || mode > 2) return;
  // Choosing a mode does not calculate; the results on screen stay until the next entry or
  // Calculate.
  work_.State.SolveMode = static_cast<qint16>(mode);
  optSolve[static_cast<std::size_t>(mode)]->setChecked(true);
  suppressJetRecalc_ = mode == kSolveForTFA;
}

void HydraulicsWindow::chooseModel(const QString& text) {
  model_ = text;
  const qint16 model = ModelOfText(text);
  // Another text that means the same power law model is replaced by the one in the list, so that
  // saveInputs() stores the text the combo box offers.
  if (model == kPowerLaw1 && text != kPowerLaw1Text) model_ = kPowerLaw1Text;
  cboModel->setCurrentText(model_);
  work_.State.RheologyModel = model;
  Calculate();
}

// ---- jets ------------------------------------------------------------------------------------

void HydraulicsWindow::moveJet(int i, int position) {
  if (i < 0 || i > 9) return;
  settingJets_ = true;
  // The flag keeps the bar's own signal from being handled, so jetMoved() runs exactly once, even
  // if the position did not change. The value is read back from the bar, which limits it to its
  // range.
  jetBars[static_cast<std::size_t>(i)]->setValue(position);
  settingJets_ = false;
  jetMoved(i, jetBars[static_cast<std::size_t>(i)]->value(), true);
}

void HydraulicsWindow::jetMoved(int i, int position, bool byUser) {
  if (loading_) return;
  BitRecord& bit = work_.Cases[1].Bit;
  if (work_.State.SolveMode == kSolveForTFA) {
    if (byUser)
      platform::MsgBox(QStringLiteral("You currently have 'SOLVE FOR TFA' selected.  In this mode, changing the Jet "
                                      "sizes has no effect because the program is solving for jet sizes for a "
                                      "specified TFA"),
                       Buttons::OK, Icon::Information, QStringLiteral(" INFORMATION "), 1, this);
    // The bar has already moved when this runs, so the controls are set back to the sizes the
    // calculation picked.
    showJetControls();
    return;
  }
  bit.Jets[static_cast<std::size_t>(i)] = static_cast<float>(NozzleSizeTable()[static_cast<std::size_t>(position)]);
  showJetControls();
  // If the jets could not be stored, the error has been shown and no new results are calculated
  // from them.
  if (!saveJets()) return;
  if (suppressJetRecalc_) return;
  showTFA(QStringLiteral("0.00"), true, false);
  Calculate();
}

bool HydraulicsWindow::takeShownJets() {
  // A jet without a size shows the smallest nozzle: what the window shows is what it
  // calculates with and what the BHA keeps (its jets and their TFA), from the moment it shows.
  BitRecord& bit = work_.Cases[1].Bit;
  bool taken = false;
  for (int i = 0; i < bit.NumJets && i < 10; ++i) {
    float& jet = bit.Jets[static_cast<std::size_t>(i)];
    // Sizes above 0 are kept as they are, even when they are not in the table, and only the first
    // NumJets are looked at.
    if (jet > 0) continue;
    jet = static_cast<float>(NozzleSizeTable()[static_cast<std::size_t>(NozzleIndexForSize(jet))]);
    taken = true;
  }
  return taken;
}

bool HydraulicsWindow::saveJets(bool withCount) {
  // The result is false both for a missing record set and for a failed write; gotoBHAs() tells the
  // two apart by testing records_ itself.
  if (!records_) return false;
  try {
    records_->SaveJets(work_.Cases[1].Bit, Units(), withCount);
    return true;
  } catch (const db::DbError& e) {
    showError(e.message());
    return false;
  }
}

void HydraulicsWindow::showError(const QString& text) {
  platform::MsgBox(text, Buttons::OK, Icon::Critical, windowTitle(), 1, this);
}

// ---- calculation -----------------------------------------------------------------------------

// The checks also run when a box loses the keyboard to a change of tab, half way through that
// change: the bar already shows the new tab while the old page is still the current one. Turning
// back then would leave the bar and the page disagreeing and the keys going to a box not shown,
// so the change is let finish first.
void HydraulicsWindow::showInputField(QLineEdit* box) {
  auto show = [this, box] {
    // Tab 1 is the General Input page, so the box passed in must be on that page for the focus to
    // be visible.
    SSTab1->setCurrentIndex(1);
    box->setFocus();
  };
  // During a tab change the bar's index and the index of the page on view differ for a moment;
  // when they agree, nothing is under way and the box can be shown directly.
  if (SSTab1->indexOf(SSTab1->currentWidget()) != SSTab1->currentIndex()) QTimer::singleShot(0, box, show);
  else show();
}

bool HydraulicsWindow::tellMissingInput(int solveMode) {
  // A TFA text that cannot be read counts as 0, so it is reported like a missing one where the
  // mode needs it. The result is true when something is missing, which tells the caller to stop.
  const auto problem =
      CheckCalculateInputs(work_.Inputs[1], work_.Cases[1].Mud,
                           InputNumber(field::TFA, inputs_[field::TFA]->text(), Units()).value_or(0.0), solveMode);
  if (!problem) return false;
  platform::Beep();
  lblStatus->setText(problem->message);
  showInputField(inputs_[problem->field]);
  return true;
}

bool HydraulicsWindow::Calculate() {
  // calculating_ stops a second run inside the first: moving the focus from here makes another box
  // lose it, and leaveField() would call Calculate() again.
  if (loading_ || calculating_ || !loaded_) return false;
  calculating_ = true;
  // The destructor lowers the flag on each of the returns below, so a failed check cannot block
  // later calculations.
  struct Guard {
    bool& flag;
    ~Guard() { flag = false; }
  } guard{calculating_};
  setEnabled(true);
  HydraulicsInput& in = work_.Inputs[1];
  HydraulicsCase& hc = work_.Cases[1];
  if (tellMissingInput(work_.State.SolveMode)) return false;
  lblStatus->setText(QStringLiteral("OK"));
  // Set before the run so that it belongs to the mud weight now in use.
  work_.BuoyancyFactor = BuoyancyFactorOf(hc.Mud.MudWeight, Units());
  HydraulicsEngine e = engine();
  const bool ok = RunSolveMode(e);
  if (!ok) {
    // The engine's own message replaces the "OK" set above. The grids are not refilled and go on
    // showing the last good results.
    if (!work_.State.StatusText.isEmpty()) lblStatus->setText(work_.State.StatusText);
    if (work_.State.FocusHoleDiameter) inputs_[field::HoleDiameter]->setFocus();
    return false;
  }
  // In this mode the jets are a result and not an input, so they are written back to the box, the
  // BHA and the bars.
  if (work_.State.SolveMode == kSolveForTFA) {
    // The picked jets are the BHA's now.
    inputs_[field::NumJets]->setText(QString::number(hc.Bit.NumJets));
    saveJets();
    showJetControls();
  }
  // Only SOLVE PRESSURE takes the flow as given. In the other modes the box is rewritten to one
  // decimal, while in.FlowRate keeps its full precision.
  if (work_.State.SolveMode != kSolvePressure)
    inputs_[field::Flow]->setText(Format(in.FlowRate, QStringLiteral("0.0")));
  fillSummaryGrid();
  fillAnnularGrid();
  fillBHAGrid();
  showTFA(UF(Quantity::TFA) != 1.0 ? QStringLiteral("0.00") : QStringLiteral("0.000"), true, true);
  // The box shows the calculated system pressure; this line does not touch in.MaxPressure.
  inputs_[field::Pressure]->setText(
      Format(ToJobUnits(work_.State.SystemPressure, Units(), Quantity::PRESSURE), QStringLiteral("#.0")));
  if (work_.State.Optimisation.FlowMarkerShown) {
    // The marker is kept in whole job units; drawChart() converts it to oilfield units for the
    // drawing.
    work_.State.Optimisation.FlowMarker = static_cast<int>(std::lround(in.FlowRate));
    drawChart();
  }
  return true;
}

void HydraulicsWindow::fillBHAGrid() {
  const HydraulicsState& st = work_.State;
  // Calculated here and not taken from work_, as the grid is also filled before the first
  // calculation and after edits that lead to none.
  const double buoyancy = BuoyancyFactorOf(work_.Cases.value(1).Mud.MudWeight, Units());
  QVector<QStringList> rows;
  // Items count from 1 and grid rows from 0, so item k stands in row k - 1.
  for (int k = 1; k <= st.Items.HydItemCount; ++k) rows << BHAGridRow(st, work_.Inputs.value(1), k, buoyancy, Units());
  grdBHA->setRedraw(false);
  FillRows(bhaRows_, rows);
  grdBHA->setRedraw(true);
}

void HydraulicsWindow::fillSummaryGrid() {
  BitRecord bit = work_.Cases.value(1).Bit;
  const double bhaTFA = TFAOfBitRecord(bit);
  QVector<QStringList> rows;
  for (const SummaryRow& r : SummaryRows(work_.State, work_.Inputs.value(1), work_.Cases.value(1).Bit, bhaTFA, Units()))
    rows << QStringList{r.item, r.value, r.units};
  FillRows(summaryRows_, rows);
}

void HydraulicsWindow::fillAnnularGrid() {
  const QVector<QStringList> rows = AnnularGridRows(work_.State, Units());
  grdAnnular->setRedraw(false);
  FillRows(annularRows_, rows);
  grdAnnular->setRedraw(true);
}

void HydraulicsWindow::drawChart() {
  const BitOptimisation& o = work_.State.Optimisation;
  // The picture is kept in chartImage_ as well as shown, since print() hands that image to the
  // report.
  chartImage_ = QImage(kChartWidth, kChartHeight, QImage::Format_RGB32);
  DrawOptimisationChart(chartImage_, o, ToOilfield(o.FlowMarker, Units(), Quantity::FLOWRATE));
  Picture1_0->setPixmap(QPixmap::fromImage(chartImage_));
}

void HydraulicsWindow::optimize() {
  if (loading_ || !loaded_) return;
  // The sweep searches, TFA by TFA, the flow that uses up the surface pressure through the hole
  // and the mud: without one of them it finds no flow (a "best" of -100 GPM). Say which is missing,
  // as Calculate says it for SOLVE FLOW.
  if (tellMissingInput(kSolveFlow)) return;
  Command3D2->setText(QStringLiteral("Calculating..."));
  // The sweep keeps the event loop busy, so the button has to be painted now; otherwise the new
  // text would not appear until the work was over.
  Command3D2->repaint();
  HydraulicsEngine e = engine();
  // If the sweep fails, the chart and the two captions stay as they were.
  if (e.OptimizeBit()) {
    drawChart();
    chartShown_ = true;
    Panel3D3[0]->setText(maxHHPCaption());
    Panel3D3[1]->setText(maxImpactCaption());
  }
  Command3D2->setText(QStringLiteral("Optimize Bit"));
}

QString HydraulicsWindow::maxHHPCaption() const {
  return MaxHHPText(work_.State.Optimisation, Units(), MaximaPlace::Window);
}
QString HydraulicsWindow::maxImpactCaption() const {
  return MaxImpactText(work_.State.Optimisation, Units(), MaximaPlace::Window);
}

// ---- BHA grid edits --------------------------------------------------------------------------

void HydraulicsWindow::editBHACell(int row, int column, const QString& text) {
  HydraulicsItemTable& items = work_.State.Items;
  const int k = row + 1;
  // This runs after the edit itself, so the row is checked against the item table as it is now:
  // row 0 is item 1, and a row past the last item is ignored.
  if (k < 1 || k > items.HydItemCount || !records_) return;
  const units::UnitSet& u = Units();
  HydraulicsInput& in = work_.Inputs[1];
  const double buoyancy = BuoyancyFactorOf(work_.Cases[1].Mud.MudWeight, u);
  try {
    switch (column) {
      case 3: {  // Length
        // The cell took a number, or nothing.
        const double v = StrictNumberOr(text, 0.0);
        // The record gets the length in the job's units, the item table in oilfield units. Storing
        // comes first, so a failed write leaves the item in memory unchanged.
        records_->StoreItemField(k, QStringLiteral("Length"), v);
        items.HydItemLength[k] = static_cast<float>(ToOilfield(v, u, Quantity::LENGTH));
        fillBHAGrid();
        Calculate();
        break;
      }
      case 1:
      case 2: {  // O.D., I.D.
        const bool outer = column == 1;
        const Quantity q = outer ? Quantity::OD : Quantity::ID;
        // A text that is no size is refused in the window's words: the item keeps its size.
        if (const QString problem = DimensionProblem(text, outer); !problem.isEmpty()) {
          platform::MsgBox(problem, Buttons::OK, Icon::Exclamation, windowTitle(), 1, this);
          // The grid already holds the refused text, so it is filled again from the item table to
          // bring the old size back.
          fillBHAGrid();
          break;
        }
        const QString value = NumberText(static_cast<float>(ToOilfield(FractionToNumber(text), u, q)));
        (outer ? items.HydItemOD : items.HydItemID)[k] = value;
        // The size is stored as text so that a fraction stays one, while the item table above
        // holds the converted decimal number.
        records_->StoreItemField(k, outer ? QStringLiteral("ODFrac") : QStringLiteral("IDFrac"), SizeText(text));
        if (outer && items.HydItemType[k] == kHydBit) {
          // A bit size of 0 does not wipe out the hole diameter, which then keeps its value.
          in.HoleDiameter = FractionToNumber(text) > 0 ? FractionToNumber(text) : in.HoleDiameter;
          inputs_[field::HoleDiameter]->setText(NumberText(in.HoleDiameter));
        }
        fillBHAGrid();
        Calculate();
        break;
      }
      case 7: {  // Dry Weight
        const WeightEntry w = DryWeightEntry(items.HydItemType[k], StrictNumberOr(text, 0.0), buoyancy, u);
        if (!w.message.isEmpty()) {
          platform::Beep();
          platform::MsgBox(w.message, Buttons::OK, Icon::None, windowTitle(), 1, this);
        }
        // The message above does not stop the edit: what is stored is the weight that
        // DryWeightEntry() worked out from the entry.
        records_->StoreItemField(k, QStringLiteral("Dry Weight"), w.storedDryWeight);
        items.HydItemWeight[k] = w.itemWeight;
        bhaRows_->setMemoryValue(row, 8, w.wetCell);
        // Without a corrected dry weight the typed text stays in the cell. Only the two weight
        // cells are rewritten, and no calculation is started.
        bhaRows_->setMemoryValue(row, 7, w.dryCell.isEmpty() ? text : w.dryCell);
        break;
      }
      default: break;
    }
  } catch (const db::DbError& e) {
    showError(e.message());
  }
}

// ---- casing ----------------------------------------------------------------------------------

void HydraulicsWindow::reloadCasingTable() {
  if (!records_) return;
  auto& table = work_.Cases[1].CasingTable;
  try {
    // The casing table is read from the database, so a row still being edited has to be committed
    // first or it would be left out.
    if (SSGrid2->hasPendingRow()) SSGrid2->commitRow();
    const bool fits = jobs::FillCasingTable(records_->database(), records_->jobId(), records_->bha(), table);
    // The records are in the job's units and the engine works in oilfield units. The conversion
    // changes the table in place, so it must run exactly once after each fill.
    CasingTableToOilfield(table, Units());
    if (!fits) platform::MsgBox(jobs::kTooManyCasingPoints, Buttons::OK, Icon::None, windowTitle(), 1, this);
  } catch (const db::DbError& e) {
    showError(e.message());
  }
}

void HydraulicsWindow::sortCasing() {
  if (casingRows_->recordCount() == 0) {
    platform::MsgBox(QStringLiteral("Nothing to sort"), Buttons::OK, Icon::Exclamation, windowTitle(), 1, this);
    return;
  }
  // Nothing is sorted in memory: the rows are read again through the query of the record source,
  // and the engine's casing table is then filled to match.
  casingRows_->requery();
  reloadCasingTable();
}

void HydraulicsWindow::chooseMudTable(int index) {
  static const char* const captions[3] = {"Gel-Water base Properties", "Invert/Oil-Based mud properties",
                                          "Oil-Based Mud Properties"};
  if (index < 0 || index > 2) return;
  optMud[static_cast<std::size_t>(index)]->setChecked(true);
  // Hidden while the columns are rebuilt, so each path out of this function has to show the grid
  // again.
  grdMud->hide();
  const QString path = AppPathFile(kMudPropsFile);
  // Without the mud properties database the grid shows only its caption, and the window remains
  // usable.
  if (!QFile::exists(path) || !mudRows_->setDatabasePath(path)) {
    grdMud->setCaption(QString::fromLatin1(captions[index]));
    grdMud->show();
    return;
  }
  // A table name cannot be passed as a query parameter, so it is put into the text as a quoted
  // identifier.
  mudRows_->setRecordSource(QStringLiteral("SELECT * FROM ") + db::QuoteIdentifier(MudPropsTables()[index]));
  mudRows_->refresh();
  grdMud->setDataSource(mudRows_);
  grdMud->rebuildColumns();
  grdMud->setCaption(QString::fromLatin1(captions[index]));
  for (int i = 0; i < grdMud->columnCount(); ++i) {
    // The first two columns are hidden, so the table appears to start at column 2, which is
    // captioned below.
    grdMud->column(i)->setVisible(i >= 2);
    grdMud->column(i)->setWidthTwips(1500);
  }
  if (grdMud->columnCount() > 2) grdMud->column(2)->setCaption(QStringLiteral("Mud Wt"));
  grdMud->show();
}

// ---- saving, printing, leaving ---------------------------------------------------------------

bool HydraulicsWindow::saveInputs() {
  // With no records there is nothing to store, and true lets a window that failed to load be
  // closed.
  if (!records_) return true;
  try {
    // The open cell goes first and then its row. If either is refused, the result is false and the
    // window stays open on the unfinished entry.
    if (SSGrid2->isEditing() && !SSGrid2->commitCell()) return false;
    if (SSGrid2->hasPendingRow() && !SSGrid2->commitRow()) return false;
    records_->SaveInputs(work_.Inputs[1], work_.Cases[1].Mud, model_);
    return true;
  } catch (const db::DbError& e) {
    showError(QStringLiteral("The hydraulic inputs could not be saved:\n") + e.message());
    return false;
  }
}

bool HydraulicsWindow::gotoBHAs() {
  if (loading_) return false;
  // saveJets() is also false when there are no records, and that must not keep the user here; only
  // a failed write does.
  if (!saveJets() && records_) return false;
  if (!saveInputs()) return false;
  // Hiding ends exec() without going through done(), so the inputs saved just above are not saved
  // a second time.
  hide();
  setResult(QDialog::Accepted);
  return true;
}

void HydraulicsWindow::closeEvent(QCloseEvent* event) {
  // A shown window closes through done(), which saves; one never shown saves here.
  if (isVisible()) {
    // The base class turns this into reject(), which ends in done(); if the window is still
    // visible afterwards, it ignores the event.
    QDialog::closeEvent(event);
  } else if (!saveInputs()) {
    event->ignore();
  }
}

void HydraulicsWindow::done(int result) {
  // Escape, the frame and the opener all end here: the data stays on screen when it could not
  // be saved.
  if (!saveInputs()) return;
  QDialog::done(result);
}

bool HydraulicsWindow::print() {
  if (loading_ || !loaded_) return false;
  if (!saveJets()) return false;
  // The optimisation chart the report shows, then the calculation it prints.
  {
    // The sweep and the calculation share work_.State, so the sweep runs first and the report
    // finds the results of Calculate() there.
    HydraulicsEngine e = engine();
    QImage hidden(kChartWidth, kChartHeight, QImage::Format_RGB32);
    // A new QImage has undefined pixels; after a failed sweep the report then shows a white area.
    hidden.fill(Qt::white);
    if (e.OptimizeBit())
      DrawOptimisationChart(hidden, work_.State.Optimisation,
                            ToOilfield(work_.Inputs[1].FlowRate, Units(), Quantity::FLOWRATE));
    chartImage_ = hidden;
  }
  // An input that is missing or a failed run ends the printing here, with the reason in the status
  // line. If the flow marker is on, Calculate() also redraws chartImage_.
  if (!Calculate()) return false;
  HydraulicsReport report;
  TranslateReport(report);
  // The picture and the BHA have to be in place before Run() lays out the pages.
  report.OptimisationPicture = chartImage_;
  report.BindToCurrentBHA();
  report.Run();
  CustomPreviewWindow* preview = CustomPreviewWindow::Instance();
  preview->setCaller(QStringLiteral("HYDRAULICS"));
  preview->showReportPages(report);
  preview->exec();
  // exec() returns when the preview is closed, and the shared preview window is released only
  // then.
  CustomPreviewWindow::Release();
  setEnabled(true);
  return true;
}

// ---- what a test looks at --------------------------------------------------------------------

QString HydraulicsWindow::statusText() const { return lblStatus->text(); }
QString HydraulicsWindow::surfaceCasesText() const { return rtfCases->toPlainText(); }
QString HydraulicsWindow::fieldText(const QString& name) const {
  const QLineEdit* box = inputs_.value(name);
  // An unknown name gives an empty text instead of a crash.
  return box ? box->text() : QString();
}
QString HydraulicsWindow::jetLabel(int i) const { return jetLabels[static_cast<std::size_t>(i)]->text(); }
// isHidden() tells what showJetControls() decided for the bar; isVisible() would also be false
// whenever the page or the window is not on screen.
bool HydraulicsWindow::jetVisible(int i) const { return !jetBars[static_cast<std::size_t>(i)]->isHidden(); }

// ---- opening ---------------------------------------------------------------------------------

bool ShowHydraulicsWindow(QWidget* parent, const QString& jobId, int bha, bool loadUnits) {
  Session& s = session();
  // The window reads the job and the BHA from the session when it is built, so both are set first.
  // They stay set even if the window does not open.
  s.context.CurrentJobID = jobId;
  s.context.CurrentBHANumber = static_cast<qint16>(bha);
  int items = 0;
  try {
    items = db::Scalar(db::Open(s.context.JobDatabasePath),
                       QStringLiteral("SELECT COUNT(*) FROM [tblBHAitems] WHERE [Job no ID] = ? AND [BHA #] = ?"),
                       {jobId, bha})
                .toInt();
  } catch (const db::DbError& e) {
    ShowDatabaseError(parent, e, platform::Icon::Critical);
    return false;
  }
  if (items == 0) {
    platform::MsgBox(QStringLiteral("You don't have a BHA from which to calculate Hydraulics"), Buttons::OK,
                     Icon::Exclamation, QStringLiteral("Reminder..."), 1, parent);
    platform::Beep();
    return false;
  }
  // The units must be loaded before the window is made, as its constructor already writes unit
  // names into the captions.
  if (loadUnits) units::LoadJobUnits();
  HydraulicsWindow window(parent);
  // The reason was already shown by load(), so nothing more is said here. A result of true means
  // the window was shown, not that anything was saved.
  if (!window.loaded()) return false;
  window.exec();
  return true;
}

void RegisterOpeners() {
  // Other parts of the program reach these windows through the openers, so this has to run before
  // any of them is used.
  openers::hydraulicsWindow.set(ShowHydraulicsWindow);
  openers::pumpInfo.set(ShowPumpInfo);
  openers::motorData.set(ShowMotorData);
  openers::rotarySteerableData.set(ShowRotarySteerableData);
}

}  // namespace kelvane::hydraulics
