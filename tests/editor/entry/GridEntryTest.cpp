// A driller's entries in the grids of the job window and of the windows it opens, typed and
// clicked as a person does: a value chosen from a cell's list, then Tab (or Enter) and the next
// values typed. Each must land in the next cell of the same row, new row or stored one, and
// nothing else may be written.

#include "editor/daylog/ActivityRules.h"
#include "tests/editor/entry/EntryFixture.h"

using namespace kelvane;
using namespace kelvane::test;
using editor::JobWindow;

namespace {

class GridEntry : public EntryTest {
 protected:
  void SetUp() override {
    EntryTest::SetUp();
    QSqlDatabase d = db();
    db::Exec(d,
             "INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No], [Cost Group], [Tool Type], [Serial Number]) "
             "VALUES ('A-100', 2, 1, 'Bits', 'PDC', 'Bit#1')");
    for (const char* code : {"Drilling", "Sliding", "Survey & Conn.", "Circulating"})
      db::Exec(d, "INSERT INTO tbkactivitycode ([Activity Code]) VALUES (?)", {QString::fromLatin1(code)});
    for (const char* method : {"DAY", "HOUR"})
      db::Exec(d, "INSERT INTO TBKCHARGEBY ([Charge Method]) VALUES (?)", {QString::fromLatin1(method)});
    db::Exec(d, "INSERT INTO tbkcostgroup ([COST GROUP]) VALUES ('Motors')");
    session().context.CurrentReportDate = QDate(2026, 3, 7);
  }
  // The cell the cursor is on, as "row,column".
  static QString at(grid::DataGrid& g) { return QStringLiteral("%1,%2").arg(g.row()).arg(g.col()); }
  static QString cellAt(int row, int column) { return QStringLiteral("%1,%2").arg(row).arg(column); }
};

}  // namespace

// BHA ITEMS: a new motor row entered from its tool group on, then a stored row changed.
TEST_F(GridEntry, BhaItemsTakeTheNextValueInTheNextCellAfterAPick) {
  grid::DataGrid* items = openOnGrid(JobWindow::BhaItems, "SSDBGrid4(6)");
  ASSERT_NE(items, nullptr) << messages().join("\n").toStdString();
  ASSERT_EQ(items->recordCount(), 1);
  const QString motorType =
      value("SELECT [Type] FROM TBKTBLTOOLGROUPS WHERE [Tool Group] = 'Motors' ORDER BY [Type]").toString();

  // A new row: the group and the type picked, Tab after each; the rest typed with Tab.
  const int fresh = items->recordCount();
  ASSERT_TRUE(pick(*items, fresh, 3, "Motors"));
  EXPECT_EQ(at(*items), cellAt(fresh, 3));
  press(Qt::Key_Tab);
  EXPECT_EQ(at(*items), cellAt(fresh, 4));
  ASSERT_TRUE(pick(*items, fresh, 4, motorType));
  EXPECT_EQ(at(*items), cellAt(fresh, 4));
  press(Qt::Key_Tab);
  EXPECT_EQ(at(*items), cellAt(fresh, 5)) << "the cursor left the motor's row after the type was picked";
  for (const char* text : {"M-101", "6 3/4 motor", "6 3/4", "3", "30.5"}) {
    type(QString::fromLatin1(text));
    press(Qt::Key_Tab);
  }
  ASSERT_TRUE(items->commitRow()) << items->lastError().toStdString();
  settle();

  QSqlQuery q = db::Exec(db(),
                         "SELECT [Item No], [Cost Group], [Tool Type], [Serial Number], [Description], ODFrac, IDFrac, "
                         "Length FROM tblBHAitems WHERE [Job no ID] = 'A-100' AND [BHA #] = 2 ORDER BY [Item No]");
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(1).toString(), "Bits");
  EXPECT_EQ(q.value(3).toString(), "Bit#1") << "the bit row was overwritten";
  EXPECT_TRUE(q.value(4).isNull()) << q.value(4).toString().toStdString();
  ASSERT_TRUE(q.next()) << "the motor was not stored";
  EXPECT_EQ(q.value(0).toInt(), 2);
  EXPECT_EQ(q.value(1).toString(), "Motors");
  EXPECT_EQ(q.value(2).toString(), motorType);
  EXPECT_EQ(q.value(3).toString(), "M-101");
  EXPECT_EQ(q.value(4).toString(), "6 3/4 motor");
  EXPECT_EQ(q.value(5).toString(), "6 3/4");
  EXPECT_EQ(q.value(6).toString(), "3");
  EXPECT_DOUBLE_EQ(q.value(7).toDouble(), 30.5);
  EXPECT_FALSE(q.next());

  // A stored row: the bit's type picked, Enter, and its serial typed there.
  ASSERT_TRUE(pick(*items, 0, 4, "ROCK"));
  EXPECT_EQ(at(*items), cellAt(0, 4));
  press(Qt::Key_Return);
  EXPECT_EQ(at(*items), cellAt(0, 5));
  type("B-7");
  press(Qt::Key_Tab);
  ASSERT_TRUE(items->commitRow());
  EXPECT_EQ(value("SELECT [Serial Number] FROM tblBHAitems WHERE [BHA #] = 2 AND [Item No] = 1").toString(), "B-7");
  EXPECT_EQ(value("SELECT [Tool Type] FROM tblBHAitems WHERE [BHA #] = 2 AND [Item No] = 1").toString(), "ROCK");
  EXPECT_EQ(value("SELECT [Serial Number] FROM tblBHAitems WHERE [BHA #] = 2 AND [Item No] = 2").toString(), "M-101");
  EXPECT_FALSE(warnedAbout("closeEditor")) << CollectedWarnings().join("\n").toStdString();
}

