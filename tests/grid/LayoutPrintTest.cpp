// Saved layouts (and the damaged files they must survive), printing a grid to PDF, and
// widgets bound to fields.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>

#include "core/data/DataSource.h"
#include "core/db/Database.h"
#include "platform/Dialogs.h"
#include "tests/grid/Fixture.h"
#include "ui/grid/DataGrid.h"
#include "ui/grid/FieldBinder.h"
#include "ui/grid/GridLayoutFile.h"
#include "ui/grid/GridPrinter.h"

using namespace kelvane;
using namespace kelvane::grid;
using kelvane::test::FixtureDb;

namespace {

// The NOCASE collation decides the row order the tests rely on: "Motor rental" sorts before "MWD
// kit", while a plain byte order would put "MWD kit" first. The -1 in Billable is expected to read
// as checked, and the NULL in NOTES as empty text.
const char* kCosts = R"SQL(
CREATE TABLE [TblJobCost] ([Job ID] TEXT(20) COLLATE NOCASE, [GROUP] TEXT(30) COLLATE NOCASE, [ITEM IDENTIFIER] TEXT(40) COLLATE NOCASE, [QTY] REAL, [PRICE] REAL, [NOTES] TEXT(255) COLLATE NOCASE, [Billable] BOOLEAN);
INSERT INTO TblJobCost VALUES ('J1', 'Motors', 'Motor rental', 2, 1250.5, 'day rate', -1);
INSERT INTO TblJobCost VALUES ('J1', 'MWD', 'MWD kit', 1, 3000, NULL, 0)
)SQL";

// Gives each test its own database, temporary folder and a data source opened on the two rows.
// Members are destroyed in reverse order, so ds goes before the database it reads, and grids local
// to a test go before ds.
struct LayoutFixture : ::testing::Test {
  FixtureDb fx{QString::fromLatin1(kCosts)};
  QTemporaryDir dir;
  data::DataSource ds;
  void SetUp() override {
    platform::Dialogs::script({});
    ds.setDatabasePath(fx.path());
    ds.setRecordSource(QStringLiteral("select * from TblJobCost order by [ITEM IDENTIFIER]"));
    // A fatal failure here makes GoogleTest skip the test body, so no test runs against an
    // unopened source.
    ASSERT_TRUE(ds.refresh());
  }
  QString file(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }
};

}  // namespace

TEST_F(LayoutFixture, ALayoutComesBackByFieldName) {
  DataGrid grid;
  grid.setDataSource(&ds);
  grid.column(QStringLiteral("QTY"))->setWidthTwips(700);
  grid.column(QStringLiteral("PRICE"))->setNumberFormat(QStringLiteral("#,##0.00"));
  grid.column(QStringLiteral("PRICE"))->setCaption(QStringLiteral("Price\r($)"));
  grid.column(QStringLiteral("Job ID"))->setVisible(false);
  // The column index and the display position are separate: NOTES keeps index 5 here while it is
  // shown at position 1.
  grid.moveColumn(grid.columnIndex(QStringLiteral("NOTES")), 1);
  grid.addGroup(QStringLiteral("NOTES"), {grid.columnIndex(QStringLiteral("NOTES"))});
  // A value other than 0 is needed here, or the check after loading could not tell that the split
  // was left out.
  grid.setFrozenColumns(2);
  grid.setRowHeightTwips(400);
  ASSERT_TRUE(SaveLayout(grid, file(QStringLiteral("jobcostgrid.grd"))));

  // Another grid over the same fields in another order takes the layout by field name.
  data::DataSource other;
  other.setDatabasePath(fx.path());
  other.setRecordSource(QStringLiteral(
      "select [PRICE], [QTY], [NOTES], [Job ID], [GROUP], [ITEM IDENTIFIER], [Billable] from TblJobCost"));
  ASSERT_TRUE(other.refresh());
  DataGrid again;
  again.setDataSource(&other);
  QString error;
  ASSERT_TRUE(LoadLayout(again, file(QStringLiteral("jobcostgrid.grd")), &error)) << error.toStdString();
  EXPECT_EQ(again.column(QStringLiteral("QTY"))->widthTwips(), 700);
  // The lower-case name must find PRICE, so field lookup ignores case.
  EXPECT_EQ(again.column(QStringLiteral("price"))->numberFormat(), QStringLiteral("#,##0.00"));
  EXPECT_EQ(again.column(QStringLiteral("price"))->caption(), QStringLiteral("Price\r($)"));
  EXPECT_FALSE(again.column(QStringLiteral("Job ID"))->visible());
  // NOTES has index 2 in this source, not 5, so a layout stored by index would put the wrong field
  // at position 1.
  EXPECT_EQ(again.columnOrder().at(1), again.columnIndex(QStringLiteral("NOTES")));
  ASSERT_EQ(again.groupCount(), 1);
  EXPECT_EQ(again.groupCaption(0), QStringLiteral("NOTES"));
  EXPECT_EQ(again.frozenColumns(), 0);  // the split is never part of a layout
  EXPECT_NEAR(again.rowHeightTwips(), 400, 20);
  EXPECT_EQ(again.cellTextAt(0, again.columnIndex(QStringLiteral("PRICE"))), QStringLiteral("1,250.50"));
}

