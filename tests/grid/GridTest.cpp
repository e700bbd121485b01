// The grid driven offscreen through its events: typing into cells, vetoes, the add row,
// drop-downs that depend on the row, key filters, bookmarks, check boxes, deletes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "core/data/DataSource.h"
#include "core/db/Database.h"
#include "platform/Dialogs.h"
#include "tests/grid/Fixture.h"
#include "tests/support/SecondProgram.h"
#include "ui/grid/DataGrid.h"
#include "ui/grid/DropDown.h"

using namespace kelvane;
using namespace kelvane::grid;
using kelvane::test::FixtureDb;
using platform::Dialogs;

namespace {

const char* kInventory = R"SQL(
CREATE TABLE [tbljobinventory] ([JOBID] TEXT(20) COLLATE NOCASE, [TOOL GROUP] TEXT(30) COLLATE NOCASE, [Serial Number] TEXT(30) COLLATE NOCASE, [MFG] TEXT(30) COLLATE NOCASE, [Length] REAL, [ON SITE] BOOLEAN, [Comment] TEXT(255) COLLATE NOCASE);
INSERT INTO tbljobinventory VALUES ('J1', 'Motors', 'M-1', 'Acme', 30.5, -1, NULL);
INSERT INTO tbljobinventory VALUES ('J1', 'MWD', 'W-1', 'Borel', 12, 0, NULL);
INSERT INTO tbljobinventory VALUES ('J1', 'Jars', 'J-1', NULL, 31, 0, NULL);
CREATE TABLE [TBKGROUPMFGLOOKUP] ([MFG ID] INTEGER PRIMARY KEY, [TOOL GROUP] TEXT(30) COLLATE NOCASE, [MFG] TEXT(30) COLLATE NOCASE);
INSERT INTO TBKGROUPMFGLOOKUP VALUES (1, 'Motors', 'Acme');
INSERT INTO TBKGROUPMFGLOOKUP VALUES (2, 'Motors', 'Dyna');
INSERT INTO TBKGROUPMFGLOOKUP VALUES (3, 'MWD', 'Borel');
INSERT INTO TBKGROUPMFGLOOKUP VALUES (4, 'MWD', 'Corvus');
INSERT INTO TBKGROUPMFGLOOKUP VALUES (5, 'MWD', 'Tensor')
)SQL";

void settle() { QApplication::processEvents(); }

QLineEdit* editorOf(DataGrid& grid) { return qobject_cast<QLineEdit*>(grid.cellEditor()); }

// Types into the current cell as a user does (the first key opens the editor), then
// commits with Enter.
void typeInto(DataGrid& grid, const QString& text, bool enter = true) {
  grid.view()->setFocus();
  QTest::keyClicks(grid.view(), text.left(1));
  if (QLineEdit* e = editorOf(grid)) QTest::keyClicks(e, text.mid(1));
  if (enter)
    if (QLineEdit* e = editorOf(grid)) QTest::keyClick(e, Qt::Key_Return);
  settle();
}

struct GridFixture : ::testing::Test {
  FixtureDb fx{QString::fromLatin1(kInventory)};
  data::DataSource ds;
  DataGrid grid;
  void SetUp() override {
    Dialogs::script({});
    Dialogs::clearHistory();
    ds.setDatabasePath(fx.path());
    ds.setRecordSource(QStringLiteral("select * from tbljobinventory where [JOBID] = ? order by [Serial Number]"),
                       {QStringLiteral("J1")});
    ASSERT_TRUE(ds.refresh());
    grid.resize(900, 300);
    grid.setDataSource(&ds);
    grid.show();
    settle();
  }
  QString stored(const QString& sql) const { return db::Scalar(fx.db(), sql).toString(); }
};

}  // namespace

TEST_F(GridFixture, ColumnsAreFoundByIndexKeyFieldOrCaption) {
  ASSERT_EQ(grid.columnCount(), 7);
  grid.column(2)->setKey(QStringLiteral("SN"));
  grid.column(4)->setCaption(QStringLiteral("Length\r(ft)"));
  EXPECT_EQ(grid.columnIndex(QStringLiteral("sn")), 2);
  EXPECT_EQ(grid.columnIndex(QStringLiteral("tool group")), 1);
  EXPECT_EQ(grid.columnIndex(QStringLiteral("LENGTH")), 4);  // the field
  EXPECT_EQ(grid.columnIndex(QStringLiteral("length\n(FT)")), 4);
  EXPECT_EQ(grid.columnIndex(QStringLiteral("nothing")), -1);
  EXPECT_EQ(grid.column(QStringLiteral("mfg")), grid.column(3));
  grid.setRow(1);
  EXPECT_EQ(grid.cell(QStringLiteral("Serial number")).toString(), QStringLiteral("M-1"));
  grid.column(4)->setNumberFormat(QStringLiteral("0.00"));
  EXPECT_EQ(grid.cellText(4), QStringLiteral("30.50"));
  EXPECT_EQ(grid.cellTextAt(2, 4), QStringLiteral("12.00"));
}

TEST_F(GridFixture, TypingWritesTheRowAndLeavingTheRowSavesIt) {
  grid.setRow(0);  // J-1
  grid.setCol(6);
  typeInto(grid, QStringLiteral("O'Neil \"5\" box"));
  EXPECT_TRUE(grid.hasPendingRow());
  EXPECT_EQ(grid.cell(6).toString(), QStringLiteral("O'Neil \"5\" box"));
  grid.setRow(1);
  EXPECT_FALSE(grid.hasPendingRow());
  EXPECT_EQ(stored(QStringLiteral("select comment from tbljobinventory where [serial number]='J-1'")),
            QStringLiteral("O'Neil \"5\" box"));
  EXPECT_EQ(ds.position(), 1);
}

