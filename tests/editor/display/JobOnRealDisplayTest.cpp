// The start window and the job window on a real X server, driven by mouse through the server:
// a metric job opened with a click on "Go to Selected Job", the activation the server hands
// between the windows (and to another program's window and back), the return to the start
// window and the job opened again. Every window shows and writes the job in its own units; the
// opened job window is the active one, its first field ready for the keys typed next.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabBar>
#include <QTableView>

#include "core/units/UnitSet.h"
#include "core/units/Units.h"
#include "editor/bha/StringFigures.h"
#include "tests/editor/frame/EditorFixture.h"
#include "tests/support/RealDisplay.h"
#include "ui/grid/DataGrid.h"

using namespace kelvane;
using namespace kelvane::test;
using editor::JobWindow;

namespace {

class JobOnRealDisplay : public EditorTest {
 protected:
  void SetUp() override {
    KELVANE_REQUIRE_REAL_DISPLAY();
    EditorTest::SetUp();
    InsertToolGroups(db());
    setting(QStringLiteral("JOBID"), QStringLiteral("A-100"));
    shown_ = true;
  }
  void TearDown() override {
    if (shown_) EditorTest::TearDown();
  }

  // Job A-100 in the units of the system "SII" (metres, millimetres, kilograms), with a
  // collar and a sub on its BHA 2 (and the item of `extraItem`) whose dry weights are stored as
  // the job's units give them.
  void makeMetric(const char* extraItem = nullptr) {
    QSqlDatabase d = db();
    GiveJobStandardUnits(d, QStringLiteral("A-100"), QStringLiteral("SII"));
    db::Exec(d,
             "INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No], [Cost Group], [Tool Type], [Serial Number], "
             "ODFrac, IDFrac, Length) VALUES ('A-100', 2, 1, 'DC', 'Collar', 'C-1', '171.45', '71.44', 9.14)");
    db::Exec(d,
             "INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No], [Cost Group], [Tool Type], [Serial Number], "
             "ODFrac, IDFrac, Length) VALUES ('A-100', 2, 2, 'Subs', 'X-Over', 'S-1', '165.1', '71.44', 0.91)");
    if (extraItem) db::Exec(d, QString::fromLatin1(extraItem));
    Session& s = session();
    s.context.JobDatabasePath = dbPath;
    s.context.CurrentJobID = QStringLiteral("A-100");
    units::LoadJobUnits();
    bha::FillDrillPipe(d, QStringLiteral("A-100"), 2, 0);
    metricWeights_ = storedWeights();
    ASSERT_EQ(metricWeights_.size(), extraItem ? 3 : 2);
    // The program starts with no job's units in hand.
    ResetSession();
  }

  QList<double> storedWeights() const {
    QList<double> weights;
    QSqlQuery q = db::Exec(db(),
                           "SELECT [Dry Weight] FROM tblBHAitems WHERE [Job no ID] = 'A-100' AND [BHA #] = 2 "
                           "ORDER BY [Item No]");
    while (q.next()) weights << q.value(0).toDouble();
    return weights;
  }

  // The start window as start-up shows it; the user clicks "Go to Selected Job". The job
  // window, once it is shown.
  JobWindow* goToSelectedJob(QWidget& start) {
    auto* go = start.findChild<QPushButton*>(QStringLiteral("SSCommand1(0)"));
    if (!go || !x::Click(go)) return nullptr;
    if (!x::WaitFor([] { return editor::CurrentJobWindow() && editor::CurrentJobWindow()->isVisible(); }))
      return nullptr;
    return editor::CurrentJobWindow();
  }

  static bool clickTab(JobWindow* w, int tabControl, int page) {
    QTabBar* bar = w->tabs(tabControl)->tabBar();
    return x::Click(bar, bar->tabRect(page).center()) &&
           x::WaitFor([w, tabControl, page] { return w->tabs(tabControl)->currentIndex() == page; });
  }

  // What the job window shows of the units on BHA ITEMS, and what the session holds.
  static void expectMetric(JobWindow* w, const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(units::UnitSets()[1].UnitLabel(units::Quantity::LENGTH), "m");
    EXPECT_EQ(units::UnitSets()[1].UnitLabel(units::Quantity::WEIGHT), "Kg");
    auto* items = w->findChild<grid::DataGrid*>("SSDBGrid4(6)");
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->column("Length")->caption(), "Length\r\n(m)");
    EXPECT_EQ(items->column("IDFrac")->caption(), "I.D.\r\n(mm)");
    const QString weights = w->findChild<QLabel*>("StatusBar1Panel4")->text();
    EXPECT_TRUE(weights.contains(" Kg -> ") && weights.contains("Metric Tons")) << weights.toStdString();
  }

  QList<double> metricWeights_;
  bool shown_ = false;
};

}  // namespace

