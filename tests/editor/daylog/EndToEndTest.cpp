// End to end, headless: a day is added to a job, six activity rows are entered through the
// activity grid, "01. Daily Report(s)" is picked on the report tab and the pages shown in the
// tab's viewer are exported as PDF; pdftotext finds the rows' codes and depths and the day's
// footage, and the first page rendered by pdftoppm is not blank.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include "core/db/Database.h"
#include "core/session/Session.h"
#include "core/units/Units.h"
#include "editor/daylog/ActivityLogPage.h"
#include "editor/daylog/ActivityRules.h"
#include "editor/daylog/DayLog.h"
#include "editor/reporttab/ReportTabPage.h"
#include "platform/Dialogs.h"
#include "tests/jobs/JobDatabaseFixture.h"
#include "tests/support/TestSupport.h"
#include "ui/grid/DataGrid.h"
#include "ui/report/ReportViewer.h"
#include "ui/report/engine/PageRenderer.h"

namespace kelvane {
namespace {

using namespace daylog;

struct Entry {
  const char* from;  // only the first row types its start; the others take the previous end
  const char* end;
  char codeKey;  // the digit of the activity code
  const char* startDepth;
  const char* endDepth;
};

QString RunProgram(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(60000)) return QString();
  return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(EndToEnd, SixRowsEnteredInTheGridPrintOnTheDailyReport) {
  test::IsolatedFolders folders;
  folders.create();
  ResetSession();
  platform::Dialogs::script({});
  platform::Dialogs::clearHistory();
  test::JobDatabase job;
  job.exec(
      "INSERT INTO tblJOB ([Job ID], Company, [Rig Name], [REPORT TIME]) VALUES ('E2E-1', 'Acme Oil', 'Rig 7', '2400');\n"
      "INSERT INTO tblBHAINFO ([Job no ID], [BHA #]) VALUES ('E2E-1', 1)");
  Session& s = session();
  s.context.JobDatabasePath = job.path();
  s.context.CurrentJobID = "E2E-1";
  s.context.CurrentBHANumber = 1;
  units::SetDefaultUnitNames();

  // The day is added, as the day page does.
  const QDate day(2026, 3, 11);
  db::Exec(job.db(), "INSERT INTO tbljobdate ([Job ID], [Date], DD1) VALUES ('E2E-1', ?, 'Ann Driller')",
           {day.toString(Qt::ISODate)});
  s.context.CurrentReportDate = day;

  QWidget window;
  window.setObjectName("Form1");
  auto* layout = new QVBoxLayout(&window);
  auto* log = new ActivityLogPage(&window);
  auto* reports = new reporttab::ReportTabPage(&window);
  layout->addWidget(log);
  layout->addWidget(reports);
  window.resize(1400, 1000);
  window.show();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  log->LoadDayItems();

  const Entry entries[] = {
      {"0000", "0300", '1', "8000", "8120"},   // Drilling
      {nullptr, "0400", '4', "8120", "8120"},  // Survey & Conn.
      {nullptr, "0800", '2', "8120", "8180"},  // Sliding
      {nullptr, "0900", '3', "8180", "8180"},  // Circulating
      {nullptr, "1300", '1', "8180", "8300"},  // Drilling
      {nullptr, "1500", '8', "8300", "8300"},  // POOH
  };
  grid::DataGrid& g = *log->grid();
  for (const Entry& e : entries) {
    g.setRow(g.recordCount());
    g.setCol(kColBha);
    g.writeFromEditor(g.row(), kColBha, "1");
    if (e.from) {
      ASSERT_TRUE(g.writeFromEditor(g.row(), kColFromTime, e.from));
    }
    g.setCol(kColCode);
    QTest::keyClicks(g.view(), QString(QChar(e.codeKey)));
    ASSERT_TRUE(g.writeFromEditor(g.row(), kColStartDepth, e.startDepth));
    ASSERT_TRUE(g.writeFromEditor(g.row(), kColEndDepth, e.endDepth));
    ASSERT_TRUE(g.writeFromEditor(g.row(), kColEndTime, e.end)) << e.end;
    ASSERT_TRUE(g.commitRow()) << g.lastError().toStdString();
  }
  ASSERT_EQ(g.recordCount(), 6);
  EXPECT_EQ(job.rows("SELECT [START TIME], Code FROM tbljobdateitems ORDER BY [START TIME]").value(2),
            (QVariantList{"04:00", "Sliding"}));

  reports->reportTimeText = [] { return QStringLiteral("2400"); };
  // Opening the page runs the summaries first, as the job window's CALCULATE does.
  reports->recomputeSummaries = [&] { daylog::RunSummaries(job.db(), session(), QStringLiteral("2400")); };
  reports->openPage();
  reports->chooseReport(0);
  const auto pages = reports->viewer()->pages().pages();
  ASSERT_GT(pages.size(), 0) << platform::Dialogs::history().value(0).text.toStdString();

  QTemporaryDir out;
  const QString keep = qEnvironmentVariable("KELVANE_KEEP_TEST_OUTPUT");
  const QString pdf = (keep.isEmpty() ? out.path() : keep) + "/e2e-daily.pdf";
  ASSERT_TRUE(reports::ExportPdf(pages, pdf));
  const QString text = RunProgram("pdftotext", {"-layout", pdf, "-"});
  ASSERT_FALSE(text.isEmpty());
  for (const char* code : {"Drilling", "Sliding", "Circulating", "POOH", "Survey & Conn."})
    EXPECT_TRUE(text.contains(QString::fromLatin1(code))) << code;
  for (const char* depth : {"8000", "8120", "8180", "8300"})
    EXPECT_TRUE(text.contains(QString::fromLatin1(depth))) << depth;
  // The day's footage: 300 drilled, 240 rotating, 60 sliding.
  const QString flat = text.simplified();
  EXPECT_TRUE(flat.contains("Total Drilled: 300.00")) << text.toStdString();
  EXPECT_TRUE(flat.contains("Total Rotary Drilled: 240.00"));
  EXPECT_TRUE(flat.contains("Total Drilled Sliding: 60.00"));

  RunProgram("pdftoppm", {"-png", "-r", "70", "-f", "1", "-l", "1", pdf, out.path() + "/page"});
  QImage image(out.path() + "/page-1.png");
  ASSERT_FALSE(image.isNull());
  int dark = 0;
  for (int y = 0; y < image.height(); y += 2)
    for (int x = 0; x < image.width(); x += 2) dark += qGray(image.pixel(x, y)) < 128;
  EXPECT_GT(dark, 500) << "the page is not blank";
  if (!keep.isEmpty()) image.save(keep + "/e2e-daily-page1.png");
  ResetSession();
}

}  // namespace
}  // namespace kelvane
