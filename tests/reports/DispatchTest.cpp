// The report dispatcher, the custom preview window and the common report behaviour, with
// test reports standing in for the report classes.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>
#include <QToolBar>

#include "core/activity/ActivityQueries.h"
#include "core/db/Database.h"
#include "core/schema/Template.h"
#include "core/session/Session.h"
#include "core/settings/Settings.h"
#include "core/survey/SurveyData.h"
#include "core/translate/Translation.h"
#include "platform/Dialogs.h"
#include "reports/common/CommonReport.h"
#include "reports/common/TranslateReport.h"
#include "reports/dispatch/ReportNumbers.h"
#include "reports/dispatch/RunReport.h"
#include "reports/summary/SummaryTables.h"
#include "tests/reports/ReportFixtures.h"
#include "tests/support/OwnFolder.h"
#include "tests/support/TestSupport.h"
#include "ui/report/CustomPreviewWindow.h"
#include "ui/report/ReportViewer.h"
#include "ui/report/engine/RdfFile.h"

using namespace kelvane;
using namespace kelvane::reports;
using platform::Dialogs;

namespace {

// A job database made from the blank template with one job, one BHA and one day.
class JobFixture : public ::testing::Test {
 protected:
  // The order matters: the folders must exist before the path is built from them, and the session
  // is reset before its context is filled, or the job, BHA and date set here would be lost. The
  // dialog history and the printer orientation are shared by the whole process, so they are
  // brought to a known state before the test reads them.
  void SetUp() override {
    folders_.create();
    path_ = folders_.program() + "/qzxmast.mdb";
    schema::CreateBlankJobDatabase(path_);
    QSqlDatabase db = db::Open(path_);
    db::Exec(db, "INSERT INTO tblJOB ([Job ID], COMPANY, Location) VALUES (?, ?, ?)", {"J-1", "Acme", "North"});
    db::Exec(db, "INSERT INTO tblBHAINFO ([job no id], [BHA #]) VALUES (?, ?)", {"J-1", 1});
    db::Exec(db, "INSERT INTO tbljobdate ([Job ID], [Date]) VALUES (?, ?)", {"J-1", "2026-12-05"});
    ResetSession();
    session().context.JobDatabasePath = path_;
    session().context.CurrentJobID = "J-1";
    session().context.CurrentBHANumber = 1;
    session().context.CurrentReportDate = QDate(2026, 12, 5);
    Dialogs::script({});
    Dialogs::clearHistory();
    SetPrinterOrientation(Orientation::Portrait);
  }
  void TearDown() override {
    // Report factories are process-wide, so a test report registered here would otherwise still
    // answer for its number in the next test. The range 0 to 26 is the one the tests below walk
    // when they go through the report numbers.
    for (int mode = 0; mode <= 26; ++mode) SetReportFactory(mode, nullptr);
    ChartsReport().reset();
    // The fixture's members are destroyed after TearDown, so the connection to the database file
    // is closed while folders_ still exists.
    db::Close(path_);
    CustomPreviewWindow::Release();
    ResetSession();
    SetPrinterOrientation(Orientation::Portrait);
  }
  // The dialog history holds entries of other kinds too, so the message boxes are picked out by
  // kind. They keep the order in which they were shown, and so last() is the newest.
  QStringList messages() const {
    QStringList out;
    for (const auto& r : Dialogs::history())
      if (r.kind == "MsgBox") out << r.text;
    return out;
  }

  kelvane::test::IsolatedFolders folders_;
  QString path_;
};

// A one-page test report with a label and, when it has a source, its row count.
class TestReport : public CommonReport {
 public:
  // The page header carries a fixed text that shows which page is printed and whether it was
  // translated. The detail row prints the report's name and its record count, so a test can tell
  // one report's pages from another's.
  TestReport(const QString& title, Orientation orientation = Orientation::Portrait, int pages = 1)
      : CommonReport(title), orientation_(orientation), pages_(pages) {
    addSection(SectionKind::PageHeader, "PageHeader", 300).addLabel("lblTitle", "Hello", 0, 0, 4000, 300);
    Section& d = addSection(SectionKind::Detail, "Detail", 300);
    d.addField("rows", "", 0, 0, 2000, 300);
    // The handler keeps this and a reference to the section, so a report must stay where it was
    // built; the tests hold it through a shared pointer or as a local that is never copied. A
    // report named Source that runs without a record source prints "Source 0".
    d.onFormat = [this, &d] { d.get<Field>("rows").text = name() + " " + QString::number(recordCount()); };
    // Each detail row ends its page, so the number of rows FetchData gives becomes the number of
    // pages.
    if (pages_ > 1) d.newPage = NewPage::After;
  }
  // Asking for the orientation here, at the start of the run, is what makes the run save the
  // printer's earlier orientation, which the tests read back through SavedOrientation. With more
  // than one page the report is marked unbound, so that its rows come from FetchData and not from
  // a record source.
  void ReportStart() override {
    StartOrientation(orientation_, true);
    if (pages_ > 1) {
      unbound = true;
    }
  }
  // Gives pages_ rows and then stops: with pages_ = 2 the tests are 0 < 2, 1 < 2 and 2 < 2, so two
  // rows and then the end.
  bool FetchData() override { return fetched_++ < pages_; }

 private:
  Orientation orientation_;
  int pages_;
  // It is not set back, so an object gives its rows for one run. The factories therefore build a
  // new report on each call.
  int fetched_ = 0;
};

}  // namespace

