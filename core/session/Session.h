#pragma once
// The state the windows and reports of the main program share: which job, BHA, day and MWD
// run are current, what the reports are asked for and how texts and colours are shown.
// Everything else lives with its owner: a window keeps its own hand-over flags and is handed
// what it needs by its opener (ui/openers) or by the window that opens it, and the libraries
// of core keep their state beside their code (the current job's units and surveys, the
// hydraulics workspace, the activity statistics, the bit-to-sensor table, the MWD pulser
// inputs), registered with ResetSession() through core/session/SessionReset.h, so that the
// session reads none of their headers. A routine that tests drive takes the whole session as
// an argument, the program's own by default (`Session& s = session()`), and names the group at
// each use (`s.context.CurrentJobID`); code that keeps a group at hand names that group
// (`const SessionContext& c = session().context;`).

#include <QDate>
#include <QString>
#include <array>

namespace kelvane {

// The current selection: set by the start window and the job window as the user moves
// through jobs, BHAs, days and MWD runs; every report reads it.
struct SessionContext {
  QString JobDatabasePath;      // full path of the job database
  QString CurrentJobID;         // `Job ID` of the current job
  qint16 CurrentBHANumber = 0;  // `BHA #` of the current BHA
  QDate CurrentReportDate;      // the current report day
  QString ReportTime;           // when a report day ends: "hhmm" or "hh:mm"
  qint16 CurrentMWDRun = 0;     // `MWDRun#` of the current MWD run
};

// What the reports are asked for: read from the settings by the start window at each
// activation and set by the report tab, the job window and the dispatcher; the reports only
// read them.
struct ReportOptions {
  // The daily report layout a day of the start window's tree opens (NEWDAYFLAG): non-zero
  // the new one.
  int DailyReportLayout = 0;
  // The detailed BHA report layout (NEWBHAFLAG) and whether job costs are printed (CostFlag).
  int DetailedBHALayout = 0;
  int ShowCostFlag = 0;
  // "Straightline Rotary" of the report tab: the slide sheets with surveys hold the angles
  // over rotary intervals (straight hole) and give the sliding all of each survey's change.
  bool StraightLineRotary = false;
  // Which surveys the slide sheet with surveys shows: 1 the current BHA's, 0 the job's.
  qint16 SurveyScopeBHA = 0;
  // The title the dispatcher gives the slide and daily reports.
  QString CurrentReportTitle;
  // The current job's oil company logo (set when the job window loads) and the logo the
  // logo window hands back.
  QString LogoPath;
  QString LogoFileName;
};

// How the program shows texts and colours: set by the splash and the start window from the
// settings, read by every window and report.
struct DisplaySettings {
  // Format of day texts in the job window.
  QString DateDisplayFormat;
  // The chosen translation language ("ENGLISH" unless the settings name another) and the font
  // its captions are shown in ("Arial" when its LANGUAGE row names none; empty until the
  // translation database has been opened).
  QString LanguageName;
  QString LanguageFont;
  // The report heading colours as Basic colour values (blue-green-red): background and
  // foreground pairs 0/1, 2/3, 4/5, 6/7 and a ninth background (LoadScreenColors).
  std::array<quint32, 9> SchemeColors{};
};

struct Session {
  SessionContext context;
  ReportOptions reportOptions;
  DisplaySettings display;

  // The curve chosen for the job's surveys (set by the survey window); the surveys
  // themselves are kept by the survey routines (survey::Surveys(), core/survey/SurveyData.h).
  qint16 SelectedSurveyCurve = 0;
};

// The one session of this program.
Session& session();

// Forgets everything, the state its owners keep apart included (core/session/SessionReset.h):
// tests, and a program that starts over.
void ResetSession();

}  // namespace kelvane
