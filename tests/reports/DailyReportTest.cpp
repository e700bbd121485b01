// The daily report family: the daily report with its casing list, the day's figures and
// texts, the header values it prints, and the cost reports.

#include <gtest/gtest.h>

#include <QProcess>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "core/activity/ActivityQueries.h"
#include "core/db/Database.h"
#include "core/format/Format.h"
#include "core/schema/Template.h"
#include "core/session/Session.h"
#include "core/settings/Settings.h"
#include "core/units/UnitSet.h"
#include "platform/Dialogs.h"
#include "reports/common/CommonReport.h"
#include "reports/daily/DailyReport.h"
#include "reports/daily/DailyReportLayout2.h"
#include "reports/daily/DailySubReports.h"
#include "reports/daily/DayCostSheetReport.h"
#include "reports/daily/ReportDayRows.h"
#include "reports/dispatch/RunReport.h"
#include "reports/summary/SummaryTables.h"
#include "tests/reports/LayoutCheck.h"
#include "tests/reports/ReportFixtures.h"
#include "tests/support/SecondProgram.h"
#include "tests/support/TestSupport.h"
#include "ui/report/engine/PageRenderer.h"

using namespace kelvane;
using namespace kelvane::reports;
using platform::Dialogs;
using units::Quantity;

namespace {

// One job (report time 0600) on its third day of drilling with BHA 3, the casing set so far
// and the day's cost lines; a second job shares the dates.
const QStringList kJobRows = {
    "INSERT INTO tblJOB ([Job ID], Company, Location, [Rig Name], Field, [State/Province], [County/Parish], "
    "Country, [API JOB #], WorkOrder, UNUSEDSTR2, Township, SECTION, Range, [REPORT TIME]) VALUES ('KV-2417', "
    "'Northfield Energy', 'Reeves County', 'Patterson 512', 'Delaware Basin', 'Texas', 'Reeves', 'USA', "
    "'42-389-33012', 'WO-5531', 'Hartley State 14-2H', '45N', '14', '3W', '0600')",
    "INSERT INTO tblJOB ([Job ID], Company, [REPORT TIME]) VALUES ('OTHER', 'Someone Else', '0600')",
    "INSERT INTO tbljobdate ([Job ID], [Date], DD1, DD2, Mwd1, MWD2, [Directional Company], [Tool Pusher], "
    "[Company Rep], [Inc Inc], [Azimuth In], [Inc Out], [Azimuth Out], [General Comment]) VALUES ('KV-2417', "
    "'2026-03-11', 'R. Castillo', 'J. Park', 'M. Oduya', 'T. Lind', 'Kelvane Directional', 'S. Brandt', "
    "'D. Whitaker', 12.4, 181.5, 18.9, 183.2, 'Drilled ahead in the build section with BHA 3. Slid 55 ft to hold "
    "the build rate; surveys on plan. No losses.')",
    "INSERT INTO tbljobdate ([Job ID], [Date]) VALUES ('KV-2417', '2026-03-09')",
    "INSERT INTO tbljobdate ([Job ID], [Date]) VALUES ('KV-2417', '2026-03-10')",
    "INSERT INTO tbljobdate ([Job ID], [Date]) VALUES ('KV-2417', '2026-03-12')",
    "INSERT INTO tblBHAINFO ([Job no ID], [BHA #]) VALUES ('KV-2417', 2), ('KV-2417', 3)",
    "INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No], [Cost Group], [Serial Number], Description) VALUES "
    "('KV-2417', 3, 1, 'Bits', 'B-7731', '8 3/4 PDC Bit'), ('KV-2417', 3, 2, 'Motors', 'M-220', '6 3/4 Motor 1.5 deg'), "
    "('KV-2417', 3, 3, 'MWD', 'T-88', 'MWD Pulser'), ('KV-2417', 2, 1, 'Bits', 'B-7001', 'Tricone')",
    "INSERT INTO tblJobCasing ([JOB ID], Size, OD, ID, Weight, [Top Depth], [Set Depth], Run_AFTER_BHA_no) VALUES "
    "('KV-2417', '13 3/8', 13.375, 12.415, 54.5, 0, 1850, 0), ('KV-2417', '9 5/8', 9.625, 8.835, 40, 0, 6120, 2), "
    "('KV-2417', '7', 7, 6.276, 26, 0, 9800, 4)",
    "INSERT INTO TblJobCost ([JOB ID], [GROUP], [ITEM IDENTIFIER], [IDENTIFIER DESCRIPTION], [CHARGE METHOD], UNITS, "
    "[CHARGE TO APPLY], [MAXIMUM CHARGE], [Minimum Charge], PRICE, Date, Memo) VALUES "
    "('KV-2417', 'Personnel', 'DD-DAY', 'Directional driller day rate', 'Day', 2, 1450, 0, 0, 2900, '2026-03-11', "
    "'Two hands'), "
    "('KV-2417', 'Equipment', 'MTR-675', 'Mud motor rental', 'Day', 1, 1200, 0, 0, 1200, '2026-03-11', NULL), "
    "('KV-2417', 'Equipment', 'MWD-K', 'MWD kit', 'Day', 1, 2100, 0, 0, 2100, '2026-03-10', NULL), "
    "('KV-2417', 'Transport', 'TRK', 'Trucking', 'Each', 3, 400, 1000, 0, 1000, '2026-03-09', NULL), "
    "('OTHER', 'Personnel', 'X-1', 'Other job line', 'Day', 1, 999, 0, 0, 999, '2026-03-11', NULL)",
};

// The activity rows: the report day of 2026-03-11 at 0600 runs from 06:00 on the 10th to
// 06:00 on the 11th; one row before and one after it.
QString Row(const char* date, const char* start, const char* end, const char* code, double sd, double ed, int bha,
            const char* comment, double flow = 0) {
  return QStringLiteral(
             "INSERT INTO tbljobdateitems ([JOB ID], DATE, [START TIME], [END TIME], Code, [Start Depth], [End Depth], "
             "[BHA#], Comment, FLOWRATE, WOB, RPM, [RAB WT], [PICK UP WT], [SLACK OFF WT], SPM, [Analine Pt], "
             "[Mud Type], [Mud Wt], Viscosity, [Plastic Viscosity], [Yield Point], Solid, Clorides, "
             "[Bottom Hole Temperature], [Flow Temperature], Sand, [Fluid Loss], OilPercent, PH, GAS) VALUES "
             "('KV-2417', '%1', '%2', '%3', '%4', %5, %6, %7, '%8', %9, '18', 65, 142, 168, 121, 120, 2850, "
             "'WBM', 9.65, 46, 14, 12, 6.5, 42000, 168.4, 121.25, 0.25, 5.8, 0, 9.2, 12)")
      .arg(date, start, end, code)
      .arg(sd)
      .arg(ed)
      .arg(bha)
      .arg(comment)
      .arg(flow);
}

QStringList DayRows() {
  return {Row("2026-03-10", "04:00", "06:00", "Drilling", 8380, 8450, 3, "before the report day", 540),
          Row("2026-03-10", "06:00", "07:30", "Drilling", 8450, 8542, 3, "Rotate ahead", 560),
          Row("2026-03-10", "07:30", "08:00", "MWD Survey", 8542, 8542, 3, "Survey at 8480 ft: 14.1 inc 182.0 azm", 0),
          Row("2026-03-10", "08:00", "09:45", "Sliding", 8542, 8575, 3, "Slide 33 ft at 30L", 520),
          Row("2026-03-10", "09:45", "12:00", "Drilling", 8575, 8702, 3, "Rotate ahead", 560),
          Row("2026-03-10", "12:00", "12:30", "Rig Service", 8702, 8702, 3, "Service top drive", 0),
          Row("2026-03-10", "12:30", "17:00", "Drilling", 8702, 8930, 3,
              "Rotate ahead; lost 50 psi at 8810 ft, checked surface equipment, all in order", 565),
          Row("2026-03-10", "17:00", "18:00", "Sliding", 8930, 8952, 3, "Slide 22 ft at 15R", 515),
          Row("2026-03-10", "18:00", "23:30", "Drilling", 8952, 9210, 3, "Rotate ahead", 560),
          Row("2026-03-10", "23:30", "24:00", "Circulating", 9210, 9210, 3, "Circulate bottoms up", 580),
          Row("2026-03-11", "00:00", "02:00", "Drilling", 9210, 9305, 3, "Rotate ahead", 560),
          Row("2026-03-11", "02:00", "06:00", "Drilling", 9305, 9480, 0, "Rotate ahead", 570),
          Row("2026-03-11", "06:00", "08:00", "Drilling", 9480, 9560, 3, "the next report day", 560)};
}

void SetOilfieldUnits(float length = 1, float od = 1, float weight = 1) {
  units::UnitSet& u = units::UnitSets()[1];
  for (Quantity q : units::kAllQuantities) u.SetFactor(q, 1);
  u.SetFactor(Quantity::LENGTH, length);
  u.SetFactor(Quantity::OD, od);
  u.SetFactor(Quantity::WEIGHT, weight);
  u.SetUnitName(Quantity::WEIGHT, length == 1 ? "Lbs" : "Kg");
  u.SetUnitName(Quantity::LENGTH, length == 1 ? "Ft" : "M");
  u.SetUnitName(Quantity::DENSITY, "ppg");
}

class DailyFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    folders_.create();
    path_ = folders_.program() + "/qzxmast.mdb";
    schema::CreateBlankJobDatabase(path_);
    QSqlDatabase db = db::Open(path_);
    for (const QString& sql : kJobRows + DayRows()) db::Exec(db, sql);
    ResetSession();
    SessionContext& c = session().context;
    c.JobDatabasePath = path_;
    c.CurrentJobID = "KV-2417";
    c.CurrentBHANumber = 3;
    c.CurrentReportDate = QDate(2026, 3, 11);
    SetOilfieldUnits();
    WriteINI(kSettingsFile, "DATABASE", "CostFlag", "-1");
    Dialogs::script({});
    Dialogs::clearHistory();
  }
  void TearDown() override {
    ChartsReport().reset();
    db::Close(path_);
    ResetSession();
  }

  // The start window's road: the day's statistics into entry 199, then the dispatcher.
  std::shared_ptr<Report> runDaily(QString time = "0600") {
    session().context.ReportTime = time;
    activity::SummaryTable().reportDay() =
        activity::ReportDayActivityStats(db::Open(path_), "KV-2417", session().context.CurrentReportDate, time);
    ChartsReport() = std::make_shared<Report>("combined");
    EXPECT_TRUE(RunReport(rptToCombined, rptDaily, time)) << messages().join("\n").toStdString();
    return ChartsReport();
  }
  // The job without its cost lines, the 11th its last day: the day today's report prints.
  QSqlDatabase withoutCosts() {
    QSqlDatabase db = db::Open(path_);
    db::Exec(db, "DELETE FROM TblJobCost WHERE [JOB ID] = 'KV-2417'");
    db::Exec(db, "DELETE FROM tbljobdate WHERE [Date] > '2026-03-11'");
    return db;
  }
  // A report through the dispatcher on the report day, as the start window asks for it; its
  // pages are kept as `pdf`.pdf when KELVANE_KEEP_TEST_OUTPUT names a folder.
  QVector<PagePtr> dispatch(qint16 mode, const QString& pdf) {
    QString time = "0600";
    session().context.ReportTime = time;
    activity::SummaryTable().reportDay() =
        activity::ReportDayActivityStats(db::Open(path_), "KV-2417", session().context.CurrentReportDate, time);
    ChartsReport() = std::make_shared<Report>("combined");
    EXPECT_TRUE(RunReport(rptToCombined, mode, time)) << mode << messages().join("\n").toStdString();
    QVector<PagePtr> pages = ChartsReport()->pages().pages();
    if (qEnvironmentVariableIsSet("KELVANE_KEEP_TEST_OUTPUT")) {
      EXPECT_TRUE(ExportPdf(pages, qEnvironmentVariable("KELVANE_KEEP_TEST_OUTPUT") + "/" + pdf + ".pdf"));
    }
    return pages;
  }
  // The day cost sheet of `day`, as the job window's button prints it.
  QVector<PagePtr> daySheet(const QDate& day) {
    daily::DayCostSheetReport sheet;
    const auto source = daily::DayCostSheetSource("KV-2417", day);
    sheet.dataControl.databaseName = path_;
    sheet.dataControl.recordSource = source.sql;
    sheet.dataControl.parameters = source.parameters;
    session().context.CurrentReportDate = day;
    sheet.Run();
    return sheet.pages().pages();
  }
  // The texts a control printed on the pages, in order.
  static QStringList Named(const QVector<PagePtr>& pages, const QString& name) {
    QStringList texts;
    for (const PagePtr& page : pages)
      for (const auto& item : page->items())
        if (item.kind == ItemKind::Text && item.name.compare(name, Qt::CaseInsensitive) == 0) texts << item.text;
    return texts;
  }
  QStringList messages() const {
    QStringList out;
    for (const auto& r : Dialogs::history())
      if (r.kind == "MsgBox") out << r.text;
    return out;
  }
  static QString Beside(const Page& page, const QString& caption) {
    // The text printed right of a caption on the same line.
    const auto found = page.findText(caption);
    if (found.isEmpty()) return "<no " + caption + ">";
    const QRect at = found[0]->rect;
    const DisplayItem* best = nullptr;
    for (const auto& item : page.items()) {
      if (item.kind != ItemKind::Text || item.rect.top() != at.top() || item.rect.left() <= at.left()) continue;
      if (!best || item.rect.left() < best->rect.left()) best = &item;
    }
    return best ? best->text : QString();
  }

  kelvane::test::IsolatedFolders folders_;
  QString path_;
};

}  // namespace