TEST_F(GridFixture, BeforeColUpdateVetoRestoresTheOldValue) {
  int afterCalls = 0;
  grid.events.beforeColUpdate = [&](int column, const QVariant& old, bool& cancel) {
    if (column == 4 && editorOf(grid)->text().toDouble() > 100) {
      EXPECT_DOUBLE_EQ(old.toDouble(), 31.0);
      cancel = true;
    }
  };
  grid.events.afterColUpdate = [&](int) { ++afterCalls; };
  grid.setRow(0);
  grid.setCol(4);
  typeInto(grid, QStringLiteral("500"));
  settle();
  EXPECT_DOUBLE_EQ(grid.cell(4).toDouble(), 31.0);
  EXPECT_EQ(afterCalls, 0);
  ASSERT_NE(editorOf(grid), nullptr);  // the user stays in the cell
  EXPECT_EQ(editorOf(grid)->text(), QStringLiteral("31"));
  EXPECT_EQ(grid.col(), 4);
  QTest::keyClick(editorOf(grid), Qt::Key_Escape);
  settle();

  // keepTypedText: the refused text stays for the user to correct.
  grid.events.beforeColUpdate = [&](int, const QVariant&, bool& cancel) {
    cancel = true;
    grid.keepTypedText();
  };
  typeInto(grid, QStringLiteral("777"));
  settle();
  ASSERT_NE(editorOf(grid), nullptr);
  EXPECT_EQ(editorOf(grid)->text(), QStringLiteral("777"));
  EXPECT_DOUBLE_EQ(grid.cell(4).toDouble(), 31.0);
}

TEST_F(GridFixture, BeforeUpdateVetoKeepsTheRowAndCanStampKeys) {
  grid.setAllowAddNew(true);
  grid.events.beforeUpdate = [&](bool& cancel) {
    grid.setCell(QStringLiteral("JOBID"), QStringLiteral("J1"));  // stamping the key
    if (grid.cell(QStringLiteral("TOOL GROUP")).toString().isEmpty()) {
      platform::MsgBox(QStringLiteral("Update canceled because Toolgroup or Tool Type was not selected"));
      cancel = true;
    }
  };
  int inserted = 0;
  grid.events.afterInsert = [&] { ++inserted; };
  ASSERT_TRUE(grid.setRow(grid.recordCount()));
  EXPECT_TRUE(grid.isAddRow());
  grid.setCol(2);
  typeInto(grid, QStringLiteral("NEW-1"));
  EXPECT_TRUE(grid.hasPendingRow());
  EXPECT_FALSE(grid.setRow(0));  // refused: stays on the add row
  EXPECT_TRUE(grid.isAddRow());
  ASSERT_EQ(Dialogs::history().size(), 1);
  EXPECT_EQ(inserted, 0);
  grid.setCol(1);
  typeInto(grid, QStringLiteral("Motors"));
  EXPECT_TRUE(grid.setRow(0));
  EXPECT_EQ(inserted, 1);
  EXPECT_EQ(stored(QStringLiteral("select jobid from tbljobinventory where [serial number]='NEW-1'")),
            QStringLiteral("J1"));
  EXPECT_EQ(grid.recordCount(), 4);
}

TEST_F(GridFixture, AddRowDefaultsNeverOverwriteWhatTheUserTyped) {
  grid.setAllowAddNew(true);
  int addNews = 0;
  grid.events.onAddNew = [&] {
    ++addNews;
    grid.setCell(QStringLiteral("JOBID"), QStringLiteral("J1"));
  };
  grid.events.rowColChange = [&](int, int) {
    if (!grid.isAddRow() || !grid.hasPendingRow()) return;
    grid.writeIfEmpty(QStringLiteral("TOOL GROUP"), QStringLiteral("ZZGROUP"));
    grid.writeIfEmpty(QStringLiteral("Serial Number"), QStringLiteral("SN XXXX"));
  };
  grid.setRow(grid.recordCount());
  grid.setCol(2);
  typeInto(grid, QStringLiteral("MINE"), false);
  QTest::keyClick(editorOf(grid), Qt::Key_Tab);  // commit and move to the next column
  settle();
  EXPECT_EQ(addNews, 1);
  EXPECT_EQ(grid.col(), 3);
  EXPECT_EQ(grid.cell(QStringLiteral("Serial Number")).toString(), QStringLiteral("MINE"));
  EXPECT_EQ(grid.cell(QStringLiteral("TOOL GROUP")).toString(), QStringLiteral("ZZGROUP"));
  EXPECT_FALSE(grid.writeIfEmpty(QStringLiteral("TOOL GROUP"), QStringLiteral("Other")));
  // Escape on the add row drops it.
  grid.cancelRow();
  EXPECT_FALSE(grid.hasPendingRow());
  EXPECT_TRUE(grid.cell(QStringLiteral("Serial Number")).isNull());
  EXPECT_EQ(stored(QStringLiteral("select count(*) from tbljobinventory")), QStringLiteral("3"));
}

