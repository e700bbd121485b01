// The lookup and catalogue editors against a fixture job database: their captions and
// rows, the manufacturers' group, the nominal-size check boxes, who is enabled when an
// editor closes, the catalogue refresh, and a save that fails as the window closes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "assets/TableEditor.h"
#include "core/db/Database.h"
#include "core/schema/Template.h"
#include "core/session/Session.h"
#include "core/units/UnitSet.h"
#include "platform/Dialogs.h"
#include "tests/assets/AssetsFixture.h"
#include "ui/grid/DataGrid.h"

using namespace kelvane;
using namespace kelvane::assets;
using platform::Dialogs;

namespace {

// Exercises the lookup editors from creation to close: tests set them up, show them, type into
// their grids, close them, then check the tables and which windows are enabled. These rows keep
// the expected counts small, and tests compare whole-table counts with them. The -1 and 0 in
// tbkcategorysizes become a ticked and an unticked box. The pipe rows leave the columns ending in
// 2 unset, so values found there later come from the refresh on close.
const char* kRows = R"SQL(
INSERT INTO TBKGROUPMFGLOOKUP ([TOOL GROUP], [MFG]) VALUES ('Motor', 'Acme');
INSERT INTO TBKGROUPMFGLOOKUP ([TOOL GROUP], [MFG]) VALUES ('Motor', 'Dyna');
INSERT INTO TBKGROUPMFGLOOKUP ([TOOL GROUP], [MFG]) VALUES ('MWD', 'Borel');
INSERT INTO tbkconn VALUES ('NC50', '4 1/2 IF');
INSERT INTO tbkconn VALUES ('NC38', '3 1/2 IF');
INSERT INTO tbkcategorysizes VALUES ('6 1/2', -1);
INSERT INTO tbkcategorysizes VALUES ('8', 0);
INSERT INTO tbkcostgroup VALUES ('Motors');
INSERT INTO tbkcostgroup VALUES ('MWD');
INSERT INTO tbkDrillPipe ([Size], [Grade], [Nominal Weight], [Actual Weight], [TJ OD], [Pipe ID], [Min OD]) VALUES ('5', 'S', 19.5, 22.6, 6.625, 4.276, 6.5);
INSERT INTO tbkDrillPipe ([Size], [Grade], [Nominal Weight], [Actual Weight], [TJ OD], [Pipe ID], [Min OD]) VALUES ('3 1/2', 'G', 13.3, 14.7, 4.75, 2.764, 4.5);
INSERT INTO tbkHWDP ([Size], [Grade], [Nominal Weight], [Actual Weight], [TJ OD], [Pipe ID], [Min OD]) VALUES ('5', 'HW', 49.3, 50.1, 6.5, 3.0, 6.25)
)SQL";

struct EditorFixture : kelvane::test::JobDatabaseTest {
  void SetUp() override {
    JobDatabaseTest::SetUp();
    fx.exec(QString::fromLatin1(kRows));
  }
  // Some editor work waits for the event loop after show, so tests call this before looking at the
  // result.
  static void settle() { QApplication::processEvents(); }
  // Types into a cell of the editor's grid and commits it.
  static void type(grid::DataGrid& g, int row, int col, const QString& text) {
    // Passing recordCount() as the row addresses the blank line below the last record, which
    // starts a new one.
    g.setRow(row);
    g.setCol(col);
    g.editCell();
    auto* e = qobject_cast<QLineEdit*>(g.cellEditor());
    // A failed ASSERT returns from this helper only, and the calling test carries on.
    ASSERT_NE(e, nullptr);
    e->setText(text);
    // QLineEdit::setText resets this flag, so it is set by hand to make the text count as typed.
    e->setModified(true);
    // Commits the cell, not the record: a value the database refuses passes here and fails when
    // the editor closes.
    ASSERT_TRUE(g.commitCell());
  }
};