TEST_F(JobFixture, ANumberWithoutItsReportSaysSo) {
  QString time = "0600";
  // The first number whose report class is not part of the program yet, while there is one.
  int missing = -1;
  // The loop stops at the first number that is listed but has no report, because missing is then
  // no longer negative.
  for (int mode = 0; mode <= 26 && missing < 0; ++mode)
    if (dispatch::IsReportNumber(mode) && !dispatch::IsListedReportAvailable(mode)) missing = mode;
  // Once every listed number has its report, missing stays -1 and the test checks the unknown
  // number alone.
  if (missing >= 0) {
    EXPECT_FALSE(RunReport(rptToViewer, missing, time));
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages()[0],
              QString("Report number %1 (%2) is not available yet.").arg(missing).arg(dispatch::ReportName(missing)));
    EXPECT_FALSE(CustomPreviewWindow::HasInstance());
  }
  // The number 6 lies within the range but is not a listed report, so it gets a different message
  // from that of a listed report without its class. The check takes the last message because the
  // block above may have left one already.
  EXPECT_FALSE(RunReport(rptToViewer, 6, time));
  EXPECT_EQ(messages().last(), "Report number 6 is unknown.");
}

TEST_F(JobFixture, CombinedTargetPutsTheLaterReportFirst) {
  // The combined target collects the pages in the report held here, so it must be set before the
  // first combined run. This report is not run itself and starts without pages, so the pages
  // counted later come from the two reports alone.
  ChartsReport() = std::make_shared<TestReport>("ARCUSTOM1");
  SetReportFactory(rptGraphicBHA, [] { return std::make_shared<TestReport>("Graphic", Orientation::Portrait, 2); });
  SetReportFactory(rptBHASummary, [] { return std::make_shared<TestReport>("Summary", Orientation::Landscape); });
  QString time;
  ASSERT_TRUE(RunReport(rptToCombined, rptGraphicBHA, time));
  ASSERT_TRUE(RunReport(rptToCombined, rptBHASummary, time));
  PageDocument& pages = ChartsReport()->pages();
  // The graphic report gives two pages, G1 and G2. The summary's single page S then goes in front,
  // which makes the order S, G1, G2 and the count 3.
  ASSERT_EQ(pages.count(), 3);
  // QBHASUMMARY holds no row for a BHA without activity rows: the header alone.
  EXPECT_EQ(pages.page(0)->texts(), QStringList{"Hello"});
  EXPECT_EQ(pages.page(0)->orientation(), Orientation::Landscape);
  EXPECT_TRUE(pages.page(1)->texts().contains("Graphic 1")) << pages.page(1)->texts().join("|").toStdString();
  EXPECT_EQ(pages.page(2)->orientation(), Orientation::Portrait);
  // The summary report saved the portrait orientation the graphic report left.
  EXPECT_EQ(reports::CommonReport::SavedOrientation(), 1);
  EXPECT_TRUE(messages().isEmpty()) << messages().join("\n").toStdString();
}

TEST_F(JobFixture, ViewerTargetFillsTheActiveWindowsViewer) {
  SetReportFactory(rptPreBHA, [] { return std::make_shared<TestReport>("PreBHA"); });
  for (const QString name : {"Form6", "Form1"}) {
    QWidget window;
    // The object names of the window and of the viewer are what the dispatcher has to go by, since
    // the test hands it no pointer to either.
    window.setObjectName(name);
    auto* viewer = new ReportViewer(&window);
    viewer->setObjectName("arviewer1");
    // Two blank pages and a zoom of 150 stand for an earlier report. The count of 1 after the run
    // shows that the old pages were replaced and not added to, and the zoom shows which window
    // sets its own: Form1 goes to fit width, while Form6 keeps 150.
    viewer->pages().append(std::make_shared<Page>());
    viewer->pages().append(std::make_shared<Page>());
    viewer->setZoom(150);
    window.show();
    QApplication::setActiveWindow(&window);
    QString time = "0600";
    ASSERT_TRUE(RunReport(rptToViewer, rptPreBHA, time));
    ASSERT_EQ(viewer->pages().count(), 1) << name.toStdString();
    EXPECT_TRUE(viewer->pages().page(0)->texts().contains("Hello"));
    EXPECT_EQ(viewer->zoom(), name == "Form1" ? ReportViewer::kFitWidth : 150);
    EXPECT_FALSE(CustomPreviewWindow::HasInstance());
  }
}

TEST_F(JobFixture, OtherWindowsGetTheCustomPreviewModally) {
  SetReportFactory(rptPipeTally, [] { return std::make_shared<TestReport>("Tally"); });
  QWidget pipeTally;
  pipeTally.setObjectName("Form15");
  pipeTally.show();
  QApplication::setActiveWindow(&pipeTally);
  // A value no page count can have, so the check below also fails if the timer's function never
  // ran.
  int shown = -1;
  // RunReport does not return while the modal preview is open, so the checks are queued beforehand
  // and run inside the preview's own event loop. The function must close the preview, or the call
  // would wait for ever.
  QTimer::singleShot(0, [&] {
    CustomPreviewWindow* preview = CustomPreviewWindow::Instance();
    shown = preview->arvPreview()->pages().count();
    preview->miFClose();
  });
  QString time;
  ASSERT_TRUE(RunReport(rptToViewer, rptPipeTally, time));
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(CustomPreviewWindow::HasInstance()) << "released after it closed";

  // The contents pane follows the report's contents-tree option: on for the cost detail only.
  SetReportFactory(rptCostDetail, [] { return std::make_shared<TestReport>("Costs"); });
  for (int mode : {rptCostDetail, rptPipeTally}) {
    // Both flags start as the opposite of what the mode should give. If the timer's function does
    // not run, the checks fail instead of passing on leftover values.
    bool contents = mode != rptCostDetail, checked = contents;
    QTimer::singleShot(0, [&] {
      CustomPreviewWindow* preview = CustomPreviewWindow::Instance();
      contents = preview->arvPreview()->isContentsTreeVisible();
      checked = preview->contentsTreeAction()->isChecked();
      preview->miFClose();
    });
    ASSERT_TRUE(RunReport(rptToViewer, qint16(mode), time));
    EXPECT_EQ(contents, mode == rptCostDetail) << mode;
    EXPECT_EQ(checked, mode == rptCostDetail) << mode;
  }
}

