// Every command of the job window that can run while a cell's editor or a text box is open,
// each given with the editor open on a row that is not the first: a click on a status panel or
// a label with a click of its own, a tab, a tool button, a menu item, a double-click on the
// logo, a shortcut, a click in the calendar. The command must first end the open edit as
// leaving the field would: the typed value goes into its own row or field, and no other row
// or field of the job changes.

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSqlRecord>
#include <QTabBar>
#include <QToolButton>

#include "core/format/Number.h"
#include "editor/JobWindow.h"
#include "editor/daylog/ActivityRules.h"
#include "editor/days/DayCalendar.h"
#include "editor/days/DayPage.h"
#include "tests/editor/entry/EntryFixture.h"

using namespace kelvane;
using namespace kelvane::test;
using editor::JobWindow;

namespace {

// Where the edit is open: a grid's cell (row and column) or a text box, the value typed, and
// the stored field it belongs to.
struct Edit {
  const char* name;
  int page;               // main page the editor is on
  int innerTabs, inner;   // its inner tab control and page (-1: none)
  const char* grid;       // grid object name, or null for a text box
  const char* container;  // container holding the text box
  const char* box;        // text box object name
  int row;                // grid row typed into (0-based; never the first)
  const char* column;     // grid column (field) typed into
  const char* typed;      // what is typed
  const char* table;      // the table holding the field
  const char* where;      // the row of the field, in SQL
  const char* field;      // the field
  const char* original;   // its stored value before (SQL text)
};

const Edit kItemLength{"BHA ITEMS, row 3's Length",
                       JobWindow::BhaItems,
                       -1,
                       -1,
                       "SSDBGrid4(6)",
                       nullptr,
                       nullptr,
                       2,
                       "Length",
                       "33.3",
                       "tblBHAitems",
                       "[Job no ID] = 'A-100' AND [BHA #] = 2 AND [Item No] = 3",
                       "Length",
                       "31.2"};
const Edit kMotorLength{"BHA ITEMS, the motor's Length",
                        JobWindow::BhaItems,
                        -1,
                        -1,
                        "SSDBGrid4(6)",
                        nullptr,
                        nullptr,
                        1,
                        "Length",
                        "27.4",
                        "tblBHAitems",
                        "[Job no ID] = 'A-100' AND [BHA #] = 2 AND [Item No] = 2",
                        "Length",
                        "25.6"};
const Edit kBitToSensor{"BHA INFO, Bit to Sensor",
                        JobWindow::BhaInfo,
                        JobWindow::BhaTabs,
                        0,
                        nullptr,
                        "BhaSummaryPage",
                        "Vtext3(20)",
                        0,
                        nullptr,
                        "52.3",
                        "tblBHAINFO",
                        "[Job no ID] = 'A-100' AND [BHA #] = 2",
                        "[Bit to Sensor]",
                        "40"};
const Edit kDayCost{"DAILY Costs, row 2's units",
                    JobWindow::Daily,
                    JobWindow::DailyTabs,
                    3,
                    "SSDBGrid4(7)",
                    nullptr,
                    nullptr,
                    1,
                    "UNITS",
                    "3",
                    "TblJobCost",
                    nullptr,
                    "UNITS",
                    "1"};
const Edit kJobCost{"JOB COSTING, row 2's units",
                    JobWindow::JobInfo,
                    JobWindow::JobTabs,
                    1,
                    "SSDBGrid4(9)",
                    nullptr,
                    nullptr,
                    1,
                    "UNITS",
                    "4",
                    "TblJobCost",
                    nullptr,
                    "UNITS",
                    "1"};
const Edit kActivity{"DAILY ITEMS, row 2's WOB",
                     JobWindow::DailyItems,
                     -1,
                     -1,
                     "SSDBGrid4(8)",
                     nullptr,
                     nullptr,
                     1,
                     "WOB",
                     "17",
                     "tbljobdateitems",
                     "[JOB ID] = 'A-100' AND [DATE] = '2026-03-06' AND [START TIME] = '1200'",
                     "WOB",
                     "12"};
const Edit kDayField{"DAILY Date/Info, Azimuth Out",
                     JobWindow::Daily,
                     JobWindow::DailyTabs,
                     0,
                     nullptr,
                     "DateInfoArea",
                     "Vtext3(10)",
                     0,
                     nullptr,
                     "117",
                     "tbljobdate",
                     "[Job ID] = 'A-100' AND [Date] = '2026-03-07'",
                     "[Azimuth Out]",
                     "NULL"};
const Edit kCompany{"BASIC JOB DATA, Company",
                    JobWindow::JobInfo,
                    JobWindow::JobTabs,
                    0,
                    nullptr,
                    "BasicJobDataArea",
                    "vtext1(0)",
                    0,
                    nullptr,
                    "Acme Directional",
                    "tblJOB",
                    "[Job ID] = 'A-100'",
                    "Company",
                    "'Acme Drilling'"};

// The tables of the job whose rows the check compares.
const char* const kTables[][2] = {{"tblBHAitems", "[Job no ID]"}, {"tblBHAINFO", "[Job no ID]"},
                                  {"TblJobCost", "[JOB ID]"},     {"tbljobdateitems", "[JOB ID]"},
                                  {"tbljobdate", "[Job ID]"},     {"tblJOB", "[Job ID]"}};

class OpenEditCommands : public EntryTest {
 protected:
  void SetUp() override {
    EntryTest::SetUp();
    QSqlDatabase d = db();
    const char* items[] = {"(1, 'Bits', 'PDC bit', '8 1/2', '0', 1.05)", "(2, 'Motors', 'Motor', '6 3/4', '3', 25.6)",
                           "(3, 'MWD', 'MWD collar', '6 3/4', '2 13/16', 31.2)",
                           "(4, 'Drill Collars', 'Collars', '6 1/2', '2 13/16', 30)"};
    for (const char* row : items)
      db::Exec(d, QStringLiteral("INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No], [Cost Group], "
                                 "[Description], ODFrac, IDFrac, Length) VALUES ('A-100', 2, ") +
                      QString::fromLatin1(row).mid(1));
    db::Exec(d, "UPDATE tblBHAINFO SET [Bit to Sensor] = 40 WHERE [Job no ID] = 'A-100' AND [BHA #] = 2");
    db::Exec(d, "UPDATE tbljobdateitems SET WOB = 10 WHERE [START TIME] = '0600'");
    db::Exec(d, "UPDATE tbljobdateitems SET WOB = 12 WHERE [START TIME] = '1200'");
    // The rows' figures as the log's computations give them (six hours each, no footage), so
    // that a command that works them out again changes none.
    db::Exec(d, "UPDATE tbljobdateitems SET [Delta Depth] = 0, [Delta Time] = 6, ROP = 0, CP_DeltaPress = 0");
  }

