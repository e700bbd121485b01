#pragma once
// The activity statistics: a set of activity rows of tbljobdateitems (the rows of one BHA,
// of one report day or of a whole job) turned into one BHASummary, with the four derived
// values of every row taken (Delta Depth, Delta Time, ROP, CP_DeltaPress) stored back into
// the row. One routine for every caller, so that the same rows give the same totals
// whichever window asked.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/activity/BHASummary.h"
#include "core/db/Statement.h"

namespace kelvane::activity {

enum class ActivityClass { RotaryDrilling, SlideDrilling, Reaming, Circulating, OutOfHole, Other };

// Which window runs the statistics. The job window counts "JETTING" as rotary drilling and
// leaves 0 instead of the unset marker in the minima no row reached (it lists them as text).
// The batch import's summaries count "JETTING" as neither kind of drilling (below-rotary
// hours only), pass over the rows without a BHA (BHA# 0 or empty) while taking negative
// ones, and widen the depth range by drilling rows only. Everything else is the same.
enum class StatsVariant { Reference, JobWindow, BatchImport };

// The class of an activity code, compared in upper case.
ActivityClass ClassifyActivity(const QString& code, StatsVariant variant = StatsVariant::Reference);
bool IsDrilling(ActivityClass c);

// One activity row as the statistics read it (null numbers read as 0, a null BHA# as 0).
struct ActivityRow {
  qint64 rowId = 0;  // where the derived values are written back
  int bha = 0;
  QString code;
  QString startTime;
  QString endTime;
  double startDepth = 0;  // as stored: the depth drilled is worked out from these
  double endDepth = 0;
  float surfaceTorque = 0;
  float wob = 0;
  float rpm = 0;
  float analinePt = 0;  // stand-pipe pressure on bottom
  float sppOff = 0;     // stand-pipe pressure off bottom (CP_SPPOFF)
  // The derived values the row holds already (Delta Depth, Delta Time, ROP, CP_DeltaPress),
  // when all four are numbers: a row whose values do not change is not written again.
  std::optional<std::array<double, 4>> storedDerived;

  // Derived; set for the rows taken.
  bool taken = false;
  double deltaDepth = 0;  // at the depths' own precision
  float deltaTime = 0;
  float rop = 0;
  float deltaPress = 0;
};

// The statistics of the rows, in their order; fills the derived values of every row taken
// (rows with a negative BHA# are passed over and left as they are). An empty set gives the
// preset summary.
BHASummary ComputeActivityStats(std::vector<ActivityRow>& rows, StatsVariant variant = StatsVariant::Reference);

class StatsRun;

// The statistics of rows taken one at a time, in their order: what ComputeActivityStats gives
// for the same rows, for sets gathered row by row (the job charts sum each BHA and each day of
// a job in one pass over its rows).
class ActivityFigures {
 public:
  explicit ActivityFigures(StatsVariant variant = StatsVariant::Reference);
  ~ActivityFigures();
  ActivityFigures(ActivityFigures&&) noexcept;
  ActivityFigures& operator=(ActivityFigures&&) noexcept;

  // Takes the row: its derived values are worked out on this copy.
  void take(ActivityRow row);
  // The statistics of the rows taken; the preset summary when none was.
  BHASummary summary() const;

