/*
 * Gathers what the daily reports print about one report day and writes it into their labels and
 * header fields. The activity rows are read once in time order and passed on, so that the BHA in
 * the hole, the flow range and the mud values are all taken from the same list. Statistics come
 * ready from the shared activity summary table and are only formatted here. The day count and the
 * legal location are kept per thread and read again when the table's change stamp, the connection
 * or the job differs. Session values choose the job and day wherever a function does not take them
 * as arguments.
 */
#include "reports/daily/ReportDayRows.h"

#include <QHash>
#include <QSqlQuery>
#include <optional>

#include "core/activity/ActivityQueries.h"
#include "core/activity/ReportDay.h"
#include "core/db/ChangeStamp.h"
#include "core/db/Database.h"
#include "core/db/Statement.h"
#include "core/format/FieldValue.h"
#include "core/format/Format.h"
#include "core/format/Number.h"
#include "core/kept/KeptCaches.h"
#include "core/session/Session.h"
#include "core/units/UnitSet.h"

namespace kelvane::daily {

// The order, date and then start time, is part of the contract: callers take the last element as
// the latest activity of the day. Records are copied out, so they stay usable after the query is
// gone.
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

// Searches from the latest row backwards and passes over rows without a BHA number. Rows with 4, 5
// and 0 give 5; no rows, or only zeros, give 0, which callers treat as no BHA.
int FindBhaInHole(const std::vector<QSqlRecord>& rows) {
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    const int bha = int(Val(GetFieldValue(*it, QStringLiteral("BHA#"))));
    if (bha != 0) return bha;
  }
  return 0;
}

// The smallest value starts at 1000000 so that the first real flow replaces it; if it is still
// there at the end, as with no rows, it becomes 0. A row with flow 0 counts: 0, 450 and 500 give 0
// to 500.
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

namespace {

// The job's days as the day count reads them: their number, and the place in date order of
// the first day of each date.
struct JobDays {
  // Counts rows, not different dates, so a date entered twice adds two.
  int count = 0;
  // Keyed by the date's first ten characters, with places starting at 1. Four rows dated the 3rd,
  // 4th, 4th and 5th get places 1, 2 and 4.
  QHash<QString, int> placeOfDate;
};

JobDays ReadJobDays(const QSqlDatabase& db, const QString& jobId) {
  db::CachedStatement q(db, QStringLiteral("SELECT [Date] FROM [tbljobdate] WHERE [JOB ID] = ? ORDER BY [Date]"));
  db::BindAsDriver(*q, {jobId});  // a text, bound as the driver binds it
  JobDays days;
  while (q->step()) {
    ++days.count;
    // Any time part after the date is cut off, so that the key can match the date text
    // DayCountText looks up.
    const QString date = q->text(0).left(10);
    if (!days.placeOfDate.contains(date)) days.placeOfDate.insert(date, days.count);  // a date counts at its first
  }
  return days;
}

}  // namespace

// Gives a text such as "2 of 4", or an empty one when the job has no days. The place is looked up
// in the kept map, so repeated calls for one job cost only a change stamp check.
QString DayCountText(const QSqlDatabase& db, const QString& jobId, const QDate& day) {
  // A pack prints the count on every daily report of the job: the job's days are read once
  // and kept while the days table is unchanged (by this program or any other).
  struct Kept {
    // The kept days are valid only for this connection and job together with the stamp; a new
    // input to the query would have to be added here and to the comparison below.
    QString connection, job;
    QByteArray stamp;
    JobDays days;
  };
  thread_local Kept kept;
  // The static makes the registration happen once for the program; the comma expression only gives
  // it a value to store. The callback names a thread-local, so it clears the copy of the thread
  // that runs it.
  static const bool forgettable = (kept::OnForget([] { kept = Kept(); }), true);
  Q_UNUSED(forgettable);
  static const QStringList kDaysTable{QStringLiteral("tbljobdate")};
  const QByteArray stamp = db::ChangeStamp(db, kDaysTable);
  // An empty stamp means that nothing can be said about changes, so it always leads to a fresh
  // read, even if the kept stamp is empty as well.
  if (stamp.isEmpty() || stamp != kept.stamp || db.connectionName() != kept.connection || jobId != kept.job) {
    kept = Kept();
    JobDays days = ReadJobDays(db, jobId);
    // Kept only outside a transaction (a caller's may yet be undone) and unchanged meanwhile.
    if (!stamp.isEmpty() && db::ChangeStamp(db, kDaysTable) == stamp)
      kept = Kept{db.connectionName(), jobId, stamp, std::move(days)};
    else kept.days = std::move(days);
  }
  // Days that could not be kept were still placed here for this call, but with an empty stamp, so
  // the next call reads them again.
  const JobDays& days = kept.days;
  if (days.count == 0) return QString();
  // The day must turn into the same ten-character text that was used as key. A date that is not in
  // the map gets the place after the last one.
  const int position = days.placeOfDate.value(activity::DateValue(day).toString(), days.count + 1);
  return QString::number(position) + QStringLiteral(" of ") + QString::number(days.count);
}

