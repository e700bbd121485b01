// The DAILY ITEMS page as the job window builds it: the activity log's saved layout and
// "RESET GRID", its unit captions, and the day commands of the page ("Add New Day", the date
// combo, the day fields of a job without days), driven with mouse and keys offscreen.

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "core/settings/ShortDate.h"
#include "editor/GridLayouts.h"
#include "editor/daylog/ActivityLogPage.h"
#include "editor/daylog/ActivityRules.h"
#include "editor/days/DayCalendar.h"
#include "editor/days/DayPage.h"
#include "hydraulics/mwd/MudDataSheet.h"
#include "tests/editor/frame/EditorFixture.h"
#include "ui/grid/DataGrid.h"

using namespace kelvane;
using namespace kelvane::test;
using editor::JobWindow;

namespace {

const QDate d5(2026, 3, 5), d6(2026, 3, 6), d7(2026, 3, 7);

class DailyItemsTest : public EditorTest {
 protected:
  JobWindow* openOn(const QString& job, const QDate& day) {
    session().context.CurrentReportDate = day;
    return open(job);
  }
  // A click on the tab of a page, as the user turns to it.
  static void clickTab(JobWindow* w, int tabControl, int page) {
    QTabBar* bar = w->tabs(tabControl)->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
    QApplication::processEvents();
  }
  static daylog::ActivityLogPage* activity(JobWindow* w) { return w->findChild<daylog::ActivityLogPage*>(); }
  static grid::DataGrid* log(JobWindow* w) { return activity(w)->grid(); }
  static QString caption(JobWindow* w, const char* column) {
    return log(w)->column(daylog::ActivityColumnOf(QString::fromLatin1(column)))->caption();
  }
  template <typename T>
  static T* named(JobWindow* w, const char* name) {
    T* found = w->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  // A header section dragged by the mouse to the place of another.
  static void dragHeader(QHeaderView* header, int fromVisual, int toVisual) {
    const int y = header->height() / 2;
    const QPoint from(header->sectionViewportPosition(header->logicalIndex(fromVisual)) + 5, y);
    const QPoint to(header->sectionViewportPosition(header->logicalIndex(toVisual)) + 5, y);
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(header->viewport(), from + QPoint(12, 0));
    QTest::mouseMove(header->viewport(), to);
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, to);
  }
  // The border of a header section dragged wider by the mouse.
  static void widenSection(QHeaderView* header, int visual, int by) {
    const int logical = header->logicalIndex(visual);
    const int y = header->height() / 2;
    const QPoint edge(header->sectionViewportPosition(logical) + header->sectionSize(logical) - 1, y);
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, edge);
    QTest::mouseMove(header->viewport(), edge + QPoint(by / 2, 0));
    QTest::mouseMove(header->viewport(), edge + QPoint(by, 0));
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, edge + QPoint(by, 0));
  }
  QString programFile(const QString& name) const { return folders.program() + "/" + name; }
};