  // Every row of the job's tables, by table and row id: each field as text.
  std::map<QString, std::map<qint64, QStringList>> rowsOfJob() const {
    std::map<QString, std::map<qint64, QStringList>> all;
    for (const auto& [table, key] : kTables) {
      QSqlQuery q = db::Exec(db(), QStringLiteral("SELECT rowid, * FROM %1 WHERE %2 = 'A-100'")
                                       .arg(QString::fromLatin1(table), QString::fromLatin1(key)));
      while (q.next()) {
        QStringList fields;
        for (int i = 1; i < q.record().count(); ++i)
          fields << q.record().fieldName(i) + QLatin1Char('=') + q.value(i).toString();
        all[QString::fromLatin1(table)][q.value(0).toLongLong()] = fields;
      }
    }
    return all;
  }

  QString whereOf(const Edit& e) const {
    if (e.where) return QString::fromLatin1(e.where);
    // A cost grid's second row: the cost line the grid shows there.
    return QStringLiteral("rowid = %1").arg(costRow_);
  }
  qint64 rowIdOf(const Edit& e) const {
    return value(QStringLiteral("SELECT rowid FROM %1 WHERE %2").arg(QString::fromLatin1(e.table), whereOf(e)))
        .toLongLong();
  }
  QVariant storedOf(const Edit& e) const {
    return value(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                     .arg(QString::fromLatin1(e.field), QString::fromLatin1(e.table), whereOf(e)));
  }