namespace {

// part ÷ whole in `picture`, or "NA" when the whole is 0.
QString RatioText(double part, double whole, double scale = 1) {
  // The scale turns a fraction into a percentage: 150 of 600 with scale 100 gives 25.00. With
  // scale 1 the result is a plain rate, such as drilled depth per hour.
  return whole == 0 ? QStringLiteral("NA") : Format(part / whole * scale, QStringLiteral("#.00"));
}

}  // namespace

// Only the depths depend on StartDepthSet; hours and drilled lengths are printed even when they
// are 0.
DayStatisticsTexts FormatDayStatistics(const BHASummary& d) {
  const QString f2 = QStringLiteral("0.00");
  DayStatisticsTexts t;
  if (!d.StartDepthSet) {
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
  // The total rate divides by rotary plus slide hours, whereas the two hour percentages further
  // down divide by DrillingHours. 300 drilled in 6 + 1.5 hours gives 40.00.
  t.totalRop = RatioText(d.TotalDepthDrilled, double(d.RotaryHours) + d.SlideHours);
  t.rotaryRop = RatioText(d.RotaryDepthDrilled, d.RotaryHours);
  t.slideRop = RatioText(d.SlideDepthDrilled, d.SlideHours);
  t.percentRotary = RatioText(d.RotaryDepthDrilled, d.TotalDepthDrilled, 100);
  t.percentSlide = RatioText(d.SlideDepthDrilled, d.TotalDepthDrilled, 100);
  t.percentSlideHours = RatioText(d.SlideHours, d.DrillingHours, 100);
  t.percentRotaryHours = RatioText(d.RotaryHours, d.DrillingHours, 100);
  return t;
}

// Items are joined in their stored order with commas. A BHA without items still gives its number
// and the colon; only number 0 gives N/A.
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
  // Every daily report of a pack prints it: read once and kept while the job table is
  // unchanged (by this program or any other).
  struct Kept {
    QString connection, job;
    QByteArray stamp;
    LegalLocationCaption legal;
  };
  thread_local Kept kept;
  static const bool forgettable = (kept::OnForget([] { kept = Kept(); }), true);
  Q_UNUSED(forgettable);
  static const QStringList kJobTable{QStringLiteral("tblJOB")};
  const QByteArray stamp = db::ChangeStamp(db, kJobTable);
  // An empty stamp is never accepted as a match, as it cannot show that the job table is
  // unchanged.
  if (!stamp.isEmpty() && stamp == kept.stamp && db.connectionName() == kept.connection && jobId == kept.job)
    return kept.legal;
  // Dropped before reading, so that a failing query leaves no caption of another job behind.
  kept = Kept();
  LegalLocationCaption legal;
  {
    // The block ends the query's life before the change stamp is taken again.
    QSqlQuery q = db::Exec(db, QStringLiteral("SELECT * FROM [tblJOB] WHERE [Job ID] = ?"), {jobId});
    const bool found = q.next();
    // For an unknown job every field is answered with an empty value, so the caption is still
    // built by the same rules.
    legal = LegalLocationOf([&](const QString& field) { return found ? GetFieldValue(q, field) : QVariant(); });
  }
  // Kept only outside a transaction (a caller's may yet be undone) and unchanged meanwhile.
  if (!stamp.isEmpty() && db::ChangeStamp(db, kJobTable) == stamp)
    kept = Kept{db.connectionName(), jobId, stamp, legal};
  return legal;
}