TEST_F(DailyItemsTest, EveryVisitBringsTheActivityLayoutBackWithItsUnitCaptions) {
  JobWindow* w = openOn("A-100", d6);
  ASSERT_NE(w, nullptr);
  clickTab(w, JobWindow::MainTabs, JobWindow::DailyItems);
  ASSERT_EQ(w->tabs(JobWindow::MainTabs)->currentIndex(), JobWindow::DailyItems);
  EXPECT_EQ(messages(), QStringList());
  // The master copy was made from the layout shipped with the program.
  EXPECT_TRUE(QFileInfo(programFile(editor::kActivityMasterLayoutFile)).isFile());
  EXPECT_TRUE(QFileInfo(programFile(editor::kActivityLayoutFile)).isFile());
  const QVector<int> master = log(w)->columnOrder();

  // Captions: the title, a line break, the unit label in parentheses; depths without decimals.
  EXPECT_EQ(caption(w, "Start Depth"), "Start Depth\r(Ft)");
  EXPECT_EQ(caption(w, "End Depth"), "End Depth\r(Ft)");
  EXPECT_EQ(caption(w, "FlowRate"), "Flow Rate\r(GPM)");
  EXPECT_EQ(caption(w, "Analine Pt"), "SPP On Bottom\r(PSI)");
  EXPECT_EQ(caption(w, "Yield Point").section('\r', 0, 0), "YP");
  EXPECT_TRUE(caption(w, "Mud Wt").startsWith("Mud Wt\r(")) << caption(w, "Mud Wt").toStdString();
  EXPECT_TRUE(caption(w, "WOB").startsWith("WOB\r(")) << caption(w, "WOB").toStdString();
  const grid::Column* depth = log(w)->column(daylog::kColStartDepth);
  EXPECT_EQ(depth->numberFormat(), "#");
  EXPECT_EQ(log(w)->column(daylog::kColWob)->numberFormat(), "0.0");
  EXPECT_EQ(log(w)->headerLines(), 3);
  EXPECT_EQ(log(w)->frozenColumns(), 6);  // BHA to Comment; job and date are hidden

  // The user moves and widens columns: the working layout follows at once.
  QHeaderView* header = log(w)->view()->horizontalHeader();
  const QVector<int> before = log(w)->columnOrder();
  dragHeader(header, 9, 12);
  ASSERT_NE(log(w)->columnOrder(), before) << "the header drag moved nothing";
  const QVector<int> moved = log(w)->columnOrder();
  const int widened = header->logicalIndex(10);
  const int width = log(w)->column(widened)->widthTwips();
  widenSection(header, 10, 40);
  EXPECT_GT(log(w)->column(widened)->widthTwips(), width);
  grid::DataGrid copy;
  copy.setDataSource(log(w)->dataSource());
  QStringList fields;
  for (const auto& c : daylog::ActivityColumns()) fields << c.field;
  copy.setColumns(fields);
  ASSERT_TRUE(editor::LoadGridLayoutFile(copy, editor::kActivityLayoutFile));
  EXPECT_EQ(copy.columnOrder(), moved);
  EXPECT_GT(copy.column(widened)->widthTwips(), width);

  // Another page and back: the master layout again, the captions carrying each label once.
  clickTab(w, JobWindow::MainTabs, JobWindow::BhaInfo);
  clickTab(w, JobWindow::MainTabs, JobWindow::DailyItems);
  EXPECT_EQ(log(w)->columnOrder(), master);
  EXPECT_EQ(caption(w, "Start Depth"), "Start Depth\r(Ft)");

  // "RESET GRID" does the same.
  dragHeader(header, 9, 12);
  ASSERT_NE(log(w)->columnOrder(), master);
  QTest::mouseClick(named<QPushButton>(w, "ResetDaily"), Qt::LeftButton);
  EXPECT_EQ(log(w)->columnOrder(), master);
  EXPECT_EQ(caption(w, "End Depth"), "End Depth\r(Ft)");
  EXPECT_EQ(messages(), QStringList());
  w->grab().save(screenshotFolder() + "/jobwindow-dailyitems.png");
}

TEST_F(DailyItemsTest, TheWorkingLayoutIsReadAtLoad) {
  // A working layout saved in an earlier session, with Comment moved first.
  {
    JobWindow* w = openOn("A-100", d6);
    ASSERT_NE(w, nullptr);
    log(w)->moveColumn(daylog::kColComment, 2);
    ASSERT_TRUE(editor::SaveGridLayoutFile(*log(w), editor::kActivityLayoutFile));
    delete w;
  }
  JobWindow* w = openOn("A-100", d6);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(log(w)->columnPosition(daylog::kColComment), log(w)->columnPosition(daylog::kColBha) - 1);
  EXPECT_EQ(caption(w, "Start Depth"), "Start Depth\r(Ft)");
}

