#pragma once
// "Master Assets List" (object name Form12): the office's inventory of every tool the company owns, in a
// grid filtered by size category and tool group. From here the user assigns selected tools to
// a job (TRANSFER), looks at one job's tools and marks them back in the office (Bring Home),
// prints a job's load-out list and opens the shipping tickets. The rules are in
// MasterInventory; this is the window.

#include <QDialog>
#include <QString>
#include <memory>

#include "assets/InventoryGrid.h"
#include "core/data/DataSource.h"
#include "ui/grid/DataGrid.h"

class QComboBox;
class QLabel;
class QPushButton;
class QAction;

namespace kelvane::grid {
class DropDown;
}

namespace kelvane::assets {

class MasterAssetListWindow : public QDialog {
  Q_OBJECT

 public:
  explicit MasterAssetListWindow(QWidget* parent = nullptr);
  ~MasterAssetListWindow() override;

  // Load: captions translated, the pseudo job record made when missing (the user is told),
  // the last job worked on preselected, the whole master list shown.
  void load();

  grid::DataGrid* grid() const { return grid_; }
  data::DataSource* dataSource() const { return source_.get(); }
  QComboBox* sizeFilter() const { return sizes_; }
  QComboBox* groupFilter() const { return groups_; }
  QComboBox* jobPicker() const { return jobs_; }
  QPushButton* transferButton() const { return transfer_; }
  QPushButton* viewButton() const { return view_; }
  QPushButton* bringHomeButton() const { return bringHome_; }
  QPushButton* ticketButton() const { return ticket_; }
  QAction* loadoutAction() const { return loadout_; }
  QAction* ticketAction() const { return ticketMenu_; }
  QString status() const;
  QString InventoryGridTitle() const { return title_; }
  bool jobViewShown() const { return jobView_; }

  // The commands, as the buttons and menus run them.
  void BuildInventoryFilter();
  void pickJob(const QString& job);
  // "TRANSFER": the selected tools to the picked job, after the question.
  void transferSelected();
  // "<< View Job Inventory": the picked job's tools; "View Master Inventory": the master
  // list again.
  void toggleJobView();
  // "Bring Home" (job view only): the picked job's tools back home.
  void bringJobHome();
  void Transfer(const QString& job);
  void LoadoutList();
  void ShippingTicket();
  void ADDTOMANUFACTURERS(const QString& toolGroup);
  void ADDTOCONNECTIONS();
  // A double-click on a cell of column `column`: the lookup editor of a manufacturer or
  // connection column.
  void editColumnLookup(int column);

 public slots:
  void done(int result) override;

 private:
  void buildControls();
  void buildGrid();
  void attachLists();
  void showRows(const QString& sql, const QVariantList& params);
  void showJobView();
  void showMasterView();
  void setTitle(const QString& title);
  void setStatus(const QString& status);
  void connectionTypeAhead(int& key);
  QString pickedJob() const;

  std::unique_ptr<data::DataSource> source_;
  grid::DataGrid* grid_ = nullptr;
  InventoryLists lists_;
  std::unique_ptr<grid::DropDown> sizeList_;
  QComboBox *sizes_ = nullptr, *groups_ = nullptr, *jobs_ = nullptr;
  QPushButton *transfer_ = nullptr, *view_ = nullptr, *bringHome_ = nullptr, *ticket_ = nullptr, *refresh_ = nullptr;
  QAction *loadout_ = nullptr, *ticketMenu_ = nullptr;
  QLabel* navigator_ = nullptr;
  QString owner_, title_;
  bool jobView_ = false;
  bool loading_ = false;
};

// The start window's master inventory command: the list of "~MastInvent~", the report
// colours reloaded, the start window disabled while the list is shown modally.
void ShowMasterAssetList(QWidget* startWindow);

// Sets the openers of the windows this subsystem owns (ui/openers/Openers.h): the address
// book, the lookup manager and the master asset list, which the start window opens, and the
// lookup editors, the rig inventory and the shipping tickets, which the job window opens.
void RegisterOpeners();

}  // namespace kelvane::assets
