// The number boxes of the BHA pages (the BHA INFO boxes and the BHA ITEMS grid), given a text
// through the clipboard as a user pastes it and then left: what the box's check accepts is
// stored as the number it read ("6,5" is 6.5, "1,250" is 1250), a text that is not wholly a
// number is refused in words naming the box by its caption, and the stored value stays. A size
// box keeps "12 1/2" as typed, and its stored text reads back as the number it was checked as;
// no size runs into the thousands, so "8,375" there is 8.375, stored as "8.375" once the box
// or cell is left, the form every report reads. The motor's pad O.D. and near-bit stabiliser
// are sizes as much as the items' diameters.

#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <optional>

#include "editor/bha/BhaInfoPage.h"
#include "editor/bha/BhaItemsPage.h"
#include "tests/editor/bha/BhaFixture.h"
#include "tests/support/PastedNumbers.h"
#include "ui/grid/DataGrid.h"

using namespace kelvane;
using namespace kelvane::bha;
using namespace kelvane::test;

namespace {

enum class Page { Info, Items };

struct BhaBox {
  const char* name;
  Page page;
  const char* control;  // a box, or the column of the items grid
  const char* stored;
  const char* label;  // the caption the box's message names
  Reading reading = Reading::Number;
};

const BhaBox kBoxes[] = {
    {"bit to sensor", Page::Info, "Vtext3(20)", "SELECT [Bit to Sensor] FROM tblBHAINFO", "Bit to Sensor"},
    {"gage", Page::Info, "Text1", "SELECT [Gage] FROM tblBHAINFO", "Gage"},
    {"casing OD", Page::Info, "Vtext3(35)", "SELECT [CasingOD] FROM tblBHAINFO", "Casing OD", Reading::Size},
    {"item length", Page::Items, "Length", "SELECT [Length] FROM tblBHAitems WHERE [Item No] = 1", "Length"},
    {"item OD", Page::Items, "ODFrac", "SELECT [ODFrac] FROM tblBHAitems WHERE [Item No] = 1", "O.D.", Reading::Size},
    {"item ID", Page::Items, "IDFrac", "SELECT [IDFrac] FROM tblBHAitems WHERE [Item No] = 1", "I.D.", Reading::Size},
    {"item stab OD", Page::Items, "Stab ODFrace", "SELECT [Stab ODFrace] FROM tblBHAitems WHERE [Item No] = 1",
     "Stab O.D.", Reading::Size},
    {"pad OD", Page::Info, "Vtext3(14)", "SELECT [Motor Pad OD] FROM tblBHAINFO", "Pad O.D.", Reading::Size},
    {"NB stabilizer", Page::Info, "Vtext3(24)", "SELECT [Othernum1] FROM tblBHAINFO", "NB Stabilizer",
     Reading::NumberSize},
};

struct Case {
  const BhaBox* box;
  const Pasted* pasted;
};

std::vector<Case> Cases() {
  std::vector<Case> cases;
  for (const BhaBox& b : kBoxes)
    for (const Pasted& p : kPasted) cases.push_back({&b, &p});
  return cases;
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  return PastedCaseName(info.param.box->name, info.param.pasted->text);
}

// The first item's cell in `column` opened with F2, as a user opens it, given `text` over what it
// holds, and left with `leave`.
void PasteIntoFirstItem(grid::DataGrid* grid, int column, const QString& text, Qt::Key leave) {
  grid->setRow(0);
  grid->setCol(column);
  grid->view()->setFocus();
  QTest::keyClick(grid->view(), Qt::Key_F2);
  QWidget* editor = grid->cellEditor();
  ASSERT_TRUE(editor) << "the cell opened no editor";
  PasteOverAll(editor, text);
  QTest::keyClick(editor, leave);
  QApplication::processEvents();
}

class BhaPastedNumbers : public test::BhaJobTest, public ::testing::WithParamInterface<Case> {
 protected:
  void showItems(BhaItemsPage& page) {
    page.resize(1200, 700);
    page.setContext(path_, "J1", 1);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
  }
  void SetUp() override {
    BhaJobTest::SetUp();
    sql("INSERT INTO tblBHAINFO ([Job no ID], [BHA #], [Type Bit], [Bit to Sensor], [Gage], [CasingOD], "
        "[Motor Pad OD], [Othernum1]) VALUES ('J1', 1, 'PDC', 45, '2', '9 5/8', '8 3/8', 8.25)");
    sql("INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No], [Cost Group], [Tool Type], [Serial Number], "
        "[ODFrac], [IDFrac], [Length], [Description]) VALUES ('J1', 1, 1, 'Motors', 'Straight', 'M1', '6 1/2', "
        "'2 13/16', 30, 'Motor'), ('J1', 1, 2, 'DC', 'Non-Mag Collar', 'NM1', '6 1/2', '2 13/16', 31, 'Collar')");
    platform::Dialogs::script({});
    platform::Dialogs::clearHistory();
  }
};

TEST_P(BhaPastedNumbers, StoredAsCheckedOrRefused) {
  const BhaBox& b = *GetParam().box;
  const Pasted& p = *GetParam().pasted;
  const QString text = QString::fromLatin1(p.text);
  const QVariant before = scalar(QString::fromLatin1(b.stored));

  if (b.page == Page::Info) {
    BhaInfoPage page;
    page.resize(1100, 650);
    page.setContext(path_, "J1", 1);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    auto* box = qobject_cast<QLineEdit*>(page.control(QString::fromLatin1(b.control)));
    ASSERT_TRUE(box) << b.control;
    BringIntoView(box);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    PasteOverAll(box, text);
    QTest::keyClick(box, Qt::Key_Tab);  // left: the box is stored with its row
  } else {
    BhaItemsPage page;
    ASSERT_NO_FATAL_FAILURE(showItems(page));
    grid::DataGrid* grid = page.grid();
    const int column = grid->columnIndex(QString::fromLatin1(b.control));
    ASSERT_NO_FATAL_FAILURE(PasteIntoFirstItem(grid, column, text, Qt::Key_Return));
    // The user clicks the next item: the row is left, and stored.
    if (grid->isEditing())
      if (QWidget* open = grid->cellEditor()) QTest::keyClick(open, Qt::Key_Escape);
    QTableView* view = grid->view();
    const QRect next = view->visualRect(view->model()->index(1, column));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, next.center());
    QApplication::processEvents();
  }