TEST_F(GridFixture, DropDownFollowsTheRowAndIsReadOnClose) {
  DropDown makers;
  makers.setRequery([&](DropDown& list, DataGrid& g) {
    list.setRows(fx.path(),
                 QStringLiteral("select MFG, [MFG ID] from TBKGROUPMFGLOOKUP where [TOOL GROUP] = ? order by MFG"),
                 {g.cell(QStringLiteral("TOOL GROUP"))});
  });
  grid.column(QStringLiteral("MFG"))->setDropDown(&makers);
  grid.column(QStringLiteral("MFG"))->setListOnly(true);
  grid.setRow(1);  // M-1, Motors
  grid.setCol(3);
  EXPECT_EQ(makers.dataSource()->recordCount(), 2);
  grid.setRow(2);  // W-1, MWD
  EXPECT_EQ(makers.dataSource()->recordCount(), 3);

  QSignalSpy closed(&makers, &DropDown::closedUp);
  grid.openDropDown();
  ASSERT_TRUE(makers.isDroppedDown());
  QLineEdit* e = editorOf(grid);
  ASSERT_NE(e, nullptr);
  QTest::keyClicks(e, QStringLiteral("t"));  // highlights Tensor
  EXPECT_EQ(makers.highlightedRow(), 2);
  QTest::keyClick(e, Qt::Key_Return);
  settle();
  EXPECT_FALSE(makers.isDroppedDown());
  ASSERT_EQ(closed.count(), 1);
  EXPECT_TRUE(closed.at(0).at(0).toBool());
  EXPECT_EQ(makers.value(QStringLiteral("MFG ID")).toInt(), 5);
  EXPECT_EQ(grid.cell(3).toString(), QStringLiteral("Tensor"));

  // List only: a maker of another group is refused.
  grid.setCol(2);
  grid.setCol(3);
  typeInto(grid, QStringLiteral("Acme"));
  settle();
  EXPECT_EQ(grid.cell(3).toString(), QStringLiteral("Tensor"));
  ASSERT_FALSE(Dialogs::history().isEmpty());
  EXPECT_TRUE(Dialogs::history().last().text.contains(QStringLiteral("not in the list")));
}

// Typing into a cell with a list shows the list on the first entry the text begins. Escape closes
// it and keeps the text; a list-only cell left with the beginning of an entry takes that entry,
// as the list showed it, and a text that begins none is refused.
TEST_F(GridFixture, TypingShowsTheListAndAListOnlyCellTakesTheEntryTheTextBegins) {
  DropDown makers;
  makers.setRequery([&](DropDown& list, DataGrid& g) {
    list.setRows(fx.path(), QStringLiteral("select MFG from TBKGROUPMFGLOOKUP where [TOOL GROUP] = ? order by MFG"),
                 {g.cell(QStringLiteral("TOOL GROUP"))});
  });
  grid.column(QStringLiteral("MFG"))->setDropDown(&makers);
  grid.column(QStringLiteral("MFG"))->setListOnly(true);
  grid.setRow(2);  // W-1, MWD: Borel, Corvus, Tensor
  grid.setCol(3);
  typeInto(grid, QStringLiteral("te"), false);
  ASSERT_TRUE(makers.isDroppedDown()) << "the typing showed no list";
  EXPECT_EQ(makers.highlightedRow(), makers.findValue(QStringLiteral("Tensor")));
  QTest::keyClick(editorOf(grid), Qt::Key_Escape);
  EXPECT_FALSE(makers.isDroppedDown());
  ASSERT_NE(editorOf(grid), nullptr);
  EXPECT_EQ(editorOf(grid)->text(), QStringLiteral("te"));
  ASSERT_TRUE(grid.commitCell());
  EXPECT_EQ(grid.cell(3).toString(), QStringLiteral("Tensor"));

  Dialogs::clearHistory();
  grid.setCol(2);
  grid.setCol(3);
  typeInto(grid, QStringLiteral("x"), false);
  makers.close();
  EXPECT_FALSE(grid.commitCell());
  settle();
  EXPECT_EQ(grid.cell(3).toString(), QStringLiteral("Tensor"));
  ASSERT_FALSE(Dialogs::history().isEmpty());
  EXPECT_TRUE(Dialogs::history().last().text.contains(QStringLiteral("not in the list")));
}

