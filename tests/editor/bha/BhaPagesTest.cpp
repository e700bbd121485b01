/*
 * Checks the BHA picture and the items page that shows it, from the plain layout arithmetic up to
 * keyboard deletes against a locked database. The fixture fills the tool-group table and writes
 * the bitmaps its rows name, since an item is drawn by way of its Cost Group and Tool Type to a
 * row and on to a file. The page tests change items through the page or its grid and then read the
 * table back, because item numbers must stay consecutive after an insert, a move or a delete.
 * Units, scripted dialog answers and the dialog history are shared state, so they are set just
 * before the step that uses them.
 */
#include <QDir>
#include <QImage>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

#include "core/schema/ToolGroups.h"
#include "core/schema/ToolPictures.h"
#include "core/settings/Settings.h"
#include "editor/bha/BhaItemsPage.h"
#include "editor/bha/BhaPicture.h"
#include "editor/bha/BhaRules.h"
#include "reports/bha/BhaDrawing.h"
#include "tests/editor/bha/BhaFixture.h"
#include "tests/support/SecondProgram.h"
#include "ui/grid/DataGrid.h"

using namespace kelvane;
using namespace kelvane::bha;
using kelvane::test::BhaJobTest;

namespace {

class BhaPagesTest : public BhaJobTest {
 protected:
  void SetUp() override {
    BhaJobTest::SetUp();
    // The folder must exist before the bitmaps are saved into it below.
    QDir().mkpath(folders_->program() + "/Bhastuff");
    for (const schema::ToolGroupRow& row : schema::StandardToolGroups()) {
      // Both file names are the same picture and both offsets are 0, so a bit under a steerable
      // motor looks no different here; that choice is tested on its own with ChoosePictures.
      sql("INSERT INTO TBKTBLTOOLGROUPS ([Tool Group], [Type], [Filename1], [Filename2], [X1offset], [X2offset]) "
          "VALUES (?, ?, ?, ?, 0, 0)",
          {row.group, row.type, row.upright, row.upright});
      const QString file = AppPathFile("Bhastuff/" + row.upright);
      // Rows may name the same file, which is then written just once.
      if (!QFile::exists(file)) schema::SaveBmp(schema::ToolPicture(row.resource), file);
    }
    for (const schema::PipePicture& p : schema::PipePictures())
      schema::SaveBmp(schema::ToolPicture(p.resource), AppPathFile(p.file));
  }
  // Adds an item to BHA 1 with fixed diameters. Group and type must match a tool-group row for the
  // item to be drawn, and the number is taken as given, so the caller keeps the sequence without
  // gaps.
  void item(int no, const char* group, const char* type, const char* serial, double length = 10) {
    sql("INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No], [Cost Group], [Tool Type], [Serial Number], "
        "[ODFrac], [IDFrac], [Length], [Description]) VALUES ('J1', 1, ?, ?, ?, ?, '6 1/2', '2 13/16', ?, ?)",
        {no, group, type, serial, length, QString::fromLatin1(serial) + " desc"});
  }
};

}  // namespace