TEST_F(JobFixture, AReportThatFailsIsShownAsAnErrorNotAnEmptyPreview) {
  SetReportFactory(rptPersonnel, [] {
    auto report = std::make_shared<TestReport>("Personnel");
    report->dataControl.recordSource = "SELECT * FROM tblNoSuchTable";
    return report;
  });
  class Failing : public TestReport {
   public:
    Failing() : TestReport("Failing") {}
    // The bad table name is put in place during the run itself, after the base class has done its
    // start, so the query fails while the report is being produced and not when it is built.
    void ReportStart() override {
      TestReport::ReportStart();
      dataControl.recordSource = "SELECT * FROM tblNoSuchTable";
    }
  };
  SetReportFactory(rptPersonnel, [] { return std::make_shared<Failing>(); });
  bool previewShown = false;
  // No preview is expected. If one opens all the same, this closes it, so that the test fails on
  // previewShown instead of hanging in the modal window.
  QTimer::singleShot(0, [&] {
    if (CustomPreviewWindow::HasInstance()) {
      previewShown = true;
      CustomPreviewWindow::Instance()->miFClose();
    }
  });
  QString time;
  EXPECT_FALSE(RunReport(rptToViewer, rptPersonnel, time));
  EXPECT_FALSE(previewShown);
  // The user gets one message, and it names the table that could not be read.
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages()[0].contains("tblNoSuchTable")) << messages()[0].toStdString();
}

TEST_F(JobFixture, ReportTimeTitlesAndRecordSources) {
  QStringList titles;
  SetReportFactory(rptDaily, [&] { return std::make_shared<TestReport>("Daily"); });
  // A time of underscores stands for one not filled in. RunReport takes the variable by reference
  // and changes it to 2400, while the session's ReportTime keeps the text as it was passed in.
  QString time = "____";
  ChartsReport() = std::make_shared<TestReport>("ARCUSTOM1");
  ASSERT_TRUE(RunReport(rptToCombined, rptDaily, time)) << messages().join("\n").toStdString();
  EXPECT_EQ(time, "2400");
  EXPECT_EQ(session().context.ReportTime, "____");
  // With 2400 the report day is the calendar day, from 0000 to 2400 on the same date. With another
  // time, such as the 0600 checked next, the day ends at that time on the report date and begins
  // at the same time on the date before.
  EXPECT_EQ(session().reportOptions.CurrentReportTitle,
            "From Saturday, December 05, 2026 at 0000 to Saturday, December 05, 2026 at 2400");
  EXPECT_EQ(ReportDayTitle(QDate(2026, 12, 5), "0600"),
            "From Friday, December 04, 2026 at 0600 to Saturday, December 05, 2026 at 0600");

  session().context.CurrentBHANumber = 5;
  SetReportFactory(rptSlideBHA, [] { return std::make_shared<TestReport>("Slide"); });
  SetReportFactory(rptSlideBHASurveys, [] { return std::make_shared<TestReport>("Slide2"); });
  ASSERT_TRUE(RunReport(rptToCombined, rptSlideBHA, time));
  // The text is compared exactly, spaces included: two spaces before the number here, and three in
  // the title of the report with surveys.
  EXPECT_EQ(session().reportOptions.CurrentReportTitle, "Slide Report for BHA #  5");
  // The title claims the surveys only when curve 0 holds some.
  ASSERT_TRUE(RunReport(rptToCombined, rptSlideBHASurveys, time));
  EXPECT_EQ(session().reportOptions.CurrentReportTitle, "Slide Report for BHA #   5");
  // One station, at index 1 with a measured depth of 100, is enough for curve 0 to count as
  // holding surveys, and the same report then gets the longer title.
  survey::Surveys().Curves[0].CurveLastStation = 1;
  survey::Surveys().Curves[0].StationMD[1] = 100;
  ASSERT_TRUE(RunReport(rptToCombined, rptSlideBHASurveys, time));
  EXPECT_EQ(session().reportOptions.CurrentReportTitle, "Slide Report for BHA #   5 with Surveys included");
  EXPECT_EQ(session().reportOptions.SurveyScopeBHA, 1);

  // Every record source is valid SQL on the job database once its tables are built.
  QSqlDatabase db = db::Open(path_);
  // These builds come first because some record sources read tables that the builds fill, and a
  // statement on a table that does not exist cannot be prepared.
  summary::BuildReportSummaryTables(db, "J-1", rptDetailedBHA, 1);
  summary::BuildReportDayTables(db, "J-1", QDate(2026, 12, 5), "0600");
  for (int mode = 0; mode <= 26; ++mode) {
    const ReportRecordSource source = RecordSourceFor(mode);
    if (source.source.isEmpty()) continue;
    // A source is either a whole SQL statement or the bare name of a table or view. A space tells
    // them apart, and a bare name is wrapped into a SELECT so that both kinds can be prepared
    // alike.
    const QString sql = source.source.contains(' ') ? source.source : "SELECT * FROM [" + source.source + "]";
    QSqlQuery query(db);
    // Preparing makes the database check the names of the tables and columns without reading rows,
    // so no parameter values are needed. The next check is that there is one value for each
    // placeholder, since a mismatch would show up only when the values are bound.
    EXPECT_TRUE(query.prepare(sql)) << mode << ": " << query.lastError().text().toStdString();
    EXPECT_EQ(sql.count('?'), source.parameters.size()) << mode;
  }
  EXPECT_FALSE(RecordSourceFor(rptInvoiceSummary).bind);
}

