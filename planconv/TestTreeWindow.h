#pragma once
// The converter's one window: the planning tree on the left, the data-source choice and
// the export buttons on the right, the elevation data of the clicked definitive survey and
// its stations in the grid at the bottom.

#include <QMainWindow>
#include <QStringList>
#include <memory>

#include "planconv/PlanConverter.h"
#include "planconv/PlanTree.h"
#include "planconv/SurveyExport.h"
#include "planconv/TreeView.h"

class QComboBox;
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

class fTestTree : public QMainWindow {
  Q_OBJECT

 public:
  explicit fTestTree(QWidget* parent = nullptr);
  ~fTestTree() override;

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
  void Command1Click(int index);
  void Combo1Click();
  void Combo1LostFocus();
  void Command2Click();
  // A popup-menu tool by its name ("mnuSite", "mnuDefinitive", "mnuMakeDefProposal", "mnuField", "mnuSlot").
  void MenuCommand(const QString& tool);
  void NodeClick(QTreeWidgetItem* node);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build();
  void layoutBottom();
  void showStations(const std::vector<StationRow>& rows);
  void enableConvertButtons();
  void showPopup(const QPoint& globalPos);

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
};

}  // namespace kelvane::planconv