TEST(BhaPictureLayout, ATallStringShrinksAsAWholeAndAShortOneKeepsItsSize) {
  // Ten parts whose natural height is twice the box: drawn at half size, centred.
  QVector<StackPart> parts(10, StackPart{QSize(40, 20), 0});
  parts[3].shift = 8;
  // Ten parts of 20 make 200 in a box of 100, so the divisor is 2. Part 3 is 20 wide around x =
  // 50, which starts it at 40; its shift of 8 is halved too, giving 44, and its top is 3 * 10 =
  // 30.
  const StackLayout half = LayoutStack(parts, 50, 100);
  EXPECT_DOUBLE_EQ(half.divisor, 2);
  EXPECT_EQ(half.height, 100);
  EXPECT_EQ(half.parts[0], QRect(40, 0, 20, 10));
  EXPECT_EQ(half.parts[3], QRect(44, 30, 20, 10));
  EXPECT_EQ(half.parts[9], QRect(40, 90, 20, 10));
  // Three parts need 60 of 100, so the divisor stays at 1 and nothing is enlarged; part 2 starts
  // at 50 - 20 = 30 across and 2 * 20 = 40 down.
  const StackLayout natural = LayoutStack(QVector<StackPart>(3, StackPart{QSize(40, 20), 0}), 50, 100);
  EXPECT_DOUBLE_EQ(natural.divisor, 1);
  EXPECT_EQ(natural.parts[2], QRect(30, 40, 40, 20));

  // A steerable motor over the bit gives the bit its second picture and shift.
  DrawableItem bit;
  bit.itemNo = 1;
  bit.costGroup = "Bits";
  bit.toolType = "PDC";
  bit.filename1 = "BitPDCp.bmp";
  bit.filename2 = "BitPDCsteer.bmp";
  bit.x1offset = 1;
  bit.x2offset = 7;
  // The copy also takes over the bit's file names and offsets, so the fields that tell the motor
  // apart are set again below.
  DrawableItem motor = bit;
  motor.itemNo = 2;
  motor.costGroup = "Motors";
  motor.toolType = "Steerable";
  motor.filename1 = "MotorSteerbb.bmp";
  QVector<PictureChoice> chosen = ChoosePictures({bit, motor});
  EXPECT_EQ(chosen[0].file, "Bhastuff/BitPDCsteer.bmp");
  EXPECT_EQ(chosen[0].shift, 7);
  // The same two items with a straight motor fall back to the first picture and the first offset,
  // so the choice for the bit hangs on the tool type of the motor above it.
  motor.toolType = "Straight";
  chosen = ChoosePictures({bit, motor});
  EXPECT_EQ(chosen[0].file, "Bhastuff/BitPDCp.bmp");
  EXPECT_EQ(chosen[0].shift, 1);
}

TEST_F(BhaPagesTest, ThePictureStacksTheBitAtTheBottomAndSkipsBadPictures) {
  item(1, "Bits", "ROCK", "B1", 1);
  item(2, "Motors", "Straight", "M1", 30);
  item(3, "DC", "Non-Mag Collar", "NM1", 30);
  item(4, "Drill Pipe", "DP", "DP1", 300);
  BhaPicture picture;
  picture.resize(200, 2000);
  picture.load(db_, "J1", 1);
  ASSERT_EQ(picture.parts().size(), 4);
  EXPECT_EQ(picture.parts()[0].itemNo, 1);
  // QRect::bottom() is top + height - 1, so a bit resting on the lower edge of a 2000 pixel widget
  // ends at 1999.
  EXPECT_EQ(picture.parts()[0].rect.bottom(), 1999);
  EXPECT_EQ(picture.itemAt(picture.parts()[2].rect.center().y()), 3);
  // The four pictures do not fill the tall widget, so its top row of pixels lies above the string
  // and gives 0, meaning no item.
  EXPECT_EQ(picture.itemAt(0), 0);

  // A missing picture and a file that is no picture are left out.
  QFile::remove(AppPathFile("Bhastuff/NMDCbp.bmp"));
  test::WriteAll(AppPathFile("Bhastuff/DPbp.BMP"), "not a picture");
  picture.load(db_, "J1", 1);
  ASSERT_EQ(picture.parts().size(), 2);
  EXPECT_EQ(picture.parts()[1].itemNo, 2);
}

