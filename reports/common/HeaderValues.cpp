#include "reports/common/HeaderValues.h"

#include <QDate>
#include <QHash>
#include <QSqlQuery>
#include <algorithm>
#include <vector>

#include "core/db/ChangeStamp.h"
#include "core/db/Database.h"
#include "core/db/ErrorMessage.h"
#include "core/db/Statement.h"
#include "core/format/FieldValue.h"
#include "core/format/Format.h"
#include "core/format/Number.h"
#include "core/kept/KeptCaches.h"
#include "core/session/Session.h"
#include "core/units/UnitSet.h"
#include "platform/Messages.h"

namespace kelvane {

using units::Quantity;

namespace {

QString Text(const FieldReader& read, const QString& field) { return read(field).toString(); }

// A trimmed text with zeros in front up to `width` characters, for the parts of a legal
// description that are numbered with a fixed number of digits. An empty part stays empty.
QString Padded(const QString& text, int width) {
  const QString t = text.trimmed();
  if (t.isEmpty() || t.size() >= width) return t;
  return QString(width - t.size(), QLatin1Char('0')) + t;
}

}  // namespace

QString JetsText(QVector<double> sizes, double jetsFactor) {
  std::sort(sizes.begin(), sizes.end());
  const QString picture = jetsFactor == 1.0 ? QStringLiteral("#") : QStringLiteral("#.0");
  QStringList runs;
  for (int i = 0; i < sizes.size();) {
    int count = 1;
    while (i + count < sizes.size() && sizes[i + count] == sizes[i]) ++count;
    const QString size = Format(sizes[i] * jetsFactor, picture);
    runs << (count == 1 ? size : QString::number(count) + QLatin1Char('-') + size);
    i += count;
  }
  return runs.join(QLatin1Char(','));
}

QString GetJetsText(const FieldReader& record) {
  const int count = std::clamp(int(Val(record(QStringLiteral("NUMJETS")))), 0, 10);
  QVector<double> sizes;
  for (int i = 1; i <= count; ++i) sizes << Val(record(QStringLiteral("Jet%1").arg(i)));
  return JetsText(sizes, units::UnitSets()[1].UnitFactor(Quantity::JETS));
}

QString LegalLocationText(const FieldReader& job) {
  const QString sep = QStringLiteral(" - ");
  const int type = int(Val(job(QStringLiteral("CA_Type"))));
  if (type == 0 || type == 1) {
    return Text(job, QStringLiteral("CA_Surface")) + sep + Padded(Text(job, QStringLiteral("CA_LSD")), 2) + sep +
           Padded(Text(job, QStringLiteral("Section")), 2) + sep + Padded(Text(job, QStringLiteral("Township")), 3) +
           sep + Padded(Text(job, QStringLiteral("Range")), 2) + sep + Text(job, QStringLiteral("CA_MER")) + sep +
           QStringLiteral("0") + Text(job, QStringLiteral("CA_ESC"));
  }
  if (type == 2) {
    const QString pq = Text(job, QStringLiteral("CA_PQ")).trimmed();
    const QString map = Text(job, QStringLiteral("CA_MAP")).trimmed();
    return Text(job, QStringLiteral("CA_LE")) + sep + Text(job, QStringLiteral("CA_QTR")) + sep +
           Padded(Text(job, QStringLiteral("CA_Unit")), 3) + sep + Text(job, QStringLiteral("CA_BLK")).trimmed() + sep +
           (pq.size() == 2 ? QStringLiteral("0") : QString()) + pq + Text(job, QStringLiteral("CA_LQ")).trimmed() +
           (map.size() == 1 ? QStringLiteral("0") : QString()) + map + QStringLiteral(" - 0") +
           Text(job, QStringLiteral("CA_ESC")).trimmed();
  }
  return QString();
}

LegalLocationCaption LegalLocationOf(const FieldReader& job) {
  if (Text(job, QStringLiteral("Country")).toUpper() == QLatin1String("CANADA")) {
    const bool nts = int(Val(job(QStringLiteral("CA_TYPE")))) == 2;
    return {nts ? QStringLiteral("LE - \u00BCUnit - Unit - BLK - MAP - ESC")
                : QStringLiteral("LE - LSD - SEC - TWP - RNG - MER - ESC"),
            LegalLocationText(job)};
  }
  return {QStringLiteral("Township-Section-Range"), Text(job, QStringLiteral("Township")) + QLatin1Char('-') +
                                                        Text(job, QStringLiteral("Section")) + QLatin1Char('-') +
                                                        Text(job, QStringLiteral("Range"))};
}

namespace {

bool LimitsContradict(double maximum, double minimum) { return minimum >= maximum && minimum != 0 && maximum != 0; }

void ShowContradictingLimits() {
  platform::MsgBox(QStringLiteral("Your Maximum and Minimum prices are not properly set.  There values should "
                                  "either be (= 0), meaning they do not apply, or the minimum price should be "
                                  "LESS than and NOT EQUAL to the Maximum Price.  Please fix."),
                   platform::Buttons::OK, platform::Icon::Critical, QStringLiteral("PROBLEM"));
}

}  // namespace

double ApplyChargeLimits(double quantity, double price, double maximum, double minimum, const QString& method) {
  if (LimitsContradict(maximum, minimum)) ShowContradictingLimits();
  return AmountOfCents(ChargeCents(quantity, price, maximum, minimum, method));
}

qint64 ChargeCents(double quantity, double price, double maximum, double minimum, const QString& method) {
  const double product = quantity * price;
  if (LimitsContradict(maximum, minimum)) return Cents(product);
  double cost = product;
  if (maximum != 0 && maximum < cost) cost = maximum;
  if (minimum != 0 && minimum > cost) cost = minimum;
  if (method == QLatin1String("MINIMUM+")) cost = minimum + product;
  return Cents(cost);
}

QVariant UPDATEDAYSUM(const QString& sql, const QVariantList& values) {
  try {
    QSqlDatabase db = db::Open(session().context.JobDatabasePath);
    QSqlQuery q = db::Exec(db, sql, values);
    qint64 cents = 0;
    bool any = false;
    while (q.next()) {
      any = true;
      const double maximum = Val(GetFieldValue(q, QStringLiteral("Maximum Charge")));
      const double minimum = Val(GetFieldValue(q, QStringLiteral("Minimum Charge")));
      if (LimitsContradict(maximum, minimum)) ShowContradictingLimits();
      cents += ChargeCents(Val(GetFieldValue(q, QStringLiteral("UnitS"))),
                           Val(GetFieldValue(q, QStringLiteral("Charge to Apply"))), maximum, minimum,
                           GetFieldValue(q, 4).toString());
    }
    return any ? QVariant(AmountOfCents(cents)) : QVariant();
  } catch (const db::DbError& e) {
    // Shown once: the sum is left empty rather than asked for again.
    db::ShowError(e, platform::Icon::None, QString(), QStringLiteral("%1 in UPDATEDAYSUM routine."));
    return QVariant();
  }
}

namespace {

// The cost lines of a job added up in the order they always have been: by day, and by group
// within a day. The days come in order from the job's date index; the few lines of each day
// are put in group order here (an ORDER BY the group had SQLite sort every line of the job).
// A line's limits that contradict each other are counted, to be reported as its charge would
// report them.
class CostWalk {
 public:
  // The sum after a day: its date as stored (a text, else a number, which every text follows).
  struct AfterDay {
    bool text = false;
    QByteArray date;
    qint64 cents = 0;
    int contradictions = 0;
  };