  // The edit's field back to its value before.
  void restore(const Edit& e) {
    db::Exec(db(), QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %4")
                       .arg(QString::fromLatin1(e.table), QString::fromLatin1(e.field), QString::fromLatin1(e.original),
                            whereOf(e)));
  }

  // The window open on the edit's page, its value typed and left open.
  JobWindow* openEdit(const Edit& e) {
    restore(e);
    // 6 March has two activity rows and two cost lines; the day field is 7 March's.
    session().context.CurrentReportDate =
        e.box && QLatin1String(e.table) == QLatin1String("tbljobdate") ? QDate(2026, 3, 7) : QDate(2026, 3, 6);
    JobWindow* w = openActive(QStringLiteral("A-100"));
    if (!w) return nullptr;
    clickTab(*w, JobWindow::MainTabs, e.page);
    if (e.innerTabs >= 0) clickTab(*w, e.innerTabs, e.inner);
    if (e.grid) {
      grid::DataGrid* g = w->findChild<grid::DataGrid*>(QLatin1String(e.grid));
      if (!g || !g->isVisible() || g->recordCount() <= e.row) {
        why_ = QStringLiteral("no grid shown with row %1 (%2 rows, day %3) ")
                   .arg(e.row)
                   .arg(g ? g->recordCount() : -1)
                   .arg(session().context.CurrentReportDate.toString());
        return nullptr;
      }
      const int column = g->columnIndex(QString::fromLatin1(e.column));
      if (column < 0) {
        why_ = QStringLiteral("no column");
        return nullptr;
      }
      if (!e.where) costRow_ = g->dataSource()->recordSet()->bookmark(e.row).key.value(0).toLongLong();
      clickCell(*g, e.row, column);
      type(QString::fromLatin1(e.typed));
      if (!g->isEditing() || g->row() != e.row) {
        why_ = QStringLiteral("no editor open on the row");
        return nullptr;
      }
    } else {
      QWidget* area = w->container(QString::fromLatin1(e.container));
      auto* box = area ? area->findChild<QLineEdit*>(QLatin1String(e.box)) : nullptr;
      if (!box || !box->isVisible()) {
        why_ = QStringLiteral("no box shown");
        return nullptr;
      }
      QTest::mouseClick(box, Qt::LeftButton);
      settle();
      box->selectAll();
      type(QString::fromLatin1(e.typed));
      if (focus() != box || box->text() != QLatin1String(e.typed)) {
        why_ = QStringLiteral("the box holds ") + box->text();
        return nullptr;
      }
      box_ = box;
    }
    return w;
  }

  static void clickTab(JobWindow& w, int tabControl, int page) {
    QTabBar* bar = w.tabs(tabControl)->tabBar();
    if (bar->currentIndex() == page) return;
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
    settle();
  }

  // A command as the user gives it.
  struct Command {
    const char* name;
    std::function<void(JobWindow&)> run;
    // The command shows another record in the edited field (another day).
    bool movesRecord = false;
    // The command turns to another page or reads the job's rows: the row is stored before it.
    bool storesFirst = false;
  };
  static Command Click(const char* name) {
    return {name, [name](JobWindow& w) {
              auto* target = w.findChild<QWidget*>(QLatin1String(name));
              ASSERT_NE(target, nullptr) << name;
              ASSERT_TRUE(target->isVisible()) << name;
              QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
              settle();
            }};
  }
  static Command Tab(const char* name, int tabControl, int page) {
    return {name,
            [tabControl, page](JobWindow& w) {
              QTabBar* bar = w.tabs(tabControl)->tabBar();
              QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
              settle();
            },
            false, true};
  }
  static Command Menu(const char* menu, const char* item) {
    // The job file saved, sent or loaded, the backup and the restore, the REPORTS page, the
    // post-well reports.
    const QStringList readingRows = {"SCJ", "ISUM", "AJD", "ALTHD", "RESHD", "mnuReportTolvin", "PWR"};
    return {
        item,
        [menu, item](JobWindow& w) { ASSERT_TRUE(chooseMenu(w, QLatin1String(menu), QLatin1String(item))) << item; },
        false, readingRows.contains(QLatin1String(item))};
  }
  // A key with Alt, pressed in the field being typed in.
  static Command Shortcut(const char* name, Qt::Key key) {
    return {name, [key](JobWindow&) {
              if (QWidget* f = focus()) QTest::keyClick(f, key, Qt::AltModifier);
              settle();
            }};
  }