// The job window's pass may leave the whole job's statistics (and the derived values of the
// job's rows) to be worked out when read. The day's reports read the rows of the day's BHAs
// alone: those BHAs' rows are worked out, the job is left. Any other report has the job worked
// out first.
TEST_F(JobFixture, AJobLeftToBeWorkedOutIsWorkedOutBeforeAnyReportButTheDays) {
  QSqlDatabase db = db::Open(path_);
  for (int bha : {2, 3}) db::Exec(db, "INSERT INTO tblBHAINFO ([job no id], [BHA #]) VALUES ('J-1', ?)", {bha});
  // BHAs 1 and 2 ran on the report day, 5 December. BHA 2 also has a row on 1 December, and BHA 3
  // has a row on that earlier day alone. This separates the rows of the day from the rows of the
  // day's BHAs.
  db::Exec(db,
           "INSERT INTO tbljobdateitems ([JOB ID], DATE, [START TIME], [END TIME], Code, [Start Depth], [End Depth], "
           "[BHA#]) VALUES ('J-1', '2026-12-05', '06:00', '10:00', 'Drilling', 900, 1000, 1),"
           "('J-1', '2026-12-05', '10:00', '12:00', 'Sliding', 1000, 1040, 2),"
           "('J-1', '2026-12-01', '06:00', '10:00', 'Drilling', 500, 600, 2),"
           "('J-1', '2026-12-01', '10:00', '11:00', 'Drilling', 600, 620, 3)");
  // The inserts leave Delta Depth out, so it stays null until a pass works out the row's derived
  // values. Date and BHA together pick out a single row here.
  const auto written = [&](const char* date, int bha) {
    return !db::Scalar(db, "SELECT [Delta Depth] FROM tbljobdateitems WHERE DATE = ? AND [BHA#] = ?",
                       {QString::fromLatin1(date), bha})
                .isNull();
  };
  int runs = 0;
  BHASummary job;
  job.ElapsedHours = 7;
  // The function takes the place of the whole job's pass. The count shows whether a report forced
  // it to run, and the 7 hours let the last check see that its result was stored.
  activity::SummaryTable().deferWholeJob([&] {
    ++runs;
    return job;
  });
  for (int mode : {rptDaily, rptDaily2, rptSlideJob})
    SetReportFactory(mode, [] { return std::make_shared<TestReport>("Test"); });
  QString time = "2400";
  ChartsReport() = std::make_shared<TestReport>("ARCUSTOM1");

  ASSERT_TRUE(RunReport(rptToCombined, rptDaily, time)) << messages().join("\n").toStdString();
  EXPECT_EQ(runs, 0);
  // The first daily report leaves BHA 2's row of 1 December alone. The second daily report is the
  // one that works it out, together with the other rows of the BHAs that ran on the day.
  EXPECT_FALSE(written("2026-12-01", 2));
  ASSERT_TRUE(RunReport(rptToCombined, rptDaily2, time)) << messages().join("\n").toStdString();
  EXPECT_EQ(runs, 0);
  EXPECT_TRUE(activity::SummaryTable().wholeJobDeferred());
  EXPECT_TRUE(written("2026-12-01", 2)) << "BHA 2 ran on the day: its rows are as the job's pass leaves them";
  EXPECT_FALSE(written("2026-12-01", 3));

  // The slide report of the job needs the whole job's figures, so the function runs once, the job
  // is no longer marked as deferred, and its 7 hours can be read from the whole job's entry.
  ASSERT_TRUE(RunReport(rptToCombined, rptSlideJob, time)) << messages().join("\n").toStdString();
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(activity::SummaryTable().wholeJobDeferred());
  EXPECT_FLOAT_EQ(activity::SummaryTable().at(SummaryEntry::WholeJob()).ElapsedHours, 7);
}

// The BHA's detailed report, in either layout, reads the BHA's own activity rows alone: of a
// job left to be worked out, that BHA's rows are worked out and the job is left (on a job of
// years, working out its every row cost the report many times its own work). The motor sheet
// adds up its motor's hours in every BHA the motor ran in: those BHAs' rows are worked out, and
// no others.
TEST_F(JobFixture, ABhasReportsWorkOutTheRowsTheyReadAloneOfAJobLeftToBeWorkedOut) {
  QSqlDatabase db = db::Open(path_);
  for (int bha : {2, 3, 4}) db::Exec(db, "INSERT INTO tblBHAINFO ([job no id], [BHA #]) VALUES ('J-1', ?)", {bha});
  // The same motor, serial number M-7, is listed in BHAs 2 and 4 and not in 1 or 3. This is how
  // the motor sheet of BHA 2 comes to need the rows of BHA 4.
  for (int bha : {2, 4})
    db::Exec(db,
             "INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No], [Cost Group], [Serial Number]) VALUES "
             "('J-1', ?, 1, 'Motors', 'M-7')",
             {bha});
  // Each BHA has one row, so written() can find it by the BHA number alone.
  db::Exec(db,
           "INSERT INTO tbljobdateitems ([JOB ID], DATE, [START TIME], [END TIME], Code, [Start Depth], [End Depth], "
           "[BHA#]) VALUES ('J-1', '2026-12-01', '06:00', '10:00', 'Drilling', 500, 600, 1),"
           "('J-1', '2026-12-02', '10:00', '12:00', 'Sliding', 600, 640, 2),"
           "('J-1', '2026-12-03', '06:00', '10:00', 'Drilling', 640, 700, 3),"
           "('J-1', '2026-12-04', '06:00', '10:00', 'Drilling', 700, 760, 4)");
  const auto written = [&](int bha) {
    return !db::Scalar(db, "SELECT [Delta Depth] FROM tbljobdateitems WHERE [BHA#] = ?", {bha}).isNull();
  };
  int runs = 0;
  activity::SummaryTable().deferWholeJob([&] {
    ++runs;
    return BHASummary();
  });
  for (int mode : {rptDetailedBHA, rptDetailedBHA2, rptMotor})
    SetReportFactory(mode, [] { return std::make_shared<TestReport>("Test"); });
  QString time = "2400";
  ChartsReport() = std::make_shared<TestReport>("ARCUSTOM1");
  session().context.CurrentBHANumber = 2;
  for (int mode : {rptDetailedBHA, rptDetailedBHA2}) {
    ASSERT_TRUE(RunReport(rptToCombined, qint16(mode), time)) << messages().join("\n").toStdString();
    EXPECT_EQ(runs, 0) << mode;
    EXPECT_TRUE(activity::SummaryTable().wholeJobDeferred()) << mode;
    EXPECT_TRUE(written(2)) << mode << ": the BHA's rows as the job's pass leaves them";
    EXPECT_FALSE(written(1) || written(3) || written(4)) << mode;
  }
  // The motor sheet comes after the loop on purpose: the loop has just shown that BHA 4's row was
  // not worked out, so its being written now is the work of this report.
  ASSERT_TRUE(RunReport(rptToCombined, rptMotor, time)) << messages().join("\n").toStdString();
  EXPECT_EQ(runs, 0);
  EXPECT_TRUE(activity::SummaryTable().wholeJobDeferred());
  EXPECT_TRUE(written(4)) << "the motor ran in BHA 4 too";
  EXPECT_FALSE(written(1) || written(3));
}

