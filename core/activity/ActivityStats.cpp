#include "core/activity/ActivityStats.h"

#include <sqlite3.h>

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <memory>
#include <new>
#include <optional>
#include <type_traits>

#include "core/db/ChangeStamp.h"
#include "core/db/Database.h"
#include "core/db/StateRecord.h"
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
void Raise(float& current, float value) {
  if (value > current) current = value;
}

// The depth range of a set of rows: first and deepest depth.
struct DepthRange {
  Minimum start;
  float end = 0;
  void take(const ActivityRow& r) {
    start.take(float(r.startDepth));
    Raise(end, float(r.endDepth));
  }
};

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

namespace {

// The bytes of figures kept beyond the run: numbers little-endian whatever the machine, floating
// ones by their bits, so that what is read back is exactly what was written.
class FigureWriter {
 public:
  void count(quint64 n) {
    do {
      const auto low = char(n & 0x7f);
      n >>= 7;
      bytes_.append(n ? char(low | 0x80) : low);
    } while (n);
  }
  void number(float f) {
    quint32 v;
    std::memcpy(&v, &f, sizeof v);
    bits(v);
  }
  void number(double d) {
    quint64 v;
    std::memcpy(&v, &d, sizeof v);
    bits(v);
  }
  void flag(bool b) { bytes_.append(b ? '\1' : '\0'); }
  void text(const QByteArray& t) {
    count(quint64(t.size()));
    bytes_.append(t);
  }
  QByteArray& bytes() { return bytes_; }

 private:
  template <class Bits>
  void bits(Bits v) {
    char le[sizeof v];
    qToLittleEndian(v, le);
    bytes_.append(le, sizeof v);
  }
  QByteArray bytes_;
};

// The record's own check over its bytes: a damaged or cut record is told from a whole one
// (against accidents, not against design: the record is the program's own). Eight bytes at a
// time, so that a record of years is checked in a fraction of a millisecond.
quint64 FiguresCheck(QByteArrayView bytes) {
  constexpr quint64 kOdd1 = 0x9E3779B97F4A7C15ULL, kOdd2 = 0xC2B2AE3D27D4EB4FULL;
  quint64 h = kOdd1 ^ quint64(bytes.size());
  qsizetype i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    h ^= qFromLittleEndian<quint64>(bytes.data() + i) * kOdd2;
    h = ((h << 31) | (h >> 33)) * kOdd1;
  }
  for (; i < bytes.size(); ++i) h = (h ^ quint8(bytes[i])) * kOdd2;
  h ^= h >> 29;
  h *= kOdd1;
  return h ^ (h >> 32);
}

// Reads what FigureWriter wrote; any read past the end, or a value out of its range, fails the
// whole reading (ok() false), never the program.
class FigureReader {
 public:
  FigureReader(const char* at, const char* end) : at_(at), end_(end) {}
  bool ok() const { return ok_; }
  bool atEnd() const { return at_ == end_; }
  quint64 count() {
    quint64 n = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      if (!take(1)) return 0;
      const auto b = quint8(at_[-1]);
      n |= quint64(b & 0x7f) << shift;
      if (!(b & 0x80)) return n;
    }
    ok_ = false;
    return 0;
  }
  void number(float& f) {
    const auto v = take(4) ? qFromLittleEndian<quint32>(at_ - 4) : 0;
    std::memcpy(&f, &v, sizeof f);
  }
  void number(double& d) {
    const auto v = take(8) ? qFromLittleEndian<quint64>(at_ - 8) : 0;
    std::memcpy(&d, &v, sizeof d);
  }
  void flag(bool& b) {
    const quint64 v = take(1) ? quint8(at_[-1]) : 0;
    if (v > 1) ok_ = false;
    b = v == 1;
  }
  QByteArray text() {
    const quint64 n = count();
    if (n > quint64(end_ - at_) || !take(qsizetype(n))) return {};
    return QByteArray(at_ - n, qsizetype(n));
  }
  // A count of items of at least `least` bytes each that the bytes left can hold.
  quint64 items(qsizetype least) {
    const quint64 n = count();
    if (n > quint64(end_ - at_) / quint64(least)) ok_ = false;
    return ok_ ? n : 0;
  }

 private:
  bool take(qsizetype n) {
    if (!ok_ || end_ - at_ < n) return ok_ = false;
    at_ += n;
    return true;
  }
  const char* at_;
  const char* end_;
  bool ok_ = true;
};

}  // namespace

