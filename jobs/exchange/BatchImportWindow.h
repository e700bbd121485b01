#pragma once
// "Batch Importing": lists the job transfer files of the batch folder, loads the chosen ones
// into the job database, collects the chosen reports of each job into one combined report
// and then deletes, copies or keeps the files. The work itself is BatchImport's; this window
// shows its list and options.

#include <QDialog>
#include <QList>

#include "jobs/exchange/BatchImport.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace kelvane::data {
class DataSource;
}
namespace kelvane::grid {
class DataGrid;
}

namespace kelvane::exchange {

class BatchImportWindow : public QDialog {
  Q_OBJECT
 public:
  explicit BatchImportWindow(QWidget* parent = nullptr);
  ~BatchImportWindow() override;

  // ---- procedures and handlers
  void Form_Load();
  void InitDatascreen();
  void Getnewdirectory();
  // "Process List": the ticked files imported, with the chosen reports.
  void processList();
  void TDBGrid1_RowColChange();

  BatchImport& batch() { return batch_; }
  // The rows as the list shows them (with the user's "Process?" choices).
  QList<BatchRow> listedRows() const;
  QString batchFolder() const { return folder_; }

  // ---- controls
  QLabel* folderLabel = nullptr;
  QLabel* folderCaption = nullptr;
  QGroupBox* afterImportGroup = nullptr;
  QRadioButton* afterImportOptions[3] = {};
  QCheckBox* reportChecks[4] = {};
  QPushButton* processButton = nullptr;
  grid::DataGrid* fileGrid = nullptr;
  QListWidget* progressList = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildControls();
  AfterImport chosenAfterImport() const;

  BatchImport batch_;
  BatchFolderListing listing_;
  data::DataSource* list_ = nullptr;
  QList<BatchRow> rows_;
  QString folder_;
};

}  // namespace kelvane::exchange