TEST_F(BhaPagesTest, TheItemsPageInsertsPicksSerialsAndShowsItsBHA) {
  // AddBHA brings item 1, "Bit#1", with it, which is why the items added here start at 2.
  AddBHA(db_, "J1", 1, "Build assembly");
  item(2, "Motors", "Straight", "M1", 30);
  item(3, "DC", "Non-Mag Collar", "NM1", 30);
  item(4, "Jars", "Drilling Jar", "J1", 30);
  item(5, "DC", "Non-Mag Collar", "NM2", 30);
  sql("INSERT INTO tblJOBINVENTORY ([JOBID], [Tool Group], [Serial Number], [Description], [ODFrac], [IDFrac], "
      "[Length], [Weight], [Manufacturer]) VALUES ('J1', 'DC', 'NM-77', 'Monel', '6 3/4', '2 13/16', 31, 2900, 'Acme')");

  BhaItemsPage page;
  page.resize(1200, 700);
  page.setContext(path_, "J1", 1);
  EXPECT_EQ(page.items()->recordCount(), 5);
  grid::DataGrid* grid = page.grid();
  // Grid rows count from 0, so row 2 is item 3, NM1. The new item takes number 3 and becomes the
  // current row, while NM1, J1 and NM2 move up by one.
  grid->setRow(2);
  page.insertAboveCurrent();
  EXPECT_EQ(items(1), (QStringList{"1:Bit#1", "2:M1", "3:SERNO", "4:NM1", "5:J1", "6:NM2"}));
  EXPECT_EQ(grid->cell("Item No").toInt(), 3);

  // The new item takes a collar from the job's inventory.
  grid->setCell("Cost Group", "DC");
  grid->setCell("Tool Type", "Non-Mag Collar");
  page.pickSerial("NM-77");
  // Read from the table and not from the grid, so the pick has to be stored already; the
  // inventory's Manufacturer arrives in MFG.
  QSqlQuery q = db::Exec(db_, "SELECT [Description], [ODFrac], [Length], [MFG] FROM tblBHAitems WHERE [Item No] = 3");
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), "Monel");
  EXPECT_EQ(q.value(1).toString(), "6 3/4");
  EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 31);
  EXPECT_EQ(q.value(3).toString(), "Acme");

  // A double quote cannot be typed into a description; an apostrophe can.
  int quote = '"', apostrophe = '\'';
  // The filter changes the key in place: 0 means the key is swallowed, and any other value goes on
  // to the editor.
  grid->column("Description")->keyFilter().filter(quote);
  grid->column("Description")->keyFilter().filter(apostrophe);
  EXPECT_EQ(quote, 0);
  EXPECT_EQ(apostrophe, '\'');

  // Item 6, NM2, becomes item 2, and the former items 2 to 5 each go up by one.
  EXPECT_TRUE(page.moveItem(6, 2));
  EXPECT_EQ(items(1), (QStringList{"1:Bit#1", "2:NM2", "3:M1", "4:NM-77", "5:NM1", "6:J1"}));
  // Every item with a tool-group row is drawn.
  EXPECT_EQ(page.picture()->parts().size(),
            scalar("SELECT count(*) FROM tblBHAitems i JOIN TBKTBLTOOLGROUPS g ON i.[Cost Group] = g.[Tool Group] "
                   "AND i.[Tool Type] = g.[Type] WHERE i.[BHA #] = 1")
                .toInt());
  EXPECT_TRUE(page.weightSummary().startsWith("Dry Wt / Wet Wt: "));

  // 199 is refused and the page stays on BHA 1; the copy to 2 carries over the six items and makes
  // BHA 2 current.
  page.copyBHA(199);
  EXPECT_EQ(page.bha(), 1);
  page.copyBHA(2);
  EXPECT_EQ(page.bha(), 2);
  EXPECT_EQ(page.items()->recordCount(), 6)
      << items(2).join(",").toStdString() << " / " << items(1).join(",").toStdString();
  page.stepBHA(-1);
  EXPECT_EQ(page.bha(), 1);

  const QImage shot = page.grab().toImage();
  const QString out = qEnvironmentVariable("KELVANE_SCREENSHOT_DIR");
  if (!out.isEmpty()) shot.save(out + "/bha_items.png");
  int dark = 0;
  for (int y = 0; y < shot.height(); y += 4)
    for (int x = 0; x < shot.width(); x += 4) dark += qGray(shot.pixel(x, y)) < 128;
  EXPECT_GT(dark, 50);
}