// DAILY ITEMS: a new activity row whose code is picked, the depths typed after Tab.
TEST_F(GridEntry, ActivityRowsTakeTheirDepthsAfterAPickedCode) {
  struct Case {
    const char* code;
    const char* startDepth;
    const char* endDepth;
  };
  const Case cases[] = {{"Drilling", "9000", "9090"}, {"Survey & Conn.", "9090", "9090"}};
  grid::DataGrid* log = openOnGrid(JobWindow::DailyItems, "SSDBGrid4(8)");
  ASSERT_NE(log, nullptr) << messages().join("\n").toStdString();
  ASSERT_EQ(log->recordCount(), 1);
  const int startDepth = log->columnIndex("Start Depth");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const int fresh = log->recordCount();
    ASSERT_TRUE(pick(*log, fresh, 6, QString::fromLatin1(c.code)));
    const int row = fresh;
    EXPECT_EQ(at(*log), cellAt(row, 6));
    press(Qt::Key_Tab);
    EXPECT_EQ(at(*log), cellAt(row, 7)) << "Tab after the code goes to the comment";
    press(Qt::Key_Tab);
    EXPECT_EQ(at(*log), cellAt(row, startDepth));
    type(QString::fromLatin1(c.startDepth));
    press(Qt::Key_Tab);
    EXPECT_EQ(at(*log), cellAt(row, startDepth + 1));
    type(QString::fromLatin1(c.endDepth));
    press(Qt::Key_Tab);
    ASSERT_TRUE(log->commitRow()) << log->lastError().toStdString();
    settle();
    QSqlQuery q = db::Exec(db(),
                           "SELECT [Start Depth], [End Depth], [PICK UP WT] FROM tbljobdateitems "
                           "WHERE [JOB ID] = 'A-100' AND [DATE] = '2026-03-07' AND Code = ?",
                           {QString::fromLatin1(c.code)});
    ASSERT_TRUE(q.next()) << "the row was not stored";
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), QString::fromLatin1(c.startDepth).toDouble());
    EXPECT_DOUBLE_EQ(q.value(1).toDouble(), QString::fromLatin1(c.endDepth).toDouble());
    EXPECT_NE(q.value(2).toString(), QString::fromLatin1(c.endDepth)) << "the end depth went into PICK UP WT";
  }
  EXPECT_FALSE(warnedAbout("closeEditor")) << CollectedWarnings().join("\n").toStdString();
}