// The charts print no summary table: shown alone they build none (on a job of years the whole
// job's build was seconds of the wait for them); collected with other reports, as a post-well
// pack runs them first, they build the whole job's, which the reports after them share.
TEST_F(JobFixture, TheChartsBuildTheSummaryTablesOnlyForTheReportsCollectedAfterThem) {
  QSqlDatabase db = db::Open(path_);
  db::Exec(db,
           "INSERT INTO tbljobdateitems ([JOB ID], DATE, [START TIME], [END TIME], Code, [Start Depth], [End Depth], "
           "[BHA#]) VALUES ('J-1', '2026-12-05', '06:00', '10:00', 'Drilling', 900, 1000, 1)");
  QString time = "2400";
  ASSERT_TRUE(RunReport(rptToWindow, rptJobCharts, time)) << messages().join("\n").toStdString();
  // RunReport hands back no pointer to the window it opened, so the window is found among the
  // top-level ones by its object name and closed before the rest of the test goes on.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "ARCUSTOM1") w->close();
  EXPECT_FALSE(summary::WholeJobSummariesKept(db, "J-1"));
  // The job has a single activity row here, so the query needs no condition. It shows that the
  // charts work out the rows they read even though they build no summary tables.
  EXPECT_FALSE(db::Scalar(db, "SELECT [Delta Depth] FROM tbljobdateitems").isNull()) << "the charts' own rows";

  ChartsReport() = std::make_shared<TestReport>("ARCUSTOM1");
  ASSERT_TRUE(RunReport(rptToCombined, rptJobCharts, time)) << messages().join("\n").toStdString();
  EXPECT_TRUE(summary::WholeJobSummariesKept(db, "J-1"));
}

// A report of one BHA (its detailed report in either layout, its motor and rotary-steerable
// sheets) reads that BHA's summaries alone: they are built for it, each row as a build of the
// whole job gives it, and the other BHAs' when a report asks for them. A build of the whole
// job kept unchanged serves it as it stands.
TEST_F(JobFixture, AReportOfOneBhaBuildsThatBhasSummariesAlone) {
  QSqlDatabase db = db::Open(path_);
  for (int bha : {2, 3}) db::Exec(db, "INSERT INTO tblBHAINFO ([job no id], [BHA #]) VALUES ('J-1', ?)", {bha});
  db::Exec(db,
           "INSERT INTO tbljobdateitems ([JOB ID], DATE, [START TIME], [END TIME], Code, [Start Depth], [End Depth], "
           "[BHA#], Inc, Azimuth) VALUES ('J-1', '2026-12-01', '06:00', '10:00', 'Drilling', 500, 600, 1, 1, 10),"
           "('J-1', '2026-12-02', '06:00', '10:00', 'Drilling', 600, 700, 2, 2, 20),"
           "('J-1', '2026-12-02', '10:00', '12:00', 'Sliding', 700, 740, 2, 3, 30),"
           "('J-1', '2026-12-03', '10:00', '11:00', 'Drilling', 740, 760, 3, 4, 40)");
  // Joins every column of a row into one text, so that two builds are compared in full and not
  // just in chosen columns. The sort by BHA number makes the position predictable: BHA 2 is at
  // index 1.
  const auto summaryRows = [&] {
    QStringList rows;
    QSqlQuery q = db::Exec(db, "SELECT * FROM QBHASUMMARY ORDER BY [BHA#]");
    while (q.next()) {
      QStringList values;
      for (int i = 0; i < q.record().count(); ++i) values << q.value(i).toString();
      rows << values.join('|');
    }
    return rows;
  };
  // Asking for the summary of BHAs builds the tables for the whole job. Its three rows are what
  // the builds for one BHA are measured against below.
  summary::BuildReportSummaryTables(db, "J-1", rptBHASummary, 1);
  const QStringList whole = summaryRows();
  ASSERT_EQ(whole.size(), 3);

  ChartsReport() = std::make_shared<TestReport>("ARCUSTOM1");
  QString time;
  for (int mode : {rptDetailedBHA, rptDetailedBHA2, rptMotor, rptRotarySteerable}) {
    SetReportFactory(mode, [] { return std::make_shared<TestReport>("BHA"); });
    // The row changed in each pass belongs to BHA 1, and only its comment changes. That is enough
    // to make the earlier build out of date, while the figures expected for BHAs 2 and 3 stay as
    // they are in whole.
    for (int bha : {2, 3}) {
      // A row written since the whole job's build: it is no longer kept.
      db::Exec(db, "UPDATE tbljobdateitems SET Comment = ? WHERE [BHA#] = 1", {QString::number(mode)});
      session().context.CurrentBHANumber = qint16(bha);
      ASSERT_TRUE(RunReport(rptToCombined, mode, time)) << messages().join("\n").toStdString();
      EXPECT_EQ(summaryRows(), QStringList{whole[bha - 1]}) << mode << " BHA " << bha;
      // BHA 2 has two activity rows, drilling and sliding on the same day, and is expected to give
      // two rows here; BHA 3 has one and gives one. A third row would mean that another BHA's
      // summaries had been left in the table.
      EXPECT_EQ(db::Scalar(db, "SELECT count(*) FROM QDAYSUMMARY").toInt(), bha == 2 ? 2 : 1);
    }
    // A report of the whole job builds every BHA's summaries again; the next report of one BHA
    // keeps them.
    summary::BuildReportSummaryTables(db, "J-1", rptBHASummary, 1);
    // No row is written between the build and this run, so the build still counts as unchanged and
    // all three BHAs' rows stay, although the report is for BHA 2 alone.
    session().context.CurrentBHANumber = 2;
    ASSERT_TRUE(RunReport(rptToCombined, mode, time));
    EXPECT_EQ(summaryRows(), whole) << mode;
  }
}