// A text typed in full is the entry it names, even where a longer entry that it begins comes
// first in the list (the lists keep the order the entries were added in).
TEST_F(GridFixture, TypedTextChoosesTheEntryItNamesBeforeALongerOne) {
  db::Exec(fx.db(), "INSERT INTO TBKGROUPMFGLOOKUP VALUES (6, 'Jars', 'Accu Jar')");
  db::Exec(fx.db(), "INSERT INTO TBKGROUPMFGLOOKUP VALUES (7, 'Jars', 'Accu')");
  db::Exec(fx.db(), "INSERT INTO TBKGROUPMFGLOOKUP VALUES (8, 'Jars', 'Dailey')");
  DropDown makers;
  makers.setRequery([&](DropDown& list, DataGrid& g) {
    list.setRows(fx.path(),
                 QStringLiteral("select MFG from TBKGROUPMFGLOOKUP where [TOOL GROUP] = ? order by [MFG ID]"),
                 {g.cell(QStringLiteral("TOOL GROUP"))});
  });
  grid.column(QStringLiteral("MFG"))->setDropDown(&makers);
  const struct {
    const char* typed;
    Qt::Key key;
    const char* chosen;
  } cases[] = {{"accu", Qt::Key_Return, "Accu"},      {"Accu", Qt::Key_Tab, "Accu"},
               {"Accu ", Qt::Key_Return, "Accu Jar"}, {"ACCU JAR", Qt::Key_Return, "Accu Jar"},
               {"ac", Qt::Key_Return, "Accu Jar"},    {"d", Qt::Key_Tab, "Dailey"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    grid.setRow(0);  // J-1, Jars
    grid.setCol(2);
    grid.setCol(3);
    typeInto(grid, QString::fromLatin1(c.typed), false);
    ASSERT_TRUE(makers.isDroppedDown());
    EXPECT_EQ(makers.highlightedRow(), makers.findValue(QString::fromLatin1(c.chosen)));
    ASSERT_NE(editorOf(grid), nullptr);
    QTest::keyClick(editorOf(grid), c.key);
    settle();
    EXPECT_FALSE(makers.isDroppedDown());
    EXPECT_EQ(grid.cell(3).toString(), QString::fromLatin1(c.chosen));
  }
}

TEST_F(GridFixture, KeyFiltersDropKeysWithTheirMessageAndLetNavigationPass) {
  grid.column(QStringLiteral("Length"))
      ->setKeyFilter(KeyFilter::Keeping([](int k) { return (k >= '0' && k <= '9') || k == '.' || k == '-'; },
                                        QStringLiteral("NUMERICS ONLY, PLEASE!")));
  grid.setRow(0);
  grid.setCol(4);
  grid.view()->setFocus();
  QTest::keyClicks(grid.view(), QStringLiteral("x"));  // dropped before any editor opens
  EXPECT_EQ(editorOf(grid), nullptr);
  QTest::keyClicks(grid.view(), QStringLiteral("4"));
  QLineEdit* e = editorOf(grid);
  ASSERT_NE(e, nullptr);
  QTest::keyClicks(e, QStringLiteral("2a.5"));
  QTest::keyClick(e, Qt::Key_Left);       // navigation passes
  QTest::keyClick(e, Qt::Key_Backspace);  // editing passes
  EXPECT_EQ(e->text(), QStringLiteral("425"));
  QTest::keyClick(e, Qt::Key_End);
  QTest::keyClick(e, Qt::Key_Return);
  settle();
  int messages = 0;
  for (const auto& r : Dialogs::history())
    if (r.text == QStringLiteral("NUMERICS ONLY, PLEASE!")) ++messages;
  EXPECT_EQ(messages, 2);

  // The key-press event sees keys first: upper-casing, and Enter turned into Tab.
  grid.events.keyPress = [](int& k) {
    if (k >= 'a' && k <= 'z') k -= 32;
  };
  grid.setEnterAsTab(true);
  grid.setCol(6);
  typeInto(grid, QStringLiteral("abc"), false);
  QTest::keyClick(editorOf(grid), Qt::Key_Return);
  settle();
  EXPECT_EQ(grid.cellAt(0, 6).toString(), QStringLiteral("ABC"));
  EXPECT_EQ(grid.row(), 1);  // moved on: the last column wraps to the next row, which saved the row
  EXPECT_EQ(grid.col(), 0);
  EXPECT_EQ(stored(QStringLiteral("select comment from tbljobinventory where [serial number]='J-1'")),
            QStringLiteral("ABC"));
}

// A comma typed into a number or size cell is a decimal mark to a metric crew: it is refused
// with a word, never dropped unsaid to leave 65 for 6,5; so too where the window's own key rule
// drops it before the cell's filter sees it (the start window's inventory sizes).
TEST_F(GridFixture, ACommaTypedIntoANumberCellIsRefusedWithAWord) {
  const auto windowDropsCommas = [](int& k) {
    if (k == ',') k = 0;
  };
  for (const auto& [filter, windowRule] :
       {std::pair{KeyFilter::Numeric(), false}, {KeyFilter::Fraction(), false}, {KeyFilter::Fraction(), true}}) {
    grid.column(QStringLiteral("Length"))->setKeyFilter(filter);
    grid.events.keyPress = windowRule ? std::function<void(int&)>(windowDropsCommas) : nullptr;
    Dialogs::clearHistory();
    grid.setRow(0);
    grid.setCol(4);
    typeInto(grid, QStringLiteral("6,5"), false);
    QLineEdit* e = editorOf(grid);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->text(), QStringLiteral("65"));
    QStringList said;
    for (const auto& r : Dialogs::history())
      if (r.kind == QLatin1String("MsgBox")) said << r.text;
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said[0].contains(QStringLiteral("6.5"))) << said[0].toStdString();
    QTest::keyClick(e, Qt::Key_Escape);
    settle();
  }
}

// A cell that takes numbers reads a pasted text once, for its check and for what it writes:
// in a text field too ("6,5" is written as 6.5), and a size cell keeps "12 1/2" as typed and
// writes "6,5" with the point, the one form of a size that every report reads.
// What is not wholly a number (or a size) is refused with a message and the cell keeps its value.
TEST_F(GridFixture, APastedTextIsWrittenAsTheNumberTheCellReadsOrRefused) {
  grid.column(QStringLiteral("Comment"))->setKeyFilter(KeyFilter::Numeric());
  grid.column(QStringLiteral("MFG"))->setKeyFilter(KeyFilter::Fraction());
  struct Case {
    const char* column;
    const char* pasted;
    const char* written;  // empty: refused
  } cases[] = {
      {"Comment", "6,5", "6.5"},      {"Comment", "1,250", "1250"}, {"Comment", "9,8 t", nullptr},
      {"Comment", "12 1/2", nullptr}, {"Comment", "abc", nullptr},  {"MFG", "12 1/2", "12 1/2"},
      {"MFG", "6,5", "6.5"},          {"MFG", "9,8 t", nullptr},    {"MFG", "1/2", nullptr},
  };
  for (const Case& c : cases) {
    const QString column = QString::fromLatin1(c.column);
    const QString before = grid.cellAt(0, grid.columnIndex(column)).toString();
    Dialogs::clearHistory();
    grid.setRow(0);
    grid.setCol(grid.columnIndex(column));
    grid.view()->setFocus();
    QTest::keyClick(grid.view(), Qt::Key_F2);
    QLineEdit* e = editorOf(grid);
    ASSERT_NE(e, nullptr) << c.pasted;
    QGuiApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
    QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(e, Qt::Key_Return);
    settle();
    if (c.written) {
      EXPECT_EQ(grid.cellAt(0, grid.columnIndex(column)).toString(), QString::fromLatin1(c.written)) << c.pasted;
    } else {
      EXPECT_FALSE(Dialogs::history().isEmpty()) << c.pasted << " refused without a word";
      if (QLineEdit* open = editorOf(grid)) QTest::keyClick(open, Qt::Key_Escape);
      settle();
      EXPECT_EQ(grid.cellAt(0, grid.columnIndex(column)).toString(), before) << c.pasted;
    }
  }
}

