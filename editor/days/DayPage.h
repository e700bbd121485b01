#pragma once
// The "Date/Info" and "Comments" pages of the DAILY tab: the calendar of report days, the
// day record's fields, the day commands and the pop-up menu of the calendar. It works on
// the job's named day sources (JobSource::DayRecord the current day's record,
// JobSource::Days the days) and
// settles the session's CurrentReportDate; `dayChanged` tells the window that the day
// changed (the label, the costs and the activity pages follow it).

#include <QDate>
#include <QVector>
#include <QWidget>
#include <functional>

class QAction;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace kelvane::grid {
class FieldBinder;
}

namespace kelvane::editor {

class DayCalendar;
class JobData;

class DayPage : public QObject {
  Q_OBJECT

 public:
  // Builds its controls into the two page containers.
  DayPage(JobData& data, QWidget* dateInfoArea, QWidget* commentsArea, QMenu* popup, QObject* parent = nullptr);
  ~DayPage() override;

  // Run when the current report day changed.
  std::function<void()> dayChanged;
  // Run when the day record was saved (its people, inclinations ... may have changed).
  std::function<void()> recordSaved;

  // Reloads the job's days, tags the calendar, settles CurrentReportDate, shows the day.
  void UpdATEDAYinfo();
  // Makes `day` current and shows it (the latest day when it has no record).
  void updatedayclick(const QDate& day);
  // A click on a calendar day: shows a day with a record, or asks to add one.
  void dayClick(const QDate& day);
  // A day chosen off the calendar (the date list of the activity page, the days a BHA ran): the
  // calendar is put on it, whatever its year, and the day is handled as a click on it.
  void showChosen(const QDate& day);
  // Asks and adds a day; true when it was added (and is now current).
  bool CreateNewDateInfo(const QDate& day);
  // "Add New Day" of the activity page: the day after the current one, filled from the
  // previous day.
  bool CreateNewDateInfofromItems(const QDate& day);
  // Pop-up "Add": the calendar's day, as a click on it (a day without record is asked for).
  void addDay();
  // Pop-up "Delete": the calendar's day with its activity rows and cost lines.
  void deleteDay();
  // "View": 1 to 3 months.
  void viewMonths(int count);
  // "Copy Previous" and "&Update Record".
  void copyPrevious();
  bool updateRecord();
  // The comment's spell check.
  void spellCheckComment();

  DayCalendar* calendar() const { return calendar_; }
  QLineEdit* field(int index) const;  // Vtext3(index), 0..11, 44, 45
  QPlainTextEdit* comment() const { return comment_; }
  QPushButton* updateButton() const { return update_; }
  QPushButton* copyButton() const { return copy_; }
  // The number of day records of the current job (the status bar's " of ").
  qint16 dayCount() const { return dayCount_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showDay();
  void tag();
  // The job's days on the calendar: tagged, and within its range.
  void showDays(const QVector<QDate>& days);

  JobData& data_;
  DayCalendar* calendar_ = nullptr;
  QMenu* popup_ = nullptr;
  std::map<int, QLineEdit*> fields_;
  QPlainTextEdit* comment_ = nullptr;
  QPushButton* update_ = nullptr;
  QPushButton* copy_ = nullptr;
  QPushButton* spell_ = nullptr;
  grid::FieldBinder* binder_ = nullptr;
  qint16 dayCount_ = 0;
  bool toldNoDays_ = false;  // a day field was just left with text there was no day for
};

}  // namespace kelvane::editor
