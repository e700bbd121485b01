// The post-well pack of a fixture job, produced through the dispatcher into one combined
// document and exported to one PDF: as many pages as the reports produced, each report's
// title in the document's order, the charts drawn, the logo stored once.

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <utility>

#include "core/schema/Prepare.h"
#include "core/schema/ToolGroups.h"
#include "core/settings/Settings.h"
#include "jobs/postwell/PostWell.h"
#include "reports/dispatch/RunReport.h"
#include "tests/reports/ChartJobFixture.h"
#include "tests/reports/ReportFixtures.h"
#include "tests/support/OwnFolder.h"
#include "ui/report/engine/PageRenderer.h"
#include "ui/report/engine/Report.h"

using namespace kelvane;
using namespace kelvane::postwell;
using kelvane::test::ChartJob;

namespace {

QString Output(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(60000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

class PostWellPack : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const auto& row : schema::StandardToolGroups()) {
      schema::EnsureToolPictures(row.resource, row.upright);
      schema::EnsureToolPictures(row.resource + "90", row.turned);
    }
    logo_ = job.program() + "/logos/company.png";
    QDir().mkpath(job.program() + "/logos");
    test::WritePicture(logo_, 400, 160, Qt::darkGreen);
    WriteINI(kSettingsFile, "Torvish", "Logoname", logo_);
    for (const char* d : {"2026-11-02", "2026-11-01", "2026-11-03"}) job.day(d);
    for (int b : {1, 2, 4}) job.bha(b);
    // One motor ran in BHAs 1 and 2.
    for (int b : {1, 2})
      job.exec(
          "INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No], [Cost Group], [Tool Type], Description, ODFrac, "
          "IDFrac, Length, [Top Connection], [Serial Number]) VALUES (?, ?, 2, 'Motors', 'Steerable', '6 3/4 PDM', "
          "'6 3/4', '2 13/16', 28, '4 1/2 IF', 'M-77')",
          {ChartJob::kJob, b});
    job.activity("2026-11-01", "06:00", "12:00", "Drilling", 1000, 1600, 1);
    job.activity("2026-11-01", "12:00", "14:00", "Sliding", 1600, 1660, 1);
    job.activity("2026-11-02", "06:00", "08:00", "Circulating", 1660, 1660, 2);
    job.activity("2026-11-02", "08:00", "16:00", "Drilling", 1660, 2400, 2);
    job.activity("2026-11-03", "06:00", "09:00", "Sliding", 2400, 2520, 4);
    job.exec(
        "INSERT INTO tbljobcost ([Job ID], Date, [Group], [Item Identifier], UNITS, PRICE, [CHARGE METHOD]) VALUES (?, "
        "'2026-11-01', 'Services', 'DD day rate', 1, 1500, 'DAILY')",
        {ChartJob::kJob});
    job.exec("UPDATE tblJOB SET [REPORT TIME] = '2400'");
    session().context.CurrentReportDate = QDate(2026, 11, 2);
    session().context.CurrentBHANumber = 2;
  }
  void TearDown() override { ChartsReport().reset(); }
  // The pack of every daily report of the job, its pages in ChartsReport().
  BatchResult dailyPack() {
    QuickChoice daily;
    daily.boxes[AllDailyReports] = true;
    const auto plan = PlanQuick(daily, ReadJobLists(job.db(), ChartJob::kJob));
    PostWellBatch batch;
    BatchResult r = batch.Run(plan, "2400");
    EXPECT_TRUE(r.failures.isEmpty()) << r.failures.join("\n").toStdString();
    EXPECT_EQ(r.contents.size(), plan.size());
    return r;
  }
  ChartJob job;
  QString logo_;
};

