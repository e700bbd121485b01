// Every day of a job is reached whatever its year: an archive job of March 1997, before the
// calendar's usual first day (1 January 1998), and a job of the January after the calendar's
// usual last day. A day picked in DAILY ITEMS' date list (with the mouse, or with the keys) is
// shown, and nothing is asked or stored, whatever answer the user would give; on the calendar a
// day with a record is shown, and a day without one is asked for by its date, Yes storing it and
// No nothing. Each case reads the stored day records and what the page shows right after the
// user's action.
//
// Built twice: offscreen, and on an X server with the mouse and the keys through the server
// (tests/window/UserInput.h).

#include <QComboBox>
#include <QStyleOptionComboBox>
#include <QTableView>

#include "core/settings/ShortDate.h"
#include "editor/JobWindowRules.h"
#include "editor/daylog/ActivityLogPage.h"
#include "tests/editor/entry/DayCalendarFixture.h"

namespace kelvane::test {
namespace {

using editor::JobWindow;

// A job of three days, first..first + 2, with the people of each day and activity rows (two on
// the first day, one on the second, three on the last).
struct FarJob {
  const char* id;
  QDate first;
  QDate day(int i) const { return first.addDays(i); }
  QDate last() const { return day(2); }
};

const FarJob& Job(int i) {
  static const FarJob jobs[] = {
      {"ARCHIVE-97", QDate(1997, 3, 4)},
      {"LATE-1", QDate(editor::CalendarLatestDate(QDate::currentDate()).year() + 1, 1, 14)},
  };
  return jobs[i];
}
const char* const kPeople[] = {"Ann", "Ben", "Cal"};
const int kRows[] = {2, 1, 3};

void AddJob(const QSqlDatabase& db, const FarJob& job) {
  db::Exec(db, "INSERT INTO tblJOB ([Job ID], Company) VALUES (?, 'Archive Drilling')", {job.id});
  db::Exec(db, "INSERT INTO tblBHAINFO ([Job no ID], [BHA #], [General Description]) VALUES (?, 1, 'Motor run')",
           {job.id});
  for (int i = 0; i < 3; ++i) {
    const QString date = job.day(i).toString(Qt::ISODate);
    db::Exec(db, "INSERT INTO tbljobdate ([Job ID], [Date], DD1) VALUES (?, ?, ?)",
             {job.id, date, QString::fromLatin1(kPeople[i])});
    for (int r = 0; r < kRows[i]; ++r)
      db::Exec(db,
               "INSERT INTO tbljobdateitems ([JOB ID], [DATE], [START TIME], [END TIME], [BHA#], Code) "
               "VALUES (?, ?, ?, ?, 1, 'Drilling')",
               {job.id, date, QStringLiteral("%1").arg(r * 4 + 6, 2, 10, QLatin1Char('0')) + "00",
                QStringLiteral("%1").arg(r * 4 + 10, 2, 10, QLatin1Char('0')) + "00"});
  }
}

class DaysOfEveryYear : public CalendarTest {
 protected:
  void SetUp() override {
    CalendarTest::SetUp();
    if (IsSkipped()) return;
    for (int i = 0; i < 2; ++i) AddJob(db(), Job(i));
  }
  int dayRecords(const FarJob& job) const { return daysOf(QString::fromLatin1(job.id)); }
  int recordsWithoutDate() const { return count("SELECT count(*) FROM tbljobdate WHERE [Date] IS NULL"); }
  static QString dayText(const QDate& day) { return day.toString(QStringLiteral("dd-MMM-yyyy")); }
};

// --- The date list of DAILY ITEMS ------------------------------------------------------------

QRect ArrowOf(QComboBox* combo) {
  QStyleOptionComboBox option;
  option.initFrom(combo);
  return combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, combo);
}

// The list opened with a click on its arrow, shown.
QAbstractItemView* OpenList(QComboBox* combo) {
  input::Click(combo, ArrowOf(combo).center());
  QAbstractItemView* list = combo->view();
  if (!WaitUntil([list] {
        QWidget* popup = QApplication::activePopupWidget();
        return list->isVisible() && popup && popup->windowHandle() && popup->windowHandle()->isExposed();
      }))
    return nullptr;
  Settle();
  return list;
}

// A way to pick an entry of the date list.
struct Pick {
  const char* name;
  std::function<void(QComboBox*, int)> pick;
};

// The list opened with its arrow, the pointer moved onto the entry and the entry clicked.
void PickWithTheMouse(QComboBox* combo, int row) {
  QAbstractItemView* list = OpenList(combo);
  ASSERT_NE(list, nullptr) << "the list did not open";
  const QModelIndex entry = combo->model()->index(row, combo->modelColumn());
  const QPoint at = list->visualRect(entry).center();
  // The pointer goes over the list's corner on its way (a pointer already resting on the entry
  // would not move at all).
  QTest::mouseMove(list->viewport(), QPoint(1, 1));
  QTest::mouseMove(list->viewport(), at);
  WaitUntil([list, entry] { return list->currentIndex().row() == entry.row(); });
  input::Click(list->viewport(), at);
}

// The list opened with its arrow, the entry reached with the arrow keys and chosen with Return.
void PickWithTheKeys(QComboBox* combo, int row) {
  QAbstractItemView* list = OpenList(combo);
  ASSERT_NE(list, nullptr) << "the list did not open";
  for (int i = 0; i < 10 && list->currentIndex().row() != row; ++i) {
    input::Key(list->currentIndex().row() > row ? Qt::Key_Up : Qt::Key_Down);
    Settle();
  }
  ASSERT_EQ(list->currentIndex().row(), row);
  input::Key(Qt::Key_Return);
}

const std::vector<Pick>& Picks() {
  static const std::vector<Pick> picks = {{"mouse", PickWithTheMouse}, {"keys", PickWithTheKeys}};
  return picks;
}

// (job, way of picking, the answer a question would get)
using Case = std::tuple<int, int, bool>;
class DateListPick : public DaysOfEveryYear, public ::testing::WithParamInterface<Case> {};

TEST_P(DateListPick, ShowsTheDayPickedAndAsksNothing) {
  const FarJob& job = Job(std::get<0>(GetParam()));
  const Pick& way = Picks()[size_t(std::get<1>(GetParam()))];
  JobWindow* w = openShown(QString::fromLatin1(job.id), QDate());
  ASSERT_NE(w, nullptr) << messages().join("\n").toStdString();
  ClickTab(w, JobWindow::MainTabs, JobWindow::DailyItems);
  auto* activity = w->findChild<daylog::ActivityLogPage*>();
  ASSERT_NE(activity, nullptr);
  QComboBox* combo = activity->dateCombo();
  ASSERT_EQ(w->tabs(JobWindow::MainTabs)->currentIndex(), JobWindow::DailyItems) << messages().join("\n").toStdString();
  ASSERT_EQ(session().context.CurrentReportDate, job.last());
  ASSERT_EQ(combo->count(), 3);
  ASSERT_EQ(combo->currentText(), FormatShortDate(job.last()));
  // Were the pick to tell something first, its OK comes before the answer.
  platform::Dialogs::script({"OK", std::get<2>(GetParam()) ? "Yes" : "No"});
  platform::Dialogs::clearHistory();
  way.pick(combo, 0);
  if (HasFatalFailure()) return;
  WaitUntil(
      [&] { return session().context.CurrentReportDate != job.last() || !platform::Dialogs::history().isEmpty(); });
  Settle();

  EXPECT_EQ(messages(), QStringList());
  EXPECT_EQ(dayRecords(job), 3);
  EXPECT_EQ(recordsWithoutDate(), 0);
  EXPECT_EQ(session().context.CurrentReportDate, job.first);
  EXPECT_EQ(w->tabs(JobWindow::MainTabs)->currentIndex(), JobWindow::DailyItems);
  EXPECT_EQ(activity->dateText(), dayText(job.first));
  EXPECT_EQ(combo->currentText(), FormatShortDate(job.first));
  EXPECT_EQ(activity->grid()->recordCount(), kRows[0]);
  EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("Label3(2)"))->text(), dayText(job.first));
  EXPECT_EQ(w->dayPage()->field(0)->text(), kPeople[0]);
  EXPECT_EQ(w->dayPage()->calendar()->currentDate(), job.first);
}