// Reads the text as displayed, row by row in grid order, so comparisons also check the sorting.
QStringList columnTexts(const grid::DataGrid& g, int col) {
  QStringList out;
  for (int r = 0; r < g.recordCount(); ++r) out << g.cellTextAt(r, col);
  return out;
}

}  // namespace

TEST_F(EditorFixture, ManufacturersOfOneGroup) {
  auto editor = CreateManufacturersEditor(nullptr, QStringLiteral("Motor"));
  editor->show();
  EXPECT_EQ(editor->objectName(), QStringLiteral("Form13"));
  EXPECT_EQ(editor->windowTitle(), QStringLiteral("Motor"));
  grid::DataGrid& g = *editor->grid();
  EXPECT_EQ(g.caption(), QStringLiteral("Manufacturers of Motor"));
  // Borel belongs to the MWD group and must not appear.
  EXPECT_EQ(columnTexts(g, g.columnIndex(QStringLiteral("MFG"))),
            (QStringList{QStringLiteral("Acme"), QStringLiteral("Dyna")}));
  // A column can be found by its heading as well as by its field name, and both lead to the same
  // object.
  EXPECT_EQ(g.column(QStringLiteral("Manufacturer")), g.column(QStringLiteral("MFG")));

  // Both kinds of quote are used, so the value breaks any statement that does not escape it.
  type(g, g.recordCount(), g.columnIndex(QStringLiteral("MFG")), QStringLiteral("O'Hara \"Mud\" Motors"));
  // Only the manufacturer was typed; the editor filled in the group it was opened for.
  EXPECT_EQ(g.cell(QStringLiteral("TOOL GROUP")).toString(), QStringLiteral("Motor"));
  editor->accept();
  EXPECT_FALSE(editor->isVisible());
  EXPECT_EQ(stored(QStringLiteral("SELECT [TOOL GROUP] FROM TBKGROUPMFGLOOKUP WHERE MFG = 'O''Hara \"Mud\" Motors'")),
            QStringLiteral("Motor"));
}

TEST_F(EditorFixture, FixedEditorCaptionsAndRows) {
  auto conn = CreateConnectionsEditor();
  EXPECT_EQ(conn->windowTitle(), QString());
  EXPECT_EQ(conn->grid()->caption(), QStringLiteral("Connections"));
  // The fixed editors have their rows as soon as they are created, unlike the generic one, which
  // waits until it is shown.
  EXPECT_EQ(conn->grid()->recordCount(), 2);
  EXPECT_EQ(conn->grid()->columnIndex(QStringLiteral("Equivalent Connection")), 1);

  auto pipe = CreateDrillPipeEditor();
  EXPECT_EQ(pipe->windowTitle(), QStringLiteral("Drill Pipe"));
  EXPECT_EQ(pipe->grid()->recordCount(), 2);
  EXPECT_EQ(pipe->grid()->columnCount(), pipe->dataSource()->fieldCount());  // all columns of the table
  EXPECT_GE(pipe->grid()->columnIndex(QStringLiteral("Nominal Weight2")), 0);

  auto hwdp = CreateHwdpEditor();
  EXPECT_EQ(hwdp->windowTitle(), QStringLiteral("HWDP"));
  EXPECT_EQ(hwdp->grid()->recordCount(), 1);
  EXPECT_TRUE(hwdp->dataSource()->canWrite());  // through the stored query
}

