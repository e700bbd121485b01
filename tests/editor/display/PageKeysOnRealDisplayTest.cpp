// The job window's pages used from the keyboard on a real X server (tests/support/RealDisplay.h):
// a button's Alt key on the page shown is the button's, even where a menu of the menu bar has
// the same letter; its first press runs it. Every page is reached by the page keys from a field,
// a grid or a tab row.

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <vector>

#include "editor/JobWindowRules.h"
#include "tests/editor/entry/EntryFixture.h"
#include "tests/support/RealDisplay.h"

using namespace kelvane;
using namespace kelvane::test;
using editor::JobWindow;
using editor::PagePosition;

namespace {

class PageKeysOnRealDisplay : public EntryTest {
 protected:
  void SetUp() override {
    KELVANE_REQUIRE_REAL_DISPLAY();
    EntryTest::SetUp();
    session().context.CurrentReportDate = QDate(2026, 3, 6);
    setUp_ = true;
  }
  void TearDown() override {
    if (setUp_) EntryTest::TearDown();
  }
  bool setUp_ = false;

  JobWindow* openActive() {
    JobWindow* w = open(QStringLiteral("A-100"));
    if (!w) return nullptr;
    w->setGeometry(0, 0, 1400, 900);
    w->show();
    return x::Activate(w) ? w : nullptr;
  }

  // The keys pressed, and the window turned to `to`; the keys typed next go into that page.
  static void pressTurnsTo(JobWindow* w, Qt::Key key, Qt::KeyboardModifiers modifiers, PagePosition to) {
    ASSERT_TRUE(x::KeyClick(key, modifiers));
    EXPECT_TRUE(x::WaitFor([&] { return ShownPage(w) == to; }, 10000))
        << "shows " << PageText(ShownPage(w)) << ", not " << PageText(to);
    QTabWidget* tabs = to.inner >= 0 ? InnerTabs(w, to.main) : w->tabs(JobWindow::MainTabs);
    QWidget* focus = QApplication::focusWidget();
    EXPECT_TRUE(focus && (tabs->currentWidget()->isAncestorOf(focus) || focus == tabs->tabBar()))
        << "the focus is not on page " << PageText(to) << ": "
        << (focus ? focus->objectName().toStdString() : std::string("none"));
  }
};

// Every page of the window in the order of its tabs, each main page's own tabs first.
const std::vector<PagePosition> kPages = {{0, 0}, {0, 1},  {0, 2}, {0, 3}, {1, -1}, {2, 0}, {2, 1},  {2, 2},
                                          {2, 3}, {3, -1}, {4, 0}, {4, 1}, {4, 2},  {4, 3}, {5, -1}, {6, -1}};

}  // namespace

// The day's costs: "GET &HOURS" and the menu "&Help" share Alt+H. One press works the hours out
// and opens no menu.
TEST_F(PageKeysOnRealDisplay, AltHOnTheCostsPageGetsTheHours) {
  JobWindow* w = open(QStringLiteral("A-100"));
  ASSERT_NE(w, nullptr) << messages().join("\n").toStdString();
  w->setGeometry(0, 0, 1400, 900);
  w->show();
  ASSERT_TRUE(x::Activate(w));
  w->turnTo(JobWindow::MainTabs, JobWindow::Daily);
  w->turnTo(JobWindow::DailyTabs, 3);
  settle();
  auto* button = w->findChild<QPushButton*>(QStringLiteral("SSCommand5"));
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->isVisible());
  ASSERT_EQ(button->text(), "GET &HOURS");
  QList<QLabel*> hours;
  for (int i = 0; i < 9; ++i) {
    hours << w->findChild<QLabel*>(QStringLiteral("Label11(%1)").arg(i));
    ASSERT_NE(hours.last(), nullptr);
    ASSERT_TRUE(hours.last()->text().isEmpty());
  }
  ASSERT_TRUE(x::KeyClick(Qt::Key_H, Qt::AltModifier));
  EXPECT_TRUE(x::WaitFor([&hours] {
    for (QLabel* l : hours)
      if (l->text().isEmpty()) return false;
    return true;
  })) << "the first Alt+H worked out no hours";
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a menu opened";
  if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  EXPECT_EQ(messages(), QStringList());
}

