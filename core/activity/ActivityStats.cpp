#include "core/activity/ActivityStats.h"

#include <sqlite3.h>

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>

#include "core/activity/FiguresRecord.h"
#include "core/activity/Internals.h"
#include "core/db/ChangeStamp.h"
#include "core/db/Database.h"
#include "core/db/Statement.h"
#include "core/format/Drilling.h"
#include "core/format/Format.h"
#include "core/format/Number.h"
#include "core/format/OwnPrecision.h"
#include "core/kept/KeptCaches.h"
#include "core/kept/SharedTexts.h"

namespace kelvane::activity {
namespace {

struct CodeClass {
  const char* code;
  ActivityClass cls;
};

constexpr CodeClass kCodes[] = {
    {"DRILLING", ActivityClass::RotaryDrilling},
    {"DRILL BOP", ActivityClass::RotaryDrilling},
    {"DRILLING CEMENT", ActivityClass::RotaryDrilling},
    {"SLIDING", ActivityClass::SlideDrilling},
    {"JETTING", ActivityClass::SlideDrilling},
    {"REAMING", ActivityClass::Reaming},
    {"BACKREAMING", ActivityClass::Reaming},
    {"CHANGE MUD", ActivityClass::Circulating},
    {"RIG-SERVICE INHOLE", ActivityClass::Circulating},
    {"SURVEY", ActivityClass::Circulating},
    {"MWD SURVEY", ActivityClass::Circulating},
    {"CIRCULATING", ActivityClass::Circulating},
    {"OTHER - CIRCULATING", ActivityClass::Circulating},
    {"STANDBY", ActivityClass::OutOfHole},
    {"TEST BOPS", ActivityClass::OutOfHole},
    {"L/D DP", ActivityClass::OutOfHole},
    {"P/U DP", ActivityClass::OutOfHole},
    {"N/U BOPS", ActivityClass::OutOfHole},
    {"N/D BOPS", ActivityClass::OutOfHole},
    {"CUT & SLIP LINE", ActivityClass::OutOfHole},
    {"RIG-SERVICE OUTHOLE", ActivityClass::OutOfHole},
    {"OTHER - OUT OF HOLE", ActivityClass::OutOfHole},
};

// The value written for a single-precision result, so that 0.1 hours is stored as 0.1.
double Stored(float f) {
  // A whole number below 2^24 is its own shortest text, and exact in both precisions.
  if (std::fabs(f) < 16777216.0f && f == std::trunc(f)) return double(f);
  return SingleToDouble(f);
}

using DerivedValues = std::array<double, 4>;

// A row's derived values as worked out: the depth drilled in double, the rest the
// single-precision results they are.
struct ChangedValues {
  double deltaDepth;
  std::array<float, 3> rest;  // Delta Time, ROP, CP_DeltaPress
};

// The rows whose derived values are written, by rowid, while an UPDATE asks for them.
// Grown without moving (the first run over a job of years changes every row: 32 bytes a row
// instead of a copy of the row).
struct ChangedRows {
  std::deque<std::pair<qint64, ChangedValues>> rows;  // in rowid order
  size_t at = 0;                                      // where the last look-up ended

  const ChangedValues* find(qint64 rowId) {
    // The UPDATE asks in rowid order: look on from the last answer, and search only when
    // it asks for an earlier row (a second pass).
    if (at > 0 && rows[at - 1].first >= rowId)
      at = size_t(
          std::lower_bound(rows.begin(), rows.end(), rowId, [](const auto& row, qint64 id) { return row.first < id; }) -
          rows.begin());
    while (at < rows.size() && rows[at].first < rowId) ++at;
    return at < rows.size() && rows[at].first == rowId ? &rows[at].second : nullptr;
  }
};

constexpr const char* kDerivedFunction = "kelvane_derived_value";
constexpr const char* kTypedNumberFunction = "kelvane_typed_number";
constexpr const char* kChangedRowsType = "kelvane::activity::ChangedRows";
// Unchanged rows between two changed ones that an UPDATE walks past rather than stop and
// start again (a row passed over costs a small part of a statement run).
constexpr quint64 kStretchGap = 32;

// kelvane_typed_number(text): the number a text holds as typed; NULL for an empty text.
void TypedNumberOf(sqlite3_context* context, int, sqlite3_value** args) {
  sqlite3_value* v = args[0];
  const int type = sqlite3_value_type(v);
  if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
    sqlite3_result_double(context, sqlite3_value_double(v));
    return;
  }
  const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(v));
  const std::optional<double> n =
      bytes ? TypedNumber(QString::fromUtf8(bytes, sqlite3_value_bytes(v))) : std::optional<double>();
  if (n) sqlite3_result_double(context, *n);
  else sqlite3_result_null(context);
}

