#pragma once
// The MWD runs of a job (tblBHAMWDRuns) and what is computed from them: the hours and footage
// of a run gathered from the activity-log rows that carry its number, the run statistics by
// activity code, the pulser's pressure drop and pulse size, the battery amp-hours written back
// into the job's inventory, the copy of one run's data onto another, and the usage table
// MWDUsage (one row per downhole tool serial per run) that the utilization report prints.
//
// Plain routines on an open job database; the run sheet and its reports are thin over them.
// Every value reaches SQL as a bound parameter. Database failures throw db::DbError.

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>
#include <vector>

#include "core/activity/ActivityStats.h"
#include "core/units/UnitSet.h"

namespace kelvane::mwd {

// ---- hours ---------------------------------------------------------------------------------

// Hours from (date in, time in) to (date out, time out): the whole days between the two dates
// times 24 plus time out − time in. A time is read as hours = its first two characters and
// minutes = its last two ("06:30", "0630"); "24:00" counts as 24.
float Calchours(const QDate& dateIn, const QDate& dateOut, const QString& timeIn, const QString& timeOut);

// ---- run statistics ----------------------------------------------------------------------

struct RunStatistics {
  float MinStartDepth = 100000;  // 100000: no row set the depth range
  float MaxEndDepth = 0;
  float TotalFootage = 0;
  float RotaryFootage = 0;
  float SlideFootage = 0;
  float RotaryHours = 0;
  float SlideHours = 0;
  float DrillingHours = 0;
  float ReamingHours = 0;
  float CirculatingHours = 0;
  float BelowRotaryHours = 0;

