// Rig inventory entry against a fixture job database: the rows of one job and group, a new
// tool's job, the tool-type list by group with the pipe headings in the job's units, the key
// filters, and the lookup editors opened from it leaving it usable.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include "assets/RigInventoryWindow.h"
#include "core/db/Database.h"
#include "core/schema/Template.h"
#include "core/session/Session.h"
#include "core/units/UnitSet.h"
#include "platform/Dialogs.h"
#include "tests/assets/AssetsFixture.h"
#include "tests/support/OwnFolder.h"
#include "ui/grid/DropDown.h"

using namespace kelvane;
using namespace kelvane::assets;
using platform::Dialogs;

namespace {

// The rows are picked to fail a loose filter: M-3 belongs to another job, and X-1 and DP-1 to
// other groups, so of five inventory rows only M-1 and M-2 match job J1 and group MWD. The DELETEs
// leave the two lookup tables with just the rows given here, and the pipes go in unsorted so that
// a sorted list can be told from insertion order.
const char* kRows = R"SQL(
INSERT INTO TBLJOBINVENTORY ([JOBID], [Tool Group], [Serial Number]) VALUES ('J1', 'MWD', 'M-1');
INSERT INTO TBLJOBINVENTORY ([JOBID], [Tool Group], [Serial Number]) VALUES ('J1', 'MWD', 'M-2');
INSERT INTO TBLJOBINVENTORY ([JOBID], [Tool Group], [Serial Number]) VALUES ('J2', 'MWD', 'M-3');
INSERT INTO TBLJOBINVENTORY ([JOBID], [Tool Group], [Serial Number]) VALUES ('J1', 'Motor', 'X-1');
INSERT INTO TBLJOBINVENTORY ([JOBID], [Tool Group], [Serial Number]) VALUES ('J1', 'Drill Pipe', 'DP-1');
DELETE FROM TBKTBLTOOLGROUPS;
INSERT INTO TBKTBLTOOLGROUPS ([Tool Group], [Type]) VALUES ('MWD', 'Pulser');
INSERT INTO TBKTBLTOOLGROUPS ([Tool Group], [Type]) VALUES ('MWD', 'Gamma');
INSERT INTO TBKTBLTOOLGROUPS ([Tool Group], [Type]) VALUES ('Motor', 'Steerable');
DELETE FROM tbkDrillPipe;
INSERT INTO tbkDrillPipe ([Size], [Grade], [Nominal Weight], [Actual Weight2]) VALUES ('5', 'S', 19.5, 30);
INSERT INTO tbkDrillPipe ([Size], [Grade], [Nominal Weight], [Actual Weight2]) VALUES ('3 1/2', 'G', 13.3, 20);
INSERT INTO tbkDrillPipe ([Size], [Grade], [Nominal Weight], [Actual Weight2]) VALUES ('5', 'E', 19.5, 29)
)SQL";

struct InventoryFixture : kelvane::test::JobDatabaseTest {
  void SetUp() override {
    JobDatabaseTest::SetUp();
    // Standard rows go in before kRows, because the DELETEs in kRows must also clear whatever
    // these put into the two lookup tables.
    schema::InsertStandardRows(fx.db());
    fx.exec(QString::fromLatin1(kRows));
    // load() is given a tool group and no job; the job comes from the session, so this has to be
    // set before a window loads.
    session().context.CurrentJobID = QStringLiteral("J1");
    // A reference, so the labels change in the shared set itself and not in a copy. WEIGHT and
    // LENGTH together make the pipe heading "kg/m", and OD makes "mm".
    units::UnitSet& u = units::UnitSets()[1];
    u.SetUnitLabel(units::Quantity::WEIGHT, QStringLiteral("kg"));
    u.SetUnitLabel(units::Quantity::LENGTH, QStringLiteral("m"));
    u.SetUnitLabel(units::Quantity::OD, QStringLiteral("mm"));
    u.SetUnitLabel(units::Quantity::ID, QStringLiteral("mm"));
  }
  // Reads the list's data source row by row in its own order, so a comparison with the result
  // checks the sorting as well as the contents.
  static QStringList listValues(grid::DropDown& list, const QString& field) {
    QStringList out;
    data::DataSource* s = list.dataSource();
    for (int r = 0; r < s->recordCount(); ++r) out << s->valueAt(r, s->fieldIndex(field)).toString();
    return out;
  }
};

}  // namespace

