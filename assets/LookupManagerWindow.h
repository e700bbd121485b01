#pragma once
// "LookUp Manager" (object name frmLookupManager): the window over the rules of LookupManager.
// The office edits the master copies of the lookup tables in a grid and copies one of them,
// or every editable one, into the job database.

#include <QDialog>
#include <QString>
#include <QVector>
#include <memory>

#include "assets/LookupManager.h"
#include "core/data/DataSource.h"

class QComboBox;
class QPlainTextEdit;
class QPushButton;

namespace kelvane::grid {
class DataGrid;
}

namespace kelvane::assets {

class LookupManagerWindow : public QDialog {
  Q_OBJECT

 public:
  explicit LookupManagerWindow(QWidget* parent = nullptr);
  ~LookupManagerWindow() override;

  // Load: centred on the screen, the lookup database of the program folder (or `lookupsPath`)
  // and the job database opened, the list filled. Opening failures leave the list empty.
  void load(const QString& lookupsPath = QString());

  LookupManager& manager() { return manager_; }
  grid::DataGrid* grid() const { return grid_; }
  QComboBox* tableList = nullptr;
  QPlainTextEdit* noteBox = nullptr;
  QPushButton* transferButton = nullptr;     // "Transfer Lookup Table"
  QPushButton* transferAllButton = nullptr;  // "Transfer ALL Lookup Tables"

  // Choosing a table in the list, as the list runs it.
  void chooseTable(int index);
  QString currentTable() const { return table_; }
  bool canEdit() const { return canEdit_; }

  // "Transfer Lookup Table" and "Transfer ALL Lookup Tables", as the buttons run them.
  void transferTable();
  void transferAllTables();

 public slots:
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void setUpColumns();
  void rememberWidths();
  bool commitGrid();

  LookupManager manager_;
  std::unique_ptr<data::DataSource> source_;
  grid::DataGrid* grid_ = nullptr;
  QString table_;
  bool canEdit_ = false;
  QVector<int> shownWidths_;
  bool activated_ = false;
};

// The start window's "Edit Lookup Tables" (once it found the lookup database): the manager
// loaded and shown modally over `owner`.
void ShowLookupManager(QWidget* owner);

}  // namespace kelvane::assets
