/*
 * Creates each report, translates it, runs it against the job database and hands it back only if
 * the run succeeded. Report and database errors become a message and a null result, so the pointer
 * must be tested before it goes to ShowInCustomPreview, which dereferences it.
 */
#include "assets/reports/AssetReports.h"

#include "assets/reports/LoadOutListReport.h"
#include "assets/reports/ShippingTicketReport.h"
#include "core/db/Database.h"
#include "core/session/Session.h"
#include "reports/common/TranslateReport.h"
#include "ui/report/CustomPreviewWindow.h"
#include "ui/report/ReportViewer.h"

namespace kelvane::assets {

namespace {

// Binds the report to the job database and runs it.
bool run(reports::Report& report, const Query& source, QString* error) {
  UseJobDatabase(report);
  report.dataControl.recordSource = source.sql;
  report.dataControl.parameters = source.params;
  // Both error types end here as a message and false; other exceptions pass on to the caller. With
  // a null error pointer the message is dropped, and only the false result tells of the failure.
  try {
    report.Run();
  } catch (const reports::ReportError& e) {
    if (error) *error = e.message();
    return false;
  } catch (const db::DbError& e) {
    if (error) *error = e.message();
    return false;
  }
  return true;
}

}  // namespace

std::shared_ptr<reports::Report> RunLoadoutReport(const QString& owner, const QString& job, QString* error) {
  auto report = std::make_shared<LoadOutListReport>();
  TranslateReport(*report);
  if (!run(*report, LoadoutSource(owner, job), error)) return nullptr;
  return report;
}

std::shared_ptr<reports::Report> RunShippingTicketReport(const QString& ticketJob, const QString& number,
                                                         PartyKind sender, PartyKind receiver, QString* error) {
  auto report = std::make_shared<ShippingTicketReport>();
  TranslateReport(*report);
  // The party captions are set after the translation, as the window sets them.
  report->setPartyCaptions(ReportPartyCaptions(sender), ReportPartyCaptions(receiver));
  if (!run(*report, TicketReportSource(ticketJob, number), error)) return nullptr;
  return report;
}

void ShowInCustomPreview(const std::shared_ptr<reports::Report>& report, const QString& caller) {
  CustomPreviewWindow* preview = CustomPreviewWindow::Instance();
  preview->setCaller(caller);
  preview->showReportPages(*report);
  // Blocks until the preview closes, so the instance is released only after its use; the caller's
  // shared pointer keeps the report alive meanwhile.
  preview->exec();
  CustomPreviewWindow::Release();
}

}  // namespace kelvane::assets