// Needs the report day's entry in the activity summary table to be computed beforehand, and rows
// in time order. Labels are fetched by name from the whole report, so each layout that uses this
// must carry them under these names.
void FillDayTitle(reports::Report& report, const std::vector<QSqlRecord>& rows, const QString& temperatureUnit,
                  double flowFontSize) {
  using reports::Label;
  using units::Quantity;
  const Session& s = session();
  const SessionContext& c = s.context;
  const units::UnitSet& u = units::UnitSets()[1];
  auto label = [&](const char* name) -> Label& { return report.get<Label>(QString::fromLatin1(name)); };

  const DayStatisticsTexts st = FormatDayStatistics(activity::SummaryTable().at(SummaryEntry::ReportDay()));
  label("StartDepth").text = st.startDepth;
  label("EndDepth").text = st.endDepth;
  label("drillhours").text = st.rotaryHours;
  label("Circhours").text = st.circulatingHours;
  label("Slidehours").text = st.slideHours;
  label("BelowRotary").text = st.belowRotaryHours;
  label("TotalDrilled").text = st.totalDrilled;
  label("TotalRotary").text = st.rotaryDrilled;
  label("TotalSlide").text = st.slideDrilled;
  label("TOTALROP").text = st.totalRop;
  label("ROTARYROP").text = st.rotaryRop;
  label("SLIDEROP").text = st.slideRop;
  label("PercentRotary").text = st.percentRotary;
  label("PercentSlide").text = st.percentSlide;
  // Not every layout has the two hour percentages, so these labels are searched for and passed
  // over when absent.
  if (Label* hours = report.find<Label>(QStringLiteral("PercentSlidehrs"))) hours->text = st.percentSlideHours;
  if (Label* hours = report.find<Label>(QStringLiteral("PercentRotaryHrs"))) hours->text = st.percentRotaryHours;

  label("DAILYCOST").text = Format(JobCostSum(c.CurrentJobID, c.CurrentReportDate, false), QStringLiteral("Currency"));
  label("TOTALCOST").text = Format(JobCostSum(c.CurrentJobID, c.CurrentReportDate, true), QStringLiteral("Currency"));

  // Mud and weight values come from the latest row alone; a value missing there is left empty even
  // if an earlier row of the day has it.
  const QSqlRecord last = rows.empty() ? QSqlRecord() : rows.back();
  auto value = [&](const char* field, const QString& picture = QString(), const QString& suffix = QString()) {
    if (rows.empty()) return QString();
    // A value nobody entered prints empty, without its unit.
    const QString text = FormatFilledField(last, QString::fromLatin1(field), picture);
    return text.isEmpty() ? text : text + suffix;
  };
  label("lblTypeMud").text = value("Mud Type");
  label("LBLWT").text = value("Mud Wt", QStringLiteral("#.00"), u' ' + u.UnitName(Quantity::DENSITY));
  label("LblVis").text = value("Viscosity");
  label("lblPV").text = value("Plastic VisCosity");
  label("lblYP").text = value("Yield Point");
  label("LblSOLID").text = value("SOLID");
  label("lblclorides").text = value("Clorides");
  label("lblBHTEMP").text = value("Bottom Hole Temperature", QStringLiteral("#.0"), temperatureUnit);
  label("lblflwtemp").text = value("Flow Temperature", QStringLiteral("#.0"), temperatureUnit);
  label("lblSAND").text = value("Sand");
  label("LBLWL").text = value("Fluid Loss");
  label("lblOP").text = value("OilPercent");
  label("lblPH").text = value("PH");
  label("LBLGAS").text = value("GAS");
  label("RAB").text = value("RAB wt", QStringLiteral("0"));
  label("WOB").text = value("WOB", QStringLiteral("0"));
  label("PICKUP").text = value("Pick Up wt", QStringLiteral("0"));
  label("SLACKOFF").text = value("Slack off wt", QStringLiteral("0"));
  // The label and the column differ in name: SPP is filled from Analine pt.
  label("SPP").text = value("Analine pt");
  label("SPM").text = value("SPM");
  // Unlike the values above, the flow covers all rows of the day. Rows with 450 and 500 print "450
  // - 500", and a day without rows prints "0 - 0".
  const FlowRange flow = FindFlowRange(rows);
  Label& flowRate = label("FLOWRATE");
  flowRate.text =
      Format(flow.smallest, QStringLiteral("0")) + QStringLiteral(" - ") + Format(flow.largest, QStringLiteral("0"));
  flowRate.font.size = flowFontSize;
  flowRate.alignment = Qt::AlignHCenter;
}