TEST_F(GridFixture, PastedTextInANumericCellIsADataErrorThatCanBeSuppressed) {
  QVector<GridError> errors;
  grid.events.error = [&](GridError e, const QString&, bool& show) {
    errors << e;
    show = false;
  };
  grid.setRow(0);
  grid.setCol(4);
  grid.editCell();
  QLineEdit* e = editorOf(grid);
  ASSERT_NE(e, nullptr);
  e->setText(QString(10000, QLatin1Char('z')));
  e->setModified(true);
  EXPECT_FALSE(grid.commitCell());
  settle();
  ASSERT_EQ(errors.size(), 1);
  EXPECT_EQ(errors[0], GridError::InvalidValue);
  EXPECT_TRUE(Dialogs::history().isEmpty());
  EXPECT_DOUBLE_EQ(grid.cell(4).toDouble(), 31.0);
}

TEST_F(GridFixture, ConstraintFailureKeepsTheRowWithAClearMessage) {
  fx.exec(
      QStringLiteral("CREATE TRIGGER no_zero BEFORE UPDATE ON tbljobinventory WHEN NEW.[Length] = 0 "
                     "BEGIN SELECT RAISE(ABORT, 'Length must not be zero'); END"));
  grid.setRow(0);
  grid.setCol(4);
  typeInto(grid, QStringLiteral("0"));
  EXPECT_FALSE(grid.setRow(1));
  EXPECT_EQ(grid.row(), 0);
  ASSERT_FALSE(Dialogs::history().isEmpty());
  EXPECT_TRUE(Dialogs::history().last().text.contains(QStringLiteral("Length must not be zero")));
  EXPECT_EQ(stored(QStringLiteral("select length from tbljobinventory where [serial number]='J-1'")).toDouble(), 31.0);
  grid.cancelRow();
  EXPECT_TRUE(grid.setRow(1));
}

TEST_F(GridFixture, BookmarksSurviveARefresh) {
  grid.setRow(2);
  const data::Bookmark w1 = grid.bookmark();
  fx.exec(QStringLiteral("INSERT INTO tbljobinventory VALUES ('J1', 'Bits', 'A-0', NULL, 1, 0, NULL)"));
  ASSERT_TRUE(grid.refresh());
  EXPECT_EQ(grid.recordCount(), 4);
  EXPECT_EQ(grid.cell(QStringLiteral("serial number")).toString(), QStringLiteral("W-1"));
  grid.setRow(0);
  ASSERT_TRUE(grid.setBookmark(w1));
  EXPECT_EQ(grid.row(), 3);
  EXPECT_EQ(ds.value(QStringLiteral("serial number")).toString(), QStringLiteral("W-1"));
}

TEST_F(GridFixture, TheGridFollowsItsSourceAndReportsRowChanges) {
  QVector<QPair<int, int>> changes;
  grid.events.rowColChange = [&](int r, int c) { changes << qMakePair(r, c); };
  grid.setRow(0);
  grid.setCol(2);
  changes.clear();
  ds.moveLast();
  EXPECT_EQ(grid.row(), 2);
  ASSERT_EQ(changes.size(), 1);
  EXPECT_EQ(changes[0], qMakePair(0, 2));
  grid.setCol(5);
  ASSERT_EQ(changes.size(), 2);
  EXPECT_EQ(changes[1], qMakePair(2, 2));
}

