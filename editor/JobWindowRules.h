#pragma once
// The rules of the job window's frame that need no window: its caption, the calendar's
// range, where its database is, the load of the current job and the settings its menus
// toggle. The window (JobWindow) applies them.

#include <QDate>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

namespace kelvane {
struct Session;
}

namespace kelvane::editor {

class JobData;

// "Kelvane II - Daily Report & BHA (Version 2.0.0)"
QString JobWindowCaption();

// The calendar's latest selectable day: 31 December two years after `today`.
QDate CalendarLatestDate(const QDate& today);
// Its earliest: 1 January 1998.
QDate CalendarEarliestDate();
// The calendar's range (its earliest and latest selectable days) widened to reach `day`, so that
// every day of a job is shown whatever its year: a day before the range becomes its earliest, a
// day past it puts its latest ten days beyond the day. An invalid day leaves the range as it is.
std::pair<QDate, QDate> CalendarRangeReaching(const QDate& earliest, const QDate& latest, const QDate& day);

// "Job ID: X WAS NOT LOCATED IN THE LOCAL DATABASE.\rPlease select an existing job number?"
QString JobNotFoundMessage(const QString& jobId);

// Loads the current job for the window: an empty CurrentJobID becomes "1"; the seeds of the lookup tables
// and the job's units; the job's row. False with the not-located message (and the units
// notice when `unitsReviewNotice` is set, which it then clears) when the job is not in the database.
bool LoadCurrentJob(JobData& data, Session& s, bool& unitsReviewNotice);

// RepairDBFlag of section Database: non-zero is on.
bool ReadRepairFlag();
// Flips it and returns the new state ("-1" on, "0" off).
bool ToggleRepairFlag(bool checkedNow);

// A page of the window: a main page, and the page of the tab control it holds (-1 for a main
// page that holds none).
struct PagePosition {
  int main = 0;
  int inner = -1;
  bool operator==(const PagePosition&) const = default;
};
// The page keys (Ctrl+PageDown, Ctrl+PageUp) walk every page of the window in the order its tabs
// show them, the pages of a main page's own tab control before the next main page, and go round
// at either end: `step` pages (+1 or -1) from `at`. `innerPages` holds for each main page the
// number of pages of its tab control, 0 when it holds none. A page that `shows` says cannot be
// shown is passed over: the walk goes on to the page beyond it (`at` when none can be shown).
PagePosition PageAfter(const std::vector<int>& innerPages, PagePosition at, int step,
                       const std::function<bool(PagePosition)>& shows = {});

// Starts the outside survey program (Torvishdirectory + "/Torvish.exe") without waiting;
// a failure is told with its reason. True when it started.
bool StartSurveyProgram();

}  // namespace kelvane::editor
