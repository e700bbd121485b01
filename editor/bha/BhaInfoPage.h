#pragma once
// The BHA INFO tab of the job window: the job's BHA list (a new BHA gets its bit; deleting one
// takes its items, hydraulics inputs and MWD runs after a warning), the days the current BHA
// ran, and the BHA detail tabs SUMMARY, BIT DATA, MOTOR DATA and Comments/Casing bound to the
// current BHA row: bit and dull grades (with the dull dialog), jets and TFA, motor data, MWD
// offsets, casing and the expected performance. The detail fields are disabled while the job
// has no BHA, so that focusing one never adds a row.

#include <QDate>
#include <QMap>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QVector>
#include <QWidget>
#include <functional>
#include <memory>

#include "core/data/DataSource.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace kelvane::grid {
class DataGrid;
class FieldBinder;
}  // namespace kelvane::grid

namespace kelvane::bha {

class BhaInfoPage : public QWidget {
  Q_OBJECT

 public:
  explicit BhaInfoPage(QWidget* parent = nullptr);
  ~BhaInfoPage() override;

  // The job database and job; shows the BHA `bha` (the last one when 0 or not there).
  void setContext(const QString& databasePath, const QString& jobId, int bha = 0);
  int bha() const { return bha_; }
  // "REFRESH LIST": re-reads the list and stays on the current BHA.
  void refreshList();
  // UPDATEBITINFO: the bit item's labels, the jets and the TFA, and the captions of the BIT
  // DATA and MOTOR DATA pages that carry the job's units.
  void updateBitInfo();
  // After the job's units changed: the captions and the jets and TFA in the new units.
  void AdjustScreenLabels() { updateBitInfo(); }

  // Run first by the page's commands that read the job's rows or open a window that does: the
  // window stores what its pages show and have not stored. False: a value or a row was refused,
  // its message shown, and the command does not run. Unset (the page alone), the page's own
  // grid writes its pending row.
  std::function<bool()> endPageEdits;

  // What the user does, for callers and tests.
  bool addBHA(int number, const QString& description = QString());
  void deleteCurrentBHA();  // asks first
  void setJetCount(const QString& text);
  void setDullCode(int target, const QString& code, const QString& location = QString());
  void openDullDialog(int target);                // 13: Dull Char, 14: Other Dull Char
  bool setGrade(int index, const QString& text);  // 13 Inner, 14 Outer; false when refused

  grid::DataGrid* bhaList() const { return list_; }
  grid::DataGrid* days() const { return days_; }
  data::DataSource* bhaRows() const { return rows_; }
  // The detail page i (0 SUMMARY .. 3 Comments/Casing); enabled only while there is a BHA.
  QWidget* detailPage(int i) const { return pages_.value(i); }

  // Works on the job window's shared sources instead of its own (null: its own again);
  // `daysView` is the window's grid of the days, kept quiet while the days are rebound.
  void useSources(data::DataSource* bhaList, data::DataSource* days, QWidget* daysView = nullptr);
  // Moves the BHA list and the four detail pages into the job window's areas; the window
  // shows its own days grid and detail tabs, so this page's are hidden.
  void embed(QWidget* listArea, const QVector<QWidget*>& detailAreas);
  QTabWidget* details() const { return tabs_; }
  QWidget* control(const QString& objectName) const;
  QString jetLabel(int jet) const;  // 1..10
  QString tfaText() const;

 signals:
  void bhaChanged(int bha);
  void dayChosen(const QDate& day);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The description column as wide as the list less the BHA number and a margin.
  void fitDescription(int marginTwips);
  void buildList();
  void buildDetails();
  QWidget* buildSummary();
  QWidget* buildBit();
  QWidget* buildMotor();
  QWidget* buildComments();
  QLineEdit* boundLine(QWidget* page, const QString& objectName, const QString& field);
  QComboBox* boundCombo(QWidget* page, const QString& objectName, const QString& field, const QString& listSql);
  void saveRow();
  // What the pages show is stored (endPageEdits); false when something was refused.
  bool pagesStored();
  void onRowChanged();
  void followRows();
  QVector<QPointer<QWidget>> owned() const;
  void bindField(QWidget* widget, const QString& field);
  void updateRop();
  QSqlDatabase database() const { return rows_->database(); }

  QString path_, job_;
  int bha_ = 0;
  std::unique_ptr<data::DataSource> ownRows_, ownDays_;
  data::DataSource* rows_ = nullptr;     // the BHA list (JobSource::BhaList)
  data::DataSource* dayRows_ = nullptr;  // the days of the current BHA (JobSource::BhaDays)
  QVector<QMetaObject::Connection> rowConnections_;
  QVector<QPair<QPointer<QWidget>, QString>> bindings_;
  QPointer<QWidget> listPanel_;
  QPointer<QWidget> daysView_;
  QVector<QPointer<QWidget>> pages_;  // SUMMARY, BIT DATA, MOTOR DATA, Comments/Casing
  grid::FieldBinder* binder_ = nullptr;
  grid::DataGrid* list_ = nullptr;
  grid::DataGrid* days_ = nullptr;
  QTabWidget* tabs_ = nullptr;
  QMap<QString, QWidget*> controls_;
  QMap<QComboBox*, QString> comboLists_;
  QLineEdit* jetCount_ = nullptr;
  bool loading_ = false;
  bool refreshing_ = false;
};

}  // namespace kelvane::bha
