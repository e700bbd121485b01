// The slide sheets through the dispatcher: the plain sheet of a BHA and of the job, the sheet
// with surveys (its QSLIDEREPORT, its page, BHASurv.say) and what it does with bad input.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

#include "core/activity/ActivityQueries.h"
#include "core/db/Database.h"
#include "core/hydraulics/Workspace.h"
#include "core/session/Session.h"
#include "core/settings/Settings.h"
#include "core/survey/SurveyCalc.h"
#include "core/survey/SurveyData.h"
#include "core/survey/SurveyTextFile.h"
#include "core/units/UnitSet.h"
#include "platform/Dialogs.h"
#include "reports/dispatch/RunReport.h"
#include "reports/slide/SlideReportWithSurveys.h"
#include "tests/reports/ReportRun.h"
#include "ui/report/engine/PageRenderer.h"

using namespace kelvane;
using namespace kelvane::reports;
using platform::Dialogs;
using units::Quantity;

namespace {

QString Row(const char* date, const char* start, const char* end, const char* code, double sd, double ed, int bha,
            double tfo, double inc, double azm) {
  return QStringLiteral(
             "INSERT INTO tbljobdateitems ([JOB ID], DATE, [START TIME], [END TIME], Code, [Start Depth], "
             "[End Depth], [Delta Depth], [Delta Time], ROP, [BHA#], WOB, RPM, TFO, [Surface Torque], FLOWRATE, "
             "[Analine Pt], CP_SPPOFF, CP_DeltaPress, Inc, Azimuth, DLS, CP_SURVMD) VALUES ('KV-3001', '%1', '%2', "
             "'%3', '%4', %5, %6, %6 - %5, 1.5, (%6 - %5) / 1.5, %7, '22', 60, %8, 9500, 540, 2900, 2650, 250, %9, "
             "%10, 1.8, %6)")
      .arg(date, start, end, code)
      .arg(sd)
      .arg(ed)
      .arg(bha)
      .arg(tfo)
      .arg(inc)
      .arg(azm);
}

const QStringList kJob = {
    "INSERT INTO tblJOB ([Job ID], Company, Location, [Rig Name], Field, [State/Province], [County/Parish], "
    "Country, UNUSEDSTR2, Township, SECTION, Range) VALUES ('KV-3001', 'Northfield Energy', 'Reeves County', "
    "'Patterson 512', 'Delaware Basin', 'Texas', 'Reeves', 'USA', 'Hartley State 14-2H', '45N', '14', '3W')",
    "INSERT INTO tbljobdate ([Job ID], [Date]) VALUES ('KV-3001', '2026-03-10'), ('KV-3001', '2026-03-11')",
    "INSERT INTO tblBHAINFO ([Job no ID], [BHA #], [Motor Description], [Motor Pad OD], L_Stab_OD, [Motor Bend], "
    "BentSub, [Bit to Bend]) VALUES ('KV-3001', 3, '6 3/4 PDM 7/8 lobe', '6.875', '8.5', '1.5', 0, 5.2), "
    "('KV-3001', 4, 'Straight motor', '6.75', '8.25', '0', 0, 4.8)",
    Row("2026-03-10", "06:00", "08:00", "Drilling", 5000, 5090, 3, 0, 8.5, 120.5),
    Row("2026-03-10", "08:00", "08:15", "MWD Survey", 5090, 5090, 3, 0, 10.5, 123),
    Row("2026-03-10", "08:15", "09:30", "Sliding", 5090, 5120, 3, 30, 10.8, 123.5),
    Row("2026-03-10", "09:30", "11:00", "Drilling", 5120, 5200, 3, 0, 11.6, 124.6),
    Row("2026-03-10", "11:00", "12:00", "Sliding", 5200, 5230, 3, 0, 12.4, 125.4),
    Row("2026-03-11", "00:00", "02:00", "Drilling", 5230, 5300, 3, 0, 12.9, 125.9),
    Row("2026-03-11", "02:00", "06:00", "Drilling", 5300, 5400, 4, 0, 13.1, 126.2),
};

// The job's surveys as the survey window leaves them in curve 0.
void LoadStations() {
  survey::SurveyCurve& c = survey::Surveys().Curves[0];
  const double stations[][3] = {{0, 0, 0},         {4900, 8, 120},  {5000, 9, 121},
                                {5095, 10.5, 123}, {5190, 12, 125}, {5285, 13, 126}};
  for (int j = 0; j < 6; ++j) {
    c.StationMD[j] = stations[j][0];
    c.StationInc[j] = stations[j][1];
    c.StationAzm[j] = stations[j][2];
  }
  c.CurveLastStation = 5;
  c.CurveVSDirection = 120;
}

class SlideFixture : public test::JobReportFixture {
 protected:
  void SetUp() override {
    openJob(kJob, "KV-3001", 3);
    Session& s = session();
    units::UnitSet& u = units::UnitSets()[1];
    for (Quantity q : units::kAllQuantities) u.SetFactor(q, 1);
    u.SetUnitLabel(Quantity::LENGTH, "ft");
    BHASummary& bha = activity::SummaryTable().bha(3);
    bha.RotaryDepthDrilled = 240;
    bha.SlideDepthDrilled = 60;
    bha.TotalDepthDrilled = 300;
    bha.RotaryHours = 6;
    bha.SlideHours = 3;
    // Bands painted (FAXFLAG 1), in the report colours.
    WriteINI(kSettingsFile, "DATABASE", "FAXFLAG", "1");
    s.display.SchemeColors = {0x800000, 0xFFFFFF, 0xC0C0C0, 0x000000, 0xFFFFC0, 0x000000, 0, 0, 0xF0E0D0};
    LoadStations();
  }
  QStringList messages() const { return test::MessageBoxTexts(); }
  // The texts one detail column printed, top to bottom; "" for a row whose cell is empty (an
  // opaque cell draws its background on every row).
  static QStringList Column(const Page& page, const QString& control) {
    QVector<QRect> cells;
    QVector<const DisplayItem*> texts;
    for (const auto& item : page.items()) {
      if (item.name != control) continue;
      if (item.kind == ItemKind::Rect) cells << item.rect;
      if (item.kind == ItemKind::Text) texts << &item;
    }
    if (cells.isEmpty())
      for (const DisplayItem* t : texts) cells << t->rect;
    std::stable_sort(cells.begin(), cells.end(), [](const QRect& a, const QRect& b) { return a.top() < b.top(); });
    QStringList out;
    for (const QRect& cell : cells) {
      QString text;
      for (const DisplayItem* t : texts)
        if (t->rect.top() >= cell.top() && t->rect.top() <= cell.bottom()) text = t->text;
      out << text;
    }
    return out;
  }
  QStringList logSnapshot() const {
    QSqlQuery q = db::Exec(db::Open(path_), "SELECT * FROM tbljobdateitems ORDER BY rowid");
    QStringList rows;
    while (q.next()) {
      QStringList values;
      for (int c = 0; c < q.record().count(); ++c) values << q.value(c).toString();
      rows << values.join('|');
    }
    return rows;
  }
};

}  // namespace