TEST_F(InventoryFixture, ListsTheJobsToolsOfTheGroupAndAddsToTheJob) {
  RigInventoryWindow w;
  w.load(QStringLiteral("MWD"));
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Adding to the Inventory of MWD on rigsite"));
  EXPECT_EQ(w.grid()->caption(), QStringLiteral("Inventory of MWD"));
  ASSERT_EQ(w.grid()->recordCount(), 2);
  EXPECT_EQ(w.grid()->cellTextAt(0, w.grid()->columnIndex(QStringLiteral("Serial Number"))), QStringLiteral("M-1"));
  // Addressed by position, so a column inserted before it or moved past it fails here.
  EXPECT_EQ(w.grid()->column(6)->caption(), QStringLiteral("ID [Fract. OK]"));
  EXPECT_EQ(w.grid()->groupCaption(2), QStringLiteral("CONNECTIONS  (Use check  for PIN)"));

  // Rows count from 0, so with M-1 and M-2 in rows 0 and 1 the index recordCount(), here 2, is one
  // past the last record.
  w.grid()->setRow(w.grid()->recordCount());  // the add row
  // Only the serial number is typed. The job and the group of the new row have to be supplied by
  // the window.
  ASSERT_TRUE(w.grid()->setCell(QStringLiteral("Serial Number"), QStringLiteral("M-9")));
  ASSERT_TRUE(w.grid()->commitRow()) << w.grid()->lastError().toStdString();
  // Asks the database and not the grid, which proves that the row was stored and with which job
  // and group.
  EXPECT_EQ(db::Scalar(fx.db(), QStringLiteral("SELECT JOBID || '/' || [Tool Group] FROM TBLJOBINVENTORY "
                                               "WHERE [Serial Number] = 'M-9'"))
                .toString(),
            QStringLiteral("J1/MWD"));

  const QString shots = QString::fromLocal8Bit(qgetenv("KELVANE_SCREENSHOTS"));
  if (!shots.isEmpty()) {
    w.show();
    // Lets the pending layout and paint events run, so that the picture shows the finished window.
    QApplication::processEvents();
    w.grab().save(shots + QStringLiteral("/rig-inventory.png"));
  }
}

TEST_F(InventoryFixture, ToolTypesFollowTheRowsGroup) {
  RigInventoryWindow w;
  w.load(QStringLiteral("MWD"));
  w.show();
  const int type = w.grid()->columnIndex(QStringLiteral("Tool Type"));
  w.grid()->setRow(0);
  // Entering the Tool Type cell of an MWD row is what the list is checked after; Motor's
  // "Steerable" must not be in it.
  w.grid()->setCol(type);
  QApplication::processEvents();
  EXPECT_EQ(listValues(*w.toolTypeList(), QStringLiteral("TYPE")), (QStringList{"Pulser", "Gamma"}));

  // A drill-pipe row: the catalogue by size and metric weight, headings in the job's units.
  w.grid()->setRow(w.grid()->recordCount());
  // The window was loaded for MWD, but this row says Drill Pipe: the list has to follow the row's
  // own group.
  ASSERT_TRUE(w.grid()->setCell(QStringLiteral("Tool Group"), QStringLiteral("Drill Pipe")));
  // Going to column 0 and back enters Tool Type anew, now that the row's group has changed.
  w.grid()->setCol(0);
  w.grid()->setCol(type);
  grid::DropDown& list = *w.toolTypeList();
  EXPECT_EQ(list.dataField(), QStringLiteral("SIZE"));
  EXPECT_EQ(listValues(list, QStringLiteral("Size")), (QStringList{"3 1/2", "5", "5"}));
  // Inserted as S, G, E. Size puts G (3 1/2) first; both 5s have nominal weight 19.5, and the
  // actual weight 29 of E comes before the 30 of S.
  EXPECT_EQ(listValues(list, QStringLiteral("Grade")), (QStringList{"G", "E", "S"}));
  // The \r breaks the heading into two lines, with the unit on the second.
  EXPECT_EQ(list.column(QStringLiteral("Actual Weight2"))->caption(), QStringLiteral("Actual Wt\rkg/m"));
  EXPECT_EQ(list.column(QStringLiteral("TJ OD2"))->caption(), QStringLiteral("TJ OD\rmm"));
  EXPECT_FALSE(list.column(QStringLiteral("Drift"))->visible());
  EXPECT_TRUE(list.column(QStringLiteral("Min OD2"))->visible());
  // Drops the half-filled row, which has a group and no serial number, before the window goes
  // away.
  w.grid()->cancelRow();
}

TEST_F(InventoryFixture, KeyFilters) {
  RigInventoryWindow w;
  w.load(QStringLiteral("MWD"));
  // One key press: kept tells whether the column's filter lets it through. The slash must pass in
  // the fraction columns, where sizes such as 3 1/2 are typed, while letters are refused.
  struct Case {
    const char* column;
    int key;
    bool kept;
  } cases[] = {{"Length", 'a', false}, {"Weight", 'x', false},      {"Length", '7', true},
               {"ODFrac", '/', true},  {"Stab ODFrace", '/', true}, {"ODFrac", 'q', false}};
  for (const Case& c : cases) {
    const grid::KeyFilter& f = w.grid()->column(QString::fromLatin1(c.column))->keyFilter();
    ASSERT_TRUE(f.isSet()) << c.column;
    // The filter changes its argument in place, so it gets a copy; a key it refuses comes back as
    // 0.
    int key = c.key;
    f.filter(key);
    EXPECT_EQ(key != 0, c.kept) << c.column << " " << char(c.key);
  }
}

