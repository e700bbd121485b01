// The activity log, report tab and unit pages driven offscreen: the grid's defaults, digit
// codes, time messages and split; one report per user action into the tab's viewer; the
// personnel dialog; a unit system picked and the stored values converted once.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

#include "core/db/Database.h"
#include "core/session/Session.h"
#include "core/units/UnitSet.h"
#include "core/units/Units.h"
#include "editor/daylog/ActivityLogPage.h"
#include "editor/daylog/ActivityRules.h"
#include "editor/jobinfo/JobRecordPage.h"
#include "editor/jobinfo/UnitSystems.h"
#include "editor/jobinfo/UnitsPage.h"
#include "editor/reporttab/ReportList.h"
#include "editor/reporttab/ReportTabPage.h"
#include "platform/Dialogs.h"
#include "platform/Folders.h"
#include "tests/editor/daylog/DayLogFixture.h"
#include "tests/support/SecondProgram.h"
#include "tests/support/TestSupport.h"
#include "ui/grid/DataGrid.h"
#include "ui/report/ReportViewer.h"

namespace kelvane {
namespace {

using daylog::ActivityLogPage;
using platform::Dialogs;

void Shot(QWidget& w, const QString& name) {
  if (const QString out = qEnvironmentVariable("KELVANE_SCREENSHOT_DIR"); !out.isEmpty())
    w.grab().save(out + QLatin1Char('/') + name);
}

int Messages(const QString& text) {
  int n = 0;
  for (const auto& d : Dialogs::history()) n += d.kind == QLatin1String("MsgBox") && d.text == text;
  return n;
}

class Pages : public ::testing::Test {
 protected:
  void SetUp() override {
    folders_.create();
    ResetSession();
    Dialogs::script({});
    Dialogs::clearHistory();
    test::FillDayLogJob(job_);
    test::PointSessionAt(session(), job_, QDate(2024, 3, 1));
    units::SetDefaultUnitNames();
    units::UnitSets()[1].SetUnitLabel(units::Quantity::FLOWRATE, QStringLiteral("GPM"));
  }
  void TearDown() override { ResetSession(); }

  // The Units page of the job, in feet, with the saved system "~Metric" to pick.
  std::unique_ptr<jobinfo::UnitsPage> OpenUnitsPage() {
    job_.exec(
        "INSERT INTO TBKMEASUREMENTUNITS (Measurement, Unit, Conversion, [Unit Description], System) VALUES "
        "('LENGTH', 'Feet', '1', 'Ft', 'ENGLISH'), ('LENGTH', 'Meters', '0.3048', 'M', '~Metric')");
    auto page = std::make_unique<jobinfo::UnitsPage>();
    page->resize(900, 400);
    page->show();
    page->load();
    units::LoadJobUnits(0);
    return page;
  }
  // The start depth of the first activity row of 29 February, as stored.
  double StartDepth() const {
    return job_.rows("SELECT [Start Depth] FROM tbljobdateitems WHERE [START TIME] = '06:00' AND DATE = '2024-02-29'")
        .value(0)
        .value(0)
        .toDouble();
  }

