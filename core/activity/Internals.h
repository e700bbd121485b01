#pragma once
// What the files of the activity statistics share among themselves: the figures of rows taken
// one by one (StatsRun), and a job's figures day by day as each connection keeps them
// (KeptJobRun), which the record beside the job database keeps beyond the run
// (FiguresRecord.h).

#include <QByteArray>
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariantList>
#include <array>
#include <memory>
#include <type_traits>
#include <vector>

#include "core/activity/ActivityStats.h"
#include "core/activity/BHASummary.h"

namespace kelvane::activity {

class FigureWriter;
class FigureReader;

// A minimum: the first value that reaches it sets it, whatever the preset (a well deeper than
// the preset's 100000 has its depths counted too); later ones only lower it.
struct Minimum {
  float value = BHASummary::kUnsetMinimum;
  bool reached = false;
  void take(float v) {
    if (!reached || v < value) value = v;
    reached = true;
  }
};

// The depth range of a set of rows: first and deepest depth.
struct DepthRange {
  Minimum start;
  float end = 0;
  void take(const ActivityRow& r);
};

// The figures of rows taken one by one, in their order (one row at a time held, so that a job
// of many years is summed without its rows in memory).
class StatsRun {
 public:
  explicit StatsRun(StatsVariant variant) : variant_(variant) {}

  // Fills the derived values of a row taken (rows the variant passes over are left as they are).
  void take(ActivityRow& r);
  BHASummary finish() const;

 private:
  // The state as it stands, kept beyond the run for a later run to go on from.
  friend void SaveRun(FigureWriter& w, const StatsRun& run);
  friend void LoadRun(FigureReader& r, StatsRun& run);

  // A job keeps a run for each of its days: what a run holds, it holds thousands of times (the
  // members in an order that leaves no gaps between them).
  qint64 seen_ = 0;
  // Totals are summed in double and kept as floats at the end, so that a long job does not
  // lose hours to single-precision rounding.
  double elapsed_ = 0, belowRotary_ = 0, slideHours_ = 0, rotaryHours_ = 0, reamingHours_ = 0, circulatingHours_ = 0,
         drillingHours_ = 0, slideDepth_ = 0, rotaryDepth_ = 0, totalDepth_ = 0;
  // The maxima; the rest of the summary is set at the end.
  float maxRop_ = 0, maxRpm_ = 0, maxWob_ = 0, maxTorque_ = 0;
  DepthRange drillingDepths_, allDepths_;
  Minimum minRop_, minRpm_, minWob_, minTorque_;
  StatsVariant variant_;
  bool hasDrilling_ = false;

  // The preset summary with the run's maxima: what the end starts from, and what the record
  // keeps of the summary.
  BHASummary maxima() const {
    BHASummary s;
    s.MaxROP = maxRop_;
    s.MaxRPM = maxRpm_;
    s.MaxWOB = maxWob_;
    s.MaxTorque = maxTorque_;
    return s;
  }
  // The totals of a run, in the order they are kept.
  template <class Run, class Number = std::conditional_t<std::is_const_v<Run>, const double, double>>
  static std::array<Number*, 10> totals(Run& run) {
    return {&run.elapsed_,          &run.belowRotary_,   &run.slideHours_, &run.rotaryHours_, &run.reamingHours_,
            &run.circulatingHours_, &run.drillingHours_, &run.slideDepth_, &run.rotaryDepth_, &run.totalDepth_};
  }
};

// A job's figures day by day, as one pass over its rows in order left them: the figures
// through each day are those of the rows up to the day's last, so that the whole job, the job
// through a day, and a pass begun again at a day from the figures of the day before, give what
// a pass over all of those rows gives.
struct JobDay {
  qint32 date;  // as stored, "yyyy-MM-dd", as the number yyyymmdd (PlainDate)
  int rows;     // up to and including the day's
  StatsRun through;
};

// Rows of consecutive row ids of one day: a day's rows are mostly written together, so that
// the rows of a job of years are held as a few thousand stretches, not as a pair each.
struct RowStretch {
  qint64 first;  // row id
  qint32 count;
  qint32 day;  // an index into the run's days
};

struct KeptJobRun {
  // Whose and which: the connection that keeps it, and the selection.
  QString connection, jobId, orderBy;
  StatsVariant variant = StatsVariant::Reference;
  QByteArray stamp;   // of tbljobdateitems, taken after the pass
  QByteArray writes;  // where this connection's record of its activity row writes stood then
  std::vector<JobDay> days;
  // The job's rows, each with its day (an index into days): the day a row deleted since
  // belonged to. In stretches in row id order, none overlapping another, none that the next
  // one goes on (the record keeps them as they are).
  std::vector<RowStretch> rows;
};

// The job runs kept, by connection and selection (SelectionKey "by day").
QHash<QString, std::shared_ptr<KeptJobRun>>& keptJobRuns();
// A job read day by day at a time: a few (the job window's and the reports' variants).
constexpr qsizetype kMostKeptJobRuns = 4;

// The table whose stamp says whether kept figures still stand.
const QStringList& ActivityTable();
// The key of a selection's figures kept for a connection.
QString SelectionKey(const QSqlDatabase& db, const QString& where, const QVariantList& values, const QString& orderBy,
                     StatsVariant variant);

// A date stored as the program stores it ("yyyy-MM-dd" text) as the number yyyymmdd, which
// sorts as the texts do; -1 for a text of any other form (such dates do not sort as texts).
qint32 PlainDate(QStringView text);
// The stored text of a PlainDate.
QString PlainDateText(qint32 date);

}  // namespace kelvane::activity
