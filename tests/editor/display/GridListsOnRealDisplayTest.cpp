// The lists of the job window's grid cells used from the keyboard on a real X server
// (tests/support/RealDisplay.h). An open list is a popup, and the server's keys reach the popup,
// not the cell: the list itself must move its highlight (Up, Down, PageUp, PageDown, Home,
// End), choose with Return or Tab, close with Escape, and hand the typed letters to the cell,
// whose list then shows the first entry they begin. Keys sent straight to the cell's editor
// (offscreen) never meet the popup, which is why this runs on a real display.

#include <QApplication>
#include <QWindow>

#include "editor/daylog/ActivityRules.h"
#include "tests/editor/entry/EntryFixture.h"
#include "tests/support/RealDisplay.h"
#include "ui/grid/DropDown.h"

using namespace kelvane;
using namespace kelvane::test;
using editor::JobWindow;

namespace {

// The activity codes of the job database, more than a page of the list.
const char* const kCodes[] = {"Drilling",    "Sliding",    "Drilling Cement", "Reaming",    "Backreaming",
                              "Circulating", "Change Mud", "Survey",          "MWD Survey", "Connection",
                              "TIH",         "POOH",       "Short Trip",      "Wireline",   "Fishing",
                              "Standby",     "Test BOPS",  "P/U DP",          "L/D DP",     "Cut & Slip Line",
                              "MWDRun",      "Change BHA", "Other - No Circ"};

class GridListsOnRealDisplay : public EntryTest {
 protected:
  void SetUp() override {
    KELVANE_REQUIRE_REAL_DISPLAY();
    EntryTest::SetUp();
    QSqlDatabase d = db();
    db::Exec(d, "DELETE FROM tbkactivitycode");
    int id = 0;
    for (const char* code : kCodes)
      db::Exec(d, "INSERT INTO tbkactivitycode (ID, [Activity Code]) VALUES (?, ?)", {++id, QString::fromLatin1(code)});
    db::Exec(d,
             "INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No], [Cost Group], [Tool Type], [Serial Number]) "
             "VALUES ('A-100', 2, 1, 'Bits', 'PDC', 'Bit#1')");
    session().context.CurrentReportDate = QDate(2026, 3, 7);
    setUp_ = true;
  }
  void TearDown() override {
    if (setUp_) EntryTest::TearDown();
  }

  // The job window as the start window opens it, active through the server, on a main page;
  // its grid of that name.
  grid::DataGrid* openOn(JobWindow::MainPage page, const char* gridName) {
    window_ = open(QStringLiteral("A-100"));
    if (!window_) return nullptr;
    window_->setGeometry(0, 0, 1400, 900);
    window_->show();
    if (!x::Activate(window_)) return nullptr;
    window_->turnTo(JobWindow::MainTabs, page);
    settle();
    return window_->findChild<grid::DataGrid*>(QLatin1String(gridName));
  }

  static bool clickCell(grid::DataGrid& g, int row, int column) {
    return x::Click(g.view()->viewport(), cellRect(g, row, column).center()) &&
           x::WaitFor([&g, row, column] { return g.row() == row && g.col() == column && g.view()->hasFocus(); });
  }
  static bool clickListButton(grid::DataGrid& g, int row, int column) {
    const QRect r = cellRect(g, row, column);
    return x::Click(g.view()->viewport(), QPoint(r.right() - 5, r.center().y()));
  }
  // The column's list open on the screen, its popup shown by the server.
  static bool listShown(grid::DataGrid& g, int column) {
    grid::DropDown* list = g.column(column)->dropDown();
    return x::WaitFor([list] {
      QWidget* popup = QApplication::activePopupWidget();
      return list->isDroppedDown() && popup && popup->windowHandle() && popup->windowHandle()->isExposed();
    });
  }
  static bool listClosed(grid::DataGrid& g, int column) {
    grid::DropDown* list = g.column(column)->dropDown();
    return x::WaitFor([list] { return !list->isDroppedDown() && !QApplication::activePopupWidget(); });
  }
  static QString entry(grid::DataGrid& g, int column, int row) { return g.column(column)->dropDown()->entryValue(row); }
  static bool keys(std::initializer_list<Qt::Key> pressed) {
    for (Qt::Key k : pressed)
      if (!x::KeyClick(k)) return false;
    return true;
  }