// Day costs: a new line priced after its charge method was picked.
TEST_F(GridEntry, ACostLineTakesItsQuantityAndPriceAfterAPickedChargeMethod) {
  JobWindow* w = openActive("A-100");
  ASSERT_NE(w, nullptr) << messages().join("\n").toStdString();
  w->turnTo(JobWindow::MainTabs, JobWindow::Daily);
  w->turnTo(JobWindow::DailyTabs, 3);
  settle();
  auto* costs = w->findChild<grid::DataGrid*>("SSDBGrid4(7)");
  ASSERT_NE(costs, nullptr);
  ASSERT_EQ(costs->recordCount(), 1);
  const int fresh = costs->recordCount();
  ASSERT_TRUE(pick(*costs, fresh, 1, "Motors"));
  press(Qt::Key_Tab);
  EXPECT_EQ(at(*costs), cellAt(fresh, 2));
  type("Motor rental");
  press(Qt::Key_Tab);
  type("6 3/4 motor");
  press(Qt::Key_Tab);
  EXPECT_EQ(at(*costs), cellAt(fresh, 4));
  ASSERT_TRUE(pick(*costs, fresh, 4, "DAY"));
  const int row = fresh;
  EXPECT_EQ(at(*costs), cellAt(row, 4));
  press(Qt::Key_Tab);
  EXPECT_EQ(at(*costs), cellAt(row, 5));
  type("2");
  press(Qt::Key_Tab);
  EXPECT_EQ(at(*costs), cellAt(row, 6)) << "the price went into QTY. Units";
  type("450");
  press(Qt::Key_Tab);
  ASSERT_TRUE(costs->commitRow()) << costs->lastError().toStdString();
  QSqlQuery q = db::Exec(db(),
                         "SELECT [ITEM IDENTIFIER], [IDENTIFIER DESCRIPTION], [CHARGE METHOD], UNITS, "
                         "[CHARGE TO APPLY], PRICE FROM TblJobCost WHERE [JOB ID] = 'A-100' AND [GROUP] = 'Motors' "
                         "AND [Date] = '2026-03-07'");
  ASSERT_TRUE(q.next()) << "the line was not stored";
  EXPECT_EQ(q.value(0).toString(), "Motor rental");
  EXPECT_EQ(q.value(1).toString(), "6 3/4 motor");
  EXPECT_EQ(q.value(2).toString(), "DAY");
  EXPECT_DOUBLE_EQ(q.value(3).toDouble(), 2);
  EXPECT_DOUBLE_EQ(q.value(4).toDouble(), 450);
  EXPECT_DOUBLE_EQ(q.value(5).toDouble(), 900);
  EXPECT_FALSE(q.next());
  EXPECT_FALSE(warnedAbout("closeEditor")) << CollectedWarnings().join("\n").toStdString();
}

// A price that is no number, typed into the day's cost line and left: refused in words naming
// the column as the grid heads it, and the stored price stays.
TEST_F(GridEntry, ARefusedPriceIsToldByTheColumnTheUserSees) {
  JobWindow* w = openActive("A-100");
  ASSERT_NE(w, nullptr) << messages().join("\n").toStdString();
  w->turnTo(JobWindow::MainTabs, JobWindow::Daily);
  w->turnTo(JobWindow::DailyTabs, 3);
  settle();
  auto* costs = w->findChild<grid::DataGrid*>("SSDBGrid4(7)");
  ASSERT_NE(costs, nullptr);
  const int price = costs->columnIndex("CHARGE TO APPLY");
  clickCell(*costs, 0, price);
  ShownMessages shown;
  type("9 hundred");
  press(Qt::Key_Tab);
  settle();
  ASSERT_EQ(shown.texts.size(), 1) << shown.texts.join(" | ").toStdString();
  EXPECT_TRUE(shown.texts[0].contains("Price/Unit")) << shown.texts[0].toStdString();
  EXPECT_FALSE(shown.texts[0].contains("CHARGE TO APPLY")) << shown.texts[0].toStdString();
  EXPECT_DOUBLE_EQ(
      value("SELECT [CHARGE TO APPLY] FROM TblJobCost WHERE [JOB ID] = 'A-100' AND [Date] = '2026-03-07'").toDouble(),
      900);
}