TEST_F(LayoutFixture, DamagedLayoutsLeaveTheDesignedLayout) {
  DataGrid grid;
  grid.setDataSource(&ds);
  grid.column(QStringLiteral("QTY"))->setWidthTwips(900);
  ASSERT_TRUE(SaveLayout(grid, file(QStringLiteral("good.grd"))));
  // Real saved bytes are kept so that the truncated case is a genuine layout cut in half. The file
  // closes when f goes out of scope.
  const QByteArray good = [&] {
    QFile f(file(QStringLiteral("good.grd")));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }();

  // A grid of other fields wrote this one.
  data::DataSource foreign;
  foreign.setMemoryTable(QStringList{QStringLiteral("File"), QStringLiteral("Status")});
  DataGrid other;
  other.setDataSource(&foreign);
  ASSERT_TRUE(SaveLayout(other, file(QStringLiteral("other.grd"))));

  // Each entry fails in a different way, from no content at all to valid JSON whose width is a
  // string instead of a number. The garbage entry needs QByteArrayLiteral because its first byte
  // is zero, and building it from a plain C string would give an empty array.
  struct Case {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"empty", QByteArray()},
      {"blank", QByteArray("  \n")},
      {"truncated", good.left(good.size() / 2)},
      {"garbage", QByteArrayLiteral("\x00\x01\x02 not a layout")},
      {"wrong json",
       QByteArray(
           "{\"format\":\"kelvane-grid-layout\",\"version\":1,\"columns\":[{\"field\":\"QTY\",\"width\":\"wide\",\"visible\":true}]}")},
      {"not ours", QByteArray("[1,2,3]")},
  };
  DataGrid designed;
  designed.setDataSource(&ds);
  // This differs from the 900 in the saved file, so a load that applied part of a layout before
  // failing would show up.
  designed.column(QStringLiteral("QTY"))->setWidthTwips(1234);
  for (const Case& c : cases) {
    QFile f(file(QStringLiteral("bad.grd")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(c.bytes);
    // Closing flushes the bytes to disk before LoadLayout opens the same path.
    f.close();
    QString error;
    EXPECT_FALSE(LoadLayout(designed, file(QStringLiteral("bad.grd")), &error)) << c.name;
    EXPECT_FALSE(error.isEmpty()) << c.name;
    EXPECT_EQ(designed.column(QStringLiteral("QTY"))->widthTwips(), 1234) << c.name;
  }
  QString error;
  // This file is well formed, so it is the field names that must get it refused, with a message
  // saying so.
  EXPECT_FALSE(LoadLayout(designed, file(QStringLiteral("other.grd")), &error));
  EXPECT_TRUE(error.contains(QStringLiteral("another grid")));
  EXPECT_FALSE(LoadLayout(designed, file(QStringLiteral("missing.grd")), &error));
  EXPECT_EQ(designed.column(QStringLiteral("QTY"))->widthTwips(), 1234);
}

TEST_F(LayoutFixture, LayoutEventsComeFromTheUserOnly) {
  DataGrid grid;
  grid.setDataSource(&ds);
  int events = 0;
  grid.events.layoutChanged = [&](LayoutChange) { ++events; };
  grid.column(0)->setWidthTwips(2000);
  // addGroup returns the group's index, which is passed straight on as the group to resize.
  // Columns 1 and 2 then share 3000 twips, with 2 twips allowed for rounding.
  grid.setGroupWidthTwips(grid.addGroup(QStringLiteral("G"), {1, 2}), 3000);
  EXPECT_EQ(events, 0);
  EXPECT_NEAR(grid.groupWidthTwips(0), 3000, 2);
  // Section 3 is QTY, which lies outside the group, so exactly one event is expected.
  grid.view()->horizontalHeader()->resizeSection(3, 77);  // as a drag of the column's edge does
  EXPECT_EQ(events, 1);
  EXPECT_NEAR(grid.column(3)->widthTwips(), PixelsToTwips(77, &grid), 1);
}

TEST_F(LayoutFixture, PrintsToPdfWithHeadingAndPageNumbers) {
  // Adds 120 rows to the two existing ones, enough to fill the three pages expected below. arg(i)
  // replaces both %1 markers, and the notes carry an apostrophe and double quotes.
  for (int i = 0; i < 120; ++i)
    fx.exec(
        QStringLiteral("INSERT INTO TblJobCost VALUES ('J1', 'Misc', 'Item %1', %1, 10, 'O''Brien \"x\"', 0)").arg(i));
  // The source was opened in SetUp with two rows and has to be read again to pick up the inserted
  // ones.
  ASSERT_TRUE(ds.refresh());
  DataGrid grid;
  grid.setDataSource(&ds);
  grid.column(QStringLiteral("PRICE"))->setNumberFormat(QStringLiteral("0.00"));
  grid.column(QStringLiteral("Billable"))->setVisible(false);
  const QString pdf = file(QStringLiteral("costs.pdf"));
  GridPrintOptions options;
  options.heading = QStringLiteral("Job Costs - J1");
  QString error;
  ASSERT_TRUE(PrintGridToPdf(grid, pdf, options, &error)) << error.toStdString();
  QFile f(pdf);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.read(5).startsWith("%PDF"));
  // Skipping returns from the test here, so the checks above still count on machines without the
  // tool.
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext missing";
  QProcess text;
  // The final "-" sends the extracted text to standard output, where it is read back.
  text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  ASSERT_TRUE(text.waitForFinished(20000));
  const QString out = QString::fromUtf8(text.readAllStandardOutput());
  EXPECT_TRUE(out.contains(QStringLiteral("Job Costs - J1")));
  EXPECT_TRUE(out.contains(QStringLiteral("1250.50")));
  EXPECT_TRUE(out.contains(QStringLiteral("Page 1 of 3"))) << out.left(400).toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("Page 3 of 3")));
  EXPECT_FALSE(out.contains(QStringLiteral("Billable")));
}

