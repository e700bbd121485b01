// The cost to date that today's report prints: the charges of a job's cost lines up to a day,
// each to the cent under its limits, kept day by day between reports.
//
// Today's report of a long job is shown again and again while the day's lines are typed: the
// sums are kept per day on the connection, and a change to some lines reads those lines' days
// again, not the job's thousands of lines. The connection names the rows it writes
// (db::RowWritesSince); a line's day after the change is known from the row, its day before
// from the rows of the days read again since the first reading. That first reading sums the
// job's lines inside SQLite and reads no row ids: a written row of a day whose rows were never
// read is placed by its day now, and a day it left holds fewer lines than kept, which the
// count of the job's lines shows and the counts per day name. Whatever the record cannot vouch
// for (another program's commit, a table altered, more rows written than the record keeps, a
// file compacted, a day holding lines that no write named) reads every line again.

#include <sqlite3.h>

#include <QByteArrayView>
#include <QDate>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <optional>
#include <vector>

#include "core/db/ChangeStamp.h"
#include "core/db/Database.h"
#include "core/db/ErrorMessage.h"
#include "core/db/Statement.h"
#include "core/format/Number.h"
#include "core/kept/KeptCaches.h"
#include "core/session/Session.h"
#include "platform/Messages.h"
#include "reports/common/HeaderValues.h"