TEST_F(PostWellPack, OnePdfWithEveryReportInItsPlace) {
  QuickChoice all;
  all.boxes.fill(true);
  const auto plan = PlanQuick(all, ReadJobLists(job.db(), ChartJob::kJob));
  PostWellBatch batch;
  const BatchResult r = batch.Run(plan, "2400");
  EXPECT_TRUE(r.failures.isEmpty()) << r.failures.join("\n").toStdString();
  ASSERT_EQ(r.contents.size(), plan.size());
  // The pack's pages are kept in its spool, not in memory; they are read back to be shown and
  // written out.
  for (int i = 0; i < ChartsReport()->pages().count(); ++i)
    ASSERT_EQ(ChartsReport()->pages().pageInMemory(i), nullptr) << i;
  const auto pages = ChartsReport()->pages().pages();
  ASSERT_EQ(pages.size(), r.pageCount);

  const QString pdf = job.folder() + "/postwell.pdf";
  ASSERT_TRUE(reports::ExportPdf(ChartsReport()->pages(), pdf));
  const QString info = Output("pdfinfo", {pdf});
  const QRegularExpressionMatch m = QRegularExpression("Pages:\\s+(\\d+)").match(info);
  ASSERT_TRUE(m.hasMatch()) << info.toStdString();
  EXPECT_EQ(m.captured(1).toInt(), r.pageCount);

  // Each report's first page carries its title, in the planned order.
  auto needles = [](const QString& title) -> QStringList {
    const QRegularExpressionMatch bha = QRegularExpression("BHA # (\\d+)$").match(title);
    const QString n = bha.captured(1);
    if (title.startsWith("Graphic BHA report")) return {"Well Information BHA # " + n, "BHA TYPE Steerable"};
    if (title == "Job slide report") return {"Slide Report for all BHA's in Job: KV-7001"};
    if (title.startsWith("Slide report")) return {"Slide Report for BHA # " + n};
    if (title == "Tool utilization report") return {"TOOL UTILIZATION REPORT for JOB #: KV-7001"};
    if (title == "Cost summary report") return {"Cost Summary for JOB#: KV-7001"};
    if (title == "Postwell BHA summary") return {"BHA Summary Report for JOB", "Page: 1 of"};
    if (title.startsWith("BHA detail report")) return {"Well Information BHA # " + n, "Detailed BHA Report for JOB#"};
    if (title.startsWith("Daily report")) {
      const QDate day = QDate::fromString(title.right(10), "yyyy/MM/dd");
      return {"Daily Report for JOB#: KV-7001", "to " + day.toString("dddd, MMMM dd, yyyy")};
    }
    if (title.startsWith("Rotary steerable report")) return {"BHA # " + n + " Rotary Steerable Report"};
    // The motor's hours in this BHA against every BHA that ran it.
    if (title == "Motor report BHA # 1") return {"BHA # 1 Mud Motor Report", "8.00 / 18.00"};
    if (title == "Motor report BHA # 2") return {"BHA # 2 Mud Motor Report", "10.00 / 18.00"};
    if (title.startsWith("Motor report")) return {"BHA # " + n + " Mud Motor Report"};
    if (title == "Job charts") return {"Footage Drilled with BHA", "ROP vs BHA"};
    return {"(unknown report " + title + ")"};
  };
  for (const auto& c : r.contents) {
    ASSERT_GT(c.pages, 0) << c.title.toStdString();
    const QString n = QString::number(c.firstPage + 1);
    const QString text = Output("pdftotext", {"-layout", "-f", n, "-l", n, pdf, "-"}).simplified();
    for (const QString& needle : needles(c.title))
      EXPECT_TRUE(text.contains(needle)) << c.title.toStdString() << " page " << n.toStdString() << ": "
                                         << needle.toStdString() << "\n"
                                         << text.toStdString();
  }
  EXPECT_EQ(r.contents.front().title, "Graphic BHA report BHA # 1");
  EXPECT_EQ(r.contents.back().title, "Job charts");
  // The charts' six pages close the document; the logo every report shows is stored once.
  EXPECT_EQ(r.contents.back().pages, 6);
  QFile file(pdf);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll().count("/Width 400"), 1);
  if (qEnvironmentVariableIsSet("KELVANE_KEEP_TEST_OUTPUT")) {
    QFile::remove(kelvane::test::ShotPath("postwell.pdf"));
    QFile::copy(pdf, kelvane::test::ShotPath("postwell.pdf"));
    QProcess::execute("pdftoppm", {"-png", "-r", "70", pdf, kelvane::test::ShotPath("postwell")});
  }
}