  JobWindow* window_ = nullptr;
  bool setUp_ = false;
};

}  // namespace

// DAILY ITEMS, the Activity Code of the day's stored row (the job database's own codes): the list
// opened by F4, by Alt+Down and by a click on the cell's button, then moved and chosen by keys,
// or the code typed; each choice is the row's code, stored when the row is saved.
TEST_F(GridListsOnRealDisplay, AnActivityCodeIsChosenByKeys) {
  grid::DataGrid* log = openOn(JobWindow::DailyItems, "SSDBGrid4(8)");
  ASSERT_NE(log, nullptr) << messages().join("\n").toStdString();
  ASSERT_EQ(log->recordCount(), 1);
  const int code = daylog::kColCode;
  grid::DropDown* list = log->column(code)->dropDown();
  const int codes = list->dataSource()->recordCount();
  ASSERT_GE(codes, int(std::size(kCodes)));
  const auto stored = [this] {
    return value("SELECT Code FROM tbljobdateitems WHERE [JOB ID] = 'A-100' AND [DATE] = '2026-03-07'").toString();
  };
  const struct {
    const char* what;
    int start;                   // the entry the cell holds first (-1: the row's own code, which is none of them)
    std::function<bool()> open;  // from the cell, not being edited
    std::initializer_list<Qt::Key> keys;
    int chosen;
    int columnAfter;
  } cases[] = {
      {"F4, Down twice, Return",
       -1,
       [] { return x::KeyClick(Qt::Key_F4); },
       {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return},
       1,
       code},
      {"Alt+Down, End, Up, Return",
       1,
       [] { return x::KeyClick(Qt::Key_Down, Qt::AltModifier); },
       {Qt::Key_End, Qt::Key_Up, Qt::Key_Return},
       codes - 2,
       code},
      {"the button, Home, Down, Tab",
       5,
       [log] { return clickListButton(*log, 0, daylog::kColCode); },
       {Qt::Key_Home, Qt::Key_Down, Qt::Key_Tab},
       1,
       daylog::kColComment},
      {"F4, PageDown, PageUp, Down, Return",
       0,
       [] { return x::KeyClick(Qt::Key_F4); },
       {Qt::Key_PageDown, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_Down, Qt::Key_Return},
       2,
       code},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(clickCell(*log, 0, daylog::kColComment));
    ASSERT_TRUE(clickCell(*log, 0, code));
    if (c.start >= 0) {
      ASSERT_TRUE(log->setCell(code, entry(*log, code, c.start)));
    }
    ASSERT_TRUE(c.open());
    ASSERT_TRUE(listShown(*log, code));
    ASSERT_TRUE(keys(c.keys));
    EXPECT_TRUE(listClosed(*log, code)) << "the list stayed open";
    EXPECT_EQ(log->cell(code).toString(), entry(*log, code, c.chosen));
    EXPECT_EQ(log->col(), c.columnAfter);
    ASSERT_TRUE(window_->savePendingEdits());
    EXPECT_EQ(stored(), entry(*log, code, c.chosen));
  }

  // Escape closes the list and chooses nothing.
  ASSERT_TRUE(clickCell(*log, 0, daylog::kColComment));
  ASSERT_TRUE(clickCell(*log, 0, code));
  ASSERT_TRUE(x::KeyClick(Qt::Key_F4));
  ASSERT_TRUE(listShown(*log, code));
  ASSERT_TRUE(keys({Qt::Key_Down, Qt::Key_Down, Qt::Key_Escape}));
  EXPECT_TRUE(listClosed(*log, code));
  EXPECT_EQ(log->cell(code).toString(), entry(*log, code, 2));

  // Letters typed into the cell, then Return or Tab: the first code they begin.
  const struct {
    const char* typed;
    Qt::Key key;
    const char* chosen;
  } typed[] = {{"Dri", Qt::Key_Return, "Drilling"},  {"su", Qt::Key_Tab, "Survey"},
               {"c", Qt::Key_Return, "Circulating"}, {"Ch", Qt::Key_Tab, "Change Mud"},
               {"cha", Qt::Key_Tab, "Change Mud"},   {"Change B", Qt::Key_Return, "Change BHA"},
               {"P/U D", Qt::Key_Return, "P/U DP"}};
  for (const auto& t : typed) {
    SCOPED_TRACE(t.typed);
    ASSERT_TRUE(clickCell(*log, 0, daylog::kColComment));
    ASSERT_TRUE(clickCell(*log, 0, code));
    ASSERT_TRUE(x::TypeText(QString::fromLatin1(t.typed)));
    EXPECT_TRUE(listShown(*log, code)) << "the typing showed no list";
    EXPECT_EQ(list->highlightedRow(), list->findValue(QString::fromLatin1(t.chosen)));
    ASSERT_TRUE(x::KeyClick(t.key));
    EXPECT_TRUE(listClosed(*log, code));
    EXPECT_EQ(log->cell(code).toString(), t.chosen);
    EXPECT_TRUE(log->cell(daylog::kColComment).isNull()) << log->cell(daylog::kColComment).toString().toStdString();
    EXPECT_EQ(log->col(), t.key == Qt::Key_Tab ? daylog::kColComment : code);
    ASSERT_TRUE(window_->savePendingEdits());
    EXPECT_EQ(stored(), t.chosen);
  }
  EXPECT_EQ(messages(), QStringList());
}