TEST_F(EditorFixture, GenericEditorQueriesWhenShownWithItsCheckBoxRule) {
  auto sizes = CreateLookupEditor();
  sizes->setFormCaption(QStringLiteral("Updating Lookup Table for Nominal Sizes"));
  sizes->setGridCaption(QStringLiteral("Nominal Sizes"));
  // Ordering by ftormeters puts -1 before 0, so '6 1/2' is row 0 and '8' is row 1 in the checks
  // below.
  sizes->setSQLStatement(QStringLiteral("Select * from tbkCategorysizes order by ftormeters,[nominal size]"));
  EXPECT_EQ(sizes->grid()->recordCount(), 0);  // nothing before it is shown
  sizes->show();
  settle();
  EXPECT_EQ(sizes->windowTitle(), QStringLiteral("Updating Lookup Table for Nominal Sizes"));
  EXPECT_EQ(sizes->grid()->caption(), QStringLiteral("Nominal Sizes"));
  EXPECT_EQ(sizes->grid()->recordCount(), 2);
  EXPECT_EQ(sizes->grid()->column(1)->style(), grid::ColumnStyle::CheckBox);
  EXPECT_EQ(sizes->grid()->column(0)->style(), grid::ColumnStyle::Edit);
  EXPECT_EQ(sizes->grid()->view()->model()->index(0, 1).data(Qt::CheckStateRole).toInt(), Qt::Checked);  // 6 1/2, -1
  EXPECT_EQ(sizes->grid()->view()->model()->index(1, 1).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);

  // A message box closing over it does not query again: the grid keeps its row.
  sizes->grid()->setRow(1);
  // Adds a third size behind the grid's back. If activation ran the query again, the count would
  // become 3 and the current row could move.
  fx.exec(QStringLiteral("INSERT INTO tbkcategorysizes VALUES ('9 1/2', 0)"));
  QEvent activate(QEvent::WindowActivate);
  QApplication::sendEvent(sizes.get(), &activate);
  EXPECT_EQ(sizes->grid()->recordCount(), 2);
  EXPECT_EQ(sizes->grid()->row(), 1);
  sizes->accept();

  auto costs = CreateLookupEditor();
  costs->setFormCaption(QStringLiteral("Updating Lookup Table for Cost Groups"));
  costs->setGridCaption(QStringLiteral("Cost Groups"));
  costs->setSQLStatement(QStringLiteral("Select * from tbkcostgroup ORDER BY [COST GROUP]"));
  costs->show();
  settle();
  // This order ignores case: compared byte by byte, 'W' (87) would come before 'o' (111) and put
  // MWD first.
  EXPECT_EQ(columnTexts(*costs->grid(), 0), (QStringList{QStringLiteral("Motors"), QStringLiteral("MWD")}));
  // The first column here is plain text, so the check box style is not given to every lookup
  // table.
  EXPECT_EQ(costs->grid()->column(0)->style(), grid::ColumnStyle::Edit);
  costs->accept();

  auto casing = CreateLookupEditor();
  casing->setWidthTwips(10000);
  casing->setGridWidthTwips(9500);
  casing->setSQLStatement(QStringLiteral("Select * from tbkcasing"));
  casing->show();
  settle();
  // A twip is 1/1440 inch, so at 96 dots per inch one pixel is 15 twips. The tolerance of 20
  // allows for rounding to a whole pixel.
  EXPECT_NEAR(grid::PixelsToTwips(casing->width(), casing.get()), 10000, 20);
  EXPECT_NEAR(grid::PixelsToTwips(casing->grid()->width(), casing.get()), 9500, 20);
  casing->accept();

  // A wrong statement: the database's message, an empty grid.
  auto wrong = CreateLookupEditor();
  wrong->setSQLStatement(QStringLiteral("Select * from tbknothing"));
  // Clears earlier messages so that exactly one, the database's own, is expected below.
  Dialogs::clearHistory();
  wrong->show();
  settle();
  EXPECT_EQ(wrong->grid()->recordCount(), 0);
  ASSERT_EQ(Dialogs::history().size(), 1);
  EXPECT_TRUE(Dialogs::history()[0].text.contains(QStringLiteral("tbknothing")));
  wrong->accept();
}

