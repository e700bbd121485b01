/*
 * Maps each report number to its name, its class name and a function that creates the report. All
 * lookups go through one search of a fixed table, so a number is known exactly when it has an
 * entry there. RunReport first asks whether the number is known, then whether a report can be made
 * for it, and only then has one created. A factory set through SetReportFactory is used before the
 * creator listed here, but it does not make an unlisted number known.
 */
#include "reports/dispatch/ReportNumbers.h"

#include <functional>

#include "reports/bha/BhaProposalReport.h"
#include "reports/bha/DetailedBhaReport.h"
#include "reports/bha/DetailedBhaReportLayout2.h"
#include "reports/bha/GraphicBhaReport.h"
#include "reports/bha/InvoiceEstimateReport.h"
#include "reports/bha/JobBhaSummaryReport.h"
#include "reports/bha/MudMotorReport.h"
#include "reports/bha/PreBhaReport.h"
#include "reports/bha/RotarySteerableReport.h"
#include "reports/charts/JobChartsReport.h"
#include "reports/daily/CostDetailReport.h"
#include "reports/daily/DailyReport.h"
#include "reports/daily/DailyReportLayout2.h"
#include "reports/lists/PersonnelReport.h"
#include "reports/lists/PipeTallyReport.h"
#include "reports/lists/ToolUtilizationReport.h"
#include "reports/lists/ToolsOnLocationReport.h"
#include "reports/slide/SlideReport.h"
#include "reports/slide/SlideReportWithSurveys.h"
#include "ui/report/engine/Report.h"

namespace kelvane::dispatch {

namespace {

// One row of the table. An empty create marks a number that is known but has no report yet; name
// and reportClass still answer for it.
struct Entry {
  int mode;
  const char* name;
  // Plain text, not tied by the compiler to the type that create makes, so change the two
  // together. It does not identify a number: 8, 16 and 17 share "ActiveReport9".
  const char* reportClass;
  // Creates the number's report.
  std::function<std::shared_ptr<reports::Report>()> create;
};

const std::vector<Entry>& Table() {
  // Built on the first call and never changed afterwards, so the entry pointers that Find hands
  // out stay valid until the program ends.
  static const std::vector<Entry> table = {
      {0, "rptDaily", "ActiveReport2", [] { return std::make_shared<daily::DailyReport>(); }},
      {1, "rptBHASummary", "ActiveReport5", [] { return std::make_shared<bha::JobBhaSummaryReport>(); }},
      {2, "rptSlideBHA", "SlideReport", [] { return std::make_shared<slide::SlideReport>(); }},
      {3, "rptSlideJob", "SlideReport", [] { return std::make_shared<slide::SlideReport>(); }},
      {4, "rptDetailedBHA", "ActiveReport6_1", [] { return std::make_shared<bha::DetailedBhaReport>(); }},
      {5, "rptGraphicBHA", "ActiveReport7", [] { return std::make_shared<bha::GraphicBhaReport>(); }},
      {7, "rptToolsOnLocation", "ActiveReport4", [] { return std::make_shared<lists::ToolsOnLocationReport>(); }},
      {8, "rptToolUtilization", "ActiveReport9", [] { return std::make_shared<lists::ToolUtilizationReport>(); }},
      {11, "rptCostDetail", "ActiveReport3", [] { return std::make_shared<daily::CostDetailReport>(); }},
      {13, "rptPreBHA", "ActiveReport10", [] { return std::make_shared<bha::PreBhaReport>(); }},
      {14, "rptJobCharts", "ARCUSTOM1", [] { return std::make_shared<charts::JobChartsReport>(); }},
      {15, "rptInvoiceSummary", "ActiveReport13", [] { return std::make_shared<bha::InvoiceEstimateReport>(); }},
      {16, "rptToolUtilizationGroup", "ActiveReport9", [] { return std::make_shared<lists::ToolUtilizationReport>(); }},
      {17, "rptToolUtilizationSerial", "ActiveReport9",
       [] { return std::make_shared<lists::ToolUtilizationReport>(); }},
      {18, "rptPipeTally", "ActiveReport14", [] { return std::make_shared<lists::PipeTallyReport>(); }},
      {19, "rptBHAProposal", "ActiveReport15", [] { return std::make_shared<bha::BhaProposalReport>(); }},
      {20, "rptDetailedBHA2", "CorvalisBHA", [] { return std::make_shared<bha::DetailedBhaReportLayout2>(); }},
      {21, "rptDaily2", "CorvalisDaily", [] { return std::make_shared<daily::DailyReportLayout2>(); }},
      {22, "rptMotor", "PDMMotorReport", [] { return std::make_shared<bha::MudMotorReport>(); }},
      {23, "rptRotarySteerable", "RotarySteerableReport",
       [] { return std::make_shared<bha::RotarySteerableReport>(); }},
      {24, "rptSlideBHASurveys", "SlideReport_Enhanced",
       [] { return std::make_shared<slide::SlideReportWithSurveys>(); }},
      {25, "rptSlideJobSurveys", "SlideReport_Enhanced",
       [] { return std::make_shared<slide::SlideReportWithSurveys>(); }},
      {26, "rptPersonnel", "PersonnelReport", [] { return std::make_shared<lists::PersonnelReport>(); }},
  };
  return table;
}

// Compares the stored mode, not the position, because the numbers have gaps: 7 is found in the
// seventh entry, at index 6, while 6 matches nothing and gives null. With a duplicated number the
// first entry would win.
const Entry* Find(int mode) {
  for (const Entry& e : Table())
    if (e.mode == mode) return &e;
  return nullptr;
}

}  // namespace

bool IsReportNumber(int mode) { return Find(mode) != nullptr; }

QString ReportName(int mode) {
  const Entry* e = Find(mode);
  // An unknown number gives a null QString, which also tests as empty.
  return e ? QString::fromLatin1(e->name) : QString();
}

QString ReportClassName(int mode) {
  const Entry* e = Find(mode);
  return e ? QString::fromLatin1(e->reportClass) : QString();
}

bool IsListedReportAvailable(int mode) {
  const Entry* e = Find(mode);
  // Tests whether the creator is set without calling it, so no report is built just to answer.
  return e && e->create;
}

std::shared_ptr<reports::Report> CreateListedReport(int mode) {
  const Entry* e = Find(mode);
  // The creator is checked first because calling an empty std::function throws
  // std::bad_function_call. Each successful call makes a separate report object, owned by the
  // caller.
  return e && e->create ? e->create() : nullptr;
}

}  // namespace kelvane::dispatch
