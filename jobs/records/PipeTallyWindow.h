#pragma once
// The pipe tally window "Companion Pipe Tally" of the current job: the tally header boxes
// over the grid of joints with their running depths, and the tally report. The tally rules
// live in PipeTally.

#include <QDialog>
#include <functional>

#include "jobs/records/PipeTally.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace kelvane::grid {
class DataGrid;
}

namespace kelvane::jobs {

class PipeTallyWindow : public QDialog {
  Q_OBJECT
 public:
  explicit PipeTallyWindow(QWidget* parent = nullptr);
  ~PipeTallyWindow() override;

  // Runs before the report is made (the start window shows and lays out its viewer).
  std::function<void()> beforeReport;

  // "Tally Report": the tally saved, then its report in the viewer.
  void showTallyReport();
  PipeTally& tally() { return tally_; }

  QLineEdit* headerBoxes[4] = {};  // 0 BHA Length, 1 Bit to Sensor, 2 Kelly Height, 3 Start Depth
  grid::DataGrid* jointGrid = nullptr;
  QLabel* hintLabel = nullptr;
  QPushButton* reportButton = nullptr;

 public slots:
  void done(int result) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void headerLostFocus(int index);
  bool commitGrid();
  bool writeTally();
  PipeTally tally_;
};

}  // namespace kelvane::jobs
