#pragma once
// "Post Well Reporting": the window in which the office chooses the reports of a finished
// well (all of them, the dailies, the BHA reports or the summaries) and gets them as one
// combined document in the custom preview window. The planning and the run are PostWell's;
// the window shows the choices, the count and the progress.

#include <QDate>
#include <QDialog>
#include <QVector>
#include <array>
#include <memory>

#include "jobs/postwell/PostWell.h"

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace kelvane::data {
class DataSource;
}
namespace kelvane::grid {
class DataGrid;
}

namespace kelvane::postwell {

class PostWellWindow : public QDialog {
  Q_OBJECT
 public:
  explicit PostWellWindow(QWidget* parent = nullptr);
  ~PostWellWindow() override;

  // The job window's report time text, handed to the daily and BHA reports.
  QString reportTime;
  // Shows the combined report (the custom preview, modal); replaced by tests.
  std::function<void()> showCombinedReport;
  // The last batch's outcome (tests read it).
  BatchResult lastResult;

  void Form_Load();
  // The generate buttons: 1 daily, 2 quick, 3 BHA, 4 summaries.
  void generateReports(int index);
  // "ALL REPORTS": every quick report ticked, then generated.
  void generateAllQuickReports();

  QuickChoice quickChoice() const;
  SummaryChoice summaryChoice() const;
  int reportCount() const { return count_; }

  // ---- controls (each keeps the object name the system gives it)
  QTabWidget* tabs = nullptr;
  QLabel* titleLabel = nullptr;
  QLabel* countLabel = nullptr;
  QProgressBar* progressBar = nullptr;
  std::array<QCheckBox*, kQuickBoxCount> quickChecks{};
  std::array<QCheckBox*, 3> summaryChecks{};
  std::array<QRadioButton*, 2> bhaLayoutOptions{};    // BHA detail layout
  std::array<QRadioButton*, 2> dailyLayoutOptions{};  // daily layout
  std::array<QRadioButton*, 3> dailyScopeOptions{};
  std::array<QRadioButton*, 3> bhaScopeOptions{};
  std::array<QPushButton*, 5> generateButtons{};  // 1 daily, 2 quick, 3 BHA, 4 summaries
  QPushButton* allReportsButton = nullptr;
  std::array<grid::DataGrid*, 2> listGrids{};

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void refreshCount();
  void refreshSummaryButton();
  QVector<int> selectedRows(int grid) const;
  void runBatch(const QVector<PlannedReport>& plan);

  JobLists lists_;
  int count_ = 0;
  std::array<std::unique_ptr<data::DataSource>, 2> data1_;
};

}  // namespace kelvane::postwell
