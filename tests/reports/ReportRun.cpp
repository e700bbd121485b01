/*
 * Prints a report from a job database built for the test, then reads back its texts and the
 * message boxes raised. openJob fills the database and points the global session at it, run sends
 * the report through the dispatcher into the shared ChartsReport, and TearDown clears both, so
 * openJob has to come before run.
 */
#include "tests/reports/ReportRun.h"

#include "core/db/Database.h"
#include "core/schema/Template.h"
#include "core/session/Session.h"
#include "platform/Dialogs.h"
#include "reports/dispatch/RunReport.h"
#include "ui/report/engine/PageRenderer.h"

namespace kelvane::test {

using platform::Dialogs;

QStringList MessageBoxTexts() {
  QStringList out;
  for (const auto& r : Dialogs::history())
    if (r.kind == QLatin1String("MsgBox")) out << r.text;
  return out;
}

QStringList ControlTexts(const reports::Report& report, const QString& control) {
  QStringList out;
  for (int p = 0; p < report.pageCount(); ++p)
    for (const auto& item : report.pages().page(p)->items())
      if (item.kind == reports::ItemKind::Text && item.name == control) out << item.text;
  return out;
}

void JobReportFixture::openJob(const QStringList& statements, const QString& job, int bha) {
  folders_.create();
  path_ = folders_.program() + QStringLiteral("/qzxmast.mdb");
  schema::CreateBlankJobDatabase(path_);
  QSqlDatabase db = db::Open(path_);
  for (const QString& sql : statements) db::Exec(db, sql);
  ResetSession();
  session().context.JobDatabasePath = path_;
  session().context.CurrentJobID = job;
  session().context.CurrentBHANumber = qint16(bha);
  Dialogs::script({});
  // Messages of an earlier test would otherwise turn up in MessageBoxTexts.
  Dialogs::clearHistory();
  reports::SetPrinterOrientation(reports::Orientation::Portrait);
}

void JobReportFixture::TearDown() {
  ChartsReport().reset();
  // Closed while the file's folder still exists: folders_ is destroyed only after TearDown.
  db::Close(path_);
  ResetSession();
}

std::shared_ptr<reports::Report> JobReportFixture::run(qint16 mode) {
  // Each run gets a new report, so a second run in one test does not add to the first one's pages.
  ChartsReport() = std::make_shared<reports::Report>(QStringLiteral("combined"));
  QString time;
  EXPECT_TRUE(RunReport(rptToCombined, mode, time)) << MessageBoxTexts().join(QLatin1Char('\n')).toStdString();
  return ChartsReport();
}

void JobReportFixture::keep(const std::shared_ptr<reports::Report>& report, const QString& name) const {
  if (!qEnvironmentVariableIsSet("KELVANE_KEEP_TEST_OUTPUT")) return;
  ASSERT_TRUE(
      reports::ExportPdf(report->pages().pages(), qEnvironmentVariable("KELVANE_KEEP_TEST_OUTPUT") + u'/' + name));
}

}  // namespace kelvane::test