TEST_F(DailyFixture, DailyReportPrintsTheReportDay) {
  const auto combined = runDaily();
  ASSERT_EQ(combined->pageCount(), 1);
  const Page& page = *combined->pages().page(0);
  const QStringList texts = page.texts();
  const QString all = texts.join('|');

  EXPECT_TRUE(texts.contains("From Tuesday, March 10, 2026 at 0600 to Wednesday, March 11, 2026 at 0600"))
      << all.toStdString();
  EXPECT_TRUE(texts.contains("Hartley State 14-2H"));
  EXPECT_EQ(Beside(page, "Report Time:"), "0600");
  EXPECT_TRUE(texts.contains("3 of 4"));
  EXPECT_TRUE(texts.contains("Township-Section-Range") && texts.contains("45N-14-3W"));
  // The day's figures: 1030 ft in 19.25 rotary and 2.75 slide hours.
  EXPECT_EQ(Beside(page, "Start Depth"), "8450.00");
  EXPECT_EQ(Beside(page, "End Depth"), "9480.00");
  EXPECT_EQ(Beside(page, "Total Drilled:"), "1030.00");
  EXPECT_EQ(Beside(page, "Total Drilled Sliding:"), "55.00");
  EXPECT_EQ(Beside(page, "Slide Hours:"), "2.75");
  EXPECT_EQ(Beside(page, "Avg. Slide ROP:"), "20.00");
  // The latest row has no BHA: the one before it is in the hole.
  EXPECT_TRUE(texts.contains("BHA # 3:8 3/4 PDC Bit, 6 3/4 Motor 1.5 deg, MWD Pulser"));
  EXPECT_EQ(Beside(page, "Weight"), "9.65 ppg");
  EXPECT_EQ(Beside(page, "BHT°"), "168.4");
  EXPECT_EQ(Beside(page, "Flow T°"), "121.3");
  EXPECT_EQ(Beside(page, "SPP"), "2850");
  EXPECT_TRUE(texts.contains("0 - 580"));  // survey and service rows pump nothing
  // Casing run before BHA 3, in the job's units.
  EXPECT_TRUE(texts.contains("Lbs/Ft"));
  EXPECT_TRUE(texts.contains("13 3/8") && texts.contains("9 5/8") && !texts.contains("7"));
  EXPECT_TRUE(texts.contains(" 6120.00"));
  // Costs of the day and of the job so far, the other job's line left out.
  EXPECT_TRUE(texts.contains("$4,100.00"));
  EXPECT_TRUE(texts.contains("$7,200.00"));
  // Eleven rows of the report day, in time order, not the rows either side.
  EXPECT_FALSE(all.contains("before the report day"));
  EXPECT_FALSE(all.contains("the next report day"));
  EXPECT_EQ(page.findText("Rotate ahead").size(), 5);
  EXPECT_TRUE(texts.contains("10-Mar-26") && texts.contains("11-Mar-26"));
  EXPECT_LT(page.findText("06:00")[0]->rect.top(), page.findText("Circulate bottoms up")[0]->rect.top());
  EXPECT_TRUE(texts.contains("Daily Report for JOB#: KV-2417 - Page  1 of ")) << all.toStdString();
  EXPECT_TRUE(messages().isEmpty()) << messages().join("\n").toStdString();
  EXPECT_EQ(reports::CommonReport::SavedOrientation(), 1);

  // Rows shaded white, pale yellow, white …
  QVector<QColor> fills;
  for (const QString text : {"Rotate ahead", "Survey at 8480 ft: 14.1 inc 182.0 azm", "Slide 33 ft at 30L"}) {
    const QRect r = page.findText(text)[0]->rect;
    for (const auto& item : page.items())
      if (item.kind == ItemKind::Rect && item.rect.contains(r.topLeft()) && item.fill.isValid()) {
        fills << item.fill;
        break;
      }
  }
  ASSERT_EQ(fills.size(), 3);
  EXPECT_EQ(fills[0], QColor(Qt::white));
  EXPECT_EQ(fills[1], QColor(0xFF, 0xFF, 0xC0));
  EXPECT_EQ(fills[2], QColor(Qt::white));

  if (qEnvironmentVariableIsSet("KELVANE_KEEP_TEST_OUTPUT")) {
    const QString out = qEnvironmentVariable("KELVANE_KEEP_TEST_OUTPUT") + "/daily-report.pdf";
    ASSERT_TRUE(ExportPdf(combined->pages().pages(), out));
  }
}