namespace kelvane {
namespace {

const QString kCostTable = QStringLiteral("TblJobCost");

// The lines of one day: the day as stored (a text; a day stored as anything else comes before
// every text), the sum of their charges, how many have limits that contradict each other, how
// many lines there are and, once the day was read again (CostDays::readDays), which rows they
// are.
struct DayCosts {
  bool text = false;
  QByteArray date;
  qint64 cents = 0;
  int contradictions = 0;
  qsizetype count = 0;
  std::vector<qint64> lines;
};

// Whether `day` comes before the text date `date`.
bool Before(const DayCosts& day, QByteArrayView date) {
  return !day.text || QByteArrayView(day.date).compare(date) < 0;
}

// A number as GetFieldValue and Val read a stored value: null 0, text by its leading number.
double NumberOf(sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return double(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return sqlite3_value_double(v);
    case SQLITE_NULL: return 0;
    default: {
      const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(v));
      return Val(QString::fromUtf8(bytes, sqlite3_value_bytes(v)));
    }
  }
}

// The charge in cents of a line given as UNITS, CHARGE TO APPLY, MAXIMUM CHARGE, Minimum Charge,
// CHARGE METHOD (LineChargeCents).
qint64 LineCents(sqlite3_value** line) {
  static const QString kMinimumPlus = QStringLiteral("MINIMUM+");
  // Only "MINIMUM+" counts as a method: no text is made for the others.
  bool minimumPlus = false;
  if (sqlite3_value_type(line[4]) == SQLITE_TEXT) {
    const auto* method = reinterpret_cast<const char*>(sqlite3_value_text(line[4]));
    minimumPlus = QByteArrayView(method, sqlite3_value_bytes(line[4])) == "MINIMUM+";
  }
  return ChargeCents(NumberOf(line[0]), NumberOf(line[1]), NumberOf(line[2]), NumberOf(line[3]),
                     minimumPlus ? kMinimumPlus : QString());
}

// kelvane_sum_charges(UNITS, CHARGE TO APPLY, MAXIMUM CHARGE, Minimum Charge, CHARGE METHOD):
// the lines' charges added up in cents.
constexpr char kSumChargesFunction[] = "kelvane_sum_charges";

void AddCharge(sqlite3_context* context, int, sqlite3_value** args) {
  auto* cents = static_cast<qint64*>(sqlite3_aggregate_context(context, sizeof(qint64)));
  if (!cents) return sqlite3_result_error_nomem(context);
  *cents += LineCents(args);
}

void ChargesAdded(sqlite3_context* context) {
  const auto* cents = static_cast<const qint64*>(sqlite3_aggregate_context(context, 0));
  sqlite3_result_int64(context, cents ? *cents : 0);
}

// The job's lines are handed to this program inside SQLite, a call for each rather than a
// result row: ten years of lines then cost no row handed over and no grouping (GROUP BY [DATE]
// costs SQLite more than the charges themselves). kelvane_add_cost_lines(days, DATE, UNITS,
// CHARGE TO APPLY, MAXIMUM CHARGE, Minimum Charge, CHARGE METHOD) adds each line to the days
// bound as `days` (a DaysRead); its value is the count of lines added.
constexpr char kAddCostLinesFunction[] = "kelvane_add_cost_lines";
constexpr char kDaysReadType[] = "kelvane::DaysRead";

struct DaysRead {
  std::vector<DayCosts>& days;
  std::size_t first;    // the first day read by this statement
  bool ordered = true;  // the lines came day after day, as the statement asks
};

void AddCostLine(sqlite3_context* context, int, sqlite3_value** args) {
  auto* read = static_cast<DaysRead*>(sqlite3_value_pointer(args[0], kDaysReadType));
  auto* lines = static_cast<qint64*>(sqlite3_aggregate_context(context, sizeof(qint64)));
  if (!read || !lines) return sqlite3_result_error(context, "kelvane_add_cost_lines: no days to add to", -1);
  try {
    std::vector<DayCosts>& days = read->days;
    const bool text = sqlite3_value_type(args[1]) == SQLITE_TEXT;
    const auto* bytes = text ? reinterpret_cast<const char*>(sqlite3_value_text(args[1])) : nullptr;
    const QByteArrayView date = text ? QByteArrayView(bytes, sqlite3_value_bytes(args[1])) : QByteArrayView();
    // A day stored as anything but a text is a day of its own for each line.
    const bool sameDay =
        days.size() > read->first && text && days.back().text && QByteArrayView(days.back().date) == date;
    if (!sameDay) {
      if (days.size() > read->first && !Before(days.back(), date)) read->ordered = false;
      DayCosts& day = days.emplace_back();
      day.text = text;
      if (text) day.date = date.toByteArray();
    }
    DayCosts& day = days.back();
    day.cents += LineCents(args + 2);
    const double maximum = NumberOf(args[4]), minimum = NumberOf(args[5]);
    if (ChargeLimitsContradict(maximum, minimum)) ++day.contradictions;
    ++day.count;
    ++*lines;
  } catch (const std::bad_alloc&) {
    sqlite3_result_error_nomem(context);
  }
}

void LinesAdded(sqlite3_context* context) {
  const auto* lines = static_cast<const qint64*>(sqlite3_aggregate_context(context, 0));
  sqlite3_result_int64(context, lines ? *lines : 0);
}

// Puts the days read from the `first`th on in order, each day once, when their lines came out
// of order (SQLite hands them over in the order of the index it walks).
void Order(std::vector<DayCosts>& days, std::size_t first) {
  const auto from = days.begin() + std::ptrdiff_t(first);
  std::stable_sort(from, days.end(), [](const DayCosts& a, const DayCosts& b) {
    return b.text && (!a.text || QByteArrayView(a.date).compare(QByteArrayView(b.date)) < 0);
  });
  auto out = from;
  for (auto day = from; day != days.end(); ++day) {
    const auto last = out - 1;
    if (out != from && day->text && last->text && last->date == day->date) {
      last->cents += day->cents;
      last->contradictions += day->contradictions;
      last->count += day->count;
      continue;
    }
    if (out != day) *out = std::move(*day);
    ++out;
  }
  days.erase(out, days.end());
}

// Binds the job and the values of a condition: ?2, ?3 and on.
void BindJobAnd(db::Statement& q, const QVariantList& values) {
  for (int i = 0; i < values.size(); ++i) q.bind(i + 2, values[i]);
}

// The days of the job's lines that `condition` (on ?3 and on: `values` after the job) selects,
// in their order, appended to `days`.
void ReadCostDays(const QSqlDatabase& db, std::vector<DayCosts>& days, const QString& condition,
                  const QVariantList& values) {
  db::RegisterAggregate(db, kAddCostLinesFunction, 7, &AddCostLine, &LinesAdded);
  db::CachedStatement q(db, QStringLiteral("SELECT kelvane_add_cost_lines(?1, [DATE], [UNITS], [CHARGE TO APPLY], "
                                           "[MAXIMUM CHARGE], [Minimum Charge], [CHARGE METHOD]) AS lines FROM "
                                           "[TblJobCost] WHERE [job id] = ?2 AND ") +
                                condition);
  DaysRead read{days, days.size()};
  q->bindPointer(1, &read, kDaysReadType);
  BindJobAnd(*q, values);
  try {
    q->step();
  } catch (...) {
    days.resize(read.first);
    throw;
  }
  if (!read.ordered) Order(days, read.first);
}

// The file's schema version: a compaction (VACUUM) raises it, and may number rows anew.
qint64 SchemaVersion(const QSqlDatabase& db) {
  db::CachedStatement q(db, QStringLiteral("PRAGMA schema_version"));
  return q->step() ? q->integer(0) : -1;
}

// A job's cost lines up to a day, by day, as read on one connection.
class CostDays {
 public:
  // Every line of the job up to `through` (an ISO date). `mark`: where the connection's record
  // of the table's writes stood before the lines were read.
  CostDays(const QSqlDatabase& db, const QString& jobId, const QByteArray& through, QByteArray mark)
      : mark_(std::move(mark)), through_(through) {
    ReadCostDays(db, days_, QStringLiteral("[DATE] <= ?3"), {jobId, QString::fromUtf8(through)});
    if (!mark_.isEmpty()) schema_ = SchemaVersion(db);
    added(0);
  }

