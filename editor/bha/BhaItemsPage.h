#pragma once
// The BHA ITEMS tab of the job window: the current BHA's items in the items grid (the bit as
// item 1), the spin button that steps through the job's BHAs, COPY BHA, the BHA picture and the
// weight summary. Inserting (Insert or Tab), deleting, moving (dragging in the picture) and
// copying go through the BHA rules, so item numbers stay 1..n in one transaction each; every
// reload runs the drill-pipe fill.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <utility>

#include "core/data/DataSource.h"
#include "editor/bha/StringFigures.h"
#include "editor/bha/ToolDropDowns.h"

class QLabel;
class QPushButton;
class QToolButton;

namespace kelvane::grid {
class DataGrid;
class DropDown;
}  // namespace kelvane::grid

namespace kelvane::bha {

class BhaPicture;

class BhaItemsPage : public QWidget {
  Q_OBJECT

 public:
  explicit BhaItemsPage(QWidget* parent = nullptr);
  ~BhaItemsPage() override;

  // The job database, job and BHA shown; reloads the items, the fill and the picture.
  void setContext(const QString& databasePath, const QString& jobId, int bha);
  int bha() const { return bha_; }
  // UPDATEBHAITEMS with the picture: re-reads the items after the drill-pipe fill.
  void reload();
  // The column set-up of the items: the captions carry the job's units (line break, the unit
  // in parentheses), the size formats follow the units; the computed weights are read-only.
  void SetBHAITEMCOLUMNS();

  // Run first by the page's commands that read the job's rows or open a window that does: the
  // window stores what its pages show and have not stored. False: a value or a row was refused,
  // its message shown, and the command does not run. Unset (the page alone), the page's own
  // grid writes its pending row.
  std::function<bool()> endPageEdits;

  // What the buttons and keys do, for callers and tests.
  void insertAboveCurrent();
  bool moveItem(int from, int to);
  void copyBHA(int newNumber);  // the number the BHA dialog gave; 0 for a cancelled dialog
  void stepBHA(int direction);  // +1 next BHA of the list, -1 the previous one
  // Choosing a serial number or a pipe size in the current row, as the drop-downs do.
  void pickSerial(const QString& serial);
  void pickPipeSize(const QString& size, const QString& grade = QString());

  grid::DataGrid* grid() const { return grid_; }
  data::DataSource* items() const { return items_; }
  // Works on the job window's shared items source instead of its own (null: its own again).
  void useSource(data::DataSource* items);
  BhaPicture* picture() const { return picture_; }
  QString weightSummary() const;
  // The weight text as the last reload, caption update or saved item worked it out (the job
  // window's status panel shows it; weightChanged tells it).
  QString weightText() const { return weightText_; }
  const FillResult& fill() const { return fill_; }
  // The weight text worked out again from the stored items and the BHA's last drilling row,
  // in the job's units as they are now; the grid is not reloaded.
  void refreshWeight();
  // Whether an item's OD or ID could not be read since the last asking; the asking clears it
  // (the job window tells the user once).
  bool takeBadDiameter() { return std::exchange(badDiameter_, false); }

 signals:
  // The page switched to another BHA (spin button, copy).
  void bhaChanged(int bha);
  // The weight text was worked out again: the items or the BHA changed.
  void weightChanged(const QString& text);

 private:
  void buildGrid();
  void attachLists();
  void applyFields(const QVector<QPair<QString, QVariant>>& values);
  void recomputeWeight();
  void updateWeightText();
  void showError(const QString& text);
  // What the pages show is stored (endPageEdits); false when something was refused.
  bool pagesStored();
  void updateCaptions();
  QSqlDatabase database() const;

  QString path_, job_;
  int bha_ = 0;
  std::unique_ptr<data::DataSource> ownItems_;
  data::DataSource* items_ = nullptr;  // JobSource::BhaItems in the job window
  grid::DataGrid* grid_ = nullptr;
  BhaPicture* picture_ = nullptr;
  QLabel* bhaLabel_ = nullptr;          // Label8(0)
  QLabel* descriptionLabel_ = nullptr;  // Label8(1)
  QString weightText_;
  QToolButton* spinUp_ = nullptr;
  QToolButton* spinDown_ = nullptr;
  QPushButton* copyButton_ = nullptr;  // SSCommand1(0)
  ToolDropDowns lists_;
  std::unique_ptr<grid::DropDown> serials_;
  FillResult fill_;
  DrillingState drilling_;  // the last drilling row used; kept for a BHA without one
  int hover_ = 0;
  bool badDiameter_ = false;
};

}  // namespace kelvane::bha