// From the job's company, the first field: Shift+Tab reaches the tab rows, and Ctrl+PageDown and
// Ctrl+PageUp walk every page, inner pages included, round to where they started, from the field
// and from a tab row alike; the focus goes into each page shown.
TEST_F(PageKeysOnRealDisplay, ThePageKeysReachEveryPageFromAFieldAndATabRow) {
  JobWindow* w = openActive();
  ASSERT_NE(w, nullptr) << messages().join("\n").toStdString();
  auto* company = w->findChild<QLineEdit*>(QStringLiteral("vtext1(0)"));
  ASSERT_NE(company, nullptr);
  ASSERT_TRUE(x::WaitFor([company] { return company->hasFocus(); }));

  const int n = int(kPages.size());
  for (int i = 1; i <= n; ++i) {
    SCOPED_TRACE("Ctrl+PageDown " + std::to_string(i));
    pressTurnsTo(w, Qt::Key_PageDown, Qt::ControlModifier, kPages[i % n]);
  }
  for (int i = n - 1; i >= 0; --i) {
    SCOPED_TRACE("Ctrl+PageUp to " + std::to_string(i));
    pressTurnsTo(w, Qt::Key_PageUp, Qt::ControlModifier, kPages[i]);
  }
  ASSERT_TRUE(x::WaitFor([company] { return company->hasFocus(); })) << "the walk round ended off the company";

  // Shift+Tab from the company reaches the tab row of JOB INFO's tabs, and the main one.
  QTabBar* jobTabs = w->tabs(JobWindow::JobTabs)->tabBar();
  QTabBar* mainTabs = w->tabs(JobWindow::MainTabs)->tabBar();
  for (int i = 0; i < 6 && !jobTabs->hasFocus(); ++i) ASSERT_TRUE(x::KeyClick(Qt::Key_Tab, Qt::ShiftModifier));
  ASSERT_TRUE(jobTabs->hasFocus()) << "Shift+Tab never reached JOB INFO's tab row";
  ASSERT_TRUE(x::KeyClick(Qt::Key_Tab, Qt::ShiftModifier));
  ASSERT_TRUE(mainTabs->hasFocus()) << "Shift+Tab never reached the main tab row";
  ASSERT_TRUE(x::KeyClick(Qt::Key_Tab));
  ASSERT_TRUE(jobTabs->hasFocus());
  // From JOB INFO's tab row past its last page to the TOOL LIST, and back.
  for (int i = 1; i <= 4; ++i) {
    SCOPED_TRACE("from the tab row, Ctrl+PageDown " + std::to_string(i));
    pressTurnsTo(w, Qt::Key_PageDown, Qt::ControlModifier, kPages[i]);
  }
  pressTurnsTo(w, Qt::Key_PageUp, Qt::ControlModifier, kPages[3]);
  EXPECT_EQ(messages(), QStringList());
}

// In a grid the page keys are the window's too, and Ctrl+Tab and Ctrl+Shift+Tab, which no grid
// takes: from the day's costs and the activity grid to the pages beside them. A cell being typed
// in is stored as leaving its row stores it, before the page turns.
TEST_F(PageKeysOnRealDisplay, ThePageKeysReachThePagesBesideAGrid) {
  JobWindow* w = openActive();
  ASSERT_NE(w, nullptr) << messages().join("\n").toStdString();
  w->turnTo(JobWindow::MainTabs, JobWindow::Daily);
  w->turnTo(JobWindow::DailyTabs, 3);
  settle();
  auto* costs = w->findChild<grid::DataGrid*>(QStringLiteral("SSDBGrid4(7)"));
  ASSERT_NE(costs, nullptr);
  ASSERT_GT(costs->recordCount(), 0);
  ASSERT_TRUE(x::Click(costs->view()->viewport(), cellRect(*costs, 0, 1).center()));
  ASSERT_TRUE(x::WaitFor([costs] { return costs->view()->hasFocus(); }));
  pressTurnsTo(w, Qt::Key_Tab, Qt::ControlModifier, {JobWindow::DailyItems, -1});
  pressTurnsTo(w, Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier, {JobWindow::Daily, 3});
  pressTurnsTo(w, Qt::Key_PageUp, Qt::ControlModifier, {JobWindow::Daily, 2});

  // The activity grid, a cell typed in and not left.
  w->turnTo(JobWindow::MainTabs, JobWindow::DailyItems);
  settle();
  auto* log = w->findChild<grid::DataGrid*>(QStringLiteral("SSDBGrid4(8)"));
  ASSERT_NE(log, nullptr);
  ASSERT_GT(log->recordCount(), 1);
  const int endDepth = log->columnIndex(QStringLiteral("End Depth"));
  ASSERT_TRUE(x::Click(log->view()->viewport(), cellRect(*log, 1, endDepth).center()));
  ASSERT_TRUE(x::WaitFor([log] { return log->row() == 1 && log->view()->hasFocus(); }));
  ASSERT_TRUE(x::TypeText(QStringLiteral("7250")));
  ASSERT_TRUE(x::WaitFor([log] { return log->isEditing(); }));
  pressTurnsTo(w, Qt::Key_PageDown, Qt::ControlModifier, {JobWindow::Reports, -1});
  EXPECT_FALSE(log->isEditing());
  EXPECT_EQ(value(QStringLiteral("SELECT [End Depth] FROM tbljobdateitems WHERE [JOB ID] = 'A-100' AND [DATE] = "
                                 "'2026-03-06' AND [START TIME] = '1200'"))
                .toDouble(),
            7250);
  pressTurnsTo(w, Qt::Key_PageUp, Qt::ControlModifier, {JobWindow::DailyItems, -1});
  pressTurnsTo(w, Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier, {JobWindow::Daily, 3});
  EXPECT_EQ(messages(), QStringList());
}