TEST_F(EditorFixture, ClosingEnablesTheWindowTheTableNames) {
  // The expected state of two windows after closing. When the job window is itself the caller,
  // both flags describe one widget and must agree.
  struct Case {
    EditorKind editor;
    CallerKind caller;
    bool callerEnabled;
    bool jobWindowEnabled;
  } cases[] = {
      {EditorKind::Manufacturers, CallerKind::AssetList, true, false},
      {EditorKind::Manufacturers, CallerKind::RigInventory, true, false},
      {EditorKind::Manufacturers, CallerKind::StartWindow, false, false},
      {EditorKind::Manufacturers, CallerKind::JobWindow, true, true},
      {EditorKind::Manufacturers, CallerKind::Other, false, false},
      {EditorKind::Connections, CallerKind::AssetList, true, false},
      {EditorKind::Connections, CallerKind::RigInventory, true, false},
      {EditorKind::Connections, CallerKind::StartWindow, false, true},
      {EditorKind::Connections, CallerKind::Other, false, true},
      {EditorKind::Generic, CallerKind::AssetList, true, false},
      {EditorKind::Generic, CallerKind::RigInventory, false, true},
      {EditorKind::Generic, CallerKind::StartWindow, false, false},
      {EditorKind::Generic, CallerKind::Other, false, true},
      {EditorKind::DrillPipe, CallerKind::AssetList, true, false},
      {EditorKind::DrillPipe, CallerKind::RigInventory, false, true},
      {EditorKind::HWDP, CallerKind::StartWindow, false, true},
      {EditorKind::HWDP, CallerKind::JobWindow, true, true},
  };
  // Unless it is the caller, this window is not passed to the editor, which has to find it on its
  // own.
  QWidget jobWindow;
  jobWindow.setObjectName(QStringLiteral("Form1"));
  for (const Case& c : cases) {
    QWidget other;
    QWidget* caller = c.caller == CallerKind::JobWindow ? &jobWindow : &other;
    other.setObjectName(WindowName(c.caller));
    // Both windows start disabled, so whichever is enabled afterwards was enabled by the closing
    // editor.
    jobWindow.setEnabled(false);
    caller->setEnabled(false);
    TableEditor editor(c.editor);
    // Leaves out the step that follows a save, so that the case covers only the enabling of
    // windows.
    editor.setAfterSave(nullptr);
    editor.setLookupCaller(caller, c.caller);
    editor.load();
    // The generic editor has no table of its own and needs a statement before it is shown; a bare
    // table name is accepted.
    if (c.editor == EditorKind::Generic) editor.setSQLStatement(QStringLiteral("tbkcostgroup"));
    editor.show();
    editor.reject();
    // Works out the case number from the element's address, so the loop variable must remain a
    // reference and not become a copy.
    const int n = static_cast<int>(&c - cases);
    EXPECT_EQ(caller->isEnabled(), c.callerEnabled) << "case " << n;
    EXPECT_EQ(jobWindow.isEnabled(), c.jobWindowEnabled) << "case " << n;
  }
}

TEST_F(EditorFixture, DrillPipeCatalogueRefreshesItsJobUnitColumnsOnClose) {
  // A reference, so the factors are written into the shared unit sets that the refresh uses.
  units::UnitSet& set = units::UnitSets()[1];
  set.SetFactor(units::Quantity::WEIGHT, 1.488164f);
  set.SetFactor(units::Quantity::LENGTH, 1.0f);
  set.SetFactor(units::Quantity::OD, 25.4f);
  set.SetFactor(units::Quantity::ID, 25.4f);
  auto pipe = CreateDrillPipeEditor();
  pipe->show();
  grid::DataGrid& g = *pipe->grid();
  const int size = g.columnIndex(QStringLiteral("Size"));
  // Searches for size 5 because the 3 1/2 pipe is in the table too and the sort order is not
  // assumed.
  int row = 0;
  while (row < g.recordCount() && g.cellTextAt(row, size) != QStringLiteral("5")) ++row;
  type(g, row, g.columnIndex(QStringLiteral("Nominal Weight")), QStringLiteral("20"));
  pipe->accept();
  // 20 times 1.488164 is 29.76328. The tolerance covers the factor being held as a float.
  EXPECT_NEAR(
      db::Scalar(fx.db(), QStringLiteral("SELECT [Nominal Weight2] FROM tbkDrillPipe WHERE Size = '5'")).toDouble(),
      20 * 1.488164, 1e-3);
  // TJ OD was not edited, yet its converted column is filled: 6.625 times 25.4 is 168.275, stored
  // as 168.3.
  EXPECT_EQ(stored(QStringLiteral("SELECT [TJ OD2] FROM tbkDrillPipe WHERE Size = '5'")), QStringLiteral("168.3"));

  auto hwdp = CreateHwdpEditor();
  hwdp->show();
  // The stored 6.5 would convert to 165.1, so 168.3 below proves that the new value was saved
  // before the refresh.
  type(*hwdp->grid(), 0, hwdp->grid()->columnIndex(QStringLiteral("TJ OD")), QStringLiteral("6.625"));
  hwdp->accept();
  EXPECT_EQ(stored(QStringLiteral("SELECT [TJ OD2] FROM tbkHWDP")), QStringLiteral("168.3"));
}

