#include "reports/daily/ReportDayRows.h"

#include <QSqlQuery>

#include "core/db/Database.h"
#include "core/format/FieldValue.h"
#include "core/format/Format.h"
#include "core/format/Number.h"
#include "core/session/Session.h"
#include "jobs/activity/ReportDay.h"

namespace kelvane::daily {

std::vector<QSqlRecord> ReadReportDayRows(const QSqlDatabase& db, const QString& jobId, const QDate& day,
                                          const QString& reportTime) {
  const activity::SqlCondition inDay =
      activity::ReportDayCondition(activity::MakeReportDayWindow(day, reportTime), QStringLiteral("[tbljobdateitems]"));
  QVariantList values{jobId};
  values += inDay.values;
  QSqlQuery q = db::Exec(db,
                         QStringLiteral("SELECT * FROM [tbljobdateitems] WHERE [tbljobdateitems].[JOB ID] = ? AND ") +
                             inDay.sql + QStringLiteral(" ORDER BY [tbljobdateitems].[DATE], ") +
                             activity::StoredTimeSql(QStringLiteral("[tbljobdateitems].[START TIME]")),
                         values);
  std::vector<QSqlRecord> rows;
  while (q.next()) rows.push_back(q.record());
  return rows;
}

std::vector<QSqlRecord> ReadReportDayRows(const QSqlDatabase& db) {
  const SessionContext& c = session().context;
  return ReadReportDayRows(db, c.CurrentJobID, c.CurrentReportDate, c.ReportTime);
}

int FindBhaInHole(const std::vector<QSqlRecord>& rows) {
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    const int bha = int(Val(GetFieldValue(*it, QStringLiteral("BHA#"))));
    if (bha != 0) return bha;
  }
  return 0;
}

FlowRange FindFlowRange(const std::vector<QSqlRecord>& rows) {
  double smallest = 1000000;
  double largest = 0;
  for (const QSqlRecord& r : rows) {
    const double flow = Val(GetFieldValue(r, QStringLiteral("Flowrate")));
    smallest = std::min(smallest, flow);
    largest = std::max(largest, flow);
  }
  if (smallest == 1000000) smallest = 0;
  return {smallest, largest};
}

QString DayCountText(const QSqlDatabase& db, const QString& jobId, const QDate& day) {
  QSqlQuery q = db::Exec(db, QStringLiteral("SELECT [Date] FROM [tbljobdate] WHERE [JOB ID] = ? ORDER BY [Date]"), {jobId});
  const QString wanted = activity::DateValue(day).toString();
  int count = 0;
  int position = 0;
  while (q.next()) {
    ++count;
    if (position == 0 && q.value(0).toString().left(10) == wanted) position = count;
  }
  if (count == 0) return QString();
  if (position == 0) position = count + 1;
  return QString::number(position) + QStringLiteral(" of ") + QString::number(count);
}

namespace {

// part ÷ whole in `picture`, or "NA" when the whole is 0.
QString RatioText(double part, double whole, double scale = 1) {
  return whole == 0 ? QStringLiteral("NA") : Format(part / whole * scale, QStringLiteral("#.00"));
}

}  // namespace

DayStatisticsTexts FormatDayStatistics(const BHASummary& d) {
  const QString f2 = QStringLiteral("0.00");
  DayStatisticsTexts t;
  if (d.MinStartDepth == BHASummary::kUnsetMinimum) {
    t.startDepth = t.endDepth = QStringLiteral("N/A");
  } else {
    t.startDepth = Format(d.MinStartDepth, f2);
    t.endDepth = Format(d.MaxEndDepth, f2);
  }
  t.rotaryHours = Format(d.RotaryHours, f2);
  t.circulatingHours = Format(d.CirculatingHours, f2);
  t.slideHours = Format(d.SlideHours, f2);
  t.belowRotaryHours = Format(d.BelowRotaryHours, f2);
  t.totalDrilled = Format(d.TotalDepthDrilled, f2);
  t.rotaryDrilled = Format(d.RotaryDepthDrilled, f2);
  t.slideDrilled = Format(d.SlideDepthDrilled, f2);
  t.totalRop = RatioText(d.TotalDepthDrilled, double(d.RotaryHours) + d.SlideHours);
  t.rotaryRop = RatioText(d.RotaryDepthDrilled, d.RotaryHours);
  t.slideRop = RatioText(d.SlideDepthDrilled, d.SlideHours);
  t.percentRotary = RatioText(d.RotaryDepthDrilled, d.TotalDepthDrilled, 100);
  t.percentSlide = RatioText(d.SlideDepthDrilled, d.TotalDepthDrilled, 100);
  t.percentSlideHours = RatioText(d.SlideHours, d.DrillingHours, 100);
  t.percentRotaryHours = RatioText(d.RotaryHours, d.DrillingHours, 100);
  return t;
}

QString BhaLineText(const QSqlDatabase& db, const QString& jobId, int bha) {
  if (bha == 0) return QStringLiteral("N/A");
  QSqlQuery q = db::Exec(db,
                         QStringLiteral("SELECT [Description] FROM [tblBHAitems] WHERE [Job no ID] = ? AND [BHA #] = ? "
                                        "ORDER BY [BHA #], [Item No]"),
                         {jobId, bha});
  QStringList items;
  while (q.next()) items << GetFieldValue(q, 0).toString();
  return QStringLiteral("BHA #") + Str(bha) + u':' + items.join(QStringLiteral(", "));
}

LegalLocationCaption JobLegalLocation(const QSqlDatabase& db, const QString& jobId) {
  QSqlQuery q = db::Exec(db, QStringLiteral("SELECT * FROM [tblJOB] WHERE [Job ID] = ?"), {jobId});
  const bool found = q.next();
  return LegalLocationOf([&](const QString& field) { return found ? GetFieldValue(q, field) : QVariant(); });
}

QSqlDatabase JobDatabase() { return db::Open(session().context.JobDatabasePath); }

}  // namespace kelvane::daily