TEST_F(GridFixture, CheckBoxColumnsStoreYesAndNo) {
  Column* onSite = grid.column(QStringLiteral("ON SITE"));
  onSite->setStyle(ColumnStyle::CheckBox);
  grid.setRow(0);  // J-1, not on site
  EXPECT_EQ(grid.view()->model()->index(0, onSite->index()).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
  EXPECT_EQ(grid.cellText(onSite->index()), QString());
  grid.toggleCheck(0, onSite->index());
  EXPECT_EQ(grid.cell(onSite->index()).toInt(), -1);
  ASSERT_TRUE(grid.commitRow());
  EXPECT_EQ(stored(QStringLiteral("select [on site] from tbljobinventory where [serial number]='J-1'")),
            QStringLiteral("-1"));
}

TEST_F(GridFixture, DeletesAskThroughTheEventAndCountSelectedRows) {
  grid.setAllowDelete(true);
  int seen = 0;
  grid.events.beforeDelete = [&](bool& cancel, bool& prompt) {
    seen = grid.selectedRowCount();
    prompt = false;
    cancel = platform::MsgBox(QStringLiteral("You are about to delete %1 rows").arg(seen), platform::Buttons::YesNo) !=
             platform::Answer::Yes;
  };
  int after = 0;
  grid.events.afterDelete = [&] { ++after; };
  grid.selectRows({0, 2});
  Dialogs::script({QStringLiteral("No")});
  EXPECT_FALSE(grid.deleteSelectedRows());
  EXPECT_EQ(seen, 2);
  EXPECT_EQ(grid.recordCount(), 3);
  Dialogs::script({QStringLiteral("Yes")});
  grid.selectRows({0, 2});
  EXPECT_TRUE(grid.deleteSelectedRows());
  EXPECT_EQ(after, 1);
  EXPECT_EQ(grid.recordCount(), 1);
  EXPECT_EQ(stored(QStringLiteral("select group_concat([serial number]) from tbljobinventory")), QStringLiteral("M-1"));
}

TEST_F(GridFixture, FrozenColumnsStayWhileOthersScroll) {
  for (int i = 0; i < grid.columnCount(); ++i) grid.column(i)->setWidthTwips(2000);
  grid.column(1)->setVisible(false);
  grid.setFrozenColumns(2);  // JOBID and Serial Number (TOOL GROUP is hidden)
  EXPECT_EQ(grid.columnPosition(0), 0);
  EXPECT_EQ(grid.columnPosition(1), -1);
  EXPECT_EQ(grid.columnPosition(2), 1);
  EXPECT_EQ(grid.columnPosition(3), 2);
  grid.scrollColumns(2);
  EXPECT_EQ(grid.columnPosition(0), 0);
  EXPECT_EQ(grid.columnPosition(2), 1);
  EXPECT_EQ(grid.columnPosition(3), -1);
  EXPECT_EQ(grid.columnPosition(5), 2);
  grid.scrollToColumn(3);
  EXPECT_EQ(grid.columnPosition(3), 2);
  grid.setCol(6);  // entering a column scrolls it into view
  EXPECT_GE(grid.columnPosition(6), 2);
  // the order the user sees may change; columns keep their index
  grid.moveColumn(6, 0);
  EXPECT_EQ(grid.columnOrder().first(), 6);
  EXPECT_EQ(grid.column(QStringLiteral("comment"))->index(), 6);
}

TEST(GridMemory, AnUnboundGridOverAnInMemoryTable) {
  data::DataSource table;
  table.setMemoryTable(QStringList{QStringLiteral("File"), QStringLiteral("Status")});
  table.resizeMemoryTable(2);
  table.setMemoryValue(0, 0, QStringLiteral("a.mdb"));
  table.setMemoryValue(1, 0, QStringLiteral("b.mdb"));
  DataGrid grid;
  grid.setDataSource(&table);
  grid.show();
  EXPECT_EQ(grid.columnCount(), 2);
  EXPECT_EQ(grid.cellTextAt(1, 0), QStringLiteral("b.mdb"));
  grid.setRow(1);
  grid.setCell(QStringLiteral("status"), QStringLiteral("done"));
  ASSERT_TRUE(grid.commitRow());
  EXPECT_EQ(table.memoryValue(1, 1).toString(), QStringLiteral("done"));
  table.resizeMemoryTable(3);
  EXPECT_EQ(grid.recordCount(), 3);
  EXPECT_EQ(grid.view()->model()->rowCount(), 3);
}

TEST_F(GridFixture, DoubleClickButtonKeyDownAndLostFocusEvents) {
  QVector<int> doubled, buttons;
  grid.events.dblClick = [&](int c) { doubled << c; };
  grid.events.buttonClick = [&](int c) { buttons << c; };
  int inserts = 0;
  grid.events.keyDown = [&](int& key, Qt::KeyboardModifiers) {
    if (key == Qt::Key_Insert) {
      ++inserts;
      key = 0;
    }
  };
  int lost = 0;
  grid.events.lostFocus = [&] { ++lost; };
  grid.column(6)->setStyle(ColumnStyle::EditButton);
  grid.setRow(1);

  QTableView* view = grid.view();
  const QRect mfg = view->visualRect(view->model()->index(1, 3));
  QTest::mousePress(view->viewport(), Qt::LeftButton, {}, mfg.center());
  QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, mfg.center());
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, mfg.center());
  ASSERT_EQ(doubled.size(), 1);
  EXPECT_EQ(doubled[0], 3);
  EXPECT_EQ(editorOf(grid), nullptr);  // a double click is the window's, not an edit

  const QRect comment = view->visualRect(view->model()->index(2, 6));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, comment.center());  // the cell, not its button
  EXPECT_TRUE(buttons.isEmpty());
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(comment.right() - 4, comment.center().y()));
  ASSERT_EQ(buttons.size(), 1);
  EXPECT_EQ(buttons[0], 6);
  EXPECT_EQ(grid.row(), 2);

  // The grid in a window beside a text box: the focus goes from the grid to the box.
  QWidget window;
  grid.hide();
  grid.setParent(&window);
  auto* box = new QLineEdit(&window);
  box->move(0, grid.height() + 10);
  grid.show();
  window.resize(grid.width(), grid.height() + 60);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  view->setFocus();
  QTest::keyClick(view, Qt::Key_Insert);
  EXPECT_EQ(inserts, 1);
  box->setFocus();
  settle();
  EXPECT_EQ(lost, 1);
  grid.setParent(nullptr);
}

TEST(GridLifetime, ASourceDeletedFirstLeavesAnEmptyGrid) {
  auto table = std::make_unique<data::DataSource>();
  table->setMemoryTable(QStringList{QStringLiteral("A")});
  table->resizeMemoryTable(3);
  DataGrid grid;
  grid.setDataSource(table.get());
  grid.show();
  EXPECT_EQ(grid.view()->model()->rowCount(), 3);
  table.reset();
  EXPECT_EQ(grid.dataSource(), nullptr);
  EXPECT_EQ(grid.view()->model()->rowCount(), 0);
  EXPECT_FALSE(grid.setCell(0, 1));
  QApplication::processEvents();
}

TEST_F(GridFixture, EditMasksShapeWhatIsTyped) {
  Column* comment = grid.column(QStringLiteral("Comment"));
  comment->setEditMask(QStringLiteral("##:##"));
  grid.setRow(0);
  grid.setCol(comment->index());
  typeInto(grid, QStringLiteral("0930"));
  EXPECT_EQ(grid.cell(comment->index()).toString(), QStringLiteral("09:30"));
  comment->setEditMask(QStringLiteral("##:##"), false);
  typeInto(grid, QStringLiteral("1745"));
  EXPECT_EQ(grid.cell(comment->index()).toString(), QStringLiteral("1745"));
  grid.editCell();
  QTest::keyClicks(editorOf(grid), QStringLiteral("ab"));  // letters never enter a digit place
  EXPECT_FALSE(editorOf(grid)->text().contains(QLatin1Char('a')));
  EXPECT_FALSE(editorOf(grid)->text().contains(QLatin1Char('b')));
}

