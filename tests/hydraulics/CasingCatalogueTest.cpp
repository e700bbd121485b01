// The hydraulics window's casing grid and the casing-size editor it opens with a double-click:
// the editor's size, and a size added there that fills weight, OD and ID when it is picked.

#include <gtest/gtest.h>

#include <QApplication>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "apps/daily/Wiring.h"
#include "assets/TableEditor.h"
#include "hydraulics/window/HydraulicsWindow.h"
#include "tests/hydraulics/JobFixture.h"
#include "ui/grid/DataGrid.h"
#include "ui/grid/DropDown.h"

namespace kelvane::hydraulics {
namespace {

// Plays a double-click on the casing grid's size cell, adds a size in the editor that opens, then
// picks that size for a new casing string. The editor is modal, so its part of the test runs from
// a zero timer queued before the mouse events. The job's own string in tblJobCasing gives the grid
// a row to click on, while tbkCasing is the catalogue behind the editor and the drop-down list.
class CasingCatalogueTest : public test::HydraulicsJobTest {
 protected:
  void SetUp() override {
    HydraulicsJobTest::SetUp();
    WireDailyWindows();
    session().context.CurrentBHANumber = 1;
    sql(QStringLiteral("INSERT INTO [tblJOB] ([Job ID],[Company]) VALUES ('J1','Acme Oil')"));
    sql(
        QStringLiteral("INSERT INTO [tblBHAINFO] ([Job no ID],[BHA #],[NumJets],[Jet1],[Jet2],[Jet3]) "
                       "VALUES ('J1',1,3,12,12,12)"));
    sql(
        QStringLiteral("INSERT INTO [tblBHAitems] ([Job no ID],[BHA #],[Item No],[Cost Group],[Description],[ODFrac],"
                       "[IDFrac],[Length],[Dry Weight]) VALUES ('J1',1,1,'Bits','PDC bit','8 1/2','',1,120)"));
    sql(
        QStringLiteral("INSERT INTO [tblJobCasing] ([JOB ID],[Size],[OD],[ID],[Weight],[Top Depth],[Set Depth]) "
                       "VALUES ('J1','13 3/8',13.375,12.415,68,0,2000)"));
    // The catalogue starts with 13 3/8 alone, so a 7 5/8 found in the list later can only have
    // come from the editor.
    sql(
        QStringLiteral("INSERT INTO [tbkCasing] ([Size],[Weight],[ID],[OD],[ID1],[Size2],[Weight2],[ID2],[OD2]) "
                       "VALUES ('13 3/8',68,12.415,13.375,12.415,'13.4',68,12.415,13.375)"));
  }
};

TEST_F(CasingCatalogueTest, ASizeAddedInTheEditorFillsWeightODAndIDWhenPicked) {
  HydraulicsWindow w;
  w.show();
  auto* tabs = w.findChild<QTabWidget*>(QStringLiteral("SSTab1"));
  ASSERT_NE(tabs, nullptr);
  for (int i = 0; i < tabs->count(); ++i)
    if (tabs->tabText(i) == QLatin1String("Casing Info")) tabs->setCurrentIndex(i);
  // Lets the shown window and the new tab lay themselves out, as the click position is taken from
  // the cell's rectangle.
  QApplication::processEvents();
  grid::DataGrid* casing = w.casingGrid();
  ASSERT_EQ(casing->recordCount(), 1);

  bool opened = false;
  QTimer::singleShot(0, [&] {
    auto* editor = qobject_cast<assets::TableEditor*>(QApplication::activeModalWidget());
    // A failed ASSERT leaves only this lambda, not the test; opened then stays false and is
    // checked after the double-click.
    ASSERT_NE(editor, nullptr);
    opened = true;
    // Closes the editor on every way out from here on. Without it, the ASSERT below could return
    // early and leave the modal loop running for good.
    const auto closeAtEnd = qScopeGuard([editor] { editor->close(); });
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Updating Lookup Table for Casing Sizes and Weights"));
    EXPECT_EQ(editor->grid()->caption(), QStringLiteral("Casing Sizes"));
    EXPECT_NEAR(editor->width(), grid::TwipsToPixels(10000, editor), 1);
    EXPECT_NEAR(editor->grid()->width(), grid::TwipsToPixels(9500, editor), 1);
    // A new size typed into the catalogue, in oilfield units.
    grid::DataGrid* sizes = editor->grid();
    // Rows count from 0, so the row numbered recordCount() is the empty one after the last record.
    ASSERT_TRUE(sizes->setRow(sizes->recordCount()));
    sizes->setCell(QStringLiteral("Size"), QStringLiteral("7 5/8"));
    sizes->setCell(QStringLiteral("Weight"), 29.7);
    sizes->setCell(QStringLiteral("ID"), 6.875);
    sizes->setCell(QStringLiteral("OD"), 7.625);
    // ID1 differs from ID on purpose: the 6.875 expected at the end shows which of the two columns
    // fills the string's ID.
    sizes->setCell(QStringLiteral("ID1"), 6.75);
  });
  QTableView* view = casing->view();
  const QPoint size = view->visualRect(view->model()->index(0, 1)).center();
  // A plain click comes before the double-click, as with a real mouse. The double-click call
  // returns after the timer's lambda has closed the editor.
  QTest::mousePress(view->viewport(), Qt::LeftButton, {}, size);
  QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, size);
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, size);
  ASSERT_TRUE(opened) << "the double-click opened no casing editor";

  // The new size picked for a second casing string fills its weight, OD and ID.
  ASSERT_TRUE(casing->setRow(casing->recordCount()));
  casing->setCol(1);
  grid::DropDown* list = casing->column(1)->dropDown();
  ASSERT_NE(list, nullptr);
  casing->openDropDown();
  const int row = list->findValue(QStringLiteral("7 5/8"));
  ASSERT_GE(row, 0);
  list->choose(row);
  EXPECT_EQ(casing->cell(QStringLiteral("Size")).toString(), QStringLiteral("7 5/8"));
  EXPECT_NEAR(casing->cell(QStringLiteral("Weight")).toDouble(), 29.7, 1e-4);
  EXPECT_NEAR(casing->cell(QStringLiteral("OD")).toDouble(), 7.625, 1e-4);
  EXPECT_NEAR(casing->cell(QStringLiteral("ID")).toDouble(), 6.875, 1e-4);
}

}  // namespace
}  // namespace kelvane::hydraulics