TEST_F(DailyItemsTest, AddNewDayAddsTheDayAfterWithThePreviousDaysPeople) {
  db::Exec(db(), "UPDATE tbljobdate SET DD2 = 'Di', [Inc Out] = 14, [Azimuth Out] = 120 WHERE [Date] = '2026-03-07'");
  JobWindow* w = openOn("A-100", d7);
  ASSERT_NE(w, nullptr);
  clickTab(w, JobWindow::MainTabs, JobWindow::DailyItems);
  // No: nothing changes.
  platform::Dialogs::script({"No"});
  platform::Dialogs::clearHistory();
  QTest::mouseClick(named<QPushButton>(w, "SSCommand3(9)"), Qt::LeftButton);
  EXPECT_EQ(messages(), QStringList({"Do you want to add Sunday, March 08, 2026 to your daily reports?"}));
  EXPECT_EQ(count("SELECT count(*) FROM tbljobdate WHERE [Job ID] = 'A-100'"), 3);
  EXPECT_EQ(session().context.CurrentReportDate, d7);
  // Yes: the day after, with the people and the angles out of the day before.
  platform::Dialogs::script({"Yes"});
  QTest::mouseClick(named<QPushButton>(w, "SSCommand3(9)"), Qt::LeftButton);
  const QDate d8(2026, 3, 8);
  EXPECT_EQ(session().context.CurrentReportDate, d8);
  EXPECT_EQ(count("SELECT count(*) FROM tbljobdate WHERE [Job ID] = 'A-100' AND [Date] = '2026-03-08' AND DD1 = 'Cy' "
                  "AND DD2 = 'Di' AND [Inc Inc] = 14 AND [Azimuth In] = 120"),
            1);
  EXPECT_EQ(w->tabs(JobWindow::MainTabs)->currentIndex(), JobWindow::DailyItems);
  EXPECT_EQ(activity(w)->dateText(), "08-Mar-2026");
  QComboBox* combo = named<QComboBox>(w, "SSDBCombo4");
  EXPECT_EQ(combo->count(), 4);
  EXPECT_EQ(combo->currentData().toDate(), d8);
  EXPECT_TRUE(w->dayPage()->calendar()->isTagged(d8));
  EXPECT_EQ(w->findChild<QLabel*>("DayStatus")->text(), "Date: 08-Mar-2026 of  4");
}

// The Start Depth button of an activity row, clicked as the user clicks it: the mud-check
// editor opens on that row, with its times, and starts from the row before it (its End Depth,
// the values COPY PREVIOUS brings over).
TEST_F(DailyItemsTest, StartDepthButtonOpensTheMudCheckOnThatRowAfterTheRowBefore) {
  db::Exec(db(),
           "UPDATE tbljobdateitems SET [END DEPTH] = 1500, [Mud Wt] = 9.5, [Yield Point] = 12 "
           "WHERE [JOB ID] = 'A-100' AND [DATE] = '2026-03-06' AND [START TIME] = '0600'");
  db::Exec(db(),
           "UPDATE tbljobdateitems SET [END DEPTH] = 1800, [Mud Wt] = 10.1 "
           "WHERE [JOB ID] = 'A-100' AND [DATE] = '2026-03-06' AND [START TIME] = '1200'");
  JobWindow* w = openOn("A-100", d6);
  ASSERT_NE(w, nullptr);
  clickTab(w, JobWindow::MainTabs, JobWindow::DailyItems);
  grid::DataGrid* grid = log(w);
  ASSERT_EQ(grid->recordCount(), 2);
  QTableView* view = grid->view();
  const auto cellRect = [&](int column) { return view->visualRect(view->model()->index(1, column)); };
  // The row entered by its Code cell, then the button at the right of its Start Depth cell.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cellRect(daylog::kColCode).center());
  QApplication::processEvents();
  const QRect depth = cellRect(daylog::kColStartDepth);
  ASSERT_TRUE(depth.isValid());

  QString opened, rowStart, startDepth, hours, mudWt, yieldPoint;
  QTimer::singleShot(0, [&] {
    auto* sheet = qobject_cast<mwd::MudDataSheet*>(QApplication::activeModalWidget());
    if (!sheet) return;
    opened = sheet->objectName();
    rowStart = sheet->datPrimaryRS()->value("START TIME").toString();
    startDepth = sheet->box("Start Depth")->text();
    hours = sheet->timeInterval();
    sheet->CopyPrevious();
    mudWt = sheet->box("Mud Wt")->text();
    yieldPoint = sheet->box("Yield Point")->text();
    // What COPY PREVIOUS brought is a change: the close asks, and No leaves the row as it was.
    sheet->close();
  });
  platform::Dialogs::script({"No"});
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(depth.right() - 4, depth.center().y()));
  EXPECT_EQ(opened, "frmtblMuddateitems") << messages().join("\n").toStdString();
  EXPECT_EQ(rowStart, "1200");
  EXPECT_EQ(startDepth, "1500");
  EXPECT_EQ(hours, "6.00");
  EXPECT_EQ(mudWt.toDouble(), 9.5) << mudWt.toStdString();
  EXPECT_EQ(yieldPoint.toDouble(), 12);
  EXPECT_EQ(messages(), QStringList({"Do you want to update your changes to the activity grid?"}));
}

