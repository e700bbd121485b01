// What a page shows is what the report is made from. A value or a row typed on a page of the job
// window and not left, then the window turned to another page (a click on its tab, the page keys,
// the Reports menu) or a command run that reads the job's rows (GET HOURS): the row is stored as
// leaving it stores it before anything reads the rows, so the report the REPORTS page makes holds
// what the screen showed. A value or a row the program refuses stops the turn with its message;
// the user stays on his page and row. The same holds for the commands of the pages that read the
// job's rows or open a window that does: they run on the row as typed, or stop with the
// refusal's message alone. The page keys pass over a page that cannot be shown (DAILY ITEMS of a
// job without days), saying why once, and go on.
//
// Each test reads what is stored right after the click or the key. The job is one of years: a
// report day of four activity rows for each of kDays days, twenty BHAs.
//
// Built twice: offscreen, and on an X server with the mouse and the keys through the server
// (tests/window/UserInput.h).

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <map>

#include "core/format/Number.h"
#include "editor/JobWindowRules.h"
#include "editor/costs/CostPages.h"
#include "editor/reporttab/ReportTabPage.h"
#include "tests/editor/entry/ShownJobFixture.h"
#include "tests/jobs/GeneratedJob.h"
#include "tests/support/SecondProgram.h"
#include "tests/window/UserInput.h"

namespace kelvane::test {
namespace {

using editor::JobWindow;
using editor::PagePosition;

constexpr int kDays = 2000;
// The report day, in the middle of the job.
const QDate kDay = QDate(2014, 3, 1).addDays(1200);
const QString kSelectDate = QStringLiteral(" YOU MUST FIRST SELECT A DATE ON THE CALENDER");

// The centre of a grid's cell, scrolled into view.
QPoint CellCentre(grid::DataGrid* g, int row, int column) {
  QTableView* v = g->view();
  const QModelIndex i = v->model()->index(row, column);
  v->scrollTo(i);
  Settle();
  return v->visualRect(i).center();
}

// Clicks a cell of a grid shown and types into it; the cell's editor stays open.
void TypeIntoCell(grid::DataGrid* g, int row, const char* column, const QString& text) {
  ASSERT_NE(g, nullptr);
  ASSERT_TRUE(g->isVisible());
  const int c = g->columnIndex(QLatin1String(column));
  ASSERT_GE(c, 0) << column;
  input::Click(g->view()->viewport(), CellCentre(g, row, c));
  ASSERT_TRUE(WaitUntil([g, row, c] { return g->row() == row && g->col() == c; }))
      << "the click did not reach the cell " << column;
  input::Type(text);
  ASSERT_TRUE(WaitUntil([g] { return g->isEditing(); })) << "no editor open in " << column;
}

// A command of the menu bar chosen with the mouse: the menu, then its item.
void ChooseMenu(JobWindow* w, const char* menuName, const char* itemName) {
  QMenuBar* bar = w->menuBar();
  QAction* menu = nullptr;
  for (QAction* a : bar->actions())
    if (a->objectName() == QLatin1String(menuName)) menu = a;
  ASSERT_NE(menu, nullptr) << menuName;
  input::Click(bar, bar->actionGeometry(menu).center());
  // A value the click's ending of the open edit refused keeps the menu shut, with its message.
  ASSERT_TRUE(WaitUntil([] {
    return qobject_cast<QMenu*>(QApplication::activePopupWidget()) || !platform::Dialogs::history().isEmpty();
  })) << "the menu "
      << menuName << " did not open";
  auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  if (!popup) return;
  for (QAction* a : popup->actions())
    if (a->objectName() == QLatin1String(itemName)) {
      input::Click(popup, popup->actionGeometry(a).center());
      Settle();
      return;
    }
  FAIL() << "no item " << itemName;
}

// The texts of the pages the REPORTS page's viewer shows.
QStringList ReportTexts(JobWindow* w) {
  auto* viewer = w->findChild<reports::ReportViewer*>(QStringLiteral("arviewer1"));
  QStringList texts;
  if (!viewer) return texts;
  const reports::PageDocument& pages = viewer->shownPages();
  for (int p = 0; p < pages.count(); ++p)
    for (const reports::DisplayItem& item : pages.page(p)->items())
      if (item.kind == reports::ItemKind::Text) texts << item.text;
  return texts;
}

// Another program on the job database deletes a row of the activity log: arguments[0] the file,
// then the row's job, day and start time.
KELVANE_SECOND_PROGRAM_ROLE(DeletesAnActivityRow) {
  const QSqlDatabase d = db::Open(arguments.value(0));
  db::Exec(d, "DELETE FROM tbljobdateitems WHERE [JOB ID] = ? AND [DATE] = ? AND [START TIME] = ?",
           {arguments.value(1), arguments.value(2), arguments.value(3)});
  db::Close(arguments.value(0));
  return 0;
}

class PageTurn : public ShownJobTest {
 protected:
  void SetUp() override {
    ShownJobTest::SetUp();
    if (IsSkipped()) return;
    StoreGeneratedJob(dbPath, {kDays, 4, 2, 20});
    const QSqlDatabase d = db();
    const QString job = kGeneratedJob, day = kDay.toString(Qt::ISODate);
    // The report day is the day's rows; every row is drilled; every item is 30 long.
    db::Exec(d, "UPDATE tblJOB SET [REPORT TIME] = '2400' WHERE [Job ID] = ?", {job});
    db::Exec(d, "UPDATE tbljobdateitems SET Code = 'Drilling' WHERE [JOB ID] = ?", {job});
    db::Exec(d, "UPDATE tblBHAitems SET Length = 30 WHERE [Job no ID] = ?", {job});
    // The report day ends at 18:00; its second row ends at 10150.
    db::Exec(d, "DELETE FROM tbljobdateitems WHERE [JOB ID] = ? AND [DATE] = ? AND [START TIME] = '18:00'", {job, day});
    db::Exec(d, "UPDATE tbljobdateitems SET [End Depth] = 10150 WHERE [JOB ID] = ? AND [DATE] = ? AND [START TIME] = ?",
             {job, day, "06:00"});
    // Its last row ends at 10160 with 30 (thousand pounds) on the bit; its rows are MWD run 1 of
    // their BHA (13), whose five items weigh 10000 each: 30 leaves the neutral point in item 4.
    db::Exec(d, "UPDATE tbljobdateitems SET [End Depth] = 10160 WHERE [JOB ID] = ? AND [DATE] = ? AND [START TIME] = ?",
             {job, day, "12:00"});
    db::Exec(d, "UPDATE tbljobdateitems SET WOB = 30, [MWD#] = 1 WHERE [JOB ID] = ? AND [DATE] = ?", {job, day});
    db::Exec(d, "UPDATE tblBHAitems SET [Dry Weight] = 10000 WHERE [Job no ID] = ? AND [BHA #] = 13", {job});
  }
  // The job's window on the screen, active, on the report day.
  JobWindow* openJob(const QString& job = kGeneratedJob) { return openShown(job, kDay); }

