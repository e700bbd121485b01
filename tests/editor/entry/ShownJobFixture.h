#pragma once
// The job window shown and active as a user meets it, driven through tests/window/UserInput.h:
// offscreen, or with the mouse and the keys through an X server. Pages are reached by clicks on
// their tabs.

#include <QTabBar>

#include "tests/editor/entry/EntryFixture.h"
#include "tests/window/UserInput.h"

namespace kelvane::test {

// Runs the program's events, windows that closed themselves deleted, until `condition` holds
// (input through the X server is handled once the server has delivered it).
inline bool WaitUntil(const std::function<bool()>& condition) {
  return QTest::qWaitFor(
      [&condition] {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return condition();
      },
      60000);
}

// What the program's event loop does between two things a user does.
inline void Settle() {
  for (int i = 0; i < 3; ++i) {
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

inline void ClickTab(editor::JobWindow* w, int tabControl, int page) {
  QTabBar* bar = w->tabs(tabControl)->tabBar();
  input::Click(bar, bar->tabRect(page).center());
  Settle();
}

class ShownJobTest : public EntryTest {
 protected:
  void SetUp() override {
    if (const QString why = input::Unavailable(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
    EntryTest::SetUp();
    setUp_ = true;
  }
  void TearDown() override {
    if (setUp_) EntryTest::TearDown();
  }

  // The job's window on the screen and active, on `day` (none: the job's latest).
  editor::JobWindow* openShown(const QString& job, const QDate& day) {
    session().context.CurrentReportDate = day;
    editor::JobWindow* w = open(job);
    if (!w) return nullptr;
    w->setGeometry(0, 0, 1400, 900);
    w->show();
    QApplication::setActiveWindow(w);
    if (!input::Ready(w)) return nullptr;
    Settle();
    return w;
  }

  bool setUp_ = false;
};

}  // namespace kelvane::test