  qint64 costRow_ = 0;
  QString why_;
  QPointer<QLineEdit> box_;
};

}  // namespace

TEST_F(OpenEditCommands, EveryCommandEndsTheOpenEditOnItsOwnRowFirst) {
  // Windows a command opens over the job window are closed again once they show, as a user
  // closes them; message boxes take their default answer.
  QTimer closer;
  closer.setInterval(20);
  QObject::connect(&closer, &QTimer::timeout, [] {
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible()) modal->close();
  });
  closer.start();

  const Command weights = Click("StatusBar1Panel4");
  const Command logo{"Image3", [](JobWindow& w) {
                       auto* image = w.findChild<QWidget*>(QStringLiteral("Image3"));
                       ASSERT_NE(image, nullptr);
                       QTest::mouseDClick(image, Qt::LeftButton, {}, image->rect().center());
                       settle();
                     }};
  const std::vector<Command> menus = {
      Menu("mfile", "SCJ"),    Menu("mfile", "ISUM"),        Menu("mfile", "AJD"), Menu("mfile", "ALTHD"),
      Menu("mfile", "RESHD"),  Menu("mfile", "mnuRepairMD"), Menu("op", "survey"), Menu("mReports", "mnuReportTolvin"),
      Menu("mReports", "PWR"), Menu("MHelp", "About"),       Menu("mfile", "mNEW")};
  struct Case {
    const Edit* edit;
    Command command;
  };
  std::vector<Case> cases = {
      {&kItemLength, weights},
      {&kMotorLength, weights},
      {&kBitToSensor, weights},
      {&kActivity, weights},
      {&kItemLength, Click("SpinButton1Up")},
      {&kItemLength, Click("SpinButton1Down")},
      {&kItemLength, logo},
      {&kBitToSensor, logo},
      {&kActivity, Click("StatusBar2")},
      {&kActivity, Click("Label3(21)")},
      {&kDayCost, Click("Label1(22)")},
      {&kDayCost, Click("Label1(21)")},
      {&kJobCost, Click("Label1(10)")},
      {&kJobCost, Click("Label9")},
      {&kItemLength, Tab("BHA INFO", JobWindow::MainTabs, JobWindow::BhaInfo)},
      {&kItemLength, Tab("DAILY ITEMS", JobWindow::MainTabs, JobWindow::DailyItems)},
      {&kBitToSensor, Tab("BIT DATA", JobWindow::BhaTabs, 1)},
      {&kBitToSensor, Tab("BHA ITEMS", JobWindow::MainTabs, JobWindow::BhaItems)},
      {&kDayCost, Tab("Date/Info", JobWindow::DailyTabs, 0)},
      {&kJobCost, Tab("MEASUREMENT UNITS", JobWindow::JobTabs, 2)},
      {&kActivity, Tab("REPORTS", JobWindow::MainTabs, JobWindow::Reports)},
      {&kCompany, Shortcut("Alt+U", Qt::Key_U)},
      {&kCompany, Shortcut("Alt+F", Qt::Key_F)},
      {&kItemLength, Shortcut("Alt+F", Qt::Key_F)},
  };
  for (const Command& m : menus) cases.push_back({&kItemLength, m});
  cases.push_back({&kBitToSensor, Menu("mfile", "ALTHD")});
  cases.push_back({&kBitToSensor, Menu("mReports", "mnuReportTolvin")});
  // The calendar takes the focus: the day's field is left the ordinary way.
  cases.push_back({&kDayField,
                   {"calendar",
                    [](JobWindow& w) {
                      auto* calendar = w.dayPage()->calendar();
                      ASSERT_TRUE(calendar->isVisible());
                      auto* view = calendar->findChild<QAbstractItemView*>();
                      ASSERT_NE(view, nullptr);
                      // 6 March, which has its day record, clicked.
                      const QAbstractItemModel* m = view->model();
                      QModelIndex at;
                      bool inMonth = false;
                      for (int r = 0; r < m->rowCount() && !at.isValid(); ++r)
                        for (int k = 0; k < m->columnCount() && !at.isValid(); ++k) {
                          const QString day = m->index(r, k).data().toString();
                          if (day == QLatin1String("1")) inMonth = true;
                          if (inMonth && day == QLatin1String("6")) at = m->index(r, k);
                        }
                      ASSERT_TRUE(at.isValid());
                      QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(at).center());
                      settle();
                    },
                    true}});

  for (const Case& c : cases) {
    const std::string what = std::string(c.edit->name) + " / " + c.command.name;
    SCOPED_TRACE(what);
    box_ = nullptr;
    JobWindow* w = openEdit(*c.edit);
    ASSERT_NE(w, nullptr) << why_.toStdString() << messages().join("\n").toStdString();
    const qint64 own = rowIdOf(*c.edit);
    const auto before = rowsOfJob();

    c.command.run(*w);
    // A text box still shown holds the value typed into it.
    if (box_ && box_->isVisible() && !c.command.movesRecord) {
      EXPECT_EQ(Val(box_->text()), Val(QString::fromLatin1(c.edit->typed))) << box_->text().toStdString();
    }
    // A turn to another page, or a command that reads the job's rows, has stored it already.
    if (c.command.storesFirst) {
      const QVariant now = storedOf(*c.edit);
      if (Val(QString::fromLatin1(c.edit->typed)) != 0)
        EXPECT_DOUBLE_EQ(now.toDouble(), Val(QString::fromLatin1(c.edit->typed))) << "not stored before the command";
      else EXPECT_EQ(now.toString(), QString::fromLatin1(c.edit->typed)) << "not stored before the command";
    }
    // What is still pending is saved as the window's close saves it.
    if (JobWindow* still = editor::CurrentJobWindow()) {
      EXPECT_TRUE(still->savePendingEdits());
    }
    settle();

    const QVariant stored = storedOf(*c.edit);
    if (Val(QString::fromLatin1(c.edit->typed)) != 0)
      EXPECT_DOUBLE_EQ(stored.toDouble(), Val(QString::fromLatin1(c.edit->typed)));
    else EXPECT_EQ(stored.toString(), QString::fromLatin1(c.edit->typed));
    const auto after = rowsOfJob();
    for (const auto& [table, rows] : before)
      for (const auto& [id, fields] : rows) {
        if (table == QLatin1String(c.edit->table) && id == own) continue;
        const auto t = after.find(table);
        ASSERT_NE(t, after.end());
        const auto r = t->second.find(id);
        ASSERT_NE(r, t->second.end()) << table.toStdString() << " row " << id << " is gone";
        QStringList changed;
        for (int i = 0; i < fields.size() && i < r->second.size(); ++i)
          if (r->second[i] != fields[i]) changed << fields[i] + QStringLiteral(" -> ") + r->second[i];
        EXPECT_TRUE(changed.isEmpty()) << table.toStdString() << " row " << id << ": "
                                       << changed.join(", ").toStdString();
      }
    for (const auto& [table, rows] : after) EXPECT_EQ(rows.size(), before.at(table).size()) << table.toStdString();
    if (::testing::Test::HasFailure()) break;
    restore(*c.edit);
  }
}
