// The MOTOR DATA page of the job window as a user types into it: the motor's rotor jet and
// the BHA's expected drilling hours are two values, each kept in a field of its own.

#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include "core/format/Number.h"
#include "tests/editor/frame/EditorFixture.h"

using namespace kelvane;
using namespace kelvane::test;
using editor::JobWindow;

namespace {

class MotorDataFieldsTest : public EditorTest {
 protected:
  static void clickTab(QTabWidget* tabs, int index) {
    QTabBar* bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
  }
  // Clicks into the box, replaces its text as typed and leaves it with Enter.
  static void type(JobWindow* w, const char* name, const QString& text) {
    auto* box = w->findChild<QLineEdit*>(QString::fromLatin1(name));
    ASSERT_NE(box, nullptr) << name;
    QTest::mouseClick(box, Qt::LeftButton);
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
  }
  static QString shown(JobWindow* w, const char* name) {
    auto* box = w->findChild<QLineEdit*>(QString::fromLatin1(name));
    return box ? box->text() : QStringLiteral("(no box)");
  }
  void openMotorPage(JobWindow* w) {
    clickTab(w->tabs(JobWindow::MainTabs), JobWindow::BhaInfo);
    QTabWidget* detail = w->tabs(JobWindow::BhaTabs);
    int motor = -1;
    for (int i = 0; i < detail->count(); ++i)
      if (detail->tabText(i) == QLatin1String("MOTOR DATA")) motor = i;
    ASSERT_GE(motor, 0);
    clickTab(detail, motor);
  }
};

}  // namespace

TEST_F(MotorDataFieldsTest, RotorJetAndHoursDrillingKeepTheirOwnValues) {
  JobWindow* w = open("A-100");
  ASSERT_NE(w, nullptr) << messages().join("\n").toStdString();
  w->resize(1280, 800);
  openMotorPage(w);
  const int bha = session().context.CurrentBHANumber;

  type(w, "Vtext3(28)", "12");                  // Rotor Jet
  type(w, "Vtext3(29)", "1000");                // Start Depth
  type(w, "Vtext3(30)", "2500");                // End Depth
  type(w, "Vtext3(33)", "10");                  // Hours Drilling
  EXPECT_EQ(shown(w, "Vtext3(34)"), "150.00");  // ROP
  const QString row = QStringLiteral("FROM tblBHAINFO WHERE [Job no ID] = 'A-100' AND [BHA #] = %1").arg(bha);
  EXPECT_EQ(count("SELECT Othernum4 " + row), 12);
  EXPECT_EQ(count("SELECT Prop_HoursDrilling " + row), 10);

  // Typing the rotor jet again leaves the hours alone.
  type(w, "Vtext3(28)", "14");
  EXPECT_EQ(count("SELECT Othernum4 " + row), 14);
  EXPECT_EQ(count("SELECT Prop_HoursDrilling " + row), 10);

  // What the page shows once the job is read again ("&Update JOB INFO").
  clickTab(w->tabs(JobWindow::MainTabs), JobWindow::JobInfo);
  auto* update = w->findChild<QPushButton*>("Command1(1)");
  ASSERT_NE(update, nullptr);
  QTest::mouseClick(update, Qt::LeftButton);
  openMotorPage(w);
  ASSERT_EQ(session().context.CurrentBHANumber, bha);
  EXPECT_EQ(Val(shown(w, "Vtext3(28)")), 14);
  EXPECT_EQ(Val(shown(w, "Vtext3(33)")), 10);
  w->grab().save(screenshotFolder() + "/jobwindow-motor-data.png");
}