// A job past 100,000 ft: the day's depths print whole, beside their captions and inside their
// boxes, in the job's length unit and whichever window worked out the day's figures.
struct DeepCase {
  const char* name;
  activity::StatsVariant variant;
  float lengthFactor;  // of the job's length unit, to feet
  const char* startDepth;
  const char* endDepth;
};
class DeepJob : public DailyFixture, public ::testing::WithParamInterface<DeepCase> {};

TEST_P(DeepJob, TheDaysDepthsPrintWholeBesideTheirCaptions) {
  // The day's rows 110,000 ft deeper, stored in the job's unit.
  db::Exec(db::Open(path_),
           "UPDATE tbljobdateitems SET [Start Depth] = ([Start Depth] + 110000) * ?, "
           "[End Depth] = ([End Depth] + 110000) * ?",
           {GetParam().lengthFactor, GetParam().lengthFactor});
  SetOilfieldUnits(GetParam().lengthFactor);
  QString time = "0600";
  session().context.ReportTime = time;
  activity::SummaryTable().reportDay() = activity::ReportDayActivityStats(
      db::Open(path_), "KV-2417", session().context.CurrentReportDate, time, nullptr, GetParam().variant);
  ChartsReport() = std::make_shared<Report>("combined");
  ASSERT_TRUE(RunReport(rptToCombined, rptDaily, time)) << messages().join("\n").toStdString();
  const Page& page = *ChartsReport()->pages().page(0);
  EXPECT_EQ(Beside(page, "Start Depth"), GetParam().startDepth);
  EXPECT_EQ(Beside(page, "End Depth"), GetParam().endDepth);
  QStringList faults;
  for (const QString& f : test::LayoutFaults(page))
    if (f.contains("Depth")) faults << f;
  EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
  if (qEnvironmentVariableIsSet("KELVANE_KEEP_TEST_OUTPUT")) {
    ASSERT_TRUE(ExportPdf(ChartsReport()->pages().pages(), qEnvironmentVariable("KELVANE_KEEP_TEST_OUTPUT") +
                                                               "/daily-report-deep-" + GetParam().name + ".pdf"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Variants, DeepJob,
    ::testing::Values(DeepCase{"feet", activity::StatsVariant::Reference, 1, "118450.00", "119480.00"},
                      DeepCase{"feet_jobwindow", activity::StatsVariant::JobWindow, 1, "118450.00", "119480.00"},
                      // A unit of a twelfth of a foot: the same depths in seven figures.
                      DeepCase{"inches", activity::StatsVariant::Reference, 12, "1421400.00", "1433760.00"}),
    [](const ::testing::TestParamInfo<DeepCase>& info) { return std::string(info.param.name); });

TEST_F(DailyFixture, ReportTimeUnsetMeansTheCalendarDay) {
  const auto combined = runDaily("____");
  const QStringList texts = combined->pages().page(0)->texts();
  EXPECT_TRUE(texts.contains("From Wednesday, March 11, 2026 at 0000 to Wednesday, March 11, 2026 at 2400"));
  const QString all = texts.join('|');
  EXPECT_TRUE(all.contains("the next report day"));
  EXPECT_FALSE(all.contains("Circulate bottoms up"));
}

TEST_F(DailyFixture, CostFlagOffHidesTheCostsAndAnEmptyDayPrintsNoFigures) {
  WriteINI(kSettingsFile, "DATABASE", "CostFlag", "0");
  session().context.CurrentReportDate = QDate(2026, 3, 20);
  const auto combined = runDaily();
  const Page& page = *combined->pages().page(0);
  const QStringList texts = page.texts();
  EXPECT_FALSE(texts.contains("Daily Cost"));
  EXPECT_FALSE(texts.join('|').contains('$'));
  EXPECT_EQ(Beside(page, "Start Depth"), "N/A");
  EXPECT_EQ(Beside(page, "Avg. Rotary ROP:"), "NA");
  EXPECT_EQ(Beside(page, "Percent Slide:"), "NA");
  EXPECT_TRUE(texts.contains("N/A"));  // no BHA in the hole
  EXPECT_TRUE(texts.contains("5 of 4"));
  EXPECT_EQ(session().reportOptions.ShowCostFlag, 0);
}

// Another program's write to the job database: a statement run by a second program.
KELVANE_SECOND_PROGRAM_ROLE(RunsAStatement) {
  db::Exec(db::Open(arguments.at(0)), arguments.at(1));
  return 0;
}

static void AnotherProgramWrites(const QString& path, const char* sql) {
  test::SecondProgram other("RunsAStatement", {path, QString::fromUtf8(sql)});
  EXPECT_EQ(other.finish(), 0) << other.errors().toStdString();
}

// The "n of m" of a daily report: the day's place among the job's days by date (whatever the
// order they were entered in) and their number, however the days change between two reports:
// added or deleted here or by another program, changed in a transaction not yet committed (and
// then undone), another job's days added.
TEST_F(DailyFixture, DayCountFollowsTheJobsDaysAsTheyChange) {
  const QSqlDatabase db = db::Open(path_);
  const auto count = [&](const char* day) {
    return daily::DayCountText(db, "KV-2417", QDate::fromString(day, Qt::ISODate));
  };
  const auto anotherProgram = [&](const char* sql) { AnotherProgramWrites(path_, sql); };
  std::optional<db::Transaction> open;
  struct Step {
    const char* what;
    std::function<void()> change;
    std::vector<std::pair<const char*, const char*>> counts;  // day, its count
  };
  const Step steps[] = {
      {"as entered, out of order",
       [] {},
       {{"2026-03-09", "1 of 4"}, {"2026-03-11", "3 of 4"}, {"2026-03-12", "4 of 4"}, {"2026-03-20", "5 of 4"}}},
      {"a day added before the first",
       [&] { db::Exec(db, "INSERT INTO tbljobdate ([Job ID], [Date]) VALUES ('KV-2417', '2026-03-01')"); },
       {{"2026-03-01", "1 of 5"}, {"2026-03-11", "4 of 5"}}},
      {"a day deleted",
       [&] { db::Exec(db, "DELETE FROM tbljobdate WHERE [Job ID] = 'KV-2417' AND [Date] = '2026-03-10'"); },
       {{"2026-03-10", "5 of 4"}, {"2026-03-11", "3 of 4"}}},
      {"days added by another program",
       [&] {
         anotherProgram(
             "INSERT INTO tbljobdate ([Job ID], [Date]) VALUES ('KV-2417', '2026-03-13'), "
             "('KV-2417', '2026-03-05')");
       },
       {{"2026-03-05", "2 of 6"}, {"2026-03-11", "4 of 6"}, {"2026-03-13", "6 of 6"}}},
      {"another job's day",
       [&] { anotherProgram("INSERT INTO tbljobdate ([Job ID], [Date]) VALUES ('OTHER', '2026-03-02')"); },
       {{"2026-03-11", "4 of 6"}}},
      {"a day added, not yet committed",
       [&] {
         open.emplace(db);
         db::Exec(db, "INSERT INTO tbljobdate ([Job ID], [Date]) VALUES ('KV-2417', '2026-03-07')");
       },
       {{"2026-03-07", "3 of 7"}, {"2026-03-11", "5 of 7"}}},
      {"that change undone", [&] { open.reset(); }, {{"2026-03-07", "7 of 6"}, {"2026-03-11", "4 of 6"}}},
      {"a day moved by another program",
       [&] { anotherProgram("UPDATE tbljobdate SET [Date] = '2026-03-30' WHERE [Date] = '2026-03-01'"); },
       {{"2026-03-05", "1 of 6"}, {"2026-03-11", "3 of 6"}, {"2026-03-30", "6 of 6"}}},
      {"a second record of a date, a time given: the date counts at its first",
       [&] { db::Exec(db, "INSERT INTO tbljobdate ([Job ID], [Date]) VALUES ('KV-2417', '2026-03-11 06:00:00')"); },
       {{"2026-03-11", "3 of 7"}, {"2026-03-12", "5 of 7"}}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    for (const auto& [day, expected] : step.counts) EXPECT_EQ(count(day), expected) << day;
  }
  db::Exec(db, "DELETE FROM tbljobdate WHERE [Job ID] = 'KV-2417'");
  EXPECT_EQ(count("2026-03-11"), "");  // a job without days prints no count
}

// The legal location every daily report prints follows the job record as it changes between
// two reports: here, by another program, in a transaction not yet committed and then undone,
// and another job's.
TEST_F(DailyFixture, LegalLocationFollowsTheJobRecordAsItChanges) {
  const QSqlDatabase db = db::Open(path_);
  const auto legal = [&](const char* job = "KV-2417") {
    const LegalLocationCaption l = daily::JobLegalLocation(db, job);
    return l.heading + ": " + l.text;
  };
  const auto anotherProgram = [&](const char* sql) { AnotherProgramWrites(path_, sql); };
  std::optional<db::Transaction> open;
  struct Step {
    const char* what;
    std::function<void()> change;
    const char* expected;
  };
  const Step steps[] = {
      {"as entered", [] {}, "Township-Section-Range: 45N-14-3W"},
      {"changed here", [&] { db::Exec(db, "UPDATE tblJOB SET Township = '46N' WHERE [Job ID] = 'KV-2417'"); },
       "Township-Section-Range: 46N-14-3W"},
      {"changed by another program",
       [&] { anotherProgram("UPDATE tblJOB SET SECTION = '15' WHERE [Job ID] = 'KV-2417'"); },
       "Township-Section-Range: 46N-15-3W"},
      {"changed, not yet committed",
       [&] {
         open.emplace(db);
         db::Exec(db, "UPDATE tblJOB SET Range = '4W' WHERE [Job ID] = 'KV-2417'");
       },
       "Township-Section-Range: 46N-15-4W"},
      {"that change undone", [&] { open.reset(); }, "Township-Section-Range: 46N-15-3W"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    EXPECT_EQ(legal(), step.expected);
  }
  EXPECT_EQ(legal("OTHER"), "Township-Section-Range: --");
  EXPECT_EQ(legal(), "Township-Section-Range: 46N-15-3W");
}

TEST_F(DailyFixture, ADayWithoutActivityRowsStillPrintsItsHeader) {
  // A day record on the 14th; its report day (06:00 on the 13th to 06:00 on the 14th) holds no rows.
  db::Exec(db::Open(path_),
           "INSERT INTO tbljobdate ([Job ID], [Date], DD1, [Company Rep], [Inc Inc], "
           "[General Comment]) VALUES ('KV-2417', '2026-03-14', 'R. Castillo', 'D. Whitaker', 11.5, "
           "'Waiting on weather')");
  session().context.CurrentReportDate = QDate(2026, 3, 14);
  for (const int layout : {int(rptDaily), int(rptDaily2)}) {
    SCOPED_TRACE(layout);
    session().context.ReportTime = "0600";
    activity::SummaryTable().reportDay() =
        activity::ReportDayActivityStats(db::Open(path_), "KV-2417", session().context.CurrentReportDate, "0600");
    ChartsReport() = std::make_shared<Report>("combined");
    QString time = "0600";
    ASSERT_TRUE(RunReport(rptToCombined, layout, time)) << messages().join("\n").toStdString();
    const Page& page = *ChartsReport()->pages().page(0);
    const QStringList texts = page.texts();
    for (const QString expected :
         {"KV-2417", "Northfield Energy", "Reeves County", "Patterson 512", "Hartley State 14-2H", "42-389-33012",
          "R. Castillo", "D. Whitaker", "Waiting on weather",
          "From Friday, March 13, 2026 at 0600 to Saturday, March 14, 2026 at 0600"})
      EXPECT_TRUE(texts.contains(expected)) << expected.toStdString() << "\n" << texts.join('|').toStdString();
    EXPECT_EQ(Beside(page, "Report Time:").toStdString(), "0600");
    EXPECT_EQ(Beside(page, "JOB NO.:").toStdString(), "KV-2417");
  }
}

TEST_F(DailyFixture, BhaInTheHoleAndItsLine) {
  QSqlDatabase db = db::Open(path_);
  auto rows = daily::ReadReportDayRows(db, "KV-2417", QDate(2026, 3, 11), "0600");
  EXPECT_EQ(rows.size(), 11u);
  EXPECT_EQ(daily::FindBhaInHole(rows), 3);
  EXPECT_EQ(daily::FindBhaInHole({}), 0);
  db::Exec(db, "INSERT INTO tblBHAINFO ([Job no ID], [BHA #]) VALUES ('KV-2417', 7)");
  EXPECT_EQ(daily::BhaLineText(db, "KV-2417", 7), "BHA # 7:");
  EXPECT_EQ(daily::BhaLineText(db, "KV-2417", 0), "N/A");
  // A row exactly at the report time: a start at 06:00 of the day before is in, an end at
  // 06:00 of the day is in as well (times compare as times of day).
  EXPECT_EQ(daily::ReadReportDayRows(db, "KV-2417", QDate(2026, 3, 11), "0600").front().value("START TIME"), "06:00");
}

TEST_F(DailyFixture, CasingListStopsAtTheCurrentBhaAndAtTenStrings) {
  QSqlDatabase db = db::Open(path_);
  auto listed = [&] {
    Report carrier("carrier");
    Section& d = carrier.addSection(SectionKind::ReportHeader, "Header", 200);
    d.add<SubReport>("Casingreport", 0, 0, 4000, 200)->report = std::make_shared<daily::CasingReportDaily>();
    carrier.Run();
    return carrier.pages().page(0)->texts();
  };
  session().context.CurrentBHANumber = 2;
  EXPECT_EQ(listed(), (QStringList{"13 3/8", "54.50", " 1850.00"}));
  session().context.CurrentBHANumber = 5;
  EXPECT_EQ(listed().size(), 9);

  // Metric: sizes with their millimetres, weights per metre.
  SetOilfieldUnits(0.3048f, 25.4f, 0.4535924f);
  session().context.CurrentBHANumber = 2;
  EXPECT_EQ(listed(), (QStringList{"13 3/8-339.7", "81.10", " 1850.00"}));

  SetOilfieldUnits();
  db::Exec(db, "DELETE FROM tblJobCasing");
  for (int i = 1; i <= 10; ++i)
    db::Exec(db, "INSERT INTO tblJobCasing ([JOB ID], Size, [Set Depth]) VALUES ('KV-2417', ?, ?)",
             {QString::number(i), i * 100});
  session().context.CurrentBHANumber = 3;
  EXPECT_EQ(listed().size(), 30);
  EXPECT_TRUE(messages().isEmpty());
  db::Exec(db, "INSERT INTO tblJobCasing ([JOB ID], Size, [Set Depth]) VALUES ('KV-2417', '11', 1100)");
  EXPECT_EQ(listed().size(), 30);
  EXPECT_EQ(messages(), QStringList{" Report allows only 10 casing points"});
}

TEST(DayStatistics, TextsOfTheDayFigures) {
  BHASummary day;
  auto t = daily::FormatDayStatistics(day);
  EXPECT_EQ(t.startDepth, "N/A");
  EXPECT_EQ(t.endDepth, "N/A");
  EXPECT_EQ(t.totalRop, "NA");
  EXPECT_EQ(t.percentRotary, "NA");
  day.MinStartDepth = 100;
  day.MaxEndDepth = 400.5f;
  day.StartDepthSet = true;
  day.RotaryHours = 0;
  day.SlideHours = 4;
  day.DrillingHours = 4;
  day.SlideDepthDrilled = 30;
  day.TotalDepthDrilled = 30;
  t = daily::FormatDayStatistics(day);
  EXPECT_EQ(t.startDepth, "100.00");
  EXPECT_EQ(t.endDepth, "400.50");
  EXPECT_EQ(t.rotaryRop, "NA");
  EXPECT_EQ(t.slideRop, "7.50");
  EXPECT_EQ(t.totalRop, "7.50");
  EXPECT_EQ(t.percentSlide, "100.00");
  EXPECT_EQ(t.percentRotary, ".00");
  EXPECT_EQ(t.percentSlideHours, "100.00");
}

// The day's start depth is printed whatever depth the rows start at, the statistics' preset
// (100000) included; only a day that no row reached says N/A.
TEST(DayStatistics, TheStartDepthPrintsWhateverDepthTheRowsReach) {
  const struct {
    float from, to;
    const char *start, *end;
  } cases[] = {{5000, 5120, "5000.00", "5120.00"},
               {100000, 100090, "100000.00", "100090.00"},
               {99990, 100000, "99990.00", "100000.00"},
               {120000, 120300, "120000.00", "120300.00"}};
  for (const auto& c : cases) {
    std::vector<activity::ActivityRow> rows(2);
    rows[0].code = QStringLiteral("Drilling");
    rows[1].code = QStringLiteral("Sliding");
    rows[0].startTime = QStringLiteral("06:00");
    rows[0].endTime = rows[1].startTime = QStringLiteral("08:00");
    rows[1].endTime = QStringLiteral("09:00");
    rows[0].startDepth = c.from;
    rows[0].endDepth = rows[1].startDepth = c.from + (c.to - c.from) / 2;
    rows[1].endDepth = c.to;
    for (const auto variant : {activity::StatsVariant::Reference, activity::StatsVariant::JobWindow}) {
      std::vector<activity::ActivityRow> day = rows;
      const auto t = daily::FormatDayStatistics(activity::ComputeActivityStats(day, variant));
      EXPECT_EQ(t.startDepth, c.start) << c.from << " variant " << int(variant);
      EXPECT_EQ(t.endDepth, c.end) << c.from << " variant " << int(variant);
    }
  }
  std::vector<activity::ActivityRow> none;
  EXPECT_EQ(daily::FormatDayStatistics(activity::ComputeActivityStats(none)).startDepth, "N/A");
}

TEST_F(DailyFixture, CostDetailGroupsTheJobsLines) {
  ChartsReport() = std::make_shared<Report>("combined");
  QString time;
  ASSERT_TRUE(RunReport(rptToCombined, rptCostDetail, time)) << messages().join("\n").toStdString();
  const Page& page = *ChartsReport()->pages().page(0);
  const QStringList texts = page.texts();
  const QString all = texts.join('|');
  for (const QString expected :
       {"Total for Equipment", "$3,300.00", "Total for Personnel", "$2,900.00", "Total for Transport", "$1,000.00",
        "Total for Invoice:", "$7,200.00", "Two hands", "11-Mar-2026", "Cost Summary for JOB#: KV-2417 - Page  1 of "})
    EXPECT_TRUE(texts.contains(expected)) << expected.toStdString() << "\n" << all.toStdString();
  EXPECT_FALSE(all.contains("Other job line"));
  EXPECT_LT(page.findText("Equipment")[0]->rect.top(), page.findText("Personnel")[0]->rect.top());
}

TEST_F(DailyFixture, CostDetailOfAJobWithoutCostLinesTakesItsHeaderFromTheJob) {
  db::Exec(db::Open(path_),
           "INSERT INTO tblJOB ([Job ID], Company, Location, [Rig Name], UNUSEDSTR2) VALUES "
           "('KV-0009', 'Nordic Oil', 'East Block', 'Rig 12', 'Hilde 3')");
  session().context.CurrentJobID = "KV-0009";
  ChartsReport() = std::make_shared<Report>("combined");
  QString time;
  ASSERT_TRUE(RunReport(rptToCombined, rptCostDetail, time)) << messages().join("\n").toStdString();
  const QStringList texts = ChartsReport()->pages().page(0)->texts();
  for (const QString expected :
       {"KV-0009", "Nordic Oil", "East Block", "Rig 12", "Hilde 3", "Cost Summary for JOB#: KV-0009 - Page  1 of "})
    EXPECT_TRUE(texts.contains(expected)) << expected.toStdString() << "\n" << texts.join('|').toStdString();
}

TEST_F(DailyFixture, DayCostSheetListsOnlyItsJobsLinesOfTheDay) {
  daily::DayCostSheetReport report;
  const auto source = daily::DayCostSheetSource("KV-2417", QDate(2026, 3, 11));
  report.dataControl.databaseName = path_;
  report.dataControl.recordSource = source.sql;
  report.dataControl.parameters = source.parameters;
  report.Run();
  const QString all = report.pages().page(0)->texts().join('|');
  EXPECT_TRUE(all.contains("Directional driller day rate")) << all.toStdString();
  EXPECT_TRUE(all.contains("Mud motor rental"));
  EXPECT_FALSE(all.contains("Other job line"));
  EXPECT_FALSE(all.contains("MWD kit"));
  EXPECT_TRUE(all.contains("Field Estimate for Wednesday, March 11, 2026|$4,100.00")) << all.toStdString();
}

// A day without cost lines has no joined row: the day cost sheet still prints its job's
// header, as the cost detail of the same job does, and a total of nothing.
TEST_F(DailyFixture, DayCostSheetOfADayWithoutCostLinesPrintsItsJobsHeader) {
  daily::DayCostSheetReport report;
  const auto source = daily::DayCostSheetSource("KV-2417", QDate(2026, 3, 12));
  report.dataControl.databaseName = path_;
  report.dataControl.recordSource = source.sql;
  report.dataControl.parameters = source.parameters;
  session().context.CurrentReportDate = QDate(2026, 3, 12);
  report.Run();
  ASSERT_EQ(report.pageCount(), 1);
  const QStringList texts = report.pages().page(0)->texts();
  for (const QString expected : {"KV-2417", "Northfield Energy", "Reeves County", "Patterson 512", "Texas", "Reeves",
                                 "Hartley State 14-2H", "Delaware Basin", "$0.00"})
    EXPECT_TRUE(texts.contains(expected)) << expected.toStdString() << "\n" << texts.join('|').toStdString();
  EXPECT_FALSE(texts.contains("Directional driller day rate"));
  // (Its total is the only thing under the header: no line for it to close.)
  QStringList faults = test::LayoutFaults(*report.pages().page(0));
  faults.removeIf([](const QString& f) { return f.contains("stands alone at the head of the page"); });
  EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
}

// One job's money on every report that prints it, read from the pages: a day rate of $1,450.55
// over 116 units (168,263.80, not the 168,263.81 a 32-bit product gives) and a line of
// $9,876,543.21 (not the 9,876,543.00 a 32-bit float holds). The invoice's line and totals,
// the cost to date of the job's last day on both daily layouts, the day cost sheets and the
// cost detail agree to the cent with each other and with the stored prices.
TEST_F(DailyFixture, MoneyAgreesToTheCentOnEveryReport) {
  QSqlDatabase db = withoutCosts();
  db::Exec(db,
           "INSERT INTO TblJobCost ([JOB ID], [GROUP], [ITEM IDENTIFIER], [IDENTIFIER DESCRIPTION], [CHARGE METHOD], "
           "UNITS, [CHARGE TO APPLY], [MAXIMUM CHARGE], [Minimum Charge], PRICE, Date) VALUES "
           "('KV-2417', 'Personnel', 'DD-DAY', 'Directional driller day rate', 'Day', 116, 1450.55, 0, 0, "
           "168263.80, '2026-03-10'), "
           "('KV-2417', 'Equipment', 'RSS', 'Rotary steerable system', 'Each', 1, 9876543.21, 0, 0, 9876543.21, "
           "'2026-03-11')");
  const QString line = "$168,263.80", big = "$9,876,543.21", total = "$10,044,807.01";
  // The stored prices' sum, as SQLite adds them.
  EXPECT_EQ(Format(db::Scalar(db, "SELECT SUM(PRICE) FROM TblJobCost WHERE [JOB ID] = 'KV-2417'").toDouble(),
                   QStringLiteral("Currency")),
            total);
  WriteINI(kSettingsFile, "DATABASE", "CostDailyFlag", "-1");
  // The texts a control printed on the pages, in order, joined by " | ".
  const auto named = [](const QVector<PagePtr>& pages, const QString& name) {
    return Named(pages, name).join(" | ").toStdString();
  };
  const auto list = [](const QStringList& texts) { return texts.join(" | ").toStdString(); };
  const auto dispatched = [this](qint16 mode) { return dispatch(mode, QString("money-%1").arg(mode)); };

  const QVector<PagePtr> invoice = dispatched(rptInvoiceSummary);
  EXPECT_EQ(named(invoice, "txtLabel108"), list({line, big})) << "one row per item";
  EXPECT_EQ(named(invoice, "txtLabel107"), "116.00 | 1.00");
  EXPECT_EQ(named(invoice, "txtPageTotal"), total.toStdString());
  EXPECT_EQ(named(invoice, "txtSubTotal"), total.toStdString());
  EXPECT_EQ(named(invoice, "TXTPAGE1"), total.toStdString());

  // Today's report: the job's last day, with the day's line and the cost to date.
  for (const qint16 layout : {rptDaily, rptDaily2}) {
    const QVector<PagePtr> daily = dispatched(layout);
    EXPECT_EQ(named(daily, "DAILYCOST"), big.toStdString()) << layout;
    EXPECT_EQ(named(daily, "TOTALCOST"), total.toStdString()) << layout;
  }
  // The second layout's list of the day's lines.
  EXPECT_EQ(named(dispatched(rptDaily2), "PRICE"), big.mid(1).toStdString());

  const QVector<PagePtr> detail = dispatched(rptCostDetail);
  EXPECT_EQ(named(detail, "txtPrice"), list({big, line})) << "grouped: Equipment, then Personnel";
  EXPECT_EQ(named(detail, "txtGroupTotal"), list({big, line}));
  EXPECT_EQ(named(detail, "txtTotal"), total.toStdString());

  for (const auto& [day, price] : {std::pair{QDate(2026, 3, 10), line}, std::pair{QDate(2026, 3, 11), big}}) {
    const QVector<PagePtr> pages = daySheet(day);
    EXPECT_EQ(named(pages, "txtPrice"), price.toStdString()) << day.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(named(pages, "txtTotal"), price.toStdString()) << day.toString(Qt::ISODate).toStdString();
  }
  EXPECT_TRUE(messages().isEmpty()) << messages().join("\n").toStdString();
}

namespace {

// The cents of a money text as printed ("$487,129.23", "2,901.10").
qint64 CentsOf(QString text) {
  text.remove('$').remove(',');
  bool ok = false;
  const double amount = text.trimmed().toDouble(&ok);
  return ok ? qint64(std::llround(amount * 100)) : -1;
}
qint64 CentsOf(const QStringList& texts) {
  qint64 sum = 0;
  for (const QString& t : texts) sum += CentsOf(t);
  return sum;
}

}  // namespace

// A job whose prices an earlier program stored with a single's noise: 58 lines of a jar rental
// at 2901.1 kept as 2901.10009765625 (2901.1001; the noise of the 58 adds up to more than half
// a cent), a day rate of 116 x $1,450.55 whose price was stored as the 32-bit product
// 168,263.8125, and a clean line. Every report prints one total, $487,129.23, and every total
// is the sum of the lines a reader sees printed above it: the invoice, the cost to date on both
// daily layouts, the cost detail, the day cost sheets and the day's cost lines.
TEST_F(DailyFixture, ANoisyJobPrintsOneTotalOnEveryReport) {
  QSqlDatabase db = withoutCosts();
  const QString insert =
      "INSERT INTO TblJobCost ([JOB ID], [GROUP], [ITEM IDENTIFIER], [IDENTIFIER DESCRIPTION], [CHARGE METHOD], "
      "UNITS, [CHARGE TO APPLY], [MAXIMUM CHARGE], [Minimum Charge], PRICE, Date) VALUES "
      "('KV-2417', ?, ?, ?, ?, ?, ?, 0, 0, ?, ?)";
  const double jar = double(2901.1f);
  const QStringList days = {"2026-03-09", "2026-03-10", "2026-03-11"};
  for (int i = 0; i < 58; ++i)
    db::Exec(db, insert, {"Rentals", "JAR-R", "Hydraulic drilling jar rental", "Day", 1, jar, jar, days[i % 3]});
  db::Exec(db, insert,
           {"Personnel", "DD-DAY", "Directional driller day rate", "Day", 116, 1450.55, double(116.f * 1450.55f),
            "2026-03-10"});
  db::Exec(db, insert, {"Equipment", "RSS", "Rotary steerable system", "Each", 1, 150601.63, 150601.63, "2026-03-11"});
  const qint64 total = 58 * 2901'10 + 168263'80 + 150601'63;
  ASSERT_EQ(total, 487129'23);
  const std::string totalText = "$487,129.23";
  WriteINI(kSettingsFile, "DATABASE", "CostDailyFlag", "-1");

  const QVector<PagePtr> invoice = dispatch(rptInvoiceSummary, "noisy-invoice");
  EXPECT_EQ(Named(invoice, "txtSubTotal").last().toStdString(), totalText);
  EXPECT_EQ(CentsOf(Named(invoice, "txtLabel108")), total) << "the rows add up to the total";
  EXPECT_EQ(CentsOf(Named(invoice, "txtPageTotal")), total) << "so do the page totals";

  for (const qint16 layout : {rptDaily, rptDaily2})
    EXPECT_EQ(Named(dispatch(layout, QString("noisy-daily-%1").arg(layout)), "TOTALCOST").join('|').toStdString(),
              totalText)
        << layout;

  const QVector<PagePtr> detail = dispatch(rptCostDetail, "noisy-cost-detail");
  EXPECT_EQ(Named(detail, "txtTotal").join('|').toStdString(), totalText);
  EXPECT_EQ(Named(detail, "txtPrice").size(), 60);
  EXPECT_EQ(CentsOf(Named(detail, "txtPrice")), total) << "the lines add up to the total";
  EXPECT_EQ(Named(detail, "txtGroupTotal").join('|').toStdString(), "$150,601.63|$168,263.80|$168,263.80")
      << "Equipment, Personnel, Rentals";
  EXPECT_TRUE(Named(detail, "txtPrice").contains("$168,263.80")) << "the day rate as the invoice charges it";

  // Each day: its sheet's lines, its total and the daily report's figure of the day agree.
  qint64 daysTotal = 0;
  for (const QString& d : days) {
    const QDate day = QDate::fromString(d, Qt::ISODate);
    const QVector<PagePtr> sheet = daySheet(day);
    const qint64 sheetTotal = CentsOf(Named(sheet, "txtTotal").join(""));
    EXPECT_EQ(CentsOf(Named(sheet, "txtPrice")), sheetTotal) << d.toStdString();
    session().context.CurrentReportDate = day;
    const QVector<PagePtr> daily = dispatch(rptDaily2, "noisy-daily2-" + d);
    EXPECT_EQ(CentsOf(Named(daily, "DAILYCOST").join("")), sheetTotal) << d.toStdString();
    EXPECT_EQ(CentsOf(Named(daily, "PRICE")), sheetTotal) << "the day's cost lines, " << d.toStdString();
    daysTotal += sheetTotal;
  }
  EXPECT_EQ(daysTotal, total);
  EXPECT_TRUE(messages().isEmpty()) << messages().join("\n").toStdString();
}

// One item charged at one price is one row of the invoice, whatever noise a stored price
// carries: the day rate of $1,450.55 kept as 1450.5500000001 on one day, 1450.55 on another and
// 1450.5499999999 on a third prints one row of $1,450.55 over the three days' 6 units, its amount
// the lines' $8,703.30. A price a cent apart, $1,450.56, is a row of its own.
TEST_F(DailyFixture, TheInvoiceGroupsAnItemsLinesByThePriceToTheCent) {
  QSqlDatabase db = withoutCosts();
  const QString insert =
      "INSERT INTO TblJobCost ([JOB ID], [GROUP], [ITEM IDENTIFIER], [IDENTIFIER DESCRIPTION], [CHARGE METHOD], "
      "UNITS, [CHARGE TO APPLY], [MAXIMUM CHARGE], [Minimum Charge], PRICE, Date) VALUES "
      "('KV-2417', 'Personnel', 'DD-DAY', 'Directional driller day rate', 'Day', 2, ?, 0, 0, ?, ?)";
  const struct {
    double charge;
    const char* day;
  } lines[] = {{1450.5500000001, "2026-03-09"},
               {1450.55, "2026-03-10"},
               {1450.5499999999, "2026-03-11"},
               {1450.56, "2026-03-11"}};
  for (const auto& l : lines) db::Exec(db, insert, {l.charge, 2 * l.charge, l.day});
  const QVector<PagePtr> invoice = dispatch(rptInvoiceSummary, "noisy-price-invoice");
  const auto joined = [](const QStringList& texts) { return texts.join(" | ").toStdString(); };
  EXPECT_EQ(joined(Named(invoice, "txtLabel106")), "$1,450.55 | $1,450.56") << "one row per price to the cent";
  EXPECT_EQ(joined(Named(invoice, "txtLabel107")), "6.00 | 2.00");
  EXPECT_EQ(joined(Named(invoice, "txtLabel104")), "03/09/26 | 03/11/26");
  EXPECT_EQ(joined(Named(invoice, "txtLabel105")), "03/11/26 | 03/11/26");
  EXPECT_EQ(joined(Named(invoice, "txtLabel108")), "$8,703.30 | $2,901.12");
  EXPECT_EQ(joined(Named(invoice, "txtSubTotal")), "$11,604.42");
  EXPECT_EQ(joined(Named(invoice, "TXTPAGE1")), "$11,604.42");
  EXPECT_TRUE(messages().isEmpty()) << messages().join("\n").toStdString();
}

namespace {

// The invoice's rows as a reader sees them: each row's item, description, dates, price,
// quantity and amount, by its place on the page.
QStringList InvoiceRows(const QVector<PagePtr>& pages) {
  const char* const columns[] = {"txtLabel101", "txtLabel103", "txtLabel104", "txtLabel105",
                                 "txtLabel106", "txtLabel107", "txtLabel108"};
  QStringList rows;
  for (const PagePtr& page : pages) {
    QMap<int, QStringList> byTop;
    for (const auto& item : page->items())
      for (int c = 0; c < 7; ++c)
        if (item.kind == ItemKind::Text && item.name.compare(QLatin1String(columns[c]), Qt::CaseInsensitive) == 0) {
          QStringList& row = byTop[item.rect.top()];
          if (row.isEmpty()) row = QStringList(7);
          row[c] = item.text.trimmed();
        }
    for (const QStringList& row : byTop) rows << row.join(QStringLiteral(" | "));
  }
  return rows;
}

}  // namespace

// Lines of one item and price print as one row whether their texts are missing or empty:
// neither the description, the item nor a price of nought tells them apart on the page, so
// none splits them, whatever order the lines come in. The amounts stay those of the lines.
TEST_F(DailyFixture, TheInvoiceGroupsMissingAndEmptyTextsAsOne) {
  struct Line {
    QVariant item, description, charge;
    double units;
    const char* day;
  };
  const QVariant none;
  const struct {
    const char* name;
    std::vector<Line> lines;
    QStringList rows;
  } cases[] = {
      {"a description missing on some lines, empty on others",
       {{"LEER", none, 99.99, 4, "2026-03-09"},
        {"LEER", "", 99.99, 5, "2026-03-10"},
        {"LEER", none, 99.99, 3, "2026-03-11"}},
       {"LEER |  | 03/09/26 | 03/11/26 | $99.99 | 12.00 | $1,199.88"}},
      {"two prices, the lines of each apart in the order they are read",
       {{"LEER", none, 99.99, 2, "2026-03-09"},
        {"LEER", none, 120, 1, "2026-03-09"},
        {"LEER", "", 99.99, 3, "2026-03-11"},
        {"LEER", "", 120, 1, "2026-03-10"}},
       {"LEER |  | 03/09/26 | 03/11/26 | $99.99 | 5.00 | $499.95",
        "LEER |  | 03/09/26 | 03/10/26 | $120.00 | 2.00 | $240.00"}},
      {"an item missing on some lines, empty on others",
       {{none, "Mileage", 2.5, 100, "2026-03-10"}, {"", "Mileage", 2.5, 60, "2026-03-11"}},
       {" | Mileage | 03/10/26 | 03/11/26 | $2.50 | 160.00 | $400.00"}},
      {"a price missing on one line, nought on another",
       {{"STBY", "Standby", none, 2, "2026-03-09"}, {"STBY", "Standby", 0, 1, "2026-03-10"}},
       {"STBY | Standby | 03/09/26 | 03/10/26 | $0.00 | 3.00 | $0.00"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QSqlDatabase db = withoutCosts();
    for (const Line& l : c.lines)
      db::Exec(
          db,
          "INSERT INTO TblJobCost ([JOB ID], [GROUP], [ITEM IDENTIFIER], [IDENTIFIER DESCRIPTION], [CHARGE METHOD], "
          "UNITS, [CHARGE TO APPLY], [MAXIMUM CHARGE], [Minimum Charge], PRICE, Date) VALUES "
          "('KV-2417', 'Rentals', ?, ?, 'Day', ?, ?, 0, 0, ?, ?)",
          {l.item, l.description, l.units, l.charge, l.units * l.charge.toDouble(), l.day});
    const QVector<PagePtr> invoice = dispatch(rptInvoiceSummary, "empty-texts-invoice");
    EXPECT_EQ(InvoiceRows(invoice).join('\n').toStdString(), c.rows.join('\n').toStdString());
    qint64 total = 0;
    for (const Line& l : c.lines) total += std::llround(l.units * l.charge.toDouble() * 100);
    EXPECT_EQ(CentsOf(Named(invoice, "txtSubTotal").join("")), total);
  }
  EXPECT_TRUE(messages().isEmpty()) << messages().join("\n").toStdString();
}

// Half cents round away from zero on the amount the user sees (1.005 and 2.675 lie just below
// their halves in binary), a credit too: the lines print $1.01, $2.68 and -$2.68 and every
// report's total is $1.01.
TEST_F(DailyFixture, HalfCentsRoundAwayFromZeroOnEveryReport) {
  QSqlDatabase db = withoutCosts();
  db::Exec(db,
           "INSERT INTO TblJobCost ([JOB ID], [GROUP], [ITEM IDENTIFIER], [CHARGE METHOD], UNITS, [CHARGE TO APPLY], "
           "[MAXIMUM CHARGE], [Minimum Charge], PRICE, Date) VALUES "
           "('KV-2417', 'Supplies', 'A-1', 'Each', 1, 1.005, 0, 0, 1.005, '2026-03-10'), "
           "('KV-2417', 'Supplies', 'B-2', 'Each', 1, 2.675, 0, 0, 2.675, '2026-03-11'), "
           "('KV-2417', 'Supplies', 'C-3', 'Each', -1, 2.675, 0, 0, -2.675, '2026-03-11')");
  const QVector<PagePtr> invoice = dispatch(rptInvoiceSummary, "half-cents-invoice");
  EXPECT_EQ(Named(invoice, "txtLabel108").join('|').toStdString(), "$1.01|$2.68|-$2.68");
  EXPECT_EQ(Named(invoice, "txtSubTotal").join('|').toStdString(), "$1.01");
  const QVector<PagePtr> detail = dispatch(rptCostDetail, "half-cents-cost-detail");
  EXPECT_EQ(Named(detail, "txtPrice").join('|').toStdString(), "$1.01|$2.68|-$2.68");
  EXPECT_EQ(Named(detail, "txtTotal").join('|').toStdString(), "$1.01");
  for (const qint16 layout : {rptDaily, rptDaily2})
    EXPECT_EQ(Named(dispatch(layout, QString("half-cents-%1").arg(layout)), "TOTALCOST").join('|').toStdString(),
              "$1.01")
        << layout;
}

TEST_F(DailyFixture, AssemblyTotalsGiveTheBhaInTheHoleItsDayFigures) {
  QSqlDatabase db = db::Open(path_);
  // BHA 2 drilled until 07:30 on the 10th, then BHA 3 went in.
  db::Exec(db,
           "UPDATE tbljobdateitems SET [BHA#] = 2 WHERE DATE = '2026-03-10' AND [START TIME] IN ('04:00', '06:00')");
  activity::JobActivityStats(db, "KV-2417");
  session().context.ReportTime = "0600";
  summary::BuildReportSummaryTables(db, "KV-2417", rptDaily2, 3);

  daily::SUBASSEMBLYREPORT::BuildDayTables(db);
  auto total = [&](int bha, const char* column) {
    return db::Scalar(db, QString("SELECT [%1] FROM DAYBHASUMMARY WHERE [BCNT_BHA#] = ?").arg(column), {bha})
        .toDouble();
  };
  EXPECT_EQ(db::Scalar(db, "SELECT COUNT(*) FROM DAYBHASUMMARY").toInt(), 2);
  EXPECT_DOUBLE_EQ(total(2, "TDDepth"), 162);  // its whole run, the day before included
  EXPECT_DOUBLE_EQ(total(3, "TDDepth"), 763);  // the day only, not the 80 ft after the report time
  EXPECT_DOUBLE_EQ(total(3, "TsLIDEdepth"), 55);
  EXPECT_DOUBLE_EQ(total(3, "TSLIDETime"), 2.75);
  EXPECT_DOUBLE_EQ(total(3, "AVGROP"), 763 / (14.25 + 2.75));

  daily::SUBASSEMBLYREPORT report;
  report.initialize();
  report.Run();
  const QStringList texts = report.pages().page(0)->texts();
  EXPECT_TRUE(texts.contains("M-220")) << texts.join('|').toStdString();
  EXPECT_TRUE(texts.contains("763.00"));
  EXPECT_TRUE(texts.contains("162.00"));

  // One BHA on the day: its whole run.
  db::Exec(db, "UPDATE tbljobdateitems SET [BHA#] = 3 WHERE DATE = '2026-03-10' AND [START TIME] = '06:00'");
  activity::JobActivityStats(db, "KV-2417");
  summary::BuildReportSummaryTables(db, "KV-2417", rptDaily2, 3);
  daily::SUBASSEMBLYREPORT::BuildDayTables(db);
  EXPECT_EQ(db::Scalar(db, "SELECT COUNT(*) FROM DAYBHASUMMARY").toInt(), 1);
  EXPECT_DOUBLE_EQ(total(3, "TDDepth"), 92 + 763 + 80);
  EXPECT_TRUE(messages().isEmpty());
}

TEST(PumpOutput, GallonsAndLitresPerStroke) {
  ResetSession();
  units::UnitSet& u = units::UnitSets()[1];
  for (Quantity q : units::kAllQuantities) u.SetFactor(q, 1);
  EXPECT_NEAR(daily::GetGalperStroke(0.95f, 6.5f, 12), 4.9125, 1e-3);
  EXPECT_NEAR(daily::GallonsPerStroke(0.95, 6.5, 12) / 42, 0.117, 5e-4);
  u.SetFactor(Quantity::DENSITY, 119.826f);
  EXPECT_EQ(Format(daily::GetGalperStroke(0.95f, 6.5f, 12), "0.00"), "18.60");
  u.SetFactor(Quantity::ID, 25.4f);  // liner and stroke in millimetres
  EXPECT_EQ(Format(daily::GetGalperStroke(0.95f, 6.5f * 25.4f, 12 * 25.4f), "0.00"), "18.60");
  EXPECT_DOUBLE_EQ(daily::PumpEfficiency(95), 0.95);
  EXPECT_DOUBLE_EQ(daily::PumpEfficiency(0), 0.95);
  EXPECT_DOUBLE_EQ(daily::PumpEfficiency(0.9), 0.9);
  ResetSession();
}

TEST_F(DailyFixture, SecondLayoutPrintsTheBhaInTheHoleAndThePumps) {
  QSqlDatabase db = db::Open(path_);
  db::Exec(db,
           "UPDATE tblJOB SET LINER1 = 6.5, STROKE1 = 12, EFFIC1 = 95, LINER2 = 6, STROKE2 = 12, EFFIC2 = 0 "
           "WHERE [Job ID] = 'KV-2417'");
  db::Exec(db,
           "UPDATE tblBHAINFO SET [Type Bit] = 'PDC', [IADC Code] = 'M323', MANUFACTURER = 'Ulterra', NumJets = 5, "
           "Jet1 = 16, Jet2 = 16, Jet3 = 16, Jet4 = 16, Jet5 = 16, TFA = 0 WHERE [BHA #] = 3");
  db::Exec(db, "UPDATE tblBHAitems SET ODFrac = '8 3/4' WHERE [Item No] = 1 AND [BHA #] = 3");
  db::Exec(db,
           "UPDATE tbljobdateitems SET [BHA#] = 2 WHERE DATE = '2026-03-10' AND [START TIME] IN ('04:00', '06:00')");
  activity::JobActivityStats(db, "KV-2417");
  units::UnitSets()[1].SetUnitName(Quantity::ID, "in");
  units::UnitSets()[1].SetUnitName(Quantity::OD, "in");
  units::UnitSets()[1].SetUnitName(Quantity::TFA, "in²");
  session().reportOptions.ShowCostFlag = -1;
  session().context.CurrentBHANumber = 1;
  QString time = "0600";
  session().context.ReportTime = time;
  activity::SummaryTable().reportDay() = activity::ReportDayActivityStats(db, "KV-2417", QDate(2026, 3, 11), time);
  ChartsReport() = std::make_shared<Report>("combined");
  ASSERT_TRUE(RunReport(rptToCombined, rptDaily2, time)) << messages().join("\n").toStdString();
  const Page& page = *ChartsReport()->pages().page(0);
  const QStringList texts = page.texts();
  const QString all = texts.join('|');
  EXPECT_EQ(session().context.CurrentBHANumber, 3);
  EXPECT_TRUE(texts.contains("Current BHA # 3")) << all.toStdString();
  for (const QString expected :
       {"95.00%", "4.91", "0.117", "B-7731", "8.8 in", "5-16", "0.98 in²", "M323", "Ulterra", "65 - 65",
        "Slide Footage:", "M-220", "13 3/8", "6 3/4 Motor 1.5 deg", "$4,100.00",
        "Torvish II Daily Report for Wednesday, March 11, 2026", "Daily Report for JOB#: KV-2417 - Page  1 of"})
    EXPECT_TRUE(texts.contains(expected)) << expected.toStdString() << "\n" << all.toStdString();
  EXPECT_EQ(Beside(page, "Bit Hrs:"), "19.00 hrs");
  EXPECT_EQ(Beside(page, "Slide Hrs%:"), "12.22");

  // The day's cost lines in place of the casing.
  WriteINI(kSettingsFile, "DATABASE", "CostDailyFlag", "-1");
  ChartsReport() = std::make_shared<Report>("combined");
  ASSERT_TRUE(RunReport(rptToCombined, rptDaily2, time));
  const QStringList withCosts = ChartsReport()->pages().page(0)->texts();
  EXPECT_TRUE(withCosts.contains("Cost Detail") && withCosts.contains("DD-DAY") && withCosts.contains("2,900.00"));
  EXPECT_FALSE(withCosts.contains("13 3/8"));
  if (qEnvironmentVariableIsSet("KELVANE_KEEP_TEST_OUTPUT")) {
    const QString out = qEnvironmentVariable("KELVANE_KEEP_TEST_OUTPUT") + "/daily-report-2.pdf";
    ASSERT_TRUE(ExportPdf(ChartsReport()->pages().pages(), out));
  }
}

// The bit record of the second layout adds up the bit's runs from its first BHA, also when
// that BHA ran on another day: its summary is built with the day's.
TEST_F(DailyFixture, SecondLayoutsBitRecordTakesTheBitsFirstRunFromAnotherDay) {
  QSqlDatabase db = db::Open(path_);
  db::Exec(db, "INSERT INTO tblBHAINFO ([Job no ID], [BHA #]) VALUES ('KV-2417', 1)");
  db::Exec(db,
           "INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No], [Cost Group], [Serial Number], Description) "
           "VALUES ('KV-2417', 1, 1, 'Bits', 'B-7731', '8 3/4 PDC Bit')");
  db::Exec(db, Row("2026-03-09", "06:00", "11:00", "Drilling", 7000, 7400, 1, "first run of the bit", 540));
  db::Exec(db, Row("2026-03-09", "11:00", "13:00", "Sliding", 7400, 7440, 1, "first run of the bit", 520));
  activity::JobActivityStats(db, "KV-2417");
  QString time = "0600";
  session().context.ReportTime = time;
  activity::SummaryTable().reportDay() = activity::ReportDayActivityStats(db, "KV-2417", QDate(2026, 3, 11), time);
  ChartsReport() = std::make_shared<Report>("combined");
  ASSERT_TRUE(RunReport(rptToCombined, rptDaily2, time)) << messages().join("\n").toStdString();
  const Page& page = *ChartsReport()->pages().page(0);
  EXPECT_EQ(Beside(page, "Bit Hrs:"), "7.00 hrs");
  EXPECT_EQ(daily::SummaryBhas(db), (QList<int>{3, 1}));
}
