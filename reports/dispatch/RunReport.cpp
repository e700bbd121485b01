#include "reports/dispatch/RunReport.h"

#include <QApplication>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include "core/activity/ActivityQueries.h"
#include "core/db/Database.h"
#include "core/format/Format.h"
#include "core/format/Number.h"
#include "core/session/Session.h"
#include "core/survey/SurveyData.h"
#include "core/translate/Translation.h"
#include "platform/Dialogs.h"
#include "reports/bha/ToolRunReport.h"
#include "reports/charts/JobCharts.h"
#include "reports/common/TranslateReport.h"
#include "reports/daily/DailyReportLayout2.h"
#include "reports/dispatch/ReportNumbers.h"
#include "reports/summary/SummaryTables.h"
#include "ui/report/CustomPreviewWindow.h"
#include "ui/report/ReportViewer.h"
#include "ui/report/engine/Report.h"

namespace kelvane {

using platform::Buttons;
using platform::Icon;
using platform::MsgBox;
using reports::Report;
using reports::ReportError;
using reports::ReportViewer;

namespace {

struct ToolSelection {
  QString toolGroup;
  QString serialNumber;
};

ToolSelection& Selection() {
  static ToolSelection selection;
  return selection;
}

QHash<int, ReportFactory>& Factories() {
  static QHash<int, ReportFactory> factories;
  return factories;
}

const QString kTitle = QStringLiteral("Report");

// Where a batch collects the failures instead of showing each (null: shown).
QString* failureSink = nullptr;
// The window whose report tab asked for the report (null: the active window decides).
QPointer<QWidget> askingWindow;

void ShowError(const QString& text) {
  if (failureSink) *failureSink = text;
  else MsgBox(text, Buttons::OK, Icon::Exclamation, kTitle);
}

// The BHA number as the system writes it into its texts: a blank before a number that is not
// negative.
QString BhaText() { return Str(int(session().context.CurrentBHANumber)); }

// The tool utilization text up to its conditions on the cost group, and its order.
const QString kToolUtilizationHead = QStringLiteral(
    "SELECT tblJOB.*, QBHASUMMARY.`BHA#`, tblBHAitems.`Cost Group`,tblBHAitems.`Serial Number`, "
    "tblBHAitems.`BHA #`, tblBHAitems.Description,QBHASUMMARY.HOURSBELOWROT, "
    "QBHASUMMARY.TRotaryDepth,QBHASUMMARY.TRotarytime, QBHASUMMARY.TSlideDepth,QBHASUMMARY.TSlidetime , "
    "QBHASUMMARY.TDDepth, QBHASUMMARY.TDtime,QBHASUMMARY.TCirctime From tblJOB, QBHASUMMARY, tblBHAitems "
    "WHERE tblJOB.`Job ID` = QBHASUMMARY.`tblJOB_JOb ID` AND QBHASUMMARY.`BHA#` = tblBHAitems.`BHA #` AND "
    "QBHASUMMARY.`tblJOB_JOb ID` = tblBHAitems.`Job no ID` AND ");
const QString kToolUtilizationOrder =
    QStringLiteral(" ORDER BY tblBHAitems.`Cost Group`, tblBHAitems.`Serial Number`,tblbhaitems.`BHA #`");

const QString kBhaItems = QStringLiteral(
    "SELECT tblJOB.*, tblBHAINFO.*, tblBHAitems.* From TBLBHAITEMS, tblBHAINFO, tblJOB WHERE "
    "tblBHAitems.`Job no ID` = tblBHAINFO.`job no id` AND tblBHAitems.`BHA #` = tblBHAINFO.`BHA #` AND "
    "TBLJOB.`JOB ID` = ? AND TBLbhainfo.`bha #` = ? AND tblBHAINFO.`job no id` = tblJOB.`Job ID` ORDER BY "
    "TBLBHAITEMS.`ITEM NO`");

// The summary row is joined where there is one: a BHA without counted activity still prints
// its tools.
const QString kDetailedBha = QStringLiteral(
    "SELECT tblJOB.*, tblBHAINFO.*, tblBHAitems.* ,qBhasummary.`inc in`, qBhasummary.`inc out`,"
    "qBhasummary.`azm in`,qBhasummary.`azm out` From TBLBHAITEMS JOIN tblBHAINFO ON "
    "tblBHAitems.`Job no ID` = tblBHAINFO.`job no id` AND tblBHAitems.`BHA #` = tblBHAINFO.`BHA #` JOIN tblJOB ON "
    "tblBHAINFO.`job no id` = tblJOB.`Job ID` LEFT JOIN qBHASUMMARY ON TBLbhainfo.`bha #` = qBHASUMMARY.`BHA#` "
    "WHERE TBLJOB.`JOB ID` = ? AND TBLbhainfo.`bha #` = ? ORDER BY TBLBHAITEMS.`ITEM NO`");

QString SlideSql(bool oneBha) {
  return QStringLiteral(
             "SELECT tblJOB.*, tbljobdate.*, tbljobdateitems.* From tblJOB, tbljobdate, tbljobdateitems WHERE "
             "tblJOB.`Job ID` = tbljobdate.`Job ID` AND tbljobdate.`Job ID` = tbljobdateitems.`JOb ID` AND "
             "tbljobdate.`Date` = tbljobdateitems.`Date` AND ") +
         (oneBha ? QStringLiteral("(tbljobdateitems.`BHA#` = ?) AND ") : QString()) +
         QStringLiteral(
             "(tbljobdateitems.Code = 'Drilling' OR tbljobdateitems.Code = 'SLIDING') AND (tblJOB.`Job ID` = ?) ") +
         // One BHA's rows are found by BHA and sorted: read in date order through the index of
         // the dates, the engine walked every row of the job for every BHA's report.
         (oneBha ? QStringLiteral("ORDER BY +tbljobdateITEMS.`Date`,+tbljobdateITEMS.`START TIME`")
                 : QStringLiteral("ORDER BY tbljobdateITEMS.`Date`,tbljobdateITEMS.`START TIME`"));
}

const QString kSurveyCodes = QStringLiteral(
    "(tbljobdateitems.Code = 'Drilling' OR tbljobdateitems.Code = 'MWD Survey' OR tbljobdateitems.Code = "
    "'Survey & Conn.' OR tbljobdateitems.Code ='Wireline Survey' OR tbljobdateitems.Code = 'SLIDING')");

QString SurveySlideSql(bool oneBha) {
  return QStringLiteral("SELECT  tbljobdateitems.* From tbljobdateitems WHERE (tblJOBdateitems.`Job ID` = ?) AND ") +
         (oneBha ? QStringLiteral("(tbljobdateitems.`BHA#` = ?) AND ") : QString()) + kSurveyCodes +
         QStringLiteral(" ORDER BY  tbljobdateITEMS.`Cp_SurvMD`,tbljobdateITEMS.`Date`,tbljobdateITEMS.`START TIME`");
}

// Modes 24 and 25, before binding: every row of the survey slide selection that is not a
// survey station takes its end depth as its survey depth, so that the report, ordered by
// survey depth, interleaves the stations with the drilling rows. One statement: all or none.
void PrepareSurveyDepths(const QSqlDatabase& db, bool oneBha) {
  const QString keep = oneBha ? QStringLiteral("'MWD Survey', 'Wireline Survey', 'Survey & Conn.', 'SURVEY'")
                              : QStringLiteral("'MWD Survey', 'Wireline Survey', 'Survey & Conn.'");
  QString sql = QStringLiteral("UPDATE tbljobdateitems SET CP_SurvMD = [End Depth] WHERE ([Job ID] = ?) AND ") +
                (oneBha ? QStringLiteral("([BHA#] = ?) AND ") : QString()) + kSurveyCodes +
                QStringLiteral(" AND NOT (Code COLLATE BINARY IN (%1))").arg(keep);
  QVariantList values{session().context.CurrentJobID};
  if (oneBha) values << int(session().context.CurrentBHANumber);
  db::Exec(db, sql, values);
}

// The reports that read the dispatcher's summary tables. The charts print none of them: they
// work out their figures from the job's rows themselves.
bool SummaryFor(int mode) {
  switch (mode) {
    case rptBHASummary:
    case rptDetailedBHA:
    case rptToolUtilization:
    case rptToolUtilizationGroup:
    case rptToolUtilizationSerial:
    case rptDetailedBHA2:
    case rptDaily2:
    case rptMotor:
    case rptRotarySteerable: return true;
    default: return false;
  }
}

bool DayFor(int mode) { return mode == rptDaily || mode == rptDaily2; }

// The reports of one BHA read its summaries alone (its row of the BHA summary and its last
// activity row): the summaries of the job's other BHAs are built when a report asks for them,
// unless the whole job's are kept from an earlier report.
bool OneBhaFor(int mode) {
  return mode == rptDetailedBHA || mode == rptDetailedBHA2 || mode == rptMotor || mode == rptRotarySteerable;
}

// The activity rows a report reads, whose derived values it prints or adds up: none (its BHA's
// items, the job's cost lines, tools or people), the report day's, the current BHA's, those of
// the BHAs the current BHA's tool ran in, or the whole job's.
enum class RowsRead { None, Day, Bha, ToolBhas, WholeJob };

RowsRead RowsReadBy(int mode) {
  switch (mode) {
    case rptDaily:
    case rptDaily2: return RowsRead::Day;
    case rptDetailedBHA:
    case rptDetailedBHA2:
    case rptSlideBHA:
    case rptSlideBHASurveys: return RowsRead::Bha;
    case rptMotor:
    case rptRotarySteerable: return RowsRead::ToolBhas;
    case rptBHASummary:
    case rptSlideJob:
    case rptSlideJobSurveys:
    case rptToolUtilization:
    case rptToolUtilizationGroup:
    case rptToolUtilizationSerial: return RowsRead::WholeJob;
    // The charts work out every row of the job themselves, and read no whole-job statistics.
    case rptJobCharts:
    default: return RowsRead::None;
  }
}

// The active window, by the name the system gives it ("Form6" the start window, "Form1" the
// job window).
QWidget* ActiveWindow() {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  if (askingWindow) return askingWindow;
  return QApplication::activeWindow();
}

// Target 2 into a window's own viewer: its pages are replaced by the report's.
void ShowInViewer(ReportViewer* viewer, Report& report, bool fit) {
  while (viewer->pages().count() > 0) viewer->pages().remove(0);
  viewer->pages().commit();
  report.Run();
  const auto pages = report.pages().pages();
  for (int i = 0; i < pages.size(); ++i) viewer->pages().insert(i, pages[i]);
  viewer->pages().commit();
  if (fit) viewer->setZoom(ReportViewer::kFitWidth);
}

}  // namespace

std::shared_ptr<Report>& ChartsReport() {
  static std::shared_ptr<Report> report;
  return report;
}

void ShowCombinedReport(const QString& caller) {
  CustomPreviewWindow* preview = CustomPreviewWindow::Instance();
  preview->setCaller(caller);
  ReportViewer* viewer = preview->arvPreview();
  if (ChartsReport()) viewer->pages().insertDocument(0, ChartsReport()->pages());
  viewer->pages().commit();
  preview->exec();
  CustomPreviewWindow::Release();
}

void SetToolUtilizationSelection(const QString& toolGroup, const QString& serialNumber) {
  Selection() = {toolGroup, serialNumber};
}

void SetReportFactory(int mode, ReportFactory factory) {
  if (factory) Factories().insert(mode, std::move(factory));
  else Factories().remove(mode);
}

bool ReportAvailable(int mode) { return Factories().contains(mode) || dispatch::IsListedReportAvailable(mode); }

std::shared_ptr<Report> CreateReportObject(int mode) {
  if (const auto factory = Factories().value(mode)) return factory();
  return dispatch::CreateListedReport(mode);
}

ReportRecordSource RecordSourceFor(int mode) {
  const SessionContext& c = session().context;
  const QVariant job = c.CurrentJobID;
  const QVariant bha = int(c.CurrentBHANumber);
  switch (mode) {
    case rptDaily:
    case rptDaily2: return {true, QStringLiteral("QJOINJOBDAYITEMs"), {}};
    case rptBHASummary: return {true, QStringLiteral("QBHASUMMARY"), {}};
    case rptSlideBHA: return {true, SlideSql(true), {bha, job}};
    case rptSlideJob: return {true, SlideSql(false), {job}};
    case rptDetailedBHA:
    case rptDetailedBHA2:
    case rptMotor:
    case rptRotarySteerable: return {true, kDetailedBha, {job, bha}};
    case rptGraphicBHA:
    case rptPreBHA:
    case rptBHAProposal: return {true, kBhaItems, {job, bha}};
    case rptToolsOnLocation:
      // Yes/no fields hold -1 for yes: "on site" is any value but 0.
      return {true,
              QStringLiteral("SELECT * From tbljobinventory, tblJOB WHERE TBLJOB.`JOB ID` = ? AND TBLJOB.`JOB ID` = "
                             "TBLJOBINVENTORY.`jobId` AND tbljobinventory.`ON SITE` <> 0 ORDER BY "
                             "tbljobinventory.`TOOL GROUP`,tbljobinventory.`SERIAL NUMBER`"),
              {job}};
    // The charts read no row of a record source: their header is the job record's, their
    // charts their own figures.
    case rptJobCharts: return {false, QString(), {}};
    case rptToolUtilization:
      return {true,
              kToolUtilizationHead +
                  QStringLiteral("tblbhaitems.`cost group` <> 'HWDP' AND tblbhaitems.`cost group` <> 'Drill Pipe'") +
                  kToolUtilizationOrder,
              {}};
    case rptToolUtilizationGroup:
      return {true,
              kToolUtilizationHead + QStringLiteral("tblbhaitems.`cost group` = ? ") + kToolUtilizationOrder,
              {Selection().toolGroup}};
    case rptToolUtilizationSerial:
      return {true,
              kToolUtilizationHead +
                  QStringLiteral("tblbhaitems.`cost group` = ? AND tblbhaitems.`Serial Number` = ? ") +
                  kToolUtilizationOrder,
              {Selection().toolGroup, Selection().serialNumber}};
    case rptCostDetail:
      return {true,
              QStringLiteral("SELECT tblJOB.*, tbljobcost.* From tblJOB, tbljobcost WHERE tblJOB.`Job ID` = "
                             "tbljobcost.`Job ID` AND (tblJOB.`Job ID` = ?) order by tbljobcost.`group`,"
                             "tbljobcost.`Date`,tbljobcost.`item identifier`"),
              {job}};
    case rptInvoiceSummary: return {false, QString(), {}};
    case rptPipeTally:
      return {true, QStringLiteral("Select * from tbljobpipetally where jobid = ? order by pipecnt "), {job}};
    case rptSlideBHASurveys: return {true, SurveySlideSql(true), {job, bha}};
    case rptSlideJobSurveys: return {true, SurveySlideSql(false), {job}};
    case rptPersonnel: return {true, QString(), {}};
    default: return {true, QString(), {}};
  }
}

QString ReportDayTitle(const QDate& day, const QString& reportTime) {
  const QString from = TranslateText(QStringLiteral("From "), QStringLiteral("FROM "));
  const QString at = TranslateText(QStringLiteral(" at "), QStringLiteral(" AT "));
  const QString to = TranslateText(QStringLiteral(" to "), QStringLiteral(" TO "));
  const QString longDate = QStringLiteral("Long Date");
  if (reportTime == QLatin1String("2400"))
    return from + Format(day, longDate) + at + QStringLiteral("0000") + to + Format(day, longDate) + at + reportTime;
  return from + Format(day.addDays(-1), longDate) + at + reportTime + to + Format(day, longDate) + at + reportTime;
}

bool RunReportFrom(QWidget* window, qint16 target, qint16 mode, QString& reportTime) {
  const QPointer<QWidget> previous = askingWindow;
  askingWindow = window ? window->window() : nullptr;
  const bool ok = RunReport(target, mode, reportTime);
  askingWindow = previous;
  return ok;
}

bool RunReport(qint16 target, qint16 mode, QString& reportTime, QString* failure) {
  QString* const previous = failureSink;
  failureSink = failure;
  const bool ok = RunReport(target, mode, reportTime);
  failureSink = previous;
  return ok;
}

bool RunReport(qint16 target, qint16 mode, QString& reportTime) {
  Session& s = session();
  s.context.ReportTime = reportTime;
  if (reportTime == QLatin1String("____")) reportTime = QStringLiteral("2400");

  if (target < rptToWindow || target > rptToCombined) {
    ShowError(QStringLiteral("Report output %1 is unknown.").arg(target));
    return false;
  }
  if (!dispatch::IsReportNumber(mode)) {
    ShowError(QStringLiteral("Report number %1 is unknown.").arg(mode));
    return false;
  }
  if (target == rptToCombined && !ChartsReport()) {
    ShowError(QStringLiteral("There is no combined report to add report number %1 to.").arg(mode));
    return false;
  }
  // A report whose class has not been built yet says so, before anything is rebuilt.
  if (!ReportAvailable(mode)) {
    ShowError(QStringLiteral("Report number %1 (%2) is not available yet.").arg(mode).arg(dispatch::ReportName(mode)));
    return false;
  }

  std::shared_ptr<Report> report;
  try {
    QSqlDatabase db = db::Open(s.context.JobDatabasePath);
    const QString job = s.context.CurrentJobID;
    // The job window's pass leaves the whole job's statistics to be worked out when read, and
    // with them the derived values of the job's rows outside the day and the current BHA. A
    // report has the rows it reads worked out first, as the pass did, and no others: on a job
    // of years the whole job's rows are many times a report's own work. A report of some BHAs
    // has theirs worked out (kept from the pass while their rows stand); one that may read any
    // row of the job, the whole job's.
    if (activity::SummaryTable().wholeJobDeferred()) {
      const int bha = s.context.CurrentBHANumber;
      QList<int> bhas;
      switch (RowsReadBy(mode)) {
        case RowsRead::Bha: bhas = {bha}; break;
        case RowsRead::ToolBhas:
          bhas = bha::ToolRunReport::BhasRead(
              db, job, bha,
              mode == rptMotor ? bha::ToolRunReport::Tool::Motor : bha::ToolRunReport::Tool::RotarySteerable);
          break;
        case RowsRead::WholeJob: activity::SummaryTable().settleWholeJob(); break;
        case RowsRead::None:
        case RowsRead::Day: break;
      }
      for (int b : bhas) activity::BhaActivityStats(db, job, b, nullptr, activity::StatsVariant::JobWindow);
    }
    const bool jobDeferred = activity::SummaryTable().wholeJobDeferred();
    if (mode == rptJobCharts && target == rptToCombined) {
      // Collected with other reports (a post-well pack runs the charts first), the charts build
      // the whole job's summary tables for the reports after them, which then find the build
      // standing rather than each make their own. The job's rows' derived values that change
      // are written first, so that the summaries show them as stored.
      charts::DeriveJobRows(db, job);
      summary::BuildReportSummaryTables(db, job, mode, s.context.CurrentBHANumber);
    }
    const bool summaryFirst = mode == rptDaily2;
    if (SummaryFor(mode) && summaryFirst) {
      // The second daily layout reads the summaries of the day's BHAs (and its bit's) alone.
      const QList<int> bhas = daily::SummaryBhas(db);
      if (jobDeferred)
        for (int bha : bhas)
          if (bha != s.context.CurrentBHANumber)
            activity::BhaActivityStats(db, job, bha, nullptr, activity::StatsVariant::JobWindow);
      summary::BuildReportSummaryTables(db, job, mode, s.context.CurrentBHANumber, bhas);
    }
    report = CreateReportObject(mode);
    if (!report) {
      ShowError(QStringLiteral("Report number %1 could not be created.").arg(mode));
      return false;
    }
    report->initialize();
    if (mode != rptPersonnel) TranslateReport(*report);
    if (SummaryFor(mode) && !summaryFirst) {
      const int bha = s.context.CurrentBHANumber;
      // The build of one BHA pays where the job has others: for a job of one BHA the whole
      // job's build holds the same rows and is the quicker.
      const bool oneBha =
          OneBhaFor(mode) && !summary::WholeJobSummariesKept(db, job) &&
          db::Scalar(db, QStringLiteral("SELECT count(*) > 1 FROM tblBHAINFO WHERE [Job no ID] = ?"), {job}).toBool();
      summary::BuildReportSummaryTables(db, job, mode, bha,
                                        oneBha ? std::optional<QList<int>>(QList<int>{bha}) : std::nullopt);
    }
    if (DayFor(mode)) summary::BuildReportDayTables(db, job, s.context.CurrentReportDate, s.context.ReportTime);

    switch (mode) {
      case rptSlideBHA:
        s.reportOptions.CurrentReportTitle = QStringLiteral("Slide Report for BHA # ") + BhaText();
        break;
      case rptSlideJob:
      case rptSlideJobSurveys:
        s.reportOptions.CurrentReportTitle = QStringLiteral("Slide Report for all BHA's in Job: ") + job;
        break;
      case rptSlideBHASurveys:
        // The title says surveys are included only when there are surveys to include; without
        // them (the report tab has said so) the sheet is printed as the slide sheet it is.
        s.reportOptions.CurrentReportTitle =
            QStringLiteral("Slide Report for BHA #  ") + BhaText() +
            (survey::Surveys().Curves[0].present() ? QStringLiteral(" with Surveys included") : QString());
        break;
      case rptDaily:
      case rptDaily2:
        s.reportOptions.CurrentReportTitle = ReportDayTitle(s.context.CurrentReportDate, reportTime);
        break;
      default: break;
    }
    if (mode == rptSlideBHASurveys || mode == rptSlideJobSurveys) {
      s.reportOptions.SurveyScopeBHA = mode == rptSlideBHASurveys ? 1 : 0;
      PrepareSurveyDepths(db, mode == rptSlideBHASurveys);
    }

    const ReportRecordSource source = RecordSourceFor(mode);
    if (source.bind) {
      UseJobDatabase(*report);
      report->dataControl.recordSource = source.source;
      report->dataControl.parameters = source.parameters;
    }
  } catch (const db::DbError& e) {
    ShowError(e.message());
    return false;
  } catch (const ReportError& e) {
    ShowError(e.message());
    return false;
  }

  // The output. A report that fails shows why; it never turns into an empty preview.
  try {
    switch (target) {
      case rptToViewer: {
        QWidget* active = ActiveWindow();
        const QString name = active ? active->objectName().toUpper() : QString();
        ReportViewer* viewer = nullptr;
        if (name == QLatin1String("FORM6") || name == QLatin1String("FORM1"))
          viewer = active->findChild<ReportViewer*>(QStringLiteral("arviewer1"));
        if (viewer) {
          ShowInViewer(viewer, *report, name == QLatin1String("FORM1"));
          break;
        }
        report->tocEnabled = mode == rptCostDetail;
        report->Run();
        CustomPreviewWindow* preview = CustomPreviewWindow::Instance();
        preview->showReportPages(*report);
        preview->exec();
        CustomPreviewWindow::Release();
        break;
      }
      case rptToCombined: {
        // The report's pages go where the combined report keeps its own (a pack's spool).
        reports::PageDocument& pages = ChartsReport()->pages();
        report->pages().spoolLike(pages);
        report->Run();
        pages.insertDocument(0, report->pages());
        pages.commit();
        break;
      }
      case rptToWindow:
        report->Run();
        ReportViewer::ShowInOwnWindow(report);
        break;
      case rptToPrinter: {
        report->Run();
        ReportViewer printer;
        printer.setReportSource(report);
        printer.printWithDialog();
        break;
      }
    }
  } catch (const ReportError& e) {
    ShowError(e.message());
    return false;
  } catch (const db::DbError& e) {
    ShowError(e.message());
    return false;
  }
  return true;
}

}  // namespace kelvane