TEST_F(SlideFixture, PlainSheetOfOneBhaAndOfTheJob) {
  auto report = run(rptSlideBHA);
  ASSERT_EQ(report->pageCount(), 1);
  const Page& page = *report->pages().page(0);
  EXPECT_EQ(page.orientation(), Orientation::Landscape);
  EXPECT_EQ(Column(page, "txtCode"), (QStringList{"Drilling", "Sliding", "Drilling", "Sliding", "Drilling"}));
  EXPECT_EQ(Column(page, "txtDate"), (QStringList{"10-Mar", "10-Mar", "10-Mar", "10-Mar", "11-Mar"}));
  EXPECT_EQ(Column(page, "txtEndMD"), (QStringList{"5090", "5120", "5200", "5230", "5300"}));
  EXPECT_EQ(Column(page, "txtTFO"), (QStringList{"", "30", "", "", ""}));
  EXPECT_EQ(Column(page, "txtInc"), (QStringList{"8.50", "10.80", "11.60", "12.40", "12.90"}));
  const QStringList texts = page.texts();
  EXPECT_TRUE(texts.contains("Slide Report for BHA #  3"));
  EXPECT_TRUE(texts.contains("Note: Surveys listed are interpolated from the actual surveys"));
  EXPECT_TRUE(texts.contains("6 3/4 PDM 7/8 lobe"));
  EXPECT_TRUE(texts.contains("6.88") && texts.contains("8.50") && texts.contains("1.50") && texts.contains("5.20"));
  EXPECT_TRUE(texts.contains("Township-Section-Range") && texts.contains("45N-14-3W"));
  EXPECT_TRUE(texts.contains("Slide Report for JOB# :KV-3001 - Page 1 of "));
  EXPECT_TRUE(texts.contains("300 ft") && texts.contains("240 ft") && texts.contains("60 ft"));
  EXPECT_TRUE(texts.contains("33.33") && texts.contains("40.00") && texts.contains("20.00"));
  EXPECT_TRUE(texts.contains("80.00 - 66.67") && texts.contains("20.00 - 33.33"));
  // The printer is handed back as the sheet found it.
  EXPECT_EQ(PrinterOrientation(), Orientation::Portrait);
  keep(report, "slide-bha.pdf");

  // The whole job: every BHA's rows, the job's totals, still the current BHA's motor. A BHA
  // that only slid reads "NA" for rotary and the shares of the slide alone.
  BHASummary& job = activity::SummaryTable().wholeJob();
  job.SlideDepthDrilled = job.TotalDepthDrilled = 60;
  job.SlideHours = 3;
  report = run(rptSlideJob);
  const Page& whole = *report->pages().page(0);
  EXPECT_EQ(Column(whole, "txtBHA"), (QStringList{"3", "3", "3", "3", "3", "4"}));
  EXPECT_TRUE(whole.texts().contains("Slide Report for all BHA's in Job: KV-3001"));
  EXPECT_TRUE(whole.texts().contains("6 3/4 PDM 7/8 lobe"));
  EXPECT_TRUE(whole.texts().contains("NA"));
  EXPECT_TRUE(whole.texts().contains(".00 - .00"));
  EXPECT_TRUE(whole.texts().contains("100.00 - 100.00"));
  keep(report, "slide-job.pdf");
}