namespace {

// Two passes: the full name is tried in every row first, and only then is a table prefix removed.
// QBHAINFO.Date or QBHAINFO_Date thus finds Date in the row named QBHAINFO, while a column that
// really has such a name wins. Among rows with the same column the earlier row wins.
QVariant HeaderValue(const std::vector<HeaderRow>& rows, const QString& field) {
  auto value = [](const HeaderRow& row, const QString& column) -> std::optional<QVariant> {
    // Only an absent column lets the search go on; one that exists but holds null is taken as the
    // answer.
    const int i = row.record.indexOf(column);
    if (i < 0) return std::nullopt;
    return row.record.value(i);
  };
  for (const HeaderRow& row : rows)
    if (const auto v = value(row, field)) return *v;
  for (const HeaderRow& row : rows)
    for (const QChar separator : {u'.', u'_'}) {
      const QString prefix = row.table + separator;
      if (field.startsWith(prefix, Qt::CaseInsensitive))
        if (const auto v = value(row, field.mid(prefix.size()))) return *v;
    }
  return {};
}

}  // namespace

// Touches only fields that have a data field. Where no row knows the column, the field keeps what
// it had.
void FillHeaderFields(reports::Section& header, const std::vector<HeaderRow>& rows) {
  for (const auto& control : header.controls()) {
    auto* field = dynamic_cast<reports::Field*>(control.get());
    if (!field || field->dataField.isEmpty()) continue;
    const QVariant v = HeaderValue(rows, field->dataField);
    if (v.isValid()) field->setValue(v);
  }
}

void FillHeaderOfADayWithoutRows(const reports::Report& report, reports::Section& header) {
  // With records present the fields are left to their normal binding; the count is meaningful only
  // once the report's data has been loaded.
  if (report.recordCount() != 0) return;
  const SessionContext& c = session().context;
  FillHeaderFields(header, JobAndDayRows(JobDatabase(), c.CurrentJobID, c.CurrentReportDate));
}

// The job comes first, so its value is used for columns that both tables have. Either row is left
// out when its record does not exist. The names QJOB and QBHAINFO are the prefixes that data
// fields may carry, not the tables being read.
std::vector<HeaderRow> JobAndDayRows(const QSqlDatabase& db, const QString& jobId, const QDate& day) {
  std::vector<HeaderRow> rows;
  QSqlQuery job = db::Exec(db, QStringLiteral("SELECT * FROM [tblJOB] WHERE [Job ID] = ?"), {jobId});
  if (job.next()) rows.push_back({QStringLiteral("QJOB"), job.record()});
  QSqlQuery record = db::Exec(db, QStringLiteral("SELECT * FROM [tbljobdate] WHERE [Job ID] = ? AND [Date] = ?"),
                              {jobId, activity::DateValue(day)});
  if (record.next()) rows.push_back({QStringLiteral("QBHAINFO"), record.record()});
  return rows;
}

// The path is taken from the session at each call, so a change of job database takes effect with
// the next call.
QSqlDatabase JobDatabase() { return db::Open(session().context.JobDatabasePath); }

}  // namespace kelvane::daily