 private:
  std::unique_ptr<StatsRun> run_;
};

// The lines the job window lists for a summary (its day, BHA and job lists), numbers
// formatted "#.00".
QStringList ActivitySummaryLines(const BHASummary& s);

// The rows of tbljobdateitems that `where` selects (with its bound values), in `orderBy`
// (empty: the table's own order). Throws db::DbError.
std::vector<ActivityRow> ReadActivityRows(const QSqlDatabase& db, const QString& where, const QVariantList& values,
                                          const QString& orderBy = {});

// Writes the derived values of the rows taken back into tbljobdateitems, all or none.
// Throws db::DbError (the database is then unchanged).
void WriteDerivedValues(const QSqlDatabase& db, const std::vector<ActivityRow>& rows);

// The statistics of the selected rows, read one at a time, and the derived values that change
// written back (only those rows are held: a job of years is summed without its rows in
// memory); `rowCount` (when given) receives the number of rows selected. Throws db::DbError,
// in which case no row has changed.
BHASummary DeriveActivityRows(const QSqlDatabase& db, const QString& where, const QVariantList& values,
                              const QString& orderBy = {}, int* rowCount = nullptr,
                              StatsVariant variant = StatsVariant::Reference);

// DeriveActivityRows, each row selected also handed to `each` as it is taken (its derived
// values worked out), with the statement that read it: the values of the expressions `extra`
// over the row stand in it from column kFirstExtraColumn on. Throws what `each` throws, and
// db::DbError; in either case no row has changed.
constexpr int kFirstExtraColumn = 16;
BHASummary DeriveActivityRows(const QSqlDatabase& db, const QString& where, const QVariantList& values,
                              const QString& orderBy, const QStringList& extra,
                              const std::function<void(const ActivityRow&, const db::Statement&)>& each,
                              StatsVariant variant = StatsVariant::Reference);

// DeriveActivityRows, its figures kept while the activity rows stand as they were;
// `rowCount` (when given) receives the number of rows selected. Throws db::DbError, in which
// case no row has changed.
BHASummary ComputeActivityStats(const QSqlDatabase& db, const QString& where, const QVariantList& values,
                                const QString& orderBy = {}, int* rowCount = nullptr,
                                StatsVariant variant = StatsVariant::Reference);

// The statistics of the activity rows of job `jobId` in `orderBy` (the date first), up to and
// including the rows dated `through` (a stored date, "yyyy-MM-dd"; null: every row of the job),
// the derived values that change written back: what ComputeActivityStats of the same
// selection gives ("[JOB ID] = ?", with "AND [DATE] <= ?" for `through`). The figures are kept
// day by day while the activity rows are as they were or changed by this connection alone: after
// such a change only the job's rows from the first day it touched on are read again, and the
// figures through any day are then at hand. They are kept beyond the run as well (KeepJobStats,
// and after a pass over the whole job): the first figures of a session are taken from what an
// earlier one kept when the database file is exactly as it was then. `rowCount` (when given) receives the number of rows
// selected. Throws db::DbError, in which case no row has changed.
BHASummary JobStatsThrough(const QSqlDatabase& db, const QString& jobId, const QVariant& through,
                           const QString& orderBy, int* rowCount = nullptr,
                           StatsVariant variant = StatsVariant::Reference);

// Keeps the job figures of JobStatsThrough beyond the run, for the first figures of the next
// session on the same database file: the days this connection changed since are read again
// first, and the record beside the database is written when the file holds every commit and
// nothing else was committed meanwhile (otherwise nothing is written, and the next session reads
// the rows). For when the work on a job ends (its window closes) and when the program ends,
// wherever the figures were shown. Failures are passed over: the record only saves time.
void KeepJobStats(const QSqlDatabase& db);
// Takes what an earlier session kept (KeepJobStats) while the database file is exactly as it
// left it, so that this session's changes are added to it when the work ends even when no
// figures are asked for meanwhile. For when the work on a job begins (its window opens, before
// anything is written). Failures are passed over: the record only saves time.
void TakeJobStats(const QSqlDatabase& db);

// The SQL expression of an activity row's number kept as typed text (the WOB, `column`) read
// as the statistics read it (TypedNumber, core/format/Number.h: "9,8" is 9.8), NULL for an
// empty one; for statements on a connection on which RegisterTypedNumber ran.
QString TypedNumberSql(const QString& column);
// Makes the SQL function of TypedNumberSql known to the connection. Throws db::DbError.
void RegisterTypedNumber(const QSqlDatabase& db);

}  // namespace kelvane::activity