// kelvane_derived_value(rows, rowid, k): the row's k-th derived value (Delta Depth, Delta
// Time, ROP, CP_DeltaPress), or for k = -1 whether the row is written at all.
void DerivedValue(sqlite3_context* context, int, sqlite3_value** args) {
  auto* changed = static_cast<ChangedRows*>(sqlite3_value_pointer(args[0], kChangedRowsType));
  const ChangedValues* values = changed ? changed->find(sqlite3_value_int64(args[1])) : nullptr;
  const int k = sqlite3_value_int(args[2]);
  if (k < 0) sqlite3_result_int(context, values != nullptr);
  else if (values && k == 0) sqlite3_result_double(context, values->deltaDepth);
  else if (values && k <= int(values->rest.size())) sqlite3_result_double(context, Stored(values->rest[size_t(k - 1)]));
  else sqlite3_result_null(context);
}

void Raise(float& current, float value) {
  if (value > current) current = value;
}

DerivedValues StoredDerived(const ActivityRow& r) {
  return {r.deltaDepth, Stored(r.deltaTime), Stored(r.rop), Stored(r.deltaPress)};
}

}  // namespace

ActivityClass ClassifyActivity(const QString& code, StatsVariant variant) {
  // Codes are ASCII nearly always: compared in upper case without a copy. Other text is put
  // in upper case by Qt's full rules, by which some letters become ASCII ones.
  const bool ascii = std::all_of(code.cbegin(), code.cend(), [](QChar c) { return c.unicode() < 0x80; });
  const QString upper = ascii ? QString() : code.toUpper();
  const auto is = [&](const char* name) {
    if (!ascii) return upper == QLatin1String(name);
    const qsizetype n = qsizetype(std::strlen(name));
    if (code.size() != n) return false;
    for (qsizetype i = 0; i < n; ++i) {
      char16_t c = code[i].unicode();
      if (c >= u'a' && c <= u'z') c = char16_t(c - (u'a' - u'A'));
      if (c != char16_t(name[i])) return false;
    }
    return true;
  };
  if (is("JETTING")) {
    if (variant == StatsVariant::JobWindow) return ActivityClass::RotaryDrilling;
    if (variant == StatsVariant::BatchImport) return ActivityClass::Other;
  }
  for (const CodeClass& c : kCodes)
    if (is(c.code)) return c.cls;
  return ActivityClass::Other;
}

bool IsDrilling(ActivityClass c) { return c == ActivityClass::RotaryDrilling || c == ActivityClass::SlideDrilling; }

namespace {

// The hours between two times of the day, worked out once for each pair on a thread: a log
// repeats the same few times. One table serves every set summed, rather than one per set: the
// job charts sum each day of a job of years, some 3,650 sets of the same few dozen pairs.
float HoursBetween(const QString& start, const QString& end) {
  thread_local QHash<std::pair<QString, QString>, float> known;
  static const bool forgettable = (kept::OnForget([] { known.clear(); }), true);
  Q_UNUSED(forgettable);
  // A log of every minute of the day holds many more pairs: the table is begun again rather
  // than grown without end.
  constexpr qsizetype kMostPairs = 4096;
  auto hours = known.constFind({start, end});
  if (hours != known.cend()) return *hours;
  if (known.size() >= kMostPairs) known.clear();
  return *known.insert({start, end}, GetDeltaTime(start, end));
}

}  // namespace

void DepthRange::take(const ActivityRow& r) {
  start.take(float(r.startDepth));
  Raise(end, float(r.endDepth));
}

void StatsRun::take(ActivityRow& r) {
  ++seen_;
  // Whether any row drills counts the rows passed over too.
  const ActivityClass cls = ClassifyActivity(r.code, variant_);
  if (IsDrilling(cls)) hasDrilling_ = true;
  if (variant_ == StatsVariant::BatchImport ? r.bha == 0 : r.bha < 0) return;
  r.taken = true;
  // In double and at the depths' own precision: a single-precision difference of two metric
  // depths (2501.189 - 2499.665) is stored and printed as 1.523926.
  r.deltaDepth = DifferenceAtOwnPrecision(r.endDepth, r.startDepth);
  r.deltaTime = HoursBetween(r.startTime, r.endTime);
  r.rop = r.deltaTime == 0 ? 0.0f : float(r.deltaDepth / double(r.deltaTime));
  r.deltaPress = CalcPressDiff(double(r.sppOff), double(r.analinePt));
  elapsed_ += r.deltaTime;

  // The depth range is the drilling rows' when any row drills, else every row's: both are
  // followed until the end tells which.
  allDepths_.take(r);
  if (IsDrilling(cls)) {
    drillingDepths_.take(r);
    minRop_.take(r.rop);
    Raise(maxRop_, r.rop);
    minRpm_.take(r.rpm);
    Raise(maxRpm_, r.rpm);
    minWob_.take(r.wob);
    Raise(maxWob_, r.wob);
    totalDepth_ += r.deltaDepth;
    drillingHours_ += r.deltaTime;
    circulatingHours_ += r.deltaTime;
    belowRotary_ += r.deltaTime;
    if (cls == ActivityClass::RotaryDrilling) {
      minTorque_.take(r.surfaceTorque);
      Raise(maxTorque_, r.surfaceTorque);
      rotaryDepth_ += r.deltaDepth;
      rotaryHours_ += r.deltaTime;
    } else {
      slideDepth_ += r.deltaDepth;
      slideHours_ += r.deltaTime;
    }
  } else if (cls == ActivityClass::Reaming) {
    reamingHours_ += r.deltaTime;
    circulatingHours_ += r.deltaTime;
    belowRotary_ += r.deltaTime;
  } else if (cls == ActivityClass::Circulating) {
    circulatingHours_ += r.deltaTime;
    belowRotary_ += r.deltaTime;
  } else if (cls == ActivityClass::Other) {
    belowRotary_ += r.deltaTime;
  }
}