// A letter typed into a depth: refused with its message, and the cell stays as it was before
// the letter, in edit, with the focus; nothing is written or worked out from half a number.
TEST_F(GridEntry, ARefusedKeyLeavesTheDepthCellInEditWithWhatWasTyped) {
  db::Exec(
      db(),
      "UPDATE tbljobdateitems SET [Start Depth] = 9000, ROP = 15 WHERE [JOB ID] = 'A-100' AND [DATE] = '2026-03-07'");
  grid::DataGrid* log = openOnGrid(JobWindow::DailyItems, "SSDBGrid4(8)");
  ASSERT_NE(log, nullptr) << messages().join("\n").toStdString();
  const int endDepth = log->columnIndex("End Depth");
  const int rop = log->columnIndex("ROP");
  clickCell(*log, 0, endDepth);
  ShownMessages shown;
  type("90a");
  settle();
  EXPECT_EQ(shown.texts, QStringList{"NUMERICS ONLY, PLEASE!"});
  ASSERT_TRUE(log->isEditing()) << "the cell was closed by the message";
  EXPECT_EQ(focus(), log->cellEditor());
  EXPECT_EQ(qobject_cast<QLineEdit*>(log->cellEditor())->text(), "90");
  EXPECT_EQ(at(*log), cellAt(0, endDepth));
  EXPECT_TRUE(log->cell(endDepth).isNull()) << log->cell(endDepth).toString().toStdString();
  EXPECT_DOUBLE_EQ(log->cell(rop).toDouble(), 15);
  EXPECT_TRUE(
      value("SELECT [End Depth] FROM tbljobdateitems WHERE [JOB ID] = 'A-100' AND [DATE] = '2026-03-07'").isNull());

  // The typing goes on in the cell.
  type("90");
  press(Qt::Key_Tab);
  ASSERT_TRUE(log->commitRow());
  EXPECT_DOUBLE_EQ(
      value("SELECT [End Depth] FROM tbljobdateitems WHERE [JOB ID] = 'A-100' AND [DATE] = '2026-03-07'").toDouble(),
      9090);
  EXPECT_DOUBLE_EQ(
      value("SELECT ROP FROM tbljobdateitems WHERE [JOB ID] = 'A-100' AND [DATE] = '2026-03-07'").toDouble(), 15);
}

// A new activity row takes what the row before holds, and nothing for what it does not hold:
// no zeros in cells nobody typed (they would print as ".00").
TEST_F(GridEntry, ANewActivityRowCarriesOnlyWhatTheRowBeforeHolds) {
  db::Exec(
      db(),
      "UPDATE tbljobdateitems SET [Mud Wt] = 10.2, [End Depth] = 9000 WHERE [JOB ID] = 'A-100' AND [DATE] = '2026-03-07'");
  grid::DataGrid* log = openOnGrid(JobWindow::DailyItems, "SSDBGrid4(8)");
  ASSERT_NE(log, nullptr) << messages().join("\n").toStdString();
  const int fresh = log->recordCount();
  ASSERT_TRUE(pick(*log, fresh, 6, "Circulating"));
  press(Qt::Key_Tab);
  type("Circulate bottoms up");
  press(Qt::Key_Tab);
  ASSERT_TRUE(log->commitRow()) << log->lastError().toStdString();
  QSqlQuery q =
      db::Exec(db(),
               "SELECT [Mud Wt], WOB, RPM, [PICK UP WT], Viscosity, [Start Depth], [End Depth], Comment "
               "FROM tbljobdateitems WHERE [JOB ID] = 'A-100' AND [DATE] = '2026-03-07' AND Code = 'Circulating'");
  ASSERT_TRUE(q.next());
  EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 10.2);
  for (int i : {1, 2, 3, 4}) EXPECT_TRUE(q.value(i).isNull()) << i << ": " << q.value(i).toString().toStdString();
  EXPECT_DOUBLE_EQ(q.value(5).toDouble(), 9000);
  EXPECT_DOUBLE_EQ(q.value(6).toDouble(), 9000);
  EXPECT_EQ(q.value(7).toString(), "Circulate bottoms up");
}

// Home in the wide items grid goes back to its first column, scrolled into sight.
TEST_F(GridEntry, HomeInTheWideItemsGridGoesToTheFirstColumn) {
  JobWindow* w = openActive("A-100");
  ASSERT_NE(w, nullptr) << messages().join("\n").toStdString();
  w->resize(900, 700);
  w->turnTo(JobWindow::MainTabs, JobWindow::BhaItems);
  settle();
  auto* items = w->findChild<grid::DataGrid*>("SSDBGrid4(6)");
  ASSERT_NE(items, nullptr);
  clickCell(*items, 0, 3);
  press(Qt::Key_End);
  EXPECT_EQ(at(*items), cellAt(0, 17));
  ASSERT_GT(items->leftColumn(), 0) << "the grid is wide enough to scroll";
  press(Qt::Key_Home);
  EXPECT_EQ(at(*items), cellAt(0, 2));
  EXPECT_EQ(items->columnPosition(2), 0);
}

