/*
 * Supplies the decisions behind the job window as free functions, most of which work from their
 * arguments alone. Loading a job fills an empty job id in the session, seeds tables, loads units
 * and then binds the job's row, and that last step alone decides success. The repair switch and
 * the survey program's folder are read from the settings file at each call, so nothing is cached
 * here. Failures reach the user as message boxes and the caller as false.
 */
#include "editor/JobWindowRules.h"

#include "core/db/Database.h"
#include "core/schema/Prepare.h"
#include "core/session/Session.h"
#include "core/settings/Settings.h"
#include "core/startup/Startup.h"
#include "core/units/Units.h"
#include "editor/JobData.h"
#include "platform/Messages.h"
#include "platform/Process.h"

namespace kelvane::editor {

using platform::Buttons;
using platform::Icon;
using platform::MsgBox;

namespace {
const QString kDatabaseSection = QStringLiteral("Database");
}

QString JobWindowCaption() {
  return QStringLiteral("Kelvane II - Daily Report & BHA (Version ") + VersionText() + QStringLiteral(")");
}

QDate CalendarLatestDate(const QDate& today) { return QDate(today.year() + 2, 12, 31); }
QDate CalendarEarliestDate() { return QDate(1998, 1, 1); }

std::pair<QDate, QDate> CalendarRangeReaching(const QDate& earliest, const QDate& latest, const QDate& day) {
  if (!day.isValid()) return {earliest, latest};
  // With a range ending 31 December 2027, 1 June 2030 moves the end to 11 June 2030 and leaves the
  // start alone.
  return {qMin(earliest, day), day > latest ? day.addDays(10) : latest};
}

PagePosition PageAfter(const std::vector<int>& innerPages, PagePosition at, int step,
                       const std::function<bool(PagePosition)>& shows) {
  // The pages are flattened into one list so that a step is plain index arithmetic: {4, 0, 2}
  // gives seven positions, the fifth being {1, -1}.
  std::vector<PagePosition> pages;
  int here = -1;
  for (int main = 0; main < int(innerPages.size()); ++main) {
    if (innerPages[main] <= 0) {
      if (main == at.main) here = int(pages.size());
      pages.push_back({main, -1});
      continue;
    }
    for (int inner = 0; inner < innerPages[main]; ++inner) {
      // A main page whose inner page is not known stands on its first.
      if (main == at.main && (inner == 0 || inner == at.inner)) here = int(pages.size());
      pages.push_back({main, inner});
    }
  }
  // A main page outside the list leaves the position unchanged; this also keeps an empty list from
  // reaching the modulo by zero below.
  if (here < 0) return at;
  const int n = int(pages.size());
  // C++ keeps the sign in %, hence the added n: from index 0 of 7, step -1 gives -1, then 6.
  int to = ((here + step) % n + n) % n;
  // After n refusals every page has been tried, so the walk ends.
  for (int passed = 0; shows && !shows(pages[size_t(to)]); ++passed) {
    if (passed + 1 >= n) return at;
    to = ((to + (step < 0 ? -1 : 1)) % n + n) % n;
  }
  return pages[size_t(to)];
}

QString JobNotFoundMessage(const QString& jobId) {
  return QStringLiteral("Job ID: ") + jobId + QStringLiteral(" WAS NOT LOCATED IN THE LOCAL DATABASE.") +
         QLatin1Char('\r') + QStringLiteral("Please select an existing job number?");
}

bool LoadCurrentJob(JobData& data, Session& s, bool& unitsReviewNotice) {
  if (s.context.CurrentJobID.isEmpty()) s.context.CurrentJobID = QStringLiteral("1");
  const QSqlDatabase db = data.database();
  // The seeds are a convenience: a database that refuses them (read-only) still opens. A busy
  // file ends them at its first refusal; the next load seeds again.
  bool busy = false;
  try {
    schema::SeedFlowUnit(db);
  } catch (const db::DbError& e) {
    busy = db::IsBusyError(e.message());
  }
  units::LoadJobUnits(0);
  try {
    // A busy file skips only this seeding; the job is still looked up.
    if (!busy) schema::SeedLookupTables(db);
  } catch (const db::DbError&) {
  }
  if (data.bindJobRow(s.context.CurrentJobID)) return true;
  MsgBox(JobNotFoundMessage(s.context.CurrentJobID), Buttons::OK);
  if (unitsReviewNotice) {
    MsgBox(QStringLiteral("Please check your UnitMeasurements, some changes have been made and your review is "
                          "necessary.  If the assumptions were incorrect, please adjust the units."),
           Buttons::OK, Icon::Information);
    unitsReviewNotice = false;
  }
  return false;
}

bool ReadRepairFlag() { return ReadININumber(kSettingsFile, kDatabaseSection, QStringLiteral("RepairDBFlag")) != 0; }

bool ToggleRepairFlag(bool checkedNow) {
  // The new state comes from the caller's check mark, not from the stored flag.
  const bool on = !checkedNow;
  WriteINI(kSettingsFile, kDatabaseSection, QStringLiteral("RepairDBFlag"),
           on ? QStringLiteral("-1") : QStringLiteral("0"));
  return on;
}

bool StartSurveyProgram() {
  const QString folder = ReadINI(kSettingsFile, QStringLiteral("Torvish"), QStringLiteral("Torvishdirectory"));
  QString program = folder;
  // An empty folder gets no slash, leaving a bare program name instead of a path at the root.
  if (!program.isEmpty() && !program.endsWith(QLatin1Char('/')) && !program.endsWith(QLatin1Char('\\')))
    program += QLatin1Char('/');
  program = QString(program + QStringLiteral("Torvish.exe")).replace(QLatin1Char('\\'), QLatin1Char('/'));
  try {
    platform::StartDetached(program, {});
    return true;
  } catch (const platform::ProcessError& e) {
    MsgBox(QString::fromStdString(e.what()));
    return false;
  }
}

}  // namespace kelvane::editor
