#include "hydraulics/mwd/MWDReports.h"

#include "core/session/Session.h"
#include "hydraulics/mwd/MWDBatteryReport.h"
#include "hydraulics/mwd/MWDFailureReport.h"
#include "hydraulics/mwd/MWDInventoryReport.h"
#include "hydraulics/mwd/MWDRun.h"
#include "hydraulics/mwd/MWDRunReport.h"
#include "hydraulics/mwd/MWDUsageReport.h"
#include "platform/Dialogs.h"
#include "reports/common/TranslateReport.h"
#include "ui/report/CustomPreviewWindow.h"

namespace kelvane::mwd {

using namespace reports;

std::unique_ptr<CommonReport> CreateMWDReport(int button, const QVariantMap& run) {
  const QString job = session().context.CurrentJobID;
  std::unique_ptr<CommonReport> report;
  RecordSource source;
  switch (button) {
    case 5:
      report = std::make_unique<MWDFailureReport>(run);
      source = {};  // everything it prints it reads itself
      break;
    case 6:
      report = std::make_unique<MWDRunReport>(run);
      source = RunActivitySource(job, session().context.CurrentMWDRun);
      break;
    case 8:
      report = std::make_unique<MWDUsageReport>();
      source = UsageSource();
      break;
    case 9:
      report = std::make_unique<MWDInventoryReport>();
      source = InventorySource(job);
      break;
    case 10:
      report = std::make_unique<MWDBatteryReport>();
      source = BatterySource(job);
      break;
    default: return nullptr;
  }
  UseJobDatabase(*report);
  report->dataControl.recordSource = source.sql;
  report->dataControl.parameters = source.params;
  return report;
}

void ShowMWDReport(QWidget* parent, int button, const QVariantMap& run) {
  std::unique_ptr<CommonReport> report = CreateMWDReport(button, run);
  if (!report) return;
  TranslateReport(*report);
  try {
    report->Run();
  } catch (const ReportError& e) {
    platform::MsgBox(e.message(), platform::Buttons::OK, platform::Icon::Exclamation);
    return;
  }
  CustomPreviewWindow* preview = CustomPreviewWindow::Instance();
  preview->setCaller(QStringLiteral("frmMWDRun"));
  if (parent) preview->setParent(parent, preview->windowFlags());
  preview->showReportPages(*report);
  preview->exec();
  CustomPreviewWindow::Release();
}

}  // namespace kelvane::mwd
