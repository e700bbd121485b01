#pragma once
// The converter's one window: the planning tree on the left, the data-source choice and
// the export buttons on the right, the elevation data of the clicked definitive survey and
// its stations in the grid at the bottom.

#include <QMainWindow>
#include <QStringList>
#include <memory>

#include "planconv/ItemOperations.h"
#include "planconv/ItemStore.h"
#include "planconv/NodeActions.h"
#include "planconv/PlanConverter.h"
#include "planconv/PlanTree.h"
#include "planconv/SurveyExport.h"
#include "planconv/TreeView.h"

class QAction;
class QCheckBox;
class QComboBox;
class QMenu;
class QRadioButton;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace kelvane::data {
class DataSource;
}
namespace kelvane::grid {
class DataGrid;
}

namespace kelvane::planconv {

class PlanConversionWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit PlanConversionWindow(QWidget* parent = nullptr);
  ~PlanConversionWindow() override;

  // Fills the data-source list with the data sources the ODBC configuration defines.
  void GETCONNECTIONS();
  void INITSCREEN();

  // The controls a test or a caller drives.
  QTreeWidget* tvwDialog() const { return tvwDialog_; }
  QComboBox* Combo1() const { return combo1_; }
  QPushButton* Command1(int index) const { return command1_[index]; }
  QLineEdit* Text1(int index) const { return text1_[index]; }
  QLineEdit* Text2(int index) const { return text2_[index]; }
  QLabel* Label1(int index) const { return label1_[index]; }
  QLabel* lblDetails(int index) const { return index == 0 ? lblDetails0_ : lblDetails7_; }
  grid::DataGrid* TDBGrid1() const { return grid_; }
  PlanConverter& converter() { return converter_; }
  PlanTreeBrowser& browser() { return *browser_; }

  // The actions behind the buttons and menus, as a click runs them.
  void runCommand(int index);
  void rememberConnection();
  void refreshScreen();
  void openOdbcAdministrator();
  // A popup-menu tool by its name ("mnuSite", "mnuDefinitive", "mnuMakeDefProposal", "mnuField", "mnuSlot").
  void MenuCommand(const QString& tool);
  void NodeClick(QTreeWidgetItem* node);

  // ---- editing the tree
  // Item i of the "&Treeview" menu as choosing it runs: 0 to 5 scroll, 7 to 9 switch an option.
  void TreeMenu(int item);
  QMenu* mnuPopTree() const { return mnuPopTree_; }
  QAction* mnuTree(int item) const { return mnuTree_[item]; }
  // Applies option 0 (drag and drop), 1 (editing in place) or 2 (hot tracking) from its box.
  void ApplyOption(int option);
  QCheckBox* chkDialog(int index) const { return chkDialog_[index]; }
  // The start and the end of an edit in place (the tree's item delegate calls them).
  void BeginLabelEdit();
  void EndLabelEdit(const QString& text);
  // The hidden node editor's buttons (0 to 4 set up, 5 "Go"), search buttons and node menu.
  void DialogButton(int index);
  void FindButton(int index);
  void NodeMenu(int item);
  QLabel* lblEvent(int index) const { return lblEvent_[index]; }
  QLineEdit* txtDialog(int index) const { return txtDialog_[index]; }
  QLineEdit* txtFind() const { return txtFind_; }
  cTreeView& tree() { return *moTree_; }
  ItemOperations& items() { return *items_; }
  NodeActionEngine& actions() { return *actions_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build();
  void layoutBottom();
  void showStations(const std::vector<StationRow>& rows);
  void enableConvertButtons();
  void showPopup(const QPoint& globalPos);
  void buildTreeEditing();
  bool treeEditFilter(QObject* watched, QEvent* event);
  void NodeSelected(TreeNode* node);
  void LogEvent(const QString& text);
  void ShowElapsed(double seconds);

  QStringList dataSources_;
  PlanConverter converter_;
  std::unique_ptr<cTreeView> moTree_;
  std::unique_ptr<PlanTreeBrowser> browser_;
  std::unique_ptr<SurveyExporter> exporter_;

  QTreeWidget* tvwDialog_ = nullptr;
  QLabel* lblDetails0_ = nullptr;
  QLabel* lblDetails7_ = nullptr;
  QComboBox* combo1_ = nullptr;
  QPushButton* command2_ = nullptr;
  QPushButton* command1_[5] = {};
  QLineEdit* text1_[5] = {};
  QLineEdit* text2_[2] = {};
  QLabel* label1_[6] = {};
  QLabel* label7_ = nullptr;
  QGroupBox* frame1_ = nullptr;
  grid::DataGrid* grid_ = nullptr;
  data::DataSource* stations_ = nullptr;
  QWidget* central_ = nullptr;

  // editing the tree
  std::unique_ptr<ItemStore> store_;
  std::unique_ptr<ItemOperations> items_;
  std::unique_ptr<NodeActionEngine> actions_;
  QMenu* mnuPopTree_ = nullptr;
  QAction* mnuTree_[10] = {};
  QCheckBox* chkDialog_[4] = {};
  QPushButton* cmdMove_[6] = {};
  QGroupBox* fraAction_ = nullptr;
  QGroupBox* fraDialog_ = nullptr;
  QGroupBox* fraFind_ = nullptr;
  QGroupBox* fraDetail_ = nullptr;
  QPushButton* cmdDialog_[6] = {};
  QLabel* lblDialog_[2] = {};
  QLineEdit* txtDialog_[2] = {};
  QLabel* lblComments_ = nullptr;
  QLineEdit* txtFind_ = nullptr;
  QRadioButton* optFind_[2] = {};
  QPushButton* cmdFind_[3] = {};
  QLabel* lblEvent_[4] = {};
  QMenu* mnuPopNode_ = nullptr;
  QAction* mnuNode_[10] = {};
  int nextPickBox_ = -1;
  QString lastDragTarget_;
  QString editOldText_;
  bool cutPending_ = false;
};

}  // namespace kelvane::planconv