TEST_F(JobOnRealDisplay, AMetricJobKeepsItsUnitsThroughEveryActivation) {
  makeMetric();
  jobs::StartWindow& start = load();
  ASSERT_TRUE(loaded);
  start.setGeometry(0, 0, 1300, 900);
  start.show();

  JobWindow* w = goToSelectedJob(start);
  ASSERT_NE(w, nullptr) << messages().join("\n").toStdString();
  ASSERT_TRUE(clickTab(w, JobWindow::MainTabs, JobWindow::BhaItems));
  EXPECT_TRUE(x::WaitActive(w));
  expectMetric(w, "opened from the start window");
  EXPECT_EQ(storedWeights(), metricWeights_) << "the visit rewrote the weights";

  // Another program takes the focus, the user clicks back into the job window.
  {
    x::OtherClientWindow other;
    ASSERT_TRUE(other.takeFocus());
    ASSERT_TRUE(clickTab(w, JobWindow::MainTabs, JobWindow::BhaInfo));
    ASSERT_TRUE(x::WaitActive(w));
  }
  ASSERT_TRUE(clickTab(w, JobWindow::MainTabs, JobWindow::BhaItems));
  expectMetric(w, "after another program had the focus");

  // Back to the start window and the job again.
  ASSERT_TRUE(clickTab(w, JobWindow::MainTabs, JobWindow::JobInfo));
  ASSERT_TRUE(x::Click(w->findChild<QPushButton*>(QStringLiteral("Command1(0)"))));
  ASSERT_TRUE(x::WaitFor([&start] { return start.isVisible(); }));
  w = goToSelectedJob(start);
  ASSERT_NE(w, nullptr) << messages().join("\n").toStdString();
  ASSERT_TRUE(clickTab(w, JobWindow::MainTabs, JobWindow::BhaItems));
  EXPECT_TRUE(x::WaitActive(w));
  expectMetric(w, "opened again");
  EXPECT_EQ(storedWeights(), metricWeights_) << "the visits rewrote the weights";
  EXPECT_EQ(messages(), QStringList());
}

// A message the job window shows as it opens (an item's diameter it cannot read) runs while the
// start window is still on the screen, and the activation the click asked for reaches the start
// window then: the job's units are kept all the same.
TEST_F(JobOnRealDisplay, AMessageAtTheOpeningLeavesTheJobItsUnits) {
  makeMetric(
      "INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No], [Cost Group], [Tool Type], [Serial Number], "
      "ODFrac, IDFrac, Length) VALUES ('A-100', 2, 3, 'Subs', 'Saver', 'S-2', '165.1 1/2', '71.44', 0.5)");
  jobs::StartWindow& start = load();
  ASSERT_TRUE(loaded);
  start.setGeometry(0, 0, 1300, 900);
  start.show();
  x::ShownMessageBoxes boxes;
  JobWindow* w = goToSelectedJob(start);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(boxes.texts, QStringList({"An ID or OD in the BHA is not formatted correctly.Please fix."}));
  ASSERT_TRUE(x::WaitFor([w] { return w->tabs(JobWindow::MainTabs)->currentIndex() == JobWindow::BhaItems; }));
  ASSERT_TRUE(clickTab(w, JobWindow::MainTabs, JobWindow::BhaInfo));
  ASSERT_TRUE(clickTab(w, JobWindow::MainTabs, JobWindow::BhaItems));
  expectMetric(w, "after the message");
  EXPECT_EQ(storedWeights(), metricWeights_) << "the visit rewrote the weights";
}

// The job window that "Go to Selected Job" opens takes the activation from the start window,
// with its first field, the job's company, ready for typing: the keys the user types before
// any click go into that field.
TEST_F(JobOnRealDisplay, TheOpenedJobWindowIsActiveWithItsFirstFieldReadyForTyping) {
  jobs::StartWindow& start = load();
  ASSERT_TRUE(loaded);
  start.setGeometry(0, 0, 1300, 900);
  start.show();
  ASSERT_TRUE(x::Activate(&start));
  JobWindow* w = goToSelectedJob(start);
  ASSERT_NE(w, nullptr) << messages().join("\n").toStdString();
  auto* company = w->findChild<QLineEdit*>(QStringLiteral("vtext1(0)"));
  ASSERT_NE(company, nullptr);
  EXPECT_TRUE(x::WaitFor([w] { return w->isActiveWindow(); })) << "the job window never became active";
  EXPECT_TRUE(x::WaitFor([company] { return company->hasFocus(); })) << "the first field has no focus";
  ASSERT_TRUE(x::KeyClick(Qt::Key_End));
  ASSERT_TRUE(x::TypeText(QStringLiteral(" Co")));
  EXPECT_EQ(company->text(), QStringLiteral("Acme Drilling Co"));
  EXPECT_EQ(messages(), QStringList());
}

