#pragma once
// The personnel report's dialog on the job window's REPORTS page.

#include <QDate>
#include <QDialog>
#include <QString>

class QDateEdit;
class QRadioButton;

namespace kelvane::reporttab {

// "Personnel Activity": the job scope and the date range; the personnel table is built
// from what the dialog shows when OK is pressed.
class PersonnelReportDialog : public QDialog {
  Q_OBJECT

 public:
  explicit PersonnelReportDialog(QWidget* parent = nullptr, const QDate& today = QDate::currentDate());
  int scope() const;  // 1 to 3
  void setScope(int scope);
  QDate fromDate() const;
  QDate toDate() const;
  void setDates(const QDate& from, const QDate& to);
  // Presses OK: builds the table and closes. False when the table could not be built.
  bool accept(const QString& databasePath, const QString& jobId);

 private:
  QRadioButton* scope_[3] = {};
  QDateEdit* from_ = nullptr;
  QDateEdit* to_ = nullptr;
};

}  // namespace kelvane::reporttab