TEST_F(EditorFixture, AFailedSaveOnCloseKeepsTheWindowAndTheRow) {
  // The trigger refuses one value only, so the same row can be saved once it is corrected.
  fx.exec(
      QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON tbkconn WHEN NEW.Connection = 'BAD' "
                     "BEGIN SELECT RAISE(ABORT, 'connection BAD is not allowed'); END"));
  QWidget jobWindow;
  jobWindow.setObjectName(QStringLiteral("Form1"));
  auto conn = CreateConnectionsEditor();
  conn->setLookupCaller(&jobWindow, CallerKind::JobWindow);
  jobWindow.setEnabled(false);
  conn->show();
  grid::DataGrid& g = *conn->grid();
  type(g, g.recordCount(), 0, QStringLiteral("BAD"));
  // Closing by reject also saves the pending row, and a failed save stops the close.
  conn->reject();
  EXPECT_TRUE(conn->isVisible());
  // The caller must stay disabled for as long as the editor remains open over it.
  EXPECT_FALSE(jobWindow.isEnabled());
  // Asserted because the next lines index the first record.
  ASSERT_EQ(Dialogs::history().size(), 1);
  EXPECT_TRUE(Dialogs::history()[0].text.contains(QStringLiteral("connection BAD is not allowed")));
  EXPECT_TRUE(Dialogs::history()[0].text.contains(QStringLiteral("stays open")));
  EXPECT_EQ(g.cell(0).toString(), QStringLiteral("BAD"));  // nothing typed is lost

  // Corrected, it saves and closes.
  type(g, g.row(), 0, QStringLiteral("NC46"));
  conn->reject();
  EXPECT_FALSE(conn->isVisible());
  EXPECT_TRUE(jobWindow.isEnabled());
  // Two fixture rows and NC46 make three, so the refused row left nothing behind.
  EXPECT_EQ(stored(QStringLiteral("SELECT count(*) FROM tbkconn")), QStringLiteral("3"));
}

TEST_F(EditorFixture, ShowLookupEditorDisablesItsCallerUntilItCloses) {
  QWidget jobWindow;
  jobWindow.setObjectName(QStringLiteral("Form1"));
  auto makers = CreateManufacturersEditor(nullptr, QStringLiteral("MWD"));
  makers->setLookupCaller(&jobWindow, CallerKind::JobWindow);
  bool wasDisabled = false;
  // Queued before ShowLookupEditor, which blocks until the editor closes. The caller's state is
  // recorded inside the callback because it is enabled again by the time the call returns. Passing
  // the editor as context cancels the callback if the editor is destroyed first.
  QTimer::singleShot(0, makers.get(), [&] {
    wasDisabled = !jobWindow.isEnabled();
    makers->accept();
  });
  ShowLookupEditor(*makers);
  EXPECT_TRUE(wasDisabled);
  EXPECT_TRUE(jobWindow.isEnabled());
  EXPECT_EQ(makers->grid()->recordCount(), 1);
}
