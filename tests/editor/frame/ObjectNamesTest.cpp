// The names that something outside the C++ code reads: translation rows (by caption, and on
// the job window by frame), the headless clicks of KELVANE_CLICK (by object name), the window
// names other windows and reports look for, the dispatcher's report class strings and the
// job's data-source names. The classes may be renamed; these strings must not move.

#include <QAbstractButton>
#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QSet>
#include <QTabWidget>
#include <QTableView>
#include <map>
#include <memory>

#include "assets/MasterAssetListWindow.h"
#include "assets/RigInventoryWindow.h"
#include "assets/ShippingTicketWindow.h"
#include "assets/TableEditor.h"
#include "core/data/DataSource.h"
#include "core/translate/Translation.h"
#include "reports/dispatch/ReportNumbers.h"
#include "tests/editor/frame/EditorFixture.h"
#include "ui/report/ReportViewer.h"
#include "ui/report/engine/Report.h"
#include "ui/translate/TranslateForm.h"

using namespace kelvane;
using namespace kelvane::test;
using editor::JobWindow;

namespace {

class ObjectNamesTest : public EditorTest {
 protected:
  // A language whose rows are given as (keyword, translation, show flag).
  void loadLanguage(const QString& language, const QList<std::tuple<QString, QString, int>>& rows) {
    {
      const QSqlDatabase words = db::Open(folders.program() + QLatin1Char('/') + kTranslationDatabase);
      db::Exec(words, "INSERT INTO [LANGUAGE] VALUES (?, '')", {language});
      for (const auto& [keyword, translation, show] : rows)
        db::Exec(words, "INSERT INTO [Words] VALUES (?, ?, ?, ?)", {language, keyword, translation, show});
    }
    ASSERT_TRUE(LoadLanguage(language));
  }
};

// The controls a KELVANE_CLICK name can reach in one window, of the kinds the automation
// clicks: "NAME" a button or menu command, "NAME#N" a tab control of at least N tabs or a
// table (or a widget holding one), "FROM>TO" any two controls.
int clickTargets(QWidget* window, const QString& name) {
  if (const int arrow = name.indexOf(QLatin1Char('>')); arrow > 0) {
    const int from = window->findChildren<QWidget*>(name.left(arrow)).size();
    const int to = window->findChildren<QWidget*>(name.mid(arrow + 1)).size();
    return from == 1 && to == 1 ? 1 : from + to;
  }
  if (const int hash = name.lastIndexOf(QLatin1Char('#')); hash > 0) {
    const int n = name.mid(hash + 1).toInt();
    int found = 0;
    for (QWidget* w : window->findChildren<QWidget*>(name.left(hash))) {
      auto* tabs = qobject_cast<QTabWidget*>(w);
      if ((tabs && tabs->count() >= n) || qobject_cast<QTableView*>(w) || w->findChild<QTableView*>()) ++found;
    }
    return found;
  }
  return window->findChildren<QAbstractButton*>(name).size() + window->findChildren<QAction*>(name).size();
}

// Every row of a language that translates each caption of the window (keyword: the caption in
// upper case; translation: the keyword and a mark) reaches its control.
void expectEveryCaptionTranslated(QWidget* window, const QString& language) {
  TranslateForm(window);
  const QStringList after = FormCaptions(window);
  EXPECT_FALSE(after.isEmpty()) << window->objectName().toStdString();
  for (const QString& caption : after)
    EXPECT_TRUE(caption.endsWith(QStringLiteral("·")))
        << window->objectName().toStdString() << ": " << caption.toStdString() << " (" << language.toStdString() << ")";
}

// Each frame row of the translation table finds its frame on the real job window, and the
// caption a frame holds keys (where it keys a frame at all) to that same frame: a row with
// show flag 0 takes the frame off the page, a row with -1 leaves it.
TEST_F(ObjectNamesTest, EveryFrameRowOfTheTranslationTableReachesItsFrame) {
  QList<std::tuple<QString, QString, int>> rows;
  for (auto it = JobWindowFrames().cbegin(); it != JobWindowFrames().cend(); ++it)
    rows << std::make_tuple(it.key(), it.key(), it.value() % 2 ? 0 : -1);
  loadLanguage("FRAMES", rows);
  JobWindow* w = open("A-100");
  ASSERT_NE(w, nullptr);
  int keyed = 0;
  for (auto it = JobWindowFrames().cbegin(); it != JobWindowFrames().cend(); ++it) {
    auto* frame = w->findChild<QFrame*>(ControlArrayName("Frame1", it.value()));
    ASSERT_NE(frame, nullptr) << it.key().toStdString();
    auto* caption = frame->findChild<QLabel*>();
    ASSERT_NE(caption, nullptr) << it.key().toStdString();
    // "JOBOPTION1" and "JOBOPTION2" key no caption of today's page (its captions are
    // "Optionstr1" and "OptionStr2"): their frames stand as they are.
    const auto own = JobWindowFrames().constFind(caption->text().toUpper());
    if (own == JobWindowFrames().cend()) {
      EXPECT_FALSE(frame->isHidden()) << it.key().toStdString();
      continue;
    }
    EXPECT_EQ(own.value(), it.value()) << caption->text().toStdString();
    EXPECT_EQ(frame->isHidden(), it.value() % 2 == 1) << it.key().toStdString();
    ++keyed;
  }
  EXPECT_EQ(keyed, 11);
}

// A language that translates every caption of a window changes every one of them: each
// translation row reaches its control on the start window, the job window and the asset
// windows.
TEST_F(ObjectNamesTest, EveryCaptionRowReachesItsControl) {
  jobs::StartWindow& start = load();
  JobWindow* job = open("A-100");
  ASSERT_NE(job, nullptr);
  assets::MasterAssetListWindow assetList;
  assets::RigInventoryWindow rigInventory;
  assets::ShippingTicketWindow ticket(assets::ShippingTicketWindow::Opener::JobWindow);
  const QList<QWidget*> windows{&start, job, &assetList, &rigInventory, &ticket};

  QSet<QString> keywords;
  for (QWidget* window : windows)
    for (const QString& caption : FormCaptions(window)) keywords << caption.toUpper();
  QList<std::tuple<QString, QString, int>> rows;
  for (const QString& keyword : keywords) rows << std::make_tuple(keyword, keyword + QStringLiteral("·"), -1);
  loadLanguage("SWEEP", rows);
  for (QWidget* window : windows) expectEveryCaptionTranslated(window, "SWEEP");
}

// The names the headless clicks of README.md and the program tests use reach exactly one
// control of a kind the automation clicks in their window.
TEST_F(ObjectNamesTest, ClickNamesReachTheirControls) {
  jobs::StartWindow& start = load();
  JobWindow* job = open("A-100");
  ASSERT_NE(job, nullptr);
  assets::MasterAssetListWindow assetList;
  assets::ShippingTicketWindow ticket(assets::ShippingTicketWindow::Opener::JobWindow);
  const struct {
    QWidget* window;
    const char* name;
  } names[] = {
      {&start, "a"},
      {&start, "ByBy"},
      {&start, "SSCommand1(0)"},
      {&start, "SSCommand2"},
      {&assetList, "mnuShippingTicket"},
      {job, "SSTab1(0)#6"},
      {job, "SSTab1(4)#4"},
      {job, "SSCommand3(9)"},
      {job, "Command4"},
      {job, "SSCommand5"},
      {job, "Label11(5)>SSDBGrid4(7)"},
      {job, "SSCommand4(0)"},
      {job, "mnuReportTolvin"},
      {&ticket, "cmdNewTicket"},
      {&ticket, "SSDBGrid4_0#1"},
      {&ticket, "SSCommand4_0"},
      {&ticket, "cmdClose"},
  };
  for (const auto& n : names)
    EXPECT_EQ(clickTargets(n.window, n.name), 1) << n.window->objectName().toStdString() << " " << n.name;
}

// The window names other windows look a window up by, and the controls found by name.
TEST_F(ObjectNamesTest, WindowNamesReadByCodeStay) {
  jobs::StartWindow& start = load();
  JobWindow* job = open("A-100");
  ASSERT_NE(job, nullptr);
  assets::MasterAssetListWindow assetList;
  assets::RigInventoryWindow rigInventory;
  assets::ShippingTicketWindow ticket(assets::ShippingTicketWindow::Opener::AssetList);
  EXPECT_EQ(job->objectName(), "Form1");
  EXPECT_EQ(assets::WindowName(assets::CallerKind::JobWindow), "Form1");
  EXPECT_EQ(start.objectName(), "Form6");
  EXPECT_EQ(assets::WindowName(assets::CallerKind::StartWindow), "Form6");
  EXPECT_EQ(assetList.objectName(), "Form12");
  EXPECT_EQ(assets::WindowName(assets::CallerKind::AssetList), "Form12");
  EXPECT_EQ(rigInventory.objectName(), "Form15");
  EXPECT_EQ(assets::WindowName(assets::CallerKind::RigInventory), "Form15");
  EXPECT_EQ(ticket.objectName(), "Form17");
  // The report dispatcher shows a report in the viewer of the active window by this name.
  EXPECT_EQ(start.findChildren<reports::ReportViewer*>("arviewer1").size(), 1);
  EXPECT_EQ(job->findChildren<reports::ReportViewer*>("arviewer1").size(), 1);
  // The shipping ticket keeps the on-site grid's saved layout under this grid's name.
  EXPECT_EQ(ticket.findChildren<QWidget*>("SSDBGrid4_0").size(), 1);
}

// The dispatcher's table as the job files, settings and report rows know it: number, report
// name and report class name; each report made for a number carries that class name.
TEST_F(ObjectNamesTest, DispatcherNamesStay) {
  const struct {
    int mode;
    const char* name;
    const char* reportClass;
  } table[] = {
      {0, "rptDaily", "ActiveReport2"},
      {1, "rptBHASummary", "ActiveReport5"},
      {2, "rptSlideBHA", "SlideReport"},
      {3, "rptSlideJob", "SlideReport"},
      {4, "rptDetailedBHA", "ActiveReport6_1"},
      {5, "rptGraphicBHA", "ActiveReport7"},
      {7, "rptToolsOnLocation", "ActiveReport4"},
      {8, "rptToolUtilization", "ActiveReport9"},
      {11, "rptCostDetail", "ActiveReport3"},
      {13, "rptPreBHA", "ActiveReport10"},
      {14, "rptJobCharts", "ARCUSTOM1"},
      {15, "rptInvoiceSummary", "ActiveReport13"},
      {16, "rptToolUtilizationGroup", "ActiveReport9"},
      {17, "rptToolUtilizationSerial", "ActiveReport9"},
      {18, "rptPipeTally", "ActiveReport14"},
      {19, "rptBHAProposal", "ActiveReport15"},
      {20, "rptDetailedBHA2", "CorvalisBHA"},
      {21, "rptDaily2", "CorvalisDaily"},
      {22, "rptMotor", "PDMMotorReport"},
      {23, "rptRotarySteerable", "RotarySteerableReport"},
      {24, "rptSlideBHASurveys", "SlideReport_Enhanced"},
      {25, "rptSlideJobSurveys", "SlideReport_Enhanced"},
      {26, "rptPersonnel", "PersonnelReport"},
  };
  int listed = 0;
  for (int mode = -1; mode <= 30; ++mode) listed += dispatch::IsReportNumber(mode) ? 1 : 0;
  EXPECT_EQ(listed, int(std::size(table)));
  for (const auto& row : table) {
    EXPECT_EQ(dispatch::ReportName(row.mode), row.name) << row.mode;
    EXPECT_EQ(dispatch::ReportClassName(row.mode), row.reportClass) << row.mode;
    ASSERT_TRUE(dispatch::IsListedReportAvailable(row.mode)) << row.mode;
    const std::shared_ptr<reports::Report> report = dispatch::CreateListedReport(row.mode);
    ASSERT_NE(report, nullptr) << row.mode;
    EXPECT_EQ(report->name(), row.reportClass) << row.mode;
  }
}

// Every data source of the job window is found by the name other windows and stored rows
// use: "Form1.Data2(N)", and "Form1.Data1" for the job table.
TEST_F(ObjectNamesTest, JobDataSourcesAreFoundByTheirNames) {
  JobWindow* w = open("A-100");
  ASSERT_NE(w, nullptr);
  std::map<int, editor::JobSource> made;
  for (editor::JobSource s : editor::kJobSources) made.emplace(static_cast<int>(s), s);
  int sources = 0;
  for (int n = 0; n <= 60; ++n) {
    data::DataSource* found = data::DataSource::Find(QStringLiteral("Form1.Data2(%1)").arg(n));
    const auto source = made.find(n);
    if (source == made.end()) {
      EXPECT_EQ(found, nullptr) << n;
      continue;
    }
    ASSERT_NE(found, nullptr) << n;
    EXPECT_EQ(found, w->data().source(source->second)) << n;
    ++sources;
  }
  EXPECT_EQ(sources, 49);
  EXPECT_EQ(data::DataSource::Find("Form1.Data1"), w->data().jobTable());
}

}  // namespace
