#pragma once
// `HYDRAULICS`, the hydraulics window: the drilling hydraulics of one BHA of the current job.
// Tabs "Tables" (mud property tables), "General Input" (flow, pressure, mud, jets, solve mode,
// rheology, the hydraulic summary and the bit optimisation), "Pressure Drops" (the surface case
// and the extra drops), "Casing Info" (the job's casing strings) and " Annular Geometry"; the
// BHA grid, the buttons and a status line below them. The rules live in HydraulicsRules; this
// class ties them to the widgets. Its handlers are public so that a test can drive it.

#include <QDialog>
#include <QImage>
#include <QMap>
#include <QVector>
#include <array>
#include <memory>

#include "core/hydraulics/Workspace.h"
#include "core/session/Session.h"
#include "hydraulics/rules/HydraulicsRules.h"
#include "ui/window/KeyFilters.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTabWidget;
class QTextBrowser;

namespace kelvane::data {
class DataSource;
}
namespace kelvane::grid {
class DataGrid;
class DropDown;
}  // namespace kelvane::grid

namespace kelvane::hydraulics {

class HydraulicsEngine;

class HydraulicsWindow : public QDialog {
  Q_OBJECT
 public:
  // Opens on the session's current job and BHA (slot 1 of the session's hydraulics state).
  explicit HydraulicsWindow(QWidget* parent = nullptr);
  ~HydraulicsWindow() override;

  // False when the window could not open its job database (it said why).
  bool loaded() const { return loaded_; }

  // ---- the handlers ----
  // Every request to recalculate; false when a check or the engine refused.
  bool Calculate();
  // Types a text into an input box (by object name) and leaves it.
  void enterField(const QString& name, const QString& text);
  void chooseSolveMode(int mode);
  void chooseModel(const QString& text);
  // The user moves jet scroll bar i (0..9) to a position of the nozzle table.
  void moveJet(int i, int position);
  // A BHA grid cell edited by the user (row 0 is item 1).
  void editBHACell(int row, int column, const QString& text);
  void optimize();
  // PRINT: the hydraulics report in the custom preview window; false when nothing was shown.
  bool print();
  // "Goto BHA's": jets and inputs saved, the window hidden; false (and still shown) when the
  // inputs could not be saved.
  bool gotoBHAs();
  // Saves the inputs row (and the casing grid's pending row); shows a failure and returns false.
  bool saveInputs();
  void chooseMudTable(int index);
  void sortCasing();
  void reloadCasingTable();

  // ---- what a test looks at ----
  QString statusText() const;
  QString fieldText(const QString& name) const;
  QString jetLabel(int i) const;
  bool jetVisible(int i) const;
  QTabWidget* tabs() const { return SSTab1; }
  grid::DataGrid* bhaGrid() const { return grdBHA; }
  grid::DataGrid* summaryGrid() const { return grdSummary; }
  grid::DataGrid* annularGrid() const { return grdAnnular; }
  grid::DataGrid* casingGrid() const { return SSGrid2; }
  grid::DataGrid* mudGrid() const { return grdMud; }
  QComboBox* modelList() const { return cboModel; }
  QString surfaceCasesText() const;
  const QImage& chart() const { return chartImage_; }
  QString maxHHPCaption() const;
  QString maxImpactCaption() const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildTables(QWidget* page);
  void buildGeneral(QWidget* page);
  void buildPressureDrops(QWidget* page);
  void buildCasing(QWidget* page);
  void buildAnnular(QWidget* page);
  void buildBottom(QWidget* area);
  QLineEdit* addInput(QWidget* page, QGridLayout* grid, int row, int col, const QString& name, const QString& caption,
                      KeyFilterKind kind = KeyFilterKind::Numeric);

  void load();
  void showInputs();
  void showJetControls();
  void showInputField(QLineEdit* box);
  // The first input the solve mode needs that is missing, said in the status line with its box
  // shown; false when none is.
  bool tellMissingInput(int solveMode);
  void showTFA(const QString& format, bool withBlank, bool unitName);
  void fillBHAGrid();
  void fillSummaryGrid();
  void fillAnnularGrid();
  void drawChart();
  void leaveField(const QString& name);
  void enterFieldFocus(const QString& name);
  void jetMoved(int i, int position, bool byUser);
  bool saveJets(bool withCount = true);
  // Jets the BHA has no size for take the size their controls show; true when any did (the
  // caller stores them).
  bool takeShownJets();
  void showError(const QString& text);
  HydraulicsEngine engine();

  Session& session_;
  hydraulics::HydraulicsWorkspace& work_;
  std::unique_ptr<HydraulicsRecords> records_;
  bool loaded_ = false;
  bool loading_ = true;
  bool calculating_ = false;
  bool settingJets_ = false;
  bool suppressJetRecalc_ = false;
  bool chartShown_ = false;
  QString model_;
  QImage chartImage_;

  QTabWidget* SSTab1 = nullptr;
  QLabel* lblStatus = nullptr;
  QLabel* lblReminder = nullptr;
  QMap<QString, QLineEdit*> inputs_;
  QMap<QString, QLabel*> captions_;
  QMap<QString, QString> entered_;  // each box's text as it was entered, for a refused text
  std::array<QRadioButton*, 3> optSolve{};
  QComboBox* cboModel = nullptr;
  QGroupBox* fraJets = nullptr;
  std::array<QScrollBar*, 10> jetBars{};
  std::array<QLabel*, 10> jetLabels{};
  grid::DataGrid* grdSummary = nullptr;
  data::DataSource* summaryRows_ = nullptr;
  QCheckBox* chkOptimize = nullptr;
  QPushButton* Command3D2 = nullptr;
  QLabel* Picture1_0 = nullptr;
  std::array<QPushButton*, 2> Panel3D3{};
  QTextBrowser* rtfCases = nullptr;
  grid::DataGrid* SSGrid2 = nullptr;
  data::DataSource* casingRows_ = nullptr;
  grid::DropDown* SSDropDown1 = nullptr;
  grid::DataGrid* grdAnnular = nullptr;
  data::DataSource* annularRows_ = nullptr;
  grid::DataGrid* grdMud = nullptr;
  data::DataSource* mudRows_ = nullptr;
  std::array<QRadioButton*, 3> optMud{};
  grid::DataGrid* grdBHA = nullptr;
  data::DataSource* bhaRows_ = nullptr;
};

// Opens the hydraulics window modally for a job's BHA (the job window's bit tab and the start
// window's tree menu): the job and BHA become the session's current ones, the job's units are
// loaded from the job database when `loadUnits` is set. A BHA without items is refused with
// "You don't have a BHA from which to calculate Hydraulics". Returns false when the window was
// not shown.
bool ShowHydraulicsWindow(QWidget* parent, const QString& jobId, int bha, bool loadUnits = false);

// Sets the openers of the windows this subsystem owns (ui/openers/Openers.h): the hydraulics
// window and the pump, motor and rotary steerable data dialogs.
void RegisterOpeners();

}  // namespace kelvane::hydraulics
