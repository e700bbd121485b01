// The job window's frame: opening a job from the start window and going back, the pages and
// their captions, the named data sources, the screen update and its refresh rules.

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <functional>

#include "core/data/DataSource.h"
#include "core/db/Database.h"
#include "core/startup/Startup.h"
#include "core/translate/Translation.h"
#include "editor/JobWindowRules.h"
#include "editor/daylog/ActivityLogPage.h"
#include "editor/daylog/ActivityRules.h"
#include "tests/editor/frame/EditorFixture.h"
#include "ui/grid/DataGrid.h"

using namespace kelvane;
using namespace kelvane::test;
using editor::JobWindow;

namespace {

QStringList tabTexts(QTabWidget* t) {
  QStringList texts;
  for (int i = 0; t && i < t->count(); ++i) texts << t->tabText(i);
  return texts;
}

class JobWindowTest : public EditorTest {};

TEST_F(JobWindowTest, StartWindowOpensTheJobAndComesBackWithTheJobSelected) {
  setting("JOBID", "A-100");
  jobs::StartWindow& start = load();
  start.show();
  start.findChild<QPushButton*>("SSCommand1(0)")->click();
  JobWindow* w = editor::CurrentJobWindow();
  ASSERT_NE(w, nullptr) << messages().join("\n").toStdString();
  EXPECT_TRUE(w->isVisible());
  EXPECT_FALSE(start.isVisible());
  EXPECT_EQ(w->objectName(), "Form1");
  EXPECT_EQ(w->windowTitle(), "Kelvane II - Daily Report & BHA (Version " + VersionText() + ")");
  EXPECT_EQ(tabTexts(w->tabs(JobWindow::MainTabs)),
            QStringList({"JOB INFO", "TOOL LIST", "BHA INFO", "BHA ITEMS", "DAILY  ", "DAILY ITEMS", "REPORTS"}));
  EXPECT_EQ(tabTexts(w->tabs(JobWindow::JobTabs)),
            QStringList({"BASIC JOB DATA", "JOB COSTING", "MEASUREMENT UNITS", "JOB SUMMARY"}));
  EXPECT_EQ(tabTexts(w->tabs(JobWindow::BhaTabs)),
            QStringList({"SUMMARY", "BIT DATA", "MOTOR DATA", "Comments/Casing"}));
  EXPECT_EQ(tabTexts(w->tabs(JobWindow::DailyTabs)), QStringList({"Date/Info", "Comments", "DAILY SUMMARY", "Costs"}));
  EXPECT_EQ(w->findChild<QLabel*>("SSPanel1")->text(), "A-100");
  EXPECT_EQ(session().context.CurrentBHANumber, 2);  // the highest BHA of the job
  EXPECT_EQ(setting("JOBID"), "A-100");
  for (const char* name : {"BasicJobDataArea", "MeasurementUnitsPage", "JobSummaryPage", "ToolListPage", "BhaListArea",
                           "BhaSummaryPage", "BitDataPage", "MotorDataPage", "CommentsCasingPage", "BhaItemsPage",
                           "DailySummaryPage", "DailyItemsPage", "ReportsPage"})
    EXPECT_NE(w->findChild<QWidget*>(name), nullptr) << name;
  w->grab().save(screenshotFolder() + "/jobwindow-frame.png");

  w->close();
  QApplication::processEvents();
  EXPECT_TRUE(start.isVisible());
  EXPECT_TRUE(start.isEnabled());
  ASSERT_NE(HighlightedNode(), nullptr);
  EXPECT_EQ(GetNodeValue(nullptr, HighlightedNode()), "A-100");
}

TEST_F(JobWindowTest, JobThatNoLongerExistsIsToldAndTheStartWindowStays) {
  jobs::StartWindow& start = load();
  start.show();
  session().context.CurrentJobID = "GONE-1";
  EXPECT_FALSE(editor::OpenJobWindow(&start));
  EXPECT_EQ(editor::CurrentJobWindow(), nullptr);
  EXPECT_TRUE(messages().contains(
      "Job ID: GONE-1 WAS NOT LOCATED IN THE LOCAL DATABASE.\rPlease select an existing job number?"))
      << messages().join("|").toStdString();
  EXPECT_TRUE(start.isVisible());

  // Through the start window's command the job is checked first, and the window stays usable.
  platform::Dialogs::clearHistory();
  session().context.CurrentJobID = "GONE-1";
  EXPECT_FALSE(start.GoToSelectedJob());
  EXPECT_EQ(messages(), QStringList({"You must select a job in the Job grid shown above before proceeding"}));
  EXPECT_TRUE(start.isEnabled());
  EXPECT_TRUE(start.isVisible());

  // An empty job id looks up job "1".
  platform::Dialogs::clearHistory();
  session().context.CurrentJobID.clear();
  EXPECT_FALSE(editor::OpenJobWindow(&start));
  EXPECT_TRUE(messages().value(0).startsWith("Job ID: 1 WAS NOT LOCATED"));
}

TEST_F(JobWindowTest, NamedSourcesReachTheOpenJobWithoutTheWindow) {
  JobWindow* w = open("O'Brien-7");
  ASSERT_NE(w, nullptr);
  data::DataSource* job = data::DataSource::Find("Form1.Data2(0)");
  ASSERT_NE(job, nullptr);
  EXPECT_EQ(job->value("Job ID").toString(), "O'Brien-7");
  EXPECT_EQ(job->value("UNUSEDSTR2").toString(), "Bar's \"Lease\"");
  EXPECT_NE(data::DataSource::Find("form1.data2(49)"), nullptr);
  EXPECT_EQ(data::DataSource::Find("Form1.Data2(14)"), nullptr);
  EXPECT_EQ(data::DataSource::Find("Form1.Data2(48)"), nullptr);
  ASSERT_NE(data::DataSource::Find("Form1.Data2(5)"), nullptr);
  EXPECT_EQ(data::DataSource::Find("Form1.Data2(5)")->recordCount(), 0);
  EXPECT_EQ(session().context.CurrentBHANumber, 1);  // no BHA: 1
  delete w;
  EXPECT_EQ(data::DataSource::Find("Form1.Data2(0)"), nullptr);
}

// What the window shows of its BHA is read from the BHA items page's captions, the status bar
// and the bit on the BIT DATA page: a change made in the database behind the window's back
// shows only once the window reloads.
TEST_F(JobWindowTest, ActivationsDoNotReloadButAChildWindowRefreshesOnce) {
  JobWindow* w = open("A-100");
  ASSERT_NE(w, nullptr);
  auto* bhaCaption = w->findChild<QLabel*>("Label8(0)");
  auto* bhaStatus = w->findChild<QLabel*>("BhaStatus");
  auto* bitSerial = w->findChild<QLabel*>("Label6(0)");
  ASSERT_TRUE(bhaCaption && bhaStatus && bitSerial);
  EXPECT_EQ(bhaCaption->text(), "BHA #:  2 of 2");
  const auto serialBehindTheWindow = [this](const char* serial) {
    db::Exec(db(), "UPDATE tblBHAitems SET [Serial Number] = ? WHERE [Job no ID] = 'A-100' AND [BHA #] = 3",
             {QString::fromLatin1(serial)});
  };
  // The motor sheet adds a BHA with its bit while it is open; its return shows them.
  w->runModalChild(
      [this] {
        db::Exec(db(), "INSERT INTO tblBHAINFO ([Job no ID], [BHA #]) VALUES ('A-100', 3)");
        db::Exec(db(),
                 "INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No], [Cost Group], [Serial Number]) "
                 "VALUES ('A-100', 3, 1, 'Bits', 'SN-88')");
      },
      true);
  EXPECT_EQ(session().context.CurrentBHANumber, 3);
  EXPECT_EQ(bhaCaption->text(), "BHA #:  3 of 3");
  EXPECT_EQ(bhaStatus->text(), "BHA #  3 of 3");
  EXPECT_EQ(bitSerial->text(), "SN-88");
  // A message box and the return from it, or any later activation: no reload.
  serialBehindTheWindow("SN-99");
  platform::MsgBox("hello");
  w->Form_Activate();
  QApplication::processEvents();
  EXPECT_EQ(bitSerial->text(), "SN-88");
  // A window that keeps the position: no reload until "&Update JOB INFO".
  w->runModalChild([] {});
  EXPECT_TRUE(w->screenUpdateSuppressed());
  w->UPDATESCREEN();
  EXPECT_EQ(bitSerial->text(), "SN-88");
  w->findChild<QPushButton*>("Command1(1)")->click();
  EXPECT_FALSE(w->screenUpdateSuppressed());
  EXPECT_EQ(bitSerial->text(), "SN-99");
}

// Each page shows what was written to the database behind the window's back once it is turned
// to, and not before.
TEST_F(JobWindowTest, PageSwitchesRunTheirActions) {
  JobWindow* w = open("A-100");
  ASSERT_NE(w, nullptr);
  auto* bhaList = w->findChild<grid::DataGrid*>("SSDBGrid4(5)");
  auto* bhaItems = w->findChild<grid::DataGrid*>("SSDBGrid4(6)");
  auto* bitSerial = w->findChild<QLabel*>("Label6(0)");
  auto* jobSummary = w->findChild<QListWidget*>("DAYSUMMARY(2)");
  auto* reportList = w->findChild<QListWidget*>("lstReports");
  ASSERT_TRUE(bhaList && bhaItems && bitSerial && jobSummary && reportList);
  struct Page {
    const char* name;
    const char* behindTheWindow;  // SQL run before the page is turned to; empty: none
    int tabControl;
    int page;
    std::function<bool()> shows;
  };
  const Page pages[] = {
      {"job summary", "", JobWindow::JobTabs, 3, [&] { return jobSummary->count() > 0; }},
      {"bha info", "UPDATE tblBHAINFO SET [General Description] = 'Curve' WHERE [Job no ID] = 'A-100' AND [BHA #] = 2",
       JobWindow::MainTabs, JobWindow::BhaInfo, [&] { return bhaList->cell("General Description") == "Curve"; }},
      {"bha items",
       "INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No], [Description], [Cost Group]) "
       "VALUES ('A-100', 2, 2, 'Mud motor', 'Motors')",
       JobWindow::MainTabs, JobWindow::BhaItems, [&] { return bhaItems->recordCount() == 1; }},
      {"bit data",
       "INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No], [Description], [Cost Group], [Serial Number]) "
       "VALUES ('A-100', 2, 1, 'PDC bit', 'Bits', 'SN-77')",
       JobWindow::BhaTabs, 1, [&] { return bitSerial->text() == "SN-77"; }},
      {"reports", "", JobWindow::MainTabs, JobWindow::Reports, [&] { return reportList->count() > 0; }},
  };
  for (const Page& p : pages) {
    if (*p.behindTheWindow) db::Exec(db(), p.behindTheWindow);
    EXPECT_FALSE(p.shows()) << p.name << " shows it before it is turned to";
    w->tabs(p.tabControl)->setCurrentIndex(p.page);
    EXPECT_TRUE(p.shows()) << p.name;
  }
  w->findChild<QLineEdit*>("TDBMask1(0)")->setText("");
  w->turnTo(JobWindow::MainTabs, JobWindow::Daily);
  EXPECT_EQ(w->findChild<QLineEdit*>("TDBMask1(0)")->text(), "2400");

  // DAILY ITEMS resets the activity log to its master layout, as the window wires it.
  auto* log = w->findChild<daylog::ActivityLogPage*>();
  ASSERT_NE(log, nullptr);
  w->tabs(JobWindow::MainTabs)->setCurrentIndex(JobWindow::DailyItems);
  const QVector<int> master = log->grid()->columnOrder();
  log->grid()->moveColumn(daylog::kColComment, 9);
  ASSERT_NE(log->grid()->columnOrder(), master);
  w->tabs(JobWindow::MainTabs)->setCurrentIndex(JobWindow::BhaInfo);
  w->tabs(JobWindow::MainTabs)->setCurrentIndex(JobWindow::DailyItems);
  EXPECT_EQ(log->grid()->columnOrder(), master);
}

TEST_F(JobWindowTest, MenusCarryTheirCaptions) {
  JobWindow* w = open("A-100");
  ASSERT_NE(w, nullptr);
  QStringList bar;
  for (QAction* a : w->menuBar()->actions()) bar << a->text();
  EXPECT_EQ(bar, QStringList({"&File", "&Other Programs", "&Reports", "&Help"}));
  EXPECT_EQ(w->findChild<QAction*>("AJD")->text(), "&Load  JOB#.MDB file:");
  EXPECT_EQ(w->findChild<QAction*>("ALTHD")->text(), "&Backup all Data to Hard Drive");
  EXPECT_FALSE(w->findChild<QMenu*>("popmenu")->menuAction()->isVisible());
  // The repair flag toggles the settings key.
  const bool before = w->findChild<QAction*>("mnuRepairMD")->isChecked();
  w->findChild<QAction*>("mnuRepairMD")->trigger();
  EXPECT_EQ(w->findChild<QAction*>("mnuRepairMD")->isChecked(), !before);
  EXPECT_EQ(editor::ReadRepairFlag(), !before);
}

}  // namespace