// With an earlier day shown, the day after it may be stored already: the command says so,
// naming the job and the day, and asks nothing; nothing is stored twice.
TEST_F(DailyItemsTest, AddNewDayOnADayTheJobHasSaysSoAndAsksNothing) {
  JobWindow* w = openOn("A-100", d5);
  ASSERT_NE(w, nullptr);
  clickTab(w, JobWindow::MainTabs, JobWindow::DailyItems);
  ASSERT_EQ(session().context.CurrentReportDate, d5);
  platform::Dialogs::script({"Yes"});
  platform::Dialogs::clearHistory();
  QTest::mouseClick(named<QPushButton>(w, "SSCommand3(9)"), Qt::LeftButton);
  EXPECT_EQ(messages(), QStringList({"Job A-100 has a daily report for Friday, March 06, 2026 already."}));
  EXPECT_EQ(count("SELECT count(*) FROM tbljobdate WHERE [Job ID] = 'A-100'"), 3);
  EXPECT_EQ(session().context.CurrentReportDate, d5);
  EXPECT_EQ(activity(w)->dateText(), "05-Mar-2026");
  EXPECT_EQ(w->tabs(JobWindow::MainTabs)->currentIndex(), JobWindow::DailyItems);
}

TEST_F(DailyItemsTest, TheDateComboChoosesTheDayAndAFarDayAtOnce) {
  const QDate far(QDate::currentDate().year() + 5, 6, 1);
  db::Exec(db(), "INSERT INTO tbljobdate ([Job ID], [Date], DD1) VALUES ('A-100', ?, 'Far')",
           {far.toString(Qt::ISODate)});
  db::Exec(db(), "UPDATE tbljobdate SET DD1 = 'Bartholomew Featherstonehaugh-Cholmondeley' WHERE [Date] = ?",
           {d5.toString(Qt::ISODate)});
  JobWindow* w = openOn("A-100", d7);
  ASSERT_NE(w, nullptr);
  clickTab(w, JobWindow::MainTabs, JobWindow::DailyItems);
  QComboBox* combo = named<QComboBox>(w, "SSDBCombo4");
  ASSERT_EQ(combo->count(), 4);
  EXPECT_EQ(combo->currentText(), FormatShortDate(d7));
  // The day before, picked with the keyboard.
  combo->setFocus();
  QTest::keyClick(combo, Qt::Key_Up);
  EXPECT_EQ(session().context.CurrentReportDate, d6);
  EXPECT_EQ(log(w)->recordCount(), 2);
  EXPECT_EQ(w->dayPage()->field(0)->text(), "Bo");
  EXPECT_EQ(w->findChild<QLabel*>("Label3(2)")->text(), "06-Mar-2026");

  // Opened, the list shows every column's texts whole, the people's among them.
  combo->showPopup();
  auto* list = qobject_cast<QTableView*>(combo->view());
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); }, 5000));
  for (int c = 0; c < combo->model()->columnCount(); ++c)
    EXPECT_GE(list->columnWidth(c), static_cast<QAbstractItemView*>(list)->sizeHintForColumn(c)) << c;
  combo->hidePopup();

  // A day years on, past the calendar's usual last one: the calendar reaches it (ten days beyond
  // it), and the day picked is shown at once, nothing asked.
  platform::Dialogs::clearHistory();
  QTest::keyClick(combo, Qt::Key_End);
  EXPECT_EQ(messages(), QStringList());
  EXPECT_EQ(w->dayPage()->calendar()->latest(), far.addDays(10));
  EXPECT_EQ(session().context.CurrentReportDate, far);
  EXPECT_EQ(w->dayPage()->calendar()->currentDate(), far);
  EXPECT_EQ(w->dayPage()->field(0)->text(), "Far");
  EXPECT_EQ(count("SELECT count(*) FROM tbljobdate WHERE [Job ID] = 'A-100'"), 4);
}