// "ARCHIVE_97_mouse_Yes": the job, the way (`ways` names them) and the answer.
template <typename Ways>
std::string CaseName(const ::testing::TestParamInfo<Case>& info, const Ways& ways) {
  std::string name = std::string(input::CaseNamePrefix()) + Job(std::get<0>(info.param)).id + "_" +
                     ways[size_t(std::get<1>(info.param))].name + (std::get<2>(info.param) ? "_Yes" : "_No");
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(EveryJob, DateListPick,
                         ::testing::Combine(::testing::Range(0, 2), ::testing::Range(0, int(Picks().size())),
                                            ::testing::Bool()),
                         [](const ::testing::TestParamInfo<Case>& info) { return CaseName(info, Picks()); });

// --- The calendar -----------------------------------------------------------------------------

// The cell of `day` in the month the calendar's first month shows (the weeks before and after
// it show days of the months around it).
QModelIndex CellOf(QCalendarWidget* month, const QDate& day) {
  if (month->yearShown() != day.year() || month->monthShown() != day.month()) return {};
  QAbstractItemView* view = month->findChild<QAbstractItemView*>();
  const QAbstractItemModel* m = view->model();
  bool inMonth = false;
  for (int r = 0; r < m->rowCount(); ++r)
    for (int c = 0; c < m->columnCount(); ++c) {
      const int shown = m->index(r, c).data().toInt();
      if (shown == 1) {
        if (inMonth) return {};
        inMonth = true;
      }
      if (inMonth && shown == day.day()) return m->index(r, c);
    }
  return {};
}

// A day of the calendar chosen: a click on it, or the arrow keys from the current day and Return.
struct Choice {
  const char* name;
  std::function<void(JobWindow*, const QDate& from, const QDate& to)> choose;
};

void ClickTheDay(JobWindow* w, const QDate&, const QDate& to) {
  QAbstractItemView* days = DaysView(w);
  const QModelIndex cell = CellOf(FirstMonth(w), to);
  ASSERT_TRUE(cell.isValid()) << "the calendar does not show " << to.toString(Qt::ISODate).toStdString();
  input::Click(days->viewport(), days->visualRect(cell).center());
}

void ArrowsAndReturn(JobWindow* w, const QDate& from, const QDate& to) {
  const qint64 steps = from.daysTo(to);
  for (qint64 i = 0; i < qAbs(steps); ++i) input::Key(steps < 0 ? Qt::Key_Left : Qt::Key_Right);
  Settle();
  const QModelIndex cell = CellOf(FirstMonth(w), to);
  ASSERT_TRUE(cell.isValid()) << "the calendar does not show " << to.toString(Qt::ISODate).toStdString();
  ASSERT_EQ(DaysView(w)->currentIndex(), cell);
  input::Key(Qt::Key_Return);
}

const std::vector<Choice>& Choices() {
  static const std::vector<Choice> choices = {{"click", ClickTheDay}, {"arrows_and_Return", ArrowsAndReturn}};
  return choices;
}

class CalendarDay : public DaysOfEveryYear, public ::testing::WithParamInterface<Case> {};

// The calendar opens on the job's latest day; its first day is shown when chosen, and a day of
// the same month without a record is asked for by its date.
TEST_P(CalendarDay, ShowsADayWithARecordAndAsksForOneWithout) {
  const FarJob& job = Job(std::get<0>(GetParam()));
  const Choice& choice = Choices()[size_t(std::get<1>(GetParam()))];
  const bool yes = std::get<2>(GetParam());
  const QString id = QString::fromLatin1(job.id);
  JobWindow* w = openOnCalendar(id, QDate());
  ASSERT_NE(w, nullptr) << messages().join("\n").toStdString();
  ASSERT_EQ(session().context.CurrentReportDate, job.last());
  // The calendar's range reaches from the earlier of 1 January 1998 and the job's first day to
  // ten days past its last day, when that lies beyond 31 December two years on.
  const editor::DayCalendar* calendar = w->dayPage()->calendar();
  EXPECT_EQ(calendar->earliest(), qMin(editor::CalendarEarliestDate(), job.first));
  EXPECT_EQ(calendar->latest(), qMax(editor::CalendarLatestDate(QDate::currentDate()), job.last().addDays(10)));
  EXPECT_EQ(calendar->currentDate(), job.last());
  ASSERT_EQ(QDate(FirstMonth(w)->yearShown(), FirstMonth(w)->monthShown(), 1),
            QDate(job.last().year(), job.last().month(), 1));

  platform::Dialogs::script({yes ? "Yes" : "No"});
  choice.choose(w, job.last(), job.first);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitUntil([&] { return session().context.CurrentReportDate == job.first; }))
      << messages().join("\n").toStdString();
  Settle();
  EXPECT_EQ(messages(), QStringList());
  EXPECT_EQ(w->dayPage()->field(0)->text(), kPeople[0]);
  EXPECT_EQ(w->dayPage()->calendar()->currentDate(), job.first);

  const QDate without = job.last().addDays(4);
  choice.choose(w, job.first, without);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitUntil([] { return !platform::Dialogs::history().isEmpty(); })) << "nothing was asked";
  Settle();
  EXPECT_EQ(messages(), QStringList({Question(without)}));
  EXPECT_EQ(recordsOf(id, without), yes ? 1 : 0);
  EXPECT_EQ(dayRecords(job), yes ? 4 : 3);
  EXPECT_EQ(recordsWithoutDate(), 0);
  EXPECT_EQ(session().context.CurrentReportDate, yes ? without : job.first);
  EXPECT_EQ(w->dayPage()->calendar()->isTagged(without), yes);
  EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("Label3(2)"))->text(), dayText(yes ? without : job.first));
}

INSTANTIATE_TEST_SUITE_P(EveryJob, CalendarDay,
                         ::testing::Combine(::testing::Range(0, 2), ::testing::Range(0, int(Choices().size())),
                                            ::testing::Bool()),
                         [](const ::testing::TestParamInfo<Case>& info) { return CaseName(info, Choices()); });

}  // namespace
}  // namespace kelvane::test
