/*
 * Keeps a job's report days in tbljobdate, comparing and sorting them as QDate values although the
 * table holds text. The days() list feeds the other steps: Settle and DayOrLatest pick a day from
 * it, and previousDayValues looks one place back in it. Adding and deleting each run as check,
 * question, then write, and hand database errors to the user as messages. Writes address a day by
 * the job number and its StoredDate text.
 */
#include "editor/days/ReportDays.h"

#include <QLocale>
#include <QSqlQuery>
#include <algorithm>

#include "core/data/Field.h"
#include "core/db/Database.h"
#include "core/db/ErrorMessage.h"
#include "editor/JobData.h"
#include "platform/Messages.h"

namespace kelvane::editor {

using platform::Answer;
using platform::Buttons;
using platform::Icon;
using platform::MsgBox;

QString LongDateText(const QDate& day) {
  // The locale is fixed to English, so the day and month names do not follow the system language.
  return QLocale(QLocale::English).toString(day, QStringLiteral("dddd, MMMM dd, yyyy"));
}

QVector<QDate> ReportDays::days() const {
  QVector<QDate> out;
  // The count starts again with each read, so damagedDays() speaks of the latest days() call,
  // including one made inside hasDay or previousDayValues.
  damaged_ = 0;
  QSqlQuery q = db::Exec(db_, QStringLiteral("SELECT [Date] FROM [tbljobdate] WHERE [Job ID] = ?"), {jobId_});
  while (q.next()) {
    const QDate d = data::ReadDateText(q.value(0).toString());
    if (d.isValid()) out << d;
    else ++damaged_;
  }
  // std::unique drops only neighbouring duplicates, so the sort must come first. It also puts the
  // latest day last, which Settle and DayOrLatest rely on.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

bool ReportDays::hasDay(const QDate& day) const {
  // The stored form is found through the job's key; only a day stored in another form (or
  // none) needs the job's days read.
  if (db::Scalar(db_, QStringLiteral("SELECT 1 FROM [tbljobdate] WHERE [Job ID] = ? AND [Date] = ?"),
                 {jobId_, StoredDate(day)})
          .isValid())
    return true;
  return days().contains(day);
}

// With days March 3 and March 5, a chosen March 3 stays, a chosen March 4 gives March 5, and an
// invalid choice gives March 5. Only an empty list gives today.
QDate ReportDays::Settle(const QVector<QDate>& days, const QDate& chosen, const QDate& today) {
  if (days.isEmpty()) return today;
  if (!chosen.isValid()) return days.last();
  return DayOrLatest(days, chosen);
}

QDate ReportDays::DayOrLatest(const QVector<QDate>& days, const QDate& day) {
  if (days.contains(day)) return day;
  return days.isEmpty() ? QDate() : days.last();
}

QString DayExistsMessage(const QString& jobId, const QDate& day) {
  return QStringLiteral("Job ") + jobId + QStringLiteral(" has a daily report for ") + LongDateText(day) +
         QStringLiteral(" already.");
}

bool ReportDays::addDay(const QDate& day) const {
  // A day record is found by its date: without one there is nothing to ask about or to store.
  if (!day.isValid()) return false;
  // A day the job has is said before any question: answering Yes could only fail on the
  // stored one.
  bool exists = false;
  // The lookup can throw a DbError. It is shown here and ends the add before the question, so
  // nothing is stored on an unknown state.
  try {
    exists = hasDay(day);
  } catch (const db::DbError& e) {
    db::ShowError(e);
    return false;
  }
  if (exists) {
    MsgBox(DayExistsMessage(jobId_, day), Buttons::OK, Icon::Information, QStringLiteral("ADD A NEW DAY"));
    return false;
  }
  if (MsgBox(QStringLiteral("Do you want to add ") + LongDateText(day) + QStringLiteral(" to your daily reports?"),
             Buttons::YesNo, Icon::Question, QStringLiteral("ADD A NEW DAY")) != Answer::Yes)
    return false;
  try {
    db::Exec(db_, QStringLiteral("INSERT INTO [tbljobdate] ([Job ID], [Date]) VALUES (?, ?)"),
             {jobId_, StoredDate(day)});
  } catch (const db::DbError& e) {
    db::ShowError(e);
    return false;
  }
  return true;
}

// All three deletes share one key, with the job number first and the date second, matching the
// order of the placeholders. An error in any of them skips commit() and is handed back through
// error, which may be null.
bool ReportDays::removeDay(const QDate& day, QString* error) const {
  const QVariantList key{jobId_, StoredDate(day)};
  try {
    db::Transaction t(db_);
    db::Exec(db_, QStringLiteral("DELETE FROM [tbljobdateitems] WHERE [JOB ID] = ? AND [DATE] = ?"), key);
    db::Exec(db_, QStringLiteral("DELETE FROM [TblJobCost] WHERE [JOB ID] = ? AND [Date] = ?"), key);
    db::Exec(db_, QStringLiteral("DELETE FROM [tbljobdate] WHERE [Job ID] = ? AND [Date] = ?"), key);
    t.commit();
  } catch (const db::DbError& e) {
    if (error) *error = e.message();
    return false;
  }
  return true;
}

bool ReportDays::deleteDay(const QDate& day) const {
  if (!day.isValid()) {
    MsgBox(QStringLiteral("You must first select the date which you want to delete by clicking on it"), Buttons::OK,
           Icon::Information);
    return false;
  }
  const QString shown = day.toString(QStringLiteral("yyyy/MM/dd"));
  // The last argument, 2, makes the second button, No, the default, so a stray Enter does not
  // delete.
  if (MsgBox(QStringLiteral(" You are about to delete ") + shown +
                 QStringLiteral(" daily information and all of the daily items and cost lines input for that day. "
                                "Press YES to proceed."),
             Buttons::YesNo, Icon::Exclamation, QStringLiteral("Double checking delete..."), 2) != Answer::Yes)
    return false;
  if (!hasDay(day)) return false;
  QString why;
  if (!removeDay(day, &why)) {
    MsgBox(why, Buttons::OK, Icon::Exclamation);
    return false;
  }
  return true;
}

std::optional<QVariantMap> ReportDays::previousDayValues(const QDate& day) const {
  const QVector<QDate> all = days();
  if (all.isEmpty()) {
    MsgBox(QStringLiteral("NOTHING TO COPY"));
    return std::nullopt;
  }
  // The previous day is the neighbour in the sorted list, not the calendar day before. With days
  // March 3, 5 and 6, March 6 is at index 2 and copies from March 5, at index 1.
  const int at = all.indexOf(day);
  if (at < 0) return std::nullopt;
  if (at == 0) {
    MsgBox(QStringLiteral("NOTHING TO COPY"));
    return std::nullopt;
  }
  QSqlQuery q =
      db::Exec(db_,
               QStringLiteral("SELECT [DD1], [DD2], [Directional Company], [Mud Company], [Company Rep], [Mwd1], "
                              "[MWD2], [Inc Out], [Azimuth Out], [Tool Pusher] FROM [tbljobdate] "
                              "WHERE [Job ID] = ? AND [Date] = ?"),
               {jobId_, StoredDate(all[at - 1])});
  if (!q.next()) return std::nullopt;
  QVariantMap v;
  // These names stand in the order of the first seven selected columns, as values are read by
  // position. Columns 7 and 8 are stored under other names below, because the previous day's out
  // values become this day's in values.
  const char* same[] = {"DD1", "DD2", "Directional Company", "Mud Company", "Company Rep", "Mwd1", "MWD2"};
  for (int i = 0; i < 7; ++i) v.insert(QString::fromLatin1(same[i]), q.value(i));
  v.insert(QStringLiteral("Inc Inc"), q.value(7));
  v.insert(QStringLiteral("Azimuth In"), q.value(8));
  v.insert(QStringLiteral("Tool Pusher"), q.value(9));
  return v;
}

}  // namespace kelvane::editor
