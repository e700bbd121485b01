#include "core/activity/FiguresRecord.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <new>

#include "core/db/ChangeStamp.h"
#include "core/db/Database.h"
#include "core/db/StateRecord.h"

namespace kelvane::activity {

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
  // Fails the whole reading: a value read is out of its range.
  void refuse() { ok_ = false; }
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

namespace {

// The numbers of a summary in the order they are kept.
static_assert(sizeof(BHASummary) == 22 * sizeof(float),
              "a figure added to BHASummary is kept beyond the run as well: list it here and raise kFiguresForm");
template <class Summary, class Number = std::conditional_t<std::is_const_v<Summary>, const float, float>>
std::array<Number*, 21> SummaryNumbers(Summary& s) {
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

void Save(FigureWriter& w, const Minimum& m) {
  w.number(m.value);
  w.flag(m.reached);
}
void Load(FigureReader& r, Minimum& m) {
  r.number(m.value);
  r.flag(m.reached);
}

}  // namespace

void SaveRun(FigureWriter& w, const StatsRun& run) {
  w.count(quint64(run.seen_));
  const BHASummary s = run.maxima();
  for (const float* f : SummaryNumbers(s)) w.number(*f);
  w.flag(s.StartDepthSet);
  w.flag(run.hasDrilling_);
  for (const DepthRange* d : {&run.drillingDepths_, &run.allDepths_}) {
    Save(w, d->start);
    w.number(d->end);
  }
  for (const Minimum* m : {&run.minRop_, &run.minRpm_, &run.minWob_, &run.minTorque_}) Save(w, *m);
  for (const double* d : StatsRun::totals(run)) w.number(*d);
}

void LoadRun(FigureReader& r, StatsRun& run) {
  run.seen_ = qint64(r.count());
  BHASummary s;
  for (float* f : SummaryNumbers(s)) r.number(*f);
  r.flag(s.StartDepthSet);
  run.maxRop_ = s.MaxROP;
  run.maxRpm_ = s.MaxRPM;
  run.maxWob_ = s.MaxWOB;
  run.maxTorque_ = s.MaxTorque;
  // A run never holds more than its maxima there.
  if (!(s == run.maxima())) r.refuse();
  r.flag(run.hasDrilling_);
  for (DepthRange* d : {&run.drillingDepths_, &run.allDepths_}) {
    Load(r, d->start);
    r.number(d->end);
  }
  for (Minimum* m : {&run.minRop_, &run.minRpm_, &run.minWob_, &run.minTorque_}) Load(r, *m);
  for (double* d : StatsRun::totals(run)) r.number(*d);
}

namespace {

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

const QByteArray kFiguresHeading = QByteArrayLiteral("Kelvane job figures by day\n");
// The record's own check (FiguresCheck) over all that comes before it.
constexpr qsizetype kFiguresCheckSize = 8;
// Far more than a job of decades needs: a file larger than that is not taken.
constexpr qint64 kMostFiguresBytes = qint64(256) << 20;

QString FiguresRecordOf(const QSqlDatabase& db) {
  const QString file = db::FilePath(db);
  return file.isEmpty() ? QString() : db::StateRecordPath(file, QStringLiteral("figures"));
}

QByteArray FiguresStart(const QByteArray& file) { return kFiguresHeading + kFiguresForm + file + '\n'; }

quint64 ZigZag(qint64 v) { return (quint64(v) << 1) ^ quint64(v >> 63); }
qint64 UnZigZag(quint64 v) { return qint64(v >> 1) ^ -qint64(v & 1); }

}  // namespace

const QByteArray kFiguresForm = QByteArrayLiteral("form 1\n");

QByteArray FiguresRecordText(const QByteArray& file, const std::vector<const KeptJobRun*>& runs) {
  FigureWriter w;
  w.bytes() = FiguresStart(file);
  w.count(runs.size());
  for (const KeptJobRun* run : runs) {
    w.text(run->jobId.toUtf8());
    w.text(run->orderBy.toUtf8());
    w.count(quint64(run->variant));
    w.count(run->days.size());
    for (const JobDay& day : run->days) {
      w.text(PlainDateText(day.date).toLatin1());
      w.count(quint64(day.rows));
      SaveRun(w, day.through);
    }
    w.count(run->rows.size());
    qint64 next = 0;
    for (const RowStretch& s : run->rows) {
      w.count(ZigZag(s.first - next));
      w.count(quint64(s.count));
      w.count(quint64(s.day));
      next = s.first + s.count;
    }
  }
  const quint64 check = FiguresCheck(w.bytes());
  char le[sizeof check];
  qToLittleEndian(check, le);
  w.bytes().append(le, sizeof check);
  return w.bytes();
}

std::optional<FiguresRecord> ReadFiguresRecord(const QByteArray& text) {
  const QByteArray form = kFiguresHeading + kFiguresForm;
  const qsizetype fileEnd = text.indexOf('\n', form.size());
  if (!text.startsWith(form) || fileEnd < 0 || text.size() < fileEnd + 1 + kFiguresCheckSize) return std::nullopt;
  const qsizetype body = text.size() - kFiguresCheckSize;
  if (FiguresCheck(QByteArrayView(text).first(body)) != qFromLittleEndian<quint64>(text.constData() + body))
    return std::nullopt;
  FiguresRecord record;
  record.file = text.mid(form.size(), fileEnd - form.size());
  FigureReader r(text.constData() + fileEnd + 1, text.constData() + body);
  record.runs.resize(r.items(4));
  for (KeptJobRun& run : record.runs) {
    run.jobId = QString::fromUtf8(r.text());
    run.orderBy = QString::fromUtf8(r.text());
    const quint64 variant = r.count();
    if (variant > quint64(StatsVariant::BatchImport)) return std::nullopt;
    run.variant = StatsVariant(variant);
    const quint64 days = r.items(2);
    run.days.reserve(days);
    int rows = 0;
    for (quint64 d = 0; d < days && r.ok(); ++d) {
      const qint32 date = PlainDate(QString::fromLatin1(r.text()));
      const quint64 through = r.count();
      if (date < 0 || (!run.days.empty() && date <= run.days.back().date) || through < quint64(rows) ||
          through > kMostFiguresRows)
        return std::nullopt;
      rows = int(through);
      StatsRun state(run.variant);
      LoadRun(r, state);
      run.days.push_back({date, rows, std::move(state)});
    }
    // The stretches in row id order, none overlapping another, placing each of the rows once.
    const quint64 stretches = r.items(3);
    run.rows.reserve(stretches);
    quint64 placed = 0;
    qint64 next = 0;
    for (quint64 k = 0; k < stretches && r.ok(); ++k) {
      const qint64 gap = UnZigZag(r.count());
      const quint64 count = r.count();
      const quint64 day = r.count();
      if ((k > 0 && gap < 0) || count == 0 || count > quint64(rows) - placed || day >= days) return std::nullopt;
      // Worked out unsigned: a gap past the largest row id wraps round and is refused, never
      // taken as a row id of its own.
      const auto first = qint64(quint64(next) + quint64(gap));
      const auto end = qint64(quint64(first) + count);
      if ((k > 0 && first < next) || end < first) return std::nullopt;
      run.rows.push_back({first, qint32(count), qint32(day)});
      placed += count;
      next = end;
    }
    if (placed != quint64(rows)) return std::nullopt;
  }
  if (!r.ok() || !r.atEnd()) return std::nullopt;
  return record;
}

void TakeFiguresRecord(const QSqlDatabase& db, const QByteArray& before) {
  const QString path = FiguresRecordOf(db);
  if (path.isEmpty()) return;
  const std::optional<QByteArray> head = db::ReadStateRecord(path, kFiguresHeading, 1024);
  if (!head || head->isEmpty()) return;
  const QByteArray file = db::DatabaseFileStamp(db);
  if (file.isEmpty() || !head->startsWith(FiguresStart(file))) return;
  const std::optional<QByteArray> text = db::ReadStateRecord(path, kFiguresHeading, kMostFiguresBytes);
  std::optional<FiguresRecord> record;
  try {
    if (text) record = ReadFiguresRecord(*text);
  } catch (const std::bad_alloc&) {
    return;  // a record counting more than there is room for is not taken
  }
  // Nothing committed between the stamp of the rows and that of the file: the rows are those
  // of the file in that state.
  if (!record || record->file != file || db::ChangeStamp(db, ActivityTable()) != before) return;
  const QByteArray writes = db::WatchRowWrites(db, ActivityTable().first());
  if (writes.isEmpty()) return;
  for (KeptJobRun& taken : record->runs) {
    if (keptJobRuns().size() >= kMostKeptJobRuns) break;
    auto run = std::make_shared<KeptJobRun>(std::move(taken));
    run->connection = db.connectionName();
    run->stamp = before;
    run->writes = writes;
    keptJobRuns().insert(SelectionKey(db, QStringLiteral("by day"), {run->jobId}, run->orderBy, run->variant), run);
  }
}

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
  db::WriteStateRecord(path, kFiguresHeading, FiguresRecordText(file, current));
}

}  // namespace kelvane::activity