  // A stored value; the statement's parameters are the job and (when it has two) the report day.
  QVariant stored(const QString& sql) const {
    return value(sql, QVariantList{kGeneratedJob, kDay.toString(Qt::ISODate)}.mid(0, sql.count(QLatin1Char('?'))));
  }
};

// ---- a typed row, then the turn to REPORTS --------------------------------------------------

// What is typed, on which page; where it is stored (the job and the report day its statement's
// parameters); what the report then prints of it.
struct Typing {
  const char* name;
  int page;
  const char* report;  // the entry of the REPORTS page's list that shows it
  std::function<void(JobWindow*)> type;
  const char* storedSql;  // with the job and the report day as its parameters
  QVariant typed;
  const char* printed;
};

grid::DataGrid* GridOf(JobWindow* w, const char* name) { return w->findChild<grid::DataGrid*>(QLatin1String(name)); }

const std::vector<Typing>& Typings() {
  static const std::vector<Typing> typings = {
      {"an End Depth typed over", JobWindow::DailyItems, "01. Daily Report(s)",
       [](JobWindow* w) {
         grid::DataGrid* log = GridOf(w, "SSDBGrid4(8)");
         ASSERT_EQ(log->recordCount(), 3);
         TypeIntoCell(log, 1, "End Depth", QStringLiteral("10170"));
       },
       "SELECT [End Depth] FROM tbljobdateitems WHERE [JOB ID] = ? AND [DATE] = ? AND [START TIME] = '06:00'", 10170.0,
       "10170"},
      {"a new activity row", JobWindow::DailyItems, "01. Daily Report(s)",
       [](JobWindow* w) {
         grid::DataGrid* log = GridOf(w, "SSDBGrid4(8)");
         // Its BHA # entered first gives it the defaults of the row before (it starts at 18:00).
         const int bha = log->columnIndex(QStringLiteral("BHA#"));
         input::Click(log->view()->viewport(), CellCentre(log, 3, bha));
         ASSERT_TRUE(WaitUntil([log] { return log->isAddRow(); }));
         TypeIntoCell(log, 3, "End Time", QStringLiteral("2100"));
       },
       "SELECT [START TIME] || '-' || [END TIME] FROM tbljobdateitems WHERE [JOB ID] = ? AND [DATE] = ? AND "
       "[END TIME] = '21:00'",
       QStringLiteral("18:00-21:00"), "21:00"},
      {"an item's Length typed over", JobWindow::BhaItems, "03. Graphic-Detail of BHAs",
       [](JobWindow* w) {
         grid::DataGrid* items = GridOf(w, "SSDBGrid4(6)");
         ASSERT_EQ(items->recordCount(), 5);
         TypeIntoCell(items, 2, "Length", QStringLiteral("33.3"));
       },
       "SELECT Length FROM tblBHAitems WHERE [Job no ID] = ? AND [BHA #] = 20 AND [Item No] = 3", 33.3, "33.30"},
  };
  return typings;
}

// A way to leave the page for REPORTS: the first step (a click, a key, a menu command), and
// what then reaches REPORTS when that step has not.
struct Way {
  const char* name;
  std::function<void(JobWindow*)> leave;
};

void KeysOnToReports(JobWindow* w) {
  for (int i = 0; i < 16 && ShownPage(w).main != JobWindow::Reports; ++i) {
    input::Key(Qt::Key_PageDown, Qt::ControlModifier);
    Settle();
  }
}

const std::vector<Way>& Ways() {
  static const std::vector<Way> ways = {
      {"the REPORTS tab clicked", [](JobWindow* w) { ClickTab(w, JobWindow::MainTabs, JobWindow::Reports); }},
      {"Ctrl+PageDown",
       [](JobWindow*) {
         input::Key(Qt::Key_PageDown, Qt::ControlModifier);
         Settle();
       }},
      {"the Reports menu", [](JobWindow* w) { ChooseMenu(w, "mReports", "mnuReportTolvin"); }},
  };
  return ways;
}

class TypedThenTurned : public PageTurn, public ::testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(TypedThenTurned, TheRowIsStoredAndTheReportHoldsIt) {
  const Typing& t = Typings()[size_t(std::get<0>(GetParam()))];
  const Way& way = Ways()[size_t(std::get<1>(GetParam()))];
  JobWindow* w = openJob();
  ASSERT_NE(w, nullptr) << messages().join("\n").toStdString();
  // The report the page is to show is the one chosen last.
  ClickTab(w, JobWindow::MainTabs, JobWindow::Reports);
  auto* list = w->findChild<QListWidget*>(QStringLiteral("lstReports"));
  ASSERT_NE(list, nullptr);
  const QList<QListWidgetItem*> entry = list->findItems(QLatin1String(t.report), Qt::MatchExactly);
  ASSERT_EQ(entry.size(), 1);
  input::Click(list->viewport(), list->visualItemRect(entry.first()).center());
  ASSERT_TRUE(WaitUntil([list, &entry] { return list->currentItem() == entry.first(); }));
  ASSERT_FALSE(ReportTexts(w).contains(QLatin1String(t.printed)));

