// The list reports through the dispatcher: tools on location, tool utilization by all tools,
// by group and by serial number, the pipe tally and the personnel report.

#include <gtest/gtest.h>

#include <QSqlQuery>

#include "core/db/Database.h"
#include "platform/Dialogs.h"
#include "reports/dispatch/RunReport.h"
#include "tests/reports/ReportRun.h"
#include "ui/report/engine/PageRenderer.h"
#include "ui/report/engine/Report.h"

using namespace kelvane;
using namespace kelvane::reports;
using platform::Dialogs;

namespace {

QString Activity(int bha, const char* code, double sd, double ed, double hours) {
  return QStringLiteral(
             "INSERT INTO tbljobdateitems ([JOB ID], DATE, [START TIME], [END TIME], Code, [Start Depth], [End Depth], "
             "[Delta Depth], [Delta Time], [BHA#]) VALUES ('KV-4100', '2026-05-0%1', '00:00', '01:00', '%2', %3, %4, "
             "%4 - %3, %5, %1)")
      .arg(bha)
      .arg(code)
      .arg(sd)
      .arg(ed)
      .arg(hours);
}

const QStringList kJob = {
    "INSERT INTO tblJOB ([Job ID], Company, Location, [Rig Name], Field, [State/Province], [County/Parish], Country, "
    "UNUSEDSTR2) VALUES ('KV-4100', 'Northfield Energy', 'Reeves County', 'Patterson 512', 'Delaware Basin', "
    "'Texas', 'Reeves', 'USA', 'Hartley State 14-2H')",
    "INSERT INTO tbljobdate ([Job ID], [Date]) VALUES ('KV-4100', '2026-05-01'), ('KV-4100', '2026-05-02'), "
    "('KV-4100', '2026-05-03')",
    "INSERT INTO tblBHAINFO ([Job no ID], [BHA #]) VALUES ('KV-4100', 1), ('KV-4100', 2), ('KV-4100', 3)",
    "INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No], [Cost Group], [Serial Number], Description) VALUES "
    "('KV-4100', 1, 1, 'Bits', 'B-11', '8 3/4 PDC'), ('KV-4100', 1, 2, 'Motors', 'M-220', '6 3/4 Motor'), "
    "('KV-4100', 2, 1, 'Bits', 'B-12', '8 3/4 PDC'), ('KV-4100', 2, 2, 'Motors', 'M-220', '6 3/4 Motor'), "
    "('KV-4100', 3, 1, 'Bits', 'B-12', '8 3/4 PDC'), ('KV-4100', 3, 2, 'Motors', 'M-220', '6 3/4 Motor'), "
    "('KV-4100', 3, 3, 'HWDP', 'HW-1', '5 in HWDP')",
    Activity(1, "Drilling", 1000, 1100, 2),
    Activity(1, "Sliding", 1100, 1130, 1),
    Activity(2, "Drilling", 1130, 1330, 4),
    Activity(3, "Sliding", 1330, 1370, 2),
    Activity(3, "Circulating", 1370, 1370, 0.5),
    "INSERT INTO TBLJOBINVENTORY (JOBID, [Tool Group], [Tool Type], [Serial Number], [ON SITE], Manufacturer, "
    "Description, ODFrac, IDFrac, Length, [Top Connection], [Bottom Connection]) VALUES "
    "('KV-4100', 'Motors', 'PDM', 'M-220', -1, 'Kelvane', '6 3/4 Motor 7/8 lobe', '6 3/4', '', 28.5, "
    "'4 1/2 IF Box', '4 1/2 REG Box'), "
    "('KV-4100', 'Motors', 'PDM', 'M-221', -1, 'Kelvane', '6 3/4 Motor 7/8 lobe', '6 3/4', '', 28.4, "
    "'4 1/2 IF Box', '4 1/2 REG Box'), "
    "('KV-4100', 'Motors', 'PDM', 'M-300', 0, 'Kelvane', 'In the shop', '6 3/4', '', 28.4, '', ''), "
    "('KV-4100', 'MWD', 'Pulser', 'T-88', -1, 'Tolteq', 'MWD pulser', '6 1/2', '2 13/16', 31.25, "
    "'4 1/2 IF Pin', '4 1/2 IF Box'), "
    "('OTHER', 'MWD', 'Pulser', 'T-99', -1, 'Tolteq', 'Another job', '6 1/2', '', 31, '', '')",
};

// The height of a detail row of the list reports.
constexpr int kRowHeight = 200;

class ListFixture : public test::JobReportFixture {
 protected:
  void SetUp() override { openJob(kJob, "KV-4100", 3); }
  QStringList messages() const { return test::MessageBoxTexts(); }
  static QStringList Texts(const Report& report, const QString& control) { return test::ControlTexts(report, control); }
  static QColor Fill(const Page& page, const QString& control, int index) {
    int n = 0;
    for (const auto& item : page.items())
      if (item.kind == ItemKind::Rect && item.name == control && n++ == index) return item.fill;
    return QColor();
  }
};

}  // namespace

