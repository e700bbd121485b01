// The cost to date that today's report prints: the charges of a job's cost lines up to a day,
// each to the cent under its limits, kept day by day between reports.
//
// Today's report of a long job is shown again and again while the day's lines are typed: the
// sums are kept per day on the connection, and a change to some lines reads those lines' days
// again, not the job's thousands of lines. The connection names the rows it writes
// (db::RowWritesSince); a line's day before the change is known from the lines kept, its day
// after from the row. Whatever the record cannot vouch for (another program's commit, a table
// altered, more rows written than the record keeps, a file compacted, lines gone that no write
// named) reads every line again.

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

// The lines of one day: the day as stored (a text; a day stored as anything else is a day of
// its own for each line, before every text), the sum of their charges, how many have limits
// that contradict each other, and which rows they are.
struct DayCosts {
  bool text = false;
  QByteArray date;
  qint64 cents = 0;
  int contradictions = 0;
  std::vector<qint64> lines;
};

// Whether `day` comes before the text date `date`.
bool Before(const DayCosts& day, QByteArrayView date) {
  return !day.text || QByteArrayView(day.date).compare(date) < 0;
}

// The lines a statement selects (row id, UNITS, CHARGE TO APPLY, MAXIMUM CHARGE, Minimum
// Charge, CHARGE METHOD, DATE, in the order of their days), appended to `days` day by day.
void ReadDays(db::Statement& q, std::vector<DayCosts>& days) {
  // A number as GetFieldValue and Val read it: null 0, text by its leading number.
  const auto number = [&q](int column) {
    const db::Statement::Stored v = q.stored(column);
    switch (v.kind) {
      case db::Statement::Kind::Integer: return double(v.integer);
      case db::Statement::Kind::Real: return v.real;
      case db::Statement::Kind::Null: return 0.0;
      default: return Val(q.text(column));
    }
  };
  static const QString kMinimumPlus = QStringLiteral("MINIMUM+");
  const std::size_t first = days.size();
  while (q.step()) {
    const db::Statement::Stored date = q.stored(6);
    const bool text = date.kind == db::Statement::Kind::Text;
    if (days.size() == first || !text || !days.back().text || QByteArrayView(days.back().date) != date.utf8) {
      days.emplace_back();
      days.back().text = text;
      if (text) days.back().date = date.utf8.toByteArray();
    }
    DayCosts& day = days.back();
    // Only "MINIMUM+" counts as a method: no text is made for the others.
    const db::Statement::Stored method = q.stored(5);
    const bool minimumPlus = method.kind == db::Statement::Kind::Text && method.utf8 == "MINIMUM+";
    const double maximum = number(3), minimum = number(4);
    day.cents += ChargeCents(number(1), number(2), maximum, minimum, minimumPlus ? kMinimumPlus : QString());
    if (ChargeLimitsContradict(maximum, minimum)) ++day.contradictions;
    day.lines.push_back(q.integer(0));
  }
}

const QString kCostLines = QStringLiteral(
    "SELECT rowid, [UNITS], [CHARGE TO APPLY], [MAXIMUM CHARGE], [Minimum Charge], [CHARGE METHOD], [DATE] "
    "FROM [TblJobCost] WHERE [job id] = ? AND ");

void ReadCostLines(const QSqlDatabase& db, std::vector<DayCosts>& days, const QString& condition,
                   const QVariantList& values) {
  db::CachedStatement q(db, kCostLines + condition);
  db::BindAsDriver(*q, values);
  ReadDays(*q, days);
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
    ReadCostLines(db, days_, QStringLiteral("[DATE] <= ? ORDER BY [DATE]"), {jobId, QString::fromUtf8(through)});
    if (!mark_.isEmpty()) schema_ = SchemaVersion(db);
    index(0);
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
    // The days the written rows were of (as kept) and are of now.
    QSet<QByteArray> changed;
    QSet<qint64> seen;
    db::CachedStatement dayOf(db, QStringLiteral("SELECT [DATE] FROM [TblJobCost] WHERE rowid = ? AND [job id] = ?"));
    for (const db::RowWrite& w : *writes) {
      if (seen.contains(w.rowid)) continue;
      seen.insert(w.rowid);
      const auto kept = dayOfLine_.constFind(w.rowid);
      if (kept != dayOfLine_.cend()) changed.insert(*kept);
      dayOf->bind(1, w.rowid);
      dayOf->bind(2, QVariant(jobId));
      if (dayOf->step()) {
        const db::Statement::Stored date = dayOf->stored(0);
        if (date.kind != db::Statement::Kind::Text) return false;
        if (date.utf8.compare(QByteArrayView(through_)) <= 0) changed.insert(date.utf8.toByteArray());
      }
      dayOf->reset();
    }
    for (const QByteArray& date : changed) {
      std::vector<DayCosts> read;
      ReadCostLines(db, read, QStringLiteral("[DATE] = ?"), {jobId, QString::fromUtf8(date)});
      if (read.size() > 1) return false;
      replaceDay(date, read.empty() ? std::nullopt : std::optional<DayCosts>(std::move(read.front())));
    }
    // Lines gone without a write that named them (a row given another row id, a row replaced
    // to make room) leave fewer lines than kept.
    db::CachedStatement count(db,
                              QStringLiteral("SELECT count(*) FROM [TblJobCost] WHERE [job id] = ? AND [DATE] <= ?"));
    db::BindAsDriver(*count, {jobId, QString::fromUtf8(through_)});
    if (!count->step() || count->integer(0) != dayOfLine_.size()) return false;
    mark_ = now;
    return true;
  }

  // Reads the lines after the last day read, up to `date`.
  void extend(const QSqlDatabase& db, const QString& jobId, const QByteArray& date) {
    if (QByteArrayView(through_).compare(QByteArrayView(date)) >= 0) return;
    const std::size_t from = days_.size();
    ReadCostLines(db, days_, QStringLiteral("[DATE] > ? AND [DATE] <= ? ORDER BY [DATE]"),
                  {jobId, QString::fromUtf8(through_), QString::fromUtf8(date)});
    through_ = date;
    index(from);
  }

 private:
  // More rows written than this since the days were kept: they are read anew (a job loaded
  // over, a day's lines copied over a long job).
  static constexpr qsizetype kMostMendedLines = 200;

  // The day of each line, from the `from`th day on.
  void index(std::size_t from) {
    for (std::size_t i = from; i < days_.size(); ++i) {
      if (!days_[i].text) allText_ = false;
      for (const qint64 line : days_[i].lines) dayOfLine_.insert(line, days_[i].date);
    }
    summed_ = false;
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
  QHash<qint64, QByteArray> dayOfLine_;  // by row id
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
      ReadCostLines(db, days, QStringLiteral("[DATE] = ?"), {jobId, dayText});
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