  bool hasDepthRange() const { return MinStartDepth != 100000.0f; }
};

// How the MWD statistics count an activity code (upper-cased): a table of its own, apart from
// the BHA summary's, because here JETTING is rotary drilling and the "OTHER - ..." codes are
// merely below the rotary. RotaryDrilling, SlideDrilling, Reaming and Circulating count as
// named; OutOfHole counts nowhere; Other counts below the rotary only.
activity::ActivityClass ClassifyMWDActivity(const QString& code);

// One activity row of a run, as the sheet and the reports read it.
struct MWDActivityRow {
  QDate date;
  QString code;
  QString startTime;
  QString endTime;
  float startDepth = 0;
  float endDepth = 0;
  int bha = 0;
  int mwd = 0;
  float flowRate = 0;
  float mudWeight = 0;
  QVariantMap values;  // every field of the row, by name (the reports print some of them)
};

// The activity rows of run `run` of the job (all BHAs), by date and start time.
std::vector<MWDActivityRow> ReadRunActivity(const QSqlDatabase& db, const QString& jobId, int run);

// Sums hours and footage of the rows by activity code; returns the circulating hours. Rows
// whose MWD# is below 0 are passed over; when no row is a drilling row, every counted row
// widens the depth range.
float CalcRunStatistics(const std::vector<MWDActivityRow>& rows, RunStatistics& stats);

// ---- the run row ---------------------------------------------------------------------------

// What "Get Hours" gathers for one run from its activity rows.
struct RunHours {
  QDate dateIn, dateOut;
  QString timeIn, timeOut;
  float depthIn = 0, depthOut = 0;
  float totalDrilled = 0;           // depth out − depth in
  std::optional<float> totalHours;  // none when a date or time is missing
  float circHours = 0;
  int bha = 0;  // the BHA of the last row
  float poppetDepth = 0, poppetFlowRate = 0, poppetMudWeight = 0;
  RunStatistics stats;
};

// None when the run has no activity rows.
std::optional<RunHours> GatherRunHours(const QSqlDatabase& db, const QString& jobId, int run);

// Stores what was gathered into the run row (dates, times, depths, totals, hours, BHA#,
// TotalDrilled and BelowRotary). False when the job has no such run row.
bool StoreRunHours(const QSqlDatabase& db, const QString& jobId, int run, const RunHours& hours);

// Where AddMWDRecord put the sheet: the run shown and the BHA number its box shows.
struct RunPosition {
  int run = 0;
  int bha = 0;
  bool added = false;
};

// Positions on run `run` of the job, adding its row when missing: a job without runs gets run
// 1 of `currentBHA`; a missing run ≠ 0 is added with BHA `bha`; run 0 adds the next number
// (highest + 1) with `currentBHA`.
RunPosition AddMWDRecord(const QSqlDatabase& db, const QString& jobId, int run, int bha, int currentBHA);

// ---- pulser --------------------------------------------------------------------------------

struct PulserValues {
  float pressureDrop = 0;  // in the job's pressure unit
  float pulseSize = 0;
};

// The pulser's pressure drop and pulse size from the orifice ID and poppet OD (inches) with the
// flow rate, mud weight and depth in the job's units, which are turned into oilfield units for
// the formula; both results come back in the job's pressure unit.
PulserValues CalculatePoppet(float orificeId, float poppetOd, float flowRate, float mudWeight, float depth,
                             const units::UnitSet& units);

// What the pulser is figured with, in the job's units: End Depth, flow rate and mud weight of
// the last activity row of the run whose hours were gathered last. "Get Hours" of the run sheet
// sets them; the sheet's pulser frame and the run reports read them.
struct PulserInputs {
  float depth = 0;
  float flowRate = 0;
  float mudWeight = 0;
};

// The program's one set; ResetSession() empties it.
PulserInputs& pulserInputs();

// The jet flow area of the jet sizes (32nds of an inch, turned by the JETS factor).
float JetsTFA(const std::vector<float>& jets, double jetsFactor);

// ---- battery -----------------------------------------------------------------------------

// Writes the amp-hours into IDFrac of the job's first battery row (inventory order) with that
// serial, bound as a value whatever characters it holds. False (nothing written) when there
// is none.
bool WriteBatteryAmpHours(const QSqlDatabase& db, const QString& jobId, const QString& serial, const QString& ampHours);

// ---- copy and paste --------------------------------------------------------------------

// The fields Copy carries from one run to another: everything but the keys and the values
// gathered from the activity log.
const QStringList& RunCopyFields();
// The copied values of a run row.
QVariantMap CopyRun(const QSqlDatabase& db, const QString& jobId, int run);
// Writes the copied values into run `run`. False when there is no such run row.
bool PasteRun(const QSqlDatabase& db, const QString& jobId, int run, const QVariantMap& copied);

// ---- usage table -------------------------------------------------------------------------

// The ten tools of a run that get a usage row, in the order they are added: tool group text and
// serial field of tblBHAMWDRuns.
struct UsageTool {
  const char* group;
  const char* serialField;
};
const std::vector<UsageTool>& UsageTools();

// Drops, creates and fills MWDUsage for the job in one transaction: after a failure the table
// is as it was before. It is a TEMP table of the connection (db::TempTable): the file is not written.
void BuildMWDUsage(const QSqlDatabase& db, const QString& jobId);

// A serial that makes no usage row: empty, blanks or "0".
bool IsEmptySerial(const QVariant& serial);

// ---- report sources ----------------------------------------------------------------------

struct RecordSource {
  QString sql;
  QVariantList params;
};
RecordSource RunActivitySource(const QString& jobId, int run);
RecordSource UsageSource();
RecordSource InventorySource(const QString& jobId);
// The batteries on site, fewest amp-hours first (the amp-hours text read as a number).
RecordSource BatterySource(const QString& jobId);

// The serial numbers of the job's on-site tools of one tool type, in order.
QStringList OnSiteSerials(const QSqlDatabase& db, const QString& jobId, const QString& toolType);

// The plural of a tool group or type: a last "y" becomes "ies", anything else gains "s".
QString PluralOf(const QString& name);

}  // namespace kelvane::mwd
