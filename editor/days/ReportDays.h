#pragma once
// The report days of a job and their day records (tbljobdate): which days exist, which day
// is current when the job is (re)loaded, adding a day, deleting one with its activity rows
// and cost lines, and the previous day's values for "Copy Previous". No window: the day
// page applies these to its calendar and fields.

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <QVector>
#include <optional>

namespace kelvane::editor {

class ReportDays {
 public:
  ReportDays(QSqlDatabase db, QString jobId) : db_(std::move(db)), jobId_(std::move(jobId)) {}

  // The job's days in date order. A day whose date text cannot be read is left out (and
  // counted in damagedDays()).
  QVector<QDate> days() const;
  int damagedDays() const { return damaged_; }
  bool hasDay(const QDate& day) const;

  // The current report day after a (re)load: a chosen day with a record stays; no chosen
  // day gives the latest day; a job without days gives `today`.
  static QDate Settle(const QVector<QDate>& days, const QDate& chosen, const QDate& today);
  // The day shown after a deletion or a click on a day without record: the day itself
  // when it has a record, else the job's latest day (invalid without days).
  static QDate DayOrLatest(const QVector<QDate>& days, const QDate& day);

  // "Do you want to add <long date> to your daily reports?" (title "ADD A NEW DAY");
  // then the record. False when declined or when the insert failed (told with its reason).
  // A day the job has already is said (DayExistsMessage) and nothing is asked or stored; nor is
  // anything for an invalid date.
  bool addDay(const QDate& day) const;
  // The question of the delete (No by default), then the day record, the day's activity
  // rows and its cost lines in one transaction: a failure leaves all of them. False when
  // declined, when the job has no record of that day, or on failure (told).
  bool deleteDay(const QDate& day) const;
  // Deletes without asking (the same transaction). False with `error` on failure.
  bool removeDay(const QDate& day, QString* error = nullptr) const;

  // "Copy Previous": the values the current day takes from the day before it (fields of
  // the day record by name: DD1, DD2, Directional Company, Mud Company, Company Rep, Mwd1,
  // MWD2, Tool Pusher; "Inc Inc" <- the previous "Inc Out", "Azimuth In" <- its "Azimuth
  // Out"). Empty, after "NOTHING TO COPY", when there is no earlier day; empty without a
  // message when `day` has no record.
  std::optional<QVariantMap> previousDayValues(const QDate& day) const;

  // The day a new day is proposed for from the activity page: the day after the current one.
  static QDate NextDay(const QDate& current) { return current.addDays(1); }

 private:
  QSqlDatabase db_;
  QString jobId_;
  mutable int damaged_ = 0;
};

// "Monday, March 06, 2026": the long date format of the questions.
QString LongDateText(const QDate& day);
// "Job A-100 has a daily report for Friday, March 06, 2026 already."
QString DayExistsMessage(const QString& jobId, const QDate& day);

}  // namespace kelvane::editor