// A new activity row carries the row before's MWD run and tool face, the next run after an
// "MWDRun" row; a rotating row always takes tool face "0". A run the row before lacks stays
// empty (no run 0).
TEST_F(GridEntry, ANewActivityRowCarriesTheRunAndToolFaceOfTheRowBefore) {
  struct Case {
    const char* previousCode;
    QVariant previousRun;
    QVariant previousToolFace;
    const char* code;
    QVariant run;
    QVariant toolFace;
  };
  const Case cases[] = {
      {"Drill", {}, {}, "Drilling", {}, "0"},         {"Drill", {}, {}, "Circulating", {}, {}},
      {"Sliding", 3, "45R", "Circulating", 3, "45R"}, {"MWDRun", 3, "45R", "Circulating", 4, "45R"},
      {"Sliding", 3, "45R", "Drilling", 3, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.previousCode) + " then " + c.code);
    db::Exec(
        db(),
        "UPDATE tbljobdateitems SET Code = ?, [MWD#] = ?, TFO = ? WHERE [JOB ID] = 'A-100' AND [DATE] = '2026-03-07'",
        {QString::fromLatin1(c.previousCode), c.previousRun, c.previousToolFace});
    grid::DataGrid* log = openOnGrid(JobWindow::DailyItems, "SSDBGrid4(8)");
    ASSERT_NE(log, nullptr) << messages().join("\n").toStdString();
    const int fresh = log->recordCount();
    ASSERT_TRUE(pick(*log, fresh, 6, QString::fromLatin1(c.code)));
    press(Qt::Key_Tab);
    type("New row");
    press(Qt::Key_Tab);
    ASSERT_TRUE(log->commitRow()) << log->lastError().toStdString();
    QSqlQuery q = db::Exec(db(),
                           "SELECT [MWD#], TFO, [BHA#] FROM tbljobdateitems WHERE [JOB ID] = 'A-100' "
                           "AND [DATE] = '2026-03-07' AND Comment LIKE 'New row%'");
    ASSERT_TRUE(q.next()) << "the row was not stored";
    EXPECT_EQ(q.value(0).isNull(), c.run.isNull()) << q.value(0).toString().toStdString();
    if (!c.run.isNull()) {
      EXPECT_EQ(q.value(0).toInt(), c.run.toInt());
    }
    EXPECT_EQ(q.value(1).isNull(), c.toolFace.isNull()) << q.value(1).toString().toStdString();
    if (!c.toolFace.isNull()) {
      EXPECT_EQ(q.value(1).toString(), c.toolFace.toString());
    }
    EXPECT_EQ(q.value(2).toInt(), 2);
    db::Exec(db(), "DELETE FROM tbljobdateitems WHERE Comment LIKE 'New row%'");
    delete editor::CurrentJobWindow();
    settle();
  }
}