TEST_F(InventoryFixture, ConnectionsEditorLeavesTheWindowUsable) {
  QWidget jobWindow;
  jobWindow.show();
  // Both start false, so the checks at the end also fail if the timer callbacks never reach the
  // point of setting them.
  bool inventoryDisabledMeanwhile = false, jobDisabledMeanwhile = false;
  // Queued before ADDTOINVENTORY, since that call returns only after the window is closed; the
  // callback runs inside the window's modal event loop.
  QTimer::singleShot(0, [&] {
    auto* w = qobject_cast<RigInventoryWindow*>(QApplication::activeModalWidget());
    ASSERT_NE(w, nullptr);
    jobDisabledMeanwhile = !jobWindow.isEnabled();
    // Queued ahead of editColumnLookup for the same reason: the editor is modal too, and this
    // callback is what closes it.
    QTimer::singleShot(0, [&, w] {
      QWidget* editor = QApplication::activeModalWidget();
      ASSERT_NE(editor, nullptr);
      EXPECT_EQ(editor->objectName(), QStringLiteral("Form14"));
      inventoryDisabledMeanwhile = !w->isEnabled();
      editor->close();
    });
    w->grid()->setRow(0);
    w->editColumnLookup(w->grid()->columnIndex(QStringLiteral("Top Connection")));
    // The editor has closed by now, and the window beneath it must take input again.
    EXPECT_TRUE(w->isEnabled());
    w->close();
  });
  ADDTOINVENTORY(&jobWindow, QStringLiteral("MWD"));
  EXPECT_TRUE(jobDisabledMeanwhile);
  EXPECT_TRUE(inventoryDisabledMeanwhile);
  EXPECT_TRUE(jobWindow.isEnabled());
}

// The window as the job window opens it: the record navigator directly under the grid, as
// wide as it, captioned "Rig Inventory", moves the grid's current row.
TEST_F(InventoryFixture, TheRecordNavigatorUnderTheGridIsCaptionedRigInventory) {
  QWidget jobWindow;
  jobWindow.show();
  bool opened = false;
  QTimer::singleShot(0, [&] {
    auto* w = qobject_cast<RigInventoryWindow*>(QApplication::activeModalWidget());
    ASSERT_NE(w, nullptr);
    opened = true;
    // A failed ASSERT returns from the lambda at once. The guard closes the window on that path
    // too; left open, it would keep ADDTOINVENTORY from returning.
    const auto closeAtEnd = qScopeGuard([w] { w->close(); });
    QApplication::processEvents();
    auto* navigator = w->findChild<QWidget*>(QStringLiteral("RigInventoryNavigator"));
    ASSERT_NE(navigator, nullptr);
    QList<QLabel*> captions;
    // Labels without text are passed over; exactly one with text may remain.
    for (QLabel* l : navigator->findChildren<QLabel*>())
      if (!l->text().isEmpty()) captions << l;
    ASSERT_EQ(captions.size(), 1);
    EXPECT_EQ(captions[0]->text(), QStringLiteral("Rig Inventory"));
    EXPECT_TRUE(captions[0]->isVisible());
    const QRect grid = w->grid()->geometry();
    const QRect bar = navigator->geometry();
    EXPECT_EQ(bar.left(), grid.left());
    EXPECT_EQ(bar.width(), grid.width());
    // QRect::bottom() is top + height - 1, hence the + 1: a grid of height 100 at top 0 has bottom
    // 99, and the bar may start from 98 to 102.
    EXPECT_NEAR(bar.top(), grid.bottom() + 1, 2);
    w->grab().save(kelvane::test::ShotPath(QStringLiteral("rig-inventory-navigator.png")));

    // Its arrows move the grid: last, then first again.
    ASSERT_EQ(w->grid()->recordCount(), 2);
    // Starts on the first row, so that the click on ">|" has to move the grid to be seen.
    w->grid()->setRow(0);
    QPushButton* last = nullptr;
    QPushButton* first = nullptr;
    for (QPushButton* b : navigator->findChildren<QPushButton*>()) {
      if (b->text() == QLatin1String(">|")) last = b;
      if (b->text() == QLatin1String("|<")) first = b;
    }
    ASSERT_TRUE(last && first);
    QTest::mouseClick(last, Qt::LeftButton);
    EXPECT_EQ(w->grid()->row(), 1);
    QTest::mouseClick(first, Qt::LeftButton);
    EXPECT_EQ(w->grid()->row(), 0);
  });
  ADDTOINVENTORY(&jobWindow, QStringLiteral("MWD"));
  EXPECT_TRUE(opened);
}