// Each fill of the date combo writes the days in the short date format set at that time.
TEST_F(DailyItemsTest, TheDateComboFollowsAChangeOfTheShortDateFormatAtItsNextFill) {
  ASSERT_TRUE(SetSystemShortDateFormat("dd/MM/yy"));
  JobWindow* w = openOn("A-100", d7);
  ASSERT_NE(w, nullptr);
  clickTab(w, JobWindow::MainTabs, JobWindow::DailyItems);
  QComboBox* combo = named<QComboBox>(w, "SSDBCombo4");
  const auto texts = [combo] {
    QStringList all;
    for (int i = 0; i < combo->count(); ++i) all << combo->itemText(i);
    return all;
  };
  EXPECT_EQ(texts(), QStringList({"05/03/26", "06/03/26", "07/03/26"}));
  ASSERT_TRUE(SetSystemShortDateFormat("MMM d, yyyy"));
  // Picking the day before fills the list again.
  combo->setFocus();
  QTest::keyClick(combo, Qt::Key_Up);
  ASSERT_EQ(session().context.CurrentReportDate, d6);
  EXPECT_EQ(texts(), QStringList({"Mar 5, 2026", "Mar 6, 2026", "Mar 7, 2026"}));
  EXPECT_EQ(combo->currentText(), "Mar 6, 2026");
}

TEST_F(DailyItemsTest, DayFieldsOfAJobWithoutDaysSayWhereDaysAreMadeAndKeepNoTextSilently) {
  JobWindow* w = openOn("EMPTY-1", QDate());
  ASSERT_NE(w, nullptr);
  w->turnTo(JobWindow::MainTabs, JobWindow::Daily);
  w->turnTo(JobWindow::DailyTabs, 0);
  QLineEdit* lead = w->dayPage()->field(0);
  platform::Dialogs::clearHistory();
  QTest::mouseClick(lead, Qt::LeftButton);
  ASSERT_TRUE(lead->hasFocus());
  const QString noDays = "NO DAYS HAVE BEEN ADDED FOR THIS JOB (Click on Calender to initiate a day)";
  EXPECT_EQ(messages(), QStringList({noDays}));
  QTest::keyClicks(lead, "Al");
  QTest::keyClick(lead, Qt::Key_Tab);
  EXPECT_EQ(messages(), QStringList({noDays, noDays}));
  EXPECT_EQ(lead->text(), "");
  EXPECT_EQ(count("SELECT count(*) FROM tbljobdate WHERE [Job ID] = 'EMPTY-1'"), 0);
}

}  // namespace