TEST_F(GridFixture, DropDownHasAButtonInTheCellAndAListWideEnoughForItsEntries) {
  fx.exec(QStringLiteral("INSERT INTO TBKGROUPMFGLOOKUP VALUES (6, 'MWD', 'Tensor Directional Services')"));
  DropDown makers;
  makers.setRequery([&](DropDown& list, DataGrid& g) {
    list.setRows(fx.path(), QStringLiteral("select MFG from TBKGROUPMFGLOOKUP where [TOOL GROUP] = ? order by MFG"),
                 {g.cell(QStringLiteral("TOOL GROUP"))});
  });
  grid.column(QStringLiteral("MFG"))->setDropDown(&makers);
  makers.setRowsShown(8);
  grid.column(QStringLiteral("MFG"))->setWidthTwips(900);
  grid.setRow(2);  // W-1, MWD
  grid.setCol(3);
  grid.view()->setFocus();
  settle();

  // The current cell shows the button; a click on it opens the list.
  const QRect cell = grid.view()->visualRect(grid.view()->model()->index(2, 3));
  const QPoint onButton(cell.right() - 4, cell.center().y());
  QTest::mouseClick(grid.view()->viewport(), Qt::LeftButton, {}, onButton);
  settle();
  ASSERT_TRUE(makers.isDroppedDown());
  QWidget* popup = QApplication::activePopupWidget();
  ASSERT_NE(popup, nullptr);
  // Wide enough for the longest maker, and within the screen.
  const int longest = QFontMetrics(popup->font()).horizontalAdvance(QStringLiteral("Tensor Directional Services"));
  EXPECT_GT(popup->width(), longest);
  const QRect screen = grid.screen()->availableGeometry();
  EXPECT_TRUE(screen.contains(popup->geometry())) << popup->geometry().x() << "," << popup->width();
  if (const QString out = qEnvironmentVariable("KELVANE_SCREENSHOT_DIR"); !out.isEmpty()) {
    grid.grab().save(out + QStringLiteral("/grid_dropdown_cell.png"));
    popup->grab().save(out + QStringLiteral("/grid_dropdown_list.png"));
  }
  makers.close();
  settle();

  // The cell being edited shows the button too, and a click on it opens the list.
  grid.editCell();
  QLineEdit* e = editorOf(grid);
  ASSERT_NE(e, nullptr);
  QToolButton* button = nullptr;
  for (QToolButton* b : e->findChildren<QToolButton*>())
    if (b->defaultAction() && b->defaultAction()->objectName() == QStringLiteral("dropDownButton")) button = b;
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->isVisible());
  QTest::mouseClick(button, Qt::LeftButton);
  settle();
  EXPECT_TRUE(makers.isDroppedDown());
  makers.choose(3);  // the long name, chosen with the mouse
  settle();
  EXPECT_EQ(grid.cell(3).toString(), QStringLiteral("Tensor Directional Services"));
}

TEST_F(GridFixture, ANewRowTypedIntoAnEmptyGridIsSavedByEnterAndByMovingDown) {
  ds.setRecordSource(QStringLiteral("select * from tbljobinventory where [JOBID] = ? order by [Serial Number]"),
                     {QStringLiteral("EMPTY")});
  ASSERT_TRUE(ds.refresh());
  grid.setAllowAddNew(true);
  settle();
  ASSERT_EQ(grid.recordCount(), 0);
  grid.setRow(0);
  ASSERT_TRUE(grid.isAddRow());
  const auto marker = [this](int row) { return grid.view()->model()->headerData(row, Qt::Vertical).toString(); };
  EXPECT_EQ(marker(0), QStringLiteral("*"));

  // Typed, then confirmed with Enter in the next cell: saved at once.
  grid.setCol(2);
  typeInto(grid, QStringLiteral("E-1"), false);
  QTest::keyClick(editorOf(grid), Qt::Key_Tab);
  settle();
  EXPECT_TRUE(grid.hasPendingRow());
  EXPECT_EQ(marker(0), QStringLiteral("\u270E"));  // being typed, no longer the empty new row
  QTest::keyClick(grid.view(), Qt::Key_Return);
  settle();
  EXPECT_FALSE(grid.hasPendingRow());
  EXPECT_EQ(grid.recordCount(), 1);
  EXPECT_EQ(stored(QStringLiteral("select count(*) from tbljobinventory where [Serial Number] = 'E-1'")),
            QStringLiteral("1"));

  // The next one, left with Down while still in its cell: saved, and the cursor on the next new row.
  ASSERT_TRUE(grid.setRow(grid.recordCount()));
  grid.setCol(2);
  typeInto(grid, QStringLiteral("E-2"), false);
  QTest::keyClick(editorOf(grid), Qt::Key_Down);
  settle();
  EXPECT_FALSE(grid.hasPendingRow());
  EXPECT_EQ(grid.recordCount(), 2);
  EXPECT_TRUE(grid.isAddRow());
  EXPECT_EQ(grid.col(), 2);
  EXPECT_EQ(stored(QStringLiteral("select count(*) from tbljobinventory where [Serial Number] = 'E-2'")),
            QStringLiteral("1"));
}

namespace {
QStringList gridWarnings;
void CollectGridWarning(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtWarningMsg) gridWarnings << text;
}
}  // namespace