  // The sum through `date` (an ISO date) of the days read: cents and contradicting limits;
  // none when no line was read up to it.
  struct Sum {
    qint64 cents = 0;
    int contradictions = 0;
  };
  std::optional<Sum> sumThrough(QByteArrayView date) {
    const auto end = std::partition_point(days_.begin(), days_.end(), [&date](const DayCosts& d) {
      return !d.text || QByteArrayView(d.date).compare(date) <= 0;
    });
    if (end == days_.begin()) return std::nullopt;
    if (!summed_) {
      sums_.resize(days_.size());
      Sum sum;
      for (std::size_t i = 0; i < days_.size(); ++i) {
        sum.cents += days_[i].cents;
        sum.contradictions += days_[i].contradictions;
        sums_[i] = sum;
      }
      summed_ = true;
    }
    return sums_[std::size_t(end - days_.begin()) - 1];
  }

  // Brings the days up to the lines as they are now, from the rows the connection wrote since
  // the mark (`now`: where its record stands). False when that cannot be vouched for: the
  // days must then be read anew.
  bool mend(const QSqlDatabase& db, const QString& jobId, const QByteArray& now) {
    if (now == mark_) return true;
    const std::optional<QList<db::RowWrite>> writes = db::RowWritesSince(db, kCostTable, mark_);
    if (!writes || writes->size() > kMostMendedLines || !allText_ || SchemaVersion(db) != schema_) return false;
    QSet<qint64> written;
    for (const db::RowWrite& w : *writes) written.insert(w.rowid);
    // The days the written rows were of, where those days' rows are known, and are of now.
    QSet<QByteArray> changed;
    for (const qint64 line : written) {
      const auto kept = dayOfLine_.constFind(line);
      if (kept != dayOfLine_.cend()) changed.insert(*kept);
    }
    db::CachedStatement dayOf(db, QStringLiteral("SELECT [DATE] FROM [TblJobCost] WHERE rowid = ? AND [job id] = ?"));
    for (const qint64 line : written) {
      dayOf->bind(1, line);
      dayOf->bind(2, QVariant(jobId));
      if (dayOf->step()) {
        const db::Statement::Stored date = dayOf->stored(0);
        if (date.kind != db::Statement::Kind::Text) return false;
        if (date.utf8.compare(QByteArrayView(through_)) <= 0) changed.insert(date.utf8.toByteArray());
      }
      dayOf->reset();
    }
    if (!readDays(db, jobId, changed)) return false;
    // Every day not read again holds the lines it held or fewer: a line comes to a day only by
    // a write that names it. Fewer lines than kept: a written row left a day whose rows were
    // never read, or a line went without a write that named it.
    if (linesThrough(db, jobId) != keptLines()) {
      const std::optional<QSet<QByteArray>> shorter = daysShort(db, jobId);
      if (!shorter || !readDays(db, jobId, *shorter)) return false;
    }
    mark_ = now;
    return true;
  }