BHASummary StatsRun::finish() const {
  if (seen_ == 0) return BHASummary();  // no row: the preset summary
  BHASummary s = maxima();
  const DepthRange depths = hasDrilling_ || variant_ == StatsVariant::BatchImport ? drillingDepths_ : allDepths_;
  Minimum minStartDepth = depths.start;
  Raise(s.MaxEndDepth, depths.end);
  s.ElapsedHours = float(elapsed_);
  s.BelowRotaryHours = float(belowRotary_);
  s.SlideHours = float(slideHours_);
  s.RotaryHours = float(rotaryHours_);
  s.ReamingHours = float(reamingHours_);
  s.CirculatingHours = float(circulatingHours_);
  s.DrillingHours = float(drillingHours_);
  s.SlideDepthDrilled = float(slideDepth_);
  s.RotaryDepthDrilled = float(rotaryDepth_);
  s.TotalDepthDrilled = float(totalDepth_);
  s.NonDrillingCirculationHours = float(circulatingHours_ - slideHours_ - rotaryHours_);
  s.StartDepthSet = minStartDepth.reached;
  Minimum minRop = minRop_, minRpm = minRpm_, minWob = minWob_, minTorque = minTorque_;
  if (variant_ == StatsVariant::JobWindow) {
    for (Minimum* m : {&minStartDepth, &minRpm, &minWob, &minRop, &minTorque})
      if (!m->reached) m->value = 0;
    s.StartDepthSet = true;  // 0 stands where no row reached the minimum
  }
  s.MinStartDepth = minStartDepth.value;
  s.MinROP = minRop.value;
  s.MinRPM = minRpm.value;
  s.MinWOB = minWob.value;
  s.MinTorque = minTorque.value;
  return s;
}

BHASummary ComputeActivityStats(std::vector<ActivityRow>& rows, StatsVariant variant) {
  StatsRun run(variant);
  for (ActivityRow& r : rows) run.take(r);
  return run.finish();
}

ActivityFigures::ActivityFigures(StatsVariant variant) : run_(std::make_unique<StatsRun>(variant)) {}
ActivityFigures::~ActivityFigures() = default;
ActivityFigures::ActivityFigures(ActivityFigures&&) noexcept = default;
ActivityFigures& ActivityFigures::operator=(ActivityFigures&&) noexcept = default;

void ActivityFigures::take(ActivityRow row) { run_->take(row); }

BHASummary ActivityFigures::summary() const { return run_->finish(); }