// A handler of a cell's value that saves the row and reads the rows again (the windows price a
// line or redraw a string that way): Tab, Enter and a choice from the list still go on from
// that record's cell, and the view is never asked to close an editor it no longer has.
TEST_F(GridFixture, HandlersThatSaveAndRereadTheRowsLeaveTheCursorOnTheRecord) {
  DropDown makers;
  makers.setRequery([&](DropDown& list, DataGrid&) {
    list.setRows(fx.path(), QStringLiteral("select MFG from TBKGROUPMFGLOOKUP order by MFG"));
  });
  grid.column(3)->setDropDown(&makers);
  grid.events.afterColUpdate = [&](int) {
    grid.commitRow();
    ds.refresh();  // back on the first row
  };
  QObject::connect(&makers, &DropDown::closedUp, &grid, [&](bool) {
    grid.commitRow();
    ds.refresh();
  });
  gridWarnings.clear();
  const QtMessageHandler previous = qInstallMessageHandler(CollectGridWarning);
  const auto at = [&] { return QStringLiteral("%1:%2").arg(grid.cell(2).toString()).arg(grid.col()); };

  grid.setRow(1);  // M-1
  grid.setCol(4);
  typeInto(grid, QStringLiteral("28.5"), false);
  QTest::keyClick(editorOf(grid), Qt::Key_Tab);
  settle();
  EXPECT_EQ(at(), QStringLiteral("M-1:5"));
  EXPECT_EQ(stored(QStringLiteral("select Length from tbljobinventory where [Serial Number] = 'M-1'")),
            QStringLiteral("28.5"));

  grid.setCol(6);
  typeInto(grid, QStringLiteral("spare"), false);
  QTest::keyClick(editorOf(grid), Qt::Key_Return);
  settle();
  EXPECT_EQ(at(), QStringLiteral("M-1:6"));

  grid.setRow(2);  // W-1
  grid.setCol(3);
  grid.editCell();
  grid.openDropDown();
  ASSERT_TRUE(makers.isDroppedDown());
  makers.choose(makers.findValue(QStringLiteral("Dyna")));
  settle();
  EXPECT_EQ(at(), QStringLiteral("W-1:3"));
  QTest::keyClick(grid.view(), Qt::Key_Return);  // Enter after a choice goes on, as Tab does
  settle();
  EXPECT_EQ(at(), QStringLiteral("W-1:4"));
  EXPECT_EQ(stored(QStringLiteral("select MFG from tbljobinventory where [Serial Number] = 'W-1'")),
            QStringLiteral("Dyna"));
  qInstallMessageHandler(previous);
  EXPECT_TRUE(gridWarnings.filter(QStringLiteral("closeEditor")).isEmpty()) << gridWarnings.join("\n").toStdString();
}

// Columns scrolled off to the left are still on the cursor's way: Tab and the arrows go through
// them in order and Home goes to the first column, each scrolled back into sight.
TEST_F(GridFixture, TheCursorGoesThroughColumnsScrolledOutOfSight) {
  grid.resize(300, 300);
  settle();
  grid.setRow(0);
  grid.setCol(6);
  grid.scrollToColumn(6);
  ASSERT_GT(grid.leftColumn(), 0);
  ASSERT_EQ(grid.columnPosition(1), -1);
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int from, to;
  };
  const Case cases[] = {{Qt::Key_Home, Qt::NoModifier, 6, 0},
                        {Qt::Key_Left, Qt::NoModifier, 4, 3},
                        {Qt::Key_Backtab, Qt::ShiftModifier, 4, 3},
                        {Qt::Key_Tab, Qt::NoModifier, 3, 4}};
  for (const Case& c : cases) {
    grid.setCol(c.from);
    grid.scrollToColumn(6);
    grid.view()->setFocus();
    QTest::keyClick(grid.view(), c.key, c.modifiers);
    settle();
    EXPECT_EQ(grid.col(), c.to) << c.key;
    EXPECT_GE(grid.columnPosition(c.to), 0) << c.key;
  }
}

// Another program holds the file: a save says so in the one sentence, and the grid keeps what
// was typed (and the row that was to go) until a later save gets through.
TEST_F(GridFixture, ASaveRefusedByABusyFileSaysSoAndKeepsTheEdit) {
  const QString busy = QStringLiteral("The database is in use by another program; try again in a moment.");
  test::SecondProgram saving("HoldsTheWriteLock", {fx.path()});
  ASSERT_TRUE(saving.waitFor("holding")) << saving.errors().toStdString();
  db::SetBusyTimeout(fx.db(), 200);

  grid.setAllowDelete(true);
  grid.setRow(2);
  grid.selectRows({2});
  Dialogs::script({QStringLiteral("Yes")});
  QTest::keyClick(grid.view(), Qt::Key_Delete);
  ASSERT_EQ(Dialogs::history().size(), 2);
  EXPECT_EQ(Dialogs::history()[1].text, QStringLiteral("The row cannot be deleted: ") + busy);
  EXPECT_EQ(grid.recordCount(), 3);

  grid.setRow(0);  // J-1
  grid.setCol(6);
  typeInto(grid, QStringLiteral("typed while busy"));
  Dialogs::clearHistory();
  EXPECT_FALSE(grid.setRow(1));  // leaving the row saves it
  ASSERT_EQ(Dialogs::history().size(), 1);
  EXPECT_EQ(Dialogs::history()[0].text, QStringLiteral("The row cannot be saved: ") + busy);
  EXPECT_EQ(grid.row(), 0);
  EXPECT_TRUE(grid.hasPendingRow());
  EXPECT_EQ(grid.cell(6).toString(), QStringLiteral("typed while busy"));

  saving.tell("release");
  EXPECT_EQ(saving.finish(), 0) << saving.errors().toStdString();
  db::SetBusyTimeout(fx.db(), db::kBusyTimeoutMs);
  EXPECT_TRUE(grid.setRow(1));
  EXPECT_EQ(stored(QStringLiteral("select comment from tbljobinventory where [serial number]='J-1'")),
            QStringLiteral("typed while busy"));
  EXPECT_EQ(stored(QStringLiteral("select count(*) from tbljobinventory")), QStringLiteral("3"));
}
