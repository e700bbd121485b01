// The calendar of report days used from the keyboard: the arrow keys move its day, Return, Enter
// and Space choose that day as a click on it does, and the pop-up menu's "Add" (opened with the
// right button or the menu key, chosen with the mouse or the keys) asks for the calendar's day
// the same question. The first day of a job without days is made that way; a day with a record
// is shown. Each test reads the stored day records and the question right after the answer.
//
// Built twice: offscreen, and on an X server with the mouse and the keys through the server
// (tests/window/UserInput.h).

#include <QMenu>

#include "tests/editor/entry/DayCalendarFixture.h"

namespace kelvane::test {
namespace {

using editor::JobWindow;

// The calendar's pop-up menu, once it is open.
QMenu* OpenMenu() {
  QMenu* menu = nullptr;
  WaitUntil([&menu] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; });
  return menu;
}

QAction* AddAction(QMenu* menu) {
  for (QAction* a : menu->actions())
    if (a->objectName() == QLatin1String("adday")) return a;
  return nullptr;
}

// A way to choose the day the arrow keys selected.
struct Choice {
  const char* name;
  std::function<void(QAbstractItemView*)> choose;
};

void ChooseAddWithTheMouse(QAbstractItemView* days) {
  // The right button on the selected day opens the menu; "Add" is clicked.
  input::Click(days->viewport(), days->visualRect(days->currentIndex()).center(), Qt::RightButton);
  QMenu* menu = OpenMenu();
  ASSERT_NE(menu, nullptr) << "the right button opened no menu";
  QAction* add = AddAction(menu);
  ASSERT_NE(add, nullptr);
  input::Click(menu, menu->actionGeometry(add).center());
}

void ChooseAddWithTheKeys(QAbstractItemView*) {
  // The menu key opens the menu; the arrows go down to "Add", Return chooses it.
  input::Key(Qt::Key_Menu);
  QMenu* menu = OpenMenu();
  ASSERT_NE(menu, nullptr) << "the menu key opened no menu";
  QAction* add = AddAction(menu);
  ASSERT_NE(add, nullptr);
  for (int i = 0; i < 8 && menu->activeAction() != add; ++i) {
    input::Key(Qt::Key_Down);
    Settle();
  }
  ASSERT_EQ(menu->activeAction(), add);
  input::Key(Qt::Key_Return);
}

const std::vector<Choice>& Choices() {
  static const std::vector<Choice> choices = {
      {"Return", [](QAbstractItemView*) { input::Key(Qt::Key_Return); }},
      {"Enter", [](QAbstractItemView*) { input::Key(Qt::Key_Enter); }},
      {"Space", [](QAbstractItemView*) { input::Key(Qt::Key_Space); }},
      {"Add with the mouse", ChooseAddWithTheMouse},
      {"Add with the keys", ChooseAddWithTheKeys},
  };
  return choices;
}

using CalendarKeys = CalendarTest;

class FirstDay : public CalendarKeys, public ::testing::WithParamInterface<std::tuple<int, bool>> {};

// Two days on with the arrows, then the day chosen: the question a click asks, and Yes makes it
// the job's first day and the current one; No stores nothing.
TEST_P(FirstDay, TheSelectedDayIsAskedForAsAClickAsks) {
  const Choice& choice = Choices()[size_t(std::get<0>(GetParam()))];
  const bool yes = std::get<1>(GetParam());
  JobWindow* w = openOnCalendar(QStringLiteral("EMPTY-1"), QDate());
  ASSERT_NE(w, nullptr) << messages().join("\n").toStdString();
  // A job without days is on today.
  const QDate today = session().context.CurrentReportDate;
  ASSERT_TRUE(today.isValid());
  ASSERT_EQ(w->dayPage()->calendar()->currentDate(), today);
  input::Key(Qt::Key_Right);
  input::Key(Qt::Key_Right);
  Settle();
  const QDate day = today.addDays(2);
  ASSERT_EQ(DaysView(w)->currentIndex().data(Qt::DisplayRole).toInt(), day.day());
  ASSERT_EQ(messages(), QStringList());

  platform::Dialogs::script({yes ? "Yes" : "No"});
  choice.choose(DaysView(w));
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitUntil([] { return !platform::Dialogs::history().isEmpty(); })) << "nothing was asked";
  Settle();
  EXPECT_EQ(messages(), QStringList({Question(day)}));
  EXPECT_EQ(platform::Dialogs::history().first().title, "ADD A NEW DAY");
  EXPECT_EQ(recordsOf("EMPTY-1", day), yes ? 1 : 0);
  EXPECT_EQ(daysOf("EMPTY-1"), yes ? 1 : 0);
  if (yes) {
    EXPECT_EQ(session().context.CurrentReportDate, day);
    EXPECT_TRUE(w->dayPage()->calendar()->isTagged(day));
  } else {
    EXPECT_EQ(session().context.CurrentReportDate, today);
  }
}

std::string FirstDayName(const ::testing::TestParamInfo<std::tuple<int, bool>>& info) {
  std::string name = std::string(input::CaseNamePrefix()) + Choices()[size_t(std::get<0>(info.param))].name +
                     (std::get<1>(info.param) ? " Yes" : " No");
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(EveryChoice, FirstDay,
                         ::testing::Combine(::testing::Range(0, int(Choices().size())), ::testing::Bool()),
                         FirstDayName);

// On a job with days, the day before the current one chosen with the arrow and Return is shown,
// as a click on it shows it: nothing is asked, nothing added.
class DayWithARecord : public CalendarKeys, public ::testing::WithParamInterface<int> {};

TEST_P(DayWithARecord, ReturnShowsIt) {
  const QDate d6(2026, 3, 6), d7(2026, 3, 7);
  JobWindow* w = openOnCalendar(QStringLiteral("A-100"), d7);
  ASSERT_NE(w, nullptr) << messages().join("\n").toStdString();
  ASSERT_EQ(session().context.CurrentReportDate, d7);
  input::Key(Qt::Key_Left);
  Settle();
  ASSERT_EQ(session().context.CurrentReportDate, d7) << "an arrow key alone chooses no day";
  input::Key(Qt::Key_Return);
  ASSERT_TRUE(WaitUntil([] { return session().context.CurrentReportDate != QDate(2026, 3, 7); }));
  EXPECT_EQ(session().context.CurrentReportDate, d6);
  EXPECT_EQ(messages(), QStringList());
  EXPECT_EQ(daysOf("A-100"), 3);
}

// One case, named apart offscreen and on the X server.
INSTANTIATE_TEST_SUITE_P(Keys, DayWithARecord, ::testing::Values(0), [](const ::testing::TestParamInfo<int>&) {
  return std::string(input::CaseNamePrefix()) + "arrow_and_Return";
});

}  // namespace
}  // namespace kelvane::test
