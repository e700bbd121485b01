#pragma once
// Dunmore's window: "CHANGE DATES" brings the report days of the job database's day tables
// into the stored form, "DONE" ends the program. The job database is the one the settings
// file names (the program folder's qzxmast.mdb when it names none).

#include <QString>
#include <QWidget>
#include <memory>

#include "core/data/DataSource.h"
#include "utilities/datefix/DateRepair.h"

class QLabel;
class QPushButton;

namespace kelvane::datefix {

class DateRepairWindow : public QWidget {
  Q_OBJECT

 public:
  explicit DateRepairWindow(const QString& databasePath, QWidget* parent = nullptr);
  ~DateRepairWindow() override;

  // Opens the database for the two data sources. A database that cannot be repaired is
  // reported, and "CHANGE DATES" stays disabled. Returns whether it can be repaired.
  bool Form_Load();

  // "CHANGE DATES": true when the dates were converted (the database is as it was otherwise).
  bool changeDates();

  QString databasePath() const { return path_; }
  QLabel* label() const { return label1_; }
  QPushButton* changeButton() const { return changeButton_; }
  QPushButton* doneButton() const { return doneButton_; }
  data::DataSource* dataSource(int index) const { return index == 0 ? items_.get() : days_.get(); }

 private:
  QWidget* navigator(const QString& caption, data::DataSource* source);

  QString path_;
  QLabel* label1_ = nullptr;
  QPushButton* changeButton_ = nullptr;
  QPushButton* doneButton_ = nullptr;
  std::unique_ptr<data::DataSource> items_;
  std::unique_ptr<data::DataSource> days_;
};

}  // namespace kelvane::datefix
