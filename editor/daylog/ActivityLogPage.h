#pragma once
// The DAILY ITEMS page of the job window: the activity grid of the current report day with
// its key filters, checks, new-row defaults, row split (Insert) and the hand-over of a row
// to the mud-check editor (the Start Depth button), the "CALCULATE" command that
// recomputes the rates of penetration, the grid's saved layout with "RESET GRID" and its
// unit captions, and the day commands of the page ("Add New Day", the date combo).

#include <QDate>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/data/DataSource.h"
#include "editor/daylog/DayItem.h"
#include "editor/daylog/DayLog.h"

class QComboBox;
class QPushButton;
class QLabel;

namespace kelvane::grid {
class DataGrid;
class DropDown;
}  // namespace kelvane::grid

namespace kelvane::daylog {

// What the Start Depth button hands to the mud-check editor: the times of the row it was
// pressed on, as the grid shows them, and the row before it (its values and code, its End
// Depth as StartDepth), whose values the editor starts from and copies.
struct MudCheckRow {
  QString fromTime;
  QString endTime;
  DayItem before;
};

class ActivityLogPage : public QWidget {
  Q_OBJECT

 public:
  explicit ActivityLogPage(QWidget* parent = nullptr);
  ~ActivityLogPage() override;

  // The day's rows (the job window's shared source of the activity grid); without one the
  // page keeps its own.
  void setDayItemsSource(data::DataSource* source);
  data::DataSource* dayItems() const { return items_; }

  // Shows the activity log of the session's CurrentReportDate; nothing when no day is set.
  void LoadDayItems();
  // Shows the day's rows again after a window opened from the page changed them (the mud-check
  // editor, an MWD run): the grid stands on the row and column it stood on, and keeps the
  // keyboard when it had it, so that what is typed next goes where it went before.
  void showDayAgain();
  // Recomputes the ROP cell of every row of the day.
  void CalcROPSforScreen();
  // Reads the day's rows again, on the row that was current, after their stored values were
  // rewritten elsewhere (a change of the job's units).
  void reloadDay();
  // Splits the current row at its mid time (the Insert key).
  void splitCurrentRow();
  // The cell button of Start Depth: hands the row before to the mud-check editor.
  void openMudCheck();

  // Run first by the page's commands that read the job's rows or open a window that does (the
  // MWD run, the mud-check editor, CALCULATE, "Add New Day"): the window stores what its pages
  // show and have not stored. False: a value or a row was refused, its message shown, and the
  // command does not run. Unset (the page alone), the grid's own pending row is written.
  std::function<bool()> endPageEdits;
  // The report time as the day page shows it (its text field); "2400" when none is given.
  std::function<QString()> reportTimeText;
  // The mud-check editor, opened on the row the page hands it.
  std::function<void(const MudCheckRow&)> openMudEditor;
  // "Add/Edit MWD Run": the MWD run sheet for the BHA and run of the log's last row.
  void openLastMWDRun();
  std::function<void(int bha, int run)> openMWDRun;
  // A new row after a day that ends at 24:00, and a click on the date label: the day page.
  std::function<void()> showDayPage;
  // "Add New Day" and a day chosen in the date combo: the window's day commands.
  std::function<void()> addNewDay;
  std::function<void(const QDate&)> dayChosen;

  // The layouts at the window's load ("grid5.grd", then "GROUPMWDCP.grd"), with the unit
  // captions over them.
  void LoadLayouts();
  // "RESET GRID": the master layout comes back; then the unit captions, the formats that
  // follow the units, the fixed split and the activity codes of the drop-down.
  void resetDailyGrid();
  // After the job's units changed: the reset, so that the captions show the new units.
  void SetDailyGridHeaders() { resetDailyGrid(); }
  // The job's day records in the date combo, the current report day shown.
  void fillDateCombo();

  grid::DataGrid* grid() const { return grid_; }
  QString dateText() const;
  QComboBox* dateCombo() const { return dateCombo_; }

 private:
  void buildGrid();
  // The captions and formats that carry the job's units, and the split of the first columns.
  void applyUnitColumns();
  void onRowColChange(int previousRow, int previousColumn);
  void onBeforeColUpdate(int column, const QVariant& oldValue, bool& cancel);
  void onKeyPress(int& keyAscii);
  void onKeyDown(int& key, Qt::KeyboardModifiers modifiers);
  void applyDefaults(int previousColumn);
  // What the page shows is stored (endPageEdits); false when something was refused.
  bool pagesStored();
  // The job's activity rows; a failed read is told in a message and gives nothing.
  std::optional<std::vector<LogRow>> readLogRows();
  void refuse(const QString& message, bool restoreOld, bool& cancel);
  void recomputeRop(int changedColumn, const QVariant& newValue);
  QString reportTime() const;
  QSqlDatabase database() const;

  std::unique_ptr<data::DataSource> own_;
  data::DataSource* items_ = nullptr;
  std::unique_ptr<data::DataSource> codes_;
  grid::DataGrid* grid_ = nullptr;
  grid::DropDown* codeList_ = nullptr;
  QLabel* dateLabel_ = nullptr;
  QComboBox* dateCombo_ = nullptr;
  QPushButton* addDay_ = nullptr;
  QPushButton* reset_ = nullptr;
  QPushButton* calculate_ = nullptr;
  QPushButton* mwdRun_ = nullptr;
  bool defaulting_ = false;
  // The template of a new row: the values of the row before it, the comment composed for it.
  DayItem newRow_;
  // What the date combo lists: the stamp of the day records it was read at, and the job,
  // file and date setting it was read for.
  QByteArray daysStamp_;
  QString daysListed_;
};

}  // namespace kelvane::daylog