TEST_F(JobWindowTest, TheActivityLogOpensTheMwdRunSheetAndTheMudSheet) {
  JobWindow* w = open("A-100");
  ASSERT_NE(w, nullptr);
  auto* log = w->findChild<daylog::ActivityLogPage*>();
  ASSERT_NE(log, nullptr);
  QStringList opened;
  auto closeNextModal = [&] {
    QTimer::singleShot(0, [&] {
      if (QWidget* m = QApplication::activeModalWidget()) {
        opened << m->objectName();
        m->close();
      }
    });
  };
  // A row of BHA 1, MWD run 1 opens its run; a row without a run, or another column, nothing.
  db::Exec(db(),
           "INSERT INTO tbljobdateitems ([JOB ID], [DATE], [START TIME], [END TIME], Code, [BHA#], [MWD#]) "
           "VALUES ('A-100', ?, '00:00', '01:00', 'Drilling', 1, 1)",
           {session().context.CurrentReportDate.toString(Qt::ISODate)});
  log->LoadDayItems();
  ASSERT_GT(log->grid()->recordCount(), 0);
  log->grid()->setRow(0);
  closeNextModal();
  log->grid()->events.dblClick(daylog::kColMwd);
  closeNextModal();
  log->grid()->events.dblClick(daylog::kColCode);
  EXPECT_EQ(opened, QStringList{"frmMWDRun"});
  EXPECT_EQ(session().context.CurrentMWDRun, 1);
  log->grid()->setCell(daylog::kColMwd, 0);
  log->grid()->events.dblClick(daylog::kColMwd);
  EXPECT_EQ(opened, QStringList{"frmMWDRun"});
  log->grid()->cancelRow();
  auto* button = log->findChild<QPushButton*>("SSCommand7(0)");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->text(), "Add/Edit MWD Run");
  closeNextModal();
  button->click();
  EXPECT_EQ(opened, (QStringList{"frmMWDRun", "frmMWDRun"}));
  ASSERT_TRUE(log->openMudEditor);
  closeNextModal();
  log->openMudEditor(daylog::MudCheckRow{});
  EXPECT_EQ(opened, (QStringList{"frmMWDRun", "frmMWDRun", "frmtblMuddateitems"}));
}