  // Reads the lines a statement selects (UNITS, CHARGE TO APPLY, MAXIMUM CHARGE, Minimum
  // Charge, CHARGE METHOD, DATE and GROUP, in the order of their days), adding each day's up
  // as the next day begins and the last at the end.
  void read(db::Statement& q) {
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
    while (q.step()) {
      const db::Statement::Stored lineDate = q.stored(5);
      if (QByteArrayView(date_) != lineDate.utf8 || lineDate.kind != db::Statement::Kind::Text) {
        endDay();
        dateIsText_ = lineDate.kind == db::Statement::Kind::Text;
        date_ = dateIsText_ ? lineDate.utf8.toByteArray() : QByteArray();
      }
      // Only "MINIMUM+" counts as a method: no text is made for the others.
      const db::Statement::Stored method = q.stored(4);
      const bool minimumPlus = method.kind == db::Statement::Kind::Text && method.utf8 == "MINIMUM+";
      const db::Statement::Stored group = q.stored(6);
      Line line{group, group.utf8.toByteArray(), number(0), number(1), number(2), number(3), minimumPlus};
      line.group.utf8 = {};  // the statement's bytes last only until its next step
      lines_.push_back(std::move(line));
    }
    endDay();
  }

  // The sums after each day read, in order.
  const std::vector<AfterDay>& days() const { return days_; }

 private:
  struct Line {
    db::Statement::Stored group;  // its text kept in `groupText`
    QByteArray groupText;
    double units, price, maximum, minimum;
    bool minimumPlus;
  };

  void endDay() {
    if (lines_.empty()) return;
    std::stable_sort(lines_.begin(), lines_.end(), [](const Line& a, const Line& b) {
      db::Statement::Stored x = a.group, y = b.group;
      x.utf8 = a.groupText;
      y.utf8 = b.groupText;
      return db::CompareStored(x, y, true) < 0;
    });
    static const QString kMinimumPlus = QStringLiteral("MINIMUM+");
    AfterDay after = days_.empty() ? AfterDay() : days_.back();
    for (const Line& l : lines_) {
      after.cents += ChargeCents(l.units, l.price, l.maximum, l.minimum, l.minimumPlus ? kMinimumPlus : QString());
      if (LimitsContradict(l.maximum, l.minimum)) ++after.contradictions;
    }
    after.text = dateIsText_;
    after.date = date_;
    days_.push_back(std::move(after));
    lines_.clear();
  }