TEST_F(ListFixture, ToolsOnLocationCountsEachGroupsToolsOnSite) {
  auto report = run(rptToolsOnLocation);
  EXPECT_EQ(Texts(*report, "txtToolGroup"), (QStringList{"Motors", "MWD"}));
  EXPECT_EQ(Texts(*report, "txtSerial"), (QStringList{"M-220", "M-221", "T-88"}));
  EXPECT_EQ(Texts(*report, "txtToolCount"), (QStringList{"2", "1"}));
  EXPECT_EQ(Texts(*report, "txtLength"), (QStringList{"28.50", "28.40", "31.25"}));
  const QStringList texts = report->pages().page(0)->texts();
  EXPECT_TRUE(texts.contains("Tools on Location") && texts.contains("Hartley State 14-2H"));
  EXPECT_TRUE(texts.contains("TOOL LIST for JOB #:KV-4100 -Page: 1 of "));
  EXPECT_EQ(report->pages().page(0)->orientation(), Orientation::Portrait);
  keep(report, "tools-on-location.pdf");

  // 2,000 tools run over many pages, every one listed once and counted in its group.
  {
    QSqlDatabase db = db::Open(path_);
    db::Transaction t(db);
    for (int i = 0; i < 2000; ++i)
      db::Exec(db,
               "INSERT INTO TBLJOBINVENTORY (JOBID, [Tool Group], [Serial Number], [ON SITE], Description, Length) "
               "VALUES ('KV-4100', ?, ?, -1, 'Drill collar', 30.1)",
               {i % 2 ? "Collars" : "Subs", QString("S-%1").arg(i, 4, 10, QChar('0'))});
    t.commit();
  }
  report = run(rptToolsOnLocation);
  EXPECT_GT(report->pageCount(), 20);
  EXPECT_EQ(Texts(*report, "txtSerial").size(), 2003);
  EXPECT_EQ(Texts(*report, "txtToolCount"), (QStringList{"1,000", "2", "1", "1,000"}));
  EXPECT_TRUE(report->pages().page(5)->texts().contains("TOOL LIST for JOB #:KV-4100 -Page: 6 of "));
}

TEST_F(ListFixture, ToolUtilizationByToolGroupAndSerialNumber) {
  // Every tool but drill pipe and heavy-weight pipe; a motor that ran in three BHAs.
  auto report = run(rptToolUtilization);
  EXPECT_EQ(Texts(*report, "lblCostGroup"), (QStringList{"Bits", "Motors"}));
  EXPECT_EQ(Texts(*report, "lblSerial"), (QStringList{"B-11 - 8 3/4 PDC", "B-12 - 8 3/4 PDC", "M-220 - 6 3/4 Motor"}));
  EXPECT_EQ(Texts(*report, "txtSerialCount"), (QStringList{"1", "2", "3"}));
  EXPECT_EQ(Texts(*report, "txtGroupCount"), (QStringList{"3", "3"}));
  // Rotary, slide and total hours and footage of the motor: 2 + 4 + 0, 1 + 0 + 2, 3 + 4 + 2.5
  // (the circulating half hour of BHA 3 counts in its total), 130 + 200 + 40.
  EXPECT_EQ(Texts(*report, "txtSerialSum0").last(), "6.00");
  EXPECT_EQ(Texts(*report, "txtSerialSum1").last(), "3.00");
  EXPECT_EQ(Texts(*report, "txtSerialSum2").last(), "9.50");
  EXPECT_EQ(Texts(*report, "txtSerialSum3").last(), "9.50");
  EXPECT_EQ(Texts(*report, "txtSerialSum5").last(), "370.00");
  EXPECT_EQ(Texts(*report, "txtGroupSum5"), (QStringList{"370.00", "370.00"}));
  EXPECT_EQ(Texts(*report, "lblSerialSummary").last(), "<< Summary for M-220");
  EXPECT_EQ(Texts(*report, "lblGroupSummary").first(), "<< Summary for Bits");
  // The county line of this layout shows the country.
  EXPECT_TRUE(report->pages().page(0)->texts().contains("USA"));
  QStringList toc;
  for (const auto& entry : report->pages().page(0)->toc()) toc << entry.path.join('\\');
  EXPECT_EQ(toc, (QStringList{"Bits", "Bits\\B-11", "Bits\\B-12", "Motors", "Motors\\M-220"}));
  keep(report, "tool-utilization.pdf");

  // One tool group (heavy-weight pipe included when chosen), one serial number.
  SetToolUtilizationSelection("HWDP", "");
  report = run(rptToolUtilizationGroup);
  EXPECT_EQ(Texts(*report, "lblSerial"), (QStringList{"HW-1 - 5 in HWDP"}));
  keep(report, "tool-utilization-group.pdf");
  SetToolUtilizationSelection("Bits", "B-12");
  report = run(rptToolUtilizationSerial);
  EXPECT_EQ(Texts(*report, "txtBha"), (QStringList{"2", "3"}));
  EXPECT_EQ(Texts(*report, "txtSerialCount"), (QStringList{"2"}));
  keep(report, "tool-utilization-serial.pdf");
  // A selection with quotes in it is a value, not SQL.
  SetToolUtilizationSelection("Bits' OR '1'='1", "");
  report = run(rptToolUtilizationGroup);
  EXPECT_TRUE(Texts(*report, "lblSerial").isEmpty());
}