// The job record page's "CASING INFO" shows the casing window modally, "Canada Location Data"
// the surface location beside the job window, and Help's About the About window.
TEST_F(JobWindowTest, RecordPageButtonsAndAboutOpenTheirWindows) {
  JobWindow* w = open("A-100");
  ASSERT_NE(w, nullptr);
  QStringList opened;
  const auto closeNextModal = [&] {
    QTimer::singleShot(0, [&] {
      if (QWidget* m = QApplication::activeModalWidget()) {
        opened << m->objectName();
        m->close();
      }
    });
  };
  auto* casing = w->findChild<QPushButton*>("Command5");
  auto* location = w->findChild<QPushButton*>("Command16");
  ASSERT_NE(casing, nullptr);
  ASSERT_NE(location, nullptr);
  EXPECT_EQ(casing->text(), "CASING INFO");
  closeNextModal();
  casing->click();
  EXPECT_EQ(opened, QStringList{"frmLoadCasing"});
  location->click();
  QWidget* shown = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->objectName() == "frmSurfacelocation" && top->isVisible()) shown = top;
  ASSERT_NE(shown, nullptr) << "the surface location window is not shown";
  shown->close();
  auto* about = w->findChild<QAction*>("About");
  ASSERT_NE(about, nullptr);
  closeNextModal();
  about->trigger();
  EXPECT_EQ(opened, (QStringList{"frmLoadCasing", "frmAbout"}));
}

