// The job window's pages used from the keyboard on a real X server (tests/support/RealDisplay.h):
// a button's Alt key on the page shown is the button's, even where a menu of the menu bar has
// the same letter; its first press runs it.

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include "tests/editor/entry/EntryFixture.h"
#include "tests/support/RealDisplay.h"

using namespace kelvane;
using namespace kelvane::test;
using editor::JobWindow;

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
};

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
