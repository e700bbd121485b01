// The headless automation's clicks: a click whose control appears only later (a preview that a
// long command opens) waits for it, and a click that never finds its control is logged and
// lost without stopping the clicks after it; a click busy inside a dialog holds back the next
// click and the close.

#include <gtest/gtest.h>

#include <QDialog>
#include <QEventLoop>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/Automation.h"
#include "tests/support/TestSupport.h"

namespace {

using kelvane::test::ScopedEnv;

QStringList& Warnings() {
  static QStringList w;
  return w;
}

void Collect(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtWarningMsg) Warnings() << text;
}

class AutomationClicks : public ::testing::Test {
 protected:
  void SetUp() override {
    Warnings().clear();
    previous_ = qInstallMessageHandler(Collect);
    window_.setCentralWidget(new QWidget);
    new QVBoxLayout(window_.centralWidget());
    window_.show();
  }
  void TearDown() override { qInstallMessageHandler(previous_); }

  // A button of the window, made now or `afterMs` later; counts its clicks.
  void addButton(const QString& name, int* clicks, int afterMs = 0) {
    const auto make = [this, name, clicks] {
      auto* b = new QPushButton(name, window_.centralWidget());
      b->setObjectName(name);
      window_.centralWidget()->layout()->addWidget(b);
      QObject::connect(b, &QPushButton::clicked, [clicks] { ++*clicks; });
    };
    if (afterMs == 0) make();
    else QTimer::singleShot(afterMs, &window_, make);
  }

  QMainWindow window_;
  QtMessageHandler previous_ = nullptr;
};

TEST_F(AutomationClicks, AClickWaitsForAControlThatAppearsLater) {
  ScopedEnv clicks("KELVANE_CLICK", "first;late;last");
  ScopedEnv after("KELVANE_CLICK_AFTER_MS", "20");
  ScopedEnv wait("KELVANE_CLICK_WAIT_MS", "5000");
  int first = 0, late = 0, last = 0;
  addButton("first", &first);
  addButton("late", &late, 400);  // many intervals after its turn
  addButton("last", &last);
  kelvane::platform::WatchMainWindow(&window_);
  EXPECT_TRUE(QTest::qWaitFor([&] { return last > 0; }, 4000));
  EXPECT_EQ(first, 1);
  EXPECT_EQ(late, 1);
  EXPECT_EQ(last, 1);
  EXPECT_TRUE(Warnings().filter("KELVANE_CLICK").isEmpty()) << Warnings().join('\n').toStdString();
}

TEST_F(AutomationClicks, AClickThatFindsNothingIsLoggedAndTheNextFollows) {
  ScopedEnv clicks("KELVANE_CLICK", "missing;last");
  ScopedEnv after("KELVANE_CLICK_AFTER_MS", "20");
  ScopedEnv wait("KELVANE_CLICK_WAIT_MS", "200");
  int last = 0;
  addButton("last", &last);
  kelvane::platform::WatchMainWindow(&window_);
  EXPECT_TRUE(QTest::qWaitFor([&] { return last > 0; }, 4000));
  EXPECT_EQ(last, 1);
  const QStringList logged = Warnings().filter("KELVANE_CLICK");
  ASSERT_EQ(logged.size(), 1) << Warnings().join('\n').toStdString();
  EXPECT_TRUE(logged[0].contains("\"missing\"")) << logged[0].toStdString();
}

TEST_F(AutomationClicks, ADisabledControlIsClickedOnceItIsEnabled) {
  ScopedEnv clicks("KELVANE_CLICK", "later");
  ScopedEnv after("KELVANE_CLICK_AFTER_MS", "20");
  ScopedEnv wait("KELVANE_CLICK_WAIT_MS", "5000");
  int later = 0;
  addButton("later", &later);
  auto* button = window_.findChild<QPushButton*>("later");
  button->setEnabled(false);
  QTimer::singleShot(300, button, [button] { button->setEnabled(true); });
  kelvane::platform::WatchMainWindow(&window_);
  EXPECT_TRUE(QTest::qWaitFor([&] { return later > 0; }, 4000));
  EXPECT_EQ(later, 1);
}

// A click working inside a dialog an earlier click opened, letting events run meanwhile (a
// report, a page that repaints) for longer than a few intervals, as on a busy machine: the
// next click waits until it has returned, and so does the close.
TEST_F(AutomationClicks, AClickWorkingInADialogFinishesBeforeTheNextClickAndTheClose) {
  ScopedEnv clicks("KELVANE_CLICK", "open;work;after");
  ScopedEnv after("KELVANE_CLICK_AFTER_MS", "20");
  ScopedEnv quit("KELVANE_QUIT_AFTER_MS", "0");
  QStringList order;
  QDialog dialog(&window_);
  auto* layout = new QVBoxLayout(&dialog);
  for (const char* name : {"work", "after"}) {
    auto* b = new QPushButton(QString::fromLatin1(name), &dialog);
    b->setObjectName(QString::fromLatin1(name));
    layout->addWidget(b);
  }
  QObject::connect(dialog.findChild<QPushButton*>("work"), &QPushButton::clicked, [&] {
    order << "work begins";
    // Ten intervals of events, as a slow command on a busy machine lets run.
    QEventLoop loop;
    QTimer::singleShot(200, &loop, &QEventLoop::quit);
    loop.exec();
    order << (dialog.isVisible() ? "work ends in the dialog" : "work ends, the dialog closed");
  });
  QObject::connect(dialog.findChild<QPushButton*>("after"), &QPushButton::clicked, [&] { order << "after"; });
  int opened = 0;
  addButton("open", &opened);
  QObject::connect(window_.findChild<QPushButton*>("open"), &QPushButton::clicked, [&] { dialog.exec(); });
  kelvane::platform::WatchMainWindow(&window_);
  // Bounded only so that a walk that never ends fails instead of hanging.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !window_.isVisible(); }, 120000));
  EXPECT_EQ(order, QStringList({"work begins", "work ends in the dialog", "after"}));
}

}  // namespace