  std::vector<AfterDay> days_;
  std::vector<Line> lines_;  // of the day being read
  QByteArray date_;
  bool dateIsText_ = false;
};

// The sum through `day` of the days read: the last day that is not after it (a day stored as a
// number comes before every text); none when every day read is after it.
const CostWalk::AfterDay* ThroughDay(const std::vector<CostWalk::AfterDay>& days, const QByteArray& day) {
  const auto end = std::partition_point(days.begin(), days.end(), [&day](const CostWalk::AfterDay& d) {
    return !d.text || QByteArrayView(d.date).compare(QByteArrayView(day)) <= 0;
  });
  return end == days.begin() ? nullptr : &*(end - 1);
}

// The cost to date of the jobs last asked for on each connection, kept day by day while the
// job's cost lines are as they were: today's report shown again on the last day of a long job
// added up thousands of lines again, and a report of each day in turn (a post-well pack) added
// them up once per day. The lines are as they were while the connection's stamp of the cost
// table is (no line written by this program, nothing committed by another, the table not
// altered); then the sums through any day up to the last day read are the ones a new reading
// gives, and a later day reads only the lines after that day.
struct KeptCostToDate {
  QByteArray stamp;    // of TblJobCost, when the lines were read
  QByteArray through;  // the day up to which every line was read, as bound
  CostWalk walk;
};

QHash<QString, KeptCostToDate>& keptCosts() {
  static QHash<QString, KeptCostToDate> kept;  // by connection and job
  static const bool forgettable = (kept::OnForget([] { kept.clear(); }), true);
  Q_UNUSED(forgettable);
  return kept;
}

constexpr qsizetype kMostKeptCosts = 16;

const QString kCostLines = QStringLiteral(
    "SELECT [UNITS], [CHARGE TO APPLY], [MAXIMUM CHARGE], [Minimum Charge], [CHARGE METHOD], [DATE], [GROUP] "
    "FROM [TblJobCost] WHERE [job id] = ? AND ");

// Reads the lines of `sql` (kCostLines and its condition on the day) into `walk`.
void ReadCostLines(const QSqlDatabase& db, CostWalk& walk, const QString& sql, const QVariantList& values) {
  db::CachedStatement q(db, sql);
  db::BindAsDriver(*q, values);
  walk.read(*q);
}

}  // namespace

QVariant JobCostSum(const QString& jobId, const QDate& day, bool toDay) {
  if (!day.isValid()) return QVariant();  // no line is of no day
  const QString dayText = day.toString(Qt::ISODate);
  const QByteArray date = dayText.toUtf8();
  try {
    const QSqlDatabase db = db::Open(session().context.JobDatabasePath);
    const CostWalk* walk = nullptr;
    CostWalk once;
    if (!toDay) {
      ReadCostLines(db, once, kCostLines + QStringLiteral("[DATE] = ? ORDER BY [DATE]"), {jobId, dayText});
      walk = &once;
    } else {
      static const QStringList kCostTable{QStringLiteral("TblJobCost")};
      const QByteArray stamp = db::ChangeStamp(db, kCostTable);
      const QString key = db.connectionName() + QChar(0) + jobId;
      auto kept = keptCosts().find(key);
      if (kept != keptCosts().end() && (stamp.isEmpty() || kept->stamp != stamp)) {
        keptCosts().erase(kept);
        kept = keptCosts().end();
      }
      if (kept != keptCosts().end()) {
        // The lines after the last day read, up to this one, added to the sums kept.
        if (QByteArrayView(kept->through).compare(QByteArrayView(date)) < 0) {
          try {
            ReadCostLines(db, kept->walk, kCostLines + QStringLiteral("[DATE] > ? AND [DATE] <= ? ORDER BY [DATE]"),
                          {jobId, QString::fromUtf8(kept->through), dayText});
          } catch (const db::DbError&) {
            keptCosts().erase(kept);  // part of the lines may have been added
            throw;
          }
          kept->through = date;
        }
        walk = &kept->walk;
      } else {
        ReadCostLines(db, once, kCostLines + QStringLiteral("[DATE] <= ? ORDER BY [DATE]"), {jobId, dayText});
        walk = &once;
        // Kept only outside a transaction (a caller's may yet be undone) and unchanged meanwhile.
        if (!stamp.isEmpty() && db::ChangeStamp(db, kCostTable) == stamp) {
          if (keptCosts().size() >= kMostKeptCosts) keptCosts().clear();
          walk = &keptCosts().insert(key, KeptCostToDate{stamp, date, std::move(once)}).value().walk;
        }
      }
    }
    const CostWalk::AfterDay* through =
        toDay ? ThroughDay(walk->days(), date) : (walk->days().empty() ? nullptr : &walk->days().back());
    if (!through) return QVariant();
    for (int i = 0; i < through->contradictions; ++i) ShowContradictingLimits();
    return AmountOfCents(through->cents);
  } catch (const db::DbError& e) {
    db::ShowError(e, platform::Icon::None, QString(), QStringLiteral("%1 in UPDATEDAYSUM routine."));
    return QVariant();
  }
}

}  // namespace kelvane
