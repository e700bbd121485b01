#pragma once
// The report dispatcher: the one entry through which the start window, the job window, the
// pipe tally window, the batch import and the post-well report window produce a report from
// its number. It rebuilds the temporary tables the report reads, creates and translates the
// report object, binds it to the job database and hands the finished report to its target.

#include <QDate>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>

namespace kelvane::reports {
class Report;
}

class QWidget;

namespace kelvane {

enum ReportTarget : qint16 {
  rptToWindow = 1,    // the report's own preview window
  rptToViewer = 2,    // the viewer of the window that asked (or the custom preview, modally)
  rptToPrinter = 3,   // the printer, through the print dialog
  rptToCombined = 4,  // inserted ahead of the pages of ChartsReport
};

enum ReportNumber : qint16 {
  rptDaily = 0,
  rptBHASummary = 1,
  rptSlideBHA = 2,
  rptSlideJob = 3,
  rptDetailedBHA = 4,
  rptGraphicBHA = 5,
  rptToolsOnLocation = 7,
  rptToolUtilization = 8,
  rptCostDetail = 11,
  rptPreBHA = 13,
  rptJobCharts = 14,
  rptInvoiceSummary = 15,
  rptToolUtilizationGroup = 16,
  rptToolUtilizationSerial = 17,
  rptPipeTally = 18,
  rptBHAProposal = 19,
  rptDetailedBHA2 = 20,
  rptDaily2 = 21,
  rptMotor = 22,
  rptRotarySteerable = 23,
  rptSlideBHASurveys = 24,
  rptSlideJobSurveys = 25,
  rptPersonnel = 26,
};

// The combined post-well report: the batch import and the post-well window create it, target 4
// collects pages into it, and they show it in the custom preview window afterwards.
std::shared_ptr<reports::Report>& ChartsReport();
// Shows the pages collected in ChartsReport in the custom preview window (modal), opened by
// `caller` ("Form9" for the post-well window), and releases the window when it closes.
void ShowCombinedReport(const QString& caller);

// The row of the start window's tool inventory grid that reports 16 and 17 select by.
void SetToolUtilizationSelection(const QString& toolGroup, const QString& serialNumber);

// The report object of a report number, or null while the report of that number is not
// available. Each report family adds its numbers to the dispatcher's table; a factory set here
// takes the place of the table's entry (tests, and families that wire themselves).
// Whether RunReport can make the report of this number (its class is built).
bool ReportAvailable(int mode);

using ReportFactory = std::function<std::shared_ptr<reports::Report>()>;
void SetReportFactory(int mode, ReportFactory factory);
std::shared_ptr<reports::Report> CreateReportObject(int mode);

// The record source the dispatcher gives a report: an SQL text with its bound values, or a
// table name. `bind` is false for the mode that sets its own source (15, the invoice estimate
// summary).
struct ReportRecordSource {
  bool bind = true;
  QString source;
  QVariantList parameters;
};
ReportRecordSource RecordSourceFor(int mode);

// "From <long date of D−1> at <t> to <long date of D> at <t>" ("From <D> at 0000 to <D> at
// 2400" when t is "2400"), its pieces translated.
QString ReportDayTitle(const QDate& day, const QString& reportTime);

// Produces the report `mode` to `target`. `reportTime` is the report time as the calling
// window shows it ("hhmm", "____" when empty, or empty); "____" is written back as "2400".
// Every failure is shown to the user; false then (and nothing is shown or collected).
bool RunReport(qint16 target, qint16 mode, QString& reportTime);
// The same for a batch that lists its failures together at its end: a failure's reason goes
// into `failure` instead of a message box (shown as before when `failure` is null).
bool RunReport(qint16 target, qint16 mode, QString& reportTime, QString* failure);
// The same, asked for from a window's report tab: target 2 goes into that window's viewer,
// whichever window the window system holds active at the moment (a message just closed may
// leave none).
bool RunReportFrom(QWidget* window, qint16 target, qint16 mode, QString& reportTime);

}  // namespace kelvane