  ClickTab(w, JobWindow::MainTabs, t.page);
  ASSERT_EQ(ShownPage(w).main, t.page);
  t.type(w);
  if (HasFatalFailure()) return;
  const QVariant before = stored(QLatin1String(t.storedSql));
  ASSERT_NE(before, t.typed);

  way.leave(w);
  EXPECT_NE(ShownPage(w).main, t.page) << "the window stayed on its page";
  const QVariant after = stored(QLatin1String(t.storedSql));
  if (t.typed.typeId() == QMetaType::Double) EXPECT_DOUBLE_EQ(after.toDouble(), t.typed.toDouble());
  else EXPECT_EQ(after, t.typed);

  KeysOnToReports(w);
  ASSERT_EQ(ShownPage(w).main, JobWindow::Reports);
  const QStringList texts = ReportTexts(w);
  EXPECT_TRUE(texts.contains(QLatin1String(t.printed))) << "the report lacks " << t.printed;
  EXPECT_EQ(messages(), QStringList());
}

// A test case's name: what it does, after the prefix of the way the user is given.
std::string CaseName(const std::string& what) {
  std::string name = std::string(input::CaseNamePrefix()) + what;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

std::string TurnName(const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
  return CaseName(std::string(Typings()[size_t(std::get<0>(info.param))].name) + " " +
                  Ways()[size_t(std::get<1>(info.param))].name);
}

INSTANTIATE_TEST_SUITE_P(EveryTurn, TypedThenTurned,
                         ::testing::Combine(::testing::Range(0, int(Typings().size())),
                                            ::testing::Range(0, int(Ways().size()))),
                         TurnName);

// ---- GET HOURS after a typed row -------------------------------------------------------------

// The first row of the day typed to end an hour earlier, not left; the window turned to the day's
// costs; GET HOURS counts the row as typed: the day drilled 17 hours, not 18.
class HoursAfterTyping : public PageTurn, public ::testing::WithParamInterface<int> {};

TEST_P(HoursAfterTyping, GetHoursCountsTheTypedRow) {
  JobWindow* w = openJob();
  ASSERT_NE(w, nullptr) << messages().join("\n").toStdString();
  ClickTab(w, JobWindow::MainTabs, JobWindow::Daily);
  ClickTab(w, JobWindow::DailyTabs, 3);
  QPushButton* hours = w->costPages()->hoursButton();
  input::Click(hours, hours->rect().center());
  // The drilling hours of the day.
  QLabel* day = w->costPages()->hoursLabel(8);
  ASSERT_TRUE(WaitUntil([day] { return !day->text().isEmpty(); }));
  ASSERT_EQ(day->text(), "18.00");

  ClickTab(w, JobWindow::MainTabs, JobWindow::DailyItems);
  TypeIntoCell(GridOf(w, "SSDBGrid4(8)"), 0, "End Time", QStringLiteral("0500"));
  if (HasFatalFailure()) return;
  if (GetParam() == 0) {
    ClickTab(w, JobWindow::MainTabs, JobWindow::Daily);
  } else {
    input::Key(Qt::Key_PageUp, Qt::ControlModifier);
    Settle();
  }
  ASSERT_EQ(ShownPage(w), (PagePosition{JobWindow::Daily, 3}));
  EXPECT_EQ(
      stored("SELECT [END TIME] FROM tbljobdateitems WHERE [JOB ID] = ? AND [DATE] = ? AND [START TIME] = '00:00'")
          .toString(),
      "05:00");
  day->clear();
  input::Click(hours, hours->rect().center());
  ASSERT_TRUE(WaitUntil([day] { return !day->text().isEmpty(); }));
  EXPECT_EQ(day->text(), "17.00");
  EXPECT_EQ(messages(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(BothWays, HoursAfterTyping, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(input::CaseNamePrefix()) +
                                  (info.param == 0 ? "the_DAILY_tab_clicked" : "Ctrl_PageUp");
                         });

// ---- a refused value or row stops the turn ---------------------------------------------------

// A value the grid refuses as the cell is left, and a row it refuses as the row is left: the turn
// stops with the refusal's message, the window stays on the page and the grid on the row, and
// nothing is stored.

struct Refusal {
  const char* name;
  int page;
  const char* grid;
  std::function<void(JobWindow*)> type;
  const char* message;
  const char* storedSql;  // unchanged by the refused turn
};

const std::vector<Refusal>& Refusals() {
  static const std::vector<Refusal> refusals = {
      {"a time of three digits", JobWindow::DailyItems, "SSDBGrid4(8)",
       [](JobWindow* w) { TypeIntoCell(GridOf(w, "SSDBGrid4(8)"), 1, "End Time", QStringLiteral("930")); },
       "Time should be specified as 4 numbers, (ie 0100)",
       "SELECT [END TIME] FROM tbljobdateitems WHERE [JOB ID] = ? AND [DATE] = ? AND [START TIME] = '06:00'"},
      {"a new BHA of a number the job has", JobWindow::BhaInfo, "SSDBGrid4(5)",
       [](JobWindow* w) {
         grid::DataGrid* list = GridOf(w, "SSDBGrid4(5)");
         ASSERT_EQ(list->recordCount(), 20);
         TypeIntoCell(list, 20, "BHA #", QStringLiteral("2"));
       },
       "BHA # 2 already exists in job K-200. Choose another BHA number.",
       "SELECT count(*) FROM tblBHAINFO WHERE [Job no ID] = ?"},
  };
  return refusals;
}

class RefusedThenTurned : public PageTurn, public ::testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(RefusedThenTurned, TheTurnStopsWithTheMessage) {
  const Refusal& r = Refusals()[size_t(std::get<0>(GetParam()))];
  const Way& way = Ways()[size_t(std::get<1>(GetParam()))];
  JobWindow* w = openJob();
  ASSERT_NE(w, nullptr) << messages().join("\n").toStdString();
  ClickTab(w, JobWindow::MainTabs, r.page);
  grid::DataGrid* g = GridOf(w, r.grid);
  const QVariant before = stored(QLatin1String(r.storedSql));
  r.type(w);
  if (HasFatalFailure()) return;
  const PagePosition page = ShownPage(w);
  const int row = g->row();
  platform::Dialogs::clearHistory();

  way.leave(w);
  EXPECT_EQ(ShownPage(w), page) << "shows " << PageText(ShownPage(w));
  EXPECT_EQ(messages(), QStringList{QLatin1String(r.message)});
  EXPECT_EQ(g->row(), row);
  EXPECT_EQ(stored(QLatin1String(r.storedSql)), before);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
}

std::string RefusalName(const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
  return CaseName(std::string(Refusals()[size_t(std::get<0>(info.param))].name) + " " +
                  Ways()[size_t(std::get<1>(info.param))].name);
}

INSTANTIATE_TEST_SUITE_P(EveryTurn, RefusedThenTurned,
                         ::testing::Combine(::testing::Range(0, int(Refusals().size())),
                                            ::testing::Range(0, int(Ways().size()))),
                         RefusalName);

// ---- a typed row, then a command that reads the job's rows ----------------------------------

// A value typed on a page and not left, then a command of the page that reads the job's rows or
// opens a window that does (a button, an arrow, a double-click, a cell's button, a status line):
// the command works on the row as typed. A window it opens shows over a database that holds the
// typed row already, and what the command shows and stores is the typed value's. A value or a
// row the program refuses stops the command with its message: nothing else is asked or shown.

// A window a command opened over the job window: what it showed, and what the database held of
// the typed value while it was open.
struct SeenWindow {
  QString name;
  QVariant storedThen;
  std::map<QString, QString> boxes;  // its text boxes, by object name
};

// Each window a command opens, seen once it shows and closed again, as the user closes it.
class WindowsOpened {
 public:
  explicit WindowsOpened(std::function<QVariant()> stored) {
    timer_.setInterval(20);
    QObject::connect(&timer_, &QTimer::timeout, [this, stored = std::move(stored)] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal || !modal->isVisible()) return;
      if (modal != last_) {
        last_ = modal;
        SeenWindow seen{modal->objectName(), stored(), {}};
        for (const QLineEdit* box : modal->findChildren<QLineEdit*>()) seen.boxes[box->objectName()] = box->text();
        windows.push_back(seen);
      }
      modal->close();
    });
    timer_.start();
  }
  QStringList names() const {
    QStringList all;
    for (const SeenWindow& w : windows) all << w.name;
    return all;
  }
  std::vector<SeenWindow> windows;

 private:
  QTimer timer_;
  QPointer<QWidget> last_;
};

// What is typed, on which page, and where it is stored (the job and the report day its
// statement's parameters).
struct Typed {
  int page, inner;  // the main page and the page of its tab control (-1: none)
  std::function<void(JobWindow*)> type;
  const char* storedSql;
  QVariant value;
};

const Typed kEndDepth{
    JobWindow::DailyItems, -1,
    [](JobWindow* w) { TypeIntoCell(GridOf(w, "SSDBGrid4(8)"), 2, "End Depth", QStringLiteral("10170")); },
    "SELECT [End Depth] FROM tbljobdateitems WHERE [JOB ID] = ? AND [DATE] = ? AND "
    "[START TIME] = '12:00'",
    10170.0};
const Typed kWob{JobWindow::DailyItems, -1,
                 [](JobWindow* w) { TypeIntoCell(GridOf(w, "SSDBGrid4(8)"), 2, "WOB", QStringLiteral("10")); },
                 "SELECT WOB FROM tbljobdateitems WHERE [JOB ID] = ? AND [DATE] = ? AND [START TIME] = '12:00'", 10.0};
const Typed kItemLength{
    JobWindow::BhaItems, -1,
    [](JobWindow* w) { TypeIntoCell(GridOf(w, "SSDBGrid4(6)"), 2, "Length", QStringLiteral("33.3")); },
    "SELECT Length FROM tblBHAitems WHERE [Job no ID] = ? AND [BHA #] = 20 AND [Item No] = 3", 33.3};
const Typed kBhaDescription{
    JobWindow::BhaInfo, 0,
    [](JobWindow* w) {
      TypeIntoCell(GridOf(w, "SSDBGrid4(5)"), 19, "General Description", QStringLiteral("Steerable"));
    },
    "SELECT [General Description] FROM tblBHAINFO WHERE [Job no ID] = ? AND [BHA #] = 20", QStringLiteral("Steerable")};
// The same typing with the BHA INFO page on another of its tabs (the BHA list stays in sight).
Typed BhaDescriptionOnTab(int inner) {
  Typed t = kBhaDescription;
  t.inner = inner;
  return t;
}
const Typed kBhaDescriptionOnBit = BhaDescriptionOnTab(1);
const Typed kBhaDescriptionOnMotor = BhaDescriptionOnTab(2);
const Typed kBhaDescriptionOnCasing = BhaDescriptionOnTab(3);
const Typed kCostUnits{JobWindow::Daily, 3,
                       [](JobWindow* w) { TypeIntoCell(GridOf(w, "SSDBGrid4(7)"), 0, "UNITS", QStringLiteral("3")); },
                       "SELECT UNITS FROM TblJobCost WHERE [JOB ID] = ? AND [Date] = ? AND [ITEM IDENTIFIER] = "
                       "'item 0'",
                       3.0};

// The command as the user gives it.
std::function<void(JobWindow*)> ClickOn(const char* name) {
  return [name](JobWindow* w) {
    auto* target = w->findChild<QWidget*>(QLatin1String(name));
    ASSERT_NE(target, nullptr) << name;
    ASSERT_TRUE(target->isVisible()) << name;
    input::Click(target, target->rect().center());
    Settle();
  };
}

// A double-click on the MWD # cell of the day's last row.
void DoubleClickRunCell(JobWindow* w) {
  grid::DataGrid* log = GridOf(w, "SSDBGrid4(8)");
  input::DoubleClick(log->view()->viewport(), CellCentre(log, 2, log->columnIndex(QStringLiteral("MWD#"))));
  Settle();
}

// The button of the last row's Start Depth cell (entering its BHA # shows the cell buttons).
void StartDepthButton(JobWindow* w) {
  grid::DataGrid* log = GridOf(w, "SSDBGrid4(8)");
  const int column = log->columnIndex(QStringLiteral("Start Depth"));
  const QRect cell = log->view()->visualRect(log->view()->model()->index(2, column));
  input::Click(log->view()->viewport(), QPoint(cell.right() - 5, cell.center().y()));
  Settle();
}

void EnterBhaCell(JobWindow* w) {
  grid::DataGrid* log = GridOf(w, "SSDBGrid4(8)");
  const int bha = log->columnIndex(QStringLiteral("BHA#"));
  input::Click(log->view()->viewport(), CellCentre(log, 2, bha));
  ASSERT_TRUE(WaitUntil([log, bha] { return log->row() == 2 && log->col() == bha; }));
}

struct CommandCase {
  const char* name;
  const Typed* typed;
  std::function<void(JobWindow*)> run;
  const char* opens;  // the window the command opens, or null
  // What the command showed and stored besides the typed value; null: nothing more.
  std::function<void(JobWindow*, const WindowsOpened&)> shown;
  std::function<void(JobWindow*)> before;  // a step before the typing (null: none)
};

QVariant StoredOf(const QString& sql) {
  return db::Scalar(db::Open(session().context.JobDatabasePath), sql,
                    QVariantList{kGeneratedJob, kDay.toString(Qt::ISODate)}.mid(0, sql.count(QLatin1Char('?'))));
}

void ExpectTyped(const QVariant& stored, const QVariant& typed) {
  if (typed.typeId() == QMetaType::Double)
    EXPECT_NEAR(stored.toDouble(), typed.toDouble(), 1e-4) << stored.toString().toStdString();
  else EXPECT_EQ(stored, typed);
}

// The MWD run sheet shows, and the run stores, the day's last End Depth as typed.
void RunShowsTypedDepth(JobWindow*, const WindowsOpened& opened) {
  ASSERT_EQ(opened.windows.size(), 1u);
  EXPECT_EQ(Val(opened.windows[0].boxes.at(QStringLiteral("DepthOut"))), 10170);
  EXPECT_EQ(StoredOf("SELECT DepthOut FROM tblBHAMWDRuns WHERE [Job no ID] = ? AND [MWDRun#] = 1").toDouble(), 10170);
}

const std::vector<CommandCase>& CommandCases() {
  static const std::vector<CommandCase> cases = {
      {"Add Edit MWD Run", &kEndDepth, ClickOn("SSCommand7(0)"), "frmMWDRun", RunShowsTypedDepth, nullptr},
      {"the MWD cell double clicked", &kEndDepth, DoubleClickRunCell, "frmMWDRun", RunShowsTypedDepth, nullptr},
      {"the Start Depth button", &kEndDepth, StartDepthButton, "frmtblMuddateitems", nullptr, EnterBhaCell},
      {"CALCULATE of the log", &kEndDepth, ClickOn("SSCommand3(0)"), nullptr, nullptr, nullptr},
      {"Add New Day", &kEndDepth, ClickOn("SSCommand3(9)"), nullptr, nullptr, nullptr},
      {"the Neutral Point line", &kWob, ClickOn("StatusBar2"), nullptr,
       [](JobWindow* w, const WindowsOpened&) {
         const QString text = w->findChild<QLabel*>(QStringLiteral("StatusBar2"))->text();
         EXPECT_TRUE(text.contains(QLatin1String(" with 10000 "))) << text.toStdString();
         EXPECT_TRUE(text.contains(QLatin1String(" in Item 2,"))) << text.toStdString();
       },
       nullptr},
      {"HYDRAULICS of the items", &kItemLength, ClickOn("Command3(1)"), "HYDRAULICS", nullptr, nullptr},
      {"COPY BHA", &kItemLength, ClickOn("SSCommand1(0)"), "frmBHADialog", nullptr, nullptr},
      {"the BHA arrow up", &kItemLength, ClickOn("SpinButton1Up"), nullptr, nullptr, nullptr},
      {"the BHA arrow down", &kItemLength, ClickOn("SpinButton1Down"), nullptr, nullptr, nullptr},
      {"the weight panel", &kItemLength, ClickOn("StatusBar1Panel4"), nullptr, nullptr, nullptr},
      {"REFRESH LIST", &kBhaDescription, ClickOn("SSCommand3(4)"), nullptr, nullptr, nullptr},
      {"CALCULATE of the BHA", &kBhaDescription, ClickOn("SSCommand3(2)"), nullptr, nullptr, nullptr},
      {"HYDRAULICS of the bit", &kBhaDescriptionOnBit, ClickOn("Command3(2)"), "HYDRAULICS", nullptr, nullptr},
      {"PUMP INFO", &kBhaDescriptionOnBit, ClickOn("cmdPumpInfo"), "frmPumpInfo", nullptr, nullptr},
      {"MORE MOTOR INFO", &kBhaDescriptionOnMotor, ClickOn("cmdMoreMotor"), "frmMotorReport", nullptr, nullptr},
      {"Rotary Steerable", &kBhaDescriptionOnMotor, ClickOn("cmdRotarySteerable"), "frmRotarySteerable", nullptr,
       nullptr},
      {"CASING INFO", &kBhaDescriptionOnCasing, ClickOn("Command7"), "frmLoadCasing", nullptr, nullptr},
      {"Copy Previous Day's Costs", &kCostUnits, ClickOn("Command4"), nullptr, nullptr, nullptr},
      {"TOTAL DAY COST", &kCostUnits, ClickOn("Label1(22)"), nullptr, nullptr, nullptr},
  };
  return cases;
}

class TypedThenCommand : public PageTurn, public ::testing::WithParamInterface<int> {};

TEST_P(TypedThenCommand, TheCommandWorksOnTheTypedRow) {
  const CommandCase& c = CommandCases()[size_t(GetParam())];
  const Typed& t = *c.typed;
  JobWindow* w = openJob();
  ASSERT_NE(w, nullptr) << messages().join("\n").toStdString();
  ClickTab(w, JobWindow::MainTabs, t.page);
  if (t.inner >= 0) ClickTab(w, t.page == JobWindow::BhaInfo ? JobWindow::BhaTabs : JobWindow::DailyTabs, t.inner);
  ASSERT_EQ(ShownPage(w), (PagePosition{t.page, t.inner}));
  if (c.before) c.before(w);
  if (HasFatalFailure()) return;
  t.type(w);
  if (HasFatalFailure()) return;
  const QString sql = QLatin1String(t.storedSql);
  ASSERT_NE(StoredOf(sql), t.value);
  platform::Dialogs::clearHistory();

  WindowsOpened opened([sql] { return StoredOf(sql); });
  c.run(w);
  if (HasFatalFailure()) return;
  if (c.opens) {
    ASSERT_TRUE(WaitUntil([&opened] { return !opened.windows.empty() && !QApplication::activeModalWidget(); }))
        << "no window opened";
    EXPECT_EQ(opened.names(), QStringList{QLatin1String(c.opens)});
    ExpectTyped(opened.windows[0].storedThen, t.value);
  } else {
    EXPECT_EQ(opened.names(), QStringList());
  }
  ExpectTyped(StoredOf(sql), t.value);
  if (c.shown) c.shown(w, opened);
}

INSTANTIATE_TEST_SUITE_P(EveryCommand, TypedThenCommand, ::testing::Range(0, int(CommandCases().size())),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return CaseName(CommandCases()[size_t(info.param)].name);
                         });

// A refused value or row, then a command: the command stops with the refusal's message alone,
// opens nothing and changes nothing; the user stays on his page. A row may be refused as its cell
// is left, which ends the edit before the command's click arrives, or only as it is written, by
// the command itself.
struct RefusedCommand {
  const char* name;
  int page;
  std::function<void(JobWindow*)> type;
  std::function<void(JobWindow*)> run;
  const char* message;    // the refusal's message, or what it holds
  const char* storedSql;  // unchanged by the command
};

void TypeRefusedTime(JobWindow* w) { TypeIntoCell(GridOf(w, "SSDBGrid4(8)"), 1, "End Time", QStringLiteral("2500")); }
// An End Depth the cell takes, typed over on a row that another program then deletes: the row is
// refused only as it is written.
void TypeOnARowDeletedElsewhere(JobWindow* w) {
  TypeIntoCell(GridOf(w, "SSDBGrid4(8)"), 1, "End Depth", QStringLiteral("10170"));
  if (::testing::Test::HasFatalFailure()) return;
  SecondProgram other("DeletesAnActivityRow",
                      {session().context.JobDatabasePath, kGeneratedJob, kDay.toString(Qt::ISODate), "06:00"});
  ASSERT_EQ(other.finish(), 0) << other.errors().toStdString();
}
void TypeRefusedLength(JobWindow* w) { TypeIntoCell(GridOf(w, "SSDBGrid4(6)"), 2, "Length", QStringLiteral("3..3")); }
void TypeTakenBhaNumber(JobWindow* w) { TypeIntoCell(GridOf(w, "SSDBGrid4(5)"), 20, "BHA #", QStringLiteral("2")); }

const char* const kHoursOutOfBounds = "The hours input for the time is out of bounds (00-24)";
const char* const kDayRecords = "SELECT count(*) || '/' || max([Date]) FROM tbljobdate WHERE [Job ID] = ?";
const char* const kRuns = "SELECT count(*) FROM tblBHAMWDRuns WHERE [Job no ID] = ?";
const char* const kBhas = "SELECT count(*) FROM tblBHAINFO WHERE [Job no ID] = ?";

const std::vector<RefusedCommand>& RefusedCommands() {
  static const std::vector<RefusedCommand> cases = {
      {"Add New Day", JobWindow::DailyItems, TypeRefusedTime, ClickOn("SSCommand3(9)"), kHoursOutOfBounds, kDayRecords},
      {"Add New Day at a row refused as it is written", JobWindow::DailyItems, TypeOnARowDeletedElsewhere,
       ClickOn("SSCommand3(9)"), "The row cannot be saved: it is no longer in tbljobdateitems", kDayRecords},
      {"Add Edit MWD Run", JobWindow::DailyItems, TypeRefusedTime, ClickOn("SSCommand7(0)"), kHoursOutOfBounds, kRuns},
      {"the Neutral Point line", JobWindow::DailyItems, TypeRefusedTime, ClickOn("StatusBar2"), kHoursOutOfBounds,
       kDayRecords},
      {"HYDRAULICS of the items", JobWindow::BhaItems, TypeRefusedLength, ClickOn("Command3(1)"), "3..3", kBhas},
      {"COPY BHA", JobWindow::BhaItems, TypeRefusedLength, ClickOn("SSCommand1(0)"), "3..3", kBhas},
      {"the BHA arrow up", JobWindow::BhaItems, TypeRefusedLength, ClickOn("SpinButton1Up"), "3..3", kBhas},
      {"the BHA arrow down", JobWindow::BhaItems, TypeRefusedLength, ClickOn("SpinButton1Down"), "3..3", kBhas},
      {"REFRESH LIST", JobWindow::BhaInfo, TypeTakenBhaNumber, ClickOn("SSCommand3(4)"),
       "BHA # 2 already exists in job K-200. Choose another BHA number.", kBhas},
  };
  return cases;
}

class RefusedThenCommand : public PageTurn, public ::testing::WithParamInterface<int> {};

TEST_P(RefusedThenCommand, TheCommandStopsWithTheRefusalAlone) {
  const RefusedCommand& c = RefusedCommands()[size_t(GetParam())];
  JobWindow* w = openJob();
  ASSERT_NE(w, nullptr) << messages().join("\n").toStdString();
  ClickTab(w, JobWindow::MainTabs, c.page);
  const QVariant before = stored(QLatin1String(c.storedSql));
  const QString line = w->findChild<QLabel*>(QStringLiteral("StatusBar2"))->text();
  const QString bhaLabel = w->findChild<QLabel*>(QStringLiteral("Label8(0)"))->text();
  c.type(w);
  if (HasFatalFailure()) return;
  const PagePosition page = ShownPage(w);
  platform::Dialogs::clearHistory();

  WindowsOpened opened([] { return QVariant(); });
  c.run(w);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitUntil([] { return !platform::Dialogs::history().isEmpty(); })) << "no message";
  Settle();
  const QStringList shown = messages();
  ASSERT_EQ(shown.size(), 1) << shown.join("\n").toStdString();
  EXPECT_TRUE(shown[0].contains(QLatin1String(c.message))) << shown[0].toStdString();
  EXPECT_EQ(opened.names(), QStringList());
  EXPECT_EQ(ShownPage(w), page);
  EXPECT_EQ(stored(QLatin1String(c.storedSql)), before);
  EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("StatusBar2"))->text(), line);
  EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("Label8(0)"))->text(), bhaLabel);
}