// Deleting an item and numbering the rest again is one change: refused, nothing is deleted.
TEST_F(BhaPagesTest, AnItemIsDeletedTogetherWithTheRenumberingOrNotAtAll) {
  AddBHA(db_, "J1", 1, "Build assembly");
  item(2, "Motors", "Straight", "M1", 30);
  item(3, "DC", "Non-Mag Collar", "NM1", 30);
  item(4, "Jars", "Drilling Jar", "J1", 30);
  const QStringList all{"1:Bit#1", "2:M1", "3:NM1", "4:J1"};
  BhaItemsPage page;
  page.resize(1200, 700);
  page.show();
  page.setContext(path_, "J1", 1);
  grid::DataGrid* grid = page.grid();
  // Deletes a row as a user does, by selecting it and pressing Delete. The answer is queued before
  // the key press because the question comes up during it, and the history is cleared so that
  // lastMessage() cannot return an older text.
  const auto deleteRow = [&](int row) {
    grid->setRow(row);
    grid->selectRows({row});
    platform::Dialogs::script({"Yes"});
    platform::Dialogs::clearHistory();
    QTest::keyClick(grid->view(), Qt::Key_Delete);
  };
  const auto lastMessage = [] {
    const auto& history = platform::Dialogs::history();
    return history.isEmpty() ? QString() : history.last().text;
  };

  // The renumbering is refused after the deletion went through.
  sql("CREATE TRIGGER numbers_refused BEFORE UPDATE OF [Item No] ON tblBHAitems "
      "BEGIN SELECT RAISE(ABORT, 'the item numbers are locked'); END");
  deleteRow(1);
  EXPECT_EQ(items(1), all);
  EXPECT_EQ(page.items()->recordCount(), 4);
  EXPECT_EQ(lastMessage(), "The item was not deleted: the item numbers are locked");
  sql("DROP TRIGGER numbers_refused");

  // Another program is saving: the same, in the one sentence for a busy file.
  {
    test::SecondProgram saving("HoldsTheWriteLock", {path_});
    // Waits until the other process really holds the write lock; without this the delete could get
    // in first and succeed.
    ASSERT_TRUE(saving.waitFor("holding")) << saving.errors().toStdString();
    // A short timeout makes the blocked delete give up after 300 ms; the usual one is put back
    // right after it for the statements that follow.
    db::SetBusyTimeout(db_, 300);
    deleteRow(1);
    db::SetBusyTimeout(db_, db::kBusyTimeoutMs);
    EXPECT_EQ(lastMessage(),
              "The item was not deleted: The database is in use by another program; try again in a moment.");
    saving.tell("release");
    EXPECT_EQ(saving.finish(), 0) << saving.errors().toStdString();
  }
  // Read after the other program has let go of the file, so the check itself does not meet the
  // lock.
  EXPECT_EQ(items(1), all);

  deleteRow(1);
  EXPECT_EQ(items(1), (QStringList{"1:Bit#1", "2:NM1", "3:J1"}));
  EXPECT_EQ(page.items()->recordCount(), 3);
}

// The items grid shows a size stored with a decimal comma by an older file as the size it is:
// "8,750" as 8.750, and in a job of millimetres "71,450" as 71.5 by the column's picture, never
// 71450.0.
TEST_F(BhaPagesTest, TheItemsShowASizeStoredWithACommaAsTheSizeItIs) {
  sql("INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No], [Cost Group], [Tool Type], [Serial Number], "
      "[ODFrac], [IDFrac], [Stab ODFrace], [Length]) VALUES ('J1', 1, 1, 'Motors', 'Straight', 'M-1', ?, ?, ?, 30)",
      {"8,750", "2,813", "8,500"});
  // The metric row holds the same sizes in millimetres: 8.75 * 25.4 = 222.25, 2.813 * 25.4 = 71.45
  // and 8.5 * 25.4 = 215.9. O.D. keeps its three decimals, while the other two columns show one,
  // so 71.450 becomes 71.5.
  const struct {
    bool metric;
    const char* od;
    const char* id;
    const char* stab;
    const char* shownOd;
    const char* shownId;
    const char* shownStab;
  } cases[] = {{false, "8,750", "2,813", "8,500", "8.750", "2.813", "8.500"},
               {true, "222,250", "71,450", "215,900", "222.250", "71.5", "215.9"}};
  for (const auto& c : cases) {
    // Units and stored texts are changed before a new page is built for the case, so nothing from
    // the previous case can show in its grid.
    units::UnitSets()[1] = c.metric ? test::MetricUnits() : test::OilfieldUnits();
    sql("UPDATE tblBHAitems SET [ODFrac] = ?, [IDFrac] = ?, [Stab ODFrace] = ?", {c.od, c.id, c.stab});
    BhaItemsPage page;
    page.resize(1200, 700);
    page.setContext(path_, "J1", 1);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    grid::DataGrid* grid = page.grid();
    EXPECT_EQ(grid->cellTextAt(0, grid->columnIndex("ODFrac")), c.shownOd) << c.od;
    EXPECT_EQ(grid->cellTextAt(0, grid->columnIndex("IDFrac")), c.shownId) << c.id;
    EXPECT_EQ(grid->cellTextAt(0, grid->columnIndex("Stab ODFrace")), c.shownStab) << c.stab;
  }
}