TEST_F(JobFixture, SurveyReportsTakeTheEndDepthOfTheirDrillingRows) {
  QSqlDatabase db = db::Open(path_);
  const QString insert =
      "INSERT INTO tbljobdateitems ([Job ID], [Date], [BHA#], Code, [End Depth], CP_SurvMD) VALUES (?, ?, ?, ?, ?, ?)";
  // Four rows, one for each case, with the current job J-1 and BHA 1. The drilling row takes its
  // end depth, 0 to 1200. The survey row keeps its own 1185, the sliding row belongs to BHA 2 and
  // keeps 0, and the last row belongs to job J-2 and keeps 0.
  db::Exec(db, insert, {"J-1", "2026-12-05", 1, "Drilling", 1200.0, 0.0});
  db::Exec(db, insert, {"J-1", "2026-12-05", 1, "MWD Survey", 1190.0, 1185.0});
  db::Exec(db, insert, {"J-1", "2026-12-05", 2, "Sliding", 1300.0, 0.0});
  db::Exec(db, insert, {"J-2", "2026-12-05", 1, "Drilling", 900.0, 0.0});
  SetReportFactory(rptSlideBHASurveys, [] { return std::make_shared<TestReport>("Slide2"); });
  ChartsReport() = std::make_shared<TestReport>("ARCUSTOM1");
  QString time;
  ASSERT_TRUE(RunReport(rptToCombined, rptSlideBHASurveys, time));
  // Sorting by rowid gives the rows back in the order they were inserted, which the list of
  // expected depths relies on.
  QSqlQuery q = db::Exec(db, "SELECT CP_SurvMD FROM tbljobdateitems ORDER BY rowid");
  QVariantList depths;
  while (q.next()) depths << q.value(0).toDouble();
  EXPECT_EQ(depths, (QVariantList{1200.0, 1185.0, 0.0, 0.0}));
}

TEST_F(JobFixture, ReportsAreTranslatedExceptThePersonnelReport) {
  // The translations are shared by the whole process. They are emptied before the test so that
  // this one entry decides the result, and again at the end, because other tests look for the
  // untranslated "Hello".
  Translations().clear();
  Translations().add("HELLO", "Hallo", true);
  SetReportFactory(rptToolsOnLocation, [] { return std::make_shared<TestReport>("Tools"); });
  SetReportFactory(rptPersonnel, [] { return std::make_shared<TestReport>("Personnel"); });
  ChartsReport() = std::make_shared<TestReport>("ARCUSTOM1");
  QString time;
  ASSERT_TRUE(RunReport(rptToCombined, rptToolsOnLocation, time));
  ASSERT_TRUE(RunReport(rptToCombined, rptPersonnel, time));
  // The personnel report was run last, so its page comes first in the combined pages and still
  // reads "Hello"; the tools report has moved to page 1 and reads "Hallo".
  EXPECT_TRUE(ChartsReport()->pages().page(0)->texts().contains("Hello"));
  EXPECT_TRUE(ChartsReport()->pages().page(1)->texts().contains("Hallo"));
  Translations().clear();
}

// ---- the custom preview window -----------------------------------------------------------

namespace {

// Builds and runs a report directly, without the dispatcher, so its pages are ready to be put into
// a viewer or set as its source. No record source is set, so the printed count is 0.
std::shared_ptr<TestReport> RunTest(const QString& title, int pages = 1) {
  auto report = std::make_shared<TestReport>(title, Orientation::Portrait, pages);
  report->Run();
  return report;
}

}  // namespace