  const QVariant after = scalar(QString::fromLatin1(b.stored));
  ExpectStoredAsCheckedOrRefused(b.reading, p, QString::fromLatin1(b.label), before, after);
}

INSTANTIATE_TEST_SUITE_P(EveryBhaNumberBox, BhaPastedNumbers, ::testing::ValuesIn(Cases()), CaseName);

// A metric crew pastes the motor's sizes into BHA ITEMS as it writes them, "8,750" and "2,813":
// the row holds "8.750" and "2.813" as soon as each cell is left, the dry weight is that of an
// 8.75 by 2.813 tube, and the next item clicked stores the row so.
TEST_F(BhaPastedNumbers, ASizePastedWithItsCommaIsStoredWithThePointOnceTheCellIsLeft) {
  BhaItemsPage page;
  ASSERT_NO_FATAL_FAILURE(showItems(page));
  grid::DataGrid* grid = page.grid();
  const int od = grid->columnIndex(QStringLiteral("ODFrac"));
  const int id = grid->columnIndex(QStringLiteral("IDFrac"));
  ASSERT_NO_FATAL_FAILURE(PasteIntoFirstItem(grid, od, QStringLiteral("8,750"), Qt::Key_Tab));
  EXPECT_EQ(grid->cellAt(0, od).toString(), "8.750");
  EXPECT_EQ(grid->col(), id);
  ASSERT_NO_FATAL_FAILURE(PasteIntoFirstItem(grid, id, QStringLiteral("2,813"), Qt::Key_Tab));
  EXPECT_EQ(grid->cellAt(0, id).toString(), "2.813");

  QTableView* view = grid->view();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(1, od)).center());
  QApplication::processEvents();
  EXPECT_EQ(scalar("SELECT [ODFrac] FROM tblBHAitems WHERE [Item No] = 1").toString(), "8.750");
  EXPECT_EQ(scalar("SELECT [IDFrac] FROM tblBHAitems WHERE [Item No] = 1").toString(), "2.813");
  // 30 ft of an 8.75 by 2.813 steel tube, 490 lb/ft3.
  const double weight = (8.75 * 8.75 - 2.813 * 2.813) / 144 * 30 / 4 * 3.14159265358979 * 490;
  EXPECT_NEAR(scalar("SELECT [Dry Weight] FROM tblBHAitems WHERE [Item No] = 1").toDouble(), weight, 1);
  EXPECT_TRUE(platform::Dialogs::history().isEmpty()) << platform::Dialogs::history().first().text.toStdString();
}

}  // namespace