QStringList ActivitySummaryLines(const BHASummary& s) {
  const auto n = [](float v) { return Format(v, QStringLiteral("#.00")); };
  const QString hrs = QStringLiteral(" HRS.");
  QStringList lines;
  if (s.BelowRotaryHours > 0) lines << QStringLiteral("TOTAL BELOW ROTARY HOURS: ") + n(s.BelowRotaryHours) + hrs;
  if (s.ElapsedHours > 0) lines << QStringLiteral("TOTAL ELAPSED TIME: ") + n(s.ElapsedHours) + hrs;
  if (s.CirculatingHours > 0) lines << QStringLiteral("TOTAL CIRCULATING HOURS: ") + n(s.CirculatingHours) + hrs;
  if (s.NonDrillingCirculationHours > 0)
    lines << QStringLiteral("Non-Drilling Circulation Hours: ") + n(s.NonDrillingCirculationHours) + hrs;
  lines << QStringLiteral("_____DRILLING SUMMARY________");
  lines << QStringLiteral("DRILLED FROM: ") + n(s.MinStartDepth) + QStringLiteral(" to ") + n(s.MaxEndDepth);
  if (s.DrillingHours > 0) {
    lines << QStringLiteral("Total Drilling Hours: ") + n(s.DrillingHours) + hrs;
    lines << QStringLiteral("TOTAL DEPTH DRILLED: ") + n(s.TotalDepthDrilled);
    lines << QStringLiteral("AVG OVERALL ROP: ") + n(s.TotalDepthDrilled / s.DrillingHours);
  }
  if (s.RotaryHours > 0) {
    lines << QStringLiteral("ROTARY DRILLING HOURS: ") + n(s.RotaryHours) + hrs;
    lines << QStringLiteral("DEPTH ROTARY DRILLED: ") + n(s.RotaryDepthDrilled);
    lines << QStringLiteral("AVG ROP ROTARY DRILLING: ") + n(s.RotaryDepthDrilled / s.RotaryHours);
  }
  if (s.SlideHours > 0) {
    lines << QStringLiteral("SLIDING HOURS: ") + n(s.SlideHours) + hrs;
    lines << QStringLiteral("DEPTH SLIDE DRILLED: ") + n(s.SlideDepthDrilled);
    lines << QStringLiteral("AVG ROP SLIDING: ") + n(s.SlideDepthDrilled / s.SlideHours);
  }
  lines << QString(24, QLatin1Char('_'));
  if (s.ReamingHours > 0) lines << QStringLiteral("TOTAL REAMING HOURS: ") + n(s.ReamingHours) + hrs;
  lines << QStringLiteral("______MISC. SUMMARY______");
  lines << QStringLiteral("RPM RANGE: ") + n(s.MinRPM) + QStringLiteral(" to ") + n(s.MaxRPM);
  lines << QStringLiteral("WEIGHT ON BIT RANGE: ") + n(s.MinWOB) + QStringLiteral(" to ") + n(s.MaxWOB);
  lines << QStringLiteral("ROP RANGE: ") + n(s.MinROP) + QStringLiteral(" to ") + n(s.MaxROP);
  lines << QStringLiteral("TORQUE RANGE: ") + n(s.MinTorque) + QStringLiteral(" to ") + n(s.MaxTorque);
  return lines;
}

namespace {

// The selected activity rows read one by one, straight from SQLite: a job of many rows is read
// at the speed of the file, each value taken as the Qt driver would give it.
class ActivityRowReader {
 public:
  ActivityRowReader(const QSqlDatabase& db, const QString& where, const QVariantList& values, const QString& orderBy,
                    const QStringList& extra = {})
      : q_(db, selectSql(where, orderBy, extra)) {
    for (int i = 0; i < values.size(); ++i) q_.bind(i + 1, values[i]);
  }

  // The statement, on the row last read.
  const db::Statement& statement() const { return q_; }

  // The next row into `r`; false at the end.
  bool next(ActivityRow& r) {
    if (!q_.step()) return false;
    r = ActivityRow();
    r.rowId = q_.integer(0);
    r.bha = int(number(1));
    r.code = shared_(q_.text(2));
    r.startTime = shared_(q_.text(3));
    r.endTime = shared_(q_.text(4));
    r.startDepth = number(5);
    r.endDepth = number(6);
    r.surfaceTorque = float(number(7));
    r.wob = float(number(8));
    r.rpm = float(number(9));
    r.analinePt = float(number(10));
    r.sppOff = float(number(11));
    std::array<double, 4> stored{};
    bool complete = true;
    for (int i = 0; i < 4 && complete; ++i) {
      if (q_.isNumber(12 + i)) {
        stored[i] = q_.real(12 + i);
        continue;
      }
      const QVariant v = q_.value(12 + i);
      complete = !v.isNull() && v.typeId() != QMetaType::QString;
      stored[i] = v.toDouble();
    }
    if (complete) r.storedDerived = stored;
    return true;
  }

 private:
  static QString selectSql(const QString& where, const QString& orderBy, const QStringList& extra) {
    QString sql = QStringLiteral(
        "SELECT rowid, [BHA#], [Code], [START TIME], [END TIME], [START Depth], [End Depth], "
        "[Surface Torque], [WOB], [RPM], [Analine Pt], [CP_SPPOFF], [Delta Depth], [Delta Time], [ROP], "
        "[CP_DeltaPress]");
    for (const QString& e : extra) sql += QStringLiteral(", ") + e;
    sql += QStringLiteral(" FROM [tbljobdateitems]");
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
    if (!orderBy.isEmpty()) sql += QStringLiteral(" ORDER BY ") + orderBy;
    else sql += QStringLiteral(" ORDER BY rowid");
    return sql;
  }
  // A number of the value the driver gives, without the QVariant: null 0, a text (or bytes,
  // read as text) as typed (TypedNumber: the WOB's decimal comma and all, as the reports read it).
  double number(int column) const {
    if (q_.isNumber(column)) return q_.real(column);
    return q_.isNull(column) ? 0.0 : TypedNumber(q_.text(column)).value_or(0.0);
  }

