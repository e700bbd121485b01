#pragma once
// The spreadsheet views of the start window: the jobs (or BHAs) grid, the days grid and the
// tool inventory grid of one job, with their record sources, scope options, the column sort of
// the jobs grid, the inventory's lookup lists, defaults of new rows, the check before a row is
// stored, the Ctrl+A row copy with a free serial number, and the key filters.
//
// Every value reaches SQL bound; a sort column must be a field of the jobs table.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>

class QColor;

namespace kelvane {
struct Session;
}
namespace kelvane::data {
class DataSource;
}
namespace kelvane::grid {
class DataGrid;
class DropDown;
}  // namespace kelvane::grid

namespace kelvane::jobs {

// The scope options "View all JOBS", "View Current JOB", "View JOBS by COMPANY".
enum class SheetScope { All = 0, CurrentJob = 1, Company = 2 };

// The three spreadsheets, by their grid's index ("TDBGrid1(0)" ...): the jobs (or BHAs), the
// days, the job's tool inventory.
enum class Sheet { Jobs = 0, Days = 1, Inventory = 2 };

struct SheetSource {
  QString sql;
  QVariantList params;
  QString caption;
};

SheetSource JobViewSource(SheetScope scope, const QString& currentJob, const QString& company,
                          const QString& databasePath);
SheetSource DayViewSource(SheetScope scope, const QString& currentJob, const QString& databasePath);
SheetSource BHAViewSource(SheetScope scope, const QString& currentJob, const QString& databasePath);
SheetSource InventorySource(const QString& jobId);
// All jobs in the order of a column of the jobs grid; an empty statement when the heading is no
// field of tblJOB (the view then stays as it is).
SheetSource JobSortSource(const QSqlDatabase& db, const QString& heading);

// The days grid's columns.
const QStringList& DayColumns();
// The inventory grid's columns by index: field names (column 6 is the manufacturer).
const QStringList& InventoryColumns();

// Placeholders of a new inventory row.
inline const QString kNewGroup = QStringLiteral("ZZGROUP");
inline const QString kNewType = QStringLiteral("TOOL TYPE");
inline const QString kNewSerial = QStringLiteral("SN XXXX");

// "SN XXXX" when the job holds no tool of that serial number in the group, else the first free
// of "SN XXXX-1", "SN XXXX-2", ...
QString FreeSerialNumber(const QSqlDatabase& db, const QString& jobId, const QString& toolGroup);

// Whether a new inventory row may be stored: its group and type were chosen.
bool InventoryRowComplete(const QString& toolGroup, const QString& toolType);
inline const QString kIncompleteRow = QStringLiteral("Update canceled because Toolgroup or Tool Type was not selected");

// The inventory grid's caption and its colour for the current column.
struct InventoryCaption {
  QString text;
  bool lookup = false;  // blue for the lookup columns, red otherwise
};
InventoryCaption InventoryCaptionFor(int column, const QString& inventoryCaption);

// What a key typed into a cell of the inventory grid does: the character code to type (0 drops
// it) and text to append to the cell instead.
struct KeyOutcome {
  int key = 0;
  QString append;
};
// `fractionColumn`: ODFrac, IDFrac or Stab ODFrace; `textField`: the column's field holds text.
KeyOutcome InventoryKey(int keyAscii, bool fractionColumn, bool textField);

class Spreadsheets {
 public:
  // The three grids of the start window (jobs or BHAs, days, inventory).
  Spreadsheets(grid::DataGrid* jobs, grid::DataGrid* days, grid::DataGrid* inventory, Session& session);
  ~Spreadsheets();
  Spreadsheets(const Spreadsheets&) = delete;
  Spreadsheets& operator=(const Spreadsheets&) = delete;

  void setDatabase(const QSqlDatabase& db);

  // ---- hooks of the start window ----
  std::function<void(int index)> layoutGrids;
  // The current job changed in a grid: counts and tree node.
  std::function<void()> jobChanged;
  // Rebuilds the tree and selects the current job.
  std::function<void()> refillTree;
  // The captions of the first two scope options, and the company option's state.
  std::function<void(const QString& all, const QString& current)> setScopeCaptions;
  std::function<void(bool visible, bool enabled)> companyOption;
  // Which scope option is chosen.
  std::function<SheetScope()> scope;
  // The lookup editors: the manufacturers of a group, the generic editor.
  std::function<void(const QString& group)> openManufacturers;
  std::function<void(const QString& formCaption, const QString& gridCaption, const QString& sql)> openLookup;
  // Rebuilds the job's summary tables for the utilization reports.
  std::function<void(const QString& jobId)> buildSummaryTables;

  // ---- views ----
  void mnuJobView();
  // The jobs grid on the row of a job (the job just added); false when it does not list it.
  bool selectJob(const QString& jobId);
  void ShowDateDataGRid();
  void mnuBHAInfo();
  // A scope option chosen: the shown view again, over the chosen scope.
  void applyScope();
  void ShowJobInventory(const QString& jobId);
  // The jobs grid in the order of a column (its double-click).
  void SortJobs(int column);
  // Ctrl+A in the inventory grid.
  void CopyInventoryRow();

  bool bhaView() const { return bhaView_; }
  data::DataSource* source(Sheet sheet) const;
  grid::DropDown* dropDown(int index) const;
  const QString& inventoryCaption() const { return inventoryCaption_; }

 private:
  void bindView(int index, const SheetSource& source);
  void connectJobGrids();
  // The jobs (or BHAs) selected in the jobs grid, deleted whole.
  void deleteSelectedJobs();
  void deleteSelectedBHAs();
  void connectInventory();
  void inventoryColumnEntered();
  void inventoryDblClick(int column);
  void inventoryKey(int& keyAscii);

  grid::DataGrid* grids_[3];
  Session& session_;
  QSqlDatabase db_;
  std::unique_ptr<data::DataSource> data1_[3];  // jobs, days, inventory
  std::unique_ptr<grid::DropDown> lists_[5];    // TDBDropDown1 .. 5
  bool bhaView_ = false;
  QString inventoryJob_;
  QString inventoryCaption_;
};

}  // namespace kelvane::jobs
