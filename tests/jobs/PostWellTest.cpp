// Post-well reporting: the batches planned from the window's choices (days by date, BHAs by
// number, the count shown equal to the reports produced), the run that collects them into
// one document in that order and lists every failure in one message, and the window.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "core/settings/Settings.h"
#include "jobs/postwell/PostWell.h"
#include "jobs/postwell/PostWellWindow.h"
#include "reports/dispatch/RunReport.h"
#include "tests/reports/ChartJobFixture.h"
#include "tests/support/OwnFolder.h"
#include "ui/report/engine/Report.h"

using namespace kelvane;
using namespace kelvane::postwell;
using kelvane::test::ChartJob;

namespace {

class PostWell : public ::testing::Test {
 protected:
  void SetUp() override {
    // Stored out of order: the batches still go by date and by BHA number.
    for (const char* d : {"2026-11-03", "2026-11-01", "2026-11-02"}) job.day(d);
    for (int b : {4, 1, 2}) job.bha(b);
  }
  void TearDown() override { ChartsReport().reset(); }
  QStringList messages() const {
    QStringList out;
    for (const auto& r : platform::Dialogs::history()) out << r.text;
    return out;
  }
  ChartJob job;
};

QVector<qint16> Modes(const QVector<PlannedReport>& plan) {
  QVector<qint16> out;
  for (const auto& p : plan) out << p.mode;
  return out;
}

TEST_F(PostWell, PlansGoByDateAndBhaNumberAndCountWhatTheyProduce) {
  const JobLists lists = ReadJobLists(job.db(), ChartJob::kJob);
  EXPECT_EQ(lists.days, (QVector<QDate>{QDate(2026, 11, 1), QDate(2026, 11, 2), QDate(2026, 11, 3)}));
  EXPECT_EQ(lists.bhas, (QVector<int>{1, 2, 4}));

  const struct {
    int box;
    int count;
  } counts[] = {{AllDailyReports, 3},
                {AllBhaSummaryReports, 3},
                {PostwellBhaSummary, 1},
                {CostSummaryReport, 1},
                {ToolUtilizationReport, 1},
                {AllBhaSlideReports, 3},
                {JobSlideReport, 1},
                {BhaGraphicOnlyReports, 3},
                {ShowCosts, 0},
                {Charts, 1},
                {MotorReports, 3},
                {RotarySteerableReports, 3}};
  for (const auto& c : counts) {
    QuickChoice one;
    one.boxes[c.box] = true;
    EXPECT_EQ(QuickBoxCount(c.box, lists), c.count) << c.box;
    // One graphic per BHA: what a box counts is what it produces.
    EXPECT_EQ(PlanQuick(one, lists).size(), c.count) << c.box;
  }

  QuickChoice all;
  all.boxes.fill(true);
  all.newDailyLayout = true;
  const auto plan = PlanQuick(all, lists);
  ASSERT_EQ(plan.size(), 23);
  // The document's order: graphics, job slide, BHA slides, tools, costs, BHA summary, BHA
  // details, dailies (new layout), rotary steerable, motors, charts.
  EXPECT_EQ(Modes(plan),
            (QVector<qint16>{5, 5, 5, 3, 2, 2, 2, 8, 11, 1, 4, 4, 4, 21, 21, 21, 23, 23, 23, 22, 22, 22, 14}));
  EXPECT_EQ(plan[0].bha, 1);
  EXPECT_EQ(plan[2].bha, 4);
  EXPECT_EQ(plan[13].day, QDate(2026, 11, 1));
  EXPECT_EQ(plan[15].day, QDate(2026, 11, 3));
  EXPECT_FALSE(plan[19].reportTime);  // motor, rotary steerable and charts get no report time
  EXPECT_TRUE(plan[13].reportTime);

  // The daily page always uses the first layout; selected rows go by date, the BHA page by number.
  EXPECT_EQ(Modes(PlanDaily(Scope::Current, QDate(2026, 11, 2), {}, lists)), (QVector<qint16>{0}));
  const auto selected = PlanDaily(Scope::Selected, {}, {QDate(2026, 11, 3), QDate(2026, 11, 1)}, lists);
  ASSERT_EQ(selected.size(), 2);
  EXPECT_EQ(selected[0].day, QDate(2026, 11, 1));
  EXPECT_EQ(PlanBha(Scope::All, 0, {}, lists).size(), 3);
  EXPECT_EQ(PlanBha(Scope::Selected, 0, {4, 2}, lists)[0].bha, 2);
  SummaryChoice summaries;
  summaries.toolUtilization = summaries.costBreakdown = true;
  EXPECT_EQ(Modes(PlanSummaries(summaries)), (QVector<qint16>{8, 11}));

  // A job without days or BHAs plans the job-wide reports only.
  const auto bare = PlanQuick(all, JobLists{});
  EXPECT_EQ(Modes(bare), (QVector<qint16>{3, 8, 11, 1, 14}));
}

TEST_F(PostWell, ABatchCollectsInOrderAndListsEveryFailureOnce) {
  session().context.CurrentReportDate = QDate(2026, 11, 2);
  session().context.CurrentBHANumber = 2;
  QuickChoice choice;
  choice.boxes[AllDailyReports] = choice.boxes[MotorReports] = choice.boxes[Charts] = true;
  const auto plan = PlanQuick(choice, ReadJobLists(job.db(), ChartJob::kJob));

  struct Call {
    qint16 mode;
    QDate day;
    int bha;
    QString time;
  };
  QVector<Call> calls;
  PostWellBatch batch;
  int advanced = 0;
  batch.advance = [&] { ++advanced; };
  batch.runReport = [&](qint16 mode, QString& time, QString* failure) {
    const SessionContext& c = session().context;
    calls.push_back({mode, c.CurrentReportDate, c.CurrentBHANumber, time});
    if (mode == rptMotor && c.CurrentBHANumber == 2) {
      *failure = "no motor in the string";
      return false;
    }
    // Each report one page naming itself, put ahead of the pages collected, as target 4 does.
    auto page = std::make_shared<reports::Page>();
    page->add(reports::DisplayItem::Text(
        {0, 0, 100, 100}, QString("%1/%2/%3").arg(mode).arg(c.CurrentBHANumber).arg(c.CurrentReportDate.day()), {},
        Qt::black, 0));
    ChartsReport()->pages().insert(0, page);
    return true;
  };
  const BatchResult r = batch.Run(plan, "0600");

  // Produced from the last planned to the first: charts first, the first day last.
  ASSERT_EQ(calls.size(), 7);
  EXPECT_EQ(calls[0].mode, rptJobCharts);
  EXPECT_EQ(calls[0].time, "");
  EXPECT_EQ(calls[1].bha, 4);
  EXPECT_EQ(calls[6].mode, rptDaily);
  EXPECT_EQ(calls[6].day, QDate(2026, 11, 1));
  EXPECT_EQ(calls[6].time, "0600");
  EXPECT_EQ(advanced, 7);

  // The document reads in the planned order; the failure is listed, not passed over.
  const auto pages = ChartsReport()->pages().pages();
  ASSERT_EQ(pages.size(), 6);
  EXPECT_EQ(pages.front()->items()[0].text, "0/2/1");
  EXPECT_EQ(pages[3]->items()[0].text, "22/1/2");
  EXPECT_EQ(pages[4]->items()[0].text, "22/4/2");
  EXPECT_EQ(pages.back()->items()[0].text, "14/2/2");
  ASSERT_EQ(r.contents.size(), 6);
  EXPECT_EQ(r.pageCount, 6);
  EXPECT_EQ(r.contents[3].title, "Motor report BHA # 1");
  EXPECT_EQ(r.contents[5].firstPage, 5);
  EXPECT_EQ(r.failures, QStringList{"Motor report BHA # 2: no motor in the string"});
  EXPECT_TRUE(FailureMessage(r.failures).contains("1 of the reports could not be produced"));
  // The current day and BHA are the same as before the batch.
  EXPECT_EQ(session().context.CurrentReportDate, QDate(2026, 11, 2));
  EXPECT_EQ(session().context.CurrentBHANumber, 2);
}

TEST_F(PostWell, TheWindowCountsWhatItProducesAndOffersOnlyWhatWorks) {
  WriteINI(kSettingsFile, "DATABASE", "NEWDAYFLAG", "1");
  PostWellWindow window;
  window.Form_Load();
  EXPECT_TRUE(window.dailyLayoutOptions[1]->isChecked());
  EXPECT_TRUE(window.bhaLayoutOptions[0]->isChecked());
  EXPECT_EQ(window.countLabel->text(), "Report Count: 0");
  window.quickChecks[AllDailyReports]->setChecked(true);
  EXPECT_EQ(window.countLabel->text(), "Report Count: 3");
  window.quickChecks[RotarySteerableReports]->setChecked(true);
  window.quickChecks[BhaGraphicOnlyReports]->setChecked(true);
  EXPECT_EQ(window.reportCount(), 9);
  window.quickChecks[AllDailyReports]->setChecked(false);
  EXPECT_EQ(window.countLabel->text(), "Report Count: 6");
  // "Show Costs" chooses, it does not count.
  window.quickChecks[ShowCosts]->setChecked(true);
  EXPECT_EQ(window.reportCount(), 6);
  EXPECT_EQ(ReadINI(kSettingsFile, "DATABASE", "CostFlag"), "-1");
  EXPECT_EQ(session().reportOptions.ShowCostFlag, -1);

  // The summary page produces what is ticked, and says why it cannot while nothing is.
  EXPECT_FALSE(window.generateButtons[4]->isEnabled());
  EXPECT_FALSE(window.generateButtons[4]->toolTip().isEmpty());
  window.summaryChecks[2]->setChecked(true);
  EXPECT_TRUE(window.generateButtons[4]->isEnabled());
  EXPECT_EQ(Modes(PlanSummaries(window.summaryChoice())), (QVector<qint16>{rptCostDetail}));

  if (qEnvironmentVariableIsSet("KELVANE_KEEP_TEST_OUTPUT")) {
    window.show();
    for (int page = 0; page < 4; ++page) {
      window.tabs->setCurrentIndex(page);
      window.grab().save(test::ShotPath(QString("form9-%1.png").arg(page)));
    }
    window.hide();
  }

  // Selected dates with none selected: said, and nothing runs.
  window.dailyScopeOptions[2]->setChecked(true);
  bool shown = false;
  window.showCombinedReport = [&] { shown = true; };
  window.generateReports(1);
  EXPECT_EQ(messages(), QStringList{"No DATES have been selected"});
  EXPECT_FALSE(shown);
}

}  // namespace
