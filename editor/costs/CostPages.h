#pragma once
// The cost pages of the job window: the day's cost lines ("Costs" of the DAILY tab, grid
// SSDBGrid4(7) on JobSource::DayCosts), the job's lines and their cross-table ("JOB COSTING",
// grids SSDBGrid4(9) on JobSource::JobCosts and SSDBGrid4(0) on JobSource::CostCrossTab), the
// totals, the copy of the previous day's lines and the printing. The rules are in CostRules.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>

class QLabel;
class QPushButton;

namespace kelvane::grid {
class DataGrid;
class DropDown;
}
namespace kelvane::daylog {
struct Summaries;
}

namespace kelvane::editor {

class JobData;

// The grid layout both cost grids share, in the program folder.
inline const QString kCostLayoutFile = QStringLiteral("jobcostgrid.grd");

class CostPages : public QObject {
  Q_OBJECT

 public:
  CostPages(JobData& data, QWidget* dayArea, QWidget* jobArea, QObject* parent = nullptr);

  // Turns the window to the day's "Costs" page (the JOB COSTING label's link).
  std::function<void()> showDayCosts;
  // Run before a command of these pages that reads the job's rows (GET HOURS, the printing, the
  // cross-table, the copy of the previous day's lines, the totals): what the window's pages show
  // is stored first. False: a value was refused, and the command does not run.
  std::function<bool()> endPageEdits;
  // The report time field of the day page; and the summary lists GET HOURS leaves behind.
  std::function<QString()> reportTimeText;
  std::function<void(const daylog::Summaries&)> hoursDone;

  void UPDATEDAYCOSTS();
  void UPDATEJOBCOSTS();
  // Totals into their labels; the value.
  double dayTotal();
  double jobTotal();
  // "Copy Previous Day's Costs": number of lines copied.
  int copyPreviousDay();
  // "Cross Query Summary" / "View Details".
  void toggleCrossTab();
  bool crossTabShown() const;
  // Prints the visible job grid (lines or cross-table) to a PDF file.
  bool printJobCosts(const QString& pdfPath, QString* error = nullptr);
  // "Print Day's Costs": the day cost sheet in the preview window.
  void printDayCosts();

  // "GET HOURS": the circulating, below-rotary and drilling hours of the job, the BHA and the
  // calendar day into the hour labels (object names Label11(0..8), which the hours are dragged
  // from), their rows captioned (Label10(3..5)).
  void getHours();
  QLabel* hoursLabel(int index) const { return (index >= 0 && index < 9) ? hourLabels_[index] : nullptr; }
  QLabel* hoursCaption(int row) const { return (row >= 0 && row < 3) ? label10_[row] : nullptr; }
  QPushButton* hoursButton() const { return ssCommand5_; }
  // The drop of hour label `label` on row `row` of the day grid: the line's quantity, charge
  // method and description, priced at its own price per unit. A label without hours is no
  // drop: the line stays as it was. False when nothing was written.
  bool dropHours(int label, int row);
  // The cost groups editor (double-click on the GROUP column).
  void editCostGroups();
  // The note of the current day line (double-click on its Memo cell). False when there is
  // no line to hold it.
  bool editNote();

  grid::DataGrid* dayGrid() const { return dayGrid_; }
  grid::DataGrid* jobGrid() const { return jobGrid_; }
  grid::DataGrid* crossGrid() const { return crossTabGrid_; }
  QLabel* dayTotalLabel() const { return dayTotalLabel_; }
  QLabel* jobTotalLabel() const { return jobTotalLabel_; }
  QPushButton* crossButton() const { return crossTabButton_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void setUpDayGrid();
  void setUpJobGrid();
  void afterDayColumn(int column);
  void afterJobColumn(int column);
  void saveLayout(grid::DataGrid* grid);

  JobData& data_;
  grid::DataGrid* dayGrid_ = nullptr;
  grid::DataGrid* jobGrid_ = nullptr;
  grid::DataGrid* crossTabGrid_ = nullptr;
  grid::DropDown* groups_ = nullptr;
  grid::DropDown* methods_ = nullptr;
  QLabel* dayTotalLabel_ = nullptr;
  QLabel* hourLabels_[9] = {};
  QLabel* label10_[3] = {};  // the row captions of the hours: job, BHA, day
  QPushButton* ssCommand5_ = nullptr;
  int dragged_ = -1;  // the hour label being dragged (the mouse button is held on it)
  QLabel* jobTotalLabel_ = nullptr;
  QPushButton* crossTabButton_ = nullptr;
  // The job's lines as the JOB COSTING page last read them: the stamp of the cost table they
  // were read at, and the job and file they were read for.
  QByteArray jobCostsStamp_;
  QString jobCostsOf_;
  bool jobCostsRead_ = false;  // the last reading of the job's lines succeeded
};

}  // namespace kelvane::editor