  // Reads the lines after the last day read, up to `date`.
  void extend(const QSqlDatabase& db, const QString& jobId, const QByteArray& date) {
    if (QByteArrayView(through_).compare(QByteArrayView(date)) >= 0) return;
    const std::size_t from = days_.size();
    const QVariantList range{jobId, QString::fromUtf8(through_), QString::fromUtf8(date)};
    const QString condition = QStringLiteral("[DATE] > ?3 AND [DATE] <= ?4");
    ReadCostDays(db, days_, condition, range);
    through_ = date;
    added(from);
  }

 private:
  // More rows written than this since the days were kept: they are read anew (a job loaded
  // over, a day's lines copied over a long job).
  static constexpr qsizetype kMostMendedLines = 200;

  // The days read from the `from`th on.
  void added(std::size_t from) {
    for (std::size_t i = from; i < days_.size(); ++i)
      if (!days_[i].text) allText_ = false;
    summed_ = false;
  }

  // The days `dates` read again, with which rows each holds. False when a day's rows cannot be
  // placed (a day read as more than one, a row of a day not read).
  bool readDays(const QSqlDatabase& db, const QString& jobId, const QSet<QByteArray>& dates) {
    for (const QByteArray& date : dates) {
      std::vector<DayCosts> read;
      const QVariantList day{jobId, QString::fromUtf8(date)};
      ReadCostDays(db, read, QStringLiteral("[DATE] = ?3"), day);
      if (read.size() > 1) return false;
      replaceDay(date, read.empty() ? std::nullopt : std::optional<DayCosts>(std::move(read.front())));
      db::CachedStatement q(db, QStringLiteral("SELECT rowid FROM [TblJobCost] WHERE [job id] = ?2 AND [DATE] = ?3"));
      BindJobAnd(*q, day);
      const auto at = std::partition_point(days_.begin(), days_.end(),
                                           [&date](const DayCosts& d) { return Before(d, QByteArrayView(date)); });
      const bool held = at != days_.end() && at->text && at->date == date;
      while (q->step()) {
        if (!held) return false;
        const qint64 line = q->integer(0);
        at->lines.push_back(line);
        dayOfLine_.insert(line, at->date);
      }
    }
    return true;
  }

  // The job's lines through the last day read, as they are now and as kept.
  qint64 linesThrough(const QSqlDatabase& db, const QString& jobId) {
    db::CachedStatement count(db,
                              QStringLiteral("SELECT count(*) FROM [TblJobCost] WHERE [job id] = ? AND [DATE] <= ?"));
    db::BindAsDriver(*count, {jobId, QString::fromUtf8(through_)});
    return count->step() ? count->integer(0) : -1;
  }
  qint64 keptLines() const {
    qint64 lines = 0;
    for (const DayCosts& day : days_) lines += day.count;
    return lines;
  }

  // The kept days that hold fewer lines now, from the count of each day's lines (read from the
  // index of the job and day alone); none when a day holds more lines than kept or lines of a
  // day not kept, which no write named.
  std::optional<QSet<QByteArray>> daysShort(const QSqlDatabase& db, const QString& jobId) {
    db::CachedStatement q(db, QStringLiteral("SELECT [DATE], count(*) FROM [TblJobCost] WHERE [job id] = ? AND "
                                             "[DATE] <= ? GROUP BY [DATE] ORDER BY [DATE]"));
    db::BindAsDriver(*q, {jobId, QString::fromUtf8(through_)});
    QSet<QByteArray> shorter;
    auto day = days_.begin();
    while (q->step()) {
      const db::Statement::Stored date = q->stored(0);
      if (date.kind != db::Statement::Kind::Text) return std::nullopt;
      for (; day != days_.end() && Before(*day, date.utf8); ++day) shorter.insert(day->date);  // none left
      if (day == days_.end() || QByteArrayView(day->date) != date.utf8 || q->integer(1) > day->count)
        return std::nullopt;
      if (q->integer(1) < day->count) shorter.insert(day->date);
      ++day;
    }
    for (; day != days_.end(); ++day) shorter.insert(day->date);
    return shorter;
  }

  // The day `date` as read again (none: it has no line now).
  void replaceDay(const QByteArray& date, std::optional<DayCosts> day) {
    const auto at = std::partition_point(days_.begin(), days_.end(),
                                         [&date](const DayCosts& d) { return Before(d, QByteArrayView(date)); });
    const bool held = at != days_.end() && at->text && at->date == date;
    // A line that moved to a day read again before this one is of that day now.
    if (held)
      for (const qint64 line : at->lines) {
        const auto of = dayOfLine_.find(line);
        if (of != dayOfLine_.end() && *of == date) dayOfLine_.erase(of);
      }
    if (day) {
      for (const qint64 line : day->lines) dayOfLine_.insert(line, day->date);
      if (held) *at = std::move(*day);
      else days_.insert(at, std::move(*day));
    } else if (held) {
      days_.erase(at);
    }
    summed_ = false;
  }

