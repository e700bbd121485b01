// The job charts: the tables behind the ten charts (the BHAs the job really has, the days
// with their depths filled, the job's own length unit, the activity rows rewritten all at
// once) and the report that lays them out.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QSqlQuery>

#include "core/activity/ActivityQueries.h"
#include "core/format/Number.h"
#include "core/session/Session.h"
#include "core/units/UnitSet.h"
#include "core/units/Units.h"
#include "reports/charts/JobCharts.h"
#include "reports/charts/JobChartsReport.h"
#include "reports/dispatch/RunReport.h"
#include "reports/summary/SummaryTables.h"
#include "tests/reports/ChartJobFixture.h"
#include "tests/reports/LayoutCheck.h"
#include "tests/reports/ReportFixtures.h"
#include "ui/report/engine/Fonts.h"
#include "ui/report/engine/PageRenderer.h"

using namespace kelvane;
using namespace kelvane::charts;
using kelvane::test::ChartJob;

namespace {

QVector<double> Values(const reports::ChartSeries& s) {
  QVector<double> out;
  for (const auto& v : s.values) out << (v ? *v : -999.0);
  return out;
}

class JobCharts : public ::testing::Test {
 protected:
  ChartJob job;
};

// The job charts of the job as the dispatcher puts them into the combined report; with
// KELVANE_KEEP_TEST_OUTPUT=folder they are kept there as `pdf` for a look.
QVector<reports::PagePtr> ChartPages(const QString& pdf) {
  QString time;
  ChartsReport() = std::make_shared<JobChartsReport>();
  EXPECT_TRUE(RunReport(rptToCombined, rptJobCharts, time));
  const auto pages = ChartsReport()->pages().pages();
  ChartsReport().reset();
  if (qEnvironmentVariableIsSet("KELVANE_KEEP_TEST_OUTPUT"))
    reports::ExportPdf(pages, qEnvironmentVariable("KELVANE_KEEP_TEST_OUTPUT") + "/" + pdf);
  return pages;
}

// The layout faults and chart label faults of the pages, each named by its page.
QStringList ChartPageFaults(const QVector<reports::PagePtr>& pages) {
  QStringList out;
  for (int p = 0; p < pages.size(); ++p)
    for (const QString& f : test::LayoutFaults(*pages[p]) + test::ChartLabelFaults(*pages[p]))
      out << QStringLiteral("page %1: %2").arg(p + 1).arg(f);
  return out;
}

TEST_F(JobCharts, ChartTheBhasTheJobHasByTheirOwnNumbers) {
  job.bha(1);
  job.bha(2);
  job.bha(4);
  job.activity("2026-11-01", "06:00", "10:00", "Drilling", 1000, 1400, 1);
  job.activity("2026-11-01", "10:00", "12:00", "SLIDING", 1400, 1460, 1);
  job.activity("2026-11-02", "06:00", "11:00", "drilling", 1460, 2000, 2);
  // BHA 4 only slid; rows of a BHA number the job has no record of are not charted.
  job.activity("2026-11-03", "06:00", "08:00", "Sliding", 2000, 2100, 4);
  job.activity("2026-11-03", "08:00", "09:00", "Drilling", 2100, 2500, 3);

  const JobChartTables t = BuildJobChartTables(job.db(), ChartJob::kJob);
  ASSERT_EQ(t.bhas.size(), 3);
  EXPECT_EQ((QVector<int>{t.bhas[0].bha, t.bhas[1].bha, t.bhas[2].bha}), (QVector<int>{1, 2, 4}));

  const auto charts = JobChartData(t);
  ASSERT_EQ(charts.size(), 10);
  EXPECT_EQ(charts[0].rowLabels, (QStringList{"BHA#  1", "BHA#  2", "BHA#  4"}));
  EXPECT_EQ(charts[0].title, "Footage Drilled with BHA");
  EXPECT_EQ(Values(charts[0].series[0]), (QVector<double>{400, 540, 0}));    // rotary
  EXPECT_EQ(Values(charts[0].series[1]), (QVector<double>{60, 0, 100}));     // sliding
  EXPECT_EQ(Values(charts[0].series[2]), (QVector<double>{460, 540, 100}));  // total
  // ROP: rotary, sliding, average; the sliding-only BHA has no rotary rate.
  EXPECT_EQ(Values(charts[1].series[0]), (QVector<double>{100, 108, 0}));
  EXPECT_EQ(Values(charts[1].series[1]), (QVector<double>{30, 0, 50}));
  EXPECT_EQ(Values(charts[1].series[2]), (QVector<double>{460.0 / 6, 108, 50}));
  // Depth out and in per BHA.
  EXPECT_EQ(Values(charts[2].series[0]), (QVector<double>{1460, 2000, 2100}));
  EXPECT_EQ(Values(charts[2].series[1]), (QVector<double>{1000, 1460, 2000}));

  // The totals are those of the charted BHAs: footage, percentages, rates.
  EXPECT_EQ(Values(charts[6].series[0]), (QVector<double>{1100, 160, 940}));
  EXPECT_EQ(charts[6].rowLabels, (QStringList{"Total", "Slide", "Rotary"}));
  EXPECT_NEAR(charts[7].series[0].values[0].value(), 160.0 / 1100 * 100, 1e-9);
  EXPECT_NEAR(charts[8].series[0].values[0].value(), 1100.0 / 13, 1e-9);
  EXPECT_NEAR(charts[9].series[0].values[1].value(), 900.0 / 13, 1e-9);
}

// A BHA's start depth is charted whatever it is, the statistics' preset (100000) and depths
// past it included; a BHA without rows charts 0.
TEST_F(JobCharts, EachBhaStartsAtItsOwnDepthHoweverDeep) {
  for (int b = 1; b <= 4; ++b) job.bha(b);
  job.activity("2026-11-01", "06:00", "10:00", "Drilling", 99000, 100000, 1);
  job.activity("2026-11-02", "06:00", "10:00", "Drilling", 100000, 100400, 2);
  job.activity("2026-11-03", "06:00", "10:00", "Sliding", 120000, 120300, 3);
  const auto charts = JobChartData(BuildJobChartTables(job.db(), ChartJob::kJob));
  EXPECT_EQ(charts[2].series[1].name, "Start Depth");
  EXPECT_EQ(Values(charts[2].series[1]), (QVector<double>{99000, 100000, 120000, 0}));
  EXPECT_EQ(Values(charts[2].series[0]), (QVector<double>{100000, 100400, 120300, 0}));
}

TEST_F(JobCharts, DepthGapsAreFilledFromTheDaysAround) {
  const struct {
    QVector<double> depths, filled;
  } cases[] = {
      {{0, 0, 1200, 0, 1350}, {1200, 1200, 1200, 1200, 1350}},
      {{500, 0, 0}, {500, 500, 500}},
      {{0, 0}, {0, 0}},
      {{100, 250, 0, 400}, {100, 250, 250, 400}},
      {{}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(FillDepthGaps(c.depths), c.filled) << c.depths.size();

  // Five days whose deepest rows end at 0, 0, 1200, 0 and 1350.
  job.bha(1);
  const double depths[] = {0, 0, 1200, 0, 1350};
  for (int d = 0; d < 5; ++d) {
    const QString date = QStringLiteral("2026-11-%1").arg(d + 10);
    const QString code = depths[d] > 0 ? "Drilling" : "Rig Service";
    job.activity(date, "06:00", "07:00", code, depths[d] > 0 ? depths[d] - 100 : 0, depths[d], 1);
  }
  const auto charts = JobChartData(BuildJobChartTables(job.db(), ChartJob::kJob));
  const auto& mdVsDays = charts[4];
  EXPECT_EQ(mdVsDays.title, "Measured Depth vs Days");
  EXPECT_EQ(Values(mdVsDays.series[0]), (QVector<double>{-1200, -1200, -1200, -1200, -1350}));
  EXPECT_EQ(mdVsDays.rowLabels.first(), " 1-2026/11/10");
  EXPECT_EQ(mdVsDays.rowLabels.last(), " 5-2026/11/14");
  // Daily footage: the calendar day's drilling.
  EXPECT_EQ(Values(charts[5].series[0]), (QVector<double>{0, 0, 100, 0, 100}));
}

TEST_F(JobCharts, TheJobsOwnLengthUnitLeavesTheProgramsUnitsAlone) {
  job.bha(1);
  job.activity("2026-11-01", "06:00", "10:00", "Drilling", 300, 420, 1);
  // The program works in feet; the job is in metres.
  units::LoadJobUnitRows({{"LENGTH", 1.0, "ft"}});
  const auto before = units::UnitSets();
  job.exec(
      "INSERT INTO tbljobunits ([JOB ID], Measurement, Unit, Conversion, [Unit Label]) VALUES (?, 'LENGTH', 'm', "
      "'0.3048', 'm')",
      {ChartJob::kJob});
  auto charts = JobChartData(BuildJobChartTables(job.db(), ChartJob::kJob));
  EXPECT_EQ(charts[0].title, "Meters Drilled with BHA");
  EXPECT_EQ(charts[1].yAxisTitle, "ROP m/Hr");
  EXPECT_EQ(charts[6].title, "Meters Drilled Totals");

  QString time;
  ChartsReport() = std::make_shared<JobChartsReport>();
  ASSERT_TRUE(RunReport(rptToCombined, rptJobCharts, time));
  EXPECT_TRUE(units::UnitSets() == before);
  ChartsReport().reset();

  // Factor exactly 1: feet.
  job.exec("UPDATE tbljobunits SET Conversion = '1', [Unit Label] = 'ft'");
  charts = JobChartData(BuildJobChartTables(job.db(), ChartJob::kJob));
  EXPECT_EQ(charts[0].title, "Footage Drilled with BHA");
  EXPECT_EQ(charts[2].yAxisTitle, "Depth (Ft)");
  EXPECT_EQ(charts[8].yAxisTitle, "ROP Ft/Hour");
}

TEST_F(JobCharts, RowRewritesAreAllOrNone) {
  job.bha(1);
  job.activity("2026-11-01", "06:00", "10:00", "Drilling", 1000, 1400, 1);
  job.activity("2026-11-01", "10:00", "12:00", "Sliding", 1400, 1460, 1);
  job.activity("2026-11-01", "12:00", "13:00", "Circulating", 1460, 1460, 0);  // no BHA: left alone
  // A database that refuses the second row's rewrite.
  job.exec(
      "CREATE TRIGGER refuse BEFORE UPDATE ON tbljobdateitems WHEN NEW.[Start Depth] = 1400 "
      "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  EXPECT_THROW(BuildJobChartTables(job.db(), ChartJob::kJob), db::DbError);
  QSqlQuery q = db::Exec(job.db(), "SELECT COUNT(*) FROM tbljobdateitems WHERE [Delta Time] IS NOT NULL");
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toInt(), 0);

  job.exec("DROP TRIGGER refuse");
  BuildJobChartTables(job.db(), ChartJob::kJob);
  q = db::Exec(job.db(),
               "SELECT [Delta Depth], [Delta Time], ROP, CP_DeltaPress, [BHA#] FROM tbljobdateitems "
               "ORDER BY [START TIME]");
  const double expected[][4] = {{400, 4, 100, 400}, {60, 2, 30, 400}};
  for (const auto& e : expected) {
    ASSERT_TRUE(q.next());
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(q.value(i).toDouble(), e[i]) << i;
  }
  ASSERT_TRUE(q.next());
  EXPECT_TRUE(q.value(1).isNull());
}

TEST_F(JobCharts, TheReportLaysTheChartsOnSixLandscapePages) {
  job.bha(1);
  job.bha(2);
  job.bha(4);
  job.activity("2026-11-01", "06:00", "10:00", "Drilling", 1000, 1400, 1);
  job.activity("2026-11-02", "06:00", "08:00", "Sliding", 1400, 1460, 4);
  QString time;
  ChartsReport() = std::make_shared<JobChartsReport>();
  ASSERT_TRUE(RunReport(rptToCombined, rptJobCharts, time)) << platform::Dialogs::history().size();
  auto pages = ChartsReport()->pages().pages();
  ASSERT_EQ(pages.size(), 6);
  for (const auto& p : pages) EXPECT_EQ(p->orientation(), reports::Orientation::Landscape);
  const QString first = test::PageText(*pages[0]);
  for (const char* text : {"JOB NO.:", "KV-7001", "Northfield Energy", "Hartley State 14-2H",
                           "Footage Drilled with BHA", "ROP vs BHA ", "BHA#  4", "Township-Section-Range", "45N-14-3W"})
    EXPECT_TRUE(first.contains(text)) << text;
  const char* titles[] = {"Depth vs BHA ", "Activity Histograph", "Measured Depth vs Days", "Daily Footage",
                          "Footage Drilled Totals"};
  for (int p = 1; p < 6; ++p) EXPECT_TRUE(test::PageText(*pages[p]).contains(titles[p - 1])) << p;
  EXPECT_TRUE(test::PageText(*pages[5]).contains("Time Percent"));
  // The statistics stay behind for the BHA's windows, under the BHA's own number.
  EXPECT_FLOAT_EQ(activity::SummaryTable().bha(4).SlideDepthDrilled, 60);

  // A job without activity hours: the header and the BHA charts only.
  job.exec("DELETE FROM tbljobdateitems");
  ChartsReport() = std::make_shared<JobChartsReport>();
  ASSERT_TRUE(RunReport(rptToCombined, rptJobCharts, time));
  EXPECT_EQ(ChartsReport()->pages().count(), 2);
  ChartsReport().reset();
}

// A chart drawn alone onto a page, its items named as a report's chart control names them, for
// the layout rules.
reports::Page ChartPage(const reports::ChartData& chart, const QRect& box) {
  reports::Page page(15840, 12240);
  QVector<reports::DisplayItem> items;
  reports::DrawChart(chart, box, items);
  for (auto& item : items) page.add(std::move(item).named("MSChart6"));
  return page;
}

TEST_F(JobCharts, AYearOfDaysIsLabelledWithoutOverprinting) {
  const QRect box(0, 0, 14400, 10000);
  for (const int days : {365, 30}) {
    SCOPED_TRACE(days);
    reports::ChartData chart;
    chart.title = "Daily Footage";
    for (int d = 0; d < days; ++d) {
      chart.rowLabels << Str(d + 1) + "-" + QDate(2026, 1, 1).addDays(d).toString("yyyy/MM/dd");
      chart.setValue(0, d, 37);
    }
    chart.series[0].showValueLabels = true;
    chart.series[0].valueFormat = "0";
    const reports::Page page = ChartPage(chart, box);
    QVector<QRect> labels, values;
    for (const auto& item : page.items()) {
      if (item.kind != reports::ItemKind::Text) continue;
      if (item.text.contains("-2026/")) {
        labels << item.rect;
        EXPECT_LE(reports::metrics::TextWidth(item.font, item.text), item.rect.width()) << item.text.toStdString();
        EXPECT_TRUE(box.contains(item.rect)) << item.text.toStdString();
      }
      if (item.text == "37") values << item.rect;
    }
    ASSERT_GT(labels.size(), 5);
    EXPECT_LE(labels.size(), days);
    for (int i = 1; i < labels.size(); ++i) EXPECT_FALSE(labels[i].intersects(labels[i - 1])) << i;
    // A month's bars carry their values; a year's stand too close for a value on each bar, so
    // none carries one (rather than values stacked away from their bars): the axis gives the
    // scale.
    EXPECT_EQ(values.size(), days == 30 ? 30 : 0);
    for (int i = 1; i < values.size(); ++i) EXPECT_FALSE(values[i].intersects(values[i - 1])) << i;
    const QStringList faults = test::ChartLabelFaults(page);
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
  }
  QVector<reports::DisplayItem> items;

  // A few rows keep every label and every value.
  reports::ChartData few;
  for (int b = 1; b <= 3; ++b) few.setValue(0, b - 1, 100 * b);
  few.rowLabels = {"BHA#  1", "BHA#  2", "BHA#  4"};
  few.series[0].showValueLabels = true;
  few.series[0].valueFormat = "#";
  items.clear();
  reports::DrawChart(few, box, items);
  QStringList texts;
  for (const auto& item : items) texts << item.text;
  for (const char* t : {"BHA#  1", "BHA#  2", "BHA#  4", "100", "200", "300"}) EXPECT_TRUE(texts.contains(t)) << t;
}

// The hours per activity code are those of the job's rows grouped by their codes as the
// database compares them: alike but for the letter case of A to Z, a code the first row of
// its group spells; rows without hours count for none, a text for its leading number; codes
// of equal hours in the order of their codes; nothing of another job.
TEST_F(JobCharts, HoursPerCodeGroupTheCodesAsTheDatabaseComparesThem) {
  job.bha(1);
  job.activity("2026-11-01", "06:00", "10:00", "Drilling", 1000, 1400, 1);
  job.activity("2026-11-01", "10:00", "12:00", "SLIDING", 1400, 1460, 1);
  job.activity("2026-11-01", "12:00", "14:00", "drilling", 1460, 1600, 1);
  job.activity("2026-11-01", "14:00", "15:00", "Sliding", 1600, 1630, 1);
  job.activity("2026-11-01", "15:00", "18:00", "Circulating", 1630, 1630, 1);
  job.activity("2026-11-01", "18:00", "21:00", "Trip", 1630, 1630, 1);
  job.activity("2026-11-01", "21:00", "22:00", "Rig Service", 1630, 1630, 1);
  // Rows of no BHA keep the hours stored with them: none, a text, a number, or none at all.
  const auto unassigned = [&](const QVariant& code, const QVariant& hours) {
    job.exec(
        "INSERT INTO tbljobdateitems ([JOB ID], DATE, [START TIME], [END TIME], Code, [Delta Time], [BHA#]) "
        "VALUES (?, '2026-11-02', '06:00', '07:00', ?, ?, 0)",
        {ChartJob::kJob, code, hours});
  };
  unassigned(QVariant(QMetaType(QMetaType::QString)), 2.5);
  unassigned(QString(QLatin1String("")), 1.5);
  unassigned("RIG SERVICE", "1.25 hrs");
  unassigned("Waiting", "weather");
  unassigned("Waiting", QVariant(QMetaType(QMetaType::Double)));
  unassigned("Survey", QVariant(QMetaType(QMetaType::Double)));
  unassigned("Logging", -1.0);
  job.exec(
      "INSERT INTO tbljobdateitems ([JOB ID], DATE, Code, [Delta Time], [BHA#]) VALUES ('OTHER', '2026-11-01', "
      "'Fishing', 40, 1)");

  const JobChartTables t = BuildJobChartTables(job.db(), ChartJob::kJob);
  QVector<CodeHours> grouped;
  QSqlQuery q = db::Exec(job.db(),
                         "SELECT [CODE], SUM([DELTA TIME]) FROM tbljobdateitems WHERE [JOB ID] = ? GROUP BY [CODE] "
                         "HAVING SUM([DELTA TIME]) > 0 ORDER BY SUM([DELTA TIME]), [CODE]",
                         {ChartJob::kJob});
  while (q.next()) grouped.push_back({q.value(0).toString(), q.value(1).toDouble()});
  ASSERT_EQ(grouped.size(), 7);
  ASSERT_EQ(t.activity.size(), grouped.size());
  for (qsizetype i = 0; i < grouped.size(); ++i) {
    EXPECT_EQ(t.activity[i].code, grouped[i].code) << i;
    EXPECT_EQ(t.activity[i].hours, grouped[i].hours) << grouped[i].code.toStdString();
  }
  EXPECT_EQ(t.activity.last().code, "Drilling");
  EXPECT_EQ(t.activity.last().hours, 6);
}

// The charts' tables read the job's activity rows without sorting them: a ten-year job's rows
// sorted went to temporary files beside the post-well pack's spill.
TEST_F(JobCharts, TheJobsRowsAreReadWithoutASort) {
  for (int b = 1; b <= 3; ++b) job.bha(b);
  for (int d = 0; d < 20; ++d)
    for (const char* code : {"Sliding", "Drilling", "Circulating"})
      job.activity(QDate(2026, 11, 1).addDays(d).toString(Qt::ISODate), "06:00", "07:00", code, 1000 + d, 1001 + d,
                   3 - d % 3);
  QStringList sorted;
  sqlite3* handle = db::NativeHandle(job.db());
  sqlite3_trace_v2(
      handle, SQLITE_TRACE_PROFILE,
      [](unsigned, void* list, void* statement, void*) {
        auto* stmt = static_cast<sqlite3_stmt*>(statement);
        const QString sql = QString::fromUtf8(sqlite3_sql(stmt));
        if (sql.contains("tbljobdateitems", Qt::CaseInsensitive) &&
            sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_SORT, 0))
          static_cast<QStringList*>(list)->append(sql);
        return 0;
      },
      &sorted);
  const JobChartTables t = BuildJobChartTables(job.db(), ChartJob::kJob);
  sqlite3_trace_v2(handle, 0, nullptr, nullptr);
  EXPECT_TRUE(sorted.isEmpty()) << sorted.join("\n").toStdString();
  ASSERT_EQ(t.bhas.size(), 3);
  EXPECT_EQ(t.days.size(), 20);
  EXPECT_EQ(t.activity.size(), 3);
}

// Rows entered without their derived values (a job file's, an older program's): the charts
// write them, and the summaries built for the report show them as stored and stay built for
// the next report of a pack, which then has no whole-job build to make again.
TEST_F(JobCharts, TheSummariesBuiltForTheChartsShowTheDerivedRowsAndStay) {
  job.bha(1);
  job.bha(2);
  job.activity("2026-11-01", "06:00", "10:00", "Drilling", 1000, 1400, 1);
  job.activity("2026-11-01", "10:00", "12:00", "Sliding", 1400, 1460, 1);
  job.activity("2026-11-02", "06:00", "11:00", "Drilling", 1460, 2000, 2);
  QString time;
  ChartsReport() = std::make_shared<JobChartsReport>();
  ASSERT_TRUE(RunReport(rptToCombined, rptJobCharts, time));
  ChartsReport().reset();
  const QSqlDatabase db = db::Open(job.path());
  EXPECT_TRUE(summary::WholeJobSummariesKept(db, ChartJob::kJob));
  QSqlQuery q = db::Exec(db, "SELECT [BHA#], TRotaryDepth, TSlideDepth FROM temp.QBHASUMMARY ORDER BY [BHA#]");
  QList<QList<double>> rows;
  while (q.next()) rows << QList<double>{q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toDouble()};
  EXPECT_EQ(rows, (QList<QList<double>>{{1, 400, 60}, {2, 540, 0}}));
}

// A long job's BHA charts: three labelled series over hundreds of bars. No value is stacked up
// away from its bar, over the title or the page above the chart: a value stands on its own bar
// or not at all, and as most of them find no room there, the series show none. The bars keep
// their own scale, which the value axis gives.
TEST_F(JobCharts, HundredsOfBarsKeepTheirValuesInsideThePlot) {
  for (const bool bars : {true, false}) {
    reports::ChartData chart;
    chart.type = bars ? reports::ChartType::Bar2D : reports::ChartType::Line2D;
    chart.title = "Footage Drilled with BHA";
    chart.yAxisTitle = "Footage";
    for (int b = 0; b < 600; ++b) {
      chart.rowLabels << "BHA# " + Str(b + 1);
      chart.setValue(0, b, 160 + (b % 3) * 40);
      chart.setValue(1, b, 80 + (b % 2) * 13);
      chart.setValue(2, b, 240 + (b % 5) * 9);
    }
    for (auto& series : chart.series) {
      series.showValueLabels = true;
      series.valueFormat = "#";
    }
    const QRect box(0, 3000, 14400, 5000);
    const reports::Page page = ChartPage(chart, box);
    QRect title, plot;
    QVector<QRect> values;
    QStringList axis;
    for (const auto& item : page.items()) {
      if (item.kind == reports::ItemKind::Text && item.text == chart.title) title = item.rect;
      else if (item.kind == reports::ItemKind::Text && item.rect.right() < box.left() + 1500) axis << item.text;
      else if (item.kind == reports::ItemKind::Text && !item.text.isEmpty() && !item.text.startsWith("BHA#") &&
               item.text != chart.yAxisTitle)
        values << item.rect;
      if (item.kind == reports::ItemKind::Rect && item.penWidth == 15 && plot.isNull()) plot = item.rect;
    }
    ASSERT_FALSE(plot.isNull());
    EXPECT_EQ(values.size(), 0) << bars;
    const QStringList faults = test::ChartLabelFaults(page);
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
    for (int i = 0; i < values.size(); ++i) {
      ASSERT_TRUE(plot.contains(values[i])) << bars << " value " << i;
      EXPECT_FALSE(values[i].intersects(title)) << i;
      for (int j = i + 1; j < values.size(); ++j) ASSERT_FALSE(values[i].intersects(values[j])) << i << " " << j;
    }
    // The value axis is that of the values, not stretched to make room for all the labels.
    EXPECT_TRUE(axis.contains("300")) << axis.join(' ').toStdString();
    EXPECT_FALSE(axis.contains("1000")) << axis.join(' ').toStdString();
  }
}

// A job of 15 BHAs: every bar of the footage and rate charts carries its value on its own end,
// rotary, sliding and total alike, and no value prints over a bar or another value.
TEST_F(JobCharts, FifteenBhasLabelEveryBarWithoutOverprinting) {
  QStringList expected;
  for (int b = 1; b <= 15; ++b) {
    job.bha(b);
    const double top = 1000.0 * b;
    const double rotary = 1000 + 10 * b, slide = 150 + b;
    const QString day = QDate(2026, 11, 1).addDays(b).toString(Qt::ISODate);
    job.activity(day, "00:00", "10:00", "Drilling", top, top + rotary, b);
    job.activity(day, "10:00", "12:00", "Sliding", top + rotary, top + rotary + slide, b);
    expected << QString::number(rotary) << QString::number(slide) << QString::number(rotary + slide);
  }
  const auto pages = ChartPages("charts-15-bhas.pdf");
  ASSERT_EQ(pages.size(), 6);
  QStringList footage;
  for (const auto& item : pages[0]->items())
    if (item.kind == reports::ItemKind::Text && item.name == QLatin1String("MSChart1")) footage << item.text;
  for (const QString& value : expected) EXPECT_TRUE(footage.contains(value)) << value.toStdString();
  const QStringList faults = ChartPageFaults(pages);
  EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
}

// A job of ten years: 120 BHAs over 3,650 days, each day rotating and sliding. No value of the
// job charts stands away from its bar or point (piled over other bars, in towers over the
// depth line) nor over another bar; where most values of a series find no place on their own
// bars (the daily footage of 3,650 days), the series shows none and its axis gives the scale.
TEST_F(JobCharts, ATenYearJobsValuesStandOnTheirOwnBarsOrAreLeftToTheAxis) {
  constexpr int kBhas = 120, kDays = 3650;
  {
    db::Transaction t(job.db());
    for (int b = 1; b <= kBhas; ++b) job.bha(b);
    double depth = 1200;
    for (int d = 0; d < kDays; ++d) {
      const int bha = 1 + d * kBhas / kDays;
      const QString day = QDate(2016, 1, 1).addDays(d).toString(Qt::ISODate);
      // Days of drilling at rates that wander, and now and then a day without any.
      if (d % 11 == 5) continue;
      const double rotary = 40 + (d * 37) % 160, slide = 5 + (d * 13) % 40;
      job.activity(day, "06:00", "16:00", "Drilling", depth, depth + rotary, bha);
      job.activity(day, "16:00", "20:00", "Sliding", depth + rotary, depth + rotary + slide, bha);
      depth += rotary + slide;
    }
    t.commit();
  }
  const auto pages = ChartPages("charts-ten-years.pdf");
  ASSERT_EQ(pages.size(), 6);
  const QStringList faults = ChartPageFaults(pages);
  EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults\n" << faults.mid(0, 40).join('\n').toStdString();
  // The daily footage: no carpet of values, the scale on the axis.
  QStringList values, axis;
  QRect plot;
  for (const auto& item : pages[4]->items())
    if (item.name == QLatin1String("MSChart6") && item.kind == reports::ItemKind::Rect && item.penWidth == 15)
      plot = item.rect;
  ASSERT_FALSE(plot.isNull());
  for (const auto& item : pages[4]->items()) {
    if (item.name != QLatin1String("MSChart6") || item.kind != reports::ItemKind::Text) continue;
    if (plot.contains(item.rect)) values << item.text;
    else if (item.rect.right() < plot.left()) axis << item.text;
  }
  EXPECT_TRUE(values.isEmpty()) << values.size() << " values over the daily bars";
  EXPECT_GE(axis.size(), 3) << axis.join(' ').toStdString();
}

// BHAs without an activity row yet: "Depth vs BHA" charts 0 in and 0 out for each, and the two
// labels of a BHA do not print over each other.
TEST_F(JobCharts, DepthsOfBhasWithoutRowsDoNotOverprint) {
  for (int b = 1; b <= 3; ++b) job.bha(b);
  const auto pages = ChartPages("charts-bhas-without-rows.pdf");
  ASSERT_EQ(pages.size(), 2);
  int zeros = 0;
  for (const auto& item : pages[1]->items())
    if (item.kind == reports::ItemKind::Text && item.name == QLatin1String("MSChart3") && item.text == "0") ++zeros;
  EXPECT_GE(zeros, 6);
  const QStringList faults = ChartPageFaults(pages);
  EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
}

}  // namespace