// BHA ITEMS, the bit's Tool Group: a click on the cell's button opens the list on the row's
// group; four Downs and Return choose the group four entries on. Typed letters choose too.
TEST_F(GridListsOnRealDisplay, AToolGroupIsChosenByKeys) {
  grid::DataGrid* items = openOn(JobWindow::BhaItems, "SSDBGrid4(6)");
  ASSERT_NE(items, nullptr) << messages().join("\n").toStdString();
  ASSERT_EQ(items->recordCount(), 1);
  const int group = items->columnIndex(QStringLiteral("Cost Group"));
  ASSERT_GE(group, 0);
  const auto stored = [this] {
    return value("SELECT [Cost Group] FROM tblBHAitems WHERE [Job no ID] = 'A-100' AND [BHA #] = 2 AND [Item No] = 1")
        .toString();
  };
  ASSERT_TRUE(clickCell(*items, 0, group));
  ASSERT_TRUE(clickListButton(*items, 0, group));
  ASSERT_TRUE(listShown(*items, group));
  grid::DropDown* list = items->column(group)->dropDown();
  const int bits = list->findValue(QStringLiteral("Bits"));
  ASSERT_GE(bits, 0);
  EXPECT_EQ(list->highlightedRow(), bits);
  ASSERT_LT(bits + 4, list->dataSource()->recordCount());
  const QString fourOn = entry(*items, group, bits + 4);
  ASSERT_TRUE(keys({Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}));
  EXPECT_EQ(list->highlightedRow(), bits + 4);
  ASSERT_TRUE(x::KeyClick(Qt::Key_Return));
  EXPECT_TRUE(listClosed(*items, group)) << "the list stayed open";
  EXPECT_EQ(items->cell(group).toString(), fourOn);
  ASSERT_TRUE(window_->savePendingEdits());
  EXPECT_EQ(stored(), fourOn);

  // "Mot" typed into the cell, then Tab: Motors, and the cursor on the next column.
  ASSERT_TRUE(clickCell(*items, 0, group - 1));
  ASSERT_TRUE(clickCell(*items, 0, group));
  ASSERT_TRUE(x::TypeText(QStringLiteral("Mot")));
  ASSERT_TRUE(listShown(*items, group)) << "the typing showed no list";
  EXPECT_EQ(list->highlightedRow(), list->findValue(QStringLiteral("Motors")));
  ASSERT_TRUE(x::KeyClick(Qt::Key_Tab));
  EXPECT_TRUE(listClosed(*items, group));
  EXPECT_EQ(items->cell(group).toString(), "Motors");
  EXPECT_EQ(items->col(), group + 1);
  ASSERT_TRUE(window_->savePendingEdits());
  EXPECT_EQ(stored(), "Motors");
  EXPECT_EQ(messages(), QStringList());
}