// "Import or Link Surveys" opens the survey window over the disabled job window; what it says
// decides the scope of the update that follows: the current BHA, or the whole job when "Apply
// to Whole Job" was ticked.
TEST_F(JobWindowTest, ImportOrLinkSurveysOpensTheSurveyWindowAndUpdatesItsScope) {
  JobWindow* w = open("A-100");
  ASSERT_NE(w, nullptr);
  session().context.CurrentBHANumber = 2;
  auto* button = w->findChild<QPushButton*>("SSCommand3(8)");
  ASSERT_NE(button, nullptr);
  for (const bool wholeJob : {false, true}) {
    QString opened;
    bool ownerEnabled = true;
    QTimer::singleShot(0, [&] {
      if (QWidget* m = QApplication::activeModalWidget()) {
        opened = m->objectName() + "/" + m->windowTitle();
        ownerEnabled = w->isEnabled();
        if (wholeJob) m->findChild<QCheckBox*>("Check1")->click();
        m->close();
      }
    });
    button->click();
    EXPECT_EQ(opened, "Form11/Survey Interpolation for BHA");
    EXPECT_FALSE(ownerEnabled);
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(session().reportOptions.SurveyScopeBHA, wholeJob ? 0 : 2);
  }
  delete w;
}

// A double-click on the status bar's logo opens the logo window over the job window, which is
// usable again once it closes.
TEST_F(JobWindowTest, DoubleClickOnTheLogoOpensTheLogoWindow) {
  JobWindow* w = open("A-100");
  ASSERT_NE(w, nullptr);
  auto* logo = w->findChild<QLabel*>("Image3");
  ASSERT_NE(logo, nullptr);
  QStringList opened;
  QTimer::singleShot(0, [&] {
    if (QWidget* m = QApplication::activeModalWidget()) {
      opened << m->objectName();
      m->close();
    }
  });
  QTest::mouseDClick(logo, Qt::LeftButton);
  EXPECT_EQ(opened, QStringList{"Form7"});
  EXPECT_TRUE(w->isEnabled());
}