// BHA ITEMS: row 3's Length typed, the cell not left, then a click on the weight panel in the
// status bar (a label: the focus stays in the cell's editor). The typed length is the third
// item's, the bit keeps its own; the same for Bit to Sensor on BHA INFO's SUMMARY.
TEST_F(JobOnRealDisplay, AClickOnTheWeightPanelStoresTheTypedValueOnItsOwnRow) {
  QSqlDatabase d = db();
  const char* items[] = {"(1, 'Bits', 'PDC bit', '8 1/2', '0', 1.05)", "(2, 'Motors', 'Motor', '6 3/4', '3', 25.6)",
                         "(3, 'MWD', 'MWD collar', '6 3/4', '2 13/16', 31.2)"};
  for (const char* row : items)
    db::Exec(d, QStringLiteral("INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No], [Cost Group], "
                               "[Description], ODFrac, IDFrac, Length) VALUES ('A-100', 2, ") +
                    QString::fromLatin1(row).mid(1));
  const auto lengths = [this] {
    QList<double> all;
    QSqlQuery q = db::Exec(db(),
                           "SELECT Length FROM tblBHAitems WHERE [Job no ID] = 'A-100' AND [BHA #] = 2 "
                           "ORDER BY [Item No]");
    while (q.next()) all << q.value(0).toDouble();
    return all;
  };
  jobs::StartWindow& start = load();
  ASSERT_TRUE(loaded);
  start.setGeometry(0, 0, 1300, 900);
  start.show();
  JobWindow* w = goToSelectedJob(start);
  ASSERT_NE(w, nullptr) << messages().join("\n").toStdString();
  ASSERT_TRUE(x::WaitActive(w));
  ASSERT_TRUE(clickTab(w, JobWindow::MainTabs, JobWindow::BhaItems));
  auto* grid = w->findChild<grid::DataGrid*>("SSDBGrid4(6)");
  auto* panel = w->findChild<QLabel*>("StatusBar1Panel4");
  ASSERT_TRUE(grid && panel);

  // Row 3's Length: a click on the cell, the new length typed, and the panel clicked.
  QTableView* view = grid->view();
  const QModelIndex cell = view->model()->index(2, grid->columnIndex("Length"));
  ASSERT_TRUE(x::Click(view->viewport(), view->visualRect(cell).center()));
  ASSERT_TRUE(x::WaitFor([grid] { return grid->row() == 2 && grid->view()->hasFocus(); }));
  ASSERT_TRUE(x::TypeText(QStringLiteral("33.3")));
  ASSERT_TRUE(x::WaitFor([grid] { return grid->isEditing(); }));
  ASSERT_TRUE(x::Click(panel));
  ASSERT_TRUE(x::WaitFor([grid] { return !grid->isEditing(); })) << "the editor stayed open over the reload";
  EXPECT_EQ(grid->cellTextAt(0, grid->columnIndex("Length")).toDouble(), 1.05);
  EXPECT_EQ(grid->cellTextAt(2, grid->columnIndex("Length")).toDouble(), 33.3);
  ASSERT_TRUE(w->savePendingEdits());
  EXPECT_EQ(lengths(), QList<double>({1.05, 25.6, 33.3}));

  // Bit to Sensor on BHA INFO's SUMMARY, typed and the panel clicked.
  ASSERT_TRUE(clickTab(w, JobWindow::MainTabs, JobWindow::BhaInfo));
  ASSERT_TRUE(clickTab(w, JobWindow::BhaTabs, 0));
  auto* sensor = w->container(QStringLiteral("BhaSummaryPage"))->findChild<QLineEdit*>(QStringLiteral("Vtext3(20)"));
  ASSERT_NE(sensor, nullptr);
  ASSERT_TRUE(x::Click(sensor));
  ASSERT_TRUE(x::WaitFor([sensor] { return sensor->hasFocus(); }));
  ASSERT_TRUE(x::KeyClick(Qt::Key_End));
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(x::KeyClick(Qt::Key_Backspace));
  ASSERT_TRUE(x::TypeText(QStringLiteral("52.3")));
  ASSERT_TRUE(x::WaitFor([sensor] { return sensor->text() == QLatin1String("52.3"); }));
  ASSERT_TRUE(x::Click(panel));
  ASSERT_TRUE(x::WaitFor([this] {
    return db::Scalar(db(), "SELECT [Bit to Sensor] FROM tblBHAINFO WHERE [Job no ID] = 'A-100' AND [BHA #] = 2")
               .toDouble() == 52.3;
  })) << sensor->text().toStdString();
  EXPECT_EQ(sensor->text().toDouble(), 52.3) << "the box lost what was typed";
  EXPECT_TRUE(sensor->hasFocus()) << "the box lost the keys typed next";
  EXPECT_EQ(lengths(), QList<double>({1.05, 25.6, 33.3}));
  EXPECT_EQ(messages(), QStringList());
}
