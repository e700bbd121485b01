// Tab in the comment boxes of the job window ("Job Related Comments" on JOB INFO, the day's
// comment on DAILY › Comments, the BHA's expected performance on BHA INFO › Comments/Casing):
// typed text, then Tab leaves the box for the control after it, as Tab leaves a one-line box, and
// Shift+Tab comes back; the comment is stored as typed, without a tab character.
//
// Built twice: offscreen, and on an X server with the mouse and the keys through the server
// (tests/window/UserInput.h), where the focus moves as the server hands it on.

#include <QPlainTextEdit>
#include <QTabWidget>

#include "tests/editor/entry/ShownJobFixture.h"

namespace kelvane::test {
namespace {

using editor::JobWindow;

struct CommentBox {
  const char* name;
  int mainPage, innerTabs, innerPage;
  const char* box;
  const char* next;    // the control Tab goes on to (a tab control: its tabs)
  const char* commit;  // the button that stores the box's record ("" when leaving the box does)
  const char* stored;  // the stored comment
};

const CommentBox kBoxes[] = {
    {"JobRelatedComments", JobWindow::JobInfo, JobWindow::JobTabs, 0, "Text2", "Command11", "Command1(1)",
     "SELECT Comment FROM tblJOB WHERE [Job ID] = 'A-100'"},
    {"DayComment", JobWindow::Daily, JobWindow::DailyTabs, 1, "Text3", "Command10", "",
     "SELECT [General Comment] FROM tbljobdate WHERE [Job ID] = 'A-100' AND [Date] = '2026-03-07'"},
    {"BhaPerformance", JobWindow::BhaInfo, JobWindow::BhaTabs, 3, "Text4", "SSTab1(0)", "",
     "SELECT [Performance Expanation] FROM tblBHAINFO WHERE [Job no ID] = 'A-100' AND [BHA #] = 2"},
};

class CommentTab : public ShownJobTest, public ::testing::WithParamInterface<int> {};

TEST_P(CommentTab, LeavesTheBoxAndStoresNoTab) {
  const CommentBox& c = kBoxes[GetParam()];
  JobWindow* w = openShown(QStringLiteral("A-100"), QDate(2026, 3, 7));
  ASSERT_NE(w, nullptr) << messages().join("\n").toStdString();
  ClickTab(w, JobWindow::MainTabs, c.mainPage);
  ClickTab(w, c.innerTabs, c.innerPage);
  auto* box = w->findChild<QPlainTextEdit*>(QString::fromLatin1(c.box));
  auto* next = w->findChild<QWidget*>(QString::fromLatin1(c.next));
  // A tab control takes the focus on its row of tabs.
  if (auto* tabs = qobject_cast<QTabWidget*>(next)) next = tabs->tabBar();
  ASSERT_NE(box, nullptr);
  ASSERT_NE(next, nullptr);
  ASSERT_TRUE(box->isVisible());
  input::Click(box->viewport(), box->viewport()->rect().center());
  ASSERT_TRUE(WaitUntil([box] { return box->hasFocus(); }));
  input::Type(QStringLiteral("Kick off at 2300"));
  ASSERT_TRUE(WaitUntil([box] { return box->toPlainText() == QStringLiteral("Kick off at 2300"); }))
      << box->toPlainText().toStdString();

  input::Key(Qt::Key_Tab);
  Settle();
  EXPECT_EQ(box->toPlainText(), "Kick off at 2300");
  ASSERT_TRUE(WaitUntil([next] { return next->hasFocus(); }))
      << "the focus is on " << (focus() ? focus()->objectName().toStdString() : "nothing");
  input::Key(Qt::Key_Tab, Qt::ShiftModifier);
  ASSERT_TRUE(WaitUntil([box] { return box->hasFocus(); }));
  input::Key(Qt::Key_Tab);
  ASSERT_TRUE(WaitUntil([next] { return next->hasFocus(); }));
  EXPECT_EQ(box->toPlainText(), "Kick off at 2300");

  if (*c.commit) {
    auto* commit = w->findChild<QWidget*>(QString::fromLatin1(c.commit));
    ASSERT_NE(commit, nullptr);
    input::Click(commit, commit->rect().center());
    Settle();
  }
  const QString stored = value(QString::fromLatin1(c.stored)).toString();
  EXPECT_EQ(stored, "Kick off at 2300");
  EXPECT_FALSE(stored.contains(QLatin1Char('\t')));
  EXPECT_EQ(messages(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(CommentBoxes, CommentTab, ::testing::Range(0, int(std::size(kBoxes))),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(input::CaseNamePrefix()) + kBoxes[info.param].name;
                         });

}  // namespace
}  // namespace kelvane::test