// However the rows of a cost group end a page, the next cost group's heading is printed with
// its first tool and row, never alone at the foot of a page.
TEST_F(ListFixture, ToolUtilizationKeepsAGroupHeadingWithItsFirstRow) {
  QSqlDatabase db = db::Open(path_);
  int bhas = 3;
  // One more BHA in which bit B-12 ran: one more row in the "Bits" group.
  auto addBha = [&] {
    ++bhas;
    db::Exec(db, "INSERT INTO tblBHAINFO ([Job no ID], [BHA #]) VALUES ('KV-4100', ?)", {bhas});
    db::Exec(db,
             "INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No], [Cost Group], [Serial Number], "
             "Description) VALUES ('KV-4100', ?, 1, 'Bits', 'B-12', '8 3/4 PDC')",
             {bhas});
    db::Exec(db,
             "INSERT INTO tbljobdateitems ([JOB ID], DATE, [START TIME], [END TIME], Code, [Start Depth], "
             "[End Depth], [Delta Depth], [Delta Time], [BHA#]) VALUES ('KV-4100', '2026-05-03', '02:00', "
             "'03:00', 'Drilling', 1370, 1400, 30, 1, ?)",
             {bhas});
  };
  // Where the "Motors" heading stands, and where the page's rows end.
  auto headingAndEnd = [](const Report& report, int& page, int& heading, int& end) {
    for (page = 0; page < report.pageCount(); ++page) {
      heading = end = -1;
      for (const auto& item : report.pages().page(page)->items()) {
        if (item.name == "lblCostGroup" && item.text == "Motors") heading = item.rect.top();
        if (item.name == "lineFooter") end = item.p1.y();
      }
      if (heading >= 0) return;
    }
  };
  int page = 0, heading = 0, end = 0;
  headingAndEnd(*run(rptToolUtilization), page, heading, end);
  ASSERT_EQ(page, 0);
  // Rows enough to bring the heading to some 600 twips above the end of the page's rows, where
  // the heading fits but its tool's heading and first row do not; then a few either side.
  const int needed = (end - 600 - heading) / kRowHeight;
  ASSERT_GT(needed, 3);
  for (int n = 0; n < needed - 3; ++n) addBha();
  for (int extra = 0; extra < 7; ++extra) {
    auto report = run(rptToolUtilization);
    headingAndEnd(*report, page, heading, end);
    ASSERT_LT(page, report->pageCount());
    bool rowBelow = false;
    for (const auto& item : report->pages().page(page)->items())
      if (item.name == "txtBha" && item.rect.top() > heading) rowBelow = true;
    EXPECT_TRUE(rowBelow) << "the Motors heading alone on page " << page + 1 << " with " << bhas << " BHAs";
    addBha();
  }
}