// The casing of the hydraulics window: a size picked from the catalogue brings its weight and
// diameters and takes the cursor on to Top Depth, where the Tab after the pick leaves it; the
// depths typed then land in Top Depth and End Depth. The BHA has its inputs, as a job whose
// casing is entered does: an input still missing keeps the user on General Input.
TEST_F(GridEntry, CasingDepthsGoWhereTheSizePickLeftTheCursor) {
  db::Exec(db(), "INSERT INTO tbkCasing (Size, Weight, ID, OD) VALUES ('9 5/8', 40, 8.835, 9.625)");
  db::Exec(db(),
           "INSERT INTO tblbhahydinputs ([JOB ID], [BHA #], Flowrate, PRESSURE, Depth, HOLEDIAM, [Mud Weight], PV, YP) "
           "VALUES ('A-100', 2, 400, 3000, 10000, 8.5, 10, 20, 10)");
  JobWindow* w = openActive("A-100");
  ASSERT_NE(w, nullptr) << messages().join("\n").toStdString();
  w->turnTo(JobWindow::MainTabs, JobWindow::BhaItems);
  settle();
  QStringList cursor;
  bool picked = false, saved = false, typedInGrid = false;
  QString error;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    // A user starts once the window is in front: until it is active, the keyboard still
    // belongs to the job window, and a slow machine shows it active only later.
    QWidget* h = QApplication::activeModalWidget();
    auto* casing = h ? h->findChild<grid::DataGrid*>("SSGrid2") : nullptr;
    if (!casing || !h->isVisible() || QApplication::activeWindow() != h) return;
    poll.stop();
    for (QTabWidget* t : h->findChildren<QTabWidget*>())
      for (int i = 0; i < t->count(); ++i)
        if (t->tabText(i) == "Casing Info")
          QTest::mouseClick(t->tabBar(), Qt::LeftButton, {}, t->tabBar()->tabRect(i).center());
    settle();
    const int fresh = casing->recordCount();
    picked = pick(*casing, fresh, 1, "9 5/8");
    cursor << at(*casing);
    // The keys below go wherever the focus is; a test that typed into another box would
    // blame the grid for its own mistake.
    typedInGrid = focus() && casing->isAncestorOf(focus());
    press(Qt::Key_Tab);
    cursor << at(*casing);
    type("1500");
    press(Qt::Key_Tab);
    cursor << at(*casing);
    type("2500");
    press(Qt::Key_Tab);
    saved = casing->commitRow();
    error = casing->lastError();
    h->close();
  });
  poll.start();
  QTest::mouseClick(w->findChild<QPushButton*>("Command3(1)"), Qt::LeftButton);
  settle();
  ASSERT_TRUE(picked);
  ASSERT_TRUE(typedInGrid) << "after the pick the keyboard is not in the casing grid";
  ASSERT_EQ(cursor.size(), 3);
  const QString row = cursor[0].section(',', 0, 0);
  EXPECT_EQ(cursor, (QStringList{row + ",5", row + ",5", row + ",6"}));
  ASSERT_TRUE(saved) << error.toStdString();
  QSqlQuery q = db::Exec(
      db(), "SELECT Weight, [Top Depth], [Set Depth] FROM tblJobCasing WHERE [JOB ID] = 'A-100' AND Size = '9 5/8'");
  ASSERT_TRUE(q.next()) << "the casing was not stored";
  EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 40);
  EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 1500);
  EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 2500);
}

// An empty day's activity grid entered with Tab shows the new row's defaults (BHA #, MWD #);
// another day chosen then stores nothing: a new row nobody typed into is no row.
TEST_F(GridEntry, AnUntouchedNewActivityRowIsNotStored) {
  session().context.CurrentReportDate = QDate(2026, 3, 5);
  JobWindow* w = nullptr;
  grid::DataGrid* log = openOnGrid(JobWindow::DailyItems, "SSDBGrid4(8)", &w);
  ASSERT_NE(log, nullptr) << messages().join("\n").toStdString();
  ASSERT_EQ(log->recordCount(), 0);
  const auto rowsOfDay = [this](const char* day) {
    return value("SELECT count(*) FROM tbljobdateitems WHERE [JOB ID] = 'A-100' AND [DATE] = ?",
                 {QString::fromLatin1(day)})
        .toInt();
  };
  // Tab from the control before the grid.
  QWidget* before = log->view()->previousInFocusChain();
  while (before && !(before->isVisible() && before->isEnabled() && (before->focusPolicy() & Qt::TabFocus)))
    before = before->previousInFocusChain();
  ASSERT_NE(before, nullptr);
  before->setFocus(Qt::TabFocusReason);
  settle();
  press(Qt::Key_Tab);
  ASSERT_TRUE(log->view()->hasFocus()) << (focus() ? focus()->objectName().toStdString() : "no focus");
  ASSERT_TRUE(log->isAddRow());
  EXPECT_EQ(log->cell(daylog::kColBha).toInt(), 2) << "the new row shows the BHA of the row before";

  // The next day, chosen in the date list.
  auto* days = w->findChild<QComboBox*>(QStringLiteral("SSDBCombo4"));
  ASSERT_NE(days, nullptr);
  days->setFocus(Qt::MouseFocusReason);
  settle();
  press(Qt::Key_Down);
  ASSERT_EQ(session().context.CurrentReportDate, QDate(2026, 3, 6));
  EXPECT_EQ(rowsOfDay("2026-03-05"), 0) << "the untouched new row was stored";
  EXPECT_EQ(rowsOfDay("2026-03-06"), 2);
  ASSERT_TRUE(w->savePendingEdits());
  EXPECT_EQ(rowsOfDay("2026-03-05"), 0);
  EXPECT_EQ(messages(), QStringList());
}
