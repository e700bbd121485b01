#pragma once
// The job window on its calendar of report days, reached as a user reaches it: the window shown
// and active, the DAILY tab and its "Date/Info" page clicked, the calendar's days given the
// focus. Each test reads the stored day records and the question asked right after the answer.

#include <QAbstractItemView>
#include <QCalendarWidget>

#include "editor/days/DayCalendar.h"
#include "editor/days/DayPage.h"
#include "editor/days/ReportDays.h"
#include "tests/editor/entry/ShownJobFixture.h"

// A day as a failing comparison names it.
inline void PrintTo(const QDate& day, std::ostream* out) {
  *out << (day.isValid() ? day.toString(Qt::ISODate).toStdString() : std::string("(no date)"));
}

namespace kelvane::test {

// The calendar's first month, and its days: the view its arrow keys move in.
inline QCalendarWidget* FirstMonth(editor::JobWindow* w) {
  return w->dayPage()->calendar()->findChild<QCalendarWidget*>(QStringLiteral("SSMonth1.Month1"));
}
inline QAbstractItemView* DaysView(editor::JobWindow* w) {
  QCalendarWidget* month = FirstMonth(w);
  return month ? month->findChild<QAbstractItemView*>() : nullptr;
}

// "Do you want to add <long date> to your daily reports?"
inline QString Question(const QDate& day) {
  return QStringLiteral("Do you want to add ") + editor::LongDateText(day) + QStringLiteral(" to your daily reports?");
}

class CalendarTest : public ShownJobTest {
 protected:
  // The job's window on its calendar, the calendar's days with the focus (a click on the names
  // of the weekdays, which chooses no day).
  editor::JobWindow* openOnCalendar(const QString& job, const QDate& day) {
    editor::JobWindow* w = openShown(job, day);
    if (!w) return nullptr;
    ClickTab(w, editor::JobWindow::MainTabs, editor::JobWindow::Daily);
    ClickTab(w, editor::JobWindow::DailyTabs, 0);
    QAbstractItemView* days = DaysView(w);
    if (!days || !days->isVisible()) return nullptr;
    input::Click(days->viewport(), days->visualRect(days->model()->index(0, 3)).center());
    if (!WaitUntil([days] { return days->hasFocus(); })) return nullptr;
    platform::Dialogs::clearHistory();
    return w;
  }

  int daysOf(const QString& job) const { return count("SELECT count(*) FROM tbljobdate WHERE [Job ID] = ?", {job}); }
  int recordsOf(const QString& job, const QDate& day) const {
    return count("SELECT count(*) FROM tbljobdate WHERE [Job ID] = ? AND [Date] = ?", {job, day.toString(Qt::ISODate)});
  }
};

}  // namespace kelvane::test