  test::IsolatedFolders folders_;
  test::JobDatabase job_;
};

TEST_F(Pages, ANewRowTakesItsDefaultsAndADigitChoosesItsCode) {
  ActivityLogPage page;
  page.resize(1200, 500);
  page.show();
  page.LoadDayItems();
  grid::DataGrid& g = *page.grid();
  ASSERT_EQ(g.recordCount(), 3);
  EXPECT_EQ(g.caption(), daylog::kActivityGridCaption);

  // Into the add row at BHA #: the row after "Change BHA" gets the next BHA and starts at 09:00.
  g.setRow(g.recordCount());
  g.setCol(daylog::kColBha);
  EXPECT_EQ(g.cell(daylog::kColBha).toInt(), 2);
  EXPECT_EQ(g.cell(daylog::kColFromTime).toString(), "09:00");

  // A digit in the code column chooses the code and moves on to the comment, with the
  // drilling defaults of the nearest earlier drilling row.
  g.setCol(daylog::kColCode);
  QTest::keyClicks(g.view(), QStringLiteral("1"));
  EXPECT_EQ(g.cell(daylog::kColCode).toString(), "Drilling");
  EXPECT_EQ(g.col(), daylog::kColComment);
  EXPECT_EQ(g.cell(daylog::kColComment).toString(), "Drilling - (WOB:24.00;GPM :470.00;RPM:80)");
  EXPECT_EQ(g.cell(daylog::kColStartDepth).toDouble(), 0) << "the previous row ended at 0";

  // A good end time gives the rate; the pressures their rounded difference.
  EXPECT_TRUE(g.writeFromEditor(g.row(), daylog::kColStartDepth, "1400"));
  EXPECT_TRUE(g.writeFromEditor(g.row(), daylog::kColEndDepth, "1450"));
  EXPECT_TRUE(g.writeFromEditor(g.row(), daylog::kColEndTime, "1100"));
  EXPECT_EQ(g.cell(daylog::kColEndTime).toString(), "11:00");
  EXPECT_FLOAT_EQ(g.cell(daylog::kColRop).toFloat(), 25);
  EXPECT_TRUE(g.writeFromEditor(g.row(), daylog::kColSppOn, "2100"));
  EXPECT_TRUE(g.writeFromEditor(g.row(), daylog::kColSppOff, "1900.4"));
  EXPECT_FLOAT_EQ(g.cell(daylog::kColDeltaPress).toFloat(), 200);
  EXPECT_TRUE(g.writeFromEditor(g.row(), daylog::kColTfo, "45"));
  ASSERT_TRUE(g.commitRow()) << g.lastError().toStdString();

  // Typed or pasted values are checked as they are committed, with the log's messages.
  const int row = g.row();
  EXPECT_FALSE(g.writeFromEditor(row, daylog::kColEndTime, "930"));
  EXPECT_FALSE(g.writeFromEditor(row, daylog::kColEndTime, "0800"));
  EXPECT_FALSE(g.writeFromEditor(row, daylog::kColFromTime, "1200"));
  EXPECT_FALSE(g.writeFromEditor(row, daylog::kColSppOn, "abc"));
  EXPECT_FALSE(g.writeFromEditor(row, daylog::kColTfo, "x"));
  // A tool face with its side letter is taken, in capitals, as the key filter shows it.
  EXPECT_TRUE(g.writeFromEditor(row, daylog::kColTfo, "l45"));
  EXPECT_EQ(g.cell(daylog::kColTfo).toString(), "L45");
  EXPECT_EQ(Messages(daylog::kTimeDigitsMessage), 1);
  EXPECT_EQ(Messages(daylog::kEndBeforeStartMessage), 2);
  EXPECT_EQ(Messages(daylog::kNumericMessage), 1);
  EXPECT_EQ(Messages(daylog::kToolFaceMessage), 1);
  const QVariantList saved =
      job_.rows(
              "SELECT [START TIME], [END TIME], Code, [BHA#], ROP, CP_DeltaPress, [JOB ID], DATE FROM tbljobdateitems "
              "WHERE [START TIME] = '09:00'")
          .value(0);
  EXPECT_EQ(saved, (QVariantList{"09:00", "11:00", "Drilling", 2, 25.0, 200.0, test::kDayLogJob, "2024-03-01"}));
  Shot(page, "activity_log.png");
}

TEST_F(Pages, InsertSplitsTheCurrentRowWithItsNotice) {
  session().context.CurrentReportDate = QDate(2024, 2, 29);
  ActivityLogPage page;
  page.show();
  page.LoadDayItems();
  grid::DataGrid& g = *page.grid();
  g.setRow(0);
  g.setCol(daylog::kColComment);
  QTest::keyClick(g.view(), Qt::Key_Insert);
  EXPECT_EQ(Messages(daylog::kSplitNoticeText), 1);
  EXPECT_EQ(g.recordCount(), 5);
  EXPECT_EQ(g.cellAt(0, daylog::kColEndTime).toString(), "08:00");
  EXPECT_EQ(g.cellAt(1, daylog::kColFromTime).toString(), "08:00");
  EXPECT_DOUBLE_EQ(g.cellAt(1, daylog::kColStartDepth).toDouble(), 1050);
}

TEST_F(Pages, ARowAfterAFullDayOpensTheDayPageInstead) {
  session().context.CurrentReportDate = QDate(2024, 2, 29);
  ActivityLogPage page;
  bool dayPage = false;
  page.showDayPage = [&] { dayPage = true; };
  page.show();
  page.LoadDayItems();
  // The job's last row is on 03-01; a day whose own last row ends at 24:00 takes no more.
  job_.exec("DELETE FROM tbljobdateitems WHERE DATE = '2024-03-01'");
  page.LoadDayItems();
  grid::DataGrid& g = *page.grid();
  g.setRow(g.recordCount());
  g.setCol(daylog::kColBha);
  EXPECT_TRUE(dayPage);
  EXPECT_FALSE(g.hasPendingRow());
}

// The report tab inside a window named as the job window, so that its viewer receives the pages.
class ReportTab : public Pages {
 protected:
  void SetUp() override {
    Pages::SetUp();
    window_.setObjectName(QStringLiteral("Form1"));
    auto* layout = new QVBoxLayout(&window_);
    page_ = new reporttab::ReportTabPage(&window_);
    layout->addWidget(page_);
    page_->reportTimeText = [] { return QStringLiteral("0600"); };
    window_.resize(1200, 800);
    window_.show();
    QApplication::setActiveWindow(&window_);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
  }
  QWidget window_;
  reporttab::ReportTabPage* page_ = nullptr;
};

TEST_F(ReportTab, OpeningThePageShowsTheRememberedReportOnce) {
  int summaries = 0;
  page_->recomputeSummaries = [&] { ++summaries; };
  page_->openPage();
  EXPECT_EQ(summaries, 1);
  ASSERT_EQ(page_->list()->count(), 20);
  EXPECT_EQ(page_->list()->item(19)->text(), "20. Personnel Reports");
  EXPECT_EQ(page_->reportsRun(), 1);
  EXPECT_GT(page_->viewer()->pages().count(), 0) << Dialogs::history().value(0).text.toStdString();
  EXPECT_FALSE(page_->surveyImport()->isVisible());
  Shot(window_, "report_tab.png");

  // Setting the list by code runs nothing; choosing runs one report.
  page_->list()->setCurrentRow(4);
  EXPECT_EQ(page_->reportsRun(), 1);
  page_->chooseReport(9);
  EXPECT_EQ(page_->reportsRun(), 2);
  EXPECT_TRUE(page_->surveyImport()->isVisible());
  EXPECT_EQ(page_->rememberedIndex(), 9);
}

TEST_F(ReportTab, TheSlideSheetNoteShowsTheInstalledHelp) {
  // A first start puts the installed note into the program folder, where the window reads it.
  QDir(folders_.program()).removeRecursively();
  test::ScopedEnv share("KELVANE_SHARE_DIR", QStringLiteral(KELVANE_TEST_SHARE_DIR));
  ASSERT_TRUE(platform::EnsureFolders());
  ASSERT_TRUE(QFileInfo::exists(folders_.program() + "/Slidehelp.htm"));

  test::ScopedEnv noLog("KELVANE_MESSAGE_LOG", QString());
  Dialogs::resetFromEnvironment();
  QString title, shown;
  QTimer::singleShot(0, [&] {
    QWidget* note = QApplication::activeModalWidget();
    ASSERT_NE(note, nullptr);
    title = note->windowTitle();
    if (auto* text = note->findChild<QTextBrowser*>(QStringLiteral("RichTextBox1"))) shown = text->toPlainText();
    Shot(*note, "slide_help.png");
    if (auto* ok = note->findChild<QPushButton*>(QStringLiteral("OKButton"))) ok->click();
  });
  auto* help = page_->findChild<QPushButton*>(QStringLiteral("Command14"));
  ASSERT_NE(help, nullptr);
  help->click();
  Dialogs::script({});
  EXPECT_EQ(title, "Slide Sheet Note");
  for (const char* part : {"Slide sheets with surveys", "Import or Link Surveys", "Straightline Rotary", "TFO"})
    EXPECT_TRUE(shown.contains(QString::fromLatin1(part))) << part << "\n" << shown.toStdString();
}

TEST_F(ReportTab, TheFirstOpeningAfterTheWindowsLoadShowsTheRememberedReport) {
  // The window's load sets the flag; the page's opening is the list handling it waits for.
  page_->skipNextListClick();
  page_->openPage();
  EXPECT_EQ(page_->reportsRun(), 1);
  EXPECT_GT(page_->viewer()->pages().count(), 0);
  page_->chooseReport(1);
  EXPECT_EQ(page_->reportsRun(), 2);
}

TEST_F(ReportTab, ThePersonnelDialogBuildsTheTableOnOkFromTheDatesShown) {
  int asked = 0;
  page_->answerPersonnel = [&](reporttab::PersonnelReportDialog& d) {
    ++asked;
    EXPECT_EQ(d.fromDate(), reporttab::PersonnelDefaultFrom(QDate::currentDate()));
    if (asked == 1) return false;  // closed without OK
    d.setScope(3);
    d.setDates(QDate(2024, 2, 29), QDate(2024, 3, 1));
    return true;
  };
  page_->openPage();
  const int before = page_->reportsRun();
  page_->chooseReport(19);
  EXPECT_EQ(page_->reportsRun(), before) << "closed without a choice: nothing is printed";
  EXPECT_FALSE(db::TableExists(job_.db(), "tblPersonnel"));
  page_->chooseReport(19);
  EXPECT_EQ(page_->reportsRun(), before + 1);
  EXPECT_EQ(job_.rows("SELECT Name, Position FROM tblPersonnel ORDER BY rowid"),
            (QList<QVariantList>{{"Ann", "DD1"}, {"Bo", "MWD_Trainee"}}));
}

TEST_F(Pages, PickingASavedUnitSystemConvertsTheStoredLengthsOnce) {
  const std::unique_ptr<jobinfo::UnitsPage> units = OpenUnitsPage();
  jobinfo::UnitsPage& page = *units;
  ASSERT_EQ(page.grid()->recordCount(), 1);
  ASSERT_EQ(page.systems()->count(), 1);
  page.chooseSystem("~Metric");
  EXPECT_EQ(page.grid()->cellAt(0, 4).toString(), "M");
  EXPECT_NEAR(StartDepth(), 304.8, 1e-9);
  page.updateTables();
  EXPECT_NEAR(StartDepth(), 304.8, 1e-9);

  // Create System: first a hint, then the question (answered No here).
  page.createSystem();
  EXPECT_EQ(Messages(jobinfo::kCreateSystemHint), 1);
  page.newName()->setText("Field set");
  Dialogs::script({"Yes"});
  page.createSystem();
  EXPECT_EQ(page.systems()->currentText(), "~Field set");
  EXPECT_EQ(page.newName()->text(), jobinfo::kNewNameHere);
  Shot(page, "units_page.png");
}

// A unit picked on the Units page, or a whole system, is saved with the conversion of the
// stored values or not at all; refused, the message says that nothing was changed.
TEST_F(Pages, AUnitOrASystemIsSavedWithItsConversionOrNotAtAll) {
  const std::unique_ptr<jobinfo::UnitsPage> units = OpenUnitsPage();
  jobinfo::UnitsPage& page = *units;
  grid::DataGrid* grid = page.grid();
  ASSERT_EQ(grid->recordCount(), 1);
  const auto depth = [&] { return StartDepth(); };
  const auto jobUnit = [&] { return job_.rows("SELECT Unit FROM tbljobunits").value(0).value(0).toString(); };
  const double feet = depth();
  const auto lastMessage = [] { return Dialogs::history().isEmpty() ? QString() : Dialogs::history().last().text; };
  const auto pickMeters = [&] {
    Dialogs::clearHistory();
    grid->setRow(0);
    grid->setCol(1);
    QTest::keyClick(grid->view(), Qt::Key_F4);
    auto* editor = qobject_cast<QLineEdit*>(grid->cellEditor());
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "Me");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
  };
  const auto pickSystem = [&] {
    Dialogs::clearHistory();
    page.systems()->setCurrentIndex(-1);
    page.systems()->setFocus();
    QTest::keyClick(page.systems(), Qt::Key_Down);
  };
  const auto unchanged = [&](const char* what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(jobUnit(), "Feet");
    EXPECT_EQ(depth(), feet);
    EXPECT_EQ(grid->cellAt(0, 1).toString(), "Feet");
    EXPECT_FALSE(grid->hasPendingRow());
    EXPECT_EQ(units::UnitSets()[1].UnitFactor(units::Quantity::LENGTH), 1.0);
    EXPECT_TRUE(lastMessage().endsWith("Nothing was changed.")) << lastMessage().toStdString();
  };

