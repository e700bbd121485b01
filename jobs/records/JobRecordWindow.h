#pragma once
// The job record editor "Add or Modify Job Information": the heading record of one job
// (number, operator, lease and well, location, rig, region, the linked survey data file and
// the two billing addresses). Its opener sets ADDMODE, hands it the job (a new job's row
// has been added with a provisional number before) and reads Cancelled after it closes.
//
// The rules live in JobRecord; this class wires them to its controls.

#include <QDialog>
#include <QSqlDatabase>
#include <QVariantMap>
#include <functional>

#include "jobs/records/JobRecord.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kelvane::jobs {

class JobRecordWindow : public QDialog {
  Q_OBJECT
 public:
  explicit JobRecordWindow(QWidget* parent = nullptr);
  ~JobRecordWindow() override;

  // ---- properties ----------------------------------------------------------------------
  bool ADDMODE = false;
  bool Cancelled() const { return cancelled_; }
  // The job the editor works on (read from JobDatabasePath); a job without a row leaves the
  // editor with nothing to edit.
  void setJob(const QString& jobId);
  const JobRecord& record() const { return record_; }

  // ---- hooks ---------------------------------------------------------------------------
  // Shows the address book on a row for the user to edit and returns the row current when
  // it closed. Without it the row is used as found or added.
  std::function<qint64(qint64 rowId)> showAddressBook;
  // Runs after a save (the start window refreshes its jobs).
  std::function<void()> afterSave;

  // ---- event handlers ------------------------------------------------------------------
  void Form_Activate();
  void Text1_0_Change();
  void Text1_0_LostFocus();
  void TDBCombo1_LostFocus();
  // The Torvish survey file to associate with the job, chosen in the open dialog.
  void browseSurveyFile();
  // The address buttons: 0 the operator's, 1 the directional company's, through the book.
  void editAddress(int index);
  // "Save": the job stored and made current, the window closed; an incomplete job or the
  // number of another job is told and the window stays (false).
  bool saveJob();
  // "Cancel": nothing saved (a new job's row removed again), the window closed.
  void cancel();

  // ---- controls ------------------------------------------------------------------------
  QLineEdit* boxes[13] = {};  // 0, 2 .. 9, 11, 12 exist
  QComboBox* companyList = nullptr;
  QPlainTextEdit* oilAddress = nullptr;
  QPlainTextEdit* directionalAddress = nullptr;
  QLabel* numberPanel = nullptr;
  QPushButton* browseButton = nullptr;
  QPushButton* editAddressButtons[2] = {};
  QPushButton* saveCancelButtons[2] = {};

 public slots:
  // The close box, Escape and the program's exit: when something was typed, asks whether to
  // save it (Yes saves as "Save" does, No cancels, Cancel stays); else cancels.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildControls();
  void fillCompanies();
  void showRecord();
  void collect();
  QVariantMap shownValues() const;
  void setNumberColours(const QColor& background, const QColor& text);

  QSqlDatabase db_;
  JobRecord record_;
  bool cancelled_ = false;
  bool activated_ = false;
  QVariantMap shown_;  // what the boxes showed when the window opened
};

}  // namespace kelvane::jobs

namespace kelvane::jobs {

// The start window's "&Edit Job" (add false) and "&Add Job" (add true): the editor shown
// modally over `owner` on the current job, or on a new job with a provisional number that
// gets its first BHA and item once saved (removed again when cancelled). True when a job
// was saved; the current job is then the saved one.
bool OpenJobEditor(QWidget* owner, bool add, const std::function<qint64(qint64)>& showAddressBook = {});

}  // namespace kelvane::jobs
