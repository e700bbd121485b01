#pragma once
// The program-wide state of the main program: the current selection that the windows and
// reports hand to each other, and the other values they share. One object, owned by the
// core; windows read and write it here instead of through scattered globals.

#include <QDate>
#include <QMap>
#include <QString>
#include <QVariantList>
#include <array>

#include "core/session/DayItem.h"
#include "core/units/UnitSet.h"
// Data only: the survey routines working on it are in kelvane_survey, which the session does
// not link.
#include "core/survey/SurveyData.h"

namespace kelvane {

struct SessionContext {
  QString JobDatabasePath;      // full path of the job database
  QString CurrentJobID;         // `Job ID` of the current job
  qint16 CurrentBHANumber = 0;  // `BHA #` of the current BHA
  QDate CurrentReportDate;      // the current report day
  QString ReportTime;           // when a report day ends: "hhmm" or "hh:mm"
  qint16 CurrentMWDRun = 0;     // `MWDRun#` of the current MWD run
};

struct Session {
  SessionContext context;

  // Format of day texts in the job window; set by the splash.
  QString DateDisplayFormat;

  // The current job's units (entry 1) and, while they change, the units the stored values
  // were in (entry 2).
  units::UnitSetTable UnitSets;

  // The daily report layout a day of the start window's tree opens (NEWDAYFLAG): non-zero
  // the new one.
  int DailyReportLayout = 0;

  // Report options the start window reads at each activation: the detailed BHA report
  // layout (NEWBHAFLAG) and whether job costs are printed (CostFlag).
  int DetailedBHALayout = 0;
  int ShowCostFlag = 0;
  // "Straightline Rotary" of the report tab: the slide sheets with surveys hold the angles
  // over rotary intervals (straight hole) and give the sliding all of each survey's change.
  bool StraightLineRotary = false;

  // Hand-over to the report engine: the title the dispatcher gives the slide and daily
  // reports, the current job's oil company logo and the logo the logo window hands back.
  QString CurrentReportTitle;
  QString LogoPath;
  QString LogoFileName;
  // Which surveys the slide sheet with surveys shows: 1 the current BHA's, 0 the job's.
  qint16 SurveyScopeBHA = 0;

  // The chosen translation language ("ENGLISH" unless the settings name another) and the font
  // its captions are shown in ("Arial" when its LANGUAGE row names none; empty until the
  // translation database has been opened).
  QString LanguageName;
  QString LanguageFont;

  // The report heading colours as Basic colour values (blue-green-red): background and
  // foreground pairs 0/1, 2/3, 4/5, 6/7 and a ninth background (LoadScreenColors).
  std::array<quint32, 9> SchemeColors{};

  // The job's survey curves, targets and survey settings (`SurveyCurveSet`); curve 0 is the
  // working curve the slide sheets read.
  survey::SurveyCurveSet Surveys;
  // The curve chosen for the job's surveys (set by the survey window).
  qint16 SelectedSurveyCurve = 0;

  // The activity row handed to the mud-check editor and used as the template of a new row,
  // and the times of the row it was chosen for.
  DayItem SelectedDayItem;
  QString SelectedFromTime;
  QString SelectedEndTime;
};

// The one session of this program.
Session& session();

// Forgets everything, the state its owners keep apart included (core/session/SessionReset.h):
// tests, and a program that starts over.
void ResetSession();

}  // namespace kelvane