TEST_F(ListFixture, PipeTallyRunsTheDepthsOfTheUsedJoints) {
  QSqlDatabase db = db::Open(path_);
  db::Exec(db,
           "INSERT INTO tbljobdata (JOBID, KELLYHEIGHT, BITTOSENSOR, BHALENGTH, StartDepth) VALUES "
           "('KV-4100', 30, 50, 250, 1000)");
  db::Exec(db,
           "INSERT INTO tbljobpipetally (JOBID, pipecnt, MD, pipeflag) VALUES ('KV-4100', 1, 31.2, -1), "
           "('KV-4100', 2, 30.5, 0), ('KV-4100', 3, 30.8, -1), ('OTHER', 1, 29, -1)");
  // The report before it left the printer landscape; the tally prints portrait all the same.
  SetPrinterOrientation(Orientation::Landscape);
  auto report = run(rptPipeTally);
  const Page& page = *report->pages().page(0);
  EXPECT_EQ(page.orientation(), Orientation::Portrait);
  EXPECT_EQ(Texts(*report, "txtOK"), (QStringList{"OK", "NO", "OK"}));
  EXPECT_EQ(Texts(*report, "txtPipe"), (QStringList{"31.20", "30.50", "30.80"}));
  EXPECT_EQ(Texts(*report, "txtPlusBHA"), (QStringList{"1281.20", "N/A", "1312.00"}));
  EXPECT_EQ(Texts(*report, "txtPlusKelly"), (QStringList{"1311.20", "N/A", "1342.00"}));
  EXPECT_EQ(Texts(*report, "txtSensorDepth"), (QStringList{"1261.20", "N/A", "1292.00"}));
  EXPECT_EQ(Texts(*report, "txtComment"), (QStringList{" 2 Layed out"}));
  EXPECT_EQ(Texts(*report, "txtJob"), (QStringList{"KV-4100"}));
  EXPECT_EQ(Texts(*report, "txtStartDepth"), (QStringList{"1000.00"}));
  // Laid-out joints are light red and leave the shading of the used joints alone.
  EXPECT_EQ(Fill(page, "txtPipe", 0), QColor(Qt::white));
  EXPECT_EQ(Fill(page, "txtPipe", 1), QColor(0xFF, 0x80, 0x80));
  EXPECT_EQ(Fill(page, "txtPipe", 2), QColor(0xFF, 0xFF, 0xC0));
  keep(report, "pipe-tally.pdf");

  // Every joint laid out, no tally header: nothing runs, the header reads 0.
  db::Exec(db, "UPDATE tbljobpipetally SET pipeflag = 0");
  db::Exec(db, "DELETE FROM tbljobdata");
  report = run(rptPipeTally);
  EXPECT_EQ(Texts(*report, "txtPlusBHA"), (QStringList{"N/A", "N/A", "N/A"}));
  EXPECT_EQ(Texts(*report, "txtBHA"), (QStringList{"0.00"}));
  EXPECT_TRUE(Texts(*report, "txtJob").isEmpty());
}

TEST_F(ListFixture, PersonnelReportCountsDaysPerJobAndPerson) {
  // Before the personnel dialog made its table: the title alone.
  auto report = run(rptPersonnel);
  ASSERT_EQ(report->pageCount(), 1);
  EXPECT_EQ(report->pages().page(0)->texts(), (QStringList{"Personnel Activity Report"}));

  QSqlDatabase db = db::Open(path_);
  db::Exec(db, "CREATE TABLE tblPersonnel (Name TEXT, Position TEXT, [Job Id] TEXT, [Date] TEXT)");
  db::Exec(db,
           "INSERT INTO tblPersonnel VALUES ('A. Smith', 'Lead Directional', 'KV-4100', '2026-03-05'), "
           "('A. Smith', 'Lead Directional', 'KV-4100', '2026-03-01'), "
           "('A. Smith', 'Second Directional', 'KV-4100', '2026-03-02'), "
           "('A. Smith', 'Lead Directional', 'KV-5200', '2026-04-10'), "
           "('A. Smith', 'Lead Directional', 'KV-5200', '2026-04-11'), "
           "('B. Jones', 'MWD Operator', 'KV-4100', '2026-03-02')");
  report = run(rptPersonnel);
  EXPECT_EQ(Texts(*report, "txtName"), (QStringList{"A. Smith", "B. Jones"}));
  EXPECT_EQ(Texts(*report, "txtJob"), (QStringList{"KV-4100", "KV-5200", "KV-4100"}));
  EXPECT_EQ(Texts(*report, "txtFirstDay"), (QStringList{"01-Mar-2026", "10-Apr-2026", "02-Mar-2026"}));
  EXPECT_EQ(Texts(*report, "txtLastDay"), (QStringList{"05-Mar-2026", "11-Apr-2026", "02-Mar-2026"}));
  EXPECT_EQ(Texts(*report, "txtJobDays"), (QStringList{"3", "2", "1"}));
  EXPECT_EQ(Texts(*report, "txtPersonDays"), (QStringList{"5", "1"}));
  EXPECT_EQ(Texts(*report, "txtPosition").first(), "Lead Directional");
  keep(report, "personnel.pdf");
}