TEST_F(SlideFixture, SheetWithSurveysInterleavesTheStationsAndLeavesTheLogAlone) {
  hydraulics::workspace().JobID = "CASING-OF-ANOTHER-JOB";
  const QStringList before = logSnapshot();
  auto report = run(rptSlideBHASurveys);
  EXPECT_TRUE(messages().isEmpty()) << messages().join("\n").toStdString();
  EXPECT_EQ(logSnapshot(), before);

  // QSLIDEREPORT in its final order.
  QSqlQuery q = db::Exec(db::Open(path_),
                         "SELECT Code, [Start Depth], [End Depth], CP_SURVMD, Clorides, Viscosity "
                         "FROM QSLIDEREPORT ORDER BY rowid");
  QStringList rows;
  while (q.next())
    rows << QStringLiteral("%1 %2%3 @%4 q%5")
                .arg(q.value(0).toString(),
                     q.value(1).isNull() ? QString("-") : q.value(1).toString() + "-" + q.value(2).toString(),
                     QString(), q.value(3).toString(), q.value(4).toString());
  EXPECT_EQ(rows,
            (QStringList{"Drilling 5000-5090 @5090 q0", "Sliding 5090-5095 @5094.9 q5", "Survey & Conn. - @5095 q6",
                         "Sliding 5095-5120 @5120 q0", "Drilling 5120-5190 @5189.9 q5", "Survey & Conn. - @5190 q6",
                         "Drilling 5190-5200 @5200 q0", "Sliding 5200-5230 @5230 q0", "Drilling 5230-5285 @5284.9 q5",
                         "Survey & Conn. - @5285 q6", "Drilling 5285-5300 @5300 q0"}))
      << rows.join("\n").toStdString();

  ASSERT_EQ(report->pageCount(), 1);
  const Page& page = *report->pages().page(0);
  EXPECT_EQ(page.orientation(), Orientation::Landscape);
  EXPECT_EQ(Column(page, "txtSurvMD"),
            (QStringList{"5090", "5095", "5095", "5120", "5190", "5190", "5200", "5230", "5285", "5285", "5300"}));
  EXPECT_EQ(Column(page, "txtCode"),
            (QStringList{"Drilling", "Sliding", "Survey & Conn.", "Sliding", "Drilling", "Survey & Conn.", "Drilling",
                         "Sliding", "Drilling", "Survey & Conn.", "Drilling"}));
  // The first rows start from the station above (5000: 9, 121), rotary share 90 x 0.1 / 90.
  EXPECT_EQ(Column(page, "txtInc").mid(0, 3), (QStringList{"9.15", "10.50", "10.50"}));
  EXPECT_EQ(Column(page, "txtDate").mid(1, 3), (QStringList{"10-Mar", "", ""}));
  EXPECT_EQ(Column(page, "txtMarker").mid(0, 3), (QStringList{"0", "5", "6"}));
  const QStringList texts = page.texts();
  EXPECT_TRUE(texts.contains("Slide Report for BHA #   3 with Surveys included"));
  EXPECT_TRUE(texts.contains("Note: Sliding and Drilling Surveys are LOGICAL expectations."));
  EXPECT_TRUE(texts.contains("Survey File:"));
  // Survey & Conn. rows are grey.
  bool grey = false;
  for (const auto& item : page.items())
    if (item.name == "txtSurvMD" && item.kind == ItemKind::Rect && item.fill == QColor(0xC0, 0xC0, 0xC0)) grey = true;
  EXPECT_TRUE(grey);
  keep(report, "slide-bha-surveys.pdf");

  // BHASurv.say: the drilled path, read back by the survey window's reader.
  survey::SurveyCurve back;
  ASSERT_EQ(survey::ReadSurveyTextFile(AppPathFile(slide::kBhaSurveyFile), back), "");
  EXPECT_EQ(back.CurveName, "JOB KV-3001");
  ASSERT_EQ(back.CurveLastStation, 7);  // 11 rows less three "Survey & Conn." rows
  EXPECT_NEAR(back.StationMD[1], 5094.9, 1e-9);
  EXPECT_NEAR(back.StationInc[1], 10.5, 1e-9);
  EXPECT_GT(back.StationTVD[7], back.StationTVD[0]);

  // The job's sheet holds BHA 4's rows too.
  report = run(rptSlideJobSurveys);
  EXPECT_EQ(Column(*report->pages().page(0), "txtSurvMD").last(), "5400");
  keep(report, "slide-job-surveys.pdf");
}

