#include "jobs/postwell/PostWell.h"

#include <QSqlQuery>
#include <algorithm>

#include "core/activity/ActivityQueries.h"
#include "core/db/Database.h"
#include "core/format/Number.h"
#include "core/settings/IniFile.h"
#include "core/settings/ShortDate.h"
#include "platform/Memory.h"
#include "reports/charts/JobChartsReport.h"
#include "reports/dispatch/RunReport.h"

namespace kelvane::postwell {

using Rows = PlannedReport::Rows;

namespace {

PlannedReport Job(qint16 mode, const QString& title, Rows rows = Rows::None, bool reportTime = true) {
  PlannedReport p;
  p.mode = mode;
  p.rows = rows;
  p.reportTime = reportTime;
  p.title = title;
  return p;
}

PlannedReport Day(qint16 mode, const QDate& day) {
  PlannedReport p = Job(mode, QStringLiteral("Daily report ") + FormatShortDate(day), Rows::ReportDay);
  p.day = day;
  return p;
}

PlannedReport Bha(qint16 mode, int bha, const QString& what, bool reportTime = true) {
  PlannedReport p = Job(mode, what + QStringLiteral(" BHA #") + Str(bha), Rows::Bha, reportTime);
  p.bha = bha;
  return p;
}

void EachBha(QVector<PlannedReport>& plan, const JobLists& lists, qint16 mode, const QString& what,
             bool reportTime = true) {
  for (int bha : lists.bhas) plan << Bha(mode, bha, what, reportTime);
}

}  // namespace

JobLists ReadJobLists(const QSqlDatabase& db, const QString& jobId) {
  JobLists lists;
  QSqlQuery days =
      db::Exec(db, QStringLiteral("SELECT [Date] FROM tbljobdate WHERE [JOB ID] = ? ORDER BY [Date]"), {jobId});
  while (days.next()) {
    const QDate d = QDate::fromString(days.value(0).toString().left(10), Qt::ISODate);
    if (d.isValid()) lists.days << d;
  }
  QSqlQuery bhas = db::Exec(
      db, QStringLiteral("SELECT DISTINCT [BHA #] FROM tblbhainfo WHERE [JOB no ID] = ? ORDER BY [BHA #]"), {jobId});
  while (bhas.next()) lists.bhas << bhas.value(0).toInt();
  return lists;
}

QString QuickBoxCaption(int box) {
  static const char* const captions[kQuickBoxCount] = {"All Daily Reports",
                                                       "All BHA Summary Reports",
                                                       "Postwell BHA Summary",
                                                       "Cost Summary Report",
                                                       "Tool Utilization Report",
                                                       "All BHA Slide Reports",
                                                       "Job Slide Report",
                                                       "BHA Graphic Only Reports",
                                                       "Show Costs",
                                                       "Charts",
                                                       "Motor Reports",
                                                       "Rotary Steerable Reports"};
  return box >= 0 && box < kQuickBoxCount ? QString::fromLatin1(captions[box]) : QString();
}

int QuickBoxCount(int box, const JobLists& lists) {
  switch (box) {
    case AllDailyReports: return lists.days.size();
    case AllBhaSummaryReports:
    case AllBhaSlideReports:
    case BhaGraphicOnlyReports:
    case MotorReports:
    case RotarySteerableReports: return lists.bhas.size();
    case ShowCosts: return 0;
    default: return box >= 0 && box < kQuickBoxCount ? 1 : 0;
  }
}

QVector<PlannedReport> PlanQuick(const QuickChoice& c, const JobLists& lists) {
  QVector<PlannedReport> plan;
  const auto& on = c.boxes;
  // The document's order: the graphics first, the charts last.
  if (on[BhaGraphicOnlyReports]) EachBha(plan, lists, rptGraphicBHA, QStringLiteral("Graphic BHA report"));
  if (on[JobSlideReport]) plan << Job(rptSlideJob, QStringLiteral("Job slide report"), Rows::WholeJob);
  if (on[AllBhaSlideReports]) EachBha(plan, lists, rptSlideBHA, QStringLiteral("Slide report"));
  if (on[ToolUtilizationReport]) plan << Job(rptToolUtilization, QStringLiteral("Tool utilization report"));
  if (on[CostSummaryReport]) plan << Job(rptCostDetail, QStringLiteral("Cost summary report"));
  if (on[PostwellBhaSummary]) plan << Job(rptBHASummary, QStringLiteral("Postwell BHA summary"));
  if (on[AllBhaSummaryReports])
    EachBha(plan, lists, c.newBhaLayout ? rptDetailedBHA2 : rptDetailedBHA, QStringLiteral("BHA detail report"));
  if (on[AllDailyReports])
    for (const QDate& d : lists.days) plan << Day(c.newDailyLayout ? rptDaily2 : rptDaily, d);
  if (on[RotarySteerableReports])
    EachBha(plan, lists, rptRotarySteerable, QStringLiteral("Rotary steerable report"), false);
  if (on[MotorReports]) EachBha(plan, lists, rptMotor, QStringLiteral("Motor report"), false);
  if (on[Charts]) plan << Job(rptJobCharts, QStringLiteral("Job charts"), Rows::None, false);
  return plan;
}

QVector<PlannedReport> PlanDaily(Scope scope, const QDate& current, const QVector<QDate>& selected,
                                 const JobLists& lists) {
  QVector<QDate> days;
  switch (scope) {
    case Scope::Current: days = {current}; break;
    case Scope::All: days = lists.days; break;
    case Scope::Selected:
      days = selected;
      std::sort(days.begin(), days.end());
      break;
  }
  QVector<PlannedReport> plan;
  for (const QDate& d : days) plan << Day(rptDaily, d);
  return plan;
}

QVector<PlannedReport> PlanBha(Scope scope, int current, const QVector<int>& selected, const JobLists& lists) {
  QVector<int> bhas;
  switch (scope) {
    case Scope::Current: bhas = {current}; break;
    case Scope::All: bhas = lists.bhas; break;
    case Scope::Selected:
      bhas = selected;
      std::sort(bhas.begin(), bhas.end());
      break;
  }
  QVector<PlannedReport> plan;
  for (int bha : bhas) plan << Bha(rptDetailedBHA, bha, QStringLiteral("BHA detail report"));
  return plan;
}

QVector<PlannedReport> PlanSummaries(const SummaryChoice& c) {
  QVector<PlannedReport> plan;
  if (c.bhaSummary) plan << Job(rptBHASummary, QStringLiteral("BHA summary report"));
  if (c.toolUtilization) plan << Job(rptToolUtilization, QStringLiteral("Tool utilization report"));
  if (c.costBreakdown) plan << Job(rptCostDetail, QStringLiteral("Cost breakdown report"));
  return plan;
}

QString FailureMessage(const QStringList& failures) {
  if (failures.isEmpty()) return QString();
  return QStringLiteral("%1 of the reports could not be produced:\n\n").arg(failures.size()) +
         failures.join(QLatin1Char('\n'));
}

PostWellBatch::PostWellBatch(Session& s) : s_(s) {
  runReport = [](qint16 mode, QString& reportTime, QString* failure) {
    return RunReport(rptToCombined, mode, reportTime, failure);
  };
}

BatchResult PostWellBatch::Run(const QVector<PlannedReport>& plan, const QString& reportTime) {
  BatchResult result;
  // Every report reads the same settings: the settings file is read once for the pack.
  const IniReadsKept settingsOnce;
  ChartsReport() = std::make_shared<charts::JobChartsReport>();
  // A pack runs to thousands of pages on a long job: they are kept in a spool file, and only
  // those in use in memory.
  ChartsReport()->pages().spoolPages();
  SessionContext& c = s_.context;
  const QDate savedDate = c.CurrentReportDate;
  const qint16 savedBha = c.CurrentBHANumber;

  QSqlDatabase db;
  QString dayTime = reportTime;
  try {
    db = db::Open(c.JobDatabasePath);
    if (dayTime.trimmed().isEmpty() || dayTime == QLatin1String("____"))
      dayTime = activity::RepairReportTime(db, c.CurrentJobID);
  } catch (const db::DbError& e) {
    for (const PlannedReport& p : plan) result.failures << p.title + QStringLiteral(": ") + e.message();
    return result;
  }

  // Each report's pages go in ahead of those already collected, so the plan runs from its
  // last report to its first.
  result.contents.reserve(plan.size());
  for (int i = plan.size() - 1; i >= 0; --i) {
    const PlannedReport& p = plan[i];
    // Each report sees the user's day and BHA unless it is one of a loop over them.
    c.CurrentReportDate = savedDate;
    c.CurrentBHANumber = savedBha;
    if (p.rows == Rows::ReportDay) c.CurrentReportDate = p.day;
    if (p.rows == Rows::Bha) c.CurrentBHANumber = qint16(p.bha);
    activity::ActivityQueryResult rows;
    switch (p.rows) {
      case Rows::ReportDay: rows = activity::queryDay(db, dayTime, s_, activity::EmptyNotice::Silent); break;
      case Rows::Bha: rows = activity::QUERYBHA(db, s_, activity::EmptyNotice::Silent); break;
      case Rows::WholeJob: rows = activity::QUERYjobs(db, s_, activity::EmptyNotice::Silent); break;
      case Rows::None: break;
    }
    const int before = ChartsReport()->pages().count();
    QString why;
    if (!rows.ok) {
      why = rows.error;
    } else {
      QString time = p.reportTime ? dayTime : QString();
      if (!runReport(p.mode, time, &why) && why.isEmpty()) why = QStringLiteral("the report failed");
    }
    // Gathered last first and turned round at the end: a list grown at its front keeps room
    // of twice its size and more, for thousands of reports.
    if (!why.isEmpty()) result.failures.push_back(p.title + QStringLiteral(": ") + why);
    else result.contents.push_back({p.title, 0, ChartsReport()->pages().count() - before});
    // A report over the whole job (its summary tables, its rows) leaves behind memory that the
    // reports of one day or one BHA after it do not need: it goes back before the next.
    if (p.rows == Rows::WholeJob || p.rows == Rows::None) {
      try {
        db::ReleaseCacheMemory(db);
      } catch (const db::DbError&) {
        // The caches stay as they are; the pack goes on.
      }
      platform::ReturnFreeMemory();
    }
    if (advance) advance();
  }
  c.CurrentReportDate = savedDate;
  c.CurrentBHANumber = savedBha;
  // What the reports of a pack left behind (thousands of them on a long job) goes back before
  // the pack is shown or exported. A single report's is its own, and the caches it filled
  // serve the next one.
  if (plan.size() > 1) {
    try {
      db::ReleaseCacheMemory(db);
    } catch (const db::DbError&) {
      // The caches stay as they are.
    }
    platform::ReturnFreeMemory();
  }
  std::reverse(result.failures.begin(), result.failures.end());
  std::reverse(result.contents.begin(), result.contents.end());

  for (ProducedReport& r : result.contents) {
    r.firstPage = result.pageCount;
    result.pageCount += r.pages;
  }
  return result;
}

}  // namespace kelvane::postwell
