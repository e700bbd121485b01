#pragma once
// The TOOL LIST tab of the job window: the job's tools (TBLJOBINVENTORY rows of the job),
// edited in place, shown all or only those on site, for all tool groups or one; tools on site
// are highlighted while all tools are shown. Choosing a drill-pipe or HWDP size fills the tool
// from the catalogue; double-clicks open the manufacturers and connections editors, and
// "SHIPPING" opens the job's shipping tickets.

#include <QString>
#include <QWidget>
#include <memory>

#include "core/data/DataSource.h"
#include "editor/bha/ToolDropDowns.h"

class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace kelvane::grid {
class DataGrid;
class DropDown;
}  // namespace kelvane::grid

namespace kelvane::inventory {

// The list's statement, bound values and caption for a view: on site only or all tools, of one
// group (empty: every group).
struct ToolListQuery {
  QString sql;
  QVariantList params;
  QString caption;
};
ToolListQuery ToolListFor(const QString& jobId, bool onSiteOnly, const QString& group);

class ToolInventoryPage : public QWidget {
  Q_OBJECT

 public:
  explicit ToolInventoryPage(QWidget* parent = nullptr);
  ~ToolInventoryPage() override;

  void setContext(const QString& databasePath, const QString& jobId);
  // RefreshToolView: rebuilds the list for the chosen options.
  void refreshToolView();
  // The column set-up of the tools: the size captions carry the job's units, the diameters'
  // format follows them.
  void SetToolListColumns();
  // The view options as the option buttons and the group combo set them.
  void setOnSiteOnly(bool onSite);
  void setGroup(const QString& group);  // "" or "ALL": every group
  // Choosing a pipe size for the current row, as the type drop-down does.
  void pickPipeSize(const QString& size, const QString& grade = QString());

  grid::DataGrid* grid() const { return grid_; }
  data::DataSource* tools() const { return tools_; }
  // Works on the job window's shared inventory source instead of its own (null: its own again).
  void useSource(data::DataSource* tools);

  // "SHIPPING": the pending edit is saved, then the job's shipping tickets are shown modally
  // over the job window with the job's tools on site; the list is read again afterwards, as a
  // tool put on a ticket is no longer on site.
  void openShipping();

 private:
  void buildGrid();
  void attachLists();
  bool onSiteOnly() const;
  QString chosenGroup() const;

  QString path_, job_;
  std::unique_ptr<data::DataSource> ownTools_;
  data::DataSource* tools_ = nullptr;  // JobSource::Inventory in the job window
  grid::DataGrid* grid_ = nullptr;
  QRadioButton* allTools_ = nullptr;    // SSOption1(0)
  QRadioButton* onSite_ = nullptr;      // SSOption1(2)
  QRadioButton* everyGroup_ = nullptr;  // SSOption2(0)
  QRadioButton* oneGroup_ = nullptr;    // SSOption2(1)
  QComboBox* groups_ = nullptr;         // SSDBCombo1
  bha::ToolDropDowns lists_;
};

}  // namespace kelvane::inventory