INSTANTIATE_TEST_SUITE_P(EveryCommand, RefusedThenCommand, ::testing::Range(0, int(RefusedCommands().size())),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return CaseName(RefusedCommands()[size_t(info.param)].name);
                         });

// ---- the page keys on a job without days -----------------------------------------------------

// Every page of the window in the order of its tabs, each main page's own tabs first.
const std::vector<PagePosition> kPages = {{0, 0}, {0, 1},  {0, 2}, {0, 3}, {1, -1}, {2, 0}, {2, 1},  {2, 2},
                                          {2, 3}, {3, -1}, {4, 0}, {4, 1}, {4, 2},  {4, 3}, {5, -1}, {6, -1}};

// Ctrl+PageDown (Ctrl+PageUp) walks round every page of a job without days: DAILY ITEMS, which
// has no day to show, is passed over with its message, once each time round, and the next key
// goes on from the page beyond it.
class KeysWithoutDays : public PageTurn, public ::testing::WithParamInterface<int> {};

TEST_P(KeysWithoutDays, DailyItemsIsPassedOverWithItsMessageOnce) {
  const int step = GetParam();
  JobWindow* w = openJob(QStringLiteral("EMPTY-1"));
  ASSERT_NE(w, nullptr) << messages().join("\n").toStdString();
  ASSERT_EQ(ShownPage(w), (PagePosition{0, 0}));
  std::vector<PagePosition> walk;
  for (const PagePosition& p : kPages)
    if (p.main != JobWindow::DailyItems) walk.push_back(p);
  const int n = int(walk.size());
  platform::Dialogs::clearHistory();
  int at = 0;
  for (int press = 1; press <= 2 * n; ++press) {
    const PagePosition from = walk[size_t(at)];
    at = ((at + step) % n + n) % n;
    SCOPED_TRACE("press " + std::to_string(press) + " from " + PageText(from));
    input::Key(step > 0 ? Qt::Key_PageDown : Qt::Key_PageUp, Qt::ControlModifier);
    Settle();
    ASSERT_EQ(ShownPage(w), walk[size_t(at)]) << "shows " << PageText(ShownPage(w));
    const bool passedOver = std::abs(from.main - walk[size_t(at)].main) == 2;
    EXPECT_EQ(messages(), passedOver ? QStringList{kSelectDate} : QStringList());
    platform::Dialogs::clearHistory();
  }
}

INSTANTIATE_TEST_SUITE_P(BothKeys, KeysWithoutDays, ::testing::Values(1, -1),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(input::CaseNamePrefix()) +
                                  (info.param > 0 ? "Ctrl_PageDown" : "Ctrl_PageUp");
                         });

}  // namespace
}  // namespace kelvane::test