TEST_F(JobFixture, PreviewOpensSavesAndRefusesDamagedFiles) {
  const QString folder = folders_.root();
  CustomPreviewWindow* preview = CustomPreviewWindow::Instance();
  ReportViewer* viewer = preview->arvPreview();
  // The viewer gets two pages of its own and a report source of one page, so the number of pages
  // in a saved file tells which of the two was written. The pages are held by shared pointers and
  // outlive the temporary report.
  viewer->pages().append(RunTest("Shown", 2)->pages().pages());
  viewer->pages().commit();
  auto source = RunTest("Source");
  viewer->setReportSource(source);

  // Save writes the report source's pages, even with pages inserted; it asks before replacing.
  Dialogs::script({"No"}, {folder + "/a.rdf", folder + "/a.rdf"});
  // The script holds the answers to message boxes first and then the file names, one for each
  // save. This first save finds no file in the way, so it asks nothing and leaves the "No" for the
  // second.
  preview->miFsave();
  auto saved = LoadRdf(folder + "/a.rdf");
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->size(), 1);
  EXPECT_TRUE(saved->front()->texts().contains("Source 0"));
  const QByteArray before = kelvane::test::ReadAll(folder + "/a.rdf");
  preview->miFsave();  // exists: "No" keeps it
  EXPECT_EQ(Dialogs::history().last().kind, "MsgBox");
  EXPECT_EQ(kelvane::test::ReadAll(folder + "/a.rdf"), before);

  // Save As prefers the viewer's own pages.
  Dialogs::script({}, {folder + "/b"});
  preview->miFSaveAs();
  // The name was given without an extension, and Save As added .RDF to it.
  auto savedAs = LoadRdf(folder + "/b.RDF");
  ASSERT_TRUE(savedAs);
  EXPECT_EQ(savedAs->size(), 2);

  // Open replaces the pages; a damaged file is refused and changes nothing.
  kelvane::test::WriteAll(folder + "/bad.rdf", kelvane::test::ReadAll(folder + "/b.RDF").left(100));
  // The file holds just the first 100 bytes of a good one, so it starts out right and then breaks
  // off. It has to be refused before the viewer's pages or report source are touched.
  Dialogs::script({}, {folder + "/bad.rdf"});
  preview->miFOpen();
  EXPECT_TRUE(Dialogs::history().last().text.contains("bad.rdf"));
  EXPECT_EQ(viewer->reportSource(), source);
  EXPECT_EQ(viewer->pages().count(), 2);
  Dialogs::script({}, {folder + "/a.rdf"});
  preview->miFOpen();
  // Opening a file lets go of the report source, so the page shown is the one read from the file
  // and not the old report's.
  EXPECT_EQ(viewer->reportSource(), nullptr);
  ASSERT_EQ(viewer->shownPages().count(), 1);
  EXPECT_TRUE(viewer->shownPages().page(0)->texts().contains("Source 0"));
}

TEST_F(JobFixture, PreviewSaveAsWithNothingWritesNothing) {
  CustomPreviewWindow* preview = CustomPreviewWindow::Instance();
  Dialogs::script({}, {folders_.root() + "/empty.rdf"});
  preview->miFSaveAs();
  EXPECT_FALSE(QFileInfo::exists(folders_.root() + "/empty.rdf"));
  // With no pages and no report source, Save As does nothing at all: it writes no empty file and
  // shows no message either.
  for (const auto& r : Dialogs::history()) EXPECT_NE(r.kind, "MsgBox");
}

TEST_F(JobFixture, PreviewExportsPdfRefusesDriveAAndReportsFailures) {
  CustomPreviewWindow* preview = CustomPreviewWindow::Instance();
  preview->arvPreview()->setReportSource(RunTest("Pdf"));
  Dialogs::script({}, {"a:\\report.pdf"});
  preview->miFEPDF();
  ASSERT_FALSE(Dialogs::history().isEmpty());
  EXPECT_EQ(Dialogs::history().last().title, "Can't copy to A:");
  EXPECT_TRUE(Dialogs::history().last().text.contains("unresolved.  It's best"));

  // The folder does not exist, so the file cannot be created, and the failure must reach the user
  // as a message box.
  Dialogs::script({}, {folders_.root() + "/no/such/folder/x.pdf"});
  preview->miFEPDF();
  EXPECT_EQ(Dialogs::history().last().kind, "MsgBox") << "a failed export is reported";

  Dialogs::script({}, {folders_.root() + "/report"});
  preview->miFEPDF();
  // The extension .PDF was added to the name, and the check on the first bytes shows that the file
  // really is a PDF.
  EXPECT_TRUE(kelvane::test::ReadAll(folders_.root() + "/report.PDF").startsWith("%PDF"));
}

TEST_F(JobFixture, PreviewViewMenuAndUnloadRules) {
  CustomPreviewWindow* preview = CustomPreviewWindow::Instance();
  EXPECT_TRUE(preview->toolbarAction()->isChecked());
  EXPECT_FALSE(preview->contentsTreeAction()->isChecked());
  preview->miVToolbar();
  EXPECT_FALSE(preview->arvPreview()->isToolbarVisible());
  // Triggering a checkable action flips its mark before its handler runs, while the direct call
  // above does not go through the action. The mark and the toolbar must agree after either route.
  preview->toolbarAction()->trigger();  // the menu command
  EXPECT_TRUE(preview->toolbarAction()->isChecked());
  EXPECT_TRUE(preview->arvPreview()->isToolbarVisible());
  preview->miVContentsTree();
  EXPECT_TRUE(preview->arvPreview()->isContentsTreeVisible());

  // Opened by the job window: closing only hides it; the opener releases it.
  preview->setCaller("Form1");
  preview->arvPreview()->setReportSource(RunTest("Job"));
  preview->show();
  preview->miFClose();
  EXPECT_TRUE(CustomPreviewWindow::HasInstance());
  EXPECT_FALSE(preview->isVisible());
  // Although the window is kept, closing it drops the report source and the caller's name, so the
  // next opener does not meet the last report.
  EXPECT_EQ(preview->arvPreview()->reportSource(), nullptr);
  EXPECT_EQ(preview->caller(), "");

  // Opened by the hydraulics window: it comes back enabled and the preview is released.
  bool hydraulicsEnabled = false;
  CustomPreviewWindow::SetCallerReturn("HYDRAULICS", [&] { hydraulicsEnabled = true; });
  preview->setCaller("HYDRAULICS");
  preview->arvPreview()->setReportSource(RunTest("Hyd"));
  preview->show();
  preview->miFClose();
  EXPECT_TRUE(hydraulicsEnabled);
  EXPECT_FALSE(CustomPreviewWindow::HasInstance());
  // The preview is no longer the instance, but it can still be read here because its deletion is
  // deferred. Sending the posted delete events next destroys it, and the pointer must not be used
  // after that.
  EXPECT_EQ(preview->caller(), "");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // The function refers to a local variable of this test, so it is taken out before that variable
  // goes away.
  CustomPreviewWindow::SetCallerReturn("HYDRAULICS", nullptr);

  // This part checks nothing. It saves a picture of the preview when the environment variable is
  // set.
  if (qEnvironmentVariableIsSet("KELVANE_KEEP_TEST_OUTPUT")) {
    CustomPreviewWindow* shot = CustomPreviewWindow::Instance();
    shot->arvPreview()->setReportSource(RunTest("Screenshot", 3));
    shot->resize(900, 700);
    shot->grab().save(kelvane::test::ShotPath("preview.png"));
  }
}