// Every daily report of a pack prints its day's place among the job's days ("n of m"), the
// days entered out of order; a pack after days were added and deleted counts the days as they
// are then.
TEST_F(PostWellPack, EveryDailyReportCountsItsDayAmongTheJobsDays) {
  const auto countsOfAPack = [&] {
    const BatchResult r = dailyPack();
    QStringList counts;
    for (const ProducedReport& c : r.contents) {
      const QStringList texts = ChartsReport()->pages().page(c.firstPage)->texts();
      const auto found = std::find_if(texts.cbegin(), texts.cend(), [](const QString& t) {
        return QRegularExpression("^\\d+ of \\d+$").match(t).hasMatch();
      });
      counts << c.title.right(10) + ": " + (found == texts.cend() ? QString("none") : *found);
    }
    ChartsReport().reset();
    return counts;
  };
  EXPECT_EQ(countsOfAPack(), QStringList({"2026/11/01: 1 of 3", "2026/11/02: 2 of 3", "2026/11/03: 3 of 3"}));
  job.day("2026-10-30");
  job.day("2026-11-05");
  job.exec("DELETE FROM tbljobdate WHERE [Date] = '2026-11-02'");
  EXPECT_EQ(countsOfAPack(),
            QStringList({"2026/10/30: 1 of 4", "2026/11/01: 2 of 4", "2026/11/03: 3 of 4", "2026/11/05: 4 of 4"}));
}

// A pack reads the settings file once, however many reports it holds: here the same opens of
// the file for a pack of every report of two days and two BHAs and for one of four days and
// four BHAs (each report of a BHA, of a day or of the job read it again).
TEST_F(PostWellPack, TheSettingsFileIsReadOnceForThePackWhateverItsReports) {
  const QString settings = IniFilePath(kSettingsFile);
  ASSERT_TRUE(QFile::exists(settings));
  job.day("2026-11-04");
  job.bha(5);
  job.activity("2026-11-04", "06:00", "12:00", "Drilling", 2520, 2900, 5);
  job.activity("2026-11-04", "12:00", "13:00", "Sliding", 2900, 2930, 5);
  const JobLists lists = ReadJobLists(job.db(), ChartJob::kJob);
  ASSERT_EQ(lists.days.size(), 4);
  ASSERT_EQ(lists.bhas, QVector<int>({1, 2, 4, 5}));
  const auto opensOfAPack = [&](const JobLists& packed) {
    const int watcher = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    EXPECT_GE(watcher, 0);
    // Closes watched too: the kernel folds an event into the same one unread before it, so
    // opens alone would count as one however many there were.
    EXPECT_GE(inotify_add_watch(watcher, QFile::encodeName(settings).constData(), IN_OPEN | IN_CLOSE), 0);
    QuickChoice all;
    all.boxes.fill(true);
    const auto plan = PlanQuick(all, packed);
    PostWellBatch batch;
    const BatchResult r = batch.Run(plan, "2400");
    EXPECT_TRUE(r.failures.isEmpty()) << r.failures.join("\n").toStdString();
    EXPECT_EQ(r.contents.size(), plan.size());
    ChartsReport().reset();
    // Every event is queued by the time the pack returns: read without waiting.
    int opens = 0;
    alignas(inotify_event) char events[4096];
    for (ssize_t n; (n = read(watcher, events, sizeof events)) > 0;)
      for (char* at = events; at < events + n; at += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(at)->len)
        opens += (reinterpret_cast<inotify_event*>(at)->mask & IN_OPEN) != 0;
    close(watcher);
    return std::pair{int(r.contents.size()), opens};
  };
  const auto [smallReports, smallOpens] = opensOfAPack({lists.days.mid(0, 2), lists.bhas.mid(0, 2)});
  const auto [largeReports, largeOpens] = opensOfAPack(lists);
  // Every kind of report: each BHA's five, each day's, and the job's five.
  EXPECT_EQ(smallReports, 2 * 5 + 2 + 5);
  EXPECT_EQ(largeReports, 4 * 5 + 4 + 5);
  EXPECT_GE(smallOpens, 1);
  EXPECT_EQ(largeOpens, smallOpens);
}

TEST(PostWellPackOfABareJob, TheJobWideReportsStillCome) {
  ChartJob job;  // no days, no BHAs, no activity
  QuickChoice all;
  all.boxes.fill(true);
  const auto plan = PlanQuick(all, ReadJobLists(job.db(), ChartJob::kJob));
  ASSERT_EQ(plan.size(), 5);
  PostWellBatch batch;
  const BatchResult r = batch.Run(plan, "2400");
  // Whatever fails is listed, never a crash; the charts come with their BHA charts empty.
  EXPECT_EQ(r.contents.size() + r.failures.size(), plan.size()) << r.failures.join("\n").toStdString();
  ASSERT_FALSE(r.contents.isEmpty());
  EXPECT_EQ(r.contents.back().title, "Job charts");
  EXPECT_EQ(r.contents.back().pages, 2);
  EXPECT_EQ(ChartsReport()->pages().count(), r.pageCount);
  ChartsReport().reset();
}

}  // namespace