  // The conversion is refused after the unit row was written.
  job_.exec(
      "CREATE TRIGGER values_refused BEFORE UPDATE OF [Start Depth] ON tbljobdateitems "
      "BEGIN SELECT RAISE(ABORT, 'the activity rows are locked'); END");
  pickMeters();
  unchanged("a unit picked");
  EXPECT_TRUE(lastMessage().contains("the activity rows are locked"));
  pickSystem();
  unchanged("a system picked");
  job_.exec("DROP TRIGGER values_refused");

  // Another program is saving: nothing starts, in the one sentence for a busy file.
  {
    test::SecondProgram saving("HoldsTheWriteLock", {job_.path()});
    ASSERT_TRUE(saving.waitFor("holding")) << saving.errors().toStdString();
    db::SetBusyTimeout(job_.db(), 300);
    pickMeters();
    unchanged("a unit picked while the file is busy");
    EXPECT_EQ(lastMessage(),
              "The database is in use by another program; try again in a moment.\n\nNothing was changed.");
    pickSystem();
    unchanged("a system picked while the file is busy");
    db::SetBusyTimeout(job_.db(), db::kBusyTimeoutMs);
    saving.tell("release");
    EXPECT_EQ(saving.finish(), 0) << saving.errors().toStdString();
  }

  // Allowed, the unit and the values change together.
  pickMeters();
  EXPECT_EQ(jobUnit(), "Meters");
  EXPECT_NEAR(depth(), feet * 0.3048, 1e-9);
}

TEST_F(Pages, TheJobRecordPageShowsAndSavesTheJobFields) {
  job_.exec("UPDATE tblJOB SET Company = 'Acme', [Rig Name] = 'Rig 7' WHERE [Job ID] = 'O''Brien #1'");
  jobinfo::JobRecordPage page;
  page.resize(900, 600);
  page.show();
  page.load();
  EXPECT_EQ(page.jobNumberText(), test::kDayLogJob);
  EXPECT_EQ(page.field(0)->text(), "Acme");
  EXPECT_EQ(page.field(3)->text(), "Rig 7");
  page.field(2)->setFocus();
  QTest::keyClicks(page.field(2), "North'\"Ridge");
  EXPECT_EQ(page.field(2)->text(), "NorthRidge") << "quotes are not taken";
  ASSERT_TRUE(page.save());
  EXPECT_EQ(job_.rows("SELECT Location FROM tblJOB").value(0).value(0).toString(), "NorthRidge");
  Shot(page, "job_record.png");
}

TEST_F(Pages, EnteringTheFirstColumnsShowsTheDrillingFiguresAndSurveyRowsTheirSurveyColumns) {
  job_.exec(QStringLiteral(
      "INSERT INTO tbljobdateitems ([JOB ID], DATE, [START TIME], [END TIME], Code, [Start Depth], [End Depth], "
      "[BHA#], [MWD#]) VALUES ('O''Brien #1', '2024-03-01', '09:00', '09:30', 'MWD Survey', 0, 0, 2, 1)"));
  ActivityLogPage page;
  page.resize(900, 500);
  page.show();
  page.LoadDayItems();
  grid::DataGrid& g = *page.grid();
  ASSERT_EQ(g.recordCount(), 4);
  const auto shown = [&g](int column) { return !g.view()->isColumnHidden(column); };

  // Far to the right in a drilling row, then back to its From Time: the depths and the rate
  // stand next to the fixed columns again.
  g.setRow(0);
  g.setCol(40);
  ASSERT_GT(g.leftColumn(), 0);
  ASSERT_FALSE(shown(daylog::kColRop));
  g.setCol(daylog::kColFromTime);
  EXPECT_EQ(g.leftColumn(), 0);
  EXPECT_TRUE(shown(daylog::kColStartDepth));
  EXPECT_TRUE(shown(daylog::kColEndDepth));
  EXPECT_TRUE(shown(daylog::kColRop));
  EXPECT_EQ(g.columnPosition(daylog::kColRop), g.columnPosition(daylog::kColEndDepth) + 1);

  // A survey row shows its survey columns instead.
  g.setRow(3);
  g.setCol(daylog::kColEndTime);
  EXPECT_TRUE(shown(daylog::kColSurveyMd));
  EXPECT_TRUE(shown(daylog::kColInc));
  EXPECT_TRUE(shown(daylog::kColAzimuth));
  EXPECT_FALSE(shown(daylog::kColRop));
  // Leaving its End Depth goes on to Survey MD.
  g.setCol(daylog::kColEndDepth);
  EXPECT_TRUE(shown(daylog::kColEndDepth));
  g.setCol(daylog::kColEndDepth + 1);
  EXPECT_EQ(g.col(), daylog::kColSurveyMd);
  EXPECT_TRUE(shown(daylog::kColSurveyMd));
}

}  // namespace
}  // namespace kelvane