// ---- common report behaviour -------------------------------------------------------------

TEST_F(JobFixture, CommonBehaviourWidensFramesAndColours) {
  TestReport report("Common");
  Label& label = report.get<Label>("lblTitle");
  label.left = 2970;
  label.width = 20000;
  report.Widenlabel(label);
  // The width is what the page has left: 12240 - 2970 - 2880 = 6390. It is set and not just
  // limited: 20000 shrinks to it here, and 10 grows to it, plus the extra 30, in the next call.
  // The left edge stays put.
  EXPECT_EQ(label.width, 12240 - 2970 - 2 * 1440);
  EXPECT_EQ(label.left, 2970);
  label.width = 10;
  report.WidenSHAPE(label, 30);
  EXPECT_EQ(label.width, 12240 - 2970 - 2 * 1440 + 30);
  report.setOrientation(Orientation::Landscape);
  report.Widenfield(label);
  // Landscape changes the page width alone, so the same sum gives 15840 - 2970 - 2880 = 9990.
  EXPECT_EQ(label.width, 15840 - 2970 - 2 * 1440);
  EXPECT_EQ(report.PrintWidthRemaining(label), 15840 - 2880 - 2970);
  SetPrinterOrientation(Orientation::Portrait);

  // Two landscape reports in a row: the second saves the landscape the first left.
  TestReport first("First", Orientation::Landscape);
  first.Run();
  // A saved value of 1 stands for portrait and 2 for landscape. The printer was portrait before
  // the first report, which saves 1 and leaves it landscape, so the second saves 2 and restoring
  // brings back landscape.
  EXPECT_EQ(reports::CommonReport::SavedOrientation(), 1);
  TestReport second("Second", Orientation::Landscape);
  second.Run();
  EXPECT_EQ(reports::CommonReport::SavedOrientation(), 2);
  second.RestoreOrientation();
  EXPECT_EQ(PrinterOrientation(), Orientation::Landscape);
  SetPrinterOrientation(Orientation::Portrait);

  // With FAXFLAG 0 the headings keep their colours but not their backgrounds.
  WriteINI(kSettingsFile, "DATABASE", "FAXFLAG", "0");
  WriteINI(kSettingsFile, "DATABASE", "BG0", "&HFF0000");
  WriteINI(kSettingsFile, "DATABASE", "FG0", "&H0000FF");
  // The colours keep red in the lowest byte, so 0xFF0000 is blue and 0x0000FF is red. The first
  // pair matches BG0 and FG0 above and is the one ApplySchemeColors is asked for with index 0.
  session().display.SchemeColors = {0xFF0000, 0x0000FF, 0, 0, 0, 0, 0, 0, 0xFFFF00};
  auto colours = [](bool opaque) {
    class Coloured : public TestReport {
     public:
      Coloured() : TestReport("Coloured") {}
      void ReportStart() override {
        TestReport::ReportStart();
        ApplySchemeColors(get<Label>("lblTitle"), 0);
      }
      void PageStart() override { SetPageFrame(); }
    } report;
    // The label starts with the opposite of the back style each case should end with: opaque when
    // FAXFLAG is 0 and transparent when it is 1. The result therefore shows that the flag was
    // applied and not that the label was left alone.
    report.get<Label>("lblTitle").backStyle = opaque ? BackStyle::Opaque : BackStyle::Transparent;
    TranslateReport(report);
    report.Run();
    // The report is destroyed on return, but the page is held by a shared pointer and stays valid
    // for the checks.
    return report.pages().page(0);
  };
  PagePtr fax = colours(true);
  bool filled = false;
  for (const auto& item : fax->items()) filled = filled || (item.name == "lblTitle" && item.fill.isValid());
  EXPECT_FALSE(filled) << "FAXFLAG 0: transparent";
  EXPECT_EQ(fax->findText("Hello")[0]->color, QColor(255, 0, 0)) << "the foreground is &H0000FF, red";
  // The frame is asked for at the start of the page, yet it must come last among the page's items.
  EXPECT_EQ(fax->items().back().name, "PageBorder");
  WriteINI(kSettingsFile, "DATABASE", "FAXFLAG", "1");
  PagePtr presentation = colours(false);
  filled = false;
  for (const auto& item : presentation->items())
    filled = filled || (item.name == "lblTitle" && item.fill == QColor(0, 0, 255));
  EXPECT_TRUE(filled) << "FAXFLAG 1: the background &HFF0000 (blue) shows";
}

TEST(CustomPreviewWindowTest, OpensWithItsWholeToolbarAndAPageFittedToItsWidth) {
  // As a window system that does not maximise (a bare X server) or a restored window shows it.
  CustomPreviewWindow* preview = CustomPreviewWindow::Instance();
  // Without the maximised state the window takes its own size, which is what the checks on the
  // width and height are about.
  preview->setWindowState(Qt::WindowNoState);
  preview->show();
  // The layout is done while events are processed, so the widths and the zoom are read after this.
  QApplication::processEvents();
  auto* bar = preview->arvPreview()->findChild<QToolBar*>();
  ASSERT_NE(bar, nullptr);
  EXPECT_GE(bar->width(), bar->sizeHint().width())
      << "toolbar cut: " << bar->width() << " < " << bar->sizeHint().width();
  EXPECT_GT(preview->width(), 7950 / 15);
  EXPECT_GT(preview->height(), 5340 / 15);
  EXPECT_EQ(preview->arvPreview()->zoom(), ReportViewer::kFitWidth);
  // This test does not use the fixture, so it has to release the shared window itself.
  CustomPreviewWindow::Release();
}