TEST_F(SlideFixture, SheetWithSurveysOnBadInput) {
  // No surveys loaded: the log's rows print as they are.
  survey::Surveys().Curves[0].CurveLastStation = 0;
  auto report = run(rptSlideBHASurveys);
  EXPECT_EQ(Column(*report->pages().page(0), "txtCode").size(), 5);
  EXPECT_TRUE(messages().isEmpty());

  // A BHA without drilling rows: the message, and still a landscape sheet in the report colours.
  session().context.CurrentBHANumber = 7;
  LoadStations();
  report = run(rptSlideBHASurveys);
  EXPECT_EQ(messages().last(), "There are no Slide records available for this BHA");
  EXPECT_EQ(report->pages().page(0)->orientation(), Orientation::Landscape);

  // The table cannot be rebuilt: the user is told, and the sheet prints the log's rows.
  session().context.CurrentBHANumber = 3;
  db::Exec(db::Open(path_), "DROP TABLE IF EXISTS temp.QSLIDEREPORT");
  db::Exec(db::Open(path_), "CREATE TEMP VIEW QSLIDEREPORT AS SELECT 1 AS x");
  report = run(rptSlideBHASurveys);
  EXPECT_TRUE(messages().last().startsWith("The surveys could not be worked into the slide sheet: "));
  EXPECT_EQ(Column(*report->pages().page(0), "txtCode").size(), 6);  // with the MWD survey row
}

