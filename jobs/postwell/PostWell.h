#pragma once
// Post-well reporting: which reports a batch produces (planned from the window's choices over
// the job's days in date order and its BHAs in number order), how many that is, and the run
// that collects them into one combined report in that order, listing every report that
// failed at the end instead of passing over it.

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <functional>

#include "core/session/Session.h"

namespace kelvane::postwell {

// The job's day records in date order and its BHAs in number order.
struct JobLists {
  QVector<QDate> days;
  QVector<int> bhas;
};
// Throws db::DbError.
JobLists ReadJobLists(const QSqlDatabase& db, const QString& jobId);

// The report check boxes of the "Quick Postwell" page, by index.
enum QuickBox {
  AllDailyReports = 0,
  AllBhaSummaryReports = 1,
  PostwellBhaSummary = 2,
  CostSummaryReport = 3,
  ToolUtilizationReport = 4,
  AllBhaSlideReports = 5,
  JobSlideReport = 6,
  BhaGraphicOnlyReports = 7,
  ShowCosts = 8,
  Charts = 9,
  MotorReports = 10,
  RotarySteerableReports = 11,
  kQuickBoxCount = 12,
};

// The caption of a box of the quick page.
QString QuickBoxCaption(int box);

// How many reports one tick of the box adds (ShowCosts none: it only chooses whether the
// reports show costs).
int QuickBoxCount(int box, const JobLists& lists);

struct QuickChoice {
  std::array<bool, kQuickBoxCount> boxes{};
  bool newDailyLayout = false;  // "NEW DAILY REPORT"
  bool newBhaLayout = false;    // "NEW BHA DETAIL REPORT"
};

// The summary reports' check boxes.
struct SummaryChoice {
  bool bhaSummary = false;       // "BHA SUMMARY REPORT"
  bool toolUtilization = false;  // "TOOL UTILIZATION REPORT"
  bool costBreakdown = false;    // "COST BREAKDOWN REPORT"
};

enum class Scope { Current, All, Selected };

// One report of a batch and what has to be in place before it runs.
struct PlannedReport {
  enum class Rows { None, ReportDay, Bha, WholeJob };
  qint16 mode = 0;
  Rows rows = Rows::None;
  QDate day;               // for a day report
  int bha = 0;             // for a BHA report
  bool reportTime = true;  // false: the report gets an empty report time text
  QString title;           // how the report is named in the list of failures
};

// The reports in the order they stand in the combined document. Every count of the window
// is the size of its plan, so the count shown is the count produced.
QVector<PlannedReport> PlanQuick(const QuickChoice& choice, const JobLists& lists);
QVector<PlannedReport> PlanDaily(Scope scope, const QDate& current, const QVector<QDate>& selected,
                                 const JobLists& lists);
QVector<PlannedReport> PlanBha(Scope scope, int current, const QVector<int>& selected, const JobLists& lists);
QVector<PlannedReport> PlanSummaries(const SummaryChoice& choice);

// One report as it came out: where its pages begin in the combined document and how many.
struct ProducedReport {
  QString title;
  int firstPage = 0;
  int pages = 0;
};

struct BatchResult {
  QVector<ProducedReport> contents;  // in document order
  QStringList failures;              // "title: why", in document order
  int pageCount = 0;
};

// The one message that lists the reports that failed ("" when none did).
QString FailureMessage(const QStringList& failures);

class PostWellBatch {
 public:
  // The dispatcher with target 4; a failure's reason goes into `failure` instead of a box.
  std::function<bool(qint16 mode, QString& reportTime, QString* failure)> runReport;
  // Called after each report (the progress bar).
  std::function<void()> advance;

  explicit PostWellBatch(Session& s = session());

  // Produces the plan into a new combined report (ChartsReport); the current day and BHA are
  // the same afterwards. `reportTime` is the job window's report time text.
  BatchResult Run(const QVector<PlannedReport>& plan, const QString& reportTime);

 private:
  Session& s_;
};

}  // namespace kelvane::postwell