  QByteArray mark_;
  qint64 schema_ = -1;
  QByteArray through_;  // every line up to this day was read
  std::vector<DayCosts> days_;
  QHash<qint64, QByteArray> dayOfLine_;  // by row id, the rows of the days read again
  bool allText_ = true;                  // every day read is a text date
  std::vector<Sum> sums_;                // through each day, when summed_
  bool summed_ = false;
};

// The days kept per connection and job.
QHash<QString, CostDays>& keptDays() {
  static QHash<QString, CostDays> kept;
  static const bool forgettable = (kept::OnForget([] { kept.clear(); }), true);
  Q_UNUSED(forgettable);
  return kept;
}

constexpr qsizetype kMostKeptJobs = 16;

// The cost through `date` of the job's lines as they are now, kept for the next time where
// that can be vouched for.
std::optional<CostDays::Sum> CostToDate(const QSqlDatabase& db, const QString& jobId, const QByteArray& date) {
  // Empty inside a transaction (a caller's may yet be undone): then nothing kept is used or changed.
  const QByteArray now = db::WatchRowWrites(db, kCostTable);
  if (now.isEmpty()) return CostDays(db, jobId, date, {}).sumThrough(date);
  const QString key = db.connectionName() + QChar(0) + jobId;
  auto kept = keptDays().find(key);
  if (kept != keptDays().end()) {
    try {
      // Nothing may change between the mark and the last line read: another program's commit
      // meanwhile would leave sums of two moments.
      if (kept->mend(db, jobId, now)) {
        kept->extend(db, jobId, date);
        if (db::WatchRowWrites(db, kCostTable) == now) return kept->sumThrough(date);
      }
    } catch (const db::DbError&) {
      keptDays().erase(kept);  // part of the lines may have been read
      throw;
    }
    keptDays().erase(kept);
  }
  CostDays days(db, jobId, date, now);
  if (db::WatchRowWrites(db, kCostTable) != now) return days.sumThrough(date);
  if (keptDays().size() >= kMostKeptJobs) keptDays().clear();
  return keptDays().emplace(key, std::move(days))->sumThrough(date);
}

}  // namespace

qint64 JobChargesCents(const QSqlDatabase& db, const QString& jobId) {
  db::RegisterAggregate(db, kSumChargesFunction, 5, &AddCharge, &ChargesAdded);
  db::CachedStatement q(db, QStringLiteral("SELECT kelvane_sum_charges([UNITS], [CHARGE TO APPLY], [MAXIMUM CHARGE], "
                                           "[Minimum Charge], [CHARGE METHOD]) FROM [TblJobCost] WHERE [job id] = ?"));
  q->bind(1, QVariant(jobId));
  return q->step() ? q->integer(0) : 0;
}

QVariant JobCostSum(const QString& jobId, const QDate& day, bool toDay) {
  if (!day.isValid()) return QVariant();  // no line is of no day
  const QString dayText = day.toString(Qt::ISODate);
  try {
    const QSqlDatabase db = db::Open(session().context.JobDatabasePath);
    std::optional<CostDays::Sum> sum;
    if (toDay) {
      sum = CostToDate(db, jobId, dayText.toUtf8());
    } else {
      std::vector<DayCosts> days;
      ReadCostDays(db, days, QStringLiteral("[DATE] = ?3"), {jobId, dayText});
      if (!days.empty()) {
        sum.emplace();
        for (const DayCosts& d : days) sum->cents += d.cents, sum->contradictions += d.contradictions;
      }
    }
    if (!sum) return QVariant();
    for (int i = 0; i < sum->contradictions; ++i) ShowContradictingChargeLimits();
    return AmountOfCents(sum->cents);
  } catch (const db::DbError& e) {
    db::ShowError(e, platform::Icon::None, QString(), QStringLiteral("%1 in UPDATEDAYSUM routine."));
    return QVariant();
  }
}

}  // namespace kelvane