// The figures of rows taken one by one, in their order (one row at a time held, so that a job
// of many years is summed without its rows in memory).
class StatsRun {
 public:
  explicit StatsRun(StatsVariant variant) : variant_(variant) {}

  // Fills the derived values of a row taken (rows the variant passes over are left as they are).
  void take(ActivityRow& r) {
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
      Raise(s_.MaxROP, r.rop);
      minRpm_.take(r.rpm);
      Raise(s_.MaxRPM, r.rpm);
      minWob_.take(r.wob);
      Raise(s_.MaxWOB, r.wob);
      totalDepth_ += r.deltaDepth;
      drillingHours_ += r.deltaTime;
      circulatingHours_ += r.deltaTime;
      belowRotary_ += r.deltaTime;
      if (cls == ActivityClass::RotaryDrilling) {
        minTorque_.take(r.surfaceTorque);
        Raise(s_.MaxTorque, r.surfaceTorque);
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

  // The state as it stands, for a later run to go on from (load).
  void save(FigureWriter& w) const {
    w.count(quint64(seen_));
    for (const float* f : summaryNumbers(s_)) w.number(*f);
    w.flag(s_.StartDepthSet);
    w.flag(hasDrilling_);
    for (const DepthRange* d : {&drillingDepths_, &allDepths_}) {
      save(w, d->start);
      w.number(d->end);
    }
    for (const Minimum* m : {&minRop_, &minRpm_, &minWob_, &minTorque_}) save(w, *m);
    for (const double* d : totals(*this)) w.number(*d);
  }
  void load(FigureReader& r) {
    seen_ = qint64(r.count());
    for (float* f : summaryNumbers(s_)) r.number(*f);
    r.flag(s_.StartDepthSet);
    r.flag(hasDrilling_);
    for (DepthRange* d : {&drillingDepths_, &allDepths_}) {
      load(r, d->start);
      r.number(d->end);
    }
    for (Minimum* m : {&minRop_, &minRpm_, &minWob_, &minTorque_}) load(r, *m);
    for (double* d : totals(*this)) r.number(*d);
  }

  BHASummary finish() const {
    if (seen_ == 0) return BHASummary();  // no row: the preset summary
    BHASummary s = s_;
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

 private:
  StatsVariant variant_;
  qint64 seen_ = 0;
  BHASummary s_;  // the maxima; the rest is set at the end
  bool hasDrilling_ = false;
  DepthRange drillingDepths_, allDepths_;
  Minimum minRop_, minRpm_, minWob_, minTorque_;
  // Totals are summed in double and kept as floats at the end, so that a long job does not
  // lose hours to single-precision rounding.
  double elapsed_ = 0, belowRotary_ = 0, slideHours_ = 0, rotaryHours_ = 0, reamingHours_ = 0, circulatingHours_ = 0,
         drillingHours_ = 0, slideDepth_ = 0, rotaryDepth_ = 0, totalDepth_ = 0;

  // The numbers of a summary, and the totals of a run, in the order they are kept.
  static_assert(sizeof(BHASummary) == 22 * sizeof(float),
                "a figure added to BHASummary is kept beyond the run as well: list it here and raise kFiguresForm");
  template <class Summary, class Number = std::conditional_t<std::is_const_v<Summary>, const float, float>>
  static std::array<Number*, 21> summaryNumbers(Summary& s) {
    return {&s.MinStartDepth,
            &s.MaxEndDepth,
            &s.MinROP,
            &s.MaxROP,
            &s.MinRPM,
            &s.MaxRPM,
            &s.MinTorque,
            &s.MaxTorque,
            &s.MinWOB,
            &s.MaxWOB,
            &s.BelowRotaryHours,
            &s.NonDrillingCirculationHours,
            &s.SlideHours,
            &s.RotaryHours,
            &s.ReamingHours,
            &s.CirculatingHours,
            &s.DrillingHours,
            &s.ElapsedHours,
            &s.SlideDepthDrilled,
            &s.RotaryDepthDrilled,
            &s.TotalDepthDrilled};
  }
  template <class Run, class Number = std::conditional_t<std::is_const_v<Run>, const double, double>>
  static std::array<Number*, 10> totals(Run& run) {
    return {&run.elapsed_,          &run.belowRotary_,   &run.slideHours_, &run.rotaryHours_, &run.reamingHours_,
            &run.circulatingHours_, &run.drillingHours_, &run.slideDepth_, &run.rotaryDepth_, &run.totalDepth_};
  }
  static void save(FigureWriter& w, const Minimum& m) {
    w.number(m.value);
    w.flag(m.reached);
  }
  static void load(FigureReader& r, Minimum& m) {
    r.number(m.value);
    r.flag(m.reached);
  }
};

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

}  // namespace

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

namespace {

// A job's figures day by day, as one pass over its rows in order left them: the figures
// through each day are those of the rows up to the day's last, so that the whole job, the job
// through a day, and a pass begun again at a day from the figures of the day before, give what
// a pass over all of those rows gives.
struct JobDay {
  QString date;  // as stored
  StatsRun through;
  int rows;  // up to and including the day's
};

struct KeptJobRun {
  // Whose and which: the connection that keeps it, and the selection.
  QString connection, jobId, orderBy;
  StatsVariant variant = StatsVariant::Reference;
  QByteArray stamp;   // of tbljobdateitems, taken after the pass
  QByteArray writes;  // where this connection's record of its activity row writes stood then
  std::vector<JobDay> days;
  // The job's rows by rowid, each with its day (an index into days): the day a row deleted
  // since belonged to.
  std::vector<std::pair<qint64, int>> rowDays;
};

QHash<QString, std::shared_ptr<KeptJobRun>>& keptJobRuns() {
  static QHash<QString, std::shared_ptr<KeptJobRun>> kept;  // by connection and selection
  static const bool forgettable = (kept::OnForget([] { kept.clear(); }), true);
  Q_UNUSED(forgettable);
  return kept;
}

// A job read day by day at a time: a few (the job window's and the reports' variants).
constexpr qsizetype kMostKeptJobRuns = 4;

// A date stored as the program stores it ("yyyy-MM-dd" text): such dates sort, and compare
// with a day bound as text, as their texts do.
bool IsPlainDate(const QString& text) {
  if (text.size() != 10 || text[4] != u'-' || text[7] != u'-') return false;
  for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (text[i] < u'0' || text[i] > u'9') return false;
  return true;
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
    const auto at = std::lower_bound(run.rowDays.begin(), run.rowDays.end(), w.rowid,
                                     [](const std::pair<qint64, int>& r, qint64 id) { return r.first < id; });
    if (at != run.rowDays.end() && at->first == w.rowid) touch(run.days[size_t(at->second)].date);
    if (w.op == db::RowWrite::Op::Delete) continue;
    if (!row)
      row.emplace(db, QStringLiteral("SELECT [DATE], typeof([DATE]) = 'text' FROM [tbljobdateitems] "
                                     "WHERE rowid = ?1 AND [JOB ID] = ?2"));
    row->reset();
    row->bind(1, w.rowid);
    row->bind(2, jobId);
    if (!row->step()) continue;  // not a row of the job
    const QString date = row->text(0);
    if (row->integer(1) == 0 || !IsPlainDate(date)) return std::nullopt;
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
  const auto kept = from.isEmpty()
                        ? run.days.begin()
                        : std::lower_bound(run.days.begin(), run.days.end(), from,
                                           [](const JobDay& day, const QString& date) { return day.date < date; });
  const int keptDays = int(kept - run.days.begin());
  run.days.erase(kept, run.days.end());
  std::erase_if(run.rowDays, [keptDays](const std::pair<qint64, int>& r) { return r.second >= keptDays; });
  const auto keptRows = std::ptrdiff_t(run.rowDays.size());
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
    QString day;
    QByteArray dayBytes;
    while (reader.next(r)) {
      const db::Statement::Stored date = q.stored(kFirstExtraColumn);
      if (day.isEmpty() || date.kind != db::Statement::Kind::Text || date.utf8 != dayBytes) {
        const QString text = QString::fromUtf8(date.utf8);
        if (date.kind != db::Statement::Kind::Text || !IsPlainDate(text) || text <= day) return false;
        if (!day.isEmpty()) run.days.push_back({day, state, count});
        day = text;
        dayBytes = date.utf8.toByteArray();
      }
      state.take(r);
      ++count;
      AddIfChanged(changed, r);
      run.rowDays.emplace_back(r.rowId, int(run.days.size()));
    }
    if (!day.isEmpty()) run.days.push_back({day, state, count});
  }
  WriteChanged(db, changed);
  transaction.commit();
  // The rows read again by rowid, then with the rows kept.
  std::sort(run.rowDays.begin() + keptRows, run.rowDays.end());
  std::inplace_merge(run.rowDays.begin(), run.rowDays.begin() + keptRows, run.rowDays.end());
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

// ---- The figures kept beyond the run -------------------------------------------------------
//
// The next session on the same job database finds the kept runs in a record beside the
// database (db::StateRecordPath ".<name>.figures"), with the state of the database file they
// stand for (db::DatabaseFileStamp): written only when the runs stand for the rows as they are,
// the file alone holds every commit and nothing was committed since the runs were brought up to
// date; taken at the first figures of a job in a session only when the file is exactly in that
// state. A record that is damaged, cut short, of another form or another file is not taken
// (the rows are read as they would be without it), and the next record written replaces it.

const QByteArray kFiguresHeading = QByteArrayLiteral("Kelvane job figures by day\n");
// The form of the record: raised whenever the figures' rules or the record's bytes change, so
// that a record an earlier version left is not taken.
const QByteArray kFiguresForm = QByteArrayLiteral("form 1\n");
// The record's own check (FiguresCheck) over all that comes before it.
constexpr qsizetype kFiguresCheckSize = 8;
// Far more than a job of decades needs: a file larger than that, or one that counts more rows,
// is not taken.
constexpr qint64 kMostFiguresBytes = qint64(256) << 20;
constexpr quint64 kMostFiguresRows = quint64(1) << 24;

QString FiguresRecordOf(const QSqlDatabase& db) {
  const QString file = db::FilePath(db);
  return file.isEmpty() ? QString() : db::StateRecordPath(file, QStringLiteral("figures"));
}

QByteArray FiguresStart(const QByteArray& file) { return kFiguresHeading + kFiguresForm + file + '\n'; }

quint64 ZigZag(qint64 v) { return (quint64(v) << 1) ^ quint64(v >> 63); }
qint64 UnZigZag(quint64 v) { return qint64(v >> 1) ^ -qint64(v & 1); }

QByteArray FiguresText(const QByteArray& file, const std::vector<const KeptJobRun*>& runs) {
  FigureWriter w;
  w.bytes() = FiguresStart(file);
  w.count(runs.size());
  for (const KeptJobRun* run : runs) {
    w.text(run->jobId.toUtf8());
    w.text(run->orderBy.toUtf8());
    w.count(quint64(run->variant));
    w.count(run->days.size());
    for (const JobDay& day : run->days) {
      w.text(day.date.toLatin1());
      w.count(quint64(day.rows));
      day.through.save(w);
    }
    // The rows by rowid in stretches of consecutive rowids of one day (a day's rows are
    // mostly written together).
    std::vector<std::array<qint64, 3>> stretches;  // first rowid, count, day
    for (const auto& [rowId, day] : run->rowDays) {
      if (!stretches.empty() && stretches.back()[2] == day && stretches.back()[0] + stretches.back()[1] == rowId)
        ++stretches.back()[1];
      else stretches.push_back({rowId, 1, day});
    }
    w.count(stretches.size());
    qint64 next = 0;
    for (const auto& [first, count, day] : stretches) {
      w.count(ZigZag(first - next));
      w.count(quint64(count));
      w.count(quint64(day));
      next = first + count;
    }
  }
  const quint64 check = FiguresCheck(w.bytes());
  char le[sizeof check];
  qToLittleEndian(check, le);
  w.bytes().append(le, sizeof check);
  return w.bytes();
}

// The runs of a record standing for the database file in state `file`; nothing when the text
// is not exactly such a record, whole.
std::optional<std::vector<KeptJobRun>> ReadFigures(const QByteArray& text, const QByteArray& file) {
  const QByteArray start = FiguresStart(file);
  if (!text.startsWith(start) || text.size() < start.size() + kFiguresCheckSize) return std::nullopt;
  const qsizetype body = text.size() - kFiguresCheckSize;
  if (FiguresCheck(QByteArrayView(text).first(body)) != qFromLittleEndian<quint64>(text.constData() + body))
    return std::nullopt;
  FigureReader r(text.constData() + start.size(), text.constData() + body);
  std::vector<KeptJobRun> runs(r.items(4));
  for (KeptJobRun& run : runs) {
    run.jobId = QString::fromUtf8(r.text());
    run.orderBy = QString::fromUtf8(r.text());
    const quint64 variant = r.count();
    if (variant > quint64(StatsVariant::BatchImport)) return std::nullopt;
    run.variant = StatsVariant(variant);
    const quint64 days = r.items(2);
    run.days.reserve(days);
    int rows = 0;
    for (quint64 d = 0; d < days && r.ok(); ++d) {
      const QString date = QString::fromLatin1(r.text());
      const quint64 through = r.count();
      if (!IsPlainDate(date) || (!run.days.empty() && date <= run.days.back().date) || through < quint64(rows) ||
          through > kMostFiguresRows)
        return std::nullopt;
      rows = int(through);
      StatsRun state(run.variant);
      state.load(r);
      run.days.push_back({date, std::move(state), rows});
    }
    const quint64 stretches = r.items(3);
    run.rowDays.reserve(size_t(rows));
    qint64 next = 0;
    for (quint64 k = 0; k < stretches && r.ok(); ++k) {
      const qint64 gap = UnZigZag(r.count());
      const quint64 count = r.count();
      const quint64 day = r.count();
      if ((k > 0 && gap < 0) || count == 0 || count > quint64(rows) - run.rowDays.size() || day >= days)
        return std::nullopt;
      const qint64 first = next + gap;
      for (quint64 i = 0; i < count; ++i) run.rowDays.emplace_back(first + qint64(i), int(day));
      next = first + qint64(count);
    }
    if (run.rowDays.size() != size_t(rows)) return std::nullopt;
  }
  if (!r.ok() || !r.atEnd()) return std::nullopt;
  return runs;
}

// Takes the runs of the record beside the database when the file is exactly in the state it
// names and the rows are as they were when that was seen (`before`, their stamp on entry).
void TakeFiguresRecord(const QSqlDatabase& db, const QByteArray& before) {
  const QString path = FiguresRecordOf(db);
  if (path.isEmpty()) return;
  const std::optional<QByteArray> head = db::ReadStateRecord(path, kFiguresHeading, 1024);
  if (!head || head->isEmpty()) return;
  const QByteArray file = db::DatabaseFileStamp(db);
  if (file.isEmpty() || !head->startsWith(FiguresStart(file))) return;
  const std::optional<QByteArray> text = db::ReadStateRecord(path, kFiguresHeading, kMostFiguresBytes);
  std::optional<std::vector<KeptJobRun>> runs;
  try {
    if (text) runs = ReadFigures(*text, file);
  } catch (const std::bad_alloc&) {
    return;  // a record counting more than there is room for is not taken
  }
  // Nothing committed between the stamp of the rows and that of the file: the rows are those
  // of the file in that state.
  if (!runs || db::ChangeStamp(db, ActivityTable()) != before) return;
  const QByteArray writes = db::WatchRowWrites(db, ActivityTable().first());
  if (writes.isEmpty()) return;
  for (KeptJobRun& taken : *runs) {
    if (keptJobRuns().size() >= kMostKeptJobRuns) break;
    auto run = std::make_shared<KeptJobRun>(std::move(taken));
    run->connection = db.connectionName();
    run->stamp = before;
    run->writes = writes;
    keptJobRuns().insert(SelectionKey(db, QStringLiteral("by day"), {run->jobId}, run->orderBy, run->variant), run);
  }
}

// Writes the record of the connection's runs that stand for the rows as they are, when the
// file's state can be named (`settled`: waiting for a write a moment ago to settle).
void WriteFiguresRecord(const QSqlDatabase& db, bool settled) {
  const QString path = FiguresRecordOf(db);
  std::vector<std::shared_ptr<KeptJobRun>> runs;
  for (const std::shared_ptr<KeptJobRun>& run : std::as_const(keptJobRuns()))
    if (run->connection == db.connectionName()) runs.push_back(run);
  if (path.isEmpty() || runs.empty()) return;
  const QByteArray file = settled ? db::SettledDatabaseFileStamp(db) : db::DatabaseFileStamp(db);
  if (file.isEmpty()) return;
  // Taken after the file's: a commit since the runs were brought up to date shows in it.
  const QByteArray now = db::ChangeStamp(db, ActivityTable());
  std::vector<const KeptJobRun*> current;
  for (const std::shared_ptr<KeptJobRun>& run : runs)
    if (!now.isEmpty() && run->stamp == now) current.push_back(run.get());
  if (current.empty()) return;
  db::WriteStateRecord(path, kFiguresHeading, FiguresText(file, current));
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
  if (before.isEmpty() || (!wholeJob && !IsPlainDate(through.toString()))) return plain();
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
    last = std::upper_bound(run->days.cbegin(), run->days.cend(), through.toString(),
                            [](const QString& date, const JobDay& day) { return date < day.date; });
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