// The menus' separators are plain lines: the style draws any caption a separator carries.
TEST_F(JobWindowTest, MenuSeparatorsCarryNoCaption) {
  JobWindow* w = open("A-100");
  ASSERT_NE(w, nullptr);
  int separators = 0;
  for (QMenu* menu : w->findChildren<QMenu*>())
    for (QAction* a : menu->actions())
      if (a->isSeparator()) {
        ++separators;
        EXPECT_TRUE(a->text().isEmpty()) << a->objectName().toStdString();
      }
  EXPECT_GE(separators, 5);
}

// The job information fields that translation rows can take off the page stand with their
// captions in the frames those rows name: a row with show flag 0 hides the whole frame.
TEST_F(JobWindowTest, TranslationRowsShowOrHideTheJobInformationFrames) {
  {
    const QSqlDatabase words = db::Open(folders.program() + QLatin1Char('/') + kTranslationDatabase);
    db::Exec(words, "INSERT INTO [LANGUAGE] VALUES ('GERMAN', '')");
    db::Exec(words,
             "INSERT INTO [Words] VALUES ('GERMAN', 'RKB', 'RKB', 0), ('GERMAN', 'COUNTRY', 'Land', -1), "
             "('GERMAN', 'TOWNSHIP', 'Township', 0), ('GERMAN', 'JOBOPTION#2', 'Extra', 0)");
  }
  ASSERT_TRUE(LoadLanguage("GERMAN"));
  JobWindow* w = open("A-100");
  ASSERT_NE(w, nullptr);
  struct Framed {
    int frame;
    int field;
    const char* caption;
    bool shown;
  };
  const Framed framed[] = {{1, 1, "RKB", false},        {4, 4, "State\\Province", true}, {5, 5, "County\\Parish", true},
                           {6, 6, "Land", true},        {14, 12, "Township", false},     {15, 13, "Range", true},
                           {16, 14, "Section", true},   {7, 7, "Optionstr1", true},      {19, 8, "OptionStr2", true},
                           {20, 9, "JobOption3", true}, {21, 10, "JobOption#1", true},   {22, 16, "Extra", false}};
  for (const Framed& f : framed) {
    auto* frame = w->findChild<QFrame*>(ControlArrayName("Frame1", f.frame));
    ASSERT_NE(frame, nullptr) << f.frame;
    EXPECT_NE(frame->findChild<QLineEdit*>(ControlArrayName("vtext1", f.field)), nullptr) << f.frame;
    auto* caption = frame->findChild<QLabel*>();
    ASSERT_NE(caption, nullptr) << f.frame;
    EXPECT_EQ(caption->text(), f.caption) << f.frame;
    EXPECT_EQ(frame->isHidden(), !f.shown) << f.frame;
  }
  // Fields without a frame row stay on the page.
  auto* company = w->findChild<QLineEdit*>("vtext1(0)");
  ASSERT_NE(company, nullptr);
  EXPECT_FALSE(company->isHidden());
  w->tabs(JobWindow::MainTabs)->setCurrentIndex(0);
  w->grab().save(screenshotFolder() + "/jobwindow-job-record-frames.png");
}