TEST_F(LayoutFixture, BoundWidgetsFollowTheRowAndWriteTheBuffer) {
  FieldBinder binder(&ds);
  // Declared after binder, so the window and the child widgets it owns are destroyed while binder
  // still exists.
  QWidget window;
  auto* notes = new QLineEdit(&window);
  auto* price = new QLineEdit(&window);
  auto* billable = new QCheckBox(&window);
  // Bound to no field; it only gives the focus somewhere to go when a bound box is left.
  auto* other = new QLineEdit(&window);
  binder.bind(notes, QStringLiteral("notes"));
  binder.bind(price, QStringLiteral("PRICE"), QStringLiteral("0.00"));
  binder.bind(billable, QStringLiteral("Billable"));
  // Focus changes are delivered only in a shown, active window, so this must come before the
  // setFocus calls below.
  window.show();
  window.activateWindow();
  QApplication::processEvents();
  ds.moveLast();  // MWD kit
  EXPECT_EQ(price->text(), QStringLiteral("3000.00"));
  EXPECT_FALSE(billable->isChecked());
  EXPECT_EQ(notes->text(), QString());
  ds.moveFirst();  // Motor rental
  EXPECT_EQ(notes->text(), QStringLiteral("day rate"));
  EXPECT_TRUE(billable->isChecked());

  notes->setFocus();
  notes->setText(QStringLiteral("night rate"));
  // setText clears the modified flag, so it is set afterwards to make the text look typed.
  notes->setModified(true);
  other->setFocus();  // leaving the box stores it
  QApplication::processEvents();
  // The stored note has opened an edit on the row; the table itself is checked only after
  // update().
  EXPECT_EQ(ds.editMode(), data::EditMode::Edit);
  price->setFocus();
  price->setText(QStringLiteral("abc"));
  price->setModified(true);
  other->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(price->text(), QStringLiteral("1250.50"));  // refused, the row's value again
  // The box was checked for this row, so one click clears it and 0 is stored.
  billable->click();
  ASSERT_TRUE(ds.update());
  // Reads the table directly, not through ds, to prove that both changes reached the database. The
  // row with qty 2 is "Motor rental".
  EXPECT_EQ(
      db::Scalar(fx.db(), QStringLiteral("select notes || '/' || billable from TblJobCost where qty = 2")).toString(),
      QStringLiteral("night rate/0"));
}