TEST_F(SlideFixture, OneCourseLengthFromTheJobsUnits) {
  // A metric job whose survey file said feet: the stations' DLS is worked out per 30 m, as the
  // log's is.
  units::UnitSets()[1].SetFactor(Quantity::LENGTH, 0.3048f);
  survey::Surveys().DLSPer100 = true;
  run(rptSlideBHASurveys);
  EXPECT_FALSE(survey::Surveys().DLSPer100);
  const QVariant dls = db::Scalar(db::Open(path_), "SELECT DLS FROM QSLIDEREPORT WHERE CP_SURVMD = 5190");
  EXPECT_NEAR(dls.toDouble(), survey::CalcDogleg(10.5, 12, 123, 125, 95, false), 1e-9);
  EXPECT_GT(std::fabs(dls.toDouble() - survey::CalcDogleg(10.5, 12, 123, 125, 95, true)), 0.1);
}

// A long job: wherever the last page ends, the totals box prints whole on one page, clear of the
// page footer.
TEST_F(SlideFixture, TheTotalsBoxKeepsTogetherAboveThePageFooter) {
  QSqlDatabase db = db::Open(path_);
  // Rows below the last station, one line each on the sheet.
  double depth = 5300;
  auto addRows = [&](int n) {
    for (int k = 0; k < n; ++k, depth += 10)
      db::Exec(db,
               Row("2026-03-11", "02:00", "02:10", k % 2 ? "Sliding" : "Drilling", depth, depth + 10, 3, 0, 13, 126));
  };
  auto boxAndFooter = [](const Page& page, QRect& box, int& footer) {
    box = QRect();
    footer = -1;
    for (const auto& item : page.items()) {
      if (item.name == "TotalsBox" && item.kind == ItemKind::Rect) box = item.rect;
      if (item.name == "lineFooter") footer = item.p1.y();
    }
    return box.isValid();
  };
  // Where the box stands with the rows of the fixture, and how tall a row is.
  auto report = run(rptSlideBHASurveys);
  QRect box;
  int footer = 0;
  ASSERT_TRUE(boxAndFooter(*report->pages().page(report->pageCount() - 1), box, footer));
  const Page& first = *report->pages().page(0);
  QVector<int> rows;
  for (const auto& item : first.items())
    if (item.name == "txtCode" && item.kind == ItemKind::Rect) rows << item.rect.top();
  ASSERT_GE(rows.size(), 2);
  const int row = rows[1] - rows[0];
  // Enough rows that the box would start a little above the footer line, then a few either side.
  const int needed = (footer - box.top() - box.height() / 2) / row;
  addRows(needed - 3);
  for (int extra = 0; extra < 7; ++extra) {
    report = run(rptSlideBHASurveys);
    bool found = false;
    for (int p = 0; p < report->pageCount(); ++p) {
      if (!boxAndFooter(*report->pages().page(p), box, footer)) continue;
      found = true;
      EXPECT_LT(box.bottom(), footer - 15) << "rows added: " << needed - 3 + extra << ", page " << p + 1;
      const Page& page = *report->pages().page(p);
      for (const char* caption : {"Total Drilled:", "Percent Slide:"})
        EXPECT_EQ(page.findText(caption).size(), 1) << caption << " on the box's page";
    }
    EXPECT_TRUE(found);
    addRows(1);
  }
  keep(report, "slide-bha-surveys-long.pdf");
}
