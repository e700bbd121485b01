#include "reports/common/HeaderValues.h"

#include <QDate>
#include <QSqlQuery>
#include <algorithm>
#include <vector>

#include "core/db/Database.h"
#include "core/db/ErrorMessage.h"
#include "core/db/Statement.h"
#include "core/format/FieldValue.h"
#include "core/format/Format.h"
#include "core/format/Number.h"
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

bool LimitsContradict(float maximum, float minimum) { return minimum >= maximum && minimum != 0 && maximum != 0; }

}  // namespace

float ApplyChargeLimits(float quantity, float price, float maximum, float minimum, const QString& method) {
  if (LimitsContradict(maximum, minimum))
    platform::MsgBox(QStringLiteral("Your Maximum and Minimum prices are not properly set.  There values should "
                                    "either be (= 0), meaning they do not apply, or the minimum price should be "
                                    "LESS than and NOT EQUAL to the Maximum Price.  Please fix."),
                     platform::Buttons::OK, platform::Icon::Critical, QStringLiteral("PROBLEM"));
  return ChargeWithLimits(quantity, price, maximum, minimum, method);
}

float ChargeWithLimits(float quantity, float price, float maximum, float minimum, const QString& method) {
  const float product = quantity * price;
  if (LimitsContradict(maximum, minimum)) return product;
  float cost = product;
  if (maximum != 0 && maximum < cost) cost = maximum;
  if (minimum != 0 && minimum > cost) cost = minimum;
  if (method == QLatin1String("MINIMUM+")) cost = minimum + product;
  return cost;
}

QVariant UPDATEDAYSUM(const QString& sql, const QVariantList& values) {
  try {
    QSqlDatabase db = db::Open(session().context.JobDatabasePath);
    QSqlQuery q = db::Exec(db, sql, values);
    QVariant result;
    double sum = 0;
    bool any = false;
    while (q.next()) {
      any = true;
      sum += ApplyChargeLimits(float(Val(GetFieldValue(q, QStringLiteral("UnitS")))),
                               float(Val(GetFieldValue(q, QStringLiteral("Charge to Apply")))),
                               float(Val(GetFieldValue(q, QStringLiteral("Maximum Charge")))),
                               float(Val(GetFieldValue(q, QStringLiteral("Minimum Charge")))),
                               GetFieldValue(q, 4).toString());
    }
    if (any) result = sum;
    return result;
  } catch (const db::DbError& e) {
    // Shown once: the sum is left empty rather than asked for again.
    db::ShowError(e, platform::Icon::None, QString(), QStringLiteral("%1 in UPDATEDAYSUM routine."));
    return QVariant();
  }
}

QVariant JobCostSum(const QString& jobId, const QDate& day, bool toDay) {
  // The job's cost to date adds up every cost line of the job so far, row by row under each
  // line's limits: on the last day of a long job that is thousands of lines, read here straight
  // from SQLite through a kept statement, only the columns the charge needs. They are added in
  // the order they always have been, by day and by group within a day: the days come in order
  // from the job's date index and the few lines of each day are put in group order here (an
  // ORDER BY the group had SQLite sort every line of the job).
  const QString sql = QStringLiteral(
                          "SELECT [UNITS], [CHARGE TO APPLY], [MAXIMUM CHARGE], [Minimum Charge], [CHARGE METHOD], "
                          "[DATE], [GROUP] FROM [TblJobCost] WHERE [job id] = ? AND [DATE] ") +
                      (toDay ? QStringLiteral("<=") : QStringLiteral("=")) + QStringLiteral(" ? ORDER BY [DATE]");
  struct Line {
    db::Statement::Stored group;  // its text kept in `groupText`
    QByteArray groupText;
    float units, price, maximum, minimum;
    QString method;
  };
  try {
    db::CachedStatement q(db::Open(session().context.JobDatabasePath), sql);
    db::BindAsDriver(*q, {jobId, day.toString(Qt::ISODate)});
    // A number as GetFieldValue and Val read it: null 0, text by its leading number.
    const auto number = [&q](int column) {
      const db::Statement::Stored v = q->stored(column);
      switch (v.kind) {
        case db::Statement::Kind::Integer: return double(v.integer);
        case db::Statement::Kind::Real: return v.real;
        case db::Statement::Kind::Null: return 0.0;
        default: return Val(q->text(column));
      }
    };
    static const QString kMinimumPlus = QStringLiteral("MINIMUM+");
    double sum = 0;
    bool any = false;
    std::vector<Line> lines;
    QByteArray date;
    const auto addDay = [&] {
      std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
        db::Statement::Stored x = a.group, y = b.group;
        x.utf8 = a.groupText;
        y.utf8 = b.groupText;
        return db::CompareStored(x, y, true) < 0;
      });
      for (const Line& l : lines) sum += ApplyChargeLimits(l.units, l.price, l.maximum, l.minimum, l.method);
      lines.clear();
    };
    while (q->step()) {
      any = true;
      const db::Statement::Stored lineDate = q->stored(5);
      if (QByteArrayView(date) != lineDate.utf8 || lineDate.kind != db::Statement::Kind::Text) {
        addDay();
        date = lineDate.kind == db::Statement::Kind::Text ? lineDate.utf8.toByteArray() : QByteArray();
      }
      // Only "MINIMUM+" counts as a method: no text is made for the others.
      const db::Statement::Stored method = q->stored(4);
      const bool minimumPlus = method.kind == db::Statement::Kind::Text && method.utf8 == "MINIMUM+";
      const db::Statement::Stored group = q->stored(6);
      Line line{group,
                group.utf8.toByteArray(),
                float(number(0)),
                float(number(1)),
                float(number(2)),
                float(number(3)),
                minimumPlus ? kMinimumPlus : QString()};
      line.group.utf8 = {};  // the statement's bytes last only until its next step
      lines.push_back(std::move(line));
    }
    addDay();
    return any ? QVariant(sum) : QVariant();
  } catch (const db::DbError& e) {
    db::ShowError(e, platform::Icon::None, QString(), QStringLiteral("%1 in UPDATEDAYSUM routine."));
    return QVariant();
  }
}

}  // namespace kelvane