  db::Statement q_;
  // The codes and times of a long job's rows are a few dozen texts: held once each.
  kept::SharedTexts shared_;
};

void AddIfChanged(ChangedRows& changed, const ActivityRow& r) {
  if (!r.taken) return;
  if (r.storedDerived != StoredDerived(r))
    changed.rows.emplace_back(r.rowId, ChangedValues{r.deltaDepth, {r.deltaTime, r.rop, r.deltaPress}});
}

void WriteChanged(const QSqlDatabase& db, ChangedRows& changed) {
  // In the order of the table (the log's order jumps about in it).
  std::sort(changed.rows.begin(), changed.rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  if (changed.rows.empty()) return;
  // One UPDATE walks each stretch of the table that holds changed rows, taking the values
  // from the list (a statement run per row costs SQLite as much again as the row's rewrite).
  // A stretch ends where the next changed row is further on than a few rows, so that the
  // rows of other jobs or BHAs in between are passed over, not walked.
  db::RegisterFunction(db, kDerivedFunction, 3, &DerivedValue);
  db::Statement q(db, QStringLiteral("UPDATE [tbljobdateitems] SET [Delta Depth] = %1(?1, rowid, 0), "
                                     "[Delta Time] = %1(?1, rowid, 1), [ROP] = %1(?1, rowid, 2), "
                                     "[CP_DeltaPress] = %1(?1, rowid, 3) "
                                     "WHERE rowid BETWEEN ?2 AND ?3 AND %1(?1, rowid, -1)")
                          .arg(QLatin1String(kDerivedFunction)));
  q.bindPointer(1, &changed, kChangedRowsType);
  const auto& list = changed.rows;
  for (size_t first = 0; first < list.size();) {
    size_t last = first;
    // Differences taken unsigned: the rowids are in order, so no overflow whatever they are.
    while (last + 1 < list.size() && quint64(list[last + 1].first) - quint64(list[last].first) <= kStretchGap) ++last;
    q.bind(2, list[first].first);
    q.bind(3, list[last].first);
    q.run();
    first = last + 1;
  }
}

}  // namespace

std::vector<ActivityRow> ReadActivityRows(const QSqlDatabase& db, const QString& where, const QVariantList& values,
                                          const QString& orderBy) {
  ActivityRowReader reader(db, where, values, orderBy);
  std::vector<ActivityRow> rows;
  {
    // Room for every row at once: grown row by row, a year's rows were moved some fifteen
    // times over, each move a fresh block of memory.
    db::Statement count(db, QStringLiteral("SELECT count(*) FROM [tbljobdateitems]") +
                                (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where));
    for (int i = 0; i < values.size(); ++i) count.bind(i + 1, values[i]);
    if (count.step()) rows.reserve(size_t(std::max<qint64>(0, count.integer(0))));
  }
  ActivityRow r;
  while (reader.next(r)) rows.push_back(std::move(r));
  return rows;
}

void WriteDerivedValues(const QSqlDatabase& db, const std::vector<ActivityRow>& rows) {
  db::Transaction transaction(db);
  // Only the rows whose values change.
  ChangedRows changed;
  for (const ActivityRow& r : rows) AddIfChanged(changed, r);
  WriteChanged(db, changed);
  transaction.commit();
}

namespace {

BHASummary DeriveRows(const QSqlDatabase& db, const QString& where, const QVariantList& values, const QString& orderBy,
                      int* rowCount, StatsVariant variant, const QStringList& extra,
                      const std::function<void(const ActivityRow&, const db::Statement&)>& each) {
  // Read and write back in one transaction: the rows cannot change in between, and a failure
  // leaves every row as it was. The rows are taken as they are read; only those whose derived
  // values change are held until they are written.
  db::Transaction transaction(db);
  ChangedRows changed;
  StatsRun run(variant);
  int count = 0;
  {
    ActivityRowReader reader(db, where, values, orderBy, extra);
    ActivityRow r;
    while (reader.next(r)) {
      ++count;
      run.take(r);
      AddIfChanged(changed, r);
      if (each) each(r, reader.statement());
    }
  }
  WriteChanged(db, changed);
  transaction.commit();
  if (rowCount) *rowCount = count;
  return run.finish();
}

}  // namespace

BHASummary DeriveActivityRows(const QSqlDatabase& db, const QString& where, const QVariantList& values,
                              const QString& orderBy, int* rowCount, StatsVariant variant) {
  return DeriveRows(db, where, values, orderBy, rowCount, variant, {}, nullptr);
}

BHASummary DeriveActivityRows(const QSqlDatabase& db, const QString& where, const QVariantList& values,
                              const QString& orderBy, const QStringList& extra,
                              const std::function<void(const ActivityRow&, const db::Statement&)>& each,
                              StatsVariant variant) {
  return DeriveRows(db, where, values, orderBy, nullptr, variant, extra, each);
}

namespace {

// The statistics of the last selections of each connection, kept while the activity rows are
// as they were: turning to the reports of a long job asks for the whole job's statistics each
// time, and reading every row of ten years to find the same figures cost seconds. A selection
// is the same when its text, its values, its order and the variant are; the rows are as they
// were when the connection's stamp of the activity table is (no row written by this program,
// nothing committed by another, the table not altered). The derived values were written when
// the figures were made, so a kept selection has nothing to write either.
struct KeptStats {
  QByteArray stamp;  // of tbljobdateitems, taken after the run
  BHASummary summary;
  int rows = 0;
};

QHash<QString, KeptStats>& keptStats() {
  static QHash<QString, KeptStats> kept;  // by connection and selection
  static const bool forgettable = (kept::OnForget([] { kept.clear(); }), true);
  Q_UNUSED(forgettable);
  return kept;
}

// A handful of selections per connection (the day, the report day, the BHA, the job): more
// than that and the oldest ones are dropped all together.
constexpr qsizetype kMostKeptStats = 64;

}  // namespace

const QStringList& ActivityTable() {
  static const QStringList t{QStringLiteral("tbljobdateitems")};
  return t;
}

QString SelectionKey(const QSqlDatabase& db, const QString& where, const QVariantList& values, const QString& orderBy,
                     StatsVariant variant) {
  QString key = db.connectionName() + QChar(0) + where + QChar(0) + orderBy + QChar(0) + QString::number(int(variant));
  for (const QVariant& v : values)
    key += QChar(0) + QString::number(v.typeId()) + u':' + (v.isNull() ? QStringLiteral("<null>") : v.toString());
  return key;
}

BHASummary ComputeActivityStats(const QSqlDatabase& db, const QString& where, const QVariantList& values,
                                const QString& orderBy, int* rowCount, StatsVariant variant) {
  const QString key = SelectionKey(db, where, values, orderBy, variant);
  const QByteArray before = db::ChangeStamp(db, ActivityTable());
  if (const auto kept = keptStats().constFind(key);
      kept != keptStats().cend() && !before.isEmpty() && kept->stamp == before) {
    if (rowCount) *rowCount = kept->rows;
    return kept->summary;
  }
  keptStats().remove(key);
  int count = 0;
  const BHASummary s = DeriveActivityRows(db, where, values, orderBy, &count, variant);
  if (rowCount) *rowCount = count;
  // Outside a transaction only: a caller's transaction may yet be undone.
  const QByteArray after = db::ChangeStamp(db, ActivityTable());
  if (!after.isEmpty()) {
    if (keptStats().size() >= kMostKeptStats) keptStats().clear();
    keptStats().insert(key, {after, s, count});
  }
  return s;
}

QHash<QString, std::shared_ptr<KeptJobRun>>& keptJobRuns() {
  static QHash<QString, std::shared_ptr<KeptJobRun>> kept;  // by connection and selection
  static const bool forgettable = (kept::OnForget([] { kept.clear(); }), true);
  Q_UNUSED(forgettable);
  return kept;
}

qint32 PlainDate(QStringView text) {
  if (text.size() != 10 || text[4] != u'-' || text[7] != u'-') return -1;
  qint32 date = 0;
  for (int i : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if (text[i] < u'0' || text[i] > u'9') return -1;
    date = date * 10 + (text[i].unicode() - u'0');
  }
  return date;
}

QString PlainDateText(qint32 date) {
  return QStringLiteral("%1-%2-%3")
      .arg(date / 10000, 4, 10, QLatin1Char('0'))
      .arg(date / 100 % 100, 2, 10, QLatin1Char('0'))
      .arg(date % 100, 2, 10, QLatin1Char('0'));
}

namespace {

// Adds a row of `day` to the stretches of rows read so far.
void AddRow(std::vector<RowStretch>& rows, qint64 rowId, int day) {
  if (!rows.empty() && rows.back().day == day && rows.back().first + rows.back().count == rowId) ++rows.back().count;
  else rows.push_back({rowId, 1, day});
}

// Merges `more` (in row id order, none overlapping the rows of `into`) into `into`, a stretch
// that the next goes on joined with it.
void MergeRows(std::vector<RowStretch>& into, const std::vector<RowStretch>& more) {
  std::vector<RowStretch> all;
  all.reserve(into.size() + more.size());
  const auto byFirst = [](const RowStretch& a, const RowStretch& b) { return a.first < b.first; };
  std::merge(into.begin(), into.end(), more.begin(), more.end(), std::back_inserter(all), byFirst);
  into.clear();
  for (const RowStretch& s : all) {
    if (!into.empty() && into.back().day == s.day && into.back().first + into.back().count == s.first)
      into.back().count += s.count;
    else into.push_back(s);
  }
  into.shrink_to_fit();
}

// The first date the writes touch in the job (an old day of a row moved or deleted, the day
// of a row written); empty when they touch none; nullopt when a row written has a date the
// kept days cannot place (another form of date), so that only a whole pass will do.
std::optional<QString> FirstDayTouched(const QSqlDatabase& db, const QString& jobId, const KeptJobRun& run,
                                       const QList<db::RowWrite>& writes) {
  QString first;
  const auto touch = [&first](const QString& date) {
    if (first.isEmpty() || date < first) first = date;
  };
  std::optional<db::Statement> row;
  for (const db::RowWrite& w : writes) {
    // The kept row of that id: in the last stretch that begins at or before it.
    const auto after = std::upper_bound(run.rows.begin(), run.rows.end(), w.rowid,
                                        [](qint64 id, const RowStretch& s) { return id < s.first; });
    if (after != run.rows.begin()) {
      const RowStretch& at = *std::prev(after);
      if (w.rowid - at.first < at.count) touch(PlainDateText(run.days[size_t(at.day)].date));
    }
    if (w.op == db::RowWrite::Op::Delete) continue;
    if (!row)
      row.emplace(db, QStringLiteral("SELECT [DATE], typeof([DATE]) = 'text' FROM [tbljobdateitems] "
                                     "WHERE rowid = ?1 AND [JOB ID] = ?2"));
    row->reset();
    row->bind(1, w.rowid);
    row->bind(2, jobId);
    if (!row->step()) continue;  // not a row of the job
    const QString date = row->text(0);
    if (row->integer(1) == 0 || PlainDate(date) < 0) return std::nullopt;
    touch(date);
  }
  return first;
}

// Reads the job's rows again from the first day dated `from` on (all of them for an empty one),
// going on from the kept figures of the days before; their derived values that change are
// written. The run is mended in place: false, with nothing written, when a row's date is not in
// the stored form (the days cannot be told apart by their texts), and the run is then of no
// use, as after a db::DbError (nothing written then either).
bool PassFrom(const QSqlDatabase& db, const QString& jobId, const QString& orderBy, StatsVariant variant,
              const QString& from, KeptJobRun& run) {
  const auto kept = from.isEmpty() ? run.days.begin()
                                   : std::lower_bound(run.days.begin(), run.days.end(), PlainDate(from),
                                                      [](const JobDay& day, qint32 date) { return day.date < date; });
  const int keptDays = int(kept - run.days.begin());
  run.days.erase(kept, run.days.end());
  std::erase_if(run.rows, [keptDays](const RowStretch& s) { return s.day >= keptDays; });
  std::vector<RowStretch> read;  // the rows read again, in their order
  StatsRun state = run.days.empty() ? StatsRun(variant) : run.days.back().through;
  int count = run.days.empty() ? 0 : run.days.back().rows;

  db::Transaction transaction(db);
  ChangedRows changed;
  {
    QString where = QStringLiteral("[JOB ID] = ?");
    QVariantList values{jobId};
    if (!from.isEmpty()) {
      where += QStringLiteral(" AND [DATE] >= ?");
      values << from;
    }
    ActivityRowReader reader(db, where, values, orderBy, {QStringLiteral("[DATE]")});
    const db::Statement& q = reader.statement();
    ActivityRow r;
    qint32 day = -1;  // none yet
    QByteArray dayBytes;
    while (reader.next(r)) {
      const db::Statement::Stored date = q.stored(kFirstExtraColumn);
      if (day < 0 || date.kind != db::Statement::Kind::Text || date.utf8 != dayBytes) {
        const qint32 next = date.kind == db::Statement::Kind::Text ? PlainDate(QString::fromUtf8(date.utf8)) : -1;
        if (next < 0 || next <= day) return false;
        if (day >= 0) run.days.push_back({day, count, state});
        day = next;
        dayBytes = date.utf8.toByteArray();
      }
      state.take(r);
      ++count;
      AddIfChanged(changed, r);
      AddRow(read, r.rowId, int(run.days.size()));
    }
    if (day >= 0) run.days.push_back({day, count, state});
  }
  WriteChanged(db, changed);
  transaction.commit();
  // A run is kept for as long as the rows stay: without the room its list of days grew into.
  run.days.shrink_to_fit();
  // The rows read again by row id, then with the rows kept.
  std::sort(read.begin(), read.end(), [](const RowStretch& a, const RowStretch& b) { return a.first < b.first; });
  MergeRows(run.rows, read);
  return true;
}

// Where to read the run's rows again so that it stands for the rows as they are now (their
// stamp `now`): nullopt, nowhere; from the first day this connection's writes since touched; an
// empty date, all of them (writes the record cannot vouch for, rows the kept days cannot place).
std::optional<QString> DaysToReadAgain(const QSqlDatabase& db, const KeptJobRun& run, const QByteArray& now) {
  if (run.stamp == now) return std::nullopt;
  const std::optional<QList<db::RowWrite>> writes = db::RowWritesSince(db, ActivityTable().first(), run.writes);
  const std::optional<QString> touched = writes ? FirstDayTouched(db, run.jobId, run, *writes) : std::nullopt;
  if (!touched) return QString();
  if (touched->isEmpty()) return std::nullopt;
  return touched;
}

// Marks the run as standing for the rows as they are now and keeps it for the connection.
void KeepRun(const QSqlDatabase& db, const QString& key, const std::shared_ptr<KeptJobRun>& run) {
  run->stamp = db::ChangeStamp(db, ActivityTable());
  run->writes = db::WatchRowWrites(db, ActivityTable().first());
  keptJobRuns().remove(key);
  if (run->stamp.isEmpty() || run->writes.isEmpty()) return;
  if (keptJobRuns().size() >= kMostKeptJobRuns) keptJobRuns().clear();
  keptJobRuns().insert(key, run);
}

}  // namespace

BHASummary JobStatsThrough(const QSqlDatabase& db, const QString& jobId, const QVariant& through,
                           const QString& orderBy, int* rowCount, StatsVariant variant) {
  const bool wholeJob = through.isNull() || !through.isValid();
  const auto plain = [&] {
    if (wholeJob) return ComputeActivityStats(db, QStringLiteral("[JOB ID] = ?"), {jobId}, orderBy, rowCount, variant);
    return ComputeActivityStats(db, QStringLiteral("[JOB ID] = ? AND [DATE] <= ?"), {jobId, through}, orderBy, rowCount,
                                variant);
  };
  // Inside a transaction nothing can be kept (it may yet be undone), and a day bound in another
  // form than the stored one compares otherwise than the kept days' texts.
  const QByteArray before = db::ChangeStamp(db, ActivityTable());
  const qint32 throughDay = wholeJob ? -1 : PlainDate(through.toString());
  if (before.isEmpty() || (!wholeJob && throughDay < 0)) return plain();
  const QString key = SelectionKey(db, QStringLiteral("by day"), {jobId}, orderBy, variant);
  if (!keptJobRuns().contains(key)) TakeFiguresRecord(db, before);
  std::shared_ptr<KeptJobRun> run = keptJobRuns().value(key);
  keptJobRuns().remove(key);
  // The record of this connection's writes begins before a first pass.
  if (!run) db::WatchRowWrites(db, ActivityTable().first());
  std::optional<QString> from;  // where to read again: nullopt, nowhere
  if (!run) {
    run = std::make_shared<KeptJobRun>();
    run->connection = db.connectionName();
    run->jobId = jobId;
    run->orderBy = orderBy;
    run->variant = variant;
    from = QString();
  } else {
    from = DaysToReadAgain(db, *run, before);
  }
  if (from && !PassFrom(db, jobId, orderBy, variant, *from, *run)) return plain();
  KeepRun(db, key, run);
  // A whole pass is what the record saves the next session.
  if (from && from->isEmpty()) WriteFiguresRecord(db, false);
  auto last = run->days.cend();
  if (!wholeJob)
    last = std::upper_bound(run->days.cbegin(), run->days.cend(), throughDay,
                            [](qint32 date, const JobDay& day) { return date < day.date; });
  if (last == run->days.cbegin()) {
    if (rowCount) *rowCount = 0;
    return BHASummary();
  }
  --last;
  if (rowCount) *rowCount = last->rows;
  return last->through.finish();
}

void KeepJobStats(const QSqlDatabase& db) {
  if (!db.isOpen()) return;
  const QByteArray now = db::ChangeStamp(db, ActivityTable());
  if (now.isEmpty()) return;
  const QList<QString> keys = keptJobRuns().keys();
  for (const QString& key : keys) {
    const std::shared_ptr<KeptJobRun> run = keptJobRuns().value(key);
    if (!run || run->connection != db.connectionName() || run->stamp == now) continue;
    try {
      const std::optional<QString> from = DaysToReadAgain(db, *run, now);
      if (from) {
        // Only the days this program changed: a whole pass is left to the next figures asked.
        keptJobRuns().remove(key);
        if (from->isEmpty() || !PassFrom(db, run->jobId, run->orderBy, run->variant, *from, *run)) continue;
      }
    } catch (const db::DbError&) {
      keptJobRuns().remove(key);  // mended part-way: of no use
      continue;
    }
    KeepRun(db, key, run);
  }
  WriteFiguresRecord(db, true);
}

void TakeJobStats(const QSqlDatabase& db) {
  if (!db.isOpen()) return;
  for (const std::shared_ptr<KeptJobRun>& run : std::as_const(keptJobRuns()))
    if (run->connection == db.connectionName()) return;  // this session keeps figures already
  try {
    if (const QByteArray before = db::ChangeStamp(db, ActivityTable()); !before.isEmpty())
      TakeFiguresRecord(db, before);
  } catch (const db::DbError&) {
    // Nothing taken: the figures are worked out from the rows when asked for.
  }
}

QString TypedNumberSql(const QString& column) {
  // Plain digits are read by SQLite itself (most rows); any other text by the function.
  return QStringLiteral(
             "CASE WHEN typeof(%1) = 'text' AND %1 GLOB '*[^0-9.]*' THEN %2(%1) "
             "ELSE CAST(NULLIF(TRIM(%1), '') AS REAL) END")
      .arg(column, QLatin1String(kTypedNumberFunction));
}

void RegisterTypedNumber(const QSqlDatabase& db) { db::RegisterFunction(db, kTypedNumberFunction, 1, &TypedNumberOf); }

}  // namespace kelvane::activity
